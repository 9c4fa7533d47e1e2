/*
 * Tests the table-info object: reading its stream record at each version gate, saving the newest
 * layout, refusing damaged records, reading an older storage form, handling columns and the index,
 * key and foreign-key lists, comparing two tables and renaming the owner. TableRecord builds the
 * byte records that LoadStream feeds to a fresh object from NewTable. put_FileVersion must be
 * called before the load, because the version decides which gated items are read. Small helpers
 * read the column count, a column's name and the rectangle back through the interface. Their start
 * values show when a getter left its output untouched.
 */
#include <gtest/gtest.h>

#include "columnrecords.h"
#include "core/columninfo.h"
#include "core/keyinfo.h"
#include "core/tableinfo.h"
#include "fakedata.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;

// The table record from its layout with the items the version holds: owner
// "O", table "T", the explanation given, synonym 1, catalog name "ORG",
// rectangle 1 2 3 4, counts 5 6 7 and one column record.
std::string TableRecord(SHORT version, const char* explanation = "E") {
    // The three strings come first at every version. The gated items follow in the order of the
    // version that added them, so a record for 0x0803 holds the synonym and catalog name but no
    // rectangle.
    std::string r = Str("O") + Str("T") + Str(explanation);
    if (version >= 0x0703) r += I32(1);
    if (version >= 0x0803) r += Str("ORG");
    if (version >= 0x0901) r += I32(1) + I32(2) + I32(3) + I32(4);
    // The counts 5, 6 and 7 come next, then a column count of 1 and one column record laid out for
    // the same version.
    return r + I32(5) + I32(6) + I32(7) + I32(1) + ColumnRecord(version);
}

ComPtr<ITableInfo> NewTable() {
    return Create<ITableInfo>(CLSID_TableInfo);
}

LONG ColumnCount(ITableInfo* t) {
    // -1 stays if GetColumnNum writes nothing, so a getter that does not answer shows up as a
    // wrong count.
    LONG n = -1;
    t->GetColumnNum(&n);
    return n;
}

BSTR ColumnName(ITableInfo* t, LONG i) {
    // The "unset" start value lets a test tell a name that was left alone from one GetColumnName
    // set. Out-of-range indexes are expected to leave a null string instead.
    BSTR name("unset");
    t->GetColumnName(i, &name);
    return name;
}

struct Rect {
    LONG l = 0, t = 0, r = 0, b = 0;
    // Defaulted equality lets EXPECT_EQ compare all four sides at once. A default Rect is 0 0 0 0,
    // the value expected below the 0x0901 gate.
    friend bool operator==(const Rect&, const Rect&) = default;
};
Rect RectOf(ITableInfo* table) {
    Rect r;
    // GetRect fills the four sides through out pointers, in the order of the fields.
    table->GetRect(&r.l, &r.t, &r.r, &r.b);
    return r;
}

TEST(TableInfo, VersionGatesOfTheStreamRecord) {
    // Each gate is read at the version just below it and at the version itself: synonym at 0x0703,
    // catalog name at 0x0803 and rectangle at 0x0901. Below 0x0803 the catalog name reads as the
    // table name "T".
    struct Case {
        SHORT version;
        LONG synonym;
        const char* orgName;
        Rect rect;
    } cases[] = {
        {0x0702, 0, "T", {}},
        {0x0703, 1, "T", {}},
        {0x0800, 1, "T", {}},
        {0x0802, 1, "T", {}},
        {0x0803, 1, "ORG", {}},
        {0x0900, 1, "ORG", {}},
        {0x0901, 1, "ORG", {1, 2, 3, 4}},
        {0x1200, 1, "ORG", {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        auto table = NewTable();
        table->put_FileVersion(c.version);
        std::string record = TableRecord(c.version);
        ULONGLONG end = 0;
        // LoadStream reports the stream position after the load in end. Equality with the record
        // size shows that exactly the gated layout was consumed, no more and no less.
        ASSERT_EQ(LoadStream(table.get(), record, &end), S_OK);
        EXPECT_EQ(end, record.size());
        LONG synonym = -1, n = 0;
        BSTR text;
        table->get_Synonym(&synonym);
        EXPECT_EQ(synonym, c.synonym);
        table->get_TableOrgName(&text);
        EXPECT_EQ(text, BSTR(c.orgName));
        EXPECT_EQ(RectOf(table.get()), c.rect);
        table->get_Explanation(&text);
        EXPECT_EQ(text, BSTR("E"));
        table->get_IndexNum(&n);
        // The first count in the record is read back as the index count and the third as the
        // foreign-key count. The key count, 6, sits between them.
        EXPECT_EQ(n, 5);
        table->get_ForeignKeyNum(&n);
        EXPECT_EQ(n, 7);
        // The columns are there without a catalog.
        EXPECT_EQ(ColumnCount(table.get()), 1);
        EXPECT_EQ(ColumnName(table.get(), 0), BSTR("COL"));
        // Loading leaves the table clean.
        EXPECT_EQ(IsDirty(table.get()), 0);
        if (c.version >= 0x1002) {  // the column's last item is from 0x1002
            // All of the table's own gates lie at or below 0x0901, so for these versions only the
            // column record could differ from the 0x1200 one.
            EXPECT_EQ(SaveStream(table.get()), TableRecord(0x1200));
        }
    }
}

TEST(TableInfo, EmptyExplanationTakesTheTableName) {
    auto table = NewTable();
    table->put_FileVersion(0x1200);
    // The record carries an empty explanation, and the load replaces it with the table name "T".
    ASSERT_EQ(LoadStream(table.get(), TableRecord(0x1200, "")), S_OK);
    BSTR text;
    table->get_Explanation(&text);
    EXPECT_EQ(text, BSTR("T"));
}

TEST(TableInfo, SaveWritesTheNewestRecord) {
    auto table = NewTable();
    // The put calls set the same fields that TableRecord(0x1200) holds. A column is then loaded
    // from its 0x1200 record, so the saved bytes can be compared with the hand-made record.
    table->put_OwnerName(BSTR("O"));
    table->put_TableName(BSTR("T"));
    table->put_Explanation(BSTR("E"));
    table->put_Synonym(1);
    table->put_TableOrgName(BSTR("ORG"));
    table->SetRect(1, 2, 3, 4);
    table->put_IndexNum(5);
    table->put_KeyNum(6);
    table->put_ForeignKeyNum(7);
    auto column = Create<IColumnInfo>(CLSID_ColumnInfo);
    column->put_FileVersion(0x1200);
    ASSERT_EQ(LoadStream(column.get(), ColumnRecord(0x1200)), S_OK);
    LONG ok = 0;
    // AddColumn answers success through ok as 1.
    table->AddColumn(column.get(), &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(IsDirty(table.get()), 1);  // the rectangle
    // The file's version does not change what Save writes.
    table->put_FileVersion(0x0700);
    // With FALSE the save leaves the dirty flag set; the TRUE save below clears it.
    EXPECT_EQ(SaveStream(table.get(), FALSE), TableRecord(0x1200));
    EXPECT_EQ(IsDirty(table.get()), 1);
    SaveStream(table.get(), TRUE);
    EXPECT_EQ(IsDirty(table.get()), 0);
}

TEST(TableInfo, DamagedRecordsStopTheLoad) {
    // This is a 0x1200 header with zeroed synonym, rectangle and counts. It ends just before the
    // column count, so each case controls everything that follows.
    std::string head = Str("O") + Str("T") + Str("E") + I32(0) + Str("ORG") + I32(0) + I32(0) +
                       I32(0) + I32(0) + I32(0) + I32(0) + I32(0);
    std::string column = ColumnRecord(0x1200);
    // A count of 0x10000000 is followed by one column only, a negative count by nothing, and a
    // count of 2 by a second column cut after 30 bytes. The last case ends 7 bytes into the
    // header, before any column.
    struct Case {
        const char* what;
        std::string bytes;
        LONG columns;  // kept from before the failure
    } cases[] = {
        {"huge count", head + I32(0x10000000) + column, 0},
        {"negative count", head + I32(-3), 0},
        {"second column cut short", head + I32(2) + column + column.substr(0, 30), 1},
        {"cut in the header", head.substr(0, 7), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto table = NewTable();
        table->put_FileVersion(0x1200);
        // Every case must fail; the exact error code is not checked.
        EXPECT_TRUE(FAILED(LoadStream(table.get(), c.bytes)));
        // Without a data object the count is what is held.
        EXPECT_EQ(ColumnCount(table.get()), c.columns);
    }
}

TEST(TableInfo, OlderStorageFormIsReadNeverWritten) {
    auto root = memstg::NewStorage();
    auto node = memstg::NodeOf(root.get());
    auto contents = std::make_shared<memstg::Node>();
    // The hand-built "Contents" holds owner, table, an empty explanation, synonym 1, the counts 5
    // 6 7 and a column count of 2. It has no catalog name and no rectangle. Each "ColumnN"
    // sub-storage holds a column's "Contents" and its "ColumnSetting" sub-storage.
    contents->data = Str("O") + Str("T") + Str("") + I32(1) + I32(5) + I32(6) + I32(7) + I32(2);
    node->kids["Contents"] = contents;
    for (const char* name : {"Column1", "Column2"}) {
        auto sub = std::make_shared<memstg::Node>();
        sub->isStorage = true;
        auto c = std::make_shared<memstg::Node>();
        c->data = HeadItems() + I32(0) + I32(0);
        sub->kids["Contents"] = c;
        auto setting = std::make_shared<memstg::Node>();
        setting->isStorage = true;
        auto s = std::make_shared<memstg::Node>();
        s->data = SettingRecord();
        setting->kids["Contents"] = s;
        sub->kids["ColumnSetting"] = setting;
        node->kids[name] = sub;
    }
    auto table = NewTable();
    // 0x0800 lies below the catalog-name gate. Both the empty explanation and the absent catalog
    // name read back as the table name "T".
    table->put_FileVersion(0x0800);
    ComPtr<IPersistStorage> persist;
    ASSERT_EQ(table->QueryInterface(IPersistStorage::kIid, persist.put_void()), S_OK);
    // This load goes through IPersistStorage, obtained with QueryInterface, instead of the stream
    // helper.
    ASSERT_EQ(persist->Load(root.get()), S_OK);
    BSTR text;
    table->get_Explanation(&text);
    EXPECT_EQ(text, BSTR("T"));
    table->get_TableOrgName(&text);
    EXPECT_EQ(text, BSTR("T"));
    LONG synonym = 0;
    table->get_Synonym(&synonym);
    EXPECT_EQ(synonym, 1);
    EXPECT_EQ(ColumnCount(table.get()), 2);

    // A missing column storage ends the load with what was read.
    node->kids.erase("Column2");
    auto partial = NewTable();
    // This table gets no put_FileVersion. The load still returns S_OK and keeps the one column
    // read before the missing "Column2".
    partial->QueryInterface(IPersistStorage::kIid, persist.put_void());
    EXPECT_EQ(persist->Load(root.get()), S_OK);
    EXPECT_EQ(ColumnCount(partial.get()), 1);

    auto target = memstg::NewStorage();
    // Save in the storage form returns S_OK but writes nothing, so the target node has no
    // children.
    EXPECT_EQ(persist->Save(target.get(), TRUE), S_OK);
    EXPECT_TRUE(memstg::NodeOf(target.get())->kids.empty());
}

TEST(TableInfo, ColumnsAndLists) {
    auto table = NewTable();
    // Two columns, "A" and "B", are added with explanations "xA" and "xB". Unlike SetRect in the
    // save test, adding them leaves the table clean.
    for (const char* name : {"A", "B"}) {
        auto column = Create<IColumnInfo>(CLSID_ColumnInfo);
        column->put_ColumnName(BSTR(name));
        column->put_Explanation(BSTR(std::string("x") + name));
        LONG ok = 0;
        table->AddColumn(column.get(), &ok);
    }
    EXPECT_EQ(IsDirty(table.get()), 0);
    // Index 2 is one past the end and -1 is negative; both give a null name.
    EXPECT_TRUE(ColumnName(table.get(), 2).is_null());
    EXPECT_TRUE(ColumnName(table.get(), -1).is_null());
    ComPtr<IDispatch> found;
    // GetColumn looks a column up by name, so "b" misses "B". GetColumnFromAlias does find the
    // column whose explanation is "xB".
    table->GetColumn(BSTR("b"), found.put());
    EXPECT_FALSE(found);  // names are case-sensitive
    table->GetColumnFromAlias(BSTR("xB"), found.put());
    EXPECT_TRUE(found);
    // GetColumnIndex works by position; 2 is past the end, so found is left empty.
    table->GetColumnIndex(2, found.put());
    EXPECT_FALSE(found);

    // A new name reaches the columns; the catalog name stays empty and reads
    // as the table name.
    table->put_TableName(BSTR("NEW"));
    // Column 1 is "B", and its table name follows the rename.
    table->GetColumnIndex(1, found.put());
    BSTR text;
    found.As<IColumnInfo>()->get_TableName(&text);
    EXPECT_EQ(text, BSTR("NEW"));
    table->get_TableOrgName(&text);
    EXPECT_EQ(text, BSTR("NEW"));

    for (auto get :
         {&ITableInfo::GetIndexInfo, &ITableInfo::GetKeyInfo, &ITableInfo::GetForeignKeyInfo}) {
        // For each of the three list getters on this table, neither -1 nor 0 yields an entry.
        for (LONG bad : {-1L, 0L}) {
            ComPtr<IDispatch> entry;
            (table.get()->*get)(bad, entry.put());
            EXPECT_FALSE(entry);
        }
    }

    LONG ok = -1;
    // With two columns, RemoveColumn answers 0 for 2 and for -2. Index 0 then removes "A", so "B"
    // moves to index 0. -1 is accepted and empties the one-column table.
    table->RemoveColumn(2, &ok);
    EXPECT_EQ(ok, 0);
    table->RemoveColumn(-2, &ok);
    EXPECT_EQ(ok, 0);
    table->RemoveColumn(0, &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(ColumnName(table.get(), 0), BSTR("B"));
    table->RemoveColumn(-1, &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(ColumnCount(table.get()), 0);
    // Removing columns does not mark the table dirty.
    EXPECT_EQ(IsDirty(table.get()), 0);
}

ComPtr<ITableInfo> LoadedTable() {
    // Each call returns a separate table loaded from the full 0x1200 record, so a Compare case
    // changes a field on its copy only.
    auto table = NewTable();
    table->put_FileVersion(0x1200);
    EXPECT_EQ(LoadStream(table.get(), TableRecord(0x1200)), S_OK);
    return table;
}

TEST(TableInfo, Compare) {
    auto base = LoadedTable();
    using Change = void (*)(ITableInfo*);
    // Compare answers 0 for alike and 1 for different. Synonym and rectangle are left out of the
    // comparison. The explanation compares case by case, and the counts, owner, table name, column
    // count and a column's length all count.
    struct Case {
        const char* what;
        Change change;
        LONG differs;
    } cases[] = {
        {"same", [](ITableInfo*) {}, 0},
        {"synonym", [](ITableInfo* t) { t->put_Synonym(0); }, 0},
        {"rectangle", [](ITableInfo* t) { t->SetRect(9, 9, 9, 9); }, 0},
        {"explanation case", [](ITableInfo* t) { t->put_Explanation(BSTR("e")); }, 1},
        {"index count", [](ITableInfo* t) { t->put_IndexNum(0); }, 1},
        {"key count", [](ITableInfo* t) { t->put_KeyNum(0); }, 1},
        {"foreign-key count", [](ITableInfo* t) { t->put_ForeignKeyNum(0); }, 1},
        {"owner", [](ITableInfo* t) { t->put_OwnerName(BSTR("P")); }, 1},
        {"table", [](ITableInfo* t) { t->put_TableName(BSTR("U")); }, 1},
        {"column count",
         [](ITableInfo* t) {
             LONG ok;
             t->RemoveColumn(-1, &ok);
         },
         1},
        {"column length",
         [](ITableInfo* t) {
             ComPtr<IDispatch> c;
             t->GetColumnIndex(0, c.put());
             c.As<IColumnInfo>()->put_Length(1);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto other = LoadedTable();
        c.change(other.get());
        LONG differs = -1;
        base->Compare(other.get(), &differs);
        EXPECT_EQ(differs, c.differs);
    }
    LONG differs = -1;
    // An object of another kind, here a column info, compares as different.
    base->Compare(Create<IColumnInfo>(CLSID_ColumnInfo).get(), &differs);
    EXPECT_EQ(differs, 1);
}

TEST(TableInfo, RenameSchema) {
    auto table = LoadedTable();  // owner "O", its column's owner "O"
    LONG ok = 0;
    // An old name that matches nothing still answers 1 and leaves the flag clear.
    table->RenameSchema(BSTR("X"), BSTR("Y"), &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(IsDirty(table.get()), 0);  // nothing matched

    // Renaming "O" changes both the table's owner and its column's owner, and it marks the table
    // dirty.
    table->RenameSchema(BSTR("O"), BSTR("N"), &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(IsDirty(table.get()), 1);
    BSTR owner;
    table->get_OwnerName(&owner);
    EXPECT_EQ(owner, BSTR("N"));
    ComPtr<IDispatch> column;
    table->GetColumnIndex(0, column.put());
    column.As<IColumnInfo>()->get_OwnerName(&owner);
    EXPECT_EQ(owner, BSTR("N"));

    // Only the column may carry the old name.
    column.As<IColumnInfo>()->put_OwnerName(BSTR("Q"));
    // SetDirty(0) clears the flag so the next change can be seen. The rename of "Q" matches only
    // the column, yet it marks the table dirty while the table's owner stays "N".
    table->SetDirty(0);
    table->RenameSchema(BSTR("Q"), BSTR("R"), &ok);
    EXPECT_EQ(IsDirty(table.get()), 1);
    table->get_OwnerName(&owner);
    EXPECT_EQ(owner, BSTR("N"));
}

}  // namespace
