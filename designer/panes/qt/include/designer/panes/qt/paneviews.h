#pragma once
// The command panes' pieces on Qt: the command information pane's controls
// (its label, comment edit and "更新" button) over the pane's window, and
// the views of the comment dialog (template 233) and the command
// information dialog (template 216), registered with the control's dialog
// registry.
#include <QDialog>
#include <QWidget>

#include "designer/panes/commandinfo.h"
#include "ui/dialogs.h"

namespace designer::panes::qt {

// Information panes made from now on get their Qt controls.
void InstallPaneViews();

class CommentDlgView : public QDialog {
  public:
    CommentDlgView(CCommentDlg& dlg, QWidget* owner);
};

class CommandInfoDlgView : public QDialog {
  public:
    // The dialog is initialised first.
    CommandInfoDlgView(CCommandInfoDlg& dlg, QWidget* owner);
};

// Registers the views of templates 233 and 216: the comment comes in as
// in[0] and goes back as out[0] after OK; the information dialog takes the
// command and the data object from the request's CommandInfoRequest.
void RegisterPaneViews(ui::DialogRegistry& registry, QWidget* owner);

}  // namespace designer::panes::qt
