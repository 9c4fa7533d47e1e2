/*
 * Exercises editing of a query result set through its COM-style interface: each test builds a
 * result with MakeResult, fills fetched records with Add, changes cells with Set, SetRecord or
 * SetRecordColumn, then checks the returned code, the last input error text, the stored cells, the
 * record kind flags and the per-kind counts. Codes seen here are 0 stored, 1 nothing changed, -1
 * bad index or argument, -2 marked record, -3 not a number, -4 empty cell refused by the null
 * check, -5 too long, and -300 refused by a column input rule or warned by a select list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "result/records.h"
#include "resultfixtures.h"

using namespace resulttest;

namespace {

// Message of the last refused input; the case table expects it empty after a value that was
// stored.
std::string LastError(IQueryData* rs) {
    BSTR text;
    rs->GetLastInputError(&text);
    return text.str();
}

// Reads column c's own last error code through IQueryColumn; the -1 start stays only if
// get_LastError does not write it, so it cannot pass for 0 or -300.
INT ColumnLastError(IQueryData* rs, LONG c) {
    ComPtr<IDispatch> disp;
    rs->GetColumn(c, disp.put());
    INT last = -1;
    disp.As<IQueryColumn>()->get_LastError(&last);
    return last;
}

}  // namespace

// One value into the first cell of a record whose second cell holds other,
// against the column's checks.
TEST(QueryDataInput, ChecksOfAValue) {
    // The cases show at most five bytes fit a length of 6: "abcde" is kept, while "abcdef" and
    // "漢字あ" (six CP932 bytes) give -5 and "漢字" (four bytes) fits.
    const Col text{.name = "T", .length = 6};
    const Col notNull{.name = "N", .null = 0};
    const Col number{.name = "NUM", .dataType = TYPE_NUM};
    // Here the length of 7 is not the limit: the cases accept 75 characters and refuse 76.
    const Col date{.name = "D", .type = 12, .length = 7};  // Oracle DATE
    // On ODBC this type -1 column accepts 10240 bytes and refuses 10241, well under its length of
    // 20000.
    const Col longText{.name = "L", .type = -1, .length = 20000};
    // The message for "10" names 11, so OVER is strictly greater and the bound is reported plus
    // one; the integer kind refuses "1,000", "3.14" and full-width digits with the non-digit
    // message.
    const Col over10{
        .name = "I", .inputKind = INPUT_KIND_INTEGER, .inputRule = INPUT_RULE_OVER, .inputMin = 10};
    // Eleven-digit values beyond 32 bits get the range message, not the non-digit one.
    const Col between{.name = "I",
                      .length = 20,
                      .inputKind = INPUT_KIND_INTEGER,
                      .inputRule = INPUT_RULE_BETWEEN,
                      .inputMin = 0,
                      .inputMax = 100};
    const Col decimal{.name = "DEC", .inputKind = INPUT_KIND_DECIMAL};
    // The cases measure these bounds in bytes: "ああ" (four bytes) passes, while "あああ" (six) and
    // "abcde" (five) are refused.
    const Col length2to4{.name = "S",
                         .inputKind = INPUT_KIND_STRING,
                         .inputRule = INPUT_RULE_BETWEEN,
                         .inputMin = 2,
                         .inputMax = 4};
    // Builds an integer column with one rule; single-bound rules use only min, and the max passed
    // is ignored by the expected messages.
    auto rule = [](INPUT_DATA_RULE r, LONG min, LONG max) {
        return Col{.name = "R",
                   .length = 20,
                   .inputKind = INPUT_KIND_INTEGER,
                   .inputRule = r,
                   .inputMin = min,
                   .inputMax = max};
    };
    // checkNull goes to put_CheckNull, other is the second cell's value before the edit, code is
    // what Set must return and message the expected last error.
    struct Case {
        Col column;
        DB_KIND kind;
        LONG checkNull;
        const char* other;
        std::string value;
        SHORT code;
        std::string message;
    };
    // Exactly the 75 characters the date column accepts.
    const std::string x75(75, 'x');
    const std::string kNulRefused = "NUL 文字（文字コード 0）を含む値は設定できません。";
    // For notNull, an empty value with checkNull 1 and a non-empty other cell gives -4; with
    // checkNull 0 or DB_NEC it returns 1, because empty into an empty cell changes nothing.
    const Case cases[] = {
        {text, DB_ORACLE, 0, "", "abcde", 0, ""},
        {text, DB_ORACLE, 0, "", "abcdef", -5, ""},
        // Two bytes a character in CP932.
        {text, DB_ORACLE, 0, "", "漢字", 0, ""},
        {text, DB_ORACLE, 0, "", "漢字あ", -5, ""},
        {date, DB_ORACLE, 0, "", x75, 0, ""},
        {date, DB_ORACLE, 0, "", x75 + "x", -5, ""},
        // A long text over its cell is refused, never cut.
        {longText, DB_ODBC, 0, "", std::string(10240, 'l'), 0, ""},
        {longText, DB_ODBC, 0, "", std::string(10241, 'l'), -5, ""},
        {number, DB_ORACLE, 0, "", "12a", -3, ""},
        {number, DB_ORACLE, 0, "", "1.5E3", 0, ""},
        {number, DB_ORACLE, 0, "", " -3.25", 0, ""},
        {number, DB_ORACLE, 0, "", "", 1, ""},
        {number, DB_ORACLE, 0, "", "inf", -3, ""},
        {number, DB_ORACLE, 0, "", "nan", -3, ""},
        {number, DB_ORACLE, 0, "", "0x10", -3, ""},
        {number, DB_ORACLE, 0, "", "1e", -3, ""},
        {notNull, DB_ORACLE, 1, "other", "", -4, ""},
        {notNull, DB_ORACLE, 1, "", "", 1, ""},  // every cell empty: nothing changes
        {notNull, DB_ORACLE, 0, "other", "", 1, ""},
        {notNull, DB_NEC, 1, "other", "", 1, ""},
        {over10, DB_ORACLE, 0, "", "10", -300, "11以上でなくてはいけません。"},
        {over10, DB_ORACLE, 0, "", "11", 0, ""},
        {over10, DB_ORACLE, 0, "", "1,000", -300, "半角数値以外の文字が入力されいます。"},
        {over10, DB_ORACLE, 0, "", "3.14", -300, "半角数値以外の文字が入力されいます。"},
        {over10, DB_ORACLE, 0, "", "１２", -300, "半角数値以外の文字が入力されいます。"},
        {decimal, DB_ORACLE, 0, "", "3.14", 0, ""},
        {between, DB_ORACLE, 0, "", "99999999999", -300, "0以上100以下でなくてはいけません。"},
        {between, DB_ORACLE, 0, "", "-99999999999", -300, "0以上100以下でなくてはいけません。"},
        {length2to4, DB_ORACLE, 0, "", "abcde", -300, "2文字以上4文字以下でなくてはいけません。"},
        {length2to4, DB_ORACLE, 0, "", "ああ", 0, ""},
        {length2to4, DB_ORACLE, 0, "", "あああ", -300, "2文字以上4文字以下でなくてはいけません。"},
        {rule(INPUT_RULE_NOT_BETWEEN, 1, 10), DB_ORACLE, 0, "", "5", -300,
         "1未満または11以上でなくてはいけません。"},
        {rule(INPUT_RULE_NOT_BETWEEN, 1, 10), DB_ORACLE, 0, "", "11", 0, ""},
        {rule(INPUT_RULE_ABOVE, 5, 0), DB_ORACLE, 0, "", "4", -300, "5以上でなくてはいけません。"},
        {rule(INPUT_RULE_BELOW, 5, 0), DB_ORACLE, 0, "", "6", -300, "5以下でなくてはいけません。"},
        {rule(INPUT_RULE_UNDER, 5, 0), DB_ORACLE, 0, "", "5", -300, "5未満でなくてはいけません。"},
        {rule(INPUT_RULE_UNDER, 5, 0), DB_ORACLE, 0, "", "4", 0, ""},
        // A NUL inside a value, typed, pasted, imported or set by a caller,
        // is refused whole rather than kept cut at it, before any other check.
        {text, DB_ORACLE, 0, "", std::string("ab\0cd", 5), -300, kNulRefused},
        {text, DB_ORACLE, 0, "", std::string("\0", 1), -300, kNulRefused},
        {number, DB_ORACLE, 0, "", std::string("12\0x", 4), -300, kNulRefused},
        {length2to4, DB_ORACLE, 0, "", std::string("abc\0", 4), -300, kNulRefused},
        // The limit plus one is formatted without overflow.
        {rule(INPUT_RULE_OVER, 2147483647, 0), DB_ORACLE, 0, "", "7", -300,
         "2147483648以上でなくてはいけません。"},
    };
    // Each case runs on a fresh two-column result holding one fetched record.
    for (const Case& c : cases) {
        // The value is cut to 20 characters so the 10241-byte case does not flood the trace.
        SCOPED_TRACE(c.column.name + std::string(" <- ") + c.value.substr(0, 20));
        auto rs = MakeResult(c.kind, {c.column, {"B"}});
        rs->put_CheckNull(c.checkNull);
        Add(rs.get(), {"", c.other});
        EXPECT_EQ(Set(rs.get(), 0, 0, c.value), c.code);
        EXPECT_EQ(LastError(rs.get()), c.message);
        // Only code 0 stores; code 1 leaves the cell empty as it already was, and refusals leave
        // it untouched.
        const bool stored = c.code == 0;
        EXPECT_EQ(Cell(rs.get(), 0, 0), stored ? c.value : "");
        // The record becomes updated only when a non-empty value was stored into its empty cell.
        EXPECT_EQ(Kind(rs.get(), 0), stored && !c.value.empty() ? RECORD_UPDATE : RECORD_NORMAL);
        // Only rule refusals record -300 on the column; other refusals leave its error at 0.
        EXPECT_EQ(ColumnLastError(rs.get(), 0), c.code == -300 ? -300 : 0);
    }
}

TEST(QueryDataInput, IndexErrorsAndMarkedRecords) {
    auto rs = MakeResult(DB_ORACLE, {{"A"}, {"B"}});
    Add(rs.get(), {"a", "b"});
    // With one record and two columns, record 1, column 2 and both negatives are each out of
    // range.
    for (auto [record, column] : {std::pair{1, 0}, {-1, 0}, {0, 2}, {0, -1}})
        EXPECT_EQ(Set(rs.get(), record, column, "x"), -1);
    SHORT answer = 0;
    rs->SetRecordColumn(0, BSTR("b"), BSTR("x"), &answer);  // names compare exactly
    EXPECT_EQ(answer, -1);
    rs->SetRecordColumn(0, BSTR("B"), BSTR("x"), &answer);
    EXPECT_EQ(answer, 0);
    LONG ok = 0;
    // A second argument of 1 marks the record for deletion rather than removing it, and a marked
    // record refuses edits with -2.
    rs->DeleteRecord(0, 1, &ok);
    EXPECT_EQ(Set(rs.get(), 0, 0, "y"), -2);
    EXPECT_EQ(Cell(rs.get(), 0, 0), "a");
}

// A value outside the select list is kept and flagged; the flag stays on
// records edited while some column's last value is doubtful.
TEST(QueryDataInput, SelectListValuesOutsideTheListAreKeptWithAWarning) {
    // "v1" is accepted as listed, while "zz" is kept in the cell yet returns -300 with the warning
    // flag.
    auto rs = MakeResult(
        DB_ORACLE, {{.name = "S", .selectValues = 2, .inputKind = INPUT_KIND_SELECTLIST}, {"B"}});
    Add(rs.get(), {"v0", ""});
    Add(rs.get(), {"v1", ""});
    // 300 characters, used below on a column of length 400 to show the message is not cut.
    const std::string value = std::string(300, 'z');
    EXPECT_EQ(Set(rs.get(), 0, 0, "zz"), -300);
    EXPECT_EQ(LastError(rs.get()), "指定された値 zz が選択肢にありません。");
    EXPECT_EQ(Cell(rs.get(), 0, 0), "zz");
    EXPECT_EQ(ColumnLastError(rs.get(), 0), -300);
    EXPECT_EQ(Kind(rs.get(), 0), RECORD_UPDATE | RECORD_WARNING);
    // Another record edited meanwhile gets the warning too.
    EXPECT_EQ(Set(rs.get(), 1, 1, "b"), 0);
    EXPECT_EQ(Kind(rs.get(), 1), RECORD_UPDATE | RECORD_WARNING);
    // A listed value clears the column's error and the flag of its record.
    EXPECT_EQ(Set(rs.get(), 0, 0, "v1"), 0);
    EXPECT_EQ(Kind(rs.get(), 0), RECORD_UPDATE);
    EXPECT_EQ(LastError(rs.get()), "");
    // A long value is formatted whole.
    auto wide = MakeResult(
        DB_ORACLE,
        {{.name = "S", .length = 400, .selectValues = 1, .inputKind = INPUT_KIND_SELECTLIST}});
    Add(wide.get(), {""});
    EXPECT_EQ(Set(wide.get(), 0, 0, value), -300);
    EXPECT_EQ(LastError(wide.get()), "指定された値 " + value + " が選択肢にありません。");
}

// SetRecord writes cells left to right and stops at the first refusal: "a" is stored, "x" in the
// number column returns -3, and "c" is never written.
TEST(QueryDataInput, SetRecordStopsAtTheFirstRefusal) {
    auto rs = MakeResult(DB_ORACLE, {{"A"}, {.name = "N", .dataType = TYPE_NUM}, {"C"}});
    Add(rs.get(), {"", "", ""});
    // Builds a zero-based VT_ARRAY | VT_BSTR vector; SafeArrayPutElement copies each BSTR, so the
    // caller owns the array and clears it at the end.
    auto record = [](std::vector<std::string> values) {
        VARIANT v;
        v.vt = VT_ARRAY | VT_BSTR;
        v.parray = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(values.size()));
        for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
            BSTR value(values[static_cast<std::size_t>(i)]);
            SafeArrayPutElement(v.parray, &i, &value);
        }
        return v;
    };
    VARIANT three = record({"a", "x", "c"});
    SHORT answer = 0;
    rs->SetRecord(0, three, &answer);
    EXPECT_EQ(answer, -3);
    EXPECT_EQ(Cells(rs.get(), 0), (std::vector<std::string>{"a", "", ""}));
    VARIANT good = record({"a", "1", "c"});
    rs->SetRecord(0, good, &answer);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(Cells(rs.get(), 0), (std::vector<std::string>{"a", "1", "c"}));
    // Record 1 does not exist in a result of one record.
    rs->SetRecord(1, good, &answer);
    EXPECT_EQ(answer, -1);
    // Anything but an array of texts is refused.
    VARIANT number;
    number.vt = VT_I4;
    number.lVal = 3;
    rs->SetRecord(0, number, &answer);
    EXPECT_EQ(answer, -1);
    // Frees both safe arrays; the VT_I4 variant holds nothing to free.
    VariantClear(&three);
    VariantClear(&good);
}

// Kinds and counts through the life of records.
TEST(QueryDataRecords, KindsAndCountsThroughEdits) {
    // B's default "def" is filled into inserted records only, not fetched ones.
    auto rs = MakeResult(DB_ORACLE, {{"A"}, {.name = "B", .defaultValue = "def"}});
    for (int i = 0; i < 3; ++i) Add(rs.get(), {std::to_string(i), ""});
    LONG index = -9;
    LONG ok = -1;
    LONG modified = -1;
    // From the traces below, Counts lists inserted, deleted and updated records in that order: an
    // update gives {0, 0, 1}, an insert {1, 0, 1}, marking the updated record {1, 1, 0}.
    EXPECT_EQ(Counts(rs.get()), (std::vector<LONG>{0, 0, 0}));

    // A fetched record edited: updated, its cell and column modified.
    EXPECT_EQ(Set(rs.get(), 0, 0, "x"), 0);
    EXPECT_EQ(Set(rs.get(), 0, 0, "x"), 1);  // the same value changes nothing
    EXPECT_EQ(Set(rs.get(), 0, 1, "y"), 0);
    EXPECT_EQ(Kind(rs.get(), 0), RECORD_UPDATE);
    EXPECT_EQ(Counts(rs.get()), (std::vector<LONG>{0, 0, 1}));
    rs->IsRecordModified(0, &modified);
    EXPECT_EQ(modified, 1);
    rs->IsRecordColumnModified(0, 1, &modified);
    EXPECT_EQ(modified, 1);
    rs->IsColumnModified(1, &modified);
    EXPECT_EQ(modified, 1);

    // Inserted with its default: counted once it holds a value, never
    // reported as modified, cannot be marked.
    rs->InsertRecord(1, &index);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(Cells(rs.get(), 1), (std::vector<std::string>{"", "def"}));
    EXPECT_EQ(Kind(rs.get(), 1), RECORD_INSERT);
    EXPECT_EQ(Counts(rs.get()), (std::vector<LONG>{1, 0, 1}));
    EXPECT_EQ(Set(rs.get(), 1, 0, "new"), 0);
    EXPECT_EQ(Counts(rs.get()), (std::vector<LONG>{1, 0, 1}));
    rs->IsRecordModified(1, &modified);
    EXPECT_EQ(modified, 0);
    // Marking an inserted record is refused with 0.
    rs->DeleteRecord(1, 1, &ok);
    EXPECT_EQ(ok, 0);

    // Marking moves an updated record from updated to deleted and back.
    rs->DeleteRecord(0, 1, &ok);
    EXPECT_EQ(ok, 1);
    rs->DeleteRecord(0, 1, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(Kind(rs.get(), 0), RECORD_UPDATE | RECORD_DELETE);
    EXPECT_EQ(Counts(rs.get()), (std::vector<LONG>{1, 1, 0}));
    rs->CancelDeleteRecord(0, &ok);
    EXPECT_EQ(ok, 1);
    rs->CancelDeleteRecord(0, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(Counts(rs.get()), (std::vector<LONG>{1, 0, 1}));
    // Marking a fetched record counts it as deleted even without edits, giving {1, 1, 1}.
    rs->DeleteRecord(2, 1, &ok);  // a record never edited
    EXPECT_EQ(Counts(rs.get()), (std::vector<LONG>{1, 1, 1}));

    // Removing takes each record out of its count.
    for (LONG i : {2, 1, 0}) {
        rs->DeleteRecord(i, 0, &ok);
        EXPECT_EQ(ok, 1);
    }
    EXPECT_EQ(Counts(rs.get()), (std::vector<LONG>{0, 0, 0}));
    EXPECT_EQ(Count(rs.get()), 1);
    EXPECT_EQ(Cells(rs.get(), 0), (std::vector<std::string>{"2", ""}));
    // Index 1 is out of range once one record is left.
    rs->DeleteRecord(1, 0, &ok);
    EXPECT_EQ(ok, 0);

    // Appending: -1 and the count alike; nothing else.
    rs->InsertRecord(-1, &index);
    EXPECT_EQ(index, 1);
    rs->InsertRecord(2, &index);
    EXPECT_EQ(index, 2);
    for (LONG bad : {4, -2}) {
        rs->InsertRecord(bad, &index);
        EXPECT_EQ(index, -1);
    }
    EXPECT_EQ(Count(rs.get()), 3);
}

TEST(QueryDataRecords, InsertIntoAnEmptyResultSet) {
    auto rs = MakeResult(DB_ORACLE, {{"A"}});
    LONG index = -9;
    rs->InsertRecord(-1, &index);
    // On an empty result, appending lands at index 0 with one empty cell.
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Count(rs.get()), 1);
    EXPECT_EQ(Cells(rs.get(), 0), std::vector<std::string>{""});
}

// Inserting at the front moves records across block boundaries.
TEST(QueryDataRecords, InsertAndRemoveAtTheFrontAcrossBlocks) {
    auto rs = MakeResult(DB_ORACLE, {{"A"}, {"B"}});
    // Records per block is the block's byte size over the slot size of a two-column record, so
    // rows fills two blocks and puts three in a third.
    const LONG perBlock =
        static_cast<LONG>(result::RecordStore::kBlockBytes / result::RecordRef::SlotSize(2));
    const LONG rows = 2 * perBlock + 3;  // three blocks
    for (LONG i = 0; i < rows; ++i) Add(rs.get(), {std::to_string(i), "r"});
    LONG index = -1;
    // Inserting at 0 shifts every record by one, across both block boundaries.
    rs->InsertRecord(0, &index);
    ASSERT_EQ(index, 0);
    Set(rs.get(), 0, 0, "new");
    ASSERT_EQ(Count(rs.get()), rows + 1);
    EXPECT_EQ(Cell(rs.get(), 0, 0), "new");
    for (LONG i = 0; i < rows; ++i) ASSERT_EQ(Cell(rs.get(), i + 1, 0), std::to_string(i)) << i;
    LONG ok = 0;
    rs->DeleteRecord(0, 0, &ok);
    rs->DeleteRecord(perBlock, 0, &ok);  // the first record of the second block
    ASSERT_EQ(Count(rs.get()), rows - 1);
    // After both removals, records before perBlock keep their values and later ones hold their
    // index plus one, as the fetched record perBlock is gone.
    for (LONG i = 0; i < rows - 1; ++i)
        ASSERT_EQ(Cell(rs.get(), i, 0), std::to_string(i < perBlock ? i : i + 1)) << i;
}
