/*
 * Tests zan::AdmitSql, which takes a driver's traits and a transaction-control setting, decides
 * whether a SQL text may run, classifies it and applies the driver's byte limit. Common builds the
 * rows every driver shares from that driver's limit, and each test adds its own rows for BEGIN
 * blocks. Check runs every row with ZAN_TRCTL_AUTO. The statement kind is compared only when
 * admission succeeds, so refused rows leave it at Other.
 */
#include "zan/sqltext.h"

#include <gtest/gtest.h>

#include <string>

#include "zan/zan.h"

namespace {

using zan::Statement;

// One expected admission: anyStatement is passed as AdmitSql's last argument, which lets a text
// with no recognized keyword run, classified as Other.
struct Case {
    std::string sql;
    bool anyStatement;
    std::int32_t result;
    Statement statement = Statement::Other;
};

void Check(const zan::DriverTraits& driver, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // The trace holds the driver, the first 40 characters and the full size, so a failing
        // padded text near the limit can still be told apart from its neighbour.
        SCOPED_TRACE(std::string(driver.name) + ": [" + c.sql.substr(0, 40) + "] " +
                     std::to_string(c.sql.size()));
        const zan::Admission a =
            zan::AdmitSql(driver, ZAN_TRCTL_AUTO, c.sql.c_str(), c.anyStatement);
        EXPECT_EQ(a.result, c.result);
        if (a.result == ZAN_OK) {
            EXPECT_EQ(a.statement, c.statement);
        }
    }
}

// The cases every driver shares; `limit` is its longest text.
std::vector<Case> Common(std::size_t limit) {
    const std::string pad = "SELECT * FROM T WHERE A = '";
    // Builds a query of exactly n bytes: the 27-byte pad plus n - 27 'x', so n must be at least
    // 27. For NEC's limit of 3469 that is 3442 x's. Only admission is tested here, so the literal
    // is left open.
    auto ofLength = [&](std::size_t n) { return pad + std::string(n - pad.size(), 'x'); };
    return {
        {"  select * from t", false, ZAN_OK, Statement::Query},
        {"Insert into t values (1)", false, ZAN_OK, Statement::Change},
        {"delete from t", false, ZAN_OK, Statement::Change},
        {"UPDATE t SET a = 1", false, ZAN_OK, Statement::Change},
        {"create table t (a int)", false, ZAN_OK, Statement::Definition},
        {"DROPX", false, ZAN_OK, Statement::Definition},  // the keyword over its own length
        {"DROP", false, ZAN_OK, Statement::Definition},   // four characters is enough
        {"grant select on t to u", false, ZAN_OK, Statement::Definition},
        {"revoke select on t from u", false, ZAN_OK, Statement::Definition},
        {"alter table t add b int", false, ZAN_OK, Statement::Definition},
        {"SEL", false, ZAN_NOTALLOW_SQL},  // three characters never match
        {"SEL", true, ZAN_OK},             // ... but run with option 0
        {"   DROP", false, ZAN_OK, Statement::Definition},
        {"   SEL", false, ZAN_NOTALLOW_SQL},  // fewer than four characters after the blanks
        {"    ", false, ZAN_NOTALLOW_SQL},
        {"WITH x AS (SELECT 1) SELECT * FROM x", false, ZAN_NOTALLOW_SQL},
        {"WITH x AS (SELECT 1) SELECT * FROM x", true, ZAN_OK, Statement::Other},
        {"\tSELECT 1", false, ZAN_NOTALLOW_SQL},  // only the space counts as a blank
        {"ＳＥＬＥＣＴ 1", false, ZAN_NOTALLOW_SQL},
        {"", false, ZAN_INVALID_PARAM},
        {ofLength(limit), false, ZAN_OK, Statement::Query},
        {ofLength(limit + 1), false, ZAN_LONGER_SQL},
        {ofLength(limit + 1), true, ZAN_LONGER_SQL},
    };
}

TEST(SqlAdmission, OracleAcceptsBeginWithinItsLimit) {
    // Oracle admits texts up to 31999 bytes and treats a BEGIN block as a change.
    std::vector<Case> cases = Common(31999);
    cases.push_back({"begin p; end;", false, ZAN_OK, Statement::Change});
    Check(zan::kOracle, cases);
}

TEST(SqlAdmission, NecHasNoBeginAndAShortLimit) {
    std::vector<Case> cases = Common(3469);
    // NEC refuses the block unless any statement is allowed, and then the block runs as Other.
    cases.push_back({"begin p; end;", false, ZAN_NOTALLOW_SQL});
    cases.push_back({"begin p; end;", true, ZAN_OK, Statement::Other});
    Check(zan::kNec, cases);
}

TEST(SqlAdmission, Db2HasNoBegin) {
    std::vector<Case> cases = Common(20479);
    // The keyword on its own, in upper case, is refused as well.
    cases.push_back({"BEGIN", false, ZAN_NOTALLOW_SQL});
    Check(zan::kDb2, cases);
}

TEST(SqlAdmission, LimitCountsCp932Bytes) {
    // Kanji take two CP932 bytes but three UTF-8 bytes: the text is within NEC's
    // 3469 bytes although its UTF-8 form is far longer.
    std::string sql = "SELECT '";
    for (int i = 0; i < 1730; ++i) sql += "表";
    sql += "'";  // 8 + 3460 + 1 = 3469 CP932 bytes
    EXPECT_EQ(zan::AdmitSql(zan::kNec, ZAN_TRCTL_AUTO, sql.c_str(), false).result, ZAN_OK);
    // One more space makes 3470 bytes, one over the limit.
    sql += " ";
    EXPECT_EQ(zan::AdmitSql(zan::kNec, ZAN_TRCTL_AUTO, sql.c_str(), false).result, ZAN_LONGER_SQL);
}

TEST(SqlAdmission, TransactionControlAndTextAreChecked) {
    // -1 and 2 lie on either side of the accepted settings, so both are rejected even though the
    // text is valid.
    for (std::int32_t trctl : {-1, 2}) {
        EXPECT_EQ(zan::AdmitSql(zan::kDb2, trctl, "SELECT 1", false).result, ZAN_INVALID_PARAM);
    }
    EXPECT_EQ(zan::AdmitSql(zan::kDb2, ZAN_TRCTL_USER, "SELECT 1", false).result, ZAN_OK);
    // A null text is invalid even when any statement is allowed.
    EXPECT_EQ(zan::AdmitSql(zan::kDb2, ZAN_TRCTL_USER, nullptr, true).result, ZAN_INVALID_PARAM);
}

}  // namespace
