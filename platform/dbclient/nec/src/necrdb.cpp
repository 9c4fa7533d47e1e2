/*
 * Answers a database client's call interface from SQLite files. A connect opens "<server>.db" in a
 * database folder, attaches each "<server>.<owner>.db" beside it and returns a session number.
 * Later requests pass a control block whose letter selects the work: environment data, statements
 * run inside one open transaction, the single cursor CSR1 (DECLARE, OPEN, FETCH, CLOSE), or
 * catalog listings of tables and columns written as fixed records to a file the caller names.
 * Describe fills a descriptor area for the open cursor and rewrites the statement text into the
 * matching FETCH. All shared state sits in one State behind one mutex: sessions, failures injected
 * per call, letter or statement start, the environment and a bounded journal. A failure writes a
 * status field into the block and keeps its text on the session, or by code when there is no
 * session, for the error-detail call to return.
 */
#include "dbclient/necrdb.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "settings/paths.h"
#include "text/encoding.h"

namespace necrdb {

namespace {

// Statuses of the emulator's own failures.
constexpr std::int16_t kNoSession = -1;
constexpr std::int16_t kBadRequest = -2;
constexpr std::int16_t kNoCursor = -3;
constexpr std::int16_t kOverflow = -4;
constexpr std::int16_t kFileFailed = -5;
// 32-bit because only the connect returns it; it is also the key under which a failed connect
// leaves its text in callDetails.
constexpr std::int32_t kNoServer = -1001;
// A failing SQLite call gives this minus its result code.
constexpr std::int16_t kSqliteBase = -1000;

// Lengths of values whose declared type says none.
constexpr int kTextLength = 254;
constexpr int kFloatLength = 22;
// Integers travel as four-byte binaries; ValueText refuses an integer host variable of any other
// length.
constexpr int kIntegerLength = 4;

// Upper-cases byte by byte; ParseDeclared applies it so "varchar" and "VARCHAR" meet the same
// alias and type name.
std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return out;
}

// Returns a view into s, so the text viewed must outlive the result.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Whether text begins with the words of start, blanks between words aside.
bool StartsWithWords(std::string_view text, std::string_view start) {
    // Leading blanks of both are skipped and letters compare without case. Any run of blanks in
    // start must meet at least one blank in text, whose run is skipped too. Text may go on past
    // start. Example: "  fetch   csr1 into :QDATA0" begins with "FETCH CSR1", but "FETCHCSR1" does
    // not.
    std::size_t i = 0, j = 0;
    auto skip = [](std::string_view s, std::size_t& k) {
        while (k < s.size() && std::isspace(static_cast<unsigned char>(s[k]))) ++k;
    };
    skip(text, i);
    skip(start, j);
    while (j < start.size()) {
        if (std::isspace(static_cast<unsigned char>(start[j]))) {
            if (i >= text.size() || !std::isspace(static_cast<unsigned char>(text[i]))) {
                return false;
            }
            skip(text, i);
            skip(start, j);
            continue;
        }
        if (i >= text.size() || std::toupper(static_cast<unsigned char>(text[i])) !=
                                    std::toupper(static_cast<unsigned char>(start[j]))) {
            return false;
        }
        ++i;
        ++j;
    }
    // All of start matched; whatever text holds after it is not examined.
    return true;
}

// A name the client takes for a file: letters, digits and underscores.
bool IsPlainName(std::string_view name) {
    // Such a name holds no separator, dot or blank, so folder / (name + ".db") and the owner file
    // pattern used by the connect name a file directly inside the folder; empty names are refused.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_';
    });
}

// Text written blank-padded into a field, cut on a character boundary.
void PutField(unsigned char* record, std::size_t offset, std::size_t width, std::string_view utf8) {
    // The whole field is blanked first, so shorter text ends in blanks and no NUL is written; the
    // copy is capped at width as well.
    const std::string cp = Utf8ToCp932Lossy(Cp932Truncate(utf8, width));
    std::memset(record + offset, ' ', width);
    std::memcpy(record + offset, cp.data(), std::min(cp.size(), width));
}

// A type as a column declares it: the name and the numbers in parentheses.
struct Declared {
    std::string name;
    // -1 when no number follows the name in parentheses.
    int length = -1;
    // The second number in parentheses, 0 when only one is given.
    int scale = 0;
};

// Null gives an empty name and length -1. Examples: "DECIMAL(10, 2)" gives DECIMAL, 10, 2;
// "varchar(40)" gives VARCHAR, 40, 0; "CHAR()" reads no number and keeps length -1.
Declared ParseDeclared(const char* decl) {
    Declared d;
    if (!decl) return d;
    std::string_view s = Trim(decl);
    const std::size_t open = s.find('(');
    // The last word names the type: "TEXT NUME(12)" is a NUME whose values
    // SQLite keeps as text.
    std::string_view words = Trim(s.substr(0, open));
    // Blank or tab before the last word; with none, the whole text before the parenthesis is the
    // name.
    const std::size_t blank = words.find_last_of(" \t");
    d.name = Upper(blank == std::string_view::npos ? words : words.substr(blank + 1));
    if (open != std::string_view::npos) {
        int a = -1, b = 0;
        const std::string rest(s.substr(open + 1));
        // Blanks in the format match any run of whitespace, none included, so "10,2" and "10 , 2"
        // read alike; a single number leaves scale 0.
        if (std::sscanf(rest.c_str(), "%d , %d", &a, &b) >= 1) {
            d.length = a;
            d.scale = b;
        }
    }
    return d;
}

// What a column is to the client: its type name, host variable kind, length
// and scale.
struct ColumnType {
    std::string typeName;  // one of the 23, or the declared name when none fits
    std::uint8_t kind = kKindChar;
    int length = kTextLength;  // of the host variable
    int scale = 0;
    int catalogLength = kTextLength;  // as the catalog reports it
};

// Linear search of kTypeNames, both sides trimmed; the index found is the type code that also
// indexes kTypeRules.
std::optional<int> TypeCode(std::string_view name) {
    for (std::size_t i = 0; i < kTypeCount; ++i) {
        if (Trim(kTypeNames[i]) == Trim(name)) return static_cast<int>(i);
    }
    return std::nullopt;
}

// How the client describes each of the 23 types, by type code: the host
// variable kind, a length every column of the type has (0: its own), the
// length of a column that declares none, and whether it is a decimal.
struct TypeRule {
    std::uint8_t kind;
    // Nonzero overrides any declared length: BIN1 always has 2, DATE 10.
    int fixedLength;
    int defaultLength;
    bool decimal;
};
// Precision given to a decimal type that declares none, as in a plain NUMERIC.
constexpr int kDecimalDigits = 18;
// Rows must stay in the order of kTypeNames, since TypeOfDeclared indexes both with the same code.
constexpr TypeRule kTypeRules[kTypeCount] = {
    {kKindChar, 0, 1, false},                               // CHAR
    {kKindChar, 0, kTextLength, false},                     // VCHR
    {kKindNational, 0, 1, false},                           // NIHN
    {kKindNational, 0, kTextLength / 2, false},             // VNIH
    {kKindDecimal, 0, kDecimalDigits, true},                // NUME
    {kKindDecimal, 0, kDecimalDigits, true},                // UDEC
    {kKindDecimal, 0, kDecimalDigits, true},                // PDEC
    {kKindInteger, 2, 2, false},                            // BIN1
    {kKindInteger, kIntegerLength, kIntegerLength, false},  // BIN2
    {kKindDecimal, 0, kDecimalDigits, true},                // NUDC
    {kKindDecimal, 0, kDecimalDigits, true},                // NPDC
    {kKindFloat, kFloatLength, kFloatLength, false},        // FB04
    {kKindFloat, kFloatLength, kFloatLength, false},        // FB08
    {kKindFloat, kFloatLength, kFloatLength, false},        // FB16
    {kKindChar, 0, kTextLength, false},                     // FILL
    {kKindChar, 0, kTextLength, false},                     // TISP
    {kKindChar, 0, kTextLength, false},                     // LONG
    {kKindChar, 0, kTextLength, false},                     // RAW
    {kKindInteger, kIntegerLength, kIntegerLength, false},  // SRL
    {kKindDecimal, 0, kDecimalDigits, true},                // MNY
    {kKindChar, 10, 10, false},                             // DATE
    {kKindChar, 26, 26, false},                             // DTIM
    {kKindChar, 0, kTextLength, false},                     // INVL
};

// Names SQLite schemas commonly declare, as the client's type names.
constexpr std::pair<const char*, const char*> kAliases[] = {
    {"CHARACTER", "CHAR"}, {"VARCHAR", "VCHR"},   {"TEXT", "VCHR"},     {"NCHAR", "NIHN"},
    {"NVARCHAR", "VNIH"},  {"INTEGER", "BIN2"},   {"INT", "BIN2"},      {"SMALLINT", "BIN1"},
    {"DECIMAL", "PDEC"},   {"NUMERIC", "UDEC"},   {"REAL", "FB04"},     {"FLOAT", "FB08"},
    {"DOUBLE", "FB08"},    {"TIMESTAMP", "DTIM"}, {"DATETIME", "DTIM"}, {"TIME", "TISP"},
};

// Aliases are replaced first, so an INTEGER column is described as BIN2 and a TEXT column as VCHR.
ColumnType TypeOfDeclared(const Declared& d) {
    std::string n = d.name;
    for (const auto& [alias, name] : kAliases) {
        if (n == alias) n = name;
    }
    ColumnType t;
    const std::optional<int> code = TypeCode(n);
    if (!code) {
        // A type the client does not know: its name as the catalog shows it.
        t.typeName = n.substr(0, 4);
        // The host variable keeps the defaults, char of 254; the catalog shows the declared length
        // or 0. Example: "BOOLEAN" appears as "BOOL", "BLOB(8)" as "BLOB" with length 8.
        t.catalogLength = std::max(d.length, 0);
        return t;
    }
    const TypeRule& rule = kTypeRules[*code];
    t.typeName = kTypeNames[*code];
    t.kind = rule.kind;
    if (rule.decimal) {
        // Example: "DECIMAL(10,2)" maps to PDEC with p 10, host length 12, scale 2 and catalog
        // length 10; a plain NUMERIC maps to UDEC with p 18 and host length 19.
        const int p = d.length > 0 ? d.length : rule.defaultLength;
        t.scale = d.scale;
        // The text of a value takes a sign and a point beside its digits.
        t.length = p + (d.scale > 0 ? 2 : 1);
        t.catalogLength = p;
    } else {
        // Example: "VARCHAR(40)" gives VCHR of 40, "CHAR" gives 1, and "INTEGER(8)" still gives
        // BIN2 of 4 since the fixed length wins.
        t.length =
            rule.fixedLength ? rule.fixedLength : (d.length > 0 ? d.length : rule.defaultLength);
        t.catalogLength = t.length;
    }
    return t;
}

// An expression without a declared type: by the value of its first row.
ColumnType TypeOfValue(int storage) {
    // For an expression column: integers become four-byte binaries, reals floats of 22 characters,
    // and text, blobs and nulls keep the char defaults.
    ColumnType t;
    switch (storage) {
        case SQLITE_INTEGER:
            t.kind = kKindInteger;
            t.length = kIntegerLength;
            break;
        case SQLITE_FLOAT:
            t.kind = kKindFloat;
            t.length = kFloatLength;
            break;
        default:
            break;
    }
    return t;
}

struct Cursor {
    // Owned by the cursor and finalized when it is destroyed.
    sqlite3_stmt* stmt = nullptr;
    // Set only by OPEN; DECLARE alone leaves the cursor closed.
    bool open = false;
    bool pending = false;  // a stepped row waits for the next fetch
    // Set once the statement returns SQLITE_DONE, after which FETCH answers kNoMoreRows without
    // stepping again.
    bool done = false;
    ~Cursor() { sqlite3_finalize(stmt); }
};

struct Session {
    sqlite3* db = nullptr;
    std::string server;
    // Set by Begin and cleared only by a successful COMMIT or ROLLBACK.
    bool inTransaction = false;
    // At most one cursor, CSR1; replacing or resetting it finalizes its statement.
    std::unique_ptr<Cursor> cursor;
    // Text of the latest failure, kept until the next failure overwrites it.
    std::string detail;  // UTF-8
    ~Session() {
        // The cursor's statement goes first, because sqlite3_close returns SQLITE_BUSY and leaves
        // the connection open while any statement on it is unfinalized.
        cursor.reset();
        sqlite3_close(db);
    }
};

struct State {
    std::mutex mutex;
    // Empty until SetDatabaseFolder; readers then fall back to a folder under
    // MachineConfigFolder().
    std::optional<std::filesystem::path> folder;
    Environment environment;
    // A failure per request letter, applied to every request with that letter until Reset.
    std::map<char, Failure> letters;
    // Checked in insertion order, so the first start a statement matches decides its failure.
    std::vector<std::pair<std::string, Failure>> statements;
    std::optional<Failure> connect, release, describe;
    std::deque<std::string> journal;  // the latest calls only
    std::map<std::int32_t, std::unique_ptr<Session>> sessions;
    std::map<std::int32_t, std::string> callDetails;  // by negative code
    // Sessions are numbered upward from 0, and Reset does not rewind this.
    std::int32_t next = 0;
};

// Function-local static built on first use; the public calls touch its members only while holding
// its mutex.
State& S() {
    static State state;
    return state;
}

// Keeps the UTF-8 detail on the session and writes the status into the block's detail status
// field, converted to CP932, blank-padded and cut to the field width.
std::int16_t Fail(Session& s, unsigned char* block, const Failure& f) {
    s.detail = f.detailText;
    const std::string status = Utf8ToCp932Lossy(f.detailStatus);
    std::memset(block + kDetailStatus, ' ', kDetailStatusWidth);
    std::memcpy(block + kDetailStatus, status.data(), std::min(status.size(), kDetailStatusWidth));
    return static_cast<std::int16_t>(f.status);
}

// The status field carries "SQ" and the extended result code; the returned status carries the
// primary code below kSqliteBase. Example: SQLITE_CONSTRAINT_UNIQUE (2067) gives "SQ2067" and
// -1000 - 19 = -1019.
std::int16_t SqliteFailure(Session& s, unsigned char* block, int rc) {
    char status[8];
    std::snprintf(status, sizeof status, "SQ%04d", rc & 0xFFFF);
    return Fail(s, block,
                {kSqliteBase - (rc & 0xFF), status, s.db ? sqlite3_errmsg(s.db) : "SQLite"});
}

// Failures found by the emulator itself carry the detail status "EM000 ".
std::int16_t Own(Session& s, unsigned char* block, std::int16_t status, const char* text) {
    return Fail(s, block, {status, "EM000 ", text});
}

// Opens one explicit transaction per session on first need. Later statements join it, so nothing
// is committed before COMMIT WORK, and a release rolls it back.
bool Begin(Session& s) {
    if (s.inTransaction) return true;
    if (sqlite3_exec(s.db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    s.inTransaction = true;
    return true;
}

// The cursor is dropped before anything else, so COMMIT WORK and ROLLBACK WORK close CSR1 even
// when no transaction is open; they then succeed without calling SQLite.
std::int16_t EndTransaction(Session& s, unsigned char* block, bool commit) {
    s.cursor.reset();
    if (!s.inTransaction) return kDone;
    const int rc = sqlite3_exec(s.db, commit ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    // On failure inTransaction stays set, so the transaction can still be ended later.
    if (rc != SQLITE_OK) return SqliteFailure(s, block, rc);
    s.inTransaction = false;
    return kDone;
}

// A null pointer converts as empty text; the result is empty when Cp932ToUtf8 rejects the bytes.
std::optional<std::string> Utf8Of(const char* cp932) {
    return Cp932ToUtf8(cp932 ? std::string_view(cp932) : std::string_view());
}

// The text of one value for a host variable of that kind, or nullopt when it
// cannot be written within the length.
std::optional<std::string> ValueText(sqlite3_stmt* stmt, int column, std::uint8_t kind, int length,
                                     int scale, std::int32_t* binary) {
    const int storage = sqlite3_column_type(stmt, column);
    switch (kind) {
        case kKindInteger: {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, column);
            // The value must fit 32 bits. It is stored through binary and returned as those four
            // bytes in host order, so the text may hold NULs.
            if (length != 4 || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
            *binary = static_cast<std::int32_t>(v);
            return std::string(reinterpret_cast<const char*>(binary), 4);
        }
        case kKindDecimal: {
            char text[64];
            if (storage == SQLITE_INTEGER) {
                std::snprintf(text, sizeof text, "%lld", sqlite3_column_int64(stmt, column));
                // Example: integer 42 with scale 2 becomes "42.00"; real 3.14159 with scale 2
                // becomes "3.14"; stored text is taken as it is.
                if (scale > 0) {
                    std::strncat(text, ".", sizeof text - std::strlen(text) - 1);
                    // The bound keeps room for the NUL in the 64-byte buffer.
                    for (int i = 0; i < scale && std::strlen(text) + 1 < sizeof text; ++i) {
                        std::strncat(text, "0", 1);
                    }
                }
            } else if (storage == SQLITE_FLOAT) {
                std::snprintf(text, sizeof text, "%.*f", std::clamp(scale, 0, 30),
                              sqlite3_column_double(stmt, column));
            } else {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
                std::snprintf(text, sizeof text, "%s", t ? t : "");
            }
            // Text longer than length is refused rather than cut. Example: "42.00" needs a length
            // of at least 5.
            if (std::strlen(text) > static_cast<std::size_t>(length)) return std::nullopt;
            return std::string(text);
        }
        case kKindFloat: {
            const double v = sqlite3_column_double(stmt, column);
            char text[64];
            // Tries 15 significant digits down to 1 until the text fits. Example: 1/3 with length
            // 6 fails from 15 to 5 digits and yields "0.3333"; 1E-300 with length 5 gives nullopt.
            for (int digits = 15; digits >= 1; --digits) {
                std::snprintf(text, sizeof text, "%.*G", digits, v);
                if (std::strlen(text) <= static_cast<std::size_t>(length)) return std::string(text);
            }
            return std::nullopt;
        }
        case kKindChar:
        case kKindNational: {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
            // Length counts characters, doubled into bytes for national text. Over-long text is
            // cut on a character boundary instead of refused, so these kinds never give nullopt.
            const std::size_t bytes =
                static_cast<std::size_t>(length) * (kind == kKindNational ? 2 : 1);
            return Utf8ToCp932Lossy(Cp932Truncate(t ? t : "", bytes));
        }
        default:
            return std::nullopt;
    }
}

std::int16_t Fetch(Session& s, unsigned char* block, std::string_view statement, void* data,
                   std::int32_t* dataLength) {
    // Checks that statement and host variables match the open cursor and steps a row unless OPEN
    // left one waiting. It converts every column, and only then writes the host variables, the
    // indicators and the used length.
    Cursor* c = s.cursor.get();
    if (!c || !c->open) return Own(s, block, kNoCursor, "cursor CSR1 is not open");
    const int columns = sqlite3_column_count(c->stmt);
    // "FETCH CSR1 INTO :QDATA0 :ICTR0, ..." names a pair per column; the
    // describe's own form names none.
    std::size_t pairs = 0;
    // Counts each ":QDATA"; the INTO form needs one per result column.
    for (std::size_t at = statement.find(":QDATA"); at != std::string_view::npos;
         at = statement.find(":QDATA", at + 1)) {
        ++pairs;
    }
    if (!StartsWithWords(statement, "FETCH CSR1 USING DESCRIPTOR") &&
        (!StartsWithWords(statement, "FETCH CSR1 INTO") ||
         pairs != static_cast<std::size_t>(columns))) {
        return Own(s, block, kBadRequest, "the fetch does not match cursor CSR1");
    }
    // Describe stores the same 2 × columns in kHostCount, so the USING DESCRIPTOR form passes
    // after it. Example: three columns need six entries.
    if (Load16(block + kHostCount) != 2 * columns || !data || !dataLength) {
        return Own(s, block, kBadRequest, "host variables do not match cursor CSR1");
    }
    if (c->done) return kNoMoreRows;
    // A row stepped by OPEN is returned first, without stepping.
    if (!c->pending) {
        const int rc = sqlite3_step(c->stmt);
        if (rc == SQLITE_DONE) {
            c->done = true;
            return kNoMoreRows;
        }
        if (rc != SQLITE_ROW) return SqliteFailure(s, block, rc);
    }
    // Cleared before conversion, so a row refused below is not handed out again; the next fetch
    // steps on.
    c->pending = false;
    // The row goes into the data area first, then into the host variables.
    auto* area = static_cast<unsigned char*>(data);
    // A negative length counts as an empty area.
    const std::size_t capacity = static_cast<std::size_t>(std::max<std::int32_t>(*dataLength, 0));
    std::size_t used = 0;
    struct Placed {
        std::size_t at, size;
        unsigned char* value;
        std::size_t room;
        std::int32_t* indicator;
        bool null;
        bool binary;
    };
    std::vector<Placed> placed;
    for (int i = 0; i < columns; ++i) {
        // Entries come in pairs: column i's value entry at 2i, its indicator entry right after.
        const unsigned char* v = block + kHostEntries + (2 * i) * kEntrySize;
        const unsigned char* ind = v + kEntrySize;
        const std::uint8_t kind = v[kEntryKind];
        const int length = Load16(v + kEntryLength);
        const int scale = static_cast<std::int16_t>(Load16(v + kEntryScale));
        auto* value = static_cast<unsigned char*>(LoadAddress(v + kEntryAddress));
        auto* indicator = static_cast<std::int32_t*>(LoadAddress(ind + kEntryAddress));
        // The indicator is a 4-byte integer; both addresses must be given.
        if (!value || !indicator || Load16(ind + kEntryLength) != 4) {
            return Own(s, block, kBadRequest, "a host variable has no buffer");
        }
        // A null column writes empty text and sets the indicator to kNullIndicator.
        const bool null = sqlite3_column_type(c->stmt, i) == SQLITE_NULL;
        std::int32_t binary = 0;
        std::string text;
        if (!null) {
            std::optional<std::string> t = ValueText(c->stmt, i, kind, length, scale, &binary);
            if (!t) {
                return Fail(s, block,
                            {kOverflow, "22003 ",
                             "a value does not fit its host variable (column " +
                                 std::to_string(i + 1) + ")"});
            }
            text = std::move(*t);
        }
        // Text host variables take their length and a NUL.
        const std::size_t room =
            kind == kKindInteger
                ? 4
                : static_cast<std::size_t>(length) * (kind == kKindNational ? 2 : 1) + 1;
        // Every value, the four integer bytes included, takes its size and a NUL in the area.
        // Example: "ABC" and an integer use 4 + 5 = 9 bytes, so an area of 8 fails on the second
        // column.
        if (used + text.size() + 1 > capacity) {
            return Own(s, block, kOverflow, "the row does not fit the data area");
        }
        std::memcpy(area + used, text.data(), text.size());
        area[used + text.size()] = 0;
        placed.push_back({used, text.size(), value, room, indicator, null, kind == kKindInteger});
        used += text.size() + 1;
    }
    // Host variables are written only after every column fitted, so a failing row leaves them as
    // they were; *dataLength then gets the bytes used, NULs included.
    for (const Placed& p : placed) {
        // Text is written with its NUL, a binary integer as its four bytes.
        if (p.binary) {
            // The binary value is zero-filled to room and its four bytes copied.
            std::memset(p.value, 0, p.room);
            std::memcpy(p.value, area + p.at, std::min(p.size, p.room));
        } else {
            // ValueText keeps text within length, doubled for national, so text and NUL fit the
            // room computed above.
            std::memcpy(p.value, area + p.at, p.size);
            p.value[p.size] = 0;
        }
        *p.indicator = p.null ? kNullIndicator : 0;
    }
    *dataLength = static_cast<std::int32_t>(used);
    return kDone;
}

std::int16_t Statement(Session& s, unsigned char* block, const std::string& text, void* data,
                       std::int32_t* dataLength) {
    // Cursor statements, COMMIT WORK and ROLLBACK WORK are handled by their leading words;
    // anything else runs as one SQLite statement inside the session's transaction.
    const std::string_view t = Trim(text);
    if (StartsWithWords(t, "FETCH CSR1")) return Fetch(s, block, t, data, dataLength);
    if (StartsWithWords(t, "DECLARE CSR1 CURSOR FOR")) {
        std::size_t at = 0;
        // Skips the four words before the query. Example: "DECLARE CSR1 CURSOR FOR SELECT a FROM
        // t" leaves "SELECT a FROM t".
        for (std::size_t words = 0; words < 4; ++words) {
            while (at < t.size() && std::isspace(static_cast<unsigned char>(t[at]))) ++at;
            while (at < t.size() && !std::isspace(static_cast<unsigned char>(t[at]))) ++at;
        }
        const std::string query(Trim(t.substr(at)));
        auto cursor = std::make_unique<Cursor>();
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(s.db, query.c_str(), static_cast<int>(query.size() + 1),
                                          &cursor->stmt, &tail);
        if (rc != SQLITE_OK) return SqliteFailure(s, block, rc);
        // A null statement means the query held nothing to run. Writes and trailing statements are
        // refused.
        if (!cursor->stmt || !sqlite3_stmt_readonly(cursor->stmt) ||
            (tail && !Trim(tail).empty())) {
            return Own(s, block, kBadRequest, "a cursor is declared for one SELECT");
        }
        // Replaces any earlier cursor, open or not, finalizing its statement; no transaction
        // begins until OPEN.
        s.cursor = std::move(cursor);
        return kDone;
    }
    if (StartsWithWords(t, "OPEN CSR1")) {
        Cursor* c = s.cursor.get();
        // An open cursor must be closed or replaced before it can be opened again.
        if (!c || c->open) return Own(s, block, kNoCursor, "cursor CSR1 is not declared");
        // The transaction begins before the first step so the cursor's reads belong to it.
        if (!Begin(s)) return SqliteFailure(s, block, sqlite3_errcode(s.db));
        const int rc = sqlite3_step(c->stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return SqliteFailure(s, block, rc);
        c->open = true;
        // The first step tells at once whether any row exists; a row found waits for the first
        // FETCH and lets describe see value types.
        c->pending = rc == SQLITE_ROW;
        c->done = rc == SQLITE_DONE;
        return kDone;
    }
    if (StartsWithWords(t, "CLOSE CSR1")) {
        if (!s.cursor || !s.cursor->open)
            return Own(s, block, kNoCursor, "cursor CSR1 is not open");
        // The cursor is destroyed rather than marked closed, so another OPEN needs a new DECLARE
        // first.
        s.cursor.reset();
        return kDone;
    }
    if (StartsWithWords(t, "COMMIT WORK")) return EndTransaction(s, block, true);
    if (StartsWithWords(t, "ROLLBACK WORK")) return EndTransaction(s, block, false);

    if (!Begin(s)) return SqliteFailure(s, block, sqlite3_errcode(s.db));
    const std::string sql(t);
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(s.db, sql.c_str(), static_cast<int>(sql.size() + 1), &stmt, &tail);
    if (rc != SQLITE_OK) return SqliteFailure(s, block, rc);
    // Finalizes the statement on every return below.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> held(stmt, sqlite3_finalize);
    if (!stmt || (tail && !Trim(tail).empty())) {
        return Own(s, block, kBadRequest, "one statement is run at a time");
    }
    // Rows of a SELECT run this way are stepped through and dropped.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) return SqliteFailure(s, block, rc);
    Store32(block + kAnswerCount, static_cast<std::uint32_t>(sqlite3_changes(s.db)));
    return kDone;
}

// The schemas of a session with the owner their tables belong to.
std::vector<std::pair<std::string, std::string>> Schemas(Session& s) {
    std::vector<std::pair<std::string, std::string>> out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(s.db, "PRAGMA database_list", -1, &stmt, nullptr) != SQLITE_OK) {
        return out;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        if (name == "temp") continue;
        out.emplace_back(name, name == "main" ? "" : name);
    }
    sqlite3_finalize(stmt);
    return out;
}

// Selects the alternative record layout of Tables and Columns; true only for os "IT".
bool ServerClass20(const Environment& e) {
    return e.os == "IT";
}

std::int16_t WriteAnswer(Session& s, unsigned char* block,
                         const std::vector<std::string>& records) {
    const auto* name = static_cast<const char*>(LoadAddress(block + kAnswerFile));
    // The file must already exist: it is opened without O_CREAT and truncated.
    if (!name) return Own(s, block, kBadRequest, "no answer file");
    // The file is the caller's, made for this answer: it is written, never
    // made, and never reached through a link.
    const int fd = ::open(name, O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return Own(s, block, kFileFailed, "the answer file cannot be opened");
    bool ok = true;
    for (const std::string& r : records) {
        // A short write counts as failure; once ok is false, later records are skipped.
        ok = ok && ::write(fd, r.data(), r.size()) == static_cast<ssize_t>(r.size());
    }
    // close runs in every case, and its failure also fails the answer.
    ok = ::close(fd) == 0 && ok;
    if (!ok) return Own(s, block, kFileFailed, "the answer file cannot be written");
    // The count is stored only after every record was written and the file closed.
    Store32(block + kAnswerCount, static_cast<std::uint32_t>(records.size()));
    return kDone;
}

std::int16_t Tables(Session& s, unsigned char* block, const Environment& env) {
    // Q writes short records, E long ones. Tables come schema by schema in Schemas order, each
    // sorted by name, with internal sqlite_ tables left out.
    const char option = static_cast<char>(block[kOption]);
    if (option != 'Q' && option != 'E') return Own(s, block, kBadRequest, "answer form Q or E");
    const std::size_t size = option == 'E' ? kTableRecordLong : kTableRecordShort;
    std::vector<std::string> records;
    for (const auto& [schema, owner] : Schemas(s)) {
        // The schema name is "main" or an attached owner, which IsPlainName limited to letters,
        // digits and underscores.
        const std::string sql = "SELECT name, type FROM \"" + schema +
                                "\".sqlite_master WHERE type IN ('table','view') "
                                "AND name NOT LIKE 'sqlite_%' ORDER BY name";
        sqlite3_stmt* stmt = nullptr;
        // A schema that cannot be read is skipped rather than failing the request.
        if (sqlite3_prepare_v2(s.db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) continue;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string r(size, ' ');
            auto* p = reinterpret_cast<unsigned char*>(r.data());
            PutField(p, kTableName0, kTableNameWidth,
                     reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            const std::string_view type =
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            PutField(p, kTableKind, 8, type == "view" ? "VIEW" : "TBL");
            // Under ServerClass20 the owner field stays blank and the long record's extra field
            // holds the owner; otherwise they hold the owner and the server name.
            if (ServerClass20(env)) {
                PutField(p, kTableOwner56, kTableOwner56Width, "");
            } else {
                PutField(p, kTableOwner56, kTableOwner56Width, owner);
            }
            if (size == kTableRecordLong) {
                PutField(p, kTableName72, kTableName72Width, ServerClass20(env) ? owner : s.server);
            }
            records.push_back(std::move(r));
        }
        sqlite3_finalize(stmt);
    }
    return WriteAnswer(s, block, records);
}

std::int16_t Columns(Session& s, unsigned char* block, const Environment& env) {
    const char option = static_cast<char>(block[kOption]);
    if (option != 'N' && option != 'E') return Own(s, block, kBadRequest, "answer form N or E");
    const std::size_t size = option == 'E' ? kColumnRecordLong : kColumnRecordShort;
    const std::optional<std::string> table =
        Utf8Of(static_cast<const char*>(LoadAddress(block + kTableName)));
    if (!table || table->empty()) return Own(s, block, kBadRequest, "no table name");
    std::vector<std::string> records;
    for (const auto& [schema, owner] : Schemas(s)) {
        sqlite3_stmt* stmt = nullptr;
        const std::string sql = "SELECT name, type, pk FROM pragma_table_info(?1, ?2)";
        if (sqlite3_prepare_v2(s.db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) continue;
        // Table and schema are bound, so their text never becomes part of the SQL.
        sqlite3_bind_text(stmt, 1, table->c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, schema.c_str(), -1, SQLITE_TRANSIENT);
        bool header = false;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // The TBLC record precedes the first column once, except under ServerClass20.
            if (!header && !ServerClass20(env)) {
                // A record of the table itself, which is no column.
                std::string h(size, ' ');
                auto* p = reinterpret_cast<unsigned char*>(h.data());
                PutField(p, kColumnName, kColumnNameWidth, *table);
                PutField(p, kColumnMark, 4, "TBLC");
                records.push_back(std::move(h));
            }
            header = true;
            std::string r(size, ' ');
            auto* p = reinterpret_cast<unsigned char*>(r.data());
            const char* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            // Example: "price DECIMAL(10,2)" gives type PDEC, length "0010" and scale "002".
            const ColumnType t = TypeOfDeclared(
                ParseDeclared(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))));
            PutField(p, kColumnName, kColumnNameWidth, name);
            PutField(p, kColumnSecondName, kColumnNameWidth, owner);
            PutField(p, kColumnMark, 4, "FLDC");
            PutField(p, kColumnType, 4, t.typeName);
            char number[8];
            // Clamped so the number fits four digits; the scale below is clamped to three.
            std::snprintf(number, sizeof number, "%04d", std::clamp(t.catalogLength, 0, 9999));
            PutField(p, kColumnLength, 4, number);
            std::snprintf(number, sizeof number, "%03d", std::clamp(t.scale, 0, 999));
            PutField(p, kColumnScale, 3, number);
            if (size == kColumnRecordLong) {
                const int pk = sqlite3_column_int(stmt, 2);
                // pk is the column's position in the primary key: 1 gives PKY, later positions
                // KEY, 0 a blank field.
                PutField(p, kColumnKey, 3, pk == 1 ? "PKY" : pk > 1 ? "KEY" : "");
            }
            records.push_back(std::move(r));
        }
        sqlite3_finalize(stmt);
        if (header) break;
    }
    return WriteAnswer(s, block, records);
}

// The journal keeps the latest calls, so that a long fetch does not grow it.
constexpr std::size_t kJournalLines = 4096;

// Drops the oldest line once kJournalLines are held.
void Log(State& st, std::string line) {
    if (st.journal.size() == kJournalLines) st.journal.pop_front();
    st.journal.push_back(std::move(line));
}

}  // namespace

// Takes effect on the next connect; open sessions keep their files.
void SetDatabaseFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(S().mutex);
    S().folder = folder;
}

// Same fallback the connect uses.
std::filesystem::path DatabaseFolder() {
    std::lock_guard lock(S().mutex);
    return S().folder.value_or(MachineConfigFolder() / "necrdb");
}

void SetEnvironment(const Environment& environment) {
    std::lock_guard lock(S().mutex);
    S().environment = environment;
}

// Replaces any failure set before for the same letter.
void FailRequest(char letter, const Failure& failure) {
    std::lock_guard lock(S().mutex);
    S().letters[letter] = failure;
}

// Appended, so earlier starts take precedence; a start is matched with StartsWithWords against the
// statement's UTF-8 text.
void FailStatement(const std::string& start, const Failure& failure) {
    std::lock_guard lock(S().mutex);
    S().statements.emplace_back(start, failure);
}

void FailConnect(const Failure& failure) {
    std::lock_guard lock(S().mutex);
    S().connect = failure;
}

void FailRelease(const Failure& failure) {
    std::lock_guard lock(S().mutex);
    S().release = failure;
}

void FailDescribe(const Failure& failure) {
    std::lock_guard lock(S().mutex);
    S().describe = failure;
}

// Oldest line first.
std::vector<std::string> Journal() {
    std::lock_guard lock(S().mutex);
    return {S().journal.begin(), S().journal.end()};
}

// Closing each session's connection rolls back its open transaction. The folder and the next
// session number are kept, so numbers are not reused after a reset.
void Reset() {
    std::lock_guard lock(S().mutex);
    State& st = S();
    st.environment = {};
    st.letters.clear();
    st.statements.clear();
    st.connect.reset();
    st.release.reset();
    st.describe.reset();
    st.journal.clear();
    st.sessions.clear();
    st.callDetails.clear();
}

}  // namespace necrdb

using namespace necrdb;

// An injected failure comes first. Otherwise the name must be plain and "<name>.db" a regular file
// in the folder. It is opened read-write, without creation and without following a link; owner
// files are then attached, and the session is stored under the next number.
std::int32_t NecRdbConnect(const char* server) {
    State& st = S();
    std::lock_guard lock(st.mutex);
    const std::string name = Cp932ToUtf8Lossy(server ? server : "");
    Log(st, "connect " + name);
    if (st.connect) {
        // Kept under the returned status so the error-detail call finds it without a session.
        st.callDetails[st.connect->status] = st.connect->detailText;
        return st.connect->status;
    }
    // Read directly rather than through DatabaseFolder, which would lock the mutex already held
    // here.
    const std::filesystem::path folder = st.folder.value_or(MachineConfigFolder() / "necrdb");
    const std::filesystem::path file = folder / (name + ".db");
    std::error_code ec;
    if (!IsPlainName(name) || !std::filesystem::is_regular_file(file, ec)) {
        st.callDetails[kNoServer] = "no server " + name;
        return kNoServer;
    }
    auto s = std::make_unique<Session>();
    s->server = name;
    if (sqlite3_open_v2(file.c_str(), &s->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK) {
        // The message is copied before s, and with it the handle, is destroyed on return.
        st.callDetails[kNoServer] = s->db ? sqlite3_errmsg(s->db) : "no server";
        return kNoServer;
    }
    // Waits up to 2000 ms on a locked database before failing with SQLITE_BUSY.
    sqlite3_busy_timeout(s->db, 2000);
    // Owners: "<server>.<OWNER>.db" beside the server's file, in name order.
    std::vector<std::pair<std::string, std::filesystem::path>> owners;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string f = entry.path().filename().string();
        const std::string prefix = name + ".";
        // Example: for server SALES, "SALES.ACCT.db" gives owner ACCT, "SALES.db" is too short to
        // match, and "SALES.A.B.db" yields "A.B", which IsPlainName refuses.
        if (f.size() <= prefix.size() + 3 || f.compare(0, prefix.size(), prefix) != 0 ||
            f.compare(f.size() - 3, 3, ".db") != 0) {
            continue;
        }
        const std::string owner = f.substr(prefix.size(), f.size() - prefix.size() - 3);
        if (IsPlainName(owner)) owners.emplace_back(owner, entry.path());
    }
    // Sorted by owner name, so attach order, and with it the order Schemas reports, does not
    // follow directory order.
    std::sort(owners.begin(), owners.end());
    for (const auto& [owner, path] : owners) {
        sqlite3_stmt* stmt = nullptr;
        // Path and owner are bound. A failed attach is ignored, and that owner is then absent from
        // the session.
        if (sqlite3_prepare_v2(s->db, "ATTACH DATABASE ?1 AS ?2", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, path.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 2, owner.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(stmt);
        }
        sqlite3_finalize(stmt);
    }
    const std::int32_t session = st.next++;
    st.sessions[session] = std::move(s);
    return session;
}

// An injected failure comes first, and an unknown session gives kNoSession. An open transaction is
// rolled back after the cursor is dropped, and erasing the session closes its connection.
std::int32_t NecRdbRelease(std::int32_t session) {
    State& st = S();
    std::lock_guard lock(st.mutex);
    Log(st, "release");
    if (st.release) {
        st.callDetails[st.release->status] = st.release->detailText;
        return st.release->status;
    }
    auto it = st.sessions.find(session);
    if (it == st.sessions.end()) return kNoSession;
    if (it->second->inTransaction) {
        it->second->cursor.reset();
        sqlite3_exec(it->second->db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    st.sessions.erase(it);
    return 0;
}

// The request is journaled before its session is looked up, so calls naming an unknown session
// still appear. Failures injected by letter come before those by statement start; only then does
// the letter select the work.
std::int16_t NecRdbRequest(unsigned char* block, void* text, void* data, std::int32_t* dataLength) {
    State& st = S();
    std::lock_guard lock(st.mutex);
    // A null block returns without a journal line or detail.
    if (!block) return kBadRequest;
    const char letter = static_cast<char>(block[kLetter]);
    std::string line(1, letter);
    if (letter == 'C') line += std::string(" ") + static_cast<char>(block[kOption]);
    if (letter == 'L') line += std::string(" ") + static_cast<char>(block[kOption]);
    if (letter == 'G') {
        const auto* table = static_cast<const char*>(LoadAddress(block + kTableName));
        line += std::string(" ") + static_cast<char>(block[kOption]) + " " +
                Cp932ToUtf8Lossy(table ? table : "");
    }
    // A statement is read once: the journal shows it, injected failures and
    // SQLite take it.
    const bool statement = (letter == 'D' || letter == 'T') && text;
    const std::optional<std::string> utf8 =
        statement ? Cp932ToUtf8(static_cast<const char*>(text)) : std::nullopt;
    // Text that is not CP932 is journaled lossily and refused below.
    if (statement) line += " " + (utf8 ? *utf8 : Cp932ToUtf8Lossy(static_cast<const char*>(text)));
    Log(st, line);

    auto it = st.sessions.find(static_cast<std::int32_t>(Load32(block + kSession)));
    if (it == st.sessions.end()) return kNoSession;
    Session& s = *it->second;
    if (auto f = st.letters.find(letter); f != st.letters.end()) return Fail(s, block, f->second);
    if (utf8) {
        for (const auto& [start, failure] : st.statements) {
            if (StartsWithWords(*utf8, start)) return Fail(s, block, failure);
        }
    }
    const Environment& env = st.environment;
    switch (letter) {
        // E needs only a user block; C, P and F succeed without work.
        case 'E':
            if (!text) return Own(s, block, kBadRequest, "no user block");
            return kDone;
        case 'C':
        case 'P':
        case 'F':
            return kDone;
        case 'I': {
            if (!text) return Own(s, block, kBadRequest, "no answer buffer");
            auto* answer = static_cast<unsigned char*>(text);
            // The answer area is zeroed. os and rdb are blank-padded or cut to two characters, so
            // os "I" becomes "I ".
            std::memset(answer, 0, kEnvironmentSize);
            std::memcpy(answer + kEnvOs, (env.os + "  ").data(), 2);
            std::memcpy(answer + kEnvRdb, (env.rdb + "  ").data(), 2);
            answer[kEnvFetchT] = env.fetchT ? '1' : '0';
            answer[kEnvFlags] = env.canSelect ? kEnvCanSelect : 0;
            return kDone;
        }
        case 'D':
        case 'T':
            if (!text) return Own(s, block, kBadRequest, "no statement");
            if (!utf8) return Own(s, block, kBadRequest, "the statement is not CP932 text");
            return Statement(s, block, *utf8, data, dataLength);
        case 'L':
            return Tables(s, block, env);
        case 'G':
            return Columns(s, block, env);
        default:
            return Own(s, block, kBadRequest, "unknown request");
    }
}

// The area must name CSR1 and hold 1 at kDescribeOne. Each column gets its kind, length, scale and
// CP932 name without NUL. kHostCount is set to two entries per column, and the text becomes the
// FETCH form that Fetch accepts.
std::int16_t NecRdbDescribe(unsigned char* block, unsigned char* area, char* text) {
    State& st = S();
    std::lock_guard lock(st.mutex);
    Log(st, "describe");
    if (!block || !area || !text) return kBadRequest;
    auto it = st.sessions.find(static_cast<std::int32_t>(Load32(block + kSession)));
    if (it == st.sessions.end()) return kNoSession;
    Session& s = *it->second;
    if (st.describe) return Fail(s, block, *st.describe);
    Cursor* c = s.cursor.get();
    if (!c || !c->open) return Own(s, block, kNoCursor, "cursor CSR1 is not open");
    if (std::memcmp(area + kDescribeName, "CSR1", 4) != 0 || Load32(area + kDescribeOne) != 1) {
        return Own(s, block, kBadRequest, "the describe area names no cursor");
    }
    const int columns = sqlite3_column_count(c->stmt);
    // The full column count is reported even when only kDescribeCapacity entries are written.
    Store16(area + kDescribeCount, static_cast<std::uint32_t>(columns));
    const int written = std::min<int>(columns, static_cast<int>(kDescribeCapacity));
    for (int i = 0; i < written; ++i) {
        unsigned char* e = area + kDescribeEntries + i * kDescribeEntrySize;
        std::memset(e, 0, kDescribeEntrySize);
        const char* decl = sqlite3_column_decltype(c->stmt, i);
        const ColumnType t =
            decl ? TypeOfDeclared(ParseDeclared(decl))
                 : TypeOfValue(c->pending ? sqlite3_column_type(c->stmt, i) : SQLITE_TEXT);
        e[kDescribeEntryKind] = t.kind;
        Store16(e + kDescribeEntryLength, static_cast<std::uint32_t>(t.length));
        Store16(e + kDescribeEntryScale, static_cast<std::uint32_t>(t.scale));
        const char* name = sqlite3_column_name(c->stmt, i);
        const std::string cp =
            Utf8ToCp932Lossy(Cp932Truncate(name ? name : "", kDescribeNameCapacity));
        Store16(e + kDescribeEntryNameLength, static_cast<std::uint32_t>(cp.size()));
        std::memcpy(e + kDescribeEntryName, cp.data(), cp.size());
    }
    Store16(block + kHostCount, static_cast<std::uint32_t>(2 * columns));
    std::snprintf(text, kStatementBlockSize, "%s", "FETCH CSR1 USING DESCRIPTOR");
    return kDone;
}

// A code of 0 or more is looked up as a session, giving its latest failure text; otherwise
// callDetails is searched. Returns 1 when nothing is known, the detail is empty or text is null.
// Otherwise the detail is cut to kDetailTextSize - 1 CP932 bytes and copied with its NUL, first
// and second are zeroed, and length gets the byte count without the NUL.
std::int16_t NecRdbErrorDetail(std::int32_t code, std::int16_t* first, std::int16_t* second,
                               char* text, std::int16_t* length) {
    State& st = S();
    std::lock_guard lock(st.mutex);
    std::string detail;
    if (auto it = st.sessions.find(code); code >= 0 && it != st.sessions.end()) {
        detail = it->second->detail;
    } else if (auto c = st.callDetails.find(code); c != st.callDetails.end()) {
        detail = c->second;
    } else {
        return 1;
    }
    if (detail.empty() || !text) return 1;
    const std::string cp = Utf8ToCp932Lossy(Cp932Truncate(detail, kDetailTextSize - 1));
    std::memcpy(text, cp.c_str(), cp.size() + 1);
    if (first) *first = 0;
    if (second) *second = 0;
    if (length) *length = static_cast<std::int16_t>(cp.size());
    return 0;
}
