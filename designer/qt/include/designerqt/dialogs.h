#pragma once
// The base of the control's dialogs and their combo box, on Qt. A dialog's help
// request carries its own help context to its help owner, else its parent,
// else the control module's main window, which opens the topic. The combo
// box widens its drop-down list to its widest text.
#include <string_view>

#include "shared/qordialog.h"
#include "ui/controls.h"
#include "ui/dlgitem.h"
#include "ui/stdctrl.h"

namespace designer {

class CQorDialog : public CDialog {
  public:
    CQorDialog(UINT templateId, UINT helpId, CWnd* parent);
    UINT GetHelpId() const { return helpId_; }
    void SetHelpOwner(CWnd* owner) { helpOwner_ = owner; }

    // Puts the dialog's help context into info and sends the request on;
    // the answer of the window asked, FALSE when there is none.
    BOOL OnHelpInfo(HELPINFO* info);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    UINT helpId_;
    CWnd* helpOwner_ = nullptr;
};

class CQorComboBox : public CComboBox {
  public:
    // Adds the text; the drop-down list becomes wide enough for it (its
    // width in the default GUI font, a vertical scroll bar and two borders)
    // unless it already is. The index of the new item.
    int AddString(std::string_view text);
};

// Enables or disables an item of a dialog, the focus handed on first when
// it would stay on a disabled item (the one routine the tree shares).
using ::EnableDlgItem;

}  // namespace designer
