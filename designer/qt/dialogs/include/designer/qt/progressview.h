#pragma once
// The progress dialog of long work on the user-interface thread (a fetch,
// an output, an export or an import) on Qt: a modeless window of its own,
// centred on the control, that follows its model and hands Cancel, Esc and
// the close box to it. It is no child of the control's top-level window, so
// that it keeps taking input while that window is disabled.
#include <QPointer>
#include <QWidget>
#include <map>

#include "designer/run/canceldlg.h"

class QDialog;

namespace designer::qt {

class ProgressView final : public CancelDlgView {
  public:
    explicit ProgressView(QWidget* control) : control_(control) {}
    ~ProgressView() override;

    void Opened(CCancelDlg& dialog) override;
    void TextChanged(CCancelDlg& dialog) override;
    void Closed(CCancelDlg& dialog) override;

    // The window of an open dialog; null when it has none.
    QDialog* Window(const CCancelDlg& dialog) const;

  private:
    QPointer<QWidget> control_;
    std::map<const CCancelDlg*, QPointer<QDialog>> windows_;
};

}  // namespace designer::qt
