/*
 * Tests the owner object, which lists the tables of one owner of the catalog. The first
 * GetTableNum asks the data object for table rows and, for Oracle, synonym rows. Rows of other
 * owners, refused tables and malformed rows are dropped, and aliases replace explanations. A
 * failed read is retried on the next call, while a successful one is not repeated. Tables can also
 * be added, removed, renamed through the objects handed out, and saved to and loaded from a
 * storage tree, where each table gets its own sub-storage.
 */
#include <gtest/gtest.h>

#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/ownerinfo.h"
#include "core/tableinfo.h"
#include "fakedata.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;
using Request = FakeVantorData::Request;

// The caller passes a null data object to build an owner with no data object attached. Such an
// owner lists nothing beyond the tables added to it.
ComPtr<IOwnerInfo> NewOwner(FakeVantorData* data, DB_KIND kind, const char* name,
                            RDB_KIND rdb = RDB_NONE) {
    auto owner = Create<IOwnerInfo>(CLSID_OwnerInfo);
    owner->put_DBKind(kind);
    owner->put_RDBKind(rdb);
    owner->put_OwnerName(BSTR(name));
    if (data) owner->SetVantorData(data->Dispatch());
    return owner;
}

// Snapshot of one listed table, compared field by field so that a whole table list can be checked
// with one EXPECT_EQ.
struct TableView {
    std::string owner, name, orgName, explanation;
    LONG synonym;
    friend bool operator==(const TableView&, const TableView&) = default;
    friend void PrintTo(const TableView& v, std::ostream* os) {
        *os << v.owner << "." << v.name << " (" << v.orgName << ", " << v.explanation << ", "
            << v.synonym << ")";
    }
};

// GetTableNum comes first because it is the call that makes the owner read its rows. Each table is
// then fetched by its listed name, not by index.
std::vector<TableView> Tables(IOwnerInfo* owner) {
    std::vector<TableView> out;
    LONG n = 0;
    owner->GetTableNum(&n);
    for (LONG i = 0; i < n; ++i) {
        BSTR name;
        owner->GetTableName(i, &name);
        ComPtr<IDispatch> d;
        owner->GetTable(name, d.put());
        auto t = d.As<ITableInfo>();
        BSTR o, org, e;
        TableView v{};
        t->get_OwnerName(&o);
        t->get_TableOrgName(&org);
        t->get_Explanation(&e);
        t->get_Synonym(&v.synonym);
        v.owner = o.str();
        v.name = name.str();
        v.orgName = org.str();
        v.explanation = e.str();
        out.push_back(v);
    }
    return out;
}

TEST(OwnerInfo, TablesOfTheCatalog) {
    auto data = FakeVantorData::Make();
    data->m_DBKind = DB_ORACLE;
    data->m_Explanation = 1;
    data->m_SynonymType = 2;
    data->m_HasUserPolicy = true;
    data->m_RefusedTables.insert({"SCOTT", "HIDDEN"});
    data->m_TableAliases[{"SCOTT", "ALIASED"}] = "別名";
    // Only the EMP, DEPT and ALIASED table rows survive. OTHER is another owner, LOOSE has an
    // empty owner, the match on "scott" is case-sensitive, HIDDEN is refused under the user
    // policy, and the empty row is skipped.
    data->SetRows(ZAN_INFO_TABLE, "SCOTT",
                  {"SCOTT\tEMP\tEmployees", "SCOTT\tDEPT", "OTHER\tX", "\tLOOSE", "scott\tCASE",
                   "SCOTT\tHIDDEN", "SCOTT\tALIASED\tcomment", ""});
    data->SetRows(ZAN_INFO_SYNONYM, "SCOTT", {"SCOTT\tPSYN", "OTHER\tQ"});
    auto owner = NewOwner(data.get(), DB_ORACLE, "SCOTT");
    // DEPT has no comment and falls back to its name. The alias of ALIASED wins over its comment.
    // PSYN comes from the synonym rows and is flagged with synonym 1.
    std::vector<TableView> expected = {
        {"SCOTT", "EMP", "EMP", "Employees", 0},
        {"SCOTT", "DEPT", "DEPT", "DEPT", 0},
        {"SCOTT", "ALIASED", "ALIASED", "別名", 0},
        {"SCOTT", "PSYN", "PSYN", "PSYN", 1},
    };
    EXPECT_EQ(Tables(owner.get()), expected);
    std::vector<Request> requests = {{ZAN_INFO_TABLE, "SCOTT"}, {ZAN_INFO_SYNONYM, "SCOTT"}};
    // Each kind of row is asked for once, keyed by the owner name.
    EXPECT_EQ(data->m_Requests, requests);

    ComPtr<IDispatch> found;
    // Look-up by name is case-sensitive, so "emp" misses EMP. Look-up by alias goes through the
    // explanation "Employees".
    owner->GetTable(BSTR("emp"), found.put());
    EXPECT_FALSE(found);
    owner->GetTableFromAlias(BSTR("Employees"), found.put());
    ASSERT_TRUE(found);
    DB_KIND kind = DB_NONE;
    found.As<ITableInfo>()->get_DBKind(&kind);
    EXPECT_EQ(kind, DB_ORACLE);
    // The table reads its columns through the same data object.
    LONG n = 0;
    found.As<ITableInfo>()->GetColumnNum(&n);
    // Requests 0 and 1 were the table and synonym reads, so the column read of the table is the
    // third and is keyed as owner.table.
    EXPECT_EQ(data->m_Requests[2], (Request{ZAN_INFO_COL, "SCOTT.EMP"}));
}

TEST(OwnerInfo, PublicSynonyms) {
    auto data = FakeVantorData::Make();
    // Public synonyms are asked for under an empty key. Both rows are taken whatever their owner
    // field holds, and the listed owner is empty.
    data->SetRows(ZAN_INFO_SYNONYM, "", {"PUBLIC\tSYN1", "\tSYN2"});
    auto owner = NewOwner(data.get(), DB_ORACLE, "PUBLIC");
    owner->put_Synonym(1);
    std::vector<TableView> expected = {{"", "SYN1", "SYN1", "SYN1", 1},
                                       {"", "SYN2", "SYN2", "SYN2", 1}};
    EXPECT_EQ(Tables(owner.get()), expected);
    ComPtr<IDispatch> table;
    owner->GetTable(BSTR("SYN1"), table.put());
    LONG n = 0;
    table.As<ITableInfo>()->GetColumnNum(&n);
    EXPECT_EQ(data->m_Requests.back(), (Request{ZAN_INFO_SYNONYMFKEY, "SYN1"}));
    // A public synonym reads its columns through the synonym requests. The column request uses
    // "PUBLIC." before the name, while the foreign key request uses the bare name.
    EXPECT_EQ(data->m_Requests[1], (Request{ZAN_INFO_SYNONYMCOL, "PUBLIC.SYN1"}));
}

TEST(OwnerInfo, NecProducts) {
    auto data = FakeVantorData::Make();
    // For NEC with RDB_AVX the first field is the explanation, not an owner. An empty first field
    // falls back to the table name.
    data->SetRows(ZAN_INFO_TABLE, "U", {"作成者\tTBL", "\tTBL2"});
    auto avx = NewOwner(data.get(), DB_NEC, "U", RDB_AVX);
    std::vector<TableView> expected = {{"U", "TBL", "TBL", "作成者", 0},
                                       {"U", "TBL2", "TBL2", "TBL2", 0}};
    EXPECT_EQ(Tables(avx.get()), expected);

    // With RDB_RIQS1 the rows are read as owner, name and explanation, as for Oracle.
    data->SetRows(ZAN_INFO_TABLE, "V", {"V\tT1\t説明", "V\tT2"});
    auto riqs = NewOwner(data.get(), DB_NEC, "V", RDB_RIQS1);
    expected = {{"V", "T1", "T1", "説明", 0}, {"V", "T2", "T2", "T2", 0}};
    EXPECT_EQ(Tables(riqs.get()), expected);
}

TEST(OwnerInfo, ReadsOnlyWithADataObjectAndRetriesFailures) {
    auto loose = NewOwner(nullptr, DB_DB2, "");
    LONG n = -1;
    loose->GetTableNum(&n);
    EXPECT_EQ(n, 0);

    auto data = FakeVantorData::Make();
    data->SetRows(ZAN_INFO_TABLE, "", {"\tT"});  // no row owner: an empty owner takes it
    // The first table request fails. The owner lists 0, asks again on the next call and finds T,
    // and after that success the third call makes no request.
    data->FailInfo(ZAN_INFO_TABLE, -1, 1);
    auto owner = NewOwner(data.get(), DB_DB2, "");
    owner->GetTableNum(&n);
    EXPECT_EQ(n, 0);
    owner->GetTableNum(&n);
    EXPECT_EQ(n, 1);
    owner->GetTableNum(&n);
    EXPECT_EQ(data->m_Requests.size(), 2u);
}

TEST(OwnerInfo, AddAndRemoveTables) {
    auto owner = NewOwner(nullptr, DB_DB2, "S");
    auto table = Create<ITableInfo>(CLSID_TableInfo);
    table->put_TableName(BSTR("T"));
    LONG ok = -1;
    // AddTable refuses a name already listed (ok 0), treats "t" as another name because names are
    // case-sensitive, and refuses an object that is not a table.
    owner->AddTable(table.get(), &ok);
    EXPECT_EQ(ok, 1);
    owner->AddTable(table.get(), &ok);
    EXPECT_EQ(ok, 0);  // the name is listed
    table->put_TableName(BSTR("t"));
    owner->AddTable(table.get(), &ok);
    EXPECT_EQ(ok, 1);  // another name
    owner->AddTable(owner.get(), &ok);
    EXPECT_EQ(ok, 0);
    LONG n = 0;
    owner->GetTableNum(&n);
    EXPECT_EQ(n, 2);
    ComPtr<IDispatch> copy;
    owner->GetTable(BSTR("T"), copy.put());
    // The owner stores a copy, so later changes to the passed table do not reach the list.
    EXPECT_FALSE(IsSameObject(copy.get(), table.get()));  // a copy

    owner->RemoveTable(BSTR("X"), &ok);
    EXPECT_EQ(ok, 0);
    owner->RemoveTable(BSTR("t"), &ok);
    EXPECT_EQ(ok, 1);
    owner->GetTableNum(&n);
    EXPECT_EQ(n, 1);
}

// Look-ups by name go through an index kept with the list: it follows
// removals and additions, and a table renamed through the object a look-up
// handed out is found under its new name only.
TEST(OwnerInfo, LookUpsFollowTheListAndRenames) {
    auto owner = NewOwner(nullptr, DB_DB2, "S");
    for (const char* name : {"A", "B", "C"}) {
        auto table = Create<ITableInfo>(CLSID_TableInfo);
        table->put_TableName(BSTR(name));
        LONG ok = 0;
        owner->AddTable(table.get(), &ok);
    }
    // Returns the name of the table found, or "-" when the look-up yields nothing.
    auto lookUp = [&](const char* name) {
        ComPtr<IDispatch> d;
        owner->GetTable(BSTR(name), d.put());
        BSTR found;
        if (d) d.As<ITableInfo>()->get_TableName(&found);
        return d ? found.str() : std::string("-");
    };
    EXPECT_EQ(lookUp("B"), "B");
    LONG ok = 0;
    owner->RemoveTable(BSTR("A"), &ok);
    EXPECT_EQ(lookUp("A"), "-");
    EXPECT_EQ(lookUp("C"), "C");
    ComPtr<IDispatch> b;
    owner->GetTable(BSTR("B"), b.put());
    // GetTable hands out the stored object itself, unlike AddTable's copy, so this rename moves
    // the entry in the name index.
    b.As<ITableInfo>()->put_TableName(BSTR("B2"));
    EXPECT_EQ(lookUp("B"), "-");
    EXPECT_EQ(lookUp("B2"), "B2");
    // The renamed name is free again for a new table.
    auto again = Create<ITableInfo>(CLSID_TableInfo);
    again->put_TableName(BSTR("B"));
    owner->AddTable(again.get(), &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(lookUp("B"), "B");
    LONG n = 0;
    owner->GetTableNum(&n);
    EXPECT_EQ(n, 3);
}

TEST(OwnerInfo, TheCommandOwnerListsTheCommands) {
    auto data = FakeVantorData::Make();
    auto file = Create<ICommandFile>(CLSID_CommandFile);
    data->m_CommandFile = ComPtr<IDispatch>(file.get());
    LONG ok = 0;
    // Passing null only makes the data object create the owner of commands, which is then fetched
    // under its fixed name.
    data->AddTableCommand(nullptr, &ok);  // creates the command owner
    ComPtr<IDispatch> found;
    data->GetOwner(BSTR("コマンドリスト"), found.put());
    auto owner = found.As<IOwnerInfo>();
    ASSERT_TRUE(owner);

    // A file without commands leaves the list unread, so that the commands
    // added later are found.
    LONG n = -1;
    owner->GetTableNum(&n);
    EXPECT_EQ(n, 0);

    for (const char* name : {"月次", "日次"}) {
        ComPtr<IDispatch> command;
        file->NewCommand(command.put());
        ASSERT_TRUE(command);
        command.As<ICommandInfo>()->put_CommandName(BSTR(name));
        file->AddCommand(command.get(), &ok);
        ASSERT_EQ(ok, 1);
    }
    owner->GetTableNum(&n);
    EXPECT_EQ(n, 2);
    owner->GetTable(BSTR("日次"), found.put());
    ASSERT_TRUE(found);
    LONG commandTable = 0;
    found.As<ITableInfo>()->get_CommandTable(&commandTable);
    // Tables listed from commands are flagged as command tables.
    EXPECT_EQ(commandTable, 1);

    // Read once: a command added later is not listed by a new read.
    ComPtr<IDispatch> command;
    file->NewCommand(command.put());
    command.As<ICommandInfo>()->put_CommandName(BSTR("週報"));
    file->AddCommand(command.get(), &ok);
    owner->GetTableNum(&n);
    EXPECT_EQ(n, 2);

    // The data object renames a command table.
    data->RenameCommand(BSTR("日次"), BSTR("週次"), &ok);
    EXPECT_EQ(ok, 1);
    owner->GetTable(BSTR("週次"), found.put());
    EXPECT_TRUE(found);
    data->RenameCommand(BSTR("none"), BSTR("x"), &ok);
    // An unknown command name reports 0.
    EXPECT_EQ(ok, 0);
}

TEST(OwnerInfo, StoredForm) {
    auto owner = NewOwner(nullptr, DB_NEC, "所有者", RDB_AVX);
    auto table = Create<ITableInfo>(CLSID_TableInfo);
    LONG ok = 0;
    for (const char* name : {"A", "B"}) {
        table->put_TableName(BSTR(name));
        owner->AddTable(table.get(), &ok);
    }
    ComPtr<IPersistStorage> persist;
    ASSERT_EQ(owner->QueryInterface(IPersistStorage::kIid, persist.put_void()), S_OK);
    // IsDirty and InitNew both answer E_FAIL, while Save still writes the whole tree.
    EXPECT_EQ(persist->IsDirty(), E_FAIL);
    auto root = memstg::NewStorage();
    EXPECT_EQ(persist->InitNew(root.get()), E_FAIL);
    ASSERT_EQ(persist->Save(root.get(), TRUE), S_OK);
    auto node = memstg::NodeOf(root.get());
    // 所有者 in UTF-16LE: 40 62 09 67 05 80.
    std::string name("\x40\x62\x09\x67\x05\x80\0\0", 8);
    // Contents holds the DB kind, the RDB kind, the byte length 8 of the name (three UTF-16 units
    // plus a two-byte terminator), the name bytes, and the table count 2.
    EXPECT_EQ(node->kids.at("Contents")->data, I32(DB_NEC) + I32(RDB_AVX) + I32(8) + name + I32(2));
    ASSERT_TRUE(node->kids.count("Table1"));
    // Table storages are numbered from 1, in list order.
    ASSERT_TRUE(node->kids.count("Table2"));
    EXPECT_TRUE(node->kids.at("Table2")->kids.empty());  // tables write nothing here

    auto data = FakeVantorData::Make();
    auto loaded = NewOwner(data.get(), DB_NONE, "");
    ASSERT_EQ(loaded->QueryInterface(IPersistStorage::kIid, persist.put_void()), S_OK);
    // The loading owner starts with DB_NONE and an empty name, so the kind and name read back must
    // come from Contents.
    ASSERT_EQ(persist->Load(root.get()), S_OK);
    DB_KIND kind = DB_NONE;
    BSTR ownerName;
    loaded->get_DBKind(&kind);
    loaded->get_OwnerName(&ownerName);
    EXPECT_EQ(kind, DB_NEC);
    EXPECT_EQ(ownerName, BSTR("所有者"));
    LONG n = 0;
    loaded->GetTableNum(&n);  // the loaded list, then the catalog (nothing there)
    EXPECT_EQ(n, 2);

    // A missing table storage ends the load with what was read.
    node->kids.erase("Table2");
    auto partial = NewOwner(nullptr, DB_NONE, "");
    partial->QueryInterface(IPersistStorage::kIid, persist.put_void());
    EXPECT_EQ(persist->Load(root.get()), S_OK);
    partial->GetTableNum(&n);
    // Only Table1 could be read, and Load still answers S_OK.
    EXPECT_EQ(n, 1);
}

}  // namespace
