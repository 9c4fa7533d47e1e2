#pragma once
// CExcelHelper: the output control's link to the spreadsheet application.
// It keeps the state of the link (version, book, output sheet, current cell,
// base style, page setup read at connection) and applies the rules of
// rules.h; the work itself goes through a SpreadsheetLink chosen at every
// open: the in-memory workbook where the book path names no file, the
// spreadsheet application (Calc) for a book that exists as a file.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "com/variant.h"
#include "spreadsheet/book.h"
#include "spreadsheet/cell.h"
#include "spreadsheet/link/link.h"
#include "spreadsheet/style.h"
#include "ui/dialogs.h"
#include "ui/types.h"
#include "workbook/workbook.h"

class CExcelHelper {
  public:
    // The books of the control: every helper of one control shares them.
    explicit CExcelHelper(std::shared_ptr<wb::WorkbookSet> books);
    CExcelHelper(const CExcelHelper&) = delete;
    CExcelHelper& operator=(const CExcelHelper&) = delete;
    virtual ~CExcelHelper();

    // Connection.
    BOOL OpenBook(const std::string& bookPath, const std::string& sheetName);
    BOOL OpenSheet(const std::string& sheetName);
    BOOL OpenSheetInActiveBook(const std::string& sheetName);
    BOOL Connect();
    BOOL ConnectToActiveBook();
    BOOL Disconnect();
    int GetVersion() const { return m_nVersion; }
    BOOL IsPrinterReady() const { return m_bPrinterReady; }
    BOOL SetIgnoreMemoryConnect(BOOL value) { return m_bIgnoreMemoryConnect = value; }
    void SetBaseStyle(const CCellStyle& style) { m_styleBase = style; }
    void SetScreenUpdating(BOOL value);
    std::string GetSheetName() const { return m_strSheetName; }
    void GetOutputSheetName(std::string& name);
    std::string GetStartupPath();
    BOOL ShowApplication(BOOL show, BOOL toTop);
    void SwitchForeground(BOOL towardsApplication);
    BOOL ActivateSheetEverywhere();
    BOOL BringApplicationToFront();
    BOOL IsConnected() const { return m_pLink != nullptr; }
    // Asked while an open waits for the spreadsheet application to start
    // (it pumps the progress dialog); true gives up the open with no error
    // text. Empty: the start is waited for up to its limit.
    void SetStartCancel(std::function<bool()> cancelled) { m_startCancel = std::move(cancelled); }
    // The control's books, for a second helper of the same control.
    const std::shared_ptr<wb::WorkbookSet>& Books() const { return m_books; }

    // Workbooks and worksheets.
    BOOL ShowOutputSheet();
    void FindAndActivateSheet();
    void ActivateSheet(const std::string& name);
    BOOL SelectCell(int col, int row);
    BOOL ClearSheet(BOOL clearFormats);
    BOOL PrintPreview();
    BOOL PrintOut();
    BOOL SaveAs(const std::string& fileName);
    BOOL GetBookAndSheetName(std::string& book, std::string& sheet);
    void CloseAllAndQuit();
    BOOL LoadBookFile(const std::string& path);
    BOOL CloseBookFile(const std::string& path);
    int AutoFitColumns();
    void HideColumns(const RECT& rc);
    BOOL OpenCsvText(const std::string& path, USHORT firstRow, SHORT qualifier);

    // Row blocks, page breaks and tables.
    void SetDataRange(const RECT& rc) { m_rectData = rc; }
    BOOL CopyRows(int left, int top, int right, int bottom);
    BOOL CopyRowsViaScratchBook(int left, int top, int right, int bottom);
    BOOL CopyScratchRows(int left, int top, int right, int bottom);
    BOOL PasteAll(int col, int row);
    BOOL PasteAt(int col, int row, int unused1, int unused2);
    BOOL AddPageBreak(int col, int row);
    void CloseScratchBook();
    void CreateTable();
    // Rows of values from (col, row) on, typed as data: the text block the
    // output pokes. Values of the columns marked in `textColumns` stay text.
    BOOL PokeBlock(int col, int row, const std::vector<std::vector<std::string>>& rows,
                   const std::vector<bool>& textColumns = {});

    // Macros and pivot tables after output.
    // A pivot layout builds its table; a macro name cannot run in our books:
    // FALSE with the reason in m_strError.
    BOOL RunMacro(const std::string& entry);
    // 0 when built, -1 when the data range has no data rows or the layout
    // no data field (nothing built), -2 with m_strError when it failed.
    int CreatePivotTable(const std::string& layout);

    // Cell formats, page setup, values.
    static BOOL GetCellName(int col, int row, std::string& name);
    BOOL SetCurrentCell(int col, int row);
    BOOL GetPageSetup(CSheetFmt& fmt);
    BOOL SetPageSetup(const CSheetFmt& fmt);
    BOOL GetCellFont(CCellFont& font);
    BOOL SetCellFont(const CCellFont& font);
    BOOL GetCellBorders(CBorderSet& borders);
    BOOL SetCellBorders(const CBorderSet& borders);
    BOOL GetCellAlignment(CAlignment& align);
    BOOL SetCellAlignment(const CAlignment& align);
    BOOL GetCellNumberFormat(CFormatNumber& format);
    BOOL SetCellNumberFormat(CFormatNumber& format);
    BOOL GetCellPattern(CPattern& pattern);
    BOOL SetCellPattern(const CPattern& pattern);
    BOOL GetCellStyle(CCellStyle& style);
    BOOL GetRangeBorders(const CRect& rc, CBorderSet& borders);
    BOOL SetRangeBorders(const CRect& rc, const CBorderSet& borders, BOOL bSkipNone);
    BOOL ApplyCellStyle(const CSheetCell& cell, int col, int row);
    BOOL SetColumnWidths(const std::vector<DWORD>& bounds, int firstCol);
    BOOL MergeCells(const CRect& rc);
    BOOL SetCellValue(int col, int row, const char* text);
    BOOL CopyRange(int col1, int row1, int col2, int row2);
    BOOL PasteFormats(int col1, int row1, int col2, int row2);

    // The format dialogs, the control's own: each edits the record it is
    // given, which changes, and TRUE comes back, only when the user confirms.
    // Nothing is written to the sheet.
    BOOL EditPageSetup(CSheetFmt& fmt);
    BOOL EditFont(CCellFont& font);
    BOOL EditBorders(CBorderSet& borders);
    BOOL EditAlignment(CAlignment& align);
    BOOL EditNumberFormat(CFormatNumber& format);
    // The borders of a block: the inside lines as entries 0 and 1 too.
    BOOL EditRangeBorders(const RECT& rc, CBorderSet& borders);
    BOOL EditPattern(CPattern& pattern);
    // A type of 0 becomes 52 at once; the chosen type only on TRUE.
    BOOL ChooseChartType(int* type);
    // Where the dialogs are asked for; the control module's registry when
    // none is set.
    void SetDialogProvider(ui::DialogProvider* dialogs) { m_pDialogs = dialogs; }

    // What the last save cut at the format's limits (empty when nothing).
    std::string GetSaveNotice() const;

    std::string m_strError;
    BOOL m_bBookFromPath = FALSE;
    BOOL m_bOutputRunning = FALSE;
    std::string m_strBookName;
    int m_nVersion = 7;
    std::string m_strSheetName;
    std::string m_strBookPath;
    CCellStyle m_styleBase;
    VARIANT m_varCurrentCell;
    VARIANT m_varSheetIndex;
    BOOL m_bNewBook = FALSE;
    // No printer is needed to write page setup into a book of our own.
    BOOL m_bPrinterReady = TRUE;
    CSheetFmt m_fmtCurrent;
    RECT m_rectData{};
    BOOL m_bIgnoreMemoryConnect = FALSE;
    RECT m_rectSavedWindow{};

  private:
    // Connects when not connected; false when no link can be had.
    bool Ready();
    int SheetIndex() const;
    wb::CellRect CurrentCell() const;
    BOOL Open(bool activeBook);
    // The output sheet's range between two cells; false when either has no
    // name.
    bool Range(int col1, int row1, int col2, int row2, wb::CellRect& rc) const;

    std::shared_ptr<wb::WorkbookSet> m_books;
    std::unique_ptr<sslink::SpreadsheetLink> m_pLink;
    bool m_bScratch = false;
    // The link in use is Calc's (a book that exists as a file).
    bool m_bCalc = false;
    ui::DialogProvider* m_pDialogs = nullptr;
    std::function<bool()> m_startCancel;
};
