/*
 * Plays the call level interface for driver tests: each function answers from the public fields a
 * test fills in, and records what it was asked in the public lists. Most functions first ask
 * Fails, which logs the call's name in `calls`. While `failures` holds a positive count for that
 * name, Fails makes the call return an error and queues `failureRecords` for Error to hand out one
 * at a time. AllocStmt resets the per-statement state, and ExecDirect and the catalog functions
 * reset the fetch position through Opened. Fetch and GetData then walk `rows` through Copy, which
 * fills bound or requested buffers and tracks partial reads.
 */
#include "clidouble.h"

#include <algorithm>
#include <cstring>

namespace db2test {

namespace {

// Makes a distinct non-null handle from a counter value; the double ignores the handles passed
// back to it, so the values only have to differ.
SQLHANDLE Handle(int n) {
    return reinterpret_cast<SQLHANDLE>(static_cast<std::uintptr_t>(0x1000 + n));
}

}  // namespace

// Every call is logged, failing or not. Example: failures["Fetch"] = 2 makes the next two Fetch
// calls fail and the third succeed, while a count of 0 or a missing entry never fails. A failure
// replaces the records Error still had queued rather than adding to them.
bool CliDouble::Fails(const std::string& function) {
    calls.push_back(function);
    auto it = failures.find(function);
    if (it == failures.end() || it->second == 0) return false;
    --it->second;
    pending_ = failureRecords;
    return true;
}

SQLRETURN CliDouble::AllocEnv(SQLHENV* env) {
    if (Fails("AllocEnv")) return SQL_ERROR;
    *env = Handle(++handles_);
    return SQL_SUCCESS;
}
SQLRETURN CliDouble::AllocConnect(SQLHENV, SQLHDBC* dbc) {
    if (Fails("AllocConnect")) return SQL_ERROR;
    *dbc = Handle(++handles_);
    return SQL_SUCCESS;
}
SQLRETURN CliDouble::SetConnectOption(SQLHDBC, SQLUSMALLINT option, SQLULEN value) {
    if (Fails("SetConnectOption")) return SQL_ERROR;
    // Isolation and autocommit settings are appended in call order, so a test can check both the
    // values and how often they were set; other options are accepted and ignored.
    if (option == SQL_TXN_ISOLATION) connectionIsolation.push_back(value);
    if (option == SQL_AUTOCOMMIT) autoCommitChanges.push_back(value);
    return SQL_SUCCESS;
}
// The connection-dead option answers `connectionDead`, and every other option answers
// `autoCommit`, written as an SQLULEN.
SQLRETURN CliDouble::GetConnectOption(SQLHDBC, SQLUSMALLINT option, SQLPOINTER value) {
    if (Fails("GetConnectOption")) return SQL_ERROR;
    *static_cast<SQLULEN*>(value) = option == kConnectionDeadOption ? connectionDead : autoCommit;
    return SQL_SUCCESS;
}
SQLRETURN CliDouble::Connect(SQLHDBC, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                             SQLSMALLINT) {
    return Fails("Connect") ? SQL_ERROR : SQL_SUCCESS;
}
SQLRETURN CliDouble::DriverConnect(SQLHDBC, SQLCHAR* in, SQLSMALLINT, SQLCHAR* out,
                                   SQLSMALLINT outCapacity, SQLSMALLINT* outLength) {
    // The text is recorded before the failure check, so attempts that fail still appear in
    // `connectionTexts`.
    connectionTexts.push_back(reinterpret_cast<const char*>(in));
    if (Fails("DriverConnect")) return SQL_ERROR;
    // The key is matched as a substring anywhere in the text, and the refusal queues its own HY000
    // record rather than `failureRecords`.
    if (!refusedKey.empty() && connectionTexts.back().find(refusedKey) != std::string::npos) {
        pending_ = {{"HY000", 0, "key refused"}};
        return SQL_ERROR;
    }
    // The completed text is the input plus one pair, truncated to the caller's capacity, while
    // outLength reports the full length. Example: "DSN=a" with a capacity of 5 writes "DSN=" and
    // sets outLength to 13.
    const std::string text = std::string(reinterpret_cast<const char*>(in)) + ";Extra=1";
    const std::size_t n = std::min<std::size_t>(text.size(), outCapacity - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    *outLength = static_cast<SQLSMALLINT>(text.size());
    return SQL_SUCCESS;
}
SQLRETURN CliDouble::Drivers(SQLHENV, SQLUSMALLINT direction, SQLCHAR* description,
                             SQLSMALLINT capacity, SQLSMALLINT* length) {
    // Any direction other than SQL_FETCH_FIRST continues from the previous call, and SQL_NO_DATA
    // follows the last name. The name is truncated to capacity while length gives its full size.
    // This function never consults `failures`.
    if (direction == SQL_FETCH_FIRST) nextDriver_ = 0;
    if (nextDriver_ >= drivers.size()) return SQL_NO_DATA;
    std::snprintf(reinterpret_cast<char*>(description), static_cast<std::size_t>(capacity), "%s",
                  drivers[nextDriver_].c_str());
    *length = static_cast<SQLSMALLINT>(drivers[nextDriver_++].size());
    return SQL_SUCCESS;
}
SQLRETURN CliDouble::GetInfo(SQLHDBC, SQLUSMALLINT kind, SQLPOINTER value, SQLSMALLINT capacity,
                             SQLSMALLINT* length) {
    if (Fails("GetInfo")) return SQL_ERROR;
    // SQL_DBMS_NAME answers `dbms`, SQL_DBMS_VER a fixed version text, and any other kind a
    // double-quote character.
    const char* text = kind == SQL_DBMS_NAME ? dbms.c_str() : kind == SQL_DBMS_VER ? "11.05" : "\"";
    std::snprintf(static_cast<char*>(value), static_cast<std::size_t>(capacity), "%s", text);
    *length = static_cast<SQLSMALLINT>(std::strlen(text));
    return SQL_SUCCESS;
}
SQLRETURN CliDouble::Disconnect(SQLHDBC) {
    return Fails("Disconnect") ? SQL_ERROR : SQL_SUCCESS;
}
SQLRETURN CliDouble::FreeConnect(SQLHDBC) {
    return Fails("FreeConnect") ? SQL_ERROR : SQL_SUCCESS;
}
SQLRETURN CliDouble::FreeEnv(SQLHENV) {
    return Fails("FreeEnv") ? SQL_ERROR : SQL_SUCCESS;
}
SQLRETURN CliDouble::Transact(SQLHENV, SQLHDBC, SQLUSMALLINT kind) {
    transacts.push_back(kind);
    // Failures are keyed as "Commit" or "Rollback", not "Transact", and the kind is recorded even
    // when the call fails.
    return Fails(kind == SQL_COMMIT ? "Commit" : "Rollback") ? SQL_ERROR : SQL_SUCCESS;
}
SQLRETURN CliDouble::Error(SQLHENV, SQLHDBC, SQLHSTMT, SQLCHAR* state, SQLINTEGER* native,
                           SQLCHAR* message, SQLSMALLINT capacity, SQLSMALLINT* length) {
    // Hands out queued records first to last, one per call, then SQL_NO_DATA. The handles are
    // ignored, so records left by any failure come back whichever handle is asked. The state gets
    // five characters plus a terminator.
    if (pending_.empty()) return SQL_NO_DATA;
    const Record r = pending_.front();
    pending_.erase(pending_.begin());
    std::snprintf(reinterpret_cast<char*>(state), 6, "%s", r.state.c_str());
    *native = r.native;
    std::snprintf(reinterpret_cast<char*>(message), static_cast<std::size_t>(capacity), "%s",
                  r.message.c_str());
    *length = static_cast<SQLSMALLINT>(r.message.size());
    return SQL_SUCCESS;
}
SQLRETURN CliDouble::AllocStmt(SQLHDBC, SQLHSTMT* stmt) {
    if (Fails("AllocStmt")) return SQL_ERROR;
    *stmt = Handle(++handles_);
    // Only the latest statement's bindings, parameters, row array size and status pointers are
    // kept. `statementsOpen` counts allocations minus FreeStmt calls.
    ++statementsOpen;
    bindings_.clear();
    params_.clear();
    rowArraySize = 1;
    rowsFetched_ = nullptr;
    rowStatus_ = nullptr;
    return SQL_SUCCESS;
}
SQLRETURN CliDouble::SetStmtOption(SQLHSTMT, SQLUSMALLINT, SQLULEN value) {
    calls.push_back("SetStmtOption " + std::to_string(value));
    // The option number is ignored and each value is logged as "SetStmtOption <value>"; a refusal
    // comes from `stmtOptionState`, not from `failures`.
    if (stmtOptionState.empty()) return SQL_SUCCESS;
    pending_ = {{stmtOptionState, 0, "option not taken"}};
    return SQL_ERROR;
}
SQLRETURN CliDouble::SetStmtAttr(SQLHSTMT, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
    switch (attribute) {
        case SQL_ATTR_ROW_ARRAY_SIZE:
            // With `rowArrays` false only a size of 1 is taken, and a refusal queues an HYC00
            // record.
            if (!rowArrays && reinterpret_cast<SQLULEN>(value) != 1) {
                pending_ = {{"HYC00", 0, "row arrays not supported"}};
                return SQL_ERROR;
            }
            rowArraySize = reinterpret_cast<SQLULEN>(value);
            return SQL_SUCCESS;
        case SQL_ATTR_ROWS_FETCHED_PTR:
            rowsFetched_ = static_cast<SQLULEN*>(value);
            return SQL_SUCCESS;
        case SQL_ATTR_ROW_STATUS_PTR:
            rowStatus_ = static_cast<SQLUSMALLINT*>(value);
            return SQL_SUCCESS;
        default:
            return SQL_SUCCESS;
    }
}
SQLRETURN CliDouble::FreeStmt(SQLHSTMT, SQLUSMALLINT) {
    // The count drops even when the free is scripted to fail.
    --statementsOpen;
    return Fails("FreeStmt") ? SQL_ERROR : SQL_SUCCESS;
}
// A successful open restarts fetching at the first of `rows` and forgets the partial GetData
// positions.
SQLRETURN CliDouble::Opened(const std::string& function) {
    if (Fails(function)) return SQL_ERROR;
    row_ = 0;
    offsets_.clear();
    return SQL_SUCCESS;
}
SQLRETURN CliDouble::Cancel(SQLHSTMT) {
    calls.push_back("Cancel");
    return SQL_SUCCESS;
}
SQLRETURN CliDouble::ExecDirect(SQLHSTMT, SQLCHAR* text, SQLINTEGER) {
    // The text is logged before Opened logs "ExecDirect", so `calls` gains two entries in that
    // order.
    calls.push_back(std::string("sql ") + reinterpret_cast<const char*>(text));
    return Opened("ExecDirect");
}
SQLRETURN CliDouble::Prepare(SQLHSTMT, SQLCHAR*, SQLINTEGER) {
    return Fails("Prepare") ? SQL_ERROR : SQL_SUCCESS;
}
SQLRETURN CliDouble::Execute(SQLHSTMT) {
    if (Fails("Execute")) return SQL_ERROR;
    needData_.clear();
    // A parameter whose indicator is at or below SQL_LEN_DATA_AT_EXEC_OFFSET, as
    // SQL_LEN_DATA_AT_EXEC(n) yields, is sent at execution. These buffers queue in
    // parameter-number order because `params_` is an ordered map. Each bound indicator must be
    // non-null.
    for (const auto& [number, p] : params_) {
        if (*p.indicator <= SQL_LEN_DATA_AT_EXEC_OFFSET) needData_.push_back(p.buffer);
    }
    return needData_.empty() ? SQL_SUCCESS : SQL_NEED_DATA;
}
SQLRETURN CliDouble::ParamData(SQLHSTMT, SQLPOINTER* token) {
    if (Fails("ParamData")) return SQL_ERROR;
    // Each call hands out the next queued buffer as the token with SQL_NEED_DATA; once none
    // remain, the execution finishes with SQL_SUCCESS.
    if (needData_.empty()) return SQL_SUCCESS;
    *token = needData_.front();
    needData_.erase(needData_.begin());
    return SQL_NEED_DATA;
}
SQLRETURN CliDouble::PutData(SQLHSTMT, SQLPOINTER, SQLLEN length) {
    putDataLengths.push_back(length);
    return Fails("PutData") ? SQL_ERROR : SQL_SUCCESS;
}
SQLRETURN CliDouble::BindParameter(SQLHSTMT, SQLUSMALLINT number, SQLSMALLINT, SQLSMALLINT cType,
                                   SQLSMALLINT sqlType, SQLULEN, SQLSMALLINT, SQLPOINTER buffer,
                                   SQLLEN, SQLLEN* indicator) {
    if (Fails("BindParameter")) return SQL_ERROR;
    // Types are appended on every call, so rebinding a number adds entries while `params_` keeps
    // only its latest buffer.
    boundParameterTypes.push_back(sqlType);
    boundParameterCTypes.push_back(cType);
    params_[number] = {buffer, indicator};
    return SQL_SUCCESS;
}
SQLRETURN CliDouble::RowCount(SQLHSTMT, SQLLEN* rows) {
    if (Fails("RowCount")) return SQL_ERROR;
    *rows = rowCount;
    return SQL_SUCCESS;
}
SQLRETURN CliDouble::NumResultCols(SQLHSTMT, SQLSMALLINT* count) {
    if (Fails("NumResultCols")) return SQL_ERROR;
    *count = static_cast<SQLSMALLINT>(columns.size());
    return SQL_SUCCESS;
}
SQLRETURN CliDouble::DescribeCol(SQLHSTMT, SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT capacity,
                                 SQLSMALLINT* nameLength, SQLSMALLINT* type, SQLULEN* precision,
                                 SQLSMALLINT* scale, SQLSMALLINT* nullable) {
    if (Fails("DescribeCol")) return SQL_ERROR;
    // Column numbers start at 1; a number past `columns` throws std::out_of_range from at().
    const Column& c = columns.at(column - 1);
    std::snprintf(reinterpret_cast<char*>(name), static_cast<std::size_t>(capacity), "%s",
                  c.name.c_str());
    *nameLength = static_cast<SQLSMALLINT>(c.name.size());
    *type = c.type;
    *precision = c.precision;
    *scale = c.scale;
    *nullable = SQL_NULLABLE;
    return SQL_SUCCESS;
}
SQLRETURN CliDouble::ColAttribute(SQLHSTMT, SQLUSMALLINT column, SQLUSMALLINT, SQLLEN* value) {
    const Column& c = columns.at(column - 1);
    // A zero `octets` fails with no diagnostic records queued, and the requested field is ignored.
    if (c.octets == 0) return SQL_ERROR;
    *value = c.octets;
    return SQL_SUCCESS;
}
SQLRETURN CliDouble::BindCol(SQLHSTMT, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer,
                             SQLLEN capacity, SQLLEN* indicator) {
    if (Fails("BindCol")) return SQL_ERROR;
    bindings_[column] = {cType, static_cast<char*>(buffer), capacity, indicator};
    return SQL_SUCCESS;
}
SQLRETURN CliDouble::Copy(std::size_t column, SQLSMALLINT cType, char* buffer, SQLLEN capacity,
                          SQLLEN* indicator, std::size_t& offset) {
    // Reads the latest fetched row, so a fetch must come first: with `row_` at 0 the index wraps
    // and at() throws.
    const std::optional<std::string>& value = rows.at(row_ - 1).at(column);
    if (!value) {
        *indicator = SQL_NULL_DATA;
        return SQL_SUCCESS;
    }
    // Example: "abcdefgh" read as SQL_C_CHAR with capacity 5 gives room 4. The first call copies
    // "abcd", sets the indicator to 8 and returns SQL_SUCCESS_WITH_INFO. The second copies "efgh"
    // with indicator 4 and returns SQL_SUCCESS. The third returns SQL_NO_DATA. With `noTotal` set,
    // the first indicator is SQL_NO_TOTAL.
    const std::size_t remaining = value->size() - std::min(offset, value->size());
    // An empty value read at offset 0 still succeeds with length 0; only a read after the value
    // has been used up gets SQL_NO_DATA.
    if (offset > 0 && remaining == 0) return SQL_NO_DATA;
    // Character data keeps one byte for the terminator, while binary data fills the whole
    // capacity.
    const std::size_t room =
        static_cast<std::size_t>(capacity) - (cType == SQL_C_CHAR && capacity > 0 ? 1 : 0);
    const std::size_t n = std::min(remaining, room);
    std::memcpy(buffer, value->data() + offset, n);
    if (cType == SQL_C_CHAR && capacity > 0) buffer[n] = '\0';
    offset += n;
    const bool more = remaining > n;
    *indicator = more && noTotal ? SQL_NO_TOTAL : static_cast<SQLLEN>(remaining);
    return more ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}
SQLRETURN CliDouble::Fetch(SQLHSTMT) {
    if (Fails("Fetch")) return SQL_ERROR;
    if (rowsFetched_) *rowsFetched_ = 0;
    if (row_ >= rows.size()) return SQL_NO_DATA;
    // Column-wise binding: the n-th row of a block at n times the buffer
    // length, its indicator at the n-th element.
    SQLRETURN result = SQL_SUCCESS;
    SQLULEN n = 0;
    // Example with five rows and an array size of 3: the first call fills slots 0 to 2. The second
    // fills two slots, marks slot 2 SQL_ROW_NOROW and reports 2. The third returns SQL_NO_DATA.
    for (; n < rowArraySize && row_ < rows.size(); ++n) {
        ++row_;
        offsets_.clear();
        // The error row's buffers are left untouched. Fetched alone, it fails the fetch; inside a
        // block, it marks its slot and the fetch goes on.
        if (row_ - 1 == errorRow) {
            pending_ = failureRecords;
            if (rowStatus_) rowStatus_[n] = SQL_ROW_ERROR;
            result = rowArraySize == 1 ? SQL_ERROR : SQL_SUCCESS_WITH_INFO;
            continue;
        }
        if (rowStatus_) rowStatus_[n] = SQL_ROW_SUCCESS;
        for (auto& [column, b] : bindings_) {
            std::size_t offset = 0;
            if (Copy(column - 1, b.cType, b.buffer + n * static_cast<std::size_t>(b.capacity),
                     b.capacity, b.indicator + n, offset) == SQL_SUCCESS_WITH_INFO) {
                result = SQL_SUCCESS_WITH_INFO;
            }
        }
    }
    if (rowStatus_) {
        for (SQLULEN i = n; i < rowArraySize; ++i) rowStatus_[i] = SQL_ROW_NOROW;
    }
    if (rowsFetched_) *rowsFetched_ = n;
    return result;
}
SQLRETURN CliDouble::GetData(SQLHSTMT, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer,
                             SQLLEN capacity, SQLLEN* indicator) {
    // The capacity is recorded even when the call fails.
    getDataRequests.push_back(capacity);
    if (Fails("GetData")) return SQL_ERROR;
    // operator[] starts a column at offset 0 on its first request, so repeated calls on one column
    // continue where the last one stopped. After a block fetch, the value comes from the block's
    // last row.
    return Copy(column - 1, cType, static_cast<char*>(buffer), capacity, indicator,
                offsets_[column]);
}
SQLRETURN CliDouble::Tables(SQLHSTMT, const char*, const char*, const char*, const char*) {
    // Each catalog function opens the scripted `columns` and `rows` as its result and ignores its
    // arguments.
    return Opened("Tables");
}
SQLRETURN CliDouble::Columns(SQLHSTMT, const char*, const char*, const char*, const char*) {
    return Opened("Columns");
}
SQLRETURN CliDouble::Statistics(SQLHSTMT, const char*, const char*, const char*, SQLUSMALLINT,
                                SQLUSMALLINT) {
    return Opened("Statistics");
}
SQLRETURN CliDouble::PrimaryKeys(SQLHSTMT, const char*, const char*, const char*) {
    return Opened("PrimaryKeys");
}
SQLRETURN CliDouble::ForeignKeys(SQLHSTMT, const char*, const char*, const char*, const char*,
                                 const char*, const char*) {
    return Opened("ForeignKeys");
}

}  // namespace db2test
