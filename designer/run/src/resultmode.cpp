// Result mode: switching between the designer and the result display,
// record navigation and marking forwarded to the hosted control that shows
// the result, questions about the result, sorting and the stack of result
// sets the data object keeps.
#include "core/querydata.h"
#include "designer/vantorctrl.h"
#include "zan/zan.h"

namespace designer {

namespace {

inline constexpr SHORT kModeSearch = 0;
inline constexpr SHORT kModeInsert = 1;
inline constexpr SHORT kModeDelete = 2;
inline constexpr SHORT kModeUpdate = 4;
inline constexpr SHORT kModeUpdateAll = 5;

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
    LONG columns = 0;
    result->GetColumnNum(&columns);
    for (LONG i = 0; i < columns; ++i) {
        LONG key = FALSE, ok = FALSE, modified = FALSE;
        if (FAILED(result->GetColumnUpdateKey(i, &key, &ok)) || !ok || !key) continue;
        if (SUCCEEDED(result->IsColumnModified(i, &modified)) && modified) return true;
    }
    return false;
}

bool HasNoColumns(ICommandInfo* command) {
    LONG columns = 0;
    if (command) command->GetColumnNum(FALSE, &columns);
    return columns == 0;
}

}  // namespace

ComPtr<IQueryData> CVantorCtrl::CurrentResult() const {
    if (!data_) return {};
    ComPtr<IDispatch> result;
    data_->GetQueryData(result.put());
    return result.As<IQueryData>();
}

bool CVantorCtrl::CommitPendingEdit() {
    LONG committed = TRUE;
    if (displayMode_ == kDisplayGrid && neighbours_.grid) {
        neighbours_.grid.SetUndecidedData(&committed);
    } else if (displayMode_ == kDisplayForm && neighbours_.form) {
        neighbours_.form.SetUndecidedData(&committed);
    }
    return committed != FALSE;
}

void CVantorCtrl::LayOutResult() {
    if (neighbours_.panes) neighbours_.panes->HidePanes();
    const CRect client(0, 0, clientSize_.cx, clientSize_.cy);
    neighbours_.grid.MoveWindow(client, TRUE);
    neighbours_.form.MoveWindow(client, TRUE);
}

void CVantorCtrl::LayOutDesigner() {
    if (!neighbours_.panes) return;
    neighbours_.panes->ShowDesignerPanes();
    neighbours_.panes->LayoutPanes(m_ViewStyle);
}

void CVantorCtrl::PrepareFormForResult(const BSTR& commandName, const BSTR& formName) {
    auto& form = neighbours_.form;
    if (!form) return;
    ComPtr<ICommandFile> file;
    GetCommandFilePtr(&file);
    form.put_Mode(1);
    form.put_CommandName(commandName);
    form.put_FormName(formName);
    form.put_VantorDataSite(data_.get());
    form.put_CommandFileDataSite(file.get());
    form.put_CommandInfoDataSite(command_.get());
}

BOOL CVantorCtrl::ReleaseRowLocks() {
    auto api = data_ ? ComPtr<IVantorData>(data_).As<IQorApi>() : ComPtr<IQorApi>();
    if (!api) return FALSE;
    LONG ignored = 0;
    api->Transact(ZAN_TRANSACT_COMMIT, &ignored);
    api->SetLockFlag(FALSE);
    locked_ = false;
    return TRUE;
}

HRESULT CVantorCtrl::ChangeDisplay(SHORT nKind, const BSTR& pszFormName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    if (!CommitPendingEdit() || !command_) return S_OK;
    if (nKind != DISPLAY_SHEET && nKind != DISPLAY_FORM) return S_OK;
    // Without a form control a form display would leave nothing on the
    // screen: refused, so that the caller keeps the sheet.
    if (nKind == DISPLAY_FORM && !neighbours_.form) return S_OK;
    if (displayMode_ == kDisplayDesigner) resultFromDesign_ = true;
    BSTR name;
    command_->get_CommandName(&name);
    if (nKind == DISPLAY_SHEET) {
        if (neighbours_.grid) neighbours_.grid.SetCommandName(name);
        LayOutResult();
        Hide(neighbours_.form);
        displayMode_ = kDisplayGrid;
        Show(neighbours_.grid);
    } else {
        PrepareFormForResult(name, pszFormName);
        LayOutResult();
        Hide(neighbours_.grid);
        displayMode_ = kDisplayForm;
        Show(neighbours_.form);
    }
    *pfRet = TRUE;
    return S_OK;
}

HRESULT CVantorCtrl::EndQueryResult() {
    KeepResultSettings();
    ReleaseRowLocks();
    if (displayMode_ == kDisplayGrid) Hide(neighbours_.grid);
    if (displayMode_ == kDisplayForm) Hide(neighbours_.form);
    displayMode_ = kDisplayDesigner;
    LayOutDesigner();
    resultFromDesign_ = false;
    locked_ = false;
    // The result of an insert run, or one written back, no longer stands
    // for what the database holds.
    if ((resultChanged_ || m_Mode == kModeInsert) && data_) {
        data_->ClearQueryData();
        resultChanged_ = false;
    }
    return S_OK;
}

HRESULT CVantorCtrl::EndEditForm(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    LONG closes = FALSE;
    if (displayMode_ == kDisplayForm && neighbours_.form) {
        neighbours_.form.QueryClose(&closes);
        if (!closes) return S_OK;
        displayMode_ = kDisplayDesigner;
        Hide(neighbours_.form);
    } else if (displayMode_ == kDisplayExcel && neighbours_.excel) {
        neighbours_.excel.QueryClose(&closes);
        if (!closes) return S_OK;
        displayMode_ = kDisplayDesigner;
        neighbours_.excel.EndEditForm();
        Hide(neighbours_.excel);
    } else {
        return S_OK;
    }
    LayOutDesigner();
    formEditing_ = false;
    *pfRet = TRUE;
    return S_OK;
}

HRESULT CVantorCtrl::CanChangeMode(SHORT nMode, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    // A result shown from the design view was not fetched for editing.
    if (resultFromDesign_ && nMode != m_Mode) return S_OK;
    const bool shown = displayMode_ != kDisplayDesigner;
    const bool editing = nMode >= kModeDelete && nMode <= kModeUpdateAll;
    switch (m_Mode) {
        case kModeSearch: {
            if (nMode == kModeSearch) break;
            OUTPUT_KIND kind = OUTPUT_DISPLAY;
            if (auto output = tempOutput_ ? tempOutput_ : CommandOutput()) output->get_Kind(&kind);
            if (!HasNoDuplicateColumns() || kind != OUTPUT_DISPLAY || unusableItems_) return S_OK;
            if (m_DBKind == DB_ORACLE && shown && editing) return S_OK;
            auto result = CurrentResult();
            if (result && (nMode == kModeDelete || nMode == kModeUpdate) &&
                AnyModifiedUpdateKey(result.get())) {
                return S_OK;
            }
            if (nMode == kModeInsert && HasNoColumns(command_.get())) return S_OK;
            break;
        }
        case kModeInsert:
            return S_OK;
        default: {
            if (nMode == kModeSearch && shown) return S_OK;
            if (nMode == kModeInsert) {
                if (HasNoColumns(command_.get())) return S_OK;
                break;
            }
            if (m_Mode != kModeUpdate || nMode == kModeSearch) break;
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

HRESULT CVantorCtrl::ResetQueryData(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    auto result = CurrentResult();
    if (!result || !command_) return S_OK;
    LONG count = 0, record = 0, column = 0;
    result->GetRecordNum(&count);
    result->get_CurrentRecord(&record);
    result->get_CurrentColumn(&column);
    BSTR name;
    command_->get_CommandName(&name);
    ComPtr<IOutputInfo> output = tempOutput_ ? tempOutput_ : CommandOutput();
    OUTPUT_KIND detail = OUTPUT_DISPLAY;
    BSTR formName;
    if (output) {
        output->get_Detail(&detail);
        output->get_FormName(&formName);
    }
    LayOutResult();
    auto& grid = neighbours_.grid;
    auto& form = neighbours_.form;
    if (detail == DISPLAY_SHEET) {
        if (grid) {
            grid.Initialize();
            grid.SetCommandName(name);
        }
        Hide(form);
        displayMode_ = kDisplayGrid;
        if (grid) {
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
        displayMode_ = kDisplayForm;
    }
    FireChangeRecordNum(count);
    *pfRet = TRUE;
    return S_OK;
}

HRESULT CVantorCtrl::SortResultSet(SHORT nDirection, LONG lColumnPos, LONG* pfRet) {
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
    data_->SortRecord(lColumnPos, nDirection, &ignored);
    if (displayMode_ == kDisplayGrid && neighbours_.grid) {
        // The grid stays at the same position, on whatever record the sort
        // put there.
        auto& grid = neighbours_.grid;
        grid.MoveToRecord(record);
        LONG count = 0;
        result->GetRecordNum(&count);
        grid.SetRecordCount(count);
        grid.RedrawWindow();
    } else if (displayMode_ == kDisplayForm && neighbours_.form) {
        neighbours_.form.ReportSpool();
    }
    *pfRet = TRUE;
    return S_OK;
}

// -- forwarded to the control that shows the result --

HRESULT CVantorCtrl::MoveRecord(LONG lIndex, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    LONG done = FALSE;
    if (displayMode_ == kDisplayGrid && neighbours_.grid) {
        neighbours_.grid.MoveToRecord(lIndex, &done);
    } else if (displayMode_ == kDisplayForm && neighbours_.form) {
        neighbours_.form.MoveToRecord(lIndex, &done);
    }
    *pfRet = done ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::MarkDeleteRecord(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    LONG done = FALSE;
    if (m_Mode == kModeDelete || m_Mode == kModeUpdate) {
        if (displayMode_ == kDisplayGrid && neighbours_.grid) {
            neighbours_.grid.MarkDeleteRecord(&done);
        } else if (displayMode_ == kDisplayForm && neighbours_.form) {
            neighbours_.form.MarkDeleteRecord(&done);
        }
    }
    *pfRet = done ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::InsertRecord(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    LONG done = FALSE;
    if (m_Mode == kModeInsert || m_Mode == kModeUpdate) {
        if (displayMode_ == kDisplayGrid && neighbours_.grid) {
            neighbours_.grid.MarkInsertRecord(&done);
        } else if (displayMode_ == kDisplayForm && neighbours_.form) {
            neighbours_.form.MarkInsertRecord(&done);
        }
    }
    *pfRet = done ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::HideRecord(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    LONG done = FALSE;
    if (displayMode_ == kDisplayGrid && neighbours_.grid) {
        neighbours_.grid.HideRecord(&done);
    } else if (displayMode_ == kDisplayForm && neighbours_.form) {
        neighbours_.form.HideRecord(&done);
    }
    *pfRet = done ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::GetCurrentText(BSTR* pbstrRet) {
    if (!pbstrRet) return E_POINTER;
    *pbstrRet = BSTR("");
    if (displayMode_ == kDisplayGrid && neighbours_.grid) {
        neighbours_.grid.GetCurrentText(pbstrRet);
    } else if (displayMode_ == kDisplayForm && neighbours_.form) {
        neighbours_.form.GetCurrentText(pbstrRet);
    }
    return S_OK;
}

HRESULT CVantorCtrl::IsSheetMultiSelected(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    LONG selected = FALSE;
    if (displayMode_ == kDisplayGrid && neighbours_.grid) {
        neighbours_.grid.IsMultiSelected(&selected);
    }
    *pfRet = selected ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::SheetInPlaceEdit() {
    if (neighbours_.grid) neighbours_.grid.InPlaceEdit();
    return S_OK;
}

// -- questions about the result --

HRESULT CVantorCtrl::GetRecordNum(LONG* plRet) {
    if (!plRet) return E_POINTER;
    *plRet = -1;
    if (auto result = CurrentResult()) result->GetRecordNum(plRet);
    return S_OK;
}

HRESULT CVantorCtrl::GetRecordPos(LONG* plRet) {
    if (!plRet) return E_POINTER;
    *plRet = -1;
    if (auto result = CurrentResult()) result->get_CurrentRecord(plRet);
    return S_OK;
}

HRESULT CVantorCtrl::GetQueryData(LONG lRecord, LONG lColumn, BSTR* pbstrRet) {
    if (!pbstrRet) return E_POINTER;
    *pbstrRet = BSTR("");
    if (auto result = CurrentResult()) {
        RECORD_KIND kind = RECORD_NORMAL;
        result->GetRecordColumnIndex(lRecord, lColumn, &kind, pbstrRet);
    }
    return S_OK;
}

HRESULT CVantorCtrl::SetQueryData(LONG lRecord, LONG lColumn, const BSTR& pszData, LONG* pfRet) {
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

HRESULT CVantorCtrl::ColumnIDtoIndex(LONG lIndex, LONG* plRet) {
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

HRESULT CVantorCtrl::GetUpdateRecordNum(LONG* plInsertNum, LONG* plUpdateNum, LONG* plDeleteNum) {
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

HRESULT CVantorCtrl::GetDisplayMode(SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = static_cast<SHORT>(displayMode_);
    return S_OK;
}

HRESULT CVantorCtrl::GetErrorText(BSTR* pbstrRet) {
    if (!pbstrRet) return E_POINTER;
    *pbstrRet = BSTR(lastError_);
    return S_OK;
}

HRESULT CVantorCtrl::CanAllDelete(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    LONG shown = 0;
    if (command_) command_->GetColumnNum(TRUE, &shown);
    *pfRet = command_ && m_Mode == 3 && shown > 0 && HasNoDuplicateColumns() ? TRUE : FALSE;
    return S_OK;
}

// -- the stack of result sets --

// The stack swaps the current result set: never under a running fetch,
// which appends to it.
HRESULT CVantorCtrl::PushQueryData(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    if (data_ && !IsFetchBusy()) data_->PushQueryData(pfRet);
    return S_OK;
}

HRESULT CVantorCtrl::PopQueryData(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    if (data_ && !IsFetchBusy()) data_->PopQueryData(pfRet);
    return S_OK;
}

// -- the logged-on user's rights --

HRESULT CVantorCtrl::IsUpdateVantor(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    if (data_) data_->IsUpdateVantor(pfRet);
    return S_OK;
}

HRESULT CVantorCtrl::IsInsertVantor(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    if (data_) data_->IsInsertVantor(pfRet);
    return S_OK;
}

HRESULT CVantorCtrl::IsDeleteVantor(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    if (data_) data_->IsDeleteVantor(pfRet);
    return S_OK;
}

}  // namespace designer
