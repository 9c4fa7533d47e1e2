#pragma once
// Double-precision points and cubic Bezier segments: splitting a segment,
// its arc length, and the parameter at which an arc length is reached, on
// which the dashed curves of the drawing helper rest. A double coordinate
// becomes an integer by adding 0.5 and truncating toward zero.
#include "ui/types.h"

struct DBL_POINT {
    double x = 0;
    double y = 0;
};

// The control points p0 to p3 of one cubic segment.
struct BEZIER_CURVE {
    DBL_POINT p0, p1, p2, p3;
};

void InitBezierCurve(BEZIER_CURVE* curve);
void InitDblPoint(DBL_POINT* out, const POINT* in);
// The four control points as integer points.
void GetBezierPoints(const BEZIER_CURVE* curve, POINT out[4]);
// Splits at t = 0.5.
void HalveBezier(const BEZIER_CURVE* curve, BEZIER_CURVE* first, BEZIER_CURVE* second);
// out receives the part from 0 to t; curve becomes the rest from t to 1.
void SplitBezier(BEZIER_CURVE* curve, BEZIER_CURVE* out, double t);
// The arc length, halving until each piece's control polygon is within
// tolerance of its chord.
double BezierLength(const BEZIER_CURVE* curve, double tolerance);
// The parameter at which the arc length from p0 reaches *length; *length is
// lowered by the length consumed (it stays above 0 when the curve is
// shorter, and the answer is then 1).
double BezierParamAtLength(BEZIER_CURVE* curve, UINT* length);
double BezierParamAtLength(BEZIER_CURVE* curve, double* length);
// The closed four-arc path (13 points) of the ellipse inscribed in rect.
void EllipseToBezier(const RECT* rect, POINT out[13]);
