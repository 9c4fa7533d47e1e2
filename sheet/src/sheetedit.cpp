// The editing methods of the grid: clipboard commands, clearing, undo and
// redo, marking, appending and hiding records, update keys, find, replace
// and committing the editor's text. Every change goes to the result set
// inside one edit bracket, so that it undoes as one step.
#include <algorithm>
#include <chrono>
#include <vector>

#include "sheet/clipboard.h"
#include "sheet/sheetctrl.h"
#include "ui/clipboard.h"
#include "ui/module.h"

namespace sheet {
ui::Module& SheetModule();

namespace {
ProgressDialog*& Progress() {
    static ProgressDialog* dialog = nullptr;
    return dialog;
}
}  // namespace

void SetProgressDialog(ProgressDialog* dialog) {
    Progress() = dialog;
}
}  // namespace sheet

namespace {

bool EditableMode(SHORT mode) {
    return mode == 0 || mode == 1 || mode == 4;
}
bool InsertMode(SHORT mode) {
    return mode == 1 || mode == 4;
}
bool KeyMode(SHORT mode) {
    return mode == 2 || mode == 4;
}

BOOL ClipboardOpens(CWnd* owner) {
    if (!OpenClipboard(owner->m_hWnd)) return FALSE;
    CloseClipboard();
    return TRUE;
}

// The selected rows as sorted ranges that neither overlap nor touch, so
// that a row selected twice counts, and is removed, once.
std::vector<std::pair<int, int>> DistinctRows(const CSsSelection& selection) {
    std::vector<std::pair<int, int>> ranges;
    for (const CSsSel* sel : selection.GetList())
        ranges.emplace_back(sel->GetTopLeft().GetRow(), sel->GetBottomRight().GetRow());
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto& r : ranges) {
        if (!merged.empty() && r.first <= merged.back().second + 1) {
            merged.back().second = std::max(merged.back().second, r.second);
        } else {
            merged.push_back(r);
        }
    }
    return merged;
}

std::string MenuString(UINT id) {
    return sheet::SheetModule().String(id);
}

}  // namespace

// -- clipboard and clearing --------------------------------------------------

void CVantorSheetCtrl::Copy() {
    if (editor_) {
        editor_->SendMessage(WM_COPY);
        return;
    }
    CSsClipboard clip(this, dataSite_.get(), &selection_);
    if (clip.IsOpen()) clip.Copy();
}

BOOL CVantorSheetCtrl::CanCopy() {
    if (editor_) return editor_->CanCopy();
    return ClipboardOpens(this);
}

void CVantorSheetCtrl::Cut() {
    if (editor_) {
        editor_->SendMessage(WM_CUT);
        return;
    }
    if (!CanCut()) return;
    CSsPos tl, br;
    BOOL done;
    {
        CSsClipboard clip(this, dataSite_.get(), &selection_);
        done = clip.IsOpen() && clip.Cut(tl, br);
    }
    if (!done) return;
    UpdateCaretCell(selection_.GetCaret());
    RedrawRecord(tl.GetRow(), br.GetRow());
    if (m_hWnd) UpdateWindow();
}

BOOL CVantorSheetCtrl::CanCut() {
    if (!EditableMode(sqlMode_)) return FALSE;
    if (editor_) return editor_->CanCut();
    return ClipboardOpens(this);
}

void CVantorSheetCtrl::Paste() {
    if (editor_) {
        editor_->SendMessage(WM_PASTE);
        return;
    }
    if (!CanPaste()) return;
    CSsPos tl, br;
    BOOL done;
    {
        CSsClipboard clip(this, dataSite_.get(), &selection_);
        done = clip.IsOpen() && clip.Paste(tl, br);
    }
    if (!done) return;
    UpdateCaretCell(selection_.GetCaret());
    RedrawRecord(tl.GetRow(), br.GetRow());
    if (m_hWnd) UpdateWindow();
}

BOOL CVantorSheetCtrl::CanPaste() {
    if (!EditableMode(sqlMode_)) return FALSE;
    if (editor_) return editor_->CanPaste();
    CSsClipboard clip(this, dataSite_.get(), &selection_);
    return clip.CanPaste();
}

void CVantorSheetCtrl::Delete() {
    if (editor_) {
        editor_->SendMessage(WM_KEYDOWN, VK_DELETE, 0);
        return;
    }
    ComPtr<IQueryData> q = GetQueryData();
    if (!CanDelete() || !q) return;
    sheet::ClearCells(q.get(), selection_, [this](const CSsSel& sel) {
        RedrawRecord(sel.GetTopLeft().GetRow(), sel.GetBottomRight().GetRow());
    });
    UpdateCaretCell(selection_.GetCaret());
    if (m_hWnd) UpdateWindow();
}

BOOL CVantorSheetCtrl::CanDelete() {
    return EditableMode(sqlMode_) ? TRUE : FALSE;
}

// -- undo and redo -------------------------------------------------------

void CVantorSheetCtrl::UndoGroup(IQueryData* q, bool undo) {
    const Snapshot s = TakeSnapshot();
    const LONG oldCount = GetRowCount();
    // The steps of one group first, then the caret and the repaint once for
    // all of them: a paste of a million cells is undone as one step.
    LONG r = -1, c = -1, low = -1, high = -1;
    SHORT code = -1;
    bool any = false;
    for (;;) {
        if (FAILED(undo ? q->Undo(&r, &c, &code) : q->Redo(&r, &c, &code)) || code == -1) break;
        any = true;
        if (r >= 0) {
            low = low < 0 ? r : std::min(low, r);
            high = std::max(high, r);
        }
        if (code != 1) break;
    }
    if (!any) return;
    LONG n = 0;
    q->GetRecordNum(&n);
    LONG row = r < 0 ? selection_.GetCaret().GetRow() : r;
    row = std::max<LONG>(std::min<LONG>(row, n - 1), 0);
    if (low < 0) low = high = row;
    // The row count first, so that the caret never stands beyond it; the
    // rows that went away are repainted while the grid still has them.
    if (n != oldCount) {
        RedrawRecord(std::min(low, row), oldCount - 1);
        ChangeRecordCount(n, FALSE);
    }
    const CSsPos old = selection_.GetCaret();
    if (c < 0) {
        // A step on a whole record: the record becomes the selection.
        selection_.Select(CSsPos(0, row), TRUE, FALSE, CSsSelection::kCells);
        selection_.SetEnd(CSsPos(std::max<LONG>(GetColumnCount() - 1, 0), row));
    } else {
        selection_.Select(CSsPos(c, row), TRUE, FALSE, CSsSelection::kCells);
    }
    ScrollToCell(selection_.GetCaret());
    OnCaretChanged(selection_.GetCaret(), old);
    UpdateCaretCell(selection_.GetCaret());
    EndEdit();
    SetHeaderSelections(selection_.GetCaret());
    // After the selection's difference, which leaves out the cells selected
    // before and after: their texts changed.
    InvalidateChanges(s);
    RedrawRecord(std::min(low, row), n != oldCount ? n - 1 : high);
}

void CVantorSheetCtrl::Undo() {
    if (editor_) {
        editor_->SendMessage(WM_UNDO);
        return;
    }
    ComPtr<IQueryData> q = GetQueryData();
    if (!q) return;
    BSTR text;
    LONG ok = 0;
    if (FAILED(q->CanUndo(&text, &ok)) || !ok) return;
    UndoGroup(q.get(), true);
    if (m_hWnd) UpdateWindow();
}

void CVantorSheetCtrl::Redo() {
    ComPtr<IQueryData> q = GetQueryData();
    if (!q) return;
    BSTR text;
    LONG ok = 0;
    if (FAILED(q->CanRedo(&text, &ok)) || !ok) return;
    UndoGroup(q.get(), false);
    if (m_hWnd) UpdateWindow();
}

BOOL CVantorSheetCtrl::CanUndo(BSTR* pszString) {
    if (editor_) {
        *pszString = BSTR(MenuString(sheet::kStrEditorUndo));
        return FALSE;
    }
    *pszString = BSTR("");
    ComPtr<IQueryData> q = GetQueryData();
    if (!q) return FALSE;
    LONG ok = 0;
    if (FAILED(q->CanUndo(pszString, &ok))) return FALSE;
    return ok ? TRUE : FALSE;
}

BOOL CVantorSheetCtrl::CanRedo(BSTR* pszString) {
    *pszString = BSTR("");
    ComPtr<IQueryData> q = GetQueryData();
    if (!q) return FALSE;
    LONG ok = 0;
    if (FAILED(q->CanRedo(pszString, &ok))) return FALSE;
    return ok ? TRUE : FALSE;
}

// -- records -------------------------------------------------------------

BOOL CVantorSheetCtrl::CanMarkInsertRecord() {
    return GetQueryData() && InsertMode(sqlMode_) ? TRUE : FALSE;
}

LONG CVantorSheetCtrl::AppendInBracket(IQueryData* q, bool emptyWithoutPrevious) {
    q->BeginUndoRecord();
    LONG index = -1;
    q->InsertRecord(-1, &index);
    LONG n = 0;
    q->GetRecordNum(&n);
    // The new record starts as a copy of the one before it. With none before
    // it, appending by Enter keeps the column defaults the result set just
    // filled, and the append command empties every column.
    const bool copies = n >= 2 || emptyWithoutPrevious;
    if (index >= 0 && copyOnNewRecord_ && copies) {
        LONG columns = 0;
        q->GetColumnNum(&columns);
        for (LONG i = 0; i < columns; ++i) {
            RECORD_KIND kind = RECORD_NORMAL;
            BSTR value("");
            SHORT code = 0;
            if (n >= 2 && FAILED(q->GetRecordColumnIndex(n - 2, i, &kind, &value))) continue;
            q->SetRecordColumnIndex(n - 1, i, value, &code);
        }
    }
    q->EndUndoRecord();
    return index < 0 ? -1 : n - 1;
}

BOOL CVantorSheetCtrl::MarkInsertRecord() {
    if (!dataSite_) return TRUE;
    ComPtr<IQueryData> q = GetQueryData();
    if (!CanMarkInsertRecord() || !q) return FALSE;
    EndEdit();
    const LONG last = AppendInBracket(q.get(), true);
    if (last < 0) return FALSE;
    ChangeRecordCount(last + 1, TRUE);
    SetCurrentPos(selection_.GetCaret().GetCol(), last);
    RedrawRecord(last, last);
    if (m_hWnd) UpdateWindow();
    return TRUE;
}

BOOL CVantorSheetCtrl::AppendRecord() {
    if (!dataSite_) return TRUE;
    ComPtr<IQueryData> q = GetQueryData();
    if (!CanMarkInsertRecord() || !q) return FALSE;
    const LONG last = AppendInBracket(q.get(), false);
    if (last < 0) return FALSE;
    ChangeRecordCount(last + 1, TRUE);
    RedrawRecord(last, last);
    if (m_hWnd) UpdateWindow();
    return TRUE;
}

BOOL CVantorSheetCtrl::AreSelectedRecordsDeleted() {
    ComPtr<IQueryData> q = GetQueryData();
    if (!q) return FALSE;
    for (const CSsSel* sel : selection_.GetList()) {
        for (int row = sel->GetTopLeft().GetRow(); row <= sel->GetBottomRight().GetRow(); ++row) {
            RECORD_KIND kind = RECORD_NORMAL;
            LONG ok = 0;
            if (FAILED(q->GetRecordKind(row, &kind, &ok)) || !(kind & RECORD_DELETE)) return FALSE;
        }
    }
    return TRUE;
}

BOOL CVantorSheetCtrl::CanMarkDeleteRecord(BSTR* ppszMenu) {
    if (ppszMenu) *ppszMenu = BSTR(MenuString(sheet::kStrMarkDelete));
    if (!KeyMode(sqlMode_)) return FALSE;
    ComPtr<IQueryData> q = GetQueryData();
    if (!q) return FALSE;
    LONG current = 0;
    RECORD_KIND kind = RECORD_NORMAL;
    LONG ok = 0;
    if (ppszMenu && SUCCEEDED(q->get_CurrentRecord(&current)) &&
        SUCCEEDED(q->GetRecordKind(current, &kind, &ok)) && ok && (kind & RECORD_DELETE))
        *ppszMenu = BSTR(MenuString(sheet::kStrUnmarkDelete));
    return TRUE;
}

BOOL CVantorSheetCtrl::MarkDeleteRecord() {
    ComPtr<IQueryData> q = GetQueryData();
    if (!CanMarkDeleteRecord(nullptr) || !q) return FALSE;
    const bool unmark = AreSelectedRecordsDeleted();
    const CSsPopupCell oldPopup = popup_;
    q->BeginUndoRecord();
    for (const CSsSel* sel : selection_.GetList()) {
        const int top = sel->GetTopLeft().GetRow(), bottom = sel->GetBottomRight().GetRow();
        for (int row = bottom; row >= top; --row) {
            LONG ok = 0;
            if (unmark) {
                q->CancelDeleteRecord(row, &ok);
            } else {
                q->DeleteRecord(row, TRUE, &ok);
            }
        }
        RedrawRecord(top, bottom);
    }
    UpdateCaretCell(selection_.GetCaret());
    InvalidatePopupChange(popup_, oldPopup);
    q->EndUndoRecord();
    if (m_hWnd) UpdateWindow();
    return TRUE;
}

BOOL CVantorSheetCtrl::CanHideRecord() {
    if (sqlMode_ == 3 || sqlMode_ == 5 || !GetQueryData()) return FALSE;
    long long selected = 0;
    for (const auto& r : DistinctRows(selection_)) selected += r.second - r.first + 1;
    return selected < GetRowCount() ? TRUE : FALSE;
}

BOOL CVantorSheetCtrl::HideRecord() {
    ComPtr<IQueryData> q = GetQueryData();
    if (!CanHideRecord() || !q) return FALSE;
    const Snapshot s = TakeSnapshot();
    const LONG oldCount = GetRowCount();
    const std::vector<std::pair<int, int>> ranges = DistinctRows(selection_);
    // Marked records stay; the others go in one pass, each once.
    std::vector<LONG> rows;
    for (const auto& [top, bottom] : ranges) {
        for (int row = top; row <= bottom; ++row) {
            RECORD_KIND kind = RECORD_NORMAL;
            LONG ok = 0;
            q->GetRecordKind(row, &kind, &ok);
            if (!(kind & RECORD_DELETE)) rows.push_back(row);
        }
    }
    q->BeginUndoRecord();
    LONG removed = 0;
    q->RemoveRecords(rows.data(), static_cast<ULONG>(rows.size()), &removed);
    LONG n = 0;
    q->GetRecordNum(&n);
    const CSsPos old = selection_.GetCaret();
    const CSsPos caret(old.GetCol(), std::max<LONG>(std::min<LONG>(old.GetRow(), n - 1), 0));
    // The records from the first removed one on moved: repainted while the
    // grid still has the rows that went away.
    if (n != oldCount) RedrawRecord(ranges.front().first, oldCount - 1);
    ChangeRecordCount(n, FALSE);
    selection_.Select(caret, TRUE, FALSE, CSsSelection::kCells);
    OnCaretChanged(caret, old);
    SetHeaderSelections(caret);
    InvalidateChanges(s);
    // The selection's difference leaves out the cells selected before and
    // after, whose records moved.
    RedrawRecord(ranges.front().first, n - 1);
    UpdateCaretCell(caret);
    q->EndUndoRecord();
    if (m_hWnd) UpdateWindow();
    return TRUE;
}

// -- update keys ---------------------------------------------------------

BOOL CVantorSheetCtrl::AreSelectedColumnsKeys() {
    ComPtr<IQueryData> q = GetQueryData();
    if (!q) return FALSE;
    for (const CSsSel* sel : selection_.GetList()) {
        for (int col = sel->GetTopLeft().GetCol(); col <= sel->GetBottomRight().GetCol(); ++col) {
            LONG key = 0, ok = 0;
            if (FAILED(q->GetColumnUpdateKey(col, &key, &ok)) || !ok || !key) return FALSE;
        }
    }
    return TRUE;
}

void CVantorSheetCtrl::MarkKey() {
    ComPtr<IQueryData> q = GetQueryData();
    if (!q) return;
    const LONG value = AreSelectedColumnsKeys() ? 0 : 1;
    for (const CSsSel* sel : selection_.GetList()) {
        const int left = sel->GetTopLeft().GetCol(), right = sel->GetBottomRight().GetCol();
        for (int col = left; col <= right; ++col) {
            LONG ok = 0;
            q->SetColumnUpdateKey(col, value, &ok);
        }
        RedrawColumn(left, right);
    }
}

// -- find and replace ----------------------------------------------------

void CVantorSheetCtrl::SearchLimits(BOOL fSelect, LONG limits[4]) const {
    if (!fSelect) {
        std::fill(limits, limits + 4, -1);
        return;
    }
    const CSsSel& a = selection_.GetActive();
    limits[0] = a.GetTopLeft().GetRow();
    limits[1] = a.GetBottomRight().GetRow();
    limits[2] = a.GetTopLeft().GetCol();
    limits[3] = a.GetBottomRight().GetCol();
}

BOOL CVantorSheetCtrl::FindString(const std::string& find, BOOL fCase, BOOL fWidth, BOOL fDirection,
                                  BOOL fSelect) {
    ComPtr<IQueryData> q = GetQueryData();
    if (!q) return FALSE;
    LONG limits[4];
    SearchLimits(fSelect, limits);
    LONG col = selection_.GetCaret().GetCol(), row = selection_.GetCaret().GetRow();
    if (!find.empty()) {
        // The cell after the caret in the order of the search, over the
        // whole grid.
        const LONG cols = GetColumnCount(), rows = GetRowCount();
        if (fDirection) {
            if (++col >= cols) {
                col = 0;
                if (++row >= rows) row = 0;
            }
        } else if (++row >= rows) {
            row = 0;
            if (++col >= cols) col = 0;
        }
    }
    LONG found = 0;
    if (FAILED(q->FindString(BSTR(find), fCase, fWidth, fDirection, limits[0], limits[1], limits[2],
                             limits[3], &row, &col, &found)) ||
        !found)
        return FALSE;
    const CSsPos p(col, row);
    const bool keep = fSelect && !selection_.IsSingleCell();
    if (!keep && p == selection_.GetCaret()) {
        // The hit is the caret cell: it becomes the only selected cell.
        const Snapshot s = TakeSnapshot();
        selection_.Select(p, TRUE, FALSE, CSsSelection::kCells);
        SetHeaderSelections(p);
        ScrollToCell(p);
        InvalidateChanges(s);
        if (m_hWnd) UpdateWindow();
        return TRUE;
    }
    MoveCaret(p, TRUE, keep ? TRUE : FALSE);
    return TRUE;
}

namespace {

// How far a search that started at (startCol, startRow) and now stands at
// (col, row) has come through the searched block, in its order, 0 to 1.
double SearchedFraction(const LONG limits[4], BOOL fDirection, LONG startCol, LONG startRow,
                        LONG col, LONG row) {
    const double rows = limits[1] - limits[0] + 1, cols = limits[3] - limits[2] + 1;
    if (rows <= 0 || cols <= 0) return 0;
    auto index = [&](LONG c, LONG r) {
        const double dr = r - limits[0], dc = c - limits[2];
        return fDirection ? dr * cols + dc : dc * rows + dr;
    };
    const double total = rows * cols;
    double done = index(col, row) - index(startCol, startRow);
    if (done < 0) done += total;
    return std::clamp(done / total, 0.0, 1.0);
}

}  // namespace

SHORT CVantorSheetCtrl::ReplaceString(const std::string& find, const std::string& replace,
                                      BOOL fCase, BOOL fWidth, BOOL fDirection, BOOL fSelect,
                                      BOOL fAll) {
    ComPtr<IQueryData> q = GetQueryData();
    if (!q) return 0;
    LONG limits[4];
    SearchLimits(fSelect, limits);
    LONG col = selection_.GetCaret().GetCol(), row = selection_.GetCaret().GetRow();
    const CSsPopupCell oldPopup = popup_;
    const BSTR replacement(replace);
    SHORT code = 0;
    LONG low = -1, high = -1;
    auto replacedAt = [&](LONG r) {
        low = low < 0 ? r : std::min(low, r);
        high = std::max(high, r);
    };
    bool cancelled = false;
    q->BeginUndoRecord();
    if (fAll) {
        using Clock = std::chrono::steady_clock;
        bool replaced = false, finished = false;
        std::string text = find;
        const LONG startCol = col, startRow = row;
        // The block searched, for the progress: the selection's or the
        // whole grid (limits of -1).
        LONG block[4] = {limits[0], limits[1], limits[2], limits[3]};
        if (!fSelect) {
            block[0] = block[2] = 0;
            block[1] = GetRowCount() - 1;
            block[3] = GetColumnCount() - 1;
        }
        // Replaces until the end of the search, the time is up or most
        // replacements are made; true at the end.
        auto runFor = [&](Clock::duration budget, unsigned most) {
            const Clock::time_point until = Clock::now() + budget;
            for (unsigned n = 1; !finished; ++n) {
                code = 0;
                if (FAILED(q->ReplaceString(BSTR(text), replacement, fCase, fWidth, fDirection,
                                            limits[0], limits[1], limits[2], limits[3], &row, &col,
                                            &code)) ||
                    code <= 0) {
                    finished = true;
                    break;
                }
                replaced = true;
                replacedAt(row);
                // An empty text goes on with the same search.
                text.clear();
                if (n >= most || (n % 64 == 0 && Clock::now() >= until)) break;
            }
            return finished;
        };
        constexpr unsigned kNoLimit = ~0u;
        // Long enough for any search, short enough not to overflow the clock.
        constexpr auto kForever = std::chrono::hours(24 * 365);
        // Short work runs under the caller's wait cursor alone; longer work
        // goes on under the progress dialog, in slices short enough for the
        // dialog to answer Cancel at once.
        sheet::ProgressDialog* dialog = sheet::Progress();
        if (!runFor(dialog ? Clock::duration(dialog->Delay()) : Clock::duration(kForever),
                    kNoLimit) &&
            dialog) {
            cancelled = !dialog->Run(
                sheet::kReplaceProgressCaption, sheet::kReplaceProgressText, [&](double& fraction) {
                    const bool end = runFor(std::chrono::milliseconds(50), 1024);
                    fraction = SearchedFraction(block, fDirection, startCol, startRow, col, row);
                    return end;
                });
            while (!cancelled && !runFor(kForever, kNoLimit)) {
            }
        }
        if (cancelled) {
            code = 0;
        } else if (code == 0 && replaced) {
            code = 1;
        }
    } else {
        if (FAILED(q->ReplaceString(BSTR(find), replacement, fCase, fWidth, fDirection, limits[0],
                                    limits[1], limits[2], limits[3], &row, &col, &code)))
            code = 0;
        if (code > 0) replacedAt(row);
    }
    // What a cancelled replace all changed undoes as one step with the rest.
    q->EndUndoRecord();
    if (fAll || code >= 0) SetCurrentPos(col, row);
    // After the caret's move, whose repaint leaves out the cells selected
    // before and after.
    if (low >= 0) RedrawRecord(low, high);
    if (code < 0) {
        sheet::ReportInputResult(q.get(), code);
        return code;
    }
    UpdateCaretCell(selection_.GetCaret());
    InvalidatePopupChange(popup_, oldPopup);
    if (cancelled) return sheet::kReplaceCancelled;
    return code > 0 ? 1 : 0;
}

// -- the editor's text ---------------------------------------------------

BOOL CVantorSheetCtrl::SetUndecidedData() {
    if (!editor_) return TRUE;
    ComPtr<IQueryData> q = GetQueryData();
    if (!q) return TRUE;
    const CSsPos caret = selection_.GetCaret();
    SHORT code = 0;
    q->BeginUndoRecord();
    q->SetRecordColumnIndex(caret.GetRow(), caret.GetCol(), BSTR(editor_->GetText()), &code);
    q->EndUndoRecord();
    if (code < 0) {
        sheet::ReportInputResult(q.get(), code);
        // Editing starts again on the value the cell holds.
        InPlaceEdit();
        return FALSE;
    }
    return TRUE;
}
