/*
 * Holds a command entry's forms and columns and builds default forms from the columns. Forms are
 * owned one by one through unique pointers and are looked up by index or by first matching name.
 * Columns are kept by value and found by ID. Free helpers make a literal column, map a data type
 * to a format kind and give a column's default cell width, which BuildDefaultForm uses to lay
 * cells out side by side.
 */
#include "spreadsheet/sheetcmd.h"

#include <algorithm>

#include "text/encoding.h"

// The length is the text's CP932 byte count, so a default cell fits it. Item and caption are both
// the text itself.
CCmdColumn LiteralColumn(DWORD id, std::string_view text) {
    CCmdColumn column;
    column.m_dwID = id;
    column.m_strColumnItem = std::string(text);
    column.m_strCaption = std::string(text);
    column.m_nType = 0;
    column.m_nLength = static_cast<int>(Cp932ByteCount(text));
    column.m_nScale = -1;
    column.m_nNull = 1;
    column.m_nFormatKind = FORMAT_DBCS;
    column.m_strTypeName = kLiteralTypeName;
    column.m_nKind = CMDCOLUMN_LITERAL;
    return column;
}

// Any type not listed, TYPE_UNKNOWN included, gives FORMAT_UNKNOWN.
int FormatKindOf(LONG dataType) {
    switch (dataType) {
        case TYPE_SBCS:
            return FORMAT_SBCS;
        case TYPE_DBCS:
            return FORMAT_DBCS;
        case TYPE_NUM:
            return FORMAT_NUM;
        case TYPE_DATE:
            return FORMAT_DATE;
        case TYPE_TIME:
            return FORMAT_TIME;
        case TYPE_TIMESTAMP:
            return FORMAT_TIMESTAMP;
        default:
            return FORMAT_UNKNOWN;
    }
}

// ---- forms ------------------------------------------------------------------

BOOL CSheetCmd::GetFormName(int i, std::string& s) const {
    s.clear();
    CWorkSheet* sheet = GetFormAt(i);
    if (!sheet) return FALSE;
    sheet->GetName(s);
    return TRUE;
}

CWorkSheet* CSheetCmd::GetFormAt(int i) const {
    if (i < 0 || i >= GetFormCount()) return nullptr;
    // A returned pointer stays valid while the list grows, since each sheet has its own
    // allocation. It becomes invalid once RemoveForm or RemoveAllForms destroys that sheet.
    return m_arrForms[static_cast<std::size_t>(i)].get();
}

// Only the first of several sheets sharing a name is found.
CWorkSheet* CSheetCmd::FindForm(std::string_view name) const {
    std::string s;
    for (const auto& sheet : m_arrForms) {
        sheet->GetName(s);
        if (s == name) return sheet.get();
    }
    return nullptr;
}

CWorkSheet* CSheetCmd::AddForm(std::string_view name) {
    m_arrForms.push_back(std::make_unique<CWorkSheet>(name));
    return m_arrForms.back().get();
}

BOOL CSheetCmd::AddFormCopy(const CWorkSheet& sheet) {
    m_arrForms.push_back(std::make_unique<CWorkSheet>(sheet));
    return TRUE;
}

// Erases and destroys only the first sheet with the name.
BOOL CSheetCmd::RemoveForm(std::string_view name) {
    std::string s;
    for (auto it = m_arrForms.begin(); it != m_arrForms.end(); ++it) {
        (*it)->GetName(s);
        if (s == name) {
            m_arrForms.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CSheetCmd::RemoveAllForms() {
    m_arrForms.clear();
    return TRUE;
}

// ---- columns ----------------------------------------------------------------

BOOL CSheetCmd::GetColumnAt(int i, CCmdColumn& column) const {
    if (i < 0 || i >= GetColumnCount()) return FALSE;
    // A copy: changing it does not touch the stored column, which only SetColumnByID replaces.
    column = m_arrColumns[static_cast<std::size_t>(i)];
    return TRUE;
}

int CSheetCmd::FindColumnByID(DWORD id) const {
    for (std::size_t i = 0; i < m_arrColumns.size(); ++i) {
        if (m_arrColumns[i].m_dwID == id) return static_cast<int>(i);
    }
    // Returns -1 for a missing ID. GetColumnAt rejects -1, so GetColumnByID then returns FALSE.
    return -1;
}

BOOL CSheetCmd::GetColumnByID(DWORD id, CCmdColumn& column) const {
    return GetColumnAt(FindColumnByID(id), column);
}

BOOL CSheetCmd::SetColumnByID(DWORD id, const CCmdColumn& column) {
    const int i = FindColumnByID(id);
    if (i < 0) return FALSE;
    // The whole column is replaced, its ID included.
    m_arrColumns[static_cast<std::size_t>(i)] = column;
    return TRUE;
}

BOOL CSheetCmd::AddColumn(const CCmdColumn& column) {
    m_arrColumns.push_back(column);
    return TRUE;
}

// ---- default layout ---------------------------------------------------------

namespace {

// Widths of a default cell in form units.
constexpr int kDefaultCellWidth = 10;
constexpr int kWidestDefaultCell = 80;
// Room left right of the cells, and the narrowest record area.
constexpr int kDefaultAreaMargin = 10;
constexpr int kDefaultAreaWidth = 100;

}  // namespace

// A zero length takes the default 10, and anything above 80 is cut to 80. So 0 gives 10, 25 gives
// 25 and 200 gives 80.
int DefaultCellWidth(const CCmdColumn& column) {
    int w = column.m_nLength;
    if (w == 0) w = kDefaultCellWidth;
    return w > kWidestDefaultCell ? kWidestDefaultCell : w;
}

BOOL CSheetCmd::BuildDefaultForm(const CSheetFmt& fmt, const CCellStyle& style, CWorkSheet* pSheet,
                                 short nFirst, short nLast) const {
    pSheet->SetSheetFmt(fmt);
    pSheet->SetDefaultStyle(style);
    pSheet->SetRecordArea(CSize(kDefaultAreaWidth, 1));
    int x = 0;
    for (int i = 0; i < GetColumnCount(); ++i) {
        // A bound of -1 is left open; otherwise both bounds are inclusive, so 1 and 2 lay out only
        // the second and third columns.
        if (nFirst != -1 && i < nFirst) continue;
        if (nLast != -1 && i > nLast) break;
        const CCmdColumn& column = m_arrColumns[static_cast<std::size_t>(i)];
        const int w = DefaultCellWidth(column);
        CSheetCell cell;
        cell.m_dwItem = column.m_dwID;
        // Cells sit in a single row, each starting where the previous one ended.
        cell.m_rect = CRect(x, 0, x + w, 1);
        pSheet->AddCell(cell, TRUE);
        x += w;
    }
    // With widths 10, 30 and 80 the cells end at x = 120, giving 130. A single cell of width 10
    // gives max(20, 100) = 100. The header area gets the same width.
    const int width = std::max(x + kDefaultAreaMargin, kDefaultAreaWidth);
    pSheet->SetRecordArea(CSize(width, 1));
    pSheet->SetHeaderArea(CSize(width, 1));
    return TRUE;
}
