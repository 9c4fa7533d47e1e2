#pragma once
// The program's own pictures built into it, by resource id: 356 a BMP file
// (a small tile for tiled backgrounds) and 357 a JPEG file (a larger
// background), drawn in code so that no picture file ships with the sources.
#include "ui/types.h"

inline constexpr UINT IDR_IMAGE_TILE = 356;
inline constexpr UINT IDR_IMAGE_BACKGROUND = 357;

// Puts both pictures among CPictureEx's resources; needs a QGuiApplication
// for the JPEG encoder. Calling it again changes nothing.
void AddProgramPictures();
