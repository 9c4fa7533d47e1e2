/*
 * Compares form cells and gives the worksheet function text that a summary item writes, with its
 * own text for the total row.
 */
#include "spreadsheet/cell.h"

bool operator==(const CSheetCell& a, const CSheetCell& b) {
    // The placed position m_ptPos is not compared; SetCell uses this comparison to skip an edit
    // that changes nothing.
    return a.m_dwItem == b.m_dwItem && a.m_rect == b.m_rect && a.m_sizeSpan == b.m_sizeSpan &&
           a.m_bPageBreak == b.m_bPageBreak && a.m_bSuppress == b.m_bSuppress &&
           a.m_strLabel == b.m_strLabel && a.m_style == b.m_style;
}

BOOL CSheetSum::GetFormula(std::string& s) const {
    switch (m_nSumType) {
        case SUM_SUM:
            s = "=SUM";
            break;
        case SUM_AVERAGE:
            s = "=AVERAGE";
            break;
        case SUM_MAX:
            s = "=MAX";
            break;
        case SUM_MIN:
            s = "=MIN";
            break;
        case SUM_COUNT:
            s = "=COUNT";
            break;
        default:
            // An unknown sum type gives an empty text, still with TRUE.
            s.clear();
            break;
    }
    return TRUE;
}

BOOL CSheetSum::GetTotalFormula(std::string& s) const {
    // A total over counts adds them up.
    if (m_nSumType == SUM_COUNT) {
        s = "=SUM";
        return TRUE;
    }
    return GetFormula(s);
}
