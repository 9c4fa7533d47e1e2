// Connecting, disconnecting, changing statements, transactions, options and
// the error texts of the NEC RDB driver over the client emulator.
#include <algorithm>
#include <string>
#include <vector>

#include "necfixture.h"

namespace nectest {
namespace {

using necrdb::Environment;
using necrdb::Failure;

// Each case fails one argument check, except the last two: a long server name passes them but is
// unknown, and RIQS1 connects with no directory.
TEST_F(NecTest, ConnectChecksItsArgumentsBeforeTheServerIsReached) {
    const std::string s16(16, 'S'), s17(17, 'S');
    struct Case {
        std::string server, directory, workFile, schema;
        std::int32_t kind;
        std::int32_t result;
    } cases[] = {
        {s17, "", "", "", RDB_RIQS1, ZAN_INVALID_PARAM},
        {"", "", "", "", RDB_RIQS1, ZAN_PARAM_NOTSET},
        {"S1", "/rdb", "", "SCH", RDB_RIQS2, ZAN_PARAM_NOTSET},
        {"S1", "", "", "", RDB_INFORMIX, ZAN_PARAM_NOTSET},
        {"S1", "", "", "", 5, ZAN_INVALID_PARAM},
        {"S1", std::string(257, 'd'), "", "", RDB_RIQS1, ZAN_INVALID_PARAM},
        // Sixteen characters pass the checks; no such server is there.
        {s16, "", "", "", RDB_RIQS1, ZAN_ERROR},
        // RIQS1 needs no directory.
        {"S1", "", "", "", RDB_RIQS1, ZAN_OK},
    };
    for (const Case& c : cases) {
        std::int32_t handle = 0;
        const std::int32_t r =
            driver_.Connect(c.server.c_str(), "U", "P", "", "", c.directory.c_str(),
                            c.workFile.c_str(), c.schema.c_str(), c.kind, &handle);
        EXPECT_EQ(r, c.result) << c.server << " kind " << c.kind;
        // Only handles that connected are kept for the fixture.
        if (r == ZAN_OK) handles_.push_back(handle);
        // The connect-call failure reports the initialisation text followed by status -1001.
        if (r == ZAN_ERROR) {
            EXPECT_EQ(
                ErrorOf(handle).rfind("RDBサーバの初期化でエラーになりました。\r\n  -1001", 0), 0u);
        }
    }
    // The first journal line is the 16-character connect, so no case before it reached the client.
    const std::vector<std::string> journal = necrdb::Journal();
    EXPECT_EQ(journal.front(), "connect " + s16)
        << "only the connects that passed reached the client";
}

TEST_F(NecTest, ServerOfAnotherKindIsLeftWithMessage524Alone) {
    necrdb::SetEnvironment({"A6", "RQ", false, true});
    std::int32_t handle = 0;
    // Connecting with kind RDB_AVX to a server set up by SetEnvironment fails with ZAN_ERROR; the
    // journal shows "E", "C 3" and "I" ran, then "P", "F" and "release".
    ASSERT_EQ(driver_.Connect("S1", "U", "P", "", "", "", "", "", RDB_AVX, &handle), ZAN_ERROR);
    EXPECT_EQ(ErrorOf(handle),
              "選択したサーバーと、実際に接続されたサーバーの種類が違います。接続を切ります。");
    EXPECT_EQ(necrdb::Journal(),
              (std::vector<std::string>{"connect S1", "E", "C 3", "I", "P", "F", "release"}));
    // The failed connect's slot is freed by reading its text.
    EXPECT_EQ(driver_.Error(handle, ZAN_ERR_NOTGET, nullptr, nullptr), ZAN_NOT_CONNECT);
}

// One step fails per case; the journal lines after it are the undo steps, none when the connect
// call itself fails.
TEST_F(NecTest, FailureAtEachConnectStepTellsItsMessageDetailAndUndoesTheStepsBefore) {
    struct Case {
        char letter;  // 0: the connect call
        const char* message;
        std::vector<std::string> undone;
    } cases[] = {
        {0, "RDBサーバの初期化でエラーになりました。\r\n  -7\r\n  回線が切れています", {}},
        {'E',
         "RDBサーバの開始でエラーになりました。\r\n  詳細ステータス  RQ0007\r\n  "
         "回線が切れています",
         {"release"}},
        {'C',
         "RDBサーバの起動でエラーになりました。\r\n  詳細ステータス  RQ0007\r\n  "
         "回線が切れています",
         {"F", "release"}},
        {'I',
         "動作環境情報取得でエラーになりました。\r\n  詳細ステータス  RQ0007\r\n  "
         "回線が切れています",
         {"P", "F", "release"}},
    };
    for (const Case& c : cases) {
        // Reset clears the journal and any pending failures between cases.
        necrdb::Reset();
        const Failure f{-7, "RQ0007", "回線が切れています"};
        if (c.letter) {
            necrdb::FailRequest(c.letter, f);
        } else {
            necrdb::FailConnect(f);
        }
        std::int32_t handle = 0;
        ASSERT_EQ(driver_.Connect("S1", "U", "P", "", "", "", "", "", RDB_RIQS1, &handle),
                  ZAN_ERROR);
        EXPECT_EQ(ErrorOf(handle), c.message);
        std::vector<std::string> journal = necrdb::Journal();
        const std::string failed = c.letter ? std::string(1, c.letter) : "connect S1";
        // Finds the first journal line starting with the failed step.
        auto at = std::find_if(journal.begin(), journal.end(),
                               [&](const std::string& l) { return l.rfind(failed, 0) == 0; });
        ASSERT_NE(at, journal.end());
        EXPECT_EQ(std::vector<std::string>(at + 1, journal.end()), c.undone) << c.letter;
    }
}

// "P" and the release both fail, yet "F" and "release" still run; the result is ZAN_ERROR, and the
// handle is gone, so a second Disconnect returns ZAN_NOT_CONNECT.
TEST_F(NecTest, DisconnectKeepsTheFirstFailure) {
    const std::int32_t h = Connect();
    necrdb::FailRequest('P', {-3, "RQ0003", "停止不可"});
    necrdb::FailRelease({-9, "", "解放不可"});
    EXPECT_EQ(driver_.Disconnect(h), ZAN_ERROR);
    // The handle is already freed, so none is left in handles_.
    handles_.clear();
    const std::vector<std::string> journal = necrdb::Journal();
    EXPECT_EQ(std::vector<std::string>(journal.end() - 3, journal.end()),
              (std::vector<std::string>{"P", "F", "release"}));
    EXPECT_EQ(driver_.Disconnect(h), ZAN_NOT_CONNECT);
}

TEST_F(NecTest, ChangingStatementsCommitOrRollBackUnderAutoAndWaitUnderUser) {
    const std::int32_t h = Connect();
    std::int32_t rows = -1;
    ASSERT_EQ(driver_.QuerySql(h, ZAN_TRCTL_USER, "INSERT INTO ITEMS(ID, NAME) VALUES(9, '新品')",
                               nullptr, nullptr, &rows, false),
              ZAN_OK);
    // The insert reports one row changed.
    EXPECT_EQ(rows, 1);
    // A failed UPDATE under user control leaves the transaction to the caller.
    EXPECT_EQ(driver_.QuerySql(h, ZAN_TRCTL_USER, "UPDATE NOPE SET X = 1", nullptr, nullptr, &rows,
                               false),
              ZAN_ERROR);
    EXPECT_EQ(ErrorOf(h).rfind("更新系処理でエラーになりました。\r\n  詳細ステータス  SQ0001", 0),
              0u)
        << ErrorOf(h);
    // The commit keeps the row inserted before the failed UPDATE.
    ASSERT_EQ(driver_.Transact(h, ZAN_TRANSACT_COMMIT), ZAN_OK);
    EXPECT_EQ(Query("SELECT NAME FROM ITEMS WHERE ID = 9"), std::vector<std::string>{"新品"});

    // Under auto control a failed UPDATE rolls back what the transaction held.
    ASSERT_EQ(driver_.QuerySql(h, ZAN_TRCTL_USER, "DELETE FROM ITEMS WHERE ID = 9", nullptr,
                               nullptr, &rows, false),
              ZAN_OK);
    // This failed auto UPDATE also undoes the DELETE of ID 9 made under user control, so the row
    // count stays 1.
    EXPECT_EQ(driver_.QuerySql(h, ZAN_TRCTL_AUTO, "UPDATE NOPE SET X = 1", nullptr, nullptr, &rows,
                               false),
              ZAN_ERROR);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM ITEMS WHERE ID = 9"), std::vector<std::string>{"1"});
    ASSERT_EQ(driver_.QuerySql(h, ZAN_TRCTL_AUTO, "UPDATE ITEMS SET RATE = 0 WHERE ID < 3", nullptr,
                               nullptr, &rows, false),
              ZAN_OK);
    // Two rows have ID below 3, and the auto UPDATE commits them.
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM ITEMS WHERE RATE = 0"), std::vector<std::string>{"2"});
}

TEST_F(NecTest, StatementsWithoutKeywordRunOnlyWithOptionZero) {
    const std::int32_t h = Connect();
    // A statement without a known keyword is refused until ZAN_OPTION_ANY_STATEMENT is set to 1.
    EXPECT_EQ(driver_.QuerySql(h, ZAN_TRCTL_AUTO, "VACUUM", nullptr, nullptr, nullptr, false),
              ZAN_NOTALLOW_SQL);
    EXPECT_EQ(driver_.SetOption(h, ZAN_OPTION_ANY_STATEMENT, nullptr, 1), ZAN_OK);
    EXPECT_EQ(driver_.QuerySql(h, ZAN_TRCTL_USER, "REINDEX", nullptr, nullptr, nullptr, false),
              ZAN_OK);
    // A date format of "YYYY", a NUMEXP value of 2 and transact code 2 are each refused with
    // ZAN_INVALID_PARAM.
    EXPECT_EQ(driver_.SetOption(h, ZAN_OPTION_DATEFORMAT, "YYYY", 0), ZAN_INVALID_PARAM);
    EXPECT_EQ(driver_.SetOption(h, ZAN_OPTION_NUMEXP, nullptr, 2), ZAN_INVALID_PARAM);
    EXPECT_EQ(driver_.Transact(h, 2), ZAN_INVALID_PARAM);
}

}  // namespace
}  // namespace nectest
