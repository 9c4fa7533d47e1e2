/*
 * Checks four parts of the zan driver layer against each driver's traits: the per-driver message
 * tables MessageText reads, CheckOption's answers for option kinds and values, ErrorText's cap on
 * CP932 bytes, and SlotTable's handing out and freeing of connection slots. Each test builds its
 * own objects, so nothing passes between tests. Within the slot test the order of calls matters,
 * because the handle expected from the good connect depends on the two failed connects having
 * given their slot back.
 */
#include "zan/driver.h"

#include <gtest/gtest.h>

#include <string>

#include "text/encoding.h"
#include "zan/errortext.h"
#include "zan/slots.h"
#include "zan/zan.h"

namespace {

TEST(DriverMessages, TablesAndWhatStandsInForAMissingMessage) {
    EXPECT_EQ(zan::MessageText(zan::kOracle, 1001), "接続できませんでした。");
    EXPECT_EQ(zan::MessageText(zan::kNec, 524),
              "選択したサーバーと、実際に接続されたサーバーの種類が違います。接続を切ります。");
    EXPECT_EQ(zan::MessageText(zan::kDb2, 207),
              "SQLExecDirect でエラーになりました。SQL文を確認してください。");
    // Oracle and NEC put a general text in place of a message they lack;
    // DB2 has none.
    EXPECT_EQ(zan::MessageText(zan::kOracle, 999), "エラーになりました。");
    // 1001 has a real Oracle text above, yet NEC answers with the general text, so each driver's
    // table is looked up on its own.
    EXPECT_EQ(zan::MessageText(zan::kNec, 1001), "エラーになりました。");
    // DB2 answers with an empty string, not a general text; the db2 ErrorText case below shows the
    // same, leaving only what is appended.
    EXPECT_EQ(zan::MessageText(zan::kDb2, 999), "");
}

TEST(DriverOptions, EachDriverTakesOption0AndItsOwn) {
    struct Case {
        const zan::DriverTraits* driver;
        std::int32_t kind;
        const char* text;
        std::int32_t number;
        std::int32_t result;
    };
    const std::string format50(50, 'Y');
    const std::string format51(51, 'Y');
    // Twenty-five kanji are 50 CP932 bytes, right on the limit, but 75 UTF-8 bytes, so the row
    // passes only if the length is counted in CP932.
    const std::string kanji25 = [] {
        std::string s;
        for (int i = 0; i < 25; ++i) s += "年";
        return s;
    }();
    // ANY_STATEMENT takes 0 or 1 only; Oracle's DATEFORMAT takes 1 to 50 bytes and refuses empty
    // or null text; NUMEXP is accepted only by NEC and DATATYPE only by DB2; DATEFORMAT on NEC or
    // DB2 and unknown kind 99 are refused.
    const Case cases[] = {
        {&zan::kOracle, ZAN_OPTION_ANY_STATEMENT, nullptr, 1, ZAN_OK},
        {&zan::kOracle, ZAN_OPTION_ANY_STATEMENT, nullptr, 0, ZAN_OK},
        {&zan::kOracle, ZAN_OPTION_ANY_STATEMENT, nullptr, 2, ZAN_INVALID_PARAM},
        {&zan::kOracle, ZAN_OPTION_DATEFORMAT, "YYYY/MM/DD", 0, ZAN_OK},
        {&zan::kOracle, ZAN_OPTION_DATEFORMAT, format50.c_str(), 0, ZAN_OK},
        {&zan::kOracle, ZAN_OPTION_DATEFORMAT, format51.c_str(), 0, ZAN_INVALID_PARAM},
        {&zan::kOracle, ZAN_OPTION_DATEFORMAT, kanji25.c_str(), 0, ZAN_OK},  // 50 CP932 bytes
        {&zan::kOracle, ZAN_OPTION_DATEFORMAT, "", 0, ZAN_INVALID_PARAM},
        {&zan::kOracle, ZAN_OPTION_DATEFORMAT, nullptr, 0, ZAN_INVALID_PARAM},
        {&zan::kOracle, ZAN_OPTION_NUMEXP, nullptr, 1, ZAN_INVALID_PARAM},
        {&zan::kNec, ZAN_OPTION_NUMEXP, nullptr, 1, ZAN_OK},
        {&zan::kNec, ZAN_OPTION_NUMEXP, nullptr, 2, ZAN_INVALID_PARAM},
        {&zan::kNec, ZAN_OPTION_DATEFORMAT, "YYYY", 0, ZAN_INVALID_PARAM},
        {&zan::kDb2, ZAN_OPTION_DATATYPE, nullptr, 2, ZAN_OK},
        {&zan::kDb2, ZAN_OPTION_DATATYPE, nullptr, 3, ZAN_INVALID_PARAM},
        {&zan::kDb2, ZAN_OPTION_DATATYPE, nullptr, -1, ZAN_INVALID_PARAM},
        {&zan::kDb2, ZAN_OPTION_DATEFORMAT, "YYYY", 0, ZAN_INVALID_PARAM},
        {&zan::kDb2, 99, nullptr, 0, ZAN_INVALID_PARAM},
    };
    for (const Case& c : cases) {
        // The trace names driver, kind and number, so a failing row can be told from the others
        // that share a driver and kind.
        SCOPED_TRACE(std::string(c.driver->name) + " " + std::to_string(c.kind) + " " +
                     std::to_string(c.number));
        EXPECT_EQ(zan::CheckOption(*c.driver, c.kind, c.text, c.number), c.result);
    }
}

TEST(ErrorText, StaysWithinTheDriversSizeInCp932Bytes) {
    // Oracle keeps 4499 bytes; kanji take two, so the cut falls between two
    // characters and may leave one byte unused.
    zan::ErrorText oracle(zan::kOracle);
    oracle.SetMessage(1004);
    const std::string message = "検索でエラーになりました。";
    ASSERT_EQ(oracle.text(), message);
    oracle.Append("\r\n  ");
    std::string diagnostic;
    // 3000 kanji are 6000 bytes: the 26-byte message plus the 4-byte separator leave 4469 bytes,
    // room for 2234 kanji, so the text ends at 4498 with one byte unused.
    for (int i = 0; i < 3000; ++i) diagnostic += "表";
    oracle.Append(diagnostic);
    EXPECT_LE(Cp932ByteCount(oracle.text()), 4499u);
    EXPECT_GE(Cp932ByteCount(oracle.text()), 4498u);
    // Valid UTF-8 shows the cut never splits the bytes of one character.
    EXPECT_TRUE(IsValidUtf8(oracle.text()));
    EXPECT_TRUE(oracle.text().starts_with(message + "\r\n  表"));
    EXPECT_LE(oracle.Room(), 1u);

    // NEC keeps 499 bytes; a new message replaces the old text.
    zan::ErrorText nec(zan::kNec);
    nec.SetMessage(511);
    nec.Append(diagnostic);
    EXPECT_LE(Cp932ByteCount(nec.text()), 499u);
    // SetMessage discards the long text that filled NEC's 499 bytes and starts over with the new
    // message.
    nec.SetMessage(500);
    EXPECT_EQ(nec.text(), "RDBサーバの初期化でエラーになりました。");
    nec.Clear();
    EXPECT_EQ(nec.text(), "");
    // After Clear the whole 499 bytes are free again.
    EXPECT_EQ(nec.Room(), 499u);

    // DB2 has no text for a missing message: only what follows is kept.
    zan::ErrorText db2(zan::kDb2);
    db2.SetMessage(999);
    db2.Append("\r\nHY000,-1");
    EXPECT_EQ(db2.text(), "\r\nHY000,-1");
}

TEST(SlotTable, AContextThatCannotBeMadeFreesItsSlot) {
    zan::SlotTable slots;
    auto open = [](zan::Connection&) { return std::int32_t{ZAN_OK}; };
    std::int32_t handle = 0;
    // A factory that returns null and one that throws bad_alloc both give ZAN_NO_MEMORY, and
    // neither writes the handle.
    EXPECT_EQ(slots.Connect(
                  zan::kDb2, &handle, [] { return std::unique_ptr<zan::Connection>(); }, open),
              ZAN_NO_MEMORY);
    EXPECT_EQ(slots.Connect(
                  zan::kDb2, &handle,
                  []() -> std::unique_ptr<zan::Connection> { throw std::bad_alloc(); }, open),
              ZAN_NO_MEMORY);
    EXPECT_EQ(handle, 0);
    ASSERT_EQ(
        slots.Connect(
            zan::kDb2, &handle, [] { return std::make_unique<zan::Connection>(zan::kDb2); }, open),
        ZAN_OK);
    // Handle 1 is the first slot, so neither failed connect kept the slot it took.
    EXPECT_EQ(handle, 1);  // the slot came back
    EXPECT_NE(slots.Find(1), nullptr);
    // The close callback's error is passed back, yet Find returns null afterwards, so the slot is
    // freed regardless.
    EXPECT_EQ(slots.Disconnect(1, [](zan::Connection&) { return std::int32_t{ZAN_ERROR}; }),
              ZAN_ERROR);
    EXPECT_EQ(slots.Find(1), nullptr);  // freed whatever the close answered
}

}  // namespace
