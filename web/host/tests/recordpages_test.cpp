// The generated insert, update and delete pages served by the host over a
// SQLite file: posted as an entry form posts them, through the Command
// component's record edits, and the table read back with the sqlite3 shell.
#include <gtest/gtest.h>

#include "sqlitesite.h"
#include "web/webstrings.h"

namespace {

using namespace runtimetest;
using namespace hostsite;

constexpr const char* kDone = "処理が正常に終了しました。";
constexpr const char* kChanged = "レコードが更新されているため処理を行うことができません。";
constexpr const char* kNoRecord = "検索結果がありません。";
constexpr const char* kError = "エラーが発生しました。";

class RecordPages : public SqliteSite {
  protected:
    void SetUp() override {
        Open(
            "CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(20), n INTEGER);"
            "INSERT INTO items VALUES (1, 'a', 10), (2, 'b', 20), (3, 'c', 20);");
        WriteItemsCommandFile((site_ / commands_).string());
        struct {
            const char* name;
            long commandType, rows;
        } pages[] = {{"insert.asp", webpages::kCmdInsert, 3},
                     {"insert1.asp", webpages::kCmdInsert, 1},
                     {"update.asp", webpages::kCmdUpdate, 1},
                     {"delete.asp", webpages::kCmdDelete, 1}};
        for (const auto& p : pages) {
            webpages::PageSpec page = Page(p.name, "items");
            page.outputType = p.rows == 1 ? webpages::kOutputForm : webpages::kOutputList;
            page.numOfPage = p.rows;
            page.commandType = p.commandType;
            Write(p.name, Generate(page, p.commandType));
        }
        Start();
    }

    // The fields of an edit form: the variable, each column's new value and
    // the value the form showed.
    static Fields EditFields(const std::string& n, const std::vector<std::string>& shown,
                             const std::vector<std::string>& fresh) {
        Fields fields = {{"qorVARIABLE" + std::to_string(kNVariable), n}};
        const char* names[] = {"id", "name", "n"};
        for (std::size_t k = 0; k < 3; ++k) {
            fields.emplace_back(names[k], fresh[k]);
            fields.emplace_back(std::string(names[k]) + "Origin", shown[k]);
        }
        return fields;
    }

    std::string Table() { return db_.ShellQuery("SELECT id, name, n FROM items ORDER BY id"); }
};

bool Says(const std::string& html, const std::string& text) {
    return html.find(text) != std::string::npos;
}

TEST_F(RecordPages, InsertWritesEveryRowOrNone) {
    const std::string before = "1|a|10\n2|b|20\n3|c|20\n";
    // Three rows of a list entry form; texts a statement must not take as
    // its own syntax, and Japanese.
    std::string html = Post("/insert.asp", {{"id0", "11"},
                                            {"name0", "O'Brien"},
                                            {"n0", "1"},
                                            {"id1", "12"},
                                            {"name1", "日本語"},
                                            {"n1", "2"},
                                            {"id2", "13"},
                                            {"name2", "x;--"},
                                            {"n2", ""}});
    EXPECT_TRUE(Says(html, "3\r\n件のレコードを挿入しました。")) << html;
    EXPECT_EQ(Table(), before + "11|O'Brien|1\n12|日本語|2\n13|x;--|\n");

    // A second row that fails leaves nothing of the first behind: a key
    // that is taken, and a number column given a text that is no number.
    struct Case {
        const char* name;
        const char* secondId;
        const char* secondN;
    } failing[] = {{"duplicate key", "1", "5"}, {"not a number", "22", "12 OR 1=1"}};
    for (const Case& c : failing) {
        SCOPED_TRACE(c.name);
        html = Post("/insert.asp", {{"id0", "21"},
                                    {"name0", "first"},
                                    {"n0", "1"},
                                    {"id1", c.secondId},
                                    {"name1", "second"},
                                    {"n1", c.secondN},
                                    {"id2", "23"},
                                    {"name2", "third"},
                                    {"n2", "3"}});
        EXPECT_TRUE(Says(html, kError)) << html;
        EXPECT_FALSE(Says(html, "件のレコードを挿入しました。")) << html;
        EXPECT_EQ(Table(), before + "11|O'Brien|1\n12|日本語|2\n13|x;--|\n");
    }

    // A record entry form posts one row under the columns' own names.
    html = Post("/insert1.asp", {{"id", "30"}, {"name", "one"}, {"n", "7"}});
    EXPECT_TRUE(Says(html, "1\r\n件のレコードを挿入しました。")) << html;
    EXPECT_EQ(db_.ShellQuery("SELECT id, name, n FROM items WHERE id = 30"), "30|one|7\n");
}

TEST_F(RecordPages, UpdateActsOnOneUnchangedRecord) {
    // The record as the form showed it: changed.
    std::string html =
        Post("/update.asp", EditFields("10", {"1", "a", "10"}, {"1", "新しい", "10"}));
    EXPECT_TRUE(Says(html, kDone)) << html;
    EXPECT_EQ(Table(), "1|新しい|10\n2|b|20\n3|c|20\n");

    // Another writer changed it after the form was shown: refused, and the
    // other writer's value stays.
    db_.Shell("UPDATE items SET name = 'other' WHERE id = 1;");
    html = Post("/update.asp", EditFields("10", {"1", "新しい", "10"}, {"1", "mine", "10"}));
    EXPECT_TRUE(Says(html, kChanged)) << html;
    EXPECT_FALSE(Says(html, kDone)) << html;
    EXPECT_EQ(Table(), "1|other|10\n2|b|20\n3|c|20\n");

    // Conditions that select no record or two.
    struct Case {
        const char* n;
        std::string says;
    } cases[] = {{"99", kNoRecord}, {"20", web::WebString(web::kIdsManyRecords)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        html = Post("/update.asp", EditFields(c.n, {"2", "b", "20"}, {"2", "x", "20"}));
        EXPECT_TRUE(Says(html, c.says)) << html;
        EXPECT_FALSE(Says(html, kDone)) << html;
        EXPECT_EQ(Table(), "1|other|10\n2|b|20\n3|c|20\n");
    }
}

TEST_F(RecordPages, DeleteRemovesOnlyTheOneMatchingRecord) {
    // Two records match: refused, both stay.
    std::string html = Post("/delete.asp", EditFields("20", {"2", "b", "20"}, {"2", "b", "20"}));
    EXPECT_TRUE(Says(html, web::WebString(web::kIdsManyRecords))) << html;
    EXPECT_EQ(Table(), "1|a|10\n2|b|20\n3|c|20\n");

    // Changed by another writer since it was shown: refused.
    db_.Shell("UPDATE items SET name = 'other' WHERE id = 1;");
    html = Post("/delete.asp", EditFields("10", {"1", "a", "10"}, {"1", "a", "10"}));
    EXPECT_TRUE(Says(html, kChanged)) << html;
    EXPECT_EQ(Table(), "1|other|10\n2|b|20\n3|c|20\n");

    // One record as it was shown: deleted by its key.
    html = Post("/delete.asp", EditFields("10", {"1", "other", "10"}, {"1", "other", "10"}));
    EXPECT_TRUE(Says(html, kDone)) << html;
    EXPECT_EQ(Table(), "2|b|20\n3|c|20\n");
}

}  // namespace
