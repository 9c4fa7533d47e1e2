/*
 * Wraps a COM web-file document that stores macros as pages. Each top-level page is a macro, and
 * its chain of child pages are its steps. Every page carries logon settings and a command-file
 * path that CMacroFile also keeps in its own fields. Open, OpenWithCommandFile and NewMacroFile
 * clear the document and reload those fields from the root page or from the control. NewPage
 * stamps them onto each new page, and ChangeLogon and the setters write changes back to the pages.
 * BuildScenario turns a macro's chain into CMacroAction entries, and the Log calls write only when
 * a read-only open started a log.
 */
#include "app/macro/macrofile.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "com/classtable.h"
#include "com/safearray.h"
#include "core/commandinfo.h"
#include "core/vantordata.h"
#include "designer/logon/password.h"
#include "dialogs/filedlgs.h"
#include "dialogs/passworddlg.h"
#include "shared/comcall.h"
#include "storage/storage.h"
#include "text/encoding.h"
#include "ui/msgbox.h"
#include "web/guids.h"

namespace app {

namespace {

// Caption for the lock-error message boxes shown by Open and OpenWithCommandFile.
constexpr char kCaption[] = "Vantor";

// Passes each HRESULT to CheckCall along with the interface id of the object that returned it.
template <class I>
HRESULT Check(HRESULT hr) {
    return CheckCall(hr, I::kIid);
}

// Reads one BSTR property of a page through a member pointer. Long and Flag do the same for LONG
// and VARIANT_BOOL properties.
std::string Text(IPage* page, HRESULT (IPage::*get)(BSTR*)) {
    BSTR value;
    Check<IPage>((page->*get)(&value));
    return value.str();
}

LONG Long(IPage* page, HRESULT (IPage::*get)(LONG*)) {
    LONG value = 0;
    Check<IPage>((page->*get)(&value));
    return value;
}

int Flag(IPage* page, HRESULT (IPage::*get)(VARIANT_BOOL*)) {
    VARIANT_BOOL value = 0;
    Check<IPage>((page->*get)(&value));
    // Goes through SHORT, so VARIANT_TRUE comes back as -1, not 1.
    return static_cast<SHORT>(value);
}

// A null dispatch gives a null page, so end-of-list results become null pages.
ComPtr<IPage> AsPage(const ComPtr<IDispatch>& made) {
    return made ? made.As<IPage>() : ComPtr<IPage>();
}

// Connects CMacroFile to the MacroFileInspector interface. IsIncludeCommandFile builds a temporary
// CMacroFile, and any ComError raised while building or probing it is answered with false.
class WebMacroFileInspector : public MacroFileInspector {
  public:
    bool IsVantorMacro(const std::string& path) override {
        return CMacroFile::IsMacroFile(path) != FALSE;
    }
    bool IsIncludeCommandFile(const std::string& path) override {
        try {
            CMacroFile file;
            return file.IsIncludeCommandFile(path) != FALSE;
        } catch (const ComError&) {
            return false;
        }
    }
};

// Copies a one-dimensional byte array into the block (zeros after a short
// array, the rest of a long one dropped); the array's length, or -1 when the
// value is no byte array.
LONG CopyBlock(const VARIANT& v, std::array<BYTE, kEncodedPasswordBytes>& block) {
    block.fill(0);
    if (v.vt != (VT_ARRAY | VT_UI1) || !v.parray || SafeArrayGetDim(v.parray) != 1) return -1;
    // high starts at -1 so that, if the bound calls leave it unchanged, the length comes out 0.
    // With bounds 0 and 15 the length is 16, and only the first block.size() bytes of that are
    // copied.
    LONG low = 0, high = -1;
    SafeArrayGetLBound(v.parray, 1, &low);
    SafeArrayGetUBound(v.parray, 1, &high);
    const LONG length = high - low + 1;
    void* data = nullptr;
    // An empty array gives 0, not -1: the value is a byte array, just with nothing in it.
    if (length <= 0 || FAILED(SafeArrayAccessData(v.parray, &data))) return 0;
    std::memcpy(block.data(), data,
                std::min<std::size_t>(static_cast<std::size_t>(length), block.size()));
    SafeArrayUnaccessData(v.parray);
    return length;
}

// These three storage codes mean the file is locked or in use elsewhere. Callers test both the
// HRESULT and the result value against them.
bool IsLockError(HRESULT hr) {
    return hr == STG_E_ACCESSDENIED || hr == STG_E_SHAREVIOLATION || hr == STG_E_LOCKVIOLATION;
}

// The limit is measured by Cp932ByteCount, not by character count.
bool FitsName(const std::string& text) {
    return Cp932ByteCount(text) <= kMaxMacroNameBytes;
}

std::string CommandName(ICommandInfo* command) {
    BSTR name;
    Check<ICommandInfo>(command->get_CommandName(&name));
    return name.str();
}

ComPtr<IOutputInfo> OutputOf(ICommandInfo* command) {
    ComPtr<IOutputInfo> info;
    Check<ICommandInfo>(command->get_OutputInfo(info.put()));
    return info;
}

std::string Fill(std::string_view text, std::string_view value) {
    return FormatMessage1(text, value);
}

// A new action of a page, before its relations and flags.
std::unique_ptr<CMacroAction> NewAction(const std::string& macro, IPage* page,
                                        ICommandInfo* command) {
    auto action = std::make_unique<CMacroAction>();
    action->SetMacroName(macro);
    action->SetCommandName(Text(page, &IPage::get_CommandName));
    action->SetOutputType(CMacroFile::ToOutputType(OutputOf(command).get()));
    action->SetCommandType(Long(page, &IPage::get_CommandType));
    return action;
}

}  // namespace

const char* GetOutputTypeName(int type) {
    static constexpr const char* kNames[] = {"シート",
                                             "フォーム",
                                             "Excel",
                                             "CSVファイル",
                                             "Lotus 1-2-3",
                                             "WEBブラウザ",
                                             "ユーザー定義アプリケーション",
                                             "HTMLファイル",
                                             "テキストファイル",
                                             "クリップボード",
                                             "XMLファイル",
                                             "PLOTVIA",
                                             "ソレルレポート",
                                             "ソレルレポートルックアップ"};
    // Any index outside the table, including a negative one, gives an empty string.
    if (type < 0 || type >= static_cast<int>(std::size(kNames))) return "";
    return kNames[type];
}

// The document object is created from its ProgID, and both steps are checked through Check.
CMacroFile::CMacroFile() {
    CLSID clsid{};
    Check<IQorWebFile>(CLSIDFromProgID(kWebFileProgId, &clsid));
    Check<IQorWebFile>(CoCreateInstance(clsid, &document_));
}

CMacroFile::~CMacroFile() = default;

// Uses its own probe instance, so it needs no open CMacroFile. Every COM failure gives FALSE
// without going through Check.
LONG CMacroFile::IsMacroFile(const std::string& path) {
    CLSID clsid{};
    ComPtr<IQorWebFile> probe;
    if (FAILED(CLSIDFromProgID(kWebFileProgId, &clsid)) ||
        FAILED(CoCreateInstance(clsid, &probe))) {
        return FALSE;
    }
    LONG yes = FALSE;
    if (FAILED(probe->IsVantorMacro(BSTR(path), &yes))) return FALSE;
    return yes;
}

// Maps an output kind and detail to a qorOutput value, or -1 when there is no match. For example,
// OUTPUT_APPLICATION with detail 2 gives qorOutputWebBrowser, and detail 7 falls outside kApps and
// gives -1. For OUTPUT_FILE, details 0 to 4 all give qorOutputCSV.
int CMacroFile::ToOutputType(LONG kind, LONG detail) {
    switch (kind) {
        case OUTPUT_DISPLAY:
            return detail == 0 ? qorOutputList : qorOutputForm;
        case OUTPUT_APPLICATION: {
            static constexpr int kApps[] = {
                qorOutputExcel,   qorOutput123,   qorOutputWebBrowser, qorOutputUserApp,
                qorOutputPLOTVIA, qorOutputSorel, qorOutputSorelLookup};
            return detail >= 0 && detail < static_cast<LONG>(std::size(kApps)) ? kApps[detail] : -1;
        }
        case OUTPUT_FILE:
            if (detail >= 0 && detail <= 4) return qorOutputCSV;
            if (detail == 5) return qorOutputHTML;
            if (detail == 6) return qorOutputText;
            if (detail == 7) return qorOutputXML;
            return -1;
        case OUTPUT_CLIPBOARD:
            return qorOutputClipboard;
        default:
            return -1;
    }
}

int CMacroFile::ToOutputType(IOutputInfo* info) {
    // A null info is reported through Check as E_POINTER.
    if (!info) Check<IOutputInfo>(E_POINTER);
    OUTPUT_KIND kind = OUTPUT_UNKNOWN, detail = OUTPUT_UNKNOWN;
    Check<IOutputInfo>(info->get_Kind(&kind));
    Check<IOutputInfo>(info->get_Detail(&detail));
    return ToOutputType(kind, detail);
}

// ---- creation and lifetime

void CMacroFile::ClearLogon() {
    commandFile_.clear();
    server_.clear();
    user_.clear();
    account_.clear();
    connectionId_.clear();
    rdbDir_.clear();
    rdbWorkFile_.clear();
    schema_.clear();
    // The stored password block is zeroed and the key reset together with the text fields.
    password_.fill(0);
    key_ = 0;
    dbKind_ = 0;
    rdbKind_ = 0;
}

// Resets the logon fields, removes all items, closes the document and drops any log, in that
// order, before the document is reused.
void CMacroFile::Clear() {
    ClearLogon();
    LONG done = 0;
    document_->DeleteAllItems(&done);
    document_->Close();
    log_.reset();
}

BOOL CMacroFile::Close() {
    Clear();
    return TRUE;
}

// Starts an empty document and copies the logon and command-file settings from the control, so
// NewPage can stamp them onto new pages. Always returns TRUE.
BOOL CMacroFile::NewMacroFile(_DVantor& control) {
    Clear();
    LONG done = 0;
    Check<IQorWebFile>(document_->NewDocument(kWebFileMacro, &done));
    BSTR text;
    control.GetCommandFileName(&text);
    commandFile_ = text.str();
    control.get_MemoryServer(&text);
    server_ = text.str();
    control.get_MemoryUser(&text);
    user_ = text.str();
    VARIANT block;
    control.get_MemoryPassword(&block);
    CopyBlock(block, password_);
    control.get_Memory(&key_);
    control.get_ConnectOption(&text);
    connectOption_ = text.str();
    SHORT kind = 0;
    control.get_DBKind(&kind);
    dbKind_ = kind;
    control.get_MemoryRDB(&kind);
    rdbKind_ = kind;
    control.get_MemoryAcntName(&text);
    account_ = text.str();
    control.get_MemoryConnectionID(&text);
    connectionId_ = text.str();
    control.get_RDBDir(&text);
    rdbDir_ = text.str();
    control.get_RDBWorkFile(&text);
    rdbWorkFile_ = text.str();
    control.get_RDBSchema(&text);
    schema_ = text.str();
    return TRUE;
}

// Returns false when the document has no root page, so an empty or unreadable document fails the
// open. When keyOnlyWithPassword is set and the root stores no password, the previous key_ is
// kept.
bool CMacroFile::ReadLogonFromRoot(bool keyOnlyWithPassword) {
    ComPtr<IPage> root = GetRootPage();
    if (!root) return false;
    commandFile_ = Text(root.get(), &IPage::get_CommandFile);
    server_ = Text(root.get(), &IPage::get_Server);
    user_ = Text(root.get(), &IPage::get_UserID);
    VARIANT block;
    Check<IPage>(root->get_EncodePassword(&block));
    const bool hasPassword = block.vt != VT_EMPTY;
    CopyBlock(block, password_);
    if (!keyOnlyWithPassword || hasPassword) key_ = Long(root.get(), &IPage::get_DecodeKey);
    connectOption_ = Text(root.get(), &IPage::get_ConnectOption);
    dbKind_ = Long(root.get(), &IPage::get_DBKind);
    rdbKind_ = Long(root.get(), &IPage::get_RDBKind);
    account_ = Text(root.get(), &IPage::get_Account);
    connectionId_ = Text(root.get(), &IPage::get_ConnectionID);
    rdbDir_ = Text(root.get(), &IPage::get_RDBDir);
    rdbWorkFile_ = Text(root.get(), &IPage::get_RDBWorkFile);
    schema_ = Text(root.get(), &IPage::get_Schema);
    return true;
}

void CMacroFile::StartLog(const std::string& path, BOOL readOnly) {
    // A log starts only for read-only opens when the document asks for log saving; edit opens
    // never log.
    if (!readOnly || !GetSaveLogFile()) return;
    log_ = std::make_unique<CMacroLogFile>();
    log_->SetPathName(GetLogPathName());
    log_->WriteHeader(path, GetExecMode());
}

// Records whether the file embeds a command file before opening it. A lock error is reported only
// for write opens. Success is then decided by whether a root page can be read.
BOOL CMacroFile::Open(const std::string& path, BOOL readOnly) {
    Clear();
    innerCommandFile_ = IsIncludeCommandFile(path);
    LONG result = 0;
    const HRESULT hr = document_->OpenDocument(BSTR(path), readOnly, &result);
    if (!readOnly && (IsLockError(hr) || IsLockError(result))) {
        ui::MessageBox(nullptr, kCannotOpenForWriting, kCaption, MB_OK | MB_ICONINFORMATION);
    }
    if (!ReadLogonFromRoot(false)) return FALSE;
    StartLog(path, readOnly);
    return TRUE;
}

BOOL CMacroFile::OpenWithCommandFile(const std::string& path, ICommandFile* commandFile,
                                     BOOL readOnly) {
    Clear();
    // result starts nonzero so that a call which never sets it counts as failed. A failing HRESULT
    // with result still 0 is copied into result.
    LONG result = 1;
    const HRESULT hr = document_->OpenInnerCommandFile(BSTR(path), commandFile, readOnly, &result);
    if (FAILED(hr) && result == 0) result = hr;
    if (result == 0) {
        LONG hasPassword = FALSE;
        BSTR server;
        // When the embedded command file is password-protected, the user must enter the right
        // password. Cancelling, a failed check or a wrong password marks the open as failed.
        if (commandFile &&
            SUCCEEDED(commandFile->IsExistFilePassword(BSTR(""), &server, &hasPassword)) &&
            hasPassword) {
            CPasswordDlg dialog;
            LONG right = FALSE;
            if (dialog.DoModal() != IDOK ||
                FAILED(
                    commandFile->CheckFilePassword(BSTR(""), BSTR(dialog.m_strPassword), &right)) ||
                !right) {
                result = 1;
            }
        }
        innerCommandFile_ = 1;
    }
    if (result != 0) {
        if (!readOnly && (IsLockError(hr) || IsLockError(result))) {
            ui::MessageBox(nullptr, kCannotOpenForWriting, kCaption, MB_OK | MB_ICONINFORMATION);
        }
        return FALSE;
    }
    if (!ReadLogonFromRoot(true)) return FALSE;
    StartLog(path, readOnly);
    return TRUE;
}

// Replaces only the first "%1". For "Save %1?" and "a.vmq" the result is "Save a.vmq?", and text
// without "%1" comes back unchanged.
std::string FormatMessage1(std::string_view text, std::string_view value) {
    std::string out(text);
    const auto at = out.find("%1");
    if (at != std::string::npos) out.replace(at, 2, value);
    return out;
}

std::string PageText(IPage* page, HRESULT (IPage::*get)(BSTR*)) {
    return Text(page, get);
}

LONG PageLong(IPage* page, HRESULT (IPage::*get)(LONG*)) {
    return Long(page, get);
}

int PageFlag(IPage* page, HRESULT (IPage::*get)(VARIANT_BOOL*)) {
    return Flag(page, get);
}

// A missing data object or command file at either step is reported through CheckCall as E_POINTER.
ComPtr<ICommandFile> ControlCommandFile(_DVantor& control) {
    ComPtr<IDispatch> data;
    control.GetVantorData(data.put());
    auto vantor = data ? data.As<IVantorData>() : ComPtr<IVantorData>();
    if (!vantor) CheckCall(E_POINTER, IVantorData::kIid);
    ComPtr<IDispatch> file;
    CheckCall(vantor->GetCommandFile(file.put()), IVantorData::kIid);
    auto commands = file ? file.As<ICommandFile>() : ComPtr<ICommandFile>();
    if (!commands) CheckCall(E_POINTER, ICommandFile::kIid);
    return commands;
}

// Any failure gives a null result and nothing is passed to Check, so callers test for null.
ComPtr<ICommandInfo> FindCommand(ICommandFile* commands, const std::string& name) {
    if (!commands) return {};
    ComPtr<IDispatch> made;
    if (FAILED(commands->GetCommand(BSTR(name), made.put())) || !made) return {};
    return made.As<ICommandInfo>();
}

// Gives -1 when there is no command or no output info. The get_Kind result is not checked, so a
// failed call leaves kind at its zero value.
LONG OutputKindOf(ICommandInfo* command) {
    ComPtr<IOutputInfo> output;
    if (!command || FAILED(command->get_OutputInfo(output.put())) || !output) return -1;
    OUTPUT_KIND kind{};
    output->get_Kind(&kind);
    return static_cast<LONG>(kind);
}

// Success needs both a successful HRESULT and a result of 0.
BOOL CMacroFile::Save(const std::string& path) {
    LONG result = -1;
    if (FAILED(document_->SaveDocument(BSTR(path), &result))) return FALSE;
    return result == 0;
}

BOOL CMacroFile::SaveInnerCommandFile(const std::string& path, ICommandFile* commandFile) {
    LONG result = -1;
    if (FAILED(document_->SaveInnerCommandFile(BSTR(path), commandFile, &result))) return FALSE;
    return result == 0;
}

LONG CMacroFile::IsIncludeCommandFile(const std::string& path) {
    LONG yes = FALSE;
    if (FAILED(document_->IsIncludeCommandFile(BSTR(path), &yes))) return FALSE;
    return yes;
}

// ---- logon

void CMacroFile::ApplyLogonToControl(_DVantor& control) const {
    control.put_MemoryServer(BSTR(server_));
    control.put_MemoryUser(BSTR(user_));
    VARIANT block;
    // The password is passed on only when the block converts to a VARIANT; the remaining settings
    // are written either way.
    if (SUCCEEDED(designer::PasswordBlockToVariant(password_.data(), &block))) {
        control.put_MemoryPassword(block);
    }
    control.put_Memory(key_);
    control.put_MemoryRDB(static_cast<SHORT>(rdbKind_));
    control.put_MemoryAcntName(BSTR(account_));
    control.put_MemoryConnectionID(BSTR(connectionId_));
    control.put_RDBDir(BSTR(rdbDir_));
    control.put_RDBWorkFile(BSTR(rdbWorkFile_));
    control.put_RDBSchema(BSTR(schema_));
}

// The fields change only after the length check, the control's encoding and a block of exactly
// kEncodedPasswordBytes all succeed.
bool CMacroFile::EncodePassword(const std::string& password, _DVantor& control) {
    if (Cp932ByteCount(password) > kMaxMacroPasswordBytes) return false;
    VARIANT block;
    LONG key = 0;
    if (FAILED(control.EncodePassword(BSTR(password), &block, &key))) return false;
    std::array<BYTE, kEncodedPasswordBytes> bytes{};
    if (CopyBlock(block, bytes) != static_cast<LONG>(kEncodedPasswordBytes)) return false;
    password_ = bytes;
    key_ = key;
    return true;
}

bool CMacroFile::ChangeLogon(const std::string& server, const std::string& user,
                             BOOL changePassword, const std::string& password, _DVantor& control) {
    // Checks the length before anything changes, so an over-long password leaves server_ and user_
    // as they were.
    if (changePassword && Cp932ByteCount(password) > kMaxMacroPasswordBytes) return false;
    server_ = server;
    user_ = user;
    if (changePassword && !EncodePassword(password, control)) return false;
    // Writes each top page and its first child only; deeper steps keep their old logon values.
    for (ComPtr<IPage> page = GetRootPage(); page;) {
        WriteLogonToPage(page.get());
        if (ComPtr<IPage> child = GetChildPage(page.get())) WriteLogonToPage(child.get());
        page = GetNextTopPage(Long(page.get(), &IPage::get_ID));
    }
    return true;
}

void CMacroFile::WriteLogonToPage(IPage* page) const {
    Check<IPage>(page->put_Server(BSTR(server_)));
    Check<IPage>(page->put_UserID(BSTR(user_)));
    VARIANT block;
    Check<IPage>(designer::PasswordBlockToVariant(password_.data(), &block));
    Check<IPage>(page->put_EncodePassword(block));
    Check<IPage>(page->put_DecodeKey(key_));
    Check<IPage>(page->put_DBKind(dbKind_));
    Check<IPage>(page->put_ConnectOption(BSTR(connectOption_)));
    Check<IPage>(page->put_RDBKind(rdbKind_));
    Check<IPage>(page->put_Account(BSTR(account_)));
    Check<IPage>(page->put_ConnectionID(BSTR(connectionId_)));
    Check<IPage>(page->put_RDBDir(BSTR(rdbDir_)));
    Check<IPage>(page->put_RDBWorkFile(BSTR(rdbWorkFile_)));
    Check<IPage>(page->put_Schema(BSTR(schema_)));
}

// Calls f on every page: each top page, then each descendant down its single-child chain.
template <class F>
void CMacroFile::ForEachChain(F&& f) {
    for (ComPtr<IPage> top = GetRootPage(); top;) {
        for (ComPtr<IPage> page = top; page; page = GetChildPage(page.get())) f(page.get());
        top = GetNextTopPage(Long(top.get(), &IPage::get_ID));
    }
}

void CMacroFile::SetCommandFileName(const std::string& path) {
    commandFile_ = path;
    // Updates the field and every page in every chain, so new and existing pages agree.
    ForEachChain([&](IPage* page) { Check<IPage>(page->put_CommandFile(BSTR(path))); });
}

void CMacroFile::SetServerName(const std::string& server) {
    server_ = server;
    ForEachChain([&](IPage* page) { Check<IPage>(page->put_Server(BSTR(server))); });
}

// ---- document settings

std::string CMacroFile::GetTitle() {
    BSTR title;
    Check<IQorWebFile>(document_->get_Title(&title));
    return title.str();
}
void CMacroFile::SetTitle(const std::string& title) {
    Check<IQorWebFile>(document_->put_Title(BSTR(title)));
}
int CMacroFile::GetExecMode() {
    LONG v = 0;
    Check<IQorWebFile>(document_->get_ExecMode(&v));
    // The LONG is narrowed to SHORT before it widens back to int.
    return static_cast<SHORT>(v);
}
void CMacroFile::SetExecMode(int mode) {
    Check<IQorWebFile>(document_->put_ExecMode(static_cast<SHORT>(mode)));
}
int CMacroFile::GetTerminate() {
    VARIANT_BOOL v = 0;
    Check<IQorWebFile>(document_->get_Terminate(&v));
    return v;
}
void CMacroFile::SetTerminate(int flag) {
    Check<IQorWebFile>(document_->put_Terminate(static_cast<VARIANT_BOOL>(flag)));
}
int CMacroFile::GetAutoLogon() {
    VARIANT_BOOL v = 0;
    Check<IQorWebFile>(document_->get_AutoLogon(&v));
    return v;
}
void CMacroFile::SetAutoLogon(int flag) {
    Check<IQorWebFile>(document_->put_AutoLogon(static_cast<VARIANT_BOOL>(flag)));
}
int CMacroFile::GetHorzArrange() {
    SHORT v = 0;
    Check<IQorWebFile>(document_->get_HorzArrange(&v));
    return v;
}
void CMacroFile::SetHorzArrange(int count) {
    Check<IQorWebFile>(document_->put_HorzArrange(static_cast<SHORT>(count)));
}
int CMacroFile::GetVertArrange() {
    SHORT v = 0;
    Check<IQorWebFile>(document_->get_VertArrange(&v));
    return v;
}
void CMacroFile::SetVertArrange(int count) {
    Check<IQorWebFile>(document_->put_VertArrange(static_cast<SHORT>(count)));
}
int CMacroFile::GetArrangeDir() {
    SHORT v = 0;
    Check<IQorWebFile>(document_->get_ArrangeDir(&v));
    return v;
}
void CMacroFile::SetArrangeDir(int dir) {
    Check<IQorWebFile>(document_->put_ArrangeDir(static_cast<SHORT>(dir)));
}
int CMacroFile::GetDlgType() {
    SHORT v = 0;
    Check<IQorWebFile>(document_->get_DlgType(&v));
    return v;
}
void CMacroFile::SetDlgType(int type) {
    Check<IQorWebFile>(document_->put_DlgType(static_cast<SHORT>(type)));
}
int CMacroFile::GetSaveLogFile() {
    VARIANT_BOOL v = 0;
    Check<IQorWebFile>(document_->get_SaveLogFile(&v));
    return v;
}
void CMacroFile::SetSaveLogFile(int flag) {
    Check<IQorWebFile>(document_->put_SaveLogFile(static_cast<VARIANT_BOOL>(flag)));
}
std::string CMacroFile::GetLogPathName() {
    BSTR path;
    Check<IQorWebFile>(document_->get_LogPathName(&path));
    return path.str();
}
void CMacroFile::SetLogPathName(const std::string& path) {
    Check<IQorWebFile>(document_->put_LogPathName(BSTR(path)));
}
BOOL CMacroFile::IsModified() {
    LONG v = 0;
    Check<IQorWebFile>(document_->IsModified(&v));
    return v != 0;
}

// ---- pages

ComPtr<IPage> CMacroFile::GetRootPage() {
    ComPtr<IDispatch> made;
    Check<IQorWebFile>(document_->GetRootItem(made.put()));
    return AsPage(made);
}

ComPtr<IPage> CMacroFile::GetNextTopPage(LONG id) {
    ComPtr<IDispatch> made;
    Check<IQorWebFile>(document_->GetNextSiblingItem(id, made.put()));
    return AsPage(made);
}

ComPtr<IPage> CMacroFile::GetChildPage(IPage* parent) {
    ComPtr<IDispatch> made;
    Check<IQorWebFile>(document_->GetChildItem(Long(parent, &IPage::get_ID), made.put()));
    return AsPage(made);
}

// Walks the whole top-level list on every call.
int CMacroFile::GetTopPageCount() {
    int count = 0;
    for (ComPtr<IPage> page = GetRootPage(); page;
         page = GetNextTopPage(Long(page.get(), &IPage::get_ID))) {
        ++count;
    }
    return count;
}

// An index past the end gives -1, and a negative index gives the first page's id. With three
// pages, index 2 returns the third id.
LONG CMacroFile::GetTopPageId(int index) {
    int at = 0;
    for (ComPtr<IPage> page = GetRootPage(); page; ++at) {
        const LONG id = Long(page.get(), &IPage::get_ID);
        if (at >= index) return id;
        page = GetNextTopPage(id);
    }
    return -1;
}

ComPtr<IPage> CMacroFile::FindTopPage(LONG id) {
    for (ComPtr<IPage> page = GetRootPage(); page;) {
        const LONG at = Long(page.get(), &IPage::get_ID);
        if (at == id) return page;
        page = GetNextTopPage(at);
    }
    return {};
}

// Returns the first top-level page whose title matches exactly.
ComPtr<IPage> CMacroFile::FindTopPageByTitle(const std::string& title) {
    for (ComPtr<IPage> page = GetRootPage(); page;) {
        if (Text(page.get(), &IPage::get_Title) == title) return page;
        page = GetNextTopPage(Long(page.get(), &IPage::get_ID));
    }
    return {};
}

// Starts at the parent's child and follows that page's siblings by id.
ComPtr<IPage> CMacroFile::FindChildPage(const std::string& title, IPage* parent) {
    for (ComPtr<IPage> page = GetChildPage(parent); page;) {
        if (Text(page.get(), &IPage::get_Title) == title) return page;
        page = GetNextTopPage(Long(page.get(), &IPage::get_ID));
    }
    return {};
}

// Takes any item id, so DeleteItem in the editor also uses it for step pages.
BOOL CMacroFile::DeleteTopPage(LONG id) {
    LONG done = FALSE;
    Check<IQorWebFile>(document_->DeleteItem(id, &done));
    return done;
}

// The current id at position i is looked up again on each pass, because earlier moves change which
// page sits there.
void CMacroFile::ArrangeTopPages(const LONG* ids, int count) {
    for (int i = 0; i < count; ++i) {
        LONG done = FALSE;
        Check<IQorWebFile>(document_->MoveItem(ids[i], GetTopPageId(i), &done));
    }
}

ComPtr<IPage> CMacroFile::NewPage(const std::string& title, ICommandInfo* command,
                                  int commandType) {
    if (!command) Check<ICommandInfo>(E_POINTER);
    const std::string name = CommandName(command);
    // An over-long title or command name gives a null page before anything is created.
    if (!FitsName(title) || !FitsName(name)) return {};
    ComPtr<IPage> page;
    Check<IPage>(CoCreateInstance(CLSID_Page, &page));
    Check<IPage>(page->put_Title(BSTR(title)));
    Check<IPage>(page->put_CommandFile(BSTR(commandFile_)));
    Check<IPage>(page->put_CommandName(BSTR(name)));
    Check<IPage>(page->put_CommandType(commandType));
    Check<IPage>(page->put_OutputType(ToOutputType(OutputOf(command).get())));
    // Each new page gets the file's current logon settings.
    WriteLogonToPage(page.get());
    return page;
}

ComPtr<IPage> CMacroFile::AddMacro(const std::string& title, ICommandInfo* command,
                                   int commandType) {
    ComPtr<IPage> page = NewPage(title, command, commandType);
    if (!page) return {};
    LONG id = 0;
    // Parent -1 adds the page at the top level as a new macro.
    Check<IQorWebFile>(document_->AddItem(-1, page.get(), &id));
    return page;
}

ComPtr<IPage> CMacroFile::AddMacroCommand(const std::string& title, ICommandInfo* command,
                                          const CRelationDataArray& relations, IPage* parent,
                                          int commandType, int newWindow, int cookie) {
    if (!parent) Check<IPage>(E_POINTER);
    ComPtr<IPage> page = NewPage(title, command, commandType);
    if (!page) return {};
    Check<IPage>(page->put_NewWindow(static_cast<VARIANT_BOOL>(newWindow)));
    Check<IPage>(page->put_Cookie(static_cast<VARIANT_BOOL>(cookie)));
    LONG id = 0;
    Check<IQorWebFile>(document_->AddItem(Long(parent, &IPage::get_ID), page.get(), &id));
    // Each relation is stored as a map condition on the new step's id, so the step must be added
    // first.
    for (const CRelationData& r : relations) {
        LONG done = FALSE;
        Check<IQorWebFile>(document_->AddMapCondition(id, r.TargetId(), r.SourceId(), &done));
    }
    return page;
}

// ---- scenarios

BOOL CMacroFile::BuildScenario(CMacroScenario& scenario, const std::string& title,
                               ICommandFile* commandFile) {
    if (!commandFile) Check<ICommandFile>(E_POINTER);
    ComPtr<IPage> page = FindTopPageByTitle(title);
    if (!page) return FALSE;
    ComPtr<ICommandInfo> command =
        FindCommand(commandFile, Text(page.get(), &IPage::get_CommandName));
    if (!command) return FALSE;
    scenario.Add(NewAction(title, page.get(), command.get()));
    while ((page = GetChildPage(page.get()))) {
        command = FindCommand(commandFile, Text(page.get(), &IPage::get_CommandName));
        if (!command) return FALSE;
        auto action = NewAction(title, page.get(), command.get());
        LONG count = 0;
        Check<IPage>(page->GetConditionNum(&count));
        for (LONG i = 0; i < count; ++i) {
            LONG id = 0, position = 0;
            Check<IPage>(page->GetConditionID(i, &id));
            Check<IPage>(page->GetMapCondition(id, &position));
            action->AddRelation(position, id);
        }
        action->SetNewWindow(Flag(page.get(), &IPage::get_NewWindow));
        action->SetCookie(Flag(page.get(), &IPage::get_Cookie));
        scenario.Add(std::move(action));
    }
    return TRUE;
}

BOOL CMacroFile::PrepareScenario(CMacroScenario& scenario, const std::string& title,
                                 ICommandFile* commandFile) {
    // Clears the scenario and copies the document's run settings before building it.
    scenario.RemoveAll();
    scenario.SetExecMode(GetExecMode());
    scenario.SetTerminate(GetTerminate() != 0);
    return BuildScenario(scenario, title, commandFile);
}

BOOL CMacroFile::PrepareAllScenarios(CMacroScenario& scenario, ICommandFile* commandFile) {
    if (!commandFile) Check<ICommandFile>(E_POINTER);
    scenario.RemoveAll();
    scenario.SetExecMode(GetExecMode());
    scenario.SetTerminate(GetTerminate() != 0);
    // Macros whose command is missing, or whose command outputs to the screen, are logged and
    // skipped. The result of BuildScenario is ignored, and TRUE means at least one action was
    // collected.
    for (ComPtr<IPage> page = GetRootPage(); page;
         page = GetNextTopPage(Long(page.get(), &IPage::get_ID))) {
        const std::string title = Text(page.get(), &IPage::get_Title);
        ComPtr<ICommandInfo> command =
            FindCommand(commandFile, Text(page.get(), &IPage::get_CommandName));
        if (!command) {
            LogError(Fill(kSkipMissingCommand, title));
            continue;
        }
        OUTPUT_KIND kind = OUTPUT_UNKNOWN;
        Check<IOutputInfo>(OutputOf(command.get())->get_Kind(&kind));
        if (kind == OUTPUT_DISPLAY) {
            LogError(Fill(kSkipScreenOutput, title));
            continue;
        }
        BuildScenario(scenario, title, commandFile);
    }
    return scenario.GetCount() > 0;
}

// ---- logging

void CMacroFile::LogLogon(SHORT dbKind) {
    // The Log calls do nothing when no log was started.
    if (log_) log_->WriteLogon(server_, user_, dbKind);
}

void CMacroFile::LogText(std::string_view text) {
    if (log_) log_->WriteLine(text);
}

void CMacroFile::LogError(std::string_view text) {
    if (log_) log_->WriteLine(FormatLogLine(kLogError, text));
}

void CMacroFile::LogMacro(std::string_view name) {
    if (log_) log_->WriteLine(FormatLogLine(kLogMacro, name));
}

void InstallMacroFileInspector() {
    SetMacroFileInspector(std::make_shared<WebMacroFileInspector>());
}

}  // namespace app
