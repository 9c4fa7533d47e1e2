// Binding a database kind: the driver module of each kind loaded by its
// absolute path, the SQL Server object created by its ProgID, what a missing
// module leaves behind, and the properties of web-service mode.
#include <filesystem>

#include "apitest.h"
#include "com/classtable.h"
#include "com/errorinfo.h"
#include "frame/registration.h"

namespace {

using namespace apitest;

class Binding : public ApiTest {};

// A request that reaches the bound service without a connection.
LONG Commit(IQorApi* api) {
    LONG ret = 12345;
    EXPECT_EQ(api->Transact(ZAN_TRANSACT_COMMIT, &ret), S_OK);
    return ret;
}

TEST_F(Binding, EachKindBindsItsServiceOrIsRefused) {
    SqlServerDouble sqlServer;
    const zantest::Script* none = nullptr;
    struct Case {
        LONG kind;
        const zantest::Script* module;  // the module that serves it; null: none
        bool sqlServer;
    } cases[] = {
        {0, none, false},        {DB_ORACLE, &Oracle(), false},
        {DB_NEC, &Nec(), false}, {DB_FUJITSU, &Fujitsu(), false},
        {DB_DB2, &Db2(), false}, {DB_ODBC, &Db2(), false},
        {6, none, false},        {DB_SQLSERVER, none, true},
        {8, none, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        for (const zantest::Script* s : {&Oracle(), &Nec(), &Fujitsu(), &Db2()}) s->reset(1);
        auto api = NewApi();
        const bool valid = c.module || c.sqlServer;
        const HRESULT hr = api->put_DBKind(static_cast<DB_KIND>(c.kind));
        DB_KIND kind = DB_NONE;
        api->get_DBKind(&kind);
        if (!valid) {
            EXPECT_EQ(hr, MessageFailure(512));
            const ErrorReport e = TakeError();
            EXPECT_EQ(e.source, "TOLQ.QorApi.1");
            EXPECT_EQ(e.description, "不正なプロパティ値です。");
            EXPECT_EQ(e.guid, GUID_NULL);
            EXPECT_EQ(kind, DB_NONE);
            continue;
        }
        ASSERT_EQ(hr, S_OK);
        EXPECT_EQ(kind, c.kind);
        if (c.sqlServer) {
            ASSERT_TRUE(sqlServer.last());
            EXPECT_EQ(sqlServer.last()->calls, std::vector<std::string>{"DBKind 7"});
            EXPECT_EQ(Commit(api.get()), ZAN_OK);
            EXPECT_EQ(sqlServer.last()->calls.back(), "Transact 0");
            continue;
        }
        // The request reaches the kind's module, and only it.
        EXPECT_EQ(Commit(api.get()), ZAN_NOT_CONNECT);
        for (const zantest::Script* s : {&Oracle(), &Nec(), &Fujitsu(), &Db2()}) {
            EXPECT_EQ(s->CallsOf("ZanTransact").size(), s == c.module ? 1u : 0u);
        }
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(Binding, NecIsConnectedOnlyWithItsOwnArguments) {
    auto nec = Bound(DB_NEC);
    LONG ret = 12345;
    EXPECT_EQ(nec->Connect(BSTR("srv"), BSTR("u"), BSTR("p"), BSTR(), &ret), MessageFailure(516));
    EXPECT_EQ(TakeError().description, "サポートされていないメソッドです。");
    EXPECT_EQ(ret, -1);
    EXPECT_TRUE(Nec().CallsOf("ZanConnect").empty());

    EXPECT_EQ(nec->ConnectNEC(BSTR("srv"), BSTR("u"), BSTR("p"), BSTR("acnt"), BSTR(), BSTR("/rdb"),
                              BSTR("work"), BSTR("schema"), RDB_RIQS2, &ret),
              S_OK);
    EXPECT_EQ(ret, ZAN_OK);
    EXPECT_EQ(
        Nec().CallsOf("ZanConnect"),
        std::vector<std::string>{"ZanConnect\tsrv\tu\tp\tacnt\t(null)\t/rdb\twork\tschema\t1"});
    LONG connected = 0;
    nec->IsConnected(&connected);
    EXPECT_EQ(connected, 1);

    // Any other driver lacks NEC's connect.
    auto oracle = Bound(DB_ORACLE);
    EXPECT_EQ(oracle->ConnectNEC(BSTR("srv"), BSTR("u"), BSTR("p"), BSTR(), BSTR(), BSTR(), BSTR(),
                                 BSTR(), RDB_NONE, &ret),
              MessageFailure(516));
}

TEST_F(Binding, AMissingModuleLeavesTheObjectUnboundAndSaysWhy) {
    testsupport::TempFolder empty;
    auto api = Bound(DB_ORACLE);
    ConnectOk(api.get());
    LONG ret = 0;
    ASSERT_EQ(api->Disconnect(&ret), S_OK);

    SetDriverFolder(empty.path().string());
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(api->put_DBKind(DB_ORACLE), E_FAIL);
    EXPECT_FALSE(TakeError().present);
    const std::vector<QorMessage> shown = messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find((empty.path() / "qorapio.so").string()), std::string::npos)
        << shown[0].text;
    EXPECT_EQ(shown[0].caption, "[TOLQ] Vantor");
    EXPECT_EQ(shown[0].icon, MessageIcon::Error);

    DB_KIND kind = DB_ORACLE;
    api->get_DBKind(&kind);
    EXPECT_EQ(kind, DB_NONE);
    LONG connected = 1;
    api->IsConnected(&connected);
    EXPECT_EQ(connected, 0);
    // No function of the module bound before is called any more.
    Oracle().reset(DB_ORACLE);
    ret = 12345;
    EXPECT_EQ(api->Transact(ZAN_TRANSACT_COMMIT, &ret), MessageFailure(515));
    EXPECT_EQ(ret, 12345);
    EXPECT_TRUE(Oracle().Calls().empty());

    // Without DispMessage the failure is silent.
    api->put_DispMessage(0);
    EXPECT_EQ(api->put_DBKind(DB_DB2), E_FAIL);
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(Binding, ASqlServerObjectThatCannotBeCreatedLeavesTheObjectUnbound) {
    auto api = NewApi();
    EXPECT_EQ(api->put_DBKind(DB_SQLSERVER), E_FAIL);
    DB_KIND kind = DB_ORACLE;
    api->get_DBKind(&kind);
    EXPECT_EQ(kind, DB_NONE);
    const std::vector<QorMessage> shown = messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("QorApi4AdoNet.QorAdo"), std::string::npos) << shown[0].text;
}

TEST_F(Binding, RebindingLoadsTheModuleAgain) {
    auto api = Bound(DB_ORACLE);
    LONG ret = 12345;
    EXPECT_EQ(api->Disconnect(&ret), S_OK);
    EXPECT_EQ(ret, ZAN_NOT_CONNECT);

    // The same kind again, now from a folder whose module lacks most exports.
    SetDriverFolder(PartialModules());
    ASSERT_EQ(api->put_DBKind(DB_ORACLE), S_OK);
    ret = 12345;
    EXPECT_EQ(api->Disconnect(&ret), MessageFailure(516));
    EXPECT_EQ(ret, 12345);
    ConnectOk(api.get());
    EXPECT_EQ(Partial().CallsOf("ZanConnect").size(), 1u);

    // Connected, the kind cannot change; it can in web-service mode.
    EXPECT_EQ(api->put_DBKind(DB_DB2), MessageFailure(513));
    EXPECT_EQ(TakeError().description, "接続中にデータベースの変更はできません。");
    api->put_WebService(BSTR("http://svc/"));
    EXPECT_EQ(api->put_DBKind(DB_DB2), S_OK);
}

TEST_F(Binding, ModulesComeFromTheNamedFolderOrTheInstallationFolder) {
    const std::filesystem::path installed = settings_.module();
    // The test modules' folder, from where the test runs.
    const std::string relative =
        std::filesystem::relative(ZAN_TEST_MODULES, std::filesystem::current_path()).string();
    struct Case {
        std::string setting;  // "" names none
        bool installedModule;
        bool binds;
    } cases[] = {
        // The cases without a module come first: the loader knows a module
        // by every path it was once loaded through.
        {"", false, false},
        // A relative folder would be looked for from wherever the program
        // runs: it is not used.
        {relative, false, false},
        {ZAN_TEST_MODULES, false, true},
        {"", true, true},
        {relative, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting + (c.installedModule ? " installed" : ""));
        SetDriverFolder(c.setting);
        std::filesystem::remove(installed / "qorapio.so");
        if (c.installedModule) {
            std::filesystem::create_symlink(zantest::ModulePath("qorapio.so"),
                                            installed / "qorapio.so");
        }
        auto api = NewApi();
        api->put_DispMessage(0);
        EXPECT_EQ(api->put_DBKind(DB_ORACLE), c.binds ? S_OK : E_FAIL);
    }
}

TEST_F(Binding, WebServiceModeKeepsTheKindAndCompletesTheAddress) {
    struct Case {
        const char* given;
        const char* stored;
    } cases[] = {
        {"http://host/svc/", "http://host/svc/QorWebSvc.dll?Handler=Default"},
        {"http://host/svc/QorWebSvc.dll?wsdl", "http://host/svc/QorWebSvc.dll?wsdl"},
        {"http://host/svc/QorWebSvc.dll?WSDL",
         "http://host/svc/QorWebSvc.dll?WSDLQorWebSvc.dll?Handler=Default"},
        {"", "QorWebSvc.dll?Handler=Default"},
    };
    auto api = NewApi();
    for (const Case& c : cases) {
        ASSERT_EQ(api->put_TargetURL(BSTR(c.given)), S_OK);
        BSTR url;
        api->get_TargetURL(&url);
        EXPECT_EQ(url, BSTR(c.stored)) << c.given;
    }

    // An address switches the mode on and is the service's address as well;
    // no module is loaded for a kind then.
    testsupport::TempFolder empty;
    SetDriverFolder(empty.path().string());
    api->put_WebService(BSTR("http://host/web/"));
    BSTR url;
    api->get_TargetURL(&url);
    EXPECT_EQ(url, BSTR("http://host/web/QorWebSvc.dll?Handler=Default"));
    EXPECT_EQ(api->put_DBKind(DB_DB2), S_OK);
    DB_KIND kind = DB_NONE;
    api->get_DBKind(&kind);
    EXPECT_EQ(kind, DB_DB2);
    EXPECT_EQ(api->put_DBKind(static_cast<DB_KIND>(6)), MessageFailure(512));

    // An empty address ends the mode and leaves the service address.
    api->put_WebService(BSTR(""));
    api->get_TargetURL(&url);
    EXPECT_EQ(url, BSTR("http://host/web/QorWebSvc.dll?Handler=Default"));
    api->put_DispMessage(0);
    EXPECT_EQ(api->put_DBKind(DB_DB2), E_FAIL);
    EXPECT_TRUE(messages().empty());
}

TEST_F(Binding, TheClassAndItsStartingState) {
    ASSERT_EQ(DllRegisterServer(), S_OK);
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID("TOLQ.QorApi.1", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_QorApi);
    ComPtr<IQorApi> api;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IQorApi::kIid, api.put_void()), S_OK);

    auto errors = api.As<ISupportErrorInfo>();
    ASSERT_TRUE(errors);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IQorApi::kIid), S_OK);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IDispatch::kIid), S_FALSE);

    DB_KIND kind = DB_ORACLE;
    LONG connected = 1, dispMessage = 0, useQorWeb = 1;
    BSTR text("x");
    EXPECT_EQ(api->get_DBKind(&kind), S_OK);
    EXPECT_EQ(kind, DB_NONE);
    api->IsConnected(&connected);
    EXPECT_EQ(connected, 0);
    api->get_DispMessage(&dispMessage);
    EXPECT_EQ(dispMessage, 1);
    api->get_UseQorWeb(&useQorWeb);
    EXPECT_EQ(useQorWeb, 0);
    api->get_ConnectionString(&text);
    EXPECT_TRUE(text.empty());
    ZAN_RETURN_VALUE untouched = ZAN_CANCEL;
    EXPECT_EQ(api->get_Dummy(&untouched), S_OK);
    EXPECT_EQ(untouched, ZAN_CANCEL);

    // Late-bound callers find the members by their DISPIDs.
    const char* names[] = {"TargetURL"};
    DISPID id = 0;
    ASSERT_EQ(api->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    EXPECT_EQ(id, 104);
    EXPECT_EQ(DllUnregisterServer(), S_OK);
}

}  // namespace
