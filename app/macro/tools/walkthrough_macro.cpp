// The walk-through's menu-macro file: the walk-through's command file with
// a second command that shows one article, carried inside demo.vmq with two
// macros, 商品を選ぶ (the list, then the chosen article) and 商品一覧 (the
// list alone), logging on to the walk-through's SQLite file by itself.
//
//   vantor_walkthrough_macro command-file database-file macro-file
#include <cstdio>
#include <filesystem>

#include "app/macro/macrofile.h"
#include "app/startup/servers.h"
#include "com/classtable.h"
#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/commandinfo.h"
#include "core/guids.h"
#include "core/tableinfo.h"
#include "designer/vantorctrl.h"
#include "shared/comcall.h"
#include "storage/storage.h"

namespace {

// The list command must already be in the command file; the article command is added only when it
// is absent.
constexpr char kListCommand[] = "商品一覧";
constexpr char kArticleCommand[] = "商品明細";

// Prints the reason and returns exit code 1, so callers can return its result directly.
int Fail(const char* what) {
    std::fprintf(stderr, "vantor_walkthrough_macro: %s\n", what);
    return 1;
}

// Returns an empty pointer when the file has no command of that name.
ComPtr<ICommandInfo> Command(ICommandFile* file, const char* name) {
    ComPtr<IDispatch> made;
    file->GetCommand(BSTR(name), made.put());
    return made ? made.As<ICommandInfo>() : ComPtr<ICommandInfo>();
}

// One article of goods: its number, name and price, the number a variable.
bool AddArticleCommand(ICommandFile* file) {
    ComPtr<IDispatch> made;
    file->NewCommand(made.put());
    auto command = made.As<ICommandInfo>();
    command->put_CommandName(BSTR(kArticleCommand));
    command->put_QuoteChar(BSTR("\""));
    ComPtr<IDispatch> t;
    command->CreateTable(t.put());
    auto table = t.As<ITableInfo>();
    table->put_OwnerName(BSTR(""));
    table->put_TableName(BSTR("goods"));
    table->put_TableOrgName(BSTR("goods"));
    // Each column is defined twice: once in the goods table's own definition, and once as a
    // displayed column of the command with its Japanese item name.
    struct Column {
        const char* name;
        const char* item;
        DATA_TYPE type;
    };
    const Column columns[] = {
        {"id", "番号", TYPE_NUM}, {"name", "品名", TYPE_SBCS}, {"price", "価格", TYPE_NUM}};
    LONG ok = 0, index = 0;
    for (const Column& c : columns) {
        ComPtr<IColumnInfo> column;
        if (FAILED(CoCreateInstance(CLSID_ColumnInfo, &column))) return false;
        column->put_TableName(BSTR("goods"));
        column->put_ColumnName(BSTR(c.name));
        column->put_DataType(c.type);
        column->put_Null(1);
        table->AddColumn(column.get(), &ok);
    }
    command->AddTable(0, table.get(), &index);
    for (const Column& c : columns) {
        ComPtr<IDispatch> m;
        command->CreateColumn(m.put());
        auto column = m.As<IColumnInfo>();
        column->put_TableName(BSTR("goods"));
        column->put_ColumnName(BSTR(c.name));
        column->put_ColumnItem(BSTR(c.item));
        column->put_DataType(c.type);
        column->put_Display(1);
        // Only the id column gets a condition: operator 0 against variable 0, the variable that
        // the macro's relation fills with the chosen article's number.
        if (c.type == TYPE_NUM && std::string(c.name) == "id") {
            ComPtr<IColumnCondition> condition;
            if (FAILED(CoCreateInstance(CLSID_ColumnCondition, &condition))) return false;
            condition->put_Operator(0);
            condition->put_Variable(TRUE);
            condition->put_VariableID(0);
            LONG at = -1;
            column->AddCondition(condition.get(), &at);
        }
        // The current column count of table 0 is passed as the place, so the columns go in after
        // those already added, in the order id, name, price.
        LONG count = 0;
        command->GetColumnNum(0, &count);
        command->AddColumn(count, column.get(), 1, &index);
    }
    file->AddCommand(command.get(), &ok);
    return ok != 0;
}

int Run(const std::filesystem::path& commandPath, const std::filesystem::path& database,
        const std::filesystem::path& macroPath) {
    if (!app::RegisterWebDocumentClass()) return Fail("QorWeb cannot be registered");
    ComPtr<ICommandFile> commands;
    if (FAILED(CoCreateInstance(CLSID_CommandFile, &commands))) return Fail("no command file");
    ComPtr<IStorage> storage;
    // The storage is opened transacted and never committed, so the command file on disk stays as
    // it was; the added article command exists only in the copy saved into the macro file.
    if (FAILED(StgOpenStorage(commandPath.c_str(), nullptr, STGM_TRANSACTED, nullptr, 0,
                              storage.put())) ||
        FAILED(commands.As<IPersistStorage>()->Load(storage.get()))) {
        return Fail("the command file cannot be read");
    }
    storage = nullptr;
    // Adding the command only when it is absent lets the tool run again over a command file that
    // already has it.
    if (!Command(commands.get(), kArticleCommand) && !AddArticleCommand(commands.get())) {
        return Fail("the article command cannot be added");
    }
    ComPtr<ICommandInfo> list = Command(commands.get(), kListCommand);
    ComPtr<ICommandInfo> article = Command(commands.get(), kArticleCommand);
    if (!list || !article) return Fail("the commands are missing");
    ComPtr<IDispatch> first;
    list->GetColumn(0, FALSE, first.put());
    ULONG idColumn = 0;
    // The ID of the list's first column becomes the relation's source, so the list must have at
    // least one column.
    if (!first || FAILED(first.As<IColumnInfo>()->get_ID(&idColumn))) {
        return Fail("the list has no columns");
    }

    // The logon the file keeps, as the control would remember it.
    auto control = MakeComObject<designer::CVantorCtrl>();
    control->put_DBKind(DB_ODBC);
    control->put_MemoryServer(
        BSTR("DRIVER={Vantor SQLite};Database=" + std::filesystem::absolute(database).string()));
    control->put_MemoryUser(BSTR(""));
    app::CMacroFile file;
    // NewMacroFile takes the logon from the control, as the data source and user in the log test
    // show.
    file.NewMacroFile(*control);
    file.SetTitle("商品メニュー");
    // Auto logon lets the macro file log on by itself, and one column of two rows holds the two
    // macros.
    file.SetAutoLogon(1);
    file.SetHorzArrange(1);
    file.SetVertArrange(2);
    ComPtr<IPage> top = file.AddMacro("商品を選ぶ", list.get(), app::qorCmdQuery);
    // This single relation feeds the chosen row's value of the list's first column, the source,
    // into variable 0 of the article command, the target that the id condition above reads.
    app::CRelationDataArray relations(1);
    relations[0].SetSource(static_cast<LONG>(idColumn), -1);
    relations[0].SetTarget(0, -1);
    if (!top || !file.AddMacroCommand("選んだ商品", article.get(), relations, top.get(),
                                      app::qorCmdQuery, 0, 0)) {
        return Fail("the macro cannot be made");
    }
    file.AddMacro("商品一覧", list.get(), app::qorCmdQuery);
    // With an empty command file name, the commands are carried inside the macro file that
    // SaveInnerCommandFile writes.
    file.SetCommandFileName("");
    if (!file.SaveInnerCommandFile(macroPath.string(), commands.get())) {
        return Fail("the macro file cannot be written");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit codes are 2 for wrong usage, 1 for any failure including a failed call into the web
    // document, and 0 once the macro file is written.
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: vantor_walkthrough_macro command-file database-file "
                     "macro-file\n");
        return 2;
    }
    try {
        return Run(argv[1], argv[2], argv[3]);
    } catch (const ComError&) {
        return Fail("a call into the web document failed");
    }
}
