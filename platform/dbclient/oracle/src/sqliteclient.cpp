// The Oracle client over SQLite: one SQLite connection per session, on an
// empty main database with the logon user's file attached under the user's
// name (so that owner-qualified names find it; one file cannot be attached
// twice), the dictionary in SYS, and other owners attached when a statement
// names them.
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <list>
#include <optional>

#include "dbclient/oracle.h"
#include "dictionary.h"
#include "settings/registry.h"
#include "sqlscan.h"
#include "text/encoding.h"
#include "values.h"

namespace dbclient::oracle {

namespace fs = std::filesystem;

namespace {

// Where a server name maps to a folder.
constexpr const char* kServersKey = "Software\\TOLQ\\Vantor\\OracleServers";
// The longest diagnostic text.
constexpr std::size_t kMaxDiagnostic = 950;
// How long an ordinary statement waits for another session's lock.
constexpr int kBusyWaitMs = 5000;

// Oracle's message for what SQLite says.
std::string OracleMessage(int code, std::string_view sqlite) {
    // Pairs a prefix of SQLite's error text with the Oracle message that replaces it; the SQLite
    // text is kept in parentheses after it.
    struct Map {
        std::string_view prefix;
        std::string_view oracle;
    };
    // The first entry whose prefix starts the message wins, so the specific "no such table" must
    // stay ahead of the general "table". That entry matches only with "already exists": "table T
    // already exists" gives ORA-00955, while "table T has no column named X" matches nothing and
    // falls through to ORA-00900.
    static constexpr Map kMaps[] = {
        {"no such table", "ORA-00942: table or view does not exist"},
        {"no such column", "ORA-00904: invalid identifier"},
        {"UNIQUE constraint failed", "ORA-00001: unique constraint violated"},
        {"NOT NULL constraint failed", "ORA-01400: cannot insert NULL"},
        {"FOREIGN KEY constraint failed", "ORA-02291: integrity constraint violated"},
        {"unknown database", "ORA-01918: user does not exist"},
        {"table", "ORA-00955: name is already used by an existing object"},
        {"near", "ORA-00900: invalid SQL statement"},
    };
    // Busy and locked are tested on the code, not the text. Extended result codes keep the primary
    // code in the low byte, so a variant of SQLITE_BUSY still maps to ORA-00054, as a NOWAIT lock
    // failure needs.
    if ((code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED) {
        return "ORA-00054: resource busy and acquire with NOWAIT specified (" +
               std::string(sqlite) + ")";
    }
    // rfind with position 0 is a starts-with test.
    for (const Map& m : kMaps) {
        if (sqlite.rfind(m.prefix, 0) == 0 &&
            (m.prefix != "table" || sqlite.find("already exists") != std::string_view::npos)) {
            return std::string(m.oracle) + " (" + std::string(sqlite) + ")";
        }
    }
    // Any message no prefix matches is reported as an invalid statement.
    return "ORA-00900: invalid SQL statement (" + std::string(sqlite) + ")";
}

// Builds the ORA-03001 text that Start and Reach return for a statement or situation the client
// does not handle.
std::string Unimplemented(std::string_view what) {
    return "ORA-03001: unimplemented feature: " + std::string(what);
}

// One column of the current query as DescribeAll found it; declared is false when SQLite had no
// declared type and the type was inferred from the first row.
struct Described {
    OracleType type;
    std::string name;
    bool declared = false;
};

// One logon over one SQLite connection. The members from stmt_ down hold the single current
// statement, and Finish clears them before each new one; the transaction lives on the connection
// and outlasts statements.
class SqliteSession : public Session {
  public:
    // Closing from the destructor commits any open work, as Close does.
    ~SqliteSession() override { Close(); }

    int Open(std::string_view server, std::string_view user, std::string_view password) override;
    int Close() override;
    // Prepare also runs a non-query at once; a query always waits for ExecuteFetch.
    int Prepare(std::string_view sql) override { return Start(sql, true); }
    // PrepareOnly leaves even a non-query unrun, so that Execute runs it after binding.
    int PrepareOnly(std::string_view sql) override { return Start(sql, false); }
    int Bind(const BindVariable& variable) override;
    int Execute() override;
    int Describe(std::uint32_t column, ColumnDescription* out) override;
    int Define(std::uint32_t column, const Definition& definition) override;
    int ExecuteFetch(std::uint32_t rows) override;
    int FetchNext(std::uint32_t rows) override;
    // Rows changed by the last non-query run, or rows fetched so far by a query.
    std::uint64_t RowsProcessed() override { return processed_; }
    int Commit() override { return EndTransaction("COMMIT"); }
    int Rollback() override { return EndTransaction("ROLLBACK"); }
    // Drops the statement but leaves any open transaction for Commit or Rollback.
    int Cancel() override {
        Finish();
        return kSuccess;
    }
    std::string Diagnostic() override { return diagnostic_; }

  private:
    // Cuts the text to kMaxDiagnostic by CP932 rules and returns kFailure, so callers can write
    // return Fail(...).
    int Fail(std::string text) {
        diagnostic_ = Cp932Truncate(text, kMaxDiagnostic);
        return kFailure;
    }
    // Reads the connection's latest error text, so it must be called before another statement
    // replaces that text.
    int FailSqlite(int code) { return Fail(OracleMessage(code, sqlite3_errmsg(db_))); }
    // Result rows are discarded; only success or failure is reported.
    bool Exec(const std::string& sql) {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Readers then never hold up a commit of another session, nor it them.
    void UseWal(const std::string& owner) {
        // The result is not checked, so a file that refuses WAL keeps its journal mode and the
        // attach still counts.
        Exec("PRAGMA " + QuoteName(owner) + ".journal_mode = WAL");
    }
    // SQLite leaves autocommit mode only while an explicit BEGIN is open.
    bool InTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }
    void Finish();
    int Start(std::string_view sql, bool run);
    int Reach(const Scan& scan);
    int RunOnce();
    int TakeLocks();
    int FetchBatch(std::uint32_t rows);
    void DescribeAll();
    void WriteValue(std::size_t column, std::uint32_t row);
    int BindElement(std::uint32_t element);
    int EndTransaction(const char* sql);

    sqlite3* db_ = nullptr;
    // The folder the server name resolved to; Reach lists it again to find owners added later.
    fs::path folder_;
    std::string user_;
    OwnerFiles owners_;
    std::list<std::string> attached_;  // other owners, least recently used first
    // Set by ALTER SESSION and applied by WriteValue to DATE columns.
    std::string dateFormat_{kDefaultDateFormat};
    std::string diagnostic_;

    sqlite3_stmt* stmt_ = nullptr;
    Scan scan_;
    // True when the prepared statement returns columns; such statements run only through
    // ExecuteFetch and FetchNext.
    bool query_ = false;
    // Set once the query has stepped past its last row.
    bool done_ = false;
    // Keeps TakeLocks from locking twice for one statement; Start clears it.
    bool locked_ = false;
    std::uint64_t processed_ = 0;
    std::vector<Described> described_;
    bool describedAll_ = false;
    // Indexed by column minus one; an empty entry is a column the caller never defined, and it is
    // not written.
    std::vector<std::optional<Definition>> defs_;
    // Copies of the bound variables, applied to SQLite again for each array element at run time.
    std::vector<BindVariable> binds_;
};

// The server name is first tried as a folder path, then looked up as a value under the servers
// key. The current user's value is read before the machine's, and the first one that names an
// existing folder wins.
std::optional<fs::path> ServerFolder(std::string_view server) {
    std::error_code ec;
    if (!server.empty() && fs::is_directory(fs::path(std::string(server)), ec)) {
        return fs::path(std::string(server));
    }
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        if (auto path = RegGetString(root, kServersKey, server)) {
            if (fs::is_directory(*path, ec)) return fs::path(*path);
        }
    }
    return std::nullopt;
}

// The password is not checked. A logon succeeds only when the folder holds a file for the user.
int SqliteSession::Open(std::string_view server, std::string_view user, std::string_view) {
    const std::optional<fs::path> folder = ServerFolder(server);
    if (!folder) {
        return Fail("ORA-12154: TNS:could not resolve the connect identifier specified");
    }
    folder_ = *folder;
    owners_ = ListOwners(folder_);
    user_ = UpperAscii(user);
    const auto own = owners_.find(user_);
    // SYS is refused because that schema name is taken by the in-memory dictionary.
    if (!IsPlainIdentifier(user) || own == owners_.end() || user_ == "SYS") {
        return Fail("ORA-01017: invalid username/password; logon denied");
    }
    // The main database stays empty in memory; every owner's data lives in an attached file, so
    // owner-qualified names resolve against the schema names.
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const int r = Fail("ORA-12541: " + std::string(sqlite3_errmsg(db_)));
        // A failed open can still leave a handle that must be closed.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return r;
    }
    // Ordinary statements wait up to kBusyWaitMs for another connection's lock before SQLite
    // reports busy.
    sqlite3_busy_timeout(db_, kBusyWaitMs);
    // Foreign keys are off by default in SQLite, so they are turned on for this connection.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_FKEY, 1, nullptr);
    sqlite3_stmt* attach = nullptr;
    // The path is bound as a parameter, so quotes in it need no escaping; only the schema name is
    // quoted into the text.
    const std::string sql = "ATTACH DATABASE ? AS " + QuoteName(user_);
    sqlite3_prepare_v2(db_, sql.c_str(), -1, &attach, nullptr);
    sqlite3_bind_text(attach, 1, own->second.c_str(), -1, SQLITE_TRANSIENT);
    const int r = sqlite3_step(attach);
    sqlite3_finalize(attach);
    std::string error;
    if (r == SQLITE_DONE) UseWal(user_);
    // SYS is a fresh in-memory schema each session, and CreateDictionary builds its tables.
    // CreateDictionary's own error text is preferred over SQLite's when it set one.
    if (r != SQLITE_DONE || !Exec("ATTACH DATABASE ':memory:' AS SYS") ||
        !CreateDictionary(db_, &error)) {
        const int f =
            Fail("ORA-01034: " + (error.empty() ? std::string(sqlite3_errmsg(db_)) : error));
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return f;
    }
    return kSuccess;
}

// Finish runs even without a connection, so a closed session never keeps a statement handle; a
// second Close returns success.
int SqliteSession::Close() {
    Finish();
    if (!db_) return kSuccess;
    // Ending a session commits its work, as Oracle's logoff does.
    const bool committed = !InTransaction() || Exec("COMMIT");
    // A failed commit keeps its diagnostic, rolls the work back and still closes, returning
    // kFailure.
    if (!committed) {
        FailSqlite(sqlite3_errcode(db_));
        Exec("ROLLBACK");
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return committed ? kSuccess : kFailure;
}

// Clears the per-statement state but leaves processed_ and locked_ to Start and leaves the
// transaction alone.
void SqliteSession::Finish() {
    if (stmt_) sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    query_ = false;
    done_ = false;
    described_.clear();
    describedAll_ = false;
    defs_.clear();
    binds_.clear();
}

// Attaches the owners a statement names and fills the dictionary when it
// reads it.
int SqliteSession::Reach(const Scan& scan) {
    // Owner files added to the folder are seen at the start of a statement only when no
    // transaction is open; inside one, the earlier list stands.
    if (!InTransaction()) owners_ = ListOwners(folder_);
    // A negative new value only reads the connection's attach limit.
    const int limit = sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, -1);
    // The user's file and SYS are always attached.
    const std::size_t room = limit > 2 ? static_cast<std::size_t>(limit - 2) : 0;
    std::vector<std::string> needed;
    // Qualifiers are upper-cased and deduplicated, so "hr.emp" and "HR.dept" need HR once. The
    // user, SYS and names with no file are skipped; an unknown owner then fails later at prepare.
    for (const std::string& q : scan.qualifiers) {
        const std::string owner = UpperAscii(q);
        if (owner == user_ || owner == "SYS" || !owners_.count(owner)) continue;
        if (std::find(needed.begin(), needed.end(), owner) == needed.end()) needed.push_back(owner);
    }
    // Fails before any attach or detach when this one statement alone needs more owners than there
    // is room for.
    if (needed.size() > room) {
        return Fail("ORA-02020: too many database links in use (one statement names more than " +
                    std::to_string(room) + " owners)");
    }
    // attached_ is kept least-recently-used first, so an owner already attached moves to the back
    // and is evicted last.
    for (const std::string& owner : needed) {
        const auto at = std::find(attached_.begin(), attached_.end(), owner);
        if (at != attached_.end()) {
            attached_.splice(attached_.end(), attached_, at);
            continue;
        }
        // SQLite cannot attach or detach inside a transaction, so a new owner is refused until the
        // caller commits or rolls back.
        if (InTransaction()) {
            return Fail(Unimplemented("owner " + owner +
                                      " cannot be reached inside a transaction; commit or roll "
                                      "back first"));
        }
        // Evicts from the front, the oldest first, skipping owners this statement needs. The loop
        // stops when only needed owners remain, and the detach result is not checked.
        while (attached_.size() >= room) {
            auto victim = std::find_if(attached_.begin(), attached_.end(), [&](const auto& o) {
                return std::find(needed.begin(), needed.end(), o) == needed.end();
            });
            if (victim == attached_.end()) break;
            Exec("DETACH DATABASE " + QuoteName(*victim));
            attached_.erase(victim);
        }
        sqlite3_stmt* attach = nullptr;
        const std::string sql = "ATTACH DATABASE ? AS " + QuoteName(owner);
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &attach, nullptr);
        // at() cannot throw here: needed holds only names found in owners_.
        sqlite3_bind_text(attach, 1, owners_.at(owner).c_str(), -1, SQLITE_TRANSIENT);
        const int r = sqlite3_step(attach);
        sqlite3_finalize(attach);
        if (r != SQLITE_DONE) return FailSqlite(r);
        UseWal(owner);
        attached_.push_back(owner);
    }
    // The dictionary is rebuilt from the current files for each statement that reads it, in its
    // own transaction. Inside a caller's transaction it keeps its last contents.
    if (scan.dictionary && !InTransaction()) {
        std::string error;
        // A failure at any step rolls back; error stays empty when BEGIN or COMMIT itself failed.
        if (!Exec("BEGIN") || !FillDictionary(db_, owners_, &error) || !Exec("COMMIT")) {
            Exec("ROLLBACK");
            return Fail("ORA-00604: error occurred at recursive SQL level 1 (" + error + ")");
        }
    }
    return kSuccess;
}

// Order matters: the previous statement is dropped, the text is scanned, and owners are attached
// before prepare.
int SqliteSession::Start(std::string_view sql, bool run) {
    Finish();
    if (!db_) return Fail("ORA-03114: not connected to ORACLE");
    processed_ = 0;
    locked_ = false;
    // scan_.sql, not the caller's text, is what SQLite prepares.
    scan_ = ScanStatement(sql, user_);
    if (!scan_.unsupported.empty()) return Fail(Unimplemented(scan_.unsupported));
    // ALTER SESSION never reaches SQLite; after PrepareOnly it takes effect at Execute.
    if (scan_.alterSession) return run ? RunOnce() : kSuccess;
    // Preparing resolves schema names, so an owner not yet attached would fail as a missing table.
    if (const int r = Reach(scan_); r != kSuccess) return r;
    const int rc = sqlite3_prepare_v2(db_, scan_.sql.c_str(), static_cast<int>(scan_.sql.size()),
                                      &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        const int r = FailSqlite(rc);
        Finish();
        return r;
    }
    // Text holding only whitespace or comments prepares to a null statement.
    if (!stmt_) return Fail("ORA-00900: invalid SQL statement");
    // A query is only prepared here; its rows come through ExecuteFetch.
    query_ = sqlite3_column_count(stmt_) > 0;
    if (query_ || !run) return kSuccess;
    return RunOnce();
}

// Runs a statement that is no query: a change opens a transaction that the
// caller ends; a definition commits what was open first, as Oracle does.
int SqliteSession::RunOnce() {
    // An ALTER SESSION without a date format succeeds and changes nothing.
    if (scan_.alterSession) {
        if (scan_.dateFormat) dateFormat_ = *scan_.dateFormat;
        return kSuccess;
    }
    if (!stmt_) return Fail("ORA-24337: statement handle not prepared");
    const bool definition = scan_.kind == StatementKind::Definition;
    // A definition commits open work first and then runs in autocommit, so it commits itself.
    if (definition && InTransaction() && !Exec("COMMIT")) return FailSqlite(sqlite3_errcode(db_));
    // Any other change opens a transaction when none is open and leaves it for Commit or Rollback.
    if (!definition && !InTransaction() && !Exec("BEGIN")) return FailSqlite(sqlite3_errcode(db_));
    // The run count is the largest element count among the binds; shorter arrays repeat their last
    // element. Binds of 3 and 1 elements give 3 runs, reusing the single value each time.
    const std::uint32_t elements =
        binds_.empty() ? 1 : std::max_element(binds_.begin(), binds_.end(), [](auto& a, auto& b) {
                                 return a.elements < b.elements;
                             })->elements;
    for (std::uint32_t e = 0; e < elements; ++e) {
        // Reset is needed before each step; bound values survive it until BindElement replaces
        // them.
        sqlite3_reset(stmt_);
        if (!binds_.empty()) {
            if (const int r = BindElement(e); r != kSuccess) return r;
        }
        const int rc = sqlite3_step(stmt_);
        // The first failing element stops the loop; changes from earlier elements stay in the open
        // transaction.
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            const int r = FailSqlite(rc);
            sqlite3_reset(stmt_);
            return r;
        }
        // sqlite3_changes counts rows changed by the last INSERT, UPDATE or DELETE, summed here
        // over all elements.
        processed_ += static_cast<std::uint64_t>(sqlite3_changes(db_));
    }
    sqlite3_reset(stmt_);
    return kSuccess;
}

// Only checks the name and records the variable; values reach SQLite when the statement runs.
int SqliteSession::Bind(const BindVariable& variable) {
    if (!stmt_) return Fail("ORA-24337: statement handle not prepared");
    std::string name = variable.name;
    // A name without its colon gets one: "id" becomes ":id", and ":ID" is tried next if that
    // fails.
    if (name.empty() || name[0] != ':') name = ":" + name;
    int index = sqlite3_bind_parameter_index(stmt_, name.c_str());
    if (index == 0) index = sqlite3_bind_parameter_index(stmt_, UpperAscii(name).c_str());
    if (index == 0) return Fail("ORA-01036: illegal variable name/number (" + variable.name + ")");
    // Binding a name twice keeps both copies; the later one is applied last and wins.
    binds_.push_back(variable);
    binds_.back().name = name;
    return kSuccess;
}

// Binds element e of every variable. Elements lie in data one after another, v.size bytes apart,
// and e is capped at the variable's last element.
int SqliteSession::BindElement(std::uint32_t e) {
    for (const BindVariable& v : binds_) {
        const int index = sqlite3_bind_parameter_index(stmt_, v.name.c_str());
        const std::uint32_t at = std::min(e, v.elements - 1);
        const auto stride = static_cast<std::size_t>(std::max(v.size, 0));
        const char* p = static_cast<const char*>(v.data) + stride * at;
        // Indicator and length arrays are read per element only for arrays; a single variable uses
        // entry 0.
        if (v.indicators && v.indicators[v.elements > 1 ? at : 0] == kNullIndicator) {
            sqlite3_bind_null(stmt_, index);
            continue;
        }
        switch (v.externalType) {
            // 1, 2, 4 or 8 bytes are widened to 64 bits through memcpy, which needs no alignment;
            // any other size binds 0.
            case kExtInteger: {
                std::int64_t n = 0;
                if (v.size == 1) n = static_cast<std::int8_t>(*p);
                if (v.size == 2)
                    n = [&] {
                        std::int16_t x;
                        std::memcpy(&x, p, 2);
                        return x;
                    }();
                if (v.size == 4)
                    n = [&] {
                        std::int32_t x;
                        std::memcpy(&x, p, 4);
                        return x;
                    }();
                if (v.size == 8) std::memcpy(&n, p, 8);
                sqlite3_bind_int64(stmt_, index, n);
                break;
            }
            // Only 4 and 8 byte floats are read; other sizes bind 0.0.
            case kExtFloat: {
                double d = 0;
                if (v.size == 4) {
                    float f;
                    std::memcpy(&f, p, 4);
                    d = f;
                } else if (v.size == 8) {
                    std::memcpy(&d, p, 8);
                }
                sqlite3_bind_double(stmt_, index, d);
                break;
            }
            // These carry a 4-byte length before the data, capped to the room left in the element.
            // With size 104 and a stated length of 200, 100 bytes are bound; a length of 0 binds
            // NULL.
            case kExtLongVarChar:
            case kExtLongVarRaw: {
                std::int32_t n = 0;
                std::memcpy(&n, p, 4);
                n = std::clamp<std::int32_t>(n, 0, std::max(v.size - 4, 0));
                if (n == 0) {
                    sqlite3_bind_null(stmt_, index);
                } else if (v.externalType == kExtLongVarChar) {
                    sqlite3_bind_text(stmt_, index, p + 4, n, SQLITE_TRANSIENT);
                } else {
                    sqlite3_bind_blob(stmt_, index, p + 4, n, SQLITE_TRANSIENT);
                }
                break;
            }
            // A 2-byte length precedes the bytes, capped the same way; zero length binds an empty
            // blob, not NULL.
            case kExtVarRaw: {
                std::uint16_t n = 0;
                std::memcpy(&n, p, 2);
                n = static_cast<std::uint16_t>(std::min<int>(n, std::max(v.size - 2, 0)));
                sqlite3_bind_blob(stmt_, index, p + 2, n, SQLITE_TRANSIENT);
                break;
            }
            default: {
                // The length comes from the lengths array or the first NUL within size, and is
                // then cut at the first NUL anyway. With size 10, "AB" then a NUL, and a stated
                // length of 5, 2 bytes are bound.
                std::size_t n = v.lengths ? v.lengths[v.elements > 1 ? at : 0]
                                          : strnlen(p, static_cast<std::size_t>(v.size));
                n = std::min(n, strnlen(p, static_cast<std::size_t>(v.size)));
                // Oracle keeps the empty text as NULL.
                if (n == 0) {
                    sqlite3_bind_null(stmt_, index);
                } else {
                    sqlite3_bind_text(stmt_, index, p, static_cast<int>(n), SQLITE_TRANSIENT);
                }
            }
        }
    }
    return kSuccess;
}

// A query is only rewound, and its rows come through ExecuteFetch. A non-query runs again with the
// current binds; after PrepareOnly this is its first run.
int SqliteSession::Execute() {
    if (scan_.alterSession) return RunOnce();
    if (!stmt_) return Fail("ORA-24337: statement handle not prepared");
    if (query_) {
        sqlite3_reset(stmt_);
        done_ = false;
        processed_ = 0;
        return kSuccess;
    }
    processed_ = 0;
    return RunOnce();
}

// Runs once per statement. Declared column types map directly; expression columns need one row to
// be looked at.
void SqliteSession::DescribeAll() {
    if (describedAll_ || !stmt_) return;
    describedAll_ = true;
    const int n = sqlite3_column_count(stmt_);
    described_.resize(static_cast<std::size_t>(n));
    bool undeclared = false;
    for (int i = 0; i < n; ++i) {
        Described& d = described_[static_cast<std::size_t>(i)];
        const char* name = sqlite3_column_name(stmt_, i);
        d.name = UpperAscii(name ? name : "");
        const char* decl = sqlite3_column_decltype(stmt_, i);
        d.declared = decl != nullptr;
        if (decl) {
            d.type = MapDeclaredType(decl);
        } else {
            undeclared = true;
        }
    }
    if (!undeclared) return;
    // An expression has no declared type: its first value tells.
    const int rc = sqlite3_step(stmt_);
    for (int i = 0; i < n; ++i) {
        Described& d = described_[static_cast<std::size_t>(i)];
        if (d.declared) continue;
        // With no row, or a NULL first value, the column is described as VARCHAR2(4000).
        const int type = rc == SQLITE_ROW ? sqlite3_column_type(stmt_, i) : SQLITE_TEXT;
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
            d.type = MapDeclaredType("NUMBER");
        } else if (type == SQLITE_BLOB) {
            d.type = MapDeclaredType("RAW(2000)");
        } else {
            d.type = MapDeclaredType("VARCHAR2(4000)");
        }
    }
    sqlite3_reset(stmt_);
}

// Columns are numbered from 1. kNoMore past the last column or for a non-query lets callers loop
// until it.
int SqliteSession::Describe(std::uint32_t column, ColumnDescription* out) {
    if (!stmt_ || !query_) return kNoMore;
    DescribeAll();
    if (column == 0 || column > described_.size()) return kNoMore;
    const Described& d = described_[column - 1];
    out->type = d.type.code;
    out->size = d.type.size;
    // Precision and scale read 0 when the type has none.
    out->precision = d.type.hasPrecision ? d.type.precision : 0;
    out->scale = d.type.hasScale ? d.type.scale : 0;
    out->nameText = d.name;
    out->nameLength = static_cast<std::uint32_t>(d.name.size());
    return kSuccess;
}

// Columns are numbered from 1. Defining a column again replaces its definition, and columns left
// undefined are skipped on fetch.
int SqliteSession::Define(std::uint32_t column, const Definition& definition) {
    if (!stmt_ || !query_) return Fail("ORA-24337: statement handle not prepared");
    if (column == 0 || column > static_cast<std::uint32_t>(sqlite3_column_count(stmt_))) {
        return Fail("ORA-01007: variable not in select list");
    }
    if (defs_.size() < column) defs_.resize(column);
    defs_[column - 1] = definition;
    return kSuccess;
}

// The locks of a query FOR UPDATE: the write lock of every owner it names
// (the user's when it names none), held until the transaction ends. NOWAIT
// fails at once when another session holds one.
int SqliteSession::TakeLocks() {
    // Runs once per statement, so a repeated ExecuteFetch does not lock again.
    if (locked_ || !scan_.forUpdate) return kSuccess;
    std::vector<std::string> owners;
    // Only the user's own schema and owners already attached are locked; other qualifiers are
    // ignored.
    for (const std::string& q : scan_.qualifiers) {
        const std::string o = UpperAscii(q);
        if ((o == user_ || std::find(attached_.begin(), attached_.end(), o) != attached_.end()) &&
            std::find(owners.begin(), owners.end(), o) == owners.end()) {
            owners.push_back(o);
        }
    }
    if (owners.empty()) owners.push_back(user_);
    // A transaction is opened when none is, so the locks last until Commit or Rollback; on failure
    // only a transaction begun here is rolled back.
    const bool began = !InTransaction();
    if (began && !Exec("BEGIN")) return FailSqlite(sqlite3_errcode(db_));
    // A zero timeout makes a held lock fail at once as busy, which OracleMessage turns into
    // ORA-00054; the normal wait is restored after the loop in every case.
    if (scan_.nowait) sqlite3_busy_timeout(db_, 0);
    int failed = SQLITE_OK;
    for (const std::string& o : owners) {
        // Rewriting the schema's user version with its own value takes the
        // write lock and changes nothing.
        const std::string sql = "PRAGMA " + QuoteName(o) + ".user_version";
        sqlite3_stmt* s = nullptr;
        int version = 0;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            version = sqlite3_column_int(s, 0);
        }
        sqlite3_finalize(s);
        // Writing the value read back takes the write lock on that owner's file.
        const std::string set = sql + " = " + std::to_string(version);
        const int rc = sqlite3_exec(db_, set.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            failed = rc;
            break;
        }
    }
    sqlite3_busy_timeout(db_, kBusyWaitMs);
    if (failed != SQLITE_OK) {
        const int r = FailSqlite(failed);
        if (began) Exec("ROLLBACK");
        return r;
    }
    locked_ = true;
    return kSuccess;
}

// Takes FOR UPDATE locks before rewinding, then fetches the first batch from row one.
int SqliteSession::ExecuteFetch(std::uint32_t rows) {
    if (!stmt_ || !query_) return Fail("ORA-24337: statement handle not prepared");
    if (const int r = TakeLocks(); r != kSuccess) return r;
    sqlite3_reset(stmt_);
    processed_ = 0;
    done_ = false;
    return FetchBatch(rows);
}

// Continues from the current row; after the end, or after a failure dropped the statement, it
// answers kNoMore at once.
int SqliteSession::FetchNext(std::uint32_t rows) {
    if (done_ || !stmt_) return kNoMore;
    return FetchBatch(rows);
}

// Every batch writes into row slots 0 up to got-1 of each defined buffer, overwriting the last
// batch. Asking for 10 rows with 7 left writes 7, adds 7 to processed_ and returns kNoMore, so the
// caller reads the count from RowsProcessed.
int SqliteSession::FetchBatch(std::uint32_t rows) {
    std::uint32_t got = 0;
    while (got < rows) {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_DONE) {
            done_ = true;
            break;
        }
        // A step error drops the statement, so later fetches return kNoMore.
        if (rc != SQLITE_ROW) {
            const int r = FailSqlite(rc);
            Finish();
            return r;
        }
        for (std::size_t c = 0; c < defs_.size(); ++c) {
            if (defs_[c]) WriteValue(c, got);
        }
        ++got;
    }
    processed_ += got;
    if (done_) {
        // The statement has ended: a later fetch answers at once.
        sqlite3_reset(stmt_);
        return kNoMore;
    }
    return kSuccess;
}

// Converts the current row's column into row slot row of its defined buffer. Long prefixed types
// add their 4-byte length to size, so with size 100 a long varchar row 2 starts at byte 208.
void SqliteSession::WriteValue(std::size_t column, std::uint32_t row) {
    const Definition& d = *defs_[column];
    const int c = static_cast<int>(column);
    const bool longPrefix = d.externalType == kExtLongVarChar || d.externalType == kExtLongVarRaw;
    const std::size_t stride = d.size + (longPrefix ? 4 : 0);
    char* out = d.data + stride * row;
    auto indicate = [&](std::int16_t indicator, std::uint32_t length, std::uint16_t code) {
        if (d.indicators) d.indicators[row] = indicator;
        if (d.lengths) d.lengths[row] = length;
        if (d.codes) d.codes[row] = code;
    };
    const int type = sqlite3_column_type(stmt_, c);
    DescribeAll();
    const OracleType& declared = described_[column].type;
    std::string text;
    // A NULL zeroes the slot's first byte when it has room and sets the null indicator and length
    // 0.
    if (type == SQLITE_NULL) {
        std::memset(out, 0, std::min<std::size_t>(stride, 1));
        indicate(kNullIndicator, 0, 1405);
        return;
    }
    // Builds the text form. Blobs give raw bytes, floats in a NUMBER column are formatted with its
    // scale, other floats without one, and everything else uses SQLite's text. DATE text is
    // reformatted with the session format and kept as stored when that fails.
    if (type == SQLITE_BLOB) {
        const void* blob = sqlite3_column_blob(stmt_, c);
        text.assign(static_cast<const char*>(blob),
                    static_cast<std::size_t>(sqlite3_column_bytes(stmt_, c)));
    } else if ((type == SQLITE_INTEGER || type == SQLITE_FLOAT) && declared.code == kNumber &&
               !(type == SQLITE_INTEGER && !declared.hasScale)) {
        text = type == SQLITE_INTEGER
                   ? std::to_string(sqlite3_column_int64(stmt_, c))
                   : FormatNumber(sqlite3_column_double(stmt_, c),
                                  declared.hasScale ? std::optional<std::int32_t>(declared.scale)
                                                    : std::nullopt);
    } else if (type == SQLITE_FLOAT) {
        text = FormatNumber(sqlite3_column_double(stmt_, c), std::nullopt);
    } else {
        const unsigned char* t = sqlite3_column_text(stmt_, c);
        text.assign(reinterpret_cast<const char*>(t),
                    static_cast<std::size_t>(sqlite3_column_bytes(stmt_, c)));
        if (declared.code == kDate) {
            if (auto formatted = FormatDate(text, dateFormat_)) text = std::move(*formatted);
        }
    }
    // Integer and float outputs ignore the text and take SQLite's numeric conversion of the value.
    switch (d.externalType) {
        case kExtInteger: {
            const std::int64_t n = sqlite3_column_int64(stmt_, c);
            if (d.size == 2) {
                const auto v = static_cast<std::int16_t>(n);
                std::memcpy(out, &v, 2);
            } else if (d.size == 4) {
                const auto v = static_cast<std::int32_t>(n);
                std::memcpy(out, &v, 4);
            } else if (d.size >= 8) {
                std::memcpy(out, &n, 8);
            }
            indicate(0, d.size, 0);
            return;
        }
        case kExtFloat: {
            const double v = sqlite3_column_double(stmt_, c);
            if (d.size == 4) {
                const auto f = static_cast<float>(v);
                std::memcpy(out, &f, 4);
            } else if (d.size >= 8) {
                std::memcpy(out, &v, 8);
            }
            indicate(0, d.size, 0);
            return;
        }
        case kExtRawBytes:
        case kExtLongVarRaw:
        case kExtVarRaw:
        case kExtLongVarChar: {
            // The length prefix is 4 bytes for long types, 2 for VARRAW and none for raw bytes. A
            // VARRAW prefix counts inside size, so size 10 leaves 8 bytes of data; a long varchar
            // is cut on a UTF-8 character boundary.
            const std::size_t prefix = longPrefix ? 4 : d.externalType == kExtVarRaw ? 2 : 0;
            const std::size_t room = d.size > prefix && !longPrefix ? d.size - prefix : d.size;
            std::size_t n = std::min(text.size(), room);
            if (d.externalType == kExtLongVarChar) n = Utf8CutLength(text, room);
            std::memcpy(out + prefix, text.data(), n);
            if (prefix == 4) {
                const auto len = static_cast<std::uint32_t>(n);
                std::memcpy(out, &len, 4);
            } else if (prefix == 2) {
                const auto len = static_cast<std::uint16_t>(n);
                std::memcpy(out, &len, 2);
            }
            // On a cut, the indicator holds the full length, capped at 32767, and the return code
            // is kTruncated; the stored length is the bytes copied.
            const bool cut = n < text.size();
            indicate(cut ? static_cast<std::int16_t>(std::min<std::size_t>(text.size(), 32767)) : 0,
                     static_cast<std::uint32_t>(n), cut ? kTruncated : 0);
            return;
        }
        // Null-terminated text keeps one byte for the terminator and cuts on a UTF-8 boundary:
        // with size 4, "ABCDE" is stored as "ABC" and indicator 5.
        default: {
            const std::size_t room = d.size > 0 ? d.size - 1 : 0;
            const std::size_t n = Utf8CutLength(text, room);
            std::memcpy(out, text.data(), n);
            if (d.size > 0) out[n] = '\0';
            const bool cut = n < text.size();
            indicate(cut ? static_cast<std::int16_t>(std::min<std::size_t>(text.size(), 32767)) : 0,
                     static_cast<std::uint32_t>(n), cut ? kTruncated : 0);
        }
    }
}

// Drops the current statement first; with no transaction open, it succeeds without running any
// SQL.
int SqliteSession::EndTransaction(const char* sql) {
    Finish();
    if (!db_) return Fail("ORA-03114: not connected to ORACLE");
    if (!InTransaction()) return kSuccess;
    if (!Exec(sql)) return FailSqlite(sqlite3_errcode(db_));
    return kSuccess;
}

}  // namespace

// Each session owns its own connection and stays unconnected until Open.
std::unique_ptr<Session> SqliteClient::NewSession() {
    return std::make_unique<SqliteSession>();
}

}  // namespace dbclient::oracle
