#pragma once
// A site served by the host over loopback whose pages reach a SQLite file
// through the Command component, the DB2 driver module and the SQLite ODBC
// driver: the data source, the site folder, pages generated into it and
// requests read back as UTF-8.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commandfiles.h"
#include "datasource.h"
#include "frame/registration.h"
#include "httplib.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"
#include "text/encoding.h"
#include "web/pagegen.h"
#include "web/runtime/module.h"
#include "webhost/server.h"

namespace sitetest {

using Fields = std::vector<std::pair<std::string, std::string>>;

class SqliteSite : public ::testing::Test {
  protected:
    // The database holds what `sql` makes; the data source gets a name of
    // its own per case, since the process pools connections by data source.
    void Open(const std::string& sql) {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
        ASSERT_EQ(
            frame::RegisterLibraryOf(reinterpret_cast<const void*>(&web::runtime::InstanceCount)),
            S_OK);
        ASSERT_TRUE(db_.ok());
        db_.Shell(sql);
        std::string file;
        for (const auto& entry : std::filesystem::directory_iterator(databases_.path())) {
            if (entry.path().extension() == ".db") file = entry.path().string();
        }
        static int sources = 0;
        dsn_ = "vantorsite" + std::to_string(++sources);
        std::ofstream(databases_ / "odbc.ini")
            << "[" << dsn_ << "]\nDriver=Vantor SQLite\nDatabase=" << file
            << "\nStepAPI=1\nTimeout=5000\n";
        site_ = databases_ / "site";
        std::filesystem::create_directories(site_);
    }

    void Start() {
        webhost::HostOptions options;
        options.site = site_;
        options.port = 0;
        host_ = std::make_unique<webhost::WebHost>(options);
        std::string error;
        port_ = host_->Start(&error);
        ASSERT_GT(port_, 0) << error;
    }
    void TearDown() override { host_.reset(); }

    // A result page of the site over its command file `commands` (in the
    // site), as the publisher writes it: the columns read from the file
    // through the Command component.
    webpages::PageSpec Page(const std::string& fileName, const std::string& commandName) const {
        webpages::PageSpec page;
        page.id = 1;
        page.pageType = webpages::kPageResult;
        page.outputType = webpages::kOutputList;
        page.title = "品目";
        page.commandFile = "C:\\sites\\" + commands_;
        page.commandName = commandName;
        page.fileName = fileName;
        page.dbKind = DB_ODBC;
        page.server = dsn_;
        page.noResultMsg = "該当データがありません。";
        return page;
    }
    std::string Generate(const webpages::PageSpec& page, long commandType = -1,
                         const webpages::PageTree& tree = {}) const {
        webpages::FormatSpec format;
        format.buttonCaptions = {"", "", "", "", "次へ", "前へ", "先頭", "最後"};
        webpages::GenContext ctx;
        ctx.codeKind = webpages::kCodeAsp;
        const std::string real = (site_ / commands_).string();
        const bool read = readColumns_;
        webpages::CPageGen gen(page, tree, format, ctx, nullptr, nullptr,
                               [real, read](const webpages::PageSpec& spec, bool visibleOnly,
                                            webpages::CommandColumns* columns) {
                                   // User SQL tells its columns only once it runs.
                                   if (!read) return S_OK;
                                   webpages::PageSpec local = spec;
                                   local.commandFile = real;
                                   return webpages::ReadColumnsByCommand(local, visibleOnly,
                                                                         columns);
                               });
        const std::optional<std::string> text =
            commandType < 0 ? gen.GenerateResultPage() : gen.GenerateRecordPage(commandType, false);
        EXPECT_TRUE(text && !text->empty()) << page.fileName;
        return text.value_or("");
    }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(site_ / name, std::ios::binary) << *Utf8ToCp932(text);
    }

    // The answer as UTF-8; the fields are sent as CP932, as the site's
    // forms send them.
    std::string Get(const std::string& target) {
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(60, 0);
        auto r = c.Get(target);
        return Answer(r);
    }
    std::string Post(const std::string& target, const Fields& fields) {
        httplib::Params params;
        for (const auto& [name, value] : fields) params.emplace(name, *Utf8ToCp932(value));
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(60, 0);
        auto r = c.Post(target, params);
        return Answer(r);
    }

    testsupport::SettingsFolders folders_;
    testsupport::TempFolder databases_;
    db2test::Database db_{db2test::Kind::Sqlite, databases_};
    std::string dsn_;
    std::string commands_ = "items.kqf";
    bool readColumns_ = true;
    std::filesystem::path site_;
    std::unique_ptr<webhost::WebHost> host_;
    int port_ = 0;

  private:
    static std::string Answer(const httplib::Result& r) {
        if (!r) return "(no answer)";
        EXPECT_EQ(r->status, 200) << Cp932ToUtf8(r->body).value_or("(not CP932)");
        return Cp932ToUtf8(r->body).value_or("(not CP932)");
    }
};

}  // namespace sitetest
