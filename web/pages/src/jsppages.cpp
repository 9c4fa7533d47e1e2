// JSP result pages: the session beans of the command, the statements that
// let the job bean run it, and the result as a download, one record a page,
// a list with page numbers, or an entry form. Record values and item names
// pass the bean library's HTML escape (QorWebUtil.escapeHtml); values in
// addresses are URL-encoded.
#include "web/format.h"
#include "web/markup.h"
#include "web/pagegen.h"
#include "web/script.h"
#include "web/srccode.h"
#include "web/webstrings.h"

#include "jsp.h"

namespace webpages {

using namespace web;

namespace {

// kOpen and kClose open and close a scriptlet on lines of their own; the Java between them is
// written as raw text.
constexpr const char* kLineEnd = "\r\n";
constexpr const char* kOpen = "<%\r\n";
constexpr const char* kClose = "%>\r\n";

// A run-time text shown in the page.
std::string HtmlExpr(std::string_view expression) {
    // expression is pasted into the call as Java text, so it must be a Java expression such as
    // item[c].
    return jsp::Expr("QorWebUtil.escapeHtml( " + std::string(expression) + " )");
}
// Every line, the last one included, ends with CRLF.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string out;
    for (const std::string& l : lines) out += l + kLineEnd;
    return out;
}

struct Download {
    const char* file;
    const char* contentType;
};
// Excel output downloads as output.xls and XML output as output.xml. Any other output type falls
// back to a CSV file sent as octet-stream.
Download DownloadOf(long outputType) {
    if (outputType == kOutputExcel) return {"output.xls", "application/x-msexcel"};
    if (outputType == kOutputXml) return {"output.xml", "text/xml"};
    return {"output.csv", "application/octet-stream"};
}

// The query job with the first record of a page.
std::string PageChangeAddress(long commandId, std::string_view index) {
    // The servlet address and the job bean id are expression elements resolved at run time. index
    // is pasted as given, so callers pass an expression element. With commandId 3, the address
    // ends in &qorID=3.
    return jsp::Expr(WebString(kIdsServletEncodedUrl)) + "?" + jsp::Expr("QorWebName.JOBBEANID") +
           "=" + jsp::Expr(MakeJobBeanIdConstant(kJobQuery)) + "&qorPAGETOP=" + std::string(index) +
           "&qorID=" + FormatLongText(commandId);
}

}  // namespace

// The child page with this row's values as its condition values: the job
// that changes the view, the child's file, its command and the map.
static std::string ChildLink(const PageSpec& p, std::string_view jspPath, const PageSpec& child,
                             const JspCommand& command, bool newWindow, std::string_view text) {
    // qorID is one above this page's command id, and qorCOND=1 is fixed. The child's file address
    // is escaped as an HTML attribute.
    std::string address = jsp::Expr(WebString(kIdsServletEncodedUrl)) + "?" +
                          jsp::Expr("QorWebName.JOBBEANID") + "=" +
                          jsp::Expr(MakeJobBeanIdConstant(kJobViewChange)) + "&qorNEXTPAGE=" +
                          EscapeHtmlAttribute(MakeUrlInFolder(
                              jspPath, PageFileName(child.subFolder, child.fileName))) +
                          "&qorID=" + FormatLongText(p.commandId + 1) + "&qorCOND=1";
    // Each map entry's second value is passed to IndexOfId as a column id, giving the record
    // position. For example, entry {2, 15} with column id 15 at position 4 adds &qorVARIABLE2=
    // followed by an expression that URL-encodes record[4] in Shift_JIS at run time.
    for (const auto& [id, position] : child.conditionMap) {
        const long k = command.IndexOfId(position);
        address += FormatPrintf("&qorVARIABLE%u=", {id});
        address +=
            jsp::Expr(FormatPrintf("java.net.URLEncoder.encode( record[%d], \"Shift_JIS\" )", {k}));
    }
    // A new window uses the target name blank.
    return newWindow ? MakeLinkWithTarget(address, text, "blank", false)
                     : MakeLink(address, text, false);
}

// Writes the page in order: directives and head, the import and bean declarations, one scriptlet
// that sets up the beans and runs the job, a body chosen by command type and output type, then the
// back link and footer for non-download pages. Any failure returns nullopt and discards the text
// built so far.
std::optional<std::string> CPageGen::GenerateJspResultPage() {
    const long n = page_.commandId;
    const bool download = IsDownloadPage();
    std::string out;
    // A download page writes no HTML document; its response is the file itself, named by
    // DownloadOf.
    if (download) {
        const Download d = DownloadOf(page_.outputType);
        // The lines between the elements would reach the file before and
        // after its data: whitespace-only template text is dropped.
        out += FormatPrintf(
            "<%%@ page contentType=\"%s; charset=shift_jis\" trimDirectiveWhitespaces=\"true\" "
            "%%>\r\n",
            {d.contentType});
        out += jsp::Block(FormatPrintf(
            "response.setHeader( \"Content-Disposition\", \"attachment; filename=%s\");",
            {d.file}));
    } else {
        out += "<%@ page contentType=\"text/html; charset=Shift_JIS\" %>\r\n";
        out += MakeDocumentStart();
        out += MakePageHead();
        out += MakeBodyStart(false);
        // The head and body builders report errors through error_, which is checked here before
        // anything else is added.
        if (FAILED(error_.hr)) return std::nullopt;
        if (!IsMobilePhone() && page_.useScript) {
            CSrcCode code;
            // Non-query result pages get a confirm script naming the action, and a query page with
            // form output gets the button script instead. Mobile pages and pages without scripts
            // get neither.
            if (page_.commandType != kCmdQuery && page_.pageType == kPageResult) {
                code.Load(kIdrConfirmScript, WebModule());
                code.Replace("{{Message}}", jsp::ConfirmMessage(page_.commandType));
                out += code.GetCode();
            } else if (page_.commandType == kCmdQuery && page_.outputType == kOutputForm) {
                code.Load(kIdrJspButtonScript, WebModule());
                out += code.GetCode();
            }
        }
    }
    out += jsp::Imports(true);
    // rsBean is declared here even for insert pages, where no job runs.
    out += jsp::SessionBeans(n, true);
    out += kOpen;
    // A failed read returns nullopt; the message comes from the Fail call in JspDefinition.
    const JspCommand* command = JspDefinition();
    if (!command) return std::nullopt;
    out += MakeJspBeanInit(command);
    // Insert pages run no query job, so no variable conditions or job statements are set up for
    // them.
    if (page_.commandType != kCmdInsert) {
        out += MakeJspVariableConditions(command);
        out += MakeJspQueryJob(command);
    }
    if (page_.commandType == kCmdUpdate) out += MakeJspRecordBean();
    out += kClose;

    // Picks the body of one record: form fields for a form page, plain lines for plain i-mode, and
    // a table otherwise.
    auto recordBody = [&] {
        if (IsFormPage()) {
            MakeFormRecordFields(out);
        } else if (IsIModePlain()) {
            MakeJspIModeRecord(out);
        } else {
            MakeJspRecordTable(out);
        }
    };
    // Non-query commands build an entry form. List output gets the list input table, a form page
    // gets the form fields, and other pages get a record input table or its i-mode lines.
    if (page_.commandType != kCmdQuery) {
        MakeResultFormStart(out, false);
        if (page_.outputType == kOutputList) {
            const CommandColumns* columns = Columns();
            if (!columns) return std::nullopt;
            MakeJspListInputTable(*columns, out);
        } else if (IsFormPage()) {
            MakeFormRecordFields(out);
        } else {
            const CommandColumns* columns = Columns();
            if (!columns) return std::nullopt;
            if (IsIModePlain()) {
                MakeIModeJspRecordInputLines(*columns, out);
            } else {
                MakeJspRecordInputTable(*columns, out);
            }
        }
        out += MakeExecuteButtons();
        // With a child page, the form goes on to the child's file with qorPAGETOP set to one above
        // the command id. Without one, it goes to the edit page and qorID carries the command id
        // as an expression element.
        if (const std::optional<PageSpec>& child = tree_.firstChild) {
            out += MakeHiddenInput(
                "qorNEXTPAGE", EscapeHtmlAttribute(MakeUrlInFolder(ctx_.jspPath, child->fileName)),
                false);
            out += MakeHiddenInput("qorPAGETOP", FormatLongText(n + 1), false);
        } else {
            out += MakeHiddenInput("qorNEXTPAGE",
                                   EscapeHtmlAttribute(MakeUrlInFolder(
                                       ctx_.jspPath, MakeEditPageFileName(page_.fileName, false))),
                                   false);
            out += MakeHiddenInput("qorID", jsp::Expr(FormatLongText(n)), false);
        }
        out += "</form>";
    } else if (page_.outputType == kOutputForm) {
        if (page_.useScript) MakeResultFormStart(out, false);
        MakeRecordNavigation(kCodeJsp, out);
        recordBody();
        out += MakeHiddenInput("qorPAGETOP",
                               jsp::Expr(FormatPrintf("rsBean%d.getFromIndex()", {n})), false);
        out += MakeJobBeanHiddenInput(kJobQuery, true);
        out += MakeHiddenInput(
            "qorTOTALREC", jsp::Expr(FormatPrintf("rsBean%d.getQueryRecordCount()", {n})), false);
        out += MakeHiddenInput("qorNOOFPAGE", jsp::Expr("1"), false);
        out += MakeHiddenInput("qorID", jsp::Expr(FormatLongText(n)), false);
        if (page_.useScript) out += "</form>";
    } else if (page_.outputType == kOutputList) {
        // Plain i-mode lists use separated lines instead of a table. Either builder fails only
        // when the child page's definition cannot be read.
        const bool ok = IsIModePlain() ? MakeJspIModeResultList(out) : MakeJspResultList(out);
        if (!ok) return std::nullopt;
        MakePageNavigation(kCodeJsp, out);
    } else if (IsMobilePhone()) {
        MakeRecordNavigation(kCodeJsp, out);
        recordBody();
    }
    // Errors the body builders raised through error_ are checked once here.
    if (FAILED(error_.hr)) return std::nullopt;
    if (!download) {
        // Form pages get no back link.
        if (!IsFormPage()) MakeBackLink(out);
        out += GetFooterText();
        out += WebString(kIdsBodyHtmlEnd);
    }
    return out;
}

namespace {

// Declares the item names, the first pooled record and the visibility flags, then opens a loop
// over the record's values that skips hidden ones. The loop is left open for the caller's markup
// and closed with a separate "}" block.
std::string RecordDeclarations(long n) {
    return Lines({FormatPrintf("String[] item = rsBean%d.getItemNames();", {n}),
                  FormatPrintf("String[] record = rsBean%d.getRecord( 0 );", {n}),
                  FormatPrintf("boolean[] visibled = rsBean%d.getItemVisible();", {n}),
                  "for( int c = 0; c < record.length; c++ ){", "\tif( !visibled[c] )",
                  "\t\tcontinue;"});
}

// The counts of the list's page; the page count is computed only for a
// page size above 0, else every record is on one page.
std::string CountLines(long n) {
    // Declares r_count, v_count, f_index and p_count in the page's scriptlet scope. The range
    // caption and the page loop that follow refer to them by name, so these lines must come first.
    return Lines({FormatPrintf("int r_count = rsBean%d.getQueryRecordCount();", {n}),
                  FormatPrintf("int v_count = rsBean%d.getViewCount();", {n}),
                  FormatPrintf("int f_index = rsBean%d.getFromIndex();", {n}),
                  FormatPrintf("int p_count = rsBean%d.getPoolCount();", {n})});
}

}  // namespace

// The caption shows the first index plus one against the total. The row markup between kClose and
// the closing block repeats once per visible value.
void CPageGen::MakeJspRecordTable(std::string& out) const {
    const long n = page_.commandId;
    MakePositionCaption(FormatPrintf("rsBean%d.getFromIndex() + 1", {n}),
                        FormatPrintf("rsBean%d.getQueryRecordCount()", {n}), out);
    MakeTableStart(out);
    out += kOpen;
    out += RecordDeclarations(n);
    out += kClose;
    out += "<tr>\r\n";
    out += "<th>" + HtmlExpr("item[c]") + "</th>";
    out += "<td>" + HtmlExpr("record[c]") + "</td>";
    out += "</tr>\r\n";
    out += jsp::Block("}");
    out += "</table>\r\n";
}

// Uses the same loop as MakeJspRecordTable, but puts each visible item and value on a line of its
// own inside one paragraph.
void CPageGen::MakeJspIModeRecord(std::string& out) const {
    out += "<p>";
    out += kOpen;
    out += RecordDeclarations(page_.commandId);
    out += kClose;
    out += HtmlExpr("item[c]") + "&nbsp;" + HtmlExpr("record[c]") + "<br>";
    out += jsp::Block("}");
    out += "</p>";
}

// Writes page number links, a next-page link, the range caption and a table of the pooled records.
// The definition is read only when there is a child page, whose links need column positions; a
// failed read returns false.
bool CPageGen::MakeJspResultList(std::string& out) {
    const long n = page_.commandId;
    const std::optional<PageSpec>& child = tree_.firstChild;
    const JspCommand* command = child ? JspDefinition() : nullptr;
    if (child && !command) return false;
    out += kOpen;
    out += CountLines(n);
    // Page counts round up. For example, 25 records with a page size of 10 give (25 + 9) / 10 = 3
    // pages; with f_index 10, page 2 is shown bold and pages 1 and 3 link to first indexes 0 and
    // 20.
    out += Lines({"int pages = v_count > 0 ? (r_count + v_count - 1) / v_count : 1;",
                  "for( int c = 0; c < pages; c++ ){", "\tString  num = Integer.toString( c + 1 );",
                  "\tif( (c * v_count) == f_index ){"});
    out += kClose;
    out += "<strong>[" + jsp::Expr("num") + "]</strong>\r\n";
    out += kOpen;
    out += "\t}\r\n\telse{\r\n";
    out += kClose;
    out += MakeLink(PageChangeAddress(n, jsp::Expr("String.valueOf( c * v_count )")),
                    "[" + jsp::Expr("num") + "]", true);
    out += jsp::Block("\t}");
    out += jsp::Block("}");
    // The next-page link appears only while the bean reports a further page.
    out += jsp::Block(FormatPrintf("if( rsBean%d.isNextPage() ){", {n}));
    out += "<br>";
    MakeNextPageLink(
        PageChangeAddress(n, jsp::Expr(FormatPrintf("rsBean%d.getNextPageIndex()", {n}))), out);
    out += jsp::Block("}");
    MakeRangeCaption("f_index + 1", "f_index + p_count", "r_count", out);
    MakeTableStart(out);
    out += "<tr>\r\n";
    out += kOpen;
    // visibled is declared at the top level of this header scriptlet and is reused by the record
    // loop below, since all scriptlets share one method scope.
    out +=
        Lines({FormatPrintf("boolean[] visibled = rsBean%d.getItemVisible();", {n}),
               FormatPrintf("String[] item = rsBean%d.getItemNames();", {n}),
               "for( int c = 0; c < item.length; c++ ){", "\tif( !visibled[c] )", "\t\tcontinue;"});
    out += kClose;
    out += "<th>" + HtmlExpr("item[c]") + "</th>";
    out += jsp::Block("}");
    out += "</tr>\r\n";
    out += kOpen;
    // Each pooled record becomes one row, with its row tags printed by out.println.
    out += FormatPrintf("for( int c = 0; c < rsBean%d.getPoolCount(); c++ ){\r\n", {n});
    out += "out.println( \"<tr>\" );\r\n";
    out += FormatPrintf("String[] record = rsBean%d.getRecord( c );\r\n", {n});
    // Only a row that links its first value keeps the flag.
    if (child) out += "\tboolean\tbLink = false;\r\n";
    out += "\tfor( int d = 0; d < record.length; d++ ){\r\n";
    out += "\t\tif( !visibled[d] )\r\n";
    out += "\t\t\tcontinue;\r\n";
    // With a child page, bLink marks the first visible value of the row: it becomes the link, and
    // the rest become plain cells.
    if (child) out += "\t\tif( !bLink ){\r\n\t\t\tbLink = true;\r\n";
    out += kClose;
    const std::string cell = "<td>" + HtmlExpr("record[d]") + "</td>\r\n";
    if (child) {
        out += "<td>" +
               ChildLink(page_, ctx_.jspPath, *child, *command, child->newWindow,
                         HtmlExpr("record[d]")) +
               "</td>\r\n";
        out += kOpen;
        out += "\t\t}\r\n\t\telse{\r\n";
        out += kClose;
        out += cell;
        out += jsp::Block("\t\t}");
    } else {
        out += cell;
    }
    out += kOpen;
    // Closes the value loop, the row and the record loop.
    out += "\t}\r\nout.println( \"</tr>\" );\r\n}\r\n";
    out += kClose;
    out += "</table>\r\n";
    return true;
}

// Lists item names and values as lines instead of a table, ending each row after its last visible
// column. As in MakeJspResultList, the definition is read only for a child page.
bool CPageGen::MakeJspIModeResultList(std::string& out) {
    const long n = page_.commandId;
    const std::optional<PageSpec>& child = tree_.firstChild;
    const JspCommand* command = child ? JspDefinition() : nullptr;
    if (child && !command) return false;
    // After the column whose index equals nLastVisibleIndex, the row ends with <br>; any other
    // column is followed by a non-breaking space.
    auto separator = [](const char* index) {
        return kOpen + FormatPrintf("\tif( %s == nLastVisibleIndex )\r\n", {index}) +
               "\t\tout.println( \"<br>\" );\r\n\telse\r\n\t\tout.println( \"&nbsp;\" );\r\n" +
               kClose;
    };
    out += kOpen;
    out += CountLines(n);
    out += kClose;
    MakeRangeCaption("f_index + 1", "f_index + p_count", "r_count", out);
    out += "<p>";
    out += kOpen;
    // nLastVisibleIndex is found by scanning the flags from the end; with no visible column it
    // stays 0.
    out +=
        Lines({FormatPrintf("boolean[] visibled = rsBean%d.getItemVisible();", {n}),
               "int nLastVisibleIndex = 0;", "for( int c = visibled.length - 1; 0 <= c; c-- ){",
               "\tif( visibled[c] ){", "\t\tnLastVisibleIndex = c;", "\t\tbreak;", "\t}", "}",
               FormatPrintf("String[] item = rsBean%d.getItemNames();", {n}),
               "for( int c = 0; c < item.length; c++ ){", "\tif( !visibled[c] )", "\t\tcontinue;"});
    out += kClose;
    out += HtmlExpr("item[c]");
    out += separator("c");
    out += jsp::Block("}");
    out += kOpen;
    out += FormatPrintf("for( int c = 0; c < rsBean%d.getPoolCount(); c++ ){\r\n", {n});
    out += FormatPrintf("String[] record = rsBean%d.getRecord( c );\r\n", {n});
    // Only a row that links its first value keeps the flag.
    if (child) out += "\tboolean\tbLink = false;\r\n";
    out += "\tfor( int d = 0; d < record.length; d++ ){\r\n";
    out += "\t\tif( !visibled[d] )\r\n";
    out += "\t\t\tcontinue;\r\n";
    if (child) out += "\t\tif( !bLink ){\r\n\t\t\tbLink = true;\r\n";
    out += kClose;
    if (child) {
        // i-mode links never open a new window.
        out += ChildLink(page_, ctx_.jspPath, *child, *command, false, HtmlExpr("record[d]")) +
               kLineEnd;
        out += kOpen;
        out += "\t\t}\r\n\t\telse{\r\n";
        out += kClose;
        out += HtmlExpr("record[d]") + kLineEnd;
        out += jsp::Block("\t\t}");
    } else {
        out += HtmlExpr("record[d]") + kLineEnd;
    }
    out += separator("d");
    out += kOpen;
    out += "\t}\r\n}\r\n";
    out += kClose;
    out += "</p>\r\n";
    return true;
}

}  // namespace webpages
