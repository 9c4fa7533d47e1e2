// The data object's creation and release, its plain properties, the choice of
// the database kind and the data-type questions answered from the traits of
// that kind.
#include "data/vantordata.h"

#include "com/classtable.h"
#include "core/connectedprofile.h"
#include "frame/registry.h"
#include "text/encoding.h"

namespace vdata {

CVantorData::CVantorData() = default;

// The links back of the command file and the owners do not count: they
// read as gone before anything is released, so that no teardown calls back.
CVantorData::~CVantorData() {
    ExpireLifetime();
    commandFile_ = nullptr;
    queryData_ = nullptr;
    queryStack_.clear();
    api_ = nullptr;
    owners_.RemoveAll();
}

HRESULT CVantorData::Create(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    ComPtr<CVantorData> data(new (std::nothrow) CVantorData());
    if (!data) return E_OUTOFMEMORY;
    const HRESULT hr = data->Init();
    if (FAILED(hr)) return hr;
    return static_cast<IVantorData*>(data.get())->QueryInterface(riid, ppv);
}

HRESULT CVantorData::Init() {
    HRESULT hr =
        CoCreateInstance(CLSID_QorApi, nullptr, CLSCTX_ALL, IQorApi::kIid, api_.put_void());
    if (FAILED(hr)) return hr;
    hr = CoCreateInstance(CLSID_CommandFile, nullptr, CLSCTX_ALL, ICommandFile::kIid,
                          commandFile_.put_void());
    if (FAILED(hr)) return hr;
    return commandFile_->put_VantorData(static_cast<IVantorData*>(this));
}

HRESULT CVantorData::QueryInterface(REFIID riid, void** ppv) {
    if (riid == IQorApi::kIid) {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (!api_) return E_NOINTERFACE;
        return api_->QueryInterface(riid, ppv);
    }
    return Object::QueryInterface(riid, ppv);
}

// -- the database kind --

HRESULT CVantorData::get_DBKind(DB_KIND* pVal) {
    return frame::CopyOut(dbKind_, pVal);
}

// The API object refuses a change while connected and a kind it cannot
// bind; nothing changes then. The kind's limits are read from its traits
// wherever they are needed, never published for the process.
HRESULT CVantorData::put_DBKind(DB_KIND newVal) {
    const HRESULT hr = api_->put_DBKind(newVal);
    if (FAILED(hr)) return hr;
    traits_ = nullptr;
    if (commandFile_) commandFile_->put_DBKind(newVal);
    dbKind_ = newVal;
    traits_ = GetProviderDataTypes(newVal);
    profile_ = sql::Profile(dbKind_, rdbKind_, dbmsKind_, serverRdb_);
    return S_OK;
}

// -- traits of the connection --

HRESULT CVantorData::get_RDBKind(RDB_KIND* pVal) {
    return frame::CopyOut(rdbKind_, pVal);
}

HRESULT CVantorData::get_DBMSKind(DBMS_KIND* pVal) {
    return frame::CopyOut(dbmsKind_, pVal);
}

HRESULT CVantorData::get_ServerOS(SERVEROS_KIND* pVal) {
    return frame::CopyOut(serverOs_, pVal);
}

HRESULT CVantorData::get_ServerRDB(RDB_KIND* pVal) {
    return frame::CopyOut(serverRdb_, pVal);
}

HRESULT CVantorData::get_AutoCommit(LONG* pVal) {
    return frame::CopyOut(autoCommit_, pVal);
}

HRESULT CVantorData::get_QuoteChar(BSTR* pVal) {
    return frame::CopyOut(quoteChar_, pVal);
}

HRESULT CVantorData::get_DummyOwner(LONG* pVal) {
    return frame::CopyOut(dummyOwner_, pVal);
}

HRESULT CVantorData::CanUseSelect(LONG* pfSelect) {
    return frame::CopyOut(canUseSelect_, pfSelect);
}

HRESULT CVantorData::GetServerName(BSTR* pbstrServer) {
    return frame::CopyOut(serverName_, pbstrServer);
}

// -- properties passed on to the API object --

HRESULT CVantorData::get_OptimizeNumber(LONG* pVal) {
    return frame::CopyOut(optimizeNumber_, pVal);
}

// The driver's answer is not looked at: every NEC connect sets it again.
HRESULT CVantorData::put_OptimizeNumber(LONG newVal) {
    optimizeNumber_ = newVal;
    SetApiOption(ZAN_OPTION_NUMEXP, nullptr, newVal ? ZAN_OPTION_NUMEXP_ON : ZAN_OPTION_NUMEXP_OFF);
    return S_OK;
}

HRESULT CVantorData::get_DateFormat(BSTR* pVal) {
    return frame::CopyOut(dateFormat_, pVal);
}

// An empty format is only kept: the driver keeps the last one it was given.
HRESULT CVantorData::put_DateFormat(const BSTR& newVal) {
    dateFormat_ = newVal.is_null() ? BSTR("") : newVal;
    if (dateFormat_.empty()) return S_OK;
    SetApiOption(ZAN_OPTION_DATEFORMAT, dateFormat_.c_str(), 0);
    api_->put_DateFormat(dateFormat_);
    return S_OK;
}

HRESULT CVantorData::get_DispMessage(LONG* pVal) {
    return frame::CopyOut(dispMessage_, pVal);
}

HRESULT CVantorData::put_DispMessage(LONG newVal) {
    dispMessage_ = newVal;
    if (api_) api_->put_DispMessage(newVal);
    return S_OK;
}

LONG CVantorData::SetApiOption(OPTION_KIND option, const char* text, LONG number) {
    LONG result = ZAN_UNKNOWN;
    if (FAILED(api_->SetOption(option, text, number, &result))) return ZAN_UNKNOWN;
    return result;
}

// -- data types of the kind --

HRESULT CVantorData::GetDataType(SHORT nType, DATA_TYPE* pDataType) {
    if (!pDataType) return E_POINTER;
    *pDataType = GetDBTypeDataType(dbKind_, nType);
    return S_OK;
}

HRESULT CVantorData::GetTypeName(SHORT nType, BSTR* pbstrTypeName) {
    if (!pbstrTypeName) return E_POINTER;
    const char* name = traits_ ? traits_->GetTypeName(nType) : nullptr;
    *pbstrTypeName = name ? BSTR(name) : BSTR();
    return S_OK;
}

HRESULT CVantorData::IsTypeLengthEnabled(SHORT nType, LONG* pfEnable) {
    if (!pfEnable) return E_POINTER;
    *pfEnable = traits_ && traits_->IsLengthEnabled(nType) ? 1 : 0;
    return S_OK;
}

HRESULT CVantorData::IsTypeScaleEnabled(SHORT nType, LONG* pfEnable) {
    if (!pfEnable) return E_POINTER;
    *pfEnable = traits_ && traits_->IsScaleEnabled(nType) ? 1 : 0;
    return S_OK;
}

// A name of 1 to the kind's longest name length, in CP932 bytes.
HRESULT CVantorData::CheckRDANameLength(const BSTR& bstrName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    const std::size_t bytes = Cp932ByteCount(bstrName.view());
    *pfRet = traits_ && bytes >= 1 && bytes <= static_cast<std::size_t>(traits_->GetMaxNameLength())
                 ? 1
                 : 0;
    return S_OK;
}

// -- the command file and the stored flags the command model reads --

HRESULT CVantorData::GetCommandFile(IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    if (!commandFile_) return S_OK;
    return commandFile_->QueryInterface(IDispatch::kIid, reinterpret_cast<void**>(ppDispatch));
}

HRESULT CVantorData::get_CommandFilePtr(IDispatch** pVal) {
    return GetCommandFile(pVal);
}

HRESULT CVantorData::get_SynonymType(SHORT* pVal) {
    return frame::CopyOut(synonymType_, pVal);
}

HRESULT CVantorData::put_SynonymType(SHORT newVal) {
    synonymType_ = newVal;
    return S_OK;
}

HRESULT CVantorData::get_NoCheckTable(LONG* pVal) {
    return frame::CopyOut(noCheckTable_, pVal);
}

HRESULT CVantorData::put_NoCheckTable(LONG newVal) {
    noCheckTable_ = newVal;
    return S_OK;
}

HRESULT CVantorData::get_CommandOwnerName(BSTR* pVal) {
    return frame::CopyOut(commandOwnerName_, pVal);
}

// The command owner of the list keeps its tables under the new name.
HRESULT CVantorData::put_CommandOwnerName(const BSTR& newVal) {
    if (ComPtr<IOwnerInfo> owner = CommandOwner()) owner->put_OwnerName(newVal);
    commandOwnerName_ = newVal;
    return S_OK;
}

#define VANTORDATA_FLAG(name, field)               \
    HRESULT CVantorData::get_##name(LONG* pVal) {  \
        return frame::CopyOut(field, pVal);        \
    }                                              \
    HRESULT CVantorData::put_##name(LONG newVal) { \
        field = newVal;                            \
        return S_OK;                               \
    }
VANTORDATA_FLAG(OuterJoinCondition, outerJoinCondition_)
VANTORDATA_FLAG(UseDefaultValue, useDefaultValue_)
VANTORDATA_FLAG(OuterJoinSQL92, outerJoinSql92_)
VANTORDATA_FLAG(AutomaticJoin, automaticJoin_)
#undef VANTORDATA_FLAG

// Explanations of tables are Oracle's comments.
HRESULT CVantorData::get_Explanation(LONG* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = profile_.commentsExplain ? explanation_ : 0;
    return S_OK;
}

HRESULT CVantorData::put_Explanation(LONG newVal) {
    explanation_ = newVal;
    return S_OK;
}

// -- command tables under the command owner --

ComPtr<IOwnerInfo> CVantorData::CommandOwner() {
    for (IOwnerInfo* owner : owners_) {
        if (!owner) continue;
        BSTR name;
        owner->get_OwnerName(&name);
        if (name.str() == commandOwnerName_.str()) return ComPtr<IOwnerInfo>(owner);
    }
    return nullptr;
}

// A null table only makes sure the command owner exists.
HRESULT CVantorData::AddTableCommand(IDispatch* pDispatch, LONG* pfRet) {
    if (pfRet) *pfRet = 0;
    ComPtr<IOwnerInfo> owner = CommandOwner();
    if (!owner) {
        if (FAILED(frame::CreateChild(CLSID_OwnerInfo, &owner))) return S_OK;
        owner->put_DBKind(dbKind_);
        owner->put_RDBKind(rdbKind_);
        owner->put_OwnerName(commandOwnerName_);
        owner->put_CommandOwner(1);
        owner->SetVantorData(static_cast<IVantorData*>(this));
        owners_.Add(owner.get());
    }
    if (pDispatch) owner->AddTable(pDispatch, pfRet);
    return S_OK;
}

// An empty name removes the command owner itself.
HRESULT CVantorData::RemoveTableCommand(const BSTR& bstrTableName, LONG* pfRet) {
    if (pfRet) *pfRet = 0;
    ComPtr<IOwnerInfo> owner = CommandOwner();
    if (!owner) return S_OK;
    if (!bstrTableName.empty()) return owner->RemoveTable(bstrTableName, pfRet);
    for (LONG i = 0; i < owners_.GetSize(); ++i) {
        if (owners_.Peek(i) == owner.get()) {
            owners_.RemoveAt(i);
            break;
        }
    }
    return S_OK;
}

static const ::frame::ClassRegistrar s_registrar({&CVantorData::kClsid, CVantorData::kProgId,
                                                  "VantorData", &CVantorData::Create});

}  // namespace vdata

sql::Profile ConnectedProfile(IVantorData* data) {
    if (!data) return sql::Profile();
    DB_KIND db = DB_NONE;
    RDB_KIND rdb = RDB_NONE;
    DBMS_KIND dbms = DBMS_NONE;
    RDB_KIND serverRdb = RDB_NONE;
    // A kind the data object does not answer stays unknown.
    if (FAILED(data->get_DBKind(&db))) db = DB_NONE;
    if (FAILED(data->get_RDBKind(&rdb))) rdb = RDB_NONE;
    if (FAILED(data->get_DBMSKind(&dbms))) dbms = DBMS_NONE;
    if (FAILED(data->get_ServerRDB(&serverRdb))) serverRdb = RDB_NONE;
    return sql::Profile(db, rdb, dbms, serverRdb);
}
