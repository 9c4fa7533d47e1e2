#pragma once
// The seam between CExcelHelper and the spreadsheet application behind it:
// the in-memory workbook (WorkbookLink) for new books, Calc for books that
// exist as files. CExcelHelper keeps the state and the rules (rules.h); a
// link only carries out what it is asked, on the output sheet it located.
#include <functional>
#include <string>
#include <vector>

#include "spreadsheet/book.h"
#include "spreadsheet/link/rules.h"
#include "spreadsheet/style.h"
#include "workbook/workbook.h"

namespace sslink {

struct LinkOpen {
    std::string bookPath;     // empty: no book path
    std::string bookName;     // the book this helper added last, to return to
    std::string sheetName;    // the sheet asked for; may be empty
    bool activeBook = false;  // the sheet in the active book, never a new book
    // Asked while the application starts: true ends the start (the open
    // fails with no error text).
    std::function<bool()> cancelled;
};

struct LinkOpened {
    bool newBook = false;       // the link added the book in use
    bool bookFromPath = false;  // the book path named a book the link holds
    std::string bookName;
    std::string sheetName;  // the name the sheet has
    int sheetIndex = 0;     // 0-based position in the active book
};

// The output sheet of every call is the sheet at `sheet` (0-based) of the
// active book.
class SpreadsheetLink {
  public:
    virtual ~SpreadsheetLink() = default;

    virtual int Version() const = 0;
    // Finds or adds the book and the sheet; false with `error` set.
    virtual bool Open(const LinkOpen& request, LinkOpened& opened, std::string& error) = 0;

    // Books and sheets.
    virtual std::string ActiveBookName() const = 0;
    virtual int SheetCount() const = 0;
    virtual std::string SheetName(int sheet) const = 0;
    // Activates the first sheet of this exact name in any open book, and its
    // book; false when none has it.
    virtual bool ActivateSheetAnywhere(const std::string& name) = 0;
    virtual void ActivateSheet(int sheet) = 0;

    // Values.
    virtual bool SetValue(int sheet, int col, int row, const TypedInput& value) = 0;
    // Rows of values from (col, row) on, each typed as data, except that
    // the values of the columns marked in `textColumns` (counted from the
    // first poked column) stay text as they are.
    virtual bool PokeBlock(int sheet, int col, int row,
                           const std::vector<std::vector<std::string>>& rows,
                           const std::vector<bool>& textColumns) = 0;

    // Formats and layout.
    virtual void WriteStyle(int sheet, const wb::CellRect& range, const StyleWrites& writes) = 0;
    // The style of the range's top left cell, its borders as the range has
    // them (inside lines from its first inner boundary).
    virtual void ReadStyle(int sheet, const wb::CellRect& range, CCellStyle& style) = 0;
    virtual void SetColumnWidth(int sheet, int col, double width) = 0;
    virtual void HideColumns(int sheet, int left, int right) = 0;
    virtual void AutoFitColumns(int sheet) = 0;
    virtual bool Merge(int sheet, const wb::CellRect& range) = 0;
    virtual void AddPageBreak(int sheet, int row) = 0;
    virtual void Clear(int sheet, bool formats) = 0;
    virtual void ReadPageSetup(int sheet, CSheetFmt& fmt, int version) = 0;
    virtual void WritePageSetup(int sheet, const CSheetFmt& fmt) = 0;
    virtual void Select(int sheet, const wb::CellRect& range) = 0;

    // Copies go to the link's own clipboard, never the desktop's.
    virtual void Copy(int sheet, const wb::CellRect& range) = 0;
    virtual bool PasteAll(int sheet, int col, int row) = 0;
    // The clipboard kept apart from later writes (the template of a page),
    // put back on the clipboard, and let go.
    virtual void KeepScratch() = 0;
    virtual void CopyScratch() = 0;
    virtual void DropScratch() = 0;
    virtual bool PasteFormats(int sheet, const wb::CellRect& range) = 0;
    virtual bool CreateTable(int sheet, const wb::CellRect& range, const std::string& name,
                             std::string& error) = 0;

    // A cross-tab of the range (its first row the field names) on a new
    // sheet of the active book: SUM of fields whose values are all numbers,
    // COUNT otherwise. The new sheet's index and the cell to select; false
    // with `error` set.
    virtual bool BuildPivot(int sheet, const wb::CellRect& source, const PivotLayout& layout,
                            int& pivotSheet, wb::CellRect& select, std::string& error) = 0;
    // The chart sheet the last pivot table's layout asked for, empty when
    // none was made.
    virtual std::string PivotChartSheet() const { return {}; }

    // Files.
    virtual bool SaveAs(const std::string& path, std::string& error) = 0;
    // A book file opened beside the output; true when it was not open.
    virtual bool LoadBookFile(const std::string& path, std::string& error) = 0;
    virtual bool CloseBookFile(const std::string& path) = 0;
    virtual bool OpenCsvText(const std::string& path, int startRow, int qualifierCode,
                             std::string& error) = 0;
    // Closes the books this link holds.
    virtual void CloseAll() = 0;

    // Showing the result (action 100), its page preview (101) or printing it
    // (102); false with the reason where this link cannot.
    virtual bool Present(int action, int sheet, std::string& error) = 0;
};

}  // namespace sslink
