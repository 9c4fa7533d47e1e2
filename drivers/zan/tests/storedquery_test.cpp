// A stored command made ready to run: the model read from a flat file, the
// run-time values, the count and lock admissions, user SQL on one line, and
// commands of compound files as the reader of those answers them. The
// statements of flat files also run on SQLite, owners attached as databases.
#include "zan/storedquery.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "commandfiles.h"
#include "testsupport/sqlite.h"
#include "testsupport/tempfolder.h"
#include "text/encoding.h"
#include "zan/zan.h"

namespace {

using namespace zantest;
using Blocks = std::vector<std::pair<std::size_t, Block>>;

// Every path is a flat file.
bool NeverCompound(const char*) {
    return false;
}
// Only the predicate is given, so the other members are value-initialized.
const zan::CompoundFiles kFlatOnly{NeverCompound};

// The fixture writes command files into a temporary folder and prepares commands from them. Every
// request asks for double-quoted names and flat-file reading only.
class StoredQuery : public ::testing::Test {
  protected:
    std::string Write(const std::string& bytes) {
        // The counter gives each written file its own name (c0.kqf, c1.kqf, ...), so a test that
        // writes several files never overwrites an earlier one.
        const auto path = dir_ / ("c" + std::to_string(files_++) + ".kqf");
        testsupport::WriteFileBytes(path, bytes);
        return path.string();
    }
    std::int32_t Prepare(const zan::DriverTraits& driver, const std::string& path,
                         std::int32_t kind, const char* values, zan::StoredQuery* out,
                         const char* name = "C") {
        zan::StoredQueryRequest request;
        request.queryKind = kind;
        // The request keeps only the pointer, so the caller's path string must outlive the call.
        request.path = path.c_str();
        request.name = name;
        request.values = values;
        request.select = {"\"", true, true};
        request.compound = &kFlatOnly;
        return zan::PrepareStoredQuery(driver, request, out);
    }

    testsupport::TempFolder dir_;
    int files_ = 0;
};

TEST_F(StoredQuery, ModelOfAVersionTwoCommand) {
    const KindLayout& k = LayoutOf(DB_ORACLE);
    Block first = Item(0, 1);
    first.columnItem = "Name";
    Block last = Item(2, 1);
    last.display = 0;
    last.lines = {{0, 0, 6, 1, "x"}};
    const zan::CommandModel m =
        Load(zan::kOracle, TableFile(k, {{0, first}, {45, last}}, {{1, 0, 3}, {1, 1, 1}}, 2));
    EXPECT_FALSE(m.userSql);
    EXPECT_EQ(m.name, "C");
    // The stored owner names are padded, and the model trims them.
    EXPECT_EQ(m.owners, (std::vector<std::string>{"O", "P"}));  // without the padding
    ASSERT_EQ(m.slots.size(), 254u);
    EXPECT_EQ(m.slots[0].heading, "Name");
    EXPECT_EQ(m.ColumnName(m.slots[0]), "A");
    EXPECT_EQ(m.ColumnName(m.slots[45]), "D");
    EXPECT_EQ(m.OwnerOf(m.slots[45].table), "P");
    // The fourth field of a stored line sets runtime, so this line takes a run-time value.
    EXPECT_EQ(m.slots[45].lines.at(0).runtime, 1);
    // Slot 45 is hidden, so slot 0 is the only displayed slot and lastDisplayed is 1.
    EXPECT_EQ(m.lastDisplayed, 1u);
    for (std::size_t s = 46; s < m.slots.size(); ++s) {
        EXPECT_EQ(m.slots[s].use, 0);
        EXPECT_FALSE(m.slots[s].references[0].IsSet());
    }
    // The join marks its columns and tables.
    EXPECT_TRUE(m.tables[0].hasJoins);
    EXPECT_EQ(m.tables[0].columns[3].join, 1);
    EXPECT_EQ(m.tables[1].columns[1].join, 1);
    // The third table takes part in no join, so its flag stays clear.
    EXPECT_FALSE(m.tables[2].hasJoins);
    // One description entry per slot up to the last displayed one.
    const std::vector<zan::ModelEntry> entries = zan::ModelEntries(m);
    // One entry, because slot 45 lies past the last displayed slot.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].result);
}

TEST_F(StoredQuery, DescriptionEntries) {
    // Slot 0 unused, 1 displayed, 2 used but hidden, 3 displayed: entries for
    // 0 (no result column), 1 and 3.
    Block hidden = Item(0, 2);
    hidden.display = 0;
    hidden.use = 2;
    const zan::CommandModel m = Load(
        zan::kDb2, TableFile(LayoutOf(DB_DB2), {{1, Item(0, 1)}, {2, hidden}, {3, Item(0, 3)}}));
    const std::vector<zan::ModelEntry> entries = zan::ModelEntries(m);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].slot, 0u);
    EXPECT_FALSE(entries[0].result);
    EXPECT_EQ(entries[1].slot, 1u);
    EXPECT_EQ(entries[2].slot, 3u);
    EXPECT_TRUE(entries[2].result);

    // Their names, into arrays of 8-byte names: the owner's, then cut.
    std::vector<std::string> text(16, std::string(8, '#'));
    std::vector<char*> owners, tables, names, titles;
    for (int i = 0; i < 4; ++i) {
        owners.push_back(text[i].data());
        tables.push_back(text[4 + i].data());
        names.push_back(text[8 + i].data());
        titles.push_back(text[12 + i].data());
    }
    ZanColumns columns;
    columns.entries = 4;
    columns.owners = owners.data();
    columns.tables = tables.data();
    columns.names = names.data();
    columns.titles = titles.data();
    // 8 bytes per name, including the terminator.
    columns.nameCapacity = 8;
    zan::CommandModel titled = m;
    // Cutting keeps whole characters. 長い takes six UTF-8 bytes, and 見 would need three more, which
    // with the terminator exceeds the capacity of 8.
    titled.slots[3].heading = "長い見出し";
    zan::DescribeModelNames(titled, zan::ColumnArrays(&columns), true);
    EXPECT_EQ(text[0], std::string(8, '#'));  // no result column
    // The owner, table and column names come from separate arrays, each terminated on its own.
    EXPECT_EQ(std::string(owners[1]) + tables[1] + names[1], "OTA");
    EXPECT_EQ(std::string(names[2]), "K");
    EXPECT_EQ(std::string(titles[2]), "長い");  // six bytes and the terminator fit
}

TEST_F(StoredQuery, RuntimeValues) {
    // Three run-time lines around one stored line.
    Block b = Item(0, 1);
    // Lines whose fourth field is 1 take run-time values. The middle line is stored and must keep
    // "kept" in every case, so values go only to s1, s2 and then slot 1's "3", in that order.
    b.lines = {{0, 0, 6, 1, "s1"}, {0, 0, 6, 0, "kept"}, {1, 0, 6, 1, "s2"}};
    Block c = Item(0, 2);
    c.type = 4;
    c.lines = {{0, 0, 0, 1, "3"}};
    const zan::CommandModel stored =
        Load(zan::kOracle, TableFile(LayoutOf(DB_ORACLE), InSlots({b, c})));
    struct Case {
        const char* label;
        const char* values;
        std::vector<std::string> lines;  // the three run-time lines afterwards
    };
    // Values are split on TAB. An empty field or a missing one leaves the stored text. Extra
    // fields are ignored. A null or empty text changes nothing, and blanks are kept exactly as
    // given.
    const Case cases[] = {
        {"all three", "A\tB\t7", {"A", "B", "7"}},
        {"an empty value keeps the stored one", "A\t\t7", {"A", "s2", "7"}},
        {"a last TAB", "A\t", {"A", "s2", "3"}},
        {"fewer values", "A", {"A", "s2", "3"}},
        {"more values than lines", "A\tB\t7\tX\tY", {"A", "B", "7"}},
        {"an empty text", "", {"s1", "s2", "3"}},
        {"no text", nullptr, {"s1", "s2", "3"}},
        {"blanks around a number", "A\tB\t 7 ", {"A", "B", " 7 "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        zan::CommandModel m = stored;
        ASSERT_TRUE(zan::ApplyConditionValues(zan::kOracle, c.values, &m));
        EXPECT_EQ(m.slots[0].lines[0].value, c.lines[0]);
        EXPECT_EQ(m.slots[0].lines[1].value, "kept");
        EXPECT_EQ(m.slots[0].lines[2].value, c.lines[1]);
        EXPECT_EQ(m.slots[1].lines[0].value, c.lines[2]);
    }

    // Values that would change what the statement does are refused whole.
    const std::string longest(399, 'x');  // an Oracle line holds 399 bytes
    // In each refused text only the third value differs from the accepted cases, and that value
    // lands in slot 1. Terms, a second statement, letters, a dangling exponent, a comment, two
    // numbers and a quoted number are all refused.
    const char* refused[] = {
        "A\tB\t1 OR 1=1", "A\tB\t3; DROP TABLE T", "A\tB\tx", "A\tB\t1e", "A\tB\t--1", "A\tB\t1 2",
        "A\tB\t'1'"};
    for (const char* values : refused) {
        zan::CommandModel m = stored;
        EXPECT_FALSE(zan::ApplyConditionValues(zan::kOracle, values, &m)) << values;
    }
    zan::CommandModel m = stored;
    // A sign, a decimal point and an exponent with its own sign pass in the third value, and the
    // 399-byte first value still fits.
    EXPECT_TRUE(zan::ApplyConditionValues(zan::kOracle, (longest + "\tB\t-1.5E+3").c_str(), &m));
    EXPECT_FALSE(zan::ApplyConditionValues(zan::kOracle, (longest + "x\tB\t1").c_str(), &m));
    // Counted in CP932 bytes: 200 kanji take 400.
    std::string kanji;
    for (int i = 0; i < 200; ++i) kanji += "表";
    // The same length rule, reached through multi-byte characters.
    EXPECT_FALSE(zan::ApplyConditionValues(zan::kOracle, kanji.c_str(), &m));
}

// Which query kinds each driver makes of which commands.
TEST_F(StoredQuery, CountAndLockAdmissions) {
    // The grouped item's groupItem names a qualified column, O.T.A, in the COUNT(DISTINCT) case.
    Block countDistinctGroup = Item(0, 2);
    countDistinctGroup.group = 4;
    countDistinctGroup.groupItem = "O.T.A";
    Block otherTable = Item(1, 2);
    Block alwaysSummed = Item(0, 2);
    alwaysSummed.use = 2;
    alwaysSummed.opFunc = 10;
    Block alwaysDistinct = Item(0, 2);
    alwaysDistinct.use = 2;
    alwaysDistinct.distinct = 1;
    Block refersElsewhere = Item(0, 2);
    refersElsewhere.lines = {{0, 0, 0, 0, "O.U.K"}};
    // refs[2] points this slot's condition at something other than its own table; its line text
    // names O.U.K.
    refersElsewhere.refs[2] = {1, 1};
    flatfix::FileLayout userSql = Schema();
    // A command that holds its own SQL text instead of slots.
    userSql.commands = {flatfix::SqlRecord(3, 1, "C", "SELECT 1 FROM T")};

    struct Command {
        const char* label;
        Blocks blocks;
        std::vector<Join> joins;
        bool userSql = false;
    };
    const Command commands[] = {
        {"one table", InSlots({Item(0, 1)}), {}},
        {"user SQL", {}, {}, true},
        {"COUNT(DISTINCT) group condition", InSlots({Item(0, 1), countDistinctGroup}), {}},
        {"two tables", InSlots({Item(0, 1), otherTable}), {}},
        {"joined tables", InSlots({Item(0, 1)}), {{1, 0, 3}, {1, 1, 1}}},
        {"a function always used", InSlots({Item(0, 1), alwaysSummed}), {}},
        {"distinct always used", InSlots({Item(0, 1), alwaysDistinct}), {}},
        {"a reference to another table", InSlots({Item(0, 1), refersElsewhere}), {}},
    };
    // Short names keep the expectations table readable.
    constexpr std::int32_t OK = ZAN_OK, NO = ZAN_NOTABLE_QUERY, BAD = ZAN_INVALID_PARAM;
    // Per command: data, count and lock for Oracle and DB2, then NEC's lock.
    const std::int32_t expected[][4] = {
        {OK, OK, OK, BAD}, {OK, NO, OK, BAD}, {OK, NO, OK, BAD}, {OK, OK, NO, BAD},
        {OK, OK, NO, BAD}, {OK, OK, NO, BAD}, {OK, OK, NO, BAD}, {OK, OK, NO, BAD},
    };
    for (std::size_t i = 0; i < std::size(commands); ++i) {
        const Command& c = commands[i];
        for (const zan::DriverTraits* d : {&zan::kOracle, &zan::kNec, &zan::kDb2}) {
            SCOPED_TRACE(std::string(c.label) + " / " + std::string(d->name));
            const KindLayout& k = LayoutOf(*d);
            // Each driver needs its own file, laid out with that driver's KindLayout, so the file
            // is written again for every command and driver pair.
            const std::string path =
                Write(c.userSql ? flatfix::FileBytes(k, userSql) : TableFile(k, c.blocks, c.joins));
            zan::StoredQuery q;
            const std::int32_t kinds[] = {ZAN_QUERY_DATA, ZAN_QUERY_COUNT, ZAN_QUERY_DATA_LOCK};
            for (std::size_t j = 0; j < 3; ++j) {
                // For a driver without lockQueries, the lock kind is expected to fail with the
                // fourth column's code, whatever the command.
                const std::int32_t want =
                    j == 2 && !d->lockQueries ? expected[i][3] : expected[i][j];
                // Prepare reuses q across kinds. Each call reports only its own result.
                EXPECT_EQ(Prepare(*d, path, kinds[j], nullptr, &q), want) << "kind " << kinds[j];
            }
        }
    }
}

TEST_F(StoredQuery, ModesOfWhatRuns) {
    const KindLayout& k = LayoutOf(DB_DB2);
    Block grouped = Item(0, 1);
    grouped.group = 1;
    flatfix::FileLayout f = Schema();
    // One file holds three commands, and each case below picks one by name.
    f.commands = {flatfix::TableRecord(k, 3, "Plain", {}, InSlots({Item(0, 1)})),
                  flatfix::TableRecord(k, 3, "Grouped", {}, InSlots({grouped})),
                  flatfix::SqlRecord(3, 1, "Sql", "SELECT A\r\nFROM T\r\n WHERE A\n=1")};
    const std::string path = Write(flatfix::FileBytes(k, f));
    struct Case {
        const char* name;
        std::int32_t kind;
        zan::QueryMode mode;
        bool lock;
        const char* sql;
    };
    // Data and lock queries share the same SQL and differ only in the lock flag. A plain count
    // swaps the column list for COUNT(*), which leaves two spaces. A grouped count keeps the GROUP
    // BY and uses CountByRows, so the caller counts the returned rows.
    const Case cases[] = {
        {"Plain", ZAN_QUERY_DATA, zan::QueryMode::Table, false,
         "SELECT WOW01.\"A\" FROM \"O\".\"T\" WOW01"},
        {"Plain", ZAN_QUERY_DATA_LOCK, zan::QueryMode::Table, true,
         "SELECT WOW01.\"A\" FROM \"O\".\"T\" WOW01"},
        {"Plain", ZAN_QUERY_COUNT, zan::QueryMode::Count, false,
         "SELECT COUNT(*)  FROM \"O\".\"T\" WOW01"},
        {"Grouped", ZAN_QUERY_COUNT, zan::QueryMode::CountByRows, false,
         "SELECT COUNT(*)  FROM \"O\".\"T\" WOW01 GROUP BY WOW01.\"A\""},
        // The stored lines touch: each carries its own spacing; a lone LF stays.
        {"Sql", ZAN_QUERY_DATA, zan::QueryMode::UserSql, false, "SELECT AFROM T WHERE A\n=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.kind));
        zan::StoredQuery q;
        ASSERT_EQ(Prepare(zan::kDb2, path, c.kind, nullptr, &q, c.name), ZAN_OK);
        EXPECT_EQ(q.mode, c.mode);
        EXPECT_EQ(q.lock, c.lock);
        EXPECT_EQ(q.sql, c.sql);
        // Commands read from flat files are never marked described in these cases.
        EXPECT_FALSE(q.described);
    }
}

TEST_F(StoredQuery, ArgumentsFilesAndLocks) {
    const KindLayout& k = LayoutOf(DB_NEC);
    const std::string path = Write(TableFile(k, InSlots({Item(0, 1)})));
    zan::StoredQuery q;
    // 3 is not a query kind this driver accepts.
    EXPECT_EQ(Prepare(zan::kNec, path, 3, nullptr, &q), ZAN_INVALID_PARAM);
    EXPECT_EQ(Prepare(zan::kNec, path, ZAN_QUERY_DATA, nullptr, &q, ""), ZAN_INVALID_PARAM);
    // 24 CP932 bytes are a name; 25 are not.
    const std::string twelve = "表表表表表表表表表表表表";
    // Twelve kanji take 24 CP932 bytes, which is a valid length. This one is just not in the file,
    // so the lookup fails.
    EXPECT_EQ(Prepare(zan::kNec, path, ZAN_QUERY_DATA, nullptr, &q, twelve.c_str()),
              ZAN_COM_NOTFOUND);
    EXPECT_EQ(Prepare(zan::kNec, path, ZAN_QUERY_DATA, nullptr, &q, (twelve + "x").c_str()),
              ZAN_INVALID_PARAM);
    // A 261-character path is refused before any file is opened.
    EXPECT_EQ(Prepare(zan::kNec, std::string(261, 'p'), ZAN_QUERY_DATA, nullptr, &q),
              ZAN_INVALID_PARAM);
    EXPECT_EQ(Prepare(zan::kNec, (dir_ / "none.kqf").string(), ZAN_QUERY_DATA, nullptr, &q),
              ZAN_FILE_ERROR);
    // A file laid out for NEC is not a command file for the Oracle driver.
    EXPECT_EQ(Prepare(zan::kOracle, path, ZAN_QUERY_DATA, nullptr, &q), ZAN_NOT_COMFILE);
    // With an unknown command name, the missing command is the result, not the values.
    EXPECT_EQ(Prepare(zan::kNec, path, ZAN_QUERY_DATA, "x", &q, "D"), ZAN_COM_NOTFOUND);

    // A used slot naming a column the file's column list leaves out.
    flatfix::FileLayout f = Schema();
    f.columns.pop_back();
    f.commands = {flatfix::TableRecord(k, 3, "C", {}, InSlots({Item(2, 1)}))};
    // A file whose used slot names a column missing from its column list is reported as a file
    // error, not as a bad argument.
    EXPECT_EQ(Prepare(zan::kNec, Write(flatfix::FileBytes(k, f)), ZAN_QUERY_DATA, nullptr, &q),
              ZAN_FILE_ERROR);

    // A file another holds for a rewrite is not waited for.
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    // An exclusive holder makes the preparation fail at once instead of blocking.
    EXPECT_EQ(Prepare(zan::kNec, path, ZAN_QUERY_DATA, nullptr, &q), ZAN_FILE_ERROR);
    ::flock(fd, LOCK_UN);
    ASSERT_EQ(::flock(fd, LOCK_SH), 0);  // readers share
    EXPECT_EQ(Prepare(zan::kNec, path, ZAN_QUERY_DATA, nullptr, &q), ZAN_OK);
    ::close(fd);
}

// A reader of compound files as a test sets it up.
struct CompoundDouble {
    static inline ZanStoredCommand answer{};
    static inline std::string sql;
    static inline std::int32_t result = ZAN_OK;
    static inline std::vector<ZanNecColumn> nec;
    static inline std::vector<std::string> calls;

    static std::int32_t Read(std::int32_t code, std::int32_t kind, const char*, const char* name,
                             const char* values, const char* quote, ZanStoredCommand* command,
                             const ZanColumns*) {
        // Each call is logged with its code, kind, name, values (or "-" for null) and quote, so
        // tests can compare the exact arguments.
        calls.push_back("read " + std::to_string(code) + " " + std::to_string(kind) + " " + name +
                        " " + (values ? values : "-") + " " + quote);
        *command = answer;
        // The SQL is handed out as a fresh strdup copy, not a pointer into the static string.
        command->sql = strdup(sql.c_str());
        return result;
    }
    static std::int32_t ReadNec(std::int32_t code, std::int32_t kind, const char* path,
                                const char* name, const char* values, const char* quote,
                                ZanStoredCommand* command, const ZanColumns* columns,
                                ZanNecColumn* out, std::uint32_t entries) {
        calls.push_back("nec " + std::to_string(entries));
        // At most entries columns are copied, so out is never written past the size the caller
        // offered.
        for (std::size_t i = 0; i < nec.size() && i < entries; ++i) out[i] = nec[i];
        return Read(code, kind, path, name, values, quote, command, columns);
    }
};

bool AlwaysCompound(const char*) {
    return true;
}

TEST_F(StoredQuery, CommandsOfCompoundFiles) {
    // The predicate, then an empty member, then the two readers.
    const zan::CompoundFiles compound{AlwaysCompound, nullptr, CompoundDouble::Read,
                                      CompoundDouble::ReadNec};
    auto prepare = [&](const zan::DriverTraits& d, std::int32_t kind, bool canSelect,
                       zan::StoredQuery* q) {
        zan::StoredQueryRequest request;
        request.queryKind = kind;
        request.path = "x.kqf";
        request.name = "名前";
        request.values = "v1\tv2";
        request.select.quote = "`";
        request.compound = &compound;
        request.canSelect = canSelect;
        return zan::PrepareStoredQuery(d, request, q);
    };
    // Calls from earlier tests are cleared so that back() and the index below refer to this test's
    // calls.
    CompoundDouble::calls.clear();

    // A table command: the statement as given, its columns described.
    CompoundDouble::answer = {0, 1, 3, nullptr};
    CompoundDouble::sql = "SELECT A, B, C FROM T GROUP BY A, B, C";
    zan::StoredQuery q;
    ASSERT_EQ(prepare(zan::kOracle, ZAN_QUERY_COUNT, true, &q), ZAN_OK);
    EXPECT_EQ(q.sql, CompoundDouble::sql);
    EXPECT_EQ(q.mode, zan::QueryMode::CountByRows);
    EXPECT_TRUE(q.described);
    // Three entries, one per column of the given statement.
    EXPECT_EQ(zan::ModelEntries(q.model).size(), 3u);
    // The name, values and quote reach the reader unchanged.
    EXPECT_EQ(CompoundDouble::calls.back(), "read 1 1 名前 v1\tv2 `");
    ASSERT_EQ(prepare(zan::kOracle, ZAN_QUERY_DATA, true, &q), ZAN_OK);
    EXPECT_EQ(q.mode, zan::QueryMode::Table);

    // User SQL: Oracle drops every line break, NEC and DB2 CR LF pairs.
    CompoundDouble::answer = {1, 0, 0, nullptr};
    CompoundDouble::sql = "SELECT A\r\nFROM T\nWHERE\rA=1";
    ASSERT_EQ(prepare(zan::kOracle, ZAN_QUERY_DATA, true, &q), ZAN_OK);
    // Oracle removes CR LF pairs and lone LFs and CRs alike.
    EXPECT_EQ(q.sql, "SELECT AFROM TWHEREA=1");
    EXPECT_EQ(q.mode, zan::QueryMode::UserSql);
    EXPECT_FALSE(q.described);
    ASSERT_EQ(prepare(zan::kDb2, ZAN_QUERY_DATA, true, &q), ZAN_OK);
    // DB2 removes only the CR LF pair. The lone LF and CR stay.
    EXPECT_EQ(q.sql, "SELECT AFROM T\nWHERE\rA=1");
    // User SQL gives no count query.
    EXPECT_EQ(prepare(zan::kDb2, ZAN_QUERY_COUNT, true, &q), ZAN_NOTABLE_QUERY);
    // An NEC server without SELECT runs no user SQL.
    EXPECT_EQ(prepare(zan::kNec, ZAN_QUERY_DATA, false, &q), ZAN_NOT_CAPABLE);

    // Such a server has its columns laid out from the stored types.
    CompoundDouble::answer = {0, 0, 2, nullptr};
    CompoundDouble::sql = "SELECT A, B FROM T";
    CompoundDouble::nec = {{9, 10, 2, 1, 0}, {0, 20, 0, 1, 6}};
    ASSERT_EQ(prepare(zan::kNec, ZAN_QUERY_DATA, false, &q), ZAN_OK);
    // NEC's reader is offered room for 255 columns and then calls Read, which is why its entry is
    // second to last.
    EXPECT_EQ(CompoundDouble::calls[CompoundDouble::calls.size() - 2], "nec 255");
    ASSERT_EQ(q.necColumns.size(), 2u);
    EXPECT_EQ(q.model.slots[0].type, 9);
    EXPECT_EQ(q.model.slots[0].length, 12);  // a decimal's sign and point
    // A column that is not a decimal keeps its stored length of 20.
    EXPECT_EQ(q.model.slots[1].length, 20);
    EXPECT_EQ(q.model.slots[1].function, 6);

    // The reader's failures are the answer.
    CompoundDouble::result = ZAN_COM_NOTFOUND;
    EXPECT_EQ(prepare(zan::kDb2, ZAN_QUERY_DATA, true, &q), ZAN_COM_NOTFOUND);
    // The static result is reset so that later uses of the double succeed again.
    CompoundDouble::result = ZAN_OK;
}

// The statements run on SQLite, each driver's way of writing names, and
// run-time values stay values.
class OnSqlite : public StoredQuery {
  protected:
    void SetUp() override {
        // The in-memory database attached as SHOP lets owner-qualified names such as SHOP.EMP
        // resolve. O'Brien and a department named like a quoted condition check that values with
        // quotes stay literals.
        db_.Exec(
            "ATTACH DATABASE ':memory:' AS SHOP;"
            "CREATE TABLE SHOP.EMP(ENAME TEXT, SAL INTEGER, DEPTNO INTEGER);"
            "CREATE TABLE SHOP.DEPT(DEPTNO INTEGER, DNAME TEXT);"
            "INSERT INTO SHOP.DEPT VALUES(10, '営業部'), (20, '開発部'),"
            " (40, 'x'' OR ''1''=''1');"
            "INSERT INTO SHOP.EMP VALUES('山田', 300, 10), ('鈴木', 450, 20), ('佐藤', 200, 10),"
            " ('O''Brien', 100, 20), ('田中', 500, 40);");
    }

    // EMP.ENAME and DEPT.DNAME shown, ordered by name; SAL >= a run-time
    // value (stored 0) and DNAME = a run-time value (stored 営業部); the
    // tables joined on DEPTNO.
    std::string File(const zan::DriverTraits& d) {
        const KindLayout& k = LayoutOf(d);
        flatfix::FileLayout f;
        f.owners = {"SHOP"};
        f.tables = {{0, "EMP"}, {0, "DEPT"}};
        f.columnCounts = {3, 2};
        f.columns = {
            {0, 1, "ENAME"}, {0, 2, "SAL"}, {0, 3, "DEPTNO"}, {1, 1, "DEPTNO"}, {1, 2, "DNAME"}};
        // Each driver has its own type codes for text and numbers.
        const int text = TypeOf(d, zan::TypeClass::Character);
        const int number = TypeOf(d, zan::TypeClass::Numeric);
        Block name = Item(0, 1);
        name.type = text;
        name.sort = 1;
        Block salary = Item(0, 2);
        salary.type = number;
        salary.display = 0;
        salary.lines = {{0, 0, 2, 1, "0"}};
        Block department = Item(1, 2);
        department.type = text;
        // The stored condition value is written in CP932, as the file holds it.
        department.lines = {{0, 0, 6, 1, Utf8ToCp932("営業部").value()}};
        // G groups by DNAME with no condition, so it yields one row per department that has
        // employees: three.
        Block grouped = department;
        grouped.group = 1;
        grouped.lines.clear();
        f.commands = {flatfix::TableRecord(k, 3, "C", {{1, 0, 3}, {1, 1, 1}},
                                           InSlots({name, salary, department})),
                      flatfix::TableRecord(k, 3, "G", {{1, 0, 3}, {1, 1, 1}}, InSlots({grouped}))};
        return Write(flatfix::FileBytes(k, f));
    }

    struct Dialect {
        const zan::DriverTraits* driver;
        const char* quote;
    };
    // Oracle writes names unquoted, NEC quoted, and DB2 is tried both ways.
    static constexpr Dialect kDialects[] = {
        {&zan::kOracle, ""}, {&zan::kNec, "\""}, {&zan::kDb2, "\""}, {&zan::kDb2, ""}};

    std::int32_t Run(const Dialect& dialect, const std::string& path, const char* name,
                     std::int32_t kind, const char* values, std::vector<std::string>* rows) {
        zan::StoredQueryRequest request;
        request.queryKind = kind;
        request.path = path.c_str();
        request.name = name;
        request.values = values;
        request.select = {dialect.quote, true, true};
        request.compound = &kFlatOnly;
        zan::StoredQuery q;
        const std::int32_t r = zan::PrepareStoredQuery(*dialect.driver, request, &q);
        // SQL runs only when preparation succeeds, so a failing case leaves rows as the caller
        // passed them.
        if (r == ZAN_OK) *rows = db_.Query(q.sql);
        return r;
    }

    testsupport::SqliteDb db_;
};

TEST_F(OnSqlite, RuntimeValuesAndHostileOnes) {
    using Rows = std::vector<std::string>;
    struct Case {
        const char* label;
        std::optional<std::string> values;
        std::int32_t result;
        Rows rows;
    };
    // Traces for "both values": SAL >= 250 and 営業部 leave only 山田 (300), while 佐藤 (200) drops out.
    // Rows are ordered by name in byte order, so O'Brien comes before 鈴木. The quoted value matches
    // department 40's literal name and finds only 田中. Refused values give ZAN_NO_MEMORY and no
    // rows.
    const Case cases[] = {
        {"both values", "250\t営業部", ZAN_OK, {"山田|営業部"}},
        {"the stored salary", "\t開発部", ZAN_OK, {"O'Brien|開発部", "鈴木|開発部"}},
        {"the stored department", "250", ZAN_OK, {"山田|営業部"}},
        {"no values", std::nullopt, ZAN_OK, {"佐藤|営業部", "山田|営業部"}},
        {"a value too many", "0\t開発部\t1", ZAN_OK, {"O'Brien|開発部", "鈴木|開発部"}},
        {"a quote that would end the literal", "0\tx' OR '1'='1", ZAN_OK, {"田中|x' OR '1'='1"}},
        {"a term instead of a number", "1 OR 1=1\t営業部", ZAN_NO_MEMORY, {}},
        // NEC and DB2 lines hold 99 bytes, Oracle lines 399.
        {"the longest line", "0\t" + std::string(99, 'x'), ZAN_OK, {}},
        {"a line too long", "0\t" + std::string(400, 'x'), ZAN_NO_MEMORY, {}},
    };
    for (const Dialect& dialect : kDialects) {
        const std::string path = File(*dialect.driver);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(dialect.driver->name) + " [" + dialect.quote + "] " + c.label);
            Rows rows;
            EXPECT_EQ(Run(dialect, path, "C", ZAN_QUERY_DATA,
                          c.values ? c.values->c_str() : nullptr, &rows),
                      c.result);
            EXPECT_EQ(rows, c.rows);
        }
        // A hundred bytes are too long for the short lines only.
        Rows rows;
        // 100 bytes overflow only the 99-byte NEC and DB2 lines.
        EXPECT_EQ(
            Run(dialect, path, "C", ZAN_QUERY_DATA, ("0\t" + std::string(100, 'x')).c_str(), &rows),
            dialect.driver == &zan::kOracle ? ZAN_OK : ZAN_NO_MEMORY);
    }
}

TEST_F(OnSqlite, Counts) {
    for (const Dialect& dialect : kDialects) {
        SCOPED_TRACE(std::string(dialect.driver->name) + " [" + dialect.quote + "]");
        const std::string path = File(*dialect.driver);
        std::vector<std::string> rows;
        // SAL >= 0 in 開発部 matches O'Brien and 鈴木, so the count is 2.
        ASSERT_EQ(Run(dialect, path, "C", ZAN_QUERY_COUNT, "0\t開発部", &rows), ZAN_OK);
        EXPECT_EQ(rows, (std::vector<std::string>{"2"}));
        // A grouped count gives a row per group: the driver counts them.
        ASSERT_EQ(Run(dialect, path, "G", ZAN_QUERY_COUNT, nullptr, &rows), ZAN_OK);
        // One row per group: 営業部, 開発部 and the quoted name.
        EXPECT_EQ(rows.size(), 3u);
    }
}

}  // namespace
