// ZanDBInfo: the catalog answers, read from the catalog functions of the call
// level interface as the results of queries.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db2driver.h"
#include "text/encoding.h"
#include "zan/driver.h"
#include "zan/texthelpers.h"

namespace db2 {

namespace {

// The longest owner or table part, counted in CP932 bytes; DBInfo also uses it to cap the owner
// name of the table kind.
constexpr std::size_t kMaxNamePart = 30;
// Two parts of kMaxNamePart bytes plus the point between them: 30 + 1 + 30 = 61.
constexpr std::size_t kMaxQualifiedName = 61;
// Catalog results have at most this many columns.
constexpr std::uint32_t kCatalogColumns = 64;

// Reads a catalog field as a decimal of the given kind; text the parser rejects becomes 0.
std::int64_t Number(std::string_view text, zan::DecimalKind kind) {
    return zan::ParseDecimalText(text, kind, zan::kDb2).value_or(0);
}

// The length and scale fields of a column line, by the column's type.
std::pair<std::string, std::string> LengthAndScale(std::string_view dataType,
                                                   std::string_view columnSize,
                                                   std::string_view digits, std::int32_t level) {
    const auto type = static_cast<std::int16_t>(Number(dataType, zan::DecimalKind::Signed16));
    const auto size = static_cast<std::uint32_t>(Number(columnSize, zan::DecimalKind::Unsigned32));
    std::uint32_t length = 0;
    std::string scale = "-1";
    // Lengths are display widths. INTEGER gets 11, which fits -2147483648; SMALLINT gets 6, which
    // fits -32768; BIGINT gets 20, which fits -9223372036854775808. DATE gets 10 for YYYY-MM-DD
    // and TIME gets 8 for HH:MM:SS. A type not listed gets length 0 and scale "-1".
    switch (type) {
        case kChar:
        case kVarChar:
        case kLongVarChar:
        case kClob:
            length = size;
            break;
        case kNumeric:
        case kDecimal:
            // NUMERIC and DECIMAL add 2 to the precision and take DECIMAL_DIGITS as the scale:
            // precision 10 with 2 digits gives "12" and "2".
            length = size + 2;
            scale = std::to_string(static_cast<int>(Number(digits, zan::DecimalKind::Unsigned16)));
            break;
        case kInteger:
            length = 11;
            break;
        case kSmallInt:
            length = 6;
            break;
        case kFloat:
        case kReal:
        case kDouble:
            length = 22;
            break;
        case kDate:
            length = 10;
            break;
        case kTime:
            length = 8;
            break;
        case kTimestamp:
            length = 26;
            scale = "6";
            break;
        case kBigInt:
            length = 20;
            break;
        case kGraphic:
        case kVarGraphic:
        case kLongVarGraphic:
        case kDbClob:
            // Double-byte types take two bytes per character, so a length of 10 characters shows
            // as 20.
            length = 2 * size;
            break;
        case kBinary:
        case kVarBinary:
        case kLongVarBinary:
        case kBlob:
            // Binary lengths are the byte size at data type level 3 and twice that at any other
            // level: a size of 8 gives 8 or 16.
            length = level == ZAN_OPTION_DATATYPE_LEVEL3 ? size : 2 * size;
            break;
        default:
            break;
    }
    return {std::to_string(static_cast<unsigned long>(length)), scale};
}

// Maps the NULLABLE field to "1" or "0", and any other number to "-1"; text that does not parse
// counts as 0, so it gives "0".
std::string_view Nullable(std::string_view text) {
    switch (Number(text, zan::DecimalKind::Signed16)) {
        case 1:
            return "1";
        case 0:
            return "0";
        default:
            return "-1";
    }
}

// An update or delete rule becomes its first character, or "-1" when the field is empty; "3" stays
// "3".
std::string Rule(std::string_view text) {
    return text.empty() ? "-1" : std::string(text.substr(0, 1));
}

// "owner.table" split at its first point, each part 1 to 30 CP932 bytes.
bool SplitQualified(std::string_view name, std::string& owner, std::string& table) {
    // The whole name is checked first, so an overlong name fails before any split.
    if (Cp932ByteCount(name) > kMaxQualifiedName) return false;
    // Splits at the first point, so "a.b.c" gives owner "a" and table "b.c", which is accepted
    // when both parts fit.
    const std::size_t point = name.find('.');
    if (point == std::string_view::npos) {
        // A table of the empty owner: a data source without schemas (SQLite).
        owner.clear();
        table = std::string(name);
        const std::size_t t = Cp932ByteCount(table);
        return t >= 1 && t <= kMaxNamePart;
    }
    owner = std::string(name.substr(0, point));
    table = std::string(name.substr(point + 1));
    // "a." and ".b" both fail, because one of their parts counts 0 bytes.
    const std::size_t o = Cp932ByteCount(owner);
    const std::size_t t = Cp932ByteCount(table);
    return o >= 1 && o <= kMaxNamePart && t >= 1 && t <= kMaxNamePart;
}

}  // namespace

std::int32_t Driver::DBInfo(std::int32_t handle, std::int32_t kind, const char* name, char* buffer,
                            std::size_t* length) {
    // Idle stays for ZAN_INFO_DBMS, which calls no catalog function.
    StatementState state = StatementState::Idle;
    switch (kind) {
        case ZAN_INFO_OWNER:
            state = StatementState::Owners;
            break;
        case ZAN_INFO_TABLE:
            state = StatementState::Tables;
            break;
        case ZAN_INFO_COL:
            state = StatementState::Columns;
            break;
        case ZAN_INFO_INDEX:
            state = StatementState::Indexes;
            break;
        case ZAN_INFO_KEY:
            state = StatementState::Keys;
            break;
        case ZAN_INFO_FKEY:
            state = StatementState::ForeignKeys;
            break;
        case ZAN_INFO_DBMS:
            break;
        default:
            return ZAN_INVALID_PARAM;
    }
    // length gives the writer the buffer's capacity and later receives the written length from
    // Finish.
    if (!length) return ZAN_INVALID_PARAM;
    Db2Connection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    // Holds the connection's call lock for the whole answer, so no other call on the handle runs
    // between the open and the last fetch.
    std::lock_guard call(c->calls);

    Source source;
    source.state = state;
    if (kind == ZAN_INFO_TABLE) {
        // An empty owner is the one owner of a data source without schemas
        // (SQLite): its tables are listed whatever their schema.
        const std::size_t bytes = name ? Cp932ByteCount(name) : 0;
        // For the table kind the name is only an owner: a null name or one over 30 bytes fails,
        // while an empty name passes. ZAN_INFO_OWNER does not read the name.
        if (!name || bytes > kMaxNamePart) return ZAN_INVALID_PARAM;
        source.owner = name;
    } else if (kind != ZAN_INFO_OWNER && kind != ZAN_INFO_DBMS) {
        if (!name || !SplitQualified(name, source.owner, source.table)) return ZAN_INVALID_PARAM;
    }
    // An open query result on the connection blocks the catalog; this is checked after the
    // arguments, so bad arguments still report ZAN_INVALID_PARAM.
    if (!c->columns.empty()) return ZAN_IN_QUERY;

    zan::CatalogWriter writer(buffer, *length);
    if (kind == ZAN_INFO_DBMS) {
        // The ODBC kind asks what stands behind the data source.
        char dbms[256] = {};
        char version[256] = {};
        SQLSMALLINT n = 0;
        // Both GetInfo calls must succeed. n receives each length but is never read; the text is
        // measured with strnlen instead.
        if (!Ok(cli_.GetInfo(c->dbc, SQL_DBMS_NAME, dbms, sizeof dbms, &n)) ||
            !Ok(cli_.GetInfo(c->dbc, SQL_DBMS_VER, version, sizeof version, &n))) {
            Compose(*c, kMsgCatalog, nullptr);
            return ZAN_ERROR;
        }
        // strnlen stops at 255, so a value that fills the 256-byte buffer without a terminator
        // still gives a bounded field.
        writer.Line({std::string_view(dbms, strnlen(dbms, sizeof dbms - 1)),
                     std::string_view(version, strnlen(version, sizeof version - 1))});
        return writer.Finish(length);
    }

    // The catalog opens as SQL text in auto-commit mode, with catalog set only around OpenResult;
    // state and catalog are put back whether the open succeeds or not.
    c->mode = QueryMode::SqlText;
    c->trctl = ZAN_TRCTL_AUTO;
    c->state = state;
    c->catalog = true;
    // OpenResult gets room for up to 64 column sizes, each starting at -1.
    std::vector<std::int32_t> sizes(kCatalogColumns, -1);
    ZanColumns described;
    described.entries = kCatalogColumns;
    described.sizes = sizes.data();
    std::int32_t r = OpenResult(*c, source, &described, nullptr);
    c->catalog = false;
    c->state = StatementState::Idle;
    if (r != ZAN_OK) return r;

    // One buffer per column, as large as the value the open announced.
    std::vector<std::vector<char>> store;
    std::vector<ZanValue> slots;
    // Each buffer is one byte longer than the announced stride, so data[0] can take a terminator
    // even when the stride is 0.
    for (const ResultColumn& col : c->columns) store.emplace_back(col.stride + 1, '\0');
    for (std::vector<char>& b : store) slots.push_back({b.data(), b.size(), 0});
    const auto count = static_cast<std::uint32_t>(slots.size());
    auto field = [&](std::size_t i) -> std::string_view {
        // 1-based column numbers of the catalog results; a missing column is
        // empty.
        if (i == 0 || i > slots.size()) return {};
        return std::string_view(slots[i - 1].data, slots[i - 1].length);
    };
    for (;;) {
        // Clearing each slot before the fetch makes a column the row leaves unwritten read as
        // empty, not as the previous row's value.
        for (ZanValue& s : slots) {
            s.length = 0;
            s.data[0] = '\0';
        }
        r = FetchRow(*c, slots.data(), count);
        // Any result other than ZAN_CONTINUE ends the rows: ZAN_END goes on to Finish, and any
        // other code is returned as it is.
        if (r != ZAN_CONTINUE) break;
        switch (kind) {
            case ZAN_INFO_OWNER:
                // Column numbers follow the ODBC catalog results; for SQLTables, 2 is the schema,
                // 3 the table name and 4 the table type.
                writer.Line({field(2)});
                break;
            case ZAN_INFO_TABLE:
                writer.Line({field(3), field(4)});
                break;
            // SQLColumns columns used: 3 table, 4 column name, 5 DATA_TYPE, 7 COLUMN_SIZE, 9
            // DECIMAL_DIGITS, 11 NULLABLE.
            case ZAN_INFO_COL: {
                const auto [len, scale] =
                    LengthAndScale(field(5), field(7), field(9), c->dataTypeLevel);
                writer.Line({field(3), field(4), field(5), len, scale, Nullable(field(11))});
                break;
            }
            case ZAN_INFO_INDEX:
                // A row with an empty NON_UNIQUE, the table statistics row of SQLStatistics, is
                // left out. The last field is "1" for a unique index (NON_UNIQUE "0") and "0"
                // otherwise.
                if (field(4).empty()) break;
                writer.Line({field(2), field(3), field(5), field(6), field(9), field(8),
                             field(4) == "0" ? "1" : "0"});
                break;
            case ZAN_INFO_KEY:
                // SQLPrimaryKeys columns used: schema, table, key name (6), column (4) and key
                // sequence (5), followed by a constant "0".
                writer.Line({field(2), field(3), field(6), field(4), field(5), "0"});
                break;
            case ZAN_INFO_FKEY: {
                const std::string update = Rule(field(10));
                const std::string remove = Rule(field(11));
                // Writes the foreign table's schema, table, key name and column, then the key
                // sequence, then the primary table's schema, table, key name and column, and
                // finally the update and delete rules.
                writer.Line({field(6), field(7), field(12), field(8), field(9), field(2), field(3),
                             field(13), field(4), update, remove});
                break;
            }
            default:
                break;
        }
    }
    // At the end of the rows, whatever Finish returns becomes the result.
    if (r == ZAN_END) r = writer.Finish(length);
    // Only ZAN_OK commits; a fetch error or a failing Finish rolls the catalog transaction back.
    // The DBMS answer returns earlier and never gets here.
    EndTransaction(*c, r == ZAN_OK ? ZAN_TRANSACT_COMMIT : ZAN_TRANSACT_ROLLBACK);
    return r;
}

}  // namespace db2
