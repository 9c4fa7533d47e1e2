// Web-service mode: the requests carried by the web-service client.
#include <functional>

#include "api/webclient.h"
#include "api/webrows.h"
#include "apitest.h"
#include "com/classtable.h"
#include "com/errorinfo.h"
#include "settings/registry.h"
#include "testsupport/socketserver.h"

namespace apitest {
namespace {

// One answer of a query or a page.
struct Page {
    LONG rows = 0;
    LONG columns = 0;
    // Put hands these texts to the caller unchanged as BSTRs, so each test picks the separators
    // inside them, such as \r\n between column entries.
    std::string names, rowsText, sizes, types, scales;
    // Only QueryPage passes end on. QuerySQL has no end output, so a Page's end is dropped there.
    LONG end = 0;
};

// The client as a scripted double: it records every call in order and
// answers what the test sets.
class FakeWebClient final : public frame::Object<FakeWebClient, IQorApiSvc> {
  public:
    FRAME_OVERRIDES(IQORAPISVC_MEMBERS)

    std::vector<std::string> calls;
    LONG connectResult = ZAN_OK;
    std::string connectMessage = "接続しました";
    // A failing HRESULT here makes DBInfo report it through ReportError without writing its
    // outputs. pageFailure does the same for QueryPage only; QuerySQL never checks it.
    HRESULT infoFailure = S_OK;
    HRESULT pageFailure = S_OK;
    LONG infoCode = 0;
    std::string infoAnswer;
    // The answer of a query (first row 0, page size 0 for QuerySQL).
    std::function<Page(LONG first, LONG size)> answer = [](LONG, LONG) { return Page{}; };

  private:
    void Call(std::string line) { calls.push_back(std::move(line)); }
    // Shared by both query methods: copies every Page field except end into the out parameters and
    // always returns S_OK.
    HRESULT Put(const Page& p, LONG* plColumns, BSTR* names, BSTR* rows, BSTR* sizes, BSTR* types,
                BSTR* scales, LONG* plRows) {
        *plColumns = p.columns;
        *names = BSTR(p.names);
        *rows = BSTR(p.rowsText);
        *sizes = BSTR(p.sizes);
        *types = BSTR(p.types);
        *scales = BSTR(p.scales);
        *plRows = p.rows;
        return S_OK;
    }
};

HRESULT FakeWebClient::Connect(const BSTR& bstrServer, const BSTR& bstrUserID,
                               const BSTR& bstrPassword, const BSTR& bstrOption, BSTR* pbstrMessage,
                               LONG* plRet) {
    // The four texts are joined with commas, so an empty option shows as a trailing comma, as in
    // the expected line that ends with "tiger,".
    Call("Connect " + bstrServer.str() + "," + bstrUserID.str() + "," + bstrPassword.str() + "," +
         bstrOption.str());
    *pbstrMessage = BSTR(connectMessage);
    *plRet = connectResult;
    return S_OK;
}

HRESULT FakeWebClient::DBInfo(LONG lInfo, const BSTR& bstrName, BSTR* pbstrAnswer, LONG* plRet) {
    // The call is recorded before the failure check, so a failing request still counts in calls.
    Call("DBInfo " + std::to_string(lInfo) + "," + bstrName.str());
    if (FAILED(infoFailure)) {
        return ReportError(IID_IQorApiSvc, kQorApiSvcProgId, "サービスに届きません", infoFailure);
    }
    *pbstrAnswer = BSTR(infoAnswer);
    *plRet = infoCode;
    return S_OK;
}

HRESULT FakeWebClient::QuerySQL(LONG lTrctl, const BSTR& bstrSQL, LONG* plColumns, BSTR* pbstrNames,
                                BSTR* pbstrRows, BSTR* pbstrSizes, BSTR* pbstrTypes,
                                BSTR* pbstrScales, LONG* plRows) {
    Call("QuerySQL " + std::to_string(lTrctl) + "," + bstrSQL.str());
    // First row 0 and size 0 ask the test's answer function for the whole result in one piece.
    return Put(answer(0, 0), plColumns, pbstrNames, pbstrRows, pbstrSizes, pbstrTypes, pbstrScales,
               plRows);
}

HRESULT FakeWebClient::QueryPage(const BSTR& bstrSQL, LONG lFirstRow, LONG lPageSize,
                                 LONG* plColumns, BSTR* pbstrNames, BSTR* pbstrRows,
                                 BSTR* pbstrSizes, BSTR* pbstrTypes, BSTR* pbstrScales, LONG* plEnd,
                                 LONG* plRows) {
    Call("QueryPage " + bstrSQL.str() + "," + std::to_string(lFirstRow) + "," +
         std::to_string(lPageSize));
    if (FAILED(pageFailure)) {
        return ReportError(IID_IQorApiSvc, kQorApiSvcProgId, "サービスに届きません", pageFailure);
    }
    // The answer function sees the same first row and size the API asked for, which lets a test
    // hand out successive pages.
    const Page p = answer(lFirstRow, lPageSize);
    *plEnd = p.end;
    return Put(p, plColumns, pbstrNames, pbstrRows, pbstrSizes, pbstrTypes, pbstrScales, plRows);
}

// Each expansion defines one property setter that only records the property name and the value as
// text; numbers go through std::to_string.
#define FAKE_PUT(name, T, text)                         \
    HRESULT FakeWebClient::put_##name(frame::In<T> v) { \
        Call(#name " " + (text));                       \
        return S_OK;                                    \
    }
FAKE_PUT(DBKind, SHORT, std::to_string(v))
FAKE_PUT(RDBKind, SHORT, std::to_string(v))
FAKE_PUT(AcntName, BSTR, v.str())
FAKE_PUT(ConnectionID, BSTR, v.str())
FAKE_PUT(RDBDir, BSTR, v.str())
FAKE_PUT(RDBWorkFile, BSTR, v.str())
FAKE_PUT(RDBSchema, BSTR, v.str())
FAKE_PUT(Server, BSTR, v.str())
FAKE_PUT(UserID, BSTR, v.str())
FAKE_PUT(Password, BSTR, v.str())
FAKE_PUT(Timeout, LONG, std::to_string(v))
FAKE_PUT(URL, BSTR, v.str())
FAKE_PUT(ManagingFile, BSTR, v.str())
FAKE_PUT(DateFormat, BSTR, v.str())
FAKE_PUT(NumericExp, LONG, std::to_string(v))
FAKE_PUT(DataTypeLevel, LONG, std::to_string(v))
FAKE_PUT(ConnectTimeout, LONG, std::to_string(v))
FAKE_PUT(QueryTimeout, LONG, std::to_string(v))
FAKE_PUT(UpdateTimeout, LONG, std::to_string(v))
#undef FAKE_PUT

// Registers the double under the client's ProgID; each API object gets one.
class WebClientDouble {
  public:
    WebClientDouble() : factory_(MakeComObject<Factory>()) {
        // Registering the class makes the client's ProgID resolve to CLSID_QorApiSvc.
        // CoRegisterClassObject then routes creation of that class to factory_.
        EXPECT_EQ(RegisterServerClass(CLSID_QorApiSvc, kQorApiSvcProgId, "/nonexistent/web.so"),
                  S_OK);
        EXPECT_EQ(CoRegisterClassObject(CLSID_QorApiSvc, factory_.get(), CLSCTX_INPROC_SERVER,
                                        REGCLS_MULTIPLEUSE, &cookie_),
                  S_OK);
    }
    ~WebClientDouble() {
        // Revokes the factory before dropping the class registration, which reverses the
        // constructor's order.
        CoRevokeClassObject(cookie_);
        UnregisterServerClass(CLSID_QorApiSvc);
    }
    // Null until an API object creates its client; after that, the newest client.
    FakeWebClient* last() const { return factory_->last.get(); }

  private:
    struct Factory final : ComImpl<IClassFactory> {
        HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppvObject) override {
            // Each creation replaces last, so the test reaches only the most recent client. The
            // outer IUnknown is ignored.
            last = MakeComObject<FakeWebClient>();
            return static_cast<IQorApiSvc*>(last.get())->QueryInterface(riid, ppvObject);
        }
        HRESULT LockServer(BOOL) override { return S_OK; }
        ComPtr<FakeWebClient> last;
    };
    ComPtr<Factory> factory_;
    DWORD cookie_ = 0;
};

// Rows "r<i>" of one column, in the second encoding.
Page NumberedRows(LONG first, LONG size, LONG total, bool endOnLast) {
    Page p;
    p.columns = 1;
    p.names = "ID";
    p.sizes = "10";
    p.types = "12";
    p.scales = "0";
    // Size 0 means every row from first to total; this is what QuerySQL asks for.
    const LONG last = size ? std::min(total, first + size) : total;
    for (LONG i = first; i < last; ++i) {
        // The separator goes between rows only, never before the first or after the last.
        if (i > first) p.rowsText += "\t\n\n\t";
        p.rowsText += "r" + std::to_string(i);
    }
    // When first lies past total, last is below first; the clamp then keeps rows at 0.
    p.rows = std::max<LONG>(0, last - first);
    // With total 250 and endOnLast true, the page from 200 ends the rows. With endOnLast false it
    // leaves end 0, and the next page at 250, with 0 rows, ends them.
    p.end = last == total && (endOnLast || p.rows == 0);
    return p;
}

class WebTest : public ApiTest {
  protected:
    // An API object in web-service mode for Oracle, its client's calls so
    // far forgotten.
    ComPtr<qorapi::CQorApi> WebApi(std::shared_ptr<RecordingLog> log = nullptr) {
        // NewApi must already have created the client through the registered factory, or client()
        // would be null below. The two setters send their own calls to that client, and clearing
        // calls drops them.
        auto api = NewApi(std::move(log));
        api->put_WebService(BSTR("http://h/web/"));
        api->put_DBKind(DB_ORACLE);
        client()->calls.clear();
        return api;
    }
    // The double behind the newest API object; WebApi replaces it on each call.
    FakeWebClient* client() const { return web_.last(); }

    // Opens a query and takes every row through Fetch.
    std::vector<std::vector<std::string>> FetchAll(IQorApi* api, const char* sql, LONG* endRet) {
        VARIANT sizes;
        // Starts at -99, so a call that leaves ret unwritten fails the check.
        LONG ret = -99;
        EXPECT_EQ(api->QuerySQL(ZAN_TRCTL_USER, BSTR(sql), &sizes, nullptr, nullptr, nullptr,
                                nullptr, &ret),
                  S_OK);
        EXPECT_EQ(ret, ZAN_OK);
        std::vector<std::vector<std::string>> rows;
        // The guard stops after 1000 fetches if the API never ends, so the test fails instead of
        // hanging.
        for (int guard = 0; guard < 1000; ++guard) {
            VARIANT row;
            ret = -99;
            api->Fetch(sizes, &row, &ret);
            if (ret != ZAN_CONTINUE) break;
            rows.push_back(Texts(row));
        }
        *endRet = ret;
        return rows;
    }

    WebClientDouble web_;
};

TEST_F(WebTest, ConnectRequestsReachTheClientInOrder) {
    using Calls = std::vector<std::string>;
    struct Case {
        bool nec;
        const char* server;
        Calls calls;
    };
    // The WebService path from WebApi plus the fixed handler suffix. A server text that starts
    // with a URL and ';' replaces that path, as svc shows.
    const char* web = "URL http://h/web/QorWebSvc.dll?Handler=Default";
    const char* svc = "URL http://h/svc/QorWebSvc.dll?Handler=Default";
    // The text after the first ';' becomes the server, even when it holds another ';' or is empty.
    // Every connect is preceded by URL, timeout, kind, credentials and ManagingFile.
    const Case cases[] = {
        {false,
         "ORCL",
         {web, "Timeout 60000", "DBKind 1", "Server ORCL", "UserID scott", "Password tiger",
          "ManagingFile ", "Connect ORCL,scott,tiger,opt"}},
        {false,
         "http://h/svc/;ORCL;x",
         {svc, "Timeout 60000", "DBKind 1", "Server ORCL;x", "UserID scott", "Password tiger",
          "ManagingFile ", "Connect ORCL;x,scott,tiger,opt"}},
        {false,
         "http://h/svc/;",
         {svc, "Timeout 60000", "DBKind 1", "Server ", "UserID scott", "Password tiger",
          "ManagingFile ", "Connect ,scott,tiger,opt"}},
        {true,
         "http://h/svc/;NEC1",
         {svc, svc, "Timeout 60000", "DBKind 1", "RDBKind 3", "Server NEC1", "UserID scott",
          "Password tiger", "AcntName acct", "ConnectionID cid", "RDBDir dir", "RDBWorkFile work",
          "RDBSchema sch", "ManagingFile ", "Connect NEC1,scott,tiger,"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        auto log = std::make_shared<RecordingLog>();
        auto api = WebApi(log);
        LONG ret = -99;
        // The case with nec set sends the URL twice and adds the kind and the five account fields;
        // Connect then gets an empty option.
        if (c.nec) {
            ASSERT_EQ(api->ConnectNEC(BSTR(c.server), BSTR("scott"), BSTR("tiger"), BSTR("acct"),
                                      BSTR("cid"), BSTR("dir"), BSTR("work"), BSTR("sch"),
                                      static_cast<RDB_KIND>(3), &ret),
                      S_OK);
        } else {
            ASSERT_EQ(api->Connect(BSTR(c.server), BSTR("scott"), BSTR("tiger"), BSTR("opt"), &ret),
                      S_OK);
        }
        EXPECT_EQ(ret, ZAN_OK);
        EXPECT_EQ(client()->calls, c.calls);
        LONG connected = 0;
        api->IsConnected(&connected);
        EXPECT_EQ(connected, 1);
        // Only the connect event is logged, however many client calls the connect made.
        EXPECT_EQ(log->events(), Calls{"connect Connecting"});
    }

    // A refused connect keeps the client's text for GetError.
    auto log = std::make_shared<RecordingLog>();
    auto api = WebApi(log);
    // A refusal code from the client comes back as ret, the API is not connected, and the log
    // gains an error event.
    client()->connectResult = ZAN_LOGON_DENIED;
    client()->connectMessage = "ログオンできません";
    LONG ret = -99;
    api->Connect(BSTR("ORCL"), BSTR("scott"), BSTR("x"), BSTR(), &ret);
    EXPECT_EQ(ret, ZAN_LOGON_DENIED);
    EXPECT_EQ(log->events(), (Calls{"connect Connecting", "error"}));
    BSTR text;
    api->GetError(ZAN_ERR_GET, &text, &ret);
    EXPECT_EQ(text.str(), "ログオンできません");
    LONG connected = 1;
    api->IsConnected(&connected);
    EXPECT_EQ(connected, 0);
}

TEST_F(WebTest, ManagingFileTravelsWithTheConnect) {
    // Stands in for the managing server on a socket in the settings root, with a fixed answer to
    // one request.
    testsupport::SocketServer manager(settings_.root() / "mgr.sock");
    manager.Answer("isuseqorsecman", "1;/srv/a.pol;;");
    // Points the name "mgr" at the socket, so SetManagingServer can find it.
    RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor\\Servers", "mgr",
                 (settings_.root() / "mgr.sock").string());
    auto api = WebApi();
    BSTR file, alias;
    LONG ret = -99;
    api->SetManagingServer(BSTR("mgr"), &file, &alias, &ret);
    EXPECT_EQ(ret, 1);
    api->Connect(BSTR("ORCL"), BSTR("scott"), BSTR("tiger"), BSTR(), &ret);
    const std::vector<std::string>& calls = client()->calls;
    // The file from the manager's answer is set right after DBKind and again just before Connect,
    // so it goes out with the connect itself.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "DBKind 1");
    EXPECT_EQ(calls[1], "ManagingFile /srv/a.pol");
    EXPECT_EQ(calls[calls.size() - 2], "ManagingFile /srv/a.pol");
}

TEST_F(WebTest, CatalogAnswersWithAndWithoutConnection) {
    auto api = WebApi();
    // Both the empty item between the two CRLFs and the end after the last CRLF are dropped from
    // the list.
    client()->infoAnswer = "SRV1\r\n\r\nSRV2\r\n";
    VARIANT info;
    LONG ret = -99;
    ASSERT_EQ(api->DBInfo(ZAN_INFO_SERVER, BSTR(""), &info, &ret), S_OK);
    EXPECT_EQ(ret, ZAN_OK);
    EXPECT_EQ(Texts(info), (std::vector<std::string>{"SRV1", "SRV2"}));
    const char* url = "URL http://h/web/QorWebSvc.dll?Handler=Default";
    // The server list is asked without a connection. The client is prepared twice with URL and
    // timeout, then gets the kind, before the request itself.
    EXPECT_EQ(client()->calls,
              (std::vector<std::string>{"DBKind 1", url, "Timeout 60000", url, "Timeout 60000",
                                        "DBKind 1", "DBInfo 3,"}));

    // Other kinds need the connection.
    client()->calls.clear();
    ret = -99;
    ASSERT_EQ(api->DBInfo(ZAN_INFO_OWNER, BSTR(""), &info, &ret), S_OK);
    EXPECT_EQ(ret, ZAN_NOT_CONNECT);
    EXPECT_EQ(client()->calls.size(), 3u);  // prepared, not asked

    struct Case {
        HRESULT failure;
        LONG code;
        const char* answer;
        LONG ret;
        const char* error;  // GetError afterwards
    };
    // A nonzero code returns -1 and makes the answer text the error. An empty answer with code 0
    // also returns -1 but leaves the connect message. A failing HRESULT returns -1 with
    // ReportError's text, while DBInfo still returns S_OK.
    const Case cases[] = {
        {S_OK, 0, "SCOTT\r\nSYS", ZAN_OK, "接続しました"},
        {S_OK, 5, "権限がありません", -1, "権限がありません"},
        {S_OK, 0, "", -1, "接続しました"},
        {E_FAIL, 0, "", -1, "サービスに届きません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // A new API per case, so one case's client settings and error text cannot reach the next.
        auto fresh = WebApi();
        client()->infoFailure = c.failure;
        client()->infoCode = c.code;
        client()->infoAnswer = c.answer;
        fresh->Connect(BSTR("ORCL"), BSTR("scott"), BSTR("tiger"), BSTR(), &ret);
        ret = -99;
        ASSERT_EQ(fresh->DBInfo(ZAN_INFO_OWNER, BSTR(""), &info, &ret), S_OK);
        EXPECT_EQ(ret, c.ret);
        if (c.ret == ZAN_OK) {
            EXPECT_EQ(Texts(info), (std::vector<std::string>{"SCOTT", "SYS"}));
        }
        BSTR text;
        fresh->GetError(ZAN_ERR_GET, &text, &ret);
        EXPECT_EQ(text.str(), c.error);
    }
}

// In web-service mode, none of these five requests reaches the client. Each returns S_OK with
// ZAN_UNKNOWN.
TEST_F(WebTest, RequestsWithoutAWebPathAnswerUnknown) {
    auto api = WebApi();
    using Call = std::function<HRESULT(IQorApi*, LONG*)>;
    const std::vector<std::pair<const char*, Call>> requests = {
        {"QueryCommand",
         [](IQorApi* a, LONG* r) {
             VARIANT v1, v2, v3, v4, v5, v6, v7;
             return a->QueryCommand(ZAN_QUERY_DATA, BSTR("f.kqf"), BSTR("c"), BSTR(), &v1, &v2, &v3,
                                    &v4, &v5, &v6, &v7, r);
         }},
        {"QuerySQL2",
         [](IQorApi* a, LONG* r) {
             VARIANT sizes;
             return a->QuerySQL2(ZAN_TRCTL_USER, BSTR("select 1"), 0, nullptr, &sizes, nullptr,
                                 nullptr, nullptr, nullptr, r);
         }},
        {"FileInfo",
         [](IQorApi* a, LONG* r) {
             VARIANT names, kinds;
             return a->FileInfo(BSTR("f.kqf"), &names, &kinds, r);
         }},
        {"Transact", [](IQorApi* a, LONG* r) { return a->Transact(ZAN_TRANSACT_COMMIT, r); }},
        {"Cancel", [](IQorApi* a, LONG* r) { return a->Cancel(r); }},
    };
    for (const auto& [name, call] : requests) {
        SCOPED_TRACE(name);
        LONG ret = -99;
        EXPECT_EQ(call(api.get(), &ret), S_OK);
        EXPECT_EQ(ret, ZAN_UNKNOWN);
    }
    EXPECT_TRUE(client()->calls.empty());
}

TEST_F(WebTest, RowsComeInPagesOfTheFetchSize) {
    struct Case {
        LONG fetchSize;
        bool endOnLast;
        std::vector<std::string> calls;
    };
    // Fetch size 0 uses one QuerySQL for all 250 rows. Size 100 asks pages at 0, 100 and 200, and
    // one more, empty page at 250 when the page at 200 does not end the rows.
    const Case cases[] = {
        {0, false, {"QuerySQL 1,select id from t"}},
        {100,
         true,
         {"QueryPage select id from t,0,100", "QueryPage select id from t,100,100",
          "QueryPage select id from t,200,100"}},
        {100,
         false,
         {"QueryPage select id from t,0,100", "QueryPage select id from t,100,100",
          "QueryPage select id from t,200,100", "QueryPage select id from t,250,100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fetchSize << " " << c.endOnLast);
        auto log = std::make_shared<RecordingLog>();
        auto api = WebApi(log);
        api->put_FetchSize(c.fetchSize);
        // Captures c by reference, which is valid because the whole query runs inside this
        // iteration.
        client()->answer = [&](LONG first, LONG size) {
            return NumberedRows(first, size, 250, c.endOnLast);
        };
        LONG end = 0;
        const auto rows = FetchAll(api.get(), "select id from t", &end);
        EXPECT_EQ(end, ZAN_END);
        ASSERT_EQ(rows.size(), 250u);
        EXPECT_EQ(rows[0], std::vector<std::string>{"r0"});
        EXPECT_EQ(rows[249], std::vector<std::string>{"r249"});
        EXPECT_EQ(client()->calls, c.calls);
        // Once ended, nothing more is asked.
        VARIANT row;
        LONG ret = -99;
        // After ZAN_END a Fetch, even with an empty VARIANT, answers ZAN_END and asks the client
        // nothing.
        api->Fetch(VARIANT(), &row, &ret);
        EXPECT_EQ(ret, ZAN_END);
        EXPECT_EQ(client()->calls.size(), c.calls.size());
        // One query logs its statement twice and logs nothing for each page.
        EXPECT_EQ(log->events(), (std::vector<std::string>{"statement select id from t",
                                                           "statement select id from t"}));
    }
}

// Checks both row encodings through Fetch and FetchSjis. The cases show that the first encoding
// separates fields with \r\t\r\n and rows with \r\r\t\n\n, and the second uses \t\t\n\n and
// \t\n\n\t.
TEST_F(WebTest, BothRowEncodingsWithEmptyAndMissingFields) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::vector<std::string>> rows;
        std::vector<std::string> sjis;  // the row form of each row
    };
    using Rows = std::vector<std::vector<std::string>>;
    // An empty field stays empty, and fields missing at the end of a row come back empty. In the
    // row form, each value ends with a NUL and a long value is cut to its size of 4.
    const Case cases[] = {
        {"first",
         "a\r\t\r\nb\r\t\r\nc\r\r\t\n\nd\r\t\r\n\r\t\r\n日本語",
         Rows{{"a", "b", "c"}, {"d", "", "日本語"}},
         {std::string("a\0b\0c\0", 6), std::string("d\0\0日本\0", 10)}},
        {"second",
         "a\t\t\n\nb\t\t\n\nc\t\n\n\td",
         Rows{{"a", "b", "c"}, {"d", "", ""}},
         {std::string("a\0b\0c\0", 6), std::string("d\0\0\0", 4)}},
        // A CR that ends a value still leaves the row separator whole.
        {"value ending in CR",
         "a\r\t\r\nb\r\r\r\t\n\nc\r\t\r\nd\r\t\r\ne",
         Rows{{"a", "b\r", ""}, {"c", "d", "e"}},
         {std::string("a\0b\r\0\0", 6), std::string("c\0d\0e\0", 6)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is read twice on new API objects: once through Fetch, once through QuerySQL
        // and FetchSjis.
        for (bool sjis : {false, true}) {
            auto api = WebApi();
            client()->answer = [&](LONG, LONG) {
                Page p;
                p.rows = 2;
                p.columns = 3;
                p.names = "A\r\nB\r\nC";
                p.sizes = "4\r\n4\r\n4";
                p.types = "12\r\n12\r\n12";
                p.scales = "0\r\n0\r\n0";
                p.rowsText = c.text;
                return p;
            };
            if (!sjis) {
                LONG end = 0;
                EXPECT_EQ(FetchAll(api.get(), "select a, b, c from t", &end), c.rows);
                EXPECT_EQ(end, ZAN_END);
                continue;
            }
            VARIANT sizes, names;
            LONG ret = -99;
            api->QuerySQL(ZAN_TRCTL_USER, BSTR("select a, b, c from t"), &sizes, &names, nullptr,
                          nullptr, nullptr, &ret);
            EXPECT_EQ(Longs(sizes), (std::vector<LONG>{4, 4, 4}));
            EXPECT_EQ(Texts(names), (std::vector<std::string>{"A", "B", "C"}));
            for (const std::string& expected : c.sjis) {
                // Filled with 0x7f, so any byte written past the last expected NUL shows.
                std::string memory(qorapi::SjisRowCapacity(Longs(sizes)), '\x7f');
                ASSERT_EQ(api->FetchSjis(memory.data(), static_cast<ULONG>(memory.size()), &ret),
                          S_OK);
                EXPECT_EQ(ret, ZAN_CONTINUE);
                EXPECT_EQ(memory.substr(0, expected.size()), expected);
                // Nothing follows the last value's NUL.
                EXPECT_EQ(memory[expected.size()], '\x7f');
            }
            std::string memory(64, '\0');
            // After both rows, FetchSjis answers ZAN_END.
            api->FetchSjis(memory.data(), 64, &ret);
            EXPECT_EQ(ret, ZAN_END);
        }
    }
}

// MaxRecord 3 with fetch size 2: three rows come back, then ZAN_END, both through Fetch and
// through FetchSjis.
TEST_F(WebTest, MaxRecordEndsTheRowsAsForDrivers) {
    for (bool sjis : {false, true}) {
        SCOPED_TRACE(sjis);
        auto api = WebApi();
        api->put_MaxRecord(3);
        api->put_FetchSize(2);
        client()->answer = [](LONG first, LONG size) {
            return NumberedRows(first, size, 10, true);
        };
        VARIANT sizes;
        LONG ret = -99;
        api->QuerySQL(ZAN_TRCTL_USER, BSTR("select id from t"), &sizes, nullptr, nullptr, nullptr,
                      nullptr, &ret);
        std::vector<LONG> answers;
        for (int i = 0; i < 5; ++i) {
            if (sjis) {
                char memory[64];
                api->FetchSjis(memory, sizeof memory, &ret);
            } else {
                VARIANT row;
                api->Fetch(sizes, &row, &ret);
            }
            answers.push_back(ret);
        }
        EXPECT_EQ(answers,
                  (std::vector<LONG>{ZAN_CONTINUE, ZAN_CONTINUE, ZAN_CONTINUE, ZAN_END, ZAN_END}));
        // Pages at 0 and 2; the fourth row of the second page is never handed out, and no third
        // page is asked.
        EXPECT_EQ(client()->calls.size(), 2u);  // two pages of two rows
    }
}

TEST_F(WebTest, HostileAnswersFailTheRequest) {
    struct Case {
        const char* name;
        Page first;
        std::optional<Page> second;  // the next page
        LONG queryRet;
        LONG fetchRet;  // of the fetch after the first page's rows
    };
    // One row of five with end cleared, so the API must ask a second page.
    Page ok = NumberedRows(0, 1, 5, true);
    ok.end = 0;
    Page negative = ok;
    negative.columns = -5;
    Page huge = ok;
    huge.columns = 1000000000;
    Page emptyNoEnd = ok;
    emptyNoEnd.rows = 0;
    emptyNoEnd.rowsText = "";
    Page failing = ok;
    failing.rows = -1;
    failing.rowsText = "ORA-01013: 取り消されました";
    // A bad column count or rows -1 fails QuerySQL with -1 when it comes first. On the second
    // page, the failure comes from the second Fetch. A page with no rows and no end also fails.
    const Case cases[] = {
        {"negative column count", negative, std::nullopt, -1, 0},
        {"column count 10^9", huge, std::nullopt, -1, 0},
        {"failed query", failing, std::nullopt, -1, 0},
        {"page of 10^9 columns", ok, huge, ZAN_OK, -1},
        {"empty page without end", ok, emptyNoEnd, ZAN_OK, -1},
        {"failed page", ok, failing, ZAN_OK, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto log = std::make_shared<RecordingLog>();
        auto api = WebApi(log);
        api->put_FetchSize(1);
        // Only page 0 returns first. Cases with no second page fail in QuerySQL, so *c.second is
        // never read for them.
        client()->answer = [&](LONG first, LONG) { return first == 0 ? c.first : *c.second; };
        VARIANT sizes;
        LONG ret = -99;
        api->QuerySQL(ZAN_TRCTL_USER, BSTR("select id from t"), &sizes, nullptr, nullptr, nullptr,
                      nullptr, &ret);
        EXPECT_EQ(ret, c.queryRet);
        BSTR text;
        LONG errorRet = 0;
        if (c.queryRet != ZAN_OK) {
            api->GetError(ZAN_ERR_GET, &text, &errorRet);
            EXPECT_FALSE(text.empty());
            // The failure adds an error event as the last one in the log.
            EXPECT_EQ(log->events().back(), "error");
            continue;
        }
        VARIANT row;
        api->Fetch(sizes, &row, &ret);
        EXPECT_EQ(ret, ZAN_CONTINUE);
        api->Fetch(sizes, &row, &ret);
        EXPECT_EQ(ret, c.fetchRet);
        api->GetError(ZAN_ERR_GET, &text, &errorRet);
        EXPECT_FALSE(text.empty());
        // Exactly two pages were asked; no further request follows the bad one.
        EXPECT_EQ(client()->calls.size(), 2u);
    }
}

TEST_F(WebTest, ClientFailingWhileFetchingFailsTheRequest) {
    auto api = WebApi();
    api->put_FetchSize(1);
    client()->answer = [](LONG first, LONG size) { return NumberedRows(first, size, 5, true); };
    VARIANT sizes, row;
    LONG ret = -99;
    api->QuerySQL(ZAN_TRCTL_USER, BSTR("select id from t"), &sizes, nullptr, nullptr, nullptr,
                  nullptr, &ret);
    ASSERT_EQ(api->Fetch(sizes, &row, &ret), S_OK);
    client()->pageFailure = E_FAIL;
    // A client failure during paging comes back as the HRESULT of Fetch itself, not as ret. Its
    // description stays available through TakeError.
    EXPECT_EQ(api->Fetch(sizes, &row, &ret), E_FAIL);
    EXPECT_EQ(TakeError().description, "サービスに届きません");
}

TEST_F(WebTest, LongValuesAreCutToTheirColumnInTheRowForm) {
    auto api = WebApi();
    const std::string megabyte(1 << 20, 'x');
    client()->answer = [&](LONG, LONG) {
        Page p;
        p.rows = 1;
        p.columns = 2;
        p.sizes = "10\r\n5";
        // A one-megabyte first value and a three-character second one, under column sizes 10 and
        // 5.
        p.rowsText = megabyte + "\t\t\n\n" + "日本語";
        return p;
    };
    VARIANT sizes;
    LONG ret = -99;
    api->QuerySQL(ZAN_TRCTL_USER, BSTR("select a, b from t"), &sizes, nullptr, nullptr, nullptr,
                  nullptr, &ret);
    std::string memory(qorapi::SjisRowCapacity(Longs(sizes)), '\0');
    ASSERT_EQ(api->FetchSjis(memory.data(), static_cast<ULONG>(memory.size()), &ret), S_OK);
    EXPECT_EQ(ret, ZAN_CONTINUE);
    // Eighteen bytes: ten x, a NUL, the first two of the three characters, and a NUL.
    EXPECT_EQ(memory.substr(0, 18), std::string("xxxxxxxxxx\0日本\0", 18));

    // Too little memory for a row of these columns takes no row.
    api->QuerySQL(ZAN_TRCTL_USER, BSTR("select a, b from t"), &sizes, nullptr, nullptr, nullptr,
                  nullptr, &ret);
    ASSERT_EQ(api->FetchSjis(memory.data(), 8, &ret), S_OK);
    // Eight bytes are too few for this row, so FetchSjis answers ZAN_AREA_OVER and keeps the row.
    // The next Fetch then returns it uncut.
    EXPECT_EQ(ret, ZAN_AREA_OVER);
    VARIANT row;
    api->Fetch(sizes, &row, &ret);
    EXPECT_EQ(ret, ZAN_CONTINUE);
    EXPECT_EQ(Texts(row), (std::vector<std::string>{megabyte, "日本語"}));
}

TEST_F(WebTest, OptionsAndTimeOutsGoToTheClient) {
    auto api = WebApi();
    LONG ret = -99;
    api->SetOption(ZAN_OPTION_DATEFORMAT, "YYYY/MM/DD", 0, &ret);
    EXPECT_EQ(ret, ZAN_OK);
    api->SetOption(ZAN_OPTION_NUMEXP, nullptr, 1, &ret);
    api->SetOption(ZAN_OPTION_DATATYPE, nullptr, 2, &ret);
    // ZAN_OPTION_ANY_STATEMENT still gets a ret but sends no call to the client.
    api->SetOption(ZAN_OPTION_ANY_STATEMENT, nullptr, 1, &ret);
    // The query timeout of 0 sends nothing; only the two nonzero timeouts reach the client.
    api->SetTimeoutOption(30, 0, 90, &ret);
    EXPECT_EQ(ret, ZAN_OK);
    EXPECT_EQ(client()->calls,
              (std::vector<std::string>{"DateFormat YYYY/MM/DD", "NumericExp 1", "DataTypeLevel 2",
                                        "ConnectTimeout 30", "UpdateTimeout 90"}));
}

// Empty text gives no tokens, a trailing separator adds no empty token, and a leading one adds an
// empty first token. In "a---b" the first two dashes separate, leaving "-b". A lone dash is kept
// as text.
TEST(WebRows, TokensNestAndKeepEmptyAndPartialSeparators) {
    struct Case {
        const char* text;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"", {}},           {"a", {"a"}},   {"a--b", {"a", "b"}}, {"a----b", {"a", "", "b"}},
        {"--a", {"", "a"}}, {"a--", {"a"}}, {"a-", {"a-"}},       {"a---b", {"a", "-b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        qorapi::TokenScanner scan(c.text, "--");
        std::vector<std::string> tokens;
        while (auto t = scan.Next()) tokens.emplace_back(*t);
        EXPECT_EQ(tokens, c.tokens);
    }
    // Empty items are skipped, and the count 2 stops the list before c.
    EXPECT_EQ(qorapi::ListItems("a\r\n\r\nb\r\nc", 2), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace apitest
