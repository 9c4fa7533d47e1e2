/*
 * Tests how a command is described as a table and how a command lists, renames and reloads the
 * tables it uses. Helpers put columns and tables straight into the command's internal lists, read
 * one property from every column of a table, and unpack the array of command-table names. The
 * second group of tests creates commands through a command file and builds plain tables with given
 * columns. ReloadTable then refills each table from the owner data of the file's data object or
 * from the table's source command.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/safearray.h"
#include "command/commandinfo.h"
#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/ownerinfo.h"
#include "core/tableinfo.h"
#include "fakedata.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;

// Casting to the implementation class lets tests fill m_Columns and m_Tables directly, so it holds
// only for objects created from CLSID_CommandInfo.
CCommandInfo* Impl(ICommandInfo* cmd) {
    return static_cast<CCommandInfo*>(cmd);
}

// Builds a column from owner, table, column and item names, sets its display flag and its
// setting's function (0 unless given), and appends it directly to the command's column list. The
// column is returned so callers can add conditions to it or compare with copies.
ComPtr<IColumnInfo> AddItem(ICommandInfo* cmd, const char* owner, const char* table,
                            const char* column, const char* item, LONG display,
                            SHORT function = 0) {
    auto c = Create<IColumnInfo>(CLSID_ColumnInfo);
    c->put_OwnerName(BSTR(owner));
    c->put_TableName(BSTR(table));
    c->put_ColumnName(BSTR(column));
    c->put_ColumnItem(BSTR(item));
    c->put_Display(display);
    ComPtr<IDispatch> setting;
    c->GetSetting(setting.put());
    setting.As<IColumnSetting>()->put_Function(function);
    Impl(cmd)->m_Columns.Add(c.get());
    return c;
}

// Reads, in index order, the property that `what` names ("name", "explanation", "owner" or
// "table") from each column of the table.
std::vector<std::string> Columns(ITableInfo* table, const char* what) {
    std::vector<std::string> out;
    LONG n = 0;
    table->GetColumnNum(&n);
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IDispatch> item;
        table->GetColumnIndex(i, item.put());
        auto c = item.As<IColumnInfo>();
        BSTR v;
        if (std::string(what) == "name") c->get_ColumnName(&v);
        if (std::string(what) == "explanation") c->get_Explanation(&v);
        if (std::string(what) == "owner") c->get_OwnerName(&v);
        if (std::string(what) == "table") c->get_TableName(&v);
        out.push_back(v.str());
    }
    return out;
}

// The count starts at -1 so nothing is read unless GetCommandTables sets it. The variant's type is
// passed back through vt so callers can tell a BSTR array from VT_EMPTY, and elements 0 to n-1 are
// copied out of the safe array.
std::vector<std::string> CommandTables(ICommandInfo* cmd, VARTYPE* vt = nullptr) {
    VARIANT names;
    LONG n = -1;
    cmd->GetCommandTables(&names, &n);
    if (vt) *vt = names.vt;
    std::vector<std::string> out;
    for (LONG i = 0; i < n; ++i) {
        BSTR name;
        SafeArrayGetElement(names.parray, &i, &name);
        out.push_back(name.str());
    }
    return out;
}

// CreateCommandTable returns an IDispatch, which is queried for ITableInfo.
ComPtr<ITableInfo> MakeCommandTable(ICommandInfo* source) {
    ComPtr<IDispatch> made;
    source->CreateCommandTable(made.put());
    return made.As<ITableInfo>();
}

// The table made from a command takes the command name as table name, original name and
// explanation, the owner "コマンドリスト", a command-table flag of 1 and the command's database kind.
// Only shown items are copied: SAL, with display 0, is dropped, which leaves two columns.
TEST(CommandTables, ACommandDescribedAsATable) {
    struct {
        DB_KIND kind;
        const char* computedName;
    } cases[] = {
        {DB_ORACLE, "人数"},    // computed columns are named by their item
        {DB_FUJITSU, "EMPNO"},  // ... where the statement can name them
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto cmd = Create<ICommandInfo>(CLSID_CommandInfo);
        cmd->put_DBKind(c.kind);
        cmd->put_CommandName(BSTR("社員一覧"));
        auto shown = AddItem(cmd.get(), "SCOTT", "EMP", "ENAME", "氏名", 1);
        AddItem(cmd.get(), "SCOTT", "EMP", "SAL", "給与", 0);
        // Function 2 makes this item computed: for DB_ORACLE its copied column is named by the
        // item "人数", and for DB_FUJITSU by the column "EMPNO".
        AddItem(cmd.get(), "SCOTT", "EMP", "EMPNO", "人数", 1, 2);
        auto cond = Create<IColumnCondition>(CLSID_ColumnCondition);
        LONG index = 0;
        // The condition on the source column lets the test check below that the copy does not
        // carry it.
        shown->AddCondition(cond.As<IDispatch>().get(), &index);

        auto table = MakeCommandTable(cmd.get());
        ASSERT_TRUE(table);
        BSTR v;
        table->get_OwnerName(&v);
        EXPECT_EQ(v, "コマンドリスト");
        table->get_TableName(&v);
        EXPECT_EQ(v, "社員一覧");
        table->get_TableOrgName(&v);
        EXPECT_EQ(v, "社員一覧");
        table->get_Explanation(&v);
        EXPECT_EQ(v, "社員一覧");
        LONG flag = 0;
        table->get_CommandTable(&flag);
        EXPECT_EQ(flag, 1);
        DB_KIND kind = DB_NONE;
        table->get_DBKind(&kind);
        EXPECT_EQ(kind, c.kind);

        EXPECT_EQ(Columns(table.get(), "name"),
                  (std::vector<std::string>{"ENAME", c.computedName}));
        EXPECT_EQ(Columns(table.get(), "explanation"), (std::vector<std::string>{"氏名", "人数"}));
        EXPECT_EQ(Columns(table.get(), "owner"),
                  (std::vector<std::string>{"コマンドリスト", "コマンドリスト"}));
        EXPECT_EQ(Columns(table.get(), "table"),
                  (std::vector<std::string>{"社員一覧", "社員一覧"}));

        // The copies carry no conditions and no setting, and point at the
        // command; the source keeps its own.
        ComPtr<IDispatch> item;
        table->GetColumnIndex(0, item.put());
        auto copy = item.As<IColumnInfo>();
        LONG conditions = -1;
        copy->GetConditionNum(&conditions);
        EXPECT_EQ(conditions, 0);
        shown->GetConditionNum(&conditions);
        EXPECT_EQ(conditions, 1);
        ComPtr<IDispatch> owner;
        copy->get_CommandInfo(owner.put());
        EXPECT_TRUE(IsSameObject(owner.get(), cmd.get()));
        table->GetColumnIndex(1, item.put());
        ComPtr<IDispatch> setting;
        item.As<IColumnInfo>()->GetSetting(setting.put());
        SHORT function = -1;
        setting.As<IColumnSetting>()->get_Function(&function);
        EXPECT_EQ(function, 0);
    }
}

// Only tables made from commands are listed, in order of first appearance and once each: the plain
// SCOTT.EMP is skipped, and the second "部署別" is not repeated.
TEST(CommandTables, UsedCommandsByTheirTables) {
    auto sub = Create<ICommandInfo>(CLSID_CommandInfo);
    sub->put_CommandName(BSTR("部署別"));
    auto sub2 = Create<ICommandInfo>(CLSID_CommandInfo);
    sub2->put_CommandName(BSTR("売上"));

    auto cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    Impl(cmd.get())->m_Tables.Add(MakeCommandTable(sub.get()).get());
    auto plain = Create<ITableInfo>(CLSID_TableInfo);
    plain->put_OwnerName(BSTR("SCOTT"));
    plain->put_TableName(BSTR("EMP"));
    Impl(cmd.get())->m_Tables.Add(plain.get());
    Impl(cmd.get())->m_Tables.Add(MakeCommandTable(sub2.get()).get());
    Impl(cmd.get())->m_Tables.Add(MakeCommandTable(sub.get()).get());

    VARTYPE vt = 0;
    EXPECT_EQ(CommandTables(cmd.get(), &vt), (std::vector<std::string>{"部署別", "売上"}));
    EXPECT_EQ(vt, VT_ARRAY | VT_BSTR);

    // A user-SQL command answers nothing.
    cmd->put_CommandKind(ZAN_COM_USER);
    EXPECT_TRUE(CommandTables(cmd.get(), &vt).empty());
    EXPECT_EQ(vt, VT_EMPTY);
}

// Renaming the owner "コマンドリスト" reaches the command table, its columns and the items that point at
// it, but not the item owned by SCOTT.
TEST(CommandTables, ACommandTableRenamedThroughRenameSchema) {
    auto sub = Create<ICommandInfo>(CLSID_CommandInfo);
    sub->put_CommandName(BSTR("部署別"));
    AddItem(sub.get(), "SCOTT", "DEPT", "DNAME", "部署名", 1);

    auto cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    auto table = MakeCommandTable(sub.get());
    Impl(cmd.get())->m_Tables.Add(table.get());
    auto item = AddItem(cmd.get(), "コマンドリスト", "部署別", "DNAME", "部署名", 1);
    auto other = AddItem(cmd.get(), "SCOTT", "EMP", "ENAME", "氏名", 1);
    ComPtr<IPersistStorage> ps;
    // The storage interface is taken so the test can see that the rename marks the command dirty;
    // SetDirty(0) first clears the flag.
    cmd->QueryInterface(IPersistStorage::kIid, ps.put_void());
    cmd->SetDirty(0);

    LONG ok = 0;
    ASSERT_EQ(cmd->RenameSchema(BSTR("コマンドリスト"), BSTR("共有"), &ok), S_OK);
    EXPECT_EQ(ok, 1);
    BSTR owner;
    item->get_OwnerName(&owner);
    EXPECT_EQ(owner, "共有");
    other->get_OwnerName(&owner);
    EXPECT_EQ(owner, "SCOTT");
    table->get_OwnerName(&owner);
    EXPECT_EQ(owner, "共有");
    EXPECT_EQ(Columns(table.get(), "owner"), std::vector<std::string>{"共有"});
    EXPECT_EQ(ps->IsDirty(), S_OK);

    // The command's own owner name stays, so the renamed table no longer
    // counts as a command table.
    BSTR ownName;
    cmd->get_CommandOwnerName(&ownName);
    EXPECT_EQ(ownName, "コマンドリスト");
    EXPECT_TRUE(CommandTables(cmd.get()).empty());
    cmd->put_CommandOwnerName(BSTR("共有"));
    EXPECT_EQ(CommandTables(cmd.get()), std::vector<std::string>{"部署別"});
}

}  // namespace

namespace {

// Created through the file, the command belongs to it, and ReloadTable needs that to find its
// data.
ComPtr<ICommandInfo> NewCommand(ICommandFile* file, const char* name) {
    ComPtr<IDispatch> d;
    file->NewCommand(d.put());
    auto cmd = d.As<ICommandInfo>();
    cmd->put_CommandName(BSTR(name));
    return cmd;
}

// The explanation is set to the table name, and every column is added with AddColumn under the
// same owner and table names.
ComPtr<ITableInfo> PlainTable(const char* owner, const char* name,
                              std::vector<const char*> columns) {
    auto table = Create<ITableInfo>(CLSID_TableInfo);
    table->put_OwnerName(BSTR(owner));
    table->put_TableName(BSTR(name));
    table->put_Explanation(BSTR(name));
    for (const char* column : columns) {
        auto c = Create<IColumnInfo>(CLSID_ColumnInfo);
        c->put_OwnerName(BSTR(owner));
        c->put_TableName(BSTR(name));
        c->put_ColumnName(BSTR(column));
        LONG ok = 0;
        table->AddColumn(c.As<IDispatch>().get(), &ok);
    }
    return table;
}

// The data object knows SCOTT.EMP with EMPNO and ENAME. The command holds a table made from "部署別",
// a stale EMP that has only OLD, and a table made from itself.
TEST(CommandTables, ReloadRefillsEveryTableFromItsSource) {
    auto data = FakeVantorData::Make();
    auto owner = Create<IOwnerInfo>(CLSID_OwnerInfo);
    owner->put_OwnerName(BSTR("SCOTT"));
    LONG ok = 0;
    owner->AddTable(PlainTable("SCOTT", "EMP", {"EMPNO", "ENAME"}).As<IDispatch>().get(), &ok);
    data->m_Owners.Add(owner.get());
    auto file = Create<ICommandFile>(CLSID_CommandFile);
    file->put_VantorData(data->Dispatch());

    auto sub = NewCommand(file.get(), "部署別");
    AddItem(sub.get(), "SCOTT", "DEPT", "DNAME", "部署名", 1);
    auto cmd = NewCommand(file.get(), "主");
    auto commandTable = MakeCommandTable(sub.get());
    Impl(cmd.get())->m_Tables.Add(commandTable.get());
    auto emp = PlainTable("SCOTT", "EMP", {"OLD"});
    Impl(cmd.get())->m_Tables.Add(emp.get());
    // The command as a table of itself: reloading ends all the same.
    Impl(cmd.get())->m_Tables.Add(MakeCommandTable(cmd.get()).get());

    // The source command changed since its table was made.
    AddItem(sub.get(), "SCOTT", "DEPT", "LOC", "所在地", 1);
    ASSERT_EQ(cmd->ReloadTable(&ok), S_OK);
    EXPECT_EQ(ok, 1);
    // The command table now lists the source's current items, including LOC, which was added after
    // the table was made. EMP takes its columns from the owner data.
    EXPECT_EQ(Columns(commandTable.get(), "name"), (std::vector<std::string>{"DNAME", "LOC"}));
    EXPECT_EQ(Columns(commandTable.get(), "explanation"),
              (std::vector<std::string>{"部署名", "所在地"}));
    EXPECT_EQ(Columns(emp.get(), "name"), (std::vector<std::string>{"EMPNO", "ENAME"}));

    // A table whose source is gone is left empty, and the reload says so.
    auto gone = PlainTable("HR", "DEPT", {"X"});
    // No owner HR exists in the data object, so this table has no source.
    Impl(cmd.get())->m_Tables.Add(gone.get());
    cmd->ReloadTable(&ok);
    EXPECT_EQ(ok, 0);
    EXPECT_TRUE(Columns(gone.get(), "name").empty());
    EXPECT_EQ(Columns(emp.get(), "name"), (std::vector<std::string>{"EMPNO", "ENAME"}));

    // Without a command file nothing is reloaded.
    auto loose = Create<ICommandInfo>(CLSID_CommandInfo);
    auto kept = PlainTable("SCOTT", "EMP", {"OLD"});
    Impl(loose.get())->m_Tables.Add(kept.get());
    loose->ReloadTable(&ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(Columns(kept.get(), "name"), std::vector<std::string>{"OLD"});
}

}  // namespace
