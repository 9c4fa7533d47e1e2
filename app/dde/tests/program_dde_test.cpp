// The program driven from outside, offscreen: `vantor goods.kqf` running,
// `vantor --dde` sends the logon, a destination, a command and the run; the
// CSV it writes is compared with one written by hand, and the program ends
// by itself with its settings written. A second start hands its file to the
// running program.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/settings/records.h"
#include "datasource.h"
#include "settings/registry.h"
#include "testsupport/programrun.h"
#include "testsupport/scopedenv.h"
#include "testsupport/settingsfolders.h"
#include "testsupport/tempfolder.h"
#include "workbooktest/package.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kTimeout = 120s;

// A program started in the background, killed if a test leaves it running.
class Background {
  public:
    explicit Background(const std::vector<std::string>& args) {
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
    }
    ~Background() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0; }
    // The exit code once it ended by itself; -1 when it did not in time.
    int Wait() {
        const auto deadline = std::chrono::steady_clock::now() + kTimeout;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) return -1;
            std::this_thread::sleep_for(20ms);
        }
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool Running() { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

  private:
    pid_t pid_ = 0;
};

class ProgramDde : public ::testing::Test {
  protected:
    ProgramDde() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // The ODBC libraries keep memory to the end that the leak check
        // cannot name (see testsupport::RunProgram).
        const char* asan = std::getenv("ASAN_OPTIONS");
        savedAsan_ = asan ? asan : "";
        setenv("ASAN_OPTIONS", (savedAsan_ + ":detect_leaks=0").c_str(), 1);
        db2test::UseTestDrivers(odbc_.path());
        fs::create_symlink(VANTOR_DRIVER, folders_.module() / "qorapid.so");
    }
    ~ProgramDde() override { setenv("ASAN_OPTIONS", savedAsan_.c_str(), 1); }

    // The walk-through's database and command file, the remembered logon
    // on it.
    void MakeDemo() {
        ASSERT_EQ(testsupport::RunProgram(VANTOR_WALKTHROUGH, {demo_.path().string()}), 0);
        app::CConnectData connect;
        connect.Load();
        connect.connectDbIndex = 5;  // ODBC
        connect.memorySet = 1;
        connect.memoryServer = Server();
        connect.Save();
        ASSERT_TRUE(app::AppProfile().Flush());
    }
    std::string Server() const {
        return "DRIVER={Vantor SQLite};Database=" + (demo_ / "goods.db").string();
    }
    fs::path Socket() const { return folders_.runtime() / "vantor" / "dde"; }

    // Waits until the program listens.
    bool Listening(Background& program) {
        const auto deadline = std::chrono::steady_clock::now() + kTimeout;
        while (!fs::exists(Socket())) {
            if (!program.Running() || std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }
    int Dde(const std::string& text) {
        return testsupport::RunProgram(VANTOR_PROGRAM, {"--dde", text}, {}, demo_ / "dde.log");
    }

    testsupport::SettingsFolders folders_;
    testsupport::TempFolder odbc_;
    testsupport::TempFolder demo_;
    std::string savedAsan_;
};

TEST_F(ProgramDde, AStoredCommandAndAnSqlTextRunToCsvAndTheProgramEnds) {
    MakeDemo();
    struct Case {
        const char* name;
        std::vector<std::string> strings;
        std::string csv;
    };
    const std::string out = (demo_ / "out.csv").string();
    const Case cases[] = {
        {"stored command",
         {"[TaviConnect(" + Server() + ",,)]", "[TaviOutput(1," + out + ",0)]",
          "[TaviCommand(" + (demo_ / "goods.kqf").string() + ",商品一覧)]", "[TaviExecute()]"},
         "1,りんご,120.5,2026-01-05,青森産\r\n"
         "2,ﾊﾞﾅﾅ,98,2026-02-10,\r\n"
         "3,葡萄「巨峰」,1280,2026-03-15,箱入り\r\n"
         "4,Lemon,-7.25,2025-12-31,値引き\r\n"},
        {"SQL text, column names",
         {"[TaviConnect(" + Server() + ",,)]", "[TaviOutput(1," + out + ",1)]",
          "[TaviWrite(0,SELECT id, name )]", "[TaviWrite(1,FROM goods WHERE id > 2 ORDER BY id)]",
          "[TaviExecute()]"},
         "id,name\r\n3,葡萄「巨峰」\r\n4,Lemon\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(out);
        Background program({VANTOR_PROGRAM, (demo_ / "goods.kqf").string()});
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(Listening(program));
        for (const std::string& s : c.strings) EXPECT_EQ(Dde(s), 0) << s;
        EXPECT_EQ(program.Wait(), 0);
        EXPECT_EQ(testsupport::ReadFileBytes(out), c.csv);
        EXPECT_FALSE(fs::exists(Socket())) << "the socket was left behind";
        EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, "Software\\TOLQ\\Vantor\\Multi\\VantorExe",
                              "UseRibbonBar"),
                  1u);
    }
    // Nobody runs now.
    EXPECT_EQ(Dde("[TaviExecute()]"), 2);
}

// Started without a file on the private PostgreSQL cluster: the logon,
// password included, comes only from TaviConnect.
TEST_F(ProgramDde, TheLogonWithAPasswordComesFromTaviConnect) {
    db2test::Database db(db2test::Kind::Postgres, demo_);
    ASSERT_TRUE(db.ok());
    ASSERT_EQ(db.logon().server.find(','), std::string::npos) << "a comma would split it";
    db.Shell(
        "CREATE TABLE 在庫 (id INTEGER, 品名 VARCHAR(20));"
        "INSERT INTO 在庫 VALUES (1, 'りんご'), (2, 'a,b');");
    {
        app::CConnectData connect;
        connect.Load();
        connect.connectDbIndex = 5;  // ODBC
        connect.Save();
        app::CGeneralData general;
        general.Load();
        general.openingDlg = 0;  // no start dialog in the way
        general.Save();
        ASSERT_TRUE(app::AppProfile().Flush());
    }
    const std::string out = (demo_ / "在庫.csv").string();
    const fs::path log = demo_ / "program.log";
    Background program({"/bin/sh", "-c",
                        "exec " + testsupport::ShellQuoted(VANTOR_PROGRAM) + " >" +
                            testsupport::ShellQuoted(log.string()) + " 2>&1"});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(Listening(program));
    const db2test::Logon& logon = db.logon();
    EXPECT_EQ(Dde("[TaviConnect(" + logon.server + "," + logon.user + "," + logon.password + ")]"),
              0);
    EXPECT_EQ(Dde("[TaviOutput(1," + out + ",1)]"), 0);
    EXPECT_EQ(Dde("[TaviWrite(1,SELECT id, 品名 FROM 在庫 ORDER BY id)]"), 0);
    EXPECT_EQ(Dde("[TaviExecute()]"), 0);
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(out), "id,品名\r\n1,りんご\r\n2,\"a,b\"\r\n");
    ASSERT_FALSE(logon.password.empty());
    EXPECT_EQ(testsupport::ReadFileBytes(log).find(logon.password), std::string::npos);
}

// The spreadsheet destination (even kinds): the book and sheet TaviOutput
// names get the rows from the cell it names, and the book is saved there;
// only kind 2 (string data) keeps a code's leading zeros, as text.
TEST_F(ProgramDde, TaviExecuteSavesTheNamedBookWithTextOnlyForKindTwo) {
    MakeDemo();
    // Without a display the program also keeps a copy where the user finds
    // it: in a documents folder of the test's own.
    testsupport::ScopedEnv env;
    env.Set("HOME", demo_.path().c_str());
    env.Set("XDG_CONFIG_HOME", (demo_ / "config").c_str());
    using Cells = std::map<std::string, std::string>;
    const struct {
        int kind;
        Cells cells;
    } cases[] = {
        {0, {{"B2", "code"}, {"C2", "id"}, {"B3", "#123"}, {"C3", "#3"}}},
        {2, {{"B2", "code"}, {"C2", "id"}, {"B3", "00123"}, {"C3", "#3"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const fs::path book = demo_ / ("tavi" + std::to_string(c.kind));
        Background program({VANTOR_PROGRAM, (demo_ / "goods.kqf").string()});
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(Listening(program));
        for (const std::string& s :
             {"[TaviConnect(" + Server() + ",,)]",
              "[TaviOutput(" + std::to_string(c.kind) + "," + book.string() + ".結果,R2C2,1)]",
              std::string("[TaviWrite(1,SELECT '00123' AS code, id FROM goods WHERE id = 3)]"),
              std::string("[TaviExecute()]")}) {
            EXPECT_EQ(Dde(s), 0) << s;
        }
        EXPECT_EQ(program.Wait(), 0);
        const fs::path saved = book.string() + ".xlsx";
        ASSERT_TRUE(fs::exists(saved));
        EXPECT_NE(workbooktest::Unzip(saved, "xl/workbook.xml").find("name=\"結果\""),
                  std::string::npos);
        const workbooktest::SheetXml sheet(saved, 1);
        Cells cells;
        for (const auto& [ref, cell] : sheet.cells) {
            const std::string type = cell.attribute("t").value();
            cells[ref] = (type == "s" || type == "inlineStr" ? "" : "#") + sheet.Text(ref);
        }
        EXPECT_EQ(cells, c.cells);
    }
}

TEST_F(ProgramDde, ASecondStartHandsItsFileToTheRunningProgram) {
    MakeDemo();
    fs::copy_file(demo_ / "goods.kqf", demo_ / "other (2).kqf");
    Background program({VANTOR_PROGRAM, (demo_ / "goods.kqf").string()});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(Listening(program));
    // A relative name is sent as the full path; the answer is the second
    // start's exit code.
    EXPECT_EQ(testsupport::RunProgram(VANTOR_PROGRAM, {"other (2).kqf"}, demo_.path()), 0);
    // Without a file the running program comes to the front.
    EXPECT_EQ(testsupport::RunProgram(VANTOR_PROGRAM, {}, demo_.path()), 0);
    EXPECT_EQ(Dde("[Open(x)]"), 1);
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(Dde("[TaviExecute()]"), 0);
    EXPECT_EQ(program.Wait(), 0);
}

}  // namespace
