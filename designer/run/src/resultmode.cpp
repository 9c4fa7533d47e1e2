// Result mode: switching between the designer and the result display,
// record navigation and marking forwarded to the hosted control that shows
// the result, questions about the result, sorting and the stack of result
// sets the data object keeps.
#include "core/querydata.h"
#include "designer/run/run.h"
#include "zan/zan.h"

namespace designer::run {

namespace {

// Run-mode values compared with context_->RunMode(); CanChangeMode treats every mode from
// kModeDelete to kModeUpdateAll, both ends included, as an editing mode.
inline constexpr SHORT kModeSearch = 0;
inline constexpr SHORT kModeInsert = 1;
inline constexpr SHORT kModeDelete = 2;
inline constexpr SHORT kModeUpdate = 4;
inline constexpr SHORT kModeUpdateAll = 5;

// An empty host is skipped, so callers need not test it first; otherwise the control is told
// through its "Show" method before its window is hidden, and Show below follows the same order.
void Hide(HostedObject& control) {
    if (!control) return;
    control.Invoke("Show", {ArgLong(FALSE)});
    control.ShowWindow(FALSE);
}

void Show(HostedObject& control) {
    if (!control) return;
    control.Invoke("Show", {ArgLong(TRUE)});
    control.ShowWindow(TRUE);
}

// Whether a record of the result has the kind's bit.
bool AnyRecordOfKind(IQueryData* result, RECORD_KIND bit) {
    // A failed GetRecordNum leaves count at 0, so the answer is false; records whose kind lookup
    // fails or reports not ok are passed over rather than counted.
    LONG count = 0;
    result->GetRecordNum(&count);
    for (LONG i = 0; i < count; ++i) {
        RECORD_KIND kind = RECORD_NORMAL;
        LONG ok = FALSE;
        if (SUCCEEDED(result->GetRecordKind(i, &kind, &ok)) && ok && (kind & bit)) return true;
    }
    return false;
}

// Whether an update key of the result has been modified.
bool AnyModifiedUpdateKey(IQueryData* result) {
    // Columns whose update-key lookup fails, reports not ok or are not update keys are skipped;
    // the first modified key column ends the scan with true.
    LONG columns = 0;
    result->GetColumnNum(&columns);
    for (LONG i = 0; i < columns; ++i) {
        LONG key = FALSE, ok = FALSE, modified = FALSE;
        if (FAILED(result->GetColumnUpdateKey(i, &key, &ok)) || !ok || !key) continue;
        if (SUCCEEDED(result->IsColumnModified(i, &modified)) && modified) return true;
    }
    return false;
}

// A null command reads as zero columns, so an insert mode is refused when no command is set.
bool HasNoColumns(ICommandInfo* command) {
    LONG columns = 0;
    if (command) command->GetColumnNum(FALSE, &columns);
    return columns == 0;
}

}  // namespace

// Empty when there is no data object; otherwise the data object's query data is asked for its
// IQueryData interface, and every caller tests the pointer before use.
ComPtr<IQueryData> CommandRun::CurrentResult() const {
    if (!data()) return {};
    ComPtr<IDispatch> result;
    data()->GetQueryData(result.put());
    return result.As<IQueryData>();
}

// committed starts TRUE, so with no grid or form shown (designer or another display) there is
// nothing to settle and the answer is true; otherwise the shown control decides, and a false
// answer makes the callers stop.
bool CommandRun::CommitPendingEdit() {
    LONG committed = TRUE;
    if (context_->DisplayMode() == kDisplayGrid && hosts().grid) {
        hosts().grid.SetUndecidedData(&committed);
    } else if (context_->DisplayMode() == kDisplayForm && hosts().form) {
        hosts().form.SetUndecidedData(&committed);
    }
    return committed != FALSE;
}

// Both controls take the whole client area, whichever of them will be shown, so a later switch
// needs no new layout.
void CommandRun::LayOutResult() {
    if (hosts().panes) hosts().panes->HidePanes();
    const CRect client(0, 0, context_->ClientSize().cx, context_->ClientSize().cy);
    hosts().grid.MoveWindow(client, TRUE);
    hosts().form.MoveWindow(client, TRUE);
}

// Without a pane host there is nothing to restore.
void CommandRun::LayOutDesigner() {
    if (!hosts().panes) return;
    hosts().panes->ShowDesignerPanes();
    hosts().panes->LayoutPanes(context_->ViewStyle());
}

// All three data sites are set before the form is shown, so it can read the result through them.
void CommandRun::PrepareFormForResult(const BSTR& commandName, const BSTR& formName) {
    auto& form = hosts().form;
    if (!form) return;
    ComPtr<ICommandFile> file = context_->CommandFile();
    form.put_Mode(1);
    form.put_CommandName(commandName);
    form.put_FormName(formName);
    form.put_VantorDataSite(data());
    form.put_CommandFileDataSite(file.get());
    form.put_CommandInfoDataSite(command());
}

// The transaction is committed before the lock flag is cleared, and the context's locked state
// follows; the result of Transact is not checked. FALSE only when there is no data object or it
// lacks IQorApi.
BOOL CommandRun::ReleaseRowLocks() {
    auto api = data() ? ComPtr<IVantorData>(data()).As<IQorApi>() : ComPtr<IQorApi>();
    if (!api) return FALSE;
    LONG ignored = 0;
    api->Transact(ZAN_TRANSACT_COMMIT, &ignored);
    api->SetLockFlag(FALSE);
    context_->SetLocked(false);
    return TRUE;
}

// Every refusal leaves *pfRet FALSE but still returns S_OK; a pending edit is settled first, so an
// edit the control will not commit blocks the switch.
HRESULT CommandRun::ChangeDisplay(SHORT nKind, const BSTR& pszFormName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    if (!CommitPendingEdit() || !command()) return S_OK;
    if (nKind != DISPLAY_SHEET && nKind != DISPLAY_FORM) return S_OK;
    // Without a form control a form display would leave nothing on the
    // screen: refused, so that the caller keeps the sheet.
    if (nKind == DISPLAY_FORM && !hosts().form) return S_OK;
    // Marked only when leaving the designer, which makes CanChangeMode refuse any change to
    // another run mode while this result is shown.
    if (context_->DisplayMode() == kDisplayDesigner) SetResultFromDesign(true);
    BSTR name;
    command()->get_CommandName(&name);
    if (nKind == DISPLAY_SHEET) {
        if (hosts().grid) hosts().grid.SetCommandName(name);
        LayOutResult();
        // The result is laid out before the controls are swapped, so the control shown next
        // already has its size.
        Hide(hosts().form);
        context_->SetDisplayMode(kDisplayGrid);
        Show(hosts().grid);
    } else {
        PrepareFormForResult(name, pszFormName);
        LayOutResult();
        Hide(hosts().grid);
        context_->SetDisplayMode(kDisplayForm);
        Show(hosts().form);
    }
    *pfRet = TRUE;
    return S_OK;
}

// Row locks are released before the display leaves the result, and the designer panes come back
// only after the shown control is hidden.
HRESULT CommandRun::EndQueryResult() {
    context_->KeepResultSettings();
    ReleaseRowLocks();
    if (context_->DisplayMode() == kDisplayGrid) Hide(hosts().grid);
    if (context_->DisplayMode() == kDisplayForm) Hide(hosts().form);
    context_->SetDisplayMode(kDisplayDesigner);
    LayOutDesigner();
    SetResultFromDesign(false);
    context_->SetLocked(false);
    // The result of an insert run, or one written back, no longer stands
    // for what the database holds.
    if ((IsResultChanged() || context_->RunMode() == kModeInsert) && data()) {
        data()->ClearQueryData();
        SetResultChanged(false);
    }
    return S_OK;
}

// Only a form or an Excel display can be closed this way; a control whose QueryClose vetoes keeps
// the display and *pfRet stays FALSE.
HRESULT CommandRun::EndEditForm(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    LONG closes = FALSE;
    if (context_->DisplayMode() == kDisplayForm && hosts().form) {
        hosts().form.QueryClose(&closes);
        if (!closes) return S_OK;
        context_->SetDisplayMode(kDisplayDesigner);
        Hide(hosts().form);
    } else if (context_->DisplayMode() == kDisplayExcel && hosts().excel) {
        hosts().excel.QueryClose(&closes);
        if (!closes) return S_OK;
        context_->SetDisplayMode(kDisplayDesigner);
        // The Excel host is told to end editing before it is hidden, and after the display mode
        // has already been set to the designer.
        hosts().excel.EndEditForm();
        Hide(hosts().excel);
    } else {
        return S_OK;
    }
    LayOutDesigner();
    SetFormEditing(false);
    *pfRet = TRUE;
    return S_OK;
}

// Example: a result fetched in search mode is shown from a run on Oracle; a request for
// kModeUpdate is refused, since the display is shown and the mode is an editing one.
HRESULT CommandRun::CanChangeMode(SHORT nMode, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    // A result shown from the design view was not fetched for editing.
    if (IsResultFromDesign() && nMode != context_->RunMode()) return S_OK;
    const bool shown = context_->DisplayMode() != kDisplayDesigner;
    const bool editing = nMode >= kModeDelete && nMode <= kModeUpdateAll;
    switch (context_->RunMode()) {
        // Leaving search mode needs a display output, no duplicate columns and no unusable items;
        // delete and update are also refused once an update key has been modified.
        case kModeSearch: {
            if (nMode == kModeSearch) break;
            OUTPUT_KIND kind = OUTPUT_DISPLAY;
            if (auto output = context_->RunOutputSettings()) output->get_Kind(&kind);
            if (!HasNoDuplicateColumns() || kind != OUTPUT_DISPLAY || context_->HasUnusableItems())
                return S_OK;
            if (context_->DBKind() == DB_ORACLE && shown && editing) return S_OK;
            auto result = CurrentResult();
            if (result && (nMode == kModeDelete || nMode == kModeUpdate) &&
                AnyModifiedUpdateKey(result.get())) {
                return S_OK;
            }
            if (nMode == kModeInsert && HasNoColumns(command())) return S_OK;
            break;
        }
        // From insert mode no change is allowed, even a request for insert itself.
        case kModeInsert:
            return S_OK;
        // Covers the remaining run modes, each of them an editing mode: a shown result cannot go
        // back to search, and insert needs columns.
        default: {
            if (nMode == kModeSearch && shown) return S_OK;
            if (nMode == kModeInsert) {
                if (HasNoColumns(command())) return S_OK;
                break;
            }
            // Only a move from update to another editing mode reaches the record checks: inserted
            // records block it, and deleted ones also block update-all.
            if (context_->RunMode() != kModeUpdate || nMode == kModeSearch) break;
            auto result = CurrentResult();
            if (!result) break;
            if (AnyRecordOfKind(result.get(), RECORD_INSERT)) return S_OK;
            if (nMode == kModeUpdateAll && AnyRecordOfKind(result.get(), RECORD_DELETE)) {
                return S_OK;
            }
            break;
        }
    }
    *pfRet = TRUE;
    return S_OK;
}

// Rebuilds the display after the current result set has changed; the record count, current record
// and current column are read first so the new display opens at the same place.
HRESULT CommandRun::ResetQueryData(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    auto result = CurrentResult();
    if (!result || !command()) return S_OK;
    LONG count = 0, record = 0, column = 0;
    result->GetRecordNum(&count);
    result->get_CurrentRecord(&record);
    result->get_CurrentColumn(&column);
    BSTR name;
    command()->get_CommandName(&name);
    ComPtr<IOutputInfo> output = context_->RunOutputSettings();
    // Without output settings detail keeps OUTPUT_DISPLAY and formName is never set.
    OUTPUT_KIND detail = OUTPUT_DISPLAY;
    BSTR formName;
    if (output) {
        output->get_Detail(&detail);
        output->get_FormName(&formName);
    }
    LayOutResult();
    auto& grid = hosts().grid;
    auto& form = hosts().form;
    if (detail == DISPLAY_SHEET) {
        if (grid) {
            grid.Initialize();
            grid.SetCommandName(name);
        }
        Hide(form);
        context_->SetDisplayMode(kDisplayGrid);
        if (grid) {
            // Column info must be set before the count and position, which refer to those columns.
            grid.SetColumnInfo();
            grid.SetRecordCount(count);
            grid.SetCurrentPos(column, record);
            // Setting the width rule again applies the widths to the new
            // columns.
            SHORT widths = 0;
            grid.get_AdjustColumnWidthType(&widths);
            grid.put_AdjustColumnWidthType(widths);
        }
        Show(grid);
    } else {
        PrepareFormForResult(name, formName);
        Show(form);
        Hide(grid);
        if (form) form.SetCurrentPos(column, record);
        context_->SetDisplayMode(kDisplayForm);
    }
    // The host hears the new record count even when neither control exists.
    context_->FireChangeRecordNum(count);
    *pfRet = TRUE;
    return S_OK;
}

// An lColumnPos of -1 sorts on the current column; the current record index is read before the
// sort so that the grid can keep that position.
HRESULT CommandRun::SortResultSet(SHORT nDirection, LONG lColumnPos, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    if (!CommitPendingEdit()) return S_OK;
    auto result = CurrentResult();
    // Sorting moves the records the worker is still appending to.
    if (!result || IsFetchBusy()) return S_OK;
    if (lColumnPos == -1) result->get_CurrentColumn(&lColumnPos);
    LONG record = 0;
    result->get_CurrentRecord(&record);
    LONG ignored = 0;
    data()->SortRecord(lColumnPos, nDirection, &ignored);
    if (context_->DisplayMode() == kDisplayGrid && hosts().grid) {
        // The grid stays at the same position, on whatever record the sort
        // put there.
        auto& grid = hosts().grid;
        grid.MoveToRecord(record);
        LONG count = 0;
        result->GetRecordNum(&count);
        grid.SetRecordCount(count);
        grid.RedrawWindow();
    } else if (context_->DisplayMode() == kDisplayForm && hosts().form) {
        // The form is told to report again instead of being moved.
        hosts().form.ReportSpool();
    }
    *pfRet = TRUE;
    return S_OK;
}

// -- forwarded to the control that shows the result --

HRESULT CommandRun::MoveRecord(LONG lIndex, LONG* pfRet) {
    // done stays FALSE unless the grid or the form is the shown display, so in the designer the
    // answer is FALSE.
    if (!pfRet) return E_POINTER;
    LONG done = FALSE;
    if (context_->DisplayMode() == kDisplayGrid && hosts().grid) {
        hosts().grid.MoveToRecord(lIndex, &done);
    } else if (context_->DisplayMode() == kDisplayForm && hosts().form) {
        hosts().form.MoveToRecord(lIndex, &done);
    }
    *pfRet = done ? TRUE : FALSE;
    return S_OK;
}

// Marking for delete is allowed only in delete or update run mode; other modes answer FALSE
// without asking the control.
HRESULT CommandRun::MarkDeleteRecord(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    LONG done = FALSE;
    if (context_->RunMode() == kModeDelete || context_->RunMode() == kModeUpdate) {
        if (context_->DisplayMode() == kDisplayGrid && hosts().grid) {
            hosts().grid.MarkDeleteRecord(&done);
        } else if (context_->DisplayMode() == kDisplayForm && hosts().form) {
            hosts().form.MarkDeleteRecord(&done);
        }
    }
    *pfRet = done ? TRUE : FALSE;
    return S_OK;
}

// Inserting is allowed only in insert or update run mode.
HRESULT CommandRun::InsertRecord(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    LONG done = FALSE;
    if (context_->RunMode() == kModeInsert || context_->RunMode() == kModeUpdate) {
        if (context_->DisplayMode() == kDisplayGrid && hosts().grid) {
            hosts().grid.MarkInsertRecord(&done);
        } else if (context_->DisplayMode() == kDisplayForm && hosts().form) {
            hosts().form.MarkInsertRecord(&done);
        }
    }
    *pfRet = done ? TRUE : FALSE;
    return S_OK;
}

HRESULT CommandRun::HideRecord(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    LONG done = FALSE;
    if (context_->DisplayMode() == kDisplayGrid && hosts().grid) {
        hosts().grid.HideRecord(&done);
    } else if (context_->DisplayMode() == kDisplayForm && hosts().form) {
        hosts().form.HideRecord(&done);
    }
    *pfRet = done ? TRUE : FALSE;
    return S_OK;
}

// The empty string is set first, so any display other than the grid or the form returns it.
HRESULT CommandRun::GetCurrentText(BSTR* pbstrRet) {
    if (!pbstrRet) return E_POINTER;
    *pbstrRet = BSTR("");
    if (context_->DisplayMode() == kDisplayGrid && hosts().grid) {
        hosts().grid.GetCurrentText(pbstrRet);
    } else if (context_->DisplayMode() == kDisplayForm && hosts().form) {
        hosts().form.GetCurrentText(pbstrRet);
    }
    return S_OK;
}

// Only the grid can have several selected; the form answers FALSE.
HRESULT CommandRun::IsSheetMultiSelected(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    LONG selected = FALSE;
    if (context_->DisplayMode() == kDisplayGrid && hosts().grid) {
        hosts().grid.IsMultiSelected(&selected);
    }
    *pfRet = selected ? TRUE : FALSE;
    return S_OK;
}

// Unlike the other forwards, no display mode is checked here.
HRESULT CommandRun::SheetInPlaceEdit() {
    if (hosts().grid) hosts().grid.InPlaceEdit();
    return S_OK;
}

// -- questions about the result --

HRESULT CommandRun::GetRecordNum(LONG* plRet) {
    // -1 marks that there is no result, which callers can tell apart from an empty one that
    // reports 0.
    if (!plRet) return E_POINTER;
    *plRet = -1;
    if (auto result = CurrentResult()) result->GetRecordNum(plRet);
    return S_OK;
}

HRESULT CommandRun::GetRecordPos(LONG* plRet) {
    if (!plRet) return E_POINTER;
    *plRet = -1;
    if (auto result = CurrentResult()) result->get_CurrentRecord(plRet);
    return S_OK;
}

HRESULT CommandRun::GetQueryData(LONG lRecord, LONG lColumn, BSTR* pbstrRet) {
    if (!pbstrRet) return E_POINTER;
    *pbstrRet = BSTR("");
    if (auto result = CurrentResult()) {
        RECORD_KIND kind = RECORD_NORMAL;
        // The record's kind is read but not returned.
        result->GetRecordColumnIndex(lRecord, lColumn, &kind, pbstrRet);
    }
    return S_OK;
}

// Indexes are checked against the result's bounds first: with 10 records, lRecord 10 or -1 is
// refused; a negative code from SetRecordColumnIndex counts as failure.
HRESULT CommandRun::SetQueryData(LONG lRecord, LONG lColumn, const BSTR& pszData, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    auto result = CurrentResult();
    if (!result) return S_OK;
    LONG records = 0, columns = 0;
    result->GetRecordNum(&records);
    result->GetColumnNum(&columns);
    if (lRecord < 0 || lRecord >= records || lColumn < 0 || lColumn >= columns) return S_OK;
    SHORT code = -1;
    result->SetRecordColumnIndex(lRecord, lColumn, pszData, &code);
    *pfRet = code >= 0 ? TRUE : FALSE;
    return S_OK;
}

// Maps a column ID to its position by a linear scan; the first match wins and -1 stays when none
// matches or there is no result.
HRESULT CommandRun::ColumnIDtoIndex(LONG lIndex, LONG* plRet) {
    if (!plRet) return E_POINTER;
    *plRet = -1;
    auto result = CurrentResult();
    if (!result) return S_OK;
    LONG columns = 0;
    result->GetColumnNum(&columns);
    for (LONG i = 0; i < columns; ++i) {
        ULONG id = 0;
        if (SUCCEEDED(result->GetColumnID(i, &id)) && id == static_cast<ULONG>(lIndex)) {
            *plRet = i;
            break;
        }
    }
    return S_OK;
}

// Each out pointer may be null and is then skipped; all non-null ones read 0 when there is no
// result.
HRESULT CommandRun::GetUpdateRecordNum(LONG* plInsertNum, LONG* plUpdateNum, LONG* plDeleteNum) {
    if (plInsertNum) *plInsertNum = 0;
    if (plUpdateNum) *plUpdateNum = 0;
    if (plDeleteNum) *plDeleteNum = 0;
    auto result = CurrentResult();
    if (!result) return S_OK;
    if (plInsertNum) result->GetInsertRecordNum(plInsertNum);
    if (plUpdateNum) result->GetUpdateRecordNum(plUpdateNum);
    if (plDeleteNum) result->GetDeleteRecordNum(plDeleteNum);
    return S_OK;
}

HRESULT CommandRun::GetDisplayMode(SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = static_cast<SHORT>(context_->DisplayMode());
    return S_OK;
}

HRESULT CommandRun::GetErrorText(BSTR* pbstrRet) {
    if (!pbstrRet) return E_POINTER;
    *pbstrRet = BSTR(LastError());
    return S_OK;
}

// TRUE needs a command, run mode 3, at least one column counted with TRUE and no duplicate
// columns.
HRESULT CommandRun::CanAllDelete(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    LONG shown = 0;
    if (command()) command()->GetColumnNum(TRUE, &shown);
    *pfRet = command() && context_->RunMode() == 3 && shown > 0 && HasNoDuplicateColumns() ? TRUE
                                                                                           : FALSE;
    return S_OK;
}

// -- the stack of result sets --

// The stack swaps the current result set: never under a running fetch,
// which appends to it.
HRESULT CommandRun::PushQueryData(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    // When refused, *pfRet stays FALSE; otherwise the data object sets it.
    if (data() && !IsFetchBusy()) data()->PushQueryData(pfRet);
    return S_OK;
}

HRESULT CommandRun::PopQueryData(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    if (data() && !IsFetchBusy()) data()->PopQueryData(pfRet);
    return S_OK;
}

// -- the logged-on user's rights --

HRESULT CommandRun::IsUpdateVantor(LONG* pfRet) {
    // FALSE without a data object; otherwise the data object gives the answer, and the two calls
    // below follow the same pattern.
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    if (data()) data()->IsUpdateVantor(pfRet);
    return S_OK;
}

HRESULT CommandRun::IsInsertVantor(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    if (data()) data()->IsInsertVantor(pfRet);
    return S_OK;
}

HRESULT CommandRun::IsDeleteVantor(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    if (data()) data()->IsDeleteVantor(pfRet);
    return S_OK;
}

}  // namespace designer::run
