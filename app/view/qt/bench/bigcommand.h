#pragma once
// The program benchmarks' command over the big table's ten columns.
#include <utility>

#include "bigtable.h"
#include "com/classtable.h"
#include "core/columninfo.h"
#include "core/commandinfo.h"
#include "core/tableinfo.h"

namespace viewbench {

// Adds the table "big" and its ten columns, each shown, to the command.
inline void AddBigTable(ICommandInfo* command) {
    ComPtr<IDispatch> t;
    command->CreateTable(t.put());
    auto table = t.As<ITableInfo>();
    table->put_TableName(BSTR("big"));
    table->put_TableOrgName(BSTR("big"));
    const std::pair<const char*, DATA_TYPE> columns[] = {
        {"id", TYPE_NUM},    {"code", TYPE_SBCS}, {"name", TYPE_SBCS}, {"qty", TYPE_NUM},
        {"price", TYPE_NUM}, {"ratio", TYPE_NUM}, {"day", TYPE_DATE},  {"flag", TYPE_NUM},
        {"note", TYPE_SBCS}, {"big", TYPE_NUM}};
    auto describe = [](IColumnInfo* column, const char* name, DATA_TYPE type) {
        column->put_TableName(BSTR("big"));
        column->put_ColumnName(BSTR(name));
        column->put_DataType(type);
    };
    LONG ok = FALSE, index = 0;
    for (auto [name, type] : columns) {
        ComPtr<IColumnInfo> column;
        if (FAILED(CoCreateInstance(CLSID_ColumnInfo, &column))) bigtable::Fail("no column");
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
        LONG count = 0;
        command->GetColumnNum(0, &count);
        command->AddColumn(count, column.get(), 1, &index);
    }
}

}  // namespace viewbench
