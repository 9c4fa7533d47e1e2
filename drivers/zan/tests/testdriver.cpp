// The scripted test driver: a driver module on the Zan frame whose connects,
// queries, rows, catalog answers and failures come from what a test sets up
// through the functions of testdriver.h. Every call of a Zan function is
// recorded, and calls of one function can be held until the test releases
// them.
//
// Built once per driver module name. ZAN_TEST_KIND names the kind whose
// driver the module stands in for at load (the build gives kind 2 NEC's
// ZanConnect); ZAN_TEST_PARTIAL leaves out every export but ZanConnect and
// ZanDBInfoEx.
#include "testdriver.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "storage/storage.h"
#include "zan/commandbuffer.h"
#include "zan/driver.h"
#include "zan/flatfiles.h"
#include "zan/module.h"
#include "zan/output.h"
#include "zan/slots.h"
#include "zan/sqltext.h"
#include "zan/zan.h"

#ifndef ZAN_TEST_KIND
// Without a kind from the build, kind 1 is used, which TraitsOf maps to the Oracle traits.
#define ZAN_TEST_KIND 1
#endif

// The export a partial module lacks beside the frame's table stays in it,
// unseen by dlsym.
#ifdef ZAN_TEST_PARTIAL
#define ZAN_TEST_FULL_EXPORT extern "C" __attribute__((visibility("hidden")))
#else
// In a full build ZanSetTimeoutOption is exported with ZAN_EXPORT; in a partial build the hidden
// visibility above keeps it out of the dynamic symbol table while the code still compiles and
// links.
#define ZAN_TEST_FULL_EXPORT ZAN_EXPORT
#endif

namespace {

// One scripted result column as OpenQuery describes it to the caller; a size of 0 makes Fetch skip
// the column, and the scale stays -1 unless the test gives one.
struct Column {
    std::string name;
    std::int32_t size = 0;
    std::int32_t type = 0;
    std::int32_t scale = -1;
};

using Row = std::vector<std::optional<std::string>>;

// A scripted error; Compose writes the message of messageId, then a new line indented by two
// spaces, then the diagnostic text.
struct Failure {
    std::int32_t messageId = 0;
    std::string diagnostic;
};

// Kind 2 gives the NEC traits, kinds 4 and 5 the DB2 traits, and any other kind (1, 3, 0 or an
// unknown number) the Oracle traits.
const zan::DriverTraits* TraitsOf(std::int32_t dbKind) {
    if (dbKind == 2) return &zan::kNec;
    if (dbKind == 4 || dbKind == 5) return &zan::kDb2;
    return &zan::kOracle;
}

// What the test has set up; calls may read it from several threads.
struct Script {
    // Chosen from the build's kind until ZanTestReset picks the traits of the kind it is given.
    const zan::DriverTraits* driver = TraitsOf(ZAN_TEST_KIND);
    // Each connect that OpenSession sees while this is non-zero fails and lowers it by one; a
    // negative count never reaches zero, so every connect then fails.
    int failingConnects = 0;
    Failure connectFailure;
    // One-shot failures keyed by export name; Scripted consumes an entry only on a call that has a
    // connection to compose the text into.
    std::map<std::string, Failure> failNext;
    // Answers of functions and how many calls they still answer (every one
    // when negative).
    struct Answer {
        // The return code the export gives instead of doing its work.
        std::int32_t code;
        // Calls still to answer: a positive count drops by one per call and the entry goes at
        // zero.
        std::int32_t calls;
    };
    // Looked up before failNext, so an answer for a function hides any failure set for it until
    // the answer runs out.
    std::map<std::string, Answer> answers;
    // Copied into a connection when a query opens, so later changes never alter a query already
    // open.
    std::vector<Column> columns;
    std::vector<Row> rows;
    // When non-zero and rows exist, the number of rows a query yields, cycling through the
    // scripted rows; zero yields each scripted row once.
    std::uint64_t repeatRows = 0;
    // Turning this off stops lines being added to calls, but holds still apply.
    bool recordCalls = true;
    // Reported for statements that are not queries and for ZAN_SQL_EXECUTE.
    std::int32_t rowsProcessed = 0;
    // Lines per information kind that Catalog writes; a kind with no lines yields an empty answer.
    std::map<std::int32_t, std::vector<std::vector<std::string>>> catalog;
    // What CompoundFileInfo gives for any path IsCompound accepts; ZAN_FILE_ERROR until the test
    // sets it.
    std::int32_t compoundAnswer = ZAN_FILE_ERROR;
    // When set, copied into the caller's server buffer after a successful connect of the buffer
    // form.
    std::optional<std::string> connectText;
    std::int32_t canUseSelect = 1;
    // The column description records of the last ZanQuerySQL2.
    std::string columnRecords;
    // One line per recorded call: the export's name and its arguments, separated by tabs.
    std::vector<std::string> calls;
};

// std::mutex is not recursive, so code already holding this lock reads script.driver directly
// rather than through Traits.
std::mutex scriptLock;
Script script;
// Connection table behind handles; ZanTestReset empties it along with the script.
zan::SlotTable slots;

// Held calls wait on their own lock, never on the script's.
std::mutex holdLock;
// Signalled when a call starts waiting and when ZanTestRelease lets held calls go.
std::condition_variable holdChanged;
// Name of the export whose calls wait; empty holds nothing, since Record compares it with a
// non-empty name.
std::string heldFunction;
// Raised by each ZanTestRelease; a held call waits until it changes, so spurious wakes do not
// release it.
std::uint64_t holdGeneration = 0;
// Calls now waiting, of whichever function was held when they came; ZanTestWaitHeld waits for this
// to reach its count.
std::int32_t heldCalls = 0;

// Query state of one connection: OpenQuery fills it, Fetch walks it and CloseQuery empties it.
class TestConnection : public zan::Connection {
  public:
    using Connection::Connection;
    // True only when the scripted columns were not empty when the query opened.
    bool queryOpen = false;
    // Set for Command and DirectSql queries; the first Fetch then gives the column names instead
    // of a row.
    bool headingPending = false;
    // Set by QueryCommand for ZAN_QUERY_COUNT; Fetch then gives one value, the row count, and
    // ends.
    bool countQuery = false;
    std::vector<Column> columns;
    std::vector<Row> rows;
    // Rows the query yields in all, which may exceed rows.size() when rows repeat.
    std::uint64_t rowCount = 0;
    // Index of the next row to fetch; reaching rowCount ends the query.
    std::uint64_t nextRow = 0;
};

// The reference points at one of the frame's traits objects, not into script, so it stays usable
// after the lock is released.
const zan::DriverTraits& Traits() {
    std::lock_guard lock(scriptLock);
    return *script.driver;
}

// A null text is recorded as "(null)" so each argument still takes a field in the call line.
std::string Arg(const char* text) {
    return text ? text : "(null)";
}
// Numeric arguments, sizes and counts included, are recorded in decimal.
template <class T>
requires std::is_arithmetic_v<T> std::string Arg(T value) {
    return std::to_string(value);
}

// Records the call, then waits while calls of the function are held.
template <class... A>
void Record(const char* function, const A&... args) {
    {
        // The line is written before any hold, so a test sees a held call in ZanTestCalls while it
        // waits.
        std::lock_guard lock(scriptLock);
        if (script.recordCalls) {
            // Each argument is added after a tab; Record("ZanDisconnect", 3) gives
            // "ZanDisconnect\t3".
            std::string line = function;
            ((line += '\t', line += Arg(args)), ...);
            script.calls.push_back(std::move(line));
        }
    }
    // The hold check uses its own lock, taken after the script lock is released, so a waiting call
    // never blocks the test from scripting or reading calls.
    std::unique_lock lock(holdLock);
    if (heldFunction != function) return;
    // Captured so only a later ZanTestRelease, not a changed hold name, lets this call go.
    const std::uint64_t generation = holdGeneration;
    ++heldCalls;
    // Wakes ZanTestWaitHeld so it sees the raised count.
    holdChanged.notify_all();
    holdChanged.wait(lock, [&] { return holdGeneration != generation; });
    --heldCalls;
}

// Writes a scripted failure into the connection's error, where ZanError reads it.
void Compose(zan::Connection& c, const Failure& f) {
    c.error.SetMessage(f.messageId);
    c.error.Append("\r\n  ");
    c.error.Append(f.diagnostic);
}

// What the script makes of this call: an answer set for it, a failure set for
// it on an open connection (its text composed), or nothing.
std::optional<std::int32_t> Scripted(const std::string& function, zan::Connection* c) {
    // Answers take effect even without a connection; failures need one, because their text is
    // composed into it.
    std::lock_guard lock(scriptLock);
    if (auto it = script.answers.find(function); it != script.answers.end()) {
        const std::int32_t code = it->second.code;
        // A negative count never reaches zero here, so that answer stays; with a count of 2 the
        // first call leaves 1 and the second removes the entry.
        if (it->second.calls > 0 && --it->second.calls == 0) script.answers.erase(it);
        return code;
    }
    // Calls without a connection leave any failNext entry for a later call that has one.
    if (!c) return std::nullopt;
    auto it = script.failNext.find(function);
    if (it == script.failNext.end()) return std::nullopt;
    Compose(*c, it->second);
    script.failNext.erase(it);
    return ZAN_ERROR;
}

// Every caller answers ZAN_NOT_CONNECT when this gives null.
TestConnection* Find(std::int32_t handle) {
    return slots.Find<TestConnection>(handle);
}

// Called before each new statement and when a query ends or fails, so rows of an earlier query
// never reach a later Fetch.
void CloseQuery(TestConnection& c) {
    c.queryOpen = false;
    c.headingPending = false;
    c.countQuery = false;
    c.columns.clear();
    c.rows.clear();
    c.rowCount = 0;
    c.nextRow = 0;
}

// Describes the scripted columns into the caller's arrays and opens the query
// on them. A stored command's columns have no owner or table, and their names
// as titles.
std::int32_t OpenQuery(TestConnection& c, const ZanColumns* columns, std::int32_t* widths,
                       bool heading) {
    // The size array is required; without it nothing is described and no query opens.
    if (!columns || !columns->sizes) return ZAN_INVALID_PARAM;
    const zan::ColumnArrays out(columns);
    std::lock_guard lock(scriptLock);
    // More columns than the traits allow or than the caller's arrays hold gives ZAN_COL_OVER, and
    // no query opens.
    const auto count = static_cast<std::uint32_t>(script.columns.size());
    if (count > script.driver->maxResultColumns || !out.Fits(count)) return ZAN_COL_OVER;
    for (std::uint32_t i = 0; i < count; ++i) {
        const Column& col = script.columns[i];
        out.Size(i, col.size);
        out.Owner(i, "");
        out.Table(i, "");
        out.Name(i, col.name);
        out.Title(i, col.name);
        out.Type(i, col.type);
        out.Scale(i, col.scale);
        // A column of size 11 gets width 10; size 0 or less gets 0.
        if (widths) widths[i] = col.size > 0 ? col.size - 1 : 0;
    }
    c.columns = script.columns;
    c.rows = script.rows;
    // Two rows with repeatRows 5 give rowCount 5, fetched as rows 0, 1, 0, 1, 0; with no rows the
    // count is 0 whatever repeatRows says.
    c.rowCount = script.repeatRows && !c.rows.empty() ? script.repeatRows : c.rows.size();
    // Without scripted columns no query opens, so Fetch answers ZAN_NO_DATA.
    c.queryOpen = !c.columns.empty();
    c.headingPending = heading && c.queryOpen;
    return ZAN_OK;
}

// SQL text: a query opens the scripted columns, any other statement reports
// the scripted rows processed.
std::int32_t RunScriptedSql(TestConnection& c, const char* function, std::int32_t trctl,
                            const char* sql, const ZanColumns* columns, std::int32_t* widths,
                            std::int32_t* processed, bool heading) {
    // Admission comes first, so a rejected statement returns its code and leaves any earlier query
    // open.
    const zan::Admission admitted = zan::AdmitSql(Traits(), trctl, sql, c.anyStatement);
    if (admitted.result != ZAN_OK) return admitted.result;
    CloseQuery(c);
    // A scripted answer or failure comes after the old query is closed, so a failed statement
    // leaves no query open.
    if (std::optional<std::int32_t> r = Scripted(function, &c)) return *r;
    if (admitted.statement == zan::Statement::Query) {
        return OpenQuery(c, columns, widths, heading);
    }
    // Statements other than queries only report the scripted rows processed.
    std::lock_guard lock(scriptLock);
    if (processed) *processed = script.rowsProcessed;
    return ZAN_OK;
}

// ODBC's long text types: their values come in growing blocks.
bool IsLongType(std::int32_t type) {
    // SQL_LONGVARCHAR (-1) and SQL_WLONGVARCHAR (-10) in ODBC's type codes.
    return type == -1 || type == -10;
}

// Compound files are told apart as every driver tells them apart; what the
// reader of compound files answers comes from the script.
bool IsCompound(const char* path) {
    // Any result other than S_FALSE, error codes included, counts as a compound file.
    return StgIsStorageFile(path) != S_FALSE;
}

// Ignores every argument and only returns the scripted answer.
std::int32_t CompoundFileInfo(std::int32_t, std::int32_t, const char*, char*, std::size_t*,
                              std::int32_t) {
    std::lock_guard lock(scriptLock);
    return script.compoundAnswer;
}

// Runs as the session step of slots.Connect on the new connection, so a scripted connect failure
// composes its text there.
std::int32_t OpenSession(zan::Connection& c) {
    std::lock_guard lock(scriptLock);
    if (script.failingConnects == 0) return ZAN_OK;
    --script.failingConnects;
    Compose(c, script.connectFailure);
    return ZAN_ERROR;
}

// The traits are read once and given to both the table and each new connection.
std::int32_t ConnectSlot(std::int32_t* handle) {
    const zan::DriverTraits& driver = Traits();
    return slots.Connect(
        driver, handle, [&] { return std::make_unique<TestConnection>(driver); }, OpenSession);
}

// Shared by ZanDBInfo and ZanDBInfoEx: it records, checks the handle and the length pointer,
// applies the script, refuses while a query is open, then writes the scripted lines for infoKind.
std::int32_t Catalog(const char* function, std::int32_t handle, std::int32_t infoKind,
                     const char* name, char* buffer, std::size_t* length) {
    Record(function, handle, infoKind, name, length ? *length : 0);
    TestConnection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    if (!length) return ZAN_INVALID_PARAM;
    if (std::optional<std::int32_t> r = Scripted(function, c)) return *r;
    // Catalog answers are refused while a query is open, unless the script answered first.
    if (c->queryOpen) return ZAN_IN_QUERY;
    zan::CatalogWriter writer(buffer, *length);
    std::lock_guard lock(scriptLock);
    for (const std::vector<std::string>& line : script.catalog[infoKind]) {
        std::vector<std::string_view> fields(line.begin(), line.end());
        writer.Line(fields);
    }
    // Finish gives the result and stores through length.
    return writer.Finish(length);
}

}  // namespace

// Only records and answers; the timeouts change nothing.
ZAN_TEST_FULL_EXPORT std::int32_t ZanSetTimeoutOption(std::uint32_t connectTimeout,
                                                      std::uint32_t queryTimeout,
                                                      std::uint32_t updateTimeout) {
    Record("ZanSetTimeoutOption", connectTimeout, queryTimeout, updateTimeout);
    if (std::optional<std::int32_t> r = Scripted("ZanSetTimeoutOption", nullptr)) return *r;
    return ZAN_OK;
}

// Keeps the export's signature identical to the function type declared in testdriver.h.
static_assert(std::is_same_v<decltype(&ZanSetTimeoutOption), ZanSetTimeoutOptionFn>);

namespace {

// Every operation records its call under its export's name and may be
// scripted, so each export has its own override; RunCommand and RunSql are
// never reached.
class TestDriver final : public zan::Driver {
  public:
    // Built with the Oracle traits whatever the kind; each operation reads the script's traits
    // through Traits instead.
    TestDriver() : zan::Driver(zan::kOracle, nullptr) {}

    // The export overrides below do the work themselves, so these two give ZAN_NOT_CAPABLE.
    std::int32_t RunCommand(std::int32_t, std::int32_t, const char*, const char*, const char*,
                            const ZanColumns*, std::int32_t*, bool) override {
        return ZAN_NOT_CAPABLE;
    }
    std::int32_t RunSql(std::int32_t, std::int32_t, const char*, const ZanColumns*, std::int32_t*,
                        std::int32_t*, bool) override {
        return ZAN_NOT_CAPABLE;
    }

    // Scripted with no connection, so only answers, not failNext, affect ZanConnect; failures with
    // text come from ZanTestFailConnects.
    std::int32_t Connect(const char* server, const char* user, const char* password,
                         const char* account, const char* connectionId, const char* rdbDirectory,
                         const char* rdbWorkFile, const char* rdbSchema, std::int32_t rdbKind,
                         std::int32_t* handle) override {
        Record("ZanConnect", server, user, password, account, connectionId, rdbDirectory,
               rdbWorkFile, rdbSchema, rdbKind);
        if (std::optional<std::int32_t> r = Scripted("ZanConnect", nullptr)) return *r;
        return ConnectSlot(handle);
    }

    // The buffer form: on success the connect text, if set, is cut to serverCapacity and written
    // into server.
    std::int32_t Connect(char* server, std::size_t serverCapacity, const char* user,
                         const char* password, std::int32_t* handle) override {
        Record("ZanConnect", server, serverCapacity, user, password);
        if (std::optional<std::int32_t> r = Scripted("ZanConnect", nullptr)) return *r;
        const std::int32_t r = ConnectSlot(handle);
        std::lock_guard lock(scriptLock);
        if (r == ZAN_OK && script.connectText)
            zan::PutCut(*script.connectText, server, serverCapacity);
        return r;
    }

    // The handle is checked before the script, so an unknown handle gives ZAN_NOT_CONNECT even
    // when an answer is set; the close step always succeeds.
    std::int32_t Disconnect(std::int32_t handle) override {
        Record("ZanDisconnect", handle);
        TestConnection* c = Find(handle);
        if (!c) return ZAN_NOT_CONNECT;
        if (std::optional<std::int32_t> r = Scripted("ZanDisconnect", c)) return *r;
        return slots.Disconnect(handle, [](zan::Connection&) { return std::int32_t{ZAN_OK}; });
    }

    // Without a scripted answer, the table gives the error composed on the connection.
    std::int32_t Error(std::int32_t handle, std::int32_t errorKind, char* buffer,
                       std::size_t* length) override {
        Record("ZanError", handle, errorKind, length ? *length : 0);
        if (std::optional<std::int32_t> r = Scripted("ZanError", nullptr)) return *r;
        return slots.Error(handle, errorKind, buffer, length);
    }

    // Options are checked against the traits; only ZAN_OPTION_ANY_STATEMENT changes state, turning
    // it on for number 1 and off for any other number.
    std::int32_t SetOption(std::int32_t handle, std::int32_t optionKind, const char* text,
                           std::int32_t number) override {
        Record("ZanSetOption", handle, optionKind, text, number);
        TestConnection* c = Find(handle);
        if (!c) return ZAN_NOT_CONNECT;
        if (std::optional<std::int32_t> r = Scripted("ZanSetOption", c)) return *r;
        if (const std::int32_t r = zan::CheckOption(Traits(), optionKind, text, number);
            r != ZAN_OK) {
            return r;
        }
        if (optionKind == ZAN_OPTION_ANY_STATEMENT) c->anyStatement = number == 1;
        return ZAN_OK;
    }

    // A stored command's query always starts with a heading row.
    std::int32_t Command(std::int32_t handle, std::int32_t queryKind, const char* path,
                         const char* name, const char* values, const ZanColumns* columns) override {
        Record("ZanCommand", handle, queryKind, path, name, values);
        TestConnection* c = Find(handle);
        if (!c) return ZAN_NOT_CONNECT;
        CloseQuery(*c);
        if (std::optional<std::int32_t> r = Scripted("ZanCommand", c)) return *r;
        return OpenQuery(*c, columns, nullptr, true);
    }

    // No heading; for ZAN_QUERY_COUNT the query yields one count value instead of rows.
    std::int32_t QueryCommand(std::int32_t handle, std::int32_t queryKind, const char* path,
                              const char* name, const char* values,
                              const ZanColumns* columns) override {
        Record("ZanQueryCommand", handle, queryKind, path, name, values);
        TestConnection* c = Find(handle);
        if (!c) return ZAN_NOT_CONNECT;
        CloseQuery(*c);
        if (std::optional<std::int32_t> r = Scripted("ZanQueryCommand", c)) return *r;
        const std::int32_t r = OpenQuery(*c, columns, nullptr, false);
        c->countQuery = r == ZAN_OK && queryKind == ZAN_QUERY_COUNT;
        return r;
    }

    // Like QueryCommand but fills the caller's widths, and never makes a count query.
    std::int32_t QueryCommandLorm(std::int32_t handle, std::int32_t queryKind, const char* path,
                                  const char* name, const char* values, const ZanColumns* columns,
                                  std::int32_t* widths) override {
        Record("ZanQueryCommandLorm", handle, queryKind, path, name, values);
        TestConnection* c = Find(handle);
        if (!c) return ZAN_NOT_CONNECT;
        CloseQuery(*c);
        if (std::optional<std::int32_t> r = Scripted("ZanQueryCommandLorm", c)) return *r;
        return OpenQuery(*c, columns, widths, false);
    }

    // Always auto transaction control, and the query starts with a heading row.
    std::int32_t DirectSql(std::int32_t handle, const char* sql,
                           const ZanColumns* columns) override {
        Record("ZanDirectSQL", handle, sql);
        TestConnection* c = Find(handle);
        if (!c) return ZAN_NOT_CONNECT;
        return RunScriptedSql(*c, "ZanDirectSQL", ZAN_TRCTL_AUTO, sql, columns, nullptr, nullptr,
                              true);
    }

    // The column array is recorded by its entry count, 0 when absent.
    std::int32_t QuerySql(std::int32_t handle, std::int32_t trctl, const char* sql,
                          const ZanColumns* columns, std::int32_t* processed) override {
        Record("ZanQuerySQL", handle, trctl, sql, columns ? columns->entries : 0);
        TestConnection* c = Find(handle);
        if (!c) return ZAN_NOT_CONNECT;
        return RunScriptedSql(*c, "ZanQuerySQL", trctl, sql, columns, nullptr, processed, false);
    }

    std::int32_t QuerySqlLorm(std::int32_t handle, std::int32_t trctl, const char* sql,
                              const ZanColumns* columns, std::int32_t* widths,
                              std::int32_t* processed) override {
        Record("ZanQuerySQLLorm", handle, trctl, sql, columns ? columns->entries : 0);
        TestConnection* c = Find(handle);
        if (!c) return ZAN_NOT_CONNECT;
        return RunScriptedSql(*c, "ZanQuerySQLLorm", trctl, sql, columns, widths, processed, false);
    }

    // NEC's query with the caller's column records: SELECT only.
    std::int32_t QuerySql2(std::int32_t handle, std::int32_t trctl, const char* sql,
                           const unsigned char* records, std::uint32_t count,
                           const ZanColumns* columns) override {
        // The records are kept before admission, so even a refused call updates what
        // ZanTestColumnRecords returns; without records the earlier ones stay.
        Record("ZanQuerySQL2", handle, trctl, sql, count);
        TestConnection* c = Find(handle);
        if (!c) return ZAN_NOT_CONNECT;
        if (records) {
            std::lock_guard lock(scriptLock);
            script.columnRecords.assign(reinterpret_cast<const char*>(records),
                                        std::size_t{count} * kZanColumnRecord);
        }
        // Admitted without any-statement, so a statement other than a query gives
        // ZAN_NOTALLOW_SQL; an admission failure is left for RunScriptedSql to report.
        const zan::Admission admitted = zan::AdmitSql(Traits(), trctl, sql, false);
        if (admitted.result == ZAN_OK && admitted.statement != zan::Statement::Query) {
            return ZAN_NOTALLOW_SQL;
        }
        return RunScriptedSql(*c, "ZanQuerySQL2", trctl, sql, columns, nullptr, nullptr, false);
    }

    // Order of checks: handle, open query, value array, script, heading row, count row, end, then
    // the next row.
    std::int32_t Fetch(std::int32_t handle, ZanValue* values, std::uint32_t count) override {
        Record("ZanFetch", handle, count);
        TestConnection* c = Find(handle);
        if (!c) return ZAN_NOT_CONNECT;
        if (!c->queryOpen) return ZAN_NO_DATA;
        if (!values) return ZAN_INVALID_PARAM;
        if (std::optional<std::int32_t> r = Scripted("ZanFetch", c)) {
            // A scripted ZAN_ERROR ends the query; any other scripted answer leaves it open.
            if (*r == ZAN_ERROR) CloseQuery(*c);
            return *r;
        }
        // The heading row fills only columns with a non-zero size and the caller's count.
        if (c->headingPending) {
            c->headingPending = false;
            for (std::uint32_t i = 0; i < count && i < c->columns.size(); ++i) {
                if (c->columns[i].size != 0) zan::PutValue(values[i], c->columns[i].name);
            }
            return ZAN_CONTINUE;
        }
        // A count query answers in one call: the row count as text in the first value, then
        // ZAN_END.
        if (c->countQuery) {
            if (count > 0) zan::PutValue(values[0], std::to_string(c->rowCount));
            CloseQuery(*c);
            return ZAN_END;
        }
        // Ending closes the query, so a further Fetch gives ZAN_NO_DATA.
        if (c->nextRow == c->rowCount) {
            CloseQuery(*c);
            return ZAN_END;
        }
        // The modulo repeats the scripted rows; rowCount is 0 when there are none, so the division
        // is never by zero.
        const Row& row = c->rows[c->nextRow++ % c->rows.size()];
        for (std::uint32_t i = 0; i < count && i < c->columns.size(); ++i) {
            if (c->columns[i].size == 0) continue;
            // A missing or null cell yields an empty value.
            const std::string_view value =
                i < row.size() && row[i] ? std::string_view(*row[i]) : std::string_view();
            if (IsLongType(c->columns[i].type)) {
                // The row was already counted, so ZAN_NO_MEMORY skips it.
                if (!zan::PutLongValue(values[i], value)) return ZAN_NO_MEMORY;
            } else {
                zan::PutValue(values[i], value);
            }
        }
        return ZAN_CONTINUE;
    }

    // Without an open query Cancel gives ZAN_NO_DATA.
    std::int32_t Cancel(std::int32_t handle) override {
        Record("ZanCancel", handle);
        TestConnection* c = Find(handle);
        if (!c) return ZAN_NOT_CONNECT;
        if (std::optional<std::int32_t> r = Scripted("ZanCancel", c)) return *r;
        if (!c->queryOpen) return ZAN_NO_DATA;
        CloseQuery(*c);
        return ZAN_OK;
    }

    // Only commit and rollback are accepted, and neither changes any state.
    std::int32_t Transact(std::int32_t handle, std::int32_t transactKind) override {
        Record("ZanTransact", handle, transactKind);
        TestConnection* c = Find(handle);
        if (!c) return ZAN_NOT_CONNECT;
        if (std::optional<std::int32_t> r = Scripted("ZanTransact", c)) return *r;
        if (transactKind != ZAN_TRANSACT_COMMIT && transactKind != ZAN_TRANSACT_ROLLBACK) {
            return ZAN_INVALID_PARAM;
        }
        return ZAN_OK;
    }

    std::int32_t DBInfo(std::int32_t handle, std::int32_t infoKind, const char* name, char* buffer,
                        std::size_t* length) override {
        return Catalog("ZanDBInfo", handle, infoKind, name, buffer, length);
    }

    std::int32_t DBInfoEx(std::int32_t handle, std::int32_t infoKind, const char* name,
                          char* buffer, std::size_t* length) override {
        return Catalog("ZanDBInfoEx", handle, infoKind, name, buffer, length);
    }

    // Without a scripted answer, the frame's file information runs with this module's compound
    // test and scripted compound answer.
    std::int32_t FileInfo(std::int32_t kind, const char* path, char* buffer, std::size_t* length,
                          std::int32_t flag) override {
        Record("ZanFileInfo", kind, path, length ? *length : 0, flag);
        if (std::optional<std::int32_t> r = Scripted("ZanFileInfo", nullptr)) return *r;
        return zan::FileInfo(Traits(), {IsCompound, CompoundFileInfo}, kind, path, buffer, length,
                             flag);
    }

    // Auto-commit is always reported as on.
    std::int32_t GetAutoCommit(std::int32_t handle, std::int32_t* autoCommit) override {
        Record("ZanGetAutoCommit", handle);
        TestConnection* c = Find(handle);
        if (!c) return ZAN_NOT_CONNECT;
        if (std::optional<std::int32_t> r = Scripted("ZanGetAutoCommit", c)) return *r;
        if (!autoCommit) return ZAN_INVALID_PARAM;
        *autoCommit = 1;
        return ZAN_OK;
    }

    // The quote character is always a double quote; a buffer too small for it gives
    // ZAN_INVALID_PARAM.
    std::int32_t GetQuoteChar(std::int32_t handle, char* buffer, std::size_t capacity) override {
        Record("ZanGetQuoteChar", handle, capacity);
        TestConnection* c = Find(handle);
        if (!c) return ZAN_NOT_CONNECT;
        if (std::optional<std::int32_t> r = Scripted("ZanGetQuoteChar", c)) return *r;
        return zan::PutCut("\"", buffer, capacity) ? ZAN_OK : ZAN_INVALID_PARAM;
    }

    std::int32_t SetLockFlag(std::int32_t flag) override {
        Record("ZanSetLockFlag", flag);
        if (std::optional<std::int32_t> r = Scripted("ZanSetLockFlag", nullptr)) return *r;
        return ZAN_OK;
    }

    // Gives the scripted value, 1 unless the test sets another.
    std::int32_t CanUseSelect(std::int32_t handle, std::int32_t* canUseSelect) override {
        Record("ZanCanUseSelect", handle);
        TestConnection* c = Find(handle);
        if (!c) return ZAN_NOT_CONNECT;
        if (std::optional<std::int32_t> r = Scripted("ZanCanUseSelect", c)) return *r;
        if (!canUseSelect) return ZAN_INVALID_PARAM;
        std::lock_guard lock(scriptLock);
        *canUseSelect = script.canUseSelect;
        return ZAN_OK;
    }

    std::int32_t PrepareExecute(std::int32_t handle, std::int32_t prepareKind, std::int32_t trctl,
                                const char* sql, const ZanValue* values, std::uint32_t count,
                                std::int32_t* processed) override {
        // Values are joined with commas; a value of length 0 is recorded as "(null)".
        std::string given;
        for (std::uint32_t i = 0; values && i < count; ++i) {
            if (i > 0) given += ',';
            given += values[i].length == 0 ? std::string("(null)")
                                           : std::string(values[i].data, values[i].length);
        }
        Record("ZanPrepareExecute", handle, prepareKind, trctl, sql, given.c_str());
        TestConnection* c = Find(handle);
        if (!c) return ZAN_NOT_CONNECT;
        if (std::optional<std::int32_t> r = Scripted("ZanPrepareExecute", c)) return *r;
        // Prepare only admits the statement; execute reports the scripted rows processed; other
        // kinds just succeed.
        if (prepareKind == ZAN_SQL_PREPARE) {
            return zan::AdmitSql(Traits(), trctl, sql, c->anyStatement).result;
        }
        if (prepareKind == ZAN_SQL_EXECUTE && processed) {
            std::lock_guard lock(scriptLock);
            *processed = script.rowsProcessed;
        }
        return ZAN_OK;
    }

    std::int32_t SetParam(std::int32_t handle, std::uint32_t count, const std::int32_t* types,
                          const std::int32_t* lengths, const std::int32_t* scales) override {
        // Each parameter is recorded as type/length/scale; if any of the three arrays is missing
        // the list stays empty.
        std::string given;
        for (std::uint32_t i = 0; types && lengths && scales && i < count; ++i) {
            if (i > 0) given += ',';
            given += std::to_string(types[i]) + '/' + std::to_string(lengths[i]) + '/' +
                     std::to_string(scales[i]);
        }
        Record("ZanSetParam", handle, count, given.c_str());
        TestConnection* c = Find(handle);
        if (!c) return ZAN_NOT_CONNECT;
        if (std::optional<std::int32_t> r = Scripted("ZanSetParam", c)) return *r;
        return ZAN_OK;
    }

    // The command buffer exports of the frame, unless the script answers.
    std::int32_t CommandInfo(const char* path, const char* name, char* buffer,
                             std::size_t* length) override {
        // Without a scripted answer, the frame reads the command buffer itself.
        Record("ZanCommandInfo", path, name, length ? *length : 0);
        if (std::optional<std::int32_t> r = Scripted("ZanCommandInfo", nullptr)) return *r;
        return zan::CommandInfo(Traits(), path, name, buffer, length);
    }

    std::int32_t ModifyCommand(const char* path, const char* name, const char* buffer,
                               std::size_t length) override {
        Record("ZanModifyCommand", path, name, length);
        if (std::optional<std::int32_t> r = Scripted("ZanModifyCommand", nullptr)) return *r;
        return zan::ModifyCommand(Traits(), path, name, buffer, length);
    }
};

}  // namespace

zan::Driver& zan::ModuleDriver() {
    // Built on first use and kept for the life of the module.
    static TestDriver driver;
    return driver;
}

// The scripting functions.

ZAN_EXPORT void ZanTestRelease() {
    // Clearing the name lets new calls pass; raising the generation wakes the calls already
    // waiting.
    std::lock_guard lock(holdLock);
    heldFunction.clear();
    ++holdGeneration;
    holdChanged.notify_all();
}

ZAN_EXPORT void ZanTestReset(std::int32_t dbKind) {
    // Held calls are released first, so no thread stays waiting on a script that is about to be
    // replaced.
    ZanTestRelease();
    slots.Reset();
    std::lock_guard lock(scriptLock);
    // Calls, answers, failures, rows, catalog and every other setting go back to their defaults
    // before the kind's traits are set.
    script = Script{};
    script.driver = TraitsOf(dbKind);
}

ZAN_EXPORT void ZanTestFailConnects(std::int32_t count, std::int32_t messageId,
                                    const char* diagnostic) {
    std::lock_guard lock(scriptLock);
    // A negative count makes every connect fail until the next reset or call.
    script.failingConnects = count;
    script.connectFailure = {messageId, diagnostic ? diagnostic : ""};
}

ZAN_EXPORT void ZanTestFailNext(const char* function, std::int32_t messageId,
                                const char* diagnostic) {
    std::lock_guard lock(scriptLock);
    // Replaces any failure already set for the same function.
    script.failNext[function] = {messageId, diagnostic ? diagnostic : ""};
}

ZAN_EXPORT void ZanTestAnswerCalls(const char* function, std::int32_t code, std::int32_t calls) {
    std::lock_guard lock(scriptLock);
    // A count of 0 removes the answer; a negative count answers every call.
    if (calls == 0) {
        script.answers.erase(function);
    } else {
        script.answers[function] = {code, calls};
    }
}

ZAN_EXPORT void ZanTestAnswerNext(const char* function, std::int32_t code) {
    ZanTestAnswerCalls(function, code, 1);
}

ZAN_EXPORT void ZanTestAddColumn(const char* name, std::int32_t size, std::int32_t type,
                                 std::int32_t scale) {
    std::lock_guard lock(scriptLock);
    // A null name becomes an empty name.
    script.columns.push_back({name ? name : "", size, type, scale});
}

ZAN_EXPORT void ZanTestAddRow(const char* const* values, std::uint32_t count) {
    std::lock_guard lock(scriptLock);
    Row row;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Null entries become null cells, which Fetch gives as empty values.
        row.push_back(values[i] ? std::optional<std::string>(values[i]) : std::nullopt);
    }
    script.rows.push_back(std::move(row));
}

ZAN_EXPORT void ZanTestRepeatRows(std::uint64_t count) {
    std::lock_guard lock(scriptLock);
    script.repeatRows = count;
}

ZAN_EXPORT void ZanTestRecordCalls(std::int32_t on) {
    std::lock_guard lock(scriptLock);
    script.recordCalls = on != 0;
}

ZAN_EXPORT void ZanTestSetRowsProcessed(std::int32_t rows) {
    std::lock_guard lock(scriptLock);
    script.rowsProcessed = rows;
}

ZAN_EXPORT void ZanTestAddCatalogLine(std::int32_t infoKind, const char* const* fields,
                                      std::uint32_t count) {
    std::lock_guard lock(scriptLock);
    std::vector<std::string> line;
    // Null fields become empty fields.
    for (std::uint32_t i = 0; i < count; ++i) line.emplace_back(fields[i] ? fields[i] : "");
    script.catalog[infoKind].push_back(std::move(line));
}

ZAN_EXPORT void ZanTestSetCompoundAnswer(std::int32_t result) {
    std::lock_guard lock(scriptLock);
    script.compoundAnswer = result;
}

ZAN_EXPORT void ZanTestSetConnectText(const char* text) {
    std::lock_guard lock(scriptLock);
    // Null clears the text, so connects leave the server buffer alone.
    script.connectText = text ? std::optional<std::string>(text) : std::nullopt;
}

ZAN_EXPORT void ZanTestSetCanUseSelect(std::int32_t canUseSelect) {
    std::lock_guard lock(scriptLock);
    script.canUseSelect = canUseSelect;
}

ZAN_EXPORT std::int32_t ZanTestColumnRecords(char* buffer, std::size_t* length) {
    // The length is set to the size needed even on ZAN_AREA_OVER, so a test can pass a null buffer
    // to learn the size.
    if (!length) return ZAN_INVALID_PARAM;
    std::lock_guard lock(scriptLock);
    const std::string& records = script.columnRecords;
    const std::size_t capacity = *length;
    *length = records.size();
    if (!buffer || capacity < records.size()) return ZAN_AREA_OVER;
    std::memcpy(buffer, records.data(), records.size());
    return ZAN_OK;
}

ZAN_EXPORT void ZanTestHold(const char* function) {
    std::lock_guard lock(holdLock);
    // Only one function is held at a time; naming another does not release calls already waiting.
    heldFunction = function ? function : "";
}

ZAN_EXPORT std::int32_t ZanTestWaitHeld(std::int32_t count, std::int32_t timeoutMs) {
    // Gives 1 once at least count calls are waiting within the timeout, else 0; a count of 0 or
    // less gives 1 at once.
    std::unique_lock lock(holdLock);
    return holdChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [&] { return heldCalls >= count; })
               ? 1
               : 0;
}

ZAN_EXPORT std::int32_t ZanTestCalls(char* buffer, std::size_t* length) {
    if (!length) return ZAN_INVALID_PARAM;
    // Each recorded call becomes one line ended by a newline.
    std::string all;
    std::lock_guard lock(scriptLock);
    for (const std::string& call : script.calls) {
        all += call;
        all += '\n';
    }
    return zan::PutText(all, buffer, length);
}

// Each scripting export must match the function type declared for it in testdriver.h.
static_assert(std::is_same_v<decltype(&ZanTestReset), ZanTestResetFn>);
static_assert(std::is_same_v<decltype(&ZanTestFailConnects), ZanTestFailConnectsFn>);
static_assert(std::is_same_v<decltype(&ZanTestFailNext), ZanTestFailNextFn>);
static_assert(std::is_same_v<decltype(&ZanTestAnswerNext), ZanTestAnswerNextFn>);
static_assert(std::is_same_v<decltype(&ZanTestAnswerCalls), ZanTestAnswerCallsFn>);
static_assert(std::is_same_v<decltype(&ZanTestAddColumn), ZanTestAddColumnFn>);
static_assert(std::is_same_v<decltype(&ZanTestAddRow), ZanTestAddRowFn>);
static_assert(std::is_same_v<decltype(&ZanTestRepeatRows), ZanTestRepeatRowsFn>);
static_assert(std::is_same_v<decltype(&ZanTestRecordCalls), ZanTestRecordCallsFn>);
static_assert(std::is_same_v<decltype(&ZanTestSetRowsProcessed), ZanTestSetRowsProcessedFn>);
static_assert(std::is_same_v<decltype(&ZanTestAddCatalogLine), ZanTestAddCatalogLineFn>);
static_assert(std::is_same_v<decltype(&ZanTestSetCompoundAnswer), ZanTestSetCompoundAnswerFn>);
static_assert(std::is_same_v<decltype(&ZanTestSetConnectText), ZanTestSetConnectTextFn>);
static_assert(std::is_same_v<decltype(&ZanTestSetCanUseSelect), ZanTestSetCanUseSelectFn>);
static_assert(std::is_same_v<decltype(&ZanTestColumnRecords), ZanTestColumnRecordsFn>);
static_assert(std::is_same_v<decltype(&ZanTestHold), ZanTestHoldFn>);
static_assert(std::is_same_v<decltype(&ZanTestRelease), ZanTestReleaseFn>);
static_assert(std::is_same_v<decltype(&ZanTestWaitHeld), ZanTestWaitHeldFn>);
static_assert(std::is_same_v<decltype(&ZanTestCalls), ZanTestCallsFn>);
