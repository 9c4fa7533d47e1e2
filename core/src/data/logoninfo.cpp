// Logon parameters: plain values, never persisted.
#include "core/logoninfo.h"

#include "frame/object.h"
#include "frame/registry.h"

namespace {

// A COM object holding the logon values; the policy code reads some with get_ calls before
// connecting and writes the policy's values and the password-free connection text back with put_
// calls.
class CLogonInfo final : public frame::Object<CLogonInfo, ILogonInfo> {
  public:
    static constexpr const CLSID& kClsid = CLSID_LogonInfo;
    static constexpr const char* kProgId = "TOLQ.LogonInfo.1";

// One entry per value with its name, type and initial value: every text starts empty, RDBKind at
// RDB_NONE and hWnd at 0.
#define LOGONINFO_FIELDS(F)                       \
    F(Server, BSTR, {}, Plain, NoCopy)            \
    F(UserID, BSTR, {}, Plain, NoCopy)            \
    F(Password, BSTR, {}, Plain, NoCopy)          \
    F(ConnectOption, BSTR, {}, Plain, NoCopy)     \
    F(AccountName, BSTR, {}, Plain, NoCopy)       \
    F(ConnectionID, BSTR, {}, Plain, NoCopy)      \
    F(RDBDir, BSTR, {}, Plain, NoCopy)            \
    F(RDBWorkFile, BSTR, {}, Plain, NoCopy)       \
    F(RDBSchema, BSTR, {}, Plain, NoCopy)         \
    F(RDBKind, RDB_KIND, RDB_NONE, Plain, NoCopy) \
    F(hWnd, LONG, 0, Plain, NoCopy)
    FRAME_FIELDS(ILogonInfo, LOGONINFO_FIELDS)
};

}  // namespace

FRAME_REGISTER_CLASS(CLogonInfo, "LogonInfo");
