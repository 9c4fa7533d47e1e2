/*
 * Exercises FindString, ReplaceString and SortRecord on small result sets built with the shared
 * fixtures. A search starts with a call that passes text and an optional rectangle. Later calls
 * pass empty text and carry on from the record and column the previous call wrote back.
 * ReplaceString with empty text likewise reuses the pending search and its last hit. The sort
 * tests show that a record index names a place in the current order, for reading and for writing.
 * Removal is refused until direction 0 brings back the natural order.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "resultfixtures.h"

using namespace resulttest;

namespace {

using Place = std::pair<LONG, LONG>;

// Bounds of the search rectangle; -1 in every field, the default, leaves the search unbounded, as
// the Find and Replace helpers also pass.
struct Rect {
    LONG startRecord = -1, endRecord = -1, startColumn = -1, endColumn = -1;
};

// Every cell a search visits, by finding a text every cell holds.
std::vector<Place> Walk(IQueryData* rs, LONG rowWise, Place start, Rect r = {}) {
    std::vector<Place> seen;
    // record and column go both ways: they hold the start cell going in and the found cell coming
    // out, so each later call continues from the last hit.
    LONG record = start.first, column = start.second, found = 0;
    // Every cell holds "x", so each call reports the next cell of the walk, and found drops to 0
    // once the walk has covered its range.
    rs->FindString(BSTR("x"), 1, 1, rowWise, r.startRecord, r.endRecord, r.startColumn, r.endColumn,
                   &record, &column, &found);
    // The cap of 100 ends the loop even if the search never reports an end; a 3x3 grid needs at
    // most 9.
    while (found == 1 && seen.size() < 100) {
        seen.emplace_back(record, column);
        // Empty text and zero bounds continue the search begun above; the inner-rectangle walks
        // show that its rectangle is kept.
        rs->FindString(BSTR(), 1, 1, rowWise, 0, 0, 0, 0, &record, &column, &found);
    }
    return seen;
}

// Three text columns and three records, with "x" in every cell, so every cell matches.
ComPtr<IQueryData> Grid3x3() {
    auto rs = MakeResult(DB_ORACLE, {{"A"}, {"B"}, {"C"}});
    for (int i = 0; i < 3; ++i) Add(rs.get(), {"x", "x", "x"});
    return rs;
}

// Starts at record 0, column 0, row-wise, with no rectangle. fCase 1 makes case matter and fWidth
// 1 keeps full and half width apart, as the folding test shows. Returns found, 1 on a hit; at
// receives the hit cell.
LONG Find(IQueryData* rs, const char* text, LONG fCase, LONG fWidth, Place* at = nullptr) {
    LONG record = 0, column = 0, found = -1;
    rs->FindString(BSTR(text), fCase, fWidth, 1, -1, -1, -1, -1, &record, &column, &found);
    if (at) *at = {record, column};
    return found;
}

SHORT Replace(IQueryData* rs, const char* text, const char* with, LONG fCase, LONG fWidth,
              Place* at = nullptr) {
    // Starts from at, or from (0,0) when at is null, and writes the cell the call ended on back
    // into at. The answer is 1 for a replacement, 0 when nothing is left and -3 when the column
    // refuses the new value, as the tests below expect.
    LONG record = at ? at->first : 0, column = at ? at->second : 0;
    SHORT answer = -99;
    rs->ReplaceString(BSTR(text), BSTR(with), fCase, fWidth, 1, -1, -1, -1, -1, &record, &column,
                      &answer);
    if (at) *at = {record, column};
    return answer;
}

std::vector<std::string> Column(IQueryData* rs, LONG c) {
    std::vector<std::string> texts;
    // Count is read on every pass and Cell uses the current order, so after a sort this lists the
    // sorted values.
    for (LONG i = 0; i < Count(rs); ++i) texts.push_back(Cell(rs, i, c));
    return texts;
}

}  // namespace

TEST(QueryDataFind, WalkOrders) {
    auto rs = Grid3x3();
    // The cell before the start is where the search stops.
    EXPECT_EQ(Walk(rs.get(), 1, {0, 1}),
              (std::vector<Place>{{0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}));
    // From the first column the stop is the start itself: every cell once.
    EXPECT_EQ(Walk(rs.get(), 1, {1, 0}),
              (std::vector<Place>{
                  {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}, {0, 0}, {0, 1}, {0, 2}}));
    // Column-wise order goes down a column, then moves right and wraps from the last column to the
    // first. From (0,1) it reaches all nine cells, (0,0) included, unlike the row-wise walk from
    // the same start.
    EXPECT_EQ(Walk(rs.get(), 0, {0, 1}),
              (std::vector<Place>{
                  {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}, {0, 0}, {1, 0}, {2, 0}}));
    // A stop outside the rectangle: the pass still ends after each cell once.
    const Rect inner{1, 2, 1, 2};
    // The inner rectangle covers rows 1-2 and columns 1-2; a row-wise walk from its corner visits
    // its four cells once each.
    EXPECT_EQ(Walk(rs.get(), 1, {1, 1}, inner),
              (std::vector<Place>{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
    EXPECT_EQ(Walk(rs.get(), 0, {1, 1}, inner),
              (std::vector<Place>{{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
    // A start outside the rectangle begins at its nearest cell.
    EXPECT_EQ(Walk(rs.get(), 1, {0, 0}, inner),
              (std::vector<Place>{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
    // A one-cell rectangle yields exactly its one cell.
    EXPECT_EQ(Walk(rs.get(), 1, {2, 2}, {2, 2, 2, 2}), (std::vector<Place>{{2, 2}}));

    // Nothing started: nothing found.
    auto fresh = Grid3x3();
    LONG record = 0, column = 0, found = -1;
    // A continuation call on a result set that never had a search started.
    fresh->FindString(BSTR(), 1, 1, 1, -1, -1, -1, -1, &record, &column, &found);
    EXPECT_EQ(found, 0);
}

TEST(QueryDataFind, CaseAndWidthFolding) {
    auto rs = MakeResult(DB_ORACLE, {{"A"}, {"B"}});
    Add(rs.get(), {"", "xABCx"});
    // Half-width katakana with separate voiced marks, so this cell holds more characters than the
    // full-width text searched for below.
    Add(rs.get(), {"ｶﾞｲﾄﾞ", ""});
    Place at;
    // fCase 0 ignores case: "abc" matches inside "xABCx" at record 0, column 1.
    EXPECT_EQ(Find(rs.get(), "abc", 0, 1, &at), 1);
    EXPECT_EQ(at, (Place{0, 1}));
    EXPECT_EQ(Find(rs.get(), "abc", 1, 1), 0);
    // fWidth 0 folds width: the full-width text matches the half-width cell at record 1, column 0.
    EXPECT_EQ(Find(rs.get(), "ガイド", 1, 0, &at), 1);
    EXPECT_EQ(at, (Place{1, 0}));
    EXPECT_EQ(Find(rs.get(), "ガイド", 1, 1), 0);
    // With both folds on (0, 0), full-width lower-case text matches the "xABC" inside "xABCx".
    EXPECT_EQ(Find(rs.get(), "ｘａｂｃ", 0, 0), 1);
}

TEST(QueryDataReplace, ReplacesEveryOccurrenceOfTheFoundCell) {
    // A length of 40 leaves room for replacements longer than the text they replace.
    auto rs = MakeResult(DB_ORACLE, {{"A", 1, 40}, {"B", 1, 40}});
    Add(rs.get(), {"aXa", "a"});
    Add(rs.get(), {"xｶﾞｲﾄﾞyガイド", "Abc abc ABC"});
    Place at{0, 0};
    // Every "a" in "aXa" becomes "bb", giving "bbXbb". The answer 1 and the unchanged place show
    // that the replacement happened at the start cell.
    EXPECT_EQ(Replace(rs.get(), "a", "bb", 1, 1, &at), 1);
    EXPECT_EQ(at, (Place{0, 0}));
    EXPECT_EQ(Cell(rs.get(), 0, 0), "bbXbb");

    // Matches under folding name the stored characters, whatever their length.
    at = {1, 0};
    // Under width folding, both the five half-width characters and the three full-width ones
    // match, and each is replaced: "xokyok".
    EXPECT_EQ(Replace(rs.get(), "ガイド", "ok", 1, 0, &at), 1);
    EXPECT_EQ(Cell(rs.get(), 1, 0), "xokyok");
    at = {1, 1};
    EXPECT_EQ(Replace(rs.get(), "abc", "z", 0, 1, &at), 1);
    EXPECT_EQ(Cell(rs.get(), 1, 1), "z z z");
}

TEST(QueryDataReplace, FindThenReplaceTheFoundCellThenMoveOn) {
    // The second column is numeric.
    auto rs = MakeResult(DB_ORACLE, {{"A"}, {.name = "N", .dataType = TYPE_NUM}});
    Add(rs.get(), {"1", "12"});
    Add(rs.get(), {"3", "42"});
    LONG record = 0, column = 0, found = 0;
    // Row-wise from (0,0), the first "2" is in "12" at record 0, column 1.
    rs->FindString(BSTR("2"), 1, 1, 1, -1, -1, -1, -1, &record, &column, &found);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(Place(record, column), (Place{0, 1}));
    SHORT answer = 0;
    // Empty search text replaces at the cell the find left in record and column, using the find's
    // "2". "12" becomes "15" and the place stays.
    rs->ReplaceString(BSTR(), BSTR("5"), 1, 1, 1, -1, -1, -1, -1, &record, &column, &answer);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(Place(record, column), (Place{0, 1}));
    EXPECT_EQ(Cell(rs.get(), 0, 1), "15");
    // A replacement the numeric column refuses leaves the cell; the next call
    // moves on.
    rs->ReplaceString(BSTR(), BSTR("x"), 1, 1, 1, -1, -1, -1, -1, &record, &column, &answer);
    // "15" no longer holds "2", so the call moves to "42" at (1,1). "4x" is refused there with -3
    // and the cell keeps its value.
    EXPECT_EQ(answer, -3);
    EXPECT_EQ(Place(record, column), (Place{1, 1}));
    EXPECT_EQ(Cell(rs.get(), 1, 1), "42");
    rs->ReplaceString(BSTR(), BSTR("x"), 1, 1, 1, -1, -1, -1, -1, &record, &column, &answer);
    // No cell is left to replace: the answer is 0.
    EXPECT_EQ(answer, 0);
}

TEST(QueryDataSort, NumbersAndTexts) {
    auto rs = MakeResult(DB_ORACLE, {{"T"}, {.name = "N", .dataType = TYPE_NUM}});
    // Records 0 to 6 hold the same value in both columns; the calls below give records 3 to 6 new
    // numeric values.
    for (const char* v : {"10", "9", "", "b", "A", "a", "B"}) Add(rs.get(), {v, v});
    Set(rs.get(), 3, 1, "-1.5");  // the numeric column takes numbers only
    Set(rs.get(), 4, 1, "1e2");
    Set(rs.get(), 5, 1, "");
    Set(rs.get(), 6, 1, "100000002");
    Add(rs.get(), {"z", "100000001"});
    LONG ok = 0;
    rs->SortRecord(1, 1, &ok);
    EXPECT_EQ(ok, 1);
    // Ascending numeric order: the empty cells sort between -1.5 and 9, as zero would. "1e2"
    // counts as 100, and 100000001 stays before 100000002.
    EXPECT_EQ(Column(rs.get(), 1), (std::vector<std::string>{"-1.5", "", "", "9", "10", "1e2",
                                                             "100000001", "100000002"}));
    // Descending is the exact reverse, the two empty cells included.
    rs->SortRecord(1, -1, &ok);
    EXPECT_EQ(Column(rs.get(), 1), (std::vector<std::string>{"100000002", "100000001", "1e2", "10",
                                                             "9", "", "", "-1.5"}));
    rs->SortRecord(0, 1, &ok);
    // Text order puts the empty text first and "10" before "9", character by character. Letters
    // ignore case, with upper case first within a letter.
    EXPECT_EQ(Column(rs.get(), 0),
              (std::vector<std::string>{"", "10", "9", "A", "a", "B", "b", "z"}));
    rs->SortRecord(0, -1, &ok);
    EXPECT_EQ(Column(rs.get(), 0),
              (std::vector<std::string>{"z", "b", "B", "a", "A", "9", "10", ""}));

    // Indexes are places in the order, for reading and for writing.
    EXPECT_EQ(Set(rs.get(), 0, 0, "zz"), 0);
    // After the descending sort, index 0 named the "z" record, which is last in natural order.
    // Once that order is back, "zz" shows in the last place, and the answer 0 above is an accepted
    // store.
    rs->SortRecord(0, 0, &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(Column(rs.get(), 0),
              (std::vector<std::string>{"10", "9", "", "b", "A", "a", "B", "zz"}));
    // Not a column: the natural order stays.
    rs->SortRecord(9, 1, &ok);
    // Column 9 does not exist, so ok is 0 and nothing is reordered.
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(Cell(rs.get(), 0, 0), "10");
}

TEST(QueryDataSort, RemovalWaitsForTheNaturalOrderAndAppendedRowsFollow) {
    auto rs = MakeResult(DB_ORACLE, {{"T"}});
    for (const char* v : {"c", "a", "b"}) Add(rs.get(), {v});
    LONG ok = 0;
    rs->SortRecord(0, 1, &ok);
    // A record appended while sorted goes to the end of the view, not to its sorted place before
    // "a".
    Add(rs.get(), {"0"});
    EXPECT_EQ(Column(rs.get(), 0), (std::vector<std::string>{"a", "b", "c", "0"}));
    LONG index = -1;
    // Index 4 is one past the last record, so this record is appended as well.
    rs->InsertRecord(4, &index);
    EXPECT_EQ(index, 4);
    Set(rs.get(), 4, 0, "new");
    EXPECT_EQ(Column(rs.get(), 0), (std::vector<std::string>{"a", "b", "c", "0", "new"}));
    rs->DeleteRecord(0, 0, &ok);
    // Removal is refused while sorted.
    EXPECT_EQ(ok, 0);
    rs->SortRecord(0, 0, &ok);
    // With the natural order back, index 0 is "c", which goes.
    rs->DeleteRecord(0, 0, &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(Column(rs.get(), 0), (std::vector<std::string>{"a", "b", "0", "new"}));
}
