// The join dialogs, the remove-tables dialog and the find-column dialog.
#include "designer/joins/dialogs.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "core/columninfo.h"
#include "core/tableinfo.h"
#include "designer/joins/strings.h"
#include "designer/routines.h"
#include "designer/tabledialogs.h"
#include "designer/vantorctrl.h"

namespace designer {

namespace {

// Yes/No question with No as the default button, so pressing Enter keeps a table that is still in
// use.
constexpr UINT kAskUsedTable = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;

// A null command or a negative index gives an empty pointer without calling the command. The index
// is narrowed to SHORT for the call.
ComPtr<ITableInfo> JoinDlgTable(ICommandInfo* command, int index) {
    ComPtr<ITableInfo> table;
    if (!command || index < 0) return table;
    ComPtr<IDispatch> made;
    command->GetTableFromIndex(static_cast<SHORT>(index), made.put());
    if (made) made->QueryInterface(ITableInfo::kIid, table.put_void());
    return table;
}

ComPtr<IColumnInfo> JoinDlgColumn(ITableInfo* table, int index) {
    ComPtr<IColumnInfo> column;
    if (!table || index < 0) return column;
    ComPtr<IDispatch> made;
    table->GetColumnIndex(index, made.put());
    if (made) made->QueryInterface(IColumnInfo::kIid, column.put_void());
    return column;
}

LONG JoinDlgTableCount(ICommandInfo* command) {
    LONG n = 0;
    if (command) command->GetTableNum(&n);
    return n;
}

// "%s" placeholders filled in order.
std::string JoinDlgNames(const std::string& pattern, const std::string& first,
                         const std::string& second) {
    std::string out;
    int used = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            out += used++ == 0 ? first : second;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// A null column is treated as TYPE_UNKNOWN, so every list item still gets an image index.
int JoinDlgColumnImage(IColumnInfo* column) {
    DATA_TYPE type = TYPE_UNKNOWN;
    if (column) column->get_DataType(&type);
    return GetColumnImageIndex(static_cast<int>(type), FALSE);
}

}  // namespace

// call_once makes the registration happen only once per process, even though each dialog
// constructor calls this. The shared control strings are registered before the join strings.
void RegisterJoinDialogStrings() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterControlStrings();
        ui::Module& m = ControlModule();
        m.AddString(kIdsJoinIncomplete, "表または列が設定されていません。");
        m.AddString(kIdsJoinSameTable, "左右に同一の列が設定されています。");
        m.AddString(kIdsJoinExists, "すでに同じ結合が存在します。");
        m.AddString(kIdsJoinKeepFirst,
                    "「%s」の全レコードと「%s」の同じ結合フィールドのレコードだけを含める");
        m.AddString(kIdsJoinKeepSecond,
                    "「%s」の全レコードと「%s」の同じ結合フィールドのレコードだけを含める");
        m.AddString(kIdsJoinTable1, "テーブル(1)");
        m.AddString(kIdsJoinTable2, "テーブル(2)");
        m.AddString(kIdsJoinEqual, "等価結合");
        m.AddString(kIdsJoinLeftOuter, "左外部結合");
        m.AddString(kIdsJoinRightOuter, "右外部結合");
        m.AddString(kIdsTableInUse, "表 '%1' は使用されています。削除してもよろしいてすか？");
    });
}

// -- CJoinDlg --

CJoinDlg::CJoinDlg(ComPtr<ICommandInfo> command, bool checkExisting, bool useExplanations)
    : command_(std::move(command)),
      checkExisting_(checkExisting),
      useExplanations_(useExplanations) {
    RegisterJoinDialogStrings();
}

void CJoinDlg::SetJoin(int t1, int c1, int t2, int c2, int kind) {
    join_ = {t1, c1, t2, c2, kind};
}

// For an outer join, the join number indexes the outer-join list directly. Otherwise the pair is
// made of entries entry - 1 and entry of join group joinNo, so entry must be at least 1, and the
// kind is set to 0, an equal join.
void CJoinDlg::LoadJoin(int joinNo, int entry, short outer) {
    if (!command_) return;
    if (outer) {
        LONG t1 = -1, c1 = -1, t2 = -1, c2 = -1, ok = 0;
        OUTERJOIN_KIND kind = OUTER_EQUAL;
        command_->GetOuterJoinInfo(joinNo, &t1, &c1, &t2, &c2, &kind, &ok);
        SetJoin(t1, c1, t2, c2, static_cast<int>(kind));
        return;
    }
    LONG t1 = -1, c1 = -1, t2 = -1, c2 = -1;
    BSTR name;
    DATA_TYPE type = TYPE_UNKNOWN;
    command_->GetJoinInfo(joinNo, entry - 1, &t1, &c1, &name, &type);
    command_->GetJoinInfo(joinNo, entry, &t2, &c2, &name, &type);
    SetJoin(t1, c1, t2, c2, 0);
}

void CJoinDlg::GetJoin(int* t1, int* c1, int* t2, int* c2, int* kind) const {
    if (t1) *t1 = join_.table1;
    if (c1) *c1 = join_.column1;
    if (t2) *t2 = join_.table2;
    if (c2) *c2 = join_.column2;
    if (kind) *kind = join_.kind;
}

// In the same direction, only two equal joins count as the same join. With the sides swapped,
// equal still matches equal, and kinds 1 and 2 match each other because swapping the sides turns
// one outer kind into the other. Any other combination is a different join.
BOOL CJoinDlg::IsSameJoin(int t1, int c1, int t2, int c2, int kind) const {
    const JoinSpec& d = join_;
    if (d.table1 == t1 && d.column1 == c1 && d.table2 == t2 && d.column2 == c2) {
        return d.kind == 0 && kind == 0 ? TRUE : FALSE;
    }
    if (d.table1 == t2 && d.column1 == c2 && d.table2 == t1 && d.column2 == c1) {
        const bool mirrored =
            (d.kind == 0 && kind == 0) || (d.kind == 1 && kind == 2) || (d.kind == 2 && kind == 1);
        return mirrored ? TRUE : FALSE;
    }
    return FALSE;
}

// Reloads the table names and checks the stored join against them. A table or column index that is
// out of range becomes -1, which means no selection. Example: a stored column 7 on a table with 5
// columns gives columnSel_ of -1. Kind 1 checks Keep second and kind 2 checks Keep first. OnOK
// maps them back the same way.
void CJoinDlg::OnInitDialog() {
    tables_.clear();
    const LONG n = JoinDlgTableCount(command_.get());
    for (LONG i = 0; i < n; ++i) {
        BSTR name;
        if (ComPtr<ITableInfo> table = JoinDlgTable(command_.get(), static_cast<int>(i))) {
            table->get_TableName(&name);
        }
        tables_.push_back(name.str());
    }
    const int tables[2] = {join_.table1, join_.table2};
    const int columns[2] = {join_.column1, join_.column2};
    for (int side = 0; side < 2; ++side) {
        tableSel_[side] = tables[side] >= 0 && tables[side] < n ? tables[side] : -1;
        columns_[side].clear();
        if (tableSel_[side] >= 0) FillColumns(side);
        const int count = static_cast<int>(columns_[side].size());
        columnSel_[side] = columns[side] >= 0 && columns[side] < count ? columns[side] : -1;
    }
    checked_ = join_.kind == 1 ? kIdcKeepSecond : join_.kind == 2 ? kIdcKeepFirst : kIdcEqual;
}

// Each column shows either its explanation or its name, according to useExplanations_. A column
// that cannot be fetched still adds an item, so list indexes stay equal to column indexes.
void CJoinDlg::FillColumns(int side) {
    columns_[side].clear();
    ComPtr<ITableInfo> table = JoinDlgTable(command_.get(), tableSel_[side]);
    LONG n = 0;
    if (table) table->GetColumnNum(&n);
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IColumnInfo> column = JoinDlgColumn(table.get(), static_cast<int>(i));
        BSTR text;
        if (column) {
            if (useExplanations_) {
                column->get_Explanation(&text);
            } else {
                column->get_ColumnName(&text);
            }
        }
        columns_[side].push_back({text.str(), JoinDlgColumnImage(column.get())});
    }
}

// A negative table only records the selection; the column list and column selection stay as they
// were. Otherwise the columns are reloaded and the column selection is cleared.
void CJoinDlg::OnTableChanged(int side, int table) {
    tableSel_[side] = table;
    if (table < 0) return;
    FillColumns(side);
    columnSel_[side] = -1;
}

// With no table chosen, the default label for that side is used in the radio captions.
std::string CJoinDlg::SideName(int side) const {
    const int table = tableSel_[side];
    if (table < 0 || !command_) return ControlString(side == 0 ? kIdsJoinTable1 : kIdsJoinTable2);
    BSTR name;
    command_->GetTableName(table, &name);
    return name.str();
}

std::string CJoinDlg::RadioText(UINT id) const {
    if (id == kIdcEqual) return "両方のテーブルの結合フィールドが同じ行だけを含める";
    if (id == kIdcKeepFirst)
        return JoinDlgNames(ControlString(kIdsJoinKeepFirst), SideName(0), SideName(1));
    if (id == kIdcKeepSecond) {
        return JoinDlgNames(ControlString(kIdsJoinKeepSecond), SideName(1), SideName(0));
    }
    return {};
}

// Checks are made in this order: an empty selection, then the same table on both sides, then, only
// when checkExisting_ is set, a join that already exists. Each failure shows its message and
// leaves join_ unchanged, so GetJoin still returns the previous join.
BOOL CJoinDlg::OnOK() {
    const int kind = checked_ == kIdcKeepFirst ? 2 : checked_ == kIdcKeepSecond ? 1 : 0;
    const JoinSpec chosen{tableSel_[0], columnSel_[0], tableSel_[1], columnSel_[1], kind};
    if (chosen.table1 < 0 || chosen.column1 < 0 || chosen.table2 < 0 || chosen.column2 < 0) {
        ControlModule().MessageBox(kIdsJoinIncomplete, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (chosen.table1 == chosen.table2) {
        ControlModule().MessageBox(kIdsJoinSameTable, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (checkExisting_ && command_) {
        LONG exists = FALSE;
        command_->IsExistTableJoin(chosen.table1, chosen.column1, chosen.table2, chosen.column2,
                                   chosen.kind, &exists);
        if (exists) {
            ControlModule().MessageBox(kIdsJoinExists, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
    }
    join_ = chosen;
    return TRUE;
}

// -- CJoin and CJoinInfoDlg --

void CJoin::Get(int* t1, int* c1, int* t2, int* c2, int* kind) const {
    *t1 = join_.table1;
    *c1 = join_.column1;
    *t2 = join_.table2;
    *c2 = join_.column2;
    *kind = join_.kind;
}

CJoinInfoDlg::CJoinInfoDlg(ComPtr<ICommandInfo> command, CVantorCtrl* control)
    : command_(std::move(command)), control_(control) {
    RegisterJoinDialogStrings();
}

// Kind 0 is an equal join and kind 1 a right outer join. Any other value is shown as a left outer
// join.
std::string CJoinInfoDlg::KindText(int kind) {
    if (kind == 0) return ControlString(kIdsJoinEqual);
    return ControlString(kind == 1 ? kIdsJoinRightOuter : kIdsJoinLeftOuter);
}

void CJoinInfoDlg::OnInitDialog() {
    Refresh(FALSE);
    UpdateButtons();
}

// Rebuilds every row from the command and clears the selection. In each join group, the entries
// next to each other form a pair, so a group of n entries gives n - 1 rows. A pair is left out
// when an outer join of kind 1 exists over the same columns. All outer joins are then added with
// their own kinds. With redraw set, the join diagram is repainted if one is shown.
void CJoinInfoDlg::Refresh(BOOL redraw) {
    rows_.clear();
    selected_ = -1;
    int row = 0;
    if (command_) {
        LONG groups = 0;
        command_->GetJoinKindNum(&groups);
        for (LONG g = 0; g < groups; ++g) {
            LONG n = 0;
            command_->GetJoinNum(g, &n);
            for (LONG i = 0; i + 1 < n; ++i) {
                LONG t1 = -1, c1 = -1, t2 = -1, c2 = -1;
                BSTR name;
                DATA_TYPE type = TYPE_UNKNOWN;
                command_->GetJoinInfo(g, i, &t1, &c1, &name, &type);
                command_->GetJoinInfo(g, i + 1, &t2, &c2, &name, &type);
                // An outer join over the same columns is listed as such below.
                LONG outer = FALSE;
                command_->IsExistTableJoin(t1, c1, t2, c2, 1, &outer);
                if (outer) continue;
                AddRow(row++, t1, c1, t2, c2, 0);
            }
        }
        LONG outers = 0;
        command_->GetOuterJoinNum(&outers);
        for (LONG k = 0; k < outers; ++k) {
            LONG t1 = -1, c1 = -1, t2 = -1, c2 = -1, ok = 0;
            OUTERJOIN_KIND kind = OUTER_EQUAL;
            command_->GetOuterJoinInfo(k, &t1, &c1, &t2, &c2, &kind, &ok);
            AddRow(row++, t1, c1, t2, c2, static_cast<int>(kind));
        }
    }
    if (redraw && control_ && control_->neighbours().panes) {
        DesignerPanes* panes = control_->neighbours().panes;
        if (panes->HasJoinDiagram()) panes->RepaintJoinDiagram();
    }
}

// Each side is shown as "table.column" with its column-type image. The insert position is clamped
// to the range from 0 to the row count; for example, row -3 becomes 0 and row 99 appends. The
// CJoin kept in the row is what Edit and Delete read back later.
void CJoinInfoDlg::AddRow(int row, int t1, int c1, int t2, int c2, int kind) {
    auto item = [this](int t, int c) {
        ComPtr<ITableInfo> table = JoinDlgTable(command_.get(), t);
        ComPtr<IColumnInfo> column = JoinDlgColumn(table.get(), c);
        BSTR tableName, columnName;
        if (table) table->get_TableName(&tableName);
        if (column) column->get_ColumnName(&columnName);
        return JoinListItem{tableName.str() + "." + columnName.str(),
                            JoinDlgColumnImage(column.get())};
    };
    Row r{item(t1, c1), item(t2, c2), KindText(kind),
          std::make_unique<CJoin>(t1, c1, t2, c2, kind)};
    const auto at = std::min<std::size_t>(static_cast<std::size_t>(std::max(row, 0)), rows_.size());
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), std::move(r));
}

void CJoinInfoDlg::Select(int row) {
    selected_ = row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1;
    UpdateButtons();
}

void CJoinInfoDlg::UpdateButtons() {
    editEnabled_ = selected_ >= 0;
}

BOOL CJoinInfoDlg::IsEnabled(UINT id) const {
    if (id == kIdcEdit || id == kIdcDelete) return editEnabled_ ? TRUE : FALSE;
    return TRUE;
}

void CJoinInfoDlg::OnAdd() {
    if (!control_ || !control_->neighbours().dialogs) return;
    // With existing-join checking on, the join dialog rejects a join that the command already has.
    CJoinDlg dlg(command_, true, control_->UseTableNameMap() != FALSE);
    DialogRequest request;
    request.templateId = kIddJoin;
    request.model = &dlg;
    if (control_->neighbours().dialogs->DoModal(request).result != IDOK || !command_) return;
    const JoinSpec j = dlg.GetJoin();
    LONG added = FALSE;
    command_->AddTableJoin(j.table1, j.column1, j.table2, j.column2, j.kind, &added);
    // A refused join leaves the list as it is.
    if (!added) return;
    Refresh(TRUE);
    UpdateButtons();
}

// Existing-join checking is turned off here, so OnOK also accepts a join that matches one already
// in the command, such as the unchanged original.
void CJoinInfoDlg::OnEdit() {
    if (selected_ < 0 || !control_ || !control_->neighbours().dialogs) return;
    const JoinSpec old = rows_[static_cast<std::size_t>(selected_)].join->Join();
    CJoinDlg dlg(command_, false, control_->UseTableNameMap() != FALSE);
    dlg.SetJoin(old.table1, old.column1, old.table2, old.column2, old.kind);
    DialogRequest request;
    request.templateId = kIddJoin;
    request.model = &dlg;
    if (control_->neighbours().dialogs->DoModal(request).result != IDOK || !command_) return;
    const JoinSpec j = dlg.GetJoin();
    LONG ok = FALSE;
    // The old join is identified by its columns and kind, and is replaced by the new one. The list
    // is refreshed whatever ok reports.
    command_->ChangeJoin(old.table1, old.column1, old.table2, old.column2, old.kind, j.table1,
                         j.column1, j.table2, j.column2, j.kind, &ok);
    Refresh(TRUE);
    UpdateButtons();
}

void CJoinInfoDlg::OnDelete() {
    if (selected_ < 0 || !command_) return;
    const JoinSpec old = rows_[static_cast<std::size_t>(selected_)].join->Join();
    LONG ok = FALSE;
    // The join is removed by its four indexes only; its kind is not passed.
    command_->CancelTableJoin2(old.table1, old.column1, old.table2, old.column2, &ok);
    Refresh(TRUE);
    UpdateButtons();
}

// -- CDeleteTableDlg --

std::vector<std::string> CDeleteTableDlg::Headings() const {
    std::vector<std::string> out;
    // With dummy owners there is no owner column, so only the name heading is returned. Otherwise
    // the owner heading depends on the database kind, and an unknown kind gets an empty heading so
    // that the owner column still exists.
    if (!dummyOwner_) {
        DB_KIND kind = DB_NONE;
        if (data) data->get_DBKind(&kind);
        switch (kind) {
            case DB_ORACLE:
                out.emplace_back("オーナー名");
                break;
            case DB_NEC:
            case DB_FUJITSU:
            case DB_DB2:
                out.emplace_back("スキーマ");
                break;
            case DB_ODBC:
            case DB_SQLSERVER:
                out.emplace_back("オーナー");
                break;
            default:
                out.emplace_back();
        }
    }
    out.push_back(ControlString(nameMap ? kIdsTableExplanation : kIdsTableName));
    return out;
}

// Fills one row for each table in the command. The shown owner is blank when owners are dummies,
// but commandOwner keeps the real one for lookups. With nameMap set, the shown text is the table's
// explanation and name keeps the physical name. The first row starts selected.
void CDeleteTableDlg::OnInitDialog() {
    RegisterJoinDialogStrings();
    LONG dummy = FALSE;
    if (data) data->get_DummyOwner(&dummy);
    dummyOwner_ = dummy != FALSE;
    rows_.clear();
    const LONG n = JoinDlgTableCount(command.get());
    for (LONG i = 0; i < n; ++i) {
        BSTR owner, name;
        command->GetOwnerName(i, &owner);
        command->GetTableName(i, &name);
        Row row;
        row.owner = dummyOwner_ ? std::string() : owner.str();
        row.commandOwner = owner.str();
        row.name = name.str();
        row.text = name.str();
        if (nameMap) {
            ComPtr<IDispatch> made;
            command->GetTable(owner, name, made.put());
            ComPtr<ITableInfo> table;
            if (made) made->QueryInterface(ITableInfo::kIid, table.put_void());
            BSTR explanation;
            if (table) table->get_Explanation(&explanation);
            row.text = explanation.str();
        }
        rows_.push_back(std::move(row));
    }
    if (!rows_.empty()) rows_[0].selected = true;
}

void CDeleteTableDlg::SetSelected(int row, bool selected) {
    if (row >= 0 && row < static_cast<int>(rows_.size())) {
        rows_[static_cast<std::size_t>(row)].selected = selected;
    }
}

// Delete all needs at least one row, and Delete needs at least one selected row.
void CDeleteTableDlg::UpdateButtons() {
    deleteAllEnabled_ = !rows_.empty();
    deleteEnabled_ =
        std::any_of(rows_.begin(), rows_.end(), [](const Row& r) { return r.selected; });
}

BOOL CDeleteTableDlg::IsEnabled(UINT id) const {
    if (id == kIdcDeleteAll) return deleteAllEnabled_ ? TRUE : FALSE;
    if (id == IDOK) return deleteEnabled_ ? TRUE : FALSE;
    return TRUE;
}

// Returns false if there are no panes, or if the user declines to remove a table that is still in
// use. Otherwise it returns what RemoveTable reports.
bool CDeleteTableDlg::RemoveRow(const Row& row, bool allButton) {
    DesignerPanes* panes = control ? control->neighbours().panes : nullptr;
    if (!panes) return false;
    // When nameMap is off, text is the same as name, so the physical name is used in both cases.
    const std::string table = nameMap ? row.name : row.text;
    // The table is found by the command's owner, also when the list shows
    // none: an empty owner would find no table to remove.
    if (panes->IsTableUsed(row.commandOwner, table)) {
        std::string shown;
        if (allButton) {
            // Always the physical name, with the "." also after no owner.
            shown = row.owner + "." + table;
        } else if (nameMap && command) {
            ComPtr<IDispatch> made;
            command->GetTable(BSTR(row.commandOwner), BSTR(table), made.put());
            ComPtr<ITableInfo> info;
            if (made) made->QueryInterface(ITableInfo::kIid, info.put_void());
            BSTR explanation;
            if (info) info->get_Explanation(&explanation);
            shown = explanation.str();
        } else {
            // A blank owner gives just the table name, instead of a name with a leading ".".
            shown = row.owner.empty() ? table : row.owner + "." + table;
        }
        const std::string text = FormatControlString(kIdsTableInUse, {shown});
        if (ControlModule().MessageBox(text, kAskUsedTable) != IDYES) return false;
    }
    return panes->RemoveTable(row.commandOwner, table) != FALSE;
}

// removed is in ascending order, so erasing from the back keeps the remaining indexes valid. The
// selection then moves to the first removed position, or to the row before it if that position is
// now past the end. Example: with 5 rows and row 4 removed, row 3 is selected.
void CDeleteTableDlg::DropRows(const std::vector<int>& removed) {
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
        rows_.erase(rows_.begin() + *it);
    }
    for (Row& r : rows_) r.selected = false;
    if (!removed.empty() && !rows_.empty()) {
        const int first = removed.front();
        SetSelected(first < static_cast<int>(rows_.size()) ? first : first - 1, true);
    }
}

// Works on a copy of the rows, and the indexes of removed rows refer to it. rows_ is changed only
// afterwards, by DropRows. TRUE, which makes the view close, is returned only when no rows remain.
BOOL CDeleteTableDlg::OnOK() {
    std::vector<int> removed;
    const std::vector<Row> rows = rows_;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        if (rows[static_cast<std::size_t>(i)].selected && RemoveRow(rows[i], false)) {
            removed.push_back(i);
        }
    }
    // Nothing removed: the list stays as it was.
    if (removed.empty()) return rows_.empty() ? TRUE : FALSE;
    DropRows(removed);
    UpdateButtons();
    return rows_.empty() ? TRUE : FALSE;
}

// Tries every row, asking about each table that is still in use. Returns TRUE even if some tables
// stay.
BOOL CDeleteTableDlg::OnDeleteAll() {
    std::vector<int> removed;
    const std::vector<Row> rows = rows_;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        if (RemoveRow(rows[static_cast<std::size_t>(i)], true)) removed.push_back(i);
    }
    DropRows(removed);
    UpdateButtons();
    return TRUE;
}

// -- CZoomTable --

void CZoomTable::SetMode(int mode) {
    mode_ = mode;
    Filter();
}

void CZoomTable::SetText(std::string text) {
    text_ = std::move(text);
    Filter();
}

// An empty search text lists every name. In mode 1 a name is listed if it contains the text
// anywhere; in any other mode the text must be at the start. Each listed entry keeps its index in
// names_, which OnAdd passes on. Example: with the text "ab", the name "cab" is listed only in
// mode 1.
void CZoomTable::Filter() {
    listed_.clear();
    for (int i = 0; i < static_cast<int>(names_.size()); ++i) {
        const std::string& name = names_[static_cast<std::size_t>(i)];
        const std::size_t at = text_.empty() ? 0 : name.find(text_);
        const bool listed = text_.empty() || (mode_ == 1 ? at != std::string::npos : at == 0);
        if (listed) listed_.emplace_back(name, i);
    }
    // The list box sorts its entries; equal names keep their order.
    std::stable_sort(listed_.begin(), listed_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The listed entries change with every filter, so any old selection is dropped.
    selected_ = -1;
}

void CZoomTable::Select(int entry) {
    selected_ = entry >= 0 && entry < static_cast<int>(listed_.size()) ? entry : -1;
}

// Does nothing without a selection or an add callback. The callback gets the index in names_, not
// the position in the list.
void CZoomTable::OnAdd() {
    if (selected_ < 0 || !add_) return;
    add_(listed_[static_cast<std::size_t>(selected_)].second);
}

// -- the host's table commands --

void ShowRemoveTablesDialog(CVantorCtrl& control) {
    // The data and command pointers must be set before DoModal, because the model's OnInitDialog
    // reads them.
    CDeleteTableDlg dlg(true, &control);
    control.GetVantorDataPtr(&dlg.data);
    dlg.command = control.GetCommandInfoPtr();
    DialogRequest request;
    request.templateId = kIddDeleteTable;
    request.model = &dlg;
    control.neighbours().dialogs->DoModal(request);
}

void ShowJoinListDialog(CVantorCtrl& control) {
    CJoinInfoDlg dlg(control.GetCommandInfoPtr(), &control);
    DialogRequest request;
    request.templateId = kIddJoinInfo;
    request.model = &dlg;
    control.neighbours().dialogs->DoModal(request);
}

void ShowNewJoinDialog(CVantorCtrl& control) {
    CJoinDlg dlg(control.GetCommandInfoPtr(), true, true);
    DialogRequest request;
    request.templateId = kIddJoin;
    request.model = &dlg;
    // Only IDCANCEL skips adding, so any other answer adds the join the dialog holds.
    if (control.neighbours().dialogs->DoModal(request).result == IDCANCEL) return;
    // The join diagram adds it, whichever view shows the tables.
    if (DesignerPanes* panes = control.neighbours().panes) panes->AddJoin(dlg.GetJoin());
}

}  // namespace designer
