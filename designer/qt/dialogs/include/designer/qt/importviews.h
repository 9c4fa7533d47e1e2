#pragma once
// The dialogs of a record import as views of the control's registry: the
// column matching (210), the question about a failing record (185), the
// report (184) and the two-page XML wizard.
#include <QDialog>

#include "designer/import/dialogs.h"
#include "ui/dialogs.h"

class QLabel;
class QStackedWidget;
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

// Page 1 (212) and page 2 (323) in turn, Back, Next, Finish and Cancel
// shown as the model says.
class XmlWizardView : public QDialog {
  public:
    XmlWizardView(CXmlImportSheet& model, QWidget* owner);
    // What the wizard answers: kIdWizFinish or IDCANCEL.
    INT_PTR Run();

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void ShowPage();
    void ShowRows();
    CXmlImportSheet& m_;
    QStackedWidget* pages_ = nullptr;
    QTreeWidget* recordTree_ = nullptr;
    QTreeWidget* itemTree_ = nullptr;
    QTreeWidget* rows_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* finish_ = nullptr;
};

void RegisterImportViews(ui::DialogRegistry& registry, QWidget* owner);

}  // namespace designer::qt
