// The logon loop of Connect and Connect2 over the recording data object and
// scripted dialogs, what a connection keeps, and Disconnect.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "com/classtable.h"
#include "com/safearray.h"

#include "dbcommon/enums.h"
#include "designer/logon/dialogs.h"
#include "designer/logon/memfile.h"
#include "designer/logon/password.h"
#include "designertest/recording.h"
#include "logontest.h"
#include "ui/msgbox.h"

namespace {

using designer::CComboLogonDialog;
using designer::CConnectNECDlg;
using designer::CConnectODBCDlg;
using designer::CConnectSQLServerDlg;
using designer::LogonDialog;
using designertest::CallLog;
using designertest::DesignerRig;
using Step = std::function<void(LogonDialog&)>;

// The entries of the log that tell the story of a logon: dialogs, connects
// with every field they carried (server|user|password|option|account|
// connection id|dir|work file|schema|RDB kind|window), disconnects and the
// root text of the trees.
CallLog Story(const CallLog& log) {
    // Besides dialogs, connects and disconnects, this keeps the data-source and driver queries and
    // the NoCheckTable setting, so a row's story also fixes when lists were fetched.
    CallLog story;
    for (const std::string& e : log) {
        for (const char* prefix :
             {"dialog(", "data.Connect", "data.Disconnect(", "panes.FillTreesUnderRoot(",
              "data.GetDataSourceList", "api.DBInfo", "data.NoCheckTable"}) {
            if (e.rfind(prefix, 0) == 0) story.push_back(e);
        }
    }
    return story;
}

// An empty server or user leaves the dialog's prefilled text as it is, which is how Password keeps
// what the logon put in. The password is always typed, even when it is empty, and OK is always
// pressed.
Step Type(std::string server, std::string user, std::string password) {
    return [=](LogonDialog& d) {
        auto& dlg = dynamic_cast<CComboLogonDialog&>(d);
        if (!server.empty()) dlg.TypeServer(server);
        if (!user.empty()) dlg.TypeUser(user);
        dlg.TypePassword(password);
        dlg.OnOK();
    };
}
// Types only the password over whatever server and user the dialog opened with.
Step Password(std::string password) {
    return Type("", "", std::move(password));
}
Step Cancel() {
    return [](LogonDialog& d) { d.OnCancel(); };
}
// The combo-box dialog opened with this server, user and focus.
Step Expect(std::string server, std::string user, int focus, Step then) {
    // Checks the combo dialog's opening server text, user text and focused control, then hands the
    // same dialog to the next step.
    return [=](LogonDialog& d) {
        auto& dlg = dynamic_cast<CComboLogonDialog&>(d);
        EXPECT_EQ(dlg.serverBox.text, server);
        EXPECT_EQ(dlg.userText, user);
        EXPECT_EQ(dlg.focus(), focus);
        then(d);
    };
}

// Stores a scrambled block and its code on the control. A nonzero code replaces the one the
// scrambler made, so refused gives a block that cannot be read back under its stored code.
void SetPasswordBlock(designer::CVantorCtrl& ctrl, const std::string& password, LONG code = 0) {
    VARIANT block;
    LONG made = 0;
    ASSERT_EQ(designer::ScramblePassword(password, &block, &made), S_OK);
    ctrl.put_MemoryPassword(block);
    ctrl.put_Memory(code ? code : made);
}

// A table row. setup runs on the rig after the kind is set. useRemembered is passed to Connect.
// answers are queued as connect answers in order. Each dialog that opens takes the next step.
// outcome is both the expected Connect result and the expected IsConnected result.
struct Row {
    const char* name;
    SHORT kind;
    std::function<void(DesignerRig&)> setup;
    LONG useRemembered;
    std::vector<std::pair<LONG, LONG>> answers;
    std::vector<Step> dialogs;
    LONG outcome;
    CallLog story;
};

TEST(LogonLoop, DialogsConnectsAndOutcomes) {
    const LONG refused = 1;  // a code the scrambler never makes
    // Queued in answers, each pair is what one connect attempt gets back; cancelled ends the loop
    // without a dialog.
    const std::pair<LONG, LONG> denied{ZAN_LOGON_DENIED, FALSE};
    const std::pair<LONG, LONG> cancelled{ZAN_CANCEL, FALSE};
    const Row rows[] = {
        {"fixed logon",
         DB_ORACLE,
         [](DesignerRig& r) {
             // A fixed logon with a readable block connects without a dialog. The account reaches
             // the fifth field, and the RDB field is 0 where records that come from a dialog or
             // auto-login carry -1.
             auto& c = r.ctrl();
             c.put_FixConnect(TRUE);
             c.put_ShowMemorySet(TRUE);
             c.put_MemoryServer(BSTR("ORCL"));
             c.put_MemoryUser(BSTR("scott"));
             c.put_MemoryAcntName(BSTR("acct"));
             SetPasswordBlock(c, "tiger");
         },
         FALSE,
         {},
         {},
         TRUE,
         {"data.Connect(ORCL|scott|tiger||acct|||||0|0)", "panes.FillTreesUnderRoot(ORCL-scott)"}},
        {"fixed logon with a refused code asks for the password",
         DB_ORACLE,
         [&](DesignerRig& r) {
             // The block's code is the refused one, so the password cannot be recovered. The
             // dialog opens with the remembered server and user and the focus on the password.
             auto& c = r.ctrl();
             c.put_FixConnect(TRUE);
             c.put_MemoryServer(BSTR("ORCL"));
             c.put_MemoryUser(BSTR("scott"));
             SetPasswordBlock(c, "tiger", refused);
         },
         FALSE,
         {},
         {Expect("ORCL", "scott", designer::kIdcPassword, Password("tiger"))},
         TRUE,
         {"dialog(161)", "data.Connect(ORCL|scott|tiger|||||||0|0)",
          "panes.FillTreesUnderRoot(ORCL-scott)"}},
        {"fixed logon refused: FixConnect cleared, the retry asks",
         DB_DB2,
         [](DesignerRig& r) {
             // The fixed logon is tried once with the old password. After the refusal the control
             // disconnects and asks, and the retried record carries RDB -1.
             auto& c = r.ctrl();
             c.put_FixConnect(TRUE);
             c.put_MemoryServer(BSTR("SAMPLE"));
             c.put_MemoryUser(BSTR("db2inst"));
             SetPasswordBlock(c, "old");
         },
         FALSE,
         {denied},
         {Expect("SAMPLE", "db2inst", designer::kIdcPassword, Password("new"))},
         TRUE,
         {"data.Connect(SAMPLE|db2inst|old|||||||0|0)", "data.Disconnect()", "dialog(161)",
          "data.Connect(SAMPLE|db2inst|new|||||||-1|0)",
          "panes.FillTreesUnderRoot(SAMPLE-db2inst)"}},
        {"auto-login: basic fields only",
         DB_ORACLE,
         [](DesignerRig& r) {
             // The account name is set but the connect leaves the account field empty, because
             // only server, user and password pass through.
             auto& c = r.ctrl();
             c.put_AutoLoginServer(BSTR("AUTO"));
             c.put_AutoLoginUserID(BSTR("u"));
             c.put_AutoLoginPassword(BSTR("p"));
             c.put_AutoLoginAccountName(BSTR("acct"));
         },
         TRUE,
         {},
         {},
         TRUE,
         {"data.Connect(AUTO|u|p|||||||-1|0)", "panes.FillTreesUnderRoot(AUTO-u)"}},
        {"auto-login with a refused code logs on with no password",
         DB_ORACLE,
         [&](DesignerRig& r) {
             // With an unreadable block, this logon connects with an empty password and opens no
             // dialog.
             auto& c = r.ctrl();
             c.put_AutoLoginServer(BSTR("AUTO"));
             c.put_AutoLoginUserID(BSTR("u"));
             c.put_AutoLoginPassword(BSTR("p"));
             SetPasswordBlock(c, "secret", refused);
         },
         FALSE,
         {},
         {},
         TRUE,
         {"data.Connect(AUTO|u||||||||-1|0)", "panes.FillTreesUnderRoot(AUTO-u)"}},
        {"auto-login refused: the dialog holds its values",
         DB_ORACLE,
         [](DesignerRig& r) {
             // Both refusals reopen the dialog with the auto-login server and user kept and the
             // focus on the password. The second dialog is cancelled, so the outcome is FALSE.
             auto& c = r.ctrl();
             c.put_AutoLoginServer(BSTR("AUTO"));
             c.put_AutoLoginUserID(BSTR("u"));
             c.put_AutoLoginPassword(BSTR("p"));
         },
         FALSE,
         {denied, denied},
         {Expect("AUTO", "u", designer::kIdcPassword, Password("p2")),
          Expect("AUTO", "u", designer::kIdcPassword, Cancel())},
         FALSE,
         {"data.Connect(AUTO|u|p|||||||-1|0)", "data.Disconnect()", "dialog(161)",
          "data.Connect(AUTO|u|p2|||||||-1|0)", "data.Disconnect()", "dialog(161)"}},
        {"no retry",
         DB_ORACLE,
         [](DesignerRig& r) {
             // With ConnectNoRetry, one refusal ends the logon after the disconnect, and no dialog
             // opens.
             r.ctrl().put_AutoLoginServer(BSTR("AUTO"));
             r.ctrl().put_ConnectNoRetry(TRUE);
         },
         FALSE,
         {denied},
         {},
         FALSE,
         {"data.Connect(AUTO|||||||||-1|0)", "data.Disconnect()"}},
        {"a cancelled driver prompt ends at once",
         DB_ORACLE,
         [](DesignerRig& r) { r.ctrl().put_AutoLoginServer(BSTR("AUTO")); },
         FALSE,
         {cancelled},
         {},
         FALSE,
         {"data.Connect(AUTO|||||||||-1|0)", "data.Disconnect()"}},
        {"cancelled dialog",
         DB_ORACLE,
         [](DesignerRig&) {},
         FALSE,
         {},
         {Expect("", "", designer::kFocusFirst, Cancel())},
         FALSE,
         {"dialog(161)"}},
        {"no file: the remembered record fills the dialog",
         DB_ORACLE,
         [](DesignerRig& r) {
             // There is no remembered file, so with useRemembered TRUE the control's memory server
             // and user fill the dialog.
             r.ctrl().put_MemoryServer(BSTR("ORCL"));
             r.ctrl().put_MemoryUser(BSTR("scott"));
         },
         TRUE,
         {},
         {Expect("ORCL", "scott", designer::kIdcPassword, Password("tiger"))},
         TRUE,
         {"dialog(161)", "data.Connect(ORCL|scott|tiger|||||||-1|0)",
          "panes.FillTreesUnderRoot(ORCL-scott)"}},
        {"registered servers",
         DB_ORACLE,
         [](DesignerRig& r) {
             // LastServer 1 preselects the second registered server with an empty user. Selecting
             // row 1 brings in its registered user hr, as the connect shows.
             r.ctrl().RegisterServerName(BSTR("ORCL"), BSTR("scott"));
             r.ctrl().RegisterServerName(BSTR("PROD"), BSTR("hr"));
             r.ctrl().put_LastServer(1);
         },
         FALSE,
         {},
         {Expect("PROD", "", designer::kFocusFirst,
                 [](LogonDialog& d) {
                     auto& dlg = dynamic_cast<CComboLogonDialog&>(d);
                     dlg.SelectServer(1);
                     Password("pw")(d);
                 })},
         TRUE,
         {"dialog(161)", "data.Connect(PROD|hr|pw|||||||-1|0)",
          "panes.FillTreesUnderRoot(PROD-hr)"}},
        {"NEC: full fields from the dialog",
         DB_NEC,
         [](DesignerRig& r) {
             // The DB_NEC dialog shows RDB_RIQS2 as radio 1 along with the remembered account. The
             // typed work file reaches the eighth field and the RDB field reads 1.
             auto& c = r.ctrl();
             c.put_MemoryServer(BSTR("ST1"));
             c.put_MemoryUser(BSTR("u"));
             c.put_MemoryRDB(RDB_RIQS2);
             c.put_MemoryAcntName(BSTR("acct"));
             c.put_MemoryConnectionID(BSTR("c1"));
         },
         FALSE,
         {},
         {[](LogonDialog& d) {
             auto& dlg = dynamic_cast<CConnectNECDlg&>(d);
             EXPECT_EQ(dlg.radio, 1);
             EXPECT_EQ(dlg.accountText, "acct");
             dlg.rdbWorkFileText = "work";
             Password("pw")(d);
         }},
         TRUE,
         {"dialog(163)", "data.Connect(ST1|u|pw||acct|c1||work||1|0)",
          "panes.FillTreesUnderRoot(ST1-u)"}},
        {"SQL Server, trusted: the server alone",
         DB_SQLSERVER,
         [](DesignerRig& r) { r.ctrl().put_MemoryServer(BSTR("srv")); },
         FALSE,
         {},
         {[](LogonDialog& d) {
             // A trusted logon sends no user; the option text is built from the trusted flag and
             // the database, and the root shows the server alone.
             auto& dlg = dynamic_cast<CConnectSQLServerDlg&>(d);
             EXPECT_EQ(dlg.serverBox.text, "srv");
             dlg.trusted = true;
             dlg.databaseText = "sales";
             dlg.OnOK();
         }},
         TRUE,
         {"dialog(324)", "data.Connect(srv|||Trusted_Connection=Yes;database=sales;||||||-1|0)",
          "panes.FillTreesUnderRoot(srv)"}},
        {"SQL Server, not trusted: server and user",
         DB_SQLSERVER,
         [](DesignerRig&) {},
         FALSE,
         {},
         {[](LogonDialog& d) {
             // Not trusted: the user goes into the connect and also into the root, "srv-sa".
             auto& dlg = dynamic_cast<CConnectSQLServerDlg&>(d);
             dlg.TypeServer("srv");
             dlg.databaseText = "sales";
             dlg.userText = "sa";
             dlg.OnOK();
         }},
         TRUE,
         {"dialog(324)", "data.Connect(srv|sa||Trusted_Connection=No;database=sales;||||||-1|0)",
          "panes.FillTreesUnderRoot(srv-sa)"}},
        {"SQL Server: the list dropped down is the data object's servers",
         DB_SQLSERVER,
         [](DesignerRig& r) {
             // Dropping the list down queries the driver, logged as api.DBInfo(3). Each entry
             // keeps only the text before its tab, so the list becomes "srv1" and "srv2".
             r.data->api->serverInfoResult = ZAN_OK;
             r.data->api->serverInfo = {"srv1\t本社", "srv2"};
         },
         FALSE,
         {},
         {[](LogonDialog& d) {
             auto& dlg = dynamic_cast<CConnectSQLServerDlg&>(d);
             dlg.DropDown();
             EXPECT_EQ(dlg.serverList, (std::vector<std::string>{"srv1", "srv2"}));
             dlg.TypeServer("srv2");
             dlg.databaseText = "sales";
             dlg.userText = "sa";
             dlg.OnOK();
         }},
         TRUE,
         {"dialog(324)", "api.DBInfo(3)",
          "data.Connect(srv2|sa||Trusted_Connection=No;database=sales;||||||-1|0)",
          "panes.FillTreesUnderRoot(srv2-sa)"}},
        {"local ODBC: the data source, then what it holds",
         DB_ODBC,
         [](DesignerRig& r) {
             // The sources are read before the dialog opens. Each entry splits at its tab into a
             // name and a driver, and the owner window 77 reaches the last connect field.
             r.data->api->serverInfoResult = ZAN_OK;
             r.data->api->serverInfo = {"売上\tSQLite3", "pg\tPostgreSQL"};
             r.ctrl().SetOwnerWindow(77);
         },
         FALSE,
         {},
         {[](LogonDialog& d) {
             auto& dlg = dynamic_cast<CConnectODBCDlg&>(d);
             EXPECT_EQ(dlg.rows.size(), 2u);
             EXPECT_EQ(dlg.rows[0].driver, "SQLite3");
             dlg.SelectRow(1);
             dlg.OnOK();
         }},
         TRUE,
         {"api.DBInfo(3)", "dialog(164)", "data.Connect(pg|||||||||-1|77)",
          "panes.FillTreesUnderRoot(pg)"}},
        {"local ODBC, remembered: a connection text is used as it is, unlisted",
         DB_ODBC,
         [](DesignerRig& r) {
             // The remembered text is not in the listed sources, yet it is connected as it stands
             // without a dialog.
             r.data->api->serverInfoResult = ZAN_OK;
             r.data->api->serverInfo = {"pg\tPostgreSQL"};
             r.ctrl().put_MemoryServer(BSTR("DRIVER={SQLite};Database=/d/goods.db"));
             r.ctrl().SetOwnerWindow(77);
         },
         TRUE,
         {},
         {},
         TRUE,
         {"api.DBInfo(3)", "data.Connect(DRIVER={SQLite};Database=/d/goods.db|||||||||-1|77)",
          "panes.FillTreesUnderRoot(DRIVER={SQLite};Database=/d/goods.db)"}},
        {"local ODBC, remembered source refused: the data source is asked",
         DB_ODBC,
         [](DesignerRig& r) {
             // The remembered source "gone" is refused, so the source dialog opens and OK keeps
             // its first row, pg. The general dialog then opens with pg and the focus on the user.
             r.data->api->serverInfoResult = ZAN_OK;
             r.data->api->serverInfo = {"pg\tPostgreSQL"};
             r.ctrl().put_MemoryServer(BSTR("gone"));
         },
         TRUE,
         {denied},
         {[](LogonDialog& d) { d.OnOK(); },
          Expect("pg", "", designer::kIdcUser, Type("", "u", ""))},
         TRUE,
         {"api.DBInfo(3)", "data.Connect(gone|||||||||-1|0)", "data.Disconnect()", "dialog(164)",
          "dialog(161)", "data.Connect(pg|u||||||||-1|0)", "panes.FillTreesUnderRoot(pg)"}},
        {"local ODBC refused: the source, then user and password; lists kept",
         DB_ODBC,
         [](DesignerRig& r) {
             // The auto-login connect comes first and lists nothing. The sources are fetched after
             // the first refusal, and the second round reuses them with no second DBInfo. That
             // round ends with the general dialog cancelled.
             r.data->api->serverInfoResult = ZAN_OK;
             r.data->api->serverInfo = {"pg\tPostgreSQL"};
             r.ctrl().put_AutoLoginServer(BSTR("pg"));
             r.ctrl().put_AutoLoginUserID(BSTR("bad"));
         },
         FALSE,
         {denied, denied},
         {[](LogonDialog& d) { d.OnOK(); },
          Expect("pg", "", designer::kIdcUser, Type("", "u", "pw")),
          [](LogonDialog& d) { d.OnOK(); }, Cancel()},
         FALSE,
         {"data.Connect(pg|bad||||||||-1|0)", "data.Disconnect()", "api.DBInfo(3)", "dialog(164)",
          "dialog(161)", "data.Connect(pg|u|pw|||||||-1|0)", "data.Disconnect()", "dialog(164)",
          "dialog(161)"}},
        {"ODBC through a web service: the source, then the general dialog",
         DB_ODBC,
         [](DesignerRig& r) { r.ctrl().put_WebService(BSTR("http://ws")); },
         FALSE,
         {},
         {[](LogonDialog& d) { d.OnOK(); }, Type("dsn", "u", "p")},
         TRUE,
         {"api.DBInfo(3)", "dialog(164)", "dialog(161)", "data.Connect(dsn|u|p|||||||-1|0)",
          "panes.FillTreesUnderRoot(dsn-u)"}},
        {"policy: its data sources",
         DB_ORACLE,
         [](DesignerRig& r) {
             // With a policy file the servers come from the data object's GetDataSourceList, and
             // the command file's server is the one preselected in dialog 321.
             r.ctrl().put_PolicyFile(BSTR("/p/policy.qsp"));
             r.data->dataSources = {"売上\tx", "人事"};
             r.ctrl().SetCommandFileServer("人事");
         },
         FALSE,
         {},
         {[](LogonDialog& d) {
             auto& dlg = dynamic_cast<CComboLogonDialog&>(d);
             EXPECT_EQ(dlg.serverBox.text, "人事");
             Type("", "u", "p")(d);
         }},
         TRUE,
         {"data.GetDataSourceList()", "dialog(321)", "data.Connect(人事|u|p|||||||-1|0)",
          "panes.FillTreesUnderRoot(人事-u)"}},
        {"Fujitsu: the driver's servers",
         DB_FUJITSU,
         [](DesignerRig& r) {
             // The DB_FUJITSU dialog lists the driver's servers, and LastServer 1 preselects F2.
             r.data->api->serverInfoResult = ZAN_OK;
             r.data->api->serverInfo = {"F1", "F2"};
             r.ctrl().put_LastServer(1);
         },
         FALSE,
         {},
         {Expect("F2", "", designer::kFocusFirst, Type("", "u", "p"))},
         TRUE,
         {"api.DBInfo(3)", "dialog(162)", "data.Connect(F2|u|p|||||||-1|0)",
          "panes.FillTreesUnderRoot(F2-u)"}},
        {"no database kind", DB_NONE, [](DesignerRig&) {}, FALSE, {}, {}, FALSE, {}},
        {"no driver bound",
         DB_ORACLE,
         [](DesignerRig& r) { r.data->api->unbound = true; },
         FALSE,
         {},
         {},
         FALSE,
         {}},
    };
    // Each row gets its own data folder and rig. The rows with no kind and with no driver bound
    // expect an empty story and FALSE.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        logontest::DataFolder folder;
        DesignerRig rig;
        ASSERT_EQ(rig.Initialize(), S_OK);
        auto& ctrl = rig.ctrl();
        ctrl.put_DBKind(row.kind);
        row.setup(rig);
        for (const auto& a : row.answers) rig.data->connectAnswers.push_back(a);
        for (const Step& s : row.dialogs) rig.logonDialogs.steps.push_back(s);
        // Taking the log before Connect leaves the story compared below with only what Connect
        // logged.
        rig.Take();
        LONG outcome = -1;
        ASSERT_EQ(ctrl.Connect(row.useRemembered, &outcome), S_OK);
        EXPECT_EQ(outcome, row.outcome);
        EXPECT_EQ(Story(rig.Take()), row.story);
        // Every scripted step must have been consumed: no dialog more or less than the row
        // expects.
        EXPECT_TRUE(rig.logonDialogs.steps.empty());
        LONG connected = -1;
        ctrl.IsConnected(&connected);
        EXPECT_EQ(connected, row.outcome);
    }
}

// A rig with a data folder, bound to a kind.
struct Logon {
    // Initializes the rig, binds the kind and takes the setup entries, so each later Take starts
    // from the logon's own calls.
    explicit Logon(SHORT kind) {
        EXPECT_EQ(rig.Initialize(), S_OK);
        rig.ctrl().put_DBKind(kind);
        rig.Take();
    }
    designer::CVantorCtrl& ctrl() { return rig.ctrl(); }
    // Queues the steps, connects, and then requires that every step was used. The return value is
    // the Connect outcome, -1 if it was never set.
    LONG Connect(LONG useRemembered, std::vector<Step> dialogs = {}) {
        for (Step& s : dialogs) rig.logonDialogs.steps.push_back(std::move(s));
        LONG ok = -1;
        EXPECT_EQ(ctrl().Connect(useRemembered, &ok), S_OK);
        EXPECT_TRUE(rig.logonDialogs.steps.empty());
        return ok;
    }
    std::string Remembered() {
        VARIANT block;
        ctrl().get_MemoryPassword(&block);
        LONG code = 0;
        ctrl().get_Memory(&code);
        void* bytes = nullptr;
        SafeArrayAccessData(block.parray, &bytes);
        std::string password;
        const bool ok = designer::UnscramblePassword(static_cast<BYTE*>(bytes), code, &password);
        SafeArrayUnaccessData(block.parray);
        return ok ? password : "<none>";
    }
    // Zeroed bytes may still unscramble into some text under the kept code,
    // so a zeroed block is checked byte by byte.
    bool BlockZeroed() {
        VARIANT block;
        ctrl().get_MemoryPassword(&block);
        LONG lower = 0, upper = -1;
        SafeArrayGetLBound(block.parray, 1, &lower);
        SafeArrayGetUBound(block.parray, 1, &upper);
        void* bytes = nullptr;
        SafeArrayAccessData(block.parray, &bytes);
        const auto* b = static_cast<const BYTE*>(bytes);
        // An empty array fails the upper >= lower check, so it does not count as zeroed; the
        // length is upper - lower + 1.
        const bool zero = upper >= lower &&
                          std::all_of(b, b + (upper - lower + 1), [](BYTE x) { return x == 0; });
        SafeArrayUnaccessData(block.parray);
        return zero;
    }
    logontest::DataFolder folder;
    DesignerRig rig;
};

// Calls the given getter through a member pointer and returns its string.
std::string Get(HRESULT (designer::CVantorCtrl::*get)(BSTR*), designer::CVantorCtrl& ctrl) {
    BSTR value;
    (ctrl.*get)(&value);
    return value.str();
}

TEST(LogonLoop, TheRememberedFileFillsTheNecDialogAndTheTables) {
    Logon logon(DB_NEC);
    using logontest::Short;
    // The remembered file sits in the kind's folder under the data folder, and the dialog checks
    // below show each field read back.
    logontest::WriteBytes(logon.folder.kind("QorNec") / "QorNEC.mem",
                          Short("ST9") + Short("user9") + Short("") + std::string("\x03\x00", 2) +
                              Short("acct9") + Short("c9") + std::string("\x01\x00\x00\x00", 4) +
                              Short("OWN") + Short("TBL"));
    // The refusal brings a second dialog, which is cancelled, so the tables are checked after a
    // failed logon.
    logon.rig.data->connectAnswers.push_back({ZAN_LOGON_DENIED, FALSE});
    EXPECT_EQ(logon.Connect(TRUE, {[](LogonDialog& d) {
                                       auto& dlg = dynamic_cast<CConnectNECDlg&>(d);
                                       EXPECT_EQ(dlg.serverBox.text, "ST9");
                                       EXPECT_EQ(dlg.userText, "user9");
                                       EXPECT_EQ(dlg.radio, 3);
                                       EXPECT_EQ(dlg.accountText, "acct9");
                                       EXPECT_EQ(dlg.connectionIdText, "c9");
                                       EXPECT_EQ(dlg.focus(), designer::kIdcPassword);
                                       Password("pw")(d);
                                   },
                                   Cancel()}),
              FALSE);
    // The tables read from the file stay even though the logon ended in FALSE.
    EXPECT_EQ(logon.ctrl().rememberedTables(), (std::vector<designer::TableName>{{"OWN", "TBL"}}));
    // The next Connect starts with no remembered tables; a missing file says
    // nothing.
    std::filesystem::remove(logon.folder.kind("QorNec") / "QorNEC.mem");
    // With the file removed, the tables from the previous Connect are cleared, not carried over.
    EXPECT_EQ(logon.Connect(TRUE, {Cancel()}), FALSE);
    EXPECT_TRUE(logon.ctrl().rememberedTables().empty());
}

TEST(LogonLoop, ADamagedFileIsToldAndWhatWasReadStays) {
    Logon logon(DB_ORACLE);
    auto boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    ui::SetMessageBoxBackend(boxes);
    logon.ctrl().put_DispMessage(TRUE);
    using logontest::Short;
    // The user string holds an embedded NUL; the server read before it still fills the dialog.
    logontest::WriteBytes(logon.folder.kind("QorOrcl") / "QorOrcl.mem",
                          Short("ORCL") + Short(std::string("sc\0tt", 5)));
    EXPECT_EQ(logon.Connect(TRUE, {Expect("ORCL", "", designer::kIdcUser, Cancel())}), FALSE);
    ui::SetMessageBoxBackend(nullptr);
    // One message box, naming the file.
    ASSERT_EQ(boxes->Shown().size(), 1u);
    EXPECT_NE(boxes->Shown()[0].text.find("QorOrcl.mem"), std::string::npos);

    // Cut short, the file says nothing.
    logontest::WriteBytes(logon.folder.kind("QorOrcl") / "QorOrcl.mem", Short("ORCL") + "\x09sc");
    ui::SetMessageBoxBackend(boxes);
    // The truncated file gives no second message, and the server read from it still fills the
    // dialog.
    EXPECT_EQ(logon.Connect(TRUE, {Expect("ORCL", "", designer::kIdcUser, Cancel())}), FALSE);
    ui::SetMessageBoxBackend(nullptr);
    EXPECT_EQ(boxes->Shown().size(), 1u);
}

TEST(LogonLoop, TheConnectOptionOfTheCommandFile) {
    Logon logon(DB_SQLSERVER);
    auto& ctrl = logon.ctrl();
    ComPtr<ICommandFile> file;
    ASSERT_EQ(CoCreateInstance(CLSID_CommandFile, &file), S_OK);
    // Giving the data object a command file is what lets the SQL Server dialog pass its option on.
    logon.rig.data->commandFile = ComPtr<IDispatch>(file.get());

    // The SQL Server dialog hands its option to the command file; its
    // server list joins the empty registered list whatever it answered.
    EXPECT_EQ(logon.Connect(FALSE, {[](LogonDialog& d) {
                                auto& dlg = dynamic_cast<CConnectSQLServerDlg&>(d);
                                dlg.serverList = {"srv1", "srv2"};
                                dlg.TypeServer("srv1");
                                dlg.databaseText = "sales";
                                dlg.userText = "sa";
                                dlg.OnOK();
                            }}),
              TRUE);
    BSTR option;
    file->get_ConnectOption(&option);
    EXPECT_EQ(option, "Trusted_Connection=No;database=sales;");
    // The dialog's server list becomes the registered servers, with no registered users beside
    // them.
    EXPECT_EQ(ctrl.registeredServers(), (std::vector<std::string>{"srv1", "srv2"}));
    EXPECT_TRUE(ctrl.registeredUsers().empty());

    // A fixed logon that shows no remember box takes the command file's
    // option in place of the remembered one.
    file->put_ConnectOption(BSTR("Trusted_Connection=Yes;database=hr;"));
    ctrl.put_FixConnect(TRUE);
    ctrl.put_ShowMemorySet(FALSE);
    logon.rig.Take();
    // With no steps queued, the fixed logon must connect without any dialog; the helper checks the
    // queue is empty.
    EXPECT_EQ(logon.Connect(FALSE), TRUE);
    EXPECT_EQ(Story(logon.rig.Take()),
              (CallLog{"data.Connect(srv1|sa||Trusted_Connection=Yes;database=hr;||||||-1|0)",
                       "panes.FillTreesUnderRoot(srv1)"}));
}

TEST(LogonLoop, ConnectIsReachedLate) {
    Logon logon(DB_ORACLE);
    logon.ctrl().put_AutoLoginServer(BSTR("AUTO"));
    DISPID id = 0;
    const char* name = "Connect";
    ASSERT_EQ(logon.ctrl().GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    // The Connect method must be reachable under the dispatch id 145 through GetIDsOfNames and
    // Invoke.
    EXPECT_EQ(id, 145);
    VARIANT arg;
    arg.vt = VT_I4;
    arg.lVal = FALSE;
    DISPPARAMS params{&arg, nullptr, 1, 0};
    VARIANT result;
    ASSERT_EQ(
        logon.ctrl().Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
        S_OK);
    VARIANT asLong;
    // The result variant is converted to VT_I4 before the TRUE check.
    ASSERT_EQ(VariantChangeType(&asLong, &result, 0, VT_I4), S_OK);
    EXPECT_EQ(asLong.lVal, TRUE);
}

TEST(LogonLoop, IgnoreMemoryAsksWithAnEmptyUser) {
    logontest::DataFolder outer;
    // The ini flag makes the control ignore the remembered record. The dialog opens with the
    // control's memory server and an empty user, not the file's FILE and fileuser, and the
    // remember box is hidden.
    std::ofstream(outer.module() / "AliasInfo.ini") << "[Connect]\nIgnoreMemoryConnect=1\n";
    DesignerRig rig;
    ASSERT_EQ(rig.Initialize(), S_OK);
    auto& ctrl = rig.ctrl();
    ctrl.put_DBKind(DB_ORACLE);
    ctrl.put_MemorySet(TRUE);
    ctrl.put_ShowMemorySet(TRUE);
    ctrl.put_MemoryServer(BSTR("ORCL"));
    ctrl.put_MemoryUser(BSTR("scott"));
    logontest::WriteBytes(outer.kind("QorOrcl") / "QorOrcl.mem",
                          logontest::Short("FILE") + logontest::Short("fileuser") +
                              logontest::Short("") + std::string(4, '\0'));
    rig.logonDialogs.steps.push_back(Expect("ORCL", "", designer::kIdcUser, [](LogonDialog& d) {
        EXPECT_FALSE(d.rememberVisible);
        d.OnCancel();
    }));
    LONG ok = -1;
    ctrl.Connect(TRUE, &ok);
    EXPECT_EQ(ok, FALSE);
    LONG memorySet = -1, show = -1, ignore = -1;
    ctrl.get_MemorySet(&memorySet);
    ctrl.get_ShowMemorySet(&show);
    ctrl.IsIgnoreMemoryConnect(&ignore);
    // The flag also clears MemorySet and ShowMemorySet and empties the memory user.
    EXPECT_EQ(memorySet, FALSE);
    EXPECT_EQ(show, FALSE);
    EXPECT_EQ(ignore, TRUE);
    EXPECT_EQ(Get(&designer::CVantorCtrl::get_MemoryUser, ctrl), "");
}

TEST(LogonLoop, ASuccessfulConnectionIsRemembered) {
    Logon logon(DB_ORACLE);
    auto& ctrl = logon.ctrl();
    EXPECT_EQ(logon.Connect(FALSE, {Type("ORCL", "scott", "tiger")}), TRUE);
    EXPECT_EQ(Get(&designer::CVantorCtrl::get_MemoryServer, ctrl), "ORCL");
    EXPECT_EQ(Get(&designer::CVantorCtrl::get_MemoryUser, ctrl), "scott");
    EXPECT_EQ(logon.Remembered(), "tiger");
    SHORT last = -1;
    ctrl.get_LastServer(&last);
    // A typed server not in the registered list ends with LastServer 0.
    EXPECT_EQ(last, 0);

    // A password the block cannot carry: nothing of it is remembered.
    const std::string longer(40, 'p');
    // A 40-character password is too long for the block: the code becomes 0 and nothing can be
    // unscrambled.
    EXPECT_EQ(logon.Connect(FALSE, {Type("ORCL", "scott", longer)}), TRUE);
    LONG code = -1;
    ctrl.get_Memory(&code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(logon.Remembered(), "<none>");
}

TEST(LogonLoop, Connect2ConnectsOnlyAndKeepsItsFlagAfterAFailure) {
    Logon logon(DB_ORACLE);
    auto& ctrl = logon.ctrl();
    ctrl.put_AutoLoginServer(BSTR("AUTO"));
    LONG ok = -1;
    ASSERT_EQ(ctrl.Connect2(FALSE, &ok), S_OK);
    EXPECT_EQ(ok, TRUE);
    EXPECT_TRUE(ctrl.IsConnectOnly());
    const CallLog story = Story(logon.rig.Take());
    // Connect2 connects only, sets NoCheckTable to 1, and its root ends in "-" because the user is
    // empty.
    EXPECT_EQ(story, (CallLog{"data.ConnectOnly(AUTO|||||||||-1|0)", "data.NoCheckTable=1",
                              "panes.FillTreesUnderRoot(AUTO-)"}));

    ctrl.put_ConnectNoRetry(TRUE);
    logon.rig.data->connectAnswers.push_back({ZAN_ERROR, FALSE});
    ctrl.Connect2(FALSE, &ok);
    EXPECT_EQ(ok, FALSE);
    // A failed Connect2 leaves the connect-only flag set; a following Connect clears it, even when
    // that Connect fails.
    EXPECT_TRUE(ctrl.IsConnectOnly());
    logon.rig.data->connectAnswers.push_back({ZAN_ERROR, FALSE});
    ctrl.Connect(FALSE, &ok);
    EXPECT_FALSE(ctrl.IsConnectOnly());
}

TEST(Disconnect, WritesTheFileOnlyWithTablesAndClearsTheDesigner) {
    Logon logon(DB_ORACLE);
    auto& ctrl = logon.ctrl();
    const auto file = logon.folder.kind("QorOrcl") / "QorOrcl.mem";
    ctrl.put_MemorySet(TRUE);
    ctrl.put_ShowMemorySet(TRUE);
    EXPECT_EQ(logon.Connect(FALSE, {Type("ORCL", "scott", "tiger")}), TRUE);

    // No tables: an existing file stays as it is.
    logontest::WriteBytes(file, "kept");
    logon.rig.Take();
    LONG ok = -1;
    ASSERT_EQ(ctrl.Disconnect(&ok), S_OK);
    EXPECT_EQ(ok, TRUE);
    EXPECT_EQ(logontest::ReadBytes(file), "kept");
    const CallLog expected = {"data.Disconnect()",           "panes.DeleteAllTreeItems()",
                              "panes.RemoveAllTables()",     "panes.DeleteAllSettingItems()",
                              "panes.RemoveAllJoinTables()", "data.ClearQueryData()"};
    // The whole log is compared: the disconnect, then the clearing of the trees, tables, settings,
    // join tables and query data.
    EXPECT_EQ(logon.rig.Take(), expected);
    LONG connected = -1;
    ctrl.IsConnected(&connected);
    EXPECT_EQ(connected, FALSE);
    // A plain disconnect zeroes the password block.
    EXPECT_TRUE(logon.BlockZeroed());

    // With tables, the file is written new, byte for byte, without the
    // password; the result display is left.
    EXPECT_EQ(logon.Connect(FALSE, {Type("ORCL", "scott", "tiger")}), TRUE);
    // Setting tables and the grid display means Disconnect both writes the file and returns to the
    // designer view.
    ctrl.rememberedTables() = {{"SCOTT", "売上"}, {"SCOTT", "EMP"}};
    ctrl.SetDisplayMode(designer::kDisplayGrid);
    logon.rig.Take();
    ctrl.Disconnect(&ok);
    using logontest::Short;
    // The file content is compared whole, including the non-ASCII table name.
    EXPECT_EQ(logontest::ReadBytes(file),
              Short("ORCL") + Short("scott") + Short("") + std::string("\x02\x00\x00\x00", 4) +
                  Short("SCOTT") + Short("\x94\x84\x8F\xE3") + Short("SCOTT") + Short("EMP"));
    const CallLog log = logon.rig.Take();
    for (const char* entry : {"grid.Show(0)", "grid.window.Show(0)", "form.Show(0)",
                              "excel.Show(0)", "panes.ShowDesignerPanes()"}) {
        EXPECT_NE(std::find(log.begin(), log.end(), entry), log.end()) << entry;
    }
    EXPECT_EQ(ctrl.displayMode(), designer::kDisplayDesigner);

    // With FixConnect the block stays for the next logon, which asks nothing.
    EXPECT_EQ(logon.Connect(FALSE, {Type("ORCL", "scott", "tiger")}), TRUE);
    // FixConnect is set before the disconnect, so the block survives and the following Connect,
    // with no steps, must succeed without a dialog.
    ctrl.put_FixConnect(TRUE);
    ctrl.Disconnect(&ok);
    EXPECT_EQ(logon.Remembered(), "tiger");
    EXPECT_EQ(logon.Connect(FALSE), TRUE);
}

}  // namespace
