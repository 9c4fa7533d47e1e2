// Flat command files built byte by byte from the documented layout, one set of
// widths per database kind, and damaged copies of them.
#include "legacyfile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using legacy::FlatFile;
using legacy::FlatResult;
using legacy::ParseFlatFile;

namespace {

// The layout's widths, written out as numbers so that a wrong width in the
// reader shows here.
struct KindSpec {
    const char* label;
    DB_KIND kind;
    // Two bytes that open the file and name the database kind it was written for.
    int magic;
    std::size_t server;  // server field
    std::size_t name;    // name width g
    // Widths of the per-record slot map, one byte per column slot, in versions 1 and 2 and in
    // version 3.
    std::size_t mapV12;
    std::size_t mapV3;
    // NEC blocks carry four more bytes after the block's first three 16-bit fields.
    bool nec;
    std::size_t header;      // 27 + server field
    std::size_t fixedBlock;  // column block without its condition texts
};

// For example, Oracle's fixed block is 6 + 8 + 400 + 10 + 400 + 132 + 40 + 2 + 2 + 32 = 1032, with
// the expression width 3 × 132 + 4 = 400. NEC, with its extra 4 bytes and a name width of 32, has
// 336.
const KindSpec kKinds[] = {
    {"Oracle", DB_ORACLE, 0x3010, 20, 132, 46, 254, false, 47, 1032},
    {"NEC", DB_NEC, 0x4010, 18, 32, 56, 255, true, 45, 336},
    {"Fujitsu", DB_FUJITSU, 0x1010, 20, 40, 46, 256, false, 47, 388},
    {"DB2", DB_DB2, 0x6010, 32, 32, 56, 255, false, 59, 332},
    {"ODBC", DB_ODBC, 0x5010, 34, 102, 56, 256, false, 61, 822},
    {"SQLServer", DB_SQLSERVER, 0x7010, 34, 102, 56, 256, false, 61, 822},
};

// CP932 texts used below, with their UTF-8 forms.
const std::string kSatoSjis = "\x8d\xb2\x93\xa1";   // 佐藤
const std::string kHyoSjis = "\x95\x5c";            // 表, its trail byte is a backslash
const std::string kShainSjis = "\x8e\xd0\x88\xf5";  // 社員
const std::string kSoSjis = "\x83\x5c";             // ソ

// Little-endian encoders. U32 writes its low half first, so U32(0x01020304) gives the bytes 04 03
// 02 01.
std::string U8(int v) {
    return std::string(1, static_cast<char>(v & 0xFF));
}
std::string U16(int v) {
    return U8(v) + U8(v >> 8);
}
std::string U32(long long v) {
    return U16(static_cast<int>(v & 0xFFFF)) + U16(static_cast<int>((v >> 16) & 0xFFFF));
}
// A text in a field of its own; a text as wide as the field has no terminator.
std::string Fixed(const std::string& text, std::size_t width) {
    // An overlong text fails the test instead of being cut silently. Texts shorter than the field
    // are padded with NULs.
    EXPECT_LE(text.size(), width);
    std::string f = text;
    f.resize(width, '\0');
    return f;
}

// One condition line. Its four small fields are stored column-wise, each in its own 8-byte array,
// and its param follows the block as a fixed-width text.
struct Line {
    int andOr = 0, parens = 0, op = 0, variable = 0;
    std::string param;
};

struct Block {
    int table = 0, column = 1;
    int display = 1, group = 0, groupOperator = 0, distinct = 0, andOr = 0, sort = 0, opFunc = 0;
    std::string groupItem, groupParam, opParam, columnItem;
    // The ten reference pairs default to 0xFFFF, which the reader reports as not set (IsSet
    // false). The tests set single entries to real table and column numbers.
    std::vector<std::pair<int, int>> refs = std::vector<std::pair<int, int>>(10, {0xFFFF, 0xFFFF});
    std::vector<Line> lines;
    int lineCount = -1;  // -1: lines.size()
};

std::string BlockBytes(const KindSpec& k, const Block& b) {
    // Group item, operator parameter and condition texts are 3 × name + 4 bytes wide, 400 for
    // Oracle's name width of 132.
    const std::size_t expr = 3 * k.name + 4;
    std::string s = U16(b.table) + U16(b.column) + U16(0x0C);
    if (k.nec) s += U16(10) + U16(0);
    s += U8(1) + U8(b.display) + U8(b.group) + U8(b.groupOperator) + U8(b.distinct) + U8(b.andOr) +
         U8(b.sort) + U8(b.opFunc);
    s += Fixed(b.groupItem, expr) + Fixed(b.groupParam, 10) + Fixed(b.opParam, expr) +
         Fixed(b.columnItem, k.name);
    for (auto [t, c] : b.refs) s += U16(t) + U16(c);
    s += U16(0);
    s += U16(b.lineCount < 0 ? static_cast<int>(b.lines.size()) : b.lineCount);
    // Line i's four fields go at index i of the four arrays. Lines past the eighth have no room
    // there, but their condition texts are still appended below.
    std::string andOr(8, '\0'), parens(8, '\0'), ops(8, '\0'), vars(8, '\0');
    for (std::size_t i = 0; i < b.lines.size() && i < 8; ++i) {
        andOr[i] = static_cast<char>(b.lines[i].andOr);
        parens[i] = static_cast<char>(b.lines[i].parens);
        ops[i] = static_cast<char>(b.lines[i].op);
        vars[i] = static_cast<char>(b.lines[i].variable);
    }
    s += andOr + parens + ops + vars;
    // Checked before the condition texts are appended, so a wrong width in this builder fails
    // here, apart from any reader failure.
    EXPECT_EQ(s.size(), k.fixedBlock);
    for (const Line& l : b.lines) s += Fixed(l.param, expr);
    return s;
}

struct Join {
    int join, table, column;
};

// Builds a table command: kind 0, the body length's low 16 bits, and in version 3 also the full
// 32-bit length. Then come the 26-byte name, 64 filler bytes and the join area: 8 pairs of 4 bytes
// in version 1, 16 entries of 5 bytes from version 2. The slot map and the blocks follow. The head
// is 2 + 2 + 4 + 26 = 34 bytes in version 3.
std::string TableRecord(const KindSpec& k, int version, const std::string& name,
                        const std::vector<Join>& joins,
                        const std::vector<std::pair<std::size_t, Block>>& blocks) {
    std::string body;
    std::string map(version >= 3 ? k.mapV3 : k.mapV12, '\0');
    for (const auto& [slot, b] : blocks) {
        // at() throws for a slot past the map's width. Each used slot is marked 1, and blocks are
        // appended in the order given, which the tests keep ascending.
        map.at(slot) = 1;
        body += BlockBytes(k, b);
    }
    std::string s = U16(0) + U16(static_cast<int>(body.size() & 0xFFFF));
    if (version >= 3) s += U32(static_cast<long long>(body.size()));
    s += Fixed(name, 26) + std::string(64, 'n');
    if (version == 1) {
        for (std::size_t i = 0; i < 8; ++i) {
            // Unused version-1 pairs hold 0xFFFF for table and column; version-2 and later entries
            // are zero-filled.
            s += i < joins.size() ? U16(joins[i].table) + U16(joins[i].column)
                                  : U16(0xFFFF) + U16(0xFFFF);
        }
    } else {
        for (std::size_t i = 0; i < 16; ++i) {
            s += i < joins.size() ? U8(joins[i].join) + U16(joins[i].table) + U16(joins[i].column)
                                  : std::string(5, '\0');
        }
    }
    return s + map + body;
}

std::string SqlRecord(int version, int kind, const std::string& name, const std::string& sql) {
    // The SQL text follows the 26-byte name without a terminator. Its length comes only from the
    // length field of the record's version.
    std::string s = U16(kind);
    if (version >= 3) {
        s += U16(0xBEEF) + U32(static_cast<long long>(sql.size()));  // the short length is not read
    } else {
        s += U16(static_cast<int>(sql.size()));
    }
    return s + Fixed(name, 26) + sql;
}

struct FileSpec {
    int version = 3;
    std::string server = "ORCL";
    std::vector<std::string> owners;
    std::vector<std::pair<int, std::string>> tables;  // owner number, name
    std::vector<std::string> third;
    std::vector<std::string> commands;
};

std::string FileBytes(const KindSpec& k, const FileSpec& f) {
    std::string owners, tables, third;
    for (const auto& o : f.owners) owners += o + '\0';
    // Each table entry holds its owner number in the low half and 7 in the high half, and the
    // tests expect the owner to come back as the low half alone. All entries come first, then the
    // NUL-terminated names.
    for (const auto& [owner, name] : f.tables) tables += U32(owner | (7 << 16));
    for (const auto& [owner, name] : f.tables) tables += name + '\0';
    for (std::size_t i = 0; i < f.third.size(); ++i) third += U32(static_cast<long long>(i));
    for (const auto& n : f.third) third += n + '\0';
    // The areas lie back to back after the header. For Oracle's RichFile, 12 owner bytes give o2 =
    // 59, 24 table bytes give o3 = 83, and 13 third-area bytes put the directory at 96, where the
    // commands start.
    const std::size_t o1 = k.header, o2 = o1 + owners.size(), o3 = o2 + tables.size(),
                      dir = o3 + third.size();
    std::string s = U16(k.magic) + U16(f.version) + Fixed(f.server, k.server) +
                    U16(static_cast<int>(f.owners.size())) + U32(o1) +
                    U16(static_cast<int>(f.tables.size())) + U32(o2) +
                    U16(static_cast<int>(f.third.size())) + U32(o3) +
                    U8(static_cast<int>(f.commands.size())) + U32(dir);
    EXPECT_EQ(s.size(), k.header);
    s += owners + tables + third;
    for (const auto& c : f.commands) s += c;
    return s;
}

// A file with something of everything: owners with and without blanks, three
// tables, a third area, a table command with two joins and two column blocks
// (slot 0, and slot 45 with condition lines), and a user-SQL command.
FileSpec RichFile(const KindSpec& k, int version) {
    FileSpec f;
    f.version = version;
    // The trailing blanks are stored in the file, and the reader is expected to return the owners
    // trimmed.
    f.owners = {"SCOTT  ", kSoSjis + " "};
    f.tables = {{0, "EMP"}, {0, "DEPT"}, {1, kHyoSjis}};
    f.third = {"X", "YY"};
    Block a;
    a.table = 0;
    a.column = 2;
    a.columnItem = "Name";
    a.sort = 2;
    a.opFunc = 3;
    a.opParam = "100";
    a.refs[1] = {1, 1};
    Block b;
    b.table = 2;
    b.column = 1;
    b.display = 0;
    b.group = 5;
    b.groupOperator = 4;
    b.groupItem = "SAL";
    b.groupParam = "9";
    b.distinct = 1;
    b.andOr = 1;
    b.opFunc = 10;
    b.columnItem = kShainSjis;
    b.refs[3] = {0, 1};
    b.lines = {{0, 0x21, 6, 0, "O'Neil"}, {1, 0x10, 12, 1, kSatoSjis + "%"}};
    std::vector<Join> joins = {{1, 0, 1}, {1, 1, 1}};
    // Version 1 expects two joins, later versions four. Only the later layouts have a join byte
    // for the added entries' value 2.
    if (version >= 2) joins.push_back({2, 2, 3}), joins.push_back({2, 0, 3});
    // Slot 45 is the last slot of the smallest map (46 in versions 1 and 2), so this record fits
    // every kind and version.
    f.commands.push_back(TableRecord(k, version, "Cmd1", joins, {{0, a}, {45, b}}));
    f.commands.push_back(
        SqlRecord(version, 1, "SQL" + kSatoSjis, "SELECT '" + kShainSjis + "'\r\nFROM DUAL"));
    return f;
}

FlatResult Parse(const std::string& bytes, const KindSpec& k, FlatFile* out) {
    // Passes the same kind both as the kind the file is expected to have and as the data object's
    // kind.
    return ParseFlatFile(bytes, k.kind, k.kind, out);
}

// Lets gtest name each parameter by its label in failure messages.
void PrintTo(const KindSpec& k, std::ostream* os) {
    *os << k.label;
}

class FlatKinds : public ::testing::TestWithParam<KindSpec> {};

TEST_P(FlatKinds, ReadsEveryFieldOfEachVersion) {
    const KindSpec& k = GetParam();
    for (int version : {1, 2, 3}) {
        SCOPED_TRACE(version);
        std::string bytes = FileBytes(k, RichFile(k, version));
        FlatFile f;
        ASSERT_EQ(Parse(bytes, k, &f), FlatResult::Ok);
        EXPECT_EQ(f.version, version);
        EXPECT_EQ(f.server, "ORCL");
        EXPECT_EQ(f.owners, (std::vector<std::string>{"SCOTT", "ソ"}));
        ASSERT_EQ(f.tables.size(), 3u);
        EXPECT_EQ(f.tables[1].owner, 0);
        EXPECT_EQ(f.tables[1].name, "DEPT");
        EXPECT_EQ(f.tables[2].owner, 1);
        EXPECT_EQ(f.tables[2].name, "表");
        ASSERT_EQ(f.commands.size(), 2u);

        const auto& c = f.commands[0];
        EXPECT_EQ(c.kind, 0);
        EXPECT_EQ(c.name, "Cmd1");
        ASSERT_EQ(c.joins.size(), version >= 2 ? 4u : 2u);
        EXPECT_EQ(c.joins[1].join, 1);
        EXPECT_EQ(c.joins[1].table, 1);
        EXPECT_EQ(c.joins[1].column, 1);
        if (version >= 2) {
            EXPECT_EQ(c.joins[3].join, 2);
            EXPECT_EQ(c.joins[3].column, 3);
        }
        ASSERT_EQ(c.columns.size(), 2u);
        const auto& a = c.columns[0];
        EXPECT_EQ(a.slot, 0u);
        EXPECT_EQ(a.table, 0);
        EXPECT_EQ(a.column, 2);
        EXPECT_EQ(a.sort, 2);
        EXPECT_EQ(a.operatorOrFunction, 3);
        EXPECT_EQ(a.operatorParam, "100");
        EXPECT_EQ(a.columnItem, "Name");
        EXPECT_TRUE(a.references[1].IsSet());
        EXPECT_FALSE(a.references[2].IsSet());
        EXPECT_TRUE(a.lines.empty());
        const auto& b = c.columns[1];
        EXPECT_EQ(b.slot, 45u);
        EXPECT_EQ(b.display, 0);
        EXPECT_EQ(b.group, 5);
        EXPECT_EQ(b.groupOperator, 4);
        EXPECT_EQ(b.groupItem, "SAL");
        EXPECT_EQ(b.groupOperatorParam, "9");
        EXPECT_EQ(b.distinct, 1);
        EXPECT_EQ(b.andOr, 1);
        EXPECT_EQ(b.operatorOrFunction, 10);
        EXPECT_EQ(b.columnItem, "社員");
        EXPECT_TRUE(b.references[3].IsSet());
        ASSERT_EQ(b.lines.size(), 2u);
        EXPECT_EQ(b.lines[0].parentheses, 0x21);
        EXPECT_EQ(b.lines[0].op, 6);
        EXPECT_EQ(b.lines[0].param, "O'Neil");
        EXPECT_EQ(b.lines[1].andOr, 1);
        EXPECT_EQ(b.lines[1].variable, 1);
        EXPECT_EQ(b.lines[1].op, 12);
        EXPECT_EQ(b.lines[1].param, "佐藤%");

        EXPECT_EQ(f.commands[1].kind, 1);
        EXPECT_EQ(f.commands[1].name, "SQL佐藤");
        EXPECT_EQ(f.commands[1].userSql, "SELECT '社員'\r\nFROM DUAL");
    }
}

TEST_P(FlatKinds, AnotherKindsMagicIsReportedAsSuch) {
    const KindSpec& k = GetParam();
    std::string bytes = FileBytes(k, RichFile(k, 3));
    for (const KindSpec& other : kKinds) {
        if (other.kind == k.kind) continue;
        FlatFile f;
        // Bytes of one kind read as another yield OtherKind, not Bad, and leave no commands.
        EXPECT_EQ(ParseFlatFile(bytes, other.kind, other.kind, &f), FlatResult::OtherKind)
            << other.label;
        EXPECT_TRUE(f.commands.empty());
    }
}

TEST_P(FlatKinds, EveryTruncationIsRefused) {
    const KindSpec& k = GetParam();
    std::string bytes = FileBytes(k, RichFile(k, 3));
    // Every proper prefix, the empty one included, must be Bad. This covers a cut inside each
    // field, each area and each command.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        FlatFile f;
        ASSERT_EQ(Parse(bytes.substr(0, n), k, &f), FlatResult::Bad) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FlatKinds, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.label); });

const KindSpec& Oracle() {
    return kKinds[0];
}

TEST(FlatFile, OracleWidthsAtTheirAbsoluteOffsets) {
    // One table command of version 3 with one block in slot 253, the last of
    // Oracle's map: header 47, no areas, the record head 34 + 64 + 80, the map
    // 254, the block 1032 + one condition text of 400.
    FileSpec f;
    f.owners = {};
    Block b;
    b.lines = {{0, 0, 0, 0, "1"}};
    // The file has no tables, and a block for table 0xFFFF is still read, with Names() false for
    // it.
    b.table = 0xFFFF;
    f.commands = {TableRecord(Oracle(), 3, "C", {}, {{253, b}})};
    std::string bytes = FileBytes(Oracle(), f);
    ASSERT_EQ(bytes.size(), 47u + 34 + 64 + 80 + 254 + 1032 + 400);
    // The map byte for slot 253 sits at the absolute offset 47 + 34 + 64 + 80 + 253 = 478.
    EXPECT_EQ(bytes[47 + 34 + 64 + 80 + 253], 1);
    FlatFile out;
    ASSERT_EQ(Parse(bytes, Oracle(), &out), FlatResult::Ok);
    ASSERT_EQ(out.commands[0].columns.size(), 1u);
    EXPECT_EQ(out.commands[0].columns[0].slot, 253u);
    EXPECT_FALSE(out.commands[0].columns[0].Names());
    EXPECT_EQ(out.commands[0].columns[0].lines[0].param, "1");
}

TEST(FlatFile, UserSqlLengthComesFromTheFieldOfItsVersion) {
    // Version 2: the two-byte length; version 3: the four-byte one, with a
    // misleading two-byte value beside it. A NUL inside the text ends it.
    for (int version : {2, 3}) {
        FileSpec f;
        f.version = version;
        // The stated length is 21, covering the NUL and "junk", yet the text ends at the NUL.
        f.commands = {SqlRecord(version, 2, "W", std::string("UPDATE T SET A=1\0junk", 21)),
                      SqlRecord(version, 1, "Q", "SELECT 1")};
        FlatFile out;
        ASSERT_EQ(Parse(FileBytes(Oracle(), f), Oracle(), &out), FlatResult::Ok) << version;
        EXPECT_EQ(out.commands[0].kind, 2);
        EXPECT_EQ(out.commands[0].userSql, "UPDATE T SET A=1");
        EXPECT_EQ(out.commands[1].userSql, "SELECT 1");
    }
}

TEST(FlatFile, VersionOneJoinPairsEndAtTheFirstEmptyTable) {
    FileSpec f;
    f.version = 1;
    f.owners = {"S"};
    f.tables = {{0, "A"}, {0, "B"}};
    // The six unused pairs hold 0xFFFF tables, so the reader stops after these two and gives them
    // join 1.
    f.commands = {TableRecord(Oracle(), 1, "C", {{1, 0, 1}, {1, 1, 2}}, {})};
    std::string bytes = FileBytes(Oracle(), f);
    FlatFile out;
    ASSERT_EQ(Parse(bytes, Oracle(), &out), FlatResult::Ok);
    ASSERT_EQ(out.commands[0].joins.size(), 2u);
    EXPECT_EQ(out.commands[0].joins[1].join, 1);
    EXPECT_EQ(out.commands[0].joins[1].column, 2);
}

TEST(FlatFile, NoOwnerNamesLeavesTablesOnTheEmptyOwner) {
    FileSpec f;
    f.tables = {{0, "EMP"}};
    FlatFile out;
    // A file without owner names still accepts owner number 0.
    ASSERT_EQ(Parse(FileBytes(Oracle(), f), Oracle(), &out), FlatResult::Ok);
    EXPECT_TRUE(out.owners.empty());
    EXPECT_EQ(out.tables[0].owner, 0);
}

// Files that break one rule each.
struct Broken {
    const char* what;
    std::string bytes;
};

std::vector<Broken> BrokenFiles() {
    const KindSpec& k = Oracle();
    std::vector<Broken> v;
    // Each Broken starts from Oracle's version-3 RichFile. with changes the spec, patched
    // overwrites encoded bytes at a fixed offset, and block replaces the table command with a
    // single block in slot 0.
    auto with = [&](const char* what, auto change) {
        FileSpec f = RichFile(k, 3);
        change(f);
        v.push_back({what, FileBytes(k, f)});
    };
    auto patched = [&](const char* what, std::size_t at, const std::string& bytes) {
        std::string s = FileBytes(k, RichFile(k, 3));
        s.replace(at, bytes.size(), bytes);
        v.push_back({what, s});
    };
    auto block = [&](const char* what, auto change) {
        with(what, [&](FileSpec& f) {
            Block b;
            b.table = 1;
            change(b);
            f.commands[0] = TableRecord(k, 3, "C", {}, {{0, b}});
        });
    };
    with("version 0", [](FileSpec& f) { f.version = 0; });
    with("version 4", [](FileSpec& f) { f.version = 4; });
    // RichFile has two owners, so owner number 2 is one past the last.
    with("owner number past the owners", [](FileSpec& f) { f.tables[0].first = 2; });
    with("owner number other than 0 without owners", [](FileSpec& f) {
        f.owners.clear();
        f.tables = {{1, "T"}};
    });
    with("join to a table past the table area", [&](FileSpec& f) {
        f.commands[0] = TableRecord(k, 3, "C", {{1, 3, 1}}, {});
    });
    with("join to column 0", [&](FileSpec& f) {
        f.commands[0] = TableRecord(k, 3, "C", {{1, 0, 0}}, {});
    });
    with("join number 17", [&](FileSpec& f) {
        f.commands[0] = TableRecord(k, 3, "C", {{17, 0, 1}}, {});
    });
    with("user SQL longer than the file", [&](FileSpec& f) {
        f.commands[1] = SqlRecord(3, 1, "Q", "SELECT 1");
        // Offset 4 of a version-3 SQL record holds the 32-bit length.
        f.commands[1].replace(4, 4, U32(0xFFFFFFF0LL));
    });
    with("command name without terminator", [&](FileSpec& f) {
        f.commands[1] = SqlRecord(3, 1, "Q", "S");
        // The name field starts at offset 8 and is filled with no NUL.
        f.commands[1].replace(8, 26, std::string(26, 'N'));
    });
    with("invalid CP932 in a text",
         [&](FileSpec& f) { f.commands[1] = SqlRecord(3, 1, "Q", "\x81\x20"); });
    {
        FileSpec f = RichFile(k, 3);
        f.third.clear();
        f.commands.clear();
        std::string s = FileBytes(k, f);
        // With no third-area entries and no commands, the file's last byte is the final table
        // name's NUL.
        s.back() = 'x';  // the last table name's terminator
        v.push_back({"table name without terminator", s});
    }
    block("table past the table area", [](Block& b) { b.table = 3; });
    block("column 0", [](Block& b) { b.column = 0; });
    block("nine condition lines", [](Block& b) {
        b.lines = std::vector<Line>(8);
        // Eight lines fill the arrays, but the stored count says 9.
        b.lineCount = 9;
    });
    block("condition operator 18", [](Block& b) { b.lines = {{0, 0, 18, 0, "1"}}; });
    block("condition connector 2", [](Block& b) { b.lines = {{2, 0, 0, 0, "1"}}; });
    block("sort 3", [](Block& b) { b.sort = 3; });
    block("function 7", [](Block& b) { b.opFunc = 11; });
    block("group function 7", [](Block& b) { b.group = 8; });
    block("group operator 7", [](Block& b) { b.groupOperator = 7; });
    block("connector 2", [](Block& b) { b.andOr = 2; });
    // 132 characters fill Oracle's column-item width and leave no terminator.
    block("column item filling its field", [](Block& b) { b.columnItem = std::string(132, 'c'); });
    // Header fields at Oracle's offsets: server 4..23, then c1 24, o1 26,
    // c2 30, o2 32, c3 36, o3 38, count 42, directory 43.
    patched("server without terminator", 4, std::string(20, 's'));
    // The owner area must begin right after the 47-byte header; 48 leaves a gap.
    patched("owner area not after the header", 26, U32(48));
    patched("table area before the owner area", 32, U32(10));
    patched("more tables than the area holds", 30, U16(200));
    patched("more third-area entries than its bytes", 36, U16(100));
    patched("directory past the end", 43, U32(1 << 20));
    patched("more commands than the file holds", 42, U8(3));
    patched("more owners than names", 24, U16(3));
    return v;
}

TEST(FlatFile, BrokenFilesAreRefused) {
    for (const Broken& b : BrokenFiles()) {
        FlatFile out;
        EXPECT_EQ(Parse(b.bytes, Oracle(), &out), FlatResult::Bad) << b.what;
        // A refused file must leave out without commands.
        EXPECT_TRUE(out.commands.empty()) << b.what;
    }
}

TEST(FlatFile, KindsWithoutWidthsAreRefused) {
    std::string bytes = FileBytes(Oracle(), RichFile(Oracle(), 3));
    FlatFile out;
    // The data object's kind not set: no widths to read with.
    EXPECT_EQ(ParseFlatFile(bytes, DB_ORACLE, DB_NONE, &out), FlatResult::Bad);
    // A single byte is too short to hold the two-byte magic.
    EXPECT_EQ(ParseFlatFile("\x10", DB_ORACLE, DB_ORACLE, &out), FlatResult::Bad);
    // No database kind is expected for the file.
    EXPECT_EQ(ParseFlatFile(std::string(2, '\0'), DB_NONE, DB_ORACLE, &out), FlatResult::Bad);
}

// Random damage to valid files, replayed from fixed seeds: each result is one
// of the three codes, and a file read as valid is consistent in itself.
TEST(FlatFile, RandomDamageNeverCrashes) {
    for (const KindSpec& k : kKinds) {
        const std::string valid = FileBytes(k, RichFile(k, 3));
        for (unsigned seed = 1; seed <= 300; ++seed) {
            // Fixed seeds make every failure reproducible from the seed printed with it.
            std::mt19937 rng(seed);
            std::string bytes = valid;
            // One to eight changes, each an overwrite, a single bit flip or a truncation at a
            // random offset.
            int changes = 1 + static_cast<int>(rng() % 8);
            for (int i = 0; i < changes; ++i) {
                std::size_t at = rng() % bytes.size();
                switch (rng() % 3) {
                    case 0:
                        bytes[at] = static_cast<char>(rng());
                        break;
                    case 1:
                        bytes[at] = static_cast<char>(bytes[at] ^ (1 << (rng() % 8)));
                        break;
                    default:
                        bytes.resize(at);
                        break;
                }
                // Stops once truncation empties the string, since the next rng() % bytes.size()
                // would divide by zero.
                if (bytes.empty()) break;
            }
            FlatFile out;
            FlatResult r = Parse(bytes, k, &out);
            ASSERT_TRUE(r == FlatResult::Ok || r == FlatResult::Bad || r == FlatResult::OtherKind)
                << k.label << " seed " << seed;
            if (r != FlatResult::Ok) continue;
            // Whatever damage is accepted, the result must hold together: each join names a listed
            // table, no block has more than eight lines, and each block whose Names() is true
            // names a listed table.
            for (const auto& c : out.commands) {
                for (const auto& j : c.joins) ASSERT_LT(j.table, out.tables.size());
                for (const auto& col : c.columns) {
                    ASSERT_LE(col.lines.size(), 8u);
                    if (col.Names()) {
                        ASSERT_LT(col.table, out.tables.size());
                    }
                }
            }
        }
    }
}

}  // namespace
