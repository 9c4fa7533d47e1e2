// Menu-macro files: opening one with its command file and logon data,
// listing and choosing its top-level pages, going forward to a child page
// with condition values from the current record and back to its parent
// with the parent's result set; and the small questions of the same group.
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "com/safearray.h"
#include "designer/logon/password.h"
#include "designer/macro/webdoc.h"
#include "designer/vantorctrl.h"
#include "text/ascii.h"

namespace designer {

namespace {

// ExecMode 1 runs a chain of pages.
constexpr LONG kExecChain = 1;

std::string TrimTrailingBlanks(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The top-level pages in order: the root page and its following siblings.
// A sibling chain that comes back to a page it passed ends there.
std::vector<MacroPage> TopLevelPages(MacroDocument& doc) {
    std::vector<MacroPage> pages;
    std::set<LONG> seen;
    for (MacroPage page = doc.Root(); page && seen.insert(page.ID()).second;) {
        const LONG id = page.ID();
        pages.push_back(std::move(page));
        page = doc.NextSibling(id);
    }
    return pages;
}

}  // namespace

// -- the macro object --

void CVantorCtrl::CloseMacroObject() {
    if (webFile_) webFile_.Close();
    webFile_ = WebFile();
    macroPath_.clear();
}

HRESULT CVantorCtrl::GetMacroFileDBKind(const BSTR& bstrFileName, SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = 0;
    CloseMacroObject();
    if (!EnsureWebFile()) return S_OK;
    // The document loads the file; it stays the macro object, unopened.
    SHORT kind = 0;
    if (SUCCEEDED(webFile_.GetFileDBKind(bstrFileName, &kind))) *pnRet = kind;
    return S_OK;
}

HRESULT CVantorCtrl::GetMacroFileAutoLogon(const BSTR& bstrFileName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    CloseMacroObject();
    if (!EnsureWebFile()) return S_OK;
    LONG macro = FALSE;
    webFile_.IsVantorMacro(bstrFileName, &macro);
    if (!macro) return S_OK;
    LONG opened = -1;
    if (FAILED(webFile_.OpenDocument(bstrFileName, TRUE, &opened)) || opened != 0) return S_OK;
    *pfRet = MacroDocument(webFile_).AutoLogon() != 0 ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::IsVantorMacro(const BSTR& bstrFileName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    // A fresh object, so that an open macro file stays as it is.
    WebFile probe(MakeWebFile());
    if (!probe) return S_OK;
    LONG macro = FALSE;
    probe.IsVantorMacro(bstrFileName, &macro);
    *pfRet = macro ? TRUE : FALSE;
    return S_OK;
}

// -- opening --

void CVantorCtrl::TakeMacroLogon(MacroPage& root) {
    memoryLogin_.server = BSTR(root.Server());
    memoryLogin_.userId = BSTR(root.UserID());
    memoryLogin_.password = BSTR("");
    memoryLogin_.rdbKind = root.RDBKind();
    memoryLogin_.accountName = BSTR(root.Account());
    memoryLogin_.connectionId = BSTR(root.ConnectionID());
    memoryLogin_.rdbDir = BSTR(root.RDBDir());
    memoryLogin_.rdbWorkFile = BSTR(root.RDBWorkFile());
    memoryLogin_.rdbSchema = BSTR(root.Schema());
    memoryLogin_.connectOption = BSTR(root.ConnectOption());
    VARIANT block;
    const bool taken = SUCCEEDED(root.EncodePassword(&block)) &&
                       SUCCEEDED(put_MemoryPassword(block)) &&
                       SUCCEEDED(put_Memory(root.DecodeKey()));
    // A block the scrambler cannot read logs on with no password rather than
    // with whatever the block decodes to.
    std::string password;
    if (!taken || !UnscramblePassword(passwordBlock_, m_Memory, &password)) {
        ScramblePassword("", passwordBlock_, &m_Memory);
    }
}

HRESULT CVantorCtrl::OpenMacroFile(const BSTR& bstrFileName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    const std::string path = bstrFileName.str();
    if (webFile_ && !macroPath_.empty() && ::EqualsAsciiNoCase(path, macroPath_)) {
        *pfRet = TRUE;
        return S_OK;
    }
    LONG done = FALSE;
    if (connected_) Disconnect(&done);
    SHORT kind = 0;
    GetMacroFileDBKind(bstrFileName, &kind);
    put_DBKind(kind);
    CloseMacroObject();
    if (!EnsureWebFile()) return S_OK;

    BOOL result = FALSE;
    bool inner = false;
    LONG macro = FALSE;
    webFile_.IsVantorMacro(bstrFileName, &macro);
    if (macro) {
        LONG includes = FALSE;
        webFile_.IsIncludeCommandFile(bstrFileName, &includes);
        inner = includes != 0;
        LONG opened = -1;
        HRESULT hr = E_FAIL;
        if (inner) {
            ComPtr<ICommandFile> file;
            GetCommandFilePtr(&file);
            hr = webFile_.OpenInnerCommandFile(bstrFileName, file.get(), TRUE, &opened);
        } else {
            hr = webFile_.OpenDocument(bstrFileName, TRUE, &opened);
        }
        result = SUCCEEDED(hr) && opened == 0;
    }
    if (result) {
        MacroDocument doc(webFile_);
        MacroPage root = doc.Root();
        currentPage_ = root ? root.ID() : 0;
        const LONG fileAutoLogon = doc.AutoLogon();
        if (root && !(m_AutoLogon && fileAutoLogon == 0) && !ignoreMemoryConnect_) {
            TakeMacroLogon(root);
        }
        const LONG fixConnect = m_FixConnect;
        const LONG showMemorySet = m_ShowMemorySet;
        m_FixConnect = (fileAutoLogon != 0 || m_AutoLogon) && !ignoreMemoryConnect_ ? TRUE : FALSE;
        m_ShowMemorySet = FALSE;
        LONG connected = FALSE;
        Connect2(FALSE, &connected);
        // A failed connection leaves the macro file open.
        if (connected && !inner && root) {
            LONG readOnly = TRUE;
            SHORT opened = -1;
            OpenCommandFile(BSTR(root.CommandFile()), &readOnly, &opened);
            if (opened != 0) result = FALSE;
        }
        m_FixConnect = fixConnect;
        m_ShowMemorySet = showMemorySet;
    }
    if (result) {
        macroPath_ = path;
    } else {
        webFile_ = WebFile();
        macroPath_.clear();
    }
    *pfRet = result;
    return S_OK;
}

// -- the menu --

HRESULT CVantorCtrl::GetMacros(VARIANT* pvaTitles, LONG* plRet) {
    if (!plRet) return E_POINTER;
    *plRet = 0;
    if (!webFile_) return S_OK;
    MacroDocument doc(webFile_);
    std::vector<MacroPage> pages = TopLevelPages(doc);
    if (pvaTitles) {
        // As many titles as there are pages, however many that is.
        SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(pages.size()));
        if (!array) return E_OUTOFMEMORY;
        for (LONG i = 0; i < static_cast<LONG>(pages.size()); ++i) {
            VARIANT title;
            title.vt = VT_BSTR;
            title.bstrVal = BSTR(pages[static_cast<std::size_t>(i)].Title());
            SafeArrayPutElement(array, &i, &title);
        }
        VARIANT* out = pvaTitles;
        if (out->vt == (VT_BYREF | VT_VARIANT) && out->pvarVal) out = out->pvarVal;
        VariantClear(out);
        out->vt = VT_ARRAY | VT_VARIANT;
        out->parray = array;
    }
    *plRet = static_cast<LONG>(pages.size());
    return S_OK;
}

HRESULT CVantorCtrl::SetMacro(const BSTR& pszTitle, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    if (!webFile_) return S_OK;
    MacroDocument doc(webFile_);
    for (MacroPage& page : TopLevelPages(doc)) {
        if (page.Title() != pszTitle.str()) continue;
        currentPage_ = page.ID();
        LONG set = FALSE;
        SetCommand(BSTR(page.CommandName()), &set);
        put_DispVariableItemDialog(TRUE);
        *pfRet = TRUE;
        break;
    }
    return S_OK;
}

HRESULT CVantorCtrl::MacroHasChildren(const BSTR& pszTitle, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    if (!webFile_) return S_OK;
    MacroDocument doc(webFile_);
    if (pszTitle.is_null()) {
        *pfRet = doc.HasChildren(currentPage_) ? TRUE : FALSE;
        return S_OK;
    }
    for (MacroPage& page : TopLevelPages(doc)) {
        if (page.Title() == pszTitle.str()) {
            *pfRet = doc.HasChildren(page.ID()) ? TRUE : FALSE;
            break;
        }
    }
    return S_OK;
}

// -- forward and back --

SHORT CVantorCtrl::MacroPageMode(SHORT commandType, LONG editWithoutPolicy) {
    LONG allowed = FALSE;
    SHORT mode = 0;
    switch (commandType) {
        case kPageInsert:
            IsInsertVantor(&allowed);
            mode = 1;
            break;
        case kPageDelete:
            IsDeleteVantor(&allowed);
            mode = 2;
            break;
        case kPageUpdate:
            IsUpdateVantor(&allowed);
            mode = 4;
            break;
        default:
            return 0;
    }
    if (allowed || (editWithoutPolicy && m_PolicyFile.empty())) return mode;
    return 0;
}

HRESULT CVantorCtrl::GoForward(LONG fEditWithoutPolicy, LONG fRunThisPage, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    if (!webFile_) return S_OK;
    MacroDocument doc(webFile_);
    const LONG execMode = doc.ExecMode();
    const LONG entryPage = currentPage_;
    bool runThisPage = fRunThisPage != 0;
    // Each page runs once in a chain: a document whose pages lead back to
    // one already run ends the chain there.
    std::set<LONG> ran;
    for (;;) {
        MacroPage page = doc.Item(currentPage_);
        if (!page) return S_OK;
        const LONG id = page.ID();
        const bool topLevel = !doc.Parent(id);
        if (!doc.HasChildren(id) && !topLevel) return S_OK;
        MacroPage target = runThisPage ? page : page.GetChildItem(id);
        if (!target || !ran.insert(target.ID()).second) return S_OK;

        // The condition values from the current record of the current result.
        std::vector<std::pair<LONG, std::string>> values;
        const LONG conditions = target.GetConditionNum();
        for (LONG i = 0; i < conditions; ++i) {
            const LONG variable = target.GetConditionID(i);
            LONG column = -1;
            ColumnIDtoIndex(target.GetMapCondition(variable), &column);
            LONG record = -1;
            GetRecordPos(&record);
            BSTR text;
            GetQueryData(record, column, &text);
            values.emplace_back(variable, TrimTrailingBlanks(text.str()));
        }
        LONG pushed = FALSE;
        PushQueryData(&pushed);

        bool newWindow = false;
        std::optional<std::string> saved;
        if (target.Cookie() && target.NewWindow()) {
            BSTR items;
            if (command_) command_->GetVariableItemSave(&items);
            saved = items.str();
        } else if (target.NewWindow()) {
            newWindow = true;
        }

        currentPage_ = target.ID();
        LONG set = FALSE;
        SetCommand(BSTR(target.CommandName()), &set);
        if (saved) {
            SetVariableItem(BSTR(*saved));
        } else {
            for (const auto& [variable, value] : values) SetVariableItem2(variable, BSTR(value));
        }
        put_DispVariableItemDialog(runThisPage || newWindow ? TRUE : FALSE);

        const SHORT mode = MacroPageMode(target.CommandType(), fEditWithoutPolicy);
        HRESULT hr = put_Mode(mode);
        if (FAILED(hr)) return hr;
        if (mode == 1) {
            // A new record is entered; nothing runs.
            *pfRet = TRUE;
        } else {
            hr = QuerySQL(FALSE, pfRet);
            if (FAILED(hr)) return hr;
        }
        if (execMode != kExecChain) return S_OK;

        // The chain: down to the page's first child, else on to the next
        // top-level page, else back to where it started. Each page's rows
        // are all in before the next page keeps them.
        FinishPendingFetch();
        if (doc.HasChildren(currentPage_)) {
            runThisPage = false;
            continue;
        }
        MacroPage top = doc.Item(currentPage_);
        std::set<LONG> climbed;
        for (MacroPage up = doc.Parent(top.ID()); up && climbed.insert(up.ID()).second;
             up = doc.Parent(up.ID())) {
            top = up;
        }
        MacroPage next = top ? doc.NextSibling(top.ID()) : MacroPage();
        if (!next) {
            currentPage_ = entryPage;
            return S_OK;
        }
        currentPage_ = next.ID();
        runThisPage = true;
    }
}

void CVantorCtrl::FinishPendingFetch() {
    // The user can still cancel meanwhile: the pump runs between notices.
    while (fetch_->IsBusy()) {
        if (fetch_->DeliverOne()) continue;
        if (neighbours_.pump) neighbours_.pump->Pump();
        fetch_->WaitForNotice(std::chrono::milliseconds(5));
    }
}

HRESULT CVantorCtrl::GoBack(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    if (!webFile_) return S_OK;
    MacroDocument doc(webFile_);
    MacroPage page = doc.Item(currentPage_);
    if (!page) return S_OK;
    MacroPage parent = doc.Parent(page.ID());
    if (!parent) return S_OK;
    currentPage_ = parent.ID();
    LONG set = FALSE;
    SetCommand(BSTR(parent.CommandName()), &set);
    // The result set the forward step kept comes back.
    LONG popped = FALSE;
    PopQueryData(&popped);
    LONG shown = FALSE;
    ResetQueryData(&shown);
    HRESULT hr = put_Mode(0);
    if (FAILED(hr)) return hr;
    *pfRet = TRUE;
    return S_OK;
}

// -- small questions --

HRESULT CVantorCtrl::IsAutoMacroMode(LONG* pfRet) {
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
    return data_ ? data_->IsHideDBTree(pfRet) : S_OK;
}

HRESULT CVantorCtrl::IsSubqueryCommand(const BSTR& pszCommandName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    if (!data_) return S_OK;
    LONG used = 0;
    HRESULT hr = data_->IsCommandUsedSubquery(pszCommandName, &used);
    *pfRet = used != 0 ? TRUE : FALSE;
    return hr;
}

}  // namespace designer
