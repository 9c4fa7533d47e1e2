#pragma once
// The spreadsheet control's window: the command tree (child 1000) left, the
// layout pane (child 1001) right, the 5-pixel splitter bar between them.
// Its handlers hand everything to the control. It gives the control its
// panes: the layout pane shows the open form; the tree stays blank until
// it is built and answers as the document does.
#include "exsht/exshtctrl.h"
#include "spreadsheet/designer/layoutctrl.h"
#include "spreadsheet/designer/sheetsite.h"
#include "ui/wnd.h"

class CQorExcelSheetWnd final : public CWnd,
                                public exsht::ControlWindow,
                                private exsht::ControlPanes,
                                private exsht::LayoutSite,
                                private exsht::SheetSite {
  public:
    explicit CQorExcelSheetWnd(CQorExcelSheetCtrl& ctrl) : m_ctrl(ctrl) {}
    ~CQorExcelSheetWnd() override;

    CWnd& TreePane() { return m_tree; }
    CLayoutCtrl& LayoutPane() { return m_layout; }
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
    // exsht::ControlPanes: the tree's calls answer as an empty tree over
    // the document; the layout pane's go to the pane.
    void LoadCommands() override {}
    void LoadColumns() override {}
    void RecalcLayout() override {}
    void UpdateLayout() override {}
    void SetMaxFormNum(int) override {}
    void SetMaxFormName(int) override {}
    BOOL SelectCommandItem(const std::string& command) override;
    BOOL RenameCommandItem(const std::string& oldName, const std::string& newName) override;
    void ResetEditImage() override {}
    void AddNewForm(const std::string&, const std::string&) override {}
    void AddFormItem(const std::string&, const std::string&) override {}
    void SelectFormItem(const std::string&, const std::string&) override {}
    void RemoveFormItem(const std::string&, const std::string&) override {}
    void SetSheet(CSheetCmd* cmd, CWorkSheet* sheet) override { m_layout.SetSheet(cmd, sheet); }
    void EnableLayout(BOOL enable) override { m_layout.EnableLayout(enable); }
    void UpdateCellSize() override { m_layout.UpdateCellSize(); }
    CSheetWnd* SheetWindow() override { return m_layout.SheetWnd(); }
    // exsht::LayoutSite
    CWorkSheet* GetCurrentForm() const override { return m_ctrl.GetCurrentForm(); }
    CFont* GetDesignFont() override;
    void ForgetPanes();
    // exsht::SheetSite: the sheet window's dialogs and form commands go to
    // the control.
    BOOL FontDialog(CCellFont& font) override { return m_ctrl.FontDialog(font); }
    BOOL AlignmentDialog(CAlignment& align) override { return m_ctrl.AlignmentDialog(align); }
    BOOL NumberFormatDialog(CFormatNumber& format) override {
        return m_ctrl.NumberFormatDialog(format);
    }
    BOOL BorderDialog(CBorderSet& borders) override { return m_ctrl.BorderDialog(borders); }
    BOOL PatternDialog(CPattern& pattern) override { return m_ctrl.PatternDialog(pattern); }
    BOOL PageSetupDialog(CSheetFmt& fmt) override { return m_ctrl.PageSetupDialog(fmt); }
    BOOL AreaBorderDialog(const RECT& rc, CBorderSet& borders) override {
        return m_ctrl.AreaBorderDialog(rc, borders);
    }
    BOOL IsPrinterReady() override { return m_ctrl.Excel().IsPrinterReady(); }
    BOOL TestOutput(const std::string& command, const std::string& form) override {
        return m_ctrl.TestOutput(command, form);
    }
    BOOL RegisterForm() override { return m_ctrl.RegisterForm(); }
    void OpenProperties() override { m_ctrl.OnProperties(); }
    void ResetEditor() override { m_ctrl.ResetEditor(); }
    ui::DialogProvider* Dialogs() override { return exsht::GetHostServices().dialogs; }

    CQorExcelSheetCtrl& m_ctrl;
    CWnd m_tree;
    CLayoutCtrl m_layout{this};
    CFont m_fontDesign;
    CRect m_rcTracker;
};
