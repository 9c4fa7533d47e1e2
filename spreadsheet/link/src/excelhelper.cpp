/*
 * CExcelHelper is the control's face to a spreadsheet and forwards each sheet, cell, style and
 * output request to a SpreadsheetLink chosen in Open. That link is the calculation module's link
 * for a book path that exists as a file or that the module holds; otherwise it is a WorkbookLink
 * over the book set the control's helpers share. Most calls first go through Ready, which
 * reconnects with the stored book and sheet names when no link is held, and then act on the sheet
 * at SheetIndex. Per-cell style calls act on the current cell, an A1 name kept by SetCurrentCell
 * or SelectCell. Failures that carry a reason leave it in m_strError.
 */
#include "spreadsheet/link/excelhelper.h"

#include <algorithm>
#include <filesystem>

#include "spreadsheet/link/calcmodule.h"
#include "spreadsheet/link/workbooklink.h"

using namespace sslink;

namespace {

// Texts of the string table the link reports with.
constexpr const char* kNoBookName = "Book名が指定されていません。";
// The name a table made of the output range gets.
constexpr const char* kTableName = "テーブル";

}  // namespace

// The helper starts at cell A1 with the page setup of an untouched sheet. Without a given set, it
// makes a book set of its own and shares books with no other helper.
CExcelHelper::CExcelHelper(std::shared_ptr<wb::WorkbookSet> books)
    : m_varCurrentCell(TextVariant("A1")), m_books(std::move(books)) {
    if (!m_books) m_books = std::make_shared<wb::WorkbookSet>();
    DefaultPageSetup(m_fmtCurrent, m_nVersion);
}

CExcelHelper::~CExcelHelper() = default;

BOOL CExcelHelper::OpenBook(const std::string& bookPath, const std::string& sheetName) {
    m_strBookPath = bookPath;
    m_strSheetName = sheetName;
    return Connect();
}

// With the path cleared, Open always uses the workbook link, and the request names the sheet plus
// the remembered book name.
BOOL CExcelHelper::OpenSheet(const std::string& sheetName) {
    m_strBookPath.clear();
    m_strSheetName = sheetName;
    return Connect();
}

BOOL CExcelHelper::OpenSheetInActiveBook(const std::string& sheetName) {
    m_strBookPath.clear();
    m_strSheetName = sheetName;
    return ConnectToActiveBook();
}

BOOL CExcelHelper::Connect() {
    return Open(false);
}

// Asks for the active book only when no path is set, because a path always names its own book.
BOOL CExcelHelper::ConnectToActiveBook() {
    return Open(!m_strBookPath.empty() ? false : true);
}

// Drops the current link first, so a failed open leaves the helper unconnected and the next Ready
// tries again.
BOOL CExcelHelper::Open(bool activeBook) {
    m_pLink.reset();
    m_bBookFromPath = FALSE;
    // A book that exists as a file is the spreadsheet application's to
    // read; a new book never stands in for it, so nothing unread is
    // overwritten.
    std::error_code ec;
    std::unique_ptr<SpreadsheetLink> link;
    // A path that a held in-memory book was saved under stays with the workbook link. The
    // error_code overload keeps exists from throwing, and an error there counts as no file.
    m_bCalc = !m_strBookPath.empty() && FindHeldBook(*m_books, m_strBookPath) < 0 &&
              (std::filesystem::exists(m_strBookPath, ec) || CalcHoldsBook(m_strBookPath));
    if (m_bCalc) {
        link = CreateCalcLink(m_strError);
        // CreateCalcLink has already put kNoApplication into m_strError.
        if (!link) return FALSE;
    } else {
        link = std::make_unique<WorkbookLink>(m_books);
    }
    // While the shared set holds no book, the request carries an empty book name instead of the
    // remembered one.
    const bool started = m_books->Count() == 0;
    LinkOpen request{m_strBookPath, started ? std::string() : m_strBookName, m_strSheetName,
                     activeBook, m_startCancel};
    LinkOpened opened;
    std::string error;
    // On failure m_nVersion, the sheet index and the page setup keep their earlier values.
    if (!link->Open(request, opened, error)) {
        m_strError = error;
        return FALSE;
    }
    m_nVersion = link->Version();
    m_bNewBook = opened.newBook ? TRUE : FALSE;
    m_bBookFromPath = opened.bookFromPath ? TRUE : FALSE;
    // The chosen book name is kept only for a path-less open by name, so later opens that send
    // m_strBookName reach the same book. An empty sheet name is never replaced, leaving SheetIndex
    // to pick the sheet.
    if (m_strBookPath.empty() && !activeBook) m_strBookName = opened.bookName;
    if (!m_strSheetName.empty()) m_strSheetName = opened.sheetName;
    // The variant holds a 1-based index: sheet 0 from the link is stored as 1, and SheetIndex
    // subtracts the 1 again.
    m_varSheetIndex = LongVariant(opened.sheetIndex + 1);
    m_pLink = std::move(link);
    // The page setup as the sheet has it, for the page-setup dialog.
    if (!m_strSheetName.empty()) m_pLink->ReadPageSetup(SheetIndex(), m_fmtCurrent, m_nVersion);
    return TRUE;
}

BOOL CExcelHelper::Disconnect() {
    m_pLink.reset();
    return TRUE;
}

// Reconnects through Connect, never as the active book, so a helper opened by
// OpenSheetInActiveBook reconnects by name. Each call that finds no link tries again.
bool CExcelHelper::Ready() {
    if (!m_pLink) Connect();
    return m_pLink != nullptr;
}

// Gives sheet 0 while no 32-bit index has been stored.
int CExcelHelper::SheetIndex() const {
    return m_varSheetIndex.vt == VT_I4 ? m_varSheetIndex.lVal - 1 : 0;
}

// When the current cell is not held as text, the CellRect comes back as default-constructed.
wb::CellRect CExcelHelper::CurrentCell() const {
    wb::CellRect rc;
    if (m_varCurrentCell.vt == VT_BSTR) wb::ParseRange(m_varCurrentCell.bstrVal.str(), rc);
    return rc;
}

// Both corners must lie on the sheet, which GetCellName checks; the names themselves are
// discarded. The corners are then ordered, so (5,9,2,3) gives {2,3,5,9}.
bool CExcelHelper::Range(int col1, int row1, int col2, int row2, wb::CellRect& rc) const {
    std::string a;
    std::string b;
    if (!GetCellName(col1, row1, a) || !GetCellName(col2, row2, b)) return false;
    rc = {std::min(col1, col2), std::min(row1, row2), std::max(col1, col2), std::max(row1, row2)};
    return true;
}

void CExcelHelper::SetScreenUpdating(BOOL) {
    // A book in memory draws nothing.
}

void CExcelHelper::GetOutputSheetName(std::string& name) {
    if (Ready()) name = m_pLink->SheetName(SheetIndex());
}

std::string CExcelHelper::GetStartupPath() {
    // Books of our own have no start-up folder; the caller starts from its own.
    Ready();
    return {};
}

BOOL CExcelHelper::ShowApplication(BOOL, BOOL) {
    return TRUE;
}

void CExcelHelper::SwitchForeground(BOOL) {}

// Does not reconnect, so it fails when no link is held.
BOOL CExcelHelper::ActivateSheetEverywhere() {
    if (!m_pLink) return FALSE;
    return m_pLink->ActivateSheetAnywhere(m_strSheetName) ? TRUE : FALSE;
}

BOOL CExcelHelper::BringApplicationToFront() {
    ActivateSheetEverywhere();
    return TRUE;
}

// The stored index follows the sheet named m_strSheetName, and the last match wins because the
// loop does not stop. When nothing matches and the index is past the end, the last sheet is taken:
// an index of 5 with 3 sheets becomes 3, which is sheet 2.
BOOL CExcelHelper::ShowOutputSheet() {
    if (!Ready()) return FALSE;
    const int count = m_pLink->SheetCount();
    for (int i = 0; i < count; ++i) {
        if (m_pLink->SheetName(i) == m_strSheetName) m_varSheetIndex = LongVariant(i + 1);
    }
    if (count < SheetIndex() + 1) m_varSheetIndex = LongVariant(count);
    m_pLink->ActivateSheet(SheetIndex());
    std::string error;
    if (!m_pLink->Present(100, SheetIndex(), error)) {
        m_strError = error;
        return FALSE;
    }
    return TRUE;
}

void CExcelHelper::FindAndActivateSheet() {
    if (Ready()) m_pLink->ActivateSheetAnywhere(m_strSheetName);
}

// The name is kept even when no sheet has it, so later opens and ShowOutputSheet look for it.
void CExcelHelper::ActivateSheet(const std::string& name) {
    m_strSheetName = name;
    FindAndActivateSheet();
}

// The current cell moves even when no link can be made, so later style calls still target it.
BOOL CExcelHelper::SelectCell(int col, int row) {
    std::string name;
    if (!GetCellName(col, row, name)) return FALSE;
    m_varCurrentCell = TextVariant(name);
    if (!Ready()) return FALSE;
    m_pLink->Select(SheetIndex(), {col, row, col, row});
    return TRUE;
}

BOOL CExcelHelper::ClearSheet(BOOL clearFormats) {
    if (!Ready()) return FALSE;
    m_pLink->Clear(SheetIndex(), clearFormats != FALSE);
    return TRUE;
}

BOOL CExcelHelper::PrintPreview() {
    if (!Ready()) return FALSE;
    std::string error;
    if (!m_pLink->Present(101, SheetIndex(), error)) {
        m_strError = error;
        return FALSE;
    }
    return TRUE;
}

BOOL CExcelHelper::PrintOut() {
    if (!Ready()) return FALSE;
    std::string error;
    if (!m_pLink->Present(102, SheetIndex(), error)) {
        m_strError = error;
        return FALSE;
    }
    return TRUE;
}

BOOL CExcelHelper::SaveAs(const std::string& fileName) {
    if (!Ready()) return FALSE;
    if (fileName.empty()) {
        m_strError = kNoBookName;
        return FALSE;
    }
    std::string error;
    if (!m_pLink->SaveAs(fileName, error)) {
        m_strError = error;
        return FALSE;
    }
    return TRUE;
}

// Only the workbook link records notices; with the calculation module's link, or with no link, the
// result is empty.
std::string CExcelHelper::GetSaveNotice() const {
    const auto* link = dynamic_cast<const WorkbookLink*>(m_pLink.get());
    return link ? link->SaveNotice() : std::string();
}

BOOL CExcelHelper::GetBookAndSheetName(std::string& book, std::string& sheet) {
    if (!Ready()) return FALSE;
    book = m_pLink->ActiveBookName();
    sheet = m_pLink->SheetName(SheetIndex());
    return TRUE;
}

// Does not reconnect, so nothing is closed when no link is held.
void CExcelHelper::CloseAllAndQuit() {
    if (!m_pLink) return;
    m_pLink->CloseAll();
    m_pLink.reset();
}

BOOL CExcelHelper::LoadBookFile(const std::string& path) {
    if (!Ready()) return FALSE;
    std::string error;
    const bool opened = m_pLink->LoadBookFile(path, error);
    // A failure to open is not reported by this operation; the reason stays
    // for whoever asks.
    if (!error.empty()) m_strError = error;
    // With the calculation module's link, the result is exactly whether the book opened.
    if (m_bCalc) return opened ? TRUE : FALSE;
    // TRUE when no open book matched, whether or not the open succeeded.
    return opened || FindHeldBook(*m_books, path) < 0 ? TRUE : FALSE;
}

BOOL CExcelHelper::CloseBookFile(const std::string& path) {
    if (!Ready()) return FALSE;
    return m_pLink->CloseBookFile(path) ? TRUE : FALSE;
}

// Returns 0 whether or not a link was made.
int CExcelHelper::AutoFitColumns() {
    if (Ready()) m_pLink->AutoFitColumns(SheetIndex());
    return 0;
}

// Only the columns of rc reach the link; its rows merely have to lie on the sheet for Range to
// accept it.
void CExcelHelper::HideColumns(const RECT& rc) {
    wb::CellRect range;
    if (!Range(rc.left, rc.top, rc.right, rc.bottom, range) || !Ready()) return;
    m_pLink->HideColumns(SheetIndex(), range.left, range.right);
}

BOOL CExcelHelper::OpenCsvText(const std::string& path, USHORT firstRow, SHORT qualifier) {
    if (!Ready()) return FALSE;
    std::string error;
    if (!m_pLink->OpenCsvText(path, firstRow, qualifier, error)) {
        m_strError = error;
        return FALSE;
    }
    // The text's book is the active one: its only sheet is the output sheet.
    m_varSheetIndex = LongVariant(1);
    m_strSheetName = m_pLink->SheetName(0);
    return TRUE;
}

// Copies whole rows: the column arguments are ignored, and the range runs from column 0 to
// wb::kMaxColumns - 1.
BOOL CExcelHelper::CopyRows(int, int top, int, int bottom) {
    if (!Ready()) return FALSE;
    m_pLink->Copy(SheetIndex(), {0, top, wb::kMaxColumns - 1, bottom});
    return TRUE;
}

// Only the top-left corner is checked. The link's clipboard is kept as scratch and marked held,
// and CopyScratchRows then puts it back; for the workbook link that is clipboard_ into scratch_
// and back.
BOOL CExcelHelper::CopyRowsViaScratchBook(int left, int top, int right, int bottom) {
    if (!Ready()) return FALSE;
    std::string name;
    if (!GetCellName(left, top, name)) return FALSE;
    m_pLink->KeepScratch();
    m_bScratch = true;
    return CopyScratchRows(left, top, right, bottom);
}

// Does nothing until a scratch copy is held, and reports TRUE either way.
BOOL CExcelHelper::CopyScratchRows(int, int, int, int) {
    if (m_pLink && m_bScratch) m_pLink->CopyScratch();
    return TRUE;
}

BOOL CExcelHelper::PasteAll(int col, int row) {
    std::string name;
    if (!GetCellName(col, row, name) || !Ready()) return FALSE;
    return m_pLink->PasteAll(SheetIndex(), col, row) ? TRUE : FALSE;
}

// The bottom-right arguments are ignored; the paste starts at (col, row).
BOOL CExcelHelper::PasteAt(int col, int row, int, int) {
    return PasteAll(col, row);
}

// Only the row reaches the link; the column merely has to lie on the sheet.
BOOL CExcelHelper::AddPageBreak(int col, int row) {
    std::string name;
    if (!GetCellName(col, row, name) || !Ready()) return FALSE;
    m_pLink->AddPageBreak(SheetIndex(), row);
    return TRUE;
}

// Releases scratch only while it is held, so a second call, or one without a scratch copy, does
// nothing.
void CExcelHelper::CloseScratchBook() {
    if (!m_bScratch) return;
    if (m_pLink) m_pLink->DropScratch();
    m_bScratch = false;
}

// An off-sheet data rectangle or a missing link returns silently; only a failure inside the link
// leaves a message.
void CExcelHelper::CreateTable() {
    wb::CellRect rc;
    if (!Range(m_rectData.left, m_rectData.top, m_rectData.right, m_rectData.bottom, rc) ||
        !Ready()) {
        return;
    }
    std::string error;
    if (!m_pLink->CreateTable(SheetIndex(), rc, kTableName, error)) m_strError = error;
}

// Only pivot layouts run; any other entry names a macro and fails with that name in the message. A
// pivot that CreatePivotTable skips (-1) still counts as success.
BOOL CExcelHelper::RunMacro(const std::string& entry) {
    if (!Ready()) return FALSE;
    if (!IsPivotLayout(entry)) {
        m_strError = "マクロ「" + entry + "」は実行できません。";
        return FALSE;
    }
    return CreatePivotTable(entry) == -2 ? FALSE : TRUE;
}

// Returns -1 when there is nothing to build: a data rectangle whose top equals its bottom (rows 3
// to 3, for example) or a layout with no data field. It returns -2 when the source is off the
// sheet, no link exists or the build fails, and 0 once the pivot is built.
int CExcelHelper::CreatePivotTable(const std::string& text) {
    if (m_rectData.top == m_rectData.bottom) return -1;
    const PivotLayout layout = ParsePivotLayout(text);
    // Without a data field there is nothing to total.
    if (layout.dataFields.empty()) return -1;
    wb::CellRect source;
    if (!Range(m_rectData.left, m_rectData.top, m_rectData.right, m_rectData.bottom, source) ||
        !Ready()) {
        return -2;
    }
    int pivot = 0;
    wb::CellRect select;
    std::string error;
    if (!m_pLink->BuildPivot(SheetIndex(), source, layout, pivot, select, error)) {
        m_strError = error;
        return -2;
    }
    // The pivot's sheet becomes the output sheet: its index is stored 1-based, and it is
    // activated, named and given its selection.
    m_varSheetIndex = LongVariant(pivot + 1);
    m_pLink->ActivateSheet(pivot);
    m_strSheetName = m_pLink->SheetName(pivot);
    m_pLink->Select(pivot, select);
    // A chart of a given type becomes what is shown after the output.
    const std::string chart = m_pLink->PivotChartSheet();
    if (!chart.empty()) m_strSheetName = chart;
    return 0;
}

// Only the top-left corner is checked; rows and textColumns go to the link unchanged.
BOOL CExcelHelper::PokeBlock(int col, int row, const std::vector<std::vector<std::string>>& rows,
                             const std::vector<bool>& textColumns) {
    std::string name;
    if (!GetCellName(col, row, name) || !Ready()) return FALSE;
    return m_pLink->PokeBlock(SheetIndex(), col, row, rows, textColumns) ? TRUE : FALSE;
}

// Qualified with the namespace, because the bare name would call this member itself.
BOOL CExcelHelper::GetCellName(int col, int row, std::string& name) {
    return sslink::GetCellName(col, row, name);
}

// Moves the current cell without a link and without touching the sheet; a cell off the sheet
// leaves the old one in place.
BOOL CExcelHelper::SetCurrentCell(int col, int row) {
    std::string name;
    if (!GetCellName(col, row, name)) return FALSE;
    m_varCurrentCell = TextVariant(name);
    return TRUE;
}

BOOL CExcelHelper::GetPageSetup(CSheetFmt& fmt) {
    if (!Ready()) return FALSE;
    m_pLink->ReadPageSetup(SheetIndex(), fmt, m_nVersion);
    return TRUE;
}

BOOL CExcelHelper::SetPageSetup(const CSheetFmt& fmt) {
    if (!Ready()) return FALSE;
    m_pLink->WritePageSetup(SheetIndex(), fmt);
    return TRUE;
}

// Reads the cell's whole style and copies its twelve font values; the rest of the read is dropped.
BOOL CExcelHelper::GetCellFont(CCellFont& font) {
    if (!Ready()) return FALSE;
    CCellStyle s;
    m_pLink->ReadStyle(SheetIndex(), CurrentCell(), s);
    const CCellFont& f = s.m_font;
    font.Bold = f.Bold;
    font.Color = f.Color;
    font.FontStyle = f.FontStyle;
    font.Italic = f.Italic;
    font.Name = f.Name;
    font.OutlineFont = f.OutlineFont;
    font.Shadow = f.Shadow;
    font.Size = f.Size;
    font.Strikethrough = f.Strikethrough;
    font.Subscript = f.Subscript;
    font.Superscript = f.Superscript;
    font.Underline = f.Underline;
    return TRUE;
}

BOOL CExcelHelper::SetCellFont(const CCellFont& font) {
    if (!Ready()) return FALSE;
    m_pLink->WriteStyle(SheetIndex(), CurrentCell(), PlanCellFont(font));
    return TRUE;
}

BOOL CExcelHelper::GetCellBorders(CBorderSet& borders) {
    if (!Ready()) return FALSE;
    CCellStyle s;
    m_pLink->ReadStyle(SheetIndex(), CurrentCell(), s);
    // From version 8 the entries from BORDER_DIAGONAL_DOWN up are copied, and before that from
    // BORDER_LEFT. Only the colour, line style and weight are copied, not the colour index that
    // GetRangeBorders copies.
    for (int e = m_nVersion >= 8 ? BORDER_DIAGONAL_DOWN : BORDER_LEFT; e < BORDER_COUNT; ++e) {
        borders[e].Color = s.m_borders[e].Color;
        borders[e].LineStyle = s.m_borders[e].LineStyle;
        borders[e].Weight = s.m_borders[e].Weight;
    }
    return TRUE;
}

BOOL CExcelHelper::SetCellBorders(const CBorderSet& borders) {
    if (!Ready()) return FALSE;
    m_pLink->Select(SheetIndex(), CurrentCell());
    m_pLink->WriteStyle(SheetIndex(), CurrentCell(), PlanCellBorders(borders, m_nVersion));
    return TRUE;
}

BOOL CExcelHelper::GetCellAlignment(CAlignment& align) {
    if (!Ready()) return FALSE;
    CCellStyle s;
    m_pLink->ReadStyle(SheetIndex(), CurrentCell(), s);
    const CAlignment& a = s.m_alignment;
    align.HorizontalAlignment = a.HorizontalAlignment;
    align.VerticalAlignment = a.VerticalAlignment;
    align.Orientation = a.Orientation;
    align.WrapText = a.WrapText;
    // Before version 8 the caller's indent and shrink-to-fit values stay as they were.
    if (m_nVersion >= 8) {
        // An indent of 0 reads as "not given".
        const bool indented = a.IndentLevel.vt == VT_I4 && a.IndentLevel.lVal != 0;
        align.IndentLevel = indented ? a.IndentLevel : VARIANT();
        align.ShrinkToFit = a.ShrinkToFit;
    }
    return TRUE;
}

BOOL CExcelHelper::SetCellAlignment(const CAlignment& align) {
    if (!Ready()) return FALSE;
    m_pLink->WriteStyle(SheetIndex(), CurrentCell(), PlanCellAlignment(align, m_nVersion));
    return TRUE;
}

BOOL CExcelHelper::GetCellNumberFormat(CFormatNumber& format) {
    if (!Ready()) return FALSE;
    CCellStyle s;
    m_pLink->ReadStyle(SheetIndex(), CurrentCell(), s);
    format.FormatNumber = s.m_formatNumber.FormatNumber;
    return TRUE;
}

// Takes the format by non-const reference because PlanCellNumberFormat rewrites "General" in the
// record as well.
BOOL CExcelHelper::SetCellNumberFormat(CFormatNumber& format) {
    if (!Ready()) return FALSE;
    m_pLink->WriteStyle(SheetIndex(), CurrentCell(), PlanCellNumberFormat(format));
    return TRUE;
}

BOOL CExcelHelper::GetCellPattern(CPattern& pattern) {
    if (!Ready()) return FALSE;
    CCellStyle s;
    m_pLink->ReadStyle(SheetIndex(), CurrentCell(), s);
    pattern.Color = s.m_pattern.Color;
    pattern.ColorIndex = s.m_pattern.ColorIndex;
    pattern.Pattern = s.m_pattern.Pattern;
    pattern.PatternColor = s.m_pattern.PatternColor;
    pattern.PatternColorIndex = s.m_pattern.PatternColorIndex;
    return TRUE;
}

BOOL CExcelHelper::SetCellPattern(const CPattern& pattern) {
    if (!Ready()) return FALSE;
    m_pLink->WriteStyle(SheetIndex(), CurrentCell(), PlanCellPattern(pattern, m_nVersion));
    return TRUE;
}

// Each part reads the whole style again. && stops at the first failure, leaving later parts
// untouched, and borders are not read here.
BOOL CExcelHelper::GetCellStyle(CCellStyle& style) {
    return GetCellFont(style.m_font) && GetCellAlignment(style.m_alignment) &&
                   GetCellNumberFormat(style.m_formatNumber) && GetCellPattern(style.m_pattern)
               ? TRUE
               : FALSE;
}

BOOL CExcelHelper::GetRangeBorders(const CRect& rc, CBorderSet& borders) {
    wb::CellRect range;
    if (!Range(rc.left, rc.top, rc.right, rc.bottom, range) || !Ready()) return FALSE;
    CCellStyle s;
    m_pLink->ReadStyle(SheetIndex(), range, s);
    // From version 8 every entry from 0 is copied, colour index included; before that, only
    // BORDER_LEFT onward.
    for (int e = m_nVersion >= 8 ? 0 : BORDER_LEFT; e < BORDER_COUNT; ++e) {
        borders[e].Color = s.m_borders[e].Color;
        borders[e].ColorIndex = s.m_borders[e].ColorIndex;
        borders[e].LineStyle = s.m_borders[e].LineStyle;
        borders[e].Weight = s.m_borders[e].Weight;
    }
    return TRUE;
}

BOOL CExcelHelper::SetRangeBorders(const CRect& rc, const CBorderSet& borders, BOOL bSkipNone) {
    wb::CellRect range;
    if (!Range(rc.left, rc.top, rc.right, rc.bottom, range) || !Ready()) return FALSE;
    // The unordered rc goes to PlanRangeBorders, whose shape decides which inside lines are left
    // out; range only validates and orders the corners.
    m_pLink->WriteStyle(SheetIndex(), range, PlanRangeBorders(rc, borders, bSkipNone, m_nVersion));
    return TRUE;
}

// A cell off the sheet is skipped as success. The plan is made before connecting, so a cell equal
// to m_styleBase neither connects nor writes, while one with nothing else to write still reaches
// WriteStyle with an empty list.
BOOL CExcelHelper::ApplyCellStyle(const CSheetCell& cell, int col, int row) {
    if (!SetCurrentCell(col, row)) return TRUE;
    bool equal = false;
    const StyleWrites writes = PlanApplyCellStyle(cell.m_style, m_styleBase, m_nVersion, &equal);
    if (equal) return TRUE;
    if (!Ready()) return FALSE;
    m_pLink->WriteStyle(SheetIndex(), CurrentCell(), writes);
    return TRUE;
}

// bounds holds n + 1 ascending boundaries for n columns, and each planned width is set one column
// at a time.
BOOL CExcelHelper::SetColumnWidths(const std::vector<DWORD>& bounds, int firstCol) {
    if (!Ready()) return FALSE;
    for (const auto& [col, width] : PlanColumnWidths(bounds, firstCol)) {
        m_pLink->SetColumnWidth(SheetIndex(), col, width);
    }
    return TRUE;
}

BOOL CExcelHelper::MergeCells(const CRect& rc) {
    wb::CellRect range;
    if (!Range(rc.left, rc.top, rc.right, rc.bottom, range) || !Ready()) return FALSE;
    if (!m_pLink->Merge(SheetIndex(), range)) {
        // The message names the ordered range in A1 form, such as B2:D4.
        m_strError = "セルを結合できません: " + wb::CellName(range.left, range.top) + ":" +
                     wb::CellName(range.right, range.bottom);
        return FALSE;
    }
    return TRUE;
}

BOOL CExcelHelper::SetCellValue(int col, int row, const char* text) {
    std::string name;
    if (!GetCellName(col, row, name) || !Ready()) return FALSE;
    // A null text counts as empty. It is read as a typed entry, so "=" starts a formula and "'"
    // keeps what follows as text.
    return m_pLink->SetValue(SheetIndex(), col, row, ParseEntry(text ? text : "")) ? TRUE : FALSE;
}

BOOL CExcelHelper::CopyRange(int col1, int row1, int col2, int row2) {
    wb::CellRect range;
    if (!Range(col1, row1, col2, row2, range) || !Ready()) return FALSE;
    m_pLink->Copy(SheetIndex(), range);
    return TRUE;
}

BOOL CExcelHelper::PasteFormats(int col1, int row1, int col2, int row2) {
    wb::CellRect range;
    if (!Range(col1, row1, col2, row2, range) || !Ready()) return FALSE;
    return m_pLink->PasteFormats(SheetIndex(), range) ? TRUE : FALSE;
}
