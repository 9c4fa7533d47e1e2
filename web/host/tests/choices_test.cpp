// A smartphone condition page whose variable takes its choices from another
// command: the page's fetch block runs that command through a second Command
// component when the host serves the page, one option a row.
#include <gtest/gtest.h>

#include <regex>

#include "sqlitesite.h"

namespace {

using namespace hostsite;

class ConditionChoices : public SqliteSite {
  protected:
    void SetUp() override {
        Open(
            "CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(20), n INTEGER);"
            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 25) "
            "INSERT INTO items SELECT i, '品' || i, i % 3 FROM c;");
        Start();
    }
};

// The options of the page's select list as value=text, in their order.
std::string Options(const std::string& html) {
    static const std::regex option("<option[^>]*value=\"([^\"]*)\">([^<]*)</option>");
    std::string out;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), option);
         it != std::sregex_iterator(); ++it) {
        if (!out.empty()) out += " | ";
        out += (*it)[1].str() + "=" + (*it)[2].str();
    }
    return out;
}

TEST_F(ConditionChoices, TheFetchBlockListsTheRowsOfTheChoicesCommand) {
    struct Case {
        const char* sql;
        const char* options;
    };
    // The first column is the text, the second the value; a command of one
    // column gives its text as the value too. Both are encoded as HTML.
    const Case cases[] = {
        {"SELECT DISTINCT n || ' <件&>', n FROM items ORDER BY n",
         "0=0 &lt;件&amp;&gt; | 1=1 &lt;件&amp;&gt; | 2=2 &lt;件&amp;&gt;"},
        {"SELECT name FROM items WHERE id <= 2 ORDER BY id", "品1=品1 | 品2=品2"},
        {"SELECT name, id FROM items WHERE id > 99", ""},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const std::string name = "cond" + std::to_string(++k);
        commands_ = name + ".kqf";
        WriteItemsCommandFile((site_ / commands_).string(), "choices", c.sql);
        webpages::PageSpec page = Page(name + ".asp", "items");
        page.pageType = webpages::kPageCondition;
        page.framePattern = 9;
        Write(name + ".asp", Generate(page));
        const std::string html = Get("/" + name + ".asp");
        EXPECT_EQ(Options(html), c.options) << html;
        // The second connection ran without an error: the list holds
        // nothing but its options.
        const std::string tag = "<select id=\"qorVARIABLE1\" name=\"qorVARIABLE1\">";
        const std::size_t open = html.find(tag);
        ASSERT_NE(open, std::string::npos) << html;
        const std::size_t close = html.find("</select>", open);
        ASSERT_NE(close, std::string::npos) << html;
        static const std::regex options("<option[^>]*>[^<]*</option>|\\s+");
        const std::string inside = html.substr(open + tag.size(), close - open - tag.size());
        EXPECT_EQ(std::regex_replace(inside, options, ""), "");
    }
}

}  // namespace
