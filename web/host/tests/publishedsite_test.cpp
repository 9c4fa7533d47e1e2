// The published site served over SQLite and PostgreSQL: a client that
// follows links and posts forms as a browser would, each step read back with
// the sqlite3 shell or psql.
#include <regex>

#include "publishedsite.h"
#include "workbooktest/package.h"

namespace {

using namespace publishedsite;

TEST_P(PublishedSite, TheSiteHoldsEachPageAndItsCommandFile) {
    for (const char* name : {"index.asp",
                             "menu.asp",
                             "app/list.asp",
                             "app/detail.asp",
                             "app/entry.asp",
                             "app/entryInsert.asp",
                             "app/upd.asp",
                             "app/updUpdate.asp",
                             "app/del.asp",
                             "app/delDelete.asp",
                             "app/items.asp",
                             "app/itemsxml.asp",
                             "app/items.kqf",
                             "app/book.asp",
                             "app/splist.asp",
                             "app/spentry.asp",
                             "app/spentryInsertConfirm.asp",
                             "app/spentryInsert.asp",
                             "find/logon.asp",
                             "find/cond.asp",
                             "find/found.asp",
                             "find/ranged.kqf"}) {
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

    // Only the first cell of a row links, and only it closes a link.
    auto count = [&](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = html.find(text); at != std::string::npos;
             at = html.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("</a>"), count("<a ")) << html;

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
    // With its sheet form the spreadsheet page answers a workbook: the
    // records under their headings, n summed below them.
    auto book = Send("/app/book.asp?qorVARIABLE1=40", nullptr);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->status, 200);
    EXPECT_EQ(book->get_header_value("Content-Type"),
              "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    const std::filesystem::path xlsx = databases_ / "book.xlsx";
    std::ofstream(xlsx, std::ios::binary) << book->body;
    workbooktest::SheetXml sheet(xlsx, 1);
    const std::pair<const char*, const char*> cells[] = {
        {"A1", "id"}, {"B1", "name"}, {"C1", "n"}, {"A2", "29"}, {"B2", "<a\"&'日本"},
        {"C2", "40"}, {"A3", "30"},   {"B3", "e"}, {"C3", "40"}, {"A4", "小計"},
        {"D4", "80"}, {"A5", "合計"}, {"D5", "80"}};
    for (const auto& [ref, text] : cells) EXPECT_EQ(sheet.Text(ref), text) << ref;
    EXPECT_EQ(std::string(sheet.cells.at("D4").child("f").text().get()), "SUM(C2:C3)");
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

// The search branch as a browser walks it: the logon page's form, the
// condition page it posts to (one variable chosen from another command's
// rows, one typed), the result pages by their next links, and the logon page
// again, which the session's logon passes by.
TEST_P(PublishedSite, LogonAndConditionPagesLeadToTheResult) {
    std::string html = Get("/find/logon.asp");
    Form logon = FormTo(html, "cond.asp");
    Set(&logon.fields, "qorDATABASE", dsn_);
    Set(&logon.fields, "qorUSERNAME", user_);
    Set(&logon.fields, "qorPASSWORD", password_);
    html = Post("/find/" + logon.action, logon.fields);

    const Page condition = Read(html);
    ASSERT_EQ(condition.options.count("qorVARIABLE1"), 1u) << html;
    EXPECT_EQ(condition.options.at("qorVARIABLE1"),
              (std::vector<std::string>{"1=n=1", "20=n=20", "30=n=30"}));
    Form search = FormTo(html, "found.asp");
    Set(&search.fields, "qorVARIABLE1", "1");
    Set(&search.fields, "qorVARIABLE2", "3");
    html = Post("/find/" + search.action, search.fields);
    EXPECT_EQ(ShownIds(html), Range(3, 12)) << html;
    EXPECT_TRUE(Says(html, "[ 1 - 10 ] 23 件")) << html;
    // Both variables travel with the next links.
    html = Get("/find/" + LinkTo(html, "[次のページ]"));
    EXPECT_EQ(ShownIds(html), Range(13, 22)) << html;
    html = Get("/find/" + LinkTo(html, "[次のページ]"));
    EXPECT_EQ(ShownIds(html), Range(23, 25)) << html;
    EXPECT_TRUE(Says(html, "[ 21 - 23 ] 23 件")) << html;

    auto again = Send("/find/logon.asp", nullptr);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 302);
    const std::string next = again->get_header_value("Location");
    EXPECT_EQ(next.substr(0, next.find('&')), "cond.asp?qorDATABASE=" + dsn_) << next;
    EXPECT_EQ(Read(Get("/find/" + next)).options["qorVARIABLE1"].size(), 3u);
}

// The smartphone list and the smartphone entry page with its confirmation,
// whose form carries out the insert.
TEST_P(PublishedSite, SmartphonePagesServed) {
    LogOn();
    // Every record at once, each an item headed by its id.
    std::string html = Get("/app/splist.asp?qorVARIABLE1=1");
    EXPECT_TRUE(Says(html, "<h1>一覧S(25)</h1>")) << html;
    std::vector<int> headed;
    static const std::regex heading("<h4>id:([0-9]+)</h4>");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), heading);
         it != std::sregex_iterator(); ++it) {
        headed.push_back(std::stoi((*it)[1].str()));
    }
    EXPECT_EQ(headed, Range(1, 25));

    // The entry page posts to its confirmation, which shows the values
    // read-only and posts them on to the page that inserts them.
    Form entry = FormTo(Get("/app/spentry.asp"), "spentryInsertConfirm.asp");
    Set(&entry.fields, "id", "41");
    Set(&entry.fields, "name", "<新>'\"");
    Set(&entry.fields, "n", "7");
    html = Post("/app/" + entry.action, entry.fields);
    EXPECT_TRUE(Says(html, "<h3>以下の内容で登録します。</h3>")) << html;
    const Form confirm = FormTo(html, "spentryInsert.asp");
    EXPECT_EQ(confirm.fields, entry.fields);
    EXPECT_EQ(Table("id > 40"), "");
    Post("/app/" + confirm.action, confirm.fields);
    EXPECT_EQ(Table("id > 40"), "41|<新>'\"|7\n");
}

INSTANTIATE_TEST_SUITE_P(Both, PublishedSite,
                         ::testing::Values(db2test::Kind::Sqlite, db2test::Kind::Postgres),
                         [](const auto& info) { return db2test::KindName(info.param); });

}  // namespace
