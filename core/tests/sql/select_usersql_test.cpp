// User SQL in its query forms, and the numbering of table aliases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/select.h"
#include "core/commandinfo.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;

std::string Sql(ICommandInfo* cmd, SHORT form = 0) {
    BSTR sql;
    EXPECT_EQ(cmd->GetSQL(form, 0, &sql), S_OK);
    return sql.str();
}

// A user-SQL command with the given text.
ComPtr<ICommandInfo> UserCommand(const char* text) {
    ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    cmd->put_DBKind(DB_ORACLE);
    cmd->put_CommandKind(ZAN_COM_USER);
    cmd->put_UserSQL(BSTR(text));
    return cmd;
}

TEST(Aliases, NumberedByTheUnionCounterAndOrderedAsText) {
    EXPECT_EQ(sqlgen::TableAlias(0, 1), "WOW01");
    EXPECT_EQ(sqlgen::TableAlias(2, 1), "WOW21");
    EXPECT_EQ(sqlgen::TableAlias(0, 11), "WOW011");
    CCommandInfo::TableAliasMap map(2);
    for (int i = 0; i < 11; ++i) map.Add("T" + std::to_string(i));
    EXPECT_EQ(map.Add("T0"), "WOW21");  // a key keeps its alias
    EXPECT_EQ(map.Lookup("T9"), "WOW210");
    EXPECT_EQ(map.Lookup("none"), "");
    std::vector<std::string> order;
    for (const auto& [key, alias] : map.SortedByAlias()) order.push_back(alias);
    EXPECT_EQ(order,
              (std::vector<std::string>{"WOW21", "WOW210", "WOW211", "WOW22", "WOW23", "WOW24",
                                        "WOW25", "WOW26", "WOW27", "WOW28", "WOW29"}));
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
