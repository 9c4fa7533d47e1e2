/*
 * Composes the drag cursors and gives the drop sources their feedback. The cursors are drawn in
 * code from small text pictures pasted onto a 32 by 32 blank. They are added to the control's
 * module the first time a lookup fails. GiveFeedback chooses a cursor id from the effect the
 * target returned, the number of items and a file-wide flag that the drop targets set. OnBeginDrag
 * chooses which button drops and which cancels, then decides from the first pending input whether
 * the drag starts at all.
 */
#include "designer/dragdrop/dropsources.h"

#include <string>
#include <vector>

#include "designer/strings.h"
#include "ui/system.h"

namespace designer::dragdrop {

namespace {

// Set by the drop targets while the mouse moves over them and read by
// CColumnDropSource::GiveFeedback. It is not reset between drags, so it keeps the last value set.
BOOL g_columnCursor = FALSE;

// 32 x 32 pictures: an arrow, and beside its tip a badge that says what is
// dragged; a refused drop shows a barred circle in place of the arrow.
using Picture = std::vector<std::string>;

// A space is a pixel that Paste never copies, so every part drawn over the blank leaves the rest
// of the blank unchanged.
Picture Blank() {
    return Picture(32, std::string(32, ' '));
}

// Nothing checks bounds, so each part must fit where it is placed. For example, the 10 by 8 table
// badge placed at (15, 16) ends at column 24, row 23, inside the 32 by 32 picture.
void Paste(Picture& into, const Picture& part, int x, int y) {
    for (std::size_t r = 0; r < part.size(); ++r) {
        for (std::size_t c = 0; c < part[r].size(); ++c) {
            if (part[r][c] != ' ') into[y + r][x + c] = part[r][c];
        }
    }
}

const Picture kArrow = {
    "#          ", "##         ", "#.#        ", "#..#       ", "#...#      ", "#....#     ",
    "#.....#    ", "#......#   ", "#.......#  ", "#........# ", "#.....#####", "#..#..#    ",
    "#.# #..#   ", "##  #..#   ", "#    #..#  ", "     ####  ",
};

const Picture kRefused = {
    "    #####    ",  "  ##.....##  ",  " #..#####..# ",  "#..#     #..#",  "#.#.#     #.#",
    "#.# #.#    #.#", "#.#  #.#   #.#", "#.#   #.#  #.#", "#.#    #.# #.#", "#..#    #.#.#",
    " #..#####..# ",  "  ##.....##  ",  "    #####    ",
};

// A table: a framed grid with a title bar.
const Picture kTableBadge = {
    "##########", "##########", "#....#...#", "##########",
    "#....#...#", "##########", "#....#...#", "##########",
};

// A column: one framed tall cell with a header.
const Picture kColumnBadge = {
    "#####", "#####", "#...#", "#...#", "#...#", "#...#", "#...#", "#####",
};

// Insertion into text: an I-beam and a plus.
const Picture kInsertBadge = {
    "###    #  ", " #     #  ", " #   #####", " #     #  ",
    " #     #  ", " #        ", " #        ", "###       ",
};

// The back badge is pasted first so that the front badge at (12, 19) covers it. The hotspot is the
// arrow's tip (0, 0), or (6, 6), the middle of the 13 by 13 refused picture.
ui::CursorResource Compose(bool allowed, const Picture& badge, bool several) {
    Picture p = Blank();
    Paste(p, allowed ? kArrow : kRefused, 0, 0);
    // Several items: a second badge behind the first.
    if (several) Paste(p, badge, 15, 16);
    Paste(p, badge, 12, 19);
    return ui::CursorFromPicture(p, CPoint(allowed ? 0 : 6, allowed ? 0 : 6));
}

}  // namespace

// A drag starts when no input is waiting. A mouse button pressed or released first, or Escape,
// stops it before it begins. Any other message, other keys included, lets it go on.
bool DragStarts(const std::optional<ui::PendingInput>& first) {
    if (!first) return true;
    switch (first->message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            return false;
        case WM_KEYDOWN:
            return first->wParam != VK_ESCAPE;
        default:
            return true;
    }
}

// DROPEFFECT_SCROLL is masked off, so an effect of SCROLL alone shows the refused cursor, while
// COPY | SCROLL shows the allowed one. A count of 0 or 1 takes the single-item cursor.
UINT TableCursorId(DROPEFFECT effect, int count) {
    const bool one = count < 2;
    if ((effect & ~DROPEFFECT_SCROLL) != DROPEFFECT_NONE) {
        return one ? kCursorTableOne : kCursorTableMany;
    }
    return one ? kCursorNoTableOne : kCursorNoTableMany;
}

// The SQL insert cursor takes priority only when the drop is allowed. A refused drop over the SQL
// edit still picks its cursor by the column flag.
UINT ColumnCursorId(DROPEFFECT effect, int count, bool columnCursor, bool sqlEdit) {
    const bool one = count < 2;
    if ((effect & ~DROPEFFECT_SCROLL) != DROPEFFECT_NONE) {
        if (sqlEdit) return kCursorSqlInsert;
        if (columnCursor) return one ? kCursorColumnOne : kCursorColumnMany;
        return one ? kCursorTableOne : kCursorTableMany;
    }
    if (columnCursor) return one ? kCursorNoColumnOne : kCursorNoColumnMany;
    return one ? kCursorNoTableOne : kCursorNoTableMany;
}

void SetColumnCursorFlag(BOOL columns) {
    g_columnCursor = columns;
}

BOOL ColumnCursorFlag() {
    return g_columnCursor;
}

void AddDragCursors(ui::Module& m) {
    m.AddCursor(kCursorTableOne, Compose(true, kTableBadge, false));
    m.AddCursor(kCursorTableMany, Compose(true, kTableBadge, true));
    m.AddCursor(kCursorColumnOne, Compose(true, kColumnBadge, false));
    m.AddCursor(kCursorColumnMany, Compose(true, kColumnBadge, true));
    m.AddCursor(kCursorNoTableOne, Compose(false, kTableBadge, false));
    m.AddCursor(kCursorNoTableMany, Compose(false, kTableBadge, true));
    m.AddCursor(kCursorNoColumnOne, Compose(false, kColumnBadge, false));
    m.AddCursor(kCursorNoColumnMany, Compose(false, kColumnBadge, true));
    m.AddCursor(kCursorSqlInsert, Compose(true, kInsertBadge, false));
}

// A negative GetKeyState means the button is down. When neither button is down, both masks stay 0.
BOOL DesignerDropSource::OnBeginDrag(CWnd* wnd) {
    // The button held drops; the other one cancels.
    m_dwButtonDrop = 0;
    m_dwButtonCancel = 0;
    if (GetKeyState(VK_LBUTTON) < 0) {
        m_dwButtonDrop = MK_LBUTTON;
        m_dwButtonCancel = MK_RBUTTON;
    } else if (GetKeyState(VK_RBUTTON) < 0) {
        m_dwButtonDrop = MK_RBUTTON;
        m_dwButtonCancel = MK_LBUTTON;
    }
    // With a window, the drag also fails when capture no longer belongs to wnd once the pending
    // input has been taken.
    if (!wnd) return DragStarts(ui::TakePendingInput());
    wnd->SetCapture();
    const std::optional<ui::PendingInput> first = ui::TakePendingInput();
    if (CWnd::GetCapture() != wnd) return FALSE;
    ReleaseCapture();
    return DragStarts(first);
}

// The first failed lookup adds all nine cursors, and then the id is looked up again.
void DesignerDropSource::ShowCursor(UINT id) {
    ui::Module& m = ControlModule();
    if (!m.LoadCursor(id)) AddDragCursors(m);
    ::SetCursor(m.LoadCursor(id));
}

SCODE CTableDropSource::GiveFeedback(DROPEFFECT effect) {
    ShowCursor(TableCursorId(effect, Count()));
    return S_OK;
}

SCODE CColumnDropSource::GiveFeedback(DROPEFFECT effect) {
    ShowCursor(ColumnCursorId(effect, Count(), ColumnCursorFlag(), m_bSqlEdit));
    return S_OK;
}

// The source is given block.count, the number of records actually written, so the one-or-many
// cursor matches what the block holds even when some columns were refused.
DROPEFFECT DragColumnBlock(CWnd* from, ColumnBlockBytes block, DROPEFFECT allowed, BOOL sqlEdit,
                           COleDataSource source) {
    source.CacheGlobalData(ColumnFormat(), std::move(block.bytes));
    CColumnDropSource dropSource(block.count);
    dropSource.m_bSqlEdit = sqlEdit;
    return source.DoDragDrop(allowed, &dropSource, from);
}

}  // namespace designer::dragdrop
