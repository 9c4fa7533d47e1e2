#pragma once
// The data provider the SQL Server bridge works through: a connection opened
// from the logon, commands run as a forward-only reader or as a statement
// that counts its rows, one local transaction at a time, the catalog
// procedures called with their names as parameter values, and the
// enumeration of the server instances on the network.
//
// Failures of the server or of the provider throw ProviderError with the
// provider's text. Values come as text: integers and exact numbers in plain
// decimal form with "." as the point, real numbers in their shortest exact
// form, date-times as ISO texts ("2024-01-31 12:34:56.789"), binary values as
// hexadecimal digits.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sqlserver {

class ProviderError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What the bridge connects with. The provider renders these as its own
// connection text and appends `option`, when not empty, after a ";"
// unchanged, so that the option can add or override keywords.
struct Logon {
    std::string server;
    std::string user;
    std::string password;
    std::int32_t connectTimeoutSeconds = 15;
    std::string option;
};

// One column of a reader's schema. `typeName` is the server's name of the
// column's type ("int", "nvarchar"); `columnSize` counts characters for text
// types and bytes for binary ones; `precision` and `scale` are those of
// numeric types (255 and -1 where the type has none, as providers report).
struct ColumnInfo {
    std::string name;
    std::string typeName;
    std::int64_t columnSize = 0;
    std::int32_t precision = 0;
    std::int32_t scale = -1;
};

using Value = std::optional<std::string>;  // nullopt for NULL

class Reader {
  public:
    virtual ~Reader() = default;
    virtual const std::vector<ColumnInfo>& Columns() const = 0;
    // Advances to the next row; false after the last.
    virtual bool Read() = 0;
    // The current row's values, one per column.
    virtual const std::vector<Value>& Row() const = 0;
};

// The first result table of a procedure call.
struct ResultTable {
    std::vector<std::string> columns;
    std::vector<std::vector<Value>> rows;
    // The position of a column, its name compared without regard to ASCII
    // case (servers differ in the case of these names).
    std::optional<std::size_t> Find(std::string_view column) const;
};

// Time-outs are in seconds; 0 waits without limit.
class Connection {
  public:
    virtual ~Connection() = default;
    // A SELECT: the reader stays usable until it is destroyed or the next
    // command runs on the connection.
    virtual std::unique_ptr<Reader> ExecuteReader(const std::string& sql,
                                                  std::int32_t timeoutSeconds) = 0;
    // Any other statement; the rows it changed.
    virtual std::int64_t ExecuteNonQuery(const std::string& sql, std::int32_t timeoutSeconds) = 0;
    // A local transaction: every command until Commit or Rollback runs in it.
    virtual void BeginTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    // A catalog procedure ("sp_columns"...), its arguments bound in order as
    // values (nullopt as NULL).
    virtual ResultTable CallProcedure(const std::string& procedure,
                                      const std::vector<Value>& arguments,
                                      std::int32_t timeoutSeconds) = 0;
};

// A server instance as the network enumeration reports it.
struct Instance {
    std::string serverName;
    std::string instanceName;  // empty for the default instance
    std::string version;
};

class Provider {
  public:
    virtual ~Provider() = default;
    virtual std::unique_ptr<Connection> Open(const Logon& logon) = 0;
    virtual std::vector<Instance> Instances() = 0;
};

}  // namespace sqlserver
