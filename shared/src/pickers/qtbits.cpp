/*
 * Gives the pickers IconOf by forwarding to the ui::qt helper.
 */
#include "qtbits.h"

#include "ui/qt/qt.h"

namespace pickers {

QIcon IconOf(const CImageList* images, int image) {
    return ui::qt::IconOf(images, image);
}

}  // namespace pickers
