#pragma once
// Items of a spreadsheet form: a cell of the record or header area, a sum,
// and the output's working record of one cell with its sum.
#include <string>

#include "core/excelitems.h"
#include "spreadsheet/style.h"
#include "ui/types.h"

// Aggregates of a sum.
enum SumType {
    SUM_NONE = -1,
    SUM_SUM = 10,
    SUM_AVERAGE = 11,
    SUM_MAX = 12,
    SUM_MIN = 13,
    SUM_COUNT = 14,
};

class CSheetCell {
  public:
    CSheetCell() = default;
    CSheetCell(const CSheetCell&) = default;
    CSheetCell(CSheetCell&&) = default;
    CSheetCell& operator=(const CSheetCell&) = default;
    CSheetCell& operator=(CSheetCell&&) = default;
    virtual ~CSheetCell() = default;

    // The position and m_bSum are working state: they do not count.
    friend bool operator==(const CSheetCell& a, const CSheetCell& b);

    BOOL m_bPageBreak = FALSE;
    BOOL m_bSuppress = FALSE;
    CSize m_sizeSpan;  // spreadsheet columns and rows covered (BuildColumnMap)
    CPoint m_ptPos;    // spreadsheet column and row of the top left (BuildColumnMap)
    CRect m_rect;      // form units within the item's area, right and bottom exclusive
    DWORD m_dwItem = kExcelNoItem;
    CCellStyle m_style;
    BOOL m_bSum = FALSE;
    std::string m_strLabel;
};

class CSheetSum : public CSheetCell {
  public:
    // The formula's prefix for the sum type ("=SUM"...), empty for any other
    // type; always TRUE.
    BOOL GetFormula(std::string& s) const;
    // The prefix of a total over the sums of a column: as the formula, but
    // counts are added up ("=SUM").
    BOOL GetTotalFormula(std::string& s) const;

    int m_nSumType = SUM_NONE;
    DWORD m_dwParent = kExcelNoItem;  // the record cell whose change ends a group
    BOOL m_bGrandTotal = TRUE;
};

// The output's working record of one form cell.
class CCellCustom {
  public:
    CSheetCell m_cell;
    CSheetSum m_sum;
    std::string m_strPrev;
    std::string m_strRefs;
    std::string m_strFirstRef;
    std::string m_strLastRef;
    int m_nRefs = 0;
    // The group's references on sheets the output has left, each named
    // with its sheet.
    std::string m_strCarried;
    std::string m_strGrandRefs;
    int m_nGrandRefs = 0;
    int m_nSumCell = -1;
};
