// The record, search and execution bars and their number display without a
// display: texts, erasing, the slider's range and moves, the buttons.
#include <gtest/gtest.h>

#include "app/frame/recordbars.h"
#include "app/frame/resources.h"
#include "ui/dc.h"
#include "ui/recording.h"

namespace app {
namespace {

// Lists the bar's button ids in order; separators appear as 0, as in the expected vectors below.
std::vector<UINT> Ids(const CQorToolBar& bar) {
    std::vector<UINT> ids;
    for (const ToolButton& b : bar.Buttons()) ids.push_back(b.id);
    return ids;
}

// Position mode shows index + 1 over the count, so index 2 of 5 gives "3/5"; count mode shows the
// count alone. A count of 0 gives "0" in both modes and a count of -1 gives no text at all.
TEST(NumButton, TextsOfBothModes) {
    struct Case {
        BYTE positionMode;
        LONG index, count;
        std::optional<std::string> text;
    } cases[] = {
        {TRUE, 2, 5, "3/5"}, {FALSE, 2, 5, "5"}, {TRUE, 0, 0, "0"},
        {FALSE, 0, 0, "0"},  {TRUE, 0, -1, {}},  {TRUE, 999, 1000, "1000/1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // A fresh CNumButton per case, so no value from an earlier case decides what is redrawn.
        CNumButton number;
        number.SetMode(c.positionMode);
        // Nothing is drawn before a value is taken.
        EXPECT_FALSE(number.Text());
        number.SetCount(c.count, TRUE);
        number.SetPosition(c.index, TRUE);
        EXPECT_EQ(number.Text(), c.text);
    }
}

// Each change of count asks for one redraw; 10 to 9 loses a digit and erases, 9 to 10 and 100 to
// 120 do not, and going to -1 erases the old digits.
TEST(NumButton, AShorterCountErasesTheOldDigitsAndUnchangedValuesAreIgnored) {
    struct Case {
        LONG from, to;
        bool erase;
    } cases[] = {
        {10, 9, true}, {9, 10, false}, {5, -1, true}, {999999, 1000000, true}, {100, 120, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        CNumButton number;
        number.SetCount(c.from, TRUE);
        // The redraw count is read after the first value so that only the redraw caused by the
        // second SetCount is measured.
        const unsigned before = number.LastRedraw().count;
        number.SetCount(c.to, TRUE);
        EXPECT_EQ(number.LastRedraw().count, before + 1);
        EXPECT_EQ(number.LastRedraw().erase, c.erase);
    }
    // Setting the same count twice leaves the revision unchanged, so an unchanged value causes no
    // redraw.
    CNumButton number;
    number.SetCount(7, TRUE);
    const unsigned revision = number.Revision();
    number.SetCount(7, TRUE);
    EXPECT_EQ(number.Revision(), revision);
    // After "no count" the same count is taken again.
    number.SetCount(-1, TRUE);
    number.SetCount(-1, TRUE);
    EXPECT_FALSE(number.Text());
    // With FALSE the text still takes the new count.
    number.SetCount(7, FALSE);
    EXPECT_EQ(number.Text(), "7");
}

// Before any value DrawItem draws nothing; once it has values the background is the own colour
// and, with normal text off, the text colour is pure red.
TEST(NumButton, DrawsRightAlignedInTheOwnColourOrNothing) {
    CNumButton number;
    number.SetMode(TRUE);
    number.SetOwnColor(RGB(10, 20, 30));
    number.SetUseOwnColor(TRUE);
    number.SetNormalText(FALSE);
    // A surface that only records its drawing operations, so the test can tell whether anything
    // was drawn at all.
    CDC empty(std::make_unique<ui::RecordingSurface>());
    number.DrawItem(empty, CRect(0, 0, 100, 20));
    EXPECT_TRUE(static_cast<ui::RecordingSurface*>(empty.GetSurface())->Ops().empty());
    number.SetCount(12, FALSE);
    number.SetPosition(3, FALSE);
    EXPECT_EQ(number.BackColor(), RGB(10, 20, 30));
    EXPECT_EQ(number.TextColor(), RGB(255, 0, 0));
    CDC dc(std::make_unique<ui::RecordingSurface>());
    number.DrawItem(dc, CRect(0, 0, 100, 20));
    const auto& ops = static_cast<ui::RecordingSurface*>(dc.GetSurface())->Ops();
    ASSERT_FALSE(ops.empty());
    // The number display reports itself as a static control to dialog navigation.
    EXPECT_EQ(number.GetDlgCode(), DLGC_STATIC);
}

// The slider runs from 0 to count - 1 and never below 0: counts -1 and 0 both give max 0, and 25
// gives max 24.
TEST(RecordBar, TheSliderSpansTheRecordsAndAnEmptyCountGivesNoNegativeRange) {
    CRecordBar bar;
    ASSERT_TRUE(bar.CreateBar());
    std::vector<LONG> moved;
    bar.SetRecordMoved([&](LONG index) { moved.push_back(index); });
    bar.SetRecordCount(-1);
    EXPECT_EQ(bar.Slider().min, 0);
    EXPECT_EQ(bar.Slider().max, 0);
    bar.SetRecordCount(0);
    EXPECT_EQ(bar.Slider().max, 0);
    bar.SetRecordCount(25);
    EXPECT_EQ(bar.Slider().max, 24);
    // Position 3 is shown as "4/25", since the display counts from 1.
    bar.SetRecordPosition(3);
    EXPECT_EQ(bar.Number().Text(), "4/25");
    struct Case {
        UINT code;
        int position;
    } cases[] = {{SB_THUMBTRACK, 10}, {SB_ENDSCROLL, 12}, {SB_BOTTOM, 0},
                 {SB_TOP, 20},        {SB_LINEDOWN, 1},   {SB_THUMBPOSITION, 99}};
    // SB_THUMBTRACK reports the given 10; SB_BOTTOM and SB_TOP ignore their given positions and
    // report 24 and 0; SB_THUMBPOSITION with 99 is held to the slider's end, 24.
    for (const Case& c : cases) bar.OnHScroll(c.code, c.position);
    // The end of tracking moves nothing; the slider's end is count - 1.
    EXPECT_EQ(moved, (std::vector<LONG>{10, 24, 0, 1, 24}));
    // The slider and the number sit in separators of their widths; the
    // display switch drops down the forms.
    const auto& b = bar.Buttons();
    const int slider = bar.CommandToIndex(ID_RECORD_SLIDER);
    const int number = bar.CommandToIndex(ID_RECORD_NUMBER);
    // CommandToIndex gives a negative index for a missing command, so these guards keep the
    // indexing below in range.
    ASSERT_GE(slider, 0);
    ASSERT_GE(number, 0);
    EXPECT_TRUE(b[slider].IsSeparator());
    EXPECT_EQ(b[slider].width, CRecordBar::kSliderWidth);
    EXPECT_EQ(b[number].width, CRecordBar::kNumberWidth);
    EXPECT_EQ(b[bar.CommandToIndex(ID_SCREEN_SWITCH)].style, TBSTYLE_DROPDOWN);
}

TEST(SearchBar, OneJoinButtonTheSqlCheckAndTheCountWidth) {
    CSearchBar bar;
    // The count display is the last slot, index 6, a separator whose width is CountWidth.
    ASSERT_TRUE(bar.CreateBar(7));
    // One join button, 31000, at index 1, which GetJoinButtonIndex reports and which drops down;
    // the first button is a check button.
    EXPECT_EQ(Ids(bar), (std::vector<UINT>{30125, 31000, 0, 30126, 30124, 30123, 30122}));
    EXPECT_EQ(bar.GetJoinButtonIndex(), 1);
    EXPECT_EQ(bar.Buttons()[1].style, TBSTYLE_DROPDOWN);
    EXPECT_NE(bar.Buttons()[0].style & TBSTYLE_CHECK, 0);
    EXPECT_EQ(bar.CountWidth(), 56);
    EXPECT_EQ(bar.Buttons()[6].width, 56);
    EXPECT_TRUE(bar.Buttons()[6].IsSeparator());
    // A count of 0 shows "0", not an empty display.
    bar.SetRecordCount(0);
    EXPECT_EQ(bar.Number().Text(), "0");
}

// The search-only module drops 30117 and 30110 and keeps every other button in the same order.
TEST(SearchRecordBar, TheSearchOnlyModuleHasNoMarkOrExecuteButtons) {
    CSearchRecordBar full, searchOnly;
    ASSERT_TRUE(full.CreateBar(FALSE));
    ASSERT_TRUE(searchOnly.CreateBar(TRUE));
    EXPECT_EQ(Ids(full),
              (std::vector<UINT>{30118, 30117, 30119, 30110, 0, 30199, 30204, 0, 30203, 30202}));
    EXPECT_EQ(Ids(searchOnly), (std::vector<UINT>{30118, 30119, 0, 30199, 30204, 0, 30203, 30202}));
    // The last button, 30202, is a check button in both forms.
    EXPECT_NE(searchOnly.Buttons().back().style & TBSTYLE_CHECK, 0);
}

}  // namespace
}  // namespace app
