/*
 * Sets up the test world for the NEC driver: each test gets SQLite files for server S1 and its
 * owners O and P, an emulator reset before and after the test, and helpers that connect, fetch and
 * read error text through the driver. Arrays owns the buffers of a query description and points
 * its ZanColumns at them, so the driver writes straight into the vectors. SetUp moves TMPDIR into
 * the test's folder and TearDown puts it back. Handles from Connect are remembered so TearDown can
 * disconnect them before resetting the driver and the emulator. Rows repeats Fetch until the
 * cursor stops.
 */
#include "necfixture.h"

#include <cstdlib>
#include <filesystem>

#include "client.h"
#include "qorapi2/commandfiles.h"
#include "testsupport/sqlite.h"

namespace nectest {

namespace {

// Each entry gets a zero-filled buffer of capacity bytes. ptrs is appended to and never cleared,
// so each call needs empty vectors. The pointers stay valid only while store is not resized.
void Point(std::vector<std::vector<char>>& store, std::vector<char*>& ptrs, std::uint32_t n,
           std::size_t capacity) {
    store.assign(n, std::vector<char>(capacity, '\0'));
    for (auto& s : store) ptrs.push_back(s.data());
}

}  // namespace

Arrays::Arrays(std::uint32_t entries, std::size_t nameCapacity)
    : sizes(entries, -1), types(entries, 0), scales(entries, 0) {
    Point(owners, ownerPtrs, entries, nameCapacity);
    Point(tables, tablePtrs, entries, nameCapacity);
    Point(names, namePtrs, entries, nameCapacity);
    Point(titles, titlePtrs, entries, nameCapacity);
    // z borrows the vectors' storage rather than owning it, which is why the header forbids
    // copying an Arrays.
    z.entries = entries;
    z.sizes = sizes.data();
    z.owners = ownerPtrs.data();
    z.tables = tablePtrs.data();
    z.names = namePtrs.data();
    z.titles = titlePtrs.data();
    // The driver learns each name buffer's size from this field; the title, owner and table
    // buffers share the same capacity.
    z.nameCapacity = nameCapacity;
    z.types = types.data();
    z.scales = scales.data();
}

NecTest::NecTest() : driver_(nec::LibraryClient(), qorapi2::CommandFiles()) {}

void NecTest::SetUp() {
    // Answer files go to a folder of this test's own.
    if (const char* t = std::getenv("TMPDIR")) tmpdir_ = t;
    std::filesystem::create_directories(folder_ / "tmp");
    ::setenv("TMPDIR", (folder_ / "tmp").c_str(), 1);
    // The emulator is reset before its database folder is set, so nothing from an earlier test
    // carries over.
    necrdb::Reset();
    necrdb::SetDatabaseFolder(folder_.path());
    // ITEMS has a NULL in most columns of some row, which the tests use to check how null values
    // are fetched.
    testsupport::SqliteDb main(folder_ / "S1.db");
    main.Exec(
        "CREATE TABLE ITEMS(ID INTEGER PRIMARY KEY, NAME VARCHAR(20), NAMEJ NCHAR(10), "
        "PRICE DECIMAL(7,2), RATE FLOAT, NOTE CHAR(300));"
        "INSERT INTO ITEMS VALUES(1, 'pen', 'ペン', 1.5, 1500, NULL);"
        "INSERT INTO ITEMS VALUES(2, 'ink', NULL, 12.25, 0.025, 'x');"
        "INSERT INTO ITEMS VALUES(3, NULL, '墨', -2, NULL, NULL);");
    // The owner databases are named after the server and the owner, S1.O.db and S1.P.db, next to
    // S1.db.
    testsupport::SqliteDb o(folder_ / "S1.O.db");
    o.Exec(
        "CREATE TABLE T(A VARCHAR(10), B DECIMAL(35,5), K INTEGER);"
        "CREATE TABLE U(K INTEGER, C NCHAR(4));"
        "INSERT INTO T VALUES('a1', 12.5, 1); INSERT INTO T VALUES('a2', NULL, 2);"
        "INSERT INTO T VALUES('a3', -7.25, 2);"
        "INSERT INTO U VALUES(1, '一'); INSERT INTO U VALUES(2, '二');");
    testsupport::SqliteDb p(folder_ / "S1.P.db");
    p.Exec("CREATE TABLE W(D CHAR(3)); INSERT INTO W VALUES('d');");
}

void NecTest::TearDown() {
    // Connections are closed before the driver's Reset and the emulator's Reset.
    for (std::int32_t h : handles_) driver_.Disconnect(h);
    driver_.Reset();
    necrdb::Reset();
    if (tmpdir_) {
        ::setenv("TMPDIR", tmpdir_->c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
}

std::int32_t NecTest::Connect(std::int32_t rdbKind, necrdb::Environment env) {
    necrdb::SetEnvironment(env);
    std::int32_t handle = 0;
    // Only RIQS2 gets the three extra connect arguments; every other kind gets empty strings in
    // those positions.
    const bool riqs2 = rdbKind == RDB_RIQS2;
    const std::int32_t r =
        driver_.Connect("S1", "USER1", "secret", "", "", riqs2 ? "/rdb" : "", riqs2 ? "work" : "",
                        riqs2 ? "SCH" : "", rdbKind, &handle);
    EXPECT_EQ(r, ZAN_OK) << ErrorOf(handle);
    // A handle is kept only when the connect succeeded, so TearDown never disconnects one that
    // failed.
    if (r == ZAN_OK) handles_.push_back(handle);
    return handle;
}

std::string NecTest::ErrorOf(std::int32_t handle) {
    char text[2048] = {};
    std::size_t length = sizeof text;
    // When the driver cannot give an error text, the caller gets "<no text>" instead of an empty
    // string.
    if (driver_.Error(handle, ZAN_ERR_GET, text, &length) != ZAN_OK) return "<no text>";
    return text;
}

Row NecTest::Fetch(std::int32_t handle, std::size_t count) {
    // Every value buffer holds 1024 zero bytes. A value the driver leaves unwritten therefore
    // reads as an empty string.
    std::vector<std::vector<char>> buffers(count, std::vector<char>(1024, '\0'));
    std::vector<ZanValue> values(count);
    for (std::size_t i = 0; i < count; ++i) values[i] = {buffers[i].data(), buffers[i].size(), 0};
    Row row;
    row.code = driver_.Fetch(handle, values.data(), static_cast<std::uint32_t>(count));
    // The values are copied whatever the code, so a caller can also read a row that comes with
    // ZAN_END.
    for (std::size_t i = 0; i < count; ++i) row.values.emplace_back(buffers[i].data());
    return row;
}

std::vector<std::string> NecTest::Rows(std::int32_t handle, std::size_t count) {
    std::vector<std::string> out;
    for (;;) {
        const Row row = Fetch(handle, count);
        // The first code other than ZAN_CONTINUE ends the loop, and the row that came with it is
        // not added to the output.
        if (row.code != ZAN_CONTINUE) {
            EXPECT_EQ(row.code, ZAN_END) << ErrorOf(handle);
            return out;
        }
        std::string line;
        for (std::size_t i = 0; i < count; ++i) line += (i ? "|" : "") + row.values[i];
        out.push_back(line);
    }
}

void NecTest::Exec(const std::string& sql) {
    // Opening S1.db directly goes around the driver, so these changes and reads do not appear in
    // the emulator's journal.
    testsupport::SqliteDb db(folder_ / "S1.db");
    db.Exec(sql);
}

std::vector<std::string> NecTest::Query(const std::string& sql) {
    testsupport::SqliteDb db(folder_ / "S1.db");
    return db.Query(sql);
}

}  // namespace nectest
