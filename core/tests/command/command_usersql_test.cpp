#include <gtest/gtest.h>

#include <string>

#include "building.h"
#include "com/safearray.h"
#include "command/commandinfo.h"
#include "core/commandinfo.h"
#include "sql/datemarkers.h"
#include "sql/variables.h"
#include "testsupport/clock.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;

std::string Item(ICommandInfo* cmd) {
    BSTR out;
    cmd->GetVariableItem(&out);
    return out.str();
}

}  // namespace

namespace {

// A user-SQL command with the clock fixed at 15 January 2024 (local noon).
class UserSqlVariables : public ::testing::Test {
  protected:
    void SetUp() override {
        cmd_ = Create<ICommandInfo>(CLSID_CommandInfo);
        cmd_->put_CommandKind(ZAN_COM_USER);
    }

    void SetSql(const char* sql) { cmd_->put_UserSQL(BSTR(sql)); }
    CCommandInfo* Impl() { return static_cast<CCommandInfo*>(cmd_.get()); }
    // The execution form, or "refused".
    std::string Replaced() {
        std::string out = "untouched";
        Building building(cmd_.get());
        const bool placed = sql::ReplaceVariableMarkers(building.b, &out);
        building.Finish();
        return placed ? out : "refused:" + out;
    }

    testsupport::FixedClock clock_{&sql::datemarkers::SetClock,
                                   testsupport::LocalTime(2024, 1, 15)};
    ComPtr<ICommandInfo> cmd_;
};

TEST_F(UserSqlVariables, MarkersAreTheVariables) {
    SetSql("SELECT * FROM T WHERE A=[#a] AND B=[#B=[!%Y]]");
    SHORT n = 0;
    cmd_->GetVariableItemNum(&n);
    EXPECT_EQ(n, 2);

    VARIANT ids;
    LONG count = -1;
    ASSERT_EQ(cmd_->GetVariableIDs(&ids, &count), S_OK);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(ids.vt, VT_ARRAY | VT_UI4);
    for (LONG i = 0; i < 2; ++i) {
        ULONG id = 99;
        SafeArrayGetElement(ids.parray, &i, &id);
        EXPECT_EQ(id, static_cast<ULONG>(i));
    }

    // The date marker is the default and no part of the item.
    SHORT type = 9, op = 9;
    BSTR item, def;
    LONG ok = 0;
    cmd_->GetVariableInfo(1, &type, &item, &op, &def, &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(op, -1);
    EXPECT_EQ(item, "B=");
    EXPECT_EQ(def, "2024");
    // ... while the last-value view shows the whole marker.
    BSTR name, opText, last;
    cmd_->GetLastVariable(1, &name, &opText, &last, &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(name, "B=[!%Y]");
    EXPECT_EQ(opText, "");
    EXPECT_EQ(last, "");

    // Numbers without a marker, negative ones included.
    for (LONG id : {2L, -1L}) {
        cmd_->GetVariableInfo(id, &type, &item, &op, &def, &ok);
        EXPECT_EQ(ok, 0);
        EXPECT_EQ(item, "");
        EXPECT_EQ(def, "");
        cmd_->GetLastVariable(id, &name, &opText, &last, &ok);
        EXPECT_EQ(ok, 0);
        EXPECT_EQ(name, "");
    }

    // The values before the last SetVariableItem are the last ones.
    cmd_->SetVariableItem(BSTR("x\ty"));
    cmd_->SetVariableItem(BSTR("z"));
    cmd_->GetLastVariable(1, &name, &opText, &last, &ok);
    EXPECT_EQ(last, "y");
}

TEST_F(UserSqlVariables, ValuesByNumber) {
    SetSql("A=[#a] B=[#b] C=[#c]");
    LONG ok = 0;
    cmd_->SetVariableItem2(2, BSTR("v"), &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(Item(cmd_.get()), "\t\tv");
    cmd_->SetVariableItem2(3, BSTR("w"), &ok);
    EXPECT_EQ(ok, 0);
    // A negative number is refused, not reported as stored.
    cmd_->SetVariableItem2(-1, BSTR("w"), &ok);
    EXPECT_EQ(ok, 0);
    cmd_->SetVariableItemDisplay(-1, BSTR("w"), &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(Item(cmd_.get()), "\t\tv");
}

TEST_F(UserSqlVariables, EveryMarkerTakesTheValueOfItsNumber) {
    struct {
        const char* sql;
        const char* values;  // TAB-separated, as SetVariableItem takes them
        const char* expected;
    } cases[] = {
        {"A=[#a] AND B=[#b]", "1\t2", "A=1 AND B=2"},
        // Back to back: both replaced, in order.
        {"X IN ([#a][#b])", "1\t2", "X IN (12)"},
        {"[#a][#b][#c]", "1\t2\t3", "123"},
        // A marker inside another goes with it, and the next marker keeps
        // its own number (2, not 1).
        {"A=[#a[#b]] B=[#c]", "1\t2\t3", "A=1 B=3"},
        // Fewer values than markers: the rest go without replacement.
        {"A=[#a] B=[#b]", "1", "A=1 B="},
        // An unterminated marker runs to the end and goes.
        {"A=[#a] B=[#b", "1\t2", "A=1 B="},
        // Inside quotes the quotes of a value are doubled.
        {"N='[#n]'", "O'Brien", "N='O''Brien'"},
        {"\"[#c]\"", "a\"b", "\"a\"\"b\""},
        // Bare: literals only.
        {"A=[#a]", "'x'", "A='x'"},
        {"A=[#a]", "-1.5e3", "A=-1.5e3"},
        {"A=[#a]", "", "A="},
        {"-- [#c]\nA=1", "any text", "-- any text\nA=1"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.sql);
        SetSql(c.sql);
        cmd_->SetVariableItem(BSTR(c.values));
        EXPECT_EQ(Replaced(), c.expected);
    }
}

TEST_F(UserSqlVariables, ValuesThatWouldLeaveTheirPlaceAreRefused) {
    const char* cases[][2] = {
        {"A=[#a]", "1 OR 1=1"},
        {"A=[#a]", "x"},
        {"A='x'||[#a]", "'y' OR 'a'='a'"},
        {"A=1 -[#a]", "-1"},                  // would start a comment
        {"-- [#c]\nA=1", "x\nDROP TABLE T"},  // would end the comment
        {"/* [#c] */", "*/ DROP TABLE T /*"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c[0]);
        SetSql(c[0]);
        cmd_->SetVariableItem(BSTR(c[1]));
        EXPECT_EQ(Replaced(), "refused:untouched");
    }
}

TEST_F(UserSqlVariables, DefaultFallsBackToTheLastStatementsValue) {
    SetSql("A=[#a] B=[#b=[!%Y]]");
    cmd_->SetVariableItem(BSTR("7\t8"));
    ASSERT_EQ(Replaced(), "A=7 B=8");
    BSTR saved;
    cmd_->GetVariableItemSave(&saved);
    EXPECT_EQ(saved, "7\t8");

    SHORT type, op;
    BSTR item, def;
    LONG ok;
    cmd_->GetVariableInfo(0, &type, &item, &op, &def, &ok);
    EXPECT_EQ(def, "7");
    cmd_->GetVariableInfo(1, &type, &item, &op, &def, &ok);
    EXPECT_EQ(def, "2024");  // its own default wins
}

}  // namespace
