#pragma once
// The setting window's piece on Qt: the view of the question box with a
// delete-all answer, registered for its template.
#include <QDialog>
#include <QWidget>
#include <string>

#include "designer/setting/querywnd.h"
#include "ui/dialogs.h"

namespace designer::qt {

class MessageDlgView : public QDialog {
  public:
    MessageDlgView(const std::string& message, QWidget* owner);
    // The answer: IDYES, CMessageDlg::kIdDeleteAll, IDNO or IDCANCEL.
    INT_PTR Run();
};

// Registers the question box's view for template 178.
void RegisterSettingViews(ui::DialogRegistry& registry, QWidget* owner);

}  // namespace designer::qt
