// Join groups and outer joins of a command, on table and column numbers.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "command/commandinfo.h"
#include "core/commandinfo.h"
#include "joinstate.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;

// Reaches the implementation's members (m_JoinGroups, m_fDirty, CheckJoinConnection) that the
// interface does not offer; the cast holds only for objects made from CLSID_CommandInfo, as every
// command in these tests is.
CCommandInfo* Impl(ICommandInfo* cmd) {
    return static_cast<CCommandInfo*>(cmd);
}

struct Step {
    const char* what;
    std::function<LONG(ICommandInfo*)> op;
    LONG result;
    const char* state;
};

// Seeds the result with -9 so that a call that writes nothing shows up as -9 rather than as a
// plausible 0 or 1; the other wrappers do the same.
LONG Add(ICommandInfo* c, LONG t1, LONG c1, LONG t2, LONG c2, LONG kind) {
    LONG r = -9;
    c->AddTableJoin(t1, c1, t2, c2, kind, &r);
    return r;
}
// Every entry gets the column name "C"; cancel, when given, receives the column the call replaces.
LONG Set(ICommandInfo* c, LONG join, LONG t, LONG col, DATA_TYPE type, LONG* cancel = nullptr) {
    LONG r = -9;
    c->SetTableJoin(join, t, col, BSTR("C"), type, cancel, &r);
    return r;
}
LONG Cancel(ICommandInfo* c, LONG join, LONG t, LONG col) {
    LONG r = -9;
    c->CancelTableJoin(join, t, col, &r);
    return r;
}
LONG Cancel2(ICommandInfo* c, LONG t1, LONG c1, LONG t2, LONG c2) {
    LONG r = -9;
    c->CancelTableJoin2(t1, c1, t2, c2, &r);
    return r;
}
// Unpacks ten values in order; the steps pass the old join's two columns and kind first and the
// new join's after, so {1,0,2,0,0, 1,1,5,5,0} turns the inner join 1.0-2.0 into 1.1-5.5. The
// vector must hold at least ten values.
LONG Change(ICommandInfo* c, std::vector<LONG> a) {
    LONG r = -9;
    c->ChangeJoin(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], &r);
    return r;
}

// One command taken through the join members; each row shows what the call
// answers and the groups and outer joins after it.
TEST(CommandJoins, ScenarioOfGroupAndPairMembers) {
    // The steps share one command and run in order, so each row's expected state starts from the
    // state the row before left; inserting or removing a row changes what every later row sees.
    const std::vector<Step> steps = {
        {"inner join of two columns", [](auto* c) { return Add(c, 0, 1, 1, 2, 0); }, 1,
         "[0.1 1.2]"},
        {"the same join again", [](auto* c) { return Add(c, 0, 1, 1, 2, 0); }, 0, "[0.1 1.2]"},
        {"the same columns as an outer join get a group of their own",
         [](auto* c) { return Add(c, 0, 1, 1, 2, 1); }, 1, "[0.1 1.2] [0.1 1.2] | 0.1-1.2:1"},
        {"the outer join exists in either order",
         [](auto* c) {
             LONG r;
             // The outer join was stored as 0.1-1.2 with kind 1; asking with the tables swapped
             // and kind 2 still answers 1.
             c->IsExistTableJoin(1, 2, 0, 1, 2, &r);
             return r;
         },
         1, "[0.1 1.2] [0.1 1.2] | 0.1-1.2:1"},
        {"cancelling the pair removes the first group's slot and the outer join",
         [](auto* c) { return Cancel2(c, 1, 2, 0, 1); }, 1, "[0.1 1.2]"},
        {"a set into join 3 appends empty slots",
         [](auto* c) { return Set(c, 3, 2, 4, TYPE_SBCS); }, 1, "[0.1 1.2] - - [2.4]"},
        {"a second table's column joins the group",
         [](auto* c) { return Set(c, 3, 3, 1, TYPE_SBCS); }, 1, "[0.1 1.2] - - [2.4 3.1]"},
        {"another column of table 2 replaces column 4; the partner stays",
         [](auto* c) {
             // The slot already holds a column of table 2, so setting 2.5 replaces it and writes
             // the replaced column, 4, to cancelled; the new entry goes after the partner 3.1.
             LONG cancelled = -9;
             LONG r = Set(c, 3, 2, 5, TYPE_SBCS, &cancelled);
             EXPECT_EQ(cancelled, 4);
             return r;
         },
         1, "[0.1 1.2] - - [3.1 2.5]"},
        {"a column of another data type is refused",
         [](auto* c) { return Set(c, 3, 4, 0, TYPE_NUM); }, 0, "[0.1 1.2] - - [3.1 2.5]"},
        {"a column already in the group", [](auto* c) { return Set(c, 3, 3, 1, TYPE_SBCS); }, 1,
         "[0.1 1.2] - - [3.1 2.5]"},
        {"cancelling one of two entries empties the slot, keeping the slot count",
         [](auto* c) { return Cancel(c, 3, 3, 1); }, 1, "[0.1 1.2] - - -"},
        {"cancelling in an empty slot", [](auto* c) { return Cancel(c, 3, 2, 5); }, 0,
         "[0.1 1.2] - - -"},
        {"a join number beyond the slots", [](auto* c) { return Cancel(c, 4, 0, 1); }, 0,
         "[0.1 1.2] - - -"},
        {"a negative join number", [](auto* c) { return Cancel(c, -2, 0, 1); }, 0,
         "[0.1 1.2] - - -"},
        {"(-1, -1, -1) removes the empty slots", [](auto* c) { return Cancel(c, -1, -1, -1); }, 1,
         "[0.1 1.2]"},
        {"a chain of four columns",
         [](auto* c) {
             // Bitwise & makes every one of the four calls run and gives 1 only when each of them
             // answered 1.
             return Set(c, 1, 1, 0, TYPE_NUM) & Set(c, 1, 2, 0, TYPE_NUM) &
                    Set(c, 1, 3, 0, TYPE_NUM) & Set(c, 1, 4, 0, TYPE_NUM);
         },
         1, "[0.1 1.2] [1.0 2.0 3.0 4.0]"},
        {"cancelling its middle link splits it", [](auto* c) { return Cancel2(c, 3, 0, 2, 0); }, 1,
         "[0.1 1.2] [1.0 2.0] [3.0 4.0]"},
        {"a pair that is no link cancels nothing", [](auto* c) { return Cancel2(c, 1, 0, 4, 0); },
         1, "[0.1 1.2] [1.0 2.0] [3.0 4.0]"},
        {"an inner join becomes another inner join",
         [](auto* c) {
             // The old group [1.0 2.0] goes and the new pair is appended as a group at the end,
             // which leaves [3.0 4.0] second.
             return Change(c, {1, 0, 2, 0, 0, 1, 1, 5, 5, 0});
         },
         1, "[0.1 1.2] [3.0 4.0] [1.1 5.5]"},
        {"an inner join gains an outer join",
         [](auto* c) {
             // Same columns with the kind changed from 0 to 2: the group stays and only an outer
             // join record is added.
             return Change(c, {3, 0, 4, 0, 0, 3, 0, 4, 0, 2});
         },
         1, "[0.1 1.2] [3.0 4.0] [1.1 5.5] | 3.0-4.0:2"},
        {"the outer join changes its columns and kind",
         [](auto* c) {
             // The old outer join is named from table 4's side with kind 2 and still matches the
             // record 3.0-4.0:2, which is rewritten as 3.0-4.1 with kind 1.
             return Change(c, {4, 0, 3, 0, 2, 3, 0, 4, 1, 1});
         },
         1, "[0.1 1.2] [3.0 4.0] [1.1 5.5] | 3.0-4.1:1"},
        {"the outer join is taken back to inner",
         [](auto* c) {
             // Going from kind 1 to kind 0 drops the outer join record; the inner group [3.0 4.0]
             // is untouched.
             return Change(c, {3, 0, 4, 1, 1, 3, 0, 4, 1, 0});
         },
         1, "[0.1 1.2] [3.0 4.0] [1.1 5.5]"},
        {"an outer join that does not exist changes nothing",
         [](auto* c) {
             // The same arguments as the row before, but the outer join 3.0-4.1 no longer exists,
             // so the call answers 0.
             return Change(c, {3, 0, 4, 1, 1, 3, 0, 4, 1, 0});
         },
         0, "[0.1 1.2] [3.0 4.0] [1.1 5.5]"},
        {"an inner join that does not exist changes nothing",
         [](auto* c) {
             // Tables 7 and 8 appear in no group, so nothing matches and the state stays.
             return Change(c, {7, 0, 8, 0, 0, 1, 1, 2, 2, 0});
         },
         0, "[0.1 1.2] [3.0 4.0] [1.1 5.5]"},
        {"the table form drops a table from every join",
         [](auto* c) { return Cancel(c, -1, 1, 0); }, 1, "- [3.0 4.0] -"},
    };
    ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    ASSERT_TRUE(cmd);
    // Each row checks both the answer and the whole join state, so a call that answers right but
    // changes the wrong slot still fails.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.op(cmd.get()), step.result);
        EXPECT_EQ(JoinState(cmd.get()), step.state);
    }
}

TEST(CommandJoins, QueriesByColumnAndTable) {
    ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    ASSERT_TRUE(cmd);
    // Setting join 2 creates slots 0 and 1 empty in front of it.
    Set(cmd.get(), 2, 1, 0, TYPE_SBCS);
    Set(cmd.get(), 2, 1, 3, TYPE_SBCS);  // replaces column 0 of table 1
    // Appended as slot 3, so column 1.3 ends up in two groups.
    Add(cmd.get(), 1, 3, 2, 0, 0);
    EXPECT_EQ(JoinState(cmd.get()), "- - [1.3] [1.3 2.0]");
    struct {
        LONG t, c, join;
    } columns[] = {{1, 3, 2}, {2, 0, 3}, {1, 0, -1}, {9, 9, -1}};
    // 1.3 sits in slots 2 and 3 and the answer is 2, the first of them; 1.0 was replaced and 9.9
    // never set, so both answer -1.
    for (auto& q : columns) {
        LONG join = -9;
        cmd->IsColumnJoined(q.t, q.c, &join);
        EXPECT_EQ(join, q.join) << q.t << "." << q.c;
    }
    struct {
        LONG t1, t2, join;
    } tables[] = {{1, 2, 3}, {2, 1, 3}, {1, 1, -1}, {0, 1, -1}};
    // Slot 3 joins tables 1 and 2 in either order; a table with itself, and table 0, which is in
    // no group, answer -1.
    for (auto& q : tables) {
        LONG join = -9;
        cmd->IsTableJoined(q.t1, q.t2, &join);
        EXPECT_EQ(join, q.join) << q.t1 << "," << q.t2;
    }
    // Two columns of one table in one group are still no join of the table
    // with itself.
    Set(cmd.get(), 4, 1, 7, TYPE_NUM);
    // An inner join of table 1's columns 7 and 8, while slot 4 already holds 1.7.
    Add(cmd.get(), 1, 7, 1, 8, 0);
    LONG join = -9;
    cmd->IsTableJoined(1, 1, &join);
    EXPECT_EQ(join, -1);
}

TEST(CommandJoins, MissingGroupsAndEntriesWriteNothing) {
    ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    ASSERT_TRUE(cmd);
    // Slot 0 stays empty and slot 1 holds the single entry 0.1.
    Set(cmd.get(), 1, 0, 1, TYPE_SBCS);
    struct {
        LONG join, index;
    } cases[] = {{0, 0}, {1, 1}, {1, -1}, {2, 0}, {-1, 0}, {0x7FFFFFFF, 0}};
    // The cases cover an empty slot, an index past the one entry, a negative index, a join past
    // the slots, a negative join and the largest LONG; every output keeps its seed.
    for (auto& q : cases) {
        LONG t = -9, c = -9;
        BSTR name("unchanged");
        DATA_TYPE type = TYPE_TIME;
        cmd->GetJoinInfo(q.join, q.index, &t, &c, &name, &type);
        EXPECT_EQ(t, -9) << q.join << "/" << q.index;
        EXPECT_EQ(c, -9);
        EXPECT_EQ(name, "unchanged");
        EXPECT_EQ(type, TYPE_TIME);
        LONG n = -9;
        cmd->GetJoinNum(q.join, &n);
        // The entry count is 1 for slot 1 and 0 for every other case, out-of-range join numbers
        // included.
        EXPECT_EQ(n, q.join == 1 ? 1 : 0);
    }
    LONG t = -9;
    BSTR name;
    DATA_TYPE type = TYPE_UNKNOWN;
    // A null column pointer is allowed and the other outputs are still written.
    cmd->GetJoinInfo(1, 0, &t, nullptr, &name, &type);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(name, "C");
    EXPECT_EQ(type, TYPE_SBCS);
}

TEST(CommandJoins, SlotLimit) {
    ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    ASSERT_TRUE(cmd);
    // Join numbers that are negative or far beyond the limit are refused
    // without growing the list.
    EXPECT_EQ(Set(cmd.get(), -1, 0, 0, TYPE_SBCS), 0);
    EXPECT_EQ(Set(cmd.get(), 64, 0, 0, TYPE_SBCS), 0);
    EXPECT_EQ(Set(cmd.get(), 0x7FFFFFFF, 0, 0, TYPE_SBCS), 0);
    LONG slots = -1;
    cmd->GetJoinKindNum(&slots);
    EXPECT_EQ(slots, 0);

    // Slot 63 may be set: 64 slots, empty ones included, and no more groups.
    EXPECT_EQ(Set(cmd.get(), 63, 0, 0, TYPE_SBCS), 1);
    // With the list at 64 slots, adding answers 0 although 63 of them are empty.
    EXPECT_EQ(Add(cmd.get(), 0, 1, 1, 1, 0), 0);
    // Removing the empty slots leaves the one group [0.0], so the loop's 63 adds bring the count
    // back to 64.
    EXPECT_EQ(Cancel(cmd.get(), -1, -1, -1), 1);
    for (LONG i = 1; i < 64; ++i) ASSERT_EQ(Add(cmd.get(), 0, i, 1, i, 0), 1) << i;
    // A 65th pair is refused whether inner or outer; the outer form needs a group too, so no outer
    // record is written either.
    EXPECT_EQ(Add(cmd.get(), 0, 99, 1, 99, 0), 0);
    EXPECT_EQ(Add(cmd.get(), 0, 99, 1, 99, 1), 0);
    cmd->GetJoinKindNum(&slots);
    EXPECT_EQ(slots, 64);
    LONG outers = -1;
    cmd->GetOuterJoinNum(&outers);
    EXPECT_EQ(outers, 0);
    // A join number the list holds may still be set.
    EXPECT_EQ(Set(cmd.get(), 63, 2, 2, TYPE_UNKNOWN), 1);
    // Every group holds table 0 and join 63 now adds table 2 beside tables 0 and 1, so all tables
    // connect and the check answers 0.
    EXPECT_EQ(Impl(cmd.get())->CheckJoinConnection(), 0);

    // More slots than that come only from stored commands: no join is added
    // to them, and the command cannot be turned into SQL.
    Impl(cmd.get())->m_JoinGroups.resize(65);
    // The longer list is refused by Add and by the connection check alike, even though its extra
    // slot is empty.
    EXPECT_EQ(Add(cmd.get(), 0, 99, 1, 99, 0), 0);
    EXPECT_EQ(Impl(cmd.get())->CheckJoinConnection(), -82);
}

TEST(CommandJoins, ChangeJoinStaysWithinTheLimit) {
    ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    ASSERT_TRUE(cmd);
    // A chain of four in group 0, then 62 more groups: cutting its middle link
    // and adding the new join would need 66 slots.
    for (LONG t = 0; t < 4; ++t) Set(cmd.get(), 0, t, 0, TYPE_NUM);
    // Groups 1 to 63 each join 0.i with 1.i, so with the chain in group 0 the list is full at 64.
    for (LONG i = 1; i < 64; ++i) ASSERT_EQ(Add(cmd.get(), 0, i, 1, i, 0), 1);
    const std::string before = JoinState(cmd.get());
    // The state is compared with the snapshot to show that the refused change did not split the
    // chain either.
    EXPECT_EQ(Change(cmd.get(), {1, 0, 2, 0, 0, 5, 5, 6, 6, 0}), 0);
    EXPECT_EQ(JoinState(cmd.get()), before);
    // Cutting the last link frees nothing either, but keeps the count: the
    // new join needs one more slot than the 64 there are.
    EXPECT_EQ(Change(cmd.get(), {2, 0, 3, 0, 0, 5, 5, 6, 6, 0}), 0);
    // The only link of a two-entry group frees its slot for the new join.
    EXPECT_EQ(Change(cmd.get(), {0, 5, 1, 5, 0, 5, 5, 6, 6, 0}), 1);
    LONG slots = 0;
    cmd->GetJoinKindNum(&slots);
    EXPECT_EQ(slots, 64);
    LONG joined = 0;
    // The new join is asked for from table 6's side.
    cmd->IsExistTableJoin(6, 6, 5, 5, 0, &joined);
    EXPECT_EQ(joined, 1);
}

TEST(CommandJoins, ConnectionCheck) {
    struct Case {
        const char* what;
        std::vector<std::vector<LONG>> groups;  // table numbers; empty = empty slot
        LONG result;
    } cases[] = {
        {"no groups", {}, 0},
        {"one group", {{0, 1}}, 0},
        {"two islands", {{0, 1}, {2, 3}}, -11},
        {"bridged islands", {{0, 1}, {2, 3}, {1, 2}}, 0},
        {"bridge listed first", {{1, 2}, {0, 1}, {2, 3}}, 0},
        {"empty slots do not count", {{}, {0, 1}, {}, {1, 4}}, 0},
        {"a single entry of an unjoined table", {{0, 1}, {5}}, -11},
        {"tables from 32 up are told apart", {{32, 33}, {34, 35}}, -11},
        {"tables from 32 up link groups", {{0, 40}, {40, 41}}, 0},
        {"low and high table numbers stay apart", {{0, 1}, {32, 64}}, -11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh command per case, so the groups of one case do not carry into the next.
        ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
        ASSERT_TRUE(cmd);
        // The groups are written straight into the list; every entry is column 0 named C of
        // TYPE_NUM, so only the table numbers decide the result.
        auto& groups = Impl(cmd.get())->m_JoinGroups;
        for (const auto& tables : c.groups) {
            // An empty table list stands for an empty slot, written as a null element.
            if (tables.empty()) {
                groups.emplace_back();
                continue;
            }
            auto group = std::make_unique<JoinGroup>();
            for (LONG t : tables) group->push_back(JoinColumn{t, 0, BSTR("C"), TYPE_NUM});
            groups.push_back(std::move(group));
        }
        EXPECT_EQ(Impl(cmd.get())->CheckJoinConnection(), c.result);
    }
}

TEST(CommandJoins, OuterJoinList) {
    ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    ASSERT_TRUE(cmd);
    // Seeds OUTER_RIGHT so a query that finds no record is seen to write OUTER_EQUAL.
    auto kindOf = [&](LONG t1, LONG c1, LONG t2, LONG c2) {
        OUTERJOIN_KIND kind = OUTER_RIGHT;
        cmd->IsColumnOuterJoined(t1, c1, t2, c2, &kind);
        return kind;
    };
    cmd->SetOuterJoin(0, 1, 2, 3, OUTER_LEFT);
    EXPECT_EQ(kindOf(0, 1, 2, 3), OUTER_LEFT);
    // Asked the other way round, the stored left join answers right.
    EXPECT_EQ(kindOf(2, 3, 0, 1), OUTER_RIGHT);
    // A pair with no record answers OUTER_EQUAL.
    EXPECT_EQ(kindOf(0, 1, 2, 4), OUTER_EQUAL);
    // Asked the other way round, the record keeps its order and takes the kind.
    cmd->SetOuterJoin(2, 3, 0, 1, OUTER_RIGHT);
    EXPECT_EQ(JoinState(cmd.get()), " | 0.1-2.3:2");
    EXPECT_EQ(kindOf(0, 1, 2, 3), OUTER_RIGHT);
    // Kind 0 appends a record for a new pair and deletes an existing one.
    cmd->SetOuterJoin(4, 0, 5, 0, OUTER_EQUAL);
    EXPECT_EQ(JoinState(cmd.get()), " | 0.1-2.3:2 | 4.0-5.0:0");
    cmd->SetOuterJoin(5, 0, 4, 0, OUTER_EQUAL);
    EXPECT_EQ(JoinState(cmd.get()), " | 0.1-2.3:2");
    // Two columns of one table number: the order is that of the columns.
    cmd->SetOuterJoin(3, 1, 3, 2, OUTER_LEFT);
    EXPECT_EQ(kindOf(3, 1, 3, 2), OUTER_LEFT);
    EXPECT_EQ(kindOf(3, 2, 3, 1), OUTER_RIGHT);

    LONG t1 = -9, ok = -9;
    OUTERJOIN_KIND kind = OUTER_EQUAL;
    // Index 1 is the record 3.1-3.2, the 4.0-5.0 record having been deleted; null pointers are
    // allowed for the outputs not wanted.
    cmd->GetOuterJoinInfo(1, &t1, nullptr, nullptr, nullptr, &kind, &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(t1, 3);
    EXPECT_EQ(kind, OUTER_LEFT);
    // Out-of-range indices answer 0 and leave t1 at its seed.
    for (LONG index : {-1, 2, 0x7FFFFFFF}) {
        t1 = -9;
        cmd->GetOuterJoinInfo(index, &t1, nullptr, nullptr, nullptr, &kind, &ok);
        EXPECT_EQ(ok, 0);
        EXPECT_EQ(t1, -9);
    }
}

TEST(CommandJoins, RecordHelpersOfTheStatementBuilders) {
    OuterJoin left{3, 1, 1, 2, OUTER_LEFT};
    // With mode 0 the record {3,1,1,2,LEFT} is swapped so table 1 comes first, and LEFT becomes
    // RIGHT.
    CCommandInfo::NormalizeOuterJoin(left, 0);
    EXPECT_EQ(left.TableNo1, 1);
    EXPECT_EQ(left.ColumnNo1, 2);
    EXPECT_EQ(left.TableNo2, 3);
    EXPECT_EQ(left.OuterKind, OUTER_RIGHT);
    // Already in that order, a second call with 0 changes nothing.
    CCommandInfo::NormalizeOuterJoin(left, 0);
    EXPECT_EQ(left.TableNo1, 1);
    // Mode 1 swaps it back to table 3 first with LEFT; mode 2 then leaves it as it is.
    CCommandInfo::NormalizeOuterJoin(left, 1);
    EXPECT_EQ(left.TableNo1, 3);
    EXPECT_EQ(left.OuterKind, OUTER_LEFT);
    CCommandInfo::NormalizeOuterJoin(left, 2);
    EXPECT_EQ(left.TableNo1, 3);
    OuterJoin equal{0, 0, 1, 1, OUTER_EQUAL};
    // Swapping moves table 1 first and leaves OUTER_EQUAL as it was.
    CCommandInfo::SwapOuterJoin(equal);
    EXPECT_EQ(equal.TableNo1, 1);
    EXPECT_EQ(equal.OuterKind, OUTER_EQUAL);

    JoinGroup pair{{1, 2, BSTR("A"), TYPE_NUM}, {3, 1, BSTR("A"), TYPE_NUM}};
    // A two-entry group matches an outer join on the same two columns in either order.
    EXPECT_TRUE(CCommandInfo::IsSameAsOuterJoin(pair, OuterJoin{3, 1, 1, 2, OUTER_LEFT}));
    EXPECT_TRUE(CCommandInfo::IsSameAsOuterJoin(pair, OuterJoin{1, 2, 3, 1, OUTER_LEFT}));
    // Column 3.2 is not in the group, so there is no match.
    EXPECT_FALSE(CCommandInfo::IsSameAsOuterJoin(pair, OuterJoin{1, 2, 3, 2, OUTER_LEFT}));
    pair.push_back({4, 0, BSTR("A"), TYPE_NUM});
    // A third entry makes the group more than a pair, and nothing matches any more.
    EXPECT_FALSE(CCommandInfo::IsSameAsOuterJoin(pair, OuterJoin{1, 2, 3, 1, OUTER_LEFT}));
}

TEST(CommandJoins, EditsMarkTheCommandChanged) {
    ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    ASSERT_TRUE(cmd);
    auto dirty = [&] { return Impl(cmd.get())->m_fDirty; };
    // The first Add of a pair marks the command.
    Add(cmd.get(), 0, 1, 1, 1, 0);
    EXPECT_TRUE(dirty());
    cmd->SetDirty(0);
    // The duplicate Add answers 0 and leaves the mark cleared.
    EXPECT_EQ(Add(cmd.get(), 0, 1, 1, 1, 0), 0);
    EXPECT_FALSE(dirty());
    // The outer join on the same columns marks it again.
    cmd->SetOuterJoin(0, 1, 1, 1, OUTER_LEFT);
    EXPECT_TRUE(dirty());
    cmd->SetDirty(0);
    // Cancelling the pair, which here holds both a group and an outer join, marks it too.
    Cancel2(cmd.get(), 0, 1, 1, 1);
    EXPECT_TRUE(dirty());
}

}  // namespace
