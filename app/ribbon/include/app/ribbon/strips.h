#pragma once
// Our picture strips: the bitmaps the ribbon's files name by id. A strip is
// a row of pictures of one size, composed from the commands' pictures, so
// that the ribbon and the classic bars show the same picture for a command.
#include <string>
#include <vector>

#include "base/types.h"
#include "ui/types.h"

namespace app::ribbon {

// The strips of the application menu (in group order in MainPanelImages.xml)
// and the strips every ribbon tab uses.
inline constexpr UINT IDB_MAIN_SMALL = 30400;
inline constexpr UINT IDB_MAIN_LARGE = 30401;
inline constexpr UINT IDB_RIBBON_SMALL = 30402;
inline constexpr UINT IDB_RIBBON_LARGE = 30403;
// The application button and the lock mark.
inline constexpr UINT IDB_APP_BUTTON = 365;
inline constexpr UINT IDB_LOCK = 30160;

// One picture: a short glyph on a coloured tile.
struct StripPicture {
    std::string glyph;
    COLORREF color = 0;
};

struct PictureStrip {
    UINT id = 0;
    int pictureSize = 16;
    // Command ids; the heads of the application menu's top-level items are
    // pictures of their own (kHead... below).
    std::vector<UINT> pictures;
    int PixelWidth() const { return pictureSize * static_cast<int>(pictures.size()); }
};

// Pseudo ids of the pictures that stand for whole top-level menus.
inline constexpr UINT kHeadFile = 1;
inline constexpr UINT kHeadEdit = 2;
inline constexpr UINT kHeadSearch = 3;
inline constexpr UINT kHeadCommand = 4;
inline constexpr UINT kHeadMode = 5;
inline constexpr UINT kHeadTools = 6;
inline constexpr UINT kHeadHelp = 7;
inline constexpr UINT kHeadLayout = 8;
inline constexpr UINT kHeadRecord = 9;

const PictureStrip* FindPictureStrip(UINT id);
// The picture of a strip entry; a command without a picture of its own gets
// the first character of its menu text.
StripPicture PictureOf(UINT entry);

}  // namespace app::ribbon
