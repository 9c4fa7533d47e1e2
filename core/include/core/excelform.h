#pragma once
// A spreadsheet form of a command: the record, sum and header areas, the
// placed cells, sums and header cells, and its book information, default
// style and page setup.
#include <vector>

#include "core/excelbook.h"
#include "core/excelcell.h"
#include "core/excelfmt.h"
#include "core/excelstyle.h"
#include "core/guids.h"
#include "frame/dual.h"

#define IEXCELFORMINFO_MEMBERS(X)                                         \
    X(PROP, 1, Name, BSTR)                                                \
    X(METHOD, 2, CreateCell, IDispatch** ppDispatch)                      \
    X(METHOD, 3, CreateSum, IDispatch** ppDispatch)                       \
    X(METHOD, 4, AddCell, IDispatch* pDispatch, LONG* pnIndex)            \
    X(METHOD, 5, AddSum, IDispatch* pDispatch, LONG* pnIndex)             \
    X(METHOD, 6, GetCellItem, LONG nIndex, IDispatch** ppDispatch)        \
    X(METHOD, 7, GetSumItem, LONG nIndex, IDispatch** ppDispatch)         \
    X(METHOD, 8, GetCellNum, LONG* pnNum)                                 \
    X(METHOD, 9, GetSumNum, LONG* pnNum)                                  \
    X(METHOD, 10, DeleteAllCells)                                         \
    X(METHOD, 11, DeleteAllSums)                                          \
    X(METHOD, 12, DeleteCell, LONG nIndex, LONG* pfRet)                   \
    X(METHOD, 13, DeleteSum, LONG nIndex, LONG* pfRet)                    \
    X(PROP, 14, RecordWidth, LONG)                                        \
    X(PROP, 15, RecordHeight, LONG)                                       \
    X(PROP, 16, SumWidth, LONG)                                           \
    X(PROP, 17, SumHeight, LONG)                                          \
    X(METHOD, 18, GetBookinfoItem, IDispatch** ppDispatch)                \
    X(METHOD, 19, GetStyleItem, IDispatch** ppDispatch)                   \
    X(METHOD, 20, GetFmtItem, IDispatch** ppDispatch)                     \
    X(METHOD, 21, GetRecordArea, LONG* pnX, LONG* pnY)                    \
    X(METHOD, 22, SetRecordArea, LONG nX, LONG nY)                        \
    X(METHOD, 23, GetSumArea, LONG* pnX, LONG* pnY)                       \
    X(METHOD, 24, SetSumArea, LONG nX, LONG nY)                           \
    X(METHOD, 25, Duplicate, IDispatch* pDispatch, LONG* pfRet)           \
    X(METHOD, 26, IsModified, LONG* pfRet)                                \
    X(METHOD, 27, SetModifiedFlag, LONG fModified)                        \
    X(METHOD, 28, IsUsedItem, ULONG dwID, LONG* fRet)                     \
    X(METHOD, 29, RemoveItem, ULONG dwID, LONG* fRet)                     \
    X(PROP, 30, New, LONG)                                                \
    X(METHOD, 31, SetDirty, LONG fDirty)                                  \
    X(PROP, 32, FileVersion, SHORT)                                       \
    X(METHOD, 40, CreateHeaderCell, IDispatch** ppDispatch)               \
    X(METHOD, 41, AddHeaderCell, IDispatch* pDispatch, LONG* pnIndex)     \
    X(METHOD, 42, GetHeaderCellItem, LONG nIndex, IDispatch** ppDispatch) \
    X(METHOD, 43, GetHeaderCellNum, LONG* pnNum)                          \
    X(METHOD, 44, DeleteAllHeaderCells)                                   \
    X(METHOD, 45, DeleteHeaderCell, LONG nIndex, LONG* pfRet)             \
    X(METHOD, 46, GetHeaderArea, LONG* pnX, LONG* pnY)                    \
    X(METHOD, 47, SetHeaderArea, LONG nX, LONG nY)                        \
    X(METHOD, 48, ResetColumnAssociation, LONG* pfRet)                    \
    X(METHOD, 49, GetNextNonAssociationID, ULONG* pdwRet)

FRAME_DUAL_INTERFACE(IExcelFormInfo, IEXCELFORMINFO_MEMBERS);
FRAME_DISPATCH_TABLE(IExcelFormInfo, IEXCELFORMINFO_MEMBERS)

namespace excel {

struct CellRect {
    LONG left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const CellRect&, const CellRect&) = default;
};

// Forms of files before version 0x1102 that ask for cells without merging
// stored each cell over several worksheet columns. This gives every cell one
// column, in left-to-right order of the old columns, with one empty column
// between groups of cells that did not touch, keeping each cell's rows; a
// sum follows the cell that started in its old column.
void ConvertMergedLayout(std::vector<CellRect>& cells, std::vector<CellRect>& sums);

}  // namespace excel
