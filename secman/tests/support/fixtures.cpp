/*
 * Builds the byte images that tests load into the policy objects, written field by field in each
 * record's stored order, and the late-bound helpers that create an object, set its FileVersion and
 * load one of these images. The record builders nest: DataSourceRecord joins a rights record, a
 * logon record, an owner list and, from layout 257, an alias set record. Each builder takes a
 * layout and a from version, and fields newer than from are still written but hold their defaults.
 * Password fields are fixed byte constants rather than being scrambled at run time.
 */
#include "fixtures.h"

#include <algorithm>
#include <vector>

#include "com/classtable.h"
#include "secman/scrambler.h"

namespace secmantest {

FixedScrambler::FixedScrambler() {
    // Both sources are lambdas that return constants, so every call to the scrambler sees the same
    // time and the same random number; the destructor hands the scrambler an empty set of sources
    // again.
    secman::SetScramblerSources({[] {
                                     std::tm t{};
                                     t.tm_hour = 10;
                                     t.tm_min = 20;
                                     t.tm_sec = 30;
                                     return t;
                                 },
                                 [] { return std::uint32_t{0x3C5A9617}; }});
}

FixedScrambler::~FixedScrambler() {
    secman::SetScramblerSources({});
}

namespace {
// Turns each pair of hex digits into one byte, so "0D" gives the byte 0x0D. The loop stops when
// fewer than two digits remain, which drops a trailing odd digit.
std::string Hex(const char* hex) {
    std::string out;
    for (const char* p = hex; p[0] && p[1]; p += 2) {
        out += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
    }
    return out;
}
}  // namespace

std::string PwBlock() {
    return Hex("0DA971F2AD1C5B6B3D357FD0FBCDBC59CEB1ABAAE7A47153E61C544C24962527F939");
}
std::string PwKey() {
    return I32(0xAC2E916E);
}
std::string EmptyBlock() {
    return Hex("0DA971F2AD1C5B6B3D357FD0FBCDBE3EAEB1ABAAE7A47153E61C544C24962527F939");
}
std::string EmptyKey() {
    return I32(0xAC2E916E);
}

std::string OwnerRecord(const char* owner, std::initializer_list<const char*> tables,
                        std::initializer_list<const char*> dispNames) {
    // Owner name, table count and tables, then a display-name count and the names. The two counts
    // are written separately, so OwnersA's "" record holds one table "" and one null display name.
    std::string r = Str(owner) + I32(static_cast<long long>(tables.size()));
    for (const char* t : tables) r += Str(t);
    r += I32(static_cast<long long>(dispNames.size()));
    for (const char* d : dispNames) r += Str(d);
    return r;
}

// The list count 2 comes before the records; the second record is the empty owner with the empty
// table.
std::string OwnersA() {
    return I32(2) + OwnerRecord("SCOTT", {"EMP", "DEPT"}, {"社員", "部署"}) +
           OwnerRecord("", {""}, {nullptr});
}

std::string OwnersB() {
    return I32(1) + OwnerRecord("HR", {"SAL"}, {"給与"});
}

std::string UserRecord(int layout, int from) {
    // The password is stored key first, then the block; the trailing I32(0) is Invalid.
    std::string r = Str("yamada") + PwKey() + PwBlock() + Str("経理部") + I32(0);
    // A layout-257 record read from an older file, such as UserRecord(257, 256), still has both
    // fields, but they hold Domain 0 and a null DomainName.
    if (layout >= 257) r += I32(from >= 257 ? 1 : 0) + Str(from >= 257 ? "CORP" : nullptr);
    return r;
}

std::string RightsRecord(int layout, int from) {
    // UpdateMode 5 and two flags of 1 follow the name; NotEditSQL is present only in layouts from
    // 257.
    std::string r = Str("yamada") + I32(5) + I32(1) + I32(1);
    if (layout >= 257) r += I32(from >= 257 ? 1 : 0);
    return r + OwnersA();
}

std::string LogonRecord(int layout, int from) {
    // Unlike the user record, the logon account stores the block before its key; Str(nullptr) is
    // ConnectionID and Str("") is RDBDir.
    std::string r = I32(2) + I32(1) + Str("srv") + Str("scott") + Str("会計") + Str(nullptr) +
                    Str("") + Str("work") + Str("sch") + PwBlock() + PwKey();
    if (layout >= 260) r += Str(from >= 260 ? "opt" : nullptr);
    return r;
}

std::string EmptyLogonRecord(int layout) {
    // Kind 0, -1 in the second field, seven null strings, then the empty password's block and key;
    // ConnectOption follows only from layout 260.
    std::string r = I32(0) + I32(-1);
    for (int i = 0; i < 7; ++i) r += Str(nullptr);
    r += EmptyBlock() + EmptyKey();
    if (layout >= 260) r += Str(nullptr);
    return r;
}

std::string AliasSetRecord(int layout, const char* name) {
    // The trailing I32(0) is the owner count, so the set has no owners.
    return Str(name) + EmptyLogonRecord(layout) + I32(0);
}

std::string DataSourceRecord(int layout, int from) {
    std::string r =
        Str("営業") + I32(1) + RightsRecord(layout, from) + LogonRecord(layout, from) + OwnersB();
    if (layout >= 257) {
        // With from below 257 the alias name is null, and the alias set record then carries a null
        // name too.
        const char* alias = from >= 257 ? "別名" : nullptr;
        r += Str(alias) + AliasSetRecord(layout, alias);
    }
    // MaxRecords holds 0 when the data comes from a file older than 258.
    if (layout >= 258) r += I32(from >= 258 ? 500 : 0);
    return r;
}

}  // namespace secmantest

namespace secmantest {

namespace {
DISPID IdOf(IDispatch* d, const char* name) {
    DISPID id = DISPID_UNKNOWN;
    // The lookup's HRESULT is not checked; id starts as DISPID_UNKNOWN.
    d->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
    return id;
}
ComPtr<IDispatch> DispatchOf(IUnknown* obj) {
    ComPtr<IDispatch> d;
    obj->QueryInterface(IDispatch::kIid, d.put_void());
    return d;
}
}  // namespace

HRESULT PutByName(IUnknown* obj, const char* name, const VARIANT& value) {
    ComPtr<IDispatch> d = DispatchOf(obj);
    if (!d) return E_NOINTERFACE;
    VARIANT arg;
    VariantCopy(&arg, &value);
    // An IDispatch property put needs its one argument named DISPID_PROPERTYPUT.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&arg, &named, 1, 1};
    return d->Invoke(IdOf(d.get(), name), IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr,
                     nullptr, nullptr);
}

HRESULT GetByName(IUnknown* obj, const char* name, VARIANT* result) {
    ComPtr<IDispatch> d = DispatchOf(obj);
    if (!d) return E_NOINTERFACE;
    DISPPARAMS none{};
    return d->Invoke(IdOf(d.get(), name), IID_NULL, 0, DISPATCH_PROPERTYGET, &none, result, nullptr,
                     nullptr);
}

HRESULT CallByName(IUnknown* obj, const char* name, std::initializer_list<VARIANT> args,
                   VARIANT* result) {
    ComPtr<IDispatch> d = DispatchOf(obj);
    if (!d) return E_NOINTERFACE;
    // Invoke takes arguments last first, so the list given in call order is reversed:
    // CallByName(o, "F", {a, b}, r) passes rgvarg {b, a}.
    std::vector<VARIANT> reversed(args.begin(), args.end());
    std::reverse(reversed.begin(), reversed.end());
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    return d->Invoke(IdOf(d.get(), name), IID_NULL, 0, DISPATCH_METHOD, &params, result, nullptr,
                     nullptr);
}

VARIANT Text(const char* s) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = BSTR(s);
    return v;
}
VARIANT Long(LONG value) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}
VARIANT Short(SHORT value) {
    VARIANT v;
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}

// If CoCreateInstance fails, out keeps a null object, hr E_FAIL and end 0.
Loaded LoadAt(REFCLSID clsid, const std::string& bytes, SHORT version) {
    Loaded out;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IUnknown::kIid, out.object.put_void()),
              S_OK);
    if (!out.object) return out;
    // FileVersion is set before the load so that the object reads the bytes in that version's
    // layout.
    EXPECT_EQ(PutByName(out.object.get(), "FileVersion", Short(version)), S_OK);
    out.hr = coretest::LoadStream(out.object.get(), bytes, &out.end);
    return out;
}

}  // namespace secmantest
