#pragma once
// How items in form units become spreadsheet columns: the columns are cut at
// the distinct left and right edges of all items, and an item starts at the
// column of its left edge and spans the columns up to its right edge. Kept
// apart from the form so that every layout of items can share it.
#include <vector>

#include "spreadsheet/cell.h"

class CColumnMap {
  public:
    // Collect the left and right edge of each item, then Finish.
    void AddEdges(const CRect& rect);
    // Sorts the edges and drops repeats: ascending as unsigned numbers,
    // starting with 0.
    void Finish();
    const std::vector<DWORD>& Edges() const { return m_edges; }

    // Gives an item its column and row (left edge's index, top) and its span
    // (edges up to the right one, rows). An item whose right edge is not to
    // the right of its left keeps the span (and, right of left missing, the
    // position) it had: the rule walks the edges and meets the left edge
    // first.
    void Place(CSheetCell& cell) const;

  private:
    int IndexOf(LONG edge) const;
    std::vector<DWORD> m_edges{0};
};
