/*
 * Holds one form: a list of body cells, one of sums and one of header cells, each found by id,
 * together with the default style, page setup, book information and area sizes. Setters that
 * change an item copy it into the history with RecordBefore and RecordAfter under an id key, which
 * the replay code uses to find the item again and write it back through the same setters. Header
 * mode shifts what the area getters report. BuildColumnMap turns item rectangles into sorted
 * column edges and places each item in column terms.
 */
#include "spreadsheet/worksheet.h"

#include <algorithm>

#include "spreadsheet/columnmap.h"

// ---- item lists -------------------------------------------------------------

template <class T>
T* CItemList<T>::Find(DWORD item) const {
    // The index maps id to position and is rebuilt in full after any removal or reindex; emplace
    // keeps the first entry, so with duplicate ids the earliest item is found. The returned item
    // is writable even from a const list.
    if (!m_indexValid) {
        m_index.clear();
        for (std::size_t i = 0; i < m_items.size(); ++i) m_index.emplace(m_items[i]->m_dwItem, i);
        m_indexValid = true;
    }
    auto it = m_index.find(item);
    return it == m_index.end() ? nullptr : m_items[it->second].get();
}

// Appending keeps the index valid when it was; a stale index is left for Find to rebuild with this
// item included.
template <class T>
void CItemList<T>::Append(std::unique_ptr<T> p) {
    // The first element with an id stays the one found.
    if (m_indexValid) m_index.emplace(p->m_dwItem, m_items.size());
    m_items.push_back(std::move(p));
}

template <class T>
void CItemList<T>::Remove(DWORD item) {
    // Only the first item with the id goes; positions after it shift, so the index is marked
    // stale.
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if ((*it)->m_dwItem == item) {
            m_items.erase(it);
            m_indexValid = false;
            return;
        }
    }
}

template <class T>
void CItemList<T>::RemoveAll() {
    m_items.clear();
    m_index.clear();
    // An empty list has an empty, valid index.
    m_indexValid = true;
}

template <class T>
void CItemList<T>::CopyFrom(const CItemList& other) {
    RemoveAll();
    m_items.reserve(other.m_items.size());
    // Each item is copied, so the two lists share nothing; RemoveAll left the index valid, so
    // Append fills it as it goes.
    for (const auto& p : other.m_items) Append(std::make_unique<T>(*p));
}

// Built here for the two element kinds the form keeps.
template class CItemList<CSheetCell>;
template class CItemList<CSheetSum>;

// ---- the form ---------------------------------------------------------------

CWorkSheet::CWorkSheet(std::string_view name) : m_bstrName(name) {
    // The form's name also starts as the sheet name in the book information.
    m_bookInfo.Sheetname = std::string(name);
}

// Copies by assignment, so members that operator= does not list keep their default values.
CWorkSheet::CWorkSheet(const CWorkSheet& other) {
    *this = other;
}

CWorkSheet& CWorkSheet::operator=(const CWorkSheet& other) {
    if (this == &other) return *this;
    m_bModified = other.m_bModified;
    // Item lists are copied item by item through CopyFrom.
    m_arrCells.CopyFrom(other.m_arrCells);
    m_bstrName = other.m_bstrName;
    m_styleDefault = other.m_styleDefault;
    m_fmt = other.m_fmt;
    m_bookInfo = other.m_bookInfo;
    m_sizeRecordArea = other.m_sizeRecordArea;
    m_sizeSumArea = other.m_sizeSumArea;
    m_bLoaded = other.m_bLoaded;
    m_arrSums.CopyFrom(other.m_arrSums);
    m_sizeHeaderArea = other.m_sizeHeaderArea;
    m_arrHeaderCells.CopyFrom(other.m_arrHeaderCells);
    m_bHeaderMode = other.m_bHeaderMode;
    return *this;
}

BOOL CWorkSheet::SetName(std::string_view name) {
    m_bstrName = std::string(name);
    m_bModified = TRUE;
    return TRUE;
}

BOOL CWorkSheet::SetModified(BOOL bModified) {
    // Returns the flag as it was, so a caller can restore it.
    const BOOL previous = m_bModified;
    m_bModified = bModified;
    return previous;
}

BOOL CWorkSheet::GetDefaultStyle(CCellStyle& style) const {
    style = m_styleDefault;
    return TRUE;
}

BOOL CWorkSheet::SetDefaultStyle(const CCellStyle& style) {
    // Recorded under the form key; replay sends it back to SetDefaultStyle instead of to a cell.
    RecordBefore(UNDO_ITEM_STYLE, kUndoFormKey, m_styleDefault);
    m_styleDefault = style;
    RecordAfter(UNDO_ITEM_STYLE, kUndoFormKey, m_styleDefault);
    return TRUE;
}

BOOL CWorkSheet::GetSheetFmt(CSheetFmt& fmt) const {
    fmt = m_fmt;
    return TRUE;
}

BOOL CWorkSheet::SetSheetFmt(const CSheetFmt& fmt) {
    RecordBefore(UNDO_ITEM_SHEETFMT, kUndoFormKey, m_fmt);
    m_fmt = fmt;
    RecordAfter(UNDO_ITEM_SHEETFMT, kUndoFormKey, m_fmt);
    m_bModified = TRUE;
    return TRUE;
}

BOOL CWorkSheet::GetBookInfo(CBookInfo& info) const {
    info = m_bookInfo;
    return TRUE;
}

BOOL CWorkSheet::SetBookInfo(const CBookInfo& info) {
    RecordBefore(UNDO_ITEM_BOOKINFO, kUndoFormKey, m_bookInfo);
    m_bookInfo = info;
    RecordAfter(UNDO_ITEM_BOOKINFO, kUndoFormKey, m_bookInfo);
    m_bModified = TRUE;
    return TRUE;
}

// The whole book information is recorded, as a property page changes
// several of its values in one step.
BOOL CWorkSheet::SetBookText(std::string CBookInfo::*text, std::string_view value) {
    // Example: SetBookname records the full information before and after, so undo also restores
    // the sheet name as it was at that moment.
    RecordBefore(UNDO_ITEM_BOOKINFO, kUndoFormKey, m_bookInfo);
    m_bookInfo.*text = std::string(value);
    RecordAfter(UNDO_ITEM_BOOKINFO, kUndoFormKey, m_bookInfo);
    m_bModified = TRUE;
    return TRUE;
}

BOOL CWorkSheet::SetBookname(std::string_view name) {
    return SetBookText(&CBookInfo::Bookname, name);
}

BOOL CWorkSheet::SetSheetname(std::string_view name) {
    return SetBookText(&CBookInfo::Sheetname, name);
}

// This setter and the two after it are not recorded in the history; they only set the modified
// flag.
void CWorkSheet::SetSubtotalString(std::string_view s) {
    m_bookInfo.m_option.SubTotal = std::string(s);
    m_bModified = TRUE;
}

void CWorkSheet::SetGrandtotalString(std::string_view s) {
    m_bookInfo.m_option.GrandTotal = std::string(s);
    m_bModified = TRUE;
}

void CWorkSheet::SetSaveBookFilename(std::string_view s) {
    m_bookInfo.m_option.SaveBookFilename = std::string(s);
    m_bModified = TRUE;
}

// ---- areas ------------------------------------------------------------------

void CWorkSheet::SetHeaderMode(BOOL bHeaderMode) {
    m_bHeaderMode = bHeaderMode;
    // Entering header mode gives an empty header area a size of 100 by 1. Leaving it with no
    // header cells and a height of 1 clears it to 0 by 0, so a header area that was never used
    // does not stay.
    if (bHeaderMode) {
        if (m_sizeHeaderArea.cy == 0) m_sizeHeaderArea = CSize(100, 1);
    } else if (m_arrHeaderCells.GetCount() == 0 && m_sizeHeaderArea.cy == 1) {
        m_sizeHeaderArea = CSize(0, 0);
    }
}

void CWorkSheet::GetRecordArea(CSize& size) const {
    // In header mode each getter reports one level up: the record area slot shows the header area
    // and the sum area slot shows the record area.
    size = m_bHeaderMode ? m_sizeHeaderArea : m_sizeRecordArea;
}

void CWorkSheet::GetSumArea(CSize& size) const {
    size = m_bHeaderMode ? m_sizeRecordArea : m_sizeSumArea;
}

// The history holds the record area whatever the mode.
BOOL CWorkSheet::SetRecordArea(CSize size) {
    RecordBefore(UNDO_ITEM_RECORDAREA, kUndoFormKey, m_sizeRecordArea);
    (m_bHeaderMode ? m_sizeHeaderArea : m_sizeRecordArea) = size;
    // The sum area takes the same width: a record area of 50 by 3 sets the sum area's width to 50.
    m_sizeSumArea.cx = size.cx;
    RecordAfter(UNDO_ITEM_RECORDAREA, kUndoFormKey, m_sizeRecordArea);
    m_bModified = TRUE;
    return TRUE;
}

BOOL CWorkSheet::SetSumArea(CSize size) {
    RecordBefore(UNDO_ITEM_SUMAREA, kUndoFormKey, m_sizeSumArea);
    (m_bHeaderMode ? m_sizeRecordArea : m_sizeSumArea) = size;
    // Likewise the record area takes the sum area's width.
    m_sizeRecordArea.cx = size.cx;
    RecordAfter(UNDO_ITEM_SUMAREA, kUndoFormKey, m_sizeSumArea);
    m_bModified = TRUE;
    return TRUE;
}

BOOL CWorkSheet::SetHeaderArea(CSize size) {
    // Not recorded, and does not set the modified flag.
    m_sizeHeaderArea = size;
    return TRUE;
}

// ---- cells ------------------------------------------------------------------

namespace {

std::unique_ptr<CSheetCell> NewFormCell(const CSheetCell& cell, BOOL bDefaultStyle,
                                        const CCellStyle& defaultStyle, BOOL bNotMerge) {
    auto copy = std::make_unique<CSheetCell>(cell);
    // bDefaultStyle replaces the cell's own style with the form default.
    if (bDefaultStyle) copy->m_style = defaultStyle;
    // With merging off the cell is one column wide: left 3, right 7 becomes right 4.
    if (bNotMerge) copy->m_rect.right = copy->m_rect.left + 1;
    return copy;
}

template <class T>
CRect UnionOf(const CItemList<T>& list) {
    // Starts empty, so an empty list gives an empty rectangle.
    CRect rect;
    for (const auto& p : list) rect.UnionRect(rect, p->m_rect);
    return rect;
}

}  // namespace

BOOL CWorkSheet::AddCell(const CSheetCell& cell, BOOL bDefaultStyle) {
    auto copy = NewFormCell(cell, bDefaultStyle, m_styleDefault, m_bookInfo.NotMergeCell);
    // An insert records only a before-item keyed by the new id; replay removes or restores the
    // cell by that key.
    RecordBefore(UNDO_ITEM_CELL, static_cast<int>(copy->m_dwItem), *copy);
    Current().Append(std::move(copy));
    m_bModified = TRUE;
    return TRUE;
}

void CWorkSheet::RemoveAllItems() {
    // Clears all three lists without recording anything.
    m_arrCells.RemoveAll();
    m_arrSums.RemoveAll();
    m_arrHeaderCells.RemoveAll();
}

BOOL CWorkSheet::AddHeaderCell(const CSheetCell& cell, BOOL bDefaultStyle) {
    // Header cells are added without a history entry.
    m_arrHeaderCells.Append(
        NewFormCell(cell, bDefaultStyle, m_styleDefault, m_bookInfo.NotMergeCell));
    m_bModified = TRUE;
    return TRUE;
}

BOOL CWorkSheet::GetCellAt(int i, CSheetCell& cell) const {
    // An index out of range gives FALSE and leaves cell unchanged.
    if (i < 0 || i >= GetCellCount()) return FALSE;
    cell = *Current().At(i);
    return TRUE;
}

const CSheetCell* CWorkSheet::CellAt(int i) const {
    return i >= 0 && i < GetCellCount() ? Current().At(i) : nullptr;
}

const CSheetSum* CWorkSheet::SumAt(int i) const {
    return i >= 0 && i < GetSumCount() ? m_arrSums.At(i) : nullptr;
}

BOOL CWorkSheet::GetHeaderCellAt(int i, CSheetCell& cell) const {
    if (i < 0 || i >= GetHeaderCellCount()) return FALSE;
    cell = *m_arrHeaderCells.At(i);
    return TRUE;
}

BOOL CWorkSheet::GetCellsRect(CRect& rect) const {
    rect = UnionOf(Current());
    return TRUE;
}

CSheetCell* CWorkSheet::FindCell(DWORD item, bool* pHeader) const {
    // Body cells are searched first, so a header cell with the same id is hidden. When neither
    // list has the id, *pHeader is still set to true.
    if (CSheetCell* cell = m_arrCells.Find(item)) {
        if (pHeader) *pHeader = false;
        return cell;
    }
    if (pHeader) *pHeader = true;
    return m_arrHeaderCells.Find(item);
}

BOOL CWorkSheet::GetCell(DWORD item, CSheetCell& cell) const {
    const CSheetCell* found = FindCell(item);
    if (!found) return FALSE;
    cell = *found;
    return TRUE;
}

// Each copy is keyed by the id the cell carries when the copy is written
// back: undo finds the cell under the new id, redo under the old one, so an
// edit that changes the id can be undone as well.
BOOL CWorkSheet::SetCell(DWORD item, const CSheetCell& cell) {
    bool header = false;
    CSheetCell* found = FindCell(item, &header);
    if (!found) return FALSE;
    // An equal cell leaves the history and the modified flag untouched.
    if (*found == cell) return TRUE;
    // Header cells change without history. Example: renaming id 5 to 7 stores the old copy (id 5)
    // keyed 7 and the new copy (id 7) keyed 5, so undo calls SetCell(7, …) and redo calls
    // SetCell(5, …), and each finds the cell.
    if (!header) RecordBefore(UNDO_ITEM_CELL, static_cast<int>(cell.m_dwItem), *found);
    *found = cell;
    if (!header) RecordAfter(UNDO_ITEM_CELL, static_cast<int>(item), *found);
    // The index still maps the old id, so it must be rebuilt or Find would miss the new one.
    if (cell.m_dwItem != item) (header ? m_arrHeaderCells : m_arrCells).Reindex();
    m_bModified = TRUE;
    return TRUE;
}

BOOL CWorkSheet::DeleteCell(DWORD item) {
    bool header = false;
    CSheetCell* found = FindCell(item, &header);
    if (!found) return FALSE;
    // Recorded before removal, while the pointer is still valid; only the first item with the id
    // is removed.
    RecordBefore(UNDO_ITEM_CELL, static_cast<int>(item), *found);
    (header ? m_arrHeaderCells : m_arrCells).Remove(item);
    m_bModified = TRUE;
    return TRUE;
}

template <class Part>
BOOL CWorkSheet::SetCellPart(DWORD item, int nType, Part CCellStyle::*part, const Part& value,
                             bool recordHeader) {
    bool header = false;
    CSheetCell* found = FindCell(item, &header);
    if (!found) return FALSE;
    // recordHeader decides whether header cells get history; only the font setter passes false.
    const bool record = !header || recordHeader;
    const int key = static_cast<int>(item);
    // The border types hold the whole style.
    if (record && nType == UNDO_ITEM_BORDERS) RecordBefore(nType, key, found->m_style);
    if (record && nType != UNDO_ITEM_BORDERS) RecordBefore(nType, key, found->m_style.*part);
    found->m_style.*part = value;
    if (record && nType == UNDO_ITEM_BORDERS) RecordAfter(nType, key, found->m_style);
    if (record && nType != UNDO_ITEM_BORDERS) RecordAfter(nType, key, found->m_style.*part);
    m_bModified = TRUE;
    return TRUE;
}

BOOL CWorkSheet::SetCellStyle(DWORD item, const CCellStyle& style) {
    bool header = false;
    CSheetCell* found = FindCell(item, &header);
    if (!found) return FALSE;
    const int key = static_cast<int>(item);
    // Unlike the part setters, this records the whole style for header cells too.
    RecordBefore(UNDO_ITEM_STYLE, key, found->m_style);
    found->m_style = style;
    RecordAfter(UNDO_ITEM_STYLE, key, found->m_style);
    m_bModified = TRUE;
    return TRUE;
}

BOOL CWorkSheet::SetCellFont(DWORD item, const CCellFont& font) {
    return SetCellPart(item, UNDO_ITEM_FONT, &CCellStyle::m_font, font, false);
}

BOOL CWorkSheet::SetCellAlignment(DWORD item, const CAlignment& alignment) {
    return SetCellPart(item, UNDO_ITEM_ALIGNMENT, &CCellStyle::m_alignment, alignment, true);
}

BOOL CWorkSheet::SetCellFormatNumber(DWORD item, const CFormatNumber& format) {
    return SetCellPart(item, UNDO_ITEM_NUMBERFORMAT, &CCellStyle::m_formatNumber, format, true);
}

BOOL CWorkSheet::SetCellBorders(DWORD item, const CBorderSet& borders) {
    return SetCellPart(item, UNDO_ITEM_BORDERS, &CCellStyle::m_borders, borders, true);
}

BOOL CWorkSheet::SetCellPattern(DWORD item, const CPattern& pattern) {
    return SetCellPart(item, UNDO_ITEM_PATTERN, &CCellStyle::m_pattern, pattern, true);
}

BOOL CWorkSheet::IsUsedItem(DWORD item) const {
    // True for body and header cells, not for sums.
    return FindCell(item) != nullptr;
}

// ---- sums -------------------------------------------------------------------

BOOL CWorkSheet::AddSum(const CSheetSum& sum, BOOL bCellStyle) {
    auto copy = std::make_unique<CSheetSum>(sum);
    if (bCellStyle) {
        // With bCellStyle the sum takes the style of the cell with its id, if one exists in either
        // cell list.
        if (const CSheetCell* cell = FindCell(sum.m_dwItem)) copy->m_style = cell->m_style;
    }
    // An insert records a before-item only, keyed by the sum's id.
    RecordBefore(UNDO_ITEM_SUM, static_cast<int>(copy->m_dwItem), *copy);
    m_arrSums.Append(std::move(copy));
    m_bModified = TRUE;
    return TRUE;
}

BOOL CWorkSheet::GetSumAt(int i, CSheetSum& sum) const {
    if (i < 0 || i >= GetSumCount()) return FALSE;
    sum = *m_arrSums.At(i);
    return TRUE;
}

BOOL CWorkSheet::GetSum(DWORD item, CSheetSum& sum) const {
    const CSheetSum* found = m_arrSums.Find(item);
    if (!found) return FALSE;
    sum = *found;
    return TRUE;
}

// Keys as SetCell's.
BOOL CWorkSheet::SetSum(DWORD item, const CSheetSum& sum) {
    CSheetSum* found = m_arrSums.Find(item);
    if (!found) return FALSE;
    // Unlike SetCell there is no equality check, so each call records.
    RecordBefore(UNDO_ITEM_SUM, static_cast<int>(sum.m_dwItem), *found);
    *found = sum;
    RecordAfter(UNDO_ITEM_SUM, static_cast<int>(item), *found);
    // Rebuilt because the index keys the old id.
    if (sum.m_dwItem != item) m_arrSums.Reindex();
    m_bModified = TRUE;
    return TRUE;
}

BOOL CWorkSheet::DeleteSum(DWORD item) {
    CSheetSum* found = m_arrSums.Find(item);
    if (!found) return FALSE;
    RecordBefore(UNDO_ITEM_SUM, static_cast<int>(item), *found);
    m_arrSums.Remove(item);
    m_bModified = TRUE;
    return TRUE;
}

template <class Part>
BOOL CWorkSheet::SetSumPart(DWORD item, int nType, Part CCellStyle::*part, const Part& value) {
    CSheetSum* found = m_arrSums.Find(item);
    if (!found) return FALSE;
    const int key = static_cast<int>(item);
    // Borders record the whole style, as in SetCellPart; WriteBack then takes only its borders.
    if (nType == UNDO_ITEM_SUM_BORDERS) {
        RecordBefore(nType, key, found->m_style);
        found->m_style.*part = value;
        RecordAfter(nType, key, found->m_style);
    } else {
        RecordBefore(nType, key, found->m_style.*part);
        found->m_style.*part = value;
        RecordAfter(nType, key, found->m_style.*part);
    }
    m_bModified = TRUE;
    return TRUE;
}

BOOL CWorkSheet::SetSumFont(DWORD item, const CCellFont& font) {
    return SetSumPart(item, UNDO_ITEM_SUM_FONT, &CCellStyle::m_font, font);
}

BOOL CWorkSheet::SetSumAlignment(DWORD item, const CAlignment& alignment) {
    return SetSumPart(item, UNDO_ITEM_SUM_ALIGNMENT, &CCellStyle::m_alignment, alignment);
}

BOOL CWorkSheet::SetSumFormatNumber(DWORD item, const CFormatNumber& format) {
    return SetSumPart(item, UNDO_ITEM_SUM_NUMBERFORMAT, &CCellStyle::m_formatNumber, format);
}

BOOL CWorkSheet::SetSumBorders(DWORD item, const CBorderSet& borders) {
    return SetSumPart(item, UNDO_ITEM_SUM_BORDERS, &CCellStyle::m_borders, borders);
}

BOOL CWorkSheet::SetSumPattern(DWORD item, const CPattern& pattern) {
    return SetSumPart(item, UNDO_ITEM_SUM_PATTERN, &CCellStyle::m_pattern, pattern);
}

BOOL CWorkSheet::GetSumsRect(CRect& rect) const {
    rect = UnionOf(m_arrSums);
    return TRUE;
}

void CWorkSheet::GetCellExtent(CSize& size) const {
    size = CSize(0, 0);
    // Only body cells count, in either mode; because the size starts from 0, items at negative
    // coordinates add nothing.
    for (const auto& p : m_arrCells) {
        size.cx = std::max<LONG>(size.cx, p->m_rect.right);
        size.cy = std::max<LONG>(size.cy, p->m_rect.bottom);
    }
}

// ---- layout and ids ---------------------------------------------------------

BOOL CWorkSheet::BuildColumnMap(std::vector<DWORD>& arrEdges, int& nBottom) {
    CColumnMap map;
    // Edges come from all three lists, while nBottom comes from body cells only.
    nBottom = 0;
    for (const auto& cell : m_arrCells) {
        map.AddEdges(cell->m_rect);
        nBottom = std::max<int>(nBottom, cell->m_rect.bottom);
    }
    for (const auto& sum : m_arrSums) map.AddEdges(sum->m_rect);
    for (const auto& cell : m_arrHeaderCells) map.AddEdges(cell->m_rect);
    map.Finish();
    // Sorted, with duplicates removed.
    arrEdges = map.Edges();

    auto place = [&](CSheetCell& item) {
        // With merging off, the position is the raw left and top, and each item spans 1 by 1.
        if (m_bookInfo.NotMergeCell) {
            item.m_ptPos = CPoint(item.m_rect.left, item.m_rect.top);
            item.m_sizeSpan = CSize(1, 1);
        } else {
            // Otherwise columns are indexes into the edges: with edges 0, 2, 5, a rect from 2 to 5
            // gets column 1 and a span 1 wide and as tall as the rect.
            map.Place(item);
        }
    };
    for (const auto& cell : m_arrCells) place(*cell);
    // Sums are placed as cells.
    for (const auto& sum : m_arrSums) place(*sum);
    for (const auto& cell : m_arrHeaderCells) place(*cell);
    return TRUE;
}

namespace {
template <class F>
void ForEachFormItem(const CItemList<CSheetCell>& cells, const CItemList<CSheetSum>& sums,
                     const CItemList<CSheetCell>& headers, F f) {
    // Visits body cells, then sums, then header cells.
    for (const auto& p : cells) f(p->m_dwItem);
    for (const auto& p : sums) f(p->m_dwItem);
    for (const auto& p : headers) f(p->m_dwItem);
}
}  // namespace

DWORD CWorkSheet::GetMaxCustomItem() const {
    // The result is never below kExcelLastColumnItem + 1; an empty form returns exactly that, and
    // kExcelNoItem ids are ignored.
    DWORD largest = kExcelLastColumnItem + 1;
    ForEachFormItem(m_arrCells, m_arrSums, m_arrHeaderCells, [&](DWORD id) {
        if (id != kExcelNoItem && id > largest) largest = id;
    });
    return largest;
}

DWORD CWorkSheet::GetNewCustomItem() const {
    // The chooser gets a visitor over every id in the three lists; how it picks the id is up to
    // excel::NextCustomItem.
    return excel::NextCustomItem(
        [&](auto f) { ForEachFormItem(m_arrCells, m_arrSums, m_arrHeaderCells, f); });
}
