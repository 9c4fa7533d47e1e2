// The automation properties: what each accessor does beyond keeping its
// value.
#include <cstring>
#include <string_view>

#include "com/classtable.h"
#include "com/safearray.h"
#include "core/columninfo.h"
#include "core/dbprofile.h"
#include "core/querydata.h"
#include "core/sqlcodes.h"
#include "designer/logon/password.h"
#include "designer/routines.h"
#include "designer/strings.h"
#include "designer/vantorctrl.h"
#include "settings/paths.h"

namespace designer {

namespace {

// Mode values.
constexpr SHORT kModeSearch = 0;
constexpr SHORT kModeInsert = 1;
// Modes above insert, up to this value, need an updatable command before they are entered.
constexpr SHORT kModeLast = 5;
// A packed size of -1 leaves the pane areas as they are; decoded as a size, it would give 65535 by
// 65535.
constexpr LONG kNoSize = -1;
// Gap added between the tree and the areas to its right, and between the table and setting areas.
constexpr int kSplitter = 5;

template <class T>
HRESULT Out(const T& value, T* out) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}

}  // namespace

// -- values the control keeps: stored, and the control marked modified
// (the Quiet ones are not) --

// A value kept at `place`: its getter, and a putter that then does what
// follows (marking the control modified, or nothing).
#define KEPT_AT(Name, T, place, ...)                        \
    HRESULT CVantorCtrl::get_##Name(T* pVal) {              \
        return Out(place, pVal);                            \
    }                                                       \
    HRESULT CVantorCtrl::put_##Name(::frame::In<T> value) { \
        place = value;                                      \
        __VA_ARGS__;                                        \
        return S_OK;                                        \
    }
// The trailing statement runs after the store. No value is checked, so any value is accepted.
#define KEPT(Name, T) KEPT_AT(Name, T, m_##Name, SetModifiedFlag())
#define KEPT_QUIET(Name, T) KEPT_AT(Name, T, m_##Name)
// The logon's persisted values, which the logon object holds.
#define KEPT_LOGON(Name, T, field) KEPT_AT(Name, T, logon_.properties().field, SetModifiedFlag())
#define KEPT_LOGON_QUIET(Name, T, field) KEPT_AT(Name, T, logon_.properties().field)

// None of these setters pushes the value to a hosted control or to the data object; a value acts
// only where other code reads the field.
KEPT_LOGON(LastServer, SHORT, lastServer)
KEPT(StartConnectDlg, LONG)
KEPT_LOGON(FixConnect, LONG, fixConnect)
KEPT_LOGON(Memory, LONG, memory)
KEPT_LOGON(MemorySet, LONG, memorySet)
KEPT_LOGON(ShowMemorySet, LONG, showMemorySet)
KEPT_LOGON_QUIET(ConnectNoRetry, LONG, connectNoRetry)
KEPT_QUIET(AutoLogon, LONG)
KEPT(DefaultCommandFile, BSTR)
KEPT(DefaultCommandName, BSTR)
KEPT(DefaultFormName, BSTR)
KEPT(ConfirmReadOnly, LONG)
KEPT_QUIET(ExtractCondition, LONG)
KEPT_QUIET(SortTree, LONG)
KEPT_QUIET(DispMessage, LONG)
KEPT_QUIET(DispVariableItemDialog, LONG)
KEPT(EnableVariableItem, LONG)
KEPT(Appearance, SHORT)
KEPT(NoticeFetchCount, LONG)
KEPT(DataColor, OLE_COLOR)
KEPT_QUIET(FixedCell, LONG)
KEPT_QUIET(FixedCellCount, SHORT)
KEPT(HTMLPageTitle, BSTR)
KEPT(HTMLTableTitle, BSTR)
KEPT(HTMLPageImage, BSTR)
KEPT(HTMLAlign, SHORT)
KEPT(HTMLBorder, SHORT)
KEPT(HTMLSpace, SHORT)
KEPT(HTMLPadding, SHORT)
KEPT(HTMLTableImage, BSTR)
KEPT(HTMLBackColor, OLE_COLOR)
KEPT(HTMLTextColor, OLE_COLOR)
KEPT(HTMLLinkColor, OLE_COLOR)
KEPT(HTMLVLinkColor, OLE_COLOR)
KEPT(HTMLALinkColor, OLE_COLOR)
KEPT(HTMLTableColor, OLE_COLOR)
KEPT(DDETimeOut, SHORT)
KEPT(AddColumnName, LONG)
KEPT(AutoIME, LONG)

#undef KEPT
#undef KEPT_AT
#undef KEPT_LOGON
#undef KEPT_LOGON_QUIET
#undef KEPT_QUIET

// -- the two logon records --

#define RECORD_FIELD(Name, T, record, field)                \
    HRESULT CVantorCtrl::get_##Name(T* pVal) {              \
        return Out(record.field, pVal);                     \
    }                                                       \
    HRESULT CVantorCtrl::put_##Name(::frame::In<T> value) { \
        record.field = value;                               \
        SetModifiedFlag();                                  \
        return S_OK;                                        \
    }

RECORD_FIELD(AutoLoginServer, BSTR, logon_.properties().autoLogin, server)
RECORD_FIELD(AutoLoginUserID, BSTR, logon_.properties().autoLogin, userId)
RECORD_FIELD(AutoLoginPassword, BSTR, logon_.properties().autoLogin, password)
RECORD_FIELD(AutoLoginRDB, SHORT, logon_.properties().autoLogin, rdbKind)
RECORD_FIELD(AutoLoginAccountName, BSTR, logon_.properties().autoLogin, accountName)
RECORD_FIELD(AutoLoginConnectionID, BSTR, logon_.properties().autoLogin, connectionId)
RECORD_FIELD(AutoLoginRDBDir, BSTR, logon_.properties().autoLogin, rdbDir)
RECORD_FIELD(AutoLoginRDBWorkFile, BSTR, logon_.properties().autoLogin, rdbWorkFile)
RECORD_FIELD(AutoLoginRDBSchema, BSTR, logon_.properties().autoLogin, rdbSchema)
RECORD_FIELD(MemoryServer, BSTR, logon_.properties().memoryLogin, server)
RECORD_FIELD(MemoryUser, BSTR, logon_.properties().memoryLogin, userId)
RECORD_FIELD(MemoryRDB, SHORT, logon_.properties().memoryLogin, rdbKind)
RECORD_FIELD(MemoryAcntName, BSTR, logon_.properties().memoryLogin, accountName)
RECORD_FIELD(MemoryConnectionID, BSTR, logon_.properties().memoryLogin, connectionId)
RECORD_FIELD(RDBDir, BSTR, logon_.properties().memoryLogin, rdbDir)
RECORD_FIELD(RDBWorkFile, BSTR, logon_.properties().memoryLogin, rdbWorkFile)
RECORD_FIELD(RDBSchema, BSTR, logon_.properties().memoryLogin, rdbSchema)
RECORD_FIELD(ConnectOption, BSTR, logon_.properties().memoryLogin, connectOption)

#undef RECORD_FIELD

// The password block: 34 scrambled bytes and one spare. The scramble is
// obfuscation only, no protection: whoever has the block and Memory can
// read the password back.
HRESULT CVantorCtrl::get_MemoryPassword(VARIANT* pVal) {
    // Returns the stored block as it is, through the password module's conversion.
    return PasswordBlockToVariant(logon_.properties().passwordBlock, pVal);
}

HRESULT CVantorCtrl::put_MemoryPassword(const VARIANT& value) {
    const VARIANT* v = &value;
    // One level of VARIANT-by-reference is unwrapped, so the array may come directly or through a
    // variant reference.
    if (v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal) v = v->pvarVal;
    if (v->vt == VT_ERROR) {  // the argument was left out
        std::memset(logon_.properties().passwordBlock, 0, sizeof logon_.properties().passwordBlock);
        SetModifiedFlag();
        return S_OK;
    }
    SAFEARRAY* array = nullptr;
    // Byte arrays are accepted directly or by reference. Any other type leaves array null and
    // fails the check below.
    if (v->vt == (VT_ARRAY | VT_UI1)) {
        array = v->parray;
    } else if (v->vt == (VT_ARRAY | VT_UI1 | VT_BYREF) && v->pparray) {
        array = *v->pparray;
    }
    LONG lower = 0, upper = -1;
    // Needs a one-dimensional array of at least kPasswordBlockBytes elements. Longer arrays are
    // accepted and only their first bytes are used. The count is done in 64 bits so bounds near
    // the LONG limits cannot overflow; bounds 1..40, for example, give 40 elements.
    if (!array || SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetLBound(array, 1, &lower)) ||
        FAILED(SafeArrayGetUBound(array, 1, &upper)) ||
        static_cast<LONGLONG>(upper) - lower + 1 < static_cast<LONGLONG>(kPasswordBlockBytes)) {
        return E_INVALIDARG;
    }
    void* data = nullptr;
    // On failure the old block stays and the control is not marked modified.
    HRESULT hr = SafeArrayAccessData(array, &data);
    if (FAILED(hr)) return hr;
    // Copies from the start of the array's data, whatever its lower bound.
    std::memcpy(logon_.properties().passwordBlock, data, kPasswordBlockBytes);
    SafeArrayUnaccessData(array);
    SetModifiedFlag();
    return S_OK;
}

// -- database kind and logon behaviour --

HRESULT CVantorCtrl::get_DBKind(SHORT* pVal) {
    return Out(m_DBKind, pVal);
}

HRESULT CVantorCtrl::put_DBKind(SHORT value) {
    if (!data_) return S_OK;  // dropped: nothing to bind it in
    HRESULT hr = S_OK;
    // The web service goes to the data object before the kind. If either call fails, m_DBKind, the
    // panes and the history keep the old kind.
    if (!m_WebService.empty()) hr = data_->put_WebService(m_WebService);
    if (SUCCEEDED(hr)) hr = data_->put_DBKind(static_cast<DB_KIND>(value));
    if (FAILED(hr)) return hr;
    m_DBKind = value;
    if (auto* panes = neighbours_.panes) panes->SetDBKind(value);
    history_.SetDBKind(value);
    // The help file and temporary folder paths are recomputed on every successful change of kind.
    helpFile_ = (GetModuleFolder(nullptr) / "Vantor.chm").string();
    tempFolder_ = GetTempFolder();
    // This only ever turns DispExplanation off. It writes the field directly, so the data object's
    // Explanation setting is not changed here.
    if (!sql::Profile(static_cast<DB_KIND>(value)).explainsNames) m_DispExplanation = FALSE;
    SetModifiedFlag();
    return S_OK;
}

HRESULT CVantorCtrl::get_RDBKind(SHORT* pVal) {
    return Out(m_RDBKind, pVal);
}

HRESULT CVantorCtrl::put_RDBKind(SHORT value) {
    m_RDBKind = value;
    // Keeps the remembered logon record's kind in step, which PropExchange reads when saving.
    // DispExplanation is switched off for any kind.
    logon_.properties().memoryLogin.rdbKind = value;
    m_DispExplanation = FALSE;
    SetModifiedFlag();
    return S_OK;
}

HRESULT CVantorCtrl::get_SynonymType(SHORT* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = 0;
    return data_ ? data_->get_SynonymType(pVal) : S_OK;
}

HRESULT CVantorCtrl::put_SynonymType(SHORT value) {
    return data_ ? data_->put_SynonymType(value) : S_OK;
}

HRESULT CVantorCtrl::get_PolicyFile(BSTR* pVal) {
    return Out(m_PolicyFile, pVal);
}

HRESULT CVantorCtrl::put_PolicyFile(const BSTR& value) {
    // A value naming no folder is the name of a managing server.
    if (value.view().find_first_of("/\\") == std::string_view::npos) {
        // Such a value is not stored in m_PolicyFile. An empty value takes this path too, so "srv"
        // goes to the managing server while "c:/p/a.pol" is stored and passed on.
        return SetManagingServer(value);
    }
    // Stored before the data object is told, so the new path stays here even when the data object
    // fails; no modified flag is set.
    m_PolicyFile = value;
    return data_ ? data_->put_PolicyFile(value) : S_OK;
}

HRESULT CVantorCtrl::get_WebService(BSTR* pVal) {
    return Out(m_WebService, pVal);
}

HRESULT CVantorCtrl::put_WebService(const BSTR& value) {
    // Stored even when the data object rejects it, and the control is not marked modified.
    m_WebService = value;
    return data_ ? data_->put_WebService(value) : S_OK;
}

// -- command file and commands --

#define FILE_TEXT(Name, Member)                                     \
    HRESULT CVantorCtrl::get_##Name(BSTR* pVal) {                   \
        if (!pVal) return E_POINTER;                                \
        *pVal = BSTR("");                                           \
        ComPtr<ICommandFile> file;                                  \
        if (FAILED(GetCommandFilePtr(&file)) || !file) return S_OK; \
        return file->get_##Member(pVal);                            \
    }                                                               \
    HRESULT CVantorCtrl::put_##Name(const BSTR& value) {            \
        ComPtr<ICommandFile> file;                                  \
        if (FAILED(GetCommandFilePtr(&file)) || !file) return S_OK; \
        HRESULT hr = file->put_##Member(value);                     \
        if (SUCCEEDED(hr)) SetModifiedFlag();                       \
        return hr;                                                  \
    }

// Without a command file the getters return "" and the setters succeed without storing anything.
// FileDBName maps to the file's Server.
FILE_TEXT(FileAuthor, Author)
FILE_TEXT(FileComment, Comment)
FILE_TEXT(FilePassword, Password)
FILE_TEXT(FileDBName, Server)

#undef FILE_TEXT

HRESULT CVantorCtrl::get_FileHideTree(LONG* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = FALSE;
    ComPtr<ICommandFile> file;
    if (FAILED(GetCommandFilePtr(&file)) || !file) return S_OK;
    return file->get_HideTree(pVal);
}

HRESULT CVantorCtrl::put_FileHideTree(LONG value) {
    ComPtr<ICommandFile> file;
    if (SUCCEEDED(GetCommandFilePtr(&file)) && file) {
        HRESULT hr = file->put_HideTree(value);
        if (FAILED(hr)) return hr;
        SetModifiedFlag();
    }
    // The command file is optional here: without it the value still reaches the data object's
    // NoCheckTable, but nothing is marked modified.
    return data_ ? data_->put_NoCheckTable(value) : S_OK;
}

HRESULT CVantorCtrl::get_CommandTreeName(BSTR* pVal) {
    return Out(m_CommandTreeName, pVal);
}

HRESULT CVantorCtrl::put_CommandTreeName(const BSTR& value) {
    // An empty name is ignored and the old one stays.
    if (value.empty()) return S_OK;
    m_CommandTreeName = value;
    if (data_) {
        // If the data object refuses, m_CommandTreeName already holds the new name but the panes
        // keep the old text. No path through this setter marks the control modified.
        HRESULT hr = data_->put_CommandOwnerName(value);
        if (FAILED(hr)) return hr;
    }
    if (neighbours_.panes) neighbours_.panes->SetCommandOwnerText(value.str());
    return S_OK;
}

HRESULT CVantorCtrl::get_MaxCommandName(SHORT* pVal) {
    return Out(m_MaxCommandName, pVal);
}

HRESULT CVantorCtrl::put_MaxCommandName(SHORT value) {
    // Pushed to the form, grid and excel neighbours that exist; MaxFormNum below skips the grid.
    // Neither setter marks the control modified.
    m_MaxCommandName = value;
    if (neighbours_.form) neighbours_.form.put_MaxCommandName(value);
    if (neighbours_.grid) neighbours_.grid.put_MaxCommandName(value);
    if (neighbours_.excel) neighbours_.excel.put_MaxCommandName(value);
    return S_OK;
}

HRESULT CVantorCtrl::get_MaxFormNum(SHORT* pVal) {
    return Out(m_MaxFormNum, pVal);
}

HRESULT CVantorCtrl::put_MaxFormNum(SHORT value) {
    m_MaxFormNum = value;
    if (neighbours_.form) neighbours_.form.put_MaxFormNum(value);
    if (neighbours_.excel) neighbours_.excel.put_MaxFormNum(value);
    return S_OK;
}

// -- designer view and behaviour --

HRESULT CVantorCtrl::get_Mode(SHORT* pVal) {
    return Out(m_Mode, pVal);
}

HRESULT CVantorCtrl::CheckCanUpdate(SHORT mode) {
    // Without a current command nothing can be inserted, deleted or updated.
    if (!command_) return E_INVALIDARG;
    SHORT reason = 0;
    HRESULT hr = command_->CanUpdate(&reason);
    if (FAILED(hr)) return hr;
    // Any reason other than kUpdatable shows the refusal message for this mode and reason and
    // fails, so the caller keeps the old mode.
    if (reason == sql::kUpdatable) return S_OK;
    MessageBox(UpdateRefusalId(mode, reason), MB_OK | MB_ICONEXCLAMATION);
    return E_INVALIDARG;
}

ComPtr<IOutputInfo> CVantorCtrl::CommandOutput() const {
    ComPtr<IOutputInfo> output;
    // Null when there is no current command or when it yields no output settings.
    if (command_) command_->get_OutputInfo(output.put());
    return output;
}

void CVantorCtrl::ShowResultControl() {
    // Only the grid display shows the grid; every other display mode, the designer included, shows
    // the form.
    const bool grid = displayMode_ == kDisplayGrid;
    auto& g = neighbours_.grid;
    auto& f = neighbours_.form;
    if (g) {
        g.Show(grid);
        g.ShowWindow(grid);
    }
    if (f) {
        f.Show(!grid);
        f.ShowWindow(!grid);
    }
}

HRESULT CVantorCtrl::EnterInsertMode() {
    // Refused before anything changes when the command cannot be updated.
    HRESULT hr = CheckCanUpdate(kModeInsert);
    if (FAILED(hr)) return hr;
    auto& grid = neighbours_.grid;
    auto& form = neighbours_.form;
    // The hosted controls are switched to insert mode before the insert data is built.
    if (grid) grid.put_SQLMode(kModeInsert);
    if (form) form.put_SQLMode(kModeInsert);

    LONG created = 0;
    hr = data_->CreateInsertQueryData(command_.get(), &created);
    if (FAILED(hr)) return hr;
    ComPtr<IDispatch> result;
    data_->GetQueryData(result.put());
    // The new insert data takes the control's CheckNull setting, which put_CheckNull applies only
    // to data that already exists.
    if (auto query = ComPtr<IDispatch>(result).As<IQueryData>()) query->put_CheckNull(m_CheckNull);

    // Both hosted controls fill the control's client area.
    const CRect client(0, 0, clientSize_.cx, clientSize_.cy);
    grid.MoveWindow(client, TRUE);
    form.MoveWindow(client, TRUE);

    BSTR name;
    command_->get_CommandName(&name);
    // Outside the designer, the grid is refilled with one record, the form spools, and a commit
    // goes through the data object's API. In the designer, the form is given names and data sites,
    // and the display mode is chosen from the output settings.
    if (displayMode_ != kDisplayDesigner) {
        if (grid) {
            grid.Initialize();
            grid.SetColumnInfo();
            grid.SetRecordCount(1);
        }
        if (form) form.ReportSpool();
        ShowResultControl();
        if (auto api = ComPtr<IVantorData>(data_).As<IQorApi>()) {
            LONG ret = 0;
            // A nonzero commit code is reported only when DispMessage is on; the control is
            // unlocked either way.
            api->Transact(ZAN_TRANSACT_COMMIT, &ret);
            if (ret != 0 && m_DispMessage) ShowApiError(ret);
        }
        locked_ = false;
    } else {
        if (grid) {
            grid.Initialize();
            grid.SetCommandName(name);
            grid.SetColumnInfo();
            grid.SetRecordCount(1);
        }
        // Temporary output settings win over the command's. With neither, detail stays
        // OUTPUT_DISPLAY and the form is chosen.
        ComPtr<IOutputInfo> output = tempOutput_ ? tempOutput_ : CommandOutput();
        BSTR formName;
        OUTPUT_KIND detail = OUTPUT_DISPLAY;
        if (output) {
            output->get_FormName(&formName);
            output->get_Detail(&detail);
        }
        if (form) {
            form.put_Mode(1);
            form.put_CommandName(name);
            form.put_FormName(formName);
        }
        // Only a DISPLAY_SHEET detail selects the grid; any other detail selects the form.
        displayMode_ = detail != DISPLAY_SHEET ? kDisplayForm : kDisplayGrid;
        if (form) {
            ComPtr<ICommandFile> file;
            GetCommandFilePtr(&file);
            form.put_VantorDataSite(data_.get());
            form.put_CommandFileDataSite(file.get());
            form.put_CommandInfoDataSite(command_.get());
        }
        if (neighbours_.panes) neighbours_.panes->HidePanes();
        ShowResultControl();
    }
    // The record count is announced as 1 on both paths.
    FireChangeRecordNum(1);
    return S_OK;
}

// Carries the column settings of the insertion result set back into the
// current command: input method, update key, operator and value of each
// shown column.
void CVantorCtrl::KeepResultSettings() {
    // Does nothing without a current command or data object, for user commands, or when the result
    // is not query data.
    if (!command_ || !data_) return;
    COMMAND_KIND kind = ZAN_COM_AUTO;
    command_->get_CommandKind(&kind);
    if (kind == ZAN_COM_USER) return;
    ComPtr<IDispatch> result;
    data_->GetQueryData(result.put());
    auto query = result.As<IQueryData>();
    if (!query) return;
    LONG columns = 0;
    query->GetColumnNum(&columns);
    // Result column i is written back to command column i, and columns the command does not
    // display are skipped. Getter results are not checked, so a failed read writes 0 or an empty
    // value.
    for (LONG i = 0; i < columns; ++i) {
        SHORT ime = 0, op = 0;
        LONG key = 0, ret = 0;
        BSTR value;
        query->GetColumnIME(i, &ime);
        query->GetColumnUpdateKey(i, &key, &ret);
        query->GetColumnUpdateValue(i, &op, &value, &ret);
        ComPtr<IDispatch> item;
        if (FAILED(command_->GetColumn(i, FALSE, item.put())) || !item) continue;
        auto column = item.As<IColumnInfo>();
        LONG display = 0;
        if (!column || FAILED(column->get_Display(&display)) || !display) continue;
        column->put_IME(ime);
        column->put_UpdateKey(key);
        column->put_UpdateOperator(op);
        column->put_UpdateValue(value);
    }
}

HRESULT CVantorCtrl::put_Mode(SHORT value) {
    // Insert needs a data object and is entered through EnterInsertMode even when the mode is
    // already insert.
    if (value == kModeInsert) {
        if (!data_) return E_POINTER;
        HRESULT hr = EnterInsertMode();
        if (FAILED(hr)) return hr;
    } else {
        // Modes 2 to 5 need an updatable command, while 0 and values outside 1..5 are set without
        // a check. For example, put_Mode(3) from insert runs CheckCanUpdate(3), then keeps the
        // insert column settings, then moves grid and form to mode 3.
        if (value > kModeInsert && value <= kModeLast) {
            HRESULT hr = CheckCanUpdate(value);
            if (FAILED(hr)) return hr;
        }
        // Leaving insert carries the insert result's column settings into the command before the
        // hosted controls change mode.
        if (m_Mode == kModeInsert) KeepResultSettings();
        if (neighbours_.grid) neighbours_.grid.put_SQLMode(value);
        if (neighbours_.form) neighbours_.form.put_SQLMode(value);
    }
    // Reached only when every step succeeded, so a refused mode leaves m_Mode as it was.
    m_Mode = value;
    SetModifiedFlag();
    return S_OK;
}

HRESULT CVantorCtrl::get_Locked(LONG* pVal) {
    return Out(LONG{locked_ ? TRUE : FALSE}, pVal);
}

HRESULT CVantorCtrl::get_HideTree(LONG* pVal) {
    if (!pVal) return E_POINTER;
    LONG hidden = FALSE;
    // A data object that hides the tree wins; otherwise the stored value is returned.
    if (data_ && SUCCEEDED(data_->IsHideDBTree(&hidden)) && hidden) {
        *pVal = TRUE;
        return S_OK;
    }
    *pVal = m_HideTree;
    return S_OK;
}

HRESULT CVantorCtrl::put_HideTree(LONG value) {
    // Showing the tree is silently refused in connect-only mode or when the data object hides it;
    // hiding is always allowed.
    if (logon_.IsConnectOnly() && !value) return S_OK;
    LONG policyHides = FALSE;
    if (data_ && SUCCEEDED(data_->IsHideDBTree(&policyHides)) && policyHides && !value) {
        return S_OK;
    }
    m_HideTree = value;
    if (data_) {
        HRESULT hr = data_->put_NoCheckTable(value);
        if (FAILED(hr)) return hr;
    }
    if (auto* panes = neighbours_.panes) {
        // A tree that holds only its root is filled before it is shown again; the panes are then
        // laid out for the current view style.
        if (!value && panes->DatabaseTreeHasOnlyRoot()) panes->FillDatabaseTree();
        panes->LayoutPanes(m_ViewStyle);
    }
    SetModifiedFlag();
    return S_OK;
}

HRESULT CVantorCtrl::get_ViewStyle(SHORT* pVal) {
    return Out(m_ViewStyle, pVal);
}

HRESULT CVantorCtrl::put_ViewStyle(SHORT value) {
    // Ignored while connected, and the control is never marked modified.
    if (!logon_.IsConnected()) m_ViewStyle = value;
    return S_OK;
}

HRESULT CVantorCtrl::get_TableInfoViewStyle(SHORT* pVal) {
    // Always reads 0; the setter accepts and drops any value.
    return Out(SHORT{0}, pVal);
}

HRESULT CVantorCtrl::put_TableInfoViewStyle(SHORT) {
    return S_OK;
}

HRESULT CVantorCtrl::get_DispColumnNo(LONG* pVal) {
    return Out(m_DispColumnNo, pVal);
}

HRESULT CVantorCtrl::put_DispColumnNo(LONG value) {
    m_DispColumnNo = value;
    if (neighbours_.panes) neighbours_.panes->UpdateVertScroll(value ? TRUE : FALSE);
    SetModifiedFlag();
    return S_OK;
}

HRESULT CVantorCtrl::get_TableBackColor(OLE_COLOR* pVal) {
    return Out(m_TableBackColor, pVal);
}

HRESULT CVantorCtrl::put_TableBackColor(OLE_COLOR value) {
    m_TableBackColor = value;
    if (neighbours_.panes) neighbours_.panes->SetTableBackColor(value);
    SetModifiedFlag();
    return S_OK;
}

HRESULT CVantorCtrl::get_DBTreeSize(LONG* pVal) {
    return Out(m_DBTreeSize, pVal);
}

HRESULT CVantorCtrl::put_DBTreeSize(LONG value) {
    m_DBTreeSize = value;
    if (value != kNoSize) {
        // The packed value holds the width in its high word and the height in its low word, so
        // 0x00C80190 gives width 200 and height 400.
        const int width = static_cast<WORD>(static_cast<ULONG>(value) >> 16);
        const int height = static_cast<WORD>(value & 0xFFFF);
        LONG hidden = FALSE;
        get_HideTree(&hidden);
        // A hidden tree takes no width and the table and setting areas start at 0, while treeWidth
        // still keeps the width. In the example with the tree shown, those areas start at 205.
        areas_.tree.right = hidden ? 0 : width;
        areas_.tree.bottom = height;
        areas_.table.left = areas_.setting.left = hidden ? 0 : width + kSplitter;
        areas_.treeWidth = width;
    }
    SetModifiedFlag();
    return S_OK;
}

HRESULT CVantorCtrl::get_TableWindowSize(LONG* pVal) {
    return Out(m_TableWindowSize, pVal);
}

HRESULT CVantorCtrl::put_TableWindowSize(LONG value) {
    m_TableWindowSize = value;
    if (value != kNoSize) {
        const int width = static_cast<WORD>(static_cast<ULONG>(value) >> 16);
        const int height = static_cast<WORD>(value & 0xFFFF);
        areas_.table.right = width;
        areas_.table.bottom = height;
        // The setting area starts below the table plus the splitter gap, and both stored table
        // heights take the new height.
        areas_.setting.top = height + kSplitter;
        areas_.tableHeights[0] = areas_.tableHeights[1] = height;
    }
    SetModifiedFlag();
    return S_OK;
}

HRESULT CVantorCtrl::get_SettingWindowSize(LONG* pVal) {
    return Out(m_SettingWindowSize, pVal);
}

HRESULT CVantorCtrl::put_SettingWindowSize(LONG value) {
    m_SettingWindowSize = value;
    if (value != kNoSize) {
        // Only the setting area's right and bottom change; its left and top come from the tree and
        // table sizes.
        areas_.setting.right = static_cast<WORD>(static_cast<ULONG>(value) >> 16);
        areas_.setting.bottom = static_cast<WORD>(value & 0xFFFF);
    }
    SetModifiedFlag();
    return S_OK;
}

// Settings the data object reads as well: stored, then given to it when it
// exists.
#define DATA_FLAG(Name, DataMember, Marks)                          \
    HRESULT CVantorCtrl::get_##Name(LONG* pVal) {                   \
        return Out(m_##Name, pVal);                                 \
    }                                                               \
    HRESULT CVantorCtrl::put_##Name(LONG value) {                   \
        m_##Name = value;                                           \
        HRESULT hr = data_ ? data_->put_##DataMember(value) : S_OK; \
        if (SUCCEEDED(hr) && (Marks)) SetModifiedFlag();            \
        return hr;                                                  \
    }

// The field is stored before the data object is told, so it keeps the new value even when the data
// object fails. OuterJoinCondition and VariableConditionDetaultValue do not mark the control
// modified.
DATA_FLAG(DispExplanation, Explanation, true)
DATA_FLAG(AutomaticJoin, AutomaticJoin, true)
DATA_FLAG(OuterJoinCondition, OuterJoinCondition, false)
DATA_FLAG(OuterJoinSQL92, OuterJoinSQL92, true)
DATA_FLAG(OptimizeNumber, OptimizeNumber, true)
DATA_FLAG(VariableConditionDetaultValue, UseDefaultValue, false)

#undef DATA_FLAG

// -- query run and result data --

void CVantorCtrl::ApplyTimeouts() {
    // Needs the data object and its API interface; without either nothing is sent until a later
    // call.
    if (!data_) return;
    if (auto api = ComPtr<IVantorData>(data_).As<IQorApi>()) {
        LONG ret = 0;
        // All three timeouts are sent together. Because of the SHORT to ULONG cast, a negative
        // value such as -1 arrives as 4294967295.
        api->SetTimeoutOption(static_cast<ULONG>(m_ConnectTimeOut),
                              static_cast<ULONG>(m_QueryTimeOut),
                              static_cast<ULONG>(m_UpdateTimeOut), &ret);
    }
}

#define TIMEOUT(Name)                              \
    HRESULT CVantorCtrl::get_##Name(SHORT* pVal) { \
        return Out(m_##Name, pVal);                \
    }                                              \
    HRESULT CVantorCtrl::put_##Name(SHORT value) { \
        m_##Name = value;                          \
        ApplyTimeouts();                           \
        SetModifiedFlag();                         \
        return S_OK;                               \
    }

// Changing any one timeout resends all three.
TIMEOUT(ConnectTimeOut)
TIMEOUT(QueryTimeOut)
TIMEOUT(UpdateTimeOut)

#undef TIMEOUT

HRESULT CVantorCtrl::get_CheckNull(LONG* pVal) {
    return Out(m_CheckNull, pVal);
}

HRESULT CVantorCtrl::put_CheckNull(LONG value) {
    m_CheckNull = value;
    // Only existing query data gets the value; new insert data takes it in EnterInsertMode.
    if (data_) {
        ComPtr<IDispatch> result;
        data_->GetQueryData(result.put());
        if (auto query = result.As<IQueryData>()) query->put_CheckNull(value);
    }
    SetModifiedFlag();
    return S_OK;
}

HRESULT CVantorCtrl::get_DateFormat(BSTR* pVal) {
    return Out(m_DateFormat, pVal);
}

HRESULT CVantorCtrl::put_DateFormat(const BSTR& value) {
    m_DateFormat = value;
    // The form gets the format even if the data object then refuses it. The control is marked
    // modified only when the data object accepts the format or is absent.
    if (neighbours_.form) neighbours_.form.put_DateFormat(value);
    HRESULT hr = data_ ? data_->put_DateFormat(value) : S_OK;
    if (FAILED(hr)) return hr;
    SetModifiedFlag();
    return S_OK;
}

HRESULT CVantorCtrl::get_CopyPrevRecord(LONG* pVal) {
    return Out(m_CopyPrevRecord, pVal);
}

HRESULT CVantorCtrl::put_CopyPrevRecord(LONG value) {
    m_CopyPrevRecord = value;
    if (neighbours_.grid) neighbours_.grid.put_CopyOnNewRecord(value);
    if (neighbours_.form) neighbours_.form.put_CopyOnNewRecord(value);
    SetModifiedFlag();
    return S_OK;
}

HRESULT CVantorCtrl::get_DatetimeAccuracy(LONG* pVal) {
    // Always reads FALSE; the setter keeps nothing and only marks the control modified.
    return Out(LONG{FALSE}, pVal);
}

HRESULT CVantorCtrl::put_DatetimeAccuracy(LONG) {
    SetModifiedFlag();
    return S_OK;
}

// The result colours: kept, and pushed into the grid and the form control.
#define RESULT_COLOR(Name, GridMember, FormMember)                      \
    HRESULT CVantorCtrl::get_##Name(OLE_COLOR* pVal) {                  \
        return Out(m_##Name, pVal);                                     \
    }                                                                   \
    HRESULT CVantorCtrl::put_##Name(OLE_COLOR value) {                  \
        m_##Name = value;                                               \
        if (neighbours_.grid) neighbours_.grid.put_##GridMember(value); \
        if (neighbours_.form) neighbours_.form.put_##FormMember(value); \
        SetModifiedFlag();                                              \
        return S_OK;                                                    \
    }

// The grid and the form name these members differently: SelectColor, for example, becomes the
// grid's SelectModeColor and the form's ColorSelect.
RESULT_COLOR(SelectColor, SelectModeColor, ColorSelect)
RESULT_COLOR(InsertColor, InsertModeColor, ColorInsert)
RESULT_COLOR(DeleteColor, DeleteModeColor, ColorDelete)
RESULT_COLOR(UpdateColor, UpdateModeColor, ColorUpdate)
RESULT_COLOR(SelectRecordColor, SelectRecordColor, SelectRecordColor)
RESULT_COLOR(InsertRecordColor, InsertRecordColor, InsertRecordColor)
RESULT_COLOR(DeleteRecordColor, DeleteRecordColor, DeleteRecordColor)
RESULT_COLOR(UpdateRecordColor, UpdateRecordColor, UpdateRecordColor)
RESULT_COLOR(WarningRecordColor, WarningRecordColor, WarningRecordColor)

#undef RESULT_COLOR

// -- the grid's settings: read from and written to the grid, nothing
// without it --

#define SHEET_VALUE(Name, T, GridMember)                                          \
    HRESULT CVantorCtrl::get_##Name(T* pVal) {                                    \
        if (!pVal) return E_POINTER;                                              \
        *pVal = 0;                                                                \
        return neighbours_.grid ? neighbours_.grid.get_##GridMember(pVal) : S_OK; \
    }                                                                             \
    HRESULT CVantorCtrl::put_##Name(T value) {                                    \
        if (!neighbours_.grid) return S_OK;                                       \
        HRESULT hr = neighbours_.grid.put_##GridMember(value);                    \
        if (SUCCEEDED(hr)) SetModifiedFlag();                                     \
        return hr;                                                                \
    }

SHEET_VALUE(SheetCursorRule, SHORT, Direction)
SHEET_VALUE(SheetTextColor, OLE_COLOR, SheetTextColor)
SHEET_VALUE(SheetBackColor, OLE_COLOR, SheetBackColor)
SHEET_VALUE(Ketakugiri, LONG, Ketakugiri)

#undef SHEET_VALUE

HRESULT CVantorCtrl::get_SheetColumnWidth(SHORT* pVal) {
    // The value lives only in the grid: without one, the getter reads 0 and the setter drops the
    // value.
    if (!pVal) return E_POINTER;
    *pVal = 0;
    return neighbours_.grid ? neighbours_.grid.get_AdjustColumnWidthType(pVal) : S_OK;
}

HRESULT CVantorCtrl::put_SheetColumnWidth(SHORT value) {
    if (!neighbours_.grid) return S_OK;
    HRESULT hr = neighbours_.grid.put_AdjustColumnWidthType(value);
    if (FAILED(hr)) return hr;
    // The history is told the width type only after the grid accepts it.
    history_.SetColumnWidthType(value);
    SetModifiedFlag();
    return S_OK;
}

HRESULT CVantorCtrl::get_SheetDispLineNo(LONG* pVal) {
    // Always reads FALSE; put_SheetDispLineNo keeps nothing but marks the control modified.
    return Out(LONG{FALSE}, pVal);
}

HRESULT CVantorCtrl::put_SheetDispLineNo(LONG) {
    SetModifiedFlag();
    return S_OK;
}

HRESULT CVantorCtrl::get_SheetFont(IDispatch** pVal) {
    if (!pVal) return E_POINTER;
    // Hands out the control's own font object, so changes made through it alter sheetFont_ without
    // the grid being told.
    return ComPtr<IDispatch>(sheetFont_.get()).CopyTo(pVal);
}

HRESULT CVantorCtrl::put_SheetFont(IDispatch* value) {
    ComPtr<IFontDisp> font;
    // Anything that is not a font, or a font whose description cannot be read, leaves sheetFont_
    // unchanged. The grid is still given the font and the control is still marked modified.
    if (value) value->QueryInterface(IFontDisp::kIid, font.put_void());
    // The description is copied into the control's own font object; the caller's object is not
    // kept.
    if (auto desc = DescribeFont(font.get())) ApplyFont(sheetFont_.get(), *desc);
    if (neighbours_.grid) {
        neighbours_.grid.put_Font(sheetFont_.get());
        // Colours are reapplied after the font change, and only when a grid exists.
        history_.ApplyColours();
    }
    SetModifiedFlag();
    return S_OK;
}

// -- the form control's settings --

#define FORM_SETTING(X, kind, Name, dispid, T, member)                        \
    HRESULT CVantorCtrl::get_##Name(T* pVal) {                                \
        if (!pVal) return E_POINTER;                                          \
        *pVal = T{};                                                          \
        if (!neighbours_.form) return S_OK;                                   \
        VARIANT v;                                                            \
        HRESULT hr = neighbours_.form.GetSetting(IsPair(#kind), #member, &v); \
        return FAILED(hr) ? hr : FromVariant(v, pVal);                        \
    }                                                                         \
    HRESULT CVantorCtrl::put_##Name(::frame::In<T> value) {                   \
        if (!neighbours_.form) return S_OK;                                   \
        VARIANT v;                                                            \
        ::frame::ToVariant(value, &v);                                        \
        HRESULT hr = neighbours_.form.PutSetting(IsPair(#kind), #member, v);  \
        if (SUCCEEDED(hr) && dispid != kQuietFormSetting) SetModifiedFlag();  \
        return hr;                                                            \
    }

namespace {
// FormReadyObjectType does not mark the control modified.
constexpr DISPID kQuietFormSetting = 123;
// A setting reached through a pair of Get/Set methods of the form control.
constexpr bool IsPair(std::string_view kind) {
    return kind == "PAIR";
}
}  // namespace

// Each default row expands to a getter and a setter. Without a form control the getter reads the
// type's default and the setter does nothing. Values pass through variants, so a form value that
// does not convert to the property's type makes the getter fail.
DVANTOR_FORM_DEFAULTS(FORM_SETTING, unused)

#undef FORM_SETTING

HRESULT CVantorCtrl::get_DefaultFormFont(IDispatch** pVal) {
    if (!pVal) return E_POINTER;
    return ComPtr<IDispatch>(defaultFormFont_.get()).CopyTo(pVal);
}

HRESULT CVantorCtrl::put_DefaultFormFont(IDispatch* value) {
    ComPtr<IFontDisp> font;
    if (value) value->QueryInterface(IFontDisp::kIid, font.put_void());
    if (auto desc = DescribeFont(font.get())) ApplyFont(defaultFormFont_.get(), *desc);
    // The form is given the control's own font object, not the caller's.
    if (neighbours_.form) neighbours_.form.put_DefaultFormFont(defaultFormFont_.get());
    SetModifiedFlag();
    return S_OK;
}

HRESULT CVantorCtrl::PutFormImage(const char* member, LONG flag, const BSTR& path) {
    // Image settings are write-only and reach only the form; without a form the path is dropped.
    if (!neighbours_.form) return S_OK;
    HRESULT hr = neighbours_.form.PutImage(member, flag, path);
    if (SUCCEEDED(hr)) SetModifiedFlag();
    return hr;
}

HRESULT CVantorCtrl::put_FormImageSelect(LONG fParam, const BSTR& newVal) {
    return PutFormImage("ImageSelect", fParam, newVal);
}
HRESULT CVantorCtrl::put_FormImageInsert(LONG fParam, const BSTR& newVal) {
    return PutFormImage("ImageInsert", fParam, newVal);
}
HRESULT CVantorCtrl::put_FormImageDelete(LONG fParam, const BSTR& newVal) {
    return PutFormImage("ImageDelete", fParam, newVal);
}
HRESULT CVantorCtrl::put_FormImageUpdate(LONG fParam, const BSTR& newVal) {
    return PutFormImage("ImageUpdate", fParam, newVal);
}

// -- output settings: read from the temporary settings, else the current
// command's; written to both --

namespace {

template <class T, class M>
HRESULT ReadOutput(IOutputInfo* first, IOutputInfo* second, HRESULT (IOutputInfo::*get)(M*),
                   T* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = T{};
    // The first source is used whenever it exists, even if its read fails; the second only stands
    // in when the first is missing.
    IOutputInfo* source = first ? first : second;
    if (!source) return S_OK;
    M value{};
    HRESULT hr = (source->*get)(&value);
    // A failed read leaves T{} in *pVal and returns the failure.
    if (SUCCEEDED(hr)) *pVal = static_cast<T>(value);
    return hr;
}

}  // namespace

#define OUTPUT_VALUE(Name, T, Member, M)                                                        \
    HRESULT CVantorCtrl::get_##Name(T* pVal) {                                                  \
        return ReadOutput(tempOutput_.get(), CommandOutput().get(), &IOutputInfo::get_##Member, \
                          pVal);                                                                \
    }                                                                                           \
    HRESULT CVantorCtrl::put_##Name(::frame::In<T> value) {                                     \
        if (tempOutput_) {                                                                      \
            HRESULT hr = tempOutput_->put_##Member(static_cast<M>(value));                      \
            if (FAILED(hr)) return hr;                                                          \
        }                                                                                       \
        if (auto output = CommandOutput()) {                                                    \
            HRESULT hr = output->put_##Member(static_cast<M>(value));                           \
            if (FAILED(hr)) return hr;                                                          \
            SetModifiedFlag();                                                                  \
        }                                                                                       \
        return S_OK;                                                                            \
    }

// Reads prefer the temporary settings. Writes go to both, but only a write to the command's
// settings marks the control modified: with temporary settings and no command, the temporary value
// changes and the control stays unmodified.
OUTPUT_VALUE(OutputDetail, SHORT, Detail, OUTPUT_KIND)
OUTPUT_VALUE(OutputFormName, BSTR, FormName, BSTR)
OUTPUT_VALUE(OutputExcelStringData, LONG, ExcelStringData, LONG)
OUTPUT_VALUE(OutputExcelForm, LONG, ExcelForm, LONG)
OUTPUT_VALUE(OutputExcelFormName, BSTR, ExcelFormName, BSTR)
OUTPUT_VALUE(OutputBrowserKind, SHORT, BrowserKind, OUTPUT_KIND)
OUTPUT_VALUE(OutputUserAppName, BSTR, UserApp, BSTR)
OUTPUT_VALUE(OutputUserAppFileType, SHORT, UserAppFileType, OUTPUT_KIND)
OUTPUT_VALUE(OutputFileName, BSTR, FileName, BSTR)
OUTPUT_VALUE(OutputFileColumnName, LONG, ColumnName, LONG)
OUTPUT_VALUE(OutputFileAppend, LONG, Append, LONG)
OUTPUT_VALUE(OutputZeroSuppress, LONG, ZeroSuppress, LONG)
OUTPUT_VALUE(OutputFormPathName, BSTR, FormPathName, BSTR)
OUTPUT_VALUE(OutputFolderName, BSTR, FolderName, BSTR)
OUTPUT_VALUE(OutputExecProgram, LONG, ExecProgram, LONG)
OUTPUT_VALUE(OutputAfterAction, SHORT, AfterAction, SHORT)

#undef OUTPUT_VALUE

// OutputKind alone prefers the current command's settings.
HRESULT CVantorCtrl::get_OutputKind(SHORT* pVal) {
    // Passing null as the second source makes the choice here alone: the command's settings if
    // any, else the temporary ones.
    ComPtr<IOutputInfo> command = CommandOutput();
    return ReadOutput(command ? command.get() : tempOutput_.get(), nullptr, &IOutputInfo::get_Kind,
                      pVal);
}

HRESULT CVantorCtrl::put_OutputKind(SHORT value) {
    if (tempOutput_) {
        HRESULT hr = tempOutput_->put_Kind(static_cast<OUTPUT_KIND>(value));
        if (FAILED(hr)) return hr;
    }
    if (auto output = CommandOutput()) {
        HRESULT hr = output->put_Kind(static_cast<OUTPUT_KIND>(value));
        if (FAILED(hr)) return hr;
        SetModifiedFlag();
    }
    return S_OK;
}

HRESULT CVantorCtrl::get_OutputInfo(IDispatch** pVal) {
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    if (auto output = CommandOutput()) return ComPtr<IDispatch>(output.get()).CopyTo(pVal);
    return S_OK;
}

HRESULT CVantorCtrl::put_OutputInfo(IDispatch* value) {
    // Anything but output settings would leave the command without any.
    ComPtr<IOutputInfo> output;
    // A null object, or one that is not output settings, is refused before anything is copied.
    if (!value || FAILED(value->QueryInterface(IOutputInfo::kIid, output.put_void())) || !output) {
        return E_INVALIDARG;
    }
    LONG copied = 0;
    if (tempOutput_) {
        // The temporary settings receive a copy through Duplicate, while the command's
        // put_OutputInfo receives the caller's object.
        HRESULT hr = tempOutput_->Duplicate(value, &copied);
        if (FAILED(hr)) return hr;
    }
    if (command_) {
        HRESULT hr = command_->put_OutputInfo(output.get());
        if (FAILED(hr)) return hr;
        // Without a current command nothing is marked modified.
        SetModifiedFlag();
    }
    return S_OK;
}

HRESULT CVantorCtrl::get_TempOutputInfo(IDispatch** pVal) {
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    ComPtr<IOutputInfo> copy;
    // Each call creates a new object. The caller gets a copy of the temporary settings, never
    // tempOutput_ itself, and an unfilled object when there are none.
    HRESULT hr = CoCreateInstance(CLSID_OutputInfo, &copy);
    if (FAILED(hr)) return hr;
    if (tempOutput_) {
        LONG copied = 0;
        hr = copy->Duplicate(tempOutput_.get(), &copied);
        if (FAILED(hr)) return hr;
    }
    return ComPtr<IDispatch>(copy.get()).CopyTo(pVal);
}

HRESULT CVantorCtrl::put_TempOutputInfo(IDispatch* value) {
    // Without temporary settings the value is dropped, yet the control is still marked modified.
    if (tempOutput_) {
        LONG copied = 0;
        HRESULT hr = tempOutput_->Duplicate(value, &copied);
        if (FAILED(hr)) return hr;
    }
    SetModifiedFlag();
    return S_OK;
}

}  // namespace designer
