#pragma once
// What the run tests share: a control over the recording neighbours with a
// real command of the command model, and real result sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "com/classtable.h"
#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/commandfile.h"
#include "core/tableinfo.h"
#include "designertest/recording.h"
#include "resultsets.h"
#include "ui/msgbox.h"

namespace runtest {

using designertest::CallLog;

// A condition of a column: its operator, parameter, and whether it is a
// variable with that identifier; or a sub-query naming a command.
struct Condition {
    SHORT op = 0;
    std::string param;
    bool variable = false;
    ULONG id = 0;
    bool subQuery = false;
};

struct Column {
    std::string owner = "SCOTT";
    std::string table = "EMP";
    std::string name;
    std::vector<Condition> conditions;
    SHORT type = 1;
};

// A command of the file with its tables and columns, added to the file.
inline ComPtr<ICommandInfo> AddCommand(ICommandFile* file, const std::string& name,
                                       const std::vector<Column>& columns) {
    ComPtr<IDispatch> made;
    file->NewCommand(made.put());
    auto command = made.As<ICommandInfo>();
    command->put_CommandName(BSTR(name));
    std::vector<std::string> tables;
    for (const Column& c : columns) {
        const std::string key = c.owner + "." + c.table;
        if (std::find(tables.begin(), tables.end(), key) != tables.end()) continue;
        tables.push_back(key);
        ComPtr<IDispatch> t;
        command->CreateTable(t.put());
        auto table = t.As<ITableInfo>();
        table->put_OwnerName(BSTR(c.owner));
        table->put_TableName(BSTR(c.table));
        table->put_TableOrgName(BSTR(c.table));
        LONG index = -1;
        command->AddTable(-1, table.get(), &index);
    }
    for (const Column& c : columns) {
        ComPtr<IDispatch> made;
        command->CreateColumn(made.put());
        auto column = made.As<IColumnInfo>();
        column->put_OwnerName(BSTR(c.owner));
        column->put_TableName(BSTR(c.table));
        column->put_ColumnName(BSTR(c.name));
        column->put_ColumnItem(BSTR(c.name + "の項目"));
        column->put_Type(c.type);
        column->put_Length(20);
        column->put_Display(TRUE);
        for (const Condition& k : c.conditions) {
            ComPtr<IColumnCondition> condition;
            EXPECT_EQ(CoCreateInstance(CLSID_ColumnCondition, &condition), S_OK);
            condition->put_Operator(k.op);
            condition->put_OperatorParam(BSTR(k.param));
            condition->put_Variable(k.variable ? TRUE : FALSE);
            condition->put_VariableID(k.id);
            if (k.subQuery) condition->put_ConditionKind(CONDITION_SUBQUERY);
            LONG at = -1;
            column->AddCondition(condition.get(), &at);
        }
        LONG index = -1;
        command->AddColumn(-1, column.get(), TRUE, &index);
    }
    LONG added = FALSE;
    file->AddCommand(command.get(), &added);
    EXPECT_TRUE(added);
    return command;
}

// Message boxes answered from a script while the test runs.
class Boxes {
  public:
    Boxes() { ui::SetMessageBoxBackend(boxes); }
    ~Boxes() { ui::SetMessageBoxBackend(nullptr); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& shown : boxes->Shown()) texts.push_back(shown.text);
        return texts;
    }
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes = std::make_shared<ui::ScriptedMessageBoxes>();
};

// A control whose data object holds a real command file.
class Control {
  public:
    Control() {
        EXPECT_EQ(CoCreateInstance(CLSID_CommandFile, &file), S_OK);
        rig.data->commandFile = ComPtr<IDispatch>(file.get());
        EXPECT_EQ(rig.Initialize(), S_OK);
        // The grid and the form control take their pending edits.
        rig.grid->Script("SetUndecidedData", ArgLongValue(TRUE));
        rig.form->Script("SetUndecidedData", ArgLongValue(TRUE));
    }
    designer::CVantorCtrl& ctrl() { return rig.ctrl(); }

    static VARIANT ArgLongValue(LONG v) { return designer::ArgLong(v); }

    // A command of the file, made current, with its table and columns.
    ComPtr<ICommandInfo> AddCommand(const std::string& name, const std::vector<Column>& columns,
                                    bool makeCurrent = true) {
        auto command = runtest::AddCommand(file.get(), name, columns);
        if (makeCurrent) ctrl().SetCommandInfoPtr(command.get());
        return command;
    }

    // A result set of text columns with the rows, made current.
    ComPtr<IQueryData> SetResult(const std::vector<std::vector<std::string>>& rows,
                                 std::vector<coretest::ResultColumn> columns = {}) {
        if (columns.empty()) {
            const std::size_t n = rows.empty() ? 1 : rows[0].size();
            for (std::size_t i = 0; i < n; ++i) {
                columns.push_back({"SCOTT", "EMP", "C" + std::to_string(i), TYPE_SBCS});
            }
        }
        auto rs = coretest::MakeResultSet(DB_ORACLE, columns);
        for (const auto& row : rows) {
            std::vector<BSTR> values;
            for (const auto& v : row) values.emplace_back(v);
            coretest::AddEditedRecord(rs.get(), RECORD_NORMAL, values);
        }
        rig.data->queryData = ComPtr<IDispatch>(rs.get());
        return rs;
    }

    // The entries of the log that begin with the prefix.
    CallLog Calls(const std::string& prefix) {
        CallLog picked;
        for (const std::string& e : rig.Take()) {
            if (e.rfind(prefix, 0) == 0) picked.push_back(e);
        }
        return picked;
    }

    designertest::DesignerRig rig;
    ComPtr<ICommandFile> file;
};

}  // namespace runtest
