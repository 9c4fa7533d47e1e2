// Commands built from flat command files written byte by byte: tables,
// joins, items, settings and conditions resolved against a database tree.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "commandfile/flatread.h"
#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/ownerinfo.h"
#include "core/tableinfo.h"
#include "fakedata.h"
#include "flatfixtures.h"
#include "testsupport/memstorage.h"
#include "testsupport/tempfolder.h"
#include "testsupport/testing.h"

namespace {

using namespace flatfix;
using coretest::Create;
using coretest::FakeVantorData;

// Name and type of one column in the test database tree; every column built from it gets length 4.
struct ColumnDef {
    const char* name;
    DATA_TYPE type;
};

// The database tree of the data object: SCOTT with EMP and DEPT, ソ with 表.
ComPtr<IOwnerInfo> Owner(
    const char* name, const std::vector<std::pair<const char*, std::vector<ColumnDef>>>& tables) {
    // Each table and column repeats the owner name, and each table's original name equals its
    // name, so lookups by owner and table name find them; the ok results of AddColumn and AddTable
    // are not inspected.
    auto owner = Create<IOwnerInfo>(CLSID_OwnerInfo);
    owner->put_OwnerName(BSTR(name));
    for (const auto& [tableName, columns] : tables) {
        auto table = Create<ITableInfo>(CLSID_TableInfo);
        table->put_OwnerName(BSTR(name));
        table->put_TableName(BSTR(tableName));
        table->put_TableOrgName(BSTR(tableName));
        for (const ColumnDef& c : columns) {
            auto column = Create<IColumnInfo>(CLSID_ColumnInfo);
            column->put_OwnerName(BSTR(name));
            column->put_TableName(BSTR(tableName));
            column->put_ColumnName(BSTR(c.name));
            column->put_DataType(c.type);
            column->put_Length(4);
            LONG ok = 0;
            table->AddColumn(column.get(), &ok);
        }
        LONG ok = 0;
        owner->AddTable(table.get(), &ok);
    }
    return owner;
}

// The backtick given as the quote character here is the one every table command read in the main
// test is expected to carry.
ComPtr<FakeVantorData> Data(DB_KIND kind) {
    auto data = FakeVantorData::Make();
    data->m_DBKind = kind;
    data->m_QuoteChar = BSTR("`");
    // Column indexes follow ColumnDef order, so the expected join entry "0:0:EMPNO" is EMP's
    // column 0 and "1:0:DEPTNO" is DEPT's column 0.
    data->m_Owners.Add(
        Owner(
            "SCOTT",
            {{"EMP",
              {{"EMPNO", TYPE_NUM}, {"ENAME", TYPE_DBCS}, {"SAL", TYPE_NUM}, {"DEPTNO", TYPE_NUM}}},
             {"DEPT", {{"DEPTNO", TYPE_NUM}, {"DNAME", TYPE_SBCS}}}})
            .get());
    // The second owner's table holds A, B and C, so the version 3 join entry "2:2:C" is the
    // command's third table at column index 2.
    data->m_Owners.Add(
        Owner("ソ", {{"表", {{"A", TYPE_NUM}, {"B", TYPE_NUM}, {"C", TYPE_NUM}}}}).get());
    return data;
}

// What a command file receives from the reader.
struct Target {
    // Carries the kinds and the callbacks the reader reports through; the reader itself only
    // returns a status.
    legacy::FlatTarget target;
    // Starts as "unchanged" so the failure tests can tell that setServer was never called.
    BSTR server{"unchanged"};
    std::vector<ComPtr<ICommandInfo>> commands;

    Target(const KindLayout& k, IDispatch* data) {
        target.dbKind = k.kind;
        target.rdbKind = RDB_ORACLE;
        target.dbmsKind = DBMS_OTHER;
        target.serverOS = SV_NT;
        target.serverRDB = RDB_OTHER;
        target.vantorData = data;
        // Both callbacks capture this, so a Target must stay where it was built while Read runs; a
        // copy would still write into the original.
        target.setServer = [this](const BSTR& s) { server = s; };
        target.appendCommand = [this](ICommandInfo* c) { commands.emplace_back(c); };
    }
    // As the tests below show, 0 means every record was read, -1 a file of another kind, and -2 a
    // missing data object, an unknown name, a bad column or a short file.
    SHORT Read(const std::string& bytes) { return legacy::ReadFlatCommandBytes(bytes, target); }
};

// Fetches item i of the command through IDispatch and queries it for IColumnInfo; Setting and
// Condition work the same way on an item.
ComPtr<IColumnInfo> Item(ICommandInfo* cmd, LONG i) {
    ComPtr<IDispatch> disp;
    cmd->GetColumn(i, 0, disp.put());
    return disp.As<IColumnInfo>();
}
ComPtr<IColumnSetting> Setting(IColumnInfo* item) {
    ComPtr<IDispatch> disp;
    item->GetSetting(disp.put());
    return disp.As<IColumnSetting>();
}
ComPtr<IColumnCondition> Condition(IColumnInfo* item, LONG i) {
    ComPtr<IDispatch> disp;
    item->GetCondition(i, disp.put());
    return disp.As<IColumnCondition>();
}
std::string Str(const BSTR& b) {
    return b.str();
}

// The join groups as "table:column:name" entries.
std::vector<std::vector<std::string>> Joins(ICommandInfo* cmd) {
    std::vector<std::vector<std::string>> groups;
    LONG n = 0;
    cmd->GetJoinKindNum(&n);
    for (LONG g = 0; g < n; ++g) {
        LONG entries = 0;
        cmd->GetJoinNum(g, &entries);
        std::vector<std::string> group;
        for (LONG e = 0; e < entries; ++e) {
            LONG t = 0, c = 0;
            BSTR name;
            DATA_TYPE type = TYPE_UNKNOWN;
            cmd->GetJoinInfo(g, e, &t, &c, &name, &type);
            group.push_back(std::to_string(t) + ":" + std::to_string(c) + ":" + name.str());
        }
        groups.push_back(group);
    }
    return groups;
}

// Runs once per entry of kKinds, so the same file content is checked in each kind's byte layout.
class FlatRead : public ::testing::TestWithParam<KindLayout> {};

TEST_P(FlatRead, BuildsCommandsFromEveryRecord) {
    const KindLayout& k = GetParam();
    // Each version gets a fresh data object and target; version 1 files carry one join group and
    // version 3 files two, as checked below.
    for (int version : {1, 3}) {
        SCOPED_TRACE(version);
        auto data = Data(k.kind);
        Target t(k, data->Dispatch());
        // FileBytes encodes the RichFile layout for the kind; 0 requires every record to be read,
        // and the server name comes from the file.
        ASSERT_EQ(t.Read(FileBytes(k, RichFile(k, version))), 0);
        EXPECT_EQ(t.server, BSTR("ORCL"));
        // The first record builds a table command and the second a user SQL command, told apart
        // below by ZAN_COM_AUTO and ZAN_COM_USER.
        ASSERT_EQ(t.commands.size(), 2u);

        ICommandInfo* cmd = t.commands[0].get();
        BSTR text;
        cmd->get_CommandName(&text);
        EXPECT_EQ(text, BSTR("Cmd1"));
        cmd->get_QuoteChar(&text);
        EXPECT_EQ(text, BSTR("`"));
        COMMAND_KIND kind = ZAN_COM_USER;
        cmd->get_CommandKind(&kind);
        EXPECT_EQ(kind, ZAN_COM_AUTO);
        DB_KIND db = DB_NONE;
        cmd->get_DBKind(&db);
        EXPECT_EQ(db, k.kind);
        RDB_KIND rdb = RDB_NONE;
        cmd->get_ServerRDB(&rdb);
        // The command reports RDB_OTHER and SV_NT, the same values as the target's serverRDB and
        // serverOS.
        EXPECT_EQ(rdb, RDB_OTHER);
        SERVEROS_KIND os = SV_NONE;
        cmd->get_ServerOS(&os);
        EXPECT_EQ(os, SV_NT);
        LONG flag = 0;
        cmd->get_New(&flag);
        // A read command is flagged new and to be saved, yet IsDirty reports S_FALSE, so reading
        // leaves it unchanged.
        EXPECT_EQ(flag, 1);
        cmd->GetSaveFlag(&flag);
        EXPECT_EQ(flag, 1);
        ComPtr<IPersistStorage> persist;
        cmd->QueryInterface(IPersistStorage::kIid, persist.put_void());
        EXPECT_EQ(persist->IsDirty(), S_FALSE);

        // Tables in the file's order, each a copy of the tree's own.
        LONG tables = 0;
        cmd->GetTableNum(&tables);
        // EMP, DEPT and 表 in that order; index 2 is the table under ソ.
        ASSERT_EQ(tables, 3);
        cmd->GetTableName(2, &text);
        EXPECT_EQ(text, BSTR("表"));
        cmd->GetOwnerName(2, &text);
        EXPECT_EQ(text, BSTR("ソ"));
        ComPtr<IDispatch> mine, other, tree;
        cmd->GetTableFromIndex(0, mine.put());
        t.commands[1]->GetTableFromIndex(0, other.put());
        ComPtr<IDispatch> scott;
        data->GetOwner(BSTR("SCOTT"), scott.put());
        scott.As<IOwnerInfo>()->GetTable(BSTR("EMP"), tree.put());
        // Neither the tree's EMP object nor the other command's first table is the same object, so
        // changing one command's tables touches neither the tree nor other commands.
        EXPECT_FALSE(IsSameObject(mine.get(), tree.get()));
        EXPECT_FALSE(IsSameObject(mine.get(), other.get()));

        // The file's joins and no others (EMP.DEPTNO and DEPT.DEPTNO would
        // have been joined automatically).
        if (version == 1) {
            EXPECT_EQ(Joins(cmd),
                      (std::vector<std::vector<std::string>>{{"0:0:EMPNO", "1:0:DEPTNO"}}));
        } else {
            EXPECT_EQ(Joins(cmd), (std::vector<std::vector<std::string>>{
                                      {"0:0:EMPNO", "1:0:DEPTNO"}, {"2:2:C", "0:2:SAL"}}));
        }

        // Items: slot 0 first, slot 45 appended after it.
        LONG items = 0;
        // Two items where the file used slots 0 and 45: slots between them leave no empty items
        // behind.
        cmd->GetColumnNum(0, &items);
        ASSERT_EQ(items, 2);
        auto a = Item(cmd, 0);
        a->get_ColumnName(&text);
        EXPECT_EQ(text, BSTR("ENAME"));
        a->get_ColumnItem(&text);
        EXPECT_EQ(text, BSTR("Name"));
        LONG display = 0;
        a->get_Display(&display);
        EXPECT_EQ(display, 1);
        auto as = Setting(a.get());
        SHORT v = 0;
        as->get_Sort(&v);
        // Sort 2, Operator 3 and OperatorParam "100" are the values the fixture wrote for this
        // item.
        EXPECT_EQ(v, 2);
        as->get_Operator(&v);
        EXPECT_EQ(v, 3);
        as->get_Function(&v);
        EXPECT_EQ(v, 0);
        as->get_OperatorParam(&text);
        EXPECT_EQ(text, BSTR("100"));
        LONG l = 0;
        as->get_Reference(&l);
        EXPECT_EQ(l, 1);
        as->get_Group(&l);
        EXPECT_EQ(l, 0);

        auto b = Item(cmd, 1);
        b->get_TableName(&text);
        EXPECT_EQ(text, BSTR("表"));
        b->get_ColumnName(&text);
        EXPECT_EQ(text, BSTR("A"));
        b->get_ColumnItem(&text);
        EXPECT_EQ(text, BSTR("社員"));
        b->get_Display(&display);
        EXPECT_EQ(display, 0);
        // Preset to 9 so that a getter leaving id untouched fails the check instead of passing on
        // a zero.
        ULONG id = 9;
        b->get_ID(&id);
        EXPECT_EQ(id, 1u);
        auto bs = Setting(b.get());
        bs->get_Operator(&v);
        EXPECT_EQ(v, 0);
        bs->get_Function(&v);
        EXPECT_EQ(v, 6);
        bs->get_AndOr(&v);
        EXPECT_EQ(v, 1);
        bs->get_Distinct(&l);
        EXPECT_EQ(l, 1);
        bs->get_Group(&l);
        EXPECT_EQ(l, 1);
        bs->get_GroupFunction(&v);
        EXPECT_EQ(v, 4);
        bs->get_GroupOperator(&v);
        EXPECT_EQ(v, 4);
        bs->get_GroupItem(&text);
        EXPECT_EQ(text, BSTR("SAL"));
        bs->get_GroupOperatorParam(&text);
        EXPECT_EQ(text, BSTR("9"));
        bs->get_Reference(&l);
        EXPECT_EQ(l, 0);

        LONG conditions = 0;
        b->GetConditionNum(&conditions);
        // Both conditions of item b arrive in file order, the first carrying parentheses and the
        // apostrophe text, the second the variable.
        ASSERT_EQ(conditions, 2);
        auto c0 = Condition(b.get(), 0);
        c0->get_Parenthesis1(&v);
        EXPECT_EQ(v, 2);
        c0->get_Parenthesis2(&v);
        EXPECT_EQ(v, 1);
        c0->get_Operator(&v);
        EXPECT_EQ(v, 6);
        c0->get_OperatorParam(&text);
        // The apostrophe comes through as written, with no doubling or quoting.
        EXPECT_EQ(text, BSTR("O'Neil"));
        c0->get_Variable(&l);
        EXPECT_EQ(l, 0);
        c0->get_Reference(&l);
        EXPECT_EQ(l, 0);
        auto c1 = Condition(b.get(), 1);
        c1->get_AndOr(&v);
        EXPECT_EQ(v, 1);
        c1->get_OperatorParam(&text);
        EXPECT_EQ(text, BSTR("佐藤%"));
        c1->get_Reference(&l);
        EXPECT_EQ(l, 1);
        c1->get_Variable(&l);
        EXPECT_EQ(l, 1);
        c1->get_VariableID(&id);
        EXPECT_EQ(id, 0u);
        // After one variable with ID 0, the command's own VariableID stands at 1.
        cmd->get_VariableID(&id);
        EXPECT_EQ(id, 1u);

        ICommandInfo* sql = t.commands[1].get();
        sql->get_CommandKind(&kind);
        EXPECT_EQ(kind, ZAN_COM_USER);
        sql->get_UserSQL(&text);
        // The CRLF line break and the Japanese text of the SQL survive the read byte for byte.
        EXPECT_EQ(text, BSTR("SELECT '社員'\r\nFROM DUAL"));
        sql->get_CommandName(&text);
        EXPECT_EQ(text, BSTR("SQL佐藤"));
    }
}

// Each instance is named by the kind's label, so failures show which layout broke.
INSTANTIATE_TEST_SUITE_P(Kinds, FlatRead, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.label); });

// kKinds[0] is the Oracle layout; kKinds[1], used below, is the NEC one.
const KindLayout& Oracle() {
    return kKinds[0];
}

// An Oracle file read into an NEC target returns -1 before setServer or appendCommand is ever
// called.
TEST(FlatReadFailures, AnotherKindChangesNothing) {
    auto data = Data(DB_NEC);
    Target t(kKinds[1], data->Dispatch());  // an NEC file object
    EXPECT_EQ(t.Read(FileBytes(Oracle(), RichFile(Oracle(), 3))), -1);
    EXPECT_EQ(t.server, BSTR("unchanged"));
    EXPECT_TRUE(t.commands.empty());
}

// With no data object nothing can be resolved, so the read returns -2 before the server is set.
TEST(FlatReadFailures, WithoutDataObjectNothingIsRead) {
    Target t(Oracle(), nullptr);
    EXPECT_EQ(t.Read(FileBytes(Oracle(), RichFile(Oracle(), 3))), -2);
    EXPECT_EQ(t.server, BSTR("unchanged"));
    EXPECT_TRUE(t.commands.empty());
}

// Changing the second owner or the second table name makes the lookup fail before the first
// command is appended, so no partly built command escapes.
TEST(FlatReadFailures, UnknownOwnerOrTableStopsBeforeAnyCommand) {
    for (const char* missing : {"owner", "table"}) {
        auto data = Data(DB_ORACLE);
        FileLayout f = RichFile(Oracle(), 3);
        if (std::string(missing) == "owner") {
            f.owners[1] = "NOBODY";
        } else {
            f.tables[1].second = "NOTABLE";
        }
        Target t(Oracle(), data->Dispatch());
        EXPECT_EQ(t.Read(FileBytes(Oracle(), f)), -2) << missing;
        EXPECT_TRUE(t.commands.empty()) << missing;
    }
}

// A record that names a column its table does not have stops the reading;
// the commands before it were appended, each on its own.
TEST(FlatReadFailures, ColumnPastItsTableStopsAtThatCommand) {
    auto data = Data(DB_ORACLE);
    FileLayout f = RichFile(Oracle(), 3);
    Block bad;
    bad.table = 1;
    // DEPT has columns at indexes 0 and 1 only, so 3 is past its end.
    bad.column = 3;  // DEPT has two columns
    // Inserted between Cmd1 and the SQL record, so Cmd1 is appended, the read stops at Bad, and
    // the SQL record is never reached.
    f.commands.insert(f.commands.begin() + 1, TableRecord(Oracle(), 3, "Bad", {}, {{0, bad}}));
    Target t(Oracle(), data->Dispatch());
    EXPECT_EQ(t.Read(FileBytes(Oracle(), f)), -2);
    ASSERT_EQ(t.commands.size(), 1u);
    BSTR name;
    t.commands[0]->get_CommandName(&name);
    EXPECT_EQ(name, BSTR("Cmd1"));

    Target joins(Oracle(), data->Dispatch());
    // The same slot now holds a join entry that names an unknown column instead of an item, and it
    // stops the read the same way after one command.
    f.commands[1] = TableRecord(Oracle(), 3, "Bad", {{1, 1, 5}}, {});
    EXPECT_EQ(joins.Read(FileBytes(Oracle(), f)), -2);
    EXPECT_EQ(joins.commands.size(), 1u);
}

// Without owner names the tables belong to the data object's empty owner,
// which exists only while its dummy-owner flag is set.
TEST(FlatReadFailures, FileWithoutOwnerNames) {
    // A default FileLayout has no owner names, so table T is looked up under the data object's
    // empty owner.
    FileLayout f;
    f.tables = {{0, "T"}};
    Block b;
    b.table = 0;
    b.column = 1;
    f.commands = {TableRecord(Oracle(), 3, "C", {}, {{0, b}})};
    const std::string bytes = FileBytes(Oracle(), f);
    // dummy 0 expects -2 with no command, dummy 1 expects 0 with one command, all from the same
    // bytes.
    for (LONG dummy : {0, 1}) {
        auto data = FakeVantorData::Make();
        data->m_DBKind = DB_ORACLE;
        data->m_DummyOwner = dummy;
        data->m_Owners.Add(Owner("", {{"T", {{"X", TYPE_NUM}}}}).get());
        Target t(Oracle(), data->Dispatch());
        EXPECT_EQ(t.Read(bytes), dummy ? 0 : -2) << dummy;
        EXPECT_EQ(t.commands.size(), dummy ? 1u : 0u);
    }
}

// -- through the command file --

ComPtr<ICommandFile> FileObject(DB_KIND kind, IDispatch* data) {
    // The command file object takes its kind and data object before OpenOldFile, as the reader
    // needs both.
    auto file = Create<ICommandFile>(CLSID_CommandFile);
    file->put_DBKind(kind);
    file->put_VantorData(data);
    return file;
}

// Lists the names of the in-memory storage's child elements in the order its node keeps them.
std::vector<std::string> Elements(IStorage* stg) {
    std::vector<std::string> names;
    for (const auto& [name, node] : memstg::NodeOf(stg)->kids) names.push_back(name);
    return names;
}

// The files a test reads live in a folder of its own.
class OpenOldFile : public ::testing::Test {
  protected:
    // Writes the bytes under the test's own folder and returns the full path for OpenOldFile.
    std::string WriteFile(const std::string& name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        testsupport::WriteFileBytes(path, bytes);
        return path;
    }

    testsupport::TempFolder dir_;
};

TEST_F(OpenOldFile, ReadsAFileAndSavesItAsACompoundFile) {
    auto data = Data(DB_ORACLE);
    auto file = FileObject(DB_ORACLE, data->Dispatch());
    SHORT ret = 9;
    // A version 2 file, a layout the reader-level test does not cover.
    ASSERT_EQ(file->OpenOldFile(
                  BSTR(WriteFile("rich.kqf", FileBytes(Oracle(), RichFile(Oracle(), 2)))), &ret),
              S_OK);
    EXPECT_EQ(ret, 0);
    LONG n = 0;
    file->GetCommandNum(&n);
    EXPECT_EQ(n, 2);
    BSTR server;
    file->get_Server(&server);
    EXPECT_EQ(server, BSTR("ORCL"));
    ComPtr<IDispatch> cmd;
    // The SQL command is found by its Japanese name, so names read from the file are usable as
    // lookup keys.
    file->GetCommand(BSTR("SQL佐藤"), cmd.put());
    ASSERT_TRUE(cmd);
    BSTR sql;
    cmd.As<ICommandInfo>()->get_UserSQL(&sql);
    EXPECT_EQ(sql, BSTR("SELECT '社員'\r\nFROM DUAL"));

    ComPtr<IPersistStorage> persist = file.As<IPersistStorage>();
    EXPECT_EQ(persist->IsDirty(), S_FALSE);  // reading marks nothing changed
    auto stg = memstg::NewStorage();
    // The save writes one storage per command plus Contents, named Command1 and Command2 after the
    // two commands read.
    ASSERT_EQ(persist->Save(stg.get(), FALSE), S_OK);
    EXPECT_EQ(Elements(stg.get()), (std::vector<std::string>{"Command1", "Command2", "Contents"}));
}

TEST_F(OpenOldFile, Failures) {
    auto data = Data(DB_ORACLE);
    SHORT ret = 9;
    auto missing = FileObject(DB_ORACLE, data->Dispatch());
    // A path that does not exist and a null path both return -2 without touching the object.
    missing->OpenOldFile(BSTR((dir_ / "no-such-file.kqf").string()), &ret);
    EXPECT_EQ(ret, -2);
    missing->OpenOldFile(BSTR(), &ret);
    EXPECT_EQ(ret, -2);
    // A FIFO is refused as a missing file, at once: a regression waits for a
    // writer until the alarm ends the test.
    const auto fifo = std::filesystem::path(testing::TempDir()) / "fifo.kqf";
    // Removing first keeps a FIFO left over from an earlier run from making mkfifo fail.
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    ::alarm(30);
    // The alarm stays armed only around this one call and is cleared right after it, so a blocking
    // open is cut off after 30 seconds.
    missing->OpenOldFile(BSTR(fifo.string()), &ret);
    ::alarm(0);
    EXPECT_EQ(ret, -2);

    // An Oracle file read by an NEC object: -1, nothing changes.
    auto nec = FileObject(DB_NEC, data->Dispatch());
    // Reading an Oracle file into an NEC object returns -1, and the object is left with no
    // commands and a null server.
    nec->OpenOldFile(BSTR(WriteFile("oracle.kqf", FileBytes(Oracle(), RichFile(Oracle(), 3)))),
                     &ret);
    EXPECT_EQ(ret, -1);
    LONG n = 9;
    nec->GetCommandNum(&n);
    EXPECT_EQ(n, 0);
    BSTR server;
    nec->get_Server(&server);
    EXPECT_TRUE(server.is_null());

    // Truncated: -2, nothing changes.
    std::string bytes = FileBytes(Oracle(), RichFile(Oracle(), 3));
    auto cut = FileObject(DB_ORACLE, data->Dispatch());
    // The last byte is cut off. Unlike a bad record in mid-file, which keeps the commands before
    // it, a short file leaves no command at all.
    cut->OpenOldFile(BSTR(WriteFile("cut.kqf", bytes.substr(0, bytes.size() - 1))), &ret);
    EXPECT_EQ(ret, -2);
    cut->GetCommandNum(&n);
    EXPECT_EQ(n, 0);
}

// A file read in part keeps one identifier per command it appended, so the
// next command takes the next storage.
TEST_F(OpenOldFile, PartlyReadFileKeepsIdentifiersInStep) {
    auto data = Data(DB_ORACLE);
    FileLayout f = RichFile(Oracle(), 3);
    Block bad;
    bad.table = 1;
    bad.column = 3;
    f.commands.insert(f.commands.begin() + 1, TableRecord(Oracle(), 3, "Bad", {}, {{0, bad}}));
    auto file = FileObject(DB_ORACLE, data->Dispatch());
    SHORT ret = 9;
    // The Bad record stops the read after Cmd1, so the object holds one command before NewCommand
    // adds a second.
    file->OpenOldFile(BSTR(WriteFile("part.kqf", FileBytes(Oracle(), f))), &ret);
    EXPECT_EQ(ret, -2);
    LONG n = 0;
    file->GetCommandNum(&n);
    EXPECT_EQ(n, 1);
    ComPtr<IDispatch> added;
    file->NewCommand(added.put());
    auto stg = memstg::NewStorage();
    ASSERT_EQ(file.As<IPersistStorage>()->Save(stg.get(), FALSE), S_OK);
    // Command1 and Command2, with no gap, show that the failed Bad record used up no identifier.
    EXPECT_EQ(Elements(stg.get()), (std::vector<std::string>{"Command1", "Command2", "Contents"}));
}

}  // namespace
