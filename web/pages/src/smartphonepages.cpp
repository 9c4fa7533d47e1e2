// The smartphone result pages (jQuery Mobile): the ASP result list laid out
// by the user's Smartphone.ini, the ASP entry and confirmation pages of
// insert and update commands, and the static HTML entry page.
#include "aspcode.h"
#include "web/format.h"
#include "web/markup.h"
#include "web/script.h"
#include "web/smartphone.h"
#include "web/webstrings.h"

namespace webpages {

using namespace web;

namespace {

// The size of every input in the smartphone entry and confirmation fields.
constexpr int kSmartphoneFieldSize = 6;
// Resets the column counter j and fetches all values of the current record. The For Each then
// walks ValueArray while j indexes the matching column name.
constexpr const char* kRecordStart = "\t\tj = 0\r\n\t\t\tValueArray = QORWEB.Value(-1)\r\n";
constexpr const char* kConfirmHeading = "<h3>以下の内容で登録します。</h3>\n";

std::string ScriptBlock(std::string_view code) {
    return MakeAspCodeBlock(code, true);
}

// Closes the script If opened by the matching ScriptBlock or Else.
std::string EndIf() {
    return MakeAspCodeBlockFromResource(kIdsAspEndIf, true);
}

}  // namespace

// Writes the record loop of the smartphone result list after MakeAspResultHead. Each record on the
// current page becomes one list item or one block of the chosen data role. Its first column is a
// heading, linked to the child page when there is one. The command is closed and released after
// the loop.
void CPageGen::MakeSmartphoneAspResultList(std::string& out) {
    std::string conditionFields, linkSuffix;
    MakeAspResultHead(out, conditionFields, linkSuffix);
    const std::string role = GetSmartphoneDataRole();
    const bool listview = role == "listview";
    const bool nested = GetSmartphoneListviewNextPage();
    const std::string tag = EscapeHtmlAttribute(GetSmartphoneListviewTag());
    std::string recordStart = "<li>";
    std::string recordEnd = "</li>";
    // The theme and the listview option are joined into one escaped attribute. For example, theme
    // "a" with an empty option gives data-theme="a".
    if (listview) {
        out += "<" + tag + " data-role=\"listview\" data-inset=\"";
        out += GetSmartphoneDataInset() ? "true" : "false";
        out += "\" ";
        if (GetSmartphoneDataFilter()) out += "data-filter=\"true\" ";
        out += "data-theme=\"" +
               EscapeHtmlAttribute(GetSmartphoneDataTheme() + GetSmartphoneListviewOption()) +
               "\">";
    } else {
        // The option is the user's own attribute text, written as it is.
        const std::string start = "<div data-role=\"" + EscapeHtmlAttribute(role) + "\" ";
        // The outer element carries only the role. Each record repeats the role with the user's
        // option text.
        out += start + ">";
        recordStart = start + GetSmartphoneCollapsibleOption() + " >";
        recordEnd = "</div>";
    }
    out += "<%\r\n\tColumnItemArray = QORWEB.ColumnName(-1)\r\n%>\r\n";
    out += ScriptBlock("For i = dim_qorPageTop To dim_qorPageEnd");
    out += ScriptBlock(kRecordStart);
    out += recordStart;
    out += ScriptBlock("For Each Value In ValueArray");
    // The first column heads the record, linked to the child page if any.
    out += ScriptBlock("if j = 0 then");
    out += "<h4>" + asp::HtmlExpression("ColumnItemArray(j)") + ":";
    const std::string value = asp::HtmlExpression("ValueArray(j)");
    if (tree_.firstChild) {
        std::string address;
        if (!AppendChildAddress(out, address)) return;
        out += MakeLink(address, value, true);
    } else {
        out += value;
    }
    out += "</h4>";
    // Nested: the heading is followed by a list in which every column, the first included, becomes
    // an item. Not nested: the first column appears only in the heading, and each later one
    // follows a line break.
    if (nested) {
        out += "<ul>";
        out += ScriptBlock("end if");
        out += "<li>";
    } else {
        out += ScriptBlock("else ");
        out += "<br>";
    }
    out += asp::HtmlExpression("ColumnItemArray(j)") + ":";
    // An empty value writes a non-breaking space, so the column's line still shows.
    out += ScriptBlock("if Value <> \"\" then");
    out += value;
    out += ScriptBlock("else %>&nbsp;<% end if");
    out += nested ? "</li>" : ScriptBlock("end if");
    // j must advance with the For Each, or ColumnItemArray(j) and ValueArray(j) would name the
    // wrong column.
    out += ScriptBlock("\tj = j + 1\r\n\t\t\tNext");
    if (nested) out += "</ul>";
    out += recordEnd;
    // Moves the command to the next record before the page-window loop's next pass.
    out += ScriptBlock("hr = QORWEB.MoveNext()");
    out += ScriptBlock("NEXT");
    if (listview) out += "</" + tag + ">";
    out += MakeAspCodeBlockFromResource(kIdsAspClose, true);
    out += ScriptBlock(asp::ReleaseCommand(page_));
    out += MakeMobilePageFooter();
    out += "</form>";
    out += ScriptBlock("end if");
    out += "</div></div></body></html>\r\n";
}

// Writes one labelled field. The confirmation page shows the posted value read-only. An insert
// column with choices becomes a select list. Any other field is an input holding the insert
// default, the caption on the static page, or the fetched record value on the update entry page.
void CPageGen::AppendSmartphoneEntryField(const CommandColumn& column, long index,
                                          SmartphoneEntry variant, std::string& out) {
    const bool insert = page_.commandType == kCmdInsert;
    // Only insert pages offer choices, so an update page always shows a plain input.
    const bool choices = insert && column.selectRows > 0;
    const std::string name = EscapeHtmlAttribute(column.realName);
    out += "<div data-role=\"fieldcontain\">\n";
    out += choices ? "<label for=\"" + name + "\" class=\"select\">\n" : "<label >";
    out += EscapeHtmlText(column.caption);
    out += "</label>\n";
    const char* type = asp::SmartphoneInputType(column.dataType);
    if (variant == SmartphoneEntry::kConfirm) {
        // The posted value, as the user will have it written.
        out += FormatPrintf(
            "<input type=\"%s\" name=\"%s\" readonly=\"readonly\" value=\"%s\" size=\"%d\">",
            {type, name,
             asp::HtmlExpression("Request.Form(\"" + asp::Literal(column.realName) + "\")"),
             kSmartphoneFieldSize});
    } else if (choices) {
        out += MakeSelectListWithId(name, 1, column.selectValues, column.selectRows, true);
    } else {
        std::string value;
        if (insert) {
            value = EscapeHtmlAttribute(column.defaultValue);
        } else if (variant == SmartphoneEntry::kStatic) {
            value = EscapeHtmlAttribute(column.caption);
        } else {
            value = asp::ValueArrayAt(index);
        }
        out += MakeInput(type, name, value, kSmartphoneFieldSize, false);
    }
    // Update entry and confirmation pages also carry the record's old value, keyed by column name
    // and position.
    if (!insert && variant != SmartphoneEntry::kStatic) {
        out += asp::OldValueField(column.realName, index);
    }
    out += "</div>\n";
}

// Builds the smartphone entry page (confirm false) or its confirmation page. Update pages first
// fetch the record and show the form and the buttons only when exactly one record matches.
void CPageGen::MakeSmartphoneAspEntryPage(std::string& out, bool confirm) {
    const bool update = page_.commandType == kCmdUpdate;
    const bool doConnect = DoConnect();
    const std::string title = EscapeHtmlText(page_.title);
    // The directive heads the text unless the connection prologue will; an
    // insert's confirmation page has script too (the posted values).
    if (!doConnect) AppendAspDirective(out);
    out += MakeSmartphoneHeadAndBody(title);
    // The entry page posts to its confirmation page, which posts on.
    MakeResultFormStart(out, !confirm);
    out += MakeMobilePageHeader(title, "");
    out += "<div data-role=\"content\">";
    const CommandColumns* columns = Columns();
    if (!columns) return;
    std::string conditionFields;
    if (update) {
        AppendCommandOpening(out);
        out += "<% if Err.Number <> 0 then \r\n Response.Write( " +
               asp::HtmlValue("Err.description") + " )\r\n else %> \r\n";
        out += "<%";
        out += asp::kCrLf;
        std::string request, query;
        // conditionFields holds the condition inputs that are written again below, so the submit
        // carries the same conditions.
        if (!MakeVariableRequestCode(request, conditionFields, query)) return;
        out += request;
        out += MakeCommandVisibleOnlyStatement("true");
        // A zero MaxRecords leaves the command's own limit unset.
        if (MaxRecords() != 0) out += FormatPrintf(" QORWEB.MaxRecords = %d\r\n", {MaxRecords()});
        out += " QORWEB.FetchOptions = 1\r\nQORWEB.Execute()\r\n";
        // A first request has no page top, so it starts at record 1.
        out += " if dim_qorPageTop = 0 then\r\n dim_qorPageTop = 1\r\nend if\r\n";
        out += " dim_qorRecNum = CLng(QORWEB.RecordCount)\r\n";
        AppendPageWindow(1, out);
        out += "%>";
        out += asp::kCrLf;
        // No record or several: a message instead of the form.
        out += ScriptBlock("If dim_qorRecNum = 0 Then");
        out += "<h3>" + page_.noResultMsg + "</h3>";
        out += asp::kCrLf;
        out += ScriptBlock("elseif dim_qorRecNum > 1 then");
        out += "<h3>" + WebString(kIdsManyRecords) + "</h3>";
        out += MakeAspCodeBlockFromResource(kIdsAspElse, true);
        // These arrays feed the update fields: AppendSmartphoneEntryField reads ValueArray by
        // column position.
        out += ScriptBlock("ColNum = QORWEB.ColumnCount");
        out += ScriptBlock("ColumnItemArray = QORWEB.ColumnName(-1)");
        out += ScriptBlock("ValueArray = QORWEB.Value(-1)");
    }
    if (confirm) out += kConfirmHeading;
    // i is both the column's position and its index into ValueArray.
    for (std::size_t i = 0; i < columns->columns.size(); ++i) {
        AppendSmartphoneEntryField(columns->columns[i], static_cast<long>(i),
                                   confirm ? SmartphoneEntry::kConfirm : SmartphoneEntry::kEntry,
                                   out);
    }
    // Closes the record-count If, then releases the command. The buttons that follow are written
    // only when a single record was found.
    if (update) {
        out += EndIf();
        out += MakeAspCodeBlockFromResource(kIdsAspClose, true);
        out += ScriptBlock(asp::ReleaseCommand(page_));
        out += ScriptBlock("if dim_qorRecNum = 1 then");
    }
    out += "<input type=\"submit\" data-inline=\"true\" value = \"実行\"  />\n";
    out += "<input type=\"reset\" data-inline=\"true\" value=\"リセット\" />\n";
    if (update) {
        out += EndIf();
        // The page position and record count travel with the form, together with the conditions.
        out += MakeHiddenInput("Query", "0", false);
        out += MakeHiddenInput("qorPAGETOP", MakeAspExpression("dim_qorPageTop", false), false);
        out += MakeHiddenInput("qorNOOFPAGE", MakeAspExpression("dim_qorNoOfPage", false), false);
        out += MakeHiddenInput("qorTOTALREC", MakeAspExpression("dim_qorRecNum", false), false);
        out += conditionFields;
        // Closes the connection-error If opened before the request code.
        out += EndIf();
    }
    out += "</div>";
    out += MakeMobilePageFooter();
    out += "</div>";
    out += "</form>";
    out += "</body>\r\n";
    out += "</html>\r\n";
}

// The static HTML entry page has no script. Its fields use the static variant, so no old values
// are written, and no submit or reset buttons are added here.
void CPageGen::MakeSmartphoneHtmlEntryPage(std::string& out) {
    const std::string title = EscapeHtmlText(page_.title);
    out += MakeSmartphoneDocumentStart(title, "");
    MakeResultFormStart(out, false);
    out += MakeMobilePageHeader(title, "");
    out += "<div data-role=\"content\">";
    const CommandColumns* columns = Columns();
    if (!columns) return;
    for (std::size_t i = 0; i < columns->columns.size(); ++i) {
        AppendSmartphoneEntryField(columns->columns[i], static_cast<long>(i),
                                   SmartphoneEntry::kStatic, out);
    }
    out += "</div>";
    out += MakeMobilePageFooter();
    out += "</div>";
    out += "</form>";
    out += "</body>\r\n";
    out += "</html>\r\n";
}

}  // namespace webpages
