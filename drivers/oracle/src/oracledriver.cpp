/*
 * Runs Oracle queries for the Zan interface over an oci::Client. Connection handles live in
 * slots_, and each OraConnection owns one session plus the state of at most one open query.
 * QuerySql and QueryCommand both end in OpenQuery, which prepares, describes each column, writes
 * sizes and attributes into the caller's arrays, and then has DefineColumns bind per-column batch
 * buffers. Fetch then returns an optional heading row, then one row per call through NextRow,
 * which refills the batch from the session as it empties. A non-empty columns vector marks an open
 * query; CloseQuery empties it on end, error and cancel, and before each new statement.
 */
#include "oracledriver.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "text/ascii.h"
#include "text/encoding.h"
#include "zan/driver.h"
#include "zan/querymodel.h"
#include "zan/sqltext.h"

namespace oracle {

namespace {

// The buffer of a LONG value, before its terminator.
constexpr std::uint32_t kLongBuffer = 30000;
// DATE and the time, time-stamp and interval types as text.
constexpr std::uint32_t kDateBuffer = 77;
constexpr std::int32_t kDateWidth = 75;
// A title buffer: 128 CP932 bytes as UTF-8, and the terminator.
constexpr std::size_t kTitleBytes = 3 * 128 + 1;
// NUMBER without precision counts as this precision.
constexpr std::int32_t kNumberPrecision = 38;

// The date-like types are kDate, kTimestampLtz and every code from 185 to 190 inclusive; all of
// them are fetched as text in kDateBuffer bytes.
bool IsDateType(std::int32_t type) {
    return type == oci::kDate || (type >= 185 && type <= 190) || type == oci::kTimestampLtz;
}

// The buffer size before the terminator of a described column, or 0 for a
// type the driver does not fetch.
std::uint32_t BufferOf(const oci::ColumnDescription& d) {
    // NUMBER is fetched as text, so it needs its digits plus two. Precision 0 counts as 38, giving
    // 40, and NUMBER(10) gives 12. A negative size for VARCHAR2, CHAR or RAW becomes 0, which
    // OpenQuery accepts for those three types only.
    switch (d.type) {
        case oci::kVarchar2:
        case oci::kChar:
        case oci::kRaw:
            return static_cast<std::uint32_t>(std::max(d.size, 0));
        case oci::kNumber:
            return static_cast<std::uint32_t>((d.precision == 0 ? kNumberPrecision : d.precision) +
                                              2);
        case oci::kLong:
            return kLongBuffer;
        default:
            return IsDateType(d.type) ? kDateBuffer : 0;
    }
}

// The display width handed back through CopyWidths. NUMBER reports its precision (38 when none is
// given), the date-like codes listed here report kDateWidth, and every other type reports its
// described size.
std::int32_t WidthOf(const oci::ColumnDescription& d) {
    if (d.type == oci::kNumber) return d.precision == 0 ? kNumberPrecision : d.precision;
    if (d.type == oci::kDate || d.type == 185 || d.type == 187 || d.type == 189 || d.type == 190 ||
        d.type == oci::kTimestampLtz) {
        return kDateWidth;
    }
    return d.size;
}

// Bytes per row of a column's data array: text takes up to three UTF-8 bytes
// for each byte the column counts.
std::uint32_t CapacityOf(std::int32_t externalType, std::uint32_t size) {
    if (externalType == oci::kExtRawBytes || externalType == oci::kExtVarRaw ||
        externalType == oci::kExtLongVarRaw || externalType == oci::kExtInteger ||
        externalType == oci::kExtFloat) {
        return size;
    }
    // Text sizes include the terminator, so size - 1 bytes are widened for UTF-8 and the
    // terminator is added back. For example, a NUMBER column of size 41 gets
    // Utf8CapacityForCp932(40) + 1 bytes per row. OpenQuery's sizes are always at least 1, so size
    // - 1 cannot wrap.
    return static_cast<std::uint32_t>(Utf8CapacityForCp932(size - 1) + 1);
}

}  // namespace

// Sets the rows fetched per round trip. The count is bounded by 32767 over the column count and by
// 65535 over the widest size, and is never below 1. With three columns and a widest size of 41 it
// is min(10922, 1598) = 1598. An empty list gives 1, and a widest size of 0 counts as 1, so no
// division is by zero.
std::uint32_t RowsPerBatch(const std::vector<std::uint32_t>& sizes) {
    if (sizes.empty()) return 1;
    const std::uint32_t widest = std::max(1u, *std::max_element(sizes.begin(), sizes.end()));
    const auto n = static_cast<std::uint32_t>(sizes.size());
    return std::max(1u, std::min(32767u / n, 65535u / widest));
}

OraConnection::OraConnection() : zan::Connection(zan::kOracle) {}

// The client is held by reference and must outlive the driver. A null compound set is kept as
// null, and QueryCommand replaces it with an empty set.
Driver::Driver(oci::Client& client, const zan::CompoundFiles* compound)
    : zan::Driver(zan::kOracle, compound), client_(client), compound_(compound) {}

// Sets the message from its id and, when asked, appends a line break, an indent and the session's
// diagnostic. Without a session, only the break and indent are added.
void Driver::Compose(OraConnection& c, std::int32_t id, bool withDiagnostic) {
    c.error.SetMessage(id);
    if (!withDiagnostic) return;
    c.error.Append("\r\n  ");
    if (c.session) c.error.Append(c.session->Diagnostic());
}

// Connecting ----------------------------------------------------------------

std::int32_t Driver::Connect(const char* server, const char* user, const char* password,
                             std::int32_t* handle) {
    // User and password must be non-null. The first lambda builds the connection and its session,
    // returning null when either cannot be created; the second opens the session. A login that
    // fails for lack of memory gets a message with no diagnostic, while any other failure gets the
    // session's diagnostic.
    if (!user || !password) return ZAN_INVALID_PARAM;
    return slots_.Connect(
        zan::kOracle, handle,
        [&]() -> std::unique_ptr<zan::Connection> {
            auto c = std::unique_ptr<OraConnection>(new (std::nothrow) OraConnection);
            if (!c) return nullptr;
            c->session = client_.NewSession();
            if (!c->session) return nullptr;
            return c;
        },
        [&](zan::Connection& base) {
            auto& c = static_cast<OraConnection&>(base);
            c.release = kFirstRelease;
            const int r = c.session->Open(server ? server : "", user, password);
            if (r == oci::kSuccess) return std::int32_t{ZAN_OK};
            if (r == oci::kNoLoginMemory) {
                Compose(c, kMsgNoMemory, false);
            } else {
                Compose(c, kMsgConnect);
            }
            return std::int32_t{ZAN_ERROR};
        });
}

std::int32_t Driver::Disconnect(std::int32_t handle) {
    // Only the driver-side query state is cleared before closing. A close refused because a cursor
    // is still open gets its own message.
    return slots_.Disconnect(handle, [&](zan::Connection& base) {
        auto& c = static_cast<OraConnection&>(base);
        CloseQuery(c);
        const int r = c.session->Close();
        if (r == oci::kSuccess) return std::int32_t{ZAN_OK};
        Compose(c, r == oci::kCursorNotClosed ? kMsgCursorClose : kMsgDisconnect);
        return std::int32_t{ZAN_ERROR};
    });
}

std::int32_t Driver::Error(std::int32_t handle, std::int32_t kind, char* buffer,
                           std::size_t* length) {
    return slots_.Error(handle, kind, buffer, length);
}

std::int32_t Driver::SetOption(std::int32_t handle, std::int32_t kind, const char* text,
                               std::int32_t number) {
    OraConnection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    // The shared option check runs first and can reject the call outright.
    if (const std::int32_t r = zan::CheckOption(zan::kOracle, kind, text, number); r != ZAN_OK) {
        return r;
    }
    // The any-statement flag is on only for number 1; any other number turns it off. Every other
    // option is treated as a date format: text YYYY/MM/DD runs ALTER SESSION SET NLS_DATE_FORMAT =
    // 'YYYY/MM/DD'.
    if (kind == ZAN_OPTION_ANY_STATEMENT) {
        c->anyStatement = number == 1;
        return ZAN_OK;
    }
    // The format goes into a quoted literal: a quote in it would end the
    // literal and let the rest run as SQL.
    if (std::strchr(text, '\'')) return ZAN_INVALID_PARAM;
    // This statement would be prepared on the same session that an open query fetches from, so it
    // is refused until that query is closed.
    if (!c->columns.empty()) return ZAN_IN_QUERY;
    const std::string sql = std::string("ALTER SESSION SET NLS_DATE_FORMAT = '") + text + "'";
    if (c->session->Prepare(sql) != oci::kSuccess) {
        Compose(*c, kMsgPrepare);
        return ZAN_ERROR;
    }
    if (c->session->Execute() != oci::kSuccess) {
        Compose(*c, kMsgDateFormat);
        return ZAN_ERROR;
    }
    return ZAN_OK;
}

// Queries -------------------------------------------------------------------

void Driver::CloseQuery(OraConnection& c) {
    // Resets only the driver's own state and leaves the session's statement untouched, which is
    // why OpenQuery's failure path also calls Cancel. The empty column list it leaves is what
    // Fetch, Cancel and SetOption read as no open query.
    c.columns.clear();
    c.batch = Batch{};
    c.headingPending = false;
    c.bound = false;
    c.fetched = 0;
}

std::int32_t Driver::DescribeColumn(OraConnection& c, std::uint32_t position,
                                    oci::ColumnDescription* d) {
    // kNoMore passes through with no message and marks the end of the select list. Any other
    // failure composes its message here and returns kFailure.
    const int r = c.session->Describe(position, d);
    if (r == oci::kNoMore) return oci::kNoMore;
    if (r != oci::kSuccess) {
        Compose(c, kMsgDescribe);
        return oci::kFailure;
    }
    // The client may hand out the rest of an earlier name text in place of
    // this name: its text is then empty while its length is not.
    const std::size_t length = d->nameLength;
    // Example: text IDNAME with length 2 gives ID and keeps NAME. A later column with empty text
    // and length 4 then takes NAME from the carry-over and empties it. A carry-over shorter than
    // the length yields a shorter name, and nameLength is reset to what was actually taken.
    std::string name;
    if (!d->nameText.empty()) {
        name = d->nameText.substr(0, std::min(length, d->nameText.size()));
        c.nameCarryOver = d->nameText.size() > length ? d->nameText.substr(length) : std::string();
    } else if (length != 0) {
        name = c.nameCarryOver.substr(0, std::min(length, c.nameCarryOver.size()));
        c.nameCarryOver.erase(0, name.size());
    }
    d->nameText = std::move(name);
    d->nameLength = static_cast<std::uint32_t>(d->nameText.size());
    return oci::kSuccess;
}

std::int32_t Driver::OpenQuery(OraConnection& c, const char* sql, const ZanColumns* columns,
                               const zan::StoredQuery* stored, bool heading) {
    // Every failure from here on clears the half-built state and cancels the statement on the
    // session.
    auto fail = [&](std::int32_t code) {
        CloseQuery(c);
        c.session->Cancel();
        return code;
    };
    if (c.session->Prepare(sql) != oci::kSuccess) {
        Compose(c, kMsgPrepare);
        return fail(ZAN_ERROR);
    }
    // The previous query's columns are cleared here, after the prepare, so describe positions for
    // this statement start from 1.
    CloseQuery(c);
    // Table mode maps columns onto the stored model's entries. The two count modes write no names
    // and get no heading row. A stored query that is already described leaves the caller's arrays
    // as they are.
    const bool byModel = c.mode == Mode::Table;
    const bool countMode = c.mode == Mode::Count || c.mode == Mode::CountByRows;
    const bool described = stored && stored->described;
    const zan::ColumnArrays out(columns);

    std::vector<zan::ModelEntry> entries;
    if (byModel) {
        entries = zan::ModelEntries(stored->model);
        if (!out.Fits(static_cast<std::uint32_t>(entries.size()))) return fail(ZAN_COL_OVER);
        if (!described) zan::DescribeModelNames(stored->model, out, true);
    }
    // Model mode visits exactly one position per model entry. Other modes keep describing until
    // the select list ends, up to kMaxColumns.
    const std::size_t positions = byModel ? entries.size() : kMaxColumns;
    std::int64_t rowTotal = 0;
    std::uint32_t entry = 0;
    for (std::size_t p = 0; p < positions; ++p, ++entry) {
        const zan::SettingSlot* slot = nullptr;
        if (byModel) {
            // An entry with no result column gets size 0 and uses up an entry index but no
            // describe position, because the position is the number of columns kept so far plus
            // one. Entries [result, none, result] therefore describe positions 1 and 2 into
            // entries 0 and 2.
            if (!entries[p].result) {
                out.Size(entry, 0);
                continue;
            }
            slot = &stored->model.slots[entries[p].slot];
        }
        oci::ColumnDescription d;
        const auto index = static_cast<std::uint32_t>(c.columns.size() + 1);
        const int r = DescribeColumn(c, index, &d);
        // In model mode the statement must supply a column for every result entry, so running out
        // early is an error. Outside model mode, running out simply ends the list.
        if (r == oci::kNoMore) {
            if (!byModel) break;
            Compose(c, kMsgDescribe);
            return fail(ZAN_ERROR);
        }
        if (r != oci::kSuccess) return fail(ZAN_ERROR);
        // A select list wider than the caller's arrays fails with ZAN_COL_OVER.
        if (!byModel && !out.Has(entry)) return fail(ZAN_COL_OVER);

        Column col;
        col.type = d.type;
        col.name = d.nameText;
        col.entry = entry;
        col.width = WidthOf(d);
        col.scale = d.type == oci::kNumber ? d.scale : -1;
        if (byModel) {
            col.heading = slot->heading;
            // A described stored query takes its heading from the caller's title for that entry
            // when one is given, and from the model slot otherwise. Non-model queries use the
            // column name.
            if (described && columns && columns->titles && columns->titles[entry]) {
                col.heading = columns->titles[entry];
            }
        } else {
            col.heading = col.name;
        }
        // Nothing is written into the caller's arrays once the query is described. Otherwise type
        // and scale are always written. The name is written only outside model mode and the count
        // modes, since model mode already wrote its names from the model.
        if (!described && !countMode) {
            if (!byModel) out.Name(entry, col.name);
            out.Type(entry, col.type);
            out.Scale(entry, col.scale);
        } else if (!described) {
            out.Type(entry, col.type);
            out.Scale(entry, col.scale);
        }
        // A zero buffer marks a type the driver does not fetch, except for VARCHAR2, CHAR and RAW,
        // which get zero only from their own described size. SQL text reports ZAN_COL_ERROR;
        // stored commands report ZAN_NOTABLE_QUERY.
        const std::uint32_t buffer = BufferOf(d);
        if (buffer == 0 && d.type != oci::kVarchar2 && d.type != oci::kChar &&
            d.type != oci::kRaw) {
            return fail(c.mode == Mode::SqlText ? ZAN_COL_ERROR : ZAN_NOTABLE_QUERY);
        }
        // RAW is fetched as bytes, LONG as long text, and everything else, numbers and dates
        // included, as a terminated string.
        col.externalType = d.type == oci::kRaw    ? oci::kExtRawBytes
                           : d.type == oci::kLong ? oci::kExtLongText
                                                  : oci::kExtString;
        // One extra byte holds the terminator. The row total counts these sizes, not the widened
        // capacities.
        col.size = buffer + 1;
        rowTotal += col.size;
        const auto headingBytes = static_cast<std::uint32_t>(Cp932ByteCount(col.heading));
        // The caller's size must fit both the value and the heading row. NUMBER(5) needs 8, but a
        // 12-byte heading raises it to 13.
        out.Size(entry, static_cast<std::int32_t>(std::max(col.size, headingBytes + 1)));
        c.columns.push_back(std::move(col));
    }
    // An empty select list is an error; its message gets the separator but no diagnostic.
    if (c.columns.empty()) {
        c.error.SetMessage(kMsgFetch);
        c.error.Append("\r\n  ");
        return fail(ZAN_ERROR);
    }
    // Buffers are defined before the row-length check, and fail releases them if the check rejects
    // the row.
    if (const std::int32_t r = DefineColumns(c); r != ZAN_OK) return fail(r);
    if (rowTotal > kMaxRowBytes) return fail(ZAN_LENGTH_OVER);
    c.headingPending = heading && !countMode;
    return ZAN_OK;
}

std::int32_t Driver::DefineColumns(OraConnection& c) {
    std::vector<std::uint32_t> sizes;
    for (const Column& col : c.columns) sizes.push_back(col.size);
    c.batch = Batch{};
    c.batch.perBatch = RowsPerBatch(sizes);
    const std::uint32_t rows = c.batch.perBatch;
    for (std::size_t i = 0; i < c.columns.size(); ++i) {
        Column& col = c.columns[i];
        // Each column gets rows × capacity data bytes plus one indicator, length and code per row;
        // 1598 rows at capacity 100 take 159,800 data bytes. The session writes through the
        // pointers passed to Define, so these vectors must not be reassigned until CloseQuery.
        col.capacity = CapacityOf(col.externalType, col.size);
        try {
            col.data.assign(static_cast<std::size_t>(rows) * col.capacity, '\0');
            col.indicators.assign(rows, 0);
            col.lengths.assign(rows, 0);
            col.codes.assign(rows, 0);
        } catch (const std::bad_alloc&) {
            return ZAN_NO_MEMORY;
        }
        const oci::Definition d{col.data.data(),       col.capacity,       col.externalType,
                                col.indicators.data(), col.lengths.data(), col.codes.data()};
        // Define positions are 1-based, matching the describe positions.
        if (c.session->Define(static_cast<std::uint32_t>(i + 1), d) != oci::kSuccess) {
            Compose(c, kMsgDefine);
            return ZAN_ERROR;
        }
    }
    return ZAN_OK;
}

int Driver::NextRow(OraConnection& c) {
    // b.index counts the rows already handed out from the current batch of b.rows. State 0 means
    // the statement has not run yet; state kNoMore means the last batch is already in hand.
    Batch& b = c.batch;
    if (b.index >= b.rows) {
        if (b.state == oci::kNoMore) return oci::kNoMore;
        int r;
        // The first refill executes and fetches together; later refills only fetch.
        if (b.state == 0) {
            b.state = 1;
            b.processedBefore = 0;
            r = c.session->ExecuteFetch(b.perBatch);
        } else {
            r = c.session->FetchNext(b.perBatch);
        }
        if (r != oci::kSuccess && r != oci::kNoMore) return oci::kFailure;
        // RowsProcessed is cumulative, so a batch holds the difference from the previous total,
        // capped at perBatch. With perBatch 100 and 250 rows, batches of 100 and 100 arrive, then
        // kNoMore comes with the total at 250. The last 50 rows are still delivered, and only the
        // call after them returns kNoMore.
        const std::uint64_t now = c.session->RowsProcessed();
        if (r == oci::kNoMore) {
            if (now <= b.processedBefore) return oci::kNoMore;
            b.state = oci::kNoMore;
        }
        b.rows = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(now - b.processedBefore, b.perBatch));
        b.processedBefore = now;
        b.index = 0;
        if (b.rows == 0) return oci::kNoMore;
    }
    // After the increment, index is 1-based, so callers read row index - 1.
    ++b.index;
    return oci::kSuccess;
}

namespace {

// The value of the current row of a column.
std::string_view CurrentValue(const Column& col, std::uint32_t row) {
    // NULL yields an empty view, the same as an empty string. The view points into the batch
    // buffer and stays valid only until the next refill.
    if (col.indicators[row] == oci::kNullIndicator) return {};
    const std::size_t length = std::min<std::size_t>(col.lengths[row], col.capacity);
    const char* data = col.data.data() + static_cast<std::size_t>(row) * col.capacity;
    // A string stops at its first NUL within the length. Raw and long values keep the full length.
    if (col.externalType == oci::kExtString) {
        return std::string_view(data, strnlen(data, length));
    }
    return std::string_view(data, length);
}

void Deliver(const Column& col, std::uint32_t row, ZanValue& slot) {
    const std::string_view value = CurrentValue(col, row);
    if (col.externalType != oci::kExtRawBytes) {
        zan::PutValue(slot, value);
        return;
    }
    // Bytes as they are, as far as the slot goes; the length is the value's.
    if (!slot.data) return;
    // Copies at most the slot's capacity and adds a terminator only when room is left. The length
    // stays the full value size, so a length above capacity shows truncation. A slot without a
    // data pointer gets nothing, not even its length.
    const std::size_t n = std::min(value.size(), slot.capacity);
    if (n > 0) std::memcpy(slot.data, value.data(), n);
    if (n < slot.capacity) slot.data[n] = '\0';
    slot.length = value.size();
}

}  // namespace

std::int32_t Driver::Fetch(std::int32_t handle, ZanValue* values, std::uint32_t count) {
    OraConnection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    // Checks run in this order: unknown handle, then no open query, then a bound query or a null
    // values array.
    if (c->columns.empty()) return ZAN_NO_DATA;
    if (c->bound || !values) return ZAN_INVALID_PARAM;
    // The heading row takes a call of its own. Entries at or past count are skipped here, just as
    // for data rows.
    if (c->headingPending) {
        c->headingPending = false;
        for (const Column& col : c->columns) {
            if (col.entry < count) zan::PutValue(values[col.entry], col.heading);
        }
        return ZAN_CONTINUE;
    }
    if (c->mode == Mode::Count || c->mode == Mode::CountByRows) {
        return FetchCount(*c, values, count);
    }
    const int r = NextRow(*c);
    // The query closes itself at the end and on errors, so a following Fetch returns ZAN_NO_DATA.
    if (r == oci::kNoMore) {
        CloseQuery(*c);
        return ZAN_END;
    }
    if (r != oci::kSuccess) {
        Compose(*c, kMsgFetch);
        CloseQuery(*c);
        return ZAN_ERROR;
    }
    const std::uint32_t row = c->batch.index - 1;
    for (const Column& col : c->columns) {
        if (col.entry < count) Deliver(col, row, values[col.entry]);
    }
    return ZAN_CONTINUE;
}

std::int32_t Driver::FetchCount(OraConnection& c, ZanValue* values, std::uint32_t count) {
    // Reads every remaining row in one call. Count mode keeps the first column of the first row,
    // or an empty value when there are no rows. CountByRows reports the row count as text, so
    // three rows give "3". Only values[0] is written, and the result is ZAN_END with no
    // ZAN_CONTINUE before it.
    std::string first;
    unsigned long rows = 0;
    for (;;) {
        const int r = NextRow(c);
        if (r == oci::kNoMore) break;
        if (r != oci::kSuccess) {
            Compose(c, kMsgFetch);
            CloseQuery(c);
            return ZAN_ERROR;
        }
        if (rows++ == 0 && c.mode == Mode::Count) {
            first = std::string(CurrentValue(c.columns.front(), c.batch.index - 1));
        }
    }
    if (c.mode == Mode::CountByRows) first = std::to_string(rows);
    if (count > 0) zan::PutValue(values[0], first);
    CloseQuery(c);
    return ZAN_END;
}

std::int32_t Driver::Cancel(std::int32_t handle) {
    OraConnection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    if (c->columns.empty()) return ZAN_NO_DATA;
    // The query state is dropped whether or not the session's cancel succeeds.
    const int r = c->session->Cancel();
    CloseQuery(*c);
    if (r != oci::kSuccess) {
        Compose(*c, kMsgCancel);
        return ZAN_ERROR;
    }
    return ZAN_OK;
}

std::int32_t Driver::Transact(std::int32_t handle, std::int32_t kind) {
    OraConnection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    // Only commit and rollback are accepted; any other kind returns ZAN_INVALID_PARAM with no
    // message set.
    if (kind == ZAN_TRANSACT_COMMIT) {
        if (c->session->Commit() == oci::kSuccess) return ZAN_OK;
        Compose(*c, kMsgCommit);
        return ZAN_ERROR;
    }
    if (kind == ZAN_TRANSACT_ROLLBACK) {
        if (c->session->Rollback() == oci::kSuccess) return ZAN_OK;
        Compose(*c, kMsgRollback);
        return ZAN_ERROR;
    }
    return ZAN_INVALID_PARAM;
}

// SQL text ------------------------------------------------------------------

std::int32_t Driver::QuerySql(std::int32_t handle, std::int32_t trctl, const char* sql,
                              const ZanColumns* columns, std::int32_t* processed, bool heading,
                              std::int32_t* widths) {
    OraConnection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    // The shared admission check decides whether this statement may run under trctl and the
    // any-statement flag, and it classifies the statement.
    const zan::Admission admitted = zan::AdmitSql(zan::kOracle, trctl, sql, c->anyStatement);
    if (admitted.result != ZAN_OK) return admitted.result;
    // Any open query is dropped before the statement runs, whatever its class.
    CloseQuery(*c);
    c->mode = Mode::SqlText;
    c->trctl = trctl;
    switch (admitted.statement) {
        case zan::Statement::Change:
            return RunChange(*c, sql, processed);
        case zan::Statement::Definition:
            return RunDefinition(*c, sql);
        case zan::Statement::Query:
        case zan::Statement::Other:
            break;
    }
    // Only statements that may return rows need the caller's arrays and sizes.
    if (!columns || !columns->sizes) return ZAN_INVALID_PARAM;
    const std::int32_t r = OpenQuery(*c, sql, columns, nullptr, heading);
    // Widths are written only after a successful open.
    if (r == ZAN_OK) CopyWidths(*c, *columns, widths);
    return r;
}

void Driver::CopyWidths(const OraConnection& c, const ZanColumns& columns, std::int32_t* widths) {
    if (!widths) return;
    // One entry per entry of the caller's arrays, never more: the widths array
    // is the caller's and holds only that many.
    const std::size_t n = columns.entries;
    // Entries without a column stay 0. With 4 entries and columns on entries 0 and 2, widths
    // becomes [w0, 0, w2, 0].
    std::fill(widths, widths + n, 0);
    for (const Column& col : c.columns) {
        if (static_cast<std::size_t>(col.entry) < n) widths[col.entry] = col.width;
    }
}

std::int32_t Driver::RunChange(OraConnection& c, const char* sql, std::int32_t* processed) {
    // processed is zeroed first, so every failure path reports 0.
    if (processed) *processed = 0;
    if (c.session->Prepare(sql) != oci::kSuccess) {
        Compose(c, kMsgPrepare);
        return ZAN_ERROR;
    }
    const std::uint64_t rows = c.session->RowsProcessed();
    // The count is clamped to INT32_MAX to fit the 32-bit out parameter.
    if (processed) *processed = static_cast<std::int32_t>(std::min<std::uint64_t>(rows, INT32_MAX));
    std::int32_t result = ZAN_OK;
    // Under ZAN_TRCTL_AUTO the change is committed here; a failed commit reports 0 rows and
    // ZAN_ERROR.
    if (c.trctl == ZAN_TRCTL_AUTO && c.session->Commit() != oci::kSuccess) {
        Compose(c, kMsgCommit);
        if (processed) *processed = 0;
        result = ZAN_ERROR;
    }
    // The statement is released on the session whatever the commit did.
    c.session->Cancel();
    return result;
}

std::int32_t Driver::RunDefinition(OraConnection& c, const char* sql) {
    // Nothing is counted or committed here; a failed prepare is the only error.
    if (c.session->Prepare(sql) != oci::kSuccess) {
        Compose(c, kMsgPrepare);
        return ZAN_ERROR;
    }
    c.session->Cancel();
    return ZAN_OK;
}

// Stored commands -----------------------------------------------------------

std::int32_t Driver::QueryCommand(std::int32_t handle, std::int32_t queryKind, const char* path,
                                  const char* name, const char* values, const ZanColumns* columns,
                                  bool heading, std::int32_t* widths) {
    OraConnection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    // The caller's arrays must carry at least a sizes array.
    if (!columns || !columns->sizes) return ZAN_INVALID_PARAM;
    CloseQuery(*c);
    // ZanCommand fills only the sizes.
    ZanColumns own = *columns;
    // With heading on, the copy keeps only entries and sizes, so the stored-query code sees null
    // for every other array of the caller.
    if (heading) {
        own = ZanColumns{};
        own.entries = columns->entries;
        own.sizes = columns->sizes;
    }
    // The titles of a compound file's command come from QorApi2 with the
    // descriptions; the heading row needs them even when the caller does not.
    std::vector<std::vector<char>> titles;
    std::vector<char*> titlePointers;
    if (!own.titles) {
        // Titles are borrowed into local buffers of nameCapacity bytes, or kTitleBytes when that
        // is 0. These buffers live only until this call returns. An allocation failure returns
        // ZAN_NO_MEMORY before anything is prepared.
        const std::size_t capacity = own.nameCapacity ? own.nameCapacity : kTitleBytes;
        try {
            titles.assign(own.entries, std::vector<char>(capacity));
        } catch (const std::bad_alloc&) {
            return ZAN_NO_MEMORY;
        }
        for (auto& t : titles) titlePointers.push_back(t.data());
        own.titles = titlePointers.data();
        own.nameCapacity = capacity;
    }
    const ZanColumns* arrays = &own;

    // A driver built with a null compound set hands the shared code an empty one.
    static const zan::CompoundFiles kNoCompound{};
    zan::StoredQueryRequest request;
    request.queryKind = queryKind;
    request.path = path;
    request.name = name;
    request.values = values;
    request.select = {"", true, true};
    request.compound = compound_ ? compound_ : &kNoCompound;
    request.columns = arrays;
    zan::StoredQuery query;
    if (const std::int32_t r = zan::PrepareStoredQuery(zan::kOracle, request, &query);
        r != ZAN_OK) {
        return r;
    }
    // The stored query decides the mode. A locking query leaves transactions to the caller; any
    // other query gets auto-commit.
    c->mode = static_cast<Mode>(query.mode);
    c->trctl = query.lock ? ZAN_TRCTL_USER : ZAN_TRCTL_AUTO;
    const std::int32_t r = OpenQuery(*c, query.sql.c_str(), arrays, &query, heading);
    // Widths are counted against the caller's entries, which the local copy shares.
    if (r == ZAN_OK) CopyWidths(*c, *columns, widths);
    return r;
}

}  // namespace oracle
