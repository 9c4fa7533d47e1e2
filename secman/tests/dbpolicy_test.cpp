// The policy object: who may log on to a data source and with which policy,
// the fixed conditions a logon adds, data sources and alias sets read only
// when needed, and administration of a loaded policy.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "authenticator.h"
#include "com/errorinfo.h"
#include "fixtures.h"
#include "policyfile.h"
#include "probestorage.h"
#include "seal.h"
#include "secman/aliasset.h"
#include "secman/datasource.h"
#include "secman/ownerlist.h"
#include "secman/policy.h"
#include "secman/users.h"

namespace {

using namespace secmantest;
using coretest::Create;

// Domains that accept the users and passwords listed, noting who is asked.
class Domains final : public secman::DomainAuthenticator {
  public:
    bool Accept(std::string_view user, std::string_view domain,
                std::string_view password) override {
        std::string who = std::string(user) + "@" + std::string(domain);
        asked.push_back(who);
        return accepted.count(who + ":" + std::string(password)) > 0;
    }
    std::set<std::string> accepted{"tanaka@CORP:dpw", "suzuki@CORP:dpw"};
    std::vector<std::string> asked;
};

class DomainsInPlace {
  public:
    DomainsInPlace() { secman::SetDomainAuthenticator(domains); }
    ~DomainsInPlace() { secman::SetDomainAuthenticator(nullptr); }
    std::shared_ptr<Domains> domains = std::make_shared<Domains>();
};

// The policy every logon case runs against. Administrator "admin" with
// "secret"; data source "Sales" (tables HR.SAL, alias set "別名" with one
// fixed condition on SCOTT.EMP.DEPTNO, 500 records at most) admits:
//   sato    policy password "pw", rights 7 and SCOTT.EMP
//   banned  "pw", but marked invalid
//   nokey   an account whose password was never set
//   tanaka  checked by the domain CORP
//   ghost   listed, without an account
//   EAST, CORP  domain entries (CORP: rights 2 and every table of CORPDATA)
// and an account "admin" (another password, marked invalid) named like the
// administrator. "Other" and the alias set "Unused" are listed besides.
PolicyFile LogonPolicy(int version = 260) {
    const int v = version;
    PolicyFile f;
    f.version = v;
    f.adminName = "admin";
    f.adminPassword = "secret";
    f.users = {
        User(v, "admin", "other", 1),        User(v, "sato", "pw"),
        User(v, "banned", "pw", 1),          User(v, "nokey", nullptr),
        User(v, "tanaka", "", 0, 0, "CORP"), User(v, "EAST", "", 0, 1),
        User(v, "CORP", "", 0, 1),
    };
    const std::string none = Owners({});
    const std::string fixed =
        AliasSet(v, "別名", {AliasOwner(v, "SCOTT", "EMP", "EMP", {{"DEPTNO", "DEPTNO", {"10"}}})});
    f.sources = {
        {"Sales", Source(v, "Sales",
                         {Rights(v, "sato", 7, Owners({OwnerRecord("SCOTT", {"EMP"}, {"社員"})})),
                          Rights(v, "banned", 7, none), Rights(v, "nokey", 7, none),
                          Rights(v, "tanaka", 1, none), Rights(v, "ghost", 7, none),
                          Rights(v, "EAST", 4, none),
                          Rights(v, "CORP", 2, Owners({OwnerRecord("CORPDATA", {""}, {nullptr})}))},
                         Owners({OwnerRecord("HR", {"SAL"}, {"給与"})}), "別名", fixed, 500)},
        {"Other",
         Source(v, "Other", {Rights(v, "sato", 1, none)}, none, "", AliasSet(v, "", {}), 0, 6)},
    };
    f.aliases = {
        {"別名",
         AliasSet(v, "別名", {AliasOwner(v, "SCOTT", "EMP", "社員", {{"ENAME", "氏名", {}}})})},
        {"Unused", AliasSet(v, "Unused", {})},
    };
    return f;
}

ComPtr<IStorage> InMemory(const PolicyFile& file) {
    ComPtr<IStorage> stg;
    EXPECT_EQ(StgCreateInMemory(stg.put()), S_OK);
    EXPECT_EQ(WritePolicy(stg.get(), file), S_OK);
    return stg;
}

ComPtr<IDBPolicy> Loaded(IStorage* stg, HRESULT expected = S_OK) {
    auto policy = Create<IDBPolicy>(CLSID_DBPolicy);
    auto persist = policy.As<IPersistStorage>();
    EXPECT_EQ(persist->InitNew(nullptr), S_OK);
    EXPECT_EQ(persist->Load(stg), expected);
    return policy;
}

struct Logon {
    LONG ret = -1;
    ComPtr<IUserPolicy> policy;
};
Logon LogOn(IDBPolicy* policy, const char* source, const char* user, const char* password) {
    Logon l;
    ComPtr<IDispatch> d;
    policy->LoginUser(BSTR(source), BSTR(user), BSTR(password), d.put(), &l.ret);
    if (d) d->QueryInterface(IUserPolicy::kIid, l.policy.put_void());
    return l;
}

LONG Usable(IUserPolicy* policy, const char* owner, const char* table) {
    LONG r = -1;
    policy->IsUseable(BSTR(owner), BSTR(table), &r);
    return r;
}

TEST(Logons, WhoMayLogOnAndWithWhichPolicy) {
    DomainsInPlace place;
    ComPtr<IStorage> stg = InMemory(LogonPolicy());
    struct Case {
        const char* name;
        const char* source;
        const char* user;
        const char* password;
        LONG ret;
        LONG mode;            // the policy's UpdateMode
        LONG sal, emp, corp;  // HR.SAL, SCOTT.EMP, CORPDATA.X usable
    } cases[] = {
        {"administrator", "Sales", "admin", "secret", 1, -1, 1, 1, 1},
        {"administrator, name in other case", "sales", "ADMIN", "secret", 1, -1, 1, 1, 1},
        {"invalid account named like him", "Sales", "admin", "other", 0},
        {"administrator, unknown data source", "Nowhere", "admin", "secret", 0},
        {"user", "Sales", "sato", "pw", 1, 7, 1, 1, 0},
        {"user, wrong password", "Sales", "sato", "PW", 0},
        {"invalid account", "Sales", "banned", "pw", 0},
        {"password never set", "Sales", "nokey", "", 0},
        {"password never set, any text", "Sales", "nokey", "pw", 0},
        {"listed without account", "Sales", "ghost", "pw", 0},
        {"domain user", "Sales", "tanaka", "dpw", 1, 1, 1, 0, 0},
        {"domain user, wrong password", "Sales", "tanaka", "bad", 0},
        {"unlisted user through a domain entry", "Sales", "suzuki", "dpw", 1, 2, 1, 0, 1},
        {"unlisted user refused by every domain", "Sales", "suzuki", "bad", 0},
        {"a domain entry is nobody", "Sales", "CORP", "dpw", 0},
        {"user, unknown data source", "Nowhere", "sato", "pw", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto policy = Loaded(stg.get());
        Logon l = LogOn(policy.get(), c.source, c.user, c.password);
        EXPECT_EQ(l.ret, c.ret);
        ASSERT_EQ(static_cast<bool>(l.policy), c.ret == 1);
        if (!l.policy) continue;
        LONG mode = 0, max = 0;
        l.policy->get_UpdateMode(&mode);
        l.policy->get_MaxRecords(&max);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(max, 500);
        EXPECT_EQ(Usable(l.policy.get(), "HR", "SAL"), c.sal);
        EXPECT_EQ(Usable(l.policy.get(), "SCOTT", "EMP"), c.emp);
        EXPECT_EQ(Usable(l.policy.get(), "CORPDATA", "X"), c.corp);
        BSTR server, password, option;
        l.policy->get_Server(&server);
        l.policy->get_Password(&password);
        l.policy->get_ConnectOption(&option);
        EXPECT_EQ(server, "srv");
        EXPECT_EQ(password, "dbpw");
        EXPECT_EQ(option, "opt");
        // Only a user's policy carries the alias set.
        ComPtr<IDispatch> set;
        l.policy->GetAliasInfo(set.put());
        EXPECT_EQ(static_cast<bool>(set), c.mode != -1);
    }
}

// The domain entries are tried in list order until one accepts, and only for
// users the data source does not list.
TEST(Logons, DomainEntriesAreTriedInOrder) {
    DomainsInPlace place;
    ComPtr<IStorage> stg = InMemory(LogonPolicy());
    auto policy = Loaded(stg.get());
    EXPECT_EQ(LogOn(policy.get(), "Sales", "suzuki", "dpw").ret, 1);
    EXPECT_EQ(place.domains->asked, (std::vector<std::string>{"suzuki@EAST", "suzuki@CORP"}));
    place.domains->asked.clear();
    EXPECT_EQ(LogOn(policy.get(), "Sales", "sato", "bad").ret, 0);
    EXPECT_TRUE(place.domains->asked.empty());
}

// Each logon gets the data source's fixed conditions once, on a set of its
// own; the policy's alias set stays as stored.
TEST(Logons, FixedConditionsAreAddedOncePerLogon) {
    DomainsInPlace place;
    FixedScrambler fixed;
    ComPtr<IStorage> stg = InMemory(LogonPolicy());
    auto policy = Loaded(stg.get());
    ComPtr<IDispatch> d;
    policy->GetAliasInfo(BSTR("別名"), d.put());
    auto stored = d.As<IAliasOwnerArrayInfo>();
    ASSERT_TRUE(stored);
    const std::string before = coretest::SaveStream(stored.get());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Logon l = LogOn(policy.get(), "Sales", "sato", "pw");
        ASSERT_TRUE(l.policy);
        LONG n = -1;
        l.policy->GetConditionNum(BSTR("SCOTT"), BSTR("EMP"), &n);
        EXPECT_EQ(n, 1);
        BSTR name;
        l.policy->GetAliasTableName(BSTR("SCOTT"), BSTR("EMP"), &name);
        EXPECT_EQ(name, "社員");
        l.policy->GetAliasColumnName(BSTR("SCOTT"), BSTR("EMP"), BSTR("DEPTNO"), &name);
        EXPECT_EQ(name, "DEPTNO");
        EXPECT_EQ(coretest::SaveStream(stored.get()), before);
    }
}

// Loading reads "Contents" and "UserList" only; a logon reads its own data
// source and the alias set it names, once.
TEST(LazyReading, ALogonOpensOnlyWhatItNeeds) {
    DomainsInPlace place;
    ComPtr<IStorage> stg = InMemory(LogonPolicy());
    auto probe = std::make_shared<Probe>();
    auto policy = Loaded(Watch(stg.get(), probe).get());
    // The load checks the seal over every element, then reads the listing's
    // records only.
    EXPECT_EQ(probe->opened.front(), "Contents");
    probe->opened.clear();
    EXPECT_EQ(LogOn(policy.get(), "Sales", "sato", "pw").ret, 1);
    EXPECT_EQ(probe->opened, (std::vector<std::string>{"Sales", "AliasList/別名"}));
    probe->opened.clear();
    EXPECT_EQ(LogOn(policy.get(), "Sales", "sato", "pw").ret, 1);
    EXPECT_TRUE(probe->opened.empty());
    EXPECT_EQ(probe->writes, 0);
}

// A data source whose stream is missing or cut short, or an alias set that
// cannot be read, gives nobody a policy.
TEST(LazyReading, UnreadableElementsRefuseTheLogon) {
    DomainsInPlace place;
    struct Case {
        const char* name;
        std::function<void(PolicyFile&)> damage;
        const char* removed;  // an element taken out of the file
        bool sourceReadable;
    } cases[] = {
        {"data source stream missing", [](PolicyFile&) {}, "Sales", false},
        {"data source cut short",
         [](PolicyFile& f) { f.sources[0].second.resize(f.sources[0].second.size() - 2); }, nullptr,
         false},
        {"alias set cut short",
         [](PolicyFile& f) { f.aliases[0].second.resize(f.aliases[0].second.size() - 2); }, nullptr,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolicyFile file = LogonPolicy();
        c.damage(file);
        ComPtr<IStorage> stg = InMemory(file);
        // Sealed again: the elements cannot be read, the file is sound.
        if (c.removed) ASSERT_EQ(stg->DestroyElement(c.removed), S_OK);
        ASSERT_EQ(secman::WriteSeal(stg.get()), S_OK);
        auto policy = Loaded(stg.get());
        EXPECT_EQ(LogOn(policy.get(), "Sales", "sato", "pw").ret, 0);
        EXPECT_EQ(LogOn(policy.get(), "Sales", "admin", "secret").ret, c.sourceReadable ? 1 : 0);
        LONG admin = 0;
        policy->IsAdminLogin(&admin);
        ASSERT_EQ(admin, 1);
        ComPtr<IDispatch> d;
        policy->GetDataSourceInfo(BSTR("Sales"), d.put());
        EXPECT_EQ(static_cast<bool>(d), c.sourceReadable);
    }
}

TEST(PolicyFiles, ANewerVersionIsRefused) {
    PolicyFile file = LogonPolicy();
    file.version = 261;
    ComPtr<IStorage> stg = InMemory(file);
    auto policy = Loaded(stg.get(), E_FAIL);
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
    BSTR text;
    info->GetDescription(&text);
    EXPECT_EQ(text, "バージョンが違います。");
    info->GetSource(&text);
    EXPECT_EQ(text, "QorSecMan.DBPolicy.1");
    LONG n = -1;
    policy->GetDataSourceNum(&n);
    EXPECT_EQ(n, 0);

    ComPtr<IStorage> empty;
    ASSERT_EQ(StgCreateInMemory(empty.put()), S_OK);
    auto none = Create<IDBPolicy>(CLSID_DBPolicy);
    EXPECT_TRUE(FAILED(none.As<IPersistStorage>()->Load(empty.get())));
}

}  // namespace
