#pragma once
// A site served by the host over loopback whose pages reach a SQLite file
// through the Command component, the DB2 driver module and the SQLite ODBC
// driver: the data source, the site folder, pages generated into it and
// requests read back as UTF-8.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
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

namespace hostsite {

using Fields = std::vector<std::pair<std::string, std::string>>;
using namespace runtimetest;

inline constexpr long kNVariable = 1;
inline constexpr long kIdVariable = 2;
inline constexpr SHORT kAtLeast = 2;  // the condition operator ">="

// What a command file of "items" holds beyond its one variable.
struct ItemsExtras {
    // A second variable: records with id >= variable 2.
    bool idFrom = false;
    // A spreadsheet form of that name: the columns side by side, n summed.
    std::string sheetForm;
};

// "items" over the table items: id its update key, name, and n, on which a
// variable condition (n = variable 1) selects the records to edit; with
// `choicesCommand` the variable's choices are the rows of that command,
// whose statement is `choicesSql`.
inline void WriteItemsCommandFile(
    const std::string& path, const std::string& choicesCommand = {},
    const std::string& choicesSql = "SELECT DISTINCT 'n=' || n, n FROM items ORDER BY n",
    const ItemsExtras& extras = {}) {
    ComPtr<ICommandFile> file = NewFile(DB_ODBC, DBMS_OTHER);
    ComPtr<IDispatch> made;
    file->NewCommand(made.put());
    ComPtr<ICommandInfo> command = QueryAs<ICommandInfo>(made.get());
    command->put_CommandName(BSTR("items"));
    command->put_QuoteChar(BSTR("\""));
    auto table = coretest::Create<ITableInfo>(CLSID_TableInfo);
    table->put_TableName(BSTR("items"));
    table->put_TableOrgName(BSTR("items"));
    struct Col {
        const char* name;
        DATA_TYPE type;
        SHORT sqlType;
    };
    const Col cols[] = {{"id", TYPE_NUM, 4}, {"name", TYPE_SBCS, 12}, {"n", TYPE_NUM, 4}};
    auto describe = [](IColumnInfo* column, const Col& c) {
        column->put_TableName(BSTR("items"));
        column->put_ColumnName(BSTR(c.name));
        column->put_DataType(c.type);
        column->put_Type(c.sqlType);
        column->put_Length(20);
        column->put_Null(1);
    };
    LONG ok = 0, index = 0;
    for (const Col& c : cols) {
        auto column = coretest::Create<IColumnInfo>(CLSID_ColumnInfo);
        describe(column.get(), c);
        table->AddColumn(column.get(), &ok);
    }
    command->AddTable(0, table.get(), &index);
    for (const Col& c : cols) {
        ComPtr<IDispatch> d;
        command->CreateColumn(d.put());
        ComPtr<IColumnInfo> item = QueryAs<IColumnInfo>(d.get());
        describe(item.get(), c);
        item->put_ColumnItem(BSTR(c.name));
        item->put_Display(1);
        if (std::string(c.name) == "id") item->put_UpdateKey(1);
        if (std::string(c.name) == "n") {
            auto condition = coretest::Create<IColumnCondition>(CLSID_ColumnCondition);
            condition->put_Operator(0);
            condition->put_Variable(1);
            condition->put_VariableID(kNVariable);
            condition->put_DynamicCommand(BSTR(choicesCommand));
            item->AddCondition(condition.get(), &index);
        }
        if (extras.idFrom && std::string(c.name) == "id") {
            auto condition = coretest::Create<IColumnCondition>(CLSID_ColumnCondition);
            condition->put_Operator(kAtLeast);
            condition->put_Variable(1);
            condition->put_VariableID(kIdVariable);
            item->AddCondition(condition.get(), &index);
        }
        LONG count = 0;
        command->GetColumnNum(0, &count);
        command->AddColumn(count, item.get(), 1, &index);
    }
    if (!extras.sheetForm.empty()) AddSumSheetForm(command.get(), extras.sheetForm, 2);
    file->AddCommand(command.get(), &ok);
    // The choices of the variable, as rows of a command of their own.
    if (!choicesCommand.empty()) {
        AddUserSql(file.get(), choicesCommand, choicesSql);
    }
    Save(file.get(), path);
}

// The data source `dsn` of an odbc.ini for the database: its file for
// SQLite, the private cluster with the database's schema first on the search
// path for PostgreSQL.
inline void WriteDataSource(std::ostream& ini, const std::string& dsn,
                            const db2test::Database& db) {
    ini << "[" << dsn << "]\n";
    if (db.kind() == db2test::Kind::Sqlite) {
        const std::string& text = db.logon().server;
        const std::size_t at = text.find("Database=") + 9;
        std::string file = text.substr(at, text.find(";StepAPI") - at);
        if (file.front() == '{') file = file.substr(1, file.size() - 2);
        ini << "Driver=Vantor SQLite\nDatabase=" << file << "\nStepAPI=1\nTimeout=5000\n";
        return;
    }
    auto env = [](const char* name) {
        const char* v = getenv(name);
        return std::string(v ? v : "");
    };
    ini << "Driver=Vantor PostgreSQL\nServername=" << env("VANTOR_PG_HOST")
        << "\nPort=" << env("VANTOR_PG_PORT") << "\nDatabase=" << env("VANTOR_PG_DATABASE")
        << "\nConnSettings=SET search_path TO " << db.schema() << "\n";
}

// An ASP page as the publisher writes it, its command's columns read from
// `commandFile`: a record page's executing page for `commandType` >= 0, else
// the page of its type; the generator's message when it has none.
inline std::optional<std::string> GenerateAsp(const webpages::PageSpec& page,
                                              const std::string& commandFile, bool readColumns,
                                              long commandType, const webpages::PageTree& tree,
                                              std::string* error) {
    webpages::FormatSpec format;
    format.buttonCaptions = {"", "", "", "", "次へ", "前へ", "先頭", "最後"};
    webpages::GenContext ctx;
    ctx.codeKind = webpages::kCodeAsp;
    auto columns = [commandFile, readColumns](const webpages::PageSpec& asked, bool visibleOnly,
                                              webpages::CommandColumns* out) {
        // User SQL tells its columns only once it runs.
        if (!readColumns) return S_OK;
        webpages::PageSpec local = asked;
        local.commandFile = commandFile;
        return webpages::ReadColumnsByCommand(local, visibleOnly, out);
    };
    auto definitions = [commandFile](const webpages::PageSpec& asked,
                                     const webpages::DefinitionRequest& what,
                                     webpages::CommandDefinition* definition) {
        webpages::PageSpec local = asked;
        local.commandFile = commandFile;
        return webpages::ReadDefinitionByCommand(local, what, definition);
    };
    webpages::CPageGen gen(page, tree, format, ctx, nullptr, nullptr, columns, definitions);
    std::optional<std::string> text = commandType >= 0 ? gen.GenerateRecordPage(commandType, false)
                                      : page.pageType == webpages::kPageResult
                                          ? gen.GenerateResultPage()
                                          : gen.Generate();
    if (error) *error = gen.error().message;
    return text;
}

// The host serving `site` on a free loopback port with `threads` threads;
// *port is the port, or -1 with *error.
inline std::unique_ptr<webhost::WebHost> StartHost(const std::filesystem::path& site, int* port,
                                                   std::string* error, int threads = 8) {
    webhost::HostOptions options;
    options.site = site;
    options.port = 0;
    options.threads = threads;
    auto host = std::make_unique<webhost::WebHost>(options);
    *port = host->Start(error);
    return host;
}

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
        std::string error;
        host_ = StartHost(site_, &port_, &error);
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
        std::string error;
        const std::optional<std::string> text = GenerateAsp(
            page, (site_ / commands_).string(), readColumns_, commandType, tree, &error);
        EXPECT_TRUE(text && !text->empty()) << page.fileName << ": " << error;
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

}  // namespace hostsite
