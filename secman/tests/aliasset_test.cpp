// Alias sets: building a set through its members, the answers of its
// lookups, removing conditions at each level, deep copies, and the stored
// form of every version.
#include <gtest/gtest.h>

#include <functional>

#include "fixtures.h"
#include "secman/aliasset.h"
#include "secman/datasource.h"

namespace {

using namespace secmantest;
using coretest::Create;
using coretest::SaveStream;

template <class I>
ComPtr<I> As(IDispatch* d) {
    ComPtr<I> p;
    // A null dispatch gives an empty pointer without any call, so a lookup that found nothing can
    // be checked with EXPECT_FALSE.
    if (d) d->QueryInterface(I::kIid, p.put_void());
    return p;
}

ComPtr<IAliasTableInfo> TableOf(IAliasOwnerArrayInfo* set, const char* owner, const char* table) {
    ComPtr<IDispatch> d;
    // Owner and table names must match exactly. "Emp" does not find "EMP", and the result is then
    // empty.
    set->GetTableInfo(BSTR(owner), BSTR(table), d.put());
    return As<IAliasTableInfo>(d.get());
}

LONG AddTerm(IAliasOwnerArrayInfo* set, const char* owner, const char* table, const char* column,
             const char* param) {
    LONG ret = 0;
    // Of the fixed arguments, 1 reads back as AndOr and 2 as Operator (see
    // AConditionMakesItsOwnerTableAndColumn). ret is 1 when the condition is added.
    set->AddCondition(BSTR(owner), BSTR(table), BSTR(column), 1, 0, 0, 2, BSTR(param), &ret);
    return ret;
}

// SCOTT.EMP with ENAME "氏名" (setting "name-setting") and a hidden SAL
// (listed without alias); HR.DEPT not named. Conditions: EMP.DEPTNO ×2,
// EMP.JOB ×3.
ComPtr<IAliasOwnerArrayInfo> SampleSet() {
    auto set = Create<IAliasOwnerArrayInfo>(CLSID_AliasOwnerArrayInfo);
    auto table = Create<IAliasTableInfo>(CLSID_AliasTableInfo);
    LONG ret = 0;
    table->put_TableName(BSTR("EMP"));
    table->put_AliasName(BSTR("社員"));
    table->AddColumn(BSTR("ENAME"), BSTR("氏名"), 1, &ret);
    // An empty alias lists the column without a name, which the lookups answer as hidden.
    table->AddColumn(BSTR("SAL"), BSTR(""), 2, &ret);
    set->AddAliasTable(BSTR("SCOTT"), table.get(), &ret);
    ComPtr<IDispatch> d;
    table->GetColumnInfo(BSTR("ENAME"), d.put());
    // The setting is put on the table after that table was added to the set. For the lookup test
    // to see it, the set must hold this same table object, not a copy.
    As<IAliasColumnInfo>(d.get())->put_ColumnSetting(BSTR("name-setting"));
    // The five conditions are numbered in order across the table: 0 and 1 are DEPTNO ("10", "20"),
    // and 2 to 4 are JOB ("A", "B", "C").
    for (const char* p : {"10", "20"}) AddTerm(set.get(), "SCOTT", "EMP", "DEPTNO", p);
    for (const char* p : {"A", "B", "C"}) AddTerm(set.get(), "SCOTT", "EMP", "JOB", p);
    return set;
}

// When a table is named, the alias answers the column's alias or "" (hidden). The setting falls
// back to the column's own name unless the column is listed without a name. When a table is not
// found, both answers are the column name.
TEST(AliasSets, LookupsAnswerAliasesOrTheirFallbacks) {
    auto set = SampleSet();
    struct Case {
        const char* owner;
        const char* table;
        const char* column;
        const char* alias;
        const char* setting;
    } cases[] = {
        {"SCOTT", "EMP", "ENAME", "氏名", "name-setting"},
        {"SCOTT", "EMP", "SAL", "", ""},              // listed without a name: hidden
        {"SCOTT", "EMP", "MGR", "", "MGR"},           // table named, column not: hidden
        {"HR", "DEPT", "DNAME", "DNAME", "DNAME"},    // table not named: its own name
        {"scott", "EMP", "ENAME", "ENAME", "ENAME"},  // owners match case and all
        {"SCOTT", "emp", "ENAME", "ENAME", "ENAME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.owner) + "." + c.table + "." + c.column);
        BSTR alias, setting;
        set->GetAliasColumnName(BSTR(c.owner), BSTR(c.table), BSTR(c.column), &alias);
        set->GetAliasColumnSetting(BSTR(c.owner), BSTR(c.table), BSTR(c.column), &setting);
        EXPECT_EQ(alias.view(), c.alias);
        EXPECT_EQ(setting.view(), c.setting);
    }
    BSTR name;
    set->GetAliasTableName(BSTR("SCOTT"), BSTR("EMP"), &name);
    EXPECT_EQ(name, "社員");
    // For a table not found, the table alias falls back to the name exactly as given, here "Emp".
    set->GetAliasTableName(BSTR("SCOTT"), BSTR("Emp"), &name);
    EXPECT_EQ(name, "Emp");
    EXPECT_FALSE(TableOf(set.get(), "SCOTT", "Emp"));
    // -1 catches a call that writes nothing.
    LONG exists = -1;
    set->IsExistTable(BSTR("SCOTT"), BSTR("EMP"), &exists);
    EXPECT_EQ(exists, 1);
    set->IsExistTable(BSTR("HR"), BSTR("EMP"), &exists);
    EXPECT_EQ(exists, 0);
    ComPtr<IDispatch> d;
    set->GetColumnInfo(BSTR("SCOTT"), BSTR("EMP"), BSTR("NOPE"), d.put());
    EXPECT_FALSE(d);
    // The set has one owner, at position 0, so position 1 finds nothing.
    set->GetOwnerInfo(1, d.put());
    EXPECT_FALSE(d);
}

// A condition for an owner, table and column the set does not hold makes all
// three, each named by itself.
TEST(AliasSets, AConditionMakesItsOwnerTableAndColumn) {
    // A condition on an empty set creates owner, table and column, each with its own name as
    // alias, and marks the set as changed.
    auto set = Create<IAliasOwnerArrayInfo>(CLSID_AliasOwnerArrayInfo);
    EXPECT_EQ(AddTerm(set.get(), "SCOTT", "EMP", "DEPTNO", "10"), 1);
    EXPECT_EQ(coretest::IsDirty(set.get()), 1);
    ComPtr<IDispatch> d;
    set->GetOwnerInfo(0, d.put());
    auto owner = As<IAliasOwnerData>(d.get());
    ASSERT_TRUE(owner);
    BSTR a, b;
    owner->get_OwnerName(&a);
    owner->get_AliasName(&b);
    EXPECT_EQ(a, "SCOTT");
    EXPECT_EQ(b, "SCOTT");
    auto table = TableOf(set.get(), "SCOTT", "EMP");
    ASSERT_TRUE(table);
    table->get_AliasName(&a);
    EXPECT_EQ(a, "EMP");
    // Position 0 is the only column. It answers the column name and its alias, both "DEPTNO".
    table->GetColumnNames(0, &a, &b);
    EXPECT_EQ(a, "DEPTNO");
    EXPECT_EQ(b, "DEPTNO");
    LONG n = 0;
    table->GetConditionNum(&n);
    EXPECT_EQ(n, 1);
    BSTR column;
    SHORT type = -1;
    table->GetConditionInfo(0, &column, &type, d.put());
    auto term = As<IAliasColumnCondition>(d.get());
    ASSERT_TRUE(term);
    SHORT andOr = 0, op = 0;
    term->get_AndOr(&andOr);
    term->get_Operator(&op);
    term->get_OperatorParam(&a);
    EXPECT_EQ(andOr, 1);
    EXPECT_EQ(op, 2);
    EXPECT_EQ(a, "10");
}

// Adding a table of a name the owner holds replaces it, and it comes last.
TEST(AliasSets, AddTableReplacesAndAppends) {
    // Adding "T", "U", then "T" again leaves two tables. The second "T" replaces the first and
    // goes last, so the order is U, T.
    auto owner = Create<IAliasOwnerData>(CLSID_AliasOwnerData);
    LONG ret = 0;
    for (const char* name : {"T", "U", "T"}) {
        auto table = Create<IAliasTableInfo>(CLSID_AliasTableInfo);
        table->put_TableName(BSTR(name));
        owner->AddTable(table.get(), &ret);
        EXPECT_EQ(ret, 1);
    }
    LONG n = 0;
    owner->GetTableNum(&n);
    ASSERT_EQ(n, 2);
    BSTR first, last, outside;
    owner->GetTableName(0, &first);
    owner->GetTableName(1, &last);
    // Position 2 lies past the two tables and answers "".
    owner->GetTableName(2, &outside);
    EXPECT_EQ(first, "U");
    EXPECT_EQ(last, "T");
    EXPECT_EQ(outside, "");
    // A null table is refused with 0.
    owner->AddTable(nullptr, &ret);
    EXPECT_EQ(ret, 0);
}

// Conditions are numbered across all columns of a table. Position 3 is the second JOB condition,
// and position 5 is one past the last of five.
TEST(AliasSets, ConditionsAreNumberedAcrossColumns) {
    auto table = TableOf(SampleSet().get(), "SCOTT", "EMP");
    ASSERT_TRUE(table);
    LONG n = 0;
    table->GetConditionNum(&n);
    EXPECT_EQ(n, 5);
    BSTR column("untouched");
    SHORT type = 0;
    ComPtr<IDispatch> d;
    table->GetConditionInfo(3, &column, &type, d.put());
    EXPECT_EQ(column, "JOB");
    BSTR param;
    As<IAliasColumnCondition>(d.get())->get_OperatorParam(&param);
    EXPECT_EQ(param, "B");
    BSTR after("untouched");
    ComPtr<IDispatch> none;
    // Outside the range, the column name is left as it was and no condition object comes back.
    table->GetConditionInfo(5, &after, &type, none.put());
    EXPECT_EQ(after, "untouched");
    EXPECT_FALSE(none);
}

// RemoveCondition at each level: what goes and what stays.
TEST(AliasSets, RemovingConditionsAtEachLevel) {
    // -1 means the table does not exist, unlike a table left with zero conditions. The "every
    // owner" case expects 0 for HR.DEPT: removing conditions keeps the tables.
    auto count = [](IAliasOwnerArrayInfo* set, const char* owner, const char* table) {
        LONG n = -1;
        if (auto t = TableOf(set, owner, table)) t->GetConditionNum(&n);
        return n;
    };
    struct Case {
        const char* name;
        std::function<LONG(IAliasOwnerArrayInfo*)> remove;
        // ret is the expected result of the call. emp and dept are the conditions left in
        // SCOTT.EMP (five at first) and HR.DEPT (one at first).
        LONG ret, emp, dept;
    } cases[] = {
        {"set, one owner",
         [](IAliasOwnerArrayInfo* s) {
             LONG r = -1;
             s->RemoveCondition(BSTR("SCOTT"), &r);
             return r;
         },
         1, 0, 1},
        {"set, every owner",
         [](IAliasOwnerArrayInfo* s) {
             LONG r = -1;
             // An empty owner name removes the conditions of every owner.
             s->RemoveCondition(BSTR(""), &r);
             return r;
         },
         1, 0, 0},
        {"set, unknown owner",
         [](IAliasOwnerArrayInfo* s) {
             LONG r = -1;
             s->RemoveCondition(BSTR("NOPE"), &r);
             return r;
         },
         0, 5, 1},
        {"table, every column",
         [](IAliasOwnerArrayInfo* s) {
             LONG r = -1;
             // An empty column name with -1 removes every condition of every column in the table.
             TableOf(s, "SCOTT", "EMP")->RemoveCondition(BSTR(""), -1, &r);
             return r;
         },
         1, 0, 1},
        {"table, one column's second",
         [](IAliasOwnerArrayInfo* s) {
             LONG r = -1;
             // Position 1 among JOB's own conditions removes "B", leaving 5 - 1 = 4 in the table.
             TableOf(s, "SCOTT", "EMP")->RemoveCondition(BSTR("JOB"), 1, &r);
             return r;
         },
         1, 4, 1},
        {"table, position outside",
         [](IAliasOwnerArrayInfo* s) {
             LONG r = -1;
             // Here the position counts within the column, not across the table. JOB has three
             // conditions (0 to 2), so 3 is outside and nothing is removed, even though the table
             // holds five.
             TableOf(s, "SCOTT", "EMP")->RemoveCondition(BSTR("JOB"), 3, &r);
             return r;
         },
         0, 5, 1},
        {"table, unknown column",
         [](IAliasOwnerArrayInfo* s) {
             LONG r = -1;
             TableOf(s, "SCOTT", "EMP")->RemoveCondition(BSTR("NOPE"), -1, &r);
             return r;
         },
         0, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto set = SampleSet();
        // A condition under a second owner shows whether each removal reaches beyond its owner or
        // table.
        AddTerm(set.get(), "HR", "DEPT", "LOC", "x");
        EXPECT_EQ(c.remove(set.get()), c.ret);
        EXPECT_EQ(count(set.get(), "SCOTT", "EMP"), c.emp);
        EXPECT_EQ(count(set.get(), "HR", "DEPT"), c.dept);
    }
}

TEST(AliasSets, RemovingColumnsTablesAndOwners) {
    auto set = SampleSet();
    auto table = TableOf(set.get(), "SCOTT", "EMP");
    LONG ret = -1, n = -1;
    table->RemoveColumn(BSTR("ENAME"), &ret);
    EXPECT_EQ(ret, 1);
    table->RemoveColumn(BSTR("ENAME"), &ret);
    EXPECT_EQ(ret, 0);
    // An empty name removes every column left (here SAL) and answers 1.
    table->RemoveColumn(BSTR(""), &ret);
    EXPECT_EQ(ret, 1);
    table->GetColumnNum(&n);
    EXPECT_EQ(n, 0);
    // A table name under the wrong owner is not found.
    set->RemoveTable(BSTR("HR"), BSTR("EMP"), &ret);
    EXPECT_EQ(ret, 0);
    set->RemoveTable(BSTR("SCOTT"), BSTR("EMP"), &ret);
    EXPECT_EQ(ret, 1);
    EXPECT_FALSE(TableOf(set.get(), "SCOTT", "EMP"));
    set->RemoveOwner(BSTR("SCOTT"), &ret);
    EXPECT_EQ(ret, 1);
    set->RemoveOwner(BSTR("SCOTT"), &ret);
    EXPECT_EQ(ret, 0);
    // RemoveAll also clears owners that a condition created.
    AddTerm(set.get(), "A", "T", "C", "1");
    set->RemoveAll();
    set->GetOwnerNum(&n);
    EXPECT_EQ(n, 0);
}

TEST(AliasSets, SelectListsAndColumnConditions) {
    auto column = Create<IAliasColumnInfo>(CLSID_AliasColumnInfo);
    LONG ret = 0, n = 0;
    for (const char* v : {"1", "2", "3"}) {
        column->AddSelectList(BSTR("t"), BSTR(v), VARIANT_TRUE, &ret);
        EXPECT_EQ(ret, 1);
    }
    // Removing position 1 leaves "1" and "3". Position 7 is outside and changes nothing.
    column->RemoveSelectList(1);
    column->RemoveSelectList(7);
    column->GetSelectListNum(&n);
    EXPECT_EQ(n, 2);
    ComPtr<IDispatch> d;
    column->GetSelectList(1, d.put());
    BSTR value;
    As<ISelectList>(d.get())->get_SelectValue(&value);
    EXPECT_EQ(value, "3");
    // -1 removes every entry of the list.
    column->RemoveSelectList(-1);
    column->GetSelectListNum(&n);
    EXPECT_EQ(n, 0);
    column->AddCondition(0, 0, 0, 1, BSTR("x"), &ret);
    // The column holds one condition, at position 0, so position 1 is refused. -1 below removes
    // all of them and answers 1.
    column->RemoveCondition(1, &ret);
    EXPECT_EQ(ret, 0);
    column->RemoveCondition(-1, &ret);
    EXPECT_EQ(ret, 1);
    column->GetConditionNum(&n);
    EXPECT_EQ(n, 0);
}

// A copy is deep: changing the copy leaves the source as it was. A table
// without columns copies too.
TEST(AliasSets, CopyIsDeep) {
    // The set gets an alias name and a table without columns, so the copy must carry both.
    FixedScrambler fixed;
    auto source = SampleSet();
    source->put_AliasName(BSTR("営業用"));
    auto empty = Create<IAliasTableInfo>(CLSID_AliasTableInfo);
    empty->put_TableName(BSTR("EMPTY"));
    LONG ret = 0;
    source->AddAliasTable(BSTR("SCOTT"), empty.get(), &ret);
    // The saved bytes taken here are the reference for every later comparison.
    const std::string before = SaveStream(source.get());

    auto copy = Create<IAliasOwnerArrayInfo>(CLSID_AliasOwnerArrayInfo);
    copy->Copy(source.get(), &ret);
    EXPECT_EQ(ret, 1);
    EXPECT_EQ(SaveStream(copy.get()), before);
    // Changing the copy, by adding a condition and removing its only owner, must leave the
    // source's bytes unchanged.
    AddTerm(copy.get(), "SCOTT", "EMP", "DEPTNO", "30");
    copy->RemoveOwner(BSTR("SCOTT"), &ret);
    EXPECT_EQ(SaveStream(source.get()), before);

    // Onto itself a copy changes nothing; another class is refused.
    source->Copy(source.get(), &ret);
    EXPECT_EQ(ret, 1);
    EXPECT_EQ(SaveStream(source.get()), before);
    // The source is a table object, not a set, and is refused with 0.
    copy->Copy(empty.get(), &ret);
    EXPECT_EQ(ret, 0);
}

std::string ConditionRecord(const char* param) {
    return Str(param) + I16(1) + I16(2) + I16(0) + I16(0);
}
// A column as a file of `version` stores it.
std::string ColumnRecord(int version) {
    // Only a column of version 258 or later carries the setting "setting" and the fields after it.
    // A 257 column therefore reads with an empty setting.
    std::string r = Str("氏名") + Str("ENAME") + I16(1) + I32(1) + ConditionRecord("10");
    if (version >= 258) r += Str("setting") + I32(1) + Str("text") + Str("value") + I16(-1);
    return r;
}
// version picks the form of the column and layout the form of the logon record. Mixing them builds
// the expected output for older columns, such as SetRecord(258, 260).
std::string SetRecord(int version, int layout) {
    return Str("別名") + EmptyLogonRecord(layout) + I32(1) + Str("SC") + Str("SCOTT") + I32(1) +
           Str("社員") + Str("EMP") + I32(1) + ColumnRecord(version);
}

// A set written by hand in each layout reads whole, and writes back as the
// newest layout; a column read from 257 gains an empty setting and list.
TEST(AliasSets, StoredFormOfEveryVersion) {
    FixedScrambler fixed;
    struct Case {
        int version;
        std::string written;
    } cases[] = {
        {257, SetRecord(257, 257)},
        {258, SetRecord(258, 258)},
        {260, SetRecord(260, 260)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Loaded l = LoadAt(CLSID_AliasOwnerArrayInfo, c.written, static_cast<SHORT>(c.version));
        ASSERT_EQ(l.hr, S_OK);
        // The load must use up every written byte.
        EXPECT_EQ(l.end, c.written.size());
        auto set = l.object.As<IAliasOwnerArrayInfo>();
        LONG read = 0;
        set->get_AllRead(&read);
        EXPECT_EQ(read, 1);
        BSTR setting;
        set->GetAliasColumnSetting(BSTR("SCOTT"), BSTR("EMP"), BSTR("ENAME"), &setting);
        EXPECT_EQ(setting.view(), c.version >= 258 ? "setting" : "");
        std::string expected = c.written;
        if (c.version == 257) {
            // In the 257 case, the null string and the zero written after the column stand where a
            // 258 column holds its setting and the fields after it.
            expected = SetRecord(257, 260) + Str(nullptr) + I32(0);
        } else if (c.version == 258) {
            // A 258 record changes only its logon layout when written back. A 260 record writes
            // back byte for byte.
            expected = SetRecord(258, 260);
        }
        EXPECT_EQ(SaveStream(set.get()), expected);
    }
}

TEST(AliasSets, LogonAccountIsCopiedInItsFields) {
    auto set = Create<IAliasOwnerArrayInfo>(CLSID_AliasOwnerArrayInfo);
    Loaded logon = LoadAt(CLSID_LogonAccount, LogonRecord(260, 260), 260);
    ASSERT_EQ(logon.hr, S_OK);
    // The set takes some fields of the account into an account of its own. The server is taken;
    // the connect option is not.
    set->SetLogonAccount(logon.object.As<IDispatch>().get());
    ComPtr<IDispatch> d;
    set->GetLogonAccount(d.put());
    auto mine = As<ILogonAccount>(d.get());
    ASSERT_TRUE(mine);
    BSTR server, option;
    mine->get_Server(&server);
    mine->get_ConnectOption(&option);
    EXPECT_EQ(server, "srv");
    EXPECT_EQ(option.view(), "");                     // not among the fields a set takes
    // Passing the set itself leaves the account's server as it was.
    set->SetLogonAccount(set.As<IDispatch>().get());  // not an account: nothing happens
    mine->get_Server(&server);
    EXPECT_EQ(server, "srv");
}

}  // namespace
