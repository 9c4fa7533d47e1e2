/*
 * Test support that runs the driver against real data sources through the driver manager. Database
 * makes a fresh SQLite file or a PostgreSQL schema per test and prepares or inspects it by running
 * the sqlite3 or psql shell. ConnectTo, Query, Execute and ErrorText drive db2::Driver through its
 * zan interface with buffers set up as that interface expects. A test turns results into plain
 * strings for comparison. OneRowAtATimeCli refuses row arrays so the driver's one-row path can be
 * exercised.
 */
#include "datasource.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

#include "connectionstring.h"
#include "testsupport/tempfolder.h"

namespace db2test {

namespace {

std::string Env(const char* name) {
    // An unset variable reads as empty, which the PostgreSQL setup treats as the cluster not
    // running.
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Long types get no caller buffer in Query; the driver allocates their blocks, which Query frees
// with std::free.
bool IsLongType(std::int32_t type) {
    switch (type) {
        case db2::kLongVarChar:
        case db2::kLongVarBinary:
        case db2::kWLongVarChar:
        case db2::kLongVarGraphic:
        case db2::kBlob:
        case db2::kClob:
        case db2::kDbClob:
            return true;
        default:
            return false;
    }
}

std::string Quoted(const std::string& text) {
    // Single-quotes for the shell, turning each quote into close, escaped quote, reopen. Example:
    // it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

// Runs a shell command line; what it prints, and whether it exited with 0.
bool RunCommand(const std::string& line, std::string* output) {
    FILE* p = popen(line.c_str(), "r");
    if (!p) return false;
    char buffer[4096];
    std::size_t n;
    // Only standard output is read; callers that want error text append 2>&1. Success needs pclose
    // to report exit status 0, and a failed popen returns false with nothing appended.
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) {
        if (output) output->append(buffer, n);
    }
    return pclose(p) == 0;
}

// Yields names such as t4321_0_5678: the process id separates concurrent test processes, the
// counter separates calls within one process, and the random part adds more spread. The leading
// letter lets the result also serve as a schema name.
std::string UniqueName() {
    static std::atomic<int> counter{0};
    std::random_device random;
    // Appended piece by piece: GCC 12 takes "t" + std::string for an overflow
    // in Release.
    std::string name = "t";
    name += std::to_string(getpid());
    name += '_';
    name += std::to_string(counter++);
    name += '_';
    name += std::to_string(random() % 100000);
    return name;
}

}  // namespace

SQLRETURN OneRowAtATimeCli::SetStmtAttr(SQLHSTMT stmt, SQLINTEGER attribute, SQLPOINTER value,
                                        SQLINTEGER length) {
    // Any row array size other than 1 is refused before the driver manager sees it; everything
    // else passes through unchanged.
    if (attribute == SQL_ATTR_ROW_ARRAY_SIZE && reinterpret_cast<SQLULEN>(value) != 1) {
        return SQL_ERROR;
    }
    return UnixOdbcCli::SetStmtAttr(stmt, attribute, value, length);
}

std::string KindName(Kind kind) {
    return kind == Kind::Sqlite ? "Sqlite" : "Postgres";
}

// Pointing ODBCSYSINI at the test configuration and ODBCINI into the test's folder makes the
// driver manager find only the test drivers and any data sources the test writes.
void UseTestDrivers(const std::filesystem::path& folder) {
    // The driver manager loads its installer library to read a data source
    // name's settings, keeps what it read, and unloads the library. Kept
    // loaded, those allocations carry the library's name, which the leak
    // checker's suppressions know.
    static void* const installer = dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE);
    (void)installer;
    setenv("ODBCSYSINI", VANTOR_ODBC_SYSINI, 1);
    setenv("ODBCINI", (folder / "odbc.ini").c_str(), 1);
}

Database::Database(Kind kind, const testsupport::TempFolder& folder) : kind_(kind) {
    UseTestDrivers(folder.path());
    // The SQLite file is only named here; ConnectionValue braces the path if needed, and ok_ is
    // set without touching the file.
    if (kind == Kind::Sqlite) {
        file_ = folder / (UniqueName() + ".db");
        logon_.server = "DRIVER={Vantor SQLite};Database=" + db2::ConnectionValue(file_.string()) +
                        ";StepAPI=1;Timeout=5000";
        ok_ = true;
        return;
    }
    const std::string port = Env("VANTOR_PG_PORT");
    // Without a port and password the constructor records a failure and returns before setting
    // ok_.
    if (port.empty() || Env("VANTOR_PG_PASSWORD").empty()) {
        ADD_FAILURE() << "the PostgreSQL test cluster is not running: start it with "
                         "eval \"$(bash scripts/pgcluster.sh start)\" (scripts/test.sh does)";
        return;
    }
    schema_ = UniqueName();
    // ConnSettings runs SET search_path on each driver session, so unqualified tables land in this
    // test's schema.
    logon_.server = "DRIVER={Vantor PostgreSQL};Server=" + Env("VANTOR_PG_HOST") + ";Port=" + port +
                    ";Database=" + Env("VANTOR_PG_DATABASE") +
                    ";ConnSettings={SET search_path TO " + schema_ + "}";
    logon_.user = Env("VANTOR_PG_USER");
    logon_.password = Env("VANTOR_PG_PASSWORD");
    // psql reads PGPASSWORD, so the shell commands run without a password prompt.
    setenv("PGPASSWORD", logon_.password.c_str(), 1);
    std::string out;
    const std::string line = std::string(VANTOR_PSQL) + " -X -q -v ON_ERROR_STOP=1 -h " +
                             Env("VANTOR_PG_HOST") + " -p " + port + " -U " + logon_.user + " -d " +
                             Env("VANTOR_PG_DATABASE") + " -c " +
                             Quoted("CREATE SCHEMA " + schema_) + " 2>&1";
    ok_ = RunCommand(line, &out);
    if (!ok_) ADD_FAILURE() << "the PostgreSQL test cluster cannot be reached: " << out;
}

Database::~Database() {
    // Only a schema that was actually created is dropped; the SQLite file is left for the
    // temporary folder.
    if (kind_ == Kind::Postgres && ok_) Shell("DROP SCHEMA " + schema_ + " CASCADE");
}

void Database::Shell(const std::string& sql) const {
    std::string out;
    // -bail for sqlite3 and ON_ERROR_STOP=1 for psql make a failing statement give a nonzero exit,
    // which RunCommand reports. PGOPTIONS puts the shell session in the same schema as the driver.
    EXPECT_TRUE(RunCommand(kind_ == Kind::Sqlite
                               ? std::string(VANTOR_SQLITE3) + " -bail " + Quoted(file_.string()) +
                                     " " + Quoted(sql) + " 2>&1"
                               : "PGOPTIONS=" + Quoted("-c search_path=" + schema_) + " " +
                                     VANTOR_PSQL + " -X -q -v ON_ERROR_STOP=1 -h " +
                                     Env("VANTOR_PG_HOST") + " -p " + Env("VANTOR_PG_PORT") +
                                     " -U " + logon_.user + " -d " + Env("VANTOR_PG_DATABASE") +
                                     " -c " + Quoted(sql) + " 2>&1",
                           &out))
        << sql << "\n"
        << out;
}

std::string Database::ShellQuery(const std::string& sql) const {
    std::string out;
    // -A -t makes psql print bare unaligned rows. With no 2>&1, the returned text holds only the
    // result rows, newline-separated.
    EXPECT_TRUE(RunCommand(
        kind_ == Kind::Sqlite
            ? std::string(VANTOR_SQLITE3) + " -bail " + Quoted(file_.string()) + " " + Quoted(sql)
            : "PGOPTIONS=" + Quoted("-c search_path=" + schema_) + " " + VANTOR_PSQL +
                  " -X -q -A -t -v ON_ERROR_STOP=1 -h " + Env("VANTOR_PG_HOST") + " -p " +
                  Env("VANTOR_PG_PORT") + " -U " + logon_.user + " -d " +
                  Env("VANTOR_PG_DATABASE") + " -c " + Quoted(sql),
        &out))
        << sql;
    return out;
}

std::int32_t ConnectTo(db2::Driver& driver, const Logon& logon) {
    std::vector<char> server(logon.server.begin(), logon.server.end());
    // Connect takes a writable buffer and its size; the zero padding guarantees at least 1024
    // bytes and a terminated text.
    server.resize(std::max<std::size_t>(server.size() + 1, 1024), '\0');
    std::int32_t handle = 0;
    const std::int32_t r = driver.Connect(server.data(), server.size(), logon.user.c_str(),
                                          logon.password.c_str(), &handle);
    // On failure the error is recorded and 0 is returned as the handle.
    if (r != ZAN_OK) {
        ADD_FAILURE() << "connect: " << r << " " << ErrorText(driver, handle);
        return 0;
    }
    return handle;
}

Result Query(db2::Driver& driver, std::int32_t handle, const std::string& sql, std::int32_t trctl) {
    constexpr std::uint32_t kEntries = 1000;
    Result result;
    // -1 marks the unused slots, so the column count is the index of the first size the driver
    // left at -1.
    std::vector<std::int32_t> sizes(kEntries, -1);
    std::vector<std::int32_t> types(kEntries, 0);
    std::vector<std::int32_t> scales(kEntries, 0);
    std::vector<std::vector<char>> nameStore(kEntries, std::vector<char>(256, '\0'));
    std::vector<char*> names;
    for (auto& n : nameStore) names.push_back(n.data());
    ZanColumns columns;
    columns.entries = kEntries;
    columns.sizes = sizes.data();
    columns.names = names.data();
    columns.nameCapacity = 256;
    columns.types = types.data();
    columns.scales = scales.data();
    result.code = driver.QuerySql(handle, trctl, sql.c_str(), &columns, nullptr, nullptr);
    if (result.code != ZAN_OK) return result;
    std::size_t count = 0;
    while (count < kEntries && sizes[count] != -1) ++count;
    for (std::size_t i = 0; i < count; ++i) {
        result.sizes.push_back(sizes[i]);
        result.types.push_back(types[i]);
        result.scales.push_back(scales[i]);
        result.names.push_back(nameStore[i].data());
    }
    // Buffers as the interface asks: the UTF-8 form of the reported size; a
    // long value in a block the driver grows.
    std::vector<std::vector<char>> store(count);
    std::vector<ZanValue> slots(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (IsLongType(types[i])) continue;
        // Three bytes per reported character plus a terminator: a size of 10 gets 31 bytes. Long
        // columns keep an empty slot for the driver to fill.
        store[i].assign(static_cast<std::size_t>(sizes[i]) * 3 + 1, '\0');
        slots[i] = ZanValue{store[i].data(), store[i].size(), 0};
    }
    for (;;) {
        const std::int32_t r =
            driver.Fetch(handle, slots.data(), static_cast<std::uint32_t>(count));
        // Any code other than ZAN_CONTINUE ends the loop and is kept as fetchEnd, so a test can
        // tell the end of data from an error.
        if (r != ZAN_CONTINUE) {
            result.fetchEnd = r;
            break;
        }
        std::string row;
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) row += '|';
            // Values are joined with '|', and a slot with no data adds nothing, so a NULL and an
            // empty value read alike.
            row.append(slots[i].data ? slots[i].data : "", slots[i].length);
        }
        result.rows.push_back(row);
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (IsLongType(types[i])) std::free(slots[i].data);
    }
    return result;
}

std::int32_t Execute(db2::Driver& driver, std::int32_t handle, const std::string& sql,
                     std::int32_t trctl, std::int32_t* rows) {
    // -2 lets a test see whether the driver wrote the processed count at all.
    std::int32_t processed = -2;
    const std::int32_t r =
        driver.QuerySql(handle, trctl, sql.c_str(), nullptr, nullptr, &processed);
    if (rows) *rows = processed;
    return r;
}

std::string ErrorText(db2::Driver& driver, std::int32_t handle) {
    std::size_t length = 0;
    if (driver.Error(handle, ZAN_ERR_GET, nullptr, &length) != ZAN_AREA_OVER) return "<none>";
    std::string text(length, '\0');
    if (driver.Error(handle, ZAN_ERR_GET, text.data(), &length) != ZAN_OK) return "<cut>";
    // Drops the terminator counted in the returned length.
    text.resize(length - 1);
    return text;
}

}  // namespace db2test
