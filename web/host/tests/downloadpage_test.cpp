// The generated CSV download page served by the host over a SQLite file,
// through the Command component: the bytes of the file by settings against
// texts written by hand, and the same files read back by the tree's CSV
// reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

namespace fs = std::filesystem;

namespace {

using namespace runtimetest;

constexpr const char* kDsn = "vantorcsv";

std::string GenerateCsvPage(const std::string& command, bool header, bool charData) {
    webpages::PageSpec page;
    page.id = 1;
    page.pageType = webpages::kPageResult;
    page.outputType = webpages::kOutputCsv;
    page.title = "出力";
    page.commandFile = "C:\\sites\\items.kqf";
    page.commandName = command;
    page.fileName = "out.asp";
    page.dbKind = DB_ODBC;
    page.server = kDsn;
    page.outputColumnName = header;
    page.outputCharData = charData;
    page.noResultMsg = "該当データがありません。";
    webpages::PageTree tree;
    webpages::FormatSpec format;
    webpages::GenContext ctx;
    ctx.codeKind = webpages::kCodeAsp;
    webpages::CPageGen gen(
        page, tree, format, ctx, nullptr, nullptr,
        [](const webpages::PageSpec&, bool, webpages::CommandColumns*) { return S_OK; });
    return gen.GenerateResultPage().value_or("");
}

class CsvDownload : public ::testing::Test {
  protected:
    void SetUp() override {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     fs::path(VANTOR_QORAPID).parent_path().string());
        ASSERT_EQ(
            frame::RegisterLibraryOf(reinterpret_cast<const void*>(&web::runtime::InstanceCount)),
            S_OK);
        ASSERT_TRUE(db_.ok());
        // A comma, a quote, a line break, Japanese and NULL, each in a row.
        db_.Shell(
            "CREATE TABLE t (n INTEGER, s VARCHAR(40));"
            "INSERT INTO t VALUES (1, 'a,b');"
            "INSERT INTO t VALUES (2, 'say \"hi\"');"
            "INSERT INTO t VALUES (3, 'line' || char(13) || char(10) || 'two');"
            "INSERT INTO t VALUES (4, '日本語');"
            "INSERT INTO t VALUES (NULL, NULL);");
        std::string file;
        for (const auto& entry : fs::directory_iterator(databases_.path())) {
            if (entry.path().extension() == ".db") file = entry.path().string();
        }
        std::ofstream(databases_ / "odbc.ini")
            << "[" << kDsn << "]\nDriver=Vantor SQLite\nDatabase=" << file
            << "\nStepAPI=1\nTimeout=5000\n";
        site_ = databases_ / "site";
        fs::create_directories(site_);
        {
            ComPtr<ICommandFile> commands = NewFile(DB_ODBC);
            AddUserSql(commands.get(), "two", "SELECT n AS \"n,1\", s FROM t ORDER BY rowid");
            AddUserSql(commands.get(), "one", "SELECT s FROM t ORDER BY rowid");
            Save(commands.get(), (site_ / "items.kqf").string());
        }
        webhost::HostOptions options;
        options.site = site_;
        options.port = 0;
        host_ = std::make_unique<webhost::WebHost>(options);
        std::string error;
        port_ = host_->Start(&error);
        ASSERT_GT(port_, 0) << error;
    }
    void TearDown() override { host_.reset(); }

    // The page's answer as UTF-8, with its content type and disposition.
    std::string Download(const std::string& page, std::string* type, std::string* disposition) {
        std::ofstream(site_ / "out.asp", std::ios::binary) << *Utf8ToCp932(page);
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(60, 0);
        auto r = c.Get("/out.asp");
        if (!r) return "(no answer)";
        EXPECT_EQ(r->status, 200);
        *type = r->get_header_value("Content-Type");
        *disposition = r->get_header_value("Content-Disposition");
        return Cp932ToUtf8(r->body).value_or("(not CP932)");
    }

    testsupport::SettingsFolders folders_;
    testsupport::TempFolder databases_;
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
        CsvReader reader(file, ',');
        std::vector<std::vector<std::string>> records;
        for (std::vector<std::string> fields; reader.ReadFields(fields) == CsvRead::kRecord;
             fields.clear()) {
            records.push_back(fields);
        }
        EXPECT_EQ(records, c.records);
    }
}

}  // namespace
