#pragma once
// The dialogs of a record import as views of the control's registry: the
// column matching (210), the question about a failing record (185), the
// report (184) and the two-page XML wizard.
#include <QDialog>

#include "designer/import/dialogs.h"
#include "ui/dialogs.h"

class QLabel;
class QTreeWidget;
class QPushButton;

namespace designer::qt {

class MatchingColumnView : public QDialog {
  public:
    MatchingColumnView(CMatchingColumnDlg& model, QWidget* owner);

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void ShowRows();
    CMatchingColumnDlg& m_;
    QTreeWidget* columns_ = nullptr;
};

// Widened by the model for its widest line, measured in the text's font.
class Message2View : public QDialog {
  public:
    Message2View(CMessage2Dlg& model, QWidget* owner);
};

class EndImportView : public QDialog {
  public:
    EndImportView(CEndImportDlg& model, QWidget* owner);
};

// The views of 210, 185 and 184, and of the XML wizard's pages 212 and
// 323 in the one property sheet.
void RegisterImportViews(ui::DialogRegistry& registry, QWidget* owner);

}  // namespace designer::qt
