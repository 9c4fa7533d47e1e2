// The texts of driver results, the error report with its message boxes, and
// the automatic reconnect of a Fujitsu connection the server dropped.
#include "datatest.h"

namespace {

using namespace datatest;

class Errors : public DataTest {};

// Each code is asked of an unconnected DB_ORACLE object. ret echoes the code. A code without a
// text (the non-error results, ZAN_UNKNOWN and the unlisted -19) must give an empty BSTR rather
// than leave "unset".
TEST_F(Errors, TextsOfTheCodes) {
    struct Case {
        LONG code;
        const char* text;  // null: none
    } cases[] = {
        {ZAN_NO_MEMORY, "メモリが不足しています。"},
        {ZAN_NOT_CONNECT, "接続されていません。"},
        {ZAN_INVALID_PARAM, "パラメータに誤りがあります。"},
        {ZAN_NOTABLE_QUERY, "この設定では検索できません。"},
        {ZAN_NO_DATA, "検索列がないか、既に検索が終了しています。"},
        {ZAN_LONGER_SQL, "SQL文が長すぎます。"},
        {ZAN_NOTALLOW_SQL, "使用できないSQL文です。"},
        {ZAN_LENGTH_OVER, "レコード長が制限を越えるため、続行できません。"},
        {ZAN_COL_OVER, "検索する列の数が制限を越えたため、続行できません。"},
        {ZAN_CONNECT_OVER, "接続数が制限を越えました。"},
        {ZAN_IN_PROCESS, "処理中です。"},
        {ZAN_IN_QUERY, "現在検索中です。"},
        {ZAN_COL_ERROR, "この表には扱えない型の列があるため、処理することができません。"},
        {ZAN_FILE_ERROR, "ファイルI/Oエラーが発生しました。"},
        {ZAN_NOT_COMFILE, "ファイル形式が違います。"},
        {ZAN_AREA_OVER, "領域に収まりません。"},
        {ZAN_COM_NOTFOUND, "指定コマンドがありません。"},
        {ZAN_PARAM_NOTSET, "省略できないパラメータを省略しました。"},
        {ZAN_COLLEN_OVER, "列長が制限を越えました。"},
        {ZAN_NOT_CAPABLE, "この機能は使用できません。"},
        {ZAN_ONLY_AUTO, "自動コミットのみ。"},
        {ZAN_GENERAL_ERROR, "一般エラー。"},
        {ZAN_SEQUENCE_INCORRECT, "手順に誤りがあります。"},
        {ZAN_DISCONNECT, "強制的に切断されています。"},
        {ZAN_LOGON_DENIED, "接続に失敗しました。"},
        {ZAN_OK, nullptr},
        {ZAN_END, nullptr},
        {ZAN_CONTINUE, nullptr},
        {ZAN_CANCEL, nullptr},
        {ZAN_UNKNOWN, nullptr},
        {-19, nullptr},
    };
    auto data = NewData(DB_ORACLE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        BSTR text("unset");
        LONG ret = 0;
        EXPECT_EQ(data->GetErrorMessage(c.code, &text, &ret), S_OK);
        EXPECT_EQ(ret, c.code);
        EXPECT_EQ(text, c.text ? BSTR(c.text) : BSTR());
    }
}

// A failing request shows its text while DispMessage is set; the text stays
// for GetLastError either way.
TEST_F(Errors, ReportThroughAFailingConnect) {
    struct Case {
        LONG code;
        LONG dispMessage;
        std::string text;  // kept for GetLastError
        bool shown;
    } cases[] = {
        {ZAN_NOT_CONNECT, 1, "接続されていません。", true},
        {ZAN_CONNECT_OVER, 0, "接続数が制限を越えました。", false},
        {ZAN_LOGON_DENIED, 1, "接続に失敗しました。", true},
        {ZAN_CANCEL, 1, "", false},
        {ZAN_UNKNOWN, 1, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto data = NewData(DB_ORACLE);
        // The fixture keeps every box shown during the test, so each case checks only how much the
        // list grew.
        const std::size_t before = shown().size();
        // An earlier error's text is replaced, also by none.
        data->put_DispMessage(0);
        // This first failure runs with DispMessage 0, so it stores a text without a box; the
        // second connect must replace it or, for ZAN_CANCEL, leave it.
        Oracle().answerNext("ZanConnect", ZAN_GENERAL_ERROR);
        Connect(data.get());
        data->put_DispMessage(c.dispMessage);
        Oracle().answerNext("ZanConnect", c.code);
        const Connected r = Connect(data.get());
        EXPECT_EQ(r.ok, 0);
        EXPECT_EQ(r.result, c.code);
        LONG code = -99;
        // ZAN_CANCEL keeps the previous failure's text, while ZAN_UNKNOWN clears it to empty; the
        // code beside the text is 0 in every case.
        EXPECT_EQ(LastError(data.get(), &code), c.code == ZAN_CANCEL ? "一般エラー。" : c.text);
        EXPECT_EQ(code, 0);
        const std::vector<std::string> now = shown();
        // A box appears only when DispMessage is 1 and the code has a text: ZAN_CONNECT_OVER is
        // silent by setting, ZAN_CANCEL and ZAN_UNKNOWN because they have no text.
        ASSERT_EQ(now.size(), before + (c.shown ? 1 : 0));
        if (c.shown) {
            EXPECT_EQ(now.back(), c.text);
        }
    }
    // messages() covers every case of the loop, so each box shown in this test must carry the
    // warning icon.
    for (const QorMessage& m : messages()) EXPECT_EQ(m.icon, MessageIcon::Warning);
}

// ZAN_ERROR carries the driver's own text; the code of fetching it is the
// answer.
TEST_F(Errors, DriverTextForZanError) {
    auto data = NewData(DB_ORACLE);
    // The script makes the connect fail with the driver's own code and text, which the data object
    // turns into ZAN_ERROR.
    Oracle().failConnects(1, 1001, "ORA-12154: 接続識別子を解決できません");
    const Connected r = Connect(data.get());
    EXPECT_EQ(r.result, ZAN_ERROR);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_NE(shown()[0].find("ORA-12154: 接続識別子を解決できません"), std::string::npos);
    // GetLastError keeps the whole shown text, not only the driver's part.
    EXPECT_EQ(LastError(data.get()), shown()[0]);

    // Asked again, the driver has nothing more; its answer replaces -1.
    BSTR text;
    LONG ret = 0;
    Oracle().answerNext("ZanError", ZAN_NOT_CONNECT);
    data->GetErrorMessage(ZAN_ERROR, &text, &ret);
    EXPECT_EQ(ret, ZAN_NOT_CONNECT);
}

// -- a Fujitsu connection dropped by the server --

class Dropped : public DataTest {
  protected:
    // Connects a DB_FUJITSU object with ConnectOnly; the server, user and password of this logon
    // are the values the recorded ZanConnect lines show the reconnect reusing.
    ComPtr<IVantorData> ConnectedFujitsu() {
        auto data = NewData(DB_FUJITSU);
        const Connected r = ConnectOnly(data.get(), {"fj", "scott", "tiger", "opt"});
        EXPECT_EQ(r.ok, 1);
        return data;
    }
};

TEST_F(Dropped, OneReconnectAndOneResendThenReported) {
    auto data = ConnectedFujitsu();
    // With -1 the drop answers every later ZanDBInfoEx and ZanDisconnect, as the fourth
    // ZanDBInfoEx below shows; the resend after the reconnect therefore drops as well.
    Fujitsu().answerCalls("ZanDBInfoEx", ZAN_DISCONNECT, -1);
    Fujitsu().answerCalls("ZanDisconnect", ZAN_DISCONNECT, -1);
    LONG count = -1;
    // Trace: ZanDBInfoEx drops, the object disconnects once, reconnects, resends once and is
    // dropped again; so two ZanDBInfoEx calls, a second ZanConnect, count 0 and one box.
    data->GetOwnerNum(&count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Fujitsu().CallsOf("ZanDBInfoEx").size(), 2u);
    // Reconnected with the values of the last connect.
    EXPECT_EQ(Fujitsu().CallsOf("ZanConnect"),
              (std::vector<std::string>{"ZanConnect\tfj\t768\tscott\ttiger",
                                        "ZanConnect\tfj\t768\tscott\ttiger"}));
    EXPECT_EQ(Fujitsu().CallsOf("ZanDisconnect").size(), 1u);
    EXPECT_EQ(shown(), std::vector<std::string>{"強制的に切断されています。"});
    EXPECT_EQ(LastError(data.get()), "強制的に切断されています。");

    // Each request gets its own single resend.
    data->GetOwnerNum(&count);
    // Two requests, each with exactly one resend, make four ZanDBInfoEx calls; the second report
    // adds the second box.
    EXPECT_EQ(Fujitsu().CallsOf("ZanDBInfoEx").size(), 4u);
    EXPECT_EQ(shown().size(), 2u);

    // A drop followed by success is silent.
    Fujitsu().answerCalls("ZanDBInfoEx", ZAN_DISCONNECT, 1);
    data->GetOwnerNum(&count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(shown().size(), 2u);
}

// When the reconnect itself fails, the request is not resent: one ZanDBInfoEx, two ZanConnect
// calls (the first connect and the failed reconnect) and one box with the reconnect's failure
// text.
TEST_F(Dropped, AFailingReconnectIsReportedOnceAndNothingIsResent) {
    struct Case {
        const char* name;
        void (*script)(const zantest::Script&);
        std::string text;
    } cases[] = {
        {"driver error",
         [](const zantest::Script& s) { s.failConnects(1, 1001, "サーバが停止しています"); },
         "サーバが停止しています"},
        {"dropped again",
         [](const zantest::Script& s) { s.answerCalls("ZanConnect", ZAN_DISCONNECT, -1); },
         "強制的に切断されています。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting the script here makes the call counts below cover this case only.
        Fujitsu().reset(DB_FUJITSU);
        auto data = ConnectedFujitsu();
        const std::size_t before = shown().size();
        Fujitsu().answerCalls("ZanDBInfoEx", ZAN_DISCONNECT, -1);
        // The case script runs after the first connect, so it shapes only the reconnect's
        // ZanConnect.
        c.script(Fujitsu());
        LONG count = -1;
        data->GetOwnerNum(&count);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(Fujitsu().CallsOf("ZanDBInfoEx").size(), 1u);
        EXPECT_EQ(Fujitsu().CallsOf("ZanConnect").size(), 2u);
        const std::vector<std::string> now = shown();
        ASSERT_EQ(now.size(), before + 1);
        EXPECT_NE(now.back().find(c.text), std::string::npos) << now.back();
    }
}

// An unconnected DB_ORACLE object simply gives the drop's text. A connected DB_FUJITSU object
// treats ZAN_DISCONNECT as a drop instead: it reconnects (the second ZanConnect), the reconnect
// succeeds, no box is shown and text stays "unset".
TEST_F(Errors, TextOfADropDependsOnTheKind) {
    auto oracle = NewData(DB_ORACLE);
    BSTR text("unset");
    LONG ret = 0;
    oracle->GetErrorMessage(ZAN_DISCONNECT, &text, &ret);
    EXPECT_EQ(text, BSTR("強制的に切断されています。"));
    EXPECT_EQ(ret, ZAN_DISCONNECT);
    EXPECT_TRUE(Oracle().CallsOf("ZanConnect").empty());

    auto fujitsu = NewData(DB_FUJITSU);
    ASSERT_EQ(ConnectOnly(fujitsu.get()).ok, 1);
    text = BSTR("unset");
    fujitsu->GetErrorMessage(ZAN_DISCONNECT, &text, &ret);
    EXPECT_EQ(text, BSTR("unset"));
    EXPECT_EQ(ret, ZAN_DISCONNECT);
    EXPECT_EQ(Fujitsu().CallsOf("ZanConnect").size(), 2u);
    EXPECT_TRUE(shown().empty());
}

}  // namespace
