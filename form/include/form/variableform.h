#pragma once
// The form on which the values of a command's condition variables are
// entered each time it runs, and the modal dialog that shows it ("検索条件入力",
// template 373). The form is a designed variable form of the command or one
// laid out on the fly, a heading and an edit per variable and the two
// buttons; what the user enters is written into the command.
#include "form/controls.h"
#include "form/formwnd.h"
#include "form/variables.h"
#include "shared/qordialog.h"

class CFont;

namespace form {
inline constexpr UINT kVariableDialogId = 373;
inline constexpr UINT kVariableDialogHelpId = 66575;
inline constexpr UINT kVariableFormWndId = 1002;
// The form's request to end the dialog: lParam non-zero cancels.
inline constexpr UINT WM_VARIABLEFORM_END = 0x7F00;
inline constexpr UINT kStrBlankNotAllowed = 20152;
inline constexpr UINT kStrSearch = 16009;
inline constexpr UINT kStrCancel = 16010;
inline constexpr int kActionCancel = 1;
// The generated edit's width beyond the headings, in pixels.
inline constexpr int kGeneratedEditWidth = 200;
// The module's texts of the condition form.
void AddVariableFormStrings(ui::Module& m);
}  // namespace form

class CVariableFormWnd : public CBaseFormWnd {
  public:
    // Sets the process-wide condition-form flag, which the destructor clears.
    explicit CVariableFormWnd(form::CFormHost* pHost);
    ~CVariableFormWnd() override;

    // The default form: a heading and an edit per variable, then the search
    // and cancel buttons centred below. font: the control's (the GUI font
    // when null).
    void GenerateForm(const CVariableInfoArray& variables, const CLayoutData& layout,
                      CFont* font = nullptr);
    // The variables' defaults into the controls bound to them.
    void LoadValues(ICommandInfo* pCommand);
    // The controls' values and display texts into the command.
    void SaveValues(ICommandInfo* pCommand);

    void TabNext(int nCtrlID) override;
    void TabPrev(int nCtrlID) override;
    // The values stay in the controls until SaveValues.
    BOOL CommitCurrent() override { return TRUE; }
    BOOL CommitControl(int) override { return TRUE; }
    BOOL CommitAll() override { return TRUE; }

    void Paint(CGraphic* pGraphic);
    void OnPaint() override;

  protected:
    LRESULT OnRunCtlAction(WPARAM wParam, LPARAM lParam) override;

  private:
    BOOL m_bRunBefore;
};

class CVariableDlg : public CQorDialog {
  public:
    CVariableDlg(form::CFormHost* pHost, ICommandInfo* pCommand, CWnd* pParent);
    ~CVariableDlg() override;

    void GenerateForm(const CVariableInfoArray& variables, const CLayoutData& layout,
                      CFont* font = nullptr);
    BOOL LoadForm(IFormInfo* pForm) { return m_FormWnd.LoadForm(pForm); }
    void CopyForm(const CBaseFormWnd* pSrc) { m_FormWnd.CopyForm(pSrc); }
    CVariableFormWnd& GetFormWnd() { return m_FormWnd; }

    BOOL OnInitDialog() override;
    // The dialog around the form, within the screen's work area, centred.
    void FitToForm();
    void OnOK() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;

  private:
    CVariableFormWnd m_FormWnd;
    ComPtr<ICommandInfo> m_pCommand;
};
