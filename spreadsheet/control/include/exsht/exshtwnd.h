#pragma once
// The spreadsheet control's window: the command tree (child 1000) left, the
// layout pane (child 1001) right, the 5-pixel splitter bar between them.
// Its handlers hand everything to the control; the panes stay blank until
// they are built.
#include "exsht/exshtctrl.h"
#include "ui/wnd.h"

class CQorExcelSheetWnd final : public CWnd, public exsht::ControlWindow {
  public:
    explicit CQorExcelSheetWnd(CQorExcelSheetCtrl& ctrl) : m_ctrl(ctrl) {}
    ~CQorExcelSheetWnd() override;

    CWnd& TreePane() { return m_tree; }
    CWnd& LayoutPane() { return m_layout; }
    // The grabbed bar, shown inverted in the next paint; empty when none.
    const CRect& Tracker() const { return m_rcTracker; }

    // exsht::ControlWindow
    CRect ClientRect() const override;
    void MovePanes(const CRect& tree, const CRect& layout) override;
    void SetCapture() override { CWnd::SetCapture(); }
    void ReleaseCapture() override;
    bool HasCapture() const override { return CWnd::GetCapture() == this; }
    void Invalidate() override { CWnd::Invalidate(TRUE); }
    void InvertTracker(const CRect& rect) override;

  protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnCaptureChanged(CWnd* wnd) override;

  private:
    CQorExcelSheetCtrl& m_ctrl;
    CWnd m_tree;
    CWnd m_layout;
    CRect m_rcTracker;
};
