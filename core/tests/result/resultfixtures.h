#pragma once
// Result sets for the tests: columns described in one line each, rows in the
// form AddRecord takes, and every way of reading a record back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/safearray.h"
#include "core/querydata.h"
#include "testsupport/testing.h"

namespace resulttest {

struct Col {
    const char* name = "C";
    SHORT type = 1;
    LONG length = 10;
    DATA_TYPE dataType = TYPE_SBCS;
    LONG selectValues = 0;  // entries "v<i>" -> "text <i>"
    SHORT null = 1;         // 0: NOT NULL
    INPUT_DATA_KIND inputKind = INPUT_KIND_ALL;
    INPUT_DATA_RULE inputRule = INPUT_RULE_BETWEEN;
    LONG inputMin = 0;
    LONG inputMax = 0;
    const char* defaultValue = "";
};

inline ComPtr<IQueryColumn> MakeColumn(const Col& c) {
    auto column = coretest::Create<IQueryColumn>(CLSID_QueryColumn);
    column->put_ColumnName(BSTR(c.name));
    column->put_Type(c.type);
    column->put_Length(c.length);
    column->put_DataType(c.dataType);
    column->put_Null(c.null);
    column->put_InputKind(c.inputKind);
    column->put_InputRule(c.inputRule);
    column->put_InputMin(c.inputMin);
    column->put_InputMax(c.inputMax);
    column->put_Default(BSTR(c.defaultValue));
    for (LONG i = 0; i < c.selectValues; ++i) {
        LONG ok = 0;
        column->AddSelectValue(BSTR("text " + std::to_string(i)), BSTR("v" + std::to_string(i)), 0,
                               &ok);
    }
    return column;
}

// A result set of the kind with the columns, initialised.
inline ComPtr<IQueryData> MakeResult(DB_KIND kind, const std::vector<Col>& columns) {
    auto rs = coretest::Create<IQueryData>(CLSID_QueryData);
    rs->put_DBKind(kind);
    for (const Col& c : columns) {
        LONG index = -1;
        rs->AddColumn(MakeColumn(c).get(), &index);
        EXPECT_GE(index, 0);
    }
    EXPECT_EQ(rs->Init(), S_OK);
    return rs;
}

// The values, each with its terminator, one after the other.
inline std::string Row(const std::vector<std::string>& values) {
    std::string row;
    for (const std::string& v : values) {
        row += v;
        row += '\0';
    }
    return row;
}

// Appends a row; the answer of AddRecord.
inline LONG Add(IQueryData* rs, const std::vector<std::string>& values) {
    const std::string row = Row(values);
    LONG index = -2;
    EXPECT_EQ(rs->AddRecord(row.data(), static_cast<ULONG>(row.size()), &index), S_OK);
    return index;
}

// Record i through GetRecord; {"<none>"} when it does not exist.
inline std::vector<std::string> Cells(IQueryData* rs, LONG i, RECORD_KIND* kind = nullptr) {
    VARIANT record;
    LONG ok = -1;
    rs->GetRecord(i, &record, kind, &ok);
    if (!ok) {
        EXPECT_EQ(record.vt, VT_EMPTY);
        return {"<none>"};
    }
    EXPECT_EQ(record.vt, VT_ARRAY | VT_BSTR);
    LONG upper = -1;
    SafeArrayGetUBound(record.parray, 1, &upper);
    std::vector<std::string> cells;
    for (LONG k = 0; k <= upper; ++k) {
        BSTR cell;
        SafeArrayGetElement(record.parray, &k, &cell);
        cells.push_back(cell.str());
    }
    return cells;
}

inline std::string Cell(IQueryData* rs, LONG i, LONG column) {
    BSTR data;
    rs->GetRecordColumnIndex(i, column, nullptr, &data);
    return data.is_null() ? "<null>" : data.str();
}

// Stores a value; the answer of SetRecordColumnIndex.
inline SHORT Set(IQueryData* rs, LONG i, LONG column, const std::string& value) {
    SHORT answer = -99;
    EXPECT_EQ(rs->SetRecordColumnIndex(i, column, BSTR(value), &answer), S_OK);
    return answer;
}

inline RECORD_KIND Kind(IQueryData* rs, LONG i) {
    RECORD_KIND kind = RECORD_KIND_MASK;
    LONG ok = 0;
    rs->GetRecordKind(i, &kind, &ok);
    return kind;
}

// The inserted, deleted and updated counts.
inline std::vector<LONG> Counts(IQueryData* rs) {
    std::vector<LONG> n(3, -1);
    rs->GetInsertRecordNum(&n[0]);
    rs->GetDeleteRecordNum(&n[1]);
    rs->GetUpdateRecordNum(&n[2]);
    return n;
}

inline LONG Count(IQueryData* rs) {
    LONG n = -1;
    rs->GetRecordNum(&n);
    return n;
}

}  // namespace resulttest
