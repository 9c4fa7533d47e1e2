/*
 * Keeps and edits the list of choices (each a text, a value and a selected state) bound to a form
 * element's item or variable. CSelectValueList stores the rows as three text cells plus a set of
 * selected row indexes, and SelectValueEditor drives it from the list buttons, the single-choice
 * dialog CSelectDlg and the two imports: from a file, or from a named command run through the data
 * object by ImportChoicesFromCommand. CPropSelectValuePage and CSelectValueDlg each own an editor
 * and a copy of the choices, m_Choices. They fill the list from that copy when set up and copy the
 * list back into it on validation or OK. The page then writes the copy, with the command name, to
 * its bound item or variable.
 */
#include "form/selectvalues.h"

#include <algorithm>
#include <exception>

#include "core/commandfile.h"
#include "core/querydata.h"
#include "core/vantordata.h"
#include "form/element.h"
#include "form/undo.h"
#include "form/variables.h"
#include "shared/comcall.h"
#include "shared/csvfile.h"
#include "shared/iteminfo.h"
#include "ui/system.h"

namespace form {

namespace {

// What the framework says of an integer field left blank.
constexpr const char* kInvalidInteger = "整数を入力してください。";

// Example: "  ab \n" gives first = 2 and a last non-blank at 3, so substr(2, 2) is "ab"; an
// all-blank or empty string returns empty.
std::string Trimmed(const std::string& s) {
    constexpr const char* kBlanks = " \t\r\n";
    const std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// The wait cursor while an import runs.
class WaitCursor {
  public:
    // The cursor that SetCursor replaces is kept and put back by the destructor, so it returns
    // however the import ends; copying is deleted so the restore happens once.
    WaitCursor() : old_(SetCursor(LoadStandardCursor(IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(old_); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    HCURSOR old_;
};

// Keeps the data object's result set aside while another command runs and
// puts it back however the run ends: a data object without a result set is
// left without one.
class KeptResult {
  public:
    // pushed_ is true only when the push call succeeds and reports a non-zero result; otherwise
    // the destructor clears instead of popping, so the result set of the command run inside the
    // scope never outlives it.
    explicit KeptResult(IVantorData* data) : data_(data) {
        LONG pushed = 0;
        if (SUCCEEDED(data_->PushQueryData(&pushed))) pushed_ = pushed != 0;
    }
    ~KeptResult() {
        if (pushed_) {
            LONG popped = 0;
            data_->PopQueryData(&popped);
        } else {
            data_->ClearQueryData();
        }
    }
    KeptResult(const KeptResult&) = delete;
    KeptResult& operator=(const KeptResult&) = delete;

  private:
    IVantorData* data_;
    bool pushed_ = false;
};

// On a failed call the message is empty, and the callers then show nothing.
std::string LastError(IVantorData* data) {
    BSTR text;
    LONG code = 0;
    if (FAILED(data->GetLastError(&text, &code))) return {};
    return text.str();
}

}  // namespace

void AddSelectValueStrings(ui::Module& m) {
    // The %s in this title is replaced by the add or change word in CSelectDlg::GetTitle.
    m.AddString(kIdsChoiceTitle, "選択肢の%s");
    m.AddString(kIdsYes, "はい");
    m.AddString(kIdsNo, "いいえ");
    m.AddString(kIdsChoiceColumn, "選択肢");
    m.AddString(kIdsStateColumn, "選択");
    m.AddString(kIdsValueColumn, "値");
    m.AddString(kIdsBlankRefused, "空白値は指定出来ません。");
}

// Runs the named command, reads up to limit rows of its result and appends them to out as text and
// value pairs. A null data object returns false without touching error.
bool ImportChoicesFromCommand(IVantorData* data, const std::string& command, int limit, bool trim,
                              bool oneColumnValueIsText, CSelectValueArray& out,
                              std::string* error) {
    if (!data) return false;
    // A negative limit becomes 0 and one above kMaxImportLimit becomes kMaxImportLimit.
    limit = std::clamp(limit, 0, kMaxImportLimit);
    ComPtr<IDispatch> fileDispatch;
    // If the command file is missing or is not an ICommandFile, file stays empty, commandDispatch
    // is never filled and the error path below is taken.
    SHARED_CALL(IVantorData, data->GetCommandFile(fileDispatch.put()));
    ComPtr<ICommandFile> file =
        fileDispatch ? fileDispatch.As<ICommandFile>() : ComPtr<ICommandFile>();
    ComPtr<IDispatch> commandDispatch;
    if (file) SHARED_CALL(ICommandFile, file->GetCommand(BSTR(command), commandDispatch.put()));
    if (!commandDispatch) {
        if (error) *error = LastError(data);
        return false;
    }
    // Rows are read into this local array and copied to out only at the end, so out is unchanged
    // on every false return.
    CSelectValueArray read;
    {
        // Created before QuerySQL so the result set held before the run is restored when the block
        // ends, on the early returns and on exceptions alike.
        KeptResult kept(data);
        LONG ok = 0;
        SHARED_CALL(IVantorData, data->QuerySQL(commandDispatch.get(), 0, 0, &ok));
        ComPtr<IDispatch> resultDispatch;
        // The result is requested only when QuerySQL reports success; otherwise result stays empty
        // and the last error is reported.
        if (ok) SHARED_CALL(IVantorData, data->GetQueryData(resultDispatch.put()));
        ComPtr<IQueryData> result =
            resultDispatch ? resultDispatch.As<IQueryData>() : ComPtr<IQueryData>();
        if (!result) {
            if (error) *error = LastError(data);
            return false;
        }
        // Only the rows wanted are fetched; the rest of the query is dropped.
        LONG code = ZAN_CONTINUE;
        // Because code starts as ZAN_CONTINUE, a limit of 0 fetches nothing, still counts as a
        // query with rows left, and is cancelled below.
        LONG records = 0;
        while (records < limit) {
            SHARED_CALL(IVantorData, data->Fetch(&code));
            if (code != ZAN_CONTINUE) break;
            ++records;
        }
        // Any code other than more rows or the end is a failure.
        if (code != ZAN_CONTINUE && code != ZAN_END) {
            if (error) *error = LastError(data);
            return false;
        }
        // The loop stopped at the limit with rows possibly left, so the rest of the query is
        // cancelled.
        if (code == ZAN_CONTINUE) {
            LONG cancelled = 0;
            data->CancelQuery(&cancelled);
        }
        LONG columns = 0;
        SHARED_CALL(IQueryData, result->GetColumnNum(&columns));
        // records is replaced by the result's own count and then capped: with limit 10 and a
        // result reporting 25 records, 10 rows are read.
        SHARED_CALL(IQueryData, result->GetRecordNum(&records));
        records = std::min<LONG>(records, limit);
        // A result with no columns gives no rows at all.
        for (LONG i = 0; columns > 0 && i < records; ++i) {
            RECORD_KIND kind = RECORD_NORMAL;
            BSTR first, second;
            SHARED_CALL(IQueryData, result->GetRecordColumnIndex(i, 0, &kind, &first));
            // The second column is read only when there is one; with a single column second is
            // left unused.
            if (columns > 1)
                SHARED_CALL(IQueryData, result->GetRecordColumnIndex(i, 1, &kind, &second));
            std::string text = trim ? Trimmed(first.str()) : first.str();
            std::string value;
            // With one column the value is a copy of the text when oneColumnValueIsText is set and
            // empty otherwise.
            if (columns > 1)
                value = trim ? Trimmed(second.str()) : second.str();
            else if (oneColumnValueIsText)
                value = text;
            read.AddNew(std::move(text), std::move(value));
        }
    }
    // Appended after the block ends, that is after the earlier result set is back; existing
    // entries of out are kept.
    for (int i = 0; i < read.GetSize(); ++i)
        out.AddNew(read.GetAt(i)->GetText(), read.GetAt(i)->GetValue());
    return true;
}

}  // namespace form

// -- the list ------------------------------------------------------------------------

std::vector<std::string> CSelectValueList::Columns() {
    // The column order matches the cell indexes used by the rows: 0 text, 1 state text, 2 value.
    return {form::FormString(form::kIdsChoiceColumn), form::FormString(form::kIdsStateColumn),
            form::FormString(form::kIdsValueColumn)};
}

// Selection and rows are cleared first; inserting at -1 appends, so the rows keep the order of
// values.
void CSelectValueList::Fill(const CSelectValueArray& values) {
    rows_.clear();
    selected_.clear();
    for (int i = 0; i < values.GetSize(); ++i) InsertValue(-1, *values.GetAt(i));
}

// values is emptied first; each state is read back through the row's state text.
void CSelectValueList::ReadAll(CSelectValueArray& values) const {
    values.RemoveAll();
    for (int i = 0; i < GetRowCount(); ++i) {
        const CSelectValue v = GetRowValue(i);
        values.AddNew(v.GetText(), v.GetValue(), v.GetState());
    }
}

// An out-of-range row leaves nothing selected.
void CSelectValueList::SelectRow(int row) {
    selected_.clear();
    if (row >= 0 && row < GetRowCount()) selected_.insert(row);
}

// Indexes outside the rows are dropped.
void CSelectValueList::SetSelectedRows(const std::set<int>& rows) {
    selected_.clear();
    for (int r : rows)
        if (r >= 0 && r < GetRowCount()) selected_.insert(r);
}

// A row outside 0 to the row count appends. Selected indexes at or after the insertion point move
// up by one so they keep marking the same rows: with {1, 3} selected, inserting at 2 gives {1, 4}.
// The return is the row actually used.
int CSelectValueList::InsertValue(int row, const CSelectValue& value) {
    if (row < 0 || row > GetRowCount()) row = GetRowCount();
    rows_.insert(rows_.begin() + row, {value.GetText(), value.GetStateText(), value.GetValue()});
    std::set<int> shifted;
    for (int r : selected_) shifted.insert(r >= row ? r + 1 : r);
    selected_ = std::move(shifted);
    return row;
}

void CSelectValueList::SetRowValue(int row, const CSelectValue& value) {
    // at throws std::out_of_range for a row that does not exist, as in GetRowValue and
    // SetStateRow.
    rows_.at(row) = {value.GetText(), value.GetStateText(), value.GetValue()};
}

CSelectValue CSelectValueList::GetRowValue(int row) const {
    const auto& cells = rows_.at(row);
    CSelectValue v;
    v.SetText(cells[0]);
    v.SetStateText(cells[1]);
    v.SetValue(cells[2]);
    return v;
}

void CSelectValueList::ClearStates() {
    // Together with SetStateRow this leaves exactly one row marked as selected.
    for (auto& cells : rows_) cells[1] = GetYesNoText(FALSE);
}

void CSelectValueList::SetStateRow(int row) {
    rows_.at(row)[1] = GetYesNoText(TRUE);
}

// A negative from means nothing is selected; to is not checked here, so callers pass 0, a
// neighbour or the last row. Rows A B C D with MoveTo(3, 0) become D A B C, and the selection
// follows the moved row to 0.
bool CSelectValueList::MoveTo(int from, int to) {
    if (from < 0 || from == to) return false;
    auto cells = std::move(rows_[from]);
    rows_.erase(rows_.begin() + from);
    rows_.insert(rows_.begin() + to, std::move(cells));
    SelectRow(to);
    return true;
}

bool CSelectValueList::MoveTop() {
    // Returns false when the first selected row is already at the top.
    return MoveTo(GetFirstSelected(), 0);
}

bool CSelectValueList::MoveUp() {
    const int row = GetFirstSelected();
    // The top row cannot move up, and no selection gives -1, so both return false.
    return row > 0 && MoveTo(row, row - 1);
}

bool CSelectValueList::MoveDown() {
    const int row = GetFirstSelected();
    // The last row cannot move down.
    return row >= 0 && row < GetRowCount() - 1 && MoveTo(row, row + 1);
}

bool CSelectValueList::MoveBottom() {
    // On an empty list with nothing selected, from is -1 and nothing moves.
    return MoveTo(GetFirstSelected(), GetRowCount() - 1);
}

bool CSelectValueList::DeleteSelected() {
    if (selected_.empty()) return false;
    // The set is ascending, so walking it in reverse erases the highest index first and the lower
    // indexes still point at their rows: with {1, 3}, row 3 goes before row 1.
    for (auto it = selected_.rbegin(); it != selected_.rend(); ++it)
        rows_.erase(rows_.begin() + *it);
    selected_.clear();
    return true;
}

// -- one choice ----------------------------------------------------------------------

CSelectDlg::CSelectDlg(BOOL addMode, BOOL allowBlank, Notify notify)
    : m_bAddMode(addMode), m_bAllowBlank(allowBlank), m_Notify(std::move(notify)) {}

// The value box starts checked only for a non-empty value, whose value is then remembered for
// re-checking. State index 0 stands for selected and 1 for not selected.
void CSelectDlg::SetSelectValue(const CSelectValue& value) {
    m_strText = value.GetText();
    m_strValue = value.GetValue();
    m_bValueChecked = m_strValue.empty() ? FALSE : TRUE;
    m_nStateIndex = value.GetState() ? 0 : 1;
    if (m_bValueChecked) m_strRemembered = m_strValue;
}

CSelectValue CSelectDlg::GetSelectValue() const {
    CSelectValue v;
    v.Set(m_strText, m_strValue, m_nStateIndex == 0);
    return v;
}

// A title without %s is returned unchanged.
std::string CSelectDlg::GetTitle() const {
    std::string title = form::FormString(form::kIdsChoiceTitle);
    if (const std::size_t at = title.find("%s"); at != std::string::npos)
        title.replace(at, 2, m_bAddMode ? "追加" : "変更");
    return title;
}

std::string CSelectDlg::GetOkText() const {
    return m_bAddMode ? "追加(&A)" : "OK";
}

std::string CSelectDlg::GetCancelText() const {
    return m_bAddMode ? "閉じる" : "キャンセル";
}

// While the value box is unchecked the value follows the text.
void CSelectDlg::OnTextChanged(std::string text) {
    m_strText = std::move(text);
    if (!m_bValueChecked) m_strValue = m_strText;
}

// Value edits count only with the box checked, and each is remembered.
void CSelectDlg::OnValueChanged(std::string value) {
    if (!m_bValueChecked) return;
    m_strValue = std::move(value);
    m_strRemembered = m_strValue;
}

// Checking restores the remembered value, or the text if none was kept; unchecking resets the
// value to the text. With text "A" and remembered "1", checking gives "1" and unchecking gives
// "A".
void CSelectDlg::OnValueBoxClicked(BOOL on) {
    m_bValueChecked = on ? TRUE : FALSE;
    if (m_bValueChecked)
        m_strValue = m_strRemembered.empty() ? m_strText : m_strRemembered;
    else
        m_strValue = m_strText;
}

// When blanks are refused, m_nFocusId names the empty field: the value when the box is checked,
// the text otherwise, since the two tests exclude each other. It then returns FALSE after the
// message. TRUE is returned only in change mode; in add mode the choice goes to m_Notify, the
// fields are cleared with the state set to not selected, and FALSE is returned.
BOOL CSelectDlg::OnOK() {
    m_nFocusId = 0;
    if (!m_bAllowBlank) {
        if (m_bValueChecked && m_strValue.empty()) m_nFocusId = form::kIdChoiceValue;
        if (!m_bValueChecked && m_strText.empty()) m_nFocusId = form::kIdChoiceText;
        if (m_nFocusId) {
            form::FormModule().MessageBox(form::FormString(form::kIdsBlankRefused),
                                          MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
    }
    if (!m_bAddMode) return TRUE;
    // Handed over at once; the receiver's copy is its own.
    if (m_Notify) m_Notify(GetSelectValue());
    m_strText.clear();
    m_strValue.clear();
    m_nStateIndex = 1;
    return FALSE;
}

// -- the command picker --------------------------------------------------------------

BOOL CImportResultSetDlg::OnInitDialog() {
    // Every call starts with no entries, no selection and no clearing item.
    m_Entries.clear();
    m_nSelection = -1;
    m_bHasClear = FALSE;
    if (!m_pData) return TRUE;
    ComPtr<IDispatch> d;
    SHARED_CALL(IVantorData, m_pData->GetCommandFile(d.put()));
    ComPtr<ICommandFile> file = d ? d.As<ICommandFile>() : ComPtr<ICommandFile>();
    if (!file) return TRUE;
    LONG count = 0;
    SHARED_CALL(ICommandFile, file->GetCommandNum(&count));
    for (LONG i = 0; i < count; ++i) {
        BSTR name;
        SHARED_CALL(ICommandFile, file->GetCommandName(i, &name));
        SHORT kind = 0;
        SHARED_CALL(ICommandFile, file->GetCommandKind(name, &kind));
        m_Entries.push_back({name.str(), kind});
    }
    // With a preset name the first entry starting with it is selected, comparing with ASCII
    // letters lowered: "Cust" matches "customer_list". No match leaves the selection at -1. The
    // clearing item is appended only in this case.
    if (!m_strCommandName.empty()) {
        auto lower = [](std::string s) {
            for (char& c : s)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            return s;
        };
        const std::string wanted = lower(m_strCommandName);
        for (std::size_t i = 0; i < m_Entries.size(); ++i) {
            if (lower(m_Entries[i].name).rfind(wanted, 0) == 0) {
                m_nSelection = static_cast<int>(i);
                break;
            }
        }
        m_Entries.push_back({form::kClearCommandText, 0});
        m_bHasClear = TRUE;
    }
    return TRUE;
}

std::string CImportResultSetDlg::GetOkText() const {
    return m_bAtRunTime ? "設定" : "インポート";
}

BOOL CImportResultSetDlg::OnOK() {
    // An out-of-range selection, including -1, is refused.
    if (m_nSelection < 0 || m_nSelection >= static_cast<int>(m_Entries.size())) return FALSE;
    const Entry& e = m_Entries[static_cast<std::size_t>(m_nSelection)];
    // The preset list ends with the clearing item.
    const bool clear = m_bHasClear && m_nSelection == static_cast<int>(m_Entries.size()) - 1;
    if (clear) {
        m_strCommandName.clear();
        m_nCommandKind = 0;
        // Clearing also turns off the run-time setting.
        m_bAtRunTime = FALSE;
    } else {
        m_strCommandName = e.name;
        m_nCommandKind = e.kind;
    }
    return TRUE;
}

// -- the editing both share ----------------------------------------------------------

namespace form {

SelectValueEditor::SelectValueEditor(IVantorData* data, bool trimCommandChoices)
    : m_pData(data), m_bTrim(trimCommandChoices) {}

// Any other button id moves nothing and returns false.
bool SelectValueEditor::Move(UINT buttonId) {
    switch (buttonId) {
        case kIdMoveTop:
            return m_List.MoveTop();
        case kIdMoveUp:
            return m_List.MoveUp();
        case kIdMoveDown:
            return m_List.MoveDown();
        case kIdMoveBottom:
            return m_List.MoveBottom();
        default:
            return false;
    }
}

bool SelectValueEditor::DeleteSelected() {
    return m_List.DeleteSelected();
}

// Marks the first selected row as the only selected choice; with no selection nothing changes.
bool SelectValueEditor::SelectState() {
    const int row = m_List.GetFirstSelected();
    if (row < 0) return false;
    m_List.ClearStates();
    m_List.SetStateRow(row);
    return true;
}

// A new choice marked as selected clears every other state first, so it becomes the only one; it
// is always appended at the end.
void SelectValueEditor::AddChoice(const CSelectValue& value) {
    if (value.GetState()) m_List.ClearStates();
    m_List.InsertValue(-1, value);
}

CSelectDlg SelectValueEditor::MakeAddDialog() {
    // The callback keeps this, so the editor must outlive the dialog.
    return CSelectDlg(TRUE, m_bAllowBlank, [this](const CSelectValue& v) { AddChoice(v); });
}

// Null when nothing is selected; a change dialog gets no callback because its result is applied
// through ApplyChange.
std::unique_ptr<CSelectDlg> SelectValueEditor::MakeChangeDialog() const {
    const int row = m_List.GetFirstSelected();
    if (row < 0) return nullptr;
    auto dlg = std::make_unique<CSelectDlg>(FALSE, m_bAllowBlank, nullptr);
    dlg->SetSelectValue(m_List.GetRowValue(row));
    return dlg;
}

// Writes to the first row selected now, which need not be the row the dialog was made from.
bool SelectValueEditor::ApplyChange(const CSelectDlg& dlg) {
    const int row = m_List.GetFirstSelected();
    if (row < 0) return false;
    const CSelectValue v = dlg.GetSelectValue();
    if (v.GetState()) m_List.ClearStates();
    m_List.SetRowValue(row, v);
    return true;
}

// A negative limit is passed as 0. An exception shows its message and leaves the list as it was;
// on success Fill replaces every row rather than adding.
bool SelectValueEditor::ImportFile(const std::string& path, BOOL tab, BOOL header) {
    WaitCursor wait;
    CSelectValueArray read;
    try {
        SetSelectValueImportLimit(m_nLimit < 0 ? 0 : m_nLimit);
        ImportSelectValuesFromFile(&read, path.c_str(), tab, header);
    } catch (const std::exception& e) {
        FormModule().MessageBox(e.what(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    m_List.Fill(read);
    return true;
}

bool SelectValueEditor::ImportCommand(const std::string& name) {
    WaitCursor wait;
    CSelectValueArray read;
    std::string error;
    bool ok = false;
    try {
        // m_bTrim is passed both for trimming and for copying the text into the value of a
        // one-column result.
        ok = ImportChoicesFromCommand(m_pData, name, m_nLimit, m_bTrim, m_bTrim, read, &error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!ok) {
        // A failure without a message, such as a null data object, returns quietly.
        if (!error.empty()) FormModule().MessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    m_List.Fill(read);
    return true;
}

}  // namespace form

// -- the page ------------------------------------------------------------------------

CPropSelectValuePage::CPropSelectValuePage(CFeSelect* selection, const CItemInfoArray* items,
                                           const CVariableInfoArray* variables, IVantorData* data,
                                           BOOL isRecordForm)
    : CQorPropertyPage(selection, form::kPageSelectValue, "選択", form::kSelectValuePageHelp),
      m_pItems(items),
      m_pVariables(variables),
      m_bRecordForm(isRecordForm),
      m_Editor(data, true) {}

BOOL CPropSelectValuePage::IsApplicable(short type) const {
    // The choice page applies only to edit, list, combo and check box elements.
    return type == Type_Edit || type == Type_List || type == Type_Combo || type == Type_Checkbox;
}

CItemInfo* CPropSelectValuePage::BoundItem(const CFeBaseObject* p) const {
    // The element's item index addresses the item array; a missing array or an index outside it
    // gives null, as in BoundVariable.
    const int index = p->GetItemIndex();
    if (!m_pItems || index < 0 || index >= m_pItems->GetSize()) return nullptr;
    return m_pItems->GetAt(index);
}

CVariableInfo* CPropSelectValuePage::BoundVariable(const CFeBaseObject* p) const {
    const int index = p->GetItemIndex();
    if (!m_pVariables || index < 0 || index >= m_pVariables->GetSize()) return nullptr;
    return m_pVariables->GetAt(index);
}

// Every field is reset first, so the page stays disabled unless exactly one applicable object is
// bound to an item on a record form or to a variable otherwise. Blanks stay allowed for variables,
// whose blank text stays empty.
void CPropSelectValuePage::ReadObjects(const CFeSelect& selection) {
    std::vector<CFeBaseObject*> objects;
    GetApplicableObjects(objects, selection);
    m_bDisabled = TRUE;
    m_Choices.RemoveAll();
    m_strItemName.clear();
    m_strTypeName.clear();
    m_strBlankText.clear();
    m_strDynamicCommand.clear();
    m_Editor.SetAllowBlank(TRUE);
    if (objects.size() == 1) {
        if (m_bRecordForm) {
            if (CItemInfo* item = BoundItem(objects.front())) {
                m_bDisabled = FALSE;
                m_Choices.Assign(*item->GetSelectValues());
                m_strItemName = item->GetItemName();
                m_strTypeName = item->GetTypeName();
                m_strBlankText = item->GetNullText();
                m_Editor.SetAllowBlank(item->GetNull());
                m_strDynamicCommand = item->GetDynamicCommand();
            }
        } else if (CVariableInfo* v = BoundVariable(objects.front())) {
            m_bDisabled = FALSE;
            m_Choices.Assign(*v->GetSelectValues());
            m_strItemName = v->GetItemName();
            m_strTypeName = v->GetTypeName();
            m_strDynamicCommand = v->GetDynamicCommand();
        }
    }
    // The run-time setting is on exactly when the bound object has a command name.
    m_bHasDynamic = m_strDynamicCommand.empty() ? FALSE : TRUE;
}

void CPropSelectValuePage::Setup() {
    m_Editor.List().Fill(m_Choices);
}

// Only the listed controls follow the disabled state; any other id is always enabled.
BOOL CPropSelectValuePage::IsControlEnabled(UINT id) const {
    switch (id) {
        case form::kIdChoiceItemLabel:
        case form::kIdChoiceTypeLabel:
        case form::kIdChoiceBlankLabel:
        case form::kIdChoiceList:
        case form::kIdChoiceLimit:
        case form::kIdChoiceLimitSpin:
        case form::kIdMoveTop:
        case form::kIdMoveUp:
        case form::kIdMoveDown:
        case form::kIdMoveBottom:
        case form::kIdAddChoice:
        case form::kIdChangeChoice:
        case form::kIdDeleteChoice:
        case form::kIdImportChoices:
            return !m_bDisabled;
        default:
            return TRUE;
    }
}

BOOL CPropSelectValuePage::Validate() {
    // A negative limit is refused with the framework's own integer message before the list is
    // copied into m_Choices, which WriteObject then writes.
    if (m_Editor.GetLimit() < 0) return Refuse(form::kIdChoiceLimit, form::kInvalidInteger);
    m_Editor.List().ReadAll(m_Choices);
    return TRUE;
}

void CPropSelectValuePage::WriteObject(CFeBaseObject* p) {
    if (m_bDisabled) return;
    // The command name is stored only while the run-time setting is on, and cleared otherwise.
    const std::string dynamic = m_bHasDynamic ? m_strDynamicCommand : std::string();
    if (m_bRecordForm) {
        if (CItemInfo* item = BoundItem(p)) {
            item->GetSelectValues()->Assign(m_Choices);
            item->SetDynamicCommand(dynamic);
        }
    } else if (CVariableInfo* v = BoundVariable(p)) {
        v->GetSelectValues()->Assign(m_Choices);
        v->SetDynamicCommand(dynamic);
    }
}

void CPropSelectValuePage::OnMove(UINT buttonId) {
    if (m_Editor.Move(buttonId)) MarkModified(TRUE);
}

void CPropSelectValuePage::OnDelete() {
    if (m_Editor.DeleteSelected()) MarkModified(TRUE);
}

void CPropSelectValuePage::OnSelectState() {
    if (m_Editor.SelectState()) MarkModified(TRUE);
}

void CPropSelectValuePage::OnChoiceAdded(const CSelectValue& value) {
    m_Editor.AddChoice(value);
    MarkModified(TRUE);
}

CSelectDlg CPropSelectValuePage::MakeAddDialog() {
    // Unlike the editor's own add dialog, this one goes through OnChoiceAdded so the page is
    // marked modified.
    return CSelectDlg(TRUE, m_Editor.AllowsBlank(),
                      [this](const CSelectValue& v) { OnChoiceAdded(v); });
}

void CPropSelectValuePage::OnChanged(const CSelectDlg& dlg) {
    if (m_Editor.ApplyChange(dlg)) MarkModified(TRUE);
}

void CPropSelectValuePage::OnImportFile(const std::string& path, BOOL tab, BOOL header) {
    if (m_Editor.ImportFile(path, tab, header)) MarkModified(TRUE);
}

void CPropSelectValuePage::PrepareImportDialog(CImportResultSetDlg& dlg) const {
    dlg.SetCommandName(m_strDynamicCommand);
    dlg.SetAtRunTime(m_bHasDynamic);
}

void CPropSelectValuePage::OnImportCommand(const CImportResultSetDlg& dlg) {
    // The choices are imported now only when a command is chosen and not kept for run time; the
    // clearing item gives an empty name and imports nothing. The page is marked modified even if
    // the import fails.
    m_bHasDynamic = dlg.GetAtRunTime();
    m_strDynamicCommand = dlg.GetCommandName();
    if (!m_bHasDynamic && !m_strDynamicCommand.empty()) m_Editor.ImportCommand(m_strDynamicCommand);
    MarkModified(TRUE);
}

// -- the dialog ----------------------------------------------------------------------

CSelectValueDlg::CSelectValueDlg(IVantorData* data) : m_Editor(data, false) {}

INT_PTR CSelectValueDlg::DoModal(ui::DialogProvider* provider) {
    // Without a provider nothing is shown and IDCANCEL is returned.
    if (!provider) return IDCANCEL;
    ui::DialogRequest request;
    request.templateId = form::kSelectValueDlgTemplate;
    request.model = this;
    return provider->DoModal(request).result;
}

void CSelectValueDlg::SetItem(const CItemInfo& item) {
    m_strItemName = item.GetItemName();
    m_strTypeName = item.GetTypeName();
    m_Editor.SetAllowBlank(item.GetNull());
    m_strBlankText = item.GetNullText();
}

void CSelectValueDlg::SetVariable(const CVariableInfo& variable) {
    m_strItemName = variable.GetItemName();
    m_strTypeName = variable.GetTypeName();
    // Variables always allow blanks, and the blank text is left as it was.
    m_Editor.SetAllowBlank(TRUE);
}

void CSelectValueDlg::SetSelectValues(const CSelectValueArray& values) {
    m_Choices.Assign(values);
}

void CSelectValueDlg::OnInitDialog() {
    m_Editor.List().Fill(m_Choices);
}

void CSelectValueDlg::OnImportFile(const std::string& path, BOOL tab, BOOL header) {
    m_Editor.ImportFile(path, tab, header);
}

void CSelectValueDlg::OnImportCommand(const CImportResultSetDlg& dlg) {
    // Here any chosen command is imported at once, without the run-time setting the page keeps.
    if (!dlg.GetCommandName().empty()) m_Editor.ImportCommand(dlg.GetCommandName());
}

void CSelectValueDlg::OnOK() {
    // The edited rows replace m_Choices, the copy the caller reads back.
    m_Editor.List().ReadAll(m_Choices);
}
