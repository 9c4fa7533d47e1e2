// Result pages paging through a SQLite table in the host: the rows of each
// page, the range caption, the page-number list and the links that move on.
#include <gtest/gtest.h>

#include <regex>

#include "sqlitesite.h"

namespace {

using namespace runtimetest;
using namespace hostsite;

class Paging : public SqliteSite {
  protected:
    void SetUp() override {
        Open(
            "CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(20));"
            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 305) "
            "INSERT INTO items SELECT i, 'n' || i FROM c;");
        ComPtr<ICommandFile> commands = NewFile(DB_ODBC);
        for (int n : {5, 7, 25, 305}) {
            AddUserSql(
                commands.get(), "rows" + std::to_string(n),
                "SELECT id, name FROM items WHERE id <= " + std::to_string(n) + " ORDER BY id");
        }
        Save(commands.get(), (site_ / commands_).string());
        readColumns_ = false;
        Start();
    }
    // The page of `rows` records, `perPage` a page, in `output` form.
    void WritePage(const std::string& name, int rows, long perPage,
                   long output = webpages::kOutputList, bool script = true) {
        webpages::PageSpec page = Page(name, "rows" + std::to_string(rows));
        page.numOfPage = perPage;
        page.outputType = output;
        page.useScript = script;
        Write(name, Generate(page));
    }
};

// The first and last id shown in the result table's cells.
std::pair<int, int> ShownIds(const std::string& html) {
    static const std::regex cell("<td>\\s*([0-9]+)\\s*</td>");
    std::vector<int> ids;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), cell);
         it != std::sregex_iterator(); ++it)
        ids.push_back(std::stoi((*it)[1]));
    if (ids.empty()) return {0, 0};
    return {ids.front(), ids.back()};
}

// The page-number links: their captions and the record each goes to.
std::vector<std::string> NumberLinks(const std::string& html) {
    static const std::regex link("qorPAGETOP=([0-9]+)[^>]*>\\s*\\[([0-9]+)\\]");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), link);
         it != std::sregex_iterator(); ++it)
        out.push_back((*it)[2].str() + ">" + (*it)[1].str());
    return out;
}

bool Has(const std::string& html, const std::string& part) {
    return html.find(part) != std::string::npos;
}

TEST_F(Paging, ListPagesNumberTheirPagesAndMoveOn) {
    WritePage("p25.asp", 25, 10);
    WritePage("p305.asp", 305, 10);
    WritePage("p5.asp", 5, 10);
    WritePage("p0.asp", 25, 0);
    std::vector<std::string> twenty;
    for (int n = 2; n <= 20; ++n)
        twenty.push_back(std::to_string(n) + ">" + std::to_string(n * 10 - 9));
    struct Case {
        const char* target;
        std::pair<int, int> ids;
        const char* range;
        std::vector<std::string> numberLinks;  // caption>first record
        bool current, next, previous;          // "[1]" unlinked, the next and previous links
    } cases[] = {
        {"/p25.asp", {1, 10}, "[ 1 - 10 ] 25 件", {"2>11", "3>21"}, true, true, false},
        // The last number goes to 21, where the last page starts.
        {"/p25.asp?qorPAGETOP=21",
         {21, 25},
         "[ 21 - 25 ] 25 件",
         {"1>1", "2>11"},
         false,
         false,
         true},
        // At most twenty numbers; the next link goes on past them.
        {"/p305.asp", {1, 10}, "[ 1 - 10 ] 305 件", twenty, true, true, false},
        {"/p305.asp?qorPAGETOP=301",
         {301, 305},
         "[ 301 - 305 ] 305 件",
         std::vector<std::string>(twenty.size() + 1),
         false,
         false,
         true},
        // Fewer records than a page: no number, no link.
        {"/p5.asp", {1, 5}, "[ 1 - 5 ] 5 件", {}, false, false, false},
        // No paging: one page of everything.
        {"/p0.asp", {1, 25}, "[ 1 - 25 ] 25 件", {}, false, false, false},
    };
    // Past the twentieth page every number links, none is the current one.
    std::vector<std::string>& all = cases[3].numberLinks;
    all = {"1>1"};
    all.insert(all.end(), twenty.begin(), twenty.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string html = Get(c.target);
        EXPECT_EQ(ShownIds(html), c.ids) << html;
        EXPECT_TRUE(Has(html, c.range)) << html;
        EXPECT_EQ(NumberLinks(html), c.numberLinks) << html;
        EXPECT_EQ(Has(html, "\n[1]\r\n"), c.current) << html;
        EXPECT_FALSE(Has(html, "[21]"));
        EXPECT_EQ(Has(html, "[次のページ]"), c.next);
        EXPECT_EQ(Has(html, "[前のページ]"), c.previous);
    }
}

TEST_F(Paging, OneRecordAPageMovesByRecord) {
    WritePage("p7.asp", 7, 1, webpages::kOutputForm, false);
    struct Case {
        const char* target;
        const char* shows;
        bool first, last;  // the top and previous links, the next and last links
    } cases[] = {
        {"/p7.asp", "<th>id</th><td>1</td>", false, true},
        {"/p7.asp?qorPAGETOP=4", "<th>id</th><td>4</td>", true, true},
        {"/p7.asp?qorPAGETOP=7", "<th>id</th><td>7</td>", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string html = Get(c.target);
        EXPECT_TRUE(Has(html, c.shows)) << html;
        EXPECT_EQ(Has(html, "[先頭][前へ]"), !c.first) << html;
        EXPECT_EQ(Has(html, "[次へ][最後]"), !c.last) << html;
        // The last link goes to the seventh record.
        EXPECT_EQ(Has(html, "<a href=\"p7.asp?qorPAGETOP=7"), c.last) << html;
    }
}

}  // namespace
