// The control's members that hand on to its concern objects, and the
// answers of the context those objects see.

#include "com/safearray.h"
#include "context.h"
#include "designer/logon/memfile.h"
#include "designer/logon/password.h"
#include "designer/tabledialogs.h"

namespace designer {

// -- the context --

GridColours CVantorCtrl::Context::Colours() {
    // Packs the four statement colours and then the four record colours, each group in the order
    // select, insert, delete, update.
    return {c_.m_SelectColor,       c_.m_InsertColor,       c_.m_DeleteColor,
            c_.m_UpdateColor,       c_.m_SelectRecordColor, c_.m_InsertRecordColor,
            c_.m_DeleteRecordColor, c_.m_UpdateRecordColor};
}

ComPtr<IDispatch> CVantorCtrl::Context::SheetFont() {
    return ComPtr<IDispatch>(c_.sheetFont_.get());
}

std::optional<SHORT> CVantorCtrl::Context::BoundDBKind() {
    // Returns no value while the control's DB kind is invalid, so callers can tell an unbound
    // control from any kind number.
    if (!c_.IsValidDBKind()) return std::nullopt;
    return c_.m_DBKind;
}

void CVantorCtrl::Context::Disconnect() {
    // The result flag is not read; callers get no report on whether the disconnect succeeded.
    LONG done = FALSE;
    c_.Disconnect(&done);
}

void CVantorCtrl::Context::TakeLogon(MacroPage& root) {
    // Copies the macro root page's logon fields into the memory login. The plain password field is
    // always blanked; the password travels only as the scrambled block stored below.
    LoginAttributes& logon = c_.logon_.properties().memoryLogin;
    logon.server = BSTR(root.Server());
    logon.userId = BSTR(root.UserID());
    logon.password = BSTR("");
    logon.rdbKind = root.RDBKind();
    logon.accountName = BSTR(root.Account());
    logon.connectionId = BSTR(root.ConnectionID());
    logon.rdbDir = BSTR(root.RDBDir());
    logon.rdbWorkFile = BSTR(root.RDBWorkFile());
    logon.rdbSchema = BSTR(root.Schema());
    logon.connectOption = BSTR(root.ConnectOption());
    VARIANT block;
    // The page encodes the block, the control stores it, and then the control stores the page's
    // decode key. && stops at the first failing step and skips the rest.
    const bool taken = SUCCEEDED(root.EncodePassword(&block)) &&
                       SUCCEEDED(c_.put_MemoryPassword(block)) &&
                       SUCCEEDED(c_.put_Memory(root.DecodeKey()));
    // A block the scrambler cannot read logs on with no password rather than
    // with whatever the block decodes to.
    std::string password;
    // taken is tested first, so after a failed step the stored block is replaced without any
    // decode attempt.
    if (!taken || !UnscramblePassword(c_.logon_.properties().passwordBlock,
                                      c_.logon_.properties().memory, &password)) {
        ScramblePassword("", c_.logon_.properties().passwordBlock, &c_.logon_.properties().memory);
    }
}

void CVantorCtrl::Context::BeginFileLogon(bool fixConnect) {
    // Saves fixConnect and showMemorySet, then sets fixConnect from the argument and hides the
    // memory setting. EndFileLogon has to follow to restore them; a second Begin before End would
    // overwrite the saved pair.
    savedFixConnect_ = c_.logon_.properties().fixConnect;
    savedShowMemorySet_ = c_.logon_.properties().showMemorySet;
    c_.logon_.properties().fixConnect = fixConnect ? TRUE : FALSE;
    c_.logon_.properties().showMemorySet = FALSE;
}

void CVantorCtrl::Context::EndFileLogon() {
    // Puts back the pair saved by BeginFileLogon.
    c_.logon_.properties().fixConnect = savedFixConnect_;
    c_.logon_.properties().showMemorySet = savedShowMemorySet_;
}

bool CVantorCtrl::Context::Connect() {
    // Connects without memory and is true only when the call set the flag to nonzero; a flag left
    // at FALSE reads as not connected.
    LONG connected = FALSE;
    c_.Connect2(FALSE, &connected);
    return connected != 0;
}

SHORT CVantorCtrl::Context::OpenCommandFile(const std::string& path) {
    // Opens with readOnly TRUE passed in. opened stays -1 unless the call sets it.
    LONG readOnly = TRUE;
    SHORT opened = -1;
    c_.OpenCommandFile(BSTR(path), &readOnly, &opened);
    return opened;
}

ComPtr<ICommandFile> CVantorCtrl::Context::CommandFile() {
    // Returns whatever GetCommandFilePtr left in the pointer.
    ComPtr<ICommandFile> file;
    c_.GetCommandFilePtr(&file);
    return file;
}

void CVantorCtrl::Context::SetCommand(const std::string& name) {
    // The result flag is dropped; ChooseCommand below is the form that reports it.
    LONG set = FALSE;
    c_.SetCommand(BSTR(name), &set);
}

std::string CVantorCtrl::Context::CurrentValue(LONG columnId) {
    // Turns the column id into an index, reads the current record position and returns that cell's
    // text. If a lookup does not set its value, the -1 start is passed on unchanged.
    LONG column = -1;
    c_.ColumnIDtoIndex(columnId, &column);
    LONG record = -1;
    c_.GetRecordPos(&record);
    BSTR text;
    c_.GetQueryData(record, column, &text);
    return text.str();
}

void CVantorCtrl::Context::PushResult() {
    // Saves the current result through the control; PopResult restores it.
    LONG pushed = FALSE;
    c_.PushQueryData(&pushed);
}

void CVantorCtrl::Context::PopResult() {
    LONG popped = FALSE;
    // After the pop, ResetQueryData shows the restored result again.
    c_.PopQueryData(&popped);
    LONG shown = FALSE;
    c_.ResetQueryData(&shown);
}

bool CVantorCtrl::Context::MayChange(SHORT mode) {
    // Mode 1 asks insert permission, 2 delete and 4 update. Any other mode, such as 3, asks
    // nothing and answers false.
    LONG allowed = FALSE;
    if (mode == 1) c_.IsInsertVantor(&allowed);
    if (mode == 2) c_.IsDeleteVantor(&allowed);
    if (mode == 4) c_.IsUpdateVantor(&allowed);
    return allowed != 0;
}

void CVantorCtrl::Context::FinishPendingFetch() {
    c_.run_.FinishPendingFetch();
}

bool CVantorCtrl::Context::ConnectForFile(bool connectOnly) {
    // Hides the memory setting only for the connect and restores it afterwards. connectOnly picks
    // Connect2 over Connect. The answer is read from the logon's connection state, not from the
    // call's flag.
    const LONG showMemorySet = c_.logon_.properties().showMemorySet;
    c_.logon_.properties().showMemorySet = FALSE;
    LONG done = FALSE;
    if (connectOnly) {
        c_.Connect2(FALSE, &done);
    } else {
        c_.Connect(FALSE, &done);
    }
    c_.logon_.properties().showMemorySet = showMemorySet;
    return c_.logon_.IsConnected();
}

std::string CVantorCtrl::Context::StoredServer(const std::string& server) {
    // The server name as stored, through ServerWithoutPassword.
    return ServerWithoutPassword(server);
}

// -- logging on --

HRESULT CVantorCtrl::Connect(LONG bUseMemory, LONG* pfRet) {
    // The logon methods pass to the logon concern object, and its HRESULT and flag come back
    // unchanged.
    return logon_.Connect(bUseMemory, pfRet);
}

HRESULT CVantorCtrl::Connect2(LONG bUseMemory, LONG* pfRet) {
    return logon_.Connect2(bUseMemory, pfRet);
}

HRESULT CVantorCtrl::IsConnected(LONG* pfRet) {
    // A null out pointer gives E_POINTER; otherwise the flag is TRUE or FALSE from the logon
    // state, with S_OK.
    if (!pfRet) return E_POINTER;
    *pfRet = logon_.IsConnected() ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::IsIgnoreMemoryConnect(LONG* pfRet) {
    // Reports the control's own ignoreMemoryConnect_ setting, not the logon object's.
    if (!pfRet) return E_POINTER;
    *pfRet = ignoreMemoryConnect_ ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::EncodePassword(const BSTR& bstrPassword, VARIANT* pvaPassword, LONG* plCode) {
    // Scrambles the password text into the VARIANT block and its code, returning the scrambler's
    // HRESULT.
    return ScramblePassword(bstrPassword.view(), pvaPassword, plCode);
}

HRESULT CVantorCtrl::RegisterServerName(const BSTR& pszServerName, const BSTR& pszUserName) {
    return logon_.RegisterServerName(pszServerName, pszUserName);
}

HRESULT CVantorCtrl::DeleteServerName() {
    return logon_.DeleteServerName();
}

HRESULT CVantorCtrl::Disconnect(LONG* pfRet) {
    return logon_.Disconnect(pfRet);
}

// -- output --

void CVantorCtrl::Context::HtmlPage(CHtmlFile& html) {
    // Copies the control's HTML properties into the writer; strings go through str() and colours
    // are cast to int.
    html.pageTitle = c_.m_HTMLPageTitle.str();
    html.tableTitle = c_.m_HTMLTableTitle.str();
    html.pageImage = c_.m_HTMLPageImage.str();
    html.align = c_.m_HTMLAlign;
    html.border = c_.m_HTMLBorder;
    html.spacing = c_.m_HTMLSpace;
    html.padding = c_.m_HTMLPadding;
    html.tableImage = c_.m_HTMLTableImage.str();
    html.backColor = static_cast<int>(c_.m_HTMLBackColor);
    html.textColor = static_cast<int>(c_.m_HTMLTextColor);
    html.linkColor = static_cast<int>(c_.m_HTMLLinkColor);
    html.vlinkColor = static_cast<int>(c_.m_HTMLVLinkColor);
    html.alinkColor = static_cast<int>(c_.m_HTMLALinkColor);
    html.tableColor = static_cast<int>(c_.m_HTMLTableColor);
}

SHORT CVantorCtrl::Context::OpenRunFile(const std::string& path) {
    // Unlike OpenCommandFile in this context, this passes readOnly FALSE, so the file is opened
    // for running and writing.
    LONG readOnly = FALSE;
    SHORT opened = -1;
    c_.OpenCommandFile(BSTR(path), &readOnly, &opened);
    return opened;
}

bool CVantorCtrl::Context::ChooseCommand(const std::string& name) {
    LONG set = FALSE;
    // True only when SetCommand set its flag.
    c_.SetCommand(BSTR(name), &set);
    return set != FALSE;
}

HRESULT CVantorCtrl::Export(IDispatch* pDispatch, LONG fOutputAll, LONG* pfRet) {
    // The export and output methods pass to the output concern unchanged.
    return output_.Export(pDispatch, fOutputAll, pfRet);
}

HRESULT CVantorCtrl::CanExport(LONG* pfRet) {
    return output_.CanExport(pfRet);
}

HRESULT CVantorCtrl::GetCommandOutputKind(const BSTR& pszName, SHORT* pnRet) {
    return output_.GetCommandOutputKind(pszName, pnRet);
}

HRESULT CVantorCtrl::GetMacroOutputKind(const BSTR& pszName, SHORT* pnRet) {
    *pnRet = macro_.OutputKind(pszName.view());
    return S_OK;
}

HRESULT CVantorCtrl::ExecutePlotviaQuarn(SHORT nParam, const BSTR& pszPath, LONG* pfRet) {
    return output_.ExecutePlotviaQuarn(nParam, pszPath, pfRet);
}

HRESULT CVantorCtrl::OutputRowHeaderForPLOTVIA(const BSTR& lpszFolder, LONG* pfRet) {
    return output_.OutputRowHeaderForPLOTVIA(lpszFolder, pfRet);
}

HRESULT CVantorCtrl::TaviExecute(SHORT nOutput, const BSTR& pszBook, const BSTR& pszSheet,
                                 SHORT nRow, SHORT nColumn, LONG fColumnName,
                                 const BSTR& pszCommandFile, const BSTR& pszCommand,
                                 const BSTR& pszValiable, const BSTR& pszSQL, LONG* pfRet) {
    return output_.TaviExecute(nOutput, pszBook, pszSheet, nRow, nColumn, fColumnName,
                               pszCommandFile, pszCommand, pszValiable, pszSQL, pfRet);
}

// -- command management --

ComPtr<IOutputInfo> CVantorCtrl::Context::DefaultOutput() {
    // Without a scratch output object there is nothing to fill, and null is returned.
    IOutputInfo* out = c_.tempOutput_.get();
    if (!out) return nullptr;
    // Fills the control's scratch output object from its output properties and returns that same
    // object, so each call overwrites the values an earlier caller received.
    out->put_Kind(static_cast<OUTPUT_KIND>(c_.m_OutputKind));
    out->put_Detail(static_cast<OUTPUT_KIND>(c_.m_OutputDetail));
    out->put_Append(c_.m_OutputFileAppend);
    out->put_ColumnName(c_.m_OutputFileColumnName);
    out->put_ExcelForm(c_.m_OutputExcelForm);
    out->put_ExcelFormName(c_.m_OutputExcelFormName);
    out->put_ExcelStringData(c_.m_OutputExcelStringData);
    out->put_FileName(c_.m_OutputFileName);
    out->put_FormName(c_.m_OutputFormName);
    out->put_UserApp(c_.m_OutputUserAppName);
    out->put_BrowserKind(static_cast<OUTPUT_KIND>(c_.m_OutputBrowserKind));
    out->put_UserAppFileType(static_cast<OUTPUT_KIND>(c_.m_OutputUserAppFileType));
    return c_.tempOutput_;
}

HRESULT CVantorCtrl::NewCommand(BSTR* pbstrCommandName, LONG* pfRet) {
    // The command methods pass to the commands concern unchanged.
    return commands_.NewCommand(pbstrCommandName, pfRet);
}

HRESULT CVantorCtrl::NewCommand2(const BSTR& pszCommandName, LONG* pfRet) {
    return commands_.NewCommand2(pszCommandName, pfRet);
}

HRESULT CVantorCtrl::NewUnionQuery(BSTR* pbstrCommandName, LONG fEdit, LONG* pfRet) {
    return commands_.NewUnionQuery(pbstrCommandName, fEdit, pfRet);
}

HRESULT CVantorCtrl::RegisterCommand(const BSTR& pszCommandName, LONG* pfRet) {
    return commands_.RegisterCommand(pszCommandName, pfRet);
}

HRESULT CVantorCtrl::DeleteCommand(const BSTR& pszCommandName, LONG* pfRet) {
    return commands_.DeleteCommand(pszCommandName, pfRet);
}

HRESULT CVantorCtrl::SetCommand(const BSTR& pszCommandName, LONG* pfRet) {
    return commands_.SetCommand(pszCommandName, pfRet);
}

HRESULT CVantorCtrl::SetCommand2(const BSTR& pszCommandName, LONG* pfRet) {
    return commands_.SetCommand2(pszCommandName, pfRet);
}

HRESULT CVantorCtrl::RenameCommand(const BSTR& pszOldName, const BSTR& pszNewName) {
    return commands_.RenameCommand(pszOldName, pszNewName);
}

HRESULT CVantorCtrl::IsCommandModified(LONG* pfRet) {
    return commands_.IsCommandModified(pfRet);
}

HRESULT CVantorCtrl::CancelCommandUpdate(SHORT* pnRet) {
    return commands_.CancelCommandUpdate(pnRet);
}

HRESULT CVantorCtrl::SetCommandPos(SHORT nIndex, const BSTR& pszCommandName) {
    return commands_.SetCommandPos(nIndex, pszCommandName);
}

HRESULT CVantorCtrl::GetCommandNum(SHORT* pnRet) {
    return commands_.GetCommandNum(pnRet);
}

HRESULT CVantorCtrl::GetCommandName(SHORT nIndex, BSTR* pbstrRet) {
    return commands_.GetCommandName(nIndex, pbstrRet);
}

HRESULT CVantorCtrl::CheckCommandName(const BSTR& pszCommandName, LONG* pfRet) {
    return commands_.CheckCommandName(pszCommandName, pfRet);
}

HRESULT CVantorCtrl::GetCommandKind(const BSTR& pszCommandName, SHORT* pnRet) {
    return commands_.GetCommandKind(pszCommandName, pnRet);
}

HRESULT CVantorCtrl::CommandInfo() {
    return commands_.CommandInfo();
}

HRESULT CVantorCtrl::RenameSchema(const BSTR& pszCommandFile, const BSTR& pszOldSchema,
                                  const BSTR& pszNewSchema, LONG* pfRet) {
    return commands_.RenameSchema(pszCommandFile, pszOldSchema, pszNewSchema, pfRet);
}

HRESULT CVantorCtrl::ImportCommand(const BSTR& pszCommandFile, LONG* pfRet) {
    return commands_.ImportCommand(pszCommandFile, pfRet);
}

HRESULT CVantorCtrl::CanImportCommand(LONG* pfRet) {
    // Commands can be imported only while connected; the answer comes from the logon state alone.
    if (!pfRet) return E_POINTER;
    *pfRet = logon_.IsConnected() ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::GetVantorData(IDispatch** ppDispatch) {
    // The out pointer is cleared first, so without a data object the caller gets null with S_OK.
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    // The caller gets its own reference, as every object result does.
    if (data_) return data_->QueryInterface(IDispatch::kIid, reinterpret_cast<void**>(ppDispatch));
    return S_OK;
}

HRESULT CVantorCtrl::GetCommandFileName(BSTR* pbstrRet) {
    // Returns the path of the open command file, converted to a BSTR.
    if (!pbstrRet) return E_POINTER;
    *pbstrRet = BSTR(commandFilePath());
    return S_OK;
}

// -- command files --

HRESULT CVantorCtrl::GetFileDBKind(const BSTR& bstrFileName, SHORT* pnRet) {
    // File questions follow one pattern: a null out pointer gives E_POINTER, and the answer comes
    // from the files concern as TRUE or FALSE with S_OK even when the answer is no.
    if (!pnRet) return E_POINTER;
    *pnRet = files_.FileDBKind(bstrFileName.str());
    return S_OK;
}

HRESULT CVantorCtrl::IsExistPassword(const BSTR& bstrFileName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    std::string server;
    *pfRet = files_.ServerAndPassword(bstrFileName.str(), &server);
    return S_OK;
}

HRESULT CVantorCtrl::CheckPassword(const BSTR& bstrFileName, const BSTR& bstrPassword,
                                   LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = files_.CheckPassword(bstrFileName.str(), bstrPassword.str()) ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::IsFileModified(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = files_.IsModified() ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::GetFileProperty(const BSTR& bstrFileName, IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = files_.Properties(bstrFileName.str()).detach();
    return S_OK;
}

HRESULT CVantorCtrl::SetFileDBName2(const BSTR& bstrFileName, const BSTR& bstrServer, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = files_.SetServer(bstrFileName.str(), bstrServer) ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::OpenCommandFile(const BSTR& bstrFileName, LONG* pfReadOnly, SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    // A missing read-only pointer counts as FALSE, and the flag the files concern may change is
    // written back only when a pointer was given.
    LONG readOnly = pfReadOnly ? *pfReadOnly : FALSE;
    *pnRet = files_.Open(bstrFileName.str(), &readOnly, false);
    if (pfReadOnly) *pfReadOnly = readOnly;
    return S_OK;
}

HRESULT CVantorCtrl::OpenCommandFile2(const BSTR& bstrFileName, LONG fReadOnly, SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    LONG readOnly = fReadOnly;
    *pnRet = files_.Open(bstrFileName.str(), &readOnly, true);
    return S_OK;
}

HRESULT CVantorCtrl::NewCommandFile(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = files_.New() ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::SaveCommandFile(const BSTR& bstrFileName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = files_.Save(bstrFileName.str()) ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::GetOpenFileName(LONG fReadOnlyBox, LONG fOpen, const BSTR& bstrFileName,
                                     BSTR* pbstrRet) {
    if (!pbstrRet) return E_POINTER;
    *pbstrRet = BSTR(files_.AskFileName(fReadOnlyBox != 0, fOpen != 0, bstrFileName.str()));
    return S_OK;
}

// -- the search history --

HRESULT CVantorCtrl::CreateHistory(HistoryWindow* window, SheetControl grid,
                                   const std::function<HRESULT(ComPtr<IVantorData>*)>& createData) {
    // The grid is moved into the history concern, along with the callback it uses to create data.
    return history_.Create(window, std::move(grid), createData);
}

HRESULT CVantorCtrl::AddHistory(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = history_.Add();
    return S_OK;
}

HRESULT CVantorCtrl::ShowHistory(LONG* pfRet) {
    // The flag is always TRUE; the call toggles the window, so a second call hides it again.
    if (!pfRet) return E_POINTER;
    *pfRet = TRUE;
    history_.Toggle();
    return S_OK;
}

HRESULT CVantorCtrl::IsVisibleHistory(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = history_.IsVisible() ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::GetHistoryCount(LONG* plRet) {
    // The number of history entries.
    if (!plRet) return E_POINTER;
    *plRet = history_.Count();
    return S_OK;
}

// -- menu-macro files --

HRESULT CVantorCtrl::GetMacroFileDBKind(const BSTR& bstrFileName, SHORT* pnRet) {
    // Macro file questions use the same E_POINTER and TRUE/FALSE pattern as the command files.
    if (!pnRet) return E_POINTER;
    *pnRet = macro_.FileDBKind(bstrFileName.str());
    return S_OK;
}

HRESULT CVantorCtrl::GetMacroFileAutoLogon(const BSTR& bstrFileName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = macro_.FileAutoLogon(bstrFileName.str()) ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::IsVantorMacro(const BSTR& bstrFileName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = macro_.IsMacroFile(bstrFileName.str()) ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::OpenMacroFile(const BSTR& bstrFileName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = macro_.Open(bstrFileName.str()) ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::GetMacros(VARIANT* pvaTitles, LONG* plRet) {
    if (!plRet) return E_POINTER;
    *plRet = 0;
    // With no macro document open, the count is 0 and pvaTitles is left untouched.
    if (!macro_.document()) return S_OK;
    const std::vector<std::string> titles = macro_.Titles();
    if (pvaTitles) {
        // As many titles as there are pages, however many that is.
        SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(titles.size()));
        if (!array) return E_OUTOFMEMORY;
        // Each title is stored as a BSTR VARIANT at its own index, from 0 up.
        for (LONG i = 0; i < static_cast<LONG>(titles.size()); ++i) {
            VARIANT title;
            title.vt = VT_BSTR;
            title.bstrVal = BSTR(titles[static_cast<std::size_t>(i)]);
            SafeArrayPutElement(array, &i, &title);
        }
        VARIANT* out = pvaTitles;
        // A by-reference VARIANT is followed to the VARIANT it points at, so callers passing
        // either form receive the array; the old content is cleared before the array goes in.
        if (out->vt == (VT_BYREF | VT_VARIANT) && out->pvarVal) out = out->pvarVal;
        VariantClear(out);
        out->vt = VT_ARRAY | VT_VARIANT;
        out->parray = array;
    }
    *plRet = static_cast<LONG>(titles.size());
    return S_OK;
}

HRESULT CVantorCtrl::SetMacro(const BSTR& pszTitle, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = macro_.Choose(pszTitle.str()) ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::MacroHasChildren(const BSTR& pszTitle, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    // A null BSTR becomes no title, kept apart from an empty title.
    const std::optional<std::string> title =
        pszTitle.is_null() ? std::nullopt : std::optional<std::string>(pszTitle.str());
    *pfRet = macro_.HasChildren(title) ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::GoForward(LONG fEditWithoutPolicy, LONG fRunThisPage, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    // Both flags become booleans, and the macro concern's HRESULT is returned.
    return macro_.Forward(fEditWithoutPolicy != 0, fRunThisPage != 0, pfRet);
}

HRESULT CVantorCtrl::GoBack(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    return macro_.Back(pfRet);
}

// -- result edits --

void CVantorCtrl::Context::ShowCell(LONG column, LONG record) {
    // Moves the current cell in whichever view the display mode shows. If that view is missing, or
    // the mode is neither grid nor form, nothing moves.
    if (c_.displayMode_ == kDisplayGrid && c_.neighbours_.grid) {
        c_.neighbours_.grid.SetCurrentPos(column, record);
    } else if (c_.displayMode_ == kDisplayForm && c_.neighbours_.form) {
        c_.neighbours_.form.SetCurrentPos(column, record);
    }
}

HRESULT CVantorCtrl::UpdateSQL(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    // The data object has to be in place before the update; if NeedData fails, its HRESULT is
    // returned with the flag still FALSE.
    HRESULT hr = NeedData();
    if (FAILED(hr)) return hr;
    *pfRet = edits_.Update() ? TRUE : FALSE;
    return S_OK;
}

// -- importing records --

SqlCommandStore& CVantorCtrl::sqlCommandStore() {
    // The context object is what the SQL dialogs use as their command store.
    return *context_;
}

bool CVantorCtrl::Context::IsCommandModified() {
    LONG modified = FALSE;
    c_.IsCommandModified(&modified);
    // Asks the control's own IsCommandModified, which passes to the commands concern.
    return modified != FALSE;
}

bool CVantorCtrl::Context::CommandExists(const std::string& name) {
    LONG exists = FALSE;
    // Asks CheckCommandName and reads only its flag.
    c_.CheckCommandName(BSTR(name), &exists);
    return exists != FALSE;
}

void CVantorCtrl::Context::ClearCommandItems() {
    LONG deleted = FALSE;
    // Goes through the control's DeleteAllItems and drops its flag.
    c_.DeleteAllItems(&deleted);
}

void CVantorCtrl::Context::OpenProgress() {
    // Opens the progress dialog in its import form.
    c_.run_.OpenProgress(CCancelDlg::kImport);
}

void CVantorCtrl::Context::EndImport() {
    // Drops the progress dialog and ends the output in the run loop.
    c_.run_.DropProgress();
    c_.run_.Loop().EndOutput();
}

void CVantorCtrl::Context::FinishProgress() {
    // When a cancel was requested, only the cancel flag is cleared and the progress is left as it
    // is; otherwise the progress is closed.
    if (c_.run_.IsCancelRequested()) {
        c_.run_.Loop().ClearCancel();
    } else {
        c_.run_.CloseProgress();
    }
}

HRESULT CVantorCtrl::CanImport(LONG* pfRet) {
    *pfRet = import_.CanImport() ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::Import(SHORT nKind, LONG fHeader, const BSTR& pszPathName, LONG* pfRet) {
    *pfRet = import_.Import(nKind, fHeader != 0, pszPathName.str()) ? TRUE : FALSE;
    return S_OK;
}

// -- the data object's questions of the same group --

HRESULT CVantorCtrl::IsAutoMacroMode(LONG* pfRet) {
    // FALSE is set first, so without a data object the answer is false with S_OK.
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    return data_ ? data_->IsAutoMacroMode(pfRet) : S_OK;
}

HRESULT CVantorCtrl::UnlockSelect(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = ReleaseRowLocks();
    return S_OK;
}

HRESULT CVantorCtrl::IsHideDBTree(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    // Same default as IsAutoMacroMode: false when there is no data object.
    return data_ ? data_->IsHideDBTree(pfRet) : S_OK;
}

HRESULT CVantorCtrl::IsSubqueryCommand(const BSTR& pszCommandName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    if (!data_) return S_OK;
    LONG used = 0;
    // The flag comes from used, and the data object's HRESULT is returned as it is.
    HRESULT hr = data_->IsCommandUsedSubquery(pszCommandName, &used);
    *pfRet = used != 0 ? TRUE : FALSE;
    return hr;
}

// -- running a command --

HRESULT CVantorCtrl::GetVariableItemNum(SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = 0;
    if (command_) command_->GetVariableItemNum(pnRet);
    return S_OK;
}

HRESULT CVantorCtrl::SetVariableItem(const BSTR& pszVariable) {
    // With no command this does nothing and still succeeds.
    if (command_) command_->SetVariableItem(pszVariable);
    return S_OK;
}

HRESULT CVantorCtrl::GetVariableIDs(VARIANT* pvaVariableID, LONG* plRet) {
    if (!pvaVariableID || !plRet) return E_POINTER;
    *plRet = -1;
    if (!command_) return S_OK;
    std::vector<ULONG> ids = run_.VariableIds();
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(ids.size()));
    if (!array) return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(ids.size()); ++i) {
        SafeArrayPutElement(array, &i, &ids[static_cast<std::size_t>(i)]);
    }
    VariantClear(pvaVariableID);
    pvaVariableID->vt = VT_ARRAY | VT_UI4;
    pvaVariableID->parray = array;
    *plRet = static_cast<LONG>(ids.size());
    return S_OK;
}

HRESULT CVantorCtrl::GetVariableInfo(LONG lID, SHORT* pnType, BSTR* pbstrItem, BSTR* pbstrOperator,
                                     BSTR* pbstrDefault, LONG* pfRet) {
    // All five out pointers are required; the flag is the run concern's answer.
    if (!pnType || !pbstrItem || !pbstrOperator || !pbstrDefault || !pfRet) return E_POINTER;
    *pfRet = run_.VariableInfo(lID, pnType, pbstrItem, pbstrOperator, pbstrDefault) ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::SetVariableItem2(LONG lID, const BSTR& pszVariable) {
    // Sets a variable's value by id and always returns S_OK.
    run_.SetVariableValue(lID, pszVariable.str());
    return S_OK;
}

HRESULT CVantorCtrl::CancelQuery() {
    // Asks the run concern to cancel and returns S_OK without a result.
    run_.CancelQuery();
    return S_OK;
}

HRESULT CVantorCtrl::CanQuerySQL(LONG* pfRet) {
    // From here the running and result methods pass to the run concern, whose HRESULT comes back
    // unchanged.
    return run_.CanQuerySQL(pfRet);
}

HRESULT CVantorCtrl::CanQueryCount(LONG* pfRet) {
    return run_.CanQueryCount(pfRet);
}

HRESULT CVantorCtrl::IsEditSQL(LONG* pfRet) {
    return run_.IsEditSQL(pfRet);
}

HRESULT CVantorCtrl::ReQuerySQL(LONG fFetch, LONG* pfRet) {
    return run_.ReQuerySQL(fFetch, pfRet);
}

HRESULT CVantorCtrl::QuerySQL(LONG fFetch, LONG* pfRet) {
    return run_.QuerySQL(fFetch, pfRet);
}

HRESULT CVantorCtrl::QueryCount(LONG* plRet) {
    return run_.QueryCount(plRet);
}

HRESULT CVantorCtrl::EditSQL(LONG* pfRet) {
    return run_.EditSQL(pfRet);
}

HRESULT CVantorCtrl::EditSQL2(LONG* pfRet) {
    return run_.EditSQL2(pfRet);
}

HRESULT CVantorCtrl::CanEditSQL(LONG* pfRet) {
    return run_.CanEditSQL(pfRet);
}

HRESULT CVantorCtrl::ChangeDisplay(SHORT nKind, const BSTR& pszFormName, LONG* pfRet) {
    return run_.ChangeDisplay(nKind, pszFormName, pfRet);
}

HRESULT CVantorCtrl::EndQueryResult() {
    return run_.EndQueryResult();
}

HRESULT CVantorCtrl::EndEditForm(LONG* pfRet) {
    return run_.EndEditForm(pfRet);
}

HRESULT CVantorCtrl::CanChangeMode(SHORT nMode, LONG* pfRet) {
    return run_.CanChangeMode(nMode, pfRet);
}

HRESULT CVantorCtrl::ResetQueryData(LONG* pfRet) {
    // The same reset that PopResult in the context calls after a pop.
    return run_.ResetQueryData(pfRet);
}

HRESULT CVantorCtrl::SortResultSet(SHORT nDirection, LONG lColumnPos, LONG* pfRet) {
    return run_.SortResultSet(nDirection, lColumnPos, pfRet);
}

HRESULT CVantorCtrl::MoveRecord(LONG lIndex, LONG* pfRet) {
    return run_.MoveRecord(lIndex, pfRet);
}

HRESULT CVantorCtrl::MarkDeleteRecord(LONG* pfRet) {
    return run_.MarkDeleteRecord(pfRet);
}

HRESULT CVantorCtrl::InsertRecord(LONG* pfRet) {
    return run_.InsertRecord(pfRet);
}

HRESULT CVantorCtrl::HideRecord(LONG* pfRet) {
    return run_.HideRecord(pfRet);
}

HRESULT CVantorCtrl::GetCurrentText(BSTR* pbstrRet) {
    return run_.GetCurrentText(pbstrRet);
}

HRESULT CVantorCtrl::IsSheetMultiSelected(LONG* pfRet) {
    return run_.IsSheetMultiSelected(pfRet);
}

HRESULT CVantorCtrl::SheetInPlaceEdit() {
    return run_.SheetInPlaceEdit();
}

HRESULT CVantorCtrl::GetRecordNum(LONG* plRet) {
    return run_.GetRecordNum(plRet);
}

HRESULT CVantorCtrl::GetRecordPos(LONG* plRet) {
    return run_.GetRecordPos(plRet);
}

HRESULT CVantorCtrl::GetQueryData(LONG lRecord, LONG lColumn, BSTR* pbstrRet) {
    // GetQueryData and ColumnIDtoIndex below are the calls CurrentValue in the context combines.
    return run_.GetQueryData(lRecord, lColumn, pbstrRet);
}

HRESULT CVantorCtrl::SetQueryData(LONG lRecord, LONG lColumn, const BSTR& pszData, LONG* pfRet) {
    return run_.SetQueryData(lRecord, lColumn, pszData, pfRet);
}

HRESULT CVantorCtrl::ColumnIDtoIndex(LONG lIndex, LONG* plRet) {
    return run_.ColumnIDtoIndex(lIndex, plRet);
}

HRESULT CVantorCtrl::GetUpdateRecordNum(LONG* plInsertNum, LONG* plUpdateNum, LONG* plDeleteNum) {
    return run_.GetUpdateRecordNum(plInsertNum, plUpdateNum, plDeleteNum);
}

HRESULT CVantorCtrl::GetDisplayMode(SHORT* pnRet) {
    return run_.GetDisplayMode(pnRet);
}

HRESULT CVantorCtrl::GetErrorText(BSTR* pbstrRet) {
    return run_.GetErrorText(pbstrRet);
}

HRESULT CVantorCtrl::CanAllDelete(LONG* pfRet) {
    return run_.CanAllDelete(pfRet);
}

HRESULT CVantorCtrl::PushQueryData(LONG* pfRet) {
    // PushResult and PopResult in the context call these two, dropping their flags.
    return run_.PushQueryData(pfRet);
}

HRESULT CVantorCtrl::PopQueryData(LONG* pfRet) {
    return run_.PopQueryData(pfRet);
}

HRESULT CVantorCtrl::IsUpdateVantor(LONG* pfRet) {
    // MayChange in the context reads these three permission questions, one per mode.
    return run_.IsUpdateVantor(pfRet);
}

HRESULT CVantorCtrl::IsInsertVantor(LONG* pfRet) {
    return run_.IsInsertVantor(pfRet);
}

HRESULT CVantorCtrl::IsDeleteVantor(LONG* pfRet) {
    return run_.IsDeleteVantor(pfRet);
}

// -- routing --

LONG CVantorCtrl::Context::FileHideTree() {
    LONG hidden = FALSE;
    // Returns the control's FileHideTree property as a LONG flag.
    c_.get_FileHideTree(&hidden);
    return hidden;
}

void CVantorCtrl::Context::ShowRemoveTables() {
    // Each of these three shows its dialog on the control itself.
    ShowRemoveTablesDialog(c_);
}

void CVantorCtrl::Context::ShowJoinList() {
    ShowJoinListDialog(c_);
}

void CVantorCtrl::Context::ShowNewJoin() {
    ShowNewJoinDialog(c_);
}

HRESULT CVantorCtrl::CanUndo(BSTR* pbstrText, LONG* pfRet) {
    // The edit, find, form, table, item and join requests below all pass to the routing concern
    // unchanged; the control adds no checks of its own.
    return routing_.CanUndo(pbstrText, pfRet);
}

HRESULT CVantorCtrl::Undo() {
    return routing_.Undo();
}

HRESULT CVantorCtrl::CanRedo(BSTR* pbstrText, LONG* pfRet) {
    return routing_.CanRedo(pbstrText, pfRet);
}

HRESULT CVantorCtrl::Redo() {
    return routing_.Redo();
}

HRESULT CVantorCtrl::CanCut(LONG* pfRet) {
    return routing_.CanCut(pfRet);
}

HRESULT CVantorCtrl::Cut() {
    return routing_.Cut();
}

HRESULT CVantorCtrl::CanCopy(LONG* pfRet) {
    return routing_.CanCopy(pfRet);
}

HRESULT CVantorCtrl::Copy() {
    return routing_.Copy();
}

HRESULT CVantorCtrl::CanPaste(LONG* pfRet) {
    return routing_.CanPaste(pfRet);
}

HRESULT CVantorCtrl::Paste() {
    return routing_.Paste();
}

HRESULT CVantorCtrl::CanDelete(LONG* pfRet) {
    return routing_.CanDelete(pfRet);
}

HRESULT CVantorCtrl::Delete() {
    return routing_.Delete();
}

HRESULT CVantorCtrl::CanSelectAll(LONG* pfRet) {
    return routing_.CanSelectAll(pfRet);
}

HRESULT CVantorCtrl::SelectAll() {
    return routing_.SelectAll();
}

HRESULT CVantorCtrl::FindString(const BSTR& pszText, LONG fCase, LONG fWidth, LONG fDirection,
                                LONG fSelection, LONG* pfRet) {
    // Each search option passes through as the LONG it arrived as.
    return routing_.FindString(pszText, fCase, fWidth, fDirection, fSelection, pfRet);
}

HRESULT CVantorCtrl::ReplaceString(const BSTR& pszFind, const BSTR& pszReplace, LONG fCase,
                                   LONG fWidth, LONG fDirection, LONG fSelection, LONG fAll,
                                   SHORT* pnRet) {
    // fAll and the counts through pnRet are left to the routing concern as well.
    return routing_.ReplaceString(pszFind, pszReplace, fCase, fWidth, fDirection, fSelection, fAll,
                                  pnRet);
}

HRESULT CVantorCtrl::ShowColumnItemList() {
    return routing_.ShowColumnItemList();
}

HRESULT CVantorCtrl::CanNewForm(const BSTR& pszFormName, LONG* pfRet) {
    return routing_.CanNewForm(pszFormName, pfRet);
}

HRESULT CVantorCtrl::NewForm(const BSTR& pszFormName) {
    return routing_.NewForm(pszFormName);
}

HRESULT CVantorCtrl::CanNewVariableForm(const BSTR& pszFormName, LONG* pfRet) {
    return routing_.CanNewVariableForm(pszFormName, pfRet);
}

HRESULT CVantorCtrl::NewVariableForm(const BSTR& pszFormName) {
    return routing_.NewVariableForm(pszFormName);
}

HRESULT CVantorCtrl::CanOpenForm(LONG* pfRet) {
    return routing_.CanOpenForm(pfRet);
}

HRESULT CVantorCtrl::OpenForm(const BSTR& pszCommandName, const BSTR& pszFormName) {
    // Opens the named form of the named command through routing.
    return routing_.OpenForm(pszCommandName, pszFormName);
}

HRESULT CVantorCtrl::CanRegisterForm(LONG* pfRet) {
    return routing_.CanRegisterForm(pfRet);
}

HRESULT CVantorCtrl::RegisterForm() {
    return routing_.RegisterForm();
}

HRESULT CVantorCtrl::CanRegisterAsForm(LONG* pfRet) {
    return routing_.CanRegisterAsForm(pfRet);
}

HRESULT CVantorCtrl::RegisterAsForm(const BSTR& pszFormName) {
    return routing_.RegisterAsForm(pszFormName);
}

HRESULT CVantorCtrl::CanDeleteForm(LONG* pfRet) {
    return routing_.CanDeleteForm(pfRet);
}

HRESULT CVantorCtrl::DeleteForm() {
    return routing_.DeleteForm();
}

HRESULT CVantorCtrl::CheckFormName(const BSTR& pszCommandName, const BSTR& pszFormName,
                                   LONG* pfRet) {
    // Checks a form name against the given command.
    return routing_.CheckFormName(pszCommandName, pszFormName, pfRet);
}

HRESULT CVantorCtrl::CanSetupFormProperty(LONG* pfRet) {
    return routing_.CanSetupFormProperty(pfRet);
}

HRESULT CVantorCtrl::SetFormProperty() {
    return routing_.SetFormProperty();
}

HRESULT CVantorCtrl::CanAlignObject(LONG* pfRet) {
    return routing_.CanAlignObject(pfRet);
}

HRESULT CVantorCtrl::AlignObject(SHORT nKind) {
    return routing_.AlignObject(nKind);
}

HRESULT CVantorCtrl::CanArrangeObject(LONG* pfRet) {
    return routing_.CanArrangeObject(pfRet);
}

HRESULT CVantorCtrl::ArrangeObject(SHORT nKind) {
    return routing_.ArrangeObject(nKind);
}

HRESULT CVantorCtrl::CanSetObjectSize(LONG* pfRet) {
    return routing_.CanSetObjectSize(pfRet);
}

HRESULT CVantorCtrl::SetObjectSize(SHORT nKind) {
    return routing_.SetObjectSize(nKind);
}

HRESULT CVantorCtrl::CanSetObjectOrder(LONG* pfRet) {
    return routing_.CanSetObjectOrder(pfRet);
}

HRESULT CVantorCtrl::FormTest() {
    // Runs a test of the form being edited.
    return routing_.FormTest();
}

HRESULT CVantorCtrl::CanFormTest(BSTR* pbstrText, LONG* pfRet) {
    return routing_.CanFormTest(pbstrText, pfRet);
}

HRESULT CVantorCtrl::CanFormTabOrder(BSTR* pbstrText, LONG* pfRet) {
    return routing_.CanFormTabOrder(pbstrText, pfRet);
}

HRESULT CVantorCtrl::GetEditFormName(BSTR* pbstrRet) {
    return routing_.GetEditFormName(pbstrRet);
}

HRESULT CVantorCtrl::GetFormCurrentCommandName(BSTR* pbstrRet) {
    return routing_.GetFormCurrentCommandName(pbstrRet);
}

HRESULT CVantorCtrl::IsFormEnabled(LONG* pfRet) {
    return routing_.IsFormEnabled(pfRet);
}

HRESULT CVantorCtrl::FormQueryClose(LONG* pfRet) {
    return routing_.FormQueryClose(pfRet);
}

HRESULT CVantorCtrl::CanOpenFormProperty(LONG* pfRet) {
    return routing_.CanOpenFormProperty(pfRet);
}

HRESULT CVantorCtrl::InsertFormObject(SHORT nType) {
    return routing_.InsertFormObject(nType);
}

HRESULT CVantorCtrl::CanInsertFormObject(LONG* pfRet) {
    return routing_.CanInsertFormObject(pfRet);
}

HRESULT CVantorCtrl::SetObjectOrder(SHORT nOrder) {
    return routing_.SetObjectOrder(nOrder);
}

HRESULT CVantorCtrl::AutoLayout() {
    return routing_.AutoLayout();
}

HRESULT CVantorCtrl::SetTabOrder() {
    return routing_.SetTabOrder();
}

HRESULT CVantorCtrl::AutoTabOrder() {
    return routing_.AutoTabOrder();
}

HRESULT CVantorCtrl::FormSetupGrid() {
    return routing_.FormSetupGrid();
}

HRESULT CVantorCtrl::FormCheckGrid() {
    return routing_.FormCheckGrid();
}

HRESULT CVantorCtrl::FormIsCheckedGrid(LONG* pfRet) {
    return routing_.FormIsCheckedGrid(pfRet);
}

HRESULT CVantorCtrl::CanSetFontProperty(LONG* pfRet) {
    return routing_.CanSetFontProperty(pfRet);
}

HRESULT CVantorCtrl::IsSelectObject(LONG* pfRet) {
    return routing_.IsSelectObject(pfRet);
}

HRESULT CVantorCtrl::CanFormSetupLayout(LONG* pfRet) {
    return routing_.CanFormSetupLayout(pfRet);
}

HRESULT CVantorCtrl::GetFormNum(SHORT* pnRet) {
    // Counts of plain forms and Excel forms are asked for separately, each with its own name
    // lookup by index.
    return routing_.GetFormNum(pnRet);
}

HRESULT CVantorCtrl::GetFormName(SHORT nIndex, BSTR* pbstrRet) {
    return routing_.GetFormName(nIndex, pbstrRet);
}

HRESULT CVantorCtrl::GetExcelFormNum(SHORT* pnRet) {
    return routing_.GetExcelFormNum(pnRet);
}

HRESULT CVantorCtrl::GetExcelFormName(SHORT nIndex, BSTR* pbstrRet) {
    return routing_.GetExcelFormName(nIndex, pbstrRet);
}

HRESULT CVantorCtrl::IsExcelFormEnabled(LONG* pfRet) {
    return routing_.IsExcelFormEnabled(pfRet);
}

HRESULT CVantorCtrl::EditForm() {
    return routing_.EditForm();
}

HRESULT CVantorCtrl::EditExcelForm() {
    return routing_.EditExcelForm();
}

void CVantorCtrl::OpenFormEditor(int listItem) {
    // Not a COM method; the form editor opens for a list item index, with no result.
    routing_.OpenFormEditor(listItem);
}

void CVantorCtrl::OpenExcelFormEditor(int listItem) {
    routing_.OpenExcelFormEditor(listItem);
}

BOOL CVantorCtrl::CanAddTable() const {
    // A const BOOL answer, unlike the LONG out flags elsewhere.
    return routing_.CanAddTable();
}

HRESULT CVantorCtrl::CanInsertTable(LONG* pfRet) {
    return routing_.CanInsertTable(pfRet);
}

HRESULT CVantorCtrl::InsertTable(LONG* pfRet) {
    return routing_.InsertTable(pfRet);
}

HRESULT CVantorCtrl::CanDeleteTable(LONG* pfRet) {
    return routing_.CanDeleteTable(pfRet);
}

HRESULT CVantorCtrl::DeleteTable(LONG* pfRet) {
    return routing_.DeleteTable(pfRet);
}

HRESULT CVantorCtrl::GetTableNum(SHORT* pnRet) {
    return routing_.GetTableNum(pnRet);
}

HRESULT CVantorCtrl::GetTableName(SHORT nIndex, BSTR* pbstrRet) {
    return routing_.GetTableName(nIndex, pbstrRet);
}

HRESULT CVantorCtrl::SetTablePos(SHORT a0, const BSTR& a1) {
    // Passes a0 and a1 on as they stand.
    return routing_.SetTablePos(a0, a1);
}

HRESULT CVantorCtrl::SetTableColor(SHORT nIndex, OLE_COLOR colorTable) {
    // Table colours are set and read by table index.
    return routing_.SetTableColor(nIndex, colorTable);
}

HRESULT CVantorCtrl::GetTableColor(SHORT nIndex, OLE_COLOR* pRet) {
    return routing_.GetTableColor(nIndex, pRet);
}

HRESULT CVantorCtrl::CanArrangeTablePos(LONG* pfRet) {
    return routing_.CanArrangeTablePos(pfRet);
}

HRESULT CVantorCtrl::ArrangeTablePos() {
    return routing_.ArrangeTablePos();
}

HRESULT CVantorCtrl::CanSaveTablePos(LONG* pfRet) {
    return routing_.CanSaveTablePos(pfRet);
}

HRESULT CVantorCtrl::SaveTablePos() {
    return routing_.SaveTablePos();
}

HRESULT CVantorCtrl::SaveJoinWndTablePos() {
    return routing_.SaveJoinWndTablePos();
}

HRESULT CVantorCtrl::SaveSheetColumnWidth() {
    return routing_.SaveSheetColumnWidth();
}

HRESULT CVantorCtrl::SetWindowSize(LONG lWidth, LONG lHeight, LONG bMaximized) {
    // bMaximized passes through as a LONG.
    return routing_.SetWindowSize(lWidth, lHeight, bMaximized);
}

HRESULT CVantorCtrl::CanInsertItem(LONG* pfRet) {
    return routing_.CanInsertItem(pfRet);
}

HRESULT CVantorCtrl::InsertItem(LONG* pfRet) {
    return routing_.InsertItem(pfRet);
}

HRESULT CVantorCtrl::GetColumnNum(LONG fShowOnly, SHORT* pnRet) {
    // fShowOnly passes through to the routing concern, as it does for the other column and item
    // lookups.
    return routing_.GetColumnNum(fShowOnly, pnRet);
}

HRESULT CVantorCtrl::GetColumnName(SHORT nIndex, LONG fShowOnly, BSTR* pbstrRet) {
    return routing_.GetColumnName(nIndex, fShowOnly, pbstrRet);
}

HRESULT CVantorCtrl::GetItemName(SHORT nIndex, LONG fShowOnly, BSTR* pbstrRet) {
    return routing_.GetItemName(nIndex, fShowOnly, pbstrRet);
}

HRESULT CVantorCtrl::GetItemNameList(LONG fShowOnly, BSTR* pbstrRet) {
    return routing_.GetItemNameList(fShowOnly, pbstrRet);
}

HRESULT CVantorCtrl::GetColumnPos(LONG* plRet) {
    return routing_.GetColumnPos(plRet);
}

HRESULT CVantorCtrl::MoveToFirstItem(LONG* pfRet) {
    return routing_.MoveToFirstItem(pfRet);
}

HRESULT CVantorCtrl::MoveToLastItem(LONG* pfRet) {
    return routing_.MoveToLastItem(pfRet);
}

HRESULT CVantorCtrl::CanSetTableJoin(LONG* pfRet) {
    // nJoinKind passes through unchanged to the routing concern.
    return routing_.CanSetTableJoin(pfRet);
}

HRESULT CVantorCtrl::SetTableJoin(SHORT nJoinKind, LONG* pfRet) {
    return routing_.SetTableJoin(nJoinKind, pfRet);
}

HRESULT CVantorCtrl::CanCancelTableJoin(LONG* pfRet) {
    return routing_.CanCancelTableJoin(pfRet);
}

HRESULT CVantorCtrl::CancelTableJoin(LONG* pfRet) {
    return routing_.CancelTableJoin(pfRet);
}

HRESULT CVantorCtrl::CanCancelTableJoinAll(LONG* pfRet) {
    return routing_.CanCancelTableJoinAll(pfRet);
}

HRESULT CVantorCtrl::CancelTableJoinAll(LONG* pfRet) {
    return routing_.CancelTableJoinAll(pfRet);
}

HRESULT CVantorCtrl::CanShowTableJoinInfo(LONG* pfRet) {
    return routing_.CanShowTableJoinInfo(pfRet);
}

HRESULT CVantorCtrl::CanShowTableJoin(LONG* pfRet) {
    return routing_.CanShowTableJoin(pfRet);
}

HRESULT CVantorCtrl::ShowTableJoinInfo() {
    return routing_.ShowTableJoinInfo();
}

HRESULT CVantorCtrl::ShowTableJoin() {
    return routing_.ShowTableJoin();
}

HRESULT CVantorCtrl::ShowComment() {
    return routing_.ShowComment();
}

HRESULT CVantorCtrl::CanDeleteAllItems(LONG* pfRet) {
    return routing_.CanDeleteAllItems(pfRet);
}

HRESULT CVantorCtrl::DeleteAllItems(LONG* pfRet) {
    // ClearCommandItems in the context calls this and drops its flag.
    return routing_.DeleteAllItems(pfRet);
}

HRESULT CVantorCtrl::CanDeleteAllSettings(LONG* pfRet) {
    return routing_.CanDeleteAllSettings(pfRet);
}

HRESULT CVantorCtrl::DeleteAllSettings(LONG* pfRet) {
    // Settings and items are deleted by separate calls, each with its own question first.
    return routing_.DeleteAllSettings(pfRet);
}

HRESULT CVantorCtrl::CanDeleteItem(LONG* pfRet) {
    return routing_.CanDeleteItem(pfRet);
}

HRESULT CVantorCtrl::DeleteItem(LONG* pfRet) {
    return routing_.DeleteItem(pfRet);
}

HRESULT CVantorCtrl::CanDeleteItemSetting(LONG* pfRet) {
    return routing_.CanDeleteItemSetting(pfRet);
}

HRESULT CVantorCtrl::DeleteItemSetting(LONG* pfRet) {
    // The last routed request; its flag comes back as routing_ sets it.
    return routing_.DeleteItemSetting(pfRet);
}

}  // namespace designer
