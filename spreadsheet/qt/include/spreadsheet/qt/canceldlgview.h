#pragma once
// The spreadsheet output's progress dialog (template 237) on Qt: a modeless
// window of its own that hands Cancel and Esc to its model, and the views
// and pump the program gives every spreadsheet control.
#include <QPointer>
#include <map>

#include "spreadsheet/output/canceldlg.h"

class QDialog;

namespace ssqt {

class CancelDlgWindowView final : public ssout::CancelDlgView {
  public:
    ~CancelDlgWindowView() override;

    bool Create(ssout::CCancelDlg& dialog) override;
    void Activate(ssout::CCancelDlg& dialog) override;
    void Hide(ssout::CCancelDlg& dialog) override;
    void Destroy(ssout::CCancelDlg& dialog) override;

    // The window of a dialog; null when it has none.
    QDialog* Window(const ssout::CCancelDlg& dialog) const;

  private:
    std::map<const ssout::CCancelDlg*, QPointer<QDialog>> windows_;
};

// Gives the spreadsheet controls of the process this view, Qt's pump, the
// container of their modal dialogs and the views of their format dialogs.
void InstallSpreadsheetViews();

}  // namespace ssqt
