// Conditions that reach other commands of the file (sub-queries, unions),
// the data object (policy conditions, defaults), the command's tables
// (references) and the condition history across commands.
#include <gtest/gtest.h>

#include "building.h"
#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/commandfile.h"
#include "core/tableinfo.h"
#include "fakedata.h"
#include "sql/conditions.h"
#include "sql/reference.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;
using Tokens = std::vector<std::string>;

// The cast is unchecked, so it holds only for interfaces that come from a CCommandInfo; the tests
// use it to set and read the implementation's members directly.
CCommandInfo* Impl(ICommandInfo* cmd) {
    return static_cast<CCommandInfo*>(cmd);
}

// Joins tokens with "|" so a whole token list compares as one string: {"a","b"} gives "a|b" and an
// empty list gives "". The separator test looks at s, so {"", "x"} gives just "x".
std::string Joined(const Tokens& t) {
    std::string s;
    for (const auto& x : t) s += (s.empty() ? "" : "|") + x;
    return s;
}

// A command file with commands made by the file.
struct File {
    // Sub-query conditions and union members in these tests name commands, and GetSQL2 is handed
    // this file to find them.
    ComPtr<ICommandFile> file = Create<ICommandFile>(CLSID_CommandFile);

    // Making the command through the file's NewCommand ties it to this file. Giving userSql also
    // turns it into a user command whose text is that SQL, and that text is what a sub-query on it
    // yields.
    ComPtr<ICommandInfo> Add(const char* name, const char* userSql = nullptr) {
        ComPtr<IDispatch> d;
        file->NewCommand(d.put());
        ComPtr<ICommandInfo> cmd;
        d->QueryInterface(ICommandInfo::kIid, cmd.put_void());
        cmd->put_CommandName(BSTR(name));
        if (userSql) {
            cmd->put_CommandKind(ZAN_COM_USER);
            cmd->put_UserSQL(BSTR(userSql));
        }
        return cmd;
    }
    // The file as IDispatch, the form that GetSQL2 and ClearConditionHistory take it in.
    IDispatch* Dispatch() { return static_cast<IDispatch*>(file.get()); }
};

// For sub-query conditions param is the name of the command to use; any goes to SubQueryAny, and a
// nonzero variable marks the condition as one that takes an entered value.
ComPtr<IColumnCondition> Condition(SHORT code, const char* param, CONDITION_KIND kind, LONG any = 0,
                                   LONG variable = 0) {
    auto cond = Create<IColumnCondition>(CLSID_ColumnCondition);
    cond->put_Operator(code);
    cond->put_OperatorParam(BSTR(param));
    cond->put_ConditionKind(kind);
    cond->put_SubQueryAny(any);
    cond->put_Variable(variable);
    return cond;
}

// An item of one condition, as the condition builder reads it.
struct ItemWith {
    // column.conditions points at this object's own vector, so the item must stay alive while
    // tokens are built from it. The temporaries passed to BuildTokens live until that call
    // returns.
    explicit ItemWith(ComPtr<IColumnCondition> cond, DATA_TYPE type = TYPE_NUM,
                      std::string owner = "") {
        conditions.push_back(ReadCondition(cond.get(), 0));
        column.dataType = type;
        column.ownerName = std::move(owner);
        column.conditions = &conditions;
    }
    std::vector<sql::Condition> conditions;
    sql::ConditionColumn column;
};

// Calls the condition builder for one item with the flags these tests use throughout. variables is
// passed by reference into the builder, so tests that start an independent build set it back to 0
// first.
Tokens BuildTokens(Building& building, const ItemWith& item, const std::string& columnText,
                   const sql::AliasMap& aliases, LONG& variables) {
    Tokens t;
    sql::BuildConditionTokens(building.b, item.column, columnText, false, true, aliases, variables,
                              t, false);
    return t;
}

// Conditions are added in list order; the index that AddCondition reports back is not used.
ComPtr<IColumnInfo> ColumnWith(std::initializer_list<ComPtr<IColumnCondition>> conds) {
    auto col = Create<IColumnInfo>(CLSID_ColumnInfo);
    for (const auto& c : conds) {
        LONG index = 0;
        col->AddCondition(c.get(), &index);
    }
    return col;
}

// The operator codes map to the text seen in the expectations: 0 gives "=", 3 gives ">", 16 IN and
// 17 NOT IN. SubQueryAny picks ANY over ALL for the comparison codes.
TEST(SubQuery, AnyAllAndIn) {
    File f;
    auto main = f.Add("Main");
    f.Add("Sub1", "SELECT X FROM T");
    sql::AliasMap aliases;
    struct {
        SHORT code;
        const char* name;
        LONG any;
        const char* tokens;
    } cases[] = {
        {0, "Sub1", 1, "q= ANY(SELECT X FROM T)"},
        {3, "Sub1", 0, "q> ALL(SELECT X FROM T)"},
        {16, "Sub1", 1, "q IN(SELECT X FROM T)"},
        {17, "Sub1", 0, "q NOT IN(SELECT X FROM T)"},
        {6, "Sub1", 1, "q= ANY(SELECT X FROM T)"},  // a sub-query is never quoted
        {0, "Nobody", 1, "q= ANY()"},               // no such command: empty statement
        // An empty list would let NOT IN read every row.
        {17, "Nobody", 0, "1=0"},
    };
    // Each case gets its own Building, so whatever one case records does not reach the next.
    for (const auto& k : cases) {
        Building building(main.get());
        LONG variables = 0;
        Tokens t =
            BuildTokens(building, ItemWith(Condition(k.code, k.name, CONDITION_SUBQUERY, k.any)),
                        "q", aliases, variables);
        EXPECT_EQ(Joined(t), k.tokens) << k.code << " " << k.name;
    }

    // Without a command file, or naming what is no command, the sub-query
    // cannot be had: left out, the condition would let every row through.
    auto alone = Create<ICommandInfo>(CLSID_CommandInfo);
    // alone was made directly and not through a File, so it has no command file in which to look
    // Sub1 up.
    Building building(alone.get());
    LONG variables = 0;
    Tokens t = BuildTokens(building, ItemWith(Condition(0, "Sub1", CONDITION_SUBQUERY, 1)), "q",
                           aliases, variables);
    // The sub-query is replaced by 1=0, so the condition matches no row; building.result.check
    // stays 0, so this case sets no check code.
    EXPECT_EQ(Joined(t), "1=0");
    EXPECT_EQ(building.result.check, 0);
}

// A built command with one displayed item SCOTT.T.X whose condition is a
// sub-query on the named command.
void MakeBuilt(ICommandInfo* cmd, const char* subQuery) {
    // The expected statements below use Oracle's double-quoted names, which is why the kind is set
    // on the implementation.
    CCommandInfo* impl = Impl(cmd);
    impl->m_DBKind = DB_ORACLE;
    auto table = Create<ITableInfo>(CLSID_TableInfo);
    table->put_OwnerName(BSTR("SCOTT"));
    table->put_TableName(BSTR("T"));
    table->put_TableOrgName(BSTR("T"));
    // The table and the displayed column share owner SCOTT and table T, so the column is placed on
    // that table and gets the alias WOW01.
    impl->m_Tables.Add(table.get());
    auto col = ColumnWith({Condition(0, subQuery, CONDITION_SUBQUERY, 1)});
    col->put_OwnerName(BSTR("SCOTT"));
    col->put_TableName(BSTR("T"));
    col->put_ColumnName(BSTR("X"));
    col->put_Display(1);
    impl->m_Columns.Add(col.get());
}

TEST(SubQuery, CommandMetAgainGivesNoStatement) {
    File f;
    auto a = f.Add("A");
    auto b = f.Add("B");
    MakeBuilt(a.get(), "B");
    MakeBuilt(b.get(), "A");
    BSTR sql("old");
    // B's sub-query on A would close the cycle: neither has a statement, and
    // the select of each matches nothing where the other would stand.
    ASSERT_EQ(a->GetSQL2(0, 0, f.Dispatch(), &sql), S_OK);
    // GetSQL2 overwrites the "old" text with null rather than leaving it, so a caller never reads
    // a stale statement as the new one.
    EXPECT_TRUE(sql.is_null());
    EXPECT_EQ(Impl(a.get())->m_ConditionCheck, sql::kCheckCommandCycle);
    // GetSQL takes no command file, yet it still gives a statement, with the sub-query condition
    // turned into 1=0; the cycle code set by GetSQL2 is still there afterwards.
    ASSERT_EQ(a->GetSQL(0, 0, &sql), S_OK);
    EXPECT_EQ(sql.str(), "SELECT WOW01.\"X\" FROM \"SCOTT\".\"T\" WOW01   WHERE 1=0");
    EXPECT_EQ(Impl(a.get())->m_ConditionCheck, sql::kCheckCommandCycle);

    // A command that names itself.
    auto self = f.Add("Self");
    // The cycle is found even when it has one member: Self's sub-query names Self.
    MakeBuilt(self.get(), "Self");
    sql = BSTR("old");
    ASSERT_EQ(self->GetSQL2(0, 0, f.Dispatch(), &sql), S_OK);
    EXPECT_TRUE(sql.is_null());
    EXPECT_EQ(Impl(self.get())->m_ConditionCheck, sql::kCheckCommandCycle);
}

TEST(SubQuery, RefusedVariableValueGivesNoStatement) {
    File f;
    auto cmd = f.Add("V");
    // The sub-query on "none" is removed before the build, so the name never gets looked up.
    MakeBuilt(cmd.get(), "none");
    CCommandInfo* impl = Impl(cmd.get());
    ComPtr<IColumnInfo> col = impl->m_Columns.GetAt(0);
    // Only the variable condition added next remains, so any refusal comes from the entered value
    // alone.
    col->DeleteAllConditions();
    LONG index = 0;
    col->AddCondition(Condition(0, "", CONDITION_NORMAL, 0, 1).get(), &index);
    // "1 OR 1=1" is not a single literal for a bare place, so the whole statement is refused and
    // kCheckVariableValue recorded.
    cmd->SetVariableItem(BSTR("1 OR 1=1"));
    BSTR sql("old");
    ASSERT_EQ(cmd->GetSQL2(0, 0, f.Dispatch(), &sql), S_OK);
    EXPECT_TRUE(sql.is_null());
    EXPECT_EQ(impl->m_ConditionCheck, sql::kCheckVariableValue);
    // With an accepted value the next build clears the check back to 0, so m_ConditionCheck
    // reflects only the latest build.
    cmd->SetVariableItem(BSTR("12"));
    ASSERT_EQ(cmd->GetSQL2(0, 0, f.Dispatch(), &sql), S_OK);
    EXPECT_NE(sql.str().find("=12"), std::string::npos) << sql.str();
    EXPECT_EQ(impl->m_ConditionCheck, 0);
}

TEST(UnionQuery, MembersInTableOrderWithParametersAndOrder) {
    File f;
    f.Add("M1", "SELECT 1");
    f.Add("M2", "SELECT 2");
    auto u = f.Add("U");
    CCommandInfo* impl = Impl(u.get());
    // A nonzero m_UnionQuery makes GetSQL2 join the statements of the commands that m_Tables names
    // instead of building a select of its own.
    impl->m_UnionQuery = 1;
    // A member is a table entry whose name is a command's name; members are joined in the order
    // they are added.
    auto addMember = [&](const char* name) {
        auto table = Create<ITableInfo>(CLSID_TableInfo);
        table->put_TableName(BSTR(name));
        table->put_TableOrgName(BSTR(name));
        impl->m_Tables.Add(table.get());
    };
    addMember("M1");
    addMember("M2");
    // Entry 0 goes between the first and second member: M1 UNION M2.
    impl->m_UnionParams = {BSTR("UNION"), BSTR("UNION ALL")};
    // The ORDER BY follows the last member, after the whole union.
    impl->m_OrderBy = BSTR("1");

    BSTR sql;
    ASSERT_EQ(u->GetSQL2(0, 0, f.Dispatch(), &sql), S_OK);
    EXPECT_EQ(sql, "SELECT 1 \r\nUNION \r\n SELECT 2 ORDER BY 1");
    // m_UnionCounter counts the members joined, 2 for M1 and M2.
    EXPECT_EQ(impl->m_UnionCounter, 2);
    EXPECT_EQ(impl->m_ConditionCheck, 0);

    // A member that names no command is left out and reported.
    addMember("Gone");
    addMember("M1");
    // An empty m_OrderBy leaves the ORDER BY clause out.
    impl->m_OrderBy = BSTR("");
    ASSERT_EQ(u->GetSQL2(0, 0, f.Dispatch(), &sql), S_OK);
    EXPECT_EQ(sql, "SELECT 1 \r\nUNION \r\n SELECT 2 \r\nUNION ALL \r\n SELECT 1");
    EXPECT_EQ(impl->m_ConditionCheck, sql::kCheckUnionMember);

    // Something that is not a command file gives no statement at all.
    auto notAFile = Create<IColumnInfo>(CLSID_ColumnInfo);
    sql = BSTR("old");
    ASSERT_EQ(u->GetSQL2(0, 0, notAFile.get(), &sql), S_OK);
    EXPECT_TRUE(sql.is_null());
    sql = BSTR("old");
    ASSERT_EQ(u->GetSQL2(0, 0, nullptr, &sql), S_OK);
    EXPECT_TRUE(sql.is_null());
}

TEST(UnionQuery, PlainCommandRunsWithTheGivenFileAndKeepsItsOwn) {
    File f;
    File other;
    auto cmd = f.Add("C", "SELECT 1 FROM T");
    BSTR sql;
    // The other file serves for this one build only; the user SQL needs no look-up, so the text
    // comes back as written.
    ASSERT_EQ(cmd->GetSQL2(0, 0, other.Dispatch(), &sql), S_OK);
    EXPECT_EQ(sql.str(), "SELECT 1 FROM T");
    // m_CommandFilePtr still refers to the file that made the command, not to the one passed in.
    ComPtr<IDispatch> held = Impl(cmd.get())->m_CommandFilePtr.Get();
    ComPtr<ICommandFile> heldFile;
    if (held) held->QueryInterface(ICommandFile::kIid, heldFile.put_void());
    EXPECT_EQ(heldFile.get(), f.file.get());
    // Even a plain user command gives null when the object passed is not a command file.
    auto notAFile = Create<IColumnInfo>(CLSID_ColumnInfo);
    ASSERT_EQ(cmd->GetSQL2(0, 0, notAFile.get(), &sql), S_OK);
    EXPECT_TRUE(sql.is_null());
}

TEST(ConditionHistory, ClearedThroughSubQueriesWithoutEndlessLoops) {
    File f;
    auto a = f.Add("A");
    auto b = f.Add("B");
    // A and B use each other as sub-queries.
    Impl(a.get())->m_Columns.Add(ColumnWith({Condition(0, "B", CONDITION_SUBQUERY, 1)}).get());
    Impl(b.get())->m_Columns.Add(ColumnWith({Condition(0, "A", CONDITION_SUBQUERY, 1)}).get());
    Impl(a.get())->m_ConditionHistory.emplace_back(" (x ) ");
    Impl(b.get())->m_ConditionHistory.emplace_back(" (y ) ");
    LONG ret = 0;
    // ClearConditionHistory follows the sub-query names into the other commands of the file and
    // clears their history as well; it has to come back even though the names form a cycle.
    ASSERT_EQ(a->ClearConditionHistory(f.Dispatch(), &ret), S_OK);
    EXPECT_EQ(ret, 1);
    EXPECT_TRUE(Impl(a.get())->m_ConditionHistory.empty());
    EXPECT_TRUE(Impl(b.get())->m_ConditionHistory.empty());

    // Commands used as tables, here also in a circle.
    auto c = f.Add("C");
    auto d = f.Add("D");
    auto commandTable = [](ICommandInfo* owner, const char* name) {
        auto table = Create<ITableInfo>(CLSID_TableInfo);
        // Tables under this owner name stand for commands of the file, which is how clearing C
        // reaches D.
        table->put_OwnerName(BSTR("コマンドリスト"));
        table->put_TableName(BSTR(name));
        table->put_TableOrgName(BSTR(name));
        Impl(owner)->m_Tables.Add(table.get());
    };
    commandTable(c.get(), "D");
    commandTable(d.get(), "C");
    Impl(c.get())->m_ConditionHistory.emplace_back(" (x ) ");
    Impl(d.get())->m_ConditionHistory.emplace_back(" (y ) ");
    // The variable display texts are cleared together with the history.
    Impl(d.get())->m_VariableDisplays.emplace_back("v");
    ASSERT_EQ(c->ClearConditionHistory(f.Dispatch(), &ret), S_OK);
    EXPECT_TRUE(Impl(d.get())->m_ConditionHistory.empty());
    EXPECT_TRUE(Impl(d.get())->m_VariableDisplays.empty());

    // Without a command file only the command itself is cleared.
    Impl(d.get())->m_ConditionHistory.emplace_back(" (y ) ");
    // With no file the names cannot be followed, so D keeps the entry added just before.
    ASSERT_EQ(c->ClearConditionHistory(nullptr, &ret), S_OK);
    EXPECT_EQ(Impl(d.get())->m_ConditionHistory.size(), 1u);
}

TEST(ItemConditions, UpdateKeysAndDeletingConditions) {
    auto cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    CCommandInfo* impl = Impl(cmd.get());
    // ret starts at 5 so the 0 that IsExistUpdateKey writes can be seen.
    LONG ret = 5;
    cmd->IsExistUpdateKey(&ret);
    EXPECT_EQ(ret, 0);
    auto plain = ColumnWith({});
    auto keyed =
        ColumnWith({Condition(0, "1", CONDITION_NORMAL), Condition(0, "", CONDITION_NORMAL, 0, 1)});
    impl->m_Columns.Add(plain.get());
    impl->m_Columns.Add(keyed.get());
    keyed->put_UpdateKey(1);
    cmd->IsExistUpdateKey(&ret);
    EXPECT_EQ(ret, 1);

    // Column index 2 lies past the two columns and -1 is negative; both give 0.
    cmd->DeleteColumnCondition(2, 0, &ret);
    EXPECT_EQ(ret, 0);
    cmd->DeleteColumnCondition(-1, 0, &ret);
    EXPECT_EQ(ret, 0);
    // A column that has no conditions still reports 1.
    cmd->DeleteColumnCondition(0, 1, &ret);  // no conditions
    EXPECT_EQ(ret, 1);
    // With 1 as the second argument both conditions of column 1 go, as the count of 0 below shows.
    cmd->DeleteColumnCondition(1, 1, &ret);
    EXPECT_EQ(ret, 1);
    LONG n = 9;
    keyed->GetConditionNum(&n);
    EXPECT_EQ(n, 0);
}

TEST(ItemConditions, PolicyConditionsOfATable) {
    File f;
    auto data = FakeVantorData::Make();
    f.file->put_VantorData(data->Dispatch());
    auto cmd = f.Add("C");
    data->m_AliasSetLoaded = true;
    data->m_AliasConditions[{"SCOTT", "EMP"}] = {
        {"DEPTNO", TYPE_NUM, 0, 0, "10", 1, 0}, {"ENAME", TYPE_SBCS, 1, 6, "O'X", 0, 0},
        {"NAME", TYPE_DBCS, 0, 13, "A%", 0, 0}, {"JOB", TYPE_SBCS, 0, 17, "'A','B'", 0, 0},
        {"MGR", TYPE_NUM, 0, 14, "", 0, 1},
    };
    Tokens t;
    Building building(cmd.get());
    // The group comes wrapped in parentheses after " AND ". Policy values go into the text as
    // stored: O'X is not doubled, unlike an entered value.
    sql::AppendAliasConditions(building.b, "SCOTT", "EMP", "WOW01", t);
    EXPECT_EQ(Joined(t),
              " AND |(WOW01.\"DEPTNO\" = 10| OR |WOW01.\"ENAME\" ='O'X'| AND |"
              "WOW01.\"NAME\"  NOT LIKE N'A%'| AND |WOW01.\"JOB\"  NOT  IN('A','B' )| AND |"
              "WOW01.\"MGR\"  IS NULL)");
    Tokens none;
    // An empty table name matches no entry of the map, so no tokens are added, not even the
    // leading AND.
    sql::AppendAliasConditions(building.b, "SCOTT", "", "WOW01", none);
    EXPECT_TRUE(none.empty());
}

TEST(ItemConditions, DefaultsFollowTheDataObject) {
    File f;
    auto data = FakeVantorData::Make();
    f.file->put_VantorData(data->Dispatch());
    auto cmd = f.Add("C");
    CCommandInfo* impl = Impl(cmd.get());
    sql::AliasMap aliases;
    // The default taken is shown as the variable's display text, as
    // written: its quotes are doubled only in the statement.
    auto cond = Condition(6, "D'X", CONDITION_NORMAL, 0, 1);
    // The variable identifier links the condition to the default that the data object supplies.
    cond->put_VariableID(7);
    impl->m_Columns.Add(ColumnWith({cond}).get());
    LONG variables = 0;
    {
        Building building(cmd.get());
        Tokens t = BuildTokens(building, ItemWith(cond), "q", aliases, variables);
        // After Finish the command holds the display text of the one variable condition met.
        building.Finish();
        EXPECT_EQ(Joined(t), "q= 'D''X'");
    }
    ASSERT_EQ(impl->m_VariableDisplays.size(), 1u);
    EXPECT_EQ(impl->m_VariableDisplays[0], "D'X");
    // With m_UseDefaultValue at 0 there is no value for the variable condition, so the item adds
    // no tokens at all and puts no condition on the rows.
    data->m_UseDefaultValue = 0;
    variables = 0;
    Building building(cmd.get());
    Tokens t = BuildTokens(building, ItemWith(Condition(0, "5", CONDITION_NORMAL, 0, 1)), "q",
                           aliases, variables);
    EXPECT_TRUE(t.empty());
}

TEST(ReferenceText, NamesOfTheCommandsTables) {
    auto cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    CCommandInfo* impl = Impl(cmd.get());
    impl->m_DBKind = DB_ORACLE;
    auto table = Create<ITableInfo>(CLSID_TableInfo);
    table->put_OwnerName(BSTR("OWNER1"));
    table->put_TableName(BSTR("ORDERS"));
    // References name a column by its explanation, so PRICE_JPY and the multibyte explanation have
    // to resolve to PRICE and NAME.
    for (auto [name, explanation] : {std::pair{"PRICE", "PRICE_JPY"}, {"NAME", "名前"}}) {
        auto col = Create<IColumnInfo>(CLSID_ColumnInfo);
        col->put_ColumnName(BSTR(name));
        col->put_Explanation(BSTR(explanation));
        LONG ret = 0;
        table->AddColumn(col.get(), &ret);
    }
    impl->m_Tables.Add(table.get());
    Building building(cmd.get());
    sql::AliasMap aliases;
    // The first entry of the alias map is the table that gets WOW01.
    aliases.Add("\"OWNER1\".\"ORDERS\"");
    EXPECT_EQ(sql::ResolveReferenceText(building.b, "OWNER1.ORDERS.PRICE_JPY * 1.1", true, aliases),
              "WOW01.\"PRICE\" * 1.1");
    // The quoted 'A.B' is left as it is and not read as a reference.
    EXPECT_EQ(sql::ResolveReferenceText(building.b, "OWNER1.ORDERS.名前 || 'A.B'", true, aliases),
              "WOW01.\"NAME\" || 'A.B'");
    sql::AliasMap none;
    // With no alias for the table the owner is kept as written, and the table and column names are
    // quoted.
    EXPECT_EQ(sql::ResolveReferenceText(building.b, "OWNER1.ORDERS.PRICE", true, none),
              "OWNER1.\"ORDERS\".\"PRICE\"");

    // A reference condition is rewritten, not quoted.
    auto cond = Condition(3, "OWNER1.ORDERS.PRICE+1", CONDITION_REFERENCE);
    cond->put_Reference(1);
    LONG variables = 0;
    // The owner OWNER1 is passed with the item; code 3 gives ">", and the reference text follows
    // it with no quotes.
    Tokens t = BuildTokens(building, ItemWith(cond, TYPE_NUM, "OWNER1"), "WOW02.\"COST\"", aliases,
                           variables);
    EXPECT_EQ(Joined(t), "WOW02.\"COST\">WOW01.\"PRICE\"+1");
}

}  // namespace
