#pragma once
// The Qt views of the program's dialogs: a dialog runner that shows a dialog
// or sheet as a Qt dialog built with layouts, and the views of the dialogs
// here. A view names each control's widget by its control id, so that the
// runner shows the model's state on it (enabled, shown, text, check, focus,
// tool tip) after every action.
#include <functional>
#include <string>
#include <vector>

#include "dialogs/qordialog2.h"

class QWidget;
class QLineEdit;
class QPushButton;
class QCheckBox;
class QRadioButton;
class QComboBox;
class CQorListCtrl;

// Builds the body of a dialog or page into the widget.
using DialogViewBuilder = std::function<void(CQorModal& dialog, QWidget& body)>;
void RegisterDialogView(UINT templateId, DialogViewBuilder builder);

// Installs the Qt runner and the views of the dialogs here.
void InstallQtDialogs();

// Shows the model's state on the widgets named by control ids below root.
void SyncDialogView(const CQorModal& dialog, QWidget& root);
// The body of a child dialog (a panel shown inside another dialog) with the
// panel's view; the window's sync shows the panel's own state on it.
QWidget* BuildPanelView(CQorModal& panel, QWidget* parent);
// Runs close before the body's widgets go (a view that lent a window's
// widget takes it back).
void OnBodyClose(QWidget& body, std::function<void()> close);
// Names the model whose state a dialog's or page's body shows.
void MarkDialogBody(CQorModal& model, QWidget& body);
// Shows the state of every model of the window the widget is in, after a
// user's action on it.
void SyncDialogWindow(QWidget* widget);
// A line edit for a control: what is typed goes to the model, cut to the
// control's limit in CP932 bytes.
QLineEdit* MakeDialogEdit(CQorModal& dialog, int id, QWidget* parent, bool password);

// A push button for a control: a click goes to the model, whose state the
// view then shows again.
QPushButton* MakeDialogButton(CQorModal& dialog, int id, const char* text, QWidget* parent);

// A check box, a radio button (not exclusive on its own: the model checks
// one of its group) and a drop-down list for a control: a click or a choice
// goes to the model, then the whole window shows the state again.
QCheckBox* MakeDialogCheck(CQorModal& dialog, int id, const char* text, QWidget* parent);
QRadioButton* MakeDialogRadio(CQorModal& dialog, int id, const char* text, QWidget* parent);
QComboBox* MakeDialogCombo(CQorModal& dialog, int id, QWidget* parent);

// A report list drawn row by row by the list.
QWidget* MakeListCtrlView(CQorListCtrl& list, QWidget* parent);
// The owner-drawn list of file paths.
QWidget* MakeFileListBoxView(const std::vector<std::string>& paths, QWidget* parent);
