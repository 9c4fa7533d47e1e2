// A form's output: row texts, the flush of a block with its formats, and the
// subtotal and grand-total formulas with their reference lists.
#include <algorithm>
#include <stdexcept>

#include "spreadsheet/output/sheetoutput.h"

namespace ssout {

namespace {

// The bytes of a line of row texts ending in "\r\n".
constexpr int kFormLineEnd = 2;

// Most arguments a spreadsheet function takes: longer lists are folded.
constexpr int kMaxArguments = 30;

// Takes the first nRows rows (all of them when nRows is 0 or less) and charges each row its CP932
// bytes plus the two-byte line end, as RowBytes counts them. The block refuses the rows only when
// it already holds rows and the sum exceeds its room; then nothing is added. The rows are copied,
// so the row texts keep their values.
BOOL AppendTexts(const std::vector<std::vector<std::string>>& texts, CDataArea& block, int nRows) {
    const std::size_t n =
        nRows <= 0 ? texts.size() : std::min(texts.size(), static_cast<std::size_t>(nRows));
    std::vector<std::vector<std::string>> rows(texts.begin(), texts.begin() + static_cast<long>(n));
    int bytes = 0;
    for (const auto& row : rows) bytes += CDataArea::RowBytes(row, kFormLineEnd);
    return block.AddRows(std::move(rows), bytes, false) ? TRUE : FALSE;
}

// A reference list with every name not yet named with a sheet named with
// `sheet`, quoted as the application writes it ("'売上(2)'!B3").
std::string OnSheet(const std::string& refs, const std::string& sheet) {
    // Builds the quoted prefix and doubles each apostrophe in the sheet name: a sheet named O'Hara
    // gives 'O''Hara'!.
    std::string prefix = "'";
    for (const char ch : sheet) {
        prefix += ch;
        if (ch == '\'') prefix += '\'';
    }
    prefix += "'!";
    std::string out;
    std::size_t i = 0;
    // Each comma-separated argument without a '!' gets the prefix. On sheet T, B3,'S'!C4 becomes
    // 'T'!B3,'S'!C4, and a range B3:B9 becomes 'T'!B3:B9. An empty list stays empty.
    while (i < refs.size()) {
        // One argument: a quoted sheet name may hold commas.
        std::size_t end = i;
        bool quoted = false;
        // A doubled apostrophe toggles the flag twice, so it leaves the quoting state as it was.
        for (; end < refs.size() && (quoted || refs[end] != ','); ++end) {
            if (refs[end] == '\'') quoted = !quoted;
        }
        const std::string arg = refs.substr(i, end - i);
        if (!out.empty()) out += ",";
        out += arg.find('!') == std::string::npos ? prefix + arg : arg;
        i = end + 1;
    }
    return out;
}

void SetText(std::vector<std::vector<std::string>>& texts, int column, int row,
             const std::string& text) {
    // Each row is checked against its own width as well as the row count.
    if (row < 0 || static_cast<std::size_t>(row) >= texts.size() || column < 0 ||
        static_cast<std::size_t>(column) >= texts[static_cast<std::size_t>(row)].size()) {
        throw std::out_of_range("row text outside the block");
    }
    texts[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
}

}  // namespace

// Must run before each form. It resets the formatting and helper-column state that FlushBlock,
// TakeDataCell and HideHelperColumns rely on. It also reads the sheet's book info into m_runInfo,
// which IsCellByCell and HelperColumn use; a null sheet leaves default book info.
void CSheetOutput::BeginForm(CWorkSheet* sheet, CSheetCmd* cmd, BOOL ignoreMemoryConnect,
                             int blockWidth) {
    m_pCurSheet = sheet;
    m_nBlockWidth = blockWidth;
    m_pCurCmd = cmd;
    m_bIgnoreMemoryConnect = ignoreMemoryConnect;
    m_runInfo = CBookInfo();
    if (sheet) sheet->GetBookInfo(m_runInfo);
    m_bBlockFormatted = FALSE;
    m_bHelperColumns = FALSE;
    m_nHelperLeft = -1;
    m_nHelperRight = -1;
    m_pendingHelpers.clear();
}

// Drops the form pointers and all row texts but keeps m_runInfo and the helper-column range, so
// HideHelperColumns still works afterwards.
void CSheetOutput::EndForm() {
    m_pCurSheet = nullptr;
    m_pCurCmd = nullptr;
    m_arrRowTexts.clear();
    m_arrHeaderRowTexts.clear();
}

BOOL CSheetOutput::IsCellByCell() const {
    return m_runInfo.NotMergeCell && !m_bIgnoreMemoryConnect ? TRUE : FALSE;
}

// Negative sizes count as zero. Record and header rows share one width, start as empty strings and
// replace any earlier texts.
void CSheetOutput::CreateRowTexts(int width, int height, int headerHeight) {
    const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
    m_arrRowTexts.assign(static_cast<std::size_t>(std::max(height, 0)),
                         std::vector<std::string>(w));
    m_arrHeaderRowTexts.assign(static_cast<std::size_t>(std::max(headerHeight, 0)),
                               std::vector<std::string>(w));
}

BOOL CSheetOutput::SetRowText(int column, int row, const std::string& text) {
    SetText(m_arrRowTexts, column, row, text);
    return TRUE;
}

BOOL CSheetOutput::SetHeaderRowText(int column, int row, const std::string& text) {
    SetText(m_arrHeaderRowTexts, column, row, text);
    return TRUE;
}

BOOL CSheetOutput::AppendRowTexts(CDataArea& block, int nRows) {
    return AppendTexts(m_arrRowTexts, block, nRows);
}

BOOL CSheetOutput::AppendHeaderRowTexts(CDataArea& block, int nRows) {
    return AppendTexts(m_arrHeaderRowTexts, block, nRows);
}

// Empties the first nRows record rows (all when nRows is 0 or less) and every header row. The row
// and column counts stay, so texts can be set again at the same positions.
BOOL CSheetOutput::ClearRowTexts(int nRows) {
    const std::size_t n = nRows <= 0
                              ? m_arrRowTexts.size()
                              : std::min(m_arrRowTexts.size(), static_cast<std::size_t>(nRows));
    for (std::size_t r = 0; r < n; ++r) {
        for (std::string& s : m_arrRowTexts[r]) s.clear();
    }
    for (auto& row : m_arrHeaderRowTexts) {
        for (std::string& s : row) s.clear();
    }
    return TRUE;
}

// Takes its options from the form's own book info, not from the run's.
BOOL CSheetOutput::WriteHeaderBlock(CWorkSheet& form, int column, int row, int width, int height,
                                    std::vector<CCellCustom>& headerCells,
                                    const std::vector<std::string>& values) {
    CBookInfo info;
    form.GetBookInfo(info);
    CExcelHelper& excel = *m_ctx.excel;
    // Without header cells, each form cell whose item is a command column gets that column's item
    // name as its header text. m_bBlockFormatted is then cleared, so the next FlushBlock formats
    // its first block afresh.
    if (form.GetHeaderCellCount() == 0) {
        if (info.m_option.BorderPattern && !info.NotMergeCell) {
            excel.SetRangeBorders(CRect(column, row, column + width, row + height),
                                  info.m_option.m_headerBorders, TRUE);
        }
        for (int i = 0; i < form.GetCellCount(); ++i) {
            CSheetCell cell;
            CCmdColumn col;
            if (!form.GetCellAt(i, cell) || !m_pCurCmd ||
                !m_pCurCmd->GetColumnByID(cell.m_dwItem, col)) {
                continue;
            }
            SetHeaderRowText(cell.m_ptPos.x, cell.m_ptPos.y, col.m_strColumnItem);
        }
        m_bBlockFormatted = FALSE;
        return TRUE;
    }
    // A literal item shows its label; any other item shows the value at its column's index in
    // values. The text goes straight into the sheet when cells are not merged, otherwise into the
    // header row texts, where an outside position throws std::out_of_range.
    for (CCellCustom& custom : headerCells) {
        const CSheetCell& cell = custom.m_cell;
        std::string text;
        if (IsLiteralItem(cell.m_dwItem)) {
            text = cell.m_strLabel;
        } else if (m_pCurCmd) {
            // An item without a column has no value to show.
            const int index = m_pCurCmd->FindColumnByID(cell.m_dwItem);
            if (index >= 0 && static_cast<std::size_t>(index) < values.size()) {
                text = values[static_cast<std::size_t>(index)];
            }
        }
        if (info.NotMergeCell) {
            excel.SetCellValue(cell.m_ptPos.x + column, cell.m_ptPos.y + row, text.c_str());
        } else {
            SetHeaderRowText(cell.m_ptPos.x, cell.m_ptPos.y, text);
        }
        custom.m_strPrev = text;
    }
    return TRUE;
}

BOOL CSheetOutput::ApplyCellFormat(const CSheetCell& cell, int col, int row) {
    if (IsCellByCell()) return FALSE;
    CExcelHelper& excel = *m_ctx.excel;
    if (!excel.ApplyCellStyle(cell, col, row)) return FALSE;
    excel.SetRangeBorders(CRect(col, row, col, row), cell.m_style.m_borders, TRUE);
    return TRUE;
}

BOOL CSheetOutput::ApplyCellFormatSpan(const CSheetCell& cell, int col, int row) {
    if (IsCellByCell()) return FALSE;
    CExcelHelper& excel = *m_ctx.excel;
    if (!excel.ApplyCellStyle(cell, col, row)) return FALSE;
    // A span below 1 counts as 1, so a cell spanning 3 columns and 2 rows at (4, 5) gets borders
    // over (4, 5)-(6, 6).
    const int right = col + std::max(cell.m_sizeSpan.cx, 1) - 1;
    const int bottom = row + std::max(cell.m_sizeSpan.cy, 1) - 1;
    excel.SetRangeBorders(CRect(col, row, right, bottom), cell.m_style.m_borders, TRUE);
    return TRUE;
}

// The pending block starts at the previous m_ptOutputPos (sx, sy) and ends on the row above row.
// The first flush of a form formats its first block once and remembers it in m_rcFormatBlock;
// later flushes copy that rectangle's formats over their whole range.
BOOL CSheetOutput::FlushBlock(int column, int row, const CBookInfo& info, CDataArea& block,
                              std::vector<CCellCustom>& cells, int blockWidth, int blockHeight,
                              BOOL bHeader, BOOL bFormat) {
    CExcelHelper& excel = *m_ctx.excel;
    const int sx = m_ptOutputPos.x;
    const int sy = m_ptOutputPos.y;
    const bool cellByCell = IsCellByCell() != FALSE;
    // 1. Cell by cell, values went straight into their cells.
    if ((bHeader || !bFormat) && cellByCell) return TRUE;
    // 2. Nothing pending: only the position moves.
    if (block.IsEmpty()) {
        m_ptOutputPos = CPoint(column, row);
        block.Free();
        return TRUE;
    }
    // 3. A named book cleared of its values only keeps its own formats.
    const bool formats = !(info.ClearSheet && !info.ClearFormat && !info.Bookname.empty());
    // 4.
    if (!m_bBlockFormatted && formats && !cellByCell) {
        for (const CCellCustom& c : cells) {
            ApplyCellFormat(c.m_cell, c.m_cell.m_ptPos.x + sx, c.m_cell.m_ptPos.y + sy);
        }
    }
    // 5.
    int fillTop = sy;
    // The first flush copies its own first block, so only the rows below it need pasting. Later
    // flushes copy the remembered block and paste from sy.
    if (!m_bBlockFormatted) {
        excel.CopyRange(sx, sy, sx + blockWidth, sy + blockHeight - 1);
        m_rcFormatBlock = CRect(sx, sy, sx + blockWidth, sy + blockHeight - 1);
        m_bBlockFormatted = TRUE;
        fillTop = sy + blockHeight;
    } else {
        excel.CopyRange(m_rcFormatBlock.left, m_rcFormatBlock.top, m_rcFormatBlock.right,
                        m_rcFormatBlock.bottom);
    }
    // 6.
    const int repeat = std::max(info.RepeatX, 1);
    int pasted = 0;
    if (fillTop <= row - 1 && formats) {
        for (int k = 0; k < repeat; ++k) {
            const int left = sx + (blockWidth + 1) * k;
            excel.PasteFormats(left, fillTop, left + blockWidth, row - 1);
        }
        pasted = repeat;
    }
    // 7. The pokes. A header is one block, poked over every repetition;
    // record rows hold the repeated records side by side, poked once.
    const CRect rc(sx + 1, sy + 1, column + blockWidth + 1, row <= 0 ? 1 : row);
    const int pokes = repeat > 1 && bFormat ? repeat : 1;
    for (int k = 0; k < pokes; ++k) {
        CRect moved = rc;
        moved.OffsetRect((blockWidth + 1) * k, 0);
        // A missing poke target or a failed poke frees the block and returns FALSE with
        // m_ptOutputPos unchanged; the later steps and the helper refresh are skipped.
        if (!m_pDdeWnd || !m_pDdeWnd->Poke(moved, block)) {
            block.Free();
            return FALSE;
        }
    }
    RefreshHelpers(row);
    // 8.
    if (info.m_option.BorderPattern && !bHeader && !cellByCell) {
        excel.SetRangeBorders(CRect(sx, sy, sx + blockWidth, sy + blockHeight - 1),
                              info.m_option.m_detailBorders, TRUE);
    }
    // 9.
    if (!info.NotMergeCell) {
        for (const CCellCustom& c : cells) {
            const CSheetCell& cell = c.m_cell;
            if (cell.m_sizeSpan.cx > 1 || cell.m_sizeSpan.cy > 1) {
                const int x = cell.m_ptPos.x + sx;
                const int y = cell.m_ptPos.y + sy;
                excel.MergeCells(CRect(x, y, x + std::max(cell.m_sizeSpan.cx, 1) - 1,
                                       y + std::max(cell.m_sizeSpan.cy, 1) - 1));
            }
        }
    }
    // 10.
    if ((formats && !info.NotMergeCell) || m_bIgnoreMemoryConnect) {
        for (const CCellCustom& c : cells) {
            ApplyCellFormatSpan(c.m_cell, c.m_cell.m_ptPos.x + sx, c.m_cell.m_ptPos.y + sy);
        }
    }
    // 11. The finished first block over the rows below it.
    excel.CopyRange(sx, sy, sx + blockWidth, sy + blockHeight - 1);
    if (sy + blockHeight < row && formats) {
        const int times = pasted ? pasted : 1;
        for (int k = 0; k < times; ++k) {
            const int left = sx + (blockWidth + 1) * k;
            const int top = k == 0 ? sy + blockHeight : sy;
            excel.PasteFormats(left, top, left + blockWidth, row - 1);
        }
    }
    // 12.
    m_ptOutputPos = CPoint(column, row);
    block.Free();
    return TRUE;
}

// Helper cells start right of every repetition and its gap column: StartColumn 1, RepeatX 2 and
// blockWidth 4 give 1 + 2 * 5 = 11. Reads m_runInfo, so BeginForm must have run.
int CSheetOutput::HelperColumn(int blockWidth) const {
    return m_runInfo.StartColumn + std::max(m_runInfo.RepeatX, 1) * (blockWidth + 1);
}

// Keeps the leftmost and rightmost helper column, so HideHelperColumns can hide them as one range.
void CSheetOutput::NoteHelperColumn(int column) {
    m_bHelperColumns = TRUE;
    if (m_nHelperLeft < 0 || column < m_nHelperLeft) m_nHelperLeft = column;
    m_nHelperRight = std::max(m_nHelperRight, column);
}

// Every pending helper is rewritten so its result counts the values just poked. A helper on a row
// above row is then dropped; those at row or below stay for the next flush. The list is compacted
// in place and keeps its order.
void CSheetOutput::RefreshHelpers(int row) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_pendingHelpers.size(); ++i) {
        const PendingHelper& h = m_pendingHelpers[i];
        m_ctx.excel->SetCellValue(h.column, h.row, h.formula.c_str());
        // A helper on a block row not yet poked names records still held
        // in the row's texts.
        if (h.row < row) continue;
        if (kept != i) m_pendingHelpers[kept] = m_pendingHelpers[i];
        ++kept;
    }
    m_pendingHelpers.resize(kept);
}

// Collects the cell names a sum will use. Up to 30 names (kMaxArguments) are listed. On the 31st
// call, when lowestRow is 1 or more, those 30 fold into one formula in a helper cell at
// HelperColumn(blockWidth)+index on row blockTop. The list then restarts as the helper's name plus
// the new name, with a count of 2. When lowestRow is below 1 nothing folds: the list stops at 30
// names while m_strFirstRef and m_strLastRef keep the range.
void CSheetOutput::TakeDataCell(CCellCustom& cell, int column, int row, int index, int blockWidth,
                                int lowestRow, int blockTop) {
    std::string name;
    CExcelHelper::GetCellName(column, row, name);
    if (cell.m_strFirstRef.empty()) cell.m_strFirstRef = name;
    if (cell.m_nRefs >= kMaxArguments && lowestRow >= 1) {
        // The names so far fold into a helper cell, which stands in for them.
        std::string head;
        cell.m_sum.GetFormula(head);
        const int helper = HelperColumn(blockWidth) + index;
        const std::string formula = head + "(" + cell.m_strRefs + ")";
        m_ctx.excel->SetCellValue(helper, blockTop, formula.c_str());
        // Cell by cell the named values are in the sheet already; otherwise
        // they may wait in the block until its flush.
        if (!IsCellByCell()) m_pendingHelpers.push_back({helper, blockTop, formula});
        NoteHelperColumn(helper);
        std::string helperName;
        CExcelHelper::GetCellName(helper, blockTop, helperName);
        cell.m_strRefs = helperName;
        cell.m_strFirstRef = helperName;
        cell.m_nRefs = 1;
    }
    if (cell.m_nRefs < kMaxArguments) {
        if (!cell.m_strRefs.empty()) cell.m_strRefs += ",";
        cell.m_strRefs += name;
    }
    cell.m_strLastRef = name;
    ++cell.m_nRefs;
}

// Always returns TRUE: unmerged runs and cells whose style cannot be applied are skipped. A span
// over one cell is merged before its borders are drawn.
BOOL CSheetOutput::WriteCellFormat(const CSheetCell& cell, int column, int row) {
    if (m_runInfo.NotMergeCell) return TRUE;
    CExcelHelper& excel = *m_ctx.excel;
    if (!excel.ApplyCellStyle(cell, column, row)) return TRUE;
    const int right = column + std::max(cell.m_sizeSpan.cx, 1) - 1;
    const int bottom = row + std::max(cell.m_sizeSpan.cy, 1) - 1;
    if (right > column || bottom > row) excel.MergeCells(CRect(column, row, right, bottom));
    excel.SetRangeBorders(CRect(column, row, right, bottom), cell.m_style.m_borders, TRUE);
    return TRUE;
}

// The arguments are the references carried from earlier sheets, then this sheet's: the range
// m_strFirstRef:m_strLastRef when r is below 1, otherwise the listed names. For example, carried
// 'S'!B3:B40 and range B2:B9 give head('S'!B3:B40,B2:B9). Returns FALSE only when writing a
// formula fails.
BOOL CSheetOutput::WriteSubtotal(CCellCustom& cell, int x, int y, int r, const CBookInfo&) {
    CExcelHelper& excel = *m_ctx.excel;
    const int col = cell.m_sum.m_ptPos.x + x;
    const int row = cell.m_sum.m_ptPos.y + y;
    WriteCellFormat(static_cast<const CSheetCell&>(cell.m_sum), col, row);
    std::string head;
    cell.m_sum.GetFormula(head);
    std::string args = cell.m_strCarried;
    const std::string here =
        r < 1 ? cell.m_strFirstRef.empty() ? "" : cell.m_strFirstRef + ":" + cell.m_strLastRef
              : cell.m_strRefs;
    if (!here.empty()) args += (args.empty() ? "" : ",") + here;
    // A sum of a type without a function writes nothing.
    if (!args.empty() && !head.empty() &&
        !excel.SetCellValue(col, row, (head + "(" + args + ")").c_str())) {
        return FALSE;
    }
    // The references are cleared whether or not a formula was written, so the next subtotal starts
    // a new group.
    cell.m_nRefs = 0;
    cell.m_strRefs.clear();
    cell.m_strFirstRef.clear();
    cell.m_strCarried.clear();
    // A grand-total sum collects this subtotal's cell name, using the same 30-name fold as
    // TakeDataCell.
    if (cell.m_sum.m_bGrandTotal) {
        std::string name;
        CExcelHelper::GetCellName(col, row, name);
        if (cell.m_nGrandRefs >= kMaxArguments) {
            std::string total;
            cell.m_sum.GetTotalFormula(total);
            const int cellCount = m_pCurSheet ? m_pCurSheet->GetCellCount() : 0;
            // Right of the folds of the data cells, one column per cell.
            int index = 0;
            if (m_pCurSheet) {
                for (int i = 0; i < cellCount; ++i) {
                    CSheetCell c;
                    if (m_pCurSheet->GetCellAt(i, c) && c.m_dwItem == cell.m_cell.m_dwItem) {
                        index = i;
                        break;
                    }
                }
            }
            // Grand-total helpers sit right of the data helpers. With HelperColumn 5, 6 form cells
            // and the sum's item first found at cell 2, the helper goes to column 5 + 6 + 2 = 13,
            // on the subtotal's row.
            const int helper = HelperColumn(m_nBlockWidth) + cellCount + index;
            if (!excel.SetCellValue(helper, row,
                                    (total + "(" + cell.m_strGrandRefs + ")").c_str())) {
                return FALSE;
            }
            NoteHelperColumn(helper);
            std::string helperName;
            CExcelHelper::GetCellName(helper, row, helperName);
            cell.m_strGrandRefs = helperName;
            cell.m_nGrandRefs = 1;
        }
        if (cell.m_nGrandRefs < kMaxArguments) {
            if (!cell.m_strGrandRefs.empty()) cell.m_strGrandRefs += ",";
            cell.m_strGrandRefs += name;
        }
        ++cell.m_nGrandRefs;
    }
    return TRUE;
}

// Static, and touches only the sum cells among the given cells.
void CSheetOutput::CarryReferences(std::vector<CCellCustom>& cells, const std::string& sheet,
                                   int r) {
    for (CCellCustom& cell : cells) {
        if (!cell.m_cell.m_bSum) continue;
        if (r < 1) {
            // A range cannot run from one sheet into another: the part on
            // the old sheet goes on as an argument of its own.
            if (!cell.m_strFirstRef.empty()) {
                if (!cell.m_strCarried.empty()) cell.m_strCarried += ",";
                cell.m_strCarried += OnSheet(cell.m_strFirstRef + ":" + cell.m_strLastRef, sheet);
            }
            cell.m_strFirstRef.clear();
            cell.m_strLastRef.clear();
            cell.m_strRefs.clear();
            cell.m_nRefs = 0;
        } else {
            // Listed names keep their count, so that the list still folds.
            cell.m_strRefs = OnSheet(cell.m_strRefs, sheet);
        }
        // Grand-total references are renamed in both modes.
        cell.m_strGrandRefs = OnSheet(cell.m_strGrandRefs, sheet);
    }
}

// Total borders go on once, before the first grand-total cell, over the block's sum rows. The
// result is TRUE when any grand-total cell exists, even if no formula was written for it.
BOOL CSheetOutput::WriteGrandTotals(std::vector<CCellCustom>& cells, int x, int y, int blockWidth,
                                    int sumRows, const CBookInfo& info) {
    CExcelHelper& excel = *m_ctx.excel;
    bool any = false;
    for (CCellCustom& cell : cells) {
        if (!cell.m_cell.m_bSum || !cell.m_sum.m_bGrandTotal) continue;
        if (!any && info.m_option.BorderPattern && !IsCellByCell()) {
            excel.SetRangeBorders(CRect(x, y, x + blockWidth, y + sumRows - 1),
                                  info.m_option.m_totalBorders, TRUE);
        }
        any = true;
        const int col = cell.m_sum.m_ptPos.x + x;
        const int row = cell.m_sum.m_ptPos.y + y;
        WriteCellFormat(static_cast<const CSheetCell&>(cell.m_sum), col, row);
        std::string total;
        cell.m_sum.GetTotalFormula(total);
        if (!cell.m_strGrandRefs.empty() && !total.empty()) {
            excel.SetCellValue(col, row, (total + "(" + cell.m_strGrandRefs + ")").c_str());
        }
    }
    return any ? TRUE : FALSE;
}

// Hides one range, from the leftmost to the rightmost noted helper column; nothing happens when no
// helper was written.
void CSheetOutput::HideHelperColumns() {
    if (!m_bHelperColumns || m_nHelperLeft < 0) return;
    RECT rc{m_nHelperLeft, 0, m_nHelperRight, 0};
    m_ctx.excel->HideColumns(rc);
}

}  // namespace ssout
