#pragma once
// The dialogs and the waiting of the control on Qt, as its window hands them
// to the control: the logon dialogs, the views of the control's dialog
// registry (file and password), the progress dialog, the busy state and the
// message pump.
#include <QWidget>

#include "designer/qt/logonviews.h"
#include "designer/qt/progressview.h"
#include "designer/services.h"
#include "ui/qt/busy.h"

namespace designer::qt {

class ControlDialogs {
  public:
    // Over the control's widget; registers the file and password views.
    explicit ControlDialogs(QWidget* control);
    // Sets the neighbours this object serves.
    void Fill(Neighbours& neighbours);

    QtLogonDialogRunner logon;
    ProgressView progress;
    ui::qt::WidgetBusy busy;
    ui::qt::QtMessagePump pump;
};

// The control's dialog registry (its module's).
ui::DialogRegistry& ControlDialogRegistry();

}  // namespace designer::qt
