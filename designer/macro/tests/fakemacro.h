/*
 * Fakes the web document and its pages in memory for the macro tests. NamedDispatch turns each
 * member name into an ID from its position in a list and runs that member's lambda on Invoke, so
 * FakePage and FakeWebDocument only register members in their constructors. FakeWebDocument looks
 * paths up in a shared MacroFiles map. GetFileDBKind and a successful open make a file the loaded
 * one, and every tree member then searches that file's pages by ID. A page owns its children
 * through ComPtr and points back to its parent through a raw pointer that Child sets, so a test
 * builds a tree top-down with Child calls.
 */
#pragma once
// A menu-macro document in memory: pages with their settings, children and
// condition maps, kept per path as the files a test "writes", and a web
// document object that loads them, answering the members the control calls
// by name. Its calls go into the rig's log ("web.OpenDocument(p,1)").
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designer/logon/password.h"
#include "designer/macro/webdoc.h"
#include "designertest/recording.h"

namespace macrotest {

using designertest::CallLog;

// Answers members by name, arguments in call order.
class NamedDispatch : public ComImpl<IDispatch> {
  public:
    using Member = std::function<VARIANT(const std::vector<VARIANT>&)>;
    // IDs are list position plus one, so DISPID 0 is never handed out; only one name per call is
    // accepted.
    HRESULT GetIDsOfNames(REFIID, const char* const* names, UINT count, LCID,
                          DISPID* ids) override {
        if (!names || !ids || count != 1) return E_INVALIDARG;
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (members_[i].first == names[0]) {
                ids[0] = static_cast<DISPID>(i + 1);
                return S_OK;
            }
        }
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                   UINT*) override {
        // An ID that no member was registered under is rejected instead of indexing past the list.
        if (id < 1 || static_cast<std::size_t>(id) > members_.size()) return DISP_E_MEMBERNOTFOUND;
        std::vector<VARIANT> args;
        // rgvarg holds the arguments last-first, so reading it from the end restores call order:
        // for f(a, b) rgvarg is {b, a} and args becomes {a, b}.
        for (UINT i = params ? params->cArgs : 0; i > 0; --i) args.push_back(params->rgvarg[i - 1]);
        VARIANT answer = members_[static_cast<std::size_t>(id - 1)].second(args);
        // Every member answers S_OK; the answer is copied only when the caller passed a result
        // slot.
        if (result) *result = answer;
        return S_OK;
    }

  protected:
    // Registration order fixes the DISPID; a second member with an existing name is never found,
    // because the lookup stops at the first match.
    void Add(std::string name, Member member) {
        members_.emplace_back(std::move(name), std::move(member));
    }
    static VARIANT Long(LONG v) { return designer::ArgLong(v); }
    static VARIANT Text(const std::string& v) { return designer::ArgText(BSTR(v)); }
    static VARIANT Object(IDispatch* v) { return designer::ArgObject(v); }
    // A missing argument reads as 0 (or "" in TextArg) instead of going past the list.
    static LONG LongArg(const std::vector<VARIANT>& args, std::size_t i) {
        LONG v = 0;
        if (i < args.size()) designer::FromVariant(args[i], &v);
        return v;
    }
    static std::string TextArg(const std::vector<VARIANT>& args, std::size_t i) {
        BSTR v;
        if (i < args.size()) designer::FromVariant(args[i], &v);
        return v.str();
    }

  private:
    std::vector<std::pair<std::string, Member>> members_;
};

// A page and its children.
class FakePage final : public NamedDispatch {
  public:
    LONG id = 0;
    std::string title, commandName, commandFile;
    SHORT commandType = designer::kPageQuery;
    bool newWindow = false, cookie = false;
    std::string server, user, account, connectionId, rdbDir, rdbWorkFile, schema, option;
    SHORT rdbKind = 0;
    std::string password;  // scrambled into the block the page stores
    LONG code = 0;         // 0: the code the scrambler made; else this one
    // Condition variables: variable ID and the parent's column ID feeding it.
    std::vector<std::pair<LONG, LONG>> conditions;
    // Children are owned here; parent is a non-owning back link that Child sets.
    std::vector<ComPtr<FakePage>> children;
    FakePage* parent = nullptr;

    // Every lambda captures this and reads the fields when it is called, so a test may change a
    // page after building it.
    FakePage() {
        Add("ID", [this](auto&) { return Long(id); });
        Add("Title", [this](auto&) { return Text(title); });
        Add("CommandName", [this](auto&) { return Text(commandName); });
        Add("CommandFile", [this](auto&) { return Text(commandFile); });
        Add("CommandType", [this](auto&) { return Long(commandType); });
        Add("NewWindow", [this](auto&) { return Long(newWindow); });
        Add("Cookie", [this](auto&) { return Long(cookie); });
        Add("Server", [this](auto&) { return Text(server); });
        Add("UserID", [this](auto&) { return Text(user); });
        Add("RDBKind", [this](auto&) { return Long(rdbKind); });
        Add("Account", [this](auto&) { return Text(account); });
        Add("ConnectionID", [this](auto&) { return Text(connectionId); });
        Add("RDBDir", [this](auto&) { return Text(rdbDir); });
        Add("RDBWorkFile", [this](auto&) { return Text(rdbWorkFile); });
        Add("Schema", [this](auto&) { return Text(schema); });
        Add("ConnectOption", [this](auto&) { return Text(option); });
        // Block and code are made once: each scramble differs.
        Add("EncodePassword", [this](auto&) {
            Scramble();
            return block_;
        });
        Add("DecodeKey", [this](auto&) {
            Scramble();
            return Long(code ? code : madeCode_);
        });
        Add("ItemHasChildren", [this](auto&) { return Long(!children.empty()); });
        // With the page's own ID this gives its first child, as MacroPage::GetChildItem expects.
        Add("GetChildItem", [this](auto& a) { return Object(Find(LongArg(a, 0), true)); });
        Add("GetConditionNum",
            [this](auto&) { return Long(static_cast<LONG>(conditions.size())); });
        // An index outside the condition list answers 0.
        Add("GetConditionID", [this](auto& a) {
            const LONG i = LongArg(a, 0);
            return Long(i >= 0 && i < static_cast<LONG>(conditions.size())
                            ? conditions[static_cast<std::size_t>(i)].first
                            : 0);
        });
        // The first condition with the asked variable ID wins; an unknown variable answers column
        // 0.
        Add("GetMapCondition", [this](auto& a) {
            for (const auto& [variable, column] : conditions) {
                if (variable == LongArg(a, 0)) return Long(column);
            }
            return Long(0);
        });
    }
    // Returns a raw pointer so a test can keep adding grandchildren; the child itself stays owned
    // by children.
    FakePage* Child(ComPtr<FakePage> child) {
        child->parent = this;
        children.push_back(child);
        return child.get();
    }
    void Scramble() {
        // VT_EMPTY marks "not yet scrambled"; after the first call the block and the code stay
        // fixed.
        if (block_.vt == VT_EMPTY) designer::ScramblePassword(password, &block_, &madeCode_);
    }
    VARIANT block_;
    LONG madeCode_ = 0;
    // With its own ID the first child; else the page of that ID below it.
    FakePage* Find(LONG wanted, bool firstChildForSelf = false) {
        if (firstChildForSelf && wanted == id)
            return children.empty() ? nullptr : children[0].get();
        for (auto& c : children) {
            if (c->id == wanted) return c.get();
            if (FakePage* found = c->Find(wanted)) return found;
        }
        return nullptr;
    }
};

// A file the test writes: whether it is a macro file, what it holds.
struct MacroFile {
    // By default a file is a DB2 macro file with an inner command file that logs on by itself,
    // runs no chain and opens successfully.
    bool macro = true;
    bool innerCommandFile = true;
    SHORT dbKind = DB_DB2;
    LONG autoLogon = 1;
    LONG execMode = 0;
    LONG openResult = 0;  // what OpenDocument and OpenInnerCommandFile answer
    std::vector<ComPtr<FakePage>> topLevel;
};
using MacroFiles = std::map<std::string, MacroFile>;

// The web document, loading the files of the map.
class FakeWebDocument final : public NamedDispatch {
  public:
    FakeWebDocument(std::shared_ptr<MacroFiles> files, std::shared_ptr<CallLog> log)
        : files_(std::move(files)), log_(std::move(log)) {
        // Clears the loaded file, so the tree members answer none until the next load.
        Add("Close", [this](auto&) {
            Log("Close()");
            loaded_ = nullptr;
            return VARIANT();
        });
        // Loads the file as well, without a log entry; an unknown path or a non-macro file answers
        // 0 and keeps the current file loaded.
        Add("GetFileDBKind", [this](auto& a) {
            MacroFile* f = File(TextArg(a, 0));
            if (!f || !f->macro) return Long(0);
            loaded_ = f;
            return Long(f->dbKind);
        });
        // These checks never load the file; an unknown path answers 0.
        Add("IsVantorMacro", [this](auto& a) {
            MacroFile* f = File(TextArg(a, 0));
            return Long(f && f->macro);
        });
        Add("IsIncludeCommandFile", [this](auto& a) {
            MacroFile* f = File(TextArg(a, 0));
            return Long(f && f->innerCommandFile);
        });
        Add("OpenDocument", [this](auto& a) {
            Log("OpenDocument(" + TextArg(a, 0) + "," + std::to_string(LongArg(a, 1)) + ")");
            return Load(TextArg(a, 0));
        });
        // The second argument is the command-file object, logged through LogText.
        Add("OpenInnerCommandFile", [this](auto& a) {
            Log("OpenInnerCommandFile(" + TextArg(a, 0) + "," + designertest::LogText(a[1]) + "," +
                std::to_string(LongArg(a, 2)) + ")");
            return Load(TextArg(a, 0));
        });
        // The root is the first top-level page; the answer is none when nothing is loaded or the
        // file has no pages.
        Add("GetRootItem", [this](auto&) {
            return Object(loaded_ && !loaded_->topLevel.empty() ? loaded_->topLevel[0].get()
                                                                : nullptr);
        });
        Add("GetItem", [this](auto& a) { return Object(Item(LongArg(a, 0))); });
        Add("GetParentItem", [this](auto& a) {
            FakePage* page = Item(LongArg(a, 0));
            return Object(page ? page->parent : nullptr);
        });
        // Siblings come from the parent's children or, for a top-level page, from the file's
        // top-level list; the last page of a level answers none.
        Add("GetNextSiblingItem", [this](auto& a) {
            FakePage* page = Item(LongArg(a, 0));
            if (!page) return Object(nullptr);
            const auto& level = page->parent ? page->parent->children : loaded_->topLevel;
            for (std::size_t i = 0; i + 1 < level.size(); ++i) {
                if (level[i].get() == page) return Object(level[i + 1].get());
            }
            return Object(nullptr);
        });
        Add("ItemHasChildren", [this](auto& a) {
            FakePage* page = Item(LongArg(a, 0));
            return Long(page && !page->children.empty());
        });
        Add("ExecMode", [this](auto&) { return Long(loaded_ ? loaded_->execMode : 0); });
        Add("AutoLogon", [this](auto&) { return Long(loaded_ ? loaded_->autoLogon : 0); });
    }

  private:
    void Log(const std::string& entry) { log_->push_back("web." + entry); }
    MacroFile* File(const std::string& path) {
        auto it = files_->find(path);
        return it == files_->end() ? nullptr : &it->second;
    }
    // An unknown path answers -1; a nonzero openResult is answered without loading, so the file
    // that was loaded before stays loaded.
    VARIANT Load(const std::string& path) {
        MacroFile* f = File(path);
        if (!f) return Long(-1);
        if (f->openResult == 0) loaded_ = f;
        return Long(f->openResult);
    }
    // Searches the top-level pages and then their descendants; when IDs repeat, the first match
    // wins.
    FakePage* Item(LONG id) {
        if (!loaded_) return nullptr;
        for (auto& top : loaded_->topLevel) {
            if (top->id == id) return top.get();
            if (FakePage* found = top->Find(id)) return found;
        }
        return nullptr;
    }
    std::shared_ptr<MacroFiles> files_;
    std::shared_ptr<CallLog> log_;
    MacroFile* loaded_ = nullptr;
};

// Sets only the ID, title, command and type; every other field keeps its default.
inline ComPtr<FakePage> Page(LONG id, std::string title, std::string command,
                             SHORT type = designer::kPageQuery) {
    auto page = MakeComObject<FakePage>();
    page->id = id;
    page->title = std::move(title);
    page->commandName = std::move(command);
    page->commandType = type;
    return page;
}

}  // namespace macrotest
