// The transfer blocks against fixtures written by hand from their layout:
// the record of index i at 8 + 770 i and 8 + 1048 i, CP932 texts with their
// NULs, little-endian numbers; and the blocks and names that are refused.
#include "designer/dragdrop/blocks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace designer::dragdrop {
namespace {

// "表" in CP932: its second byte is a backslash.
const std::string kHyoCp932 = "\x95\x5C";

// Copies the bytes over the string in place, so at plus the length must stay within the fixture's
// size. A string_view made from a literal ends at its first NUL, which is why bytes containing
// NULs are passed as a std::string of explicit length.
void Put(std::string& s, std::size_t at, std::string_view bytes) {
    std::memcpy(s.data() + at, bytes.data(), bytes.size());
}

// Writes v as four little-endian bytes, byte i taking bits 8i to 8i+7: 0x01020304 becomes 04 03 02
// 01.
void PutLe(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

// Marks the record available and leaves the flag 0 unless one is given, which are the values the
// fixtures expect in each record's first two bytes.
TableDragRecord Table(std::string owner, std::string table, std::string text, BYTE flag = 0) {
    TableDragRecord r;
    r.flag = flag;
    r.available = 1;
    r.owner = std::move(owner);
    r.table = std::move(table);
    r.text = std::move(text);
    return r;
}

TEST(Blocks, TableBlockByteForByte) {
    BlockWriter writer(0x01020304, kTableRecordSize);
    writer.Append(*TableRecordBytes(Table("SCOTT", "EMP", "社員", 1)));
    writer.Append(*TableRecordBytes(Table("", "表", "表")));
    // Everything the test does not Put must be zero: the head is 8 bytes (window, then count), and
    // each record is 770 bytes. A record starts with its flag and available bytes, followed by
    // owner, table and text fields of 256 bytes each at 2, 258 and 514.
    std::string fixture(8 + 2 * 770, '\0');
    Put(fixture, 0, "\x04\x03\x02\x01");
    // The count 2 is given as a four-byte string because its zero bytes would otherwise end the
    // literal after one byte.
    Put(fixture, 4, std::string("\x02\0\0\0", 4));
    Put(fixture, 8 + 0, "\x01\x01");
    Put(fixture, 8 + 2, "SCOTT");
    Put(fixture, 8 + 258, "EMP");
    Put(fixture, 8 + 514, "\x8E\xD0\x88\xF5");  // 社員
    // Flag 0 and available 1; the leading zero byte needs the explicit length as well.
    Put(fixture, 8 + 770 + 0, std::string("\0\x01", 2));
    // The owner is empty, so its whole field stays zero.
    Put(fixture, 8 + 770 + 258, kHyoCp932);
    Put(fixture, 8 + 770 + 514, kHyoCp932);
    EXPECT_EQ(writer.Bytes(), fixture);

    std::optional<TableBlock> back = ReadTableBlock(fixture);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->window, 0x01020304);
    ASSERT_EQ(back->records.size(), 2u);
    EXPECT_EQ(back->records[0].flag, 1);
    EXPECT_EQ(back->records[0].text, "社員");
    EXPECT_EQ(back->records[1].owner, "");
    // The trail byte of 表 must come back as part of the character, not be taken as a byte of its
    // own.
    EXPECT_EQ(back->records[1].table, "表");
    // Bytes after the last record (a builder's spare room) are not read.
    EXPECT_TRUE(ReadTableBlock(fixture + std::string(2, '\xFF')));
}

TEST(Blocks, ColumnBlockByteForByte) {
    ColumnDragEntry c;
    c.id = 7;
    c.owner = "SCOTT";
    c.table = "EMP";
    c.column = "表";
    c.item = "表";
    c.type = -5;  // sign-extended from 16 bits
    c.length = 40;
    c.scale = 2;
    c.null = 1;
    c.color = 0x00FFC0C0;
    BlockWriter writer(9, kColumnRecordSize);
    // The first record keeps id and color at zero, so after the loop only the second record's id
    // at 0 and color at 1044 are Put.
    ColumnDragEntry first = c;
    first.id = 0;
    first.color = 0;
    writer.Append(*ColumnRecordBytes(first));
    writer.Append(*ColumnRecordBytes(c));
    // Each 1048-byte column record holds an id at 0, then owner, table, column and item fields of
    // 256 bytes at 4, 260, 516 and 772. These are followed by type, length, scale, null and color
    // as 32-bit numbers at 1028 to 1044.
    std::string fixture(8 + 2 * 1048, '\0');
    PutLe(fixture, 0, 9);
    PutLe(fixture, 4, 2);
    for (std::size_t at : {std::size_t{8}, std::size_t{8 + 1048}}) {
        Put(fixture, at + 4, "SCOTT");
        Put(fixture, at + 260, "EMP");
        Put(fixture, at + 516, kHyoCp932);
        Put(fixture, at + 772, kHyoCp932);
        // This is -5 in 32-bit two's complement.
        PutLe(fixture, at + 1028, 0xFFFFFFFB);
        PutLe(fixture, at + 1032, 40);
        PutLe(fixture, at + 1036, 2);
        PutLe(fixture, at + 1040, 1);
    }
    PutLe(fixture, 8 + 1048, 7);
    PutLe(fixture, 8 + 1048 + 1044, 0x00FFC0C0);
    EXPECT_EQ(writer.Bytes(), fixture);

    std::optional<ColumnDragBlock> back = ReadColumnBlock(fixture);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->columns.size(), 2u);
    EXPECT_EQ(back->columns[1].id, 7);
    EXPECT_EQ(back->columns[1].column, "表");
    EXPECT_EQ(back->columns[1].type, -5);
    EXPECT_EQ(back->columns[1].color, 0x00FFC0C0u);
    EXPECT_EQ(back->columns[0].color, 0u);
    // A block of no records is a block.
    ASSERT_TRUE(ReadColumnBlock(BlockWriter(9, kColumnRecordSize).Bytes()));
    EXPECT_TRUE(ReadColumnBlock(BlockWriter(9, kColumnRecordSize).Bytes())->columns.empty());
}

TEST(Blocks, UntrustedBlocksAreRefused) {
    BlockWriter writer(1, kTableRecordSize);
    writer.Append(*TableRecordBytes(Table("O", "T", "T")));
    const std::string good = writer.Bytes();
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string negative = good;
    // 0xFFFFFFFF is -1 when the count is taken as a signed 32-bit number.
    PutLe(negative, 4, 0xFFFFFFFF);
    std::string pastEnd = good;
    // Two records are claimed, but only one record's 770 bytes follow the head.
    PutLe(pastEnd, 4, 2);
    std::string huge = good;
    // A count whose size in bytes, at 770 per record, goes beyond 32 bits.
    PutLe(huge, 4, 0x7FFFFFFF);
    std::string noNul = good;
    noNul.replace(8 + 258, 256, std::string(256, 'A'));  // the table field full
    std::string badCp932 = good;
    // Overwrites the owner O, so the lead byte is followed directly by the field's NUL.
    Put(badCp932, 8 + 2, "\x81");  // a lead byte without its trail
    const Case cases[] = {
        {"count -1", negative},   {"count past the end", pastEnd},
        {"count far past", huge}, {"field without NUL", noNul},
        {"not CP932", badCp932},  {"shorter than the head", "\1\0\0"},
    };
    for (const Case& c : cases) EXPECT_FALSE(ReadTableBlock(c.bytes)) << c.what;
    std::string columnPastEnd = BlockWriter(1, kColumnRecordSize).Bytes();
    PutLe(columnPastEnd, 4, 1);
    // One record is claimed, but only 1047 of its 1048 bytes are present.
    EXPECT_FALSE(ReadColumnBlock(columnPastEnd + std::string(1047, '\0')));
}

TEST(Blocks, NamesAreNeverCutButDisplayTextIs) {
    const std::string longName(300, 'N');
    struct Case {
        const char* what;
        TableDragRecord record;
        bool written;
    };
    const Case cases[] = {
        {"a character CP932 lacks", Table("", "\xF0\xA0\xAE\xB7", "x"), false},  // 𠮷
        {"an owner of 300 bytes", Table(longName, "T", "x"), false},
        {"255 bytes exactly", Table("", std::string(255, 'N'), "x"), true},
        {"256 bytes", Table("", std::string(256, 'N'), "x"), false},
        {"a display text CP932 lacks", Table("", "T", "\xF0\xA0\xAE\xB7"), true},
    };
    // A 256-byte field takes a name of at most 255 bytes so that its NUL fits. A longer or
    // unconvertible name makes no record at all, while a display text CP932 lacks is still
    // written.
    for (const Case& c : cases)
        EXPECT_EQ(TableRecordBytes(c.record).has_value(), c.written) << c.what;
    ColumnDragEntry column;
    column.column = "\xF0\xA0\xAE\xB7";
    // Column names follow the same rule: an unconvertible column makes no record.
    EXPECT_FALSE(ColumnRecordBytes(column));

    // A remark of 300 bytes is cut at a character boundary: 127 characters
    // (254 bytes) and the NUL.
    std::string remark;
    for (int i = 0; i < 150; ++i) remark += "表";
    std::optional<std::string> bytes = TableRecordBytes(Table("", "T", remark));
    ASSERT_TRUE(bytes);
    std::string expected;
    for (int i = 0; i < 127; ++i) expected += kHyoCp932;
    // The text field is the 256 bytes at 514. A 128th character would fill all 256 bytes and leave
    // no room for the NUL, so the last two bytes are both zero.
    EXPECT_EQ(bytes->substr(514, 256), expected + std::string(2, '\0'));
}

}  // namespace
}  // namespace designer::dragdrop
