/*
 * Test support for the API object: TakeError reads and clears the thread's COM error information,
 * and FakeQorAdo stands in for the SQL Server object, recording each call as a line in `calls` and
 * answering with its public fields. SqlServerDouble registers a class factory for that object's
 * CLSID for its own lifetime and keeps the last object created. The ApiTest fixture points the
 * settings at the test module folder, resets each module's script to its database kind, and
 * captures message boxes. Modules are loaded once per path and kept for the whole test program.
 */
#include "apitest.h"

#include "api/arrays.h"

#include <map>

#include "com/classtable.h"
#include "com/errorinfo.h"
#include "settings/registry.h"

namespace apitest {

ErrorReport TakeError() {
    ErrorReport report;
    ComPtr<IErrorInfo> info;
    // GetErrorInfo hands over the thread's error information and clears it, so a second call finds
    // nothing and present stays false.
    if (GetErrorInfo(0, info.put()) != S_OK || !info) return report;
    report.present = true;
    info->GetGUID(&report.guid);
    BSTR text;
    info->GetSource(&text);
    report.source = text.str();
    info->GetDescription(&text);
    report.description = text.str();
    return report;
}

// -- the SQL Server double --

HRESULT FakeQorAdo::Connect(const BSTR& bstrServer, const BSTR& bstrUserID,
                            const BSTR& bstrPassword, const BSTR& bstrOption,
                            BSTR* pbstrDescription, LONG* pfRet) {
    // The line is "Connect server,user,password,option", password included, so tests can check
    // every argument exactly.
    Call("Connect " + bstrServer.str() + "," + bstrUserID.str() + "," + bstrPassword.str() + "," +
         bstrOption.str());
    *pbstrDescription = BSTR(connectMessage);
    *pfRet = connectResult;
    return S_OK;
}

HRESULT FakeQorAdo::Disconnect(LONG* pfRet) {
    Call("Disconnect");
    *pfRet = disconnectResult;
    return S_OK;
}

HRESULT FakeQorAdo::DBInfo(LONG linfo, const BSTR& bstrName, VARIANT* pbstrInfo, LONG* plRet) {
    Call("DBInfo " + std::to_string(linfo) + "," + bstrName.str());
    *plRet = infoResult;
    // The vector is written only for ZAN_OK; for any other result, pbstrInfo is left untouched.
    if (infoResult == ZAN_OK) {
        qorapi::PutVector<BSTR>(pbstrInfo, VT_BSTR, infoLines.size(),
                                [&](std::size_t i) { return BSTR(infoLines[i]); });
    }
    return S_OK;
}

HRESULT FakeQorAdo::get_DBKind(SHORT* pVal) {
    *pVal = DB_SQLSERVER;
    return S_OK;
}

HRESULT FakeQorAdo::put_DBKind(SHORT newVal) {
    Call("DBKind " + std::to_string(newVal));
    return S_OK;
}

HRESULT FakeQorAdo::put_ConnectTimeout(LONG newVal) {
    Call("ConnectTimeout " + std::to_string(newVal));
    return S_OK;
}

HRESULT FakeQorAdo::put_QueryTimeout(LONG newVal) {
    Call("QueryTimeout " + std::to_string(newVal));
    return S_OK;
}

HRESULT FakeQorAdo::put_UpdateTimeout(LONG newVal) {
    Call("UpdateTimeout " + std::to_string(newVal));
    return S_OK;
}

HRESULT FakeQorAdo::get_MaxStringLength(LONG* pVal) {
    *pVal = maxStringLength;
    return S_OK;
}

HRESULT FakeQorAdo::put_MaxStringLength(LONG newVal) {
    Call("MaxStringLength " + std::to_string(newVal));
    return S_OK;
}

HRESULT FakeQorAdo::QuerySQL(LONG, const BSTR& bstrSQL, VARIANT* pvaBuffer, VARIANT* pvColumn,
                             VARIANT*, VARIANT*, LONG* plRecNum, LONG* plRet) {
    Call("QuerySQL " + bstrSQL.str());
    const std::size_t n = columnSizes.size();
    if (pvaBuffer) {
        // For example, columnSizes {4, 10} gives a size buffer {4, 10} and column names "C0" and
        // "C1"; a null pointer skips its vector.
        qorapi::PutVector<LONG>(pvaBuffer, VT_I4, n, [&](std::size_t i) { return columnSizes[i]; });
    }
    if (pvColumn) {
        qorapi::PutVector<BSTR>(pvColumn, VT_BSTR, n,
                                [&](std::size_t i) { return BSTR("C" + std::to_string(i)); });
    }
    *plRecNum = 0;
    // Each query rewinds the rows and opens the fetch.
    nextRow_ = 0;
    queryOpen_ = true;
    *plRet = ZAN_OK;
    return S_OK;
}

HRESULT FakeQorAdo::DirectSQL(const BSTR& bstrSQL, LONG* plRet) {
    Call("DirectSQL " + bstrSQL.str());
    *plRet = ZAN_OK;
    return S_OK;
}

HRESULT FakeQorAdo::Fetch(VARIANT* pvFetchData, LONG* plRet) {
    Call("Fetch");
    // With two rows, fetches answer CONTINUE, CONTINUE and END, which closes the query, and then
    // NO_DATA.
    if (!queryOpen_) {
        *plRet = ZAN_NO_DATA;
    } else if (nextRow_ == rows.size()) {
        queryOpen_ = false;
        *plRet = ZAN_END;
    } else {
        const std::vector<std::string>& row = rows[nextRow_++];
        qorapi::PutVector<BSTR>(pvFetchData, VT_BSTR, row.size(),
                                [&](std::size_t i) { return BSTR(row[i]); });
        *plRet = ZAN_CONTINUE;
    }
    return S_OK;
}

HRESULT FakeQorAdo::Cancel(LONG* plRet) {
    Call("Cancel");
    *plRet = queryOpen_ ? ZAN_OK : cancelResult;
    queryOpen_ = false;
    return S_OK;
}

HRESULT FakeQorAdo::Transact(LONG lKind, LONG* plRet) {
    Call("Transact " + std::to_string(lKind));
    *plRet = transactResult;
    return S_OK;
}

HRESULT FakeQorAdo::GetQuoteChar(BSTR* pbstrQuote, LONG* plRet) {
    Call("GetQuoteChar");
    *pbstrQuote = BSTR("\"");
    *plRet = ZAN_OK;
    return S_OK;
}

HRESULT FakeQorAdo::SetLockFlag(LONG fLock) {
    Call("SetLockFlag " + std::to_string(fLock));
    return S_OK;
}

HRESULT FakeQorAdo::GetError(LONG dwInfo, BSTR* bstrError, LONG* plRet) {
    Call("GetError " + std::to_string(dwInfo));
    // The text is written only for ZAN_ERR_GET; other requests leave bstrError untouched.
    if (dwInfo == ZAN_ERR_GET) *bstrError = BSTR(errorText);
    *plRet = errorResult;
    return S_OK;
}

class SqlServerDouble::Factory final : public ComImpl<IClassFactory> {
  public:
    HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override {
        if (pUnkOuter) return CLASS_E_NOAGGREGATION;
        ComPtr<FakeQorAdo> object = MakeComObject<FakeQorAdo>();
        // The lock guards last_ and created_ between the creating thread and a test reading them.
        std::lock_guard lock(lock_);
        last_ = object;
        ++created_;
        // The object is counted and kept as last_ even when the requested interface is refused.
        return static_cast<IQorAdo*>(object.get())->QueryInterface(riid, ppvObject);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

    FakeQorAdo* last() const {
        std::lock_guard lock(lock_);
        return last_.get();
    }
    int created() const {
        std::lock_guard lock(lock_);
        return created_;
    }

  private:
    mutable std::mutex lock_;
    ComPtr<FakeQorAdo> last_;
    int created_ = 0;
};

// The ProgID reaches the class through the settings; the factory registered
// in the process is found before the library the settings name.
SqlServerDouble::SqlServerDouble() : factory_(MakeComObject<Factory>()) {
    // The library path names no file, so only the factory registered below can supply the object.
    EXPECT_EQ(RegisterServerClass(CLSID_QorAdo, kQorAdoProgId, "/nonexistent/QorApi4AdoNet.so"),
              S_OK);
    EXPECT_EQ(CoRegisterClassObject(CLSID_QorAdo, factory_.get(), CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &cookie_),
              S_OK);
}

SqlServerDouble::~SqlServerDouble() {
    // Undone in the reverse order of the constructor.
    CoRevokeClassObject(cookie_);
    UnregisterServerClass(CLSID_QorAdo);
}

FakeQorAdo* SqlServerDouble::last() const {
    return factory_->last();
}

int SqlServerDouble::created() const {
    return factory_->created();
}

// -- the fixture --

void SetDriverFolder(const std::string& folder) {
    // An empty folder removes the value; a key that cannot be opened has nothing to remove and is
    // ignored.
    if (folder.empty()) {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, qorapi::kVantorKey, 0, KEY_SET_VALUE, &key) ==
            ERROR_SUCCESS) {
            RegDeleteValue(key, qorapi::kDriverFolderValue);
            RegCloseKey(key);
        }
        return;
    }
    ASSERT_TRUE(
        RegSetString(HKEY_LOCAL_MACHINE, qorapi::kVantorKey, qorapi::kDriverFolderValue, folder));
}

namespace {

// The modules stay loaded for the whole test program, so that the API
// objects and the tests share their scripts.
struct LoadedModule {
    // Members are built in declaration order, so the module exists before the script made from it.
    explicit LoadedModule(const std::string& path) : module(path), script(module) {}
    zantest::TestModule module;
    zantest::Script script;
};

const zantest::Script& ScriptOf(const std::string& path) {
    static std::mutex lock;
    // Allocated and never deleted, so no module is unloaded during static destruction at exit.
    static std::map<std::string, std::unique_ptr<LoadedModule>>* loaded =
        new std::map<std::string, std::unique_ptr<LoadedModule>>;
    std::lock_guard guard(lock);
    // The lock covers the lookup and the load, so each path is loaded once; operator[] inserts the
    // empty pointer on first use.
    std::unique_ptr<LoadedModule>& m = (*loaded)[path];
    if (!m) m = std::make_unique<LoadedModule>(path);
    return m->script;
}

}  // namespace

const zantest::Script& ApiTest::Oracle() {
    return ScriptOf(zantest::ModulePath("qorapio.so"));
}
const zantest::Script& ApiTest::Nec() {
    return ScriptOf(zantest::ModulePath("qorapin.so"));
}
const zantest::Script& ApiTest::Fujitsu() {
    return ScriptOf(zantest::ModulePath("qorapif.so"));
}
const zantest::Script& ApiTest::Db2() {
    return ScriptOf(zantest::ModulePath("qorapid.so"));
}
const zantest::Script& ApiTest::Partial() {
    // The same file name in the partial folder is a different path, and so a separate module and
    // script.
    return ScriptOf(zantest::ModulePath("qorapio.so", ZAN_TEST_MODULES "/partial"));
}

ApiTest::ApiTest() {
    // settings_ is built before the constructor body runs, so the folder is written into this
    // test's fresh settings.
    SetDriverFolder(Modules());
    Oracle().reset(DB_ORACLE);
    Nec().reset(DB_NEC);
    Fujitsu().reset(DB_FUJITSU);
    Db2().reset(DB_DB2);
    // The partial module is reset as an Oracle module.
    Partial().reset(DB_ORACLE);
    previousSink_ = SetMessageSink([this](const QorMessage& m) {
        std::lock_guard lock(messagesLock_);
        messages_.push_back(m);
    });
    // Clears error information left by earlier work, so TakeError sees only this test's failures.
    SetErrorInfo(0, nullptr);
}

ApiTest::~ApiTest() {
    SetMessageSink(previousSink_);
}

ComPtr<qorapi::CQorApi> ApiTest::NewApi(std::shared_ptr<RecordingLog> log) {
    ComPtr<qorapi::CQorApi> api = MakeComObject<qorapi::CQorApi>();
    api->SetActivityLog(log ? std::move(log) : std::make_shared<RecordingLog>());
    return api;
}

ComPtr<qorapi::CQorApi> ApiTest::Bound(DB_KIND kind, std::shared_ptr<RecordingLog> log) {
    ComPtr<qorapi::CQorApi> api = NewApi(std::move(log));
    // EXPECT rather than ASSERT: the test goes on with the object even when binding fails, and the
    // kind is shown in the failure.
    EXPECT_EQ(api->put_DBKind(kind), S_OK) << kind;
    return api;
}

void ApiTest::ConnectOk(IQorApi* api) {
    // Starts at a value no request answers, so a result that is never written shows in the
    // failure.
    LONG ret = -99;
    ASSERT_EQ(api->Connect(BSTR("db"), BSTR("scott"), BSTR("tiger"), BSTR(), &ret), S_OK);
    ASSERT_EQ(ret, ZAN_OK);
}

std::vector<QorMessage> ApiTest::messages() const {
    std::lock_guard lock(messagesLock_);
    // Returns a copy taken under the lock, since the sink may add messages at any time.
    return messages_;
}

}  // namespace apitest
