// The drawing helper on the recording surface: dashed lines point by point,
// the line types, spaced text, fills and frames.
#include <gtest/gtest.h>

#include "shared/graphic.h"
#include "ui/recording.h"
#include "ui/system.h"

namespace {

// Bundles a device context with the recording surface it draws on. The surface member is declared
// before dc, so surface(s.get()) runs before dc(std::move(s)) empties s; in the other order the
// raw pointer would be null.
struct Recorder {
    ui::RecordingSurface* surface;
    CDC dc;
    // A 400 by 300 surface holds every drawing these tests make; only the clip test in FillPattern
    // passes a smaller one.
    Recorder() : Recorder(std::make_unique<ui::RecordingSurface>(CRect(0, 0, 400, 300))) {}
    explicit Recorder(std::unique_ptr<ui::RecordingSurface> s)
        : surface(s.get()), dc(std::move(s)) {}
    // The recorded calls as strings, with no pen details.
    std::vector<std::string> Lines() const { return surface->Lines(); }
    // The calls with the pen they drew with: "LineTo 0,0 6,0 pen=0/2".
    std::vector<std::string> WithPens() const {
        // One string per recorded operation, in the order the operations were drawn.
        std::vector<std::string> out;
        for (const auto& op : surface->Ops()) {
            std::string s = op.ToString();
            // Only line and curve calls get a pen suffix of style and width; fills and edges keep
            // their plain string.
            if (op.name == "LineTo" || op.name == "PolyBezier") {
                s += " pen=" + std::to_string(op.pen.lopnStyle) + "/" +
                     std::to_string(op.pen.lopnWidth.x);
                // The colour is added only when it differs from the blue that DrawLine is given.
                // So type 6 lines show their two system colours, while every other expected line
                // stays short.
                if (op.pen.lopnColor != RGB(0, 0, 200)) {
                    s += "/" + std::to_string(op.pen.lopnColor);
                }
            }
            out.push_back(s);
        }
        return out;
    }
};

using Lines = std::vector<std::string>;

// Each case builds the pattern for its style and width, then draws one segment from the origin.
// For a width-2 dash the pattern is 6 on and 2 off, so 0 to 20 gives 0–6, 8–14 and a dash cut
// short at 16–20.
TEST(DashPen, StepsAlongFlatUprightShallowAndSteepLines) {
    struct Case {
        const char* what;
        int style;
        int width;
        CPoint to;
        Lines want;
    } cases[] = {
        {"flat dash, width 2: 6 on, 2 off",
         PS_DASH,
         2,
         {20, 0},
         {"LineTo 0,0 6,0", "LineTo 8,0 14,0", "LineTo 16,0 20,0"}},
        {"flat leftwards dots, width 3",
         PS_DOT,
         3,
         {-14, 0},
         {"LineTo 0,0 -3,0", "LineTo -6,0 -9,0", "LineTo -12,0 -14,0"}},
        {"upright dash-dot, width 2: 6, 2, 2, 2",
         PS_DASHDOT,
         2,
         {0, 20},
         {"LineTo 0,0 0,6", "LineTo 0,8 0,10", "LineTo 0,12 0,18"}},
        {"shallow dots, width 2",
         PS_DOT,
         2,
         {10, 3},
         // The minor step comes when the error reaches zero.
         {"LineTo 0,0 2,0", "LineTo 4,1 6,1", "LineTo 8,2 10,3"}},
        {"steep dots, width 2",
         PS_DOT,
         2,
         {3, 10},
         // The walk ends at a gap's start: nothing follows.
         {"LineTo 0,0 0,2", "LineTo 1,4 1,6", "LineTo 2,8 3,10"}},
        {"dash-dot-dot, width 4: 12, 4, 4, 4, 4, 4",
         PS_DASHDOTDOT,
         4,
         {40, 0},
         {"LineTo 0,0 12,0", "LineTo 16,0 20,0", "LineTo 24,0 28,0", "LineTo 32,0 40,0"}},
    };
    for (const auto& c : cases) {
        Recorder r;
        // Six entries fit the longest pattern, dash-dot-dot; BuildDashPattern returns how many of
        // them it filled.
        int pattern[6];
        int count = BuildDashPattern(pattern, c.width, c.style);
        // The dash pen draws onto the recorder's context and walks the pattern itself, so the
        // recorded LineTo calls are the "on" pieces.
        CDashPen pen(&r.dc, pattern, count);
        pen.MoveTo(0, 0);
        pen.LineTo(c.to.x, c.to.y);
        EXPECT_EQ(r.Lines(), c.want) << c.what;
        // The pen ends exactly on the target even when the walk stops inside a gap, as in the
        // steep case.
        EXPECT_EQ(pen.GetCurrentPosition(), c.to) << c.what;
    }
}

// LineTo keeps the dash phase from the previous segment; only MoveTo starts the pattern again.
TEST(DashPen, ThePhaseCarriesOnUntilTheNextMove) {
    Recorder r;
    int pattern[6];
    CDashPen pen(&r.dc, pattern, BuildDashPattern(pattern, 2, PS_DASH));  // 6 on, 2 off
    pen.MoveTo(0, 0);
    // Uses 4 of the 6 "on" pixels, so the next segment first draws the 2 that are left (4 to 6).
    pen.LineTo(4, 0);
    pen.LineTo(10, 0);
    // MoveTo resets the phase, so the next line opens with a whole 6-pixel dash.
    pen.MoveTo(0, 5);
    pen.LineTo(10, 5);
    EXPECT_EQ(r.Lines(), (Lines{"LineTo 0,0 4,0", "LineTo 4,0 6,0", "LineTo 8,0 10,0",
                                // Restarted: a whole dash again.
                                "LineTo 0,5 6,5", "LineTo 8,5 10,5"}));
}

// The phase left by a line continues along a curve, and each piece of the curve is measured by its
// length.
TEST(DashPen, ThePhaseCarriesIntoACurve) {
    Recorder r;
    int pattern[6];
    CDashPen pen(&r.dc, pattern, BuildDashPattern(pattern, 2, PS_DASH));  // 6 on, 2 off
    pen.MoveTo(0, 0);
    // After 4 of the 6 "on" pixels, the curve begins with the 2 remaining pixels, from x 4 to 6.
    pen.LineTo(4, 0);  // two pixels of the dash are left
    // A straight curve with even control points: x = 4 + 12 t.
    const POINT pts[3] = {{8, 0}, {12, 0}, {16, 0}};
    // The curve starts at the current position (4,0), so its four points are evenly spaced and x
    // runs from 4 to 16.
    pen.PolyBezierTo(pts);
    std::vector<std::pair<int, int>> dashes;
    for (const auto& op : r.surface->Ops()) {
        // ASSERT stops the test before front() and back() would be called on an empty point list.
        ASSERT_FALSE(op.points.empty());
        dashes.push_back({op.points.front().x, op.points.back().x});
    }
    // The dash ends two pixels into the curve; then 2 off, 6 on, 2 off, and
    // the last half pixel of the curve begins the next dash.
    EXPECT_EQ(dashes, (std::vector<std::pair<int, int>>{{0, 4}, {4, 6}, {8, 14}, {16, 16}}));
    // The piece that ends the carried dash is recorded as a curve, not as a line.
    EXPECT_EQ(r.surface->Ops()[1].name, "PolyBezier");
    EXPECT_EQ(pen.GetCurrentPosition(), CPoint(16, 0));
}

// With no pattern the pen passes calls straight through; the curve's recorded first point is the
// current position (9,1).
TEST(DashPen, NoPatternDrawsPlainLinesAndCurves) {
    Recorder r;
    CDashPen pen(&r.dc, nullptr, 0);
    pen.MoveTo(1, 1);
    pen.LineTo(9, 1);
    const POINT pts[3] = {{9, 5}, {1, 5}, {1, 9}};
    pen.PolyBezierTo(pts);
    EXPECT_EQ(r.Lines(), (Lines{"LineTo 1,1 9,1", "PolyBezier 9,1 9,5 1,5 1,9"}));
}

// Patterns scale with the width. At width 3, a dash is 9 on and 3 off (three widths and one
// width), and a dot is one width each way. Solid and null give no entries.
TEST(DashPatterns, StylesScaleWithTheWidth) {
    struct Case {
        int style;
        std::vector<int> want;
    } cases[] = {
        {PS_SOLID, {}},
        {PS_DASH, {9, 3}},
        {PS_DOT, {3, 3}},
        {PS_DASHDOT, {9, 3, 3, 3}},
        {PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3}},
        {PS_NULL, {}},
    };
    for (const auto& c : cases) {
        // Zeroed so the vector made from the first n entries never reads uninitialised values.
        int out[6] = {};
        int n = BuildDashPattern(out, 3, c.style);
        EXPECT_EQ(std::vector<int>(out, out + n), c.want) << c.style;
    }
}

// At width 1, types 1 to 5 pick pen styles 0 to 4, and type 0 or width 0 draws nothing. At wider
// widths the dashed types are drawn piece by piece with a solid pen. Types 7 to 9 give edges only
// at width 1, and type 10 draws nothing.
TEST(DrawLine, LineTypesAndWidths) {
    // The same blue that WithPens leaves out of its pen strings.
    const COLORREF c = RGB(0, 0, 200);
    // The system colours are read when the test runs, so the expected type 6 strings match
    // whatever GetSysColor reports.
    const std::string shadow = "/" + std::to_string(GetSysColor(COLOR_BTNSHADOW));
    const std::string light = "/" + std::to_string(GetSysColor(COLOR_3DLIGHT));
    struct Case {
        int type;
        int width;
        CPoint from, to;
        Lines want;
    } cases[] = {
        {1, 0, {0, 0}, {20, 0}, {}},
        {0, 1, {0, 0}, {20, 0}, {}},
        {1, 1, {0, 0}, {20, 0}, {"LineTo 0,0 20,0 pen=0/1"}},
        {2, 1, {0, 0}, {20, 0}, {"LineTo 0,0 20,0 pen=1/1"}},
        {3, 1, {0, 0}, {20, 0}, {"LineTo 0,0 20,0 pen=2/1"}},
        {4, 1, {0, 0}, {20, 0}, {"LineTo 0,0 20,0 pen=3/1"}},
        {5, 1, {0, 0}, {20, 0}, {"LineTo 0,0 20,0 pen=4/1"}},
        {6,
         1,
         {0, 0},
         {20, 0},
         {"LineTo 0,0 20,0 pen=0/1" + shadow, "LineTo 0,1 20,1 pen=0/1" + light}},
        // Edges only, two pixels high along the line.
        {7, 1, {0, 0}, {20, 0}, {"DrawEdge 0,0 20,2 A F"}},
        {8, 1, {0, 0}, {20, 0}, {"DrawEdge 0,0 20,2 5 F"}},
        {9, 1, {0, 0}, {20, 0}, {"DrawEdge 0,0 20,2 A F"}},
        {1, 2, {0, 0}, {20, 0}, {"LineTo 0,0 20,0 pen=0/2"}},
        {2,
         2,
         {0, 0},
         {20, 0},
         {"LineTo 0,0 6,0 pen=0/2", "LineTo 8,0 14,0 pen=0/2", "LineTo 16,0 20,0 pen=0/2"}},
        {3,
         2,
         {0, 0},
         {9, 0},
         {"LineTo 0,0 2,0 pen=0/2", "LineTo 4,0 6,0 pen=0/2", "LineTo 8,0 9,0 pen=0/2"}},
        {4,
         2,
         {0, 0},
         {20, 0},
         {"LineTo 0,0 6,0 pen=0/2", "LineTo 8,0 10,0 pen=0/2", "LineTo 12,0 18,0 pen=0/2"}},
        {5,
         2,
         {0, 0},
         {20, 0},
         {"LineTo 0,0 6,0 pen=0/2", "LineTo 8,0 10,0 pen=0/2", "LineTo 12,0 14,0 pen=0/2",
          "LineTo 16,0 20,0 pen=0/2"}},
        // Any width: two one-pixel lines, the light one right of an upright
        // line and under any other.
        {6,
         2,
         {5, 0},
         {5, 20},
         {"LineTo 5,0 5,20 pen=0/1" + shadow, "LineTo 6,0 6,20 pen=0/1" + light}},
        {6,
         3,
         {0, 0},
         {20, 10},
         {"LineTo 0,0 20,10 pen=0/1" + shadow, "LineTo 0,1 20,11 pen=0/1" + light}},
        {7, 2, {0, 0}, {20, 0}, {}},
        {8, 2, {0, 0}, {20, 0}, {}},
        {9, 3, {0, 0}, {20, 0}, {}},
        {10, 1, {0, 0}, {20, 0}, {}},
    };
    for (const auto& k : cases) {
        Recorder r;
        {
            // The helper lives only inside the block, so the recording is checked after the helper
            // is destroyed.
            CGraphic g(&r.dc);
            g.DrawLine(k.from.x, k.from.y, k.to.x, k.to.y, c, k.width, k.type);
        }
        EXPECT_EQ(r.WithPens(), k.want) << "type " << k.type << " width " << k.width;
    }
}

// With spacing 2, margins and gaps are equal. For "ABC" (24 pixels) in 64, the 40 spare pixels
// become four spaces of 10: the text starts at 10 and gets 10 extra per character. Spacing 1
// leaves no margins: 20 spare pixels in 44 give two gaps of 10. When the text is spread, the
// alignment bit is dropped (800 rather than 801 or 802).
TEST(DrawText, SpacingSpreadsTheCharacters) {
    // The fake measurer: 8 pixels a byte, 16 high.
    struct Case {
        const char* what;
        const char* text;
        CRect rect;
        UINT format;
        int spacing;
        // Each case expects a single DrawText call, or none when the text is empty.
        Lines want;
        // The character extra that the recorded call carried.
        int extra;
    } cases[] = {
        {"equal spaces with margins",
         "ABC",
         {0, 0, 64, 20},
         DT_CENTER,
         2,
         {"DrawText 10,0 64,20 fmt=800 \"ABC\""},
         10},
        {"edge to edge",
         "ABC",
         {0, 0, 44, 20},
         DT_RIGHT,
         1,
         {"DrawText 0,0 44,20 fmt=800 \"ABC\""},
         10},
        {"wider than the rectangle",
         "ABCDEFGH",
         {0, 0, 40, 20},
         DT_RIGHT,
         1,
         {"DrawText 0,0 40,20 fmt=802 \"ABCDEFGH\""},
         0},
        {"one character spreads nothing",
         "A",
         {0, 0, 44, 20},
         DT_CENTER,
         1,
         {"DrawText 0,0 44,20 fmt=801 \"A\""},
         0},
        {"one character with margins",
         "A",
         {0, 0, 44, 20},
         DT_CENTER,
         2,
         {"DrawText 18,0 44,20 fmt=800 \"A\""},
         18},
        {"double-byte characters",
         "日本",
         {0, 0, 62, 20},
         DT_CENTER,
         2,
         {"DrawText 10,0 62,20 fmt=800 \"日本\""},
         10},
        {"no spacing",
         "ABC",
         {0, 0, 64, 20},
         DT_CENTER,
         0,
         {"DrawText 0,0 64,20 fmt=801 \"ABC\""},
         0},
        {"lower than the text: top-aligned",
         "ABC",
         {0, 0, 64, 10},
         DT_VCENTER | DT_BOTTOM | DT_SINGLELINE,
         0,
         {"DrawText 0,0 64,10 fmt=820 \"ABC\""},
         0},
        {"empty", "", {0, 0, 64, 20}, DT_CENTER, 2, {}, 0},
    };
    LOGFONT lf;
    lf.lfHeight = -12;
    // The font handed to DrawText; only its height is set before the face name.
    ui::SetFaceName(lf, "ＭＳ Ｐゴシック");
    for (const auto& c : cases) {
        Recorder r;
        int height;
        {
            CGraphic g(&r.dc);
            // Returns the height of the text drawn, which is 0 when nothing is drawn.
            height = g.DrawText(c.text, &c.rect, &lf, c.format, c.spacing);
        }
        EXPECT_EQ(r.Lines(), c.want) << c.what;
        EXPECT_EQ(height, c.want.empty() ? 0 : 16) << c.what;
        if (!c.want.empty()) {
            // Spacing is divided by characters, not bytes. The two double-byte characters leave 30
            // spare pixels in 62, so there are three spaces of 10.
            EXPECT_EQ(r.surface->Ops()[0].charExtra, c.extra) << c.what;
        }
    }
}

// A double-byte character and a half-width kana each count as one character.
TEST(CountMbcsChars, CountsCharactersNotBytes) {
    EXPECT_EQ(CountMbcsChars("日本A"), 3);
    EXPECT_EQ(CountMbcsChars("ｱｲ"), 2);
    EXPECT_EQ(CountMbcsChars(""), 0);
}

// Pattern 1 is a solid brush, 2 to 7 are the six hatch styles, and 8 to 10 are pattern brushes.
// Only the pattern brushes fill with the foreground colour as the text colour.
TEST(FillPattern, BrushesAndTheContextsColours) {
    const COLORREF fore = RGB(200, 0, 0), back = RGB(0, 0, 90);
    CRect rect(2, 2, 12, 12);
    struct Case {
        int pattern;
        UINT style;
        std::uintptr_t hatch;
        COLORREF textWhileFilling;
    } cases[] = {
        {1, BS_SOLID, 0, 0},
        {2, BS_HATCHED, HS_BDIAGONAL, 0},
        {3, BS_HATCHED, HS_CROSS, 0},
        {4, BS_HATCHED, HS_DIAGCROSS, 0},
        {5, BS_HATCHED, HS_FDIAGONAL, 0},
        {6, BS_HATCHED, HS_HORIZONTAL, 0},
        {7, BS_HATCHED, HS_VERTICAL, 0},
        {8, BS_PATTERN, 0, fore},
        {9, BS_PATTERN, 0, fore},
        {10, BS_PATTERN, 0, fore},
    };
    for (const auto& c : cases) {
        Recorder r;
        CGraphic g(&r.dc);
        g.FillPattern(&rect, fore, c.pattern, back);
        ASSERT_EQ(r.surface->Ops().size(), 1u) << c.pattern;
        const auto& op = r.surface->Ops()[0];
        EXPECT_EQ(op.rect, rect);
        EXPECT_EQ(op.brush.lbStyle, c.style) << c.pattern;
        // The brush colour is checked only for solid and hatched brushes.
        if (c.style != BS_PATTERN) {
            EXPECT_EQ(op.brush.lbColor, fore) << c.pattern;
        }
        EXPECT_EQ(op.brush.lbHatch, c.hatch) << c.pattern;
        EXPECT_EQ(op.bkColor, back) << c.pattern;
        EXPECT_EQ(op.textColor, c.textWhileFilling) << c.pattern;
        // Both colours are put back afterwards.
        EXPECT_EQ(r.dc.GetBkColor(), GetSysColor(COLOR_WINDOW)) << c.pattern;
        EXPECT_EQ(r.dc.GetTextColor(), GetSysColor(COLOR_WINDOWTEXT)) << c.pattern;
    }
    // Transparent fills nothing and leaves the background colour set.
    {
        Recorder r;
        CGraphic g(&r.dc);
        // Pattern 0 records no fill, but the background colour stays at back in both the helper
        // and the context.
        g.FillPattern(&rect, fore, 0, back);
        EXPECT_TRUE(r.Lines().empty());
        EXPECT_EQ(g.GetBkColor(), back);
        EXPECT_EQ(r.dc.GetBkColor(), back);
    }
    // Outside the clip nothing changes.
    {
        // A 50 by 50 clip puts the 60–70 rectangle outside it. No fill is recorded, and the colour
        // set just before stays as it was.
        Recorder r(std::make_unique<ui::RecordingSurface>(CRect(0, 0, 50, 50)));
        CGraphic g(&r.dc);
        g.SetBkColor(RGB(1, 1, 1));
        CRect outside(60, 60, 70, 70);
        g.FillPattern(&outside, fore, 9, back);
        EXPECT_TRUE(r.Lines().empty());
        EXPECT_EQ(r.dc.GetBkColor(), RGB(1, 1, 1));
        EXPECT_EQ(r.dc.GetTextColor(), GetSysColor(COLOR_WINDOWTEXT));
    }
}

// Type 1 draws width rings, each one pixel thick and inset by one, with four fills per ring.
// Operations 0, 4 and 8 are the top edges. C80000 is RGB(0,0,200), with blue in the high byte.
TEST(DrawFrame, SolidRingsEdgesAndNothing) {
    const COLORREF c = RGB(0, 0, 200);
    CRect rect(10, 10, 30, 20);
    {
        Recorder r;
        CGraphic g(&r.dc);
        g.DrawFrame(&rect, c, 1, 3);
        // Three nested one-pixel rings, four fills each.
        const auto& ops = r.surface->Ops();
        ASSERT_EQ(ops.size(), 12u);
        EXPECT_EQ(ops[0].ToString(), "FillRect 10,10 30,11 color=C80000");
        EXPECT_EQ(ops[4].ToString(), "FillRect 11,11 29,12 color=C80000");
        EXPECT_EQ(ops[8].ToString(), "FillRect 12,12 28,13 color=C80000");
    }
    struct Case {
        int type;
        int width;
        Lines want;
    } cases[] = {
        {6, 1, {"DrawEdge 10,10 30,20 6 F"}},  // etched
        {7, 2, {"DrawEdge 10,10 30,20 A F"}},  // sunken
        {8, 3, {"DrawEdge 10,10 30,20 5 F"}},  // raised
        {9, 1, {"DrawEdge 10,10 30,20 9 F"}},  // a bump for frames
        {0, 1, {}},
        {10, 1, {}},
        {1, 0, {}},
    };
    // Types 6 to 9 become a single DrawEdge at any width. Type 0, type 10 and width 0 draw
    // nothing.
    for (const auto& k : cases) {
        Recorder r;
        CGraphic g(&r.dc);
        g.DrawFrame(&rect, c, k.type, k.width);
        EXPECT_EQ(r.Lines(), k.want) << k.type;
    }
}

// The helper keeps its own copy of the context's values and skips a call when the value is the
// same. When it is destroyed, it puts back the pen, brush and font the context had before.
TEST(CGraphic, SetsTheContextOnlyWhenAValueChangesAndRestoresItsObjects) {
    Recorder r;
    CPen* ownPen = r.dc.GetCurrentPen();
    CBrush* ownBrush = r.dc.GetCurrentBrush();
    CFont* ownFont = r.dc.GetCurrentFont();
    r.dc.SetBkMode(TRANSPARENT);
    {
        CGraphic g(&r.dc);
        // The constructor makes the background opaque, replacing the transparent mode set just
        // before.
        EXPECT_EQ(r.dc.GetBkMode(), OPAQUE);
        // Set behind the helper's back: the helper believes it unchanged.
        r.dc.SetTextColor(RGB(1, 2, 3));
        // The helper still believes the text colour is the window text colour, so this call is
        // skipped and the colour set directly stays.
        g.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
        EXPECT_EQ(r.dc.GetTextColor(), RGB(1, 2, 3));
        g.SetTextColor(RGB(4, 5, 6));
        EXPECT_EQ(r.dc.GetTextColor(), RGB(4, 5, 6));

        LOGFONT lf;
        lf.lfHeight = -20;
        // Two pens, two brushes and a font are selected in turn; after the block only the
        // context's original objects must be current.
        g.SelectPen(PS_SOLID, 2, RGB(1, 1, 1));
        g.SelectPen(PS_SOLID, 3, RGB(1, 1, 1));
        g.SelectSolidBrush(RGB(2, 2, 2));
        g.SelectHatchBrush(HS_CROSS, RGB(2, 2, 2));
        g.SelectFont(&lf);
        EXPECT_NE(r.dc.GetCurrentPen(), ownPen);
    }
    EXPECT_EQ(r.dc.GetCurrentPen(), ownPen);
    EXPECT_EQ(r.dc.GetCurrentBrush(), ownBrush);
    EXPECT_EQ(r.dc.GetCurrentFont(), ownFont);
}

// InvertLine draws a white dotted line into a cleared memory bitmap the size of the line, then
// blits that bitmap onto the screen. The line from y 30 up to y 10 becomes a 1 by 20 bitmap placed
// at 5,10–6,30.
TEST(Invert, LinesAndFramesGoThroughOneMemoryBitmap) {
    Recorder r;
    {
        CGraphic g(&r.dc);
        g.InvertLine({5, 30, 5, 10, PS_DOT});
        // The rectangle is given with its corners swapped. The recorded blit covers 20,30–40,40,
        // so the frame is 20 by 10.
        CRect frame(40, 40, 20, 30);
        g.InvertFrame(&frame, PS_DOT);
        // A line of zero length records nothing, so there are five operations in all.
        g.InvertLine({3, 3, 3, 3, PS_SOLID});  // a point: nothing to invert
    }
    const auto& ops = r.surface->Ops();
    ASSERT_EQ(ops.size(), 5u);
    EXPECT_EQ(ops[0].ToString(), "mem1 FillRect 0,0 1,20 color=0");
    EXPECT_EQ(ops[1].ToString(), "mem1 LineTo 0,20 0,0");
    EXPECT_EQ(ops[1].pen.lopnStyle, static_cast<UINT>(PS_DOT));
    EXPECT_EQ(ops[1].pen.lopnColor, RGB(255, 255, 255));
    EXPECT_EQ(ops[2].ToString(), "BitBlt 5,10 6,30 rop=660046 \"from mem1 0,0\"");
    // The frame: black dots, a black brush.
    EXPECT_EQ(ops[3].ToString(), "mem2 Rectangle 0,0 20,10");
    EXPECT_EQ(ops[3].pen.lopnColor, RGB(0, 0, 0));
    EXPECT_EQ(ops[3].brush.lbColor, RGB(0, 0, 0));
    EXPECT_EQ(ops[4].ToString(), "BitBlt 20,30 40,40 rop=660046 \"from mem2 0,0\"");
}

}  // namespace
