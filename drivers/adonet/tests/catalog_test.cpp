// Catalog answers of the bridge object: one line per procedure row.
#include <gmock/gmock.h>

#include <thread>

#include "bridge.h"
#include "testsupport/sqlite.h"
#include "typemap.h"

namespace adonettest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Every catalog test starts connected; an ASSERT failing in SetUp stops the test. Lines holds one
// text per row, with fields separated by TAB.
class CatalogTest : public BridgeTest {
  protected:
    void SetUp() override { ASSERT_EQ(Connect(), ZAN_OK) << Error(); }

    // ret starts at 99 so that a member which never writes it fails the check.
    std::optional<std::vector<std::string>> Answer(LONG kind, const std::string& name) {
        LONG ret = 99;
        auto lines = Lines(kind, name, &ret);
        EXPECT_EQ(ret, ZAN_OK) << Error();
        return lines;
    }
};

TEST_F(CatalogTest, OwnersAndTables) {
    // dbo holds three tables, each listed by the procedure: its owner once.
    EXPECT_THAT(Answer(ZAN_INFO_OWNER, "").value(), ElementsAre("dbo", "sales"));
    // Each table line is the owner, a TAB, then the table name. The odd name we'ird;x comes back
    // exactly as stored.
    EXPECT_THAT(Answer(ZAN_INFO_TABLE, "sales").value(),
                ElementsAre("sales\tcustomers", "sales\torders"));
    EXPECT_THAT(Answer(ZAN_INFO_TABLE, "dbo").value(), ElementsAre("dbo\tT", "dbo\twe'ird;x"));
    // An owner without tables stores no array at all.
    EXPECT_EQ(Answer(ZAN_INFO_TABLE, "nobody"), std::nullopt);
}

// phone's type is not in the map, so it shows provider type -1 and size 0. The decimal amount
// shows provider type 5, size 12 and scale 2. The last field is 0 for the id columns and 1 for the
// others.
TEST_F(CatalogTest, ColumnsCarryTheProviderTypeOfTheirSystemType) {
    // int identity is an int (8), varchar 22, sysname an nvarchar (12); a
    // type the map does not know is -1.
    EXPECT_THAT(
        Answer(ZAN_INFO_COL, "dbo.T").value(),
        ElementsAre("T\tid\t8\t4\t0\t0", "T\tname\t22\t50\t0\t1", "T\towner_name\t12\t256\t0\t1",
                    "T\tphone\t-1\t0\t0\t1", "T\tlabel\t12\t200\t0\t1"));
    EXPECT_THAT(Answer(ZAN_INFO_COL, "sales.orders").value(),
                ElementsAre("orders\tid\t8\t4\t0\t0", "orders\tcustomer_id\t8\t4\t0\t1",
                            "orders\tamount\t5\t12\t2\t1"));
}

// Each index line repeats owner and table, then the table, the index name and its column. A
// foreign-key line gives the referenced table and key first, then the referring table, its key and
// its column.
TEST_F(CatalogTest, IndexesKeysAndTheForeignKeysThatReferToATable) {
    // The statistics row of the table comes first, its index fields empty.
    EXPECT_THAT(Answer(ZAN_INFO_INDEX, "dbo.T").value(),
                ElementsAre("dbo\tT\t\t\t\t2\t", "dbo\tT\tT\tIX_T_name\tname\t\t0",
                            "dbo\tT\tT\tPK_T\tid\t\t0"));
    EXPECT_THAT(Answer(ZAN_INFO_KEY, "dbo.T").value(), ElementsAre("dbo\tT\tPK_T\tid\t1\t0"));
    EXPECT_THAT(
        Answer(ZAN_INFO_FKEY, "sales.customers").value(),
        ElementsAre("sales\tcustomers\tPK_customers\tid\t1\tsales\torders\tFK_orders_0\tcustomer_id"
                    "\t1\t0"));
    // orders holds a foreign key but no table refers to it.
    EXPECT_THAT(Answer(ZAN_INFO_FKEY, "sales.orders").value(), IsEmpty());
}

// Without an owner, "orders" is still found under sales. An unknown table gives an empty list; an
// unknown owner for ZAN_INFO_TABLE gives no array at all.
TEST_F(CatalogTest, ANameWithoutOwnerTakesOwnerAndTableFromTheRows) {
    EXPECT_THAT(Answer(ZAN_INFO_KEY, "orders").value(),
                ElementsAre("sales\torders\tPK_orders\tid\t1\t0"));
    EXPECT_THAT(Answer(ZAN_INFO_COL, "customers").value(),
                ElementsAre("customers\tid\t8\t4\t0\t0", "customers\tname\t12\t80\t0\t1"));
    EXPECT_THAT(Answer(ZAN_INFO_INDEX, "missing").value(), IsEmpty());
}

// Names made of quotes and semicolons only fail to match. T still has its five columns afterwards,
// so no text of a name was run as SQL.
TEST_F(CatalogTest, NamesReachTheProcedureAsValues) {
    EXPECT_THAT(Answer(ZAN_INFO_COL, "dbo.we'ird;x").value(),
                ElementsAre("we'ird;x\tc\t8\t4\t0\t1"));
    EXPECT_THAT(Answer(ZAN_INFO_KEY, "dbo.T'; DROP TABLE T; --").value(), IsEmpty());
    EXPECT_THAT(Answer(ZAN_INFO_TABLE, "dbo' OR '1'='1"), std::nullopt);
    EXPECT_EQ(Answer(ZAN_INFO_COL, "dbo.T").value().size(), 5u);

    // A TAB or line break inside a name would split its line.
    testsupport::SqliteDb(server_ / "dbo.db").Exec("CREATE TABLE multi (\"a\tb\nc\" int)");
    // The column name holds a TAB and a line break; each one comes back as a space, giving "a b
    // c".
    EXPECT_THAT(Answer(ZAN_INFO_COL, "dbo.multi").value(), ElementsAre("multi\ta b c\t8\t4\t0\t1"));
}

TEST_F(CatalogTest, KindsTheBridgeDoesNotAnswer) {
    // Kinds outside those the bridge handles, including a negative one, answer ZAN_INVALID_PARAM.
    for (LONG kind : {LONG{ZAN_INFO_DBMS}, LONG{7}, LONG{ZAN_INFO_EXTCOL}, LONG{-1}}) {
        LONG ret = 0;
        Lines(kind, "dbo.T", &ret);
        EXPECT_EQ(ret, ZAN_INVALID_PARAM) << kind;
    }
}

TEST_F(BridgeTest, AProcedureThatFailsGivesErrorWithItsText) {
    ASSERT_EQ(Connect(), ZAN_OK) << Error();
    ado_->put_QueryTimeout(1);
    testsupport::SqliteDb other(server_ / "dbo.db");
    // A separate handle holds an exclusive lock on the dbo file. With a one-second time-out, the
    // owner list fails with a text naming the lock and leaves the VARIANT VT_EMPTY. The ROLLBACK
    // releases the lock.
    other.Exec("BEGIN EXCLUSIVE");
    LONG ret = 99;
    VARIANT answer;
    ado_->DBInfo(ZAN_INFO_OWNER, BSTR(""), &answer, &ret);
    EXPECT_EQ(ret, ZAN_ERROR);
    EXPECT_THAT(Error(), ::testing::HasSubstr("locked"));
    EXPECT_EQ(answer.vt, VT_EMPTY);
    other.Exec("ROLLBACK");
}

// The list comes without Connect, one line per instance as name, TAB, version. Changing the kind
// to 1 turns the same call into ZAN_INVALID_PARAM.
TEST_F(BridgeTest, TheInstanceListNeedsNoConnectionButTheKind) {
    LONG ret = 99;
    EXPECT_THAT(Lines(ZAN_INFO_SERVER, "", &ret).value(),
                ElementsAre("HOST\t15.0.2000.5", "HOST\\SQLEXPRESS\t16.0.1000.6"));
    EXPECT_EQ(ret, ZAN_OK);
    ado_->put_DBKind(1);
    Lines(ZAN_INFO_SERVER, "", &ret);
    EXPECT_EQ(ret, ZAN_INVALID_PARAM);
}

// Lookup is by exact name: "Int" differs in case and is not found. sysname is not an entry of the
// map itself.
TEST(TypeMapTest, TheCarriedDocumentHoldsThirtyTypes) {
    const adonet::TypeMap& map = adonet::ProcessTypeMap();
    EXPECT_EQ(map.size(), 30u);
    struct Case {
        const char* name;
        std::int32_t providerType;
        std::int64_t columnSize;
        std::int32_t maximumScale;
    } cases[] = {
        {"smallint", 16, 5, 0},          {"bigint", 0, 19, 0},
        {"image", 7, 2147483647, 0},     {"ntext", 11, 1073741823, 0},
        {"decimal", 5, 38, 38},          {"numeric", 5, 38, 38},
        {"sql_variant", 23, 0, 0},       {"varchar", 22, 2147483647, 0},
        {"nvarchar", 12, 1073741823, 0}, {"uniqueidentifier", 14, 16, 0},
        {"datetimeoffset", 34, 35, 0},   {"time", 32, 16, 0},
    };
    for (const Case& c : cases) {
        const adonet::DataType* type = map.Find(c.name);
        ASSERT_NE(type, nullptr) << c.name;
        EXPECT_EQ(type->providerType, c.providerType) << c.name;
        EXPECT_EQ(type->columnSize, c.columnSize) << c.name;
        EXPECT_EQ(type->maximumScale, c.maximumScale) << c.name;
    }
    EXPECT_EQ(map.Find("Int"), nullptr);
    EXPECT_EQ(map.Find("sysname"), nullptr);
}

// The second "int" entry is ignored, and the entries with an empty or missing TypeName are
// dropped, leaving 2. An unreadable ProviderDbType becomes 0 while ColumnSize is still read. An
// unclosed document or a different root makes Read answer nothing.
TEST(TypeMapTest, TheFirstOfANameWinsAndNamelessEntriesAreDropped) {
    const auto map = adonet::TypeMap::Read(
        "<?xml version=\"1.0\" standalone=\"yes\"?><DocumentElement>"
        "<DataTypes><TypeName>int</TypeName><ProviderDbType>8</ProviderDbType></DataTypes>"
        "<DataTypes><TypeName>int</TypeName><ProviderDbType>99</ProviderDbType></DataTypes>"
        "<DataTypes><TypeName></TypeName><ProviderDbType>1</ProviderDbType></DataTypes>"
        "<DataTypes><ProviderDbType>2</ProviderDbType></DataTypes>"
        "<DataTypes><TypeName>odd</TypeName><ProviderDbType>x</ProviderDbType>"
        "<ColumnSize>12</ColumnSize></DataTypes>"
        "</DocumentElement>");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->size(), 2u);
    EXPECT_EQ(map->Find("int")->providerType, 8);
    EXPECT_EQ(map->Find("odd")->providerType, 0);
    EXPECT_EQ(map->Find("odd")->columnSize, 12);
    EXPECT_FALSE(adonet::TypeMap::Read("<DocumentElement><DataTypes>"));
    EXPECT_FALSE(adonet::TypeMap::Read("<Other/>"));
}

// Eight threads ask for the map at the same moment. All of them receive the same address, and the
// map holds 30 entries.
TEST(TypeMapTest, ThreadsAskingAtOnceShareOneMap) {
    std::vector<const adonet::TypeMap*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] { seen[i] = &adonet::ProcessTypeMap(); });
    }
    for (auto& t : threads) t.join();
    for (const auto* map : seen) EXPECT_EQ(map, seen[0]);
    EXPECT_EQ(seen[0]->size(), 30u);
}

}  // namespace
}  // namespace adonettest
