/*
 * Checks the two SQL text helpers with case tables; SCOPED_TRACE labels each case by its name. The
 * first table passes statements to ParseCorrelations and compares the whole map, covering a
 * missing FROM, quoted names, the WHERE cut-off, upper-casing, repeated keys, line breaks and a
 * table without an owner. The second passes column blocks, a quote string and a map to ColumnsText
 * and compares the exact text.
 */
#include <gtest/gtest.h>

#include "designer/sql/sqltext.h"

namespace {

using designer::ColumnDragBlock;
using designer::ColumnDragEntry;
using designer::sql::ColumnsText;
using designer::sql::CorrelationMap;
using designer::sql::ParseCorrelations;

// In the line-break case, TableKey drops the blanks and CR/LF around "S . T", leaving S.T. In the
// repeated case, both tables key to S.T, so WOW02 overwrites WOW01.
TEST(Correlations, FromTheFromClauseUpToTheWhere) {
    struct Case {
        const char* name;
        const char* sql;
        CorrelationMap expected;
    } cases[] = {
        {"no FROM", "SELECT WOW01.A", {}},
        {"quoted owner and table, two tables",
         "SELECT WOW01.\"A\" FROM \"SALES\".\"ORDERS\" WOW01, \"SALES\".\"ITEMS\" WOW02 WHERE "
         "WOW01.\"ID\" = WOW02.\"ID\"",
         {{"SALES.ORDERS", "WOW01"}, {"SALES.ITEMS", "WOW02"}}},
        {"the WHERE stops the scan",
         "select * from S.T WOW01 where WOW01.X = 1 and S.U WOW02",
         {{"S.T", "WOW01"}}},
        {"keys are upper case", "select * from sales.orders wow01", {{"SALES.ORDERS", "WOW01"}}},
        {"a later equal key replaces",
         "SELECT * FROM \"S\".\"T\" WOW01, \"S\".\"T\" WOW02",
         {{"S.T", "WOW02"}}},
        {"line breaks and blanks go", "SELECT *\r\nFROM\r\n  S . T  WOW07\r\n", {{"S.T", "WOW07"}}},
        {"a table without owner", "SELECT * FROM \"T\" WOW01", {{"T", "WOW01"}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(ParseCorrelations(k.sql), k.expected);
    }
}

// Builds a drag block from a brace list of entries, so each case can be written inline.
ColumnDragBlock Block(std::initializer_list<ColumnDragEntry> entries) {
    ColumnDragBlock block;
    block.columns = entries;
    return block;
}

TEST(Correlations, InsertedColumnsAreQualifiedWhenTheirTableIsKnown) {
    // The map shared by most cases; its keys are upper case, so only exactly matching owner.table
    // strings are qualified.
    const CorrelationMap map{{"SALES.ORDERS", "WOW01"}, {"T", "WOW02"}};
    struct Case {
        const char* name;
        ColumnDragBlock block;
        const char* quote;
        CorrelationMap correlations;
        const char* expected;
    } cases[] = {
        {"three columns of a known table",
         Block({{.owner = "SALES", .table = "ORDERS", .column = "A"},
                {.owner = "SALES", .table = "ORDERS", .column = "B"},
                {.owner = "SALES", .table = "ORDERS", .column = "C"}}),
         "\"", map, "WOW01.\"A\", WOW01.\"B\", WOW01.\"C\""},
        {"a lower-case owner goes unqualified",
         Block({{.owner = "sales", .table = "ORDERS", .column = "A"}}), "\"", map, "\"A\""},
        {"a table without owner", Block({{.table = "T", .column = "X"}}), "\"", map, "WOW02.\"X\""},
        {"no FROM: quote, column, quote",
         Block({{.owner = "S", .table = "T", .column = "X"}}),
         "\"",
         {},
         "\"X\""},
        {"a quote inside the name is doubled",
         Block({{.owner = "SALES", .table = "ORDERS", .column = "A\"B"}}), "\"", map,
         "WOW01.\"A\"\"B\""},
        {"no quote string yet", Block({{.owner = "S", .table = "T", .column = "X"}}), "", {}, "X"},
        {"an empty block", Block({}), "\"", map, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(ColumnsText(k.block, k.quote, k.correlations), k.expected);
    }
}

}  // namespace
