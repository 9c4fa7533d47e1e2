#pragma once
// What the program benchmarks share: the command over the big table's ten
// columns, the logon a program starts with, and message boxes nobody answers.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "app/settings/records.h"
#include "bigtable.h"
#include "com/classtable.h"
#include "core/columninfo.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/outputinfo.h"
#include "core/tableinfo.h"
#include "designer/vantorctrl.h"
#include "ui/msgbox.h"

namespace viewbench {

// Adds the table "big" and its ten columns, each shown, to the command.
inline void AddBigTable(ICommandInfo* command) {
    ComPtr<IDispatch> t;
    command->CreateTable(t.put());
    auto table = t.As<ITableInfo>();
    table->put_TableName(BSTR("big"));
    table->put_TableOrgName(BSTR("big"));
    const std::pair<const char*, DATA_TYPE> columns[] = {
        {"id", TYPE_NUM},    {"code", TYPE_SBCS}, {"name", TYPE_SBCS}, {"qty", TYPE_NUM},
        {"price", TYPE_NUM}, {"ratio", TYPE_NUM}, {"day", TYPE_DATE},  {"flag", TYPE_NUM},
        {"note", TYPE_SBCS}, {"big", TYPE_NUM}};
    auto describe = [](IColumnInfo* column, const char* name, DATA_TYPE type) {
        column->put_TableName(BSTR("big"));
        column->put_ColumnName(BSTR(name));
        column->put_DataType(type);
    };
    LONG ok = FALSE, index = 0;
    for (auto [name, type] : columns) {
        ComPtr<IColumnInfo> column;
        if (FAILED(CoCreateInstance(CLSID_ColumnInfo, &column))) bigtable::Fail("no column");
        describe(column.get(), name, type);
        table->AddColumn(column.get(), &ok);
    }
    command->AddTable(0, table.get(), &index);
    for (auto [name, type] : columns) {
        ComPtr<IDispatch> m;
        command->CreateColumn(m.put());
        auto column = m.As<IColumnInfo>();
        describe(column.get(), name, type);
        column->put_ColumnItem(BSTR(name));
        column->put_Display(1);
        LONG count = 0;
        command->GetColumnNum(0, &count);
        command->AddColumn(count, column.get(), 1, &index);
    }
}

// A command file beside the database holding one command of that name over
// the table's ten columns; its path.
// `output`, when given, sets where the stored command's result goes.
inline std::string MakeCommandFile(const std::filesystem::path& db, const std::string& name,
                                   const std::function<void(IOutputInfo*)>& output = {}) {
    auto c = MakeComObject<designer::CVantorCtrl>();
    c->put_DispMessage(FALSE);
    if (FAILED(c->Initialize(designer::Neighbours{}))) bigtable::Fail("no control");
    c->put_DBKind(DB_ODBC);
    c->put_AutoLoginServer(BSTR(bigtable::Plain(db)));
    LONG ok = FALSE;
    c->Connect(FALSE, &ok);
    if (!ok) bigtable::Fail("connect failed");
    c->NewCommandFile(&ok);
    ComPtr<ICommandFile> file;
    c->GetCommandFilePtr(&file);
    ComPtr<IDispatch> made;
    file->NewCommand(made.put());
    auto command = made.As<ICommandInfo>();
    command->put_CommandName(BSTR(name));
    AddBigTable(command.get());
    if (output) {
        ComPtr<IOutputInfo> info;
        if (FAILED(CoCreateInstance(CLSID_OutputInfo, &info))) bigtable::Fail("no output info");
        output(info.get());
        command->put_OutputInfo(info.get());
    }
    file->AddCommand(command.get(), &ok);
    // The new file's empty command goes: the stored one is the first.
    BSTR first;
    c->GetCommandName(0, &first);
    if (first.str() != name) c->DeleteCommand(first, &ok);
    const std::string path = (db.parent_path() / (name + ".kqf")).string();
    c->SaveCommandFile(BSTR(path), &ok);
    if (!ok) bigtable::Fail("the command file was not saved");
    c->Disconnect(&ok);
    return path;
}

// Nobody answers here: a message box ends the benchmark.
class FailingMessageBoxes final : public ui::MessageBoxBackend {
  public:
    int Show(const ui::MessageBoxRequest& request) override {
        std::fprintf(stderr, "a message box: %s\n", request.text.c_str());
        std::exit(1);
    }
};

// The stored settings a program starts with: the ODBC kind, logged on to the
// database as remembered.
inline void StoreSettings(app::CProfile& profile, const std::filesystem::path& db) {
    app::CConnectData connect(profile);
    connect.Load();
    connect.connectDbIndex = DB_ODBC;
    connect.memorySet = 1;
    connect.memoryServer = bigtable::Plain(db);
    connect.Save();
    if (!profile.Flush()) bigtable::Fail("the settings were not written");
}

}  // namespace viewbench
