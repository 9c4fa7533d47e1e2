#pragma once
// The logon dialogs on Qt: one thin view per template over the models of
// designer/logon/dialogs.h. Widgets are named by their control ids; every
// action of the user goes to the model and the view then shows the model's
// state again.
#include <QDialog>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>

#include "designer/logon/dialogs.h"

class QLabel;

namespace designer::qt {

class LogonView : public QDialog {
  public:
    LogonView(LogonDialog& model, QWidget* owner);
    ~LogonView() override;

    LogonDialog& model() { return model_; }
    // The widget of a control id; null when the dialog has none.
    QWidget* Control(int id) const;
    // The model's state on the widgets (not the focus).
    void Sync();

    // The buttons: OK checks through the model and closes only when the
    // model ended; Cancel, Esc and the close box cancel.
    void OnOK();
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    struct Parts;
    void Build();
    void BuildCombo(CComboLogonDialog& dlg);
    void BuildNec(CConnectNECDlg& dlg);
    void BuildOdbc(CConnectODBCDlg& dlg);
    void BuildSqlServer(CConnectSQLServerDlg& dlg);
    void AddButtons();
    // The focus where the model put it (the first control for none).
    void ApplyFocus();
    void EndIfEnded();

    LogonDialog& model_;
    std::unique_ptr<Parts> parts_;
    bool shown_ = false;
};

// Shows each logon dialog modally over the owner (the control's window).
class QtLogonDialogRunner final : public LogonDialogRunner {
  public:
    explicit QtLogonDialogRunner(QWidget* owner = nullptr) : owner_(owner) {}
    void Run(LogonDialog& dialog) override;

  private:
    QPointer<QWidget> owner_;
};

}  // namespace designer::qt
