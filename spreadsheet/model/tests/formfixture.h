#pragma once
// Small forms for the tests: cells and sums by id and rectangle.
#include "spreadsheet/worksheet.h"

namespace sheettest {

inline CSheetCell Cell(DWORD item, CRect rect, const char* label = "") {
    CSheetCell c;
    c.m_dwItem = item;
    c.m_rect = rect;
    c.m_strLabel = label;
    return c;
}

inline CSheetSum Sum(DWORD item, CRect rect, int type = SUM_SUM) {
    CSheetSum s;
    s.m_dwItem = item;
    s.m_rect = rect;
    s.m_nSumType = type;
    return s;
}

// The steps of the form's history as (kind, before-items, after-items).
struct StepShape {
    int kind, before, after;
    friend bool operator==(const StepShape&, const StepShape&) = default;
};

inline StepShape LastStep(CWorkSheet& ws) {
    const CUndoItemArray* step = ws.GetUndoStep(FALSE);
    if (!step) return {-1, 0, 0};
    return {step->m_nKind, step->GetBeforeCount(), static_cast<int>(step->m_arAfter.size())};
}

}  // namespace sheettest
