// Commands that lead back to themselves, through sub-queries and commands
// used as tables: the one guard carried through every nested generation.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "fakeresolver.h"
#include "sql/checks.h"
#include "sql/unions.h"

namespace {

constexpr const char* kOwner = "コマンドリスト";

// A command over SCOTT.T with one displayed column X whose condition is a
// sub-query on the named command (none when subQuery is null).
std::shared_ptr<sql::Command> Command(const char* name, const char* subQuery) {
    auto c = std::make_shared<sql::Command>();
    c->identity = c.get();
    c->name = name;
    sql::Table table;
    table.present = true;
    table.owner = "SCOTT";
    table.name = table.orgName = "T";
    c->tables.push_back(table);
    sql::Item item;
    item.present = true;
    item.owner = "SCOTT";
    item.table = "T";
    item.column = "X";
    item.display = 1;
    item.dataType = TYPE_NUM;
    if (subQuery) {
        sql::Condition condition;
        condition.kind = CONDITION_SUBQUERY;
        condition.param = subQuery;
        condition.subQueryAny = 1;
        item.conditions.push_back(condition);
    }
    c->items.push_back(item);
    return c;
}

// A command that selects column Y of the named command, used as a table.
std::shared_ptr<sql::Command> OverCommand(const char* name, const char* used) {
    auto c = std::make_shared<sql::Command>();
    c->identity = c.get();
    c->name = name;
    sql::Table table;
    table.present = true;
    table.owner = kOwner;
    table.name = table.orgName = used;
    c->tables.push_back(table);
    sql::Item item;
    item.present = true;
    item.owner = kOwner;
    item.table = used;
    item.column = "Y";
    item.display = 1;
    c->items.push_back(item);
    return c;
}

struct File : sqltest::FakeResolver {
    File() {
        file = true;
        dialect = sql::Dialect(DB_ORACLE, RDB_NONE, DBMS_NONE, RDB_NONE, "\"");
    }
    void Add(std::shared_ptr<sql::Command> command) { commands[command->name] = command; }
    sql::Result Generate(const char* name) {
        sql::CycleGuard guard;
        sql::Result result;
        sql::GenerateStatement(dialect, *commands.at(name), *this, guard, 0, 0, true, true, result);
        return result;
    }
};

TEST(CycleGuard, SubQueriesThatLeadBackGiveNoStatement) {
    File f;
    f.Add(Command("A", "B"));
    f.Add(Command("B", "A"));
    const sql::Result a = f.Generate("A");
    // B is A's sub-query; B's own sub-query on A would close the circle.
    // Left out, it would let every row through: B has no statement, so
    // neither has A, and both report the cycle.
    EXPECT_FALSE(a.sql);
    EXPECT_EQ(a.check, sql::kCheckCommandCycle);
    EXPECT_EQ(f.lastChecks.at("B"), sql::kCheckCommandCycle);
    EXPECT_EQ(f.asked, (std::vector<std::string>{"statement B", "statement A"}));

    // A command that names itself.
    f.Add(Command("Self", "Self"));
    const sql::Result self = f.Generate("Self");
    EXPECT_FALSE(self.sql);
    EXPECT_EQ(self.check, sql::kCheckCommandCycle);

    // Its select alone matches nothing where the sub-query would stand.
    sql::CycleGuard guard;
    sql::Result select;
    sql::GenerateSelect(f.dialect, *f.commands.at("Self"), f, guard, 0, 0, select);
    EXPECT_EQ(*select.sql, "SELECT WOW01.\"X\" FROM \"SCOTT\".\"T\" WOW01   WHERE 1=0");
    EXPECT_EQ(select.check, sql::kCheckCommandCycle);
}

TEST(CycleGuard, CommandTablesThatLeadBackGiveNoStatement) {
    File f;
    f.Add(OverCommand("C", "D"));
    f.Add(OverCommand("D", "C"));
    const sql::Result c = f.Generate("C");
    // D is C's table; D's table C is being built: D has no statement, and
    // C, whose table D is, has none either.
    EXPECT_FALSE(c.sql);
    EXPECT_EQ(c.check, sql::kCheckCommandCycle);
    EXPECT_EQ(f.lastChecks.at("D"), sql::kCheckCommandCycle);
}

TEST(CycleGuard, ChecksFindCirclesAndPassChains) {
    File f;
    f.Add(Command("A", "B"));
    f.Add(Command("B", "A"));
    f.Add(Command("Chain1", "Chain2"));
    f.Add(Command("Chain2", nullptr));
    f.Add(OverCommand("C", "D"));
    f.Add(OverCommand("D", "C"));
    for (auto [name, code] : {std::pair{"A", sql::kCheckCommandCycle},
                              {"Chain1", sql::kCheckOk},
                              {"C", sql::kCheckCommandCycle}}) {
        EXPECT_EQ(sql::CheckCommand(f.dialect, *f.commands.at(name), f, 0), code) << name;
    }
    // Without a command file no other command is reached.
    f.file = false;
    EXPECT_EQ(sql::CheckCommand(f.dialect, *f.commands.at("A"), f, 0), sql::kCheckOk);
}

TEST(CycleGuard, UnionMembersAreSelectedWithTheirParameters) {
    File f;
    f.Add(Command("M1", nullptr));
    auto u = std::make_shared<sql::Command>();
    u->identity = u.get();
    u->name = "U";
    u->unionQuery = 1;
    for (const char* member : {"M1", "Gone", "M1"}) {
        sql::Table table;
        table.present = true;
        table.name = table.orgName = member;
        u->tables.push_back(table);
    }
    u->unionParams = {std::string("UNION"), std::string("UNION ALL"), std::string("UNION")};
    u->orderBy = std::string("1");
    f.Add(u);
    const sql::Result result = f.Generate("U");
    const std::string m1 = "SELECT WOW01.\"X\" FROM \"SCOTT\".\"T\" WOW01 ";
    EXPECT_EQ(*result.sql, m1 + " \r\nUNION \r\n " + m1 + " ORDER BY 1");
    EXPECT_EQ(result.check, sql::kCheckUnionMember);
    EXPECT_EQ(result.unionCounter, 2);
}

// A run's statement ends with the clause that reads without locks: after
// the whole statement (a union's ORDER BY included), never for update, and
// a statement that cannot be built stays without one rather than becoming
// the clause alone.
TEST(RunStatement, TheLockClauseEndsAReadThatCanBeBuilt) {
    File f;
    f.Add(Command("M", nullptr));
    f.Add(Command("A", "B"));
    f.Add(Command("B", "A"));
    auto u = std::make_shared<sql::Command>();
    u->identity = u.get();
    u->name = "U";
    u->unionQuery = 1;
    for (const char* member : {"M", "M"}) {
        sql::Table table;
        table.present = true;
        table.name = table.orgName = member;
        u->tables.push_back(table);
    }
    u->unionParams = {std::string("UNION"), std::string("UNION")};
    u->orderBy = std::string("1");
    f.Add(u);
    const std::string clause = " WITH OPTION LOCK_MODE(NO LOCK)";
    const std::string m = "SELECT WOW01.\"X\" FROM \"SCOTT\".\"T\" WOW01 ";
    struct Case {
        const char* name;
        const char* command;
        LONG forUpdate;
        std::string lockClause;
        std::optional<std::string> sql;
    } cases[] = {
        {"a read", "M", 0, clause, m + clause},
        {"a read for update", "M", 1, clause, std::nullopt},
        {"no clause asked", "M", 0, "", m},
        {"a union", "U", 0, clause, m + " \r\nUNION \r\n " + m + " ORDER BY 1" + clause},
        {"a cycle", "A", 0, clause, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql::CycleGuard guard;
        sql::Result result;
        sql::GenerateRunStatement(f.dialect, *f.commands.at(c.command), f, guard, 0, c.forUpdate,
                                  true, true, c.lockClause, result);
        if (c.forUpdate) {
            ASSERT_TRUE(result.sql);
            EXPECT_EQ(result.sql->find("LOCK_MODE"), std::string::npos) << *result.sql;
            continue;
        }
        EXPECT_EQ(result.sql, c.sql);
    }
}

}  // namespace
