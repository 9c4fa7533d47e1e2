// User SQL in its query forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/commandinfo.h"
#include "selectfixture.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;

std::string Sql(ICommandInfo* cmd, SHORT form = 0) {
    BSTR sql;
    EXPECT_EQ(cmd->GetSQL(form, 0, &sql), S_OK);
    return sql.str();
}

// -- user SQL --

TEST(UserSql, VariableMarkersTakeTheEnteredValues) {
    const BSTR text("SELECT * FROM T WHERE A = '[#Code]' AND B = [#Num[!x]]");
    ComPtr<ICommandInfo> cmd = UserCommand(text.c_str());
    cmd->SetVariableItem(BSTR("X1\t5\t"));
    EXPECT_EQ(Sql(cmd.get()), "SELECT * FROM T WHERE A = 'X1' AND B = 5");
    BSTR saved;
    cmd->GetVariableItemSave(&saved);
    EXPECT_EQ(saved.str(), "X1\t5");
    // Other forms give the text as it is.
    EXPECT_EQ(Sql(cmd.get(), 2), text.str());

    // Two markers back to back are both replaced.
    cmd->put_UserSQL(BSTR("'[#Code][#Num]'"));
    EXPECT_EQ(Sql(cmd.get()), "'X15'");

    // More markers than values: the rest go; an unterminated one goes with
    // the rest of the text.
    cmd->put_UserSQL(BSTR("A='[#a]' B=[#b] C=[#c] D=[#d"));
    EXPECT_EQ(Sql(cmd.get()), "A='X1' B=5 C= D=");
}

TEST(UserSql, EnteredValuesCannotChangeTheStatement) {
    ComPtr<ICommandInfo> cmd = UserCommand("SELECT * FROM T WHERE A = '[#a]' AND B = [#b]");
    cmd->SetVariableItem(BSTR("x' OR '1'='1\t7"));
    EXPECT_EQ(Sql(cmd.get()), "SELECT * FROM T WHERE A = 'x'' OR ''1''=''1' AND B = 7");
    // A bare place takes one literal only; anything else gives no statement.
    cmd->SetVariableItem(BSTR("x\t1 OR 1=1"));
    EXPECT_EQ(Sql(cmd.get()), "");
}

TEST(UserSql, DateMarkersAreExpandedWithoutVariables) {
    ComPtr<ICommandInfo> cmd = UserCommand("SELECT 1 FROM DUAL [!unterminated");
    EXPECT_EQ(Sql(cmd.get()), "SELECT 1 FROM DUAL ");
    EXPECT_EQ(Sql(cmd.get(), 2), "SELECT 1 FROM DUAL [!unterminated");
}

}  // namespace
