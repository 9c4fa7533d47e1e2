// The data object's catalog requests, and the empty result set with one
// record for data entry that a command describes without asking the
// database.
#include "data/resultcolumn.h"
#include "data/vantordata.h"
#include "frame/children.h"
#include "text/encoding.h"

namespace vdata {

namespace {

// Requests that ask whether keys and indexes exist: their failures are
// expected and shown to nobody.
bool QuietRequest(INFO_KIND kind) {
    switch (kind) {
        case ZAN_INFO_INDEX:
        case ZAN_INFO_KEY:
        case ZAN_INFO_FKEY:
        case ZAN_INFO_SYNONYMINDEX:
        case ZAN_INFO_SYNONYMKEY:
        case ZAN_INFO_SYNONYMFKEY:
            return true;
        default:
            return false;
    }
}

}  // namespace

HRESULT CVantorData::DBInfo(INFO_KIND Info, const BSTR& bstrName, VARIANT* pvaInfo, LONG* plRet) {
    if (!plRet) return E_POINTER;
    auto send = [&]() -> LONG {
        LONG code = ZAN_UNKNOWN;
        return FAILED(api_->DBInfo(Info, bstrName, pvaInfo, &code)) ? ZAN_UNKNOWN : code;
    };
    if (!QuietRequest(Info)) {
        *plRet = SendReported(send);
        return S_OK;
    }
    *plRet = send();
    // The driver's text is taken, so that it does not stay for a later
    // request, and dropped.
    if (*plRet == ZAN_ERROR) {
        BSTR dropped;
        LONG result = 0;
        GetErrorMessage(ZAN_ERROR, &dropped, &result);
    }
    return S_OK;
}

// Lengths come from the command, as declared; a result set's column holds
// its terminator in its length, as a driver's buffer size does, so the
// declared length is raised by one for a value that fills the column.
HRESULT CVantorData::CreateInsertQueryData(IDispatch* pDispatch, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    ComPtr<ICommandInfo> command;
    if (!pDispatch || FAILED(pDispatch->QueryInterface(ICommandInfo::kIid, command.put_void()))) {
        return S_OK;
    }
    queryData_ = nullptr;
    ComPtr<IQueryData> data = NewResultSet();
    if (!data) return S_OK;
    queryData_ = data;
    const std::vector<ComPtr<IColumnInfo>> copies = ShownColumnCopies(command.get());
    for (const ComPtr<IColumnInfo>& copy : copies) {
        ComPtr<IQueryColumn> column;
        if (!copy || FAILED(frame::CreateChild(CLSID_QueryColumn, &column))) continue;
        FillFromCommandColumn(column.get(), copy.get());
        SHORT type = 0;
        LONG length = 0;
        SHORT scale = 0;
        DATA_TYPE dataType = TYPE_UNKNOWN;
        copy->get_Type(&type);
        copy->get_Length(&length);
        copy->get_Scale(&scale);
        copy->get_DataType(&dataType);
        length = length > 0 ? length + 1 : length;
        if (traits_ && traits_->IsDateFormatType(type) && !dateFormat_.empty()) {
            length = static_cast<LONG>(Cp932ByteCount(dateFormat_.view()) + 1);
        }
        column->put_Length(length);
        column->put_Type(type);
        column->put_DataType(dataType);
        column->put_Scale(scale);
        LONG index = 0;
        data->AddColumn(column.get(), &index);
    }
    data->Init();
    LONG index = -1;
    data->InsertRecord(-1, &index);
    *pfRet = 1;
    return S_OK;
}

}  // namespace vdata
