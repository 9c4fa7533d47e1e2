// A user's rights within one data source, with the tables that user may use
// in addition to the data source's own. No member marks it modified.
#include "frame/children.h"
#include "frame/object.h"
#include "frame/registry.h"
#include "secman/enums.h"
#include "secman/ownerlist.h"
#include "secman/users.h"

namespace {

class CUserInfo final : public frame::Object<CUserInfo, IUserInfo, frame::ErrorInfo<IUserInfo>,
                                             frame::PersistStreamOf<CUserInfo>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_UserInfo;
    static constexpr const char* kProgId = "QorSecMan.UserInfo.1";

    // Creation may fail and leave m_owners null. The owner calls below then answer 0 with S_OK,
    // and saving or loading the list fails with E_POINTER.
    CUserInfo() { frame::CreateChild(CLSID_OwnerArrayInfo, &m_owners); }

#define USERINFO_FIELDS(F)              \
    F(UserName, BSTR, {}, Plain, Copy)  \
    F(UpdateMode, LONG, 0, Plain, Copy) \
    F(AutoMacro, LONG, 0, Plain, Copy)  \
    F(HideDBTree, LONG, 0, Plain, Copy) \
    F(NotEditSQL, LONG, 0, Plain, Copy) \
    F(FileVersion, SHORT, kPolicyFileVersion, PutOnly, NoCopy)
    FRAME_FIELDS(IUserInfo, USERINFO_FIELDS)

    HRESULT AddTable(const BSTR& bstrOwner, const BSTR& bstrTable, const BSTR& bstrDispName,
                     LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        // The output is set before delegating, so the caller sees 0 when there is no owner list.
        return m_owners ? m_owners->AddTable(bstrOwner, bstrTable, bstrDispName, pfRet) : S_OK;
    }
    HRESULT RemoveAllTable() override {
        // Without a list there is nothing to clear, and the call reports S_OK.
        return m_owners ? m_owners->RemoveAllTable() : S_OK;
    }
    HRESULT RemoveAtTable(const BSTR& bstrOwner, const BSTR& bstrTable, LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        return m_owners ? m_owners->RemoveAtTable(bstrOwner, bstrTable, pfRet) : S_OK;
    }
    HRESULT GetOwnerNum(LONG* plRet) override {
        if (!plRet) return E_POINTER;
        *plRet = 0;
        return m_owners ? m_owners->GetOwnerNum(plRet) : S_OK;
    }
    HRESULT GetTableNum(const BSTR& bstrOwner, LONG* plRet) override {
        if (!plRet) return E_POINTER;
        *plRet = 0;
        return m_owners ? m_owners->GetTableNum(bstrOwner, plRet) : S_OK;
    }
    HRESULT GetOwnerArrayInfo(IDispatch** ppDispatch) override {
        return frame::GiveOut(m_owners.get(), ppDispatch);
    }

    HRESULT Copy(IDispatch* pDispatch, LONG* pfRet) override {
        return Duplicate(pDispatch, pfRet);
    }
    // The owner list is replaced by a new one, so that a list handed out
    // before stays with its holders unchanged.
    LONG DuplicateFrom(IUserInfo* source) {
        // Fields are copied first and stay copied even when the later steps fail.
        DuplicateFields(source);
        ComPtr<IOwnerArrayInfo> owners;
        if (FAILED(frame::CreateChild(CLSID_OwnerArrayInfo, &owners)) || !owners) return 0;
        ComPtr<IDispatch> from;
        // The source's list is not shared. Its entries are copied into the new list, and the
        // result is that copy's answer.
        source->GetOwnerArrayInfo(from.put());
        LONG ok = 0;
        owners->Copy(from.get(), &ok);
        // The new list replaces the old one even when its copy reported 0.
        m_owners = std::move(owners);
        return ok;
    }

    // The owner list is read without the file version: its layout has no
    // field that depends on it.
    static std::span<const frame::Item<CUserInfo>> StreamRecord() {
        using C = CUserInfo;
        // NotEditSQL is the only item here that carries kPolicyAliasVersion. The owner list comes
        // last, after every user field.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_UserName>(),
            frame::Field<&C::m_UpdateMode>(),
            frame::Field<&C::m_AutoMacro>(),
            frame::Field<&C::m_HideDBTree>(),
            frame::Field<&C::m_NotEditSQL>(kPolicyAliasVersion),
            frame::Custom<&C::LoadOwners, &C::SaveOwners>(),
        };
        return record;
    }
    HRESULT LoadOwners(const frame::IoContext& ctx) {
        ComPtr<IPersistStream> persist;
        // The list loads itself in place through IPersistStream, reading from the same stream
        // position; without a list, loading fails with E_POINTER.
        HRESULT hr = m_owners ? m_owners.As(&persist) : E_POINTER;
        if (FAILED(hr)) return hr;
        return persist->Load(ctx.stm);
    }
    HRESULT SaveOwners(const frame::IoContext& ctx) {
        if (!m_owners) return E_POINTER;
        // The child's dirty flag is cleared or kept exactly as this save asks for its own.
        return frame::SaveChildToStream(m_owners.get(), ctx.stm, ctx.clearDirty);
    }

  private:
    // Held from construction on. DuplicateFrom swaps in a fresh list instead of refilling this
    // one.
    ComPtr<IOwnerArrayInfo> m_owners;
};

}  // namespace

FRAME_REGISTER_CLASS(CUserInfo, "UserInfo");
