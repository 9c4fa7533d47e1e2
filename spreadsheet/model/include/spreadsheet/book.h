#pragma once
// Form-wide records of a spreadsheet form: where the output goes and how
// (the book information with its options) and the page setup of the target
// worksheet.
#include <string>
#include <vector>

#include "com/variant.h"
#include "spreadsheet/style.h"

// What follows an output.
enum SheetAction {
    ACTION_SHOW = 100,
    ACTION_PREVIEW = 101,
    ACTION_PRINT = 102,
    ACTION_SAVE = 103,
};

inline constexpr const char* kDefaultSubTotal = "小計";
inline constexpr const char* kDefaultGrandTotal = "総合計";

class CSheetOption {
  public:
    friend bool operator==(const CSheetOption& a, const CSheetOption& b) = default;

    BOOL PageBreak = FALSE;
    int RowsOfPage = 0;
    int Action = ACTION_SHOW;
    int BorderPattern = 0;
    CBorderSet m_headerBorders;
    CBorderSet m_detailBorders;
    CBorderSet m_totalBorders;
    std::string SubTotal = kDefaultSubTotal;
    std::string GrandTotal = kDefaultGrandTotal;
    BOOL ExitExcel = FALSE;
    BOOL CreateTable = FALSE;
    std::vector<std::string> m_arrLoadFiles;
    std::vector<std::string> m_arrMacros;  // run in this order
    BOOL CloseFile = TRUE;
    std::string SaveBookFilename;
};

class CBookInfo {
  public:
    friend bool operator==(const CBookInfo& a, const CBookInfo& b) = default;

    BOOL PageHeader = FALSE;
    BOOL SetFormat = FALSE;
    std::string Bookname;
    std::string Sheetname;
    int StartRow = 0;
    int StartColumn = 0;
    BOOL DispColumn = TRUE;
    CSheetOption m_option;
    BOOL ClearSheet = FALSE;
    BOOL ClearFormat = FALSE;
    BOOL NotMergeCell = FALSE;  // cell by cell: one unit is one column, nothing merged
    BOOL AllPagesApply = FALSE;
    BOOL OutputCondition = FALSE;
    std::string ConditionSheetName;
    int RepeatX = 1;
    int LinesOfPage = 0;
    BOOL PageCopy = FALSE;
};

// The page setup; numbers are the spreadsheet application's own values. The
// variants also take the application's non-numeric values.
class CSheetFmt {
  public:
    friend bool operator==(const CSheetFmt& a, const CSheetFmt& b);

    BOOL BlackAndWhite = FALSE;
    double LeftMargin = 0;
    double TopMargin = 0;
    double RightMargin = 0;
    double BottomMargin = 0;
    std::string LeftHeader;
    std::string CenterHeader;
    std::string RightHeader;
    std::string LeftFooter;
    std::string CenterFooter;
    std::string RightFooter;
    BOOL CenterHorizontally = FALSE;
    BOOL CenterVertically = FALSE;
    int ChartSize = 0;
    BOOL Draft = FALSE;
    int FirstPageNumber = 0;
    VARIANT FitToPagesTall;
    VARIANT FitToPagesWide;
    double FooterMargin = 0;
    double HeaderMargin = 0;
    int Order = 0;
    int Orientation = 0;
    int PaperSize = 0;
    std::string PrintArea;
    int PrintComments = 0;
    BOOL PrintGridlines = FALSE;
    BOOL PrintHeadings = FALSE;
    BOOL PrintNotes = FALSE;
    std::string PrintTitleColumns;
    std::string PrintTitleRows;
    VARIANT Zoom;
};
