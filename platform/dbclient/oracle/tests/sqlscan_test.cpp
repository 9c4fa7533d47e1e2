// What the SQLite client reads from a statement before SQLite sees it.
#include "sqlscan.h"

#include <gtest/gtest.h>

namespace {

using dbclient::oracle::IsPlainIdentifier;
using dbclient::oracle::ScanStatement;
using dbclient::oracle::StatementKind;

// Each case names the one unsupported construct the scanner should report; an empty expectation
// means none is found.
TEST(SqlScan, OracleSyntaxItCannotRunIsNamed) {
    struct Case {
        const char* sql;
        const char* unsupported;
    };
    // The last two cases hide the marks inside a literal, a quoted name and comments, where the
    // tokenizer never turns them into marks.
    for (const Case& c : std::vector<Case>{
             {"SELECT * FROM A, B WHERE A.K = B.K(+)", "outer join operator (+)"},
             {"SELECT * FROM A, B WHERE A.K = B.K( + )", "outer join operator (+)"},
             {"BEGIN NULL; END;", "PL/SQL block"},
             {"declare x number; begin null; end;", "PL/SQL block"},
             {"SELECT * FROM EMP@REMOTE", "database link"},
             {"GRANT SELECT ON EMP TO HR", "GRANT and REVOKE"},
             {"ALTER SESSION SET NLS_LANGUAGE = 'JAPANESE'",
              "ALTER SESSION other than NLS_DATE_FORMAT"},
             // Inside literals and comments the marks mean nothing.
             {"SELECT '(+)', 'a@b' FROM EMP -- (+)", ""},
             {"SELECT \"A@B\" FROM EMP /* @ */", ""},
         }) {
        SCOPED_TRACE(c.sql);
        // The user SCOTT plays no part in these cases; only CREATE uses it.
        EXPECT_EQ(ScanStatement(c.sql, "SCOTT").unsupported, c.unsupported);
    }
}

TEST(SqlScan, QualifiersDictionaryAndLocks) {
    auto s = ScanStatement(
        "select e.ename, d.dname from scott.emp e, \"HR\".dept d where e.k = d.k "
        "FOR UPDATE NOWAIT",
        "SCOTT");
    EXPECT_EQ(s.kind, StatementKind::Query);
    // Aliases count as qualifiers, so E and D appear for both the select list and the WHERE
    // clause; the quoted HR keeps its case and loses its quotes.
    EXPECT_EQ(s.qualifiers, (std::vector<std::string>{"E", "D", "SCOTT", "HR", "E", "D"}));
    EXPECT_TRUE(s.forUpdate);
    EXPECT_TRUE(s.nowait);
    // The kept text ends with the blank that stood before FOR.
    EXPECT_EQ(s.sql, "select e.ename, d.dname from scott.emp e, \"HR\".dept d where e.k = d.k ");
    // Neither SYS nor an ALL_ or V$ word appears, so no dictionary use is found.
    EXPECT_FALSE(s.dictionary);

    // '$' is part of a word, so V$VERSION is one word with the V$ prefix.
    EXPECT_TRUE(ScanStatement("SELECT * FROM V$VERSION", "S").dictionary);
    // Both the SYS qualifier and the ALL_ word mark this one.
    EXPECT_TRUE(ScanStatement("SELECT * FROM SYS.ALL_OBJECTS", "S").dictionary);
    // FOR UPDATE inside a sub-query is not the statement's.
    EXPECT_FALSE(ScanStatement("SELECT (SELECT 1 FROM T FOR UPDATE) FROM U", "S").forUpdate);
    const auto wait = ScanStatement("SELECT * FROM T FOR UPDATE", "S");
    EXPECT_TRUE(wait.forUpdate);
    EXPECT_FALSE(wait.nowait);
}

TEST(SqlScan, CreateWithoutOwnerBelongsToTheUser) {
    EXPECT_EQ(ScanStatement("CREATE TABLE T (A NUMBER)", "SCOTT").sql,
              "CREATE TABLE \"SCOTT\".T (A NUMBER)");
    // UNIQUE is skipped before INDEX, and the original lower-case spelling is kept around the
    // inserted owner.
    EXPECT_EQ(ScanStatement("create unique index I on T (A)", "SCOTT").sql,
              "create unique index \"SCOTT\".I on T (A)");
    // An owner already given is left alone.
    EXPECT_EQ(ScanStatement("CREATE TABLE HR.T (A NUMBER)", "SCOTT").sql,
              "CREATE TABLE HR.T (A NUMBER)");
    // The literal's doubled quote comes back as one.
    const auto alter = ScanStatement("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY''MM'", "S");
    ASSERT_TRUE(alter.dateFormat);
    EXPECT_EQ(*alter.dateFormat, "YYYY'MM");
}

TEST(SqlScan, OnlyPlainIdentifiersBecomeFileNames) {
    for (const char* name : {"SCOTT", "hr", "A_B$C#1", "X"}) EXPECT_TRUE(IsPlainIdentifier(name));
    for (const char* name :
         {"", "1A", "../X", "A B", "A.B", "A/B", "社員", "_A", "ABCDEFGHIJKLMNOPQRSTUVWXYZ12345"}) {
        EXPECT_FALSE(IsPlainIdentifier(name)) << name;
    }
}

}  // namespace
