// Fetching rows from a driver and from the SQL Server object: the row limit,
// the row form written into the caller's memory, long values and the
// replacements of a result set's select lists.
#include "apitest.h"
#include "resultfixtures.h"

namespace {

using namespace apitest;

// Appends s to itself n times, so n of zero or less gives an empty string; the long-value tests
// build values of thousands of characters with it, e.g. Repeat("あ", 6000).
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Adds Select to the shared API fixture, so each test can run the scripted query and get the
// column sizes that Fetch and SjisRowCapacity need.
class Fetching : public ApiTest {
  protected:
    // A SELECT of the scripted columns; the sizes it reports.
    std::vector<LONG> Select(IQorApi* api) {
        VARIANT sizes;
        // Starts at -99 so that a QuerySQL that never writes its result fails the check below;
        // EXPECT rather than ASSERT is used because gtest's ASSERT macros only work in functions
        // returning void.
        LONG ret = -99;
        EXPECT_EQ(api->QuerySQL(ZAN_TRCTL_AUTO, BSTR("SELECT * FROM T"), &sizes, nullptr, nullptr,
                                nullptr, nullptr, &ret),
                  S_OK);
        EXPECT_EQ(ret, ZAN_OK);
        return Longs(sizes);
    }
};

// The values of a row form, up to its closing NUL.
std::vector<std::string> RowValues(const char* row) {
    // The row form is a run of NUL-terminated values closed by one more NUL, e.g. "ab\0c\0\0"
    // gives {"ab", "c"}; each step copies up to the next NUL and moves past it. An empty value
    // inside a row also stops the walk, so rows with empty values are checked byte by byte
    // instead.
    std::vector<std::string> values;
    while (*row) {
        values.emplace_back(row);
        row += values.back().size() + 1;
    }
    return values;
}

// Covers twelve combinations: the Oracle driver and the SQL Server object, Fetch and FetchSjis,
// and limits of 0, 1 and 3 over five scripted rows.
TEST_F(Fetching, MaxRecordDeliversThatManyRowsThenEnds) {
    SqlServerDouble sqlServer;
    for (bool driver : {true, false}) {
        for (bool rowForm : {false, true}) {
            for (LONG max : {0, 1, 3}) {
                SCOPED_TRACE(std::string(driver ? "driver" : "SQL Server") +
                             (rowForm ? " FetchSjis" : " Fetch") + " MaxRecord " +
                             std::to_string(max));
                // Reset at the start of each combination, so that every combination scripts its
                // own five rows.
                Oracle().reset(DB_ORACLE);
                Oracle().addColumn("A", 3, 1, -1);
                // Kept both to give the SQL Server double its rows and to compare what was
                // delivered, in order.
                std::vector<std::vector<std::string>> rows;
                for (int i = 0; i < 5; ++i) {
                    const std::string value = "r" + std::to_string(i);
                    const char* values[] = {value.c_str()};
                    Oracle().addRow(values, 1);
                    rows.push_back({value});
                }
                auto api = Bound(driver ? DB_ORACLE : DB_SQLSERVER);
                ConnectOk(api.get());
                // The SQL Server double reached through last() is filled only after connecting and
                // before the query, which is when the test gives it its columns and rows.
                if (!driver) {
                    // Each value "r0" to "r4" is two bytes long.
                    sqlServer.last()->columnSizes = {2};
                    sqlServer.last()->rows = rows;
                }
                // A limit of 0 means no limit: all five rows come, then the natural end.
                ASSERT_EQ(api->put_MaxRecord(max), S_OK);
                const std::vector<LONG> sizes = Select(api.get());
                // Fetch takes the column sizes back as a VT_I4 array built from what Select
                // returned.
                VARIANT sizesArray;
                qorapi::PutVector<LONG>(&sizesArray, VT_I4, sizes.size(),
                                        [&](std::size_t i) { return sizes[i]; });

                std::vector<std::string> delivered;
                LONG ret = ZAN_CONTINUE;
                VARIANT row;
                char memory[64];
                // Ten calls bound the loop in case ZAN_END never comes; the loop stops on the
                // first code other than ZAN_CONTINUE.
                for (int call = 0; call < 10 && ret == ZAN_CONTINUE; ++call) {
                    VariantClear(&row);
                    // Filling with '#' shows whether the ending call wrote anything into the
                    // caller's memory.
                    std::fill(std::begin(memory), std::end(memory), '#');
                    if (rowForm) {
                        ASSERT_EQ(api->FetchSjis(memory, sizeof memory, &ret), S_OK);
                        if (ret == ZAN_CONTINUE) delivered.push_back(RowValues(memory).at(0));
                    } else {
                        ASSERT_EQ(api->Fetch(sizesArray, &row, &ret), S_OK);
                        if (ret == ZAN_CONTINUE) delivered.push_back(Texts(row).at(0));
                    }
                }
                EXPECT_EQ(ret, ZAN_END);
                // With max 3, three rows come, r0 to r2; with max 0, all five do.
                const std::size_t expected = max ? static_cast<std::size_t>(max) : 5;
                ASSERT_EQ(delivered.size(), expected);
                for (std::size_t i = 0; i < expected; ++i) EXPECT_EQ(delivered[i], rows[i][0]);
                // Ending at the limit cancels the rest of the result set: one ZanCancel on the
                // driver, or one "Cancel" call recorded by the SQL Server object; a natural end
                // cancels nothing.
                const std::size_t cancels =
                    driver ? Oracle().CallsOf("ZanCancel").size()
                           : std::count(sqlServer.last()->calls.begin(),
                                        sqlServer.last()->calls.end(), "Cancel");
                EXPECT_EQ(cancels, max ? 1u : 0u);
                if (max) {
                    // The end at the limit brings no row.
                    EXPECT_EQ(row.vt, VT_EMPTY);
                    EXPECT_EQ(memory[0], '#');
                }
            }
        }
    }
}

// A count query ends on its first fetch with the count of the four scripted rows as its only
// value, even with a record limit of 1, and nothing is cancelled.
TEST_F(Fetching, ACountQueryEndsWithItsCount) {
    Oracle().addColumn("COUNT", 12, 2, 0);
    for (int i = 0; i < 4; ++i) {
        const char* values[] = {"x"};
        Oracle().addRow(values, 1);
    }
    auto api = Bound(DB_ORACLE);
    ConnectOk(api.get());
    ASSERT_EQ(api->put_MaxRecord(1), S_OK);
    // QueryCommand fills seven output VARIANTs, which this test does not read.
    VARIANT v[7];
    LONG ret = -99;
    ASSERT_EQ(api->QueryCommand(ZAN_QUERY_COUNT, BSTR("/x/q.kqf"), BSTR("Q"), BSTR(), &v[0], &v[1],
                                &v[2], &v[3], &v[4], &v[5], &v[6], &ret),
              S_OK);
    ASSERT_EQ(ret, ZAN_OK);
    char memory[64];
    ASSERT_EQ(api->FetchSjis(memory, sizeof memory, &ret), S_OK);
    EXPECT_EQ(ret, ZAN_END);
    EXPECT_EQ(RowValues(memory), std::vector<std::string>{"4"});
    EXPECT_TRUE(Oracle().CallsOf("ZanCancel").empty());
}

// The row counter starts with QuerySQL and goes on through QuerySQL2, so the
// record limit counts the rows of both; the next QuerySQL starts it again.
TEST_F(Fetching, QuerySQL2CountsOnFromQuerySQL) {
    Nec().addColumn("A", 3, 1, -1);
    const char* values[] = {"x"};
    for (int i = 0; i < 3; ++i) Nec().addRow(values, 1);
    auto api = Bound(DB_NEC);
    LONG ret = -99;
    ASSERT_EQ(api->ConnectNEC(BSTR("s"), BSTR("u"), BSTR("p"), BSTR(), BSTR(), BSTR(), BSTR(),
                              BSTR(), RDB_NONE, &ret),
              S_OK);
    ASSERT_EQ(api->put_MaxRecord(2), S_OK);
    char memory[16];
    // Fetches until a code other than ZAN_CONTINUE or ten calls, and returns every code in order.
    const auto fetchAll = [&] {
        std::vector<LONG> codes;
        do {
            EXPECT_EQ(api->FetchSjis(memory, sizeof memory, &ret), S_OK);
            codes.push_back(ret);
        } while (ret == ZAN_CONTINUE && codes.size() < 10);
        return codes;
    };
    VARIANT sizes;
    const auto querySql2 = [&] {
        ASSERT_EQ(api->QuerySQL2(ZAN_TRCTL_AUTO, BSTR("SELECT A FROM T"), 0, nullptr, &sizes,
                                 nullptr, nullptr, nullptr, nullptr, &ret),
                  S_OK);
        ASSERT_EQ(ret, ZAN_OK);
    };

    Select(api.get());
    // This first row counts as one of the two the limit allows.
    ASSERT_EQ(api->FetchSjis(memory, sizeof memory, &ret), S_OK);
    ASSERT_EQ(ret, ZAN_CONTINUE);
    querySql2();
    // One more row reaches the limit of two, so the next fetch ends even though the third scripted
    // row is still there.
    EXPECT_EQ(fetchAll(), (std::vector<LONG>{ZAN_CONTINUE, ZAN_END}));
    // Two rows were delivered: another QuerySQL2 is at the limit at once.
    querySql2();
    EXPECT_EQ(fetchAll(), (std::vector<LONG>{ZAN_END}));
    // A new QuerySQL restarts the count: two rows, then the end at the limit.
    Select(api.get());
    EXPECT_EQ(fetchAll(), (std::vector<LONG>{ZAN_CONTINUE, ZAN_CONTINUE, ZAN_END}));
}

// A guard of eight '#' bytes after the row capacity shows any write past the length given to
// FetchSjis.
TEST_F(Fetching, TheRowFormStaysInsideTheCallersMemory) {
    // Six CP932 bytes each: three Japanese characters (9 UTF-8 bytes) and six
    // half-width katakana (18 UTF-8 bytes).
    Oracle().addColumn("J", 7, 1, -1);
    Oracle().addColumn("K", 7, 1, -1);
    const char* full[] = {"日本語", "ｱｲｳｴｵｶ"};
    const char* longer[] = {"日本語x", "ｱｲｳｴｵｶｷ"};
    Oracle().addRow(full, 2);
    Oracle().addRow(longer, 2);
    auto api = Bound(DB_ORACLE);
    ConnectOk(api.get());
    const std::vector<LONG> sizes = Select(api.get());
    const std::size_t need = qorapi::SjisRowCapacity(sizes);
    constexpr std::size_t kGuard = 8;
    std::string memory(need + kGuard, '#');

    LONG ret = -99;
    // One byte short of the capacity is refused before any row is read: nothing is written and
    // ZanFetch is never called.
    ASSERT_EQ(api->FetchSjis(memory.data(), static_cast<ULONG>(need - 1), &ret), S_OK);
    EXPECT_EQ(ret, ZAN_AREA_OVER);
    EXPECT_EQ(memory, std::string(need + kGuard, '#'));
    EXPECT_TRUE(Oracle().CallsOf("ZanFetch").empty());

    // Both fetches expect the first row, because the longer second row is cut to the columns' six
    // bytes and comes out the same.
    for (const char** expected : {full, full}) {
        ASSERT_EQ(api->FetchSjis(memory.data(), static_cast<ULONG>(need), &ret), S_OK);
        EXPECT_EQ(ret, ZAN_CONTINUE);
        EXPECT_EQ(RowValues(memory.data()), (std::vector<std::string>{expected[0], expected[1]}));
        EXPECT_EQ(memory.substr(need), std::string(kGuard, '#'));
    }
}

// In CP932 each "あ" is two bytes, so a 5-byte column holds "ああ" (4 bytes): a third character would
// cross the limit and is dropped whole.
TEST_F(Fetching, SqlServerValuesAreCutToTheirColumnsOnACharacter) {
    SqlServerDouble sqlServer;
    auto api = Bound(DB_SQLSERVER);
    ConnectOk(api.get());
    FakeQorAdo* ado = sqlServer.last();
    ado->columnSizes = {5, 10};
    // The third row has only one value, so the row form must still close its missing second value.
    ado->rows = {{"ああああ", "abcdefghijkl"}, {"ああああ", "abcdef"}, {"x"}};
    const std::vector<LONG> sizes = Select(api.get());
    std::string memory(qorapi::SjisRowCapacity(sizes), '#');
    LONG ret = -99;
    ASSERT_EQ(api->FetchSjis(memory.data(), static_cast<ULONG>(memory.size()), &ret), S_OK);
    EXPECT_EQ(ret, ZAN_CONTINUE);
    EXPECT_EQ(RowValues(memory.data()), (std::vector<std::string>{"ああ", "abcdefghij"}));

    // The object's own cut applies too; a short row ends in empty values.
    ado->maxStringLength = 3;
    ASSERT_EQ(api->FetchSjis(memory.data(), static_cast<ULONG>(memory.size()), &ret), S_OK);
    // The object's cut of 3 takes "abc" and one "あ" (2 bytes), since a second "あ" would need 4.
    EXPECT_EQ(RowValues(memory.data()), (std::vector<std::string>{"あ", "abc"}));
    ASSERT_EQ(api->FetchSjis(memory.data(), static_cast<ULONG>(memory.size()), &ret), S_OK);
    // "x", its NUL, the empty second value's NUL, then the closing NUL; RowValues would stop at
    // the empty value, so the bytes are compared directly.
    EXPECT_EQ(std::string(memory.data(), 4), std::string("x\0\0\0", 4));

    // Even after the scripted rows run out, one byte short of the capacity gives ZAN_AREA_OVER.
    EXPECT_EQ(api->FetchSjis(memory.data(), static_cast<ULONG>(memory.size() - 1), &ret), S_OK);
    EXPECT_EQ(ret, ZAN_AREA_OVER);
}

TEST_F(Fetching, LongValuesComeWholeAsTextsAndCutInTheRowForm) {
    Db2().addColumn("L", 8, -1, -1);
    Db2().addColumn("S", 3, 1, -1);
    // One byte plus 6000 two-byte characters in CP932, far more than the 10,240 bytes the row form
    // keeps.
    const std::string value = "a" + Repeat("あ", 6000);
    const char* row[] = {value.c_str(), "s"};
    Db2().addRow(row, 2);
    Db2().addRow(row, 2);
    auto api = Bound(DB_ODBC);
    ConnectOk(api.get());
    const std::vector<LONG> sizes = Select(api.get());
    // The long column reports 10,240 as its size, and that size governs the cut in the row form.
    EXPECT_EQ(sizes, (std::vector<LONG>{10240, 3}));

    VARIANT sizesArray, fetched;
    qorapi::PutVector<LONG>(&sizesArray, VT_I4, 2, [&](std::size_t i) { return sizes[i]; });
    LONG ret = -99;
    ASSERT_EQ(api->Fetch(sizesArray, &fetched, &ret), S_OK);
    EXPECT_EQ(ret, ZAN_CONTINUE);
    EXPECT_EQ(Texts(fetched), (std::vector<std::string>{value, "s"}));

    // 10,240 CP932 bytes at most: "a" and 5,119 characters of two bytes.
    std::string memory(qorapi::SjisRowCapacity(sizes), '#');
    ASSERT_EQ(api->FetchSjis(memory.data(), static_cast<ULONG>(memory.size()), &ret), S_OK);
    EXPECT_EQ(ret, ZAN_CONTINUE);
    EXPECT_EQ(RowValues(memory.data()), (std::vector<std::string>{"a" + Repeat("あ", 5119), "s"}));
}

// The DB2 driver reads some types piece by piece that the kind's traits do
// not call long: it grows the ordinary slot it was given.
TEST_F(Fetching, ASlotTheDriverGrowsIsReadWhole) {
    // The column is scripted with an unlimited length, yet the query reports a size of 8 for it.
    Db2().addColumn("CLOB", 8, -1, -1);
    const std::string value = Repeat("長い値", 100);
    const char* row[] = {value.c_str()};
    Db2().addRow(row, 1);
    Db2().addRow(row, 1);
    auto api = Bound(DB_DB2);
    ConnectOk(api.get());
    const std::vector<LONG> sizes = Select(api.get());
    ASSERT_EQ(sizes, std::vector<LONG>{8});
    VARIANT sizesArray, fetched;
    qorapi::PutVector<LONG>(&sizesArray, VT_I4, 1, [&](std::size_t) { return sizes[0]; });
    LONG ret = -99;
    ASSERT_EQ(api->Fetch(sizesArray, &fetched, &ret), S_OK);
    EXPECT_EQ(ret, ZAN_CONTINUE);
    // Fetch returns all 300 characters, even though the reported size is 8.
    EXPECT_EQ(Texts(fetched), std::vector<std::string>{value});
    std::string memory(qorapi::SjisRowCapacity(sizes), '#');
    ASSERT_EQ(api->FetchSjis(memory.data(), static_cast<ULONG>(memory.size()), &ret), S_OK);
    EXPECT_EQ(ret, ZAN_CONTINUE);
    // The row form cuts the same value to the reported size on a character, here its first three
    // characters.
    EXPECT_EQ(RowValues(memory.data()), std::vector<std::string>{"長い値"});
}

TEST_F(Fetching, SelectListsReplaceValuesBeforeTheCut) {
    // Column A has select values "v0" -> "text 0", "v1" -> "text 1".
    ComPtr<IQueryData> rs =
        resulttest::MakeResult(DB_ORACLE, {{"A", 1, 10, TYPE_SBCS, 2}, {"B", 1, 10, TYPE_SBCS, 0}});
    Oracle().addColumn("A", 5, 1, -1);
    Oracle().addColumn("B", 5, 1, -1);
    const char* first[] = {"v1", "v1"};
    const char* second[] = {"zz", "v0"};
    Oracle().addRow(first, 2);
    Oracle().addRow(second, 2);
    auto api = Bound(DB_ORACLE);
    ConnectOk(api.get());
    const std::vector<LONG> sizes = Select(api.get());
    ASSERT_EQ(api->SetQueryData(rs.get()), S_OK);

    // Zero-filled, so each row handed to AddRecord holds only what FetchSjis wrote.
    std::string memory(qorapi::SjisRowCapacity(sizes), '\0');
    LONG ret = -99, index = -1;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(api->FetchSjis(memory.data(), static_cast<ULONG>(memory.size()), &ret), S_OK);
        ASSERT_EQ(ret, ZAN_CONTINUE);
        // Each fetched row form goes straight into the result set, which splits it into cells; the
        // index it returns is not checked.
        ASSERT_EQ(rs->AddRecord(memory.data(), static_cast<ULONG>(memory.size()), &index), S_OK);
    }
    // "text 1" cut to the column's 4 bytes; B has no select list.
    EXPECT_EQ(resulttest::Cells(rs.get(), 0), (std::vector<std::string>{"text", "v1"}));
    EXPECT_EQ(resulttest::Cells(rs.get(), 1), (std::vector<std::string>{"zz", "v0"}));

    // Fetch replaces too, without a cut.
    Select(api.get());
    ASSERT_EQ(api->SetQueryData(rs.get()), S_OK);
    VARIANT sizesArray, fetched;
    qorapi::PutVector<LONG>(&sizesArray, VT_I4, 2, [&](std::size_t i) { return sizes[i]; });
    ASSERT_EQ(api->Fetch(sizesArray, &fetched, &ret), S_OK);
    EXPECT_EQ(Texts(fetched), (std::vector<std::string>{"text 1", "v1"}));
}

}  // namespace
