// The bind family of the Oracle driver: a SELECT fetched in batches straight
// into the caller's column arrays, and changing statements (or PL/SQL blocks)
// with named bind variables, plain or as arrays.
#include <algorithm>
#include <cstring>
#include <new>

#include "oracledriver.h"
#include "text/ascii.h"
#include "text/encoding.h"

namespace oracle {

namespace {

// A text shorter than the prefix never matches. For example "SELECT" alone fails against "SELECT
// ", because the trailing space is part of the prefix.
bool StartsNoCase(const char* text, std::string_view prefix) {
    const std::string_view t(text);
    return t.size() >= prefix.size() && EqualsAsciiNoCase(t.substr(0, prefix.size()), prefix);
}

// BindSelect, BindDefine and Exec all treat these codes alike: fixed text sizes and string
// external types.
bool IsDateType(std::int32_t type) {
    return type == oci::kDate || (type >= 185 && type <= 190) || type == oci::kTimestampLtz;
}

// The length prefix of a LONG or LONG RAW value.
constexpr std::int32_t kLongPrefix = 4;
// What a NULL LONG is bound with.
constexpr std::int32_t kNullLongSize = 10;

}  // namespace

// Closes any open query, prepares sql, then describes columns from position 1 until DescribeColumn
// reports none left or kMaxColumns is reached. For each column it writes a type code and buffer
// size into the caller's arrays. It keeps one Column per result so BindDefine can attach the
// caller's arrays afterwards.
std::int32_t Driver::BindSelect(std::int32_t handle, const char* sql, std::int32_t* sizes,
                                char* const* names, std::size_t nameCapacity, std::int32_t* types,
                                std::int32_t longSize, std::uint32_t* count) {
    OraConnection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    if (!sql || !sizes || !types || !count) return ZAN_INVALID_PARAM;
    // The limit is counted in bytes of the text taken as CP932.
    if (Cp932ByteCount(sql) > zan::kOracle.sqlLimit) return ZAN_LONGER_SQL;
    if (!StartsNoCase(sql, "SELECT ")) return ZAN_NOTALLOW_SQL;
    CloseQuery(*c);
    if (c->session->Prepare(sql) != oci::kSuccess) {
        Compose(*c, kMsgPrepare);
        return ZAN_ERROR;
    }
    std::vector<Column> columns;
    for (std::uint32_t i = 0; i < kMaxColumns; ++i) {
        oci::ColumnDescription d;
        const int r = DescribeColumn(*c, i + 1, &d);
        if (r == oci::kNoMore) break;
        if (r != oci::kSuccess) return ZAN_ERROR;
        // Names are optional per entry; PutCut writes the name into at most nameCapacity bytes.
        if (names && names[i]) zan::PutCut(d.nameText, names[i], nameCapacity);
        std::int64_t size;
        switch (d.type) {
            case oci::kVarchar2:
            case oci::kChar:
                // Text columns get their declared size plus one byte: VARCHAR2(40) gives 41.
                size = d.size + 1;
                break;
            case oci::kNumber:
                // Precision 0 counts as 38. NUMBER(10,2) gives 13, and a plain NUMBER gives 41.
                size = (d.precision == 0 ? 38 : d.precision) + 3;
                break;
            case oci::kLong:
            case oci::kLongRaw:
                // Computed in 64 bits so that adding the 4-byte prefix to a large longSize does
                // not overflow this sum.
                size = static_cast<std::int64_t>(longSize) + kLongPrefix;
                break;
            case oci::kRaw:
                size = d.size + 2;
                break;
            default:
                // An unsupported type rejects the whole statement and cancels it, although types
                // and sizes of earlier columns are already written.
                if (!IsDateType(d.type)) {
                    Compose(*c, kMsgUnboundType, false);
                    c->session->Cancel();
                    return ZAN_ERROR;
                }
                size = 77;
        }
        types[i] = d.type;
        sizes[i] = static_cast<std::int32_t>(size);
        Column col;
        col.type = d.type;
        col.name = d.nameText;
        // entry is the column's 0-based slot in the caller's arrays.
        col.entry = i;
        columns.push_back(std::move(col));
    }
    c->columns = std::move(columns);
    // bound is what BindDefine and BindFetch require. The empty Batch has perBatch 0 until
    // BindDefine, so BindFetch returns ZAN_NO_DATA before then.
    c->bound = true;
    c->batch = Batch{};
    c->fetched = 0;
    *count = static_cast<std::uint32_t>(c->columns.size());
    return ZAN_OK;
}

// Must follow BindSelect. On any failure every column's helper arrays are emptied, but bound stays
// set, so the call can be repeated.
std::int32_t Driver::BindDefine(std::int32_t handle, char* const* arrays, const std::int32_t* sizes,
                                const std::int32_t* types, std::uint16_t rowsPerBatch) {
    OraConnection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    if (!c->bound || c->columns.empty()) return ZAN_NO_DATA;
    if (!arrays || !sizes || !types || rowsPerBatch == 0) return ZAN_INVALID_PARAM;
    // Resetting the batch puts its state back to 0, so the next BindFetch executes the statement
    // anew.
    c->batch = Batch{};
    c->batch.perBatch = rowsPerBatch;
    // Empties the helper arrays of every column, including those defined earlier in this same
    // call.
    auto freeAll = [&] {
        for (Column& col : c->columns) {
            col.indicators = {};
            col.lengths = {};
            col.codes = {};
        }
    };
    for (std::size_t i = 0; i < c->columns.size(); ++i) {
        Column& col = c->columns[i];
        const std::int32_t type = types[i];
        std::int32_t external;
        std::int32_t size = sizes[i];
        if (type == 1 || type == 2 || type == 96 || IsDateType(type)) {
            external = oci::kExtString;
        } else if (type == 3) {
            external = oci::kExtInteger;
        } else if (type == 4) {
            external = oci::kExtFloat;
        } else if (type == 8 || type == 24) {
            external = type == 8 ? oci::kExtLongVarChar : oci::kExtLongVarRaw;
            // sizes[i] from BindSelect already includes the 4-byte length prefix, so it is taken
            // off here. A longSize of 1000 is reported as 1004 and defined as 1000.
            size -= kLongPrefix;
        } else if (type == 23) {
            external = oci::kExtVarRaw;
        } else {
            Compose(*c, kMsgUnboundType, false);
            freeAll();
            return ZAN_ERROR;
        }
        // Checked after the LONG adjustment, so a LONG reported with 4 bytes or fewer is refused
        // here.
        if (size <= 0 || !arrays[i]) {
            freeAll();
            return ZAN_INVALID_PARAM;
        }
        try {
            // These vectors receive one indicator, length and return code per row of a batch; an
            // allocation failure becomes ZAN_NO_MEMORY.
            col.indicators.assign(rowsPerBatch, 0);
            col.lengths.assign(rowsPerBatch, 0);
            col.codes.assign(rowsPerBatch, 0);
        } catch (const std::bad_alloc&) {
            freeAll();
            return ZAN_NO_MEMORY;
        }
        col.externalType = external;
        col.size = static_cast<std::uint32_t>(size);
        col.userData = true;
        col.userArray = arrays[i];
        // The Definition points into col's vectors. They must stay unresized while the statement
        // stays defined; only freeAll or a new BindDefine replaces them.
        const oci::Definition d{arrays[i],          col.size,
                                external,           col.indicators.data(),
                                col.lengths.data(), col.codes.data()};
        // Define positions are 1-based, while i is 0-based.
        if (c->session->Define(static_cast<std::uint32_t>(i + 1), d) != oci::kSuccess) {
            Compose(*c, kMsgDefine);
            freeAll();
            return ZAN_ERROR;
        }
    }
    return ZAN_OK;
}

// The state is 0 before the first fetch, 1 while running, and kNoMore once the last partial batch
// has been delivered. The row count comes from the session's cumulative RowsProcessed, not from
// the batch.
std::int32_t Driver::BindFetch(std::int32_t handle, std::uint32_t* fetched) {
    OraConnection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    if (!c->bound || c->columns.empty() || c->batch.perBatch == 0) return ZAN_NO_DATA;
    Batch& b = c->batch;
    auto end = [&](std::int32_t code) {
        CloseQuery(*c);
        return code;
    };
    // After the final partial batch was returned, the next call closes the query and reports
    // ZAN_END.
    if (b.state == oci::kNoMore) return end(ZAN_END);
    const int r =
        b.state == 0 ? c->session->ExecuteFetch(b.perBatch) : c->session->FetchNext(b.perBatch);
    b.state = 1;
    if (r != oci::kSuccess && r != oci::kNoMore) {
        Compose(*c, kMsgFetch);
        return end(ZAN_ERROR);
    }
    const std::uint64_t now = c->session->RowsProcessed();
    // For 250 rows in batches of 100, the calls report 100, then 200, then 250 with kNoMore. That
    // third call still returns ZAN_CONTINUE and marks kNoMore, and the fourth returns ZAN_END. A
    // kNoMore with no new rows ends at once.
    const bool came = now > b.processedBefore;
    b.processedBefore = now;
    if (r == oci::kNoMore) {
        if (!came) return end(ZAN_END);
        b.state = oci::kNoMore;
    }
    c->fetched = now;
    // The cumulative count is clamped to the range of the 32-bit out value.
    if (fetched) *fetched = static_cast<std::uint32_t>(std::min<std::uint64_t>(now, UINT32_MAX));
    return ZAN_CONTINUE;
}

// Serves both plain and array binding; array also allows a PL/SQL block beginning with BEGIN. The
// order is prepare, bind each variable by name, execute, then commit under ZAN_TRCTL_AUTO. The
// statement is cancelled on every exit after prepare.
std::int32_t Driver::Exec(std::int32_t handle, const ExecRequest& q, std::int32_t* processed,
                          bool array) {
    OraConnection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    // names, values and types are only required when there is at least one variable.
    if (!q.sql || (q.count > 0 && (!q.names || !q.values || !q.types))) return ZAN_INVALID_PARAM;
    if (Cp932ByteCount(q.sql) > zan::kOracle.sqlLimit) return ZAN_LONGER_SQL;
    if (!StartsNoCase(q.sql, "UPDATE ") && !StartsNoCase(q.sql, "INSERT ") &&
        !StartsNoCase(q.sql, "DELETE ") && !(array && StartsNoCase(q.sql, "BEGIN "))) {
        return ZAN_NOTALLOW_SQL;
    }
    if (q.trctl != ZAN_TRCTL_AUTO && q.trctl != ZAN_TRCTL_USER) return ZAN_INVALID_PARAM;
    if (array && (!q.elementSizes || !q.maxElements)) return ZAN_INVALID_PARAM;
    // Zeroed before any session work, so processed reads 0 on every later failure.
    if (processed) *processed = 0;
    // The session has one statement: an open query ends here.
    CloseQuery(*c);
    if (c->session->PrepareOnly(q.sql) != oci::kSuccess) {
        Compose(*c, kMsgPrepare);
        return ZAN_ERROR;
    }
    auto failed = [&](bool diagnostic) {
        Compose(*c, kMsgChange, diagnostic);
        c->session->Cancel();
        return ZAN_ERROR;
    };
    // c->release is the major release that Catalog reads from the version banner. Above 7, the
    // fixed text sizes double: a string bind gets 4000 instead of 2000.
    const bool release8 = c->release > 7;
    // Its address is bound as the indicator of a NULL LONG; it lives until Execute because it is
    // function-scoped.
    const std::int16_t nullIndicator = oci::kNullIndicator;
    for (std::uint32_t i = 0; i < q.count; ++i) {
        const std::int16_t type = q.types[i];
        oci::BindVariable v;
        v.name = q.names[i] ? q.names[i] : "";
        v.data = q.values[i];
        if (array) {
            v.size = q.elementSizes[i];
            v.indicators = q.indicators ? q.indicators[i] : nullptr;
            v.lengths = q.lengths ? q.lengths[i] : nullptr;
            const std::uint32_t* current = q.currentElements ? q.currentElements[i] : nullptr;
            // The current count is capped at the maximum: current 12 with maximum 10 binds 10
            // elements. A null count pointer binds the maximum.
            v.elements = current ? std::min(*current, q.maxElements[i]) : q.maxElements[i];
        }
        if (type == 1 || type == 201) {
            v.externalType = oci::kExtString;
            // Plain variables get a fixed size per type; array variables keep their caller-given
            // element size.
            if (!array) v.size = release8 ? 4000 : 2000;
        } else if (type == 96 || type == 200) {
            v.externalType = oci::kExtString;
            if (!array) v.size = release8 ? 2000 : 255;
        } else if (type == 2) {
            v.externalType = oci::kExtString;
            if (!array) v.size = 41;
        } else if (type == 3) {
            v.externalType = oci::kExtInteger;
            if (!array) v.size = q.integerSize;
        } else if (type == 4) {
            v.externalType = oci::kExtFloat;
            if (!array) v.size = q.floatSize;
        } else if (type == 8 || type == 24) {
            v.externalType = type == 8 ? oci::kExtLongVarChar : oci::kExtLongVarRaw;
            if (!array) {
                std::int32_t prefix = 0;
                // memcpy reads the 32-bit length prefix regardless of the value's alignment.
                if (v.data) std::memcpy(&prefix, v.data, sizeof prefix);
                // A length of 0 or less binds NULL with size kNullLongSize; otherwise the size is
                // the length plus the prefix, so 100 bytes binds 104.
                if (prefix <= 0) {
                    v.size = kNullLongSize;
                    v.indicators = &nullIndicator;
                } else {
                    v.size = prefix + kLongPrefix;
                }
            }
        } else if (type == 12 || IsDateType(type)) {
            v.externalType = oci::kExtString;
            if (!array) v.size = 75;
        } else if (type == 23) {
            v.externalType = oci::kExtVarRaw;
            if (!array) v.size = 255;
        } else {
            return failed(false);
        }
        // A null value pointer is caught here, after the type check, so an unknown type is
        // reported first.
        if (!v.data || c->session->Bind(v) != oci::kSuccess) return failed(v.data != nullptr);
    }
    if (c->session->Execute() != oci::kSuccess) return failed(true);
    const std::uint64_t rows = c->session->RowsProcessed();
    // Clamped to the range of the 32-bit out value.
    if (processed) *processed = static_cast<std::int32_t>(std::min<std::uint64_t>(rows, INT32_MAX));
    std::int32_t result = ZAN_OK;
    // A failed commit reports ZAN_ERROR and resets processed to 0, even though Execute already
    // succeeded.
    if (q.trctl == ZAN_TRCTL_AUTO && c->session->Commit() != oci::kSuccess) {
        Compose(*c, kMsgCommit);
        if (processed) *processed = 0;
        result = ZAN_ERROR;
    }
    // The statement is cancelled on success too, leaving the session free for the next statement.
    c->session->Cancel();
    return result;
}

}  // namespace oracle
