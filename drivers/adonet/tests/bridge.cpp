/*
 * A test fixture for QorAdo. Each test gets a folder of SQLite files, one file per owner, which
 * the provider reads as the server. A SqliteProvider with two instances is installed through
 * UseProvider, so CurrentProvider hands it to the object under test. Helpers wrap each COM call in
 * an EXPECT_EQ on S_OK and turn the VARIANT arrays back into vectors, seeding answers with 99 so
 * that a value the object never wrote shows in a failure.
 */
#include "bridge.h"

#include "adonet/provider.h"
#include "com/classtable.h"
#include "com/safearray.h"
#include "sqlserver/sqliteprovider.h"
#include "testsupport/sqlite.h"

namespace adonettest {

namespace {

// The two owners the tests read: dbo with a table of every key kind and a
// name that holds a quote and a semicolon, sales with a key another table
// refers to.
void WriteServer(const std::filesystem::path& folder) {
    testsupport::SqliteDb dbo(folder / "dbo.db");
    dbo.Exec(
        "BEGIN; CREATE TABLE T (id int identity NOT NULL PRIMARY KEY, name varchar(50), "
        "owner_name sysname, phone udt_phone, label nvarchar(100));"
        "CREATE UNIQUE INDEX IX_T_name ON T(name);"
        "INSERT INTO T VALUES (1, 'a', 'dbo', NULL, 'ラベル');"
        "INSERT INTO T VALUES (2, 'b', 'dbo', '03-1234', NULL);"
        "CREATE TABLE \"we'ird;x\" (c int); COMMIT;");
    testsupport::SqliteDb sales(folder / "sales.db");
    sales.Exec(
        "BEGIN; CREATE TABLE customers (id int NOT NULL PRIMARY KEY, name nvarchar(40));"
        "CREATE TABLE orders (id int NOT NULL PRIMARY KEY, "
        "customer_id int REFERENCES customers(id) ON DELETE CASCADE, amount decimal(10,2));"
        "INSERT INTO customers VALUES (1, 'c1');"
        "INSERT INTO orders VALUES (10, 1, 12.5); COMMIT;");
}

}  // namespace

std::optional<std::vector<std::string>> Texts(const VARIANT& v) {
    // Anything but a BSTR array answers nothing, which lets a test tell an unwritten VARIANT from
    // an empty list.
    if (v.vt != (VT_ARRAY | VT_BSTR) || !v.parray) return std::nullopt;
    // Starting at -1 keeps the loop empty if the bound cannot be read.
    LONG upper = -1;
    SafeArrayGetUBound(v.parray, 1, &upper);
    std::vector<std::string> out;
    for (LONG i = 0; i <= upper; ++i) {
        BSTR value;
        SafeArrayGetElement(v.parray, &i, &value);
        out.push_back(value.str());
    }
    return out;
}

std::vector<LONG> Numbers(const VARIANT& v) {
    std::vector<LONG> out;
    // Unlike Texts, a missing array reads as an empty list.
    if (v.vt != (VT_ARRAY | VT_I4) || !v.parray) return out;
    LONG upper = -1;
    SafeArrayGetUBound(v.parray, 1, &upper);
    for (LONG i = 0; i <= upper; ++i) {
        LONG value = 0;
        SafeArrayGetElement(v.parray, &i, &value);
        out.push_back(value);
    }
    return out;
}

BridgeTest::BridgeTest() {
    WriteServer(server_.path());
    // The provider is installed before the object is made; the first instance has an empty
    // instance name and the second a named one, so server lines of both forms appear.
    adonet::UseProvider(
        std::make_shared<sqlserver::SqliteProvider>(std::vector<sqlserver::Instance>{
            {"HOST", "", "15.0.2000.5"}, {"HOST", "SQLEXPRESS", "16.0.1000.6"}}));
    ado_ = NewObject();
}

BridgeTest::~BridgeTest() {
    // The object is released before the provider is cleared, and clearing lets later calls fall
    // back to the registry-built provider.
    ado_ = nullptr;
    adonet::UseProvider(nullptr);
}

ComPtr<IQorAdo> BridgeTest::NewObject() {
    ComPtr<IQorAdo> ado;
    EXPECT_EQ(CoCreateInstance(CLSID_QorAdo, &ado), S_OK);
    if (ado) ado->put_DBKind(7);
    return ado;
}

LONG BridgeTest::Connect(const std::string& user, const std::string& option,
                         const std::string& password) {
    return Connect(ado_.get(), server_.path().string(), user, password, option);
}

LONG BridgeTest::Connect(IQorAdo* ado, const std::string& server, const std::string& user,
                         const std::string& password, const std::string& option) {
    BSTR description;
    LONG ret = 99;
    EXPECT_EQ(
        ado->Connect(BSTR(server), BSTR(user), BSTR(password), BSTR(option), &description, &ret),
        S_OK);
    return ret;
}

std::string BridgeTest::Error(LONG* result) {
    BSTR text;
    LONG ret = 99;
    EXPECT_EQ(ado_->GetError(ZAN_ERR_GET, &text, &ret), S_OK);
    if (result) *result = ret;
    return text.str();
}

Described BridgeTest::Query(const std::string& sql, LONG transaction) {
    Described d;
    VARIANT sizes, names, types, scales;
    EXPECT_EQ(
        ado_->QuerySQL(transaction, BSTR(sql), &sizes, &names, &types, &scales, &d.count, &d.ret),
        S_OK);
    d.sizes = Numbers(sizes);
    d.names = Texts(names).value_or(std::vector<std::string>{});
    d.types = Numbers(types);
    d.scales = Numbers(scales);
    return d;
}

LONG BridgeTest::Exec(const std::string& sql, LONG transaction) {
    const Described d = Query(sql, transaction);
    EXPECT_EQ(d.ret, ZAN_OK) << sql << ": " << Error();
    // The count QuerySQL reports is returned even when the query fails, after the expectation
    // records the error text.
    return d.count;
}

// Fetches until the answer is not ZAN_CONTINUE and reports that answer through last; each row's
// fields join with a bar, so {"1", "a"} gives "1|a".
std::vector<std::string> BridgeTest::FetchAll(LONG* last) {
    std::vector<std::string> rows;
    for (;;) {
        VARIANT row;
        LONG ret = 99;
        EXPECT_EQ(ado_->Fetch(&row, &ret), S_OK);
        if (ret != ZAN_CONTINUE) {
            if (last) *last = ret;
            return rows;
        }
        std::string joined;
        const auto values = Texts(row).value_or(std::vector<std::string>{});
        for (std::size_t i = 0; i < values.size(); ++i) joined += (i ? "|" : "") + values[i];
        rows.push_back(joined);
    }
}

std::vector<std::string> BridgeTest::Rows(const std::string& sql) {
    const Described d = Query(sql);
    EXPECT_EQ(d.ret, ZAN_OK) << sql << ": " << Error();
    return FetchAll();
}

std::optional<std::vector<std::string>> BridgeTest::Lines(LONG kind, const std::string& name,
                                                          LONG* result) {
    VARIANT answer;
    *result = 99;
    // Texts answers nothing when DBInfo stores no array, as for an owner with no tables.
    EXPECT_EQ(ado_->DBInfo(kind, BSTR(name), &answer, result), S_OK);
    return Texts(answer);
}

}  // namespace adonettest
