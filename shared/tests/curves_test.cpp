// Curve geometry against points computed by hand.
#include <gtest/gtest.h>

#include "shared/curves.h"

namespace {

BEZIER_CURVE Curve(DBL_POINT a, DBL_POINT b, DBL_POINT c, DBL_POINT d) {
    return BEZIER_CURVE{a, b, c, d};
}

void ExpectPoint(const DBL_POINT& p, double x, double y, const char* what) {
    EXPECT_DOUBLE_EQ(p.x, x) << what;
    EXPECT_DOUBLE_EQ(p.y, y) << what;
}

TEST(Bezier, HalvingAndSplittingGiveTheDeCasteljauPoints) {
    const BEZIER_CURVE arch = Curve({0, 0}, {0, 8}, {8, 8}, {8, 0});
    BEZIER_CURVE a, b;
    HalveBezier(&arch, &a, &b);
    ExpectPoint(a.p0, 0, 0, "first p0");
    ExpectPoint(a.p1, 0, 4, "first p1");
    ExpectPoint(a.p2, 2, 6, "first p2");
    ExpectPoint(a.p3, 4, 6, "middle");
    ExpectPoint(b.p0, 4, 6, "second p0");
    ExpectPoint(b.p1, 6, 6, "second p1");
    ExpectPoint(b.p2, 8, 4, "second p2");
    ExpectPoint(b.p3, 8, 0, "second p3");

    BEZIER_CURVE rest = arch, head;
    SplitBezier(&rest, &head, 0.25);
    ExpectPoint(head.p0, 0, 0, "head p0");
    ExpectPoint(head.p1, 0, 2, "head p1");
    ExpectPoint(head.p2, 0.5, 3.5, "head p2");
    ExpectPoint(head.p3, 1.25, 4.5, "B(0.25)");
    ExpectPoint(rest.p0, 1.25, 4.5, "rest p0");
    ExpectPoint(rest.p1, 3.5, 7.5, "rest p1");
    ExpectPoint(rest.p2, 8, 6, "rest p2");
    ExpectPoint(rest.p3, 8, 0, "rest p3");

    POINT pts[4];
    BEZIER_CURVE odd = Curve({0.5, 1.49}, {-0.5, 2.5}, {3.4999, 0}, {7, 7});
    GetBezierPoints(&odd, pts);
    // Adding 0.5 and truncating toward zero: -0.5 becomes 0.
    const POINT want[4] = {{1, 1}, {0, 3}, {3, 0}, {7, 7}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pts[i].x, want[i].x) << i;
        EXPECT_EQ(pts[i].y, want[i].y) << i;
    }
}

TEST(Bezier, LengthOfALineAndOfAQuarterCircle) {
    BEZIER_CURVE line = Curve({0, 0}, {10, 0}, {20, 0}, {30, 0});
    EXPECT_DOUBLE_EQ(BezierLength(&line, 0.5), 30);
    // A quarter circle of radius 100 with the usual control distance.
    const double k = 55.228474983;
    BEZIER_CURVE quarter = Curve({100, 0}, {100, k}, {k, 100}, {0, 100});
    EXPECT_NEAR(BezierLength(&quarter, 0.001), 157.08, 0.05);
    // A tolerance of nothing still ends.
    EXPECT_NEAR(BezierLength(&quarter, 0), 157.08, 0.05);
}

TEST(Bezier, ParameterAtLengthWalksWholePiecesAndKeepsTheRest) {
    // Evenly spaced control points: x = 30 t.
    const BEZIER_CURVE line = Curve({0, 0}, {10, 0}, {20, 0}, {30, 0});
    struct Case {
        UINT length;
        double t;
        UINT left;
    } cases[] = {
        // Pieces of 7.5, 1.875 and 0.9375 are taken: 10.3125 is within half
        // a pixel of 10.
        {10, 0.34375, 0},
        {0, 0, 0},     // nothing to walk
        {30, 1, 0},    // the whole curve
        {100, 1, 70},  // longer than the curve: the rest stays
    };
    for (const auto& c : cases) {
        BEZIER_CURVE curve = line;
        UINT length = c.length;
        EXPECT_DOUBLE_EQ(BezierParamAtLength(&curve, &length), c.t) << c.length;
        EXPECT_EQ(length, c.left) << c.length;
    }
    BEZIER_CURVE curve = line;
    double length = 100;
    EXPECT_DOUBLE_EQ(BezierParamAtLength(&curve, &length), 1);
    EXPECT_DOUBLE_EQ(length, 70);
}

TEST(Bezier, ShortLengthsCountFromThePixelThePenIsOn) {
    // Drawing from p0 = 0.4 starts on pixel 0, so two pixels end 1.6 along.
    const BEZIER_CURVE line = Curve({0.4, 0}, {10.4, 0}, {20.4, 0}, {30.4, 0});
    BEZIER_CURVE curve = line;
    UINT length = 2;
    double t = BezierParamAtLength(&curve, &length);
    EXPECT_NEAR(t * 30, 1.6, 0.5);
    EXPECT_EQ(length, 0u);
}

TEST(Ellipse, HundredByFiftyGivesTheFourArcs) {
    RECT r{0, 0, 100, 50};
    POINT pts[13];
    EllipseToBezier(&r, pts);
    // ox = 27, oy = 13.
    const POINT want[13] = {{0, 25},   {0, 12},  {23, 0},  {50, 0},  {77, 0}, {100, 12}, {100, 25},
                            {100, 38}, {77, 50}, {50, 50}, {23, 50}, {0, 38}, {0, 25}};
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(pts[i].x, want[i].x) << i;
        EXPECT_EQ(pts[i].y, want[i].y) << i;
    }
}

}  // namespace
