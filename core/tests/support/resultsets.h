#pragma once
// Result sets for the tests of what reads them (the statements built over
// their records): columns in one line each, and records fetched, then
// changed by edits as a user makes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/querydata.h"
#include "testsupport/testing.h"

namespace coretest {

struct ResultColumn {
    std::string owner, table, name;
    DATA_TYPE dataType = TYPE_UNKNOWN;
    LONG updateKey = 0;
    SHORT updateOperator = 0;  // 0 none, 1 to 6 the update operators
    BSTR updateValue;
    // The command column the result column comes from; 0 for none.
    ULONG id = 0;
};

// An initialised result set of the kind with the columns; every column takes
// values of up to 999 bytes and may be empty.
inline ComPtr<IQueryData> MakeResultSet(DB_KIND kind, const std::vector<ResultColumn>& columns) {
    auto rs = Create<IQueryData>(CLSID_QueryData);
    rs->put_DBKind(kind);
    for (const ResultColumn& c : columns) {
        auto column = Create<IQueryColumn>(CLSID_QueryColumn);
        column->put_OwnerName(BSTR(c.owner));
        column->put_TableName(BSTR(c.table));
        column->put_ColumnName(BSTR(c.name));
        column->put_DataType(c.dataType);
        column->put_Length(1000);
        column->put_Null(1);
        column->put_UpdateKey(c.updateKey);
        column->put_UpdateOperator(c.updateOperator);
        column->put_UpdateValue(c.updateValue);
        if (c.id) column->put_ID(c.id);
        LONG index = -1;
        rs->AddColumn(column.get(), &index);
        EXPECT_GE(index, 0);
    }
    rs->Init();
    return rs;
}

// Appends a record of that kind holding the values; its index. The cells
// marked modified receive their value as an edit. Their column's type is set
// aside while they do, so that a test can put into an edited cell any text
// a cell may hold (the statements must stay safe whatever it is).
inline LONG AddEditedRecord(IQueryData* rs, RECORD_KIND kind, const std::vector<BSTR>& values,
                            std::vector<bool> modified = {}) {
    modified.resize(values.size(), false);
    std::string row;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // An edited cell starts with another value than the one it gets.
        if (modified[i]) {
            row += values[i].empty() ? "-" : "";
        } else {
            row += values[i].str();
        }
        row += '\0';
    }
    LONG count = -1;
    rs->AddRecord(row.data(), static_cast<ULONG>(row.size()), &count);
    EXPECT_GT(count, 0);
    const LONG index = count - 1;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!modified[i]) continue;
        const LONG c = static_cast<LONG>(i);
        ComPtr<IDispatch> disp;
        rs->GetColumn(c, disp.put());
        ComPtr<IQueryColumn> column = disp.As<IQueryColumn>();
        DATA_TYPE type = TYPE_UNKNOWN;
        column->get_DataType(&type);
        column->put_DataType(TYPE_UNKNOWN);
        SHORT answer = -99;
        rs->SetRecordColumnIndex(index, c, values[i], &answer);
        EXPECT_EQ(answer, 0) << values[i].str();
        column->put_DataType(type);
    }
    LONG ok = 0;
    rs->SetRecordKind(index, kind, &ok);
    return index;
}

}  // namespace coretest
