// The members of menu-macro documents and pages the control reads.
#include "designer/macro/webdoc.h"

namespace designer {

// A failed read answers 0 (or "" in Text), so callers cannot tell a failure from a stored zero or
// empty value.
LONG MacroPage::Long(const char* property) {
    LONG value = 0;
    return SUCCEEDED(GetAs(property, &value)) ? value : 0;
}

std::string MacroPage::Text(const char* property) {
    BSTR value;
    return SUCCEEDED(GetAs(property, &value)) ? value.str() : std::string();
}

// True only when the call succeeds and answers nonzero.
bool MacroPage::ItemHasChildren() {
    LONG has = FALSE;
    return SUCCEEDED(InvokeAs("ItemHasChildren", {}, &has)) && has;
}

MacroPage MacroPage::GetChildItem(LONG id) {
    ComPtr<IDispatch> child;
    // A failure gives an empty page, which tests false just like a page that has no child.
    if (FAILED(InvokeAs("GetChildItem", {ArgLong(id)}, child.put()))) return MacroPage();
    return MacroPage(std::move(child));
}

LONG MacroPage::GetConditionNum() {
    LONG count = 0;
    // A negative count is clamped to 0, so loops over the conditions then run zero times.
    return SUCCEEDED(InvokeAs("GetConditionNum", {}, &count)) && count > 0 ? count : 0;
}

LONG MacroPage::GetConditionID(LONG index) {
    LONG id = 0;
    return SUCCEEDED(InvokeAs("GetConditionID", {ArgLong(index)}, &id)) ? id : 0;
}

LONG MacroPage::GetMapCondition(LONG variableId) {
    LONG id = 0;
    return SUCCEEDED(InvokeAs("GetMapCondition", {ArgLong(variableId)}, &id)) ? id : 0;
}

// Shared by the tree walks; a failed call gives an empty page, which macro.cpp treats as "none",
// for example the missing parent of a top-level page.
MacroPage MacroDocument::Page(const char* member, std::initializer_list<VARIANT> args) {
    ComPtr<IDispatch> page;
    if (FAILED(InvokeAs(member, args, page.put()))) return MacroPage();
    return MacroPage(std::move(page));
}

MacroPage MacroDocument::Root() {
    return Page("GetRootItem", {});
}

MacroPage MacroDocument::Item(LONG id) {
    return Page("GetItem", {ArgLong(id)});
}

MacroPage MacroDocument::Parent(LONG id) {
    return Page("GetParentItem", {ArgLong(id)});
}

MacroPage MacroDocument::NextSibling(LONG id) {
    return Page("GetNextSiblingItem", {ArgLong(id)});
}

// Same member name as the page's ItemHasChildren, but asked of the document with the page's ID.
bool MacroDocument::HasChildren(LONG id) {
    LONG has = FALSE;
    return SUCCEEDED(InvokeAs("ItemHasChildren", {ArgLong(id)}, &has)) && has;
}

LONG MacroDocument::ExecMode() {
    LONG mode = 0;
    return SUCCEEDED(GetAs("ExecMode", &mode)) ? mode : 0;
}

LONG MacroDocument::AutoLogon() {
    LONG logon = 0;
    return SUCCEEDED(GetAs("AutoLogon", &logon)) ? logon : 0;
}

}  // namespace designer
