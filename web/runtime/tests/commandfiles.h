#pragma once
// Command files written through the command model for the Command
// component's tests, and the component made through the class table as the
// page generators make it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/classtable.h"
#include "com/errorinfo.h"
#include "com/safearray.h"
#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/excelform.h"
#include "core/forminfo.h"
#include "core/formobject.h"
#include "core/selectvalue.h"
#include "core/tableinfo.h"
#include "storage/storage.h"
#include "testsupport/tempfolder.h"
#include "testsupport/testing.h"
#include "web/runtime/command.h"
#include "web/runtime/messages.h"

namespace runtimetest {

using coretest::Create;
using coretest::QueryAs;

inline ComPtr<ICommand> NewCommand() {
    ComPtr<ICommand> command;
    EXPECT_EQ(
        CoCreateInstance(CLSID_Command, nullptr, CLSCTX_ALL, ICommand::kIid, command.put_void()),
        S_OK);
    return command;
}

// A variable condition line of a column.
struct Variable {
    ULONG id;
    SHORT op;
    std::string param;  // the default value
};

struct Column {
    std::string owner, table, name, item;
    DATA_TYPE type = TYPE_SBCS;
    LONG length = 10;
    SHORT scale = 0;
    LONG display = 1;
    std::string defaultValue;
    std::vector<Variable> variables;
    std::vector<std::pair<std::string, std::string>> selectValues;  // text, value
};

// A command of the file being built: columns over tables, or user SQL.
inline ComPtr<ICommandInfo> AddCommand(ICommandFile* file, const std::string& name,
                                       const std::vector<Column>& columns) {
    ComPtr<IDispatch> made;
    EXPECT_EQ(file->NewCommand(made.put()), S_OK);
    ComPtr<ICommandInfo> command = QueryAs<ICommandInfo>(made.get());
    command->put_CommandName(BSTR(name));
    for (const Column& c : columns) {
        ComPtr<IDispatch> d;
        command->CreateColumn(d.put());
        ComPtr<IColumnInfo> column = QueryAs<IColumnInfo>(d.get());
        column->put_OwnerName(BSTR(c.owner));
        column->put_TableName(BSTR(c.table));
        column->put_ColumnName(BSTR(c.name));
        column->put_ColumnItem(BSTR(c.item));
        column->put_DataType(c.type);
        column->put_Length(c.length);
        column->put_Scale(c.scale);
        column->put_Display(c.display);
        column->put_Default(BSTR(c.defaultValue));
        LONG index = 0;
        for (const Variable& v : c.variables) {
            auto condition = Create<IColumnCondition>(CLSID_ColumnCondition);
            condition->put_Operator(v.op);
            condition->put_OperatorParam(BSTR(v.param));
            condition->put_Variable(1);
            condition->put_VariableID(v.id);
            column->AddCondition(condition.get(), &index);
        }
        for (const auto& [text, value] : c.selectValues) {
            ComPtr<IDispatch> s;
            command->CreateSelectValue(s.put());
            ComPtr<ISelectValue> entry = QueryAs<ISelectValue>(s.get());
            entry->put_SelectText(BSTR(text));
            entry->put_SelectValue(BSTR(value));
            column->AddSelectValue(entry.get(), &index);
        }
        LONG count = 0;
        command->GetColumnNum(0, &count);
        command->AddColumn(count, column.get(), 1, &index);
    }
    LONG added = 0;
    file->AddCommand(command.get(), &added);
    return command;
}

// A screen form (type 0) or a variable-condition form (type 1) of a command.
inline void AddForm(ICommandInfo* command, const std::string& name, SHORT type) {
    ComPtr<IDispatch> made;
    command->CreateForm(made.put());
    ComPtr<IFormInfo> form = QueryAs<IFormInfo>(made.get());
    ASSERT_TRUE(form);
    form->put_Name(BSTR(name));
    form->put_Type(type);
    LONG index = 0;
    command->AddForm(form.get(), &index);
}

// A form (type 0 screen, 1 variable) holding an edit bound to `first` and a combo bound to
// `second` to its right, the combo drawn first, on a white form.
inline void AddBoundForm(ICommandInfo* command, const std::string& name, SHORT type, ULONG first,
                         ULONG second) {
    ComPtr<IDispatch> made;
    command->CreateForm(made.put());
    ComPtr<IFormInfo> form = QueryAs<IFormInfo>(made.get());
    form->put_Name(BSTR(name));
    form->put_Type(type);
    form->put_BackColor(0xFFFFFF);
    const struct {
        SHORT kind;
        ULONG id;
        SHORT order;
        LONG x;
    } elements[] = {{2, first, 1, 254}, {7, second, 0, 1016}};
    for (const auto& e : elements) {
        ComPtr<IDispatch> d;
        form->CreateObject(d.put());
        ComPtr<IFormObject> object = QueryAs<IFormObject>(d.get());
        object->put_Type(e.kind);
        object->put_ID(e.id);
        object->put_x(e.x);
        object->put_y(254);
        object->put_Width(508);
        object->put_Height(127);
        object->put_DrawOrder(e.order);
        LONG index = 0;
        form->AddObject(d.get(), &index);
    }
    LONG index = 0;
    command->AddForm(form.get(), &index);
}

// A command over one table and its columns.
inline ComPtr<ICommandInfo> AddTableCommand(ICommandFile* file, const std::string& name,
                                            const std::string& table,
                                            const std::vector<Column>& columns) {
    ComPtr<ICommandInfo> command = AddCommand(file, name, columns);
    auto info = Create<ITableInfo>(CLSID_TableInfo);
    info->put_TableName(BSTR(table));
    info->put_TableOrgName(BSTR(table));
    LONG index = 0;
    command->AddTable(0, info.get(), &index);
    return command;
}

// A spreadsheet form with every column of the command side by side on one
// row, ten units each, with headings; a sum of the column at `summed` in a
// column of its own to their right, with a grand total; the labels 小計 and
// 合計.
inline void AddSumSheetForm(ICommandInfo* command, const std::string& name, LONG summed) {
    LONG columns = 0;
    command->GetColumnNum(0, &columns);
    auto idOf = [&](LONG i) {
        ComPtr<IDispatch> c;
        command->GetColumn(i, 0, c.put());
        ULONG id = 0;
        QueryAs<IColumnInfo>(c.get())->get_ID(&id);
        return id;
    };
    ComPtr<IDispatch> made;
    command->CreateExcelForm(made.put());
    ComPtr<IExcelFormInfo> form = QueryAs<IExcelFormInfo>(made.get());
    form->put_Name(BSTR(name));
    form->SetRecordArea(columns + 1, 1);
    form->SetSumArea(columns + 1, 1);
    LONG index = 0;
    for (LONG i = 0; i < columns; ++i) {
        ComPtr<IDispatch> d;
        form->CreateCell(d.put());
        ComPtr<IExcelCell> cell = QueryAs<IExcelCell>(d.get());
        cell->put_Item(idOf(i));
        cell->SetRect(10 * i, 0, 10 * i + 10, 1);
        form->AddCell(d.get(), &index);
    }
    ComPtr<IDispatch> d;
    form->CreateSum(d.put());
    ComPtr<IExcelSum> sum = QueryAs<IExcelSum>(d.get());
    sum->put_Item(idOf(summed));
    sum->put_Parent(0xFFFFFFFFu);
    sum->put_SumType(10);
    sum->put_GrandTotal(1);
    sum->SetRect(10 * columns, 0, 10 * columns + 10, 1);
    form->AddSum(d.get(), &index);
    ComPtr<IDispatch> b;
    form->GetBookinfoItem(b.put());
    ComPtr<IExcelBookinfo> book = QueryAs<IExcelBookinfo>(b.get());
    book->put_DispColumn(1);
    book->put_RepeatX(1);
    ComPtr<IDispatch> o;
    book->GetOption(o.put());
    ComPtr<IExcelOption> option = QueryAs<IExcelOption>(o.get());
    option->put_SubTotal(BSTR("小計"));
    option->put_GrandTotal(BSTR("合計"));
    command->AddExcelForm(form.get(), &index);
}

inline void AddUserSql(ICommandFile* file, const std::string& name, const std::string& sql) {
    ComPtr<IDispatch> made;
    file->NewCommand(made.put());
    ComPtr<ICommandInfo> command = QueryAs<ICommandInfo>(made.get());
    command->put_CommandName(BSTR(name));
    command->put_CommandKind(ZAN_COM_USER);
    command->put_UserSQL(BSTR(sql));
    LONG added = 0;
    file->AddCommand(command.get(), &added);
}

inline ComPtr<ICommandFile> NewFile(DB_KIND kind, DBMS_KIND dbms = DBMS_KIND{}) {
    auto file = Create<ICommandFile>(CLSID_CommandFile);
    coretest::Persist(file.get())->InitNew(nullptr);
    file->put_DBKind(kind);
    file->put_DBMSKind(dbms);
    file->put_Server(BSTR("サーバー"));
    return file;
}

inline void Save(ICommandFile* file, const std::string& path) {
    ComPtr<IPersistStorage> persist = coretest::Persist(file);
    ASSERT_EQ(StgSaveToPath(path.c_str(), [&](IStorage* stg) { return persist->Save(stg, FALSE); }),
              S_OK);
}

// The columns of "社員": five, the second and fourth hidden; the third holds
// two variable conditions, the first two select values.
inline std::vector<Column> EmployeeColumns() {
    Column no{
        "SCOTT", "EMP", "EMPNO", "番号", TYPE_NUM, 4, 0, 1, "0", {}, {{"一", "1"}, {"二", "2"}}};
    Column name{"SCOTT", "EMP", "ENAME", "氏名", TYPE_DBCS, 20, 0, 0, "", {}, {}};
    Column pay{
        "SCOTT", "EMP", "SAL", "給与", TYPE_NUM, 7, 2, 1, "100", {{7, 12, "10%"}, {9, 6, "A"}}, {}};
    Column dept{"SCOTT", "DEPT", "DNAME", "部署", TYPE_SBCS, 14, 0, 0, "", {}, {}};
    Column hired{"HR", "EMP", "HIRED", "入社日", TYPE_DATE, 8, 0, 1, "", {}, {}};
    return {no, name, pay, dept, hired};
}

// commands.kqf: "社員" (screen forms "入力" and "一覧表", variable form "条件")
// and the user SQL "一覧"; pg.kqf: "文字" of a
// double-byte column on PostgreSQL.
struct Files {
    testsupport::TempFolder dir;
    std::string commands = (dir / "commands.kqf").string();
    std::string postgres = (dir / "pg.kqf").string();
    std::string missing = (dir / "none.kqf").string();

    Files() {
        ComPtr<ICommandFile> file = NewFile(DB_ORACLE);
        ComPtr<ICommandInfo> employees = AddCommand(file.get(), "社員", EmployeeColumns());
        AddForm(employees.get(), "入力", 0);
        AddForm(employees.get(), "条件", 1);
        AddForm(employees.get(), "一覧表", 0);
        LONG added = 0;
        file->AddCommand(employees.get(), &added);
        AddUserSql(file.get(), "一覧",
                   "SELECT * FROM EMP WHERE ENAME = '[#氏名]' AND SAL > [#給与]");
        Save(file.get(), commands);
        ComPtr<ICommandFile> pg = NewFile(DB_ODBC, DBMS_POSTGRESQL);
        AddCommand(pg.get(), "文字",
                   {{"public", "t", "a", "名前", TYPE_DBCS, 10, 0, 1, "", {}, {}},
                    {"public", "t", "b", "数", TYPE_NUM, 4, 0, 1, "", {}, {}}});
        Save(pg.get(), postgres);
    }
};

// The thread's error information: its description and source, or "none".
inline std::string TakeError() {
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) != S_OK || !info) return "none";
    BSTR description, source;
    info->GetDescription(&description);
    info->GetSource(&source);
    return source.str() + ": " + description.str();
}

inline std::string ErrorOf(UINT id) {
    return std::string(kCommandProgId) + ": " + web::runtime::MessageText(id);
}

// The element of a one- or two-dimensional array as text (numbers in
// decimal).
inline std::string Cell(const VARIANT& array, LONG i, LONG j = -1) {
    LONG at[2] = {i, j};
    VARIANT v;
    VARTYPE type = VT_EMPTY;
    SafeArrayGetVartype(array.parray, &type);
    HRESULT hr = E_FAIL;
    if (type == VT_I2) {
        v.vt = VT_I2;
        hr = SafeArrayGetElement(array.parray, at, &v.iVal);
    } else if (type == VT_I4) {
        v.vt = VT_I4;
        hr = SafeArrayGetElement(array.parray, at, &v.lVal);
    } else {
        hr = SafeArrayGetElement(array.parray, at, &v);
    }
    if (FAILED(hr)) return "?";
    if (v.vt == VT_BSTR) return v.bstrVal.str();
    VARIANT text;
    if (FAILED(VariantChangeType(&text, &v, 0, VT_BSTR))) return "?";
    return std::to_string(v.vt) + ":" + text.bstrVal.str();
}

}  // namespace runtimetest
