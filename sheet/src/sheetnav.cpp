// The host's methods: setting up and showing a result, moving and reporting
// the caret and the selection, repainting parts, the item dialogs, and
// fitting, saving and loading column widths.
#include "core/columninfo.h"
#include "core/commandfile.h"
#include "sheet/fit.h"
#include "sheet/sheetctrl.h"
#include "ui/system.h"

namespace sheet {
namespace {
// Keeps the ItemDialogs pointer in a function-local static, so it starts null and the dialog
// methods below do nothing until SetItemDialogs supplies one. The returned reference is what lets
// the setter assign through it.
ItemDialogs*& Dialogs() {
    static ItemDialogs* dialogs = nullptr;
    return dialogs;
}
}  // namespace

// Installs the dialog runner used by ShowCommandItemList, ShowColumnItemList and ShowColumnItem,
// or removes it when given null. The pointer is stored as given and is never deleted here.
void SetItemDialogs(ItemDialogs* dialogs) {
    Dialogs() = dialogs;
}
}  // namespace sheet

namespace {
// Width meaning "no saved width". SaveColumnWidth writes it for widths above sheet::kMaxCellSize,
// ReleaseSavedWidths writes it to every shown column, and LoadSavedWidths and HasSavedWidths treat
// it as unset.
constexpr SHORT kWidthNone = -1;

// Only modes 0, 1 and 4 allow in-place editing. Any other sqlMode_ makes InPlaceEdit a no-op that
// still reports S_OK.
bool EditableMode(SHORT mode) {
    return mode == 0 || mode == 1 || mode == 4;
}

// Fetches the i-th column with the same second argument, 1, that ShownColumnCount counts with. A
// failed call, a null dispatch or one without IColumnInfo all give null, and every caller skips
// null.
ComPtr<IColumnInfo> ShownColumn(ICommandInfo* command, LONG i) {
    ComPtr<IDispatch> d;
    if (FAILED(command->GetColumn(i, 1, d.put())) || !d) return nullptr;
    return d.As<IColumnInfo>();
}

// A failed call counts as zero columns and a negative count is clamped to zero, so the loops over
// shown columns then do not run.
LONG ShownColumnCount(ICommandInfo* command) {
    LONG n = 0;
    if (FAILED(command->GetColumnNum(1, &n))) return 0;
    return std::max<LONG>(n, 0);
}

// kind starts as ZAN_COM_USER, so a failed get_CommandKind cannot read as ZAN_COM_AUTO. Only a
// successful call reporting ZAN_COM_AUTO counts as built.
bool IsBuilt(ICommandInfo* command) {
    COMMAND_KIND kind = ZAN_COM_USER;
    return SUCCEEDED(command->get_CommandKind(&kind)) && kind == ZAN_COM_AUTO;
}
}  // namespace

// Editing starts at the caret cell, even when a wider range is selected.
HRESULT CVantorSheetCtrl::InPlaceEdit() {
    if (!EditableMode(sqlMode_)) return S_OK;
    return BeginEdit(selection_.GetCaret());
}

// Any index outside the grid refuses the whole call with FALSE and leaves the selection untouched.
// The checks here impose no order between start and end.
BOOL CVantorSheetCtrl::SelectCell(LONG sc, LONG sr, LONG ec, LONG er) {
    const LONG cols = GetColumnCount(), rows = GetRowCount();
    auto in = [](LONG v, LONG n) { return v >= 0 && v < n; };
    if (!in(sc, cols) || !in(ec, cols) || !in(sr, rows) || !in(er, rows)) return FALSE;
    selection_.Select(CSsPos(sc, sr), TRUE, FALSE, CSsSelection::kCells);
    selection_.SetEnd(CSsPos(ec, er));
    return TRUE;
}

HRESULT CVantorSheetCtrl::SelectAll(BOOL* ok) {
    *ok = FALSE;
    // While a cell editor is open, select-all selects all of its text rather than all cells.
    if (editor_) {
        editor_->SetSel(0, -1);
        *ok = TRUE;
        return S_OK;
    }
    // An empty grid has nothing to select. ok stays FALSE, but the call still reports S_OK.
    if (GetColumnCount() == 0 || GetRowCount() == 0) return S_OK;
    // The snapshot keeps the old selection. It supplies the old caret for OnCaretChanged and lets
    // InvalidateChanges repaint only what differs.
    const Snapshot s = TakeSnapshot();
    corner_.SetSelected(TRUE);
    selection_.Select(CSsPos(0, 0), TRUE, FALSE, CSsSelection::kCells);
    selection_.SetEnd(CSsPos(GetColumnCount() - 1, GetRowCount() - 1));
    // The caret stays where Select put it, at (0, 0). UpdateCaretCell is skipped if OnCaretChanged
    // fails.
    HRESULT hr = OnCaretChanged(selection_.GetCaret(), s.selection.GetCaret());
    if (SUCCEEDED(hr)) hr = UpdateCaretCell(selection_.GetCaret());
    // Every column and every row is also added to the header selections, together with the corner
    // flag set above.
    colSel_.Add(TRUE, 0, GetColumnCount() - 1, FALSE);
    rowSel_.Add(TRUE, 0, GetRowCount() - 1, FALSE);
    InvalidateChanges(s);
    // Paints at once instead of waiting for the next paint message. This is skipped when no window
    // exists.
    if (m_hWnd) UpdateWindow();
    *ok = SUCCEEDED(hr);
    return hr;
}

// Shared by the record and item moves. It replays key vk through MoveByKey, so the move follows
// the keyboard rules. With needRecords, missing query data, zero records or zero rows leave ok
// FALSE with S_OK, while a failed record count is returned.
HRESULT CVantorSheetCtrl::Navigate(UINT vk, BOOL ctrl, bool needRecords, BOOL* ok) {
    *ok = FALSE;
    if (needRecords) {
        ComPtr<IQueryData> q = GetQueryData();
        LONG n = 0;
        if (!q) return S_OK;
        HRESULT hr = q->GetRecordNum(&n);
        if (FAILED(hr)) return hr;
        if (n == 0 || GetRowCount() == 0) return S_OK;
    }
    MoveByKey(vk, FALSE, ctrl);
    *ok = TRUE;
    return S_OK;
}

// Next and previous record are Down and Up. Top and last record (below) are Ctrl+Up and Ctrl+Down,
// and first and last item are Ctrl+Left and Ctrl+Right. Only the record moves need records.
HRESULT CVantorSheetCtrl::MoveToNextRecord(BOOL* ok) {
    return Navigate(VK_DOWN, FALSE, true, ok);
}
HRESULT CVantorSheetCtrl::MoveToPreRecord(BOOL* ok) {
    return Navigate(VK_UP, FALSE, true, ok);
}
HRESULT CVantorSheetCtrl::MoveToTopRecord(BOOL* ok) {
    return Navigate(VK_UP, TRUE, true, ok);
}
HRESULT CVantorSheetCtrl::MoveToLastRecord(BOOL* ok) {
    return Navigate(VK_DOWN, TRUE, true, ok);
}
HRESULT CVantorSheetCtrl::MoveToFirstItem(BOOL* ok) {
    return Navigate(VK_LEFT, TRUE, false, ok);
}
HRESULT CVantorSheetCtrl::MoveToLastItem(BOOL* ok) {
    return Navigate(VK_RIGHT, TRUE, false, ok);
}

// n is a row index or one of four codes: -1 top, -2 previous, -3 next, -4 last. For example,
// MoveToRecord(-3) goes through MoveToNextRecord, which replays Down. Without a data site the call
// reports success without moving.
HRESULT CVantorSheetCtrl::MoveToRecord(LONG n, BOOL* ok) {
    *ok = FALSE;
    if (!dataSite_) {
        *ok = TRUE;
        return S_OK;
    }
    ComPtr<IQueryData> q = GetQueryData();
    if (!q) return S_OK;
    LONG records = 0;
    HRESULT hr = q->GetRecordNum(&records);
    if (FAILED(hr)) return hr;
    if (records == 0 || GetRowCount() == 0) return S_OK;
    // Any open edit is ended first, on the code paths and on the row path alike.
    EndEdit();
    switch (n) {
        case -4:
            return MoveToLastRecord(ok);
        case -3:
            return MoveToNextRecord(ok);
        case -2:
            return MoveToPreRecord(ok);
        case -1:
            return MoveToTopRecord(ok);
        default:
            break;
    }
    // A record the grid does not have is refused.
    if (n < 0 || n >= GetRowCount()) return S_OK;
    // Only the row changes; the caret keeps its column. For example, with the caret at (2, 7) and
    // n = 10, the target is (2, 10).
    hr = SetCurrentPos(selection_.GetCaret().GetCol(), n);
    *ok = SUCCEEDED(hr);
    return hr;
}

// Reports the caret, not the selected range; GetSelectCell gives the range.
void CVantorSheetCtrl::GetCurrentPos(LONG* col, LONG* row) const {
    *col = selection_.GetCaret().GetCol();
    *row = selection_.GetCaret().GetRow();
}

// The range is normalised: whatever way it was dragged, sc/sr is the top-left corner and ec/er the
// bottom-right. Only the active range is reported.
void CVantorSheetCtrl::GetSelectCell(LONG* sc, LONG* sr, LONG* ec, LONG* er) const {
    const CSsSel& a = selection_.GetActive();
    const CSsPos tl = a.GetTopLeft(), br = a.GetBottomRight();
    *sc = tl.GetCol();
    *sr = tl.GetRow();
    *ec = br.GetCol();
    *er = br.GetRow();
}

// Looks only at the active range. A multi-range selection whose active range is a single cell
// reports FALSE.
BOOL CVantorSheetCtrl::IsMultiSelected() const {
    return selection_.GetActive().IsSingleCell() ? FALSE : TRUE;
}

// Reads the value at the caret's row and column from the query data. Without query data the empty
// text comes back with S_OK.
HRESULT CVantorSheetCtrl::GetCurrentText(BSTR* text) const {
    *text = BSTR("");
    ComPtr<IQueryData> q = GetQueryData();
    if (!q) return S_OK;
    RECORD_KIND kind = RECORD_NORMAL;
    BSTR value;
    HRESULT hr = q->GetRecordColumnIndex(selection_.GetCaret().GetRow(),
                                         selection_.GetCaret().GetCol(), &kind, &value);
    if (FAILED(hr)) return hr;
    *text = BSTR(value.str());
    return S_OK;
}

// Rows a..b on screen: the cell area over all columns and the row band.
void CVantorSheetCtrl::RedrawRecord(LONG a, LONG b) {
    // A redraw needs a window and at least one row and one column.
    if (!m_hWnd || GetRowCount() == 0 || GetColumnCount() == 0) return;
    // Only the rows on screen: a redraw costs nothing for the rows before or
    // after them, however many there are.
    const int first = rowScroll_.GetFirst();
    // Visible rows are first..last, and a range wholly off screen ends with a > b. For example,
    // with first 10 and 20 visible, last is 29: a = 5, b = 12 redraws rows 10..12, while a = 40
    // returns.
    const int last = first + rowScroll_.GetVisibleCount() - 1;
    a = std::max<LONG>(a, first);
    b = std::min<LONG>(b, last);
    if (a > b) return;
    CRect r;
    if (cellArea_.GetRangeRect(CSsPos(0, a), CSsPos(GetColumnCount() - 1, b), r))
        InvalidateClipped(r);
    // The row guide band is invalidated for the same rows, reusing r.
    if (rowGuide_.GetRangeRect(r, a, b)) InvalidateClipped(r);
}

// Redraws in two parts: the frozen columns 0..frozen-1, which stay on screen whatever the scroll,
// and the scrolled window first..last. Each part is clipped to a..b, and empty parts are skipped.
// For example, frozen 2, first 5 and 4 visible, with a = 1, b = 6, gives parts 1..1 and 5..6.
void CVantorSheetCtrl::RedrawColumn(LONG a, LONG b) {
    if (!m_hWnd || GetColumnCount() == 0) return;
    const int frozen = colScroll_.GetFrozenCount();
    const int first = colScroll_.GetFirst();
    const int last = first + colScroll_.GetVisibleCount() - 1;
    auto part = [&](LONG from, LONG to) {
        if (from > to) return;
        CRect r;
        // The cell area needs rows, but the column guide still repaints in an empty grid.
        if (GetRowCount() > 0 &&
            cellArea_.GetRangeRect(CSsPos(from, 0), CSsPos(to, GetRowCount() - 1), r))
            InvalidateClipped(r);
        if (colGuide_.GetRangeRect(r, from, to)) InvalidateClipped(r);
    };
    part(std::max<LONG>(a, 0), std::min<LONG>(b, frozen - 1));
    part(std::max<LONG>(a, first), std::min<LONG>(b, last));
}

// Looks up commandName_ in the data site's command file. Any missing piece (no data site, empty
// name, failed call, wrong interface) gives null rather than an error, and callers treat null as
// nothing to do.
ComPtr<ICommandInfo> CVantorSheetCtrl::FindCommand() const {
    if (!dataSite_ || commandName_.empty()) return nullptr;
    ComPtr<IDispatch> d;
    if (FAILED(dataSite_->get_CommandFilePtr(d.put())) || !d) return nullptr;
    ComPtr<ICommandFile> file = d.As<ICommandFile>();
    if (!file) return nullptr;
    ComPtr<IDispatch> c;
    if (FAILED(file->GetCommand(BSTR(commandName_), c.put())) || !c) return nullptr;
    return c.As<ICommandInfo>();
}

// Rebuilds column state for a new result. It loads the items, sets the column count, then sets
// widths in this order: header fit, the optional definition fit, then saved widths. Each later
// step overwrites earlier widths. An exception while loading leaves items_ empty and returns
// E_FAIL.
HRESULT CVantorSheetCtrl::SetColumnInfo() {
    ComPtr<IQueryData> q = GetQueryData();
    if (!q) return S_OK;
    items_.RemoveAll();
    ComPtr<ICommandInfo> command = FindCommand();
    try {
        items_.LoadFromQuery(dataSite_.get(), command.get());
    } catch (const std::exception&) {
        items_.RemoveAll();
        return E_FAIL;
    }
    LONG n = 0;
    HRESULT hr = q->GetColumnNum(&n);
    if (FAILED(hr)) return hr;
    SetColumnCount(n);
    // The header fit redraws as it goes. When adjustType_'s policy is Definition, the definition
    // fit follows with bKeepWider FALSE, so its widths replace the header widths.
    hr = FitColumnsToHeader(0, n, TRUE);
    if (SUCCEEDED(hr) && sheet::FitPolicyOf(adjustType_) == sheet::FitPolicy::Definition)
        hr = FitColumnsToDefinition(0, n, FALSE, TRUE);
    if (SUCCEEDED(hr)) hr = LoadSavedWidths();
    // The corner and all columns repaint even after a failed step. hr holds the first failure,
    // since every later step was skipped.
    InvalidateClipped(corner_.GetRect());
    RedrawColumn(0, n - 1);
    if (m_hWnd) UpdateWindow();
    return hr;
}

// Resets to an empty grid. It takes the client size when a window exists, puts both scrolls at 0,
// sets zero rows and columns, places the caret and header selections at (0, 0), clears the popup
// and fires a caret change to (0, 0).
HRESULT CVantorSheetCtrl::Initialize() {
    if (m_hWnd) {
        CRect r;
        GetClientRect(&r);
        client_ = CSize(r.Width(), r.Height());
    }
    ApplyModeColor();
    colScroll_.SetFirst(0);
    rowScroll_.SetFirst(0);
    SetRowCount(0);
    SetColumnCount(0);
    selection_.Select(CSsPos(0, 0), TRUE, FALSE, CSsSelection::kCells);
    SetHeaderSelections(CSsPos(0, 0));
    popup_.Reset();
    FireCaretChange(0, 0);
    return S_OK;
}

// Hiding writes the caret back as the query data's current record and column, then ends editing.
// Showing reads them back, so the caret survives a hide and show. Without query data both
// directions do nothing.
HRESULT CVantorSheetCtrl::Show(BOOL fShow) {
    ComPtr<IQueryData> q = GetQueryData();
    if (!q) return S_OK;
    if (!fShow) {
        shown_ = FALSE;
        const CSsPos caret = selection_.GetCaret();
        HRESULT hr = q->put_CurrentRecord(caret.GetRow());
        if (SUCCEEDED(hr)) hr = q->put_CurrentColumn(caret.GetCol());
        EndEdit();
        return hr;
    }
    shown_ = TRUE;
    corner_.SetSelected(FALSE);
    LONG n = 0, col = 0, row = 0;
    HRESULT hr = q->GetRecordNum(&n);
    // The row count is refreshed before the current cell is read, so the bounds check below sees
    // the new rows.
    if (SUCCEEDED(hr)) hr = ChangeRecordCount(n, TRUE);
    if (SUCCEEDED(hr)) hr = q->get_CurrentColumn(&col);
    if (SUCCEEDED(hr)) hr = q->get_CurrentRecord(&row);
    if (FAILED(hr)) return hr;
    // The result set's current cell is shown only when the grid has it.
    const bool exists = col >= 0 && col < GetColumnCount() && row >= 0 && row < GetRowCount();
    const CSsPos target(col, row);
    // SetCurrentPos runs only when the caret must move. Scroll bars are recalculated and the cell
    // is scrolled into view either way.
    if (exists && target != selection_.GetCaret()) hr = SetCurrentPos(col, row);
    if (m_hWnd) SetFocus();
    RecalcScrollBars(TRUE);
    if (exists) ScrollToCell(target);
    return hr;
}

HRESULT CVantorSheetCtrl::ShowCommandItemList() {
    EndEdit();
    // Without installed dialogs nothing is shown, and the call still reports S_OK.
    if (sheet::ItemDialogs* d = sheet::Dialogs()) d->RunCommandItemList(items_, commandName_, this);
    return S_OK;
}

// The dialog edits a copy. items_ is replaced and saved only when the dialog is not cancelled, and
// missing dialogs count as a cancel. An exception from loading, the dialog or saving gives E_FAIL
// and skips the repaint.
HRESULT CVantorSheetCtrl::ShowColumnItemList() {
    ComPtr<IQueryData> q = GetQueryData();
    if (!q) return S_OK;
    try {
        items_.LoadColumnSettings(q.get(), sqlMode_);
        CItemInfoArray copy;
        copy.Assign(items_);
        EndEdit();
        sheet::ItemDialogs* d = sheet::Dialogs();
        if (!d || d->RunItemList(sqlMode_, copy) == IDCANCEL) return S_OK;
        items_.Assign(copy);
        items_.SaveColumnSettings(q.get(), sqlMode_);
    } catch (const std::exception&) {
        return E_FAIL;
    }
    UpdateCaretCell(selection_.GetCaret());
    const int first = colScroll_.GetFirst();
    // Only the columns in the scrolled window are repainted.
    RedrawColumn(first, first + colScroll_.GetVisibleCount() - 1);
    if (m_hWnd) UpdateWindow();
    return S_OK;
}

// Works like the list dialog, for the single item at the caret's column. A caret column with no
// item returns S_OK without showing anything.
HRESULT CVantorSheetCtrl::ShowColumnItem() {
    ComPtr<IQueryData> q = GetQueryData();
    if (!q) return S_OK;
    const int col = selection_.GetCaret().GetCol();
    if (col < 0 || col >= items_.GetCount()) return S_OK;
    try {
        items_.LoadColumnSettings(q.get(), sqlMode_);
        CItemInfo item(*items_[col]);
        EndEdit();
        sheet::ItemDialogs* d = sheet::Dialogs();
        if (!d || d->RunItem(sqlMode_, item, this) == IDCANCEL) return S_OK;
        *items_[col] = item;
        items_.SaveColumnSettings(q.get(), sqlMode_);
    } catch (const std::exception&) {
        return E_FAIL;
    }
    UpdateCaretCell(selection_.GetCaret());
    RedrawColumn(col, col);
    if (m_hWnd) UpdateWindow();
    return S_OK;
}

// Always enabled, with empty menu text.
BOOL CVantorSheetCtrl::CanShowColumnItem(BSTR* menu) const {
    *menu = BSTR("");
    return TRUE;
}

// -- widths ------------------------------------------------------------

HRESULT CVantorSheetCtrl::SaveColumnWidth(IDispatch* pDispatch) {
    // A null pointer, or one without ICommandInfo, is ignored with S_OK. Widths go by column ID; a
    // failed ID or width write aborts and returns hr.
    if (!pDispatch) return S_OK;
    ComPtr<ICommandInfo> command;
    if (FAILED(pDispatch->QueryInterface(ICommandInfo::kIid, command.put_void()))) return S_OK;
    const LONG shown = ShownColumnCount(command.get());
    for (LONG k = 0; k < shown; ++k) {
        ComPtr<IColumnInfo> column = ShownColumn(command.get(), k);
        if (!column) continue;
        ULONG id = 0;
        HRESULT hr = column->get_ID(&id);
        if (FAILED(hr)) return hr;
        // The width goes to the command column the grid column shows.
        const int i = items_.IndexOfID(static_cast<LONG>(id));
        // Command columns with no grid column, or past the column count, are skipped.
        if (i < 0 || i >= GetColumnCount()) continue;
        const int w = colSizes_.GetSize(i);
        // Widths above sheet::kMaxCellSize are stored as kWidthNone. For example, a width of 80 is
        // stored as 80.
        hr = column->put_ColumnWidth(w > sheet::kMaxCellSize ? kWidthNone : static_cast<SHORT>(w));
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// Clears the saved width of every shown command column. The first failed write stops the loop and
// is returned.
HRESULT CVantorSheetCtrl::ReleaseSavedWidths() {
    ComPtr<ICommandInfo> command = FindCommand();
    if (!command) return S_OK;
    const LONG shown = ShownColumnCount(command.get());
    for (LONG k = 0; k < shown; ++k) {
        if (ComPtr<IColumnInfo> column = ShownColumn(command.get(), k)) {
            HRESULT hr = column->put_ColumnWidth(kWidthNone);
            if (FAILED(hr)) return hr;
        }
    }
    return S_OK;
}

HRESULT CVantorSheetCtrl::LoadSavedWidths() {
    ComPtr<ICommandInfo> command = FindCommand();
    // Applies only to built commands (ZAN_COM_AUTO). Both scrolls go back to the origin before the
    // frozen count and widths change.
    if (!command || !IsBuilt(command.get())) return S_OK;
    colScroll_.SetFirst(0);
    rowScroll_.SetFirst(0);
    // The result keeps its own column count: a policy may have left columns
    // out of it.
    SHORT frozen = 0;
    HRESULT hr = command->get_FixedCellCount(&frozen);
    if (FAILED(hr)) return hr;
    // A negative frozen count is treated as none.
    colScroll_.SetFrozenCount(std::max<SHORT>(frozen, 0));
    const LONG shown = ShownColumnCount(command.get());
    for (LONG k = 0; k < shown; ++k) {
        ComPtr<IColumnInfo> column = ShownColumn(command.get(), k);
        if (!column) continue;
        ULONG id = 0;
        SHORT width = kWidthNone;
        LONG grouping = 0;
        hr = column->get_ID(&id);
        if (SUCCEEDED(hr)) hr = column->get_ColumnWidth(&width);
        if (SUCCEEDED(hr)) hr = column->get_Ketakugiri(&grouping);
        // Any failed read stops the loop, leaving the columns already applied in place and
        // skipping RecalcScrollBars.
        if (FAILED(hr)) return hr;
        const int i = items_.IndexOfID(static_cast<LONG>(id));
        if (i < 0 || i >= GetColumnCount()) continue;
        // kWidthNone or any negative width keeps the fitted width. For example, 120 sets 120,
        // while -1 leaves the column as fitted.
        if (width != kWidthNone && width >= 0) colSizes_.SetSize(i, width);
        items_[i]->SetKetakugiri(grouping != 0);
    }
    RecalcScrollBars(FALSE);
    return S_OK;
}

// The first shown column that can be fetched decides alone, by whether its width is set. A read
// failure answers FALSE. OnUpdateCmdUI uses this to enable the release command.
BOOL CVantorSheetCtrl::HasSavedWidths() const {
    ComPtr<ICommandInfo> command = FindCommand();
    if (!command || !IsBuilt(command.get())) return FALSE;
    const LONG shown = ShownColumnCount(command.get());
    for (LONG k = 0; k < shown; ++k) {
        ComPtr<IColumnInfo> column = ShownColumn(command.get(), k);
        if (!column) continue;
        SHORT width = kWidthNone;
        if (FAILED(column->get_ColumnWidth(&width))) return FALSE;
        return width != kWidthNone ? TRUE : FALSE;
    }
    return FALSE;
}

HRESULT CVantorSheetCtrl::FitColumnsToHeader(int first, int n, BOOL bRedraw) {
    ComPtr<IQueryData> q = GetQueryData();
    if (!q) return S_OK;
    HRESULT hr;
    {
        // Measures with guideFocusFont_ in a scoped FontDC, so the DC is released before any
        // redraw.
        FontDC fdc(this, guideFocusFont_.GetLogFont());
        hr = sheet::FitColumnsToHeader(colSizes_, *fdc.dc, q.get(), sqlMode_, first, n);
    }
    // The redraw is skipped when bRedraw is FALSE or the grid has no rows; the measuring is done
    // either way.
    if (bRedraw && GetRowCount() > 0) {
        RecalcScrollBars(FALSE);
        RedrawColumn(first, first + n - 1);
        LayoutPopup();
        if (m_hWnd) UpdateWindow();
    }
    return hr;
}

// Measures only. changed reports whether any width moved, and DefinitionLimit derives the cap from
// the client width and the row guide width.
HRESULT CVantorSheetCtrl::MeasureDefinitionWidths(int first, int n, BOOL bKeepWider,
                                                  bool* changed) {
    *changed = false;
    if (!GetQueryData()) return S_OK;
    FontDC fdc(this, cellFont_.GetLogFont());
    return sheet::FitColumnsToDefinition(colSizes_, *fdc.dc, dataSite_.get(), first, n, bKeepWider,
                                         sheet::DefinitionLimit(client_.cx, GetRowGuideWidth()),
                                         changed);
}

// Redraws whenever asked and rows exist, even if no width changed, unlike FitColumnToData.
HRESULT CVantorSheetCtrl::FitColumnsToDefinition(int first, int n, BOOL bKeepWider, BOOL bRedraw) {
    if (!GetQueryData()) return S_OK;
    bool changed = false;
    const HRESULT hr = MeasureDefinitionWidths(first, n, bKeepWider, &changed);
    if (bRedraw && GetRowCount() > 0) ShowFit(first, first + n - 1, true);
    return hr;
}

// Order: scroll bars first so the layout matches the new widths, then the columns, then the popup.
// Painting happens at once only when asked.
void CVantorSheetCtrl::ShowFit(int a, int b, bool paintNow) {
    RecalcScrollBars(FALSE);
    RedrawColumn(a, b);
    LayoutPopup();
    if (paintNow && m_hWnd) UpdateWindow();
}

// Measures without dispatching messages: a message handled in the middle
// could hide the grid or run a new query under the fit.
HRESULT CVantorSheetCtrl::FitColumnToData(int column, int firstRow, int n, BOOL bKeepWider,
                                          BOOL bRedraw) {
    // Redraws from this column to the last one, because a change in its width moves every column
    // to its right.
    ComPtr<IQueryData> q = GetQueryData();
    if (!q) return S_OK;
    bool changed = false;
    HRESULT hr;
    {
        FontDC fdc(this, cellFont_.GetLogFont());
        hr = sheet::FitColumnToData(colSizes_, *fdc.dc, q.get(), column, firstRow, n, bKeepWider,
                                    sheet::ValueLimit(client_.cx, GetRowGuideWidth()), &changed);
    }
    if (bRedraw && changed) {
        RecalcScrollBars(FALSE);
        RedrawColumn(column, GetColumnCount() - 1);
        LayoutPopup();
        if (m_hWnd) UpdateWindow();
    }
    return hr;
}

// Measures from the rows' data. It works like MeasureDefinitionWidths but uses ValueLimit and the
// query data.
HRESULT CVantorSheetCtrl::MeasureDataWidths(int firstRow, int n, BOOL bKeepWider, bool* changed) {
    *changed = false;
    ComPtr<IQueryData> q = GetQueryData();
    if (!q) return S_OK;
    FontDC fdc(this, cellFont_.GetLogFont());
    return sheet::FitColumnsToData(colSizes_, *fdc.dc, q.get(), firstRow, n, bKeepWider,
                                   sheet::ValueLimit(client_.cx, GetRowGuideWidth()), changed);
}

HRESULT CVantorSheetCtrl::FitColumnsToData(int firstRow, int n, BOOL bKeepWider, BOOL bRedraw) {
    if (!GetQueryData()) return S_OK;
    bool changed = false;
    const HRESULT hr = MeasureDataWidths(firstRow, n, bKeepWider, &changed);
    // Redraws from the first scrolled column to the last.
    if (bRedraw && GetRowCount() > 0) ShowFit(colScroll_.GetFirst(), GetColumnCount() - 1, true);
    return hr;
}

// For each column of the active range, it fits to the header and then to all rows' data with
// bKeepWider TRUE, so the wider result stays. For example, header 60 and data 90 give 90. The
// first failure is returned, and without a change nothing repaints.
HRESULT CVantorSheetCtrl::FitSelectedColumns() {
    if (!GetQueryData()) return S_OK;
    const CSsSel& active = selection_.GetActive();
    const int from = active.GetTopLeft().GetCol(), to = active.GetBottomRight().GetCol();
    bool changed = false;
    for (int c = from; c <= to; ++c) {
        const int before = colSizes_.GetSize(c);
        HRESULT hr = FitColumnsToHeader(c, 1, FALSE);
        if (SUCCEEDED(hr)) hr = FitColumnToData(c, 0, GetRowCount(), TRUE, FALSE);
        if (FAILED(hr)) return hr;
        changed = changed || colSizes_.GetSize(c) != before;
    }
    if (!changed) return S_OK;
    RecalcScrollBars(FALSE);
    // The old popup is copied before layout, so InvalidatePopupChange can repaint both its old and
    // new places.
    const CSsPopupCell old = popup_;
    LayoutPopup();
    RedrawColumn(from, GetColumnCount() - 1);
    InvalidatePopupChange(popup_, old);
    InvalidateOutsideCells();
    if (m_hWnd) UpdateWindow();
    return S_OK;
}

// The three width commands are handled here. Other ids go to EditCommand, then RecordCommand, and
// the first one returning TRUE wins.
BOOL CVantorSheetCtrl::OnCmdMsg(UINT id) {
    switch (id) {
        case sheet::kCmdFitColumns:
            FitSelectedColumns();
            return TRUE;
        case sheet::kCmdSaveWidths:
            if (ComPtr<ICommandInfo> command = FindCommand()) SaveColumnWidth(command.get());
            return TRUE;
        case sheet::kCmdReleaseWidths:
            ReleaseSavedWidths();
            return TRUE;
        default:
            return EditCommand(id) || RecordCommand(id);
    }
}

BOOL CVantorSheetCtrl::OnUpdateCmdUI(CCmdUI* cmd) {
    switch (cmd->m_nID) {
        case sheet::kCmdFitColumns:
            cmd->Enable(TRUE);
            return TRUE;
        case sheet::kCmdSaveWidths:
            // Claimed without calling Enable, so its enable state is left as the command UI has
            // it.
            return TRUE;
        case sheet::kCmdReleaseWidths:
            cmd->Enable(HasSavedWidths());
            return TRUE;
        default:
            return UpdateEditCommand(cmd) || UpdateRecordCommand(cmd);
    }
}
