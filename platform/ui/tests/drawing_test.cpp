/*
 * Tests the drawing layer against a recording surface. The surface logs each drawing call as a
 * text line and keeps one op per call with the pen, background mode and font in force. Text sizes
 * come from a fake measurer at eight pixels per CP932 byte and 16 pixels high. Memory contexts
 * record under their own prefix, and a global counter tracks the GDI objects created and still
 * live, per kind. An object selected into a context cannot be deleted until it is deselected or
 * the context is destroyed.
 */
#include <gtest/gtest.h>

#include "ui/dc.h"
#include "ui/imagelist.h"
#include "ui/module.h"
#include "ui/recording.h"
#include "ui/system.h"

namespace {

using ui::GdiKind;

struct Recorder {
    ui::RecordingSurface* surface;
    CDC dc;
    Recorder() : Recorder(std::make_unique<ui::RecordingSurface>(CRect(0, 0, 200, 100))) {}
    // surface is declared before dc, so the raw pointer is taken before the unique_ptr is moved
    // into dc, which then owns the surface.
    explicit Recorder(std::unique_ptr<ui::RecordingSurface> s)
        : surface(s.get()), dc(std::move(s)) {}
};

TEST(FakeMeasurer, EightPixelsPerCp932Byte) {
    ui::FakeTextMeasurer m;
    LOGFONT lf;
    struct Case {
        const char* text;
        int extra;
        int width;
    } cases[] = {
        {"", 0, 0},           {"ABC", 0, 24}, {"表ソ", 0, 32},  // two bytes each
        {"ｱｲｳ", 0, 24},                      // half-width katakana: one byte each
        {"A漢ｶ", 0, 32},      {"😀", 0, 16},  // CP932 lacks it: counted as two bytes
        {"ABC", 10, 24 + 30},                // extra after every character
        {"日本", 3, 32 + 6},
    };
    // Width is bytes times 8 plus extra per character: "A漢ｶ" is 1 + 2 + 1 = 4 bytes, giving 32,
    // and "日本" with extra 3 is 32 + 2 x 3 = 38.
    for (const auto& c : cases) {
        EXPECT_EQ(m.Extent(lf, c.text, c.extra), CSize(c.width, 16)) << c.text;
    }
    TEXTMETRIC tm = m.Metrics(lf);
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, 16);
}

TEST(RecordingDC, RecordsCallsWithTheContextState) {
    Recorder r;
    CPen pen(PS_DOT, 1, RGB(255, 0, 0));
    CPen* old = r.dc.SelectObject(&pen);
    ASSERT_NE(old, nullptr);
    r.dc.SetBkMode(TRANSPARENT);
    r.dc.MoveTo(1, 2);
    r.dc.LineTo(10, 2);
    r.dc.LineTo(10, 20);
    EXPECT_EQ(r.dc.GetCurrentPosition(), CPoint(10, 20));
    r.dc.SelectObject(old);
    // Corners given as 5,6 then 1,2 are recorded top-left first.
    r.dc.Rectangle(5, 6, 1, 2);  // normalised
    // PatBlt takes a width and height but is logged by corners: 5,0 plus 1 x 20 gives 5,0 6,20.
    r.dc.PatBlt(5, 0, 1, 20, PATINVERT);
    CRect tr(0, 0, 100, 20);
    r.dc.DrawText("日本語", &tr, DT_SINGLELINE | DT_VCENTER);

    // fmt is the format flags in hex: DT_SINGLELINE (0x20) | DT_VCENTER (0x4) = 24.
    std::vector<std::string> want = {"LineTo 1,2 10,2", "LineTo 10,2 10,20", "Rectangle 1,2 5,6",
                                     "PatBlt 5,0 6,20 rop=5A0049",
                                     "DrawText 0,0 100,20 fmt=24 \"日本語\""};
    EXPECT_EQ(r.surface->Lines(), want);
    const auto& ops = r.surface->Ops();
    EXPECT_EQ(ops[0].pen.lopnStyle, static_cast<UINT>(PS_DOT));
    EXPECT_EQ(ops[0].pen.lopnColor, RGB(255, 0, 0));
    EXPECT_EQ(ops[0].bkMode, TRANSPARENT);
    // ops[2] is the Rectangle, which is drawn after the old pen was put back.
    EXPECT_EQ(ops[2].pen.lopnStyle, static_cast<UINT>(PS_SOLID));  // the stock black pen again
    EXPECT_EQ(ops[4].fontFace, "ＭＳ Ｐゴシック");
}

TEST(RecordingDC, TextMeasuresThroughTheMeasurerWithCharacterExtra) {
    Recorder r;
    EXPECT_EQ(r.dc.GetTextExtent("ABC"), CSize(24, 16));
    r.dc.SetTextCharacterExtra(2);
    EXPECT_EQ(r.dc.GetTextExtent("ABC"), CSize(30, 16));
    CRect calc(10, 10, 10, 10);
    // The widest line, CDEF, is 4 x 8 plus 4 x 2 extra = 40 wide, and two lines of 16 give 32, so
    // the rect grows to 50,42.
    int h = r.dc.DrawText("AB\nCDEF", &calc, DT_CALCRECT);
    EXPECT_EQ(h, 32);
    EXPECT_EQ(calc, CRect(10, 10, 10 + 4 * 8 + 4 * 2, 42));
    EXPECT_TRUE(r.surface->Ops().empty());  // measuring draws nothing
}

TEST(RecordingDC, ClipDecidesWhatIsVisible) {
    Recorder r;
    CRect inside(10, 10, 20, 20), outside(300, 0, 310, 10), edge(195, 95, 205, 105);
    EXPECT_TRUE(r.dc.RectVisible(&inside));
    EXPECT_FALSE(r.dc.RectVisible(&outside));
    // edge straddles the corner of the 200 x 100 surface and counts as visible because part of it
    // is inside.
    EXPECT_TRUE(r.dc.RectVisible(&edge));
    CRect clip(0, 0, 15, 15);
    EXPECT_EQ(r.dc.IntersectClipRect(&clip), SIMPLEREGION);
    CRect box;
    r.dc.GetClipBox(&box);
    EXPECT_EQ(box, clip);
    // The clip's right edge is exclusive, so x = 15 falls outside it.
    EXPECT_FALSE(r.dc.PtVisible(15, 5));
    EXPECT_EQ(r.dc.GetDeviceCaps(LOGPIXELSY), 96);
}

TEST(RecordingDC, FillSolidRectLeavesTheBackgroundColour) {
    Recorder r;
    auto before = ui::GetGdiCounts();
    CRect rc(0, 0, 4, 4);
    r.dc.FillSolidRect(&rc, RGB(1, 2, 3));
    EXPECT_EQ(r.dc.GetBkColor(), RGB(1, 2, 3));
    // The colour prints as the packed RGB value in hex: RGB(1, 2, 3) is 0x030201.
    EXPECT_EQ(r.surface->Lines().back(), "FillRect 0,0 4,4 color=30201");
    // The layer's own brush for the fill is not counted as the caller's.
    EXPECT_EQ(ui::GetGdiCounts().Created(GdiKind::Brush), before.Created(GdiKind::Brush));
}

TEST(RecordingDC, MemorySurfacesRecordUnderTheirOwnNumber) {
    Recorder r;
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&r.dc));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&r.dc, 8, 4));
    mem.SelectObject(&bmp);
    mem.PatBlt(0, 0, 8, 4, BLACKNESS);
    CRect box;
    mem.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 8, 4));
    r.dc.BitBlt(3, 3, 8, 4, &mem, 0, 0, SRCINVERT);
    // The memory context's lines carry its mem1 prefix; BitBlt's 8 x 4 from 3,3 is logged by
    // corners as 3,3 11,7.
    std::vector<std::string> want = {"mem1 PatBlt 0,0 8,4 rop=42",
                                     "BitBlt 3,3 11,7 rop=660046 \"from mem1 0,0\""};
    EXPECT_EQ(r.surface->Lines(), want);
}

TEST(GdiObjects, CreationIsCountedByKind) {
    auto before = ui::GetGdiCounts();
    {
        CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
        CBrush solid(RGB(1, 1, 1));
        CBrush hatch;
        EXPECT_TRUE(hatch.CreateHatchBrush(HS_DIAGCROSS, RGB(9, 9, 9)));
        // 6 is not a hatch style, so creation fails and no brush is counted for it.
        EXPECT_FALSE(hatch.CreateHatchBrush(6, RGB(9, 9, 9)));  // refused, keeps the old one
        CFont font;
        EXPECT_TRUE(font.CreatePointFont(120, "ＭＳ Ｐゴシック"));
        EXPECT_EQ(font.Log().lfHeight, -16);  // 12 points at 96 dots per inch
        CBitmap bmp;
        std::uint16_t rows[2] = {0x0080, 0x0040};  // bytes 80 00 / 40 00: rows padded to 16 bits
        EXPECT_TRUE(bmp.CreateBitmap(3, 2, 1, 1, rows));
        EXPECT_TRUE(bmp.IsMono());
        EXPECT_EQ(bmp.PixelAt(0, 0), 0xFFFFFFu);
        EXPECT_EQ(bmp.PixelAt(1, 0), 0u);
        EXPECT_EQ(bmp.PixelAt(1, 1), 0xFFFFFFu);
        CBrush pattern;
        EXPECT_TRUE(pattern.CreatePatternBrush(&bmp));
        EXPECT_TRUE(pattern.PatternIsMono());
        EXPECT_EQ(pattern.Pattern()[0], 1u);

        auto during = ui::GetGdiCounts();
        EXPECT_EQ(during.Created(GdiKind::Pen) - before.Created(GdiKind::Pen), 1);
        // The three brushes are solid, hatch and pattern; the refused hatch call added none.
        EXPECT_EQ(during.Created(GdiKind::Brush) - before.Created(GdiKind::Brush), 3);
        EXPECT_EQ(during.Created(GdiKind::Font) - before.Created(GdiKind::Font), 1);
        EXPECT_EQ(during.Created(GdiKind::Bitmap) - before.Created(GdiKind::Bitmap), 1);
        EXPECT_EQ(during.Live(GdiKind::Brush) - before.Live(GdiKind::Brush), 3);

        // Stock objects are shared and never counted.
        EXPECT_EQ(ui::GetStockObject(NULL_PEN), ui::GetStockObject(NULL_PEN));
        EXPECT_EQ(ui::GetGdiCounts().Created(GdiKind::Pen), during.Created(GdiKind::Pen));
    }
    auto after = ui::GetGdiCounts();
    for (auto k : {GdiKind::Pen, GdiKind::Brush, GdiKind::Font, GdiKind::Bitmap}) {
        EXPECT_EQ(after.Live(k), before.Live(k));
    }
}

TEST(GdiObjects, AnObjectInUseIsNotDeleted) {
    CBrush brush(RGB(1, 2, 3));
    {
        Recorder r;
        CBrush* old = r.dc.SelectObject(&brush);
        EXPECT_EQ(brush.SelectedCount(), 1);
        // While the brush is selected once, deletion is refused and the brush stays created.
        EXPECT_FALSE(brush.DeleteObject());
        EXPECT_TRUE(brush.IsCreated());
        r.dc.SelectObject(old);
        EXPECT_EQ(brush.SelectedCount(), 0);
        r.dc.SelectObject(&brush);
    }  // the context goes, and with it the selection
    EXPECT_EQ(brush.SelectedCount(), 0);
    // Destroying the Recorder's context dropped its selection, so the brush can now be deleted.
    EXPECT_TRUE(brush.DeleteObject());

    // A context that outlives an object it had selected leaves it alone.
    Recorder r;
    {
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        // The pen goes out of scope while it is still selected in r.dc, which lives on to the end
        // of the test.
        r.dc.SelectObject(&pen);
    }
}

TEST(ImageList, DrawsOneImageOfTheStripWithItsMask) {
    const std::uint32_t M = 0xFF00FF, K = 0x000000;
    ui::Module& mod = ui::Module::Get("drawing-test");
    // Two 2 x 1 images: magenta + black, black + magenta.
    mod.AddBitmap(205, {4, 1, {M, K, K, M}, false});
    CBitmap strip;
    ASSERT_TRUE(strip.LoadBitmap(mod, 205));
    EXPECT_FALSE(strip.LoadBitmap(mod, 999));
    CImageList il;
    ASSERT_TRUE(il.Create(2, 1, ILC_COLOR24 | ILC_MASK, 2, 0));
    EXPECT_EQ(il.Add(&strip, RGB(255, 0, 255)), 0);
    // Adding the 4-pixel strip at 2 pixels per image yields two images, and Add returns 0, the
    // first one's index.
    EXPECT_EQ(il.GetImageCount(), 2);
    Recorder r;
    EXPECT_TRUE(il.Draw(&r.dc, 1, CPoint(10, 20), ILD_NORMAL));
    // Index 2 is past the two images, so Draw fails and records nothing.
    EXPECT_FALSE(il.Draw(&r.dc, 2, CPoint(0, 0), ILD_NORMAL));
    // Image 1 is strip pixels 2 to 4, drawn at 10,20 at its 2 x 1 size.
    EXPECT_EQ(r.surface->Lines(),
              std::vector<std::string>{"DrawBitmap 10,20 12,21 \"part 2,0 4,1 keyed\""});
}

}  // namespace
