// Copied cells: the two clipboard forms byte for byte, the text reader's
// rules, untrusted private blocks, and pasting into the records of a result
// set.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "controlfixture.h"
#include "gridfixture.h"
#include "sheet/cpdata.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Turns read cells into one inner vector per row; each row takes its own GetCellCount, so rows of
// different lengths stay ragged, as the expected Rows literals need.
Rows RowsOf(const CSsCpCells& cells) {
    Rows out;
    for (int r = 0; r < cells.GetRowCount(); ++r) {
        out.emplace_back();
        for (int i = 0; i < cells.GetCellCount(r); ++i)
            out.back().emplace_back(cells.GetCell(r, i));
    }
    return out;
}

// Writes the value as four bytes, least significant first, keeping zero bytes: 0x0102 gives
// "\x02\x01\0\0".
std::string Le32(std::uint32_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
}

// A private block: the header, then each cell as its length and bytes.
std::string Block(std::uint32_t columns, std::uint32_t rows,
                  const std::vector<std::string>& cells) {
    // The header is 12 bytes: the word 1, then columns, then rows. Each cell then takes 4 bytes
    // plus its length, so {"a", "bc"} adds 5 and 6 bytes.
    std::string b = Le32(1) + Le32(columns) + Le32(rows);
    for (const std::string& c : cells) b += Le32(static_cast<std::uint32_t>(c.size())) + c;
    return b;
}

// A result set of text columns holding the rows given, each column 40 bytes.
ComPtr<IQueryData> TextResult(testsupport::SqliteDb& db, const Rows& rows) {
    // The column count comes from the first row, and names covers six columns, so callers pass at
    // most six columns.
    const std::size_t columns = rows.empty() ? 0 : rows[0].size();
    std::string create = "CREATE TABLE T(";
    std::vector<sheettest::ColumnShape> shapes;
    static const char* const names[] = {"A", "B", "C", "D", "E", "F"};
    for (std::size_t i = 0; i < columns; ++i) {
        create += std::string(i ? ", " : "") + names[i] + " TEXT";
        // Text type 1 with length 40 and ids from 1; ResultFromQuery stores the length plus one.
        shapes.push_back({names[i], 1, 40, static_cast<ULONG>(i + 1)});
    }
    db.Exec(create + ");");
    // Values are put in quotes without doubling, so cells must hold no single quote.
    for (const auto& row : rows) {
        std::string insert = "INSERT INTO T VALUES(";
        for (std::size_t i = 0; i < row.size(); ++i)
            insert += std::string(i ? ", '" : "'") + row[i] + "'";
        db.Exec(insert + ");");
    }
    std::string select = "SELECT ";
    for (std::size_t i = 0; i < columns; ++i) select += std::string(i ? ", " : "") + names[i];
    // ORDER BY rowid keeps the insert order. ResultFromQuery splits each line on "|", so cells
    // must hold no "|" either.
    return sheettest::ResultFromQuery(db, select + " FROM T ORDER BY rowid", shapes);
}

// Reads one cell of the result set as text; the record kind it fills is not looked at.
std::string CellOf(IQueryData* q, LONG row, LONG col) {
    RECORD_KIND kind = RECORD_NORMAL;
    BSTR text;
    q->GetRecordColumnIndex(row, col, &kind, &text);
    return text.str();
}

// Every record times every column, row by row, for comparing a whole result set at once.
Rows Contents(IQueryData* q) {
    LONG rows = 0, cols = 0;
    q->GetRecordNum(&rows);
    q->GetColumnNum(&cols);
    Rows out(rows);
    for (LONG r = 0; r < rows; ++r)
        for (LONG c = 0; c < cols; ++c) out[r].push_back(CellOf(q, r, c));
    return out;
}

// CSsPos takes the column first, so (1, 1) ends the 2 by 2 block. The text ends each row with CR
// LF, last row too, then a NUL: 5 + 4 + 1 = 10 bytes. The private block is 12 + 5 + 5 + 5 + 4 = 31
// bytes.
TEST(SheetCopyData, TwoByTwoBlockGivesTheTextAndPrivateBytes) {
    testsupport::SqliteDb db;
    auto q = TextResult(db, {{"a", "b"}, {"c", ""}});
    sheettest::Grid g(2, 2);
    g.sel.Select(CSsPos(0, 0), TRUE, FALSE, CSsSelection::kCells);
    g.sel.SetEnd(CSsPos(1, 1));
    CSsCpData data;
    ASSERT_EQ(data.Build(q.get(), g.sel), S_OK);
    EXPECT_EQ(data.GetText(), std::string("a\tb\r\nc\t\r\n\0", 10));
    EXPECT_EQ(data.GetPrivate(), Block(2, 2, {"a", "b", "c", ""}));
}

TEST(SheetCopyData, PickedColumnsLieSideBySideAndStackedRangesStack) {
    testsupport::SqliteDb db;
    auto q = TextResult(db, {{"a0", "b0", "c0"}, {"a1", "b1", "c1"}, {"a2", "b2", "c2"}});
    sheettest::Grid g(3, 3);
    // Column C picked first, then column A with Ctrl.
    g.sel.Select(CSsPos(2, 0), TRUE, FALSE, CSsSelection::kColumns);
    // Passing TRUE as the third argument adds the second pick to the first. The copy lists the
    // columns in the order they were picked, so C comes before A.
    g.sel.SetEnd(CSsPos(2, 2));
    g.sel.Select(CSsPos(0, 0), TRUE, TRUE, CSsSelection::kColumns);
    g.sel.SetEnd(CSsPos(0, 2));
    CSsCpData data;
    data.Build(q.get(), g.sel);
    EXPECT_EQ(RowsOf(data), (Rows{{"c0", "a0"}, {"c1", "a1"}, {"c2", "a2"}}));

    // Cell ranges of different widths stack; one column count cannot carry
    // them, so they travel as text only.
    g.sel.Select(CSsPos(1, 1), TRUE, FALSE, CSsSelection::kCells);
    g.sel.SetEnd(CSsPos(2, 1));
    g.sel.Select(CSsPos(0, 2), TRUE, TRUE, CSsSelection::kCells);
    data.Build(q.get(), g.sel);
    EXPECT_EQ(RowsOf(data), (Rows{{"b1", "c1"}, {"a2"}}));
    // With the rows of different widths no private block is made. The text is 7 + 4 bytes plus the
    // NUL, 12 in all.
    EXPECT_FALSE(data.GetPrivate());
    EXPECT_EQ(data.GetText(), std::string("b1\tc1\r\na2\r\n\0", 12));
}

// Each line break closes a row, so text ending in one gives an empty last row, and empty text
// still gives one empty row. A NUL ends the reading.
TEST(SheetCopyData, TextIsReadByTheLineAndCellRules) {
    struct Case {
        const char* name;
        std::string text;
        Rows rows;
    } cases[] = {
        {"cells and a closing line break", "x\ty\r\n", {{"x", "y"}, {}}},
        {"no closing line break", "a\tb", {{"a", "b"}}},
        {"an empty last cell is kept by its tab", "a\t\r\n", {{"a", ""}, {}}},
        {"a lone CR breaks the line", "a\rb", {{"a"}, {"b"}}},
        {"LF alone breaks the line", "a\nb", {{"a"}, {"b"}}},
        {"bytes after the NUL are ignored", std::string("a\0b\tc", 5), {{"a"}}},
        {"control characters are dropped",
         "a\x01\x1f"
         "b",
         {{"ab"}}},
        {"a CR before a kanji breaks the line", "漢\r字", {{"漢"}, {"字"}}},
        {"characters outside CP932 pass whole", "𠮷\t한", {{"𠮷", "한"}}},
        {"text that is not UTF-8 is CP932", "\x8a\xbf\x8e\x9a\tx", {{"漢字", "x"}}},
        {"nothing", "", {{}}},
    };
    // Each case reads into a fresh CSsCpCells; the trace names the failing case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSsCpCells cells;
        cells.ReadText(c.text.data(), c.text.size());
        EXPECT_EQ(RowsOf(cells), c.rows);
    }
}

// Only cells whose length and bytes lie fully inside the block come out. 11 bytes gives nothing.
// 12 + 5 + 2 stops inside the second length, and 12 + 5 + 4 + 1 stops inside "bc", so both keep
// only "a". Counts above 0x7FFFFFFF are read as negative, and rows come only from cells actually
// there, however large the header counts.
TEST(SheetCopyData, UntrustedPrivateBlocksReadOnlyWhatIsWhole) {
    // 漢 is 0x8ABF in CP932.
    const std::string good = Block(2, 2, {"a", "bc", "", "\x8a\xbf"});
    struct Case {
        const char* name;
        std::string block;
        Rows rows;
    } cases[] = {
        {"whole", good, {{"a", "bc"}, {"", "漢"}}},
        {"shorter than its header", good.substr(0, 11), {}},
        {"cut inside a length", good.substr(0, 12 + 5 + 2), {{"a"}}},
        {"cut inside a text", good.substr(0, 12 + 5 + 4 + 1), {{"a"}}},
        {"a length past the block", Le32(1) + Le32(1) + Le32(1) + Le32(100) + "abc", {}},
        {"a length of 4 GB", Le32(1) + Le32(1) + Le32(1) + Le32(0xFFFFFFFF) + "abc", {}},
        {"negative counts", Le32(1) + Le32(0xFFFFFFFF) + Le32(0xFFFFFFFF) + Le32(1) + "a", {}},
        {"billions of rows without cells", Le32(1) + Le32(0) + Le32(0x7FFFFFFF), {}},
        {"billions of rows, one cell there", Block(1, 0x7FFFFFFF, {"z"}), {{"z"}}},
        {"billions of columns, two cells there", Block(0x7FFFFFFF, 1, {"p", "q"}), {{"p", "q"}}},
        {"bytes that are not CP932", Block(1, 1, {"\x81"}), {{"\xef\xbf\xbd"}}},
    };
    // Each block is read into a fresh CSsCpCells.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSsCpCells cells;
        cells.ReadPrivate(c.block.data(), c.block.size());
        EXPECT_EQ(RowsOf(cells), c.rows);
    }
}

// Pastes text onto a selection of the grid and answers the records after.
struct PasteCase {
    const char* name;
    std::string text;
    CSsPos anchor, end;
    Rows after;
};

// Paste never appends records. Cells past the last column or record are dropped, and over a larger
// selection the block repeats. For "1\r\n" the block is {1} and {}, so rows 0 and 2 get 1 and row
// 1 stays.
TEST(SheetCopyData, PasteOntoOneCellOrRepeatedOverARange) {
    const Rows before = {{"a", "b"}, {"c", "d"}, {"e", "f"}};
    const PasteCase cases[] = {
        // Onto the last column: only x; the block's empty last row adds
        // nothing and nothing is appended.
        {"x tab y onto the last column",
         "x\ty\r\n",
         {1, 2},
         {1, 2},
         {{"a", "b"}, {"c", "d"}, {"e", "x"}}},
        {"a block cut at the last record",
         "1\t2\r\n3\t4\r\n5\t6",
         {0, 1},
         {0, 1},
         {{"a", "b"}, {"1", "2"}, {"3", "4"}}},
        // Repeated over 3 rows and 2 columns: the empty last row of the block
        // leaves the second row alone.
        {"1 CR LF over a range", "1\r\n", {0, 0}, {1, 2}, {{"1", "1"}, {"c", "d"}, {"1", "1"}}},
        // A short block row ends that column for the rows after it.
        {"a short row ends its column",
         "p\tq\r\nr\r\ns\tt",
         {0, 0},
         {0, 0},
         {{"p", "q"}, {"r", "d"}, {"s", "f"}}},
        {"nothing on the clipboard changes nothing", "", {0, 0}, {1, 2}, before},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::SqliteDb db;
        auto q = TextResult(db, before);
        // A fresh database and result set each time; the grid has 2 columns and 3 rows, matching
        // before.
        sheettest::Grid g(2, 3);
        g.sel.Select(c.anchor, TRUE, FALSE, CSsSelection::kCells);
        g.sel.SetEnd(c.end);
        CSsCpData data;
        data.ReadText(c.text.data(), c.text.size());
        CSsPos tl, br;
        // PasteInto returns 0, and br must stay inside the 3 records and 2 columns.
        EXPECT_EQ(data.PasteInto(tl, br, q.get(), g.sel, nullptr), 0);
        EXPECT_EQ(Contents(q.get()), c.after);
        LONG n = 0;
        q->GetRecordNum(&n);
        EXPECT_EQ(n, 3);
        EXPECT_LE(br.GetRow(), 2);
        EXPECT_LE(br.GetCol(), 1);
    }
}

// The fixed seed makes the 20 rounds the same on every run. Cells may hold tabs and line breaks,
// which the private block carries through its cell lengths.
TEST(SheetCopyData, RandomCellsComeBackEqual) {
    std::mt19937 random(41);
    const std::vector<std::string> pieces = {"a",    "Z",  "0",  " ",    "\t", "\r", "\n",
                                             "\r\n", "漢", "ｶﾅ", "ひら", "髙", "①",  "~"};
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const int rows = 1 + random() % 6, cols = 1 + random() % 4;
        Rows source(rows, std::vector<std::string>(cols));
        for (auto& row : source) {
            for (std::string& cell : row) {
                const int n = random() % 5;  // empty cells too
                for (int i = 0; i < n; ++i) cell += pieces[random() % pieces.size()];
            }
        }
        // The cells hold quotes nowhere, so SQL literals need no doubling.
        testsupport::SqliteDb db;
        // The table is made with "-" cells and the real values are set afterwards, so tabs and
        // line breaks never pass through SQL text or the row splitting in ResultFromQuery.
        Rows empty(rows, std::vector<std::string>(cols, "-"));
        auto from = TextResult(db, empty);
        for (LONG r = 0; r < rows; ++r) {
            for (LONG c = 0; c < cols; ++c) {
                SHORT code = 0;
                from->SetRecordColumnIndex(r, c, BSTR(source[r][c]), &code);
                ASSERT_GE(code, 0);
            }
        }
        sheettest::Grid g(cols, rows);
        g.sel.Select(CSsPos(0, 0), TRUE, FALSE, CSsSelection::kCells);
        g.sel.SetEnd(CSsPos(cols - 1, rows - 1));
        CSsCpData copied;
        copied.Build(from.get(), g.sel);
        // Every piece is expected to fit the private form, so the block must be there.
        std::optional<std::string> block = copied.GetPrivate();
        ASSERT_TRUE(block);

        // A separate database holds the destination. Selecting only (0,0) pastes the whole block
        // from that cell.
        testsupport::SqliteDb db2;
        auto to = TextResult(db2, empty);
        CSsCpData pasted;
        pasted.ReadPrivate(block->data(), block->size());
        g.sel.Select(CSsPos(0, 0), TRUE, FALSE, CSsSelection::kCells);
        CSsPos tl, br;
        EXPECT_EQ(pasted.PasteInto(tl, br, to.get(), g.sel, nullptr), 0);
        EXPECT_EQ(Contents(to.get()), source);
    }
}

// Characters outside CP932 leave no private block. The text form carries them, and the empty cell,
// back unchanged.
TEST(SheetCopyData, CharactersOutsideCp932TravelAsText) {
    testsupport::SqliteDb db;
    auto from = TextResult(db, {{"𠮷野家", "한국어"}, {"x", ""}});
    sheettest::Grid g(2, 2);
    g.sel.Select(CSsPos(0, 0), TRUE, FALSE, CSsSelection::kCells);
    g.sel.SetEnd(CSsPos(1, 1));
    CSsCpData copied;
    copied.Build(from.get(), g.sel);
    EXPECT_FALSE(copied.GetPrivate());
    const std::string text = copied.GetText();

    testsupport::SqliteDb db2;
    auto to = TextResult(db2, {{"-", "-"}, {"-", "-"}});
    CSsCpData pasted;
    pasted.ReadText(text.data(), text.size());
    g.sel.Select(CSsPos(0, 0), TRUE, FALSE, CSsSelection::kCells);
    CSsPos tl, br;
    pasted.PasteInto(tl, br, to.get(), g.sel, nullptr);
    EXPECT_EQ(Contents(to.get()), Contents(from.get()));
}

}  // namespace
