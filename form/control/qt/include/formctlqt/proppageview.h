#pragma once
// The form control's property page (dialog 108) on Qt: a frame with the
// page as its one tab and OK, Cancel and Apply. Apply and OK write the page
// back to the control.
#include <QComboBox>
#include <QDialog>

#include "formctl/proppage.h"
#include "ui/dialogs.h"

namespace formctl::qt {

class PropPageFrame : public QDialog {
  public:
    PropPageFrame(CFormPropPage& page, QWidget* owner);
    // The lists into the page, then the page into the control; false when a
    // setter failed.
    bool Apply();

  private:
    CFormPropPage& page_;
    QComboBox* runMode_ = nullptr;
    QComboBox* sqlMode_ = nullptr;
};

// The view of the properties verb in a dialog registry.
void RegisterPropPageView(ui::DialogRegistry& registry, QWidget* owner);
// The control's views in its own dialog registry, for the program.
void InstallFormControlViews();

}  // namespace formctl::qt
