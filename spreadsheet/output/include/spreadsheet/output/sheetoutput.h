#pragma once
// CSheetOutput: the spreadsheet control's output operations over the
// control's context; the control forwards its automation members here.
#include <memory>
#include <string>

#include "spreadsheet/output/context.h"

namespace ssout {

// Texts of the control's string table the output reports with.
inline constexpr const char* kErrorOccurred = "エラーが発生しました";         // 27
inline constexpr const char* kCannotOutput = "Excelに出力できません";         // 28
inline constexpr const char* kTooManyColumns = "出力する列数が多すぎます。";  // 30

// Records a sheet of an application version takes before the output goes
// on in a new sheet.
long SheetRowLimit(int version);

class CSheetOutput {
  public:
    explicit CSheetOutput(OutputContext context) : m_ctx(std::move(context)) {}

    // Writes records nStartRec to nEndRec, columns nStartColumn to
    // nEndColumn (-1: the first or last) from (lOutputCol, lOutputRow)
    // (1-based) into the book and sheet; fDDE for an unattended request.
    // Returns 0.
    LONG ExportExcelOutput(LONG nStartRec, LONG nEndRec, LONG nStartColumn, LONG nEndColumn,
                           BOOL fHeader, BOOL fStringData, const std::string& lpszBookname,
                           const std::string& lpszSheetname, LONG lOutputRow, LONG lOutputCol,
                           BOOL fDDE);
    // The same while the rows are fetched; the number of rows fetched.
    LONG ExportExcelOutputToFetch(LONG nStartRec, LONG nEndRec, LONG nStartColumn, LONG nEndColumn,
                                  BOOL fHeader, BOOL fStringData, const std::string& lpszBookname,
                                  const std::string& lpszSheetname, LONG lOutputRow,
                                  LONG lOutputCol, BOOL fDDE);

    // Pokes the block's rows with their first value at (column, row),
    // 0-based, and empties the block.
    BOOL FlushExportBlock(int column, int row, CDataArea& block);

    const OutputContext& Context() const { return m_ctx; }
    CPoint m_ptOutputPos;

  private:
    void Message(const std::string& text) const;

    OutputContext m_ctx;
    std::unique_ptr<CPokeTarget> m_pDdeWnd;
};

}  // namespace ssout
