/*
 * Lays out the spreadsheet control's window with the command tree on the left, the layout pane on
 * the right and a splitter bar between them. The control drives it through exsht::ControlWindow:
 * the control works out the pane rectangles, captures the mouse for a bar drag, and sets the
 * tracker rectangle that the next paint inverts. The control also reaches the panes through
 * ControlPanes, whose methods forward to m_tree or m_layout. Calls the panes make back through
 * LayoutSite, CmdTreeSite and SheetSite go to m_ctrl or, for dialogs, to the host services.
 */
#pragma once
// The spreadsheet control's window: the command tree (child 1000) left, the
// layout pane (child 1001) right, the 5-pixel splitter bar between them.
// Its handlers hand everything to the control. It gives the control its
// panes (the command tree and the layout pane) and the tree what it asks of
// the control.
#include <string>
#include <vector>

#include "exsht/exshtctrl.h"
#include "spreadsheet/designer/cmdtree.h"
#include "spreadsheet/designer/layoutctrl.h"
#include "spreadsheet/designer/sheetsite.h"
#include "ui/wnd.h"

// The site and pane bases are private, so other code reaches the panes only through this window's
// overrides, which it gets through the public bases or the two pane accessors.
class CQorExcelSheetWnd final : public CWnd,
                                public exsht::ControlWindow,
                                private exsht::ControlPanes,
                                private exsht::LayoutSite,
                                private exsht::CmdTreeSite,
                                private exsht::SheetSite {
  public:
    // Holds a reference to the control and does not own it, so the control must stay alive as long
    // as this window.
    explicit CQorExcelSheetWnd(CQorExcelSheetCtrl& ctrl) : m_ctrl(ctrl) {}
    ~CQorExcelSheetWnd() override;

    exsht::CCmdTree& TreePane() { return m_tree; }
    CLayoutCtrl& LayoutPane() { return m_layout; }
    // The grabbed bar, shown inverted in the next paint; empty when none.
    const CRect& Tracker() const { return m_rcTracker; }

    // exsht::ControlWindow
    CRect ClientRect() const override;
    // Takes rectangles the control has already computed in client coordinates; this only
    // repositions the two child panes.
    void MovePanes(const CRect& tree, const CRect& layout) override;
    // Capture is held for a splitter drag; HasCapture checks it by comparing the capture window
    // with this one.
    void SetCapture() override { CWnd::SetCapture(); }
    void ReleaseCapture() override;
    bool HasCapture() const override { return CWnd::GetCapture() == this; }
    // TRUE also erases the background, so an old inverted bar is cleared before the repaint.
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
    // exsht::ControlPanes: the tree's calls go to the tree, the layout
    // pane's to the pane.
    void LoadCommands() override { m_tree.LoadCommands(&m_ctrl.Document()); }
    // Declared here and defined out of line, unlike the other pane forwards.
    void LoadColumns() override;
    void RecalcLayout() override { m_tree.RecalcLayout(); }
    void UpdateLayout() override { m_tree.UpdateLayout(); }
    void SetMaxFormNum(int n) override { m_tree.SetMaxFormNum(n); }
    void SetMaxFormName(int bytes) override { m_tree.SetMaxFormName(bytes); }
    BOOL SelectCommandItem(const std::string& command) override {
        return m_tree.SelectCommandItem(command);
    }
    BOOL RenameCommandItem(const std::string& oldName, const std::string& newName) override {
        return m_tree.RenameCommandItem(oldName, newName);
    }
    void ResetEditImage() override { m_tree.ResetEditImage(); }
    void AddNewForm(const std::string& command, const std::string& form) override {
        m_tree.AddNewForm(command, form);
    }
    void AddFormItem(const std::string& command, const std::string& form) override {
        m_tree.AddFormItem(command, form);
    }
    void SelectFormItem(const std::string& command, const std::string& form) override {
        m_tree.SelectFormItem(command, form);
    }
    void RemoveFormItem(const std::string& command, const std::string& form) override {
        m_tree.RemoveFormItem(command, form);
    }
    int FindColumnRow(int id) override { return m_tree.FindColumnRow(id); }
    // Two overrides of one name, both declared so that neither hides the
    // other: the control counts by list row, the sheet window by item id.
    void CountColumnUse(int row, BOOL bAdd) override { m_tree.CountColumnUse(row, bAdd); }
    // This overload skips the tree and goes straight to the control. A call with a DWORD item id
    // therefore updates the control's counts, while a call with an int row updates the tree's.
    void CountColumnUse(DWORD item, BOOL bUse) override { m_ctrl.CountColumnUse(item, bUse); }
    BOOL EditLiteral(int id) override { return m_tree.EditLiteral(id); }
    // Gives the layout pane the command and sheet to show; SheetWindow then returns that pane's
    // sheet window.
    void SetSheet(CSheetCmd* cmd, CWorkSheet* sheet) override { m_layout.SetSheet(cmd, sheet); }
    void EnableLayout(BOOL enable) override { m_layout.EnableLayout(enable); }
    void UpdateCellSize() override { m_layout.UpdateCellSize(); }
    CSheetWnd* SheetWindow() override { return m_layout.SheetWnd(); }
    // exsht::LayoutSite
    CWorkSheet* GetCurrentForm() const override { return m_ctrl.GetCurrentForm(); }
    CFont* GetDesignFont() override;
    // exsht::CmdTreeSite (src/treesite.cpp)
    CSheetCmd* GetCurrentCommand() const override { return m_ctrl.GetCurrentCommand(); }
    BOOL NewForm(const std::string& command, BOOL bAsk) override;
    BOOL OpenForm(const std::string& command, const std::string& form) override;
    BOOL RenameForm(const std::string& command, const std::string& oldName,
                    const std::string& newName) override;
    BOOL CopyFormAs(const std::string& srcCommand, const std::string& form,
                    const std::string& dstCommand, std::string& name) override;
    BOOL DeleteFormByName(const std::string& command, const std::string& form) override;
    BOOL BeginDropColumns(std::vector<int>& rows) override;
    BOOL DragOverColumns(int x, int y) override;
    BOOL DropColumns(BOOL bDrop) override;
    BOOL IsPointInLayout(CPoint screen) override;
    BOOL RemoveColumns(const std::vector<DWORD>& ids) override;
    BOOL EditLabelText(std::string& text) override;
    BOOL ChooseImportFile(std::string& path) override;
    BOOL ImportForm(const std::string& command, const std::string& path,
                    std::string& name) override;
    void Message(const char* text, UINT type) override;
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
    // Printer readiness is asked of the control's Excel object, not of the control itself.
    BOOL IsPrinterReady() override { return m_ctrl.Excel().IsPrinterReady(); }
    BOOL EditLabel(DWORD item) override { return m_ctrl.EditLabel(item); }
    BOOL MacroDialog(std::vector<std::string>& loadFiles, std::vector<std::string>& macros,
                     BOOL& closeFile, const std::vector<std::string>& fields) override;
    BOOL TestOutput(const std::string& command, const std::string& form) override {
        return m_ctrl.TestOutput(command, form);
    }
    BOOL RegisterForm() override { return m_ctrl.RegisterForm(); }
    void OpenProperties() override { m_ctrl.OnProperties(); }
    void ResetEditor() override { m_ctrl.ResetEditor(); }
    // Dialogs come from the process-wide host services rather than from m_ctrl, so a provider set
    // there serves every sheet window.
    ui::DialogProvider* Dialogs() override { return exsht::GetHostServices().dialogs; }

    // m_ctrl is declared before the panes, so it is already bound when m_tree and m_layout are
    // built.
    CQorExcelSheetCtrl& m_ctrl;
    // Each pane is built with this window as its site, so its callbacks land in the private
    // overrides above.
    exsht::CCmdTree m_tree{this};
    CLayoutCtrl m_layout{this};
    CFont m_fontDesign;
    // Empty when no bar is grabbed; the paint inverts it only when it is not empty.
    CRect m_rcTracker;
};
