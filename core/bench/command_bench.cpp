// The command model at sizes users reach: opening a command file of
// thousands of commands (headers only) and reading one of them in full,
// saving such a file in place after one command changed, and generating the
// SELECT of a command with hundreds of setting items over many joined
// tables. Each runs at several sizes so that growth faster than the size
// shows.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "com/classtable.h"
#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/tableinfo.h"
#include "frame/persist.h"
#include "storage/storage.h"
#include "testsupport/tempfolder.h"

namespace {

constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kRead = STGM_READ | STGM_SHARE_DENY_WRITE;
constexpr DWORD kUpdate = STGM_TRANSACTED | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

template <class I>
ComPtr<I> Make(REFCLSID clsid) {
    ComPtr<I> p;
    CoCreateInstance(clsid, nullptr, CLSCTX_ALL, I::kIid, p.put_void());
    return p;
}

template <class I>
ComPtr<I> As(IUnknown* p) {
    ComPtr<I> q;
    if (p) p->QueryInterface(I::kIid, q.put_void());
    return q;
}

std::string Name(std::string_view prefix, long i) {
    return std::string(prefix) + std::to_string(i);
}

// Adds OWNER.<name> with `columns` columns; answers its table number.
LONG AddTable(ICommandInfo* cmd, const std::string& name, int columns) {
    ComPtr<IDispatch> d;
    cmd->CreateTable(d.put());
    auto table = As<ITableInfo>(d.get());
    if (!table) return -1;
    table->put_OwnerName(BSTR("OWNER"));
    table->put_TableName(BSTR(name));
    table->put_TableOrgName(BSTR(name));
    for (int c = 0; c < columns; ++c) {
        auto column = Make<IColumnInfo>(CLSID_ColumnInfo);
        column->put_OwnerName(BSTR("OWNER"));
        column->put_TableName(BSTR(name));
        column->put_ColumnName(BSTR(Name("列", c)));
        column->put_DataType(c == 0 ? TYPE_NUM : TYPE_DBCS);
        column->put_Null(1);
        LONG ok = 0;
        table->AddColumn(column.get(), &ok);
    }
    LONG count = 0, index = -1;
    cmd->GetTableNum(&count);
    cmd->AddTable(count, table.get(), &index);
    return index;
}

// A displayed, sorted setting item of column c of table `table`, with one
// fixed condition when `condition` is set.
void AddItem(ICommandInfo* cmd, const std::string& table, int c, bool condition = true) {
    ComPtr<IDispatch> d;
    cmd->CreateColumn(d.put());
    auto column = As<IColumnInfo>(d.get());
    if (!column) return;
    column->put_OwnerName(BSTR("OWNER"));
    column->put_TableName(BSTR(table));
    column->put_ColumnName(BSTR(Name("列", c)));
    column->put_ColumnItem(BSTR(Name("項目", c)));
    column->put_DataType(c == 0 ? TYPE_NUM : TYPE_DBCS);
    column->put_Display(1);
    ComPtr<IDispatch> s;
    column->GetSetting(s.put());
    As<IColumnSetting>(s.get())->put_Sort(c % 3);
    LONG index = 0;
    if (condition) {
        auto cond = Make<IColumnCondition>(CLSID_ColumnCondition);
        cond->put_Operator(c == 0 ? 2 : 12);
        cond->put_OperatorParam(BSTR(c == 0 ? "100" : "山%"));
        column->AddCondition(cond.get(), &index);
    }
    LONG count = 0;
    cmd->GetColumnNum(0, &count);
    cmd->AddColumn(count, column.get(), 1, &index);
}

// A command of `items` setting items spread over `tables` tables, each
// table joined to the next by its first column; every `conditionEvery`-th
// item has a condition.
void FillCommand(ICommandInfo* cmd, int tables, int items, int conditionEvery = 1) {
    const int columns = (items + tables - 1) / tables;
    for (int t = 0; t < tables; ++t) AddTable(cmd, Name("表", t), columns + 1);
    for (int t = 0; t + 1 < tables; ++t) {
        LONG ok = 0;
        cmd->AddTableJoin(t, 0, t + 1, 0, 0, &ok);
    }
    for (int i = 0; i < items; ++i)
        AddItem(cmd, Name("表", i % tables), 1 + i / tables, i % conditionEvery == 0);
}

// Bytes this process has handed to write calls so far.
std::uint64_t BytesWritten() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "wchar:") return value;
    }
    return 0;
}

// Files of n commands of two tables and eight items each, made once per
// size and kept for the run.
class Files {
  public:
    const std::string& Of(int n) {
        auto it = paths_.find(n);
        if (it != paths_.end()) return it->second;
        std::string path = dir_ / (std::to_string(n) + ".kqf");
        auto file = Make<ICommandFile>(CLSID_CommandFile);
        As<IPersistStorage>(file.get())->InitNew(nullptr);
        file->put_DBKind(DB_ORACLE);
        for (int i = 0; i < n; ++i) {
            ComPtr<IDispatch> d;
            file->NewCommand(d.put());
            auto cmd = As<ICommandInfo>(d.get());
            cmd->put_CommandName(BSTR(Name("コマンド", i)));
            FillCommand(cmd.get(), 2, 8);
        }
        ComPtr<IStorage> root;
        StgCreateDocfile(path.c_str(), kCreate, 0, root.put());
        As<IPersistStorage>(file.get())->Save(root.get(), FALSE);
        root->Commit(STGC_DEFAULT);
        return paths_.emplace(n, std::move(path)).first->second;
    }

  private:
    testsupport::TempFolder dir_;
    std::map<int, std::string> paths_;
};

Files& TheFiles() {
    static Files files;
    return files;
}

void BM_OpenFileAndReadOneCommand(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string& path = TheFiles().Of(n);
    const BSTR wanted(Name("コマンド", n / 2));
    for (auto _ : state) {
        ComPtr<IStorage> root;
        StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, root.put());
        auto file = Make<ICommandFile>(CLSID_CommandFile);
        As<IPersistStorage>(file.get())->Load(root.get());
        ComPtr<IDispatch> d;
        file->GetCommand(wanted, d.put());
        LONG items = 0;
        if (auto cmd = As<ICommandInfo>(d.get())) cmd->GetColumnNum(0, &items);
        if (items != 8) state.SkipWithError("the command was not read in full");
        benchmark::DoNotOptimize(items);
    }
    // What an open file holds per command, the storage's tree included.
    const std::size_t before = mallinfo2().uordblks;
    {
        ComPtr<IStorage> root;
        StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, root.put());
        auto file = Make<ICommandFile>(CLSID_CommandFile);
        As<IPersistStorage>(file.get())->Load(root.get());
        state.counters["bytes_per_command"] = double(mallinfo2().uordblks - before) / double(n);
    }
    state.SetComplexityN(n);
}

// What the command file's open is measured against: the storage opened and
// its directory listed, every storage's elements enumerated.
void BM_OpenFileAndListDirectory(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string& path = TheFiles().Of(n);
    for (auto _ : state) {
        ComPtr<IStorage> root;
        StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, root.put());
        ComPtr<IEnumSTATSTG> e;
        root->EnumElements(0, nullptr, 0, e.put());
        STATSTG st;
        ULONG got = 0;
        std::size_t elements = 0;
        while (e->Next(1, &st, &got) == S_OK && got == 1) {
            ++elements;
            if (st.type != STGTY_STORAGE) continue;
            ComPtr<IStorage> sub;
            root->OpenStorage(st.pwcsName.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                              nullptr, 0, sub.put());
            ComPtr<IEnumSTATSTG> inner;
            if (sub) sub->EnumElements(0, nullptr, 0, inner.put());
            while (inner && inner->Next(1, &st, &got) == S_OK && got == 1) ++elements;
        }
        benchmark::DoNotOptimize(elements);
    }
    // What the open storage alone holds per command.
    const std::size_t before = mallinfo2().uordblks;
    {
        ComPtr<IStorage> root;
        StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, root.put());
        state.counters["bytes_per_command"] = double(mallinfo2().uordblks - before) / double(n);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_OpenFileAndListDirectory)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// Building a file's commands in memory, as an import does.
void BM_BuildCommands(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto file = Make<ICommandFile>(CLSID_CommandFile);
        As<IPersistStorage>(file.get())->InitNew(nullptr);
        for (int i = 0; i < n; ++i) {
            ComPtr<IDispatch> d;
            file->NewCommand(d.put());
            As<ICommandInfo>(d.get())->put_CommandName(BSTR(Name("コマンド", i)));
        }
        ComPtr<IDispatch> last;
        file->GetCommand(BSTR(Name("コマンド", n - 1)), last.put());
        if (!last) state.SkipWithError("the last command is not found");
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_BuildCommands)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_OpenFileAndReadOneCommand)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// Only the save is timed; opening, the change and closing the file are
// done around it.
void BM_SaveInPlaceAfterOneChange(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string& path = TheFiles().Of(n);
    const BSTR changed(Name("コマンド", n / 2));
    long round = 0;
    std::uint64_t bytes = 0, saves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            ComPtr<IStorage> root;
            StgOpenStorage(path.c_str(), nullptr, kUpdate, nullptr, 0, root.put());
            auto file = Make<ICommandFile>(CLSID_CommandFile);
            auto persist = As<IPersistStorage>(file.get());
            persist->Load(root.get());
            ComPtr<IDispatch> d;
            file->GetCommand(changed, d.put());
            if (auto cmd = As<ICommandInfo>(d.get()))
                cmd->put_DefaultForm(BSTR(Name("帳票", ++round)));
            const std::uint64_t written = BytesWritten();
            state.ResumeTiming();

            if (FAILED(persist->Save(root.get(), TRUE)) || FAILED(root->Commit(STGC_DEFAULT)))
                state.SkipWithError("saving in place failed");
            persist->SaveCompleted(nullptr);
            state.PauseTiming();
            bytes += BytesWritten() - written;
            ++saves;
        }
        state.ResumeTiming();
    }
    state.counters["bytes_written"] = double(bytes) / double(saves ? saves : 1);
    state.counters["file_MB"] = double(std::filesystem::file_size(path)) / 1e6;
    state.SetComplexityN(n);
}
BENCHMARK(BM_SaveInPlaceAfterOneChange)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// Items over tables: 200 over 20 is the size asked about; half and double
// show the growth.
void BM_GetSQLOfLargeCommand(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    const int tables = static_cast<int>(state.range(1));
    auto cmd = Make<ICommandInfo>(CLSID_CommandInfo);
    cmd->put_DBKind(DB_ORACLE);
    cmd->put_QuoteChar(BSTR("\""));
    FillCommand(cmd.get(), tables, items);
    std::size_t size = 0;
    for (auto _ : state) {
        BSTR sql;
        cmd->GetSQL(0, 0, &sql);
        size = sql.view().size();
        benchmark::DoNotOptimize(size);
    }
    if (size == 0) state.SkipWithError("no statement");
    state.counters["bytes"] = static_cast<double>(size);
    state.SetComplexityN(items);
}
BENCHMARK(BM_GetSQLOfLargeCommand)
    ->Args({100, 10})
    ->Args({200, 20})
    ->Args({400, 40})
    ->Args({800, 80})
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

// ---- Instruction counts of one generation, beside the floor ----
//
// Run under callgrind, one counted function at a time (counts do not depend
// on the machine's load, unlike the times above):
//
//   valgrind --tool=callgrind --toggle-collect='*GenerateOnce*' \
//     core_command_bench --count 300
//   valgrind --tool=callgrind --toggle-collect='*AppendFloor*' \
//     core_command_bench --count 300
//
// and divide the total by kCountedCalls. The command has 32 tables joined
// in a chain, the given number of items and a condition on every third.

constexpr int kCountedCalls = 10;

[[gnu::noinline]] std::size_t GenerateOnce(ICommandInfo* cmd) {
    BSTR sql;
    cmd->GetSQL(0, 0, &sql);
    return sql.view().size();
}

// The statement cut where one append of a generator would end: at each
// change between a word or name and the blanks, quotes and punctuation
// around it.
std::vector<std::string_view> Pieces(std::string_view sql) {
    auto mark = [](char c) {
        return std::string_view(" ,.()\"'=%").find(c) != std::string_view::npos;
    };
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= sql.size(); ++i) {
        if (i == sql.size() || mark(sql[i]) != mark(sql[i - 1])) {
            pieces.push_back(sql.substr(start, i - start));
            start = i;
        }
    }
    return pieces;
}

// The floor: the same text made by appending its pieces to an empty string.
[[gnu::noinline]] std::string AppendFloor(const std::vector<std::string_view>& pieces) {
    std::string out;
    for (std::string_view piece : pieces) out += piece;
    return out;
}

int Count(int items) {
    auto cmd = Make<ICommandInfo>(CLSID_CommandInfo);
    cmd->put_DBKind(DB_ORACLE);
    cmd->put_QuoteChar(BSTR("\""));
    FillCommand(cmd.get(), 32, items, 3);
    BSTR first;
    cmd->GetSQL(0, 0, &first);
    const std::string sql(first.view());
    const std::vector<std::string_view> pieces = Pieces(sql);
    std::size_t sizes = 0;
    for (int i = 0; i < kCountedCalls; ++i) sizes += GenerateOnce(cmd.get());
    for (int i = 0; i < kCountedCalls; ++i) sizes -= AppendFloor(pieces).size();
    if (sql.empty() || sizes != 0 || AppendFloor(pieces) != sql) {
        std::fprintf(stderr, "the statement or its floor differs\n");
        return 1;
    }
    std::printf(
        "%d items, 32 tables, %d conditions: %zu bytes of SQL in %zu pieces; "
        "%d calls of each\n",
        items, (items + 2) / 3, sql.size(), pieces.size(), kCountedCalls);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--count") return Count(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
