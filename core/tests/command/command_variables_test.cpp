/*
 * Tests a command's list of variable values apart from any conditions, its plain properties, and
 * the marker parsing of sql::variables. The parsing covers finding "[#" markers, splitting a
 * marker into its item text and date markers, and telling where in SQL a value would land.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/commandinfo.h"
#include "core/selectvalue.h"
#include "sql/datemarkers.h"
#include "sql/variables.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;

std::string Item(ICommandInfo* cmd) {
    BSTR out;
    cmd->GetVariableItem(&out);
    return out.str();
}

// GetVariableItem joins the entries with TABs, so comparing it with the input shows how
// SetVariableItem splits. Each TAB ends a piece, so a trailing TAB adds no empty entry while a
// leading one gives an empty first entry.
TEST(CommandVariables, SetVariableItemCutsAtTabs) {
    struct {
        const char* in;
        const char* items;  // as GetVariableItem joins them
        LONG count;
    } cases[] = {
        {"x\t\ty", "x\t\ty", 3}, {"x", "x", 1}, {"", "", 0},
        {"x\t", "x", 1},      // a trailing TAB ends the one piece
        {"x\t\t", "x\t", 2},  // ... and each TAB ends one
        {"\tx", "\tx", 2},    // a leading TAB gives an empty first entry
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.in);
        // A fresh command for each case keeps the previous case's list from becoming the last
        // values.
        ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
        cmd->SetVariableItem(BSTR(c.in));
        EXPECT_EQ(Item(cmd.get()), c.items);
    }

    // The previous values are kept as the last ones, the displays grow.
    ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    cmd->SetVariableItem(BSTR("x\t\ty"));
    // Only the latest list is returned; the one before it becomes the last values.
    cmd->SetVariableItem(BSTR("z"));
    EXPECT_EQ(Item(cmd.get()), "z");

    // A piece longer than 255 characters is kept whole.
    std::string longPiece(300, 'a');
    cmd->SetVariableItem(BSTR(longPiece + "\tb"));
    EXPECT_EQ(Item(cmd.get()), longPiece + "\tb");

    // ClearVariableItem empties the saved list as well as the current one.
    cmd->ClearVariableItem();
    EXPECT_EQ(Item(cmd.get()), "");
    BSTR saved;
    cmd->GetVariableItemSave(&saved);
    EXPECT_EQ(saved, "");
}

TEST(CommandVariables, PlainProperties) {
    ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    std::vector<std::string> log;
    // The sink logs every _ICommandInfoEvents event, under "cmd", so an empty log shows that the
    // setters below fire none.
    auto sink = MakeComObject<Sink>(DIID__ICommandInfoEvents, &log, "cmd");
    Advise(cmd.get(), DIID__ICommandInfoEvents, sink.get());

    ULONG id = 99;
    cmd->get_VariableID(&id);
    EXPECT_EQ(id, 0u);
    cmd->put_VariableID(7);
    cmd->get_VariableID(&id);
    EXPECT_EQ(id, 7u);

    BSTR owner;
    cmd->get_CommandOwnerName(&owner);
    EXPECT_EQ(owner, "コマンドリスト");
    cmd->put_CommandOwnerName(BSTR("他"));
    cmd->get_CommandOwnerName(&owner);
    EXPECT_EQ(owner, "他");

    cmd->put_OrderBy(BSTR("1 DESC"));
    BSTR order;
    cmd->get_OrderBy(&order);
    EXPECT_EQ(order, "1 DESC");

    // None of them marks the command changed or tells anyone.
    EXPECT_TRUE(log.empty());
    ComPtr<IPersistStorage> ps;
    ASSERT_EQ(cmd->QueryInterface(IPersistStorage::kIid, ps.put_void()), S_OK);
    // S_FALSE shows the setters did not mark the command changed.
    EXPECT_EQ(ps->IsDirty(), S_FALSE);

    ComPtr<IDispatch> value;
    ASSERT_EQ(cmd->CreateSelectValue(value.put()), S_OK);
    EXPECT_TRUE(value.As<ISelectValue>());
}

}  // namespace

namespace {

using sql::variables::MarkerBody;
using sql::variables::MarkerPositions;
using sql::variables::ValuePlace;

TEST(VariableMarkers, NumberingAndTexts) {
    struct {
        const char* sql;
        std::vector<std::string> bodies;  // by marker number
    } cases[] = {
        {"SELECT 1", {}},
        {"A=[#a] AND B=[#b=[!%Y]]", {"a", "b=[!%Y]"}},
        {"[#a][#b]", {"a", "b"}},          // back to back: two markers
        {"[[#a]", {"a"}},                  // "[" before a marker: one
        {"[#a[#b]c]", {"a[#b]c", "b"}},    // a marker inside another counts too
        {"[#x[y]z] [#w", {"x[y]z", "w"}},  // inner brackets pair; open end runs on
        {"[#漢字=][#]", {"漢字=", ""}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.sql);
        // MarkerPositions gives the start of each "[#" marker in order, nested ones included.
        // MarkerBody gives the text up to the marker's matching "]", pairing inner brackets along
        // the way, or up to the end when the marker is never closed.
        auto positions = MarkerPositions(c.sql);
        ASSERT_EQ(positions.size(), c.bodies.size());
        for (std::size_t i = 0; i < positions.size(); ++i)
            EXPECT_EQ(MarkerBody(c.sql, positions[i]), c.bodies[i]);
    }

    // SplitMarker returns the item text with every "[!...]" date marker cut out, and the date
    // markers themselves concatenated in order.
    auto parts = sql::variables::SplitMarker("B=[!%Y]x[!%m[y]]");
    EXPECT_EQ(parts.item, "B=x");
    EXPECT_EQ(parts.dates, "[!%Y][!%m[y]]");
}

TEST(VariableMarkers, PlaceOfAValue) {
    struct {
        const char* before;
        ValuePlace place;
    } cases[] = {
        {"WHERE A = ", ValuePlace::Bare},
        {"WHERE A = '", ValuePlace::StringLiteral},
        {"WHERE A = 'it''s ", ValuePlace::StringLiteral},
        {"WHERE A = 'x' AND B = ", ValuePlace::Bare},
        {"WHERE \"", ValuePlace::QuotedName},
        {"WHERE \"a'b\" = ", ValuePlace::Bare},
        {"-- note ", ValuePlace::LineComment},
        {"-- note\nWHERE ", ValuePlace::Bare},
        {"/* a ", ValuePlace::BlockComment},
        {"/* a */ ", ValuePlace::Bare},
        {"/*/ ", ValuePlace::BlockComment},
        {"'--' ", ValuePlace::Bare},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.before);
        sql::variables::SqlScanner scan;
        scan.Feed(c.before);
        EXPECT_EQ(scan.Place(), c.place);
    }
}

}  // namespace
