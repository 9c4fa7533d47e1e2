#pragma once
// CSheetOutput: the spreadsheet control's output operations over the
// control's context; the control forwards its automation members here.
#include <memory>
#include <string>
#include <vector>

#include "spreadsheet/book.h"
#include "spreadsheet/cell.h"
#include "spreadsheet/output/context.h"
#include "spreadsheet/sheetcmd.h"
#include "spreadsheet/worksheet.h"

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

    // Writes the records through the command's form, or a default form of
    // the column range when the form name is empty (-1: the first or last
    // record or column). Returns 0.
    LONG ExecuteExcelOutput(const std::string& lpszCommandname, const std::string& lpszFormname,
                            LONG nStartRecNo, LONG nEndRecNo, LONG nStartColumn, LONG nEndColumn);
    // The same while the rows are fetched; the number of rows fetched.
    LONG ExecuteExcelOutputToFetch(const std::string& lpszCommandname,
                                   const std::string& lpszFormname, LONG nStartRecNo,
                                   LONG nEndRecNo, LONG nStartColumn, LONG nEndColumn);
    // The run itself; bTestOutput takes the form as the command entry holds
    // it (being edited) instead of reading it from the command file.
    LONG DoExcelOutput(const std::string& lpszCommand, const std::string& lpszForm,
                       LONG nFirstRecord, LONG nLastRecord, SHORT nFirstColumn, SHORT nLastColumn,
                       BOOL bTestOutput);

    // Pokes the block's rows with their first value at (column, row),
    // 0-based, and empties the block.
    BOOL FlushExportBlock(int column, int row, CDataArea& block);

    const OutputContext& Context() const { return m_ctx; }

    // ---- a form's output: its row texts, blocks and sums ------------------
    // The run's form and command, and whether the application's window is
    // left alone (the switch of AliasInfo.ini); the form's book information
    // is read here; blockWidth is the record block's width in columns.
    void BeginForm(CWorkSheet* sheet, CSheetCmd* cmd, BOOL ignoreMemoryConnect, int blockWidth);
    void EndForm();
    // Values go straight into their cells and no format is touched.
    BOOL IsCellByCell() const;
    // The poke target over the link's active book and sheet; FALSE when it
    // cannot be had (the object stays, every poke then fails).
    BOOL OpenPokeTarget();
    void ClosePokeTarget() { m_pDdeWnd.reset(); }
    CPokeTarget* PokeTarget() const { return m_pDdeWnd.get(); }

    // Row texts of `height` record rows and `headerHeight` header rows,
    // each of `width` strings.
    void CreateRowTexts(int width, int height, int headerHeight);
    // Throw std::out_of_range outside the row texts.
    BOOL SetRowText(int column, int row, const std::string& text);
    BOOL SetHeaderRowText(int column, int row, const std::string& text);
    // The first nRows rows (all when 0) as lines into the block; FALSE when
    // the block is full.
    BOOL AppendRowTexts(CDataArea& block, int nRows);
    BOOL AppendHeaderRowTexts(CDataArea& block, int nRows);
    BOOL ClearRowTexts(int nRows);
    const std::vector<std::vector<std::string>>& RowTexts() const { return m_arrRowTexts; }
    const std::vector<std::vector<std::string>>& HeaderRowTexts() const {
        return m_arrHeaderRowTexts;
    }

    BOOL WriteHeaderBlock(CWorkSheet& form, int column, int row, int width, int height,
                          std::vector<CCellCustom>& headerCells,
                          const std::vector<std::string>& values);
    // Writes the text pending from m_ptOutputPos down to the row above `row`
    // with the block's formats; m_ptOutputPos is (column, row) afterwards.
    // FALSE only when a poke failed.
    BOOL FlushBlock(int column, int row, const CBookInfo& info, CDataArea& block,
                    std::vector<CCellCustom>& cells, int blockWidth, int blockHeight, BOOL bHeader,
                    BOOL bFormat);
    // A cell's style and borders at (col, row): its own cell, or its span.
    BOOL ApplyCellFormat(const CSheetCell& cell, int col, int row);
    BOOL ApplyCellFormatSpan(const CSheetCell& cell, int col, int row);

    // A summed data cell written at (column, row): the cell's index among
    // the record cells, the block's width, its lowest cell row and top row.
    void TakeDataCell(CCellCustom& cell, int column, int row, int index, int blockWidth,
                      int lowestRow, int blockTop);
    BOOL WriteSubtotal(CCellCustom& cell, int x, int y, int r, const CBookInfo& info);
    // The output goes on in a new sheet: the references gathered on `sheet`
    // are named with it, so that totals written later still find them (r as
    // for WriteSubtotal).
    static void CarryReferences(std::vector<CCellCustom>& cells, const std::string& sheet, int r);
    BOOL WriteCellFormat(const CSheetCell& cell, int column, int row);
    // The grand totals at (x, y), in cell order; TRUE when any was written.
    BOOL WriteGrandTotals(std::vector<CCellCustom>& cells, int x, int y, int blockWidth,
                          int sumRows, const CBookInfo& info);
    // Hides the columns the helper cells took, and only those.
    void HideHelperColumns();
    // The first column of the helper cells: right of every repetition.
    int HelperColumn(int blockWidth) const;

    // ---- the variable-condition sheet --------------------------------------
    void WriteConditionSheet(const std::string& lpszCommand, const std::string& lpszSheetName);

    CPoint m_ptOutputPos;
    BOOL m_bBlockFormatted = FALSE;
    CRect m_rcFormatBlock;
    BOOL m_bHelperColumns = FALSE;

  private:
    void Message(const std::string& text) const;
    // A text of the form passed through the command's format rules.
    std::string FormatName(const std::string& command, const std::string& text) const;
    // Condition sheet, load files, table, macros, the action and the quit.
    void AfterOutput(const std::string& command, const CBookInfo& info,
                     const std::string& bookName);
    // Keeps a helper cell's column for hiding.
    void NoteHelperColumn(int column);
    // Writes the helper cells again once the rows above `row` are in the
    // sheet, so that their results count the values poked since.
    void RefreshHelpers(int row);

    OutputContext m_ctx;
    std::unique_ptr<CPokeTarget> m_pDdeWnd;
    CWorkSheet* m_pCurSheet = nullptr;
    CSheetCmd* m_pCurCmd = nullptr;
    CBookInfo m_runInfo;
    int m_nBlockWidth = 0;
    BOOL m_bIgnoreMemoryConnect = FALSE;
    std::vector<std::vector<std::string>> m_arrRowTexts;
    std::vector<std::vector<std::string>> m_arrHeaderRowTexts;
    int m_nHelperLeft = -1;
    int m_nHelperRight = -1;
    // Helper cells written while the cells they name were still pending in
    // the block: their results wait for the flush.
    struct PendingHelper {
        int column;
        int row;
        std::string formula;
    };
    std::vector<PendingHelper> m_pendingHelpers;
};

}  // namespace ssout
