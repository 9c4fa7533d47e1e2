// Result sets: the limits each column's cells get, rows in and out through
// every reader, the column members and copying.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/keyinfo.h"
#include "result/records.h"
#include "resultfixtures.h"

namespace {

using namespace resulttest;
using coretest::Create;

// x repeated n times.
std::string Xs(std::size_t n, const std::string& x = "x") {
    // Appends x n times, so a multi-byte x gives n characters: Xs(3, "漢") is three characters, not
    // three bytes.
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += x;
    return s;
}

TEST(QueryDataLayout, EachColumnGetsTheLimitOfItsKind) {
    struct Case {
        const char* what;
        DB_KIND kind;
        Col column;
        std::size_t limit;  // CP932 bytes
    };
    const Case cases[] = {
        {"Oracle date, whatever its length", DB_ORACLE, {"D", 12, 7}, 75},
        {"ODBC long text", DB_ODBC, {"L", -1, 1073741823}, 10240},
        {"ODBC long national text", DB_ODBC, {"L", -10, 0}, 10240},
        {"short column with a select list", DB_ORACLE, {"S", 1, 10, TYPE_SBCS, 1}, 128},
        {"long column with a select list keeps its length",
         DB_ORACLE,
         {"S", 1, 200, TYPE_SBCS, 2},
         200},
        {"plain length", DB_ORACLE, {"P", 1, 10}, 10},
        {"code 12 is no date on ODBC", DB_ODBC, {"P", 12, 7}, 7},
        {"code -1 is no long text on Oracle", DB_ORACLE, {"P", -1, 20}, 20},
        {"a kind without traits knows no date", DB_NONE, {"P", 12, 7}, 7},
        {"no length", DB_ORACLE, {"P", 1, 0}, 0},
        {"negative length", DB_ORACLE, {"P", 1, -5}, 0},
    };
    // For each case a row exactly at the limit is stored whole, and a row one byte longer comes
    // back cut to the same text. With limit 10, for example, ten x's plus "y" reads back as the
    // ten x's. Zero and negative lengths store only the empty text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Database-specific codes apply only to their own kind. Code 12 on Oracle gets 75 whatever
        // its length, while the same code on ODBC or with no kind keeps its length of 7. A select
        // list raises a limit of 10 to 128 but leaves 200 as it is.
        auto rs = MakeResult(c.kind, {c.column});
        const std::string fits = Xs(c.limit);
        // Add returns the record count after the append, so the first row gives 1 and the second
        // 2.
        ASSERT_EQ(Add(rs.get(), {fits}), 1);
        ASSERT_EQ(Add(rs.get(), {fits + "y"}), 2);
        EXPECT_EQ(Cell(rs.get(), 0, 0), fits);
        EXPECT_EQ(Cell(rs.get(), 1, 0), fits);
    }
}

// Rows cut at their limits keep whole characters, counted in CP932 bytes,
// and every reader returns the same texts.
TEST(QueryDataRows, RoundTripThroughEveryReader) {
    struct Case {
        LONG length;
        std::string in;
        std::string stored;
    };
    const std::string kana6 = "ｱｲｳｴｵｶ";  // one CP932 byte each, three UTF-8 bytes
    // Limits count CP932 bytes while the inputs are UTF-8, and a cut never splits a character.
    // With limit 5, "日本語" needs 2+2+2 bytes, so 語 would end at byte 6 and is dropped. Characters
    // outside CP932 count two each, so "a😀😀😀" reaches 1+2+2=5 and the third emoji would make 7.
    const Case cases[] = {
        {6, "abcdef", "abcdef"},   // at the limit
        {6, "abcdefg", "abcdef"},  // one byte over
        {6, "日本語", "日本語"},   // nine UTF-8 bytes, six CP932 bytes
        {6, "日本語x", "日本語"},  //
        {5, "日本語", "日本"},     // no half character
        {6, kana6, kana6},         //
        {6, kana6 + "ｷ", kana6},   //
        {6, "😀😀😀", "😀😀😀"},         // outside CP932: two bytes each, kept
        {6, "a😀😀😀", "a😀😀"},        //
        {6, "", ""},               //
        {6, "O'Brien", "O'Brie"},  //
        {2, "é\xff", "é"},         // outside CP932 counts two, an invalid byte one
    };
    // One column per case puts every case into a single row. Row 1 carries the inputs and row 2
    // the expected cut texts, which must pass through unchanged.
    std::vector<Col> columns;
    std::vector<std::string> in, stored;
    for (const Case& c : cases) {
        columns.push_back({"C", 1, c.length});
        in.push_back(c.in);
        stored.push_back(c.stored);
    }
    auto rs = MakeResult(DB_ORACLE, columns);
    ASSERT_EQ(Add(rs.get(), in), 1);
    ASSERT_EQ(Add(rs.get(), stored), 2);

    // Both rows must read back the same through Cells, through the per-cell converting reader and
    // through the raw pointer from GetRecordColumnIndexSjis, each with kind RECORD_NORMAL.
    for (LONG r = 0; r < 2; ++r) {
        RECORD_KIND kind = RECORD_DELETE;
        EXPECT_EQ(Cells(rs.get(), r, &kind), stored);
        EXPECT_EQ(kind, RECORD_NORMAL);
        for (std::size_t i = 0; i < stored.size(); ++i) {
            const LONG col = static_cast<LONG>(i);
            EXPECT_EQ(Cell(rs.get(), r, col), stored[i]) << i;
            const char* text = nullptr;
            rs->GetRecordColumnIndexSjis(r, col, nullptr, &text);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(std::string(text), stored[i]) << i;
        }
        // The whole record in the form AddRecord takes.
        const std::string expected = Row(stored);
        // Four spare '#' bytes past the expected size catch any write beyond the reported length.
        std::string buffer(expected.size() + 4, '#');
        ULONG length = 0;
        rs->GetRecordSjis(r, &kind, buffer.data(), static_cast<ULONG>(buffer.size()), &length);
        EXPECT_EQ(length, expected.size());
        EXPECT_EQ(buffer.substr(0, length), expected);
        EXPECT_EQ(buffer.substr(length), "####");  // nothing past the record
    }

    // A copy holds the same texts.
    auto copy = Create<IQueryData>(CLSID_QueryData);
    LONG ok = 0;
    // The target is a fresh object that was never passed to Init, yet both rows arrive with their
    // cut texts.
    rs->CopyRecordset(copy.get(), &ok);
    EXPECT_EQ(ok, 1);
    ASSERT_EQ(Count(copy.get()), 2);
    EXPECT_EQ(Cells(copy.get(), 0), stored);
    EXPECT_EQ(Cells(copy.get(), 1), stored);
}

TEST(QueryDataRows, ABufferTooSmallReceivesNothing) {
    auto rs = MakeResult(DB_ORACLE, {{"A"}, {"B"}});
    Add(rs.get(), {"ab", "日本"});
    // In the form AddRecord takes, the first cell with its terminator is 3 bytes and the second 7,
    // so 10 are needed. One byte short, the call writes nothing into the buffer or the kind and
    // reports 10 as the size to allocate.
    const ULONG needed = 3 + 7;
    std::string buffer(needed - 1, '#');
    ULONG length = 0;
    RECORD_KIND kind = RECORD_DELETE;
    rs->GetRecordSjis(0, &kind, buffer.data(), needed - 1, &length);
    EXPECT_EQ(length, needed);  // what to allocate
    EXPECT_EQ(buffer, std::string(needed - 1, '#'));
    EXPECT_EQ(kind, RECORD_DELETE);
    rs->GetRecordSjis(1, &kind, buffer.data(), needed - 1, &length);
    // A missing record reports length 0.
    EXPECT_EQ(length, 0u);  // no such record
}

// A row is read only within the length given: one that ends before its
// last terminator is refused whole, bytes after it are ignored.
TEST(QueryDataRows, AddRecordReadsNothingPastTheLengthGiven) {
    auto rs = MakeResult(DB_ORACLE, {{"A"}, {"B"}});
    // The buffer ends where the length does, so a read past it is caught.
    auto add = [&](std::string bytes) {
        // Copying into a vector sized to the bytes makes any read past the given length leave the
        // allocation.
        std::vector<char> exact(bytes.begin(), bytes.end());
        LONG index = -2;
        rs->AddRecord(exact.data(), static_cast<ULONG>(exact.size()), &index);
        return index;
    };
    // Each of the two columns needs a terminated cell. "A\0B" lacks the final terminator, "A\0"
    // has one cell and empty input has none. Each is refused with -1, and the count of 0 shows
    // none was stored.
    EXPECT_EQ(add(std::string("A\0B", 3)), -1);
    EXPECT_EQ(add(std::string("A\0", 2)), -1);
    EXPECT_EQ(add(""), -1);
    EXPECT_EQ(Count(rs.get()), 0);
    // Bytes after the second terminator are ignored, and the record is stored as the first.
    EXPECT_EQ(add(std::string("A\0B\0tail", 8)), 1);
    EXPECT_EQ(Cells(rs.get(), 0), (std::vector<std::string>{"A", "B"}));
    LONG index = -2;
    // With columns present, a null buffer of length zero is refused; the column-less result below
    // takes the same call as an empty record.
    rs->AddRecord(nullptr, 0, &index);
    EXPECT_EQ(index, -1);

    // Before Init there is no layout to store into.
    auto early = Create<IQueryData>(CLSID_QueryData);
    // Init was never called, so even a well-formed one-cell row is refused.
    early->AddRecord("A", 2, &index);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(Count(early.get()), 0);
}

TEST(QueryDataRows, ManyBlocksAndRecordsLargerThanABlock) {
    // Two blocks' worth and one more.
    auto rs = MakeResult(DB_ORACLE, {{"N", 1, 20}, {"J", 1, 20}});
    // perBlock is how many two-column records fit in one block. With 2 * perBlock + 1 rows, a
    // single record lands in a third block and reads cross both block boundaries.
    const LONG perBlock =
        static_cast<LONG>(result::RecordStore::kBlockBytes / result::RecordRef::SlotSize(2));
    const LONG rows = 2 * perBlock + 1;
    for (LONG i = 0; i < rows; ++i) {
        ASSERT_EQ(Add(rs.get(), {std::to_string(i), "行" + std::to_string(i)}), i + 1);
    }
    for (LONG i = 0; i < rows; ++i) {
        ASSERT_EQ(Cells(rs.get(), i),
                  (std::vector<std::string>{std::to_string(i), "行" + std::to_string(i)}));
    }
    EXPECT_EQ(Cells(rs.get(), rows), (std::vector<std::string>{"<none>"}));
    EXPECT_EQ(Cells(rs.get(), -1), (std::vector<std::string>{"<none>"}));

    // Twelve long-text cells filled to their limit: 184320 bytes a record.
    std::vector<Col> wide(12, Col{"L", -1, 0});
    // As in the layout cases, ODBC long-text columns get a 10240-byte CP932 limit. So 5120
    // two-byte characters fill a cell exactly, and the "over" appended to cell 5 is cut away.
    auto big = MakeResult(DB_ODBC, wide);
    for (int r = 0; r < 3; ++r) {
        // Rows alternate characters so that cells read from the wrong record would show.
        std::vector<std::string> values(12, Xs(5120, r == 1 ? "漢" : "あ"));
        values[5] += "over";
        ASSERT_EQ(Add(big.get(), values), r + 1);
    }
    const auto cells = Cells(big.get(), 1);
    ASSERT_EQ(cells.size(), 12u);
    for (const std::string& cell : cells) EXPECT_EQ(cell, Xs(5120, "漢"));
    EXPECT_EQ(Cell(big.get(), 2, 11), Xs(5120, "あ"));
}

TEST(QueryDataRows, SlotsOfEveryWidth) {
    struct Case {
        std::size_t columns;
        std::size_t slot;
        std::size_t perBlock;
    };
    // The slot sizes fit 20 bytes plus 8 per column: 10 columns give 20 + 80 = 100, and 5000 slots
    // of 20 or 1000 of 100 each fill 100000 bytes. At 99996 bytes one record fits, and a
    // 100020-byte record still gets a block of its own and is appended normally.
    const Case cases[] = {
        {0, 20, 5000},
        {10, 100, 1000},
        {12497, 99996, 1},   // one record fills a block
        {12500, 100020, 1},  // larger than a block: one record each
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        result::RecordStore store;
        // Reset takes one size per column and reports whether it succeeded.
        ASSERT_TRUE(store.Reset(std::vector<std::size_t>(c.columns, 8)));
        EXPECT_EQ(store.SlotSize(), c.slot);
        EXPECT_EQ(store.RecordsPerBlock(), c.perBlock);
        std::string row;
        // Cell i holds i % 7 'a's, so widths run from 0 to 6 and every seventh cell is empty.
        for (std::size_t i = 0; i < c.columns; ++i) row += std::string(i % 7, 'a') + '\0';
        // Append returns the new record count.
        for (LONG n = 1; n <= 3; ++n) ASSERT_EQ(store.Append(row.data(), row.size()), n);
        result::RecordRef last = store.At(2);
        ASSERT_TRUE(last);
        // Run returns the record's packed bytes exactly as appended, terminators included.
        EXPECT_EQ(last.Run(), std::string_view(row));
        if (c.columns) {
            EXPECT_EQ(last.Cell(c.columns - 1), std::string((c.columns - 1) % 7, 'a'));
        }
        // At(3) is one past three records and converts to false.
        EXPECT_FALSE(store.At(3));
    }
}

TEST(QueryDataRows, WithoutColumns) {
    auto rs = MakeResult(DB_ORACLE, {});
    LONG index = -2;
    // With no columns, a null zero-length row is a complete empty record, numbered 1.
    rs->AddRecord(nullptr, 0, &index);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(Cells(rs.get(), 0), std::vector<std::string>{});
    // No cell to fall back on: nothing is written.
    BSTR data("untouched");
    RECORD_KIND kind = RECORD_DELETE;
    // Column 0 does not exist and there is no last column to fall back on, so the text comes back
    // null and the kind keeps its value.
    rs->GetRecordColumnIndex(0, 0, &kind, &data);
    EXPECT_TRUE(data.is_null());
    EXPECT_EQ(kind, RECORD_DELETE);
    ULONG length = 99;
    // The record needs zero bytes, so a null buffer of size 0 is large enough: length 0 is
    // reported and the kind is written.
    rs->GetRecordSjis(0, &kind, nullptr, 0, &length);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(kind, RECORD_NORMAL);
}

TEST(QueryDataRows, CellsByPositionAndByName) {
    auto rs = MakeResult(DB_ORACLE, {{"EMPNO"}, {"ENAME"}, {"ename"}});
    Add(rs.get(), {"7", "O'Brien", "x'y''z"});
    struct Case {
        LONG column;
        const char* text;
    };
    // Column positions are clamped: 3 and 99 read the last column, and -1 and -99 the first.
    for (const Case& c : {Case{0, "7"}, Case{2, "x'y''z"}, Case{3, "x'y''z"},  // past the end
                          Case{99, "x'y''z"}, Case{-1, "7"}, Case{-99, "7"}}) {
        EXPECT_EQ(Cell(rs.get(), 0, c.column), c.text) << c.column;
    }
    BSTR data;
    RECORD_KIND kind = RECORD_DELETE;
    // The readers ending in 2 double every single quote: O'Brien becomes O''Brien and x'y''z
    // becomes x''y''''z.
    rs->GetRecordColumnIndex2(0, 1, &kind, &data);
    EXPECT_EQ(data, BSTR("O''Brien"));
    EXPECT_EQ(kind, RECORD_NORMAL);
    rs->GetRecordColumn2(0, BSTR("ename"), nullptr, &data);
    EXPECT_EQ(data, BSTR("x''y''''z"));
    // Lookup by name is case-sensitive, so ENAME and ename reach different columns.
    rs->GetRecordColumn(0, BSTR("ENAME"), nullptr, &data);
    EXPECT_EQ(data, BSTR("O'Brien"));
    // Only an exact name matches. Another case, a trailing space, a prefix and the empty name all
    // return null.
    for (const char* missing : {"Ename", "ENAME ", "EMP", ""}) {
        data = BSTR("untouched");
        rs->GetRecordColumn(0, BSTR(missing), nullptr, &data);
        EXPECT_TRUE(data.is_null()) << missing;
    }
    rs->GetRecordColumn(1, BSTR("ENAME"), nullptr, &data);  // no such record
    EXPECT_TRUE(data.is_null());
    // A negative record number also gives null.
    rs->GetRecordColumnIndex(-1, 0, nullptr, &data);
    EXPECT_TRUE(data.is_null());
}

TEST(QueryDataRows, KindsAreStoredAsGiven) {
    auto rs = MakeResult(DB_ORACLE, {{"A"}});
    Add(rs.get(), {"a"});
    LONG ok = -1;
    RECORD_KIND kind = RECORD_NORMAL;
    // SetRecordKind stores the value unchanged, even RECORD_KIND_MASK.
    rs->SetRecordKind(0, RECORD_KIND_MASK, &ok);
    EXPECT_EQ(ok, 1);
    rs->GetRecordKind(0, &kind, &ok);
    EXPECT_EQ(kind, RECORD_KIND_MASK);
    EXPECT_EQ(ok, 1);
    // For a missing record both calls report 0, and GetRecordKind leaves kind as it was.
    for (LONG missing : {-1, 1}) {
        rs->SetRecordKind(missing, RECORD_DELETE, &ok);
        EXPECT_EQ(ok, 0);
        rs->GetRecordKind(missing, &kind, &ok);
        EXPECT_EQ(ok, 0);
    }
    EXPECT_EQ(kind, RECORD_KIND_MASK);  // not written
    // Changing the kind leaves the cell's text readable.
    EXPECT_EQ(Cell(rs.get(), 0, 0), "a");
}

TEST(QueryDataColumns, ForwardToTheColumnOrAnswerOutsideValues) {
    auto rs = Create<IQueryData>(CLSID_QueryData);
    // Properties set directly on the column object must come back unchanged through the result
    // set's getters, which look the column up by position.
    auto column = MakeColumn({"ENAME", 96, 20, TYPE_DBCS});
    column->put_ID(3);
    column->put_OwnerName(BSTR("SCOTT"));
    column->put_TableName(BSTR("EMP"));
    column->put_ColumnItem(BSTR("氏名"));
    column->put_DispLength(12);
    column->put_Scale(2);
    column->put_Null(1);
    LONG index = -1;
    // AddColumn returns the 0-based position, unlike the count that AddRecord returns.
    rs->AddColumn(column.get(), &index);
    EXPECT_EQ(index, 0);
    auto notAColumn = Create<IKeyInfo>(CLSID_KeyInfo);
    // An object that is not a column, and null, are refused with -1 and not added, as the column
    // count of 1 below confirms.
    rs->AddColumn(notAColumn.get(), &index);
    EXPECT_EQ(index, -1);
    rs->AddColumn(nullptr, &index);
    EXPECT_EQ(index, -1);
    rs->SetColumnIME(0, 4);
    rs->SetColumnIME(1, 5);  // nothing happens

    struct Values {
        ULONG id;
        BSTR owner, table, name, item;
        LONG length, dispLength;
        SHORT type, scale, null, ime;
        DATA_TYPE dataType;
        // The defaulted comparison checks all twelve fields at once, so one EXPECT covers every
        // getter.
        bool operator==(const Values&) const = default;
    };
    auto read = [&](LONG i) {
        Values v{};
        rs->GetColumnID(i, &v.id);
        rs->GetOwnerName(i, &v.owner);
        rs->GetTableName(i, &v.table);
        rs->GetColumnName(i, &v.name);
        rs->GetColumnItem(i, &v.item);
        rs->GetColumnLength(i, &v.length);
        rs->GetColumnDispLength(i, &v.dispLength);
        rs->GetColumnType(i, &v.type);
        rs->GetColumnScale(i, &v.scale);
        rs->GetColumnNull(i, &v.null);
        rs->GetColumnIME(i, &v.ime);
        rs->GetColumnDataType(i, &v.dataType);
        return v;
    };
    EXPECT_EQ(read(0), (Values{3, BSTR("SCOTT"), BSTR("EMP"), BSTR("ENAME"), BSTR("氏名"), 20, 12,
                               96, 2, 1, 4, TYPE_DBCS}));
    // A position outside the columns gets these fixed answers: 0xFFFFFFFF for the ID, null texts,
    // -1 for the numbers, 0 for the IME and TYPE_UNKNOWN.
    const Values outside{0xFFFFFFFF, BSTR(), BSTR(), BSTR(), BSTR(), -1,
                         -1,         -1,     -1,     -1,     0,      TYPE_UNKNOWN};
    EXPECT_EQ(read(-1), outside);
    EXPECT_EQ(read(1), outside);
    EXPECT_EQ(read(99), outside);

    LONG count = 0;
    rs->GetColumnNum(&count);
    EXPECT_EQ(count, 1);
    ComPtr<IDispatch> same;
    // GetColumn returns the very object that was added, not a copy.
    rs->GetColumn(0, same.put());
    EXPECT_TRUE(IsSameObject(same.get(), column.get()));
    rs->GetColumn(1, same.put());
    EXPECT_FALSE(same);
}

// Each object the column holds reaches the caller with one reference of its
// own: taking it many times and letting it go leaves the column's copy.
TEST(QueryDataColumns, IndexKeyAndForeignKeyCarryTheCallersReference) {
    auto rs = MakeResult(DB_ORACLE, {{"A"}});
    ComPtr<IDispatch> disp;
    rs->GetColumn(0, disp.put());
    auto column = disp.As<IQueryColumn>();
    auto key = Create<IKeyInfo>(CLSID_KeyInfo);
    key->put_Name(BSTR("PK_EMP"));
    // The key and index are set on the column object taken from the result set, so the result
    // set's getters below read them from it.
    column->put_Key(key.get());
    auto index = Create<IIndexInfo>(CLSID_IndexInfo);
    column->put_Index(index.get());
    // Each round releases got at its end. If a get did not add a reference for the caller, the
    // column's copy would be freed before the second round.
    for (int i = 0; i < 3; ++i) {
        ComPtr<IDispatch> got;
        rs->GetColumnKey(0, got.put());
        ASSERT_TRUE(got);
        BSTR name;
        got.As<IKeyInfo>()->get_Name(&name);
        EXPECT_EQ(name, BSTR("PK_EMP"));
        // GetColumnIndex here returns the column's index object, not a column position.
        rs->GetColumnIndex(0, got.put());
        EXPECT_TRUE(got.As<IIndexInfo>());
    }
    ComPtr<IDispatch> none;
    // No foreign key was set and column 1 does not exist, so both calls give an empty pointer.
    rs->GetColumnForeignKey(0, none.put());
    EXPECT_FALSE(none);
    rs->GetColumnKey(1, none.put());
    EXPECT_FALSE(none);
}

TEST(QueryDataColumns, LargeObjectsPerDatabaseKind) {
    const std::vector<Col> columns{{"T", -1, 0}, {"N", 2, 10}};
    struct Case {
        DB_KIND kind;
        LONG pos;
        VARIANT_BOOL large;
    };
    // Only ODBC answers true, and only for the long-text column. Column 0 is large, while column 1
    // and the positions 2 and -2 are not. Position -1 gives 1 here but 0 on the numbers-only
    // result below.
    const Case cases[] = {
        {DB_ODBC, -1, 1},  {DB_ODBC, 0, 1},  {DB_ODBC, 1, 0},
        {DB_ODBC, 2, 0},   {DB_ODBC, -2, 0}, {DB_ORACLE, -1, 0},
        {DB_ORACLE, 0, 0}, {DB_NONE, -1, 0}, {DB_SQLSERVER, 1, 0},
    };
    for (const Case& c : cases) {
        auto rs = MakeResult(c.kind, columns);
        // Starting at -7 lets the check prove that the call wrote an answer.
        VARIANT_BOOL large = -7;
        rs->IsLargeObject(c.pos, &large);
        EXPECT_EQ(large, c.large) << c.kind << " " << c.pos;
    }
    auto odbcNumbers = MakeResult(DB_ODBC, {{"N", 2, 10}});
    VARIANT_BOOL large = -7;
    odbcNumbers->IsLargeObject(-1, &large);
    EXPECT_EQ(large, 0);
}

TEST(QueryDataColumns, ReplaceTextThroughTheColumnsSelectList) {
    auto rs = MakeResult(DB_ORACLE, {{"S", 1, 10, TYPE_SBCS, 2}, {"P"}});
    BSTR text;
    // Column 0 carries the fixture's select list, where v1 maps to "text 1". An unmatched value, a
    // column without a list and a missing column all return the value itself, and a null value
    // comes back null.
    rs->GetReplaceText(0, BSTR("v1"), &text);
    EXPECT_EQ(text, BSTR("text 1"));
    rs->GetReplaceText(0, BSTR("v9"), &text);
    EXPECT_EQ(text, BSTR("v9"));
    rs->GetReplaceText(1, BSTR("v1"), &text);
    EXPECT_EQ(text, BSTR("v1"));
    rs->GetReplaceText(5, BSTR("v1"), &text);
    EXPECT_EQ(text, BSTR("v1"));
    rs->GetReplaceText(-1, BSTR(), &text);
    EXPECT_TRUE(text.is_null());
}

TEST(QueryDataColumns, UpdateKeysValuesAndEditState) {
    auto rs = MakeResult(DB_ORACLE, {{"A"}, {"B"}});
    Add(rs.get(), {"1", "2"});
    LONG ok = -1, key = -1;
    // Update keys and values are stored per column. The operation 4 is only carried through and
    // not interpreted here.
    rs->SetColumnUpdateKey(1, 1, &ok);
    EXPECT_EQ(ok, 1);
    rs->GetColumnUpdateKey(1, &key, &ok);
    EXPECT_EQ(key, 1);
    rs->SetColumnUpdateValue(0, 4, BSTR("100"), &ok);
    EXPECT_EQ(ok, 1);
    SHORT op = 0;
    BSTR value;
    rs->GetColumnUpdateValue(0, &op, &value, &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(op, 4);
    EXPECT_EQ(value, BSTR("100"));
    // The column object itself carries them.
    ComPtr<IDispatch> disp;
    rs->GetColumn(1, disp.put());
    disp.As<IQueryColumn>()->get_UpdateKey(&key);
    EXPECT_EQ(key, 1);

    // Positions -1 and 2 lie outside the two columns: every call reports 0, and GetColumnUpdateKey
    // leaves key at 5.
    for (LONG bad : {-1, 2}) {
        rs->SetColumnUpdateKey(bad, 1, &ok);
        EXPECT_EQ(ok, 0);
        key = 5;
        rs->GetColumnUpdateKey(bad, &key, &ok);
        EXPECT_EQ(ok, 0);
        EXPECT_EQ(key, 5);
        rs->SetColumnUpdateValue(bad, 1, BSTR("x"), &ok);
        EXPECT_EQ(ok, 0);
        rs->GetColumnUpdateValue(bad, &op, &value, &ok);
        EXPECT_EQ(ok, 0);
    }
    // Fetched records carry no edits.
    LONG modified = -1;
    // No cell of a fetched record counts as modified, including positions outside the columns and
    // the missing record 1.
    for (LONG c : {-1, 0, 1, 2}) {
        rs->IsColumnModified(c, &modified);
        EXPECT_EQ(modified, 0);
        rs->IsRecordColumnModified(0, c, &modified);
        EXPECT_EQ(modified, 0);
    }
    rs->IsRecordColumnModified(1, 0, &modified);
    EXPECT_EQ(modified, 0);
}

// The layout is fixed by Init: columns come before it, and records keep the
// layout they were stored with.
TEST(QueryDataInit, ColumnsBeforeInitAndOneLayoutForTheRecords) {
    auto rs = Create<IQueryData>(CLSID_QueryData);
    auto column = MakeColumn({"A", 1, 3});
    LONG index = -1;
    rs->AddColumn(column.get(), &index);
    rs->Init();
    // After Init the column list is fixed: adding is refused with -1 and the count stays 1.
    rs->AddColumn(MakeColumn({"B"}).get(), &index);
    EXPECT_EQ(index, -1);
    LONG count = 0;
    rs->GetColumnNum(&count);
    EXPECT_EQ(count, 1);

    // Without records a second Init takes the columns as they are now.
    column->put_Length(5);
    // With no records stored, this Init rereads the column, so length 5 now cuts "abcdef" to
    // "abcde".
    rs->Init();
    EXPECT_EQ(Add(rs.get(), {"abcdef"}), 1);
    EXPECT_EQ(Cell(rs.get(), 0, 0), "abcde");
    // With records it changes nothing.
    column->put_Length(2);
    // Once a record exists, Init keeps the stored layout, so the new row is still cut at 5 rather
    // than 2.
    rs->Init();
    EXPECT_EQ(Count(rs.get()), 1);
    EXPECT_EQ(Add(rs.get(), {"abcdef"}), 2);
    EXPECT_EQ(Cells(rs.get(), 1), std::vector<std::string>{"abcde"});
}

TEST(QueryDataCopy, TheTargetGetsPropertiesSharedColumnsAndPlainRecords) {
    auto rs = MakeResult(DB_ODBC, {{"A"}, {"B"}});
    // Each property gets a non-default value so that the target's answers show it was carried
    // over.
    rs->put_CheckNull(1);
    rs->put_CurrentColumn(1);
    rs->put_CurrentRecord(2);
    rs->put_FetchEnd(1);
    Add(rs.get(), {"1", "挿入"});
    Add(rs.get(), {"2", "削除"});
    Add(rs.get(), {"3", ""});
    LONG ok = 0;
    // Kinds set here do not travel: every copied record arrives as RECORD_NORMAL.
    rs->SetRecordKind(0, RECORD_INSERT, &ok);
    rs->SetRecordKind(1, static_cast<RECORD_KIND>(RECORD_DELETE | RECORD_UPDATE), &ok);

    auto target = Create<IQueryData>(CLSID_QueryData);
    // The target was never passed to Init; the copy supplies both its columns and its records.
    rs->CopyRecordset(target.get(), &ok);
    EXPECT_EQ(ok, 1);
    DB_KIND kind = DB_NONE;
    LONG checkNull = 0, currentColumn = 0, currentRecord = 0, fetchEnd = 0;
    target->get_DBKind(&kind);
    target->get_CheckNull(&checkNull);
    target->get_CurrentColumn(&currentColumn);
    target->get_CurrentRecord(&currentRecord);
    target->get_FetchEnd(&fetchEnd);
    EXPECT_EQ(kind, DB_ODBC);
    EXPECT_EQ(checkNull, 1);
    EXPECT_EQ(currentColumn, 1);
    EXPECT_EQ(currentRecord, 2);
    EXPECT_EQ(fetchEnd, 1);
    ASSERT_EQ(Count(target.get()), 3);
    const std::vector<std::vector<std::string>> texts{{"1", "挿入"}, {"2", "削除"}, {"3", ""}};
    for (LONG i = 0; i < 3; ++i) {
        RECORD_KIND recordKind = RECORD_DELETE;
        EXPECT_EQ(Cells(target.get(), i, &recordKind), texts[static_cast<std::size_t>(i)]);
        EXPECT_EQ(recordKind, RECORD_NORMAL);
    }
    // Columns are shared, not copied: both result sets return the same objects.
    for (LONG c = 0; c < 2; ++c) {
        ComPtr<IDispatch> mine, theirs;
        rs->GetColumn(c, mine.put());
        target->GetColumn(c, theirs.put());
        EXPECT_TRUE(IsSameObject(mine.get(), theirs.get()));
    }

    // Something that is no result set receives nothing.
    auto column = MakeColumn({"A"});
    // ok starts at 1 so that the refusals below must write 0.
    ok = 1;
    rs->CopyRecordset(column.get(), &ok);
    EXPECT_EQ(ok, 0);
    rs->CopyRecordset(nullptr, &ok);
    EXPECT_EQ(ok, 0);
}

// Late-bound callers reach the members by their DISPIDs, except those that
// pass memory addresses: no VARIANT can carry one safely.
TEST(QueryDataDispatch, MembersByDispidButNoAddresses) {
    auto rs = MakeResult(DB_ORACLE, {{"A"}});
    Add(rs.get(), {"a"});
    struct Case {
        const char* name;
        DISPID id;
    };
    // Names map to fixed DISPIDs. The three members that take memory addresses have no name for
    // late binding and come back as DISPID_UNKNOWN.
    for (const Case& c :
         {Case{"FetchEnd", 1}, Case{"GetRecordNum", 24}, Case{"DBKind", 52}, Case{"Init", 56},
          Case{"CopyRecordset", 61}, Case{"GetReplaceText", 62}, Case{"IsLargeObject", 101},
          Case{"SetRecordKind", 110}, Case{"GetColumn", 111}, Case{"AddRecord", DISPID_UNKNOWN},
          Case{"GetRecordSjis", DISPID_UNKNOWN},
          Case{"GetRecordColumnIndexSjis", DISPID_UNKNOWN}}) {
        const char* names[] = {c.name};
        DISPID id = 0;
        rs->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
        EXPECT_EQ(id, c.id) << c.name;
    }

    VARIANT result;
    DISPPARAMS none;
    // DISPID 24, which the table above maps to GetRecordNum, returns the record count 1 as a
    // VT_I4.
    EXPECT_EQ(rs->Invoke(24, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 1);

    // DISPIDs 23, 48 and 49 are refused with DISP_E_MEMBERNOTFOUND whatever integers they are
    // given, with two arguments for 23 and one for the others.
    for (DISPID address : {23, 48, 49}) {
        VARIANT args[3];
        for (VARIANT& a : args) {
            a.vt = VT_I4;
            a.lVal = 0x1000;
        }
        DISPPARAMS params;
        params.rgvarg = args;
        params.cArgs = address == 23 ? 2 : 1;
        EXPECT_EQ(
            rs->Invoke(address, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND)
            << address;
    }
    // The count stays at 1, so none of the refused calls stored a record.
    EXPECT_EQ(Count(rs.get()), 1);
}

}  // namespace
