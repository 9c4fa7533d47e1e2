#include <gtest/gtest.h>

#include <vector>

#include "sheet/scroll.h"

namespace {

// An axis with the given sizes, frozen count and first shown index, and room
// for all of them.
struct Axis {
    CSsScroll scroll{&sizes};
    CSsCellSize sizes{&scroll};
    Axis(const std::vector<int>& s, int frozen, int first) {
        scroll.SetCount(static_cast<int>(s.size()));
        sizes.SetCount(static_cast<int>(s.size()));
        for (int i = 0; i < static_cast<int>(s.size()); ++i) sizes.SetSize(i, s[i]);
        scroll.SetFrozenCount(frozen);
        scroll.SetFirst(first);
        scroll.SetExtent(10000, 0);
    }
};

TEST(CellSize, DefaultSizeMovesOnlyEntriesStillAtTheOldDefault) {
    CSsCellSize sizes(nullptr);
    sizes.SetDefaultSize(80);
    sizes.SetCount(3);
    sizes.SetSize(1, 120);
    sizes.SetDefaultSize(50);
    sizes.SetCount(4);
    EXPECT_EQ(sizes.GetSize(0), 50);
    EXPECT_EQ(sizes.GetTrackSize(0), 50);
    EXPECT_EQ(sizes.GetSize(1), 120);
    EXPECT_EQ(sizes.GetSize(3), 50);
    EXPECT_EQ(sizes.GetFlag(3), 0);
}

TEST(CellSize, IndexesOutsideTheEntriesAndBadSizes) {
    CSsCellSize sizes(nullptr);
    sizes.SetDefaultSize(20);
    sizes.SetCount(2);
    sizes.SetSize(2, 99);
    sizes.SetSize(-1, 99);
    sizes.SetTrackSize(5, 99);
    EXPECT_EQ(sizes.GetSize(2), 0);
    EXPECT_EQ(sizes.GetTrackSize(-1), 0);
    EXPECT_EQ(sizes.SumSizes(-5, 10), 40);

    sizes.SetSize(0, -7);
    EXPECT_EQ(sizes.GetSize(0), 0);
    sizes.SetSize(1, 1 << 30);
    EXPECT_EQ(sizes.GetSize(1), sheet::kMaxCellSize);

    sizes.SetCount(-3);
    EXPECT_EQ(sizes.GetCount(), 0);
    EXPECT_EQ(sizes.GetLastIndex(), -1);
}

TEST(CellSize, SumsLeaveOutTheCellsScrolledOutBehindTheFrozenOnes) {
    // 0 and 1 frozen, 2 and 3 scrolled out, 4 shown first.
    Axis a({10, 20, 30, 40, 50, 60}, 2, 4);
    a.sizes.SetTrackSize(5, 5);
    struct Case {
        int from, to, sizes, track;
    } cases[] = {
        {0, 1, 30, 30},    // frozen only
        {0, 5, 140, 85},   // frozen, then from the first shown
        {1, 4, 70, 70},    // 1, then 4
        {2, 3, 70, 70},    // wholly in the scrolled part: as it is
        {3, 2, 0, 0},      // empty range
        {4, 100, 110, 55}  // clipped to the entries
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a.sizes.SumSizes(c.from, c.to), c.sizes) << c.from << ".." << c.to;
        EXPECT_EQ(a.sizes.SumTrackSizes(c.from, c.to), c.track) << c.from << ".." << c.to;
    }
    EXPECT_EQ(a.sizes.SumTrackSizesFrom(4, 0), 0);
    EXPECT_EQ(a.sizes.GetFrozenSize(), 30);
}

TEST(CellSize, IndexAtSkipsHiddenEntries) {
    Axis a({10, 0, 20}, 0, 0);
    EXPECT_EQ(a.sizes.IndexAt(100, 100, 0, 3), -1);  // the left edge is the one before
    EXPECT_EQ(a.sizes.IndexAt(110, 100, 0, 3), 0);
    EXPECT_EQ(a.sizes.IndexAt(111, 100, 0, 3), 2);
    EXPECT_EQ(a.sizes.IndexAt(131, 100, 0, 3), -1);
}

struct BorderCase {
    int x;
    int code;
    int index;
};

void ExpectBorders(const Axis& a, int origin, const std::vector<BorderCase>& cases) {
    for (const BorderCase& c : cases) {
        int index = -99;
        EXPECT_EQ(a.sizes.HitTestBorder(c.x, origin, &index), c.code) << "x " << c.x;
        EXPECT_EQ(index, c.index) << "x " << c.x;
    }
}

TEST(CellSize, BorderTestWithFrozenScrolledOutAndHiddenEntries) {
    sheet::SetBorderSensitivity(3);
    // Frozen 0 (64..104) and 1 (104..134); 2 scrolled out; 3 (134..194),
    // 4 hidden at 194, 5 (194..264).
    Axis a({40, 30, 50, 60, 0, 70}, 2, 3);
    ExpectBorders(a, 64,
                  {
                      {264, sheet::kBorderOn, 5},
                      {267, sheet::kBorderOn, 5},
                      {268, sheet::kBorderBeyond, -1},
                      {230, sheet::kBorderInside, 5},
                      {195, sheet::kBorderAfterHidden, 4},
                      {197, sheet::kBorderAfterHidden, 4},
                      {193, sheet::kBorderOn, 3},  // a hidden entry's border is its neighbour's
                      {150, sheet::kBorderInside, 3},
                      {136, sheet::kBorderOn, 1},
                      {120, sheet::kBorderInside, 1},
                      {104, sheet::kBorderOn, 0},
                      {68, sheet::kBorderInside, 0},
                      {66, sheet::kBorderLeading, 0},
                      {20, sheet::kBorderLeading, 0},
                  });
}

TEST(CellSize, BorderTestOfHiddenEntriesAtThePartsStart) {
    sheet::SetBorderSensitivity(3);
    // The first shown entry is hidden: its border belongs to the entry before
    // the first shown one.
    Axis scrolled({40, 50, 0, 60}, 0, 2);
    ExpectBorders(scrolled, 64, {{63, sheet::kBorderOn, 1}, {65, sheet::kBorderAfterHidden, 2}});
    // A hidden first frozen entry: the leading edge, without an entry.
    Axis frozen({0, 50}, 1, 1);
    ExpectBorders(frozen, 64, {{63, sheet::kBorderLeading, -1}});
}

TEST(CellSize, SensitivityIsSharedAndWidensTheBorder) {
    Axis a({40}, 0, 0);
    sheet::SetBorderSensitivity(6);
    ExpectBorders(a, 0, {{34, sheet::kBorderOn, 0}, {33, sheet::kBorderInside, 0}});
    sheet::SetBorderSensitivity(3);
    ExpectBorders(a, 0, {{34, sheet::kBorderInside, 0}});
}

}  // namespace
