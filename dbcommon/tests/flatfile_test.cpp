// Flat command files built byte by byte from the documented layout, one set of
// widths per database kind, and damaged copies of them.
#include "dbcommon/flatfile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "flatfixtures.h"
#include "testsupport/seeds.h"

using legacy::FlatFile;
using legacy::FlatResult;
using legacy::ParseFlatFile;

namespace {

using namespace flatfix;
// The file's kind and the data's kind are the same, so the widths are the kind's own and the magic
// is checked against that kind's.
FlatResult Parse(const std::string& bytes, const KindLayout& k, FlatFile* out) {
    return ParseFlatFile(bytes, k.kind, k.kind, out);
}

// Each test runs once for every entry of kKinds, named by its label.
class FlatKinds : public ::testing::TestWithParam<KindLayout> {};

TEST_P(FlatKinds, LayoutOfEachKind) {
    const KindLayout& k = GetParam();
    const legacy::FlatWidths w = *legacy::FlatWidthsOf(k.kind);
    EXPECT_EQ(w.magic, k.magic);
    EXPECT_EQ(w.Header(), k.header);
    EXPECT_EQ(w.server, k.server);
    EXPECT_EQ(w.name, k.name);
    EXPECT_EQ(w.mapV12, k.mapV12);
    EXPECT_EQ(w.mapV3, k.mapV3);
    EXPECT_EQ(w.FixedBlock(), k.fixedBlock);
    // For Oracle the name width is 130 + 2 = 132, so an expression field is 3 * 132 + 4 = 400
    // bytes, the condition text of the absolute-offset test.
    EXPECT_EQ(w.Expression(), 3 * k.name + 4);
}

TEST_P(FlatKinds, ReadsEveryFieldOfEachVersion) {
    const KindLayout& k = GetParam();
    for (int version : {1, 2, 3}) {
        SCOPED_TRACE(version);
        const FileLayout layout = RichFile(k, version);
        std::string bytes = FileBytes(k, layout);
        FlatFile f;
        ASSERT_EQ(Parse(bytes, k, &f), FlatResult::Ok);
        EXPECT_EQ(f.version, version);
        EXPECT_EQ(f.server, "ORCL");
        // Text as the file holds it: CP932, owner names with their blanks.
        EXPECT_EQ(f.owners, (std::vector<std::string>{"SCOTT  ", kSoSjis + " "}));
        ASSERT_EQ(f.tables.size(), 3u);
        EXPECT_EQ(f.tables[1].owner, 0);
        EXPECT_EQ(f.tables[1].columns, 7);
        EXPECT_EQ(f.tables[1].name, "DEPT");
        EXPECT_EQ(f.tables[2].owner, 1);
        EXPECT_EQ(f.tables[2].name, kHyoSjis);
        ASSERT_EQ(f.columns.size(), 2u);
        EXPECT_EQ(f.columns[1].table, 2);
        EXPECT_EQ(f.columns[1].column, 1);
        EXPECT_EQ(f.columns[1].name, kShainSjis);
        // The parser refuses an owner area that does not start right where the header ends, so
        // this equals the header width.
        EXPECT_EQ(f.areas.owners, k.header);
        EXPECT_EQ(f.commandCount, 2);
        ASSERT_EQ(f.commands.size(), 2u);

        const auto& c = f.commands[0];
        EXPECT_EQ(c.kind, 0);
        EXPECT_EQ(c.name, "Cmd1");
        // The first record starts at the directory offset.
        EXPECT_EQ(c.offset, f.areas.directory);
        EXPECT_EQ(c.headerLength, legacy::FlatWidthsOf(k.kind)->TableRecordHeader(version));
        EXPECT_EQ(c.note, std::string(64, 'n'));
        EXPECT_EQ(c.map.size(), version >= 3 ? k.mapV3 : k.mapV12);
        // The first block has no condition lines and the second has two, each with an
        // expression-wide text; any other size would fail the parser's check that the blocks end
        // where the size says.
        EXPECT_EQ(c.size, 2 * k.fixedBlock + 2 * (3 * k.name + 4));
        // Version 1 has eight join pairs, all of group 1, so only its two used pairs are kept;
        // later versions hold sixteen numbered entries.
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
        // Blocks start right after the record head, note, joins and map, whose sum is
        // headerLength.
        EXPECT_EQ(a.offset, c.offset + c.headerLength);
        EXPECT_EQ(a.table, 0);
        EXPECT_EQ(a.column, 2);
        EXPECT_EQ(a.type, 0x0C);
        EXPECT_EQ(a.use, 1);
        EXPECT_EQ(a.length, k.nec ? 10 : 0);  // NEC blocks carry length and scale
        EXPECT_EQ(a.sort, 2);
        EXPECT_EQ(a.operatorOrFunction, 3);
        EXPECT_EQ(a.operatorParam, "100");
        EXPECT_EQ(a.columnItem, "Name");
        EXPECT_TRUE(a.references[1].IsSet());
        EXPECT_FALSE(a.references[2].IsSet());
        EXPECT_TRUE(a.lines.empty());
        const auto& b = c.columns[1];
        // Slot 45 lies inside every map: the smallest, versions 1 and 2 of Oracle and Fujitsu, has
        // 47 - 1 = 46 slots.
        EXPECT_EQ(b.slot, 45u);
        // The first block carries no condition text, so the second follows one fixed block later.
        EXPECT_EQ(b.offset, a.offset + k.fixedBlock);
        EXPECT_EQ(b.display, 0);
        EXPECT_EQ(b.group, 5);
        EXPECT_EQ(b.groupOperator, 4);
        EXPECT_EQ(b.groupItem, "SAL");
        EXPECT_EQ(b.groupOperatorParam, "9");
        EXPECT_EQ(b.distinct, 1);
        EXPECT_EQ(b.andOr, 1);
        // 10 is the highest operator-or-function code the parser accepts: operators 0 to 4, then
        // functions 1 to 6.
        EXPECT_EQ(b.operatorOrFunction, 10);
        EXPECT_EQ(b.columnItem, kShainSjis);
        EXPECT_TRUE(b.references[3].IsSet());
        ASSERT_EQ(b.lines.size(), 2u);
        EXPECT_EQ(b.lines[0].parentheses, 0x21);
        EXPECT_EQ(b.lines[0].op, 6);
        // The quote is stored single: the file holds the value, not SQL text.
        EXPECT_EQ(b.lines[0].param, "O'Neil");
        EXPECT_EQ(b.lines[1].andOr, 1);
        EXPECT_EQ(b.lines[1].variable, 1);
        EXPECT_EQ(b.lines[1].op, 12);
        EXPECT_EQ(b.lines[1].param, kSatoSjis + "%");

        const auto& s = f.commands[1];
        EXPECT_EQ(s.kind, 1);
        EXPECT_EQ(s.name, "SQL" + kSatoSjis);
        // The SQL record follows the table record exactly: its head, then size bytes of blocks.
        EXPECT_EQ(s.offset, c.offset + c.headerLength + c.size);
        // A SQL record head is the kind and two-byte size (4 bytes) and the 26-byte name, plus a
        // four-byte size from version 3 on: 30 or 34.
        EXPECT_EQ(s.headerLength, version >= 3 ? 34u : 30u);
        EXPECT_EQ(s.userSql, "SELECT '" + kShainSjis + "'\r\nFROM DUAL");
        // Nothing follows the last record.
        EXPECT_EQ(s.offset + s.headerLength + s.size, bytes.size());
    }
}

TEST_P(FlatKinds, OneNamedCommandOrTheListOfCommands) {
    const KindLayout& k = GetParam();
    const legacy::FlatWidths w = *legacy::FlatWidthsOf(k.kind);
    const std::string bytes = FileBytes(k, RichFile(k, 3));
    FlatFile whole;
    ASSERT_EQ(ParseFlatFile(bytes, w, &whole), FlatResult::Ok);

    // The last record is found; it equals the record of the whole file.
    FlatFile one;
    ASSERT_EQ(legacy::ParseFlatCommand(bytes, w, "SQL" + kSatoSjis, &one), FlatResult::Ok);
    ASSERT_EQ(one.commands.size(), 1u);
    EXPECT_EQ(one.commands[0].offset, whole.commands[1].offset);
    EXPECT_EQ(one.commands[0].userSql, whole.commands[1].userSql);
    EXPECT_EQ(one.tables.size(), 3u);
    FlatFile first;
    ASSERT_EQ(legacy::ParseFlatCommand(bytes, w, "Cmd1", &first), FlatResult::Ok);
    EXPECT_EQ(first.commands[0].columns.size(), 2u);

    // Names compare exactly: case and the whole name count.
    for (const char* other : {"cmd1", "Cmd", "Cmd1 ", ""}) {
        FlatFile none;
        EXPECT_EQ(legacy::ParseFlatCommand(bytes, w, other, &none), FlatResult::NotFound) << other;
        EXPECT_TRUE(none.commands.empty());
    }

    FlatFile list;
    // The list keeps each record's kind, name, offset, head length and size, but none of its
    // contents.
    ASSERT_EQ(legacy::ListFlatCommands(bytes, w, &list), FlatResult::Ok);
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[0].name, "Cmd1");
    EXPECT_EQ(list.commands[0].size, whole.commands[0].size);
    EXPECT_TRUE(list.commands[0].columns.empty());
    EXPECT_EQ(list.commands[1].kind, 1);
}

TEST_P(FlatKinds, AnotherKindsMagicIsReportedAsSuch) {
    const KindLayout& k = GetParam();
    std::string bytes = FileBytes(k, RichFile(k, 3));
    for (const KindLayout& other : kKinds) {
        if (other.kind == k.kind) continue;
        FlatFile f;
        // Each kind has its own magic, so no other kind reads this file, and out is left as it
        // was.
        EXPECT_EQ(ParseFlatFile(bytes, other.kind, other.kind, &f), FlatResult::OtherKind)
            << other.label;
        EXPECT_TRUE(f.commands.empty());
    }
}

TEST_P(FlatKinds, EveryTruncationIsReportedAsSuch) {
    const KindLayout& k = GetParam();
    std::string bytes = FileBytes(k, RichFile(k, 3));
    // Every prefix of a valid file, down to the empty one, runs out inside some read, since the
    // last record ends at the file's end.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        FlatFile f;
        ASSERT_EQ(Parse(bytes.substr(0, n), k, &f), FlatResult::Truncated) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FlatKinds, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.label); });

const KindLayout& Oracle() {
    return kKinds[0];
}

TEST(FlatFile, OracleWidthsAtTheirAbsoluteOffsets) {
    // One table command of version 3 with one block in slot 253, the last of
    // Oracle's map: header 47, no areas, the record head 34 + 64 + 80, the map
    // 254, the block 1032 + one condition text of 400.
    FileLayout f;
    f.owners = {};
    Block b;
    b.lines = {{0, 0, 0, 0, "1"}};
    b.table = 0xFFFF;
    f.commands = {TableRecord(Oracle(), 3, "C", {}, {{253, b}})};
    std::string bytes = FileBytes(Oracle(), f);
    // The total is the sum of the parts, so nothing pads between header, record head, map, block
    // and condition text.
    ASSERT_EQ(bytes.size(), 47u + 34 + 64 + 80 + 254 + 1032 + 400);
    EXPECT_EQ(bytes[47 + 34 + 64 + 80 + 253], 1);
    FlatFile out;
    ASSERT_EQ(Parse(bytes, Oracle(), &out), FlatResult::Ok);
    ASSERT_EQ(out.commands[0].columns.size(), 1u);
    EXPECT_EQ(out.commands[0].columns[0].slot, 253u);
    // 432 = 34 + 64 + 80 + 254: the record head, the note, sixteen five-byte join entries and
    // Oracle's version-3 map.
    EXPECT_EQ(out.commands[0].columns[0].offset, 47u + 432);
    // A block on table 0xFFFF names no column, so its column is not checked against the tables.
    EXPECT_FALSE(out.commands[0].columns[0].Names());
    EXPECT_EQ(out.commands[0].columns[0].lines[0].param, "1");
}

TEST(FlatFile, UserSqlLengthComesFromTheFieldOfItsVersion) {
    // Version 2: the two-byte length; version 3: the four-byte one, with a
    // misleading two-byte value beside it. A NUL inside the text ends it.
    for (int version : {2, 3}) {
        FileLayout f;
        f.version = version;
        // The first text is 21 bytes with a NUL after UPDATE T SET A=1, and its size counts all of
        // them.
        f.commands = {SqlRecord(version, 2, "W", std::string("UPDATE T SET A=1\0junk", 21)),
                      SqlRecord(version, 1, "Q", "SELECT 1")};
        FlatFile out;
        ASSERT_EQ(Parse(FileBytes(Oracle(), f), Oracle(), &out), FlatResult::Ok) << version;
        EXPECT_EQ(out.commands[0].kind, 2);
        // The size keeps the bytes after the NUL; only userSql stops there.
        EXPECT_EQ(out.commands[0].size, 21u);
        EXPECT_EQ(out.commands[0].userSql, "UPDATE T SET A=1");
        EXPECT_EQ(out.commands[1].userSql, "SELECT 1");
    }
}

TEST(FlatFile, VersionOneReadsAllEightJoinPairsAndSkipsUnusedOnes) {
    FileLayout f;
    f.version = 1;
    f.owners = {"S"};
    f.tables = {{0, "A"}, {0, "B"}};
    // Each join is written as join number, table and column.
    f.commands = {TableRecord(Oracle(), 1, "C", {{1, 0, 1}, {1, 1, 2}}, {})};
    std::string bytes = FileBytes(Oracle(), f);
    FlatFile out;
    ASSERT_EQ(Parse(bytes, Oracle(), &out), FlatResult::Ok);
    ASSERT_EQ(out.commands[0].joins.size(), 2u);
    EXPECT_EQ(out.commands[0].joins[1].join, 1);
    EXPECT_EQ(out.commands[0].joins[1].column, 2);
    EXPECT_EQ(out.commands[0].size, 0u);  // no map byte set: no body

    // Written by hand: unused pairs zero-filled, one used pair after an
    // unused 0xFFFF one; every used pair belongs to join group 1.
    std::string pairs;
    // Eight four-byte pairs of table and column: (0,0) is unused by its column, (0xFFFF,0xFFFF) by
    // its table, and the pair after them is still read.
    for (auto [table, column] : std::vector<std::pair<int, int>>{
             {0, 1}, {0, 0}, {0xFFFF, 0xFFFF}, {1, 2}, {0, 0}, {0, 0}, {0, 0}, {0, 0}})
        pairs += U16(table) + U16(column);
    std::string record = TableRecord(Oracle(), 1, "C", {}, {});
    const std::size_t at = 4 + 26 + 64;  // after the sizes, the name and the rest of the head
    record.replace(at, pairs.size(), pairs);
    f.commands = {record};
    ASSERT_EQ(Parse(FileBytes(Oracle(), f), Oracle(), &out), FlatResult::Ok);
    ASSERT_EQ(out.commands[0].joins.size(), 2u);
    EXPECT_EQ(out.commands[0].joins[0].table, 0);
    EXPECT_EQ(out.commands[0].joins[1].table, 1);
    EXPECT_EQ(out.commands[0].joins[1].column, 2);
    EXPECT_EQ(out.commands[0].joins[1].join, 1);

    // A used pair naming a column the table does not have is still damage.
    pairs.replace(12, 4, U16(1) + U16(9));
    record.replace(at, pairs.size(), pairs);
    f.commands = {record};
    EXPECT_EQ(Parse(FileBytes(Oracle(), f), Oracle(), &out), FlatResult::Damaged);
}

TEST(FlatFile, NoOwnerNamesLeavesTablesOnTheEmptyOwner) {
    FileLayout f;
    f.tables = {{0, "EMP"}};
    FlatFile out;
    ASSERT_EQ(Parse(FileBytes(Oracle(), f), Oracle(), &out), FlatResult::Ok);
    EXPECT_TRUE(out.owners.empty());
    EXPECT_EQ(out.tables[0].owner, 0);
    // An empty owner area starts and ends at the same offset, where the table area starts.
    EXPECT_EQ(out.areas.tables, out.areas.owners);
}

TEST(FlatFile, TheOldestVersionIsTheReadersChoice) {
    FileLayout f = RichFile(Oracle(), 1);
    const std::string bytes = FileBytes(Oracle(), f);
    legacy::FlatWidths w = *legacy::FlatWidthsOf(DB_ORACLE);
    FlatFile out;
    EXPECT_EQ(ParseFlatFile(bytes, w, &out), FlatResult::Ok);
    // oldestVersion belongs to the widths, so the same bytes are taken or refused by the reader's
    // setting alone.
    w.oldestVersion = 2;
    EXPECT_EQ(ParseFlatFile(bytes, w, &out), FlatResult::Version);
    EXPECT_EQ(legacy::ParseFlatCommand(bytes, w, "Cmd1", &out), FlatResult::Version);
}

// Files that break one rule each.
struct Broken {
    const char* what;
    std::string bytes;
    // Most broken rules are damage; truncation and version carry results of their own.
    FlatResult result = FlatResult::Damaged;
};

std::vector<Broken> BrokenFiles() {
    const KindLayout& k = Oracle();
    std::vector<Broken> v;
    // Built from the layout, so the sizes and offsets around the change stay consistent and only
    // the one rule breaks.
    auto with = [&](const char* what, auto change, FlatResult result = FlatResult::Damaged) {
        FileLayout f = RichFile(k, 3);
        change(f);
        v.push_back({what, FileBytes(k, f), result});
    };
    // Changes bytes after the file is built, so the header can contradict the areas it describes.
    auto patched = [&](const char* what, std::size_t at, const std::string& bytes,
                       FlatResult result = FlatResult::Damaged) {
        std::string s = FileBytes(k, RichFile(k, 3));
        s.replace(at, bytes.size(), bytes);
        v.push_back({what, s, result});
    };
    // The first command becomes a table command with one block, in slot 0, on table 1, and the
    // change is made to that block.
    auto block = [&](const char* what, auto change) {
        with(what, [&](FileLayout& f) {
            Block b;
            b.table = 1;
            change(b);
            f.commands[0] = TableRecord(k, 3, "C", {}, {{0, b}});
        });
    };
    with(
        "version 0", [](FileLayout& f) { f.version = 0; }, FlatResult::Version);
    with(
        "version 4", [](FileLayout& f) { f.version = 4; }, FlatResult::Version);
    // Owner number 2 with two owner names, which are numbered 0 and 1.
    with("owner number past the owners", [](FileLayout& f) { f.tables[0].first = 2; });
    // Without owner names only owner 0 is allowed.
    with("owner number other than 0 without owners", [](FileLayout& f) {
        f.owners.clear();
        f.tables = {{1, "T"}};
        f.columns.clear();
    });
    // 132 bytes is Oracle's whole name width; a name can take at most 131 beside its terminator.
    with("owner name as long as the name width",
         [](FileLayout& f) { f.owners[0] = std::string(132, 'O'); });
    with("table name as long as the name width",
         [](FileLayout& f) { f.tables[0].second = std::string(132, 'T'); });
    with("column-list entry past its table's columns", [](FileLayout& f) {
        f.columns[0] = {0, 8, "X"};
    });
    // Columns are numbered from 1.
    with("column-list entry of column 0", [](FileLayout& f) { f.columns[0] = {0, 0, "X"}; });
    // Table 3 is past the three tables, numbered 0 to 2.
    with("column-list entry past the tables", [](FileLayout& f) { f.columns[0] = {3, 1, "X"}; });
    with("join to a table past the table area", [&](FileLayout& f) {
        f.commands[0] = TableRecord(k, 3, "C", {{1, 3, 1}}, {});
    });
    with("join to column 0", [&](FileLayout& f) {
        f.commands[0] = TableRecord(k, 3, "C", {{1, 0, 0}}, {});
    });
    with("join to a column past its table's columns", [&](FileLayout& f) {
        f.commands[0] = TableRecord(k, 3, "C", {{1, 0, 8}}, {});
    });
    // 16 is the highest join number, as a file holds at most sixteen entries.
    with("join number 17", [&](FileLayout& f) {
        f.commands[0] = TableRecord(k, 3, "C", {{17, 0, 1}}, {});
    });
    with(
        "user SQL longer than the file",
        [&](FileLayout& f) {
            f.commands[1] = SqlRecord(3, 1, "Q", "SELECT 1");
            // The four-byte size of a version-3 SQL record sits at offset 4; a value past the
            // file's end makes the read run out, which is truncation rather than damage.
            f.commands[1].replace(4, 4, U32(0xFFFFFFF0LL));
        },
        FlatResult::Truncated);
    with("command name without terminator", [&](FileLayout& f) {
        f.commands[1] = SqlRecord(3, 1, "Q", "S");
        // The 26-byte name field starts at offset 8 in version 3; filled without a NUL it has no
        // end.
        f.commands[1].replace(8, 26, std::string(26, 'N'));
    });
    with("invalid CP932 in a text",
         [&](FileLayout& f) { f.commands[1] = SqlRecord(3, 1, "Q", "\x81\x20"); });
    with("a lead byte before the end of the user SQL",
         [&](FileLayout& f) { f.commands[1] = SqlRecord(3, 1, "Q", "SELECT \x81"); });
    with("a lead byte before a command name's terminator",
         [&](FileLayout& f) { f.commands[1] = SqlRecord(3, 1, "Q\x81", "SELECT 1"); });
    with("a lead byte before a table name's terminator",
         [](FileLayout& f) { f.tables[0].second = "EMP\x81"; });
    for (bool grow : {true, false}) {
        // A reader that skips a record by its size must land where a reader
        // of its blocks lands.
        with(grow ? "table command size larger than its blocks"
                  : "table command size smaller than its blocks",
             [&](FileLayout& f) {
                 std::string& r = f.commands[0];
                 // The size at offset 4 of the version-3 record, taken from its low three bytes;
                 // one more or one less than the blocks take must be refused.
                 const std::uint32_t size = static_cast<std::uint8_t>(r[4]) |
                                            static_cast<std::uint8_t>(r[5]) << 8 |
                                            static_cast<std::uint8_t>(r[6]) << 16;
                 r.replace(4, 4, U32(grow ? size + 1 : size - 1));
             });
    }
    {
        // With no column list and no records the file ends with the last table name's terminator.
        FileLayout f = RichFile(k, 3);
        f.columns.clear();
        f.commands.clear();
        std::string s = FileBytes(k, f);
        s.back() = 'x';  // the last table name's terminator
        v.push_back({"table name without terminator", s});
    }
    block("table past the table area", [](Block& b) { b.table = 3; });
    block("column 0", [](Block& b) { b.column = 0; });
    block("column past its table's columns", [](Block& b) { b.column = 8; });
    block("reference pair past the tables", [](Block& b) { b.refs[2] = {3, 1}; });
    block("reference pair past its table's columns", [](Block& b) { b.refs[0] = {0, 8}; });
    block("use byte 3", [](Block& b) { b.use = 3; });
    // Nine lines exceed the eight that the block's per-line byte arrays hold.
    block("nine condition lines", [](Block& b) {
        b.lines = std::vector<Line>(8);
        b.lineCount = 9;
    });
    // Condition operators run from 0 to 17.
    block("condition operator 18", [](Block& b) { b.lines = {{0, 0, 18, 0, "1"}}; });
    block("condition connector 2", [](Block& b) { b.lines = {{2, 0, 0, 0, "1"}}; });
    block("sort 3", [](Block& b) { b.sort = 3; });
    // Code 11 would be function 7, one past the six functions.
    block("function 7", [](Block& b) { b.opFunc = 11; });
    // Group codes are the group function plus one, so 8 stands for group function 7.
    block("group function 7", [](Block& b) { b.group = 8; });
    // Group operators run from 0 to 6.
    block("group operator 7", [](Block& b) { b.groupOperator = 7; });
    block("connector 2", [](Block& b) { b.andOr = 2; });
    // A heading of 132 bytes fills the name-wide field and leaves no room for its NUL.
    block("column item filling its field", [](Block& b) { b.columnItem = std::string(132, 'c'); });
    block("a lead byte before a heading's terminator", [](Block& b) { b.columnItem = "A\x82"; });
    block("a lead byte before a condition value's terminator", [](Block& b) {
        b.lines = {{0, 0, 6, 0, "\x95"}};
    });
    // Header fields at Oracle's offsets: server 4..23, then c1 24, o1 26,
    // c2 30, o2 32, c3 36, o3 38, count 42, directory 43.
    patched("server without terminator", 4, std::string(20, 's'));
    // The header is 47 bytes long, so an owner area at 48 leaves a gap.
    patched("owner area not after the header", 26, U32(48));
    patched("table area before the owner area", 32, U32(10));
    // Two hundred four-byte entries do not fit between the table and column offsets.
    patched("more tables than the area holds", 30, U16(200));
    patched("more column-list entries than its bytes", 36, U16(100));
    // An area past the end is truncation, found before any name is read.
    patched("directory past the end", 43, U32(1 << 20), FlatResult::Truncated);
    // One record more than the file holds makes the third read run past the end.
    patched("more commands than the file holds", 42, U8(3), FlatResult::Truncated);
    // The owner area holds two names, and a third has no terminator inside it.
    patched("more owners than names", 24, U16(3));
    return v;
}

TEST(FlatFile, BrokenFilesAreRefused) {
    const legacy::FlatWidths w = *legacy::FlatWidthsOf(DB_ORACLE);
    for (const Broken& b : BrokenFiles()) {
        FlatFile out;
        EXPECT_EQ(Parse(b.bytes, Oracle(), &out), b.result) << b.what;
        // out is written only on success, so a refused file leaves it as it was.
        EXPECT_TRUE(out.commands.empty()) << b.what;
        // Whatever is asked of the file, it is refused alike.
        EXPECT_EQ(legacy::ParseFlatCommand(b.bytes, w, "Cmd1", &out), b.result) << b.what;
        EXPECT_EQ(legacy::ListFlatCommands(b.bytes, w, &out), b.result) << b.what;
    }
}

TEST(FlatFile, KindsWithoutWidthsAreRefused) {
    std::string bytes = FileBytes(Oracle(), RichFile(Oracle(), 3));
    FlatFile out;
    // The data object's kind not set: no widths to read with.
    EXPECT_EQ(ParseFlatFile(bytes, DB_ORACLE, DB_NONE, &out), FlatResult::Damaged);
    // One byte cannot hold the two-byte magic.
    EXPECT_EQ(ParseFlatFile("\x10", DB_ORACLE, DB_ORACLE, &out), FlatResult::Truncated);
    // The magic check passes for DB_NONE here, so the refusal comes from DB_NONE having no widths.
    EXPECT_EQ(ParseFlatFile(std::string(2, '\0'), DB_NONE, DB_ORACLE, &out), FlatResult::Damaged);
    EXPECT_FALSE(legacy::FlatWidthsOf(DB_NONE));
    EXPECT_FALSE(legacy::FlatWidthsFor(DB_ORACLE, DB_NONE));
}

// Random damage to valid files, replayed from fixed seeds: each result is one
// of the parser's codes, and a file read as valid is consistent in itself.
TEST(FlatFile, RandomDamageNeverCrashes) {
    for (const KindLayout& k : kKinds) {
        const std::string valid = FileBytes(k, RichFile(k, 3));
        for (unsigned seed = 1; seed <= 300; ++seed) {
            std::mt19937 rng(seed);
            std::string bytes = valid;
            // One to eight changes, each of three sorts: a random byte, one flipped bit, or the
            // file cut at a random place.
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
                // An empty file would make the next position a division by zero.
                if (bytes.empty()) break;
            }
            FlatFile out;
            FlatResult r = Parse(bytes, k, &out);
            // NotFound only answers a search for one named command, so reading the whole file must
            // never produce it.
            ASSERT_NE(r, FlatResult::NotFound) << k.label << " seed " << seed;
            if (r != FlatResult::Ok) continue;
            // A file read as valid keeps what the parser checks: joins and blocks name columns of
            // existing tables, and no block has more than eight lines.
            for (const auto& c : out.commands) {
                for (const auto& j : c.joins) ASSERT_LT(j.table, out.tables.size());
                for (const auto& col : c.columns) {
                    ASSERT_LE(col.lines.size(), 8u);
                    if (col.Names()) {
                        ASSERT_LT(col.table, out.tables.size());
                        ASSERT_LE(col.column, out.tables[col.table].columns);
                    }
                }
            }
        }
    }
}

// The flat-file fuzzer starts from the rich file of every kind, and of every
// version for one kind.
TEST(FuzzSeeds, AreTheRichFilesOfEachKind) {
    testseeds::Seeds seeds;
    for (const KindLayout& k : kKinds) {
        for (int version : {1, 2, 3}) {
            // Every kind's version-3 file, and for Oracle versions 1 and 2 as well.
            if (version == 3 || k.kind == DB_ORACLE) {
                seeds[std::string(k.label) + "-v" + std::to_string(version) + ".kqf"] =
                    FileBytes(k, RichFile(k, version));
            }
        }
    }
    testseeds::CheckSeeds(SEEDS_DIR "/flatfile", seeds);
}

}  // namespace
