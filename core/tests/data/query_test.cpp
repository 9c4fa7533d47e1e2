// Running commands through the test driver modules into result sets:
// the lock clause, result columns, fetching and its refusals, the result-set
// stack, select values of dynamic commands, column description records,
// catalog requests and data-entry result sets.
#include <cstring>

#include "commands.h"
#include "data/vantordata.h"
#include "datatest.h"
#include "result/querydata.h"
#include "settings/registry.h"

namespace {

using namespace datatest;
using coretest::QueryAs;

// The SQL text of a recorded ZanQuerySQL call.
std::string SqlOf(const std::string& call) {
    // Splits the recorded call on tab characters, keeping empty fields, and returns the fourth
    // field, or an empty string when there are fewer than four. Example: "a\tb\tc\tSELECT 1" gives
    // the fields a, b, c and "SELECT 1", and returns "SELECT 1".
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t end; (end = call.find('\t', start)) != std::string::npos; start = end + 1) {
        fields.push_back(call.substr(start, end - start));
    }
    // The text after the last tab becomes the final field, so a call with no tab at all yields one
    // field and an empty result.
    fields.push_back(call.substr(start));
    return fields.size() > 3 ? fields[3] : "";
}

class Queries : public DataTest {
  protected:
    // Maps a database kind to the driver script that answers it. DB_DB2 and DB_ODBC share the Db2
    // script, and any kind not listed falls to the Oracle script.
    const zantest::Script& ScriptOf(DB_KIND kind) {
        switch (kind) {
            case DB_NEC:
                return Nec();
            case DB_FUJITSU:
                return Fujitsu();
            case DB_DB2:
            case DB_ODBC:
                return Db2();
            default:
                return Oracle();
        }
    }
    // A connected data object of the kind whose driver answers two columns,
    // A (2 bytes) and B (4 bytes), and the rows given.
    ComPtr<IVantorData> Ready(DB_KIND kind, std::vector<std::vector<const char*>> rows = {}) {
        // The columns and rows go into the script before NewData and Connect, so the driver
        // already answers them at the first query.
        const zantest::Script& s = ScriptOf(kind);
        s.addColumn("A", 3, 1, 0);
        s.addColumn("B", 5, 1, 0);
        // A nullptr value in a row is read back as an empty field, as the "2|" record of the
        // fetching test shows.
        for (const auto& row : rows) s.addRow(row.data(), static_cast<std::uint32_t>(row.size()));
        auto data = NewData(kind);
        // This is EXPECT rather than ASSERT, so a failed connect still hands back the object and
        // the test's own checks then fail.
        EXPECT_EQ(Connect(data.get()).ok, 1);
        return data;
    }
    // A command on SCOTT.T that shows A and B. The name has a default, so a test that needs two
    // such commands passes a different one.
    static ComPtr<ICommandInfo> TwoColumns(IVantorData* data, const std::string& name = "二列") {
        return AddCommand(data, name, "SCOTT", "T", {{"A"}, {"B"}});
    }
};

// A column object and a null pointer are each passed where a command is expected. Both must give
// ok 0 and a count of -1, leave the result set installed with SetQueryData current, and never make
// the driver query.
TEST_F(Queries, AnObjectThatIsNoCommandChangesNothing) {
    auto data = Ready(DB_ORACLE);
    auto previous = coretest::Create<IQueryData>(CLSID_QueryData);
    LONG ok = -1;
    data->SetQueryData(previous.get(), &ok);
    auto column = coretest::Create<IColumnInfo>(CLSID_ColumnInfo);
    for (IDispatch* object :
         {static_cast<IDispatch*>(column.get()), static_cast<IDispatch*>(nullptr)}) {
        ok = -1;
        EXPECT_EQ(data->QuerySQL(object, 0, 1, &ok), S_OK);
        EXPECT_EQ(ok, 0);
        LONG count = 0;
        EXPECT_EQ(data->QueryCount(object, &count), S_OK);
        EXPECT_EQ(count, -1);
    }
    // Comparing raw pointers checks that the very same object is still current.
    EXPECT_EQ(Current(data.get()).get(), previous.get());
    EXPECT_TRUE(Oracle().CallsOf("ZanQuerySQL").empty());
}

// For each case the script is reset, the ForcedNOLOCK registry value is set or deleted, and one
// query is sent. The clause must end the SQL only when the kind is DB_FUJITSU, the value is 1 and
// the query is not for update; the DB_ORACLE case shows that other kinds ignore the value.
TEST_F(Queries, TheLockClauseOnlyForFujitsuQueriesForDisplay) {
    constexpr const char* kClause = " WITH OPTION LOCK_MODE(NO LOCK)";
    struct Case {
        DB_KIND kind;
        int forced;  // -1: no value
        LONG update;
        bool clause;
    } cases[] = {
        {DB_FUJITSU, 1, 0, true},   {DB_FUJITSU, 1, 1, false}, {DB_FUJITSU, 0, 0, false},
        {DB_FUJITSU, -1, 0, false}, {DB_ORACLE, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " forced " + std::to_string(c.forced) + " update " +
                     std::to_string(c.update));
        // Resets the script between cases; the one-call check below relies on seeing only this
        // case's query.
        ScriptOf(c.kind).reset(c.kind);
        // A forced value of -1 deletes the registry value so the unset state is tested; a key that
        // cannot be opened is simply left alone.
        if (c.forced >= 0) {
            ASSERT_TRUE(RegSetDword(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "ForcedNOLOCK",
                                    static_cast<DWORD>(c.forced)));
        } else {
            HKEY key = nullptr;
            if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", 0, KEY_SET_VALUE,
                             &key) == ERROR_SUCCESS) {
                RegDeleteValue(key, "ForcedNOLOCK");
                RegCloseKey(key);
            }
        }
        auto data = Ready(c.kind, {{"1", "2"}});
        auto cmd = TwoColumns(data.get());
        LONG ok = 0;
        // The second argument is the case's update flag; the third, 0, leaves fetching to later
        // Fetch calls.
        ASSERT_EQ(data->QuerySQL(cmd.get(), c.update, 0, &ok), S_OK);
        EXPECT_EQ(ok, 1);
        const std::vector<std::string> calls = ScriptOf(c.kind).CallsOf("ZanQuerySQL");
        ASSERT_EQ(calls.size(), 1u);
        const std::string sql = SqlOf(calls[0]);
        // The size test comes first so that the subtraction cannot wrap, which would make compare
        // throw. The suffix test proves the clause ends the text, and the find below proves it
        // appears nowhere when it is not expected.
        const bool ends =
            sql.size() > std::strlen(kClause) &&
            sql.compare(sql.size() - std::strlen(kClause), std::string::npos, kClause) == 0;
        EXPECT_EQ(ends, c.clause) << sql;
        EXPECT_EQ(sql.find("LOCK_MODE") != std::string::npos, c.clause) << sql;
    }
}

// Shown columns carry the command's settings; the driver's sizes, types and
// scales win; a driver column beyond the shown ones is named as in user SQL.
TEST_F(Queries, ResultColumnsOfABuiltCommand) {
    // The script's columns differ from the command's. A is 11 long where the command says 99, N
    // has scale 2, and EXTRA is not in the command at all. H has a display of 0, so three result
    // columns come back.
    Oracle().addColumn("A", 11, 1, 0);
    Oracle().addColumn("N", 8, 2, 2);
    Oracle().addColumn("EXTRA", 4, 1, 0);
    auto data = NewData(DB_ORACLE);
    ASSERT_EQ(Connect(data.get()).ok, 1);
    auto cmd = AddCommand(data.get(), "列", "SCOTT", "T",
                          {{"A", TYPE_SBCS, 1, 99, 1,
                            [](IColumnInfo* c, IColumnSetting*) {
                                c->put_ColumnItem(BSTR("名前"));
                                c->put_InputKind(INPUT_KIND_SELECTLIST);
                                c->put_Default(BSTR("既定"));
                                auto v = coretest::Create<ISelectValue>(CLSID_SelectValue);
                                v->put_SelectText(BSTR("東京"));
                                v->put_SelectValue(BSTR("13"));
                                LONG index = 0;
                                c->AddSelectValue(v.get(), &index);
                            }},
                           {"H", TYPE_SBCS, 1, 5, 0},
                           {"N", TYPE_NUM, 2, 7}});
    LONG ok = 0;
    ASSERT_EQ(data->QuerySQL(cmd.get(), 0, 0, &ok), S_OK);
    ASSERT_EQ(ok, 1);
    auto result = Current(data.get());
    LONG columns = 0;
    result->GetColumnNum(&columns);
    ASSERT_EQ(columns, 3);
    struct Expect {
        const char* name;
        const char* item;
        LONG length;
        SHORT scale;
        LONG selectValues;
    } expect[] = {{"A", "名前", 11, 0, 1}, {"N", "N", 8, 2, 0}, {"EXTRA", "EXTRA", 4, 0, 0}};
    for (LONG i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ComPtr<IDispatch> d;
        result->GetColumn(i, d.put());
        auto column = QueryAs<IQueryColumn>(d.get());
        BSTR name, item;
        LONG length = 0, values = 0;
        SHORT scale = -1;
        column->get_ColumnName(&name);
        column->get_ColumnItem(&item);
        column->get_Length(&length);
        column->get_Scale(&scale);
        column->GetSelectValueNum(&values);
        EXPECT_EQ(name.str(), expect[i].name);
        EXPECT_EQ(item.str(), expect[i].item);
        EXPECT_EQ(length, expect[i].length);
        EXPECT_EQ(scale, expect[i].scale);
        EXPECT_EQ(values, expect[i].selectValues);
    }
    // Column IDs follow result position: EXTRA, the third column, has ID 2.
    ComPtr<IDispatch> d;
    result->GetColumn(2, d.put());
    ULONG id = 99;
    QueryAs<IQueryColumn>(d.get())->get_ID(&id);
    EXPECT_EQ(id, 2u);
}

// Runs once with an empty date format and once with "YYYY/MM/DD HH24:MI:SS", which is 21
// characters. DAY reports TYPE_DATE both times; its length is the driver's 8 without a format and
// 22 with one, the format's 21 plus one.
TEST_F(Queries, UserSqlColumnsAreTheDriversAndDatesTakeTheFormatsLength) {
    Oracle().addColumn("ID", 11, 3, 0);
    Oracle().addColumn("名前", 21, 1, 0);
    Oracle().addColumn("DAY", 8, 12, 0);
    for (const char* format : {"", "YYYY/MM/DD HH24:MI:SS"}) {
        SCOPED_TRACE(format);
        auto data = NewData(DB_ORACLE);
        data->put_DateFormat(BSTR(format));
        ASSERT_EQ(Connect(data.get()).ok, 1);
        auto cmd = AddUserSql(data.get(), "自由", "SELECT ID, 名前, DAY FROM T");
        LONG ok = 0;
        ASSERT_EQ(data->QuerySQL(cmd.get(), 0, 0, &ok), S_OK);
        ASSERT_EQ(ok, 1);
        auto result = Current(data.get());
        const char* names[] = {"ID", "名前", "DAY"};
        // For user SQL the ID, name and item of each column all come from the driver in order; the
        // item equals the name.
        for (LONG i = 0; i < 3; ++i) {
            ULONG id = 99;
            BSTR name, item;
            ComPtr<IDispatch> d;
            result->GetColumn(i, d.put());
            auto column = QueryAs<IQueryColumn>(d.get());
            column->get_ID(&id);
            column->get_ColumnName(&name);
            column->get_ColumnItem(&item);
            EXPECT_EQ(id, static_cast<ULONG>(i));
            EXPECT_EQ(name.str(), names[i]);
            EXPECT_EQ(item.str(), names[i]);
        }
        LONG length = 0;
        result->GetColumnLength(2, &length);
        EXPECT_EQ(length, *format ? 22 : 8);
        DATA_TYPE type = TYPE_UNKNOWN;
        result->GetColumnDataType(2, &type);
        EXPECT_EQ(type, TYPE_DATE);
    }
}

TEST_F(Queries, FetchingAddsOneRecordPerCallAndEnds) {
    auto data = Ready(DB_ORACLE, {{"1", "あ"}, {"2", nullptr}, {"3", "ｱｲｳｴ"}});
    auto cmd = TwoColumns(data.get());
    // Before any query there is nothing to fetch into: the driver is not asked.
    LONG ret = 0;
    ASSERT_EQ(data->Fetch(&ret), S_OK);
    EXPECT_EQ(ret, ZAN_NO_DATA);
    EXPECT_TRUE(Oracle().CallsOf("ZanFetch").empty());
    // One message is shown for the fetch with no query. The final check that shown() still holds
    // one entry proves that the later fetches and the second query added none.
    EXPECT_EQ(shown(), std::vector<std::string>{"検索列がないか、既に検索が終了しています。"});
    LONG finished = 0;
    data->IsFetchFinished(&finished);
    EXPECT_EQ(finished, 1);

    LONG ok = 0;
    ASSERT_EQ(data->QuerySQL(cmd.get(), 0, 0, &ok), S_OK);
    ASSERT_EQ(ok, 1);
    auto result = Current(data.get());
    data->IsFetchFinished(&finished);
    EXPECT_EQ(finished, 0);
    // Because the query was sent with 0, each Fetch adds exactly one record and answers
    // ZAN_CONTINUE; the fourth call, past the three rows, answers ZAN_END.
    for (LONG expected = 1; expected <= 3; ++expected) {
        ASSERT_EQ(data->Fetch(&ret), S_OK);
        ASSERT_EQ(ret, ZAN_CONTINUE);
        LONG records = 0;
        result->GetRecordNum(&records);
        EXPECT_EQ(records, expected);
    }
    ASSERT_EQ(data->Fetch(&ret), S_OK);
    EXPECT_EQ(ret, ZAN_END);
    data->IsFetchFinished(&finished);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Records(result.get()), (std::vector<std::string>{"1|あ", "2|", "3|ｱｲｳｴ"}));

    // Fetched all at once.
    ASSERT_EQ(data->QuerySQL(cmd.get(), 0, 1, &ok), S_OK);
    EXPECT_EQ(ok, 1);
    data->IsFetchFinished(&finished);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Records(Current(data.get()).get()).size(), 3u);
    EXPECT_EQ(shown().size(), 1u);
}

// A result set that refuses its record at row k, made in place of the
// result sets of the process while it lives.
class RefusingQueryData final : public CQueryData {
  public:
    // The value is static so that objects made by the factory read what the test sets. Once the
    // record count reaches refuseAt, the count never grows again, so that record and every later
    // one is refused with plIndex -1 and S_OK.
    static inline LONG refuseAt = 0;
    HRESULT AddRecord(const char* pRow, ULONG cbRow, LONG* plIndex) override {
        LONG count = 0;
        GetRecordNum(&count);
        if (count == refuseAt) {
            *plIndex = -1;
            return S_OK;
        }
        return CQueryData::AddRecord(pRow, cbRow, plIndex);
    }
};

// A class factory that the test registers for CLSID_QueryData. While it is registered, in-process
// creations of that class yield RefusingQueryData objects.
class RefusingFactory final : public ComImpl<IClassFactory> {
  public:
    HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override {
        ComPtr<RefusingQueryData> object(new RefusingQueryData());
        // The new object is handed out through QueryInterface for whichever interface the caller
        // asked for.
        return static_cast<IQueryData*>(object.get())->QueryInterface(riid, ppv);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

// For k = 0 and k = 2, both fetch paths must stop with k records and the result set marked
// finished. Each must cancel the driver query once, call ZanFetch k + 1 times (the refused row
// itself was fetched), and show one out-of-memory message.
TEST_F(Queries, ARefusedRecordEndsBothFetchPathsForLackOfMemory) {
    auto factory = MakeComObject<RefusingFactory>();
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(CLSID_QueryData, factory.get(), CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    for (LONG k : {0, 2}) {
        for (bool atOnce : {false, true}) {
            SCOPED_TRACE(std::to_string(k) + (atOnce ? " at once" : " by Fetch"));
            // reset(1) clears the recorded calls, so the ZanCancel and ZanFetch counts apply to
            // this case only.
            Oracle().reset(1);
            RefusingQueryData::refuseAt = k;
            auto data = Ready(DB_ORACLE, {{"1", "a"}, {"2", "b"}, {"3", "c"}, {"4", "d"}});
            auto cmd = TwoColumns(data.get());
            const std::size_t before = shown().size();
            LONG ok = -1, ret = 0;
            ASSERT_EQ(data->QuerySQL(cmd.get(), 0, atOnce ? 1 : 0, &ok), S_OK);
            // When fetching at once, QuerySQL itself reports failure. When fetching by Fetch, the
            // query succeeds and the refusal arrives later: for k = 2, two ZAN_CONTINUE answers
            // are followed by ZAN_NO_MEMORY on the third call.
            if (atOnce) {
                EXPECT_EQ(ok, 0);
            } else {
                ASSERT_EQ(ok, 1);
                do {
                    ASSERT_EQ(data->Fetch(&ret), S_OK);
                } while (ret == ZAN_CONTINUE);
                EXPECT_EQ(ret, ZAN_NO_MEMORY);
            }
            auto result = Current(data.get());
            ASSERT_TRUE(result);
            LONG records = -1, finished = 0;
            result->GetRecordNum(&records);
            result->get_FetchEnd(&finished);
            EXPECT_EQ(records, k);
            EXPECT_EQ(finished, 1);
            EXPECT_EQ(Oracle().CallsOf("ZanCancel").size(), 1u);
            EXPECT_EQ(Oracle().CallsOf("ZanFetch").size(), static_cast<std::size_t>(k + 1));
            ASSERT_EQ(shown().size(), before + 1);
            EXPECT_EQ(shown().back(), "メモリが不足しています。");
        }
    }
    // Revokes the factory so that later tests get ordinary result sets again.
    CoRevokeClassObject(cookie);
}

TEST_F(Queries, TheStackSavesAndRestoresResultSets) {
    auto data = Ready(DB_ORACLE, {{"1", "a"}});
    auto cmd = TwoColumns(data.get());
    LONG ok = -1;
    // Nothing to save, nothing to restore.
    data->PushQueryData(&ok);
    EXPECT_EQ(ok, 0);
    data->PopQueryData(&ok);
    EXPECT_EQ(ok, 0);

    ASSERT_EQ(data->QuerySQL(cmd.get(), 0, 1, &ok), S_OK);
    auto first = Current(data.get());
    // Popping an empty stack fails and leaves the current set in place.
    data->PopQueryData(&ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(Current(data.get()).get(), first.get());
    // A push moves the current set onto the stack and leaves none current.
    data->PushQueryData(&ok);
    EXPECT_EQ(ok, 1);
    EXPECT_FALSE(Current(data.get()));
    // Without a current result set nothing is pushed: the next pop takes
    // the entry pushed before.
    data->PushQueryData(&ok);
    EXPECT_EQ(ok, 0);
    ASSERT_EQ(data->QuerySQL(cmd.get(), 0, 1, &ok), S_OK);
    auto second = Current(data.get());
    EXPECT_NE(second.get(), first.get());
    // The pop puts back the set pushed earlier in place of the second one; the stack is then
    // empty, so the next pop fails.
    data->PopQueryData(&ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(Current(data.get()).get(), first.get());
    data->PopQueryData(&ok);
    EXPECT_EQ(ok, 0);

    // With no current set, fetching counts as finished and SortRecord leaves its output alone; the
    // -7 set beforehand shows it was not written.
    data->ClearQueryData();
    EXPECT_FALSE(Current(data.get()));
    LONG finished = 0;
    data->IsFetchFinished(&finished);
    EXPECT_EQ(finished, 1);
    LONG sorted = -7;
    data->SortRecord(0, 1, &sorted);
    EXPECT_EQ(sorted, -7);
}

// Select values from the rows of a dynamic command; the caller's result
// set, none included, and its stack stay as they were.
TEST_F(Queries, SelectValuesOfDynamicCommands) {
    // Each shape runs with and without a current result set and with and without a stacked one.
    // CallersResultSets records them, and Expect checks they are unchanged after LoadSelectValues.
    // The first column gives the text and the second the value; a single column gives both. A
    // cycle is loaded with one query per command in it, and the load ends instead of going round
    // forever.
    enum class Shape { OneColumn, TwoColumns, Missing, CycleOfTwo, CycleOfThree };
    struct Case {
        Shape shape;
        std::vector<std::string> values;  // "text=value"
        bool loaded;
        std::size_t queries;
    } cases[] = {
        {Shape::OneColumn, {"東京=東京", "大阪=大阪"}, true, 1},
        {Shape::TwoColumns, {"13=東京", "27=大阪"}, true, 1},
        {Shape::Missing, {}, false, 0},
        {Shape::CycleOfTwo, {"13=東京", "27=大阪"}, true, 2},
        {Shape::CycleOfThree, {"13=東京", "27=大阪"}, true, 3},
    };
    for (const Case& c : cases) {
        for (bool current : {false, true}) {
            for (bool stacked : {false, true}) {
                SCOPED_TRACE(std::to_string(static_cast<int>(c.shape)) + " current " +
                             std::to_string(current) + " stacked " + std::to_string(stacked));
                Oracle().reset(1);
                if (c.shape == Shape::OneColumn) {
                    Oracle().addColumn("NAME", 9, 1, 0);
                    const char* rows[][1] = {{"東京"}, {"大阪"}};
                    for (auto& row : rows) Oracle().addRow(row, 1);
                } else {
                    Oracle().addColumn("CODE", 3, 1, 0);
                    Oracle().addColumn("NAME", 9, 1, 0);
                    const char* rows[][2] = {{"13", "東京"}, {"27", "大阪"}};
                    for (auto& row : rows) Oracle().addRow(row, 2);
                }
                auto data = NewData(DB_ORACLE);
                ASSERT_EQ(Connect(data.get()).ok, 1);
                auto dynamic = [](const char* name) {
                    return [name](IColumnInfo* col, IColumnSetting*) {
                        col->put_DynamicCommand(BSTR(name));
                    };
                };
                AddCommand(data.get(), "都市", "SCOTT", "CITY", {{"CODE"}, {"NAME"}});
                if (c.shape == Shape::CycleOfTwo) {
                    AddCommand(data.get(), "甲", "SCOTT", "T",
                               {{"CODE", TYPE_SBCS, 1, 2, 1, dynamic("乙")}, {"NAME"}});
                    AddCommand(data.get(), "乙", "SCOTT", "T",
                               {{"CODE", TYPE_SBCS, 1, 2, 1, dynamic("甲")}, {"NAME"}});
                } else if (c.shape == Shape::CycleOfThree) {
                    AddCommand(data.get(), "甲", "SCOTT", "T",
                               {{"CODE", TYPE_SBCS, 1, 2, 1, dynamic("乙")}, {"NAME"}});
                    AddCommand(data.get(), "乙", "SCOTT", "T",
                               {{"CODE", TYPE_SBCS, 1, 2, 1, dynamic("丙")}, {"NAME"}});
                    AddCommand(data.get(), "丙", "SCOTT", "T",
                               {{"CODE", TYPE_SBCS, 1, 2, 1, dynamic("甲")}, {"NAME"}});
                }
                // Missing loads a name that no command has; both cycles start at 甲.
                const char* loadName = c.shape == Shape::Missing ? "ない"
                                       : c.shape == Shape::OneColumn || c.shape == Shape::TwoColumns
                                           ? "都市"
                                           : "甲";
                const CallersResultSets callers(data.get(), current, stacked);
                // LoadSelectValues is reached through the implementation class, so the cast relies
                // on NewData returning a CVantorData.
                auto* impl = static_cast<vdata::CVantorData*>(data.get());
                CComPtrArray<ISelectValue> values;
                EXPECT_EQ(impl->LoadSelectValues(BSTR(loadName), &values), c.loaded);
                std::vector<std::string> got;
                for (ISelectValue* v : values) {
                    BSTR text, value;
                    v->get_SelectText(&text);
                    v->get_SelectValue(&value);
                    got.push_back(text.str() + "=" + value.str());
                }
                EXPECT_EQ(got, c.values);
                EXPECT_EQ(Oracle().CallsOf("ZanQuerySQL").size(), c.queries);
                callers.Expect(data.get());
            }
        }
    }
}

// The command 都市 answers the rows (東, 13) and (大, 27). As the dynamic command of column A of 住所,
// its rows become A's select list in the result, so GetReplaceText maps the value 27 to the text
// 大.
TEST_F(Queries, ADynamicCommandFillsTheSelectListOfItsColumn) {
    auto data = Ready(DB_ORACLE, {{"東", "13"}, {"大", "27"}});
    AddCommand(data.get(), "都市", "SCOTT", "CITY", {{"A"}, {"B"}});
    auto cmd =
        AddCommand(data.get(), "住所", "SCOTT", "T",
                   {{"A", TYPE_SBCS, 1, 2, 1,
                     [](IColumnInfo* c, IColumnSetting*) { c->put_DynamicCommand(BSTR("都市")); }},
                    {"B"}});
    LONG ok = 0;
    ASSERT_EQ(data->QuerySQL(cmd.get(), 0, 1, &ok), S_OK);
    ASSERT_EQ(ok, 1);
    auto result = Current(data.get());
    ComPtr<IDispatch> d;
    result->GetColumn(0, d.put());
    auto column = QueryAs<IQueryColumn>(d.get());
    BSTR text;
    column->GetReplaceText(BSTR("27"), &text);
    EXPECT_EQ(text.str(), "大");
    LONG values = 0;
    column->GetSelectValueNum(&values);
    EXPECT_EQ(values, 2);
    // The command keeps no select values of its own from the run.
    ComPtr<IDispatch> c;
    cmd->GetColumn(0, 1, c.put());
    QueryAs<IColumnInfo>(c.get())->GetSelectValueNum(&values);
    EXPECT_EQ(values, 0);
}

// Records written by hand: type, length (low 16 bits), scale, display,
// operator, function, then the item in CP932 with its zero, in 32 bytes.
std::string HandRecord(std::initializer_list<unsigned char> head, const std::string& cp932Item) {
    // Builds a 41-byte record: the given head bytes, then the item, padded with zeros. With the
    // nine-byte heads used below, 9 + 32 = 41. A longer item would be cut off by the resize.
    std::string r(head.begin(), head.end());
    r += cp932Item;
    r.resize(41, '\0');
    return r;
}

// With CanUseSelect at 0, the data object writes column description records itself. The expected
// bytes are built by HandRecord and compared whole with what the script received.
TEST_F(Queries, NecColumnRecordsForServersThatCannotDescribe) {
    Nec().setCanUseSelect(0);
    Nec().addColumn("A", 5, 1, 0);
    auto data = NewData(DB_NEC);
    ASSERT_EQ(Connect(data.get()).ok, 1);
    LONG select = 1;
    data->CanUseSelect(&select);
    ASSERT_EQ(select, 0);
    // 16 kanji are 32 CP932 bytes: the item keeps 15 of them and its zero.
    const std::string longItem = "一二三四五六七八九十百千万億兆京";
    auto cmd = AddCommand(data.get(), "記述", "SCOTT", "T",
                          {{"A", TYPE_SBCS, 1, 0x12345, 1,
                            [](IColumnInfo* c, IColumnSetting* s) {
                                c->put_ColumnItem(BSTR("名前"));
                                c->put_Scale(-2);
                                s->put_Operator(6);
                                s->put_Function(3);
                            }},
                           {"HIDDEN", TYPE_NUM, 3, 10, 0},
                           {"L", TYPE_SBCS, 1, 4, 1, [&](IColumnInfo* c, IColumnSetting*) {
                                c->put_ColumnItem(BSTR(longItem));
                            }}});
    LONG ok = 0;
    ASSERT_EQ(data->QuerySQL(cmd.get(), 0, 0, &ok), S_OK);
    std::string longCp932;
    for (const char* k : {"\x88\xea", "\x93\xf1", "\x8e\x4f", "\x8e\x6c", "\x8c\xdc", "\x98\x5a",
                          "\x8e\xb5", "\x94\xaa", "\x8b\xe3", "\x8f\x5c", "\x95\x53", "\x90\xe7",
                          "\x96\x9c", "\x89\xad", "\x92\x9b"}) {
        longCp932 += k;
    }
    // One record per command column, in command order; HIDDEN still gets one even though it is not
    // shown.
    const std::string expected =
        HandRecord({1, 0, 0x45, 0x23, 0xfe, 0xff, 1, 6, 3}, "\x96\xbc\x91\x4f") +
        HandRecord({3, 0, 10, 0, 0, 0, 0, 0, 0}, "HIDDEN") +
        HandRecord({1, 0, 4, 0, 0, 0, 1, 0, 0}, longCp932);
    EXPECT_EQ(Nec().ColumnRecords(), expected);
    const std::vector<std::string> calls = Nec().CallsOf("ZanQuerySQL2");
    ASSERT_EQ(calls.size(), 1u);
    // The last tab-separated field of the one ZanQuerySQL2 call must read 3, the same as the
    // number of records.
    EXPECT_EQ(calls[0].substr(calls[0].rfind('\t') + 1), "3");
}

// A failing ZanDBInfoEx must give ZAN_ERROR and one ZanError call for every kind. Only the table
// request shows the message; key, index and foreign-key requests, including their synonym forms,
// stay silent.
TEST_F(Queries, CatalogFailuresOfKeysAndIndexesAreQuiet) {
    struct Case {
        INFO_KIND kind;
        bool shown;
    } cases[] = {{ZAN_INFO_KEY, false},        {ZAN_INFO_INDEX, false},
                 {ZAN_INFO_FKEY, false},       {ZAN_INFO_SYNONYMINDEX, false},
                 {ZAN_INFO_SYNONYMKEY, false}, {ZAN_INFO_SYNONYMFKEY, false},
                 {ZAN_INFO_TABLE, true}};
    auto data = NewData(DB_ORACLE);
    ASSERT_EQ(Connect(data.get()).ok, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::size_t before = shown().size();
        const std::size_t errorCalls = Oracle().CallsOf("ZanError").size();
        Oracle().failNext("ZanDBInfoEx", 0, "ORA-00942: 表がありません");
        VARIANT info;
        LONG ret = 0;
        ASSERT_EQ(data->DBInfo(c.kind, BSTR("SCOTT"), &info, &ret), S_OK);
        EXPECT_EQ(ret, ZAN_ERROR);
        EXPECT_EQ(Oracle().CallsOf("ZanError").size(), errorCalls + 1);
        ASSERT_EQ(shown().size(), before + (c.shown ? 1 : 0));
        if (c.shown) EXPECT_NE(shown().back().find("ORA-00942"), std::string::npos);
    }
}

// CreateInsertQueryData builds a result set with one insert record from the command alone, without
// a query. The hidden H is left out, so there are 3 columns.
TEST_F(Queries, ADataEntryResultSetHoldsOneInsertRecord) {
    auto data = Ready(DB_ORACLE, {{"1", "a"}});
    auto cmd = AddCommand(data.get(), "入力", "SCOTT", "T",
                          {{"A", TYPE_SBCS, 1, 4},
                           {"H", TYPE_SBCS, 1, 4, 0},
                           {"B", TYPE_DBCS, 1, 6},
                           {"C", TYPE_NUM, 2, 5}});
    LONG ok = 0;
    ASSERT_EQ(data->QuerySQL(cmd.get(), 0, 1, &ok), S_OK);
    auto previous = Current(data.get());
    const std::size_t queries = Oracle().CallsOf("ZanQuerySQL").size();
    ASSERT_EQ(data->CreateInsertQueryData(cmd.get(), &ok), S_OK);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(Oracle().CallsOf("ZanQuerySQL").size(), queries);
    auto result = Current(data.get());
    ASSERT_TRUE(result);
    EXPECT_NE(result.get(), previous.get());
    LONG columns = 0, records = 0;
    result->GetColumnNum(&columns);
    result->GetRecordNum(&records);
    EXPECT_EQ(columns, 3);
    ASSERT_EQ(records, 1);
    RECORD_KIND kind = RECORD_NORMAL;
    result->GetRecordKind(0, &kind, &ok);
    EXPECT_EQ(kind, RECORD_INSERT);
    // A value filling its column is taken; one byte more is not.
    struct Case {
        LONG column;
        const char* value;
        SHORT answer;
    } cases[] = {{0, "abcd", 0},
                 {0, "abcde", INPUT_OVER_LENGTH},
                 {1, "日本語", 0},
                 {1, "日本語x", INPUT_OVER_LENGTH},
                 {2, "12345", 0}};
    // A takes 4 bytes, so abcde is one too many. B's three double-byte characters fill its 6
    // bytes, and the x added to them is the byte too many. C's five digits fill its length of 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        SHORT answer = 0;
        result->SetRecordColumnIndex(0, c.column, BSTR(c.value), &answer);
        EXPECT_EQ(answer, c.answer);
    }
    // Not a command: nothing changes.
    ASSERT_EQ(data->CreateInsertQueryData(nullptr, &ok), S_OK);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(Current(data.get()).get(), result.get());
}

// The count is read from the row the script answers, 3. When the fetch of that row fails, the
// count is -1 and the driver's error text is shown.
TEST_F(Queries, ACountThatCannotBeFetchedIsNoCount) {
    auto data = Ready(DB_ORACLE, {{"3", "x"}});
    auto cmd = TwoColumns(data.get());
    LONG count = 0;
    ASSERT_EQ(data->QueryCount(cmd.get(), &count), S_OK);
    EXPECT_EQ(count, 3);
    Oracle().failNext("ZanFetch", 0, "ORA-01013");
    ASSERT_EQ(data->QueryCount(cmd.get(), &count), S_OK);
    EXPECT_EQ(count, -1);
    ASSERT_FALSE(shown().empty());
    EXPECT_NE(shown().back().find("ORA-01013"), std::string::npos);
}

}  // namespace

namespace {

using namespace datatest;

class FujitsuQueries : public DataTest {};

// A dropped connection is connected again and the query sent once more, and
// only once: a server that keeps dropping it ends the request.
TEST_F(FujitsuQueries, ADroppedQueryIsSentOnceMore) {
    Fujitsu().addColumn("A", 3, 1, 0);
    auto data = NewData(DB_FUJITSU);
    ASSERT_EQ(Connect(data.get()).ok, 1);
    auto cmd = AddCommand(data.get(), "一", "SCOTT", "T", {{"A"}});
    // With 1 drop, the resend succeeds. With 2 or 3 drops, the resend drops as well and the
    // request ends with ok 0. Either way there are exactly two ZanQuerySQL calls, never a third.
    for (int drops : {1, 2, 3}) {
        SCOPED_TRACE(drops);
        const std::size_t before = Fujitsu().CallsOf("ZanQuerySQL").size();
        Fujitsu().answerCalls("ZanQuerySQL", ZAN_DISCONNECT, drops);
        LONG ok = -1;
        ASSERT_EQ(data->QuerySQL(cmd.get(), 0, 1, &ok), S_OK);
        EXPECT_EQ(ok, drops == 1 ? 1 : 0);
        EXPECT_EQ(Fujitsu().CallsOf("ZanQuerySQL").size(), before + 2);
        // Clears the scripted drops so the next case starts with normal answers.
        Fujitsu().answerCalls("ZanQuerySQL", 0, 0);
    }
}

}  // namespace
