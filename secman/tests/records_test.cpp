// Records of the policy file byte for byte: records written by hand for
// every version are read and written back in the newest layout, with the
// fields that version lacks empty or 0.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "secman/aliasset.h"
#include "secman/datasource.h"
#include "secman/ownerlist.h"
#include "secman/users.h"

namespace {

using namespace secmantest;
using coretest::SaveStream;

// Pairs a record maker with the class that loads the record. From how it is used below,
// make(layout, from) gives the bytes of a version-from record in layout's layout, so make(260, v)
// is what a v record must become when written back.
struct Kind {
    const char* name;
    const CLSID* clsid;
    std::string (*make)(int layout, int from);
};

// The last two kinds ignore both versions, so their bytes must come back unchanged at every
// version.
const Kind kKinds[] = {
    {"user", &CLSID_UserData, UserRecord},
    {"rights", &CLSID_UserInfo, RightsRecord},
    {"logon account", &CLSID_LogonAccount, LogonRecord},
    {"data source", &CLSID_DataSourceInfo, DataSourceRecord},
    {"owner list", &CLSID_OwnerArrayInfo, [](int, int) { return OwnersA(); }},
    {"owner", &CLSID_OwnerData,
     [](int, int) {
         return OwnerRecord("SCOTT", {"EMP", "DEPT"}, {"社員", "部署"});
     }},
};

// Throws std::invalid_argument for an unknown name, so a misspelled kind in a case table fails the
// test instead of matching nothing.
const Kind& KindNamed(const std::string& name) {
    for (const Kind& k : kKinds) {
        if (name == k.name) return k;
    }
    throw std::invalid_argument(name);
}

// Turns any field into text by VARIANT conversion; a failed conversion gives "?", which matches no
// case value.
std::string TextOf(const VARIANT& v) {
    VARIANT s;
    if (FAILED(VariantChangeType(&s, &v, 0, VT_BSTR))) return "?";
    return s.bstrVal.str();
}

template <class I>
ComPtr<I> As(const ComPtr<IUnknown>& p) {
    return p.As<I>();
}

// Calls one BSTR getter of IUserData through a member pointer, so several getters share one call.
BSTR Got(HRESULT (IUserData::*get)(BSTR*), IUserData* u) {
    BSTR b;
    (u->*get)(&b);
    return b;
}

TEST(Records, EveryVersionReadsAndIsWrittenInTheNewestLayout) {
    FixedScrambler fixed;
    for (const Kind& k : kKinds) {
        // Every version from 256 to 260, including 259, which the whole-file test skips.
        for (int v = 256; v <= 260; ++v) {
            SCOPED_TRACE(std::string(k.name) + " of version " + std::to_string(v));
            std::string bytes = k.make(v, v);
            // Loaded with the record's own version as the file version the object reads by.
            Loaded l = LoadAt(*k.clsid, bytes, static_cast<SHORT>(v));
            ASSERT_EQ(l.hr, S_OK);
            // The load must consume the whole record; any other end means a field read too few or
            // too many bytes.
            EXPECT_EQ(l.end, bytes.size());
            EXPECT_EQ(SaveStream(l.object.get()), k.make(260, v));
        }
    }
}

// Every version gate of the layouts, below, at and above it.
TEST(Records, VersionGates) {
    // Each case gives a field, the version its record is made at, and the text it must read. The
    // cases sit on both sides of each gate: for example, Domain reads 0 at 256 and 1 from 257.
    struct Case {
        const char* kind;
        const char* field;
        int version;
        const char* value;
    } cases[] = {
        {"user", "Domain", 256, "0"},
        {"user", "Domain", 257, "1"},
        {"user", "Domain", 258, "1"},
        {"user", "DomainName", 256, ""},
        {"user", "DomainName", 257, "CORP"},
        {"user", "DomainName", 258, "CORP"},
        {"rights", "NotEditSQL", 256, "0"},
        {"rights", "NotEditSQL", 257, "1"},
        {"rights", "NotEditSQL", 258, "1"},
        {"data source", "AliasName", 256, ""},
        {"data source", "AliasName", 257, "別名"},
        {"data source", "AliasName", 258, "別名"},
        {"data source", "MaxRecords", 257, "0"},
        {"data source", "MaxRecords", 258, "500"},
        {"data source", "MaxRecords", 259, "500"},
        {"data source", "ConnectOption", 259, ""},
        {"data source", "ConnectOption", 260, "opt"},
        {"logon account", "ConnectOption", 259, ""},
        {"logon account", "ConnectOption", 260, "opt"},
        {"logon account", "ConnectOption", 261, "opt"},
    };
    FixedScrambler fixed;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.field + " at " + std::to_string(c.version));
        const Kind& k = KindNamed(c.kind);
        std::string bytes = k.make(c.version, c.version);
        Loaded l = LoadAt(*k.clsid, bytes, static_cast<SHORT>(c.version));
        ASSERT_EQ(l.hr, S_OK);
        EXPECT_EQ(l.end, bytes.size());
        VARIANT value;
        // Reads the field by name, so one loop serves every kind.
        ASSERT_EQ(GetByName(l.object.get(), c.field, &value), S_OK);
        EXPECT_EQ(TextOf(value), c.value);
    }
}

// The fields land where the layouts say.
TEST(Records, FieldsOfTheNewestRecords) {
    FixedScrambler fixed;

    auto user = As<IUserData>(LoadAt(CLSID_UserData, UserRecord(260, 260), 260).object);
    ASSERT_TRUE(user);
    EXPECT_EQ(Got(&IUserData::get_UserName, user.get()), "yamada");
    EXPECT_EQ(Got(&IUserData::get_Explanation, user.get()), "経理部");
    EXPECT_EQ(Got(&IUserData::get_DomainName, user.get()), "CORP");
    LONG value = -1;
    user->get_Invalid(&value);
    EXPECT_EQ(value, 0);
    user->GetPassKey(&value);
    // The key and the 34-byte block must be what FixedScrambler pins for "pw".
    EXPECT_EQ(I32(value), PwKey());
    std::string block(34, '\0');
    ASSERT_EQ(user->GetPassword(reinterpret_cast<BYTE*>(block.data()), 34), S_OK);
    EXPECT_EQ(block, PwBlock());
    // Logging in with the plain text shows that the stored block decodes with the stored key.
    user->Login(BSTR("pw"), &value);
    EXPECT_EQ(value, 1);

    auto source =
        As<IDataSourceInfo>(LoadAt(CLSID_DataSourceInfo, DataSourceRecord(260, 260), 260).object);
    ASSERT_TRUE(source);
    BSTR text;
    source->get_DataSource(&text);
    EXPECT_EQ(text, "営業");
    DBKindEnum kind = qorDB_NONE;
    source->get_DBKind(&kind);
    EXPECT_EQ(kind, qorDB_NEC);
    RDBKindEnum rdb = qorRDB_NONE;
    source->get_RDBKind(&rdb);
    EXPECT_EQ(rdb, qorRDB_RIQS2);
    const std::pair<HRESULT (IDataSourceInfo::*)(BSTR*), BSTR> texts[] = {
        {&IDataSourceInfo::get_Server, BSTR("srv")},
        {&IDataSourceInfo::get_UserID, BSTR("scott")},
        {&IDataSourceInfo::get_Password, BSTR("pw")},
        {&IDataSourceInfo::get_AccountName, BSTR("会計")},
        {&IDataSourceInfo::get_ConnectionID, BSTR()},
        {&IDataSourceInfo::get_RDBDir, BSTR("")},
        {&IDataSourceInfo::get_RDBWorkFile, BSTR("work")},
        {&IDataSourceInfo::get_RDBSchema, BSTR("sch")},
        {&IDataSourceInfo::get_ConnectOption, BSTR("opt")},
        {&IDataSourceInfo::get_AliasName, BSTR("別名")},
    };
    for (const auto& [get, expected] : texts) {
        // Each getter starts from "unset", so one that writes nothing fails the comparison.
        BSTR got("unset");
        (source.get()->*get)(&got);
        EXPECT_EQ(got, expected);
    }
    source->get_MaxRecords(&value);
    EXPECT_EQ(value, 500);
    source->get_AllRead(&value);
    EXPECT_EQ(value, 1);

    ComPtr<IDispatch> d;
    source->GetUserInfo(BSTR("YAMADA"), d.put());
    auto rights = d.As<IUserInfo>();
    ASSERT_TRUE(rights);
    rights->get_UpdateMode(&value);
    EXPECT_EQ(value, 5);
    rights->GetTableNum(BSTR("SCOTT"), &value);
    EXPECT_EQ(value, 2);

    source->GetOwnerArrayInfo(d.put());
    auto tables = d.As<IOwnerArrayInfo>();
    ASSERT_TRUE(tables);
    tables->GetExplanation(BSTR("HR"), 0, &text);
    EXPECT_EQ(text, "給与");

    source->GetFixedCondition(d.put());
    auto fixedConditions = d.As<IAliasOwnerArrayInfo>();
    ASSERT_TRUE(fixedConditions);
    fixedConditions->get_AliasName(&text);
    EXPECT_EQ(text, "別名");
}

}  // namespace
