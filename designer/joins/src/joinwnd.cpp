// The join diagram: its boxes in command order, where new boxes go,
// scrolling, adding and deleting tables, the joins edited from their lines,
// and the columns handed to the setting window or dragged.
#include <algorithm>

#include "core/columninfo.h"
#include "core/ownerinfo.h"
#include "designer/dragdrop/blocks.h"
#include "designer/dragdrop/dropsources.h"
#include "designer/joins/dialogs.h"
#include "designer/joins/joinwnd.h"
#include "designer/joins/strings.h"
#include "designer/panes/commandtree.h"
#include "designer/tablewnd/tablewnd.h"
#include "designer/vantorctrl.h"
#include "ui/dragdrop.h"
#include "ui/gdi.h"
#include "ui/menu.h"
#include "ui/system.h"

namespace designer {

namespace {

// Yes and No with No as the default button, so pressing Enter keeps a table that the panes still
// use.
constexpr UINT kAskTableInUse = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
constexpr int kWheelNotch = 120;

// Fetches the command's table at a diagram position as ITableInfo; a null command, a negative
// index or a table that does not answer that interface all give an empty pointer. The index is
// narrowed to SHORT for the call.
ComPtr<ITableInfo> DiagramTable(ICommandInfo* command, int index) {
    ComPtr<ITableInfo> table;
    if (!command || index < 0) return table;
    ComPtr<IDispatch> made;
    command->GetTableFromIndex(static_cast<SHORT>(index), made.put());
    if (made) made->QueryInterface(ITableInfo::kIid, table.put_void());
    return table;
}

// Zero when there is no command, so callers can loop without a separate check.
LONG DiagramTableCount(ICommandInfo* command) {
    LONG n = 0;
    if (command) command->GetTableNum(&n);
    return n;
}

}  // namespace

CJoinWnd::CJoinWnd(CVantorCtrl* ctrl) : ctrl_(ctrl) {
    RegisterJoinResources();
}

CJoinWnd::~CJoinWnd() {
    // The window goes first, taking its child box windows with it, and only then are the box
    // objects released.
    if (GetSafeHwnd()) DestroyWindow();
    boxes_.clear();
    retired_.clear();
}

BOOL CJoinWnd::Create(CWnd* parent, UINT id) {
    // Starts with an empty rectangle; the parent sizes it later. WS_CLIPCHILDREN keeps the painted
    // join lines off the boxes.
    return CWnd::Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                        CRect(0, 0, 0, 0), parent, id);
}

int CJoinWnd::OnCreate(CREATESTRUCT*) {
    // Returning 0 lets creation go on; -1 would abort it.
    return 0;
}

// -- boxes --

bool CJoinWnd::HasBox(int index) const {
    return std::any_of(boxes_.begin(), boxes_.end(),
                       [index](const auto& b) { return b->GetTableIndex() == index; });
}

// Each box takes the next child id, which is used up even when Create fails; ShowCommand resets
// the counter. Returns null on failure.
std::unique_ptr<CJoinTableWnd> CJoinWnd::MakeBox(const CRect& rect) {
    auto box = std::make_unique<CJoinTableWnd>(ctrl_);
    if (!box->Create(rect, this, nextId_++)) return nullptr;
    return box;
}

void CJoinWnd::DeleteBoxes() {
    boxes_.clear();
    retired_.clear();
}

// Rebuilds the diagram for a command: boxes, child ids and scroll position all start over.
// suppressed_ stays true until the boxes are built and shown, so JoinTableChanged ignores the
// moves made meanwhile.
void CJoinWnd::ShowCommand(ICommandInfo* command) {
    command_ = ComPtr<ICommandInfo>(command);
    suppressed_ = true;
    nextId_ = kFirstBoxId;
    data_.SetCommand(command);
    DeleteBoxes();
    pos_[0] = pos_[1] = 0;
    for (int bar : {SB_HORZ, SB_VERT}) {
        if (GetSafeHwnd()) SetScrollPos(bar, 0, TRUE);
    }
    const LONG n = DiagramTableCount(command);
    // Boxes are built in table order, so box i holds table i. Stored rectangles are used directly
    // as window rectangles, which holds here because both scroll positions were just reset to 0.
    for (LONG i = 0; i < n; ++i) AddCommandTableBox(static_cast<int>(i));
    for (const auto& box : boxes_) {
        BSTR owner, name;
        command->GetOwnerName(box->GetTableIndex(), &owner);
        command->GetTableName(box->GetTableIndex(), &name);
        // Without a control every box counts as being in the tree.
        box->SetInTree(ctrl_ ? ctrl_->HasTableInTree(owner.str(), name.str()) : TRUE);
        box->ShowWindow(SW_SHOW);
    }
    UpdateScrollRanges();
    for (const auto& box : boxes_) data_.InvalidateTableLines(this, box->GetTableIndex());
    suppressed_ = false;
    if (GetSafeHwnd()) Invalidate();
}

// Adds the box for a command table at its stored rectangle; an empty stored rectangle means it was
// never placed, so it goes to the next free position at the default size. An index that already
// has a box is ignored.
void CJoinWnd::AddCommandTableBox(int index) {
    if (HasBox(index)) return;
    ComPtr<ITableInfo> table = DiagramTable(command_.get(), index);
    if (!table) return;
    LONG l = 0, t = 0, r = 0, b = 0;
    table->GetRect(&l, &t, &r, &b);
    CRect rect(l, t, r, b);
    if (rect.IsRectEmpty()) {
        const CPoint at = GetNextTablePosition();
        rect = CRect(at.x, at.y, at.x + kBoxWidth, at.y + kBoxHeight);
    }
    std::unique_ptr<CJoinTableWnd> box = MakeBox(rect);
    // A box that cannot be made is left out; the table stays.
    if (!box) return;
    box->SetTable(index, table.get());
    boxes_.push_back(std::move(box));
    UpdateScrollRanges();
}

// Returns the new table index; -1 when the record, control, data, command or table window is
// missing; -2 when the control allows no more tables; -3 when the name is too long; or the table
// window's own negative result.
int CJoinWnd::AddTable(const CPoint* point, const TableDragRecord* record, BOOL) {
    if (!record || !ctrl_) return -1;
    if (!ctrl_->CanAddTable()) {
        ControlModule().MessageBox(kIdsTooManyTables, MB_OK | MB_ICONEXCLAMATION);
        return -2;
    }
    ComPtr<IVantorData> data;
    ctrl_->GetVantorDataPtr(&data);
    if (!data) return -1;
    {
        ComPtr<IDispatch> made;
        data->GetOwner(BSTR(record->owner), made.put());
        ComPtr<IOwnerInfo> owner;
        if (made) made->QueryInterface(IOwnerInfo::kIid, owner.put_void());
        if (owner) {
            LONG commandOwner = 0, fits = 1;
            owner->get_CommandOwner(&commandOwner);
            // The name length is checked only for owners that are not the command owner; otherwise
            // fits stays 1.
            if (!commandOwner) data->CheckRDANameLength(BSTR(record->table), &fits);
            if (!fits) {
                ControlModule().MessageBox(kIdsTableNameTooLong, MB_OK | MB_ICONEXCLAMATION);
                return -3;
            }
        }
    }
    // The control may have switched commands since ShowCommand; this window and its line data
    // follow it before the table is added.
    if (!command_ || command_.get() != ctrl_->GetCommandInfoPtr().get()) {
        command_ = ctrl_->GetCommandInfoPtr();
        data_.SetCommand(command_.get());
    }
    if (!command_ || !tables_) return -1;
    // The table window enters the table into the command and names it (one
    // naming for both views); appended, so that box i stays table i.
    const CPoint append(-1, -1);
    const int index = tables_->AddTable(&append, record, TRUE);
    if (index < 0) return index;
    BSTR name;
    command_->GetTableName(index, &name);
    if (tree_) tree_->AddTableNode(name.str(), index);
    // A missing drop point becomes (-1, -1), which AddTableBox replaces with the next free
    // position.
    AddTableBox(index, point ? *point : CPoint(-1, -1));
    return index;
}

// point is in window coordinates. Example: with the view scrolled by (40, 0), a drop at (10, 20)
// is stored with left 50 and top 20, while the box itself appears at 10.
void CJoinWnd::AddTableBox(int index, CPoint point) {
    if (HasBox(index)) return;
    ComPtr<ITableInfo> table = DiagramTable(command_.get(), index);
    if (!table) return;
    CRect client;
    GetClientRect(&client);
    // The bottom edge is not looked at: a point below the view stays.
    if (point.x < 0 || point.y < 0 || point.x > client.right) point = GetNextTablePosition();
    LONG columns = 0;
    table->GetColumnNum(&columns);
    // Tall enough for every column row plus the caption and both frames, capped at kBoxHeight.
    const int height = std::min(
        static_cast<int>(columns) * kJoinMenuHeight + kJoinCaption + 2 * kJoinFrame, kBoxHeight);
    const CRect rect(point.x, point.y, point.x + kBoxWidth, point.y + height);
    // Stored as a logical rectangle, as every stored position is.
    CRect logical = rect;
    logical.OffsetRect(pos_[0], pos_[1]);
    table->SetRect(logical.left, logical.top, logical.right, logical.bottom);
    std::unique_ptr<CJoinTableWnd> box = MakeBox(rect);
    if (!box) return;
    box->SetTable(index, table.get());
    CJoinTableWnd* shown = box.get();
    boxes_.push_back(std::move(box));
    shown->MoveWindow(&rect, TRUE);
    shown->ShowWindow(SW_SHOW);
    UpdateScrollRanges();
    Invalidate();
}

// Picks a reference box: in box order, any box lying wholly below the current one or wholly to its
// right replaces it. The candidate goes to the right of it while kNewRowRoom still fits in the
// client width, else starts a new row below it. With no boxes, the reference is the rectangle at
// (kMargin, kMargin) whose right and bottom are 0, so the result is (kMargin, kMargin).
CPoint CJoinWnd::GetNextTablePosition() const {
    CRect ref(kMargin, kMargin, 0, 0);
    for (const auto& box : boxes_) {
        const CRect b = box->Rect();
        if (b.top > ref.bottom) {
            ref = b;
        } else if (b.left > ref.right) {
            ref = b;
        }
    }
    CRect client;
    GetClientRect(&client);
    CPoint at = ref.right + kNewRowRoom < client.right ? CPoint(ref.right + kMargin, ref.top)
                                                       : CPoint(kMargin, ref.bottom + kMargin);
    CRect c(at.x, at.y, at.x + kBoxWidth, at.y + kBoxHeight);
    for (const auto& box : boxes_) {
        const CRect b = box->Rect();
        // Boxes not yet placed by an arrangement wait at the top.
        if (arranging_ && b.top == 0) continue;
        CRect overlap;
        // One pass in box order: each overlapping box pushes the candidate down by the overlap
        // height plus a margin. For example, a 30-pixel overlap moves it down by 30 + kMargin.
        if (overlap.IntersectRect(c, b)) c.OffsetRect(0, overlap.Height() + kMargin);
    }
    return c.TopLeft();
}

// The window rectangle, shifted by the scroll position into logical coordinates; an empty
// rectangle when no box shows that table.
CRect CJoinWnd::GetTableRect(int index) const {
    for (const auto& box : boxes_) {
        if (box->GetTableIndex() != index) continue;
        CRect r = box->Rect();
        r.OffsetRect(pos_[0], pos_[1]);
        return r;
    }
    return CRect();
}

void CJoinWnd::ArrangeTables() {
    if (!command_) return;
    // Scrolling back to the origin first makes window and logical coordinates agree, so the new
    // places need no offset.
    ScrollBy(0, -pos_[0]);
    ScrollBy(1, -pos_[1]);
    arranging_ = true;
    // Collapsing every box to (0,0,0,0) keeps them all out of GetNextTablePosition's reckoning
    // until each is placed in turn.
    for (const auto& box : boxes_) box->MoveWindow(0, 0, 0, 0, FALSE);
    CRect client;
    GetClientRect(&client);
    for (const auto& box : boxes_) {
        SIZE size{};
        // Fitted to the client height, and never narrower than kBoxWidth.
        box->CalcFitSize(&size, client.Height());
        size.cx = std::max<LONG>(size.cx, kBoxWidth);
        const CPoint at = GetNextTablePosition();
        box->MoveWindow(at.x, at.y, size.cx, size.cy, TRUE);
    }
    arranging_ = false;
    Invalidate();
    UpdateScrollRanges();
}

void CJoinWnd::SaveTablePositions() {
    if (!command_) return;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        // Table i is paired with box i, so box order must match table order.
        ComPtr<ITableInfo> table = DiagramTable(command_.get(), static_cast<int>(i));
        if (!table) continue;
        const CRect r = GetTableRect(boxes_[i]->GetTableIndex());
        table->SetRect(r.left, r.top, r.right, r.bottom);
    }
}

// Drops every box and returns the view to the origin; the command itself is left unchanged.
void CJoinWnd::RemoveAllTables() {
    DeleteBoxes();
    pos_[0] = pos_[1] = 0;
    if (GetSafeHwnd()) {
        SetScrollPos(SB_HORZ, 0, TRUE);
        SetScrollPos(SB_VERT, 0, TRUE);
    }
    UpdateScrollRanges();
    if (GetSafeHwnd()) Invalidate();
}

BOOL CJoinWnd::HasSelectedColumns() const {
    return std::any_of(boxes_.begin(), boxes_.end(),
                       [](const auto& b) { return b->HasSelectedColumns(); });
}

BOOL CJoinWnd::AddSelectedColumns() {
    for (const auto& box : boxes_) {
        if (!box->HasSelectedColumns()) continue;
        // Only the first box that has a selection adds it; TRUE means one did.
        box->OnCmdMsg(CJoinTableWnd::kCmdAddSelected);
        return TRUE;
    }
    return FALSE;
}

namespace {

// The records of a box's rows, in row order; empty when a row has no column.
ColumnDragBlock DiagramColumns(ICommandInfo* command, int table, const std::vector<int>& rows,
                               LONG window) {
    ColumnDragBlock block;
    block.window = window;
    ComPtr<ITableInfo> info = DiagramTable(command, table);
    if (!info) return block;
    for (int row : rows) {
        ComPtr<IDispatch> made;
        info->GetColumnIndex(row, made.put());
        ComPtr<IColumnInfo> column;
        if (made) made->QueryInterface(IColumnInfo::kIid, column.put_void());
        if (!column) continue;
        ColumnDragEntry e = ColumnEntryOf(column.get());
        // The display name is the column name again; no table colour.
        e.item = e.column;
        e.color = 0;
        block.columns.push_back(std::move(e));
    }
    return block;
}

}  // namespace

BOOL CJoinWnd::AddColumnsToSettingWindow(int table, const std::vector<int>& rows) {
    if (rows.empty() || !ctrl_) return FALSE;
    const ColumnDragBlock block =
        DiagramColumns(command_.get(), table, rows, ui::DragWindowId(this));
    // FALSE when no row yielded a column, so the setting window is never handed an empty block.
    if (block.columns.empty()) return FALSE;
    ctrl_->AddColumns(block);
    return TRUE;
}

BOOL CJoinWnd::StartColumnDrag(int table, const std::vector<int>& rows) {
    // The other boxes lose their selection, so only the dragged box shows one.
    ClearColumnSelection(table);
    const LONG self = ui::DragWindowId(this);
    const ColumnDragBlock block = DiagramColumns(command_.get(), table, rows, self);
    if (block.columns.empty()) return FALSE;
    dragdrop::DragColumnBlock(this, dragdrop::WriteColumnBlock(self, block.columns),
                              DROPEFFECT_COPY | DROPEFFECT_SCROLL,
                              ctrl_ && ctrl_->IsEditingSql() ? TRUE : FALSE);
    // Once the drag call returns, any scroll timer is stopped through the callback, if one is set.
    if (stopScrollTimer_) stopScrollTimer_();
    return TRUE;
}

// A keep of -1 clears every box, as no box has that index.
void CJoinWnd::ClearColumnSelection(int keep) {
    for (const auto& box : boxes_) {
        if (box->GetTableIndex() != keep) box->List().SetSel(-1, false);
    }
}

// Removes a table and its box. If the panes still use the table, the user is asked first and shown
// the table's explanation; any answer but Yes leaves everything unchanged and returns FALSE.
BOOL CJoinWnd::DeleteTable(int index) {
    if (!command_) return FALSE;
    BSTR owner, name;
    command_->GetOwnerName(index, &owner);
    command_->GetTableName(index, &name);
    DesignerPanes* panes = ctrl_ ? ctrl_->neighbours().panes : nullptr;
    if (panes && panes->IsTableUsed(owner.str(), name.str())) {
        std::string shown;
        ComPtr<IDispatch> made;
        command_->GetTable(owner, name, made.put());
        ComPtr<ITableInfo> table;
        if (made) made->QueryInterface(ITableInfo::kIid, table.put_void());
        BSTR explanation;
        if (table) table->get_Explanation(&explanation);
        shown = explanation.str();
        const std::string text = FormatControlString(kIdsTableInUse, {shown});
        if (ControlModule().MessageBox(text, kAskTableInUse) != IDYES) return FALSE;
    }
    auto it = std::find_if(boxes_.begin(), boxes_.end(),
                           [index](const auto& b) { return b->GetTableIndex() == index; });
    if (it != boxes_.end()) {
        // The box goes away by itself once its command has run.
        retired_.push_back(std::move(*it));
        boxes_.erase(it);
    }
    // Renumbers the remaining boxes by position, so box i again holds table index i.
    for (std::size_t i = 0; i < boxes_.size(); ++i) boxes_[i]->SetTableIndex(static_cast<int>(i));
    if (tables_) {
        // The table window removes it from the command with its own record,
        // the mark in the database tree and the setting window's items.
        tables_->RemoveTable(owner.str(), name.str());
    } else {
        // Without a table window, the tree mark, the command entry and the panes' columns are
        // updated here instead.
        if (ctrl_) ctrl_->RefreshTableMark(owner.str(), name.str());
        LONG ok = 0;
        command_->DeleteTable(index, &ok);
        if (panes) panes->RemoveTableColumns(owner.str(), name.str());
    }
    if (tree_) tree_->ShowCommand();
    for (const auto& box : boxes_) box->Invalidate();
    Invalidate();
    return TRUE;
}

// -- joins --

BOOL CJoinWnd::AddJoin(int t1, int c1, int t2, int c2, int kind) {
    if (!command_) return FALSE;
    LONG ok = FALSE;
    command_->AddTableJoin(t1, c1, t2, c2, kind, &ok);
    if (!ok) return FALSE;
    // Both tables' lines are invalidated only after the command accepts the join, and UpdateWindow
    // paints the new line at once.
    data_.InvalidateTableLines(this, t1);
    data_.InvalidateTableLines(this, t2);
    if (GetSafeHwnd()) UpdateWindow();
    return TRUE;
}

// Looks up the column's type by owner and table name over the first boxes_.size() tables; 0 when
// there is no command or nothing matches.
short CJoinWnd::GetColumnDataType(const std::string& owner, const std::string& table,
                                  const std::string& column) const {
    if (!command_) return 0;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        ComPtr<ITableInfo> info = DiagramTable(command_.get(), static_cast<int>(i));
        if (!info) continue;
        BSTR o, t;
        info->get_OwnerName(&o);
        info->get_TableName(&t);
        if (o.str() != owner || t.str() != table) continue;
        ComPtr<IDispatch> made;
        info->GetColumn(BSTR(column), made.put());
        ComPtr<IColumnInfo> c;
        if (made) made->QueryInterface(IColumnInfo::kIid, c.put_void());
        if (!c) continue;
        DATA_TYPE type = TYPE_UNKNOWN;
        c->get_DataType(&type);
        return static_cast<short>(type);
    }
    return 0;
}

void CJoinWnd::EditJoin() {
    if (!command_ || !ctrl_ || !ctrl_->neighbours().dialogs) return;
    // Loads the join last hit on a line and keeps its old form; returns early when the dialog is
    // cancelled or nothing changed.
    CJoinDlg dlg(command_, false, ctrl_->UseTableNameMap() != FALSE);
    dlg.LoadJoin(hit_.joinNo, hit_.entry, hit_.outer);
    const JoinSpec old = dlg.GetJoin();
    DialogRequest request;
    request.templateId = kIddJoin;
    request.model = &dlg;
    if (ctrl_->neighbours().dialogs->DoModal(request).result != IDOK) return;
    if (dlg.IsSameJoin(old.table1, old.column1, old.table2, old.column2, old.kind)) return;
    const JoinSpec now = dlg.GetJoin();
    // Invalidating both before and after the change repaints the old line's area as well as the
    // new one's.
    data_.InvalidateAll(this);
    LONG ok = FALSE;
    command_->ChangeJoin(old.table1, old.column1, old.table2, old.column2, old.kind, now.table1,
                         now.column1, now.table2, now.column2, now.kind, &ok);
    data_.InvalidateAll(this);
}

void CJoinWnd::CancelJoin() {
    CJoinDlg dlg(command_, false, true);
    dlg.LoadJoin(hit_.joinNo, hit_.entry, hit_.outer);
    const JoinSpec j = dlg.GetJoin();
    // Invalidated before cancelling, while the join can still be found and its line located.
    data_.InvalidateTableLines(this, j.table1);
    data_.InvalidateTableLines(this, j.table2);
    if (command_) {
        LONG ok = FALSE;
        command_->CancelTableJoin2(j.table1, j.column1, j.table2, j.column2, &ok);
    }
    UpdateWindow();
}

bool CJoinWnd::HitLineAt(CPoint point) {
    // Works on a copy, so hit_ changes only on a hit; a miss leaves the last hit in place.
    HitLine hit = hit_;
    if (!data_.HitTest(&hit.joinNo, &hit.entry, &hit.outer, point.x, point.y)) return false;
    hit_ = hit;
    return true;
}

void CJoinWnd::JoinTableChanged(int index, bool final) {
    // Ignored while suppressed_ is set and for index -1; a final change also refreshes the scroll
    // ranges.
    if (suppressed_ || index == -1) return;
    data_.InvalidateTableLines(this, index);
    if (final) UpdateScrollRanges();
}

// -- scrolling --

CSize CJoinWnd::GetContentExtent() const {
    // Starting from (0,0,1,1) keeps the origin inside the union. Example: boxes reaching right 700
    // and bottom 400 in logical coordinates give an extent of 700 + kMargin by 400 + kMargin.
    CRect all(0, 0, 1, 1);
    for (const auto& box : boxes_) {
        CRect r = GetTableRect(box->GetTableIndex());
        all.UnionRect(all, r);
    }
    return CSize(all.Width() + kMargin, all.Height() + kMargin);
}

void CJoinWnd::UpdateScrollRanges() {
    if (!GetSafeHwnd()) return;
    const CSize extent = GetContentExtent();
    for (int bar = 0; bar < 2; ++bar) {
        CRect client;
        GetClientRect(&client);
        const int page = bar == 0 ? client.Width() : client.Height();
        const int range = bar == 0 ? extent.cx : extent.cy;
        // Keeps the position within range - page. Example: with range 800, page 300 and position
        // 600, the view scrolls back by 100 to 500. Once the whole content fits, the position
        // returns to 0.
        if (page < range && pos_[bar] > range - page) {
            ScrollBy(bar, range - page - pos_[bar]);
        } else if (page >= range && pos_[bar] != 0) {
            ScrollBy(bar, -pos_[bar]);
        }
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = range;
        // A client area of negative size gives a page of 0.
        info.nPage = static_cast<UINT>(std::max(page, 0));
        info.nPos = pos_[bar];
        SetScrollInfo(bar == 0 ? SB_HORZ : SB_VERT, &info, TRUE);
    }
}

// bar 0 is horizontal and 1 is vertical. The thumb codes move to the tracked position.
void CJoinWnd::Scroll(int bar, UINT code) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    GetScrollInfo(bar == 0 ? SB_HORZ : SB_VERT, &info, SIF_ALL);
    int delta = 0;
    switch (code) {
        case SB_LINEUP:
            delta = -kLineScroll;
            break;
        case SB_LINEDOWN:
            delta = kLineScroll;
            break;
        case SB_PAGEUP:
            delta = -kPageScroll;
            break;
        case SB_PAGEDOWN:
            delta = kPageScroll;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            delta = info.nTrackPos - pos_[bar];
            break;
        case SB_TOP:
            delta = -pos_[bar];
            break;
        case SB_BOTTOM:
            delta = info.nMax - static_cast<int>(info.nPage) - pos_[bar];
            break;
        default:
            return;
    }
    // Clamps the position between 0 and nMax - nPage + 1. Example: with nMax 500, page 200 and
    // position 250, the delta is at most 51, ending at 301.
    const int most = info.nMax - static_cast<int>(info.nPage) - pos_[bar] + 1;
    delta = std::max(std::min(delta, most), -pos_[bar]);
    ScrollBy(bar, delta);
}

// Shifts the painted content and moves every box by the opposite of delta. suppressed_ is set
// meanwhile, so the box moves do not invalidate lines through JoinTableChanged. It is then
// restored to its earlier value, which keeps an outer suppression in force.
void CJoinWnd::ScrollBy(int bar, int delta) {
    if (delta == 0 || !GetSafeHwnd()) return;
    pos_[bar] += delta;
    SetScrollPos(bar == 0 ? SB_HORZ : SB_VERT, pos_[bar], TRUE);
    const bool was = suppressed_;
    suppressed_ = true;
    const int dx = bar == 0 ? -delta : 0;
    const int dy = bar == 1 ? -delta : 0;
    ScrollWindow(dx, dy);
    for (const auto& box : boxes_) {
        CRect r = box->Rect();
        r.OffsetRect(dx, dy);
        box->MoveWindow(&r, TRUE);
    }
    suppressed_ = was;
    // Paints the strip uncovered by ScrollWindow at once.
    UpdateWindow();
}

void CJoinWnd::OnHScroll(UINT code, UINT, CScrollBar*) {
    Scroll(0, code);
}

void CJoinWnd::OnVScroll(UINT code, UINT, CScrollBar*) {
    Scroll(1, code);
}

BOOL CJoinWnd::OnMouseWheel(UINT, short delta, CPoint) {
    // One line per message, whatever its size.
    if (delta != 0) Scroll(1, delta < 0 ? SB_LINEDOWN : SB_LINEUP);
    (void)kWheelNotch;
    // The message counts as handled even when delta is 0.
    return TRUE;
}

void CJoinWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    UpdateScrollRanges();
}

// -- painting and the mouse --

void CJoinWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // The background is filled only when an erase is requested; the lines are then drawn over it.
    if (dc.m_ps.fErase) dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    data_.Draw(&dc);
}

BOOL CJoinWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    // Over a join line, the line data sets the cursor; elsewhere the default applies.
    if (data_.OnSetCursor(this)) return TRUE;
    return CWnd::OnSetCursor(wnd, hitTest, message);
}

void CJoinWnd::OnLButtonDown(UINT flags, CPoint point) {
    SetFocus();
    // A click on the empty diagram clears the column selection in every box.
    ClearColumnSelection(-1);
    CWnd::OnLButtonDown(flags, point);
}

void CJoinWnd::OnLButtonDblClk(UINT, CPoint point) {
    // Double-clicking a line edits its join; elsewhere nothing happens.
    if (HitLineAt(point)) EditJoin();
}

void CJoinWnd::OnContextMenu(CWnd*, CPoint point) {
    CPoint client = point;
    ScreenToClient(&client);
    const bool onLine = HitLineAt(client);
    CMenu loaded;
    loaded.LoadMenu(ControlModule(), kMenuId);
    // Submenu 0 holds the line commands and submenu 2 the diagram commands.
    CMenu* sub = loaded.GetSubMenu(onLine ? 0 : 2);
    if (!sub) return;
    if (!onLine) {
        LONG can = FALSE;
        if (ctrl_) ctrl_->CanShowTableJoin(&can);
        // Join info is greyed out when the control cannot show it.
        if (!can) sub->EnableMenuItem(kCmdJoinInfo, MF_BYCOMMAND | MF_GRAYED);
    }
    const UINT id = static_cast<UINT>(sub->TrackPopupMenu(
        TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y, this));
    // TPM_RETURNCMD hands back the chosen id instead of posting it; 0 means the menu was
    // dismissed.
    if (id) OnCmdMsg(id);
}

BOOL CJoinWnd::OnCmdMsg(UINT id) {
    switch (id) {
        case kCmdEditJoin:
            EditJoin();
            return TRUE;
        case kCmdCancelJoin:
            CancelJoin();
            return TRUE;
        case kCmdArrange:
            ArrangeTables();
            return TRUE;
        case kCmdJoinInfo:
            if (ctrl_) ctrl_->ShowTableJoinInfo();
            return TRUE;
        case kCmdSavePositions:
            SaveTablePositions();
            return TRUE;
        case kCmdReloadTables:
            if (command_) {
                LONG ok = 0;
                command_->ReloadTable(&ok);
                ComPtr<ICommandInfo> same = command_;
                // Passed through a local copy rather than command_ itself, which ShowCommand
                // reassigns.
                ShowCommand(same.get());
            }
            return TRUE;
        default:
            // Unknown ids are left to the caller.
            return FALSE;
    }
}

}  // namespace designer
