// The colour dialog on Qt: the custom colours go in before and come back
// afterwards, so that the user's changes to them are kept.
#include <QColorDialog>

#include "colordialog.h"
#include "ui/qt/qt.h"

namespace colorpicker {
namespace {

class QtColorDialog : public ColorDialog {
  public:
    std::optional<COLORREF> Choose(const ColorDialogRequest& request,
                                   std::array<COLORREF, kCustomColors>& custom) override {
        for (int i = 0; i < kCustomColors; ++i) {
            QColorDialog::setCustomColor(i, ui::qt::ToQColor(custom[i]));
        }
        QColorDialog dialog(request.owner ? ui::qt::ClientWidget(request.owner) : nullptr);
        dialog.setWindowTitle(QStringLiteral("色の設定"));
        if ((request.flags & CC_RGBINIT) && static_cast<std::int32_t>(request.start) >= 0) {
            dialog.setCurrentColor(ui::qt::ToQColor(request.start));
        }
        int result = dialog.exec();
        for (int i = 0; i < kCustomColors; ++i) {
            QColor c = QColorDialog::customColor(i);
            custom[i] = RGB(c.red(), c.green(), c.blue());
        }
        if (result != QDialog::Accepted) return std::nullopt;
        QColor c = dialog.selectedColor();
        return RGB(c.red(), c.green(), c.blue());
    }
};

}  // namespace

std::shared_ptr<ColorDialog> MakeSystemColorDialog() {
    return std::make_shared<QtColorDialog>();
}

}  // namespace colorpicker
