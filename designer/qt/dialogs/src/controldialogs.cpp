/*
 * Supplies a control's Qt dialogs and waiting: the constructor registers every family of dialog
 * views in the control's registry over the control's widget, and Fill then hands that registry and
 * the members for logon, progress, busy state and pumping to a Neighbours set.
 */
#include "designer/qt/controldialogs.h"

#include "designer/joins/qt/joinviews.h"
#include "designer/panes/qt/paneviews.h"
#include "designer/qt/controlviews.h"
#include "designer/qt/fileviews.h"
#include "designer/qt/importviews.h"
#include "designer/qt/proppageviews.h"
#include "designer/setting/qt/settingviews.h"
#include "designer/sql/qt/sqlviews.h"
#include "designer/strings.h"
#include "designer/tablewnd/qt/tablewndviews.h"

namespace designer::qt {

ui::DialogRegistry& ControlDialogRegistry() {
    return ui::DialogRegistry::Of(kControlModuleName);
}

// The logon runner, progress view and busy state all take the control's widget as owner; the pump
// is default-constructed.
ControlDialogs::ControlDialogs(QWidget* control)
    : logon(control), progress(control), busy(control) {
    RegisterFileViews(ControlDialogRegistry(), control);
    RegisterControlViews(ControlDialogRegistry(), control);
    RegisterImportViews(ControlDialogRegistry(), control);
    RegisterPropPageViews(ControlDialogRegistry(), control);
    RegisterSettingViews(ControlDialogRegistry(), control);
    RegisterTableWndViews(ControlDialogRegistry(), control);
    RegisterJoinViews(ControlDialogRegistry(), control);
    sql::qt::RegisterSqlViews(ControlDialogRegistry(), control);
    panes::qt::RegisterPaneViews(ControlDialogRegistry(), control);
}

void ControlDialogs::Fill(Neighbours& neighbours) {
    // The neighbours keep addresses of this object's members, so this object has to outlive their
    // use.
    neighbours.dialogs = &ControlDialogRegistry();
    neighbours.logonDialogs = &logon;
    neighbours.progressView = &progress;
    neighbours.busy = &busy;
    neighbours.pump = &pump;
}

}  // namespace designer::qt
