#pragma once
// What the command-management tests share: a control over the recording
// neighbours with a real command file, a database tree of two owners, and
// commands built through the command model.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/columninfo.h"
#include "core/tableinfo.h"
#include "designer/strings.h"
#include "filestest.h"

namespace commandstest {

// A control whose panes add tables and columns to its current command, as
// the table window and the setting window do, under a tree of SCOTT (EMP,
// DEPT) and the command owner.
class Rig : public filestest::Control {
  public:
    Rig() {
        rig.panes.currentCommand = [this] { return ctrl().GetCommandInfoPtr().get(); };
        scott = rig.panes.AddOwner("SCOTT");
        rig.panes.AddPendingTable(scott, "EMP", "社員");
        rig.panes.AddPendingTable(scott, "DEPT", "部署");
        commandOwner = rig.panes.AddOwner("コマンド", designer::kCommandOwnerItemData);
        rig.data->m_CommandOwnerName = BSTR("コマンド");
        rig.Take();
    }
    // A new file whose only command is the fresh one.
    void NewFile() {
        LONG done = FALSE;
        ASSERT_EQ(ctrl().NewCommandFile(&done), S_OK);
        ASSERT_TRUE(done);
        rig.Take();
    }
    std::vector<std::string> Names() { return filestest::CommandNames(file.get()); }
    // The pane calls logged since the last call, without the data object's.
    std::vector<std::string> PaneCalls() {
        std::vector<std::string> calls;
        for (const std::string& e : rig.Take()) {
            if (e.rfind("panes.", 0) == 0) calls.push_back(e.substr(6));
        }
        return calls;
    }
    std::string CurrentName() {
        BSTR name;
        if (auto c = ctrl().GetCommandInfoPtr()) c->get_CommandName(&name);
        return name.str();
    }
    designer::TreeItem scott = 0;
    designer::TreeItem commandOwner = 0;
};

inline ComPtr<ITableInfo> TableAt(ICommandInfo* command, int i) {
    ComPtr<IDispatch> made;
    command->GetTableFromIndex(static_cast<SHORT>(i), made.put());
    ComPtr<ITableInfo> table;
    if (made) made->QueryInterface(ITableInfo::kIid, table.put_void());
    return table;
}

inline std::vector<std::string> TableNames(ICommandInfo* command) {
    std::vector<std::string> names;
    LONG count = 0;
    command->GetTableNum(&count);
    for (LONG i = 0; i < count; ++i) {
        BSTR owner, table;
        command->GetOwnerName(i, &owner);
        command->GetTableName(i, &table);
        names.push_back(owner.str() + "." + table.str());
    }
    return names;
}

// A command of the file with a table and its columns (shown), or user SQL.
struct Built {
    std::string name;
    std::string owner = "SCOTT";
    std::string table = "EMP";
    std::vector<std::string> columns = {"ENAME"};
    std::string userSql;  // non-empty: a user-SQL command
};
inline ComPtr<ICommandInfo> AddCommand(ICommandFile* file, const Built& b) {
    ComPtr<IDispatch> made;
    file->NewCommand(made.put());
    ComPtr<ICommandInfo> command = made.As<ICommandInfo>();
    command->put_CommandName(BSTR(b.name));
    if (!b.userSql.empty()) {
        command->put_CommandKind(ZAN_COM_USER);
        command->put_UserSQL(BSTR(b.userSql));
    } else if (!b.table.empty()) {
        ComPtr<IDispatch> t;
        command->CreateTable(t.put());
        ComPtr<ITableInfo> table = t.As<ITableInfo>();
        table->put_OwnerName(BSTR(b.owner));
        table->put_TableName(BSTR(b.table));
        table->put_TableOrgName(BSTR(b.table));
        table->put_Explanation(BSTR(b.table + "の説明"));
        LONG index = -1;
        command->AddTable(-1, table.get(), &index);
        for (const std::string& name : b.columns) {
            ComPtr<IDispatch> c;
            command->CreateColumn(c.put());
            ComPtr<IColumnInfo> column = c.As<IColumnInfo>();
            column->put_OwnerName(BSTR(b.owner));
            column->put_TableName(BSTR(b.table));
            column->put_ColumnName(BSTR(name));
            column->put_ColumnItem(BSTR(name));
            column->put_Type(1);
            column->put_Length(20);
            column->put_Display(TRUE);
            command->AddColumn(-1, column.get(), TRUE, &index);
        }
    }
    LONG added = FALSE;
    file->AddCommand(command.get(), &added);
    EXPECT_TRUE(added);
    command->put_New(FALSE);
    return command;
}

inline bool Contains(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

}  // namespace commandstest
