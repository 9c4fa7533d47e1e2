// What every class of the policy records shares: the members that mark an
// object modified, Copy refusing objects of other classes, and late binding
// by member name.
#include <gtest/gtest.h>

#include <functional>

#include "fixtures.h"
#include "secman/aliasset.h"
#include "secman/datasource.h"
#include "secman/ownerlist.h"
#include "secman/users.h"

namespace {

using namespace secmantest;
using coretest::IsDirty;
using coretest::SaveStream;

using Action = std::function<void(IUnknown*)>;

template <class I>
Action On(std::function<void(I*)> f) {
    return [f](IUnknown* obj) {
        ComPtr<I> p;
        ASSERT_EQ(obj->QueryInterface(I::kIid, p.put_void()), S_OK);
        f(p.get());
    };
}

BSTR B(const char* s) {
    return BSTR(s);
}

// It sits at namespace scope so the captureless lambdas in the tables can pass &r without
// capturing anything. Every call overwrites it and nothing reads it back.
LONG r;  // results the table does not look at

// Each case builds a fresh object, optionally brings it to a saved, clean state, runs one action
// and checks the modified flag. Some members that change data, such as put_MaxRecords,
// put_ConnectOption, AddTable on a data source, every LogonAccount put and Copy, are expected to
// leave the flag at 0.
TEST(Objects, MembersThatMarkAnObjectModified) {
    // The 34-character text is used by the refused cases for put_Password and SetAccount, which
    // expect the flag to stay 0. The lambdas that use it capture by reference because it is a
    // local.
    const std::string tooLong(34, 'x');
    struct Case {
        const char* name;
        const CLSID* clsid;
        Action act;
        // The IsDirty value expected after the action: 1 when the member marks the object
        // modified, 0 when it does not.
        LONG dirty;
        Action setup = nullptr;  // run before, the object then saved clean
    } cases[] = {
        {"data source put DataSource", &CLSID_DataSourceInfo,
         On<IDataSourceInfo>([](auto* s) { s->put_DataSource(B("x")); }), 1},
        {"data source AddUser", &CLSID_DataSourceInfo,
         On<IDataSourceInfo>([](auto* s) { s->AddUser(B("x"), &r); }), 1},
        {"data source AddUser refused", &CLSID_DataSourceInfo,
         On<IDataSourceInfo>([](auto* s) { s->AddUser(B(""), &r); }), 0},
        {"data source RemoveUser", &CLSID_DataSourceInfo,
         On<IDataSourceInfo>([](auto* s) { s->RemoveUser(B("X"), &r); }), 1,
         On<IDataSourceInfo>([](auto* s) { s->AddUser(B("x"), &r); })},
        {"data source RemoveUser of nobody", &CLSID_DataSourceInfo,
         On<IDataSourceInfo>([](auto* s) { s->RemoveUser(B("x"), &r); }), 0},
        {"data source put DBKind", &CLSID_DataSourceInfo,
         On<IDataSourceInfo>([](auto* s) { s->put_DBKind(qorDB_DB2); }), 1},
        {"data source put RDBKind", &CLSID_DataSourceInfo,
         On<IDataSourceInfo>([](auto* s) { s->put_RDBKind(qorRDB_AVX); }), 1},
        {"data source put Server", &CLSID_DataSourceInfo,
         On<IDataSourceInfo>([](auto* s) { s->put_Server(B("x")); }), 1},
        {"data source put RDBSchema", &CLSID_DataSourceInfo,
         On<IDataSourceInfo>([](auto* s) { s->put_RDBSchema(B("x")); }), 1},
        {"data source put Password", &CLSID_DataSourceInfo,
         On<IDataSourceInfo>([](auto* s) { s->put_Password(B("x")); }), 1},
        {"data source put Password refused", &CLSID_DataSourceInfo,
         On<IDataSourceInfo>([&](auto* s) { s->put_Password(B(tooLong.c_str())); }), 0},
        {"data source put AliasName", &CLSID_DataSourceInfo,
         On<IDataSourceInfo>([](auto* s) { s->put_AliasName(B("x")); }), 1},
        {"data source put MaxRecords", &CLSID_DataSourceInfo,
         On<IDataSourceInfo>([](auto* s) { s->put_MaxRecords(9); }), 0},
        {"data source put ConnectOption", &CLSID_DataSourceInfo,
         On<IDataSourceInfo>([](auto* s) { s->put_ConnectOption(B("x")); }), 0},
        {"data source put NewDataSource", &CLSID_DataSourceInfo,
         On<IDataSourceInfo>([](auto* s) { s->put_NewDataSource(0); }), 0},
        {"data source AddTable", &CLSID_DataSourceInfo,
         On<IDataSourceInfo>([](auto* s) { s->AddTable(B("A"), B("T"), B(""), &r); }), 0},
        {"data source Copy", &CLSID_DataSourceInfo, On<IDataSourceInfo>([](auto* s) {
             // The source object gets a user and a server so that Copy has data to bring over.
             // Even so, the target's flag is expected to stay 0.
             auto other = coretest::Create<IDataSourceInfo>(CLSID_DataSourceInfo);
             other->AddUser(B("y"), &r);
             other->put_Server(B("y"));
             s->Copy(other.get(), &r);
         }),
         0},
        {"logon account puts", &CLSID_LogonAccount, On<ILogonAccount>([](auto* a) {
             // All four puts on a logon account run before the single check, so none of them may
             // set the flag.
             a->put_DBKind(qorDB_ORACLE);
             a->put_Server(B("x"));
             a->put_Password(B("x"));
             a->put_ConnectOption(B("x"));
         }),
         0},
        {"user SetAccount", &CLSID_UserData,
         On<IUserData>([](auto* u) { u->SetAccount(B("x"), B("pw"), &r); }), 1},
        {"user SetAccount refused", &CLSID_UserData,
         On<IUserData>([&](auto* u) { u->SetAccount(B("x"), B(tooLong.c_str()), &r); }), 0},
        {"user ChangeAccount", &CLSID_UserData,
         On<IUserData>([](auto* u) { u->ChangeAccount(B(""), B(""), B("x"), B("pw"), &r); }), 1},
        {"user ChangeAccount refused", &CLSID_UserData,
         On<IUserData>([](auto* u) { u->ChangeAccount(B("x"), B("PW"), B("y"), B("pw"), &r); }), 0,
         On<IUserData>([](auto* u) { u->SetAccount(B("x"), B("pw"), &r); })},
        {"user Copy", &CLSID_UserData, On<IUserData>([](auto* u) {
             // Copying an account with a password set still leaves the target unmarked.
             auto other = coretest::Create<IUserData>(CLSID_UserData);
             other->SetAccount(B("y"), B("pw"), &r);
             u->Copy(other.get(), &r);
         }),
         0},
        {"user puts and Login", &CLSID_UserData, On<IUserData>([](auto* u) {
             // Login with an empty password runs after the puts. Neither the puts nor the logon
             // attempt may mark the account.
             u->put_Explanation(B("x"));
             u->put_Invalid(1);
             u->put_Domain(1);
             u->put_DomainName(B("x"));
             u->Login(B(""), &r);
         }),
         0},
        {"rights puts and tables", &CLSID_UserInfo, On<IUserInfo>([](auto* u) {
             // AddTable followed by RemoveAllTable on a rights entry must leave the flag at 0, and
             // so must the puts.
             u->put_UserName(B("x"));
             u->put_UpdateMode(7);
             u->put_AutoMacro(1);
             u->put_HideDBTree(1);
             u->put_NotEditSQL(1);
             u->AddTable(B("A"), B("T"), B(""), &r);
             u->RemoveAllTable();
         }),
         0},
        {"owner list AddTable", &CLSID_OwnerArrayInfo,
         On<IOwnerArrayInfo>([](auto* l) { l->AddTable(B("A"), B("T"), B(""), &r); }), 1},
        {"owner list AddTable refused", &CLSID_OwnerArrayInfo,
         On<IOwnerArrayInfo>([](auto* l) { l->AddTable(B("A"), B("T"), B(""), &r); }), 0,
         On<IOwnerArrayInfo>([](auto* l) { l->AddTable(B("A"), B("T"), B(""), &r); })},
        {"owner list RemoveAtTable of nothing", &CLSID_OwnerArrayInfo,
         On<IOwnerArrayInfo>([](auto* l) { l->RemoveAtTable(B("A"), B("T"), &r); }), 0},
        {"owner list RemoveAtTable", &CLSID_OwnerArrayInfo,
         On<IOwnerArrayInfo>([](auto* l) { l->RemoveAtTable(B("A"), B("T"), &r); }), 1,
         On<IOwnerArrayInfo>([](auto* l) { l->AddTable(B("A"), B("T"), B(""), &r); })},
        {"owner list Copy", &CLSID_OwnerArrayInfo, On<IOwnerArrayInfo>([](auto* l) {
             // The same result holds for an owner list: Copy does not set the flag, unlike
             // AddTable or RemoveAllTable.
             auto other = coretest::Create<IOwnerArrayInfo>(CLSID_OwnerArrayInfo);
             other->AddTable(B("A"), B("T"), B(""), &r);
             l->Copy(other.get(), &r);
         }),
         0},
        {"owner list RemoveAllTable", &CLSID_OwnerArrayInfo,
         On<IOwnerArrayInfo>([](auto* l) { l->RemoveAllTable(); }), 1},
        {"owner AddTable", &CLSID_OwnerData,
         On<IOwnerData>([](auto* o) { o->AddTable(B("T"), B(""), &r); }), 1},
        {"owner AddTable refused", &CLSID_OwnerData,
         On<IOwnerData>([](auto* o) { o->AddTable(B("T"), B(""), &r); }), 0,
         On<IOwnerData>([](auto* o) { o->AddTable(B("T"), B(""), &r); })},
        {"owner RemoveTable of nothing", &CLSID_OwnerData,
         On<IOwnerData>([](auto* o) { o->RemoveTable(B("T"), &r); }), 0},
        {"owner RemoveTable", &CLSID_OwnerData,
         On<IOwnerData>([](auto* o) { o->RemoveTable(B("T"), &r); }), 1,
         On<IOwnerData>([](auto* o) { o->AddTable(B("T"), B(""), &r); })},
        {"owner RemoveAll", &CLSID_OwnerData, On<IOwnerData>([](auto* o) { o->RemoveAll(); }), 1},
        {"owner put OwnerName", &CLSID_OwnerData,
         On<IOwnerData>([](auto* o) { o->put_OwnerName(B("x")); }), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IUnknown> obj;
        // Each case gets a new object, so a flag set by one case cannot carry into the next.
        ASSERT_EQ(CoCreateInstance(*c.clsid, nullptr, CLSCTX_ALL, IUnknown::kIid, obj.put_void()),
                  S_OK);
        if (c.setup) {
            c.setup(obj.get());
            // Saving with TRUE clears the flag that setup set. Without this, the clean check on
            // the next step would fail for every case that has a setup.
            SaveStream(obj.get(), TRUE);
        }
        // The action must start from a clean object; otherwise a 1 could not be told apart from a
        // flag that was already set.
        ASSERT_EQ(IsDirty(obj.get()), 0);
        c.act(obj.get());
        EXPECT_EQ(IsDirty(obj.get()), c.dirty);
        // Save keeps the flag unless asked to clear it.
        SaveStream(obj.get(), FALSE);
        EXPECT_EQ(IsDirty(obj.get()), c.dirty);
        // A save with TRUE clears the flag whatever the action did, including cases where the flag
        // was 1.
        SaveStream(obj.get(), TRUE);
        EXPECT_EQ(IsDirty(obj.get()), 0);
    }
}

// Copy takes only an object of its own class; anything else, or nothing, is
// refused and changes nothing.
TEST(Objects, CopyRefusesOtherClasses) {
    FixedScrambler fixed;
    // Each of the six classes is tried as the target against the five others. For example, a
    // DataSourceInfo target receives a LogonAccount, a UserInfo and so on.
    const CLSID* classes[] = {&CLSID_DataSourceInfo, &CLSID_LogonAccount,   &CLSID_UserInfo,
                              &CLSID_UserData,       &CLSID_OwnerArrayInfo, &CLSID_OwnerData};
    for (const CLSID* target : classes) {
        ComPtr<IUnknown> object;
        ASSERT_EQ(CoCreateInstance(*target, nullptr, CLSCTX_ALL, IUnknown::kIid, object.put_void()),
                  S_OK);
        // This snapshot is compared after all refused copies to show that the target's persisted
        // state did not change.
        const std::string before = SaveStream(object.get());
        for (const CLSID* from : classes) {
            if (from == target) continue;
            ComPtr<IUnknown> other;
            ASSERT_EQ(
                CoCreateInstance(*from, nullptr, CLSCTX_ALL, IUnknown::kIid, other.put_void()),
                S_OK);
            VARIANT arg;
            arg.vt = VT_DISPATCH;
            // Copy takes the source as an IDispatch, so the other object is passed in the VARIANT
            // as that interface.
            other->QueryInterface(IDispatch::kIid, reinterpret_cast<void**>(&arg.pdispVal));
            VARIANT result;
            // The call itself succeeds at the HRESULT level; the refusal shows only as 0 in the
            // result.
            ASSERT_EQ(CallByName(object.get(), "Copy", {arg}, &result), S_OK);
            EXPECT_EQ(result.lVal, 0);
        }
        // A null dispatch is refused the same way as an object of another class.
        VARIANT none;
        none.vt = VT_DISPATCH;
        none.pdispVal = nullptr;
        VARIANT result;
        ASSERT_EQ(CallByName(object.get(), "Copy", {none}, &result), S_OK);
        EXPECT_EQ(result.lVal, 0);
        EXPECT_EQ(SaveStream(object.get()), before);
    }
}

// Copies of accounts and rights entries: the copy logs on with the source's
// password, and a rights entry's copied owner list is a new object.
TEST(Objects, CopiesOfAccountsAndRights) {
    auto user = coretest::Create<IUserData>(CLSID_UserData);
    user->SetAccount(B("yamada"), B("pw"), &r);
    user->put_Invalid(1);
    auto copy = coretest::Create<IUserData>(CLSID_UserData);
    LONG ret = 0;
    // The account being copied has both a password and the Invalid flag set, so both are carried
    // into the copy.
    copy->Copy(user.get(), &ret);
    EXPECT_EQ(ret, 1);
    // Equal saved streams show that the copy matches the source field for field in persisted form.
    EXPECT_EQ(SaveStream(copy.get()), SaveStream(user.get()));
    // The copy accepts "pw" even though the Invalid flag was copied too.
    copy->Login(B("pw"), &ret);
    EXPECT_EQ(ret, 1);

    auto rights = coretest::Create<IUserInfo>(CLSID_UserInfo);
    rights->put_UserName(B("yamada"));
    rights->AddTable(B("A"), B("T"), B("表"), &r);
    auto other = coretest::Create<IUserInfo>(CLSID_UserInfo);
    ComPtr<IDispatch> handedOut;
    // The owner list is fetched before Copy so it can be compared with the list the entry holds
    // afterwards.
    other->GetOwnerArrayInfo(handedOut.put());
    other->Copy(rights.get(), &ret);
    EXPECT_EQ(ret, 1);
    EXPECT_EQ(SaveStream(other.get()), SaveStream(rights.get()));
    ComPtr<IDispatch> now;
    other->GetOwnerArrayInfo(now.put());
    // Copy gives the entry a different owner list object instead of filling the one already handed
    // out.
    EXPECT_FALSE(IsSameObject(now.get(), handedOut.get()));
    LONG owners = -1;
    handedOut.As<IOwnerArrayInfo>()->GetOwnerNum(&owners);
    // The list handed out earlier stays empty, so a caller still holding it does not see the
    // copied tables.
    EXPECT_EQ(owners, 0);
}

// Members reached by name, as script callers reach them.
TEST(Objects, LateBinding) {
    auto source = coretest::Create<IDataSourceInfo>(CLSID_DataSourceInfo);
    VARIANT result;
    // Through late binding, AddUser returns its result as a VT_I4 holding 1.
    ASSERT_EQ(CallByName(source.get(), "AddUser", {Text("yamada")}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 1);
    // The name is looked up in another case than it was added in and is still found.
    ASSERT_EQ(CallByName(source.get(), "IsUser", {Text("YAMADA")}, &result), S_OK);
    EXPECT_EQ(result.lVal, 1);
    ASSERT_EQ(PutByName(source.get(), "DBKind", Long(qorDB_SQLSERVER)), S_OK);
    ASSERT_EQ(GetByName(source.get(), "DBKind", &result), S_OK);
    EXPECT_EQ(result.lVal, qorDB_SQLSERVER);
    // GetUserInfo returns a dispatch that also answers for IUserInfo.
    ASSERT_EQ(CallByName(source.get(), "GetUserInfo", {Text("yamada")}, &result), S_OK);
    ASSERT_EQ(result.vt, VT_DISPATCH);
    ComPtr<IUserInfo> rights;
    ASSERT_EQ(result.pdispVal->QueryInterface(IUserInfo::kIid, rights.put_void()), S_OK);

    // FileVersion can only be written.
    EXPECT_EQ(PutByName(source.get(), "FileVersion", Short(257)), S_OK);
    // The put succeeded, but reading FileVersion by name fails.
    EXPECT_TRUE(FAILED(GetByName(source.get(), "FileVersion", &result)));

    // The scrambled password only goes into a caller's buffer.
    auto user = coretest::Create<IUserData>(CLSID_UserData);
    ComPtr<IDispatch> d = user.As<IDispatch>();
    const char* name = "GetPassword";
    DISPID id = 0;
    // GetPassword cannot be reached by name: the dispatch does not know it.
    EXPECT_EQ(d->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), DISP_E_UNKNOWNNAME);
    // GetPassKey can be reached by name; on a new account with no password set, it returns 0.
    ASSERT_EQ(CallByName(user.get(), "GetPassKey", {}, &result), S_OK);
    EXPECT_EQ(result.lVal, 0);
}

}  // namespace
