// The Connection component over a recording data object: its connection
// string, what Connect hands the data object per database kind, the logon
// comparison the pool relies on, the claim, and how driver errors are
// reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "commandfiles.h"
#include "core/logoninfo.h"
#include "core/vantordata.h"
#include "fakedata.h"
#include "frame/object.h"
#include "pool.h"
#include "web/runtime/connection.h"

namespace {

using namespace runtimetest;
using web::runtime::ConnectionFields;
using web::runtime::ParseConnectionString;

// -- the connection string --

TEST(ConnectionString, KeysValuesAndTheirEdges) {
    struct Case {
        const char* text;
        ConnectionFields want;
    };
    // Builds the expected fields from key and value pairs, with rdb defaulting to -1, the value
    // the parser leaves when the string has no RDB key. For example, fields({{"server", "s"}}, 3)
    // gives server "s", rdb 3 and every other text field empty.
    auto fields = [](std::initializer_list<std::pair<const char*, const char*>> set,
                     LONG rdb = -1) {
        ConnectionFields f;
        f.rdb = rdb;
        for (auto [key, value] : set) {
            const std::string k = key;
            // Picks the field by key name through a chain of conditionals. Any key not listed,
            // such as "trusted" in the cases below, falls through to trustedConnection.
            std::string& slot = k == "server"         ? f.server
                                : k == "user"         ? f.userId
                                : k == "password"     ? f.password
                                : k == "account"      ? f.account
                                : k == "connectionId" ? f.connectionId
                                : k == "rdbDir"       ? f.rdbDir
                                : k == "rdbWorkFile"  ? f.rdbWorkFile
                                : k == "schema"       ? f.schema
                                : k == "database"     ? f.database
                                                      : f.trustedConnection;
            slot = value;
        }
        return f;
    };
    // The expectations are these. Keys match whole and without regard to case, and short forms
    // such as S, U, P, Sc, R, d and t count. "ServerName" and " Server" match nothing. The value
    // keeps every later '=', as in "a=b". A non-numeric RDB reads as 0. An empty key fills the
    // server. A trailing key with no '=' leaves the earlier value, as in RDB=3. "junk;Server=x"
    // yields no fields at all.
    const Case cases[] = {
        {"server=s;userid=u;password=p",
         fields({{"server", "s"}, {"user", "u"}, {"password", "p"}})},
        {"S=s;U=u;P=p;Sc=sc;R=2;RDBD=d;C=c;A=a;RDBW=w", fields({{"server", "s"},
                                                                {"user", "u"},
                                                                {"password", "p"},
                                                                {"schema", "sc"},
                                                                {"rdbDir", "d"},
                                                                {"connectionId", "c"},
                                                                {"account", "a"},
                                                                {"rdbWorkFile", "w"}},
                                                               2)},
        {"=x", fields({{"server", "x"}})},
        {"ServerName=x;U=u", fields({{"user", "u"}})},
        {" Server=x;U=u", fields({{"user", "u"}})},
        {"junk;Server=x", fields({})},
        {"Password=a=b;Server=s", fields({{"password", "a=b"}, {"server", "s"}})},
        {"RDB=abc", fields({}, 0)},
        {"RDB= -12", fields({}, -12)},
        {"", fields({})},
        {"Server=s;Password", fields({{"server", "s"}})},
        {"Server=s;Password=", fields({{"server", "s"}})},
        {"RDB=3;Server=s;RDB", fields({{"server", "s"}}, 3)},
        {"d=db;trusted_connection=Yes", fields({{"database", "db"}, {"trusted", "Yes"}})},
        {"Server=日本;UserID=ユーザー", fields({{"server", "日本"}, {"user", "ユーザー"}})},
    };
    // Each field is compared on its own, with the input text streamed into the message, so a
    // failure names both the field and the case.
    for (const Case& c : cases) {
        const ConnectionFields got = ParseConnectionString(c.text);
        const ConnectionFields& w = c.want;
        EXPECT_EQ(got.server, w.server) << c.text;
        EXPECT_EQ(got.userId, w.userId) << c.text;
        EXPECT_EQ(got.password, w.password) << c.text;
        EXPECT_EQ(got.rdb, w.rdb) << c.text;
        EXPECT_EQ(got.account, w.account) << c.text;
        EXPECT_EQ(got.connectionId, w.connectionId) << c.text;
        EXPECT_EQ(got.rdbDir, w.rdbDir) << c.text;
        EXPECT_EQ(got.rdbWorkFile, w.rdbWorkFile) << c.text;
        EXPECT_EQ(got.schema, w.schema) << c.text;
        EXPECT_EQ(got.database, w.database) << c.text;
        EXPECT_EQ(got.trustedConnection, w.trustedConnection) << c.text;
    }
}

// -- a data object that records what the Connection hands it --

// The API object's requests land in its data object's list.
class RecordingApi final : public coretest::QorApiStubs<RecordingApi> {
  public:
    // Set by RecordingData to its own list, so the API's requests and the data object's requests
    // land interleaved in one ordered record.
    std::vector<std::string>* calls = nullptr;
    // The driver's catalog lines and its result code.
    std::vector<std::string> lines;
    // A nonzero value makes DBInfo return before it touches the output. The final part of the
    // OpenTable test relies on this.
    LONG infoResult = 0;

    // Records the kind and the name asked for, then answers with a zero-based vector of BSTRs, one
    // per entry of lines.
    HRESULT DBInfo(INFO_KIND Info, const BSTR& bstrName, VARIANT* pvaInfo, LONG* plRet) override {
        calls->push_back("DBInfo " + std::to_string(Info) + " " + bstrName.str());
        *plRet = infoResult;
        if (infoResult != 0) return S_OK;
        // Clears whatever the caller passed in before the output is overwritten with the array.
        VariantClear(pvaInfo);
        pvaInfo->vt = VT_ARRAY | VT_BSTR;
        pvaInfo->parray = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(lines.size()));
        for (LONG i = 0; i < static_cast<LONG>(lines.size()); ++i) {
            const BSTR line(lines[static_cast<std::size_t>(i)]);
            SafeArrayPutElement(pvaInfo->parray, &i, &line);
        }
        return S_OK;
    }
    // One column of national text, as the PostgreSQL ODBC driver may
    // describe it; the name asked is recorded.
    HRESULT DBColumnInfo(const BSTR& bstrName, VARIANT*, VARIANT* Column, LONG* plRet) override {
        calls->push_back("DBColumnInfo " + bstrName.str());
        *plRet = 0;
        // Each bound is {element count, lower bound}, so the array has five by one elements, both
        // starting at 0. Only one element gets a type, and the rest stay empty.
        SAFEARRAYBOUND bounds[2] = {{5, 0}, {1, 0}};
        VariantClear(Column);
        Column->vt = VT_ARRAY | VT_VARIANT;
        Column->parray = SafeArrayCreate(VT_VARIANT, 2, bounds);
        LONG at[2] = {1, 0};
        VARIANT type;
        // The type is a VT_I2. This is why the column test expects the element's text to start
        // with "2:", the VT_I2 tag that Cell puts before the value.
        type.vt = VT_I2;
        type.iVal = TYPE_DBCS;
        SafeArrayPutElement(Column->parray, at, &type);
        return S_OK;
    }

    HRESULT put_UseQorWeb(LONG flag) override {
        calls->push_back("UseQorWeb " + std::to_string(flag));
        return S_OK;
    }
    // The ConnectionTimeout and CommandTimeout settings arrive here. With 7 and 45, the recorded
    // line is "SetTimeoutOption 7 45 45", so the query and update values both take the command
    // timeout.
    HRESULT SetTimeoutOption(ULONG connect, ULONG query, ULONG update, LONG* plRet) override {
        calls->push_back("SetTimeoutOption " + std::to_string(connect) + " " +
                         std::to_string(query) + " " + std::to_string(update));
        *plRet = 0;
        return S_OK;
    }
};

// Stands in for the data object class. Every setter the Connection calls is appended to calls in
// order, and the fields below decide how a connect, the error queries and the policy checks
// answer.
class RecordingData final : public frame::Object<RecordingData, VantorDataStubs> {
  public:
    // Points the API object at this object's list before any Connection can reach either of them.
    RecordingData() : api(MakeComObject<RecordingApi>()) { api->calls = &calls; }

    std::vector<std::string> calls;
    ComPtr<RecordingApi> api;
    std::string policyFile;
    // With 1, ConnectOnly succeeds. With 0, it reports failure and hands errorCode back as the
    // result.
    LONG connectOk = 1;
    LONG errorCode = 0;
    std::string errorText;
    // Keeps the logon that ConnectOnly received, so LogonText can read back what the Connection
    // filled in.
    ComPtr<ILogonInfo> logon;  // of the last ConnectOnly

    // Hands out the separate API object for IQorApi, so a Connection asking the data object for
    // that interface reaches the recording API. All other interfaces go to the base.
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IQorApi::kIid) return api->QueryInterface(riid, ppv);
        return frame::Object<RecordingData, VantorDataStubs>::QueryInterface(riid, ppv);
    }
    HRESULT put_DBKind(DB_KIND kind) override {
        calls.push_back("DBKind " + std::to_string(kind));
        return S_OK;
    }
    HRESULT put_DateFormat(const BSTR& format) override {
        calls.push_back("DateFormat " + format.str());
        return S_OK;
    }
    HRESULT put_OptimizeNumber(LONG flag) override {
        calls.push_back("OptimizeNumber " + std::to_string(flag));
        return S_OK;
    }
    HRESULT put_DispMessage(LONG flag) override {
        calls.push_back("DispMessage " + std::to_string(flag));
        return S_OK;
    }
    // The test sets policyFile for each case. In the SQL Server case with a policy file, the
    // connect option is expected to be empty.
    HRESULT get_PolicyFile(BSTR* file) override {
        *file = BSTR(policyFile);
        return S_OK;
    }
    HRESULT put_PolicyFile(const BSTR& file) override {
        policyFile = file.str();
        return S_OK;
    }
    // Records the call and keeps the logon. The result is 0 on success, and otherwise errorCode,
    // with pfRet carrying connectOk.
    HRESULT ConnectOnly(ILogonInfo* info, LONG* plResult, LONG* pfRet) override {
        calls.push_back("ConnectOnly");
        logon = ComPtr<ILogonInfo>(info);
        *plResult = connectOk ? 0 : errorCode;
        *pfRet = connectOk;
        return S_OK;
    }
    HRESULT Disconnect(LONG* pfRet) override {
        // Disconnect always reports success, so the tests can call it between cases without a
        // check.
        calls.push_back("Disconnect");
        *pfRet = 1;
        return S_OK;
    }
    // The outer-join form the data object builds its commands with.
    LONG outerJoinSql92 = -1;
    // Stays -1 until a Connection sets it. The pooled-connection test reads it after each Open to
    // see which Command's form arrived last.
    HRESULT put_OuterJoinSQL92(LONG flag) override {
        outerJoinSql92 = flag;
        return S_OK;
    }
    HRESULT ClearQueryData() override {
        // Free is expected to send exactly this call and nothing else.
        calls.push_back("ClearQueryData");
        return S_OK;
    }
    HRESULT GetQueryData(IDispatch** ppDispatch) override {
        *ppDispatch = nullptr;
        return S_OK;
    }
    // The Connection reads the driver's text and code here when it builds the report for a refused
    // connect.
    HRESULT GetLastError(BSTR* text, LONG* code) override {
        *text = BSTR(errorText);
        *code = errorCode;
        return S_OK;
    }
    DBMS_KIND dbms = DBMS_NONE;
    HRESULT get_DBMSKind(DBMS_KIND* pVal) override {
        *pVal = dbms;
        return S_OK;
    }
    // Tables the policy refuses, as "owner.table".
    std::vector<std::string> refused;
    // Answers 1 unless "owner.table" is in refused. With schema "S" and refused {"S.B"}, table B
    // is refused and every other table is usable.
    HRESULT IsUseable(const BSTR& owner, const BSTR& table, LONG* pfRet) override {
        const std::string name = owner.str() + "." + table.str();
        *pfRet = std::find(refused.begin(), refused.end(), name) == refused.end() ? 1 : 0;
        return S_OK;
    }
};

// Hands out the test's one recording object as the data object class.
class RecordingFactory final : public ComImpl<IClassFactory> {
  public:
    // Every CreateInstance returns this one object through QueryInterface, so each Connection made
    // during a test, pooled ones included, records into the same lists.
    explicit RecordingFactory(ComPtr<RecordingData> data) : data_(std::move(data)) {}
    HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override {
        return data_->QueryInterface(riid, ppv);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

  private:
    ComPtr<RecordingData> data_;
};

class RecordedConnection : public ::testing::Test {
  protected:
    RecordedConnection() {
        // The factory is registered under the data object's class before the Connection is made,
        // so the Connection gets the recording object. The cookie lets the destructor revoke it.
        auto factory = MakeComObject<RecordingFactory>(data_);
        EXPECT_EQ(CoRegisterClassObject(CLSID_VantorData, factory.get(), CLSCTX_ALL, 1, &cookie_),
                  S_OK);
        // The clock returns now_, which the lambda reads through this. A test moves time by
        // assigning to now_, and the destructor resets the clock first.
        web::runtime::SetRuntimeClock([this] { return now_; });
        EXPECT_EQ(CoCreateInstance(CLSID_Connection, &connection_), S_OK);
    }
    // Order matters here. The clock is reset, then the Connection is released while the factory is
    // still registered, and only then is the class revoked.
    ~RecordedConnection() override {
        web::runtime::SetRuntimeClock({});
        connection_ = nullptr;
        CoRevokeClassObject(cookie_);
    }

    // Calls one getter of the last logon through a member pointer. The text starts as "unset", so
    // a getter that writes nothing shows up. This must follow a Connect that reached ConnectOnly,
    // because logon is null until then.
    std::string LogonText(HRESULT (ILogonInfo::*get)(BSTR*)) {
        BSTR text("unset");
        ((*data_->logon).*get)(&text);
        return text.str();
    }

    // data_ is declared first, so it is built before the constructor body hands it to the factory.
    ComPtr<RecordingData> data_ = MakeComObject<RecordingData>();
    ComPtr<IConnection> connection_;
    // A quarter of a day past a whole date. LastAccess is expected to read this value back right
    // after construction.
    DATE now_ = 46000.25;
    DWORD cookie_ = 0;
};

TEST_F(RecordedConnection, MadeWithItsDataObjectQuietAndServingTheWeb) {
    ASSERT_TRUE(connection_);
    // Making the Connection alone turns off the data object's messages and then switches it to web
    // use, in that order.
    EXPECT_EQ(data_->calls, (std::vector<std::string>{"DispMessage 0", "UseQorWeb 1"}));
    LONG n = 0;
    VARIANT_BOOL flag = 0;
    DATE at = 0;
    connection_->get_RDBKind(&n);
    EXPECT_EQ(n, -1);
    connection_->get_ConnectionTimeout(&n);
    EXPECT_EQ(n, 15);
    connection_->get_CommandTimeout(&n);
    EXPECT_EQ(n, 30);
    connection_->get_FetchOptions(&n);
    EXPECT_EQ(n, 3);
    connection_->get_OptimizeNumber(&flag);
    EXPECT_EQ(flag, VARIANT_TRUE);
    connection_->get_LastAccess(&at);
    EXPECT_EQ(at, now_);
    // Late-bound callers reach the members by name, EOF among them.
    ComPtr<IErrorInfo> none;
    // Each name must resolve through GetIDsOfNames, with the id itself not checked.
    for (const char* name :
         {"EOF", "BOF", "Value", "IsConnectionSame", "tablename", "OpenSchema2"}) {
        DISPID id = 0;
        EXPECT_EQ(connection_->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK) << name;
    }
}

// What Connect hands the data object for each kind of database.
TEST_F(RecordedConnection, EachKindGetsItsOwnSettings) {
    struct Case {
        LONG kind;
        const char* text;
        std::string policy;
        std::vector<std::string> settings;  // calls between the kind and the connect
        std::string user, option;
    };
    // In these cases Oracle gets the date format, NEC the OptimizeNumber flag and ODBC the
    // timeouts. SQL Server gets a connect option instead: "Trusted_Connection=No;" when the string
    // has none, the string's value as written when it has one, then the database. With a policy
    // file the option is empty. "uid" fills no user, and DB2 gets nothing in between.
    const Case cases[] = {
        {DB_ORACLE, "Server=orcl;U=scott;P=tiger", "", {"DateFormat YYYY-MM-DD"}, "scott", ""},
        {DB_NEC, "S=nec;RDB=2;Account=acc", "", {"OptimizeNumber 0"}, "", ""},
        {DB_ODBC, "S=dsn", "", {"SetTimeoutOption 7 45 45"}, "", ""},
        {DB_SQLSERVER, "S=host;U=sa", "", {}, "sa", "Trusted_Connection=No;"},
        {DB_SQLSERVER,
         "server=host;uid=x;Trusted_Connection=Yes;Database=売上",
         "",
         {},
         "",
         "Trusted_Connection=Yes;database=売上;"},
        {DB_SQLSERVER,
         "S=host;userid=sa;t=yes;d=db",
         "",
         {},
         "sa",
         "Trusted_Connection=yes;database=db;"},
        {DB_SQLSERVER,
         "S=host;U=sa;Trusted_Connection=Yes;Database=db",
         "/etc/policy",
         {},
         "sa",
         ""},
        {DB_DB2, "S=db2", "", {}, "", ""},
    };
    for (const Case& c : cases) {
        // The setters are called on every round, and the list is cleared after them, so only what
        // Connect itself sends is compared.
        data_->calls.clear();
        data_->policyFile = c.policy;
        connection_->put_DBKind(c.kind);
        connection_->put_DateFormat(BSTR("YYYY-MM-DD"));
        connection_->put_OptimizeNumber(VARIANT_FALSE);
        connection_->put_ConnectionTimeout(7);
        connection_->put_CommandTimeout(45);
        data_->calls.clear();
        ASSERT_EQ(connection_->Connect(BSTR(c.text), BSTR(), BSTR()), S_OK) << c.text;
        // The expected order is the kind first, then the kind's own settings, then ConnectOnly
        // last.
        std::vector<std::string> want = {"DBKind " + std::to_string(c.kind)};
        want.insert(want.end(), c.settings.begin(), c.settings.end());
        want.push_back("ConnectOnly");
        EXPECT_EQ(data_->calls, want) << c.text;
        EXPECT_EQ(LogonText(&ILogonInfo::get_UserID), c.user) << c.text;
        EXPECT_EQ(LogonText(&ILogonInfo::get_ConnectOption), c.option) << c.text;
        // Disconnecting between cases lets each Connect start without a live connection.
        connection_->Disconnect();
    }
    // The NEC logon carries the account and the RDB kind of the string.
    data_->policyFile.clear();
    // The last case above left a policy file, which is cleared first so the NEC connect runs
    // without one.
    connection_->put_DBKind(DB_NEC);
    ASSERT_EQ(connection_->Connect(BSTR("S=nec;RDB=2;Account=acc;Sc=sch"), BSTR(), BSTR()), S_OK);
    EXPECT_EQ(LogonText(&ILogonInfo::get_AccountName), "acc");
    EXPECT_EQ(LogonText(&ILogonInfo::get_RDBSchema), "sch");
    RDB_KIND rdb = RDB_NONE;
    // The "RDB=2" of the string reaches both the logon and the Connection's own RDBKind property.
    data_->logon->get_RDBKind(&rdb);
    EXPECT_EQ(rdb, 2);
    LONG kind = 0;
    connection_->get_RDBKind(&kind);
    EXPECT_EQ(kind, 2);
}

TEST_F(RecordedConnection, ArgumentsAndTheServerPropertyAgainstTheString) {
    connection_->put_DBKind(DB_ODBC);
    connection_->put_Server(BSTR("kept"));
    // An empty string keeps the Server property, and a non-empty user argument fills the user.
    ASSERT_EQ(connection_->Connect(BSTR(""), BSTR("arg-user"), BSTR("")), S_OK);
    EXPECT_EQ(LogonText(&ILogonInfo::get_Server), "kept");
    EXPECT_EQ(LogonText(&ILogonInfo::get_UserID), "arg-user");
    // Now the string's server replaces the property, and the string's user stands against an empty
    // argument. The non-empty password argument wins over the string's "P=p".
    ASSERT_EQ(connection_->Connect(BSTR("S=s;U=u;P=p"), BSTR(""), BSTR("arg-pw")), S_OK);
    EXPECT_EQ(LogonText(&ILogonInfo::get_Server), "s");
    EXPECT_EQ(LogonText(&ILogonInfo::get_UserID), "u");
    EXPECT_EQ(LogonText(&ILogonInfo::get_Password), "arg-pw");
}

// The pool reuses a connection only when this says the logon is the same.
TEST_F(RecordedConnection, IsConnectionSameComparesEveryLogonValue) {
    connection_->put_DBKind(DB_NEC);
    ASSERT_EQ(connection_->Connect(BSTR("Server=s1;UserID=u;Password=p;Account=a"), BSTR(), BSTR()),
              S_OK);
    struct Case {
        LONG kind, rdb;
        const char* text;
        BSTR server, user, password;
        VARIANT_BOOL want;
    };
    // These cases expect a match to need the same kind, RDB kind, server, user (compared with
    // case), password and account. A server argument counts only when the string lacks a server.
    // User and password arguments replace the string's "x". An empty user argument gives false
    // where a default one gives true.
    const Case cases[] = {
        {DB_NEC, -1, "Server=s1;UserID=u;Password=p;Account=a", {}, {}, {}, VARIANT_TRUE},
        {DB_ODBC, -1, "Server=s1;UserID=u;Password=p;Account=a", {}, {}, {}, VARIANT_FALSE},
        {DB_NEC, -1, "UserID=u;Password=p;Account=a", "s1", {}, {}, VARIANT_TRUE},
        {DB_NEC, -1, "Server=s1;UserID=u;Password=p;Account=a", "other", {}, {}, VARIANT_TRUE},
        {DB_NEC, -1, "Server=s2;UserID=u;Password=p;Account=a", "s1", {}, {}, VARIANT_FALSE},
        {DB_NEC, -1, "Server=s1;UserID=u;Password=p;Account=a", {}, "", {}, VARIANT_FALSE},
        {DB_NEC, -1, "Server=s1;UserID=x;Password=x;Account=a", {}, "u", "p", VARIANT_TRUE},
        {DB_NEC, 5, "Server=s1;UserID=u;Password=p;Account=a", {}, {}, {}, VARIANT_FALSE},
        {DB_NEC, -1, "Server=s1;UserID=U;Password=p;Account=a", {}, {}, {}, VARIANT_FALSE},
        {DB_NEC, -1, "Server=s1;UserID=u;Password=p", {}, {}, {}, VARIANT_FALSE},
    };
    for (const Case& c : cases) {
        // Starts at 7, a value that is neither true nor false, so an output that was never written
        // fails the check.
        VARIANT_BOOL same = 7;
        ASSERT_EQ(connection_->IsConnectionSame(c.kind, c.rdb, BSTR(c.text), c.server, c.user,
                                                c.password, &same),
                  S_OK);
        EXPECT_EQ(same, c.want) << c.text << " " << c.server.str() << " " << c.user.str();
    }
    // A second Connect keeps nothing of the first one's account or schema.
    ASSERT_EQ(connection_->Connect(BSTR("Server=s1;UserID=u;Password=p"), BSTR(), BSTR()), S_OK);
    // The second Connect's string has no account, so the stored account is empty, and a string
    // without one then matches.
    EXPECT_EQ(LogonText(&ILogonInfo::get_AccountName), "");
    VARIANT_BOOL same = 0;
    connection_->IsConnectionSame(DB_NEC, -1, BSTR("Server=s1;UserID=u;Password=p"), {}, {}, {},
                                  &same);
    EXPECT_EQ(same, VARIANT_TRUE);
    // Disconnected, the stored values are empty.
    connection_->Disconnect();
    // After Disconnect the same string no longer matches.
    connection_->IsConnectionSame(DB_NEC, -1, BSTR("Server=s1;UserID=u;Password=p"), {}, {}, {},
                                  &same);
    EXPECT_EQ(same, VARIANT_FALSE);
}

TEST_F(RecordedConnection, TheClaimAndTheTimeOfTheLastRequest) {
    VARIANT_BOOL claimed = 0;
    DATE at = 0;
    connection_->put_DBKind(DB_ODBC);
    now_ = 46001.5;
    // A successful Connect claims the connection and stamps LastAccess with the clock, 46001.5
    // here.
    ASSERT_EQ(connection_->Connect(BSTR("S=x"), BSTR(), BSTR()), S_OK);
    connection_->get_Using(&claimed);
    EXPECT_EQ(claimed, VARIANT_TRUE);
    connection_->get_LastAccess(&at);
    EXPECT_EQ(at, 46001.5);
    // Setting Using to false does not release the claim, and only Free does. Free also clears the
    // data object's query data and sends nothing else. Setting Using to 3 claims the connection
    // again.
    connection_->put_Using(VARIANT_FALSE);
    connection_->get_Using(&claimed);
    EXPECT_EQ(claimed, VARIANT_TRUE);
    data_->calls.clear();
    connection_->Free();
    connection_->get_Using(&claimed);
    EXPECT_EQ(claimed, VARIANT_FALSE);
    EXPECT_EQ(data_->calls, std::vector<std::string>{"ClearQueryData"});
    connection_->put_Using(3);
    connection_->get_Using(&claimed);
    EXPECT_EQ(claimed, VARIANT_TRUE);
}

// A refused logon: the driver's code chooses the report; neither the claim
// nor the time changes, and no password reaches the text.
TEST_F(RecordedConnection, ARefusedConnectReportsTheDriversError) {
    struct Case {
        LONG code;
        const char* text;
        HRESULT hr;
        std::string report;
    };
    // Each report starts with the Connection's ProgID and ": ", as TakeError joins source and
    // description.
    const std::string source = std::string(kConnectionProgId) + ": ";
    // With code -1 or -9999, the driver's text is the report, and -9999 with no text gets a fixed
    // message. ZAN_NOT_CONNECT takes message 1001 and ignores the driver's text.
    const Case cases[] = {
        {-1, "ログオンできません", MakeHResult(0x80042725), source + "ログオンできません"},
        {ZAN_NOT_CONNECT, "ignored", web::runtime::MessageHresult(1001),
         source + "接続されていません。"},
        {-9999, "", MakeHResult(0x8004FFFF), source + "特定できないエラーが発生しました。"},
        {-9999, "driver says no", MakeHResult(0x8004FFFF), source + "driver says no"},
    };
    connection_->put_DBKind(DB_ODBC);
    for (const Case& c : cases) {
        data_->connectOk = 0;
        data_->errorCode = c.code;
        data_->errorText = c.text;
        // Time moves on each round, so a refused Connect that touched LastAccess would show a
        // value other than the construction time of 46000.25.
        now_ += 1;
        EXPECT_EQ(connection_->Connect(BSTR("S=x;P=secret-pw"), BSTR(), BSTR()), c.hr) << c.code;
        const std::string report = TakeError();
        EXPECT_EQ(report, c.report) << c.code;
        // The string carries a password, and the report must not contain it.
        EXPECT_EQ(report.find("secret-pw"), std::string::npos);
        VARIANT_BOOL claimed = 7;
        DATE at = 0;
        connection_->get_Using(&claimed);
        EXPECT_EQ(claimed, VARIANT_FALSE);
        connection_->get_LastAccess(&at);
        EXPECT_EQ(at, 46000.25);
    }
}

TEST_F(RecordedConnection, RowMembersWithoutAResultSet) {
    LONG n = 5;
    VARIANT v;
    // With no result set, each row member fails with message 2005 and leaves error information,
    // while ColumnNum succeeds with 0.
    EXPECT_EQ(connection_->get_RecordCount(&n), web::runtime::MessageHresult(2005));
    EXPECT_EQ(TakeError(), std::string(kConnectionProgId) + ": 結果セットが空です。");
    EXPECT_EQ(connection_->Move(1, 0), web::runtime::MessageHresult(2005));
    EXPECT_EQ(connection_->get_Value(0, &v), web::runtime::MessageHresult(2005));
    EXPECT_EQ(connection_->GetRows(-1, v, &v), web::runtime::MessageHresult(2005));
    EXPECT_EQ(connection_->get_ColumnName(-1, &v), web::runtime::MessageHresult(2005));
    EXPECT_EQ(connection_->get_ColumnNum(&n), S_OK);
    EXPECT_EQ(n, 0);
    // A query that is neither text nor a command object.
    EXPECT_EQ(connection_->QuerySQL(LongVariant(3), VARIANT_FALSE, &v),
              web::runtime::MessageHresult(2007));
    EXPECT_EQ(TakeError(), ErrorOf(2007));
    EXPECT_EQ(connection_->Find(BSTR("x"), 1, 1, 0), E_NOTIMPL);
}

// -- the pool --

// An automation DATE of a local calendar time.
DATE At(int year, unsigned month, unsigned day, int hour, int minute) {
    using namespace std::chrono;
    // Counts days from the Unix epoch through std::chrono and adds 25569, the number of days the
    // automation DATE's day zero lies before that epoch.
    const long days = sys_days(year_month_day{std::chrono::year{year}, std::chrono::month{month},
                                              std::chrono::day{day}})
                          .time_since_epoch()
                          .count() +
                      25569;
    // The time of day becomes a fraction of 1440 minutes. For example, 10:58 adds 658 / 1440.
    return static_cast<double>(days) + (hour * 60 + minute) / 1440.0;
}

// Derives from the Connection fixture, so each pooled Connection it makes records into the same
// recording object.
class Pool : public RecordedConnection {
  protected:
    // A connection connected at the time now_, claimed, in the pool.
    ComPtr<IConnection> Pooled(const char* text) {
        ComPtr<IConnection> c;
        EXPECT_EQ(CoCreateInstance(CLSID_Connection, &c), S_OK);
        c->put_DBKind(DB_ODBC);
        // The pool must grant a place before the connection is connected and added. This Connect
        // claims the connection and stamps it with now_.
        EXPECT_TRUE(pool_.Reserve(0));
        EXPECT_EQ(c->Connect(BSTR(text), BSTR(), BSTR()), S_OK);
        pool_.Add(c);
        return c;
    }
    web::runtime::PoolLogon Logon(const char* text) {
        // The logon the pool compares against: ODBC, the given string, and empty user and
        // password.
        web::runtime::PoolLogon logon;
        logon.dbKind = DB_ODBC;
        logon.connectionString = BSTR(text);
        logon.user = BSTR();
        logon.password = BSTR();
        return logon;
    }
    web::runtime::ConnectionPool pool_;
};

// Idle connections age by their last access; Reuse sweeps the expired ones
// first and then claims a matching idle one.
TEST_F(Pool, IdleConnectionsExpireByTheirLastAccess) {
    struct Case {
        const char* name;
        DATE last, now;
        LONG lifeTime;
        bool reused;
    };
    // From 10:58 to 11:03 is 5 minutes. A life of 5 sweeps the connection and a life of 6 keeps
    // it, so it survives only while the elapsed time is below the life. A day and 5 minutes is
    // 1445, beyond even 1440. A life of 0 never expires, even after six years.
    const Case cases[] = {
        {"5 minutes, life 5", At(2026, 12, 10, 10, 58), At(2026, 12, 10, 11, 3), 5, false},
        {"5 minutes, life 6", At(2026, 12, 10, 10, 58), At(2026, 12, 10, 11, 3), 6, true},
        {"a day and 5 minutes", At(2026, 12, 10, 10, 58), At(2026, 12, 11, 11, 3), 5, false},
        {"a day and 5 minutes, life 1440", At(2026, 12, 10, 10, 58), At(2026, 12, 11, 11, 3), 1440,
         false},
        {"over a month's end", At(2026, 1, 31, 23, 58), At(2026, 2, 1, 0, 3), 6, true},
        {"over a year's end", At(2026, 12, 31, 23, 58), At(2027, 1, 1, 0, 3), 6, true},
        {"over a year's end, life 5", At(2026, 12, 31, 23, 58), At(2027, 1, 1, 0, 3), 5, false},
        {"no life time", At(2020, 1, 1, 0, 0), At(2026, 1, 1, 0, 0), 0, true},
    };
    for (const Case& c : cases) {
        // Setting the clock to last makes the new connection's LastAccess equal last. Reuse is
        // then judged at now, and Empty clears the pool for the next case.
        now_ = c.last;
        ComPtr<IConnection> made = Pooled("S=db");
        pool_.GiveBack(made.get(), false);
        ComPtr<IConnection> got = pool_.Reuse(Logon("S=db"), c.lifeTime, c.now);
        EXPECT_EQ(got.get() == made.get(), c.reused) << c.name;
        EXPECT_EQ(pool_.Size(), c.reused ? 1u : 0u) << c.name;
        pool_.Empty();
    }
    // From 10:58 on one day to 11:03 on the next is 1440 + 5 = 1445 minutes. With the times
    // reversed, the expected result is 0.
    EXPECT_EQ(web::runtime::ElapsedMinutes(At(2026, 12, 10, 10, 58), At(2026, 12, 11, 11, 3)),
              1445);
    EXPECT_EQ(web::runtime::ElapsedMinutes(At(2026, 12, 10, 11, 3), At(2026, 12, 10, 10, 58)), 0);
}

TEST_F(Pool, ReuseClaimsOnlyAnIdleConnectionWithTheSameLogon) {
    ComPtr<IConnection> a = Pooled("S=db;U=a");
    ComPtr<IConnection> b = Pooled("S=db;U=b");
    // Both in use: nothing to reuse, and a limit of 2 leaves no place.
    EXPECT_FALSE(pool_.Reuse(Logon("S=db;U=a"), 5, now_));
    EXPECT_FALSE(pool_.Reserve(2));
    pool_.GiveBack(a.get(), false);
    pool_.GiveBack(b.get(), false);
    // With two idle connections the limit does not stand in the way of reuse.
    EXPECT_EQ(pool_.Reuse(Logon("S=db;U=b"), 5, now_).get(), b.get());
    // b is claimed again after the first Reuse. A different server never matches, even with the
    // same user.
    EXPECT_FALSE(pool_.Reuse(Logon("S=db;U=b"), 5, now_));
    EXPECT_FALSE(pool_.Reuse(Logon("S=other;U=a"), 5, now_));
    EXPECT_EQ(pool_.Reuse(Logon("S=db;U=a"), 5, now_).get(), a.get());
    // Giving one back with a sweep disconnects every idle one.
    pool_.GiveBack(a.get(), true);
    EXPECT_EQ(pool_.Size(), 1u);
    VARIANT_BOOL claimed = 0;
    b->get_Using(&claimed);
    EXPECT_EQ(claimed, VARIANT_TRUE);
}

TEST_F(Pool, ASessionTakesOnlyItsOwnIdleConnection) {
    ComPtr<IConnection> mine = Pooled("S=db");
    mine->put_SessionID(BSTR("42"));
    ComPtr<IConnection> untagged = Pooled("S=db");
    // In use by another page: refused.
    EXPECT_FALSE(pool_.TakeSession(BSTR("42")));
    pool_.GiveBack(mine.get(), false);
    pool_.GiveBack(untagged.get(), false);
    EXPECT_FALSE(pool_.TakeSession(BSTR("7")));
    EXPECT_FALSE(pool_.TakeSession(BSTR("")));
    EXPECT_EQ(pool_.TakeSession(BSTR("42")).get(), mine.get());
    EXPECT_FALSE(pool_.TakeSession(BSTR("42")));
}

// The Command's Open reads the kinds from the start of the string's
// segments only.
TEST_F(RecordedConnection, OpenReadsTheKindsFromTheirOwnSegments) {
    struct Case {
        const char* text;
        LONG dbKind, rdbKind;
        HRESULT hr;
    };
    // "XDBKind=5" is not read as a kind because the key does not start its segment. The Open fails
    // with 2000, and DBKind stays 0 with RDBKind at -1.
    const Case cases[] = {
        {"RDBKind=1;DBKind=2;Server=s", 2, 1, S_OK},
        {"DBKind=5;Server=s", 5, -1, S_OK},
        {"Server=s;XDBKind=5", 0, -1, web::runtime::MessageHresult(2000)},
        {"Server=s", 0, -1, web::runtime::MessageHresult(2000)},
    };
    for (const Case& c : cases) {
        ComPtr<ICommand> command = NewCommand();
        EXPECT_EQ(command->Open(BSTR(c.text), BSTR(), BSTR()), c.hr) << c.text;
        LONG kind = -9;
        command->get_DBKind(&kind);
        EXPECT_EQ(kind, c.dbKind) << c.text;
        command->get_RDBKind(&kind);
        EXPECT_EQ(kind, c.rdbKind) << c.text;
        // An open Command refuses a second Open with 2001 and a change of Server with 2002. Close
        // succeeds whether or not Open did.
        if (SUCCEEDED(c.hr)) {
            EXPECT_EQ(command->Open(BSTR(c.text), BSTR(), BSTR()),
                      web::runtime::MessageHresult(2001));
            EXPECT_EQ(command->put_Server(BSTR("x")), web::runtime::MessageHresult(2002));
        }
        EXPECT_EQ(command->Close(), S_OK);
    }
    // With kind 1 and no "DateFormat=" the format becomes empty.
    ComPtr<ICommand> command = NewCommand();
    ASSERT_EQ(command->Open(BSTR("DBKind=1;Server=s"), BSTR(), BSTR()), S_OK);
    BSTR format("unset");
    command->get_DateFormat(&format);
    EXPECT_EQ(format, "");
    command->Close();
}

// A page's Command released without Close leaves its connection idle in the
// pool; the next page's Command takes it again and must hand it its own
// outer-join form, or it builds with the earlier page's form.
TEST_F(RecordedConnection, APooledConnectionTakesTheNextCommandsOuterJoinForm) {
    const char* text = "DBKind=5;Server=pooled";
    // Both orders run, 1 then 0 and 0 then 1, so a stale form would be caught whichever value came
    // first.
    for (const auto& [first, second] : {std::pair<LONG, LONG>{1, 0}, {0, 1}}) {
        SCOPED_TRACE(std::to_string(first) + " then " + std::to_string(second));
        data_->calls.clear();
        ComPtr<ICommand> page = NewCommand();
        ASSERT_EQ(page->put_OuterJoinSQL92(first), S_OK);
        ASSERT_EQ(page->Open(BSTR(text), BSTR(), BSTR()), S_OK);
        EXPECT_EQ(data_->outerJoinSql92, first);
        // Releasing the Command without Close leaves its connection idle in the pool.
        page = nullptr;

        ComPtr<ICommand> next = NewCommand();
        ASSERT_EQ(next->put_OuterJoinSQL92(second), S_OK);
        ASSERT_EQ(next->Open(BSTR(text), BSTR(), BSTR()), S_OK);
        // Exactly one ConnectOnly in the list means the second Command took the pooled connection
        // instead of connecting again.
        EXPECT_EQ(std::count(data_->calls.begin(), data_->calls.end(), "ConnectOnly"), 1)
            << "the second Command made a connection of its own";
        EXPECT_EQ(data_->outerJoinSql92, second);
        // Close drops the idle connection, so the next case starts afresh.
        EXPECT_EQ(next->Close(), S_OK);
    }
}

// The driver's table lines read by database kind: the owner prefix and the
// companion texts of the NEC kinds, names first on the kinds whose driver
// answers name and type, lines of one field and refused tables skipped
// without leaving a hole. Then the column list's types.
TEST_F(RecordedConnection, OpenTableReadsTheDriversLinesByKind) {
    struct Case {
        LONG db, rdb;
        const char* schema;
        std::vector<std::string> lines;
        std::string tables, exps;
    };
    // Oracle lines are owner then name, and ODBC lines are name then type. RIQS2 quotes owner and
    // name in both outputs and drops the lines with an empty or other owner. RIQS1 quotes the
    // table but gives the plain name as its companion. AVX lines are text then name, so the
    // companion of C is empty. The one-field line "only" and B are skipped.
    const std::vector<Case> cases = {
        {DB_ORACLE, -1, "S", {"S\tA", "S\tB", "only", "S\tC"}, "A,C", "A,C"},
        {DB_ODBC, -1, "S", {"A\tTABLE", "B\tVIEW", "C\tTABLE"}, "A,C", "A,C"},
        {DB_NEC,
         RDB_RIQS2,
         "S",
         {"S\tA", "\tX", "S\tB", "T\tC", "S\tC"},
         "\"S\".\"A\",\"S\".\"C\"",
         "\"S\".\"A\",\"S\".\"C\""},
        {DB_NEC,
         RDB_RIQS1,
         "S",
         {"S\tA\t売上", "S\tB\t在庫", "S\tC\t顧客"},
         "\"S\".\"A\",\"S\".\"C\"",
         "A,C"},
        {DB_NEC, RDB_AVX, "", {"売上\tA", "在庫\tB", "\tC"}, "\"A\",\"C\"", "売上,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.db) + "/" + std::to_string(c.rdb));
        data_->api->lines = c.lines;
        // B is refused under every schema, including the empty one of AVX, where the entry is
        // ".B".
        data_->refused = {std::string(c.schema) + ".B"};
        connection_->put_DBKind(c.db);
        connection_->put_RDBKind(c.rdb);
        VARIANT exp, table;
        ASSERT_EQ(connection_->OpenTable(BSTR(c.schema), &exp, &table), S_OK);
        // Reads the upper bound of the first dimension and joins each element's text with commas.
        // BSTR elements come back without a type prefix.
        auto joined = [](const VARIANT& v) {
            LONG upper = -1;
            SafeArrayGetUBound(v.parray, 1, &upper);
            std::string out;
            for (LONG i = 0; i <= upper; ++i) out += (i ? "," : "") + Cell(v, i);
            return out;
        };
        EXPECT_EQ(joined(table), c.tables);
        EXPECT_EQ(joined(exp), c.exps);
    }
    // Columns: national text is plain text on PostgreSQL over ODBC only;
    // the name asked joins owner and table.
    for (const LONG db : {DB_ODBC, DB_DB2}) {
        // The driver answers the same VT_I2 value each time with PostgreSQL as the DBMS. Only on
        // ODBC does the Connection change it, so the two kinds read back different values.
        connection_->put_DBKind(db);
        data_->dbms = DBMS_POSTGRESQL;
        VARIANT column;
        ASSERT_EQ(connection_->OpenColumn(BSTR("S"), BSTR("T"), nullptr, &column), S_OK);
        EXPECT_EQ(Cell(column, 1, 0), db == DB_ODBC ? "2:1" : "2:2");
        EXPECT_EQ(data_->calls.back(), "DBColumnInfo S.T");
    }
    // A refusing driver leaves the outputs as they were.
    data_->api->infoResult = ZAN_ERROR;
    // The driver refuses the table request, yet OpenTable still returns S_OK, and the table output
    // keeps its VT_I4 value of 7. The exp output may be null here.
    VARIANT table = LongVariant(7);
    ASSERT_EQ(connection_->OpenTable(BSTR("S"), nullptr, &table), S_OK);
    EXPECT_EQ(table.vt, VT_I4);
}

}  // namespace
