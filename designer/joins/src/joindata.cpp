// The join lines: anchors chosen by distance, stubs, the dotted outer-join
// line with its arrow head, the hit test along the segment and the areas a
// line covers when it must be repainted.
#include <cstdlib>

#include "designer/joins/joinwnd.h"
#include "designer/joins/strings.h"
#include "ui/gdi.h"
#include "ui/system.h"

namespace designer {

namespace {

// Stubs leave the boxes this far; arrow heads reach this far back.
constexpr int kStub = 10;
constexpr int kArrow = 4;
// The hit square reaches this far round each point of the segment.
constexpr int kHitReach = 3;
// Invalidation round the segment, round the stubs and round the stub ends.
constexpr int kSegmentGrow = 2;
constexpr int kStubGrow = 1;
constexpr int kHeadReach = 14;

CPoint StubOf(CPoint p, int side) {
    return CPoint(p.x + (side ? kStub : -kStub), p.y);
}

CRect Span(CPoint a, CPoint b) {
    CRect r(a.x, a.y, b.x, b.y);
    r.NormalizeRect();
    return r;
}

}  // namespace

const CJoinTableWnd* CJoinData::BoxOf(int table) const {
    if (!boxes_) return nullptr;
    for (const auto& box : *boxes_) {
        if (box && box->GetTableIndex() == table) return box.get();
    }
    return nullptr;
}

BOOL CJoinData::GetLinePoints(Line* line, int t1, int c1, int t2, int c2) const {
    const CJoinTableWnd* first = BoxOf(t1);
    const CJoinTableWnd* second = BoxOf(t2);
    if (!first || !second || !first->GetSafeHwnd() || !second->GetSafeHwnd()) return FALSE;
    POINT l1{}, r1{}, l2{}, r2{};
    first->GetColumnAnchors(c1, &l1, &r1);
    second->GetColumnAnchors(c2, &l2, &r2);
    const struct {
        POINT a;
        int sa;
        POINT b;
        int sb;
    } pairs[] = {{l1, 0, l2, 0}, {l1, 0, r2, 1}, {r1, 1, l2, 0}, {r1, 1, r2, 1}};
    long long best = -1;
    for (const auto& p : pairs) {
        const long long dx = p.a.x - p.b.x;
        const long long dy = p.a.y - p.b.y;
        const long long d = dx * dx + dy * dy;
        // Only a strictly shorter pair replaces an earlier one.
        if (best < 0 || d < best) {
            best = d;
            line->a = p.a;
            line->sideA = p.sa;
            line->b = p.b;
            line->sideB = p.sb;
        }
    }
    return TRUE;
}

std::vector<CPoint> CJoinData::Polyline(const Line& line) {
    return {line.a, StubOf(line.a, line.sideA), StubOf(line.b, line.sideB), line.b};
}

template <class F>
void CJoinData::ForEachPair(F&& f) const {
    LONG groups = 0;
    command_->GetJoinKindNum(&groups);
    for (LONG g = 0; g < groups; ++g) {
        LONG n = 0;
        command_->GetJoinNum(g, &n);
        LONG prevTable = -1, prevColumn = -1;
        for (LONG i = 0; i < n; ++i) {
            LONG table = -1, column = -1;
            BSTR name;
            DATA_TYPE type = TYPE_UNKNOWN;
            command_->GetJoinInfo(g, i, &table, &column, &name, &type);
            if (i > 0 &&
                f(static_cast<int>(g), static_cast<int>(i), prevTable, prevColumn, table, column)) {
                return;
            }
            prevTable = table;
            prevColumn = column;
        }
    }
}

template <class F>
void CJoinData::ForEachOuter(F&& f) const {
    LONG n = 0;
    command_->GetOuterJoinNum(&n);
    for (LONG k = 0; k < n; ++k) {
        LONG t1 = -1, c1 = -1, t2 = -1, c2 = -1, ok = 0;
        OUTERJOIN_KIND kind = OUTER_EQUAL;
        command_->GetOuterJoinInfo(k, &t1, &c1, &t2, &c2, &kind, &ok);
        if (f(static_cast<int>(k), t1, c1, t2, c2, static_cast<int>(kind))) return;
    }
}

void CJoinData::Draw(CDC* dc) const {
    if (!command_ || !dc) return;
    ForEachPair([&](int, int, LONG t1, LONG c1, LONG t2, LONG c2) {
        Line line;
        if (GetLinePoints(&line, t1, c1, t2, c2)) DrawLine(dc, line, 0);
        return false;
    });
    ForEachOuter([&](int, LONG t1, LONG c1, LONG t2, LONG c2, int kind) {
        Line line;
        if (GetLinePoints(&line, t1, c1, t2, c2)) DrawLine(dc, line, kind);
        return false;
    });
}

void CJoinData::DrawLine(CDC* dc, const Line& line, int kind) const {
    // A line wholly outside the area being painted is left alone, so that
    // moving one box paints only its own lines.
    CRect bounds;
    for (const CRect& r : LineAreas(line)) bounds.UnionRect(bounds, r);
    if (!dc->RectVisible(&bounds)) return;
    // Read at every paint, so that a change of the palette shows at once.
    const COLORREF colour = GetSysColor(COLOR_WINDOWTEXT);
    CPen pen(kind == 0 ? PS_SOLID : PS_DOT, 1, colour);
    CBrush brush(colour);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    const std::vector<CPoint> points = Polyline(line);
    dc->Polyline(points.data(), static_cast<int>(points.size()));
    if (kind == 1 || kind == 2) {
        CPen solid(PS_SOLID, 1, colour);
        dc->SelectObject(&solid);
        const CPoint tip = kind == 2 ? line.b : line.a;
        const int side = kind == 2 ? line.sideB : line.sideA;
        const int out = side ? kArrow : -kArrow;
        const CPoint head[3] = {tip, CPoint(tip.x + out, tip.y + (side ? -kArrow : kArrow)),
                                CPoint(tip.x + out, tip.y + (side ? kArrow : -kArrow))};
        dc->Polygon(head, 3);
        dc->SelectObject(&pen);
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

namespace {

// Visits the points of the walk from a to b (a in, b out), each rounded to
// the nearest pixel with halves away from the start, until visit answers
// true; whether it did.
template <class F>
bool WalkUntil(CPoint a, CPoint b, F&& visit) {
    const int dx = b.x - a.x;
    const int dy = b.y - a.y;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    auto along = [steps](int from, int d, int i) {
        const long long num = 2LL * i * d;
        const long long den = 2LL * steps;
        const long long q = num >= 0 ? (num + steps) / den : -((-num + steps) / den);
        return from + static_cast<int>(q);
    };
    for (int i = 0; i < steps; ++i) {
        if (visit(CPoint(along(a.x, dx, i), along(a.y, dy, i)))) return true;
    }
    return false;
}

}  // namespace

std::vector<CPoint> CJoinData::Walk(CPoint a, CPoint b) {
    std::vector<CPoint> points;
    WalkUntil(a, b, [&points](CPoint q) {
        points.push_back(q);
        return false;
    });
    return points;
}

bool CJoinData::Passes(CPoint a, CPoint b, CPoint p) {
    // Nothing of the segment comes near a point outside its grown span.
    CRect near = Span(a, b);
    near.InflateRect(kHitReach, kHitReach);
    if (!near.PtInRect(p)) return false;
    return WalkUntil(a, b, [p](CPoint q) {
        return p.x >= q.x - kHitReach && p.x < q.x + kHitReach && p.y >= q.y - kHitReach &&
               p.y < q.y + kHitReach;
    });
}

BOOL CJoinData::HitTest(int* joinNo, int* entry, short* outer, int x, int y) const {
    if (!command_) return FALSE;
    const CPoint p(x, y);
    BOOL hit = FALSE;
    // An outer join is found before the equality pair drawn under it.
    ForEachOuter([&](int k, LONG t1, LONG c1, LONG t2, LONG c2, int) {
        Line line;
        if (!GetLinePoints(&line, t1, c1, t2, c2) || !Passes(line.a, line.b, p)) return false;
        if (joinNo) *joinNo = k;
        if (outer) *outer = 1;
        hit = TRUE;
        return true;
    });
    if (hit) return TRUE;
    ForEachPair([&](int g, int i, LONG t1, LONG c1, LONG t2, LONG c2) {
        Line line;
        if (!GetLinePoints(&line, t1, c1, t2, c2) || !Passes(line.a, line.b, p)) return false;
        if (joinNo) *joinNo = g;
        if (entry) *entry = i;
        if (outer) *outer = 0;
        hit = TRUE;
        return true;
    });
    return hit;
}

BOOL CJoinData::OnSetCursor(CWnd* wnd) const {
    if (!wnd) return FALSE;
    POINT p{};
    GetCursorPos(&p);
    wnd->ScreenToClient(&p);
    int joinNo = -1, entry = -1;
    short outer = 0;
    if (!HitTest(&joinNo, &entry, &outer, p.x, p.y)) return FALSE;
    ::SetCursor(ControlModule().LoadCursor(kCursorUpArrow));
    return TRUE;
}

std::vector<CRect> CJoinData::LineAreas(const Line& line) {
    const CPoint a1 = StubOf(line.a, line.sideA);
    const CPoint b1 = StubOf(line.b, line.sideB);
    CRect segment = Span(line.a, line.b);
    segment.InflateRect(kSegmentGrow, kSegmentGrow);
    CRect stubs = Span(a1, b1);
    stubs.InflateRect(kStubGrow, kStubGrow);
    CRect both;
    both.UnionRect(segment, stubs);
    return {both, CRect(a1.x - kHeadReach, a1.y - kHeadReach, a1.x + kHeadReach, a1.y + kHeadReach),
            CRect(b1.x - kHeadReach, b1.y - kHeadReach, b1.x + kHeadReach, b1.y + kHeadReach)};
}

void CJoinData::InvalidateTableLines(CWnd* wnd, int table) const {
    if (!command_ || !wnd || !wnd->GetSafeHwnd()) return;
    auto invalidate = [&](LONG t1, LONG c1, LONG t2, LONG c2) {
        Line line;
        if (!GetLinePoints(&line, t1, c1, t2, c2)) return;
        for (const CRect& r : LineAreas(line)) wnd->InvalidateRect(&r, TRUE);
    };
    ForEachPair([&](int, int, LONG t1, LONG c1, LONG t2, LONG c2) {
        if (t1 == table || t2 == table) invalidate(t1, c1, t2, c2);
        return false;
    });
    ForEachOuter([&](int, LONG t1, LONG c1, LONG t2, LONG c2, int) {
        if (t1 == table || t2 == table) invalidate(t1, c1, t2, c2);
        return false;
    });
}

void CJoinData::InvalidateAll(CWnd* wnd) const {
    if (!command_) return;
    LONG n = 0;
    command_->GetTableNum(&n);
    for (LONG i = 0; i < n; ++i) InvalidateTableLines(wnd, static_cast<int>(i));
}

}  // namespace designer
