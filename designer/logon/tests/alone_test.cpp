// The logon alone, over a context of its own: what a logon asks of the
// control and tells it (the time-outs, the RDB kind, the trees' root), and
// what a disconnection lets go.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "dbcommon/enums.h"
#include "designer/logon/dialogs.h"
#include "designer/logon/logon.h"
#include "designer/logon/password.h"
#include "designertest/recording.h"
#include "logontest.h"

namespace {

using designertest::CallLog;
using designertest::RecordingData;

// Stands in for the control under a Logon. The calls a test checks append "ctx." entries to the
// shared CallLog, and the rest return fixed answers: no command, no messages, no web service and
// no policy file.
class RecordingContext final : public designer::logon::LogonContext {
  public:
    // The data object, panes and dialogs all write to the same log as this context, so one CallLog
    // holds every party's entries in call order. hosts points at this object's own panes and
    // dialogs, so a copy of the context would still point at the original's members.
    explicit RecordingContext(std::shared_ptr<CallLog> log)
        : log(log), data(MakeComObject<RecordingData>(log)), panes(log), dialogs(log) {
        hosts.panes = &panes;
        hosts.logonDialogs = &dialogs;
    }

    IVantorData* Data() override { return data.get(); }
    ICommandInfo* Command() override { return nullptr; }
    designer::Neighbours& Hosts() override { return hosts; }
    bool ShowsMessages() override { return false; }
    // Returns kind, which stays DB_DB2 unless a test changes it; SetRDBKind only logs and never
    // changes what DBKind reports.
    SHORT DBKind() override { return kind; }
    void SetRDBKind(SHORT rdb) override { Log("SetRDBKind(" + std::to_string(rdb) + ")"); }
    BSTR WebService() override { return BSTR(""); }
    bool HasPolicyFile() override { return false; }
    void ApplyTimeouts() override { Log("ApplyTimeouts"); }
    bool IgnoresMemoryConnect() override { return false; }
    ComPtr<ICommandFile> CommandFile() override { return nullptr; }
    void DataSourceList(std::vector<std::string>&) override { Log("DataSourceList"); }
    // Returns the field that SetDisplayMode stores, so after a disconnect it reads the mode the
    // logon set.
    int DisplayMode() override { return displayMode; }
    void SetDisplayMode(int mode) override {
        Log("SetDisplayMode(" + std::to_string(mode) + ")");
        displayMode = mode;
    }
    void ForgetCommandFile() override { Log("ForgetCommandFile"); }
    void SetCurrentCommand(ICommandInfo* command) override {
        Log(command ? "SetCurrentCommand" : "SetCurrentCommand(none)");
    }
    void DropMacro() override { Log("DropMacro"); }

    // The "ctx." prefix is what lets Story keep these entries and drop the rest.
    void Log(const std::string& entry) { log->push_back("ctx." + entry); }

    std::shared_ptr<CallLog> log;
    ComPtr<RecordingData> data;
    designertest::RecordingPanes panes;
    designertest::ScriptedLogonDialogs dialogs;
    designer::Neighbours hosts;
    // Matches the m_DBKind that each test gives the recording data object.
    SHORT kind = DB_DB2;
    int displayMode = designer::kDisplayDesigner;
};

// The entries that tell the story: the context's, dialogs, connects and
// the trees' root.
CallLog Story(const CallLog& log) {
    // Keeps, in order, the entries that start with one of the prefixes; rfind(prefix, 0) == 0 is a
    // starts-with test. The prefixes never overlap, so each entry is kept at most once, and
    // "data.Connect" also matches the "data.ConnectOnly(" entry that Connect2 makes.
    CallLog story;
    for (const std::string& e : log) {
        for (const char* prefix :
             {"ctx.", "dialog(", "data.Connect", "data.Disconnect(", "panes.FillTreesUnderRoot("}) {
            if (e.rfind(prefix, 0) == 0) story.push_back(e);
        }
    }
    return story;
}

// True when any byte of the block is nonzero; an all-zero block counts as released.
bool BlockSet(const designer::logon::LogonProperties& kept) {
    return std::any_of(std::begin(kept.passwordBlock), std::end(kept.passwordBlock),
                       [](BYTE b) { return b != 0; });
}

// Queues one dialog step that fills in a fixed server and user plus the given password, then
// presses OK. The dynamic_cast to a reference throws if the dialog shown is not the combo dialog,
// which fails the test.
void Type(designertest::ScriptedLogonDialogs& dialogs, const std::string& password) {
    dialogs.steps.push_back([password](designer::LogonDialog& d) {
        auto& dlg = dynamic_cast<designer::CComboLogonDialog&>(d);
        dlg.TypeServer("SAMPLE");
        dlg.TypeUser("db2inst");
        dlg.TypePassword(password);
        dlg.OnOK();
    });
}

// Connect and Connect2 ask through the kind's dialog, ask again after a
// refusal, and keep what the connection needs: the record, its RDB kind
// (-1, none, as a fresh record carries), its password block, the trees'
// root; a cancel keeps nothing.
TEST(LogonAlone, ALogonAsksConnectsAndKeepsWhatTheConnectionNeeds) {
    // When queued, this is the answer the recording data object gives to the first connect.
    const std::pair<LONG, LONG> denied{ZAN_LOGON_DENIED, FALSE};
    // The fields as the data object logs them; this logon passes -1 as the RDB kind and 0 as the
    // window.
    const std::string connect = "Connect(SAMPLE|db2inst|pw|||||||-1|0)";
    struct Case {
        const char* name;
        bool connectOnly;
        int dialogs;
        bool refusedFirst;
        LONG result;
        CallLog story;
    } cases[] = {
        {"asked and connected",
         false,
         1,
         false,
         TRUE,
         {"dialog(161)", "data." + connect, "ctx.SetRDBKind(-1)",
          "panes.FillTreesUnderRoot(SAMPLE-db2inst)"}},
        {"refused, asked again",
         false,
         2,
         true,
         TRUE,
         {"dialog(161)", "data." + connect, "data.Disconnect()", "dialog(161)", "data." + connect,
          "ctx.SetRDBKind(-1)", "panes.FillTreesUnderRoot(SAMPLE-db2inst)"}},
        {"connect only",
         true,
         1,
         false,
         TRUE,
         {"dialog(161)", "data.ConnectOnly(SAMPLE|db2inst|pw|||||||-1|0)", "ctx.SetRDBKind(-1)",
          "panes.FillTreesUnderRoot(SAMPLE-db2inst)"}},
        {"cancelled", false, 0, false, FALSE, {"dialog(161)"}},
    };
    for (const Case& c : cases) {
        auto log = std::make_shared<CallLog>();
        RecordingContext context{log};
        context.data->m_DBKind = DB_DB2;
        // Only the first connect is refused; the expected story shows the second attempt going
        // through.
        if (c.refusedFirst) context.data->connectAnswers.push_back(denied);
        // One typed step per dialog the case expects, so the refused case answers the dialog
        // twice.
        for (int i = 0; i < c.dialogs; ++i) Type(context.dialogs, "pw");
        // A case with no typed dialog cancels the one dialog that still opens.
        if (c.dialogs == 0) {
            context.dialogs.steps.push_back([](designer::LogonDialog& d) { d.OnCancel(); });
        }
        designer::logon::Logon logon{&context};
        // Starting at -1 means an out value the call never set fails both the TRUE and the FALSE
        // expectation.
        LONG ok = -1;
        ASSERT_EQ(c.connectOnly ? logon.Connect2(FALSE, &ok) : logon.Connect(FALSE, &ok), S_OK);
        EXPECT_EQ(ok, c.result) << c.name;
        EXPECT_EQ(Story(*log), c.story) << c.name;
        EXPECT_EQ(logon.IsConnected(), c.result == TRUE) << c.name;
        EXPECT_EQ(logon.IsConnectOnly(), c.connectOnly) << c.name;
        const auto& kept = logon.properties();
        // The password block is filled only by a successful logon; after a cancel it stays all
        // zero.
        EXPECT_EQ(BlockSet(kept), c.result == TRUE) << c.name;
        if (c.result) {
            std::string password;
            // The kept memory code is the key that unscrambles the block back to the typed
            // password.
            EXPECT_TRUE(designer::UnscramblePassword(kept.passwordBlock, kept.memory, &password));
            EXPECT_EQ(password, "pw") << c.name;
        }
        EXPECT_EQ(kept.memoryLogin.server.str(), c.result ? "SAMPLE" : "") << c.name;
    }
}

// Disconnect lets go of what came with the connection: the command file,
// the current command, the macro file, the result display, and the password
// block unless the logon is fixed.
TEST(LogonAlone, DisconnectingLetsGoOfTheFileTheCommandTheDisplayAndThePassword) {
    // Runs once as a plain logon and once as a fixed logon, and only the final block check differs
    // between the two.
    for (const bool fixed : {false, true}) {
        logontest::DataFolder folder;
        auto log = std::make_shared<CallLog>();
        RecordingContext context{log};
        context.data->m_DBKind = DB_DB2;
        Type(context.dialogs, "pw");
        designer::logon::Logon logon{&context};
        LONG ok = -1;
        ASSERT_EQ(logon.Connect(FALSE, &ok), S_OK);
        ASSERT_EQ(ok, TRUE);
        // fixConnect is set after connecting, so it matters only to the Disconnect below.
        logon.properties().fixConnect = fixed ? TRUE : FALSE;
        // Set directly on the field so that no log entry appears; Disconnect is then expected to
        // log SetDisplayMode(0).
        context.displayMode = designer::kDisplayGrid;
        // Clears the logon's entries so that the story holds only what Disconnect did.
        log->clear();
        ASSERT_EQ(logon.Disconnect(&ok), S_OK);
        EXPECT_EQ(ok, TRUE);
        EXPECT_EQ(Story(*log),
                  (CallLog{"data.Disconnect()", "ctx.SetDisplayMode(0)", "ctx.ForgetCommandFile",
                           "ctx.SetCurrentCommand(none)", "ctx.DropMacro"}))
            << fixed;
        EXPECT_FALSE(logon.IsConnected());
        // The block survives the disconnect only when the logon is fixed.
        EXPECT_EQ(BlockSet(logon.properties()), fixed) << fixed;
    }
}

}  // namespace
