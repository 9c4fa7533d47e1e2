#pragma once
// A web project built through the document's own members, published with
// its command file and served by the host over SQLite or PostgreSQL, and a
// client that reads pages as a browser would (forms, links and table cells
// through libxml2's HTML parser) and keeps the session's cookie.
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "publish.h"
#include "sitefixture.h"
#include "sqlitesite.h"
#include "web/webfile.h"
#include "web/webstrings.h"
#include "webhost/server.h"

namespace publishedsite {

using namespace runtimetest;
using namespace hostsite;

// A form of a page as a browser sees it: where it posts and the fields it
// sends as they stand (hidden fields and the values shown).
struct Form {
    std::string action;
    Fields fields;
};

inline std::string Attribute(xmlNode* n, const char* key) {
    xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(key));
    std::string out = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return out;
}

inline std::string TextOf(xmlNode* n) {
    xmlChar* v = xmlNodeGetContent(n);
    std::string out = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    const std::size_t first = out.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(" \t\r\n") - first + 1);
}

inline bool Is(xmlNode* n, const char* name) {
    return n->type == XML_ELEMENT_NODE && xmlStrcasecmp(n->name, BAD_CAST name) == 0;
}

// What a browser takes from a page: its forms, its links (with tabs and
// line ends dropped from addresses, as browsers drop them) and the first
// cell of each table row.
struct Page {
    std::vector<Form> forms;
    // Each select list's options as value=text, in their order.
    std::map<std::string, std::vector<std::string>> options;
    std::vector<std::pair<std::string, std::string>> links;  // text, address
    std::vector<std::string> firstCells;
};

inline void Collect(xmlNode* node, Page* page) {
    for (xmlNode* n = node; n; n = n->next) {
        if (Is(n, "form")) page->forms.push_back({Attribute(n, "action"), {}});
        if ((Is(n, "input") || Is(n, "textarea")) && !page->forms.empty()) {
            const std::string type = Attribute(n, "type");
            if (type != "submit" && type != "reset" && type != "button" &&
                !Attribute(n, "name").empty()) {
                page->forms.back().fields.emplace_back(Attribute(n, "name"), Attribute(n, "value"));
            }
        }
        // A select list sends its selected option, else its first.
        if (Is(n, "select") && !page->forms.empty() && !Attribute(n, "name").empty()) {
            std::string first, selected;
            auto& listed = page->options[Attribute(n, "name")];
            for (xmlNode* o = n->children; o; o = o->next) {
                if (!Is(o, "option")) continue;
                const std::string value = Attribute(o, "value");
                if (listed.empty()) first = value;
                if (selected.empty() && xmlHasProp(o, BAD_CAST "selected")) selected = value;
                listed.push_back(value + "=" + TextOf(o));
            }
            const std::string sent = selected.empty() ? first : selected;
            page->forms.back().fields.emplace_back(Attribute(n, "name"), sent);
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

inline Page Read(const std::string& html) {
    htmlDocPtr doc = htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    Page page;
    if (doc) Collect(xmlDocGetRootElement(doc), &page);
    xmlFreeDoc(doc);
    return page;
}

// The address of the link whose text is `text`.
inline std::string LinkTo(const std::string& html, const std::string& text) {
    for (const auto& [t, href] : Read(html).links) {
        if (t == text) return href;
    }
    ADD_FAILURE() << "no link " << text << ":\n" << html;
    return {};
}

// The first form that posts to `action`.
inline Form FormTo(const std::string& html, const std::string& action) {
    for (const Form& f : Read(html).forms) {
        if (f.action == action) return f;
    }
    ADD_FAILURE() << "no form posts to " << action << ":\n" << html;
    return {};
}

inline void Set(Fields* fields, const std::string& name, const std::string& value) {
    for (auto& [k, v] : *fields) {
        if (k == name) {
            v = value;
            return;
        }
    }
    ADD_FAILURE() << "the form has no field " << name;
}

// The ids shown in the result table's first cells.
inline std::vector<int> ShownIds(const std::string& html) {
    std::vector<int> ids;
    for (const std::string& cell : Read(html).firstCells) {
        if (!cell.empty() && cell.find_first_not_of("0123456789") == std::string::npos)
            ids.push_back(std::stoi(cell));
    }
    return ids;
}

inline std::vector<int> Range(int first, int last) {
    std::vector<int> out;
    for (int i = first; i <= last; ++i) out.push_back(i);
    return out;
}

inline constexpr const char* kDone = "処理が正常に終了しました。";
inline constexpr const char* kChanged = "レコードが更新されているため処理を行うことができません。";

inline constexpr const char* kChoicesSql = "SELECT DISTINCT 'n=' || n, n FROM items ORDER BY n";
inline constexpr LONG kSmartphone = 9;

inline bool Says(const std::string& html, const std::string& text) {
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
        WriteDataSource(ini, dsn_, db_);
        WriteDataSource(ini, otherDsn_, other_);
        ini.close();
        user_ = db_.logon().user.empty() ? "clerk" : db_.logon().user;
        password_ = db_.logon().password.empty() ? "pw-not-shown" : db_.logon().password;
        site_ = databases_ / "site";
        commandFile_ = (databases_ / "items.kqf").string();
        WriteItemsCommandFile(commandFile_, {}, kChoicesSql, {false, "一覧"});
        // The search branch's command: n chosen from the rows of another
        // command, and id from a typed value.
        rangedFile_ = (databases_ / "ranged.kqf").string();
        WriteItemsCommandFile(rangedFile_, "choices", kChoicesSql, {true, {}});

        doc_ = coretest::Create<IQorWebFile>(CLSID_QorWebFile);
        LONG done = 0;
        doc_->NewDocument(kWebFileProject, &done);
        doc_->put_Title(BSTR("品目サイト"));
        ComPtr<IPage> menu = sitetest::NewPage("メニュー");
        menu->put_FileName(BSTR("menu.asp"));
        doc_->AddItem(-1, menu.get(), &menuId_);
        AddPage(menuId_, "一覧", "list.asp", 0, webpages::kOutputList, 10);
        const LONG list = lastId_;
        // The record page pages with its buttons and the entry page asks
        // before it sends: both through their scripts.
        AddPage(list, "明細", "detail.asp", 0, webpages::kOutputForm, 1)->put_UseScript(-1);
        // The child's variable takes the clicked row's n.
        LONG mapped = 0;
        doc_->AddMapCondition(lastId_, kNVariable, 2, &mapped);
        AddPage(menuId_, "登録", "entry.asp", webpages::kCmdInsert, webpages::kOutputList, 3)
            ->put_UseScript(-1);
        AddPage(menuId_, "更新", "upd.asp", webpages::kCmdUpdate, webpages::kOutputForm, 1);
        AddPage(menuId_, "削除", "del.asp", webpages::kCmdDelete, webpages::kOutputForm, 1);
        AddPage(menuId_, "CSV", "items.asp", 0, webpages::kOutputCsv, 0)->put_OutputColumnName(-1);
        AddPage(menuId_, "XML", "itemsxml.asp", 0, webpages::kOutputXml, 0);
        AddPage(menuId_, "表", "sheet.asp", 0, webpages::kOutputExcel, 0);
        AddPage(menuId_, "CSV2", "kept.asp", 0, webpages::kOutputCsv, 0)->put_Cookie(-1);
        AddPage(menuId_, "帳票", "book.asp", 0, webpages::kOutputExcel, 0)
            ->put_ExcelFormName(BSTR("一覧"));
        AddPage(menuId_, "一覧S", "splist.asp", 0, webpages::kOutputList, 10)
            ->put_FramePattern(kSmartphone);
        AddPage(menuId_, "登録S", "spentry.asp", webpages::kCmdInsert, webpages::kOutputList, 1)
            ->put_FramePattern(kSmartphone);
        // The search branch: its own logon page, then the condition page,
        // which connects and keeps the logon in the session, then the list.
        ComPtr<IPage> logon = AddPage(menuId_, "ログオン", "logon.asp", 0, 0, 0, "find");
        logon->put_PageType(webpages::kPageLogon);
        logon->put_CommandFile(BSTR(rangedFile_));
        ComPtr<IPage> condition = AddPage(lastId_, "検索", "cond.asp", 0, 0, 0, "find");
        condition->put_PageType(webpages::kPageCondition);
        condition->put_CommandFile(BSTR(rangedFile_));
        condition->put_DoConnect(-1);
        // Of the condition layouts only the smartphone one lists the
        // choices a command gives at run time.
        condition->put_FramePattern(kSmartphone);
        AddPage(lastId_, "検索結果", "found.asp", 0, webpages::kOutputList, 10, "find")
            ->put_CommandFile(BSTR(rangedFile_));

        const web::publish::SitePlan plan = web::publish::PlanSite(doc_.get(), 1);
        ASSERT_EQ(plan.error, "");
        const web::publish::PublishResult r = web::publish::WriteSite(plan.files, site_, {}, {});
        ASSERT_TRUE(r.ok) << r.message;

        std::string error;
        host_ = StartHost(site_, &port_, &error);
        ASSERT_GT(port_, 0) << error;
    }
    void TearDown() override { host_.reset(); }

    ComPtr<IPage> AddPage(LONG parent, const std::string& title, const std::string& file,
                          LONG commandType, LONG outputType, LONG perPage,
                          const std::string& folder = "app") {
        ComPtr<IPage> page = sitetest::NewPage(title);
        LONG id = 0;
        doc_->AddItem(parent, page.get(), &id);
        page->put_PageType(webpages::kPageResult);
        page->put_FileName(BSTR(file));
        page->put_SubFolder(BSTR(folder));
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
    std::string commandFile_, rangedFile_;
    ComPtr<IQorWebFile> doc_;
    LONG menuId_ = 0, lastId_ = 0;
};

}  // namespace publishedsite
