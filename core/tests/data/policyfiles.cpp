/*
 * Builds a policy object in memory from the plain structs of policyfiles.h and saves it to a file
 * through its storage persistence. WritePolicy creates the object, starts it empty, sets the
 * administrator account, then adds every alias set before every data source, because a source can
 * name an alias set and attach fixed conditions to it. AddSource also creates the policy-wide
 * account of each of the source's users before giving that user rights on the source. A failed
 * ASSERT inside a helper returns only from that helper, so the caller carries on with what was
 * built so far.
 */
#include "policyfiles.h"

#include <gtest/gtest.h>

#include "com/classtable.h"
#include "frame/persist.h"
#include "secman/aliasset.h"
#include "secman/datasource.h"
#include "secman/policy.h"
#include "secman/users.h"
#include "storage/storage.h"

namespace policytest {

namespace {

// Wraps a std::string as a BSTR so the struct fields can go straight into the COM calls.
BSTR B(const std::string& s) {
    return BSTR(s);
}

// Adds each term to an alias set or a fixed-condition array. The two zeros between andOr and op
// are the same for every term. ok is reset for each term, so a failure message names the column of
// the term that failed.
void AddConditions(IAliasOwnerArrayInfo* set, const std::vector<Condition>& conditions) {
    for (const Condition& c : conditions) {
        LONG ok = 0;
        set->AddCondition(B(c.owner), B(c.table), B(c.column), c.andOr, 0, 0, c.op, B(c.param),
                          &ok);
        EXPECT_EQ(ok, 1) << c.column;
    }
}

// Registers the alias set by name and fetches it back as an IAliasOwnerArrayInfo. For each
// AliasTable it creates a table object, fills in its columns and their select lists, and only then
// hands the table to the set under its owner. The set's conditions are added last.
void AddAliasSet(IDBPolicy* policy, const AliasSet& a) {
    LONG ok = 0;
    policy->AddAlias(B(a.name), &ok);
    ASSERT_EQ(ok, 1) << a.name;
    ComPtr<IDispatch> d;
    policy->GetAliasInfo(B(a.name), d.put());
    ComPtr<IAliasOwnerArrayInfo> set = d.As<IAliasOwnerArrayInfo>();
    ASSERT_TRUE(set);
    for (const AliasTable& t : a.tables) {
        ComPtr<IAliasTableInfo> table;
        ASSERT_EQ(CoCreateInstance(CLSID_AliasTableInfo, &table), S_OK);
        table->put_TableName(B(t.table));
        table->put_AliasName(B(t.alias));
        for (const AliasColumn& c : t.columns) {
            table->AddColumn(B(c.name), B(c.alias), c.type, &ok);
            table->GetColumnInfo(B(c.name), d.put());
            ComPtr<IAliasColumnInfo> column = d.As<IAliasColumnInfo>();
            ASSERT_TRUE(column);
            for (const auto& [text, value] : c.selects) {
                // Each entry is passed as text, then value, which is the pair order of
                // AliasColumn::selects; every entry gets VARIANT_FALSE.
                column->AddSelectList(B(text), B(value), VARIANT_FALSE, &ok);
            }
        }
        set->AddAliasTable(B(t.owner), table.get(), &ok);
        ASSERT_EQ(ok, 1);
    }
    AddConditions(set.get(), a.conditions);
}

// Creates the source and sets its connection fields. It then adds the tables that every user gets.
// For each user it creates the policy account, disables it when invalid, and builds the source's
// rights record with that user's own tables.
void AddSource(IDBPolicy* policy, const Source& s) {
    LONG ok = 0;
    policy->AddDataSource(B(s.name), &ok);
    ASSERT_EQ(ok, 1) << s.name;
    ComPtr<IDispatch> d;
    policy->GetDataSourceInfo(B(s.name), d.put());
    ComPtr<IDataSourceInfo> source = d.As<IDataSourceInfo>();
    ASSERT_TRUE(source);
    source->put_DBKind(s.kind);
    source->put_RDBKind(s.rdbKind);
    source->put_Server(B(s.server));
    source->put_UserID(B(s.user));
    // This is the only setter whose HRESULT is checked, so a password the object refuses stops the
    // helper here, before any tables or users are added.
    ASSERT_EQ(source->put_Password(B(s.password)), S_OK);
    source->put_ConnectOption(B(s.option));
    source->put_AccountName(B(s.accountName));
    source->put_ConnectionID(B(s.connectionId));
    source->put_RDBDir(B(s.rdbDir));
    source->put_RDBWorkFile(B(s.rdbWorkFile));
    source->put_RDBSchema(B(s.rdbSchema));
    source->put_MaxRecords(s.maxRecords);
    // An empty table name stands for every table of the owner; the third argument is always empty.
    for (const Table& t : s.tables) source->AddTable(B(t.owner), B(t.table), B(""), &ok);
    for (const User& u : s.users) {
        policy->AddUser(B(u.name), B(u.password), &ok);
        if (u.invalid) {
            policy->GetUserDataInfo(B(u.name), d.put());
            ComPtr<IUserData> account = d.As<IUserData>();
            ASSERT_TRUE(account);
            account->put_Invalid(1);
        }
        source->AddUser(B(u.name), &ok);
        source->GetUserInfo(B(u.name), d.put());
        ComPtr<IUserInfo> rights = d.As<IUserInfo>();
        ASSERT_TRUE(rights);
        rights->put_UpdateMode(u.updateMode);
        rights->put_AutoMacro(u.autoMacro);
        rights->put_HideDBTree(u.hideTree);
        rights->put_NotEditSQL(u.notEditSql);
        for (const Table& t : u.tables) rights->AddTable(B(t.owner), B(t.table), B(""), &ok);
    }
    // Fixed conditions are attached only when the source names an alias set; with aliasSet empty,
    // s.fixed is ignored.
    if (!s.aliasSet.empty()) {
        source->put_AliasName(B(s.aliasSet));
        source->GetFixedCondition(d.put());
        ComPtr<IAliasOwnerArrayInfo> fixed = d.As<IAliasOwnerArrayInfo>();
        ASSERT_TRUE(fixed);
        AddConditions(fixed.get(), s.fixed);
    }
}

}  // namespace

Source SalesSource() {
    Source s;
    s.name = "営業";
    s.kind = qorDB_ORACLE;
    s.server = "orasrv";
    s.user = "dbuser";
    s.password = "dbpw";
    s.option = "opt";
    s.maxRecords = 50;
    User u;
    u.name = "tanaka";
    u.password = "pw";
    u.updateMode = 3;
    u.autoMacro = 1;
    u.tables = {{"SCOTT", "EMP"}};
    s.users = {u};
    s.tables = {{"HR", ""}};
    return s;
}

void WritePolicy(const std::filesystem::path& path, const Policy& p) {
    ComPtr<IDBPolicy> policy;
    ASSERT_EQ(CoCreateInstance(CLSID_DBPolicy, &policy), S_OK);
    ComPtr<IPersistStorage> persist = policy.As<IPersistStorage>();
    ASSERT_TRUE(persist);
    // The policy starts empty; nothing reaches the file until the Save below.
    persist->InitNew(nullptr);
    LONG ok = 0;
    // The administrator account is set before anything is added, and the helper stops unless it
    // succeeds.
    policy->SetAccount(BSTR("admin"), BSTR("adminpw"), &ok);
    ASSERT_EQ(ok, 1);
    // Alias sets first: a data source names one that exists.
    for (const AliasSet& a : p.aliases) AddAliasSet(policy.get(), a);
    for (const Source& s : p.sources) AddSource(policy.get(), s);
    // StgSaveToPath gives the callback a storage for path; FALSE tells Save that this storage is
    // not the one the object was loaded from.
    ASSERT_EQ(StgSaveToPath(path.c_str(), [&](IStorage* s) { return persist->Save(s, FALSE); }),
              S_OK);
}

}  // namespace policytest
