#pragma once
// The table definition dialog on Qt: a tab bar over a report list, built
// with Qt layouts over the dialog's model and registered for template 173.
#include <QDialog>
#include <QTabBar>
#include <QTableWidget>

#include "designer/tablewnd/tableinfodlg.h"
#include "ui/dialogs.h"

namespace designer::qt {

class TableInfoDlgView : public QDialog {
  public:
    // Opens the model (its tabs and the first tab's list) and shows it.
    TableInfoDlgView(CTableInfoDlg& model, QWidget* owner);
    QTabBar* Tabs() const { return tabs_; }
    QTableWidget* List() const { return list_; }

  private:
    // The list of the model's current tab, each column as wide as its texts.
    void ShowList();

    CTableInfoDlg& model_;
    QTabBar* tabs_;
    QTableWidget* list_;
};

// Registers the dialog's view for its template.
void RegisterTableWndViews(ui::DialogRegistry& registry, QWidget* owner);

}  // namespace designer::qt
