// A web project built through the document's own members, published with
// its command file and served by the host over a SQLite file: a client that
// follows links and posts forms as a browser would (forms read with
// libxml2's HTML parser), each step read back with the sqlite3 shell.
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <map>
#include <regex>

#include "publish.h"
#include "sitefixture.h"
#include "sqlitesite.h"
#include "web/webfile.h"
#include "web/webstrings.h"
#include "webhost/server.h"

namespace {

using namespace runtimetest;
using namespace hostsite;

// A form of a page as a browser sees it: where it posts and the fields it
// sends as they stand (hidden fields and the values shown).
struct Form {
    std::string action;
    Fields fields;
};

std::string Attribute(xmlNode* n, const char* key) {
    xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(key));
    std::string out = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return out;
}

std::string TextOf(xmlNode* n) {
    xmlChar* v = xmlNodeGetContent(n);
    std::string out = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    const std::size_t first = out.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(" \t\r\n") - first + 1);
}

bool Is(xmlNode* n, const char* name) {
    return n->type == XML_ELEMENT_NODE && xmlStrcasecmp(n->name, BAD_CAST name) == 0;
}

// What a browser takes from a page: its forms, its links (with tabs and
// line ends dropped from addresses, as browsers drop them) and the first
// cell of each table row.
struct Page {
    std::vector<Form> forms;
    std::vector<std::pair<std::string, std::string>> links;  // text, address
    std::vector<std::string> firstCells;
};

void Collect(xmlNode* node, Page* page) {
    for (xmlNode* n = node; n; n = n->next) {
        if (Is(n, "form")) page->forms.push_back({Attribute(n, "action"), {}});
        if ((Is(n, "input") || Is(n, "select") || Is(n, "textarea")) && !page->forms.empty()) {
            const std::string type = Attribute(n, "type");
            if (type != "submit" && type != "reset" && type != "button" &&
                !Attribute(n, "name").empty()) {
                page->forms.back().fields.emplace_back(Attribute(n, "name"), Attribute(n, "value"));
            }
        }
        if (Is(n, "a") && xmlHasProp(n, BAD_CAST "href")) {
            std::string href = Attribute(n, "href");
            std::erase_if(href, [](char c) { return c == '\r' || c == '\n' || c == '\t'; });
            page->links.emplace_back(TextOf(n), href);
        }
        if (Is(n, "tr")) {
            for (xmlNode* c = n->children; c; c = c->next) {
                if (Is(c, "td")) {
                    page->firstCells.push_back(TextOf(c));
                    break;
                }
            }
        }
        Collect(n->children, page);
    }
}

Page Read(const std::string& html) {
    htmlDocPtr doc = htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    Page page;
    if (doc) Collect(xmlDocGetRootElement(doc), &page);
    xmlFreeDoc(doc);
    return page;
}

// The address of the link whose text is `text`.
std::string LinkTo(const std::string& html, const std::string& text) {
    for (const auto& [t, href] : Read(html).links) {
        if (t == text) return href;
    }
    ADD_FAILURE() << "no link " << text << ":\n" << html;
    return {};
}

// The first form that posts to `action`.
Form FormTo(const std::string& html, const std::string& action) {
    for (const Form& f : Read(html).forms) {
        if (f.action == action) return f;
    }
    ADD_FAILURE() << "no form posts to " << action << ":\n" << html;
    return {};
}

void Set(Fields* fields, const std::string& name, const std::string& value) {
    for (auto& [k, v] : *fields) {
        if (k == name) {
            v = value;
            return;
        }
    }
    ADD_FAILURE() << "the form has no field " << name;
}

// The ids shown in the result table's first cells.
std::vector<int> ShownIds(const std::string& html) {
    std::vector<int> ids;
    for (const std::string& cell : Read(html).firstCells) {
        if (!cell.empty() && cell.find_first_not_of("0123456789") == std::string::npos)
            ids.push_back(std::stoi(cell));
    }
    return ids;
}

std::vector<int> Range(int first, int last) {
    std::vector<int> out;
    for (int i = first; i <= last; ++i) out.push_back(i);
    return out;
}

constexpr const char* kDone = "処理が正常に終了しました。";
constexpr const char* kChanged = "レコードが更新されているため処理を行うことができません。";

bool Says(const std::string& html, const std::string& text) {
    return html.find(text) != std::string::npos;
}

// The site over SQLite or over the private PostgreSQL cluster. Every page
// asks for a logon, which the first page takes and keeps in the session;
// the client keeps the session's cookie as a browser does.
class PublishedSite : public ::testing::TestWithParam<db2test::Kind> {
  protected:
    void SetUp() override {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
        ASSERT_EQ(
            frame::RegisterLibraryOf(reinterpret_cast<const void*>(&web::runtime::InstanceCount)),
            S_OK);
        ASSERT_TRUE(db_.ok());
        // 25 records under the condition n = 1, and three more to edit.
        db_.Shell(
            "CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(20), n INTEGER);"
            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 25) "
            "INSERT INTO items SELECT i, 'r' || i, 1 FROM c;"
            "INSERT INTO items VALUES (26, 'b', 20), (27, 'c', 30), (28, 'd', 30);");
        // Another database with records of its own, for a second client.
        ASSERT_TRUE(other_.ok());
        other_.Shell(
            "CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(20), n INTEGER);"
            "INSERT INTO items VALUES (101, 'other', 1), (102, 'other', 1);");
        // Data source names of their own per case: the process pools
        // connections by them.
        static int sources = 0;
        dsn_ = "vantorpublished" + std::to_string(++sources);
        otherDsn_ = "vantorpublished" + std::to_string(++sources);
        std::ofstream ini(databases_ / "odbc.ini");
        if (GetParam() == db2test::Kind::Sqlite) {
            // Each database's file, from its connection text.
            for (const db2test::Database* db : {&db_, &other_}) {
                const std::string& text = db->logon().server;
                const std::size_t at = text.find("Database=") + 9;
                std::string file = text.substr(at, text.find(";StepAPI") - at);
                if (file.front() == '{') file = file.substr(1, file.size() - 2);
                ini << "[" << (db == &db_ ? dsn_ : otherDsn_)
                    << "]\nDriver=Vantor SQLite\nDatabase=" << file
                    << "\nStepAPI=1\nTimeout=5000\n";
            }
        } else {
            auto env = [](const char* name) {
                const char* v = getenv(name);
                return std::string(v ? v : "");
            };
            for (const db2test::Database* db : {&db_, &other_}) {
                ini << "[" << (db == &db_ ? dsn_ : otherDsn_)
                    << "]\nDriver=Vantor PostgreSQL\nServername=" << env("VANTOR_PG_HOST")
                    << "\nPort=" << env("VANTOR_PG_PORT")
                    << "\nDatabase=" << env("VANTOR_PG_DATABASE")
                    << "\nConnSettings=SET search_path TO " << db->schema() << "\n";
            }
        }
        ini.close();
        user_ = db_.logon().user.empty() ? "clerk" : db_.logon().user;
        password_ = db_.logon().password.empty() ? "pw-not-shown" : db_.logon().password;
        site_ = databases_ / "site";
        commandFile_ = (databases_ / "items.kqf").string();
        WriteItemsCommandFile(commandFile_);

        doc_ = coretest::Create<IQorWebFile>(CLSID_QorWebFile);
        LONG done = 0;
        doc_->NewDocument(kWebFileProject, &done);
        doc_->put_Title(BSTR("品目サイト"));
        ComPtr<IPage> menu = sitetest::NewPage("メニュー");
        menu->put_FileName(BSTR("menu.asp"));
        doc_->AddItem(-1, menu.get(), &menuId_);
        AddPage(menuId_, "一覧", "list.asp", 0, webpages::kOutputList, 10);
        const LONG list = lastId_;
        AddPage(list, "明細", "detail.asp", 0, webpages::kOutputForm, 1);
        // The child's variable takes the clicked row's n.
        LONG mapped = 0;
        doc_->AddMapCondition(lastId_, kNVariable, 2, &mapped);
        AddPage(menuId_, "登録", "entry.asp", webpages::kCmdInsert, webpages::kOutputList, 3);
        AddPage(menuId_, "更新", "upd.asp", webpages::kCmdUpdate, webpages::kOutputForm, 1);
        AddPage(menuId_, "削除", "del.asp", webpages::kCmdDelete, webpages::kOutputForm, 1);
        AddPage(menuId_, "CSV", "items.asp", 0, webpages::kOutputCsv, 0)->put_OutputColumnName(-1);
        AddPage(menuId_, "XML", "itemsxml.asp", 0, webpages::kOutputXml, 0);
        AddPage(menuId_, "表", "sheet.asp", 0, webpages::kOutputExcel, 0);
        AddPage(menuId_, "CSV2", "kept.asp", 0, webpages::kOutputCsv, 0)->put_Cookie(-1);

        const web::publish::SitePlan plan = web::publish::PlanSite(doc_.get(), 1);
        ASSERT_EQ(plan.error, "");
        const web::publish::PublishResult r = web::publish::WriteSite(plan.files, site_, {}, {});
        ASSERT_TRUE(r.ok) << r.message;

        webhost::HostOptions options;
        options.site = site_;
        options.port = 0;
        host_ = std::make_unique<webhost::WebHost>(options);
        std::string error;
        port_ = host_->Start(&error);
        ASSERT_GT(port_, 0) << error;
    }
    void TearDown() override { host_.reset(); }

    ComPtr<IPage> AddPage(LONG parent, const std::string& title, const std::string& file,
                          LONG commandType, LONG outputType, LONG perPage) {
        ComPtr<IPage> page = sitetest::NewPage(title);
        LONG id = 0;
        doc_->AddItem(parent, page.get(), &id);
        page->put_PageType(webpages::kPageResult);
        page->put_FileName(BSTR(file));
        page->put_SubFolder(BSTR("app"));
        page->put_CommandFile(BSTR(commandFile_));
        page->put_CommandName(BSTR("items"));
        page->put_CommandType(commandType);
        page->put_OutputType(outputType);
        page->put_NumOfPage(perPage);
        page->put_DBKind(DB_ODBC);
        page->put_Server(BSTR(dsn_));
        page->put_Login(-1);
        page->put_LoginUser(-1);
        page->put_LoginPassword(-1);
        page->put_LoginDB(-1);
        page->put_NoResultMsg(BSTR("該当データがありません。"));
        lastId_ = id;
        return page;
    }
    std::string Table(const char* where = "id > 25") {
        return db_.ShellQuery(std::string("SELECT id, name, n FROM items WHERE ") + where +
                              " ORDER BY id");
    }

    // The answer as UTF-8, with the session's cookie sent and kept; no
    // answer carries the password.
    httplib::Result Send(const std::string& target, const Fields* fields,
                         std::string* cookie = nullptr, const std::string& extraCookie = {}) {
        if (!cookie) cookie = &cookie_;
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(60, 0);
        httplib::Headers headers;
        std::string sent = *cookie;
        if (!extraCookie.empty()) sent += (sent.empty() ? "" : "; ") + extraCookie;
        if (!sent.empty()) headers.emplace("Cookie", sent);
        httplib::Params params;
        if (fields) {
            for (const auto& [name, value] : *fields) params.emplace(name, *Utf8ToCp932(value));
        }
        httplib::Result r = fields ? c.Post(target, headers, params) : c.Get(target, headers);
        if (r && r->has_header("Set-Cookie")) {
            const std::string v = r->get_header_value("Set-Cookie");
            *cookie = v.substr(0, v.find(';'));
        }
        if (r) EXPECT_EQ(r->body.find(password_), std::string::npos) << target;
        return r;
    }
    std::string Answer(const httplib::Result& r) {
        if (!r) return "(no answer)";
        EXPECT_EQ(r->status, 200);
        return Cp932ToUtf8(r->body).value_or("(not CP932)");
    }
    std::string Get(const std::string& target) { return Answer(Send(target, nullptr)); }
    std::string Post(const std::string& target, const Fields& fields) {
        return Answer(Send(target, &fields));
    }
    // The logon as a logon page posts it, with the condition n = 1.
    std::string LogOn(const std::string& dsn = {}, std::string* cookie = nullptr) {
        const Fields fields = {{"qorDATABASE", dsn.empty() ? dsn_ : dsn},
                               {"qorUSERNAME", user_},
                               {"qorPASSWORD", password_},
                               {"qorVARIABLE1", "1"}};
        return Answer(Send("/app/list.asp", &fields, cookie));
    }

    testsupport::SettingsFolders folders_;
    testsupport::TempFolder databases_;
    db2test::Database db_{GetParam(), databases_};
    db2test::Database other_{GetParam(), databases_};
    std::string dsn_, otherDsn_, user_, password_, cookie_;
    std::filesystem::path site_;
    std::unique_ptr<webhost::WebHost> host_;
    int port_ = 0;
    std::string commandFile_;
    ComPtr<IQorWebFile> doc_;
    LONG menuId_ = 0, lastId_ = 0;
};

TEST_P(PublishedSite, TheSiteHoldsEachPageAndItsCommandFile) {
    for (const char* name :
         {"index.asp", "menu.asp", "app/list.asp", "app/detail.asp", "app/entry.asp",
          "app/entryInsert.asp", "app/upd.asp", "app/updUpdate.asp", "app/del.asp",
          "app/delDelete.asp", "app/items.asp", "app/itemsxml.asp", "app/items.kqf"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(site_ / name)) << name;
    }
}

TEST_P(PublishedSite, ListPagesAndTheChildPage) {
    // The logon with the condition; then the next link, twice.
    std::string html = LogOn();
    EXPECT_EQ(ShownIds(html), Range(1, 10)) << html;
    EXPECT_TRUE(Says(html, "[ 1 - 10 ] 25 件")) << html;
    html = Get("/app/" + LinkTo(html, "[次のページ]"));
    EXPECT_EQ(ShownIds(html), Range(11, 20)) << html;
    EXPECT_TRUE(Says(html, "[ 11 - 20 ] 25 件")) << html;
    html = Get("/app/" + LinkTo(html, "[次のページ]"));
    EXPECT_EQ(ShownIds(html), Range(21, 25)) << html;
    EXPECT_TRUE(Says(html, "[ 21 - 25 ] 25 件")) << html;

    // A record's link leads to the child page with the record's n as its
    // condition: the 25 records of n = 1, one at a time.
    const std::string link = LinkTo(html, "24");
    EXPECT_EQ(link.substr(0, link.find('&')), "detail.asp?qorVARIABLE1=1") << link;
    const std::string child = Get("/app/" + link);
    EXPECT_TRUE(Says(child, "[ 1 / 25 ]")) << child;
    EXPECT_TRUE(Says(child, "<th nowrap>name</th><td nowrap>r1</td>")) << child;
}

}  // namespace

namespace {

using namespace hostsite;

TEST_P(PublishedSite, EditsThroughTheirForms) {
    // Three rows of the entry form; values a page or a statement could take
    // as its own syntax come back as they were typed.
    LogOn();
    Form entry = FormTo(Get("/app/entry.asp"), "entryInsert.asp");
    const char* rows[][3] = {
        {"31", "<b>\"x\"", "5"}, {"32", "O'Brien", "5"}, {"33", "日本語", "6"}};
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) {
            const char* column[] = {"id", "name", "n"};
            Set(&entry.fields, column[k] + std::to_string(r), rows[r][k]);
        }
    }
    std::string html = Post("/app/" + entry.action, entry.fields);
    EXPECT_TRUE(Says(html, "件のレコードを挿入しました。")) << html;
    EXPECT_EQ(Table("id > 30"), "31|<b>\"x\"|5\n32|O'Brien|5\n33|日本語|6\n");

    // An update through the record form the update page shows for n = 20;
    // the form sent again after another writer changed the record is
    // refused and the other writer's value stays.
    Form update = FormTo(Get("/app/upd.asp?qorVARIABLE1=20"), "updUpdate.asp");
    Set(&update.fields, "name", "新<'\">");
    update.fields.emplace_back("qorEXEC", "実行");
    html = Post("/app/" + update.action, update.fields);
    EXPECT_TRUE(Says(html, kDone)) << html;
    EXPECT_EQ(Table("id = 26"), "26|新<'\">|20\n");
    Form stale = FormTo(Get("/app/upd.asp?qorVARIABLE1=20"), "updUpdate.asp");
    db_.Shell("UPDATE items SET name = 'other' WHERE id = 26;");
    Set(&stale.fields, "name", "mine");
    html = Post("/app/" + stale.action, stale.fields);
    EXPECT_TRUE(Says(html, kChanged)) << html;
    EXPECT_EQ(Table("id = 26"), "26|other|20\n");

    // A delete of the one record with n = 20; with n = 30 two match and
    // the delete is refused.
    Form remove = FormTo(Get("/app/del.asp?qorVARIABLE1=20"), "delDelete.asp");
    html = Post("/app/" + remove.action, remove.fields);
    EXPECT_TRUE(Says(html, kDone)) << html;
    EXPECT_EQ(Table("id BETWEEN 26 AND 28"), "27|c|30\n28|d|30\n");
    Form two = FormTo(Get("/app/del.asp?qorVARIABLE1=30"), "delDelete.asp");
    html = Post("/app/" + two.action, two.fields);
    EXPECT_TRUE(Says(html, web::WebString(web::kIdsManyRecords))) << html;
    EXPECT_EQ(Table("id BETWEEN 26 AND 28"), "27|c|30\n28|d|30\n");
}

TEST_P(PublishedSite, DownloadsOfTheConditionsRecords) {
    // Rows in the order they were written: the command has no sort.
    db_.Shell("INSERT INTO items VALUES (29, '<a\"&''日本', 40), (30, 'e', 40);");
    LogOn();
    struct Case {
        const char* target;
        const char* type;
        std::string body;
    } cases[] = {
        // The quote doubled inside a quoted field; nothing else quoted.
        {"/app/items.asp?qorVARIABLE1=40", "text/csv; charset=Shift_JIS",
         "id,name,n\r\n29,\"<a\"\"&'日本\",40\r\n30,e,40\r\n"},
        {"/app/itemsxml.asp?qorVARIABLE1=40", "text/xml; charset=Shift_JIS",
         "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n<xml>\r\n"
         "<row>\n<id>29</id>\n<name>&lt;a\"&amp;'日本</name>\n<n>40</n>\n</row>\n"
         "<row>\n<id>30</id>\n<name>e</name>\n<n>40</n>\n</row>\n\r\n</xml>\r\n"},
        // Without a sheet form the spreadsheet page gives the records as
        // text the spreadsheet opens.
        {"/app/sheet.asp?qorVARIABLE1=40", "text/csv; charset=Shift_JIS",
         "id,name,n\r\n29,\"<a\"\"&'日本\",40\r\n30,e,40\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        auto r = Send(c.target, nullptr);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(r->get_header_value("Content-Type"), c.type);
        EXPECT_EQ(Cp932ToUtf8(r->body).value_or("(not CP932)"), c.body);
    }
}

// Two clients logged on to different databases each see their own records,
// and a kept-result cookie naming the other's session reaches nothing of it.
TEST_P(PublishedSite, SessionsKeepTheirOwnDatabaseAndResults) {
    std::string first, second;
    EXPECT_EQ(ShownIds(LogOn(dsn_, &first)), Range(1, 10));
    EXPECT_EQ(ShownIds(LogOn(otherDsn_, &second)), Range(101, 102));
    ASSERT_NE(first, second);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(ShownIds(Answer(Send("/app/list.asp?qorVARIABLE1=1", nullptr, &first))),
                  Range(1, 10));
        EXPECT_EQ(ShownIds(Answer(Send("/app/list.asp?qorVARIABLE1=1", nullptr, &second))),
                  Range(101, 102));
    }
    // The first client's download keeps its result under its session.
    std::string kept = Answer(Send("/app/kept.asp?qorVARIABLE1=1", nullptr, &first));
    EXPECT_EQ(kept.substr(0, 23), "id,name,n\r\n1,r1,1\r\n2,r2") << kept;
    // The second sends a cookie naming the first's session as the one whose
    // result to take: it gets its own records.
    const std::string forged = "QORWEBGEN=LAST_SESSIONID=" + first.substr(first.find('=') + 1);
    const std::string got = Answer(Send("/app/kept.asp?qorVARIABLE1=1", nullptr, &second, forged));
    EXPECT_EQ(got, "id,name,n\r\n101,other,1\r\n102,other,1\r\n");
}

INSTANTIATE_TEST_SUITE_P(Both, PublishedSite,
                         ::testing::Values(db2test::Kind::Sqlite, db2test::Kind::Postgres),
                         [](const auto& info) { return db2test::KindName(info.param); });

}  // namespace
