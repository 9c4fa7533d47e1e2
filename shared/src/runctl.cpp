/*
 * Implements the run-time edit, push button, check box, combo box with its own edit field, and
 * list box controls. Each Create goes through CreateWithLook, and each CtlColor colours the
 * control through its look_ member. The combo and list boxes keep a values_ vector that pairs with
 * their items by index, so both strip their sorting style and clear values_ whenever the items are
 * cleared. Focus changes, Tab, Enter and Escape keys, and clicks reach the parent window as
 * WM_RUNCTL_ messages through the runctl_detail helpers.
 */
#include "shared/runctl.h"

#include "shared/imestate.h"
#include "ui/clipboard.h"
#include "ui/system.h"

namespace {

// The edit queries shared by the edit and the combo box's edit field.
BOOL SelectionNotEmpty(const CEdit& edit) {
    // Cut applies only when the two ends of the selection differ; a bare caret at 3 reads as (3,
    // 3) and gives FALSE.
    int a = 0, b = 0;
    edit.GetSel(a, b);
    return a != b;
}

// Delete applies when text is selected or when text follows the caret. With length 5, a caret at
// (5, 5) gives FALSE and (2, 2) gives TRUE; empty text is always FALSE.
BOOL DeleteApplies(const CEdit& edit) {
    int length = edit.GetTextLength();
    if (length == 0) return FALSE;
    int a = 0, b = 0;
    edit.GetSel(a, b);
    return a != b || b < length;
}

// Select All applies unless the whole text is already selected, whichever end the selection was
// made from. With length 4, (0, 4) or (4, 0) gives FALSE.
BOOL SelectAllApplies(const CEdit& edit) {
    int length = edit.GetTextLength();
    if (length == 0) return FALSE;
    int a = 0, b = 0;
    edit.GetSel(a, b);
    return std::abs(b - a) != length;
}

}  // namespace

// ---- edit

BOOL CQorEditEx::Create(std::string_view strText, COLORREF crText, const LOGFONT* font,
                        DWORD dwStyle, BOOL bClientEdge, const RECT& rect, CWnd* pParent,
                        UINT nID) {
    // The text is set only once the window exists; a failed creation returns FALSE and leaves
    // size_ unchanged.
    if (!CreateWithLook(crText, font, bClientEdge, dwStyle, rect, pParent, nID)) return FALSE;
    SetWindowText(strText);
    // size_ holds the creation rectangle's extent; (10, 20, 110, 45) gives 100 by 25.
    size_ = CSize(rect.right - rect.left, rect.bottom - rect.top);
    return TRUE;
}

void CQorEditEx::SelectAll() {
    // SetSel(0, -1) selects the whole text, and EM_SCROLLCARET scrolls the caret into view.
    SetSel(0, -1);
    SendMessage(EM_SCROLLCARET);
}

BOOL CQorEditEx::CanCut() const {
    return SelectionNotEmpty(*this);
}

BOOL CQorEditEx::CanPaste() const {
    // The const_cast is needed because the helper takes a non-const window, from which it reads
    // only the handle.
    return runctl_detail::ClipboardHasText(const_cast<CQorEditEx*>(this));
}

BOOL CQorEditEx::CanDelete() const {
    return DeleteApplies(*this);
}

BOOL CQorEditEx::CanSelectAll() const {
    return SelectAllApplies(*this);
}

CBrush* CQorEditEx::CtlColor(CDC* dc, UINT) {
    // true applies the background colour and brush as well; the button and the check box pass
    // false.
    return look_.Apply(dc, true);
}

BOOL CQorEditEx::OnReflectedNotify(UINT code) {
    // Only EN_SETFOCUS is handled here, and it applies this control's ime_ mode. Every other code
    // returns FALSE as not handled.
    if (code != EN_SETFOCUS) return FALSE;
    CIMEState().SetItemIME(this, ime_);
    return TRUE;
}

// ---- push button

BOOL CQorButtonEx::Create(std::string_view strText, COLORREF crText, const LOGFONT* font,
                          DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID) {
    if (!CreateWithLook(crText, font, FALSE, dwStyle, rect, pParent, nID)) return FALSE;
    SetWindowText(strText);
    return TRUE;
}

CBrush* CQorButtonEx::CtlColor(CDC* dc, UINT) {
    return look_.Apply(dc, false);
}

BOOL CQorButtonEx::OnClicked() {
    // The parent receives this control's ID and action_. Without a parent nothing is sent, but the
    // click is still reported as handled.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_RUNCTL_ACTION, static_cast<WPARAM>(GetDlgCtrlID()),
                            static_cast<LPARAM>(action_));
    return TRUE;
}

// ---- check box

BOOL CQorCheckBoxEx::Create(std::string_view strText, COLORREF crText, const LOGFONT* font,
                            DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID) {
    // The button type is replaced, not combined: BS_AUTOCHECKBOX with
    // BS_AUTO3STATE added would make a group box.
    if (!CreateWithLook(crText, font, FALSE, (dwStyle & ~BS_TYPEMASK) | BS_AUTO3STATE, rect,
                        pParent, nID))
        return FALSE;
    SetWindowText(strText);
    return TRUE;
}

// Index 0 holds the unchecked text and 1 the checked text; other indexes are ignored, and
// GetValueText leaves out untouched for them.
void CQorCheckBoxEx::SetValueText(int nIndex, std::string_view text) {
    if (nIndex == 0 || nIndex == 1) values_[nIndex] = std::string(text);
}

void CQorCheckBoxEx::GetValueText(int nIndex, std::string& out) const {
    if (nIndex == 0 || nIndex == 1) out = values_[nIndex];
}

// The unchecked text is tested first, so it wins if both texts are equal. Any other data, such as
// "x" against "0" and "1", sets the indeterminate state and returns FALSE.
BOOL CQorCheckBoxEx::SetText(std::string_view data) {
    if (data == values_[0]) {
        SetCheck(BST_UNCHECKED);
        return TRUE;
    }
    if (data == values_[1]) {
        SetCheck(BST_CHECKED);
        return TRUE;
    }
    SetCheck(BST_INDETERMINATE);
    return FALSE;
}

// Only the text colour comes from the look. The transparent mode and the null brush let the
// parent's background show through.
CBrush* CQorCheckBoxEx::CtlColor(CDC* dc, UINT) {
    look_.Apply(dc, false);
    dc->SetBkMode(TRANSPARENT);
    return static_cast<CBrush*>(ui::GetStockObject(NULL_BRUSH));
}

// ---- combo box

BOOL CQorComboBoxEx::Create(COLORREF crText, const LOGFONT* font, DWORD dwStyle, BOOL bClientEdge,
                            const RECT& rect, CWnd* pParent, UINT nID) {
    // Values pair with items by position, so the list is never sorted.
    return CreateWithLook(crText, font, bClientEdge, dwStyle & ~CBS_SORT, rect, pParent, nID);
}

// The field gets this combo and the current ime_ when it is made, so a SetIME call made before
// creation still takes effect.
std::unique_ptr<CEdit> CQorComboBoxEx::MakeEditField() {
    auto edit = std::make_unique<CQorComboEdit>();
    edit->SetCombo(this);
    edit->SetIME(ime_);
    return edit;
}

CQorComboEdit* CQorComboBoxEx::Edit() const {
    return static_cast<CQorComboEdit*>(EditField());
}

void CQorComboBoxEx::LimitText(int nMax) {
    // Without an edit field the limit is not set.
    if (CEdit* e = EditField()) e->SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nMax));
}

// ime_ is kept for a field made later and also passed to an existing one.
void CQorComboBoxEx::SetIME(int nIME) {
    ime_ = nIME;
    if (CQorComboEdit* e = Edit()) e->SetIME(nIME);
}

int CQorComboBoxEx::AddItem(std::string_view text, std::string_view value) {
    // The drop-down list is as wide as the item just added needs.
    {
        // The text is measured in DEFAULT_GUI_FONT, not the control's font. The width is the text
        // extent plus one scroll bar width plus five border heights, for example 80 + 17 + 5 =
        // 102. It is set for every item added, so a narrower later item narrows the list again.
        CClientDC dc(this);
        dc.SelectStockObject(DEFAULT_GUI_FONT);
        int width = dc.GetTextExtent(text).cx + GetSystemMetrics(SM_CXVSCROLL) +
                    5 * GetSystemMetrics(SM_CYBORDER);
        SetDroppedWidth(width);
    }
    // A negative result from AddString is an error; it is returned and values_ is left unchanged.
    int index = AddString(text);
    if (index < 0) return index;
    // The value goes in at the item's index, clamped to the end, so values_ stays in step with the
    // items. Index 2 in a five-value list inserts before the old third value.
    values_.insert(values_.begin() + std::min<std::size_t>(index, values_.size()),
                   std::string(value));
    return index;
}

BOOL CQorComboBoxEx::GetValue(int nIndex, std::string& out) const {
    // -1 stands for no item: the edit field's typed text is the value, and the call fails without
    // a field.
    if (nIndex == -1) {
        if (!EditField()) return FALSE;
        out = EditField()->GetWindowText();
        return TRUE;
    }
    // An index out of range clears out and returns FALSE.
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= values_.size()) {
        out.clear();
        return FALSE;
    }
    out = values_[nIndex];
    return TRUE;
}

void CQorComboBoxEx::ResetContent() {
    // values_ is cleared together with the items so the indexes keep pairing; OnDestroy relies on
    // this.
    CComboBox::ResetContent();
    values_.clear();
}

// The first matching value is selected, so later duplicates are never reached. With no match the
// selection is cleared, the value is shown as the edit text, and -1 is returned.
int CQorComboBoxEx::SelectValue(std::string_view value) {
    for (std::size_t i = 0; i < values_.size(); ++i) {
        if (values_[i] == value) {
            SetCurSel(static_cast<int>(i));
            return static_cast<int>(i);
        }
    }
    SetCurSel(-1);
    if (CEdit* e = EditField()) e->SetWindowText(value);
    return -1;
}

// Unlike the plain edit's SelectAll, this reports FALSE when there is no edit field.
BOOL CQorComboBoxEx::SelectAll() {
    CEdit* e = EditField();
    if (!e) return FALSE;
    e->SetSel(0, -1);
    e->SendMessage(EM_SCROLLCARET);
    return TRUE;
}

BOOL CQorComboBoxEx::CanCut() const {
    // Every Can query of the combo is FALSE without an edit field; otherwise it asks about the
    // field's selection.
    return EditField() && SelectionNotEmpty(*EditField());
}

BOOL CQorComboBoxEx::CanPaste() const {
    return EditField() && runctl_detail::ClipboardHasText(const_cast<CQorComboBoxEx*>(this));
}

BOOL CQorComboBoxEx::CanDelete() const {
    return EditField() && DeleteApplies(*EditField());
}

BOOL CQorComboBoxEx::CanSelectAll() const {
    return EditField() && SelectAllApplies(*EditField());
}

CBrush* CQorComboBoxEx::CtlColor(CDC* dc, UINT) {
    return look_.Apply(dc, true);
}

BOOL CQorComboBoxEx::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The list of a simple combo box got the focus; the window it came from
    // is not known here.
    if (LOWORD(wParam) == kComboListId && HIWORD(wParam) == LBN_SETFOCUS) {
        // The LPARAM passed to the parent is a null handle.
        runctl_detail::TellFocus(this, WM_RUNCTL_SETFOCUS, nullptr);
        return TRUE;
    }
    return CComboBox::OnCommand(wParam, lParam);
}

void CQorComboBoxEx::OnDestroy() {
    // The items and values are cleared before the base class handles destruction.
    ResetContent();
    CComboBox::OnDestroy();
}

// ---- combo box edit field

void CQorComboEdit::OnSetFocus(CWnd* oldWnd) {
    // The base handler runs first, then the IME mode is applied, then the combo's parent is told,
    // with the combo's ID and the window that lost the focus.
    CEdit::OnSetFocus(oldWnd);
    CIMEState().SetItemIME(this, ime_);
    runctl_detail::TellFocus(combo_, WM_RUNCTL_SETFOCUS, oldWnd);
}

void CQorComboEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
    // Tab, Enter and Escape go to the combo's parent instead of the edit; every other character is
    // typed as usual.
    if (!runctl_detail::TellKey(combo_, ch)) CEdit::OnChar(ch, repeat, flags);
}

// ---- list box

BOOL CQorListBoxEx::Create(COLORREF crText, const LOGFONT* font, DWORD dwStyle, BOOL bClientEdge,
                           const RECT& rect, CWnd* pParent, UINT nID) {
    // Sorting is removed for the same reason as in the combo box: values pair with items by
    // position.
    return CreateWithLook(crText, font, bClientEdge, dwStyle & ~LBS_SORT, rect, pParent, nID);
}

int CQorListBoxEx::AddItem(std::string_view text, std::string_view value) {
    int index = AddString(text);
    if (index < 0) return index;
    // The value is inserted at the item's index, clamped to the end, as in the combo box.
    values_.insert(values_.begin() + std::min<std::size_t>(index, values_.size()),
                   std::string(value));
    return index;
}

BOOL CQorListBoxEx::GetValue(int nIndex, std::string& out) const {
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= values_.size()) {
        out.clear();
        return FALSE;
    }
    // An empty value falls back to the item's text, so an item "Apple" with value "" yields
    // "Apple".
    out = values_[nIndex].empty() ? GetText(nIndex) : values_[nIndex];
    return TRUE;
}

void CQorListBoxEx::ResetContent() {
    CListBox::ResetContent();
    values_.clear();
}

int CQorListBoxEx::SelectText(std::string_view text) {
    // -1 makes the search start at the top of the list; the standard list box search matches items
    // that begin with text.
    return SelectString(-1, text);
}

int CQorListBoxEx::SelectValue(std::string_view value) {
    for (std::size_t i = 0; i < values_.size(); ++i) {
        // SetCurSel's own result is returned, not the loop index.
        if (values_[i] == value) return SetCurSel(static_cast<int>(i));
    }
    SetCurSel(-1);
    return -1;
}

// TRUE as soon as any value is non-empty; when all are empty, GetValue yields the item texts.
BOOL CQorListBoxEx::HasValues() const {
    for (const std::string& v : values_) {
        if (!v.empty()) return TRUE;
    }
    return FALSE;
}

CBrush* CQorListBoxEx::CtlColor(CDC* dc, UINT) {
    return look_.Apply(dc, true);
}

void CQorListBoxEx::OnDestroy() {
    // Clearing runs before the base destroy, as in the combo box.
    ResetContent();
    CListBox::OnDestroy();
}
