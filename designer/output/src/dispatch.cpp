// Output dispatch: which writer produces the data of a run or an export,
// into which file, and what happens afterwards.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>

#include "com/classtable.h"
#include "designer/routines.h"
#include "designer/strings.h"
#include "shell/spawn.h"
#include "steps.h"
#include "text/encoding.h"
#include "ui/clipboard.h"
#include "ui/msgbox.h"
#include "zan/zan.h"

namespace designer {

// -- shared steps --

OutputSettings ReadOutputSettings(IOutputInfo* o) {
    // Copies every property of the output settings into a plain OutputSettings value, so later
    // steps read fields instead of calling the interface again; each dispatch function reads it
    // once at its start.
    OutputSettings s;
    // A null settings object yields OutputSettings as default-made, which RunOutput then
    // classifies as neither streamed nor fetched.
    if (!o) return s;
    // One OUTPUT_KIND variable is reused for the four enumerated properties, each narrowed to
    // short right after its get.
    OUTPUT_KIND value{};
    o->get_Kind(&value);
    s.kind = static_cast<short>(value);
    o->get_Detail(&value);
    s.detail = static_cast<short>(value);
    o->get_BrowserKind(&value);
    s.browserKind = static_cast<short>(value);
    o->get_UserAppFileType(&value);
    s.userAppFileType = static_cast<short>(value);
    o->get_AfterAction(&s.afterAction);
    o->get_ColumnName(&s.columnName);
    o->get_Append(&s.append);
    o->get_ZeroSuppress(&s.zeroSuppress);
    o->get_ExecProgram(&s.execProgram);
    o->get_ExcelStringData(&s.excelStringData);
    o->get_ExcelForm(&s.excelForm);
    // One BSTR is reused for the five text properties, each converted to std::string before the
    // next get overwrites it.
    BSTR text;
    o->get_FileName(&text);
    s.fileName = text.str();
    o->get_UserApp(&text);
    s.userApp = text.str();
    o->get_FormPathName(&text);
    s.formPathName = text.str();
    o->get_FolderName(&text);
    s.folderName = text.str();
    o->get_ExcelFormName(&text);
    s.excelFormName = text.str();
    return s;
}

// Turns a requested record and column range into half-open intervals clamped to the result's
// counts; a null result counts zero records and columns, so every interval comes out empty.
ResolvedRange Resolve(IQueryData* result, const OutputRange& range) {
    ResolvedRange r;
    LONG records = 0, columns = 0;
    if (result) {
        result->GetRecordNum(&records);
        result->GetColumnNum(&columns);
    }
    // A negative first index means everything. Otherwise, with count 10: first 3, last 7 gives
    // from 3, end 8; first 12 gives from 10, end 10, which is empty.
    auto clamp = [](int first, int last, LONG count, LONG* from, LONG* end) {
        if (first < 0) {
            *from = 0;
            *end = count;
            return;
        }
        *from = first < count ? first : count;
        // A last index before the first selects only the first one: first 3, last 1 gives stop 3
        // and end 4.
        const LONG stop = last < first ? first : last;
        *end = stop + 1 < count ? stop + 1 : count;
    };
    // Records and columns are clamped independently, each against its own count.
    clamp(range.firstRecord, range.lastRecord, records, &r.firstRecord, &r.endRecord);
    clamp(range.firstColumn, range.lastColumn, columns, &r.firstColumn, &r.endColumn);
    return r;
}

// Expands a file name through the current command's format string; empty text, no current command
// or a failed expansion returns the text unchanged.
std::string output::ResultOutput::Steps::Expand(output::ResultOutput& c, const std::string& text) {
    if (text.empty() || !c.command()) return text;
    BSTR expanded;
    if (FAILED(c.command()->GetFormatString(BSTR(text), &expanded))) return text;
    return expanded.str();
}

// The text always becomes the last error, even when it is empty; a message box appears only when
// the control shows messages and there is text to show.
void output::ResultOutput::Steps::Fail(output::ResultOutput& c, const std::string& text) {
    c.context_->LastError() = text;
    if (c.context_->ShowsMessages() && !text.empty()) {
        ControlModule().MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
}

// The resource text, then the system's text for the errno on a second line.
void output::ResultOutput::Steps::FailWorkFile(output::ResultOutput& c, int error) {
    Fail(c, ControlString(kIdsNoWorkFile) + "\n" + std::strerror(error));
}

// The first "%s" of the resource text takes the path; an error of 0 is reported as EIO so the
// second line always names a reason.
void output::ResultOutput::Steps::FailFile(output::ResultOutput& c, const std::string& path,
                                           int error) {
    std::string text = ControlString(kIdsOutputFileError);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, path);
    Fail(c, text + "\n" + std::strerror(error ? error : EIO));
}

// Pumps the host's messages so the progress dialog can take a click on its stop button, then
// reports whether a stop was requested; both row loops call it once before each fetch.
bool output::ResultOutput::Steps::PumpAndTestCancel(output::ResultOutput& c) {
    if (c.hosts().pump) c.hosts().pump->Pump();
    return c.context_->StopRequested();
}

// Makes a new empty work file with the extension in the temporary folder and returns its path, or
// an empty string on failure; up to 8 names are tried.
std::string output::ResultOutput::Steps::NewWorkFile(const std::string& extension) {
    const std::string folder = GetTempFolder();
    if (folder.empty()) return {};
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string base = MakeTempFileName(folder);
        if (base.empty()) return {};
        const std::string path = base + extension;
        // O_EXCL makes the open fail with EEXIST instead of reusing a file that already exists
        // under that name; 0600 keeps it to the owner.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ::unlink(base.c_str());
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Only a clash of names leads to another attempt; any other error ends them all.
        if (errno != EEXIST) return {};
    }
    return {};
}

// Picks the program that opens an application destination's file. It returns false only for a user
// or lookup program that cannot be started; an empty program means the file is opened by its
// association (see Start).
bool output::ResultOutput::Steps::ProgramFor(output::ResultOutput& c, const OutputSettings& s,
                                             std::string* program) {
    program->clear();
    switch (s.detail) {
        case kApplication123:
            *program = FindAppPath(ControlString(kIdsProgram123));
            return true;
        case kApplicationBrowser:
            // A browser kind that is neither IE nor Chrome leaves the program empty.
            if (s.browserKind == BROWSER_IE)
                *program = FindAppPath(ControlString(kIdsProgramIExplore));
            if (s.browserKind == BROWSER_CHROME)
                *program = FindAppPath(ControlString(kIdsProgramChrome));
            return true;
        case kApplicationUser:
            // The user's program runs only when it is one: absolute, there,
            // executable.
            *program = s.userApp;
            // An empty user program counts as startable, because Start then opens the file itself.
            return s.userApp.empty() || shell::IsStartableProgram(s.userApp);
        case kApplicationSorel:
            *program = FindAppPath(ControlString(kIdsProgramIExplore));
            return true;
        // A lookup program named in the settings file wins, and it must pass the startable check;
        // otherwise the program is looked up by name without that check.
        case kApplicationSorelLookup: {
            std::string clsid, lookup;
            c.GetSorelSettings(&clsid, &lookup);
            if (!lookup.empty()) {
                *program = lookup;
                return shell::IsStartableProgram(lookup);
            }
            *program = FindAppPath("SorelLookUp.exe");
            return true;
        }
        default:
            return true;
    }
}

// Reports a refused program: the errno from shell::ProgramProblem picks the reason (EINVAL not
// absolute, ENOENT missing, EISDIR or ENOEXEC not a file, anything else not executable).
void output::ResultOutput::Steps::RefuseProgram(output::ResultOutput& c,
                                                const std::string& program) {
    UINT reason = kIdsProgramNotExecutable;
    switch (shell::ProgramProblem(program)) {
        case EINVAL:
            reason = kIdsProgramNotAbsolute;
            break;
        case ENOENT:
            reason = kIdsProgramMissing;
            break;
        case EISDIR:
        case ENOEXEC:
            reason = kIdsProgramNotFile;
            break;
        default:
            break;
    }
    std::string text = ControlString(kIdsProgramRefused);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, program);
    Fail(c, text + "\n" + ControlString(reason));
}

// Without a launcher nothing is started and nothing is reported. An empty program opens the file
// with the "open" verb; otherwise the program starts, with the file as its argument only when
// passFile is set.
void output::ResultOutput::Steps::Start(output::ResultOutput& c, const std::string& program,
                                        const std::string& file, bool passFile) {
    ProgramLauncher* launcher = c.hosts().launcher;
    if (!launcher) return;
    if (program.empty()) {
        launcher->Open("open", file, "", "");
    } else if (passFile) {
        launcher->Start({program, file}, "");
    } else {
        launcher->Start({program}, "");
    }
}

// Once the clipboard is open it is emptied and closed again whether or not the text was set; true
// only when SetClipboardData succeeded.
bool output::ResultOutput::Steps::ToClipboard(const std::string& text) {
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    const BOOL set = SetClipboardData(CF_TEXT, text);
    CloseClipboard();
    return set != FALSE;
}

// Hands the parameter block's range to the spreadsheet control: the command's form output when the
// settings name a form, else a plain export with the column-name and string-data settings. The
// fetching variants serve FetchAndOutput; count may be null for an export. FALSE when there is no
// spreadsheet control or the call failed.
BOOL output::ResultOutput::Steps::ExcelOutput(output::ResultOutput& c, CFetchParam& param,
                                              const OutputSettings& s, bool fetching, LONG* count) {
    ExcelSheetControl& excel = c.hosts().excel;
    if (!excel) return FALSE;
    excel.put_Mode(1);
    const LONG r0 = param.firstRecord, r1 = param.lastRecord;
    const LONG c0 = param.firstColumn, c1 = param.lastColumn;
    HRESULT hr = S_OK;
    if (s.excelForm) {
        const BSTR command(param.commandName), form(s.excelFormName);
        hr = fetching ? excel.ExecuteExcelOutputToFetch(command, form, r0, r1, c0, c1, count)
                      : excel.ExecuteExcelOutput(command, form, r0, r1, c0, c1, count);
    } else {
        hr = fetching
                 ? excel.ExportExcelOutputToFetch(r0, r1, c0, c1, s.columnName, s.excelStringData,
                                                  BSTR(""), BSTR(""), 1, 1, FALSE, count)
                 : excel.ExportExcelOutput(r0, r1, c0, c1, s.columnName, s.excelStringData,
                                           BSTR(""), BSTR(""), 1, 1, FALSE, count);
    }
    return SUCCEEDED(hr) ? TRUE : FALSE;
}

// Writes the held result to the clipboard through the writer of the settings' detail, with a null
// path and never appending; every detail other than HTML, text and XML goes to the CSV writer as
// its kind.
BOOL output::ResultOutput::Steps::ClipboardOutput(output::ResultOutput& c, CFetchParam& param,
                                                  const OutputSettings& s) {
    const OutputRange range{param.firstRecord, param.lastRecord, param.firstColumn,
                            param.lastColumn};
    switch (s.detail) {
        case kFileHtml:
            return c.WriteHtmlResult(nullptr, s.columnName, range);
        case kFileText:
            return c.WriteTextResult(nullptr, s.columnName, FALSE, range, s.zeroSuppress);
        case kFileXml:
            return c.WriteXmlResult(nullptr, FALSE, s.columnName, param.firstRecord,
                                    param.lastRecord);
        default:
            return c.WriteCsvResult(nullptr, s.detail, s.columnName, FALSE, range);
    }
}

// Fills the writer's column description for the range's columns, clearing it first so a writer can
// be described again. Examples: display length 7, numeric, scale 2 gives width 8; with no display
// width, column length 10, numeric, scale 0 gives 10 − 1 − 1 = 8.
void output::ResultOutput::Steps::DescribeTextColumns(IQueryData* result, const ResolvedRange& r,
                                                      CVantorFile& file, bool fromDisplayLength) {
    file.dataTypes.clear();
    file.widths.clear();
    file.scales.clear();
    file.formats.clear();
    file.maxWidth = 0;
    for (LONG i = r.firstColumn; i < r.endColumn; ++i) {
        DATA_TYPE type{};
        result->GetColumnDataType(i, &type);
        const bool numeric = type == TYPE_NUM;
        LONG width = 0;
        SHORT scale = 0;
        if (numeric) result->GetColumnScale(i, &scale);
        // A negative scale is treated as none.
        if (scale < 0) scale = 0;
        if (fromDisplayLength) result->GetColumnDispLength(i, &width);
        if (fromDisplayLength && width > 0) {
            if (numeric && scale != 0) ++width;
        } else {
            // The held result's rule, also for columns without a display
            // width (user SQL): fields glued together would be no layout.
            result->GetColumnLength(i, &width);
            --width;
            if (numeric && scale == 0) --width;
        }
        // A column length of 0 would give −1 here, so widths are clamped at zero.
        if (width < 0) width = 0;
        file.dataTypes.push_back(static_cast<WORD>(type));
        file.widths.push_back(static_cast<DWORD>(width));
        file.scales.push_back(static_cast<WORD>(numeric ? scale : 0));
        // Numeric columns get a right-aligned format, zero-filled when the writer's zeroFill is
        // already set, and text gets a left-aligned one; width 8 gives "%08s", "%8s" or "%-8s", so
        // zeroFill must be set before this call.
        file.formats.push_back(std::string("%") + (numeric ? (file.zeroFill ? "0" : "") : "-") +
                               std::to_string(width) + "s");
        if (width > file.maxWidth) file.maxWidth = static_cast<int>(width);
    }
}

// -- a run --

void output::ResultOutput::Steps::FillParam(output::ResultOutput& c, IOutputInfo* output, BYTE flag,
                                            CFetchParam& param) {
    // Fills the parameter block for a run or an export: the current command's name when there is
    // one, the settings, the result set (null when there is no data object or it lacks IQueryData)
    // and the flag; the range fields keep what the caller set.
    if (c.command()) {
        BSTR name;
        c.command()->get_CommandName(&name);
        param.commandName = name.str();
    }
    param.output = output;
    ComPtr<IDispatch> result;
    if (c.data()) c.data()->GetQueryData(result.put());
    param.result = ComPtr<IDispatch>(result).As<IQueryData>();
    param.flag = flag;
}

// A new block keeps CFetchParam's default range.
BOOL output::ResultOutput::RunOutput(IOutputInfo* output) {
    CFetchParam param;
    Steps::FillParam(*this, output, kFetchRun, param);
    return RunOutput(param);
}

// Sorts the destination into two paths. Streamed: applications from 123 through the lookup
// program, and file details 0 through text. Fetched first: the spreadsheet, XML files and the
// clipboard.
BOOL output::ResultOutput::RunOutput(CFetchParam& param) {
    const OutputSettings s = ReadOutputSettings(param.output.get());
    const bool streamed = (s.kind == kOutputApplication && s.detail >= kApplication123 &&
                           s.detail <= kApplicationSorelLookup) ||
                          (s.kind == kOutputFile && s.detail >= 0 && s.detail <= kFileText);
    const bool fetched = (s.kind == kOutputApplication && s.detail == kApplicationExcel) ||
                         (s.kind == kOutputFile && s.detail == kFileXml) ||
                         s.kind == kOutputClipboard;
    // An unknown destination is still a successful run: the query is cancelled and the fetch ends
    // as completed with zero rows.
    if (!streamed && !fetched) {
        // A destination not known: nothing is output and the query ends.
        LONG ignored = 0;
        data()->CancelQuery(&ignored);
        context_->FinishFetch(TRUE, 0);
        return TRUE;
    }
    // While another fetch or output holds the loop, the run fails without cancelling the query or
    // ending the fetch.
    if (!context_->BeginOutput()) return FALSE;
    // The progress dialog is the only way to stop the output.
    ui::BusyScope busy(hosts().busy);
    // The dialog stays hidden when IgnoreMemoryConnect is set.
    context_->OpenOutputProgress(CCancelDlg::kQuery, context_->IgnoresMemoryConnect());
    // Each branch releases the fetch loop and ends the fetch itself; only the progress dialog is
    // left for this function to close.
    const BOOL ok = streamed ? StreamOutput(param) : FetchAndOutput(param);
    context_->CloseOutputProgress();
    return ok;
}

namespace {

// The file a streamed run writes and where it ends up.
struct StreamTarget {
    // For a file destination, the expanded file name; for an application, the work file, the graph
    // tool's data file or the CSV beside the form.
    std::string destination;  // replaced on success
    // Kind 0–4 for the CSV writer; left 0 whenever the HTML or text writer is chosen.
    short csvKind = 0;
    // HTML and text choose their writers; with both false the CSV writer is used.
    bool html = false;
    bool text = false;
    // Set only for file destinations; application files are always written afresh.
    bool append = false;
};

}  // namespace

// Streams rows from the driver through IQorApi into a writer whose file is ReplacingFile's work
// path, and moves the work file to the destination only after every row was written. Application
// destinations then get their program started. Every return goes through finish, so the fetch loop
// is released and FetchEnd fires exactly once.
BOOL output::ResultOutput::StreamOutput(CFetchParam& param) {
    if (CCancelDlg* progress = context_->Progress()) progress->SetOutputText();
    const OutputSettings s = ReadOutputSettings(param.output.get());
    LONG count = 0;
    // completed is true only on the success path; count is what was written so far.
    auto finish = [&](BOOL ok, bool completed) {
        context_->EndOutput();
        context_->FinishFetch(completed ? TRUE : FALSE, count);
        return ok;
    };
    // Used on the failures before any row is read, when the query is still open and must be
    // cancelled.
    auto abandon = [&] {
        LONG ignored = 0;
        data()->CancelQuery(&ignored);
        return finish(FALSE, false);
    };

    // Where the rows go.
    StreamTarget t;
    std::string program;
    bool startable = true;
    if (s.kind == kOutputFile) {
        t.destination = Steps::Expand(*this, s.fileName);
        // Only an absolute path is accepted; anything else is reported as ENOENT against the
        // expanded name.
        if (t.destination.empty() || t.destination.front() != '/') {
            Steps::FailFile(*this, t.destination, ENOENT);
            return abandon();
        }
        // Details 0–4 are CSV kinds; the HTML and text details select their own writer, so the
        // kind is not read.
        t.csvKind = s.detail <= 4 ? s.detail : 0;
        t.html = s.detail == kFileHtml;
        t.text = s.detail == kFileText;
        t.append = s.append != 0;
    } else {
        // The startable answer is only kept here: the data is written first, and a refused program
        // is reported afterwards.
        startable = Steps::ProgramFor(*this, s, &program);
        t.html = s.detail == kApplicationBrowser;
        // A user application's file type is used as the CSV kind only within 0–4; anything else
        // falls back to kind 0.
        t.csvKind = s.detail == kApplicationUser && s.userAppFileType >= 0 && s.userAppFileType <= 4
                        ? s.userAppFileType
                        : 0;
        // The graph tool's folder must be an absolute, existing directory; the data folder under
        // it is created with errors ignored, and rows go to vantor.csv there.
        if (s.detail == kApplicationPlotvia) {
            const std::filesystem::path folder(s.folderName);
            std::error_code ec;
            if (!folder.is_absolute() || !std::filesystem::is_directory(folder, ec)) {
                Steps::FailFile(*this, s.folderName, ENOENT);
                return abandon();
            }
            // The data folder is made when missing.
            const std::string data = MakeSourceDataFolder(s.folderName);
            std::filesystem::create_directory(data, ec);
            t.destination = (std::filesystem::path(data) / "vantor.csv").string();
        } else if (s.detail == kApplicationSorelLookup) {
            std::filesystem::path form(s.formPathName);
            if (!form.is_absolute() || !form.has_filename()) {
                Steps::FailFile(*this, s.formPathName, ENOENT);
                return abandon();
            }
            t.destination = form.replace_extension("csv").string();
        } else {
            // Any other application gets a fresh work file, .htm for the browser and .csv
            // otherwise.
            t.destination = Steps::NewWorkFile(t.html ? ".htm" : ".csv");
            if (t.destination.empty()) {
                Steps::FailWorkFile(*this, errno ? errno : EACCES);
                return abandon();
            }
        }
    }

    ReplacingFile target;
    // DestinationFailed tells a problem with the destination from one with the work file. A work
    // file made for an application is removed; the graph tool's file and the lookup CSV are left
    // alone.
    if (!target.Begin(t.destination, t.append)) {
        if (target.DestinationFailed()) {
            Steps::FailFile(*this, t.destination, target.Error());
        } else {
            Steps::FailWorkFile(*this, target.Error());
        }
        if (s.kind == kOutputApplication && s.detail != kApplicationPlotvia &&
            s.detail != kApplicationSorelLookup) {
            ::unlink(t.destination.c_str());
        }
        return abandon();
    }

    CCsvFile csv(t.csvKind);
    CHtmlFile html;
    CTextFile text;
    // Only one of the three writers is used: HTML, then text, else CSV.
    CVantorFile& writer = t.html   ? static_cast<CVantorFile&>(html)
                          : t.text ? static_cast<CVantorFile&>(text)
                                   : static_cast<CVantorFile&>(csv);
    // The control's HTML properties are copied in before the head is written.
    if (t.html) context_->HtmlPage(html);
    // The file is created without truncation and then positioned at its end, so whatever the work
    // file already holds stays in front of the new rows.
    if (!writer.Open(target.workPath(), kFileCreate | kFileNoTruncate | kFileWrite) ||
        !writer.SeekToEnd()) {
        Steps::FailWorkFile(*this, writer.Error());
        return abandon();
    }
    // The writer records the destination, not the work path it actually writes.
    writer.SetFilePath(t.destination);
    // The page parts go out in this order before any header row; CHtmlFile::Close writes the
    // closing lines.
    if (t.html) {
        html.WriteHead();
        html.WriteBody();
        html.WriteAlign();
        html.WriteTable();
    }

    // The columns.
    IQueryData* result = param.result.get();
    LONG columns = 0;
    if (result) result->GetColumnNum(&columns);
    const ResolvedRange all = Resolve(result, OutputRange{});
    // zeroFill must be set before DescribeTextColumns, which builds the column formats from it.
    writer.zeroFill = s.zeroSuppress ? 1 : 0;
    // The streamed layout takes widths from the display lengths, unlike the held-result writers.
    if (result) Steps::DescribeTextColumns(result, all, writer, true);
    // The row form the API object fills: its own rule for UTF-8 values of
    // the columns' CP932 lengths.
    std::size_t capacity = 1;
    // Each column adds its UTF-8 room plus one byte for its terminator, on top of 1: two columns
    // of lengths 10 and 0 need 1 + (room(10)+1) + (room(0)+1).
    for (LONG i = 0; i < columns; ++i) {
        LONG length = 0;
        result->GetColumnLength(i, &length);
        capacity += Utf8CapacityForCp932(length > 0 ? static_cast<std::size_t>(length) : 0) + 1;
    }
    std::vector<char> row;
    // An allocation failure is reported as ENOMEM and abandons the run; 16 spare bytes are added
    // to the computed room.
    try {
        row.resize(capacity + 16);
    } catch (const std::bad_alloc&) {
        Steps::Fail(*this, std::strerror(ENOMEM));
        return abandon();
    }
    // The views point into the names while the header is written and into the row buffer
    // afterwards, so each record must be written before the next fetch overwrites the buffer.
    FieldList values(static_cast<std::size_t>(columns));
    if (s.columnName) {
        std::vector<std::string> names(values.size());
        for (LONG i = 0; i < columns; ++i) {
            BSTR item;
            result->GetColumnItem(i, &item);
            names[i] = item.str();
            values[i] = names[i];
        }
        // The header row is written without zero fill so names are not padded with zeros; the
        // rows' setting comes back right after.
        const int zero = writer.zeroFill;
        writer.zeroFill = 0;
        writer.WriteHeader(values);
        writer.zeroFill = zero;
    }

    // The rows, straight from the driver.
    ComPtr<IQorApi> api = ComPtr<IVantorData>(data()).As<IQorApi>();
    bool cancelled = false;
    bool failed = false;
    LONG sinceNotice = 0;
    while (api) {
        // The stop request is checked before each fetch; a stop cancels the query and ends the run
        // with no message.
        if (Steps::PumpAndTestCancel(*this)) {
            LONG ignored = 0;
            data()->CancelQuery(&ignored);
            cancelled = true;
            break;
        }
        LONG code = ZAN_UNKNOWN;
        // A failed call is treated as an unknown code, which lands in the driver-message branch
        // below.
        if (FAILED(api->FetchSjis(row.data(), static_cast<ULONG>(row.size()), &code))) {
            code = ZAN_UNKNOWN;
        }
        // The buffer doubles, e.g. 1000 to 2000 bytes, until it reaches 2^26 bytes; past that,
        // ZAN_AREA_OVER is reported like any other error code.
        if (code == ZAN_AREA_OVER && row.size() < (std::size_t{1} << 26)) {
            // The API object asks for more room than the columns' lengths
            // promised (a date format longer than the column): nothing was
            // fetched, so the row is asked for again.
            row.resize(row.size() * 2);
            continue;
        }
        if (code == ZAN_CONTINUE) {
            const char* at = row.data();
            const char* end = row.data() + row.size();
            // Fields come as NUL-terminated strings in column order; strnlen stays inside the
            // buffer, and any field past its end becomes empty.
            for (LONG i = 0; i < columns; ++i) {
                const std::size_t n = at < end ? ::strnlen(at, end - at) : 0;
                values[i] = std::string_view(at < end ? at : end, n);
                at += n + 1;
            }
            writer.WriteRecord(values);
            // The writer keeps its first failure, so one check after each record stops the run on
            // the first write error and cancels the query.
            if (writer.Error()) {
                failed = true;
                Steps::FailFile(*this, t.destination, writer.Error());
                LONG ignored = 0;
                data()->CancelQuery(&ignored);
                break;
            }
            ++count;
            // With an interval of 100, Fetch fires at 100, 200 and so on, and once more with the
            // total at the end; an interval of 0 fires only that final one.
            if (context_->NoticeInterval() != 0 && ++sinceNotice == context_->NoticeInterval()) {
                sinceNotice = 0;
                context_->FireFetch(count);
            }
            continue;
        }
        if (code == ZAN_END) {
            context_->FireFetch(count);
            break;
        }
        // Any other code ends the run with the driver's message for that code as the error.
        BSTR message;
        LONG ignored = 0;
        data()->GetErrorMessage(code, &message, &ignored);
        Steps::Fail(*this, message.str());
        failed = true;
        break;
    }
    if (!api) {
        Steps::Fail(*this, "IQorApi: E_NOINTERFACE");
        failed = true;
    }

    // The writer is closed on every path so its file is released; a close failure is reported only
    // when nothing was reported before.
    const bool closed = writer.Close();
    if (!closed && !failed && !cancelled) {
        Steps::FailFile(*this, t.destination, writer.Error());
        failed = true;
    }
    // On a failure or a stop the work file is dropped and the destination is left as it was; an
    // application's work file is removed too.
    if (failed || cancelled) {
        target.Abandon();
        if (s.kind == kOutputApplication && s.detail != kApplicationPlotvia &&
            s.detail != kApplicationSorelLookup) {
            ::unlink(t.destination.c_str());
        }
        return finish(FALSE, false);
    }
    // Commit moves the finished work file over the destination; a failure there is reported
    // against the destination path.
    if (!target.Commit()) {
        Steps::FailFile(*this, t.destination, target.Error());
        return finish(FALSE, false);
    }

    // The program starts only after the data is committed. For the report viewer, a page is
    // written into another work file and opened in place of the CSV.
    if (s.kind == kOutputApplication) {
        std::string file = t.destination;
        if (s.detail == kApplicationSorel) {
            std::string clsid, lookup;
            GetSorelSettings(&clsid, &lookup);
            const std::string page = Steps::NewWorkFile(".htm");
            if (page.empty() ||
                !WriteSorelPage(page, kSorelTitle, s.formPathName, file, s.afterAction, clsid)) {
                Steps::FailWorkFile(*this, errno ? errno : EIO);
                return finish(FALSE, false);
            }
            file = page;
        }
        // The graph tool runs whatever ProgramFor returned; execProgram picks its first argument.
        if (s.detail == kApplicationPlotvia) {
            plotvia_.Execute(hosts().launcher, s.execProgram ? 1 : 2, s.folderName);
        } else if (startable) {
            // The lookup program starts without the CSV as its argument; with no lookup program,
            // the CSV is opened by its association.
            Steps::Start(*this, program, file,
                         s.detail != kApplicationSorelLookup || program.empty());
        } else {
            // A refused program is reported, yet the run still succeeds because the data was
            // written.
            Steps::RefuseProgram(*this, program);
        }
    }
    return finish(TRUE, true);
}

// Fetches every row into the result set first, then writes the held result with the XML, clipboard
// or spreadsheet output. The spreadsheet skips this loop and uses the control's fetching call
// instead.
BOOL output::ResultOutput::FetchAndOutput(CFetchParam& param) {
    const OutputSettings s = ReadOutputSettings(param.output.get());
    LONG count = 0;
    bool cancelled = false;
    bool failed = false;
    const bool excel = s.kind == kOutputApplication && s.detail == kApplicationExcel;
    if (!excel) {
        LONG sinceNotice = 0;
        for (;;) {
            LONG finished = 0;
            // Rows already fetched before the output make the loop end at once.
            data()->IsFetchFinished(&finished);
            if (finished) break;
            if (Steps::PumpAndTestCancel(*this)) {
                LONG ignored = 0;
                data()->CancelQuery(&ignored);
                cancelled = true;
                break;
            }
            LONG code = ZAN_UNKNOWN;
            data()->Fetch(&code);
            if (code == ZAN_END) break;
            // The data object's last error text is preferred; the message for the code is used
            // only when that text is empty.
            if (code != ZAN_CONTINUE) {
                // Reported as the streamed output reports it.
                BSTR text;
                LONG ignored = 0;
                data()->GetLastError(&text, &ignored);
                if (text.empty()) data()->GetErrorMessage(code, &text, &ignored);
                Steps::Fail(*this, text.str());
                failed = true;
                break;
            }
            ++count;
            if (context_->NoticeInterval() != 0 && ++sinceNotice == context_->NoticeInterval()) {
                sinceNotice = 0;
                context_->FireFetch(count);
            }
        }
    }
    // Output happens only when the loop ended neither by a stop nor by an error.
    BOOL ok = !cancelled && !failed;
    if (CCancelDlg* progress = context_->Progress(); ok && progress) progress->SetOutputText();
    if (ok) {
        if (excel) {
            // The spreadsheet control shows its own progress.
            context_->CloseOutputProgress();
            ok = Steps::ExcelOutput(*this, param, s, true, &count);
        } else if (s.kind == kOutputFile) {
            // The same absolute-path rule as the streamed output; the XML writer takes only the
            // record range.
            const std::string path = Steps::Expand(*this, s.fileName);
            if (path.empty() || path.front() != '/') {
                Steps::FailFile(*this, path, ENOENT);
                ok = FALSE;
            } else {
                ok = WriteXmlResult(&path, s.append, s.columnName, param.firstRecord,
                                    param.lastRecord);
            }
        } else {
            ok = Steps::ClipboardOutput(*this, param, s);
        }
    }
    // Both run on every path, so the fetch loop is released and FetchEnd reports the rows fetched
    // or the spreadsheet's count.
    context_->EndOutput();
    context_->FinishFetch(ok, count);
    return ok;
}

// -- an export --

BOOL output::ResultOutput::OutputResultSet(CFetchParam& param) {
    // Writes the result already held, with no fetching: each destination goes to the held-result
    // writer for its detail.
    if (CCancelDlg* progress = context_->Progress()) progress->SetOutputText();
    const OutputSettings s = ReadOutputSettings(param.output.get());
    const OutputRange range{param.firstRecord, param.lastRecord, param.firstColumn,
                            param.lastColumn};
    BOOL ok = FALSE;
    // The program is chosen before any writing, but a refusal is reported only after the file
    // exists.
    if (s.kind == kOutputApplication) {
        std::string program;
        const bool startable = Steps::ProgramFor(*this, s, &program);
        std::string file;
        switch (s.detail) {
            case kApplicationExcel:
                return Steps::ExcelOutput(*this, param, s, false, nullptr);
            case kApplication123:
            case kApplicationUser:
            case kApplicationSorel:
                file = Steps::NewWorkFile(".csv");
                // The comma expression reports the work-file failure, then returns FALSE.
                if (file.empty()) return Steps::FailWorkFile(*this, EACCES), FALSE;
                ok = WriteCsvResult(
                    &file,
                    s.detail == kApplicationUser && s.userAppFileType >= 0 && s.userAppFileType <= 4
                        ? s.userAppFileType
                        : 0,
                    s.detail == kApplicationSorel ? FALSE : s.columnName, FALSE, range);
                break;
            case kApplicationBrowser:
                file = Steps::NewWorkFile(".htm");
                if (file.empty()) return Steps::FailWorkFile(*this, EACCES), FALSE;
                ok = WriteHtmlResult(&file, s.columnName, range);
                break;
            case kApplicationPlotvia: {
                std::error_code ec;
                const std::filesystem::path folder(s.folderName);
                if (!folder.is_absolute() || !std::filesystem::is_directory(folder, ec)) {
                    Steps::FailFile(*this, s.folderName, ENOENT);
                    return FALSE;
                }
                const std::string data = MakeSourceDataFolder(s.folderName);
                std::filesystem::create_directory(data, ec);
                file = (std::filesystem::path(data) / "vantor.csv").string();
                // The graph tool always gets kind 0 with a header and no append; it runs only when
                // the file was written, and no program is started.
                ok = WriteCsvResult(&file, 0, TRUE, FALSE, range);
                if (ok) plotvia_.Execute(hosts().launcher, s.execProgram ? 1 : 2, s.folderName);
                return ok;
            }
            case kApplicationSorelLookup: {
                std::filesystem::path form(s.formPathName);
                if (!form.is_absolute() || !form.has_filename()) {
                    Steps::FailFile(*this, s.formPathName, ENOENT);
                    return FALSE;
                }
                file = form.replace_extension("csv").string();
                // The export only writes the data; it starts nothing.
                return WriteCsvResult(&file, 0, TRUE, FALSE, range);
            }
            default:
                return FALSE;
        }
        // A work file that could not be written completely is removed.
        if (!ok) {
            ::unlink(file.c_str());
            return FALSE;
        }
        // As in the streamed run, the viewer page is written to its own work file and opened in
        // place of the CSV.
        if (s.detail == kApplicationSorel) {
            std::string clsid, lookup;
            GetSorelSettings(&clsid, &lookup);
            const std::string page = Steps::NewWorkFile(".htm");
            if (page.empty() ||
                !WriteSorelPage(page, kSorelTitle, s.formPathName, file, s.afterAction, clsid)) {
                Steps::FailWorkFile(*this, EIO);
                return FALSE;
            }
            file = page;
        }
        // The file is always passed to the program; a refused program is reported, but the export
        // still returns TRUE.
        if (startable) {
            Steps::Start(*this, program, file, true);
        } else {
            Steps::RefuseProgram(*this, program);
        }
        return TRUE;
    }
    // File destinations need an absolute expanded path; a CSV detail outside 0–4 writes nothing
    // and returns FALSE.
    if (s.kind == kOutputFile) {
        const std::string path = Steps::Expand(*this, s.fileName);
        if (path.empty() || path.front() != '/') {
            Steps::FailFile(*this, path, ENOENT);
            return FALSE;
        }
        switch (s.detail) {
            case kFileHtml:
                return WriteHtmlResult(&path, s.columnName, range);
            case kFileText:
                return WriteTextResult(&path, s.columnName, s.append, range, s.zeroSuppress);
            case kFileXml:
                return WriteXmlResult(&path, s.append, s.columnName, param.firstRecord,
                                      param.lastRecord);
            default:
                if (s.detail < 0 || s.detail > 4) return FALSE;
                return WriteCsvResult(&path, s.detail, s.columnName, s.append, range);
        }
    }
    // The clipboard takes the same writers as a fetched run; any other kind writes nothing.
    if (s.kind == kOutputClipboard) return Steps::ClipboardOutput(*this, param, s);
    return FALSE;
}

// An undecided edit in the grid or the form is committed first, and the export stops quietly when
// it is not. Without fOutputAll, the grid's selection becomes the range. Settings that are not
// IOutputInfo are replaced by a duplicate of the temporary settings. A missing data object gives
// E_POINTER; other refusals return S_OK with *pfRet FALSE.
HRESULT output::ResultOutput::Export(IDispatch* pDispatch, LONG fOutputAll, LONG* pfRet) {
    *pfRet = FALSE;
    if (!data()) return E_POINTER;
    // TRUE by default, so display modes without a grid or form skip the commit and go on.
    LONG committed = TRUE;
    if (context_->DisplayMode() == kDisplayGrid && hosts().grid) {
        hosts().grid.SetUndecidedData(&committed);
    } else if (context_->DisplayMode() == kDisplayForm && hosts().form) {
        hosts().form.SetUndecidedData(&committed);
    }
    if (!committed) return S_OK;
    CFetchParam param;
    if (!fOutputAll && hosts().grid) {
        LONG c0 = -1, r0 = -1, c1 = -1, r1 = -1;
        // The selection comes back as column, row, column, row, and is stored by name below.
        hosts().grid.GetSelectCell(&c0, &r0, &c1, &r1);
        param.firstRecord = r0;
        param.lastRecord = r1;
        param.firstColumn = c0;
        param.lastColumn = c1;
    }
    ComPtr<IOutputInfo> settings = ComPtr<IDispatch>(pDispatch).As<IOutputInfo>();
    if (!settings) {
        ComPtr<IOutputInfo> copy;
        const ComPtr<IOutputInfo> temporary = context_->TempOutput();
        if (temporary && SUCCEEDED(CoCreateInstance(CLSID_OutputInfo, &copy)) && copy) {
            LONG done = 0;
            copy->Duplicate(temporary.get(), &done);
            settings = copy;
        }
    }
    // No settings from either source, or the fetch loop already held, ends the export without
    // output.
    if (!settings) return S_OK;
    if (!context_->BeginOutput()) return S_OK;
    Steps::FillParam(*this, settings.get(), kFetchExport, param);
    ui::BusyScope busy(hosts().busy);
    // Unlike a run, the export's dialog is never hidden.
    context_->OpenOutputProgress(CCancelDlg::kExport, false);
    *pfRet = OutputResultSet(param);
    context_->CloseOutputProgress();
    // OutputResultSet does not release the fetch loop, so it is done here after the dialog closes.
    context_->EndOutput();
    return S_OK;
}

// FALSE while the fetch loop is busy or the display is neither grid nor form. Any mode other than
// 1 is TRUE; mode 1 needs at least one inserted record with a non-empty value.
HRESULT output::ResultOutput::CanExport(LONG* pfRet) {
    *pfRet = FALSE;
    if (context_->IsFetchBusy()) return S_OK;
    if (context_->DisplayMode() != kDisplayGrid && context_->DisplayMode() != kDisplayForm)
        return S_OK;
    if (context_->RunMode() != 1) {
        *pfRet = TRUE;
        return S_OK;
    }
    // Insertion: only when a new record holds something.
    ComPtr<IDispatch> resultDispatch;
    if (data()) data()->GetQueryData(resultDispatch.put());
    auto result = ComPtr<IDispatch>(resultDispatch).As<IQueryData>();
    if (!result) return S_OK;
    LONG records = 0, columns = 0;
    result->GetRecordNum(&records);
    result->GetColumnNum(&columns);
    for (LONG r = 0; r < records; ++r) {
        RECORD_KIND kind = RECORD_NORMAL;
        LONG ok = 0;
        result->GetRecordKind(r, &kind, &ok);
        // The record kind is a bit set; only records with the insert bit are checked.
        if (!(kind & RECORD_INSERT)) continue;
        for (LONG col = 0; col < columns; ++col) {
            BSTR value;
            RECORD_KIND ignored = RECORD_NORMAL;
            result->GetRecordColumnIndex(r, col, &ignored, &value);
            if (!value.empty()) {
                *pfRet = TRUE;
                return S_OK;
            }
        }
    }
    return S_OK;
}

// −1 when there is no command file, no command of that name, the command lacks ICommandInfo, or it
// has no output settings; otherwise the settings' kind.
HRESULT output::ResultOutput::GetCommandOutputKind(const BSTR& pszName, SHORT* pnRet) {
    *pnRet = -1;
    const ComPtr<ICommandFile> file = context_->CommandFile();
    if (!file) return S_OK;
    ComPtr<IDispatch> found;
    if (FAILED(file->GetCommand(pszName, found.put())) || !found) return S_OK;
    auto command = ComPtr<IDispatch>(found).As<ICommandInfo>();
    if (!command) return S_OK;
    ComPtr<IOutputInfo> output;
    command->get_OutputInfo(output.put());
    if (!output) return S_OK;
    OUTPUT_KIND kind{};
    output->get_Kind(&kind);
    *pnRet = static_cast<SHORT>(kind);
    return S_OK;
}

}  // namespace designer
