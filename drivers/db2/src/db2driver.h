#pragma once
// The DB2 driver over a call level interface: every Zan function of the
// module, carried out on one environment, one connection and at most one open
// result per Zan connection. The module's exports call one Driver over the
// driver manager; tests make their own over a double.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cli.h"
#include "zan/module.h"
#include "zan/output.h"
#include "zan/slots.h"
#include "zan/zan.h"

namespace db2 {

// Column types the driver knows by code, DB2's own among them.
enum SqlType : std::int16_t {
    kChar = 1,
    kNumeric = 2,
    kDecimal = 3,
    kInteger = 4,
    kSmallInt = 5,
    kFloat = 6,
    kReal = 7,
    kDouble = 8,
    kDate = 9,
    kTime = 10,
    kTimestamp = 11,
    kVarChar = 12,
    kLongVarChar = -1,
    kBinary = -2,
    kVarBinary = -3,
    kLongVarBinary = -4,
    kBigInt = -5,
    kWChar = -8,
    kWVarChar = -9,
    kWLongVarChar = -10,
    kGraphic = -95,
    kVarGraphic = -96,
    kLongVarGraphic = -97,
    kBlob = -98,
    kClob = -99,
    kDbClob = -350,
};

// Ids of the driver's messages, by the step that fails.
enum MessageId : std::int32_t {
    kMsgAllocEnv = 201,
    kMsgAllocConnect = 202,
    kMsgConnect = 203,
    kMsgAllocStmt = 204,
    kMsgExecCommand = 205,
    kMsgBindCol = 206,
    kMsgExecSql = 207,
    kMsgFetch = 208,
    kMsgTransact = 209,
    kMsgFreeStmt = 210,
    kMsgDisconnect = 211,
    kMsgFreeConnect = 212,
    kMsgFreeEnv = 213,
    kMsgNumResultCols = 214,
    kMsgDescribeCol = 215,
    kMsgTables = 217,
    kMsgColumns = 218,
    kMsgSetStmtOption = 219,
    kMsgCatalog = 220,
    kMsgOption = 230,
    kMsgLoadsLibrary = 231,
    // Said in place of the failing step's message when the data source's
    // first diagnostic names the cause: the statement was not at fault.
    kMsgConnectionLost = 232,
    kMsgDiskFull = 233,
    kMsgPrepare = 503,
    kMsgBindParameter = 504,
    kMsgRowCount = 505,
    kMsgExecute = 506,
    kMsgParamData = 507,
};

// Bytes the UTF-8 form of one CP932 byte may take (a half-width katakana):
// buffers for values counted in CP932 bytes hold this many times as many.
inline constexpr std::size_t kUtf8PerCp932Byte = 3;

// The mode of the open query.
enum class QueryMode {
    TableCommand,  // a stored command built from its model
    UserSql,       // a stored command of user SQL
    SqlText,
    Count,      // the database counts: the first column of the first row
    CountRows,  // the driver counts the rows
};

// The one statement of the catalog or prepared work on a connection.
enum class StatementState {
    Idle,
    Owners,
    Tables,
    Columns,
    Indexes,
    Keys,
    ForeignKeys,
};

enum class PreparedState { Idle, Prepared, Bound };

// A stored command as its reader gives it to the driver: the statement to run
// and what the caller learns of its columns.
struct StoredCommand {
    bool userSql = false;
    std::string sql;
    enum class Count { None, Database, Rows } count = Count::None;
    // The command's column settings in order; for a table command each is an
    // entry of the description arrays (a setting not in use has size 0 and no
    // result column; a used, displayed one describes the next result column; a
    // used one that is not displayed has no entry).
    struct Column {
        bool used = false;
        bool displayed = false;
        std::string owner, table, name, title;
    };
    std::vector<Column> columns;
    // The reader has filled names, owners, tables, titles, types and scales
    // itself (a compound command file): the open fills only the sizes.
    bool describedByReader = false;
};

struct CommandRequest {
    std::int32_t queryKind = ZAN_QUERY_DATA;
    const char* path = nullptr;
    const char* name = nullptr;
    const char* values = nullptr;  // may be null
    const ZanColumns* columns = nullptr;
    // The connection's identifier quote ("" when it has none).
    const char* quote = "";
};

// Reads a stored command. Answers ZAN_OK, or the code to return with the
// error text set when it is ZAN_ERROR.
using CommandReader =
    std::function<std::int32_t(const CommandRequest&, StoredCommand&, zan::ErrorText&)>;

// One result column of the open query, or one parameter of the prepared
// statement.
struct ResultColumn {
    std::int16_t type = 0;
    std::int32_t size = 0;   // reported to the caller, CP932 bytes
    std::int32_t width = 0;  // display width
    std::int32_t scale = -1;
    SQLSMALLINT cType = SQL_C_CHAR;
    bool piecewise = false;   // a long value, read piece by piece
    bool text = false;        // may be cut on a character boundary
    std::uint32_t entry = 0;  // the caller's entry it goes to
    // The values of the rows of one block, `stride` bytes each, side by side
    // (column-wise binding), and their lengths or indicators.
    std::vector<char> buffer;
    std::size_t stride = 0;
    std::vector<SQLLEN> indicators;
    std::string name;

    const char* Value(std::size_t row) const { return buffer.data() + row * stride; }
};

struct Parameter {
    std::int16_t type = 0;  // as the caller gave it
    enum class Class { Text, Binary, LongBinary, LongText } cls = Class::Text;
    std::size_t limit = 0;  // longest value, bytes (CP932 bytes for text)
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
};

class Db2Connection : public zan::Connection {
  public:
    Db2Connection();

    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    bool autoCommit = false;
    std::string quoteChar;
    std::int32_t dataTypeLevel = ZAN_OPTION_DATATYPE_LEVEL1;

    // The open query.
    SQLHSTMT stmt = nullptr;
    // The statement whose execution or fetch is under way, for a cancel from
    // another thread. Guarded by `runningMutex`: a statement is unmarked before
    // it can be dropped, so the handle a cancel is given is alive throughout.
    std::mutex runningMutex;
    SQLHSTMT running = nullptr;
    // Whether the data source's driver may be asked to stop a running call
    // from another thread; when not, a cancel waits for the call's end.
    bool interruptible = true;
    // Held by every call on the connection but Cancel, so that a cancel from
    // another thread never works on the connection between two waits of a
    // call (recursive: a call may reach another entry of the driver).
    std::recursive_mutex calls;
    QueryMode mode = QueryMode::SqlText;
    std::int32_t trctl = ZAN_TRCTL_AUTO;
    StatementState state = StatementState::Idle;
    bool catalog = false;
    bool piecewise = false;
    std::vector<ResultColumn> columns;  // empty: no query open

    // Rows come from the data source in blocks: `blockRows` asked per call,
    // `blockFetched` given by the last one, `blockNext` the next to deliver.
    std::size_t blockRows = 1;
    SQLULEN blockFetched = 0;
    std::size_t blockNext = 0;
    std::vector<SQLUSMALLINT> rowStatus;

    // How the data source is asked to stream its results (Streaming).
    enum class Stream { None, OutsideTransactions } stream = Stream::None;
    // Work under user transaction control waits for a commit or a rollback.
    bool pendingWork = false;
    // The read of the open result runs with auto-commit on (Stream).
    bool readOutsideTransaction = false;

    // Statement isolation: whether the data source takes the statement option;
    // else the connection's isolation is set as far as the data source allows.
    enum class Support { Unknown, Yes, No } stmtIsolation = Support::Unknown;
    SQLULEN connectionIsolation = 0;

    // The prepared statement, on a handle of its own.
    SQLHSTMT prepared = nullptr;
    PreparedState preparedState = PreparedState::Idle;
    std::int32_t preparedTrctl = ZAN_TRCTL_AUTO;
    std::vector<Parameter> params;
    std::vector<SQLLEN> indicators;
};

// DB2 hands out no heading row; its stored commands come through the command
// reader, its command lists from flat files and through `compound` (null: only
// flat files).
class Driver : public zan::Driver {
  public:
    explicit Driver(Cli& cli, const zan::CompoundFiles* compound = nullptr);
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Where a stored command enters the driver.
    void SetCommandReader(CommandReader reader) { reader_ = std::move(reader); }

    std::int32_t Connect(char* server, std::size_t serverCapacity, const char* user,
                         const char* password, std::int32_t* handle) override;
    std::int32_t Disconnect(std::int32_t handle) override;
    std::int32_t Error(std::int32_t handle, std::int32_t kind, char* buffer,
                       std::size_t* length) override;
    std::int32_t SetOption(std::int32_t handle, std::int32_t kind, const char* text,
                           std::int32_t number) override;
    std::int32_t GetAutoCommit(std::int32_t handle, std::int32_t* autoCommit) override;
    std::int32_t GetQuoteChar(std::int32_t handle, char* buffer, std::size_t capacity) override;
    std::int32_t SetLockFlag(std::int32_t flag) override;

    std::int32_t QuerySql(std::int32_t handle, std::int32_t trctl, const char* sql,
                          const ZanColumns* columns, std::int32_t* widths, std::int32_t* processed);
    std::int32_t QueryCommand(std::int32_t handle, std::int32_t queryKind, const char* path,
                              const char* name, const char* values, const ZanColumns* columns,
                              std::int32_t* widths);
    std::int32_t RunCommand(std::int32_t handle, std::int32_t queryKind, const char* path,
                            const char* name, const char* values, const ZanColumns* columns,
                            std::int32_t* widths, bool) override {
        return QueryCommand(handle, queryKind, path, name, values, columns, widths);
    }
    std::int32_t RunSql(std::int32_t handle, std::int32_t trctl, const char* sql,
                        const ZanColumns* columns, std::int32_t* widths, std::int32_t* processed,
                        bool) override {
        return QuerySql(handle, trctl, sql, columns, widths, processed);
    }
    std::int32_t Fetch(std::int32_t handle, ZanValue* values, std::uint32_t count) override;
    std::int32_t Cancel(std::int32_t handle) override;
    // How long a cancel waits for a call of another thread to reach a wait
    // on the data source or to end.
    static constexpr std::chrono::seconds kCancelPatience{10};
    std::int32_t Transact(std::int32_t handle, std::int32_t kind) override;

    std::int32_t DBInfo(std::int32_t handle, std::int32_t kind, const char* name, char* buffer,
                        std::size_t* length) override;

    std::int32_t PrepareExecute(std::int32_t handle, std::int32_t kind, std::int32_t trctl,
                                const char* sql, const ZanValue* values, std::uint32_t count,
                                std::int32_t* processed) override;
    std::int32_t SetParam(std::int32_t handle, std::uint32_t count, const std::int32_t* types,
                          const std::int32_t* lengths, const std::int32_t* scales) override;

    // Frees every slot; for tests.
    void Reset() { slots_.Reset(); }

  private:
    // What opens a result: SQL text, or a catalog request on owner and table.
    struct Source {
        const char* sql = nullptr;
        StatementState state = StatementState::Idle;
        std::string owner;
        std::string table;
    };
    Db2Connection* Find(std::int32_t handle) { return slots_.Find<Db2Connection>(handle); }

    std::int32_t Open(Db2Connection& c, char* server, std::size_t serverCapacity, const char* user,
                      const char* password);
    void Compose(Db2Connection& c, std::int32_t id, SQLHSTMT stmt,
                 const std::vector<std::string>& secrets = {});
    // The message of a failed step: the step's own, or the cause when the
    // first state or the connection tells it (a lost connection, a full
    // database) and the step is part of the work, not the connect or its end.
    std::int32_t Cause(Db2Connection& c, std::int32_t step, std::string_view state);
    // Whether every DRIVER of the text names a driver the driver manager's
    // configuration registers.
    bool RegisteredDriverNamed(Db2Connection& c, std::string_view text);
    bool Ok(SQLRETURN r) const { return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO; }
    // Runs call(), a call that may wait on the data source, with `stmt` marked
    // as running so that Cancel can interrupt it.
    template <class Call>
    SQLRETURN Interruptible(Db2Connection& c, SQLHSTMT stmt, Call call) {
        if (!c.interruptible) return call();
        {
            std::lock_guard lock(c.runningMutex);
            c.running = stmt;
        }
        const SQLRETURN r = call();
        std::lock_guard lock(c.runningMutex);
        c.running = nullptr;
        return r;
    }
    bool Serializable(const Db2Connection& c) const;
    std::int32_t SetIsolation(Db2Connection& c, SQLHSTMT stmt);
    void ReadOutsideTransaction(Db2Connection& c);
    std::int32_t OpenResult(Db2Connection& c, const Source& source, const ZanColumns* columns,
                            const StoredCommand* command);
    std::int32_t Describe(Db2Connection& c, const ZanColumns* columns,
                          const StoredCommand* command);
    void CopyWidths(const Db2Connection& c, const ZanColumns* columns, std::int32_t* widths,
                    const StoredCommand* command);
    std::int32_t RunStatement(Db2Connection& c, const char* sql, std::int32_t* processed);
    std::int32_t FetchRow(Db2Connection& c, ZanValue* values, std::uint32_t count);
    std::int32_t FetchCount(Db2Connection& c, ZanValue* values, std::uint32_t count);
    std::int32_t Deliver(Db2Connection& c, const ResultColumn& col, std::uint32_t index,
                         std::size_t row, ZanValue& slot);
    std::int32_t BindBlock(Db2Connection& c);
    void EndRead(Db2Connection& c);
    std::int32_t CloseForCancel(Db2Connection& c);
    std::int32_t ReadLong(Db2Connection& c, ResultColumn& col, std::uint32_t index, ZanValue& slot);
    std::int32_t EndSteps(Db2Connection& c);
    std::int32_t ErrorSteps(Db2Connection& c, std::int32_t code);
    void CloseResult(Db2Connection& c);
    bool Drop(SQLHSTMT& stmt);
    SQLRETURN EndTransaction(Db2Connection& c, std::int32_t kind);
    void DropPrepared(Db2Connection& c);

    std::int32_t Prepare(Db2Connection& c, std::int32_t trctl, const char* sql);
    std::int32_t Execute(Db2Connection& c, const ZanValue* values, std::uint32_t count,
                         std::int32_t* processed);
    std::int32_t EndExecute(Db2Connection& c);

    Cli& cli_;
    zan::SlotTable slots_;
    std::atomic<std::int32_t> lockFlag_{0};
    CommandReader reader_;
};

}  // namespace db2
