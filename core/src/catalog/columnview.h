#pragma once
// The fields of a command's column as statement generation reads them,
// straight from the catalog's own column object: one look per field and no
// text copied on the way, where the interface hands out a copy of each.
#include "com/bstr.h"
#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "core/tableinfo.h"
#include "frame/ptrarray.h"

struct ColumnView {
    const BSTR* owner = nullptr;
    const BSTR* table = nullptr;
    const BSTR* column = nullptr;
    const BSTR* columnItem = nullptr;
    const BSTR* columnSetting = nullptr;
    const BSTR* explanation = nullptr;
    LONG display = 0;
    DATA_TYPE dataType = TYPE_UNKNOWN;
    IColumnSetting* setting = nullptr;  // held by the column
    const CComPtrArray<IColumnCondition>* conditions = nullptr;
};

// False for a column of another implementation; the view is valid while the
// column lives and is not changed.
bool ViewColumn(IColumnInfo* column, ColumnView& view);

// The columns of the catalog's own table, read from the catalog first if
// they were not yet; nullptr for a table of another implementation.
const CComPtrArray<IColumnInfo>* ViewTableColumns(ITableInfo* table);
