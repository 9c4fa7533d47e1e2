/*
 * Implements the register and customize dialogs over the control's command list. The register
 * dialog proposes either the caller's name or the next default name from a process-wide counter.
 * On OK it trims the name, checks its CP932 length and asks before taking another command's name;
 * the counter moves on only when the default name is accepted unchanged. The customize dialog
 * loads every command into a drag list, with the command's kind in the low half of the item value
 * and its starting index in the high half, so moves, renames and deletes only reshuffle entries.
 * OK reads the list back for GetCommandOrder, and each change of the list ends in OnSelChange,
 * which refreshes the name field and the buttons.
 */
#include "app/commands/cmddialogs.h"

#include "dialogs/dlgutil.h"
#include "text/encoding.h"

namespace {

constexpr DWORD kAddHelp = 0x10002;
constexpr DWORD kCustomizeHelp = 0x10004;

// A function-local static, so every register dialog in the process shares one counter; it starts
// at 1, and only OnOK and ResetNumber change it.
WORD& Number() {
    static WORD number = 1;
    return number;
}

// Replaces the first "%d" of the format with the number, so number 3 puts "3" where "%d" stood.
std::string DefaultName(WORD number) {
    std::string text = kNewCommandFormat;
    text.replace(text.find("%d"), 2, std::to_string(number));
    return text;
}

// Case-sensitive, as the command file compares names.
int IndexOfCommand(_DVantor* control, const std::string& name) {
    // Without a control no command exists, so every name counts as free.
    if (!control) return -1;
    SHORT n = 0;
    control->GetCommandNum(&n);
    // Linear scan in control order; the first equal name wins.
    for (SHORT i = 0; i < n; ++i) {
        BSTR existing;
        control->GetCommandName(i, &existing);
        if (existing.str() == name) return i;
    }
    return -1;
}

}  // namespace

// Shared with the user page; for example, limit 64 puts "64" in place of "%d".
std::string TooLongMessage(int limit) {
    std::string text = kTooLongFormat;
    text.replace(text.find("%d"), 2, std::to_string(limit));
    return text;
}

// ---- register

CCmdAddDlg::CCmdAddDlg(_DVantor* control, std::string proposed, CWnd* parent)
    : CQorDialog2(IDD_CMD_ADD, kAddHelp, parent), control_(control) {
    caption = "コマンドの登録";
    // A proposed name is the current command's, so its own index is kept; this lets OnOK accept
    // the unchanged name without asking to overwrite it.
    if (!proposed.empty()) {
        name_ = std::move(proposed);
        ownIndex_ = IndexOfCommand(control_, name_);
    } else {
        // The counter is only read here; it advances in OnOK once this default is accepted.
        name_ = DefaultName(Number());
    }
}

WORD CCmdAddDlg::NextNumber() {
    return Number();
}

void CCmdAddDlg::ResetNumber() {
    Number() = 1;
}

// Returning FALSE keeps the focus that GotoDlgCtrl put on the name field.
BOOL CCmdAddDlg::OnInitDialog() {
    Item(IDC_CMD_NAME).limit = kCommandNameLimit;
    Item(IDC_CMD_NAME).text = name_;
    GotoDlgCtrl(IDC_CMD_NAME);
    return FALSE;
}

void CCmdAddDlg::OnOK() {
    // Checks run in the order empty, too long, taken; each failure leaves the dialog open with the
    // focus on the name field.
    const std::string name = TrimText(Item(IDC_CMD_NAME).text);
    if (name.empty()) {
        MessageBox(kEnterCommandName, MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(IDC_CMD_NAME);
        return;
    }
    // The limit counts CP932 bytes, not characters: 32 double-byte characters already reach 64.
    if (Cp932ByteCount(name) > static_cast<std::size_t>(kCommandNameLimit)) {
        MessageBox(TooLongMessage(kCommandNameLimit), MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(IDC_CMD_NAME);
        return;
    }
    const int found = IndexOfCommand(control_, name);
    // A match at the dialog's own index is the command keeping its name, so nothing is asked; No
    // is the default button, and anything but Yes keeps the dialog open.
    if (found >= 0 && found != ownIndex_) {
        std::string question = kOverwriteFormat;
        question.replace(question.find("%1"), 2, name);
        if (MessageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
            GotoDlgCtrl(IDC_CMD_NAME);
            return;
        }
    }
    name_ = name;
    // Accepting the default built from 1 makes the next dialog propose 2, while an edited name
    // leaves the counter at 1.
    if (name_ == DefaultName(Number())) ++Number();
    // The callers take every result but IDCANCEL as acceptance.
    EndDialog(0);
}

// ---- customize

CCmdCustomizeDlg::CCmdCustomizeDlg(_DVantor* control, CWnd* parent)
    : CQorDialog2(IDD_CMD_CUSTOMIZE, kCustomizeHelp, parent), control_(control) {
    caption = "カスタマイズ";
    // A drag that moves an entry refreshes the field and the buttons just as a button move does.
    list_.SetMovedHandler([this](int) { OnSelChange(); });
}

// Each entry keeps the command's kind for drawing and its starting index i as the value, which
// GetCommandOrder later reports as the position; nothing is selected yet, so SetButtons disables
// all six buttons.
BOOL CCmdCustomizeDlg::OnInitDialog() {
    Item(IDC_CUSTOMIZE_NAME).limit = kCommandNameLimit;
    list_.ResetContent();
    SHORT n = 0;
    if (control_) control_->GetCommandNum(&n);
    for (SHORT i = 0; i < n; ++i) {
        BSTR name;
        control_->GetCommandName(i, &name);
        SHORT kind = 0;
        control_->GetCommandKind(name, &kind);
        list_.AddItem(name.str(), static_cast<WORD>(kind), static_cast<WORD>(i));
    }
    SetButtons();
    return TRUE;
}

// With s selected among n entries, top and up need s > 0, and down and bottom need s < n - 1; for
// example, s = 0 of 3 enables down, bottom, rename and delete.
void CCmdCustomizeDlg::SetButtons() {
    const int s = list_.GetCurSel();
    const int n = list_.GetCount();
    const bool selected = s >= 0;
    Item(IDC_CUSTOMIZE_RENAME).enabled = selected;
    Item(IDC_CUSTOMIZE_DELETE).enabled = selected;
    Item(IDC_CUSTOMIZE_TOP).enabled = selected && s > 0;
    Item(IDC_CUSTOMIZE_UP).enabled = selected && s > 0;
    Item(IDC_CUSTOMIZE_DOWN).enabled = selected && s < n - 1;
    Item(IDC_CUSTOMIZE_BOTTOM).enabled = selected && s < n - 1;
    // Keep the focus off a button that has just been disabled.
    const int focus = GetFocusId();
    // Focus 0 means no control has it; the name field and the list are never disabled here.
    if (focus != 0 && focus != IDC_CUSTOMIZE_NAME && focus != IDC_CUSTOMIZE_LIST &&
        !Item(focus).enabled)
        GotoDlgCtrl(IDC_CUSTOMIZE_LIST);
}

void CCmdCustomizeDlg::OnSelChange() {
    // With no selection GetText gives an empty string, which clears the name field.
    Item(IDC_CUSTOMIZE_NAME).text = list_.GetText(list_.GetCurSel());
    SetButtons();
    NotifyView();
}

void CCmdCustomizeDlg::OnItemSelChange(int id, int index) {
    if (id != IDC_CUSTOMIZE_LIST) return;
    list_.SetCurSel(index);
    OnSelChange();
}

void CCmdCustomizeDlg::MoveTo(int to) {
    const int s = list_.GetCurSel();
    // Deleting and then inserting at to lands the entry exactly at index to: moving 0 to 2 in
    // [A,B,C] gives [B,C,A]. The item value travels with the entry, so its starting position is
    // kept.
    if (s < 0 || to < 0 || to >= list_.GetCount() || to == s) return;
    std::string text;
    WORD kind = 0, value = 0;
    list_.GetItem(s, text, &kind, &value);
    list_.SetRedraw(FALSE);
    list_.DeleteString(s);
    list_.InsertItem(to, text, kind, value);
    list_.SetCurSel(to);
    list_.SetRedraw(TRUE);
    OnSelChange();
}

void CCmdCustomizeDlg::OnDelete() {
    const int s = list_.GetCurSel();
    if (s < 0) return;
    // The selection stays at s if an entry follows, falls back to the new last entry, or clears
    // when the list is empty; deleting index 2 of 3 selects 1.
    const int left = list_.DeleteString(s);
    list_.SetCurSel(left == 0 ? -1 : std::min(s, left - 1));
    OnSelChange();
}

void CCmdCustomizeDlg::OnRename() {
    const int s = list_.GetCurSel();
    if (s < 0) return;
    // An empty or unchanged name is ignored silently. A name already in the list (case-sensitive)
    // is refused, and otherwise the entry is replaced in place with its kind and value.
    const std::string name = TrimText(Item(IDC_CUSTOMIZE_NAME).text);
    if (name.empty() || name == list_.GetText(s)) return;
    if (list_.FindStringExact(name) != LB_ERR) {
        MessageBox(kNameTaken, MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(IDC_CUSTOMIZE_NAME);
        return;
    }
    std::string old;
    WORD kind = 0, value = 0;
    list_.GetItem(s, old, &kind, &value);
    list_.SetRedraw(FALSE);
    list_.DeleteString(s);
    list_.InsertItem(s, name, kind, value);
    list_.SetCurSel(s);
    list_.SetRedraw(TRUE);
    OnSelChange();
}

void CCmdCustomizeDlg::OnItemClicked(int id) {
    // s is read before any move; the enabled checks repeat SetButtons' rules, so a disabled button
    // does nothing.
    const int s = list_.GetCurSel();
    switch (id) {
        case IDC_CUSTOMIZE_TOP:
            if (Item(id).enabled) MoveTo(0);
            break;
        case IDC_CUSTOMIZE_UP:
            if (Item(id).enabled) MoveTo(s - 1);
            break;
        case IDC_CUSTOMIZE_DOWN:
            if (Item(id).enabled) MoveTo(s + 1);
            break;
        case IDC_CUSTOMIZE_BOTTOM:
            if (Item(id).enabled) MoveTo(list_.GetCount() - 1);
            break;
        case IDC_CUSTOMIZE_DELETE:
            if (Item(id).enabled) OnDelete();
            break;
        case IDC_CUSTOMIZE_RENAME:
            if (Item(id).enabled) OnRename();
            break;
        default:
            CQorDialog2::OnItemClicked(id);
    }
}

void CCmdCustomizeDlg::OnOK() {
    // The lists are rebuilt from the current order, and a deleted command has no entry: deleting
    // the second of three and moving the third to the top gives positions 2, 0.
    names_.clear();
    positions_.clear();
    for (int i = 0; i < list_.GetCount(); ++i) {
        std::string text;
        WORD value = 0;
        list_.GetItem(i, text, nullptr, &value);
        names_.push_back(text);
        positions_.push_back(value);
    }
    EndDialog(IDOK);
}
