// The setting window's items: adding, moving and removing them with their
// questions, the selection, the edit commands and dragging items out.
#include "designer/setting/querywnd.h"

#include <algorithm>
#include <vector>

#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "core/excelform.h"
#include "core/ownerinfo.h"
#include "core/tableinfo.h"
#include "designer/dragdrop/blocks.h"
#include "designer/dragdrop/dropsources.h"
#include "designer/setting/messagedlg.h"
#include "designer/setting/strings.h"
#include "designer/strings.h"
#include "designer/vantorctrl.h"
#include "ui/clipboard.h"
#include "ui/stdctrl.h"

namespace designer {

namespace {

// Yes and No with No as the default, so pressing Enter declines.
constexpr UINT kQuestion = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;

int AskOrTell(const std::string& text, UINT type) {
    return ControlModule().MessageBox(text, type);
}

// Queries T from a dispatch pointer; an empty input or a failed query gives an empty pointer.
template <class T>
ComPtr<T> AsItf(const ComPtr<IDispatch>& made) {
    ComPtr<T> out;
    if (made) made->QueryInterface(T::kIid, out.put_void());
    return out;
}

std::string BstrText(const BSTR& b) {
    return b.str();
}

struct ColumnNames {
    std::string owner, table, column;
};

// Owner, table and column name, compared together to find a column.
ColumnNames NamesOf(IColumnInfo* column) {
    BSTR owner, table, name;
    column->get_OwnerName(&owner);
    column->get_TableName(&table);
    column->get_ColumnName(&name);
    return {BstrText(owner), BstrText(table), BstrText(name)};
}

LONG ColumnCount(ICommandInfo* command, LONG onlyShow) {
    LONG n = 0;
    command->GetColumnNum(onlyShow, &n);
    return n;
}

// Most callers pass FALSE, whose indexes match the window's item indexes.
ComPtr<IColumnInfo> CommandColumn(ICommandInfo* command, LONG i, LONG onlyShow) {
    ComPtr<IDispatch> made;
    command->GetColumn(i, onlyShow, made.put());
    return AsItf<IColumnInfo>(made);
}

}  // namespace

CQueryWnd::CQueryWnd(CVantorCtrl* ctrl) : ctrl_(ctrl) {
    RegisterSettingStrings();
}

// Destroys the window if it still exists.
CQueryWnd::~CQueryWnd() {
    if (GetSafeHwnd()) DestroyWindow();
}

BOOL CQueryWnd::CreateSettingWindow(CWnd* parent) {
    return Create(kStyle, CRect(0, 0, 0, 0), parent, kChildId);
}

ComPtr<IVantorData> CQueryWnd::Data() const {
    ComPtr<IVantorData> data;
    // Empty when there is no control.
    if (ctrl_) ctrl_->GetVantorDataPtr(&data);
    return data;
}

ComPtr<ICommandInfo> CQueryWnd::Command() const {
    return ctrl_ ? ctrl_->GetCommandInfoPtr() : ComPtr<ICommandInfo>();
}

ComPtr<IColumnInfo> CQueryWnd::ColumnAt(int item) const {
    ComPtr<ICommandInfo> command = Command();
    // A negative item or a missing command gives an empty pointer.
    if (!command || item < 0) return {};
    return CommandColumn(command.get(), item, FALSE);
}

bool CQueryWnd::IsNumeric(IColumnInfo* column) const {
    ComPtr<IVantorData> data = Data();
    if (!data || !column) return false;
    SHORT type = 0;
    column->get_Type(&type);
    DATA_TYPE kind = TYPE_UNKNOWN;
    // True only when the data maps the column's type to TYPE_NUM; no data or no column gives
    // false.
    data->GetDataType(type, &kind);
    return kind == TYPE_NUM;
}

// -- limits --

void CQueryWnd::SetMaxItemsForDB() {
    ComPtr<IVantorData> data = Data();
    if (!data) return;
    DB_KIND kind = DB_NONE;
    data->get_DBKind(&kind);
    // Kinds not listed leave itemLimit_ unchanged; for DB_NEC the limit is 500 when the server OS
    // is below SV_AVX and 127 otherwise.
    switch (kind) {
        case DB_ORACLE:
        case DB_FUJITSU:
        case DB_DB2:
        case DB_ODBC:
        case DB_SQLSERVER:
            itemLimit_ = 1000;
            break;
        case DB_NEC: {
            SERVEROS_KIND os = SV_NONE;
            data->get_ServerOS(&os);
            itemLimit_ = os < SV_AVX ? 500 : 127;
            break;
        }
        default:
            break;
    }
}

void CQueryWnd::UpdateRowCount() {
    ComPtr<ICommandInfo> command = Command();
    LONG most = 0;
    if (command) command->GetMaxColumnConditionNum(&most);
    // The fixed rows, one row per condition of the column with the most conditions (clamped to 0
    // through kMaxConditions), and one empty row for adding a condition: with at most 2
    // conditions, kFixedRows + 3.
    SetRowCount(static_cast<int>(std::clamp<LONG>(most, 0, kMaxConditions)) + kFixedRows + 1);
}

void CQueryWnd::SetRowCount(int rows) {
    // The count is kept even without a window; the scrollbar is set only once the window exists.
    rowCount_ = rows;
    if (!GetSafeHwnd()) return;
    // The vertical range follows the rows, so that every condition row can
    // be scrolled to.
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    si.nMax = rowCount_;
    // Range 0 to rowCount_ holds rowCount_ + 1 positions, which caps the page.
    si.nPage = static_cast<UINT>(std::min(GetVisibleRowCount(), rowCount_ + 1));
    SetScrollInfo(SB_VERT, &si);
}

// -- adding --

BOOL CQueryWnd::AddColumns(int position, ColumnDragBlock* block, BOOL addToCommand,
                           BOOL scrollIntoView) {
    // Refuses outright at the limit; the insert loop checks again for each record.
    if (itemCount_ >= itemLimit_) {
        AskOrTell(ControlString(kIdsTooManyItems), MB_OK);
        return FALSE;
    }
    ComPtr<IVantorData> data = Data();
    ComPtr<ICommandInfo> command = Command();
    if (!data || !command || !block) return FALSE;
    // The insert position is clamped to 0 through itemCount_.
    position = std::clamp(position, 0, itemCount_);
    std::vector<ColumnDragEntry> records = block->columns;
    if (addToCommand || scrollIntoView) {
        bool asked = false;
        // Records are vetted only when adding to the command or scrolling into view; a refused
        // record is erased and k stays, so the next record moves into slot k.
        for (std::size_t k = 0; k < records.size();) {
            const ColumnDragEntry& r = records[k];
            BSTR typeName;
            data->GetTypeName(static_cast<SHORT>(r.type), &typeName);
            const std::string type = typeName.str();
            // An empty type name or one starting with '*' is unsupported; the message shows the
            // name without its '*'.
            if (type.empty() || type[0] == '*') {
                AskOrTell(FormatControlString(kIdsUnsupportedType,
                                              {r.column, type.empty() ? type : type.substr(1)}),
                          MB_OK);
                records.erase(records.begin() + static_cast<std::ptrdiff_t>(k));
                continue;
            }
            LONG fits = 0;
            data->CheckRDANameLength(BSTR(r.column), &fits);
            if (!fits) {
                AskOrTell(ControlString(kIdsColumnNameTooLong), MB_OK);
                records.erase(records.begin() + static_cast<std::ptrdiff_t>(k));
                continue;
            }
            LONG tables = 0;
            command->GetTableNum(&tables);
            // Only the first table that refuses appends asks: No abandons the whole add, Yes
            // stands for every remaining record.
            for (LONG t = 0; t < tables && !asked; ++t) {
                BSTR name;
                command->GetTableName(t, &name);
                if (name.str() != r.table) continue;
                LONG can = TRUE;
                command->CanColumnAppend(t, &can);
                if (can) continue;
                if (AskOrTell(ControlString(kIdsUnjoinedTableColumns), kQuestion) != IDYES) {
                    return FALSE;
                }
                asked = true;
            }
            ++k;
        }
        // The caller's block loses the records refused here.
        block->columns = records;
    }
    if (records.empty()) return FALSE;
    // Inserting at the front of a command with shown columns: a Distinct setting on the current
    // first column is cleared, with a message.
    if ((addToCommand || scrollIntoView) && position == 0 && ColumnCount(command.get(), TRUE) > 0) {
        if (ComPtr<IColumnInfo> first = CommandColumn(command.get(), 0, FALSE)) {
            ComPtr<IDispatch> made;
            first->GetSetting(made.put());
            auto setting = AsItf<IColumnSetting>(made);
            LONG distinct = 0;
            if (setting && SUCCEEDED(setting->get_Distinct(&distinct)) && distinct) {
                AskOrTell(ControlString(kIdsDistinctFirstOnly), MB_OK);
                setting->put_Distinct(0);
            }
        }
    }
    LONG noCheckTable = 0;
    data->get_NoCheckTable(&noCheckTable);
    int firstInserted = -1;
    for (std::size_t k = 0; k < records.size(); ++k) {
        const ColumnDragEntry& r = records[k];
        // Records past the limit are dropped after one message; those inserted so far stay.
        if (itemCount_ >= itemLimit_) {
            AskOrTell(ControlString(kIdsTooManyItems), MB_OK);
            break;
        }
        auto info = std::make_unique<CColumnDispInfo>();
        // The base width fits the column name plus two average characters, never below the title
        // width.
        info->baseWidth = std::max(titleWidth_, TextWidth(r.column) + 2 * charWidth_);
        info->tableColor = r.color;
        // Records go in at consecutive indexes from position, capped at the array size.
        const int at = std::min(position + static_cast<int>(k), items_.GetSize());
        items_.InsertAt(at, std::move(info));
        ++itemCount_;
        if (addToCommand) {
            // The catalog column; without it the display record goes again,
            // so that item i stays command column i.
            ComPtr<ITableInfo> table;
            // The table comes from the owner's catalog unless NoCheckTable is set, and otherwise,
            // or when that fails, from the command itself.
            if (!noCheckTable) {
                ComPtr<IDispatch> owner;
                data->GetOwner(BSTR(r.owner), owner.put());
                if (auto ownerInfo = AsItf<IOwnerInfo>(owner)) {
                    ComPtr<IDispatch> made;
                    ownerInfo->GetTable(BSTR(r.table), made.put());
                    table = AsItf<ITableInfo>(made);
                }
            }
            if (!table) {
                ComPtr<IDispatch> made;
                command->GetTable(BSTR(r.owner), BSTR(r.table), made.put());
                table = AsItf<ITableInfo>(made);
            }
            ComPtr<IColumnInfo> catalog;
            if (table) {
                ComPtr<IDispatch> made;
                table->GetColumn(BSTR(r.column), made.put());
                catalog = AsItf<IColumnInfo>(made);
            }
            LONG n = -1;
            if (catalog) command->AddColumn(at, catalog.get(), TRUE, &n);
            // AddColumn reports the new index in n; -1 remains when nothing was added.
            ComPtr<IColumnInfo> added = n >= 0 ? CommandColumn(command.get(), n, FALSE) : nullptr;
            if (!added) {
                items_.RemoveAt(at);
                --itemCount_;
                AskOrTell(FormatControlString(kIdsColumnNotInCatalog, {r.column}), MB_OK);
                // The rest of the block is abandoned as well.
                break;
            }
            SHORT type = 0;
            catalog->get_Type(&type);
            DATA_TYPE kind = TYPE_UNKNOWN;
            data->GetDataType(type, &kind);
            const bool character = kind == TYPE_SBCS || kind == TYPE_DBCS;
            SHORT ime = 0;
            added->get_IME(&ime);
            LONG autoIme = FALSE;
            if (ctrl_) ctrl_->get_AutoIME(&autoIme);
            // Character columns get IME 3 when the control's AutoIME is on; other columns whose
            // IME is 0 get 1; the rest keep theirs.
            if (autoIme && character) {
                added->put_IME(3);
            } else if (!character && ime == 0) {
                added->put_IME(1);
            }
            ComPtr<IDispatch> keyHeld;
            catalog->get_Key(keyHeld.put());
            LONG updateKey = 0;
            added->get_UpdateKey(&updateKey);
            // A catalog column with a Key object gets UpdateKey 2 unless it already has one.
            if (keyHeld && updateKey == 0) added->put_UpdateKey(2);
            BSTR explanation;
            catalog->get_Explanation(&explanation);
            // The item name starts as the catalog's explanation.
            added->put_ColumnItem(explanation);
        }
        if (firstInserted < 0) firstInserted = at;
        if (ctrl_) ctrl_->UpdateColumnTreeMarks(r.owner, r.table, r.column, FALSE);
    }
    // Rows and the horizontal scroll are refreshed even when nothing was inserted.
    UpdateRowCount();
    if (GetSafeHwnd()) {
        SCROLLINFO si;
        si.fMask = SIF_PAGE;
        si.nPage = static_cast<UINT>(GetVisibleColumnCount());
        SetScrollInfo(SB_HORZ, &si);
        UpdateHorzScrollRange();
    }
    if (firstInserted < 0) return FALSE;
    if (GetSafeHwnd()) {
        CRect client;
        GetClientRect(&client);
        CRect first;
        GetCellRect(-1, firstInserted, &first);
        // Repaints from the first inserted item to the right; when it lies left of the visible
        // area the repaint starts at the title column.
        client.left = first.left > 0 ? first.left : titleWidth_;
        InvalidateRect(&client, FALSE);
        if (scrollIntoView) ScrollIntoView(firstInserted);
    }
    return TRUE;
}

void CQueryWnd::ScrollIntoView(int item) {
    // Steps one item at a time until the item is first visible or fully shown, or a step no longer
    // moves the position.
    for (;;) {
        const int before = HorzPos();
        if (item == before) return;
        const int direction = GetScrollDirection(item);
        if (direction == 0) return;
        OnHScroll(direction > 0 ? SB_LINERIGHT : SB_LINELEFT, 0, nullptr);
        if (HorzPos() == before) return;
    }
}

int CQueryWnd::PositionAt(const POINT* point) {
    const int p = HorzPos();
    const int visible = GetVisibleColumnCount();
    int x = titleWidth_;
    for (int i = p; i < p + visible; ++i) {
        const int w = GetItemWidth(i);
        if (point && x < point->x && point->x < x + w) return i;
        x += w;
    }
    // A null point, a point on the titles or one right of the last visible column gives the
    // position just after the visible ones.
    return p + visible;
}

BOOL CQueryWnd::AddColumnsAt(const POINT* point, ColumnDragBlock* block, BOOL addToCommand) {
    return AddColumns(PositionAt(point), block, addToCommand, TRUE);
}

// -- moving --

BOOL CQueryWnd::MoveColumns(const POINT* point, const ColumnDragBlock* block) {
    // Worked out before anything is vetted.
    int target = PositionAt(point);
    ComPtr<IVantorData> data = Data();
    ComPtr<ICommandInfo> command = Command();
    if (!data || !command || !block || block->columns.empty()) return FALSE;
    const LONG count = ColumnCount(command.get(), FALSE);
    struct Moving {
        LONG source;
        ComPtr<IColumnInfo> column;
        CColumnDispInfo record;
    };
    std::vector<Moving> moving;
    for (const ColumnDragEntry& r : block->columns) {
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IColumnInfo> c = CommandColumn(command.get(), i, FALSE);
            if (!c) continue;
            ULONG id = 0;
            c->get_ID(&id);
            const ColumnNames names = NamesOf(c.get());
            // Name and ID must all match; the first matching command column wins.
            if (names.owner != r.owner || names.table != r.table || names.column != r.column ||
                static_cast<LONG>(id) != r.id) {
                continue;
            }
            // Only the window's own items move; one never moves twice.
            bool taken = false;
            for (const Moving& m : moving) taken = taken || m.source == i;
            if (taken || i >= items_.GetSize()) break;
            moving.push_back({i, c, *items_[static_cast<int>(i)]});
            // Each moved column before the target lowers it by one, and afterwards it rises by one
            // when the first moved column lies at or before it: items 1 and 2 dropped at position
            // 5 give 5, 4, 3 and then 4, and are reinserted at 4 and 5.
            if (i < target) --target;
            break;
        }
    }
    if (moving.empty()) return FALSE;
    if (moving.front().source <= target) ++target;
    std::vector<std::size_t> order(moving.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    // Removed from the highest index down, so that earlier indexes hold.
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return moving[a].source > moving[b].source; });
    for (std::size_t k : order) {
        LONG done = 0;
        command->DeleteColumn(moving[k].source, FALSE, &done);
        items_.RemoveAt(static_cast<int>(moving[k].source));
    }
    // Capped at the remaining column count, so reinsertion appends at most.
    target = std::min<int>(target, static_cast<int>(ColumnCount(command.get(), FALSE)));
    // Reinserted in block order at consecutive indexes, each with a copy of its display record.
    for (std::size_t k = 0; k < moving.size(); ++k) {
        LONG index = -1;
        command->AddColumn(target + static_cast<LONG>(k), moving[k].column.get(), FALSE, &index);
        items_.InsertAt(target + static_cast<int>(k),
                        std::make_unique<CColumnDispInfo>(moving[k].record));
    }
    if (GetSafeHwnd()) Invalidate(TRUE);
    return TRUE;
}

// -- removing --

void CQueryWnd::RemoveItemAt(int item) {
    if (item < 0 || item >= items_.GetSize()) return;
    // Keeps selectedCount_ in step when a selected record goes.
    std::unique_ptr<CColumnDispInfo> gone = items_.RemoveAt(item);
    if (gone && gone->selected) --selectedCount_;
}

void CQueryWnd::StepBackBelowItemCount() {
    if (!GetSafeHwnd()) return;
    // Steps left one item at a time while the first visible position is at or past the last item,
    // stopping when a step no longer moves.
    while (itemCount_ > 0 && HorzPos() >= itemCount_) {
        const int before = HorzPos();
        OnHScroll(SB_LINELEFT, 0, nullptr);
        if (HorzPos() == before) break;
    }
}

void CQueryWnd::RemoveTableColumns(const std::string& owner, const std::string& table) {
    ComPtr<ICommandInfo> command = Command();
    if (!command) return;
    // i advances only past columns that stay, since a deleted column's successor moves into slot
    // i.
    for (LONG i = 0; i < ColumnCount(command.get(), FALSE);) {
        ComPtr<IColumnInfo> c = CommandColumn(command.get(), i, FALSE);
        const ColumnNames names = c ? NamesOf(c.get()) : ColumnNames{};
        if (!c || names.owner != owner || names.table != table) {
            ++i;
            continue;
        }
        LONG shown = 0;
        c->get_Display(&shown);
        // A shown column is first taken out of every form the command lists that uses its ID.
        if (shown) {
            ULONG id = 0;
            c->get_ID(&id);
            LONG forms = 0;
            command->GetExcelFormNum(&forms);
            for (LONG f = 0; f < forms; ++f) {
                ComPtr<IDispatch> made;
                command->GetExcelForm(f, made.put());
                auto form = AsItf<IExcelFormInfo>(made);
                LONG used = 0;
                if (form && SUCCEEDED(form->IsUsedItem(id, &used)) && used) {
                    LONG removed = 0;
                    form->RemoveItem(id, &removed);
                }
            }
        }
        LONG done = 0;
        command->DeleteColumn(i, FALSE, &done);
        --itemCount_;
        if (ctrl_) ctrl_->UpdateColumnTreeMarks(owner, table, names.column, TRUE);
        RemoveItemAt(static_cast<int>(i));
    }
    // Without a window only the row count is updated.
    if (!GetSafeHwnd()) {
        UpdateRowCount();
        return;
    }
    UpdateHorzScrollRange();
    UpdateRowCount();
    // With no items left the view returns to position 0; otherwise it steps back until an item is
    // first.
    if (itemCount_ == 0) {
        OnHScroll(SB_LEFT, 0, nullptr);
    } else {
        StepBackBelowItemCount();
    }
    Invalidate(TRUE);
}

BOOL CQueryWnd::IsTableUsed(const std::string& owner, const std::string& table) {
    ComPtr<ICommandInfo> command = Command();
    if (!command) return FALSE;
    // Only columns counted with TRUE are checked.
    const LONG n = ColumnCount(command.get(), TRUE);
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IColumnInfo> c = CommandColumn(command.get(), i, TRUE);
        if (!c) continue;
        const ColumnNames names = NamesOf(c.get());
        if (names.owner == owner && names.table == table) return TRUE;
    }
    return FALSE;
}

void CQueryWnd::ResetHorzScroll() {
    if (!GetSafeHwnd()) return;
    SCROLLINFO si;
    // Position 0 and the range are set with a page of 0 first; the page is then taken from
    // GetVisibleColumnCount, which reads the position just set.
    si.fMask = SIF_POS | SIF_RANGE | SIF_PAGE;
    si.nPos = 0;
    si.nMin = 0;
    si.nMax = std::min(itemCount_ + kEmptyPositions, itemLimit_);
    si.nPage = 0;
    SetScrollInfo(SB_HORZ, &si);
    si.fMask = SIF_PAGE;
    si.nPage = static_cast<UINT>(GetVisibleColumnCount());
    SetScrollInfo(SB_HORZ, &si);
}

BOOL CQueryWnd::DeleteAllItems(BOOL confirm) {
    ComPtr<ICommandInfo> command = Command();
    bool checkForms = false;
    if (confirm) {
        COMMAND_KIND kind = ZAN_COM_AUTO;
        if (command) command->get_CommandKind(&kind);
        // Commands of kind ZAN_COM_USER are deleted without asking; declining returns TRUE with
        // nothing removed.
        if (!command || kind != ZAN_COM_USER) {
            LONG forms = 0;
            if (command) command->GetFormNum(&forms);
            const UINT id = forms > 0 ? kIdsDeleteAllItemsForms : kIdsDeleteAllItems;
            if (AskOrTell(ControlString(id), kQuestion) != IDYES) return TRUE;
            // The message says that the forms go too: their elements bound
            // to the removed columns are taken out with them.
            checkForms = forms > 0;
        }
    }
    CancelCellEdit();
    // Without a command only the window's records and scroll state are reset, and FALSE is
    // returned.
    if (!command) {
        SetRowCount(kFixedRows + 1);
        itemCount_ = 0;
        ResetHorzScroll();
        if (GetSafeHwnd()) Invalidate(TRUE);
        items_.RemoveAll();
        selectedCount_ = 0;
        anchor_ = -1;
        return FALSE;
    }
    if (itemCount_ > 0) {
        // Deleted from the last column down so the remaining indexes hold; forms are told to drop
        // elements only when the user was warned of them.
        for (LONG i = ColumnCount(command.get(), FALSE) - 1; i >= 0; --i) {
            ComPtr<IColumnInfo> c = CommandColumn(command.get(), i, FALSE);
            RemoveItemAt(static_cast<int>(i));
            if (c && ctrl_) {
                const ColumnNames names = NamesOf(c.get());
                ctrl_->UpdateColumnTreeMarks(names.owner, names.table, names.column, TRUE);
            }
            LONG done = 0;
            command->DeleteColumn(i, checkForms ? TRUE : FALSE, &done);
            --itemCount_;
        }
    }
    // Display records the command did not have go too.
    items_.RemoveAll();
    itemCount_ = 0;
    selectedCount_ = 0;
    anchor_ = -1;
    SetRowCount(kFixedRows + 1);
    ResetHorzScroll();
    if (GetSafeHwnd()) {
        Invalidate(TRUE);
        UpdateWindow();
    }
    return TRUE;
}

BOOL CQueryWnd::DeleteSelectedItems() {
    CancelCellEdit();
    ComPtr<ICommandInfo> command = Command();
    if (!command) return TRUE;
    // Counted before the loop to pick the prompt: one selected item gets a Yes/No box, several get
    // the four-button dialog, which can also answer delete-all.
    const int selected = GetSelectedCount();
    std::vector<int> list;
    bool all = false;
    for (int i = 0; i < items_.GetSize() && !all; ++i) {
        if (!items_[i] || !items_[i]->selected) continue;
        ComPtr<IColumnInfo> c = CommandColumn(command.get(), i, FALSE);
        // An item without a command column goes without asking.
        if (!c) {
            list.push_back(i);
            continue;
        }
        ULONG id = 0;
        c->get_ID(&id);
        const bool used = ctrl_ && ctrl_->FindFormUsingColumn(id);
        bool variableUsed = ctrl_ && ctrl_->FindVariableFormUsingColumn(id);
        LONG conditions = 0;
        c->GetConditionNum(&conditions);
        // A column counts as used also when the ID of one of its variable conditions is found in a
        // variable form.
        for (LONG k = 0; k < conditions && ctrl_; ++k) {
            ComPtr<IDispatch> made;
            c->GetCondition(k, made.put());
            auto condition = AsItf<IColumnCondition>(made);
            LONG variable = 0;
            if (!condition || FAILED(condition->get_Variable(&variable)) || !variable) continue;
            ULONG variableId = 0;
            condition->get_VariableID(&variableId);
            variableUsed = variableUsed || ctrl_->FindVariableFormUsingColumn(variableId);
        }
        if (!used && !variableUsed) {
            list.push_back(i);
            continue;
        }
        std::string place = used ? ControlString(kIdsPlaceForm) : std::string();
        if (variableUsed) {
            // The two places are joined by " または", meaning "or".
            if (!place.empty()) place += " または";
            place += ControlString(kIdsPlaceVariableForm);
        }
        BSTR name;
        c->get_ColumnName(&name);
        const std::string text = FormatControlString(kIdsColumnInUse, {name.str(), place});
        INT_PTR answer = IDNO;
        if (selected == 1) {
            answer = AskOrTell(text, kQuestion);
        } else {
            CMessageDlg dlg(ctrl_ ? ctrl_->neighbours().dialogs : nullptr);
            dlg.m_strMessage = text;
            answer = dlg.DoModal();
        }
        if (answer == IDYES) {
            list.push_back(i);
        } else if (answer == CMessageDlg::kIdDeleteAll) {
            list.clear();
            for (int j = 0; j < items_.GetSize(); ++j) {
                if (items_[j] && items_[j]->selected) list.push_back(j);
            }
            all = true;
        } else if (answer == IDCANCEL) {
            return TRUE;
        }
    }
    // The list is ascending, so walking it backwards deletes from the highest index and keeps
    // earlier indexes valid.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const int i = *it;
        ComPtr<IColumnInfo> c = CommandColumn(command.get(), i, FALSE);
        RemoveItemAt(i);
        if (c && ctrl_) {
            const ColumnNames names = NamesOf(c.get());
            ctrl_->UpdateColumnTreeMarks(names.owner, names.table, names.column, TRUE);
        }
        LONG done = 0;
        command->DeleteColumn(i, FALSE, &done);
        --itemCount_;
    }
    // An anchor past the remaining items is dropped.
    if (anchor_ >= itemCount_) anchor_ = -1;
    UpdateRowCount();
    if (GetSafeHwnd()) {
        UpdateHorzScrollRange();
        StepBackBelowItemCount();
        Invalidate(TRUE);
    }
    return TRUE;
}

BOOL CQueryWnd::DeleteSelectedItemSettings() {
    ComPtr<ICommandInfo> command = Command();
    if (!command) return FALSE;
    bool variableInForm = false;
    // The first pass only looks for a variable condition used by a variable form, so the question
    // is asked once.
    for (int i = 0; i < items_.GetSize() && !variableInForm && ctrl_; ++i) {
        if (!items_[i] || !items_[i]->selected) continue;
        ComPtr<IColumnInfo> c = CommandColumn(command.get(), i, FALSE);
        LONG conditions = 0;
        if (c) c->GetConditionNum(&conditions);
        for (LONG k = 0; k < conditions; ++k) {
            ComPtr<IDispatch> made;
            c->GetCondition(k, made.put());
            auto condition = AsItf<IColumnCondition>(made);
            LONG variable = 0;
            if (!condition || FAILED(condition->get_Variable(&variable)) || !variable) continue;
            ULONG variableId = 0;
            condition->get_VariableID(&variableId);
            if (ctrl_->FindVariableFormUsingColumn(variableId)) variableInForm = true;
        }
    }
    if (variableInForm && AskOrTell(ControlString(kIdsVariableInUse), kQuestion) != IDYES) {
        return TRUE;
    }
    bool cleared = false;
    // Each selected column loses its setting and conditions; FALSE is returned when none was
    // selected.
    for (int i = 0; i < items_.GetSize(); ++i) {
        if (!items_[i] || !items_[i]->selected) continue;
        if (ComPtr<IColumnInfo> c = CommandColumn(command.get(), i, FALSE)) c->DeleteSetting();
        LONG done = 0;
        command->DeleteColumnCondition(i, TRUE, &done);
        cleared = true;
        if (GetSafeHwnd()) {
            CRect area;
            GetClientRect(&area);
            area.left = titleWidth_;
            InvalidateRect(&area, TRUE);
        }
    }
    // The rows shrink to the new maximum condition count.
    UpdateRowCount();
    if (GetSafeHwnd()) Invalidate(TRUE);
    return cleared ? TRUE : FALSE;
}

BOOL CQueryWnd::DeleteAllSettings() {
    ComPtr<ICommandInfo> command = Command();
    if (!command) return FALSE;
    // Declining returns TRUE with nothing changed.
    if (AskOrTell(ControlString(kIdsDeleteAllSettings), kQuestion) != IDYES) return TRUE;
    const LONG n = ColumnCount(command.get(), FALSE);
    for (LONG i = 0; i < n; ++i) {
        if (ComPtr<IColumnInfo> c = CommandColumn(command.get(), i, FALSE)) c->DeleteSetting();
        // The message says that the forms go too: their elements bound to
        // the variable conditions are taken out with the conditions.
        LONG done = 0;
        command->DeleteColumnCondition(i, TRUE, &done);
    }
    // Back to the fixed rows plus the empty condition row.
    SetRowCount(kFixedRows + 1);
    if (GetSafeHwnd()) Invalidate(TRUE);
    return TRUE;
}

// -- selection --

void CQueryWnd::SetItemSelected(int item, UINT keyFlags, BOOL select) {
    // Items out of range or without a record are ignored.
    if (item < 0 || item >= itemCount_ || item >= items_.GetSize() || !items_[item]) return;
    // Selecting moves the anchor unless Shift is held and an anchor exists, so Shift ranges keep
    // growing from the first click.
    if (select && (anchor_ < 0 || !(keyFlags & MK_SHIFT))) anchor_ = item;
    CColumnDispInfo& info = *items_[item];
    // The count changes only when the state changes, so selecting twice counts once.
    if (!info.selected && select) ++selectedCount_;
    if (info.selected && !select) --selectedCount_;
    info.selected = select ? TRUE : FALSE;
}

BOOL CQueryWnd::IsItemSelected(int item) const {
    if (item < 0 || item >= itemCount_ || item >= items_.GetSize() || !items_[item]) return FALSE;
    return items_[item]->selected ? TRUE : FALSE;
}

void CQueryWnd::ClearSelection() {
    // The anchor is kept.
    for (int i = 0; i < items_.GetSize(); ++i) {
        if (!items_[i] || !items_[i]->selected) continue;
        items_[i]->selected = FALSE;
        --selectedCount_;
        if (GetSafeHwnd()) {
            CRect cell;
            GetCellRect(1, i, &cell);
            InvalidateRect(&cell, FALSE);
        }
    }
}

int CQueryWnd::GetSelectedCount() const {
    int n = 0;
    // Counted afresh from the flags rather than read from selectedCount_.
    for (const CColumnDispInfo* info : items_) n += info && info->selected ? 1 : 0;
    return n;
}

// -- the cell edit --

void CQueryWnd::SetCellEdit(std::unique_ptr<CellEditControl> edit, int item) {
    // Any current edit ends first, so only one is ever held.
    CancelCellEdit();
    cellEdit_ = std::move(edit);
    editedItem_ = cellEdit_ ? item : -1;
}

void CQueryWnd::EditCut() {
    if (cellEdit_) cellEdit_->Window().SendMessage(WM_CUT);
}

void CQueryWnd::EditCopy() {
    if (cellEdit_) cellEdit_->Window().SendMessage(WM_COPY);
}

void CQueryWnd::EditPaste() {
    if (cellEdit_) cellEdit_->Window().SendMessage(WM_PASTE);
}

void CQueryWnd::EditUndo() {
    if (cellEdit_) cellEdit_->Window().SendMessage(EM_UNDO);
}

void CQueryWnd::EditClear() {
    if (!cellEdit_) return;
    // A Delete key press and release go to the edit, so it deletes as the key would.
    cellEdit_->Window().SendMessage(WM_KEYDOWN, VK_DELETE, 1);
    cellEdit_->Window().SendMessage(WM_KEYUP, VK_DELETE, 0xC0000001);
}

BOOL CQueryWnd::CanEditCopy() {
    if (!cellEdit_) return FALSE;
    int start = 0, end = 0;
    cellEdit_->GetSel(start, end);
    // True only for a non-empty selection.
    return start != end ? TRUE : FALSE;
}

BOOL CQueryWnd::CanEditPaste() {
    if (!cellEdit_) return FALSE;
    return IsClipboardFormatAvailable(CF_TEXT);
}

BOOL CQueryWnd::CanEditDelete() {
    if (!cellEdit_) return FALSE;
    const int length = cellEdit_->GetTextLength();
    int start = 0, end = 0;
    cellEdit_->GetSel(start, end);
    // Something to delete: a selection, or the caret before the end of non-empty text.
    return length > 0 && (start != end || start < length) ? TRUE : FALSE;
}

BOOL CQueryWnd::CanEditUndo() {
    if (!cellEdit_) return FALSE;
    return cellEdit_->Window().SendMessage(EM_CANUNDO) ? TRUE : FALSE;
}

// -- dragging --

void CQueryWnd::StartScrollTimer(UINT id, UINT ms) {
    // Only one timer id is remembered; StopScrollTimer kills that one.
    scrollTimer_ = id;
    SetTimer(id, ms);
}

void CQueryWnd::KillScrollTimer(UINT id) {
    scrollTimer_ = kNoTimer;
    KillTimer(id);
}

void CQueryWnd::StopScrollTimer() {
    if (scrollTimer_ != kNoTimer) KillScrollTimer(scrollTimer_);
}

void CQueryWnd::DragSelectedItems() {
    ComPtr<ICommandInfo> command = Command();
    if (!command || GetSelectedCount() == 0) return;
    std::vector<ColumnDragEntry> selected;
    for (int i = 0; i < items_.GetSize(); ++i) {
        if (!items_[i] || !items_[i]->selected) continue;
        ComPtr<IColumnInfo> c = CommandColumn(command.get(), i, FALSE);
        if (!c) continue;
        ColumnDragEntry e = ColumnEntryOf(c.get());
        // Dragged entries carry colour 0.
        e.color = 0;
        selected.push_back(std::move(e));
    }
    dragdrop::ColumnBlockBytes block = dragdrop::WriteColumnBlock(ui::DragWindowId(this), selected);
    // When nothing is written no drag starts.
    if (block.count == 0) return;
    const DROPEFFECT effect =
        dragdrop::DragColumnBlock(this, std::move(block), DROPEFFECT_COPY | DROPEFFECT_MOVE, FALSE);
    // The drag scroll timer stops whatever the drop's outcome.
    StopScrollTimer();
    // The items leave here and only here: a target that takes them never
    // removes them as well.
    if (effect == DROPEFFECT_MOVE) DeleteSelectedItems();
}

}  // namespace designer
