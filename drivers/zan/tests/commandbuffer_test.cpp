// ZanCommandInfo and ZanModifyCommand on files written byte by byte: the
// buffer of a command, its rewrite with changed condition lines, and every
// refusal leaving the file as it was.
#include "zan/commandbuffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "commandfiles.h"
#include "testsupport/tempfolder.h"
#include "zan/zan.h"

namespace {

using namespace zantest;

// Where the fields of a block lie in the buffer, written out as numbers.
struct Layout {
    const zan::DriverTraits* driver;
    // fixed is the size of a block's part before its line texts, and line is the width of one line
    // text. heading is the heading field's offset, and name is its width, since the reference
    // pairs start at heading + name. lineCount is the offset of the two-byte line count, and slots
    // is the length of the slot map that follows the 80-byte head.
    std::size_t fixed, line, heading, name, lineCount, slots;

    // Each block is sized for eight lines, which for kLayouts[0] gives 1032 + 8 × 400 = 4232
    // bytes.
    std::size_t Slot() const { return fixed + 8 * line; }
    // Blocks are packed after the head and the slot map: block n of kLayouts[0] begins at 80 + 254
    // + n × 4232, so block 0 begins at 334.
    std::size_t Block(std::size_t n) const { return 80 + slots + n * Slot(); }
    // Connectors, parentheses, operators and value kinds are each an 8-byte array with one byte
    // per line. The first starts 2 bytes after the line count, and each of the others starts 8
    // bytes after the one before.
    std::size_t Connectors() const { return lineCount + 2; }
    std::size_t Parentheses() const { return lineCount + 10; }
    std::size_t Operators() const { return lineCount + 18; }
    std::size_t Kinds() const { return lineCount + 26; }
    // The text of line k begins after the fixed part, k line widths in.
    std::size_t Text(std::size_t k) const { return fixed + k * line; }
    std::size_t References() const { return heading + name; }
};

// One row per driver, with the numbers in Layout's field order.
const Layout kLayouts[] = {
    {&zan::kOracle, 1032, 400, 824, 132, 998, 254},
    {&zan::kNec, 336, 100, 228, 32, 302, 255},
    {&zan::kDb2, 332, 100, 224, 32, 298, 255},
};

// Stores a 16-bit value with its low byte first, the way line counts are read back.
void PutWord(std::string& s, std::size_t at, int v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// The field is exactly width bytes and padded with NULs; a text of width bytes or more leaves no
// NUL in it, as the "a value filling its line" case needs.
void PutText(std::string& s, std::size_t at, std::size_t width, const std::string& text) {
    std::string field = text;
    field.resize(width, '\0');
    s.replace(at, width, field);
}

class CommandBuffer : public ::testing::Test {
  protected:
    // Each call writes a new file (c0.kqf, c1.kqf, ...), so no two cases share a file.
    std::string Write(const std::string& bytes) {
        const auto path = dir_ / ("c" + std::to_string(files_++) + ".kqf");
        testsupport::WriteFileBytes(path, bytes);
        return path.string();
    }
    // The first call asks for the size alone and expects ZAN_AREA_OVER with length set. The buffer
    // is filled with '#' beforehand, so any byte the second call leaves unwritten shows up in
    // comparisons.
    static std::string Info(const zan::DriverTraits& d, const std::string& path,
                            const char* name = "C") {
        std::size_t length = 0;
        EXPECT_EQ(zan::CommandInfo(d, path.c_str(), name, nullptr, &length), ZAN_AREA_OVER);
        std::string buffer(length, '#');
        EXPECT_EQ(zan::CommandInfo(d, path.c_str(), name, buffer.data(), &length), ZAN_OK);
        return buffer;
    }
    // The length passed is buffer.size(), so dropping a byte from the buffer shortens what Modify
    // is told.
    static std::int32_t Modify(const zan::DriverTraits& d, const std::string& path,
                               const std::string& buffer, const char* name = "C") {
        return zan::ModifyCommand(d, path.c_str(), name, buffer.data(), buffer.size());
    }

    // Slot 0: column A headed "Name", a stored line and a line that refers to
    // T.B; slot 3: the numeric column B with a bare line. T.K is joined to
    // U.K, and a user-SQL command "Next" follows.
    static std::string File(const Layout& l, int version = 3) {
        const KindLayout& k = LayoutOf(*l.driver);
        Block a = Item(0, 1);
        a.columnItem = "Name";
        a.lines = {{0, 0, 6, 0, "10"}, {1, 0x00, 0, 0, "O.T.B"}};
        a.refs[3] = {0, 2};
        Block b = Item(0, 2);
        b.type = TypeOf(*l.driver, zan::TypeClass::Numeric);
        b.lines = {{0, 0, 0, 1, "5"}};
        flatfix::FileLayout f = Schema(version);
        // "Next" is stored after "C", so any change in the size of C's record moves it.
        f.commands = {
            flatfix::TableRecord(k, version, "C", {{1, 0, 3}, {1, 1, 1}}, {{0, a}, {3, b}}),
            flatfix::SqlRecord(version, 1, "Next", "SELECT 1 FROM T")};
        return flatfix::FileBytes(k, f);
    }

    testsupport::TempFolder dir_;
    int files_ = 0;
};

TEST_F(CommandBuffer, InfoOfATableCommand) {
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.driver->name);
        const std::string bytes = File(l);
        const std::string path = Write(bytes);
        const std::string buffer = Info(*l.driver, path);
        // Two blocks of 8 lines each: Oracle 334 + 2 x 4232, NEC 335 + 2 x 1136,
        // DB2 335 + 2 x 1132.
        ASSERT_EQ(buffer.size(), l.Block(2));
        // CommandBufferSize gives the same size from the block count alone.
        EXPECT_EQ(zan::CommandBufferSize(*l.driver, 2), buffer.size());
        // The join given to TableRecord shows in the first ten bytes of the head, and the
        // remaining 70 of its 80 bytes are zero.
        EXPECT_EQ(buffer.substr(0, 10),
                  std::string("\x01\x00\x00\x03\x00\x01\x01\x00\x01\x00", 10));
        EXPECT_EQ(buffer.substr(10, 70), std::string(70, '\0'));
        // The slot map marks slots 0 and 3, where File put its blocks, and every other slot is
        // zero.
        EXPECT_EQ(buffer[80], 1);
        EXPECT_EQ(buffer[83], 1);
        EXPECT_EQ(buffer.substr(84, l.slots - 4), std::string(l.slots - 4, '\0'));
        const std::size_t b0 = l.Block(0), b1 = l.Block(1);
        EXPECT_EQ(buffer.substr(b0 + l.heading, 5), std::string("Name\0", 5));
        // Block 1 holds slot 3's column, packed straight after block 0 rather than placed at slot
        // 3's position; block 0 counts two lines and block 1 one.
        EXPECT_EQ(buffer[b0 + l.lineCount], 2);
        EXPECT_EQ(buffer.substr(b0 + l.Text(1), 6), std::string("O.T.B\0", 6));
        // Lines beyond the stored ones are zero.
        EXPECT_EQ(buffer.substr(b0 + l.Text(2), 6 * l.line), std::string(6 * l.line, '\0'));
        EXPECT_EQ(buffer[b1 + l.lineCount], 1);
        EXPECT_EQ(buffer.substr(b1 + l.Text(0), 2), std::string("5\0", 2));

        // The size asked exactly and one short.
        std::string small(buffer.size() - 1, '#');
        std::size_t length = small.size();
        EXPECT_EQ(zan::CommandInfo(*l.driver, path.c_str(), "C", small.data(), &length),
                  ZAN_AREA_OVER);
        // A buffer that is too small is left untouched, and length comes back as the size needed.
        EXPECT_EQ(length, buffer.size());
        EXPECT_EQ(small, std::string(buffer.size() - 1, '#'));

        // A user-SQL command: its text and a NUL.
        EXPECT_EQ(Info(*l.driver, path, "Next"), std::string("SELECT 1 FROM T\0", 16));
    }
}

TEST_F(CommandBuffer, InfoRefusals) {
    const Layout& l = kLayouts[2];
    const std::string path = Write(File(l));
    std::size_t length = 0;
    EXPECT_EQ(zan::CommandInfo(zan::kDb2, path.c_str(), "None", nullptr, &length),
              ZAN_COM_NOTFOUND);
    // A file written for kLayouts[2] is not taken as a command file under another driver's traits.
    EXPECT_EQ(zan::CommandInfo(zan::kOracle, path.c_str(), "C", nullptr, &length), ZAN_NOT_COMFILE);
    // A path with no file behind it is a file error, not a missing command.
    EXPECT_EQ(zan::CommandInfo(zan::kDb2, (dir_ / "none").c_str(), "C", nullptr, &length),
              ZAN_FILE_ERROR);
    EXPECT_EQ(zan::CommandInfo(zan::kDb2, nullptr, "C", nullptr, &length), ZAN_INVALID_PARAM);
    EXPECT_EQ(zan::CommandInfo(zan::kDb2, path.c_str(), "C", nullptr, nullptr), ZAN_INVALID_PARAM);
}

TEST_F(CommandBuffer, VersionOneJoinPairsBecomeEntries) {
    const Layout& l = kLayouts[0];
    const std::string path = Write(File(l, 1));
    // A version-1 file yields the same head bytes as version 3.
    const std::string buffer = Info(zan::kOracle, path);
    EXPECT_EQ(buffer.substr(0, 10), std::string("\x01\x00\x00\x03\x00\x01\x01\x00\x01\x00", 10));
    // Writing that buffer back gives exactly the version-1 bytes again, so the rewrite keeps the
    // file's version.
    EXPECT_EQ(Modify(zan::kOracle, path, buffer), ZAN_OK);
    EXPECT_EQ(testsupport::ReadFileBytes(path), File(l, 1));
}

TEST_F(CommandBuffer, UnchangedBufferWritesTheSameBytes) {
    for (const Layout& l : kLayouts) {
        // Both record kinds, in both file versions, go through Info and Modify and back to the
        // same bytes.
        for (int version : {2, 3}) {
            SCOPED_TRACE(std::string(l.driver->name) + " version " + std::to_string(version));
            const std::string bytes = File(l, version);
            const std::string path = Write(bytes);
            EXPECT_EQ(Modify(*l.driver, path, Info(*l.driver, path)), ZAN_OK);
            EXPECT_EQ(Modify(*l.driver, path, Info(*l.driver, path, "Next"), "Next"), ZAN_OK);
            EXPECT_EQ(testsupport::ReadFileBytes(path), bytes);
        }
    }
}

TEST_F(CommandBuffer, ChangedLinesAreWrittenAndLaterRecordsMove) {
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.driver->name);
        const zan::DriverTraits& d = *l.driver;
        const std::string path = Write(File(l));
        const std::string before = testsupport::ReadFileBytes(path);
        const std::size_t b0 = l.Block(0), b1 = l.Block(1);

        // A longer value in a stored line: the line is fixed, the size too.
        std::string buffer = Info(d, path);
        // Line texts are fixed-width fields, so "200" in place of "10" changes no size.
        PutText(buffer, b0 + l.Text(0), l.line, "200");
        ASSERT_EQ(Modify(d, path, buffer), ZAN_OK);
        std::string after = testsupport::ReadFileBytes(path);
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(Info(d, path), buffer);

        // A third line: the command grows by a line, the next record moves up.
        PutWord(buffer, b0 + l.lineCount, 3);
        buffer[b0 + l.Connectors() + 2] = 1;
        buffer[b0 + l.Operators() + 2] = 12;
        buffer[b0 + l.Kinds() + 2] = 1;
        PutText(buffer, b0 + l.Text(2), l.line, "A%");
        ASSERT_EQ(Modify(d, path, buffer), ZAN_OK);
        after = testsupport::ReadFileBytes(path);
        // The file grows by exactly one line width, for example 400 bytes for kLayouts[0].
        EXPECT_EQ(after.size(), before.size() + l.line);
        EXPECT_EQ(Info(d, path), buffer);
        // "Next" moved with the growth and still reads back whole.
        EXPECT_EQ(Info(d, path, "Next"), std::string("SELECT 1 FROM T\0", 16));

        // No lines in the second block: it shrinks by its line.
        PutWord(buffer, b1 + l.lineCount, 0);
        ASSERT_EQ(Modify(d, path, buffer), ZAN_OK);
        after = testsupport::ReadFileBytes(path);
        EXPECT_EQ(after.size(), before.size());
        // The attributes of lines beyond the count are cleared.
        buffer[b1 + l.Operators()] = 0;
        buffer[b1 + l.Kinds()] = 0;
        PutText(buffer, b1 + l.Text(0), l.line, "");
        EXPECT_EQ(Info(d, path), buffer);
        EXPECT_EQ(Info(d, path, "Next"), std::string("SELECT 1 FROM T\0", 16));
    }
}

TEST_F(CommandBuffer, TheStoredBytesStandOutsideTheLines) {
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.driver->name);
        const zan::DriverTraits& d = *l.driver;
        const std::string bytes = File(l);
        const std::string path = Write(bytes);
        std::string buffer = Info(d, path);
        const std::size_t b0 = l.Block(0);
        // The heading and the referring line's value in other letter case,
        // and a NUL-padded field with other bytes after its NUL: accepted, and
        // the file keeps its own bytes.
        PutText(buffer, b0 + l.heading, 4, "NAME");
        PutText(buffer, b0 + l.Text(1), 5, "o.t.b");
        // Byte 10 of the heading field lies after the NUL that ends "NAME" but still inside the
        // field's 32 or 132 bytes.
        buffer[b0 + l.heading + 10] = 'z';
        EXPECT_EQ(Modify(d, path, buffer), ZAN_OK);
        // Modify writes the file's own bytes for these fields, so nothing on disk changes.
        EXPECT_EQ(testsupport::ReadFileBytes(path), bytes);
    }
}

TEST_F(CommandBuffer, RefusalsLeaveTheFileAsItWas) {
    for (const Layout& l : kLayouts) {
        const zan::DriverTraits& d = *l.driver;
        const std::size_t b0 = l.Block(0), b1 = l.Block(1);
        using Edit = std::function<void(std::string&)>;
        // Builds an edit that makes line k the last line of a block: the count becomes k + 1, and
        // each of the line's attribute bytes and its text are set.
        auto line = [&](std::size_t block, std::size_t k, int connector, int parens, int op,
                        int kind, const std::string& text) {
            return [=](std::string& s) {
                PutWord(s, block + l.lineCount, static_cast<int>(k) + 1);
                s[block + l.Connectors() + k] = static_cast<char>(connector);
                s[block + l.Parentheses() + k] = static_cast<char>(parens);
                s[block + l.Operators() + k] = static_cast<char>(op);
                s[block + l.Kinds() + k] = static_cast<char>(kind);
                PutText(s, block + l.Text(k), l.line, text);
            };
        };
        struct Case {
            const char* label;
            Edit edit;
            std::int32_t result;
        };
        const std::string tooLong(l.line, 'x');  // no NUL inside the line
        // Edits to fixed parts such as the join, the slot map, the heading, the referring line or
        // the buffer's size answer kModifyChanged; condition lines outside the rules answer
        // kModifyInvalid.
        const Case cases[] = {
            {"a join", [&](std::string& s) { s[1] = 2; }, zan::kModifyChanged},
            {"the slot map", [&](std::string& s) { s[81] = 1; }, zan::kModifyChanged},
            {"the use byte", [&](std::string& s) { s[b0 + (d.kind == DB_NEC ? 10 : 6)] = 2; },
             zan::kModifyChanged},
            {"the heading", [&](std::string& s) { PutText(s, b0 + l.heading, 5, "Nam3"); },
             zan::kModifyChanged},
            {"a reference pair", [&](std::string& s) { s[b0 + l.References() + 14] = 3; },
             zan::kModifyChanged},
            {"the referring line's value",
             [&](std::string& s) { PutText(s, b0 + l.Text(1), l.line, "O.T.C"); },
             zan::kModifyChanged},
            {"the referring line's operator",
             [&](std::string& s) { s[b0 + l.Operators() + 1] = 1; }, zan::kModifyChanged},
            {"fewer lines than the referring one",
             [&](std::string& s) { PutWord(s, b0 + l.lineCount, 1); }, zan::kModifyChanged},
            {"a buffer one byte short", [&](std::string& s) { s.pop_back(); }, zan::kModifyChanged},
            {"nine lines", [&](std::string& s) { PutWord(s, b1 + l.lineCount, 9); },
             zan::kModifyInvalid},
            {"a connector of 2", line(b1, 0, 2, 0, 0, 0, "1"), zan::kModifyInvalid},
            {"a value kind of 2", line(b1, 0, 0, 0, 0, 2, "1"), zan::kModifyInvalid},
            {"operator 16", line(b1, 0, 0, 0, 16, 0, "1"), zan::kModifyInvalid},
            {"LIKE on a numeric column", line(b1, 0, 0, 0, 12, 0, "1%"), zan::kModifyInvalid},
            {"a bare operator on a character column", line(b0, 2, 0, 0, 0, 0, "1"),
             zan::kModifyInvalid},
            {"IS NULL with a value", line(b1, 0, 0, 0, 14, 0, "1"), zan::kModifyInvalid},
            {"a comparison without a value", line(b1, 0, 0, 0, 0, 0, ""), zan::kModifyInvalid},
            {"eight opening parentheses", line(b1, 0, 0, 0x88, 0, 0, "1"), zan::kModifyInvalid},
            {"unbalanced parentheses", line(b1, 0, 0, 0x10, 0, 0, "1"), zan::kModifyInvalid},
            {"a value filling its line", line(b1, 0, 0, 0, 0, 0, tooLong), zan::kModifyInvalid},
            {"a lead byte before the end", line(b0, 2, 0, 0, 6, 0, "ab\x83"), zan::kModifyInvalid},
        };
        // What each column takes, and a first line that opens what the last
        // closes.
        const Case accepted[] = {
            {"IS NULL on a character column", line(b0, 2, 0, 0, 14, 0, ""), ZAN_OK},
            {"IS NOT NULL on a numeric column", line(b1, 0, 0, 0, 15, 0, ""), ZAN_OK},
            {"NOT LIKE on a character column", line(b0, 2, 1, 0, 13, 1, "%x"), ZAN_OK},
            {"a bare comparison on a numeric column", line(b1, 0, 0, 0, 5, 1, "-1.5"), ZAN_OK},
            {"parentheses over two lines",
             [&](std::string& s) {
                 line(b1, 0, 0, 0x10, 0, 0, "1")(s);
                 line(b1, 1, 1, 0x01, 0, 0, "2")(s);
             },
             ZAN_OK},
        };
        // An accepted edit must read back exactly as it was written.
        for (const Case& c : accepted) {
            SCOPED_TRACE(std::string(l.driver->name) + ": " + c.label);
            const std::string path = Write(File(l));
            std::string buffer = Info(d, path);
            c.edit(buffer);
            EXPECT_EQ(Modify(d, path, buffer), ZAN_OK);
            EXPECT_EQ(Info(d, path), buffer);
        }
        // Every refused edit must leave the file byte for byte as it was written.
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(l.driver->name) + ": " + c.label);
            const std::string bytes = File(l);
            const std::string path = Write(bytes);
            std::string buffer = Info(d, path);
            c.edit(buffer);
            EXPECT_EQ(Modify(d, path, buffer), c.result);
            EXPECT_EQ(testsupport::ReadFileBytes(path), bytes);
        }

        // User SQL: a text of its own kind only.
        struct SqlCase {
            std::string text;
            std::int32_t result;
        };
        // "SELECT " is 7 bytes, so 7 plus statementLimit - 7 x's exactly fills the limit and is
        // accepted, while one more byte is refused. Leading blanks and lower case are accepted,
        // but a WITH lead, a truncated keyword or blanks alone are not.
        const SqlCase sqlCases[] = {
            {"UPDATE T SET A = 1", zan::kModifyInvalid},
            {"SELEC", zan::kModifyInvalid},
            {"WITH X AS (SELECT 1) SELECT * FROM X", zan::kModifyInvalid},
            {"           ", zan::kModifyInvalid},
            {"SELECT " + std::string(d.statementLimit - 6, 'x'), zan::kModifyInvalid},
            {"SELECT 1 FROM T WHERE A = '\x83'", zan::kModifyInvalid},
            {"  select 2 from U", ZAN_OK},
            {"SELECT " + std::string(d.statementLimit - 7, 'x'), ZAN_OK},
        };
        for (const SqlCase& c : sqlCases) {
            SCOPED_TRACE(std::string(l.driver->name) + ": " + c.text.substr(0, 20));
            const std::string bytes = File(l);
            const std::string path = Write(bytes);
            // The text is passed with its NUL, and the length counts that NUL.
            EXPECT_EQ(Modify(d, path, c.text + '\0', "Next"), c.result);
            if (c.result == ZAN_OK) {
                EXPECT_EQ(Info(d, path, "Next"), c.text + '\0');
                // After "Next" is rewritten, command C still reads the same as in an untouched
                // copy of the file.
                EXPECT_EQ(Info(d, path), Info(d, Write(bytes)));
            } else {
                EXPECT_EQ(testsupport::ReadFileBytes(path), bytes);
            }
        }
    }
}

// Bytes that a comparison blind to letter case would take for the stored ones:
// a table index 0x41 given as 0x61, and a heading whose double-byte character
// has a letter for its trail byte.
TEST_F(CommandBuffer, BinaryFieldsAndDoubleByteTextCompareExactly) {
    const Layout& l = kLayouts[0];
    const KindLayout& k = LayoutOf(zan::kOracle);
    flatfix::FileLayout f;
    f.owners = {"O"};
    // With 98 tables, both 0x41 (65) and 0x61 (97) are valid table indexes, so the edit can only
    // be refused as a change.
    for (int t = 0; t < 98; ++t) {
        f.tables.push_back({0, "T" + std::to_string(t)});
        f.columnCounts.push_back(1);
        f.columns.push_back({t, 1, "X"});
    }
    Block b = Item(0x41, 1);
    b.columnItem = "\x83\x41";  // ア
    f.commands = {flatfix::TableRecord(k, 3, "C", {}, {{0, b}})};
    const std::string bytes = flatfix::FileBytes(k, f);
    // The first offset is the block's table index byte, and the second is the trail byte of the
    // heading's double-byte character.
    for (std::size_t at : {l.Block(0), l.Block(0) + l.heading + 1}) {
        const std::string path = Write(bytes);
        std::string buffer = Info(zan::kOracle, path);
        ASSERT_EQ(buffer[at], 0x41);
        buffer[at] = 0x61;
        // Exact comparison refuses the edit as a change and leaves the file alone.
        EXPECT_EQ(Modify(zan::kOracle, path, buffer), zan::kModifyChanged);
        EXPECT_EQ(testsupport::ReadFileBytes(path), bytes);
    }
}

// The size field of a first- or second-version record is a WORD.
TEST_F(CommandBuffer, BodiesOfSixtyFourKilobytes) {
    const Layout& l = kLayouts[0];
    const KindLayout& k = LayoutOf(zan::kOracle);
    for (int version : {2, 3}) {
        std::vector<std::pair<std::size_t, Block>> blocks;
        // Forty-six blocks, at slots 0 to 45.
        for (std::size_t s = 0; s < 46; ++s) blocks.push_back({s, Item(0, 1)});
        flatfix::FileLayout f = Schema(version);
        f.commands = {flatfix::TableRecord(k, version, "C", {}, blocks)};
        const std::string bytes = flatfix::FileBytes(k, f);
        const std::string path = Write(bytes);
        std::string buffer = Info(zan::kOracle, path);
        // 46 blocks of 1032 bytes and 45 lines of 400: 65472 bytes.
        for (std::size_t n = 0; n < 45; ++n) {
            const std::size_t at = l.Block(n);
            PutWord(buffer, at + l.lineCount, 1);
            buffer[at + l.Operators()] = 6;
            PutText(buffer, at + l.Text(0), l.line, "x");
        }
        EXPECT_EQ(Modify(zan::kOracle, path, buffer), ZAN_OK);
        // One line more: 65872.
        const std::size_t at = l.Block(45);
        PutWord(buffer, at + l.lineCount, 1);
        buffer[at + l.Operators()] = 6;
        PutText(buffer, at + l.Text(0), l.line, "x");
        const std::string written = testsupport::ReadFileBytes(path);
        // 65472 + 400 = 65872 is more than the 65535 a WORD holds, so version 2 refuses and keeps
        // the old bytes, while version 3 writes the record.
        EXPECT_EQ(Modify(zan::kOracle, path, buffer), version == 2 ? zan::kModifyInvalid : ZAN_OK);
        if (version == 2) EXPECT_EQ(testsupport::ReadFileBytes(path), written);
    }
}

TEST_F(CommandBuffer, HeldFilesAreNotWaitedFor) {
    const Layout& l = kLayouts[1];
    const std::string bytes = File(l);
    const std::string path = Write(bytes);
    const std::string buffer = Info(zan::kNec, path);
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // A reader holds it: no rewrite. A rewrite holds it: no reader either.
    ASSERT_EQ(::flock(fd, LOCK_SH), 0);
    // Modify answers ZAN_FILE_ERROR at once rather than waiting while a shared lock is held.
    EXPECT_EQ(Modify(zan::kNec, path, buffer), ZAN_FILE_ERROR);
    // flock on the same descriptor turns the shared lock into an exclusive one.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    std::size_t length = 0;
    EXPECT_EQ(zan::CommandInfo(zan::kNec, path.c_str(), "C", nullptr, &length), ZAN_FILE_ERROR);
    ::close(fd);
    // Once close has dropped the lock, the same rewrite goes through.
    EXPECT_EQ(Modify(zan::kNec, path, buffer), ZAN_OK);

    // A read-only file is not rewritten.
    ::chmod(path.c_str(), 0444);
    if (::access(path.c_str(), W_OK) != 0) {  // root may write anyway
        EXPECT_EQ(Modify(zan::kNec, path, buffer), ZAN_FILE_ERROR);
    }
    ::chmod(path.c_str(), 0644);
}

// A rewrite that cannot be written whole (here the file-size limit of a
// child process) keeps the old file and leaves nothing beside it.
TEST_F(CommandBuffer, FailedWriteKeepsTheOldFile) {
    const Layout& l = kLayouts[0];
    const std::string bytes = File(l);
    const std::string path = Write(bytes);
    std::string buffer = Info(zan::kOracle, path);
    PutWord(buffer, l.Block(0) + l.lineCount, 3);
    buffer[l.Block(0) + l.Operators() + 2] = 6;
    PutText(buffer, l.Block(0) + l.Text(2), l.line, "grows");

    // The size limit is set only in a child, so the test process keeps its own limit.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored just above, passing the limit fails the write instead of ending the
        // child, and half the old size cannot hold the grown file.
        const rlimit limit{bytes.size() / 2, bytes.size() / 2};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::int32_t r = Modify(zan::kOracle, path, buffer);
        ::_exit(r == ZAN_FILE_ERROR ? 0 : 1);
    }
    int status = 0;
    // The child's exit status carries the result, and it is 0 only when Modify answered
    // ZAN_FILE_ERROR.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(path), bytes);
    // Only the original file may be left in the folder, so nothing partly written remains beside
    // it.
    std::size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
    // Without the limit the same buffer is written.
    EXPECT_EQ(Modify(zan::kOracle, path, buffer), ZAN_OK);
}

}  // namespace
