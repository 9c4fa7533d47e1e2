// The menu macro alone, over a context that records what the steps ask of
// the control: opening runs the logon steps in order and gives the file up
// when its command file does not open; forward takes the mapped values of
// the current record, back gives the kept result again; an edit page's mode
// comes from the rights or the flag.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "designer/macro/macro.h"
#include "fakemacro.h"

namespace {

using designertest::CallLog;
using macrotest::MacroFile;
using macrotest::Page;

// Each step the macro asks of the control is logged as "ctx." plus the call, and each answer comes
// from a public field that the test sets before calling MenuMacro. Data and Command return null,
// so the macro runs here without a data object or a command.
class RecordingContext final : public designer::macro::MacroContext {
  public:
    explicit RecordingContext(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}

    bool connected = false;
    bool connects = true;
    // Returned by OpenCommandFile: in the opening cases, 0 keeps the macro file open and -1 makes
    // Open give it up.
    SHORT openAnswer = 0;
    bool autoLogon = false;
    bool mayChange = false;
    bool policyFile = false;
    std::string value;  // every CurrentValue

    IVantorData* Data() override { return nullptr; }
    ICommandInfo* Command() override { return nullptr; }
    designer::Neighbours& Hosts() override { return hosts; }
    bool ShowsMessages() override { return false; }
    bool IsConnected() override { return connected; }
    void Disconnect() override { Log("Disconnect()"); }
    void SetDBKind(SHORT kind) override { Log("SetDBKind(" + std::to_string(kind) + ")"); }
    bool AutoLogon() override { return autoLogon; }
    bool IgnoresMemoryConnect() override { return false; }
    void TakeLogon(designer::MacroPage& root) override { Log("TakeLogon(" + root.Server() + ")"); }
    void BeginFileLogon(bool fix) override { Log("BeginFileLogon(" + std::to_string(fix) + ")"); }
    void EndFileLogon() override { Log("EndFileLogon()"); }
    // With connects false, the expected steps skip OpenCommandFile but still close with
    // EndFileLogon().
    bool Connect() override {
        Log("Connect()");
        return connects;
    }
    SHORT OpenCommandFile(const std::string& path) override {
        Log("OpenCommandFile(" + path + ")");
        return openAnswer;
    }
    ComPtr<ICommandFile> CommandFile() override { return nullptr; }
    void SetCommand(const std::string& name) override { Log("SetCommand(" + name + ")"); }
    void SetVariableItems(const std::string& saved) override {
        Log("SetVariableItems(" + saved + ")");
    }
    void SetVariableItem(LONG id, const std::string& v) override {
        Log("SetVariableItem(" + std::to_string(id) + "," + v + ")");
    }
    void SetDispVariableItemDialog(bool show) override {
        Log("SetDispVariableItemDialog(" + std::to_string(show) + ")");
    }
    // Returns the same string for any column id, untrimmed. The blanks are cut by the macro:
    // "A-002   " arrives as SetVariableItem(7,A-002).
    std::string CurrentValue(LONG columnId) override {
        Log("CurrentValue(" + std::to_string(columnId) + ")");
        return value;
    }
    void PushResult() override { Log("PushResult()"); }
    void PopResult() override { Log("PopResult()"); }
    // The mode is ignored, so insert, update and delete pages all get one answer.
    bool MayChange(SHORT mode) override { return mayChange; }
    bool HasPolicyFile() override { return policyFile; }
    HRESULT SetMode(SHORT mode) override {
        Log("SetMode(" + std::to_string(mode) + ")");
        return S_OK;
    }
    // Always reports that the query ran.
    HRESULT Query(LONG* ran) override {
        Log("Query()");
        *ran = TRUE;
        return S_OK;
    }
    void FinishPendingFetch() override { Log("FinishPendingFetch()"); }

    designer::Neighbours hosts;

  private:
    // The prefix lets Steps pick the context's entries out of a log that the fake web document
    // writes to as well.
    void Log(const std::string& entry) { log_->push_back("ctx." + entry); }
    std::shared_ptr<CallLog> log_;
};

// Declaration order matters: log is built before context, which takes it, and context is built
// before macro, which keeps its address.
struct MacroAlone {
    MacroAlone() {
        auto files = this->files;
        auto log = this->log;
        // The lambda captures copies of the shared pointers, so every web document the macro
        // creates reads the same file table and writes to the same log.
        context.hosts.createWebFile = [files, log](ComPtr<IDispatch>* out) {
            *out = ComPtr<IDispatch>(MakeComObject<macrotest::FakeWebDocument>(files, log).get());
            return S_OK;
        };
    }
    // The context's steps since the last call.
    CallLog Steps() {
        CallLog steps;
        // "ctx." is four characters, so substr(4) leaves the bare step. The whole log is then
        // cleared, other entries included, so each call sees only what happened since the last
        // one.
        for (const std::string& e : *log) {
            if (e.rfind("ctx.", 0) == 0) steps.push_back(e.substr(4));
        }
        log->clear();
        return steps;
    }

    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    std::shared_ptr<macrotest::MacroFiles> files = std::make_shared<macrotest::MacroFiles>();
    RecordingContext context{log};
    designer::macro::MenuMacro macro{&context};
};

// A macro file without a command file of its own: the root page names one.
MacroFile OuterFile() {
    MacroFile f;
    // With no inner command file, opening reads the root page's commandFile, giving
    // OpenCommandFile(orders.vqr).
    f.innerCommandFile = false;
    auto root = Page(1, "受注照会", "受注");
    root->server = "SALES";
    root->commandFile = "orders.vqr";
    f.topLevel = {root, Page(2, "在庫照会", "在庫")};
    return f;
}

TEST(MenuMacroAlone, OpeningRunsTheLogonStepsAndACommandFileThatFailsGivesTheFileUp) {
    const struct {
        const char* what;
        bool connects;
        SHORT openAnswer;
        bool opened;
        CallLog steps;
    } cases[] = {
        {"opened",
         true,
         0,
         true,
         {"Disconnect()", "SetDBKind(4)", "TakeLogon(SALES)", "BeginFileLogon(1)", "Connect()",
          "OpenCommandFile(orders.vqr)", "EndFileLogon()"}},
        {"command file refused",
         true,
         -1,
         false,
         {"Disconnect()", "SetDBKind(4)", "TakeLogon(SALES)", "BeginFileLogon(1)", "Connect()",
          "OpenCommandFile(orders.vqr)", "EndFileLogon()"}},
        // A failed connection leaves the macro file open.
        {"not connected",
         false,
         0,
         true,
         {"Disconnect()", "SetDBKind(4)", "TakeLogon(SALES)", "BeginFileLogon(1)", "Connect()",
          "EndFileLogon()"}},
    };
    // Each case gets a fresh MacroAlone, so no open file or log entries carry over from an earlier
    // case.
    for (const auto& c : cases) {
        MacroAlone m;
        (*m.files)["M"] = OuterFile();
        m.context.connected = true;
        m.context.connects = c.connects;
        m.context.openAnswer = c.openAnswer;
        EXPECT_EQ(m.macro.Open("M"), c.opened) << c.what;
        EXPECT_EQ(m.Steps(), c.steps) << c.what;
        // The path and document are kept only on success. A refused command file leaves the path
        // empty and the document null, even though every logon step ran.
        EXPECT_EQ(m.macro.path(), c.opened ? "M" : "") << c.what;
        EXPECT_EQ(static_cast<bool>(m.macro.document()), c.opened) << c.what;
        if (!c.opened) continue;
        // The same file again is already open; the menu lists the top level.
        EXPECT_TRUE(m.macro.Open("m"));
        EXPECT_EQ(m.Steps(), CallLog{});
        EXPECT_EQ(m.macro.Titles(), (std::vector<std::string>{"受注照会", "在庫照会"}));
    }
}

TEST(MenuMacroAlone, ForwardTakesTheMappedValuesAndBackGivesTheKeptResult) {
    MacroAlone m;
    MacroFile file = OuterFile();
    // The mapping {7, 70} gives variable 7 the value of column 70 in the parent's current record.
    auto* lines = file.topLevel[0]->Child(Page(3, "明細", "明細"));
    lines->conditions = {{7, 70}};
    lines->Child(Page(4, "明細追加", "明細追加", designer::kPageInsert));
    (*m.files)["M"] = file;
    ASSERT_TRUE(m.macro.Open("M"));
    ASSERT_TRUE(m.macro.Choose("受注照会"));
    // Drops the steps of Open and Choose, so the next check sees only Forward's steps.
    m.Steps();

    m.context.value = "A-002   ";
    LONG ran = -1;
    ASSERT_EQ(m.macro.Forward(false, false, &ran), S_OK);
    EXPECT_EQ(ran, TRUE);
    EXPECT_EQ(m.Steps(), (CallLog{"CurrentValue(70)", "PushResult()", "SetCommand(明細)",
                                  "SetVariableItem(7,A-002)", "SetDispVariableItemDialog(0)",
                                  "SetMode(0)", "Query()"}));

    // An insert page runs in insert mode when the rights or the flag allow it
    // (the flag only without a policy file), else as a search.
    const struct {
        bool mayChange, editWithoutPolicy, policyFile;
        SHORT mode;
    } modes[] = {{true, false, true, 1}, {false, true, false, 1}, {false, true, true, 0}};
    for (const auto& c : modes) {
        m.context.mayChange = c.mayChange;
        m.context.policyFile = c.policyFile;
        ASSERT_EQ(m.macro.Forward(c.editWithoutPolicy, false, &ran), S_OK);
        const CallLog steps = m.Steps();
        ASSERT_GE(steps.size(), 2u);
        // In insert mode SetMode is the last step and no query runs. In search mode SetMode comes
        // second to last and Query() follows it.
        EXPECT_EQ(steps[steps.size() - (c.mode == 1 ? 1 : 2)],
                  "SetMode(" + std::to_string(c.mode) + ")");
        EXPECT_EQ(steps.back() == "Query()", c.mode == 0);
        ASSERT_EQ(m.macro.Back(&ran), S_OK);
        // Back from the insert page sets the command to 明細, pops the kept result and resets the
        // mode without running a query.
        EXPECT_EQ(m.Steps(), (CallLog{"SetCommand(明細)", "PopResult()", "SetMode(0)"}));
    }
    // The second Back leaves 明細 for the root page 受注 and reports TRUE.
    ASSERT_EQ(m.macro.Back(&ran), S_OK);
    EXPECT_EQ(ran, TRUE);
    EXPECT_EQ(m.Steps(), (CallLog{"SetCommand(受注)", "PopResult()", "SetMode(0)"}));
    ASSERT_EQ(m.macro.Back(&ran), S_OK);
    EXPECT_EQ(ran, FALSE);  // a top-level page has no parent
}

}  // namespace
