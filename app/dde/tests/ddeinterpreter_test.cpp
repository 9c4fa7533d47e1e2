// The DDE strings over a recording view and the real query designer
// control: what each interpreter accepts, queues, sets and runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dde/ddeinterpreter.h"
#include "app/frame/frameinterface.h"
#include "dbcommon/enums.h"
#include "designer/vantorctrl.h"

namespace {

using app::DdeInterpreter;
using app::TaviInfo;

// Records what the interpreters ask of the view; the control is the real
// one, not connected.
class RecordingView final : public app::DdeView {
  public:
    // Returns the old value and keeps the new one for driven().
    int SetDdeDriven(int driven) override {
        const int old = driven_;
        driven_ = driven;
        return old;
    }
    _DVantor* Control() override { return control.get(); }
    int Screen() override { return screen; }
    int DbKind() override { return dbKind; }
    bool OpenCommandFile(const std::string& path) override {
        log.push_back("open " + path);
        return openSucceeds;
    }
    void StartConnectedCommandFile() override {
        log.push_back("new file");
        // The connection follows connects only once a command file starts, so a test can make the
        // logon fail.
        connected = connects;
    }
    bool IsConnected() override { return connected; }
    bool RunTavi(const TaviInfo& o, const TaviInfo& c) override {
        // A run is logged as the output's fields, then the command's, joined by '|', so one string
        // checks a whole run.
        log.push_back("run " + std::to_string(o.outputKind) + "|" + o.destination + "|" + o.sheet +
                      "|" + std::to_string(o.row) + "|" + std::to_string(o.column) + "|" +
                      std::to_string(o.option) + "|" + c.commandFile + "|" + c.commandName + "|" +
                      c.values + "|" + c.sql);
        return runSucceeds;
    }
    void CloseAfterRun() override { log.push_back("close"); }

    int driven() const { return driven_; }

    // A real control, so TaviConnect's setters can be read back.
    ComPtr<designer::CVantorCtrl> control = MakeComObject<designer::CVantorCtrl>();
    std::vector<std::string> log;
    int screen = app::SCREEN_MAIN;
    int dbKind = DB_ODBC;
    bool openSucceeds = true;
    bool connected = false;
    bool connects = true;
    bool runSucceeds = true;

  private:
    int driven_ = 0;
};

// Reads one string property of the control through a getter member pointer.
std::string Text(HRESULT (_DVantor::*get)(BSTR*), _DVantor& c) {
    BSTR value;
    (c.*get)(&value);
    return value.str();
}

class Dde : public ::testing::Test {
  protected:
    // Every string goes through OnDDECommand, as the program's handler sends it.
    BOOL Run(const std::string& text) { return dde_.OnDDECommand(text); }
    const TaviInfo& Entry(int i) const { return dde_.Queue()[i]; }
    _DVantor& control() { return *view_.control; }

    RecordingView view_;
    // Declared after view_, so view_ exists when the interpreter is given it.
    DdeInterpreter dde_{view_};
};

// One interpreter takes every case: the refused strings reach no view call, and the accepted
// TaviWrite mode 0 only fills the SQL buffer.
TEST_F(Dde, EveryStringMarksTheViewAndOnlyExactPrefixesAreAccepted) {
    struct Case {
        const char* text;
        BOOL accepted;
    };
    const Case cases[] = {
        {"[Open(a.kqf)]", FALSE},           // the prefix is case-sensitive
        {"[open(", FALSE},                  // no path, no end
        {"[open(a.kqf)", FALSE},            // no final ")]"
        {"[taviWrite(0,x)]", FALSE},        // case again
        {"[TaviWrite(0,x)] ", FALSE},       // something after ")]"
        {"TaviWrite(0,x)", FALSE},          // no bracket
        {"[TaviWrite(0,x)]", TRUE},         //
        {"[TaviOutput(1,out.csv)]", FALSE}  // too few arguments
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Run(c.text), c.accepted);
    }
    // Even the refused strings leave the view DDE-driven.
    EXPECT_EQ(view_.driven(), 1);
    // log[0] is streamed only when the expectation fails, that is, when the log has an entry.
    EXPECT_TRUE(view_.log.empty()) << view_.log[0];
}

TEST_F(Dde, OpenTakesThePathToTheFinalBracket) {
    // The path keeps its space and parentheses, since it runs to the final ")]".
    EXPECT_TRUE(Run("[open(/tmp/売上 (2024).kqf)]"));
    view_.openSucceeds = false;
    EXPECT_FALSE(Run("[open(/tmp/missing.kqf)]"));
    EXPECT_EQ(view_.log,
              (std::vector<std::string>{"open /tmp/売上 (2024).kqf", "open /tmp/missing.kqf"}));
}

TEST_F(Dde, TaviConnectSetsTheAutoLogonByDatabaseKind) {
    // Three arguments under ODBC: the rest of the NEC fields stay as they
    // were.
    view_.dbKind = DB_ODBC;
    // Set first to show that an ODBC logon leaves the NEC schema alone.
    control().put_AutoLoginRDBSchema(BSTR("keep"));
    // Fills the SQL buffer, which the connect must empty.
    dde_.OnDDECommand("[TaviWrite(0,SELECT 1)]");
    // The server holds ';' and '=' but no comma, so it stays one argument; "ss" is a fourth
    // argument that ODBC does not read.
    EXPECT_TRUE(Run("[TaviConnect(DRIVER={X};Database=a.db,scott,pa,ss)]"));
    EXPECT_EQ(Text(&_DVantor::get_AutoLoginServer, control()), "DRIVER={X};Database=a.db");
    EXPECT_EQ(Text(&_DVantor::get_AutoLoginUserID, control()), "scott");
    EXPECT_EQ(Text(&_DVantor::get_AutoLoginPassword, control()), "pa");
    EXPECT_EQ(Text(&_DVantor::get_AutoLoginRDBSchema, control()), "keep");
    EXPECT_EQ(dde_.SqlBuffer(), "");  // emptied

    // NEC RDB: the RDB code by its table, missing arguments empty, "XX" 99.
    view_.dbKind = DB_NEC;
    struct Case {
        const char* text;
        SHORT rdb;
        const char* schema;
    };
    // Without a fourth argument the empty code maps to kOtherRdbKind; lower-case "if" is not in
    // the table.
    const Case cases[] = {
        {"[TaviConnect(srv,u,p)]", app::kOtherRdbKind, ""},
        {"[TaviConnect(srv,u,p,XX,acct,conn,dir,work,sch)]", app::kOtherRdbKind, "sch"},
        {"[TaviConnect(srv,u,p,R1,acct,conn,dir,work,sch)]", 0, "sch"},
        {"[TaviConnect(srv,u,p,R2)]", 1, ""},
        {"[TaviConnect(srv,u,p,AR)]", 2, ""},
        {"[TaviConnect(srv,u,p,OR)]", 3, ""},
        {"[TaviConnect(srv,u,p,IF)]", 4, ""},
        {"[TaviConnect(srv,u,p,if)]", app::kOtherRdbKind, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Reset each round, so an empty expected schema proves the connect wrote it.
        control().put_AutoLoginRDBSchema(BSTR("old"));
        EXPECT_TRUE(Run(c.text));
        SHORT rdb = -1;
        control().get_AutoLoginRDB(&rdb);
        EXPECT_EQ(rdb, c.rdb);
        EXPECT_EQ(Text(&_DVantor::get_AutoLoginRDBSchema, control()), c.schema);
    }
    view_.dbKind = DB_NEC;
    EXPECT_TRUE(Run("[TaviConnect(srv,u,p,R1,acct,conn,dir,work,sch)]"));
    EXPECT_EQ(Text(&_DVantor::get_AutoLoginAccountName, control()), "acct");
    EXPECT_EQ(Text(&_DVantor::get_AutoLoginConnectionID, control()), "conn");
    EXPECT_EQ(Text(&_DVantor::get_AutoLoginRDBDir, control()), "dir");
    EXPECT_EQ(Text(&_DVantor::get_AutoLoginRDBWorkFile, control()), "work");
}

TEST_F(Dde, TaviOutputQueuesDestinations) {
    struct Case {
        const char* text;
        BOOL accepted;
        int kind;
        const char* destination;
        const char* sheet;
        int row, column, option;
    };
    // "R3" gives row 3 and column 1; odd kinds read the third argument as the option, so "b.csv"
    // in the "3,a,b.csv,0" case becomes option 0 and the fourth argument is ignored.
    const Case cases[] = {
        {"[TaviOutput(2,Book1.Sheet1,R3C2)]", TRUE, 2, "Book1", "Sheet1", 3, 2, 0},
        {"[TaviOutput(2,Book1.Sheet1,r3c2,1)]", TRUE, 2, "Book1", "Sheet1", 3, 2, 1},
        {"[TaviOutput(0,Book1,R3)]", TRUE, 0, "Book1", "", 3, 1, 0},
        {"[TaviOutput(0,Book1.a.b,R)]", TRUE, 0, "Book1", "a.b", 1, 1, 0},
        {"[TaviOutput(0,Book1,R0C0)]", TRUE, 0, "Book1", "", 1, 1, 0},
        {"[TaviOutput(0,Book1,RCC5)]", TRUE, 0, "Book1", "", 5, 1, 0},
        {"[TaviOutput(2,Book1.Sheet1,C2)]", FALSE},
        {"[TaviOutput(2,Book1.Sheet1,)]", FALSE},
        {"[TaviOutput(1,out.csv,)]", TRUE, 1, "out.csv", "", 1, 1, 0},
        {"[TaviOutput(1,out.csv,1,ignored)]", TRUE, 1, "out.csv", "", 1, 1, 1},
        {"[TaviOutput(3,a,b.csv,0)]", TRUE, 3, "a", "", 1, 1, 0},
        {"[TaviOutput(1,out.csv)]", FALSE},
        {"[TaviOutput(1)]", FALSE},
    };
    // queued counts accepted cases, so each one is checked at its own index in the one shared
    // queue.
    int queued = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(Run(c.text), c.accepted);
        // A refused string must not grow the queue.
        ASSERT_EQ(dde_.Queue().GetSize(), queued + (c.accepted ? 1 : 0));
        if (!c.accepted) continue;
        const TaviInfo& e = Entry(queued++);
        EXPECT_EQ(e.entryKind, app::TAVI_OUTPUT);
        EXPECT_EQ(e.outputKind, c.kind);
        EXPECT_EQ(e.destination, c.destination);
        EXPECT_EQ(e.sheet, c.sheet);
        // Odd kinds do not set row and column, so only even kinds check them.
        if (c.kind % 2 == 0) {
            EXPECT_EQ(e.row, c.row);
            EXPECT_EQ(e.column, c.column);
        }
        EXPECT_EQ(e.option, c.option);
    }
}

TEST_F(Dde, TaviCommandAndTaviWriteQueueCommands) {
    // Values after the command name are joined with tabs.
    EXPECT_TRUE(Run("[TaviCommand(/d/売上.kqf,月次,2024,4,東京)]"));
    EXPECT_TRUE(Run("[TaviCommand(/d/a.kqf)]"));
    // Record and sheet-form screens refuse the string, so only the first two entries are queued.
    view_.screen = app::SCREEN_RECORD;
    EXPECT_FALSE(Run("[TaviCommand(/d/a.kqf,b)]"));
    view_.screen = app::SCREEN_SHEET_FORM;
    EXPECT_FALSE(Run("[TaviCommand(/d/a.kqf,b)]"));
    view_.screen = app::SCREEN_MAIN;
    ASSERT_EQ(dde_.Queue().GetSize(), 2);
    EXPECT_EQ(Entry(0).entryKind, app::TAVI_COMMAND);
    EXPECT_EQ(Entry(0).commandFile, "/d/売上.kqf");
    EXPECT_EQ(Entry(0).commandName, "月次");
    EXPECT_EQ(Entry(0).values, "2024\t4\t東京");
    EXPECT_EQ(Entry(1).commandName, "");
    EXPECT_EQ(Entry(1).values, "");

    // Mode 0 collects, mode 1 queues the whole buffer (commas kept) and
    // starts a new one; another mode empties it and is refused.
    EXPECT_TRUE(Run("[TaviWrite(0,SELECT a, b)]"));
    // Mode 1 appends " FROM T" to the buffered "SELECT a, b" and queues the whole text.
    EXPECT_TRUE(Run("[TaviWrite(1, FROM T)]"));
    EXPECT_TRUE(Run("[TaviWrite(1,SELECT 2)]"));
    EXPECT_TRUE(Run("[TaviWrite(0,SELECT 3)]"));
    // Mode 2 also drops the buffered "SELECT 3", so it never reaches the queue.
    EXPECT_FALSE(Run("[TaviWrite(2,x)]"));
    EXPECT_EQ(dde_.SqlBuffer(), "");
    // Without text, mode 1 queues the now empty buffer as entry 4.
    EXPECT_TRUE(Run("[TaviWrite(1)]"));
    ASSERT_EQ(dde_.Queue().GetSize(), 5);
    EXPECT_EQ(Entry(2).sql, "SELECT a, b FROM T");
    EXPECT_EQ(Entry(2).commandFile, "");
    EXPECT_EQ(Entry(3).sql, "SELECT 2");
    EXPECT_EQ(Entry(4).sql, "");
}

TEST_F(Dde, TaviExecuteRunsTheQueueAndCloses) {
    // A command before any destination goes to the screen at the first
    // cell; each destination replaces the last.
    Run("[TaviCommand(a.kqf,c1,v)]");
    Run("[TaviOutput(1,out.csv,1)]");
    Run("[TaviWrite(1,SELECT 1)]");
    Run("[TaviOutput(2,B.S,R4C5,0)]");
    Run("[TaviCommand(a.kqf,c2)]");
    EXPECT_TRUE(Run("[TaviExecute()]"));
    // The first command has no destination yet, so it runs with kind 0 at cell 1,1; the SQL text
    // takes out.csv with option 1, and the last command takes book B, sheet S at R4C5.
    EXPECT_EQ(view_.log, (std::vector<std::string>{
                             "new file",
                             "run 0|||1|1|0|a.kqf|c1|v|",
                             "new file",
                             "run 1|out.csv||1|1|1||||SELECT 1",
                             "new file",
                             "run 2|B|S|4|5|0|a.kqf|c2||",
                             "close",
                         }));
    // TaviExecute has emptied the queue.
    EXPECT_EQ(dde_.Queue().GetSize(), 0);

    // An empty queue still closes.
    view_.log.clear();
    // TaviExecute's own arguments are not read.
    EXPECT_TRUE(Run("[TaviExecute(ignored,args)]"));
    EXPECT_EQ(view_.log, std::vector<std::string>{"close"});

    // A failed run or a skipped entry answers FALSE; the rest still runs and
    // the program still closes.
    struct Case {
        const char* name;
        bool connects, runs;
        std::vector<std::string> log;
    };
    // Each TaviExecute starts from a default destination again, so both runs show kind 0 at 1,1;
    // when the logon fails the run is skipped and never logged.
    const Case cases[] = {
        {"run fails", true, false, {"new file", "run 0|||1|1|0||||SELECT 1", "close"}},
        {"logon fails", false, true, {"new file", "close"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view_.log.clear();
        // Each case starts unconnected, so StartConnectedCommandFile decides the logon.
        view_.connected = false;
        view_.connects = c.connects;
        view_.runSucceeds = c.runs;
        Run("[TaviWrite(1,SELECT 1)]");
        EXPECT_FALSE(Run("[TaviExecute()]"));
        EXPECT_EQ(view_.log, c.log);
    }

    // On the record screen the current file stays.
    view_.log.clear();
    view_.connected = true;
    view_.runSucceeds = true;
    view_.screen = app::SCREEN_RECORD;
    // Queued by calling TaviWrite directly, without OnDDECommand.
    dde_.TaviWrite("[TaviWrite(1,SELECT 1)]");
    EXPECT_TRUE(Run("[TaviExecute()]"));
    // The record screen skips the new file; connected is already true.
    EXPECT_EQ(view_.log, (std::vector<std::string>{"run 0|||1|1|0||||SELECT 1", "close"}));
}

}  // namespace
