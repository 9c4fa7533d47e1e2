/*
 * Holds the tables that say which entry each cell of the ribbon's picture strips draws, and how an
 * entry's picture is made. FindPictureStrip maps a strip resource id to its cell size and its
 * entry list, and each small and large strip pair shares one list. PictureOf gives a glyph and a
 * colour for an entry, taken in order from the headings table, the command image table, or the
 * first character of the command's menu text. When all three fail, it returns a fallback mark in
 * grey.
 */
#include "app/ribbon/strips.h"

#include <array>

#include "app/frame/resources.h"

namespace app::ribbon {

namespace {

// The application menu's strip: the heads sit at the indexes the menu's
// top-level items are given by name (0, 6, 9, 11, 14, 16, 18, 24, 27).
const std::vector<UINT> kMainPictures = {
    kHeadFile,   57600, 57601,       57603,       30055,        30056, kHeadEdit,
    57635,       57634, kHeadTools,  57637,       kHeadCommand, 30022, 30023,
    kHeadLayout, 30018, kHeadSearch, 30125,       kHeadMode,    30024, 30025,
    30026,       30027, 30150,       kHeadRecord, 30120,        30106, kHeadHelp,
};

// Every picture the tabs show, by index; the form design screens' commands
// from 67 on.
const std::vector<UINT> kRibbonPictures = {
    57600, 57601, 57603,     30055,      30056,     57635, 57634, 57637, 30021, 30022, 30023, 30029,
    30018, 30017, 30123,     30124,      30125,     30126, 30150, 30024, 30025, 30026, 30027, 30064,
    30065, 30066, 30067,     30071,      30072,     30074, 30076, 30078, 30079, 30080, 30081, 30082,
    30083, 30084, 30106,     30107,      30108,     30110, 30112, 30117, 30118, 30119, 30120, 31000,
    31001, 31002, 31003,     31004,      31005,     31006, 31007, 31008, 31009, 31010, 31011, 31012,
    31013, 31014, kHeadMode, kHeadTools, kHeadHelp, 30189, 30190, 30042, 30193, 30043, 30040, 30041,
    30039, 30049, 30087,     57643,      57644,     30101, 30045, 30048, 30047, 30046, 30001, 30000,
    30002, 30073, 30075,     30035,      30036,     30086, 30085,
};

// Each strip's cell size is 16 or 32, and its list gives the entry drawn in each cell, in order.
const std::array<PictureStrip, 4> kStrips = {{
    {IDB_MAIN_SMALL, 16, kMainPictures},
    {IDB_MAIN_LARGE, 32, kMainPictures},
    {IDB_RIBBON_SMALL, 16, kRibbonPictures},
    {IDB_RIBBON_LARGE, 32, kRibbonPictures},
}};

struct Head {
    UINT id;
    const char* glyph;
    COLORREF color;
};
constexpr Head kHeads[] = {
    {kHeadFile, "フ", RGB(160, 96, 0)},    {kHeadEdit, "編", RGB(48, 48, 48)},
    {kHeadSearch, "検", RGB(0, 128, 64)},  {kHeadCommand, "コ", RGB(0, 96, 160)},
    {kHeadMode, "モ", RGB(96, 64, 160)},   {kHeadTools, "ツ", RGB(112, 80, 0)},
    {kHeadHelp, "？", RGB(32, 96, 192)},   {kHeadLayout, "レ", RGB(0, 112, 112)},
    {kHeadRecord, "録", RGB(176, 32, 32)},
};

}  // namespace

// Returns a pointer into the static table, valid for the program's life, or nullptr for an unknown
// id.
const PictureStrip* FindPictureStrip(UINT id) {
    for (const PictureStrip& s : kStrips) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

StripPicture PictureOf(UINT entry) {
    for (const Head& h : kHeads) {
        if (h.id == entry) return {h.glyph, h.color};
    }
    if (const CommandImage* image = FindCommandImage(entry)) return {image->glyph, image->color};
    std::string glyph;
    if (const CommandText* text = FindCommandText(entry); text && text->menu) {
        // The first character, whole even when it takes several bytes.
        const std::string menu(text->menu);
        // n counts the lead byte plus each UTF-8 continuation byte that follows (top bits 10), so
        // a three-byte first character gives n = 3.
        std::size_t n = 1;
        while (n < menu.size() && (static_cast<unsigned char>(menu[n]) & 0xC0) == 0x80) ++n;
        glyph = menu.substr(0, std::min(n, menu.size()));
    }
    // An empty glyph, from an entry with no menu text or no text record at all, falls back to the
    // mark.
    return {glyph.empty() ? "・" : glyph, RGB(80, 80, 80)};
}

}  // namespace app::ribbon
