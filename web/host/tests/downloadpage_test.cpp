// The generated CSV download page served by the host over a SQLite file,
// through the Command component: the bytes of the file by settings against
// texts written by hand, and the same files read back by the tree's CSV
// reader.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "commandfiles.h"
#include "datasource.h"
#include "frame/registration.h"
#include "httplib.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"
#include "text/csv.h"
#include "text/encoding.h"
#include "web/pagegen.h"
#include "web/runtime/module.h"
#include "webhost/server.h"
#include "workbooktest/package.h"

namespace fs = std::filesystem;

namespace {

using namespace runtimetest;

// One data source name per fixture: the driver manager keeps what it read
// of odbc.ini for the life of the process.
std::string NextDsn() {
    // The counter lives for the whole process, so each call gives a name not used before: the
    // first fixture gets vantorcsv1, the next vantorcsv2.
    static int made = 0;
    return "vantorcsv" + std::to_string(++made);
}
// Set by SetUp and read by GeneratePage into page.server, so pages must be generated only after
// SetUp has chosen the name for this fixture.
std::string dsn;

// Builds a result-page spec for the named command and runs the ASP generator on it with an empty
// tree and format; the defaulted attribute and excelForm are used only by the XML and spreadsheet
// tests.
std::string GeneratePage(const std::string& command, long outputType, bool header, bool charData,
                         long attribute = 0, const std::string& excelForm = {}) {
    webpages::PageSpec page;
    page.id = 1;
    page.pageType = webpages::kPageResult;
    page.outputType = outputType;
    page.attribute = attribute;
    page.excelFormName = excelForm;
    page.title = "出力";
    page.commandFile = "C:\\sites\\items.kqf";
    page.commandName = command;
    page.fileName = "out.asp";
    page.dbKind = DB_ODBC;
    page.server = dsn;
    page.outputColumnName = header;
    page.outputCharData = charData;
    page.noResultMsg = "該当データがありません。";
    webpages::PageTree tree;
    webpages::FormatSpec format;
    webpages::GenContext ctx;
    ctx.codeKind = webpages::kCodeAsp;
    // The column callback ignores its arguments and returns S_OK without filling the
    // CommandColumns, so the generator gets no column details from it.
    webpages::CPageGen gen(
        page, tree, format, ctx, nullptr, nullptr,
        [](const webpages::PageSpec&, bool, webpages::CommandColumns*) { return S_OK; });
    // An empty string stands for a failed generation; each test stops on it with
    // ASSERT_FALSE(page.empty()).
    return gen.GenerateResultPage().value_or("");
}

std::string GenerateCsvPage(const std::string& command, bool header, bool charData) {
    return GeneratePage(command, webpages::kOutputCsv, header, charData);
}

class CsvDownload : public ::testing::Test {
  protected:
    void SetUp() override {
        // The driver folder is written before the library is registered and before the host
        // starts.
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     fs::path(VANTOR_QORAPID).parent_path().string());
        // The library is found from the address of one of its functions,
        // web::runtime::InstanceCount.
        ASSERT_EQ(
            frame::RegisterLibraryOf(reinterpret_cast<const void*>(&web::runtime::InstanceCount)),
            S_OK);
        ASSERT_TRUE(db_.ok());
        // Chosen before odbc.ini is written below, so the file's section name and the page's
        // server name agree.
        dsn = NextDsn();
        // A comma, a quote, a line break, Japanese and NULL, each in a row.
        db_.Shell(
            "CREATE TABLE t (n INTEGER, s VARCHAR(40));"
            "INSERT INTO t VALUES (1, 'a,b');"
            "INSERT INTO t VALUES (2, 'say \"hi\"');"
            "INSERT INTO t VALUES (3, 'line' || char(13) || char(10) || 'two');"
            "INSERT INTO t VALUES (4, '日本語');"
            "INSERT INTO t VALUES (NULL, NULL);");
        std::string file;
        // Takes the path of the database file the Database object created; if several .db files
        // exist the last one listed wins, and with none the Database line stays empty.
        for (const auto& entry : fs::directory_iterator(databases_.path())) {
            if (entry.path().extension() == ".db") file = entry.path().string();
        }
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the host starts.
        std::ofstream(databases_ / "odbc.ini")
            << "[" << dsn << "]\nDriver=Vantor SQLite\nDatabase=" << file
            << "\nStepAPI=1\nTimeout=5000\n";
        site_ = databases_ / "site";
        fs::create_directories(site_);
        {
            // The scope releases the command file once it is saved, before the host opens
            // items.kqf.
            ComPtr<ICommandFile> commands = NewFile(DB_ODBC);
            AddUserSql(commands.get(), "two", "SELECT n AS \"n,1\", s FROM t ORDER BY rowid");
            AddUserSql(commands.get(), "one", "SELECT s FROM t ORDER BY rowid");
            // The sum-sheet form is named 一覧; the spreadsheet tests pass that same name to
            // GeneratePage and to the edited page call.
            AddSumSheetForm(AddTableCommand(commands.get(), "sheet", "t",
                                            {{"", "t", "n", "番号", TYPE_NUM, 4, 0, 1},
                                             {"", "t", "s", "名前", TYPE_SBCS, 40, 0, 1}})
                                .get(),
                            "一覧", 0);
            Save(commands.get(), (site_ / "items.kqf").string());
        }
        webhost::HostOptions options;
        options.site = site_;
        // Port 0 leaves the choice to Start, which returns the port in use, or a value of 0 or
        // less with the reason in error.
        options.port = 0;
        host_ = std::make_unique<webhost::WebHost>(options);
        std::string error;
        port_ = host_->Start(&error);
        ASSERT_GT(port_, 0) << error;
    }
    void TearDown() override { host_.reset(); }

    // The page's answer as it came, with its content type and disposition.
    std::string Fetch(const std::string& page, std::string* type, std::string* disposition) {
        // Every call overwrites out.asp with the page as CP932 bytes, so each fetch serves only
        // the page just generated.
        std::ofstream(site_ / "out.asp", std::ios::binary) << *Utf8ToCp932(page);
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(60, 0);
        auto r = c.Get("/out.asp");
        // A missing answer returns a sentinel text that then fails the caller's comparisons
        // instead of crashing.
        if (!r) return "(no answer)";
        EXPECT_EQ(r->status, 200);
        *type = r->get_header_value("Content-Type");
        *disposition = r->get_header_value("Content-Disposition");
        return r->body;
    }
    // The same as UTF-8.
    std::string Download(const std::string& page, std::string* type, std::string* disposition) {
        // A body that does not decode as CP932 comes back as "(not CP932)", which matches no
        // expected text.
        return Cp932ToUtf8(Fetch(page, type, disposition)).value_or("(not CP932)");
    }

    testsupport::SettingsFolders folders_;
    testsupport::TempFolder databases_;
    // Members are built in declaration order, so databases_ must stay above db_, which is
    // constructed from it.
    db2test::Database db_{db2test::Kind::Sqlite, databases_};
    fs::path site_;
    std::unique_ptr<webhost::WebHost> host_;
    int port_ = 0;
};

TEST_F(CsvDownload, FieldsAreQuotedOnlyWhereTheyMustAndReadBackWhole) {
    struct Case {
        const char* name;
        const char* command;
        bool header, charData;
        const char* bytes;
        std::vector<std::vector<std::string>> records;
    };
    // A field is quoted only if it holds a comma, a quote or a line break, and quotes inside are
    // doubled, so say "hi" becomes "say ""hi""". With charData each text becomes ="…" before
    // quoting: a,b becomes ="a,b" and then "=""a,b""". The numeric column is never wrapped, and
    // the NULL row gives empty fields.
    const Case cases[] = {
        {"header, plain values",
         "two",
         true,
         false,
         "\"n,1\",s\r\n1,\"a,b\"\r\n2,\"say \"\"hi\"\"\"\r\n3,\"line\r\ntwo\"\r\n4,日本語\r\n,\r\n",
         {{"n,1", "s"},
          {"1", "a,b"},
          {"2", "say \"hi\""},
          {"3", "line\ntwo"},
          {"4", "日本語"},
          {"", ""}}},
        {"no header, character data",
         "two",
         false,
         true,
         "1,\"=\"\"a,b\"\"\"\r\n2,\"=\"\"say \"\"\"\"hi\"\"\"\"\"\"\"\r\n"
         "3,\"=\"\"line\r\ntwo\"\"\"\r\n4,\"=\"\"日本語\"\"\"\r\n,\r\n",
         {{"1", "=\"a,b\""},
          {"2", "=\"say \"\"hi\"\"\""},
          {"3", "=\"line\ntwo\""},
          {"4", "=\"日本語\""},
          {"", ""}}},
        {"one column",
         "one",
         true,
         false,
         "s\r\n\"a,b\"\r\n\"say \"\"hi\"\"\"\r\n\"line\r\ntwo\"\r\n日本語\r\n\r\n",
         {{"s"}, {"a,b"}, {"say \"hi\""}, {"line\ntwo"}, {"日本語"}, {""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string page = GenerateCsvPage(c.command, c.header, c.charData);
        ASSERT_FALSE(page.empty());
        std::string type, disposition;
        const std::string file = Download(page, &type, &disposition);
        EXPECT_EQ(file, c.bytes);
        EXPECT_NE(type.find("text/csv"), std::string::npos) << type;
        EXPECT_EQ(disposition, "attachment; filename=Output.csv");
        // Reading the bytes back must undo the quoting. The CR LF inside the quoted field comes
        // back as LF, which is why the records show line\ntwo.
        CsvReader reader(file, ',');
        std::vector<std::vector<std::string>> records;
        // The loop stops at the first result other than kRecord. Fields are cleared after each
        // record, so records do not run together.
        for (std::vector<std::string> fields; reader.ReadFields(fields) == CsvRead::kRecord;
             fields.clear()) {
            records.push_back(fields);
        }
        EXPECT_EQ(records, c.records);
    }
}

// The XML pages, plain and rowset: CP932 bytes that libxml2 reads back
// with every value as it was (a character CP932 lacks as a reference).
TEST_F(CsvDownload, XmlPagesParseWithEveryValue) {
    // Attribute 0 puts each value in a child element of row and 1 puts it in an attribute of row.
    // The walk below collects both, so one expected list serves both.
    for (const long attribute : {0L, 1L}) {
        SCOPED_TRACE(attribute);
        const std::string page = GeneratePage("two", webpages::kOutputXml, true, false, attribute);
        ASSERT_FALSE(page.empty());
        std::string type, disposition;
        const std::string bytes = Fetch(page, &type, &disposition);
        EXPECT_EQ(type, "text/xml; charset=Shift_JIS");
        xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "out.xml",
                                      nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR);
        ASSERT_TRUE(doc) << bytes.substr(0, 400);
        std::vector<std::string> values;
        // The walk recurses through non-row elements. For each row it records name=value; for the
        // attributes and then for the element children, so the column named n,1 appears as n_1.
        std::function<void(xmlNode*)> walk = [&](xmlNode* n) {
            for (; n; n = n->next) {
                if (n->type != XML_ELEMENT_NODE) continue;
                if (std::string_view(reinterpret_cast<const char*>(n->name)) == "row") {
                    std::string row;
                    for (xmlAttr* a = n->properties; a; a = a->next) {
                        // xmlNodeGetContent returns a new copy that has to be released with
                        // xmlFree, as done right after.
                        xmlChar* v = xmlNodeGetContent(a->children);
                        row += std::string(reinterpret_cast<const char*>(a->name)) + "=" +
                               reinterpret_cast<const char*>(v) + ";";
                        xmlFree(v);
                    }
                    for (xmlNode* c = n->children; c; c = c->next) {
                        if (c->type != XML_ELEMENT_NODE) continue;
                        xmlChar* v = xmlNodeGetContent(c);
                        row += std::string(reinterpret_cast<const char*>(c->name)) + "=" +
                               reinterpret_cast<const char*>(v) + ";";
                        xmlFree(v);
                    }
                    values.push_back(row);
                    continue;
                }
                walk(n->children);
            }
        };
        walk(xmlDocGetRootElement(doc));
        xmlFreeDoc(doc);
        // Attribute values keep CR LF as references; element text reads a
        // line end as LF.
        const std::string lines = attribute ? "line\r\ntwo" : "line\ntwo";
        EXPECT_EQ(values, (std::vector<std::string>{"n_1=1;s=a,b;", "n_1=2;s=say \"hi\";",
                                                    "n_1=3;s=" + lines + ";", "n_1=4;s=日本語;",
                                                    "n_1=;s=;"}));
    }
}

// The spreadsheet-form page answers a real .xlsx: its values, sums and
// headings read back from the package.
TEST_F(CsvDownload, SpreadsheetFormPageAnswersAnXlsxPackage) {
    const std::string page = GeneratePage("sheet", webpages::kOutputExcel, true, false, 0, "一覧");
    ASSERT_FALSE(page.empty());
    std::string type, disposition;
    const std::string bytes = Fetch(page, &type, &disposition);
    EXPECT_EQ(type, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    EXPECT_EQ(disposition, "attachment; filename=\"一覧.xlsx\"");
    // An .xlsx is a ZIP package, and every ZIP file starts with the bytes PK.
    ASSERT_EQ(bytes.substr(0, 2), "PK") << bytes.substr(0, 200);
    // The bytes are saved in the site folder so that SheetXml can open the package and read its
    // first sheet.
    const fs::path xlsx = site_ / "一覧.xlsx";
    std::ofstream(xlsx, std::ios::binary) << bytes;
    workbooktest::SheetXml sheet(xlsx, 1);
    // Rows 2 to 6 hold the five table rows, and row 7 holds the subtotal and row 8 the total. C7
    // is 1+2+3+4 = 10 because the NULL row adds nothing, and C8 repeats it.
    const std::pair<const char*, const char*> cells[] = {
        {"A1", "番号"}, {"B1", "名前"}, {"A2", "1"},    {"B2", "a,b"}, {"B5", "日本語"},
        {"A7", "小計"}, {"C7", "10"},   {"A8", "合計"}, {"C8", "10"}};
    for (const auto& [ref, text] : cells) EXPECT_EQ(sheet.Text(ref), text) << ref;
    // The cells keep their formulas as well as their values: the subtotal sums A2:A6 and the total
    // sums the subtotal.
    EXPECT_EQ(std::string(sheet.cells.at("C7").child("f").text().get()), "SUM(A2:A6)");
    EXPECT_EQ(std::string(sheet.cells.at("C8").child("f").text().get()), "SUM(C7)");
}

// The sheet's HTML in a page the host serves, opened in headless Chromium:
// the table with its merges and widths, and a picture of it in the build
// folder.
TEST_F(CsvDownload, SheetHtmlInHeadlessChromium) {
    std::string page = GeneratePage("sheet", webpages::kOutputExcel, true, false, 0, "一覧");
    const std::string call = "hr = QORWEB.OutputExcelForm(\"\", \"一覧\")";
    const std::size_t at = page.find(call);
    ASSERT_NE(at, std::string::npos) << page;
    // The download call is replaced with OutputExcelForm2, whose returned HTML the page writes
    // inside a bare document. The ASSERT above stops the test if the generator no longer emits the
    // exact call text.
    page.replace(at, call.size(),
                 "Dim strSheet\r\nstrSheet = QORWEB.OutputExcelForm2(\"\", \"一覧\")\r\n"
                 "Response.Write(\"<html><head><title>一覧</title></head><body>\" & strSheet & "
                 "\"</body></html>\")");
    std::string type, disposition;
    const std::string html = Download(page, &type, &disposition);
    EXPECT_EQ(type, "text/html; charset=Shift_JIS");
    EXPECT_NE(html.find("<tr><td>番号</td><td>名前</td><td></td></tr>"), std::string::npos) << html;
    EXPECT_NE(html.find("<tr><td>合計</td><td></td><td style=\"text-align:right;\">10</td></tr>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<col style=\"width:85px\">"), std::string::npos) << html;

    // The browser path is fixed; without it the test stops with a hint instead of running the
    // command.
    const char* browser = "/usr/bin/chromium";
    ASSERT_TRUE(fs::exists(browser)) << "chromium is not installed (scripts/setup.sh)";
    const fs::path png = fs::path(VANTOR_REVIEW_DIR) / "webhost_sheet_review.png";
    // The old picture is deleted first, so the exists check below can only pass on a file made by
    // this run.
    fs::remove(png);
    // The command is cut off after 120 seconds, and its output is thrown away so only the exit
    // status counts.
    const std::string command = std::string("timeout 120 ") + browser +
                                " --headless --no-sandbox --disable-gpu --hide-scrollbars "
                                "--window-size=640,360 --screenshot='" +
                                png.string() + "' http://127.0.0.1:" + std::to_string(port_) +
                                "/out.asp >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(fs::exists(png));
    std::ifstream in(png, std::ios::binary);
    // The first eight bytes must be the PNG signature.
    std::string head(8, '\0');
    in.read(head.data(), 8);
    EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
    // More than 2000 bytes is taken as a sign that the picture holds a rendered table and not an
    // empty page.
    EXPECT_GT(fs::file_size(png), 2000u);
}

}  // namespace
