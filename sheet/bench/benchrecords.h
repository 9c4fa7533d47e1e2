#pragma once
// The result set the grid's benchmarks run on: ten columns, numbers in the
// even ones and "名前 <n>" in the odd ones, count records.
#include <string>

#include "core/querydata.h"
#include "fakedata.h"
#include "sheet/sheetctrl.h"
#include "testsupport/testing.h"

namespace sheetbench {

inline constexpr int kColumns = 10;

inline ComPtr<IQueryData> TenColumnRecords(int count) {
    auto rs = coretest::Create<IQueryData>(CLSID_QueryData);
    rs->put_DBKind(DB_ORACLE);
    for (int c = 0; c < kColumns; ++c) {
        auto column = coretest::Create<IQueryColumn>(CLSID_QueryColumn);
        const std::string name = "COL" + std::to_string(c);
        column->put_ColumnName(BSTR(name));
        column->put_ColumnItem(BSTR(name));
        column->put_Type(c % 2 ? 1 : 2);
        column->put_DataType(c % 2 ? TYPE_DBCS : TYPE_NUM);
        column->put_Length(21);
        LONG index = 0;
        rs->AddColumn(column.get(), &index);
    }
    rs->Init();
    std::string row;
    for (int i = 0; i < count; ++i) {
        row.clear();
        for (int c = 0; c < kColumns; ++c) {
            row += c % 2 ? "名前 " + std::to_string(i) : std::to_string(i * 10 + c);
            row += '\0';
        }
        LONG n = 0;
        rs->AddRecord(row.data(), static_cast<ULONG>(row.size()), &n);
    }
    return rs;
}

// Creates the grid's window over 1280 x 800 and shows the records in it as
// the host does.
inline void ShowRecords(CVantorSheetCtrl& ctrl, coretest::FakeVantorData* data, IQueryData* rs) {
    LONG count = 0;
    rs->GetRecordNum(&count);
    data->m_DBKind = DB_ORACLE;
    data->m_QueryData = ComPtr<IDispatch>(static_cast<IDispatch*>(rs));
    ctrl.Create(WS_VISIBLE, CRect(0, 0, 1280, 800), nullptr, 0);
    ctrl.SetVantorDataSite(data->Dispatch());
    BOOL ok = FALSE;
    ctrl.Initialize();
    ctrl.SetColumnInfo();
    ctrl.SetRecordCount(0, &ok);
    ctrl.SetRecordCount(count, &ok);
    ctrl.Show(TRUE);
}

}  // namespace sheetbench
