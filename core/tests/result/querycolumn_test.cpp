// Result columns (select lists, copies of keys) and the stand-alone record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/keyinfo.h"
#include "core/selectvalue.h"
#include "resultfixtures.h"

namespace {

using coretest::Create;

// Builds a column whose select list holds four entries in this order: "1" with "A text", "2" with
// "B text" and state 1, "2" again with "second B", and the empty value with "空". Only the first
// add's result is checked, and the repeated value "2" is kept as a separate entry.
ComPtr<IQueryColumn> ColumnWithList() {
    auto column = Create<IQueryColumn>(CLSID_QueryColumn);
    LONG ok = 0;
    column->AddSelectValue(BSTR("A text"), BSTR("1"), 0, &ok);
    EXPECT_EQ(ok, 1);
    column->AddSelectValue(BSTR("B text"), BSTR("2"), 1, &ok);
    column->AddSelectValue(BSTR("second B"), BSTR("2"), 0, &ok);
    column->AddSelectValue(BSTR("空"), BSTR(""), 0, &ok);
    return column;
}

TEST(QueryColumn, ReplaceTextsFromTheSelectList) {
    auto column = ColumnWithList();
    struct Case {
        BSTR value;
        BSTR text;       // GetReplaceText
        BSTR existText;  // GetReplaceTextExist
        LONG exists;
    };
    // Matching is by exact text over the list in order, so "2" finds the first of its two entries,
    // while "02" and the texts themselves find nothing. GetReplaceText falls back to the value it
    // was given; GetReplaceTextExist hands the value back in every case here and reports any match
    // in the flag.
    const Case cases[] = {
        {BSTR("2"), BSTR("B text"), BSTR("2"), 1},  // the first of two entries
        {BSTR("1"), BSTR("A text"), BSTR("1"), 1},
        {BSTR("3"), BSTR("3"), BSTR("3"), 0},
        {BSTR("02"), BSTR("02"), BSTR("02"), 0},  // texts, not numbers
        {BSTR("A text"), BSTR("A text"), BSTR("A text"), 0},
        {BSTR(""), BSTR("空"), BSTR(""), 1},
        {BSTR(), BSTR("空"), BSTR(""), 1},  // null compares equal to empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.str());
        BSTR text;
        column->GetReplaceText(c.value, &text);
        EXPECT_EQ(text, c.text);
        // Starting at -1 makes a call that never writes the flag fail both the expected 0 and the
        // expected 1.
        LONG exists = -1;
        column->GetReplaceTextExist(c.value, &text, &exists);
        EXPECT_EQ(text, c.existText);
        EXPECT_EQ(exists, c.exists);
    }
    LONG n = 0;
    column->GetSelectValueNum(&n);
    // The repeated value "2" counts as its own entry, which makes four.
    EXPECT_EQ(n, 4);
    ComPtr<IDispatch> entry;
    // Position 1 is the second entry added, "B text", the only one added with state 1.
    column->GetSelectValue(1, entry.put());
    LONG state = 0;
    entry.As<ISelectValue>()->get_SelectState(&state);
    EXPECT_EQ(state, 1);
    // Four entries end at position 3, so asking for position 4 leaves the pointer empty.
    column->GetSelectValue(4, entry.put());
    EXPECT_FALSE(entry);
}

TEST(QueryColumn, RemovingSelectValues) {
    auto empty = Create<IQueryColumn>(CLSID_QueryColumn);
    LONG ok = -1;
    // Position -1 removes every entry and succeeds even on an empty list. A real position must
    // exist: 0 on the empty list, and 4 and -2 on the four-entry list, all report 0.
    empty->RemoveSelectValue(-1, &ok);
    EXPECT_EQ(ok, 1);
    empty->RemoveSelectValue(0, &ok);
    EXPECT_EQ(ok, 0);

    auto column = ColumnWithList();
    LONG n = 0;
    for (LONG bad : {4, -2}) {
        column->RemoveSelectValue(bad, &ok);
        EXPECT_EQ(ok, 0);
    }
    // Removing the first "2" entry makes "second B" the first match for "2", so the lookup follows
    // the list's current order.
    column->RemoveSelectValue(1, &ok);
    EXPECT_EQ(ok, 1);
    BSTR text;
    column->GetReplaceText(BSTR("2"), &text);
    EXPECT_EQ(text, BSTR("second B"));
    column->RemoveSelectValue(-1, &ok);
    EXPECT_EQ(ok, 1);
    column->GetSelectValueNum(&n);
    EXPECT_EQ(n, 0);
}

// The column keeps a copy of each object it is given and hands out a
// reference the caller owns.
TEST(QueryColumn, KeysAreCopiedAndHandedOutCounted) {
    auto column = Create<IQueryColumn>(CLSID_QueryColumn);
    auto key = Create<IKeyInfo>(CLSID_KeyInfo);
    key->put_Name(BSTR("PK_EMP"));
    auto index = Create<IIndexInfo>(CLSID_IndexInfo);
    index->put_Name(BSTR("IX_EMP"));
    auto foreign = Create<IForeignKeyInfo>(CLSID_ForeignKeyInfo);
    foreign->put_Name(BSTR("FK_DEPT"));
    // Each put stores a copy, so the renames below reach only the caller's objects and the column
    // still answers with the old names.
    column->put_Key(key.get());
    column->put_Index(index.get());
    column->put_ForeignKey(foreign.get());
    key->put_Name(BSTR("changed"));
    index->put_Name(BSTR("changed"));
    foreign->put_Name(BSTR("changed"));

    // Two rounds check that a get leaves the column's own reference in place. If a get handed that
    // reference away, releasing held at the end of the first round would drop the column's copy.
    for (int round = 0; round < 2; ++round) {
        ComPtr<IDispatch> held;
        BSTR name;
        column->get_Key(held.put());
        ASSERT_TRUE(held.As<IKeyInfo>());
        // The object handed out is the column's copy, not the one passed to put_Key.
        EXPECT_FALSE(IsSameObject(held.get(), key.get()));
        held.As<IKeyInfo>()->get_Name(&name);
        EXPECT_EQ(name, BSTR("PK_EMP"));
        column->get_Index(held.put());
        ASSERT_TRUE(held.As<IIndexInfo>());
        held.As<IIndexInfo>()->get_Name(&name);
        EXPECT_EQ(name, BSTR("IX_EMP"));
        column->get_ForeignKey(held.put());
        ASSERT_TRUE(held.As<IForeignKeyInfo>());
        held.As<IForeignKeyInfo>()->get_Name(&name);
        EXPECT_EQ(name, BSTR("FK_DEPT"));
    }

    // A new value goes into the object the column holds: what was handed out
    // before sees it.
    ComPtr<IDispatch> before;
    column->get_Key(before.put());
    auto other = Create<IKeyInfo>(CLSID_KeyInfo);
    other->put_Name(BSTR("UQ_EMP"));
    other->put_Kind(KEY_UNIQUE);
    // With a key already held, put_Key copies into that object rather than replacing it, so
    // before, taken earlier, now reads the new name and kind.
    column->put_Key(other.get());
    BSTR name;
    KEY_KIND kind = KEY_PRIMARY;
    before.As<IKeyInfo>()->get_Name(&name);
    before.As<IKeyInfo>()->get_Kind(&kind);
    EXPECT_EQ(name, BSTR("UQ_EMP"));
    EXPECT_EQ(kind, KEY_UNIQUE);

    // A null key clears only the key; the index set earlier stays.
    column->put_Key(nullptr);
    ComPtr<IDispatch> none;
    column->get_Key(none.put());
    EXPECT_FALSE(none);
    column->get_Index(none.put());
    EXPECT_TRUE(none);
}

TEST(QueryColumn, StartsEmpty) {
    auto column = Create<IQueryColumn>(CLSID_QueryColumn);
    INT lastError = -1;
    LONG length = -1, n = -1;
    SHORT null = -1;
    // Starting with a non-null name lets the check below prove that get_ColumnName wrote a null
    // name.
    BSTR name("x");
    column->get_LastError(&lastError);
    column->get_Length(&length);
    column->get_Null(&null);
    column->get_ColumnName(&name);
    column->GetSelectValueNum(&n);
    EXPECT_EQ(lastError, 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(null, 0);
    EXPECT_TRUE(name.is_null());
    EXPECT_EQ(n, 0);
}

TEST(QueryRecord, HoldsCopiesWithModifyCounts) {
    auto record = Create<IQueryRecord>(CLSID_QueryRecord);
    char source[] = "abc";
    // AddData copies the text, so changing source afterwards leaves "abc" stored, and GetData
    // points into the record's own copy.
    record->AddData(source);
    record->AddData("日本語");
    source[0] = 'X';
    const char* data = nullptr;
    record->GetData(0, &data);
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data, source);
    EXPECT_STREQ(data, "abc");

    // Modify counts are kept per cell and can go below zero: two increments give 2 on cell 0, and
    // one decrement from zero gives -1 on cell 1.
    record->IncrementModifyCount(0);
    record->IncrementModifyCount(0);
    record->DecrementModifyCount(1);
    LONG count = 0;
    record->GetModifyCount(0, &count);
    EXPECT_EQ(count, 2);
    record->GetModifyCount(1, &count);
    EXPECT_EQ(count, -1);

    record->SetData(1, "");
    record->GetData(1, &data);
    EXPECT_STREQ(data, "");
    // Outside the list nothing changes.
    record->SetData(2, "x");
    record->IncrementModifyCount(2);
    record->GetData(2, &data);
    // An index past the two cells yields a null pointer, and a negative index yields a count of 0.
    EXPECT_EQ(data, nullptr);
    record->GetModifyCount(-1, &count);
    EXPECT_EQ(count, 0);
    // A null text is refused with E_POINTER, and cell 0 still reads "abc" afterwards.
    EXPECT_EQ(record->AddData(nullptr), E_POINTER);
    record->GetData(0, &data);
    EXPECT_STREQ(data, "abc");

    // Addresses do not travel through late binding.
    VARIANT arg;
    arg.vt = VT_I4;
    arg.lVal = 0x1000;
    DISPPARAMS params;
    params.rgvarg = &arg;
    params.cArgs = 1;
    // A late-bound call to DISPID 2 with an integer argument is refused with
    // DISP_E_MEMBERNOTFOUND.
    EXPECT_EQ(record->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
}

}  // namespace
