#include "dictionary.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "dbclient/oracle.h"
#include "sqlscan.h"
#include "values.h"

namespace dbclient::oracle {

namespace fs = std::filesystem;

namespace {

// The column count of each table here must equal the count passed to its Inserter in
// FillDictionary: 3, 3, 4, 9, 4, 5, 6, 7, 5, 5 and 1. Without IF NOT EXISTS, running this a second
// time on the same SYS schema fails.
constexpr const char* kSchema = R"(
CREATE TABLE SYS.ALL_OBJECTS (OWNER VARCHAR2(128), OBJECT_NAME VARCHAR2(128),
  OBJECT_TYPE VARCHAR2(23));
CREATE TABLE SYS.ALL_CATALOG (OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128),
  TABLE_TYPE VARCHAR2(11));
CREATE TABLE SYS.ALL_TAB_COMMENTS (OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128),
  TABLE_TYPE VARCHAR2(11), COMMENTS VARCHAR2(4000));
CREATE TABLE SYS.ALL_TAB_COLUMNS (OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128),
  COLUMN_NAME VARCHAR2(128), COLUMN_ID NUMBER, NULLABLE VARCHAR2(1), DATA_TYPE VARCHAR2(106),
  DATA_LENGTH NUMBER, DATA_PRECISION NUMBER, DATA_SCALE NUMBER);
CREATE TABLE SYS.ALL_COL_COMMENTS (OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128),
  COLUMN_NAME VARCHAR2(128), COMMENTS VARCHAR2(4000));
CREATE TABLE SYS.ALL_INDEXES (OWNER VARCHAR2(128), INDEX_NAME VARCHAR2(128),
  TABLE_OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), UNIQUENESS VARCHAR2(9));
CREATE TABLE SYS.ALL_IND_COLUMNS (INDEX_OWNER VARCHAR2(128), INDEX_NAME VARCHAR2(128),
  TABLE_OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), COLUMN_NAME VARCHAR2(128),
  COLUMN_POSITION NUMBER);
CREATE TABLE SYS.ALL_CONSTRAINTS (OWNER VARCHAR2(128), CONSTRAINT_NAME VARCHAR2(128),
  CONSTRAINT_TYPE VARCHAR2(1), TABLE_NAME VARCHAR2(128), R_OWNER VARCHAR2(128),
  R_CONSTRAINT_NAME VARCHAR2(128), DELETE_RULE VARCHAR2(9));
CREATE TABLE SYS.ALL_CONS_COLUMNS (OWNER VARCHAR2(128), CONSTRAINT_NAME VARCHAR2(128),
  TABLE_NAME VARCHAR2(128), COLUMN_NAME VARCHAR2(128), POSITION NUMBER);
CREATE TABLE SYS.ALL_SYNONYMS (OWNER VARCHAR2(128), SYNONYM_NAME VARCHAR2(128),
  TABLE_OWNER VARCHAR2(128), TABLE_NAME VARCHAR2(128), DB_LINK VARCHAR2(128));
CREATE TABLE SYS.V$VERSION (BANNER VARCHAR2(80));
)";

// FillDictionary clears every table named here before refilling. A table of kSchema missing from
// this list would keep stale rows.
constexpr const char* kTables[] = {"ALL_OBJECTS",     "ALL_CATALOG",      "ALL_TAB_COMMENTS",
                                   "ALL_TAB_COLUMNS", "ALL_COL_COMMENTS", "ALL_INDEXES",
                                   "ALL_IND_COLUMNS", "ALL_CONSTRAINTS",  "ALL_CONS_COLUMNS",
                                   "ALL_SYNONYMS",    "V$VERSION"};

// Finalizing on destruction releases a statement on every early return.
struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;
struct DbCloser {
    void operator()(sqlite3* d) const { sqlite3_close_v2(d); }
};

using Value = std::optional<std::string>;

// A NULL column reads as an empty string, the same as empty text. The length comes from
// sqlite3_column_bytes, so embedded NUL bytes are kept.
std::string Text(sqlite3_stmt* s, int i) {
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           static_cast<std::size_t>(sqlite3_column_bytes(s, i)))
             : std::string();
}

// Runs a query on one owner's file, row by row.
template <class Row>
void Each(sqlite3* db, const std::string& sql, Row row) {
    // A query that fails to prepare, such as one on an owner file without COMMENTS$, yields no
    // rows and no error; this is what makes those tables optional. An error during stepping also
    // just ends the rows.
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return;
    }
    Stmt s(raw);
    while (sqlite3_step(s.get()) == SQLITE_ROW) row(s.get());
}

class Inserter {
  public:
    // Builds one placeholder per column, so 3 columns give "INSERT INTO SYS.T VALUES (?,?,?)". If
    // preparing fails, stmt_ stays null and every Row call answers false.
    Inserter(sqlite3* db, const char* table, int columns) {
        std::string sql = std::string("INSERT INTO SYS.") + table + " VALUES (";
        for (int i = 0; i < columns; ++i) sql += i ? ",?" : "?";
        sql += ")";
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr);
        stmt_.reset(raw);
    }
    bool Row(std::initializer_list<Value> values) {
        if (!stmt_) return false;
        // Resetting lets the one prepared statement be reused for each row. A missing Value binds
        // SQL NULL.
        sqlite3_reset(stmt_.get());
        int i = 1;
        for (const Value& v : values) {
            if (v) {
                // SQLITE_TRANSIENT makes SQLite copy the text, because the values are temporaries
                // of the caller's list.
                sqlite3_bind_text(stmt_.get(), i, v->c_str(), static_cast<int>(v->size()),
                                  SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_null(stmt_.get(), i);
            }
            ++i;
        }
        return sqlite3_step(stmt_.get()) == SQLITE_DONE;
    }

  private:
    Stmt stmt_;
};

// Names starting with "sqlite_" or ending in '$' (such as COMMENTS$ and SYNONYMS$) are left out of
// the views.
bool OwnTable(const std::string& name) {
    return name.rfind("sqlite_", 0) == 0 || (!name.empty() && name.back() == '$');
}

// type is 'P' for the primary key or 'U' for a unique index.
struct Constraint {
    std::string name;
    char type;
    std::vector<std::string> columns;
};

}  // namespace

// Keeps regular .db files whose stem is a plain identifier, keyed by the upper-cased stem, so
// sales.db becomes SALES. Errors go to ec instead of throwing; an unreadable folder gives an empty
// result.
OwnerFiles ListOwners(const fs::path& folder) {
    OwnerFiles out;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        if (!e.is_regular_file(ec) || e.path().extension() != ".db") continue;
        const std::string stem = e.path().stem().string();
        if (!IsPlainIdentifier(stem)) continue;
        out.emplace(UpperAscii(stem), e.path());
    }
    return out;
}

// Joins kSqliteClientRelease and the linked SQLite library's version into the single V$VERSION
// line.
std::string VersionBanner() {
    return "Vantor Database Release " + std::to_string(kSqliteClientRelease) +
           ".2.0.1.0 - SQLite " + sqlite3_libversion();
}

// error may be null. SQLite's message is copied and then freed.
bool CreateDictionary(sqlite3* db, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
        if (error) *error = message ? message : "";
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Stops with false only when clearing a table fails. Owner files that cannot be opened and inserts
// that fail are passed over, and the result is still true.
bool FillDictionary(sqlite3* db, const OwnerFiles& owners, std::string* error) {
    for (const char* t : kTables) {
        const std::string sql = std::string("DELETE FROM SYS.") + t;
        char* message = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            if (error) *error = message ? message : "";
            sqlite3_free(message);
            return false;
        }
    }
    Inserter objects(db, "ALL_OBJECTS", 3), catalog(db, "ALL_CATALOG", 3),
        tabComments(db, "ALL_TAB_COMMENTS", 4), columns(db, "ALL_TAB_COLUMNS", 9),
        colComments(db, "ALL_COL_COMMENTS", 4), indexes(db, "ALL_INDEXES", 5),
        indColumns(db, "ALL_IND_COLUMNS", 6), constraints(db, "ALL_CONSTRAINTS", 7),
        consColumns(db, "ALL_CONS_COLUMNS", 5), synonyms(db, "ALL_SYNONYMS", 5),
        version(db, "V$VERSION", 1);
    // The banner row is written before any owner's rows.
    version.Row({VersionBanner()});

    for (const auto& [owner, file] : owners) {
        sqlite3* raw = nullptr;
        // Owner files that cannot be opened are skipped.
        if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(raw);
            continue;
        }
        std::unique_ptr<sqlite3, DbCloser> f(raw);
        // Waits up to 2000 ms for another connection's lock instead of failing at once.
        sqlite3_busy_timeout(f.get(), 2000);

        // Comments are keyed by the upper-cased (table, column) pair. A table's own comment is
        // looked up with an empty column name.
        std::map<std::pair<std::string, std::string>, std::string> comments;
        Each(f.get(), "SELECT TABLE_NAME, COLUMN_NAME, COMMENTS FROM \"COMMENTS$\"",
             [&](sqlite3_stmt* s) {
                 comments[{UpperAscii(Text(s, 0)), UpperAscii(Text(s, 1))}] = Text(s, 2);
             });
        auto comment = [&](const std::string& table, const std::string& column) -> Value {
            const auto it = comments.find({table, column});
            return it == comments.end() ? Value() : Value(it->second);
        };

        struct Table {
            std::string name, stored, type;
            std::vector<Constraint> keys;
        };
        std::vector<Table> tables;
        Each(f.get(),
             "SELECT name, type FROM sqlite_schema WHERE type IN ('table','view') ORDER BY name",
             [&](sqlite3_stmt* s) {
                 const std::string name = Text(s, 0);
                 if (OwnTable(name)) return;
                 tables.push_back(
                     {UpperAscii(name), name, Text(s, 1) == "view" ? "VIEW" : "TABLE", {}});
             });

        for (Table& t : tables) {
            objects.Row({owner, t.name, t.type});
            catalog.Row({owner, t.name, t.type});
            tabComments.Row({owner, t.name, t.type, comment(t.name, "")});
            std::vector<std::pair<int, std::string>> pk;
            // table_info gives cid from 0, name, type, notnull and the pk position, which is 0
            // when the column is not part of the key. cid 0 becomes COLUMN_ID 1. Key columns are
            // reported as NULLABLE "N" even without NOT NULL.
            Each(f.get(), "PRAGMA table_info(" + QuoteName(t.stored) + ")", [&](sqlite3_stmt* s) {
                const int id = sqlite3_column_int(s, 0) + 1;
                const std::string name = UpperAscii(Text(s, 1));
                const OracleType type = MapDeclaredType(Text(s, 2));
                const bool notNull = sqlite3_column_int(s, 3) != 0 || sqlite3_column_int(s, 5) > 0;
                if (sqlite3_column_int(s, 5) > 0) pk.emplace_back(sqlite3_column_int(s, 5), name);
                columns.Row({owner, t.name, name, std::to_string(id), notNull ? "N" : "Y",
                             type.name, std::to_string(type.size),
                             type.hasPrecision ? Value(std::to_string(type.precision)) : Value(),
                             type.hasScale ? Value(std::to_string(type.scale)) : Value()});
                colComments.Row({owner, t.name, name, comment(t.name, name)});
            });
            // Views get columns but no keys, indexes or foreign keys.
            if (t.type != "TABLE") continue;
            // Sorting by key position puts the columns of a composite key in key order. Positions
            // 2 and 1 are listed as 1, then 2.
            std::sort(pk.begin(), pk.end());
            if (!pk.empty()) {
                Constraint c{t.name + "_PK", 'P', {}};
                for (const auto& p : pk) c.columns.push_back(p.second);
                t.keys.push_back(c);
            }
            // Numbers the unique constraints _UK1, _UK2 and so on, in the order index_list reports
            // them.
            int unique = 0;
            struct Index {
                std::string name;
                bool unique;
                std::vector<std::string> columns;
            };
            std::vector<Index> list;
            // index_list gives name (1), unique (2) and origin (3): "pk" for a primary key, "u"
            // for a UNIQUE constraint. index_info gives each column name at position 2; an
            // expression column reads as empty.
            Each(f.get(), "PRAGMA index_list(" + QuoteName(t.stored) + ")", [&](sqlite3_stmt* s) {
                const std::string stored = Text(s, 1);
                const std::string origin = Text(s, 3);
                Index ix{UpperAscii(stored), sqlite3_column_int(s, 2) != 0, {}};
                Each(f.get(), "PRAGMA index_info(" + QuoteName(stored) + ")",
                     [&](sqlite3_stmt* c) { ix.columns.push_back(UpperAscii(Text(c, 2))); });
                if (origin == "pk") {
                    // The key's index takes the constraint's name <TABLE>_PK. Other indexes keep
                    // their upper-cased stored names.
                    ix.name = t.name + "_PK";
                } else if (origin == "u") {
                    ix.name = t.name + "_UK" + std::to_string(++unique);
                    t.keys.push_back({ix.name, 'U', ix.columns});
                }
                list.push_back(std::move(ix));
            });
            // Sorting by name keeps each table's index rows in a fixed order.
            std::sort(list.begin(), list.end(),
                      [](const Index& a, const Index& b) { return a.name < b.name; });
            for (const Index& ix : list) {
                indexes.Row({owner, ix.name, owner, t.name, ix.unique ? "UNIQUE" : "NONUNIQUE"});
                for (std::size_t i = 0; i < ix.columns.size(); ++i) {
                    indColumns.Row(
                        {owner, ix.name, owner, t.name, ix.columns[i], std::to_string(i + 1)});
                }
            }
        }

        // Looks only among this owner's tables. An empty column list picks the primary key;
        // otherwise the constraint whose columns match in the same order is chosen. When nothing
        // matches, R_CONSTRAINT_NAME is NULL.
        auto keyOf = [&](const std::string& table, const std::vector<std::string>& cols) -> Value {
            for (const Table& t : tables) {
                if (t.name != table) continue;
                for (const Constraint& c : t.keys) {
                    if (cols.empty() ? c.type == 'P' : c.columns == cols) return c.name;
                }
            }
            return Value();
        };
        // The constraints are written only after every table's keys have been gathered, so keyOf
        // can resolve a reference to a table that sorts later.
        for (const Table& t : tables) {
            for (const Constraint& c : t.keys) {
                constraints.Row(
                    {owner, c.name, std::string(1, c.type), t.name, Value(), Value(), Value()});
                for (std::size_t i = 0; i < c.columns.size(); ++i) {
                    consColumns.Row({owner, c.name, t.name, c.columns[i], std::to_string(i + 1)});
                }
            }
            if (t.type != "TABLE") continue;
            struct Foreign {
                std::string table, rule;
                std::vector<std::string> from, to;
            };
            std::map<int, Foreign> foreign;
            // foreign_key_list gives one row per column, with id (0), parent table (2), from (3),
            // to (4) and on_delete (6). The map groups rows by id, so _FK1, _FK2 follow id order.
            Each(f.get(), "PRAGMA foreign_key_list(" + QuoteName(t.stored) + ")",
                 [&](sqlite3_stmt* s) {
                     Foreign& k = foreign[sqlite3_column_int(s, 0)];
                     k.table = UpperAscii(Text(s, 2));
                     k.from.push_back(UpperAscii(Text(s, 3)));
                     // A NULL "to" means the reference names only the parent table. k.to then
                     // stays empty, and keyOf picks the parent's primary key.
                     if (sqlite3_column_type(s, 4) != SQLITE_NULL) {
                         k.to.push_back(UpperAscii(Text(s, 4)));
                     }
                     k.rule = UpperAscii(Text(s, 6));
                 });
            int n = 0;
            for (const auto& [id, k] : foreign) {
                const std::string name = t.name + "_FK" + std::to_string(++n);
                // Only CASCADE is kept as the delete rule; any other rule, such as SET NULL, is
                // written as NO ACTION.
                constraints.Row({owner, name, "R", t.name, owner, keyOf(k.table, k.to),
                                 k.rule == "CASCADE" ? "CASCADE" : "NO ACTION"});
                for (std::size_t i = 0; i < k.from.size(); ++i) {
                    consColumns.Row({owner, name, t.name, k.from[i], std::to_string(i + 1)});
                }
            }
        }

        // Each synonym is listed in ALL_SYNONYMS and also as a SYNONYM in ALL_OBJECTS and
        // ALL_CATALOG. Its DB_LINK keeps NULL, or otherwise its stored spelling without
        // upper-casing.
        Each(f.get(), "SELECT SYNONYM_NAME, TABLE_OWNER, TABLE_NAME, DB_LINK FROM \"SYNONYMS$\"",
             [&](sqlite3_stmt* s) {
                 const std::string name = UpperAscii(Text(s, 0));
                 const Value link =
                     sqlite3_column_type(s, 3) == SQLITE_NULL ? Value() : Value(Text(s, 3));
                 synonyms.Row({owner, name, UpperAscii(Text(s, 1)), UpperAscii(Text(s, 2)), link});
                 objects.Row({owner, name, "SYNONYM"});
                 catalog.Row({owner, name, "SYNONYM"});
             });
    }
    return true;
}

}  // namespace dbclient::oracle
