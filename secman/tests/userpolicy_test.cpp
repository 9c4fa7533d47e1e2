// User policies: which tables an owner list lets a user use, the rights of an
// update mode, and the answers with and without an alias set or a logon
// account.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures.h"
#include "secman/aliasset.h"
#include "secman/datasource.h"
#include "secman/ownerlist.h"
#include "secman/policy.h"

namespace {

using namespace secmantest;
using coretest::Create;

struct Entry {
    const char* owner;
    const char* table;
};

// Builds an owner list with an empty display name for each table and hands it to a new policy;
// AddTable's ret is not checked.
ComPtr<IUserPolicy> PolicyWith(std::vector<Entry> entries) {
    auto policy = Create<IUserPolicy>(CLSID_UserPolicy);
    auto owners = Create<IOwnerArrayInfo>(CLSID_OwnerArrayInfo);
    LONG ret = 0;
    for (const Entry& e : entries) owners->AddTable(BSTR(e.owner), BSTR(e.table), BSTR(""), &ret);
    policy->SetOwnerInfo(owners.get());
    return policy;
}

TEST(UserPolicies, OwnerListsDecideWhichTablesAreUsable) {
    // The cases pin down these rules. An empty table name in the list means every table of that
    // owner, and an empty owner means every owner. Names compare case-sensitively. When an owner
    // is listed before "", that owner's own entry decides: A is limited to T1, while B falls
    // through to "".
    struct Case {
        const char* name;
        std::vector<Entry> list;
        const char* owner;
        const char* table;
        LONG usable;
    } cases[] = {
        {"listed table", {{"A", "T1"}}, "A", "T1", 1},
        {"other table of the owner", {{"A", "T1"}}, "A", "T2", 0},
        {"other owner", {{"A", "T1"}}, "B", "T1", 0},
        {"the owner itself", {{"A", "T1"}}, "A", "", 1},
        {"case differs: owner", {{"A", "T1"}}, "a", "T1", 0},
        {"case differs: table", {{"A", "T1"}}, "A", "t1", 0},
        {"every table of A", {{"A", ""}}, "A", "T9", 1},
        {"not another owner's", {{"A", ""}}, "B", "T9", 0},
        {"every owner", {{"", ""}}, "B", "T9", 1},
        // An owner listed before the empty owner decides for itself.
        {"A before everyone: its table", {{"A", "T1"}, {"", ""}}, "A", "T1", 1},
        {"A before everyone: another", {{"A", "T1"}, {"", ""}}, "A", "T2", 0},
        {"A before everyone: other owner", {{"A", "T1"}, {"", ""}}, "B", "T2", 1},
        {"empty request meets empty owner", {{"", "T1"}}, "", "T1", 1},
        {"no owner list", {}, "A", "T1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case without a list never calls SetOwnerInfo, and IsUseable answers 0.
        auto policy = c.list.empty() ? Create<IUserPolicy>(CLSID_UserPolicy) : PolicyWith(c.list);
        // Starting at -1 shows that the call itself wrote the answer.
        LONG usable = -1;
        policy->IsUseable(BSTR(c.owner), BSTR(c.table), &usable);
        EXPECT_EQ(usable, c.usable);
    }
}

TEST(UserPolicies, UpdateModeGivesTheRights) {
    struct Case {
        LONG mode, insert, update, remove;
    } cases[] = {{0, 0, 0, 0}, {5, 1, 0, 1}, {2, 0, 1, 0}, {-1, 1, 1, 1}};
    auto policy = Create<IUserPolicy>(CLSID_UserPolicy);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        policy->put_UpdateMode(c.mode);
        LONG insert = -1, update = -1, remove = -1;
        policy->IsInsertRecord(&insert);
        policy->IsUpdateRecord(&update);
        policy->IsDeleteRecord(&remove);
        EXPECT_EQ(insert, c.insert);
        EXPECT_EQ(update, c.update);
        EXPECT_EQ(remove, c.remove);
    }
    LONG max = -1;
    // A negative limit reads back as 0; a positive one is kept.
    policy->put_MaxRecords(-1);
    policy->get_MaxRecords(&max);
    EXPECT_EQ(max, 0);
    policy->put_MaxRecords(300);
    policy->get_MaxRecords(&max);
    EXPECT_EQ(max, 300);
}

// Without an alias set every name is its own alias and every column usable;
// without a logon account its properties read as an account with nothing set
// and writing them changes nothing.
TEST(UserPolicies, WithoutAliasSetOrLogonAccount) {
    auto policy = Create<IUserPolicy>(CLSID_UserPolicy);
    BSTR text;
    policy->GetAliasTableName(BSTR("A"), BSTR("T"), &text);
    EXPECT_EQ(text, "T");
    policy->GetAliasColumnName(BSTR("A"), BSTR("T"), BSTR("C"), &text);
    EXPECT_EQ(text, "C");
    policy->GetAliasColumnSetting(BSTR("A"), BSTR("T"), BSTR("C"), &text);
    EXPECT_EQ(text, "C");
    LONG flag = -1, n = -1;
    policy->IsAliasTable(BSTR("A"), BSTR("T"), &flag);
    EXPECT_EQ(flag, 0);
    policy->IsUseableColumn(BSTR("A"), BSTR("T"), BSTR("C"), &flag);
    EXPECT_EQ(flag, 1);
    policy->GetConditionNum(BSTR("A"), BSTR("T"), &n);
    EXPECT_EQ(n, 0);
    ComPtr<IDispatch> d;
    BSTR column;
    SHORT type = 0;
    // With no alias set there is no condition 0, and the dispatch comes back null.
    policy->GetConditionInfo(BSTR("A"), BSTR("T"), 0, &column, &type, d.put());
    EXPECT_FALSE(d);
    policy->GetAliasInfo(d.put());
    EXPECT_FALSE(d);

    policy->GetLogonAccount(d.put());
    EXPECT_FALSE(d);
    // Written without an account, then read back empty.
    policy->put_Server(BSTR("srv"));
    policy->get_Server(&text);
    EXPECT_EQ(text, "");
    policy->get_ConnectOption(&text);
    EXPECT_EQ(text, "");
    // The kinds start as ORACLE so that the checks show the getters wrote NONE.
    DBKindEnum kind = qorDB_ORACLE;
    RDBKindEnum rdb = qorRDB_ORACLE;
    policy->get_DBKind(&kind);
    policy->get_RDBKind(&rdb);
    EXPECT_EQ(kind, qorDB_NONE);
    EXPECT_EQ(rdb, qorRDB_NONE);
}

// With them, the answers come from the objects themselves: a change made to
// the alias set or the account afterwards shows.
TEST(UserPolicies, AnswersComeFromTheObjectsHeld) {
    // LogonRecord's password bytes are those the fixtures give for "pw" under FixedScrambler, and
    // get_Password below expects "pw".
    FixedScrambler fixed;
    auto policy = Create<IUserPolicy>(CLSID_UserPolicy);
    auto set = Create<IAliasOwnerArrayInfo>(CLSID_AliasOwnerArrayInfo);
    LONG ret = 0;
    set->AddCondition(BSTR("SCOTT"), BSTR("EMP"), BSTR("DEPTNO"), 0, 0, 0, 1, BSTR("10"), &ret);
    // The policy gets the set before the second condition is added at JOB; the count of 2 then
    // shows the addition.
    policy->SetAliasInfo(set.get());
    Loaded logon = LoadAt(CLSID_LogonAccount, LogonRecord(260, 260), 260);
    ASSERT_EQ(logon.hr, S_OK);
    policy->SetLogonAccount(logon.object.As<IDispatch>().get());

    LONG flag = -1, n = -1;
    policy->IsAliasTable(BSTR("SCOTT"), BSTR("EMP"), &flag);
    EXPECT_EQ(flag, 1);
    // EMP has a condition on DEPTNO only, so SAL of EMP is not usable; DEPT is not in the set, so
    // its columns are.
    policy->IsUseableColumn(BSTR("SCOTT"), BSTR("EMP"), BSTR("DEPTNO"), &flag);
    EXPECT_EQ(flag, 1);
    policy->IsUseableColumn(BSTR("SCOTT"), BSTR("EMP"), BSTR("SAL"), &flag);
    EXPECT_EQ(flag, 0);
    policy->IsUseableColumn(BSTR("SCOTT"), BSTR("DEPT"), BSTR("SAL"), &flag);
    EXPECT_EQ(flag, 1);
    set->AddCondition(BSTR("SCOTT"), BSTR("EMP"), BSTR("JOB"), 1, 0, 0, 1, BSTR("X"), &ret);
    policy->GetConditionNum(BSTR("SCOTT"), BSTR("EMP"), &n);
    EXPECT_EQ(n, 2);
    BSTR column;
    SHORT type = -1;
    ComPtr<IDispatch> d;
    // Index 1 is the second condition, JOB.
    policy->GetConditionInfo(BSTR("SCOTT"), BSTR("EMP"), 1, &column, &type, d.put());
    EXPECT_EQ(column, "JOB");
    EXPECT_TRUE(d);

    BSTR text;
    policy->get_Password(&text);
    EXPECT_EQ(text, "pw");
    // Written through the policy and read from the account object, so both reach the same account.
    policy->put_Server(BSTR("other"));
    logon.object.As<ILogonAccount>()->get_Server(&text);
    EXPECT_EQ(text, "other");
    DBKindEnum kind = qorDB_NONE;
    policy->get_DBKind(&kind);
    // Kind 2 in LogonRecord reads back as qorDB_NEC.
    EXPECT_EQ(kind, qorDB_NEC);
}

}  // namespace
