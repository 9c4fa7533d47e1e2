// Opening queries: SQL text, stored commands, NEC's queries with column
// records, and DB2's prepared statements.
#include "apitest.h"

namespace {

using namespace apitest;

class Queries : public ApiTest {
  protected:
    // Two columns: a text of 20 CP932 bytes and a number.
    void TwoColumns(const zantest::Script& s) {
        // The arguments reappear in the size, name, type and scale arrays that the tests check
        // (21, 1 and -1 for this column), so they are what QuerySQL is expected to hand back.
        s.addColumn("名前", 21, 1, -1);
        s.addColumn("N", 12, 2, 0);
        // The single row is what FetchSjis returns later, each value followed by a NUL.
        const char* row[] = {"a", "1"};
        s.addRow(row, 2);
    }
    // The value counts of the fetches recorded since the last reset.
    static std::vector<std::string> FetchCounts(const zantest::Script& s) {
        std::vector<std::string> counts;
        for (const std::string& call : s.CallsOf("ZanFetch")) {
            // Keeps the text after the last tab, so a recorded call ending in "\t2" yields "2"; a
            // call with no tab would yield the whole string, because npos + 1 wraps to 0.
            counts.push_back(call.substr(call.rfind('\t') + 1));
        }
        return counts;
    }
};

TEST_F(Queries, QuerySqlFillsTheArraysItIsGiven) {
    TwoColumns(Oracle());
    auto log = std::make_shared<RecordingLog>();
    auto api = Bound(DB_ORACLE, log);
    ConnectOk(api.get());

    VARIANT sizes, names, types, scales;
    LONG result = -1, ret = -99;
    // The text carries a CR LF so that the test can see how the driver's copy differs from the
    // log's copy.
    ASSERT_EQ(api->QuerySQL(ZAN_TRCTL_USER, BSTR("SELECT *\r\nFROM T"), &sizes, &names, &types,
                            &scales, &result, &ret),
              S_OK);
    EXPECT_EQ(ret, ZAN_OK);
    EXPECT_EQ(Longs(sizes), (std::vector<LONG>{21, 12}));
    EXPECT_EQ(Texts(names), (std::vector<std::string>{"名前", "N"}));
    EXPECT_EQ(Longs(types), (std::vector<LONG>{1, 2}));
    EXPECT_EQ(Longs(scales), (std::vector<LONG>{-1, 0}));
    // The driver gets the text on one line and arrays of the kind's capacity;
    // the log gets the caller's text.
    const std::vector<std::string> calls = Oracle().CallsOf("ZanQuerySQL");
    ASSERT_EQ(calls.size(), 1u);
    // The CR and the LF each become one space, hence the two spaces before FROM; the field after
    // the text is matched exactly as recorded.
    EXPECT_NE(calls[0].find("\t1\tSELECT *  FROM T\t20480"), std::string::npos) << calls[0];
    // The log, unlike the driver, keeps the CR LF.
    EXPECT_EQ(log->events().back(), "statement SELECT *\r\nFROM T");

    // Only the sizes are required.
    VARIANT sizesOnly;
    ASSERT_EQ(api->QuerySQL(ZAN_TRCTL_AUTO, BSTR("SELECT 1"), &sizesOnly, nullptr, nullptr, nullptr,
                            nullptr, &ret),
              S_OK);
    EXPECT_EQ(ret, ZAN_OK);
    EXPECT_EQ(Longs(sizesOnly), (std::vector<LONG>{21, 12}));
    // With no sizes array the call fails with E_POINTER rather than reporting through ret.
    EXPECT_EQ(api->QuerySQL(ZAN_TRCTL_AUTO, BSTR("SELECT 1"), nullptr, nullptr, nullptr, nullptr,
                            nullptr, &ret),
              E_POINTER);
}

TEST_F(Queries, AChangingStatementReportsItsRowsAndDropsTheBuffers) {
    TwoColumns(Oracle());
    // The rows count given here is what a statement returning no columns reports in result.
    Oracle().setRowsProcessed(7);
    auto api = Bound(DB_ORACLE);
    ConnectOk(api.get());
    VARIANT sizes, names, row;
    LONG result = -1, ret = -99;
    ASSERT_EQ(api->QuerySQL(ZAN_TRCTL_AUTO, BSTR("SELECT A FROM T"), &sizes, nullptr, nullptr,
                            nullptr, &result, &ret),
              S_OK);
    ASSERT_EQ(ret, ZAN_OK);

    // The same sizes variant from the SELECT is passed in again, so its emptying afterwards shows
    // that the INSERT overwrote it.
    ASSERT_EQ(api->QuerySQL(ZAN_TRCTL_AUTO, BSTR("INSERT INTO T VALUES(1)"), &sizes, &names,
                            nullptr, nullptr, &result, &ret),
              S_OK);
    EXPECT_EQ(ret, ZAN_OK);
    EXPECT_EQ(result, 7);
    EXPECT_TRUE(Longs(sizes).empty());
    EXPECT_TRUE(Texts(names).empty());
    // No buffers are left of the SELECT.
    EXPECT_EQ(api->Fetch(sizes, &row, &ret), S_OK);
    EXPECT_EQ(ret, ZAN_NO_DATA);
    // A single recorded fetch with count "0" shows that nothing of the SELECT's two columns was
    // used.
    EXPECT_EQ(FetchCounts(Oracle()), std::vector<std::string>{"0"});
}

TEST_F(Queries, AFailedQueryKeepsThePreviousBuffers) {
    TwoColumns(Oracle());
    auto log = std::make_shared<RecordingLog>();
    auto api = Bound(DB_ORACLE, log);
    ConnectOk(api.get());
    VARIANT sizes, row;
    LONG ret = -99;
    ASSERT_EQ(api->QuerySQL(ZAN_TRCTL_AUTO, BSTR("SELECT A FROM T"), &sizes, nullptr, nullptr,
                            nullptr, nullptr, &ret),
              S_OK);
    ASSERT_EQ(ret, ZAN_OK);
    // Makes only the next ZanQuerySQL call fail, so the first SELECT's state is already in place.
    Oracle().failNext("ZanQuerySQL", 1, "ORA-00942");
    VARIANT after;
    ASSERT_EQ(api->QuerySQL(ZAN_TRCTL_AUTO, BSTR("SELECT B FROM X"), &after, nullptr, nullptr,
                            nullptr, nullptr, &ret),
              S_OK);
    EXPECT_EQ(ret, ZAN_ERROR);
    EXPECT_EQ(log->events().back(), "error");
    // On failure the output array is left with no elements instead of the previous query's sizes.
    EXPECT_EQ(qorapi::ElementCount(after), 0u);

    // The driver closed its query; the old buffers reach it.
    EXPECT_EQ(api->Fetch(sizes, &row, &ret), S_OK);
    EXPECT_EQ(ret, ZAN_NO_DATA);
    // Count "2" comes from the two columns of the first SELECT, which shows that its buffers
    // survived the failure.
    EXPECT_EQ(FetchCounts(Oracle()), std::vector<std::string>{"2"});
}

TEST_F(Queries, AStoredCommandPreparesBuffersForItsRows) {
    TwoColumns(Oracle());
    auto api = Bound(DB_ORACLE);
    ConnectOk(api.get());
    // Seven output arrays; v[2] is filled but not checked here.
    VARIANT v[7];
    LONG ret = -99;
    ASSERT_EQ(api->QueryCommand(ZAN_QUERY_DATA, BSTR("/x/q.kqf"), BSTR("Q"), BSTR("1\t2"), &v[0],
                                &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &ret),
              S_OK);
    ASSERT_EQ(ret, ZAN_OK);
    EXPECT_EQ(Longs(v[0]), (std::vector<LONG>{21, 12}));
    // The second array holds one empty text for each of the two columns.
    EXPECT_EQ(Texts(v[1]), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(Texts(v[3]), (std::vector<std::string>{"名前", "N"}));
    EXPECT_EQ(Texts(v[4]), (std::vector<std::string>{"名前", "N"}));
    EXPECT_EQ(Longs(v[5]), (std::vector<LONG>{1, 2}));
    EXPECT_EQ(Longs(v[6]), (std::vector<LONG>{-1, 0}));
    // Sixteen characters are the fifteen of the call name plus the tab that separates it from its
    // arguments.
    EXPECT_EQ(Oracle().CallsOf("ZanQueryCommand").at(0).substr(0, 16), "ZanQueryCommand\t");

    char row[256];
    ASSERT_EQ(api->FetchSjis(row, sizeof row, &ret), S_OK);
    // ZAN_CONTINUE comes back with the one scripted row.
    EXPECT_EQ(ret, ZAN_CONTINUE);
    // The literal spells a, NUL, 1, NUL, NUL; comparing exactly five bytes makes the embedded NULs
    // part of the check.
    EXPECT_EQ(std::string(row, 5), std::string("a\0"
                                               "1\0\0",
                                               5));
}

TEST_F(Queries, NecQueriesTakeTheCallersColumnRecords) {
    TwoColumns(Nec());
    auto api = Bound(DB_NEC);
    LONG ret = -99;
    ASSERT_EQ(api->ConnectNEC(BSTR("s"), BSTR("u"), BSTR("p"), BSTR(), BSTR(), BSTR(), BSTR(),
                              BSTR(), RDB_NONE, &ret),
              S_OK);
    ASSERT_EQ(ret, ZAN_OK);
    // Two zeroed records of 41 bytes each, one per column, laid end to end as QuerySQL2 reads
    // them.
    const std::vector<BYTE> records(2 * 41, 0);
    VARIANT sizes, names;
    LONG result = -1;
    ASSERT_EQ(api->QuerySQL2(ZAN_TRCTL_AUTO, BSTR("SELECT A,\nB FROM T"), 2, records.data(), &sizes,
                             &names, nullptr, nullptr, &result, &ret),
              S_OK);
    EXPECT_EQ(ret, ZAN_OK);
    EXPECT_EQ(Longs(sizes), (std::vector<LONG>{21, 12}));
    EXPECT_EQ(Texts(names), (std::vector<std::string>{"名前", "N"}));
    const std::vector<std::string> calls = Nec().CallsOf("ZanQuerySQL2");
    ASSERT_EQ(calls.size(), 1u);
    // The LF becomes a space, and the record count 2 follows the text.
    EXPECT_NE(calls[0].find("\tSELECT A, B FROM T\t2"), std::string::npos) << calls[0];

    // Records the caller does not give are refused before the driver is asked.
    SetErrorInfo(0, nullptr);
    // A count of 1 with no records is refused with message 517; the unchanged call count shows
    // that the driver was never reached.
    EXPECT_EQ(api->QuerySQL2(ZAN_TRCTL_AUTO, BSTR("SELECT A FROM T"), 1, nullptr, &sizes, nullptr,
                             nullptr, nullptr, nullptr, &ret),
              MessageFailure(517));
    EXPECT_EQ(Nec().CallsOf("ZanQuerySQL2").size(), 1u);
}

TEST_F(Queries, PreparedStatementsTakeTheirParameters) {
    auto log = std::make_shared<RecordingLog>();
    auto api = Bound(DB_DB2, log);
    ConnectOk(api.get());
    Db2().setRowsProcessed(3);
    LONG result = -1, ret = -99;

    VARIANT sql;
    sql.vt = VT_BSTR;
    sql.bstrVal = BSTR("INSERT INTO T VALUES(?, ?)");
    // ZAN_SQL_PREPARE takes a single text; ZAN_SQL_EXECUTE below takes an array of values.
    ASSERT_EQ(api->PrepareExecute(ZAN_SQL_PREPARE, ZAN_TRCTL_USER, sql, &result, &ret), S_OK);
    EXPECT_EQ(ret, ZAN_OK);

    VARIANT values;
    const std::vector<std::string> given = {"日本", ""};
    // Two parameters, the second an empty text, to show how empties reach the driver.
    qorapi::PutVector<BSTR>(&values, VT_BSTR, 2, [&](std::size_t i) { return BSTR(given[i]); });
    ASSERT_EQ(api->PrepareExecute(ZAN_SQL_EXECUTE, ZAN_TRCTL_USER, values, &result, &ret), S_OK);
    EXPECT_EQ(ret, ZAN_OK);
    // The rows count set on the driver comes back in result after execute.
    EXPECT_EQ(result, 3);
    const std::vector<std::string> calls = Db2().CallsOf("ZanPrepareExecute");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].find("\t0\t1\tINSERT INTO T VALUES(?, ?)\t"), std::string::npos);
    // The empty text travels as NULL.
    EXPECT_NE(calls[1].find("\t1\t1\t(null)\t日本,(null)"), std::string::npos) << calls[1];
    const std::vector<std::string> events = log->events();
    // The last three log entries are the prepared text and then one entry for each parameter; the
    // empty parameter logs as "statement " with nothing after the space.
    EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
              (std::vector<std::string>{"statement INSERT INTO T VALUES(?, ?)", "statement 日本",
                                        "statement "}));

    // A parameter of the wrong type: a single text to execute, an array to
    // prepare.
    SetErrorInfo(0, nullptr);
    // Each kind of call refuses the other's parameter shape with message 517, before the driver is
    // called.
    EXPECT_EQ(api->PrepareExecute(ZAN_SQL_EXECUTE, ZAN_TRCTL_USER, sql, &result, &ret),
              MessageFailure(517));
    EXPECT_EQ(TakeError().description, "不正なパラメータ値です。");
    EXPECT_EQ(api->PrepareExecute(ZAN_SQL_PREPARE, ZAN_TRCTL_USER, values, &result, &ret),
              MessageFailure(517));
    EXPECT_EQ(Db2().CallsOf("ZanPrepareExecute").size(), 2u);
}

TEST_F(Queries, SetParamReadsOnlyWhatTheArraysHold) {
    auto api = Bound(DB_DB2);
    ConnectOk(api.get());
    VARIANT types, lengths, scales;
    // The types are 1 and 2 and the lengths 10 and 20; the scales are two-byte integers set to 0.
    qorapi::PutVector<LONG>(&types, VT_I4, 2, [](std::size_t i) { return LONG(1 + i); });
    qorapi::PutVector<LONG>(&lengths, VT_I4, 2, [](std::size_t i) { return LONG(10 * (i + 1)); });
    qorapi::PutVector<SHORT>(&scales, VT_I2, 2, [](std::size_t) { return SHORT(0); });
    LONG ret = -99;
    ASSERT_EQ(api->SetParam(2, types, lengths, scales, &ret), S_OK);
    EXPECT_EQ(ret, ZAN_OK);
    const std::vector<std::string> calls = Db2().CallsOf("ZanSetParam");
    ASSERT_EQ(calls.size(), 1u);
    // Each parameter is recorded as type/length/scale, and the parameters are joined by commas
    // after the count.
    EXPECT_NE(calls[0].find("\t2\t1/10/0,2/20/0"), std::string::npos) << calls[0];

    // A count of 3 against arrays of two elements is refused and no driver call is made.
    EXPECT_EQ(api->SetParam(3, types, lengths, scales, &ret), MessageFailure(517));
    EXPECT_EQ(Db2().CallsOf("ZanSetParam").size(), 1u);
}

}  // namespace
