// The SELECT statements of table commands, exact to the blank, one table per
// dialect: Oracle; NEC RDB per connected RDB kind; DB2 with and without a
// quote character. Each command is written into a flat file byte by byte and
// read through the driver's model, as ZanQueryCommand reads it.
#include "zan/selectbuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commandfiles.h"
#include "text/encoding.h"
#include "zan/zan.h"

namespace {

using namespace zantest;
using Blocks = std::vector<std::pair<std::size_t, Block>>;

// A label for tracing, blocks keyed by slot index, join entries, a ZAN_QUERY_* kind and the exact
// SQL expected.
struct Case {
    const char* label;
    Blocks blocks;
    std::vector<Join> joins;
    std::int32_t kind;
    std::string sql;
};

// Blocks of the schema's columns with their types in the driver's numbering.
struct Columns {
    // The expected SQL shows which schema columns these are: table 0 is O.T, and its columns 1, 2
    // and 3 are A, B and K. Table 1's column 2 is C, and table 2's column 1 is D in P.W.
    const zan::DriverTraits& driver;

    // Item gives the slot block for a schema column; its type is then set to the driver's own
    // number for the class, through TypeOf.
    Block Of(int table, int column, zan::TypeClass type = zan::TypeClass::Character) const {
        Block b = Item(table, column);
        b.type = TypeOf(driver, type);
        return b;
    }
    Block A() const { return Of(0, 1); }
    Block B() const { return Of(0, 2, zan::TypeClass::Numeric); }
    // A slot that takes part through its condition lines alone.
    Block Condition(Block b, std::vector<Line> lines) const {
        // With display 0 the column stays out of the select list, but its lines still become WHERE
        // conditions.
        b.display = 0;
        b.lines = std::move(lines);
        return b;
    }
};

// Writes the blocks and joins into a table file in the driver's layout, loads that file into a
// CommandModel and builds the statement. Every caller expects BuildResult::Built, and countByRows
// is copied out only when a pointer is given.
std::string Build(const zan::DriverTraits& driver, const zan::SelectOptions& options, const Case& c,
                  bool* countByRows = nullptr) {
    const zan::CommandModel model = Load(driver, TableFile(LayoutOf(driver), c.blocks, c.joins));
    zan::SelectStatement s = zan::BuildCommandSelect(driver, options, model, c.kind);
    EXPECT_EQ(s.result, zan::BuildResult::Built);
    if (countByRows) *countByRows = s.countByRows;
    return s.sql;
}

void Check(const zan::DriverTraits& driver, const zan::SelectOptions& options,
           const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Build(driver, options, c), c.sql);
    }
}

// Each entry is group, table, column. Entries pair only within one group, as the one-column group
// case below shows with no WHERE.
const std::vector<Join> kJoinTU = {{1, 0, 3}, {1, 1, 1}};  // T.K = U.K

TEST(SelectBuilder, Oracle) {
    const Columns col{zan::kOracle};
    Block distinct = col.A();
    distinct.distinct = 1;
    // refs[2] ties the text of the condition line to table 0, column 2. The text "O.T.B" is
    // therefore rewritten as the alias form WOW01.B. refs[1] plays the same part for opParam, and
    // refs[0] for groupItem.
    Block reference = col.Condition(col.A(), {{0, 0, 0, 0, "O.T.B + 1"}});
    reference.refs[2] = {0, 2};
    Block lowerReference = reference;
    // The match ignores case: "o.t.b*2" is still replaced and becomes WOW01.B*2.
    lowerReference.lines[0].param = "o.t.b*2";
    Block operand = col.B();
    operand.opFunc = 3;  // +
    operand.opParam = "O.T.K";
    operand.refs[1] = {0, 3};
    Block plainOperand = col.B();
    plainOperand.opFunc = 1;  // *
    plainOperand.opParam = "100";
    std::vector<Block> aggregates;
    // The expected SQL shows opFunc 5 to 10 as AVG, COUNT(*), COUNT(DISTINCT), MAX, MIN and SUM,
    // in that order.
    for (int f = 5; f <= 10; ++f) {
        Block b = col.B();
        b.opFunc = f;
        aggregates.push_back(b);
    }
    // Sort 1 orders ascending and sort 2 descending. The HAVING clause shows group operator 4 as >
    // and group operator 3 as >=, and andOr 1 joins the second group condition with OR.
    Block grouped = col.A();
    grouped.group = 1;
    grouped.sort = 1;
    Block summed = col.B();
    summed.group = 7;  // SUM
    summed.groupItem = "O.T.B";
    summed.refs[0] = {0, 2};
    summed.groupOperator = 4;  // >
    summed.groupParam = "100";
    summed.sort = 2;
    // The block is not displayed, but use 2 still puts WOW01.K in GROUP BY and its COUNT(*)
    // condition in HAVING.
    Block counted = col.Of(0, 3, zan::TypeClass::Numeric);
    counted.display = 0;
    counted.use = 2;
    counted.group = 3;  // COUNT(*)
    counted.groupOperator = 3;
    counted.groupParam = "2";
    counted.andOr = 1;
    // A sort on a slot that is neither displayed nor used adds no ORDER BY. Setting use to 2 in
    // always makes it appear.
    Block sortedOnly = col.B();
    sortedOnly.display = 0;
    sortedOnly.sort = 1;
    Block always = sortedOnly;
    always.use = 2;

    // Options are an empty quote character, qualification by owner and the owner in FROM. Aliases
    // follow the FROM order. Blanks count exactly, such as the two blanks after COUNT(*) and
    // before a condition added to a join.
    Check(
        zan::kOracle, {"", true, true},
        {
            {"one column", InSlots({col.A()}), {}, ZAN_QUERY_DATA, "SELECT WOW01.A FROM O.T WOW01"},
            {"its count",
             InSlots({col.A()}),
             {},
             ZAN_QUERY_COUNT,
             "SELECT COUNT(*)  FROM O.T WOW01"},
            {"distinct",
             InSlots({distinct}),
             {},
             ZAN_QUERY_DATA,
             "SELECT DISTINCT WOW01.A FROM O.T WOW01"},
            {"distinct count",
             InSlots({distinct}),
             {},
             ZAN_QUERY_COUNT,
             "SELECT COUNT(DISTINCT WOW01.A)  FROM O.T WOW01"},
            {"locking",
             InSlots({col.A()}),
             {},
             ZAN_QUERY_DATA_LOCK,
             "SELECT WOW01.A FROM O.T WOW01 FOR UPDATE NOWAIT"},
            {"slots 0 and 45",
             {{0, col.A()}, {45, col.B()}},
             {},
             ZAN_QUERY_DATA,
             "SELECT WOW01.A, WOW01.B FROM O.T WOW01"},
            {"owner padded with blanks",
             InSlots({col.Of(2, 1)}),
             {},
             ZAN_QUERY_DATA,
             "SELECT WOW01.D FROM P.W WOW01"},
            {"join", InSlots({col.A(), col.Of(1, 2)}), kJoinTU, ZAN_QUERY_DATA,
             "SELECT WOW01.A, WOW02.C FROM O.T WOW01, O.U WOW02 WHERE WOW01.K=WOW02.K"},
            {"join and a condition",
             InSlots({col.A(), col.Of(1, 2), col.Condition(col.B(), {{0, 0, 3, 0, "10"}})}),
             kJoinTU, ZAN_QUERY_DATA,
             "SELECT WOW01.A, WOW02.C FROM O.T WOW01, O.U WOW02 WHERE WOW01.K=WOW02.K  AND "
             "WOW01.B>10"},
            {"a table that only the join brings", InSlots({col.A()}), kJoinTU, ZAN_QUERY_DATA,
             "SELECT WOW01.A FROM O.T WOW01, O.U WOW02 WHERE WOW01.K=WOW02.K"},
            {"a join group of one column",
             InSlots({col.A(), col.Of(1, 2)}),
             {{1, 0, 3}, {2, 1, 1}},
             ZAN_QUERY_DATA,
             "SELECT WOW01.A, WOW02.C FROM O.T WOW01, O.U WOW02"},
            {"two lines of one slot",
             InSlots({col.A(), col.Condition(col.B(), {{0, 0, 0, 0, "1"}, {1, 0, 0, 0, "2"}})}),
             {},
             ZAN_QUERY_DATA,
             "SELECT WOW01.A FROM O.T WOW01 WHERE (WOW01.B=1 OR WOW01.B=2)"},
            {"two slots joined by OR, with parentheses",
             InSlots({col.Condition(col.A(), {{0, 0x10, 6, 0, "x"}}),
                      [&] {
                          // The first field of a line joins it to the line before. Here andOr 1
                          // joins this slot to the one before with OR, and the expected SQL puts
                          // the two inside one pair of parentheses.
                          Block b = col.Condition(col.B(), {{0, 0x01, 5, 0, "3"}});
                          b.andOr = 1;
                          b.display = 1;
                          return b;
                      }()}),
             {},
             ZAN_QUERY_DATA,
             "SELECT WOW01.B FROM O.T WOW01 WHERE (WOW01.A='x' OR WOW01.B<3)"},
            {"patterns and null tests",
             InSlots({col.Condition(col.A(), {{0, 0, 12, 0, "AB%"},
                                              {0, 0, 13, 0, "%Z"},
                                              {1, 0, 14, 0, ""},
                                              {0, 0, 15, 0, ""}}),
                      col.B()}),
             {},
             ZAN_QUERY_DATA,
             "SELECT WOW01.B FROM O.T WOW01 WHERE (WOW01.A LIKE 'AB%' AND WOW01.A NOT LIKE "
             "'%Z' OR WOW01.A IS NULL AND WOW01.A IS NOT NULL)"},
            {"quotes in values are doubled",
             InSlots({col.Condition(col.A(), {{0, 0, 7, 0, "O'Neil"}, {0, 0, 12, 0, "It's%"}}),
                      col.B()}),
             {},
             ZAN_QUERY_DATA,
             "SELECT WOW01.B FROM O.T WOW01 WHERE (WOW01.A<>'O''Neil' AND WOW01.A LIKE "
             "'It''s%')"},
            {"a numeric column's quoted literal",
             InSlots({col.A(), col.Condition(col.B(), {{0, 0, 8, 0, "5"}})}),
             {},
             ZAN_QUERY_DATA,
             "SELECT WOW01.A FROM O.T WOW01 WHERE WOW01.B>=N'5'"},
            {"a reference in a value",
             InSlots({reference, col.B()}),
             {},
             ZAN_QUERY_DATA,
             "SELECT WOW01.B FROM O.T WOW01 WHERE WOW01.A=WOW01.B + 1"},
            {"a reference in other case",
             InSlots({lowerReference, col.B()}),
             {},
             ZAN_QUERY_DATA,
             "SELECT WOW01.B FROM O.T WOW01 WHERE WOW01.A=WOW01.B*2"},
            {"arithmetic",
             InSlots({operand, plainOperand}),
             {},
             ZAN_QUERY_DATA,
             "SELECT WOW01.B+WOW01.K, WOW01.B*100 FROM O.T WOW01"},
            {"aggregates",
             InSlots(aggregates),
             {},
             ZAN_QUERY_DATA,
             "SELECT AVG(WOW01.B), COUNT(*), COUNT(DISTINCT WOW01.B), MAX(WOW01.B), "
             "MIN(WOW01.B), SUM(WOW01.B) FROM O.T WOW01"},
            {"grouping, group conditions and order",
             InSlots({grouped, summed, counted}),
             {},
             ZAN_QUERY_DATA,
             "SELECT WOW01.A, WOW01.B FROM O.T WOW01 GROUP BY WOW01.A, WOW01.B, WOW01.K  "
             "HAVING SUM(WOW01.B)>100 OR COUNT(*)>=2 ORDER BY WOW01.A, WOW01.B DESC"},
            {"their count has no order",
             InSlots({grouped, summed}),
             {},
             ZAN_QUERY_COUNT,
             "SELECT COUNT(*)  FROM O.T WOW01 GROUP BY WOW01.A, WOW01.B  HAVING "
             "SUM(WOW01.B)>100"},
            {"a sort of a slot that does not take part",
             InSlots({col.A(), sortedOnly}),
             {},
             ZAN_QUERY_DATA,
             "SELECT WOW01.A FROM O.T WOW01"},
            {"a slot always used",
             InSlots({col.A(), always}),
             {},
             ZAN_QUERY_DATA,
             "SELECT WOW01.A FROM O.T WOW01 ORDER BY WOW01.B"},
        });
}

TEST(SelectBuilder, CountsThatGroupCountRows) {
    const Columns col{zan::kOracle};
    Block grouped = col.A();
    grouped.group = 1;
    Block summed = col.B();
    summed.opFunc = 10;
    // A plain column's count is not by rows. A grouped column, or an aggregate opFunc (10 is SUM),
    // sets countByRows.
    for (const auto& [blocks, byRows] : std::vector<std::pair<Blocks, bool>>{
             {InSlots({col.A()}), false}, {InSlots({grouped}), true}, {InSlots({summed}), true}}) {
        // The flag starts at the opposite of the expected value, so a build that failed to write
        // it would fail the check.
        bool countByRows = !byRows;
        Build(zan::kOracle, {"", true, true}, {"", blocks, {}, ZAN_QUERY_COUNT, ""}, &countByRows);
        EXPECT_EQ(countByRows, byRows);
        // A data query counts nothing.
        Build(zan::kOracle, {"", true, true}, {"", blocks, {}, ZAN_QUERY_DATA, ""}, &countByRows);
        EXPECT_FALSE(countByRows);
    }
}

TEST(SelectBuilder, NecPerRdbKind) {
    const Columns col{zan::kNec};
    Block ownerReference = col.Condition(col.A(), {{0, 0, 0, 0, "O.T.B + 1"}});
    ownerReference.refs[2] = {0, 2};
    Block tableReference = ownerReference;
    tableReference.lines[0].param = "T.B + 1";
    const Block national =
        col.Condition(col.Of(0, 1, zan::TypeClass::National), {{0, 0, 12, 0, "AB%"}});
    struct Kind {
        RDB_KIND kind;
        // Only RDB_AVX replaces the table-qualified spelling T.B. Every other kind replaces the
        // owner-qualified spelling O.T.B and leaves the other form as written.
        bool qualifiesByOwner;  // unless the server is of class 20 (AVX)
        const char* from;
        const char* byOwner;  // the condition of the reference qualified by owner
        const char* byTable;  // and by table alone
    };
    const char* replaced = "WOW01.\"A\"=WOW01.\"B\" + 1";
    // RIQS1 and AVX leave the owner out of the FROM list, giving "T" alone. The other kinds write
    // "O"."T".
    const Kind kinds[] = {
        {RDB_RIQS1, true, "\"T\" WOW01", replaced, "WOW01.\"A\"=T.B + 1"},
        {RDB_RIQS2, true, "\"O\".\"T\" WOW01", replaced, "WOW01.\"A\"=T.B + 1"},
        {RDB_AVX, false, "\"T\" WOW01", "WOW01.\"A\"=O.T.B + 1", replaced},
        {RDB_ORACLE, true, "\"O\".\"T\" WOW01", replaced, "WOW01.\"A\"=T.B + 1"},
        {RDB_INFORMIX, true, "\"O\".\"T\" WOW01", replaced, "WOW01.\"A\"=T.B + 1"},
        {RDB_OTHER, true, "\"O\".\"T\" WOW01", replaced, "WOW01.\"A\"=T.B + 1"},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind);
        // The quote character is ", owner qualification follows the kind, and NecOwnerInFrom
        // decides whether the owner appears in FROM.
        const zan::SelectOptions options{"\"", k.qualifiesByOwner, zan::NecOwnerInFrom(k.kind)};
        // The national type class gets the N prefix on its literal, while the character class
        // keeps a plain quoted literal.
        const std::string from = std::string(" FROM ") + k.from;
        Check(
            zan::kNec, options,
            {
                {"one column", InSlots({col.A()}), {}, ZAN_QUERY_DATA, "SELECT WOW01.\"A\"" + from},
                {"qualified by owner",
                 InSlots({ownerReference, col.B()}),
                 {},
                 ZAN_QUERY_DATA,
                 "SELECT WOW01.\"B\"" + from + " WHERE " + k.byOwner},
                {"qualified by table",
                 InSlots({tableReference, col.B()}),
                 {},
                 ZAN_QUERY_DATA,
                 "SELECT WOW01.\"B\"" + from + " WHERE " + k.byTable},
                {"national and character patterns",
                 InSlots({national, col.Condition(col.A(), {{0, 0, 12, 0, "AB%"}}), col.B()}),
                 {},
                 ZAN_QUERY_DATA,
                 "SELECT WOW01.\"B\"" + from +
                     " WHERE WOW01.\"A\" LIKE N'AB%' AND WOW01.\"A\" LIKE 'AB%'"},
            });
    }
    // The owner of the FROM list stays out where the owner has no name.
    const zan::SelectOptions riqs2{"\"", true, true};
    // The owner name stored with padding blanks comes out trimmed, as "P".
    Check(zan::kNec, riqs2,
          {{"owner padded with blanks",
            InSlots({col.Of(2, 1)}),
            {},
            ZAN_QUERY_DATA,
            "SELECT WOW01.\"D\" FROM \"P\".\"W\" WOW01"}});
}

TEST(SelectBuilder, Db2WithAndWithoutQuoteCharacter) {
    const Columns col{zan::kDb2};
    const Blocks join = InSlots({col.A(), col.Of(1, 2)});
    const Blocks national = InSlots(
        {col.A(), col.Condition(col.Of(0, 2, zan::TypeClass::National), {{0, 0, 6, 0, "x"}})});
    // With " as the quote character, every owner, table and column name is quoted. DB2 appends no
    // lock clause, unlike Oracle's FOR UPDATE NOWAIT.
    Check(zan::kDb2, {"\"", true, true},
          {
              {"one column",
               InSlots({col.A()}),
               {},
               ZAN_QUERY_DATA,
               "SELECT WOW01.\"A\" FROM \"O\".\"T\" WOW01"},
              {"locking appends nothing",
               InSlots({col.A()}),
               {},
               ZAN_QUERY_DATA_LOCK,
               "SELECT WOW01.\"A\" FROM \"O\".\"T\" WOW01"},
              {"join", join, kJoinTU, ZAN_QUERY_DATA,
               "SELECT WOW01.\"A\", WOW02.\"C\" FROM \"O\".\"T\" WOW01, \"O\".\"U\" WOW02 WHERE "
               "WOW01.\"K\"=WOW02.\"K\""},
              {"national literal",
               national,
               {},
               ZAN_QUERY_DATA,
               "SELECT WOW01.\"A\" FROM \"O\".\"T\" WOW01 WHERE WOW01.\"B\"=N'x'"},
          });
    // An empty quote character leaves names bare, giving the same text that Oracle produces.
    Check(
        zan::kDb2, {"", true, true},
        {
            {"one column", InSlots({col.A()}), {}, ZAN_QUERY_DATA, "SELECT WOW01.A FROM O.T WOW01"},
            {"join", join, kJoinTU, ZAN_QUERY_DATA,
             "SELECT WOW01.A, WOW02.C FROM O.T WOW01, O.U WOW02 WHERE WOW01.K=WOW02.K"},
        });
}

// Names that hold the quote character, and a file made where there are no
// schemas (no owner names): the table stands alone, never as ""."T". The
// table a reference names takes the first alias.
TEST(SelectBuilder, QuotedNamesAndNoOwners) {
    const KindLayout& k = LayoutOf(zan::kDb2);
    flatfix::FileLayout f;
    f.tables = {{0, "T\"X"}, {0, "U"}};
    f.columnCounts = {1, 1};
    f.columns = {{0, 1, "Y\"Z"}, {1, 1, "K"}};
    Block b = Item(0, 1);
    // refs[2] points the condition text "U.K + 1" at table 1, column 1, so it becomes WOW01."K" +
    // 1. Inside a quoted name, the quote character is doubled.
    b.refs[2] = {1, 1};
    b.lines = {{0, 0, 0, 0, "U.K + 1"}};
    f.commands = {flatfix::TableRecord(k, 3, "C", {}, {{0, b}})};
    const zan::CommandModel model = Load(zan::kDb2, flatfix::FileBytes(k, f));
    EXPECT_EQ(zan::BuildCommandSelect(zan::kDb2, {"\"", true, true}, model, ZAN_QUERY_DATA).sql,
              "SELECT WOW02.\"Y\"\"Z\" FROM \"U\" WOW01, \"T\"\"X\" WOW02 WHERE "
              "WOW02.\"Y\"\"Z\"=WOW01.\"K\" + 1");
}

// Names and values stored in the file as CP932 come out in the SQL as UTF-8. The quote at the end
// of the value is doubled inside the literal.
TEST(SelectBuilder, JapaneseNamesAndValues) {
    const KindLayout& k = LayoutOf(zan::kOracle);
    flatfix::FileLayout f;
    f.owners = {flatfix::kSoSjis};
    f.tables = {{0, flatfix::kShainSjis}};
    f.columnCounts = {1};
    f.columns = {{0, 1, flatfix::kSatoSjis}};
    Block b = Item(0, 1);
    b.lines = {{0, 0, 6, 0, flatfix::kHyoSjis + "'"}};
    f.commands = {flatfix::TableRecord(k, 3, "C", {}, {{0, b}})};
    const zan::CommandModel model = Load(zan::kOracle, flatfix::FileBytes(k, f));
    EXPECT_EQ(zan::BuildCommandSelect(zan::kOracle, {"", true, true}, model, ZAN_QUERY_DATA).sql,
              "SELECT WOW01.佐藤 FROM ソ.社員 WOW01 WHERE WOW01.佐藤='表'''");
}

TEST(SelectBuilder, RefusedCommands) {
    const Columns col{zan::kOracle};
    // Nine tables have no ninth alias; eight have.
    const KindLayout& k = LayoutOf(zan::kOracle);
    flatfix::FileLayout f;
    f.owners = {"O"};
    for (int t = 0; t < 9; ++t) {
        f.tables.push_back({0, "T" + std::to_string(t)});
        f.columnCounts.push_back(1);
        f.columns.push_back({t, 1, "X"});
    }
    auto tables = [&](int count) {
        Blocks blocks;
        // Each slot t holds table t's only column, X, so a command of count slots names count
        // tables.
        for (int t = 0; t < count; ++t) blocks.push_back({static_cast<std::size_t>(t), Item(t, 1)});
        flatfix::FileLayout g = f;
        g.commands = {flatfix::TableRecord(k, 3, "C", {}, blocks)};
        return zan::BuildCommandSelect(zan::kOracle, {"", true, true},
                                       Load(zan::kOracle, flatfix::FileBytes(k, g)),
                                       ZAN_QUERY_DATA);
    };
    const zan::SelectStatement eight = tables(8);
    EXPECT_EQ(eight.result, zan::BuildResult::Built);
    EXPECT_NE(eight.sql.find("O.T7 WOW08"), std::string::npos) << eight.sql;
    EXPECT_EQ(tables(9).result, zan::BuildResult::TooManyTables);
    // A ninth table that only a reference names is refused alike.
    Block referring = Item(0, 1);
    referring.lines = {{0, 0, 0, 0, "O.T8.X"}};
    referring.refs[2] = {8, 1};
    Blocks blocks;
    for (int t = 0; t < 8; ++t) blocks.push_back({static_cast<std::size_t>(t), Item(t, 1)});
    // Slot 0 is replaced by the referring block, so only tables 0 to 7 are displayed, but the
    // reference to table 8 raises the count to nine.
    blocks[0].second = referring;
    f.commands = {flatfix::TableRecord(k, 3, "C", {}, blocks)};
    EXPECT_EQ(zan::BuildCommandSelect(zan::kOracle, {"", true, true},
                                      Load(zan::kOracle, flatfix::FileBytes(k, f)), ZAN_QUERY_DATA)
                  .result,
              zan::BuildResult::TooManyTables);

    // Nothing displayed, and nothing at all.
    struct Refused {
        const char* label;
        Blocks blocks;
        zan::BuildResult result;
    };
    // No slot at all gives NoTable. A slot that has only condition lines and displays nothing
    // gives NoColumn.
    const Refused refused[] = {
        {"no slot", {}, zan::BuildResult::NoTable},
        {"conditions only", InSlots({col.Condition(col.A(), {{0, 0, 6, 0, "x"}})}),
         zan::BuildResult::NoColumn},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(
            zan::BuildCommandSelect(zan::kOracle, {"", true, true},
                                    Load(zan::kOracle, TableFile(k, r.blocks)), ZAN_QUERY_DATA)
                .result,
            r.result);
    }
}

// The NEC RDB limit of 3470 CP932 bytes, reached exactly and passed by one,
// with double-byte values that take three UTF-8 bytes each.
TEST(SelectBuilder, StatementLimitInCp932Bytes) {
    const Columns col{zan::kNec};
    const KindLayout& k = LayoutOf(zan::kNec);
    const zan::SelectOptions options{"\"", true, true};
    const std::string kanji = flatfix::kHyoSjis;  // two CP932 bytes
    // A full line holds 35 kanji, which is 70 CP932 bytes. Every eight lines start a new condition
    // slot. The last line holds lastKanji kanji followed by lastAscii 'x' characters.
    auto build = [&](std::size_t lines, std::size_t lastKanji, std::size_t lastAscii) {
        Blocks blocks = InSlots({col.A()});
        std::vector<Line> slotLines;
        for (std::size_t i = 0; i < lines; ++i) {
            std::string value;
            const bool last = i + 1 == lines;
            for (std::size_t c = 0; c < (last ? lastKanji : 35); ++c) value += kanji;
            if (last) value += std::string(lastAscii, 'x');
            slotLines.push_back({0, 0, 6, 0, value});
            if (slotLines.size() == 8 || last) {
                blocks.push_back({blocks.size(), col.Condition(col.A(), slotLines)});
                slotLines.clear();
            }
        }
        return zan::BuildCommandSelect(zan::kNec, options, Load(zan::kNec, TableFile(k, blocks)),
                                       ZAN_QUERY_DATA);
    };
    // As many lines as fit when the last is empty; that last line then fills
    // the statement up to the limit.
    std::size_t lines = 1;
    while (build(lines + 1, 0, 0).result == zan::BuildResult::Built) ++lines;
    // The largest line count that still builds with an empty last line leaves shortOf CP932 bytes
    // below the limit. Filling the last line with shortOf / 2 kanji and shortOf % 2 'x' reaches
    // the limit exactly; for example, 71 becomes 35 kanji and one 'x'.
    const std::size_t shortOf = zan::kNec.statementLimit - Cp932ByteCount(build(lines, 0, 0).sql);
    ASSERT_LT(shortOf, 99u);
    const zan::SelectStatement exact = build(lines, shortOf / 2, shortOf % 2);
    ASSERT_EQ(exact.result, zan::BuildResult::Built);
    EXPECT_EQ(Cp932ByteCount(exact.sql), zan::kNec.statementLimit);
    // Each kanji is two CP932 bytes but three UTF-8 bytes, so the limit is counted in CP932 and
    // not in the length of the std::string.
    EXPECT_GT(exact.sql.size(), zan::kNec.statementLimit);  // UTF-8 is longer
    // One more 'x' exceeds the limit by one CP932 byte, and the build is refused with TooLong.
    EXPECT_EQ(build(lines, shortOf / 2, shortOf % 2 + 1).result, zan::BuildResult::TooLong);
}

}  // namespace
