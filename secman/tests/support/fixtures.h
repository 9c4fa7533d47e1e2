#pragma once
// Stored records of the policy file written out field by field from its
// layouts, and fixed scrambler sources that make records with passwords
// exact.
#include <string>

#include "com/types.h"
#include "testsupport/testing.h"

namespace secmantest {

using coretest::I16;
using coretest::I32;
using coretest::Str;

// While alive, the scrambler reads the local time 10:20:30 and a random
// source that always answers the same number, so that one password always
// gives one block and one key.
class FixedScrambler {
  public:
    FixedScrambler();
    ~FixedScrambler();
    FixedScrambler(const FixedScrambler&) = delete;
    FixedScrambler& operator=(const FixedScrambler&) = delete;
};

// What FixedScrambler makes of "pw" and of the empty password: the 34 bytes
// and the pass key as a stored 32-bit integer.
std::string PwBlock();
std::string PwKey();
std::string EmptyBlock();
std::string EmptyKey();

// Records in the layout of version `layout`, holding what a file of version
// `from` holds: fields newer than `from` keep their defaults (0, null).
//
// user "yamada": password "pw", Explanation "経理部", Invalid 0, Domain 1 and
//   DomainName "CORP" (from 257)
// rights of "yamada": UpdateMode 5, AutoMacro 1, HideDBTree 1, NotEditSQL 1
//   (from 257), the owner list OwnersA
// logon account: NEC (2), RIQS2 (1), Server "srv", UserID "scott",
//   AccountName "会計", ConnectionID null, RDBDir "", RDBWorkFile "work",
//   RDBSchema "sch", password "pw", ConnectOption "opt" (from 260)
// data source "営業": the rights above, the logon account above, the owner
//   list OwnersB, AliasName "別名" and an empty alias set of that name (from
//   257), MaxRecords 500 (from 258)
std::string UserRecord(int layout, int from);
std::string RightsRecord(int layout, int from);
std::string LogonRecord(int layout, int from);
std::string DataSourceRecord(int layout, int from);

// A logon account with nothing set, and an alias set without owners.
std::string EmptyLogonRecord(int layout);
std::string AliasSetRecord(int layout, const char* name);

// OwnersA: "SCOTT" with EMP "社員" and DEPT "部署", then "" with the table ""
// (display name null). OwnersB: "HR" with SAL "給与".
std::string OwnersA();
std::string OwnersB();
std::string OwnerRecord(const char* owner, std::initializer_list<const char*> tables,
                        std::initializer_list<const char*> dispNames);

}  // namespace secmantest

#include "com/dispatch.h"

namespace secmantest {

// Late-bound calls by member name, as script callers make them.
HRESULT PutByName(IUnknown* obj, const char* name, const VARIANT& value);
HRESULT GetByName(IUnknown* obj, const char* name, VARIANT* result);
// Arguments in call order.
HRESULT CallByName(IUnknown* obj, const char* name, std::initializer_list<VARIANT> args,
                   VARIANT* result);
VARIANT Text(const char* s);
VARIANT Long(LONG v);
VARIANT Short(SHORT v);

// Creates an object of clsid, gives it the file version (by name, late) and
// loads bytes into it: the load's result, and where the stream was left.
struct Loaded {
    ComPtr<IUnknown> object;
    HRESULT hr = E_FAIL;
    ULONGLONG end = 0;
};
Loaded LoadAt(REFCLSID clsid, const std::string& bytes, SHORT version);

}  // namespace secmantest
