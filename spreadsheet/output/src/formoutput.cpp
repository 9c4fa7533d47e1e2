// The output of result records through a spreadsheet form: a block of cells
// per record under a header, suppressed repeats, breaks with subtotals,
// pages, records side by side, grand totals, then the after-output steps.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>

#include "spreadsheet/output/sheetoutput.h"
#include "spreadsheet/sheetdoc.h"

namespace ssout {

namespace {

// A load file's name made absolute; names of another system's form stay.
std::string AbsoluteBookPath(const std::string& name) {
    // Names that start with two backslashes, or whose second character is a colon, are taken as
    // already rooted and returned as they are; any other name is resolved against the current
    // directory.
    if (name.rfind("\\\\", 0) == 0 || (name.size() > 1 && name[1] == ':')) return name;
    std::error_code ec;
    const auto path = std::filesystem::absolute(name, ec);
    // If the path cannot be made absolute, the name is returned unchanged, so a load is still
    // tried with it.
    return ec ? name : path.string();
}

// The value a record cell shows for the record: its label for a literal.
std::string CellText(const CCellCustom& cell, int column, const std::vector<std::string>& values) {
    // Literal cells ignore the record. Other cells read the record's column; a column of -1 or
    // past the end of values gives an empty string, and that is what the break and suppress
    // comparisons then see.
    if (IsLiteralItem(cell.m_cell.m_dwItem)) return cell.m_cell.m_strLabel;
    if (column >= 0 && static_cast<std::size_t>(column) < values.size()) {
        return values[static_cast<std::size_t>(column)];
    }
    return {};
}

// Clears the running flag of the link however the run ends.
class RunningFlag {
  public:
    explicit RunningFlag(CExcelHelper& excel) : excel_(excel) { excel_.m_bOutputRunning = TRUE; }
    ~RunningFlag() { excel_.m_bOutputRunning = FALSE; }
    // Copying is deleted so no second object can clear the flag while the first still holds it.
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

  private:
    CExcelHelper& excel_;
};

}  // namespace

std::string CSheetOutput::FormatName(const std::string& command, const std::string& text) const {
    // Returns text unchanged when it is empty, when no command-info callback is set, when the
    // command has no info or when formatting fails. The book, sheet and save names all pass
    // through here.
    if (text.empty() || !m_ctx.commandInfo) return text;
    ComPtr<ICommandInfo> info = m_ctx.commandInfo(command);
    if (!info) return text;
    BSTR out;
    if (FAILED(info->GetFormatString(BSTR(text), &out))) return text;
    return out.str();
}

// Loads the commands before the run, then outputs with bTestOutput FALSE so the form is read
// through the form store. The columns are narrowed to SHORT, and the result is always 0.
LONG CSheetOutput::ExecuteExcelOutput(const std::string& lpszCommandname,
                                      const std::string& lpszFormname, LONG nStartRecNo,
                                      LONG nEndRecNo, LONG nStartColumn, LONG nEndColumn) {
    if (m_ctx.forms) m_ctx.forms->LoadCommands();
    DoExcelOutput(lpszCommandname, lpszFormname, nStartRecNo, nEndRecNo,
                  static_cast<SHORT>(nStartColumn), static_cast<SHORT>(nEndColumn), FALSE);
    return 0;
}

// Switches the rows to direct fetch for one output and returns how many records were fetched;
// without rows nothing runs and 0 comes back.
LONG CSheetOutput::ExecuteExcelOutputToFetch(const std::string& lpszCommandname,
                                             const std::string& lpszFormname, LONG nStartRecNo,
                                             LONG nEndRecNo, LONG nStartColumn, LONG nEndColumn) {
    if (!m_ctx.rows) return 0;
    if (m_ctx.forms) m_ctx.forms->LoadCommands();
    m_ctx.rows->SetDirectFetch(TRUE);
    ExecuteExcelOutput(lpszCommandname, lpszFormname, nStartRecNo, nEndRecNo, nStartColumn,
                       nEndColumn);
    m_ctx.rows->SetDirectFetch(FALSE);
    return m_ctx.rows->GetFetchedCount();
}

// Every path returns 0; failures are reported through Message instead.
LONG CSheetOutput::DoExcelOutput(const std::string& lpszCommand, const std::string& lpszForm,
                                 LONG nFirstRecord, LONG nLastRecord, SHORT nFirstColumn,
                                 SHORT nLastColumn, BOOL bTestOutput) {
    if (!m_ctx.excel || !m_ctx.rows || !m_ctx.forms) return 0;
    CExcelHelper& excel = *m_ctx.excel;
    OutputRows& rows = *m_ctx.rows;
    ui::WaitCursorScope wait(m_ctx.busy);

    // 1-4: the command, its columns and the working form.
    m_bHelperColumns = FALSE;
    CSheetCmd* cmd = m_ctx.forms->GetCommand(lpszCommand);
    if (!cmd) return 0;
    // The caller's setting is kept in ignore: page copy may switch the link's setting off, while
    // BeginForm and the cancel path still use the original value.
    const BOOL ignore = m_ctx.ignoreMemoryConnect;
    excel.SetIgnoreMemoryConnect(ignore);
    // Built only after the command is found, so an unknown command returns without touching the
    // flag.
    RunningFlag running(excel);
    auto form = std::make_unique<CWorkSheet>();
    try {
        // Columns are loaded on demand when the command has none yet.
        if (cmd->GetColumnCount() == 0) m_ctx.forms->LoadCommandColumns(cmd);
        if (!lpszForm.empty()) {
            // A form that cannot be read whole is not output in place of
            // the one the user chose.
            bool read = false;
            // A test output copies the form the command already holds. A normal output asks the
            // form store for a copy by command and form name.
            if (bTestOutput) {
                if (const CWorkSheet* held = cmd->FindForm(lpszForm)) {
                    *form = *held;
                    read = true;
                }
            } else {
                read = m_ctx.forms->GetFormCopy(lpszCommand, lpszForm, *form) != FALSE;
            }
            if (!read) {
                Message(kErrorOccurred);
                return 0;
            }
        } else {
            // Without a form name, the current sheet is opened and a default form is built from
            // its page setup and cell style over columns nFirstColumn to nLastColumn.
            if (!excel.OpenSheet("")) {
                if (!excel.m_strError.empty()) Message(excel.m_strError);
                return 0;
            }
            CSheetFmt fmt;
            excel.GetPageSetup(fmt);
            CCellStyle style;
            excel.GetCellStyle(style);
            if (!cmd->BuildDefaultForm(fmt, style, form.get(), nFirstColumn, nLastColumn)) return 0;
            CBookInfo fresh;
            fresh.DispColumn = TRUE;
            fresh.Sheetname.clear();
            fresh.StartRow = 0;
            fresh.StartColumn = 0;
            form->SetBookInfo(fresh);
        }
    } catch (const CSheetComError& e) {
        // A COM error while reading or building the form ends the run with its message, before the
        // dialog exists.
        Message(SheetComErrorText(e.Error()));
        return 0;
    }

    // 5-6: the run's settings and the target.
    CCancelDlg dlg;
    // If the dialog cannot be created, the run goes on without one and cannot be canceled from it.
    const bool dialog = dlg.Create(m_ctx.progress) != FALSE;
    CBookInfo info;
    form->GetBookInfo(info);
    const std::string bookName = FormatName(lpszCommand, info.Bookname);
    const std::string sheetName = FormatName(lpszCommand, info.Sheetname);
    if (info.PageCopy) excel.SetIgnoreMemoryConnect(FALSE);
    const int startCol = info.StartColumn;
    const int startRow = info.StartRow;
    // RepeatX is the number of records placed side by side in one block row; 0 or less counts as
    // 1.
    const int repeat = std::max(info.RepeatX, 1);
    m_ptOutputPos = CPoint(startCol, startRow);
    BOOL attached = TRUE;
    // Cancel in the progress dialog gives up a spreadsheet application
    // that is still starting.
    excel.SetStartCancel([&] {
        if (m_ctx.pump) m_ctx.pump->Pump();
        return dialog && dlg.IsCanceled();
    });
    // With no book name, a named form opens its sheet in the current book, while a default form
    // keeps the sheet opened in step 4.
    if (bookName.empty()) {
        if (!lpszForm.empty()) attached = excel.OpenSheet(sheetName);
    } else {
        attached = excel.OpenBook(bookName, sheetName);
    }
    excel.SetStartCancel({});
    // Failing to attach ends the run before any cell is written, with the link's error text when
    // there is one.
    if (!attached) {
        dlg.DestroyWindow();
        if (!excel.m_strError.empty()) Message(excel.m_strError);
        return 0;
    }

    // 7: the progress dialog in front, the poke target. No clipboard stands
    // in for a target that cannot be had.
    if (dialog) dlg.SetActiveWindow();
    // A failed poke target does not stop the form setup below, but the record loop is skipped and
    // kCannotOutput is reported.
    bool failed = !OpenPokeTarget();
    bool tooManyColumns = false;
    bool anyError = false;
    std::string errorText;
    bool screenOff = false;
    // Holds the text rows waiting to be poked. AppendRowTexts and AppendHeaderRowTexts return
    // false when it can take no more, and each caller then flushes and appends again.
    CDataArea block(m_ctx.blockLimit);
    std::vector<CCellCustom> cells;
    std::vector<CCellCustom> headers;
    // Records written so far. Subtotals need at least one, messages are pumped every 100, and
    // final totals are written only when it is non-zero.
    int written = 0;

    try {
        // 8.
        if (!info.PageCopy) {
            // Screen updating stays on during page copy. It is switched back on after the run
            // whatever happens.
            excel.SetScreenUpdating(FALSE);
            screenOff = true;
        }
        if (info.ClearSheet) excel.ClearSheet(info.ClearFormat);
        CCellStyle base;
        form->GetDefaultStyle(base);
        excel.SetBaseStyle(base);
        if (info.SetFormat) {
            CSheetFmt fmt;
            form->GetSheetFmt(fmt);
            excel.SetPageSetup(fmt);
        }
        // 9: the column grid; its widths once per repetition.
        std::vector<DWORD> edges;
        int bottom = 0;
        // edges holds column boundaries, so 4 edges make 3 grid columns. With repeat 2 and
        // startCol 1, the widths are set from column 1 and again from column 4.
        form->BuildColumnMap(edges, bottom);
        const int gridColumns = std::max(static_cast<int>(edges.size()) - 1, 0);
        if (!info.NotMergeCell) {
            for (int i = 0; i < repeat; ++i)
                excel.SetColumnWidths(edges, startCol + gridColumns * i);
        }
        // 10: the working cells.
        int blockWidth = 0;
        int lowestRow = 0;
        int largestColumn = 0;
        for (int i = 0; i < form->GetCellCount(); ++i) {
            CCellCustom c;
            form->GetCellAt(i, c.m_cell);
            // m_bSum is cleared so only the sums loaded below mark a cell.
            c.m_cell.m_bSum = FALSE;
            const CSheetCell& cell = c.m_cell;
            // blockWidth ends as the last column any cell covers: a cell at x 2 spanning 3 columns
            // covers 2 to 4, giving 4. A span of 0 counts as 1.
            blockWidth = std::max(blockWidth, cell.m_ptPos.x + std::max(cell.m_sizeSpan.cx, 1) - 1);
            lowestRow = std::max(lowestRow, cell.m_ptPos.y + std::max(cell.m_sizeSpan.cy, 1) - 1);
            largestColumn = std::max(largestColumn, cell.m_ptPos.x);
            cells.push_back(std::move(c));
        }
        bool pageSums = false;
        bool breakSums = false;
        for (int i = 0; i < form->GetSumCount(); ++i) {
            CSheetSum sum;
            form->GetSumAt(i, sum);
            // A sum with a parent item is a break sum, otherwise a page sum. It attaches to the
            // first cell showing its item. That cell's index goes into the first cell showing the
            // parent item, which makes that cell a break key with m_nSumCell of 0 or more.
            const bool byBreak = sum.m_dwParent != kExcelNoItem;
            (byBreak ? breakSums : pageSums) = true;
            int summed = -1;
            for (std::size_t k = 0; k < cells.size(); ++k) {
                if (cells[k].m_cell.m_dwItem == sum.m_dwItem) {
                    cells[k].m_sum = sum;
                    cells[k].m_cell.m_bSum = TRUE;
                    summed = static_cast<int>(k);
                    break;
                }
            }
            // A break sum whose item no cell shows marks no key cell.
            if (!byBreak || summed < 0) continue;
            for (CCellCustom& c : cells) {
                if (c.m_cell.m_dwItem == sum.m_dwParent) {
                    c.m_nSumCell = summed;
                    break;
                }
            }
        }
        // In header mode the form lists its header cells. They widen the block like record cells
        // but do not add to lowestRow.
        form->SetHeaderMode(TRUE);
        for (int i = 0; i < form->GetCellCount(); ++i) {
            CCellCustom c;
            form->GetCellAt(i, c.m_cell);
            const CSheetCell& cell = c.m_cell;
            blockWidth = std::max(blockWidth, cell.m_ptPos.x + std::max(cell.m_sizeSpan.cx, 1) - 1);
            largestColumn = std::max(largestColumn, cell.m_ptPos.x);
            headers.push_back(std::move(c));
        }
        CSize headerArea;
        if (!headers.empty()) form->GetHeaderArea(headerArea);
        form->SetHeaderMode(FALSE);
        CSize recordArea;
        form->GetRecordArea(recordArea);
        CSize sumArea;
        form->GetSumArea(sumArea);
        // A record block is at least one row high, even when the record area is empty.
        const int blockHeight = std::max(static_cast<int>(recordArea.cy), 1);
        const int sumRows = static_cast<int>(sumArea.cy);
        // Without header cells, the header height is bottom from the column map.
        const int headerRows = headers.empty() ? bottom : static_cast<int>(headerArea.cy);
        const bool hasHeaderCells = !headers.empty();
        BeginForm(form.get(), cmd, ignore, blockWidth);
        const bool cellByCell = IsCellByCell() != FALSE;
        // Each side-by-side record starts right after the previous block's last column: with
        // blockWidth 4, the second record starts at startCol + 5.
        const int step = blockWidth + 1;
        // A sum over one-row blocks is a range of one column; records side
        // by side leave gaps in that column, so their sums list every cell.
        const int sumShape = repeat > 1 ? std::max(lowestRow, 1) : lowestRow;

        // 11: the first page as the template of every page.
        int templateTop = 0;
        if (info.PageCopy && info.LinesOfPage > 0) {
            // The first LinesOfPage rows are copied, and copied again through the scratch book.
            // Later pages are pasted from that book with CopyScratchRows, and it is closed at the
            // end.
            excel.CopyRows(0, 0, blockWidth + 1, info.LinesOfPage - 1);
            excel.CopyRowsViaScratchBook(0, 0, blockWidth + 1, info.LinesOfPage - 1);
        }
        // 12: records side by side share the lines of their block row.
        CreateRowTexts((repeat - 1) * step + largestColumn + 1, blockHeight, headerRows);

        // 13.
        const int version = excel.GetVersion();
        // Too wide a block skips the record output and is reported as kTooManyColumns; versions
        // before 12 allow a last column index of 255.
        if ((blockWidth > 255 && version < 12) || blockWidth > 16384) tooManyColumns = true;

        if (!failed && !tooManyColumns) {
            // 14.
            std::vector<int> columnOf(cells.size(), -1);
            for (std::size_t i = 0; i < cells.size(); ++i) {
                // -1 marks a cell whose item is no column of the command; such cells are not
                // written for records.
                columnOf[i] = cmd->FindColumnByID(cells[i].m_cell.m_dwItem);
            }
            std::string subCaption;
            std::string grandCaption;
            form->GetSubtotalString(subCaption);
            form->GetGrandtotalString(grandCaption);
            LONG nColumns = 0;
            LONG nRecords = 0;
            std::vector<LONG> types;
            // If the column types cannot be read, nRecords is 0, so an open end gives last -1 and
            // no record is written.
            if (!rows.GetColumnTypes(nColumns, nRecords, types)) nRecords = 0;
            // -1 means from the first record or to the last: with 50 records, -1 and -1 output
            // records 0 to 49.
            const LONG first = nFirstRecord == -1 ? 0 : nFirstRecord;
            const LONG last = nLastRecord == -1 ? nRecords - 1 : nLastRecord;
            // A positive row limit from the context replaces the one for the application version.
            const long sheetLimit =
                m_ctx.sheetRowLimit > 0 ? m_ctx.sheetRowLimit : SheetRowLimit(version);

            int col = startCol;
            int row = startRow;
            auto flush = [&](const CBookInfo& with, std::vector<CCellCustom>& of, int height,
                             BOOL bHeader, BOOL bFormat) {
                // Every flush writes the pending text block from startCol at the current row. A
                // failure sets failed, which ends the record loop and skips the totals.
                if (FlushBlock(startCol, row, with, block, of, blockWidth, height, bHeader,
                               bFormat)) {
                    return true;
                }
                failed = true;
                return false;
            };
            auto headerBorder = [&]() {
                if (info.m_option.BorderPattern && !cellByCell) {
                    // The border is drawn after row has moved past the header, so it starts
                    // headerRows back and spans lowestRow rows.
                    excel.SetRangeBorders(CRect(startCol, row - headerRows, startCol + blockWidth,
                                                row - headerRows + lowestRow),
                                          info.m_option.m_headerBorders, TRUE);
                }
            };
            // The header block at the current row, its rows poked with
            // their formats (step 15).
            auto writeHeader = [&](const std::vector<std::string>& values) {
                WriteHeaderBlock(*form, startCol, row, blockWidth, headerRows, headers, values);
                // If the block is full, the pending record rows are flushed first and the header
                // rows appended again.
                if (!AppendHeaderRowTexts(block, headerRows)) {
                    if (!flush(info, cells, blockHeight, FALSE, FALSE)) return false;
                    AppendHeaderRowTexts(block, headerRows);
                }
                ClearRowTexts(0);
                row += headerRows;
                // Header cells are flushed with their own formats; without them, the record cells'
                // formats serve for the header rows.
                const bool ok = hasHeaderCells ? flush(info, headers, headerRows, TRUE, TRUE)
                                               : flush(info, cells, headerRows, FALSE, TRUE);
                if (!ok) return false;
                m_ptOutputPos.y = row;
                headerBorder();
                m_bBlockFormatted = FALSE;
                return true;
            };
            // The caption and border of the first subtotal at the row.
            bool captionDone = false;
            auto subtotal = [&](CCellCustom& c) {
                // Only the first subtotal at a row flushes pending rows, draws the total border
                // over sumRows rows and writes the caption. captionDone is reset for each record
                // and before the final totals.
                if (!captionDone) {
                    if (!flush(info, cells, blockHeight, FALSE, FALSE)) return false;
                    if (info.m_option.BorderPattern && !cellByCell) {
                        excel.SetRangeBorders(
                            CRect(startCol, row, startCol + blockWidth, row + sumRows - 1),
                            info.m_option.m_totalBorders, TRUE);
                    }
                    excel.SetCellValue(startCol, row, subCaption.c_str());
                    captionDone = true;
                }
                WriteSubtotal(c, startCol, row, sumShape, info);
                return true;
            };
            // The row jumps: what is pending goes where it belongs first.
            auto jumpTo = [&](int target) {
                // Pending rows are flushed before the jump, because a flush writes at the current
                // row.
                if (!block.IsEmpty() && !flush(info, cells, blockHeight, FALSE, FALSE)) {
                    return false;
                }
                row = target;
                m_ptOutputPos = CPoint(startCol, row);
                return true;
            };

            // A failed header sets `failed`, which ends the run below.
            if (!hasHeaderCells && info.DispColumn) writeHeader({});
            int inRepeat = 0;  // records placed in the current block row
            int onPage = 0;
            int onSheet = 0;
            std::vector<std::string> values;
            for (LONG rec = first; !failed && rec <= last; ++rec) {
                // 16.
                if (!rows.GetRecordStrings(rec, values)) break;
                // 17.
                if (rec == first) {
                    // Header cells take the first record's values. Without shown headers, a single
                    // space goes in the start cell unless writing cell by cell.
                    if (hasHeaderCells && info.DispColumn && !writeHeader(values)) break;
                    if (!info.DispColumn && !cellByCell)
                        excel.SetCellValue(startCol, startRow, " ");
                }
                // 18: past the sheet's rows a new sheet from the start cell.
                // Every row the output took counts, its headers and totals
                // too: counting records alone ran past the sheet's end.
                if (row - startRow > sheetLimit) {
                    // With a limit of 65536 and startRow 2, a new sheet starts once row passes
                    // 65538. Pending rows are flushed onto the old sheet first, and its name is
                    // kept for CarryReferences.
                    if (!flush(info, cells, blockHeight, FALSE, FALSE)) break;
                    const std::string leftSheet = PokeTarget()->m_strSheet;
                    // The poke target is renamed to the newly opened book and sheet and
                    // reconnected; if any step fails, the run ends as failed.
                    if (!excel.OpenSheet(sheetName) ||
                        !excel.GetBookAndSheetName(PokeTarget()->m_strBook,
                                                   PokeTarget()->m_strSheet) ||
                        !PokeTarget()->Reconnect()) {
                        failed = true;
                        break;
                    }
                    col = startCol;
                    row = startRow;
                    inRepeat = 0;
                    m_ptOutputPos = CPoint(startCol, startRow);
                    if (!info.NotMergeCell) excel.SetColumnWidths(edges, startCol);
                    // A new sheet starts a new page: left counting, the
                    // page breaks by count stopped for the rest of the run.
                    onSheet = 0;
                    onPage = 0;
                    m_bBlockFormatted = FALSE;
                    CarryReferences(cells, leftSheet, sumShape);
                }
                // 19: subtotals before the first record of a new key, at
                // the top of a new sheet too when the key changed there.
                captionDone = false;
                bool subWritten = false;
                if (written > 0 && breakSums) {
                    for (std::size_t i = 0; i < cells.size() && !failed; ++i) {
                        if (cells[i].m_nSumCell < 0) continue;
                        // A key cell whose text differs from the previous record's writes
                        // subtotals for every sum attached under it: keys A, A, B give subtotals
                        // before the B record.
                        if (cells[i].m_strPrev == CellText(cells[i], columnOf[i], values)) continue;
                        for (CCellCustom& s : cells) {
                            if (!s.m_cell.m_bSum || s.m_sum.m_dwParent != cells[i].m_cell.m_dwItem)
                                continue;
                            if (!subtotal(s)) break;
                            subWritten = true;
                        }
                    }
                    if (failed) break;
                }
                // 20: a page break on a changed value.
                bool due = false;
                // Value page breaks are checked only after the first record on the sheet. Header
                // cells keep their last value here, while record cells update m_strPrev when
                // written below.
                if (onSheet > 0) {
                    for (std::size_t i = 0; i < cells.size() && !due; ++i) {
                        due = cells[i].m_cell.m_bPageBreak &&
                              cells[i].m_strPrev != CellText(cells[i], columnOf[i], values);
                    }
                    if (!due) {
                        for (CCellCustom& h : headers) {
                            if (!h.m_cell.m_bPageBreak) continue;
                            const std::string v =
                                CellText(h, cmd->FindColumnByID(h.m_cell.m_dwItem), values);
                            if (h.m_strPrev != v) {
                                h.m_strPrev = v;
                                due = true;
                                break;
                            }
                        }
                    }
                }
                // 21.
                const bool byCount = info.m_option.PageBreak && info.m_option.RowsOfPage > 0 &&
                                     onPage == info.m_option.RowsOfPage;
                if (onSheet > 0 && (byCount || due)) {
                    // A new page starts a new block row: the records placed
                    // side by side so far go in first.
                    if (inRepeat != 0) {
                        if (!cellByCell && !AppendRowTexts(block, 0)) {
                            if (!flush(info, cells, blockHeight, FALSE, FALSE)) break;
                            AppendRowTexts(block, 0);
                        }
                        ClearRowTexts(0);
                        inRepeat = 0;
                        col = startCol;
                        row += blockHeight;
                    }
                    // Page sums are written as subtotals at every page break, even when no break
                    // key changed.
                    if (pageSums) {
                        for (CCellCustom& s : cells) {
                            if (!s.m_cell.m_bSum || s.m_sum.m_dwParent != kExcelNoItem) continue;
                            if (!subtotal(s)) break;
                        }
                        if (failed) break;
                        subWritten = true;
                    }
                    // The rows taken by subtotals are skipped before the page moves on.
                    if (subWritten && !jumpTo(row + sumRows)) break;
                    if (info.LinesOfPage > 0) {
                        const int lines = info.LinesOfPage;
                        // row is rounded up to a multiple of LinesOfPage: with 50 lines, row 73
                        // becomes 100 and row 100 stays. With page copy, the template is pasted
                        // there.
                        if (!jumpTo((row + lines - 1) / lines * lines)) break;
                        if (info.PageCopy) {
                            excel.CopyScratchRows(0, templateTop, blockWidth + 1, lines - 1);
                            excel.PasteAll(0, row);
                        }
                    } else {
                        // Without fixed page lines, a page break is inserted at the row instead.
                        excel.AddPageBreak(startCol, row);
                    }
                    // Each later page keeps the start offset: pending rows are flushed without
                    // borders, then startRow rows are skipped, so startRow 3 moves row 100 to 103.
                    if (info.AllPagesApply && startRow != 0) {
                        CBookInfo plain = info;
                        plain.m_option.BorderPattern = 0;
                        if (!flush(plain, cells, blockHeight, FALSE, FALSE)) break;
                        row += startRow;
                        m_ptOutputPos = CPoint(startCol, row);
                    }
                    // A repeated page header needs pending rows flushed first, and it takes the
                    // current record's values.
                    if (info.DispColumn && info.PageHeader) {
                        if (!flush(info, cells, blockHeight, FALSE, FALSE)) break;
                        m_bBlockFormatted = FALSE;
                        if (!writeHeader(values)) break;
                    }
                    onPage = 0;
                } else {
                    // With no break due, page copy pastes the template when a block row begins
                    // exactly on a page boundary past the first page; onPage restarts there.
                    if (info.LinesOfPage > 0 && info.PageCopy && row != templateTop &&
                        row % info.LinesOfPage == 0 && col == startCol) {
                        excel.CopyScratchRows(0, templateTop, blockWidth + 1, info.LinesOfPage - 1);
                        excel.PasteAll(0, row);
                        onPage = 0;
                    }
                    if (subWritten && !jumpTo(row + sumRows)) break;
                }
                // 22: the record's cells.
                const int offset = col - startCol;
                for (std::size_t i = 0; i < cells.size(); ++i) {
                    if (columnOf[i] == -1) continue;
                    CCellCustom& c = cells[i];
                    const std::string text = CellText(c, columnOf[i], values);
                    // m_strPrev keeps the real text, not the shown one, so in a run of equal
                    // values only the first shows: X, X, X writes X, empty, empty.
                    const std::string shown =
                        c.m_cell.m_bSuppress && text == c.m_strPrev ? std::string() : text;
                    // x and y are sheet positions for writing cell by cell; otherwise the cell
                    // goes into the row texts at its offset within the block row.
                    const int x = c.m_cell.m_ptPos.x + col;
                    const int y = c.m_cell.m_ptPos.y + row;
                    if (cellByCell) {
                        if (!excel.SetCellValue(x, y, shown.c_str())) break;
                    } else {
                        SetRowText(c.m_cell.m_ptPos.x + offset, c.m_cell.m_ptPos.y, shown);
                    }
                    if (c.m_cell.m_bSum) {
                        TakeDataCell(c, x, y, static_cast<int>(i), blockWidth, sumShape, row);
                    }
                    c.m_strPrev = text;
                }
                // 23-24: a block row goes into the text block once it is full.
                ++inRepeat;
                // With repeat 3, the first two records move right by step. The third completes the
                // block row, and the next record starts blockHeight rows down at startCol.
                const bool rowDone = inRepeat % repeat == 0;
                if (!cellByCell && rowDone) {
                    if (!AppendRowTexts(block, 0)) {
                        if (!flush(info, cells, blockHeight, FALSE, FALSE)) break;
                        AppendRowTexts(block, 0);
                    }
                    ClearRowTexts(0);
                }
                if (rowDone) {
                    inRepeat = 0;
                    col = startCol;
                    row += blockHeight;
                } else {
                    col += step;
                }
                // 25.
                if (written % 100 == 0) {
                    if (m_ctx.pump) m_ctx.pump->Pump();
                    if (dialog && dlg.IsCanceled()) break;
                }
                ++written;
                ++onPage;
                ++onSheet;
            }

            // 26: the last block row, the final totals.
            if (!failed) {
                // A block row left part-filled is appended and closed so the totals start below
                // it.
                if (inRepeat % repeat != 0) {
                    // If appending fails and the flush fails too, failed is set and the row is not
                    // appended.
                    if (!cellByCell && !AppendRowTexts(block, 0) &&
                        flush(info, cells, blockHeight, FALSE, FALSE)) {
                        AppendRowTexts(block, 0);
                    }
                    ClearRowTexts(0);
                    col = startCol;
                    row += blockHeight;
                }
            }
            if (!failed && !cellByCell) flush(info, cells, blockHeight, FALSE, FALSE);
            if (!failed) {
                // The data range ends at the last row used so far, before the final totals are
                // added.
                excel.SetDataRange(RECT{startCol, startRow, startCol + blockWidth, row - 1});
                if (written > 0) {
                    // Final totals write every attached sum, break and page sums alike, under one
                    // caption after the last record.
                    captionDone = false;
                    bool any = false;
                    for (CCellCustom& s : cells) {
                        if (!s.m_cell.m_bSum) continue;
                        if (!subtotal(s)) break;
                        any = true;
                    }
                    if (any && !failed) {
                        row += sumRows;
                        m_ptOutputPos = CPoint(startCol, row);
                    }
                }
            }
            if (!failed) {
                // The caption never takes the place of a total in the first
                // cell, as a subtotal's caption gives way to its sum.
                const bool captionFree =
                    std::none_of(cells.begin(), cells.end(), [](const CCellCustom& c) {
                        return c.m_cell.m_bSum && c.m_sum.m_bGrandTotal &&
                               c.m_sum.m_ptPos == CPoint(0, 0);
                    });
                // The grand caption goes in the start cell only when WriteGrandTotals reports
                // success and no grand total sits at position 0,0.
                if (WriteGrandTotals(cells, startCol, row, blockWidth, sumRows, info) &&
                    captionFree) {
                    excel.SetCellValue(startCol, row, grandCaption.c_str());
                }
                HideHelperColumns();
                if (info.PageCopy) excel.CloseScratchBook();
            }
        }
    } catch (const CSheetComError& e) {
        // A COM error or any standard exception ends the record output; the cleanup below still
        // runs.
        anyError = true;
        errorText = SheetComErrorText(e.Error());
    } catch (const std::exception&) {
        anyError = true;
        errorText = kErrorOccurred;
    }
    if (anyError && screenOff) excel.SetScreenUpdating(TRUE);
    block.Free();

    // 27.
    ClosePokeTarget();
    // Cancel is read before the dialog is destroyed.
    const bool canceled = dialog && dlg.IsCanceled();
    dlg.DestroyWindow();
    EndForm();
    excel.SelectCell(startCol, startRow);
    excel.SetScreenUpdating(TRUE);

    // 28: after any failure no after-output step runs.
    if (anyError) {
        if (!errorText.empty()) Message(errorText);
    } else if (failed) {
        Message(kCannotOutput);
    } else if (tooManyColumns) {
        Message(kTooManyColumns);
    } else if (!canceled) {
        AfterOutput(lpszCommand, info, bookName);
    } else if (ignore) {
        excel.ShowApplication(TRUE, 0);
    }
    // 29.
    excel.Disconnect();
    return 0;
}

void CSheetOutput::AfterOutput(const std::string& command, const CBookInfo& info,
                               const std::string& bookName) {
    // Runs in order: the condition sheet, the load files, a table, the macros, closing the load
    // files, the action, and then quitting or showing the output sheet.
    CExcelHelper& excel = *m_ctx.excel;
    const CSheetOption& opt = info.m_option;
    if (info.OutputCondition) WriteConditionSheet(command, info.ConditionSheetName);
    std::vector<std::string> opened;
    for (const std::string& name : opt.m_arrLoadFiles) {
        const std::string path = AbsoluteBookPath(name);
        // Only files that load are remembered, so only those are closed later.
        if (excel.LoadBookFile(path)) opened.push_back(path);
    }
    const std::string outputSheet = excel.GetSheetName();
    if (m_ctx.pump) m_ctx.pump->Pump();
    if (opt.CreateTable) excel.CreateTable();
    for (std::size_t i = 0; i < opt.m_arrMacros.size(); ++i) {
        // Every macro after the first starts on the output sheet named after the load files were
        // opened. The first failing macro reports its error and stops the rest.
        if (i > 0) excel.ActivateSheet(outputSheet);
        if (!excel.RunMacro(opt.m_arrMacros[i])) {
            if (!excel.m_strError.empty()) Message(excel.m_strError);
            break;
        }
    }
    if (m_ctx.pump) m_ctx.pump->Pump();
    if (opt.CloseFile) {
        for (const std::string& path : opened) excel.CloseBookFile(path);
    }
    bool saved = true;
    switch (opt.Action) {
        case ACTION_PREVIEW:
            // Preview and print are skipped without a message when no printer is ready.
            if (excel.IsPrinterReady() && !excel.PrintPreview() && !excel.m_strError.empty())
                Message(excel.m_strError);
            break;
        case ACTION_PRINT:
            if (excel.IsPrinterReady() && !excel.PrintOut() && !excel.m_strError.empty())
                Message(excel.m_strError);
            break;
        case ACTION_SAVE: {
            // An explicit save name is formatted for the command; otherwise the already formatted
            // book name is used.
            const std::string target =
                opt.SaveBookFilename.empty() ? bookName : FormatName(command, opt.SaveBookFilename);
            saved = excel.SaveAs(target) != FALSE;
            break;
        }
        default:
            // What cannot be shown here says why rather than seeming to go
            // nowhere.
            if (!excel.ShowOutputSheet() && !excel.m_strError.empty()) Message(excel.m_strError);
            break;
    }
    if (!saved && !excel.m_strError.empty()) Message(excel.m_strError);
    // The application quits only when there was no failed save. Actions other than show leave the
    // output sheet shown with the start cell selected.
    if (info.m_option.ExitExcel) {
        if (saved) excel.CloseAllAndQuit();
    } else if (opt.Action != ACTION_SHOW) {
        excel.ShowOutputSheet();
        excel.SelectCell(info.StartColumn, info.StartRow);
    }
}

}  // namespace ssout
