// The scripted test driver: a driver module on the Zan frame whose connects,
// queries, rows, catalog answers and failures come from what a test sets up
// through the functions of testdriver.h.
#include "testdriver.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "storage/storage.h"
#include "zan/driver.h"
#include "zan/flatfiles.h"
#include "zan/output.h"
#include "zan/slots.h"
#include "zan/sqltext.h"
#include "zan/zan.h"

namespace {

struct Column {
    std::string name;
    std::int32_t size = 0;
    std::int32_t type = 0;
    std::int32_t scale = -1;
};

using Row = std::vector<std::optional<std::string>>;

struct Failure {
    std::int32_t messageId = 0;
    std::string diagnostic;
};

// What the test has set up; connects may read it from several threads.
struct Script {
    const zan::DriverTraits* driver = &zan::kOracle;
    int failingConnects = 0;
    Failure connectFailure;
    std::map<std::string, Failure> failNext;
    std::vector<Column> columns;
    std::vector<Row> rows;
    std::int32_t rowsProcessed = 0;
    std::map<std::int32_t, std::vector<std::vector<std::string>>> catalog;
    std::int32_t compoundAnswer = ZAN_FILE_ERROR;
};

std::mutex scriptLock;
Script script;
zan::SlotTable slots;

class TestConnection : public zan::Connection {
  public:
    using Connection::Connection;
    bool queryOpen = false;
    std::vector<Column> columns;
    std::vector<Row> rows;
    std::size_t nextRow = 0;
};

const zan::DriverTraits& Driver() {
    std::lock_guard lock(scriptLock);
    return *script.driver;
}

void Compose(zan::Connection& c, const Failure& f) {
    c.error.SetMessage(f.messageId);
    c.error.Append("\r\n  ");
    c.error.Append(f.diagnostic);
}

// A failure scripted for the next call of the function, taken from the script.
std::optional<Failure> TakeFailure(const std::string& function) {
    std::lock_guard lock(scriptLock);
    auto it = script.failNext.find(function);
    if (it == script.failNext.end()) return std::nullopt;
    Failure f = std::move(it->second);
    script.failNext.erase(it);
    return f;
}

TestConnection* Find(std::int32_t handle) {
    return slots.Find<TestConnection>(handle);
}

void CloseQuery(TestConnection& c) {
    c.queryOpen = false;
    c.columns.clear();
    c.rows.clear();
    c.nextRow = 0;
}

// Compound files are told apart as every driver tells them apart; what the
// reader of compound files answers comes from the script.
bool IsCompound(const char* path) {
    return StgIsStorageFile(path) != S_FALSE;
}

std::int32_t CompoundFileInfo(std::int32_t, std::int32_t, const char*, char*, std::size_t*,
                              std::int32_t) {
    std::lock_guard lock(scriptLock);
    return script.compoundAnswer;
}

}  // namespace

ZAN_EXPORT std::int32_t ZanConnect(char* server, std::size_t serverCapacity, const char* user,
                                   const char* password, std::int32_t* handle) {
    const zan::DriverTraits& driver = Driver();
    return slots.Connect(
        driver, handle, [&] { return std::make_unique<TestConnection>(driver); },
        [](zan::Connection& c) {
            std::lock_guard lock(scriptLock);
            if (script.failingConnects == 0) return std::int32_t{ZAN_OK};
            --script.failingConnects;
            Compose(c, script.connectFailure);
            return std::int32_t{ZAN_ERROR};
        });
}

ZAN_EXPORT std::int32_t ZanDisconnect(std::int32_t handle) {
    return slots.Disconnect(handle, [](zan::Connection&) { return std::int32_t{ZAN_OK}; });
}

ZAN_EXPORT std::int32_t ZanError(std::int32_t handle, std::int32_t errorKind, char* buffer,
                                 std::size_t* length) {
    return slots.Error(handle, errorKind, buffer, length);
}

ZAN_EXPORT std::int32_t ZanSetOption(std::int32_t handle, std::int32_t optionKind, const char* text,
                                     std::int32_t number) {
    TestConnection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    if (const std::int32_t r = zan::CheckOption(Driver(), optionKind, text, number); r != ZAN_OK) {
        return r;
    }
    if (optionKind == ZAN_OPTION_ANY_STATEMENT) c->anyStatement = number == 1;
    return ZAN_OK;
}

ZAN_EXPORT std::int32_t ZanQuerySQL(std::int32_t handle, std::int32_t trctl, const char* sql,
                                    const ZanColumns* columns, std::int32_t* processed) {
    TestConnection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    const zan::DriverTraits& driver = Driver();
    const zan::Admission admitted = zan::AdmitSql(driver, trctl, sql, c->anyStatement);
    if (admitted.result != ZAN_OK) return admitted.result;
    CloseQuery(*c);
    if (std::optional<Failure> f = TakeFailure("ZanQuerySQL")) {
        Compose(*c, *f);
        return ZAN_ERROR;
    }
    std::lock_guard lock(scriptLock);
    if (admitted.statement != zan::Statement::Query) {
        if (processed) *processed = script.rowsProcessed;
        return ZAN_OK;
    }
    if (!columns || !columns->sizes) return ZAN_INVALID_PARAM;
    const zan::ColumnArrays out(columns);
    const auto count = static_cast<std::uint32_t>(script.columns.size());
    if (count > driver.maxResultColumns || !out.Fits(count)) return ZAN_COL_OVER;
    for (std::uint32_t i = 0; i < script.columns.size(); ++i) {
        const Column& col = script.columns[i];
        out.Size(i, col.size);
        out.Name(i, col.name);
        out.Type(i, col.type);
        out.Scale(i, col.scale);
    }
    c->columns = script.columns;
    c->rows = script.rows;
    c->queryOpen = !c->columns.empty();
    return ZAN_OK;
}

ZAN_EXPORT std::int32_t ZanFetch(std::int32_t handle, ZanValue* values, std::uint32_t count) {
    TestConnection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    if (!c->queryOpen) return ZAN_NO_DATA;
    if (!values) return ZAN_INVALID_PARAM;
    if (std::optional<Failure> f = TakeFailure("ZanFetch")) {
        Compose(*c, *f);
        CloseQuery(*c);
        return ZAN_ERROR;
    }
    if (c->nextRow == c->rows.size()) {
        CloseQuery(*c);
        return ZAN_END;
    }
    const Row& row = c->rows[c->nextRow++];
    for (std::uint32_t i = 0; i < count && i < c->columns.size(); ++i) {
        if (c->columns[i].size == 0) continue;
        zan::PutValue(values[i], i < row.size() && row[i] ? *row[i] : std::string_view());
    }
    return ZAN_CONTINUE;
}

ZAN_EXPORT std::int32_t ZanCancel(std::int32_t handle) {
    TestConnection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    if (!c->queryOpen) return ZAN_NO_DATA;
    CloseQuery(*c);
    return ZAN_OK;
}

ZAN_EXPORT std::int32_t ZanTransact(std::int32_t handle, std::int32_t transactKind) {
    if (!Find(handle)) return ZAN_NOT_CONNECT;
    if (transactKind != ZAN_TRANSACT_COMMIT && transactKind != ZAN_TRANSACT_ROLLBACK) {
        return ZAN_INVALID_PARAM;
    }
    return ZAN_OK;
}

ZAN_EXPORT std::int32_t ZanDBInfo(std::int32_t handle, std::int32_t infoKind, const char* name,
                                  char* buffer, std::size_t* length) {
    TestConnection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    if (!length) return ZAN_INVALID_PARAM;
    if (c->queryOpen) return ZAN_IN_QUERY;
    zan::CatalogWriter writer(buffer, *length);
    std::lock_guard lock(scriptLock);
    for (const std::vector<std::string>& line : script.catalog[infoKind]) {
        std::vector<std::string_view> fields(line.begin(), line.end());
        writer.Line(fields);
    }
    return writer.Finish(length);
}

ZAN_EXPORT std::int32_t ZanFileInfo(std::int32_t kind, const char* path, char* buffer,
                                    std::size_t* length, std::int32_t flag) {
    return zan::FileInfo(Driver(), {IsCompound, CompoundFileInfo}, kind, path, buffer, length,
                         flag);
}

static_assert(std::is_same_v<decltype(&ZanConnect), ZanConnectFn>);
static_assert(std::is_same_v<decltype(&ZanDisconnect), ZanDisconnectFn>);
static_assert(std::is_same_v<decltype(&ZanError), ZanErrorFn>);
static_assert(std::is_same_v<decltype(&ZanSetOption), ZanSetOptionFn>);
static_assert(std::is_same_v<decltype(&ZanQuerySQL), ZanQuerySQLFn>);
static_assert(std::is_same_v<decltype(&ZanFetch), ZanFetchFn>);
static_assert(std::is_same_v<decltype(&ZanCancel), ZanCancelFn>);
static_assert(std::is_same_v<decltype(&ZanTransact), ZanTransactFn>);
static_assert(std::is_same_v<decltype(&ZanDBInfo), ZanDBInfoFn>);
static_assert(std::is_same_v<decltype(&ZanFileInfo), ZanFileInfoFn>);

// The scripting functions.

ZAN_EXPORT void ZanTestReset(std::int32_t dbKind) {
    slots.Reset();
    std::lock_guard lock(scriptLock);
    script = Script{};
    if (dbKind == 2) script.driver = &zan::kNec;
    if (dbKind == 4) script.driver = &zan::kDb2;
}

ZAN_EXPORT void ZanTestFailConnects(std::int32_t count, std::int32_t messageId,
                                    const char* diagnostic) {
    std::lock_guard lock(scriptLock);
    script.failingConnects = count;
    script.connectFailure = {messageId, diagnostic ? diagnostic : ""};
}

ZAN_EXPORT void ZanTestFailNext(const char* function, std::int32_t messageId,
                                const char* diagnostic) {
    std::lock_guard lock(scriptLock);
    script.failNext[function] = {messageId, diagnostic ? diagnostic : ""};
}

ZAN_EXPORT void ZanTestAddColumn(const char* name, std::int32_t size, std::int32_t type,
                                 std::int32_t scale) {
    std::lock_guard lock(scriptLock);
    script.columns.push_back({name ? name : "", size, type, scale});
}

ZAN_EXPORT void ZanTestAddRow(const char* const* values, std::uint32_t count) {
    std::lock_guard lock(scriptLock);
    Row row;
    for (std::uint32_t i = 0; i < count; ++i) {
        row.push_back(values[i] ? std::optional<std::string>(values[i]) : std::nullopt);
    }
    script.rows.push_back(std::move(row));
}

ZAN_EXPORT void ZanTestSetRowsProcessed(std::int32_t rows) {
    std::lock_guard lock(scriptLock);
    script.rowsProcessed = rows;
}

ZAN_EXPORT void ZanTestAddCatalogLine(std::int32_t infoKind, const char* const* fields,
                                      std::uint32_t count) {
    std::lock_guard lock(scriptLock);
    std::vector<std::string> line;
    for (std::uint32_t i = 0; i < count; ++i) line.emplace_back(fields[i] ? fields[i] : "");
    script.catalog[infoKind].push_back(std::move(line));
}

ZAN_EXPORT void ZanTestSetCompoundAnswer(std::int32_t result) {
    std::lock_guard lock(scriptLock);
    script.compoundAnswer = result;
}

static_assert(std::is_same_v<decltype(&ZanTestReset), ZanTestResetFn>);
static_assert(std::is_same_v<decltype(&ZanTestFailConnects), ZanTestFailConnectsFn>);
static_assert(std::is_same_v<decltype(&ZanTestFailNext), ZanTestFailNextFn>);
static_assert(std::is_same_v<decltype(&ZanTestAddColumn), ZanTestAddColumnFn>);
static_assert(std::is_same_v<decltype(&ZanTestAddRow), ZanTestAddRowFn>);
static_assert(std::is_same_v<decltype(&ZanTestSetRowsProcessed), ZanTestSetRowsProcessedFn>);
static_assert(std::is_same_v<decltype(&ZanTestAddCatalogLine), ZanTestAddCatalogLineFn>);
static_assert(std::is_same_v<decltype(&ZanTestSetCompoundAnswer), ZanTestSetCompoundAnswerFn>);
