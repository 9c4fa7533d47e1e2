// Menu-macro files over a document of pages in memory and a real command
// file: opening with logon data, the menu, forward with condition values
// from the current record and back with the kept result set.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "com/safearray.h"
#include "core/querydata.h"
#include "fakemacro.h"
#include "filestest.h"
#include "logontest.h"
#include "runtest.h"
#include "web/guids.h"
#include "web/page.h"
#include "web/webfile.h"

namespace {

using designertest::CallLog;
using macrotest::FakePage;
using macrotest::MacroFile;
using macrotest::Page;

// The settings folders, with "AliasInfo.ini" written before the control
// reads it.
struct Folders {
    explicit Folders(bool ignoreMemory) {
        if (ignoreMemory) {
            std::ofstream(data.module() / "AliasInfo.ini") << "[Connect]\nIgnoreMemoryConnect=1\n";
        }
    }
    logontest::DataFolder data;
};

class MacroRig {
  public:
    explicit MacroRig(bool ignoreMemory = false) : folders(ignoreMemory) {
        auto files = this->files;
        auto log = control.rig.log;
        ctrl().neighbours().createWebFile = [files, log](ComPtr<IDispatch>* out) {
            auto doc = MakeComObject<macrotest::FakeWebDocument>(files, log);
            *out = ComPtr<IDispatch>(doc.get());
            return S_OK;
        };
        control.rig.Take();
    }
    ~MacroRig() {
        LONG done = FALSE;
        ctrl().Disconnect(&done);
    }
    designer::CVantorCtrl& ctrl() { return control.ctrl(); }
    designertest::DesignerRig& rig() { return control.rig; }
    std::string Path(const std::string& name) { return (temp.path() / name).string(); }
    LONG Open(const std::string& path) {
        LONG opened = -1;
        EXPECT_EQ(ctrl().OpenMacroFile(BSTR(path), &opened), S_OK);
        return opened;
    }
    std::string CurrentCommand() {
        BSTR name;
        if (auto c = ctrl().GetCommandInfoPtr()) c->get_CommandName(&name);
        return name.str();
    }
    template <class T>
    T Prop(HRESULT (designer::CVantorCtrl::*get)(T*)) {
        T value{};
        (ctrl().*get)(&value);
        return value;
    }
    // The entries of the log that begin with one of the prefixes.
    CallLog Calls(std::initializer_list<const char*> prefixes) {
        CallLog picked;
        for (const std::string& e : rig().Take()) {
            for (const char* p : prefixes) {
                if (e.rfind(p, 0) == 0) picked.push_back(e);
            }
        }
        return picked;
    }

    Folders folders;
    runtest::Control control;
    testsupport::TempFolder temp;
    std::shared_ptr<macrotest::MacroFiles> files = std::make_shared<macrotest::MacroFiles>();
};

// A root page with logon data, and a second top-level page.
MacroFile TwoPages() {
    MacroFile f;
    auto root = Page(1, "受注照会", "受注");
    root->server = "SALES";
    root->user = "scott";
    root->password = "tiger";
    root->schema = "営業";
    root->option = "database=sales";
    f.topLevel = {root, Page(2, "在庫照会", "在庫")};
    return f;
}

TEST(MacroOpen, ByFileKindAndLogonSettings) {
    struct Case {
        const char* what;
        bool macro = true;
        bool inner = true;
        LONG openResult = 0;
        LONG ctrlAutoLogon = 0;
        LONG fileAutoLogon = 1;
        bool ignoreMemory = false;
        bool connectFails = false;
        bool commandFileOnDisk = true;
        // What comes out.
        LONG opened = TRUE;
        bool logonTaken = true;  // the remembered logon is the root page's
        bool connected = true;
        CallLog web;
    };
    const std::string inner = "web.OpenInnerCommandFile(M,<object>,1)";
    const std::string outer = "web.OpenDocument(M,1)";
    const std::vector<Case> cases = {
        {.what = "an inner command file", .web = {inner}},
        {.what = "not a macro file",
         .macro = false,
         .opened = FALSE,
         .logonTaken = false,
         .connected = false,
         .web = {}},
        {.what = "a document that does not load",
         .openResult = 5,
         .opened = FALSE,
         .logonTaken = false,
         .connected = false,
         .web = {inner}},
        {.what = "an outer command file", .inner = false, .web = {outer}},
        {.what = "an outer command file that is missing",
         .inner = false,
         .commandFileOnDisk = false,
         .opened = FALSE,
         .web = {outer}},
        {.what = "a failed connection", .connectFails = true, .connected = false, .web = {inner}},
        // The control logs on by itself but the file does not ask for it:
        // the file's logon data are not taken; the remembered logon, which
        // has no password, asks (and the dialog is cancelled).
        {.what = "control AutoLogon, file not",
         .ctrlAutoLogon = 1,
         .fileAutoLogon = 0,
         .logonTaken = false,
         .connected = false,
         .web = {inner}},
        {.what = "neither asks for the automatic logon",
         .fileAutoLogon = 0,
         .connected = false,
         .web = {inner}},
        {.what = "ignore-memory",
         .ignoreMemory = true,
         .logonTaken = false,
         .connected = false,
         .web = {inner}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MacroRig m(c.ignoreMemory);
        m.ctrl().put_AutoLogon(c.ctrlAutoLogon);
        m.ctrl().put_MemoryServer(BSTR("OLD"));
        m.ctrl().put_MemoryUser(BSTR("olduser"));
        MacroFile f = TwoPages();
        f.macro = c.macro;
        f.innerCommandFile = c.inner;
        f.openResult = c.openResult;
        f.autoLogon = c.fileAutoLogon;
        const std::string commandFile = m.Path("sales.kqf");
        if (c.commandFileOnDisk) {
            filestest::CompoundFile compound;
            compound.commands = {"受注", "在庫"};
            filestest::WriteCompound(commandFile, compound);
        }
        f.topLevel[0]->commandFile = commandFile;
        (*m.files)["M"] = f;
        if (c.connectFails) {
            for (int i = 0; i < 4; ++i) m.rig().data->connectAnswers.push_back({-1, FALSE});
        }
        m.ctrl().put_FixConnect(FALSE);
        m.rig().Take();

        EXPECT_EQ(m.Open("M"), c.opened);
        CallLog web;
        for (const std::string& e : m.rig().Take()) {
            if (e.rfind("web.Open", 0) == 0) web.push_back(e);
        }
        EXPECT_EQ(web, c.web);
        LONG connected = FALSE;
        m.ctrl().IsConnected(&connected);
        EXPECT_EQ(connected != FALSE, c.connected);
        const std::string server = m.Prop<BSTR>(&designer::CVantorCtrl::get_MemoryServer).str();
        EXPECT_EQ(server, c.logonTaken ? "SALES" : "OLD");
        if (c.logonTaken) {
            EXPECT_EQ(m.Prop<BSTR>(&designer::CVantorCtrl::get_MemoryUser).str(), "scott");
            EXPECT_EQ(m.Prop<BSTR>(&designer::CVantorCtrl::get_RDBSchema).str(), "営業");
        }
        // The connect settings are as they were.
        EXPECT_EQ(m.Prop<LONG>(&designer::CVantorCtrl::get_FixConnect), FALSE);
        EXPECT_EQ(m.Prop<SHORT>(&designer::CVantorCtrl::get_DBKind), c.macro ? DB_DB2 : 0);
        if (c.opened) {
            // The same path in another case is the open file: nothing is redone.
            EXPECT_EQ(m.Open("m"), TRUE);
            EXPECT_EQ(m.rig().Take(), CallLog{});
        }
    }
}

TEST(MacroOpen, TheRootPagesPasswordLogsOnAndARefusedCodeLogsOnWithoutOne) {
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        MacroRig m;
        MacroFile f = TwoPages();
        if (refused) f.topLevel[0]->code = 0x7FFFFFFF;
        (*m.files)["M"] = f;
        ASSERT_EQ(m.Open("M"), TRUE);
        // The connect is logged with server|user|password|...
        std::string connect;
        for (const std::string& e : m.rig().Take()) {
            if (e.rfind("data.Connect", 0) == 0) connect = e;
        }
        EXPECT_NE(connect.find("(SALES|scott|" + std::string(refused ? "" : "tiger") + "|"),
                  std::string::npos)
            << connect;
    }
}

TEST(MacroFileQuestions, DBKindClosesTheOpenFileAndTheMenuCountsEveryPage) {
    MacroRig m;
    MacroFile big;
    for (LONG i = 0; i < 150; ++i)
        big.topLevel.push_back(Page(i + 1, "ページ" + std::to_string(i), "受注"));
    (*m.files)["BIG"] = big;
    MacroFile other = TwoPages();
    other.dbKind = DB_ORACLE;
    (*m.files)["OTHER"] = other;
    ASSERT_EQ(m.Open("BIG"), TRUE);

    LONG count = 0;
    ASSERT_EQ(m.ctrl().GetMacros(nullptr, &count), S_OK);
    EXPECT_EQ(count, 150);
    VARIANT titles;
    ASSERT_EQ(m.ctrl().GetMacros(&titles, &count), S_OK);
    ASSERT_EQ(titles.vt, VT_ARRAY | VT_VARIANT);
    LONG lower = -1, upper = -1;
    SafeArrayGetLBound(titles.parray, 1, &lower);
    SafeArrayGetUBound(titles.parray, 1, &upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 149);
    VARIANT last;
    LONG at = 149;
    SafeArrayGetElement(titles.parray, &at, &last);
    EXPECT_EQ(last.bstrVal.str(), "ページ149");

    m.rig().Take();
    SHORT kind = -1;
    ASSERT_EQ(m.ctrl().GetMacroFileDBKind(BSTR("OTHER"), &kind), S_OK);
    EXPECT_EQ(kind, DB_ORACLE);
    EXPECT_EQ(m.rig().Take(), CallLog{"web.Close()"});
    // The macro path is empty: opening BIG again opens it anew.
    ASSERT_EQ(m.Open("BIG"), TRUE);
    EXPECT_FALSE(m.rig().Take().empty());
    ASSERT_EQ(m.ctrl().GetMacroFileDBKind(BSTR("NOWHERE"), &kind), S_OK);
    EXPECT_EQ(kind, 0);

    LONG yes = -1;
    ASSERT_EQ(m.ctrl().IsVantorMacro(BSTR("OTHER"), &yes), S_OK);
    EXPECT_TRUE(yes);
    ASSERT_EQ(m.ctrl().IsVantorMacro(BSTR("NOWHERE"), &yes), S_OK);
    EXPECT_FALSE(yes);
    ASSERT_EQ(m.ctrl().GetMacroFileAutoLogon(BSTR("OTHER"), &yes), S_OK);
    EXPECT_TRUE(yes);
}

// A page of the document in memory as the web document stores it, under
// the page parent (-1: the top level), with its subtree.
void AddRealPage(IQorWebFile* doc, LONG parent, const FakePage& f, SHORT dbKind) {
    ComPtr<IPage> p;
    ASSERT_EQ(CoCreateInstance(CLSID_Page, &p), S_OK);
    p->put_Title(BSTR(f.title));
    p->put_CommandName(BSTR(f.commandName));
    p->put_CommandFile(BSTR(f.commandFile));
    p->put_CommandType(f.commandType);
    p->put_NewWindow(f.newWindow ? 1 : 0);
    p->put_Cookie(f.cookie ? 1 : 0);
    p->put_DBKind(dbKind);
    p->put_Server(BSTR(f.server));
    p->put_UserID(BSTR(f.user));
    p->put_Schema(BSTR(f.schema));
    if (!f.password.empty()) {
        VARIANT block;
        LONG code = 0;
        ASSERT_EQ(designer::ScramblePassword(f.password, &block, &code), S_OK);
        p->put_EncodePassword(block);
        p->put_DecodeKey(code);
    }
    LONG id = 0, ok = 0;
    if (parent == -1) {
        doc->InsertItem(-1, p.get(), &id);
    } else {
        doc->AddItem(parent, p.get(), &id);
    }
    for (const auto& [variable, column] : f.conditions) {
        doc->AddMapCondition(id, variable, column, &ok);
    }
    for (const auto& child : f.children) AddRealPage(doc, id, *child, dbKind);
}

// Three levels: 受注 (top, with child 明細, which has child 明細更新) and
// 単独 (top, no children). The child pages take the order number of the
// parent's current record. With the parameter set, the document is a file
// the web document wrote, with the control's command file in it, read
// through the class the settings store names.
class MacroForward : public ::testing::TestWithParam<bool> {
  protected:
    static constexpr LONG kOrderNoColumn = 101;
    static constexpr ULONG kOrderVariable = 11;

    MacroForward() {
        auto& c = m.control;
        c.AddCommand(
            "受注",
            {{"SCOTT", "ORDERS", "ORDER_NO", {}}, {"SCOTT", "ORDERS", "CITY", {{1, "", true, 12}}}},
            false);
        c.AddCommand("明細",
                     {{"SCOTT", "LINES", "ORDER_NO", {{1, "", true, kOrderVariable}}},
                      {"SCOTT", "LINES", "ITEM", {}}},
                     false);
        c.AddCommand("明細更新", {{"SCOTT", "LINES", "ITEM", {{1, "", true, kOrderVariable}}}},
                     false);
        c.AddCommand("単独", {{"SCOTT", "ORDERS", "ORDER_NO", {}}}, false);
        file.execMode = 0;
        auto orders = Page(1, "受注照会", "受注");
        lines = orders->Child(Page(2, "明細", "明細"));
        lines->conditions = {{kOrderVariable, kOrderNoColumn}};
        update = lines->Child(Page(3, "明細更新", "明細更新", designer::kPageUpdate));
        update->conditions = {{kOrderVariable, kOrderNoColumn}};
        file.topLevel = {orders, Page(4, "単独", "単独")};
    }
    void OpenAndChoose(const char* title) {
        std::string path = "M";
        if (GetParam()) {
            // A new file each time: the open one stays shared deny-write.
            path = m.Path("M" + std::to_string(++written) + ".vmq");
            WriteReal(path);
            m.ctrl().neighbours().createWebFile = nullptr;
        } else {
            (*m.files)["M"] = file;
        }
        ASSERT_EQ(m.Open(path), TRUE);
        LONG chosen = FALSE;
        ASSERT_EQ(m.ctrl().SetMacro(BSTR(title), &chosen), S_OK);
        ASSERT_TRUE(chosen);
        m.rig().Take();
    }
    // The parent's result: order numbers padded with blanks, the record at
    // `current` current.
    ComPtr<IQueryData> Orders(LONG current) {
        auto rs = m.control.SetResult({{"A-001   "}, {"A-002  "}});
        ComPtr<IDispatch> made;
        rs->GetColumn(0, made.put());
        made.As<IQueryColumn>()->put_ID(kOrderNoColumn);
        rs->put_CurrentRecord(current);
        return rs;
    }
    void Settle() {
        auto& c = m.ctrl();
        while (c.IsFetchBusy()) {
            if (!c.fetchLoop().DeliverOne()) {
                c.fetchLoop().WaitForNotice(std::chrono::milliseconds(5));
            }
        }
    }
    // Each step, then the fetch's end as the window delivers it.
    LONG Forward(LONG editWithoutPolicy = FALSE, LONG runThisPage = FALSE) {
        LONG done = -1;
        EXPECT_EQ(m.ctrl().GoForward(editWithoutPolicy, runThisPage, &done), S_OK);
        Settle();
        return done;
    }
    LONG Back() {
        LONG done = -1;
        EXPECT_EQ(m.ctrl().GoBack(&done), S_OK);
        Settle();
        return done;
    }

    void WriteReal(const std::string& path) {
        ASSERT_EQ(RegisterServerClass(CLSID_QorWebFile, "QorWeb.QorWebFile", QORWEB_LIBRARY), S_OK);
        ComPtr<IQorWebFile> doc;
        ASSERT_EQ(CoCreateInstance(CLSID_QorWebFile, &doc), S_OK);
        LONG ok = 0;
        doc->NewDocument(kWebFileMacro, &ok);
        doc->put_ExecMode(file.execMode);
        doc->put_AutoLogon(static_cast<VARIANT_BOOL>(file.autoLogon));
        for (const auto& top : file.topLevel) AddRealPage(doc.get(), -1, *top, file.dbKind);
        LONG result = -1;
        doc->SaveInnerCommandFile(BSTR(path), m.control.file.get(), &result);
        ASSERT_EQ(result, 0);
        // The command file lets go of the file it was saved into; opening
        // the macro file loads it again.
        ComPtr<ICommandFile>(m.control.file).As<IPersistStorage>()->InitNew(nullptr);
    }

    MacroRig m;
    MacroFile file;
    FakePage* lines = nullptr;
    FakePage* update = nullptr;
    int written = 0;
};

TEST_P(MacroForward, ATopLevelPageWithoutChildrenGoesNowhere) {
    OpenAndChoose("単独");
    EXPECT_EQ(Forward(), FALSE);
    EXPECT_EQ(m.CurrentCommand(), "単独");
    EXPECT_EQ(m.Calls({"data."}), CallLog{});
    LONG has = -1;
    m.ctrl().MacroHasChildren(BSTR(), &has);
    EXPECT_FALSE(has);
    m.ctrl().MacroHasChildren(BSTR("受注照会"), &has);
    EXPECT_TRUE(has);
    // Only top-level titles are found.
    m.ctrl().MacroHasChildren(BSTR("明細"), &has);
    EXPECT_FALSE(has);
    LONG chosen = -1;
    m.ctrl().SetMacro(BSTR("明細"), &chosen);
    EXPECT_FALSE(chosen);
}

TEST_P(MacroForward, ForwardTakesTheCurrentRecordAndBackRestoresTheResult) {
    OpenAndChoose("受注照会");
    auto orders = Orders(1);
    EXPECT_EQ(Forward(), TRUE);
    EXPECT_EQ(m.CurrentCommand(), "明細");
    // The value of the mapped column in the current record, blanks cut.
    EXPECT_EQ(m.ctrl().variableValues(), std::vector<std::string>{"A-002"});
    EXPECT_EQ(m.Prop<LONG>(&designer::CVantorCtrl::get_DispVariableItemDialog), FALSE);
    EXPECT_EQ(m.Prop<SHORT>(&designer::CVantorCtrl::get_Mode), 0);
    const CallLog calls = m.Calls({"data.PushQueryData", "data.PopQueryData", "data.QuerySQL"});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "data.PushQueryData()");
    EXPECT_EQ(calls[1].rfind("data.QuerySQL(", 0), 0u);
    ASSERT_EQ(m.rig().data->stack.size(), 1u);

    // The update page below: refused by the rights, it runs as a search.
    m.control.SetResult({{"x"}});
    EXPECT_EQ(Forward(), TRUE);
    EXPECT_EQ(m.CurrentCommand(), "明細更新");
    EXPECT_EQ(m.rig().data->stack.size(), 2u);

    EXPECT_EQ(Back(), TRUE);
    EXPECT_EQ(m.CurrentCommand(), "明細");
    EXPECT_EQ(Back(), TRUE);
    EXPECT_EQ(m.CurrentCommand(), "受注");
    // The kept result is current again, and the pushes and pops are even.
    EXPECT_EQ(m.rig().data->queryData.get(), ComPtr<IDispatch>(orders.get()).get());
    EXPECT_TRUE(m.rig().data->stack.empty());
    EXPECT_EQ(m.Prop<SHORT>(&designer::CVantorCtrl::get_Mode), 0);
    EXPECT_EQ(Back(), FALSE);  // a top-level page has no parent
    EXPECT_EQ(m.CurrentCommand(), "受注");
}

TEST_P(MacroForward, AnEditPageTakesItsModeFromTheRightsOrTheFlag) {
    struct Case {
        const char* what;
        SHORT type;
        LONG right;
        LONG editWithoutPolicy;
        const char* policyFile;
        SHORT mode;
        bool ran;
    };
    const std::vector<Case> cases = {
        {"insert allowed", designer::kPageInsert, TRUE, FALSE, "", 1, false},
        {"insert refused", designer::kPageInsert, FALSE, FALSE, "", 0, true},
        {"insert refused, edit without policy", designer::kPageInsert, FALSE, TRUE, "", 1, false},
        {"update allowed", designer::kPageUpdate, TRUE, FALSE, "", 4, true},
        {"delete refused, edit without policy", designer::kPageDelete, FALSE, TRUE, "", 2, true},
        // Last: a policy file stays once set.
        {"insert refused, edit without policy, a policy file", designer::kPageInsert, FALSE, TRUE,
         "/etc/vantor/policy.qsp", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lines->commandType = c.type;
        m.rig().data->insertRight = m.rig().data->updateRight = m.rig().data->deleteRight = c.right;
        if (*c.policyFile) m.ctrl().put_PolicyFile(BSTR(c.policyFile));
        OpenAndChoose("受注照会");
        Orders(0);
        m.ctrl().put_Mode(0);
        EXPECT_EQ(Forward(c.editWithoutPolicy), TRUE);
        EXPECT_EQ(m.Prop<SHORT>(&designer::CVantorCtrl::get_Mode), c.mode);
        bool ran = false;
        for (const std::string& e : m.rig().Take()) ran |= e.rfind("data.QuerySQL(", 0) == 0;
        EXPECT_EQ(ran, c.ran);
        m.ctrl().put_Mode(0);
        Back();
    }
}

TEST_P(MacroForward, ACookiePageInANewWindowTakesTheSavedVariableItems) {
    lines->cookie = true;
    lines->newWindow = true;
    OpenAndChoose("受注照会");
    // The parent ran with its own variable value, which it keeps.
    auto orders = m.ctrl().GetCommandInfoPtr();
    orders->SetVariableItem(BSTR("東京\t"));
    BSTR sql;
    orders->GetSQL2(0, FALSE, nullptr, &sql);
    BSTR saved;
    orders->GetVariableItemSave(&saved);
    EXPECT_NE(saved.str().find("東京"), std::string::npos);
    Orders(0);
    EXPECT_EQ(Forward(), TRUE);
    // No value from the record: the command takes the saved items whole.
    EXPECT_TRUE(m.ctrl().variableValues().empty());
    BSTR items;
    m.ctrl().GetCommandInfoPtr()->GetVariableItem(&items);
    EXPECT_EQ(items.str(), saved.str());
    EXPECT_EQ(m.Prop<LONG>(&designer::CVantorCtrl::get_DispVariableItemDialog), FALSE);

    // A new window without the cookie asks for the values.
    Back();
    lines->cookie = false;
    OpenAndChoose("受注照会");
    Orders(0);
    EXPECT_EQ(Forward(), TRUE);
    EXPECT_EQ(m.Prop<LONG>(&designer::CVantorCtrl::get_DispVariableItemDialog), TRUE);
}

TEST_P(MacroForward, AChainRunsEachPageOnceAndComesBackToWhereItStarted) {
    file.execMode = 1;
    // 受注 -> 明細 -> 明細更新, then the next top-level page 単独 itself.
    OpenAndChoose("受注照会");
    m.rig().data->updateRight = TRUE;
    Orders(0);
    EXPECT_EQ(Forward(), TRUE);
    CallLog pushes;
    int runs = 0;
    for (const std::string& e : m.rig().Take()) {
        if (e == "data.PushQueryData()") pushes.push_back(e);
        runs += e.rfind("data.QuerySQL(", 0) == 0;
    }
    EXPECT_EQ(pushes.size(), 3u);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(m.CurrentCommand(), "単独");
    // The current page is the one the chain started from.
    LONG has = -1;
    m.ctrl().MacroHasChildren(BSTR(), &has);
    EXPECT_TRUE(has);
}

INSTANTIATE_TEST_SUITE_P(Documents, MacroForward, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WrittenFile" : "InMemory"; });

}  // namespace

namespace {

TEST(MacroGroupQuestions, UnlockSelectCommitsThroughTheApiObjectWhenThereIsOne) {
    designertest::DesignerRig rig;
    ASSERT_EQ(rig.Initialize(), S_OK);
    rig.ctrl().SetLocked(true);
    rig.Take();
    LONG unlocked = -1;
    ASSERT_EQ(rig.ctrl().UnlockSelect(&unlocked), S_OK);
    EXPECT_TRUE(unlocked);
    EXPECT_EQ(rig.Take(), CallLog{"api.Transact(0)"});
    LONG locked = -1;
    rig.ctrl().get_Locked(&locked);
    EXPECT_FALSE(locked);
    rig.data->apiAvailable = false;
    ASSERT_EQ(rig.ctrl().UnlockSelect(&unlocked), S_OK);
    EXPECT_FALSE(unlocked);

    designertest::DesignerRig bare;  // no data object
    LONG answer = -1;
    ASSERT_EQ(bare.ctrl().IsAutoMacroMode(&answer), S_OK);
    EXPECT_FALSE(answer);
    ASSERT_EQ(bare.ctrl().IsSubqueryCommand(BSTR("受注"), &answer), S_OK);
    EXPECT_FALSE(answer);
    ASSERT_EQ(bare.ctrl().GoBack(&answer), S_OK);
    EXPECT_FALSE(answer);
    ASSERT_EQ(bare.ctrl().GetMacros(nullptr, &answer), S_OK);
    EXPECT_EQ(answer, 0);
}

}  // namespace
