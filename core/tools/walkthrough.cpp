// A walk through the road of one query, for people trying the tree: makes a
// SQLite database file with a few rows, stores a command in a new command
// file through the command model, opens that file again and runs the stored
// command through the data object, the API object, the DB2 module and the
// SQLite ODBC driver into a result set, and prints its rows as a table.
//
//   vantor_walkthrough [folder]    (default: a new folder under /tmp)
//
// Everything it writes, settings included, stays in that folder. Files of
// the same names that it did not make are never replaced.
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "com/classtable.h"
#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/logoninfo.h"
#include "core/querydata.h"
#include "core/tableinfo.h"
#include "core/vantordata.h"
#include "frame/persist.h"
#include "settings/registry.h"
#include "storage/storage.h"
#include "text/encoding.h"
#include "walkfolder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char kCommandName[] = "商品一覧";

int Fail(const std::string& what) {
    std::fprintf(stderr, "walkthrough: %s\n", what.c_str());
    return 1;
}

template <class I>
ComPtr<I> As(IUnknown* object) {
    ComPtr<I> out;
    if (object) object->QueryInterface(I::kIid, out.put_void());
    return out;
}

template <class I>
ComPtr<I> Create(REFCLSID clsid) {
    ComPtr<I> out;
    CoCreateInstance(clsid, nullptr, CLSCTX_ALL, I::kIid, out.put_void());
    return out;
}

bool MakeDatabase(const fs::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return false;
    const char* sql =
        "CREATE TABLE goods (id INTEGER PRIMARY KEY, name VARCHAR(20), price NUMERIC(10,2), "
        "arrived DATE, note VARCHAR(30));"
        "INSERT INTO goods VALUES (1, 'りんご', 120.5, '2026-01-05', '青森産');"
        "INSERT INTO goods VALUES (2, 'ﾊﾞﾅﾅ', 98, '2026-02-10', NULL);"
        "INSERT INTO goods VALUES (3, '葡萄「巨峰」', 1280, '2026-03-15', '箱入り');"
        "INSERT INTO goods VALUES (4, 'Lemon', -7.25, '2025-12-31', '値引き');";
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

struct Column {
    const char* name;
    const char* item;
    DATA_TYPE type;
    SHORT code;  // the driver's type (ODBC's SQL type)
    LONG length;
};

// The command: every column of goods under a Japanese heading, by id.
void BuildCommand(ICommandFile* file) {
    const Column columns[] = {{"id", "番号", TYPE_NUM, 4, 10},
                              {"name", "品名", TYPE_SBCS, 12, 20},
                              {"price", "価格", TYPE_NUM, 2, 10},
                              {"arrived", "入荷日", TYPE_DATE, 9, 10},
                              {"note", "備考", TYPE_SBCS, 12, 30}};
    ComPtr<IDispatch> d;
    file->NewCommand(d.put());
    ComPtr<ICommandInfo> command = As<ICommandInfo>(d.get());
    command->put_CommandName(BSTR(kCommandName));
    command->put_QuoteChar(BSTR("\""));
    ComPtr<IDispatch> t;
    command->CreateTable(t.put());
    ComPtr<ITableInfo> table = As<ITableInfo>(t.get());
    table->put_OwnerName(BSTR(""));
    table->put_TableName(BSTR("goods"));
    table->put_TableOrgName(BSTR("goods"));
    LONG ok = 0, index = 0;
    for (const Column& c : columns) {
        auto column = Create<IColumnInfo>(CLSID_ColumnInfo);
        column->put_TableName(BSTR("goods"));
        column->put_ColumnName(BSTR(c.name));
        column->put_DataType(c.type);
        column->put_Type(c.code);
        column->put_Length(c.length);
        column->put_Null(1);
        table->AddColumn(column.get(), &ok);
    }
    command->AddTable(0, table.get(), &index);
    for (const Column& c : columns) {
        ComPtr<IDispatch> made;
        command->CreateColumn(made.put());
        ComPtr<IColumnInfo> column = As<IColumnInfo>(made.get());
        column->put_TableName(BSTR("goods"));
        column->put_ColumnName(BSTR(c.name));
        column->put_ColumnItem(BSTR(c.item));
        column->put_DataType(c.type);
        // As the designer takes a dragged column: the driver's type and
        // length, nullable as the table's column, and the primary key as the
        // key of updates and deletes.
        column->put_Type(c.code);
        column->put_Length(c.length);
        column->put_Null(1);
        column->put_Display(1);
        if (c.type == TYPE_NUM && std::string(c.name) == "id") {
            ComPtr<IDispatch> s;
            column->GetSetting(s.put());
            As<IColumnSetting>(s.get())->put_Sort(1);
            column->put_UpdateKey(2);
        }
        LONG count = 0;
        command->GetColumnNum(0, &count);
        command->AddColumn(count, column.get(), 1, &index);
    }
    file->AddCommand(command.get(), &ok);
}

ComPtr<IVantorData> Connect(const fs::path& database) {
    auto data = Create<IVantorData>(CLSID_VantorData);
    if (!data || FAILED(data->put_DBKind(DB_ODBC))) return nullptr;
    data->put_DispMessage(0);
    auto logon = Create<ILogonInfo>(CLSID_LogonInfo);
    logon->put_Server(BSTR("DRIVER={Vantor SQLite};Database=" + database.string()));
    logon->put_UserID(BSTR(""));
    logon->put_Password(BSTR(""));
    LONG result = 0, ok = 0;
    data->Connect(logon.get(), &result, &ok);
    return ok == 1 ? data : nullptr;
}

std::string LastError(IVantorData* data) {
    BSTR text;
    LONG code = 0;
    data->GetLastError(&text, &code);
    return text.str();
}

ComPtr<ICommandFile> CommandFile(IVantorData* data) {
    ComPtr<IDispatch> d;
    data->GetCommandFile(d.put());
    return As<ICommandFile>(d.get());
}

// Terminals show a CP932 double-byte character two cells wide, as CP932
// counts it.
void PrintCell(const std::string& text, std::size_t width) {
    std::printf(" %s%*s |", text.c_str(), static_cast<int>(width - Cp932ByteCount(text)), "");
}

void PrintTable(IQueryData* result) {
    LONG columns = 0, records = 0;
    result->GetColumnNum(&columns);
    result->GetRecordNum(&records);
    std::vector<std::vector<std::string>> rows(static_cast<std::size_t>(records) + 1);
    std::vector<std::size_t> widths(static_cast<std::size_t>(columns), 0);
    for (LONG c = 0; c < columns; ++c) {
        BSTR item;
        result->GetColumnItem(c, &item);
        rows[0].push_back(item.str());
    }
    for (LONG r = 0; r < records; ++r) {
        for (LONG c = 0; c < columns; ++c) {
            RECORD_KIND kind = RECORD_NORMAL;
            BSTR cell;
            result->GetRecordColumnIndex(r, c, &kind, &cell);
            rows[static_cast<std::size_t>(r) + 1].push_back(cell.str());
        }
    }
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            widths[c] = std::max(widths[c], Cp932ByteCount(row[c]));
        }
    }
    auto rule = [&] {
        std::printf("+");
        for (std::size_t w : widths) std::printf("%s+", std::string(w + 2, '-').c_str());
        std::printf("\n");
    };
    rule();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::printf("|");
        for (std::size_t c = 0; c < rows[r].size(); ++c) PrintCell(rows[r][c], widths[c]);
        std::printf("\n");
        if (r == 0) rule();
    }
    rule();
}

}  // namespace

constexpr const char kUsage[] =
    "usage: vantor_walkthrough [folder]\n"
    "Makes a SQLite database and a command file in the folder (a new folder\n"
    "under /tmp without one), runs the stored command and prints its rows.\n"
    "A folder that holds files of the same names that this program did not\n"
    "make is refused.\n";

int main(int argc, char** argv) {
    if (argc > 1 && walkthrough::AsksForHelp(argv[1])) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    fs::path folder;
    if (argc > 1) {
        folder = fs::absolute(argv[1]);
        std::error_code error;
        fs::create_directories(folder, error);
        if (error) return Fail("cannot make " + folder.string() + ": " + error.message());
    } else {
        char name[] = "/tmp/vantor-walkthrough.XXXXXX";
        if (!mkdtemp(name)) return Fail("no folder");
        folder = name;
    }
    // Nothing is written into a folder holding files of the same names that
    // this program did not make, settings included.
    const fs::path database = folder / walkthrough::kDatabase;
    const fs::path commands = folder / walkthrough::kCommandFile;
    const fs::path settings = folder / "settings";
    if (!walkthrough::IsOurs(folder)) {
        for (const fs::path& file : {database, commands, settings}) {
            if (fs::exists(fs::symlink_status(file))) {
                return Fail(file.string() + " was not made by this program: name another folder");
            }
        }
        if (!walkthrough::MarkOurs(folder)) return Fail("cannot write in " + folder.string());
    }
    // Settings of this run stay in its folder; the driver module is the one
    // built beside this program.
    setenv("VANTOR_USER_CONFIG_DIR", (settings / "user").c_str(), 1);
    setenv("VANTOR_MACHINE_CONFIG_DIR", (settings / "machine").c_str(), 1);
    setenv("ODBCSYSINI", VANTOR_ODBC_SYSINI, 1);
    RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder", VANTOR_DRIVER_DIR);

    fs::remove(database);
    fs::remove(commands);
    if (!MakeDatabase(database)) return Fail("cannot make " + database.string());
    std::printf("database:     %s\n", database.c_str());

    {
        // The command model writes the command file.
        auto data = Connect(database);
        if (!data) return Fail("cannot connect to " + database.string());
        ComPtr<ICommandFile> file = CommandFile(data.get());
        BuildCommand(file.get());
        ComPtr<IStorage> root;
        if (FAILED(StgCreateDocfile(commands.c_str(),
                                    STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                    root.put())) ||
            FAILED(As<IPersistStorage>(file.get())->Save(root.get(), FALSE)) ||
            FAILED(root->Commit(STGC_DEFAULT))) {
            return Fail("cannot write " + commands.string());
        }
        LONG done = 0;
        data->Disconnect(&done);
    }
    std::printf("command file: %s\n", commands.c_str());

    // A fresh data object opens the file and runs the stored command.
    auto data = Connect(database);
    if (!data) return Fail("cannot connect to " + database.string());
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorage(commands.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr,
                              0, root.put())) ||
        FAILED(As<IPersistStorage>(CommandFile(data.get()).get())->Load(root.get()))) {
        return Fail("cannot open " + commands.string());
    }
    ComPtr<IDispatch> command;
    CommandFile(data.get())->GetCommand(BSTR(kCommandName), command.put());
    if (!command) return Fail("the command is not in the file");
    ComPtr<IDispatch> file;
    data->GetCommandFile(file.put());
    BSTR sql;
    As<ICommandInfo>(command.get())->GetSQL2(0, 0, file.get(), &sql);
    std::printf("command:      %s\n%s\n\n", kCommandName, sql.c_str());
    LONG ok = 0;
    data->QuerySQL(command.get(), 0, 1, &ok);
    if (ok != 1) return Fail("the query failed: " + LastError(data.get()));
    ComPtr<IDispatch> result;
    data->GetQueryData(result.put());
    PrintTable(As<IQueryData>(result.get()).get());
    LONG done = 0;
    data->Disconnect(&done);
    return 0;
}
