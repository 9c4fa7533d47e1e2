// The slot table, error texts and a scripted session, through the test
// driver module loaded as the API object loads a driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "flatfixtures.h"
#include "testmodule.h"
#include "testsupport/tempfolder.h"
#include "text/encoding.h"

namespace {

using zantest::Driver;
using zantest::TestModule;

class DriverModule : public ::testing::Test {
  protected:
    // The module is built once for the whole suite, and the Driver is bound to it by reference, so
    // module_ must exist before driver_ is made.
    static void SetUpTestSuite() {
        module_ = new TestModule;
        driver_ = new Driver(*module_);
    }
    // Deleted in the reverse of creation order because driver_ holds a reference to module_.
    static void TearDownTestSuite() {
        delete driver_;
        delete module_;
    }
    // Every test starts and ends at driver kind 1 with no slot taken; the first test relies on
    // this when it expects handle 1 from its first connect.
    void SetUp() override { d().reset(1); }
    void TearDown() override { d().reset(1); }
    static const Driver& d() { return *driver_; }

    static TestModule* module_;
    static Driver* driver_;
};

TestModule* DriverModule::module_ = nullptr;
Driver* DriverModule::driver_ = nullptr;

// Handles are slot numbers from 1 to 1000, handed out in ascending order. Once all 1000 are taken,
// ZAN_CONNECT_OVER is returned and the slot table stays full.
TEST_F(DriverModule, TheThousandAndFirstConnectIsRefusedAndTheLowestFreeSlotComesBack) {
    for (std::int32_t expected = 1; expected <= 1000; ++expected) {
        std::int32_t h = 0;
        ASSERT_EQ(d().Connect(&h), ZAN_OK);
        ASSERT_EQ(h, expected);
    }
    std::int32_t h = -1;
    EXPECT_EQ(d().Connect(&h), ZAN_CONNECT_OVER);

    EXPECT_EQ(d().disconnect(500), ZAN_OK);
    EXPECT_EQ(d().disconnect(7), ZAN_OK);
    // A slot that is already free refuses a second disconnect with ZAN_NOT_CONNECT instead of
    // succeeding twice.
    EXPECT_EQ(d().disconnect(7), ZAN_NOT_CONNECT);
    // The two freed slots come back, 7 before 500. After both are retaken, the table is full
    // again.
    ASSERT_EQ(d().Connect(&h), ZAN_OK);
    EXPECT_EQ(h, 7);
    ASSERT_EQ(d().Connect(&h), ZAN_OK);
    EXPECT_EQ(h, 500);
    EXPECT_EQ(d().Connect(&h), ZAN_CONNECT_OVER);

    // 0 and -1 lie below the handle range and 1001 lies above it, so none of them can name a
    // connection.
    for (std::int32_t bad : {0, -1, 1001}) EXPECT_EQ(d().disconnect(bad), ZAN_NOT_CONNECT);
}

// A failed connect still takes a slot, so that its error text can be read. The slot is given back
// only by a successful zan error read, with either ZAN_ERR_GET or ZAN_ERR_NOTGET.
TEST_F(DriverModule, AFailedConnectKeepsItsSlotUntilZanErrorOfEitherKind) {
    for (std::int32_t kind : {ZAN_ERR_GET, ZAN_ERR_NOTGET}) {
        SCOPED_TRACE(kind);
        // The loop runs once per kind. Resetting here lets each pass start again at slot 1, so the
        // failed connect lands on slot 2.
        d().reset(1);
        std::int32_t first = 0;
        ASSERT_EQ(d().Connect(&first), ZAN_OK);
        // Scripts the coming connect to fail with this diagnostic. The failing call still writes
        // its slot number into the handle.
        d().failConnects(1, 1001, "ORA-12154: TNS:could not resolve");
        std::int32_t failed = 0;
        ASSERT_EQ(d().Connect(&failed), ZAN_ERROR);
        EXPECT_EQ(failed, 2);

        // The slot is taken, but no request goes through it.
        std::int32_t next = 0;
        ASSERT_EQ(d().Connect(&next), ZAN_OK);
        EXPECT_EQ(next, 3);
        EXPECT_EQ(d().transact(failed, ZAN_TRANSACT_COMMIT), ZAN_NOT_CONNECT);
        EXPECT_EQ(d().disconnect(failed), ZAN_NOT_CONNECT);

        // Measuring never frees the slot.
        std::size_t length = 0;
        // A null buffer only measures: the call returns ZAN_AREA_OVER and sets length to the
        // text's byte count plus the terminator.
        EXPECT_EQ(d().error(failed, ZAN_ERR_GET, nullptr, &length), ZAN_AREA_OVER);
        // The stored text is the driver's own Japanese message, then CRLF and two spaces, then the
        // diagnostic given to failConnects.
        const std::string text = "接続できませんでした。\r\n  ORA-12154: TNS:could not resolve";
        EXPECT_EQ(length, text.size() + 1);
        length = 0;
        // A second measurement still finds the text, which shows that the first one left the slot
        // taken.
        EXPECT_EQ(d().error(failed, ZAN_ERR_GET, nullptr, &length), ZAN_AREA_OVER);

        std::string buffer(200, '#');
        length = buffer.size();
        // Both kinds succeed and free the slot. ZAN_ERR_GET copies the text, while ZAN_ERR_NOTGET
        // leaves all 200 '#' bytes untouched.
        EXPECT_EQ(d().error(failed, kind, buffer.data(), &length), ZAN_OK);
        if (kind == ZAN_ERR_GET) {
            EXPECT_EQ(std::string(buffer.c_str()), text);
        }
        if (kind == ZAN_ERR_NOTGET) {
            EXPECT_EQ(buffer, std::string(200, '#'));
        }
        length = buffer.size();
        // The slot was freed by the read above, so the same handle is no longer connected.
        EXPECT_EQ(d().error(failed, kind, buffer.data(), &length), ZAN_NOT_CONNECT);

        std::int32_t again = 0;
        // The freed slot is the only gap below slot 3, so the next connect reuses it.
        ASSERT_EQ(d().Connect(&again), ZAN_OK);
        EXPECT_EQ(again, failed);
    }
}

// Handles outside 1 to 1000 and slots that are not connected give ZAN_NOT_CONNECT. An unknown kind
// (2) and a null length pointer give ZAN_INVALID_PARAM.
TEST_F(DriverModule, ZanErrorChecksHandleAndKind) {
    std::int32_t h = 0;
    ASSERT_EQ(d().Connect(&h), ZAN_OK);
    char buffer[16];
    std::size_t length = sizeof buffer;
    EXPECT_EQ(d().error(0, ZAN_ERR_GET, buffer, &length), ZAN_NOT_CONNECT);
    EXPECT_EQ(d().error(1001, ZAN_ERR_GET, buffer, &length), ZAN_NOT_CONNECT);
    EXPECT_EQ(d().error(h + 1, ZAN_ERR_GET, buffer, &length), ZAN_NOT_CONNECT);
    EXPECT_EQ(d().error(h, 2, buffer, &length), ZAN_INVALID_PARAM);
    EXPECT_EQ(d().error(h, ZAN_ERR_GET, buffer, nullptr), ZAN_INVALID_PARAM);
    // An open connection without an error has the empty text.
    EXPECT_EQ(d().error(h, ZAN_ERR_GET, buffer, &length), ZAN_OK);
    // The empty text still needs one byte, for the terminator alone.
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(buffer[0], '\0');
    // ZAN_ERR_NOTGET copies nothing, so it accepts a null buffer and a null length.
    EXPECT_EQ(d().error(h, ZAN_ERR_NOTGET, nullptr, nullptr), ZAN_OK);
}

TEST_F(DriverModule, ErrorTextAtCapacityZeroExactAndOneShort) {
    std::int32_t h = 0;
    ASSERT_EQ(d().Connect(&h), ZAN_OK);
    d().addColumn("A", 2, 1, -1);
    // Makes the next ZanQuerySQL step fail. The stored text is the driver's prefix, CRLF, two
    // spaces, then this diagnostic.
    d().failNext("ZanQuerySQL", 1012, "ORA-00942: 表またはビューが存在しません。");
    std::int32_t size = 0;
    ZanColumns columns;
    columns.entries = 1;
    columns.sizes = &size;
    ASSERT_EQ(d().querySql(h, ZAN_TRCTL_AUTO, "SELECT A FROM T", &columns, nullptr), ZAN_ERROR);
    const std::string text =
        "oparseでエラーになりました。\r\n  ORA-00942: 表またはビューが存在しません。";

    struct Case {
        std::size_t capacity;
        std::int32_t result;
        std::string copied;
    };
    // One short cuts the final "。" (three bytes) whole.
    const std::string oneShort = text.substr(0, text.size() - 3);
    // There are three cases. Capacity 0 passes a null buffer and only measures. A capacity of
    // size+1 fits exactly. A capacity of size leaves room for size-1 bytes plus the terminator, so
    // the three-byte final character is dropped whole and size-3 bytes are copied.
    for (const Case& c : {Case{0, ZAN_AREA_OVER, ""}, Case{text.size() + 1, ZAN_OK, text},
                          Case{text.size(), ZAN_AREA_OVER, oneShort}}) {
        SCOPED_TRACE(c.capacity);
        // The four bytes past the capacity are guards and must stay '#', which proves that nothing
        // is written beyond the given length.
        std::string buffer(c.capacity + 4, '#');
        std::size_t length = c.capacity;
        EXPECT_EQ(d().error(h, ZAN_ERR_GET, c.capacity ? buffer.data() : nullptr, &length),
                  c.result);
        // The full size plus the terminator is reported whether or not the text fit.
        EXPECT_EQ(length, text.size() + 1);
        if (c.capacity) {
            EXPECT_EQ(std::string(buffer.c_str()), c.copied);
        }
        EXPECT_EQ(buffer.substr(c.capacity), "####");
    }
}

TEST_F(DriverModule, LongOracleTextIntoASmallBuffer) {
    std::string diagnostic;
    for (int i = 0; i < 2500; ++i) diagnostic += "表";  // 5000 CP932 bytes
    // Each driver kind caps the stored text by its CP932 byte count: 4499 for kind 1, 499 for kind
    // 2 and 1023 for kind 4. A two-byte character is never split, so the text may end one byte
    // under the cap.
    for (std::int32_t kind : {1, 2, 4}) {
        SCOPED_TRACE(kind);
        // reset(kind) switches the driver and also frees every slot, so each pass connects afresh.
        d().reset(kind);
        std::int32_t h = 0;
        ASSERT_EQ(d().Connect(&h), ZAN_OK);
        d().addColumn("A", 2, 1, -1);
        d().failNext("ZanQuerySQL", 1004, diagnostic.c_str());
        std::int32_t size = 0;
        ZanColumns columns;
        columns.entries = 1;
        columns.sizes = &size;
        ASSERT_EQ(d().querySql(h, ZAN_TRCTL_AUTO, "SELECT A FROM T", &columns, nullptr), ZAN_ERROR);
        const std::string whole = d().ErrorText(h);
        const std::size_t limit = kind == 1 ? 4499 : kind == 2 ? 499 : 1023;
        EXPECT_LE(Cp932ByteCount(whole), limit);
        EXPECT_GE(Cp932ByteCount(whole), limit - 1);
        EXPECT_TRUE(IsValidUtf8(whole));

        // Into 500 bytes: cut on a character, the full size reported.
        std::string buffer(500, '#');
        std::size_t length = buffer.size();
        // The text fits in 500 bytes only when whole.size() + 1 <= 500, which is the same as
        // whole.size() < 500.
        EXPECT_EQ(d().error(h, ZAN_ERR_GET, buffer.data(), &length),
                  whole.size() < 500 ? ZAN_OK : ZAN_AREA_OVER);
        EXPECT_EQ(length, whole.size() + 1);
        const std::string cut(buffer.c_str());
        // The copy is at most 499 bytes plus the terminator. It is a prefix of the whole text and
        // valid UTF-8, which shows that the cut falls between characters.
        EXPECT_LE(cut.size(), 499u);
        EXPECT_TRUE(whole.starts_with(cut));
        EXPECT_TRUE(IsValidUtf8(cut));
    }
}

TEST_F(DriverModule, ThreadsConnectingAtOnceNeverShareASlot) {
    // 8 threads times 100 connects is 800, below the 1000 slots, so ZAN_CONNECT_OVER cannot occur.
    // Each call must either get a slot or return ZAN_IN_PROCESS.
    constexpr int kThreads = 8;
    constexpr int kEach = 100;
    for (std::int32_t kind : {4, 1}) {
        SCOPED_TRACE(kind);
        d().reset(kind);
        // Each thread writes only to its own index in handles and inProcess, so these vectors need
        // no lock.
        std::vector<std::vector<std::int32_t>> handles(kThreads);
        std::vector<int> inProcess(kThreads, 0);
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                // A spin barrier: no thread begins connecting until all eight have started, which
                // makes the connects overlap.
                ready.fetch_add(1);
                while (ready.load() < kThreads) {
                }
                for (int i = 0; i < kEach; ++i) {
                    std::int32_t h = 0;
                    const std::int32_t r = d().Connect(&h);
                    if (r == ZAN_OK) handles[t].push_back(h);
                    if (r == ZAN_IN_PROCESS) ++inProcess[t];
                }
            });
        }
        for (std::thread& t : threads) t.join();
        std::set<std::int32_t> distinct;
        std::size_t total = 0;
        int refused = 0;
        for (int t = 0; t < kThreads; ++t) {
            distinct.insert(handles[t].begin(), handles[t].end());
            total += handles[t].size();
            refused += inProcess[t];
        }
        // Equal counts mean no handle was given to two callers.
        EXPECT_EQ(distinct.size(), total);
        // Every call is counted, either as a slot or as ZAN_IN_PROCESS; any other result would
        // leave this sum short.
        EXPECT_EQ(total + refused, std::size_t{kThreads * kEach});
        // Only the driver whose search clears the busy flag turns a connect away.
        if (kind == 4) {
            EXPECT_EQ(refused, 0);
        }
        // Every handle that was handed out must be connected, so each one disconnects with ZAN_OK.
        for (std::int32_t h : distinct) EXPECT_EQ(d().disconnect(h), ZAN_OK);
    }
}

TEST_F(DriverModule, AScriptedSession) {
    std::int32_t h = 0;
    ASSERT_EQ(d().Connect(&h), ZAN_OK);
    // addColumn's numbers come back below as size, type and scale, in that order: EMPNO is 5, 2, 0
    // and ENAME is 11, 1, -1.
    d().addColumn("EMPNO", 5, 2, 0);
    d().addColumn("ENAME", 11, 1, -1);
    const char* row1[] = {"7369", "SMITH"};
    const char* row2[] = {"7499", nullptr};
    d().addRow(row1, 2);
    d().addRow(row2, 2);

    // Three entries are given for two columns. The third stays at -1, showing that querySql writes
    // only as many entries as there are columns.
    std::int32_t sizes[3] = {-1, -1, -1};
    std::int32_t types[3] = {}, scales[3] = {};
    char n0[8], n1[8], n2[8];
    char* names[3] = {n0, n1, n2};
    ZanColumns columns;
    columns.entries = 3;
    columns.sizes = sizes;
    columns.names = names;
    columns.nameCapacity = sizeof n0;
    columns.types = types;
    columns.scales = scales;
    // A query with leading blanks under ZAN_TRCTL_USER is still taken as a query that returns
    // rows.
    ASSERT_EQ(d().querySql(h, ZAN_TRCTL_USER, "  select empno, ename from emp", &columns, nullptr),
              ZAN_OK);
    EXPECT_EQ(sizes[0], 5);
    EXPECT_EQ(sizes[1], 11);
    EXPECT_EQ(sizes[2], -1);
    EXPECT_EQ(std::string(n1), "ENAME");
    EXPECT_EQ(types[0], 2);
    EXPECT_EQ(scales[1], -1);

    // Catalog requests wait for the query.
    std::size_t length = 0;
    EXPECT_EQ(d().dbInfo(h, ZAN_INFO_OWNER, "", nullptr, &length), ZAN_IN_QUERY);

    char v0[16], v1[16];
    ZanValue values[2] = {{v0, sizeof v0, 0}, {v1, sizeof v1, 0}};
    // Each row gives ZAN_CONTINUE, and the call after the last row gives ZAN_END. After that the
    // query is closed, so both fetch and cancel give ZAN_NO_DATA.
    ASSERT_EQ(d().fetch(h, values, 2), ZAN_CONTINUE);
    EXPECT_EQ(std::string(v0), "7369");
    EXPECT_EQ(std::string(v1), "SMITH");
    ASSERT_EQ(d().fetch(h, values, 2), ZAN_CONTINUE);
    EXPECT_EQ(std::string(v1), "");  // NULL is the empty text
    EXPECT_EQ(d().fetch(h, values, 2), ZAN_END);
    EXPECT_EQ(d().fetch(h, values, 2), ZAN_NO_DATA);
    EXPECT_EQ(d().cancel(h), ZAN_NO_DATA);

    // A statement that is not a query reports its rows; no keyword needs option 0.
    d().setRowsProcessed(3);
    std::int32_t processed = 0;
    EXPECT_EQ(d().querySql(h, ZAN_TRCTL_AUTO, "UPDATE EMP SET SAL = 0", nullptr, &processed),
              ZAN_OK);
    EXPECT_EQ(processed, 3);
    // MERGE is refused with ZAN_NOTALLOW_SQL until ZAN_OPTION_ANY_STATEMENT is set to 1 on this
    // handle.
    EXPECT_EQ(d().querySql(h, ZAN_TRCTL_AUTO, "MERGE INTO EMP", nullptr, &processed),
              ZAN_NOTALLOW_SQL);
    EXPECT_EQ(d().setOption(h, ZAN_OPTION_ANY_STATEMENT, nullptr, 1), ZAN_OK);
    EXPECT_EQ(d().querySql(h, ZAN_TRCTL_AUTO, "MERGE INTO EMP", nullptr, &processed), ZAN_OK);
    EXPECT_EQ(d().setOption(h, ZAN_OPTION_NUMEXP, nullptr, 1), ZAN_INVALID_PARAM);
    EXPECT_EQ(d().transact(h, 2), ZAN_INVALID_PARAM);

    // A catalog answer measured, then asked for with the size it gave.
    const char* line[] = {"SCOTT", "EMP"};
    // Each catalog line comes back as its values joined by a tab and ended by CRLF.
    d().addCatalogLine(ZAN_INFO_TABLE, line, 2);
    length = 0;
    // The measured length includes the terminator, so a buffer of exactly that size succeeds.
    EXPECT_EQ(d().dbInfo(h, ZAN_INFO_TABLE, "SCOTT", nullptr, &length), ZAN_AREA_OVER);
    std::string answer(length, '#');
    EXPECT_EQ(d().dbInfo(h, ZAN_INFO_TABLE, "SCOTT", answer.data(), &length), ZAN_OK);
    EXPECT_EQ(std::string(answer.c_str()), "SCOTT\tEMP\r\n");
    EXPECT_EQ(d().disconnect(h), ZAN_OK);
    // After the disconnect, the handle names no connection, even for catalog requests.
    EXPECT_EQ(d().dbInfo(h, ZAN_INFO_TABLE, "SCOTT", answer.data(), &length), ZAN_NOT_CONNECT);
}

TEST_F(DriverModule, FileInfoReadsFlatFilesAndLeavesCompoundOnesToTheirReader) {
    testsupport::TempFolder dir;
    const flatfix::KindLayout& oracle = flatfix::kKinds[0];
    const std::string flat = (dir / "flat.kqf").string();
    testsupport::WriteFileBytes(flat, flatfix::FileBytes(oracle, flatfix::RichFile(oracle, 3)));
    const std::string compound = (dir / "compound.kqf").string();
    // A file that starts with these eight bytes, padded with zeros to 512 bytes in all.
    testsupport::WriteFileBytes(
        compound, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + std::string(504, '\0'));
    // Scripts the answer of the compound-file reader, so ZAN_COM_NOTFOUND below shows that a call
    // was passed on to it.
    d().setCompoundAnswer(ZAN_COM_NOTFOUND);

    std::size_t length = 0;
    EXPECT_EQ(d().fileInfo(0, flat.c_str(), nullptr, &length, 0), ZAN_AREA_OVER);
    EXPECT_EQ(length, 56u);
    std::string records(length, '#');
    // The records begin with the command name "Cmd1" and its terminator.
    EXPECT_EQ(d().fileInfo(0, flat.c_str(), records.data(), &length, 0), ZAN_OK);
    EXPECT_EQ(records.substr(0, 5), std::string("Cmd1\0", 5));
    EXPECT_EQ(d().fileInfo(0, compound.c_str(), records.data(), &length, 0), ZAN_COM_NOTFOUND);
    // A missing file is no clear flat file: it goes to the reader of compound
    // files too.
    EXPECT_EQ(d().fileInfo(0, (dir / "none.kqf").c_str(), records.data(), &length, 0),
              ZAN_COM_NOTFOUND);
    // The NEC driver reads no Oracle file.
    d().reset(2);
    length = records.size();
    EXPECT_EQ(d().fileInfo(0, flat.c_str(), records.data(), &length, 0), ZAN_NOT_COMFILE);
}

// The command buffer exports are found by their plain names, and take the
// driver's own layout: a DB2 file's command round-trips, an Oracle file is
// not one of its files.
TEST_F(DriverModule, CommandBufferExports) {
    testsupport::TempFolder dir;
    const flatfix::KindLayout& db2 = flatfix::kKinds[3];
    const std::string path = (dir / "db2.kqf").string();
    flatfix::FileLayout f;
    f.owners = {"O"};
    f.tables = {{0, "T"}};
    f.columns = {{0, 1, "A"}};
    flatfix::Block b;
    b.lines = {{0, 0, 0, 0, "1"}};
    f.commands = {flatfix::TableRecord(db2, 3, "Cmd1", {}, {{0, b}})};
    const std::string bytes = flatfix::FileBytes(db2, f);
    testsupport::WriteFileBytes(path, bytes);
    // Kind 4 is the driver whose layout matches kKinds[3], the layout the file was written with.
    d().reset(4);
    std::size_t length = 0;
    ASSERT_EQ(d().commandInfo(path.c_str(), "Cmd1", nullptr, &length), ZAN_AREA_OVER);
    EXPECT_EQ(length, 335u + 1132);
    std::string buffer(length, '\0');
    ASSERT_EQ(d().commandInfo(path.c_str(), "Cmd1", buffer.data(), &length), ZAN_OK);
    // Writing back the buffer exactly as commandInfo returned it leaves the file byte for byte
    // unchanged.
    EXPECT_EQ(d().modifyCommand(path.c_str(), "Cmd1", buffer.data(), buffer.size()), ZAN_OK);
    EXPECT_EQ(testsupport::ReadFileBytes(path), bytes);
    // Under kind 1, the same file is not recognised, so even a measuring call is refused.
    d().reset(1);
    EXPECT_EQ(d().commandInfo(path.c_str(), "Cmd1", nullptr, &length), ZAN_NOT_COMFILE);
}

}  // namespace
