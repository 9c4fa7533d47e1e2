// The policy object: the root of one policy file. "Contents" and "UserList"
// are read when the policy is loaded; each data source and alias set is read
// from its own stream the first time it is needed, from the storage the
// policy was loaded from.
#include <unordered_set>

#include "authenticator.h"
#include "com/connection.h"
#include "com/errorinfo.h"
#include "frame/children.h"
#include "frame/object.h"
#include "frame/registry.h"
#include "logonpolicy.h"
#include "modulestrings.h"
#include "nameindex.h"
#include "names.h"
#include "passwords.h"
#include "seal.h"
#include "secman/aliasset.h"
#include "secman/datasource.h"
#include "secman/enums.h"
#include "secman/policy.h"
#include "secman/users.h"

namespace {

using secman::SameName;

constexpr const char* kUserList = "UserList";
constexpr const char* kAliasList = "AliasList";
// A stored name takes at least its 4-byte count.
constexpr ULONG kMinNameBytes = 4;

// Data sources and alias sets are stored under their own names, so a name
// must be one the file can hold and none of the policy's fixed elements.
bool StorableName(const BSTR& name) {
    if (!StgIsValidElementName(name.view())) return false;
    for (const char* fixed : {frame::kContents, kUserList, kAliasList, secman::kSealStream}) {
        if (SameName(name, BSTR(fixed))) return false;
    }
    return true;
}

// A connection-point container with no connection points.
class NoConnectionPoints : public IConnectionPointContainer {
  public:
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override {
        return FindConnectionPointIn({}, riid, ppCP);
    }
};

LONG IsRead(IDataSourceInfo* source) {
    LONG read = 0, isNew = 0;
    source->get_AllRead(&read);
    source->get_NewDataSource(&isNew);
    return read || isNew;
}
LONG IsRead(IAliasOwnerArrayInfo* set) {
    LONG read = 0, isNew = 0;
    set->get_AllRead(&read);
    set->get_New(&isNew);
    return read || isNew;
}

HRESULT LoadFrom(IUnknown* element, IStream* stm) {
    ComPtr<IPersistStream> persist;
    HRESULT hr = element->QueryInterface(IPersistStream::kIid, persist.put_void());
    if (FAILED(hr)) return hr;
    return persist->Load(stm);
}
HRESULT SaveTo(IUnknown* element, IStorage* stg, const BSTR& name) {
    ComPtr<IPersistStream> persist;
    HRESULT hr = element->QueryInterface(IPersistStream::kIid, persist.put_void());
    if (FAILED(hr)) return hr;
    ComPtr<IStream> stm;
    hr = stg->CreateStream(name.c_str(), frame::kCreateWrite, 0, 0, stm.put());
    if (FAILED(hr)) return hr;
    return persist->Save(stm.get(), TRUE);
}

// What a load reads before it replaces the policy's lists.
struct Listing {
    SHORT version = kPolicyFileVersion;
    BSTR adminName;
    LONG adminKey = 0;
    secman::PasswordBlock adminPassword{};
    CComPtrArray<IDataSourceInfo> sources;
    CComPtrArray<IUserData> users;
    CComPtrArray<IAliasOwnerArrayInfo> aliases;
};

class CDBPolicy final : public frame::Object<CDBPolicy, IDBPolicy, frame::ErrorInfo<IDBPolicy>,
                                             NoConnectionPoints, IPersistStorage> {
  public:
    static constexpr const CLSID& kClsid = CLSID_DBPolicy;
    static constexpr const char* kProgId = "QorSecMan.DBPolicy.1";

    // ---- data sources ------------------------------------------------------

    HRESULT AddDataSource(const BSTR& bstrDataSource, LONG* pfRet) override {
        if (!Refuse(pfRet)) return pfRet ? S_OK : E_POINTER;
        if (!StorableName(bstrDataSource) || Source(bstrDataSource)) return S_OK;
        ComPtr<IDataSourceInfo> source;
        if (FAILED(frame::CreateChild(CLSID_DataSourceInfo, &source)) || !source) return S_OK;
        source->put_DataSource(bstrDataSource);
        LONG pos = m_sources.Add(source.get());
        if (pos < 0) return S_OK;
        m_sourceIndex.Added(m_sources, pos);
        m_fDirty = TRUE;
        *pfRet = 1;
        return S_OK;
    }
    HRESULT RemoveDataSource(const BSTR& bstrDataSource, LONG* pfRet) override {
        if (!Refuse(pfRet)) return pfRet ? S_OK : E_POINTER;
        LONG pos = m_sourceIndex.Find(m_sources, bstrDataSource);
        if (pos >= 0) {
            m_sources.RemoveAt(pos);
            m_sourceIndex.Reset();
            *pfRet = 1;
        }
        m_fDirty = TRUE;
        return S_OK;
    }
    // A data source that cannot be read (its stream missing or cut short)
    // is not handed out.
    HRESULT GetDataSourceInfo(const BSTR& bstrDataSource, IDispatch** ppDispatch) override {
        if (!ppDispatch) return E_POINTER;
        *ppDispatch = nullptr;
        if (!m_adminLoggedOn) return S_OK;
        IDataSourceInfo* source = Source(bstrDataSource);
        if (!source || FAILED(Read(source))) return S_OK;
        m_sourceIndex.HandedOut();
        return frame::GiveOut(source, ppDispatch);
    }
    HRESULT GetDataSourceNum(LONG* plRet) override { return frame::ListCount(m_sources, plRet); }
    HRESULT GetDataSourceName(LONG lPos, BSTR* bstrName) override {
        if (!bstrName) return E_POINTER;
        if (IDataSourceInfo* source = m_sources.Peek(lPos)) source->get_DataSource(bstrName);
        return S_OK;
    }
    // The kind of the data source's logon account; JDBC connects as ODBC.
    HRESULT GetDataSourceDBKind(const BSTR& bstrName, DBKindEnum* pDBKind) override {
        if (!pDBKind) return E_POINTER;
        *pDBKind = qorDB_NONE;
        IDataSourceInfo* source = Source(bstrName);
        if (!source || FAILED(Read(source))) return S_OK;
        source->get_DBKind(pDBKind);
        if (*pDBKind == qorDB_JDBC) *pDBKind = qorDB_ODBC;
        return S_OK;
    }
    // A data source not read yet is read first, so that its content follows
    // it to the new name.
    HRESULT RenameDataSource(const BSTR& bstrOldName, const BSTR& bstrNewName,
                             LONG* pfRet) override {
        if (!Refuse(pfRet)) return pfRet ? S_OK : E_POINTER;
        if (bstrNewName.empty() || bstrNewName == bstrOldName || !StorableName(bstrNewName) ||
            Source(bstrNewName)) {
            return S_OK;
        }
        IDataSourceInfo* source = Source(bstrOldName);
        if (!source || FAILED(Read(source))) return S_OK;
        source->put_DataSource(bstrNewName);
        m_sourceIndex.Reset();
        m_fDirty = TRUE;
        *pfRet = 1;
        return S_OK;
    }

    // ---- the administrator -------------------------------------------------

    HRESULT SetAccount(const BSTR& bstrUser, const BSTR& bstrPassword, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        if (m_adminKey != 0 || !StoreAdmin(bstrUser, bstrPassword)) return S_OK;
        m_adminLoggedOn = true;
        *pfRet = 1;
        return S_OK;
    }
    HRESULT ChangeAccount(const BSTR& bstrOldUser, const BSTR& bstrOldPass, const BSTR& bstrNewUser,
                          const BSTR& bstrNewPass, LONG* pfRet) override {
        if (!Refuse(pfRet)) return pfRet ? S_OK : E_POINTER;
        if (m_adminKey != 0 && !AdminMatches(bstrOldUser, bstrOldPass)) return S_OK;
        *pfRet = StoreAdmin(bstrNewUser, bstrNewPass) ? 1 : 0;
        return S_OK;
    }
    HRESULT LoginAdmin(const BSTR& bstrUser, const BSTR& bstrPassword, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        if (!AdminMatches(bstrUser, bstrPassword)) return S_OK;
        m_adminLoggedOn = true;
        *pfRet = 1;
        return S_OK;
    }
    HRESULT IsAdminLogin(LONG* pfRet) override {
        return frame::CopyOut(m_adminLoggedOn ? LONG{1} : LONG{0}, pfRet);
    }

    // ---- user accounts -----------------------------------------------------

    HRESULT AddUser(const BSTR& bstrUser, const BSTR& bstrPassword, LONG* pfRet) override {
        if (!Refuse(pfRet)) return pfRet ? S_OK : E_POINTER;
        if (bstrUser.empty()) return S_OK;
        if (IUserData* user = Account(bstrUser)) {
            user->SetAccount(bstrUser, bstrPassword, pfRet);
            m_userIndex.Reset();
            m_fDirty = TRUE;
            return S_OK;
        }
        return Append(bstrUser, bstrPassword, nullptr, pfRet);
    }
    // A domain-authenticated user: no password of the policy.
    HRESULT AddUser2(const BSTR& bstrUser, const BSTR& bstrDomain, const BSTR& bstrComment,
                     LONG* pfRet) override {
        if (!Refuse(pfRet)) return pfRet ? S_OK : E_POINTER;
        if (bstrUser.empty() || Account(bstrUser)) return S_OK;
        return Append(
            bstrUser, BSTR(""),
            [&](IUserData* user) {
                user->put_Explanation(bstrComment);
                user->put_DomainName(bstrDomain);
            },
            pfRet);
    }
    // The account goes, and so do the user's rights in every data source,
    // those not read yet included, so that no later user of the name
    // inherits them.
    HRESULT RemoveUser(const BSTR& bstrUser, LONG* pfRet) override {
        if (!Refuse(pfRet)) return pfRet ? S_OK : E_POINTER;
        if (bstrUser.empty()) return S_OK;
        LONG pos = m_userIndex.Find(m_users, bstrUser);
        if (pos < 0) return S_OK;
        m_users.RemoveAt(pos);
        m_userIndex.Reset();
        ForEachReadableSource([&](IDataSourceInfo* source) {
            LONG removed = 1;
            while (removed) source->RemoveUser(bstrUser, &removed);
        });
        m_fDirty = TRUE;
        *pfRet = 1;
        return S_OK;
    }
    // A renamed user's rights entries take the new name in every data source.
    HRESULT ChangeUserAccount(const BSTR& bstrOldUser, const BSTR& bstrOldPassword,
                              const BSTR& bstrNewUser, const BSTR& bstrNewPassword,
                              LONG* pfRet) override {
        if (!Refuse(pfRet)) return pfRet ? S_OK : E_POINTER;
        if (bstrOldUser.empty()) return S_OK;
        if (!(bstrNewUser == bstrOldUser) && Account(bstrNewUser)) return S_OK;
        IUserData* user = Account(bstrOldUser);
        if (!user) return S_OK;
        BSTR oldName;
        user->get_UserName(&oldName);
        user->ChangeAccount(bstrOldUser, bstrOldPassword, bstrNewUser, bstrNewPassword, pfRet);
        if (!*pfRet) return S_OK;
        m_userIndex.Reset();
        m_fDirty = TRUE;
        BSTR newName;
        user->get_UserName(&newName);
        if (newName == oldName) return S_OK;
        ForEachReadableSource([&](IDataSourceInfo* source) {
            LONG n = 0;
            source->GetUserNum(&n);
            for (LONG i = 0; i < n; ++i) {
                BSTR name;
                source->GetUserName(i, &name);
                if (!SameName(name, oldName)) continue;
                ComPtr<IDispatch> d;
                source->GetUserInfo(name, d.put());
                if (auto entry = d.As<IUserInfo>()) entry->put_UserName(newName);
            }
        });
        return S_OK;
    }
    HRESULT GetUserNum(LONG* plNum) override { return frame::ListCount(m_users, plNum); }
    HRESULT GetUserName(LONG lPos, BSTR* bstrUserName) override {
        if (!bstrUserName) return E_POINTER;
        *bstrUserName = BSTR();
        if (IUserData* user = m_users.Peek(lPos)) user->get_UserName(bstrUserName);
        return S_OK;
    }
    HRESULT GetUserDataInfo(const BSTR& bstrUser, IDispatch** ppDispatch) override {
        if (!ppDispatch) return E_POINTER;
        *ppDispatch = nullptr;
        if (!m_adminLoggedOn) return S_OK;
        IUserData* user = Account(bstrUser);
        if (user) m_userIndex.HandedOut();
        return frame::GiveOut(user, ppDispatch);
    }
    HRESULT IsInvalid(const BSTR& bstrUser, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        if (IUserData* user = Account(bstrUser)) user->get_Invalid(pfRet);
        return S_OK;
    }
    HRESULT IsDomainUser(const BSTR& bstrUserName, LONG* pfRet) override {
        if (!Refuse(pfRet)) return pfRet ? S_OK : E_POINTER;
        if (IUserData* user = Account(bstrUserName)) *pfRet = IsDomainAuthenticated(user) ? 1 : 0;
        return S_OK;
    }

    // ---- alias sets --------------------------------------------------------

    HRESULT AddAlias(const BSTR& bstrAliasName, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        if (!StorableName(bstrAliasName) || AliasPos(bstrAliasName) >= 0) return S_OK;
        ComPtr<IAliasOwnerArrayInfo> set;
        if (FAILED(frame::CreateChild(CLSID_AliasOwnerArrayInfo, &set)) || !set) return S_OK;
        set->put_AliasName(bstrAliasName);
        if (m_aliases.Add(set.get()) < 0) return S_OK;
        m_fDirty = TRUE;
        *pfRet = 1;
        return S_OK;
    }
    HRESULT GetAliasNum(LONG* plNum) override { return frame::ListCount(m_aliases, plNum); }
    HRESULT GetAliasName(LONG lPos, BSTR* pbstrName) override {
        if (!pbstrName) return E_POINTER;
        if (IAliasOwnerArrayInfo* set = m_aliases.Peek(lPos)) set->get_AliasName(pbstrName);
        return S_OK;
    }
    // A set that cannot be read is not handed out: what a caller changed in
    // it would be lost, and hidden columns would show.
    HRESULT GetAliasInfo(const BSTR& bstrName, IDispatch** ppDispatch) override {
        if (!ppDispatch) return E_POINTER;
        *ppDispatch = nullptr;
        IAliasOwnerArrayInfo* set = ReadableAlias(bstrName);
        return frame::GiveOut(set, ppDispatch);
    }
    // Data sources that named the set lose their alias name and with it their
    // fixed conditions; those not read yet are read to find out.
    HRESULT RemoveAlias(const BSTR& bstrAliasName, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        LONG pos = AliasPos(bstrAliasName);
        if (pos < 0) return S_OK;
        m_aliases.RemoveAt(pos);
        m_fDirty = TRUE;
        if (bstrAliasName.empty()) return S_OK;
        RenameAliasOfSources(bstrAliasName, BSTR(""));
        *pfRet = 1;
        return S_OK;
    }
    HRESULT RenameAlias(const BSTR& bstrOld, const BSTR& bstrNew, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        if (bstrOld.empty() || !StorableName(bstrNew) || AliasPos(bstrNew) >= 0) return S_OK;
        IAliasOwnerArrayInfo* set = m_aliases.Peek(AliasPos(bstrOld));
        if (!set || FAILED(Read(set))) return S_OK;
        BSTR oldName;
        set->get_AliasName(&oldName);
        set->put_AliasName(bstrNew);
        RenameAliasOfSources(oldName, bstrNew);
        m_fDirty = TRUE;
        *pfRet = 1;
        return S_OK;
    }
    HRESULT OpenAlias(const BSTR& bstrAlias, IDispatch** ppDispatch, LONG* pfRet) override {
        if (!ppDispatch || !pfRet) return E_POINTER;
        *ppDispatch = nullptr;
        *pfRet = 0;
        IAliasOwnerArrayInfo* set = ReadableAlias(bstrAlias);
        if (!set) return S_OK;
        ComPtr<IUserPolicy> policy = secman::AliasPolicy(set);
        if (!policy) return S_OK;
        *pfRet = 1;
        return frame::GiveOut(policy.get(), ppDispatch);
    }

    // ---- logon -------------------------------------------------------------

    // A policy comes back only with TRUE: a data source the policy does not
    // list, or whose stream cannot be read, refuses everyone, the
    // administrator too; so does an alias set it names that cannot be read.
    HRESULT LoginUser(const BSTR& bstrDataSource, const BSTR& bstrUser, const BSTR& bstrPassword,
                      IDispatch** ppDispatch, LONG* pfRet) override {
        if (!ppDispatch || !pfRet) return E_POINTER;
        *ppDispatch = nullptr;
        *pfRet = 0;
        const bool admin = AdminMatches(bstrUser, bstrPassword);
        if (admin) {
            m_adminLoggedOn = true;
        } else if (IUserData* account = Account(bstrUser)) {
            LONG invalid = 0;
            account->get_Invalid(&invalid);
            if (invalid == 1) return S_OK;
        }
        IDataSourceInfo* source = Source(bstrDataSource);
        if (!source || FAILED(Read(source))) return S_OK;
        ComPtr<IUserInfo> entry;
        ComPtr<IAliasOwnerArrayInfo> aliasSet;
        if (!admin) {
            entry = Authenticate(source, bstrUser, bstrPassword);
            if (!entry) return S_OK;
            BSTR aliasName;
            source->get_AliasName(&aliasName);
            if (!aliasName.empty()) {
                // Without its set the user would be admitted with none of the
                // data source's row conditions.
                IAliasOwnerArrayInfo* set = m_aliases.Peek(AliasPos(aliasName));
                if (!set || FAILED(Read(set))) {
                    const std::string text = "データソース \"" + bstrDataSource.str() +
                                             "\" のエイリアス \"" + aliasName.str() +
                                             "\" がポリシーファイルにありません。";
                    ReportError(IDBPolicy::kIid, kProgId, text.c_str(), E_FAIL);
                    return S_OK;
                }
                aliasSet = set;
            }
        }
        ComPtr<IUserPolicy> policy = secman::BuildUserPolicy(source, entry.get(), aliasSet.get());
        if (!policy) return S_OK;
        *pfRet = 1;
        return frame::GiveOut(policy.get(), ppDispatch);
    }

    HRESULT Close() override {
        m_storage = nullptr;
        return S_OK;
    }

    // ---- IPersistStorage ---------------------------------------------------

    HRESULT GetClassID(CLSID* pClassID) override {
        if (!pClassID) return E_POINTER;
        *pClassID = kClsid;
        return S_OK;
    }
    HRESULT IsDirty() override { return m_fDirty ? S_OK : S_FALSE; }
    // An empty policy: no administrator, no data sources, users or alias
    // sets, nothing held. The storage is not kept.
    HRESULT InitNew(IStorage*) override {
        m_fDirty = FALSE;
        m_adminName = BSTR("");
        m_adminKey = 0;
        m_adminPassword = {};
        m_adminLoggedOn = false;
        m_storage = nullptr;
        m_version = kPolicyFileVersion;
        m_sources.RemoveAll();
        m_users.RemoveAll();
        m_aliases.RemoveAll();
        m_sourceIndex.Replaced();
        m_userIndex.Replaced();
        return S_OK;
    }
    // Reads "Contents" and "UserList" and lists the data sources and alias
    // sets without reading them. A load that fails changes nothing, so that
    // elements listed before are never read from another file.
    HRESULT Load(IStorage* pStg) override {
        if (!pStg) return E_POINTER;
        Listing listing;
        HRESULT hr = ReadListing(pStg, &listing);
        if (FAILED(hr)) return hr;
        // Read lazily below, every element is checked now: a policy changed
        // by anyone but the administrator's tool admits nobody.
        if (const secman::SealCheck seal = secman::CheckSeal(pStg);
            seal != secman::SealCheck::kSound) {
            return ReportError(IDBPolicy::kIid, kProgId, secman::SealFaultText(seal).c_str(),
                               E_FAIL);
        }
        m_storage = pStg;
        m_version = listing.version;
        m_adminName = std::move(listing.adminName);
        m_adminKey = listing.adminKey;
        m_adminPassword = listing.adminPassword;
        Swap(m_sources, listing.sources);
        Swap(m_users, listing.users);
        Swap(m_aliases, listing.aliases);
        m_sourceIndex.Replaced();
        m_userIndex.Replaced();
        return S_OK;
    }
    // Writes the whole policy into pStg and answers the first failure. Every
    // element not read yet is read first, and one that cannot be read fails
    // the save before anything is written; afterwards pStg holds exactly the
    // policy's elements. With a file, StgSaveToPath writes it new and only
    // then replaces the old one, so a failure leaves the old file as it was.
    HRESULT Save(IStorage* pStg, BOOL) override {
        if (!pStg) return E_POINTER;
        HRESULT hr = ReadAll();
        if (SUCCEEDED(hr)) hr = CheckNames();
        if (SUCCEEDED(hr)) hr = WriteContents(pStg);
        if (SUCCEEDED(hr)) hr = WriteUsers(pStg);
        if (SUCCEEDED(hr)) hr = WriteAliases(pStg);
        for (IDataSourceInfo* source : m_sources) {
            if (FAILED(hr)) break;
            BSTR name;
            source->get_DataSource(&name);
            hr = SaveTo(source, pStg, name);
        }
        if (SUCCEEDED(hr)) hr = RemoveStrays(pStg);
        if (SUCCEEDED(hr)) hr = secman::WriteSeal(pStg);
        if (FAILED(hr)) return hr;
        // Everything is in memory now: holding the file would only keep it
        // locked.
        m_storage = nullptr;
        return S_OK;
    }
    HRESULT SaveCompleted(IStorage*) override { return S_OK; }
    HRESULT HandsOffStorage() override { return S_OK; }

  private:
    // Clears pfRet and answers whether the administrator may go on.
    bool Refuse(LONG* pfRet) const {
        if (!pfRet) return false;
        *pfRet = 0;
        return m_adminLoggedOn;
    }

    IDataSourceInfo* Source(const BSTR& name) {
        return m_sources.Peek(m_sourceIndex.Find(m_sources, name));
    }
    IUserData* Account(const BSTR& name) { return m_users.Peek(m_userIndex.Find(m_users, name)); }
    // Alias sets are few: a scan. Two empty names count as one name; the
    // search stops at an unnamed set.
    LONG AliasPos(const BSTR& name) const {
        for (LONG i = 0; i < m_aliases.GetSize(); ++i) {
            BSTR setName;
            m_aliases.Peek(i)->get_AliasName(&setName);
            if (SameName(setName, name)) return i;
            if (setName.empty()) return -1;
        }
        return -1;
    }
    IAliasOwnerArrayInfo* ReadableAlias(const BSTR& name) {
        if (name.empty()) return nullptr;
        IAliasOwnerArrayInfo* set = m_aliases.Peek(AliasPos(name));
        return set && SUCCEEDED(Read(set)) ? set : nullptr;
    }

    // Reads a listed element from the held storage the first time.
    HRESULT Read(IDataSourceInfo* source) {
        if (IsRead(source)) return S_OK;
        if (!m_storage) return E_UNEXPECTED;
        BSTR name;
        source->get_DataSource(&name);
        ComPtr<IStream> stm;
        HRESULT hr = m_storage->OpenStream(name.c_str(), nullptr, frame::kOpenRead, 0, stm.put());
        if (FAILED(hr)) return hr;
        source->put_FileVersion(m_version);
        return LoadFrom(source, stm.get());
    }
    HRESULT Read(IAliasOwnerArrayInfo* set) {
        if (IsRead(set)) return S_OK;
        if (!m_storage) return E_UNEXPECTED;
        BSTR name;
        set->get_AliasName(&name);
        ComPtr<IStorage> list;
        HRESULT hr =
            m_storage->OpenStorage(kAliasList, nullptr, frame::kOpenRead, nullptr, 0, list.put());
        if (FAILED(hr)) return hr;
        ComPtr<IStream> stm;
        hr = list->OpenStream(name.c_str(), nullptr, frame::kOpenRead, 0, stm.put());
        if (FAILED(hr)) return hr;
        set->put_FileVersion(m_version);
        return LoadFrom(set, stm.get());
    }
    HRESULT ReadAll() {
        for (IAliasOwnerArrayInfo* set : m_aliases) {
            if (HRESULT hr = Read(set); FAILED(hr)) return hr;
        }
        for (IDataSourceInfo* source : m_sources) {
            if (HRESULT hr = Read(source); FAILED(hr)) return hr;
        }
        return S_OK;
    }
    // Every data source that can be read; one that cannot is left for Save
    // to report.
    template <class F>
    void ForEachReadableSource(F f) {
        for (IDataSourceInfo* source : m_sources) {
            if (SUCCEEDED(Read(source))) f(source);
        }
    }
    void RenameAliasOfSources(const BSTR& oldName, const BSTR& newName) {
        ForEachReadableSource([&](IDataSourceInfo* source) {
            BSTR name;
            source->get_AliasName(&name);
            if (SameName(name, oldName)) source->put_AliasName(newName);
        });
    }

    bool AdminMatches(const BSTR& user, const BSTR& password) const {
        return m_adminKey != 0 && SameName(user, m_adminName) &&
               secman::PasswordMatches(m_adminPassword, m_adminKey, password);
    }
    bool StoreAdmin(const BSTR& user, const BSTR& password) {
        std::optional<secman::ScrambledPassword> s =
            secman::ScramblePassword(password, IDBPolicy::kIid, kProgId);
        if (!s) return false;
        m_adminName = user;
        m_adminPassword = s->block;
        m_adminKey = s->key;
        m_fDirty = TRUE;
        return true;
    }
    static bool IsDomainAuthenticated(IUserData* user) {
        LONG domain = 0;
        BSTR domainName;
        user->get_Domain(&domain);
        user->get_DomainName(&domainName);
        return domain != 0 || !domainName.empty();
    }
    // A new account, set up by more when given, appended when SetAccount
    // takes the password.
    template <class More = void (*)(IUserData*)>
    HRESULT Append(const BSTR& name, const BSTR& password, More more, LONG* pfRet) {
        ComPtr<IUserData> user;
        if (FAILED(frame::CreateChild(CLSID_UserData, &user)) || !user) return S_OK;
        user->SetAccount(name, password, pfRet);
        if (!*pfRet) return S_OK;
        if constexpr (!std::is_same_v<More, std::nullptr_t>) more(user.get());
        LONG pos = m_users.Add(user.get());
        if (pos < 0) {
            *pfRet = 0;
            return S_OK;
        }
        m_userIndex.Added(m_users, pos);
        m_fDirty = TRUE;
        return S_OK;
    }

    // The rights entry a user logs on with: the user's own, checked with the
    // policy password or the user's domain; else the first domain entry
    // whose domain accepts the user. Null when the logon fails.
    ComPtr<IUserInfo> Authenticate(IDataSourceInfo* source, const BSTR& user,
                                   const BSTR& password) {
        ComPtr<IDispatch> d;
        source->GetUserInfo(user, d.put());
        if (ComPtr<IUserInfo> entry = d.As<IUserInfo>()) {
            IUserData* account = Account(user);
            if (!account) return nullptr;
            LONG domain = 0;
            BSTR domainName;
            account->get_Domain(&domain);
            account->get_DomainName(&domainName);
            // The name of a domain entry is not a person's.
            if (domain != 0) return nullptr;
            if (domainName.empty()) {
                LONG ok = 0;
                account->Login(password, &ok);
                return ok ? entry : nullptr;
            }
            return secman::CurrentDomainAuthenticator()->Accept(user.view(), domainName.view(),
                                                                password.view())
                       ? entry
                       : nullptr;
        }
        LONG n = 0;
        source->GetUserNum(&n);
        for (LONG i = 0; i < n; ++i) {
            BSTR name;
            source->GetUserName(i, &name);
            IUserData* account = Account(name);
            LONG domain = 0, invalid = 0;
            if (!account) continue;
            account->get_Domain(&domain);
            account->get_Invalid(&invalid);
            // A disabled domain entry admits nobody.
            if (domain == 0 || invalid == 1) continue;
            if (secman::CurrentDomainAuthenticator()->Accept(user.view(), name.view(),
                                                             password.view())) {
                source->GetUserInfo(name, d.put());
                return d.As<IUserInfo>();
            }
        }
        return nullptr;
    }

    HRESULT ReadListing(IStorage* stg, Listing* out) {
        ComPtr<IStream> stm;
        HRESULT hr = stg->OpenStream(frame::kContents, nullptr, frame::kOpenRead, 0, stm.put());
        if (FAILED(hr)) return hr;
        WORD reserved = 0, version = 0;
        BSTR header;
        if (FAILED(hr = frame::ReadInt(stm.get(), &reserved)) ||
            FAILED(hr = frame::ReadInt(stm.get(), &version)) ||
            FAILED(hr = frame::ReadString(stm.get(), &header))) {
            return hr;
        }
        if (version > static_cast<WORD>(kPolicyFileVersion)) {
            return ReportError(IDBPolicy::kIid, kProgId,
                               secman::ModuleString(secman::IDS_VERSION_MISMATCH), E_FAIL);
        }
        out->version = static_cast<SHORT>(version);
        LONG count = 0;
        if (FAILED(hr = frame::ReadString(stm.get(), &out->adminName)) ||
            FAILED(hr = frame::ReadInt(stm.get(), &out->adminKey)) ||
            FAILED(hr = frame::ReadBytes(stm.get(), out->adminPassword.data(),
                                         out->adminPassword.size())) ||
            FAILED(hr = frame::ReadCount(stm.get(), kMinNameBytes, &count))) {
            return hr;
        }
        for (LONG i = 0; i < count; ++i) {
            BSTR name;
            ComPtr<IDataSourceInfo> source;
            if (FAILED(hr = frame::ReadString(stm.get(), &name)) ||
                FAILED(hr = frame::CreateChild(CLSID_DataSourceInfo, &source))) {
                return hr;
            }
            source->put_FileVersion(out->version);
            source->put_DataSource(name);
            source->put_NewDataSource(0);
            if (out->sources.Add(source.get()) < 0) return E_OUTOFMEMORY;
        }
        if (FAILED(hr = frame::ReadCount(stm.get(), 0, &count))) return hr;
        if (count > 0) {
            ComPtr<IStream> users;
            if (FAILED(hr =
                           stg->OpenStream(kUserList, nullptr, frame::kOpenRead, 0, users.put())) ||
                FAILED(hr = frame::LoadChildrenFromStream(CLSID_UserData, out->version, users.get(),
                                                          count, out->users))) {
                return hr;
            }
        }
        if (out->version < kPolicyAliasVersion) return S_OK;
        if (FAILED(hr = frame::ReadCount(stm.get(), kMinNameBytes, &count))) return hr;
        for (LONG i = 0; i < count; ++i) {
            BSTR name;
            ComPtr<IAliasOwnerArrayInfo> set;
            if (FAILED(hr = frame::ReadString(stm.get(), &name)) ||
                FAILED(hr = frame::CreateChild(CLSID_AliasOwnerArrayInfo, &set))) {
                return hr;
            }
            set->put_FileVersion(out->version);
            set->put_AliasName(name);
            set->put_New(0);
            if (out->aliases.Add(set.get()) < 0) return E_OUTOFMEMORY;
        }
        return S_OK;
    }

    // Names that would break the file are refused before anything is
    // written: one the format cannot hold, a fixed name, or two elements
    // under one name (the second would replace the first).
    HRESULT CheckNames() {
        auto check = [](auto& list, auto getter) -> HRESULT {
            std::unordered_set<std::string> seen;
            for (auto* element : list) {
                BSTR name;
                (element->*getter)(&name);
                if (!StorableName(name)) return STG_E_INVALIDNAME;
                if (!seen.insert(StgElementNameKey(name.view())).second) {
                    return STG_E_FILEALREADYEXISTS;
                }
            }
            return S_OK;
        };
        HRESULT hr = check(m_sources, &IDataSourceInfo::get_DataSource);
        if (FAILED(hr)) return hr;
        return check(m_aliases, &IAliasOwnerArrayInfo::get_AliasName);
    }

    HRESULT WriteContents(IStorage* stg) {
        ComPtr<IStream> stm;
        HRESULT hr = stg->CreateStream(frame::kContents, frame::kCreateWrite, 0, 0, stm.put());
        if (FAILED(hr)) return hr;
        IStream* s = stm.get();
        if (FAILED(hr = frame::WriteInt(s, WORD{0})) ||
            FAILED(hr = frame::WriteInt(s, static_cast<WORD>(kPolicyFileVersion))) ||
            FAILED(hr = frame::WriteString(s, BSTR(""))) ||
            FAILED(hr = frame::WriteString(s, m_adminName)) ||
            FAILED(hr = frame::WriteInt(s, m_adminKey)) ||
            FAILED(hr = frame::WriteBytes(s, m_adminPassword.data(), m_adminPassword.size())) ||
            FAILED(hr = frame::WriteInt(s, m_sources.GetSize()))) {
            return hr;
        }
        for (IDataSourceInfo* source : m_sources) {
            BSTR name;
            source->get_DataSource(&name);
            if (FAILED(hr = frame::WriteString(s, name))) return hr;
        }
        if (FAILED(hr = frame::WriteInt(s, m_users.GetSize())) ||
            FAILED(hr = frame::WriteInt(s, m_aliases.GetSize()))) {
            return hr;
        }
        for (IAliasOwnerArrayInfo* set : m_aliases) {
            BSTR name;
            set->get_AliasName(&name);
            if (FAILED(hr = frame::WriteString(s, name))) return hr;
        }
        return S_OK;
    }
    HRESULT WriteUsers(IStorage* stg) {
        if (m_users.GetSize() == 0) return S_OK;
        ComPtr<IStream> stm;
        HRESULT hr = stg->CreateStream(kUserList, frame::kCreateWrite, 0, 0, stm.put());
        if (FAILED(hr)) return hr;
        return frame::SaveChildrenToStream(m_users, stm.get(), TRUE);
    }
    HRESULT WriteAliases(IStorage* stg) {
        if (m_aliases.GetSize() == 0) return S_OK;
        ComPtr<IStorage> list;
        HRESULT hr = stg->CreateStorage(kAliasList, frame::kCreateWrite, 0, 0, list.put());
        if (FAILED(hr)) return hr;
        for (IAliasOwnerArrayInfo* set : m_aliases) {
            BSTR name;
            set->get_AliasName(&name);
            if (FAILED(hr = SaveTo(set, list.get(), name))) return hr;
        }
        return S_OK;
    }
    // Elements of the storage that the policy no longer has (a data source
    // removed or renamed, the user list or alias sets emptied) go, and with
    // them the passwords they hold.
    HRESULT RemoveStrays(IStorage* stg) {
        std::unordered_set<std::string> kept = {StgElementNameKey(frame::kContents)};
        if (m_users.GetSize() > 0) kept.insert(StgElementNameKey(kUserList));
        if (m_aliases.GetSize() > 0) kept.insert(StgElementNameKey(kAliasList));
        for (IDataSourceInfo* source : m_sources) {
            BSTR name;
            source->get_DataSource(&name);
            kept.insert(StgElementNameKey(name.view()));
        }
        ComPtr<IEnumSTATSTG> elements;
        // A storage that cannot list its elements has none to leave behind.
        if (FAILED(stg->EnumElements(0, nullptr, 0, elements.put())) || !elements) return S_OK;
        std::vector<std::string> strays;
        STATSTG st;
        ULONG fetched = 0;
        while (elements->Next(1, &st, &fetched) == S_OK && fetched == 1) {
            if (!kept.count(StgElementNameKey(st.pwcsName))) strays.push_back(st.pwcsName);
        }
        for (const std::string& name : strays) {
            if (HRESULT hr = stg->DestroyElement(name.c_str()); FAILED(hr)) return hr;
        }
        return S_OK;
    }

    template <class I>
    static void Swap(CComPtrArray<I>& mine, CComPtrArray<I>& theirs) {
        mine.RemoveAll();
        for (I* element : theirs) mine.Add(element);
        theirs.RemoveAll();
    }

    CComPtrArray<IDataSourceInfo> m_sources;
    CComPtrArray<IUserData> m_users;
    CComPtrArray<IAliasOwnerArrayInfo> m_aliases;
    secman::NameIndex<IDataSourceInfo> m_sourceIndex{&IDataSourceInfo::get_DataSource};
    secman::NameIndex<IUserData> m_userIndex{&IUserData::get_UserName};
    BSTR m_adminName{""};
    secman::PasswordBlock m_adminPassword{};
    LONG m_adminKey = 0;  // 0: no administrator account
    bool m_adminLoggedOn = false;
    ComPtr<IStorage> m_storage;  // where listed elements not read yet are
    SHORT m_version = kPolicyFileVersion;
};

}  // namespace

FRAME_REGISTER_CLASS(CDBPolicy, "DBPolicy");
