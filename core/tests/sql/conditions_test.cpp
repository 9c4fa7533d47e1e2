// The conditions of setting items as WHERE tokens: operator groups, quoting,
// variables (entered values are outside input), connectors and parentheses,
// HAVING terms.
#include <gtest/gtest.h>

#include "fakeresolver.h"
#include "sql/build.h"
#include "sql/clauses.h"
#include "sql/conditions.h"

namespace {

using Tokens = std::vector<std::string>;

struct Cond {
    SHORT code = 0;
    const char* param = "";
    SHORT andOr = 0;
    SHORT open = 0;
    SHORT close = 0;
    LONG variable = 0;
    CONDITION_KIND kind = CONDITION_NORMAL;
};

// An item with its conditions and setting, as the condition builder reads
// it. A reference condition is one of the reference kind.
struct Column {
    Column(std::initializer_list<Cond> conds, DATA_TYPE type = TYPE_SBCS, SHORT andOr = 0,
           SHORT open = 0, SHORT close = 0) {
        for (const Cond& k : conds) {
            sql::Condition c;
            c.position = conditions.size();
            c.code = k.code;
            c.param = k.param;
            c.andOr = k.andOr;
            c.open = k.open;
            c.close = k.close;
            c.variable = k.variable;
            c.kind = k.kind;
            c.reference = k.kind == CONDITION_REFERENCE ? 1 : 0;
            conditions.push_back(c);
        }
        setting.andOr = andOr;
        setting.open = open;
        setting.close = close;
        column.dataType = type;
        column.ownerName = "SCOTT";
        column.columnItem = "Item";
        column.conditions = &conditions;
        column.setting = &setting;
    }
    Column(const Column&) = delete;

    std::vector<sql::Condition> conditions;
    sql::Setting setting;
    sql::ConditionColumn column;
};

std::string Joined(const Tokens& t) {
    std::string s;
    for (const auto& x : t) s += (s.empty() ? "" : "|") + x;
    return s;
}

// One statement's condition building for a command of the given kinds,
// whose entered values are given.
struct Fixture {
    explicit Fixture(DB_KIND db = DB_NONE, DBMS_KIND dbms = DBMS_NONE,
                     std::vector<sql::NullableText> entered = {})
        : dialect(db, RDB_NONE, dbms, RDB_NONE, "\"") {
        command.variableItems = std::move(entered);
        b.variableItems = command.variableItems;
        result.savedVariableItems.emplace();
    }

    Tokens Build(const Column& col, bool marker = false) {
        Tokens t;
        sql::BuildConditionTokens(b, col.column, "q", false, true, aliases, variables, t, marker);
        return t;
    }
    void Build(const Column& col, const char* text, bool hasTokens, Tokens& t) {
        sql::BuildConditionTokens(b, col.column, text, hasTokens, true, aliases, variables, t,
                                  false);
    }

    sql::Dialect dialect;
    sql::Command command;
    sqltest::FakeResolver resolver;
    sql::CycleGuard guard;
    sql::Result result;
    sql::Build b{dialect, command, resolver, guard, result};
    sql::AliasMap aliases;
    LONG variables = 0;
};

struct OperatorCase {
    const char* name;
    DB_KIND db;
    DBMS_KIND dbms;
    DATA_TYPE type;
    Cond cond;
    const char* tokens;
};

TEST(ItemConditions, OperatorGroupsAndQuoting) {
    const OperatorCase cases[] = {
        {"bare comparison", DB_ORACLE, DBMS_NONE, TYPE_NUM, {2, "10"}, "q>=10"},
        {"quoted comparison doubles quotes",
         DB_ORACLE,
         DBMS_NONE,
         TYPE_SBCS,
         {6, "O'Brien"},
         "q= 'O''Brien'"},
        {"national literal", DB_ORACLE, DBMS_NONE, TYPE_DBCS, {7, "東京"}, "q<> N'東京'"},
        {"unknown type is national", DB_SQLSERVER, DBMS_NONE, TYPE_UNKNOWN, {6, "x"}, "q= N'x'"},
        {"Fujitsu date",
         DB_FUJITSU,
         DBMS_NONE,
         TYPE_DATE,
         {6, "2024-01-15"},
         "q=DATE '2024-01-15'"},
        {"Fujitsu time", DB_FUJITSU, DBMS_NONE, TYPE_TIME, {9, "10:00"}, "q>TIME '10:00'"},
        {"Fujitsu timestamp", DB_FUJITSU, DBMS_NONE, TYPE_TIMESTAMP, {11, "t"}, "q<TIMESTAMP 't'"},
        {"date elsewhere", DB_ORACLE, DBMS_NONE, TYPE_DATE, {6, "d"}, "q= 'd'"},
        {"like", DB_ORACLE, DBMS_NONE, TYPE_SBCS, {12, "A%"}, "q LIKE 'A%'"},
        {"not like national", DB_ORACLE, DBMS_NONE, TYPE_DBCS, {13, "%'x"}, "q NOT LIKE N'%''x'"},
        {"like on PostgreSQL", DB_ODBC, DBMS_POSTGRESQL, TYPE_DBCS, {12, "a"}, "q LIKE 'a'"},
        {"is null ignores the value", DB_ORACLE, DBMS_NONE, TYPE_SBCS, {14, "junk"}, "q IS NULL"},
        {"is not null", DB_ORACLE, DBMS_NONE, TYPE_SBCS, {15, ""}, "q IS NOT NULL"},
        {"in list as written", DB_ORACLE, DBMS_NONE, TYPE_SBCS, {16, "'A','B'"}, "q IN('A','B')"},
        // A bare value is the command's own literal: doubling its quotes
        // would break it.
        {"bare value as written", DB_ORACLE, DBMS_NONE, TYPE_SBCS, {0, "'10'"}, "q='10'"},
        {"bare default as written",
         DB_ORACLE,
         DBMS_NONE,
         TYPE_SBCS,
         {3, "'A'", 0, 0, 0, 1},
         "q>'A'"},
        {"not in", DB_ORACLE, DBMS_NONE, TYPE_NUM, {17, "1,2"}, "q NOT IN(1,2)"},
        {"empty value gives nothing", DB_ORACLE, DBMS_NONE, TYPE_SBCS, {6, ""}, ""},
        {"empty bare value gives nothing", DB_ORACLE, DBMS_NONE, TYPE_NUM, {0, ""}, ""},
        {"unknown operator is bare", DB_ORACLE, DBMS_NONE, TYPE_NUM, {18, "5"}, "q5"},
        {"negative operator is bare", DB_ORACLE, DBMS_NONE, TYPE_NUM, {-1, "5"}, "q5"},
        {"reference kind written bare",
         DB_ORACLE,
         DBMS_NONE,
         TYPE_SBCS,
         {6, "X", 0, 0, 0, 0, CONDITION_REFERENCE},
         "q=X"},
        {"parentheses of one condition",
         DB_ORACLE,
         DBMS_NONE,
         TYPE_NUM,
         {0, "1", 0, 2, 1},
         "(|(|q=1|)"},
    };
    for (const auto& k : cases) {
        Fixture f(k.db, k.dbms);
        Column col({k.cond}, k.type);
        EXPECT_EQ(Joined(f.Build(col)), k.tokens) << k.name;
        ASSERT_EQ(f.result.lastConditions.size(), 1u) << k.name;
        EXPECT_EQ(f.result.lastConditions[0].text,
                  std::string(k.tokens).find('|') == std::string::npos ? k.tokens : "q=1")
            << k.name;
    }
}

TEST(ItemConditions, ConnectorsAndGroups) {
    Fixture f(DB_ORACLE);
    // Two conditions of one item are grouped; the second's AndOr joins them.
    Tokens t;
    f.Build(Column({{0, "1"}, {3, "5", 1}}, TYPE_NUM), "q", false, t);
    EXPECT_EQ(Joined(t), "(|q=1| OR |q>5|)");

    // A second item with AndOr 1 is joined by OR; its single condition gets no
    // parentheses of its own.
    f.Build(Column({{4, "9"}}, TYPE_NUM, 1), "r", true, t);
    EXPECT_EQ(Joined(t), "(|q=1| OR |q>5|)| OR |r<=9");

    // An item whose conditions give no text still adds its connector, which
    // the assembly drops.
    f.Build(Column({{6, ""}}), "s", true, t);
    EXPECT_EQ(t.back(), " AND ");
    std::string where;
    sql::AppendWhereConditions(f.command, f.result, where, t);
    EXPECT_EQ(where, "(q=1 OR q>5) OR r<=9");

    // The item's own parentheses and those of a condition that gave nothing.
    Tokens u;
    f.Build(Column({{0, "1"}, {6, "", 0, 1, 1}}, TYPE_NUM, 0, 1, 1), "q", false, u);
    EXPECT_EQ(Joined(u), "(|q=1|(|)|)");
    where.clear();
    sql::AppendWhereConditions(f.command, f.result, where, u);
    EXPECT_EQ(where, "(q=1)");

    // An item without conditions and without parentheses adds nothing.
    Tokens v = {"a"};
    f.Build(Column({}), "q", true, v);
    EXPECT_EQ(Joined(v), "a");
}

struct EnteredCase {
    const char* name;
    SHORT code;
    const char* entered;
    const char* tokens;  // nullptr: the condition is refused
};

TEST(ItemConditions, EnteredValuesNeverAlterTheStatement) {
    const EnteredCase cases[] = {
        {"quoted value doubled", 6, "O'Brien", "q= 'O''Brien'"},
        {"quote break-out stays inside", 6, "x' OR '1'='1", "q= 'x'' OR ''1''=''1'"},
        {"semicolon inside quotes", 7, "a'; DROP TABLE T; --", "q<> 'a''; DROP TABLE T; --'"},
        {"like doubled", 12, "%'%", "q LIKE '%''%'"},
        {"number bare", 3, "42", "q>42"},
        {"signed decimal bare", 0, "-1.5", "q=-1.5"},
        // Blanks around an entered number are taken, as the drivers take them.
        {"blank-padded number bare", 3, " 1 ", "q> 1 "},
        {"two numbers refused", 0, "1 2", nullptr},
        {"string literal bare", 0, "'ab'", "q='ab'"},
        {"in list of literals", 16, "1, 2, 'c,d'", "q IN(1, 2, 'c,d')"},
        {"or injection refused", 0, "1 OR 1=1", nullptr},
        {"semicolon refused", 3, "1; DELETE FROM T", nullptr},
        {"closing bracket refused", 16, "1) OR (1=1", nullptr},
        {"unclosed literal refused", 0, "'a", nullptr},
        {"literal with a tail refused", 16, "'a' OR 'b'='b'", nullptr},
        {"is null takes no value", 14, "1 OR 1=1", "q IS NULL"},
    };
    for (const auto& k : cases) {
        Fixture f(DB_ORACLE, DBMS_NONE, {k.entered});
        Column col({{k.code, "", 0, 0, 0, 1}});
        Tokens t = f.Build(col);
        if (k.tokens) {
            EXPECT_EQ(Joined(t), k.tokens) << k.name;
            EXPECT_EQ(f.result.check, 0) << k.name;
        } else {
            // The condition matches nothing and the statement is reported.
            EXPECT_EQ(Joined(t), "1=0") << k.name;
            EXPECT_EQ(f.result.check, sql::kCheckVariableValue) << k.name;
        }
        EXPECT_EQ(f.variables, 1) << k.name;
        ASSERT_EQ(f.result.savedVariableItems->size(), 1u) << k.name;
        EXPECT_EQ((*f.result.savedVariableItems)[0], k.entered) << k.name;
    }
}

TEST(ItemConditions, VariablesDefaultsAndMarkers) {
    Fixture f(DB_ORACLE);
    // No entered value: the default, its quotes doubled like a fixed value.
    Column col({{6, "D'X", 0, 0, 0, 1}, {0, "7", 0, 0, 0, 1}});
    Tokens t = f.Build(col);
    EXPECT_EQ(Joined(t), "(|q= 'D''X'| AND |q=7|)");
    EXPECT_EQ(f.variables, 2);
    EXPECT_EQ(f.b.variableItems.size(), 2u);  // padded up to each ordinal
    EXPECT_EQ(f.result.savedVariableItems->size(), 2u);

    // Without value and default the condition is left out.
    Fixture g;
    Tokens u = g.Build(Column({{6, "", 0, 0, 0, 1}}));
    EXPECT_TRUE(u.empty());
    EXPECT_EQ(g.variables, 1);

    // The marker form keeps the variable as a marker and the ordinal stays.
    Fixture h;
    Tokens w = h.Build(Column({{0, "E", 0, 0, 0, 1}}), true);
    EXPECT_EQ(Joined(w), "q=[#Item=[!E]]");
    Tokens x = h.Build(Column({{12, "", 0, 0, 0, 1}}), true);
    EXPECT_EQ(Joined(x), "q LIKE '[#Item LIKE]'");
    EXPECT_EQ(h.variables, 0);
    EXPECT_TRUE(h.result.savedVariableItems->empty());
}

TEST(HavingTerm, GroupFunctionAndOperator) {
    sql::Setting s;
    std::string out;
    EXPECT_FALSE(sql::BuildHavingTerm(out, nullptr, 6, "X"));
    EXPECT_FALSE(sql::BuildHavingTerm(out, &s, 0, "X"));
    EXPECT_FALSE(sql::BuildHavingTerm(out, &s, 7, "X"));
    // A group function compared with nothing is no condition.
    EXPECT_FALSE(sql::BuildHavingTerm(out, &s, 4, "WOW01.A"));
    s.groupOperator = 4;
    s.groupOperatorParam = "1000";
    EXPECT_TRUE(sql::BuildHavingTerm(out, &s, 6, "WOW02.SAL"));
    EXPECT_EQ(out, "SUM(WOW02.SAL)>1000");
    EXPECT_TRUE(sql::BuildHavingTerm(out, &s, 2, "WOW02.SAL"));
    EXPECT_EQ(out, "COUNT(*)>1000");
    // A long item is never cut.
    const std::string item(3000, 'x');
    EXPECT_TRUE(sql::BuildHavingTerm(out, &s, 1, item));
    EXPECT_EQ(out, "AVG(" + item + ")>1000");
}

}  // namespace
