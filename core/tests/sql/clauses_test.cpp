// The clauses after FROM: WHERE tokens, GROUP BY, HAVING, ORDER BY, locks,
// operator words and literal checks.
#include <gtest/gtest.h>

#include "core/dbprofile.h"
#include "dbcommon/literals.h"
#include "sql/build.h"
#include "sql/clauses.h"
#include "sql/conditions.h"
#include "sql/dml.h"

namespace {

using Tokens = std::vector<std::string>;

// Both relational kinds are fixed to RDB_NONE and the quote to a double quote, so a test names
// only the kinds it varies; dbms defaults to DBMS_NONE for kinds other than ODBC.
sql::Dialect DialectOf(DB_KIND db, DBMS_KIND dbms = DBMS_NONE) {
    return sql::Dialect(db, RDB_NONE, dbms, RDB_NONE, "\"");
}

// One row of the tidy table: a label for failure output, the tokens as handed in, and the text
// they must join to.
struct TidyCase {
    const char* name;
    Tokens tokens;
    std::string text;
};

TEST(ConditionTokens, TidyAndJoin) {
    const TidyCase cases[] = {
        {"connector before closing dropped", {"(", "A", " AND ", ")", " OR ", "B"}, "(A) OR B"},
        {"leading connector skipped", {" AND ", "A"}, "A"},
        {"trailing connector ends", {"A", " AND "}, "A"},
        {"first of two connectors skipped", {"A", " AND ", " OR ", "B"}, "A OR B"},
        {"connector after opening dropped", {"(", " OR ", "A", ")"}, "(A)"},
        {"empty tokens removed", {"", "A", "", " AND ", "B"}, "A AND B"},
        {"nested empty parentheses vanish", {"A", " AND ", "(", "(", ")", ")"}, "A"},
        {"empty group between terms", {"A", " AND ", "(", " OR ", ")", " OR ", "B"}, "A OR B"},
        {"connectors compared exactly", {"A", " and ", "B"}, "A and B"},
        {"nothing but parentheses", {"(", ")"}, ""},
        {"group of one kept", {"(", "A", " OR ", "B", ")", " AND ", "C"}, "(A OR B) AND C"},
    };
    // The tokens are copied because JoinConditionTokens tidies the vector it is given in place.
    // The second check ties the two results together: the vector ends empty exactly when the
    // joined text is empty, as {"(", ")"} gives "" and no tokens.
    for (const auto& c : cases) {
        Tokens t = c.tokens;
        EXPECT_EQ(sql::JoinConditionTokens(t), c.text) << c.name;
        EXPECT_EQ(t.empty(), c.text.empty()) << c.name;
    }
    // Counts of parentheses are stored as 16-bit numbers: tens of thousands
    // of them tidy in one pass (rescanning after each removal took minutes).
    Tokens nested(30000, "(");
    // 30000 still fits a signed 16-bit count. The connector right after the innermost "(" is
    // dropped first, and then every pair of empty parentheses collapses outward until no token is
    // left.
    nested.emplace_back(" AND ");
    nested.insert(nested.end(), 30000, ")");
    EXPECT_EQ(sql::JoinConditionTokens(nested), "");
    EXPECT_TRUE(nested.empty());
}

// A command with history switched on is used, so the history check below means something.
TEST(ConditionTokens, NothingWrittenLeavesNoWhereAndNoHistory) {
    sql::Command command;
    command.useConditionHistory = 1;
    sql::Result result;

    Tokens empty;
    std::string out = "x";
    // With no tokens at all the assembly reports that it did nothing and leaves out untouched.
    EXPECT_FALSE(sql::AssembleConditionTokens(command, result, out, empty));

    Tokens parens = {"(", ")"};
    // Tokens that tidy away to nothing still count as handled, yet they write nothing and record
    // no history entry.
    EXPECT_TRUE(sql::AssembleConditionTokens(command, result, out, parens));
    EXPECT_EQ(out, "x");
    EXPECT_TRUE(parens.empty());
    EXPECT_FALSE(result.historyEntry);

    std::string where = "WOW01.A = WOW02.A";
    parens = {"(", ")"};
    // Appending to a WHERE that already has a join condition must not add " AND " when the new
    // tokens tidy to nothing.
    sql::AppendWhereConditions(command, result, where, parens);
    EXPECT_EQ(where, "WOW01.A = WOW02.A");  // no dangling AND
}

// HasTopLevelOr matches the word in either case. It skips an OR inside parentheses, inside single
// or double quotes, inside a longer word such as ORDERS or OR_X, or after "--", and it gives false
// when the parentheses never close.
TEST(ConditionTokens, TopLevelOr) {
    const struct {
        const char* text;
        bool top;
    } cases[] = {
        {"A=1 OR B=2", true},
        {"A=1 or B=2", true},
        {"(A=1 OR B=2) AND C=3", false},
        {"A IN((SELECT X FROM T WHERE Y=1 OR Y=2))", false},
        {"A='X OR Y' AND \"OR\"=1", false},
        {"COLOR=1 AND ORDERS=2 AND A.OR_X=3", false},
        {"(A=1) OR (B=2)", true},
        {"((A=1 AND B=2", false},
        {"A=1 -- OR B=2", false},
    };
    for (const auto& c : cases) EXPECT_EQ(sql::HasTopLevelOr(c.text), c.top) << c.text;

    // What AND joins to an OR of the items applies to all of its terms; the
    // ")" goes before a connector the items end with.
    sql::Command command;
    sql::Result result;
    std::string where = "WOW01.A = WOW02.A";
    Tokens tokens = {"X=1", " OR ", "Y=2", " AND ", " AND ", "P=1", " OR ", "P=2"};
    // Passing 4 limits the wrapping to X=1 OR Y=2. The ")" is placed before that part's trailing "
    // AND ", the doubled connector collapses to one, and P=1 OR P=2 after it stays bare.
    sql::AppendWhereConditions(command, result, where, tokens, 4);
    EXPECT_EQ(where, "WOW01.A = WOW02.A AND (X=1 OR Y=2) AND P=1 OR P=2");
    // Alone, or without OR, the text stays as it was.
    where.clear();
    tokens = {"X=1", " OR ", "Y=2"};
    // With WHERE empty nothing is joined by AND, so the OR is left without parentheses.
    sql::AppendWhereConditions(command, result, where, tokens);
    EXPECT_EQ(where, "X=1 OR Y=2");
    where = "J";
    tokens = {"(", "X=1", " OR ", "Y=2", ")", " AND ", "Z=3"};
    // The OR here is already inside the items' own parentheses, so no further group is added
    // around them.
    sql::AppendWhereConditions(command, result, where, tokens);
    EXPECT_EQ(where, "J AND (X=1 OR Y=2) AND Z=3");
    // The earlier history narrows an OR as a whole too; a statement that
    // shows variable markers adds no entry.
    command.useConditionHistory = 1;
    command.conditionHistory = {" (H=1 ) "};
    where.clear();
    tokens = {"X=1", " OR ", "Y=[#Y]"};
    // The earlier entry is joined after the wrapped OR; the double blank comes from the entry's
    // own leading space.
    sql::AppendWhereConditions(command, result, where, tokens, std::string::npos, false);
    EXPECT_EQ(where, "(X=1 OR Y=[#Y]) AND  (H=1 ) ");
    EXPECT_FALSE(result.historyEntry);
    tokens = {"X=1", " OR ", "Y=2"};
    where.clear();
    sql::AppendWhereConditions(command, result, where, tokens);
    // The entry wraps the assembled text as " (" + text + " ) ", so (X=1 OR Y=2) becomes " ((X=1
    // OR Y=2) ) ".
    EXPECT_EQ(result.historyEntry, " ((X=1 OR Y=2) ) ");
}

// Each builder appends to out and returns the number of terms it wrote. An empty list writes
// nothing, not even the keyword. GROUP BY and ORDER BY join their terms with ", ", while HAVING
// joins them with " AND ".
TEST(Clauses, GroupHavingOrder) {
    std::string out;
    EXPECT_EQ(sql::BuildGroupByClause(out, {}), 0u);
    EXPECT_EQ(sql::BuildHavingClause(out, {}), 0u);
    EXPECT_EQ(sql::BuildOrderByClause(out, {}), 0u);
    EXPECT_EQ(out, "");
    EXPECT_EQ(sql::BuildGroupByClause(out, {"WOW01.A", "WOW01.B"}), 2u);
    EXPECT_EQ(sql::BuildHavingClause(out, {"SUM(WOW01.C)>1000", "COUNT(*)>1"}), 2u);
    EXPECT_EQ(sql::BuildOrderByClause(out, {"WOW01.A", "SUM(WOW01.C) DESC"}), 2u);
    EXPECT_EQ(out,
              " GROUP BY WOW01.A, WOW01.B HAVING SUM(WOW01.C)>1000 AND COUNT(*)>1"
              " ORDER BY WOW01.A, SUM(WOW01.C) DESC");
}

// The tail is what must follow SELECT, and the hint is what TableLockHint must return. A nonzero
// update asks for an update lock.
struct LockCase {
    DB_KIND db;
    DBMS_KIND dbms;
    LONG autoCommit;
    SHORT timeOut;
    LONG update;
    const char* tail;
    const char* hint;
};

// Some rows are less obvious than others. Oracle native always appends NOWAIT. Oracle over ODBC
// adds NOWAIT only with a timeout and drops the lock under auto-commit. HiRDB writes its read lock
// when no update is asked for and also under auto-commit. Ingres names the column, and SQL Server
// gets a table hint instead of a tail.
TEST(Clauses, LocksPerKind) {
    const LockCase cases[] = {
        {DB_ORACLE, DBMS_NONE, 0, 0, 1, " FOR UPDATE NOWAIT", ""},
        {DB_ORACLE, DBMS_NONE, 0, 0, 0, "", ""},
        {DB_FUJITSU, DBMS_NONE, 1, 0, 1, " FOR UPDATE", ""},
        {DB_FUJITSU, DBMS_NONE, 0, 0, 0, "", ""},
        {DB_ODBC, DBMS_ORACLE, 0, 0, 1, " FOR UPDATE", ""},
        {DB_ODBC, DBMS_ORACLE, 0, 30, 1, " FOR UPDATE NOWAIT", ""},
        {DB_ODBC, DBMS_ORACLE, 1, 30, 1, "", ""},
        {DB_ODBC, DBMS_INGRES, 0, 0, 1, " FOR UPDATE OF \"WOW01.A\"", ""},
        {DB_ODBC, DBMS_HIRDB, 0, 0, 1, " WITH EXCLUSIVE LOCK", ""},
        {DB_ODBC, DBMS_HIRDB, 0, 0, 0, " WITHOUT LOCK NOWAIT", ""},
        {DB_ODBC, DBMS_HIRDB, 1, 0, 1, " WITHOUT LOCK NOWAIT", ""},
        {DB_ODBC, DBMS_SQLSERVER1, 0, 0, 1, "", " (UPDLOCK)"},
        {DB_ODBC, DBMS_SQLSERVER2, 0, 0, 1, "", " HOLDLOCK"},
        {DB_ODBC, DBMS_SQLSERVER2, 1, 0, 1, "", ""},
        {DB_ODBC, DBMS_DB2, 0, 0, 1, "", ""},
        {DB_SQLSERVER, DBMS_NONE, 0, 0, 1, "", " (UPDLOCK)"},
        {DB_SQLSERVER, DBMS_NONE, 1, 0, 1, "", ""},
        {DB_NEC, DBMS_NONE, 0, 0, 1, "", ""},
        {DB_DB2, DBMS_NONE, 0, 0, 1, "", ""},
    };
    for (const auto& k : cases) {
        const sql::Dialect dialect = DialectOf(k.db, k.dbms);
        const sql::LockSettings settings{k.autoCommit, k.timeOut};
        std::string out = "SELECT";
        sql::AppendLockClause(out, dialect, settings, k.update != 0, "\"WOW01.A\"");
        // The label joins the numeric kinds, so a failing row can be found by its values.
        std::string label = std::to_string(k.db) + "/" + std::to_string(k.dbms) + "/" +
                            std::to_string(k.autoCommit) + "/" + std::to_string(k.update);
        EXPECT_EQ(out, std::string("SELECT") + k.tail) << label;
        EXPECT_EQ(sql::TableLockHint(dialect, settings), k.hint) << label;
    }
}

// Codes 0 to 5 and 6 to 11 give the same comparison words; the two groups differ only in how the
// condition builder writes the value.
TEST(Clauses, OperatorWords) {
    const char* expected[] = {
        "=",        "<>",           ">=",  ">",      "<=", "<",     "=",
        "<>",       ">=",           ">",   "<=",     "<",  " LIKE", " NOT LIKE",
        " IS NULL", " IS NOT NULL", " IN", " NOT IN"};
    for (SHORT code = 0; code < 18; ++code) {
        std::string text;
        EXPECT_TRUE(sql::GetOperatorText(text, code));
        EXPECT_EQ(text, expected[code]) << code;
    }
    // Out-of-range codes on both sides, including the largest SHORT, return false and must leave
    // the text as it was.
    for (SHORT code : {SHORT(18), SHORT(-1), SHORT(32767)}) {
        std::string text = "kept";
        EXPECT_FALSE(sql::GetOperatorText(text, code));
        EXPECT_EQ(text, "kept");
    }
}

// DBCS and unknown types get N'' on Oracle, while SBCS and numbers never do. PostgreSQL and
// Salesforce over ODBC never get it. For DB_SQLSERVER the dbms kind passed in does not matter.
TEST(Clauses, NationalLiterals) {
    struct {
        DB_KIND db;
        DBMS_KIND dbms;
        DATA_TYPE type;
        bool national;
    } cases[] = {
        {DB_ORACLE, DBMS_NONE, TYPE_DBCS, true},
        {DB_ORACLE, DBMS_NONE, TYPE_UNKNOWN, true},
        {DB_ORACLE, DBMS_NONE, TYPE_SBCS, false},
        {DB_ORACLE, DBMS_NONE, TYPE_NUM, false},
        {DB_ODBC, DBMS_POSTGRESQL, TYPE_DBCS, false},
        {DB_ODBC, DBMS_SALESFORCE, TYPE_UNKNOWN, false},
        {DB_ODBC, DBMS_ORACLE, TYPE_DBCS, true},
        {DB_SQLSERVER, DBMS_POSTGRESQL, TYPE_DBCS, true},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(sql::UsesNationalLiteral(DialectOf(k.db, k.dbms), k.type), k.national)
            << k.db << "/" << k.dbms << "/" << k.type;
    }
}

// Unlike JoinConditionTokens, a connector left at the front after the empty groups go is kept, as
// " AND A=1" shows. Trailing connectors are dropped, even two in a row.
TEST(Dml, SetWiseTokensAreTidied) {
    using V = std::vector<std::string>;
    struct Case {
        V tokens;
        const char* expected;
    };
    const Case cases[] = {
        {{"", "A=1", "", " AND ", "B=2"}, "A=1 AND B=2"},
        {{"(", "(", ")", ")", " AND ", "A=1"}, " AND A=1"},
        {{"A=1", " AND ", "(", ")"}, "A=1"},
        {{"A=1", " OR ", " AND "}, "A=1"},
        {{"(", "A=1", " OR ", "B=2", ")", " AND ", "C=3"}, "(A=1 OR B=2) AND C=3"},
        {{"(", ")"}, ""},
    };
    for (const Case& c : cases) {
        std::string text;
        // TidySetWiseTokens returns a new vector, so the const case table can be passed directly.
        for (const auto& t : sql::TidySetWiseTokens(c.tokens)) text += t;
        EXPECT_EQ(text, c.expected);
    }
    // Tens of thousands of stored parentheses tidy in one pass (rescanning
    // after each removal took minutes).
    V nested(30000, "(");
    nested.insert(nested.end(), 30000, ")");
    nested.emplace_back("A=1");
    // Only the term after the 30000 empty pairs remains.
    EXPECT_EQ(sql::TidySetWiseTokens(nested), V{"A=1"});
}

// A bare literal is one number (blanks around it, a sign, an exponent or a leading point allowed)
// or one quoted string with doubled quotes, optionally N-prefixed. An IN list also takes commas
// between such literals, but not a comma inside quotes, a trailing comma, an empty value, a hex
// form or a keyword.
TEST(EnteredValues, LiteralsAcceptedBare) {
    struct {
        const char* value;
        bool bare;
        bool inList;
    } cases[] = {
        {"42", true, true},          {" -1.5e3 ", true, true},
        {".5", true, true},          {"'O''Brien'", true, true},
        {"N'東京'", true, true},     {"'A','B'", false, true},
        {"1, 2 ,3", false, true},    {"'a,b', 2", false, true},
        {"1 OR 1=1", false, false},  {"1; DROP TABLE T", false, false},
        {"1)--", false, false},      {"'x' OR 'a'='a'", false, false},
        {"'unclosed", false, false}, {"'a'';--", false, false},
        {"SYSDATE", false, false},   {"", false, false},
        {"1,", false, false},        {"0x10", false, false},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(sql::IsBareLiteral(k.value), k.bare) << k.value;
        EXPECT_EQ(sql::IsInListOfLiterals(k.value), k.inList) << k.value;
    }
    // Every single quote is doubled, and no enclosing quotes are added.
    EXPECT_EQ(sql::DoubledQuotes("x' OR '1'='1"), "x'' OR ''1''=''1");
}

}  // namespace
