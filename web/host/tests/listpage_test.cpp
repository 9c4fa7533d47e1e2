// A list page as the generators write it, served by the host over loopback:
// the Command component of QorWebRuntime reads a stored command from a
// command file in the site and runs it on a SQLite file through the DB2
// driver module; the page shows its rows ten at a time.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>

#include "commandfiles.h"
#include "datasource.h"
#include "frame/registration.h"
#include "httplib.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"
#include "text/encoding.h"
#include "web/pagegen.h"
#include "web/runtime/messages.h"
#include "web/runtime/module.h"
#include "webhost/server.h"

namespace fs = std::filesystem;

namespace {

using namespace runtimetest;

// The data source name shared by odbc.ini and the generated page.
constexpr const char* kDsn = "vantorlist";

// Generates a list-type result page for command "rows" with numOfPage rows per page. The command
// file is named by a drive path, while the file itself is saved in the site folder. The column
// callback fills nothing and returns S_OK, and a failed generation yields an empty string, which
// SetUp asserts against.
std::string GenerateListPage(long numOfPage) {
    webpages::PageSpec page;
    page.id = 1;
    page.pageType = webpages::kPageResult;
    page.outputType = webpages::kOutputList;
    page.title = "品目一覧";
    page.commandFile = "C:\\sites\\items.kqf";
    page.commandName = "rows";
    page.fileName = "list.asp";
    page.dbKind = DB_ODBC;
    page.server = kDsn;
    page.numOfPage = numOfPage;
    page.noResultMsg = "該当データがありません。";
    webpages::PageTree tree;
    webpages::FormatSpec format;
    format.buttonCaptions = {"", "", "", "", "次へ", "前へ", "先頭", "最後"};
    webpages::GenContext ctx;
    ctx.codeKind = webpages::kCodeAsp;
    webpages::CPageGen gen(
        page, tree, format, ctx, nullptr, nullptr,
        [](const webpages::PageSpec&, bool, webpages::CommandColumns*) { return S_OK; });
    return gen.GenerateResultPage().value_or("");
}

class ListPage : public ::testing::Test {
  protected:
    void SetUp() override {
        // Points the runtime at the folder holding the driver module so it can be loaded.
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     fs::path(VANTOR_QORAPID).parent_path().string());
        // Registers the library that holds web::runtime::InstanceCount, so pages can create its
        // components.
        ASSERT_EQ(
            frame::RegisterLibraryOf(reinterpret_cast<const void*>(&web::runtime::InstanceCount)),
            S_OK);
        ASSERT_TRUE(db_.ok());
        // A recursive CTE fills items with ids 1 to 25 named 品1 to 品25; at ten rows per page that
        // makes pages of 10, 10 and 5.
        db_.Shell(
            "CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(20));"
            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 25) "
            "INSERT INTO items SELECT i, '品' || i FROM c;");
        // The page names its data source by name, as a site's pages do.
        std::string file = (databases_ / "list.db").string();
        // The database helper chooses the file name, so the last .db file in the folder wins, with
        // list.db used only if none is found.
        for (const auto& entry : fs::directory_iterator(databases_.path())) {
            if (entry.path().extension() == ".db") file = entry.path().string();
        }
        std::ofstream(databases_ / "odbc.ini")
            << "[" << kDsn << "]\nDriver=Vantor SQLite\nDatabase=" << file
            << "\nStepAPI=1\nTimeout=5000\n";
        site_ = databases_ / "site";
        fs::create_directories(site_);
        {
            // The braces release the command file object once it is saved.
            ComPtr<ICommandFile> commands = NewFile(DB_ODBC);
            AddUserSql(commands.get(), "rows", "SELECT id, name FROM items ORDER BY id");
            Save(commands.get(), (site_ / "items.kqf").string());
        }
        std::string text = GenerateListPage(10);
        ASSERT_FALSE(text.empty());
        // The page is saved as CP932, like the other site pages.
        std::ofstream(site_ / "list.asp", std::ios::binary) << *Utf8ToCp932(text);
        webhost::HostOptions options;
        options.site = site_;
        options.port = 0;
        host_ = std::make_unique<webhost::WebHost>(options);
        std::string error;
        port_ = host_->Start(&error);
        ASSERT_GT(port_, 0) << error;
    }
    void TearDown() override { host_.reset(); }

    // A fresh client per call; a non-200 answer is reported with its body, but the text is still
    // returned. A failed request gives "(no answer)" and a body that is not CP932 gives "(not
    // CP932)".
    std::string Get(const std::string& target) {
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(60, 0);
        auto r = c.Get(target);
        if (!r) return "(no answer)";
        EXPECT_EQ(r->status, 200) << *Cp932ToUtf8(r->body);
        return Cp932ToUtf8(r->body).value_or("(not CP932)");
    }

    testsupport::SettingsFolders folders_;
    testsupport::TempFolder databases_;
    // Declared after databases_ because members are initialised in declaration order and the
    // database is created inside that folder.
    db2test::Database db_{db2test::Kind::Sqlite, databases_};
    fs::path site_;
    std::unique_ptr<webhost::WebHost> host_;
    int port_ = 0;
};

// The cells of the result table in order.
std::vector<std::string> Cells(const std::string& html) {
    std::vector<std::string> out;
    // The lazy capture with trimmed whitespace turns "<td> 1 </td>" into "1"; a cell holding a tag
    // does not match at all.
    static const std::regex cell("<td>\\s*([^<]*?)\\s*</td>");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), cell);
         it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

std::string Hidden(const std::string& html, const std::string& name) {
    std::smatch m;
    // The name goes into the pattern unescaped, so it must hold no regex metacharacters; the first
    // element whose value directly follows the name wins.
    std::regex field("name=\"" + name + "\" value=\"([^\"]*)\"");
    return std::regex_search(html, m, field) ? m[1].str() : "(none)";
}

TEST_F(ListPage, RowsAndPagingFieldsPageByPage) {
    // qorPAGETOP is the first row shown, counted from 1: 21 shows rows 21 to 25 with no next link.
    // The hidden fields keep page size 10 and total 25 on every page.
    struct Case {
        const char* target;
        std::vector<std::string> cells;
        const char* range;
        bool next, previous;
    } cases[] = {
        {"/list.asp",
         {"1", "品1", "2", "品2", "3", "品3", "4", "品4", "5",  "品5",
          "6", "品6", "7", "品7", "8", "品8", "9", "品9", "10", "品10"},
         "[ 1 - 10 ] 25 件",
         true,
         false},
        {"/list.asp?qorPAGETOP=11",
         {"11", "品11", "12", "品12", "13", "品13", "14", "品14", "15", "品15",
          "16", "品16", "17", "品17", "18", "品18", "19", "品19", "20", "品20"},
         "[ 11 - 20 ] 25 件",
         true,
         true},
        {"/list.asp?qorPAGETOP=21",
         {"21", "品21", "22", "品22", "23", "品23", "24", "品24", "25", "品25"},
         "[ 21 - 25 ] 25 件",
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        std::string html = Get(c.target);
        EXPECT_EQ(Cells(html), c.cells) << html;
        EXPECT_NE(html.find(c.range), std::string::npos) << html;
        EXPECT_EQ(html.find("[次のページ]") != std::string::npos, c.next);
        EXPECT_EQ(html.find("[前のページ]") != std::string::npos, c.previous);
        EXPECT_EQ(Hidden(html, "qorNOOFPAGE"), "10");
        EXPECT_EQ(Hidden(html, "qorTOTALREC"), "25");
    }
    // The requested top row is written back into the page's hidden field.
    EXPECT_EQ(Hidden(Get("/list.asp?qorPAGETOP=11"), "qorPAGETOP"), "11");
    // Column captions head the table.
    std::string first = Get("/list.asp");
    EXPECT_NE(first.find("<th>id</th>"), std::string::npos) << first;
    EXPECT_NE(first.find("<th>name</th>"), std::string::npos);
}

// The program itself: vantor-web, started on a settings store that lacks
// the Command component, registers it and serves the generated page through
// it.
TEST_F(ListPage, TheProgramRegistersTheComponentAndServesThePage) {
    // With both ProgIDs deleted, CLSIDFromProgID fails, so its later success proves the program
    // registered them itself.
    ASSERT_TRUE(RegDeleteTree(HKEY_CLASSES_ROOT, "QorWeb.Command"));
    ASSERT_TRUE(RegDeleteTree(HKEY_CLASSES_ROOT, "QorWeb.Command.1"));
    CLSID clsid;
    ASSERT_NE(CLSIDFromProgID("QorWeb.Command", &clsid), S_OK);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child sends stdout into the pipe and execs the program; _exit(127) runs only if
        // execl fails, and it skips the test's destructors in the child.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        const std::string site = site_.string();
        // The pool keeps its connections until the process ends, by design;
        // what the ODBC drivers hold for them goes with the exit.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        execl(VANTOR_WEB_PROGRAM, "vantor-web", "serve", site.c_str(), "--port", "0",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    // The first line is the address it serves.
    std::string line;
    char ch = 0;
    while (read(out[0], &ch, 1) == 1 && ch != '\n') line += ch;
    close(out[0]);
    std::smatch m;
    // regex_match needs the whole line to be the loopback address with its trailing slash.
    const bool served = std::regex_match(line, m, std::regex("http://127\\.0\\.0\\.1:([0-9]+)/"));
    std::string html;
    if (served) {
        httplib::Client c("127.0.0.1", std::stoi(m[1].str()));
        c.set_read_timeout(60, 0);
        if (auto r = c.Get("/list.asp")) html = Cp932ToUtf8(r->body).value_or("(not CP932)");
    }
    // The child is stopped and reaped before any assertion, so a failed one cannot leave it
    // running; a clean stop must exit with status 0.
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(served) << line;
    EXPECT_NE(html.find("[ 1 - 10 ] 25 件"), std::string::npos) << html;
    EXPECT_EQ(Cells(html).size(), 20u) << html;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(CLSIDFromProgID("QorWeb.Command", &clsid), S_OK);
    // The ProgID now maps to CLSID_Command.
    EXPECT_EQ(clsid, CLSID_Command);
}

// The Command's own failure reaches the page's Err: its HRESULT and its
// Japanese message; only QorWeb's ProgIDs can be created.
TEST_F(ListPage, ComponentFailuresAndForeignObjectsReachErr) {
    // Execute on a new Command fails; the page prints the number, the description and whether the
    // number equals &H80042711, which is -2147211503 as a signed 32-bit value. It then clears Err
    // and tries a ProgID outside the allowed set, which must set Err and leave f Empty.
    std::ofstream(site_ / "err.asp", std::ios::binary)
        << "<% On Error Resume Next\nset q = Server.CreateObject(\"QorWeb.Command\")\n"
           "q.Execute()\n%><%= Err.Number %>|<%= Err.Description %>|<%= Err.Number = &H80042711 %>"
           "<% Err.Clear\nset f = Server.CreateObject(\"Scripting.FileSystemObject\")\n%>|"
           "<%= Err.Number <> 0 %>|<%= IsEmpty(f) %>";
    EXPECT_EQ(Get("/err.asp"),
              "-2147211503|" + web::runtime::MessageText(1001) + "|True|True|True");
}

// A page whose query outlasts the request's deadline: the host answers 503
// and the query is cancelled on the server, not left running.
TEST(Deadline, CancelsTheRunningQueryOnPostgres) {
    testsupport::SettingsFolders folders;
    testsupport::TempFolder folder;
    RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                 fs::path(VANTOR_QORAPID).parent_path().string());
    ASSERT_EQ(frame::RegisterLibraryOf(reinterpret_cast<const void*>(&web::runtime::InstanceCount)),
              S_OK);
    db2test::Database db(db2test::Kind::Postgres, folder);
    ASSERT_TRUE(db.ok());
    const fs::path site = folder / "site";
    fs::create_directories(site);
    const db2test::Logon& logon = db.logon();
    // The query sleeps 30 seconds and carries a marker column, so the check below can find it in
    // pg_stat_activity.
    std::ofstream(site / "sleep.asp", std::ios::binary)
        << "<% set c = Server.CreateObject(\"QorWeb.Connection\")\n"
        << "c.DBKind = 5\nc.Server = \"" << logon.server << "\"\n"
        << "hr = c.Connect(\"\", \"" << logon.user << "\", \"" << logon.password << "\")\n"
        << "hr = c.QuerySQL(\"SELECT pg_sleep(30), 'vantor-deadline' AS mark\", false)\n"
        << "hr = c.Move(0, 1)\n%>done";
    webhost::HostOptions options;
    options.site = site;
    options.port = 0;
    // A 1.5 s deadline, far shorter than the sleep.
    options.deadline = std::chrono::milliseconds(1500);
    webhost::WebHost host(options);
    std::string error;
    int port = host.Start(&error);
    ASSERT_GT(port, 0) << error;
    httplib::Client c("127.0.0.1", port);
    c.set_read_timeout(60, 0);
    auto start = std::chrono::steady_clock::now();
    auto r = c.Get("/sleep.asp");
    auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 503) << *Cp932ToUtf8(r->body);
    // Under 20 seconds shows the answer did not wait for the 30 s sleep.
    EXPECT_LT(took, std::chrono::seconds(20));
    // No session of the cluster is still sleeping on the page's behalf.
    std::string sleeping = db.ShellQuery(
        "SELECT count(*) FROM pg_stat_activity WHERE query LIKE '%vantor-deadline%' "
        "AND state = 'active' AND pid <> pg_backend_pid()");
    // Trims trailing newlines and spaces from the shell's output before comparing with "0".
    sleeping.erase(sleeping.find_last_not_of("\n ") + 1);
    EXPECT_EQ(sleeping, "0");
}

}  // namespace
