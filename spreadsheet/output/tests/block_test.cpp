// The block of rows and the target it is poked into.
#include <gtest/gtest.h>

#include <memory>

#include "spreadsheet/output/datablock.h"
#include "spreadsheet/output/poketarget.h"

using ssout::CDataArea;
using ssout::CPokeTarget;

TEST(DataArea, TheLimitDecidesWhenTheBlockIsFull) {
    // Bytes of a line: CP932 bytes of the values, tabs and the line end.
    EXPECT_EQ(CDataArea::RowBytes({"ab", "日本", ""}, 1), 2 + 4 + 0 + 2 + 1);
    EXPECT_EQ(CDataArea::RowBytes({"ab", "c"}, 2, 3), 2 + 1 + 1 + 2 + 6);
    EXPECT_EQ(CDataArea::RowBytes({}, 2), 2);

    CDataArea block;
    EXPECT_EQ(block.GetLimit(), 32768);
    ASSERT_TRUE(block.AddRow({"x"}, 32768, false));
    EXPECT_EQ(block.GetLength(), 32768);
    // One byte more is refused and changes nothing.
    EXPECT_FALSE(block.AddRow({"y"}, 1, false));
    EXPECT_EQ(block.GetLength(), 32768);
    EXPECT_EQ(block.Rows().size(), 1u);
    EXPECT_EQ(block.m_nLines, 1);

    // A reset starts a block of the new rows only; the line count goes on.
    ASSERT_TRUE(block.AddRows({{"a"}, {"b"}}, 4, true, true));
    EXPECT_EQ(block.Rows(), (std::vector<std::vector<std::string>>{{"a"}, {"b"}}));
    EXPECT_EQ(block.GetLength(), 4);
    EXPECT_EQ(block.m_nLines, 2);
    EXPECT_TRUE(block.IsTyped(1));

    // A record larger than the whole block goes into an empty block on its
    // own, never dropped; nothing joins it.
    CDataArea small(10);
    ASSERT_TRUE(small.AddRow({"0123456789abc"}, 14, false));
    EXPECT_FALSE(small.AddRow({"z"}, 2, false));
    ASSERT_TRUE(small.AddRow({"z"}, 2, true));
    EXPECT_EQ(small.Rows(), (std::vector<std::vector<std::string>>{{"z"}}));

    small.m_nColumns = 4;
    small.Free();
    EXPECT_TRUE(small.IsEmpty());
    EXPECT_EQ(small.m_nLines, 0);
    EXPECT_EQ(small.GetLength(), 0);
    EXPECT_EQ(small.m_nColumns, 4);
}

TEST(PokeTarget, PokesOnlyTheSheetItWasMadeFor) {
    auto books = std::make_shared<wb::WorkbookSet>();
    CExcelHelper excel(books);
    ASSERT_TRUE(excel.OpenSheet("Out"));
    CPokeTarget target(excel);
    CDataArea block;
    block.m_textColumns = {true, false};
    block.AddRow({"h1", "007"}, 8, false);
    block.AddRows({{"007", "007"}, {"=1", "2"}}, 12, false, true);

    // Names that are not the link's output sheet: no connection, no poke.
    target.m_strBook = "Book1";
    target.m_strSheet = "Other";
    EXPECT_FALSE(target.Create());
    EXPECT_FALSE(target.Poke(CRect(2, 3, 3, 5), block));

    ASSERT_TRUE(excel.GetBookAndSheetName(target.m_strBook, target.m_strSheet));
    ASSERT_TRUE(target.Reconnect());
    ASSERT_TRUE(target.Poke(CRect(2, 3, 3, 5), block));
    const wb::Worksheet& sheet = books->ActiveBook()->Sheet(0);
    // The header row is data throughout; typed rows keep text columns text.
    ASSERT_TRUE(sheet.Find(2, 2));
    EXPECT_EQ(sheet.Find(2, 2)->type, wb::CellType::kNumber);
    EXPECT_EQ(sheet.Find(1, 3)->type, wb::CellType::kText);
    EXPECT_EQ(sheet.Find(1, 3)->text, "007");
    EXPECT_EQ(sheet.Find(2, 3)->type, wb::CellType::kNumber);
    EXPECT_EQ(sheet.Find(1, 4)->type, wb::CellType::kText);
    EXPECT_EQ(sheet.Find(1, 4)->text, "=1");

    // The link moved to another sheet: the target no longer reaches it.
    ASSERT_TRUE(excel.OpenSheet(""));
    EXPECT_FALSE(target.Poke(CRect(1, 1, 2, 3), block));
}
