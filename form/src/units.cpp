/*
 * Converts between screen pixels and the form's units, tenths of a point and tenths of a
 * millimetre, using a screen resolution read once and cached. Until set, the resolution comes from
 * a screen-compatible DC, with ui::kLogPixels as the fallback.
 */
#include "form/units.h"

#include "ui/constants.h"
#include "ui/dc.h"
#include "ui/system.h"

namespace form {
namespace {
// 0 until read or set.
int screenDpi = 0;
}  // namespace

void InitScreenResolution() {
    // A value given through SetScreenResolution is kept and never replaced by the device reading.
    if (screenDpi > 0) return;
    CDC dc;
    const int dpi = dc.CreateCompatibleDC(nullptr) ? dc.GetDeviceCaps(LOGPIXELSX) : 0;
    screenDpi = dpi > 0 ? dpi : ui::kLogPixels;
}

bool SetScreenResolution(int dpi) {
    if (dpi <= 0) return false;
    screenDpi = dpi;
    return true;
}

int GetScreenResolution() {
    InitScreenResolution();
    return screenDpi;
}

}  // namespace form

int PointToPixel(int n) {
    // 720 tenths of a point make an inch, so at 96 dpi PointToPixel(720) gives 96; MulDiv rounds
    // the result.
    return MulDiv(form::GetScreenResolution(), n, 720);
}
int PixelToPoint(int n) {
    return MulDiv(n, 720, form::GetScreenResolution());
}
int MilliToPixel(int n) {
    // 254 tenths of a millimetre make an inch, so at 96 dpi MilliToPixel(254) gives 96.
    return MulDiv(form::GetScreenResolution(), n, 254);
}
int PixelToMilli(int n) {
    return MulDiv(n, 254, form::GetScreenResolution());
}
CRect MilliToPixelRect(const RECT& r) {
    return {MilliToPixel(r.left), MilliToPixel(r.top), MilliToPixel(r.right),
            MilliToPixel(r.bottom)};
}
CRect PixelToMilliRect(const RECT& r) {
    return {PixelToMilli(r.left), PixelToMilli(r.top), PixelToMilli(r.right),
            PixelToMilli(r.bottom)};
}
CPoint MilliToPixelPoint(POINT p) {
    return {MilliToPixel(p.x), MilliToPixel(p.y)};
}
CPoint PixelToMilliPoint(POINT p) {
    return {PixelToMilli(p.x), PixelToMilli(p.y)};
}
