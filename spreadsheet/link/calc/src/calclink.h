/*
 * Declares CalcLink, which carries out the sslink::SpreadsheetLink interface against a LibreOffice
 * Calc document reached through UNO references. Public overrides take sheet indexes with column
 * and row numbers or wb::CellRect ranges, while private helpers turn those into Calc sheets,
 * ranges, columns and range addresses. One document reference, an error text and two stored range
 * addresses, each paired with a flag, are shared by all members. Guard wraps calls into Calc so
 * that a failing call becomes a false result with its message kept in last_.
 */
#pragma once
// CalcLink: the link's seam carried out in LibreOffice Calc.
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <string>
#include <utility>
#include <vector>

#include "spreadsheet/link/calcmodule.h"
#include "spreadsheet/link/link.h"

namespace calc {

namespace css = com::sun::star;

class CalcLink : public sslink::SpreadsheetLink {
  public:
    CalcLink();
    ~CalcLink() override;

    // The version comes straight from sslink::kLinkVersion, so it follows the shared link header
    // rather than anything in Calc.
    int Version() const override { return sslink::kLinkVersion; }
    // Results go into opened, and a false return is paired with a message in error, the same
    // out-parameter style that SaveAs, LoadBookFile and CreateTable use.
    bool Open(const sslink::LinkOpen& request, sslink::LinkOpened& opened,
              std::string& error) override;

    std::string ActiveBookName() const override;
    int SheetCount() const override;
    std::string SheetName(int sheet) const override;
    bool ActivateSheetAnywhere(const std::string& name) override;
    void ActivateSheet(int sheet) override;

    bool SetValue(int sheet, int col, int row, const sslink::TypedInput& value) override;
    // The rows arrive as strings, and textColumns is a per-column flag list kept apart from the
    // row data.
    bool PokeBlock(int sheet, int col, int row, const std::vector<std::vector<std::string>>& rows,
                   const std::vector<bool>& textColumns) override;

    void WriteStyle(int sheet, const wb::CellRect& range,
                    const sslink::StyleWrites& writes) override;
    void ReadStyle(int sheet, const wb::CellRect& range, CCellStyle& style) override;
    void SetColumnWidth(int sheet, int col, double width) override;
    void HideColumns(int sheet, int left, int right) override;
    void AutoFitColumns(int sheet) override;
    bool Merge(int sheet, const wb::CellRect& range) override;
    void AddPageBreak(int sheet, int row) override;
    void Clear(int sheet, bool formats) override;
    // The version argument lets the caller choose how the page setup is read into fmt.
    void ReadPageSetup(int sheet, CSheetFmt& fmt, int version) override;
    void WritePageSetup(int sheet, const CSheetFmt& fmt) override;
    void Select(int sheet, const wb::CellRect& range) override;

    void Copy(int sheet, const wb::CellRect& range) override;
    bool PasteAll(int sheet, int col, int row) override;
    void KeepScratch() override;
    void CopyScratch() override;
    void DropScratch() override;
    bool PasteFormats(int sheet, const wb::CellRect& range) override;
    bool CreateTable(int sheet, const wb::CellRect& range, const std::string& name,
                     std::string& error) override;
    bool BuildPivot(int sheet, const wb::CellRect& source, const sslink::PivotLayout& layout,
                    int& pivotSheet, wb::CellRect& select, std::string& error) override;

    bool SaveAs(const std::string& path, std::string& error) override;
    bool LoadBookFile(const std::string& path, std::string& error) override;
    bool CloseBookFile(const std::string& path) override;
    // qualifierCode is an integer code passed alongside the start row and path.
    bool OpenCsvText(const std::string& path, int startRow, int qualifierCode,
                     std::string& error) override;
    void CloseAll() override;
    bool Present(int action, int sheet, std::string& error) override;

  private:
    // Calc's last column: whole rows are copied up to it.
    static constexpr int kLastColumn = 1023;
    // The hidden sheet that keeps a page's template, and the row on it
    // where a template's formats alone are made.
    static rtl::OUString ScratchName() { return "__vantor_template"; }
    // The row number is a fixed constant, so the scratch sheet never needs to be grown to find
    // this row.
    static constexpr int kFormatRow = 50000;

    // Runs calls into Calc; false (with last_) when one failed.
    template <class F>
    bool Guard(F&& work);
    css::uno::Reference<css::sheet::XSpreadsheet> Sheet(int sheet) const;
    css::uno::Reference<css::table::XCellRange> Range(int sheet, const wb::CellRect& rc) const;
    css::uno::Reference<css::beans::XPropertySet> Column(int sheet, int col) const;
    css::table::CellRangeAddress Address(int sheet, const wb::CellRect& rc) const;
    // Both helpers return the document as an XComponent, and Load reports failure through its
    // error text.
    css::uno::Reference<css::lang::XComponent> FindOpen(const std::string& path,
                                                        bool ignoreCase) const;
    css::uno::Reference<css::lang::XComponent> Load(const std::string& path, std::string& error);
    // The method is non-const, so looking up a key may change the document's number formats.
    sal_Int32 FormatKey(const std::string& code);
    // The cells are given as pairs of integers on the sheet passed in.
    void FormatDates(const css::uno::Reference<css::sheet::XSpreadsheet>& s,
                     const std::vector<std::pair<int, int>>& cells);
    // The make flag decides, at the call site, whether the scratch sheet may be created.
    int ScratchIndex(bool make);
    css::uno::Reference<css::beans::XPropertySet> PageStyle(int sheet) const;
    // Whether Calc has a printer to print to, and its name.
    bool PrinterName(std::string* name);

    // Every sheet and range helper reaches Calc through this document reference.
    css::uno::Reference<css::lang::XComponent> doc_;
    bool broken_ = false;
    std::string last_;
    // Each stored range address is only meaningful while its paired flag below is true.
    css::table::CellRangeAddress clip_;
    bool hasClip_ = false;
    css::table::CellRangeAddress scratch_;
    bool hasScratch_ = false;
};

}  // namespace calc
