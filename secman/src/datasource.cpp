// A data source of the policy. Its logon properties are its logon account's;
// the logon account, the table list and the fixed conditions are owned for
// the object's life and never replaced. The read flag is set only after a
// complete read, so that a data source cut short never counts as read.
#include "secman/datasource.h"
#include "frame/children.h"
#include "frame/object.h"
#include "frame/registry.h"
#include "names.h"
#include "secman/aliasset.h"
#include "secman/ownerlist.h"
#include "secman/users.h"

namespace {

using secman::SameName;

// A user-rights record: its name, three flags and an empty owner list.
constexpr ULONG kMinUserInfoBytes = 20;

// The logon properties, read and written through the logon account. A put
// that the logon account refuses leaves the data source unmodified.
#define DATASOURCE_LOGON_PROPERTY(name, T)                                 \
    HRESULT get_##name(T* pVal) override {                                 \
        if (!pVal) return E_POINTER;                                       \
        return m_logon ? m_logon->get_##name(pVal) : E_UNEXPECTED;         \
    }                                                                      \
    HRESULT put_##name(::frame::In<T> newVal) override {                   \
        HRESULT hr = m_logon ? m_logon->put_##name(newVal) : E_UNEXPECTED; \
        if (SUCCEEDED(hr)) m_fDirty = TRUE;                                \
        return hr;                                                         \
    }

// Three children are made once in the constructor; the logon properties forward to the logon
// account, the table calls forward to the table list, and the user-rights entries are held in a
// list here and matched by name without regard to case.
class CDataSourceInfo final
    : public frame::Object<CDataSourceInfo, IDataSourceInfo, frame::ErrorInfo<IDataSourceInfo>,
                           frame::PersistStreamOf<CDataSourceInfo>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_DataSourceInfo;
    static constexpr const char* kProgId = "QorSecMan.DataSourceInfo.1";

    // Each child is made by class id; when one cannot be made its pointer stays null, and then the
    // properties that forward to it return E_UNEXPECTED while reading or writing it through the
    // stream returns REGDB_E_CLASSNOTREG.
    CDataSourceInfo() {
        frame::CreateChild(CLSID_LogonAccount, &m_logon);
        frame::CreateChild(CLSID_OwnerArrayInfo, &m_tables);
        frame::CreateChild(CLSID_AliasOwnerArrayInfo, &m_fixed);
    }

// AliasName and MaxRecords have their accessors written out below; AllRead has only a getter and
// is set by LoadFromStream or taken from a source in DuplicateFrom. FileVersion starts at
// kPolicyFileVersion and is handed to the user entries and owned children when they are read.
#define DATASOURCEINFO_FIELDS(F)             \
    F(DataSource, BSTR, {}, Dirty, NoCopy)   \
    F(AliasName, BSTR, {}, Custom, NoCopy)   \
    F(MaxRecords, LONG, 0, Custom, NoCopy)   \
    F(AllRead, LONG, 0, GetOnly, NoCopy)     \
    F(NewDataSource, LONG, 1, Plain, NoCopy) \
    F(FileVersion, SHORT, kPolicyFileVersion, PutOnly, NoCopy)
    FRAME_FIELDS(IDataSourceInfo, DATASOURCEINFO_FIELDS)

    DATASOURCE_LOGON_PROPERTY(DBKind, DBKindEnum)
    DATASOURCE_LOGON_PROPERTY(RDBKind, RDBKindEnum)
    DATASOURCE_LOGON_PROPERTY(Server, BSTR)
    DATASOURCE_LOGON_PROPERTY(UserID, BSTR)
    DATASOURCE_LOGON_PROPERTY(Password, BSTR)
    DATASOURCE_LOGON_PROPERTY(AccountName, BSTR)
    DATASOURCE_LOGON_PROPERTY(ConnectionID, BSTR)
    DATASOURCE_LOGON_PROPERTY(RDBDir, BSTR)
    DATASOURCE_LOGON_PROPERTY(RDBWorkFile, BSTR)
    DATASOURCE_LOGON_PROPERTY(RDBSchema, BSTR)

    // The connect option and the record limit do not mark the data source
    // modified.
    HRESULT get_ConnectOption(BSTR* pVal) override {
        if (!pVal) return E_POINTER;
        return m_logon ? m_logon->get_ConnectOption(pVal) : E_UNEXPECTED;
    }
    HRESULT put_ConnectOption(const BSTR& newVal) override {
        return m_logon ? m_logon->put_ConnectOption(newVal) : E_UNEXPECTED;
    }
    HRESULT get_MaxRecords(LONG* pVal) override {
        return frame::CopyOut(m_MaxRecords, pVal);
    }
    // A negative limit is stored as 0 and any other value as given: -5 becomes 0, 200 stays 200.
    // ClampMaxRecords applies the same rule after a read.
    HRESULT put_MaxRecords(LONG newVal) override {
        m_MaxRecords = newVal < 0 ? 0 : newVal;
        return S_OK;
    }

    // A new alias set name empties the fixed conditions, even when the name
    // stays the same. They take the name too, as they do when read, so that a
    // data source written and read again is the same.
    HRESULT get_AliasName(BSTR* pVal) override {
        return frame::CopyOut(m_AliasName, pVal);
    }
    HRESULT put_AliasName(const BSTR& newVal) override {
        m_AliasName = newVal;
        if (m_fixed) {
            LONG removed = 0;
            m_fixed->RemoveCondition(BSTR(""), &removed);
            // When m_fixed is null only the name here changes; the data source is marked modified
            // either way.
            m_fixed->put_AliasName(m_AliasName);
        }
        m_fDirty = TRUE;
        return S_OK;
    }

    // User-rights entries; their names ignore case.
    HRESULT AddUser(const BSTR& bstrUser, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        // An empty name or one already present gives *pfRet 0 with S_OK, as does a failure to make
        // or add the entry; adding "alice" when "ALICE" exists leaves the list unchanged.
        if (bstrUser.empty() || FindUser(bstrUser) >= 0) return S_OK;
        ComPtr<IUserInfo> user;
        if (FAILED(frame::CreateChild(CLSID_UserInfo, &user)) || !user) return S_OK;
        user->put_UserName(bstrUser);
        if (m_users.Add(user.get()) < 0) return S_OK;
        m_fDirty = TRUE;
        *pfRet = 1;
        return S_OK;
    }
    HRESULT RemoveUser(const BSTR& bstrUser, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        // Only the first entry whose name matches is removed, and *pfRet reports whether one was
        // found.
        LONG i = FindUser(bstrUser);
        *pfRet = i >= 0 ? 1 : 0;
        if (i >= 0) {
            m_users.RemoveAt(i);
            m_fDirty = TRUE;
        }
        return S_OK;
    }
    HRESULT GetUserNum(LONG* plRet) override {
        return frame::ListCount(m_users, plRet);
    }
    HRESULT GetUserName(LONG lPos, BSTR* pbstrUser) override {
        if (!pbstrUser) return E_POINTER;
        // When Peek gives no entry for lPos, *pbstrUser is left as it was and S_OK is still
        // returned.
        if (IUserInfo* user = m_users.Peek(lPos)) user->get_UserName(pbstrUser);
        return S_OK;
    }
    HRESULT GetUserInfo(const BSTR& bstrUser, IDispatch** ppDispatch) override {
        // An unknown name gives ListGet the position -1.
        return frame::ListGet(m_users, FindUser(bstrUser), ppDispatch);
    }
    HRESULT IsUser(const BSTR& bstrUserID, LONG* pfRet) override {
        return frame::CopyOut(FindUser(bstrUserID) >= 0 ? LONG{1} : LONG{0}, pfRet);
    }
    HRESULT GetUserInfoList(IDispatch** ppDispatch) override {
        return frame::GiveOut(nullptr, ppDispatch);
    }

    HRESULT GetOwnerArrayInfo(IDispatch** ppDispatch) override {
        return frame::GiveOut(m_tables.get(), ppDispatch);
    }
    HRESULT AddTable(const BSTR& bstrOwner, const BSTR& bstrTable, const BSTR& bstrDispName,
                     LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        // *pfRet is cleared first so that a missing table list reports 0 with S_OK; otherwise the
        // table list sets it.
        return m_tables ? m_tables->AddTable(bstrOwner, bstrTable, bstrDispName, pfRet) : S_OK;
    }
    HRESULT GetFixedCondition(IDispatch** ppDispatch) override {
        return frame::GiveOut(m_fixed.get(), ppDispatch);
    }
    HRESULT GetLogonAccount(IDispatch** ppDispatch) override {
        return frame::GiveOut(m_logon.get(), ppDispatch);
    }

    HRESULT Copy(IDispatch* pDispatch, LONG* pfRet) override {
        return Duplicate(pDispatch, pfRet);
    }
    // Each user-rights entry of the source is looked up by its name and
    // copied into a new entry.
    LONG DuplicateFrom(IDataSourceInfo* source) {
        // result starts at 1 and drops to 0 when an owned child fails to copy, but copying goes on
        // so the other fields still come across; a user entry that fails to copy instead ends the
        // call at once with 0.
        LONG result = 1;
        // mine is the local child and getter a member pointer to the source's accessor for the
        // matching child; a null local child leaves ok at 0 and so fails the result.
        auto copyInto = [&](auto* mine, auto getter) {
            ComPtr<IDispatch> from;
            (source->*getter)(from.put());
            LONG ok = 0;
            if (mine) mine->Copy(from.get(), &ok);
            if (!ok) result = 0;
        };
        copyInto(m_logon.get(), &IDataSourceInfo::GetLogonAccount);
        // Read straight into the member rather than through put_AliasName, so it neither empties
        // the fixed conditions nor marks the data source modified.
        source->get_AliasName(&m_AliasName);
        source->get_AllRead(&m_AllRead);
        source->get_DataSource(&m_DataSource);
        source->get_NewDataSource(&m_NewDataSource);
        copyInto(m_fixed.get(), &IDataSourceInfo::GetFixedCondition);
        copyInto(m_tables.get(), &IDataSourceInfo::GetOwnerArrayInfo);
        LONG maxRecords = 0;
        source->get_MaxRecords(&maxRecords);
        // Going through put_MaxRecords turns a negative limit from the source into 0.
        put_MaxRecords(maxRecords);

        // The entries are rebuilt from the source: the name at each position is used to fetch that
        // entry, which is copied into a new UserInfo.
        m_users.RemoveAll();
        LONG count = 0;
        source->GetUserNum(&count);
        for (LONG i = 0; i < count; ++i) {
            BSTR name;
            source->GetUserName(i, &name);
            ComPtr<IDispatch> from;
            source->GetUserInfo(name, from.put());
            ComPtr<IUserInfo> user;
            LONG ok = 0;
            if (SUCCEEDED(frame::CreateChild(CLSID_UserInfo, &user)) && user) {
                user->Copy(from.get(), &ok);
            }
            if (!ok) return 0;
            m_users.Add(user.get());
        }
        return result;
    }

    static std::span<const frame::Item<CDataSourceInfo>> StreamRecord() {
        using C = CDataSourceInfo;
        // The order of the items is the order in the stream. The alias name comes before the fixed
        // conditions so LoadFixed can give it to them; the items tagged kPolicyAliasVersion or
        // kPolicyMaxRecordsVersion depend on the file version, and the clamp step runs after the
        // record limit is read.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_DataSource>(),
            frame::Custom<&C::LoadUsers, &C::SaveUsers>(),
            frame::Custom<&C::LoadLogon, &C::SaveLogon>(),
            frame::Custom<&C::LoadTables, &C::SaveTables>(),
            frame::Field<&C::m_AliasName>(kPolicyAliasVersion),
            frame::Custom<&C::LoadFixed, &C::SaveFixed>(kPolicyAliasVersion),
            frame::Field<&C::m_MaxRecords>(kPolicyMaxRecordsVersion),
            frame::LoadStep<&C::ClampMaxRecords>(kPolicyMaxRecordsVersion),
        };
        return record;
    }

    HRESULT LoadFromStream(IStream* stm) {
        // AllRead is not an item of the stream record, so it reflects only the last read of this
        // object.
        m_AllRead = 0;
        HRESULT hr = Object::LoadFromStream(stm);
        if (SUCCEEDED(hr)) m_AllRead = 1;
        return hr;
    }

    HRESULT LoadUsers(const frame::IoContext& ctx) {
        // Emptied first so that a read never appends to entries already held; kMinUserInfoBytes
        // lets the stored count be checked against the smallest size one entry takes.
        m_users.RemoveAll();
        return frame::LoadCountedChildren(CLSID_UserInfo, m_FileVersion, ctx.stm, kMinUserInfoBytes,
                                          m_users);
    }
    HRESULT SaveUsers(const frame::IoContext& ctx) {
        return frame::SaveCountedChildren(m_users, ctx.stm, ctx.clearDirty);
    }
    HRESULT LoadLogon(const frame::IoContext& ctx) {
        return LoadOwned(m_logon, ctx);
    }
    HRESULT SaveLogon(const frame::IoContext& ctx) {
        return SaveOwned(m_logon, ctx);
    }
    HRESULT LoadTables(const frame::IoContext& ctx) {
        return LoadOwned(m_tables, ctx);
    }
    HRESULT SaveTables(const frame::IoContext& ctx) {
        return SaveOwned(m_tables, ctx);
    }
    // The fixed conditions take the data source's alias set name.
    HRESULT LoadFixed(const frame::IoContext& ctx) {
        HRESULT hr = LoadOwned(m_fixed, ctx);
        if (FAILED(hr)) return hr;
        return m_fixed->put_AliasName(m_AliasName);
    }
    HRESULT SaveFixed(const frame::IoContext& ctx) {
        return SaveOwned(m_fixed, ctx);
    }
    HRESULT ClampMaxRecords(const frame::IoContext&) {
        // A stream may hold a negative limit; it is stored as 0, as put_MaxRecords would store it.
        if (m_MaxRecords < 0) m_MaxRecords = 0;
        return S_OK;
    }

  private:
    // A linear search in list order; the position of the first entry SameName matches, or -1 when
    // none does.
    LONG FindUser(const BSTR& name) const {
        for (LONG i = 0; i < m_users.GetSize(); ++i) {
            BSTR userName;
            m_users.Peek(i)->get_UserName(&userName);
            if (SameName(userName, name)) return i;
        }
        return -1;
    }

    template <class I>
    HRESULT LoadOwned(const ComPtr<I>& child, const frame::IoContext& ctx) {
        // A child the class table could not make (its library missing) fails
        // the read rather than skipping bytes it cannot interpret.
        if (!child) return REGDB_E_CLASSNOTREG;
        // The file version is handed over before Load so the child has it while reading.
        frame::PassVersion(child.get(), m_FileVersion);
        ComPtr<IPersistStream> persist;
        // A child that does not expose IPersistStream fails the read with the error of that query.
        HRESULT hr = child.As(&persist);
        if (FAILED(hr)) return hr;
        return persist->Load(ctx.stm);
    }
    template <class I>
    HRESULT SaveOwned(const ComPtr<I>& child, const frame::IoContext& ctx) {
        // A missing child fails the write as it fails the read.
        if (!child) return REGDB_E_CLASSNOTREG;
        return frame::SaveChildToStream(child.get(), ctx.stm, ctx.clearDirty);
    }

    // m_users is emptied and refilled on each read and each copy; the three pointers are set only
    // in the constructor.
    CComPtrArray<IUserInfo> m_users;
    ComPtr<ILogonAccount> m_logon;
    ComPtr<IOwnerArrayInfo> m_tables;
    ComPtr<IAliasOwnerArrayInfo> m_fixed;
};

}  // namespace

FRAME_REGISTER_CLASS(CDataSourceInfo, "DataSourceInfo");
