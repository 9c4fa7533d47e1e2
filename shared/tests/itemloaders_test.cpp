// Items loaded from a result set and from a real command, the per-mode
// column settings, choices saved into a command file and read back, and the
// choices of dynamic commands.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/columninfo.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/keyinfo.h"
#include "core/selectvalue.h"
#include "fakeresult.h"
#include "selectfixture.h"
#include "shared/comcall.h"
#include "shared/iteminfo.h"
#include "testsupport/tempfolder.h"
#include "testsupport/testing.h"

namespace {

using coretest::CommandFixture;
using coretest::Create;
using coretest::FakeVantorData;
using sharedtest::Choice;
using sharedtest::FakeResultSet;
using sharedtest::MakeResultSet;
using sharedtest::ResultColumnShape;

// Each test gets a fresh fake data object set to the Fujitsu kind. TearDown resets the user-SQL
// flag, which the loaders set from a command's kind.
class ItemLoaders : public ::testing::Test {
  protected:
    void SetUp() override {
        data = FakeVantorData::Make();
        data->m_DBKind = DB_FUJITSU;
    }
    void TearDown() override { CItemInfo::SetUserSQL(FALSE); }

    // Installs a fake result set as the data object's query data, which LoadFromQuery reads. The
    // fixture keeps the reference so the fake outlives the call, and the raw pointer lets a test
    // read its recorded calls and columns.
    FakeResultSet* SetResult(std::vector<ResultColumnShape> columns) {
        result = MakeResultSet(std::move(columns));
        data->m_QueryData = ComPtr<IDispatch>(result->Dispatch());
        return result.get();
    }

    ComPtr<FakeVantorData> data;
    ComPtr<FakeResultSet> result;
};

// The fields of an item as one comparable line.
std::string Fields(const CItemInfo& i) {
    // Lengths come from FormatLength, so the stored value shows rather than GetLength's capped
    // one. An item without an update operator puts a lone space in the update-value field.
    return std::to_string(i.GetID()) + "|" + i.GetItemName() + "|" +
           std::to_string(i.GetDataType()) + "|" + i.GetTypeName() + "|" +
           std::to_string(i.GetDispLength()) + "|" + i.FormatLength() + "|" +
           std::to_string(i.GetScale()) + "|" + std::to_string(i.GetNull()) + "|" +
           i.GetOwnerName() + "." + i.GetTableName() + "." + i.GetColumnName() + "|key " +
           std::to_string(i.GetKeyKind()) + "|upd " + std::to_string(i.GetUpdateKey()) + "|ime " +
           std::to_string(i.GetIMEMode()) + "|" + i.FormatUpdateValue() + "|" +
           i.GetDynamicCommand();
}

std::vector<std::string> ChoiceTexts(const CSelectValueArray& values) {
    std::vector<std::string> out;
    for (const CSelectValue* v : values) {
        // A selected choice gets a trailing "*": "高い=900*" is text 高い, value 900, state set.
        out.push_back(v->GetText() + "=" + v->GetValue() + (v->GetState() ? "*" : ""));
    }
    return out;
}

TEST_F(ItemLoaders, ItemsFromAResultSetFieldByField) {
    SetResult({
        {.id = 11,
         .owner = "S",
         .table = "T",
         .item = "コード",
         .length = 9,
         .dispLength = 8,
         .type = 12,
         .scale = -1,
         .null = 0,
         .key = KEY_PRIMARY,
         .updateKey = 1,
         .ime = 6},
        {.id = 12,
         .owner = "S",
         .table = "T",
         .item = "氏名",
         .length = 41,
         .dispLength = 40,
         .type = -12,
         .null = 1,
         .key = KEY_UNIQUE,
         .ime = 5},
        {.id = 13,
         .owner = "S",
         .table = "T",
         .item = "金額",
         .length = 11,
         .dispLength = 12,
         .type = 3,
         .scale = 2,
         .null = 1,
         .updateOperator = 4,
         .updateValue = "100"},
        {.id = 14, .item = "日付", .type = 9, .null = 1},
        {.id = 15, .item = "時刻", .type = 10},
        {.id = 16, .item = "時点", .type = 11},
        {.id = 17, .item = "不明", .length = -1, .type = 99},
    });
    CItemInfo::SetUserSQL(TRUE);
    CItemInfoArray items;
    items.LoadFromQuery(data.get(), nullptr);
    EXPECT_TRUE(CItemInfo::IsUserSQL());  // no command: the flag stays

    // Loading from a result set stores each length one lower: 9 becomes 8, 41 becomes 40, 11
    // becomes 10 and -1 becomes -2. KEY_PRIMARY and KEY_UNIQUE give key kinds 0 and 1, and no key
    // gives -1. Date, time and timestamp columns get display length 0, and the unknown type 99
    // gets data type 0 and an empty type name.
    std::vector<std::string> want = {
        "11|コード|1|vchar|8|8|-1|0|S.T.コード|key 0|upd 1|ime 6| |",
        "12|氏名|2|nvchar|40|40|-1|1|S.T.氏名|key 1|upd 0|ime 5| |",
        "13|金額|3|dec|12|10|2|1|S.T.金額|key -1|upd 0|ime 0|+ 100|",
        "14|日付|4|date|0|-1|-1|1|..日付|key -1|upd 0|ime 0| |",
        "15|時刻|5|time|0|-1|-1|0|..時刻|key -1|upd 0|ime 0| |",
        "16|時点|6|tstmp|0|-1|-1|0|..時点|key -1|upd 0|ime 0| |",
        "17|不明|0||0|-2|-1|0|..不明|key -1|upd 0|ime 0| |",
    };
    ASSERT_EQ(items.GetSize(), static_cast<int>(want.size()));
    for (int i = 0; i < items.GetSize(); ++i) EXPECT_EQ(Fields(*items[i]), want[i]);
    // The unknown type's stored length of -2 reads back through GetLength as 1024.
    EXPECT_EQ(items[6]->GetLength(), 1024);

    // Loading again appends.
    items.LoadFromQuery(data.get(), nullptr);
    // The second load adds another seven items to the seven already there.
    EXPECT_EQ(items.GetSize(), 14);

    // No result set, or no data object: nothing.
    data->m_QueryData = nullptr;
    CItemInfoArray none;
    none.LoadFromQuery(data.get(), nullptr);
    none.LoadFromQuery(nullptr, nullptr);
    EXPECT_EQ(none.GetSize(), 0);
}

// The fake fails GetColumnType, and the loader turns that into a ComError carrying E_FAIL and the
// IQueryData interface ID.
TEST_F(ItemLoaders, AFailingCallOfTheResultSetThrows) {
    SetResult({{.id = 1, .item = "A"}})->m_Failing = {"GetColumnType"};
    CItemInfoArray items;
    try {
        items.LoadFromQuery(data.get(), nullptr);
        FAIL() << "no error";
    } catch (const ComError& e) {
        EXPECT_EQ(e.Error(), E_FAIL);
        EXPECT_EQ(e.Interface(), IQueryData::kIid);
    }
    // The throw leaves no partly built item in the array.
    EXPECT_EQ(items.GetSize(), 0);
}

// A command with three setting items, the second hidden.
struct ItemCommand : CommandFixture {
    // Three columns of S.T: CODE with a primary key object, MEMO hidden with Display 0, and PRICE
    // with a dynamic command and two choices, the second selected. ItemAt counts the hidden
    // column, so PRICE is at 2.
    ItemCommand() : CommandFixture(DB_FUJITSU) {
        WithDataObject()->m_DBKind = DB_FUJITSU;
        Item("S", "T", "CODE", [](IColumnInfo* c, IColumnSetting*) {
            c->put_ColumnItem(BSTR("コード"));
            c->put_Type(12);
            c->put_Length(8);
            c->put_DispLength(8);
            c->put_Scale(-1);
            c->put_Null(0);
            c->put_UpdateKey(1);
            c->put_IME(6);
            ComPtr<IKeyInfo> key = Create<IKeyInfo>(CLSID_KeyInfo);
            key->put_Kind(KEY_PRIMARY);
            c->put_Key(key.get());
        });
        Item("S", "T", "MEMO", [](IColumnInfo* c, IColumnSetting*) { c->put_Display(0); });
        Item("S", "T", "PRICE", [](IColumnInfo* c, IColumnSetting*) {
            c->put_ColumnItem(BSTR("金額"));
            c->put_Type(3);
            c->put_Length(9);
            c->put_DispLength(11);
            c->put_Scale(2);
            c->put_Null(1);
            c->put_IME(1);
        });
        ItemAt(2)->put_DynamicCommand(BSTR("価格一覧"));
        AddChoice(ItemAt(2).get(), "安い", "100", 0);
        AddChoice(ItemAt(2).get(), "高い", "900", 1);
    }
    void AddChoice(IColumnInfo* column, const char* text, const char* value, LONG state) {
        ComPtr<ISelectValue> v = Create<ISelectValue>(CLSID_SelectValue);
        v->put_SelectText(BSTR(text));
        v->put_SelectValue(BSTR(value));
        v->put_SelectState(state);
        LONG index = -1;
        column->AddSelectValue(v.get(), &index);
    }
    // The ID the command's column holds, which the loaded items must carry too.
    ULONG IdOf(LONG i) {
        ULONG id = 0;
        ItemAt(i)->get_ID(&id);
        return id;
    }
};

TEST_F(ItemLoaders, ItemsFromACommandFieldByField) {
    ItemCommand c;
    CItemInfoArray items;
    CItemInfo::SetUserSQL(TRUE);
    // This command is not a user-SQL one, so loading from it clears the flag set just before.
    items.LoadFromCommand(c.data.get(), c.cmd.get());
    EXPECT_FALSE(CItemInfo::IsUserSQL());
    ASSERT_EQ(items.GetSize(), 2);  // the hidden column is left out
    // From a command the lengths are taken as stored, unlike the result-set path: CODE's length 8
    // stays 8, and PRICE keeps display length 11, length 9 and scale 2.
    EXPECT_EQ(Fields(*items[0]), std::to_string(c.IdOf(0)) +
                                     "|コード|1|vchar|8|8|-1|0|S.T.コード|key 0|upd 1|ime 6| |");
    EXPECT_EQ(Fields(*items[1]), std::to_string(c.IdOf(2)) +
                                     "|金額|3|dec|11|9|2|1|S.T.金額|key -1|upd 0|ime 1| |価格一覧");
    EXPECT_TRUE(items[0]->GetSelectValues()->IsEmpty());
    EXPECT_EQ(ChoiceTexts(*items[1]->GetSelectValues()),
              (std::vector<std::string>{"安い=100", "高い=900*"}));

    // A user-SQL command sets the flag; so does a result loaded with it.
    c.cmd->put_CommandKind(ZAN_COM_USER);
    CItemInfoArray user;
    user.LoadFromCommand(c.data.get(), c.cmd.get());
    EXPECT_TRUE(CItemInfo::IsUserSQL());
    // In user-SQL mode FormatColumnName gives the bare column name instead of owner.table.column.
    EXPECT_EQ(user[0]->FormatColumnName(), "コード");
    c.cmd->put_CommandKind(ZAN_COM_AUTO);
    // The result columns carry the command's column IDs. LoadFromQuery with the command therefore
    // gives the PRICE item its dynamic command and both choices from the matching column.
    SetResult({{.id = c.IdOf(0), .item = "コード"}, {.id = c.IdOf(2), .item = "金額"}});
    user.RemoveAll();
    user.LoadFromQuery(data.get(), c.cmd.get());
    EXPECT_FALSE(CItemInfo::IsUserSQL());
    EXPECT_EQ(user[1]->GetDynamicCommand(), "価格一覧");
    EXPECT_EQ(user[1]->GetSelectValues()->GetSize(), 2);

    // Without a command nothing changes; without a data object the types
    // stay unknown.
    user.LoadFromCommand(data.get(), nullptr);
    user.LoadSelectValues(nullptr);
    user.SaveSelectValues(nullptr);
    EXPECT_EQ(user.GetSize(), 2);
    CItemInfoArray untyped;
    // Without a data object no type name is filled in, but the command's own settings such as the
    // scale still load.
    untyped.LoadFromCommand(nullptr, c.cmd.get());
    ASSERT_EQ(untyped.GetSize(), 2);
    EXPECT_EQ(untyped[1]->GetTypeName(), "");
    EXPECT_EQ(untyped[1]->GetScale(), 2);
}

// For one SQL mode, each case lists the getters LoadColumnSettings calls and the setters
// SaveColumnSettings calls on the result set, in order and by column index. It also gives what
// item 0 holds after the load.
TEST_F(ItemLoaders, ColumnSettingsPerSqlMode) {
    struct Case {
        int mode;
        std::vector<std::string> loadCalls, saveCalls;
        BOOL key;
        int ime, kind;
    } cases[] = {
        {SQL_MODE_SEARCH,
         {"GetColumnIME 0", "GetColumnIME 1"},
         {"SetColumnIME 0", "SetColumnIME 1"},
         TRUE,
         7,
         0},
        {SQL_MODE_INSERT,
         {"GetColumnIME 0", "GetColumnIME 1"},
         {"SetColumnIME 0", "SetColumnIME 1"},
         TRUE,
         7,
         0},
        {SQL_MODE_KEY_DELETE,
         {"GetColumnUpdateKey 0", "GetColumnIME 0", "GetColumnUpdateKey 1", "GetColumnIME 1"},
         {"SetColumnUpdateKey 0", "SetColumnIME 0", "SetColumnUpdateKey 1", "SetColumnIME 1"},
         FALSE,
         7,
         0},
        // Bulk delete clears the update keys without asking for them.
        {SQL_MODE_BULK_DELETE,
         {"GetColumnIME 0", "GetColumnIME 1"},
         {"SetColumnIME 0", "SetColumnIME 1"},
         FALSE,
         7,
         0},
        {SQL_MODE_KEY_UPDATE,
         {"GetColumnUpdateKey 0", "GetColumnIME 0", "GetColumnUpdateKey 1", "GetColumnIME 1"},
         {"SetColumnUpdateKey 0", "SetColumnIME 0", "SetColumnUpdateKey 1", "SetColumnIME 1"},
         FALSE,
         7,
         0},
        // Bulk update reads values and leaves input modes alone.
        {SQL_MODE_BULK_UPDATE,
         {"GetColumnUpdateValue 0", "GetColumnUpdateValue 1"},
         {"SetColumnUpdateValue 0", "SetColumnUpdateValue 1"},
         TRUE,
         3,
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Column 0 stores update key 0, input mode 7 and operator 5 with value "1". The items
        // start with key TRUE and mode 3, so each field shows whether the mode read it.
        FakeResultSet* q =
            SetResult({{.id = 1, .updateKey = 0, .ime = 7, .updateOperator = 5, .updateValue = "1"},
                       {.id = 2, .ime = 7, .updateOperator = 5}});
        CItemInfoArray items;
        for (int i = 0; i < 2; ++i) {
            auto item = std::make_unique<CItemInfo>();
            item->SetUpdateKey(TRUE);
            item->SetIMEMode(3);
            items.Add(std::move(item));
        }
        q->m_Calls.clear();
        items.LoadColumnSettings(q, c.mode);
        // The first recorded call is dropped, leaving only the calls that name a column index.
        std::vector<std::string> load(q->m_Calls.begin() + 1, q->m_Calls.end());
        EXPECT_EQ(load, c.loadCalls);
        EXPECT_EQ(items[0]->GetUpdateKey(), c.key);
        EXPECT_EQ(items[0]->GetIMEMode(), c.ime);
        EXPECT_EQ(items[0]->GetUpdateValueKind(), c.kind);

        // Item 0 is changed to key TRUE, mode 2 and kind 1 with "新", so the stored column shows
        // which fields the mode writes back.
        items[0]->SetUpdateKey(TRUE);
        items[0]->SetIMEMode(2);
        items[0]->SetUpdateValue(1, "新");
        q->m_Calls.clear();
        items.SaveColumnSettings(q, c.mode);
        std::vector<std::string> save(q->m_Calls.begin() + 1, q->m_Calls.end());
        EXPECT_EQ(save, c.saveCalls);
        const ResultColumnShape& col = q->m_Columns[0];
        bool keys = c.mode == SQL_MODE_KEY_DELETE || c.mode == SQL_MODE_KEY_UPDATE;
        // Only the key-based delete and update write the key, turning 0 into 1. Every mode but
        // bulk update writes mode 2 over 7, and only bulk update replaces "1" with "新".
        EXPECT_EQ(col.updateKey, keys ? 1 : 0);
        EXPECT_EQ(col.ime, c.mode == SQL_MODE_BULK_UPDATE ? 7 : 2);
        EXPECT_EQ(col.updateValue, c.mode == SQL_MODE_BULK_UPDATE ? "新" : "1");
    }
}

// Two result columns against one or three items: calls may only name indexes both sides have, so
// index 0 for one item, and 0 and 1 for three.
TEST_F(ItemLoaders, DifferentCountsTouchOnlyCommonPositions) {
    FakeResultSet* q = SetResult({{.id = 1, .ime = 4}, {.id = 2, .ime = 5}});
    for (int count : {1, 3}) {
        CItemInfoArray items;
        for (int i = 0; i < count; ++i) items.Add(std::make_unique<CItemInfo>());
        q->m_Calls.clear();
        items.LoadColumnSettings(q, SQL_MODE_KEY_UPDATE);
        items.SaveColumnSettings(q, SQL_MODE_KEY_UPDATE);
        for (const std::string& call : q->m_Calls) {
            EXPECT_TRUE(call == "GetColumnNum" || call.ends_with(" 0") ||
                        (count == 3 && call.ends_with(" 1")))
                << call;
        }
        // In both cases item 0 takes mode 4 from column 0.
        EXPECT_EQ(items[0]->GetIMEMode(), 4);
    }

    // Items beyond the command's shown columns keep their choices.
    ItemCommand c;
    CItemInfoArray items;
    for (int i = 0; i < 3; ++i) {
        items.Add(std::make_unique<CItemInfo>());
        items[i]->GetSelectValues()->AddNew("x", "y");
    }
    items.LoadSelectValues(c.cmd.get());
    // The first two items follow the command's two shown columns. CODE has no choices, so its list
    // is emptied, and PRICE's two replace the one placed there.
    EXPECT_TRUE(items[0]->GetSelectValues()->IsEmpty());
    EXPECT_EQ(items[1]->GetSelectValues()->GetSize(), 2);
    EXPECT_EQ(items[2]->GetSelectValues()->GetSize(), 1);
    items.SaveSelectValues(c.cmd.get());  // the third item has no column: skipped
}

TEST_F(ItemLoaders, ChoicesSavedInACommandFileReadBackEqual) {
    testsupport::TempFolder dir;
    const std::string path = (dir / "items.kqf").string();
    CItemInfoArray items;
    {
        ItemCommand c;
        items.LoadFromCommand(c.data.get(), c.cmd.get());
        // Item 0 gains a selected choice, an unselected one with an empty value, and a dynamic
        // command. Item 1 loses both, so changes in both directions must survive the file.
        items[0]->GetSelectValues()->AddNew("東京", "13", TRUE);
        items[0]->GetSelectValues()->AddNew("表ソ", "", FALSE);
        items[0]->SetDynamicCommand("都道府県");
        items[1]->GetSelectValues()->RemoveAll();
        items[1]->SetDynamicCommand("");
        // The choices go back into the command first; the command file is then saved through
        // IPersistStorage into a compound file and committed.
        items.SaveSelectValues(c.cmd.get());

        ComPtr<IStorage> root;
        ASSERT_EQ(
            StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                             root.put()),
            S_OK);
        ComPtr<IPersistStorage> ps;
        ASSERT_EQ(c.file->QueryInterface(IPersistStorage::kIid, ps.put_void()), S_OK);
        ASSERT_EQ(ps->Save(root.get(), FALSE), S_OK);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }

    // The block has ended, releasing the storage opened with exclusive sharing, so the file can be
    // opened again here, read-only.
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                             root.put()),
              S_OK);
    auto file = Create<ICommandFile>(CLSID_CommandFile);
    ComPtr<IPersistStorage> ps;
    ASSERT_EQ(file->QueryInterface(IPersistStorage::kIid, ps.put_void()), S_OK);
    ASSERT_EQ(ps->Load(root.get()), S_OK);
    ComPtr<IDispatch> d;
    // The reloaded file is asked for its command named "Main", and it must return a command
    // object.
    file->GetCommand(BSTR("Main"), d.put());
    ComPtr<ICommandInfo> cmd = d.As<ICommandInfo>();
    ASSERT_TRUE(cmd);

    CItemInfoArray reread;
    // The fixture's own data object is used, not the one that wrote the file.
    reread.LoadFromCommand(data.get(), cmd.get());
    ASSERT_EQ(reread.GetSize(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ChoiceTexts(*reread[i]->GetSelectValues()),
                  ChoiceTexts(*items[i]->GetSelectValues()));
        EXPECT_EQ(reread[i]->GetDynamicCommand(), items[i]->GetDynamicCommand());
    }
    // Both characters of "表ソ" end in the CP932 byte 0x5C, the backslash code, and its value is
    // empty; both come back unchanged, and 東京 keeps its selected state.
    EXPECT_EQ(ChoiceTexts(*reread[0]->GetSelectValues()),
              (std::vector<std::string>{"東京=13*", "表ソ="}));
}

TEST_F(ItemLoaders, DynamicChoicesComeFromTheColumnsOfTheItemsID) {
    // Columns 0 and 2 both have ID 5, with two and one choices. The fourth also has ID 5 but no
    // column object.
    SetResult({
        {.id = 5, .choices = {{"a", "1", 0}, {"b", "2", 1}}},
        {.id = 6, .choices = {{"x", "9", 0}}},
        {.id = 5, .choices = {{"c", "3", 0}}},
        {.id = 5, .noColumnObject = true},
    });
    struct Case {
        LONG id;
        const char* dynamic;
        int count;
        std::vector<std::string> choices;
    } cases[] = {
        {7, "D", 0, {}},                      // no matching column
        {6, "D", 1, {"x=9"}},                 // one
        {5, "D", 1, {"a=1", "b=2*", "c=3"}},  // two: the count of the last
        {5, "", 0, {}},                       // no dynamic command
    };
    for (const Case& c : cases) {
        CItemInfo item;
        item.SetID(c.id);
        item.SetDynamicCommand(c.dynamic);
        CSelectValueArray target;
        target.AddNew("kept", "0");
        // The choices of each column with the item's ID are appended after "kept". For ID 5 that
        // is a, b, then c, and the return is 1, the count of column 2; the column without an
        // object adds nothing.
        EXPECT_EQ(item.LoadDynamicSelectValues(data.get(), &target), c.count) << c.id;
        std::vector<std::string> want = {"kept=0"};
        want.insert(want.end(), c.choices.begin(), c.choices.end());
        EXPECT_EQ(ChoiceTexts(target), want);
    }
    CItemInfo item;
    item.SetID(5);
    item.SetDynamicCommand("D");
    CSelectValueArray target;
    // A null data object, or missing query data, returns 0 and adds nothing to the target.
    EXPECT_EQ(item.LoadDynamicSelectValues(nullptr, &target), 0);
    data->m_QueryData = nullptr;
    EXPECT_EQ(item.LoadDynamicSelectValues(data.get(), &target), 0);
    EXPECT_TRUE(target.IsEmpty());
}

}  // namespace
