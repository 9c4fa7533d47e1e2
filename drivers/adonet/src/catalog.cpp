// Catalog requests: the server's catalog procedures, each result row one
// line of tab-separated fields (a TAB or line break inside a value becomes a
// blank, as in every driver's answer).
#include <algorithm>

#include "agent.h"
#include "sqlserver/types.h"
#include "typemap.h"
#include "zan/output.h"

namespace adonet {

namespace {

using sqlserver::ResultTable;
using sqlserver::Value;
using Row = std::vector<Value>;

// A column of a row, NULL and a missing column as the empty text.
std::string Field(const ResultTable& table, const Row& row, std::string_view column) {
    // Find gives the column's index by name, or nothing; a short row or a NULL value reads the
    // same as a missing column, so callers cannot tell NULL from the empty text.
    const auto at = table.Find(column);
    if (!at || *at >= row.size() || !row[*at]) return {};
    return *row[*at];
}

// Fields join with a TAB, and each character passes through zan::CatalogFieldChar: {"dbo", "T"}
// gives "dbo", TAB, "T".
std::string Join(std::initializer_list<std::string> fields) {
    std::string line;
    bool first = true;
    for (const std::string& f : fields) {
        if (!first) line += '\t';
        for (char c : f) line += zan::CatalogFieldChar(c);
        first = false;
    }
    return line;
}

// "owner.table": the procedure gets the table and the owner; any other name
// goes whole, and the rows then say which owner and table they describe.
struct TableName {
    std::vector<Value> arguments;
    std::optional<std::string> owner;
    std::optional<std::string> table;
};

// Only a name with exactly one dot splits: "dbo.T" gives owner "dbo", table "T" and the arguments
// {"T", "dbo"}, table first; "T" and "a.b.c" go as one argument and leave owner and table empty.
TableName Split(std::string_view name) {
    TableName t;
    const auto dot = name.find('.');
    if (dot != std::string_view::npos && name.find('.', dot + 1) == std::string_view::npos) {
        t.owner = std::string(name.substr(0, dot));
        t.table = std::string(name.substr(dot + 1));
        t.arguments = {t.table, t.owner};
    } else {
        t.arguments = {std::string(name)};
    }
    return t;
}

std::string ColumnType(const std::string& typeName) {
    // The reported type name is cut to its base name and looked up in the process type map; a name
    // the map lacks answers -1.
    const DataType* type = ProcessTypeMap().Find(sqlserver::BaseTypeName(typeName));
    return type ? std::to_string(type->providerType) : "-1";
}

}  // namespace

ZAN_RETURN_VALUE CatalogLines(sqlserver::Connection& connection, LONG kind, std::string_view name,
                              LONG timeout, std::optional<std::vector<std::string>>* lines) {
    std::vector<std::string> out;
    switch (kind) {
        // Owners come from every row sp_tables returns, each kept once, in the order first seen.
        case ZAN_INFO_OWNER: {
            const ResultTable t = connection.CallProcedure("sp_tables", {}, timeout);
            for (const Row& row : t.rows) {
                std::string owner = Field(t, row, "table_owner");
                if (std::find(out.begin(), out.end(), owner) == out.end()) {
                    out.push_back(std::move(owner));
                }
            }
            *lines = std::move(out);
            return ZAN_OK;
        }
        case ZAN_INFO_TABLE: {
            // The name goes in the owner place with no table pattern, and it is also the first
            // field of each line.
            const ResultTable t =
                connection.CallProcedure("sp_tables", {std::nullopt, std::string(name)}, timeout);
            // An owner with no tables leaves no array at all, as opposed to an empty one, while
            // the result is still ZAN_OK.
            if (t.rows.empty()) {
                lines->reset();
                return ZAN_OK;
            }
            for (const Row& row : t.rows) {
                out.push_back(Join({std::string(name), Field(t, row, "table_name")}));
            }
            *lines = std::move(out);
            return ZAN_OK;
        }
        case ZAN_INFO_COL:
        case ZAN_INFO_INDEX:
        case ZAN_INFO_KEY:
        case ZAN_INFO_FKEY:
            break;
        default:
            return ZAN_INVALID_PARAM;
    }

    const TableName target = Split(name);
    const bool foreign = kind == ZAN_INFO_FKEY;
    const char* procedure = kind == ZAN_INFO_COL     ? "sp_columns"
                            : kind == ZAN_INFO_INDEX ? "sp_statistics"
                            : kind == ZAN_INFO_KEY   ? "sp_pkeys"
                                                     : "sp_fkeys";
    // sp_fkeys gets the name in the primary-key table's place, so its rows describe the keys that
    // refer to that table.
    const ResultTable t = connection.CallProcedure(procedure, target.arguments, timeout);
    for (const Row& row : t.rows) {
        // A split name gives the owner and table for every row; otherwise each row's own columns
        // fill them, the PKTABLE ones for foreign keys.
        const std::string owner =
            target.owner ? *target.owner : Field(t, row, foreign ? "PKTABLE_OWNER" : "TABLE_OWNER");
        const std::string table =
            target.table ? *target.table : Field(t, row, foreign ? "PKTABLE_NAME" : "TABLE_NAME");
        auto f = [&](std::string_view column) { return Field(t, row, column); };
        switch (kind) {
            case ZAN_INFO_COL: {
                // A column line carries no owner; an empty scale becomes "0", and IS_NULLABLE
                // "YES" becomes "1", anything else "0".
                std::string scale = f("SCALE");
                out.push_back(
                    Join({table, f("COLUMN_NAME"), ColumnType(f("TYPE_NAME")), f("LENGTH"),
                          scale.empty() ? "0" : scale, f("IS_NULLABLE") == "YES" ? "1" : "0"}));
                break;
            }
            case ZAN_INFO_INDEX:
                out.push_back(Join({owner, table, f("INDEX_QUALIFIER"), f("INDEX_NAME"),
                                    f("COLUMN_NAME"), f("CARDINALITY"), f("NON_UNIQUE")}));
                break;
            case ZAN_INFO_KEY:
                out.push_back(
                    Join({owner, table, f("PK_NAME"), f("COLUMN_NAME"), f("KEY_SEQ"), "0"}));
                break;
            default:
                out.push_back(Join({owner, table, f("PK_NAME"), f("PKCOLUMN_NAME"), f("KEY_SEQ"),
                                    f("FKTABLE_OWNER"), f("FKTABLE_NAME"), f("FK_NAME"),
                                    f("FKCOLUMN_NAME"), f("UPDATE_RULE"), f("DELETE_RULE")}));
                break;
        }
    }
    *lines = std::move(out);
    return ZAN_OK;
}

std::vector<std::string> ServerLines(sqlserver::Provider& provider) {
    std::vector<std::string> lines;
    for (const sqlserver::Instance& i : provider.Instances()) {
        std::string server = i.serverName;
        if (!i.instanceName.empty()) server += "\\" + i.instanceName;
        lines.push_back(Join({server, i.version}));
    }
    return lines;
}

}  // namespace adonet
