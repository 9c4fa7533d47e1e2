// The transfer records against blocks written byte by byte: Japanese names
// in CP932, a name too long for its field cut at a character boundary, and
// the column block's head and records.
#include <gtest/gtest.h>

#include <cstring>

#include "designer/commands/records.h"

namespace {

std::string Field(const std::string& cp932) {
    std::string f = cp932;
    f.resize(designer::kDragNameField, '\0');
    return f;
}

std::string Le(std::uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

TEST(TableDragRecord, LaysOutFlagAvailabilityAndThreeCp932Fields) {
    designer::TableDragRecord r;
    r.available = 0;
    r.owner = "SCOTT";
    r.table = "社員";
    r.text = "社員ﾏｽﾀ";
    // 社 = 8E D0, 員 = 88 F5; half-width katakana one byte each.
    const std::string expected = std::string("\x00\x00", 2) + Field("SCOTT") +
                                 Field("\x8E\xD0\x88\xF5") + Field("\x8E\xD0\x88\xF5\xCF\xBD\xC0");
    EXPECT_EQ(r.Bytes(), expected);
    EXPECT_EQ(r.Bytes().size(), designer::TableDragRecord::kSize);
}

TEST(TableDragRecord, CutsALongNameBeforeACharacterThatDoesNotFit) {
    // 'A' then 150 two-byte characters: 301 bytes, 255 fit before the NUL.
    std::string name = "A";
    for (int i = 0; i < 150; ++i) name += "表";  // 95 5C
    designer::TableDragRecord r;
    r.table = name;
    const std::string bytes = r.Bytes();
    std::string cut = "A";
    for (int i = 0; i < 127; ++i) cut += "\x95\x5C";
    EXPECT_EQ(bytes.substr(2 + 256, 256), Field(cut));
    // A 300-byte ASCII name keeps 255 bytes and its NUL.
    r.table = std::string(300, 'T');
    EXPECT_EQ(r.Bytes().substr(2 + 256, 256), Field(std::string(255, 'T')));
}

TEST(ColumnDragBlock, HasAnEightByteHeadAndRecordsOf1048Bytes) {
    designer::ColumnDragBlock b;
    b.window = 0x1234;
    designer::ColumnDragEntry e;
    e.id = 7;
    e.owner = "SCOTT";
    e.table = "社員";
    e.column = "氏名";
    e.item = "氏名";
    e.type = 1;
    e.length = 40;
    e.scale = 0;
    e.null = 1;
    e.color = 0x00FF8000;
    b.columns = {e, designer::ColumnDragEntry{}};
    const std::string bytes = b.Bytes();
    ASSERT_EQ(bytes.size(), 8u + 2 * 1048u);
    const std::string name = "\x8E\x81\x96\xBC";  // 氏名
    const std::string first = Le(7) + Field("SCOTT") + Field("\x8E\xD0\x88\xF5") + Field(name) +
                              Field(name) + Le(1) + Le(40) + Le(0) + Le(1) + Le(0x00FF8000);
    EXPECT_EQ(bytes.substr(0, 8), Le(0x1234) + Le(2));
    EXPECT_EQ(bytes.substr(8, 1048), first);
    // A column of no table of the command has the colour -1.
    EXPECT_EQ(bytes.substr(8 + 1048 + 1044, 4), Le(0xFFFFFFFF));
}

}  // namespace
