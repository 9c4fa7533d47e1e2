#pragma once
// The base of the modal dialogs of the grid and the form control: F1 in any
// of them is sent, with the dialog's help context id, to the main window of
// the deliverable's module, so that the control hosting the dialogs answers
// every help request.
#include "shared/itemsbuild.h"
#include "ui/controls.h"

namespace ui {
class Module;
}

// What WM_HELP carries; one type for both builds, as the window layer knows it.
struct HELPINFO {
    UINT cbSize = sizeof(HELPINFO);
    int iContextType = 1;  // HELPINFO_WINDOW
    int iCtrlId = 0;
    HWND hItemHandle = nullptr;
    UINT_PTR dwContextId = 0;
    POINT MousePos;
};

inline namespace SHARED_ITEMS_NS {

class CQorDialog : public CDialog {
  public:
    // module: the deliverable whose main window answers help requests.
    CQorDialog(UINT templateId, UINT helpId, CWnd* parent, const ui::Module& module);
    ~CQorDialog() override;
    UINT GetHelpId() const { return helpId_; }

    // Puts the help context id into info and sends WM_HELP to the module's
    // main window; its answer, or FALSE when there is none.
    BOOL OnHelpInfo(HELPINFO* info);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  protected:
    const ui::Module& Module() const { return module_; }

  private:
    UINT helpId_;
    const ui::Module& module_;
};

}  // namespace SHARED_ITEMS_NS
