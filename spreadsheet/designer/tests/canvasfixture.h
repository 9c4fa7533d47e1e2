#pragma once
// A command with named columns and forms to show on the canvas: header
// cells, detail cells in three fonts, sums with and without grand totals.
#include <memory>
#include <string>

#include "com/variant.h"
#include "spreadsheet/sheetcmd.h"
#include "spreadsheet/worksheet.h"

namespace canvastest {

inline CCmdColumn Column(DWORD id, const std::string& item) {
    CCmdColumn c;
    c.m_dwID = id;
    c.m_strColumnItem = item;
    c.m_strCaption = item;
    return c;
}

inline CSheetCell Cell(DWORD item, CRect rect) {
    CSheetCell c;
    c.m_dwItem = item;
    c.m_rect = rect;
    return c;
}

inline CSheetSum Sum(DWORD item, CRect rect, BOOL grandTotal) {
    CSheetSum s;
    s.m_dwItem = item;
    s.m_rect = rect;
    s.m_nSumType = SUM_SUM;
    s.m_bGrandTotal = grandTotal;
    return s;
}

inline VARIANT BoolVariant(bool b) {
    VARIANT v;
    v.vt = VT_BOOL;
    v.boolVal = b ? -1 : 0;
    return v;
}

inline void SetFont(CSheetCell& c, const char* face, double size, bool bold, COLORREF color) {
    c.m_style.m_font.Name = TextVariant(face);
    c.m_style.m_font.Size = DoubleVariant(size);
    c.m_style.m_font.Bold = BoolVariant(bold);
    c.m_style.m_font.Color = LongVariant(static_cast<LONG>(color));
}

// The command "売上" with columns 1 得意先, 2 商品, 3 金額, 4 数量.
inline std::unique_ptr<CSheetCmd> SalesCommand() {
    auto cmd = std::make_unique<CSheetCmd>("売上");
    cmd->AddColumn(Column(1, "得意先"));
    cmd->AddColumn(Column(2, "商品"));
    cmd->AddColumn(Column(3, "金額"));
    cmd->AddColumn(Column(4, "数量"));
    return cmd;
}

// A form of every kind of item: header cells, detail cells in three fonts
// over two rows, a custom item, a sum with and one without grand total.
inline void FillSalesForm(CWorkSheet& ws) {
    ws.AddHeaderCell(Cell(1, CRect(0, 0, 12, 1)), FALSE);
    ws.AddHeaderCell(Cell(2, CRect(12, 0, 30, 1)), FALSE);
    ws.SetHeaderArea(CSize(100, 2));
    CSheetCell a = Cell(1, CRect(0, 0, 12, 1));
    SetFont(a, "ＭＳ Ｐゴシック", 11, false, RGB(0, 0, 0));
    CSheetCell b = Cell(2, CRect(12, 0, 30, 1));
    SetFont(b, "ＭＳ 明朝", 12, true, RGB(0, 0, 192));
    CSheetCell c = Cell(3, CRect(30, 0, 42, 2));
    SetFont(c, "Courier New", 10, false, RGB(192, 0, 0));
    CSheetCell custom = Cell(0x100000, CRect(0, 1, 12, 2));
    ws.AddCell(a, FALSE);
    ws.AddCell(b, FALSE);
    ws.AddCell(c, FALSE);
    ws.AddCell(custom, FALSE);
    ws.SetRecordArea(CSize(100, 2));
    ws.AddSum(Sum(3, CRect(30, 0, 42, 1), TRUE), FALSE);
    ws.AddSum(Sum(4, CRect(42, 1, 50, 2), FALSE), FALSE);
    ws.SetModified(FALSE);
}

}  // namespace canvastest
