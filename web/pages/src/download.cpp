// Download pages: the ASP page that answers a result as a file (a CSV
// stream it writes itself, or the XML and spreadsheet-form files of the
// Command component), the CSV download code of the page object, and the
// report viewer's ASP and JSP pages that fetch that CSV.
#include <utility>

#include "aspcode.h"
#include "web/format.h"
#include "web/markup.h"
#include "web/script.h"
#include "web/srccode.h"
#include "web/webstrings.h"

namespace webpages {

using namespace web;

namespace {

// Puts one ASP statement in its own code block; the download code uses it for branch openings and
// single statements.
std::string DownloadBlock(std::string_view code) {
    return MakeAspCodeBlock(code, true);
}

// Compared with the ColumnType entries: a column of this type is never given the ="..." text form.
constexpr const char* kNumericType = "3";

// Quotes strField when a comma, a quote or a line break is in it, with its
// quotes doubled, so that every reader of CSV finds the field whole.
constexpr const char* kQuoteField =
    "if InStr(strField, \",\") > 0 Or InStr(strField, chr(34)) > 0 Or InStr(strField, chr(13)) "
    "> 0 Or InStr(strField, chr(10)) > 0 then strField = chr(34) & Replace(strField, chr(34), "
    "chr(34) & chr(34)) & chr(34)\r\n";
// Between fields a comma; none after the last.
constexpr const char* kFieldEnd =
    "Response.Write( strField )\r\n"
    "if ColNum <> CurCol then\r\n"
    "Response.Write( \",\" )\r\n"
    "\nend if\n\r\n"
    "CurCol = CurCol + 1\r\n"
    "Next\r\n"
    "Response.Write( chr(13) & chr(10) )\r\n";

}  // namespace

// Writes the ASP download page: an error test, the optional cookie lookup, the query run with the
// request's condition values, then an XML, spreadsheet-form or CSV answer. Returns an empty string
// when the variable request code cannot be made.
std::string CPageGen::MakeAspDownloadCode(long outputType, std::string_view excelFormName) {
    const bool doConnect = DoConnect();
    const bool cookie = page_.cookie;
    std::string out;
    // The directive is written here only when the page does not connect; otherwise
    // GenerateCsvOutCode puts the session connect code in front of this text.
    if (!doConnect) AppendAspDirective(out);
    out += "<%\r\nOn Error Resume Next\r\n";
    asp::Declare(ctx_, out, " Dim fStringOut\r\n");
    asp::Declare(ctx_, out, " Dim fHeader\r\n");
    asp::Declare(ctx_, out, " Dim ColumnTypeArray\r\n");
    asp::Declare(ctx_, out, " Dim strField\r\n");
    // The component, counter, row and logon variables are declared only when this page creates and
    // connects the component itself.
    if (!doConnect) {
        out += WebString(kIdsAspDimCommand);
        out += asp::kCrLf;
        asp::DeclareAll(ctx_, out, asp::kCounterVariables);
        asp::DeclareAll(ctx_, out, asp::kRowVariables);
        asp::DeclareAll(ctx_, out, asp::kLogonVariables);
        if (IsDirectNec()) asp::DeclareAll(ctx_, out, asp::kNecVariables);
        if (IsDirectSqlServer()) asp::Declare(ctx_, out, asp::kSqlServerDatabase);
    }
    asp::Declare(ctx_, out, "Dim qorLastSessionID\r\n");
    if (cookie) {
        asp::Declare(ctx_, out, "Dim qorFound\r\n");
        asp::Declare(ctx_, out, "Dim dtCookie\r\n");
    }
    // Flags read by the CSV loop: fStringOut turns on the ="..." form for text, and fHeader the
    // column name line.
    out += page_.outputCharData ? " fStringOut = 1\r\n" : " fStringOut = 0\r\n";
    out += page_.outputColumnName ? " fHeader = 1\r\n" : " fHeader = 0\r\n";
    if (!doConnect) out += asp::CreateCommand(page_);
    out += "%>\r\n";
    out += "<%\r\n";
    // The command file, the command name and visible-only columns are set on the component before
    // it runs.
    out += MakeCommandFileStatement();
    out += MakeCommandNameStatement();
    out += MakeCommandVisibleOnlyStatement("true");
    out += "%>\r\n";
    if (!doConnect) {
        std::string connect;
        MakeAspConnectCode(connect);
        out += connect;
    }
    // An error so far writes its description and skips the rest; the else covers everything up to
    // the closing ends.
    out += "<% if Err.Number <> 0 then \r\n Response.Write( " + asp::HtmlValue("Err.description") +
           " )\r\n else %> \r\n";
    if (cookie) {
        // The result kept for the requester's own session, when the cookie
        // names it; anything else finds nothing and the query runs anew.
        out += "<%\r\n";
        // qorFound starts at 0, so without a kept result the query below runs.
        out += " qorFound = 0\r\n";
        out += " if IsEmpty(Request.Form(\"qorEXCEL_COOKIE\")) then \r\n";
        out += "  qorLastSessionID = Request.Cookies(\"QORWEBGEN\").Item(\"LAST_SESSIONID\")\r\n";
        out += "  qorFound = QORWEB.SetRecordset(qorLastSessionID)\r\n";
        // Err.Clear keeps a failed lookup from counting as an error further on.
        out += "  Err.Clear()\r\n";
        out += " end if\r\n";
        out += "%>\r\n";
        // Only the request code and the query run sit inside this test; its end follows Execute.
        out += DownloadBlock("if qorFound = 0 then");
    }
    out += "<%\r\n";
    std::string request, hidden, query;
    // On failure the page is dropped entirely; the request code stands before Execute so that the
    // condition values come first.
    if (!MakeVariableRequestCode(request, hidden, query)) return {};
    out += request;
    // A maximum of 0 writes no MaxRecords line.
    if (MaxRecords() != 0) out += FormatPrintf(" QORWEB.MaxRecords = %d\r\n", {MaxRecords()});
    out += " QORWEB.FetchOptions = 1\r\nQORWEB.Execute()\r\n";
    out += "%>\r\n";
    if (cookie) out += MakeAspCodeBlockFromResource(kIdsAspEndIf, true);
    // The range runs from record 1 to the record count, so every fetched record is written.
    out +=
        "<%\r\ndim_qorPageTop = 1\r\n dim_qorRecNum = CLng(QORWEB.RecordCount)\r\n"
        "\tdim_qorPageEnd = dim_qorRecNum\r\n%>\r\n";
    // With no records the page's no-result text is written as it stands; the else holds the file
    // answer.
    out += DownloadBlock("If dim_qorRecNum = 0 Then");
    out += page_.noResultMsg;
    out += MakeAspCodeBlockFromResource(kIdsAspElse, true);
    const char* encoding =
        "Response.ContentEncoding = System.Text.Encoding.GetEncoding(\"Shift-JIS\")";
    // The component writes XML and spreadsheet-form files itself; only ASP.NET pages set the
    // Shift-JIS response encoding first, for XML.
    if (outputType == kOutputXml) {
        if (page_.aspX) out += DownloadBlock(encoding);
        out += MakeAspCodeBlock(
            FormatPrintf("hr = QORWEB.OutputXml(\"\", %s)", {page_.attribute ? "true" : "false"}),
            false);
    } else if (!excelFormName.empty()) {
        out += MakeAspCodeBlock(FormatPrintf("hr = QORWEB.OutputExcelForm(\"\", \"%s\")",
                                             {asp::Literal(excelFormName)}),
                                false);
    } else {
        // The CSV path rewinds to the first record and clears the buffered response, so the answer
        // holds only what follows.
        out += DownloadBlock("hr = QORWEB.MoveFirst()");
        out += "<% Response.Expires = 0\r\nResponse.Buffer = True\r\nResponse.Clear\r\n";
        // With a cookie, the session id is stored for one day in the cookie and in the component;
        // the lookup above reads it on a later request that lacks qorEXCEL_COOKIE.
        if (cookie) {
            out += page_.aspX ? " dtCookie = DateAdd(\"d\", 1, DateTime.Now)\r\n"
                              : " dtCookie = DateAdd(\"d\", 1, Date())\r\n";
            out += " Response.Cookies(\"QORWEBGEN\").Expires = dtCookie\r\n";
            out +=
                " Response.Cookies(\"QORWEBGEN\").Item(\"LAST_SESSIONID\") = Session.SessionID\r\n";
            out += " QORWEB.SetSessionID(Session.SessionID) \r\n";
        }
        if (page_.aspX) {
            out += encoding;
            out += asp::kCrLf;
        }
        out += "Response.ContentType = \"text/csv\"\r\n";
        // Classic ASP assigns the AddHeader result to hr; ASP.NET writes the bare call.
        if (!page_.aspX) out += "hr = ";
        out +=
            "Response.AddHeader( \"Content-Disposition\", \"attachment; filename=Output.csv\" "
            ")\r\n";
        // Column types are read once for all rows; CurCol counts columns from 1, so that CurCol
        // equal to ColNum marks the last one.
        out +=
            "ColNum = QORWEB.ColumnCount\r\nCurCol = 1\r\n\tColumnTypeArray = "
            "QORWEB.ColumnType(-1)\r\n";
        out += "if fHeader = 1 then\r\n";
        out += "ColumnItemArray = QORWEB.ColumnName(-1)\r\n";
        out += "For Each ColumnItem In ColumnItemArray\r\n";
        out += "strField = CStr(ColumnItem)\r\n";
        out += kQuoteField;
        out += kFieldEnd;
        out += "\nend if\n\r\n";
        // Each row resets CurCol, writes its values with the same quoting and separators as the
        // header line, then moves to the next record.
        out += "For j = dim_qorPageTop To dim_qorPageEnd\r\n";
        out += "CurCol = 1\r\n";
        out += "ValueArray = QORWEB.Value(-1)\r\n";
        out += "For Each ColumnItem In ValueArray\r\n";
        // NULL is an empty field (the component gives it as an empty text,
        // which stays empty too); the ="..." form keeps a spreadsheet from
        // converting a text, and is then quoted as a whole.
        out += "strField = \"\"\r\n";
        out += "if Not IsNull(ColumnItem) then\r\n";
        out += "strField = CStr(ColumnItem)\r\n";
        out += "if fStringOut = 1 then\r\n";
        // A non-empty, non-numeric text becomes ="..."; e.g. abc gives ="abc", which kQuoteField
        // then writes as "=""abc""" because it holds quotes.
        out += FormatPrintf(
            " If ColumnTypeArray(CurCol-1) <> %s And strField <> \"\" then strField = \"=\" & "
            "chr(34) & "
            "Replace(strField, chr(34), chr(34) & chr(34)) & chr(34)\r\n",
            {kNumericType});
        out += " End if\r\nend if\r\n";
        out += kQuoteField;
        out += kFieldEnd;
        out += "hr = QORWEB.MoveNext()\r\n";
        out += "Next\r\n";
        out += "%>";
    }
    // One block to the end, with nothing after it: text between blocks
    // would be written after the file's last line.
    out += "<%\r\nEnd if\r\n";
    // This end closes the error test opened after the connect code, so Close and the release run
    // whether or not an error was written.
    out += WebString(kIdsAspEndIf);
    out += "\r\nQORWEB.Close()\r\n";
    out += asp::ReleaseCommand(page_);
    out += "\r\n%>";
    return out;
}

void CPageGen::MakeAspDownloadPage(std::string& out) {
    out += MakeAspDownloadCode(page_.outputType, page_.excelFormName);
}

// Non-ASP kinds get the JSP CSV page of this generator's page. ASP kinds run a second generator
// over the page and context CsvOutSpec derives, sharing the tree, format, forms and readers.
std::optional<std::string> CPageGen::GenerateCsvOutCode(long csvCodeType) {
    const CsvOutInputs in = CsvOutSpec(page_, ctx_, csvCodeType);
    if (in.context.codeKind != kCodeAsp) return MakeJspCsvOutPage();
    GenContext ctx = in.context;
    CPageGen gen(in.page, tree_, format_, ctx, forms_, userSql_, columnReader_, definitionReader_);
    std::string out;
    gen.MakeAspDownloadPage(out);
    // That generator's error becomes this one's, and no code is returned.
    if (FAILED(gen.error().hr)) {
        error_ = gen.error();
        return std::nullopt;
    }
    // When that page connects, its session connect code goes at the very front, before the
    // download code.
    if (gen.DoConnect()) {
        std::string prologue;
        gen.MakeAspSessionConnectCode(prologue);
        out.insert(0, prologue);
    }
    return out;
}

std::string CPageGen::MakeJspCsvOutPage() const {
    CSrcCode code;
    code.Load(kIdrJspCsvOut, WebModule());
    // The template's placeholders take the command id, the page count and the record maximum as
    // numbers.
    code.ReplaceNumber("{{CommandID}}", page_.commandId);
    code.ReplaceNumber("{{ViewCount}}", page_.numOfPage);
    code.ReplaceNumber("{{MaxRecord}}", page_.maxRecords);
    return code.GetCode();
}

// The values the data page needs, carried from the viewer's request: the
// logon values but the password (the data page takes it from the session)
// and the condition values, each URL-encoded.
std::string CPageGen::MakeReportParam() {
    std::string declare, post, get, suffix;
    // Each carried value adds a declaration, a form read, a query-string read and an address
    // piece; the first piece starts with ?, the others with &.
    auto add = [&](const std::string& variable, const std::string& field) {
        declare += "Dim " + variable + "\r\n";
        post += FormatPrintf("%s = Request.Form(\"%s\")\r\n", {variable, field});
        get += FormatPrintf("%s = Request.QueryString(\"%s\")\r\n", {variable, field});
        suffix += FormatPrintf(" + \"%s%s=\" + %s",
                               {suffix.empty() ? "?" : "&", field, asp::UrlValue(variable)});
    };
    // Logon values come only from a logon page, each only when its field is shown.
    if (page_.login) {
        if (page_.loginDb) add("qorDataSource", "qorDATABASE");
        if (page_.loginUser) add("qorUser", "qorUSERNAME");
        if (page_.loginAccount && page_.dbKind == kDbNec) add("qorAccount", "qorACCOUNT");
        if (page_.loginDatabase && IsDirectSqlServer()) add("qorDB4SQLServer", "qorDB4SQLServer");
    }
    const CommandColumns* command = Columns();
    if (!command) return {};
    // Each condition variable id n is read from qorVARIABLEn into strParamn; e.g. id 3 appends
    // &qorVARIABLE3= and the encoded strParam3 to the address.
    for (const long id : command->variableIds) {
        add(FormatPrintf("strParam%d", {id}), FormatPrintf("qorVARIABLE%d", {id}));
    }
    // With nothing to carry, or when the columns cannot be read, the parameter code is empty and
    // csvfile keeps its value.
    if (declare.empty()) return {};
    std::string out = declare;
    // Posted requests are read from the form, all others from the query string.
    out += "if Request.ServerVariables(\"REQUEST_METHOD\") =\"POST\" then\r\n";
    out += post;
    out += "\nelse\n\r\n";
    out += get;
    out += "\nend if\n\r\n";
    out += "csvfile = csvfile" + suffix + "\r\n";
    return out;
}

// Fills the ASP report viewer template with the report form's file name, the CSV page's name, the
// print choice, the back link, head, header, footer and parameter code. Nothing is written when
// the head cannot be filled or the parameters fail.
void CPageGen::MakeAspReportViewerPage(std::string& out) {
    CSrcCode code;
    code.Load(kIdrAspReportViewer, WebModule());
    code.Replace("{{File}}", asp::Literal(FileNameOf(page_.formPath)));
    code.Replace("{{CSV}}", asp::Literal(MakeCsvOutFileName(page_.fileName)));
    code.ReplaceNumber("{{PrintReport}}", page_.afterProcess);
    std::string back;
    MakeBackLink(back);
    code.Replace("{{BackLink}}", back);
    if (!FillTemplateHead(false, code)) return;
    FillTemplateHeaderFooter(code);
    const std::string param = MakeReportParam();
    // An empty parameter text is also the failure result, so the error is checked rather than the
    // text.
    if (FAILED(error_.hr)) return;
    code.Replace("{{MakeParam}}", param);
    out += code.GetCode();
}

// Uses the JSP command definition for the bean set-up and the condition variables; returns nothing
// when that read or the head fails.
std::optional<std::string> CPageGen::MakeJspReportViewerPage() {
    const JspCommand* command = JspDefinition();
    if (!command) return std::nullopt;
    CSrcCode code;
    code.Load(kIdrJspReportViewer, WebModule());
    // The viewer's page sits beside its data page: the beans' pages are
    // named without a folder.
    const std::string jspPath = std::exchange(ctx_.jspPath, std::string());
    code.Replace("{{CommandInfo}}", MakeJspBeanInit(command));
    ctx_.jspPath = jspPath;
    code.Replace("{{VariableCondition}}", MakeJspVariableConditions(command));
    code.ReplaceNumber("{{CommandID}}", page_.commandId);
    // File names are escaped as VB literals for a place inside HTML script.
    code.Replace("{{File}}",
                 EscapeVbString(FileNameOf(page_.formPath), VbLiteralPlace::kHtmlScript));
    code.Replace("{{CSV}}",
                 EscapeVbString(MakeCsvOutFileName(page_.fileName), VbLiteralPlace::kHtmlScript));
    code.ReplaceNumber("{{PrintReport}}", page_.afterProcess);
    std::string back;
    MakeBackLink(back);
    code.Replace("{{BackLink}}", back);
    if (!FillTemplateHead(false, code)) return std::nullopt;
    FillTemplateHeaderFooter(code);
    if (FAILED(error_.hr)) return std::nullopt;
    return code.GetCode();
}

}  // namespace webpages
