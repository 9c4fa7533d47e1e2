// The Command's outputs: a whole result written to the page's response as
// tab-separated text, as XML (plain or the ADO rowset format) or as a
// spreadsheet workbook; the workbook and the current record returned as
// HTML; and the output settings of a command in a compact code.
#include "outputs.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "arrays.h"
#include "command.h"
#include "core/forminfo.h"
#include "core/formobject.h"
#include "core/outputinfo.h"
#include "owchelper.h"
#include "text/csv.h"
#include "text/encoding.h"
#include "text/markup.h"
#include "ui/module.h"
#include "ui/system.h"
#include "web/markup.h"
#include "web/runtime/asp.h"
#include "web/srccode.h"
#include "workbook/html.h"
#include "xml/dom.h"

namespace web::runtime {

// -- output settings --

OutputDetail OutputDetailOf(LONG kind, LONG detail, LONG userAppFileType) {
    // Maps the stored kind, detail and user-application file type to the public output code, and
    // names which form text GetOutputDetail should read for that code. Any combination not matched
    // here returns the defaults, qorOutputList with no form text.
    switch (kind) {
        case OUTPUT_DISPLAY:
            if (detail == DISPLAY_FORM) return {qorOutputForm, FormText::kFormName};
            return {};
        case OUTPUT_APPLICATION:
            switch (detail) {
                case APPLICATION_EXCEL:
                    return {qorOutputExcel, FormText::kNone};
                case APPLICATION_SOREL:
                    return {qorOutputSorel, FormText::kFormPathName};
                case APPLICATION_SOREL_LOOKUP:
                    return {qorOutputSorelLookup, FormText::kFormPathName};
                case APPLICATION_PLOTVIA:
                    // File types 0, 1 and 2 select the three consecutive SorelWeb codes. For
                    // example, type 1 gives qorOutputSorelWeb_PDF + 1, which is 15
                    // (qorOutputSorelWeb_EXCEL). Any other type falls back to qorOutputList but
                    // still reads the form path name.
                    if (userAppFileType >= 0 && userAppFileType <= 2) {
                        return {qorOutputSorelWeb_PDF + userAppFileType, FormText::kFormPathName};
                    }
                    return {qorOutputList, FormText::kFormPathName};
                default:
                    return {};
            }
        case OUTPUT_FILE:
            // All five CSV details read back as the one code qorOutputCSV. Since OutputSettingsOf
            // writes only FILE_CSV_1, a round trip through both functions does not keep the
            // original CSV detail.
            if (detail >= FILE_CSV_1 && detail <= FILE_CSV_5)
                return {qorOutputCSV, FormText::kNone};
            if (detail == FILE_XML) return {qorOutputXML, FormText::kNone};
            return {};
        default:
            return {};
    }
}

// Runs the other way for SetOutputDetail: codes 1 to 7 each choose a kind, a detail, a file type
// and whether the form name is kept. Every other code, including 0, means display as a sheet with
// no form.
OutputSettings OutputSettingsOf(LONG code) {
    switch (code) {
        case 1:
            return {OUTPUT_FILE, FILE_CSV_1, 0, false};
        case 2:
            return {OUTPUT_FILE, FILE_XML, 0, false};
        case 3:
            return {OUTPUT_APPLICATION, APPLICATION_SOREL, 0, true};
        case 4:
            return {OUTPUT_APPLICATION, APPLICATION_SOREL_LOOKUP, 0, true};
        case 5:
        case 6:
        case 7:
            // Codes 5, 6 and 7 become file types 0, 1 and 2. For example, code 6 stores
            // APPLICATION_PLOTVIA with file type 1, which OutputDetailOf reads back as
            // qorOutputSorelWeb_PDF + 1.
            return {OUTPUT_APPLICATION, APPLICATION_PLOTVIA, code - 5, true};
        default:
            return {OUTPUT_DISPLAY, DISPLAY_SHEET, 0, false};
    }
}

// -- tab-separated text --

void AppendTsvField(std::string& out, const VARIANT& value) {
    if (value.vt == VT_BSTR) AppendCsvField(out, value.bstrVal.view(), 4, false);
    // The tab follows every field, the last one included, so each line ExcelOutput builds ends in
    // a tab before its CRLF.
    out += '\t';
}

// -- XML --

namespace {

// A name character that needs no namespace: a colon would name a prefix.
bool NameStart(char32_t c) {
    return c != ':' && xml::IsXmlNameStartChar(c);
}
bool NameChar(char32_t c) {
    return c != ':' && xml::IsXmlNameChar(c);
}

// Walks the heading one UTF-8 code point at a time. Each sequence that does not decode, and each
// character that does not fit, adds one "_". For example, "a b" becomes "a_b" and "1st" becomes
// "_1st".
std::string XmlName(std::string_view heading) {
    std::string name;
    bool first = true;
    for (std::size_t i = 0; i < heading.size();) {
        const std::size_t start = i;
        char32_t c = 0;
        // After a decode failure the "_" already stands at the start, so no further prefix is
        // needed.
        if (!NextUtf8(heading, i, c)) {
            name += '_';
            first = false;
            continue;
        }
        const std::string_view one = heading.substr(start, i - start);
        // A non-ASCII character is kept only if CP932 can encode it, because the templates declare
        // Shift_JIS.
        const bool fits = NameChar(c) && (c < 0x80 || Utf8ToCp932(one).has_value());
        // The prefix is added only when the first character may appear inside a name but not at
        // its start. A first character that does not fit becomes "_", which can already start a
        // name.
        if (first && fits && !NameStart(c)) name += '_';
        name += fits ? std::string(one) : std::string("_");
        first = false;
    }
    // An empty heading still yields "_", so every column has a usable element or attribute name.
    return name.empty() ? std::string("_") : name;
}

}  // namespace

// Keeps one name per heading, in the same order, so callers can index names, headings and values
// by the same column number.
std::vector<std::string> XmlNames(const std::vector<std::string>& headings) {
    std::vector<std::string> names;
    names.reserve(headings.size());
    for (const std::string& h : headings) {
        std::string name = XmlName(h);
        // A clashing name tries "_2", "_3" and so on. A candidate is skipped if an earlier name
        // already uses it, or if any raw heading is exactly that text. For example, headings
        // {"a","a","a_2"} give {"a","a_3","a_2"}.
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            for (int n = 2;; ++n) {
                std::string next = name + "_" + std::to_string(n);
                if (std::find(names.begin(), names.end(), next) == names.end() &&
                    std::find(headings.begin(), headings.end(), next) == headings.end()) {
                    name = std::move(next);
                    break;
                }
            }
        }
        names.push_back(std::move(name));
    }
    return names;
}

// The fast path escapes the text as it is. Otherwise each undecodable sequence, and each code
// point xml::IsXmlChar rejects, becomes U+FFFD before escaping. For example, "a\x01b" comes out as
// "a", U+FFFD, "b".
void AppendXmlText(std::string& out, std::string_view text, bool attribute) {
    const MarkupEscape how = attribute ? MarkupEscape::kXmlAttribute : MarkupEscape::kXmlText;
    // Most values hold only characters XML takes.
    bool clean = true;
    // The scan does not stop at the first bad byte; it only decides whether the slower rebuild
    // below is needed.
    for (unsigned char c : text) {
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') clean = false;
    }
    if (clean && IsValidUtf8(text)) {
        AppendMarkupEscaped(out, text, how);
        return;
    }
    std::string kept;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        char32_t c = 0;
        if (!NextUtf8(text, i, c) || !xml::IsXmlChar(c)) {
            // These three bytes are the UTF-8 form of U+FFFD, so one undecodable sequence costs
            // exactly one replacement character.
            kept += "\xEF\xBF\xBD";
            continue;
        }
        kept.append(text.substr(start, i - start));
    }
    AppendMarkupEscaped(out, kept, how);
}

// -- the page texts --

namespace {

// These are the ids under which the two XML templates are added to the runtime module. OutputXml
// loads one of them and fills its {{Data}} and, for the rowset form, {{Attribute}} placeholders.
constexpr UINT kIdrPlainXml = 252;
constexpr UINT kIdrRowsetXml = 253;

// Looks up the module on every call but adds the templates only once per process. Later calls just
// return the module.
const ui::Module& OutputTemplates() {
    static std::once_flag once;
    ui::Module& m = ui::Module::Get(kRuntimeModuleName);
    // std::call_once makes concurrent first requests add the templates once, and makes each caller
    // wait until they exist.
    std::call_once(once, [&] {
        m.AddHtml(kIdrPlainXml,
                  "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n<xml>\r\n{{Data}}\r\n"
                  "</xml>\r\n");
        m.AddHtml(kIdrRowsetXml,
                  "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n"
                  "<xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\"\r\n"
                  "\txmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\"\r\n"
                  "\txmlns:rs=\"urn:schemas-microsoft-com:rowset\"\r\n"
                  "\txmlns:z=\"#RowsetSchema\">\r\n"
                  "<s:Schema id=\"RowsetSchema\">\r\n"
                  "<s:ElementType name=\"row\" content=\"eltOnly\">\r\n"
                  "{{Attribute}}\r\n"
                  "</s:ElementType>\r\n"
                  "</s:Schema>\r\n"
                  "<rs:data>\r\n"
                  "{{Data}}\r\n"
                  "</rs:data>\r\n"
                  "</xml>");
    });
    return m;
}

// The content type OutputExcelForm sends with the xlsx bytes.
constexpr const char* kSpreadsheetType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// Elements of an array VARIANT with lower bound 0.
LONG Upper(const VARIANT& array) {
    // Returns -1 for a value that is not an array, or that has no array. A count of Upper + 1 is
    // then 0, and loops up to Upper do not run. Only dimension 1 is read.
    LONG upper = -1;
    if ((array.vt & VT_ARRAY) && array.parray) SafeArrayGetUBound(array.parray, 1, &upper);
    return upper;
}

// Handles arrays of VARIANTs and arrays of BSTRs. A BSTR element is turned into a text VARIANT, so
// callers test only for VT_BSTR. An index out of range, or any other element type, returns the
// VARIANT as it was constructed.
VARIANT ElementOf(const VARIANT& array, LONG i) {
    VARIANT out;
    if (i < 0 || i > Upper(array)) return out;
    if ((array.vt & VT_TYPEMASK) == VT_VARIANT) {
        SafeArrayGetElement(array.parray, &i, &out);
    } else if ((array.vt & VT_TYPEMASK) == VT_BSTR) {
        BSTR text;
        SafeArrayGetElement(array.parray, &i, &text);
        out = TextVariant(text.view());
    }
    return out;
}

// Anything that is not text, such as a number VARIANT or an empty one, reads as an empty string.
std::string TextOf(const VARIANT& v) {
    return v.vt == VT_BSTR ? v.bstrVal.str() : std::string();
}

// Responses are written in pieces of this size, so a large result never
// waits whole in a second buffer.
constexpr std::size_t kWriteChunk = 1 << 20;

}  // namespace

// -- the Command's members --

HRESULT CCommand::SwitchForOutput(const BSTR& file, const BSTR& command) {
    // When the file differs, both the file and then the command are set; the command is set only
    // if setting the file succeeded. When only the command differs, only the command is set. When
    // both match, nothing is reloaded and the call returns S_OK.
    if (!(file == commandFile_)) {
        HRESULT hr = put_CommandFile(file);
        if (SUCCEEDED(hr)) hr = put_CommandName(command);
        return hr;
    }
    if (!(command == commandName_)) return put_CommandName(command);
    return S_OK;
}

// On S_OK, *output is non-null. A missing command, or a null output object, is reported as
// kMsgNoCommand, while a failure from get_OutputInfo itself goes through ReportFailure.
HRESULT CCommand::OutputInfoOf(const BSTR& file, const BSTR& command, ComPtr<IOutputInfo>* output) {
    HRESULT hr = SwitchForOutput(file, command);
    if (FAILED(hr)) return hr;
    if (!command_) return Report(kMsgNoCommand);
    if (hr = command_->get_OutputInfo(output->put()); FAILED(hr)) return ReportFailure(hr);
    return *output ? S_OK : Report(kMsgNoCommand);
}

HRESULT CCommand::GetOutputDetail(const BSTR& bstrFile, const BSTR& bstrCommand, LONG* plCode,
                                  BSTR* pbstrForm) {
    if (!plCode || !pbstrForm) return E_POINTER;
    ComPtr<IOutputInfo> output;
    if (HRESULT hr = OutputInfoOf(bstrFile, bstrCommand, &output); FAILED(hr)) return hr;
    // These values stand in when a getter fails. Display with a sheet maps to qorOutputList in
    // OutputDetailOf.
    OUTPUT_KIND kind = OUTPUT_DISPLAY, detail = DISPLAY_SHEET, fileType = OUTPUT_DISPLAY;
    output->get_Kind(&kind);
    output->get_Detail(&detail);
    output->get_UserAppFileType(&fileType);
    const OutputDetail d = OutputDetailOf(kind, detail, fileType);
    *plCode = d.code;
    *pbstrForm = BSTR("");
    if (d.form == FormText::kFormName) output->get_FormName(pbstrForm);
    if (d.form == FormText::kFormPathName) output->get_FormPathName(pbstrForm);
    return S_OK;
}

// Writes kind, detail, form name and file type into the command's output object, then stores that
// object back on the command. Failures of the individual put calls are not checked; only
// put_OutputInfo's failure is reported. A code whose settings do not keep a form stores an empty
// form name.
HRESULT CCommand::SetOutputDetail(const BSTR& bstrFile, const BSTR& bstrCommand, LONG lCode,
                                  const BSTR& bstrForm, VARIANT_BOOL* pfRet) {
    ComPtr<IOutputInfo> output;
    HRESULT hr = OutputInfoOf(bstrFile, bstrCommand, &output);
    if (FAILED(hr)) return hr;
    const OutputSettings s = OutputSettingsOf(lCode);
    output->put_Kind(static_cast<OUTPUT_KIND>(s.kind));
    output->put_Detail(static_cast<OUTPUT_KIND>(s.detail));
    output->put_FormName(s.storesForm ? bstrForm : BSTR(""));
    output->put_UserAppFileType(static_cast<OUTPUT_KIND>(s.userAppFileType));
    if (hr = command_->put_OutputInfo(output.get()); FAILED(hr)) return ReportFailure(hr);
    // pfRet is optional and is set to 1 only on success.
    if (pfRet) *pfRet = 1;
    return S_OK;
}

// Lists the names of the command's spreadsheet forms through NameList. A count of zero or less
// returns S_OK with *pvForms untouched.
HRESULT CCommand::OpenExcelForm(const BSTR& bstrFile, const BSTR& bstrCommand, VARIANT* pvForms) {
    if (!pvForms) return E_POINTER;
    HRESULT hr = SwitchFileAndCommand(bstrFile, bstrCommand);
    if (FAILED(hr)) return hr;
    LONG count = 0;
    if (hr = command_->GetExcelFormNum(&count); FAILED(hr)) return ReportFailure(hr);
    if (count <= 0) return S_OK;
    std::vector<BSTR> names(static_cast<std::size_t>(count));
    for (LONG i = 0; i < count; ++i) {
        LONG ok = 0;
        // The ok flag of each name is not read, so a name that could not be fetched keeps its
        // default value in the list.
        command_->GetExcelFormName(i, &names[static_cast<std::size_t>(i)], &ok);
    }
    return NameList(names, pvForms);
}

ComPtr<IResponse> CCommand::PageResponse() const {
    // Null when the page object has no IResponse. The output methods then return S_FALSE and write
    // nothing.
    return QueryAs<IResponse>(response_.get());
}

void CCommand::FetchWhole() {
    // The outputs take every row: a result fetched on demand is read to its
    // end first, so that RecordCount counts them all.
    if (ComPtr<IConnection> held = HeldConnection()) {
        // Moves from the first record by half of LONG's maximum, a distance far past any result,
        // so that every row gets fetched. The error that the move leaves on the thread is then
        // cleared so it does not reach the caller.
        held->Move(std::numeric_limits<LONG>::max() / 2, qorRecordFirst);
        SetErrorInfo(0, nullptr);
    }
}

// Loads the named command, clears any error that loading left, and runs the command through the
// connection's QuerySQL. The command object goes in as a dispatch VARIANT, with false as the
// second argument. The column names that the call returns are not used.
HRESULT CCommand::RunForOutput(const BSTR& command) {
    LoadCommandByName(command);
    SetErrorInfo(0, nullptr);
    if (!command_) return Report(kMsgNoCommand);
    VARIANT query;
    query.vt = VT_DISPATCH;
    query.pdispVal = command_.get();
    // The AddRef gives the VARIANT its own reference to the command, in line with COM's rule for a
    // VT_DISPATCH value.
    command_->AddRef();
    VARIANT names;
    return ConnectionCall("QuerySQL", {query, BoolVariant(false)}, &names);
}

// Writes the whole result as tab-separated text with the type application/x-msexcel. The first
// line holds the column names, then there is one line per record in absolute order. The method
// ends the response. If a Move or get_Value call fails, it stops there, writes what it has
// collected and returns that failure.
HRESULT CCommand::ExcelOutput(LONG* /*plRet*/) {
    ComPtr<IResponse> response = PageResponse();
    if (!response) return S_FALSE;
    LONG n = 0;
    // This first count only checks that the result can be read. FetchWhole may add rows, so the
    // count is taken again below.
    HRESULT hr = get_RecordCount(&n);
    if (FAILED(hr)) return hr;
    FetchWhole();
    get_RecordCount(&n);
    response->put_Buffer(VARIANT_TRUE);
    // Clearing drops whatever the page buffered before, so the download holds only the table.
    response->Clear();
    response->put_ContentType(BSTR("application/x-msexcel;"));
    std::string text;
    VARIANT names;
    get_ColumnName(-1, &names);
    // The number of column names sets how many fields every row gets. A row with fewer values gets
    // empty fields, and values beyond that number are dropped.
    const LONG count = Upper(names) + 1;
    if (count > 0) {
        for (LONG i = 0; i < count; ++i) AppendTsvField(text, ElementOf(names, i));
        text += "\r\n";
    }
    hr = S_OK;
    for (LONG j = 0; j < n; ++j) {
        if (hr = Move(j, qorRecordFirst); FAILED(hr)) break;
        VARIANT values;
        if (hr = get_Value(-1, &values); FAILED(hr)) break;
        for (LONG i = 0; i < count; ++i) AppendTsvField(text, ElementOf(values, i));
        text += "\r\n";
        // Text is handed to the response once it reaches 1 << 20, which is 1,048,576 bytes. The
        // buffer therefore never holds much more than one chunk plus one row.
        if (text.size() >= kWriteChunk) {
            response->Write(TextVariant(text));
            text.clear();
        }
    }
    if (!text.empty()) response->Write(TextVariant(text));
    response->End();
    return hr;
}

// Builds the XML document in memory and writes it once. The plain form has one element per value;
// the rowset form has one attribute per value plus a schema. *plRet is set to -1 here and no path
// changes it.
HRESULT CCommand::OutputXml(const BSTR& bstrCommand, LONG lAttribute, LONG* plRet) {
    if (plRet) *plRet = -1;
    if (!Connected()) return Report(kMsgNotConnected);
    // An empty command outputs the result that is already open, with no new query.
    if (!bstrCommand.empty()) {
        // A failed query is told: an empty document would pass for an
        // empty result.
        if (HRESULT hr = RunForOutput(bstrCommand); FAILED(hr)) return hr;
    }
    ComPtr<IResponse> response = PageResponse();
    if (!response) return S_FALSE;
    response->Clear();
    response->put_ContentType(BSTR("text/xml"));
    response->put_Buffer(VARIANT_TRUE);
    FetchWhole();
    LONG n = 0;
    get_RecordCount(&n);
    VARIANT names;
    get_ColumnName(-1, &names);
    std::vector<std::string> headings;
    std::vector<bool> named;
    // named marks the columns whose name was text. Unnamed columns still get a generated name,
    // "_", so indices stay aligned, but they are left out of the schema and of every row.
    for (LONG i = 0; i <= Upper(names); ++i) {
        const VARIANT name = ElementOf(names, i);
        named.push_back(name.vt == VT_BSTR);
        headings.push_back(TextOf(name));
    }
    const std::vector<std::string> xmlNames = XmlNames(headings);
    CSrcCode code;
    // Any nonzero lAttribute selects the rowset form.
    const bool rowset = lAttribute != 0;
    code.Load(rowset ? kIdrRowsetXml : kIdrPlainXml, OutputTemplates());
    if (rowset) {
        VARIANT tables, physical, types, lengths;
        // Passing -1 asks for the table names, type names and lengths of all columns at once, as
        // arrays indexed like the column names.
        ConnectionCall("tablename", {LongVariant(-1)}, &tables);
        get_ColumnNameReal(-1, &physical);
        ConnectionCall("ColumnTypeName", {LongVariant(-1)}, &types);
        ConnectionCall("ColumnLength", {LongVariant(-1)}, &lengths);
        std::string attributes;
        for (std::size_t i = 0; i < xmlNames.size(); ++i) {
            const LONG at = static_cast<LONG>(i);
            const VARIANT table = ElementOf(tables, at), real = ElementOf(physical, at),
                          type = ElementOf(types, at), length = ElementOf(lengths, at);
            // A column enters the schema only when its table, real name, type name and length are
            // all present with these types. Its row values are still written when the column is
            // named.
            if (!named[i] || table.vt != VT_BSTR || real.vt != VT_BSTR || type.vt != VT_BSTR ||
                length.vt != VT_I2) {
                continue;
            }
            attributes += "<s:AttributeType name=\"";
            AppendXmlText(attributes, xmlNames[i], true);
            // rs:number is the 1-based column position, so the third column gets "3".
            attributes += "\" rs:number=\"" + std::to_string(i + 1) + "\" rs:basetable=\"";
            AppendXmlText(attributes, table.bstrVal.view(), true);
            attributes += "\" rs:basecolumn=\"";
            AppendXmlText(attributes, real.bstrVal.view(), true);
            attributes += "\"><s:datatype dt:type=\"";
            AppendXmlText(attributes, type.bstrVal.view(), true);
            attributes +=
                "\" dt:maxLength=\"" + std::to_string(length.iVal) + "\"/>\n</s:AttributeType>\n";
        }
        code.Replace("{{Attribute}}", attributes);
    }
    std::string data;
    // A record whose Move or value read fails is skipped, and the document still closes properly.
    for (LONG j = 0; j < n; ++j) {
        if (FAILED(Move(j, qorRecordFirst))) continue;
        VARIANT values;
        if (FAILED(get_Value(-1, &values))) continue;
        // A value that is not text is simply left out: the attribute is missing from z:row, or the
        // element is missing from row.
        data += rowset ? "<z:row" : "<row>\n";
        for (std::size_t i = 0; i < xmlNames.size(); ++i) {
            const VARIANT value = ElementOf(values, static_cast<LONG>(i));
            if (!named[i] || value.vt != VT_BSTR) continue;
            if (rowset) {
                // The names come from XmlNames and need no escaping; the values are escaped as
                // attribute text.
                data += ' ' + xmlNames[i] + "=\"";
                AppendXmlText(data, value.bstrVal.view(), true);
                data += '"';
            } else {
                data += '<' + xmlNames[i] + '>';
                AppendXmlText(data, value.bstrVal.view(), false);
                data += "</" + xmlNames[i] + ">\n";
            }
        }
        data += rowset ? "/>\n" : "</row>\n";
    }
    code.Replace("{{Data}}", data);
    response->Write(TextVariant(code.GetCode()));
    response->Flush();
    return S_OK;
}

// The common first step of OutputExcelForm and OutputExcelForm2. It runs the optional query, reads
// the result to its end and has a new helper lay out the named form. A failed query, or no
// command, returns S_OK with *plRet still -1, so callers tell that case by the result value alone.
HRESULT CCommand::BuildSheet(const BSTR& command, const BSTR& form, LONG* plRet,
                             ComPtr<COWCHelper>* helper) {
    if (plRet) *plRet = -1;
    if (!Connected()) return Report(kMsgNotConnected);
    HRESULT hr = S_OK;
    if (!command.empty()) hr = RunForOutput(command);
    if (FAILED(hr) || !command_) return S_OK;
    FetchWhole();
    *helper = MakeComObject<COWCHelper>();
    if (!*helper) return E_OUTOFMEMORY;
    LONG result = -1;
    hr = (*helper)->OutputExcelForm(form, command_.get(), connection_.get(), &result);
    if (plRet) *plRet = result;
    if (FAILED(hr)) {
        // The helper's error, as this component's.
        ComPtr<IErrorInfo> info;
        // GetErrorInfo takes the thread's error object and clears it. Setting it again keeps the
        // helper's description available to this component's caller.
        GetErrorInfo(0, info.put());
        SetErrorInfo(0, info.get());
        return hr;
    }
    return S_OK;
}

// Sends the built workbook as an xlsx attachment named after the form. If there is no response,
// the bytes are built and then dropped, and the call still returns S_OK.
HRESULT CCommand::OutputExcelForm(const BSTR& bstrCommand, const BSTR& bstrForm, LONG* plRet) {
    LONG result = -1;
    ComPtr<COWCHelper> helper;
    HRESULT hr = BuildSheet(bstrCommand, bstrForm, &result, &helper);
    if (plRet) *plRet = result;
    // A helper result other than 0 returns hr, which is S_OK, with *plRet carrying that result.
    if (FAILED(hr) || result != 0 || !helper) return hr;
    std::string bytes, error;
    if (!helper->XlsxBytes(bytes, error)) {
        // The error text from the save is not passed on; the failure is reported as
        // kMsgUnidentified with E_FAIL.
        if (plRet) *plRet = -1;
        return ReportMessage(kMsgUnidentified, E_FAIL, kProgId);
    }
    if (ComPtr<ISessionObject> session = QueryAs<ISessionObject>(session_.get())) {
        session->put_CodePage(932);
    }
    if (ComPtr<IResponse> response = PageResponse()) {
        response->put_Buffer(VARIANT_TRUE);
        response->Clear();
        response->put_ContentType(BSTR(kSpreadsheetType));
        // The form's name reaches the header as a quoted file name, its
        // quotes and line ends left out.
        std::string name;
        // Quotes, CR, LF and backslashes are dropped. For example, the form name a"b\c gives the
        // file name abc.xlsx.
        for (char c : bstrForm.view()) {
            if (c != '"' && c != '\r' && c != '\n' && c != '\\') name += c;
        }
        response->AddHeader(BSTR("Content-Disposition"),
                            BSTR("attachment; filename=\"" + name + ".xlsx\""));
        // SafeArrayPtr owns the byte array until it is released into v. VariantClear then destroys
        // the array after BinaryWrite.
        SafeArrayPtr array(SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size())));
        if (!array) return E_OUTOFMEMORY;
        void* data = nullptr;
        SafeArrayAccessData(array.get(), &data);
        std::copy(bytes.begin(), bytes.end(), static_cast<char*>(data));
        SafeArrayUnaccessData(array.get());
        VARIANT v;
        v.vt = VT_ARRAY | VT_UI1;
        v.parray = array.release();
        response->BinaryWrite(v);
        VariantClear(&v);
    }
    return S_OK;
}

// Returns the laid-out sheet as HTML. When no sheet was built, the result is an empty string with
// S_OK; only a failed BuildSheet returns an error.
HRESULT CCommand::OutputExcelForm2(const BSTR& bstrCommand, const BSTR& bstrForm, BSTR* pbstrHtml) {
    if (!pbstrHtml) return E_POINTER;
    *pbstrHtml = BSTR("");
    LONG result = -1;
    ComPtr<COWCHelper> helper;
    HRESULT hr = BuildSheet(bstrCommand, bstrForm, &result, &helper);
    if (FAILED(hr)) return hr;
    if (result == 0 && helper) helper->GetHTMLData(pbstrHtml);
    return S_OK;
}

// -- the current record as HTML --

namespace {

// HTML escaping, used both for attribute values and for the text put into form fields.
std::string Attribute(std::string_view text) {
    return MarkupEscaped(text, MarkupEscape::kHtml);
}

}  // namespace

// When a form name is given, or the command's output settings name a display form, returns that
// form filled with the current record. Otherwise it returns a two-column table of the record's
// column names and values.
HRESULT CCommand::MakeResultForm(const BSTR& bstrForm, FormTopOffset lTop, BSTR* pbstrHtml) {
    if (!pbstrHtml) return E_POINTER;
    if (!Connected()) return Report(kMsgNotConnected);
    BSTR formName = bstrForm;
    if (command_ && formName.empty()) {
        ComPtr<IOutputInfo> output;
        command_->get_OutputInfo(output.put());
        OUTPUT_KIND kind = OUTPUT_UNKNOWN, detail = OUTPUT_UNKNOWN;
        if (output) {
            output->get_Kind(&kind);
            output->get_Detail(&detail);
        }
        // output can be null here. kind and detail then keep OUTPUT_UNKNOWN, so get_FormName is
        // reached only when output was read.
        if (kind == OUTPUT_DISPLAY && detail == DISPLAY_FORM) output->get_FormName(&formName);
    }
    if (!formName.empty()) {
        if (!command_) return Report(kMsgNoCommand);
        ComPtr<IDispatch> found;
        // If GetForm fails, found stays null and the not-found message text becomes the HTML,
        // still with S_OK.
        command_->GetForm(formName, found.put());
        ComPtr<IFormInfo> form = QueryAs<IFormInfo>(found.get());
        *pbstrHtml =
            form ? BSTR(MakeFormHtml(form.get(), lTop)) : BSTR(MessageText(kMsgFormNotFound));
        return S_OK;
    }
    VARIANT names, values;
    ConnectionCall("ColumnName", {LongVariant(-1)}, &names);
    ConnectionCall("Value", {LongVariant(-1)}, &values);
    std::string html = "<table>";
    // Rows follow the values array. A value with no matching name gets an empty heading cell.
    for (LONG i = 0; i <= Upper(values); ++i) {
        html += "<tr>\r\n";
        html += MakeHtmlElement("th", EscapeHtmlText(TextOf(ElementOf(names, i))), false);
        html += MakeHtmlElement("td", EscapeHtmlText(TextOf(ElementOf(values, i))), false);
        html += "</tr>\r\n";
    }
    html += "</table>\r\n";
    *pbstrHtml = BSTR(html);
    return S_OK;
}

// Places every form object at an absolute position, with tenth-millimetre coordinates converted to
// pixels at ui::kLogPixels and moved down by top. Field objects get the current record's value for
// the column their ID maps to.
std::string CCommand::MakeFormHtml(IFormInfo* form, LONG top) {
    VARIANT names;
    get_ColumnName(-1, &names);
    LONG n = 0;
    form->GetObjectNum(&n);
    std::vector<ComPtr<IFormObject>> elements;
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IDispatch> d;
        form->GetObject(i, d.put());
        elements.push_back(QueryAs<IFormObject>(d.get()));
    }
    // Draw order: each element at the place its DrawOrder names; places no
    // element names are skipped.
    std::vector<LONG> order(elements.size(), -1);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        SHORT place = -1;
        if (elements[i]) elements[i]->get_DrawOrder(&place);
        // A place must be in range and still free. An element whose DrawOrder is repeated or out
        // of range is not drawn. For example, DrawOrder 0, 0, 2 gives order {0, -1, 2}: element 1
        // is dropped and place 1 is skipped.
        if (place >= 0 && static_cast<std::size_t>(place) < order.size() && order[place] < 0) {
            order[place] = static_cast<LONG>(i);
        }
    }
    // Tab order over the editable elements in index order.
    std::vector<SHORT> tabs(elements.size(), -1);
    SHORT next = 1;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (!elements[i]) continue;
        SHORT type = 0;
        LONG readOnly = 0;
        elements[i]->get_Type(&type);
        elements[i]->get_ReadOnly(&readOnly);
        // Types 2, 6, 7, 8 and 9 take tab stops when editable, numbered from 1 in index order, not
        // draw order. For example, editable elements of types 1, 2 and 6 get -1, 1 and 2.
        if (!readOnly && (type == 2 || type == 6 || type == 7 || type == 8 || type == 9)) {
            tabs[i] = next++;
        }
    }
    const int dpi = ui::kLogPixels;
    std::string html;
    for (LONG index : order) {
        if (index < 0 || !elements[index]) continue;
        IFormObject* e = elements[index].get();
        LONG x = 0, y = 0, w = 0, h = 0, readOnly = 0, multiLine = 0;
        SHORT type = 0;
        e->get_x(&x);
        e->get_y(&y);
        e->get_Width(&w);
        e->get_Height(&h);
        e->get_Type(&type);
        e->get_ReadOnly(&readOnly);
        e->get_MultiLine(&multiLine);
        // top is added after the conversion, so it is not scaled like the form's coordinates.
        const int left = TenthMmToPixelsX(x, dpi),
                  topPx = static_cast<int>(top) + TenthMmToPixelsY(y, dpi),
                  width = TenthMmToPixelsX(w, dpi), height = TenthMmToPixelsY(h, dpi);
        const SHORT tab = tabs[index];
        const std::string tabText = tab != -1 ? " tabindex=\"" + std::to_string(tab) + "\"" : "";
        const std::string style = MakeFormObjectStyle(e, dpi);
        // Read-only type 2 fields become READONLY, and other read-only fields become DISABLED. In
        // HTML, disabled controls are not submitted with their form.
        const std::string extra = readOnly ? (type == 2 ? " READONLY" : " DISABLED") : "";
        switch (type) {
            case 1: {
                BSTR text;
                e->get_Text(&text);
                html += MakeAbsoluteSpan(left, topPx, width, height, EscapeHtmlText(text.view()),
                                         style);
                break;
            }
            case 4:
                html += MakeAbsoluteDiv(left, topPx, width, height, style);
                break;
            case 2:
            case 6:
            case 7:
            case 8: {
                ULONG id = 0;
                e->get_ID(&id);
                LONG column = -1;
                // An ID that matches no column leaves column at -1, giving an empty name and an
                // empty value. The error IDtoIndex may set is cleared so it does not surface from
                // this call.
                IDtoIndex(static_cast<LONG>(id), &column);
                SetErrorInfo(0, nullptr);
                const std::string name = Attribute(TextOf(ElementOf(names, column)));
                VARIANT value;
                std::string text;
                if (column >= 0 && SUCCEEDED(get_Value(column, &value))) text = TextOf(value);
                const std::string escaped = Attribute(text);
                html += MakeAbsoluteSpanStart(left, topPx, width, height, false);
                // Types 6 and 7 become a one-line select whose only option is the current value.
                if (type == 6 || type == 7) {
                    html += "<select size=\"1\" name=\"" + name + "\" style=\"" + style + "\"" +
                            tabText + extra + ">";
                    html += "<option selected value=\"" + escaped + "\">" + escaped + "</option>";
                    html += "</select>";
                } else if (multiLine) {
                    // The text area's columns and rows come from the pixel size divided by 9 and
                    // 18. For example, a 180 × 90 pixel field gives 20 columns and 5 rows. Type 8
                    // inputs are always 4 characters wide.
                    html += MakeTextArea(width / 9, height / 18, name, escaped, tab, style, extra);
                } else {
                    html +=
                        MakeTextInput(type == 8 ? 4 : width / 9, name, escaped, tab, style, extra);
                }
                html += "</span>";
                break;
            }
            case 5: {
                BSTR bitmap;
                e->get_BitmapFileName(&bitmap);
                html += MakeAbsoluteImage(left, topPx, width, height,
                                          Attribute(MakeImagesRelativePath(bitmap.view())));
                break;
            }
            default:
                break;
        }
    }
    return html;
}

}  // namespace web::runtime
