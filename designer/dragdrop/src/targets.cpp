/*
 * Puts into effect the drop targets of the designer's panes. Each callback decodes the data object
 * afresh through DecodeDrop, which tries the table format before the column format, so a data
 * object that carries both is taken as tables. The over-callbacks choose an effect and set the
 * shared column cursor flag that the drop sources read. The drop callbacks act through DropHost,
 * and most of them refuse tables dragged out of their own window. Tables are added record by
 * record through AddTableRecords, so a full command stops the records that remain.
 */
#include "designer/dragdrop/targets.h"

#include "designer/dragdrop/dropsources.h"
#include "ui/system.h"

namespace designer::dragdrop {

// A table block that fails to decode falls through to the column format instead of refusing the
// drop. Null data yields kNone.
DropData DecodeDrop(COleDataObject* data) {
    DropData drop;
    if (!data) return drop;
    if (auto bytes = data->GetGlobalData(TableFormat())) {
        if (auto block = ReadTableBlock(*bytes)) {
            drop.kind = DropData::kTables;
            drop.source = ui::WindowOfDragId(block->window);
            drop.tables = std::move(*block);
            return drop;
        }
    }
    if (auto bytes = data->GetGlobalData(ColumnFormat())) {
        if (auto block = ReadColumnBlock(*bytes)) {
            drop.kind = DropData::kColumns;
            drop.source = ui::WindowOfDragId(block->window);
            drop.columns = std::move(*block);
        }
    }
    return drop;
}

namespace {

// A null window never matches, so an absent pane cannot match a block whose source is null.
bool From(const DropData& drop, CWnd* window) {
    return window && drop.source == window;
}

// Tables COPY; columns MOVE when they come from the setting window (which
// removes them itself after the drag); anything else NONE.
DROPEFFECT TablesOrSettingColumns(DropHost& host, const DropData& drop) {
    // The column flag is set only on the table path; a column drop leaves it as it was last set.
    if (drop.kind == DropData::kTables) {
        SetColumnCursorFlag(FALSE);
        return DROPEFFECT_COPY;
    }
    if (drop.kind == DropData::kColumns && From(drop, host.SettingWindow())) return DROPEFFECT_MOVE;
    return DROPEFFECT_NONE;
}

}  // namespace

// -- the control's window --

DROPEFFECT CMainWndDropTarget::OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState,
                                           CPoint point) {
    // Entering gives the same answer as moving over, and every target below does the same.
    return OnDragOver(wnd, data, keyState, point);
}

DROPEFFECT CMainWndDropTarget::OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint) {
    const DropData drop = DecodeDrop(data);
    // Setting the flag to TRUE makes a refused column drag over this window show the refused
    // column cursor and not the refused table one.
    if (drop.kind != DropData::kTables) {
        SetColumnCursorFlag(TRUE);
        return DROPEFFECT_NONE;
    }
    SetColumnCursorFlag(FALSE);
    return From(drop, host_.TableWindow()) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

BOOL CMainWndDropTarget::OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint) {
    const DropData drop = DecodeDrop(data);
    // Tables from any other pane, such as the database tree, fall through, so nothing is deleted.
    if (drop.kind == DropData::kTables && From(drop, host_.TableWindow())) {
        host_.DeleteSelectedTableBoxes();
    }
    // The table window, as the source, removes nothing more.
    return FALSE;
}

// -- the setting window --

DROPEFFECT CQueryWndDropTarget::OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState,
                                            CPoint point) {
    return OnDragOver(wnd, data, keyState, point);
}

DROPEFFECT CQueryWndDropTarget::OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint point) {
    const DropData drop = DecodeDrop(data);
    if (drop.kind == DropData::kColumns) {
        SetColumnCursorFlag(TRUE);
        // The setting window decides by the point. Columns from the setting window itself also get
        // COPY here, and OnDrop then moves them.
        return host_.SettingCanDropAt(point) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    if (drop.kind == DropData::kTables) {
        SetColumnCursorFlag(FALSE);
        return DROPEFFECT_COPY;
    }
    return DROPEFFECT_NONE;
}

void CQueryWndDropTarget::StopScrolling() {
    if (timer_ == kNoScroll) return;
    host_.SettingKillScrollTimer(timer_);
    timer_ = kNoScroll;
}

// The scroll zones are the bands between the client edges and a rectangle shrunk by twice the
// scroll bar size on each side. Only left and right are zones. For example, with a client left of
// 0 and an SM_CXVSCROLL of 17, inner.left is 34, so x = 20 within the middle rows scrolls left.
// Points in the top or bottom band never scroll.
DROPEFFECT CQueryWndDropTarget::OnDragScroll(CWnd*, DWORD, CPoint point) {
    const CRect client = host_.SettingClientRect();
    CRect inner = client;
    inner.InflateRect(-2 * GetSystemMetrics(SM_CXVSCROLL), -2 * GetSystemMetrics(SM_CYHSCROLL));
    UINT id = kNoScroll;
    if (client.PtInRect(point) && point.y >= inner.top && point.y < inner.bottom) {
        if (point.x < inner.left) {
            id = kScrollLeft;
        } else if (point.x >= inner.right) {
            id = kScrollRight;
        }
    }
    if (id == kNoScroll) {
        StopScrolling();
        return DROPEFFECT_COPY;
    }
    // A matching timer is left running, so the 300 ms delay does not restart on every call.
    // Switching from left to right kills the old timer before the new one starts.
    if (id != timer_) {
        StopScrolling();
        timer_ = id;
        host_.SettingStartScrollTimer(id, kScrollDelay);
    }
    return DROPEFFECT_COPY | DROPEFFECT_SCROLL;
}

// With no timer running, a scroll starts only when the cursor left past the left or right side of
// the window. Leaving through the top or bottom starts none.
void CQueryWndDropTarget::OnDragLeave(CWnd*) {
    // The window goes on scrolling after the drag has left it, quickly,
    // until the drag source stops it when the drag ends.
    if (timer_ != kNoScroll) {
        host_.SettingKillScrollTimer(timer_);
        host_.SettingStartScrollTimer(timer_, kScrollAfterLeave);
        return;
    }
    const CRect window = host_.SettingWindowRect();
    const CPoint cursor = host_.CursorPos();
    if (cursor.x < window.left) {
        timer_ = kScrollLeft;
    } else if (cursor.x >= window.right) {
        timer_ = kScrollRight;
    } else {
        return;
    }
    host_.SettingStartScrollTimer(timer_, kScrollAfterLeave);
}

BOOL CQueryWndDropTarget::OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint point) {
    // Any scroll timer is killed before the drop changes the columns.
    StopScrolling();
    DropData drop = DecodeDrop(data);
    if (drop.kind == DropData::kColumns) {
        // Columns from the setting window are rearranged; columns from anywhere else are inserted
        // at the point.
        if (From(drop, host_.SettingWindow())) {
            host_.SettingMoveColumns(point, drop.columns);
        } else {
            host_.SettingAddColumnsAt(point, drop.columns);
        }
        return TRUE;
    }
    // Tables dragged out of the table window are refused here.
    if (drop.kind != DropData::kTables || From(drop, host_.TableWindow())) return FALSE;
    const CPoint automatic(-1, -1);
    // Each table goes to the pane that the view style shows, placed automatically.
    const bool joinDiagram = host_.ViewStyle() == 0;
    return AddTableRecords(drop.tables,
                           [&](const TableDragRecord& record) {
                               const int result = joinDiagram
                                                      ? host_.JoinAddTable(automatic, record)
                                                      : host_.TableAddTable(automatic, record);
                               // A table that came with its owner brings no columns.
                               if (result < 0 || record.flag == 1) return result;
                               if (auto columns = host_.TableColumns(record)) {
                                   host_.SettingAddColumnsAt(point, *columns);
                               }
                               return result;
                           })
               ? TRUE
               : FALSE;
}

// -- the join diagram --

DROPEFFECT CJoinWndDropTarget::OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState,
                                           CPoint point) {
    return OnDragOver(wnd, data, keyState, point);
}

DROPEFFECT CJoinWndDropTarget::OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint) {
    return TablesOrSettingColumns(host_, DecodeDrop(data));
}

// Example: three tables dropped at (40, 60) go to (40, 60), (150, 60) and (260, 60). The point
// advances even when an add fails, which leaves a gap. The drop returns TRUE even when
// AddTableRecords stopped early.
BOOL CJoinWndDropTarget::OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint point) {
    const DropData drop = DecodeDrop(data);
    if (drop.kind == DropData::kTables) {
        // Tables moved within the join diagram itself are refused.
        if (From(drop, host_.JoinWindow())) return FALSE;
        CPoint at = point;
        AddTableRecords(drop.tables, [&](const TableDragRecord& record) {
            const int result = host_.JoinAddTable(at, record);
            at.x += kTableSpacing;
            return result;
        });
        return TRUE;
    }
    // Columns dragged out of the setting window leave it: its drag source
    // removes them after the drop, once.
    return drop.kind == DropData::kColumns && From(drop, host_.SettingWindow()) ? TRUE : FALSE;
}

// -- the command tree --

DROPEFFECT CCommandTreeDropTarget::OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState,
                                               CPoint point) {
    return OnDragOver(wnd, data, keyState, point);
}

DROPEFFECT CCommandTreeDropTarget::OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint) {
    return TablesOrSettingColumns(host_, DecodeDrop(data));
}

BOOL CCommandTreeDropTarget::OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint) {
    const DropData drop = DecodeDrop(data);
    if (drop.kind == DropData::kTables) {
        if (From(drop, host_.CommandTreeWindow())) return FALSE;
        // The command tree takes no point, so the host places each table.
        AddTableRecords(drop.tables, [&](const TableDragRecord& record) {
            return host_.CommandTreeAddTable(record);
        });
        return TRUE;
    }
    return drop.kind == DropData::kColumns && From(drop, host_.SettingWindow()) ? TRUE : FALSE;
}

// -- the command list --

DROPEFFECT CCommandListDropTarget::OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState,
                                               CPoint point) {
    return OnDragOver(wnd, data, keyState, point);
}

DROPEFFECT CCommandListDropTarget::OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint) {
    // Columns are refused here whatever their source, and the flag is left as it was.
    const DropData drop = DecodeDrop(data);
    if (drop.kind != DropData::kTables) return DROPEFFECT_NONE;
    SetColumnCursorFlag(FALSE);
    return DROPEFFECT_COPY;
}

BOOL CCommandListDropTarget::OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint point) {
    const DropData drop = DecodeDrop(data);
    if (drop.kind != DropData::kTables || From(drop, host_.CommandListWindow())) return FALSE;
    AddTableRecords(drop.tables, [&](const TableDragRecord& record) {
        return host_.CommandListAddTable(point, record);
    });
    return TRUE;
}

// -- a join box's column list --

DROPEFFECT CColumnListDropTarget::OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState,
                                              CPoint point) {
    return OnDragOver(wnd, data, keyState, point);
}

// Only exactly one dragged column is taken. A non-column drag sets the flag to FALSE, but the
// column refusals below leave it as it was.
DROPEFFECT CColumnListDropTarget::OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint point) {
    const DropData drop = DecodeDrop(data);
    if (drop.kind != DropData::kColumns) {
        SetColumnCursorFlag(FALSE);
        return DROPEFFECT_NONE;
    }
    if (drop.columns.columns.size() != 1) return DROPEFFECT_NONE;
    const int row = rows_.RowAt(point);
    if (row < 0) return DROPEFFECT_NONE;
    std::string owner, table, column;
    rows_.GetColumnNames(row, owner, table, column);
    const ColumnDragEntry& dragged = drop.columns.columns.front();
    // No join of a table with itself.
    if (dragged.owner == owner && dragged.table == table) return DROPEFFECT_NONE;
    // The data kinds come from the host and must be equal, so for example two columns from
    // different tables with the same kind are accepted.
    if (host_.ColumnDataType(owner, table, column) !=
        host_.ColumnDataType(dragged.owner, dragged.table, dragged.column)) {
        return DROPEFFECT_NONE;
    }
    SetColumnCursorFlag(TRUE);
    return DROPEFFECT_COPY;
}

BOOL CColumnListDropTarget::OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint point) {
    // The limit is checked before decoding, so at 64 join groups the user is told even about a
    // drag that would not have been accepted.
    if (host_.JoinGroupCount() >= kMaxJoinGroups) {
        host_.ReportTooManyJoins();
        return FALSE;
    }
    const DropData drop = DecodeDrop(data);
    if (drop.kind != DropData::kColumns || drop.columns.columns.empty()) return FALSE;
    LONG table = -1, position = -1;
    // The dragged column must be found in the command. Its table and position become the first
    // side of the join, and the box's table and the row under the point become the second.
    if (!host_.FindCommandColumn(drop.columns.columns.front(), &table, &position)) return FALSE;
    return host_.AddJoin(static_cast<int>(table), static_cast<int>(position), rows_.TableIndex(),
                         rows_.RowAt(point));
}

}  // namespace designer::dragdrop
