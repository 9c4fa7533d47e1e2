#pragma once
// The pictures of an item's data type class in the lists of items (the
// control's item list beside the canvas, the wizard's last page): two per
// class, the second marked as placed on the form.
#include "ui/imagelist.h"
#include "ui/types.h"

namespace form {
inline constexpr UINT kItemImagesBitmap = 312;
inline constexpr int kItemImageSize = 16;
inline constexpr int kItemTypeClasses = 8;
// The mask colour of the strip.
inline constexpr COLORREF kItemImagesMask = 0xFF00FF;

// The image list of the strip (bitmap 312 of the form's module, added on
// first use); never null.
const CImageList* ItemTypeImages();
// The image of a data type class (clamped to the classes), placed or not.
int ItemTypeImage(int typeClass, BOOL placed);
}  // namespace form
