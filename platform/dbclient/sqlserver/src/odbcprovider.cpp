/*
 * Implements the provider over the ODBC driver manager. Open allocates a connection handle from
 * one process-wide environment, connects with the text from OdbcConnectionText and hands the
 * handle to OdbcConnection, which frees it when destroyed. Each command allocates its own
 * Statement, and a reader keeps its Statement so the cursor stays open while rows are read.
 * ValueOf fetches every value but real numbers as character data in chunks, and Describe turns the
 * driver's column description into ColumnInfo. Failures gather the handle's diagnostic records
 * into the ProviderError text.
 */
#include "sqlserver/odbcprovider.h"

// unixODBC's headers on their own: this file sees none of the platform's base
// types, whose names they would clash with.
#include <sql.h>
#include <sqlext.h>

#include <cstring>

#include "sqlserver/browser.h"
#include "sqlserver/types.h"
#include "text/connectiontext.h"
#include "values.h"

namespace sqlserver {

namespace {

// Bytes per SQLGetData call when a value is read as text; a longer value takes several calls.
constexpr SQLLEN kChunk = 8192;

std::string Braced(std::string_view value) {
    return Enclosed(value, '{', '}');
}

// ASCII letters only; other bytes, such as those of UTF-8 characters, stay as they are.
std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// Every diagnostic record of a handle, one per line.
std::string Diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
    std::string text;
    // Records are numbered from 1; SQLGetDiagRec stops succeeding after the last one, which ends
    // the loop. A message longer than the buffer is cut.
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc =
            SQLGetDiagRec(type, handle, i, state, &native, message, sizeof message, &length);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) break;
        if (!text.empty()) text += '\n';
        text += reinterpret_cast<const char*>(message);
    }
    return text.empty() ? std::string("The ODBC driver failed without a message.") : text;
}

bool Ok(SQLRETURN rc) {
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

void CheckHandle(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle) {
    if (!Ok(rc)) throw ProviderError(Diagnostics(type, handle));
}

// The environment every connection of the process shares.
SQLHENV Environment() {
    // Built once, on first use, and shared by every Open; it stays SQL_NULL_HENV when allocation
    // fails, which Open reports. The ODBC 3 version is set before any connection handle is
    // allocated from it.
    static SQLHENV env = [] {
        SQLHENV e = SQL_NULL_HENV;
        if (Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &e))) {
            SQLSetEnvAttr(e, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        }
        return e;
    }();
    return env;
}

class Statement {
  public:
    // A failed allocation reports the connection handle's diagnostics, since no statement handle
    // exists yet.
    explicit Statement(SQLHDBC dbc) {
        CheckHandle(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt_), SQL_HANDLE_DBC, dbc);
    }
    ~Statement() {
        SQLFreeStmt(stmt_, SQL_CLOSE);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    SQLHSTMT get() const { return stmt_; }
    void Check(SQLRETURN rc) const { CheckHandle(rc, SQL_HANDLE_STMT, stmt_); }

    // A negative time-out is sent as 0, which waits without limit.
    void SetTimeout(std::int32_t seconds) {
        SQLSetStmtAttr(
            stmt_, SQL_ATTR_QUERY_TIMEOUT,
            reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(seconds < 0 ? 0 : seconds)), 0);
    }
    // Runs text; false when a statement touched no row (SQL_NO_DATA).
    bool Run(const std::string& sql) {
        const SQLRETURN rc =
            SQLExecDirect(stmt_, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())),
                          static_cast<SQLINTEGER>(sql.size()));
        // SQL_NO_DATA is not a failure here: an UPDATE or DELETE that matched no row returns it.
        if (rc == SQL_NO_DATA) return false;
        Check(rc);
        return true;
    }

  private:
    SQLHSTMT stmt_ = SQL_NULL_HSTMT;
};

// Describes the result columns of a statement.
struct Described {
    // sqlTypes runs parallel to columns, one ODBC type per column by the same index; ValueOf uses
    // it to choose how to fetch.
    std::vector<ColumnInfo> columns;
    std::vector<SQLSMALLINT> sqlTypes;
};

bool IsExactNumeric(SQLSMALLINT t) {
    return t == SQL_DECIMAL || t == SQL_NUMERIC || t == SQL_INTEGER || t == SQL_SMALLINT ||
           t == SQL_TINYINT || t == SQL_BIGINT || t == SQL_BIT;
}
bool IsApproximate(SQLSMALLINT t) {
    return t == SQL_REAL || t == SQL_FLOAT || t == SQL_DOUBLE;
}
bool HasScale(SQLSMALLINT t) {
    return t == SQL_DECIMAL || t == SQL_NUMERIC || t == SQL_TYPE_TIMESTAMP || t == SQL_TYPE_TIME ||
           t == SQL_TIMESTAMP;
}

Described Describe(const Statement& stmt) {
    Described d;
    SQLSMALLINT count = 0;
    stmt.Check(SQLNumResultCols(stmt.get(), &count));
    for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(count); ++c) {
        SQLCHAR name[512] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        stmt.Check(SQLDescribeCol(stmt.get(), c, name, sizeof name, &nameLength, &type, &size,
                                  &digits, &nullable));
        SQLCHAR typeName[256] = {};
        SQLSMALLINT typeLength = 0;
        SQLColAttribute(stmt.get(), c, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, &typeLength,
                        nullptr);
        ColumnInfo info;
        info.name = reinterpret_cast<const char*>(name);
        // The driver's type name is cut to its system type and lowered: "INT IDENTITY" becomes
        // "int".
        info.typeName = Lower(BaseTypeName(reinterpret_cast<const char*>(typeName)));
        info.columnSize = static_cast<std::int64_t>(size);
        const bool numeric = IsExactNumeric(type) || IsApproximate(type) || HasScale(type);
        // Exact, approximate and date-time types take the driver's column size as precision, all
        // others 255; only decimal, numeric and the time types keep their digits as scale.
        // Example: decimal(10,2) gives precision 10, scale 2; nvarchar(50) gives size 50,
        // precision 255, scale -1.
        info.precision = numeric ? static_cast<std::int32_t>(size) : 255;
        info.scale = HasScale(type) ? digits : -1;
        d.columns.push_back(std::move(info));
        d.sqlTypes.push_back(type);
    }
    return d;
}

// The current row's value of column c (from 1) as text.
Value ValueOf(const Statement& stmt, SQLUSMALLINT c, SQLSMALLINT sqlType) {
    SQLLEN indicator = 0;
    // Real numbers are read as double and written by RealText; a REAL is narrowed to float first,
    // so its text is that of the 4-byte value.
    if (IsApproximate(sqlType)) {
        double v = 0;
        stmt.Check(SQLGetData(stmt.get(), c, SQL_C_DOUBLE, &v, sizeof v, &indicator));
        if (indicator == SQL_NULL_DATA) return std::nullopt;
        return sqlType == SQL_REAL ? RealText(static_cast<float>(v)) : RealText(v);
    }
    std::string text;
    char buffer[kChunk];
    for (;;) {
        const SQLRETURN rc =
            SQLGetData(stmt.get(), c, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
        // SQL_NO_DATA means the column has nothing more to give; what was gathered is the value.
        if (rc == SQL_NO_DATA) break;
        stmt.Check(rc);
        if (indicator == SQL_NULL_DATA) return std::nullopt;
        // A part: the buffer full but for its terminator.
        if (indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof buffer)) {
            text.append(buffer, sizeof buffer - 1);
            continue;
        }
        // Example for 20000 bytes: the first two calls report 20000 and then 11809, each appending
        // 8191; the third reports 3618, appended whole, giving 20000 in all.
        text.append(buffer, static_cast<std::size_t>(indicator));
        break;
    }
    return text;
}

class OdbcReader final : public Reader {
  public:
    explicit OdbcReader(std::unique_ptr<Statement> stmt) : stmt_(std::move(stmt)) {
        described_ = Describe(*stmt_);
    }
    const std::vector<ColumnInfo>& Columns() const override { return described_.columns; }
    bool Read() override {
        // done_ keeps Read from fetching again once the cursor has reported its end.
        if (done_) return false;
        const SQLRETURN rc = SQLFetch(stmt_->get());
        if (rc == SQL_NO_DATA) {
            done_ = true;
            return false;
        }
        stmt_->Check(rc);
        // row_ is rebuilt for each row, so a reference from Row() sees the new values after the
        // next Read.
        row_.clear();
        for (std::size_t c = 0; c < described_.columns.size(); ++c) {
            row_.push_back(
                ValueOf(*stmt_, static_cast<SQLUSMALLINT>(c + 1), described_.sqlTypes[c]));
        }
        return true;
    }
    const std::vector<Value>& Row() const override { return row_; }

  private:
    std::unique_ptr<Statement> stmt_;
    Described described_;
    std::vector<Value> row_;
    bool done_ = false;
};

class OdbcConnection final : public Connection {
  public:
    explicit OdbcConnection(SQLHDBC dbc) : dbc_(dbc) {}
    ~OdbcConnection() override {
        // An open transaction is rolled back before the disconnect, with its error swallowed so
        // the destructor never throws.
        if (inTransaction_) EndTransaction(SQL_ROLLBACK, false);
        SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    }

    std::unique_ptr<Reader> ExecuteReader(const std::string& sql,
                                          std::int32_t timeoutSeconds) override {
        // The Statement moves into the reader, which frees it and its cursor when destroyed.
        auto stmt = std::make_unique<Statement>(dbc_);
        stmt->SetTimeout(timeoutSeconds);
        stmt->Run(sql);
        return std::make_unique<OdbcReader>(std::move(stmt));
    }

    std::int64_t ExecuteNonQuery(const std::string& sql, std::int32_t timeoutSeconds) override {
        Statement stmt(dbc_);
        stmt.SetTimeout(timeoutSeconds);
        if (!stmt.Run(sql)) return 0;
        SQLLEN rows = 0;
        stmt.Check(SQLRowCount(stmt.get(), &rows));
        // SQLRowCount can report -1 when the count is unknown; that is returned as 0.
        return rows < 0 ? 0 : rows;
    }

    void BeginTransaction() override {
        CheckHandle(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                                      reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
                    SQL_HANDLE_DBC, dbc_);
        // Set only after the driver accepted automatic commit off; a failure throws first and
        // leaves the flag false.
        inTransaction_ = true;
    }
    void Commit() override { EndTransaction(SQL_COMMIT, true); }
    void Rollback() override { EndTransaction(SQL_ROLLBACK, true); }

    ResultTable CallProcedure(const std::string& procedure, const std::vector<Value>& arguments,
                              std::int32_t timeoutSeconds) override {
        // The ODBC call escape with one marker per argument: sp_columns with two arguments becomes
        // "{call sp_columns(?, ?)}".
        std::string call = "{call " + procedure + "(";
        for (std::size_t i = 0; i < arguments.size(); ++i) call += i == 0 ? "?" : ", ?";
        call += ")}";
        Statement stmt(dbc_);
        stmt.SetTimeout(timeoutSeconds);
        // Sized before binding and never resized: the driver keeps pointers to these indicators
        // and to the argument texts until Run executes the call.
        std::vector<SQLLEN> indicators(arguments.size());
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            const Value& v = arguments[i];
            indicators[i] = v ? static_cast<SQLLEN>(v->size()) : SQL_NULL_DATA;
            // Every argument is bound as wide varchar; an empty or NULL value still gets a column
            // size of 1, and its indicator, 0 or SQL_NULL_DATA, gives the real length.
            const SQLULEN size = v && !v->empty() ? v->size() : 1;
            stmt.Check(SQLBindParameter(stmt.get(), static_cast<SQLUSMALLINT>(i + 1),
                                        SQL_PARAM_INPUT, SQL_C_CHAR, SQL_WVARCHAR, size, 0,
                                        v ? const_cast<char*>(v->data()) : nullptr, indicators[i],
                                        &indicators[i]));
        }
        stmt.Run(call);
        ResultTable table;
        // Only the first result set is read.
        const Described d = Describe(stmt);
        for (const ColumnInfo& c : d.columns) table.columns.push_back(c.name);
        for (;;) {
            const SQLRETURN rc = SQLFetch(stmt.get());
            if (rc == SQL_NO_DATA) break;
            stmt.Check(rc);
            std::vector<Value> row;
            for (std::size_t c = 0; c < d.columns.size(); ++c) {
                row.push_back(ValueOf(stmt, static_cast<SQLUSMALLINT>(c + 1), d.sqlTypes[c]));
            }
            table.rows.push_back(std::move(row));
        }
        return table;
    }

  private:
    // The diagnostics are read before automatic commit is restored, since that next call on the
    // handle would replace them. Automatic commit goes back on whether or not the end succeeded;
    // with `report` false the error is dropped, as the destructor needs.
    void EndTransaction(SQLSMALLINT kind, bool report) {
        const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, kind);
        std::string error = Ok(rc) ? std::string() : Diagnostics(SQL_HANDLE_DBC, dbc_);
        inTransaction_ = false;
        SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                          reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        if (report && !error.empty()) throw ProviderError(error);
    }

    SQLHDBC dbc_;
    bool inTransaction_ = false;
};

}  // namespace

// Example: driver "FreeTDS", server "db1", user "u", password "p" give
// "DRIVER={FreeTDS};SERVER={db1};UID={u};PWD={p};ClientCharset=UTF-8". The option comes last,
// after every rendered keyword.
std::string OdbcConnectionText(std::string_view driver, const Logon& logon) {
    std::string text = "DRIVER=" + Braced(driver) + ";SERVER=" + Braced(logon.server) +
                       ";UID=" + Braced(logon.user) + ";PWD=" + Braced(logon.password) +
                       ";ClientCharset=UTF-8";
    if (!logon.option.empty()) text += ";" + logon.option;
    return text;
}

OdbcProvider::OdbcProvider(OdbcSettings settings) : settings_(std::move(settings)) {}

std::unique_ptr<Connection> OdbcProvider::Open(const Logon& logon) {
    SQLHENV env = Environment();
    if (env == SQL_NULL_HENV) throw ProviderError("The ODBC driver manager cannot be started.");
    SQLHDBC dbc = SQL_NULL_HDBC;
    CheckHandle(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_HANDLE_ENV, env);
    // The login time-out is set on the handle before connecting; a negative value becomes 0.
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(
                          logon.connectTimeoutSeconds < 0 ? 0 : logon.connectTimeoutSeconds)),
                      0);
    // The option comes from files and settings others may write: it may add
    // no key that loads a library.
    if (const std::string key = CodeLoadingKey(logon.option); !key.empty()) {
        throw ProviderError("接続オプションの " + key + " はライブラリを読み込むため使えません。");
    }
    std::string text = OdbcConnectionText(settings_.driver, logon);
    // No window and SQL_DRIVER_NOPROMPT: the driver never asks for missing values, so incomplete
    // text fails.
    const SQLRETURN rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                                          static_cast<SQLSMALLINT>(text.size()), nullptr, 0,
                                          nullptr, SQL_DRIVER_NOPROMPT);
    // The text holds the password: nothing of it outlives the call.
    std::fill(text.begin(), text.end(), '\0');
    // The diagnostics are read before the handle is freed; nothing is returned on failure, so the
    // handle does not leak.
    if (!Ok(rc)) {
        const std::string error = Diagnostics(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        throw ProviderError(error);
    }
    return std::make_unique<OdbcConnection>(dbc);
}

std::vector<Instance> OdbcProvider::Instances() {
    // Each call asks the network again with the settings' address and wait; nothing is cached.
    return BrowseInstances(settings_.browserAddress, settings_.browserWait);
}

}  // namespace sqlserver
