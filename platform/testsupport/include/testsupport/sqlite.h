#pragma once
// A SQLite database for tests that run generated statements on a real
// database.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace testsupport {

class SqliteDb {
  public:
    // A database in memory.
    SqliteDb();
    // The database in file, created when missing.
    explicit SqliteDb(const std::filesystem::path& file);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    sqlite3* handle() const { return db_; }

    // Runs statements that must succeed: a failure fails the test, with the
    // database's message.
    void Exec(std::string_view sql);
    // Runs statements that may fail; answers whether they ran.
    bool TryExec(std::string_view sql);
    // Runs one statement with its markers bound to texts (nullopt binds NULL),
    // as a driver binds values row by row; answers whether it ran to the end.
    bool Run(std::string_view sql, const std::vector<std::optional<std::string>>& values);
    // Every row of a query as its values joined with "|", NULL for a null
    // value; names, when given, receives the column names as the statement
    // gives them. A query that does not prepare fails the test and has no rows.
    std::vector<std::string> Query(std::string_view sql, std::vector<std::string>* names = nullptr);

  private:
    sqlite3* db_ = nullptr;
};

}  // namespace testsupport
