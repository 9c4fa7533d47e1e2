/*
 * Tests the column lists of the index, key and foreign key objects, the Duplicate checks of the
 * first-version objects, and late-bound calls through IDispatch. Each test builds its objects with
 * Create, fills them through their setters or AddColumn, and reads back through the getters or
 * list properties. Positions are zero-based slots. Gaps stay empty in some lists and are left out
 * of others, so each expectation pins down which behaviour a list has.
 */
#include <gtest/gtest.h>

#include "com/errorinfo.h"
#include "core/keyinfo.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;

TEST(KeyInfo2, AddColumnAndColumnLists) {
    auto index = Create<IIndexInfo2>(CLSID_IndexInfo2);
    // Only B at slot 1 and the untouched slot 0 count, so the number is 2. Slot 0 reads as null,
    // and slot 2 lies past the end.
    index->AddColumn(BSTR("B"), 1);
    index->AddColumn(BSTR(""), 3);  // empty names change nothing
    index->AddColumn(BSTR(), 4);
    index->AddColumn(BSTR("X"), -1);  // negative positions are ignored
    LONG n = 0;
    index->GetColumnNum(&n);
    EXPECT_EQ(n, 2);
    BSTR name("x");
    index->GetColumnName(0, &name);
    EXPECT_TRUE(name.is_null());
    index->GetColumnName(2, &name);
    EXPECT_TRUE(name.is_null());
    BSTR list;
    index->get_ColumnList(&list);
    // The empty slot 0 is still joined, so the list starts with ", ".
    EXPECT_EQ(list, BSTR(", B"));
    index->AddColumn(BSTR("A"), 0);
    // Slot 1 already holds B, so C overwrites it instead of inserting, which gives "A, C".
    index->AddColumn(BSTR("C"), 1);  // replaces
    index->get_ColumnList(&list);
    EXPECT_EQ(list, BSTR("A, C"));

    auto key = Create<IKeyInfo2>(CLSID_KeyInfo2);
    key->AddColumn(BSTR("K1"), 0);
    key->AddColumn(BSTR("K3"), 2);
    key->get_ColumnList(&list);
    // Unlike the index list above, the key list drops the empty slot 1 instead of joining it as a
    // blank.
    EXPECT_EQ(list, BSTR("K1, K3"));

    auto fk = Create<IForeignKeyInfo2>(CLSID_ForeignKeyInfo2);
    // The variable is preset to a value other than RULE_UNKNOWN, so the default written by the
    // getter is visible.
    FKEY_RULE rule = RULE_CASCADE;
    fk->get_UpdateRule(&rule);
    EXPECT_EQ(rule, RULE_UNKNOWN);
    fk->get_DeleteRule(&rule);
    EXPECT_EQ(rule, RULE_UNKNOWN);
    fk->AddColumn(BSTR("a"), BSTR("x"), 0);
    fk->AddColumn(BSTR("c"), BSTR("z"), 2);
    fk->get_ColumnList(&list);
    // Foreign key lists are joined with "," and no blank. The local list skips the gap at slot 1,
    // while the foreign list below keeps it as ",,".
    EXPECT_EQ(list, BSTR("a,c"));
    fk->get_ForeignColumnList(&list);
    EXPECT_EQ(list, BSTR("x,,z"));
    fk->AddColumn(BSTR(""), BSTR(""), 3);  // stored as given
    fk->GetForeignColumnNum(&n);
    // Slots 0 through 3 now exist. Index 4 lies past the end and reads as null.
    EXPECT_EQ(n, 4);
    fk->GetForeignColumnName(3, &name);
    EXPECT_EQ(name, BSTR(""));
    fk->GetForeignColumnName(4, &name);
    EXPECT_TRUE(name.is_null());
}

TEST(KeyInfo, DuplicateOfTheFirstVersions) {
    auto fk = Create<IForeignKeyInfo>(CLSID_ForeignKeyInfo);
    FKEY_RULE rule = RULE_CASCADE;
    fk->get_DeleteRule(&rule);
    EXPECT_EQ(rule, RULE_UNKNOWN);
    fk->put_Name(BSTR("FK1"));
    fk->put_No(2);
    fk->put_ColumnName(BSTR("C"));
    fk->put_UpdateRule(RULE_SET_NULL);
    auto copy = Create<IForeignKeyInfo>(CLSID_ForeignKeyInfo);
    LONG ok = 0;
    // The copy takes No, ColumnName and UpdateRule from the source and reports 1 in its
    // out-argument.
    EXPECT_EQ(copy->Duplicate(fk.get(), &ok), S_OK);
    EXPECT_EQ(ok, 1);
    LONG no = 0;
    BSTR col;
    copy->get_No(&no);
    copy->get_ColumnName(&col);
    copy->get_UpdateRule(&rule);
    EXPECT_EQ(no, 2);
    EXPECT_EQ(col, BSTR("C"));
    EXPECT_EQ(rule, RULE_SET_NULL);

    auto key = Create<IKeyInfo>(CLSID_KeyInfo);
    key->put_Name(BSTR("PK"));
    auto index = Create<IIndexInfo>(CLSID_IndexInfo);
    index->put_Name(BSTR("IX"));
    for (IDispatch* wrong :
         {static_cast<IDispatch*>(index.get()), static_cast<IDispatch*>(nullptr)}) {
        // The value 7 makes the 0 written for a refused source observable. An index object or null
        // still returns S_OK, and the key's own name stays unchanged.
        ok = 7;
        EXPECT_EQ(key->Duplicate(wrong, &ok), S_OK);
        EXPECT_EQ(ok, 0);
        BSTR name;
        key->get_Name(&name);
        EXPECT_EQ(name, BSTR("PK"));
    }
    // Not persisted; error information for the own interface only.
    EXPECT_FALSE(key.As<IPersistStream>());
    EXPECT_EQ(key.As<ISupportErrorInfo>()->InterfaceSupportsErrorInfo(IID_IKeyInfo), S_OK);
    EXPECT_EQ(key.As<ISupportErrorInfo>()->InterfaceSupportsErrorInfo(IID_IIndexInfo), S_FALSE);
}

TEST(KeyInfo, LateBoundCallsReachTheMembers) {
    auto fk = Create<IForeignKeyInfo2>(CLSID_ForeignKeyInfo2);
    const char* name = "addcolumn";
    DISPID id = 0;
    // The lower-case name resolves, so name look-up ignores case.
    ASSERT_EQ(fk->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 7);
    // AddColumn("a", "x", 1): arguments in reverse order.
    VARIANT args[3];
    // DISPPARAMS lists arguments last-first: slot 0 is the position, slot 2 the first name. A
    // VT_I2 value is accepted for the LONG position.
    args[0].vt = VT_I2;
    args[0].iVal = 1;
    args[1].vt = VT_BSTR;
    args[1].bstrVal = BSTR("x");
    args[2].vt = VT_BSTR;
    args[2].bstrVal = BSTR("a");
    DISPPARAMS params{args, nullptr, 3, 0};
    ASSERT_EQ(fk->Invoke(7, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
              S_OK);
    // GetForeignColumnName(1) answers its out-argument as the result.
    VARIANT index;
    index.vt = VT_I4;
    index.lVal = 1;
    DISPPARAMS one{&index, nullptr, 1, 0};
    VARIANT result;
    // Asked for position 1, dispid 104 answers "x", the foreign column stored at that position by
    // the call above.
    ASSERT_EQ(fk->Invoke(104, IID_NULL, 0, DISPATCH_METHOD, &one, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(result.bstrVal, BSTR("x"));
    // Too few arguments, and a get-only property put.
    DISPPARAMS none{};
    EXPECT_EQ(fk->Invoke(104, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr),
              DISP_E_BADPARAMCOUNT);
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS put{&index, &named, 1, 1};
    // Dispid 8 is get-only, so a property put is refused as an unknown member rather than as a
    // wrong call.
    EXPECT_EQ(fk->Invoke(8, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    ASSERT_EQ(fk->Invoke(9, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
              S_OK);
    // ",x" reflects the state after the late-bound AddColumn: slot 0 is empty and x sits at slot
    // 1.
    EXPECT_EQ(result.bstrVal, BSTR(",x"));
}

}  // namespace
