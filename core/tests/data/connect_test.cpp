// Connecting through the test driver modules: the connect of each kind, the
// owner list, disconnecting, the database kind while connected, and the
// lifetime of data objects with their command files.
#include "com/classtable.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/datatypes.h"
#include "core/ownerinfo.h"
#include "datatest.h"
#include "frame/object.h"

namespace {

using namespace datatest;

class Connecting : public DataTest {};

TEST_F(Connecting, OdbcWithoutUserAsksTheDataSourceForTheRest) {
    Db2().reset(DB_ODBC);
    Db2().setConnectText("DSN=sales;UID=scott");
    auto data = NewData(DB_ODBC);
    // The fields are server, user and password; the user is empty while a password is given.
    const Connected r = ConnectOnly(data.get(), {"sales", "", "secret"});
    EXPECT_EQ(r.ok, 1);
    EXPECT_EQ(r.result, ZAN_OK);
    // No user, and no password either: the data source completes the
    // connection itself.
    EXPECT_EQ(Db2().CallsOf("ZanConnect"),
              std::vector<std::string>{"ZanConnect\tsales;;;\t768\t(null)\t"});
    BSTR server;
    data->GetServerName(&server);
    // The server name keeps the text as given, without the added semicolons.
    EXPECT_EQ(server, BSTR("sales"));

    // With a user the server text is passed as it is.
    Db2().reset(DB_ODBC);
    auto other = NewData(DB_ODBC);
    EXPECT_EQ(ConnectOnly(other.get(), {"sales", "scott", "tiger"}).ok, 1);
    // Here the call log shows "sales" unchanged, followed by scott and tiger.
    EXPECT_EQ(Db2().CallsOf("ZanConnect"),
              std::vector<std::string>{"ZanConnect\tsales\t768\tscott\ttiger"});
}

// The server text names the connection in answers and in the command file:
// without the passwords a connection text carries.
TEST_F(Connecting, TheServerNameHoldsNoPasswordOfTheConnectionText) {
    Db2().reset(DB_ODBC);
    auto data = NewData(DB_ODBC);
    const std::string text =
        "DRIVER={X};UID=scott; Pwd =odbc-secret;pqopt={sslmode=require password=pq-secret}";
    ASSERT_EQ(ConnectOnly(data.get(), {text, "", ""}).ok, 1);
    BSTR server;
    data->GetServerName(&server);
    // The pair written " Pwd =odbc-secret", spaces and all, is dropped with its separator. Inside
    // the braced pqopt value, password=pq-secret is dropped while sslmode=require stays.
    EXPECT_EQ(server, BSTR("DRIVER={X};UID=scott;pqopt={sslmode=require}"));
}

TEST_F(Connecting, AFailedConnectChangesNothingAndIsReported) {
    auto data = NewData(DB_ORACLE);
    // A first connect and disconnect leave "first" as the server name, which the failed connect
    // must not replace.
    ASSERT_EQ(Connect(data.get(), {"first", "scott", "tiger"}).ok, 1);
    LONG done = 0;
    data->Disconnect(&done);

    Oracle().failConnects(1, 1001, "ORA-01017: invalid username/password");
    Connected r = Connect(data.get(), {"second", "scott", "wrong"});
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.result, ZAN_ERROR);
    // The driver's message is shown exactly once and is also what LastError returns.
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_NE(shown()[0].find("ORA-01017: invalid username/password"), std::string::npos);
    EXPECT_EQ(LastError(data.get()), shown()[0]);
    BSTR server;
    data->GetServerName(&server);
    EXPECT_EQ(server, BSTR("first"));

    // A cancelled logon ends silently.
    Oracle().answerNext("ZanConnect", ZAN_CANCEL);
    r = Connect(data.get(), {"third", "scott", "tiger"});
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.result, ZAN_CANCEL);
    // The count staying at 1 shows the cancel added no message.
    EXPECT_EQ(shown().size(), 1u);
}

TEST_F(Connecting, DatabaseKindStaysWhileConnected) {
    auto data = NewData(DB_ORACLE);
    ASSERT_EQ(Connect(data.get()).ok, 1);
    // While connected the new kind is refused with the kind-while-connected message.
    EXPECT_EQ(data->put_DBKind(DB_NEC), apitest::MessageFailure(qorapi::kMsgKindWhileConnected));
    DB_KIND kind = DB_NONE;
    data->get_DBKind(&kind);
    EXPECT_EQ(kind, DB_ORACLE);
    // Still Oracle's traits: 130-byte names, Oracle's type names.
    LONG fits = 0;
    // A 130-letter name still fits, as it does only for Oracle in the next test.
    data->CheckRDANameLength(BSTR(std::string(130, 'A')), &fits);
    EXPECT_EQ(fits, 1);
    BSTR name;
    data->GetTypeName(2, &name);
    EXPECT_EQ(name, BSTR(GetDBTypeName(DB_ORACLE, 2)));
    EXPECT_NE(name, BSTR(GetDBTypeName(DB_NEC, 2)));
}

// Each object checks names against its own kind, whatever kind another
// object chose last.
TEST_F(Connecting, NameLengthsFollowEachObjectsKind) {
    auto oracle = NewData(DB_ORACLE);
    auto nec = NewData(DB_NEC);
    auto none = NewData();
    // These are 15 copies of one character. NEC accepts them as it accepts 30 letters, but not
    // with one letter more, so each counts like two letters there.
    const std::string kanji15 = [] {
        std::string s;
        for (int i = 0; i < 15; ++i) s += "表";
        return s;
    }();
    // An empty name fits no kind, and an object without a kind accepts no name. NEC stops after 30
    // letters and Oracle after 130.
    struct Case {
        std::string name;
        LONG oracle, nec, none;
    } cases[] = {
        {"", 0, 0, 0},
        {"A", 1, 1, 0},
        {std::string(30, 'A'), 1, 1, 0},
        {std::string(31, 'A'), 1, 0, 0},
        {kanji15, 1, 1, 0},
        {kanji15 + "A", 1, 0, 0},
        {std::string(130, 'A'), 1, 0, 0},
        {std::string(131, 'A'), 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Traced by length, since the names themselves are long.
        SCOPED_TRACE(c.name.size());
        LONG fits = -1;
        oracle->CheckRDANameLength(BSTR(c.name), &fits);
        EXPECT_EQ(fits, c.oracle);
        nec->CheckRDANameLength(BSTR(c.name), &fits);
        EXPECT_EQ(fits, c.nec);
        none->CheckRDANameLength(BSTR(c.name), &fits);
        EXPECT_EQ(fits, c.none);
    }
}

TEST_F(Connecting, StartingValues) {
    auto data = NewData();
    // Each out value is preset to something other than the expected start, so a call that writes
    // nothing fails.
    LONG value = -9;
    SERVEROS_KIND os = SV_OTHER;
    RDB_KIND rdb = RDB_OTHER;
    DBMS_KIND dbms = DBMS_OTHER;
    data->get_ServerOS(&os);
    data->get_ServerRDB(&rdb);
    data->get_DBMSKind(&dbms);
    EXPECT_EQ(os, SV_NONE);
    EXPECT_EQ(rdb, RDB_NONE);
    EXPECT_EQ(dbms, DBMS_NONE);
    data->get_AutomaticJoin(&value);
    EXPECT_EQ(value, 0);
    data->get_DispMessage(&value);
    EXPECT_EQ(value, 1);
    data->CanUseSelect(&value);
    EXPECT_EQ(value, 1);
    // With no error yet, the text is empty and the code is 0.
    EXPECT_EQ(LastError(data.get(), &value), "");
    EXPECT_EQ(value, 0);
    // Preset so a null result shows the call cleared it; with no kind set, type 2 has no name.
    BSTR name("x");
    data->GetTypeName(2, &name);
    EXPECT_TRUE(name.is_null());
    DATA_TYPE type = TYPE_NUM;
    data->GetDataType(2, &type);
    // Likewise type 2 maps to TYPE_UNKNOWN while no kind is set.
    EXPECT_EQ(type, TYPE_UNKNOWN);
    // The API object is reached through the data object.
    ComPtr<IQorApi> api;
    ASSERT_EQ(data->QueryInterface(IQorApi::kIid, api.put_void()), S_OK);
    DB_KIND kind = DB_ORACLE;
    api->get_DBKind(&kind);
    // The API object reports no kind, the same as the data object.
    EXPECT_EQ(kind, DB_NONE);
}

// -- the owner list --

TEST_F(Connecting, NoOwnersGiveOneNamelessOwner) {
    auto data = NewData(DB_ORACLE);
    const Connected r = Connect(data.get());
    // When the catalog lists no owners, a dummy owner with the empty name stands in as the only
    // one.
    EXPECT_EQ(r.ok, 1);
    LONG dummy = 0, count = 0;
    data->get_DummyOwner(&dummy);
    data->GetOwnerNum(&count);
    EXPECT_EQ(dummy, 1);
    EXPECT_EQ(count, 1);
    ComPtr<IDispatch> owner;
    data->GetOwner(BSTR(""), owner.put());
    EXPECT_TRUE(owner);
    BSTR name("x");
    // Indexes -1 and 1 lie outside the one owner; the name, preset to "x", comes back null each
    // time.
    data->GetOwnerName(-1, &name);
    EXPECT_TRUE(name.is_null());
    name = BSTR("x");
    data->GetOwnerName(1, &name);
    EXPECT_TRUE(name.is_null());
}

TEST_F(Connecting, OwnersAreListedOnceInTheirOrder) {
    // SCOTT comes twice and hr also appears as HR. The second SCOTT is dropped, hr stays beside
    // HR, and first appearance sets the order.
    for (const char* owner : {"SCOTT", "HR", "SCOTT", "スキーマ", "hr"}) {
        CatalogLine(Oracle(), ZAN_INFO_OWNER, {owner});
    }
    auto data = NewData(DB_ORACLE);
    EXPECT_EQ(Connect(data.get()).ok, 1);
    EXPECT_EQ(Owners(data.get()), (std::vector<std::string>{"SCOTT", "HR", "スキーマ", "hr"}));
    LONG dummy = 1;
    data->get_DummyOwner(&dummy);
    EXPECT_EQ(dummy, 0);
    // Names compare exactly; the empty name finds no owner here.
    ComPtr<IDispatch> owner;
    data->GetOwner(BSTR("hr"), owner.put());
    ComPtr<IOwnerInfo> info;
    ASSERT_TRUE(owner);
    owner->QueryInterface(IOwnerInfo::kIid, info.put_void());
    BSTR name;
    info->get_OwnerName(&name);
    EXPECT_EQ(name, BSTR("hr"));
    // The same pointer is reused, so finding nothing must clear it.
    data->GetOwner(BSTR(""), owner.put());
    EXPECT_FALSE(owner);
}

// NEC lists the owners of its tables; an AVX database has one nameless
// owner without looking at them.
TEST_F(Connecting, NecOwnersComeFromTheTableList) {
    for (auto row : std::vector<std::vector<const char*>>{
             {"SALES", "ORDERS"}, {"SALES", "ITEMS"}, {"HR", "STAFF"}}) {
        CatalogLine(Nec(), ZAN_INFO_TABLE, row);
    }
    auto data = NewData(DB_NEC);
    // Three table rows with two owners give SALES and HR once each, in the order first seen.
    EXPECT_EQ(Connect(data.get(), {"db", "u", "p", {}, RDB_RIQS2}).ok, 1);
    EXPECT_EQ(Owners(data.get()), (std::vector<std::string>{"SALES", "HR"}));

    auto avx = NewData(DB_NEC);
    Nec().reset(DB_NEC);
    for (auto row : std::vector<std::vector<const char*>>{{"SALES", "ORDERS"}}) {
        CatalogLine(Nec(), ZAN_INFO_TABLE, row);
    }
    // With RDB_AVX the one catalog row naming SALES is ignored.
    EXPECT_EQ(Connect(avx.get(), {"db", "u", "p", {}, RDB_AVX}).ok, 1);
    EXPECT_EQ(Owners(avx.get()), std::vector<std::string>{""});
    LONG dummy = 0;
    avx->get_DummyOwner(&dummy);
    EXPECT_EQ(dummy, 1);
}

// A failed owner request leaves the connection open; the owner members ask
// again on every call while the list stays empty, unless told not to.
TEST_F(Connecting, OwnersLoadOnDemandWhileTheListIsEmpty) {
    CatalogLine(Oracle(), ZAN_INFO_OWNER, {"SCOTT"});
    // The first two ZanDBInfoEx calls answer ZAN_NOT_CAPABLE; the third reaches the SCOTT line.
    Oracle().answerCalls("ZanDBInfoEx", ZAN_NOT_CAPABLE, 2);
    auto data = NewData(DB_ORACLE);
    data->put_DispMessage(0);
    const Connected r = Connect(data.get());
    // ok is 0 yet the result is ZAN_OK, because the connect itself worked and only the owner
    // request failed. Its text is kept as the last error even though messages are off.
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.result, ZAN_OK);
    EXPECT_EQ(LastError(data.get()), "この機能は使用できません。");

    LONG count = -1;
    // With NoCheckTable set, the empty list is not reloaded, so the only ZanDBInfoEx call is still
    // the connect's.
    data->put_NoCheckTable(1);
    data->GetOwnerNum(&count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Oracle().CallsOf("ZanDBInfoEx").size(), 1u);

    // Once this is cleared, the next call asks again and fails (count 0, 2 calls), and the one
    // after succeeds (count 1, 3 calls).
    data->put_NoCheckTable(0);
    data->GetOwnerNum(&count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Oracle().CallsOf("ZanDBInfoEx").size(), 2u);
    data->GetOwnerNum(&count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Oracle().CallsOf("ZanDBInfoEx").size(), 3u);
    // Now that the list holds SCOTT, no further request is made.
    data->GetOwnerNum(&count);
    EXPECT_EQ(Oracle().CallsOf("ZanDBInfoEx").size(), 3u);
}

TEST_F(Connecting, EveryCommandBecomesATableOfTheCommandOwner) {
    CatalogLine(Oracle(), ZAN_INFO_OWNER, {"SCOTT"});
    auto data = NewData(DB_ORACLE);
    ComPtr<IDispatch> fileDispatch;
    data->GetCommandFile(fileDispatch.put());
    ComPtr<ICommandFile> file;
    ASSERT_EQ(fileDispatch->QueryInterface(ICommandFile::kIid, file.put_void()), S_OK);
    // Two commands are made before connecting, with only their names set.
    for (const char* name : {"売上", "在庫"}) {
        ComPtr<IDispatch> command;
        file->NewCommand(command.put());
        ComPtr<ICommandInfo> info;
        command->QueryInterface(ICommandInfo::kIid, info.put_void());
        info->put_CommandName(BSTR(name));
    }
    EXPECT_EQ(Connect(data.get()).ok, 1);
    // The connect adds the command owner コマンドリスト after the catalog's owners. It gets one table per
    // command in the file's order and has its command-owner flag set.
    EXPECT_EQ(Owners(data.get()), (std::vector<std::string>{"SCOTT", "コマンドリスト"}));
    ComPtr<IDispatch> ownerDispatch;
    data->GetOwner(BSTR("コマンドリスト"), ownerDispatch.put());
    ComPtr<IOwnerInfo> owner;
    ASSERT_TRUE(ownerDispatch);
    ownerDispatch->QueryInterface(IOwnerInfo::kIid, owner.put_void());
    LONG tables = 0, commandOwner = 0;
    owner->GetTableNum(&tables);
    owner->get_CommandOwner(&commandOwner);
    EXPECT_EQ(tables, 2);
    EXPECT_EQ(commandOwner, 1);
    std::vector<std::string> names;
    for (LONG i = 0; i < tables; ++i) {
        BSTR name;
        owner->GetTableName(i, &name);
        names.push_back(name.str());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"売上", "在庫"}));

    // Renaming the command owner keeps its tables.
    data->put_CommandOwnerName(BSTR("Commands"));
    // The renamed owner keeps its place after SCOTT.
    EXPECT_EQ(Owners(data.get()), (std::vector<std::string>{"SCOTT", "Commands"}));
}

TEST_F(Connecting, DisconnectEmptiesTheOwnersAndKeepsTheServerName) {
    CatalogLine(Oracle(), ZAN_INFO_OWNER, {"SCOTT"});
    auto data = NewData(DB_ORACLE);
    ASSERT_EQ(Connect(data.get(), {"orcl", "scott", "tiger"}).ok, 1);
    LONG done = 0, count = 0;
    // NoCheckTable keeps GetOwnerNum from loading owners again, so the 0 below shows the list the
    // disconnect emptied.
    data->put_NoCheckTable(1);
    // A disconnect whose driver call fails still ends the connection.
    Oracle().answerNext("ZanDisconnect", ZAN_GENERAL_ERROR);
    EXPECT_EQ(data->Disconnect(&done), S_OK);
    EXPECT_EQ(done, 1);
    // The failed driver call shows no message.
    EXPECT_TRUE(shown().empty());
    data->GetOwnerNum(&count);
    EXPECT_EQ(count, 0);
    BSTR server;
    data->GetServerName(&server);
    EXPECT_EQ(server, BSTR("orcl"));
    // Not connected: the kind may change.
    EXPECT_EQ(data->put_DBKind(DB_DB2), S_OK);
}

// -- the lifetime of data objects --

// The command file and the owners link back to the data object without
// keeping it alive: releasing the last reference frees everything.
std::weak_ptr<void> LifetimeOf(IUnknown* object) {
    ComPtr<IParentLifetime> life;
    // Objects without IParentLifetime give an empty weak_ptr, which counts as expired. The expired
    // checks therefore pass for them too, and only the unexpired file check needs a real lifetime.
    if (FAILED(object->QueryInterface(IParentLifetime::kIid, life.put_void())) || !life) return {};
    return life->GetLifetime();
}

TEST_F(Connecting, DataObjectsAndTheirCommandFilesAreFreed) {
    CatalogLine(Oracle(), ZAN_INFO_OWNER, {"SCOTT"});
    auto data = NewData(DB_ORACLE);
    ComPtr<IDispatch> fileDispatch;
    data->GetCommandFile(fileDispatch.put());
    ComPtr<ICommandFile> file;
    fileDispatch->QueryInterface(ICommandFile::kIid, file.put_void());
    // Releasing this reference leaves `file` as the test's only hold on the command file.
    fileDispatch = nullptr;
    ComPtr<IDispatch> command;
    file->NewCommand(command.put());
    ASSERT_EQ(Connect(data.get()).ok, 1);
    // There are two owners, SCOTT and the command owner, since the file holds a command.
    ASSERT_EQ(Owners(data.get()).size(), 2u);
    ComPtr<IDispatch> owner;
    data->GetOwner(BSTR("SCOTT"), owner.put());
    ASSERT_TRUE(owner);
    const std::weak_ptr<void> dataLife = LifetimeOf(data.get());
    const std::weak_ptr<void> fileLife = LifetimeOf(file.get());
    const std::weak_ptr<void> ownerLife = LifetimeOf(owner.get());
    const std::weak_ptr<void> commandLife = LifetimeOf(command.get());
    // With owner and command released, only the data object and the file hold them.
    owner = nullptr;
    command = nullptr;

    // The command file outlives the data object it linked to.
    data = nullptr;
    EXPECT_TRUE(dataLife.expired());
    // The data object and its owner go together even though the file, which links to the data
    // object, is still held.
    EXPECT_TRUE(ownerLife.expired());
    ComPtr<IDispatch> link;
    file->get_VantorData(link.put());
    EXPECT_FALSE(link);
    EXPECT_FALSE(fileLife.expired());
    file = nullptr;
    EXPECT_TRUE(fileLife.expired());
    // The command goes with the file that holds it, not with the data object.
    EXPECT_TRUE(commandLife.expired());
}

}  // namespace
