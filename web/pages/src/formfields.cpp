// The record fields of a page that names a screen form: the form's
// elements placed absolutely, each input bound to its column by the
// column's physical name, so that the update and delete pages find what
// the form posts.
#include "aspcode.h"
#include "designedform.h"
#include "web/format.h"
#include "web/markup.h"
#include "web/script.h"

namespace webpages {

using namespace web;

namespace {

// Where the form lies below the page's own head when the page sets no
// offset.
constexpr long kDefaultFormTop = 60;

}  // namespace

void CPageGen::MakeFormRecordFields(std::string& out) {
    const CommandDefinition* form = Definition(false);
    if (!form) return;
    if (!form->formFound) {
        Fail(E_FAIL, "画面フォームがありません: " + page_.commandName + " / " + page_.formName);
        return;
    }
    const CommandColumns* command = Columns();
    if (!command) return;
    const long kind = ctx_.codeKind;
    const bool insert = page_.commandType == kCmdInsert;
    const bool keepsOldValues =
        kind == kCodeAsp && (page_.commandType == kCmdDelete || page_.commandType == kCmdUpdate);
    const long top = page_.decodeKey == 0 ? kDefaultFormTop : page_.decodeKey;
    const std::vector<FormElement>& elements = form->elements;
    const std::vector<long> tabs = form::TabNumbers(elements);
    for (const std::size_t k : form::DrawOrder(elements)) {
        const FormElement& e = elements[k];
        const form::Geometry g = form::GeometryOf(e, top, ctx_.logPixels);
        const std::string style = EscapeHtmlAttribute(e.style);
        if (!form::IsBound(e)) {
            form::AppendDecoration(e, g, style, kind, ctx_.jspPath, out);
            continue;
        }
        // An input whose item is no column of the command has nothing to
        // show or send.
        const long j = command->IndexOfId(e.id);
        if (j < 0) continue;
        const CommandColumn& c = command->columns[j];
        std::string name;
        if (page_.pageType != kPageResult) {
            name = FormatPrintf("qorVARIABLE%d", {e.id});
        } else if (kind == kCodeJsp) {
            name = FormatPrintf("qorVALUE%d", {e.id});
        } else {
            name = EscapeHtmlAttribute(c.realName);
        }
        std::string expression;
        if (kind == kCodeAsp) expression = FormatPrintf("ValueArray(%d)", {j});
        if (kind == kCodeJsp) {
            expression =
                FormatPrintf("rsBean%d.getRecordColumnData( 0, %d )", {page_.commandId, j});
        }
        std::string value;
        if (insert) {
            value = EscapeHtmlAttribute(c.defaultValue);
        } else if (kind == kCodeAsp) {
            value = asp::HtmlExpression(expression);
        } else if (kind == kCodeJsp) {
            value = MakeAspExpression(expression, false);
        } else {
            value = EscapeHtmlAttribute(c.realName);
        }
        out += MakeAbsoluteSpanStart(g.left, g.top, g.width, g.height, true);
        if (form::IsSelect(e)) {
            if (e.readOnly) {
                // A disabled select sends nothing: its value goes in a
                // hidden field of the same name.
                std::string kept;
                if (kind == kCodeAsp) kept = asp::HtmlExpression(expression);
                if (kind == kCodeJsp) kept = MakeAspExpression(expression, false);
                out += MakeHiddenInput(name, kept, true);
                name.clear();
            }
            out += FormatPrintf("<select size=\"%d\" name=\"%s\" style=\"%s\"%s%s>",
                                {1, name, style, form::TabAttribute(tabs[k]), form::LockText(e)});
            out += insert || kind == kCodeHtml ? MakeItemSelectOptions(e.id)
                                               : MakeRecordSelectOptions(e.id, expression, true);
            out += "</select>";
            out += asp::kCrLf;
        } else {
            form::AppendTextField(e, g, name, value, style, tabs[k], out);
        }
        out += "</span>";
        out += asp::kCrLf;
        if (keepsOldValues) {
            out += asp::OldValueField(c.realName, j);
            out += asp::kCrLf;
        }
    }
}

}  // namespace webpages
