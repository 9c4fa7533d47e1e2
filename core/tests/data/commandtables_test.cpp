// Commands used by other commands: the sub-query checks, renaming a command
// table, the command file handed in, and a named command run into arrays,
// which leaves the caller's result set and stack as they were.
#include <map>

#include "commands.h"
#include "core/columncondition.h"
#include "core/ownerinfo.h"
#include "datatest.h"

namespace {

using namespace datatest;
using coretest::QueryAs;

// A command named `name` over SCOTT.T whose first column has one sub-query
// condition per name in `uses`.
ComPtr<ICommandInfo> UsingSubQueries(IVantorData* data, const std::string& name,
                                     const std::vector<std::string>& uses) {
    // The one item is column A with type 1, length 2 and display 1. AddCommand calls the lambda
    // after setting those values and before adding the column to the command, so the conditions
    // belong to the column the command holds.
    return AddCommand(data, name, "SCOTT", "T",
                      {{"A", TYPE_SBCS, 1, 2, 1, [uses](IColumnInfo* column, IColumnSetting*) {
                            // An empty `uses` leaves column A without conditions, so the command
                            // uses no other command.
                            for (const std::string& use : uses) {
                                auto condition =
                                    coretest::Create<IColumnCondition>(CLSID_ColumnCondition);
                                condition->put_ConditionKind(CONDITION_SUBQUERY);
                                // The operator parameter carries the used command's name, which is
                                // what the nested check and the used-command check look for.
                                condition->put_OperatorParam(BSTR(use));
                                LONG index = 0;
                                column->AddCondition(condition.get(), &index);
                            }
                        }}});
}

class CommandTables : public DataTest {};

// Each case asks whether following sub-query conditions from `command` reaches `subQuery`. A cycle
// such as 甲 to 乙 to 甲 answers 1 although 編集中 is never used, while the diamond reaches 丁 along two
// paths and answers 0.
TEST_F(CommandTables, NestedSubQueries) {
    using Uses = std::map<std::string, std::vector<std::string>>;
    struct Case {
        const char* what;
        Uses commands;
        const char* command;  // the command asked about
        const char* name;
        const char* subQuery;
        LONG nested;
    } cases[] = {
        {"direct", {{"甲", {"編集中"}}}, "甲", "編集中", "編集中", 1},
        {"two levels", {{"甲", {"乙"}}, {"乙", {"編集中"}}}, "甲", "編集中", "編集中", 1},
        {"unrelated", {{"甲", {"乙"}}, {"乙", {"丙"}}, {"丙", {}}}, "甲", "編集中", "編集中", 0},
        {"case counts", {{"甲", {"abc"}}}, "甲", "ABC", "ABC", 0},
        {"missing command", {{"甲", {"無い"}}}, "甲", "編集中", "編集中", 0},
        // The command named by the second argument does not count itself...
        {"self name", {{"甲", {"X"}}}, "甲", "甲", "X", 0},
        // ...but the commands it uses are still walked.
        {"self name walked", {{"甲", {"乙"}}, {"乙", {"X"}}}, "甲", "甲", "X", 1},
        {"cycle of two", {{"甲", {"乙"}}, {"乙", {"甲"}}}, "甲", "編集中", "編集中", 1},
        {"cycle of three",
         {{"甲", {"乙"}}, {"乙", {"丙"}}, {"丙", {"甲"}}},
         "甲",
         "編集中",
         "編集中",
         1},
        // Two ways to the same command are no cycle.
        {"diamond",
         {{"甲", {"乙", "丙"}}, {"乙", {"丁"}}, {"丙", {"丁"}}, {"丁", {}}},
         "甲",
         "編集中",
         "編集中",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto data = NewData(DB_ORACLE);
        std::map<std::string, ComPtr<ICommandInfo>> made;
        // The map adds commands in key order, not in the order written, and keeps each object so
        // the command asked about is the very one in the file.
        for (const auto& [name, uses] : c.commands)
            made[name] = UsingSubQueries(data.get(), name, uses);
        LONG nested = -1;
        ASSERT_EQ(
            data->IsNestedSubquery(made[c.command].get(), BSTR(c.name), BSTR(c.subQuery), &nested),
            S_OK);
        EXPECT_EQ(nested, c.nested);
    }
}

TEST_F(CommandTables, CommandsUsedByOthers) {
    auto data = NewData(DB_ORACLE);
    // 主 uses 副 by a sub-query, 自分 uses only itself, and 結合 reads 表として as a table of the command
    // owner コマンドリスト.
    UsingSubQueries(data.get(), "副", {});
    UsingSubQueries(data.get(), "主", {"副"});
    UsingSubQueries(data.get(), "自分", {"自分"});
    UsingSubQueries(data.get(), "表として", {});
    AddCommand(data.get(), "結合", "コマンドリスト", "表として", {{"A"}});
    // A table of the same name under a real owner is no command table.
    AddCommand(data.get(), "実表", "SCOTT", "未使用", {{"A"}});
    UsingSubQueries(data.get(), "未使用", {});
    struct Case {
        const char* name;
        LONG used;
    } cases[] = {{"副", 1}, {"表として", 1}, {"自分", 0}, {"未使用", 0}, {"無い", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LONG used = -1;
        ASSERT_EQ(data->IsCommandUsedSubquery(BSTR(c.name), &used), S_OK);
        EXPECT_EQ(used, c.used);
    }
    // The command owner's name is what marks a command table.
    data->put_CommandOwnerName(BSTR("コマンド"));
    // With the owner now called コマンド, 結合's table under コマンドリスト is an ordinary table, so 表として
    // answers 0.
    LONG used = -1;
    data->IsCommandUsedSubquery(BSTR("表として"), &used);
    EXPECT_EQ(used, 0);
}

TEST_F(CommandTables, RenamingACommandTable) {
    auto data = NewData(DB_ORACLE);
    auto command = UsingSubQueries(data.get(), "旧名", {});
    ComPtr<IDispatch> made;
    // The command's table goes under the command owner, where it is found by the command's name
    // before the rename.
    command->CreateCommandTable(made.put());
    LONG ok = 0;
    data->AddTableCommand(made.get(), &ok);
    ComPtr<IDispatch> d;
    data->GetOwner(BSTR("コマンドリスト"), d.put());
    auto owner = QueryAs<IOwnerInfo>(d.get());
    ASSERT_TRUE(owner);
    // `table` is held over the rename so the checks below read the same object changed in place.
    ComPtr<IDispatch> table;
    owner->GetTable(BSTR("旧名"), table.put());
    ASSERT_TRUE(table);

    LONG renamed = -1;
    data->RenameCommand(BSTR("無い"), BSTR("新名"), &renamed);
    EXPECT_EQ(renamed, 0);
    data->RenameCommand(BSTR("旧名"), BSTR("新名"), &renamed);
    EXPECT_EQ(renamed, 1);
    // A rename sets the table name, the original name and the explanation alike.
    auto info = QueryAs<ITableInfo>(table.get());
    BSTR text;
    info->get_TableName(&text);
    EXPECT_EQ(text.str(), "新名");
    info->get_TableOrgName(&text);
    EXPECT_EQ(text.str(), "新名");
    info->get_Explanation(&text);
    EXPECT_EQ(text.str(), "新名");
    // Without the command owner nothing is renamed.
    data->RemoveTableCommand(BSTR(""), &ok);
    // The same kind of call answered 1 above; once the command owner is removed it answers 0.
    data->RenameCommand(BSTR("新名"), BSTR("三番"), &renamed);
    EXPECT_EQ(renamed, 0);
}

TEST_F(CommandTables, ACommandFileHandedIn) {
    auto data = NewData(DB_ORACLE);
    auto file = coretest::Create<ICommandFile>(CLSID_CommandFile);
    // Handing the file in links both ways: the data object gives back this file, and the file
    // gives back this data object.
    ASSERT_EQ(data->put_CommandFilePtr(file.get()), S_OK);
    ComPtr<IDispatch> got;
    data->get_CommandFilePtr(got.put());
    EXPECT_TRUE(IsSameObject(got.get(), file.get()));
    ComPtr<IDispatch> back;
    file->get_VantorData(back.put());
    EXPECT_TRUE(IsSameObject(back.get(), data.get()));
    // The commands asked about are the new file's.
    UsingSubQueries(data.get(), "副", {});
    UsingSubQueries(data.get(), "主", {"副"});
    LONG count = 0;
    file->GetCommandNum(&count);
    EXPECT_EQ(count, 2);

    // An object that is no command file leaves the data object without one;
    // what needs the file answers nothing.
    auto column = coretest::Create<IColumnInfo>(CLSID_ColumnInfo);
    // The call still returns S_OK for an object of the wrong kind.
    ASSERT_EQ(data->put_CommandFilePtr(column.get()), S_OK);
    data->get_CommandFilePtr(got.put());
    EXPECT_FALSE(got);
    LONG used = -1;
    data->IsCommandUsedSubquery(BSTR("副"), &used);
    EXPECT_EQ(used, 0);
    LONG rows = -1;
    // Null pointers for names and values are accepted here, and having no file means zero rows.
    EXPECT_EQ(data->GetResultRows(BSTR("主"), BSTR(""), 0, nullptr, nullptr, &rows), S_OK);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(data->put_DBKind(DB_DB2), S_OK);
    EXPECT_EQ(Connect(data.get()).ok, 1);

    // The file's link back does not keep the data object alive.
    data->put_CommandFilePtr(file.get());
    // The file was linked again just before, so the null link below shows that releasing the data
    // object cleared it.
    data = nullptr;
    file->get_VantorData(back.put());
    EXPECT_FALSE(back);
}

// The texts of a vector of VARIANT texts.
std::vector<std::string> Texts(const VARIANT& v) {
    std::vector<std::string> out;
    // Anything else, such as the VT_I4 the tests preset, becomes one marker element, so a mismatch
    // reads plainly in the failure.
    if (v.vt != (VT_ARRAY | VT_VARIANT) || SafeArrayGetDim(v.parray) != 1)
        return {"<not a vector>"};
    LONG upper = -1;
    SafeArrayGetUBound(v.parray, 1, &upper);
    for (LONG i = 0; i <= upper; ++i) {
        VARIANT e;
        SafeArrayGetElement(v.parray, &i, &e);
        out.push_back(e.vt == VT_BSTR ? e.bstrVal.str() : "<not text>");
    }
    return out;
}

// The records of an array of columns by records, fields joined by "|".
std::vector<std::string> Rows(const VARIANT& v) {
    std::vector<std::string> out;
    if (v.vt != (VT_ARRAY | VT_VARIANT) || SafeArrayGetDim(v.parray) != 2) return {"<not 2-D>"};
    LONG columns = -1, records = -1;
    // Dimension 1 holds columns and dimension 2 records, so `at` is {column, record}. Two columns
    // by three records give bounds 1 and 2 and lines like "1|東京".
    SafeArrayGetUBound(v.parray, 1, &columns);
    SafeArrayGetUBound(v.parray, 2, &records);
    for (LONG r = 0; r <= records; ++r) {
        std::string line;
        for (LONG c = 0; c <= columns; ++c) {
            const LONG at[2] = {c, r};
            VARIANT e;
            SafeArrayGetElement(v.parray, at, &e);
            line += (c ? "|" : "") + (e.vt == VT_BSTR ? e.bstrVal.str() : "<not text>");
        }
        out.push_back(line);
    }
    return out;
}

TEST_F(CommandTables, ResultRowsLeaveTheCallersResultSets) {
    // The second row holds an empty text and the third holds markup and quote characters, which
    // must come back unchanged.
    const std::vector<std::string> all = {"1|東京", "2|", "3|&<\"'"};
    // Limits 0 and -1 read all three rows, and 1 stops after one row and cancels. A limit of 3
    // equals the row count yet still cancels, while 7 runs past the end, so nothing is cancelled.
    // 無い is no command and gives 0 rows.
    struct Case {
        const char* command;
        LONG limit;
        std::size_t rows;
        bool cancelled;
    } cases[] = {
        {"二列", 0, 3, false}, {"二列", -1, 3, false}, {"二列", 1, 1, true},
        {"二列", 3, 3, true},  {"二列", 7, 3, false},  {"無い", 0, 0, false},
    };
    for (const Case& c : cases) {
        // Every case runs with each of the four mixes of a current and a saved result set, 24 runs
        // in all.
        for (bool current : {false, true}) {
            for (bool stacked : {false, true}) {
                SCOPED_TRACE(std::string(c.command) + " limit " + std::to_string(c.limit) +
                             " current " + std::to_string(current) + " stacked " +
                             std::to_string(stacked));
                // The driver is reset each run, so the count of ZanCancel calls belongs to this
                // run alone.
                Oracle().reset(1);
                Oracle().addColumn("A", 3, 1, 0);
                Oracle().addColumn("B", 13, 1, 0);
                const char* rows[][2] = {{"1", "東京"}, {"2", ""}, {"3", "&<\"'"}};
                for (auto& row : rows) Oracle().addRow(row, 2);
                auto data = NewData(DB_ORACLE);
                ASSERT_EQ(Connect(data.get()).ok, 1);
                AddCommand(data.get(), "二列", "SCOTT", "T", {{"A"}, {"B"}});
                // It is built after connecting and adding the command, so only GetResultRows can
                // change the result sets it checks.
                const CallersResultSets callers(data.get(), current, stacked);
                VARIANT names, values;
                // Both outputs are preset to VT_I4 so the unknown-command case can show they were
                // left alone.
                names.vt = values.vt = VT_I4;
                LONG count = -1;
                ASSERT_EQ(data->GetResultRows(BSTR(c.command), BSTR(""), c.limit, &names, &values,
                                              &count),
                          S_OK);
                EXPECT_EQ(count, static_cast<LONG>(c.rows));
                if (std::string(c.command) == "無い") {
                    EXPECT_EQ(names.vt, VT_I4);
                    EXPECT_EQ(values.vt, VT_I4);
                } else {
                    EXPECT_EQ(Texts(names), (std::vector<std::string>{"A", "B"}));
                    EXPECT_EQ(Rows(values),
                              std::vector<std::string>(all.begin(), all.begin() + c.rows));
                    EXPECT_EQ(Oracle().CallsOf("ZanCancel").size(), c.cancelled ? 1u : 0u);
                }
                // Expect pops the stack, so it comes last in each run.
                callers.Expect(data.get());
            }
        }
    }
}

TEST_F(CommandTables, ResultRowsOfACommandWithoutRows) {
    Oracle().reset(1);
    Oracle().addColumn("A", 3, 1, 0);
    Oracle().addColumn("B", 13, 1, 0);
    auto data = NewData(DB_ORACLE);
    ASSERT_EQ(Connect(data.get()).ok, 1);
    AddCommand(data.get(), "空", "SCOTT", "T", {{"A"}, {"B"}});
    VARIANT names, values;
    LONG count = -1;
    ASSERT_EQ(data->GetResultRows(BSTR("空"), BSTR(""), 0, &names, &values, &count), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Texts(names), (std::vector<std::string>{"A", "B"}));
    // A 2-D array with no records yields no lines, while the names still come back.
    EXPECT_EQ(Rows(values), std::vector<std::string>{});
}

}  // namespace
