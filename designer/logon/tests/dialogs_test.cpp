// The logon dialogs' models: how they fill, what the user's actions do, the
// OK checks and what they give back.
#include <gtest/gtest.h>

#include "dbcommon/enums.h"
#include "designer/logon/dialogs.h"
#include "designer/logon/records.h"
#include "ui/msgbox.h"

namespace {

using namespace designer;

// Message boxes answered from a script; the texts shown.
class Boxes {
  public:
    // Installs the scripted backend for this object's lifetime, so boxes shown by the dialogs are
    // answered from the script and recorded rather than displayed. The destructor clears the
    // backend again, so each test case starts with no recorded texts.
    Boxes() { ui::SetMessageBoxBackend(boxes_); }
    ~Boxes() { ui::SetMessageBoxBackend(nullptr); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        // Keeps only the text of each box, in the order Shown() gives them, so tests can compare
        // the first message or the whole list.
        for (const auto& r : boxes_->Shown()) texts.push_back(r.text);
        return texts;
    }

  private:
    // Held through a shared pointer, so the object handed to the backend is the same one whose
    // Shown() record Texts() reads.
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes_ = std::make_shared<ui::ScriptedMessageBoxes>();
};

// Runs one step on the dialog, as a user would.
class OneStep : public LogonDialogRunner {
  public:
    // DoModal calls Run with the dialog, and the stored step plays the user's actions. A step
    // usually ends with OnOK or OnCancel, whose outcome decides what DoModal returns.
    explicit OneStep(std::function<void(LogonDialog&)> step) : step_(std::move(step)) {}
    void Run(LogonDialog& dialog) override { step_(dialog); }

  private:
    std::function<void(LogonDialog&)> step_;
};

// Runs the dialog modally with a single step and returns DoModal's result, which the tests compare
// with IDOK or IDCANCEL. The runner lives only for this call.
INT_PTR Open(LogonDialog& dialog, std::function<void(LogonDialog&)> step) {
    OneStep runner(std::move(step));
    return dialog.DoModal(&runner);
}

// Sets the members that OnInitDialog reads, calls it directly without DoModal, then checks the
// combo box text, its selected index, which control has focus, and that userText is copied from
// user.
TEST(ComboDialogs, FillFromTheMembers) {
    struct Case {
        const char* name;
        std::string server;
        bool useRemembered;
        std::string fallback;
        std::vector<std::string> list;
        SHORT lastIndex;
        std::string user;
        // The box, its selection and the focus after opening.
        std::string text;
        int selected;
        int focus;
    };
    // Traces: "db2" equals entry 1 exactly, so it is selected, and because a user is given the
    // focus goes to the password. "DB1" matches nothing because the match is case-sensitive, so
    // its text stays with selection -1. A lastIndex of 5 with two entries falls back to entry 0.
    // An empty list shows the fallback text with nothing selected.
    const Case cases[] = {
        {"server in the list",
         "db2",
         false,
         "",
         {"db1", "db2"},
         0,
         "scott",
         "db2",
         1,
         kIdcPassword},
        {"server typed", "other", false, "", {"db1"}, 0, "", "other", -1, kIdcUser},
        {"case counts", "DB1", false, "", {"db1"}, 0, "u", "DB1", -1, kIdcPassword},
        {"fallback when remembered", "", true, "db1", {"db1"}, 0, "", "db1", 0, kIdcUser},
        {"last index", "", false, "", {"a", "b", "c"}, 2, "", "c", 2, kFocusFirst},
        {"last index past the end", "", false, "", {"a", "b"}, 5, "u", "a", 0, kFocusFirst},
        {"empty list takes the fallback", "", false, "fb", {}, 0, "", "fb", -1, kFocusFirst},
        {"empty list, nothing at all", "", false, "", {}, 0, "", "", -1, kFocusFirst},
    };
    // A fresh dialog for every case keeps members set by one case out of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConnectDlg dlg;
        dlg.server = c.server;
        dlg.useRemembered = c.useRemembered;
        dlg.fallbackServer = c.fallback;
        dlg.serverList = c.list;
        dlg.lastIndex = c.lastIndex;
        dlg.user = c.user;
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.serverBox.text, c.text);
        EXPECT_EQ(dlg.serverBox.selected, c.selected);
        EXPECT_EQ(dlg.focus(), c.focus);
        EXPECT_EQ(dlg.userText, c.user);
    }
}

TEST(ComboDialogs, TheRememberBoxAndTheUserOfAnEntry) {
    CConnectDlg dlg;
    dlg.serverList = {"db1", "db2", "db3"};
    dlg.userList = {"u1", "u2"};  // a server was added without a user
    dlg.remember = TRUE;
    dlg.showRemember = FALSE;
    dlg.OnInitDialog();
    EXPECT_FALSE(dlg.rememberVisible);
    // Selecting entry 1 copies userList[1] into the user field. userList has only two entries, so
    // selecting entry 2 finds no user: the user field keeps "u2" while the server text still
    // changes.
    dlg.SelectServer(1);
    EXPECT_EQ(dlg.userText, "u2");
    dlg.SelectServer(2);
    EXPECT_EQ(dlg.userText, "u2");  // left alone
    EXPECT_EQ(dlg.serverBox.text, "db3");

    // With showRemember left as constructed, the check box is visible and its check follows
    // remember.
    CConnectDlg shown;
    shown.remember = TRUE;
    shown.OnInitDialog();
    EXPECT_TRUE(shown.rememberVisible);
    EXPECT_TRUE(shown.rememberChecked);
}

// Each case types the server, user and password, then presses OK. A refused OK shows one message,
// moves the focus and leaves the dialog open, and the expected result is then IDCANCEL. An
// accepted OK closes the dialog with IDOK and writes back what was typed.
TEST(ComboDialogs, GeneralOkChecks) {
    struct Case {
        const char* name;
        SHORT kind;
        std::string server;
        std::string user;
        bool closes;
        std::string serverAfter;
        std::string message;
        int focus;
    };
    // On Oracle, "loc", "Loca" and "remot" expand to LOCAL or REMOTE whatever their case, while
    // two letters ("lo") or a longer word ("locals") stay as typed. DB2 gets no expansion. The
    // owner names SYS and SYSTEM are refused on Oracle in any case, but DB2 accepts "system".
    const Case cases[] = {
        {"no server", DB_ORACLE, "", "scott", false, "", "データベース名を入力してください。",
         kIdcServer},
        {"no user", DB_DB2, "db", "", false, "db", "ユーザ名を入力してください。", kIdcUser},
        {"loc", DB_ORACLE, "loc", "scott", true, "LOCAL", "", 0},
        {"Loca", DB_ORACLE, "Loca", "scott", true, "LOCAL", "", 0},
        {"remot", DB_ORACLE, "remot", "scott", true, "REMOTE", "", 0},
        {"two letters stay", DB_ORACLE, "lo", "scott", true, "lo", "", 0},
        {"locals stays", DB_ORACLE, "locals", "scott", true, "locals", "", 0},
        {"not for DB2", DB_DB2, "loc", "scott", true, "loc", "", 0},
        {"system", DB_ORACLE, "ORCL", "system", false, "ORCL",
         "SYSとSYSTEMのオーナー名は使えません。", kIdcUser},
        {"Sys", DB_ORACLE, "ORCL", "Sys", false, "ORCL", "SYSとSYSTEMのオーナー名は使えません。",
         kIdcUser},
        {"system on DB2", DB_DB2, "db", "system", true, "db", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh recorder per case, so texts[0] is this case's first message.
        Boxes boxes;
        CConnectDlg dlg;
        dlg.dbKind = c.kind;
        dlg.serverList = {"x", "y"};
        const INT_PTR result = Open(dlg, [&](LogonDialog&) {
            dlg.TypeServer(c.server);
            dlg.TypeUser(c.user);
            dlg.TypePassword("pw");
            dlg.OnOK();
            // Checked inside the step, while the dialog is still open after the refused OK.
            if (!c.closes) EXPECT_EQ(dlg.focus(), c.focus);
        });
        EXPECT_EQ(result, c.closes ? IDOK : IDCANCEL);
        const std::vector<std::string> texts = boxes.Texts();
        // Only the first message is compared, and an empty string stands for no message at all.
        EXPECT_EQ(texts.empty() ? "" : texts[0], c.message);
        if (c.closes) {
            EXPECT_EQ(dlg.server, c.serverAfter);
            EXPECT_EQ(dlg.password, "pw");
            EXPECT_EQ(dlg.lastIndex, 0);  // typed: no entry selected
        }
    }
}

// For each stored RDB kind, checks the radio button chosen on opening, which fields are enabled,
// and the label of the directory field. It also checks what OnOK writes back into rdbKind,
// optionally after clicking another button.
TEST(NecDialog, TheRdbKindButtonsAndWhatTheyEnable) {
    struct Case {
        const char* name;
        SHORT kind;
        int click;  // 0: none
        int radio;
        bool account, dir, work, schema;
        const char* label;
        SHORT readBack;
    };
    // The two labels the RDB directory field switches between: the first for most kinds, the
    // second for INFORMIX and "other".
    const char* dir = "RDBディレクトリ(&D)";
    const char* db = "データベース名(&D)";
    // Radio indexes run 0 to 5 for the known kinds and -1 for RDB_NONE. Unknown kind 57 also opens
    // with -1, enables every field and reads back as RDB_NONE. Per these cases, click id 1008
    // moves to radio 4 (INFORMIX) and 1009 to radio 5 ("other"), and the read-back kind follows
    // the click.
    const Case cases[] = {
        {"other", RDB_OTHER, 0, 5, true, true, true, true, db, RDB_OTHER},
        {"none", RDB_NONE, 0, -1, true, true, true, true, dir, RDB_NONE},
        {"RIQSII V1", RDB_RIQS1, 0, 0, true, true, false, false, dir, RDB_RIQS1},
        {"RIQSII V2", RDB_RIQS2, 0, 1, true, true, true, true, dir, RDB_RIQS2},
        {"A-VX", RDB_AVX, 0, 2, false, false, false, false, dir, RDB_AVX},
        {"ORACLE", RDB_ORACLE, 0, 3, false, false, false, false, dir, RDB_ORACLE},
        {"INFORMIX", RDB_INFORMIX, 0, 4, false, true, false, false, db, RDB_INFORMIX},
        {"an unknown kind turns nothing on", 57, 0, -1, true, true, true, true, dir, RDB_NONE},
        {"clicking INFORMIX after A-VX", RDB_AVX, 1008, 4, false, true, false, false, db,
         RDB_INFORMIX},
        {"clicking other after none", RDB_NONE, 1009, 5, true, true, true, true, db, RDB_OTHER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConnectNECDlg dlg;
        dlg.server = "ST1";
        dlg.rdbKind = c.kind;
        dlg.accountName = "acct";
        dlg.connectionId = "c1";
        dlg.schema = "sch";
        // The enablement is checked right after opening, and after the click if there is one. OnOK
        // then turns the radio selection back into rdbKind.
        const INT_PTR result = Open(dlg, [&](LogonDialog&) {
            if (c.click) dlg.ClickRadio(c.click);
            EXPECT_EQ(dlg.radio, c.radio);
            EXPECT_EQ(dlg.accountEnabled, c.account);
            EXPECT_EQ(dlg.rdbDirEnabled, c.dir);
            EXPECT_EQ(dlg.rdbWorkFileEnabled, c.work);
            EXPECT_EQ(dlg.schemaEnabled, c.schema);
            EXPECT_EQ(dlg.rdbDirLabel, c.label);
            EXPECT_EQ(dlg.accountText, "acct");
            dlg.OnOK();
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dlg.rdbKind, c.readBack);
        // The connection id and schema come back unchanged even for kinds that disable their
        // fields, such as A-VX.
        EXPECT_EQ(dlg.connectionId, "c1");
        EXPECT_EQ(dlg.schema, "sch");
    }
}

// With no station typed, OK shows exactly one message, moves focus to the server field, and the
// dialog ends with IDCANCEL.
TEST(NecDialog, NeedsAStation) {
    Boxes boxes;
    CConnectNECDlg dlg;
    EXPECT_EQ(Open(dlg, [&](LogonDialog&) { dlg.OnOK(); }), IDCANCEL);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"実行ステーション名を入力してください。"});
    EXPECT_EQ(dlg.focus(), kIdcServer);
}

// The policy list is sorted ignoring case ("ABC", "Mno", "xyz"), and the stored "abc" selects
// "ABC" ignoring case, unlike the connect dialog. OK takes the entry's own text, so server becomes
// "ABC" and lastIndex becomes its sorted index, 0.
TEST(ListDialogs, PolicyAndFujitsuTakeTheSelectedEntry) {
    CConnectPolicyDlg policy;
    policy.server = "abc";
    policy.serverList = {"xyz", "ABC", "Mno"};
    policy.remember = TRUE;
    EXPECT_EQ(Open(policy,
                   [&](LogonDialog&) {
                       EXPECT_EQ(policy.serverBox.entries,
                                 (std::vector<std::string>{"ABC", "Mno", "xyz"}));
                       EXPECT_EQ(policy.serverBox.selected, 0);
                       policy.OnOK();
                   }),
              IDOK);
    EXPECT_EQ(policy.server, "ABC");
    EXPECT_EQ(policy.lastIndex, 0);
    EXPECT_EQ(policy.remember, TRUE);
    EXPECT_STREQ(policy.serverLabel(), "データソース(&D)");

    // The Fujitsu dialog opens with lastIndex 1. Typing text that is not in the list and pressing
    // OK ends with lastIndex 0 and an empty user.
    CConnectFujitsuDlg fujitsu;
    fujitsu.serverList = {"s1", "s2"};
    fujitsu.lastIndex = 1;
    EXPECT_EQ(Open(fujitsu,
                   [&](LogonDialog&) {
                       fujitsu.TypeServer("not in the list");  // a drop-down list takes none
                       fujitsu.OnOK();
                   }),
              IDOK);
    EXPECT_EQ(fujitsu.lastIndex, 0);
    EXPECT_EQ(fujitsu.user, "");
}

TEST(DataSourceDialog, RowsSelectionAndChoice) {
    struct Case {
        const char* name;
        std::vector<std::string> names;
        std::vector<std::string> drivers;
        std::string chosen;
        SHORT lastIndex;
        int row;
        std::string chosenAfter;
        SHORT lastAfter;
    };
    // Traces: the name "c" selects row 2. An unknown name selects row 0, ignoring lastIndex 1.
    // lastIndex is used only when no name is chosen, and 9 is past the end, so it falls back to
    // row 0. An empty list selects -1 and writes back an empty name with -1. With two drivers for
    // three names, row 2 gets an empty driver.
    const Case cases[] = {
        {"chosen name", {"a", "b", "c"}, {"SQLite", "PG"}, "c", 0, 2, "c", 2},
        {"unknown name: the first row", {"a", "b"}, {}, "zz", 1, 0, "a", 0},
        {"last index", {"a", "b"}, {}, "", 1, 1, "b", 1},
        {"last index past the end", {"a", "b"}, {}, "", 9, 0, "a", 0},
        {"empty list", {}, {}, "", 0, -1, "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConnectODBCDlg dlg;
        dlg.names = c.names;
        dlg.drivers = c.drivers;
        dlg.chosenName = c.chosen;
        dlg.lastIndex = c.lastIndex;
        // An odd width checks how the columns are split: the expected 100 and 200 add up to 300,
        // one short of 301.
        dlg.clientWidth = 301;
        EXPECT_EQ(Open(dlg,
                       [&](LogonDialog&) {
                           EXPECT_EQ(dlg.selectedRow, c.row);
                           // The list is scrolled to the selected row, or to 0 when nothing is
                           // selected.
                           EXPECT_EQ(dlg.scrolledRows, std::max(c.row, 0));
                           // A double-click closes the dialog with IDOK and takes the selected
                           // row's name and index.
                           dlg.DoubleClick();
                       }),
                  IDOK);
        EXPECT_EQ(dlg.chosenName, c.chosenAfter);
        EXPECT_EQ(dlg.lastIndex, c.lastAfter);
        EXPECT_EQ(dlg.nameWidth, 100);
        EXPECT_EQ(dlg.driverWidth, 200);
        if (c.drivers.size() == 2) {
            EXPECT_EQ(dlg.rows[1].driver, "PG");
            EXPECT_EQ(dlg.rows[2].driver, "");
        }
    }
    EXPECT_EQ(CConnectODBCDlg().caption(), "データソースの選択");
}

TEST(SqlServerDialog, OkChecksAndTheConnectOption) {
    struct Case {
        const char* name;
        bool trusted;
        std::string server, database, user;
        bool closes;
        std::string message;
        std::string option;
    };
    // When trusted, no server, database or user is needed. The option always holds
    // Trusted_Connection=Yes or No, then database=. A value holding ";" or a brace is wrapped in
    // braces with each "}" doubled: "{d}" becomes "{" + "{d}}" + "}".
    const Case cases[] = {
        {"trusted: nothing needed", true, "", "", "", true, "",
         "Trusted_Connection=Yes;database=;"},
        {"all three", false, "srv", "売上DB", "sa", true, "",
         "Trusted_Connection=No;database=売上DB;"},
        {"no server", false, "", "d", "sa", false, "サーハー名を入力してください。", ""},
        {"no database", false, "srv", "", "sa", false, "データベース名を入力してください。", ""},
        {"no user", false, "srv", "d", "", false, "ユーザ名を入力してください。", ""},
        // A separator or a brace in the name stays inside its value.
        {"a key in the name", false, "srv", "d;Trusted_Connection=Yes", "sa", true, "",
         "Trusted_Connection=No;database={d;Trusted_Connection=Yes};"},
        {"a brace in the name, trusted", true, "", "{d}", "", true, "",
         "Trusted_Connection=Yes;database={{d}}};"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boxes boxes;
        CConnectSQLServerDlg dlg;
        const INT_PTR result = Open(dlg, [&](LogonDialog&) {
            dlg.trusted = c.trusted;
            dlg.TypeServer(c.server);
            dlg.databaseText = c.database;
            dlg.userText = c.user;
            dlg.passwordText = "pw";
            dlg.OnOK();
        });
        EXPECT_EQ(result, c.closes ? IDOK : IDCANCEL);
        const std::vector<std::string> texts = boxes.Texts();
        EXPECT_EQ(texts.empty() ? "" : texts[0], c.message);
        if (c.closes) {
            EXPECT_EQ(dlg.connectOption, c.option);
            EXPECT_EQ(dlg.password, "pw");  // taken even when trusted
        }
    }
}

// FillFromOption matches "yes" ignoring case and trims " sales " to "sales". Two drop-downs call
// fetchServers only once, and the three names fetched are kept in serverList.
TEST(SqlServerDialog, FillsFromTheOptionAndFetchesTheServersOnce) {
    CConnectSQLServerDlg dlg;
    dlg.server = "sv";
    dlg.FillFromOption("Trusted_Connection=yes;database= sales ;");
    EXPECT_TRUE(dlg.trusted);
    EXPECT_EQ(dlg.databaseText, "sales");
    int fetched = 0;
    dlg.fetchServers = [&](std::vector<std::string>& list) {
        ++fetched;
        list = {"ZETA", "SVR1", "alpha"};
    };
    Open(dlg, [&](LogonDialog&) {
        EXPECT_EQ(dlg.serverBox.text, "sv");
        EXPECT_EQ(dlg.serverBox.selected, -1);
        dlg.DropDown();
        dlg.DropDown();
        // Sorted, and the kept text selects the entry it begins.
        EXPECT_EQ(dlg.serverBox.entries, (std::vector<std::string>{"alpha", "SVR1", "ZETA"}));
        EXPECT_EQ(dlg.serverBox.text, "SVR1");
        // Cancel, so nothing typed is taken back into the members.
        dlg.OnCancel();
    });
    EXPECT_EQ(fetched, 1);
    EXPECT_EQ(dlg.serverList.size(), 3u);
}

// The option read back gives the name the dialog was given, and a key
// hidden in a name turns nothing on.
TEST(SqlServerDialog, OptionReadsBackWhatItBuilds) {
    // Each name, including ones with a separator, braces, surrounding spaces or no text at all, is
    // built with MakeConnectOption for both trusted values and must read back exactly. " a=b "
    // keeps its spaces here, while the plain " sales " above is trimmed.
    for (const std::string name : {"sales", "d;Trusted_Connection=Yes", "{d}}", " a=b ", ""}) {
        SCOPED_TRACE(name);
        for (const bool trusted : {false, true}) {
            CConnectSQLServerDlg dlg;
            dlg.FillFromOption(MakeConnectOption(trusted, name));
            EXPECT_EQ(dlg.databaseText, name);
            EXPECT_EQ(dlg.trusted, trusted);
        }
    }
}

}  // namespace
