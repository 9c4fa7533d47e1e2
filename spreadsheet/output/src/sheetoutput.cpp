/*
 * Writes a range of a query result into a spreadsheet book as blocks of tab-separated rows.
 * DocumentRows passes each row-source call to its document, and CSheetOutput reads column types,
 * header names and record strings through the context's OutputRows. Rows are gathered into a
 * size-limited CDataArea, and each full block is poked at the output position through a poke
 * target opened on the helper's current sheet. When a sheet passes the version's row limit, the
 * block is flushed, a new sheet is opened and the target is reconnected. Errors, cancel and too
 * many columns end in one message unless fDDE is set.
 */
#include "spreadsheet/output/sheetoutput.h"

#include <algorithm>
#include <exception>

#include "dbcommon/enums.h"
#include "spreadsheet/sheetdoc.h"
#include "ui/msgbox.h"

namespace ssout {

namespace {

// Most columns a result may have for a sheet of the version.
LONG ColumnLimit(int version) {
    // Versions below 12 allow 255 columns and later ones 16384, so version 11 gives 255. A result
    // wider than this is refused before any row is written.
    return version < 12 ? 255 : 16384;
}

// Opens and closes the wait cursor around an output.
class WaitCursor {
  public:
    // A null busy service makes the guard do nothing. Copying is deleted, so each BeginWaitCursor
    // is matched by one EndWaitCursor when the guard leaves scope on any return path.
    explicit WaitCursor(ui::BusyService* busy) : busy_(busy) {
        if (busy_) busy_->BeginWaitCursor();
    }
    ~WaitCursor() {
        if (busy_) busy_->EndWaitCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    ui::BusyService* busy_;
};

}  // namespace

// There are three bands: below 8 gives 16299, 8 to 11 gives 65499, and 12 and later give 1048499.
// The export uses this only when the context sets no positive sheetRowLimit.
long SheetRowLimit(int version) {
    return version < 8 ? 16299 : version < 12 ? 65499 : 1048499;
}

// Every DocumentRows method hands its arguments to the same-named method of m_doc and returns that
// result unchanged.
BOOL DocumentRows::GetColumnTypes(LONG& nColumns, LONG& nRecords, std::vector<LONG>& types) {
    return m_doc.GetColumnTypes(nColumns, nRecords, types);
}

BOOL DocumentRows::GetColumnItems(std::vector<std::string>& items) {
    return m_doc.GetColumnItems(items);
}

BOOL DocumentRows::GetRecordStrings(LONG nRecord, std::vector<std::string>& values) {
    return m_doc.GetRecordStrings(nRecord, values);
}

int DocumentRows::SetDirectFetch(BOOL bDirect) {
    return m_doc.SetDirectFetch(bDirect);
}

int DocumentRows::GetFetchedCount() const {
    return m_doc.GetFetchedCount();
}

BOOL DocumentRows::LoadCommands() {
    return m_doc.LoadCommands();
}

CSheetCmd* DocumentRows::GetCommand(const std::string& name) {
    return m_doc.GetCommand(name);
}

BOOL DocumentRows::LoadCommandColumns(CSheetCmd* cmd) {
    return m_doc.LoadCommandColumns(cmd);
}

BOOL DocumentRows::GetFormCopy(const std::string& command, const std::string& form,
                               CWorkSheet& target) {
    return m_doc.GetFormCopy(command, form, target);
}

// When the context has a message callback, it takes every message. Otherwise a modal exclamation
// box with kMessageCaption is shown.
void CSheetOutput::Message(const std::string& text) const {
    if (m_ctx.message) {
        m_ctx.message(text);
    } else {
        ui::MessageBox(nullptr, text, kMessageCaption, MB_OK | MB_ICONEXCLAMATION);
    }
}

// This fails without a spreadsheet helper, or when the context factory returns null. Assigning
// m_pDdeWnd destroys any earlier target. The book and sheet names are copied in before Create, so
// the target connects to the sheet the helper has open now.
BOOL CSheetOutput::OpenPokeTarget() {
    if (!m_ctx.excel) return FALSE;
    CExcelHelper& excel = *m_ctx.excel;
    m_pDdeWnd =
        m_ctx.makePokeTarget ? m_ctx.makePokeTarget(excel) : std::make_unique<CPokeTarget>(excel);
    if (!m_pDdeWnd) return FALSE;
    excel.GetBookAndSheetName(m_pDdeWnd->m_strBook, m_pDdeWnd->m_strSheet);
    return m_pDdeWnd->Create() ? TRUE : FALSE;
}

BOOL CSheetOutput::FlushExportBlock(int column, int row, CDataArea& block) {
    // An empty block counts as success, with nothing poked.
    if (block.IsEmpty()) {
        block.Free();
        return TRUE;
    }
    // Positions are 0-based, while the rectangle is 1-based and inclusive; m_nColumns holds one
    // less than the width. For column 1, row 1, m_nColumns 2 and 4 lines, the rectangle is (2, 2,
    // 4, 5).
    const CRect rc(column + 1, row + 1, column + 1 + block.m_nColumns, row + block.m_nLines);
    const bool poked = m_pDdeWnd && m_pDdeWnd->Poke(rc, block);
    // The block is freed whether or not the poke succeeds, and a missing target counts as a
    // refused poke.
    block.Free();
    return poked ? TRUE : FALSE;
}

LONG CSheetOutput::ExportExcelOutput(LONG nStartRec, LONG nEndRec, LONG nStartColumn,
                                     LONG nEndColumn, BOOL fHeader, BOOL fStringData,
                                     const std::string& lpszBookname,
                                     const std::string& lpszSheetname, LONG lOutputRow,
                                     LONG lOutputCol, BOOL fDDE) {
    // Every path returns 0; the outcome is reported only through messages.
    if (!m_ctx.excel || !m_ctx.rows) return 0;
    CExcelHelper& excel = *m_ctx.excel;
    OutputRows& rows = *m_ctx.rows;
    WaitCursor wait(m_ctx.busy);
    if (m_ctx.pump) m_ctx.pump->Pump();

    CCancelDlg dlg;
    // With fDDE set no dialog is created, so dialog stays false and nothing can cancel.
    const bool dialog = !fDDE && dlg.Create(m_ctx.progress);
    // Cancel in the progress dialog gives up a spreadsheet application
    // that is still starting.
    excel.SetStartCancel([&] {
        if (m_ctx.pump) m_ctx.pump->Pump();
        return dialog && dlg.IsCanceled();
    });
    const BOOL opened = excel.OpenBook(lpszBookname, lpszSheetname);
    // The callback captures dlg and dialog by reference. Clearing it stops the helper from calling
    // it once they leave scope.
    excel.SetStartCancel({});
    if (!opened) {
        dlg.DestroyWindow();
        if (!fDDE && !excel.m_strError.empty()) Message(excel.m_strError);
        return 0;
    }
    // lOutputRow and lOutputCol are 1-based, so row 2, column 2 becomes the 0-based point (1, 1).
    m_ptOutputPos = CPoint(static_cast<int>(lOutputCol) - 1, static_cast<int>(lOutputRow) - 1);
    if (dialog) dlg.SetActiveWindow();

    // No clipboard stands in for the poke target: without one the export
    // fails before it writes anything.
    bool failed = !OpenPokeTarget();

    bool tooManyColumns = false;
    std::string errorText;
    bool anyError = false;
    CDataArea block(m_ctx.blockLimit);
    try {
        LONG nColumns = 0;
        LONG nRecords = 0;
        std::vector<LONG> types;
        // A failed type read is treated as an empty result, so no column or record is read.
        if (!failed && !rows.GetColumnTypes(nColumns, nRecords, types)) {
            nColumns = 0;
            nRecords = 0;
        }
        // The column range travels as 16-bit values.
        LONG firstCol = static_cast<SHORT>(nStartColumn);
        LONG lastCol = static_cast<SHORT>(nEndColumn);
        LONG firstRec = nStartRec;
        LONG lastRec = nEndRec;
        // A value of -1 means the whole range. With 0 records, lastRec becomes -1 and the record
        // loop never runs.
        if (firstRec == -1) firstRec = 0;
        if (lastRec == -1) lastRec = nRecords - 1;
        if (firstCol == -1) firstCol = 0;
        if (lastCol == -1) lastCol = nColumns - 1;
        // Columns the result does not have are not read.
        firstCol = std::max<LONG>(firstCol, 0);
        lastCol = std::min<LONG>(lastCol, nColumns - 1);
        block.m_nColumns = static_cast<int>(lastCol - firstCol);

        // The check counts all of the result's columns, not only the chosen range.
        if (!failed && nColumns > ColumnLimit(excel.GetVersion())) tooManyColumns = true;
        const std::size_t width =
            lastCol >= firstCol ? static_cast<std::size_t>(lastCol - firstCol + 1) : 0;
        block.m_textColumns.assign(width, false);
        if (fStringData) {
            for (std::size_t i = 0; i < width; ++i) {
                const std::size_t c = static_cast<std::size_t>(firstCol) + i;
                // With fStringData, a column is text unless its type is TYPE_NUM, and a column
                // with no type entry is text as well. Without fStringData, no column is marked.
                block.m_textColumns[i] = c >= types.size() || types[c] != TYPE_NUM;
            }
        }
        if (!failed && !tooManyColumns) {
            int pending = 0;
            // The header row is added untyped and counts as one pending row. Header names missing
            // from the items read stay empty.
            if (fHeader) {
                std::vector<std::string> items;
                rows.GetColumnItems(items);
                std::vector<std::string> line(width);
                for (std::size_t i = 0; i < width; ++i) {
                    const std::size_t c = static_cast<std::size_t>(firstCol) + i;
                    if (c < items.size()) line[i] = items[c];
                }
                const int bytes = CDataArea::RowBytes(line, 1);
                block.AddRow(std::move(line), bytes, false);
                pending = 1;
            }
            const long sheetLimit =
                m_ctx.sheetRowLimit > 0 ? m_ctx.sheetRowLimit : SheetRowLimit(excel.GetVersion());
            // The quotes of ="…" a text value took in the original block.
            const int quoteBytes = fStringData ? 3 : 0;
            // onSheet counts records on the current sheet, excluding the header. count counts
            // every record and paces the message pump.
            long onSheet = 0;
            long count = 0;
            std::vector<std::string> values;
            for (LONG rec = firstRec; rec <= lastRec; ++rec) {
                if (!rows.GetRecordStrings(rec, values)) break;
                // The test runs before the record is added, so a sheet takes sheetLimit + 1
                // records. With a limit of 2, records 0 to 2 fill the first sheet and record 3
                // starts a new one at (0, 0) with no header.
                if (onSheet > sheetLimit) {
                    if (!FlushExportBlock(m_ptOutputPos.x, m_ptOutputPos.y, block)) {
                        failed = true;
                        break;
                    }
                    if (!excel.OpenSheet("") ||
                        !excel.GetBookAndSheetName(m_pDdeWnd->m_strBook, m_pDdeWnd->m_strSheet) ||
                        !m_pDdeWnd->Reconnect()) {
                        failed = true;
                        break;
                    }
                    m_ptOutputPos = CPoint(0, 0);
                    pending = 0;
                    onSheet = 0;
                }
                std::vector<std::string> line(width);
                std::size_t extra = 0;
                for (std::size_t i = 0; i < width; ++i) {
                    const std::size_t c = static_cast<std::size_t>(firstCol) + i;
                    if (c < values.size()) line[i] = std::move(values[c]);
                    // Each text column adds quoteBytes to the row size whatever its value, so two
                    // text columns add 6 bytes.
                    if (block.m_textColumns[i]) extra += 1;
                }
                const int bytes =
                    CDataArea::RowBytes(line, 1) + static_cast<int>(extra) * quoteBytes;
                // A refused row means the block is full. The block is poked, the position moves
                // down past the pending rows just written, and the row starts a new block with the
                // reset flag. That flag accepts the row even when it alone exceeds the limit.
                if (!block.AddRow(std::move(line), bytes, false, true)) {
                    if (!FlushExportBlock(m_ptOutputPos.x, m_ptOutputPos.y, block)) {
                        failed = true;
                        break;
                    }
                    m_ptOutputPos.y += pending;
                    block.AddRow(std::move(line), bytes, true, true);
                    pending = 1;
                } else {
                    ++pending;
                }
                ++count;
                ++onSheet;
                // Every 100 records, messages are pumped and cancel is checked. Cancelling stops
                // reading, but the rows already gathered are still flushed below.
                if (count % 100 == 0) {
                    if (m_ctx.pump) m_ctx.pump->Pump();
                    if (dialog && dlg.IsCanceled()) break;
                }
            }
            if (!failed && !FlushExportBlock(m_ptOutputPos.x, m_ptOutputPos.y, block)) {
                failed = true;
            }
        }
    } catch (const CSheetComError& e) {
        anyError = true;
        errorText = SheetComErrorText(e.Error());
    } catch (const std::exception&) {
        anyError = true;
        errorText = kErrorOccurred;
    }
    block.Free();

    // The target is closed before the dialog goes and any message is shown.
    m_pDdeWnd.reset();
    bool canceled = false;
    // Column widths are fitted only when the progress dialog was shown.
    if (dialog) {
        canceled = dlg.IsCanceled() != FALSE;
        dlg.DestroyWindow();
        excel.AutoFitColumns();
    }
    excel.SelectCell(0, 0);
    // At most one message is shown, in this order: a caught error, a failed write, too many
    // columns. Otherwise, unless the run was cancelled, the output sheet is shown.
    if (anyError) {
        if (!fDDE && !errorText.empty()) Message(errorText);
    } else if (failed) {
        if (!fDDE) Message(kCannotOutput);
    } else if (tooManyColumns) {
        if (!fDDE) Message(kTooManyColumns);
    } else if (!canceled) {
        // A result that cannot be shown here says why, rather than seeming
        // to have gone nowhere.
        if (!excel.ShowOutputSheet() && !fDDE && !excel.m_strError.empty()) {
            Message(excel.m_strError);
        }
    }
    // Unattended, nobody sees the book: one opened from its path is saved
    // back too, or the output would be lost with the instance.
    if (fDDE) excel.SaveAs(lpszBookname);
    // The link is disconnected on every path that opened the book.
    excel.Disconnect();
    return 0;
}

LONG CSheetOutput::ExportExcelOutputToFetch(LONG nStartRec, LONG nEndRec, LONG nStartColumn,
                                            LONG nEndColumn, BOOL fHeader, BOOL fStringData,
                                            const std::string& lpszBookname,
                                            const std::string& lpszSheetname, LONG lOutputRow,
                                            LONG lOutputCol, BOOL fDDE) {
    // Without a row source, nothing happens and 0 is returned.
    if (!m_ctx.rows) return 0;
    // Direct fetch is on only around the export. The result is the source's fetched count, since
    // the export itself returns 0.
    m_ctx.rows->SetDirectFetch(TRUE);
    ExportExcelOutput(nStartRec, nEndRec, nStartColumn, nEndColumn, fHeader, fStringData,
                      lpszBookname, lpszSheetname, lOutputRow, lOutputCol, fDDE);
    m_ctx.rows->SetDirectFetch(FALSE);
    return m_ctx.rows->GetFetchedCount();
}

}  // namespace ssout
