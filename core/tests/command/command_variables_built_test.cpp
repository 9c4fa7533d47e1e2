/*
 * Tests how a built command exposes the conditions marked as variables: their count, IDs, info,
 * values, displays, select values, dynamic commands and variable forms. The fixture puts columns
 * straight into the implementation's m_Columns, each carrying its conditions, and fixes the clock
 * so that date markers in defaults come out as 2024. Variables are numbered by ordinal, in item
 * order and then condition order. An ID is looked up by finding the first condition that carries
 * it, and the value, last-value, saved and display lists are then indexed by that condition's
 * ordinal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/safearray.h"
#include "command/commandinfo.h"
#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/commandinfo.h"
#include "core/forminfo.h"
#include "core/selectvalue.h"
#include "sql/datemarkers.h"
#include "sql/variables.h"
#include "testsupport/clock.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;

// One condition to add. variable goes to put_Variable, and only the value 1 makes the condition
// count as a variable here; id is its VariableID, op the stored operator code and param the
// operator parameter.
struct Cond {
    LONG variable;
    ULONG id;
    SHORT op;
    const char* param;
};

// A built command whose items carry the conditions given, with the clock
// fixed at 15 January 2024.
class BuiltVariables : public ::testing::Test {
  protected:
    void SetUp() override { cmd_ = Create<ICommandInfo>(CLSID_CommandInfo); }

    CCommandInfo* Impl() { return static_cast<CCommandInfo*>(cmd_.get()); }

    // Builds a column with the given item text and type and attaches one condition per entry, in
    // order. It appends the column to m_Columns, so the call order of AddItem sets the ordinals.
    // Returns the first condition, which is null when conds is empty. When made is given, every
    // condition is pushed onto it so that tests can reach the conditions after the first.
    ComPtr<IColumnCondition> AddItem(const char* item, SHORT type, std::vector<Cond> conds,
                                     std::vector<ComPtr<IColumnCondition>>* made = nullptr) {
        auto column = Create<IColumnInfo>(CLSID_ColumnInfo);
        column->put_ColumnItem(BSTR(item));
        column->put_Type(type);
        ComPtr<IColumnCondition> first;
        for (const Cond& c : conds) {
            auto cond = Create<IColumnCondition>(CLSID_ColumnCondition);
            cond->put_Variable(c.variable);
            cond->put_VariableID(c.id);
            cond->put_Operator(c.op);
            cond->put_OperatorParam(BSTR(c.param));
            LONG index = 0;
            column->AddCondition(cond.As<IDispatch>().get(), &index);
            if (!first) first = cond;
            if (made) made->push_back(cond);
        }
        Impl()->m_Columns.Add(column.get());
        return first;
    }

    // Pins the day so that "[!%Y]" in a parameter turns into 2024 when a default is read.
    testsupport::FixedClock clock_{&sql::datemarkers::SetClock,
                                   testsupport::LocalTime(2024, 1, 15)};
    ComPtr<ICommandInfo> cmd_;
};

std::string Items(ICommandInfo* cmd) {
    BSTR out;
    cmd->GetVariableItem(&out);
    return out.str();
}

TEST_F(BuiltVariables, ConditionsAreTheVariablesInItemOrder) {
    // Ordinals: 0 = ID 5 (NOT LIKE), 1 = ID 3 (IN), 2 = ID 5 again (=).
    AddItem("社員", 2, {{1, 5, 13, "[!%Y]%"}, {0, 9, 0, "fixed"}});
    AddItem("部署", 1, {{1, 3, 16, ""}, {1, 5, 0, "x"}});
    // A variable that has no number yet must not answer for -1.
    AddItem("未定", 1, {{1, kNoVariableId, 0, "u"}});

    SHORT n = 0;
    // 4 is the three numbered variable conditions plus the one without a number; the Variable-0
    // condition is left out.
    cmd_->GetVariableItemNum(&n);
    EXPECT_EQ(n, 4);
    VARIANT ids;
    LONG count = 0;
    cmd_->GetVariableIDs(&ids, &count);
    ASSERT_EQ(count, 4);
    std::vector<ULONG> got;
    for (LONG i = 0; i < count; ++i) {
        ULONG id = 0;
        SafeArrayGetElement(ids.parray, &i, &id);
        got.push_back(id);
    }
    // IDs follow the ordinals, so the repeated ID 5 appears twice and the unnumbered condition
    // reports kNoVariableId.
    EXPECT_EQ(got, (std::vector<ULONG>{5, 3, 5, kNoVariableId}));

    // ID 5 answers from its first condition (stored op 13, param "[!%Y]%"). The reported op is 7
    // and the default is the parameter with its date marker filled from the clock, "2024%". ID 3's
    // stored op 16 is reported as 10.
    struct {
        LONG id;
        LONG ok;
        SHORT type, op;
        const char *item, *def, *opText;
    } cases[] = {
        {5, 1, 2, 7, "社員", "2024%", "<>%"},  // first condition with the ID
        {3, 1, 1, 10, "部署", "", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.id);
        SHORT type = -9, op = -9;
        BSTR item, def;
        LONG ok = -1;
        cmd_->GetVariableInfo(c.id, &type, &item, &op, &def, &ok);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(op, c.op);
        EXPECT_EQ(item, c.item);
        EXPECT_EQ(def, c.def);
        BSTR name, opText, last;
        cmd_->GetLastVariable(c.id, &name, &opText, &last, &ok);
        // A known ID gives ok 1 from GetLastVariable even though no value list was ever set.
        EXPECT_EQ(ok, 1);
        EXPECT_EQ(name, c.item);
        EXPECT_EQ(opText, c.opText);
    }

    // IDs no condition carries, negative ones included: outputs untouched.
    for (LONG id : {4L, -1L}) {
        SCOPED_TRACE(id);
        SHORT type = -9, op = -9;
        // The outputs start as non-null sentinels, so a miss is shown to leave them as they were
        // rather than clearing them.
        BSTR item("keep"), def("keep");
        LONG ok = -1;
        cmd_->GetVariableInfo(id, &type, &item, &op, &def, &ok);
        EXPECT_EQ(ok, 0);
        EXPECT_EQ(item, "keep");
        EXPECT_EQ(type, -9);
        BSTR name("keep"), opText, last;
        cmd_->GetLastVariable(id, &name, &opText, &last, &ok);
        EXPECT_EQ(ok, 0);
        EXPECT_EQ(name, "keep");
        // SetVariableItem2 refuses an unknown ID too, and the Items check after the loop shows
        // that nothing was stored.
        cmd_->SetVariableItem2(id, BSTR("v"), &ok);
        EXPECT_EQ(ok, 0);
    }
    EXPECT_EQ(Items(cmd_.get()), "");
}

TEST_F(BuiltVariables, ValuesDisplaysAndLastValuesByOrdinal) {
    AddItem("A", 1, {{1, 10, 0, ""}});
    AddItem("B", 1, {{1, 11, 0, ""}, {1, 12, 2, ""}});

    LONG ok = 0;
    // ID 12 is the third variable (ordinal 2), so storing its value pads ordinals 0 and 1 with
    // empty entries.
    cmd_->SetVariableItem2(12, BSTR("third"), &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(Items(cmd_.get()), "\t\tthird");

    // The second call moves this list into the last values, which GetLastVariable reads by
    // ordinal: ID 11 is ordinal 1 and gives "b", ID 12 is ordinal 2 and gives "c".
    cmd_->SetVariableItem(BSTR("a\tb\tc"));
    cmd_->SetVariableItem(BSTR("d"));
    BSTR name, opText, last;
    cmd_->GetLastVariable(11, &name, &opText, &last, &ok);
    EXPECT_EQ(last, "b");
    cmd_->GetLastVariable(12, &name, &opText, &last, &ok);
    EXPECT_EQ(opText, ">=");
    EXPECT_EQ(last, "c");

    // The default falls back to what the last statement took.
    Impl()->m_SavedVariableItems = {BSTR("s0"), BSTR("s1")};
    // With no parameter on the conditions, the default comes from the saved list at the ID's
    // ordinal. ID 11 (ordinal 1) gets "s1"; ID 12's ordinal 2 lies past the two saved entries, so
    // its default is empty.
    SHORT type, op;
    BSTR item, def;
    cmd_->GetVariableInfo(11, &type, &item, &op, &def, &ok);
    EXPECT_EQ(def, "s1");
    cmd_->GetVariableInfo(12, &type, &item, &op, &def, &ok);
    EXPECT_EQ(def, "");
}

TEST_F(BuiltVariables, SelectValuesAndDynamicCommandOfTheFirstCondition) {
    std::vector<ComPtr<IColumnCondition>> conds;
    // Both conditions carry ID 7. The select-value and dynamic-command members below act only on
    // the first of them, as conds[1] and conds[0] show.
    AddItem("A", 1, {{1, 7, 0, ""}, {1, 7, 0, ""}}, &conds);

    ComPtr<IDispatch> value;
    cmd_->CreateSelectValue(value.put());
    LONG index = -5;
    // Index 0 is the position of the new value in the first condition's list.
    cmd_->AddVariableSelectValue(7, value.get(), &index);
    EXPECT_EQ(index, 0);
    LONG num = -1;
    cmd_->GetVariableSelectValueNum(7, &num);
    EXPECT_EQ(num, 1);
    conds[1]->GetSelectValueNum(&num);
    EXPECT_EQ(num, 0);
    ComPtr<IDispatch> back;
    cmd_->GetVariableSelectValue(7, 0, back.put());
    EXPECT_TRUE(IsSameObject(back.get(), value.get()));

    // An ID without a condition: nothing happens, nothing is written.
    index = -5;
    // When no condition carries the ID, the out parameters keep their -5 sentinels.
    cmd_->AddVariableSelectValue(8, value.get(), &index);
    EXPECT_EQ(index, -5);
    cmd_->GetVariableSelectValueNum(8, &num);
    EXPECT_EQ(num, 0);
    LONG ok = -5;
    cmd_->DeleteVariableSelectValue(8, 0, &ok);
    EXPECT_EQ(ok, -5);

    cmd_->DeleteVariableSelectValue(7, 0, &ok);
    EXPECT_EQ(ok, 1);
    cmd_->AddVariableSelectValue(7, value.get(), &index);
    // DeleteVariableSelectValues empties the first condition's whole list, so the count drops back
    // to 0.
    cmd_->DeleteVariableSelectValues(7);
    cmd_->GetVariableSelectValueNum(7, &num);
    EXPECT_EQ(num, 0);

    LONG ret = -1;
    // ret is 0 both here and for the unknown ID 8 below, where got stays untouched, so ret does
    // not tell a hit from a miss.
    cmd_->SetVariableDynamicCommand(7, BSTR("一覧"), &ret);
    EXPECT_EQ(ret, 0);
    BSTR dyn;
    conds[0]->get_DynamicCommand(&dyn);
    EXPECT_EQ(dyn, "一覧");
    BSTR got("keep");
    cmd_->GetVariableDynamicCommand(7, &got, &ret);
    EXPECT_EQ(got, "一覧");
    got = BSTR("keep");
    cmd_->GetVariableDynamicCommand(8, &got, &ret);
    EXPECT_EQ(got, "keep");
    EXPECT_EQ(ret, 0);
}

TEST_F(BuiltVariables, NoVariables) {
    AddItem("A", 1, {{0, 1, 0, "x"}});
    VARIANT ids;
    LONG count = -1;
    cmd_->GetVariableIDs(&ids, &count);
    EXPECT_EQ(count, 0);
    // With no variables GetVariableIDs still returns a VT_UI4 array; it is empty, with an upper
    // bound of -1.
    ASSERT_EQ(ids.vt, VT_ARRAY | VT_UI4);
    LONG upper = 0;
    SafeArrayGetUBound(ids.parray, 1, &upper);
    EXPECT_EQ(upper, -1);
}

}  // namespace

namespace {

TEST_F(BuiltVariables, DisplayTextsByID) {
    // The ID-11 condition has Variable 2, so only IDs 10 and 12 count, at ordinals 0 and 1.
    AddItem("A", 1, {{1, 10, 0, ""}, {2, 11, 0, ""}});
    AddItem("B", 1, {{1, 12, 0, ""}});
    LONG ok = 0;
    cmd_->SetVariableItemDisplay(12, BSTR("表示"), &ok);
    EXPECT_EQ(ok, 1);
    cmd_->SetVariableItemDisplay(10, BSTR("最初"), &ok);
    struct {
        LONG id;
        const char* text;
    } cases[] = {
        {10, "最初"},
        // Only conditions whose Variable is exactly 1 count here, so ID 12
        // reads the second entry ...
        {12, ""},
        // ... and an ID without a condition the last counted one.
        {99, ""},
        {-1, ""},
    };
    // Each case starts from "keep", and every ID, the unknown and negative ones included, has its
    // text written.
    for (auto& c : cases) {
        SCOPED_TRACE(c.id);
        BSTR text("keep");
        cmd_->GetVariableItemDisplay(c.id, &text);
        EXPECT_EQ(text, c.text);
    }
    // With three display entries, ID 12 reads ordinal 1 and gives "d1". The unknown ID 99 also
    // gives "d1", the entry at the last counted ordinal.
    Impl()->m_VariableDisplays = {BSTR("d0"), BSTR("d1"), BSTR("d2")};
    BSTR text;
    cmd_->GetVariableItemDisplay(12, &text);
    EXPECT_EQ(text, "d1");
    cmd_->GetVariableItemDisplay(99, &text);
    EXPECT_EQ(text, "d1");
}

TEST_F(BuiltVariables, VariableFormsAreFormsOfAType) {
    auto addForm = [&](SHORT type, const char* name) {
        auto form = Create<IFormInfo>(CLSID_FormInfo);
        form->put_Type(type);
        form->put_Name(BSTR(name));
        Impl()->m_Forms.Add(form.get());
    };
    addForm(0, "一覧");
    addForm(1, "条件1");
    addForm(2, "条件2");
    // Only the forms of types 1 and 2 are counted; the type-0 form is not.
    LONG n = 0;
    cmd_->GetVariableFormNum(&n);
    EXPECT_EQ(n, 2);
    BSTR name;
    // The index runs over the counted forms only, so 1 is the second of them, 条件2.
    cmd_->GetVariableFormName(1, &name);
    EXPECT_EQ(name, "条件2");
    name = BSTR("keep");
    cmd_->GetVariableFormName(2, &name);
    EXPECT_EQ(name, "keep");  // no such form: not written

    // An empty slot before the form asked for ends the search with null.
    Impl()->m_Forms.InsertAt(1, nullptr);
    // The inserted null slot does not change the count.
    cmd_->GetVariableFormNum(&n);
    EXPECT_EQ(n, 2);
    // The null slot sits before 条件1, the form at index 0, so the search stops at it and writes
    // null.
    cmd_->GetVariableFormName(0, &name);
    EXPECT_TRUE(name.is_null());
}

}  // namespace
