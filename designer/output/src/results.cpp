// Output of the held result set to files and the clipboard (CSV, HTML,
// fixed-width text, XML), the report-viewer page, and the graph tool's
// services.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>

#include "designer/strings.h"
#include "settings/paths.h"
#include "settings/profile.h"
#include "steps.h"
#include "text/markup.h"
#include "web/markup.h"
#include "web/script.h"
#include "web/srccode.h"

namespace designer {

namespace {

// The viewer's class identifier when the settings name none.
constexpr const char* kDefaultViewerClsid = "6F1C2B7A-3D4E-4A5B-9C8D-7E6F5A4B3C2D";

// The values of a record in the range.
void RecordValues(IQueryData* result, LONG record, const ResolvedRange& r, FieldList& values) {
    // Values are cleared first, then one field is added per column in [firstColumn, endColumn). A
    // null text becomes an empty field.
    values.clear();
    for (LONG col = r.firstColumn; col < r.endColumn; ++col) {
        const char* text = nullptr;
        RECORD_KIND kind = RECORD_NORMAL;
        result->GetRecordColumnIndexSjis(record, col, &kind, &text);
        values.emplace_back(text ? std::string_view(text) : std::string_view());
    }
}

}  // namespace

namespace {

// The held result over one range, to a file replaced on success or to the
// clipboard.
template <class Steps, class Setup>
BOOL WriteHeld(output::ResultOutput& c, IVantorData* data, const std::string* path,
               CVantorFile& writer, BOOL header, BOOL append, const OutputRange& wanted,
               Setup setup) {
    // A missing data object or a result set that is not IQueryData gives FALSE without any failure
    // message.
    ComPtr<IDispatch> dispatch;
    if (data) data->GetQueryData(dispatch.put());
    const ComPtr<IQueryData> result = ComPtr<IDispatch>(dispatch).As<IQueryData>();
    if (!result) return FALSE;
    const ResolvedRange r = Resolve(result.get(), wanted);
    ReplacingFile target;
    try {
        if (path) {
            // DestinationFailed separates a failed copy of the existing destination when appending
            // from a failure to make the work file, so each gets its own message.
            if (!target.Begin(*path, append != 0)) {
                if (target.DestinationFailed()) {
                    Steps::FailFile(c, *path, target.Error());
                } else {
                    Steps::FailWorkFile(c, target.Error());
                }
                return FALSE;
            }
            // No truncation, and a seek to the end, keep the destination contents copied in by an
            // append, so new records follow them.
            if (!writer.Open(target.workPath(), kFileCreate | kFileNoTruncate | kFileWrite) ||
                !writer.SeekToEnd()) {
                Steps::FailWorkFile(c, writer.Error());
                return FALSE;
            }
        } else {
            // Without a path, output collects in memory, and TakeText hands it to the clipboard at
            // the end.
            writer.OpenMemory();
        }
        // Setup runs after the writer opens and before the header. This lets the CSV column types
        // and the HTML head and table start come before any names or records.
        setup(result.get(), r);
        FieldList values;
        std::vector<std::string> names;
        if (header) {
            for (LONG col = r.firstColumn; col < r.endColumn; ++col) {
                BSTR item;
                result->GetColumnItem(col, &item);
                names.push_back(item.str());
            }
            for (const std::string& name : names) values.emplace_back(name);
            // Zero filling is switched off only while the header is written, so column names are
            // not padded. The caller's setting is restored for the records.
            const int zero = writer.zeroFill;
            writer.zeroFill = 0;
            writer.WriteHeader(values);
            writer.zeroFill = zero;
        }
        for (LONG record = r.firstRecord; record < r.endRecord; ++record) {
            // On cancel, the stop flag is cleared and the writer closed. The destructor of target
            // then abandons the work file, so the destination stays as it was.
            if (Steps::PumpAndTestCancel(c)) {
                Steps::ClearCancel(c);
                writer.Close();
                return FALSE;
            }
            RecordValues(result.get(), record, r, values);
            writer.WriteRecord(values);
            // The loop stops at the first write error instead of writing further records.
            if (writer.Error()) break;
        }
        // A close failure is reported against the path, or "clipboard" for memory output, and
        // nothing is committed.
        if (!writer.Close()) {
            Steps::FailFile(c, path ? *path : std::string("clipboard"), writer.Error());
            return FALSE;
        }
        if (path) {
            // The destination is replaced only here, after every record was written and the writer
            // closed.
            if (!target.Commit()) {
                Steps::FailFile(c, *path, target.Error());
                return FALSE;
            }
            return TRUE;
        }
        return Steps::ToClipboard(writer.TakeText()) ? TRUE : FALSE;
    } catch (const std::bad_alloc&) {
        // The text outgrew memory (the clipboard's block): nothing is placed.
        writer.Close();
        // Memory exhaustion is reported as the ENOMEM text.
        Steps::Fail(c, std::strerror(ENOMEM));
        return FALSE;
    }
}

}  // namespace

void output::ResultOutput::Steps::ClearCancel(output::ResultOutput& c) {
    c.context_->ClearStop();
}

BOOL output::ResultOutput::WriteCsvResult(const std::string* path, short kind, BOOL header,
                                          BOOL append, const OutputRange& range) {
    // A kind outside 0 to 4 falls back to 0.
    CCsvFile csv(kind >= 0 && kind <= 4 ? kind : 0);
    csv.normalizeLineBreaks = false;
    return WriteHeld<Steps>(*this, data(), path, csv, header, append, range,
                            [&](IQueryData* result, const ResolvedRange& r) {
                                for (LONG col = r.firstColumn; col < r.endColumn; ++col) {
                                    // The column's type as the connected database maps it.
                                    SHORT type = 0;
                                    result->GetColumnType(col, &type);
                                    DATA_TYPE dataType{};
                                    // The mapping of the data object is tried first. Only when it
                                    // fails is the column's own data type from the result set
                                    // used.
                                    if (FAILED(data()->GetDataType(type, &dataType))) {
                                        result->GetColumnDataType(col, &dataType);
                                    }
                                    csv.dataTypes.push_back(static_cast<WORD>(dataType));
                                }
                            });
}

BOOL output::ResultOutput::WriteHtmlResult(const std::string* path, BOOL header,
                                           const OutputRange& range) {
    CHtmlFile html;
    context_->HtmlPage(html);
    // HTML output never appends; the page is always written whole.
    return WriteHeld<Steps>(*this, data(), path, html, header, FALSE, range,
                            [&](IQueryData* result, const ResolvedRange& r) {
                                for (LONG col = r.firstColumn; col < r.endColumn; ++col) {
                                    DATA_TYPE type{};
                                    result->GetColumnDataType(col, &type);
                                    html.dataTypes.push_back(static_cast<WORD>(type));
                                }
                                html.WriteHead();
                                html.WriteBody();
                                html.WriteAlign();
                                html.WriteTable();
                            });
}

BOOL output::ResultOutput::WriteTextResult(const std::string* path, BOOL header, BOOL append,
                                           const OutputRange& range, BOOL zeroFill) {
    CTextFile text;
    text.signInField = true;
    text.zeroFill = zeroFill ? 1 : 0;
    return WriteHeld<Steps>(*this, data(), path, text, header, append, range,
                            [&](IQueryData* result, const ResolvedRange& r) {
                                // Text output gets its column layout from DescribeTextColumns,
                                // with false as its last argument.
                                Steps::DescribeTextColumns(result, r, text, false);
                            });
}

BOOL output::ResultOutput::WriteXmlResult(const std::string* path, BOOL append, BOOL attributes,
                                          int firstRecord, int lastRecord) {
    // XML bypasses WriteHeld. The data object writes it, and the record bounds are passed on
    // unchanged.
    if (!data()) return FALSE;
    LONG ok = FALSE;
    // An empty path stands for clipboard output. A failure here goes to LastError rather than
    // through Steps::Fail.
    data()->CreateXML(BSTR(path ? *path : std::string()), append, &ok);
    if (!ok) {
        BSTR text;
        LONG code = 0;
        data()->GetLastError(&text, &code);
        context_->LastError() = text.str();
        return FALSE;
    }
    // The result stays FALSE unless the save or the clipboard step succeeds.
    BOOL result = FALSE;
    data()->WriteXMLRecordSet(firstRecord, lastRecord, command(), attributes, &ok);
    if (!ok) {
        BSTR text;
        LONG code = 0;
        data()->GetLastError(&text, &code);
        Steps::Fail(*this, text.str());
    } else if (path) {
        data()->SaveXML(BSTR(*path), &ok);
        result = ok ? TRUE : FALSE;
        if (!ok) {
            BSTR text;
            LONG code = 0;
            data()->GetLastError(&text, &code);
            Steps::Fail(*this, text.str());
        }
    } else {
        BSTR xml;
        data()->GetXml(&xml);
        // The clipboard's text is UTF-8: its declaration says so, not the
        // Shift_JIS of the file form.
        std::string text = xml.str();
        constexpr std::string_view kFileEncoding = "encoding=\"Shift_JIS\"";
        const std::size_t end = text.find("?>");
        const std::size_t at = text.find(kFileEncoding);
        // Only an encoding found before the first "?>" is replaced, so text inside the document is
        // left alone. For example, <?xml version="1.0" encoding="Shift_JIS"?> becomes
        // encoding="UTF-8".
        if (at != std::string::npos && end != std::string::npos && at < end) {
            text.replace(at, kFileEncoding.size(), "encoding=\"UTF-8\"");
        }
        // Empty XML counts as success, and nothing is placed on the clipboard.
        result = text.empty() || Steps::ToClipboard(text) ? TRUE : FALSE;
    }
    // CloseXML runs on every path once CreateXML has succeeded.
    data()->CloseXML();
    return result;
}

BOOL output::ResultOutput::WriteSorelPage(const std::string& page, const std::string& title,
                                          const std::string& formPath, const std::string& csvPath,
                                          int print, const std::string& viewerClsid) {
    web::CSrcCode code;
    // The page template comes from a resource. Title and class id are escaped as HTML attributes,
    // and both paths as VB string literals inside the page's script.
    if (!code.Load(kIdrReportPage, ControlModule())) return FALSE;
    code.Replace("{{CLSID}}", web::EscapeHtmlAttribute(viewerClsid));
    code.Replace("{{Title}}", web::EscapeHtmlAttribute(title));
    code.Replace("{{File}}", web::EscapeVbString(formPath, web::VbLiteralPlace::kHtmlScript));
    code.Replace("{{CSV}}", web::EscapeVbString(csvPath, web::VbLiteralPlace::kHtmlScript));
    code.ReplaceNumber("{{PrintReport}}", print);
    CCsvFile file;
    // The page is written straight to its path, not through ReplacingFile.
    if (!file.Open(page, kFileCreate | kFileReadWrite)) return FALSE;
    // Shift_JIS, as the page declares.
    file.WriteString(Cp932Markup(code.GetCode()));
    return file.Close() ? TRUE : FALSE;
}

void output::ResultOutput::GetSorelSettings(std::string* viewerClsid, std::string* lookupPath) {
    // SorelApp.ini is looked for in the folder of the module that contains RegisterControlStrings.
    const std::string ini =
        (GetModuleFolder(reinterpret_cast<const void*>(&RegisterControlStrings)) / "SorelApp.ini")
            .string();
    char buffer[260] = {};
    // A missing CLSID entry yields kDefaultViewerClsid. A missing ModulePath yields an empty path.
    GetPrivateProfileString("Viewer", "CLSID", kDefaultViewerClsid, buffer, sizeof buffer,
                            ini.c_str());
    *viewerClsid = buffer;
    buffer[0] = '\0';
    GetPrivateProfileString("Lookup", "ModulePath", "", buffer, sizeof buffer, ini.c_str());
    *lookupPath = buffer;
}

HRESULT output::ResultOutput::ExecutePlotviaQuarn(SHORT nParam, const BSTR& pszPath, LONG* pfRet) {
    // The launch result is ignored, so pfRet is always TRUE.
    plotvia_.Execute(hosts().launcher, nParam, pszPath.str());
    *pfRet = TRUE;
    return S_OK;
}

HRESULT output::ResultOutput::OutputRowHeaderForPLOTVIA(const BSTR& lpszFolder, LONG* pfRet) {
    *pfRet = FALSE;
    if (!command()) return S_OK;
    LONG count = 0;
    command()->GetColumnNum(TRUE, &count);
    std::string line;
    for (LONG i = 0; i < count; ++i) {
        BSTR name;
        command()->GetColumnName(i, TRUE, &name);
        // Names are joined by commas and are not quoted. Each '"' gets a backslash before it, so
        // a"b becomes a\"b.
        if (i) line += ',';
        for (char ch : name.view()) {
            if (ch == '"') line += '\\';
            line += ch;
        }
    }
    line += "\r\n";
    const std::string folder = MakeSourceDataFolder(lpszFolder.str());
    std::error_code ec;
    // The file is written only into an existing folder given by an absolute path.
    if (!std::filesystem::path(folder).is_absolute() ||
        !std::filesystem::is_directory(folder, ec)) {
        return S_OK;
    }
    CCsvFile file;
    if (!file.Open((std::filesystem::path(folder) / "testdata.csv").string(),
                   kFileCreate | kFileReadWrite)) {
        return S_OK;
    }
    file.WriteString(line);
    file.WriteString(line);
    *pfRet = file.Close() ? TRUE : FALSE;
    return S_OK;
}

}  // namespace designer
