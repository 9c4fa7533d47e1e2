/*
 * Draws two small images in code and registers them with CPictureEx as image resources: the tile
 * is encoded as BMP and the background as JPEG. AddProgramPictures does the work on its first
 * call, and every later call returns at once.
 */
#include "dialogs/pictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "shared/picture.h"

namespace {

// Writes the encoded image into a QByteArray through a QBuffer and returns the bytes as a
// std::string. The 90 is the quality handed to the encoder.
std::string Encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 90);
    return bytes.toStdString();
}

// A soft blue-grey tile with a fine diagonal grain.
QImage Tile() {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(QColor(226, 232, 240));
    QPainter painter(&image);
    painter.setPen(QColor(212, 220, 230));
    // Each stripe starts 4 pixels to the right of the last, from d = -32, and runs 32 right and 32
    // down, so the diagonal lines cover the whole 32x32 tile, corners included.
    for (int d = -32; d < 32; d += 4) painter.drawLine(d, 0, d + 32, 32);
    return image;
}

// A light gradient from the top-left corner with a pale band.
QImage Background() {
    QImage image(320, 240, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 320, 240);
    gradient.setColorAt(0, QColor(244, 247, 252));
    gradient.setColorAt(1, QColor(203, 216, 235));
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(QRect(0, 170, 320, 24), QColor(255, 255, 255, 90));
    return image;
}

}  // namespace

void AddProgramPictures() {
    // The function-local flag means each resource is added only once per process.
    static bool added = false;
    if (added) return;
    added = true;
    CPictureEx::AddImageResource(IDR_IMAGE_TILE, Encode(Tile(), "BMP"));
    CPictureEx::AddImageResource(IDR_IMAGE_BACKGROUND, Encode(Background(), "JPEG"));
}
