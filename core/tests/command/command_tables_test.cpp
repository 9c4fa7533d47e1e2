// Tables and setting items of a command: adding, moving, deleting, finding,
// the renumbering of join records and the automatic join.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command/commandinfo.h"
#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/excelform.h"
#include "core/forminfo.h"
#include "core/formobject.h"
#include "core/tableinfo.h"
#include "fakedata.h"
#include "joinstate.h"
#include "settings/profile.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;

struct Col {
    const char* name;
    DATA_TYPE type;
    LONG length;
    SHORT null;
};

ComPtr<ITableInfo> MakeTable(const char* owner, const char* name, const std::vector<Col>& cols) {
    auto table = Create<ITableInfo>(CLSID_TableInfo);
    table->put_OwnerName(BSTR(owner));
    table->put_TableName(BSTR(name));
    for (const Col& c : cols) {
        auto column = Create<IColumnInfo>(CLSID_ColumnInfo);
        column->put_OwnerName(BSTR(owner));
        column->put_TableName(BSTR(name));
        column->put_ColumnName(BSTR(c.name));
        column->put_DataType(c.type);
        column->put_Length(c.length);
        column->put_Null(c.null);
        LONG ok = 0;
        table->AddColumn(column.get(), &ok);
    }
    return table;
}

// A table whose columns are all nullable, so that adding it joins nothing.
ComPtr<ITableInfo> PlainTable(const char* name) {
    return MakeTable("S", name,
                     {{"A", TYPE_NUM, 4, 1},
                      {"B", TYPE_NUM, 4, 1},
                      {"C", TYPE_NUM, 4, 1},
                      {"D", TYPE_NUM, 4, 1}});
}

LONG AddTable(ICommandInfo* cmd, IDispatch* table, LONG at = 9999) {
    LONG index = -9;
    cmd->AddTable(at, table, &index);
    return index;
}

std::string TableOrder(ICommandInfo* cmd) {
    std::string s;
    LONG n = 0;
    cmd->GetTableNum(&n);
    for (LONG i = 0; i < n; ++i) {
        BSTR name;
        cmd->GetTableName(i, &name);
        s += (i ? " " : "") + name.str();
    }
    return s;
}

CCommandInfo* Impl(ICommandInfo* cmd) {
    return static_cast<CCommandInfo*>(cmd);
}

// Settings folders and the module folder of a test, so that the automatic
// join reads what the test writes.
class SettingsSandbox : public ::testing::Test {
  protected:
    std::filesystem::path AliasInfo() const { return settings_.module() / "AliasInfo.ini"; }

    testsupport::SettingsFolders settings_;
};

// ---- tables ----

TEST(CommandTables, AddFindAndDelete) {
    ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    ASSERT_TRUE(cmd);
    EXPECT_EQ(AddTable(cmd.get(), nullptr), -1);
    EXPECT_EQ(AddTable(cmd.get(), cmd.get()), -1);

    // A table without columns is appended, even when a position is given,
    // and does not mark the command.
    auto empty = MakeTable("S", "EMPTY", {});
    auto a = PlainTable("A");
    EXPECT_EQ(AddTable(cmd.get(), a.get()), 0);
    cmd->SetDirty(0);
    EXPECT_EQ(AddTable(cmd.get(), empty.get(), 0), 1);
    EXPECT_FALSE(Impl(cmd.get())->m_fDirty);
    EXPECT_EQ(TableOrder(cmd.get()), "A EMPTY");
    auto b = PlainTable("B");
    EXPECT_EQ(AddTable(cmd.get(), b.get(), 1), 1);
    EXPECT_TRUE(Impl(cmd.get())->m_fDirty);
    // The same object again is another entry with its own number.
    EXPECT_EQ(AddTable(cmd.get(), a.get(), -5), 3);
    EXPECT_EQ(TableOrder(cmd.get()), "A B EMPTY A");

    ComPtr<IDispatch> found;
    cmd->GetTable(BSTR("S"), BSTR("A"), found.put());
    ComPtr<IDispatch> first;
    cmd->GetTableFromIndex(0, first.put());
    EXPECT_TRUE(found && found == first);
    cmd->GetTable(BSTR("s"), BSTR("A"), found.put());
    EXPECT_FALSE(found);
    auto unnamed = MakeTable(nullptr, "N", {});
    AddTable(cmd.get(), unnamed.get());
    cmd->GetTable(BSTR(""), BSTR("N"), found.put());
    EXPECT_TRUE(found);

    for (LONG bad : {-1, 5, 0x7FFFFFFF}) {
        BSTR owner("x"), name("x");
        cmd->GetOwnerName(bad, &owner);
        cmd->GetTableName(bad, &name);
        EXPECT_TRUE(owner.is_null());
        EXPECT_TRUE(name.is_null());
        LONG ok = -9;
        cmd->DeleteTable(bad, &ok);
        EXPECT_EQ(ok, 0);
    }
    for (SHORT bad : {SHORT(-1), SHORT(5)}) {
        cmd->GetTableFromIndex(bad, found.put());
        EXPECT_FALSE(found);
    }
    LONG ok = 0;
    cmd->DeleteTable(0, &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(TableOrder(cmd.get()), "B EMPTY A N");
}

TEST(CommandTables, NecTablesWithoutRdbProductAreFoundByName) {
    ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    ASSERT_TRUE(cmd);
    auto table = MakeTable("OWNER", "T", {});
    AddTable(cmd.get(), table.get());
    ComPtr<IDispatch> found = Impl(cmd.get())->FindTable(BSTR("OTHER"), BSTR("T"));
    EXPECT_FALSE(found);
    cmd->put_DBKind(DB_NEC);
    cmd->put_RDBKind(RDB_RIQS1);
    found = Impl(cmd.get())->FindTable(BSTR("OTHER"), BSTR("T"));
    EXPECT_TRUE(found);
    cmd->put_RDBKind(RDB_RIQS2);
    found = Impl(cmd.get())->FindTable(BSTR("OTHER"), BSTR("T"));
    EXPECT_FALSE(found);
}

// Join records follow their tables when tables are inserted, deleted and
// moved, and never name a table that is gone.
TEST(CommandTables, JoinRecordsFollowTheirTables) {
    ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    ASSERT_TRUE(cmd);
    for (const char* name : {"A", "B", "C", "D"}) AddTable(cmd.get(), PlainTable(name).get());
    LONG ok = 0;
    cmd->AddTableJoin(0, 0, 1, 0, 0, &ok);
    cmd->AddTableJoin(1, 1, 2, 1, OUTER_LEFT, &ok);
    cmd->AddTableJoin(2, 2, 3, 2, 0, &ok);
    cmd->AddTableJoin(0, 3, 3, 3, OUTER_RIGHT, &ok);
    ASSERT_EQ(JoinState(cmd.get()),
              "[0.0 1.0] [1.1 2.1] [2.2 3.2] [0.3 3.3] | 1.1-2.1:1 | 0.3-3.3:2");

    auto order = [](const char* owner, const char* name, SHORT to) {
        return [=](ICommandInfo* c) {
            SHORT at = -9;
            c->ChangeTableOrder(BSTR(owner), BSTR(name), to, &at);
            return LONG(at);
        };
    };
    struct Step {
        const char* what;
        std::function<LONG(ICommandInfo*)> op;
        LONG result;
        const char* tables;
        const char* joins;
    } steps[] = {
        {"a table inserted in front",
         [](ICommandInfo* c) { return AddTable(c, PlainTable("X").get(), 0); }, 0, "X A B C D",
         "[1.0 2.0] [2.1 3.1] [3.2 4.2] [1.3 4.3] | 2.1-3.1:1 | 1.3-4.3:2"},
        {"a table deleted",
         [](ICommandInfo* c) {
             LONG r = 0;
             c->DeleteTable(2, &r);
             return r;
         },
         1, "X A C D", "- - [2.2 3.2] [1.3 3.3] | 1.3-3.3:2"},
        {"the last table moved to the front", order("S", "D", 0), 0, "D X A C",
         "- - [3.2 0.2] [2.3 0.3] | 2.3-0.3:2"},
        {"a table moved towards the end", order("S", "X", 3), 3, "D A X C",
         "- - [3.2 0.2] [1.3 0.3] | 1.3-0.3:2"},
        {"a table moved past the end", order("S", "A", 9), 4, "D X C A",
         "- - [2.2 0.2] [3.3 0.3] | 3.3-0.3:2"},
        {"a table moved to its own place", order("S", "D", 0), -1, "D X C A",
         "- - [2.2 0.2] [3.3 0.3] | 3.3-0.3:2"},
        {"an unknown table", order("S", "Q", 0), -9, "D X C A",
         "- - [2.2 0.2] [3.3 0.3] | 3.3-0.3:2"},
        {"another owner's table of the name", order("s", "C", 0), -9, "D X C A",
         "- - [2.2 0.2] [3.3 0.3] | 3.3-0.3:2"},
        {"a position below the first", order("S", "C", -3), 0, "C D X A",
         "- - [0.2 1.2] [3.3 1.3] | 3.3-1.3:2"},
        {"every table deleted",
         [](ICommandInfo* c) {
             c->DeleteAllTables();
             return 0;
         },
         0, "", ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.op(cmd.get()), step.result);
        EXPECT_EQ(TableOrder(cmd.get()), step.tables);
        EXPECT_EQ(JoinState(cmd.get()), step.joins);
    }
}

TEST(CommandTables, ChangeTableOrderLeavesTheCommandUnmarked) {
    ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    ASSERT_TRUE(cmd);
    for (const char* name : {"A", "B", "C"}) AddTable(cmd.get(), PlainTable(name).get());
    cmd->SetDirty(0);
    SHORT at = -9;
    cmd->ChangeTableOrder(BSTR("S"), BSTR("A"), 2, &at);
    EXPECT_EQ(at, 2);
    EXPECT_EQ(TableOrder(cmd.get()), "B A C");
    EXPECT_FALSE(Impl(cmd.get())->m_fDirty);
}

// ---- the automatic join ----

struct AutoJoinCase {
    const char* what;
    std::vector<std::vector<Col>> earlier;  // tables already in the command
    std::vector<Col> added;
    const char* joins;
};

const Col kCode10{"CODE", TYPE_SBCS, 10, 0};

class AutomaticJoin : public SettingsSandbox {
  protected:
    std::string Run(const AutoJoinCase& c) {
        ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
        int n = 0;
        for (const auto& cols : c.earlier) {
            AddTable(cmd.get(), MakeTable("S", ("T" + std::to_string(n++)).c_str(), cols).get());
        }
        AddTable(cmd.get(), MakeTable("S", "NEW", c.added).get());
        return JoinState(cmd.get());
    }
};

TEST_F(AutomaticJoin, Candidates) {
    const AutoJoinCase cases[] = {
        {"a key-like column of equal name, type and length", {{kCode10}}, {kCode10}, "[1.0 0.0]"},
        {"longer than the limit", {{{"CODE", TYPE_SBCS, 11, 0}}}, {{"CODE", TYPE_SBCS, 11, 0}}, ""},
        {"double-byte text",
         {{{"CODE", TYPE_DBCS, 10, 0}}},
         {{"CODE", TYPE_DBCS, 10, 0}},
         "[1.0 0.0]"},
        {"numbers of any length",
         {{{"NO", TYPE_NUM, 20, 0}}},
         {{"NO", TYPE_NUM, 20, 0}},
         "[1.0 0.0]"},
        {"dates are never joined", {{{"D", TYPE_DATE, 7, 0}}}, {{"D", TYPE_DATE, 7, 0}}, ""},
        {"a nullable column of the new table", {{kCode10}}, {{"CODE", TYPE_SBCS, 10, 1}}, ""},
        {"a nullable partner", {{{"CODE", TYPE_SBCS, 10, 1}}}, {kCode10}, "[1.0 0.0]"},
        {"another type", {{{"CODE", TYPE_DBCS, 10, 0}}}, {kCode10}, ""},
        {"another length", {{{"CODE", TYPE_SBCS, 8, 0}}}, {kCode10}, ""},
        {"names are case-sensitive", {{{"code", TYPE_SBCS, 10, 0}}}, {kCode10}, ""},
        {"the lowest table wins",
         {{{"X", TYPE_NUM, 1, 1}}, {kCode10}, {kCode10}},
         {kCode10},
         "[2.0 1.0] [3.0 1.0]"},
        {"the first column of the table wins",
         {{{"CODE", TYPE_NUM, 1, 0}, kCode10, kCode10}},
         {kCode10},
         "[1.0 0.1]"},
        {"each column of the new table is joined on its own",
         {{{"K1", TYPE_NUM, 5, 0}, {"K2", TYPE_SBCS, 2, 0}, {"V", TYPE_SBCS, 2, 1}}},
         {{"V", TYPE_SBCS, 2, 0}, {"K2", TYPE_SBCS, 2, 0}, {"K1", TYPE_NUM, 5, 0}},
         "[1.0 0.2] [1.1 0.1] [1.2 0.0]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Run(c), c.joins);
    }
}

TEST_F(AutomaticJoin, LengthLimitFromTheMachineSettings) {
    const AutoJoinCase eleven{"", {{{"CODE", TYPE_SBCS, 11, 0}}}, {{"CODE", TYPE_SBCS, 11, 0}}, ""};
    ASSERT_TRUE(
        RegSetDword(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "MaxLengthOfAutomaticJoin", 11));
    EXPECT_EQ(Run(eleven), "[1.0 0.0]");
    ASSERT_TRUE(
        RegSetDword(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "MaxLengthOfAutomaticJoin", 0));
    EXPECT_EQ(Run({"", {{kCode10}}, {kCode10}, ""}), "");
    // A value of another type is no value: the default limit holds.
    ASSERT_TRUE(RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor",
                             "MaxLengthOfAutomaticJoin", "11"));
    EXPECT_EQ(Run(eleven), "");
    EXPECT_EQ(Run({"", {{kCode10}}, {kCode10}, ""}), "[1.0 0.0]");
}

TEST_F(AutomaticJoin, Switches) {
    const AutoJoinCase code{"", {{kCode10}}, {kCode10}, ""};
    ASSERT_TRUE(RegSetDword(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "NoAutomaticJoin", 1));
    EXPECT_EQ(Run(code), "");
    ASSERT_TRUE(RegSetDword(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "NoAutomaticJoin", 0));
    EXPECT_EQ(Run(code), "[1.0 0.0]");
    ASSERT_TRUE(
        WritePrivateProfileString("Connect", "IgnoreMemoryConnect", "1", AliasInfo().c_str()));
    EXPECT_EQ(Run(code), "");
    ASSERT_TRUE(
        WritePrivateProfileString("Connect", "IgnoreMemoryConnect", "0", AliasInfo().c_str()));
    EXPECT_EQ(Run(code), "[1.0 0.0]");
}

TEST_F(AutomaticJoin, SwitchOfTheDataObject) {
    auto file = Create<ICommandFile>(CLSID_CommandFile);
    auto data = FakeVantorData::Make();
    file->put_VantorData(data->Dispatch());
    for (LONG on : {0, 1}) {
        data->m_AutomaticJoin = on;
        ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
        cmd->put_CommandFilePtr(file.get());
        AddTable(cmd.get(), MakeTable("S", "A", {kCode10}).get());
        AddTable(cmd.get(), MakeTable("S", "B", {kCode10}).get());
        EXPECT_EQ(JoinState(cmd.get()), on ? "[1.0 0.0]" : "") << on;
    }
}

TEST_F(AutomaticJoin, SecondCopyOfATableAndTheSlotLimit) {
    // A second table of the owner and name joins each key-like column to
    // its namesake in the first.
    ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    const std::vector<Col> cols = {kCode10, {"NAME", TYPE_DBCS, 40, 0}, {"NO", TYPE_NUM, 9, 0}};
    AddTable(cmd.get(), MakeTable("S", "T", cols).get());
    EXPECT_EQ(AddTable(cmd.get(), MakeTable("S", "T", cols).get()), 1);
    EXPECT_EQ(JoinState(cmd.get()), "[1.0 0.0] [1.2 0.2]");

    // With the join slots full, adding a table joins nothing and still adds it.
    ComPtr<ICommandInfo> full = Create<ICommandInfo>(CLSID_CommandInfo);
    AddTable(full.get(), MakeTable("S", "T", cols).get());
    LONG ok = 0;
    full->SetTableJoin(63, 0, 1, BSTR("NAME"), TYPE_DBCS, nullptr, &ok);
    EXPECT_EQ(AddTable(full.get(), MakeTable("S", "T", cols).get()), 1);
    LONG slots = 0;
    full->GetJoinKindNum(&slots);
    EXPECT_EQ(slots, 64);
    LONG joined = -9;
    full->IsTableJoined(0, 1, &joined);
    EXPECT_EQ(joined, -1);
}

// ---- setting items ----

ComPtr<IColumnInfo> MakeItem(const char* table, const char* column, LONG display = 1,
                             ULONG id = 0) {
    auto item = Create<IColumnInfo>(CLSID_ColumnInfo);
    item->put_OwnerName(BSTR("S"));
    item->put_TableName(BSTR(table));
    item->put_ColumnName(BSTR(column));
    item->put_ColumnItem(BSTR(std::string(column) + "項目"));
    item->put_Display(display);
    item->put_ID(id);
    return item;
}

LONG AddItem(ICommandInfo* cmd, IColumnInfo* item, LONG at = 9999, LONG newId = 0) {
    LONG index = -9;
    cmd->AddColumn(at, item, newId, &index);
    return index;
}

std::string ItemOrder(ICommandInfo* cmd) {
    std::string s;
    LONG n = 0;
    cmd->GetColumnNum(0, &n);
    for (LONG i = 0; i < n; ++i) {
        BSTR name;
        cmd->GetColumnName(i, 0, &name);
        s += (i ? " " : "") + name.str();
    }
    return s;
}

TEST(CommandItems, AddedItemsAreCopiesOfTheCommand) {
    ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    ASSERT_TRUE(cmd);
    EXPECT_EQ(AddItem(cmd.get(), nullptr), -1);
    // An object that is no column still uses up an ID when one is asked for.
    cmd->put_ColumnID(5);
    LONG index = -9;
    cmd->AddColumn(0, PlainTable("T").get(), 1, &index);
    EXPECT_EQ(index, -1);
    ULONG next = 0;
    cmd->get_ColumnID(&next);
    EXPECT_EQ(next, 6u);

    auto original = MakeItem("T", "A", 1, 77);
    EXPECT_EQ(AddItem(cmd.get(), original.get(), 0, 1), 0);
    ComPtr<IDispatch> stored;
    cmd->GetColumn(0, 0, stored.put());
    ComPtr<IColumnInfo> copy;
    ASSERT_EQ(stored.As(&copy), S_OK);
    EXPECT_FALSE(IsSameObject(copy.get(), original.get()));
    ULONG id = 0;
    copy->get_ID(&id);
    EXPECT_EQ(id, 6u);
    original->get_ID(&id);
    EXPECT_EQ(id, 77u);
    cmd->get_ColumnID(&next);
    EXPECT_EQ(next, 7u);
    ComPtr<IDispatch> owner;
    copy->get_CommandInfo(owner.put());
    EXPECT_TRUE(owner && IsSameObject(owner.get(), cmd.get()));
    // Without a new ID the copy keeps the original's.
    AddItem(cmd.get(), original.get(), 0, 0);
    cmd->GetColumn(0, 0, stored.put());
    stored.As(&copy);
    copy->get_ID(&id);
    EXPECT_EQ(id, 77u);
}

TEST(CommandItems, MoveColumn) {
    struct {
        LONG from, to, result;
        const char* order;
    } cases[] = {
        {1, 3, 4, "A C D B E"},  {3, 1, 1, "A D B C E"},   {0, 9, 5, "B C D E A"},
        {4, 0, 0, "E A B C D"},  {2, 2, 2, "A B C D E"},   {2, -1, 5, "A B D E C"},
        {5, 0, -1, "A B C D E"}, {-1, 0, -1, "A B C D E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
        for (const char* name : {"A", "B", "C", "D", "E"})
            AddItem(cmd.get(), MakeItem("T", name).get());
        LONG at = -9;
        cmd->MoveColumn(c.from, c.to, &at);
        EXPECT_EQ(at, c.result);
        EXPECT_EQ(ItemOrder(cmd.get()), c.order);
    }
}

TEST(CommandItems, ShownItemsAndTheirValues) {
    ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    ASSERT_TRUE(cmd);
    // Six items, of which B, D and F are shown.
    const char* names[] = {"A", "B", "C", "D", "E", "F"};
    for (int i = 0; i < 6; ++i) {
        auto item = MakeItem("T", names[i], i % 2);
        item->put_Type(SHORT(10 + i));
        item->put_Length(100 + i);
        item->put_Scale(SHORT(i));
        AddItem(cmd.get(), item.get());
    }
    LONG n = 0;
    cmd->GetColumnNum(1, &n);
    EXPECT_EQ(n, 3);
    BSTR text;
    cmd->GetColumnName(1, 1, &text);
    EXPECT_EQ(text, "D");
    cmd->GetColumnItem(2, 1, &text);
    EXPECT_EQ(text, "F項目");
    cmd->GetColumnName(1, 0, &text);
    EXPECT_EQ(text, "B");
    for (auto [index, shown] : {std::pair{3, 1}, {-1, 0}, {6, 0}, {6, 1}}) {
        cmd->GetColumnName(index, shown, &text);
        EXPECT_TRUE(text.is_null()) << index << "/" << shown;
        ComPtr<IDispatch> item;
        cmd->GetColumn(index, shown, item.put());
        EXPECT_FALSE(item);
    }

    struct {
        LONG index, shown;
        SHORT type;
        LONG length;
        SHORT scale;
    } values[] = {
        {2, 0, 12, 102, 2},   // third of all
        {2, 1, 15, 105, 5},   // third shown
        {4, 1, 99, 999, 99},  // too few shown: not written
        {6, 1, -1, -1, -1},   // beyond all items
        {-1, 0, -1, -1, -1},
    };
    for (const auto& v : values) {
        SHORT type = 99, scale = 99;
        LONG length = 999;
        cmd->GetColumnType(v.index, v.shown, &type);
        cmd->GetColumnLength(v.index, v.shown, &length);
        cmd->GetColumnScale(v.index, v.shown, &scale);
        EXPECT_EQ(type, v.type) << v.index << "/" << v.shown;
        EXPECT_EQ(length, v.length);
        EXPECT_EQ(scale, v.scale);
    }
}

TEST(CommandItems, CanColumnAppend) {
    ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    ASSERT_TRUE(cmd);
    for (const char* name : {"A", "B", "A", "C"}) AddTable(cmd.get(), PlainTable(name).get());
    auto can = [&](LONG t) {
        LONG r = -9;
        cmd->CanColumnAppend(t, &r);
        return r;
    };
    // No items, no joins: every table.
    EXPECT_EQ(can(1), 1);
    EXPECT_EQ(can(7), 1);
    // Items of table A: only tables of that owner and name.
    AddItem(cmd.get(), MakeItem("A", "A").get());
    EXPECT_EQ(std::vector<LONG>({can(0), can(1), can(2), can(3), can(-1), can(4)}),
              std::vector<LONG>({1, 0, 1, 0, 0, 0}));
    // A group of one entry is no join yet.
    LONG ok = 0;
    cmd->SetTableJoin(0, 3, 0, BSTR("A"), TYPE_NUM, nullptr, &ok);
    EXPECT_EQ(can(0), 1);
    EXPECT_EQ(can(3), 0);
    // With joins, every joined table and only those.
    cmd->SetTableJoin(0, 1, 0, BSTR("A"), TYPE_NUM, nullptr, &ok);
    EXPECT_EQ(std::vector<LONG>({can(0), can(1), can(2), can(3)}), std::vector<LONG>({0, 1, 0, 1}));
}

TEST(CommandItems, ConditionCountsGroupingAndWidths) {
    ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    ASSERT_TRUE(cmd);
    LONG most = -9;
    cmd->GetMaxColumnConditionNum(&most);
    EXPECT_EQ(most, 0);
    auto shown = MakeItem("T", "A", 1);
    auto summed = MakeItem("T", "B", 1);
    auto hidden = MakeItem("T", "C", 0);
    for (int i = 0; i < 3; ++i) {
        LONG at = 0;
        summed->AddCondition(Create<IColumnCondition>(CLSID_ColumnCondition).get(), &at);
    }
    hidden->AddCondition(Create<IColumnCondition>(CLSID_ColumnCondition).get(), &most);
    ComPtr<IDispatch> disp;
    summed->GetSetting(disp.put());
    disp.As<IColumnSetting>()->put_Function(2);
    shown->put_ColumnWidth(40);
    for (auto* item : {shown.get(), summed.get(), hidden.get()}) AddItem(cmd.get(), item);
    cmd->GetMaxColumnConditionNum(&most);
    EXPECT_EQ(most, 3);

    cmd->SetGroup(1);
    std::vector<LONG> groups;
    for (LONG i = 0; i < 3; ++i) {
        cmd->GetColumn(i, 0, disp.put());
        ComPtr<IDispatch> setting;
        disp.As<IColumnInfo>()->GetSetting(setting.put());
        LONG group = -9;
        setting.As<IColumnSetting>()->get_Group(&group);
        groups.push_back(group);
    }
    EXPECT_EQ(groups, std::vector<LONG>({1, 0, 0}));

    cmd->ClearDisplayColumnWidth();
    cmd->GetColumn(0, 0, disp.put());
    SHORT width = 0;
    disp.As<IColumnInfo>()->get_ColumnWidth(&width);
    EXPECT_EQ(width, -1);
}

// ---- what forms show of a deleted item ----

ComPtr<IFormInfo> MakeForm(
    SHORT type, const std::vector<std::tuple<ULONG, const char*, const char*>>& elements) {
    auto form = Create<IFormInfo>(CLSID_FormInfo);
    form->put_Type(type);
    for (const auto& [id, name, link] : elements) {
        auto element = Create<IFormObject>(CLSID_FormObject);
        element->put_ID(id);
        element->put_Name(BSTR(name));
        element->put_LinkObjectName(BSTR(link));
        LONG at = 0;
        form->AddObject(element.get(), &at);
    }
    return form;
}

std::string ElementNames(IFormInfo* form) {
    std::string s;
    LONG n = 0;
    form->GetObjectNum(&n);
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IDispatch> disp;
        form->GetObject(i, disp.put());
        BSTR name;
        disp.As<IFormObject>()->get_Name(&name);
        s += (i ? " " : "") + name.str();
    }
    return s;
}

ComPtr<IExcelFormInfo> MakeSheet(const std::vector<ULONG>& items) {
    auto form = Create<IExcelFormInfo>(CLSID_ExcelFormInfo);
    for (ULONG item : items) {
        ComPtr<IDispatch> disp;
        form->CreateCell(disp.put());
        disp.As<IExcelCell>()->put_Item(item);
        LONG at = 0;
        form->AddCell(disp.get(), &at);
    }
    return form;
}

std::string CellItems(IExcelFormInfo* form) {
    std::string s;
    LONG n = 0;
    form->GetCellNum(&n);
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IDispatch> disp;
        form->GetCellItem(i, disp.put());
        ULONG item = 0;
        disp.As<IExcelCell>()->get_Item(&item);
        s += (i ? " " : "") + std::to_string(static_cast<LONG>(item));
    }
    return s;
}

TEST(CommandItems, DeleteColumnCleansTheForms) {
    ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    ASSERT_TRUE(cmd);
    const ULONG kNone = 0xFFFFFFFF;
    // Item 7 with two variable conditions (variables 3 and 4) and one plain
    // condition; item 8 beside it.
    auto item = MakeItem("T", "A", 1, 7);
    for (auto [variable, id] : {std::pair{1, 3ul}, {0, 5ul}, {1, 4ul}, {1, kNone}}) {
        auto condition = Create<IColumnCondition>(CLSID_ColumnCondition);
        condition->put_Variable(variable);
        condition->put_VariableID(id);
        LONG at = 0;
        item->AddCondition(condition.get(), &at);
    }
    AddItem(cmd.get(), item.get());
    AddItem(cmd.get(), MakeItem("T", "B", 1, 8).get());

    auto entry = MakeForm(0, {{kNone, "title", ""},
                              {7, "edit7", ""},
                              {8, "edit8", ""},
                              {kNone, "label7", "edit7"},
                              {7, "again7", ""},
                              {kNone, "label7b", "edit7"}});
    auto second = MakeForm(0, {{8, "edit8", ""}, {kNone, "free", ""}});
    // A variable form: elements carry variable numbers, not item IDs.
    auto variables = MakeForm(1, {{7, "var7", ""},
                                  {3, "var3", ""},
                                  {kNone, "label3", "var3"},
                                  {4, "var4", ""},
                                  {5, "var5", ""}});
    for (auto* form : {entry.get(), second.get(), variables.get()}) {
        Impl(cmd.get())->m_Forms.Add(form);
    }
    auto sheet = MakeSheet({7, 8, kNone, 7});
    auto other = MakeSheet({8, kNone});
    LONG at = 0;
    cmd->AddExcelForm(sheet.get(), &at);
    cmd->AddExcelForm(other.get(), &at);

    LONG ok = -9;
    cmd->DeleteColumn(2, 1, &ok);
    EXPECT_EQ(ok, 0);
    cmd->DeleteColumn(-1, 1, &ok);
    EXPECT_EQ(ok, 0);

    // Without the check only the item goes.
    auto keep = Create<ICommandInfo>(CLSID_CommandInfo);
    AddItem(keep.get(), item.get());
    Impl(keep.get())->m_Forms.Add(MakeForm(0, {{7, "edit7", ""}}).get());
    keep->DeleteColumn(0, 0, &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(ElementNames(Impl(keep.get())->m_Forms.Peek(0)), "edit7");

    cmd->SetDirty(0);
    cmd->DeleteColumn(0, 1, &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(Impl(cmd.get())->m_fDirty);
    EXPECT_EQ(ItemOrder(cmd.get()), "B");
    // Per form, the first element of the item and the first label linked to it.
    EXPECT_EQ(ElementNames(entry.get()), "title edit8 again7 label7b");
    EXPECT_EQ(ElementNames(second.get()), "edit8 free");
    // Variable forms lose the elements of the item's variables only; an
    // unnumbered variable names no element.
    EXPECT_EQ(ElementNames(variables.get()), "var7 var5");
    EXPECT_EQ(CellItems(sheet.get()), "8 -1");
    EXPECT_EQ(CellItems(other.get()), "8 -1");
}

}  // namespace
