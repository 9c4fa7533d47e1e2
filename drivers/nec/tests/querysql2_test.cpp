// ZanQuerySQL2: SELECT text whose host variables are laid out from the
// 41-byte column description records the data object writes from its
// command's columns.
#include <string>
#include <vector>

#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "necfixture.h"
#include "testsupport/testing.h"
#include "text/encoding.h"

namespace nectest {
namespace {

using coretest::Create;

// By default a Column is displayed, has no operator and no aggregate, and has the item "ITEM".
struct Column {
    SHORT type;
    LONG length;
    SHORT scale;
    LONG display = 1;
    SHORT op = 0;        // 1 to 4: * / + -
    SHORT function = 0;  // 1 AVG, 2 COUNT(*), 3 COUNT(DISTINCT), 4 MAX, 5 MIN, 6 SUM
    const char* item = "ITEM";
};

// The record of one command column: type, length, scale, display flag,
// operator, function and the column item, from the column's own properties.
std::string Record(const Column& layout) {
    // The values are set on the real column object and read back from it, so each record carries
    // what the object holds rather than the raw Column fields.
    auto c = Create<IColumnInfo>(CLSID_ColumnInfo);
    c->put_Type(layout.type);
    c->put_Length(layout.length);
    c->put_Scale(layout.scale);
    c->put_Display(layout.display);
    c->put_ColumnItem(BSTR(layout.item));
    ComPtr<IDispatch> d;
    // The operator and function belong to a separate setting object, fetched as IDispatch and
    // queried for IColumnSetting.
    c->GetSetting(d.put());
    ComPtr<IColumnSetting> s = d.As<IColumnSetting>();
    s->put_Operator(layout.op);
    s->put_Function(layout.function);

    SHORT type = 0, scale = 0, op = 0, function = 0;
    LONG length = 0, display = 0;
    BSTR item;
    c->get_Type(&type);
    c->get_Length(&length);
    c->get_Scale(&scale);
    c->get_Display(&display);
    c->get_ColumnItem(&item);
    s->get_Operator(&op);
    s->get_Function(&function);
    // The zero-filled record holds type at 0, the low 16 bits of the length at 2, scale at 4, and
    // one byte each for display, operator and function at 6 to 8. The item takes the rest from 9.
    std::string r(kZanColumnRecord, '\0');
    auto* p = reinterpret_cast<unsigned char*>(r.data());
    necrdb::Store16(p, static_cast<std::uint16_t>(type));
    necrdb::Store16(p + 2, static_cast<std::uint32_t>(length) & 0xFFFF);
    necrdb::Store16(p + 4, static_cast<std::uint16_t>(scale));
    p[6] = static_cast<unsigned char>(display);
    p[7] = static_cast<unsigned char>(op);
    p[8] = static_cast<unsigned char>(function);
    // Truncating the item to 31 keeps at least one zero byte in the 32-byte field that runs from
    // offset 9 to 41.
    const std::string cp = Utf8ToCp932Lossy(Cp932Truncate(item.view(), 31));
    r.replace(9, cp.size(), cp);
    return r;
}

// The records are simply put end to end; the count goes to the driver as a separate argument.
std::string Records(const std::vector<Column>& columns) {
    std::string out;
    for (const Column& c : columns) out += Record(c);
    return out;
}

class QuerySql2Test : public NecTest {
  protected:
    std::int32_t Run(std::int32_t h, const std::string& sql, const std::vector<Column>& columns,
                     Arrays& a) {
        const std::string records = Records(columns);
        return driver_.QuerySql2(h, ZAN_TRCTL_AUTO, sql.c_str(),
                                 reinterpret_cast<const unsigned char*>(records.data()),
                                 static_cast<std::uint32_t>(columns.size()), &a.z);
    }
};

TEST_F(QuerySql2Test, ScaledAndIntegerTypesUnderEachOperatorAndAggregate) {
    // The last Environment field is false, so the layout must come from the records rather than
    // from a describe by the server.
    const std::int32_t h = Connect(RDB_RIQS1, {"A6", "RQ", false, false});
    // On RIQS numbers take at most 33 characters.
    struct Case {
        Column column;
        std::int32_t type, size, scale;
    } cases[] = {
        {{5, 35, 5}, 5, 35, 5},             // 33,3 by the length rule
        {{5, 35, 5, 1, 1}, 5, 35, 5},       // "*" keeps the scale: 33,5
        {{5, 10, 0, 1, 1}, 5, 12, 0},       // "*" without a scale: the length rule, 10,0
        {{5, 40, 0, 1, 0, 6}, 5, 34, 0},    // SUM: 32,0
        {{5, 40, 5, 1, 0, 1}, 5, 34, 5},    // AVG: the length rule, 32,0
        {{19, 35, 5, 1, 0, 3}, 19, 35, 5},  // COUNT(DISTINCT) keeps the scale
        {{8, 4, 0, 1, 1}, 8, 34, -1},       // "*" on an integer: 32,0
        {{8, 4, 0, 1, 2}, 8, 13, -1},       // "/": 11
        {{7, 2, 0}, 7, 8, -1},              // 6
        {{0, 300, 0}, 0, 257, -1},          // cut to 255
        {{1, 10, 0, 1, 0, 2}, 5, 34, -1},   // COUNT(*) of text: a count
        {{2, 20, 0}, 2, 22, -1},            // national: 10 characters
        {{12, 22, 0}, 12, 24, 0},
    };
    for (const Case& c : cases) {
        Arrays a;
        ASSERT_EQ(Run(h, "SELECT 1 FROM ITEMS", {c.column}, a), ZAN_OK)
            << c.column.type << "," << c.column.length << " " << ErrorOf(h);
        EXPECT_EQ(a.types[0], c.type) << c.column.type << "," << c.column.length;
        EXPECT_EQ(a.sizes[0], c.size) << c.column.type << "," << c.column.length;
        EXPECT_EQ(a.scales[0], c.scale) << c.column.type << "," << c.column.length;
        // Every case gives one column, so the second entry keeps its -1 and shows that only one
        // entry was written.
        EXPECT_EQ(a.sizes[1], -1);
        EXPECT_EQ(driver_.Cancel(h), ZAN_OK);
    }
    Arrays a;
    // An unknown type 14 fails the whole call and leaves no cursor behind.
    EXPECT_EQ(Run(h, "SELECT 1 FROM ITEMS", {{14, 4, 0}}, a), ZAN_COL_ERROR);
    EXPECT_EQ(Fetch(h).code, ZAN_NO_DATA);
}

TEST_F(QuerySql2Test, HiddenColumnsArePassedOverAndRowsFetched) {
    const std::int32_t h = Connect(RDB_RIQS1, {"A6", "RQ", false, false});
    Arrays a;
    // The second column has display 0, so it takes no entry, and PRICE's layout lands in the
    // second entry.
    ASSERT_EQ(Run(h, "SELECT NAME, PRICE FROM ITEMS ORDER BY ID",
                  {{1, 20, 0, 1, 0, 0, "品名の長い見出しですね"}, {8, 4, 0, 0}, {5, 7, 2}}, a),
              ZAN_OK)
        << ErrorOf(h);
    // The buffer takes the column item: 20 CP932 bytes and the terminator.
    EXPECT_EQ(std::vector<std::int32_t>(a.sizes.begin(), a.sizes.begin() + 3),
              (std::vector<std::int32_t>{23, 9, -1}));
    EXPECT_EQ(a.Name(0), "") << "the caller keeps its own names";
    // The hidden column gets no value, and NAME's NULL in row 3 reads as empty text.
    EXPECT_EQ(Rows(h, 2), (std::vector<std::string>{"pen|1.50", "ink|12.25", "|-2.00"}));
}

TEST_F(QuerySql2Test, CountIsTheServersUnlessTheTextGroupsOutsideLiteralsAndNames) {
    // GROUP_ID holds 1, 1 and 2, giving 3 rows in 2 groups. A column is also named "GROUP BY" to
    // test that quoted names are not read as grouping.
    Exec(
        "CREATE TABLE G(GROUP_ID INTEGER, \"GROUP BY\" CHAR(2));"
        "INSERT INTO G VALUES(1, 'a'); INSERT INTO G VALUES(1, 'b'); INSERT INTO G VALUES(2, "
        "'a');");
    const std::int32_t h = Connect(RDB_RIQS1, {"A6", "RQ", false, false});
    struct Case {
        const char* sql;
        const char* count;
    } cases[] = {
        {"SELECT COUNT(*) FROM G", "3"},
        {"select count(*) FROM G GROUP  BY GROUP_ID", "2"},
        {"SELECT COUNT(*) FROM G WHERE GROUP_ID = 1", "2"},
        {"SELECT COUNT(*) FROM G WHERE \"GROUP BY\" <> 'GROUP BY'", "3"},
        {"SELECT COUNT(DISTINCT GROUP_ID) FROM G", "2"},
    };
    for (const Case& c : cases) {
        Arrays a;
        // Two records are given, but a count query lays out only one column.
        ASSERT_EQ(Run(h, c.sql, {{1, 10, 0}, {5, 7, 2}}, a), ZAN_OK) << c.sql << ErrorOf(h);
        EXPECT_EQ(a.types[0], 5);
        EXPECT_EQ(a.sizes[1], -1) << "a count has one column";
        const Row row = Fetch(h, 1);
        EXPECT_EQ(row.code, ZAN_END) << c.sql;
        EXPECT_EQ(row.values[0], c.count) << c.sql;
    }
}

TEST_F(QuerySql2Test, TextAndRecordsAreChecked) {
    const std::int32_t h = Connect(RDB_RIQS1, {"A6", "RQ", false, false});
    // The journal's size is taken before the calls, so the last check proves that no refused call
    // sent anything.
    const std::size_t sent = necrdb::Journal().size();
    Arrays a;
    // A leading space is enough to refuse the text, just as an UPDATE is.
    EXPECT_EQ(Run(h, " SELECT 1 FROM ITEMS", {{1, 10, 0}}, a), ZAN_NOTALLOW_SQL);
    EXPECT_EQ(Run(h, "UPDATE ITEMS SET ID = 1", {{1, 10, 0}}, a), ZAN_NOTALLOW_SQL);
    // This text is 35 + 3440 + 1 = 3476 bytes and is refused for length even with no records at
    // all.
    EXPECT_EQ(Run(h, "SELECT 1 FROM ITEMS WHERE NAME <> '" + std::string(3440, 'x') + "'", {}, a),
              ZAN_LONGER_SQL);
    // A column item that fills its field without a terminator.
    std::string records = Record({1, 10, 0});
    // All 32 bytes of the item field become 'A', so no terminator is left in the field.
    records.replace(9, 32, std::string(32, 'A'));
    EXPECT_EQ(driver_.QuerySql2(h, ZAN_TRCTL_AUTO, "SELECT 1 FROM ITEMS",
                                reinterpret_cast<const unsigned char*>(records.data()), 1, &a.z),
              ZAN_INVALID_PARAM);
    // A transaction control of 2 is refused before the null records with a count of 0 come into
    // play.
    EXPECT_EQ(driver_.QuerySql2(h, 2, "SELECT 1 FROM ITEMS", nullptr, 0, &a.z), ZAN_INVALID_PARAM);
    EXPECT_EQ(necrdb::Journal().size(), sent) << "nothing reached the server";
}

// GROUP BY counts only as two whole words in any case, with any whitespace between them, outside
// string literals (where '' escapes a quote) and outside quoted names.
TEST(GroupBy, IsFoundOnlyOutsideLiteralsAndQuotedNames) {
    struct Case {
        const char* sql;
        bool grouped;
    } cases[] = {
        {"SELECT COUNT(*) FROM T GROUP BY A", true},
        {"SELECT COUNT(*) FROM T group\tby A", true},
        {"SELECT COUNT(*) FROM T WHERE GROUP_ID = 1", false},
        {"SELECT COUNT(*) FROM T WHERE A = 'x GROUP BY y'", false},
        {"SELECT COUNT(*) FROM T WHERE A = 'it''s GROUP BY'", false},
        {"SELECT COUNT(*) FROM \"GROUP BY\"", false},
        {"SELECT COUNT(*) FROM T WHERE A = 'it''s' GROUP BY A", true},
        {"SELECT COUNT(*) FROM MYGROUP BY_X", false},
        {"SELECT COUNT(*) FROM T GROUPBY", false},
    };
    for (const Case& c : cases) EXPECT_EQ(nec::HasGroupBy(c.sql), c.grouped) << c.sql;
}

}  // namespace
}  // namespace nectest
