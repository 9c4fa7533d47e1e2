// The condition history a command keeps across its statements.
#include <gtest/gtest.h>

#include "building.h"
#include "sql/clauses.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;
using Tokens = std::vector<std::string>;

CCommandInfo* Impl(const ComPtr<ICommandInfo>& cmd) {
    return static_cast<CCommandInfo*>(cmd.get());
}

TEST(ConditionHistory, NarrowsStepByStep) {
    auto cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    CCommandInfo* c = Impl(cmd);
    // Each statement sees the history the ones before it left.
    auto appendWhere = [&](std::string& where, Tokens& tokens) {
        Building building(cmd.get());
        sql::AppendWhereConditions(*building.snapshot, building.result, where, tokens);
        building.Finish();
    };
    ASSERT_EQ(cmd->put_UseConditionHistory(1), S_OK);
    LONG use = 0;
    cmd->get_UseConditionHistory(&use);
    EXPECT_EQ(use, 1);

    const std::string join = "WOW01.K = WOW02.K";
    std::string where = join;
    Tokens t = {"A"};
    appendWhere(where, t);
    EXPECT_EQ(where, join + " AND A");

    where = join;
    t = {"B"};
    appendWhere(where, t);
    EXPECT_EQ(where, join + " AND B AND  (A ) ");

    where = join;
    t = {"C"};
    appendWhere(where, t);
    EXPECT_EQ(where, join + " AND C AND  (A )  AND  (B ) ");

    // Without conditions of its own a statement takes every entry.
    where.clear();
    t.clear();
    appendWhere(where, t);
    EXPECT_EQ(where, " (A )  AND  (B )  AND  (C ) ");

    BSTR all;
    cmd->GetConditionHistory(&all);
    EXPECT_EQ(all, " (A )  (B )  (C ) ");

    // With the history switched off the earlier entries still narrow, and
    // none of them is lost.
    cmd->put_UseConditionHistory(0);
    where.clear();
    t = {"D"};
    appendWhere(where, t);
    EXPECT_EQ(where, "D AND  (A )  AND  (B )  AND  (C ) ");

    c->m_VariableDisplays.emplace_back("shown");
    LONG ret = 0;
    EXPECT_EQ(cmd->ClearConditionHistory(nullptr, &ret), S_OK);
    EXPECT_EQ(ret, 1);
    cmd->GetConditionHistory(&all);
    EXPECT_EQ(all, "");
    EXPECT_TRUE(c->m_VariableDisplays.empty());
}

}  // namespace
