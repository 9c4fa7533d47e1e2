/*
 * Registers a class object for CLSID_AliasOwnerArrayInfo within the process, so that creating that
 * class in these tests yields CAliasStandIn. The object holds an alias name, two flags and a logon
 * account child. It streams the name, then the logon account, then an owner count that must be
 * zero. Each put_AliasName and RemoveCondition call is appended to AliasCalls for tests to
 * inspect. Copy and DuplicateFrom take the name, the flags and the logon account from another
 * object. The members the data source never calls return E_NOTIMPL.
 */
#include "aliasstandin.h"

#include "com/classtable.h"
#include "frame/children.h"
#include "frame/object.h"
#include "secman/aliasset.h"
#include "secman/datasource.h"
#include "secman/enums.h"

namespace secmantest {

// A function-local static, built on first use, so it is ready whenever the first call is recorded.
std::vector<std::string>& AliasCalls() {
    static std::vector<std::string> calls;
    return calls;
}

namespace {

class CAliasStandIn final : public frame::Object<CAliasStandIn, IAliasOwnerArrayInfo,
                                                 frame::PersistStreamOf<CAliasStandIn>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_AliasOwnerArrayInfo;

    // The logon account child is created here, ahead of any load, copy or GetLogonAccount that
    // uses it.
    CAliasStandIn() { frame::CreateChild(CLSID_LogonAccount, &m_logon); }

// New defaults to 1, and AllRead stays 0 until a load succeeds.
#define ALIASSTANDIN_FIELDS(F)             \
    F(AliasName, BSTR, {}, Custom, NoCopy) \
    F(AllRead, LONG, 0, Plain, NoCopy)     \
    F(New, LONG, 1, Plain, NoCopy)         \
    F(FileVersion, SHORT, kPolicyFileVersion, PutOnly, NoCopy)
    FRAME_FIELDS(IAliasOwnerArrayInfo, ALIASSTANDIN_FIELDS)

    HRESULT get_AliasName(BSTR* p) override {
        return frame::CopyOut(m_AliasName, p);
    }
    // Logs the value before storing it and marks the object dirty, so a later save writes it.
    HRESULT put_AliasName(const BSTR& v) override {
        AliasCalls().push_back("AliasName:" + v.str());
        m_AliasName = v;
        m_fDirty = TRUE;
        return S_OK;
    }
    // Logs the owner and reports 0 with S_OK, so callers see the condition as not removed.
    HRESULT RemoveCondition(const BSTR& owner, LONG* pfRet) override {
        AliasCalls().push_back("RemoveCondition:" + owner.str());
        *pfRet = 0;
        return S_OK;
    }
    HRESULT GetLogonAccount(IDispatch** pp) override {
        return frame::GiveOut(m_logon.get(), pp);
    }
    HRESULT GetOwnerNum(LONG* pn) override {
        // No owners are kept, matching the zero count that the stream record writes.
        return frame::CopyOut(LONG{0}, pn);
    }
    HRESULT Copy(IDispatch* p, LONG* pfRet) override {
        return Duplicate(p, pfRet);
    }
    // Copies the name and flags directly and the logon account through its own Copy. It returns
    // that Copy's result, which is 0 unless the logon account copy reports otherwise.
    LONG DuplicateFrom(IAliasOwnerArrayInfo* source) {
        source->get_AliasName(&m_AliasName);
        source->get_AllRead(&m_AllRead);
        source->get_New(&m_New);
        ComPtr<IDispatch> logon;
        source->GetLogonAccount(logon.put());
        LONG ok = 0;
        m_logon->Copy(logon.get(), &ok);
        return ok;
    }

    // Members the data source never calls.
    HRESULT AddAliasTable(const BSTR&, IDispatch*, LONG*) override {
        return E_NOTIMPL;
    }
    HRESULT GetOwnerInfo(LONG, IDispatch**) override {
        return E_NOTIMPL;
    }
    HRESULT SetLogonAccount(IDispatch*) override {
        return E_NOTIMPL;
    }
    HRESULT GetTableInfo(const BSTR&, const BSTR&, IDispatch**) override {
        return E_NOTIMPL;
    }
    HRESULT GetAliasColumnName(const BSTR&, const BSTR&, const BSTR&, BSTR*) override {
        return E_NOTIMPL;
    }
    HRESULT GetAliasTableName(const BSTR&, const BSTR&, BSTR*) override {
        return E_NOTIMPL;
    }
    HRESULT RemoveTable(const BSTR&, const BSTR&, LONG*) override {
        return E_NOTIMPL;
    }
    HRESULT RemoveOwner(const BSTR&, LONG*) override {
        return E_NOTIMPL;
    }
    HRESULT GetColumnInfo(const BSTR&, const BSTR&, const BSTR&, IDispatch**) override {
        return E_NOTIMPL;
    }
    HRESULT IsExistTable(const BSTR&, const BSTR&, LONG*) override {
        return E_NOTIMPL;
    }
    HRESULT AddCondition(const BSTR&, const BSTR&, const BSTR&, SHORT, SHORT, SHORT, SHORT,
                         const BSTR&, LONG*) override {
        return E_NOTIMPL;
    }
    HRESULT RemoveAll() override {
        return E_NOTIMPL;
    }
    HRESULT GetAliasColumnSetting(const BSTR&, const BSTR&, const BSTR&, BSTR*) override {
        return E_NOTIMPL;
    }

    // Stream order: alias name, then the logon account, then the owner count.
    static std::span<const frame::Item<CAliasStandIn>> StreamRecord() {
        using C = CAliasStandIn;
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_AliasName>(),
            frame::Custom<&C::LoadLogon, &C::SaveLogon>(),
            frame::Custom<&C::LoadOwners, &C::SaveOwners>(),
        };
        return record;
    }
    HRESULT LoadFromStream(IStream* stm) {
        // AllRead becomes 1 only after a successful load.
        HRESULT hr = Object::LoadFromStream(stm);
        if (SUCCEEDED(hr)) m_AllRead = 1;
        return hr;
    }
    HRESULT LoadLogon(const frame::IoContext& ctx) {
        // Hands the file version to the child before it loads, so the child reads that version's
        // layout.
        frame::PassVersion(m_logon.get(), m_FileVersion);
        return m_logon.As<IPersistStream>()->Load(ctx.stm);
    }
    HRESULT SaveLogon(const frame::IoContext& ctx) {
        return frame::SaveChildToStream(m_logon.get(), ctx.stm, ctx.clearDirty);
    }
    HRESULT LoadOwners(const frame::IoContext& ctx) {
        LONG count = 0;
        HRESULT hr = frame::ReadCount(ctx.stm, 0, &count);
        if (FAILED(hr)) return hr;
        // A nonzero owner count fails the load with E_NOTIMPL, since no owners are kept.
        return count == 0 ? S_OK : E_NOTIMPL;
    }
    HRESULT SaveOwners(const frame::IoContext& ctx) {
        return frame::WriteInt(ctx.stm, LONG{0});
    }

  private:
    ComPtr<ILogonAccount> m_logon;
};

class Factory final : public ComImpl<IClassFactory> {
  public:
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        // Aggregation is refused.
        if (outer) return CLASS_E_NOAGGREGATION;
        return frame::CreateInstance<CAliasStandIn>(riid, ppv);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

// Runs during static initialization. The cookie is kept nowhere, so this registration is not
// revoked here and lasts as long as the process.
const bool kRegistered = [] {
    DWORD cookie = 0;
    ComPtr<IClassFactory> factory(MakeComObject<Factory>().get());
    return CoRegisterClassObject(CLSID_AliasOwnerArrayInfo, factory.get(), CLSCTX_INPROC_SERVER,
                                 REGCLS_MULTIPLEUSE, &cookie) == S_OK;
}();

}  // namespace
}  // namespace secmantest
