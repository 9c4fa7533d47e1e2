// A user policy: what one logged-on user of one data source may use. It is
// not stored; it holds the owner list, logon account and alias set it is
// given (the objects themselves, so later changes to them show) and answers
// from them.
#include "frame/children.h"
#include "frame/object.h"
#include "frame/registry.h"
#include "names.h"
#include "secman/aliasset.h"
#include "secman/datasource.h"
#include "secman/ownerlist.h"
#include "secman/policy.h"
#include "secman/users.h"

namespace {

using secman::SameExactName;

// What a logon property reads as without a logon account: the value of an
// account with nothing set.
template <class T>
T Unset() {
    // Gives the empty text for string properties and the NONE value of the matching kind enum. Any
    // T other than BSTR and DBKindEnum gets qorRDB_NONE.
    if constexpr (std::is_same_v<T, BSTR>) {
        return BSTR("");
    } else if constexpr (std::is_same_v<T, DBKindEnum>) {
        return qorDB_NONE;
    } else {
        return qorRDB_NONE;
    }
}

// Reads without a logon account give Unset<T>(). Writes without one are dropped and still return
// S_OK.
#define USERPOLICY_LOGON_PROPERTY(name, T)                     \
    HRESULT get_##name(T* pVal) override {                     \
        if (!pVal) return E_POINTER;                           \
        if (!m_logon) return frame::CopyOut(Unset<T>(), pVal); \
        return m_logon->get_##name(pVal);                      \
    }                                                          \
    HRESULT put_##name(::frame::In<T> newVal) override {       \
        return m_logon ? m_logon->put_##name(newVal) : S_OK;   \
    }

template <class I>
ComPtr<I> Keep(IDispatch* pDispatch) {
    ComPtr<I> p;
    // A null pointer, or one without interface I, gives a null result; the QueryInterface result
    // is not checked.
    if (pDispatch) pDispatch->QueryInterface(I::kIid, p.put_void());
    return p;
}

class CUserPolicy final
    : public frame::Object<CUserPolicy, IUserPolicy, frame::ErrorInfo<IUserPolicy>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_UserPolicy;
    static constexpr const char* kProgId = "QorSecMan.UserPolicy.1";

#define USERPOLICY_FIELDS(F)              \
    F(UpdateMode, LONG, 0, Plain, NoCopy) \
    F(AutoMacro, LONG, 0, Plain, NoCopy)  \
    F(HideDBTree, LONG, 0, Plain, NoCopy) \
    F(NotEditSQL, LONG, 0, Plain, NoCopy) \
    F(MaxRecords, LONG, 0, Custom, NoCopy)
    // UpdateMode feeds Right. The other three plain fields are only stored and read back, and
    // MaxRecords has its own accessors below.
    FRAME_FIELDS(IUserPolicy, USERPOLICY_FIELDS)

    HRESULT SetOwnerInfo(IDispatch* pDispatch) override {
        // Replaces the held list. Null or an unsuitable object clears it, after which IsUseable
        // answers 0 for everything.
        m_owners = Keep<IOwnerArrayInfo>(pDispatch);
        return S_OK;
    }
    HRESULT SetLogonAccount(IDispatch* pDispatch) override {
        // Later reads and writes of logon properties go straight to this account.
        m_logon = Keep<ILogonAccount>(pDispatch);
        return S_OK;
    }
    HRESULT SetAliasInfo(IDispatch* pDispatch) override {
        m_alias = Keep<IAliasOwnerArrayInfo>(pDispatch);
        return S_OK;
    }
    HRESULT GetLogonAccount(IDispatch** ppDispatch) override {
        return frame::GiveOut(m_logon.get(), ppDispatch);
    }
    HRESULT GetAliasInfo(IDispatch** ppDispatch) override {
        return frame::GiveOut(m_alias.get(), ppDispatch);
    }

    // Each line makes a get_ and put_ pair that forwards to the logon account.
    USERPOLICY_LOGON_PROPERTY(DBKind, DBKindEnum)
    USERPOLICY_LOGON_PROPERTY(RDBKind, RDBKindEnum)
    USERPOLICY_LOGON_PROPERTY(Server, BSTR)
    USERPOLICY_LOGON_PROPERTY(UserID, BSTR)
    USERPOLICY_LOGON_PROPERTY(Password, BSTR)
    USERPOLICY_LOGON_PROPERTY(AccountName, BSTR)
    USERPOLICY_LOGON_PROPERTY(ConnectionID, BSTR)
    USERPOLICY_LOGON_PROPERTY(RDBDir, BSTR)
    USERPOLICY_LOGON_PROPERTY(RDBWorkFile, BSTR)
    USERPOLICY_LOGON_PROPERTY(RDBSchema, BSTR)
    USERPOLICY_LOGON_PROPERTY(ConnectOption, BSTR)

    HRESULT get_MaxRecords(LONG* pVal) override {
        return frame::CopyOut(m_MaxRecords, pVal);
    }
    HRESULT put_MaxRecords(LONG newVal) override {
        // Negative values clamp to 0: put -5, then get 0.
        m_MaxRecords = newVal < 0 ? 0 : newVal;
        return S_OK;
    }

    HRESULT IsInsertRecord(LONG* pfRet) override {
        // Each right is one bit of UpdateMode. For example, with only the insert and delete bits
        // set, IsUpdateRecord gives 0.
        return Right(kUpdateModeInsert, pfRet);
    }
    HRESULT IsUpdateRecord(LONG* pfRet) override {
        return Right(kUpdateModeUpdate, pfRet);
    }
    HRESULT IsDeleteRecord(LONG* pfRet) override {
        return Right(kUpdateModeDelete, pfRet);
    }

    // The first owner entry named like the request decides; an entry with
    // an empty name stands for every owner, so one listed before it is
    // decisive for its owner. Without an owner list nothing is usable.
    HRESULT IsUseable(const BSTR& bstrOwner, const BSTR& bstrTable, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        if (!m_owners) return S_OK;
        LONG owners = 0;
        // A failed count leaves owners at 0, so the loop is skipped and the answer stays 0.
        m_owners->GetOwnerNum(&owners);
        for (LONG i = 0; i < owners; ++i) {
            BSTR name;
            m_owners->GetOwnerName(i, &name);
            // Example: with entries A, empty, B, a request for B meets the empty entry first and
            // gets 1 without any table check. A request for A goes on to TableListed.
            if (SameExactName(name, bstrOwner)) {
                *pfRet = TableListed(name, bstrTable) ? 1 : 0;
                return S_OK;
            }
            if (name.empty()) {
                *pfRet = 1;
                return S_OK;
            }
        }
        // An owner matched by no entry, in a list with no empty entry, is not usable.
        return S_OK;
    }

    HRESULT GetAliasTableName(const BSTR& bstrOwner, const BSTR& bstrTable,
                              BSTR* pbstrAliasName) override {
        if (!pbstrAliasName) return E_POINTER;
        // Without an alias set, the table name passes back unchanged.
        if (m_alias) return m_alias->GetAliasTableName(bstrOwner, bstrTable, pbstrAliasName);
        *pbstrAliasName = bstrTable;
        return S_OK;
    }
    HRESULT GetAliasColumnName(const BSTR& bstrOwner, const BSTR& bstrTable, const BSTR& bstrColumn,
                               BSTR* pbstrAliasName) override {
        if (!pbstrAliasName) return E_POINTER;
        if (m_alias) {
            return m_alias->GetAliasColumnName(bstrOwner, bstrTable, bstrColumn, pbstrAliasName);
        }
        *pbstrAliasName = bstrColumn;
        return S_OK;
    }
    HRESULT GetAliasColumnSetting(const BSTR& bstrOwner, const BSTR& bstrTable,
                                  const BSTR& bstrColumn, BSTR* pbstrColumnSetting) override {
        if (!pbstrColumnSetting) return E_POINTER;
        // Without an alias set, a column's setting is its own name.
        if (m_alias) {
            return m_alias->GetAliasColumnSetting(bstrOwner, bstrTable, bstrColumn,
                                                  pbstrColumnSetting);
        }
        *pbstrColumnSetting = bstrColumn;
        return S_OK;
    }
    HRESULT IsAliasTable(const BSTR& bstrOwner, const BSTR& bstrTable, LONG* pfRet) override {
        // Gives 1 exactly when the alias set returns an IAliasTableInfo for the pair.
        return frame::CopyOut(AliasTable(bstrOwner, bstrTable) ? LONG{1} : LONG{0}, pfRet);
    }
    // A column is hidden exactly when its table is in the alias set and the
    // set gives it no name.
    HRESULT IsUseableColumn(const BSTR& bstrOwner, const BSTR& bstrTable, const BSTR& bstrColumn,
                            LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 1;
        // Without an alias set every column is usable, since pfRet already holds 1.
        if (!m_alias) return S_OK;
        BSTR alias;
        m_alias->GetAliasColumnName(bstrOwner, bstrTable, bstrColumn, &alias);
        *pfRet = alias.empty() ? 0 : 1;
        return S_OK;
    }
    HRESULT GetConditionNum(const BSTR& bstrOwner, const BSTR& bstrTable, LONG* plNum) override {
        if (!plNum) return E_POINTER;
        *plNum = 0;
        // Only tables in the alias set have conditions; any other table counts 0.
        if (ComPtr<IAliasTableInfo> table = AliasTable(bstrOwner, bstrTable)) {
            table->GetConditionNum(plNum);
        }
        return S_OK;
    }
    HRESULT GetConditionInfo(const BSTR& bstrOwner, const BSTR& bstrTable, LONG lPos,
                             BSTR* pbstrColumn, SHORT* psType, IDispatch** ppDispatch) override {
        if (!pbstrColumn || !psType || !ppDispatch) return E_POINTER;
        *ppDispatch = nullptr;
        // Only the dispatch is cleared up front. Column and type stay as the caller left them when
        // the table has no alias entry.
        if (ComPtr<IAliasTableInfo> table = AliasTable(bstrOwner, bstrTable)) {
            table->GetConditionInfo(lPos, pbstrColumn, psType, ppDispatch);
        }
        return S_OK;
    }

  private:
    HRESULT Right(LONG bit, LONG* pfRet) const {
        return frame::CopyOut((m_UpdateMode & bit) ? LONG{1} : LONG{0}, pfRet);
    }
    // An empty request, or a listed table that is the request or empty (every
    // table), makes the table usable.
    bool TableListed(const BSTR& owner, const BSTR& table) const {
        // An empty table request is usable once its owner is matched.
        if (table.empty()) return true;
        ComPtr<IDispatch> d;
        m_owners->GetOwnerInfo(owner, d.put());
        // An owner that yields no IOwnerData has no listed tables, so none of its tables is
        // usable.
        ComPtr<IOwnerData> entry = d.As<IOwnerData>();
        if (!entry) return false;
        LONG tables = 0;
        entry->GetTableNum(&tables);
        for (LONG k = 0; k < tables; ++k) {
            BSTR name;
            entry->GetTableName(k, &name);
            // An empty table name in the entry stands for every table of that owner.
            if (name.empty() || SameExactName(name, table)) return true;
        }
        return false;
    }
    ComPtr<IAliasTableInfo> AliasTable(const BSTR& owner, const BSTR& table) const {
        ComPtr<IDispatch> d;
        if (m_alias) m_alias->GetTableInfo(owner, table, d.put());
        return d.As<IAliasTableInfo>();
    }

    // All three are the caller's own objects, shared rather than copied. None is persisted, since
    // this class has no stream record.
    ComPtr<IOwnerArrayInfo> m_owners;
    ComPtr<ILogonAccount> m_logon;
    ComPtr<IAliasOwnerArrayInfo> m_alias;
};

}  // namespace

FRAME_REGISTER_CLASS(CUserPolicy, "UserPolicy");
