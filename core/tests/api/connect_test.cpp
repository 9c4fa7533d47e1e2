// Connecting and disconnecting, transactions and error texts, through the
// test driver modules and the double of the SQL Server object.
#include "apitest.h"
#include "text/encoding.h"

namespace {

using namespace apitest;

class Requests : public ApiTest {};

TEST_F(Requests, AnOdbcConnectWithoutUserTakesTheConnectionTextBack) {
    // The text the driver hands back when it connects. It holds non-ASCII characters, so it must
    // come back unchanged through ConnectionString.
    const char* completed = "DSN=sales;UID=;DATABASE=東京";
    struct Case {
        DB_KIND kind;
        BSTR user;
        // Only ODBC with a null or empty user is expected to give the text back. A named user, or
        // the DB2 kind, leaves ConnectionString null.
        bool textBack;
    } cases[] = {
        {DB_ODBC, BSTR(), true},
        {DB_ODBC, BSTR(""), true},
        {DB_ODBC, BSTR("scott"), false},
        {DB_DB2, BSTR(""), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + (c.user.is_null() ? "null" : c.user.str()));
        // Both kinds are served by the Db2 script. Resetting it with the case's kind first makes
        // each case start with no recorded calls, so exactly one ZanConnect is expected.
        Db2().reset(c.kind);
        Db2().setConnectText(completed);
        auto api = Bound(c.kind);
        LONG ret = -99;
        ASSERT_EQ(api->Connect(BSTR("sales;;;"), c.user, BSTR("pw"), BSTR(), &ret), S_OK);
        EXPECT_EQ(ret, ZAN_OK);
        BSTR text("x");
        api->get_ConnectionString(&text);
        EXPECT_EQ(text, c.textBack ? BSTR(completed) : BSTR());
        // The password is text, as for every kind; the buffer is given with
        // room for a 255-byte server text in UTF-8.
        const std::string user = c.user.is_null() ? "(null)" : c.user.str();
        EXPECT_EQ(Db2().CallsOf("ZanConnect"),
                  std::vector<std::string>{"ZanConnect\tsales;;;\t768\t" + user + "\tpw"});

        // A connect that fails to get through empties the text as well.
        LONG again = 0;
        // While the test holds the busy mark, Connect answers ZAN_UNKNOWN. DispMessage is switched
        // off first so no message is shown. Afterwards ConnectionString is null, not the text from
        // the first connect.
        qorapi::BusyMark inside;
        ASSERT_TRUE(inside.TryTake());
        api->put_DispMessage(0);
        api->Connect(BSTR("sales;;;"), c.user, BSTR("pw"), BSTR(), &again);
        EXPECT_EQ(again, ZAN_UNKNOWN);
        api->get_ConnectionString(&text);
        EXPECT_TRUE(text.is_null());
    }
}

TEST_F(Requests, AServerTextLongerThanTheBufferIsRefusedNeverCut) {
    struct Case {
        std::string server;
        LONG result;
    } cases[] = {
        // 255 half-width katakana: 255 CP932 bytes, 765 UTF-8 bytes.
        {[] {
             std::string s;
             for (int i = 0; i < 255; ++i) s += "ｱ";
             return s;
         }(),
         ZAN_OK},
        {std::string(127 * 1, 'a') +
             [] {
                 std::string s;
                 for (int i = 0; i < 64; ++i) s += "日";
                 return s;
             }(),
         ZAN_OK},  // 127 + 128 bytes
        {std::string(256, 'a'), ZAN_INVALID_PARAM},
        {std::string(128, 'a') +
             [] {
                 std::string s;
                 for (int i = 0; i < 64; ++i) s += "日";
                 return s;
             }(),
         ZAN_INVALID_PARAM},  // 256 bytes
    };
    for (const Case& c : cases) {
        // The trace shows the CP932 byte count, the measure in which the limit of 255 is kept.
        SCOPED_TRACE(Cp932ByteCount(c.server));
        Oracle().reset(DB_ORACLE);
        auto api = Bound(DB_ORACLE);
        LONG ret = -99;
        ASSERT_EQ(api->Connect(BSTR(c.server), BSTR("u"), BSTR("p"), BSTR(), &ret), S_OK);
        EXPECT_EQ(ret, c.result);
        const std::vector<std::string> calls = Oracle().CallsOf("ZanConnect");
        if (c.result == ZAN_OK) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0], "ZanConnect\t" + c.server + "\t768\tu\tp");
        } else {
            // A refused server text never reaches ZanConnect and the object stays disconnected, so
            // ZAN_INVALID_PARAM is the object's own answer.
            EXPECT_TRUE(calls.empty());
            LONG connected = 1;
            api->IsConnected(&connected);
            EXPECT_EQ(connected, 0);
        }
    }
}

TEST_F(Requests, AFailedConnectIsLoggedAndItsTextRead) {
    auto log = std::make_shared<RecordingLog>();
    auto api = Bound(DB_ORACLE, log);
    // The next connect fails with code 1001 and this text. The log then records the attempt
    // followed by a single error.
    Oracle().failConnects(1, 1001, "ORA-12154: 接続識別子を解決できません");
    LONG ret = 0;
    ASSERT_EQ(api->Connect(BSTR("db"), BSTR("scott"), BSTR("tiger"), BSTR(), &ret), S_OK);
    EXPECT_EQ(ret, ZAN_ERROR);
    LONG connected = 1;
    api->IsConnected(&connected);
    EXPECT_EQ(connected, 0);
    EXPECT_EQ(log->events(), (std::vector<std::string>{"connect Connecting", "error"}));

    BSTR text;
    ASSERT_EQ(api->GetError(ZAN_ERR_GET, &text, &ret), S_OK);
    EXPECT_EQ(ret, ZAN_OK);
    EXPECT_NE(text.str().find("ORA-12154: 接続識別子を解決できません"), std::string::npos)
        << text.str();
    // Reading the text freed the failed connection's slot; the text read
    // stays with the object.
    BSTR again;
    ASSERT_EQ(api->GetError(ZAN_ERR_GET, &again, &ret), S_OK);
    EXPECT_EQ(ret, ZAN_NOT_CONNECT);
    EXPECT_EQ(again, text);

    // With the failed connection's slot freed, a new connect on the same object succeeds.
    ConnectOk(api.get());
    api->IsConnected(&connected);
    EXPECT_EQ(connected, 1);
}

TEST_F(Requests, ALongJapaneseErrorTextArrivesWhole) {
    auto api = Bound(DB_ORACLE);
    ConnectOk(api.get());
    std::string diagnostic;
    // 3000 two-byte characters make 6000 CP932 bytes, past the 4499 kept. 2249 characters make
    // 4498 bytes, and a 2250th would make 4500, so the whole-character cut falls at 4498.
    for (int i = 0; i < 3000; ++i) diagnostic += "誤";
    Oracle().failNext("ZanTransact", 1004, diagnostic.c_str());
    LONG ret = 0;
    ASSERT_EQ(api->Transact(ZAN_TRANSACT_COMMIT, &ret), S_OK);
    ASSERT_EQ(ret, ZAN_ERROR);

    BSTR text;
    ASSERT_EQ(api->GetError(ZAN_ERR_GET, &text, &ret), S_OK);
    ASSERT_EQ(ret, ZAN_OK);
    // The driver keeps 4499 CP932 bytes; a character that would pass them
    // stays out whole.
    EXPECT_GE(Cp932ByteCount(text.view()), 4498u);
    EXPECT_LE(Cp932ByteCount(text.view()), 4499u);
    EXPECT_TRUE(text.str().ends_with("誤誤誤")) << text.str().substr(text.size() - 20);
    // ZanError was told the buffer's capacity: Oracle's 4500 bytes in UTF-8.
    EXPECT_EQ(Oracle().CallsOf("ZanError").back(), "ZanError\t1\t0\t13500");

    // A failing ZanError answers the text kept; ZAN_ERR_NOTGET empties it.
    Oracle().answerNext("ZanError", ZAN_NOT_CONNECT);
    BSTR kept;
    api->GetError(ZAN_ERR_GET, &kept, &ret);
    EXPECT_EQ(ret, ZAN_NOT_CONNECT);
    EXPECT_EQ(kept, text);
    BSTR none("x");
    api->GetError(ZAN_ERR_NOTGET, &none, &ret);
    EXPECT_EQ(ret, ZAN_OK);
    EXPECT_EQ(none, BSTR(""));
    Oracle().answerNext("ZanError", ZAN_NOT_CONNECT);
    api->GetError(ZAN_ERR_GET, &kept, &ret);
    EXPECT_EQ(kept, BSTR(""));
}

TEST_F(Requests, DisconnectEndsTheConnectionWhateverTheDriverSays) {
    auto log = std::make_shared<RecordingLog>();
    auto api = Bound(DB_ORACLE, log);
    ConnectOk(api.get());
    // The driver reports an error on disconnect, and it is passed on in ret. The object ends up
    // disconnected anyway, which is why the kind may change below; while connected, put_DBKind is
    // refused.
    Oracle().answerNext("ZanDisconnect", ZAN_ERROR);
    LONG ret = 0;
    ASSERT_EQ(api->Disconnect(&ret), S_OK);
    EXPECT_EQ(ret, ZAN_ERROR);
    LONG connected = 1;
    api->IsConnected(&connected);
    EXPECT_EQ(connected, 0);
    EXPECT_EQ(api->put_DBKind(DB_DB2), S_OK);
    EXPECT_EQ(log->events(), (std::vector<std::string>{"connect Connecting", "disconnected"}));

    // The next connection of the object starts from handle 0 again.
    ConnectOk(api.get());
    ASSERT_EQ(api->Disconnect(&ret), S_OK);
    EXPECT_EQ(ret, ZAN_OK);
    // Since the kind changed to DB2, the new connection and its disconnect reach the Db2 script,
    // not Oracle's.
    EXPECT_EQ(Db2().CallsOf("ZanDisconnect"), std::vector<std::string>{"ZanDisconnect\t1"});
}

// A connected object that is let go rolls back what was not committed and
// closes its connection, whichever kind serves it; one that was disconnected
// asks nothing more.
TEST_F(Requests, ReleasingAConnectedObjectRollsBackAndDisconnects) {
    for (DB_KIND kind : {DB_ORACLE, DB_DB2}) {
        SCOPED_TRACE(kind);
        const zantest::Script& script = kind == DB_ORACLE ? Oracle() : Db2();
        auto api = Bound(kind);
        ConnectOk(api.get());
        // Collects the calls that begin with ZanTransact or ZanDisconnect; rfind starting at 0 can
        // only match at the start.
        const auto endsOfConnection = [&] {
            std::vector<std::string> out;
            for (const std::string& call : script.Calls()) {
                if (call.rfind("ZanTransact", 0) == 0 || call.rfind("ZanDisconnect", 0) == 0) {
                    out.push_back(call);
                }
            }
            return out;
        };
        // Dropping the last reference releases the object. The rollback appears as
        // "ZanTransact\t1\t1", the same form as the explicit rollback in
        // TransactAndCancelPassTheDriversAnswerOn.
        api = nullptr;
        EXPECT_EQ(endsOfConnection(),
                  (std::vector<std::string>{"ZanTransact\t1\t1", "ZanDisconnect\t1"}));

        script.reset(kind);
        api = Bound(kind);
        ConnectOk(api.get());
        LONG ret = 0;
        // After an explicit Disconnect, releasing the object adds no rollback, so only the one
        // disconnect is recorded.
        api->Disconnect(&ret);
        api = nullptr;
        EXPECT_EQ(endsOfConnection(), std::vector<std::string>{"ZanDisconnect\t1"});
    }

    SqlServerDouble sqlServer;
    auto api = Bound(DB_SQLSERVER);
    FakeQorAdo* ado = sqlServer.last();
    ASSERT_TRUE(ado);
    LONG ret = -99;
    ASSERT_EQ(api->Connect(BSTR("srv"), BSTR("sa"), BSTR("pw"), BSTR(), &ret), S_OK);
    ASSERT_EQ(ret, ZAN_OK);
    // The calls made so far are counted, so only those made by the release are compared: a
    // rollback as Transact 1, then Disconnect.
    const std::size_t before = ado->calls.size();
    api = nullptr;
    EXPECT_EQ(std::vector<std::string>(ado->calls.begin() + before, ado->calls.end()),
              (std::vector<std::string>{"Transact 1", "Disconnect"}));
}

TEST_F(Requests, TransactAndCancelPassTheDriversAnswerOn) {
    auto log = std::make_shared<RecordingLog>();
    auto api = Bound(DB_ORACLE, log);
    ConnectOk(api.get());
    LONG ret = 0;
    // Rollback and commit each reach ZanTransact once, with a last field of 1 and 0 respectively.
    // The driver's ZAN_ERROR is passed on unchanged and logged as the single "error".
    ASSERT_EQ(api->Transact(ZAN_TRANSACT_ROLLBACK, &ret), S_OK);
    EXPECT_EQ(ret, ZAN_OK);
    Oracle().answerNext("ZanTransact", ZAN_ERROR);
    ASSERT_EQ(api->Transact(ZAN_TRANSACT_COMMIT, &ret), S_OK);
    EXPECT_EQ(ret, ZAN_ERROR);
    // Cancel answers ZAN_NO_DATA and adds no ZanTransact call.
    ASSERT_EQ(api->Cancel(&ret), S_OK);
    EXPECT_EQ(ret, ZAN_NO_DATA);
    EXPECT_EQ(Oracle().CallsOf("ZanTransact"),
              (std::vector<std::string>{"ZanTransact\t1\t1", "ZanTransact\t1\t0"}));
    EXPECT_EQ(log->events(), (std::vector<std::string>{"connect Connecting", "error"}));
}

TEST_F(Requests, TheSqlServerObjectServesKindSeven) {
    SqlServerDouble sqlServer;
    auto log = std::make_shared<RecordingLog>();
    auto api = Bound(DB_SQLSERVER, log);
    FakeQorAdo* ado = sqlServer.last();
    ASSERT_TRUE(ado);
    ado->connectMessage = "接続しました";
    LONG ret = -99;
    ASSERT_EQ(api->Connect(BSTR("srv\\inst"), BSTR("sa"), BSTR("pw"), BSTR("Encrypt=no"), &ret),
              S_OK);
    // In the recorded calls below, "DBKind 7" appears twice, once from binding and once more
    // before connecting. QueryTimeout 60 comes before Connect, which carries its four arguments in
    // order.
    EXPECT_EQ(ret, ZAN_OK);
    // The time-out is given in seconds.
    EXPECT_EQ(ado->calls, (std::vector<std::string>{"DBKind 7", "DBKind 7", "QueryTimeout 60",
                                                    "Connect srv\\inst,sa,pw,Encrypt=no"}));
    BSTR text("x");
    api->get_ConnectionString(&text);
    // Unlike an ODBC connect without a user, this connect leaves ConnectionString null.
    EXPECT_TRUE(text.is_null());

    // The object's failure and its text pass through: Transact answers ZAN_ERROR, and GetError
    // returns the object's own message.
    ado->transactResult = ZAN_ERROR;
    ado->errorText = "トランザクションがありません";
    ASSERT_EQ(api->Transact(ZAN_TRANSACT_COMMIT, &ret), S_OK);
    EXPECT_EQ(ret, ZAN_ERROR);
    ASSERT_EQ(api->GetError(ZAN_ERR_GET, &text, &ret), S_OK);
    EXPECT_EQ(text, BSTR("トランザクションがありません"));
    ASSERT_EQ(api->Cancel(&ret), S_OK);
    EXPECT_EQ(ret, ZAN_NO_DATA);

    // The first four calls belong to binding and connecting. The rest are the commit as Transact
    // 0, GetError, Cancel and Disconnect, one call each.
    ASSERT_EQ(api->Disconnect(&ret), S_OK);
    EXPECT_EQ(ret, 1);  // the object's own answer
    LONG connected = 1;
    api->IsConnected(&connected);
    EXPECT_EQ(connected, 0);
    EXPECT_EQ(std::vector<std::string>(ado->calls.begin() + 4, ado->calls.end()),
              (std::vector<std::string>{"Transact 0", "GetError 0", "Cancel", "Disconnect"}));
    EXPECT_EQ(log->events(),
              (std::vector<std::string>{"connect Connecting", "error", "disconnected"}));
}

}  // namespace
