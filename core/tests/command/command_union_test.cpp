#include <gtest/gtest.h>

#include <string>

#include "command/commandinfo.h"
#include "core/commandinfo.h"
#include "core/tableinfo.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;

ComPtr<ITableInfo> MakeTable(const char* owner, const char* explanation) {
    auto table = Create<ITableInfo>(CLSID_TableInfo);
    table->put_OwnerName(BSTR(owner));
    table->put_TableName(BSTR(explanation));
    table->put_Explanation(BSTR(explanation));
    return table;
}

class Union : public ::testing::Test {
  protected:
    void SetUp() override { cmd_ = Create<ICommandInfo>(CLSID_CommandInfo); }
    CCommandInfo* Impl() { return static_cast<CCommandInfo*>(cmd_.get()); }
    // Members A, B, C with the texts between them.
    void ThreeMembers() {
        for (const char* name : {"A", "B", "C"}) Impl()->m_Tables.Add(MakeTable("", name).get());
        Impl()->m_UnionParams = {BSTR("UNION"), BSTR("UNION ALL"), BSTR("")};
    }
    std::string Params() {
        LONG n = 0;
        cmd_->GetUnionParamNum(&n);
        std::string out;
        for (LONG i = 0; i < n; ++i) {
            BSTR p;
            cmd_->GetUnionParamName(i, &p);
            out += "[" + p.str() + "]";
        }
        return out;
    }
    LONG Tables() { return Impl()->m_Tables.GetSize(); }
    ComPtr<ICommandInfo> cmd_;
};

TEST_F(Union, SettingTheFlagDropsJoinsForGood) {
    auto group = std::make_unique<JoinGroup>(2);
    Impl()->m_JoinGroups.push_back(std::move(group));
    Impl()->m_OuterJoins.push_back(OuterJoin{0, 0, 1, 0, OUTER_EQUAL});

    cmd_->put_UnionQuery(0);
    EXPECT_EQ(Impl()->m_JoinGroups.size(), 1u);
    cmd_->put_UnionQuery(1);
    LONG flag = 0;
    cmd_->get_UnionQuery(&flag);
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(Impl()->m_JoinGroups.empty());
    EXPECT_TRUE(Impl()->m_OuterJoins.empty());
    cmd_->put_UnionQuery(0);
    EXPECT_TRUE(Impl()->m_JoinGroups.empty());

    Impl()->m_JoinGroups.push_back(std::make_unique<JoinGroup>(2));
    LONG ok = 0;
    cmd_->RemoveAllJoin(&ok);
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(Impl()->m_JoinGroups.empty());
}

TEST_F(Union, RemovingMembersKeepsTheTextsInStep) {
    ThreeMembers();
    LONG ok = 0;
    cmd_->RemoveUnionQuery(1, &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(Tables(), 2);
    EXPECT_EQ(Params(), "[UNION][]");

    // An index that names nothing removes nothing.
    cmd_->RemoveUnionQuery(5, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(Params(), "[UNION][]");

    cmd_->RemoveUnionQuery(-1, &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(Tables(), 0);
    EXPECT_EQ(Params(), "");
}

TEST_F(Union, TextsOutsideTheListAreNull) {
    // GetUnionParamName writes null for -1 and for 3, which is one past the last of the three
    // texts, and it overwrites the "keep" value the string held before the call.
    ThreeMembers();
    for (LONG index : {-1L, 3L}) {
        BSTR p("keep");
        cmd_->GetUnionParamName(index, &p);
        EXPECT_TRUE(p.is_null());
    }
}

// The third table has the owner HR. The first two share a name and differ only in owner, so the
// cases show how the owner, including an empty one, picks between them.
TEST_F(Union, TableByDisplayName) {
    Impl()->m_Tables.Add(MakeTable("SCOTT", "社員").get());
    Impl()->m_Tables.Add(MakeTable("", "社員").get());
    Impl()->m_Tables.Add(MakeTable("HR", "部署").get());
    struct {
        const char* owner;
        const char* name;
        int expected;  // index in the list, -1 for none
    } cases[] = {
        {"", "社員", 1},  // no owner on either side: the name decides
        {"SCOTT", "社員", 0}, {"HR", "部署", 2},
        {"", "部署", -1},     {"hr", "部署", -1},  // exact comparison
        {"SCOTT", "社", -1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.owner) + "." + c.name);
        ComPtr<IDispatch> found;
        // The call returns S_OK whether or not a table matches. A miss shows only as a null
        // result, which is why every case checks the status first and then the pointer.
        ASSERT_EQ(cmd_->GetTableFromAlias(BSTR(c.owner), BSTR(c.name), found.put()), S_OK);
        if (c.expected < 0) {
            EXPECT_FALSE(found);
        } else {
            EXPECT_TRUE(IsSameObject(found.get(), Impl()->m_Tables.Peek(c.expected)));
        }
    }
}

}  // namespace
