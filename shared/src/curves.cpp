/*
 * Works on cubic Bézier curves held as four double points: splits at the midpoint or at a
 * parameter, measures arc length, finds the parameter that ends a given length and builds a
 * four-piece ellipse. Length work halves pieces with HalveBezier until a piece's control polygon
 * is within a tolerance of its chord, then counts the polygon. BezierParamAtLength walks pieces
 * through LengthWalk, adds 2^-depth of parameter for each piece taken and subtracts the measured
 * length from the caller's budget. The caller can then cut the curve at that parameter with
 * SplitBezier.
 */
#include "shared/curves.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Halving beyond this depth gains nothing a pixel can show, and 1 / 2^depth
// stays exact.
constexpr int kMaxDepth = 30;
// Measuring stops halving earlier: 2^16 pieces are far below a pixel each.
constexpr int kMaxLengthDepth = 16;
// Allowed slack in the points' units, both for judging a piece flat and for how near the target a
// walk may stop.
constexpr double kWalkTolerance = 0.5;

// Rounds half up for non-negative coordinates, giving the pixel a point falls on.
int Round(double v) {
    return static_cast<int>(v + 0.5);
}

DBL_POINT Mid(const DBL_POINT& a, const DBL_POINT& b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

double Distance(const DBL_POINT& a, const DBL_POINT& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The control polygon is never shorter than the chord, and the gap shrinks as a piece gets
// flatter.
double PolygonLength(const BEZIER_CURVE& c) {
    return Distance(c.p0, c.p1) + Distance(c.p1, c.p2) + Distance(c.p2, c.p3);
}

// Walks the curve piece by piece, taking whole pieces while they fit into
// the target length.
struct LengthWalk {
    // A target of zero also serves as the done flag that stops the recursion.
    double target = 0;
    double walked = 0;
    // Parameter reached so far: a piece at depth d spans 2^-d of the original, since halving
    // splits the parameter evenly.
    double t = 0;

    void Walk(const BEZIER_CURVE& piece, int depth) {
        if (target == 0) return;
        double polygon = PolygonLength(piece);
        double chord = Distance(piece.p0, piece.p3);
        bool flat = polygon - chord <= kWalkTolerance || depth >= kMaxDepth;
        // At the depth cap a piece is taken whatever its size. Example: a straight curve 10 long
        // with evenly spaced controls and target 4 is halved to 5, then 2.5, which is taken (t
        // 0.25). The next 2.5 is halved, its first 1.25 is taken (walked 3.75, t 0.375), and that
        // is within 0.5 of 4, so the walk stops.
        if (flat && (walked + polygon <= target + kWalkTolerance || depth >= kMaxDepth)) {
            walked += polygon;
            t += std::ldexp(1.0, -depth);
            // Coming within tolerance or passing the target ends the walk; a curve shorter than
            // the target has every piece taken, so t reaches 1 with the target unmet.
            if (std::fabs(walked - target) <= kWalkTolerance || walked > target) target = 0;
            return;
        }
        BEZIER_CURVE first, second;
        HalveBezier(&piece, &first, &second);
        Walk(first, depth + 1);
        // The second half is walked only if the first did not finish, which keeps pieces in order
        // along the curve.
        if (target != 0) Walk(second, depth + 1);
    }
};

double ParamAtLength(BEZIER_CURVE* curve, double length, double correctBelow, bool inclusive,
                     double* consumed) {
    double correction = 0;
    // inclusive decides whether a length equal to correctBelow is still corrected.
    if (inclusive ? length <= correctBelow : length < correctBelow) {
        // Short lengths are measured from the pixel the pen really stands on.
        DBL_POINT start{static_cast<double>(Round(curve->p0.x)),
                        static_cast<double>(Round(curve->p0.y))};
        // The correction is how much farther p3 is from the exact start than from the rounded
        // pixel; it is added to the target and taken back out of consumed.
        correction = Distance(curve->p0, curve->p3) - Distance(start, curve->p3);
    }
    LengthWalk walk;
    walk.target = length + correction;
    // Nothing to walk: a zero length (or one the correction uses up).
    if (walk.target <= 0) {
        *consumed = 0;
        return 0;
    }
    walk.Walk(*curve, 0);
    *consumed = walk.walked - correction;
    return walk.t;
}

}  // namespace

void InitBezierCurve(BEZIER_CURVE* curve) {
    *curve = BEZIER_CURVE();
}

void InitDblPoint(DBL_POINT* out, const POINT* in) {
    out->x = in->x;
    out->y = in->y;
}

// Rounds each control point to an integer POINT for drawing.
void GetBezierPoints(const BEZIER_CURVE* c, POINT out[4]) {
    const DBL_POINT* p[4] = {&c->p0, &c->p1, &c->p2, &c->p3};
    for (int i = 0; i < 4; ++i) out[i] = POINT{Round(p[i]->x), Round(p[i]->y)};
}

// De Casteljau at t = 0.5; both halves are built before either output is written, so first or
// second may be c itself.
void HalveBezier(const BEZIER_CURVE* c, BEZIER_CURVE* first, BEZIER_CURVE* second) {
    DBL_POINT m01 = Mid(c->p0, c->p1), m12 = Mid(c->p1, c->p2), m23 = Mid(c->p2, c->p3);
    DBL_POINT m012 = Mid(m01, m12), m123 = Mid(m12, m23);
    DBL_POINT m0123 = Mid(m012, m123);
    BEZIER_CURVE a{c->p0, m01, m012, m0123};
    BEZIER_CURVE b{m0123, m123, m23, c->p3};
    *first = a;
    *second = b;
}

// De Casteljau at t: out gets the part from 0 to t and c is replaced by the part from t to 1, both
// meeting at the curve point given by the Bernstein weights. t = 0.5 gives the same halves as
// HalveBezier.
void SplitBezier(BEZIER_CURVE* c, BEZIER_CURVE* out, double t) {
    double s = 1 - t;
    auto mix = [](double a, const DBL_POINT& p, double b, const DBL_POINT& q) {
        return DBL_POINT{a * p.x + b * q.x, a * p.y + b * q.y};
    };
    auto mix3 = [](double a, const DBL_POINT& p, double b, const DBL_POINT& q, double d,
                   const DBL_POINT& r) {
        return DBL_POINT{a * p.x + b * q.x + d * r.x, a * p.y + b * q.y + d * r.y};
    };
    BEZIER_CURVE head;
    head.p0 = c->p0;
    head.p1 = mix(s, c->p0, t, c->p1);
    head.p2 = mix3(s * s, c->p0, 2 * s * t, c->p1, t * t, c->p2);
    head.p3 = DBL_POINT{s * s * s * c->p0.x + 3 * s * s * t * c->p1.x + 3 * s * t * t * c->p2.x +
                            t * t * t * c->p3.x,
                        s * s * s * c->p0.y + 3 * s * s * t * c->p1.y + 3 * s * t * t * c->p2.y +
                            t * t * t * c->p3.y};
    BEZIER_CURVE rest;
    rest.p0 = head.p3;
    rest.p1 = mix3(s * s, c->p1, 2 * s * t, c->p2, t * t, c->p3);
    rest.p2 = mix(s, c->p2, t, c->p3);
    rest.p3 = c->p3;
    *out = head;
    *c = rest;
}

double BezierLength(const BEZIER_CURVE* curve, double tolerance) {
    // An explicit stack: a tolerance of 0 or less must not recurse without end.
    struct Piece {
        BEZIER_CURVE c;
        int depth;
    };
    std::vector<Piece> stack{{*curve, 0}};
    double length = 0;
    while (!stack.empty()) {
        Piece p = stack.back();
        stack.pop_back();
        double polygon = PolygonLength(p.c);
        // With a tolerance of 0 or less only the depth cap stops halving, leaving up to 2^16
        // pieces.
        if (polygon - Distance(p.c.p0, p.c.p3) > tolerance && p.depth < kMaxLengthDepth) {
            BEZIER_CURVE a, b;
            HalveBezier(&p.c, &a, &b);
            // b is pushed before a so that a is popped first and pieces are summed from start to
            // end.
            stack.push_back({b, p.depth + 1});
            stack.push_back({a, p.depth + 1});
        } else {
            length += polygon;
        }
    }
    return length;
}

// Lengths of 2 or less are corrected for the rounded start; the measured length is rounded to
// whole units before it is subtracted.
double BezierParamAtLength(BEZIER_CURVE* curve, UINT* length) {
    double consumed = 0;
    double t = ParamAtLength(curve, *length, 2, true, &consumed);
    int used = static_cast<int>(consumed + 0.5);
    // Never below zero, however the rounding falls.
    *length -= std::min<UINT>(*length, static_cast<UINT>(std::max(used, 0)));
    return t;
}

// Same walk with a threshold of 3, exclusive, and the exact measured length subtracted without
// rounding or clamping.
double BezierParamAtLength(BEZIER_CURVE* curve, double* length) {
    double consumed = 0;
    double t = ParamAtLength(curve, *length, 3.0, false, &consumed);
    *length -= consumed;
    return t;
}

// Writes 13 points, the start plus three for each quarter, as four joined cubic pieces running
// from the left middle over the top, right side and bottom back to the start. Example: rect
// 0,0,100,100 gives centre 50,50 and offsets of 27 (27.6 truncated), so the first piece is (0,50),
// (0,23), (23,0), (50,0).
void EllipseToBezier(const RECT* r, POINT out[13]) {
    // The control distance of a quarter circle: 4/3 (sqrt 2 - 1), halved for
    // the half axes.
    constexpr double kKappaHalf = 0.2761423749154;
    // Integer division, so an odd sum of edges gives a centre truncated by half a unit.
    int cx = (r->left + r->right) / 2;
    int cy = (r->top + r->bottom) / 2;
    int ox = static_cast<int>((r->right - r->left) * kKappaHalf);
    int oy = static_cast<int>((r->bottom - r->top) * kKappaHalf);
    const POINT pts[13] = {
        {r->left, cy},        {r->left, cy - oy},  {cx - ox, r->top},    {cx, r->top},
        {cx + ox, r->top},    {r->right, cy - oy}, {r->right, cy},       {r->right, cy + oy},
        {cx + ox, r->bottom}, {cx, r->bottom},     {cx - ox, r->bottom}, {r->left, cy + oy},
        {r->left, cy},
    };
    for (int i = 0; i < 13; ++i) out[i] = pts[i];
}
