#include "sqlserver/sqliteprovider.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "sqlserver/types.h"
#include "text/ascii.h"
#include "values.h"

namespace sqlserver {

namespace {

// The text a command fails with when the progress handler interrupted it for its time-out.
constexpr const char kTimeoutText[] =
    "Execution Timeout Expired. The timeout period elapsed prior to completion of the operation "
    "or the server is not responding.";
constexpr const char kDefaultOwner[] = "dbo";
constexpr const char kFileSuffix[] = ".db";
// How many virtual-machine steps pass between two looks at the clock.
constexpr int kProgressSteps = 1000;

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Strips blanks, tabs and line ends from both ends; an all-blank text gives an empty string.
std::string Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(first, last - first + 1));
}

// -- connection text --

enum class Key { Server, User, Password, Timeout, Ignored };

// Keywords compare without regard to ASCII case; Ignored ones are accepted and their values
// dropped. A keyword not listed gives nullopt, which the parser turns into an error.
std::optional<Key> KeyOf(std::string_view keyword) {
    static const std::pair<const char*, Key> kKeys[] = {
        {"data source", Key::Server},
        {"server", Key::Server},
        {"address", Key::Server},
        {"addr", Key::Server},
        {"network address", Key::Server},
        {"user id", Key::User},
        {"uid", Key::User},
        {"user", Key::User},
        {"password", Key::Password},
        {"pwd", Key::Password},
        {"connect timeout", Key::Timeout},
        {"connection timeout", Key::Timeout},
        {"timeout", Key::Timeout},
        {"application name", Key::Ignored},
        {"app", Key::Ignored},
        {"initial catalog", Key::Ignored},
        {"database", Key::Ignored},
    };
    for (const auto& [name, key] : kKeys) {
        if (EqualsAsciiNoCase(keyword, name)) return key;
    }
    return std::nullopt;
}

// The index is where the failing pair starts, counting the separators before it.
std::string FormatError(std::size_t index) {
    return "Format of the initialization string does not conform to specification starting at "
           "index " +
           std::to_string(index) + ".";
}

// Reads "key=value" pairs separated by ";"; a value may be quoted with ' or "
// (the quote doubled inside).
Logon ParseConnectionText(std::string_view text) {
    Logon logon;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const std::size_t start = i;
        while (i < n && (text[i] == ' ' || text[i] == ';')) ++i;
        if (i >= n) break;
        const std::size_t eq = text.find('=', i);
        const std::size_t semi = text.find(';', i);
        // A ";" before the "=" is a pair without a value: "User ID;Password=x" fails at index 0.
        if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
            throw ProviderError(FormatError(start));
        }
        const std::string keyword = Trim(text.substr(i, eq - i));
        if (keyword.empty()) throw ProviderError(FormatError(start));
        i = eq + 1;
        while (i < n && text[i] == ' ') ++i;
        std::string value;
        // A quoted value may hold ";" and a doubled quote: Password='a;b''c' gives a;b'c.
        if (i < n && (text[i] == '\'' || text[i] == '"')) {
            const char quote = text[i++];
            for (;;) {
                // A quote never closed fails.
                if (i >= n) throw ProviderError(FormatError(start));
                if (text[i] == quote) {
                    if (i + 1 < n && text[i + 1] == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            while (i < n && text[i] == ' ') ++i;
            // Only blanks may follow the closing quote before the next ";" or the end.
            if (i < n && text[i] != ';') throw ProviderError(FormatError(start));
        } else {
            // An unquoted value runs to the next ";" and is trimmed, so it can hold no ";".
            const std::size_t end = std::min(text.find(';', i), n);
            value = Trim(text.substr(i, end - i));
            i = end;
        }
        // The keyword is checked only after its value is read, so a malformed value reports the
        // format error first.
        const auto key = KeyOf(keyword);
        if (!key) throw ProviderError("Keyword not supported: '" + keyword + "'.");
        switch (*key) {
            case Key::Server:
                logon.server = value;
                break;
            case Key::User:
                logon.user = value;
                break;
            case Key::Password:
                logon.password = value;
                break;
            case Key::Timeout: {
                int seconds = 0;
                auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
                // The whole value must parse as an int of 0 or more: "15" passes, "15s" and "-1"
                // fail.
                if (ec != std::errc() || p != value.data() + value.size() || seconds < 0) {
                    throw ProviderError("Invalid value for key 'Connect Timeout'.");
                }
                logon.connectTimeoutSeconds = seconds;
                break;
            }
            case Key::Ignored:
                break;
        }
    }
    return logon;
}

// A value stays bare unless it holds ";" or a quote or has blanks at either end; then Enclosed
// wraps it in double quotes. "sa" stays bare, "p;w" is quoted.
std::string QuotedValue(std::string_view value) {
    const bool plain =
        value.find_first_of(";'\"") == std::string_view::npos && Trim(value).size() == value.size();
    return plain ? std::string(value) : Enclosed(value, '"', '"');
}

// -- the server's types as SQLite holds them --

struct TypeFacts {
    const char* name;
    std::int32_t precision;
    std::int32_t scale;    // -1: none
    std::int64_t bytes;    // storage of fixed types; per character of text types
    bool text;             // sized by its declared length
    std::int64_t maxSize;  // the size of "(max)" or of an unsized long type
};

// maxSize of the one-byte long types, and of the two-byte ones in characters.
constexpr std::int64_t kMax = 2147483647;
constexpr std::int64_t kNMax = 1073741823;

// One row per system type; precision 255 and scale -1 mark types that have none. Rows with text
// true size themselves by their declared length; the others by their storage bytes.
const TypeFacts kTypes[] = {
    {"bigint", 19, -1, 8, false, 0},
    {"int", 10, -1, 4, false, 0},
    {"smallint", 5, -1, 2, false, 0},
    {"tinyint", 3, -1, 1, false, 0},
    {"bit", 1, -1, 1, false, 0},
    {"real", 7, -1, 4, false, 0},
    {"float", 15, -1, 8, false, 0},
    {"money", 19, 4, 8, false, 0},
    {"smallmoney", 10, 4, 4, false, 0},
    {"decimal", 18, 0, 17, false, 0},
    {"numeric", 18, 0, 17, false, 0},
    {"datetime", 23, 3, 8, false, 0},
    {"smalldatetime", 16, 0, 4, false, 0},
    {"date", 10, -1, 3, false, 0},
    {"time", 16, 7, 5, false, 0},
    {"datetime2", 27, 7, 8, false, 0},
    {"datetimeoffset", 34, 7, 10, false, 0},
    {"uniqueidentifier", 255, -1, 16, false, 0},
    {"timestamp", 255, -1, 8, false, 0},
    {"sql_variant", 255, -1, 8016, false, 0},
    {"char", 255, -1, 1, true, 8000},
    {"varchar", 255, -1, 1, true, kMax},
    {"text", 255, -1, 1, true, kMax},
    {"nchar", 255, -1, 2, true, 4000},
    {"nvarchar", 255, -1, 2, true, kNMax},
    {"ntext", 255, -1, 2, true, kNMax},
    {"xml", 255, -1, 2, true, kNMax},
    {"binary", 255, -1, 1, true, 8000},
    {"varbinary", 255, -1, 1, true, kMax},
    {"image", 255, -1, 1, true, kMax},
};

// An exact, case-sensitive match, so Declare lowers the name first; an unknown type gives nullptr.
const TypeFacts* FactsOf(std::string_view base) {
    for (const TypeFacts& t : kTypes) {
        if (base == t.name) return &t;
    }
    return nullptr;
}

// A declared type as the server describes it.
struct Declared {
    std::string catalogName;  // as sp_columns names it: "int identity", "nvarchar"
    std::string base;         // the system type: "int", "nvarchar"
    const TypeFacts* facts = nullptr;
    std::int64_t length = 0;  // characters of text types, bytes of binary ones
    std::int32_t precision = 0;
    std::int32_t scale = -1;
};

// The arguments are the text between the first "(" and its ")", and the name is what remains with
// them cut out: "nvarchar(100)" gives "nvarchar" and "100", while "int identity" keeps its suffix
// in the catalog name and has base "int".
Declared Declare(std::string_view declaredType) {
    Declared d;
    std::string lower = Lower(Trim(declaredType));
    const auto open = lower.find('(');
    std::string arguments;
    std::string name = lower;
    if (open != std::string::npos) {
        const auto close = lower.find(')', open);
        // Without a ")" the rest of the text is taken as the arguments.
        arguments = lower.substr(open + 1, close == std::string::npos ? close : close - open - 1);
        name = Trim(lower.substr(0, open)) +
               (close == std::string::npos ? "" : lower.substr(close + 1));
    }
    d.catalogName = name;
    d.base = BaseTypeName(name);
    // sysname declares no arguments but takes the length 128 of the nvarchar it is.
    if (name == "sysname") arguments = "128";
    d.facts = FactsOf(d.base);
    // An unknown type keeps length 0 and scale -1 and reports precision 255.
    if (!d.facts) {
        d.precision = 255;
        return d;
    }
    d.precision = d.facts->precision;
    d.scale = d.facts->scale;
    if (d.facts->text) {
        const bool longType =
            d.base == "text" || d.base == "ntext" || d.base == "image" || d.base == "xml";
        // "(max)" and the long types text, ntext, image and xml take maxSize, so nvarchar(max)
        // gives 1073741823. A text type without arguments has length 1: "char" is char(1).
        if (arguments == "max" || longType) {
            d.length = d.facts->maxSize;
        } else {
            d.length = arguments.empty() ? 1 : std::atoll(arguments.c_str());
        }
    } else if (d.base == "decimal" || d.base == "numeric") {
        // decimal(10,2) gives precision 10, scale 2; decimal(10) has scale 0; a bare decimal keeps
        // 18 and 0. The length is precision plus 2, so 12 for decimal(10,2).
        if (!arguments.empty()) {
            d.precision = std::atoi(arguments.c_str());
            const auto comma = arguments.find(',');
            d.scale = comma == std::string::npos ? 0 : std::atoi(arguments.c_str() + comma + 1);
        }
        d.length = d.precision + 2;
    } else {
        // Other fixed types take their storage bytes: int gives 4.
        d.length = d.facts->bytes;
    }
    return d;
}

ColumnInfo SchemaOf(const std::string& name, const Declared& d) {
    ColumnInfo c;
    c.name = name;
    c.typeName = d.base;
    // Text and binary types report their declared length (nvarchar(100) gives 100), fixed types
    // their bytes (any decimal gives 17), unknown types 0.
    c.columnSize = d.facts ? (d.facts->text ? d.length : d.facts->bytes) : 0;
    c.precision = d.precision;
    c.scale = d.scale;
    return c;
}

// The text of a value in a column of the declared type.
Value TextOf(sqlite3_stmt* stmt, int column, const Declared* d) {
    // A null `d`, as catalog rows pass, gives the plain forms. Integers in decimal, numeric, money
    // or smallmoney columns with a positive scale go through FixedText with that scale; other
    // integers are plain decimal.
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_NULL:
            return std::nullopt;
        case SQLITE_INTEGER:
            if (d && d->scale > 0 &&
                (d->base == "decimal" || d->base == "numeric" || d->base == "money" ||
                 d->base == "smallmoney")) {
                return FixedText(static_cast<double>(sqlite3_column_int64(stmt, column)), d->scale);
            }
            return std::to_string(sqlite3_column_int64(stmt, column));
        // Floats in a "real" column are narrowed to float first; in exact types with a scale,
        // FixedText writes them; the rest go to RealText.
        case SQLITE_FLOAT: {
            const double v = sqlite3_column_double(stmt, column);
            if (d && d->base == "real") return RealText(static_cast<float>(v));
            if (d && d->scale >= 0 &&
                (d->base == "decimal" || d->base == "numeric" || d->base == "money" ||
                 d->base == "smallmoney")) {
                return FixedText(v, d->scale);
            }
            return RealText(v);
        }
        // Blobs become hexadecimal digits; a zero-length blob gives an empty text.
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
            return HexText(std::string_view(
                bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))));
        }
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
            // The byte count is taken after the text call, so it is the length of the text SQLite
            // returned, embedded zero bytes included.
            return std::string(text ? text : "",
                               static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
        }
    }
}

// Quotes a name for SQL text, as Statistics does for the owner and table it counts.
std::string QuoteIdentifier(std::string_view name) {
    return Enclosed(name, '"', '"');
}

// Owns one prepared statement and finalizes it; a failed prepare throws with SQLite's message.
// Bind copies each text (SQLITE_TRANSIENT), so the Value need not outlive the call; indexes count
// from 1.
class Statement {
  public:
    Statement(sqlite3* db, std::string_view sql) {
        if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
            SQLITE_OK) {
            const std::string message = sqlite3_errmsg(db);
            sqlite3_finalize(stmt_);
            throw ProviderError(message);
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    void Bind(int index, const Value& v) {
        if (v) {
            sqlite3_bind_text(stmt_, index, v->data(), static_cast<int>(v->size()),
                              SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(stmt_, index);
        }
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

class SqliteConnection;

// Owns its statement and finalizes it; it steps only through SqliteConnection::Step, so it shares
// the connection's clock and the connection must outlive it.
class SqliteReader final : public Reader {
  public:
    SqliteReader(SqliteConnection& connection, sqlite3_stmt* stmt, std::int32_t timeout);
    ~SqliteReader() override { sqlite3_finalize(stmt_); }
    const std::vector<ColumnInfo>& Columns() const override { return columns_; }
    bool Read() override;
    const std::vector<Value>& Row() const override { return row_; }

  private:
    void TakeRow();

    SqliteConnection& connection_;
    sqlite3_stmt* stmt_;
    std::int32_t timeout_;
    std::vector<ColumnInfo> columns_;
    std::vector<Declared> declared_;
    std::vector<Value> row_;
    bool pending_ = false;  // the first row, stepped to before the reader was handed out
    bool done_ = false;
};

class SqliteConnection final : public Connection {
  public:
    // Both the progress handler and suser_sname get this object as their context pointer.
    SqliteConnection(sqlite3* db, std::string user) : db_(db), user_(std::move(user)) {
        sqlite3_progress_handler(db_, kProgressSteps, &SqliteConnection::Progress, this);
        sqlite3_create_function(db_, "suser_sname", 0, SQLITE_UTF8 | SQLITE_DETERMINISTIC, this,
                                &SqliteConnection::UserName, nullptr, nullptr);
    }
    // close_v2 defers the close while statements of readers are still unfinalized.
    ~SqliteConnection() override { sqlite3_close_v2(db_); }

    sqlite3* db() const { return db_; }

    // Starts the clock of a command.
    void Arm(std::int32_t timeoutSeconds) {
        timedOut_ = false;
        // A time-out of 0 or less sets no deadline. The busy time-out follows it: seconds times
        // 1000 ms, or 1 << 30 ms when there is no limit.
        hasDeadline_ = timeoutSeconds > 0;
        if (hasDeadline_) {
            deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        }
        sqlite3_busy_timeout(db_, timeoutSeconds > 0 ? timeoutSeconds * 1000 : 1 << 30);
    }
    // timedOut_ is set only by Progress, so an interrupted statement reports the time-out text and
    // not SQLite's own message.
    [[noreturn]] void Fail() {
        throw ProviderError(timedOut_ ? std::string(kTimeoutText)
                                      : std::string(sqlite3_errmsg(db_)));
    }
    // Steps a statement: true with a row, false at its end.
    bool Step(sqlite3_stmt* stmt) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        // Fail never returns, so no value is needed after it.
        Fail();
    }

    std::unique_ptr<Reader> ExecuteReader(const std::string& sql,
                                          std::int32_t timeoutSeconds) override {
        Arm(timeoutSeconds);
        sqlite3_stmt* stmt = nullptr;
        // Only the first statement of the text is prepared for a reader; blank text prepares to no
        // statement and fails too.
        if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) !=
                SQLITE_OK ||
            !stmt) {
            sqlite3_finalize(stmt);
            Fail();
        }
        // The reader takes the statement and steps it to the first row inside this call, under the
        // clock just armed.
        return std::make_unique<SqliteReader>(*this, stmt, timeoutSeconds);
    }

    std::int64_t ExecuteNonQuery(const std::string& sql, std::int32_t timeoutSeconds) override {
        Arm(timeoutSeconds);
        std::int64_t rows = 0;
        const char* next = sql.c_str();
        const char* end = next + sql.size();
        // Runs each statement of the text in turn, tail pointing past the one just prepared;
        // "INSERT ...; UPDATE ..." changing 1 and 3 rows returns 4.
        while (next < end) {
            sqlite3_stmt* raw = nullptr;
            const char* tail = nullptr;
            if (sqlite3_prepare_v2(db_, next, static_cast<int>(end - next), &raw, &tail) !=
                SQLITE_OK) {
                sqlite3_finalize(raw);
                Fail();
            }
            next = tail;
            if (!raw) continue;  // blanks or a comment
            std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
            while (Step(stmt.get())) {
            }
            // Read-only statements are not counted, since sqlite3_changes would still give the
            // count of the last changing statement.
            if (!sqlite3_stmt_readonly(stmt.get())) rows += sqlite3_changes(db_);
        }
        return rows;
    }

    // Run through Exec, which arms no deadline.
    void BeginTransaction() override { Exec("BEGIN"); }
    void Commit() override { Exec("COMMIT"); }
    void Rollback() override { Exec("ROLLBACK"); }

    ResultTable CallProcedure(const std::string& procedure, const std::vector<Value>& arguments,
                              std::int32_t timeoutSeconds) override {
        Arm(timeoutSeconds);
        // A missing argument is NULL, so a call with only a table name looks it up under any
        // owner.
        auto arg = [&](std::size_t i) -> Value {
            return i < arguments.size() ? arguments[i] : std::nullopt;
        };
        // The procedure name matches without regard to ASCII case.
        const std::string name = Lower(procedure);
        if (name == "sp_tables") return Tables(arg(0), arg(1));
        if (name == "sp_columns") return Columns(arg(0), arg(1));
        if (name == "sp_statistics") return Statistics(arg(0), arg(1));
        if (name == "sp_pkeys") return PrimaryKeys(arg(0), arg(1));
        if (name == "sp_fkeys") return ForeignKeys(arg(0), arg(1));
        throw ProviderError("Could not find stored procedure '" + procedure + "'.");
    }

  private:
    void Exec(const char* sql) {
        // Clears any deadline an earlier command left, so BEGIN, COMMIT and ROLLBACK are never
        // interrupted.
        Arm(0);
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string text = message ? message : sqlite3_errmsg(db_);
            sqlite3_free(message);
            throw ProviderError(text);
        }
    }

    // Rows of a query over the catalog, its markers bound in order.
    std::vector<std::vector<Value>> Rows(std::string_view sql, const std::vector<Value>& binds) {
        Statement stmt(db_, sql);
        // Catalog values are formatted without declared types: integers as plain decimal, text as
        // it is.
        for (std::size_t i = 0; i < binds.size(); ++i) stmt.Bind(static_cast<int>(i + 1), binds[i]);
        std::vector<std::vector<Value>> rows;
        while (Step(stmt.get())) {
            std::vector<Value> row;
            const int n = sqlite3_column_count(stmt.get());
            for (int c = 0; c < n; ++c) row.push_back(TextOf(stmt.get(), c, nullptr));
            rows.push_back(std::move(row));
        }
        return rows;
    }

    // The attached databases in attach order, dbo first, then the others by name, as Open attached
    // them.
    std::vector<std::string> Owners() {
        std::vector<std::string> owners;
        for (auto& row : Rows("SELECT name FROM pragma_database_list "
                              "WHERE name NOT IN ('main','temp') ORDER BY seq",
                              {})) {
            owners.push_back(*row[0]);
        }
        return owners;
    }

    // Tables and views of an owner, by name: (name, "TABLE" or "VIEW").
    std::vector<std::pair<std::string, std::string>> TablesOf(const std::string& owner) {
        std::vector<std::pair<std::string, std::string>> tables;
        // "sqlite_" names are SQLite's own tables; "~" escapes the underscore, which LIKE would
        // otherwise take as any one character.
        for (auto& row : Rows("SELECT name, type FROM pragma_table_list WHERE schema = ?1 "
                              "AND type IN ('table','view') AND name NOT LIKE 'sqlite~_%' "
                              "ESCAPE '~' ORDER BY name",
                              {owner})) {
            tables.emplace_back(*row[0], *row[1] == "view" ? "VIEW" : "TABLE");
        }
        return tables;
    }

    bool HasTable(const std::string& owner, const std::string& table) {
        for (const auto& [name, type] : TablesOf(owner)) {
            if (EqualsAsciiNoCase(name, table)) return true;
        }
        return false;
    }

    // The owner a table is looked up under: the one given, else the first
    // holding it.
    std::optional<std::string> OwnerOf(const Value& table, const Value& owner) {
        // A NULL table, or a given owner lacking the table, gives nullopt, and the procedure an
        // empty result.
        if (!table) return std::nullopt;
        if (owner) {
            if (HasTable(*owner, *table)) return owner;
            return std::nullopt;
        }
        for (const std::string& o : Owners()) {
            if (HasTable(o, *table)) return o;
        }
        return std::nullopt;
    }

    ResultTable Tables(const Value& table, const Value& owner) {
        ResultTable result;
        result.columns = {"TABLE_QUALIFIER", "TABLE_OWNER", "TABLE_NAME", "TABLE_TYPE", "REMARKS"};
        // Views are held back and appended after every table, each group in owner order and then
        // by name.
        std::vector<std::vector<Value>> views;
        for (const std::string& o : Owners()) {
            // The owner compares exactly, the table name without regard to case.
            if (owner && *owner != o) continue;
            for (const auto& [name, type] : TablesOf(o)) {
                if (table && !EqualsAsciiNoCase(*table, name)) continue;
                // The qualifier is always "master" and REMARKS NULL.
                std::vector<Value> row{"master", o, name, type, std::nullopt};
                (type == "VIEW" ? views : result.rows).push_back(std::move(row));
            }
        }
        for (auto& row : views) result.rows.push_back(std::move(row));
        return result;
    }

    ResultTable Columns(const Value& table, const Value& owner) {
        ResultTable result;
        result.columns = {"TABLE_QUALIFIER", "TABLE_OWNER", "TABLE_NAME",       "COLUMN_NAME",
                          "TYPE_NAME",       "PRECISION",   "LENGTH",           "SCALE",
                          "NULLABLE",        "COLUMN_DEF",  "ORDINAL_POSITION", "IS_NULLABLE"};
        const auto o = OwnerOf(table, owner);
        if (!o) return result;
        for (auto& row : Rows("SELECT cid, name, type, \"notnull\", dflt_value "
                              "FROM pragma_table_info(?1, ?2) ORDER BY cid",
                              {table, o})) {
            const Declared d = Declare(row[2].value_or(""));
            const bool nullable = row[3] != "1";
            const bool text = d.facts && d.facts->text;
            // Text types give PRECISION as characters and LENGTH as bytes: nvarchar(100) gives 100
            // and 200. Others give precision and Declare's length: int gives 10 and 4,
            // decimal(10,2) gives 10 and 12.
            result.rows.push_back({
                "master",
                *o,
                *table,
                row[1],
                d.catalogName,
                std::to_string(text ? d.length : d.precision),
                std::to_string(text ? d.length * d.facts->bytes : d.length),
                d.scale >= 0 ? Value(std::to_string(d.scale)) : std::nullopt,
                nullable ? "1" : "0",
                row[4],
                std::to_string(std::atoi(row[0]->c_str()) + 1),
                nullable ? "YES" : "NO",
            });
        }
        return result;
    }

    ResultTable Statistics(const Value& table, const Value& owner) {
        ResultTable result;
        result.columns = {"TABLE_QUALIFIER", "TABLE_OWNER", "TABLE_NAME",  "NON_UNIQUE",
                          "INDEX_QUALIFIER", "INDEX_NAME",  "TYPE",        "SEQ_IN_INDEX",
                          "COLUMN_NAME",     "COLLATION",   "CARDINALITY", "PAGES",
                          "FILTER_CONDITION"};
        const auto o = OwnerOf(table, owner);
        if (!o) return result;
        // The table's row count, the CARDINALITY of the first row.
        const auto count =
            Rows("SELECT count(*) FROM " + QuoteIdentifier(*o) + "." + QuoteIdentifier(*table), {});
        // The first row describes the table itself: TYPE "0" and the index fields NULL.
        result.rows.push_back({"master", *o, *table, std::nullopt, std::nullopt, std::nullopt, "0",
                               std::nullopt, std::nullopt, std::nullopt, count[0][0], std::nullopt,
                               std::nullopt});
        // Unique indexes first, then by name, as the server orders them.
        // The primary key's index under the key's name.
        auto indexes = Rows(
            "SELECT name, \"unique\", CASE WHEN origin = 'pk' THEN 'PK_' || ?1 "
            "ELSE name END AS shown FROM pragma_index_list(?1, ?2) "
            "ORDER BY \"unique\" DESC, shown",
            {table, o});
        for (auto& index : indexes) {
            // An index with unique "1" gives NON_UNIQUE "0".
            const std::string nonUnique = index[1] == "1" ? "0" : "1";
            for (auto& column : Rows("SELECT seqno, name FROM pragma_index_info(?1, ?2) "
                                     "ORDER BY seqno",
                                     {index[0], o})) {
                // One row per index column: TYPE "3", the table's name as INDEX_QUALIFIER,
                // SEQ_IN_INDEX from seqno plus 1 and collation "A".
                result.rows.push_back({"master", *o, *table, nonUnique, *table, index[2], "3",
                                       std::to_string(std::atoi(column[0]->c_str()) + 1), column[1],
                                       "A", std::nullopt, std::nullopt, std::nullopt});
            }
        }
        return result;
    }

    // The primary key's columns in key order.
    std::vector<std::string> KeyColumns(const std::string& owner, const std::string& table) {
        std::vector<std::string> columns;
        // pk is the column's place in the key counting from 1, 0 outside it, so this yields key
        // order.
        for (auto& row : Rows("SELECT name FROM pragma_table_info(?1, ?2) WHERE pk > 0 ORDER BY pk",
                              {table, owner})) {
            columns.push_back(*row[0]);
        }
        return columns;
    }

    ResultTable PrimaryKeys(const Value& table, const Value& owner) {
        ResultTable result;
        result.columns = {"TABLE_QUALIFIER", "TABLE_OWNER", "TABLE_NAME",
                          "COLUMN_NAME",     "KEY_SEQ",     "PK_NAME"};
        const auto o = OwnerOf(table, owner);
        if (!o) return result;
        int seq = 0;
        for (const std::string& column : KeyColumns(*o, *table)) {
            result.rows.push_back(
                {"master", *o, *table, column, std::to_string(++seq), "PK_" + *table});
        }
        return result;
    }

    // The foreign keys of other tables that refer to the table.
    ResultTable ForeignKeys(const Value& table, const Value& owner) {
        ResultTable result;
        result.columns = {"PKTABLE_QUALIFIER", "PKTABLE_OWNER", "PKTABLE_NAME", "PKCOLUMN_NAME",
                          "FKTABLE_QUALIFIER", "FKTABLE_OWNER", "FKTABLE_NAME", "FKCOLUMN_NAME",
                          "KEY_SEQ",           "UPDATE_RULE",   "DELETE_RULE",  "FK_NAME",
                          "PK_NAME",           "DEFERRABILITY"};
        const auto o = OwnerOf(table, owner);
        if (!o) return result;
        // The key columns stand in for the referenced column when a foreign key names only the
        // table.
        const std::vector<std::string> keyColumns = KeyColumns(*o, *table);
        // CASCADE gives "0", any other action "1".
        auto rule = [](const Value& action) { return action == "CASCADE" ? "0" : "1"; };
        // Only tables of the same owner are searched, and views are skipped.
        for (const auto& [fkTable, type] : TablesOf(*o)) {
            if (type != "TABLE") continue;
            for (auto& fk : Rows("SELECT id, seq, \"table\", \"from\", \"to\", on_update, "
                                 "on_delete FROM pragma_foreign_key_list(?1, ?2) ORDER BY id, seq",
                                 {fkTable, o})) {
                // Keys that refer to other tables are skipped; the table name compares without
                // regard to case.
                if (!fk[2] || !EqualsAsciiNoCase(*fk[2], *table)) continue;
                const int seq = std::atoi(fk[1]->c_str());
                Value pkColumn = fk[4];
                // "to" is NULL when the foreign key names only the table; the key column at the
                // same position is taken, seq 0 giving the first.
                if (!pkColumn && seq < static_cast<int>(keyColumns.size())) {
                    pkColumn = keyColumns[static_cast<std::size_t>(seq)];
                }
                // KEY_SEQ is seq plus 1, FK_NAME is "FK_<table>_<id>", and DEFERRABILITY is always
                // "7".
                result.rows.push_back({"master", *o, *table, pkColumn, "master", *o, fkTable, fk[3],
                                       std::to_string(seq + 1), rule(fk[5]), rule(fk[6]),
                                       "FK_" + fkTable + "_" + *fk[0], "PK_" + *table, "7"});
            }
        }
        return result;
    }

    // Called by SQLite every kProgressSteps steps; returning 1 interrupts the statement, and
    // timedOut_ makes Fail report the time-out.
    static int Progress(void* self) {
        auto* c = static_cast<SqliteConnection*>(self);
        if (c->hasDeadline_ && std::chrono::steady_clock::now() > c->deadline_) {
            c->timedOut_ = true;
            return 1;
        }
        return 0;
    }
    // The user id is the one parsed from the connection text, after any override by the option.
    static void UserName(sqlite3_context* context, int, sqlite3_value**) {
        const auto* c = static_cast<SqliteConnection*>(sqlite3_user_data(context));
        sqlite3_result_text(context, c->user_.c_str(), static_cast<int>(c->user_.size()),
                            SQLITE_TRANSIENT);
    }

    sqlite3* db_;
    std::string user_;
    bool hasDeadline_ = false;
    bool timedOut_ = false;
    std::chrono::steady_clock::time_point deadline_{};
};

SqliteReader::SqliteReader(SqliteConnection& connection, sqlite3_stmt* stmt, std::int32_t timeout)
    : connection_(connection), stmt_(stmt), timeout_(timeout) {
    try {
        // The server runs a query until its first row before the reader is
        // handed out: its time-out counts from here.
        pending_ = connection_.Step(stmt_);
    } catch (...) {
        // A constructor that throws runs no destructor, so the statement is finalized here.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw;
    }
    done_ = !pending_;
    // The column count holds even when there was no first row.
    const int n = sqlite3_column_count(stmt_);
    for (int c = 0; c < n; ++c) {
        const char* name = sqlite3_column_name(stmt_, c);
        const char* type = sqlite3_column_decltype(stmt_, c);
        Declared d;
        if (type) {
            d = Declare(type);
        } else {
            // An expression: described by its first value.
            switch (pending_ ? sqlite3_column_type(stmt_, c) : SQLITE_NULL) {
                case SQLITE_INTEGER: {
                    const auto v = sqlite3_column_int64(stmt_, c);
                    // An integer within int32 is "int", beyond it "bigint": 3000000000 gives
                    // bigint. With no first row the column is nvarchar(4000).
                    d = Declare(v >= INT32_MIN && v <= INT32_MAX ? "int" : "bigint");
                    break;
                }
                case SQLITE_FLOAT:
                    d = Declare("float");
                    break;
                case SQLITE_BLOB:
                    d = Declare("varbinary(8000)");
                    break;
                default:
                    d = Declare("nvarchar(4000)");
                    break;
            }
        }
        columns_.push_back(SchemaOf(name ? name : "", d));
        declared_.push_back(d);
    }
}

bool SqliteReader::Read() {
    // The first row was stepped to in the constructor and is handed out without stepping.
    if (pending_) {
        pending_ = false;
        TakeRow();
        return true;
    }
    if (done_) return false;
    // Each later fetch re-arms the clock with the reader's time-out, since other commands may have
    // armed it since, and each fetch gets the full time.
    connection_.Arm(timeout_);
    if (!connection_.Step(stmt_)) {
        done_ = true;
        return false;
    }
    TakeRow();
    return true;
}

void SqliteReader::TakeRow() {
    row_.clear();
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        // Values are written by their declared types, so decimal columns keep their scale.
        row_.push_back(TextOf(stmt_, static_cast<int>(c), &declared_[c]));
    }
}

}  // namespace

SqliteProvider::SqliteProvider(std::vector<Instance> instances)
    : instances_(std::move(instances)) {}

std::vector<Instance> SqliteProvider::Instances() {
    return instances_;
}

// Example: server "data", user "sa", password "p;w", time-out 15 give Data Source=data;User
// ID=sa;Password="p;w";Connect Timeout=15.
std::string RenderConnectionText(const Logon& logon) {
    return "Data Source=" + QuotedValue(logon.server) + ";User ID=" + QuotedValue(logon.user) +
           ";Password=" + QuotedValue(logon.password) +
           ";Connect Timeout=" + std::to_string(logon.connectTimeoutSeconds);
}

std::unique_ptr<Connection> SqliteProvider::Open(const Logon& logon) {
    std::string text = RenderConnectionText(logon);
    // The option follows the rendered pairs and the whole text is parsed, so the option overrides
    // any of them; an unsupported keyword in it fails here.
    if (!logon.option.empty()) text += ";" + logon.option;
    const Logon settings = ParseConnectionText(text);

    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder(settings.server);
    // The server must name an existing folder.
    if (settings.server.empty() || !fs::is_directory(folder, ec)) {
        throw ProviderError(
            "A network-related or instance-specific error occurred while "
            "establishing a connection to SQL Server. The server '" +
            settings.server + "' was not found or was not accessible.");
    }
    std::vector<std::string> owners;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        // Each ".db" file is an owner named by its stem: "sales.db" attaches as "sales".
        if (entry.path().extension() == kFileSuffix) owners.push_back(entry.path().stem());
    }
    // dbo first, the rest by byte order: sales, dbo, audit become dbo, audit, sales.
    std::sort(owners.begin(), owners.end(), [](const std::string& a, const std::string& b) {
        if ((a == kDefaultOwner) != (b == kDefaultOwner)) return a == kDefaultOwner;
        return a < b;
    });

    sqlite3* db = nullptr;
    // The main database is an empty in-memory one; tables live only in the attached files.
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw ProviderError(message);
    }
    // The connection owns db from here, so a throw in the loop below closes it when `connection`
    // is destroyed.
    auto connection = std::make_unique<SqliteConnection>(db, settings.user);
    // Foreign keys are enforced on this connection.
    sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    for (const std::string& owner : owners) {
        Statement attach(db, "ATTACH DATABASE ?1 AS ?2");
        attach.Bind(1, (folder / (owner + kFileSuffix)).string());
        attach.Bind(2, owner);
        if (sqlite3_step(attach.get()) != SQLITE_DONE) throw ProviderError(sqlite3_errmsg(db));
    }
    return connection;
}

}  // namespace sqlserver
