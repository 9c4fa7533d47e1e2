/*
 * Runs the database-name registration dialog and the date-format dialog on the CQorDialog2 item
 * model. The registration dialog copies the passed array into list_ when it initialises, and while
 * open it edits only list_. On OK it copies list_ back into the array and, when a control was
 * given, into the control, so cancel leaves both as they were. After each edit it recomputes the
 * button states with SetButtons and calls NotifyView. The date-format dialog keeps its starting
 * format until OK accepts a non-blank trimmed text.
 */
#include "app/databases/entrydb.h"

#include "app/startup/files.h"
#include "dbcommon/enums.h"
#include "dialogs/dlgutil.h"

namespace {

constexpr DWORD kEntryDbHelp = 0x10007;
constexpr DWORD kDateFormatHelp = 0x10006;
constexpr char kEnterNameFormat[] = "%1名を入力してください。";
constexpr char kTooManyFormat[] = "%1名を登録できません。登録できる最大数は %2です。";

// Replaces only the first occurrence of marker, and a text without it comes back unchanged; e.g.
// Fill("%1名登録", "%1", "ステーション") gives "ステーション名登録".
std::string Fill(std::string text, std::string_view marker, const std::string& value) {
    const auto at = text.find(marker);
    if (at != std::string::npos) text.replace(at, marker.size(), value);
    return text;
}

}  // namespace

std::string DatabaseTerm(short kind) {
    // A null word from GetServerWordForDBKind, as for kind 0, falls back to the generic term.
    const char* word = app::GetServerWordForDBKind(kind);
    return word ? word : "データベース";
}

CEntryDbDlg::CEntryDbDlg(_DVantor* control, app::CDbInfoArray& databases, CWnd* parent)
    : CQorDialog2(IDD_ENTRY_DB, kEntryDbHelp, parent), control_(control), databases_(databases) {
    caption = "データベース名登録";
    // The view takes the caption before the dialog is initialised.
    SHORT kind = 0;
    if (control_) control_->get_DBKind(&kind);
    // Only DB_NEC puts its term into the caption; other kinds keep the generic caption even when
    // they have a term of their own.
    if (kind == DB_NEC) caption = Fill("%1名登録", "%1", DatabaseTerm(kind));
}

BOOL CEntryDbDlg::OnInitDialog() {
    SHORT kind = 0;
    if (control_) control_->get_DBKind(&kind);
    // term_ names the list heading and both refusal messages, so it has to be set before any
    // button is handled.
    term_ = DatabaseTerm(kind);
    Item(IDC_ENTRY_DB_LABEL).text = "データベース名(&N)";
    if (kind == DB_NEC) Item(IDC_ENTRY_DB_LABEL).text = Fill("%1名(&N)", "%1", term_);
    // Keeps the selected row visible while focus is in the edits or on the buttons.
    list_.SetStyle(list_.GetStyle() | LVS_SHOWSELALWAYS);
    list_.InsertColumn(0, term_, kListWidth / 2);
    list_.InsertColumn(1, "ユーザー名", kListWidth / 2);
    for (std::size_t i = 0; i < databases_.GetSize(); ++i)
        list_.AddRow(databases_[i].GetDbName(), databases_[i].GetDbUser());
    SetButtons();
    return TRUE;
}

// With 3 rows, no selection gives "add only", row 2 enables all but down, and row 0 enables all
// but up; change and delete need a selection.
void CEntryDbDlg::SetButtons() {
    const int s = list_.GetSelectedIndex();
    const int n = list_.GetRowCount();
    Item(IDC_ENTRY_DB_ADD).enabled = true;
    Item(IDC_ENTRY_DB_CHANGE).enabled = s >= 0;
    Item(IDC_ENTRY_DB_DELETE).enabled = s >= 0;
    Item(IDC_ENTRY_DB_UP).enabled = s > 0;
    Item(IDC_ENTRY_DB_DOWN).enabled = s >= 0 && s < n - 1;
}

void CEntryDbDlg::Select(int row) {
    // Clears every row first so at most one stays selected; an out-of-range row such as -1 leaves
    // none selected.
    for (int i = 0; i < list_.GetRowCount(); ++i) list_.SetItemState(i, 0, LVIS_SELECTED);
    if (row >= 0 && row < list_.GetRowCount()) list_.SelectItem(row);
}

void CEntryDbDlg::OnItemSelChange(int id, int index) {
    if (id != IDC_ENTRY_DB_LIST) return;
    Select(index);
    std::string name, user;
    // Reads the selection back instead of using index, so the edits are filled only when index
    // named a real row.
    if (list_.GetRow(list_.GetSelectedIndex(), name, user)) {
        Item(IDC_ENTRY_DB_NAME).text = name;
        Item(IDC_ENTRY_DB_USER).text = user;
    }
    SetButtons();
    NotifyView();
}

void CEntryDbDlg::EnterName() {
    MessageBox(Fill(kEnterNameFormat, "%1", term_), MB_OK | MB_ICONEXCLAMATION);
    GotoDlgCtrl(IDC_ENTRY_DB_NAME);
}

void CEntryDbDlg::OnAdd() {
    // The limit is checked before the name, so a full list refuses even a blank name with the
    // too-many message.
    if (list_.GetRowCount() >= static_cast<int>(app::CDbInfoArray::kMaxEntries)) {
        MessageBox(Fill(Fill(kTooManyFormat, "%1", term_), "%2",
                        std::to_string(app::CDbInfoArray::kMaxEntries)),
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const std::string name = TrimText(Item(IDC_ENTRY_DB_NAME).text);
    const std::string user = TrimText(Item(IDC_ENTRY_DB_USER).text);
    if (name.empty()) {
        EnterName();
        return;
    }
    // The row is appended unselected, and a name already in the list may be added again.
    list_.AddRow(name, user);
    SetButtons();
}

void CEntryDbDlg::OnChange() {
    const int s = list_.GetSelectedIndex();
    if (s < 0) return;
    // Changing keeps the texts as typed; only adding trims them.
    const std::string name = Item(IDC_ENTRY_DB_NAME).text;
    const std::string user = Item(IDC_ENTRY_DB_USER).text;
    if (name.empty()) {
        EnterName();
        return;
    }
    list_.SetRow(s, name, user);
}

void CEntryDbDlg::Move(int by) {
    const int s = list_.GetSelectedIndex();
    const int to = s + by;
    // E.g. row 2 moving up gives to = 1: the row is copied, removed and inserted at 1, then
    // reselected so a further Up continues with it.
    if (s < 0 || to < 0 || to >= list_.GetRowCount()) return;
    std::string name, user;
    list_.GetRow(s, name, user);
    list_.DeleteRow(s);
    list_.InsertRow(to, name, user);
    Select(to);
    SetButtons();
}

void CEntryDbDlg::OnItemClicked(int id) {
    // Add is let through whatever its state; other disabled buttons are ignored, so Up on the
    // first row or Delete with no selection does nothing.
    if (id != IDC_ENTRY_DB_ADD && !Item(id).enabled) return;
    switch (id) {
        case IDC_ENTRY_DB_ADD:
            OnAdd();
            break;
        case IDC_ENTRY_DB_CHANGE:
            OnChange();
            break;
        case IDC_ENTRY_DB_UP:
            Move(-1);
            break;
        case IDC_ENTRY_DB_DOWN:
            Move(1);
            break;
        case IDC_ENTRY_DB_DELETE:
            list_.DeleteRow(list_.GetSelectedIndex());
            SetButtons();
            break;
        default:
            // Ids other than these five go to the base class and skip NotifyView.
            CQorDialog2::OnItemClicked(id);
            return;
    }
    NotifyView();
}

void CEntryDbDlg::OnOK() {
    // Rebuilds the array in list order; nothing is written to the settings store here.
    databases_.RemoveAll();
    for (int i = 0; i < list_.GetRowCount(); ++i) {
        std::string name, user;
        list_.GetRow(i, name, user);
        databases_.Add(name, user);
    }
    if (control_) databases_.WriteToControl(*control_);
    EndDialog(IDOK);
}

CDateFormatDlg::CDateFormatDlg(std::string format, CWnd* parent)
    : CQorDialog2(IDD_DATE_FORMAT, kDateFormatHelp, parent), format_(std::move(format)) {
    caption = "日付書式";
}

BOOL CDateFormatDlg::OnInitDialog() {
    Item(IDC_DATE_FORMAT).text = format_;
    GotoDlgCtrl(IDC_DATE_FORMAT);
    // FALSE because focus was already set on the edit box, following the MFC convention for
    // OnInitDialog.
    return FALSE;
}

void CDateFormatDlg::OnOK() {
    const std::string format = TrimText(Item(IDC_DATE_FORMAT).text);
    // A blank text keeps the dialog open without a message, and format_ keeps its old value.
    if (format.empty()) {
        GotoDlgCtrl(IDC_DATE_FORMAT);
        return;
    }
    format_ = format;
    EndDialog(IDOK);
}
