// The NEC RDB client emulator, driven through its five functions as the
// driver drives them: request blocks, describe areas and answer files byte by
// byte.
#include "dbclient/necrdb.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "testsupport/sqlite.h"
#include "testsupport/tempfolder.h"
#include "text/encoding.h"

namespace {

using namespace necrdb;

// Tests the NEC RDB client emulator against a folder of two SQLite files, calling it the way the
// driver does: a zeroed request block is filled byte by byte before each call. Helpers write the
// session number, statement letter, host-variable entries and answer-file address at the block's
// offsets. They read back the row count, detail status and error text. The tests cover the
// environment answer, refused connects, changes ended by commit or rollback, describing and
// fetching a cursor into host buffers, fetch failures, the fixed-record answer files, and injected
// failures with the journal they leave. Statements go out as CP932 text, and error texts come back
// in CP932.
std::string Cp(std::string_view utf8) {
    return *Utf8ToCp932(utf8);
}

class NecRdbTest : public ::testing::Test {
  protected:
    // Reset is called both here and in TearDown, so each test starts after the environment and
    // failures set by SetEnvironment and the Fail calls have been reset.
    void SetUp() override {
        Reset();
        SetDatabaseFolder(folder_.path());
        // S1.db is the database that a connect to "S1" opens. Row 2 has NULL NAME and NAMEJ and a
        // negative price, which the second fetch of the cursor test reads.
        testsupport::SqliteDb db(folder_ / "S1.db");
        db.Exec(
            "CREATE TABLE T(ID INTEGER PRIMARY KEY, NAME VARCHAR(20), NAMEJ NCHAR(5), "
            "PRICE DECIMAL(7,2), RATE FLOAT, BLOBBY BLOB);"
            "INSERT INTO T VALUES(1, 'abc', '日本語', 12.5, 1.25, NULL);"
            "INSERT INTO T VALUES(2, NULL, NULL, -3, NULL, NULL);");
        // S1.SALES.db holds a table of the SALES owner, which the table-list answer file reports
        // with that owner.
        testsupport::SqliteDb owner(folder_ / "S1.SALES.db");
        owner.Exec(
            "CREATE TABLE ORDERS(NO INTEGER, ITEM CHAR(4)); INSERT INTO ORDERS VALUES(7,'x');");
        // Every request call receives only the block, so the session number from this connect must
        // be stored in it at kSession.
        session_ = NecRdbConnect("S1");
        ASSERT_GE(session_, 0);
        // Zeroing the block leaves every field that a test does not set at zero.
        std::memset(block_, 0, sizeof block_);
        Put32(kSession, static_cast<std::uint32_t>(session_));
    }
    void TearDown() override { Reset(); }

    void Put32(std::size_t at, std::uint32_t v) { Store32(block_ + at, v); }
    std::uint32_t Get32(std::size_t at) const { return Load32(block_ + at); }
    std::uint16_t Get16(const unsigned char* p) const { return Load16(p); }
    void PutAddress(std::size_t at, const void* p) { StoreAddress(block_ + at, p); }

    // Sends a statement without a data buffer or length, so it only suits statements whose answer
    // fits in the block.
    std::int16_t Send(char letter, const std::string& statement) {
        block_[kLetter] = static_cast<unsigned char>(letter);
        std::string text = Cp(statement);
        return NecRdbRequest(block_, text.data(), nullptr, nullptr);
    }

    // A session number or a negative connect or release code can serve as the code. The text comes
    // back as exactly `length` CP932 bytes and is converted to UTF-8. A failing detail call gives
    // "" instead.
    std::string Detail(std::int32_t code) {
        char text[kDetailTextSize] = {};
        std::int16_t a = 0, b = 0, length = 0;
        if (NecRdbErrorDetail(code, &a, &b, text, &length) != 0) return "";
        return Cp932ToUtf8Lossy(std::string(text, static_cast<std::size_t>(length)));
    }

    // Lays out one value and one indicator entry per column.
    struct Host {
        std::uint8_t kind;
        std::uint16_t length;
        std::uint16_t scale;
        std::vector<char> buffer;
        // The client writes kNullIndicator here when the column's value is NULL.
        std::int32_t indicator = 0;
    };
    // Each column takes two entries: its value entry, then a 4-byte integer indicator entry that
    // points at Host::indicator. The count byte is therefore twice the number of columns; for
    // three columns it is 6, with value entries at 0, 2 and 4 times kEntrySize. The block keeps
    // raw buffer addresses, so the host vector must not reallocate before the request.
    void Entries(std::vector<Host>& host) {
        block_[kHostCount] = static_cast<unsigned char>(2 * host.size());
        for (std::size_t i = 0; i < host.size(); ++i) {
            unsigned char* v = block_ + kHostEntries + 2 * i * kEntrySize;
            unsigned char* ind = v + kEntrySize;
            v[kEntryKind] = host[i].kind;
            Store16(v + kEntryLength, host[i].length);
            Store16(v + kEntryScale, host[i].scale);
            StoreAddress(v + kEntryAddress, host[i].buffer.data());
            ind[kEntryKind] = kKindInteger;
            Store16(ind + kEntryLength, 4);
            StoreAddress(ind + kEntryAddress, &host[i].indicator);
        }
    }
    // Rewrites the entries on every call, so addresses stay current even if the vector moved. It
    // sends letter 'D' with an 8000-byte data area and its length.
    std::int16_t FetchInto(std::vector<Host>& host, const std::string& statement) {
        Entries(host);
        std::vector<char> data(8000);
        std::int32_t length = 8000;
        block_[kLetter] = 'D';
        std::string text = Cp(statement);
        return NecRdbRequest(block_, text.data(), data.data(), &length);
    }

    testsupport::TempFolder folder_;
    std::int32_t session_ = -1;
    unsigned char block_[kRequestBlockSize];
};

// Each case sets an environment and then asks for the 'I' answer. The 0xEE fill shows which bytes
// the client wrote. The third boolean appears as '1' or '0' at kEnvFetchT, and the fourth adds
// kEnvCanSelect to the flags.
TEST_F(NecRdbTest, EnvironmentAnswerCarriesTheConfiguredCodesAndFlags) {
    struct Case {
        Environment env;
        const char* os;
        const char* rdb;
        char fetch;
        std::uint8_t flags;
    } cases[] = {
        {{"A6", "RQ", false, true}, "A6", "RQ", '0', kEnvCanSelect},
        {{"IT", "AR", true, false}, "IT", "AR", '1', 0},
    };
    for (const Case& c : cases) {
        SetEnvironment(c.env);
        unsigned char answer[kEnvironmentSize];
        std::memset(answer, 0xEE, sizeof answer);
        block_[kLetter] = 'I';
        ASSERT_EQ(NecRdbRequest(block_, answer, nullptr, nullptr), kDone);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(answer + kEnvOs), 2), c.os);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(answer + kEnvRdb), 2), c.rdb);
        EXPECT_EQ(answer[kEnvFetchT], c.fetch);
        EXPECT_EQ(answer[kEnvFlags], c.flags);
    }
}

// Refused names: an unknown file, a name that steps out of the folder, a name with an extension,
// and an empty name.
TEST_F(NecRdbTest, ConnectNeedsAPlainNameOfAnExistingFile) {
    for (const char* bad : {"NONE", "../S1", "S1.db", ""}) {
        EXPECT_LT(NecRdbConnect(bad), 0) << bad;
    }
    EXPECT_NE(Detail(-1001), "");
}

// The UPDATE touches both rows, so the count is 2. The rollback undoes RATE = 2, so after deleting
// ID 2 and committing, the check reads the old rate: "1|1.25".
TEST_F(NecRdbTest, ChangingStatementsCountRowsAndTransactionsEndWithCommitOrRollback) {
    ASSERT_EQ(Send('D', "UPDATE T SET RATE = 2"), kDone);
    EXPECT_EQ(Get32(kAnswerCount), 2u);
    ASSERT_EQ(Send('D', "ROLLBACK WORK"), kDone);
    ASSERT_EQ(Send('D', "DELETE FROM T WHERE ID = 2"), kDone);
    EXPECT_EQ(Get32(kAnswerCount), 1u);
    ASSERT_EQ(Send('D', "COMMIT WORK"), kDone);
    testsupport::SqliteDb check(folder_ / "S1.db");
    EXPECT_EQ(check.Query("SELECT ID, RATE FROM T"), std::vector<std::string>{"1|1.25"});

    // Two statements in one text are refused, as is bad SQL, with a detail.
    EXPECT_NE(Send('D', "DELETE FROM T; DROP TABLE T"), kDone);
    EXPECT_NE(Send('D', "UPDATE NOPE SET X = 1"), kDone);
    // After the failure the detail status is no longer six blanks.
    EXPECT_NE(std::string(reinterpret_cast<char*>(block_ + kDetailStatus), 6), "      ");
    // The detail text of the session includes the missing table's name.
    EXPECT_NE(Detail(session_).find("NOPE"), std::string::npos);
}

TEST_F(NecRdbTest, CursorIsDescribedAndFetchedWithinEachHostVariable) {
    ASSERT_EQ(Send('D',
                   "DECLARE CSR1 CURSOR FOR SELECT ID, NAME, NAMEJ, PRICE, RATE, COUNT(*) AS N "
                   "FROM T GROUP BY ID ORDER BY ID"),
              kDone);
    // A FETCH before OPEN is refused.
    EXPECT_NE(Send('D', "FETCH CSR1 USING DESCRIPTOR"), kDone) << "not open yet";
    ASSERT_EQ(Send('D', "OPEN CSR1"), kDone);

    // The describe area is blank-filled, with the cursor name at its start. The value 1 and the
    // statement-block size are copied in native byte order.
    std::vector<unsigned char> area(kDescribeAreaSize, ' ');
    std::memcpy(area.data(), "CSR1", 4);
    const std::uint32_t one = 1, size = kStatementBlockSize;
    std::memcpy(area.data() + kDescribeOne, &one, 4);
    std::memcpy(area.data() + kDescribeTextSize, &size, 4);
    char text[kStatementBlockSize] = {};
    // The host count is a two-byte field, low byte first, that starts at kMaxHostVariables. After
    // the describe it reads 12, which is six columns times two entries.
    block_[kHostCount] = static_cast<unsigned char>(kMaxHostVariables & 0xFF);
    block_[kHostCount + 1] = static_cast<unsigned char>(kMaxHostVariables >> 8);
    // The describe writes the fetch statement into text, and the fetches below send it unchanged.
    ASSERT_EQ(NecRdbDescribe(block_, area.data(), text), kDone);
    ASSERT_EQ(Get16(area.data() + kDescribeCount), 6);
    EXPECT_EQ(Get16(block_ + kHostCount), 12);
    struct Want {
        std::uint8_t kind;
        std::uint16_t length, scale;
        const char* name;
    } want[] = {{kKindInteger, 4, 0, "ID"},     {kKindChar, 20, 0, "NAME"},
                {kKindNational, 5, 0, "NAMEJ"}, {kKindDecimal, 9, 2, "PRICE"},
                {kKindFloat, 22, 0, "RATE"},    {kKindInteger, 4, 0, "N"}};
    for (std::size_t i = 0; i < std::size(want); ++i) {
        const unsigned char* e = area.data() + kDescribeEntries + i * kDescribeEntrySize;
        EXPECT_EQ(e[kDescribeEntryKind], want[i].kind) << i;
        EXPECT_EQ(Get16(e + kDescribeEntryLength), want[i].length) << i;
        EXPECT_EQ(Get16(e + kDescribeEntryScale), want[i].scale) << i;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(e + kDescribeEntryName),
                              Get16(e + kDescribeEntryNameLength)),
                  want[i].name);
    }

    // Buffers one byte longer than the stated length, filled with a marker:
    // nothing is written past the length and the NUL.
    std::vector<Host> host;
    // Integers take 4 bytes. National text takes 2 bytes per character plus a NUL, other kinds
    // take length plus a NUL, and one more '#' byte follows. NAMEJ with length 5 gets 11 + 1 = 12
    // bytes; PRICE with length 9 gets 10 + 1 = 11.
    for (const Want& w : want) {
        const std::size_t bytes =
            w.kind == kKindInteger ? 4 : (w.kind == kKindNational ? 2 : 1) * w.length + 1;
        host.push_back({w.kind, w.length, w.scale, std::vector<char>(bytes + 1, '#')});
    }
    // The first row is ID 1. The decimal comes out with its two scale digits, so 12.5 reads
    // "12.50".
    ASSERT_EQ(FetchInto(host, text), kDone);
    std::int32_t id = 0;
    std::memcpy(&id, host[0].buffer.data(), 4);
    EXPECT_EQ(id, 1);
    EXPECT_STREQ(host[1].buffer.data(), "abc");
    EXPECT_EQ(std::string(host[2].buffer.data()), Cp("日本語"));
    EXPECT_STREQ(host[3].buffer.data(), "12.50");
    EXPECT_STREQ(host[4].buffer.data(), "1.25");
    // The trailing marker byte of every buffer is untouched.
    for (const Host& h : host) EXPECT_EQ(h.buffer.back(), '#');

    // In the second row the indicators mark NAME and NAMEJ as NULL. A third fetch answers
    // kNoMoreRows, and a second CLOSE is refused.
    ASSERT_EQ(FetchInto(host, text), kDone);
    EXPECT_EQ(host[1].indicator, kNullIndicator);
    EXPECT_EQ(host[2].indicator, kNullIndicator);
    EXPECT_STREQ(host[3].buffer.data(), "-3.00");
    EXPECT_EQ(FetchInto(host, text), kNoMoreRows);
    ASSERT_EQ(Send('D', "CLOSE CSR1"), kDone);
    EXPECT_NE(Send('D', "CLOSE CSR1"), kDone);
}

TEST_F(NecRdbTest, ValueLongerThanItsHostVariableFailsTheFetch) {
    // Joining T with T2 yields one row for each of T2's two rows, all with T.ID = 1, so the cursor
    // can be fetched more than once.
    ASSERT_EQ(
        Send('D', "DECLARE CSR1 CURSOR FOR SELECT T.NAME, T.PRICE FROM T, T AS T2 WHERE T.ID = 1"),
        kDone);
    ASSERT_EQ(Send('D', "OPEN CSR1"), kDone);
    // A number that does not fit is refused, and nothing of the row is written.
    std::vector<Host> host{{kKindChar, 2, 0, std::vector<char>(4, '#')},
                           {kKindDecimal, 1, 0, std::vector<char>(3, '#')}};
    // 12.5 does not fit a decimal of length 1. The fetch answers -4, and NAME keeps its "####"
    // even though it comes first, so a row is written whole or not at all.
    EXPECT_EQ(FetchInto(host, "FETCH CSR1 INTO :QDATA0 :ICTR0, :QDATA1 :ICTR1"), -4);
    EXPECT_EQ(std::string(host[0].buffer.data(), 4), "####");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block_ + kDetailStatus), 6), "22003 ");
    // A text is cut to its length.
    host[1].length = 2;
    // With the decimal widened, NAME's "abc" is cut to two bytes plus NUL, and the fourth byte
    // keeps its marker.
    EXPECT_EQ(FetchInto(host, "FETCH CSR1 INTO :QDATA0 :ICTR0, :QDATA1 :ICTR1"), kDone);
    EXPECT_EQ(std::string(host[0].buffer.data(), 4), std::string("ab\0#", 4));
    // A fetch naming another number of pairs than the cursor has is refused.
    std::vector<Host> one{{kKindChar, 2, 0, std::vector<char>(4, '#')}};
    EXPECT_NE(FetchInto(one, "FETCH CSR1 INTO :QDATA0 :ICTR0"), kDone);
}

TEST_F(NecRdbTest, AnswerFilesHoldFixedRecordsOfTablesAndColumns) {
    const std::string file = (folder_ / "answer").string();
    // The answer file must exist before the request; the block carries the address of its path.
    testsupport::WriteFileBytes(file, "");
    PutAddress(kAnswerFile, file.c_str());
    block_[kLetter] = 'L';
    block_[kSecondLetter] = 'R';
    block_[kOption] = 'E';
    // Letter 'L' with 'R' and option 'E' writes one table record per table. That is 2 here: T from
    // S1.db and ORDERS of SALES. The count is read from the low 16 bits.
    ASSERT_EQ(NecRdbRequest(block_, nullptr, nullptr, nullptr), kDone);
    std::string bytes = testsupport::ReadFileBytes(file);
    ASSERT_EQ(Get32(kAnswerCount) & 0xFFFF, 2u);
    ASSERT_EQ(bytes.size(), 2 * kTableRecordLong);
    EXPECT_EQ(bytes.substr(0, 17), "T                ");
    EXPECT_EQ(bytes.substr(17, 3), "TBL");
    // The owner field is blank for the main database's table and holds SALES for the other file's
    // table.
    EXPECT_EQ(bytes.substr(56, 16), std::string(16, ' '));
    EXPECT_EQ(bytes.substr(72, 18), "S1" + std::string(16, ' '));
    EXPECT_EQ(bytes.substr(kTableRecordLong, 6), "ORDERS");
    EXPECT_EQ(bytes.substr(kTableRecordLong + 56, 5), "SALES");

    const std::string table = "T";
    PutAddress(kTableName, table.c_str());
    block_[kLetter] = 'G';
    block_[kOption] = 'E';
    // Letter 'G' with a table-name address writes the table's record and then one record per
    // column. For T that is 1 + 6 = 7 records.
    ASSERT_EQ(NecRdbRequest(block_, nullptr, nullptr, nullptr), kDone);
    bytes = testsupport::ReadFileBytes(file);
    ASSERT_EQ(Get32(kAnswerCount) & 0xFFFF, 7u);  // the table's record, then six columns
    ASSERT_EQ(bytes.size(), 7 * kColumnRecordLong);
    EXPECT_EQ(bytes.substr(60, 4), "TBLC");
    auto record = [&](int i) { return bytes.substr(i * kColumnRecordLong, kColumnRecordLong); };
    // record(1) is ID with its key mark. record(3) is NAMEJ with length 0005, record(4) is PRICE
    // with 0007 and scale 002 from DECIMAL(7,2), and record(6) is BLOBBY.
    EXPECT_EQ(record(1).substr(0, 2), "ID");
    EXPECT_EQ(record(1).substr(60, 4), "FLDC");
    EXPECT_EQ(record(1).substr(68, 4), "BIN2");
    EXPECT_EQ(record(1).substr(86, 3), "PKY");
    EXPECT_EQ(record(3).substr(68, 4), "NIHN");
    EXPECT_EQ(record(3).substr(72, 4), "0005");
    EXPECT_EQ(record(4).substr(68, 12), "PDEC0007    ");
    EXPECT_EQ(record(4).substr(80, 3), "002");
    EXPECT_EQ(record(6).substr(68, 4), "BLOB");

    // The client writes into the file the caller made, never through a link.
    std::filesystem::remove(file);
    std::filesystem::create_symlink(folder_ / "elsewhere", file);
    // When the path is a link to an absent file, the request fails and the link's target is not
    // created.
    EXPECT_NE(NecRdbRequest(block_, nullptr, nullptr, nullptr), kDone);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "elsewhere"));
}

TEST_F(NecRdbTest, InjectedFailuresGiveStatusDetailStatusAndText) {
    // An injected failure gives its status, detail status and text. The statement key is lower
    // case with single spaces, yet the test expects it to match "OPEN  CSR1", which has capitals
    // and two spaces.
    FailRequest('C', {-77, "RQ0077", "開始できません"});
    FailStatement("open csr1", {-88, "RQ0088", "cursor broken"});
    block_[kLetter] = 'C';
    EXPECT_EQ(NecRdbRequest(block_, nullptr, nullptr, nullptr), -77);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block_ + kDetailStatus), 6), "RQ0077");
    EXPECT_EQ(Detail(session_), "開始できません");
    ASSERT_EQ(Send('D', "DECLARE CSR1 CURSOR FOR SELECT * FROM T"), kDone);
    EXPECT_EQ(Send('D', "OPEN  CSR1"), -88);
    EXPECT_EQ(Detail(session_), "cursor broken");

    // Release and connect failures keep their text under their own negative codes.
    FailRelease({-5, "", "release refused"});
    EXPECT_EQ(NecRdbRelease(session_), -5);
    EXPECT_EQ(Detail(-5), "release refused");
    FailConnect({-9, "", "down"});
    EXPECT_EQ(NecRdbConnect("S1"), -9);
    EXPECT_EQ(Detail(-9), "down");
    // Calls that failed by injection are still entered in the journal, in call order.
    const std::vector<std::string> journal = Journal();
    EXPECT_EQ(journal.back(), "connect S1");
    EXPECT_EQ(journal[journal.size() - 2], "release");
}

}  // namespace
