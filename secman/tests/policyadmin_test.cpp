// Administration of a policy: the administrator's account, members that only
// the administrator may use, names that cannot be stored, and the changes
// that have to reach data sources that have not been read yet.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "policyfile.h"
#include "secman/aliasset.h"
#include "secman/datasource.h"
#include "secman/policy.h"
#include "secman/users.h"

namespace {

using namespace secmantest;
using coretest::Create;

std::string NoOwners() {
    // The empty owner list, written as nothing but its count of 0.
    return I32(0);
}

// Administrator "admin"/"secret"; users "sato" and "tanaka"; data sources
// "Sales" (admits both, alias set "別名" with one fixed condition) and
// "Stock" (admits sato, names "別名" too); alias sets "別名" and "Spare".
PolicyFile SmallPolicy() {
    // Every record builder takes this same value.
    const int v = 260;
    PolicyFile f;
    f.adminName = "admin";
    f.adminPassword = "secret";
    f.users = {User(v, "sato", "pw"), User(v, "tanaka", "pw")};
    // One owner, SCOTT, with table EMP and one DEPTNO condition. Both data sources embed it, so
    // Conditions reads 1 until the alias set changes.
    const std::string fixed =
        AliasSet(v, "別名", {AliasOwner(v, "SCOTT", "EMP", "EMP", {{"DEPTNO", "DEPTNO", {"10"}}})});
    f.sources = {
        {"Sales",
         Source(v, "Sales", {Rights(v, "sato", 7, NoOwners()), Rights(v, "tanaka", 1, NoOwners())},
                NoOwners(), "別名", fixed, 0)},
        {"Stock",
         Source(v, "Stock", {Rights(v, "SATO", 1, NoOwners())}, NoOwners(), "別名", fixed, 0)},
    };
    // The policy's own alias sets have no owners, unlike the copies the data sources embed.
    f.aliases = {{"別名", AliasSet(v, "別名", {})}, {"Spare", AliasSet(v, "Spare", {})}};
    return f;
}

// Holds the storage next to the policy and its persistence interface, so a test can both change
// the policy and check IsDirty.
struct Fixture {
    ComPtr<IStorage> stg;
    ComPtr<IDBPolicy> policy;
    ComPtr<IPersistStorage> persist;
};
// Writes SmallPolicy into storage in memory, loads it into a new policy and, by default, logs on
// as administrator.
Fixture LoadSmall(bool admin = true) {
    Fixture f;
    EXPECT_EQ(StgCreateInMemory(f.stg.put()), S_OK);
    EXPECT_EQ(WritePolicy(f.stg.get(), SmallPolicy()), S_OK);
    f.policy = Create<IDBPolicy>(CLSID_DBPolicy);
    f.persist = f.policy.As<IPersistStorage>();
    EXPECT_EQ(f.persist->Load(f.stg.get()), S_OK);
    if (admin) {
        LONG ret = 0;
        // "Admin" logs on against the stored "admin", so the administrator's name is matched
        // without regard to case.
        f.policy->LoginAdmin(BSTR("Admin"), BSTR("secret"), &ret);
        EXPECT_EQ(ret, 1);
    }
    return f;
}

// Returns null when GetDataSourceInfo hands back nothing; tests use this to check that a name is
// absent or that access is refused.
ComPtr<IDataSourceInfo> SourceOf(IDBPolicy* policy, const char* name) {
    ComPtr<IDispatch> d;
    policy->GetDataSourceInfo(BSTR(name), d.put());
    return d.As<IDataSourceInfo>();
}

std::vector<std::string> UsersOf(IDataSourceInfo* source) {
    std::vector<std::string> out;
    LONG n = 0;
    source->GetUserNum(&n);
    for (LONG i = 0; i < n; ++i) {
        BSTR name;
        source->GetUserName(i, &name);
        out.emplace_back(name.view());
    }
    return out;
}

// Counts the conditions on SCOTT.EMP in a source's fixed condition. n stays 0 when that table is
// missing, because As then gives null.
LONG Conditions(IDataSourceInfo* source) {
    ComPtr<IDispatch> d;
    source->GetFixedCondition(d.put());
    auto fixed = d.As<IAliasOwnerArrayInfo>();
    fixed->GetTableInfo(BSTR("SCOTT"), BSTR("EMP"), d.put());
    LONG n = 0;
    if (auto table = d.As<IAliasTableInfo>()) table->GetConditionNum(&n);
    return n;
}

TEST(PolicyAdmin, TheAdministratorsAccount) {
    auto policy = Create<IDBPolicy>(CLSID_DBPolicy);
    LONG ret = -1;
    policy->LoginAdmin(BSTR(""), BSTR(""), &ret);
    // A fresh policy has no account yet, so even empty credentials are refused.
    EXPECT_EQ(ret, 0);  // no account yet: nobody
    policy->SetAccount(BSTR("admin"), BSTR("secret"), &ret);
    EXPECT_EQ(ret, 1);
    policy->SetAccount(BSTR("other"), BSTR("x"), &ret);
    // Once an account exists, SetAccount refuses to replace it; ChangeAccount is the way to change
    // it.
    EXPECT_EQ(ret, 0);
    policy->ChangeAccount(BSTR("admin"), BSTR("wrong"), BSTR("root"), BSTR("new"), &ret);
    EXPECT_EQ(ret, 0);
    // The old name matches as "ADMIN", but the password has to match exactly: "wrong" failed
    // above.
    policy->ChangeAccount(BSTR("ADMIN"), BSTR("secret"), BSTR("root"), BSTR("new"), &ret);
    EXPECT_EQ(ret, 1);
    // Saves into new storage and loads the result into a new policy, so the cases check what was
    // stored rather than the state held in memory.
    auto fresh = [&] {
        ComPtr<IStorage> stg;
        StgCreateInMemory(stg.put());
        policy.As<IPersistStorage>()->Save(stg.get(), TRUE);
        auto loaded = Create<IDBPolicy>(CLSID_DBPolicy);
        loaded.As<IPersistStorage>()->Load(stg.get());
        return loaded;
    };
    auto loaded = fresh();
    struct Case {
        const char* user;
        const char* password;
        LONG ret;
    } cases[] = {
        {"root", "new", 1}, {"ROOT", "new", 1}, {"root", "NEW", 0}, {"admin", "secret", 0}};
    for (const Case& c : cases) {
        loaded->LoginAdmin(BSTR(c.user), BSTR(c.password), &ret);
        EXPECT_EQ(ret, c.ret) << c.user << "/" << c.password;
    }
    // InitNew leaves administrator mode.
    loaded.As<IPersistStorage>()->InitNew(nullptr);
    loaded->IsAdminLogin(&ret);
    EXPECT_EQ(ret, 0);
}

// Members for the administrator do nothing for anyone else.
TEST(PolicyAdmin, AdministrationNeedsTheAdministrator) {
    // Not logged on as administrator.
    Fixture f = LoadSmall(false);
    IDBPolicy* p = f.policy.get();
    LONG ret = -1;
    p->AddDataSource(BSTR("New"), &ret);
    EXPECT_EQ(ret, 0);
    p->AddUser(BSTR("new"), BSTR("pw"), &ret);
    EXPECT_EQ(ret, 0);
    p->RemoveUser(BSTR("sato"), &ret);
    EXPECT_EQ(ret, 0);
    p->RenameDataSource(BSTR("Sales"), BSTR("Market"), &ret);
    EXPECT_EQ(ret, 0);
    // Without the administrator, neither the rename nor the lookup by name reveals the data
    // source.
    EXPECT_FALSE(SourceOf(p, "Sales"));
    ComPtr<IDispatch> d;
    p->GetUserDataInfo(BSTR("sato"), d.put());
    EXPECT_FALSE(d);
    // Not dirty, which proves that none of the refused calls changed anything.
    EXPECT_EQ(f.persist->IsDirty(), S_FALSE);
    // What the data object asks works without him.
    LONG n = 0;
    p->GetDataSourceNum(&n);
    EXPECT_EQ(n, 2);
    BSTR name("untouched");
    // Both indexes are out of range, and the name is left as it was. This differs from
    // GetUserName, which empties it.
    p->GetDataSourceName(-1, &name);
    p->GetDataSourceName(2, &name);
    EXPECT_EQ(name, "untouched");
    p->GetDataSourceName(1, &name);
    EXPECT_EQ(name, "Stock");
}

// Names that cannot name an element of the file, or that the file uses
// itself, are refused when a data source or alias set is added or renamed.
TEST(PolicyAdmin, NamesTheFileCannotHoldAreRefused) {
    struct Case {
        std::string name;
        // ok is the expected result for data sources, aliasOk the one for alias sets.
        LONG ok, aliasOk;
    } cases[] = {
        {"", 0, 0},
        {std::string(31, 'a'), 1, 1},
        {std::string(32, 'a'), 0, 0},
        {"販売部門", 1, 1},
        {"a/b", 0, 0},
        {"a\\b", 0, 0},
        {"a:b", 0, 0},
        {"a!b", 0, 0},
        {"Contents", 0, 0},
        {"userlist", 0, 0},
        {"ALIASLIST", 0, 0},
        {"sales", 0, 1},  // a data source has it already; no alias set has
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BSTR name(c.name.c_str());
        LONG add = -1, rename = -1, addAlias = -1, renameAlias = -1;
        // Adds and renames run on separate fresh policies, so one call's success cannot make
        // another refuse the name as taken.
        Fixture f = LoadSmall();
        f.policy->AddDataSource(name, &add);
        f.policy->AddAlias(name, &addAlias);
        Fixture g = LoadSmall();
        g.policy->RenameDataSource(BSTR("Stock"), name, &rename);
        g.policy->RenameAlias(BSTR("Spare"), name, &renameAlias);
        EXPECT_EQ(add, c.ok);
        EXPECT_EQ(rename, c.ok);
        EXPECT_EQ(addAlias, c.aliasOk);
        EXPECT_EQ(renameAlias, c.aliasOk);
    }
}

// A renamed data source is read first, so its content follows it.
TEST(PolicyAdmin, RenamingADataSourceReadsItFirst) {
    Fixture f = LoadSmall();
    LONG ret = 0;
    // Renaming a data source to its own name is refused.
    f.policy->RenameDataSource(BSTR("Stock"), BSTR("Stock"), &ret);
    EXPECT_EQ(ret, 0);
    f.policy->RenameDataSource(BSTR("Stock"), BSTR("Depot"), &ret);
    EXPECT_EQ(ret, 1);
    EXPECT_EQ(f.persist->IsDirty(), S_OK);
    EXPECT_FALSE(SourceOf(f.policy.get(), "Stock"));
    auto depot = SourceOf(f.policy.get(), "Depot");
    ASSERT_TRUE(depot);
    // "SATO" comes from Stock's stored rights, which shows the content was read and carried over
    // to the new name.
    EXPECT_EQ(UsersOf(depot.get()), std::vector<std::string>{"SATO"});
}

// A user who takes a new name keeps his rights in every data source, those
// not read yet included; a removed user loses them everywhere.
TEST(PolicyAdmin, RenamedAndRemovedUsersRightsFollow) {
    Fixture f = LoadSmall();
    LONG ret = 0;
    f.policy->ChangeUserAccount(BSTR("sato"), BSTR("pw"), BSTR("tanaka"), BSTR("x"), &ret);
    // The change is refused because "tanaka" is already taken.
    EXPECT_EQ(ret, 0);  // the name is taken
    f.policy->ChangeUserAccount(BSTR("sato"), BSTR("wrong"), BSTR("kato"), BSTR("x"), &ret);
    EXPECT_EQ(ret, 0);
    // Neither refused change marked the policy dirty.
    EXPECT_EQ(f.persist->IsDirty(), S_FALSE);
    f.policy->ChangeUserAccount(BSTR("sato"), BSTR("pw"), BSTR("kato"), BSTR("pw2"), &ret);
    EXPECT_EQ(ret, 1);
    EXPECT_EQ(f.persist->IsDirty(), S_OK);
    // Rights that were stored under "sato" in Sales, and under "SATO" in Stock, now name "kato".
    EXPECT_EQ(UsersOf(SourceOf(f.policy.get(), "Sales").get()),
              (std::vector<std::string>{"kato", "tanaka"}));
    EXPECT_EQ(UsersOf(SourceOf(f.policy.get(), "Stock").get()), std::vector<std::string>{"kato"});
    f.policy->RemoveUser(BSTR("tanaka"), &ret);
    EXPECT_EQ(ret, 1);
    EXPECT_EQ(UsersOf(SourceOf(f.policy.get(), "Sales").get()), std::vector<std::string>{"kato"});
    f.policy->RemoveUser(BSTR("tanaka"), &ret);
    // The second removal finds no user and reports 0.
    EXPECT_EQ(ret, 0);

    LONG n = 0;
    f.policy->GetUserNum(&n);
    EXPECT_EQ(n, 1);
    BSTR name("untouched");
    f.policy->GetUserName(5, &name);
    // An out-of-range index empties the name, unlike GetDataSourceName.
    EXPECT_TRUE(name.empty());
}

// Renaming or removing an alias set reaches every data source that names it,
// read or not, and empties their fixed conditions.
TEST(PolicyAdmin, AliasChangesReachEveryDataSource) {
    struct Case {
        const char* name;
        bool rename;
        const char* after;
    } cases[] = {{"rename", true, "新名"}, {"remove", false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The alias change is made before logging on and still returns 1. The logon below is
        // needed to read the data sources.
        Fixture f = LoadSmall(false);
        LONG ret = 0;
        if (c.rename) {
            f.policy->RenameAlias(BSTR("別名"), BSTR("新名"), &ret);
        } else {
            f.policy->RemoveAlias(BSTR("別名"), &ret);
        }
        EXPECT_EQ(ret, 1);
        f.policy->LoginAdmin(BSTR("admin"), BSTR("secret"), &ret);
        for (const char* source : {"Sales", "Stock"}) {
            auto s = SourceOf(f.policy.get(), source);
            ASSERT_TRUE(s);
            BSTR alias;
            s->get_AliasName(&alias);
            EXPECT_EQ(alias.view(), c.after) << source;
            // The rename or removal leaves no conditions on SCOTT.EMP in either source.
            EXPECT_EQ(Conditions(s.get()), 0) << source;
        }
    }
}

TEST(PolicyAdmin, AliasSetsByName) {
    Fixture f = LoadSmall(false);
    LONG ret = -1;
    // Refused because "Spare" exists; alias set names clash regardless of case.
    f.policy->AddAlias(BSTR("SPARE"), &ret);
    EXPECT_EQ(ret, 0);
    f.policy->RenameAlias(BSTR(""), BSTR("X"), &ret);
    EXPECT_EQ(ret, 0);
    // Refused for the same reason: "spare" clashes with "Spare".
    f.policy->RenameAlias(BSTR("別名"), BSTR("spare"), &ret);
    EXPECT_EQ(ret, 0);
    f.policy->RemoveAlias(BSTR("Nope"), &ret);
    EXPECT_EQ(ret, 0);
    ComPtr<IDispatch> d;
    f.policy->GetAliasInfo(BSTR(""), d.put());
    EXPECT_FALSE(d);
    // "spare" finds "Spare", so lookups ignore case.
    f.policy->GetAliasInfo(BSTR("spare"), d.put());
    EXPECT_TRUE(d);

    // OpenAlias: every table, the set itself, nothing else.
    f.policy->OpenAlias(BSTR("Spare"), d.put(), &ret);
    EXPECT_EQ(ret, 1);
    // OpenAlias hands back an IUserPolicy in which any owner and table is usable, the update mode
    // is 0 and there is no logon account.
    auto policy = d.As<IUserPolicy>();
    ASSERT_TRUE(policy);
    LONG usable = 0, mode = -1;
    policy->IsUseable(BSTR("ANY"), BSTR("T"), &usable);
    policy->get_UpdateMode(&mode);
    EXPECT_EQ(usable, 1);
    EXPECT_EQ(mode, 0);
    policy->GetLogonAccount(d.put());
    EXPECT_FALSE(d);
    // An unknown alias set gives 0 and clears the pointer.
    f.policy->OpenAlias(BSTR("Nope"), d.put(), &ret);
    EXPECT_EQ(ret, 0);
    EXPECT_FALSE(d);
}

TEST(PolicyAdmin, DataSourcesAndUsers) {
    Fixture f = LoadSmall();
    LONG ret = -1;
    f.policy->RemoveDataSource(BSTR("Nowhere"), &ret);
    EXPECT_EQ(ret, 0);
    // Removing a name that does not exist still marks the policy dirty.
    EXPECT_EQ(f.persist->IsDirty(), S_OK);  // marked all the same
    f.policy->AddDataSource(BSTR("New"), &ret);
    EXPECT_EQ(ret, 1);
    // "NEW" finds "New", and the data source reports itself as new.
    auto added = SourceOf(f.policy.get(), "NEW");
    ASSERT_TRUE(added);
    LONG isNew = 0;
    added->get_NewDataSource(&isNew);
    EXPECT_EQ(isNew, 1);

    f.policy->AddUser2(BSTR("suzuki"), BSTR("CORP"), BSTR("営業部"), &ret);
    EXPECT_EQ(ret, 1);
    // "SUZUKI" is refused as a duplicate of "suzuki".
    f.policy->AddUser2(BSTR("SUZUKI"), BSTR("CORP"), BSTR(""), &ret);
    EXPECT_EQ(ret, 0);
    f.policy->IsDomainUser(BSTR("suzuki"), &ret);
    EXPECT_EQ(ret, 1);
    f.policy->IsDomainUser(BSTR("sato"), &ret);
    EXPECT_EQ(ret, 0);
    // An existing user takes the new password.
    f.policy->AddUser(BSTR("sato"), BSTR("new"), &ret);
    EXPECT_EQ(ret, 1);
    ComPtr<IDispatch> d;
    f.policy->GetUserDataInfo(BSTR("SATO"), d.put());
    auto sato = d.As<IUserData>();
    ASSERT_TRUE(sato);
    sato->Login(BSTR("new"), &ret);
    EXPECT_EQ(ret, 1);
    f.policy->IsInvalid(BSTR("sato"), &ret);
    EXPECT_EQ(ret, 0);
    // The flag set on the user object is what the policy's IsInvalid reads next.
    sato->put_Invalid(1);
    f.policy->IsInvalid(BSTR("sato"), &ret);
    EXPECT_EQ(ret, 1);
}

}  // namespace
