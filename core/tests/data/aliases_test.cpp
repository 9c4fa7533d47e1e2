// Aliases and hidden schemas: the module settings, and the alias information
// rows 600 to 604 carried from a data object with a policy to a data object
// in web-service mode through a double of the web-service client.
#include <map>

#include "api/arrays.h"
#include "api/webclient.h"
#include "com/classtable.h"
#include "datatest.h"
#include "policyfiles.h"
#include "settings/profile.h"

namespace {

using namespace datatest;
using namespace policytest;

// Asks the data object whether one schema is hidden. The out value starts at -99, so a call that
// never writes it cannot pass for 0 or 1.
LONG Hidden(IVantorData* data, const std::string& schema) {
    LONG value = -99;
    EXPECT_EQ(data->IsHiddenSchema(BSTR(schema), &value), S_OK);
    return value;
}

class HiddenSchemas : public DataTest {
  protected:
    // Writes the HideSchemas key into HideSchemas.ini in the module folder. The section name is a
    // database kind, such as "Oracle" or "ODBC".
    void Write(const char* section, const std::string& value) {
        const std::string ini = (settings_.module() / "HideSchemas.ini").string();
        WritePrivateProfileString(section, "HideSchemas", value.c_str(), ini.c_str());
    }
};

TEST_F(HiddenSchemas, NamesAreTrimmedOfHalfWidthSpacesOnly) {
    // At 600 bytes, this single piece is longer than 511 bytes, so the case for it shows whether
    // the whole line was read.
    const std::string longName(600, 'L');
    Write("Oracle", " SYS , ,APP USER,TEMP  漢字,全角　," + longName + ",sys2");
    auto data = NewData(DB_ORACLE);
    struct Case {
        std::string schema;
        LONG hidden;
    };
    const Case cases[] = {
        {"SYS", 1},      {"", 1},  // the empty piece between two commas
        {"APP USER", 1}, {"TEMP  漢字", 1}, {"TEMP", 0},
        {"全角　", 1},   {"全角", 0},       {longName, 1},  // read whole, not cut at 511 bytes
        {"sys", 0},      {"sys2", 1},
    };
    // The schema is streamed with a failing case, so the report names the piece that went wrong.
    for (const Case& c : cases) EXPECT_EQ(Hidden(data.get(), c.schema), c.hidden) << c.schema;
}

// A data object with no kind answers 0 without reading. The first kind it does read (Oracle) is
// then kept. After the switch to ODBC, "SYS" stays hidden and "public" from the ODBC section stays
// visible.
TEST_F(HiddenSchemas, TheKindReadFirstStaysAndOwnersAreLeftOut) {
    Write("Oracle", "SYS,SYSTEM");
    Write("ODBC", "public");
    // Without a kind nothing is read, and the next question reads again.
    auto data = NewData();
    EXPECT_EQ(Hidden(data.get(), "SYS"), 0);
    data->put_DBKind(DB_ORACLE);
    EXPECT_EQ(Hidden(data.get(), "SYS"), 1);
    data->put_DBKind(DB_ODBC);
    EXPECT_EQ(Hidden(data.get(), "SYS"), 1);
    EXPECT_EQ(Hidden(data.get(), "public"), 0);

    // The Oracle catalog double lists four owners. SYS and SYSTEM are in the Oracle section, so
    // Owners leaves them out and keeps the rest in catalog order.
    for (const char* owner : {"SYS", "SCOTT", "SYSTEM", "HR"}) {
        CatalogLine(Oracle(), ZAN_INFO_OWNER, {owner});
    }
    // A fresh object is used here, so Oracle is its kind from the start, and the hidden list it
    // reads is the Oracle one.
    auto connected = NewData(DB_ORACLE);
    ASSERT_EQ(Connect(connected.get()).ok, 1);
    EXPECT_EQ(Owners(connected.get()), (std::vector<std::string>{"SCOTT", "HR"}));
}

// -- the rows from one data object to another --

// The web-service client as a double: every catalog request is answered from
// the rows the server's data object gives, or from a text the test sets.
class RowsClient final : public frame::Object<RowsClient, IQorApiSvc> {
  public:
    // Declares the IQorApiSvc members that are defined one by one below.
    FRAME_OVERRIDES(IQORAPISVC_MEMBERS)

    ComPtr<IVantorData> server;
    // Keyed by info number. An entry here replaces the server's rows for that number, which lets a
    // test feed the client a malformed answer.
    std::map<LONG, std::string> answers;  // in place of the server's rows
    // Each Connect and DBInfo call is logged as text. A 604 request with an empty name is logged
    // as "DBInfo 604,".
    std::vector<std::string> calls;
};

// Logs the server and the user id, ignores the other two strings, and always succeeds with an
// empty message.
HRESULT RowsClient::Connect(const BSTR& bstrServer, const BSTR& bstrUserID, const BSTR&,
                            const BSTR&, BSTR* pbstrMessage, LONG* plRet) {
    calls.push_back("Connect " + bstrServer.str() + "," + bstrUserID.str());
    *pbstrMessage = BSTR("");
    *plRet = ZAN_OK;
    return S_OK;
}

// The answer is chosen in order: a text set by the test first, then one owner "SCOTT" for any kind
// below 600. Otherwise the server's GetAliasInfo rows are used, each row followed by CRLF, and the
// server's return code is passed through.
HRESULT RowsClient::DBInfo(LONG lInfo, const BSTR& bstrName, BSTR* pbstrAnswer, LONG* plRet) {
    calls.push_back("DBInfo " + std::to_string(lInfo) + "," + bstrName.str());
    if (auto it = answers.find(lInfo); it != answers.end()) {
        *pbstrAnswer = BSTR(it->second);
        *plRet = ZAN_OK;
        return S_OK;
    }
    // The database's own catalog: one owner.
    if (lInfo < 600) {
        *pbstrAnswer = BSTR("SCOTT\r\n");
        *plRet = ZAN_OK;
        return S_OK;
    }
    VARIANT rows;
    // Starts at ZAN_UNKNOWN, so if GetAliasInfo leaves it unset, the client sees unknown rather
    // than success.
    LONG ret = ZAN_UNKNOWN;
    server->GetAliasInfo(lInfo, bstrName, &rows, &ret);
    *plRet = ret;
    std::string text;
    // When rows holds no texts (VT_EMPTY for an empty answer), TextsOf gives nothing, and the
    // answer text is empty.
    for (const std::string& row : qorapi::TextsOf(rows).value_or(std::vector<std::string>())) {
        text += row + "\r\n";
    }
    *pbstrAnswer = BSTR(text);
    return S_OK;
}

// The data object is not expected to run queries through this double here.
HRESULT RowsClient::QuerySQL(LONG, const BSTR&, LONG*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, LONG*) {
    return E_NOTIMPL;
}

HRESULT RowsClient::QueryPage(const BSTR&, LONG, LONG, LONG*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*,
                              LONG*, LONG*) {
    return E_NOTIMPL;
}

// Each property setter accepts the value and drops it with S_OK, so the data object can set up the
// client without failing.
#define ROWS_PUT(name, T)                          \
    HRESULT RowsClient::put_##name(frame::In<T>) { \
        return S_OK;                               \
    }
ROWS_PUT(DBKind, SHORT)
ROWS_PUT(RDBKind, SHORT)
ROWS_PUT(AcntName, BSTR)
ROWS_PUT(ConnectionID, BSTR)
ROWS_PUT(RDBDir, BSTR)
ROWS_PUT(RDBWorkFile, BSTR)
ROWS_PUT(RDBSchema, BSTR)
ROWS_PUT(Server, BSTR)
ROWS_PUT(UserID, BSTR)
ROWS_PUT(Password, BSTR)
ROWS_PUT(Timeout, LONG)
ROWS_PUT(URL, BSTR)
ROWS_PUT(ManagingFile, BSTR)
ROWS_PUT(DateFormat, BSTR)
ROWS_PUT(NumericExp, LONG)
ROWS_PUT(DataTypeLevel, LONG)
ROWS_PUT(ConnectTimeout, LONG)
ROWS_PUT(QueryTimeout, LONG)
ROWS_PUT(UpdateTimeout, LONG)
#undef ROWS_PUT

// The class table serves the double under the client's ProgID.
class RowsClientClass {
  public:
    // Registers the ProgID entry with a library path that does not exist. It then registers
    // factory_ as the in-process class object, so creations of CLSID_QorApiSvc are answered by the
    // factory.
    RowsClientClass() : factory_(MakeComObject<Factory>()) {
        EXPECT_EQ(RegisterServerClass(CLSID_QorApiSvc, kQorApiSvcProgId, "/nonexistent/web.so"),
                  S_OK);
        EXPECT_EQ(CoRegisterClassObject(CLSID_QorApiSvc, factory_.get(), CLSCTX_INPROC_SERVER,
                                        REGCLS_MULTIPLEUSE, &cookie_),
                  S_OK);
    }
    // Undoes the two registrations in the reverse order of the constructor.
    ~RowsClientClass() {
        CoRevokeClassObject(cookie_);
        UnregisterServerClass(CLSID_QorApiSvc);
    }
    // What every client created from now on is set up with.
    ComPtr<IVantorData> server;
    // Copied into each client when it is created. A later change does not reach a client that
    // already exists.
    std::map<LONG, std::string> answers;
    // The most recently created client, or null before any creation.
    RowsClient* last() const { return factory_->last.get(); }

  private:
    struct Factory final : ComImpl<IClassFactory> {
        // Each creation replaces `last` and copies `server` and `answers` from the owner at that
        // moment. Bind must therefore have run before the first creation, since `owner` starts
        // null.
        HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppvObject) override {
            last = MakeComObject<RowsClient>();
            last->server = owner->server;
            last->answers = owner->answers;
            // The cast picks the IQorApiSvc base, so QueryInterface is reached through that
            // interface of the new object.
            return static_cast<IQorApiSvc*>(last.get())->QueryInterface(riid, ppvObject);
        }
        HRESULT LockServer(BOOL) override { return S_OK; }
        ComPtr<RowsClient> last;
        RowsClientClass* owner = nullptr;
    };
    ComPtr<Factory> factory_;
    DWORD cookie_ = 0;

  public:
    // Sets the factory's back pointer once this object sits at its final address. AliasRows calls
    // it from its constructor.
    void Bind() { factory_->owner = this; }
};

// The alias set "公開": an owner without a name, Japanese names, a withheld
// column, conditions joined by OR, select lists; the user's actions set.
Policy AliasPolicy() {
    Source s = SalesSource();
    User u = s.users[0];
    // Sets the user actions the client must later report the same as the server: update mode 5, a
    // hidden tree, and SQL not editable.
    u.updateMode = 5;
    u.hideTree = 1;
    u.notEditSql = 1;
    u.tables = {{"", ""}};
    s.users = {u};
    s.aliasSet = "公開";
    // A fixed value for SCOTT.EMP.DEPTNO. In the server's answers it shows up as the condition
    // "DEPTNO|3|0|0|10|1".
    s.fixed = {{"SCOTT", "EMP", "DEPTNO", "10"}};
    // SCOTT.EMP's SAL has an empty alias and is the column that 602 leaves out. The two conditions
    // are on SCOTT.EMP.ENAME and on 営業.売上.金額.
    AliasSet set{"公開",
                 {{"", "T0", "無名表", {{"C", "列", 1}}},
                  {"SCOTT",
                   "EMP",
                   "社員",
                   {{"ENAME", "氏名", 2}, {"SAL", "", 3}, {"DEPTNO", "部門", 3, {{"営業", "10"}}}}},
                  {"営業", "売上", "売上表", {{"金額", "金額α", 3}}}},
                 {{"SCOTT", "EMP", "ENAME", "A%", 12, 1}, {"営業", "売上", "金額", "100", 3}}};
    return {{s}, {set}};
}

class AliasRows : public DataTest {
  protected:
    // Binds before any test body runs, so every client created in a test sees this fixture's
    // settings.
    AliasRows() { clients_.Bind(); }

    // The server's data object, logged on through the policy.
    ComPtr<IVantorData> Server() {
        // Writes the policy, then logs the server object on as tanaka to the data source 営業.
        WritePolicy(settings_.root() / "policy.pol", AliasPolicy());
        auto data = NewData();
        data->put_PolicyFile(BSTR((settings_.root() / "policy.pol").string()));
        const Connected r = Connect(data.get(), {"営業", "tanaka", "pw"});
        EXPECT_EQ(r.ok, 1) << LastError(data.get());
        return data;
    }
    // A data object in web-service mode whose client asks `server`.
    ComPtr<IVantorData> Client(IVantorData* server, Connected* r) {
        // Set before Connect, because the client is created during Connect and copies `server` at
        // that moment.
        clients_.server = server;
        auto data = NewData(DB_ORACLE);
        data->put_WebService(BSTR("http://ws.example/vantor"));
        *r = Connect(data.get(), {"営業", "tanaka", "pw"});
        return data;
    }

    RowsClientClass clients_;
};

// aliasTable starts at -1, so an unanswered IsAliasTable differs from both 0 and 1.
struct Answers {
    std::string tableAlias, columnAlias;
    LONG aliasTable = -1;
    std::vector<std::string> conditions;
};

// Gathers everything one data object says about a table and a column. Each condition is written as
// name|type|andOr|op|param|ok, so two objects can be compared as strings.
Answers AnswersOf(IVantorData* data, const char* owner, const char* table, const char* column) {
    Answers a;
    BSTR text;
    data->GetTableAlias(BSTR(owner), BSTR(table), &text);
    a.tableAlias = text.str();
    data->GetColumnAlias(BSTR(owner), BSTR(table), BSTR(column), &text);
    a.columnAlias = text.str();
    data->IsAliasTable(BSTR(owner), BSTR(table), &a.aliasTable);
    LONG count = 0;
    data->GetAliasConditionNum(BSTR(owner), BSTR(table), &count);
    for (LONG i = 0; i < count; ++i) {
        BSTR name, param;
        SHORT type = 0, andOr = 0, op = 0, open = 0, close = 0;
        LONG ok = 0;
        data->GetAliasConditionInfo(BSTR(owner), BSTR(table), i, &name, &type, &andOr, &op, &param,
                                    &open, &close, &ok);
        a.conditions.push_back(name.str() + "|" + std::to_string(type) + "|" +
                               std::to_string(andOr) + "|" + std::to_string(op) + "|" +
                               param.str() + "|" + std::to_string(ok));
    }
    return a;
}

// The cases include an unknown table (SCOTT.DEPT) and a lower-case owner. On these, the client
// must also answer exactly as the server does.
TEST_F(AliasRows, AClientInWebServiceModeAnswersAsTheServer) {
    auto server = Server();
    Connected r;
    auto client = Client(server.get(), &r);
    ASSERT_EQ(r.ok, 1) << LastError(client.get());
    EXPECT_EQ(r.result, ZAN_OK);

    struct Case {
        const char* owner;
        const char* table;
        const char* column;
    };
    const Case cases[] = {
        {"", "T0", "C"},           {"SCOTT", "EMP", "ENAME"}, {"SCOTT", "EMP", "DEPTNO"},
        {"SCOTT", "EMP", "SAL"},   {"営業", "売上", "金額"},  {"SCOTT", "DEPT", "LOC"},
        {"scott", "EMP", "ENAME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.owner) + "." + c.table + "." + c.column);
        const Answers a = AnswersOf(server.get(), c.owner, c.table, c.column);
        const Answers b = AnswersOf(client.get(), c.owner, c.table, c.column);
        EXPECT_EQ(b.tableAlias, a.tableAlias);
        EXPECT_EQ(b.columnAlias, a.columnAlias);
        EXPECT_EQ(b.aliasTable, a.aliasTable);
        EXPECT_EQ(b.conditions, a.conditions);
    }
    // The server's answers are the policy's, so the comparison means something.
    EXPECT_EQ(AnswersOf(server.get(), "SCOTT", "EMP", "ENAME").conditions,
              (std::vector<std::string>{"ENAME|2|1|12|A%|1", "DEPTNO|3|0|0|10|1"}));
    // The server starts at -1 and the client at -2, so a member that sets neither value fails the
    // comparison.
    for (auto member : {&IVantorData::IsAutoMacroMode, &IVantorData::IsHideDBTree,
                        &IVantorData::CanEditSQL, &IVantorData::IsInsertVantor,
                        &IVantorData::IsUpdateVantor, &IVantorData::IsDeleteVantor}) {
        LONG a = -1, b = -2;
        (server.get()->*member)(&a);
        (client.get()->*member)(&b);
        EXPECT_EQ(b, a);
    }
    LONG value = -1;
    client->IsUseableColumn(BSTR("SCOTT"), BSTR("EMP"), BSTR("SAL"), &value);
    EXPECT_EQ(value, 1);  // the web service decides
}

// Row layouts, as the cases show them. 600 lists owners, with "\t" for the owner without a name.
// 601 lists the tables of one owner. 602 takes "owner\ttable". 603 gives every condition as eight
// fields. 604 gives four lines.
TEST_F(AliasRows, TheServerGivesRowsAsTheyAreAsked) {
    auto server = Server();
    struct Case {
        LONG kind;
        const char* name;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {600, "", {"\t", "SCOTT\tSCOTT", "営業\t営業"}},
        {601, "SCOTT", {"EMP\t社員"}},
        {601, "", {"T0\t無名表"}},
        {601, "HR", {}},
        // The owner ends at the first tab: an owner without a name keeps its
        // place; the withheld column is left out.
        {602, "\tT0", {"C\t列\t1"}},
        {602, "SCOTT\tEMP", {"ENAME\t氏名\t2", "DEPTNO\t部門\t3"}},
        {602, "SCOTT\tDEPT", {}},
        {603,
         "",
         {"SCOTT\tEMP\tENAME\tA%\t12\t1\t0\t0", "SCOTT\tEMP\tDEPTNO\t10\t0\t0\t0\t0",
          "営業\t売上\t金額\t100\t3\t0\t0\t0"}},
        {604, "", {"1", "1", "1", "5"}},
        {599, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.name);
        VARIANT rows;
        LONG ret = -99;
        ASSERT_EQ(server->GetAliasInfo(c.kind, BSTR(c.name), &rows, &ret), S_OK);
        EXPECT_EQ(ret, 0);
        // No rows still returns 0, with an empty VARIANT, as for 599 and an unknown owner.
        if (c.rows.empty()) {
            EXPECT_EQ(rows.vt, VT_EMPTY);
        } else {
            EXPECT_EQ(qorapi::TextsOf(rows).value_or(std::vector<std::string>{"?"}), c.rows);
        }
    }
}

TEST_F(AliasRows, AFieldARowCannotCarryRefusesTheRequest) {
    Policy p = AliasPolicy();
    // tables[1] is SCOTT.EMP. A tab in its alias cannot be carried by a tab-separated row.
    p.aliases[0].tables[1].alias = "社\t員";
    // A CRLF in a parameter cannot fit in a CRLF-ended row, so 603, which lists every condition,
    // is refused. Table 601 for 営業 holds neither field and still answers 0.
    p.aliases[0].conditions.push_back({"営業", "売上", "金額", "1\r\n2", 0});
    WritePolicy(settings_.root() / "policy.pol", p);
    auto server = NewData();
    server->put_PolicyFile(BSTR((settings_.root() / "policy.pol").string()));
    ASSERT_EQ(Connect(server.get(), {"営業", "tanaka", "pw"}).ok, 1);
    for (LONG kind : {601, 603}) {
        VARIANT rows;
        LONG ret = 0;
        server->GetAliasInfo(kind, BSTR("SCOTT"), &rows, &ret);
        EXPECT_EQ(ret, ZAN_NOT_CAPABLE) << kind;
        EXPECT_EQ(rows.vt, VT_EMPTY) << kind;
    }
    VARIANT rows;
    LONG ret = -1;
    server->GetAliasInfo(601, BSTR("営業"), &rows, &ret);
    EXPECT_EQ(ret, 0);
}

TEST_F(AliasRows, MalformedRowsRefuseTheConnect) {
    auto server = Server();
    struct Case {
        LONG kind;
        std::string answer;
    };
    // Each case spoils one kind: a wrong field count, a field that is not a number, a number
    // outside SHORT (70000, -40000), or three lines where 604 needs four.
    const Case cases[] = {
        {600, "SCOTT\r\n"},
        {601, "EMP\t社員\textra\r\n"},
        {602, "ENAME\t氏名\r\n"},
        {602, "ENAME\t氏名\t2x\r\n"},
        {602, "ENAME\t氏名\t70000\r\n"},
        {603, "SCOTT\tEMP\tENAME\tA%\t12\t1\t0\r\n"},
        {603, "SCOTT\tEMP\tENAME\tA%\t12\t1\t0\t-40000\r\n"},
        {604, "1\r\n1\r\n1\r\n"},
        {604, "1\r\n1\r\n1\r\nfive\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Replaced before Client, so the client created for this case copies only this one spoiled
        // answer.
        clients_.answers = {{c.kind, c.answer}};
        Connected r;
        auto client = Client(server.get(), &r);
        EXPECT_EQ(r.ok, 0);
        EXPECT_EQ(r.result, ZAN_LOGON_DENIED);
        EXPECT_NE(LastError(client.get()).find("Webサービス"), std::string::npos);
        // No half-applied set: the client answers as without a policy.
        LONG value = -1;
        client->GetAliasConditionNum(BSTR("SCOTT"), BSTR("EMP"), &value);
        EXPECT_EQ(value, 0);
        client->IsAliasTable(BSTR("SCOTT"), BSTR("EMP"), &value);
        EXPECT_EQ(value, 0);
        ComPtr<IQorApi> api;
        ASSERT_EQ(client->QueryInterface(IQorApi::kIid, api.put_void()), S_OK);
        LONG connected = -1;
        api->IsConnected(&connected);
        EXPECT_EQ(connected, 0);
    }
}

// A web service whose owner list is empty leaves no policy, whatever its
// user actions say.
TEST_F(AliasRows, AnEmptyOwnerListLeavesNoPolicy) {
    auto server = Server();
    // A lone CRLF gives an empty owner list. The policy's actions (mode 5, SQL not editable) are
    // then not applied, and 604 is never asked.
    clients_.answers = {{600, "\r\n"}};
    Connected r;
    auto client = Client(server.get(), &r);
    ASSERT_EQ(r.ok, 1) << LastError(client.get());
    LONG value = -1;
    client->IsAutoMacroMode(&value);
    EXPECT_EQ(value, 0);
    client->CanEditSQL(&value);
    EXPECT_EQ(value, 1);
    for (const std::string& call : clients_.last()->calls) EXPECT_NE(call, "DBInfo 604,");
}

// A policy data source whose server text holds a host, a line feed and a
// web-service address is reached through the web service; one without a line
// feed clears the address again. JDBC connects as ODBC.
TEST_F(AliasRows, APolicyServerWithAnAddressGoesThroughTheWebService) {
    policytest::Source web;
    web.name = "遠隔";
    web.kind = qorDB_JDBC;
    // The host comes before the line feed, and the web-service address after it.
    web.server = "dbhost\nhttp://ws.example/vantor";
    web.user = "dbuser";
    web.users = {{"tanaka", "pw", 0, 0, 0, 0, {{"", ""}}}};
    policytest::Source local = web;
    local.name = "手元";
    local.server = "localdsn";
    const std::filesystem::path file = settings_.root() / "policy.pol";
    policytest::WritePolicy(file, {{web, local}, {}});
    // Resets the direct driver double for ODBC, so its ZanConnect calls can be counted.
    Db2().reset(DB_ODBC);

    auto data = NewData();
    data->put_PolicyFile(BSTR(file.string()));
    ASSERT_EQ(Connect(data.get(), {"遠隔", "tanaka", "pw"}).ok, 1) << LastError(data.get());
    DB_KIND kind = DB_NONE;
    data->get_DBKind(&kind);
    EXPECT_EQ(kind, DB_ODBC);
    ASSERT_TRUE(clients_.last());
    // The client's first call carries the host from before the line feed and the data source's
    // user.
    EXPECT_EQ(clients_.last()->calls.at(0), "Connect dbhost,dbuser");
    ComPtr<IQorApi> api;
    ASSERT_EQ(data->QueryInterface(IQorApi::kIid, api.put_void()), S_OK);
    BSTR address;
    api->get_WebService(&address);
    EXPECT_EQ(address, BSTR("http://ws.example/vantor"));
    // Going through the web service, the direct driver is never asked to connect.
    EXPECT_TRUE(Db2().CallsOf("ZanConnect").empty());
    LONG done = 0;
    data->Disconnect(&done);

    // A later logon to a data source without a line feed clears the address and connects directly
    // once.
    ASSERT_EQ(Connect(data.get(), {"手元", "tanaka", "pw"}).ok, 1) << LastError(data.get());
    api->get_WebService(&address);
    EXPECT_EQ(address, BSTR(""));
    EXPECT_EQ(Db2().CallsOf("ZanConnect").size(), 1u);
}

}  // namespace
