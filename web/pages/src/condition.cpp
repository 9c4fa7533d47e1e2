// Condition pages: the page on which the user gives the values of the
// command's condition variables before the next page runs it, with its
// fields in the standard, i-mode and smartphone layouts or from a designed
// variable form. Names and operators are document texts and are escaped
// here; run-time values pass Server.HTMLEncode in the page.
#include "aspcode.h"
#include "designedform.h"
#include "jsp.h"
#include "web/format.h"
#include "web/markup.h"
#include "web/script.h"
#include "web/webstrings.h"

namespace webpages {

using namespace web;

namespace {

// Captions of the search and reset controls: the plain pages' buttons and the smartphone HTML
// links.
constexpr const char* kSearchCaption = "検索";
constexpr const char* kResetCaption = "リセット";
constexpr const char* kNbsp = "&nbsp;";
// Text inputs: mobile telephones, the plain i-mode layout, smartphones,
// all others.
constexpr int kMobileInputSize = 10;
constexpr int kIModeInputSize = 6;
constexpr int kSmartphoneInputSize = 6;
constexpr int kInputSize = 20;

// The form field name of a condition variable, e.g. id 12 gives qorVARIABLE12; every layout and
// the designed form use the same name.
std::string VariableName(long id) {
    return FormatPrintf("qorVARIABLE%d", {id});
}

// Empty when the variable has no operator; otherwise a no-break space and the escaped operator, so
// the operator stands one space after the name.
std::string OperatorSuffix(const ConditionVariable& v) {
    return v.op.empty() ? std::string() : kNbsp + EscapeHtmlText(v.op);
}

// The variable's select list of its fixed choices, or its text input.
std::string ConditionInput(const ConditionVariable& v, int size) {
    // A variable with choice rows gets a one-line select list of its choices; any other gets a
    // text input of `size` characters whose value is the variable's current value, escaped for an
    // attribute.
    const std::string name = VariableName(v.id);
    if (v.choiceRows > 0) return MakeSelectList(name, 1, v.choices, v.choiceRows, true);
    return MakeInput("text", name, EscapeHtmlAttribute(v.value), size, false);
}

}  // namespace

// Reads the command definition through definitionReader_ once per variableForm value and returns
// the cached copy afterwards; nullptr when the read fails.
const CommandDefinition* CPageGen::Definition(bool variableForm) {
    // Two slots, one per variableForm value, so the standard read and the variable-form read never
    // overwrite each other.
    std::optional<CommandDefinition>& slot = definitions_[variableForm ? 1 : 0];
    // A cached read is returned without calling the reader again; the pointer stays valid while
    // the slot holds it.
    if (slot) return &*slot;
    CommandDefinition read;
    DefinitionRequest what;
    // Only a form page names its form to the reader; other pages pass an empty name.
    what.formName = IsFormPage() ? page_.formName : std::string();
    what.variableForm = variableForm;
    what.logPixels = ctx_.logPixels;
    // With no reader set, the read fails with E_FAIL just as a failing reader would.
    const HRESULT hr = definitionReader_ ? definitionReader_(page_, what, &read) : E_FAIL;
    // On failure the slot stays empty, so a later call reads again; Fail records the error that
    // the page generators check afterwards.
    if (FAILED(hr)) {
        Fail(hr, "コマンドの条件を読み込めません: " + page_.commandName);
        return nullptr;
    }
    slot = std::move(read);
    return &*slot;
}

// Standard layout: one paragraph per variable with the escaped name, the operator between no-break
// spaces when there is one, and the input; nothing at all when the variables were not read.
void CPageGen::MakeConditionParagraphs(const CommandDefinition& command, std::string& out) const {
    if (!command.variablesRead) return;
    // Mobile telephones get 10-character text inputs, all other browsers 20.
    const int size = IsMobilePhone() ? kMobileInputSize : kInputSize;
    for (const ConditionVariable& v : command.variables) {
        out += "<p>";
        out += EscapeHtmlText(v.name);
        if (!v.op.empty()) out += OperatorSuffix(v) + kNbsp;
        out += ConditionInput(v, size);
        out += "</p>";
    }
}

// Plain i-mode layout: a single paragraph in which each variable's name and operator take one line
// and its 6-character input the next.
void CPageGen::MakeIModeConditionFields(const CommandDefinition& command, std::string& out) const {
    if (!command.variablesRead) return;
    out += "<p>";
    for (std::size_t i = 0; i < command.variables.size(); ++i) {
        const ConditionVariable& v = command.variables[i];
        out += EscapeHtmlText(v.name);
        out += OperatorSuffix(v);
        out += "<br>";
        out += ConditionInput(v, kIModeInputSize);
        // A break separates variables but none follows the last, e.g. two variables give name, br,
        // input, br, name, br, input.
        if (i + 1 < command.variables.size()) out += "<br>";
    }
    out += "</p>";
}

// Smartphone layout: one field container per variable. It holds a select list of the variable's
// choices, a select list its dynamic command fills, or an input whose type follows the variable's
// data type.
void CPageGen::MakeSmartphoneConditionFields(const CommandDefinition& command, std::string& out) {
    if (!command.variablesRead) return;
    for (const ConditionVariable& v : command.variables) {
        const std::string name = VariableName(v.id);
        const bool choices = v.choiceRows > 0;
        out += "<div data-role=\"fieldcontain\">\n";
        // Choice and dynamic-command variables get a label tied by `for` to the field name; a
        // plain input's label has no `for`.
        out += choices || !v.dynamicCommand.empty()
                   ? FormatPrintf("<label for=\"%s\" class=\"select\">\n", {name})
                   : std::string("<label >");
        out += EscapeHtmlText(v.name);
        out += OperatorSuffix(v);
        // With choices the label stays open around its select element.
        if (!choices) out += "</label>\n";
        // Fixed choices win over a dynamic command: a variable with both gets the fixed list.
        if (choices) {
            out += MakeSelectListWithId(name, 0, v.choices, v.choiceRows, true);
        } else if (!v.dynamicCommand.empty()) {
            out += MakeDynamicSelectList(v.id, v.dynamicCommand, name);
        } else {
            out += MakeInput(asp::SmartphoneInputType(v.dataType), name,
                             EscapeHtmlAttribute(v.value), kSmartphoneInputSize, false);
        }
        out += "</div>\n";
    }
}

// Designed variable form: every element at its absolute pixel position, in draw order. Nothing is
// written unless both the variables and the form were read.
void CPageGen::MakeFormConditionFields(const CommandDefinition& command, bool buttons,
                                       std::string& out) {
    if (!command.variablesRead || !command.formFound) return;
    // ASP pages get the directive and a code block declaring the select-list variables ahead of
    // the elements.
    if (ctx_.codeKind == kCodeAsp) {
        AppendAspDirective(out);
        out += "<%";
        out += asp::kCrLf;
        asp::DeclareAll(ctx_, out, asp::kSelectListVariables);
        out += "%>";
        out += asp::kCrLf;
    }
    const std::vector<FormElement>& elements = command.elements;
    // Tab numbers are indexed like the elements, so tabs[k] belongs to element k whatever its draw
    // position.
    const std::vector<long> tabs = form::TabNumbers(elements);
    for (const std::size_t k : form::DrawOrder(elements)) {
        const FormElement& e = elements[k];
        // The top offset is zero here, so positions are the form's own converted coordinates.
        const form::Geometry g = form::GeometryOf(e, 0, ctx_.logPixels);
        const std::string style = EscapeHtmlAttribute(e.style);
        if (form::IsBound(e)) {
            // An element's id names its condition variable; when no variable has that id, the text
            // field is left empty.
            const ConditionVariable* v = command.Variable(e.id);
            const std::string name = VariableName(e.id);
            out += MakeAbsoluteSpanStart(g.left, g.top, g.width, g.height, false);
            // List and combo elements both become a one-row select whose options
            // MakeItemSelectOptions builds for the variable id.
            if (form::IsSelect(e)) {
                out +=
                    FormatPrintf("<select size=\"%d\" name=\"%s\" style=\"%s\"%s%s>",
                                 {1, name, style, form::TabAttribute(tabs[k]), form::LockText(e)});
                out += MakeItemSelectOptions(e.id);
                out += "</select>";
            } else {
                form::AppendTextField(e, g, name, v ? EscapeHtmlAttribute(v->value) : "", style,
                                      tabs[k], out);
            }
            out += "</span>";
        } else if (e.type == form::kButton) {
            // Buttons are left out when `buttons` is false; this page passes true.
            if (!buttons) continue;
            out += MakeAbsoluteSpanStart(g.left, g.top, g.width, g.height, false);
            const std::string caption = EscapeHtmlAttribute(e.text);
            // A nonzero action makes a reset button, zero a submit button; the escaped caption
            // serves as both name and value.
            out += FormatPrintf(
                "<input class=\"inputbutton\" type=\"%s\" name=\"%s\" value=\"%s\" "
                "style=\"%s width:%dpx\">",
                {e.action ? "reset" : "submit", caption, caption, style, g.width});
            out += "</span>";
        } else {
            // Labels, rectangles and pictures; lines and any other kinds add nothing.
            form::AppendDecoration(e, g, style, ctx_.codeKind, ctx_.jspPath, out);
        }
    }
}

// Builds the whole condition page, or nothing when the definition read or a later step recorded an
// error.
std::optional<std::string> CPageGen::GenerateConditionPage() {
    const long kind = ctx_.codeKind;
    std::string out;
    // An ASP.NET page directive must stand first in its page.
    if (kind == kCodeAsp) AppendAspDirective(out);
    // JSP pages start with their prologue for the command id.
    if (kind == kCodeJsp) out += jsp::Prologue(page_.commandId, false);
    // The variable-form definition is read even for layouts that never draw the form.
    const CommandDefinition* command = Definition(true);
    if (!command) return std::nullopt;
    if (IsSmartphone()) {
        const std::string title = EscapeHtmlText(page_.title);
        out += MakeSmartphoneDocumentStart(title, "");
        out += MakeMobilePageHeader(title, "");
        out += "<div data-role=\"content\">\n";
        MakeNextPageFormStart(out);
        MakeSmartphoneConditionFields(*command, out);
        if (kind != kCodeHtml) {
            // The fixed captions here say the same as kSearchCaption and kResetCaption. Server
            // pages submit and reset the form. A static HTML page has no server to take the
            // values, so it links to the first child page's file and id instead, and its reset
            // link has an empty address. With no child page, no buttons appear.
            out += "<input type=\"submit\" data-inline=\"true\" value = \"検索\"  />\n";
            out += "<input type=\"reset\" data-inline=\"true\" value=\"リセット\" />\n";
        } else if (const std::optional<PageSpec>& child = tree_.firstChild) {
            const std::string address =
                EscapeHtmlAttribute(MakePageIdUrl(MakeFileUrl(child->workFilename), child->id));
            out += FormatPrintf("<a href=\"%s\" data-inline=\"true\" data-role=\"button\">%s</a>\n",
                                {address, kSearchCaption});
            out += FormatPrintf("<a href=\"\" data-inline=\"true\" data-role=\"button\">%s</a>\n",
                                {kResetCaption});
        }
    } else {
        out += MakeDocumentStart();
        out += MakePageHead();
        out += MakeBodyStart(kind == kCodeHtml);
        // The body start can record an error; it is checked before anything more is written.
        if (FAILED(error_.hr)) return std::nullopt;
        MakeNextPageFormStart(out);
        out += GetHeaderText();
        // Form pages draw the designed form with its own buttons; other pages add the search and
        // reset buttons after the fields.
        if (IsFormPage()) {
            MakeFormConditionFields(*command, true, out);
        } else {
            if (IsIModePlain()) {
                MakeIModeConditionFields(*command, out);
            } else {
                MakeConditionParagraphs(*command, out);
            }
            out += "<p>";
            out += MakeSubmitButton("qorSUBMIT", kSearchCaption, IsMobilePhone());
            out += MakeResetButton(IsIMode());
            out += "</p>";
        }
        out += GetFooterText();
    }
    // An error recorded by the field builders, the header or the footer ends the page here, with
    // nothing returned.
    if (FAILED(error_.hr)) return std::nullopt;
    if (kind == kCodeJsp) {
        // JSP pages carry the command id and the condition job to the next page in fields.
        out += MakeJspNextPageFields(ctx_.jspPath, page_.commandId, kJobCond, !IsMobilePhone());
    }
    out += MakeExcelCookieField();
    // With doConnect, the ASP session connect code follows the fields, and hidden fields pass on
    // the logon values.
    if (kind == kCodeAsp && page_.doConnect) {
        std::string prologue;
        MakeAspSessionConnectCode(prologue);
        out += prologue;
        // The connection values go on to the next page; the password stays
        // in the session the prologue wrote.
        out += MakeHiddenInput("qorDATABASE", asp::HtmlExpression("qorDataSource"), false);
        out += MakeHiddenInput("qorUSERNAME", asp::HtmlExpression("qorUser"), false);
        // The account goes on only for NEC databases, the SQL Server database only for direct SQL
        // Server connections.
        if (page_.dbKind == kDbNec) {
            out += MakeHiddenInput("qorACCOUNT", asp::HtmlExpression("qorAccount"), false);
        }
        if (IsDirectSqlServer()) {
            out +=
                MakeHiddenInput("qorDB4SQLServer", asp::HtmlExpression("qorDB4SQLServer"), false);
        }
    }
    // Smartphone pages end through their own helper; the others close the form, body and document
    // here.
    if (IsSmartphone()) {
        asp::AppendSmartphoneFormPageEnd(out);
    } else {
        out += "</form>";
        out += "</body></html>";
    }
    return out;
}

}  // namespace webpages
