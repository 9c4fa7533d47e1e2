// A user account of the policy. The password is kept only in its scrambled
// form; logging on and changing the account compare the CP932 bytes of the
// given password with what the block holds.
#include "frame/object.h"
#include "frame/registry.h"
#include "names.h"
#include "passwords.h"
#include "secman/enums.h"
#include "secman/users.h"

namespace {

// A persisted, copyable account. Its password lives only in m_password and m_passKey, which are
// written by Store, DuplicateFrom or a load.
class CUserData final : public frame::Object<CUserData, IUserData, frame::ErrorInfo<IUserData>,
                                             frame::PersistStreamOf<CUserData>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_UserData;
    static constexpr const char* kProgId = "QorSecMan.UserData.1";

#define USERDATA_FIELDS(F)                \
    F(UserName, BSTR, {}, GetOnly, Copy)  \
    F(Explanation, BSTR, {}, Plain, Copy) \
    F(Invalid, LONG, 0, Plain, Copy)      \
    F(Domain, LONG, 0, Plain, Copy)       \
    F(DomainName, BSTR, {}, Plain, Copy)  \
    F(FileVersion, SHORT, kPolicyFileVersion, PutOnly, NoCopy)
    FRAME_FIELDS(IUserData, USERDATA_FIELDS)

    HRESULT SetAccount(const BSTR& bstrUser, const BSTR& bstrPassword, LONG* pfRet) override {
        // A refused password gives 0, with error information left by ScramblePassword, and the
        // call still returns S_OK.
        if (!pfRet) return E_POINTER;
        *pfRet = Store(bstrUser, bstrPassword) ? 1 : 0;
        return S_OK;
    }

    // Without a password ever set the account is taken over at once;
    // otherwise the old name (case ignored) and the old password must match.
    HRESULT ChangeAccount(const BSTR& bstrOldUser, const BSTR& bstrOldPassword,
                          const BSTR& bstrNewUser, const BSTR& bstrNewPassword,
                          LONG* pfRet) override {
        if (!pfRet) return E_POINTER;
        *pfRet = 0;
        // With key 0 the old name and password are not checked at all, so any caller may set the
        // first account.
        if (m_passKey != 0 && (!secman::SameName(bstrOldUser, m_UserName) ||
                               !secman::PasswordMatches(m_password, m_passKey, bstrOldPassword))) {
            return S_OK;
        }
        *pfRet = Store(bstrNewUser, bstrNewPassword) ? 1 : 0;
        return S_OK;
    }

    HRESULT Login(const BSTR& bstrPassword, LONG* pfRet) override {
        // An account never given a password cannot log on until SetAccount or ChangeAccount stores
        // one.
        if (!pfRet) return E_POINTER;
        *pfRet = secman::PasswordMatches(m_password, m_passKey, bstrPassword) ? 1 : 0;
        return S_OK;
    }

    HRESULT GetPassKey(LONG* plPassKey) override {
        return frame::CopyOut(m_passKey, plPassKey);
    }
    HRESULT GetPassword(BYTE* pbPassword, LONG cbPassword) override {
        if (!pbPassword) return E_POINTER;
        // The buffer must hold the whole block. Exactly that many bytes are copied, with no length
        // prefix.
        if (cbPassword < static_cast<LONG>(m_password.size())) return E_INVALIDARG;
        std::copy(m_password.begin(), m_password.end(), pbPassword);
        return S_OK;
    }

    HRESULT Copy(IDispatch* pDispatch, LONG* pfRet) override {
        return Duplicate(pDispatch, pfRet);
    }
    // Takes the key and block as stored, without scrambling them again, so the copy accepts the
    // same password. Fields change only after both reads succeed, so a failed copy returns 0 and
    // leaves this account untouched.
    LONG DuplicateFrom(IUserData* source) {
        secman::PasswordBlock block{};
        LONG key = 0;
        if (FAILED(source->GetPassKey(&key)) ||
            FAILED(source->GetPassword(block.data(), static_cast<LONG>(block.size())))) {
            return 0;
        }
        DuplicateFields(source);
        m_passKey = key;
        m_password = block;
        return 1;
    }

    // The exact size Save writes.
    HRESULT GetSizeMax(ULONGLONG* pcbSize) override {
        if (!pcbSize) return E_POINTER;
        // A text is a 4-byte length plus its bytes plus 2; a null text is the length alone.
        // Example: a 6-byte name counts 4 + 6 + 2 = 12. The three 4-byte values are the pass key,
        // Invalid and Domain, and the block adds its own size.
        auto text = [](const BSTR& s) -> ULONGLONG {
            return 4 + (s.is_null() ? 0 : SysStringByteLen(s) + 2);
        };
        *pcbSize =
            text(m_UserName) + text(m_Explanation) + text(m_DomainName) + 3 * 4 + m_password.size();
        return S_OK;
    }

    static std::span<const frame::Item<CUserData>> StreamRecord() {
        using C = CUserData;
        // Item order is the stream's byte layout. The block sits between the pass key and
        // Explanation, so moving any item breaks reading of existing files.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_UserName>(),
            frame::Field<&C::m_passKey>(),
            frame::Custom<&C::LoadBlock, &C::SaveBlock>(),
            frame::Field<&C::m_Explanation>(),
            frame::Field<&C::m_Invalid>(),
            frame::Field<&C::m_Domain>(kPolicyAliasVersion),
            frame::Field<&C::m_DomainName>(kPolicyAliasVersion),
        };
        return record;
    }
    HRESULT LoadBlock(const frame::IoContext& ctx) {
        // Reads raw block bytes with no length, filling the fixed-size block.
        return frame::ReadBytes(ctx.stm, m_password.data(), m_password.size());
    }
    HRESULT SaveBlock(const frame::IoContext& ctx) {
        return frame::WriteBytes(ctx.stm, m_password.data(), m_password.size());
    }

    // A record cut short never leaves an account that may log on.
    HRESULT LoadFromStream(IStream* stm) {
        HRESULT hr = Object::LoadFromStream(stm);
        // Whatever was read before the failure stays, but the account is marked invalid.
        if (FAILED(hr)) m_Invalid = 1;
        return hr;
    }

  private:
    bool Store(const BSTR& user, const BSTR& password) {
        std::optional<secman::ScrambledPassword> s =
            secman::ScramblePassword(password, IUserData::kIid, kProgId);
        // Nothing changes on refusal: the name is replaced only together with a new block and key.
        if (!s) return false;
        m_UserName = user;
        m_password = s->block;
        m_passKey = s->key;
        m_fDirty = TRUE;
        return true;
    }

    secman::PasswordBlock m_password{};
    LONG m_passKey = 0;  // 0: no password ever set
};

}  // namespace

FRAME_REGISTER_CLASS(CUserData, "UserData");
