/*
 * Connects through a call-level interface wrapper, runs SQL text, stored commands or catalog
 * calls, and hands result rows to the caller's value slots. Each connection's state lives in its
 * Db2Connection and is changed only under its `calls` mutex: the statement handle, the described
 * columns, the row block, the transaction mode and whether work waits for a commit. A query goes
 * from QuerySql or QueryCommand through OpenResult, Describe and BindBlock. Fetch then returns
 * rows until EndSteps or ErrorSteps drops the statement, and EndRead turns auto-commit back off
 * when a read ran outside a transaction. Cancel works through `runningMutex` and `running`, which
 * are separate from `calls`.
 */
#include "db2driver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>

#include "connectionstring.h"
#include "text/ascii.h"
#include "text/encoding.h"
#include "zan/driver.h"
#include "zan/sqltext.h"

namespace db2 {

namespace {

// The statement option of DB2's call level interface that sets the isolation
// of one statement, and the connection option every data source knows.
constexpr SQLUSMALLINT kStmtTxnIsolation = 1261;
constexpr SQLUSMALLINT kMaxConnections = 1262;
constexpr SQLULEN kMaxConnectionsValue = 254;
constexpr SQLUSMALLINT kIdentifierQuoteChar = 29;
// Whether the connection is known to be lost (ODBC 3.5's connection-dead
// attribute; 1: lost); a data source without it answers an error.
constexpr SQLUSMALLINT kConnectionDead = 1209;

// The piece a long value grows by.
constexpr std::size_t kLongStep = 10240;
// A block of rows fetched in one call: as many rows as fit this many bytes,
// within these bounds. Large enough that the per-call cost of the driver
// manager and the data source vanishes, small enough to stay in the caches.
constexpr std::size_t kBlockBytes = 256 * 1024;
// Example: a 100-byte row would give 262144 / 100 = 2621 rows a block, so it is cut to this bound.
constexpr std::size_t kMaxBlockRows = 512;
// A buffer larger than this for one value refuses the query: it is no value a
// person reads in a grid, and a data source that announces it is mistaken.
constexpr std::int64_t kMaxColumnBytes = 1 << 20;

// The buffer an SQL type needs. `size` is the buffer in bytes, counting a terminator for text.
// `width` is the display width copied back by CopyWidths. The flags pick a character, binary or
// piecewise read. `known` stays false for a type LayoutOf has no case for.
struct Layout {
    bool known = false;
    std::int64_t size = 0;
    std::int64_t width = 0;
    bool text = false;
    bool binary = false;
    bool longValue = false;
};

// Maps a described SQL type and its precision `p` (already capped by Describe) to a Layout. The
// default case returns an unknown Layout, which Describe answers with ZAN_COL_ERROR.
Layout LayoutOf(std::int16_t type, std::int64_t p, std::int16_t scale) {
    switch (type) {
        case kChar:
        case kVarChar:
            return {true, p + 1, p, true};
        case kNumeric:
        case kDecimal:
            return {true, p + 3, p};
        case kInteger:
            return {true, 12, 11};
        case kSmallInt:
            return {true, 7, 6};
        case kFloat:
        case kReal:
        case kDouble:
            return {true, 23, 22};
        case kDate:
            return {true, 11, 10};
        case kTime:
            return {true, 9, 8};
        case kTimestamp:
            // A timestamp is 19 characters, plus a point and `scale` digits when it has fractions.
            // Example: scale 3 gives width 23 and size 24 with the terminator.
            return scale == 0 ? Layout{true, 20, 19} : Layout{true, 21 + scale, 20 + scale};
        case kBigInt:
            return {true, 21, 20};
        case kGraphic:
        case kVarGraphic:
            // Graphic types take two bytes per character in the buffer but keep `p` as their
            // width. The wide types below show twice `p` as well.
            return {true, 2 * p + 1, p, true};
        case kWChar:
        case kWVarChar:
            return {true, 2 * p + 1, 2 * p, true};
        case kBinary:
        case kVarBinary:
            // Binary values have no terminator. Size and width are both p + 4, so BINARY(16) gets
            // 20.
            return {true, p + 4, p + 4, false, true};
        case kLongVarChar:
        case kLongVarGraphic:
        case kClob:
        case kDbClob:
        case kWLongVarChar:
            // The 8 is only a placeholder. Describe marks these columns piecewise (catalog answers
            // aside), and ReadLong reads them into the caller's slot without a bound buffer.
            return {true, 8, 8, true, false, true};
        case kLongVarBinary:
        case kBlob:
            return {true, 8, 8, false, true, true};
        default:
            return {};
    }
}

// Only these types, or any column of a catalog answer, are asked for their octet length in
// Describe.
bool IsCharacterType(std::int16_t type) {
    switch (type) {
        case kChar:
        case kVarChar:
        case kGraphic:
        case kVarGraphic:
        case kWChar:
        case kWVarChar:
            return true;
        default:
            return false;
    }
}

// States that SetIsolation takes as "the statement option is unknown here". In ODBC they mean a
// missing function, an optional feature not implemented, or an invalid option identifier; the S1
// forms are the ODBC 2 spellings.
bool Unsupported(std::string_view state) {
    return state == "IM001" || state == "HYC00" || state == "S1C00" || state == "HY092" ||
           state == "S1092";
}

}  // namespace

Db2Connection::Db2Connection() : zan::Connection(zan::kDb2) {}

// The connection slots and the compound-file table go to the shared zan::Driver. `cli_` is kept by
// reference and must outlive the driver.
Driver::Driver(Cli& cli, const zan::CompoundFiles* compound)
    : zan::Driver(zan::kDb2, compound), cli_(cli) {
    reader_ = [](const CommandRequest&, StoredCommand&, zan::ErrorText& error) {
        // Stored commands come from the command-file readers the drivers
        // share; without one set here, a command cannot be run.
        error.Clear();
        error.Append("コマンドファイルのコマンドは、このドライバでは実行できません。");
        // QueryCommand returns this before it changes the connection's mode, so a failed read
        // leaves no query open.
        return std::int32_t{ZAN_ERROR};
    };
}

// Error text --------------------------------------------------------------

void Driver::Compose(Db2Connection& c, std::int32_t id, SQLHSTMT stmt,
                     const std::vector<std::string>& secrets) {
    // The message id is set first. Without an environment there are no diagnostic records, so the
    // id alone is the text.
    c.error.SetMessage(id);
    if (!c.env) return;
    struct Record {
        std::string state;
        long native = 0;
        std::string text;
    };
    // The records are read before the connection is asked anything, which
    // would clear them; no more than the text can hold.
    std::vector<Record> records;
    std::size_t bytes = 0;
    // The state and message buffers are this call's own, so that connections
    // composing at once never share them.
    SQLCHAR state[6];
    // Messages longer than this buffer come back cut, and `length` then reports the full length;
    // it is clamped below.
    SQLCHAR message[1024];
    // Reading stops once the counted bytes pass the room. At most one record beyond what fits is
    // read, and the rest of the queue is left unread.
    while (bytes <= c.error.Room()) {
        std::memset(state, 0, sizeof state);
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (cli_.Error(c.env, c.dbc, stmt, state, &native, message, sizeof message, &length) !=
            SQL_SUCCESS) {
            break;
        }
        // Example: a 3000-byte message reports length 3000, which is clamped to 1023, so strnlen
        // never reads past the buffer.
        const auto capped = static_cast<std::size_t>(
            std::clamp<SQLSMALLINT>(length, 0, static_cast<SQLSMALLINT>(sizeof message - 1)));
        Record r{std::string(reinterpret_cast<const char*>(state),
                             strnlen(reinterpret_cast<const char*>(state), 5)),
                 static_cast<long>(native),
                 Masked(std::string(reinterpret_cast<const char*>(message),
                                    strnlen(reinterpret_cast<const char*>(message), capped)),
                        secrets)};
        // Each record is counted as its text in CP932 bytes plus a fixed 17 bytes for its head.
        bytes += Cp932ByteCount(r.text) + 17;
        records.push_back(std::move(r));
    }
    // Only the first record's state can pick a more specific message; with no records the state is
    // empty and only the connection itself is asked.
    if (const std::int32_t cause = Cause(c, id, records.empty() ? "" : records[0].state);
        cause != id) {
        c.error.SetMessage(cause);
    }
    // The first record that no longer fits ends the loop, so a shorter record after it is dropped
    // too.
    for (const Record& r : records) {
        // A record is added only while it leaves room for the next one's head.
        if (Cp932ByteCount(r.text) + 17 > c.error.Room()) break;
        c.error.Append("\r\n");
        c.error.Append(r.state);
        c.error.Append(",");
        c.error.Append(std::to_string(r.native));
        if (!r.text.empty()) {
            c.error.Append("\r\n");
            c.error.Append(r.text);
        }
    }
}

// Picks the message that explains a failed step. Steps of connecting and freeing keep their own id
// because their handles may not be usable. Otherwise the SQLSTATE, then the connection's dead
// attribute, can turn it into "connection lost".
std::int32_t Driver::Cause(Db2Connection& c, std::int32_t step, std::string_view state) {
    switch (step) {
        case kMsgAllocEnv:
        case kMsgAllocConnect:
        case kMsgConnect:
        case kMsgDisconnect:
        case kMsgFreeConnect:
        case kMsgFreeEnv:
            return step;
        default:
            break;
    }
    // An empty state gives an empty prefix, so it matches none of these and falls through to the
    // dead-connection check.
    if (state.substr(0, 2) == "08" || state == "57P01" || state == "57P02" || state == "57P03") {
        return kMsgConnectionLost;
    }
    if (state == "53100") return kMsgDiskFull;
    // A data source may give a general state for a lost connection (psqlODBC
    // under ODBC 2 calls: S1000): the connection itself is asked.
    SQLULEN dead = 0;
    // A data source without the attribute fails the call, and the step's own message stays.
    if (c.dbc && Ok(cli_.GetConnectOption(c.dbc, kConnectionDead, &dead)) && dead == 1) {
        return kMsgConnectionLost;
    }
    return step;
}

// Connecting --------------------------------------------------------------

std::int32_t Driver::Connect(char* server, std::size_t serverCapacity, const char* user,
                             const char* password, std::int32_t* handle) {
    // The factory uses nothrow new and answers null rather than throwing when memory runs out.
    // Open runs on the new connection object.
    return slots_.Connect(
        zan::kDb2, handle,
        [] { return std::unique_ptr<zan::Connection>(new (std::nothrow) Db2Connection); },
        [&](zan::Connection& base) {
            return Open(static_cast<Db2Connection&>(base), server, serverCapacity, user, password);
        });
}

// True when every DRIVER pair of the text names a driver the driver manager lists, compared by
// ASCII without case. A text with no DRIVER pair passes. The driver list is read again from the
// first entry for each pair.
bool Driver::RegisteredDriverNamed(Db2Connection& c, std::string_view text) {
    for (const ConnectionPair& p : ConnectionPairs(text)) {
        if (!IsConnectionKey(p.key, "DRIVER")) continue;
        const std::string name = ConnectionPairValue(p);
        SQLCHAR description[256];
        SQLSMALLINT length = 0;
        SQLUSMALLINT direction = SQL_FETCH_FIRST;
        bool found = false;
        // The first call asks for the first driver, the rest for the next. The loop ends on a
        // match or when the list runs out (a non-Ok return).
        while (!found &&
               Ok(cli_.Drivers(c.env, direction, description, sizeof description, &length))) {
            direction = SQL_FETCH_NEXT;
            const auto* d = reinterpret_cast<const char*>(description);
            found = EqualsAsciiNoCase(std::string_view(d, strnlen(d, sizeof description)), name);
        }
        if (!found) return false;
    }
    return true;
}

// On any failure both handles are freed and the error text says why; on success the connection is
// left with auto-commit off where the data source allows it.
std::int32_t Driver::Open(Db2Connection& c, char* server, std::size_t serverCapacity,
                          const char* user, const char* password) {
    // Null server and user texts are read as empty.
    const std::string_view serverText = server ? server : "";
    const std::string_view userText = user ? user : "";
    // A caller asking for the connection text back passes its owner window in
    // place of the password: it is never read as text.
    const std::string_view passwordText =
        password && !AsksForTheConnectionText(serverText) ? password : "";

    // The connection handle is freed before the environment it belongs to. Both are nulled so
    // later calls and Compose see nothing to use.
    auto freeAll = [&] {
        if (c.dbc) cli_.FreeConnect(c.dbc);
        if (c.env) cli_.FreeEnv(c.env);
        c.dbc = nullptr;
        c.env = nullptr;
    };

    // Only an exact SQL_SUCCESS counts. Without an environment there are no diagnostics, so the
    // message id alone is set.
    if (cli_.AllocEnv(&c.env) != SQL_SUCCESS) {
        c.env = nullptr;
        c.error.SetMessage(kMsgAllocEnv);
        return ZAN_ERROR;
    }
    if (!Ok(cli_.AllocConnect(c.env, &c.dbc))) {
        c.dbc = nullptr;
        Compose(c, kMsgAllocConnect, nullptr);
        freeAll();
        return ZAN_ERROR;
    }
    // Both options are requested and their results are not checked. The auto-commit state actually
    // in force is read back after connecting.
    cli_.SetConnectOption(c.dbc, SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF);
    cli_.SetConnectOption(c.dbc, kMaxConnections, kMaxConnectionsValue);

    const ConnectTarget target = MakeConnectTarget(serverText, userText, passwordText);
    // The text may come from a file another person wrote: nothing in it may
    // make the driver manager or a driver load a library it names.
    if (target.connectionText) {
        // CodeLoadingKey answers the name of an offending key, or empty. A DRIVER that no
        // registered driver matches is refused under the key "DRIVER", and the key name is added
        // to the message.
        std::string key = CodeLoadingKey(target.text);
        if (key.empty() && !RegisteredDriverNamed(c, target.text)) key = "DRIVER";
        if (!key.empty()) {
            c.error.SetMessage(kMsgLoadsLibrary);
            c.error.Append("\r\n" + key);
            freeAll();
            return ZAN_ERROR;
        }
    }
    // Every password in the server text, plus the given one, goes to Compose so it can be masked
    // out of error texts.
    std::vector<std::string> secrets = ConnectionPasswords(serverText);
    secrets.emplace_back(passwordText);
    std::string completed;
    SQLRETURN r;
    // Keeps the completed connection text only on success; the 4096-byte output is read up to its
    // terminator, or to 4095 bytes at most.
    auto driverConnect = [&](const std::string& text) {
        std::vector<SQLCHAR> out(4096);
        SQLSMALLINT outLength = 0;
        const SQLRETURN result = cli_.DriverConnect(
            c.dbc, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())), SQL_NTS, out.data(),
            static_cast<SQLSMALLINT>(out.size()), &outLength);
        if (Ok(result))
            completed.assign(reinterpret_cast<const char*>(out.data()),
                             strnlen(reinterpret_cast<const char*>(out.data()), out.size() - 1));
        return result;
    };
    if (target.connectionText) {
        r = driverConnect(target.text);
    } else {
        // Reached only for a plain data source name. MakeConnectTarget makes every text ending
        // ";;;" a connection text, so the password passed here is always a real one.
        r = cli_.Connect(
            c.dbc, reinterpret_cast<SQLCHAR*>(const_cast<char*>(target.text.c_str())), SQL_NTS,
            reinterpret_cast<SQLCHAR*>(const_cast<char*>(user ? user : "")), SQL_NTS,
            reinterpret_cast<SQLCHAR*>(const_cast<char*>(password ? password : "")), SQL_NTS);
    }
    if (!Ok(r)) {
        Compose(c, kMsgConnect, nullptr, secrets);
        freeAll();
        return ZAN_ERROR;
    }

    SQLULEN autoCommit = 0;
    char quote[30] = {};
    SQLSMALLINT quoteLength = 0;
    // Both answers are needed: `autoCommit` decides whether user transactions are allowed, and the
    // quote character is handed to stored-command readers and GetQuoteChar.
    if (!Ok(cli_.GetConnectOption(c.dbc, SQL_AUTOCOMMIT, &autoCommit)) ||
        !Ok(cli_.GetInfo(c.dbc, kIdentifierQuoteChar, quote, sizeof quote, &quoteLength))) {
        // Without these the connection cannot be used as the caller expects;
        // the text tells why rather than staying empty.
        Compose(c, kMsgOption, nullptr, secrets);
        cli_.Disconnect(c.dbc);
        freeAll();
        return ZAN_ERROR;
    }
    c.autoCommit = autoCommit != 0;
    const std::size_t quoteBytes = strnlen(quote, sizeof quote - 1);
    // Only a single non-space byte is taken. In ODBC a space answer means identifiers cannot be
    // quoted, and the connection keeps its default quote character.
    if (quoteBytes == 1 && quote[0] != ' ') c.quoteChar = quote[0];

    // A data source known to hold whole results in memory by default is
    // asked to stream, unless the connection text says how it should fetch.
    char dbms[64] = {};
    SQLSMALLINT dbmsLength = 0;
    // When the name cannot be read, `interruptible` and `stream` keep their defaults and no
    // streaming keys are added.
    if (Ok(cli_.GetInfo(c.dbc, SQL_DBMS_NAME, dbms, sizeof dbms, &dbmsLength))) {
        // Every DBMS name but "SQLite" is trusted to cancel a running call.
        c.interruptible = CancelsARunningCall(dbms);
        if (const StreamingRecipe* recipe = StreamingFor(dbms)) {
            // Only connection texts are reconnected. Example: a PostgreSQL text without
            // UseDeclareFetch is reconnected as "text;UseDeclareFetch=1;Fetch=2048". A data source
            // name reached through SQLConnect keeps its settings.
            if (target.connectionText && !NamesKey(target.text, recipe->key)) {
                cli_.Disconnect(c.dbc);
                const std::string streaming = target.text + ";" + std::string(recipe->keys);
                // Should the keys be refused, the text as given still serves.
                if (!Ok(driverConnect(streaming)) && !Ok(driverConnect(target.text))) {
                    Compose(c, kMsgConnect, nullptr, secrets);
                    freeAll();
                    return ZAN_ERROR;
                }
            }
            // This flag is set even when no reconnection took place, for example when the text
            // already named StepAPI.
            if (recipe->readOutsideTransactions)
                c.stream = Db2Connection::Stream::OutsideTransactions;
        }
    }

    // Only connection texts are handed back. WithoutPassword takes serverCapacity as its limit,
    // and the copy includes the terminator.
    if (target.connectionText && server && serverCapacity > 0) {
        const std::string shown = WithoutPassword(completed, serverCapacity);
        std::memcpy(server, shown.c_str(), shown.size() + 1);
    }
    return ZAN_OK;
}

// Closes the open query, drops prepared statements, commits, disconnects and frees both handles,
// in that order. Each step runs even after an earlier one fails, but only the first failure's
// message is kept.
std::int32_t Driver::Disconnect(std::int32_t handle) {
    return slots_.Disconnect(handle, [&](zan::Connection& base) {
        auto& c = static_cast<Db2Connection&>(base);
        std::lock_guard call(c.calls);
        CloseResult(c);
        DropPrepared(c);
        bool failed = false;
        auto step = [&](SQLRETURN r, std::int32_t id) {
            if (Ok(r) || failed) return;
            Compose(c, id, nullptr);
            failed = true;
        };
        // Work still pending is committed here, not rolled back.
        step(EndTransaction(c, ZAN_TRANSACT_COMMIT), kMsgTransact);
        step(cli_.Disconnect(c.dbc), kMsgDisconnect);
        step(cli_.FreeConnect(c.dbc), kMsgFreeConnect);
        c.dbc = nullptr;
        step(cli_.FreeEnv(c.env), kMsgFreeEnv);
        c.env = nullptr;
        return failed ? std::int32_t{ZAN_ERROR} : std::int32_t{ZAN_OK};
    });
}

// Holding `calls` makes the read wait until a cancel or another call has finished writing the
// text. An unknown handle takes no lock and is left to the slots.
std::int32_t Driver::Error(std::int32_t handle, std::int32_t kind, char* buffer,
                           std::size_t* length) {
    // The text a cancel from another thread may be writing.
    std::unique_lock<std::recursive_mutex> call;
    if (Db2Connection* c = Find(handle)) call = std::unique_lock(c->calls);
    return slots_.Error(handle, kind, buffer, length);
}

std::int32_t Driver::SetOption(std::int32_t handle, std::int32_t kind, const char* text,
                               std::int32_t number) {
    Db2Connection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    std::lock_guard call(c->calls);
    // CheckOption refuses unknown kinds and values before anything is stored.
    if (const std::int32_t r = zan::CheckOption(zan::kDb2, kind, text, number); r != ZAN_OK) {
        return r;
    }
    // Only the number 1 turns the any-statement option on; any other accepted value turns it off.
    if (kind == ZAN_OPTION_ANY_STATEMENT) c->anyStatement = number == 1;
    if (kind == ZAN_OPTION_DATATYPE) c->dataTypeLevel = number;
    return ZAN_OK;
}

std::int32_t Driver::GetAutoCommit(std::int32_t handle, std::int32_t* autoCommit) {
    Db2Connection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    std::lock_guard call(c->calls);
    if (!autoCommit) return ZAN_INVALID_PARAM;
    *autoCommit = c->autoCommit ? 1 : 0;
    return ZAN_OK;
}

// Copies the quote character found when connecting. ZAN_AREA_OVER is returned when it does not fit
// the buffer.
std::int32_t Driver::GetQuoteChar(std::int32_t handle, char* buffer, std::size_t capacity) {
    Db2Connection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    std::lock_guard call(c->calls);
    if (!buffer || capacity == 0) return ZAN_INVALID_PARAM;
    return zan::PutCut(c->quoteChar, buffer, capacity) ? ZAN_OK : ZAN_AREA_OVER;
}

// One flag for the whole driver, read by Serializable for every connection at each query.
std::int32_t Driver::SetLockFlag(std::int32_t flag) {
    lockFlag_.store(flag);
    return ZAN_OK;
}

std::int32_t Driver::Transact(std::int32_t handle, std::int32_t kind) {
    Db2Connection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    std::lock_guard call(c->calls);
    if (kind != ZAN_TRANSACT_COMMIT && kind != ZAN_TRANSACT_ROLLBACK) return ZAN_INVALID_PARAM;
    // `pendingWork` is cleared only after the data source has ended the transaction.
    if (!Ok(EndTransaction(*c, kind))) {
        Compose(*c, kMsgTransact, nullptr);
        return ZAN_ERROR;
    }
    c->pendingWork = false;
    return ZAN_OK;
}

SQLRETURN Driver::EndTransaction(Db2Connection& c, std::int32_t kind) {
    return cli_.Transact(c.env, c.dbc, kind == ZAN_TRANSACT_COMMIT ? SQL_COMMIT : SQL_ROLLBACK);
}

// The handle is nulled even when freeing fails, so no handle is freed twice. A null handle counts
// as success.
bool Driver::Drop(SQLHSTMT& stmt) {
    if (!stmt) return true;
    const SQLRETURN r = cli_.FreeStmt(stmt, SQL_DROP);
    stmt = nullptr;
    return Ok(r);
}

// Leaves the connection with no statement, no columns and auto-commit restored. Its transaction is
// not ended here.
void Driver::CloseResult(Db2Connection& c) {
    Drop(c.stmt);
    c.columns.clear();
    c.piecewise = false;
    EndRead(c);
}

// SQL text ----------------------------------------------------------------

std::int32_t Driver::QuerySql(std::int32_t handle, std::int32_t trctl, const char* sql,
                              const ZanColumns* columns, std::int32_t* widths,
                              std::int32_t* processed) {
    Db2Connection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    std::lock_guard call(c->calls);
    // AdmitSql decides, from the transaction control and the any-statement option, whether the
    // text may run and what kind of statement it is.
    const zan::Admission admitted = zan::AdmitSql(zan::kDb2, trctl, sql, c->anyStatement);
    if (admitted.result != ZAN_OK) return admitted.result;
    // A change or a definition always runs as a statement. Any other kind runs as one only when
    // the caller asks for a processed count.
    const bool statement = admitted.statement == zan::Statement::Change ||
                           admitted.statement == zan::Statement::Definition ||
                           (admitted.statement == zan::Statement::Other && processed);
    // A user-controlled transaction cannot be kept while the data source commits every statement
    // itself.
    if (statement && trctl == ZAN_TRCTL_USER && c->autoCommit) return ZAN_ONLY_AUTO;
    if (!statement && (!columns || !columns->sizes)) return ZAN_INVALID_PARAM;

    // A query the caller left open is dropped: a connection has one.
    CloseResult(*c);
    c->mode = QueryMode::SqlText;
    c->trctl = trctl;
    c->state = StatementState::Idle;
    if (statement) return RunStatement(*c, sql, processed);

    Source source;
    source.sql = sql;
    const std::int32_t r = OpenResult(*c, source, columns, nullptr);
    if (r == ZAN_OK) CopyWidths(*c, columns, widths, nullptr);
    return r;
}

// Runs a statement on a handle of its own and ends an automatic transaction. It returns ZAN_ERROR
// with the first failure's message composed.
std::int32_t Driver::RunStatement(Db2Connection& c, const char* sql, std::int32_t* processed) {
    SQLHSTMT stmt = nullptr;
    if (!Ok(cli_.AllocStmt(c.dbc, &stmt))) {
        Compose(c, kMsgAllocStmt, nullptr);
        return ZAN_ERROR;
    }
    bool failed = false;
    const SQLRETURN r = Interruptible(c, stmt, [&] {
        return cli_.ExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql)), SQL_NTS);
    });
    // SQL_NO_DATA, as from an update that matches no rows, counts as success.
    if (!Ok(r) && r != SQL_NO_DATA) {
        Compose(c, kMsgExecSql, stmt);
        failed = true;
    }
    if (!failed && processed) {
        SQLLEN rows = 0;
        if (Ok(cli_.RowCount(stmt, &rows))) {
            *processed = static_cast<std::int32_t>(std::clamp<SQLLEN>(rows, -1, INT32_MAX));
        } else {
            Compose(c, kMsgRowCount, stmt);
            failed = true;
        }
    }
    // Under automatic control, a failure rolls back and success commits. Under user control with
    // auto-commit off, the work is marked pending whether or not the statement failed.
    if (c.trctl == ZAN_TRCTL_AUTO) {
        if (failed) {
            if (Ok(EndTransaction(c, ZAN_TRANSACT_ROLLBACK))) c.pendingWork = false;
        } else if (!Ok(EndTransaction(c, ZAN_TRANSACT_COMMIT))) {
            Compose(c, kMsgTransact, nullptr);
            failed = true;
        } else {
            c.pendingWork = false;
        }
    } else if (!c.autoCommit) {
        c.pendingWork = true;
    }
    // A failure to free is reported only when nothing failed before, so the first message stays.
    if (!Drop(stmt) && !failed) {
        Compose(c, kMsgFreeStmt, nullptr);
        failed = true;
    }
    return failed ? ZAN_ERROR : ZAN_OK;
}

// Example: a table command run under a user transaction with auto-commit off is serializable. The
// same command under automatic control reads committed data, whatever the lock flag says.
bool Driver::Serializable(const Db2Connection& c) const {
    return (c.mode == QueryMode::TableCommand || lockFlag_.load() != 0) &&
           c.trctl == ZAN_TRCTL_USER && !c.autoCommit;
}

// Sets the isolation Serializable asks for on the statement. Where the statement option is
// unknown, it sets it on the connection instead.
std::int32_t Driver::SetIsolation(Db2Connection& c, SQLHSTMT stmt) {
    const bool serializable = Serializable(c);
    const SQLULEN want = serializable ? SQL_TXN_SERIALIZABLE : SQL_TXN_READ_COMMITTED;
    // `stmtIsolation` starts Unknown. One success makes it Yes. The first failure with an
    // unsupported state makes it No for good, and any other failure is an error.
    if (c.stmtIsolation != Db2Connection::Support::No) {
        if (Ok(cli_.SetStmtOption(stmt, kStmtTxnIsolation, want))) {
            c.stmtIsolation = Db2Connection::Support::Yes;
            return ZAN_OK;
        }
        // Only DB2 knows the statement option. Another data source says so
        // once, and its connection's isolation is set instead.
        SQLCHAR state[6] = {};
        SQLCHAR message[1024];
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (c.stmtIsolation == Db2Connection::Support::Unknown &&
            cli_.Error(c.env, c.dbc, stmt, state, &native, message, sizeof message, &length) ==
                SQL_SUCCESS &&
            Unsupported(std::string_view(reinterpret_cast<const char*>(state),
                                         strnlen(reinterpret_cast<const char*>(state), 5)))) {
            c.stmtIsolation = Db2Connection::Support::No;
        } else {
            Compose(c, kMsgSetStmtOption, stmt);
            return ZAN_ERROR;
        }
    }
    // As far as the data source allows: one that cannot change it now (a
    // transaction is open) or at all keeps what it has.
    if (c.connectionIsolation != want &&
        Ok(cli_.SetConnectOption(c.dbc, SQL_TXN_ISOLATION, want))) {
        c.connectionIsolation = want;
    }
    return ZAN_OK;
}

// Allocates the connection's statement and runs the source's SQL or catalog call, then describes
// and binds the result. Any failure drops the statement, and the caller has no query open.
std::int32_t Driver::OpenResult(Db2Connection& c, const Source& source, const ZanColumns* columns,
                                const StoredCommand* command) {
    c.piecewise = false;
    c.columns.clear();
    if (!Ok(cli_.AllocStmt(c.dbc, &c.stmt))) {
        c.stmt = nullptr;
        Compose(c, kMsgAllocStmt, nullptr);
        return ZAN_ERROR;
    }
    // Only automatic transactions are rolled back here; a user transaction keeps its earlier work.
    auto fail = [&](std::int32_t code) {
        c.columns.clear();
        c.piecewise = false;
        if (c.trctl == ZAN_TRCTL_AUTO) EndTransaction(c, ZAN_TRANSACT_ROLLBACK);
        Drop(c.stmt);
        EndRead(c);
        // Outside SQL text, an unusable column type means the command or table cannot be queried,
        // and it is reported as such.
        if (code == ZAN_COL_ERROR && c.mode != QueryMode::SqlText)
            return std::int32_t{ZAN_NOTABLE_QUERY};
        return code;
    };
    if (const std::int32_t r = SetIsolation(c, c.stmt); r != ZAN_OK) return fail(r);
    // Only SQL text (the Idle state) may switch auto-commit on for the read; catalog calls run as
    // they are.
    if (source.state == StatementState::Idle) ReadOutsideTransaction(c);

    SQLRETURN r = SQL_ERROR;
    std::int32_t message = kMsgCatalog;
    // The empty owner names no schema: the catalog functions take null for it.
    const char* owner = source.owner.empty() ? nullptr : source.owner.c_str();
    const char* table = source.table.c_str();
    switch (source.state) {
        case StatementState::Idle:
            r = Interruptible(c, c.stmt, [&] {
                return cli_.ExecDirect(
                    c.stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(source.sql)), SQL_NTS);
            });
            message = c.mode == QueryMode::UserSql || c.mode == QueryMode::SqlText
                          ? kMsgExecSql
                          : kMsgExecCommand;
            break;
        case StatementState::Owners:
            // With an empty catalog and table and the all-schemas pattern, ODBC lists schemas
            // only. The message stays the general catalog one.
            r = cli_.Tables(c.stmt, "", SQL_ALL_SCHEMAS, "", "");
            break;
        case StatementState::Tables:
            r = cli_.Tables(c.stmt, nullptr, owner, nullptr, "'TABLE','VIEW'");
            message = kMsgTables;
            break;
        case StatementState::Columns:
            r = cli_.Columns(c.stmt, nullptr, owner, table, nullptr);
            message = kMsgColumns;
            break;
        case StatementState::Indexes:
            // Indexes, keys and foreign keys keep the general catalog message when they fail.
            r = cli_.Statistics(c.stmt, nullptr, owner, table, SQL_INDEX_ALL, SQL_ENSURE);
            break;
        case StatementState::Keys:
            r = cli_.PrimaryKeys(c.stmt, nullptr, owner, table);
            break;
        case StatementState::ForeignKeys:
            r = cli_.ForeignKeys(c.stmt, nullptr, nullptr, nullptr, nullptr, owner, table);
            break;
    }
    // SQL_NO_DATA passes on to Describe, where a result with no columns ends the query.
    if (!Ok(r) && r != SQL_NO_DATA) {
        Compose(c, message, c.stmt);
        return fail(ZAN_ERROR);
    }
    if (const std::int32_t d = Describe(c, columns, command); d != ZAN_OK) return fail(d);
    if (c.columns.empty()) {
        // Nothing to fetch (a statement run as a query): it ends here.
        std::int32_t result = ZAN_OK;
        if (c.trctl == ZAN_TRCTL_AUTO && !Ok(EndTransaction(c, ZAN_TRANSACT_COMMIT))) {
            Compose(c, kMsgTransact, nullptr);
            result = ZAN_ERROR;
        }
        Drop(c.stmt);
        EndRead(c);
        return result;
    }
    // A read done with auto-commit switched on leaves no transaction, so nothing is marked
    // pending.
    if (c.trctl == ZAN_TRCTL_USER && !c.autoCommit && !c.readOutsideTransaction) {
        c.pendingWork = true;
    }
    return ZAN_OK;
}

void Driver::ReadOutsideTransaction(Db2Connection& c) {
    // A data source that holds a whole result in memory while a transaction
    // is open reads it row by row with auto-commit on. Only a read-committed
    // query qualifies, on a connection with no work waiting for a commit (which
    // switching auto-commit on would commit): such a read sees what a read in a
    // new transaction would, and leaves no transaction open.
    if (c.stream != Db2Connection::Stream::OutsideTransactions || c.autoCommit || c.pendingWork ||
        Serializable(c)) {
        return;
    }
    // When the switch is refused the flag stays false: the query runs inside the transaction and
    // EndRead has nothing to undo.
    if (Ok(cli_.SetConnectOption(c.dbc, SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_ON))) {
        c.readOutsideTransaction = true;
    }
}

// Reads each result column's type and size, chooses its buffer and reading mode, and fills the
// caller's column arrays at each column's entry. It then binds buffers through BindBlock.
std::int32_t Driver::Describe(Db2Connection& c, const ZanColumns* columns,
                              const StoredCommand* command) {
    SQLSMALLINT count = 0;
    if (!Ok(cli_.NumResultCols(c.stmt, &count))) {
        Compose(c, kMsgNumResultCols, c.stmt);
        return ZAN_ERROR;
    }
    if (count < 0) count = 0;
    // ZAN_COL_OVER is returned here, before any column is read.
    if (static_cast<std::uint32_t>(count) > zan::kDb2.maxResultColumns) return ZAN_COL_OVER;

    // The caller's entry of each result column.
    const bool byModel = command && c.mode == QueryMode::TableCommand;
    std::vector<std::uint32_t> entries;
    std::vector<std::uint32_t> unused;  // entries of settings not in use
    std::vector<const StoredCommand::Column*> settings;
    std::uint32_t entryCount = static_cast<std::uint32_t>(count);
    // Example: command columns A (used, shown), B (unused), C (used, hidden), D (used, shown) give
    // entries [0, 2], unused [1] and an entry count of 3. The query must then return exactly 2
    // columns.
    if (byModel) {
        std::uint32_t e = 0;
        for (const StoredCommand::Column& s : command->columns) {
            if (!s.used) {
                unused.push_back(e++);
            } else if (s.displayed) {
                entries.push_back(e++);
                settings.push_back(&s);
            }
        }
        if (entries.size() != static_cast<std::size_t>(count)) return ZAN_NOTABLE_QUERY;
        entryCount = e;
    } else {
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(count); ++i) entries.push_back(i);
    }
    const zan::ColumnArrays out(columns);
    if (!out.Fits(entryCount)) return ZAN_COL_OVER;

    // Counts report no names, only sizes, types and scales.
    const bool countMode = c.mode == QueryMode::Count || c.mode == QueryMode::CountRows;
    const bool namesFromReader = command && command->describedByReader;
    std::vector<ResultColumn> result(static_cast<std::size_t>(count));
    bool piecewise = false;
    for (SQLSMALLINT i = 0; i < count; ++i) {
        ResultColumn& col = result[static_cast<std::size_t>(i)];
        SQLCHAR name[256] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT type = 0;
        SQLULEN precision = 0;
        SQLSMALLINT scale = 0;
        SQLSMALLINT nullable = 0;
        if (!Ok(cli_.DescribeCol(c.stmt, static_cast<SQLUSMALLINT>(i + 1), name, sizeof name,
                                 &nameLength, &type, &precision, &scale, &nullable))) {
            Compose(c, kMsgDescribeCol, c.stmt);
            return ZAN_ERROR;
        }
        col.name.assign(reinterpret_cast<const char*>(name),
                        strnlen(reinterpret_cast<const char*>(name), sizeof name - 1));
        // Names cut at the 255-byte buffer lose a last character that would be split.
        col.name.resize(Utf8WholeLength(col.name));
        // An announced precision above 1 MiB is capped first, so the size arithmetic cannot
        // overflow. The size check below then refuses such a column.
        const auto p = static_cast<std::int64_t>(std::min<SQLULEN>(precision, kMaxColumnBytes));
        Layout layout = LayoutOf(type, p, scale);
        if (!layout.known) return ZAN_COL_ERROR;
        col.type = type;
        if (layout.longValue && c.catalog) {
            // Catalog answers read long texts as they are, in one piece.
            const bool wide = type == kWLongVarChar;
            layout = {true, wide ? 2 * p + 1 : p + 1, wide ? 2 * p : p, true};
            col.type = kVarChar;
        } else if ((layout.binary || layout.longValue) &&
                   c.dataTypeLevel != ZAN_OPTION_DATATYPE_LEVEL3) {
            return ZAN_COL_ERROR;
        }
        // Text is fetched as UTF-8. Each CP932 byte of the declared size may take
        // kUtf8PerCp932Byte bytes, plus one terminator, so CHAR(10) gets 10 × kUtf8PerCp932Byte +
        // 1 bytes.
        std::int64_t bytes =
            layout.text && !layout.longValue
                ? (layout.size - 1) * static_cast<std::int64_t>(kUtf8PerCp932Byte) + 1
                : layout.size;
        if (layout.text && !layout.longValue) {
            // Data sources that count characters (or keep any length) say how
            // many bytes a value may take: the buffer grows to that.
            SQLLEN octets = 0;
            // Example: a VARCHAR(10) reported as 40 octets grows to size 41 and at least 41 bytes.
            // Answers of 0, negative, or 1 MiB and over are ignored.
            if ((IsCharacterType(type) || c.catalog) &&
                Ok(cli_.ColAttribute(c.stmt, static_cast<SQLUSMALLINT>(i + 1),
                                     SQL_DESC_OCTET_LENGTH, &octets)) &&
                octets > 0 && octets < kMaxColumnBytes) {
                layout.size = std::max<std::int64_t>(layout.size, octets + 1);
                bytes = std::max<std::int64_t>(bytes, octets + 1);
            }
        } else if (!layout.binary && !layout.longValue) {
            // Numbers and date-times: room for a data source that writes them
            // wider than the type says; they are never cut.
            bytes = (layout.size - 1) * static_cast<std::int64_t>(kUtf8PerCp932Byte) + 1;
        }
        // ZAN_LENGTH_OVER is returned when either the reported size or the fetch buffer passes 1
        // MiB.
        if (layout.size > kMaxColumnBytes || bytes > kMaxColumnBytes) return ZAN_LENGTH_OVER;
        col.size = static_cast<std::int32_t>(layout.size);
        col.width = static_cast<std::int32_t>(layout.width);
        col.text = layout.text;
        col.piecewise = layout.longValue && !c.catalog;
        col.cType = layout.binary ? SQL_C_BINARY : SQL_C_CHAR;
        // Only numeric, decimal and timestamp columns report a scale; the rest report -1.
        col.scale = type == kNumeric || type == kDecimal || type == kTimestamp ? scale : -1;
        col.entry = entries[static_cast<std::size_t>(i)];
        piecewise = piecewise || col.piecewise;
        if (!col.piecewise) col.stride = static_cast<std::size_t>(bytes);
    }

    // Entries of unused settings get size 0, so the caller sees no value there.
    for (std::uint32_t e : unused) out.Size(e, 0);
    for (std::size_t i = 0; i < result.size(); ++i) {
        const ResultColumn& col = result[i];
        out.Size(col.entry, col.size);
        // When the reader already described the columns, only the sizes are written here.
        if (namesFromReader) continue;
        out.Type(col.entry, col.type);
        out.Scale(col.entry, col.scale);
        if (countMode) continue;
        if (byModel) {
            const StoredCommand::Column& s = *settings[i];
            out.Name(col.entry, s.name);
            out.Owner(col.entry, s.owner);
            out.Table(col.entry, s.table);
            out.Title(col.entry, s.title);
        } else {
            out.Name(col.entry, col.name);
        }
    }

    c.columns = std::move(result);
    c.piecewise = piecewise;
    return BindBlock(c);
}

// Chooses how many rows one fetch returns, sizes each column's buffers and binds them. Any column
// read piecewise makes every column unbound, one row at a time.
std::int32_t Driver::BindBlock(Db2Connection& c) {
    c.blockRows = 1;
    c.blockFetched = 0;
    c.blockNext = 0;
    // Rows in blocks where every value is bound: the rows of a query, not
    // those of a count or a catalog answer, which are read one by one.
    const bool blocks = !c.piecewise && !c.catalog &&
                        (c.mode == QueryMode::TableCommand || c.mode == QueryMode::UserSql ||
                         c.mode == QueryMode::SqlText);
    if (blocks) {
        // Example: strides 11, 21 and 23 with an 8-byte SQLLEN give 1 + 19 + 29 + 31 = 80 bytes a
        // row, so 3276 rows, cut to 512. A row over 256 KiB gives 0 rows, raised to 1, and no
        // array is set.
        std::size_t rowBytes = 1;
        for (const ResultColumn& col : c.columns) rowBytes += col.stride + sizeof(SQLLEN);
        const std::size_t rows = std::clamp<std::size_t>(kBlockBytes / rowBytes, 1, kMaxBlockRows);
        if (rows > 1) {
            try {
                c.rowStatus.assign(rows, SQL_ROW_NOROW);
            } catch (const std::bad_alloc&) {
                return ZAN_NO_MEMORY;
            }
            // A data source that cannot fill arrays of rows gives them one by
            // one, as it always did.
            if (Ok(cli_.SetStmtAttr(c.stmt, SQL_ATTR_ROW_BIND_TYPE,
                                    reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0)) &&
                Ok(cli_.SetStmtAttr(c.stmt, SQL_ATTR_ROW_STATUS_PTR, c.rowStatus.data(), 0)) &&
                Ok(cli_.SetStmtAttr(c.stmt, SQL_ATTR_ROWS_FETCHED_PTR, &c.blockFetched, 0)) &&
                cli_.SetStmtAttr(c.stmt, SQL_ATTR_ROW_ARRAY_SIZE,
                                 reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(rows)),
                                 0) == SQL_SUCCESS) {
                c.blockRows = rows;
            } else {
                // All the attributes are put back to single rows, and `blockRows` stays 1.
                cli_.SetStmtAttr(c.stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1),
                                 0);
                cli_.SetStmtAttr(c.stmt, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
                cli_.SetStmtAttr(c.stmt, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
            }
        }
    }
    for (std::size_t i = 0; i < c.columns.size(); ++i) {
        ResultColumn& col = c.columns[i];
        try {
            // One indicator per row. The buffer holds `blockRows` values of `stride` bytes each,
            // bound column-wise.
            col.indicators.assign(c.blockRows, 0);
            if (!col.piecewise) col.buffer.resize(col.stride * c.blockRows);
        } catch (const std::bad_alloc&) {
            return ZAN_NO_MEMORY;
        }
        // When any column is read piecewise, every column is read with GetData in FetchRow
        // instead, so none is bound.
        if (col.piecewise || c.piecewise) continue;
        if (!Ok(cli_.BindCol(c.stmt, static_cast<SQLUSMALLINT>(i + 1), col.cType, col.buffer.data(),
                             static_cast<SQLLEN>(col.stride), col.indicators.data()))) {
            Compose(c, kMsgBindCol, c.stmt);
            return ZAN_ERROR;
        }
    }
    return ZAN_OK;
}

// Every entry is zeroed first, so hidden and unused entries report width 0; entries at or past
// `columns->entries` are skipped.
void Driver::CopyWidths(const Db2Connection& c, const ZanColumns* columns, std::int32_t* widths,
                        const StoredCommand*) {
    if (!widths || !columns) return;
    std::fill(widths, widths + columns->entries, 0);
    for (const ResultColumn& col : c.columns) {
        if (col.entry < columns->entries) widths[col.entry] = col.width;
    }
}

// Stored commands ---------------------------------------------------------

std::int32_t Driver::QueryCommand(std::int32_t handle, std::int32_t queryKind, const char* path,
                                  const char* name, const char* values, const ZanColumns* columns,
                                  std::int32_t* widths) {
    Db2Connection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    std::lock_guard call(c->calls);
    if (queryKind != ZAN_QUERY_DATA && queryKind != ZAN_QUERY_COUNT &&
        queryKind != ZAN_QUERY_DATA_LOCK) {
        return ZAN_INVALID_PARAM;
    }
    // A stored command needs its path, name and column arrays.
    if (!path || !name || !columns || !columns->sizes) return ZAN_INVALID_PARAM;
    const std::size_t pathBytes = Cp932ByteCount(path);
    const std::size_t nameBytes = Cp932ByteCount(name);
    // The path must be 1 to 260 CP932 bytes and the name 1 to 24.
    if (pathBytes < 1 || pathBytes > 260 || nameBytes < 1 || nameBytes > 24) {
        return ZAN_INVALID_PARAM;
    }
    CloseResult(*c);
    c->state = StatementState::Idle;

    // The seam where a stored command enters the driver: the reader gives the
    // statement to run and the command's columns.
    StoredCommand command;
    // The reader gets the connection's quote character and writes its failure into the
    // connection's error text.
    const CommandRequest request{queryKind, path, name, values, columns, c->quoteChar.c_str()};
    if (const std::int32_t r = reader_(request, command, c->error); r != ZAN_OK) return r;

    if (command.userSql) {
        c->mode = QueryMode::UserSql;
    } else if (command.count == StoredCommand::Count::Rows) {
        c->mode = QueryMode::CountRows;
    } else if (command.count == StoredCommand::Count::Database) {
        c->mode = QueryMode::Count;
    } else {
        c->mode = QueryMode::TableCommand;
    }
    // Only a locking data query runs under a user transaction. With a table command and
    // auto-commit off, Serializable then asks for serializable isolation.
    c->trctl = queryKind == ZAN_QUERY_DATA_LOCK ? ZAN_TRCTL_USER : ZAN_TRCTL_AUTO;
    Source source;
    // `source.sql` points into `command`, which lives until OpenResult has run.
    source.sql = command.sql.c_str();
    const std::int32_t r = OpenResult(*c, source, columns, &command);
    if (r == ZAN_OK) CopyWidths(*c, columns, widths, &command);
    return r;
}

// Fetching ----------------------------------------------------------------

std::int32_t Driver::Fetch(std::int32_t handle, ZanValue* values, std::uint32_t count) {
    Db2Connection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    std::lock_guard call(c->calls);
    if (!values) return ZAN_INVALID_PARAM;
    // ZAN_NO_DATA is returned when no query is open, whether it ended or never began.
    if (c->columns.empty()) return ZAN_NO_DATA;
    if (c->mode == QueryMode::Count || c->mode == QueryMode::CountRows) {
        return FetchCount(*c, values, count);
    }
    return FetchRow(*c, values, count);
}

// Hands over one row of the block, fetching a new block when the last one is used up. With single
// rows every call fetches. Returns ZAN_CONTINUE for a row, or ends the query through EndSteps or
// ErrorSteps.
std::int32_t Driver::FetchRow(Db2Connection& c, ZanValue* values, std::uint32_t count) {
    // Example: with 512-row blocks and a fetch that returns 300, rows 0 to 299 are handed over one
    // call each, and the 301st call fetches again.
    if (c.blockNext >= c.blockFetched || c.blockRows == 1) {
        const SQLRETURN r = Interruptible(c, c.stmt, [&] { return cli_.Fetch(c.stmt); });
        if (r == SQL_NO_DATA) return EndSteps(c);
        if (!Ok(r)) {
            Compose(c, kMsgFetch, c.stmt);
            return ErrorSteps(c, ZAN_ERROR);
        }
        if (c.blockRows == 1) {
            c.blockFetched = 1;
        } else if (c.blockFetched == 0) {
            return EndSteps(c);
        }
        c.blockNext = 0;
    }
    const std::size_t row = c.blockNext++;
    // Per-row status exists only for blocks; a single-row fetch reports a failing row through the
    // fetch's own return.
    if (c.blockRows > 1 && c.rowStatus[row] == SQL_ROW_ERROR) {
        // The rows before it were delivered; this one fails as a single
        // fetch of it would have.
        Compose(c, kMsgFetch, c.stmt);
        return ErrorSteps(c, ZAN_ERROR);
    }
    for (std::size_t i = 0; i < c.columns.size(); ++i) {
        ResultColumn& col = c.columns[i];
        const auto index = static_cast<std::uint32_t>(i + 1);
        if (col.entry >= count) {
            // The caller has no slot for it; a long value is still read past.
            continue;
        }
        std::int32_t d = ZAN_OK;
        if (col.piecewise) {
            d = ReadLong(c, col, index, values[col.entry]);
        } else {
            // Unbound columns are read into row 0 of their buffer, which works because blocks are
            // never used when any column is piecewise. SQL_NO_DATA on a repeated read is taken as
            // NULL.
            if (c.piecewise) {
                const SQLRETURN g = cli_.GetData(
                    c.stmt, static_cast<SQLUSMALLINT>(index), col.cType, col.buffer.data(),
                    static_cast<SQLLEN>(col.stride), col.indicators.data());
                if (g == SQL_NO_DATA) {
                    col.indicators[0] = SQL_NULL_DATA;
                } else if (!Ok(g)) {
                    Compose(c, kMsgFetch, c.stmt);
                    return ErrorSteps(c, ZAN_ERROR);
                }
            }
            d = Deliver(c, col, index, row, values[col.entry]);
        }
        if (d != ZAN_OK) return ErrorSteps(c, d);
    }
    return ZAN_CONTINUE;
}

// Copies one bound value from row `row` into the caller's slot. Numbers and dates that do not fit
// fail instead of being cut.
std::int32_t Driver::Deliver(Db2Connection& c, const ResultColumn& col, std::uint32_t index,
                             std::size_t row, ZanValue& slot) {
    const std::size_t capacity = col.stride;
    const SQLLEN indicator = col.indicators[row];
    const char* data = col.Value(row);
    // NULL is handed over as an empty value, and binary slots get length 0.
    if (indicator == SQL_NULL_DATA) {
        zan::PutValue(slot, {});
        if (col.cType == SQL_C_BINARY) slot.length = 0;
        return ZAN_OK;
    }
    if (col.cType == SQL_C_BINARY) {
        // Bytes as far as both buffers go; the length is the value's own, so
        // that a cut value shows.
        const std::size_t full =
            indicator == SQL_NO_TOTAL ? capacity : static_cast<std::size_t>(indicator);
        const std::size_t copied = std::min({full, capacity, slot.data ? slot.capacity : 0});
        if (copied > 0) std::memcpy(slot.data, data, copied);
        if (slot.data) slot.length = full;
        return ZAN_OK;
    }
    // The terminator takes one byte, so an indicator equal to the capacity already means a cut.
    // Example: capacity 31 and indicator 40 keep 30 bytes, trimmed back to whole UTF-8 characters.
    const bool cut = indicator == SQL_NO_TOTAL || indicator < 0 ||
                     static_cast<std::size_t>(indicator) >= capacity;
    std::string_view value(data, cut ? capacity - 1 : static_cast<std::size_t>(indicator));
    if (cut) value = value.substr(0, Utf8WholeLength(value));
    const bool fits = slot.data && value.size() < slot.capacity;
    // Text goes on to PutValue. A non-text value fails when the data source cut it, or when the
    // caller gave a non-empty slot too small for it.
    if (!col.text && (cut || (slot.data && slot.capacity > 0 && !fits))) {
        // A number or a date cut short would be a wrong value: the fetch fails.
        c.error.SetMessage(kMsgFetch);
        c.error.Append("\r\n");
        c.error.Append(
            std::to_string(index) + " 列目（" + col.name +
            "）の値がバッファに収まらないため、受け取れません。数値と日時は切り詰めません。");
        return ZAN_ERROR;
    }
    zan::PutValue(slot, value);
    return ZAN_OK;
}

// Reads a long value with repeated GetData calls into the caller's slot, growing the slot as
// needed. The length of the whole value goes into `slot.length`.
std::int32_t Driver::ReadLong(Db2Connection& c, ResultColumn& col, std::uint32_t index,
                              ZanValue& slot) {
    const bool character = col.cType == SQL_C_CHAR;
    const std::size_t terminator = character ? 1 : 0;
    // An empty slot, or one with room only for the terminator, first gets kLongStep bytes.
    if (slot.capacity <= terminator && !zan::GrowLongValue(slot, kLongStep)) return ZAN_NO_MEMORY;
    std::size_t offset = 0;
    std::size_t request = slot.capacity;
    std::size_t total = 0;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN r =
            cli_.GetData(c.stmt, static_cast<SQLUSMALLINT>(index), col.cType, slot.data + offset,
                         static_cast<SQLLEN>(request), &indicator);
        // SQL_NO_DATA after some parts means the value ended exactly at the previous part.
        if (r == SQL_NO_DATA) {
            total = offset;
            break;
        }
        if (!Ok(r)) {
            Compose(c, kMsgFetch, c.stmt);
            return ZAN_ERROR;
        }
        if (indicator == SQL_NULL_DATA) {
            total = 0;
            break;
        }
        // A part is partial when the data source warns and the remaining length is unknown or does
        // not fit what was asked for.
        const bool more =
            r == SQL_SUCCESS_WITH_INFO &&
            (indicator == SQL_NO_TOTAL || static_cast<std::size_t>(indicator) >= request);
        if (!more) {
            // Example: a 100-byte slot and a 250-character value. The first part adds 99
            // characters, the slot grows to at least 10339 bytes, and the second call reports 151,
            // so the total is 250.
            total = offset + std::min(static_cast<std::size_t>(std::max<SQLLEN>(indicator, 0)),
                                      request - terminator);
            break;
        }
        // Character parts end in a terminator the next part overwrites, so only request - 1 bytes
        // advance.
        offset += request - terminator;
        if (slot.capacity < offset + kLongStep && !zan::GrowLongValue(slot, offset + kLongStep)) {
            return ZAN_NO_MEMORY;
        }
        request = kLongStep;
    }
    slot.length = total;
    if (character) slot.data[total] = '\0';
    return ZAN_OK;
}

// Reads the whole result. For a database count it keeps the first row's first value; for a row
// count it keeps the number of rows as text. Either goes to the first slot, and the query then
// ends.
std::int32_t Driver::FetchCount(Db2Connection& c, ZanValue* values, std::uint32_t count) {
    std::string first;
    unsigned long rows = 0;
    for (;;) {
        const SQLRETURN r = Interruptible(c, c.stmt, [&] { return cli_.Fetch(c.stmt); });
        if (r == SQL_NO_DATA) break;
        if (!Ok(r)) {
            Compose(c, kMsgFetch, c.stmt);
            return ErrorSteps(c, ZAN_ERROR);
        }
        if (rows++ == 0 && c.mode == QueryMode::Count) {
            ResultColumn& col = c.columns.front();
            // Bound columns are read into a local buffer the size of their stride, so a cut count
            // fails in Deliver as any number would.
            std::vector<char> held(col.buffer.empty() ? kLongStep : col.stride);
            ZanValue slot{held.data(), held.size(), 0};
            std::int32_t d = ZAN_OK;
            if (col.piecewise) {
                slot = ZanValue{};
                d = ReadLong(c, col, 1, slot);
                if (d == ZAN_OK) first.assign(slot.data, slot.length);
                std::free(slot.data);
            } else {
                if (c.piecewise) {
                    cli_.GetData(c.stmt, 1, col.cType, col.buffer.data(),
                                 static_cast<SQLLEN>(col.stride), col.indicators.data());
                }
                d = Deliver(c, col, 1, 0, slot);
                if (d == ZAN_OK) first.assign(slot.data, slot.length);
            }
            if (d != ZAN_OK) return ErrorSteps(c, d);
        }
    }
    // Example: three rows give "3". With no slot (count 0) nothing is written, but the query still
    // ends.
    if (c.mode == QueryMode::CountRows) first = std::to_string(rows);
    if (count > 0) zan::PutValue(values[0], first);
    return EndSteps(c);
}

// Closes a query that has finished. Automatic transactions are committed. A user transaction stays
// open and keeps its pending work.
std::int32_t Driver::EndSteps(Db2Connection& c) {
    std::int32_t result = ZAN_END;
    if (c.trctl == ZAN_TRCTL_AUTO && !Ok(EndTransaction(c, ZAN_TRANSACT_COMMIT))) {
        Compose(c, kMsgTransact, nullptr);
        result = ZAN_ERROR;
    }
    if (c.trctl == ZAN_TRCTL_AUTO && result == ZAN_END) c.pendingWork = false;
    if (!Drop(c.stmt) && result != ZAN_ERROR) {
        Compose(c, kMsgFreeStmt, nullptr);
        result = ZAN_ERROR;
    }
    c.columns.clear();
    c.piecewise = false;
    EndRead(c);
    return result;
}

// Rolls back the connection's transaction in either mode, then closes the query. A failed rollback
// or free is reported only when the code has no message yet, so the first cause stays.
std::int32_t Driver::ErrorSteps(Db2Connection& c, std::int32_t code) {
    const bool composed = code == ZAN_ERROR || code == ZAN_NO_MEMORY;
    if (!Ok(EndTransaction(c, ZAN_TRANSACT_ROLLBACK)) && !composed) {
        Compose(c, kMsgTransact, nullptr);
        code = ZAN_ERROR;
    } else {
        c.pendingWork = false;
    }
    if (!Drop(c.stmt) && code != ZAN_ERROR && code != ZAN_NO_MEMORY) {
        Compose(c, kMsgFreeStmt, nullptr);
        code = ZAN_ERROR;
    }
    c.columns.clear();
    c.piecewise = false;
    EndRead(c);
    return code;
}

// Called from another thread. It cancels a running wait on the data source, or closes the open
// query when no call holds the connection. After kCancelPatience it returns ZAN_IN_PROCESS.
std::int32_t Driver::Cancel(std::int32_t handle) {
    Db2Connection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    // A call of another thread owns the connection until it returns; of that
    // call only a wait on the data source can be interrupted. Asked between
    // two such waits, the cancel waits for the next one or for the call's end.
    const auto giveUp = std::chrono::steady_clock::now() + kCancelPatience;
    for (;;) {
        {
            // The interrupted call fails and closes its statement itself,
            // which this thread must not touch meanwhile.
            std::lock_guard lock(c->runningMutex);
            // `running` is read under its own mutex, so the statement cannot be freed between the
            // check and SQLCancel.
            if (c->running) return Ok(cli_.Cancel(c->running)) ? ZAN_OK : ZAN_ERROR;
        }
        // `calls` is recursive, but a lock held by another thread still makes this try fail.
        std::unique_lock call(c->calls, std::try_to_lock);
        if (call.owns_lock()) return CloseForCancel(*c);
        if (std::chrono::steady_clock::now() > giveUp) return ZAN_IN_PROCESS;
        // The short sleep keeps the loop from spinning while it waits for a wait or for the call
        // to end.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// No call runs: the open query is closed, as the cancel of a fetch loop on
// its own thread asks.
std::int32_t Driver::CloseForCancel(Db2Connection& c) {
    // The query's transaction is committed, not rolled back, in either transaction mode.
    if (c.columns.empty()) return ZAN_NO_DATA;
    bool failed = false;
    if (!Ok(EndTransaction(c, ZAN_TRANSACT_COMMIT))) {
        Compose(c, kMsgTransact, nullptr);
        failed = true;
    } else {
        c.pendingWork = false;
    }
    if (!Drop(c.stmt) && !failed) {
        Compose(c, kMsgFreeStmt, nullptr);
        failed = true;
    }
    c.columns.clear();
    c.piecewise = false;
    EndRead(c);
    return failed ? ZAN_ERROR : ZAN_OK;
}

// The flag is cleared before auto-commit goes off, and a refused switch is not reported.
void Driver::EndRead(Db2Connection& c) {
    if (!c.readOutsideTransaction) return;
    c.readOutsideTransaction = false;
    cli_.SetConnectOption(c.dbc, SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF);
}

}  // namespace db2
