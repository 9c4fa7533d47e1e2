#pragma once
// The colour dialog of the desktop, behind the colour picker's seam.
#include <memory>

#include "shared/colorpicker.h"

namespace colorpicker {
std::shared_ptr<ColorDialog> MakeSystemColorDialog();
}  // namespace colorpicker
