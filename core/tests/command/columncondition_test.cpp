/*
 * Tests the column-condition object and the select values it holds. It covers the stream record at
 * each version gate, the storage form with sub-storages, refusal of a count that runs past the
 * data, and how the condition kind interacts with reference. It also checks the dirty and event
 * rules, the list members, Duplicate, and saves that fail partway. ConditionRecord builds records
 * that a fresh condition reads once put_FileVersion has chosen the gated items. Read collects the
 * gated fields through the getters so each case can compare them in one place. A save always
 * writes the newest layout, so results are measured against the 0x1200 record minus what the
 * loaded data lacked.
 */
#include <gtest/gtest.h>

#include "core/columncondition.h"
#include "core/selectvalue.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;

// Each select-value record is two strings and a 32-bit state. B has an empty text, a null value
// and state 5, as the saved-record test reads them back.
const std::string kSelectA = Str("A") + Str("1") + I32(0);
const std::string kSelectB = Str("") + Str(nullptr) + I32(5);

// AndOr 1, Parenthesis1 2, Parenthesis2 3, Operator 16, OperatorParam "x",
// Reference 1, Variable 1, then the gated items.
std::string ConditionRecord(SHORT version) {
    std::string r = I16(1) + I16(2) + I16(3) + I16(16) + Str("x") + I32(1) + I32(1);
    // The 0x0602 item is read back by get_VariableID as 7.
    if (version >= 0x0602) r += I32(7);
    // From 0x0700 come a count of 2 and the two select-value records.
    if (version >= 0x0700) r += I32(2) + kSelectA + kSelectB;
    // From 0x0800 come the condition kind and the sub-query flag; from 0x0901 comes the dynamic
    // command.
    if (version >= 0x0800) r += I32(CONDITION_SUBQUERY) + I32(1);
    if (version >= 0x0901) r += Str("dyn");
    return r;
}

// Loaded{} zeroes every member, so a getter that writes nothing leaves 0 or a null string.
struct Loaded {
    ULONG variableId;
    LONG selectValues;
    CONDITION_KIND kind;
    LONG subQueryAny;
    BSTR dynamicCommand;
};

Loaded Read(IColumnCondition* c) {
    Loaded l{};
    c->get_VariableID(&l.variableId);
    c->GetSelectValueNum(&l.selectValues);
    c->get_ConditionKind(&l.kind);
    c->get_SubQueryAny(&l.subQueryAny);
    c->get_DynamicCommand(&l.dynamicCommand);
    return l;
}

TEST(ColumnCondition, VersionGatesOfTheStreamRecord) {
    // Each gate read at the version below, at and above it; fields the data
    // lacks keep the defaults of a new condition.
    struct Case {
        // Below 0x0602 the variable id is kNoVariableId. Below 0x0800 the kind is
        // CONDITION_REFERENCE with sub-query flag 0, and below 0x0901 the dynamic command is
        // empty.
        SHORT version;
        ULONG variableId;
        LONG selectValues;
        CONDITION_KIND kind;
        LONG subQueryAny;
        const char* dynamicCommand;
    } cases[] = {
        {0x0601, kNoVariableId, 0, CONDITION_REFERENCE, 0, ""},
        {0x0602, 7, 0, CONDITION_REFERENCE, 0, ""},
        {0x06FF, 7, 0, CONDITION_REFERENCE, 0, ""},
        {0x0700, 7, 2, CONDITION_REFERENCE, 0, ""},
        {0x07FF, 7, 2, CONDITION_REFERENCE, 0, ""},
        {0x0800, 7, 2, CONDITION_SUBQUERY, 1, ""},
        {0x0900, 7, 2, CONDITION_SUBQUERY, 1, ""},
        {0x0901, 7, 2, CONDITION_SUBQUERY, 1, "dyn"},
        {0x1200, 7, 2, CONDITION_SUBQUERY, 1, "dyn"},
    };
    for (const Case& c : cases) {
        auto cond = Create<IColumnCondition>(CLSID_ColumnCondition);
        cond->put_FileVersion(c.version);
        std::string record = ConditionRecord(c.version);
        ULONGLONG end = 0;
        ASSERT_EQ(LoadStream(cond.get(), record, &end), S_OK) << std::hex << c.version;
        // The load must stop exactly at the end of the gated layout.
        EXPECT_EQ(end, record.size());
        Loaded l = Read(cond.get());
        EXPECT_EQ(l.variableId, c.variableId) << std::hex << c.version;
        EXPECT_EQ(l.selectValues, c.selectValues) << std::hex << c.version;
        EXPECT_EQ(l.kind, c.kind) << std::hex << c.version;
        EXPECT_EQ(l.subQueryAny, c.subQueryAny) << std::hex << c.version;
        EXPECT_EQ(l.dynamicCommand, BSTR(c.dynamicCommand)) << std::hex << c.version;
        // Loading leaves the condition clean. The saved size is the 0x1200 size less the two
        // select-value records below 0x0700, and less 6 bytes below 0x0901, where the empty
        // dynamic command is shorter than "dyn".
        EXPECT_EQ(IsDirty(cond.get()), 0);
        // Save always writes the newest layout.
        EXPECT_EQ(SaveStream(cond.get()).size(),
                  ConditionRecord(0x1200).size() -
                      (c.version < 0x0700 ? kSelectA.size() + kSelectB.size() : 0) -
                      (c.version < 0x0901 ? 6 : 0));
    }
}

TEST(ColumnCondition, SavedRecordIsTheHandMadeOne) {
    auto cond = Create<IColumnCondition>(CLSID_ColumnCondition);
    cond->put_FileVersion(0x1200);
    std::string record = ConditionRecord(0x1200);
    ASSERT_EQ(LoadStream(cond.get(), record), S_OK);
    // A full 0x1200 record loads and saves back to the same bytes.
    EXPECT_EQ(SaveStream(cond.get()), record);
    ComPtr<IDispatch> item;
    // The second select value reads as kSelectB: empty text, null value and state 5.
    cond->GetSelectValue(1, item.put());
    ComPtr<ISelectValue> sv = item.As<ISelectValue>();
    ASSERT_TRUE(sv);
    BSTR text, value;
    LONG state = 0;
    sv->get_SelectText(&text);
    sv->get_SelectValue(&value);
    sv->get_SelectState(&state);
    EXPECT_EQ(text, BSTR(""));
    EXPECT_TRUE(value.is_null());
    EXPECT_EQ(state, 5);
}

TEST(ColumnCondition, WithoutVariableNoCountIsWrittenOrRead) {
    auto cond = Create<IColumnCondition>(CLSID_ColumnCondition);
    auto sv = Create<ISelectValue>(CLSID_SelectValue);
    LONG index = -2;
    cond->AddSelectValue(sv.get(), &index);
    // AddSelectValue answers the index of the new entry, 0.
    EXPECT_EQ(index, 0);
    const std::string record = I16(0) + I16(0) + I16(0) + I16(0) + Str(nullptr) + I32(0) + I32(0) +
                               I32(0xFFFFFFFF) + I32(0) + I32(0) + Str("");
    // The save of this new object has zeros, a null parameter and an all-ones variable id. After
    // them come kind, flag and command, with neither a count nor the added select value, so the
    // read-back condition has none.
    EXPECT_EQ(SaveStream(cond.get()), record);
    auto back = Create<IColumnCondition>(CLSID_ColumnCondition);
    back->put_FileVersion(0x1200);
    ASSERT_EQ(LoadStream(back.get(), record), S_OK);
    LONG n = -1;
    back->GetSelectValueNum(&n);
    EXPECT_EQ(n, 0);
}

TEST(ColumnCondition, StorageFormKeepsSelectValuesInSubStorages) {
    auto cond = Create<IColumnCondition>(CLSID_ColumnCondition);
    cond->put_FileVersion(0x1200);
    ASSERT_EQ(LoadStream(cond.get(), ConditionRecord(0x1200)), S_OK);
    auto stg = memstg::NewStorage();
    // Save with FALSE leaves the flag alone.
    ASSERT_EQ(cond.As<IPersistStorage>()->Save(stg.get(), FALSE), S_OK);
    auto node = memstg::NodeOf(stg.get());
    // The node has three children: "Contents" and, as "SelectValue2" shows, one sub-storage per
    // select value.
    EXPECT_EQ(node->kids.size(), 3u);
    // Items 1 to 8 and the count; no kind, sub-query flag or dynamic command.
    EXPECT_EQ(node->kids.at("Contents")->data,
              I16(1) + I16(2) + I16(3) + I16(16) + Str("x") + I32(1) + I32(1) + I32(7) + I32(2));
    EXPECT_EQ(node->kids.at("SelectValue2")->kids.at("Contents")->data, kSelectB);

    // Read back as data of 0x0700: the reference rule gives the kind.
    auto back = Create<IColumnCondition>(CLSID_ColumnCondition);
    back->put_FileVersion(0x0700);
    ASSERT_EQ(back.As<IPersistStorage>()->Load(stg.get()), S_OK);
    Loaded l = Read(back.get());
    EXPECT_EQ(l.variableId, 7u);
    EXPECT_EQ(l.selectValues, 2);
    EXPECT_EQ(l.kind, CONDITION_REFERENCE);
    // A missing sub-storage ends the load with what was read.
    node->kids.erase("SelectValue2");
    auto partial = Create<IColumnCondition>(CLSID_ColumnCondition);
    partial->put_FileVersion(0x1200);
    EXPECT_EQ(partial.As<IPersistStorage>()->Load(stg.get()), S_OK);
    // Only the first select value is kept, and Load still returns S_OK.
    EXPECT_EQ(Read(partial.get()).selectValues, 1);
}

TEST(ColumnCondition, ACountBeyondTheDataIsRefused) {
    auto cond = Create<IColumnCondition>(CLSID_ColumnCondition);
    cond->put_FileVersion(0x0700);
    // At 0x0700 the record has Variable 1, variable id 3 and a count of 0x7FFFFFFF, followed by a
    // single select value.
    std::string record = I16(0) + I16(0) + I16(0) + I16(0) + Str(nullptr) + I32(0) + I32(1) +
                         I32(3) + I32(0x7FFFFFFF) + kSelectA;
    EXPECT_TRUE(FAILED(LoadStream(cond.get(), record)));
    // The failed load keeps no select values but keeps the id read before the count.
    EXPECT_EQ(Read(cond.get()).selectValues, 0);
    EXPECT_EQ(Read(cond.get()).variableId, 3u);
}

TEST(ColumnCondition, PutsConditionKindAndDirtyRules) {
    auto cond = Create<IColumnCondition>(CLSID_ColumnCondition);
    std::vector<std::string> log;
    auto sink = MakeComObject<Sink>(DIID__IColumnConditionEvents, &log, "s");
    Advise(cond.get(), DIID__IColumnConditionEvents, sink.get());

    cond->put_Reference(1);
    // The stored reference survives a change of kind. With CONDITION_SUBQUERY get_Reference reads
    // 0, and back at CONDITION_REFERENCE it reads 1 again.
    cond->put_ConditionKind(CONDITION_SUBQUERY);
    LONG ref = -1;
    cond->get_Reference(&ref);
    EXPECT_EQ(ref, 0);
    cond->put_ConditionKind(CONDITION_REFERENCE);
    cond->get_Reference(&ref);
    EXPECT_EQ(ref, 1);
    // put_ConditionKind fires no event.
    EXPECT_EQ(log.size(), 1u);  // only put_Reference fired

    // Fields with the Modify rule fire; the plain ones do not.
    cond->SetDirty(0);
    log.clear();
    cond->put_SubQueryAny(1);
    cond->put_LastCondition(BSTR("a = 1"));
    cond->put_DynamicCommand(BSTR("c"));
    cond->put_FileVersion(0x0800);
    // None of these four puts marks the condition dirty.
    EXPECT_EQ(IsDirty(cond.get()), 0);
    EXPECT_TRUE(log.empty());
    cond->put_VariableID(kNoVariableId);
    EXPECT_EQ(IsDirty(cond.get()), 1);
    EXPECT_EQ(log.size(), 1u);

    // A dirty select value makes the condition dirty; SetDirty reaches it.
    cond->SetDirty(0);
    auto sv = Create<ISelectValue>(CLSID_SelectValue);
    LONG index = 0;
    cond->AddSelectValue(sv.get(), &index);
    cond->SetDirty(0);
    sv->put_SelectState(1);
    EXPECT_EQ(IsDirty(cond.get()), 1);
    cond->SetDirty(0);
    EXPECT_EQ(IsDirty(sv.get()), 0);
}

TEST(ColumnCondition, ListMembersAnswerThroughOutValues) {
    auto cond = Create<IColumnCondition>(CLSID_ColumnCondition);
    LONG index = 0, ok = 0, n = 0;
    auto other = Create<IColumnCondition>(CLSID_ColumnCondition);
    cond->AddSelectValue(other.get(), &index);
    // An object that is not a select value, and nullptr, are both refused with index -1, and the
    // condition stays clean.
    EXPECT_EQ(index, -1);
    cond->AddSelectValue(nullptr, &index);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(IsDirty(cond.get()), 0);
    for (int i = 0; i < 3; ++i)
        cond->AddSelectValue(Create<ISelectValue>(CLSID_SelectValue).get(), &index);
    // Three real select values take indexes 0 to 2.
    EXPECT_EQ(index, 2);
    // -1 and 3 are out of range for three entries. Delete answers 0, and get leaves the pointer
    // empty.
    for (LONG bad : {-1, 3}) {
        cond->DeleteSelectValue(bad, &ok);
        EXPECT_EQ(ok, 0);
        ComPtr<IDispatch> none;
        cond->GetSelectValue(bad, none.put());
        EXPECT_FALSE(none);
    }
    // Deleting index 1 leaves two entries, and DeleteAllSelectValues empties the list.
    cond->DeleteSelectValue(1, &ok);
    EXPECT_EQ(ok, 1);
    cond->GetSelectValueNum(&n);
    EXPECT_EQ(n, 2);
    cond->DeleteAllSelectValues();
    cond->GetSelectValueNum(&n);
    EXPECT_EQ(n, 0);
}

TEST(ColumnCondition, DuplicateCopiesFieldsAndAppendsSelectValueCopies) {
    auto src = Create<IColumnCondition>(CLSID_ColumnCondition);
    src->put_FileVersion(0x1200);
    ASSERT_EQ(LoadStream(src.get(), ConditionRecord(0x1200)), S_OK);
    src->put_LastCondition(BSTR("last"));
    auto dst = Create<IColumnCondition>(CLSID_ColumnCondition);
    LONG index = 0, ok = 0;
    dst->AddSelectValue(Create<ISelectValue>(CLSID_SelectValue).get(), &index);
    dst->SetDirty(0);
    std::vector<std::string> log;
    auto sink = MakeComObject<Sink>(DIID__IColumnConditionEvents, &log, "s");
    Advise(dst.get(), DIID__IColumnConditionEvents, sink.get());
    // Duplicate copies the fields and appends copies of src's two select values after dst's one,
    // which gives 3. It fires no event and leaves dst clean.
    EXPECT_EQ(dst->Duplicate(src.get(), &ok), S_OK);
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(IsDirty(dst.get()), 0);
    Loaded l = Read(dst.get());
    EXPECT_EQ(l.variableId, 7u);
    EXPECT_EQ(l.selectValues, 3);
    EXPECT_EQ(l.kind, CONDITION_SUBQUERY);
    EXPECT_EQ(l.dynamicCommand, BSTR("dyn"));
    BSTR last("x");
    dst->get_LastCondition(&last);
    // LastCondition is not copied, so it reads null.
    EXPECT_TRUE(last.is_null());
    SHORT version = 0;
    dst->get_FileVersion(&version);
    // The version reads 0x0700, not src's 0x1200.
    EXPECT_EQ(version, 0x0700);
    // The copies are new objects.
    ComPtr<IDispatch> a, b;
    src->GetSelectValue(0, a.put());
    dst->GetSelectValue(1, b.put());
    EXPECT_NE(a.get(), b.get());

    auto sv = Create<ISelectValue>(CLSID_SelectValue);
    // A select value is not a condition, so Duplicate answers 0.
    dst->Duplicate(sv.get(), &ok);
    EXPECT_EQ(ok, 0);
}

TEST(SelectValue, NewObjectDefaultsAndRoundTripInBothForms) {
    auto sv = Create<ISelectValue>(CLSID_SelectValue);
    EXPECT_EQ(IsDirty(sv.get()), 0);
    SHORT version = 0;
    sv->get_FileVersion(&version);
    // A new select value is clean and has version 0x0800.
    EXPECT_EQ(version, 0x0800);
    // The select value's own load does not consult its version.
    sv->put_FileVersion(0x0100);
    ASSERT_EQ(LoadStream(sv.get(), kSelectA), S_OK);
    EXPECT_EQ(SaveStream(sv.get()), kSelectA);
    auto stg = memstg::NewStorage();
    ASSERT_EQ(sv.As<IPersistStorage>()->Save(stg.get(), TRUE), S_OK);
    // The storage form writes the same bytes into its "Contents" stream.
    EXPECT_EQ(memstg::NodeOf(stg.get())->kids.at("Contents")->data, kSelectA);
    sv->put_SelectValue(BSTR("2"));
    EXPECT_EQ(IsDirty(sv.get()), 1);
    LONG ok = 0;
    auto copy = Create<ISelectValue>(CLSID_SelectValue);
    // Duplicate copies the value "2" and leaves the copy clean, although the source is dirty.
    copy->Duplicate(sv.get(), &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(IsDirty(copy.get()), 0);
    BSTR value;
    copy->get_SelectValue(&value);
    EXPECT_EQ(value, BSTR("2"));
}

}  // namespace

namespace {

using namespace coretest;

TEST(ColumnCondition, AFailingChildSaveIsReportedAndLeavesTheConditionDirty) {
    auto cond = Create<IColumnCondition>(CLSID_ColumnCondition);
    cond->put_FileVersion(0x1200);
    ASSERT_EQ(LoadStream(cond.get(), ConditionRecord(0x1200)), S_OK);
    cond->SetDirty(1);
    // The first item of faults() is a write budget, where -1 means no limit. The second names an
    // element whose creation fails, here "SelectValue2".
    memstg::faults() = {-1, "SelectValue2"};
    EXPECT_EQ(cond.As<IPersistStorage>()->Save(memstg::NewStorage().get(), TRUE),
              STG_E_ACCESSDENIED);
    memstg::faults() = {};
    EXPECT_EQ(IsDirty(cond.get()), 1);
    // Stream form: a write that fails inside the second select value.
    memstg::faults() = {static_cast<long>(ConditionRecord(0x0700).size() - 3), ""};
    auto stm = memstg::NewStream();
    EXPECT_EQ(cond.As<IPersistStream>()->Save(stm.get(), TRUE), STG_E_MEDIUMFULL);
    memstg::faults() = {};
    EXPECT_EQ(IsDirty(cond.get()), 1);
}

}  // namespace
