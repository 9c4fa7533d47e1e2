/*
 * FakeQorApi records the arguments of each connect and sets its connected flag from a configured
 * result. FakeVantorData answers catalog, policy, alias and query requests from maps and fields
 * the test fills, and appends each DBInfo request and each SQL query to a log. Query calls invoke
 * the command's GetSQL2 through IDispatch, so the logged SQL is what the command itself builds.
 * Owners are kept in a list of IOwnerInfo; the command owner is created on the first
 * AddTableCommand and found by name afterwards.
 */
#include "fakedata.h"

#include <algorithm>

#include "com/classtable.h"
#include "com/safearray.h"
#include "core/datatypes.h"
#include "core/sqlquote.h"
#include "core/tableinfo.h"
#include "text/encoding.h"

namespace coretest {

namespace {

// A null out pointer is the only failure and answers E_POINTER.
HRESULT Out(const BSTR& value, BSTR* out) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}

template <class K, class V>
const V* Lookup(const std::map<K, V>& map, const K& key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// The member GetSQL2 of a command: (query form, fUpdate, command file) -> SQL.
constexpr DISPID kDispGetSQL2 = 107;

// GetSQL2 is called late-bound through Invoke with DISPATCH_METHOD. *sql is written only when the
// call succeeds and the result is a BSTR; otherwise it keeps its previous value.
HRESULT AskSql(IDispatch* command, SHORT form, LONG fUpdate, IDispatch* file, std::string* sql) {
    if (!command) return E_POINTER;
    // DISPPARAMS takes arguments last-first, so args[2] is the form, args[1] is fUpdate and
    // args[0] is the file, giving GetSQL2(form, fUpdate, file).
    VARIANT args[3];  // in reverse order
    args[2].vt = VT_I2;
    args[2].iVal = form;
    args[1].vt = VT_I4;
    args[1].lVal = fUpdate;
    args[0].vt = VT_DISPATCH;
    args[0].pdispVal = file;
    if (file) file->AddRef();
    DISPPARAMS params;
    params.rgvarg = args;
    params.cArgs = 3;
    VARIANT result;
    HRESULT hr = command->Invoke(kDispGetSQL2, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                 &params, &result, nullptr, nullptr);
    if (SUCCEEDED(hr) && result.vt == VT_BSTR) *sql = result.bstrVal.str();
    return hr;
}

}  // namespace

// -- FakeQorApi --

HRESULT FakeQorApi::IsConnected(LONG* pfConnect) {
    if (!pfConnect) return E_POINTER;
    *pfConnect = m_Connected;
    return S_OK;
}

HRESULT FakeQorApi::ConnectNEC(const BSTR& bstrServer, const BSTR& bstrUserID,
                               const BSTR& bstrPassword, const BSTR& bstrAcntName,
                               const BSTR& bstrConnectionID, const BSTR& bstrRDBDir,
                               const BSTR& bstrRDBWorkFile, const BSTR& bstrRDBSchema,
                               RDB_KIND RDBKind, LONG* plRet) {
    // Every argument is recorded as a string, with the RDB kind as its number, before the result
    // is decided, so failed connects are logged too.
    m_NecConnects.push_back({bstrServer.str(), bstrUserID.str(), bstrPassword.str(),
                             bstrAcntName.str(), bstrConnectionID.str(), bstrRDBDir.str(),
                             bstrRDBWorkFile.str(), bstrRDBSchema.str(),
                             std::to_string(static_cast<long>(RDBKind))});
    // Only a zero m_ConnectResult marks the API connected. Any other value leaves m_Connected
    // unchanged and is handed back in *plRet, while the HRESULT stays S_OK.
    if (m_ConnectResult == 0) m_Connected = 1;
    if (plRet) *plRet = m_ConnectResult;
    return S_OK;
}

// -- FakeVantorData --

FakeVantorData::FakeVantorData() = default;

HRESULT FakeVantorData::QueryInterface(REFIID riid, void** ppv) {
    // IQorApi is answered by m_Api's own QueryInterface; every other interface goes to this
    // object's table.
    if (riid == IQorApi::kIid) {
        if (!ppv) return E_POINTER;
        return static_cast<IQorApi*>(m_Api.get())->QueryInterface(riid, ppv);
    }
    return Object::QueryInterface(riid, ppv);
}

HRESULT FakeVantorData::get_Explanation(LONG* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = m_DBKind == DB_ORACLE ? m_Explanation : 0;
    return S_OK;
}

HRESULT FakeVantorData::put_Explanation(LONG newVal) {
    m_Explanation = newVal;
    return S_OK;
}

void FakeVantorData::SetRows(INFO_KIND kind, const std::string& name,
                             std::vector<std::string> rows) {
    // Replaces any earlier rows for the same (kind, name).
    rows_[{kind, name}] = std::move(rows);
}

void FakeVantorData::FailInfo(INFO_KIND kind, LONG code, int times) {
    // A second call for the same kind replaces the first.
    failures_[kind] = Failure{code, times};
}

HRESULT FakeVantorData::DBInfo(INFO_KIND Info, const BSTR& bstrName, VARIANT* pvaInfo,
                               LONG* plRet) {
    if (!pvaInfo || !plRet) return E_POINTER;
    // The request is logged before any failure applies, so failed requests appear in m_Requests
    // too.
    m_Requests.push_back({Info, bstrName.str()});
    VariantClear(pvaInfo);
    auto failure = failures_.find(Info);
    // FailInfo(k, 3, 2) fails two requests with code 3, and the third finds times 0 and falls
    // through to the normal answer. Negative times are never decremented, so they fail every time.
    // A failed request leaves *pvaInfo empty and still returns S_OK.
    if (failure != failures_.end() && failure->second.times != 0) {
        *plRet = failure->second.code;
        if (failure->second.times > 0) --failure->second.times;
        return S_OK;
    }
    *plRet = 0;
    const std::vector<std::string>* rows =
        Lookup(rows_, std::pair<LONG, std::string>{Info, bstrName.str()});
    // An unknown name gives a zero-length array rather than an empty VARIANT.
    ULONG count = rows ? static_cast<ULONG>(rows->size()) : 0;
    SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, count);
    // If the array cannot be made, *pvaInfo stays empty after VariantClear while *plRet is already
    // 0.
    if (!psa) return S_OK;
    for (LONG i = 0; i < static_cast<LONG>(count); ++i) {
        BSTR row((*rows)[static_cast<std::size_t>(i)]);
        SafeArrayPutElement(psa, &i, &row);
    }
    pvaInfo->vt = VT_ARRAY | VT_BSTR;
    pvaInfo->parray = psa;
    return S_OK;
}

HRESULT FakeVantorData::GetOwner(const BSTR& bstrOwnerName, IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    // The first matching owner in list order wins.
    for (IOwnerInfo* owner : m_Owners) {
        if (!owner) continue;
        BSTR name;
        LONG synonym = 0;
        owner->get_OwnerName(&name);
        owner->get_Synonym(&synonym);
        // An empty request matches the first owner that is a synonym or has an empty name;
        // otherwise names compare with the locale-aware VarBstrCmp.
        bool match = bstrOwnerName.empty()
                         ? (synonym != 0 || name.empty())
                         : VarBstrCmp(name, bstrOwnerName, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
        if (match)
            return owner->QueryInterface(IDispatch::kIid, reinterpret_cast<void**>(ppDispatch));
    }
    // No match is success, with *ppDispatch null.
    return S_OK;
}

HRESULT FakeVantorData::IsNestedSubquery(IDispatch* pDispatch, const BSTR& bstrCommandName,
                                         const BSTR& bstrSubQuery, LONG* pfRet) {
    // Each call creates a real data object and points it at this object's command file, so the
    // nested-subquery walk is the production one; a creation failure is returned as is.
    ComPtr<IVantorData> real;
    HRESULT hr = CoCreateInstance(CLSID_VantorData, &real);
    if (FAILED(hr)) return hr;
    real->put_CommandFilePtr(m_CommandFile.get());
    return real->IsNestedSubquery(pDispatch, bstrCommandName, bstrSubQuery, pfRet);
}

HRESULT FakeVantorData::GetDataType(SHORT nType, DATA_TYPE* pDataType) {
    if (!pDataType) return E_POINTER;
    *pDataType = GetDBTypeDataType(m_DBKind, nType);
    return S_OK;
}

HRESULT FakeVantorData::GetTypeName(SHORT nType, BSTR* pbstrTypeName) {
    if (!pbstrTypeName) return E_POINTER;
    *pbstrTypeName = BSTR(GetDBTypeName(m_DBKind, nType));
    return S_OK;
}

HRESULT FakeVantorData::GetCommandFile(IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    return m_CommandFile.CopyTo(ppDispatch);
}

HRESULT FakeVantorData::GetQueryData(IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    return m_QueryData.CopyTo(ppDispatch);
}

HRESULT FakeVantorData::QuerySQL(IDispatch* pDispatch, LONG fUpdate, LONG fFetch, LONG* pfRet) {
    // Form 0 marks a QuerySQL in the log. The log keeps what GetSQL2 answered and its HRESULT, but
    // the caller gets only m_QuerySqlResult, even when GetSQL2 failed.
    SqlCall call{0, fUpdate, fFetch, {}, S_OK};
    call.hr = AskSql(pDispatch, 0, fUpdate, m_CommandFile.get(), &call.sql);
    m_SqlCalls.push_back(call);
    if (pfRet) *pfRet = m_QuerySqlResult;
    return S_OK;
}

HRESULT FakeVantorData::QueryCount(IDispatch* pDispatch, LONG* plRet) {
    // Asks for form 1 with fUpdate 0; the answer is m_QueryCountResult whatever the SQL.
    SqlCall call{1, 0, 0, {}, S_OK};
    call.hr = AskSql(pDispatch, 1, 0, m_CommandFile.get(), &call.sql);
    m_SqlCalls.push_back(call);
    if (plRet) *plRet = m_QueryCountResult;
    return S_OK;
}

HRESULT FakeVantorData::CheckRDANameLength(const BSTR& bstrName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    const CProviderDataTypes* traits = GetProviderDataTypes(m_DBKind);
    std::size_t bytes = Cp932ByteCount(bstrName.view());
    *pfRet = traits && bytes >= 1 && bytes <= static_cast<std::size_t>(traits->GetMaxNameLength())
                 ? 1
                 : 0;
    return S_OK;
}

HRESULT FakeVantorData::IsUseable(const BSTR& bstrOwner, const BSTR& bstrTable, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 1;
    // Use is allowed by default. Refusals count only while a user policy is present and on, and
    // tables of an owner equal to CommandOwnerName are always allowed.
    if (!PolicyApplies() || bstrOwner == m_CommandOwnerName) return S_OK;
    if (m_RefusedTables.count({bstrOwner.str(), bstrTable.str()})) *pfRet = 0;
    return S_OK;
}

HRESULT FakeVantorData::IsUseableColumn(const BSTR& bstrOwner, const BSTR& bstrTable,
                                        const BSTR& bstrColumn, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 1;
    // Unlike IsUseable, this check gives the command owner no exception.
    if (!PolicyApplies()) return S_OK;
    if (m_RefusedColumns.count({bstrOwner.str(), bstrTable.str(), bstrColumn.str()})) *pfRet = 0;
    return S_OK;
}

HRESULT FakeVantorData::IsHiddenSchema(const BSTR& bstrSchema, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = m_HiddenSchemas.count(bstrSchema.str()) ? 1 : 0;
    return S_OK;
}

HRESULT FakeVantorData::IsAliasTable(const BSTR& bstrOwner, const BSTR& bstrTable, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = m_HasUserPolicy && m_TableAliases.count({bstrOwner.str(), bstrTable.str()}) ? 1 : 0;
    return S_OK;
}

HRESULT FakeVantorData::GetTableAlias(const BSTR& bstrOwner, const BSTR& bstrTable,
                                      BSTR* pbstrAliasName) {
    const std::string* alias =
        m_HasUserPolicy ? Lookup(m_TableAliases, std::pair{bstrOwner.str(), bstrTable.str()})
                        : nullptr;
    // Without a policy or an entry, the alias is the table's own name.
    return Out(alias ? BSTR(*alias) : bstrTable, pbstrAliasName);
}

HRESULT FakeVantorData::GetColumnAlias(const BSTR& bstrOwner, const BSTR& bstrTable,
                                       const BSTR& bstrColumn, BSTR* pbstrAliasName) {
    const std::string* alias =
        m_HasUserPolicy ? Lookup(m_ColumnAliases,
                                 std::tuple{bstrOwner.str(), bstrTable.str(), bstrColumn.str()})
                        : nullptr;
    return Out(alias ? BSTR(*alias) : bstrColumn, pbstrAliasName);
}

HRESULT FakeVantorData::GetAliasColumnSetting(const BSTR& bstrOwner, const BSTR& bstrTable,
                                              const BSTR& bstrColumn, BSTR* pbstrColumnSetting) {
    // Without a policy the setting is the column name; with one, a missing entry answers the empty
    // string, not the name.
    if (!m_HasUserPolicy) return Out(bstrColumn, pbstrColumnSetting);
    const std::string* setting =
        Lookup(m_ColumnSettings, std::tuple{bstrOwner.str(), bstrTable.str(), bstrColumn.str()});
    return Out(setting ? BSTR(*setting) : BSTR(""), pbstrColumnSetting);
}

HRESULT FakeVantorData::IsUsedAlias(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = !m_AliasSetName.empty() || !m_AliasPolicyFile.empty() ? 1 : 0;
    return S_OK;
}

std::vector<FixedCondition> FakeVantorData::AliasConditions(const std::string& owner,
                                                            const std::string& table) {
    std::vector<FixedCondition> conditions;
    // Until the alias set is loaded no condition is answered, even when m_AliasConditions is
    // filled.
    if (!m_AliasSetLoaded) return conditions;
    if (auto* list = Lookup(m_AliasConditions, std::pair{owner, table})) {
        for (const AliasCondition& c : *list) {
            // The stored SHORT type is cast to DATA_TYPE, and the last member is set true for
            // every condition built here.
            conditions.push_back({c.column, static_cast<DATA_TYPE>(c.type), c.andOr, c.ope, c.param,
                                  c.parenthesis1, c.parenthesis2, true});
        }
    }
    return conditions;
}

// The owner of the commands used as tables: named like CommandOwnerName,
// by the locale-aware comparison or (exact) code unit by code unit.
ComPtr<IOwnerInfo> FakeVantorData::CommandOwner(bool exact) {
    for (IOwnerInfo* owner : m_Owners) {
        if (!owner) continue;
        BSTR name;
        owner->get_OwnerName(&name);
        // With exact, BstrCmpOrdinal compares code units, so names the locale treats as equal can
        // differ; RenameCommand asks for this, while the add and remove paths do not.
        bool same = exact
                        ? BstrCmpOrdinal(name, m_CommandOwnerName) == 0
                        : VarBstrCmp(name, m_CommandOwnerName, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
        if (same) return ComPtr<IOwnerInfo>(owner);
    }
    return nullptr;
}

HRESULT FakeVantorData::AddTableCommand(IDispatch* pDispatch, LONG* pfRet) {
    // *pfRet starts at 0 and only AddTable changes it; a failed owner creation still answers S_OK.
    if (pfRet) *pfRet = 0;
    ComPtr<IOwnerInfo> owner = CommandOwner(false);
    if (!owner) {
        // The command owner is made only when none matches, so later calls reuse the same one.
        if (FAILED(CoCreateInstance(CLSID_OwnerInfo, nullptr, CLSCTX_ALL, IOwnerInfo::kIid,
                                    owner.put_void()))) {
            return S_OK;
        }
        owner->put_DBKind(m_DBKind);
        owner->put_RDBKind(RDB_NONE);
        owner->put_OwnerName(m_CommandOwnerName);
        owner->put_CommandOwner(1);
        // The new owner gets this object as its data object before it is appended to m_Owners.
        owner->SetVantorData(Dispatch());
        m_Owners.Add(owner.get());
    }
    // A null pDispatch only makes sure the owner exists.
    if (pDispatch) owner->AddTable(pDispatch, pfRet);
    return S_OK;
}

HRESULT FakeVantorData::RemoveTableCommand(const BSTR& bstrTableName, LONG* pfRet) {
    if (pfRet) *pfRet = 0;
    ComPtr<IOwnerInfo> owner = CommandOwner(false);
    if (!owner) return S_OK;
    // A named table is removed from the owner. An empty name instead removes the whole command
    // owner from m_Owners, so the next AddTableCommand creates a new one.
    if (!bstrTableName.empty()) return owner->RemoveTable(bstrTableName, pfRet);
    for (LONG i = 0; i < m_Owners.GetSize(); ++i) {
        if (m_Owners.Peek(i) == owner.get()) {
            m_Owners.RemoveAt(i);
            break;
        }
    }
    return S_OK;
}

HRESULT FakeVantorData::RenameCommand(const BSTR& bstrOldName, const BSTR& bstrNewName,
                                      LONG* pfRet) {
    if (pfRet) *pfRet = 0;
    // Needs an owner whose name equals CommandOwnerName code unit by code unit.
    ComPtr<IOwnerInfo> owner = CommandOwner(true);
    if (!owner) return S_OK;
    ComPtr<IDispatch> found;
    owner->GetTable(bstrOldName, found.put());
    ComPtr<ITableInfo> table;
    // A missing table, or one without ITableInfo, answers S_OK with *pfRet still 0.
    if (!found || FAILED(found->QueryInterface(ITableInfo::kIid, table.put_void()))) return S_OK;
    // The explanation, table name and original name all take the new name before *pfRet becomes 1.
    table->put_Explanation(bstrNewName);
    table->put_TableName(bstrNewName);
    table->put_TableOrgName(bstrNewName);
    if (pfRet) *pfRet = 1;
    return S_OK;
}

}  // namespace coretest
