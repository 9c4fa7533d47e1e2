#pragma once
// A command file for the program's tests: one command over the table t (id,
// name), its columns shown, written through a control of its own logged on
// with the given logon.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "com/classtable.h"
#include "core/columninfo.h"
#include "core/tableinfo.h"
#include "datasource.h"
#include "designer/vantorctrl.h"

namespace programtest {

inline constexpr const char* kTableCommand = "一覧";

// `server` may differ from the logon's (a session name of its own); `more`
// changes the saved file further through the same control; `shown` adds to
// each shown column before the command takes it.
inline void WriteCommandFile(
    const db2test::Logon& logon, const std::string& server, const std::string& schema,
    const std::string& path,
    const std::function<void(designer::CVantorCtrl&, ICommandInfo*)>& more = {},
    const std::function<void(IColumnInfo*, const char* name)>& shown = {}) {
    auto c = MakeComObject<designer::CVantorCtrl>();
    c->put_DispMessage(FALSE);
    EXPECT_EQ(c->Initialize(designer::Neighbours{}), S_OK);
    c->put_DBKind(DB_ODBC);
    c->put_AutoLoginServer(BSTR(server));
    c->put_AutoLoginUserID(BSTR(logon.user));
    c->put_AutoLoginPassword(BSTR(logon.password));
    LONG ok = FALSE;
    c->Connect(FALSE, &ok);
    ASSERT_TRUE(ok) << "no logon to " << server;
    c->NewCommandFile(&ok);
    ComPtr<ICommandFile> file;
    c->GetCommandFilePtr(&file);
    ComPtr<IDispatch> made;
    file->NewCommand(made.put());
    auto command = made.As<ICommandInfo>();
    command->put_CommandName(BSTR(kTableCommand));
    ComPtr<IDispatch> t;
    command->CreateTable(t.put());
    auto table = t.As<ITableInfo>();
    table->put_OwnerName(BSTR(schema));
    table->put_TableName(BSTR("t"));
    table->put_TableOrgName(BSTR("t"));
    LONG index = 0;
    const std::pair<const char*, DATA_TYPE> columns[] = {{"id", TYPE_NUM}, {"name", TYPE_SBCS}};
    auto describe = [&](IColumnInfo* column, const char* name, DATA_TYPE type) {
        column->put_OwnerName(BSTR(schema));
        column->put_TableName(BSTR("t"));
        column->put_ColumnName(BSTR(name));
        column->put_DataType(type);
    };
    for (auto [name, type] : columns) {
        ComPtr<IColumnInfo> column;
        EXPECT_EQ(CoCreateInstance(CLSID_ColumnInfo, &column), S_OK);
        describe(column.get(), name, type);
        table->AddColumn(column.get(), &ok);
    }
    command->AddTable(0, table.get(), &index);
    for (auto [name, type] : columns) {
        ComPtr<IDispatch> m;
        command->CreateColumn(m.put());
        auto column = m.As<IColumnInfo>();
        describe(column.get(), name, type);
        column->put_ColumnItem(BSTR(name));
        column->put_Display(1);
        if (shown) shown(column.get(), name);
        LONG count = 0;
        command->GetColumnNum(0, &count);
        command->AddColumn(count, column.get(), 1, &index);
    }
    file->AddCommand(command.get(), &ok);
    // The new file's empty command goes: the stored one is the first.
    BSTR first;
    c->GetCommandName(0, &first);
    if (first.str() != kTableCommand) c->DeleteCommand(first, &ok);
    SHORT count = 0;
    c->GetCommandNum(&count);
    EXPECT_EQ(count, 1);
    c->SaveCommandFile(BSTR(path), &ok);
    EXPECT_TRUE(ok);
    if (more) more(*c, command.get());
    c->Disconnect(&ok);
}

}  // namespace programtest
