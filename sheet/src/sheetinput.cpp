// The user at the grid: the mouse in the cells, the bands and the corner box,
// automatic scrolling while dragging, the cursor, the wheel, typing and the
// input method, the in-place editor's messages, the context menu and its
// commands.
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "sheet/sheetctrl.h"
#include "ui/gdi.h"
#include "ui/menu.h"
#include "ui/module.h"
#include "ui/system.h"

namespace sheet {
ui::Module& SheetModule();
void ReportInputResult(IQueryData* data, SHORT code);
}  // namespace sheet

namespace {
// Only sqlMode_ values 0, 1 and 4 let a double-click open the editor on a cell.
bool CanEditInMode(SHORT mode) {
    return mode == 0 || mode == 1 || mode == 4;
}

// A 32 x 32 cursor of black strokes with a white rim, so that it shows on
// any background. Strokes are given across (horizontal) and turned for the
// vertical cursors.
using Picture = std::vector<std::string>;
// A blank picture of 32 rows of 32 spaces, indexed [row][column].
Picture Blank() {
    return Picture(32, std::string(32, ' '));
}
// A two-way arrow across x = 1..17 on row 9 with bars at the given columns.
Picture SizeArrow(std::initializer_list<int> bars, bool vertical) {
    Picture pic = Blank();
    // Horizontal arrows write pic[y][x]; vertical ones swap the indexes, which transposes the
    // whole picture about its diagonal, so the hot spot (9, 9) stays on the arrow in both.
    auto dot = [&](int x, int y) { (vertical ? pic[x][y] : pic[y][x]) = '#'; };
    for (int x = 1; x <= 17; ++x) dot(x, 9);
    // Three pixels on each side of both tips, one row farther out per column, form the arrowheads
    // at x = 1 and x = 17.
    for (int k = 1; k <= 3; ++k) {
        dot(1 + k, 9 - k);
        dot(1 + k, 9 + k);
        dot(17 - k, 9 - k);
        dot(17 - k, 9 + k);
    }
    // Each bar runs over rows 2..16 through the arrow; {9} draws one bar at the centre, {8, 10}
    // two bars with a one-pixel gap.
    for (int bar : bars)
        for (int y = 2; y <= 16; ++y) dot(bar, y);
    ui::AddWhiteRim(pic);
    return pic;
}
Picture ThickCross() {
    // Two arms 15 pixels long and 5 wide (rows or columns 5..9) cross at (7, 7), the cursor's hot
    // spot; '#' marks each arm's outline and '.' its inside.
    Picture pic = Blank();
    for (int i = 0; i <= 14; ++i)
        for (int w = 5; w <= 9; ++w) {
            const bool edge = i == 0 || i == 14 || w == 5 || w == 9;
            // The first pair writes a pixel of the horizontal arm, the second the matching pixel
            // of the vertical arm.
            for (auto [x, y] : {std::pair{i, w}, std::pair{w, i}}) {
                char& c = pic[y][x];
                if (c == '.' && !edge) continue;
                c = edge ? '#' : '.';
            }
        }
    // The arms' inner edges where they meet stay white.
    for (int y = 6; y <= 8; ++y)
        for (int x = 6; x <= 8; ++x) pic[y][x] = '.';
    return pic;
}
}  // namespace

namespace sheet {

void AddInputResources(ui::Module& m) {
    using T = ui::MenuItemTemplate;
    // Both popups begin with the same undo and clipboard items; the lambda builds a fresh copy for
    // each.
    auto editing = [] {
        return std::vector<T>{T::Command(kCmdUndo, "元に戻す(&U)"),
                              T::Command(kCmdRedo, "やり直し(&R)"),
                              T::Separator(),
                              T::Command(kCmdCut, "切り取り(&T)"),
                              T::Command(kCmdCopy, "コピー(&C)"),
                              T::Command(kCmdPaste, "貼り付け(&P)"),
                              T::Command(kCmdClear, "クリア(&D)"),
                              T::Separator()};
    };
    std::vector<T> rows = editing();
    // Items only in the first popup, which OnContextMenu shows for cells and row headers and from
    // which it removes some record commands depending on sqlMode_.
    for (T t : {T::Command(kCmdInsertRecords, "レコード挿入(&I)"),
                T::Command(kCmdMarkDelete, "削除レコード指定(&M)"),
                T::Command(kCmdHideRecords, "レコードを画面から削除(&E)"), T::Separator(),
                T::Command(kCmdFixColumns, "列を固定する(&X)"),
                T::Command(kCmdSaveWidths, "現在の列幅を保存する(&S)"),
                T::Command(kCmdReleaseWidths, "列幅保存を解除する(&E)")})
        rows.push_back(t);
    std::vector<T> columns = editing();
    // In the input-method submenu, an item's position in kCmdInputModes is the mode number
    // EditCommand passes to SetSelectedColumnsIME, so that order fixes which mode each item sets.
    for (T t : {T::Command(kCmdFitColumns, "列幅を合わせる(&F)"),
                T::Command(kCmdFixColumns, "列を固定する(&X)"), T::Separator(),
                T::Command(kCmdSaveWidths, "現在の列幅を保存する(&S)"),
                T::Command(kCmdReleaseWidths, "列幅保存を解除する(&E)"), T::Separator(),
                T::Command(kCmdMarkKey, "キー指定(&K)"),
                T::Command(kCmdItemProperties, "プロパティ(&I)..."), T::Separator(),
                T::Popup("日本語入力(&J)",
                         {T::Command(kCmdInputModes[0], "制御しない(&N)"), T::Separator(),
                          T::Command(kCmdInputModes[1], "オフにする(&O)"),
                          T::Command(kCmdInputModes[2], "初期入力モードに従う(&I)"),
                          T::Command(kCmdInputModes[3], "ひらがな(&C)"),
                          T::Command(kCmdInputModes[4], "半角カタカナ(&K)"),
                          T::Command(kCmdInputModes[5], "全角カタカナ(&Z)"),
                          T::Command(kCmdInputModes[6], "半角英数(&A)"),
                          T::Command(kCmdInputModes[7], "全角英数(&F)")}),
                T::Separator(), T::Command(kCmdDigitGrouping, "桁区切り(&K)")})
        columns.push_back(t);
    // Popup order matters: OnContextMenu takes submenu 0 for cells and rows and submenu 1 for the
    // column band.
    m.AddMenu(kContextMenu,
              {T::Popup("行ヘッダー及びセル", rows), T::Popup("列ヘッダー", columns)});
    // %1 is replaced by the undo or redo description in UpdateEditCommand.
    m.AddString(kStrUndoItem, "%1(&U)");
    m.AddString(kStrRedoItem, "%1(&R)");
    // Hot spot (9, 9) is where the arrow row meets the middle bar; the vertical pictures are
    // transposed, so the same point fits them.
    m.AddCursor(kCursorColBorder, ui::CursorFromPicture(SizeArrow({9}, false), CPoint(9, 9)));
    m.AddCursor(kCursorColHidden, ui::CursorFromPicture(SizeArrow({8, 10}, false), CPoint(9, 9)));
    m.AddCursor(kCursorRowBorder, ui::CursorFromPicture(SizeArrow({9}, true), CPoint(9, 9)));
    m.AddCursor(kCursorRowHidden, ui::CursorFromPicture(SizeArrow({8, 10}, true), CPoint(9, 9)));
    m.AddCursor(kCursorCross, ui::CursorFromPicture(ThickCross(), CPoint(7, 7)));
}

}  // namespace sheet

// -- editing commands of the menu ------------------------------------------

BOOL CVantorSheetCtrl::EditCommand(UINT id) {
    // Returns TRUE for any command it recognizes, even one that ends up doing nothing, and FALSE
    // to let other handlers try.
    switch (id) {
        case sheet::kCmdCopy:
            Copy();
            return TRUE;
        case sheet::kCmdCut:
            Cut();
            return TRUE;
        case sheet::kCmdPaste:
            Paste();
            return TRUE;
        case sheet::kCmdClear:
            Delete();
            return TRUE;
        case sheet::kCmdSelectAll: {
            BOOL ok = FALSE;
            SelectAll(&ok);
            return TRUE;
        }
        case sheet::kCmdUndo:
            Undo();
            return TRUE;
        case sheet::kCmdRedo:
            Redo();
            return TRUE;
        case sheet::kCmdInPlaceEdit:
            InPlaceEdit();
            return TRUE;
        default:
            break;
    }
    // An input-mode command's index in kCmdInputModes is the mode value set for the selected
    // columns; without query data the command is taken but nothing changes.
    for (SHORT mode = 0; mode < 8; ++mode) {
        if (id != sheet::kCmdInputModes[mode]) continue;
        if (!GetQueryData()) return TRUE;
        SetSelectedColumnsIME(mode);
        // The caret cell is refreshed after the columns' mode changes.
        UpdateCaretCell(selection_.GetCaret());
        return TRUE;
    }
    return FALSE;
}

// Answers TRUE for the commands whose state it sets and FALSE for all others.
BOOL CVantorSheetCtrl::UpdateEditCommand(CCmdUI* cmd) {
    const ui::Module& m = sheet::SheetModule();
    switch (cmd->m_nID) {
        case sheet::kCmdCopy:
            cmd->Enable(CanCopy());
            return TRUE;
        case sheet::kCmdCut:
            cmd->Enable(CanCut());
            return TRUE;
        case sheet::kCmdPaste:
            cmd->Enable(CanPaste());
            return TRUE;
        case sheet::kCmdClear:
            cmd->Enable(CanDelete());
            return TRUE;
        case sheet::kCmdSelectAll:
            cmd->Enable(!corner_.IsSelected());
            return TRUE;
        case sheet::kCmdUndo:
        case sheet::kCmdRedo: {
            const bool undo = cmd->m_nID == sheet::kCmdUndo;
            // CanUndo or CanRedo fills what with the step's description, which replaces the first
            // %1 of the item text; a description X turns "%1(&U)" into "X(&U)".
            BSTR what("");
            cmd->Enable(undo ? CanUndo(&what) : CanRedo(&what));
            std::string text = m.String(undo ? sheet::kStrUndoItem : sheet::kStrRedoItem);
            if (const size_t at = text.find("%1"); at != std::string::npos)
                text.replace(at, 2, what.str());
            cmd->SetText(text);
            return TRUE;
        }
        default:
            break;
    }
    for (SHORT mode = 0; mode < 8; ++mode) {
        if (cmd->m_nID != sheet::kCmdInputModes[mode]) continue;
        // Enabled whenever a data site is attached; checked only for the item whose index equals
        // the selected columns' mode, and only while query data exists.
        cmd->Enable(dataSite_ != nullptr);
        cmd->SetCheck(GetQueryData() && GetSelectedColumnsIME() == mode ? 1 : 0);
        return TRUE;
    }
    return FALSE;
}

// -- left button -------------------------------------------------------------

void CVantorSheetCtrl::StartHeaderSelection(bool columns, int index, BOOL shift, BOOL ctrl) {
    // Captured before Select so Finish receives the state from before the change.
    const Snapshot s = TakeSnapshot();
    const CSsPos caret = selection_.GetCaret();
    const int kind = columns ? CSsSelection::kColumns : CSsSelection::kRows;
    const int lastRow = GetRowCount() - 1, lastCol = GetColumnCount() - 1;
    // The far end of a whole column is the last row, of a whole row the last
    // column.
    auto at = [&](int i, bool start) {
        return columns ? CSsPos(i, start ? 0 : lastRow) : CSsPos(start ? 0 : lastCol, i);
    };
    // Shift alone keeps the caret's own column or row as the start: with columns, the caret in
    // column 2, a click on column 5 and 10 rows, the range runs from (2, 0) to (5, 9). Ctrl alone
    // passes TRUE as Select's third argument; any other combination, both keys included, starts
    // anew at index.
    if (shift && !ctrl) {
        selection_.Select(at(columns ? caret.GetCol() : caret.GetRow(), true), FALSE, FALSE, kind);
    } else if (ctrl && !shift) {
        selection_.Select(at(index, true), TRUE, TRUE, kind);
    } else {
        selection_.Select(at(index, true), TRUE, FALSE, kind);
    }
    selection_.SetEnd(at(index, false));
    corner_.SetSelected(FALSE);
    // The first flag is TRUE for column headers, the second for row headers.
    Finish(s, columns ? TRUE : FALSE, columns ? FALSE : TRUE);
}

// PATINVERT with the halftone brush inverts the pixels, so drawing the same rectangle twice
// restores the screen; this is why the last rectangle is kept in dragLine_.
void CVantorSheetCtrl::InvertDragLine(const CRect& r) {
    // With no window or an empty rectangle nothing is drawn, which also makes erasing when no line
    // is shown a no-op.
    if (!m_hWnd || r.IsRectEmpty()) return;
    CDC* dc = GetDC();
    CBrush* old = dc->SelectObject(ui::GetHalftoneBrush());
    dc->PatBlt(r.left, r.top, r.Width(), r.Height(), PATINVERT);
    dc->SelectObject(old);
    ReleaseDC(dc);
}

void CVantorSheetCtrl::DrawDragLine(bool column, int pos) {
    // The line is erased where it was drawn, even when the client size has
    // changed since (a scroll bar came or went).
    dragLine_ = column ? CRect(pos, 0, pos + 1, client_.cy) : CRect(0, pos, client_.cx, pos + 1);
    InvertDragLine(dragLine_);
}

void CVantorSheetCtrl::EraseDragLine() {
    InvertDragLine(dragLine_);
    // Emptying the rectangle makes a second erase harmless, since InvertDragLine skips empty
    // rectangles.
    dragLine_.SetRectEmpty();
}

// Handles a press on the column band (columns true) or the row band and returns true when the
// press was used, so OnLButtonDown stops there.
bool CVantorSheetCtrl::PressBand(bool columns, CPoint point, BOOL shift, BOOL ctrl) {
    // colGuide_ is converted to CSsGuide& so that both branches of the conditional have one type.
    CSsGuide& band = columns ? static_cast<CSsGuide&>(colGuide_) : rowGuide_;
    int index = -1;
    BOOL ok = FALSE;
    switch (band.HitTestBorder(&index, point)) {
        case sheet::kBorderOn:
        case sheet::kBorderAfterHidden: {
            // Rows have no flag for border drags.
            if (columns && !borderDrag_) return false;
            const int pos = columns ? point.x : point.y;
            const int origin = columns ? band.GetOrigin().x : band.GetOrigin().y;
            auto drag = std::make_unique<CSsDragBorder>(
                pos, index, origin, columns ? rowGuide_.GetExtent() : origin,
                columns ? client_.cx : client_.cy, columns ? &colScroll_ : &rowScroll_, &band,
                columns ? &colSizes_ : &rowSizes_, 0);
            CRect track;
            // For rows the first track rectangle covers the band from the first scrolled row to
            // the last row; column drags start without one.
            if (!columns && GetRowCount() > 0 &&
                band.GetRangeRect(track, rowScroll_.GetFirst(), GetRowCount() - 1))
                drag->SetTrackRect(track);
            (columns ? colDrag_ : rowDrag_) = std::move(drag);
            DrawDragLine(columns, pos);
            return true;
        }
        case sheet::kBorderInside:
            if (!(columns ? colSelect_ : rowSelect_)) return false;
            StartHeaderSelection(columns, index, shift, ctrl);
            (columns ? colSelecting_ : rowSelecting_) = TRUE;
            // The 300 ms timer drives automatic scrolling while the pointer stays near an edge;
            // see OnTimer.
            StartTimer(300);
            return true;
        case sheet::kBorderLeading:
            // A press on the leading part selects everything and counts as handled only if
            // SelectAll reports success.
            SelectAll(&ok);
            return ok != FALSE;
        default:
            return false;
    }
}

void CVantorSheetCtrl::OnLButtonDown(UINT flags, CPoint point) {
    // The open editor is ended before the press changes the selection.
    EndEdit();
    // A press while the grid already holds the capture is ignored; otherwise capture is taken so
    // moves and the release arrive here even outside the window.
    if (HasCapture()) return;
    SetCapture();
    if (GetFocus() != this) SetFocus();
    const BOOL shift = (flags & MK_SHIFT) != 0, ctrl = (flags & MK_CONTROL) != 0;
    const bool haveRows = GetRowCount() > 0;
    BOOL ok = FALSE;
    // Tests run corner box, column band, row band, then cells; the corner box and the column band
    // need at least one row.
    if (haveRows && allSelect_ && corner_.HitTest(point)) {
        SelectAll(&ok);
        if (ok) return;
    }
    if (haveRows && PressBand(true, point, shift, ctrl)) return;
    if (PressBand(false, point, shift, ctrl)) return;
    const CSsPos cell = cellArea_.CellAt(point);
    // A press outside the cells changes nothing but keeps the capture until the button is
    // released.
    if (cell.GetCol() < 0 || cell.GetRow() < 0) return;
    cellDragging_ = TRUE;
    StartTimer(300);
    const Snapshot s = TakeSnapshot();
    // Shift moves only the end, keeping the existing anchor; otherwise a new single-cell selection
    // starts at the cell.
    if (shift) {
        selection_.SetEnd(cell);
    } else {
        selection_.Select(cell, TRUE, FALSE, CSsSelection::kCells);
    }
    corner_.SetSelected(FALSE);
    Finish(s, FALSE, FALSE);
}

// Extends a cell drag to the cell under point, clamped to the cells, while handling frozen
// columns: f is the frozen count, first the first scrolled column shown, c the caret's column and
// e the active range's end column.
void CVantorSheetCtrl::MoveCellDrag(CPoint point) {
    const Snapshot s = TakeSnapshot();
    CSsPos target = cellArea_.CellAtClamped(point);
    int t = target.GetCol();
    const int f = colScroll_.GetFrozenCount(), first = colScroll_.GetFirst();
    const int c = selection_.GetCaret().GetCol();
    const int e = selection_.GetActive().GetEnd().GetCol();
    const int last = GetColumnCount() - 1;
    auto hidden = [this](int col) { return colSizes_.GetSize(col) == 0; };
    // Hidden columns have width zero; going into the scrolled part they are skipped rightward,
    // stopping at the last column, so a shown column is scrolled into view.
    if (f > 0 && c < f && t >= first) {
        // From the frozen part into the scrolled part.
        while (t < last && hidden(t)) ++t;
        ScrollColumnIntoView(t);
    } else if (f > 0 &&
               ((c >= first && t < f) || (c < f && e >= first) || (f <= c && c < e && t < f))) {
        // Back into the frozen part: uncover one scrolled column per move.
        if (first > f) {
            const int pointed = cellArea_.ColumnAt(point.x);
            // With f = 2, first = 6 and the pointer over column 1, t starts at 5 and moves left
            // only past hidden columns, never reaching the pointed column or f.
            t = first - 1;
            while (t > pointed && t > f && hidden(t)) --t;
            ScrollColumnIntoView(t);
        } else {
            // With nothing scrolled off, the frozen target cell is used as it is.
            t = target.GetCol();
        }
    } else {
        ScrollColumnIntoView(t);
    }
    target = CSsPos(t, target.GetRow());
    ScrollRowIntoView(target.GetRow());
    selection_.SetEnd(target);
    const CSsSel& active = selection_.GetActive();
    // The band highlights follow the active range, and add carries whether the selection holds
    // several ranges.
    const BOOL add = selection_.IsMulti();
    colSel_.Add(FALSE, active.GetTopLeft().GetCol(), active.GetBottomRight().GetCol(), add);
    rowSel_.Add(FALSE, active.GetTopLeft().GetRow(), active.GetBottomRight().GetRow(), add);
    InvalidateChanges(s);
    // UpdateWindow paints now instead of waiting for the next normal paint, keeping fast drags on
    // screen.
    if (m_hWnd) UpdateWindow();
}

// Works only while the capture is held; a border drag takes precedence, then header selection,
// then the cell drag.
void CVantorSheetCtrl::OnMouseMove(UINT, CPoint point) {
    if (!HasCapture()) return;
    auto extendHeader = [&](bool columns, int index) {
        // An index below zero means the pointer is over no header, and the selection stays as it
        // was.
        if (index < 0) return;
        const Snapshot s = TakeSnapshot();
        selection_.SetEnd(columns ? CSsPos(index, GetRowCount() - 1)
                                  : CSsPos(GetColumnCount() - 1, index));
        if (columns) {
            ScrollColumnIntoView(index);
        } else {
            ScrollRowIntoView(index);
        }
        Finish(s, columns ? TRUE : FALSE, columns ? FALSE : TRUE);
    };
    if (colDrag_ || rowDrag_) {
        const bool column = colDrag_ != nullptr;
        CSsDragBorder& drag = column ? *colDrag_ : *rowDrag_;
        const int pos = column ? point.x : point.y;
        // The old line must be erased before Track and RecalcScrollBars change the layout, since
        // erasing inverts the saved rectangle again.
        EraseDragLine();
        drag.Track(pos);
        RecalcScrollBars(FALSE);
        CRect band;
        const bool have =
            column ? GetColumnCount() > 0 &&
                         colGuide_.GetRangeRect(band, colScroll_.GetFirst(), GetColumnCount() - 1)
                   : GetRowCount() > 0 && rowGuide_.GetRangeRect(band, 0, GetRowCount() - 1);
        DrawDragLine(column, pos);
        // The union of the previous track rectangle and the new band rectangle is repainted, and
        // the new one is kept for the next move.
        if (have) {
            CRect both;
            both.UnionRect(band, drag.GetTrackRect());
            InvalidateClipped(both);
            if (m_hWnd) UpdateWindow();
            drag.SetTrackRect(band);
        }
        return;
    }
    if (colSelecting_) {
        extendHeader(true, colGuide_.HitTest(point.x));
    } else if (rowSelecting_) {
        // Row extension needs rowSelect_, which PressBand already required to begin.
        if (rowSelect_) extendHeader(false, rowGuide_.HitTest(point.y));
    } else if (cellDragging_) {
        MoveCellDrag(point);
    }
}

// ReleaseCapture comes before EndDrags, so drags end only for a release that matches a capture.
void CVantorSheetCtrl::OnLButtonUp(UINT, CPoint point) {
    if (!HasCapture()) return;
    ReleaseCapture();
    EndDrags(point);
}

// Ends at most one drag, tested in the order column border, row border, header selection, cell
// drag, with point as the release position; OnCancelMode calls it too.
void CVantorSheetCtrl::EndDrags(CPoint point) {
    if (colDrag_) {
        // Apply returns the column whose width it set, or a negative value when none, which skips
        // the column redraw.
        const int k = colDrag_->Apply(point.x);
        colDrag_.reset();
        EraseDragLine();
        UpdateCaretCell(selection_.GetCaret());
        RecalcScrollBars(FALSE);
        // The popup cell before and after layout are compared so only its change is repainted.
        const CSsPopupCell old = popup_;
        LayoutPopup();
        if (k >= 0) RedrawColumn(k, GetColumnCount() - 1);
        InvalidatePopupChange(popup_, old);
        InvalidateOutsideCells();
        if (m_hWnd) UpdateWindow();
        return;
    }
    if (rowDrag_) {
        rowDrag_->Apply(point.y);
        rowDrag_.reset();
        EraseDragLine();
        UpdateCaretCell(selection_.GetCaret());
        RecalcScrollBars(FALSE);
        LayoutPopup();
        // Row drags repaint the whole control rather than a range.
        InvalidateAll();
        if (m_hWnd) UpdateWindow();
        return;
    }
    if (colSelecting_ || rowSelecting_) {
        const bool columns = colSelecting_;
        const int index = columns ? colGuide_.HitTest(point.x) : rowGuide_.HitTest(point.y);
        // The end moves to the header under the release only when there is one, and for rows only
        // when rowSelect_ allows.
        if (index >= 0 && (columns || rowSelect_)) {
            const Snapshot s = TakeSnapshot();
            selection_.SetEnd(columns ? CSsPos(index, GetRowCount() - 1)
                                      : CSsPos(GetColumnCount() - 1, index));
            Finish(s, columns ? TRUE : FALSE, columns ? FALSE : TRUE);
        }
        StopTimer();
        colSelecting_ = rowSelecting_ = FALSE;
        return;
    }
    if (cellDragging_) {
        cellDragging_ = FALSE;
        StopTimer();
        const Snapshot s = TakeSnapshot();
        // Clamped so a release outside the cells still ends the range on a cell.
        selection_.SetEnd(cellArea_.CellAtClamped(point));
        const CSsSel& active = selection_.GetActive();
        const BOOL add = selection_.IsMulti();
        colSel_.Add(FALSE, active.GetTopLeft().GetCol(), active.GetBottomRight().GetCol(), add);
        rowSel_.Add(FALSE, active.GetTopLeft().GetRow(), active.GetBottomRight().GetRow(), add);
        InvalidateChanges(s);
        if (m_hWnd) UpdateWindow();
    }
}

// On each tick OnMouseMove runs again at the current pointer position so the drag can scroll, and
// the timer is re-armed faster the farther out the pointer is.
void CVantorSheetCtrl::OnTimer(UINT_PTR id) {
    if (id != sheet::kScrollTimer || !HasCapture()) return;
    // m is a margin of two scroll-bar widths; H is the column band's extent and W the row band's,
    // so the zones start at the band edges and at the client edges.
    const int m = 2 * GetSystemMetrics(SM_CXVSCROLL);
    const int H = colGuide_.GetExtent(), W = rowGuide_.GetExtent();
    const int cx = client_.cx, cy = client_.cy;
    CPoint p;
    GetCursorPos(&p);
    ScreenToClient(&p);
    UINT interval = 0;
    auto onY = [&] {
        // The comma expressions set interval and return true; with H = 20 and m = 34, y = 10 gives
        // 10 ms, y = 40 gives 300 ms and y = 60 no zone.
        if (p.y < H + m) return interval = p.y < H ? 10 : 300, true;
        if (p.y > cy - m) return interval = p.y > cy ? 10 : 300, true;
        return false;
    };
    auto onX = [&] {
        if (p.x < W + m) return interval = p.x < W ? 10 : 300, true;
        if (p.x > cx - m) return interval = p.x > cx ? 10 : 300, true;
        return false;
    };
    // A cell drag checks top and bottom first and the sides only when neither applies; header
    // selections look only along their own axis.
    if (cellDragging_) {
        if (!onY()) onX();
    } else if (colSelecting_) {
        onX();
    } else if (rowSelecting_) {
        onY();
    }
    OnMouseMove(0, p);
    // With the pointer away from the edges no new interval is set here.
    if (interval) StartTimer(interval);
}

void CVantorSheetCtrl::OnCancelMode() {
    CWnd::OnCancelMode();
    // The editor is ended first, as for a button press.
    EndEdit();
    CPoint p;
    GetCursorPos(&p);
    ScreenToClient(&p);
    // A release at the pointer ends whatever drag is under way.
    if (HasCapture()) ReleaseCapture();
    EndDrags(p);
    StopTimer();
}

// -- double-click and right button -------------------------------------------

void CVantorSheetCtrl::OnLButtonDblClk(UINT, CPoint point) {
    // A double-click on a column border, with query data, fits that column to its header and then
    // to its data; only a change of width triggers the repaint.
    int index = -1;
    const int code = colGuide_.HitTestBorder(&index, point);
    if ((code == sheet::kBorderOn || code == sheet::kBorderAfterHidden) && GetQueryData()) {
        if (index < 0) return;
        // Width before fitting, to tell whether anything changed.
        const int w0 = colSizes_.GetSize(index);
        FitColumnsToHeader(index, 1, FALSE);
        FitColumnToData(index, 0, GetRowCount(), TRUE, FALSE);
        UpdateCaretCell(selection_.GetCaret());
        if (colSizes_.GetSize(index) != w0) {
            RecalcScrollBars(FALSE);
            const CSsPopupCell old = popup_;
            LayoutPopup();
            RedrawColumn(index, GetColumnCount() - 1);
            InvalidatePopupChange(popup_, old);
            InvalidateOutsideCells();
            if (m_hWnd) UpdateWindow();
        }
        return;
    }
    const CSsPos cell = cellArea_.CellAt(point);
    // Elsewhere a double-click on a cell opens the editor there in modes that allow editing;
    // SetSel(0, 0) leaves the caret at the start with no text selected.
    if (cell.GetCol() < 0 || cell.GetRow() < 0 || !CanEditInMode(sqlMode_)) return;
    BeginEdit(cell);
    if (editor_) editor_->SetSel(0, 0);
}

void CVantorSheetCtrl::OnRButtonDown(UINT flags, CPoint point) {
    // A right press on a header already wholly selected, on no header, or inside the current
    // selection leaves the selection alone; anywhere else is selected first as by a plain left
    // click.
    if (colGuide_.PtInCells(point)) {
        const int col = colGuide_.HitTest(point.x);
        if (col < 0 || colSel_.GetState(col) == CSsGuideSelList::kWhole) return;
    } else if (rowGuide_.PtInCells(point)) {
        const int row = rowGuide_.HitTest(point.y);
        if (row < 0 || rowSel_.GetState(row) == CSsGuideSelList::kWhole) return;
    } else if (selection_.HitTest(point.x, point.y)) {
        return;
    }
    // The menu then acts on what was clicked.
    OnLButtonDown(flags & ~(MK_SHIFT | MK_CONTROL), point);
    OnLButtonUp(0, point);
}

// -- context menu ------------------------------------------------------------

void CVantorSheetCtrl::OnContextMenu(CWnd*, CPoint point) {
    // No menu without rows or without query data; when rows exist, a pending cell drag and its
    // timer are stopped either way.
    if (GetRowCount() == 0) return;
    cellDragging_ = FALSE;
    StopTimer();
    if (!GetQueryData()) return;
    CPoint local = point;
    // (-1, -1) is how Windows reports a menu request from the keyboard.
    const bool keyboard = point.x == -1 && point.y == -1;
    if (keyboard) {
        // From the keyboard: the rows' menu at the caret cell.
        const CRect r = cellArea_.GetCellRect(selection_.GetCaret());
        local = CPoint(r.left, r.bottom);
        point = local;
        ClientToScreen(&point);
    } else {
        ScreenToClient(&local);
    }
    CMenu menu;
    if (!menu.LoadMenu(sheet::SheetModule(), sheet::kContextMenu)) return;
    const bool onColumns = !keyboard && colGuide_.PtInCells(local);
    // Submenu 1 belongs to the column band and is chosen only for a mouse request over it;
    // everything else uses submenu 0.
    CMenu* popup = menu.GetSubMenu(onColumns ? 1 : 0);
    if (!popup) return;
    auto remove = [popup](UINT id) { popup->RemoveMenu(id, MF_BYCOMMAND); };
    if (!onColumns) {
        // Each mode drops the record commands it does not offer; mode 4 and unlisted values keep
        // all three.
        switch (sqlMode_) {
            case 0:
                remove(sheet::kCmdInsertRecords);
                remove(sheet::kCmdMarkDelete);
                break;
            case 1:
                remove(sheet::kCmdMarkDelete);
                break;
            case 2:
                remove(sheet::kCmdInsertRecords);
                break;
            case 3:
            case 5:
                remove(sheet::kCmdInsertRecords);
                remove(sheet::kCmdMarkDelete);
                remove(sheet::kCmdHideRecords);
                break;
            default:
                break;
        }
        if (!keyboard && rowGuide_.PtInCells(local)) remove(sheet::kCmdFixColumns);
    } else if (sqlMode_ == 0 || sqlMode_ == 3 || sqlMode_ == 5) {
        remove(sheet::kCmdMarkKey);
    }
    // GetMenuItemID reports 0 for a separator, so a separator left in last place is removed.
    const int n = popup->GetMenuItemCount();
    if (n > 0 && popup->GetMenuItemID(n - 1) == 0) popup->RemoveMenu(n - 1, MF_BYPOSITION);
    CRect keep = cellArea_.GetCellsRect();
    ClientToScreen(&keep);
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this, &keep);
}

// -- cursor and wheel --------------------------------------------------------

BOOL CVantorSheetCtrl::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    // Only client-area hits are handled here; the checks run corner box, column band, row band,
    // cells, and the first match picks the cursor.
    if (hitTest != HTCLIENT) return CWnd::OnSetCursor(wnd, hitTest, message);
    CPoint p;
    GetCursorPos(&p);
    ScreenToClient(&p);
    const ui::Module& m = sheet::SheetModule();
    auto set = [&m](UINT id) {
        ::SetCursor(m.LoadCursor(id));
        return TRUE;
    };
    if (corner_.HitTest(p)) return set(sheet::kCursorCross);
    int index = -1;
    switch (colGuide_.HitTestBorder(&index, p)) {
        case sheet::kBorderInside:
        case sheet::kBorderLeading:
            return set(sheet::kCursorCross);
        case sheet::kBorderOn:
            return set(sheet::kCursorColBorder);
        case sheet::kBorderAfterHidden:
            return set(sheet::kCursorColHidden);
        default:
            break;
    }
    switch (rowGuide_.HitTestBorder(&index, p)) {
        case sheet::kBorderInside:
        case sheet::kBorderLeading:
            return set(sheet::kCursorCross);
        case sheet::kBorderOn:
            return set(sheet::kCursorRowBorder);
        case sheet::kBorderAfterHidden:
            return set(sheet::kCursorRowHidden);
        default:
            break;
    }
    const CSsPos cell = cellArea_.CellAt(p);
    // Outside all of these the default cursor handling applies.
    if (cell.GetCol() >= 0 && cell.GetRow() >= 0) return set(sheet::kCursorCross);
    return CWnd::OnSetCursor(wnd, hitTest, message);
}

BOOL CVantorSheetCtrl::OnMouseWheel(UINT, short delta, CPoint point) {
    CRect client(0, 0, client_.cx, client_.cy);
    ClientToScreen(&client);
    // A wheel event outside the client area is refused with FALSE.
    if (!client.PtInRect(point)) return FALSE;
    // Fine deltas add up, so that a touchpad scrolls as far as a wheel.
    wheelRest_ += delta;
    // Integer division truncates toward zero, so the remainder keeps the delta's sign; with 120
    // units per line, deltas of 60 and 60 give no line and then one line up.
    const int lines = wheelRest_ / sheet::kWheelUnitsPerLine;
    wheelRest_ -= lines * sheet::kWheelUnitsPerLine;
    // Positive deltas scroll up and negative ones down, one OnVScroll line step per whole unit.
    const UINT code = lines < 0 ? SB_LINEDOWN : SB_LINEUP;
    for (int i = std::abs(lines); i > 0; --i) OnVScroll(code, 0, nullptr);
    return TRUE;
}

// -- typing and the editor's messages ----------------------------------------

void CVantorSheetCtrl::OnChar(UINT ch, UINT repeat, UINT flags) {
    // Characters typed with Ctrl held are dropped.
    if (IsKeyDown(VK_CONTROL)) return;
    // Tab, Enter and Escape go to the default handling instead of the editor.
    if (ch == '\t' || ch == '\r' || ch == 0x1B) {
        CWnd::OnChar(ch, repeat, flags);
        return;
    }
    // Any other character opens the in-place editor and is forwarded once the editor has a window.
    InPlaceEdit();
    if (!editor_ || !editor_->HasWindow()) return;
    // The first typed character replaces the cell's text.
    editor_->SetText("");
    editor_->SendMessage(WM_CHAR, ch, MAKELPARAM(repeat, flags));
}

// Input-method messages follow the same path as OnChar (open the editor, clear it, forward); every
// message is reported handled with 0.
LRESULT CVantorSheetCtrl::OnTyping(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_IME_CHAR:
            InPlaceEdit();
            if (editor_ && editor_->HasWindow()) {
                editor_->SetText("");
                editor_->SendMessage(WM_IME_CHAR, wParam, lParam);
            }
            return 0;
        case WM_IME_STARTCOMPOSITION:
            // The editor is opened when composition starts so that it exists when the composition
            // messages arrive.
            InPlaceEdit();
            return 0;
        case WM_IME_ENDCOMPOSITION:
            // Ending a composition needs no action here.
            return 0;
        case WM_IME_COMPOSITION:
            // The editor reads the composition from the grid, its parent.
            if (editor_ && editor_->HasWindow()) {
                editor_->SetText("");
                // Only the low 16 bits of wParam are forwarded.
                editor_->SendMessage(WM_IME_COMPOSITION, wParam & 0xFFFF, lParam);
            }
            return 0;
        default:
            return 0;
    }
}

// Moves the caret after a stored edit along direction_, with Shift reversing it: forward is down
// or right without Shift, up or left with it.
void CVantorSheetCtrl::StepAfterEdit(BOOL shift) {
    const CSsPos caret = selection_.GetCaret();
    const int type = direction_.GetType();
    const bool forward = shift ? (type == CSsDirection::kUp || type == CSsDirection::kLeft)
                               : (type == CSsDirection::kDown || type == CSsDirection::kRight);
    // Only a forward step from the very last cell appends a record, then steps right whatever
    // direction_ holds.
    if (forward && caret.GetCol() == GetColumnCount() - 1 && caret.GetRow() == GetRowCount() - 1) {
        // A new record in the modes that insert; elsewhere the step right
        // has nowhere to go on the last record.
        AppendRecord();
        // A copy is changed so direction_ itself keeps its type.
        CSsDirection right = direction_;
        right.SetType(CSsDirection::kRight);
        right.Move(selection_, FALSE);
    } else {
        direction_.Move(selection_, shift);
    }
}

// Stores the editor's text in the caret cell, steps on, reopens the editor at the new caret and
// repaints; a refused value leaves the caret in place with the editor reopened.
void CVantorSheetCtrl::CommitEditAndStep(BOOL shift) {
    // Taken before storing and stepping so Finish gets the state before both.
    const Snapshot s = TakeSnapshot();
    const CSsPos caret = selection_.GetCaret();
    // Without an open editor there is no value: nothing is stored (an empty
    // one would clear the cell).
    ComPtr<IQueryData> q = editor_ ? GetQueryData() : nullptr;
    if (q) {
        const std::string value = editor_->GetText();
        // BeginUndoRecord and EndUndoRecord bracket the store as one undo record; the refusal path
        // closes it too.
        q->BeginUndoRecord();
        SHORT code = 0;
        q->SetRecordColumnIndex(caret.GetRow(), caret.GetCol(), BSTR(value), &code);
        // A negative code means the value was refused: it is reported, the editor reopens on the
        // same cell, and no step or repaint follows.
        if (code < 0) {
            sheet::ReportInputResult(q.get(), code);
            q->EndUndoRecord();
            InPlaceEdit();
            return;
        }
        q->EndUndoRecord();
        RedrawRecord(caret.GetRow(), caret.GetRow());
    }
    StepAfterEdit(shift);
    UpdateCaretCell(selection_.GetCaret());
    InPlaceEdit();
    const CSsGuideSel* lastCol = s.colSel.GetLast();
    const CSsGuideSel* lastRow = s.rowSel.GetLast();
    // The whole-column and whole-row flags hold only with Shift and only when the last column or
    // row selection before the step was whole.
    Finish(s, shift && lastCol && lastCol->IsWhole(), shift && lastRow && lastRow->IsWhole());
    ScrollToCell(selection_.GetCaret());
    // The editor is placed after scrolling so it sits over the caret cell's new position.
    PlaceEditor();
}
