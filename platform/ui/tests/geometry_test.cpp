/*
 * Tests the rectangle and region geometry against hand-worked cases and a random model. Rectangles
 * have exclusive right and bottom edges, and empty or inverted rectangles hold no pixel. Mouse and
 * wheel values packed into WPARAM and LPARAM must keep their sign. MulDiv must round halves away
 * from zero. Face names must be cut at UTF-8 character boundaries. Region results are checked by
 * area, bounds, containment and coverage, and a seeded random test replays mixed operations on a
 * boolean bitmap and compares every pixel after each step.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ui/constants.h"
#include "ui/region.h"
#include "ui/types.h"

namespace {

// Selects which CRect method a table row calls; each row calls exactly one.
enum class Op { Intersect, Union, Subtract };

// One table row: `result` is the expected return value and `expected` the rectangle the target
// must hold afterwards; `{}` stands for the all-zero rectangle.
struct RectCase {
    const char* name;
    Op op;
    CRect a, b;
    CRect expected;
    bool result;
};

TEST(Rect, OperationsAsTheSystemDefinesThem) {
    // Because edges are exclusive, {0,0,10,10} and {10,0,20,10} share no pixel. Subtract changes
    // `a` only when `b` spans one full side: in "subtract the left part" `b` covers y -5..20, all
    // of a's height, so a's left moves to 4. A hole inside `a` leaves it whole and still returns
    // true.
    const RectCase cases[] = {
        {"overlap", Op::Intersect, {0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, true},
        {"edges touch: nothing shared", Op::Intersect, {0, 0, 10, 10}, {10, 0, 20, 10}, {}, false},
        {"one inside the other", Op::Intersect, {0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, true},
        {"apart", Op::Intersect, {0, 0, 10, 10}, {20, 20, 30, 30}, {}, false},
        {"empty with anything", Op::Intersect, {5, 5, 5, 9}, {0, 0, 10, 10}, {}, false},
        {"union of two", Op::Union, {0, 0, 10, 10}, {20, 5, 30, 8}, {0, 0, 30, 10}, true},
        {"union ignores an empty one", Op::Union, {3, 3, 3, 40}, {1, 1, 2, 2}, {1, 1, 2, 2}, true},
        {"union of empties", Op::Union, {3, 3, 3, 40}, {5, 5, 1, 1}, {}, false},
        {"subtract the left part",
         Op::Subtract,
         {0, 0, 10, 10},
         {-5, -5, 4, 20},
         {4, 0, 10, 10},
         true},
        {"subtract the bottom part",
         Op::Subtract,
         {0, 0, 10, 10},
         {-1, 6, 11, 11},
         {0, 0, 10, 6},
         true},
        {"subtract a hole leaves it whole",
         Op::Subtract,
         {0, 0, 10, 10},
         {2, 2, 4, 4},
         {0, 0, 10, 10},
         true},
        {"subtract everything", Op::Subtract, {0, 0, 10, 10}, {-1, -1, 11, 11}, {}, false},
        {"subtract from empty", Op::Subtract, {4, 4, 4, 4}, {0, 0, 1, 1}, {}, false},
    };
    for (const auto& c : cases) {
        // The target starts as a non-zero rectangle, so every row expecting `{}` also proves that
        // a failing operation writes the empty rectangle rather than leaving the target as it was.
        CRect r(99, 99, 99, 99);
        bool got = false;
        switch (c.op) {
            case Op::Intersect:
                got = r.IntersectRect(c.a, c.b);
                break;
            case Op::Union:
                got = r.UnionRect(c.a, c.b);
                break;
            case Op::Subtract:
                got = r.SubtractRect(c.a, c.b);
                break;
        }
        EXPECT_EQ(got, c.result) << c.name;
        // The message adds the four coordinates actually produced.
        EXPECT_EQ(r, c.expected) << c.name << ": " << r.left << "," << r.top << " " << r.right
                                 << "," << r.bottom;
    }
}

TEST(Rect, RightAndBottomAreExclusive) {
    CRect r(10, 20, 30, 40);
    EXPECT_TRUE(r.PtInRect({10, 20}));
    // (29,39) is the last pixel inside; x 30 and y 40 are already outside.
    EXPECT_TRUE(r.PtInRect({29, 39}));
    EXPECT_FALSE(r.PtInRect({30, 25}));
    EXPECT_FALSE(r.PtInRect({15, 40}));
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 20);

    EXPECT_TRUE(CRect(5, 5, 5, 10).IsRectEmpty());
    // Right less than left also counts as empty, not only zero width.
    EXPECT_TRUE(CRect(5, 5, 1, 10).IsRectEmpty());
    EXPECT_FALSE(CRect(5, 5, 6, 6).IsRectEmpty());
    EXPECT_FALSE(CRect(5, 5, 1, 10).PtInRect({3, 7}));  // an inverted rectangle holds nothing

    // NormalizeRect swaps the reversed sides, giving (10,20,30,40), the same as `r`.
    CRect n(30, 40, 10, 20);
    n.NormalizeRect();
    EXPECT_EQ(n, r);
    // Left and top move in, right and bottom move back: 10+1=11, 20+2=22, 30-2=28, 40-2=38.
    n.DeflateRect(1, 2, 2, 2);
    EXPECT_EQ(n, CRect(11, 22, 28, 38));
    n.OffsetRect(-11, -22);
    EXPECT_EQ(n.TopLeft(), CPoint(0, 0));
}

TEST(Rect, PackedCoordinatesKeepTheirSign) {
    // The halves are 16 bits wide; CPoint must sign-extend them so -1 comes back as -1 and not as
    // 65535.
    LPARAM lp = MAKELPARAM(-1, -300);
    EXPECT_EQ(CPoint(lp), CPoint(-1, -300));
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(MAKEWPARAM(MK_SHIFT, -120)), -120);
    // 9 points at 96 per 72 is 864/72 = 12 pixels, exact.
    EXPECT_EQ(MulDiv(9, 96, 72), 12);
    // -7/2 = -3.5, which rounds away from zero to -4.
    EXPECT_EQ(MulDiv(-7, 1, 2), -4);  // half away from zero
    // A zero divisor gives -1 rather than a crash.
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST(Rect, FaceNamesAreCutAtCharacterBoundaries) {
    LOGFONT lf;
    std::string longName;
    // 40 characters of 3 bytes each make 120 bytes. The cut result must be a multiple of 3 so that
    // no character is split. It must also be strictly shorter than LF_FACESIZE, leaving at least
    // one byte free.
    for (int i = 0; i < 40; ++i) longName += "ゴ";  // 3 bytes each
    ui::SetFaceName(lf, longName);
    std::string_view got = ui::FaceName(lf);
    EXPECT_EQ(got.size() % 3, 0u);
    EXPECT_LT(got.size(), static_cast<std::size_t>(LF_FACESIZE));
    // A name that fits comes back unchanged, full-width letters and all.
    ui::SetFaceName(lf, "ＭＳ Ｐゴシック");
    EXPECT_EQ(ui::FaceName(lf), "ＭＳ Ｐゴシック");
}

TEST(Region, UnionSubtractIntersectAndOffset) {
    ui::Region r;
    r.Union(CRect(0, 0, 10, 10));
    r.Union(CRect(5, 5, 15, 15));
    // Two 10×10 squares give 100 + 100, less their 5×5 overlap counted once: 175.
    EXPECT_EQ(r.Area(), 175);
    EXPECT_EQ(r.Bounds(), CRect(0, 0, 15, 15));
    // Only the first square reaches above y 5, losing 10×5 = 50 pixels, which leaves 125.
    r.Subtract(CRect(0, 0, 15, 5));
    EXPECT_EQ(r.Area(), 125);
    EXPECT_FALSE(r.Contains({2, 2}));
    EXPECT_TRUE(r.Contains({12, 12}));
    // y 15 is the bottom edge itself, so it is outside.
    EXPECT_FALSE(r.Contains({12, 15}));

    // What is left is the band x 0..15 × y 5..10 plus x 5..15 × y 10..15.
    ui::Region expected;
    expected.Union(CRect(0, 5, 15, 10));
    expected.Union(CRect(5, 10, 15, 15));
    EXPECT_TRUE(r.SameAs(expected));

    r.Offset(100, 0);
    EXPECT_EQ(r.Bounds(), CRect(100, 5, 115, 15));
    // After the offset the shape spans x 100..115. Clipping at x 108 keeps 100..108 × 5..10 (8×5)
    // and 105..108 × 10..15 (3×5), for 55 pixels in all.
    r.Intersect(CRect(0, 0, 108, 100));
    EXPECT_EQ(r.Area(), 8 * 5 + 3 * 5);
    EXPECT_TRUE(r.Covers(CRect(100, 5, 108, 10)));
    // Row y 10 at x 100..104 is no longer in the region, so the taller rectangle is not covered.
    EXPECT_FALSE(r.Covers(CRect(100, 5, 108, 11)));
    r.Subtract(r.Bounds());
    EXPECT_TRUE(r.IsEmpty());
}

// Unions, cuts and clips in any order keep exactly the pixels a plain bitmap
// keeps, in rectangles that never overlap (the area counts each pixel once),
// also when a new area lies apart from everything before it.
TEST(Region, AnyMixOfOperationsKeepsThePixelsOfABitmap) {
    constexpr int kSide = 48;
    // A fixed seed replays the same operations on every run, so a reported round and step can be
    // reproduced.
    std::mt19937 random(7);
    // Returns a value in [0, below).
    auto any = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
    auto anyRect = [&] {
        const int left = any(kSide), top = any(kSide);
        // Left and top lie in 0..47 and sides run 1..12, so a rectangle can reach x or y 59, past
        // the bitmap.
        return CRect(left, top, left + 1 + any(12), top + 1 + any(12));
    };
    for (int round = 0; round < 40; ++round) {
        ui::Region region;
        std::vector<bool> pixels(kSide * kSide, false);
        auto at = [](int x, int y) { return y * kSide + x; };
        // Coordinates at or past kSide read as false, so a probe reaching past the edge counts as
        // not covered.
        auto inside = [&](int x, int y) { return x < kSide && y < kSide && pixels[at(x, y)]; };
        for (int step = 0; step < 60; ++step) {
            CRect r = anyRect();
            // Values 0..5 union (6 in 10), 6..8 subtract and 9 intersect, so regions tend to grow.
            const int op = any(10);
            if (op < 6) {
                region.Union(r);
            } else if (op < 9) {
                region.Subtract(r);
            } else {
                // The clip is widened by 8 on every side, so intersecting does not nearly always
                // empty the region. It may reach negative coordinates, which the bitmap loops
                // never visit.
                r.InflateRect(8, 8);
                region.Intersect(r);
            }
            // The model is updated with the same `r`, after any inflation, that the region
            // received.
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x) {
                    const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                    if (op < 6 && in) pixels[at(x, y)] = true;
                    if (op >= 6 && op < 9 && in) pixels[at(x, y)] = false;
                    if (op == 9 && !in) pixels[at(x, y)] = false;
                }
            }
            // Unions reach past the bitmap's side: those pixels are cut
            // before comparing.
            region.Subtract(CRect(kSide, 0, 1000, 1000));
            region.Subtract(CRect(0, kSide, 1000, 1000));
            // Comparing the summed bitmap with Area catches rectangles that overlap and would
            // count a pixel twice.
            long long count = 0;
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x) {
                    count += inside(x, y);
                    ASSERT_EQ(region.Contains({x, y}), inside(x, y))
                        << "round " << round << " step " << step << " at " << x << "," << y;
                }
            }
            ASSERT_EQ(region.Area(), count) << "round " << round << " step " << step;
            const CRect probe = anyRect();
            bool covered = true;
            // `covered` stays true only if every probe pixel is set; the probe must not be empty,
            // which anyRect guarantees.
            for (int y = probe.top; y < probe.bottom; ++y)
                for (int x = probe.left; x < probe.right; ++x) covered = covered && inside(x, y);
            ASSERT_EQ(region.Covers(probe), covered) << "round " << round << " step " << step;
        }
    }
}

}  // namespace
