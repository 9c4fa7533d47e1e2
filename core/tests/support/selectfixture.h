#pragma once
// A command put together through its interface for the tests of statement
// generation: tables with columns, setting items, joins, and on request a
// command file with a data object.
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/tableinfo.h"
#include "fakedata.h"
#include "testsupport/testing.h"

namespace coretest {

struct CommandFixture {
    ComPtr<ICommandInfo> cmd;
    ComPtr<ICommandFile> file;
    ComPtr<FakeVantorData> data;

    explicit CommandFixture(DB_KIND kind, const char* quote = "", const char* name = "Main") {
        cmd = Create<ICommandInfo>(CLSID_CommandInfo);
        cmd->put_DBKind(kind);
        cmd->put_QuoteChar(BSTR(quote));
        cmd->put_CommandName(BSTR(name));
    }

    // Adds a table with nullable columns (so that no automatic join is
    // made); answers its table number.
    LONG Table(const char* owner, const char* name, std::initializer_list<const char*> columns,
               const char* orgName = nullptr) {
        ComPtr<IDispatch> d;
        cmd->CreateTable(d.put());
        ComPtr<ITableInfo> table = d.As<ITableInfo>();
        table->put_OwnerName(BSTR(owner));
        table->put_TableName(BSTR(name));
        table->put_TableOrgName(BSTR(orgName ? orgName : name));
        table->put_Explanation(BSTR(name));
        for (const char* column : columns) {
            ComPtr<IColumnInfo> c = Create<IColumnInfo>(CLSID_ColumnInfo);
            c->put_OwnerName(BSTR(owner));
            c->put_TableName(BSTR(name));
            c->put_ColumnName(BSTR(column));
            c->put_Explanation(BSTR(column));
            c->put_DataType(TYPE_SBCS);
            c->put_Length(10);
            c->put_Null(1);
            LONG ok = 0;
            table->AddColumn(c.get(), &ok);
        }
        LONG count = 0, index = -1;
        cmd->GetTableNum(&count);
        cmd->AddTable(count, table.get(), &index);
        return index;
    }

    // Adds a displayed setting item; setup may change it and its setting
    // before the command takes its copy.
    LONG Item(const char* owner, const char* table, const char* column,
              const std::function<void(IColumnInfo*, IColumnSetting*)>& setup = {}) {
        ComPtr<IDispatch> d;
        cmd->CreateColumn(d.put());
        ComPtr<IColumnInfo> c = d.As<IColumnInfo>();
        c->put_OwnerName(BSTR(owner));
        c->put_TableName(BSTR(table));
        c->put_ColumnName(BSTR(column));
        c->put_ColumnItem(BSTR(column));
        c->put_DataType(TYPE_SBCS);
        c->put_Display(1);
        ComPtr<IDispatch> s;
        c->GetSetting(s.put());
        if (setup) setup(c.get(), s.As<IColumnSetting>().get());
        LONG count = 0, index = -1;
        cmd->GetColumnNum(0, &count);
        cmd->AddColumn(count, c.get(), 1, &index);
        return index;
    }

    // The command's own copy of item i.
    ComPtr<IColumnInfo> ItemAt(LONG i) {
        ComPtr<IDispatch> d;
        cmd->GetColumn(i, 0, d.put());
        return d.As<IColumnInfo>();
    }

    void Join(LONG t1, LONG c1, LONG t2, LONG c2, LONG kind = 0) {
        LONG ok = 0;
        cmd->AddTableJoin(t1, c1, t2, c2, kind, &ok);
        EXPECT_EQ(ok, 1);
    }

    // A join group of the given (table, column) entries in order.
    void Group(LONG joinNo, std::initializer_list<std::pair<LONG, LONG>> entries) {
        for (auto [t, c] : entries) {
            LONG ok = 0;
            cmd->SetTableJoin(joinNo, t, c, BSTR(""), TYPE_SBCS, nullptr, &ok);
            EXPECT_EQ(ok, 1);
        }
    }

    // Puts the command into a command file that has a data object.
    FakeVantorData* WithDataObject() {
        if (data) return data.get();
        data = FakeVantorData::Make();
        cmd->get_DBKind(&data->m_DBKind);
        file = Create<ICommandFile>(CLSID_CommandFile);
        file->put_VantorData(data->Dispatch());
        Add(cmd.get());
        return data.get();
    }

    // Adds another command to the file (the data object's file).
    void Add(ICommandInfo* command) {
        LONG ok = 0;
        file->AddCommand(command, &ok);
        command->put_CommandFilePtr(file.get());
    }
};

// A user-SQL command with the given text.
inline ComPtr<ICommandInfo> UserCommand(const char* text) {
    ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    cmd->put_DBKind(DB_ORACLE);
    cmd->put_CommandKind(ZAN_COM_USER);
    cmd->put_UserSQL(BSTR(text));
    return cmd;
}

}  // namespace coretest
