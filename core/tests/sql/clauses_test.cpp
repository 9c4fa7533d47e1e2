// The clauses after FROM: WHERE tokens, condition history, GROUP BY, HAVING,
// ORDER BY, locks, operator words and literal checks.
#include <gtest/gtest.h>

#include "command/commandinfo.h"
#include "command/conditions.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;
using Tokens = std::vector<std::string>;

CCommandInfo* Impl(const ComPtr<ICommandInfo>& cmd) {
    return static_cast<CCommandInfo*>(cmd.get());
}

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
    for (const auto& c : cases) {
        Tokens t = c.tokens;
        EXPECT_EQ(conditions::JoinConditionTokens(t), c.text) << c.name;
        EXPECT_EQ(t.empty(), c.text.empty()) << c.name;
    }
    // Counts of parentheses are stored as 16-bit numbers: tens of thousands
    // of them tidy in one pass (rescanning after each removal took minutes).
    Tokens nested(30000, "(");
    nested.emplace_back(" AND ");
    nested.insert(nested.end(), 30000, ")");
    EXPECT_EQ(conditions::JoinConditionTokens(nested), "");
    EXPECT_TRUE(nested.empty());
}

TEST(ConditionTokens, NothingWrittenLeavesNoWhereAndNoHistory) {
    auto cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    CCommandInfo* c = Impl(cmd);
    c->m_UseConditionHistory = 1;

    Tokens empty;
    std::string out = "x";
    EXPECT_FALSE(c->AssembleConditionTokens(out, empty));

    Tokens parens = {"(", ")"};
    EXPECT_TRUE(c->AssembleConditionTokens(out, parens));
    EXPECT_EQ(out, "x");
    EXPECT_TRUE(parens.empty());
    EXPECT_TRUE(c->m_ConditionHistory.empty());

    std::string where = "WOW01.A = WOW02.A";
    parens = {"(", ")"};
    c->AppendWhereConditions(where, parens);
    EXPECT_EQ(where, "WOW01.A = WOW02.A");  // no dangling AND
}

TEST(ConditionHistory, NarrowsStepByStep) {
    auto cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    CCommandInfo* c = Impl(cmd);
    ASSERT_EQ(cmd->put_UseConditionHistory(1), S_OK);
    LONG use = 0;
    cmd->get_UseConditionHistory(&use);
    EXPECT_EQ(use, 1);

    const std::string join = "WOW01.K = WOW02.K";
    std::string where = join;
    Tokens t = {"A"};
    c->AppendWhereConditions(where, t);
    EXPECT_EQ(where, join + " AND A");

    where = join;
    t = {"B"};
    c->AppendWhereConditions(where, t);
    EXPECT_EQ(where, join + " AND B AND  (A ) ");

    where = join;
    t = {"C"};
    c->AppendWhereConditions(where, t);
    EXPECT_EQ(where, join + " AND C AND  (A )  AND  (B ) ");

    // Without conditions of its own a statement takes every entry.
    where.clear();
    t.clear();
    c->AppendWhereConditions(where, t);
    EXPECT_EQ(where, " (A )  AND  (B )  AND  (C ) ");

    BSTR all;
    cmd->GetConditionHistory(&all);
    EXPECT_EQ(all, " (A )  (B )  (C ) ");

    // With the history switched off the earlier entries still narrow, and
    // none of them is lost.
    cmd->put_UseConditionHistory(0);
    where.clear();
    t = {"D"};
    c->AppendWhereConditions(where, t);
    EXPECT_EQ(where, "D AND  (A )  AND  (B )  AND  (C ) ");

    c->m_VariableDisplays.emplace_back("shown");
    LONG ret = 0;
    EXPECT_EQ(cmd->ClearConditionHistory(nullptr, &ret), S_OK);
    EXPECT_EQ(ret, 1);
    cmd->GetConditionHistory(&all);
    EXPECT_EQ(all, "");
    EXPECT_TRUE(c->m_VariableDisplays.empty());
}

TEST(Clauses, GroupHavingOrder) {
    std::string out;
    EXPECT_EQ(CCommandInfo::BuildGroupByClause(out, {}), 0u);
    EXPECT_EQ(CCommandInfo::BuildHavingClause(out, {}), 0u);
    EXPECT_EQ(CCommandInfo::BuildOrderByClause(out, {}), 0u);
    EXPECT_EQ(out, "");
    EXPECT_EQ(CCommandInfo::BuildGroupByClause(out, {"WOW01.A", "WOW01.B"}), 2u);
    EXPECT_EQ(CCommandInfo::BuildHavingClause(out, {"SUM(WOW01.C)>1000", "COUNT(*)>1"}), 2u);
    EXPECT_EQ(CCommandInfo::BuildOrderByClause(out, {"WOW01.A", "SUM(WOW01.C) DESC"}), 2u);
    EXPECT_EQ(out,
              " GROUP BY WOW01.A, WOW01.B HAVING SUM(WOW01.C)>1000 AND COUNT(*)>1"
              " ORDER BY WOW01.A, SUM(WOW01.C) DESC");
}

struct LockCase {
    DB_KIND db;
    DBMS_KIND dbms;
    LONG autoCommit;
    SHORT timeOut;
    LONG update;
    const char* tail;
    const char* hint;
};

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
    auto cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    CCommandInfo* c = Impl(cmd);
    for (const auto& k : cases) {
        c->m_DBKind = k.db;
        c->m_DBMSKind = k.dbms;
        c->m_AutoCommit = k.autoCommit;
        c->m_QueryTimeOut = k.timeOut;
        std::string out = "SELECT";
        c->AppendLockClause(out, k.update, "\"WOW01.A\"");
        std::string label = std::to_string(k.db) + "/" + std::to_string(k.dbms) + "/" +
                            std::to_string(k.autoCommit) + "/" + std::to_string(k.update);
        EXPECT_EQ(out, std::string("SELECT") + k.tail) << label;
        EXPECT_EQ(c->TableLockHint(), k.hint) << label;
    }
}

TEST(Clauses, OperatorWords) {
    const char* expected[] = {
        "=",        "<>",           ">=",  ">",      "<=", "<",     "=",
        "<>",       ">=",           ">",   "<=",     "<",  " LIKE", " NOT LIKE",
        " IS NULL", " IS NOT NULL", " IN", " NOT IN"};
    for (SHORT code = 0; code < 18; ++code) {
        std::string text;
        EXPECT_TRUE(CCommandInfo::GetOperatorText(text, code));
        EXPECT_EQ(text, expected[code]) << code;
    }
    for (SHORT code : {SHORT(18), SHORT(-1), SHORT(32767)}) {
        std::string text = "kept";
        EXPECT_FALSE(CCommandInfo::GetOperatorText(text, code));
        EXPECT_EQ(text, "kept");
    }
}

TEST(Clauses, NationalLiterals) {
    auto cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    CCommandInfo* c = Impl(cmd);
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
        c->m_DBKind = k.db;
        c->m_DBMSKind = k.dbms;
        EXPECT_EQ(c->UseNationalLiteral(k.type), k.national)
            << k.db << "/" << k.dbms << "/" << k.type;
    }
}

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
        EXPECT_EQ(conditions::IsBareLiteral(k.value), k.bare) << k.value;
        EXPECT_EQ(conditions::IsInListOfLiterals(k.value), k.inList) << k.value;
    }
    EXPECT_EQ(conditions::DoubledQuotes("x' OR '1'='1"), "x'' OR ''1''=''1");
}

}  // namespace
