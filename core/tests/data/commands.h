#pragma once
// Commands built through the command model's interfaces in a data object's
// command file, for the tests of queries.
#include <functional>
#include <string>
#include <vector>

#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/tableinfo.h"
#include "core/vantordata.h"
#include "testsupport/testing.h"

namespace datatest {

// One column of the command's table, and its setting item.
struct Item {
    std::string column;
    DATA_TYPE dataType = TYPE_SBCS;
    SHORT type = 0;
    LONG length = 0;
    LONG display = 1;
    // Further settings of the column and its setting.
    std::function<void(IColumnInfo*, IColumnSetting*)> more = {};
};

inline ComPtr<ICommandFile> CommandFileOf(IVantorData* data) {
    ComPtr<IDispatch> d;
    data->GetCommandFile(d.put());
    return coretest::QueryAs<ICommandFile>(d.get());
}

// A new command `name` over owner.table with the items, in the data
// object's command file.
inline ComPtr<ICommandInfo> AddCommand(IVantorData* data, const std::string& name,
                                       const std::string& owner, const std::string& table,
                                       const std::vector<Item>& items) {
    ComPtr<ICommandFile> file = CommandFileOf(data);
    ComPtr<IDispatch> d;
    EXPECT_EQ(file->NewCommand(d.put()), S_OK);
    ComPtr<ICommandInfo> cmd = coretest::QueryAs<ICommandInfo>(d.get());
    cmd->put_CommandName(BSTR(name));
    cmd->put_QuoteChar(BSTR("\""));
    ComPtr<IDispatch> t;
    cmd->CreateTable(t.put());
    ComPtr<ITableInfo> tableInfo = coretest::QueryAs<ITableInfo>(t.get());
    tableInfo->put_OwnerName(BSTR(owner));
    tableInfo->put_TableName(BSTR(table));
    tableInfo->put_TableOrgName(BSTR(table));
    LONG ok = 0;
    for (const Item& item : items) {
        auto column = coretest::Create<IColumnInfo>(CLSID_ColumnInfo);
        column->put_OwnerName(BSTR(owner));
        column->put_TableName(BSTR(table));
        column->put_ColumnName(BSTR(item.column));
        column->put_DataType(item.dataType);
        column->put_Null(1);
        tableInfo->AddColumn(column.get(), &ok);
    }
    LONG index = -1;
    cmd->AddTable(0, tableInfo.get(), &index);
    for (const Item& item : items) {
        ComPtr<IDispatch> c;
        cmd->CreateColumn(c.put());
        ComPtr<IColumnInfo> column = coretest::QueryAs<IColumnInfo>(c.get());
        column->put_OwnerName(BSTR(owner));
        column->put_TableName(BSTR(table));
        column->put_ColumnName(BSTR(item.column));
        column->put_ColumnItem(BSTR(item.column));
        column->put_DataType(item.dataType);
        column->put_Type(item.type);
        column->put_Length(item.length);
        column->put_Display(item.display);
        ComPtr<IDispatch> s;
        column->GetSetting(s.put());
        if (item.more) item.more(column.get(), coretest::QueryAs<IColumnSetting>(s.get()).get());
        LONG count = 0;
        cmd->GetColumnNum(0, &count);
        cmd->AddColumn(count, column.get(), 1, &index);
    }
    LONG added = 0;
    file->AddCommand(cmd.get(), &added);
    return cmd;
}

// A user-SQL command `name` in the data object's command file.
inline ComPtr<ICommandInfo> AddUserSql(IVantorData* data, const std::string& name,
                                       const std::string& sql) {
    ComPtr<ICommandFile> file = CommandFileOf(data);
    ComPtr<IDispatch> d;
    EXPECT_EQ(file->NewCommand(d.put()), S_OK);
    ComPtr<ICommandInfo> cmd = coretest::QueryAs<ICommandInfo>(d.get());
    cmd->put_CommandName(BSTR(name));
    cmd->put_CommandKind(ZAN_COM_USER);
    cmd->put_UserSQL(BSTR(sql));
    LONG added = 0;
    file->AddCommand(cmd.get(), &added);
    return cmd;
}

// The current result set of the data object, or null.
inline ComPtr<IQueryData> Current(IVantorData* data) {
    ComPtr<IDispatch> d;
    data->GetQueryData(d.put());
    return coretest::QueryAs<IQueryData>(d.get());
}

// Every record of a result set, its cells joined by "|".
inline std::vector<std::string> Records(IQueryData* result) {
    std::vector<std::string> out;
    LONG records = 0, columns = 0;
    result->GetRecordNum(&records);
    result->GetColumnNum(&columns);
    for (LONG r = 0; r < records; ++r) {
        std::string line;
        for (LONG c = 0; c < columns; ++c) {
            RECORD_KIND kind = RECORD_NORMAL;
            BSTR cell;
            result->GetRecordColumnIndex(r, c, &kind, &cell);
            line += (c ? "|" : "") + cell.str();
        }
        out.push_back(line);
    }
    return out;
}

// The result sets of a caller: one saved on the stack and one current, each
// when asked; a member that runs commands of its own leaves both as they
// were (Expect).
struct CallersResultSets {
    ComPtr<IQueryData> saved, current;

    CallersResultSets(IVantorData* data, bool withCurrent, bool withSaved) {
        LONG ok = 0;
        if (withSaved) {
            saved = coretest::Create<IQueryData>(CLSID_QueryData);
            data->SetQueryData(saved.get(), &ok);
            data->PushQueryData(&ok);
            EXPECT_EQ(ok, 1);
        }
        if (withCurrent) {
            current = coretest::Create<IQueryData>(CLSID_QueryData);
            data->SetQueryData(current.get(), &ok);
        }
    }
    // The current result set is the caller's, and the stack holds the saved
    // one and nothing else (it is popped).
    void Expect(IVantorData* data) const {
        EXPECT_EQ(Current(data).get(), current.get());
        LONG ok = 0;
        data->PopQueryData(&ok);
        EXPECT_EQ(ok, saved ? 1 : 0);
        if (saved) {
            EXPECT_EQ(Current(data).get(), saved.get());
        }
        data->PopQueryData(&ok);
        EXPECT_EQ(ok, 0);
    }
};

}  // namespace datatest
