#pragma once
// What the tests of the API object share: settings in a temporary folder that
// name the folder of the test driver modules, the modules themselves for
// scripting, the message boxes captured, the events of the activity log
// recorded, and a double of the SQL Server object registered under its
// ProgID.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "adonet/qorado.h"
#include "api/arrays.h"
#include "api/qorapi.h"
#include "core/messages.h"
#include "testmodule.h"
#include "testsupport/settingsfolders.h"

namespace apitest {

// The error information a failing request left for the thread.
struct ErrorReport {
    bool present = false;
    GUID guid{};
    std::string source;
    std::string description;
};
ErrorReport TakeError();

// The failure of a request with a text of the string table.
constexpr HRESULT MessageFailure(UINT id) {
    return qorapi::MessageHResult(id);
}

// The events the requests write, as "connect Connecting", "error",
// "statement <sql>", "disconnected".
class RecordingLog final : public qorapi::ActivityLog {
  public:
    void ConnectEvent(std::string_view text) override { Add("connect " + std::string(text)); }
    void ErrorEvent() override { Add("error"); }
    void StatementEvent(std::string_view sql) override { Add("statement " + std::string(sql)); }
    void Disconnected() override { Add("disconnected"); }

    std::vector<std::string> events() const {
        std::lock_guard lock(lock_);
        return events_;
    }

  private:
    void Add(std::string event) {
        std::lock_guard lock(lock_);
        events_.push_back(std::move(event));
    }
    mutable std::mutex lock_;
    std::vector<std::string> events_;
};

// The SQL Server object as a double: it records every call and answers what
// the test sets.
class FakeQorAdo final : public frame::Object<FakeQorAdo, IQorAdo> {
  public:
    FRAME_OVERRIDES(IQORADO_MEMBERS)

    std::vector<std::string> calls;
    LONG connectResult = ZAN_OK;
    std::string connectMessage;
    LONG disconnectResult = 1;  // as the object answers
    LONG transactResult = ZAN_OK;
    LONG cancelResult = ZAN_NO_DATA;
    LONG errorResult = ZAN_OK;
    std::string errorText;
    // A query's columns (sizes as the object reports them, no terminator),
    // its rows, and the object's cut of strings.
    std::vector<LONG> columnSizes;
    std::vector<std::vector<std::string>> rows;
    LONG maxStringLength = 10240;
    // Catalog answers.
    std::vector<std::string> infoLines;
    LONG infoResult = ZAN_OK;

  private:
    std::size_t nextRow_ = 0;
    bool queryOpen_ = false;

    void Call(std::string line) { calls.push_back(std::move(line)); }
};

// Registers the double under the SQL Server object's ProgID for the life of
// the object; the objects the API objects create stay reachable.
class SqlServerDouble {
  public:
    SqlServerDouble();
    ~SqlServerDouble();
    SqlServerDouble(const SqlServerDouble&) = delete;
    SqlServerDouble& operator=(const SqlServerDouble&) = delete;

    // The last object created, or null.
    FakeQorAdo* last() const;
    int created() const;

  private:
    class Factory;
    ComPtr<Factory> factory_;
    DWORD cookie_ = 0;
};

// The folder of the test driver modules and its partial variant.
inline std::string Modules() {
    return ZAN_TEST_MODULES;
}
inline std::string PartialModules() {
    return std::string(ZAN_TEST_MODULES) + "/partial";
}

// The elements of a VARIANT holding a vector.
inline std::vector<LONG> Longs(const VARIANT& v) {
    std::vector<LONG> out(qorapi::ElementCount(v));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = qorapi::LongAt(v, static_cast<LONG>(i));
    return out;
}
inline std::vector<std::string> Texts(const VARIANT& v) {
    return qorapi::TextsOf(v).value_or(std::vector<std::string>{"<not texts>"});
}

// Names the folder of the driver modules in the settings (empty: none).
void SetDriverFolder(const std::string& folder);

// Every test starts with fresh settings naming the test modules, fresh module
// scripts, and captured message boxes.
class ApiTest : public ::testing::Test {
  protected:
    ApiTest();
    ~ApiTest() override;

    // A new API object writing its events to `log` (or to a log of its own).
    ComPtr<qorapi::CQorApi> NewApi(std::shared_ptr<RecordingLog> log = nullptr);
    // A new API object bound to the kind; fails the test when it cannot bind.
    ComPtr<qorapi::CQorApi> Bound(DB_KIND kind, std::shared_ptr<RecordingLog> log = nullptr);
    // Connects an API object to its bound driver; fails the test otherwise.
    void ConnectOk(IQorApi* api);

    std::vector<QorMessage> messages() const;

    // The scripts of the modules of the folder, by file name.
    static const zantest::Script& Oracle();
    static const zantest::Script& Nec();
    static const zantest::Script& Fujitsu();
    static const zantest::Script& Db2();
    static const zantest::Script& Partial();

    testsupport::SettingsFolders settings_;

  private:
    mutable std::mutex messagesLock_;
    std::vector<QorMessage> messages_;
    MessageSink previousSink_;
};

}  // namespace apitest
