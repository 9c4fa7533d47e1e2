/*
 * Wraps one sqlite3 connection for tests, opened in memory or on a file and closed on destruction.
 * Exec turns failures into gtest failures carrying SQLite's message and the SQL, while TryExec
 * only answers. Run and Query prepare a single statement from the text's length, bind texts or
 * read them, and finalize before returning.
 */
#include "testsupport/sqlite.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport {

namespace {

// Statement text is handed to SQLite with its length, so that it need not
// end with a NUL.
int Length(std::string_view sql) {
    return static_cast<int>(sql.size());
}

}  // namespace

// ":memory:" is SQLite's name for a private in-memory database, so each object gets its own empty
// one.
SqliteDb::SqliteDb() : SqliteDb(std::filesystem::path(":memory:")) {}

SqliteDb::SqliteDb(const std::filesystem::path& file) {
    // A failed open is only an expectation failure; the object is still built and its destructor
    // still closes db_.
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK) << file;
}

SqliteDb::~SqliteDb() {
    sqlite3_close(db_);
}

void SqliteDb::Exec(std::string_view sql) {
    // sqlite3_exec needs a NUL-terminated string, hence the copy; it runs every statement in the
    // text in turn.
    const std::string text(sql);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << "\n"
        << sql;
    sqlite3_free(error);
}

bool SqliteDb::TryExec(std::string_view sql) {
    const std::string text(sql);
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error);
    sqlite3_free(error);
    return rc == SQLITE_OK;
}

bool SqliteDb::Run(std::string_view sql, const std::vector<std::optional<std::string>>& values) {
    sqlite3_stmt* stmt = nullptr;
    // Only the first statement of sql is prepared; any text after it is ignored.
    if (sqlite3_prepare_v2(db_, sql.data(), Length(sql), &stmt, nullptr) != SQLITE_OK) {
        return false;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int at = static_cast<int>(i) + 1;
        if (values[i]) {
            // SQLITE_TRANSIENT makes SQLite copy the text, so the values need not outlive the
            // call.
            sqlite3_bind_text(stmt, at, values[i]->c_str(), -1, SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(stmt, at);
        }
    }
    // The statement is stepped only once, so one that yields rows gives SQLITE_ROW and counts as
    // not having run to the end.
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

std::vector<std::string> SqliteDb::Query(std::string_view sql, std::vector<std::string>* names) {
    std::vector<std::string> rows;
    sqlite3_stmt* stmt = nullptr;
    const int prepared = sqlite3_prepare_v2(db_, sql.data(), Length(sql), &stmt, nullptr);
    EXPECT_EQ(prepared, SQLITE_OK) << sqlite3_errmsg(db_) << "\n" << sql;
    if (prepared != SQLITE_OK) return rows;
    const int columns = sqlite3_column_count(stmt);
    if (names) {
        for (int i = 0; i < columns; ++i) names->push_back(sqlite3_column_name(stmt, i));
    }
    // Stepping stops at the first result that is not a row, so an error part-way returns the rows
    // read so far, with no test failure.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < columns; ++i) {
            if (i) row += '|';
            const unsigned char* text = sqlite3_column_text(stmt, i);
            // SQLite converts values that are not text into text; e.g. the row (1, NULL, 'a')
            // becomes "1|NULL|a".
            row += text ? reinterpret_cast<const char*>(text) : "NULL";
        }
        rows.push_back(row);
    }
    sqlite3_finalize(stmt);
    return rows;
}

}  // namespace testsupport
