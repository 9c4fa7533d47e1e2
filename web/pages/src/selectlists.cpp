// Select lists of generated pages: the fixed choices of a condition
// variable or a column written as options, or, for an item whose choices
// come from a command, the ASP code that fetches them when the page runs.
#include "aspcode.h"
#include "web/format.h"
#include "web/markup.h"
#include "web/script.h"
#include "web/webstrings.h"

namespace webpages {

using namespace web;

namespace {

// What an HTML preview shows for choices fetched at run time.
constexpr const char* kFetchedPlaceholder = "<option selected>データベースから取得</option>\r\n";

// The run-time rows' loop: its start, and one option per row.
void AppendRowLoopStart(std::string_view object, bool variable, long item, std::string& out) {
    out += FormatPrintf(variable ? "\tselectvalue = %s.GetVariableSelectValue( %d)\r\n"
                                 : "\tselectvalue = %s.GetSelectValue( %d)\r\n",
                        {object, item});
    out += "\tVariableNum = UBound(selectvalue , 2) + 1\r\n";
    out += "\tFor i = 1 To CInt(VariableNum)\r\n";
    out += "%>";
    out += asp::kCrLf;
}

void AppendRowOption(std::string_view selectedTest, std::string& out) {
    out += FormatPrintf("<%% if %s then %%>\r\n <option selected \r\n", {selectedTest});
    out += "<% else %>\r\n <option \r\n";
    out += "<% end if %>\r\n";
    out += FormatPrintf(
        "\tvalue=\"%s\">%s</option>\r\n",
        {asp::HtmlExpression("selectvalue(2,i-1)"), asp::HtmlExpression("selectvalue(1,i-1)")});
    out += "<% NEXT\t%>\r\n";
}

}  // namespace

void CPageGen::AppendFetchBlock(long item, bool variable, bool declare, std::string& out) {
    out += asp::kCrLf;
    if (declare) AppendAspDirective(out);
    out += "<%";
    out += asp::kCrLf;
    if (declare) asp::DeclareAll(ctx_, out, asp::kFetchVariables);
    if (!page_.aspX) out += "set ";
    out += "QORWEB2 = Server.CreateObject(\"QorWeb.Command\")\r\n";
    // The command file lies beside the page on the web server.
    out += FormatPrintf("QORWEB2.CommandFile = Server.MapPath( \".\"+ \"\\\" + \"%s\")\r\n",
                        {asp::Literal(GetCommandFileName())});
    out += FormatPrintf("QORWEB2.CommandName = \"%s\"\r\n", {asp::Literal(page_.commandName)});
    out += "QORWEB2.CommandVisibleOnly = false\r\n";
    out += "%>";
    out += asp::kCrLf;
    // The second object connects with the page's logon values, never with
    // the session prologue of a page that connects itself.
    const std::optional<bool> doConnect = ctx_.doConnect;
    ctx_.doConnect = false;
    std::string connect;
    MakeAspConnectCodeFor("QORWEB2", connect);
    ctx_.doConnect = doConnect;
    out += connect;
    out += FormatPrintf("<%% if Err.Number <> 0 then \r\n Response.Write( %s )\r\n else %%> \r\n",
                        {asp::HtmlValue("Err.description")});
    out += "<%";
    out += asp::kCrLf;
    out += "QORWEB2.CommandVisibleOnly = true\r\n";
    AppendRowLoopStart("QORWEB2", variable, item, out);
    AppendRowOption("selectvalue(0, i-1) = \"True\"", out);
    out += "<% QORWEB2.Close() %>\r\n";
    out += "<% ";
    out += page_.aspX ? "" : "set ";
    out += " QORWEB2 = nothing %>\r\n";
    out += "<% end if %>\r\n";
}

std::string CPageGen::MakeItemSelectOptions(long item) {
    const bool condition = page_.pageType == kPageCondition;
    const VARIANT* choices = nullptr;
    long rows = 0;
    std::string dynamic;
    if (condition) {
        const CommandDefinition* command = Definition(true);
        const ConditionVariable* v = command ? command->Variable(item) : nullptr;
        if (!v) return {};
        choices = &v->choices;
        rows = v->choiceRows;
        dynamic = v->dynamicCommand;
    } else {
        const CommandColumns* command = Columns();
        const long at = command ? command->IndexOfId(item) : -1;
        if (at < 0) return {};
        const CommandColumn& c = command->columns[at];
        choices = &c.selectValues;
        rows = c.selectRows;
        dynamic = c.dynamicCommand;
    }
    // JSP pages have no Command component to fetch with.
    if (ctx_.codeKind == kCodeJsp) dynamic.clear();
    if (!dynamic.empty() && ctx_.codeKind == kCodeHtml) return kFetchedPlaceholder;
    std::string out;
    if (!dynamic.empty()) {
        AppendFetchBlock(item, condition, false, out);
        return out;
    }
    return MakeSelectOptions(*choices, rows, true);
}

std::string CPageGen::MakeDynamicSelectList(long variableId, std::string_view dynamicCommand,
                                            std::string_view selectName) {
    if (dynamicCommand.empty()) return {};
    std::string out = FormatPrintf("<select id=\"%s\" name=\"%s\">", {selectName, selectName});
    if (ctx_.codeKind == kCodeAsp) {
        AppendFetchBlock(variableId, true, true, out);
    } else if (ctx_.codeKind == kCodeHtml) {
        out += kFetchedPlaceholder;
    } else if (const CommandDefinition* command = Definition(true)) {
        // JSP pages have no Command component to fetch with: the fixed
        // choices, as the other lists of JSP pages.
        if (const ConditionVariable* v = command->Variable(variableId)) {
            out += MakeSelectOptions(v->choices, v->choiceRows, true);
        }
    }
    out += "</select>";
    return out;
}

std::string CPageGen::MakeRecordSelectOptions(long columnId, std::string_view currentValue,
                                              bool lineBreaks) {
    const CommandColumns* command = Columns();
    const long at = command ? command->IndexOfId(columnId) : -1;
    if (at < 0) return {};
    const CommandColumn& c = command->columns[at];
    const std::string dynamic = ctx_.codeKind == kCodeJsp ? std::string() : c.dynamicCommand;
    if (!dynamic.empty() && ctx_.codeKind == kCodeHtml) return kFetchedPlaceholder;
    if (dynamic.empty()) {
        return MakeSelectOptionsWithScript(ctx_.codeKind, c.selectValues, c.selectRows,
                                           currentValue, lineBreaks);
    }
    std::string out = asp::kCrLf;
    out += "<%";
    out += asp::kCrLf;
    AppendRowLoopStart("QORWEB", false, columnId, out);
    AppendRowOption("selectvalue(2, i-1) = " + std::string(currentValue), out);
    return out;
}

}  // namespace webpages
