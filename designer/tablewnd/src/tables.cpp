// The table window's records and geometry, and the operations that add,
// remove, delete and reorder the command's tables and hand columns on.
#include <algorithm>
#include <cstdio>
#include <map>

#include "core/columninfo.h"
#include "core/ownerinfo.h"
#include "designer/setting/strings.h"
#include "designer/strings.h"
#include "designer/tablewnd/strings.h"
#include "designer/tablewnd/tablewnd.h"
#include "designer/vantorctrl.h"
#include "ui/dialogs.h"
#include "ui/system.h"

namespace designer {

namespace {

// A yes/no question whose default button is No, so pressing Enter declines.
constexpr UINT kAskNo = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;

// Queries a made object for T, giving null when there is no object or it does not support T.
template <class T>
ComPtr<T> As(const ComPtr<IDispatch>& made) {
    ComPtr<T> out;
    if (made) made->QueryInterface(T::kIid, out.put_void());
    return out;
}

// Gives 0 when there is no command, so loops over tables simply do nothing.
LONG TableCountOf(ICommandInfo* command) {
    LONG n = 0;
    if (command) command->GetTableNum(&n);
    return n;
}

LONG ColumnCountOf(ITableInfo* table) {
    LONG n = 0;
    if (table) table->GetColumnNum(&n);
    return n;
}

}  // namespace

CTableWnd::CTableWnd(CVantorCtrl* ctrl) : m_pCtrl(ctrl) {
    RegisterTableWndResources();
}

CTableWnd::~CTableWnd() {
    if (GetSafeHwnd()) DestroyWindow();
}

BOOL CTableWnd::CreateTableWindow(CWnd* parent, DWORD style) {
    return Create(style, CRect(0, 0, 0, 0), parent, kChildId);
}

// Negative join numbers take colour 0, and the others wrap around the palette. For example, join
// kMarkColours + 1 gets colour 1.
COLORREF CTableWnd::MarkColour(int joinNo) {
    return CVantorCtrl::GetMarkColor(joinNo < 0 ? 0 : joinNo % kMarkColours);
}

ComPtr<IVantorData> CTableWnd::Data() const {
    ComPtr<IVantorData> data;
    if (m_pCtrl) m_pCtrl->GetVantorDataPtr(&data);
    return data;
}

ComPtr<ICommandInfo> CTableWnd::Command() const {
    return m_pCtrl ? m_pCtrl->GetCommandInfoPtr() : ComPtr<ICommandInfo>();
}

// Negative indexes give null without asking the command; other indexes are passed on as SHORT.
ComPtr<ITableInfo> CTableWnd::CommandTable(int table) const {
    ComPtr<ICommandInfo> command = Command();
    if (!command || table < 0) return {};
    ComPtr<IDispatch> made;
    command->GetTableFromIndex(static_cast<SHORT>(table), made.put());
    return As<ITableInfo>(made);
}

ComPtr<IColumnInfo> CTableWnd::CommandColumn(int table, int column) const {
    ComPtr<ITableInfo> info = CommandTable(table);
    if (!info || column < 0) return {};
    ComPtr<IDispatch> made;
    info->GetColumnIndex(column, made.put());
    return As<IColumnInfo>(made);
}

DB_KIND CTableWnd::DbKind() const {
    DB_KIND kind = DB_NONE;
    if (ComPtr<IVantorData> data = Data()) data->get_DBKind(&kind);
    return kind;
}

bool CTableWnd::UsesAliases() const {
    LONG used = FALSE;
    if (ComPtr<IVantorData> data = Data()) data->IsUsedAlias(&used);
    return used != FALSE;
}

// Returns 0 before the window exists, so the geometry methods also work on an uncreated window.
int CTableWnd::HorzPos() const {
    return GetSafeHwnd() ? GetScrollPos(SB_HORZ) : 0;
}

int CTableWnd::VertPos() const {
    return GetSafeHwnd() ? GetScrollPos(SB_VERT) : 0;
}

// -- metrics and widths --

void CTableWnd::Measure(CFont* font) {
    // The measuring device context is created once, on first use, compatible with the screen.
    if (!measure_) {
        measure_ = std::make_unique<CDC>();
        measure_->CreateCompatibleDC(nullptr);
    }
    // Without a font, the default GUI font is used. Every layout metric is then derived from this
    // font's text metrics.
    measure_->SelectObject(font ? font : static_cast<CFont*>(ui::GetStockObject(DEFAULT_GUI_FONT)));
    TEXTMETRIC tm;
    measure_->GetTextMetrics(&tm);
    m_nCharWidth = tm.tmAveCharWidth;
    m_nLineHeight = tm.tmHeight + tm.tmExternalLeading;
    m_nRowHeight = m_nLineHeight + 4;
    m_nTopMargin = m_nLineHeight;
    m_nLeftMargin = 2 * m_nCharWidth;
    m_nBoxHeight = 5 * m_nRowHeight;
}

int CTableWnd::TextWidth(std::string_view text) {
    // Measures lazily, so a width asked for before any Measure call uses the window's font.
    if (!measure_) Measure(m_hFont);
    return measure_->GetTextExtent(text).cx;
}

std::string CTableWnd::OwnerLabel() const {
    switch (DbKind()) {
        case DB_ORACLE:
            return "オーナー名";
        case DB_NEC:
        case DB_FUJITSU:
        case DB_DB2:
            return "スキーマ";
        default:
            return "オーナー";
    }
}

// The title cell must fit the owner label and the table's name, each padded by a left margin on
// both sides. With aliases in use, it must also fit the record's display text and table name.
void CTableWnd::MeasureBox(CTableDispInfo& box, ITableInfo* table, const std::string& name,
                           const TableDragRecord* rec) {
    const int x0 = m_nLeftMargin;
    int title = std::max(TextWidth(OwnerLabel()) + 2 * x0, TextWidth(name) + 2 * x0);
    if (rec && UsesAliases()) {
        title = std::max({title, TextWidth(rec->text) + 2 * x0, TextWidth(rec->table) + 2 * x0});
    }
    box.m_nTitleWidth = title;
    box.m_columns.RemoveAll();
    ComPtr<IVantorData> data = Data();
    // Each cell adds one pixel for its dividing line. So a title of 100 and columns of 60 and 80
    // give a box width of 101 + 61 + 81 = 243.
    int width = title + 1;
    const LONG n = ColumnCountOf(table);
    for (LONG j = 0; j < n; ++j) {
        BSTR column, explanation, typeName;
        table->GetColumnName(j, &column);
        table->GetColumnExplanation(j, &explanation);
        ComPtr<IDispatch> made;
        table->GetColumnIndex(j, made.put());
        // The type name stays empty when the column cannot be queried or there is no data object.
        // The column is then sized by its name and explanation alone.
        if (auto info = As<IColumnInfo>(made); info && data) {
            SHORT type = 0;
            info->get_Type(&type);
            data->GetTypeName(type, &typeName);
        }
        auto record = std::make_unique<CColumnDispInfo>();
        // Each column is at least six average characters plus one margin wide. At a character
        // width of 7 and a margin of 14, that is 56.
        record->baseWidth =
            std::max({6 * m_nCharWidth + x0, TextWidth(column.view()) + 2 * x0,
                      TextWidth(explanation.view()) + 2 * x0, TextWidth(typeName.view()) + 2 * x0});
        width += record->baseWidth + 1;
        box.m_columns.Add(std::move(record));
    }
    box.m_sizeBox = CSize(width, m_nBoxHeight);
}

// -- geometry --

CPoint CTableWnd::BoxOrigin(int table) const {
    // Boxes step down two lines each and shift right by four characters. The shift restarts every
    // kTablesPerCascade tables, so the boxes overlap like a cascade.
    return CPoint(m_nLeftMargin + 4 * m_nCharWidth * (table % kTablesPerCascade),
                  m_nTopMargin + 2 * m_nLineHeight * table);
}

void CTableWnd::GetTableRect(int table, RECT* out) const {
    if (!out) return;
    *out = CRect();
    if (table < 0 || table >= m_tables.GetSize()) return;
    const CPoint o = BoxOrigin(table);
    const CSize size = m_tables[table]->m_sizeBox;
    const int sx = HorzPos(), sy = VertPos();
    // The rectangle is in client coordinates after scrolling, one pixel larger for the border. It
    // is then clipped to the client area.
    CRect r(o.x - sx, o.y - sy, o.x + size.cx + 1 - sx, o.y + size.cy + 1 - sy);
    CRect client;
    if (GetSafeHwnd()) GetClientRect(&client);
    r.left = std::max(r.left, client.left);
    r.top = std::max(r.top, client.top);
    r.right = std::min(r.right, client.right);
    r.bottom = std::min(r.bottom, client.bottom);
    *out = r;
}

void CTableWnd::GetItemRect(int table, int column, RECT* out) const {
    if (!out) return;
    *out = CRect();
    if (table < 0 || table >= m_tables.GetSize()) return;
    const CTableDispInfo& box = *m_tables[table];
    const CPoint o = BoxOrigin(table);
    const int left = o.x - HorzPos(), top = o.y - VertPos();
    CRect r(left, top, left + box.m_nTitleWidth, top + m_nRowHeight);
    // Column -1 leaves the loop unrun and gives the title cell. A column past the end clamps to
    // the last one. Each cell starts where the previous one ended; with a title of 100 and columns
    // of 60 and 80, column 1 spans left + 161 to left + 242.
    const int n = std::min(column, box.m_columns.GetSize() - 1);
    for (int k = 0; k <= n; ++k) {
        r.left = r.right;
        r.right = r.left + box.m_columns[k]->baseWidth + 1;
    }
    *out = r;
}

int CTableWnd::GetContentWidth() const {
    int widest = 0;
    for (int i = 0; i < m_tables.GetSize(); ++i) {
        // The rightmost box edge plus one left margin of space.
        widest = std::max(widest, BoxOrigin(i).x + m_tables[i]->m_sizeBox.cx + m_nLeftMargin);
    }
    return widest;
}

int CTableWnd::GetContentHeight() const {
    const int n = m_tables.GetSize();
    // For example, three tables at a top margin of 16, line height 16 and box height 100 give 32 +
    // 64 + 100 = 196.
    return n > 0 ? 2 * m_nTopMargin + 2 * m_nLineHeight * (n - 1) + m_nBoxHeight : 0;
}

void CTableWnd::UpdateScrollRanges() {
    if (!GetSafeHwnd()) return;
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    si.nMin = 0;
    si.nMax = GetContentWidth();
    SetScrollInfo(SB_HORZ, &si);
    CRect client;
    GetClientRect(&client);
    const int h = GetContentHeight();
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMax = h;
    // The vertical page is the client height only when the content is taller than it; otherwise
    // the page is 0.
    si.nPage = h > client.Height() ? static_cast<UINT>(client.Height()) : 0;
    SetScrollInfo(SB_VERT, &si);
}

BOOL CTableWnd::HitTest(const POINT* pt, int* table, int* column) const {
    return pt ? HitTestItem(pt->x, pt->y, table, column) : FALSE;
}

BOOL CTableWnd::HitTestItem(int x, int y, int* table, int* column) const {
    const CPoint p(x, y);
    for (int i = 0; i < m_tables.GetSize(); ++i) {
        CRect box;
        GetTableRect(i, &box);
        // Only the top row of a box is live; the rows below lie under the
        // next boxes.
        if (!box.PtInRect(p) || y >= box.top + m_nRowHeight) continue;
        // Cell by cell from the title, each starting where the last ended.
        CRect cell;
        GetItemRect(i, -1, &cell);
        const CColumnDispInfoArray& columns = m_tables[i]->m_columns;
        // Index -1 is the title cell, reported as column -1.
        for (int j = -1; j < columns.GetSize(); ++j) {
            if (j >= 0) {
                cell.left = cell.right;
                cell.right = cell.left + columns[j]->baseWidth + 1;
            }
            if (cell.PtInRect(p)) {
                if (table) *table = i;
                if (column) *column = j;
                return TRUE;
            }
        }
        // The first box whose top row holds the point decides. A point past its last cell ends the
        // search with FALSE and does not try later boxes.
        return FALSE;
    }
    return FALSE;
}

void CTableWnd::InvalidateItem(int table, int column) {
    if (!GetSafeHwnd()) return;
    CRect r;
    GetItemRect(table, column, &r);
    // Widened by one pixel so the cell's right and bottom border lines are repainted too.
    r.right += 1;
    r.bottom += 1;
    InvalidateRect(&r, FALSE);
}

void CTableWnd::InvalidateBox(int table) {
    if (!GetSafeHwnd() || table < 0 || table >= m_tables.GetSize()) return;
    const CPoint o = BoxOrigin(table);
    // Covers the full box height rather than the clipped rectangle, and erases the background. A
    // box that shrinks or loses its detail view then leaves no trace.
    CRect r(o.x - HorzPos(), o.y - VertPos(), o.x - HorzPos() + m_tables[table]->m_sizeBox.cx + 1,
            o.y - VertPos() + m_nBoxHeight + 1);
    InvalidateRect(&r, TRUE);
}

// -- adding and removing tables --

int CTableWnd::AddTable(const CPoint* pt, const TableDragRecord* rec, BOOL newTable) {
    // Returns the new window index, or -1 on any failure, -2 when the control allows no more
    // tables, and -3 when the table's name is too long.
    if (!rec) return -1;
    if (newTable && (!m_pCtrl || !m_pCtrl->CanAddTable())) {
        ControlModule().MessageBox(kIdsTooManyTables, MB_OK | MB_ICONEXCLAMATION);
        return -2;
    }
    ComPtr<IVantorData> data = Data();
    ComPtr<ICommandInfo> command = Command();
    if (!data || !command) return -1;
    ComPtr<ITableInfo> table;
    // A new table is looked up in the catalog through its owner. Otherwise the command's own copy
    // is used, so it is not added to the command again.
    if (newTable) {
        ComPtr<IDispatch> ownerMade;
        data->GetOwner(BSTR(rec->owner), ownerMade.put());
        if (auto owner = As<IOwnerInfo>(ownerMade)) {
            ComPtr<IDispatch> made;
            owner->GetTable(BSTR(rec->table), made.put());
            table = As<ITableInfo>(made);
        }
    } else {
        ComPtr<IDispatch> made;
        command->GetTable(BSTR(rec->owner), BSTR(rec->table), made.put());
        table = As<ITableInfo>(made);
    }
    // A table the catalog or the command does not hold cannot be shown.
    if (!table) return -1;
    BSTR tableOwner, orgName;
    table->get_OwnerName(&tableOwner);
    table->get_TableOrgName(&orgName);
    ComPtr<IDispatch> ownerMade;
    data->GetOwner(tableOwner, ownerMade.put());
    if (auto owner = As<IOwnerInfo>(ownerMade)) {
        LONG commandOwner = 0;
        owner->get_CommandOwner(&commandOwner);
        LONG fits = 1;
        // The name length is checked only for owners that are not the command's own. The check is
        // skipped when the owner cannot be found.
        if (!commandOwner) data->CheckRDANameLength(orgName, &fits);
        if (!fits) {
            ControlModule().MessageBox(kIdsTableNameTooLong, MB_OK | MB_ICONEXCLAMATION);
            return -3;
        }
    }

    ui::WaitCursorScope wait(m_pCtrl->neighbours().busy);
    // The detail view is closed before inserting, because every index at or after the insertion
    // point shifts.
    if (m_nDetailTable != -1) {
        InvalidateBox(m_nDetailTable);
        m_nDetailTable = -1;
    }
    int index = m_tables.GetSize();
    // A null point or (-1, -1) appends. Otherwise the last box whose vertical span strictly
    // contains the point's y gets the new table placed right after it.
    if (pt && !(pt->x == -1 && pt->y == -1)) {
        for (int i = m_tables.GetSize() - 1; i >= 0; --i) {
            CRect r;
            GetTableRect(i, &r);
            if (pt->y > r.top && pt->y < r.bottom) {
                index = i + 1;
                break;
            }
        }
    }
    std::string name = rec->text;
    if (newTable) {
        ComPtr<IDispatch> made;
        command->CreateTable(made.put());
        ComPtr<ITableInfo> copy = As<ITableInfo>(made);
        if (!copy) return -1;
        LONG ok = 0;
        copy->Duplicate(table.get(), &ok);
        BSTR copyOwner;
        copy->get_OwnerName(&copyOwner);
        const std::string owner = copyOwner.str();
        const std::string pattern = ControlString(kIdsNameSuffix);
        // For example, if "EMP" is already in the command under the same owner, the names "EMP_2",
        // "EMP_3" and so on are tried until one is free.
        for (int n = 2; m_pCtrl->CommandHasTable(&owner, &name); ++n) {
            // "%s_%d": the display text and a counter from 2.
            char buf[600];
            std::snprintf(buf, sizeof buf, pattern.c_str(), rec->text.c_str(), n);
            name = buf;
        }
        copy->put_TableName(BSTR(name));
        copy->put_Explanation(BSTR(name));
        LONG added = -1;
        command->AddTable(index, copy.get(), &added);
        // The command refused it: nothing is inserted.
        if (added < 0) return -1;
        // The command's chosen index is used from here on so the window and the command stay
        // aligned.
        index = static_cast<int>(added);
        table = copy;
    }
    auto box = std::make_unique<CTableDispInfo>();
    box->m_bAvailable = rec->available;
    MeasureBox(*box, table.get(), name, rec);
    // A table with no columns is not shown. One just added to the command is dropped again by
    // owner and name.
    if (ColumnCountOf(table.get()) == 0) {
        BSTR owner, tableName;
        table->get_OwnerName(&owner);
        table->get_TableName(&tableName);
        if (newTable) DropTableAt(index, owner.str(), tableName.str());
        return -1;
    }
    if (index < m_tables.GetSize()) {
        m_tables.InsertAt(index, std::move(box));
        // Inserting before the end shifts later table indexes, so the setting panes are repainted.
        if (m_pCtrl->neighbours().panes) m_pCtrl->neighbours().panes->RepaintSetting();
    } else {
        index = m_tables.Add(std::move(box));
    }
    UpdateScrollRanges();
    if (GetSafeHwnd()) Invalidate();
    return index;
}

// Clears only the window's boxes and selection state; the command's tables are left as they are.
void CTableWnd::RemoveAllTables() {
    m_tables.RemoveAll();
    m_nDetailTable = -1;
    m_nSelCount = 0;
    UpdateScrollRanges();
    if (GetSafeHwnd()) Invalidate();
}

// Keeps the detail index pointing at the same table after a removal. For example, with the detail
// on 5, removing 2 moves it to 4, and removing 5 closes it.
void CTableWnd::CorrectDetailAfterRemoval(int index) {
    if (m_nDetailTable == index) {
        m_nDetailTable = -1;
    } else if (m_nDetailTable > index) {
        --m_nDetailTable;
    }
}

// Removes the table from the command by index even when the window has no box there. The box's
// selected columns and title are subtracted from the total count before the box is discarded.
void CTableWnd::DropTableAt(int index, const std::string& owner, const std::string& name) {
    ComPtr<ICommandInfo> command = Command();
    if (m_pCtrl) m_pCtrl->RefreshTableMark(owner, name);
    LONG ok = 0;
    if (command) command->DeleteTable(index, &ok);
    if (index >= 0 && index < m_tables.GetSize()) {
        const CTableDispInfo& box = *m_tables[index];
        m_nSelCount -= box.m_nSelColumns + (box.m_bTitleSelected ? 1 : 0);
        m_tables.RemoveAt(index);
    }
    if (m_pCtrl && m_pCtrl->neighbours().panes) {
        m_pCtrl->neighbours().panes->RemoveTableColumns(owner, name);
    }
    CorrectDetailAfterRemoval(index);
}

// Assumes the command's table order matches the boxes. The first entry with both names equal is
// dropped, and FALSE means no entry matched.
BOOL CTableWnd::RemoveTable(const std::string& owner, const std::string& table) {
    ComPtr<ICommandInfo> command = Command();
    if (!command) return FALSE;
    const LONG n = TableCountOf(command.get());
    for (LONG i = 0; i < n; ++i) {
        BSTR o, t;
        command->GetOwnerName(i, &o);
        command->GetTableName(i, &t);
        if (o.str() != owner || t.str() != table) continue;
        DropTableAt(static_cast<int>(i), owner, table);
        UpdateScrollRanges();
        if (GetSafeHwnd()) Invalidate();
        return TRUE;
    }
    return FALSE;
}

// Deletes every table whose title is selected. A table still used by the panes is deleted only if
// the user answers Yes, and No moves on to the next one. Returns TRUE if at least one table went.
BOOL CTableWnd::DeleteSelectedTable() {
    ComPtr<ICommandInfo> command = Command();
    if (!command) return FALSE;
    DesignerPanes* panes = m_pCtrl->neighbours().panes;
    bool deleted = false;
    for (int i = 0; i < m_tables.GetSize();) {
        if (!m_tables[i]->m_bTitleSelected) {
            ++i;
            continue;
        }
        ComPtr<ITableInfo> table = CommandTable(i);
        if (!table) {
            ++i;
            continue;
        }
        BSTR owner, name, explanation;
        table->get_OwnerName(&owner);
        table->get_TableName(&name);
        table->get_Explanation(&explanation);
        if (panes && panes->IsTableUsed(owner.str(), name.str())) {
            const std::string text = FormatControlString(kIdsTableInUse, {explanation.view()});
            if (ControlModule().MessageBox(text, kAskNo) != IDYES) {
                ++i;
                continue;
            }
        }
        // The next table moves into this index.
        DropTableAt(i, owner.str(), name.str());
        deleted = true;
    }
    UpdateScrollRanges();
    if (GetSafeHwnd()) Invalidate();
    return deleted ? TRUE : FALSE;
}

BOOL CTableWnd::IsTableAvailable(const std::string* owner, const std::string& table) {
    ComPtr<ICommandInfo> command = Command();
    if (!owner || !command) return FALSE;
    // Only indexes present both in the command and in the window are searched. A table matching
    // none of them counts as not available.
    const LONG n = std::min<LONG>(TableCountOf(command.get()), m_tables.GetSize());
    for (LONG i = 0; i < n; ++i) {
        BSTR o, t;
        command->GetOwnerName(i, &o);
        command->GetTableName(i, &t);
        if (o.str() == *owner && t.str() == table) return m_tables[i]->m_bAvailable ? TRUE : FALSE;
    }
    return FALSE;
}

BOOL CTableWnd::MoveTables(const CPoint* pt, const dragdrop::TableBlock& block) {
    ComPtr<ICommandInfo> command = Command();
    if (!command || !pt) return FALSE;
    const int count = m_tables.GetSize();
    int target = -1;
    // The drop point inserts after the last box containing it. A point above the first box inserts
    // at 0, and anything else appends.
    for (int i = count - 1; i >= 0; --i) {
        CRect r;
        GetTableRect(i, &r);
        if (r.PtInRect(*pt)) {
            target = i + 1;
            break;
        }
    }
    if (target < 0) {
        CRect first;
        GetTableRect(0, &first);
        target = count > 0 && pt->y < first.top ? 0 : count;
    }
    struct Moved {
        int old;
        ComPtr<ITableInfo> table;
        std::unique_ptr<CTableDispInfo> box;
    };
    std::vector<Moved> moved;
    const LONG n = TableCountOf(command.get());
    int below = 0;
    for (const TableDragRecord& r : block.records) {
        for (LONG i = 0; i < n && i < count; ++i) {
            BSTR o, t;
            command->GetOwnerName(i, &o);
            command->GetTableName(i, &t);
            if (o.str() != r.owner || t.str() != r.table) continue;
            const bool seen =
                std::any_of(moved.begin(), moved.end(), [&](const Moved& m) { return m.old == i; });
            if (!seen) {
                moved.push_back({static_cast<int>(i), CommandTable(static_cast<int>(i)), nullptr});
                // Tables in the block are taken once each, in block order. The ones before the
                // target are counted so the target can be re-expressed among the tables that stay.
                if (i < target) ++below;
            }
            break;
        }
    }
    if (moved.empty()) return TRUE;
    // For example, with five tables dropped on box 3 (target 4) while moving tables 1 and 3, below
    // is 2 and target becomes 2. The remaining order [0, 2, 4] then becomes [0, 2, 1, 3, 4].
    target -= below;
    // The new order: the unmoved tables in order, the moved ones in block
    // order at the target.
    std::vector<int> order;
    for (int i = 0; i < count; ++i) {
        if (std::none_of(moved.begin(), moved.end(), [&](const Moved& m) { return m.old == i; })) {
            order.push_back(i);
        }
    }
    target = std::clamp(target, 0, static_cast<int>(order.size()));
    for (std::size_t k = 0; k < moved.size(); ++k) {
        order.insert(order.begin() + target + static_cast<std::ptrdiff_t>(k), moved[k].old);
    }
    std::vector<int> newIndex(static_cast<std::size_t>(count));
    // Maps each old index to its place in the new order. In the example: 0→0, 1→2, 2→1, 3→3, 4→4.
    for (int k = 0; k < count; ++k) newIndex[static_cast<std::size_t>(order[k])] = k;

    struct Outer {
        LONG t1, c1, t2, c2;
        OUTERJOIN_KIND kind;
    };
    std::vector<Outer> outers;
    LONG outerCount = 0;
    command->GetOuterJoinNum(&outerCount);
    for (LONG k = 0; k < outerCount; ++k) {
        Outer o{};
        LONG ok = 0;
        command->GetOuterJoinInfo(k, &o.t1, &o.c1, &o.t2, &o.c2, &o.kind, &ok);
        // Outer joins are recorded with their tables already renumbered, so they can be set again
        // after the move. Joins naming an index outside the window are dropped.
        if (o.t1 < 0 || o.t1 >= count || o.t2 < 0 || o.t2 >= count) continue;
        o.t1 = newIndex[static_cast<std::size_t>(o.t1)];
        o.t2 = newIndex[static_cast<std::size_t>(o.t2)];
        outers.push_back(o);
    }
    // The joined columns of every table, not only of the moved ones: the
    // command drops a join number left with one column when a table leaves
    // it, so the partners that stay must be joined again as well.
    std::vector<CJoinInfoArray> joins(kMaxJoinNumbers);
    for (int t = 0; t < count; ++t) {
        ComPtr<ITableInfo> table = CommandTable(t);
        const LONG columns = ColumnCountOf(table.get());
        for (LONG c = 0; c < columns; ++c) {
            LONG number = -1;
            command->IsColumnJoined(t, c, &number);
            if (number < 0 || number >= kMaxJoinNumbers) continue;
            ComPtr<IDispatch> made;
            table->GetColumnIndex(c, made.put());
            ComPtr<IColumnInfo> column = As<IColumnInfo>(made);
            if (!column) continue;
            CJoinInfo info;
            info.nTable = t;
            info.nColumn = static_cast<int>(c);
            BSTR name;
            column->get_ColumnName(&name);
            info.strColumnName = name.str();
            column->get_DataType(&info.nDataType);
            joins[static_cast<std::size_t>(number)].push_back(std::move(info));
        }
    }
    // Out of the command and the window, last one first.
    std::vector<Moved*> byIndex;
    for (Moved& m : moved) byIndex.push_back(&m);
    // Removing from the highest index down keeps the lower old indexes valid while the loop runs.
    std::sort(byIndex.begin(), byIndex.end(), [](Moved* a, Moved* b) { return a->old > b->old; });
    for (Moved* m : byIndex) {
        LONG ok = 0;
        command->DeleteTable(m->old, &ok);
        const CTableDispInfo& box = *m_tables[m->old];
        m_nSelCount -= box.m_nSelColumns + (box.m_bTitleSelected ? 1 : 0);
        m->box = m_tables.RemoveAt(m->old);
    }
    for (std::size_t k = 0; k < moved.size(); ++k) {
        const int at = target + static_cast<int>(k);
        LONG added = -1;
        // Reinserting in block order at target, target + 1 and so on places each table right after
        // the previous one. Their selection counts are added back to the total.
        command->AddTable(at, moved[k].table.get(), &added);
        const CTableDispInfo& box = *moved[k].box;
        m_nSelCount += box.m_nSelColumns + (box.m_bTitleSelected ? 1 : 0);
        m_tables.InsertAt(at, std::move(moved[k].box));
    }
    // Every recorded join column is joined again under its old number, using the table's new
    // index.
    for (std::size_t number = 0; number < joins.size(); ++number) {
        for (const CJoinInfo& j : joins[number]) {
            LONG cancelled = -1, ok = 0;
            command->SetTableJoin(static_cast<LONG>(number),
                                  newIndex[static_cast<std::size_t>(j.nTable)], j.nColumn,
                                  BSTR(j.strColumnName), j.nDataType, &cancelled, &ok);
        }
    }
    for (const Outer& o : outers) command->SetOuterJoin(o.t1, o.c1, o.t2, o.c2, o.kind);
    // The detail view follows its table to that table's new index.
    if (m_nDetailTable >= 0 && m_nDetailTable < count) {
        m_nDetailTable = newIndex[static_cast<std::size_t>(m_nDetailTable)];
    }
    UpdateScrollRanges();
    if (GetSafeHwnd()) Invalidate();
    if (DesignerPanes* panes = m_pCtrl->neighbours().panes) panes->RepaintSetting();
    m_pCtrl->RefreshColumnTree();
    return TRUE;
}

// -- handing columns on --

CSelectInfoArray CTableWnd::TransferItems() const {
    // A selected title hands on every column of its box; otherwise only the selected columns go.
    // Unavailable boxes contribute nothing. Items come in table order, then column order.
    CSelectInfoArray items;
    for (int i = 0; i < m_tables.GetSize(); ++i) {
        const CTableDispInfo& box = *m_tables[i];
        if (!box.m_bAvailable) continue;
        for (int j = 0; j < box.m_columns.GetSize(); ++j) {
            if (box.m_bTitleSelected || box.m_columns[j]->selected) items.push_back({i, j});
        }
    }
    return items;
}

bool CTableWnd::BuildBlock(const CSelectInfoArray& items, bool ask, ColumnDragBlock* block) {
    ComPtr<ICommandInfo> command = Command();
    if (!command || !block) return false;
    if (ask) {
        // Only neighbouring items from different tables are checked for a join. A single Yes
        // covers the rest, and No abandons the whole transfer.
        for (std::size_t k = 1; k < items.size(); ++k) {
            const int a = items[k - 1].nTable, b = items[k].nTable;
            if (a == b) continue;
            LONG joined = -1;
            command->IsTableJoined(a, b, &joined);
            if (joined != -1) continue;
            // Mouse capture is released so the message box can receive input.
            ReleaseCapture();
            if (ControlModule().MessageBox(kIdsUnjoinedTableColumns, kAskNo) != IDYES) {
                return false;
            }
            break;
        }
    }
    block->window = ui::DragWindowId(this);
    block->columns.clear();
    for (const CSelectInfo& item : items) {
        ComPtr<ITableInfo> table = CommandTable(item.nTable);
        if (!table) continue;
        BSTR owner, name;
        table->get_OwnerName(&owner);
        table->get_TableName(&name);
        ComPtr<IDispatch> made;
        // Each column is read from the command's table found by owner and name. Items whose table
        // or column cannot be resolved are left out.
        command->GetTable(owner, name, made.put());
        ComPtr<ITableInfo> held = As<ITableInfo>(made);
        if (!held) continue;
        ComPtr<IDispatch> columnMade;
        held->GetColumnIndex(item.nColumn, columnMade.put());
        ComPtr<IColumnInfo> column = As<IColumnInfo>(columnMade);
        if (!column) continue;
        ColumnDragEntry e = ColumnEntryOf(column.get());
        e.item = e.column;
        e.color = m_pCtrl->TableColorFromIndex(item.nTable);
        block->columns.push_back(std::move(e));
    }
    return true;
}

BOOL CTableWnd::AddSelectedColumns() {
    // Nothing selected means nothing to hand on. After a successful hand-over, the selection is
    // cleared.
    if (m_nSelCount < 1) return FALSE;
    ColumnDragBlock block;
    if (!BuildBlock(TransferItems(), true, &block)) return FALSE;
    m_pCtrl->AddColumns(block);
    ClearSelection();
    return TRUE;
}

// -- selection --

BOOL CTableWnd::SelectTable(int table, UINT, BOOL select) {
    if (table < 0 || table >= m_tables.GetSize()) return FALSE;
    CTableDispInfo& box = *m_tables[table];
    // Deselecting only clears the title; selected columns stay selected.
    if (!select) {
        if (box.m_bTitleSelected) {
            box.m_bTitleSelected = 0;
            --m_nSelCount;
            InvalidateItem(table, -1);
        }
        return TRUE;
    }
    // Selecting a title replaces any column selection in that box. A newly selected title also
    // resets the anchor.
    if (!box.m_bTitleSelected) {
        box.m_nAnchor = -1;
        ++m_nSelCount;
    }
    box.m_bTitleSelected = 1;
    for (int j = 0; j < box.m_columns.GetSize(); ++j) {
        if (!box.m_columns[j]->selected) continue;
        box.m_columns[j]->selected = 0;
        --box.m_nSelColumns;
        --m_nSelCount;
        InvalidateItem(table, j);
    }
    InvalidateItem(table, -1);
    // An open detail view elsewhere moves to this table, and both boxes are redrawn.
    if (m_nDetailTable != -1 && m_nDetailTable != table) {
        InvalidateBox(m_nDetailTable);
        InvalidateBox(table);
        m_nDetailTable = table;
    }
    return TRUE;
}

BOOL CTableWnd::SelectColumn(int table, int column, UINT keyFlags, BOOL select, BOOL redraw) {
    if (table < 0 || table >= m_tables.GetSize()) return FALSE;
    CTableDispInfo& box = *m_tables[table];
    if (column < 0 || column >= box.m_columns.GetSize()) return FALSE;
    CColumnDispInfo& cell = *box.m_columns[column];
    if (select) {
        // Without Shift, or when the anchor is -2, the clicked column becomes the anchor. With
        // Shift and an existing anchor, the anchor stays.
        if (box.m_nAnchor == -2 || !(keyFlags & MK_SHIFT)) box.m_nAnchor = column;
        if (!cell.selected) {
            cell.selected = 1;
            ++box.m_nSelColumns;
            ++m_nSelCount;
        }
        // A title and columns of the same box are never selected together, so choosing a column
        // clears the title.
        if (box.m_bTitleSelected) {
            box.m_bTitleSelected = 0;
            --m_nSelCount;
            InvalidateItem(table, -1);
        }
    } else if (cell.selected) {
        cell.selected = 0;
        --box.m_nSelColumns;
        --m_nSelCount;
    }
    // Passing FALSE lets a caller change several cells and repaint them together.
    if (redraw) InvalidateItem(table, column);
    return TRUE;
}

void CTableWnd::DeselectTable(int table) {
    // -1 deselects every table and then sets the total count to zero outright.
    if (table == -1) {
        for (int i = 0; i < m_tables.GetSize(); ++i) DeselectTable(i);
        m_nSelCount = 0;
        return;
    }
    if (table < 0 || table >= m_tables.GetSize()) return;
    CTableDispInfo& box = *m_tables[table];
    for (int j = 0; j < box.m_columns.GetSize(); ++j) {
        if (!box.m_columns[j]->selected) continue;
        box.m_columns[j]->selected = 0;
        --m_nSelCount;
        InvalidateItem(table, j);
    }
    box.m_nSelColumns = 0;
    if (box.m_bTitleSelected) {
        box.m_bTitleSelected = 0;
        --m_nSelCount;
        InvalidateItem(table, -1);
    }
}

void CTableWnd::ClearSelection() {
    DeselectTable(-1);
}

BOOL CTableWnd::IsTableSelected(int table) const {
    if (table < 0 || table >= m_tables.GetSize()) return FALSE;
    return m_tables[table]->m_bTitleSelected ? TRUE : FALSE;
}

BOOL CTableWnd::IsColumnSelected(int table, int column) const {
    if (table < 0 || table >= m_tables.GetSize()) return FALSE;
    const CTableDispInfo& box = *m_tables[table];
    if (column < 0 || column >= box.m_columns.GetSize()) return FALSE;
    return box.m_columns[column]->selected ? TRUE : FALSE;
}

}  // namespace designer
