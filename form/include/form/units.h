#pragma once
// The screen resolution of the form library and the conversions between the
// stored units (tenths of a millimetre, tenths of a point) and pixels. One
// resolution serves both axes, so that a stored position converted to pixels
// and back is unchanged.
#include "ui/types.h"

namespace form {

// Reads the screen's logical resolution once; later calls keep it.
void InitScreenResolution();
// Replaces the resolution (tests); a value of 0 or less is refused, so that
// no conversion ever divides by zero. Returns whether it was taken.
bool SetScreenResolution(int dpi);
// The resolution, read first when nothing has set it.
int GetScreenResolution();

}  // namespace form

// Tenths of a point to pixels and back.
int PointToPixel(int n);
int PixelToPoint(int n);
// Tenths of a millimetre to pixels and back.
int MilliToPixel(int n);
int PixelToMilli(int n);
CRect MilliToPixelRect(const RECT& r);
CRect PixelToMilliRect(const RECT& r);
CPoint MilliToPixelPoint(POINT p);
CPoint PixelToMilliPoint(POINT p);
