#pragma once
// The data sources the driver's tests reach through the driver manager: a
// SQLite database file through the SQLite ODBC driver, and the private
// PostgreSQL cluster that scripts/pgcluster.sh starts, through the PostgreSQL
// ODBC driver. Both drivers are named in an odbcinst.ini of the build folder,
// so nothing system-wide is needed.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db2driver.h"
#include "testsupport/tempfolder.h"

namespace db2test {

enum class Kind { Sqlite, Postgres };

std::string KindName(Kind kind);

// Points the driver manager at the build folder's odbcinst.ini and at an
// odbc.ini of `folder` (written by WriteDsn). Call before the first connect.
void UseTestDrivers(const std::filesystem::path& folder);

// What the tests connect with: the server text (a connection text, or a data
// source name), user and password. For PostgreSQL it comes from the
// VANTOR_PG_* variables; when they are missing the test fails.
struct Logon {
    std::string server;
    std::string user;
    std::string password;
};

// A fresh database of the kind: a new SQLite file in `folder`, or a schema of
// its own in the PostgreSQL database (dropped by Cleanup), with the search
// path set to it.
class Database {
  public:
    Database(Kind kind, const testsupport::TempFolder& folder);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Kind kind() const { return kind_; }
    bool ok() const { return ok_; }
    const Logon& logon() const { return logon_; }
    // The schema the tables live in ("" for SQLite).
    const std::string& schema() const { return schema_; }
    // Runs statements with the data source's own shell (sqlite3, psql):
    // what the shell writes is what users of other tools write.
    void Shell(const std::string& sql) const;
    // One value per line, as the shell prints the query's rows.
    std::string ShellQuery(const std::string& sql) const;

  private:
    Kind kind_;
    bool ok_ = false;
    std::filesystem::path file_;
    std::string schema_;
    Logon logon_;
};

// The driver manager's functions, except that a statement takes no array of
// rows: the driver then fetches one row per call, as it did before it asked
// for blocks.
class OneRowAtATimeCli : public db2::UnixOdbcCli {
  public:
    SQLRETURN SetStmtAttr(SQLHSTMT stmt, SQLINTEGER attribute, SQLPOINTER value,
                          SQLINTEGER length) override;
};

// Connects a driver; the handle, or 0 with a test failure.
std::int32_t ConnectTo(db2::Driver& driver, const Logon& logon);

// A query's rows as text: each row its values joined by "|", NULL as "".
struct Result {
    std::int32_t code = 0;  // of the query
    std::int32_t fetchEnd = 0;
    std::vector<std::int32_t> sizes;
    std::vector<std::int32_t> types;
    std::vector<std::int32_t> scales;
    std::vector<std::string> names;
    std::vector<std::string> rows;
};
Result Query(db2::Driver& driver, std::int32_t handle, const std::string& sql,
             std::int32_t trctl = ZAN_TRCTL_AUTO);

// Runs a statement; its code, the rows it processed in *rows.
std::int32_t Execute(db2::Driver& driver, std::int32_t handle, const std::string& sql,
                     std::int32_t trctl = ZAN_TRCTL_AUTO, std::int32_t* rows = nullptr);

// The whole error text of a connection.
std::string ErrorText(db2::Driver& driver, std::int32_t handle);

}  // namespace db2test
