#pragma once
// The link for new books: the in-memory workbook (platform/workbook), saved
// as .xlsx. The books of one control are one set that every helper of the
// control shares, so a second helper finds the books of the first.
#include <memory>
#include <string>
#include <vector>

#include "spreadsheet/link/link.h"
#include "workbook/workbook.h"

namespace sslink {

class WorkbookLink : public SpreadsheetLink {
  public:
    explicit WorkbookLink(std::shared_ptr<wb::WorkbookSet> books);

    int Version() const override { return kLinkVersion; }
    bool Open(const LinkOpen& request, LinkOpened& opened, std::string& error) override;

    std::string ActiveBookName() const override;
    int SheetCount() const override;
    std::string SheetName(int sheet) const override;
    bool ActivateSheetAnywhere(const std::string& name) override;
    void ActivateSheet(int sheet) override;

    bool SetValue(int sheet, int col, int row, const TypedInput& value) override;
    bool PokeBlock(int sheet, int col, int row, const std::vector<std::vector<std::string>>& rows,
                   const std::vector<bool>& textColumns) override;

    void WriteStyle(int sheet, const wb::CellRect& range, const StyleWrites& writes) override;
    void ReadStyle(int sheet, const wb::CellRect& range, CCellStyle& style) override;
    void SetColumnWidth(int sheet, int col, double width) override;
    void HideColumns(int sheet, int left, int right) override;
    void AutoFitColumns(int sheet) override;
    bool Merge(int sheet, const wb::CellRect& range) override;
    void AddPageBreak(int sheet, int row) override;
    void Clear(int sheet, bool formats) override;
    void ReadPageSetup(int sheet, CSheetFmt& fmt, int version) override;
    void WritePageSetup(int sheet, const CSheetFmt& fmt) override;
    void Select(int sheet, const wb::CellRect& range) override;

    void Copy(int sheet, const wb::CellRect& range) override;
    bool PasteAll(int sheet, int col, int row) override;
    void KeepScratch() override { scratch_ = clipboard_; }
    void CopyScratch() override { clipboard_ = scratch_; }
    void DropScratch() override { scratch_ = {}; }
    bool PasteFormats(int sheet, const wb::CellRect& range) override;
    bool CreateTable(int sheet, const wb::CellRect& range, const std::string& name,
                     std::string& error) override;

    bool BuildPivot(int sheet, const wb::CellRect& source, const PivotLayout& layout,
                    int& pivotSheet, wb::CellRect& select, std::string& error) override;
    std::string PivotChartSheet() const override { return pivotChart_; }
    bool SaveAs(const std::string& path, std::string& error) override;
    bool LoadBookFile(const std::string& path, std::string& error) override;
    bool CloseBookFile(const std::string& path) override;
    bool OpenCsvText(const std::string& path, int startRow, int qualifierCode,
                     std::string& error) override;
    void CloseAll() override;
    bool Present(int action, int sheet, std::string& error) override;

    // What the last save cut or dropped at the format's limits; empty when
    // nothing.
    const std::string& SaveNotice() const { return notice_; }

  private:
    // The sheet of the active book; null when there is none.
    wb::Worksheet* Sheet(int sheet) const;
    void Put(wb::Worksheet& s, int col, int row, const TypedInput& value);

    std::shared_ptr<wb::WorkbookSet> books_;
    wb::RangeCopy clipboard_;
    wb::RangeCopy scratch_;
    std::string notice_;
    std::string pivotChart_;
};

// The index of the book in `books` that a book path names (a book saved
// under it, matched as the application matches open books), -1 when none.
int FindHeldBook(const wb::WorkbookSet& books, const std::string& path);

// Style writes folded into one style of the in-memory workbook: the parts
// other than borders into `style`, the borders by entry in the order first
// written. Every backend maps styles through these same enumeration tables.
struct StyleFold {
    wb::Style style;
    wb::Border borders[wb::kBorderEntries];
    std::vector<int> order;
    bool others = false;
};
void FoldStyleWrites(const StyleWrites& writes, StyleFold& fold);
// A cell's style (and the range's borders by entry) as the record the
// control reads, with the application's values for what is not set.
void StyleRecordOf(const wb::Style& style, const wb::Border (&edges)[wb::kBorderEntries],
                   CCellStyle& out);

// Whether a window can be shown at all (an X or Wayland display).
bool HasDisplay();
// A path in the user's documents folder for the book that no name there has
// yet ("Book.xlsx", then "Book(2).xlsx"...), the folder made when missing.
std::string FreeDocumentPath(const std::string& bookName, const std::string& defaultExt);
// What the user is told when a result that cannot be shown was saved.
std::string SavedInsteadMessage(int action, const std::string& path);

// What the link tells a caller who needs a book that only the spreadsheet
// application can read or show.
std::string NeedsCalcMessage(const std::string& what);

}  // namespace sslink
