#pragma once
// The setting window's pieces on Qt: the view of the question box with a
// delete-all answer, registered for its template, and the drag of items out
// of the window as a Qt drag carrying the "VANTOR.COLUMN" block.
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

// Drags the block from the widget under the mouse; the effect the drop
// target chose.
class QtColumnDragSource final : public ColumnDragSource {
  public:
    explicit QtColumnDragSource(QWidget* source) : source_(source) {}
    DWORD DragColumns(const ColumnDragBlock& block, DWORD allowed) override;

  private:
    QWidget* source_;
};

}  // namespace designer::qt
