/*
 * A child window that hosts the designer's two panes, a command tree and a layout pane, side by
 * side with a draggable bar between them. It passes sizing and mouse input to the controller
 * m_ctrl, which holds the pane rectangles. OnCreate builds both panes and links this window to the
 * controller as its window and its panes; OnDestroy and the destructor undo that link. While a
 * drag holds capture, mouse moves shift m_rcTracker, which OnDraw paints inverted over the bar,
 * and releasing or losing capture clears it. The splitter cursor is built into the control's
 * module the first time it cannot be loaded from there, and is shown whenever the controller
 * reports the pointer over the bar.
 */
#include "exsht/exshtwnd.h"

#include <string>
#include <vector>

#include "ui/constants.h"
#include "ui/dc.h"
#include "ui/module.h"
#include "ui/system.h"

namespace {

// Returns the control's module. When the splitter cursor cannot yet be loaded from it, this first
// sets the module title and adds the cursor, so later calls find the cursor and skip the build.
ui::Module& ControlModule() {
    ui::Module& m = ui::Module::Get("QorExSht");
    if (!m.LoadCursor(exsht::kSplitterCursor)) {
        m.SetTitle(exsht::kModuleTitle);
        // Our own picture: a bar between two arrows, left and right.
        std::vector<std::string> rows = {
            "......................",  //
            "........##..##........",  //
            "........##..##........",  //
            "....#...##..##...#....",  //
            "...##...##..##...##...",  //
            "..###...##..##...###..",  //
            ".#######################",
            "..###...##..##...###..",  //
            "...##...##..##...##...",  //
            "....#...##..##...#....",  //
            "........##..##........",  //
            "........##..##........",  //
        };
        // resize pads each shorter row with spaces and cuts any longer row to 22 characters, so
        // every row has the same width before the rim is added.
        for (std::string& row : rows) row.resize(22, ' ');
        ui::AddWhiteRim(rows);
        m.AddCursor(exsht::kSplitterCursor, ui::CursorFromPicture(rows, CPoint(10, 6)));
    }
    return m;
}

}  // namespace

// Does the same unlinking as OnDestroy. ForgetPanes acts only while the controller still points at
// this window, so running it a second time changes nothing more.
CQorExcelSheetWnd::~CQorExcelSheetWnd() {
    ForgetPanes();
    m_ctrl.SetWindow(nullptr);
}

void CQorExcelSheetWnd::ForgetPanes() {
    // Clears the controller's panes only when they are this window, so panes belonging to another
    // window are left alone.
    if (m_ctrl.Panes() == this) {
        m_layout.SetSheet(nullptr, nullptr);
        if (m_layout.SheetWnd()) m_layout.SheetWnd()->SetSite(nullptr);
        m_ctrl.SetPanes(nullptr);
    }
}

// The font is made on the first call and reused after that; CreatePointFont takes tenths of a
// point, so 90 gives a 9-point font.
CFont* CQorExcelSheetWnd::GetDesignFont() {
    // The designer's font: the bars' captions.
    if (!m_fontDesign.IsCreated()) m_fontDesign.CreatePointFont(90, "ＭＳ Ｐゴシック");
    return &m_fontDesign;
}

CRect CQorExcelSheetWnd::ClientRect() const {
    CRect r;
    GetClientRect(&r);
    return r;
}

// Both panes must exist before the controller is linked, because the sheet window's site and the
// final SetSheet reach into m_layout. Any failed child creation fails the whole window with -1.
int CQorExcelSheetWnd::OnCreate(CREATESTRUCT* cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    ControlModule();
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (!m_tree.Create(style, CRect(), this, exsht::kCommandTreeId)) return -1;
    if (!m_layout.Create(style, CRect(), this, exsht::kLayoutPaneId)) return -1;
    m_layout.SheetWnd()->SetSite(this);
    m_ctrl.SetWindow(this);
    m_ctrl.SetPanes(this);
    m_ctrl.OnCreate();
    m_layout.EnableLayout(FALSE);
    // A form opened before the window was made shows at once.
    m_layout.SetSheet(m_ctrl.GetCurrentCommand(), m_ctrl.GetCurrentForm());
    return 0;
}

void CQorExcelSheetWnd::OnDestroy() {
    ForgetPanes();
    m_ctrl.SetWindow(nullptr);
    CWnd::OnDestroy();
}

void CQorExcelSheetWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    m_ctrl.OnSize(cx, cy);
}

void CQorExcelSheetWnd::MovePanes(const CRect& tree, const CRect& layout) {
    m_tree.MoveWindow(&tree, TRUE);
    m_tree.ShowWindow(SW_SHOW);
    m_layout.MoveWindow(&layout, TRUE);
    m_layout.ShowWindow(SW_SHOW);
}

void CQorExcelSheetWnd::ReleaseCapture() {
    ::ReleaseCapture();
}

// Only records the rectangle and repaints without erasing; OnDraw does the inverting, so the
// tracker is redrawn from m_rcTracker on every paint.
void CQorExcelSheetWnd::InvertTracker(const CRect& rect) {
    m_rcTracker = rect;
    CWnd::Invalidate(FALSE);
}

void CQorExcelSheetWnd::OnDraw(CDC* dc, const CRect& bounds, const CRect&) {
    dc->FillSolidRect(&bounds, GetSysColor(COLOR_BTNFACE));
    // The bar between the panes as the face of a push button.
    CRect bar(m_ctrl.TreeRect().right, 0, m_ctrl.LayoutRect().left, bounds.bottom);
    // The bar runs from the tree's right edge to the layout's left edge over the full height; when
    // the panes touch, the rectangle is empty and no button face is drawn.
    if (!bar.IsRectEmpty()) dc->DrawFrameControl(&bar, DFC_BUTTON, DFCS_BUTTONPUSH);
    // The tracker is inverted last, so it shows on top of the bar.
    if (!m_rcTracker.IsRectEmpty()) dc->InvertRect(&m_rcTracker);
}

void CQorExcelSheetWnd::OnLButtonDown(UINT flags, CPoint point) {
    m_ctrl.OnLButtonDown(flags, point);
}

void CQorExcelSheetWnd::OnLButtonUp(UINT flags, CPoint point) {
    // Capture is read before the controller handles the release, so the tracker is cleared only
    // when this button-up ends a drag.
    const bool dragging = HasCapture();
    m_ctrl.OnLButtonUp(flags, point);
    if (dragging) m_rcTracker = CRect();
}

void CQorExcelSheetWnd::OnMouseMove(UINT flags, CPoint point) {
    if (HasCapture()) {
        // During a drag the tracker follows the pointer sideways only and keeps the top and bottom
        // set by InvertTracker. With w the splitter width, x = 120 gives left 120 and right 120 +
        // w.
        m_rcTracker =
            CRect(point.x, m_rcTracker.top, point.x + exsht::kSplitterWidth, m_rcTracker.bottom);
    }
    m_ctrl.OnMouseMove(flags, point);
}

void CQorExcelSheetWnd::OnCaptureChanged(CWnd* wnd) {
    // Any loss of capture ends the drag, so the tracker is dropped and not painted again.
    m_rcTracker = CRect();
    CWnd::OnCaptureChanged(wnd);
}

BOOL CQorExcelSheetWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    if (hitTest == HTCLIENT) {
        CPoint p;
        // OnSetCursor gets no point, so the pointer is read in screen coordinates and converted to
        // client coordinates for the splitter test. Returning TRUE stops default handling from
        // replacing the cursor.
        GetCursorPos(&p);
        ScreenToClient(&p);
        if (m_ctrl.IsOnSplitter(p)) {
            ::SetCursor(ControlModule().LoadCursor(exsht::kSplitterCursor));
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(wnd, hitTest, message);
}
