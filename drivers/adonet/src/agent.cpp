/*
 * Turns a provider connection into the bridge's connect, query, fetch and transaction steps,
 * recording each outcome and its text through Keep. Connect opens the connection and loads the
 * type map. Query opens a reader for a statement beginning with SELECT and describes its columns,
 * or else runs the statement, beginning a transaction first when the caller asks for user control.
 * Fetch reads that reader one row at a time until it ends, Cancel drops it, and Transact ends the
 * open transaction. Each Query first drops any reader still open, so only one result is read at a
 * time.
 */
#include "agent.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "text/ascii.h"
#include "typemap.h"

namespace adonet {

namespace {

bool Contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

// Sizes of the types whose texts have a fixed longest form: the bit as the
// Part of the bridge's callers reads it, date-times in ISO form with every
// fraction digit the type keeps, each with its terminator.
struct FixedSize {
    const char* type;
    std::int64_t size;
};
// Names must match the column's type name exactly. BufferSize checks these before any substring
// rule, so "datetime" gets 24 here rather than a size from the "date"/"time" rule.
constexpr FixedSize kFixedSizes[] = {
    {"bit", 5},
    {"date", 20},
    {"smalldatetime", 20},
    {"datetime", 24},
    {"time", 17},
    {"datetime2", 28},
    {"datetimeoffset", 35},
    {"real", 16},
    {"float", 25},
    {"uniqueidentifier", 37},
};

bool IsOneOf(std::string_view type, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), type) != names.end();
}

LONG ClampToLong(std::int64_t n) {
    return static_cast<LONG>(std::clamp<std::int64_t>(n, std::numeric_limits<LONG>::min(),
                                                      std::numeric_limits<LONG>::max()));
}

}  // namespace

// Only the first six characters after leading blanks are compared, ignoring case. So "  select 1"
// counts, and an empty or all-blank statement does not.
bool IsSelect(std::string_view sql) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    const auto first = sql.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return false;
    constexpr std::string_view kSelect = "SELECT";
    return EqualsAsciiNoCase(sql.substr(first, kSelect.size()), kSelect);
}

// The size comes from the type name. For example, decimal(10,2) gives 1 sign + 8 whole digits + 3
// for the point and 2 decimals + 1 terminator = 13. An nvarchar(40) gives 80 and an int of
// precision 10 gives 12. The result is never above maxStringLength.
LONG BufferSize(const sqlserver::ColumnInfo& column, LONG maxStringLength) {
    const std::string& type = column.typeName;
    std::int64_t size = -1;
    for (const FixedSize& f : kFixedSizes) {
        if (type == f.type) size = f.size;
    }
    if (size >= 0) {
        // fixed above
    } else if (Contains(type, "text") || Contains(type, "char") || Contains(type, "xml") ||
               Contains(type, "date") || Contains(type, "time")) {
        const bool national = Contains(type, "nchar") || Contains(type, "nvarchar");
        size = column.columnSize * (national ? 2 : 1);
    } else if (IsOneOf(type, {"tinyint", "smallint", "int", "bigint"})) {
        size = column.precision + 2;  // digits, sign, terminator
    } else if (IsOneOf(type, {"decimal", "numeric", "money", "smallmoney"})) {
        const std::int64_t scale = std::max(column.scale, 0);
        const std::int64_t whole = std::max<std::int64_t>(column.precision - scale, 1);
        size = 1 + whole + (scale > 0 ? scale + 1 : 0) + 1;
    } else if (IsOneOf(type, {"binary", "varbinary", "image", "timestamp", "rowversion"})) {
        size = column.columnSize * 2 + 1;  // two hexadecimal digits a byte
    } else {
        size = column.precision + 1;
    }
    // Compared as unsigned numbers: a size that overflowed is cut too.
    const std::uint64_t unsignedSize =
        size < 0 ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(size);
    if (unsignedSize > static_cast<std::uint32_t>(maxStringLength)) return maxStringLength;
    return static_cast<LONG>(size);
}

Agent::Agent(LONG maxLength, const Timeouts& t) : maxStringLength(maxLength), timeouts(t) {}

// The reader is dropped before the rollback. A pending transaction is rolled back only while a
// connection exists.
Agent::~Agent() {
    reader_.reset();
    if (inTransaction_ && connection_) {
        try {
            connection_->Rollback();
        } catch (const std::exception&) {
            // The connection closes all the same, which ends the transaction.
        }
    }
}

void Agent::ClearError() {
    lastResult_ = ZAN_OK;
    errorText_.clear();
}

ZAN_RETURN_VALUE Agent::Keep(ZAN_RETURN_VALUE result, std::string text) {
    lastResult_ = result;
    errorText_ = std::move(text);
    return result;
}

// A failed open keeps the provider's message as the error text, with each occurrence of a password
// of three or more characters replaced by "****". Nothing is recorded through Keep on success.
ZAN_RETURN_VALUE Agent::Connect(sqlserver::Provider& provider, sqlserver::Logon logon) {
    try {
        connection_ = provider.Open(logon);
    } catch (const std::exception& e) {
        std::string text = e.what();
        // No password is ever shown, even where a provider echoes it.
        if (logon.password.size() >= 3) {
            for (auto at = text.find(logon.password); at != std::string::npos;
                 at = text.find(logon.password, at)) {
                text.replace(at, logon.password.size(), "****");
            }
        }
        return Keep(ZAN_ERROR, std::move(text));
    }
    // The type map is loaded here once the connection is open, ahead of any Query that describes
    // columns.
    ProcessTypeMap();
    return ZAN_OK;
}

ZAN_RETURN_VALUE Agent::Query(LONG transaction, const std::string& sql, Description* description) {
    reader_.reset();
    try {
        if (IsSelect(sql)) {
            reader_ = connection_->ExecuteReader(sql, timeouts.query);
            if (description) {
                const TypeMap& types = ProcessTypeMap();
                for (const sqlserver::ColumnInfo& c : reader_->Columns()) {
                    description->sizes.push_back(BufferSize(c, maxStringLength));
                    description->names.push_back(c.name);
                    const DataType* type = types.Find(c.typeName);
                    description->types.push_back(type ? type->providerType : -1);
                    // The scale as a signed byte: a type without one (255) reads -1.
                    description->scales.push_back(static_cast<signed char>(c.scale));
                }
                description->count = static_cast<LONG>(reader_->Columns().size());
            }
        } else {
            // Only the first non-SELECT statement under user control begins the transaction. Later
            // ones run inside it until Transact ends it.
            if (transaction == ZAN_TRCTL_USER && !inTransaction_) {
                connection_->BeginTransaction();
                inTransaction_ = true;
            }
            const std::int64_t rows = connection_->ExecuteNonQuery(sql, timeouts.update);
            // The affected-row count is clamped into LONG's range rather than wrapped.
            if (description) description->count = ClampToLong(rows);
        }
        return Keep(ZAN_OK);
    } catch (const std::exception& e) {
        reader_.reset();
        return Keep(ZAN_ERROR, e.what());
    }
}

// Returns ZAN_NO_DATA with no open reader. At the end of the rows it drops the reader and returns
// ZAN_END, so a further Fetch gives ZAN_NO_DATA. Otherwise it fills the row and returns
// ZAN_CONTINUE.
ZAN_RETURN_VALUE Agent::Fetch(std::vector<std::string>* row) {
    if (!reader_) return Keep(ZAN_NO_DATA);
    try {
        if (!reader_->Read()) {
            reader_.reset();
            return Keep(ZAN_END);
        }
        const auto& columns = reader_->Columns();
        const auto& values = reader_->Row();
        row->clear();
        for (std::size_t i = 0; i < values.size(); ++i) {
            const sqlserver::Value& v = values[i];
            // A null value becomes an empty text.
            if (!v) {
                row->emplace_back();
            } else if (i < columns.size() && columns[i].typeName == "bit") {
                // A bit reading "0" or "false" in any case becomes "0". Any other value, such as
                // "True" or "1", becomes "1".
                const bool off = *v == "0" || EqualsAsciiNoCase(*v, "false");
                row->emplace_back(off ? "0" : "1");
            } else {
                row->push_back(*v);
            }
        }
        return Keep(ZAN_CONTINUE);
    } catch (const std::exception& e) {
        reader_.reset();
        return Keep(ZAN_ERROR, e.what());
    }
}

// With no open reader there is nothing to cancel, so ZAN_NO_DATA is returned.
ZAN_RETURN_VALUE Agent::Cancel() {
    if (!reader_) return Keep(ZAN_NO_DATA);
    reader_.reset();
    return Keep(ZAN_OK);
}

ZAN_RETURN_VALUE Agent::Transact(LONG kind) {
    if (!inTransaction_) return Keep(ZAN_ERROR);
    // The flag is cleared before the commit or rollback is tried, so a failure still leaves no
    // transaction marked open. Any kind other than commit rolls back.
    inTransaction_ = false;
    try {
        if (kind == ZAN_TRANSACT_COMMIT) {
            connection_->Commit();
        } else {
            connection_->Rollback();
        }
        return Keep(ZAN_OK);
    } catch (const std::exception& e) {
        std::string text = e.what();
        if (kind == ZAN_TRANSACT_COMMIT) {
            // What was not committed is not left pending either.
            try {
                connection_->Rollback();
            } catch (const std::exception&) {
            }
        }
        return Keep(ZAN_ERROR, std::move(text));
    }
}

}  // namespace adonet
