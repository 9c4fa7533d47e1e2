// Queries of the NEC RDB driver over the client emulator: host variables laid
// out from the server's description or from stored types, the row limit,
// counts, fetched values and the cursor's end.
#include <string>
#include <vector>

#include "commandfiles.h"
#include "necfixture.h"
#include "testsupport/sqlite.h"
#include "text/encoding.h"

namespace nectest {
namespace {

using necrdb::Environment;
using zantest::Block;

// kRiqsNoSelect differs from kRiqs only in the last field. The tests pair that field with a server
// that refuses SQL text and reports 0 from CanUseSelect.
const Environment kRiqs{"A6", "RQ", false, true};
const Environment kRiqsNoSelect{"A6", "RQ", false, false};
const Environment kAvx{"IT", "AR", false, true};
const Environment kOther{"A6", "XX", false, true};

TEST_F(NecTest, DescribedColumnsAreReportedAndFetchedAsText) {
    const std::int32_t h = Connect();
    Arrays a;
    ASSERT_EQ(
        driver_.QuerySql(h, ZAN_TRCTL_AUTO,
                         "SELECT ID, NAME, NAMEJ AS \"名前\", PRICE, RATE FROM ITEMS ORDER BY ID",
                         &a.z, nullptr, nullptr, false),
        ZAN_OK)
        << ErrorOf(h);
    // Binary integers come as numbers of 11 characters; national text takes
    // two bytes a character.
    EXPECT_EQ(std::vector<std::int32_t>(a.sizes.begin(), a.sizes.begin() + 6),
              (std::vector<std::int32_t>{12, 21, 21, 10, 23, -1}));
    EXPECT_EQ(std::vector<std::int32_t>(a.types.begin(), a.types.begin() + 5),
              (std::vector<std::int32_t>{8, 0, 2, 5, 12}));
    EXPECT_EQ(std::vector<std::int32_t>(a.scales.begin(), a.scales.begin() + 5),
              (std::vector<std::int32_t>{-1, -1, -1, 2, 0}));
    EXPECT_EQ(a.Name(2), "名前");
    // NULL values come back as empty text. PRICE is written with its scale of 2, so -2 reads
    // "-2.00".
    EXPECT_EQ(Rows(h, 5), (std::vector<std::string>{"1|pen|ペン|1.50|1500", "2|ink||12.25|0.025",
                                                    "3||墨|-2.00|"}));
    // Once the cursor has ended, a further fetch finds no cursor and gives ZAN_NO_DATA.
    EXPECT_EQ(Fetch(h).code, ZAN_NO_DATA);
    const std::vector<std::string> journal = necrdb::Journal();
    // Under ZAN_TRCTL_AUTO, the fetch that ends the rows is followed by a close of the cursor and
    // a commit.
    EXPECT_EQ(std::vector<std::string>(journal.end() - 3, journal.end()),
              (std::vector<std::string>{"D FETCH CSR1 USING DESCRIPTOR", "D CLOSE CSR1",
                                        "D COMMIT WORK"}));
}

// The same NOTE CHAR(300) column is refused on RIQS1 and accepted on RDB_OTHER. On AVX, the ITEMS
// columns are accepted but O.T's DECIMAL(35,5) is refused.
TEST_F(NecTest, DescribedLengthsAreHeldToTheRdbKindsLimits) {
    struct Case {
        std::int32_t kind;
        Environment env;
        const char* sql;
        std::int32_t result;
    } cases[] = {
        {RDB_RIQS1, kRiqs, "SELECT NOTE FROM ITEMS", ZAN_COLLEN_OVER},
        {RDB_OTHER, kOther, "SELECT NOTE FROM ITEMS", ZAN_OK},
        {RDB_AVX, kAvx, "SELECT NAME, NAMEJ, PRICE FROM ITEMS", ZAN_OK},
        {RDB_AVX, kAvx, "SELECT B FROM O.T", ZAN_COLLEN_OVER},
    };
    for (const Case& c : cases) {
        const std::int32_t h = Connect(c.kind, c.env);
        Arrays a;
        EXPECT_EQ(driver_.QuerySql(h, ZAN_TRCTL_AUTO, c.sql, &a.z, nullptr, nullptr, false),
                  c.result)
            << c.sql << " " << ErrorOf(h);
        // A refused query leaves no cursor behind.
        EXPECT_EQ(Fetch(h).code, c.result == ZAN_OK ? ZAN_CONTINUE : ZAN_NO_DATA);
        // The cancel ends any open query on this handle; the handle itself stays open until
        // TearDown.
        driver_.Cancel(h);
    }
}

// Twelve NOTE columns take 12 × 304 = 3648 bytes and are accepted. Thirteen take 3952 bytes, which
// is over 3700, and are refused.
TEST_F(NecTest, RowOfMoreThan3700BytesIsRefused) {
    const std::int32_t h = Connect(RDB_OTHER, kOther);
    // Each NOTE takes 300 bytes and a 4-byte indicator.
    for (const auto& [count, result] : {std::pair{12, ZAN_OK}, std::pair{13, ZAN_LENGTH_OVER}}) {
        std::string sql = "SELECT NOTE";
        for (int i = 1; i < count; ++i) sql += ", NOTE";
        Arrays a;
        EXPECT_EQ(driver_.QuerySql(h, ZAN_TRCTL_AUTO, (sql + " FROM ITEMS").c_str(), &a.z, nullptr,
                                   nullptr, false),
                  result);
        // The second round reuses the same handle, so the first round's cursor is cancelled before
        // it.
        driver_.Cancel(h);
    }
}

TEST_F(NecTest, OptionTwentyWritesNumbersInPlainNotation) {
    // The table is made through SQLite directly, giving V the type TEXT NUME(12) and S a character
    // type for the same text.
    Exec(
        "CREATE TABLE NUMS(V TEXT NUME(12), S VARCHAR(10));"
        "INSERT INTO NUMS VALUES('1.5E+3', '1.5E+3'); INSERT INTO NUMS VALUES('0012.50', "
        "'0012.50');"
        "INSERT INTO NUMS VALUES('-2.5E-2', '-2.5E-2');");
    const std::int32_t h = Connect();
    const char* sql = "SELECT V, S FROM NUMS ORDER BY ROWID";
    Arrays a;
    ASSERT_EQ(driver_.QuerySql(h, ZAN_TRCTL_AUTO, sql, &a.z, nullptr, nullptr, false), ZAN_OK);
    EXPECT_EQ(Rows(h, 2),
              (std::vector<std::string>{"1.5E+3|1.5E+3", "0012.50|0012.50", "-2.5E-2|-2.5E-2"}));
    // The option changes only how later queries write numbers, so the same SQL is run again after
    // it is set.
    ASSERT_EQ(driver_.SetOption(h, ZAN_OPTION_NUMEXP, nullptr, ZAN_OPTION_NUMEXP_ON), ZAN_OK);
    ASSERT_EQ(driver_.QuerySql(h, ZAN_TRCTL_AUTO, sql, &a.z, nullptr, nullptr, false), ZAN_OK);
    // Character columns keep their text.
    EXPECT_EQ(Rows(h, 2),
              (std::vector<std::string>{"1500|1.5E+3", "12.5|0012.50", "-0.025|-2.5E-2"}));
}

TEST_F(NecTest, DirectSqlHandsOutTheHeadingRowFirstAndTextIsLimited) {
    const std::int32_t h = Connect();
    Arrays a;
    // The final true asks for a heading row, handed out before the data rows.
    ASSERT_EQ(driver_.QuerySql(h, ZAN_TRCTL_AUTO, "SELECT W.D AS \"長い見出しの列\" FROM P.W", &a.z,
                               nullptr, nullptr, true),
              ZAN_OK);
    // The buffer takes the heading: 14 CP932 bytes and the terminator.
    EXPECT_EQ(a.sizes[0], 15);
    // The first fetch returns the column heading as its value; Rows then collects the single data
    // row of W.
    EXPECT_EQ(Fetch(h, 1).values[0], "長い見出しの列");
    EXPECT_EQ(Rows(h, 1), std::vector<std::string>{"d"});

    const std::string head = "SELECT ID FROM ITEMS WHERE NAME <> '";
    // The SQL comes to exactly 3469 bytes: the head, 3469 − head − 1 x characters, and the closing
    // quote.
    std::string sql = head + std::string(3469 - head.size() - 1, 'x') + "'";
    EXPECT_EQ(driver_.QuerySql(h, ZAN_TRCTL_AUTO, sql.c_str(), &a.z, nullptr, nullptr, false),
              ZAN_OK);
    // The first cancel closes the open cursor. The second finds no cursor and gives ZAN_NO_DATA.
    EXPECT_EQ(driver_.Cancel(h), ZAN_OK);
    EXPECT_EQ(driver_.Cancel(h), ZAN_NO_DATA);
    // One extra character makes the SQL 3470 bytes, and the driver refuses it.
    sql.insert(head.size(), "y");
    EXPECT_EQ(driver_.QuerySql(h, ZAN_TRCTL_AUTO, sql.c_str(), &a.z, nullptr, nullptr, false),
              ZAN_LONGER_SQL);
}

TEST_F(NecTest, FailedFetchClosesTheCursorWithTheFetchMessage) {
    const std::int32_t h = Connect();
    Arrays a;
    ASSERT_EQ(
        driver_.QuerySql(h, ZAN_TRCTL_AUTO, "SELECT ID FROM ITEMS", &a.z, nullptr, nullptr, false),
        ZAN_OK);
    // The emulator is set to fail the next FETCH and CLOSE on CSR1 with the given codes and
    // messages.
    necrdb::FailStatement("FETCH CSR1", {-9, "RQ0009", "読めません"});
    necrdb::FailStatement("CLOSE CSR1", {-8, "RQ0008", "閉じられません"});
    EXPECT_EQ(Fetch(h).code, ZAN_ERROR);
    // The error text carries the FETCH failure's status and message, even though the CLOSE after
    // it failed too.
    EXPECT_EQ(ErrorOf(h),
              "データ照会中にエラーになりました。\r\n  詳細ステータス  RQ0009\r\n  読めません");
    // The cursor is gone even though its close failed.
    EXPECT_EQ(Fetch(h).code, ZAN_NO_DATA);
}

// Clients whose describe answers more than its area holds.
std::int16_t ManyColumns(unsigned char* block, unsigned char* area, char* text) {
    // The real describe runs first, and then its column count is overwritten with 300.
    const std::int16_t r = NecRdbDescribe(block, area, text);
    necrdb::Store16(area + necrdb::kDescribeCount, 300);
    return r;
}
std::int16_t LongName(unsigned char* block, unsigned char* area, char* text) {
    const std::int16_t r = NecRdbDescribe(block, area, text);
    // Only the first entry's name length is overwritten, with 200.
    necrdb::Store16(area + necrdb::kDescribeEntries + necrdb::kDescribeEntryNameLength, 200);
    return r;
}

TEST_F(NecTest, DescribeAnswerIsCheckedAgainstItsArea) {
    for (const auto& [describe, result] :
         {std::pair{&ManyColumns, ZAN_COL_OVER}, std::pair{&LongName, ZAN_COL_ERROR}}) {
        nec::Client client = nec::LibraryClient();
        client.describe = describe;
        // A separate driver uses the altered client and shares the fixture's command files. Its
        // handle is not in handles_, so it is disconnected by hand below.
        nec::Driver driver(client, driver_.compound());
        necrdb::SetEnvironment({});
        std::int32_t h = 0;
        ASSERT_EQ(driver.Connect("S1", "U", "P", "", "", "", "", "", RDB_RIQS1, &h), ZAN_OK);
        Arrays a;
        EXPECT_EQ(driver.QuerySql(h, ZAN_TRCTL_AUTO, "SELECT ID FROM ITEMS", &a.z, nullptr, nullptr,
                                  false),
                  result);
        const std::vector<std::string> journal = necrdb::Journal();
        // Both refusals still close the cursor and commit.
        EXPECT_EQ(std::vector<std::string>(journal.end() - 2, journal.end()),
                  (std::vector<std::string>{"D CLOSE CSR1", "D COMMIT WORK"}));
        driver.Disconnect(h);
    }
}

// A flat command file of one table command over the owners O and P.
class StoredTest : public NecTest {
  protected:
    // Each call writes a file of the given name in the test's folder, replacing any earlier file
    // with that name; the path is returned.
    std::string Write(const std::vector<Block>& blocks, const std::string& name = "C.kqf") {
        const std::string path = (folder_ / name).string();
        testsupport::WriteFileBytes(
            path, zantest::TableFile(zantest::LayoutOf(zan::kNec), zantest::InSlots(blocks)));
        return path;
    }
    static Block Item(int table, int column, int type, int length, int scale = 0,
                      const std::string& title = "") {
        // zantest::Item supplies the table and column. The type, length and scale are then set,
        // and the title is stored as CP932 in the column item.
        Block b = zantest::Item(table, column);
        b.type = type;
        b.length = length;
        b.scale = scale;
        b.columnItem = *Utf8ToCp932(title);
        return b;
    }
};

TEST_F(StoredTest, StoredTypesLayTheHostVariablesOutWhenTheServerCannotDescribe) {
    const std::int32_t h = Connect(RDB_RIQS1, kRiqsNoSelect);
    Block unused;
    unused.use = 0;
    unused.display = 0;
    // The unused block still takes an entry, and that entry's size is 0.
    const std::string path = Write({Item(0, 1, 0, 300, 0, "見出しA"), Item(0, 2, 5, 35, 5), unused,
                                    Item(0, 2, 5, 40, 5), Item(1, 2, 2, 8)});
    Arrays a;
    ASSERT_EQ(
        driver_.QueryCommand(h, ZAN_QUERY_DATA, path.c_str(), "C", nullptr, &a.z, nullptr, false),
        ZAN_OK)
        << ErrorOf(h);
    // CHAR(300) cut to 255; 35,5 laid out 33,3; 40,5 laid out 32,0; NIHN of 8
    // bytes as 4 characters.
    EXPECT_EQ(std::vector<std::int32_t>(a.sizes.begin(), a.sizes.begin() + 6),
              (std::vector<std::int32_t>{256, 34, 0, 33, 9, -1}));
    EXPECT_EQ(a.Title(0), "見出しA");
    EXPECT_EQ(a.Owner(0), "") << "RIQS1 names no owner";
    EXPECT_EQ(a.Table(1), "T");
    EXPECT_EQ(a.scales[1], 5);
    const std::vector<std::string> journal = necrdb::Journal();
    EXPECT_EQ(journal.back(), "D OPEN CSR1");
    // rfind with a start of 0 only matches at position 0, so this checks that the DECLARE text
    // begins with the prefix.
    EXPECT_EQ(journal[journal.size() - 2].rfind("D DECLARE CSR1 CURSOR FOR SELECT ", 0), 0u);
    const std::vector<std::string> rows = Rows(h, 5);
    ASSERT_EQ(rows.size(), 3u * 2);  // T joined with U, no join condition
    // 12.5 is written with the three decimals of the 33,3 layout as "12.500". The 32,0 layout of
    // the same column gives "12", and the unused entry gives empty text.
    EXPECT_EQ(rows.front(), "a1|12.500||12|一");
    // The first entry after the saved journal is the first FETCH. It names four host variables for
    // five blocks because the unused block gets none.
    EXPECT_EQ(necrdb::Journal()[journal.size()],
              "D FETCH CSR1 INTO :QDATA0 :ICTR0, :QDATA1 :ICTR1, :QDATA2 :ICTR2, :QDATA3 :ICTR3");
}

TEST_F(StoredTest, StoredCommandRunsThroughTheDescribeWithOwnersInFromForRiqs2) {
    const std::int32_t h = Connect(RDB_RIQS2, {"A6", "RQ", true, true});
    const std::string path = Write({Item(0, 1, 1, 10, 0, "A列"), Item(2, 1, 0, 3)});
    Arrays a;
    // The final true asks for the titles row first. That is why the first fetch below gives the
    // title "A列" and an empty title.
    ASSERT_EQ(
        driver_.QueryCommand(h, ZAN_QUERY_DATA, path.c_str(), "C", nullptr, &a.z, nullptr, true),
        ZAN_OK)
        << ErrorOf(h);
    EXPECT_EQ(a.Owner(0), "O");
    EXPECT_EQ(a.types[0], 1);
    EXPECT_EQ(a.scales[0], -1);
    // The size is the text length of 10 plus a terminator.
    EXPECT_EQ(a.sizes[0], 11);
    EXPECT_EQ(Fetch(h, 2).values, (std::vector<std::string>{"A列", ""}));
    EXPECT_EQ(Rows(h, 2).size(), 3u);
    // The server asked for fetch requests under the letter T.
    const std::vector<std::string> journal = necrdb::Journal();
    EXPECT_EQ(journal[journal.size() - 3], "T FETCH CSR1 USING DESCRIPTOR");
    bool qualified = false;
    for (const std::string& l : journal)
        qualified = qualified || l.find("\"O\".\"T\"") != std::string::npos;
    EXPECT_TRUE(qualified);
}

TEST_F(StoredTest, CountsAreTheServersCountOrTheNumberOfGroups) {
    // The block is T.K grouped. K holds 1, 2 and 2, so the grouped count is 2, against 3 rows of T
    // ungrouped.
    Block grouped = Item(0, 3, 8, 4);
    grouped.group = 1;
    struct Case {
        Environment env;
        std::vector<Block> blocks;
        const char* count;
        std::int32_t type;  // as described, or as laid out for a count
    } cases[] = {
        {kRiqs, {Item(0, 1, 1, 10)}, "3", 8},
        {kRiqsNoSelect, {Item(0, 1, 1, 10)}, "3", 5},
        {kRiqs, {grouped}, "2", 8},
        {kRiqsNoSelect, {grouped}, "2", 5},
    };
    for (const Case& c : cases) {
        const std::int32_t h = Connect(RDB_RIQS1, c.env);
        const std::string path = Write(c.blocks);
        Arrays a;
        ASSERT_EQ(driver_.QueryCommand(h, ZAN_QUERY_COUNT, path.c_str(), "C", nullptr, &a.z,
                                       nullptr, true),
                  ZAN_OK)
            << ErrorOf(h);
        // The type is 8 when the server describes the count, and 5 when the driver lays the count
        // out itself.
        EXPECT_EQ(a.types[0], c.type);
        const Row row = Fetch(h, 1);
        // The count comes back as a single row carrying ZAN_END.
        EXPECT_EQ(row.code, ZAN_END);
        EXPECT_EQ(row.values[0], c.count);
        EXPECT_EQ(Fetch(h, 1).code, ZAN_NO_DATA);
    }
}

TEST_F(StoredTest, ServerWithoutSelectRefusesSqlTextButRunsTableCommands) {
    const std::int32_t h = Connect(RDB_RIQS1, kRiqsNoSelect);
    Arrays a;
    EXPECT_EQ(
        driver_.QuerySql(h, ZAN_TRCTL_AUTO, "SELECT ID FROM ITEMS", &a.z, nullptr, nullptr, false),
        ZAN_NOT_CAPABLE);
    // flag starts at -1 so that a 0 can only come from the driver writing it.
    std::int32_t flag = -1;
    EXPECT_EQ(driver_.CanUseSelect(h, &flag), ZAN_OK);
    EXPECT_EQ(flag, 0);

    flatfix::FileLayout f = zantest::Schema();
    // This command is stored SQL text rather than table items, and a server without SELECT refuses
    // it just like QuerySql.
    f.commands = {flatfix::SqlRecord(3, 1, "Q", "SELECT A\r\nFROM T")};
    const std::string path = (folder_ / "sql.kqf").string();
    testsupport::WriteFileBytes(path, flatfix::FileBytes(zantest::LayoutOf(zan::kNec), f));
    EXPECT_EQ(
        driver_.QueryCommand(h, ZAN_QUERY_DATA, path.c_str(), "Q", nullptr, &a.z, nullptr, false),
        ZAN_NOT_CAPABLE);
    const std::string table = Write({Item(0, 1, 1, 10)});
    EXPECT_EQ(
        driver_.QueryCommand(h, ZAN_QUERY_DATA, table.c_str(), "C", nullptr, &a.z, nullptr, false),
        ZAN_OK);
    // The lock mode is refused with ZAN_INVALID_PARAM on this connection.
    EXPECT_EQ(driver_.QueryCommand(h, ZAN_QUERY_DATA_LOCK, table.c_str(), "C", nullptr, &a.z,
                                   nullptr, false),
              ZAN_INVALID_PARAM);
    // A type the stored layout does not know.
    const std::string odd = Write({Item(0, 1, 14, 10)}, "odd.kqf");
    EXPECT_EQ(
        driver_.QueryCommand(h, ZAN_QUERY_DATA, odd.c_str(), "C", nullptr, &a.z, nullptr, false),
        ZAN_COL_ERROR);
    // None of the refusals above left a cursor open on the handle.
    EXPECT_EQ(Fetch(h).code, ZAN_NO_DATA);
}

TEST_F(StoredTest, CommandHandsOutTheTitlesFirstAndEmptyTextForUnusedSettings) {
    const std::int32_t h = Connect(RDB_RIQS1, kRiqsNoSelect);
    Block unused;
    unused.use = 0;
    unused.display = 0;
    const std::string path =
        Write({Item(0, 1, 1, 2, 0, "とても長い見出し"), unused, Item(2, 1, 0, 3, 0, "D")});
    Arrays a;
    ASSERT_EQ(
        driver_.QueryCommand(h, ZAN_QUERY_DATA, path.c_str(), "C", nullptr, &a.z, nullptr, true),
        ZAN_OK);
    // The first buffer takes its title (16 CP932 bytes), not only its value.
    EXPECT_EQ(std::vector<std::int32_t>(a.sizes.begin(), a.sizes.begin() + 3),
              (std::vector<std::int32_t>{17, 0, 4}));
    // The buffers are filled with '#', so any byte the driver does not write stays visible.
    std::vector<char> first(64, '#'), second(8, '#'), third(8, '#');
    ZanValue values[] = {{first.data(), first.size(), 0},
                         {second.data(), second.size(), 0},
                         {third.data(), third.size(), 0}};
    ASSERT_EQ(driver_.Fetch(h, values, 3), ZAN_CONTINUE);
    EXPECT_STREQ(first.data(), "とても長い見出し");
    EXPECT_STREQ(second.data(), "");
    EXPECT_STREQ(third.data(), "D");
    // The second buffer is refilled, so the next check shows whether a data row writes anything to
    // it.
    second.assign(8, '#');
    ASSERT_EQ(driver_.Fetch(h, values, 3), ZAN_CONTINUE);
    EXPECT_STREQ(first.data(), "a1");
    EXPECT_EQ(second[0], '#') << "a setting not in use receives nothing in rows";
    EXPECT_STREQ(third.data(), "d");
}

TEST_F(StoredTest, WidthVariantGivesEachEntrysDisplayWidth) {
    const std::int32_t h = Connect(RDB_RIQS1, kRiqsNoSelect);
    Block unused;
    unused.use = 0;
    unused.display = 0;
    const std::string path = Write({Item(1, 2, 2, 8), unused, Item(0, 1, 1, 10)});
    Arrays a;
    std::vector<std::int32_t> widths(255, -1);
    ASSERT_EQ(driver_.QueryCommand(h, ZAN_QUERY_DATA, path.c_str(), "C", nullptr, &a.z,
                                   widths.data(), false),
              ZAN_OK);
    // The NIHN item of length 8 gives 8, the unused entry gives 0 and the text of 10 gives 10. The
    // fourth entry, past the three blocks, is expected to be 0 rather than the -1 it was filled
    // with.
    EXPECT_EQ(std::vector<std::int32_t>(widths.begin(), widths.begin() + 4),
              (std::vector<std::int32_t>{8, 0, 10, 0}));
}

}  // namespace
}  // namespace nectest
