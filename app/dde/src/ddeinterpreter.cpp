/*
 * Parses DDE command strings and carries them out through a DdeView. OnDDECommand marks the view
 * DDE-driven and tries each interpreter in turn until one accepts; every interpreter first checks
 * its exact, case-sensitive prefix and the final ")]". TaviConnect sets the control's auto logon,
 * and TaviOutput, TaviCommand and TaviWrite add TaviInfo entries to queue_. TaviWrite also gathers
 * SQL text across strings in sqlBuffer_. TaviExecute takes the whole queue, runs each command with
 * the last destination before it, and closes the view.
 */
#include "app/dde/ddeinterpreter.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "app/frame/frameinterface.h"
#include "dbcommon/enums.h"

namespace app {

namespace {

constexpr std::string_view kOpen = "[open(";
constexpr std::string_view kTaviConnect = "[TaviConnect(";
constexpr std::string_view kTaviOutput = "[TaviOutput(";
constexpr std::string_view kTaviCommand = "[TaviCommand(";
constexpr std::string_view kTaviWrite = "[TaviWrite(";
constexpr std::string_view kTaviExecute = "[TaviExecute(";
constexpr std::string_view kEnd = ")]";

// As the piece count it lets SplitDdeArguments split at every comma.
constexpr std::size_t kAllArguments = std::string_view::npos;

// The argument list of a command: the text between its prefix and the final
// ")]"; false when the string is not that command.
bool ArgumentsOf(std::string_view command, std::string_view prefix, std::string_view* arguments) {
    // A string too short for both the prefix and ")]" is refused before any substring is taken;
    // "[open()]" passes with empty arguments.
    if (command.size() < prefix.size() + kEnd.size() || !command.starts_with(prefix) ||
        !command.ends_with(kEnd))
        return false;
    *arguments = command.substr(prefix.size(), command.size() - prefix.size() - kEnd.size());
    return true;
}

// The C library's conversion (leading blanks, a sign, digits up to the first
// other character, 0 without digits), held within int.
int Number(std::string_view text) {
    // strtoll needs a terminated string, hence the copy; " 12x" gives 12 and "x" gives 0.
    const long long value = std::strtoll(std::string(text).c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

std::string_view Argument(const std::vector<std::string_view>& arguments, std::size_t i) {
    // An index past the end reads as empty text, which Number turns into 0.
    return i < arguments.size() ? arguments[i] : std::string_view();
}

bool RecordOrFormScreen(int screen) {
    return screen == SCREEN_RECORD || screen == SCREEN_MACRO_RECORD || screen == SCREEN_FORM ||
           screen == SCREEN_SHEET_FORM;
}

// The row and column of a spreadsheet cell "R<row>C<column>"; a part that
// is missing or 0 is 1. False when the text does not begin with R.
bool ParseCell(std::string_view cell, int* row, int* column) {
    if (cell.empty() || (cell[0] != 'R' && cell[0] != 'r')) return false;
    std::vector<std::string_view> tokens;
    // The tokens are the non-empty runs between C's after the R: "R3C2" gives 3 and 2, "RCC5"
    // gives only "5", which becomes the row, and "R0C0" gives row 1, column 1.
    std::size_t start = 1;
    while (start <= cell.size()) {
        std::size_t end = cell.find_first_of("Cc", start);
        if (end == std::string_view::npos) end = cell.size();
        if (end > start) tokens.push_back(cell.substr(start, end - start));
        start = end + 1;
    }
    const int r = tokens.size() > 0 ? Number(tokens[0]) : 0;
    const int c = tokens.size() > 1 ? Number(tokens[1]) : 0;
    *row = r == 0 ? 1 : r;
    *column = c == 0 ? 1 : c;
    return true;
}

}  // namespace

SHORT RdbKindOfCode(std::string_view code) {
    // The index in this table is the kind: "R1" is 0, "IF" is 4; any other code, lower case
    // included, is kOtherRdbKind.
    static constexpr std::string_view kCodes[] = {"R1", "R2", "AR", "OR", "IF"};
    for (SHORT i = 0; i < static_cast<SHORT>(std::size(kCodes)); ++i) {
        if (code == kCodes[i]) return i;
    }
    return kOtherRdbKind;
}

// Splits at commas into at most pieces parts, the last keeping any further commas: "0,a,b" with 2
// pieces gives "0" and "a,b". Text without a comma gives one part, even when empty.
std::vector<std::string_view> SplitDdeArguments(std::string_view text, std::size_t pieces) {
    std::vector<std::string_view> out;
    while (out.size() + 1 < pieces) {
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos) break;
        out.push_back(text.substr(0, comma));
        text.remove_prefix(comma + 1);
    }
    out.push_back(text);
    return out;
}

BOOL DdeInterpreter::OnDDECommand(std::string_view command) {
    // Set before any interpreter runs, so a refused string also leaves the view DDE-driven.
    view_.SetDdeDriven(1);
    using Interpreter = BOOL (DdeInterpreter::*)(std::string_view);
    static constexpr Interpreter kInterpreters[] = {
        &DdeInterpreter::Open,        &DdeInterpreter::TaviConnect, &DdeInterpreter::TaviOutput,
        &DdeInterpreter::TaviCommand, &DdeInterpreter::TaviWrite,   &DdeInterpreter::TaviExecute,
    };
    for (Interpreter interpreter : kInterpreters) {
        if ((this->*interpreter)(command)) return TRUE;
    }
    return FALSE;
}

BOOL DdeInterpreter::Open(std::string_view command) {
    // The path runs to the final ")]", so that names holding ")" open.
    std::string_view path;
    if (!ArgumentsOf(command, kOpen, &path) || path.empty()) return FALSE;
    return view_.OpenCommandFile(std::string(path)) ? TRUE : FALSE;
}

BOOL DdeInterpreter::TaviConnect(std::string_view command) {
    std::string_view text;
    if (!ArgumentsOf(command, kTaviConnect, &text)) return FALSE;
    _DVantor* control = view_.Control();
    if (!control) return FALSE;
    const auto args = SplitDdeArguments(text, kAllArguments);
    auto arg = [&](std::size_t i) { return BSTR(std::string(Argument(args, i))); };
    control->put_AutoLoginServer(arg(0));
    control->put_AutoLoginUserID(arg(1));
    control->put_AutoLoginPassword(arg(2));
    // The NEC fields are written only for that kind; under other kinds they keep earlier values.
    if (view_.DbKind() == DB_NEC) {
        control->put_AutoLoginRDB(RdbKindOfCode(Argument(args, 3)));
        control->put_AutoLoginAccountName(arg(4));
        control->put_AutoLoginConnectionID(arg(5));
        control->put_AutoLoginRDBDir(arg(6));
        control->put_AutoLoginRDBWorkFile(arg(7));
        control->put_AutoLoginRDBSchema(arg(8));
    }
    // A logon starts afresh: SQL text gathered before it is dropped.
    sqlBuffer_.clear();
    return TRUE;
}

BOOL DdeInterpreter::TaviOutput(std::string_view command) {
    std::string_view text;
    if (!ArgumentsOf(command, kTaviOutput, &text)) return FALSE;
    const auto args = SplitDdeArguments(text, kAllArguments);
    // The kind, the destination and a third argument, which may be empty.
    if (args.size() < 3) return FALSE;
    auto entry = std::make_unique<TaviInfo>();
    entry->entryKind = TAVI_OUTPUT;
    entry->outputKind = Number(args[0]);
    // Even kinds are spreadsheet destinations, with a cell as the third argument and "book.sheet"
    // split at the first dot: "Book1.a.b" gives book "Book1", sheet "a.b". Odd kinds keep the
    // whole destination and read the third argument as the option.
    if (entry->outputKind % 2 == 0) {
        if (!ParseCell(args[2], &entry->row, &entry->column)) return FALSE;
        entry->option = Number(Argument(args, 3));
        const std::string_view destination = args[1];
        const std::size_t dot = destination.find('.');
        entry->destination = std::string(destination.substr(0, dot));
        if (dot != std::string_view::npos) entry->sheet = std::string(destination.substr(dot + 1));
    } else {
        entry->destination = std::string(args[1]);
        entry->option = Number(args[2]);
    }
    queue_.Add(std::move(entry));
    return TRUE;
}

BOOL DdeInterpreter::TaviCommand(std::string_view command) {
    std::string_view text;
    if (!ArgumentsOf(command, kTaviCommand, &text)) return FALSE;
    // Record and form screens refuse the string before anything is queued.
    if (RecordOrFormScreen(view_.Screen())) return FALSE;
    const auto args = SplitDdeArguments(text, kAllArguments);
    auto entry = std::make_unique<TaviInfo>();
    entry->entryKind = TAVI_COMMAND;
    entry->commandFile = std::string(Argument(args, 0));
    entry->commandName = std::string(Argument(args, 1));
    // From the third argument on, the arguments become the values, tab-separated: "f,n,2024,4"
    // gives "2024\t4".
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (i > 2) entry->values += '\t';
        entry->values += args[i];
    }
    queue_.Add(std::move(entry));
    return TRUE;
}

BOOL DdeInterpreter::TaviWrite(std::string_view command) {
    std::string_view text;
    if (!ArgumentsOf(command, kTaviWrite, &text)) return FALSE;
    // Two pieces: the mode, then the text with its commas kept.
    const auto args = SplitDdeArguments(text, 2);
    switch (Number(args[0])) {
        case 0:
            sqlBuffer_ += Argument(args, 1);
            return TRUE;
        case 1: {
            sqlBuffer_ += Argument(args, 1);
            auto entry = std::make_unique<TaviInfo>();
            entry->entryKind = TAVI_COMMAND;
            entry->sql = std::move(sqlBuffer_);
            // Queued once: a later text starts a statement of its own.
            sqlBuffer_.clear();
            queue_.Add(std::move(entry));
            return TRUE;
        }
        default:
            // Any other mode also drops the gathered text.
            sqlBuffer_.clear();
            return FALSE;
    }
}

BOOL DdeInterpreter::TaviExecute(std::string_view command) {
    std::string_view text;
    if (!ArgumentsOf(command, kTaviExecute, &text)) return FALSE;
    // A command before any destination: the screen, at the first cell.
    TaviInfo output;
    BOOL result = TRUE;
    // TakeAll leaves the queue empty; output entries only set the destination for the commands
    // after them.
    for (const std::unique_ptr<TaviInfo>& entry : queue_.TakeAll()) {
        if (entry->entryKind == TAVI_OUTPUT) {
            output = *entry;
            continue;
        }
        // Off record and form screens, each command first gets a connected command file from the
        // view; on them the current file is used.
        if (!RecordOrFormScreen(view_.Screen())) view_.StartConnectedCommandFile();
        if (!view_.IsConnected()) {
            result = FALSE;  // skipped: the logon failed
            continue;
        }
        // A failed run makes the answer FALSE, but later entries still run.
        if (!view_.RunTavi(output, *entry)) result = FALSE;
    }
    // Closes even after an empty queue or failures.
    view_.CloseAfterRun();
    return result;
}

}  // namespace app
