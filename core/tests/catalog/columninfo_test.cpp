/*
 * Checks the column object: its defaults, its dirty flag, loading and saving its stream record
 * across file versions, and the older storage form. It also covers conditions and select values,
 * variable numbering from a command, and copies of key and index objects. Duplicate, Compare and
 * late-bound access are tested too. Read gathers every property into a Snapshot, so whole states
 * can be compared with ==. Records are built by the helpers from columnrecords.h.
 */
#include <gtest/gtest.h>

#include "columnrecords.h"
#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "core/commandinfo.h"
#include "core/keyinfo.h"
#include "core/selectvalue.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;

struct Snapshot {
    ULONG id = 0;
    BSTR owner, table, name, explanation, item;
    LONG display = 0;
    SHORT type = 0;
    DATA_TYPE dataType = TYPE_UNKNOWN;
    LONG length = 0;
    SHORT scale = 0, null = 0;
    LONG dispLength = 0, updateKey = 0;
    SHORT updateOperator = 0;
    BSTR updateValue;
    SHORT ime = 0;
    LONG conditions = 0, selectValues = 0;
    INPUT_DATA_KIND inputKind = INPUT_KIND_ALL;
    INPUT_DATA_RULE inputRule = INPUT_RULE_BETWEEN;
    LONG inputMin = 0, inputMax = 0;
    BSTR defaultValue, dynamicCommand;
    SHORT width = 0;
    LONG grouping = 0;
    // The defaulted comparison covers every field, which the save-then-load round trip relies on.
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// Getter results are ignored; a field a getter leaves unwritten keeps its Snapshot default.
Snapshot Read(IColumnInfo* c) {
    Snapshot s;
    c->get_ID(&s.id);
    c->get_OwnerName(&s.owner);
    c->get_TableName(&s.table);
    c->get_ColumnName(&s.name);
    c->get_Explanation(&s.explanation);
    c->get_ColumnItem(&s.item);
    c->get_Display(&s.display);
    c->get_Type(&s.type);
    c->get_DataType(&s.dataType);
    c->get_Length(&s.length);
    c->get_Scale(&s.scale);
    c->get_Null(&s.null);
    c->get_DispLength(&s.dispLength);
    c->get_UpdateKey(&s.updateKey);
    c->get_UpdateOperator(&s.updateOperator);
    c->get_UpdateValue(&s.updateValue);
    c->get_IME(&s.ime);
    c->GetConditionNum(&s.conditions);
    c->GetSelectValueNum(&s.selectValues);
    c->get_InputKind(&s.inputKind);
    c->get_InputRule(&s.inputRule);
    c->get_InputMin(&s.inputMin);
    c->get_InputMax(&s.inputMax);
    c->get_Default(&s.defaultValue);
    c->get_DynamicCommand(&s.dynamicCommand);
    c->get_ColumnWidth(&s.width);
    c->get_Ketakugiri(&s.grouping);
    return s;
}

ComPtr<IColumnInfo> NewColumn() {
    return Create<IColumnInfo>(CLSID_ColumnInfo);
}

// A new column has display 1, width -1, a null owner, an empty dynamic command, a setting object
// and a clean dirty flag.
TEST(ColumnInfo, NewColumn) {
    auto column = NewColumn();
    Snapshot s = Read(column.get());
    EXPECT_EQ(s.display, 1);
    EXPECT_EQ(s.dynamicCommand, BSTR(""));  // empty, not null
    EXPECT_EQ(s.width, -1);
    EXPECT_TRUE(s.owner.is_null());
    SHORT version = 0;
    column->get_FileVersion(&version);
    EXPECT_EQ(version, 0x0800);
    ComPtr<IDispatch> setting;
    column->GetSetting(setting.put());
    EXPECT_TRUE(setting.As<IColumnSetting>());
    EXPECT_EQ(IsDirty(column.get()), 0);

    // Only the owner, the width and the digit grouping mark the column.
    column->put_ColumnName(BSTR("X"));
    column->put_Length(5);
    EXPECT_EQ(IsDirty(column.get()), 0);
    // Unary + turns each lambda into a plain function pointer, so all three share one type in the
    // list.
    for (auto put : {+[](IColumnInfo* c) { c->put_OwnerName(BSTR("O")); },
                     +[](IColumnInfo* c) { c->put_ColumnWidth(3); },
                     +[](IColumnInfo* c) { c->put_Ketakugiri(1); }}) {
        // The flag is cleared before each setter, so each one is tested alone.
        column->SetDirty(0);
        put(column.get());
        EXPECT_EQ(IsDirty(column.get()), 1);
    }
}

// Select values are read from 0x0700, input kind and default from 0x0800, dynamic command and
// width from 0x0901, and digit grouping from 0x1002. Older data keeps the new-column values.
TEST(ColumnInfo, VersionGatesOfTheStreamRecord) {
    struct Case {
        SHORT version;
        LONG selectValues;
        INPUT_DATA_KIND inputKind;
        const char* defaultValue;  // nullptr: not read
        const char* dynamicCommand;
        SHORT width;
        LONG grouping;
    } cases[] = {
        {0x0602, 0, INPUT_KIND_ALL, nullptr, "", -1, 0},
        {0x06FF, 0, INPUT_KIND_ALL, nullptr, "", -1, 0},
        {0x0700, 1, INPUT_KIND_ALL, nullptr, "", -1, 0},
        {0x0800, 1, INPUT_KIND_DECIMAL, "d", "", -1, 0},
        {0x0900, 1, INPUT_KIND_DECIMAL, "d", "", -1, 0},
        {0x0901, 1, INPUT_KIND_DECIMAL, "d", "dc", 120, 0},
        {0x1001, 1, INPUT_KIND_DECIMAL, "d", "dc", 120, 0},
        {0x1002, 1, INPUT_KIND_DECIMAL, "d", "dc", 120, 1},
        {0x1200, 1, INPUT_KIND_DECIMAL, "d", "dc", 120, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        auto column = NewColumn();
        column->put_FileVersion(c.version);
        std::string record = ColumnRecord(c.version);
        ULONGLONG end = 0;
        ASSERT_EQ(LoadStream(column.get(), record, &end), S_OK);
        // The load ends exactly at the end of the record built for that version, so no item is
        // skipped or read twice.
        EXPECT_EQ(end, record.size());
        Snapshot s = Read(column.get());
        EXPECT_EQ(s.id, 7u);
        EXPECT_EQ(s.owner, BSTR("O"));
        EXPECT_EQ(s.explanation, BSTR("Expl"));
        EXPECT_EQ(s.item, BSTR("Item"));
        EXPECT_EQ(s.display, 0);
        EXPECT_EQ(s.type, 2);
        EXPECT_EQ(s.dataType, TYPE_NUM);
        EXPECT_EQ(s.length, 10);
        EXPECT_EQ(s.scale, 2);
        EXPECT_EQ(s.null, 1);
        EXPECT_EQ(s.dispLength, 8);
        EXPECT_EQ(s.updateKey, 1);
        EXPECT_EQ(s.updateOperator, 3);
        EXPECT_EQ(s.updateValue, BSTR("u"));
        EXPECT_EQ(s.ime, 4);
        EXPECT_EQ(s.conditions, 1);
        EXPECT_EQ(s.selectValues, c.selectValues);
        EXPECT_EQ(s.inputKind, c.inputKind);
        EXPECT_EQ(s.defaultValue, BSTR(c.defaultValue));
        EXPECT_EQ(s.dynamicCommand, BSTR(c.dynamicCommand));
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.grouping, c.grouping);
        ComPtr<IDispatch> setting;
        column->GetSetting(setting.put());
        SHORT sort = 0;
        setting.As<IColumnSetting>()->get_Sort(&sort);
        EXPECT_EQ(sort, 1);
        EXPECT_EQ(IsDirty(column.get()), 0);

        // Save writes the newest layout whatever was read; what the older
        // data lacked is written with its defaults.
        std::string saved = SaveStream(column.get());
        // Below 0x1002 the state differs from a full record, so the saved bytes are checked by
        // loading them back and comparing snapshots.
        if (c.version >= 0x1002) {
            EXPECT_EQ(saved, ColumnRecord(0x1200));
        } else {
            auto again = NewColumn();
            again->put_FileVersion(0x1200);
            ULONGLONG savedEnd = 0;
            ASSERT_EQ(LoadStream(again.get(), saved, &savedEnd), S_OK);
            EXPECT_EQ(savedEnd, saved.size());
            EXPECT_TRUE(Read(again.get()) == s);
        }
    }
}

// Either an empty or a null explanation in the record makes the explanation the column name, COL
// here.
TEST(ColumnInfo, EmptyExplanationTakesTheColumnName) {
    for (const char* explanation : {"", static_cast<const char*>(nullptr)}) {
        auto column = NewColumn();
        column->put_FileVersion(0x1200);
        ASSERT_EQ(LoadStream(column.get(), ColumnRecord(0x1200, explanation)), S_OK);
        BSTR text;
        column->get_Explanation(&text);
        EXPECT_EQ(text, BSTR("COL"));
    }
}

TEST(ColumnInfo, DamagedRecordsStopTheLoad) {
    std::string good = ColumnRecord(0x1200);
    // A condition count the stream cannot hold, a negative one, and a record
    // cut short in its last item.
    std::string head = HeadItems() + SettingRecord();
    struct Case {
        const char* what;
        std::string bytes;
        LONG conditions;
    } cases[] = {
        {"huge condition count", head + I32(0x7FFFFFFF) + ConditionRecord(0x1200), 0},
        {"negative condition count", head + I32(-1), 0},
        {"cut short", good.substr(0, good.size() - 2), 1},
    };
    // Each damaged record makes the load fail, but conditions read before the damage stay: the
    // record cut short keeps its one condition.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto column = NewColumn();
        column->put_FileVersion(0x1200);
        EXPECT_TRUE(FAILED(LoadStream(column.get(), c.bytes)));
        LONG n = -1;
        column->GetConditionNum(&n);
        EXPECT_EQ(n, c.conditions);
    }
}

// Loads the older form through IPersistStorage. A root storage holds a Contents stream and one
// sub-storage per setting, condition and select value, each with its own Contents stream.
TEST(ColumnInfo, OlderStorageFormIsReadNeverWritten) {
    auto root = memstg::NewStorage();
    auto node = memstg::NodeOf(root.get());
    auto stream = [](std::string bytes) {
        auto n = std::make_shared<memstg::Node>();
        n->data = std::move(bytes);
        return n;
    };
    auto storage = [](std::string contents) {
        auto n = std::make_shared<memstg::Node>();
        n->isStorage = true;
        auto c = std::make_shared<memstg::Node>();
        c->data = std::move(contents);
        n->kids["Contents"] = c;
        return n;
    };
    // Items 1 to 17, then the condition count, the select-value count and
    // the digit grouping.
    node->kids["Contents"] = stream(HeadItems("") + I32(1) + I32(1) + I32(1));
    node->kids["ColumnSetting"] = storage(SettingRecord());
    node->kids["ColumnCondition1"] =
        storage(I16(0) + I16(0) + I16(0) + I16(6) + Str("v") + I32(0) + I32(1) + I32(9) + I32(0));
    node->kids["SelectValue1"] = storage(SelectValueRecord());

    auto column = NewColumn();
    column->put_FileVersion(0x1002);
    ComPtr<IPersistStorage> persist;
    ASSERT_EQ(column->QueryInterface(IPersistStorage::kIid, persist.put_void()), S_OK);
    ASSERT_EQ(persist->Load(root.get()), S_OK);
    Snapshot s = Read(column.get());
    EXPECT_EQ(s.explanation, BSTR("COL"));
    EXPECT_EQ(s.conditions, 1);
    EXPECT_EQ(s.selectValues, 1);
    EXPECT_EQ(s.grouping, 1);
    EXPECT_EQ(s.inputKind, INPUT_KIND_ALL);  // not in this form
    EXPECT_EQ(s.dynamicCommand, BSTR(""));

    // A missing condition storage ends the load; what was read stays.
    node->kids.erase("ColumnCondition1");
    auto partial = NewColumn();
    partial->put_FileVersion(0x1002);
    // persist is reused for the second column; this QueryInterface result is not checked.
    partial->QueryInterface(IPersistStorage::kIid, persist.put_void());
    EXPECT_EQ(persist->Load(root.get()), S_OK);
    s = Read(partial.get());
    EXPECT_EQ(s.name, BSTR("COL"));
    EXPECT_EQ(s.conditions, 0);

    // Save writes nothing and leaves the dirty flag.
    auto target = memstg::NewStorage();
    partial->SetDirty(1);
    // Saving in this form returns S_OK but writes nothing and does not clear the dirty flag.
    EXPECT_EQ(persist->Save(target.get(), TRUE), S_OK);
    EXPECT_TRUE(memstg::NodeOf(target.get())->kids.empty());
    EXPECT_EQ(IsDirty(partial.get()), 1);
}

// AddCondition gives the new index and marks the column dirty. An object that is not a condition
// gets -1.
TEST(ColumnInfo, ConditionsAndSelectValues) {
    auto column = NewColumn();
    auto condition = Create<IColumnCondition>(CLSID_ColumnCondition);
    LONG index = -2;
    column->AddCondition(condition.get(), &index);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(IsDirty(column.get()), 1);
    auto value = Create<ISelectValue>(CLSID_SelectValue);
    column->AddCondition(value.get(), &index);  // not a condition
    EXPECT_EQ(index, -1);
    column->AddSelectValue(value.get(), &index);
    EXPECT_EQ(index, 0);

    column->SetDirty(0);
    LONG ok = 1;
    // With one condition, both -1 and 1 are out of range: the delete reports 0 and leaves the
    // column clean.
    for (LONG bad : {-1L, 1L}) {
        column->DeleteCondition(bad, &ok);
        EXPECT_EQ(ok, 0);
    }
    EXPECT_EQ(IsDirty(column.get()), 0);
    ComPtr<IDispatch> got;
    column->GetCondition(1, got.put());
    EXPECT_FALSE(got);

    // A dirty child makes the column dirty; SetDirty(0) reaches the children.
    condition->put_AndOr(1);
    EXPECT_EQ(IsDirty(column.get()), 1);
    column->SetDirty(0);
    EXPECT_EQ(IsDirty(condition.get()), 0);
    EXPECT_EQ(IsDirty(column.get()), 0);

    column->DeleteCondition(0, &ok);
    EXPECT_EQ(ok, 1);
    column->DeleteAllSelectValues();
    LONG n = 1;
    column->GetSelectValueNum(&n);
    EXPECT_EQ(n, 0);
}

// DeleteSetting resets the existing setting object in place: the pointer taken before sees sort 0
// and an empty group item, and the column becomes dirty.
TEST(ColumnInfo, DeleteSettingResetsTheSetting) {
    auto column = NewColumn();
    ComPtr<IDispatch> dispatch;
    column->GetSetting(dispatch.put());
    auto setting = dispatch.As<IColumnSetting>();
    setting->put_Sort(2);
    setting->put_GroupItem(BSTR("x"));
    column->SetDirty(0);
    column->DeleteSetting();
    SHORT sort = 1;
    BSTR item;
    setting->get_Sort(&sort);
    setting->get_GroupItem(&item);
    EXPECT_EQ(sort, 0);
    EXPECT_EQ(item, BSTR(""));
    EXPECT_EQ(IsDirty(column.get()), 1);
}

// A condition with Variable set and no number takes the command's counter, which then moves on.
// Here the counter starts at 5, the first two conditions get 5 and 6, and it ends at 7.
TEST(ColumnInfo, VariableNumbersComeFromTheCommand) {
    auto command = Create<ICommandInfo>(CLSID_CommandInfo);
    command->put_VariableID(5);
    auto column = NewColumn();
    column->put_CommandInfo(command.get());

    struct Case {
        LONG variable;
        ULONG id;
        ULONG expected;
    } cases[] = {
        {1, kNoVariableId, 5},  // numbered, the counter moves on
        {1, kNoVariableId, 6},
        {0, kNoVariableId, kNoVariableId},  // no variable
        {1, 3, 3},                          // has a number
    };
    for (const Case& c : cases) {
        auto condition = Create<IColumnCondition>(CLSID_ColumnCondition);
        condition->put_Variable(c.variable);
        condition->put_VariableID(c.id);
        LONG index = -1;
        column->AddCondition(condition.get(), &index);
        ULONG id = 0;
        condition->get_VariableID(&id);
        EXPECT_EQ(id, c.expected);
    }
    ULONG counter = 0;
    command->get_VariableID(&counter);
    EXPECT_EQ(counter, 7u);

    // Data older than 0x0602 gets the numbers on load, and the conditions
    // are not left dirty by it.
    auto loaded = NewColumn();
    loaded->put_CommandInfo(command.get());
    loaded->put_FileVersion(0x0601);
    ASSERT_EQ(LoadStream(loaded.get(), ColumnRecord(0x0601)), S_OK);
    ComPtr<IDispatch> dispatch;
    loaded->GetCondition(0, dispatch.put());
    auto condition = dispatch.As<IColumnCondition>();
    ULONG id = 0;
    condition->get_VariableID(&id);
    EXPECT_EQ(id, 7u);
    EXPECT_EQ(IsDirty(condition.get()), 0);
    command->get_VariableID(&counter);
    EXPECT_EQ(counter, 8u);

    // From 0x0602 on the stored number stays.
    auto current = NewColumn();
    current->put_CommandInfo(command.get());
    current->put_FileVersion(0x0602);
    ASSERT_EQ(LoadStream(current.get(), ColumnRecord(0x0602)), S_OK);
    current->GetCondition(0, dispatch.put());
    dispatch.As<IColumnCondition>()->get_VariableID(&id);
    EXPECT_EQ(id, 9u);
}

// The column does not keep the command alive: once the only outside reference goes,
// get_CommandInfo returns null.
TEST(ColumnInfo, TheCommandLinkDoesNotKeepTheCommand) {
    auto column = NewColumn();
    {
        auto command = Create<ICommandInfo>(CLSID_CommandInfo);
        column->put_CommandInfo(command.get());
        ComPtr<IDispatch> got;
        column->get_CommandInfo(got.put());
        EXPECT_TRUE(got);
    }
    ComPtr<IDispatch> got;
    column->get_CommandInfo(got.put());
    EXPECT_FALSE(got);
    // Without a command a variable keeps its missing number.
    auto condition = Create<IColumnCondition>(CLSID_ColumnCondition);
    condition->put_Variable(1);
    LONG index = -1;
    column->AddCondition(condition.get(), &index);
    ULONG id = 0;
    condition->get_VariableID(&id);
    EXPECT_EQ(id, kNoVariableId);
}

// put_Key stores its own copy, so later changes to the passed key do not show, and
// put_Key(nullptr) clears it.
TEST(ColumnInfo, KeyObjectsAreTheColumnsOwnCopies) {
    auto column = NewColumn();
    auto key = Create<IKeyInfo>(CLSID_KeyInfo);
    key->put_Name(BSTR("PK"));
    column->put_Key(key.get());
    key->put_Name(BSTR("changed"));
    ComPtr<IDispatch> held;
    column->get_Key(held.put());
    ASSERT_TRUE(held);
    EXPECT_FALSE(IsSameObject(held.get(), key.get()));
    BSTR name;
    held.As<IKeyInfo>()->get_Name(&name);
    EXPECT_EQ(name, BSTR("PK"));
    column->put_Key(nullptr);
    column->get_Key(held.put());
    EXPECT_FALSE(held);
}

// Duplicate copies the record values and the column setting text, and appends copies of the
// source's conditions after the target's own. The command is shared, the index is copied as a new
// object, and the target keeps its key and file version.
TEST(ColumnInfo, Duplicate) {
    auto command = Create<ICommandInfo>(CLSID_CommandInfo);
    auto source = NewColumn();
    source->put_FileVersion(0x1200);
    ASSERT_EQ(LoadStream(source.get(), ColumnRecord(0x1200)), S_OK);
    source->put_ColumnSetting(BSTR("expr"));
    source->put_CommandInfo(command.get());
    auto index = Create<IIndexInfo>(CLSID_IndexInfo);
    index->put_Name(BSTR("IX"));
    source->put_Index(index.get());

    auto target = NewColumn();
    auto own = Create<IColumnCondition>(CLSID_ColumnCondition);
    own->put_OperatorParam(BSTR("mine"));
    LONG i = 0;
    target->AddCondition(own.get(), &i);
    auto key = Create<IKeyInfo>(CLSID_KeyInfo);
    target->put_Key(key.get());
    target->put_FileVersion(0x0700);
    target->SetDirty(0);

    LONG ok = 0;
    target->Duplicate(source.get(), &ok);
    EXPECT_EQ(ok, 1);
    Snapshot s = Read(target.get());
    EXPECT_EQ(s.id, 7u);
    EXPECT_EQ(s.item, BSTR("Item"));
    EXPECT_EQ(s.defaultValue, BSTR("d"));
    EXPECT_EQ(s.dynamicCommand, BSTR("dc"));
    EXPECT_EQ(s.width, 120);
    EXPECT_EQ(s.grouping, 1);
    // The target's own condition stays the same object at index 0; the copy at index 1 carries the
    // source's parameter v.
    EXPECT_EQ(s.conditions, 2);  // its own first, then the copy
    EXPECT_EQ(s.selectValues, 1);
    ComPtr<IDispatch> got;
    target->GetCondition(0, got.put());
    EXPECT_TRUE(IsSameObject(got.get(), own.get()));
    target->GetCondition(1, got.put());
    BSTR param;
    got.As<IColumnCondition>()->get_OperatorParam(&param);
    EXPECT_EQ(param, BSTR("v"));
    BSTR text;
    target->get_ColumnSetting(&text);
    EXPECT_EQ(text, BSTR("expr"));
    target->get_CommandInfo(got.put());
    EXPECT_TRUE(IsSameObject(got.get(), command.get()));
    target->get_Index(got.put());
    ASSERT_TRUE(got);
    EXPECT_FALSE(IsSameObject(got.get(), index.get()));
    target->get_Key(got.put());
    EXPECT_TRUE(got);  // the source has none: kept
    SHORT version = 0;
    target->get_FileVersion(&version);
    EXPECT_EQ(version, 0x0700);
    target->GetSetting(got.put());
    SHORT sort = 0;
    got.As<IColumnSetting>()->get_Sort(&sort);
    EXPECT_EQ(sort, 1);

    // Another kind of object changes nothing.
    target->Duplicate(key.get(), &ok);
    EXPECT_EQ(ok, 0);
    target->GetConditionNum(&i);
    EXPECT_EQ(i, 2);
}

// Explanation, data type and display do not count as differences. Item, name (case included),
// owner, table, length, null, scale, type and digit grouping do.
TEST(ColumnInfo, Compare) {
    auto base = NewColumn();
    base->put_FileVersion(0x1200);
    ASSERT_EQ(LoadStream(base.get(), ColumnRecord(0x1200)), S_OK);
    using Change = void (*)(IColumnInfo*);
    struct Case {
        const char* what;
        Change change;
        LONG differs;
    } cases[] = {
        {"same", [](IColumnInfo*) {}, 0},
        {"explanation", [](IColumnInfo* c) { c->put_Explanation(BSTR("other")); }, 0},
        {"data type", [](IColumnInfo* c) { c->put_DataType(TYPE_DATE); }, 0},
        {"display", [](IColumnInfo* c) { c->put_Display(1); }, 0},
        {"item", [](IColumnInfo* c) { c->put_ColumnItem(BSTR("item")); }, 1},
        {"name case", [](IColumnInfo* c) { c->put_ColumnName(BSTR("col")); }, 1},
        {"owner", [](IColumnInfo* c) { c->put_OwnerName(BSTR("P")); }, 1},
        {"table", [](IColumnInfo* c) { c->put_TableName(BSTR("U")); }, 1},
        {"length", [](IColumnInfo* c) { c->put_Length(11); }, 1},
        {"null", [](IColumnInfo* c) { c->put_Null(0); }, 1},
        {"scale", [](IColumnInfo* c) { c->put_Scale(0); }, 1},
        {"type", [](IColumnInfo* c) { c->put_Type(1); }, 1},
        {"grouping", [](IColumnInfo* c) { c->put_Ketakugiri(0); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto other = NewColumn();
        LONG ok = 0;
        other->Duplicate(base.get(), &ok);
        c.change(other.get());
        LONG differs = -1;
        base->Compare(other.get(), &differs);
        EXPECT_EQ(differs, c.differs);
    }
    // A null string equals an empty one.
    auto a = NewColumn();
    auto b = NewColumn();
    b->put_OwnerName(BSTR(""));
    LONG differs = -1;
    a->Compare(b.get(), &differs);
    EXPECT_EQ(differs, 0);
    // Comparing with an object that is not a column reports a difference.
    a->Compare(Create<IKeyInfo>(CLSID_KeyInfo).get(), &differs);
    EXPECT_EQ(differs, 1);
}

// Ketakugiri is reachable by name as DISPID 103. DISPID 102 reads as a VT_I2 of -1, the same value
// as a new column's width.
TEST(ColumnInfo, LateBoundMembers) {
    auto column = NewColumn();
    const char* names[] = {"Ketakugiri"};
    DISPID id = 0;
    ASSERT_EQ(column->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 103);
    VARIANT result;
    DISPPARAMS none;
    ASSERT_EQ(
        column->Invoke(102, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
        S_OK);
    EXPECT_EQ(result.vt, VT_I2);
    EXPECT_EQ(result.iVal, -1);
}

}  // namespace
