/*
 * Checks how the sheet's popup cell breaks its text into lines and places its box over a grid
 * cell. Each test builds a 3-by-10 test grid, sets the popup's text, then calls Setup with a
 * measuring device context, the caret cell and the grid's client rectangle. The lines, the box
 * rectangle and the shift-up flag are read only after Setup. Copies, comparison and Reset are
 * checked on the popup the grid owns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gridfixture.h"
#include "ui/system.h"

namespace {

using sheettest::Grid;

// Reads the popup's lines back by index as strings, so a test compares them with one vector.
std::vector<std::string> Lines(const CSsPopupCell& popup) {
    std::vector<std::string> lines;
    for (int i = 0; i < popup.GetLines().GetSize(); ++i) lines.emplace_back(popup.LineText(i));
    return lines;
}

TEST(PopupCell, LineBreaking) {
    using Lines_ = std::vector<std::string>;
    struct Case {
        const char* what;
        std::string text;
        int width;  // of column 0; the measurer gives 8 pixels a byte
        Lines_ lines;
    } cases[] = {
        {"fits", "abc", 80, {"abc"}},
        {"CR LF", "abc\r\ndef", 80, {"abc", "def"}},
        {"LF, and an empty line", "abc\n\ndef", 80, {"abc", "", "def"}},
        {"a lone CR", "ab\rcd", 80, {"ab", "cd"}},
        {"a break at the end", "abc\n", 80, {"abc", ""}},
        {"empty", "", 80, {""}},
        {"wraps", "abcdefghijklmnopqrstuvwxy", 80, {"abcdefghij", "klmnopqrst", "uvwxy"}},
        {"kanji wrap whole", "漢字漢字漢字", 80, {"漢字漢字漢", "字"}},
        {"a kanji wider than the box stays alone", "漢a字", 10, {"漢", "a", "字"}},
        {"a byte that is not UTF-8 is one character",
         "a\xff"
         "b",
         80,
         {"a\xff"
          "b"}},
        {"exactly the width", "abcdefghij", 80, {"abcdefghij"}},
    };
    for (const Case& c : cases) {
        // A new grid per case keeps one case's column width and lines out of the next.
        Grid g(3, 10);
        g.colSizes.SetSize(0, c.width);
        // Recalc runs after the width change and before Setup reads the cell's rectangle.
        g.Recalc();
        auto dc = sheettest::MeasuringDC();
        g.popup.SetText(c.text.c_str());
        ASSERT_TRUE(g.popup.Setup(*dc, {0, 0}, g.client)) << c.what;
        EXPECT_EQ(Lines(g.popup), c.lines) << c.what;
        // The box is as wide as the column even when the text is shorter, as with "abc".
        EXPECT_EQ(g.popup.GetWidth(), c.width) << c.what;
        EXPECT_EQ(g.popup.GetLineHeight(), 20) << c.what;
    }
}

TEST(PopupCell, OneLineCoversTheCaretCell) {
    Grid g(3, 10);
    auto dc = sheettest::MeasuringDC();
    g.popup.SetText("abc");
    ASSERT_TRUE(g.popup.Setup(*dc, {1, 2}, g.client));
    CRect r;
    ASSERT_TRUE(g.popup.GetRect(r));
    EXPECT_EQ(r, g.area.GetCellRect({1, 2}));
    EXPECT_FALSE(g.popup.IsShiftUp());
}

TEST(PopupCell, NearTheBottomTheBoxEndsAtTheCell) {
    Grid g(3, 10);
    auto dc = sheettest::MeasuringDC();
    g.popup.SetText("abcdefghijklmnopqrstuvwxy");
    ASSERT_TRUE(g.popup.Setup(*dc, {0, 5}, g.client));  // row 5: 124..144, three lines
    EXPECT_TRUE(g.popup.IsShiftUp());
    CRect r;
    ASSERT_TRUE(g.popup.GetRect(r));
    // 25 bytes at 10 a line give three lines of 20 pixels, 60 in all; the box keeps column 0's
    // 64..144 across and, ending at the cell's bottom 144, starts at 84.
    EXPECT_EQ(r, CRect(64, 84, 144, 144));

    ASSERT_TRUE(g.popup.Setup(*dc, {0, 1}, g.client));
    EXPECT_FALSE(g.popup.IsShiftUp());
    ASSERT_TRUE(g.popup.GetRect(r));
    // At row 1 the box starts at the cell's top 44 and reaches 44 + 60 = 104.
    EXPECT_EQ(r, CRect(64, 44, 144, 104));
}

TEST(PopupCell, ACellScrolledOutHasNoBox) {
    Grid g(3, 10);
    g.rowScroll.SetFirst(3);
    g.Recalc();
    auto dc = sheettest::MeasuringDC();
    g.popup.SetText("abc");
    // With row 3 first on screen, row 1 is not shown: Setup fails and leaves no lines and no
    // rectangle.
    EXPECT_FALSE(g.popup.Setup(*dc, {0, 1}, g.client));
    EXPECT_EQ(g.popup.GetLines().GetSize(), 0);
    CRect r;
    EXPECT_FALSE(g.popup.GetRect(r));
}

TEST(PopupCell, CopiesCompareAndKeepTheirOwnLines) {
    Grid g(3, 10);
    auto dc = sheettest::MeasuringDC();
    g.popup.SetText("abcdefghijkl");
    g.popup.SetColors(RGB(1, 2, 3), RGB(4, 5, 6));
    g.popup.SetFormat(DT_RIGHT);
    g.popup.Setup(*dc, {0, 0}, g.client);
    CSsPopupCell copy(g.popup);
    EXPECT_TRUE(copy == g.popup);
    g.popup.SetText("other");
    g.popup.Setup(*dc, {0, 0}, g.client);
    EXPECT_FALSE(copy == g.popup);
    // The copy keeps its own 12 bytes broken 10 and 2 after the original got new text.
    EXPECT_EQ(Lines(copy), (std::vector<std::string>{"abcdefghij", "kl"}));

    CSsPopupCell moved(g.popup);
    moved.SetFormat(0);
    EXPECT_FALSE(moved == g.popup);
    moved = g.popup;
    // Placed at another cell, the assigned popup no longer equals the original although text,
    // colours and format match.
    moved.Setup(*dc, {0, 1}, g.client);
    EXPECT_FALSE(moved == g.popup);

    // Reset brings back the system window colours and drops the lines.
    g.popup.Reset();
    EXPECT_EQ(g.popup.GetTextColor(), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(g.popup.GetBackColor(), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(g.popup.GetLines().GetSize(), 0);
    g.popup.SetText(nullptr);
    EXPECT_EQ(g.popup.GetText(), "");
}

}  // namespace
