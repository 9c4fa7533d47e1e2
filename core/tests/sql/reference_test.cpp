// Rewriting of reference conditions to the names of the statement.
#include <gtest/gtest.h>

#include "dbcommon/literals.h"
#include "sql/reference.h"

namespace {

using sql::ColumnMatch;
using sql::ReferenceContext;

// One table OWNER1.ORDERS with columns PRICE (shown as PRICE_JPY), NAME, C, C1.
ColumnMatch SplitOrders(const std::string& owner, const std::string& table,
                        const std::optional<std::string>& rest) {
    if (!rest) return {std::nullopt, owner + table};
    if (table != "ORDERS" || (owner != "OWNER1" && !owner.empty())) return {};
    return sql::MatchColumn({"PRICE", "NAME", "C", "C1"}, {"PRICE_JPY", "名前", "", ""}, *rest);
}

ReferenceContext Context(bool ownerQualified, bool withAlias) {
    ReferenceContext ctx;
    ctx.quote = "Q";
    ctx.ownerQualified = ownerQualified;
    if (withAlias) {
        ctx.aliases.emplace_back(ownerQualified ? "QOWNER1Q.QORDERSQ" : "QORDERSQ", "WOW01");
    }
    ctx.split = SplitOrders;
    return ctx;
}

struct Case {
    const char* text;
    const char* expected;
};

TEST(ReferenceText, OwnerQualifiedWithAlias) {
    const Case cases[] = {
        {"OWNER1.ORDERS.PRICE + 1", "WOW01.QPRICEQ + 1"},
        {"SUBSTR(OWNER1.ORDERS.NAME, 1, 2)", "SUBSTR(WOW01.QNAMEQ, 1, 2)"},
        {"OWNER1.ORDERS.PRICE_JPY", "WOW01.QPRICEQ"},  // the longer explanation wins
        {"OWNER1.ORDERS.名前*2", "WOW01.QNAMEQ*2"},
        {"OWNER1.ORDERS.C1", "WOW01.QC1Q"},  // the longest name wins
        {"OWNER1.ORDERS.C", "WOW01.QCQ"},
        {"'A.B' || 1.5", "'A.B' || 1.5"},
        {"WOW01.PRICE", "WOW01.QPRICEQ"},
        {"wow01.PRICE-1", "wow01.PRICE-1"},                // aliases are matched exactly
        {"  OWNER1.ORDERS.PRICE  ", "  WOW01.QPRICEQ  "},  // blanks one for one
        {"NULL", "NULL"},
        {"A.B", "AB"},  // no column part: joined
        {"'it''s'", "'it''s'"},
        {"'open.end", "'open.end"},                            // unclosed literal to the end
        {"1e5+OWNER1..ORDERS.C", "1e5+WOW01.QCQ"},             // empty pieces skipped
        {"NANCY.X.Y", "NANCY.X.Y"},                            // unknown table passes as written
        {"OWNER1.ORDERS.NOPE + 1", "OWNER1.ORDERS.NOPE + 1"},  // unknown column passes too
        {"MAX(OWNER1.ORDERS.PRICE)", "MAX(WOW01.QPRICEQ)"},
    };
    const ReferenceContext ctx = Context(true, true);
    for (const auto& c : cases) {
        EXPECT_EQ(sql::ResolveReference(c.text, ctx), c.expected) << c.text;
    }
}

TEST(ReferenceText, WithoutAliasOrOwner) {
    // A table without an alias keeps its owner bare and its name quoted.
    EXPECT_EQ(sql::ResolveReference("OWNER1.ORDERS.PRICE", Context(true, false)),
              "OWNER1.QORDERSQ.QPRICEQ");
    // Without owners the table is matched against the alias keys.
    const ReferenceContext plain = Context(false, true);
    EXPECT_EQ(sql::ResolveReference("ORDERS.PRICE*2", plain), "WOW01.QPRICEQ*2");
    EXPECT_EQ(sql::ResolveReference("ORDERS.C1, ORDERS.C", plain), "WOW01.QC1Q, WOW01.QCQ");
    EXPECT_EQ(sql::ResolveReference("ORDERS.PRICE", Context(false, false)), "QORDERSQ.QPRICEQ");
}

TEST(ReferenceText, TableNameWithBracketUsesItsAlias) {
    auto split = [](const std::string& owner, const std::string& table,
                    const std::optional<std::string>& rest) -> ColumnMatch {
        if (!rest || table != "T(1)") return {};
        return sql::MatchColumn({"A"}, {""}, *rest);
    };
    ReferenceContext ctx;
    ctx.quote = "\"";
    ctx.ownerQualified = true;
    ctx.aliases.emplace_back("\"S\".\"T(1)\"", "WOW02");
    ctx.split = split;
    EXPECT_EQ(sql::ResolveReference("S.T(1).A", ctx), "WOW02.\"A\"");

    ReferenceContext plain;
    plain.quote = "\"";
    plain.aliases.emplace_back("\"T(1)\"", "WOW03");
    plain.split = split;
    EXPECT_EQ(sql::ResolveReference("T(1).A+1", plain), "WOW03.\"A\"+1");
    // A function call is not taken for a table.
    EXPECT_EQ(sql::ResolveReference("F(T(1).A)", plain), "F(WOW03.\"A\")");
}

TEST(ReferenceText, NumbersAsTheBuildersReadThem) {
    EXPECT_EQ(sql::NumberLength("12.5e-3x"), 7u);
    EXPECT_EQ(sql::NumberLength("1.x"), 2u);
    EXPECT_EQ(sql::NumberLength("3e"), 1u);
    EXPECT_EQ(sql::NumberLength(".x"), 0u);
    EXPECT_EQ(sql::NumberLength("INF"), 0u);
    EXPECT_EQ(sql::NumberLength("NAN"), 0u);
}

}  // namespace
