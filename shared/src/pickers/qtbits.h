#pragma once
// What the Qt views of the pickers share.
#include <QIcon>
#include <QString>
#include <string_view>

#include "ui/imagelist.h"

namespace pickers {

inline QString ToQ(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// An image of a list as an icon; an empty one for no image.
QIcon IconOf(const CImageList* images, int image);

}  // namespace pickers
