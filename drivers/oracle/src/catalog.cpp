// ZanDBInfo of the Oracle driver: one query on the data dictionary per
// question, run through the driver's own ZanDirectSQL and ZanFetch, its rows
// rewritten as lines of TAB-separated fields.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "dbcommon/literals.h"
#include "oracledriver.h"
#include "text/ascii.h"
#include "text/encoding.h"
#include "zan/texthelpers.h"

namespace oracle {

namespace {

// Dictionary queries read at most this many result columns.
constexpr std::uint32_t kCatalogColumns = 20;
// Owner and table parts hold 1 to 128 characters; a qualified name is shorter
// than 258.
constexpr std::size_t kMaxNamePart = 128;
// 128 for the owner, 1 for the point, 128 for the table.
constexpr std::size_t kMaxQualified = 257;

// Replaces each "%s" with link, so "ALL_INDEXES%s" with "@R" gives "ALL_INDEXES@R", and an empty
// link drops the marker. A '%' not followed by 's' is copied unchanged.
std::string WithLink(std::string_view text, const std::string& link) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's') {
            out += link;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Name limits are counted in CP932 bytes, not UTF-8 bytes.
std::size_t Chars(std::string_view text) {
    return Cp932ByteCount(text);
}

// Splits owner.table at its first point; false when either part is out of
// range.
bool SplitQualified(std::string_view name, std::string* owner, std::string* table) {
    // Splits at the first point, so "A.B.C" gives owner A and table "B.C".
    if (name.size() > kMaxQualified) return false;
    const std::size_t point = name.find('.');
    // No point, a leading point (".T") and a trailing point ("O.") are all rejected.
    if (point == std::string_view::npos || point == 0 || point + 1 == name.size()) return false;
    *owner = std::string(name.substr(0, point));
    *table = std::string(name.substr(point + 1));
    // Each part is measured separately against kMaxNamePart.
    return Chars(*owner) <= kMaxNamePart && Chars(*table) <= kMaxNamePart;
}

bool StartsNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsAsciiNoCase(text.substr(0, prefix.size()), prefix);
}

// Dictionary number columns parsed as unsigned 32-bit decimals; text that does not parse, such as
// an empty field, counts as 0.
std::int64_t Number(std::string_view text) {
    return zan::ParseDecimalText(text, zan::DecimalKind::Unsigned32, zan::kOracle).value_or(0);
}

// The three text fields written for one dictionary column.
struct TypeLine {
    std::string code, length, scale;
};

// The type code, length and scale field of a dictionary column.
TypeLine ColumnType(std::string_view type, std::string_view length, std::string_view precision,
                    std::string_view scale, bool optionZero) {
    struct Fixed {
        std::string_view name;
        int code;
        // DATE is the only entry with -1, so every DATE reports length 75 whatever DATA_LENGTH
        // says.
        int extra;  // added to DATA_LENGTH; -1: a length of 75
    };
    static constexpr Fixed kFixed[] = {
        {"CHAR", 96, 0},   {"LONG", 8, 0},        {"VARCHAR2", 1, 0},   {"DATE", 12, -1},
        {"RAW", 23, 0},    {"LONG RAW", 24, 0},   {"MLSLABEL", 106, 2}, {"ROWID", 11, 2},
        {"NCHAR", 200, 0}, {"NVARCHAR2", 201, 0}, {"BLOB", 113, 0},     {"CLOB", 112, 0},
        {"NCLOB", 202, 0}, {"BFILE", 114, 0},
    };
    const std::int64_t dataLength = Number(length);
    const std::string scaleText = scale.empty() ? "0" : std::string(scale);
    for (const Fixed& f : kFixed) {
        if (type != f.name) continue;
        // CHAR with DATA_LENGTH 10 gives "96", "10", "-1", and ROWID with 10 gives length 12.
        // Scale is always -1 for the fixed types.
        const std::int64_t n = f.extra < 0 ? 75 : dataLength + f.extra;
        return {std::to_string(f.code), std::to_string(n), "-1"};
    }
    if (type == "NUMBER" || type == "FLOAT") {
        const std::int64_t p = Number(precision);
        // Precision 1 to 37 gives precision plus 2, and anything else gives 40. NUMBER(10,2)
        // becomes "2", "12", "2". With optionZero, precision 0 or any FLOAT gives length 2.
        std::int64_t n = p >= 1 && p <= 37 ? p + 2 : 40;
        if (optionZero && (p == 0 || type == "FLOAT")) n = 2;
        return {"2", std::to_string(n), scaleText};
    }
    // Unmatched types keep code -9999 and report DATA_LENGTH plus 2.
    int code = -9999;
    if (type.substr(0, 9) == "TIMESTAMP") {
        // LOCAL TIME ZONE is tested first because such a type name also contains TIME ZONE.
        if (type.find("LOCAL TIME ZONE") != std::string_view::npos) {
            code = 232;
        } else if (type.find("TIME ZONE") != std::string_view::npos) {
            code = 188;
        } else {
            code = 187;
        }
    } else if (type.substr(0, 13) == "INTERVAL YEAR") {
        code = 189;
    } else if (type.substr(0, 12) == "INTERVAL DAY") {
        code = 190;
    }
    return {std::to_string(code), std::to_string(dataLength + 2), scaleText};
}

}  // namespace

// The link goes into SQL text unquoted, unlike owner and table. It must be 1 to 128 bytes, start
// with a letter, and contain only letters, digits, _, $, # and points. The casts to unsigned char
// keep the ctype calls defined for bytes above 127.
bool IsValidLinkName(std::string_view link) {
    if (link.empty() || link.size() > kMaxNamePart) return false;
    if (!std::isalpha(static_cast<unsigned char>(link.front()))) return false;
    return std::all_of(link.begin(), link.end(), [](char ch) {
        const auto u = static_cast<unsigned char>(ch);
        return std::isalnum(u) || ch == '_' || ch == '$' || ch == '#' || ch == '.';
    });
}

// owner and table always pass through sql::StringLiteral; link only fills the %s markers.
// optionZero drops the system-owner filter for synonyms. The default case is the synonym lookup
// shared by the four SYNONYM kinds.
std::string CatalogSql(std::int32_t kind, const std::string& owner, const std::string& table,
                       const std::string& link, bool optionZero) {
    switch (kind) {
        case ZAN_INFO_TABLE:
            return "SELECT OWNER, OBJECT_NAME, OBJECT_TYPE FROM ALL_OBJECTS WHERE  "
                   "(OBJECT_TYPE='TABLE' OR OBJECT_TYPE='VIEW') AND OWNER = " +
                   sql::StringLiteral(owner) + " ORDER BY OBJECT_NAME";
        case ZAN_INFO_TABLE_EX:
            return "SELECT WOW01.OWNER, WOW01.OBJECT_NAME, WOW02.COMMENTS, WOW01.OBJECT_TYPE FROM "
                   "SYS.ALL_OBJECTS WOW01 ,SYS.ALL_TAB_COMMENTS WOW02 WHERE WOW01.OWNER = "
                   "WOW02.OWNER AND WOW01.OBJECT_NAME = WOW02.TABLE_NAME AND "
                   "(WOW01.OBJECT_TYPE='TABLE' OR WOW01.OBJECT_TYPE='VIEW') AND WOW01.OWNER = " +
                   sql::StringLiteral(owner) + " ORDER BY OBJECT_NAME";
        case ZAN_INFO_COL:
            return WithLink(
                       "SELECT OWNER, TABLE_NAME, COLUMN_NAME, COLUMN_ID, NULLABLE, "
                       "DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE FROM "
                       "ALL_TAB_COLUMNS%s WHERE OWNER = ",
                       link) +
                   sql::StringLiteral(owner) + " AND TABLE_NAME= " + sql::StringLiteral(table) +
                   " ORDER BY COLUMN_ID";
        case ZAN_INFO_COL_EX:
            return WithLink(
                       "SELECT WOW01.OWNER, WOW01.TABLE_NAME, WOW01.COLUMN_NAME, WOW01.COLUMN_ID, "
                       "WOW01.NULLABLE, WOW01.DATA_TYPE, WOW01.DATA_LENGTH, WOW01.DATA_PRECISION, "
                       "WOW01.DATA_SCALE, WOW02.COMMENTS FROM SYS.ALL_TAB_COLUMNS%s WOW01 "
                       ",SYS.ALL_COL_COMMENTS WOW02  WHERE WOW01.OWNER = WOW02.OWNER AND "
                       "WOW01.TABLE_NAME = WOW02.TABLE_NAME AND WOW01.COLUMN_NAME = "
                       "WOW02.COLUMN_NAME AND WOW01.OWNER= ",
                       link) +
                   sql::StringLiteral(owner) +
                   " AND WOW01.TABLE_NAME= " + sql::StringLiteral(table) + " ORDER BY COLUMN_ID";
        case ZAN_INFO_OWNER:
            return "SELECT DISTINCT OWNER FROM ALL_CATALOG WHERE TABLE_TYPE<>'SYNONYM' AND "
                   "TABLE_TYPE<>'SEQUENCE'";
        case ZAN_INFO_INDEX:
            return WithLink(
                       "SELECT A.TABLE_OWNER, A.TABLE_NAME, A.INDEX_OWNER, A.INDEX_NAME, "
                       "A.COLUMN_NAME, A.COLUMN_POSITION, B.UNIQUENESS FROM "
                       "ALL_IND_COLUMNS%s A, ALL_INDEXES%s B WHERE A.INDEX_OWNER = B.OWNER "
                       "AND A.INDEX_NAME = B.INDEX_NAME AND A.TABLE_OWNER = ",
                       link) +
                   sql::StringLiteral(owner) + " AND A.TABLE_NAME = " + sql::StringLiteral(table) +
                   " ORDER BY A.INDEX_NAME ASC";
        case ZAN_INFO_KEY:
            return WithLink(
                       "SELECT A.OWNER, A.TABLE_NAME, A.CONSTRAINT_NAME, B.COLUMN_NAME, "
                       "B.POSITION, A.CONSTRAINT_TYPE FROM ALL_CONSTRAINTS%s A, "
                       "ALL_CONS_COLUMNS%s B WHERE A.OWNER = B.OWNER AND A.CONSTRAINT_NAME = "
                       "B.CONSTRAINT_NAME AND (A.CONSTRAINT_TYPE = 'P' OR A.CONSTRAINT_TYPE "
                       "= 'U') AND A.OWNER = ",
                       link) +
                   sql::StringLiteral(owner) + " AND A.TABLE_NAME = " + sql::StringLiteral(table);
        case ZAN_INFO_FKEY:
            return WithLink(
                       "SELECT A.OWNER, A.TABLE_NAME, A.CONSTRAINT_NAME, B.COLUMN_NAME, "
                       "B.POSITION, A.R_OWNER, C.TABLE_NAME, R_CONSTRAINT_NAME, C.COLUMN_NAME, "
                       "A.DELETE_RULE FROM ALL_CONSTRAINTS%s A, ALL_CONS_COLUMNS%s B, "
                       "ALL_CONS_COLUMNS%s C WHERE A.OWNER = B.OWNER AND A.CONSTRAINT_NAME = "
                       "B.CONSTRAINT_NAME AND A.R_OWNER = C.OWNER AND A.R_CONSTRAINT_NAME = "
                       "C.CONSTRAINT_NAME AND B.POSITION = C.POSITION AND A.CONSTRAINT_TYPE = "
                       "'R' AND A.OWNER = ",
                       link) +
                   sql::StringLiteral(owner) + " AND A.TABLE_NAME = " + sql::StringLiteral(table);
        case ZAN_INFO_DBMS:
            // Returns every banner row; Catalog takes the major release from the first one
            // containing "Release ".
            return "SELECT * FROM V$VERSION";
        case ZAN_INFO_SYNONYM: {
            std::string sql = "SELECT OWNER, SYNONYM_NAME FROM ALL_SYNONYMS WHERE OWNER = " +
                              sql::StringLiteral(owner);
            if (!optionZero) {
                sql +=
                    " AND TABLE_OWNER <>'SYS' AND TABLE_OWNER <>'SYSTEM' AND TABLE_OWNER "
                    "<>'CTXSYS' AND TABLE_OWNER <>'MDSYS' AND TABLE_OWNER <>'ORDSYS'";
            }
            return sql;
        }
        default:  // the synonym a follow-up resolves
            return "SELECT OWNER, SYNONYM_NAME, TABLE_OWNER, TABLE_NAME, DB_LINK FROM "
                   "ALL_SYNONYMS WHERE OWNER = " +
                   sql::StringLiteral(owner) + " AND SYNONYM_NAME= " + sql::StringLiteral(table);
    }
}

// Folds the _EX kinds into their base kind plus a comments flag and checks the name as each kind
// requires. It refuses to run during an open query, then writes TAB-separated lines through
// CatalogWriter. A null buffer gives the writer capacity 0; Finish reports through length.
std::int32_t Driver::DBInfo(std::int32_t handle, std::int32_t kind, const char* name, char* buffer,
                            std::size_t* length) {
    if (!length) return ZAN_INVALID_PARAM;
    bool comments = false;
    if (kind == ZAN_INFO_TABLE_EX) {
        kind = ZAN_INFO_TABLE;
        comments = true;
    } else if (kind == ZAN_INFO_COL_EX) {
        kind = ZAN_INFO_COL;
        comments = true;
    }
    OraConnection* c = Find(handle);
    if (!c) return ZAN_NOT_CONNECT;
    // A null name is treated as empty.
    const std::string_view text = name ? name : "";
    std::string owner, table;
    switch (kind) {
        case ZAN_INFO_TABLE:
            if (text.empty() || Chars(text) > kMaxNamePart) return ZAN_INVALID_PARAM;
            owner = text;
            break;
        case ZAN_INFO_COL:
        case ZAN_INFO_INDEX:
        case ZAN_INFO_KEY:
        case ZAN_INFO_FKEY:
        case ZAN_INFO_SYNONYMCOL:
            if (!SplitQualified(text, &owner, &table)) return ZAN_INVALID_PARAM;
            break;
        case ZAN_INFO_SYNONYMINDEX:
        case ZAN_INFO_SYNONYMKEY:
        case ZAN_INFO_SYNONYMFKEY:
            // A synonym name without a point is taken as public: "EMP" becomes PUBLIC.EMP.
            if (text.find('.') == std::string_view::npos) {
                if (!SplitQualified("PUBLIC." + std::string(text), &owner, &table)) {
                    return ZAN_INVALID_PARAM;
                }
            } else if (!SplitQualified(text, &owner, &table)) {
                return ZAN_INVALID_PARAM;
            }
            break;
        case ZAN_INFO_OWNER:
        case ZAN_INFO_DBMS:
            break;
        case ZAN_INFO_SYNONYM:
            if (Chars(text) > kMaxNamePart) return ZAN_INVALID_PARAM;
            // An empty owner lists PUBLIC synonyms.
            owner = text.empty() ? std::string("PUBLIC") : std::string(text);
            break;
        default:
            return ZAN_INVALID_PARAM;
    }
    // Checked after the name checks, so a bad name still reports ZAN_INVALID_PARAM. Catalog runs
    // its own query on this connection, so any open query, seen as non-empty columns, is refused.
    if (!c->columns.empty()) return ZAN_IN_QUERY;
    zan::CatalogWriter out(buffer, buffer ? *length : 0);
    // The top-level call starts with no database link and depth 0.
    const std::int32_t r = Catalog(handle, *c, kind, owner, table, "", out, comments, 0);
    if (r != ZAN_OK) return r;
    return out.Finish(length);
}

// Runs one dictionary query through QuerySql and Fetch on this handle and writes a line for each
// row after the first. For the four synonym kinds, the first data row is resolved once by
// recursion: it asks the matching base kind for the synonym's target owner, table and link. depth
// stops that resolution from repeating.
std::int32_t Driver::Catalog(std::int32_t handle, OraConnection& c, std::int32_t kind,
                             const std::string& owner, const std::string& table, std::string link,
                             zan::CatalogWriter& out, bool comments, int depth) {
    const bool synonym = kind == ZAN_INFO_SYNONYMCOL || kind == ZAN_INFO_SYNONYMINDEX ||
                         kind == ZAN_INFO_SYNONYMKEY || kind == ZAN_INFO_SYNONYMFKEY;
    // comments changes only the SQL chosen; the row switch below still dispatches on the base
    // kind.
    const std::int32_t asked = comments && kind == ZAN_INFO_COL     ? ZAN_INFO_COL_EX
                               : comments && kind == ZAN_INFO_TABLE ? ZAN_INFO_TABLE_EX
                                                                    : kind;
    const std::string sql = CatalogSql(asked, owner, table, link, c.anyStatement);

    std::array<std::int32_t, kCatalogColumns> sizes{};
    ZanColumns columns;
    columns.entries = kCatalogColumns;
    columns.sizes = sizes.data();
    std::int32_t r = QuerySql(handle, ZAN_TRCTL_AUTO, sql.c_str(), &columns, nullptr, true);
    if (r != ZAN_OK) return r;

    // One buffer per result column that QuerySql recorded in c.columns.
    std::vector<std::vector<char>> held(c.columns.size());
    std::vector<ZanValue> values(c.columns.size());
    for (std::size_t i = 0; i < held.size(); ++i) {
        // Room for the reported size converted from CP932 to UTF-8, plus a terminator.
        held[i].assign(Utf8CapacityForCp932(static_cast<std::size_t>(sizes[i])) + 1, '\0');
        values[i] = ZanValue{held[i].data(), held[i].size(), 0};
    }
    // An index past the result columns yields an empty field instead of reading out of range.
    auto field = [&](std::size_t i) -> std::string_view {
        if (i >= values.size()) return {};
        return std::string_view(values[i].data, values[i].length);
    };
    auto fetch = [&] {
        return Fetch(handle, values.data(), static_cast<std::uint32_t>(values.size()));
    };

    bool first = true;
    bool released = false;
    for (;;) {
        r = fetch();
        if (r == ZAN_END) break;
        if (r != ZAN_CONTINUE) return r;
        if (first) {  // the heading row
            first = false;
            continue;
        }
        switch (kind) {
            case ZAN_INFO_TABLE:
            case ZAN_INFO_SYNONYM:
                if (comments) {
                    out.Line({field(0), field(1), field(2)});
                } else {
                    out.Line({field(0), field(1)});
                }
                break;
            case ZAN_INFO_OWNER:
                out.Line({field(0)});
                break;
            case ZAN_INFO_COL: {
                const TypeLine t =
                    ColumnType(field(5), field(6), field(7), field(8), c.anyStatement);
                // Nullable "Y" becomes 1; anything else becomes 0.
                const std::string_view nullable = field(4) == "Y" ? "1" : "0";
                if (comments) {
                    out.Line({field(1), field(2), t.code, t.length, t.scale, nullable, field(9)});
                } else {
                    out.Line({field(1), field(2), t.code, t.length, t.scale, nullable});
                }
                break;
            }
            case ZAN_INFO_INDEX:
                out.Line({field(0), field(1), field(2), field(3), field(4), field(5),
                          field(6) == "UNIQUE" ? "1" : "0"});
                break;
            case ZAN_INFO_KEY:
                // A primary key ('P') is written as 0 and a unique key ('U') as 1.
                out.Line({field(0), field(1), field(2), field(3), field(4),
                          field(5) == "P" ? "0" : "1"});
                break;
            case ZAN_INFO_FKEY:
                out.Line({field(0), field(1), field(2), field(3), field(4), field(5), field(6),
                          field(7), field(8), "-1", StartsNoCase(field(9), "CASCADE") ? "0" : "3"});
                break;
            case ZAN_INFO_DBMS: {
                // Only the first banner containing "Release " is used; later rows are still
                // fetched until ZAN_END.
                if (released) break;
                const std::string_view banner = field(0);
                std::size_t at = std::string_view::npos;
                // A case-insensitive scan: "... Release 8.1.7.0.0 - Production" gives at pointing
                // just past "Release ".
                for (std::size_t i = 0; i + 8 <= banner.size(); ++i) {
                    if (EqualsAsciiNoCase(banner.substr(i, 8), "Release ")) {
                        at = i + 8;
                        break;
                    }
                }
                if (at == std::string_view::npos) break;
                released = true;
                std::string_view major = banner.substr(at);
                // Keeps the text up to the first point ("8"), or the whole remainder when there is
                // no point.
                major = major.substr(0, major.find('.'));
                out.Text(major);
                // Stored for Exec, where a release above 7 selects the larger bind sizes.
                c.release = static_cast<std::uint32_t>(Number(major));
                break;
            }
            default: {  // a synonym's row: ask again for what it stands for
                // This branch returns, so only the first data row of a synonym query is resolved.
                if (!synonym || depth > 0) break;
                const std::string targetOwner(field(2)), targetTable(field(3));
                const std::string_view dbLink = field(4);
                // The synonym query is ended first so the recursive QuerySql can use the session.
                Cancel(handle);
                // A link that fails the name check, or a row without a target, ends with ZAN_OK
                // and nothing written for the target.
                if (!dbLink.empty() && !IsValidLinkName(dbLink)) return ZAN_OK;
                if (targetOwner.empty() || targetTable.empty()) return ZAN_OK;
                const std::int32_t next = kind == ZAN_INFO_SYNONYMCOL     ? ZAN_INFO_COL
                                          : kind == ZAN_INFO_SYNONYMINDEX ? ZAN_INFO_INDEX
                                          : kind == ZAN_INFO_SYNONYMKEY   ? ZAN_INFO_KEY
                                                                          : ZAN_INFO_FKEY;
                // "@name" is then appended to every dictionary view through the %s markers: link R
                // reads ALL_TAB_COLUMNS@R. The recursion passes comments false, so synonyms never
                // use the _EX queries.
                link = dbLink.empty() ? std::string() : "@" + std::string(dbLink);
                return Catalog(handle, c, next, targetOwner, targetTable, link, out, false,
                               depth + 1);
            }
        }
    }
    // Reached at ZAN_END, including when the query returned only its heading row.
    return ZAN_OK;
}

}  // namespace oracle
