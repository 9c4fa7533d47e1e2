/*
 * Runs the grid's long work as repeated calls of a step function under a modal Qt progress dialog.
 * InstallProgressDialog registers one process-wide instance with the grid. Run shows the dialog,
 * passes it to the probe when one is set, then calls the step until it reports done or Cancel is
 * pressed. Between steps it updates the bar from the fraction the step wrote and processes events,
 * so Cancel can be clicked.
 */
#include "sheetqt/progress.h"

#include <QApplication>
#include <QProgressDialog>

#include "sheet/sheetctrl.h"

namespace {

// The bar's range: a fraction of 0.25 sets the value 250.
constexpr int kSteps = 1000;

std::function<void(QProgressDialog&)>& ProgressProbe() {
    static std::function<void(QProgressDialog&)> probe;
    return probe;
}

class QtProgressDialog final : public sheet::ProgressDialog {
  public:
    bool Run(const std::string& caption, const std::string& text,
             const std::function<bool(double&)>& step) override {
        QProgressDialog dialog(QString::fromStdString(text), QString::fromUtf8("キャンセル"), 0,
                               kSteps, QApplication::activeWindow());
        dialog.setWindowTitle(QString::fromStdString(caption));
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setMinimumDuration(0);
        // With auto close and reset off, reaching the maximum neither hides nor resets the dialog;
        // the loop ends only when the step is done or Cancel is pressed.
        dialog.setAutoClose(false);
        dialog.setAutoReset(false);
        dialog.setValue(0);
        // The caller's wait cursor would hide that Cancel can be pressed.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        dialog.show();
        if (ProgressProbe()) ProgressProbe()(dialog);
        bool done = false;
        while (!done && !dialog.wasCanceled()) {
            double fraction = 0;
            done = step(fraction);
            dialog.setValue(static_cast<int>(fraction * kSteps));
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        QApplication::restoreOverrideCursor();
        // false when Cancel ended the loop before the step finished.
        return done;
    }
};

}  // namespace

namespace sheet {

ProgressDialog* InstallProgressDialog() {
    static QtProgressDialog dialog;
    SetProgressDialog(&dialog);
    return &dialog;
}

void SetProgressDialogProbe(std::function<void(QProgressDialog&)> probe) {
    ProgressProbe() = std::move(probe);
}

}  // namespace sheet
