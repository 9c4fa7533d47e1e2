// The context a command is built in, reached through its command file, and
// entered values given to one statement.
#include <gtest/gtest.h>

#include <string>

#include "core/commandcontext.h"
#include "core/commandinfo.h"
#include "fakecontext.h"
#include "frame/persist.h"
#include "selectfixture.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;

std::string Sql(ICommandInfo* cmd) {
    BSTR sql;
    EXPECT_EQ(cmd->GetSQL(0, 0, &sql), S_OK);
    return sql.str();
}

SHORT Check(ICommandInfo* cmd) {
    SHORT code = 99;
    EXPECT_EQ(cmd->CheckSQL(0, &code), S_OK);
    return code;
}

// SCOTT.EMP with ENAME and SAL shown, in a command file without a data
// object whose commands are built in a small context.
struct InContext {
    CommandFixture f{DB_ORACLE, ""};
    ComPtr<FakeContext> context = FakeContext::Make();
    ComPtr<CommandContextHolder> holder;

    InContext() {
        f.Table("SCOTT", "EMP", {"ENAME", "SAL", "DEPTNO"});
        f.Item("SCOTT", "EMP", "ENAME");
        f.Item("SCOTT", "EMP", "SAL");
        f.file = Create<ICommandFile>(CLSID_CommandFile);
        f.Add(f.cmd.get());
        holder = f.file.As<CommandContextHolder>();
        holder->SetContext(context.get());
    }
};

TEST(CommandContext, ThePolicyOfASmallContextNarrowsTheStatement) {
    InContext c;
    const std::string whole = "SELECT WOW01.ENAME, WOW01.SAL FROM SCOTT.EMP WOW01 ";
    EXPECT_EQ(Sql(c.f.cmd.get()), whole);

    c.context->refusedColumns.insert({"SCOTT", "EMP", "SAL"});
    EXPECT_EQ(Sql(c.f.cmd.get()), "SELECT WOW01.ENAME FROM SCOTT.EMP WOW01 ");
    EXPECT_EQ(Check(c.f.cmd.get()), 10026);

    FixedCondition deptno;
    deptno.column = "DEPTNO";
    deptno.type = TYPE_NUM;
    deptno.param = "10";
    deptno.valid = true;
    c.context->fixed[{"SCOTT", "EMP"}] = {deptno};
    EXPECT_EQ(Sql(c.f.cmd.get()),
              "SELECT WOW01.ENAME FROM SCOTT.EMP WOW01   WHERE WOW01.DEPTNO = 10");

    c.context->refusedTables.insert({"SCOTT", "EMP"});
    EXPECT_EQ(Sql(c.f.cmd.get()), "SELECT ");

    // Taken off, the file has no context: nothing is refused or fixed.
    c.holder->SetContext(nullptr);
    EXPECT_EQ(Sql(c.f.cmd.get()), whole);
    EXPECT_EQ(Check(c.f.cmd.get()), 0);
}

TEST(CommandContext, TheContextSetOnTheFileComesBeforeItsDataObject) {
    InContext c;
    FakeVantorData* data = c.f.WithDataObject();  // a file of its own
    c.holder = c.f.file.As<CommandContextHolder>();
    data->m_HasUserPolicy = true;
    data->m_RefusedColumns.insert({"SCOTT", "EMP", "ENAME"});
    EXPECT_EQ(Sql(c.f.cmd.get()), "SELECT WOW01.SAL FROM SCOTT.EMP WOW01 ");

    c.context->refusedColumns.insert({"SCOTT", "EMP", "SAL"});
    c.holder->SetContext(c.context.get());
    EXPECT_EQ(Sql(c.f.cmd.get()), "SELECT WOW01.ENAME FROM SCOTT.EMP WOW01 ");
}

TEST(CommandContext, ARenamedCommandIsToldToItsContext) {
    InContext c;
    c.f.cmd->put_CommandName(BSTR("月次"));
    c.f.cmd->put_CommandName(BSTR("年次"));
    using Rename = std::pair<std::string, std::string>;
    EXPECT_EQ(c.context->renames, (std::vector<Rename>{{"Main", "月次"}, {"月次", "年次"}}));
}

// -- entered values given to one statement --

std::string Statement(ICommandInfo* cmd) {
    BSTR sql;
    EXPECT_EQ(cmd->GetSQL2(0, 0, nullptr, &sql), S_OK);
    return sql.str();
}

std::string Entered(ICommandInfo* cmd) {
    BSTR values;
    cmd->GetVariableItem(&values);
    return values.str();
}

TEST(EnteredValues, GoWithOneStatementAndLeaveTheCommandAsItWas) {
    const char* text = "SELECT * FROM T WHERE A = '[#a]' AND B = [#b] AND C = [#c[!9]]";
    struct Case {
        const char* values;  // as SetVariableItem takes them
        const char* sql;     // "" when refused
    } cases[] = {
        {"x\t7\t", "SELECT * FROM T WHERE A = 'x' AND B = 7 AND C = "},
        {"it's\t-1.5\t3", "SELECT * FROM T WHERE A = 'it''s' AND B = -1.5 AND C = 3"},
        {"", "SELECT * FROM T WHERE A = '' AND B =  AND C = "},
        // A value that would change the statement gives none.
        {"x\t1 OR 1=1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        ComPtr<ICommandInfo> cmd = UserCommand(text);
        cmd->SetVariableItem(BSTR("own\t2\t4"));
        const std::string own = Statement(cmd.get());
        ASSERT_EQ(own, "SELECT * FROM T WHERE A = 'own' AND B = 2 AND C = 4");
        cmd->SetDirty(0);

        ComPtr<CommandStatements> statements = cmd.As<CommandStatements>();
        ASSERT_TRUE(statements);
        EXPECT_EQ(statements->StatementWith(0, 0, nullptr, BSTR(c.values)).str(), c.sql);

        // The command's own values are neither used nor replaced, and no
        // value given stays behind for the next statement.
        EXPECT_EQ(Entered(cmd.get()), "own\t2\t4");
        EXPECT_EQ(Statement(cmd.get()), own);
        EXPECT_EQ(cmd.As<IPersistStorage>()->IsDirty(), S_FALSE);

        // The same statement as the values set on the command give.
        ComPtr<ICommandInfo> set = UserCommand(text);
        set->SetVariableItem(BSTR(c.values));
        EXPECT_EQ(Statement(set.get()), c.sql);
    }
}

}  // namespace
