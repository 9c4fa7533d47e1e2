#include "spreadsheet/columnmap.h"

#include <algorithm>

void CColumnMap::AddEdges(const CRect& rect) {
    m_edges.push_back(static_cast<DWORD>(rect.left));
    m_edges.push_back(static_cast<DWORD>(rect.right));
}

void CColumnMap::Finish() {
    std::sort(m_edges.begin(), m_edges.end());
    m_edges.erase(std::unique(m_edges.begin(), m_edges.end()), m_edges.end());
}

int CColumnMap::IndexOf(LONG edge) const {
    auto it = std::lower_bound(m_edges.begin(), m_edges.end(), static_cast<DWORD>(edge));
    return static_cast<int>(it - m_edges.begin());
}

void CColumnMap::Place(CSheetCell& cell) const {
    const CRect& r = cell.m_rect;
    const int left = IndexOf(r.left);
    const int right = IndexOf(r.right);
    // Walking the edges, the left edge is taken where both meet, and the
    // walk stops at the right edge.
    if (left <= right) cell.m_ptPos = CPoint(left, r.top);
    if (left != right) cell.m_sizeSpan = CSize(right - cell.m_ptPos.x, r.bottom - r.top);
}
