#pragma once
// One spreadsheet form of a command in memory: the cells that show the
// command's columns and fixed texts, the sums that total them, the header
// cells above the records, the sizes of the three areas, a default cell
// style, the page setup, the book information and the form's edit history.
// The designer changes a form only through these operations, which keep the
// history and the modified flag.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "spreadsheet/book.h"
#include "spreadsheet/cell.h"
#include "spreadsheet/undo.h"

// One list of items (cells or sums) owning its elements, with an index from
// item id to the first element carrying it.
template <class T>
class CItemList {
  public:
    int GetCount() const { return static_cast<int>(m_items.size()); }
    T* At(int i) { return m_items[static_cast<std::size_t>(i)].get(); }
    const T* At(int i) const { return m_items[static_cast<std::size_t>(i)].get(); }
    T* Find(DWORD item) const;
    void Append(std::unique_ptr<T> p);
    // Removes the first element with the item.
    void Remove(DWORD item);
    void RemoveAll();
    // After changing an element's item id.
    void Reindex() const { m_indexValid = false; }
    void CopyFrom(const CItemList& other);
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

  private:
    std::vector<std::unique_ptr<T>> m_items;
    mutable std::unordered_map<DWORD, std::size_t> m_index;
    mutable bool m_indexValid = true;
};

class CWorkSheet {
  public:
    CWorkSheet() = default;
    // Gives the form and the target sheet the name.
    explicit CWorkSheet(std::string_view name);
    // A copy without the history.
    CWorkSheet(const CWorkSheet& other);
    // Deep copy of everything but the history, which stays the target's.
    CWorkSheet& operator=(const CWorkSheet& other);

    // Name, flags and form-wide records.
    void GetName(std::string& s) const { s = m_bstrName; }
    BOOL SetName(std::string_view name);
    BOOL IsModified() const { return m_bModified; }
    BOOL SetModified(BOOL bModified);
    // Whether the content was read from the command file (a form of a form
    // list holds only its name and areas until then).
    BOOL IsLoaded() const { return m_bLoaded; }
    BOOL SetLoaded(BOOL bLoaded) { return m_bLoaded = bLoaded; }
    BOOL GetDefaultStyle(CCellStyle& style) const;
    // Recorded, but the modified flag stays.
    BOOL SetDefaultStyle(const CCellStyle& style);
    BOOL GetSheetFmt(CSheetFmt& fmt) const;
    BOOL SetSheetFmt(const CSheetFmt& fmt);
    BOOL GetBookInfo(CBookInfo& info) const;
    BOOL SetBookInfo(const CBookInfo& info);
    // The form's own book information, changed in place without history or
    // modified flag.
    CBookInfo& AccessBookInfo() { return m_bookInfo; }
    void GetBookname(std::string& s) const { s = m_bookInfo.Bookname; }
    void CopyBookname(std::string& s) const { s = m_bookInfo.Bookname; }
    void GetSheetname(std::string& s) const { s = m_bookInfo.Sheetname; }
    void CopySheetname(std::string& s) const { s = m_bookInfo.Sheetname; }
    // Recorded as a copy of the whole book information; marks the form
    // modified.
    BOOL SetBookname(std::string_view name);
    BOOL SetSheetname(std::string_view name);
    // Captions and the save file: not recorded, but the form is modified.
    void GetSubtotalString(std::string& s) const { s = m_bookInfo.m_option.SubTotal; }
    void SetSubtotalString(std::string_view s);
    void GetGrandtotalString(std::string& s) const { s = m_bookInfo.m_option.GrandTotal; }
    void SetGrandtotalString(std::string_view s);
    void GetSaveBookFilename(std::string& s) const { s = m_bookInfo.m_option.SaveBookFilename; }
    void SetSaveBookFilename(std::string_view s);

    // Header mode points the cell list and area accessors at the header.
    // Entering it gives a header area without rows one row 100 wide;
    // leaving it with no header cells drops a one-row header area.
    void SetHeaderMode(BOOL bHeaderMode);
    BOOL GetHeaderMode() const { return m_bHeaderMode; }

    // Areas: (width in form units, rows). In header mode the record area
    // accessors address the header area and the sum area ones the record
    // area.
    void GetRecordArea(CSize& size) const;
    void GetSumArea(CSize& size) const;
    BOOL SetRecordArea(CSize size);
    BOOL SetSumArea(CSize size);
    void GetHeaderArea(CSize& size) const { size = m_sizeHeaderArea; }
    BOOL SetHeaderArea(CSize size);

    // Cells of the current list (header cells in header mode).
    BOOL AddCell(const CSheetCell& cell, BOOL bDefaultStyle);
    int GetCellCount() const { return Current().GetCount(); }
    BOOL GetCellAt(int i, CSheetCell& cell) const;
    // The i-th cell of the current list without copying it, for passes over
    // every item; null past the end.
    const CSheetCell* CellAt(int i) const;
    BOOL GetCellsRect(CRect& rect) const;
    // Deletes every record cell, sum and header cell, without history.
    void RemoveAllItems();
    // Header cells whatever the mode, without history.
    BOOL AddHeaderCell(const CSheetCell& cell, BOOL bDefaultStyle);
    int GetHeaderCellCount() const { return m_arrHeaderCells.GetCount(); }
    BOOL GetHeaderCellAt(int i, CSheetCell& cell) const;

    // By item id: the first record cell with it, else the first header cell.
    BOOL GetCell(DWORD item, CSheetCell& cell) const;
    // An equal cell changes nothing; a header cell is changed without history.
    BOOL SetCell(DWORD item, const CSheetCell& cell);
    BOOL DeleteCell(DWORD item);
    BOOL SetCellStyle(DWORD item, const CCellStyle& style);
    // A header cell's font changes without history.
    BOOL SetCellFont(DWORD item, const CCellFont& font);
    BOOL SetCellAlignment(DWORD item, const CAlignment& alignment);
    BOOL SetCellFormatNumber(DWORD item, const CFormatNumber& format);
    BOOL SetCellBorders(DWORD item, const CBorderSet& borders);
    BOOL SetCellPattern(DWORD item, const CPattern& pattern);
    // A record or header cell has the item (sums are not looked at).
    BOOL IsUsedItem(DWORD item) const;

    // Sums.
    // With bCellStyle the sum takes the style of the cell it totals.
    BOOL AddSum(const CSheetSum& sum, BOOL bCellStyle);
    int GetSumCount() const { return m_arrSums.GetCount(); }
    BOOL GetSumAt(int i, CSheetSum& sum) const;
    const CSheetSum* SumAt(int i) const;
    BOOL GetSum(DWORD item, CSheetSum& sum) const;
    BOOL SetSum(DWORD item, const CSheetSum& sum);
    BOOL DeleteSum(DWORD item);
    BOOL SetSumFont(DWORD item, const CCellFont& font);
    BOOL SetSumAlignment(DWORD item, const CAlignment& alignment);
    BOOL SetSumFormatNumber(DWORD item, const CFormatNumber& format);
    BOOL SetSumBorders(DWORD item, const CBorderSet& borders);
    BOOL SetSumPattern(DWORD item, const CPattern& pattern);
    BOOL GetSumsRect(CRect& rect) const;
    // The largest right and bottom edges of the record cells (whatever the
    // mode), from (0, 0).
    void GetCellExtent(CSize& size) const;

    // The spreadsheet columns: the ascending distinct edges of every item,
    // each item's position and span, and the bottom of the record cells.
    BOOL BuildColumnMap(std::vector<DWORD>& arrEdges, int& nBottom);
    // The largest item id, at least 0x100000; no-item ids do not count.
    DWORD GetMaxCustomItem() const;
    // The id for a new custom item: one above the largest custom id in use,
    // else 0x100000.
    DWORD GetNewCustomItem() const;

    // The history.
    BOOL BeginUndo(int nKind) { return m_undo.BeginStep(nKind); }
    BOOL EndUndo() { return m_undo.EndStep(); }
    BOOL CanUndo() const { return m_undo.CanUndo(); }
    BOOL CanRedo() const { return m_undo.CanRedo(); }
    CUndoItemArray* GetUndoStep(BOOL bMove) { return m_undo.GetUndoStep(bMove); }
    CUndoItemArray* GetRedoStep(BOOL bMove) { return m_undo.GetRedoStep(bMove); }
    void ClearUndo() { m_undo.RemoveAll(); }
    const exsht::CUndoArray& GetHistory() const { return m_undo; }

  private:
    using CellList = CItemList<CSheetCell>;
    CellList& Current() { return m_bHeaderMode ? m_arrHeaderCells : m_arrCells; }
    const CellList& Current() const { return m_bHeaderMode ? m_arrHeaderCells : m_arrCells; }
    // The first record cell with the item, else the first header cell.
    CSheetCell* FindCell(DWORD item, bool* pHeader = nullptr) const;
    template <class T>
    void RecordBefore(int nType, int nKey, const T& data) {
        if (m_undo.IsRecording()) m_undo.AddBefore(nType, nKey, data);
    }
    template <class T>
    void RecordAfter(int nType, int nKey, const T& data) {
        if (m_undo.IsRecording()) m_undo.AddAfter(nType, nKey, data);
    }
    template <class Part>
    BOOL SetCellPart(DWORD item, int nType, Part CCellStyle::*part, const Part& value,
                     bool recordHeader);
    BOOL SetBookText(std::string CBookInfo::*text, std::string_view value);
    template <class Part>
    BOOL SetSumPart(DWORD item, int nType, Part CCellStyle::*part, const Part& value);

    exsht::CUndoArray m_undo;
    BOOL m_bLoaded = FALSE;
    std::string m_bstrName;
    CSize m_sizeSumArea{100, 2};
    CSize m_sizeRecordArea{100, 1};
    CCellStyle m_styleDefault;
    BOOL m_bModified = FALSE;
    CSheetFmt m_fmt;
    CBookInfo m_bookInfo;
    CellList m_arrCells;
    CItemList<CSheetSum> m_arrSums;
    CSize m_sizeHeaderArea{0, 0};
    CellList m_arrHeaderCells;
    BOOL m_bHeaderMode = FALSE;
};
