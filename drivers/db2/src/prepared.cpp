// Prepared statements: one INSERT, DELETE or UPDATE with parameter markers,
// its parameters bound once and executed any number of times; long values are
// sent when the data source asks for them.
#include <algorithm>
#include <cstring>
#include <new>

#include "db2driver.h"
#include "text/encoding.h"
#include "zan/driver.h"

namespace db2 {

namespace {

// SetParam rejects a count above this before allocating anything.
constexpr std::uint32_t kMaxParameters = 1000;
// The buffer of a parameter of any type the table below does not size.
constexpr std::size_t kOtherTypeBuffer = 27;

// Skips only spaces, not tabs or newlines, then upper-cases six ASCII letters and compares them. "
// update t set a=1" gives "UPDATE" and passes, while "\tINSERT ..." fails. Only six characters are
// checked, so "INSERTED" would also pass.
bool StartsWithKeyword(std::string_view sql) {
    std::size_t i = 0;
    while (i < sql.size() && sql[i] == ' ') ++i;
    // i never exceeds sql.size(), so the subtraction cannot wrap; a statement shorter than six
    // characters after its spaces is refused.
    if (sql.size() - i < 6) return false;
    char word[6];
    for (std::size_t k = 0; k < 6; ++k) {
        const char ch = sql[i + k];
        word[k] = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
    }
    const std::string_view w(word, 6);
    return w == "INSERT" || w == "DELETE" || w == "UPDATE";
}

Parameter::Class ClassOf(std::int32_t type, std::int32_t level) {
    // Below data type level 3 every parameter is bound as text, whatever its type.
    if (level != ZAN_OPTION_DATATYPE_LEVEL3) return Parameter::Class::Text;
    switch (type) {
        case kBinary:
        case kVarBinary:
            return Parameter::Class::Binary;
        case kLongVarBinary:
        case kBlob:
            return Parameter::Class::LongBinary;
        case kLongVarChar:
        case kLongVarGraphic:
        case kClob:
        case kDbClob:
            return Parameter::Class::LongText;
        default:
            return Parameter::Class::Text;
    }
}

// The type a data source other than DB2 knows for DB2's own types.
SQLSMALLINT Counterpart(std::int32_t type) {
    // Types not listed pass through unchanged, so their Zan type number is handed to BindParameter
    // as the SQL type.
    switch (type) {
        case kGraphic:
            return SQL_CHAR;
        case kVarGraphic:
            return SQL_VARCHAR;
        case kLongVarGraphic:
        case kClob:
        case kDbClob:
            return SQL_LONGVARCHAR;
        case kBlob:
            return SQL_LONGVARBINARY;
        default:
            return static_cast<SQLSMALLINT>(type);
    }
}

// The longest text value of a parameter, in CP932 bytes.
std::size_t TextLimit(std::int32_t type, std::size_t length) {
    // CHAR(10) gives 10 bytes, DECIMAL with length 10 gives 12, and GRAPHIC(10) gives 20. Any
    // other type gives kOtherTypeBuffer - 1, which is 26.
    switch (type) {
        case kChar:
        case kVarChar:
            return length;
        case kNumeric:
        case kDecimal:
            return length + 2;
        case kGraphic:
        case kVarGraphic:
            return 2 * length;
        default:
            return kOtherTypeBuffer - 1;
    }
}

}  // namespace

std::int32_t Driver::PrepareExecute(std::int32_t handle, std::int32_t kind, std::int32_t trctl,
                                    const char* sql, const ZanValue* values, std::uint32_t count,
                                    std::int32_t* processed) {
    Db2Connection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    // Holds the connection's call mutex for the whole step, so no other call on this connection
    // that takes the same lock can interleave with it.
    std::lock_guard call(c->calls);
    switch (kind) {
        case ZAN_SQL_PREPARE:
            return Prepare(*c, trctl, sql);
        case ZAN_SQL_EXECUTE:
            return Execute(*c, values, count, processed);
        case ZAN_SQL_ENDEXEC:
            return EndExecute(*c);
        default:
            return ZAN_INVALID_PARAM;
    }
}

void Driver::DropPrepared(Db2Connection& c) {
    // Releases the statement and the buffers together and returns the state to Idle. After this,
    // SetParam and Execute answer with a sequence error until Prepare runs again.
    Drop(c.prepared);
    c.params.clear();
    c.indicators.clear();
    c.preparedState = PreparedState::Idle;
}

std::int32_t Driver::Prepare(Db2Connection& c, std::int32_t trctl, const char* sql) {
    if ((trctl != ZAN_TRCTL_AUTO && trctl != ZAN_TRCTL_USER) || !sql || !*sql) {
        return ZAN_INVALID_PARAM;
    }
    // The length is counted in CP932 bytes, not in the bytes of the UTF-8 text passed in.
    if (Cp932ByteCount(sql) > zan::kDb2.sqlLimit) return ZAN_LONGER_SQL;
    if (!StartsWithKeyword(sql)) return ZAN_NOTALLOW_SQL;
    // A second Prepare without an EndExecute in between is refused; the statement already open
    // stays untouched.
    if (c.preparedState != PreparedState::Idle) return ZAN_SEQUENCE_INCORRECT;
    // Transaction control by the caller needs auto-commit off on the connection.
    if (trctl == ZAN_TRCTL_USER && c.autoCommit) return ZAN_ONLY_AUTO;
    // A read streaming outside transactions keeps auto-commit on: a statement
    // whose end the caller controls would commit at once. It closes the read
    // first, as a statement through QuerySql does.
    if (trctl == ZAN_TRCTL_USER && c.readOutsideTransaction) CloseResult(c);

    c.params.clear();
    c.indicators.clear();
    // On failure the handle is reset to null so that no later Drop acts on whatever the allocation
    // left behind. The state stays Idle.
    if (!Ok(cli_.AllocStmt(c.dbc, &c.prepared))) {
        c.prepared = nullptr;
        Compose(c, kMsgAllocStmt, nullptr);
        return ZAN_ERROR;
    }
    if (!Ok(cli_.Prepare(c.prepared, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql)),
                         static_cast<SQLINTEGER>(std::strlen(sql))))) {
        // Diagnostics are read from the statement before DropPrepared frees it; the reverse order
        // would lose the message.
        Compose(c, kMsgPrepare, c.prepared);
        DropPrepared(c);
        return ZAN_ERROR;
    }
    // Execute and EndExecute read this to decide whether they commit or roll back themselves.
    c.preparedTrctl = trctl;
    c.preparedState = PreparedState::Prepared;
    return ZAN_OK;
}

std::int32_t Driver::SetParam(std::int32_t handle, std::uint32_t count, const std::int32_t* types,
                              const std::int32_t* lengths, const std::int32_t* scales) {
    Db2Connection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    std::lock_guard call(c->calls);
    if (!types || !lengths || !scales) return ZAN_INVALID_PARAM;
    if (c->preparedState != PreparedState::Prepared) return ZAN_SEQUENCE_INCORRECT;
    if (count > kMaxParameters) return ZAN_INVALID_PARAM;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (lengths[i] < 0) return ZAN_INVALID_PARAM;
    }

    // Buffers are built in local vectors first. If an allocation fails, DropPrepared also frees
    // the prepared statement, so the caller must start again with Prepare.
    std::vector<Parameter> params(count);
    std::vector<SQLLEN> indicators(count, 0);
    for (std::uint32_t i = 0; i < count; ++i) {
        Parameter& p = params[i];
        p.type = static_cast<std::int16_t>(types[i]);
        p.cls = ClassOf(types[i], c->dataTypeLevel);
        const auto length = static_cast<std::size_t>(lengths[i]);
        switch (p.cls) {
            case Parameter::Class::Binary:
                p.limit = length;
                p.capacity = length + 4;
                break;
            case Parameter::Class::LongBinary:
            case Parameter::Class::LongText:
                // Its address only names the parameter when the data source
                // asks for its value.
                p.capacity = 1;
                break;
            case Parameter::Class::Text:
                p.limit = TextLimit(types[i], length);
                // The buffer holds the limit in CP932 bytes times the UTF-8 bytes per CP932 byte,
                // plus the terminator that Execute writes.
                p.capacity = p.limit * kUtf8PerCp932Byte + 1;
                break;
        }
        p.buffer.reset(new (std::nothrow) char[p.capacity]());
        if (!p.buffer) {
            DropPrepared(*c);
            return ZAN_NO_MEMORY;
        }
    }
    // The vectors are moved into the connection before binding, because BindParameter takes the
    // addresses of these buffers and indicators. Those addresses must stay valid while the state
    // is Bound, so the vectors must not be resized then.
    c->params = std::move(params);
    c->indicators = std::move(indicators);
    for (std::uint32_t i = 0; i < count; ++i) {
        Parameter& p = c->params[i];
        const bool binary =
            p.cls == Parameter::Class::Binary || p.cls == Parameter::Class::LongBinary;
        const std::int32_t type = types[i];
        // Decimal digits are passed only for NUMERIC, DECIMAL and TIMESTAMP; every other type gets
        // zero.
        const SQLSMALLINT digits = type == kNumeric || type == kDecimal || type == kTimestamp
                                       ? static_cast<SQLSMALLINT>(scales[i])
                                       : 0;
        // Parameter numbers are 1-based. For long parameters the one-byte buffer is never filled:
        // its address is the token that ParamData later returns.
        if (!Ok(cli_.BindParameter(c->prepared, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT,
                                   binary ? SQL_C_BINARY : SQL_C_CHAR, Counterpart(type),
                                   static_cast<SQLULEN>(lengths[i]), digits, p.buffer.get(),
                                   static_cast<SQLLEN>(p.capacity), &c->indicators[i]))) {
            Compose(*c, kMsgBindParameter, c->prepared);
            DropPrepared(*c);
            return ZAN_ERROR;
        }
    }
    c->preparedState = PreparedState::Bound;
    return ZAN_OK;
}

std::int32_t Driver::Execute(Db2Connection& c, const ZanValue* values, std::uint32_t count,
                             std::int32_t* processed) {
    if (!values) return ZAN_INVALID_PARAM;
    if (c.preparedState != PreparedState::Bound) return ZAN_SEQUENCE_INCORRECT;
    // Values beyond the bound parameters are ignored.
    if (count < c.params.size()) return ZAN_INVALID_PARAM;

    // Every value is checked before anything is sent.
    for (std::size_t i = 0; i < c.params.size(); ++i) {
        const Parameter& p = c.params[i];
        const ZanValue& v = values[i];
        // A length of zero stands for NULL below, so only then may data be null.
        if (v.length > 0 && !v.data) return ZAN_INVALID_PARAM;
        if (p.cls == Parameter::Class::Binary && v.length > p.limit) return ZAN_LENGTH_OVER;
        // Both bounds must hold. The raw length plus its terminator must fit the buffer, and the
        // CP932 count must not exceed the limit. For VARCHAR(5), a value of six CP932 bytes is
        // refused even when it fits the buffer.
        if (p.cls == Parameter::Class::Text &&
            (v.length + 1 > p.capacity ||
             Cp932ByteCount(std::string_view(v.data ? v.data : "", v.length)) > p.limit)) {
            return ZAN_LENGTH_OVER;
        }
    }
    std::size_t pending = 0;
    for (std::size_t i = 0; i < c.params.size(); ++i) {
        Parameter& p = c.params[i];
        const ZanValue& v = values[i];
        SQLLEN& indicator = c.indicators[i];
        // An empty value is always sent as SQL NULL, never as an empty string.
        if (v.length == 0) {
            indicator = SQL_NULL_DATA;
        } else if (p.cls == Parameter::Class::LongBinary || p.cls == Parameter::Class::LongText) {
            // Sent when the data source asks; its length is told at once, for
            // data sources that need it before the data (SQLite's does).
            indicator = SQL_LEN_DATA_AT_EXEC(static_cast<SQLLEN>(v.length));
            ++pending;
        } else {
            // Bytes are copied as given; only text gets a terminator after them.
            std::memcpy(p.buffer.get(), v.data, v.length);
            if (p.cls == Parameter::Class::Text) p.buffer[v.length] = '\0';
            indicator = static_cast<SQLLEN>(v.length);
        }
    }

    // Diagnostics are composed first, while the statement still exists. Rollback happens only
    // under auto control; under user control the caller decides, and pendingWork stays set.
    auto fail = [&](std::int32_t id, SQLHSTMT diagnostics) {
        Compose(c, id, diagnostics);
        if (c.preparedTrctl == ZAN_TRCTL_AUTO) EndTransaction(c, ZAN_TRANSACT_ROLLBACK);
        DropPrepared(c);
        return std::int32_t{ZAN_ERROR};
    };
    // Set before executing, so that a failed execution under user control still reports
    // outstanding work.
    if (c.preparedTrctl == ZAN_TRCTL_USER) c.pendingWork = true;
    SQLRETURN r = Interruptible(c, c.prepared, [&] { return cli_.Execute(c.prepared); });
    // SQL_NO_DATA is accepted: in ODBC a searched UPDATE or DELETE that touches no rows returns
    // it.
    if (!Ok(r) && r != SQL_NEED_DATA && r != SQL_NO_DATA) return fail(kMsgExecute, c.prepared);
    if (pending > 0 && r == SQL_NEED_DATA) {
        // Each SQL_NEED_DATA round sends one long value, and the last call ends the statement.
        // Rounds are capped at pending + 1. With two long values, two ParamData calls return
        // NEED_DATA and the third returns success.
        for (std::size_t round = 0; round <= pending; ++round) {
            SQLPOINTER token = nullptr;
            r = cli_.ParamData(c.prepared, &token);
            if (r != SQL_NEED_DATA) {
                if (!Ok(r) && r != SQL_NO_DATA) return fail(kMsgParamData, c.prepared);
                break;
            }
            for (std::size_t i = 0; i < c.params.size(); ++i) {
                // The token is matched against each buffer address. If none matches, nothing is
                // sent and the next round follows.
                if (c.params[i].buffer.get() != token) continue;
                if (!Ok(cli_.PutData(c.prepared, values[i].data,
                                     static_cast<SQLLEN>(values[i].length)))) {
                    return fail(kMsgParamData, c.prepared);
                }
                break;
            }
        }
    }
    if (processed) {
        SQLLEN rows = 0;
        if (!Ok(cli_.RowCount(c.prepared, &rows))) return fail(kMsgRowCount, c.prepared);
        *processed = static_cast<std::int32_t>(std::clamp<SQLLEN>(rows, -1, INT32_MAX));
    }
    // Under auto control each execution commits on its own. If the commit fails, the statement is
    // dropped and the caller must Prepare again.
    if (c.preparedTrctl == ZAN_TRCTL_AUTO && !Ok(EndTransaction(c, ZAN_TRANSACT_COMMIT))) {
        Compose(c, kMsgTransact, nullptr);
        DropPrepared(c);
        return ZAN_ERROR;
    }
    // Cleared only after the commit succeeds; a failed commit returns earlier and leaves the flag
    // as it was.
    if (c.preparedTrctl == ZAN_TRCTL_AUTO) c.pendingWork = false;
    return ZAN_OK;
}

std::int32_t Driver::EndExecute(Db2Connection& c) {
    // Allowed from both the Prepared and the Bound state.
    if (c.preparedState == PreparedState::Idle) return ZAN_SEQUENCE_INCORRECT;
    const std::int32_t trctl = c.preparedTrctl;
    // The handle is taken out and cleared first, so that the Drop inside DropPrepared does not
    // free it. It is freed here instead, where the result is checked.
    SQLHSTMT stmt = c.prepared;
    c.prepared = nullptr;
    DropPrepared(c);
    // The state is idle whatever the drop answers: the buffers are gone.
    if (!Drop(stmt)) {
        Compose(c, kMsgFreeStmt, nullptr);
        if (trctl == ZAN_TRCTL_AUTO) EndTransaction(c, ZAN_TRANSACT_ROLLBACK);
        return ZAN_ERROR;
    }
    return ZAN_OK;
}

}  // namespace db2
