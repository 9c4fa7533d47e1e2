// The catalog reads of a table of the database tree, through the test
// double of the data object.
#include <gtest/gtest.h>

#include "core/columninfo.h"
#include "core/keyinfo.h"
#include "core/tableinfo.h"
#include "fakedata.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;
using Request = FakeVantorData::Request;

// The original name is set equal to the table name. Requests are keyed owner.name, or the bare
// name when the owner is empty, as the expectations below show.
ComPtr<ITableInfo> TreeTable(FakeVantorData* data, DB_KIND kind, const char* owner,
                             const char* name) {
    auto table = Create<ITableInfo>(CLSID_TableInfo);
    table->put_DBKind(kind);
    table->put_OwnerName(BSTR(owner));
    table->put_TableName(BSTR(name));
    table->put_TableOrgName(BSTR(name));
    table->SetVantorData(data->Dispatch());
    return table;
}

// Yields null when the table hands out no column at i.
ComPtr<IColumnInfo> ColumnAt(ITableInfo* table, LONG i) {
    ComPtr<IDispatch> d;
    table->GetColumnIndex(i, d.put());
    return d ? d.As<IColumnInfo>() : nullptr;
}

// Snapshot of one column, compared field by field so that whole column lists can be checked at
// once.
struct ColumnView {
    std::string name, item, explanation;
    SHORT type;
    LONG length;
    LONG dispLength;
    DATA_TYPE dataType;
    friend bool operator==(const ColumnView&, const ColumnView&) = default;
    friend void PrintTo(const ColumnView& v, std::ostream* os) {
        *os << v.name << "/" << v.item << "/" << v.explanation << " type " << v.type << " length "
            << v.length << " display " << v.dispLength << " category " << v.dataType;
    }
};

ColumnView View(IColumnInfo* c) {
    BSTR name, item, explanation;
    ColumnView v{};
    c->get_ColumnName(&name);
    c->get_ColumnItem(&item);
    c->get_Explanation(&explanation);
    c->get_Type(&v.type);
    c->get_Length(&v.length);
    c->get_DispLength(&v.dispLength);
    c->get_DataType(&v.dataType);
    v.name = name.str();
    v.item = item.str();
    v.explanation = explanation.str();
    return v;
}

// GetColumnNum comes first because it triggers the column read.
std::vector<ColumnView> Views(ITableInfo* table) {
    std::vector<ColumnView> out;
    LONG n = 0;
    table->GetColumnNum(&n);
    for (LONG i = 0; i < n; ++i) out.push_back(View(ColumnAt(table, i).get()));
    return out;
}

TEST(TableCatalog, OracleColumns) {
    auto data = FakeVantorData::Make();
    data->m_DBKind = DB_ORACLE;
    data->m_DateFormat = BSTR("YYYY年MM月DD日");  // 14 CP932 bytes
    data->m_Explanation = 1;
    // ENAME's comment becomes its explanation. An empty comment, as for HIRED, or no comment falls
    // back to the name.
    data->SetRows(ZAN_INFO_COL, "SCOTT.EMP",
                  {"EMP\tEMPNO\t2\t10\t2\t0",        // length and scale
                   "EMP\tENAME\t1\t20\t0\t1\t名前",  // comment
                   "EMP\tHIRED\t12\t7\t0\t1\t",      // date, empty comment
                   "EMP\tNOTES\t8\t0\t0\t1"});       // no length
    auto table = TreeTable(data.get(), DB_ORACLE, "SCOTT", "EMP");
    std::vector<ColumnView> expected = {
        {"EMPNO", "EMPNO", "EMPNO", 2, 10, 8, TYPE_NUM},
        {"ENAME", "ENAME", "名前", 1, 20, 20, TYPE_SBCS},
        {"HIRED", "HIRED", "HIRED", 12, 14, -1, TYPE_DATE},
        {"NOTES", "NOTES", "NOTES", 8, 0, -1, TYPE_SBCS},
    };
    EXPECT_EQ(Views(table.get()), expected);
    BSTR text;
    ColumnAt(table.get(), 0)->get_TableName(&text);
    EXPECT_EQ(text, BSTR("EMP"));
    ColumnAt(table.get(), 0)->get_OwnerName(&text);
    EXPECT_EQ(text, BSTR("SCOTT"));
    // Read once; for Oracle the indexes, keys and foreign keys follow at once.
    LONG n = 0;
    // A second GetColumnNum issues no request, so the list below holds exactly one read of each
    // kind.
    table->GetColumnNum(&n);
    std::vector<Request> requests = {{ZAN_INFO_COL, "SCOTT.EMP"},
                                     {ZAN_INFO_INDEX, "SCOTT.EMP"},
                                     {ZAN_INFO_KEY, "SCOTT.EMP"},
                                     {ZAN_INFO_FKEY, "SCOTT.EMP"}};
    EXPECT_EQ(data->m_Requests, requests);
}

TEST(TableCatalog, NecColumns) {
    auto data = FakeVantorData::Make();
    data->m_DBKind = DB_NEC;
    data->m_Explanation = 1;  // answered for Oracle only
    data->SetRows(ZAN_INFO_COL, "U.T",
                  {"金額\tAMOUNT\t4\t10\t2\t0\tcomment",  // explanation first
                   "\tCOUNT\t4\t10\t0\t0",                // none: the name
                   "\tKANJI\t2\t20\t0\t0"});              // double-byte
    auto table = TreeTable(data.get(), DB_NEC, "U", "T");
    std::vector<ColumnView> expected = {
        {"AMOUNT", "AMOUNT", "金額", 4, 10, 8, TYPE_NUM},
        {"COUNT", "COUNT", "COUNT", 4, 10, 9, TYPE_NUM},
        {"KANJI", "KANJI", "KANJI", 2, 20, 10, TYPE_DBCS},
    };
    EXPECT_EQ(Views(table.get()), expected);
    EXPECT_EQ(data->m_Requests.size(), 1u);  // no key requests for NEC
}

TEST(TableCatalog, ReadsOnlyWithADataObjectAndRetriesFailures) {
    auto data = FakeVantorData::Make();
    data->SetRows(ZAN_INFO_COL, "T", {"T\tA\t1\t1\t0\t0"});
    auto loose = TreeTable(data.get(), DB_DB2, "", "T");
    // Detaching the data object leaves the table unable to read, and no request reaches the fake.
    loose->SetVantorData(nullptr);
    LONG n = -1;
    loose->GetColumnNum(&n);
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(data->m_Requests.empty());

    // The first column request fails, so the second GetColumnNum asks again. After that success
    // the key reads follow once and the third call asks nothing.
    data->FailInfo(ZAN_INFO_COL, -1, 1);
    auto table = TreeTable(data.get(), DB_DB2, "", "T");
    table->GetColumnNum(&n);
    EXPECT_EQ(n, 0);
    table->GetColumnNum(&n);  // asks again
    EXPECT_EQ(n, 1);
    table->GetColumnNum(&n);
    EXPECT_EQ(n, 1);
    std::vector<Request> requests = {{ZAN_INFO_COL, "T"},
                                     {ZAN_INFO_COL, "T"},
                                     {ZAN_INFO_INDEX, "T"},
                                     {ZAN_INFO_KEY, "T"},
                                     {ZAN_INFO_FKEY, "T"}};
    EXPECT_EQ(data->m_Requests, requests);

    // The data object's lifetime is its own: once it is gone the table reads
    // nothing.
    auto orphan = TreeTable(data.get(), DB_DB2, "", "T");
    data = nullptr;
    orphan->GetColumnNum(&n);
    EXPECT_EQ(n, 0);
}

TEST(TableCatalog, PublicSynonymOfOracle) {
    auto data = FakeVantorData::Make();
    // A synonym with an empty owner asks for columns under "PUBLIC.SYN", and for its index, key
    // and foreign key rows under the bare name.
    data->SetRows(ZAN_INFO_SYNONYMCOL, "PUBLIC.SYN", {"SYN\tA\t1\t5\t0\t0"});
    auto table = TreeTable(data.get(), DB_ORACLE, "", "SYN");
    table->put_Synonym(1);
    LONG n = 0;
    table->GetColumnNum(&n);
    EXPECT_EQ(n, 1);
    std::vector<Request> requests = {{ZAN_INFO_SYNONYMCOL, "PUBLIC.SYN"},
                                     {ZAN_INFO_SYNONYMINDEX, "SYN"},
                                     {ZAN_INFO_SYNONYMKEY, "SYN"},
                                     {ZAN_INFO_SYNONYMFKEY, "SYN"}};
    EXPECT_EQ(data->m_Requests, requests);
}

TEST(TableCatalog, RightsAndAliases) {
    auto data = FakeVantorData::Make();
    data->m_HasUserPolicy = true;
    // Under the user policy SECRET is refused and dropped, so two columns remain.
    data->m_RefusedColumns.insert({"S", "T", "SECRET"});
    data->m_TableAliases[{"S", "T"}] = "表";
    data->m_ColumnAliases[{"S", "T", "A"}] = "列A";
    data->m_ColumnSettings[{"S", "T", "A"}] = "A * 100";
    data->SetRows(ZAN_INFO_COL, "S.T",
                  {"T\tA\t1\t5\t0\t0", "T\tSECRET\t1\t5\t0\t0", "T\tB\t1\t5\t0\t0"});
    auto table = TreeTable(data.get(), DB_FUJITSU, "S", "T");
    auto views = Views(table.get());
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].explanation, "列A");
    // A column alias replaces both the explanation and the item, while the name stays A.
    EXPECT_EQ(views[0].item, "列A");
    EXPECT_EQ(views[0].name, "A");
    EXPECT_EQ(views[1].item, "B");  // the policy gives no alias: its name
    BSTR setting;
    ColumnAt(table.get(), 0)->get_ColumnSetting(&setting);
    EXPECT_EQ(setting, BSTR("A * 100"));
    ColumnAt(table.get(), 1)->get_ColumnSetting(&setting);
    // A column with no setting of its own reads a null setting, not an empty string.
    EXPECT_TRUE(setting.is_null());
    ComPtr<IDispatch> found;
    table->GetColumnFromAlias(BSTR("列A"), found.put());
    EXPECT_TRUE(found);
}

TEST(TableCatalog, MalformedColumnRowsAreSkipped) {
    auto data = FakeVantorData::Make();
    // Rows without a name or with too few numbers are dropped, and so are numbers that do not fit:
    // 99999999999 and -2147483649 are outside 32 bits, and 70000 does not fit a SHORT.
    data->SetRows(ZAN_INFO_COL, "T",
                  {
                      "",                              // empty
                      "\t\t\t",                        // tabs only
                      "T",                             // no name
                      "T\tSHORT\t1\t2",                // numbers missing
                      "T\tBIG\t1\t99999999999\t0\t0",  // length beyond 32 bits
                      "T\tTYPE\t70000\t1\t0\t0",       // type beyond 16 bits
                      "T\tNEG\t1\t-2147483649\t0\t0",  // below 32 bits
                      "T\tOK\tx\t\t\t3\t0\t0",         // no digits reads 0
                  });
    auto table = TreeTable(data.get(), DB_FUJITSU, "", "T");
    auto views = Views(table.get());
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].name, "OK");
    // The type field "x" has no digits and reads 0. The empty fields after it are passed over, so
    // 3 is taken as the length.
    EXPECT_EQ(views[0].type, 0);
    EXPECT_EQ(views[0].length, 3);
}

// A table of Oracle with columns A, B and C and the rows of its indexes,
// keys and foreign keys.
struct KeyedTable {
    ComPtr<FakeVantorData> data = FakeVantorData::Make();
    ComPtr<ITableInfo> table;
    // Three hundred characters, so that a key name this long must come back whole.
    std::string longName = std::string(300, 'K');

    // The GetColumnNum at the end reads the columns and, because the kind is Oracle, the index,
    // key and foreign key rows as well.
    KeyedTable() {
        data->SetRows(ZAN_INFO_COL, "S.T",
                      {"T\tA\t1\t5\t0\t0", "T\tB\t1\t5\t0\t0", "T\tC\t1\t5\t0\t0"});
        data->SetRows(ZAN_INFO_INDEX, "S.T",
                      {"S\tT\tQ\tIX\tA\t1\t1",
                       "S\tT\tQ\tIX\tB\t2\t1",      // same index: merged
                       "S\tT\tQ2\tIX\tC\t0\t0",     // other qualifier: new entry; position 0 as 1
                       "S\tT\tQ\tIX2\tZZ\t1\t0",    // column not in the table: merged, not counted
                       "S\tT\tQ\tIX3",              // fields missing: rejected
                       "S\tT\tQ\tIX\tC\tx\t1\t"});  // no digits: position 1
        data->SetRows(ZAN_INFO_KEY, "S.T",
                      {"S\tT\tPK\tB\t2\t0", "S\tT\tPK\tA\t1\t0",
                       "S\tT\tUK\tZZ\t1\t1",               // not in the table
                       "S\tT\t" + longName + "\tC\t1\t1",  // a long name, read whole
                       "S\tT\tPK\tA",                      // too short
                       "S\tT\tBAD\tA\t99999999999\t0"});   // position beyond 32 bits
        data->SetRows(
            ZAN_INFO_FKEY, "S.T",
            {"S\tT\tFK\tA\t1\tR\tRT\tRPK\tRA\t0\t1", "S\tT\tFK\tC\t2\tR\tRT\tRPK\tRC\t0\t1",
             "S\tT\tFK2\tZZ\t1\tR\tRT\tRPK\tRZ\t2\t3",  // not in the table
             "S\tT\tFK3\tA\t1\tR"});                    // too short
        data->m_DBKind = DB_ORACLE;
        table = TreeTable(data.get(), DB_ORACLE, "S", "T");
        LONG n = 0;
        table->GetColumnNum(&n);
    }
};

// Fetches entry i through one of the table's list getters and casts it to I, or yields null when
// there is none.
template <class I>
ComPtr<I> Entry(ITableInfo* table, HRESULT (ITableInfo::*get)(LONG, IDispatch**), LONG i) {
    ComPtr<IDispatch> d;
    (table->*get)(i, d.put());
    return d ? d.As<I>() : nullptr;
}

TEST(TableCatalog, IndexRowsAreMerged) {
    KeyedTable k;
    ITableInfo* t = k.table.get();
    LONG n = 0;
    t->GetIndexInfoNum(&n);
    // There are three entries: IX under Q, IX under Q2, and IX2. Rows merge when the qualifier and
    // the index name match.
    ASSERT_EQ(n, 3);
    t->get_IndexNum(&n);
    // The rows counted are A, B, the Q2 row of C and the last row of C. ZZ is not a column of the
    // table, and IX3 was rejected.
    EXPECT_EQ(n, 4);  // six rows, one without its column, one rejected
    auto ix = Entry<IIndexInfo2>(t, &ITableInfo::GetIndexInfo, 0);
    BSTR list, qualifier;
    ix->get_ColumnList(&list);
    // Positions count from 1, and "x" reads as position 1, so C replaces A in the first slot.
    EXPECT_EQ(list, BSTR("C, B"));  // the last row put C at position 0
    auto ix2 = Entry<IIndexInfo2>(t, &ITableInfo::GetIndexInfo, 1);
    ix2->get_Qualifier(&qualifier);
    EXPECT_EQ(qualifier, BSTR("Q2"));
    ix2->get_ColumnList(&list);
    EXPECT_EQ(list, BSTR("C"));
    LONG unique = -1;
    ix2->get_Unique(&unique);
    EXPECT_EQ(unique, 0);
    auto ix3 = Entry<IIndexInfo2>(t, &ITableInfo::GetIndexInfo, 2);
    ix3->get_ColumnList(&list);
    EXPECT_EQ(list, BSTR("ZZ"));

    // The column keeps the index of its row.
    ComPtr<IDispatch> index;
    ColumnAt(t, 1)->get_Index(index.put());
    ASSERT_TRUE(index);
    LONG no = 0;
    // Column B comes from the row with position 2, and its index reports No 2.
    index.As<IIndexInfo>()->get_No(&no);
    EXPECT_EQ(no, 2);
}

TEST(TableCatalog, KeyAndForeignKeyRowsAreMerged) {
    KeyedTable k;
    ITableInfo* t = k.table.get();
    LONG n = 0;
    t->get_KeyNum(&n);
    EXPECT_EQ(n, 3);  // six rows, one not in the table, two malformed
    t->GetKeyInfoNum(&n);
    ASSERT_EQ(n, 3);
    auto pk = Entry<IKeyInfo2>(t, &ITableInfo::GetKeyInfo, 0);
    BSTR list, name;
    pk->get_ColumnList(&list);
    // PK's rows arrive as B at 2 and then A at 1, and the list is ordered by position.
    EXPECT_EQ(list, BSTR("A, B"));
    // Entry 2 exists because UK became entry 1 even though ZZ is not a column of the table.
    auto longKey = Entry<IKeyInfo2>(t, &ITableInfo::GetKeyInfo, 2);
    longKey->get_Name(&name);
    EXPECT_EQ(name.str(), k.longName);
    KEY_KIND kind = KEY_PRIMARY;
    longKey->get_Kind(&kind);
    // The long key's row ends in 1, unlike the PK rows' 0, and the kind reads unique.
    EXPECT_EQ(kind, KEY_UNIQUE);
    ComPtr<IDispatch> key;
    ColumnAt(t, 2)->get_Key(key.put());
    ASSERT_TRUE(key);
    key.As<IKeyInfo>()->get_Name(&name);
    EXPECT_EQ(name.str(), k.longName);

    t->get_ForeignKeyNum(&n);
    // Only FK's two rows are counted. FK2 still forms a second entry, and FK3 is too short.
    EXPECT_EQ(n, 2);
    t->GetForeignKeyInfoNum(&n);
    ASSERT_EQ(n, 2);
    auto fk = Entry<IForeignKeyInfo2>(t, &ITableInfo::GetForeignKeyInfo, 0);
    BSTR foreign, owner, table;
    fk->get_ColumnList(&list);
    fk->get_ForeignColumnList(&foreign);
    fk->get_ForeignName(&name);
    fk->get_OwnerName(&owner);
    fk->get_TableName(&table);
    EXPECT_EQ(list, BSTR("A,C"));
    EXPECT_EQ(foreign, BSTR("RA,RC"));
    EXPECT_EQ(name, BSTR("RPK"));
    EXPECT_EQ(owner, BSTR("R"));
    EXPECT_EQ(table, BSTR("RT"));
    FKEY_RULE rule = RULE_UNKNOWN;
    fk->get_DeleteRule(&rule);
    EXPECT_EQ(rule, RULE_RESTRICT);
    ComPtr<IDispatch> v1;
    ColumnAt(t, 0)->get_ForeignKey(v1.put());
    ASSERT_TRUE(v1);
    v1.As<IForeignKeyInfo>()->get_ColumnName(&name);
    // A column's foreign key reports the referenced column, RA, not its own name.
    EXPECT_EQ(name, BSTR("RA"));
}

// A database without owners answers rows whose owner fields are empty: each
// tab ends a field there, so the referenced table and columns keep their
// places.
TEST(TableCatalog, ForeignKeyRowsWithEmptyOwners) {
    auto data = FakeVantorData::Make();
    data->SetRows(ZAN_INFO_COL, "T", {"T\tA\t1\t5\t0\t0", "T\tB\t1\t5\t0\t0"});
    data->SetRows(
        ZAN_INFO_FKEY, "T",
        {"\tT\tPK_T\tA\t1\t\tR\tFK_R_0\tRA\t1\t0", "\tT\tPK_T\tB\t2\t\tR\tFK_R_0\tRB\t1\t0"});
    auto table = TreeTable(data.get(), DB_DB2, "", "T");
    LONG n = 0;
    table->GetColumnNum(&n);
    table->GetForeignKeyInfoNum(&n);
    // Both rows share one key, so they merge into a single entry, while both are counted as rows.
    ASSERT_EQ(n, 1);
    table->get_ForeignKeyNum(&n);
    EXPECT_EQ(n, 2);
    auto fk = Entry<IForeignKeyInfo2>(table.get(), &ITableInfo::GetForeignKeyInfo, 0);
    BSTR list, foreign, name, owner, referenced;
    fk->get_ColumnList(&list);
    fk->get_ForeignColumnList(&foreign);
    fk->get_ForeignName(&name);
    fk->get_OwnerName(&owner);
    fk->get_TableName(&referenced);
    EXPECT_EQ(list, BSTR("A,B"));
    EXPECT_EQ(foreign, BSTR("RA,RB"));
    EXPECT_EQ(name, BSTR("FK_R_0"));
    EXPECT_EQ(owner, BSTR(""));
    EXPECT_EQ(referenced, BSTR("R"));
}

TEST(TableCatalog, KeysAreReadOnceUntilForgotten) {
    auto data = FakeVantorData::Make();
    data->SetRows(ZAN_INFO_COL, "T", {"T\tA\t1\t5\t0\t0"});
    data->FailInfo(ZAN_INFO_INDEX, -1, 1);
    auto table = TreeTable(data.get(), DB_ODBC, "", "T");
    LONG n = 0;
    table->GetColumnNum(&n);
    // CreateIndexInfo after the failed index read neither retries it nor goes on to the keys.
    table->CreateIndexInfo();
    // The failed index request ends the read: no key requests, no retry.
    std::vector<Request> requests = {{ZAN_INFO_COL, "T"}, {ZAN_INFO_INDEX, "T"}};
    EXPECT_EQ(data->m_Requests, requests);

    LONG ok = 0;
    table->FreeColumnInfo(&ok);
    EXPECT_EQ(ok, 1);
    table->GetColumnNum(&n);
    EXPECT_EQ(n, 1);
    // After FreeColumnInfo the read starts over: the two earlier requests plus one column, index,
    // key and foreign key request each.
    EXPECT_EQ(data->m_Requests.size(), 6u);

    // Asked first, the index read starts the column read, which does not
    // come back to it.
    auto fresh = TreeTable(data.get(), DB_ODBC, "", "T");
    data->m_Requests.clear();
    fresh->CreateIndexInfo();
    requests = {{ZAN_INFO_INDEX, "T"}, {ZAN_INFO_KEY, "T"}, {ZAN_INFO_FKEY, "T"}};
    EXPECT_EQ(data->m_Requests, requests);

    // Other kinds have no key read.
    auto nec = TreeTable(data.get(), DB_NEC, "", "T");
    data->m_Requests.clear();
    nec->CreateIndexInfo();
    // NEC has no key reads at all, so CreateIndexInfo asks nothing.
    EXPECT_TRUE(data->m_Requests.empty());
}

TEST(TableCatalog, DuplicateCopiesColumnsAndLists) {
    KeyedTable k;
    auto copy = Create<ITableInfo>(CLSID_TableInfo);
    // The copy's rectangle is set beforehand, so the check below shows that Duplicate leaves it
    // alone.
    copy->SetRect(5, 6, 7, 8);
    LONG ok = 0;
    copy->Duplicate(k.table.get(), &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(Views(copy.get()), Views(k.table.get()));
    LONG l = 0, t = 0, r = 0, b = 0;
    copy->GetRect(&l, &t, &r, &b);
    EXPECT_EQ(l, 5);  // the source's is all zero
    // The lists are filled by the copy: no catalog read for them.
    copy->SetVantorData(k.data->Dispatch());
    k.data->m_Requests.clear();
    copy->CreateIndexInfo();
    EXPECT_TRUE(k.data->m_Requests.empty());

    LONG n = 0;
    copy->GetIndexInfoNum(&n);
    EXPECT_EQ(n, 3);
    copy->get_KeyNum(&n);
    EXPECT_EQ(n, 3);
    // Names split from a list joined with ", " keep no blank.
    auto pk = Entry<IKeyInfo2>(copy.get(), &ITableInfo::GetKeyInfo, 0);
    BSTR name;
    pk->GetColumnName(1, &name);
    EXPECT_EQ(name, BSTR("B"));
    auto ix = Entry<IIndexInfo2>(copy.get(), &ITableInfo::GetIndexInfo, 0);
    ix->GetColumnName(1, &name);
    EXPECT_EQ(name, BSTR("B"));
    auto fk = Entry<IForeignKeyInfo2>(copy.get(), &ITableInfo::GetForeignKeyInfo, 0);
    BSTR list;
    fk->get_ForeignColumnList(&list);
    EXPECT_EQ(list, BSTR("RA,RC"));
    fk->get_ColumnList(&list);
    EXPECT_EQ(list, BSTR("A,C"));

    LONG differs = 1;
    copy->Compare(k.table.get(), &differs);
    // A Compare result of 0 means the copy matches its source.
    EXPECT_EQ(differs, 0);

    // The owner of referenced tables is renamed with the schema.
    copy->RenameSchema(BSTR("R"), BSTR("R2"), &ok);
    BSTR owner;
    fk->get_OwnerName(&owner);
    EXPECT_EQ(owner, BSTR("R2"));
    // Renaming the schema also marks the table dirty.
    EXPECT_EQ(IsDirty(copy.get()), 1);

    // A column object is not a table, so Duplicate reports 0.
    copy->Duplicate(Create<IColumnInfo>(CLSID_ColumnInfo).get(), &ok);
    EXPECT_EQ(ok, 0);
}

}  // namespace
