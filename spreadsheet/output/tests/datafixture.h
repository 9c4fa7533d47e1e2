#pragma once
// A double of the data object holding a fetched result of named columns,
// for the tests that read rows through the document.
#include <string>
#include <vector>

#include "core/querydata.h"
#include "fakedata.h"
#include "resultsets.h"

namespace outtest {

struct NamedColumn {
    std::string item;
    DATA_TYPE type;
    SHORT driverType;  // the ODBC type the data object maps to `type`
};

inline ComPtr<coretest::FakeVantorData> DataWithRows(
    const std::vector<NamedColumn>& columns, const std::vector<std::vector<std::string>>& rows) {
    auto data = coretest::FakeVantorData::Make();
    data->m_DBKind = DB_ODBC;
    std::vector<coretest::ResultColumn> resultColumns;
    for (const NamedColumn& c : columns)
        resultColumns.push_back({"", "T", c.item, c.type, 0, 0, {}});
    auto rs = coretest::MakeResultSet(DB_ODBC, resultColumns);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        ComPtr<IDispatch> d;
        rs->GetColumn(static_cast<LONG>(i), d.put());
        d.As<IQueryColumn>()->put_ColumnItem(BSTR(columns[i].item));
        d.As<IQueryColumn>()->put_Type(columns[i].driverType);
    }
    for (const auto& row : rows) {
        std::vector<BSTR> values;
        for (const std::string& v : row) values.push_back(BSTR(v));
        coretest::AddEditedRecord(rs.get(), RECORD_NORMAL, values);
    }
    data->m_QueryData = rs.get();
    return data;
}

// SQL_VARCHAR and SQL_INTEGER.
inline constexpr SHORT kVarchar = 12;
inline constexpr SHORT kInteger = 4;

}  // namespace outtest
