// The test doubles answer as the data object and the result set do, since
// other tests rely on them.
#include <gtest/gtest.h>

#include "com/safearray.h"
#include "core/ownerinfo.h"
#include "fakedata.h"
#include "frame/safearraycount.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;

// SetRows gives the rows DBInfo answers for that kind and name; FailInfo with these arguments
// makes the next ZAN_INFO_INDEX request answer -1 once, as the calls below show.
TEST(FakeVantorData, CatalogAnswers) {
    auto data = FakeVantorData::Make();
    data->SetRows(ZAN_INFO_COL, "S.T", {"T\tA", "T\tB"});
    data->FailInfo(ZAN_INFO_INDEX, -1, 1);

    VARIANT rows;
    // ret starts at 1, so the 0 below shows that DBInfo wrote it.
    LONG ret = 1;
    data->DBInfo(ZAN_INFO_COL, BSTR("S.T"), &rows, &ret);
    EXPECT_EQ(ret, 0);
    ASSERT_EQ(rows.vt, VT_ARRAY | VT_BSTR);
    EXPECT_EQ(GetSafeArrayCount(rows.parray), 2);
    // Index 1 yields the second row given to SetRows, so the array starts at 0 and keeps their
    // order.
    LONG i = 1;
    BSTR row;
    SafeArrayGetElement(rows.parray, &i, &row);
    EXPECT_EQ(row, BSTR("T\tB"));

    // A name with no rows set is not a failure: it answers 0 with an empty array.
    data->DBInfo(ZAN_INFO_COL, BSTR("other"), &rows, &ret);
    EXPECT_EQ(ret, 0);
    EXPECT_EQ(GetSafeArrayCount(rows.parray), 0);
    data->DBInfo(ZAN_INFO_INDEX, BSTR("S.T"), &rows, &ret);
    EXPECT_EQ(ret, -1);
    data->DBInfo(ZAN_INFO_INDEX, BSTR("S.T"), &rows, &ret);
    EXPECT_EQ(ret, 0);  // failed once only
    // Each DBInfo call is recorded, the failed one too: entry 2 is the first ZAN_INFO_INDEX
    // request.
    EXPECT_EQ(data->m_Requests.size(), 4u);
    EXPECT_EQ(data->m_Requests[2], (FakeVantorData::Request{ZAN_INFO_INDEX, "S.T"}));
}

TEST(FakeVantorData, PolicyAndAliases) {
    auto data = FakeVantorData::Make();
    // yes starts at 0, so this shows that a table with no refusal is usable.
    LONG yes = 0;
    data->IsUseable(BSTR("S"), BSTR("T"), &yes);
    EXPECT_EQ(yes, 1);
    data->m_RefusedTables.insert({"S", "T"});
    data->m_RefusedColumns.insert({"S", "T", "C"});
    data->m_TableAliases[{"S", "T"}] = "表";
    data->IsUseable(BSTR("S"), BSTR("T"), &yes);
    EXPECT_EQ(yes, 1);  // no user policy yet
    BSTR alias;
    data->GetTableAlias(BSTR("S"), BSTR("T"), &alias);
    // Without a user policy the alias set for S.T is ignored and the table name comes back.
    EXPECT_EQ(alias, BSTR("T"));

    data->m_HasUserPolicy = true;
    data->IsUseable(BSTR("S"), BSTR("T"), &yes);
    EXPECT_EQ(yes, 0);
    data->IsUseable(BSTR("コマンドリスト"), BSTR("T"), &yes);
    EXPECT_EQ(yes, 1);  // the command owner
    data->IsUseableColumn(BSTR("S"), BSTR("T"), BSTR("C"), &yes);
    EXPECT_EQ(yes, 0);
    data->IsAliasTable(BSTR("S"), BSTR("T"), &yes);
    EXPECT_EQ(yes, 1);
    data->GetTableAlias(BSTR("S"), BSTR("T"), &alias);
    EXPECT_EQ(alias, BSTR("表"));
    // Clearing m_PolicyOn lifts the refusal again, though m_HasUserPolicy stays true.
    data->m_PolicyOn = false;
    data->IsUseable(BSTR("S"), BSTR("T"), &yes);
    EXPECT_EQ(yes, 1);

    data->IsUsedAlias(&yes);
    EXPECT_EQ(yes, 0);
    data->m_AliasSetName = "set";
    data->IsUsedAlias(&yes);
    EXPECT_EQ(yes, 1);

    // Of the condition's fields, the test checks only that the column, code 3 and parameter "10"
    // reach the FixedCondition, marked valid.
    data->m_AliasConditions[{"S", "T"}] = {AliasCondition{"C", TYPE_NUM, 1, 3, "10", 1, 0}};
    EXPECT_TRUE(data->AliasConditions("S", "T").empty());  // no alias set loaded
    data->m_AliasSetLoaded = true;
    const std::vector<FixedCondition> fixed = data->AliasConditions("S", "T");
    ASSERT_EQ(fixed.size(), 1u);
    EXPECT_EQ(fixed[0].column, "C");
    EXPECT_EQ(fixed[0].code, 3);
    EXPECT_EQ(fixed[0].param, "10");
    EXPECT_TRUE(fixed[0].valid);
}

TEST(FakeVantorData, TheApiObjectAndTheCommandOwner) {
    auto data = FakeVantorData::Make();
    ComPtr<IQorApi> api;
    // The double also answers QueryInterface for IQorApi, and that object reports no connection.
    ASSERT_EQ(data->QueryInterface(IQorApi::kIid, api.put_void()), S_OK);
    LONG connected = 1;
    api->IsConnected(&connected);
    EXPECT_EQ(connected, 0);

    LONG ok = 0;
    // Even with a null argument, AddTableCommand makes the command owner known to GetOwner;
    // RemoveTableCommand below forgets it again, leaving owner null.
    data->AddTableCommand(nullptr, &ok);
    ComPtr<IDispatch> owner;
    data->GetOwner(BSTR("コマンドリスト"), owner.put());
    ASSERT_TRUE(owner);
    LONG flag = 0;
    owner.As<IOwnerInfo>()->get_CommandOwner(&flag);
    EXPECT_EQ(flag, 1);
    data->RemoveTableCommand(BSTR(), &ok);
    data->GetOwner(BSTR("コマンドリスト"), owner.put());
    EXPECT_FALSE(owner);

    data->m_DBKind = DB_ORACLE;
    // Under DB_ORACLE a name of 130 characters passes, 131 fails, and an empty name fails too.
    data->CheckRDANameLength(BSTR(std::string(130, 'A')), &ok);
    EXPECT_EQ(ok, 1);
    data->CheckRDANameLength(BSTR(std::string(131, 'A')), &ok);
    EXPECT_EQ(ok, 0);
    data->CheckRDANameLength(BSTR(""), &ok);
    EXPECT_EQ(ok, 0);
}

}  // namespace
