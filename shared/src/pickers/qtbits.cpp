#include "qtbits.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "ui/qt/qt.h"

namespace pickers {

QIcon IconOf(const CImageList* images, int image) {
    if (!images || image < 0 || image >= images->GetImageCount()) return {};
    CSize size = images->GetImageSize();
    QImage picture(size.cx, size.cy, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        CDC dc(std::make_unique<ui::qt::PainterSurface>(&painter, picture.rect()));
        images->Draw(&dc, image, CPoint(0, 0), ILD_TRANSPARENT);
    }
    return QIcon(QPixmap::fromImage(picture));
}

}  // namespace pickers
