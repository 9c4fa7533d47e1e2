/*
 * Checks the per-kind data type traits from core/datatypes.h against expected tables, asking both
 * the traits object and the kind-level free functions so the two paths cannot drift apart. One
 * test walks every listed code of every kind. Another sweeps all 16-bit codes to prove that
 * unlisted codes give no name, an unknown category and false flags. Further tests check each
 * kind's name and size limits, that GetProviderDataTypes hands out one distinct object per kind
 * (even on racing first use) and nullptr for other kinds, and that a table repeating a code keeps
 * its later row.
 */
#include "core/datatypes.h"

#include <gtest/gtest.h>

#include <array>
#include <barrier>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Shorthand for the flag columns so each table row below stays on one line.
constexpr bool Y = true;
constexpr bool N = false;

// The thread test indexes kKindCases with the same position it uses in kKinds, so both arrays must
// list the kinds in the same order.
constexpr std::array<DB_KIND, 6> kKinds = {DB_ORACLE, DB_NEC,  DB_FUJITSU,
                                           DB_DB2,    DB_ODBC, DB_SQLSERVER};

// One expected row: the category from GetDataType, the name from GetTypeName, and the results of
// IsLengthEnabled and IsScaleEnabled for one code of one kind.
struct TypeCase {
    DB_KIND kind;
    SHORT code;
    DATA_TYPE category;
    const char* name;  // null: the code is not in the kind's table
    // For rows with a null name both flags are false, since a code outside the table must take
    // neither length nor scale.
    bool length;
    bool scale;
};

// Every row of every kind's type table, then codes the tables leave out.
constexpr TypeCase kTypeCases[] = {
    {DB_ORACLE, 1, TYPE_SBCS, "vchar2", Y, N},
    {DB_ORACLE, 2, TYPE_NUM, "num", Y, Y},
    {DB_ORACLE, 8, TYPE_SBCS, "long", N, N},
    {DB_ORACLE, 11, TYPE_UNKNOWN, "*rowid", N, N},
    {DB_ORACLE, 12, TYPE_DATE, "date", N, N},
    {DB_ORACLE, 23, TYPE_UNKNOWN, "*raw", Y, N},
    {DB_ORACLE, 24, TYPE_UNKNOWN, "*lraw", N, N},
    {DB_ORACLE, 96, TYPE_SBCS, "char", Y, N},
    {DB_ORACLE, 106, TYPE_UNKNOWN, "*mlabel", N, N},
    {DB_ORACLE, 112, TYPE_UNKNOWN, "*clob", N, N},
    {DB_ORACLE, 113, TYPE_UNKNOWN, "*blob", N, N},
    {DB_ORACLE, 114, TYPE_UNKNOWN, "*bfile", N, Y},
    {DB_ORACLE, 200, TYPE_DBCS, "nchar", Y, N},
    {DB_ORACLE, 201, TYPE_DBCS, "nvchar2", Y, N},
    {DB_ORACLE, 202, TYPE_UNKNOWN, "*nclob", N, N},
    {DB_ORACLE, 3, TYPE_NUM, "num", N, N},
    {DB_ORACLE, 4, TYPE_NUM, "num", N, N},
    {DB_ORACLE, 5, TYPE_UNKNOWN, "string", Y, N},
    {DB_ORACLE, 9, TYPE_SBCS, "varchar", Y, N},
    {DB_ORACLE, 15, TYPE_UNKNOWN, "*varraw", Y, N},
    {DB_ORACLE, 94, TYPE_SBCS, "lvarchar", Y, N},
    {DB_ORACLE, 95, TYPE_UNKNOWN, "*lvarraw", Y, N},
    {DB_ORACLE, 184, TYPE_DATE, "ansidate", Y, Y},
    {DB_ORACLE, 185, TYPE_DATE, "time", Y, Y},
    {DB_ORACLE, 186, TYPE_DATE, "time_tz", Y, Y},
    {DB_ORACLE, 187, TYPE_DATE, "tstmp", Y, Y},
    {DB_ORACLE, 188, TYPE_DATE, "tstmp_tz", Y, Y},
    {DB_ORACLE, 189, TYPE_DATE, "interval_ym", Y, Y},
    {DB_ORACLE, 190, TYPE_DATE, "interval_ds", Y, Y},
    {DB_ORACLE, 232, TYPE_DATE, "tstmp_ltz", Y, Y},

    {DB_NEC, 0, TYPE_SBCS, "CHAR", Y, N},
    {DB_NEC, 1, TYPE_SBCS, "VCHR", Y, N},
    {DB_NEC, 2, TYPE_DBCS, "NIHN", Y, N},
    {DB_NEC, 3, TYPE_DBCS, "VNIH", Y, N},
    {DB_NEC, 4, TYPE_NUM, "NUME", Y, Y},
    {DB_NEC, 5, TYPE_NUM, "UDEC", Y, Y},
    {DB_NEC, 6, TYPE_NUM, "PDEC", Y, Y},
    {DB_NEC, 7, TYPE_NUM, "BIN1", Y, N},
    {DB_NEC, 8, TYPE_NUM, "BIN2", Y, N},
    {DB_NEC, 9, TYPE_NUM, "NUDC", Y, Y},
    {DB_NEC, 10, TYPE_NUM, "NPDC", Y, Y},
    {DB_NEC, 11, TYPE_NUM, "FB04", N, N},
    {DB_NEC, 12, TYPE_NUM, "FB08", N, N},
    {DB_NEC, 13, TYPE_NUM, "*FB16", N, N},
    {DB_NEC, 14, TYPE_NUM, "*FILL", N, N},
    {DB_NEC, 15, TYPE_DATE, "TISP", N, N},
    {DB_NEC, 16, TYPE_NUM, "*LONG", N, N},
    {DB_NEC, 17, TYPE_NUM, "*RAW", N, N},
    {DB_NEC, 18, TYPE_NUM, "SRL", N, N},
    {DB_NEC, 19, TYPE_NUM, "MNY", Y, Y},
    {DB_NEC, 20, TYPE_NUM, "*DATE", N, N},
    {DB_NEC, 21, TYPE_NUM, "*DTIM", N, N},
    {DB_NEC, 22, TYPE_NUM, "*INVL", N, N},

    {DB_FUJITSU, 1, TYPE_SBCS, "char", Y, N},
    {DB_FUJITSU, 2, TYPE_NUM, "num", Y, Y},
    {DB_FUJITSU, 3, TYPE_NUM, "dec", Y, Y},
    {DB_FUJITSU, 4, TYPE_NUM, "int", N, N},
    {DB_FUJITSU, 5, TYPE_NUM, "sint", N, N},
    {DB_FUJITSU, 6, TYPE_NUM, "float", N, N},
    {DB_FUJITSU, 7, TYPE_NUM, "real", N, N},
    {DB_FUJITSU, 8, TYPE_NUM, "double", N, N},
    {DB_FUJITSU, 9, TYPE_DATE, "date", N, N},
    {DB_FUJITSU, 10, TYPE_TIME, "time", N, N},
    {DB_FUJITSU, 11, TYPE_TIMESTAMP, "tstmp", N, N},
    {DB_FUJITSU, 12, TYPE_SBCS, "vchar", Y, N},
    {DB_FUJITSU, -1, TYPE_DBCS, "nchar", Y, N},
    {DB_FUJITSU, -12, TYPE_DBCS, "nvchar", Y, N},

    {DB_DB2, 1, TYPE_SBCS, "char", Y, N},
    {DB_DB2, 2, TYPE_NUM, "num", Y, Y},
    {DB_DB2, 3, TYPE_NUM, "dec", Y, Y},
    {DB_DB2, 4, TYPE_NUM, "int", N, N},
    {DB_DB2, 5, TYPE_NUM, "sint", N, N},
    {DB_DB2, 6, TYPE_NUM, "float", N, N},
    {DB_DB2, 7, TYPE_UNKNOWN, "real", N, N},
    {DB_DB2, 8, TYPE_NUM, "double", N, N},
    {DB_DB2, 9, TYPE_DATE, "date", N, N},
    {DB_DB2, 10, TYPE_DATE, "time", N, N},
    {DB_DB2, 11, TYPE_DATE, "tstmp", N, N},
    {DB_DB2, 12, TYPE_SBCS, "vchar", Y, N},
    {DB_DB2, -1, TYPE_SBCS, "*lvchar", N, N},
    {DB_DB2, -2, TYPE_UNKNOWN, "*bin", Y, N},
    {DB_DB2, -3, TYPE_UNKNOWN, "*vbin", Y, N},
    {DB_DB2, -4, TYPE_UNKNOWN, "*lvbin", Y, N},
    {DB_DB2, -95, TYPE_DBCS, "graphic", Y, N},
    {DB_DB2, -96, TYPE_DBCS, "vgraph", Y, N},
    {DB_DB2, -97, TYPE_DBCS, "*lvgrap", N, N},
    {DB_DB2, -98, TYPE_UNKNOWN, "*blob", Y, N},
    {DB_DB2, -99, TYPE_UNKNOWN, "*clob", Y, N},
    {DB_DB2, -350, TYPE_UNKNOWN, "*dbclob", Y, N},
    {DB_DB2, -5, TYPE_NUM, "bigint", N, N},

    {DB_ODBC, 1, TYPE_SBCS, "char", Y, N},
    {DB_ODBC, 2, TYPE_NUM, "num", Y, Y},
    {DB_ODBC, 3, TYPE_NUM, "dec", Y, Y},
    {DB_ODBC, 4, TYPE_NUM, "int", N, N},
    {DB_ODBC, 5, TYPE_NUM, "sint", N, N},
    {DB_ODBC, 6, TYPE_NUM, "float", N, N},
    {DB_ODBC, 7, TYPE_NUM, "real", N, N},
    {DB_ODBC, 8, TYPE_NUM, "double", N, N},
    {DB_ODBC, 9, TYPE_DATE, "date", N, N},
    {DB_ODBC, 10, TYPE_DATE, "time", N, N},
    {DB_ODBC, 11, TYPE_DATE, "tstmp", N, N},
    {DB_ODBC, 12, TYPE_SBCS, "vchar", Y, N},
    {DB_ODBC, -1, TYPE_UNKNOWN, "lvchar", N, N},
    {DB_ODBC, -2, TYPE_UNKNOWN, "*bin", Y, N},
    {DB_ODBC, -3, TYPE_UNKNOWN, "*vbin", Y, N},
    {DB_ODBC, -4, TYPE_UNKNOWN, "*lvbin", N, N},
    {DB_ODBC, -5, TYPE_NUM, "bint", N, N},
    {DB_ODBC, -6, TYPE_NUM, "tint", N, N},
    {DB_ODBC, -7, TYPE_UNKNOWN, "bit", N, N},
    {DB_ODBC, -8, TYPE_DBCS, "wchar", Y, N},
    {DB_ODBC, -9, TYPE_DBCS, "wvchar", Y, N},
    {DB_ODBC, -10, TYPE_UNKNOWN, "wlvchar", N, N},
    {DB_ODBC, -11, TYPE_SBCS, "guid", N, N},
    {DB_ODBC, -150, TYPE_DBCS, "variant", N, N},
    {DB_ODBC, -96, TYPE_DBCS, "wvchar", Y, N},
    {DB_ODBC, -99, TYPE_UNKNOWN, "*lvchar", N, N},
    {DB_ODBC, -98, TYPE_UNKNOWN, "*lvbin", N, N},
    {DB_ODBC, -95, TYPE_DBCS, "wvchar", Y, N},
    {DB_ODBC, -97, TYPE_UNKNOWN, "*wlvchar", N, N},

    {DB_SQLSERVER, 16, TYPE_NUM, "smallint", N, N},
    {DB_SQLSERVER, 8, TYPE_NUM, "int", N, N},
    {DB_SQLSERVER, 13, TYPE_NUM, "real", N, N},
    {DB_SQLSERVER, 6, TYPE_NUM, "float", N, N},
    {DB_SQLSERVER, 9, TYPE_NUM, "money", N, N},
    {DB_SQLSERVER, 17, TYPE_NUM, "smallmoney", N, N},
    {DB_SQLSERVER, 2, TYPE_NUM, "bit", N, N},
    {DB_SQLSERVER, 20, TYPE_NUM, "tinyint", N, N},
    {DB_SQLSERVER, 0, TYPE_NUM, "bigint", N, N},
    {DB_SQLSERVER, 19, TYPE_UNKNOWN, "*timestamp", N, N},
    {DB_SQLSERVER, 1, TYPE_UNKNOWN, "*binary", Y, N},
    {DB_SQLSERVER, 7, TYPE_UNKNOWN, "*image", N, N},
    {DB_SQLSERVER, 18, TYPE_SBCS, "text", N, N},
    {DB_SQLSERVER, 11, TYPE_DBCS, "ntext", N, N},
    {DB_SQLSERVER, 5, TYPE_NUM, "numeric", Y, Y},
    {DB_SQLSERVER, 4, TYPE_DATE, "datetime", N, N},
    {DB_SQLSERVER, 15, TYPE_DATE, "smalldatetime", N, N},
    {DB_SQLSERVER, 23, TYPE_DBCS, "sql_variant", N, N},
    {DB_SQLSERVER, 22, TYPE_SBCS, "varchar", Y, N},
    {DB_SQLSERVER, 3, TYPE_SBCS, "char", Y, N},
    {DB_SQLSERVER, 10, TYPE_DBCS, "nchar", N, N},
    {DB_SQLSERVER, 12, TYPE_DBCS, "nvarchar", N, N},
    {DB_SQLSERVER, 21, TYPE_UNKNOWN, "*varbinary", Y, N},
    {DB_SQLSERVER, 31, TYPE_DATE, "date", N, N},
    {DB_SQLSERVER, 32, TYPE_TIME, "time", N, N},
    {DB_SQLSERVER, 33, TYPE_DATE, "datetime2", N, N},
    {DB_SQLSERVER, 34, TYPE_DATE, "datetimeoffset", N, N},
    {DB_SQLSERVER, 25, TYPE_DBCS, "xml", N, N},
    {DB_SQLSERVER, 14, TYPE_SBCS, "uniqueidentifier", N, N},
    {DB_SQLSERVER, 29, TYPE_SBCS, "*geometry", N, N},

    // Codes outside the tables, at the edges of the ranges the rules cover.
    {DB_ORACLE, 0, TYPE_UNKNOWN, nullptr, N, N},
    {DB_ORACLE, 183, TYPE_UNKNOWN, nullptr, N, N},
    {DB_ORACLE, 191, TYPE_UNKNOWN, nullptr, N, N},
    {DB_NEC, -1, TYPE_UNKNOWN, nullptr, N, N},
    {DB_NEC, 23, TYPE_UNKNOWN, nullptr, N, N},
    {DB_FUJITSU, 0, TYPE_UNKNOWN, nullptr, N, N},
    {DB_FUJITSU, 13, TYPE_UNKNOWN, nullptr, N, N},
    {DB_DB2, -6, TYPE_UNKNOWN, nullptr, N, N},
    {DB_ODBC, -350, TYPE_UNKNOWN, nullptr, N, N},
    {DB_SQLSERVER, 24, TYPE_UNKNOWN, nullptr, N, N},
    {DB_SQLSERVER, -1, TYPE_UNKNOWN, nullptr, N, N},
    {DB_SQLSERVER, std::numeric_limits<SHORT>::min(), TYPE_UNKNOWN, nullptr, N, N},
    {DB_ORACLE, std::numeric_limits<SHORT>::max(), TYPE_UNKNOWN, nullptr, N, N},
};

// Builds the label that SCOPED_TRACE and ADD_FAILURE print, with the kind as its enum's integer
// value, so a failing assertion inside a loop names the row that caused it.
std::string Describe(DB_KIND kind, SHORT code) {
    return "kind " + std::to_string(kind) + ", code " + std::to_string(code);
}

// Each row is checked three ways: the traits' single-code queries, the entry FindTypeEntry
// returns, and the free functions taking a kind.
TEST(DataTypeTable, EachCodeHasItsCategoryNameAndFlags) {
    for (const TypeCase& c : kTypeCases) {
        SCOPED_TRACE(Describe(c.kind, c.code));
        const CProviderDataTypes* traits = GetProviderDataTypes(c.kind);
        // ASSERT returns from the whole test body, not just this loop pass, so a kind without
        // traits stops the remaining rows from being checked.
        ASSERT_NE(traits, nullptr);

        EXPECT_EQ(traits->GetDataType(c.code), c.category);
        EXPECT_EQ(traits->IsLengthEnabled(c.code), c.length);
        EXPECT_EQ(traits->IsScaleEnabled(c.code), c.scale);
        const char* name = traits->GetTypeName(c.code);
        std::optional<DataTypeEntry> entry = traits->FindTypeEntry(c.code);
        // A row with a null name stands for a code missing from the table, so the name lookup and
        // the entry lookup must both come back empty; the flags were already checked false above.
        if (c.name == nullptr) {
            EXPECT_EQ(name, nullptr);
            EXPECT_FALSE(entry.has_value());
        } else {
            ASSERT_NE(name, nullptr);
            EXPECT_STREQ(name, c.name);
            // ASSERT here because the entry-> reads below would be undefined behaviour on an empty
            // optional.
            ASSERT_TRUE(entry.has_value());
            // The entry's own fields must match the row as well, so the stored table and the
            // per-code queries agree.
            EXPECT_EQ(entry->Code, c.code);
            EXPECT_STREQ(entry->Name, c.name);
            EXPECT_EQ(entry->LengthEnabled, c.length);
            EXPECT_EQ(entry->ScaleEnabled, c.scale);
        }

        // The routines by kind give the same answers.
        EXPECT_EQ(GetDBTypeDataType(c.kind, c.code), c.category);
        EXPECT_EQ(IsDBTypeLengthEnabled(c.kind, c.code), c.length);
        EXPECT_EQ(IsDBTypeScaleEnabled(c.kind, c.code), c.scale);
    }
}

// The per-type tests hold for exactly these codes.
struct TypeTestCase {
    // Expected results of IsDoubleByteType, IsLargeObjectType and IsDateFormatType for one code.
    DB_KIND kind;
    SHORT code;
    bool doubleByte;
    bool largeObject;
    bool dateFormat;
};

// These flags do not follow the category: NEC code 2 is TYPE_DBCS and listed as double-byte, but
// ODBC code -8, also TYPE_DBCS, is absent and so must report false, and ODBC code -1 is a large
// object while its category is TYPE_UNKNOWN.
constexpr TypeTestCase kTypeTestCases[] = {
    {DB_ORACLE, 12, N, N, Y},  {DB_NEC, 2, Y, N, N},       {DB_NEC, 3, Y, N, N},
    {DB_FUJITSU, -1, Y, N, N}, {DB_FUJITSU, -12, Y, N, N}, {DB_DB2, -95, Y, N, N},
    {DB_DB2, -96, Y, N, N},    {DB_DB2, -97, Y, N, N},     {DB_DB2, -350, Y, N, N},
    {DB_ODBC, -1, N, Y, N},    {DB_ODBC, -10, N, Y, N},
};

// Walks every 16-bit code of every kind, so a stray range in a rule or an
// extra row in a table shows up, not only the codes listed above.
TEST(DataTypeTable, EveryOtherCodeIsUnknownAndFlagsFalse) {
    // The sweep runs once per kind, 65536 codes each.
    for (DB_KIND kind : kKinds) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const CProviderDataTypes* traits = GetProviderDataTypes(kind);
        ASSERT_NE(traits, nullptr);
        // Only codes with a named row go in this set; the null-name rows stay out so they get the
        // full unknown check below.
        std::set<SHORT> listed;
        for (const TypeCase& c : kTypeCases)
            if (c.kind == kind && c.name != nullptr) listed.insert(c.code);

        // Only the first five bad codes are reported one by one to keep the output short when a
        // whole range is wrong; the count checked at the end still includes them all.
        int failures = 0;
        // The counter is an int because a SHORT counter could never exceed the SHORT maximum, so
        // the loop condition would stay true and the loop would not end.
        for (int i = std::numeric_limits<SHORT>::min(); i <= std::numeric_limits<SHORT>::max();
             ++i) {
            const auto code = static_cast<SHORT>(i);
            // Every code expects all three flags false unless a row in kTypeTestCases for this
            // kind and code replaces it.
            TypeTestCase expected{kind, code, N, N, N};
            for (const TypeTestCase& t : kTypeTestCases)
                if (t.kind == kind && t.code == code) expected = t;

            // These three predicates are checked for every code, listed or not.
            bool ok = traits->IsDoubleByteType(code) == expected.doubleByte &&
                      traits->IsLargeObjectType(code) == expected.largeObject &&
                      traits->IsDateFormatType(code) == expected.dateFormat;
            // Listed codes had their category, name and flags checked in the previous test; here
            // only unlisted codes must be unknown on every query.
            if (!listed.contains(code)) {
                ok = ok && traits->GetDataType(code) == TYPE_UNKNOWN &&
                     traits->GetTypeName(code) == nullptr && !traits->IsLengthEnabled(code) &&
                     !traits->IsScaleEnabled(code) && !traits->FindTypeEntry(code).has_value();
            }
            if (!ok && ++failures <= 5) ADD_FAILURE() << Describe(kind, code);
        }
        EXPECT_EQ(failures, 0);
    }
}

// Expected name and size limits for one kind, as returned by the traits object's getters.
struct KindCase {
    DB_KIND kind;
    const char* name;
    int maxServerName;
    int maxName;
    int maxResultColumns;
    int legacyColumnMap;
    int errorText;
};

// Rows must stay in the same order as kKinds, which the thread test relies on when it looks up
// names by position.
constexpr KindCase kKindCases[] = {
    {DB_ORACLE, "Oracle", 18, 130, 20480, 47, 4500},
    {DB_NEC, "NEC RDB", 16, 30, 3470, 57, 500},
    {DB_FUJITSU, "Fujitsu", 18, 38, 20480, 47, 500},
    {DB_DB2, "DB2", 30, 30, 20480, 57, 1024},
    {DB_ODBC, "ODBC", 32, 100, 16384, 57, 1024},
    {DB_SQLSERVER, "SQL Server", 32, 100, 16384, 57, 1024},
};

TEST(ProviderDataTypes, EachKindHasItsNameAndLimits) {
    for (const KindCase& k : kKindCases) {
        SCOPED_TRACE(k.name);
        const CProviderDataTypes* traits = GetProviderDataTypes(k.kind);
        ASSERT_NE(traits, nullptr);
        EXPECT_EQ(traits->GetName(), k.name);
        EXPECT_EQ(traits->GetMaxServerNameLength(), k.maxServerName);
        EXPECT_EQ(traits->GetMaxNameLength(), k.maxName);
        EXPECT_EQ(traits->GetMaxResultColumns(), k.maxResultColumns);
        EXPECT_EQ(traits->GetLegacyColumnMapSize(), k.legacyColumnMap);
        EXPECT_EQ(traits->GetErrorTextSize(), k.errorText);
    }
}

// A repeated call must return the same pointer, and insert(...).second is false when a pointer is
// already in the set, which flags two kinds sharing one object.
TEST(ProviderDataTypes, OneObjectPerKindForTheProcess) {
    std::set<const CProviderDataTypes*> seen;
    for (DB_KIND kind : kKinds) {
        const CProviderDataTypes* traits = GetProviderDataTypes(kind);
        ASSERT_NE(traits, nullptr);
        EXPECT_EQ(GetProviderDataTypes(kind), traits);
        EXPECT_TRUE(seen.insert(traits).second) << "kind " << kind << " shares an object";
    }
}

// For kinds with no traits, the free functions must answer with TYPE_UNKNOWN and false rather than
// needing a traits object.
TEST(ProviderDataTypes, KindsWithoutTraitsAnswerNothing) {
    // DB_NONE plus plain values that no kind with traits uses, including -1 and the LONG maximum.
    const LONG kinds[] = {DB_NONE, 6, 8, -1, std::numeric_limits<LONG>::max()};
    for (LONG value : kinds) {
        SCOPED_TRACE("kind " + std::to_string(value));
        const auto kind = static_cast<DB_KIND>(value);
        EXPECT_EQ(GetProviderDataTypes(kind), nullptr);
        // Code 1 is a typed, length-taking code in most kinds.
        EXPECT_EQ(GetDBTypeDataType(kind, 1), TYPE_UNKNOWN);
        EXPECT_FALSE(IsDBTypeLengthEnabled(kind, 1));
        // Code 2 is used for scale because it is a scale-taking code in the Oracle, Fujitsu, DB2
        // and ODBC tables.
        EXPECT_FALSE(IsDBTypeScaleEnabled(kind, 2));
    }
}

// Threads that ask for the traits at the same moment, before anyone else in
// this process has, must all get the same fully built objects.
TEST(ProviderDataTypes, FirstUseFromManyThreadsBuildsEachObjectOnce) {
    // All tests in the binary share one process, so the first-use race only happens when this test
    // runs before any other test that calls GetProviderDataTypes, as when it is run alone.
    constexpr int kThreads = 8;
    // The barrier releases all eight threads together so their first calls overlap.
    std::barrier start(kThreads);
    // Each thread writes only its own row of got, so no lock is needed, and the rows are read only
    // after join.
    std::vector<std::array<const CProviderDataTypes*, kKinds.size()>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            // Each thread starts with another kind so that first uses collide.
            for (std::size_t i = 0; i < kKinds.size(); ++i) {
                // The start position shifts by thread: with six kinds, thread 2 at i = 0 asks for
                // kKinds[2] while thread 0 asks for kKinds[0], so several kinds see their first
                // call at once.
                std::size_t k = (i + t) % kKinds.size();
                got[t][k] = GetProviderDataTypes(kKinds[k]);
            }
        });
    }
    // Joining every thread makes all writes to got visible before the checks below read them.
    for (std::thread& thread : threads) thread.join();
    for (std::size_t k = 0; k < kKinds.size(); ++k) {
        ASSERT_NE(got[0][k], nullptr);
        // The name check catches an object handed out before it was fully built, and the loop
        // after it requires every thread to have received the same pointer.
        EXPECT_EQ(got[0][k]->GetName(), kKindCases[k].name);
        for (int t = 1; t < kThreads; ++t) EXPECT_EQ(got[t][k], got[0][k]);
    }
}

// A kind whose table lists a code twice keeps the later row.
class RepeatedCodeTypes : public CProviderDataTypes {
  public:
    // Code 1 appears twice with different values in every field, and a code 2 row sits between
    // them, so the later row wins even when the duplicates are not adjacent.
    static constexpr DataTypeEntry kRows[] = {
        {1, "first", true, true, TYPE_NUM},
        {2, "other", false, false, TYPE_SBCS},
        {1, "second", false, false, TYPE_DATE},
    };
    // The base constructor takes the kind's name and its row table; the limit overrides below
    // return 1 because this test does not check them.
    RepeatedCodeTypes() : CProviderDataTypes("test", kRows) {}
    int GetMaxServerNameLength() const override { return 1; }
    int GetMaxNameLength() const override { return 1; }
    int GetMaxResultColumns() const override { return 1; }
    int GetErrorTextSize() const override { return 1; }
};

// Code 1 must report the third row's name and category, and false flags, although the first row
// set both flags true.
TEST(ProviderDataTypes, LaterRowOfARepeatedCodeWins) {
    RepeatedCodeTypes traits;
    EXPECT_STREQ(traits.GetTypeName(1), "second");
    EXPECT_EQ(traits.GetDataType(1), TYPE_DATE);
    EXPECT_FALSE(traits.IsLengthEnabled(1));
    EXPECT_FALSE(traits.IsScaleEnabled(1));
    EXPECT_STREQ(traits.GetTypeName(2), "other");
    // Defaults of the base for what a kind does not override.
    EXPECT_EQ(traits.GetLegacyColumnMapSize(), 57);
    // This class overrides none of these predicates, so all three report false.
    EXPECT_FALSE(traits.IsDoubleByteType(1));
    EXPECT_FALSE(traits.IsLargeObjectType(1));
    EXPECT_FALSE(traits.IsDateFormatType(1));
}

}  // namespace
