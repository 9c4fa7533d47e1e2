// The remembered-logon file: files written by hand read right, written files
// equal them byte for byte, and short or hostile files stop the reading with
// what was read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "dbcommon/enums.h"
#include "designer/logon/memfile.h"
#include "logontest.h"

namespace {

using designer::DecodeRememberedLogon;
using designer::EncodeRememberedLogon;
using designer::MemFileEnd;
using designer::RememberedLogon;
using logontest::Short;

// Low byte first: Le16(0x1234) gives 0x34 then 0x12.
std::string Le16(unsigned v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
// Low half first: Le32(2) gives the bytes 02 00 00 00.
std::string Le32(unsigned v) {
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

// "売上" in CP932.
const std::string kUriage = "\x94\x84\x8F\xE3";

// An Oracle file: server, user, option, two tables.
const std::string kOracleFile = Short("ORCL") + Short("scott") + Short("") + Le32(2) +
                                Short("SCOTT") + Short(kUriage) + Short("SCOTT") + Short("EMP");

// Each file must decode as whole into the given fields, and encoding those fields must give back
// the same bytes, so reading and writing are checked against one layout.
TEST(RememberedLogonFile, HandWrittenFilesReadRightAndWrittenFilesEqualThem) {
    struct Case {
        const char* name;
        bool nec;
        std::string bytes;
        RememberedLogon logon;
    };
    // The three lengths exercise each length form seen in the "lengths" bytes: 254 fits in one
    // byte; 255 is written as 0xFF followed by a 16-bit 255; 65534 as 0xFF, 0xFFFF and then a
    // 32-bit length.
    const std::string l254(254, 'a'), l255(255, 'b'), l65534(65534, 'c');
    RememberedLogon oracle;
    oracle.server = "ORCL";
    oracle.userId = "scott";
    oracle.connectOption = "";
    oracle.tables = {{"SCOTT", "売上"}, {"SCOTT", "EMP"}};
    RememberedLogon nec;
    nec.server = "STATION1";
    nec.userId = "利用者";
    nec.connectOption = "";
    nec.rdbKind = 99;
    nec.accountName = "ACCT";
    nec.connectionId = "C1";
    RememberedLogon lengths;
    lengths.server = l254;
    lengths.userId = l255;
    lengths.connectOption = l65534;
    RememberedLogon wide;  // a text CP932 cannot hold
    wide.server = "db😀";
    wide.userId = "u";
    wide.connectOption = "";
    // With the nec flag, a 16-bit rdbKind follows the option, then the account and connection id,
    // and then the table count, here 0. The Oracle layout has none of these.
    const Case cases[] = {
        {"oracle", false, kOracleFile, oracle},
        {"nec", true,
         Short("STATION1") + Short("\x97\x98\x97\x70\x8E\xD2") + Short("") + Le16(99) +
             Short("ACCT") + Short("C1") + Le32(0),
         nec},
        {"lengths", false,
         Short(l254) + "\xFF" + Le16(255) + l255 + "\xFF" + Le16(0xFFFF) + Le32(65534) + l65534 +
             Le32(0),
         lengths},
        // UTF-16: the mark, then a length of four units: "d", "b" and a pair.
        {"utf16", false,
         std::string("\xFF") + Le16(0xFFFE) + "\x04" + "d" + '\0' + "b" + '\0' +
             std::string("\x3D\xD8\x00\xDE", 4) + Short("u") + Short("") + Le32(0),
         wide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RememberedLogon read;
        EXPECT_EQ(DecodeRememberedLogon(c.bytes, c.nec, &read), MemFileEnd::kWhole);
        EXPECT_EQ(read.server, c.logon.server);
        EXPECT_EQ(read.userId, c.logon.userId);
        EXPECT_EQ(read.connectOption, c.logon.connectOption);
        EXPECT_EQ(read.rdbKind, c.logon.rdbKind);
        EXPECT_EQ(read.accountName, c.logon.accountName);
        EXPECT_EQ(read.connectionId, c.logon.connectionId);
        EXPECT_EQ(read.tables, c.logon.tables);
        EXPECT_EQ(EncodeRememberedLogon(c.logon, c.nec), c.bytes);
    }
}

TEST(RememberedLogonFile, ShortAndHostileFilesStopWithWhatWasRead) {
    struct Case {
        const char* name;
        std::string bytes;
        MemFileEnd end;
        std::optional<std::string> server;
        std::optional<std::string> user;
        std::size_t tables;
    };
    const std::string head = Short("ORCL") + Short("scott") + Short("");
    // Traces: "cut in the user" declares 5 bytes but holds 2, so the server is kept and the user
    // is never set. A count of 0x7FFFFFFF still yields only the one table whose bytes are present.
    // A count with the top bit set, two marks in a row, a lone surrogate or a NUL inside a string
    // is damaged rather than short.
    const Case cases[] = {
        {"cut in the user", Short("ORCL") + "\x05sc", MemFileEnd::kShort, "ORCL", std::nullopt, 0},
        {"cut before the count", head + "\x02", MemFileEnd::kShort, "ORCL", "scott", 0},
        {"cut in the second table", kOracleFile.substr(0, kOracleFile.size() - 2),
         MemFileEnd::kShort, "ORCL", "scott", 1},
        // Counts far beyond the bytes: nothing is made from them.
        {"huge table count", head + Le32(0x7FFFFFFF) + Short("A") + Short("B"), MemFileEnd::kShort,
         "ORCL", "scott", 1},
        {"negative table count", head + Le32(0x80000000), MemFileEnd::kDamaged, "ORCL", "scott", 0},
        {"huge string length", std::string("\xFF") + Le16(0xFFFF) + Le32(0xFFFFFFFF) + "x",
         MemFileEnd::kShort, std::nullopt, std::nullopt, 0},
        {"huge UTF-16 length",
         std::string("\xFF") + Le16(0xFFFE) + "\xFF" + Le16(0xFFFF) + Le32(0x80000000) + "ab",
         MemFileEnd::kShort, std::nullopt, std::nullopt, 0},
        {"two marks", std::string("\xFF") + Le16(0xFFFE) + "\xFF" + Le16(0xFFFE) + "\x01",
         MemFileEnd::kDamaged, std::nullopt, std::nullopt, 0},
        {"lone surrogate",
         Short("ORCL") + "\xFF" + Le16(0xFFFE) + "\x01" + std::string("\x00\xD8", 2),
         MemFileEnd::kDamaged, "ORCL", std::nullopt, 0},
        {"NUL inside", Short(std::string("OR\0CL", 5)), MemFileEnd::kDamaged, std::nullopt,
         std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RememberedLogon read;
        EXPECT_EQ(DecodeRememberedLogon(c.bytes, false, &read), c.end);
        // Fields the reader stopped before, or in the middle of, stay unset.
        EXPECT_EQ(read.server, c.server);
        EXPECT_EQ(read.userId, c.user);
        EXPECT_EQ(read.tables.size(), c.tables);
    }
}

// The PWD, password and PassWord keys are matched ignoring case and removed with their values,
// including a braced value containing ";" and a quoted value inside the braced pqopt.
TEST(RememberedLogonFile, AConnectionTextIsStoredWithoutItsPassword) {
    RememberedLogon logon;
    logon.server =
        "DRIVER={PG};Server=h;PWD={se;cret};Database=d;password=x;"
        "pqopt={sslmode=require PassWord = 'pq-se cret'}";
    logon.userId = "u";
    const std::string bytes = EncodeRememberedLogon(logon, false);
    EXPECT_EQ(bytes.find("cret"), std::string::npos);
    EXPECT_EQ(bytes.find("password"), std::string::npos);
    RememberedLogon read;
    DecodeRememberedLogon(bytes, false, &read);
    EXPECT_EQ(read.server, "DRIVER={PG};Server=h;Database=d;pqopt={sslmode=require}");
    // A data source name keeps whatever it holds.
    EXPECT_EQ(designer::ServerWithoutPassword("PWD;name"), "PWD;name");
}

// Writing the shorter "new" over a longer file leaves none of the old bytes behind, and the 0644
// mode becomes 0600. A kind with no file, DB_NONE, gets an empty path.
TEST(RememberedLogonFile, IsReplacedWholeAndReadableByItsOwnerOnly) {
    // Points XDG_DATA_HOME at a temporary folder, so the path computed below lands inside it.
    logontest::DataFolder folder;
    const std::string path = designer::RememberedLogonPath(DB_NEC);
    EXPECT_EQ(path, (folder.kind("QorNec") / "QorNEC.mem").string());
    logontest::WriteBytes(path, "old and longer than the new content");
    chmod(path.c_str(), 0644);
    ASSERT_EQ(designer::WriteRememberedLogonFile(path, "new"), 0);
    EXPECT_EQ(logontest::ReadBytes(path), "new");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(designer::RememberedLogonPath(DB_NONE), "");
}

}  // namespace
