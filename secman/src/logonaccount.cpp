// The database logon a data source is used with. The password is plain text
// in memory and scrambled only in the stored record, after its 34 bytes the
// pass key (the reverse of the order the user records keep).
#include "frame/children.h"
#include "frame/object.h"
#include "frame/registry.h"
#include "passwords.h"
#include "secman/datasource.h"

namespace {

// Keeps the logon fields of a data source, declared by the field table below; Password alone has
// hand-written accessors, is streamed through LoadPassword and SavePassword, and is copied by
// DuplicateFrom only after the same storability check that put_Password makes.
class CLogonAccount final
    : public frame::Object<CLogonAccount, ILogonAccount, frame::ErrorInfo<ILogonAccount>,
                           frame::PersistStreamOf<CLogonAccount>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_LogonAccount;
    static constexpr const char* kProgId = "QorSecMan.LogonAccount.1";

// Password is marked Custom and NoCopy; its accessors, its stream form and its copy in
// DuplicateFrom are written out below.
#define LOGONACCOUNT_FIELDS(F)                        \
    F(DBKind, DBKindEnum, qorDB_NONE, Plain, Copy)    \
    F(RDBKind, RDBKindEnum, qorRDB_NONE, Plain, Copy) \
    F(Server, BSTR, {}, Plain, Copy)                  \
    F(UserID, BSTR, {}, Plain, Copy)                  \
    F(Password, BSTR, {}, Custom, NoCopy)             \
    F(AccountName, BSTR, {}, Plain, Copy)             \
    F(ConnectionID, BSTR, {}, Plain, Copy)            \
    F(RDBDir, BSTR, {}, Plain, Copy)                  \
    F(RDBWorkFile, BSTR, {}, Plain, Copy)             \
    F(RDBSchema, BSTR, {}, Plain, Copy)               \
    F(ConnectOption, BSTR, {}, Plain, Copy)           \
    F(FileVersion, SHORT, kPolicyFileVersion, PutOnly, NoCopy)
    FRAME_FIELDS(ILogonAccount, LOGONACCOUNT_FIELDS)

    HRESULT get_Password(BSTR* pVal) override {
        return frame::CopyOut(m_Password, pVal);
    }
    // A password the stored block cannot hold is refused, never cut.
    HRESULT put_Password(const BSTR& newVal) override {
        std::string bytes;
        // StorablePassword gets the same interface id and ProgId that SavePassword scrambles with;
        // bytes is discarded and only the verdict counts, so on refusal m_Password keeps its old
        // value.
        if (!secman::StorablePassword(newVal, ILogonAccount::kIid, kProgId, &bytes)) {
            return E_INVALIDARG;
        }
        m_Password = newVal;
        return S_OK;
    }

    HRESULT Copy(IDispatch* pDispatch, LONG* pfRet) override {
        return Duplicate(pDispatch, pfRet);
    }
    // Returns 0 without touching any field when the source's password cannot be read or could not
    // be stored, so a refused copy leaves this account as it was; otherwise the other fields come
    // over through DuplicateFields and the password is moved in last.
    LONG DuplicateFrom(ILogonAccount* source) {
        BSTR password;
        std::string bytes;
        if (FAILED(source->get_Password(&password)) ||
            !secman::StorablePassword(password, ILogonAccount::kIid, kProgId, &bytes)) {
            return 0;
        }
        DuplicateFields(source);
        m_Password = std::move(password);
        return 1;
    }

    static std::span<const frame::Item<CLogonAccount>> StreamRecord() {
        using C = CLogonAccount;
        // The order here is the order on the stream: the password block sits between RDBSchema and
        // ConnectOption, and ConnectOption alone carries a version, kPolicyConnectOptionVersion.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_DBKind>(),
            frame::Field<&C::m_RDBKind>(),
            frame::Field<&C::m_Server>(),
            frame::Field<&C::m_UserID>(),
            frame::Field<&C::m_AccountName>(),
            frame::Field<&C::m_ConnectionID>(),
            frame::Field<&C::m_RDBDir>(),
            frame::Field<&C::m_RDBWorkFile>(),
            frame::Field<&C::m_RDBSchema>(),
            frame::Custom<&C::LoadPassword, &C::SavePassword>(),
            frame::Field<&C::m_ConnectOption>(kPolicyConnectOptionVersion),
        };
        return record;
    }

    // A block that does not decode gives an empty password.
    HRESULT LoadPassword(const frame::IoContext& ctx) {
        secman::PasswordBlock block{};
        LONG key = 0;
        // Block first, then the key, the order SavePassword writes; if either read fails its error
        // is returned and m_Password is left as it was.
        HRESULT hr = frame::ReadBytes(ctx.stm, block.data(), block.size());
        if (SUCCEEDED(hr)) hr = frame::ReadInt(ctx.stm, &key);
        if (FAILED(hr)) return hr;
        m_Password = secman::PasswordText(block, key);
        return S_OK;
    }
    HRESULT SavePassword(const frame::IoContext& ctx) {
        std::optional<secman::ScrambledPassword> s =
            secman::ScramblePassword(m_Password, ILogonAccount::kIid, kProgId);
        // Nothing at all is written when the password cannot be scrambled.
        if (!s) return E_INVALIDARG;
        HRESULT hr = frame::WriteBytes(ctx.stm, s->block.data(), s->block.size());
        if (FAILED(hr)) return hr;
        return frame::WriteInt(ctx.stm, s->key);
    }
};

}  // namespace

FRAME_REGISTER_CLASS(CLogonAccount, "LogonAccount");
