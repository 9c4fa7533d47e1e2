// Reading definitions through the Command component beside the command model
// itself: OpenCommand of a file of 4,000 commands (one in ten user SQL)
// beside opening it through core and listing names and kinds, and
// ColumnName(-1) of a command of 1,000 columns beside core's GetColumnItem
// of each. Run with --benchmark_repetitions=5
// --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include <string>

#include "com/classtable.h"
#include "com/safearray.h"
#include "core/columninfo.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "frame/persist.h"
#include "storage/storage.h"
#include "testsupport/tempfolder.h"
#include "web/runtime/command.h"
#include "web/runtime/module.h"

namespace {

// Both sizes are also the expected results: the checks below compare upper bounds against
// kCommands - 1 and kColumns - 1.
constexpr int kCommands = 4000;
constexpr int kColumns = 1000;
// The saved command file is opened read-only, transacted, with other writers denied.
constexpr DWORD kReadMode = STGM_READ | STGM_SHARE_DENY_WRITE | STGM_TRANSACTED;

template <class I>
ComPtr<I> Make(REFCLSID clsid) {
    ComPtr<I> p;
    CoCreateInstance(clsid, nullptr, CLSCTX_ALL, I::kIid, p.put_void());
    return p;
}

// A null p yields an empty pointer with no call, so chained lookups on a missing object stay empty
// instead of crashing here.
template <class I>
ComPtr<I> As(IUnknown* p) {
    ComPtr<I> out;
    if (p) p->QueryInterface(I::kIid, out.put_void());
    return out;
}

// NewCommand only makes and names the command; it joins the file when the caller passes it to
// ICommandFile::AddCommand.
ComPtr<ICommandInfo> AddCommand(ICommandFile* file, const std::string& name) {
    ComPtr<IDispatch> made;
    file->NewCommand(made.put());
    ComPtr<ICommandInfo> command = As<ICommandInfo>(made.get());
    command->put_CommandName(BSTR(name));
    return command;
}

// True only when StgSaveToPath reports success; FALSE is IPersistStorage::Save's fSameAsLoad flag,
// since the storage is a new one.
bool Save(ICommandFile* file, const std::string& path) {
    ComPtr<IPersistStorage> persist = As<IPersistStorage>(file);
    return SUCCEEDED(
        StgSaveToPath(path.c_str(), [&](IStorage* stg) { return persist->Save(stg, FALSE); }));
}

// InitNew gives the file an empty state before any command is made from it.
ComPtr<ICommandFile> NewFile() {
    ComPtr<ICommandFile> file = Make<ICommandFile>(CLSID_CommandFile);
    As<IPersistStorage>(file.get())->InitNew(nullptr);
    file->put_DBKind(DB_ORACLE);
    return file;
}

// dir is declared before many and wide, whose initializers use it, so the folder exists when the
// paths are formed. ok stays false unless both files save.
struct Files {
    testsupport::TempFolder dir;
    std::string many = (dir / "many.kqf").string();
    std::string wide = (dir / "wide.kqf").string();
    bool ok = false;
    Files() {
        ComPtr<ICommandFile> file = NewFile();
        for (int i = 0; i < kCommands; ++i) {
            ComPtr<ICommandInfo> command = AddCommand(file.get(), "コマンド" + std::to_string(i));
            // Every tenth command, 0, 10, 20 and so on, is user SQL: 400 of the 4,000.
            if (i % 10 == 0) {
                command->put_CommandKind(ZAN_COM_USER);
                command->put_UserSQL(BSTR("SELECT 1"));
            }
            LONG added = 0;
            file->AddCommand(command.get(), &added);
        }
        ComPtr<ICommandFile> wideFile = NewFile();
        ComPtr<ICommandInfo> command = AddCommand(wideFile.get(), "列");
        for (int i = 0; i < kColumns; ++i) {
            ComPtr<IDispatch> d;
            command->CreateColumn(d.put());
            ComPtr<IColumnInfo> column = As<IColumnInfo>(d.get());
            column->put_OwnerName(BSTR("SCOTT"));
            // Columns cycle over twenty table names: column 25 lands in T5.
            column->put_TableName(BSTR("T" + std::to_string(i % 20)));
            column->put_ColumnName(BSTR("C" + std::to_string(i)));
            column->put_ColumnItem(BSTR("項目" + std::to_string(i)));
            column->put_DataType(TYPE_SBCS);
            column->put_Display(1);
            LONG index = 0;
            command->AddColumn(i, column.get(), 1, &index);
        }
        LONG added = 0;
        wideFile->AddCommand(command.get(), &added);
        // The && skips saving the wide file when the first save fails.
        ok = Save(file.get(), many) && Save(wideFile.get(), wide);
    }
};

// Built once, on the first benchmark's setup before its loop, so writing the files is never timed.
Files& SavedFiles() {
    static Files files;
    return files;
}

void BM_OpenCommand(benchmark::State& state) {
    Files& files = SavedFiles();
    // A skip before the loop keeps the loop from running, so a failed save reports an error
    // instead of a time.
    if (!files.ok) state.SkipWithError("save failed");
    for (auto _ : state) {
        ComPtr<ICommand> command = Make<ICommand>(CLSID_Command);
        VARIANT list;
        LONG upper = -1;
        // The array test comes before parray is read; 4,000 commands along dimension 2 give an
        // upper bound of 3,999.
        if (FAILED(command->OpenCommand(BSTR(files.many), &list)) || !(list.vt & VT_ARRAY) ||
            FAILED(SafeArrayGetUBound(list.parray, 2, &upper)) || upper != kCommands - 1) {
            state.SkipWithError("OpenCommand failed");
        }
    }
}

void BM_CoreOpenAndList(benchmark::State& state) {
    Files& files = SavedFiles();
    if (!files.ok) state.SkipWithError("save failed");
    for (auto _ : state) {
        ComPtr<IStorage> root;
        // On failure root stays empty, and the !root test below runs before Load would use it.
        StgOpenStorage(files.many.c_str(), nullptr, kReadMode, nullptr, 0, root.put());
        ComPtr<ICommandFile> file = Make<ICommandFile>(CLSID_CommandFile);
        LONG count = 0;
        if (!root || FAILED(As<IPersistStorage>(file.get())->Load(root.get())) ||
            FAILED(file->GetCommandNum(&count)) || count != kCommands) {
            state.SkipWithError("open failed");
        }
        // Each kind is looked up by the name just read, so the timing includes that lookup.
        for (LONG i = 0; i < count; ++i) {
            BSTR name;
            SHORT kind = 0;
            file->GetCommandName(i, &name);
            file->GetCommandKind(name, &kind);
            benchmark::DoNotOptimize(kind);
        }
    }
}

// The file and command are chosen once outside the loop, so only get_ColumnName(-1) is timed.
void BM_ColumnNameAll(benchmark::State& state) {
    Files& files = SavedFiles();
    ComPtr<ICommand> command = Make<ICommand>(CLSID_Command);
    if (!files.ok || FAILED(command->put_CommandFile(BSTR(files.wide))) ||
        FAILED(command->put_CommandName(BSTR("列")))) {
        state.SkipWithError("load failed");
    }
    for (auto _ : state) {
        VARIANT names;
        LONG upper = -1;
        // Index -1 asks for every name in one array: 1,000 columns give an upper bound of 999.
        if (FAILED(command->get_ColumnName(-1, &names)) ||
            FAILED(SafeArrayGetUBound(names.parray, 1, &upper)) || upper != kColumns - 1) {
            state.SkipWithError("ColumnName failed");
        }
    }
}

// The same loaded command is reached through core's model, so the loop times one GetColumnItem per
// column against the single array call.
void BM_CoreColumnItems(benchmark::State& state) {
    Files& files = SavedFiles();
    ComPtr<ICommand> command = Make<ICommand>(CLSID_Command);
    command->put_CommandFile(BSTR(files.wide));
    command->put_CommandName(BSTR("列"));
    ComPtr<IDispatch> d;
    command->GetCommandInfo(d.put());
    ComPtr<ICommandInfo> info = As<ICommandInfo>(d.get());
    if (!info) state.SkipWithError("load failed");
    for (auto _ : state) {
        LONG count = 0;
        info->GetColumnNum(0, &count);
        for (LONG i = 0; i < count; ++i) {
            BSTR item;
            info->GetColumnItem(i, 0, &item);
            benchmark::DoNotOptimize(item);
        }
    }
}

BENCHMARK(BM_OpenCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoreOpenAndList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColumnNameAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoreColumnItems)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Initialize removes the library's own flags from argv before the run.
    benchmark::Initialize(&argc, argv);
    // The classes come from QorWebRuntime and QorCOM, linked for them.
    web::runtime::InstanceCount();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
