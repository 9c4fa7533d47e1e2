// The Oracle driver over a double of the client's session: the SQL it sends
// (the catalog's above all), batches, the message of each failing step, the
// type table, names carried over by the client, and the bind family.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "commandfiles.h"
#include "oracle/bindfamily.h"
#include "oracledriver.h"
#include "sessiondouble.h"
#include "testsupport/tempfolder.h"
#include "zan/zan.h"

namespace {

using oratest::Col;
using oratest::Result;
using oratest::Row;
namespace oci = dbclient::oracle;

// Every path is a flat command file.
bool NeverCompound(const char*) {
    // Every path is treated as a flat command file, so a stored-command test reads its file
    // without any compound lookup.
    return false;
}
// Handed to the driver in the fixture; it has to outlive every Driver built over it, which a
// namespace-scope constant does.
const zan::CompoundFiles kFlatOnly{NeverCompound};

// Description arrays of n entries.
struct Arrays {
    // The default of 1000 entries matches kMaxColumns, so any query the driver accepts fits. Each
    // name gets its own 130-byte buffer, and nameCapacity tells the driver that limit.
    explicit Arrays(std::uint32_t n = 1000)
        : sizes(n), types(n), scales(n), nameBuffers(n, std::vector<char>(130)), names(n) {
        for (std::uint32_t i = 0; i < n; ++i) names[i] = nameBuffers[i].data();
        cols.entries = n;
        cols.sizes = sizes.data();
        cols.types = types.data();
        cols.scales = scales.data();
        cols.names = names.data();
        cols.nameCapacity = 130;
    }
    // Reads up to the first zero byte, so a name the driver writes is seen only as far as its
    // terminator.
    std::string Name(std::size_t i) const { return nameBuffers[i].data(); }
    std::vector<std::int32_t> sizes, types, scales;
    std::vector<std::vector<char>> nameBuffers;
    std::vector<char*> names;
    // Points into this object's own vectors, so an Arrays must be used where it was built: a
    // copy's cols would still point at the source's buffers.
    ZanColumns cols;
};

// Row buffers for n values.
struct Values {
    // Each slot starts with length 0 over a buffer of `capacity` bytes; the driver sets length on
    // each fetched value.
    explicit Values(std::size_t n = 4, std::size_t capacity = 200)
        : buffers(n, std::vector<char>(capacity)), slots(n) {
        for (std::size_t i = 0; i < n; ++i) slots[i] = ZanValue{buffers[i].data(), capacity, 0};
    }
    // Uses the slot's length rather than a terminator, so a value with zero bytes inside, or none
    // at the end, is read exactly.
    std::string At(std::size_t i) const { return std::string(slots[i].data, slots[i].length); }
    std::vector<std::vector<char>> buffers;
    std::vector<ZanValue> slots;
};

class OracleDouble : public ::testing::Test {
  protected:
    oratest::Script& s() { return client_.script; }
    // Every test connects through here with fixed credentials, and an unexpected failure is
    // reported without stopping the test.
    std::int32_t Connect() {
        std::int32_t h = 0;
        EXPECT_EQ(driver_.Connect("srv", "scott", "tiger", &h), ZAN_OK);
        return h;
    }
    // The buffer starts zeroed, so a call that writes nothing reads back as an empty string.
    // length goes in as the buffer's size.
    std::string ErrorText(std::int32_t h) {
        char buffer[5000] = {};
        std::size_t length = sizeof buffer;
        driver_.Error(h, ZAN_ERR_GET, buffer, &length);
        return buffer;
    }
    // Passes every slot of v, so the count is the number of values the caller can take per row.
    std::int32_t Fetch(std::int32_t h, Values& v) {
        return driver_.Fetch(h, v.slots.data(), static_cast<std::uint32_t>(v.slots.size()));
    }
    // The result is read up to its terminator; `expected` lets a caller check a code other than
    // ZAN_OK without failing on it here.
    std::string Info(std::int32_t h, std::int32_t kind, const char* name,
                     std::int32_t expected = ZAN_OK) {
        std::vector<char> buffer(20000);
        std::size_t length = buffer.size();
        EXPECT_EQ(driver_.DBInfo(h, kind, name, buffer.data(), &length), expected);
        return buffer.data();
    }
    // The trailing space leaves out PrepareOnly, which Exec sends, so this lists only the
    // statements the driver prepares and runs itself.
    std::vector<std::string> Prepared() { return oratest::CallsStarting(s(), "Prepare "); }

    // Ten columns covers the widest catalog question, the foreign keys with ten selected columns,
    // so a query with no scripted result still describes and returns no rows.
    void SetUp() override {
        // An unscripted dictionary query has ten columns and no rows.
        for (int i = 0; i < 10; ++i) s().otherwise.columns.push_back(Col("C", 1, 30));
    }

    // Declared before driver_ so that it is constructed first, since driver_ keeps a reference to
    // it from its initializer.
    oratest::ClientDouble client_;
    oracle::Driver driver_{client_, &kFlatOnly};
};

// The third field is the processed-row count a change reports; zero for a query.
Result Rows(std::vector<oci::ColumnDescription> cols, std::vector<Row> rows) {
    return Result{std::move(cols), std::move(rows), 0};
}

// The SQL of every catalog question ------------------------------------------

const std::string kSynonymFilter =
    " AND TABLE_OWNER <>'SYS' AND TABLE_OWNER <>'SYSTEM' AND TABLE_OWNER <>'CTXSYS' AND "
    "TABLE_OWNER <>'MDSYS' AND TABLE_OWNER <>'ORDSYS'";

// The synonym row a follow-up reads: owner, synonym, table owner, table, link.
Result SynonymRow(const std::string& owner, const std::string& name, const std::string& tOwner,
                  const std::string& table, std::optional<std::string> link) {
    return Rows({Col("OWNER", 1, 128), Col("SYNONYM_NAME", 1, 128), Col("TABLE_OWNER", 1, 128),
                 Col("TABLE_NAME", 1, 128), Col("DB_LINK", 1, 128)},
                {{owner, name, tOwner, table, link}});
}

// Each case opens a fresh connection, sets the option, asks DBInfo for the kind, and compares
// every statement the driver prepared with the expected SQL, in order.
TEST_F(OracleDouble, EveryCatalogQuestionSendsItsExactSql) {
    struct Case {
        std::int32_t kind;
        const char* name;
        bool optionZero;
        std::vector<Result> results;
        std::vector<std::string> sql;
    };
    // For kinds 401, 404 and 405 the second statement is the SQL of kinds 1, 4 and 5 on the table
    // the synonym row names; 406 expects only the synonym lookup.
    const std::vector<Case> cases = {
        {0,
         "SCOTT",
         false,
         {},
         {"SELECT OWNER, OBJECT_NAME, OBJECT_TYPE FROM ALL_OBJECTS WHERE  (OBJECT_TYPE='TABLE' OR "
          "OBJECT_TYPE='VIEW') AND OWNER = 'SCOTT' ORDER BY OBJECT_NAME"}},
        {201,
         "SCOTT",
         false,
         {},
         {"SELECT WOW01.OWNER, WOW01.OBJECT_NAME, WOW02.COMMENTS, WOW01.OBJECT_TYPE FROM "
          "SYS.ALL_OBJECTS WOW01 ,SYS.ALL_TAB_COMMENTS WOW02 WHERE WOW01.OWNER = WOW02.OWNER AND "
          "WOW01.OBJECT_NAME = WOW02.TABLE_NAME AND (WOW01.OBJECT_TYPE='TABLE' OR "
          "WOW01.OBJECT_TYPE='VIEW') AND WOW01.OWNER = 'SCOTT' ORDER BY OBJECT_NAME"}},
        {1,
         "SCOTT.EMP",
         false,
         {},
         {"SELECT OWNER, TABLE_NAME, COLUMN_NAME, COLUMN_ID, NULLABLE, DATA_TYPE, DATA_LENGTH, "
          "DATA_PRECISION, DATA_SCALE FROM ALL_TAB_COLUMNS WHERE OWNER = 'SCOTT' AND TABLE_NAME= "
          "'EMP' ORDER BY COLUMN_ID"}},
        {202,
         "SCOTT.EMP",
         false,
         {},
         {"SELECT WOW01.OWNER, WOW01.TABLE_NAME, WOW01.COLUMN_NAME, WOW01.COLUMN_ID, "
          "WOW01.NULLABLE, WOW01.DATA_TYPE, WOW01.DATA_LENGTH, WOW01.DATA_PRECISION, "
          "WOW01.DATA_SCALE, WOW02.COMMENTS FROM SYS.ALL_TAB_COLUMNS WOW01 ,SYS.ALL_COL_COMMENTS "
          "WOW02  WHERE WOW01.OWNER = WOW02.OWNER AND WOW01.TABLE_NAME = WOW02.TABLE_NAME AND "
          "WOW01.COLUMN_NAME = WOW02.COLUMN_NAME AND WOW01.OWNER= 'SCOTT' AND WOW01.TABLE_NAME= "
          "'EMP' ORDER BY COLUMN_ID"}},
        {2,
         nullptr,
         false,
         {},
         {"SELECT DISTINCT OWNER FROM ALL_CATALOG WHERE TABLE_TYPE<>'SYNONYM' AND "
          "TABLE_TYPE<>'SEQUENCE'"}},
        {4,
         "SCOTT.EMP",
         false,
         {},
         {"SELECT A.TABLE_OWNER, A.TABLE_NAME, A.INDEX_OWNER, A.INDEX_NAME, A.COLUMN_NAME, "
          "A.COLUMN_POSITION, B.UNIQUENESS FROM ALL_IND_COLUMNS A, ALL_INDEXES B WHERE "
          "A.INDEX_OWNER = B.OWNER AND A.INDEX_NAME = B.INDEX_NAME AND A.TABLE_OWNER = 'SCOTT' AND "
          "A.TABLE_NAME = 'EMP' ORDER BY A.INDEX_NAME ASC"}},
        {5,
         "SCOTT.EMP",
         false,
         {},
         {"SELECT A.OWNER, A.TABLE_NAME, A.CONSTRAINT_NAME, B.COLUMN_NAME, B.POSITION, "
          "A.CONSTRAINT_TYPE FROM ALL_CONSTRAINTS A, ALL_CONS_COLUMNS B WHERE A.OWNER = B.OWNER "
          "AND A.CONSTRAINT_NAME = B.CONSTRAINT_NAME AND (A.CONSTRAINT_TYPE = 'P' OR "
          "A.CONSTRAINT_TYPE = 'U') AND A.OWNER = 'SCOTT' AND A.TABLE_NAME = 'EMP'"}},
        {6,
         "SCOTT.EMP",
         false,
         {},
         {"SELECT A.OWNER, A.TABLE_NAME, A.CONSTRAINT_NAME, B.COLUMN_NAME, B.POSITION, A.R_OWNER, "
          "C.TABLE_NAME, R_CONSTRAINT_NAME, C.COLUMN_NAME, A.DELETE_RULE FROM ALL_CONSTRAINTS A, "
          "ALL_CONS_COLUMNS B, ALL_CONS_COLUMNS C WHERE A.OWNER = B.OWNER AND A.CONSTRAINT_NAME = "
          "B.CONSTRAINT_NAME AND A.R_OWNER = C.OWNER AND A.R_CONSTRAINT_NAME = C.CONSTRAINT_NAME "
          "AND B.POSITION = C.POSITION AND A.CONSTRAINT_TYPE = 'R' AND A.OWNER = 'SCOTT' AND "
          "A.TABLE_NAME = 'EMP'"}},
        {100, nullptr, false, {}, {"SELECT * FROM V$VERSION"}},
        {400,
         "SCOTT",
         false,
         {},
         {"SELECT OWNER, SYNONYM_NAME FROM ALL_SYNONYMS WHERE OWNER = 'SCOTT'" + kSynonymFilter}},
        {400,
         "",
         true,
         {},
         {"SELECT OWNER, SYNONYM_NAME FROM ALL_SYNONYMS WHERE OWNER = 'PUBLIC'"}},
        // A name with a quote keeps it inside the literal.
        {0,
         "O'BRIEN",
         false,
         {},
         {"SELECT OWNER, OBJECT_NAME, OBJECT_TYPE FROM ALL_OBJECTS WHERE  (OBJECT_TYPE='TABLE' OR "
          "OBJECT_TYPE='VIEW') AND OWNER = 'O''BRIEN' ORDER BY OBJECT_NAME"}},
        // A synonym through a database link: the follow-up reads the remote
        // dictionary, and the names it resolves to are quoted too.
        {404,
         "SCOTT.S",
         false,
         {SynonymRow("SCOTT", "S", "O'BRIEN", "T", "REMOTE.WORLD")},
         {"SELECT OWNER, SYNONYM_NAME, TABLE_OWNER, TABLE_NAME, DB_LINK FROM ALL_SYNONYMS WHERE "
          "OWNER = 'SCOTT' AND SYNONYM_NAME= 'S'",
          "SELECT A.TABLE_OWNER, A.TABLE_NAME, A.INDEX_OWNER, A.INDEX_NAME, A.COLUMN_NAME, "
          "A.COLUMN_POSITION, B.UNIQUENESS FROM ALL_IND_COLUMNS@REMOTE.WORLD A, "
          "ALL_INDEXES@REMOTE.WORLD B WHERE A.INDEX_OWNER = B.OWNER AND A.INDEX_NAME = "
          "B.INDEX_NAME AND A.TABLE_OWNER = 'O''BRIEN' AND A.TABLE_NAME = 'T' ORDER BY "
          "A.INDEX_NAME ASC"}},
        // A name without a point is the public synonym.
        {405,
         "EMPS",
         false,
         {SynonymRow("PUBLIC", "EMPS", "SCOTT", "EMP", std::nullopt)},
         {"SELECT OWNER, SYNONYM_NAME, TABLE_OWNER, TABLE_NAME, DB_LINK FROM ALL_SYNONYMS WHERE "
          "OWNER = 'PUBLIC' AND SYNONYM_NAME= 'EMPS'",
          "SELECT A.OWNER, A.TABLE_NAME, A.CONSTRAINT_NAME, B.COLUMN_NAME, B.POSITION, "
          "A.CONSTRAINT_TYPE FROM ALL_CONSTRAINTS A, ALL_CONS_COLUMNS B WHERE A.OWNER = B.OWNER "
          "AND A.CONSTRAINT_NAME = B.CONSTRAINT_NAME AND (A.CONSTRAINT_TYPE = 'P' OR "
          "A.CONSTRAINT_TYPE = 'U') AND A.OWNER = 'SCOTT' AND A.TABLE_NAME = 'EMP'"}},
        {401,
         "SCOTT.S",
         false,
         {SynonymRow("SCOTT", "S", "HR", "DEPT", "")},
         {"SELECT OWNER, SYNONYM_NAME, TABLE_OWNER, TABLE_NAME, DB_LINK FROM ALL_SYNONYMS WHERE "
          "OWNER = 'SCOTT' AND SYNONYM_NAME= 'S'",
          "SELECT OWNER, TABLE_NAME, COLUMN_NAME, COLUMN_ID, NULLABLE, DATA_TYPE, DATA_LENGTH, "
          "DATA_PRECISION, DATA_SCALE FROM ALL_TAB_COLUMNS WHERE OWNER = 'HR' AND TABLE_NAME= "
          "'DEPT' ORDER BY COLUMN_ID"}},
        // A link that is no link name is never written into the SQL.
        {406,
         "SCOTT.S",
         false,
         {SynonymRow("SCOTT", "S", "HR", "DEPT", "X B--")},
         {"SELECT OWNER, SYNONYM_NAME, TABLE_OWNER, TABLE_NAME, DB_LINK FROM ALL_SYNONYMS WHERE "
          "OWNER = 'SCOTT' AND SYNONYM_NAME= 'S'"}},
    };
    // calls are cleared so Prepared sees only this case; results queue the synonym row a follow-up
    // reads.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + (c.name ? c.name : "(null)"));
        s().calls.clear();
        s().results.assign(c.results.begin(), c.results.end());
        const std::int32_t h = Connect();
        // number 1 when the case's optionZero is set; with the empty name under 1, kind 400 asks
        // for PUBLIC without kSynonymFilter.
        driver_.SetOption(h, ZAN_OPTION_ANY_STATEMENT, nullptr, c.optionZero ? 1 : 0);
        // Info also expects ZAN_OK, so the case with the rejected link still succeeds while
        // sending only its first statement.
        Info(h, c.kind, c.name);
        std::vector<std::string> sent;
        // Cuts the eight characters of "Prepare " to leave the bare SQL.
        for (const std::string& p : Prepared()) sent.push_back(p.substr(8));
        EXPECT_EQ(sent, c.sql);
        // Frees the slot so each case starts from a connection with default options.
        driver_.Disconnect(h);
    }
}

// The option is stored per connection: setting it on a must not drop the filter from b's synonym
// question.
TEST_F(OracleDouble, OptionZeroOfOneConnectionLeavesAnotherFiltered) {
    const std::int32_t a = Connect(), b = Connect();
    ASSERT_EQ(driver_.SetOption(a, ZAN_OPTION_ANY_STATEMENT, nullptr, 1), ZAN_OK);
    Info(b, 400, "SCOTT");
    ASSERT_EQ(Prepared().size(), 1u);
    // Only one statement is prepared, the synonym lookup, and it still carries the filter.
    EXPECT_NE(Prepared()[0].find(kSynonymFilter), std::string::npos);
}

// Each pair is refused before any SQL is built: an empty name, 129 characters in a name or an
// owner, an empty part on either side of the point, a kind-1 name without a point, and kinds 3 and
// 7.
TEST_F(OracleDouble, CatalogNamesAndKindsOutOfRangeAreRefused) {
    const std::int32_t h = Connect();
    const std::string long129(129, 'A');
    for (auto [kind, name] : std::vector<std::pair<std::int32_t, std::string>>{{0, ""},
                                                                               {0, long129},
                                                                               {1, ".EMP"},
                                                                               {1, "SCOTT."},
                                                                               {1, "SCOTT"},
                                                                               {3, "X"},
                                                                               {4, long129 + ".T"},
                                                                               {7, "X"},
                                                                               {400, long129}}) {
        SCOPED_TRACE(std::to_string(kind) + " " + name);
        std::size_t length = 10;
        char buffer[10];
        // The buffer's ten bytes never matter, since refusal comes before any output is written.
        EXPECT_EQ(driver_.DBInfo(h, kind, name.c_str(), buffer, &length), ZAN_INVALID_PARAM);
    }
    EXPECT_TRUE(Prepared().empty());
}

// Each dictionary row becomes one line: table, column, type code, width, scale and a nullable
// flag, tab-separated and ending in CR LF; the owner is not written.
TEST_F(OracleDouble, CatalogLinesFromDictionaryRows) {
    const std::int32_t h = Connect();
    auto columns =
        Rows({Col("OWNER", 1), Col("TABLE_NAME", 1), Col("COLUMN_NAME", 1), Col("COLUMN_ID", 2),
              Col("NULLABLE", 1), Col("DATA_TYPE", 1, 106), Col("DATA_LENGTH", 2),
              Col("DATA_PRECISION", 2), Col("DATA_SCALE", 2)},
             {{"S", "T", "A", "1", "Y", "NUMBER", "22", "", ""},
              {"S", "T", "B", "2", "N", "NUMBER", "22", "10", "2"},
              {"S", "T", "C", "3", "Y", "VARCHAR2", "20", "", ""},
              {"S", "T", "D", "4", "Y", "DATE", "7", "", ""},
              {"S", "T", "E", "5", "Y", "ROWID", "10", "", ""},
              {"S", "T", "F", "6", "Y", "TIMESTAMP(6) WITH LOCAL TIME ZONE", "11", "", "6"},
              {"S", "T", "G", "7", "Y", "XMLTYPE", "2000", "", ""}});
    // Expected widths for these rows: B's 12 from precision 10, F's 13 from length 11, G's 2002
    // from length 2000, and DATE's 75; nullable Y gives 1 and N gives 0.
    s().results = {columns};
    EXPECT_EQ(Info(h, 1, "S.T"),
              "T\tA\t2\t40\t0\t1\r\nT\tB\t2\t12\t2\t0\r\nT\tC\t1\t20\t-1\t1\r\n"
              "T\tD\t12\t75\t-1\t1\r\nT\tE\t11\t12\t-1\t1\r\nT\tF\t232\t13\t6\t1\r\n"
              "T\tG\t-9999\t2002\t0\t1\r\n");
    // Option 0 makes a NUMBER without precision 2 wide.
    s().results = {columns};
    driver_.SetOption(h, ZAN_OPTION_ANY_STATEMENT, nullptr, 1);
    // Thirteen characters are exactly the first line, column A's, whose width drops from 40 to 2.
    EXPECT_EQ(Info(h, 1, "S.T").substr(0, 13), "T\tA\t2\t2\t0\t1\r\n");

    // Kind 6 rows carry ten values; each line repeats them with -1 before the delete rule, which
    // becomes a number: a lower-case cascade gives 0 and NO ACTION gives 3.
    s().results = {Rows({Col("O", 1), Col("T", 1), Col("C", 1), Col("COL", 1), Col("P", 2),
                         Col("RO", 1), Col("RT", 1), Col("RC", 1), Col("RCOL", 1), Col("D", 1)},
                        {{"S", "E", "FK", "D", "1", "S", "D", "PK", "D", "cascade"},
                         {"S", "E", "FK2", "M", "1", "S", "E", "PK2", "N", "NO ACTION"}})};
    EXPECT_EQ(Info(h, 6, "S.E"),
              "S\tE\tFK\tD\t1\tS\tD\tPK\tD\t-1\t0\r\nS\tE\tFK2\tM\t1\tS\tE\tPK2\tN\t-1\t3\r\n");
}

TEST_F(OracleDouble, ServerReleaseFromTheVersionText) {
    const std::int32_t h = Connect();
    s().results = {Rows(
        {Col("BANNER", 1, 80)},
        {{"CORE 10.2 Production"}, {"Enterprise release 10.2.0.1.0 - Prod"}, {"Release 9.0"}})};
    // The answer is 10 even though a later banner row reads Release 9.0.
    EXPECT_EQ(Info(h, 100, nullptr), "10");
    // The release decides how wide a bound text is.
    const char* names[] = {":V"};
    const char* value = "x";
    const void* values[] = {value};
    const std::int16_t types[] = {1};
    oracle::ExecRequest q;
    q.sql = "UPDATE T SET A = :V";
    q.names = names;
    q.count = 1;
    q.values = values;
    q.types = types;
    EXPECT_EQ(driver_.Exec(h, q, nullptr, false), ZAN_OK);
    EXPECT_EQ(oratest::CallsStarting(s(), "Bind").back(), "Bind :V type=5 size=4000");
}

// DBInfo answers a missing or short buffer with ZAN_AREA_OVER and the bytes it needs, so a caller
// can measure first and then ask again.
TEST_F(OracleDouble, CatalogBufferProtocol) {
    const std::int32_t h = Connect();
    const Result owners = Rows({Col("OWNER", 1, 30)}, {{"HR"}, {"SCOTT"}});
    s().results = {owners};
    std::size_t length = 0;
    EXPECT_EQ(driver_.DBInfo(h, 2, nullptr, nullptr, &length), ZAN_AREA_OVER);
    EXPECT_EQ(length, 12u);  // "HR\r\nSCOTT\r\n" and the terminator
    // Queued again for the second call, which reruns the query.
    s().results = {owners};
    std::vector<char> buffer(length);
    EXPECT_EQ(driver_.DBInfo(h, 2, nullptr, buffer.data(), &length), ZAN_OK);
    EXPECT_STREQ(buffer.data(), "HR\r\nSCOTT\r\n");
    // A table without indexes: just the terminator.
    length = buffer.size();
    // Kind 4 here has no scripted result, so the ten-column, no-row default applies and only the
    // terminator is written.
    EXPECT_EQ(driver_.DBInfo(h, 4, "S.T", buffer.data(), &length), ZAN_OK);
    EXPECT_EQ(length, 1u);
}

// Batches ----------------------------------------------------------------------

TEST_F(OracleDouble, RowsPerBatchFromColumnSizes) {
    // min(32767/1, 65535/30001) = min(32767, 2) = 2.
    EXPECT_EQ(oracle::RowsPerBatch({30001}), 2u);
    // min(32767/40 = 819, 65535/100 = 655) = 655.
    EXPECT_EQ(oracle::RowsPerBatch(std::vector<std::uint32_t>(40, 100)), 655u);
    // min(32767, 65535/10 = 6553) = 6553.
    EXPECT_EQ(oracle::RowsPerBatch({10}), 6553u);
    // min(32767/1000 = 32, 65535/2 = 32767) = 32.
    EXPECT_EQ(oracle::RowsPerBatch(std::vector<std::uint32_t>(1000, 2)), 32u);

    // A LONG column is fetched two rows at a time.
    const std::int32_t h = Connect();
    // The LONG is described with size 0, yet the caller is told 30001, and that buffer size gives
    // RowsPerBatch 2.
    s().results = {Rows({Col("L", oci::kLong, 0)}, {{"a"}})};
    Arrays a;
    ASSERT_EQ(driver_.QuerySql(h, ZAN_TRCTL_AUTO, "SELECT L FROM T", &a.cols, nullptr, false),
              ZAN_OK);
    EXPECT_EQ(a.sizes[0], 30001);
    // A capacity of 40000 is room enough for a value in the 30001-byte buffer.
    Values v(1, 40000);
    EXPECT_EQ(Fetch(h, v), ZAN_CONTINUE);
    EXPECT_EQ(oratest::CallsStarting(s(), "ExecuteFetch"),
              std::vector<std::string>{"ExecuteFetch 2"});
}

// A full batch cannot tell whether rows remain, so one more fetch is needed; a short batch,
// including an empty first one, ends the query at once.
TEST_F(OracleDouble, BatchesEndAfterAFullOrAShortLastBatch) {
    struct Case {
        std::size_t rows;
        std::vector<std::string> fetches;
    };
    // A VARCHAR2(3999) column: 65535 / 4000 = 16 rows per batch.
    for (const Case& c :
         std::vector<Case>{{16, {"ExecuteFetch 16", "FetchNext 16"}},
                           {40, {"ExecuteFetch 16", "FetchNext 16", "FetchNext 16"}},
                           {0, {"ExecuteFetch 16"}}}) {
        SCOPED_TRACE(c.rows);
        s().calls.clear();
        std::vector<Row> rows;
        // Rows hold their own index, so the last value read checks that no row was lost or
        // reordered.
        for (std::size_t i = 0; i < c.rows; ++i) rows.push_back({std::to_string(i)});
        s().results = {Rows({Col("A", oci::kVarchar2, 3999)}, rows)};
        const std::int32_t h = Connect();
        Arrays a;
        ASSERT_EQ(driver_.QuerySql(h, ZAN_TRCTL_AUTO, "SELECT A FROM T", &a.cols, nullptr, false),
                  ZAN_OK);
        Values v(1);
        std::vector<std::string> got;
        std::int32_t r;
        while ((r = Fetch(h, v)) == ZAN_CONTINUE) got.push_back(v.At(0));
        EXPECT_EQ(r, ZAN_END);
        ASSERT_EQ(got.size(), c.rows);
        if (c.rows > 0) EXPECT_EQ(got.back(), std::to_string(c.rows - 1));
        std::vector<std::string> fetches = oratest::CallsStarting(s(), "ExecuteFetch");
        for (const std::string& f : oratest::CallsStarting(s(), "FetchNext")) fetches.push_back(f);
        // Sixteen rows take a second fetch that finds none; forty take 16, 16 and a short 8; none
        // takes only the first.
        EXPECT_EQ(fetches, c.fetches);
        // After ZAN_END the query is closed, so another fetch finds nothing open.
        EXPECT_EQ(Fetch(h, v), ZAN_NO_DATA);
        driver_.Disconnect(h);
    }
}

// With heading set, the first row fetched is the column names, then the data, then ZAN_END.
TEST_F(OracleDouble, DirectSqlGivesTheHeadingRowFirst) {
    const std::int32_t h = Connect();
    s().results = {Rows({Col("ENAME", 1, 10), Col("SAL", 2, 22, 7, 2)}, {{"KING", "5000"}})};
    Arrays a;
    ASSERT_EQ(
        driver_.QuerySql(h, ZAN_TRCTL_AUTO, "select ename, sal from emp", &a.cols, nullptr, true),
        ZAN_OK);
    Values v(2);
    ASSERT_EQ(Fetch(h, v), ZAN_CONTINUE);
    EXPECT_EQ(v.At(0) + "," + v.At(1), "ENAME,SAL");
    ASSERT_EQ(Fetch(h, v), ZAN_CONTINUE);
    EXPECT_EQ(v.At(0) + "," + v.At(1), "KING,5000");
    EXPECT_EQ(Fetch(h, v), ZAN_END);
}

// Types --------------------------------------------------------------------------

TEST_F(OracleDouble, TypeTableGivesSizesWidthsAndScales) {
    struct Case {
        oci::ColumnDescription col;
        std::int32_t code, size, width, scale;
    };
    // NUMBER without precision gives width 38 and size 41; with precision 10 and scale 2, width 10
    // and size 13. The 13-character name AMOUNT_IN_YEN lifts size to 14 while width stays at its
    // precision 5.
    const std::vector<Case> cases = {
        {Col("N", oci::kNumber, 22, 0, 0), ZAN_OK, 41, 38, 0},
        {Col("N", oci::kNumber, 22, 10, 2), ZAN_OK, 13, 10, 2},
        // The heading is longer than the value.
        {Col("AMOUNT_IN_YEN", oci::kNumber, 22, 5, 0), ZAN_OK, 14, 5, 0},
        {Col("V", oci::kVarchar2, 20), ZAN_OK, 21, 20, -1},
        {Col("C", oci::kChar, 3), ZAN_OK, 4, 3, -1},
        {Col("D", oci::kDate, 7), ZAN_OK, 78, 75, -1},
        {Col("TS", oci::kTimestamp, 11), ZAN_OK, 78, 75, -1},
        {Col("TZ", oci::kTimestampTz, 13), ZAN_OK, 78, 13, -1},
        {Col("R", oci::kRaw, 16), ZAN_OK, 17, 16, -1},
        {Col("L", oci::kLong, 0), ZAN_OK, 30001, 0, -1},
        {Col("ID", oci::kRowid, 10), ZAN_COL_ERROR, 0, 0, 0},
        {Col("B", oci::kBlob, 4000), ZAN_COL_ERROR, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.col.nameText + " " + std::to_string(c.col.type));
        const std::int32_t h = Connect();
        s().results = {Rows({c.col}, {})};
        Arrays a;
        // Zeroed, so any entry the driver leaves alone reads 0.
        std::array<std::int32_t, 1000> widths{};
        ASSERT_EQ(driver_.QuerySql(h, ZAN_TRCTL_AUTO, "SELECT X FROM T", &a.cols, nullptr, false,
                                   widths.data()),
                  c.code);
        if (c.code == ZAN_OK) {
            EXPECT_EQ(a.sizes[0], c.size);
            EXPECT_EQ(widths[0], c.width);
            EXPECT_EQ(a.scales[0], c.scale);
            EXPECT_EQ(a.types[0], c.col.type);
            // The described name is copied into the caller's name buffer as well.
            EXPECT_EQ(a.Name(0), c.col.nameText);
        }
        driver_.Disconnect(h);
    }
}

// Row bytes are 30001 for the LONG plus second + 1: 30001 + 1999 = 32000 passes, 30001 + 2000 =
// 32001 is over kMaxRowBytes.
TEST_F(OracleDouble, RowsOf32000BytesAreTheMost) {
    for (auto [second, code] : {std::pair{1998, ZAN_OK}, std::pair{1999, ZAN_LENGTH_OVER}}) {
        // 30001 for the LONG and second + 1 for the text.
        const std::int32_t h = Connect();
        s().results = {Rows({Col("L", oci::kLong, 0), Col("V", oci::kVarchar2, second)}, {})};
        Arrays a;
        EXPECT_EQ(
            driver_.QuerySql(h, ZAN_TRCTL_AUTO, "SELECT L, V FROM T", &a.cols, nullptr, false),
            code);
        Values v(2);
        // An accepted query with no rows ends at once; a refused one left nothing open, so
        // fetching finds no data.
        EXPECT_EQ(Fetch(h, v), code == ZAN_OK ? ZAN_END : ZAN_NO_DATA);
        driver_.Disconnect(h);
    }
}

// A table command file of one item is read as a query; its column describing as an unfetchable
// type gives ZAN_NOTABLE_QUERY rather than a column error.
TEST_F(OracleDouble, AStoredCommandOfAnUnfetchableTypeIsNoTableQuery) {
    testsupport::TempFolder dir;
    const auto path = dir.path() / "c.kqf";
    const zantest::KindLayout& k = zantest::LayoutOf(DB_ORACLE);
    testsupport::WriteFileBytes(path,
                                zantest::TableFile(k, zantest::InSlots({zantest::Item(0, 1)})));
    const std::int32_t h = Connect();
    s().results = {Rows({Col("A", oci::kRowid, 10)}, {})};
    Arrays a;
    EXPECT_EQ(driver_.QueryCommand(h, ZAN_QUERY_DATA, path.c_str(), "C", nullptr, &a.cols, false),
              ZAN_NOTABLE_QUERY);
    ASSERT_EQ(Prepared().size(), 1u);
    // The SQL built from the file, and the only statement prepared before the refusal.
    EXPECT_EQ(Prepared()[0], "Prepare SELECT WOW01.A FROM O.T WOW01");
}

// The first description's text is ENAMESAL though its name is ENAME; the three bytes after it,
// SAL, become the name of the second column, whose own text is empty.
TEST_F(OracleDouble, NamesTheClientCarriesOverStayWithTheirConnection) {
    // The client hands out "ENAMESAL" for the first name, then an empty text
    // for the second, whose name is the rest of the first text.
    auto carried = [] {
        oci::ColumnDescription first = Col("ENAME", 1, 10), second = Col("", 2, 22, 7, 2);
        first.nameText = "ENAMESAL";
        second.nameLength = 3;
        return Rows({first, second}, {});
    };
    // Both connections exist before either query, so the carry-over of a must not be visible to b.
    const std::int32_t a = Connect(), b = Connect();
    s().results = {carried()};
    Arrays x;
    ASSERT_EQ(
        driver_.QuerySql(a, ZAN_TRCTL_AUTO, "SELECT ENAME, SAL FROM EMP", &x.cols, nullptr, false),
        ZAN_OK);
    EXPECT_EQ(x.Name(0), "ENAME");
    EXPECT_EQ(x.Name(1), "SAL");
    // A connection of its own carries nothing over from the other.
    oci::ColumnDescription empty = Col("", 1, 10);
    empty.nameLength = 3;
    s().results = {Rows({empty}, {})};
    Arrays y;
    ASSERT_EQ(driver_.QuerySql(b, ZAN_TRCTL_AUTO, "SELECT X FROM T", &y.cols, nullptr, false),
              ZAN_OK);
    // b has carried nothing over, so an empty text of length 3 gives an empty name.
    EXPECT_EQ(y.Name(0), "");
}

// Failing steps --------------------------------------------------------------------

TEST_F(OracleDouble, EachFailingStepComposesItsMessage) {
    // Every composed message ends with CR LF, two spaces and the client's diagnostic when the step
    // supplies one.
    const std::string diag = "\r\n  ORA-01000: scripted failure";
    struct Case {
        const char* op;
        int answer;
        std::function<std::int32_t(oracle::Driver&, std::int32_t)> run;
        std::int32_t code;
        std::string text;
    };
    // One static Arrays serves every call of this lambda, so the column arrays outlive each query.
    auto query = [](oracle::Driver& d, std::int32_t h) {
        static Arrays a;
        return d.QuerySql(h, ZAN_TRCTL_AUTO, "SELECT A FROM T", &a.cols, nullptr, false);
    };
    // The query opens first; the first fetch then runs ExecuteFetch, where this case makes the
    // client fail.
    auto fetch = [query](oracle::Driver& d, std::int32_t h) {
        query(d, h);
        Values v(1);
        return d.Fetch(h, v.slots.data(), 1);
    };
    // Null columns and null processed suffice for a change; under auto control it is committed,
    // which is where the Commit case fails.
    auto change = [](oracle::Driver& d, std::int32_t h) {
        return d.QuerySql(h, ZAN_TRCTL_AUTO, "UPDATE T SET A = 1", nullptr, nullptr, false);
    };
    const std::vector<Case> cases = {
        {"Prepare", 0, query, ZAN_ERROR, "oparseでエラーになりました。" + diag},
        {"Describe", 0, query, ZAN_ERROR, "odescrでエラーになりました。" + diag},
        {"Define", 0, query, ZAN_ERROR, "odefinでエラーになりました。" + diag},
        {"ExecuteFetch", 0, fetch, ZAN_ERROR, "検索でエラーになりました。" + diag},
        {"Prepare", 0, change, ZAN_ERROR, "oparseでエラーになりました。" + diag},
        {"Commit", 0, change, ZAN_ERROR, "コミットでエラーになりました。" + diag},
        {"Commit", 0,
         [](oracle::Driver& d, std::int32_t h) { return d.Transact(h, ZAN_TRANSACT_COMMIT); },
         ZAN_ERROR, "コミットでエラーになりました。" + diag},
        {"Rollback", 0,
         [](oracle::Driver& d, std::int32_t h) { return d.Transact(h, ZAN_TRANSACT_ROLLBACK); },
         ZAN_ERROR, "ロールバックでエラーになりました。" + diag},
        {"Cancel", 0,
         [query](oracle::Driver& d, std::int32_t h) {
             // A query must be open, otherwise Cancel answers ZAN_NO_DATA without calling the
             // client.
             query(d, h);
             return d.Cancel(h);
         },
         ZAN_ERROR, "キャンセルでエラーになりました。" + diag},
        {"Prepare", 0,
         [](oracle::Driver& d, std::int32_t h) {
             // The date format is set through a prepared ALTER SESSION, so preparing it and
             // executing it fail with different messages.
             return d.SetOption(h, ZAN_OPTION_DATEFORMAT, "YYYY", 0);
         },
         ZAN_ERROR, "oparseでエラーになりました。" + diag},
        {"Execute", 0,
         [](oracle::Driver& d, std::int32_t h) {
             return d.SetOption(h, ZAN_OPTION_DATEFORMAT, "YYYY", 0);
         },
         ZAN_ERROR, "日付書式の設定でエラーになりました。" + diag},
    };
    // The failure is set after Connect, so connecting itself meets no scripted failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.text);
        s().results = {Rows({Col("A", 1, 5)}, {{"x"}})};
        const std::int32_t h = Connect();
        s().failures[c.op] = c.answer;
        EXPECT_EQ(c.run(driver_, h), c.code);
        EXPECT_EQ(ErrorText(h), c.text);
        driver_.Disconnect(h);
    }
}

// A failed Connect still writes the handle, and ZanError on that handle gives the message.
TEST_F(OracleDouble, ConnectAndDisconnectFailures) {
    std::int32_t h = 0;
    s().failures["Open"] = 0;
    EXPECT_EQ(driver_.Connect("srv", "scott", "tiger", &h), ZAN_ERROR);
    EXPECT_EQ(ErrorText(h), "接続できませんでした。\r\n  ORA-01000: scripted failure");
    // The login text could not be allocated: no diagnostic.
    s().failures["Open"] = oci::kNoLoginMemory;
    EXPECT_EQ(driver_.Connect("srv", "scott", "tiger", &h), ZAN_ERROR);
    EXPECT_EQ(ErrorText(h), "メモリが足りないため、続行できません。");
    // The slot of a failed connect is freed by ZanError.
    EXPECT_EQ(ErrorText(h), "");

    h = Connect();
    // Even when closing fails, the connection's slot is released: the second Disconnect finds no
    // connection.
    s().failures["Close"] = oci::kCursorNotClosed;
    EXPECT_EQ(driver_.Disconnect(h), ZAN_ERROR);
    EXPECT_EQ(driver_.Disconnect(h), ZAN_NOT_CONNECT);
}

// A 900-character diagnostic must reach the caller uncut.
TEST_F(OracleDouble, LongDiagnosticsAreKeptWhole) {
    const std::int32_t h = Connect();
    s().diagnostic = "ORA-00904: " + std::string(900, 'x');
    s().failures["Prepare"] = 0;
    Arrays a;
    EXPECT_EQ(driver_.QuerySql(h, ZAN_TRCTL_AUTO, "SELECT A FROM T", &a.cols, nullptr, false),
              ZAN_ERROR);
    EXPECT_EQ(ErrorText(h), "oparseでエラーになりました。\r\n  " + s().diagnostic);
    // Measuring first tells the size the whole text needs.
    std::size_t length = 0;
    // A null buffer with length 0 asks for the size: ZAN_AREA_OVER, with length set to the text
    // plus its terminator.
    EXPECT_EQ(driver_.Error(h, ZAN_ERR_GET, nullptr, &length), ZAN_AREA_OVER);
    EXPECT_EQ(length, ErrorText(h).size() + 1);
}

// With no columns and no default, describing finds nothing, so the query fails with the fetch
// message and an empty diagnostic after the separator.
TEST_F(OracleDouble, AQueryWithoutColumnsFailsWithAnEmptyDiagnostic) {
    const std::int32_t h = Connect();
    s().results = {Rows({}, {})};
    s().otherwise = {};
    Arrays a;
    EXPECT_EQ(driver_.QuerySql(h, ZAN_TRCTL_AUTO, "SELECT FROM T", &a.cols, nullptr, false),
              ZAN_ERROR);
    EXPECT_EQ(ErrorText(h), "検索でエラーになりました。\r\n  ");
}

// Statements and options -----------------------------------------------------------

TEST_F(OracleDouble, ChangesUnderUserControlStayOpenUntilTransact) {
    const std::int32_t h = Connect();
    // Processed count 3 with no columns: the statement is a change.
    s().results = {Result{{}, {}, 3}};
    std::int32_t processed = -1;
    EXPECT_EQ(driver_.QuerySql(h, ZAN_TRCTL_USER, "UPDATE EMP SET SAL = SAL + 1", nullptr,
                               &processed, false),
              ZAN_OK);
    EXPECT_EQ(processed, 3);
    // Under ZAN_TRCTL_USER the driver leaves the change uncommitted until Transact.
    EXPECT_TRUE(oratest::CallsStarting(s(), "Commit").empty());
    EXPECT_EQ(driver_.Transact(h, ZAN_TRANSACT_ROLLBACK), ZAN_OK);
    EXPECT_EQ(oratest::CallsStarting(s(), "Rollback").size(), 1u);
    // Under auto control the driver commits at once.
    s().results = {Result{{}, {}, 2}};
    EXPECT_EQ(driver_.QuerySql(h, ZAN_TRCTL_AUTO, "DELETE FROM EMP", nullptr, &processed, false),
              ZAN_OK);
    EXPECT_EQ(oratest::CallsStarting(s(), "Commit").size(), 1u);
    // No query is open after a change, so Cancel finds nothing to cancel.
    EXPECT_EQ(driver_.Cancel(h), ZAN_NO_DATA);
    // Only commit and rollback are accepted kinds.
    EXPECT_EQ(driver_.Transact(h, 2), ZAN_INVALID_PARAM);
}

// A refused format never reaches the server; an accepted one is sent inside single quotes in ALTER
// SESSION.
TEST_F(OracleDouble, DateFormatIsCheckedBeforeItReachesTheStatement) {
    const std::int32_t h = Connect();
    // 51 characters are refused, while 50 are accepted below.
    EXPECT_EQ(driver_.SetOption(h, ZAN_OPTION_DATEFORMAT, std::string(51, 'Y').c_str(), 0),
              ZAN_INVALID_PARAM);
    EXPECT_EQ(driver_.SetOption(h, ZAN_OPTION_DATEFORMAT, "", 0), ZAN_INVALID_PARAM);
    // A single quote inside the format is refused.
    EXPECT_EQ(driver_.SetOption(h, ZAN_OPTION_DATEFORMAT, "YYYY' || 'X", 0), ZAN_INVALID_PARAM);
    EXPECT_TRUE(Prepared().empty());
    EXPECT_EQ(driver_.SetOption(h, ZAN_OPTION_DATEFORMAT, std::string(50, 'Y').c_str(), 0), ZAN_OK);
    // Double quotes and multibyte text pass through unchanged into the statement.
    EXPECT_EQ(driver_.SetOption(h, ZAN_OPTION_DATEFORMAT, "YYYY\"年\"MM\"月\"DD\"日\"", 0), ZAN_OK);
    EXPECT_EQ(Prepared().back(),
              "Prepare ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY\"年\"MM\"月\"DD\"日\"'");
    s().results = {Rows({Col("A", 1, 5)}, {{"x"}})};
    Arrays a;
    ASSERT_EQ(driver_.QuerySql(h, ZAN_TRCTL_AUTO, "SELECT A FROM T", &a.cols, nullptr, false),
              ZAN_OK);
    // While a query is open the format cannot change.
    EXPECT_EQ(driver_.SetOption(h, ZAN_OPTION_DATEFORMAT, "YYYY", 0), ZAN_IN_QUERY);
    EXPECT_EQ(driver_.SetOption(h, 30, nullptr, 0), ZAN_INVALID_PARAM);
}

// The bind family --------------------------------------------------------------------

TEST_F(OracleDouble, BoundQueryFetchesBatchesIntoTheCallersArrays) {
    const std::int32_t h = Connect();
    std::vector<Row> rows;
    for (int i = 1; i <= 25; ++i) rows.push_back({std::to_string(i), "n" + std::to_string(i)});
    s().results = {Rows({Col("ID", oci::kNumber, 22, 5), Col("NAME", oci::kVarchar2, 8)}, rows)};
    std::int32_t sizes[1000], types[1000];
    std::uint32_t count = 0;
    // Null names with capacity 0 are accepted; the size limit passed is 100.
    ASSERT_EQ(
        driver_.BindSelect(h, "select ID, NAME from T", sizes, nullptr, 0, types, 100, &count),
        ZAN_OK);
    ASSERT_EQ(count, 2u);
    // The ID column with precision 5 is reported as 8 bytes, NAME as its 8 plus 1.
    EXPECT_EQ(sizes[0], 8);
    EXPECT_EQ(sizes[1], 9);
    std::vector<char> ids(10 * 4), names(10 * 9);
    char* arrays[] = {ids.data(), names.data()};
    const std::int32_t asked[] = {4, 9};
    const std::int32_t as[] = {3, 1};  // the id as an integer
    // Ten rows per batch, each row of ID 4 bytes and of NAME 9 bytes in the caller's arrays.
    ASSERT_EQ(driver_.BindDefine(h, arrays, asked, as, 10), ZAN_OK);
    std::vector<std::uint32_t> seen;
    std::uint32_t fetched = 0;
    std::int32_t r;
    std::string lastName;
    std::int32_t lastId = 0;
    while ((r = driver_.BindFetch(h, &fetched)) == ZAN_CONTINUE) {
        seen.push_back(fetched);
        // The last row of the batch sits at inBatch - 1 in both arrays.
        const std::uint32_t inBatch = fetched - (seen.size() > 1 ? seen[seen.size() - 2] : 0);
        std::memcpy(&lastId, ids.data() + 4 * (inBatch - 1), 4);
        lastName = names.data() + 9 * (inBatch - 1);
    }
    EXPECT_EQ(r, ZAN_END);
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{10, 20, 25}));
    EXPECT_EQ(lastId, 25);
    EXPECT_EQ(lastName, "n25");
    // The bound query closes after ZAN_END.
    EXPECT_EQ(driver_.BindFetch(h, &fetched), ZAN_NO_DATA);
}

TEST_F(OracleDouble, BindSelectRefusals) {
    const std::int32_t h = Connect();
    std::int32_t sizes[1000], types[1000];
    std::uint32_t count = 0;
    // A tab after SELECT is not accepted as a query.
    EXPECT_EQ(driver_.BindSelect(h, "SELECT\tA FROM T", sizes, nullptr, 0, types, 10, &count),
              ZAN_NOTALLOW_SQL);
    EXPECT_EQ(driver_.BindSelect(h, "UPDATE T SET A=1", sizes, nullptr, 0, types, 10, &count),
              ZAN_NOTALLOW_SQL);
    // "SELECT " plus 31993 characters is 32000 characters, which is too long.
    EXPECT_EQ(driver_.BindSelect(h, ("SELECT " + std::string(31993, 'A')).c_str(), sizes, nullptr,
                                 0, types, 10, &count),
              ZAN_LONGER_SQL);
    // A ROWID column is refused while describing, with a message and no diagnostic.
    s().results = {Rows({Col("A", 1, 5), Col("R", oci::kRowid, 10)}, {})};
    EXPECT_EQ(driver_.BindSelect(h, "SELECT A, ROWID FROM T", sizes, nullptr, 0, types, 10, &count),
              ZAN_ERROR);
    EXPECT_EQ(ErrorText(h), "ROWID,MLSLABEL型は検索できません。");
}

// Each variable binds by its declared type; the expected bind shows external type, size and, for
// an empty value, the null flag.
TEST_F(OracleDouble, ExecBindsEachVariableByItsType) {
    const std::int32_t h = Connect();
    const char* names[] = {":T", ":N", ":L", ":E", ":D"};
    const std::int32_t number = 7;
    std::string longValue(4, '\0');  // a LONG of length 0
    // A four-byte length precedes abc; the bind size 7 is those four bytes plus three.
    std::string longText = std::string("\x03\0\0\0", 4) + "abc";
    const void* values[] = {"text", &number, longValue.data(), longText.data(), "2024-01-02"};
    const std::int16_t types[] = {96, 3, 8, 8, 12};
    oracle::ExecRequest q;
    q.sql = "insert into T values (:T, :N, :L, :E, :D)";
    q.names = names;
    q.count = 5;
    q.values = values;
    q.types = types;
    q.integerSize = 4;
    s().results = {Result{{}, {}, 1}};
    std::int32_t processed = 0;
    ASSERT_EQ(driver_.Exec(h, q, &processed, false), ZAN_OK);
    EXPECT_EQ(processed, 1);
    // Type 96 binds as 5 with size 255, the integer as 3 with integerSize 4, both LONGs as 94, and
    // type 12 as 5 with size 75.
    EXPECT_EQ(oratest::CallsStarting(s(), "Bind"),
              (std::vector<std::string>{"Bind :T type=5 size=255", "Bind :N type=3 size=4",
                                        "Bind :L type=94 size=10 null", "Bind :E type=94 size=7",
                                        "Bind :D type=5 size=75"}));
    // Exec prepares without running, so only a search for "Prepare" without its space sees it.
    EXPECT_EQ(oratest::CallsStarting(s(), "Prepare").back(),
              "PrepareOnly insert into T values (:T, :N, :L, :E, :D)");
    EXPECT_EQ(oratest::CallsStarting(s(), "Commit").size(), 1u);

    // An unknown variable type fails with the change message and no diagnostic.
    const std::int16_t unknown[] = {999};
    q.count = 1;
    q.types = unknown;
    EXPECT_EQ(driver_.Exec(h, q, nullptr, false), ZAN_ERROR);
    EXPECT_EQ(ErrorText(h), "変更でエラーになりました。");
    // Exec refuses a query and a block the same way.
    q.sql = "SELECT 1 FROM T";
    EXPECT_EQ(driver_.Exec(h, q, nullptr, false), ZAN_NOTALLOW_SQL);
    q.sql = "BEGIN NULL; END;";
    EXPECT_EQ(driver_.Exec(h, q, nullptr, false), ZAN_NOTALLOW_SQL);
    // Only known transaction controls are accepted, so 2 is refused before the SQL is read.
    q.trctl = 2;
    q.sql = "DELETE FROM T";
    EXPECT_EQ(driver_.Exec(h, q, nullptr, false), ZAN_INVALID_PARAM);
}

// widths gets one entry per caller entry: the three columns' widths, 0 for the fourth entry, and
// nothing beyond the four.
TEST_F(OracleDouble, WidthVariantsWriteOneWidthPerCallerEntry) {
    const std::int32_t h = Connect();
    s().results = {Rows({Col("A", 1, 5), Col("N", 2, 22, 9, 2), Col("D", 12, 7)}, {})};
    // Four entries of the caller's arrays; what lies beyond them is not the
    // driver's to write.
    Arrays a(4);
    std::vector<std::int32_t> widths(6, -7);
    ASSERT_EQ(driver_.QuerySql(h, ZAN_TRCTL_AUTO, "SELECT A, N, D FROM T", &a.cols, nullptr, false,
                               widths.data()),
              ZAN_OK);
    // A's 5, N's precision 9, DATE's 75, then 0 for the unused entry; the two -7 values past
    // cols.entries stay untouched.
    EXPECT_EQ(widths, (std::vector<std::int32_t>{5, 9, 75, 0, -7, -7}));
}

}  // namespace
