// Menu-macro files: opening one with its command file and logon data,
// listing and choosing its top-level pages, going forward to a child page
// with condition values from the current record and back to its parent
// with the parent's result set.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "designer/macro/macro.h"

#include "com/classtable.h"
#include "text/ascii.h"

namespace designer::macro {

namespace {

// ExecMode 1 runs a chain of pages.
constexpr LONG kExecChain = 1;

constexpr const char* kWebFileProgId = "QorWeb.QorWebFile";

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

// -- the web-document object --

ComPtr<IDispatch> MenuMacro::MakeDocument() {
    ComPtr<IDispatch> made;
    if (auto& create = context_->Hosts().createWebFile) {
        create(&made);
    } else {
        CLSID clsid;
        if (SUCCEEDED(CLSIDFromProgID(kWebFileProgId, &clsid))) {
            CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IDispatch::kIid, made.put_void());
        }
    }
    return made;
}

bool MenuMacro::EnsureDocument() {
    if (webFile_) return true;
    ComPtr<IDispatch> made = MakeDocument();
    if (!made) return false;
    webFile_ = WebFile(made);
    return true;
}

void MenuMacro::Drop() {
    webFile_ = WebFile();
    path_.clear();
}

void MenuMacro::Close() {
    if (webFile_) webFile_.Close();
    Drop();
}

// -- questions about a file --

SHORT MenuMacro::FileDBKind(const std::string& path) {
    Close();
    if (!EnsureDocument()) return 0;
    // The document loads the file; it stays the macro object, unopened.
    SHORT kind = 0;
    if (SUCCEEDED(webFile_.GetFileDBKind(BSTR(path), &kind))) return kind;
    return 0;
}

bool MenuMacro::FileAutoLogon(const std::string& path) {
    Close();
    if (!EnsureDocument()) return false;
    LONG macro = FALSE;
    webFile_.IsVantorMacro(BSTR(path), &macro);
    if (!macro) return false;
    LONG opened = -1;
    if (FAILED(webFile_.OpenDocument(BSTR(path), TRUE, &opened)) || opened != 0) return false;
    return MacroDocument(webFile_).AutoLogon() != 0;
}

bool MenuMacro::IsMacroFile(const std::string& path) {
    WebFile probe(MakeDocument());
    if (!probe) return false;
    LONG macro = FALSE;
    probe.IsVantorMacro(BSTR(path), &macro);
    return macro != 0;
}

// -- opening --

bool MenuMacro::Open(const std::string& path) {
    if (webFile_ && !path_.empty() && ::EqualsAsciiNoCase(path, path_)) return true;
    if (context_->IsConnected()) context_->Disconnect();
    context_->SetDBKind(FileDBKind(path));
    Close();
    if (!EnsureDocument()) return false;

    const BSTR file(path);
    bool result = false;
    bool inner = false;
    LONG macro = FALSE;
    webFile_.IsVantorMacro(file, &macro);
    if (macro) {
        LONG includes = FALSE;
        webFile_.IsIncludeCommandFile(file, &includes);
        inner = includes != 0;
        LONG opened = -1;
        HRESULT hr = E_FAIL;
        if (inner) {
            ComPtr<ICommandFile> commands = context_->CommandFile();
            hr = webFile_.OpenInnerCommandFile(file, commands.get(), TRUE, &opened);
        } else {
            hr = webFile_.OpenDocument(file, TRUE, &opened);
        }
        result = SUCCEEDED(hr) && opened == 0;
    }
    if (result) {
        MacroDocument doc(webFile_);
        MacroPage root = doc.Root();
        currentPage_ = root ? root.ID() : 0;
        const LONG fileAutoLogon = doc.AutoLogon();
        const bool ignoreMemory = context_->IgnoresMemoryConnect();
        const bool autoLogon = context_->AutoLogon();
        if (root && !(autoLogon && fileAutoLogon == 0) && !ignoreMemory) context_->TakeLogon(root);
        context_->BeginFileLogon((fileAutoLogon != 0 || autoLogon) && !ignoreMemory);
        // A failed connection leaves the macro file open.
        if (context_->Connect() && !inner && root) {
            if (context_->OpenCommandFile(root.CommandFile()) != 0) result = false;
        }
        context_->EndFileLogon();
    }
    if (result) {
        path_ = path;
    } else {
        Drop();
    }
    return result;
}

// -- the menu --

std::vector<std::string> MenuMacro::Titles() {
    std::vector<std::string> titles;
    if (!webFile_) return titles;
    MacroDocument doc(webFile_);
    for (MacroPage& page : TopLevelPages(doc)) titles.push_back(page.Title());
    return titles;
}

bool MenuMacro::Choose(const std::string& title) {
    if (!webFile_) return false;
    MacroDocument doc(webFile_);
    for (MacroPage& page : TopLevelPages(doc)) {
        if (page.Title() != title) continue;
        currentPage_ = page.ID();
        context_->SetCommand(page.CommandName());
        context_->SetDispVariableItemDialog(true);
        return true;
    }
    return false;
}

bool MenuMacro::HasChildren(const std::optional<std::string>& title) {
    if (!webFile_) return false;
    MacroDocument doc(webFile_);
    if (!title) return doc.HasChildren(currentPage_);
    for (MacroPage& page : TopLevelPages(doc)) {
        if (page.Title() == *title) return doc.HasChildren(page.ID());
    }
    return false;
}

// -- forward and back --

SHORT MenuMacro::PageMode(SHORT commandType, bool editWithoutPolicy) {
    SHORT mode = 0;
    switch (commandType) {
        case kPageInsert:
            mode = 1;
            break;
        case kPageDelete:
            mode = 2;
            break;
        case kPageUpdate:
            mode = 4;
            break;
        default:
            return 0;
    }
    if (context_->MayChange(mode) || (editWithoutPolicy && !context_->HasPolicyFile())) return mode;
    return 0;
}

HRESULT MenuMacro::Forward(bool editWithoutPolicy, bool runThisPage, LONG* ran) {
    *ran = FALSE;
    if (!webFile_) return S_OK;
    MacroDocument doc(webFile_);
    const LONG execMode = doc.ExecMode();
    const LONG entryPage = currentPage_;
    // Each page runs once in a chain: a document whose pages lead back to
    // one already run ends the chain there.
    std::set<LONG> done;
    for (;;) {
        MacroPage page = doc.Item(currentPage_);
        if (!page) return S_OK;
        const LONG id = page.ID();
        const bool topLevel = !doc.Parent(id);
        if (!doc.HasChildren(id) && !topLevel) return S_OK;
        MacroPage target = runThisPage ? page : page.GetChildItem(id);
        if (!target || !done.insert(target.ID()).second) return S_OK;

        // The condition values from the current record of the current result.
        std::vector<std::pair<LONG, std::string>> values;
        const LONG conditions = target.GetConditionNum();
        for (LONG i = 0; i < conditions; ++i) {
            const LONG variable = target.GetConditionID(i);
            const std::string value = context_->CurrentValue(target.GetMapCondition(variable));
            values.emplace_back(variable, TrimTrailingBlanks(value));
        }
        context_->PushResult();

        bool newWindow = false;
        std::optional<std::string> saved;
        if (target.Cookie() && target.NewWindow()) {
            BSTR items;
            if (ICommandInfo* command = context_->Command()) command->GetVariableItemSave(&items);
            saved = items.str();
        } else if (target.NewWindow()) {
            newWindow = true;
        }

        currentPage_ = target.ID();
        context_->SetCommand(target.CommandName());
        if (saved) {
            context_->SetVariableItems(*saved);
        } else {
            for (const auto& [variable, value] : values) context_->SetVariableItem(variable, value);
        }
        context_->SetDispVariableItemDialog(runThisPage || newWindow);

        const SHORT mode = PageMode(target.CommandType(), editWithoutPolicy);
        HRESULT hr = context_->SetMode(mode);
        if (FAILED(hr)) return hr;
        if (mode == 1) {
            // A new record is entered; nothing runs.
            *ran = TRUE;
        } else {
            hr = context_->Query(ran);
            if (FAILED(hr)) return hr;
        }
        if (execMode != kExecChain) return S_OK;

        // The chain: down to the page's first child, else on to the next
        // top-level page, else back to where it started. Each page's rows
        // are all in before the next page keeps them.
        context_->FinishPendingFetch();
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

HRESULT MenuMacro::Back(LONG* done) {
    *done = FALSE;
    if (!webFile_) return S_OK;
    MacroDocument doc(webFile_);
    MacroPage page = doc.Item(currentPage_);
    if (!page) return S_OK;
    MacroPage parent = doc.Parent(page.ID());
    if (!parent) return S_OK;
    currentPage_ = parent.ID();
    context_->SetCommand(parent.CommandName());
    // The result set the forward step kept comes back.
    context_->PopResult();
    HRESULT hr = context_->SetMode(0);
    if (FAILED(hr)) return hr;
    *done = TRUE;
    return S_OK;
}

SHORT MenuMacro::OutputKind(std::string_view title) {
    if (path_.empty() || !webFile_) return -1;
    ComPtr<IDispatch> item;
    webFile_.GetRootItem(item.put());
    // Top-level pages only; a walk longer than any file could hold ends.
    for (int guard = 0; item && guard < 1000000; ++guard) {
        WebPage page(item);
        BSTR text;
        page.get_Title(&text);
        if (text.view() == title) {
            SHORT type = -1;
            page.get_OutputType(&type);
            static constexpr SHORT kGroups[] = {0, 0, 1, 2, 1, 1, 1, 2, 2, 3, 2, 1, 1, 1};
            return type >= 0 && type <= 13 ? kGroups[type] : -1;
        }
        LONG id = 0;
        page.get_ID(&id);
        ComPtr<IDispatch> next;
        webFile_.GetNextSiblingItem(id, next.put());
        item = next;
    }
    return -1;
}

}  // namespace designer::macro
