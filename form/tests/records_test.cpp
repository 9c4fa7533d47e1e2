/*
 * Checks the pixel, tenth-of-millimetre and tenth-of-point conversions at one screen resolution,
 * the grid colour, defaults and path cut of CFormInfo, the round trip of form settings through
 * CLayoutData and a settings object from formtest, and the element type chosen for each item-style
 * kind. Each table test loops over a case array and tags a failure with the case's text or kind.
 * The resolution is set first because every conversion divides by it.
 */
#include <string>

#include "form/formrecords.h"
#include "formtest.h"
#include "shared/iteminfo.h"
#include "ui/system.h"

namespace {

using formtest::FormTest;

// At 96, 20 tenths of a millimetre are 20*96/254 = 7.56 px, giving 8. Eight pixels back are
// 8*254/96 = 21.17, giving 21. 110 tenths of a point are 11*96/72 = 14.67 px, giving 15. One pixel
// is 720/96 = 7.5 tenths of a point, rounded away from zero to 8 and -8.
TEST(FormUnits, ConvertRoundingHalfAwayFromZeroAtOneResolution) {
    ASSERT_TRUE(form::SetScreenResolution(96));
    struct Case {
        const char* what;
        int (*convert)(int);
        int in;
        int out;
    } const cases[] = {
        {"grid 20 tenths (7.56 px)", MilliToPixel, 20, 8},
        {"negative tenths", MilliToPixel, -20, -8},
        {"pixels back", PixelToMilli, 8, 21},
        {"11 pt", PointToPixel, 110, 15},
        {"one pixel of points (7.5)", PixelToPoint, 1, 8},
        {"minus one pixel (-7.5)", PixelToPoint, -1, -8},
        {"zero", MilliToPixel, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.convert(c.in), c.out) << c.what;

    // Both axes use the one resolution.
    EXPECT_EQ(MilliToPixelPoint(CPoint(254, 127)), CPoint(96, 48));
    // Each edge converts on its own: the bottom, 40 tenths, is 40*96/254 = 15.12 and becomes 15.
    EXPECT_EQ(MilliToPixelRect(CRect(0, 20, 254, 40)), CRect(0, 8, 96, 15));

    // A resolution of 0 would divide by zero: refused, the old one kept.
    EXPECT_FALSE(form::SetScreenResolution(0));
    EXPECT_FALSE(form::SetScreenResolution(-96));
    EXPECT_EQ(form::GetScreenResolution(), 96);
    // 96 px back are 96*254/96 = 254 tenths, so the refused calls left the conversions as they
    // were.
    EXPECT_EQ(PixelToMilli(96), 254);
}

// Lightness is (max+min)/2 of the channels. Red gives 255/510 = 0.5 and still gets a black grid,
// while (0,0,254) gives 254/510, just under half, and gets white. With a picture the grid is black
// whatever the colour.
TEST(FormInfo, GridColourFollowsBackgroundAndPicture) {
    struct Case {
        const char* what;
        COLORREF back;
        BOOL useBitmap;
        COLORREF grid;
    } const cases[] = {
        {"black background", RGB(0, 0, 0), FALSE, RGB(255, 255, 255)},
        {"white background", RGB(255, 255, 255), FALSE, RGB(0, 0, 0)},
        {"lightness exactly 0.5 (red)", RGB(255, 0, 0), FALSE, RGB(0, 0, 0)},
        {"just below half", RGB(0, 0, 254), FALSE, RGB(255, 255, 255)},
        {"picture over black", RGB(0, 0, 0), TRUE, RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        CFormInfo info;
        info.SetBackColor(c.back);
        info.SetUseBitmap(c.useBitmap);
        EXPECT_EQ(info.GetGridColor(), c.grid) << c.what;
    }
    // Leaving the picture recomputes from the colour.
    CFormInfo info;
    info.SetBackColor(RGB(0, 0, 0));
    info.SetUseBitmap(TRUE);
    // Turning the picture off must bring back white over black, so the colour is recomputed rather
    // than left at the picture's black.
    info.SetUseBitmap(FALSE);
    EXPECT_EQ(info.GetGridColor(), RGB(255, 255, 255));
}

TEST(FormInfo, DefaultsEqualityAndPathCut) {
    CFormInfo a;
    EXPECT_EQ(a.GetBackColor(), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(a.GetGrid(), 20);
    EXPECT_TRUE(a.GetTileBitmap());
    EXPECT_EQ(a.GetGridColor(), RGB(0, 0, 0));

    CFormInfo b;
    a.SetBitmapFileName("/Home/Form.PNG");
    b.SetBitmapFileName("/home/form.png");
    // The two names differ only in letter case yet compare equal; the grid alone then makes them
    // differ.
    EXPECT_TRUE(a.IsEqual(b));
    b.SetGrid(30);
    EXPECT_TRUE(a.IsDifferent(b));

    // 300 characters: the first 259 kept.
    a.SetBitmapFileName(std::string(300, 'p'));
    EXPECT_EQ(a.GetBitmapFileName(), std::string(259, 'p'));
    // Never inside a character: 129 two-byte characters are 258 bytes, the
    // 130th would pass 259.
    std::string wide;
    for (int i = 0; i < 140; ++i) wide += "画";
    a.SetBitmapFileName(wide);
    std::string kept;
    for (int i = 0; i < 129; ++i) kept += "画";
    EXPECT_EQ(a.GetBitmapFileName(), kept);
}

// A stored UseBitmap of 5 reads as on, a FixSize of 0 as no tiling, and the 300-character path is
// cut to 259 as in CFormInfo.
TEST_F(FormTest, LayoutLoadsAndSavesTheStoredFormSettings) {
    auto info = formtest::NewFormInfo();
    info->put_UseBitmap(5);
    info->put_BackColor(RGB(0, 0, 0));
    info->put_BitmapFileName(BSTR(std::string(300, 'q')));
    info->put_FixSize(0);
    info->put_Grid(0);

    CLayoutData layout;
    layout.LoadFormInfo(info);
    EXPECT_TRUE(layout.GetUseBitmap());
    EXPECT_EQ(layout.GetBackColor(), RGB(0, 0, 0));
    EXPECT_EQ(layout.GetGridColor(), RGB(0, 0, 0));  // a picture: black
    EXPECT_EQ(layout.GetBitmapFileName().size(), 259u);
    EXPECT_FALSE(layout.GetTileBitmap());
    EXPECT_EQ(layout.GetGrid(), 20);  // a stored 0 reads as 20
    // The grid of 20 shows as 8 pixels, the figure MilliToPixel gives for 20 at 96.
    EXPECT_EQ(layout.GetGridPixelsX(), 8);
    EXPECT_EQ(layout.GetMarginLeftPixels(), 24);

    layout.SetGrid(40);
    layout.SetUseBitmap(FALSE);
    auto out = formtest::NewFormInfo();
    // Saving writes the changed grid and picture flag and the path already cut. The -1 and 0
    // preloads show that each getter was really filled.
    layout.SaveFormInfo(out);
    LONG useBitmap = -1, fixSize = -1;
    SHORT grid = 0;
    BSTR path;
    out->get_UseBitmap(&useBitmap);
    out->get_FixSize(&fixSize);
    out->get_Grid(&grid);
    out->get_BitmapFileName(&path);
    EXPECT_EQ(useBitmap, 0);
    EXPECT_EQ(fixSize, 0);
    EXPECT_EQ(grid, 40);
    EXPECT_EQ(path.str(), std::string(259, 'q'));
}

// Kinds 0, 1 and 2 give edit, list and combo. Any other kind, 9 and -1 included, falls to
// checkbox.
TEST(ItemStyle, ElementTypeOfEachKind) {
    struct Case {
        int kind;
        short type;
    } const cases[] = {{0, Type_Edit},     {1, Type_List},     {2, Type_Combo},
                       {3, Type_Checkbox}, {9, Type_Checkbox}, {-1, Type_Checkbox}};
    for (const Case& c : cases) {
        EXPECT_EQ(CItemStyle(c.kind, 0, "x").GetElementType(), c.type) << c.kind;
    }
    EXPECT_EQ(CItemStyle(2, 0, "").GetControlKindName(), "コンボボックス");

    CItemInfoArray items;
    auto item = std::make_unique<CItemInfo>();
    item->SetItemName("社員名");
    item->SetIMEMode(3);
    items.Add(std::move(item));
    CItemStyleArray styles;
    // LoadFromItems returns how many styles it made, one per item here. Each style takes kind 0,
    // the item's IME mode and its name, and a different name alone makes IsDifferent true.
    EXPECT_EQ(styles.LoadFromItems(items), 1);
    EXPECT_TRUE(styles[0]->IsEqual(CItemStyle(0, 3, "社員名")));
    EXPECT_TRUE(styles[0]->IsDifferent(CItemStyle(0, 3, "社員")));
}

}  // namespace
