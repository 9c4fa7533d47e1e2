// Union queries: the dialog's model (lists, insertion, the column-count
// check), creating, editing and cancelling through NewUnionQuery over the
// real command model, and the statement of two members run on SQLite.
#include "commandstest.h"
#include "core/ownerinfo.h"
#include "designer/commands/commands.h"
#include "testsupport/sqlite.h"

namespace {

using commandstest::Rig;
using designer::CUnionQueryDlg;

// Each row as name:kind, so one vector compares both the members and their kinds.
std::vector<std::string> Used(const CUnionQueryDlg& d) {
    std::vector<std::string> rows;
    for (const auto& r : d.usedRows) rows.push_back(r.name + ":" + r.kind);
    return rows;
}

// The available list comes from the map's keys, so it is in sorted key order, and the counts stay
// for the OK check. OnInitDialog runs last so the dialog starts from these lists.
CUnionQueryDlg Dialog(std::map<std::string, LONG> counts) {
    CUnionQueryDlg d;
    for (const auto& [name, count] : counts) d.available.push_back(name);
    d.columnCounts = std::move(counts);
    d.OnInitDialog();
    return d;
}

TEST(UnionQueryDialog, AddsBeforeTheSelectedRowAndKeepsButtonsInStep) {
    CUnionQueryDlg d = Dialog({{"A", 3}, {"B", 3}, {"C", 3}});
    // Nothing is selected yet, so every button is off.
    EXPECT_FALSE(d.addEnabled || d.removeEnabled || d.applyEnabled || d.removeAllEnabled);
    d.SelectAvailable(0);
    EXPECT_TRUE(d.addEnabled);
    d.Add();
    d.kindEdit = "UNION ALL";
    // A double-click adds like Add, taking the kind now in the edit box; one command may be used
    // twice.
    d.DoubleClickAvailable(0);  // twice is allowed
    EXPECT_EQ(Used(d), (std::vector<std::string>{"A:UNION", "A:UNION ALL"}));
    EXPECT_TRUE(d.removeAllEnabled);
    // With a used row selected, the command goes before it.
    d.SelectUsed(1);
    // Selecting a used row copies its kind into the edit box.
    EXPECT_EQ(d.kindEdit, "UNION ALL");
    EXPECT_TRUE(d.removeEnabled && d.applyEnabled);
    d.SelectAvailable(2);
    // C goes in before used row 1 and takes the kind still in the edit box: the list becomes
    // A:UNION, C:UNION ALL, A:UNION ALL.
    d.Add();
    EXPECT_EQ(Used(d), (std::vector<std::string>{"A:UNION", "C:UNION ALL", "A:UNION ALL"}));
    // Apply an emptied kind: UNION.
    d.SelectUsed(0);
    d.kindEdit = "";
    d.Apply();
    // Deselecting clears the edit box and turns Remove and Apply off.
    d.SelectUsed(-1);
    EXPECT_EQ(d.kindEdit, "");
    EXPECT_FALSE(d.removeEnabled || d.applyEnabled);
    d.SelectUsed(2);
    // Removing row 2 drops the second A and keeps the first two in order.
    d.Remove();
    EXPECT_EQ(Used(d), (std::vector<std::string>{"A:UNION", "C:UNION ALL"}));
    d.RemoveAll();
    EXPECT_TRUE(d.usedRows.empty());
    EXPECT_FALSE(d.removeAllEnabled || d.removeEnabled || d.applyEnabled);
    // OK with no used command does nothing.
    EXPECT_FALSE(d.OnOK());
    // No message box either.
    EXPECT_TRUE(d.messages.empty());
}

TEST(UnionQueryDialog, ChecksColumnCountsAgainstTheFirstMember) {
    // Each member is checked against the first member's count. Three against four refuses. A
    // user-SQL member (-1) after a counted one passes, but as the first member it refuses a
    // counted one. A name the map lacks is not checked.
    const struct {
        std::vector<std::string> members;
        bool accepted;
    } cases[] = {
        {{"three", "four"}, false},
        {{"three", "sql"}, true},
        {{"sql", "three"}, false},
        {{"sql", "sql"}, true},
        {{"three", "gone"}, true},  // a member the map does not hold
                                    // has no count
        {{"three", "three2"}, true},
    };
    for (const auto& k : cases) {
        // OnInitDialog runs again after used and kinds are set, so the dialog starts from these
        // members.
        CUnionQueryDlg d = Dialog({{"three", 3}, {"three2", 3}, {"four", 4}, {"sql", -1}});
        d.used = k.members;
        d.kinds.assign(k.members.size(), "");
        d.orderByEdit = "1";
        d.OnInitDialog();
        // OnOK answers whether the dialog accepted. A refusal shows the one message and leaves
        // used empty.
        EXPECT_EQ(d.OnOK(), k.accepted) << k.members[0] << "," << k.members[1];
        if (k.accepted) {
            EXPECT_EQ(d.used, k.members);
            // Empty kinds are stored as UNION.
            EXPECT_EQ(d.kinds, (std::vector<std::string>{"UNION", "UNION"}));
            // On acceptance, the ORDER BY edit text is copied into orderBy.
            EXPECT_EQ(d.orderBy, "1");
        } else {
            EXPECT_EQ(d.messages,
                      std::vector<std::string>{"検索結果列数が異なるコマンドは指定できません。"});
            EXPECT_TRUE(d.used.empty());
        }
    }
}

// A control with commands A and B on two tables, a user-SQL command, and the
// command owner holding every command as a table.
struct UnionRig : Rig {
    UnionRig() {
        // Messages stay off for every union test.
        ctrl().put_DispMessage(FALSE);
        // A uses AddCommand's default table, B is on DEPT, and U is user SQL with two result
        // columns.
        commandstest::AddCommand(file.get(), {.name = "A", .columns = {"ENAME", "SAL"}});
        commandstest::AddCommand(file.get(),
                                 {.name = "B", .table = "DEPT", .columns = {"DNAME", "LOC"}});
        commandstest::AddCommand(file.get(), {.name = "U", .userSql = "SELECT 1, 2"});
        // An owner marked as the command owner holds each command as a command table with its
        // columns. Union members are read from these tables, as TableNames later reports コマンド.A
        // and コマンド.B.
        ComPtr<IOwnerInfo> owner;
        EXPECT_EQ(CoCreateInstance(CLSID_OwnerInfo, &owner), S_OK);
        owner->put_OwnerName(BSTR("コマンド"));
        owner->put_CommandOwner(TRUE);
        for (const auto& [name, columns] :
             std::vector<std::pair<std::string, std::vector<std::string>>>{
                 {"A", {"ENAME", "SAL"}}, {"B", {"DNAME", "LOC"}}, {"U", {"1", "2"}}}) {
            ComPtr<ITableInfo> table;
            EXPECT_EQ(CoCreateInstance(CLSID_TableInfo, &table), S_OK);
            table->put_OwnerName(BSTR("コマンド"));
            table->put_TableName(BSTR(name));
            table->put_TableOrgName(BSTR(name));
            table->put_CommandTable(TRUE);
            for (const std::string& c : columns) {
                ComPtr<IColumnInfo> column;
                EXPECT_EQ(CoCreateInstance(CLSID_ColumnInfo, &column), S_OK);
                column->put_OwnerName(BSTR("コマンド"));
                column->put_TableName(BSTR(name));
                column->put_ColumnName(BSTR(c));
                // Every column gets the same type and length; the tests read only names and
                // counts.
                column->put_Type(1);
                column->put_Length(20);
                LONG ok = FALSE;
                table->AddColumn(column.get(), &ok);
            }
            LONG ok = FALSE;
            owner->AddTable(table.get(), &ok);
        }
        // Placed in the rig's data under the owner's name, where the control finds owners.
        rig.data->owners["コマンド"] = ComPtr<IDispatch>(owner.get());
        // Drains the calls made during setup.
        rig.Take();
    }
    // The dialog takes these members (kinds typed before each add) and the
    // ORDER BY text, or is cancelled; the offers are kept.
    void Compose(std::vector<std::pair<std::string, std::string>> members, std::string orderBy) {
        // The step captures this, so the rig must outlive it. The step records the offered counts
        // and the shown members before clearing them.
        rig.dialogs.modelSteps.push_back([this, members, orderBy](designer::DialogModel& m) {
            auto& d = dynamic_cast<CUnionQueryDlg&>(m);
            offered = d.columnCounts;
            shownUsed = d.used;
            // RemoveAll first, so editing a stored union replaces its members instead of adding to
            // them.
            d.RemoveAll();
            for (const auto& [name, kind] : members) {
                // Selects by name among the available rows instead of by a fixed index.
                const auto it = std::find(d.availableRows.begin(), d.availableRows.end(), name);
                d.SelectAvailable(static_cast<int>(it - d.availableRows.begin()));
                // The kind is typed before Add, which takes it from the edit box.
                d.kindEdit = kind;
                d.Add();
            }
            d.orderByEdit = orderBy;
            // The dialog's own column-count check decides between IDOK and IDCANCEL.
            return static_cast<INT_PTR>(d.OnOK() ? IDOK : IDCANCEL);
        });
    }
    void Cancel() {
        rig.dialogs.modelSteps.push_back(
            [](designer::DialogModel&) -> INT_PTR { return IDCANCEL; });
    }
    // One kind per member, the first member's included, in member order.
    std::vector<std::string> UnionParams() {
        auto command = ctrl().GetCommandInfoPtr();
        std::vector<std::string> params;
        LONG n = 0;
        command->GetUnionParamNum(&n);
        for (LONG i = 0; i < n; ++i) {
            BSTR p;
            command->GetUnionParamName(i, &p);
            params.push_back(p.str());
        }
        return params;
    }
    std::map<std::string, LONG> offered;
    std::vector<std::string> shownUsed;
};

TEST(NewUnionQuery, MakesAUnionOfTheChosenMembersWithTheFirstMembersColumns) {
    UnionRig c;
    LONG done = FALSE;
    // A is current before the union is made.
    c.ctrl().SetCommand(BSTR("A"), &done);
    c.Compose({{"A", ""}, {"B", "UNION ALL"}}, "1");
    BSTR name;
    // With FALSE, a new union is composed through the dialog. Its name is written back, and done
    // is TRUE on acceptance.
    ASSERT_EQ(c.ctrl().NewUnionQuery(&name, FALSE, &done), S_OK);
    EXPECT_TRUE(done);
    EXPECT_EQ(c.CurrentName(), name.str());
    // Every other command is offered, user SQL without a count.
    EXPECT_EQ(c.offered, (std::map<std::string, LONG>{{"A", 2}, {"B", 2}, {"U", -1}}));
    auto command = c.ctrl().GetCommandInfoPtr();
    LONG isUnion = 0;
    command->get_UnionQuery(&isUnion);
    EXPECT_EQ(isUnion, 1);
    EXPECT_EQ(commandstest::TableNames(command.get()),
              (std::vector<std::string>{"コマンド.A", "コマンド.B"}));
    // The first member's empty kind is stored as UNION.
    EXPECT_EQ(c.UnionParams(), (std::vector<std::string>{"UNION", "UNION ALL"}));
    BSTR orderBy;
    command->get_OrderBy(&orderBy);
    EXPECT_EQ(orderBy.str(), "1");
    // Only the first member's columns, and the join diagram emptied.
    const auto calls = c.PaneCalls();
    EXPECT_TRUE(commandstest::Contains(calls, "AddColumns(ENAME,SAL,add)"));
    EXPECT_TRUE(commandstest::Contains(calls, "RemoveAllJoinTables()"));
    LONG columns = 0;
    command->GetColumnNum(FALSE, &columns);
    EXPECT_EQ(columns, 2);
    EXPECT_TRUE(c.ctrl().rememberedTables().empty());

    // A fresh union is registered as it is; a stored one is edited first:
    // the dialog shows its members, and cancelling the edit keeps them.
    ASSERT_EQ(c.ctrl().RegisterCommand(BSTR("合併"), &done), S_OK);
    EXPECT_TRUE(done);
    // The fresh union registers with no dialog, so the count stays at one.
    EXPECT_EQ(c.rig.dialogs.shown.size(), 1u);
    // This step only records the members shown and then cancels.
    c.rig.dialogs.modelSteps.push_back([&](designer::DialogModel& m) -> INT_PTR {
        c.shownUsed = dynamic_cast<CUnionQueryDlg&>(m).used;
        return IDCANCEL;
    });
    ASSERT_EQ(c.ctrl().RegisterCommand(BSTR("合併"), &done), S_OK);
    EXPECT_TRUE(done);
    EXPECT_EQ(c.rig.dialogs.shown.size(), 2u);
    EXPECT_EQ(c.shownUsed, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(c.UnionParams(), (std::vector<std::string>{"UNION", "UNION ALL"}));
    EXPECT_EQ(c.Names().back(), "合併");

    // Its statement runs on SQLite and gives the rows of both members.
    ComPtr<ICommandFile> file;
    c.ctrl().GetCommandFilePtr(&file);
    BSTR sql;
    ASSERT_EQ(c.ctrl().GetCommandInfoPtr()->GetSQL2(2, FALSE, file.get(), &sql), S_OK);
    ASSERT_FALSE(sql.empty());
    testsupport::SqliteDb db;
    // The members' tables live in an in-memory database attached as SCOTT, the schema the
    // statement names.
    db.Exec("ATTACH ':memory:' AS SCOTT");
    db.Exec("CREATE TABLE SCOTT.EMP (ENAME TEXT, SAL INTEGER)");
    db.Exec("CREATE TABLE SCOTT.DEPT (DNAME TEXT, LOC TEXT)");
    db.Exec("INSERT INTO SCOTT.EMP VALUES ('佐藤', 300), ('鈴木', 200)");
    db.Exec("INSERT INTO SCOTT.DEPT VALUES ('営業', '東京')");
    // ORDER BY 1 sorts on the first column's UTF-8 bytes, so 佐 (U+4F50), then 営 (U+55B6), then 鈴
    // (U+9234).
    EXPECT_EQ(db.Query(sql.str()), (std::vector<std::string>{"佐藤|300", "営業|東京", "鈴木|200"}))
        << sql.str();
}

TEST(NewUnionQuery, CancellingANewOneBringsThePreviousCommandBack) {
    // Runs once with B current and once with no command current.
    for (bool previous : {true, false}) {
        UnionRig c;
        LONG done = FALSE;
        if (previous) c.ctrl().SetCommand(BSTR("B"), &done);
        // Cancelled, so done is FALSE and no command is added.
        c.Cancel();
        BSTR name;
        ASSERT_EQ(c.ctrl().NewUnionQuery(&name, FALSE, &done), S_OK);
        EXPECT_FALSE(done);
        EXPECT_EQ(c.Names(), (std::vector<std::string>{"A", "B", "U"}));
        if (previous) {
            EXPECT_EQ(c.CurrentName(), "B");
        } else {
            // With no previous command, none is current after the cancel.
            EXPECT_EQ(c.ctrl().GetCommandInfoPtr(), nullptr);
        }
    }
}

TEST(NewUnionQuery, AFreshCommandIsAnsweredWithoutADialog) {
    UnionRig c;
    // NewFile makes a new command current; its name is kept for comparison.
    c.NewFile();
    const std::string fresh = c.CurrentName();
    BSTR name;
    LONG done = FALSE;
    // With TRUE and a fresh current command, the call answers that command's name without a
    // dialog.
    ASSERT_EQ(c.ctrl().NewUnionQuery(&name, TRUE, &done), S_OK);
    EXPECT_TRUE(done);
    EXPECT_EQ(name.str(), fresh);
    EXPECT_TRUE(c.rig.dialogs.shown.empty());
}

}  // namespace

namespace {

TEST(NewUnionQuery, EditingAStoredUnionReplacesItsMembersAndColumns) {
    UnionRig c;
    LONG done = FALSE;
    // A stored union of A and B is made first and registered as 合併.
    c.Compose({{"A", ""}, {"B", ""}}, "");
    BSTR name;
    c.ctrl().NewUnionQuery(&name, FALSE, &done);
    c.ctrl().RegisterCommand(BSTR("合併"), &done);
    ASSERT_TRUE(done);
    // The edit reverses the members, sets INTERSECT on the second, and sets ORDER BY 2.
    c.Compose({{"B", ""}, {"A", "INTERSECT"}}, "2");
    BSTR edited("合併");
    // TRUE with the stored name edits that union. The dialog shows its old members A and B, and
    // the edit replaces them.
    ASSERT_EQ(c.ctrl().NewUnionQuery(&edited, TRUE, &done), S_OK);
    EXPECT_TRUE(done);
    // The union itself is not offered as its own member.
    EXPECT_EQ(c.offered.count("合併"), 0u);
    EXPECT_EQ(c.shownUsed, (std::vector<std::string>{"A", "B"}));
    auto command = c.ctrl().GetCommandInfoPtr();
    EXPECT_EQ(commandstest::TableNames(command.get()),
              (std::vector<std::string>{"コマンド.B", "コマンド.A"}));
    EXPECT_EQ(c.UnionParams(), (std::vector<std::string>{"UNION", "INTERSECT"}));
    LONG columns = 0;
    command->GetColumnNum(FALSE, &columns);
    ASSERT_EQ(columns, 2);
    BSTR first;
    command->GetColumnName(0, FALSE, &first);
    // Columns now come from the new first member B, so the first one is DNAME.
    EXPECT_EQ(first.str(), "DNAME");
}

}  // namespace
