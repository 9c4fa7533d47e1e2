// The form document where the designer's user and an output wait, in a
// command file of 100 commands with 20 forms each, one of them of 500 items:
// opening that file through the command model (for scale), the form list of
// a command, GetFormCopy of the large form read from the stored form, and
// SaveForm of it. Each should stay linear in the items of the form, and the
// form list should not depend on the size of the forms listed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "com/classtable.h"
#include "core/columninfo.h"
#include "frame/object.h"
#include "spreadsheet/sheetdoc.h"
#include "storage/storage.h"

namespace {

constexpr int kCommands = 100;
constexpr int kFormsPerCommand = 20;
constexpr int kLargeItems = 500;
const char* const kLargeCommand = "command50";
const char* const kLargeForm = "form0";

// The data object as the document uses it: a command file and type names.
class BenchData final : public frame::Object<BenchData, VantorDataStubs> {
  public:
    ComPtr<ICommandFile> file;
    HRESULT GetCommandFile(IDispatch** pp) override {
        *pp = file.get();
        if (file) file->AddRef();
        return S_OK;
    }
    HRESULT GetTypeName(SHORT, BSTR* name) override {
        *name = BSTR("VARCHAR");
        return S_OK;
    }
};

template <class I>
ComPtr<I> New(REFCLSID clsid) {
    ComPtr<I> p;
    CoCreateInstance(clsid, &p);
    return p;
}

CWorkSheet MakeForm(const std::string& name, int items) {
    CWorkSheet ws(name);
    CCellStyle style;
    style.m_font.Name = TextVariant("ＭＳ Ｐゴシック");
    style.m_font.Size = DoubleVariant(11);
    style.m_borders[BORDER_BOTTOM].SetLine(xlThin);
    ws.SetDefaultStyle(style);
    for (int i = 0; i < items; ++i) {
        CSheetCell cell;
        cell.m_dwItem = static_cast<DWORD>(i % 10 + 1);
        const int x = (i % 20) * 6;
        cell.m_rect = CRect(x, i / 20, x + 6, i / 20 + 1);
        cell.m_strLabel = "項目";
        ws.AddCell(cell, TRUE);
        if (i % 5 == 0) {
            CSheetSum sum;
            static_cast<CSheetCell&>(sum) = cell;
            sum.m_nSumType = SUM_SUM;
            ws.AddSum(sum, TRUE);
        }
    }
    return ws;
}

std::string FilePath() {
    return (std::filesystem::temp_directory_path() /
            ("spreadsheet_document_bench_" + std::to_string(::getpid()) + ".kqf"))
        .string();
}

// Writes the command file once: every command with ten columns and 20 forms
// of 10 items, the large form first under kLargeCommand.
const std::string& BenchFile() {
    static const std::string path = [] {
        const std::string p = FilePath();
        auto file = New<ICommandFile>(CLSID_CommandFile);
        ComPtr<IPersistStorage> persist = file.As<IPersistStorage>();
        persist->InitNew(nullptr);
        auto data = MakeComObject<BenchData>();
        data->file = file;
        CSheetDoc doc;
        doc.SetVantorData(data.get());
        for (int c = 0; c < kCommands; ++c) {
            ComPtr<IDispatch> d;
            file->NewCommand(d.put());
            auto cmd = d.As<ICommandInfo>();
            cmd->put_CommandName(BSTR("command" + std::to_string(c)));
            for (int k = 0; k < 10; ++k) {
                ComPtr<IDispatch> made;
                cmd->CreateColumn(made.put());
                auto col = made.As<IColumnInfo>();
                col->put_ColumnName(BSTR("COL" + std::to_string(k)));
                col->put_Display(1);
                col->put_Length(10);
                col->put_ID(static_cast<ULONG>(k + 1));
                LONG count = 0, index = 0;
                cmd->GetColumnNum(0, &count);
                cmd->AddColumn(count, col.get(), 0, &index);
            }
        }
        doc.LoadCommands();
        for (int c = 0; c < kCommands; ++c) {
            CSheetCmd* cmd = doc.GetCommand("command" + std::to_string(c));
            for (int f = 0; f < kFormsPerCommand; ++f) {
                const bool large = c == 50 && f == 0;
                CWorkSheet ws = MakeForm("form" + std::to_string(f), large ? kLargeItems : 10);
                doc.AddForm(cmd, &ws);
            }
        }
        ComPtr<IStorage> root;
        StgCreateDocfile(p.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                         root.put());
        persist->Save(root.get(), FALSE);
        root->Commit(STGC_DEFAULT);
        std::atexit([] { std::filesystem::remove(FilePath()); });
        return p;
    }();
    return path;
}

ComPtr<ICommandFile> OpenFile() {
    ComPtr<IStorage> root;
    StgOpenStorage(BenchFile().c_str(), nullptr, STGM_READ | STGM_TRANSACTED, nullptr, 0,
                   root.put());
    auto file = New<ICommandFile>(CLSID_CommandFile);
    file.As<IPersistStorage>()->Load(root.get());
    return file;
}

// A document over the opened file.
struct OpenDocument {
    ComPtr<BenchData> data = MakeComObject<BenchData>();
    CSheetDoc doc;
    OpenDocument() {
        data->file = OpenFile();
        doc.SetVantorData(data.get());
        doc.LoadCommands();
    }
};

// The command model reads the file and every command's content.
void BM_OpenCommandFile(benchmark::State& state) {
    for (auto _ : state) {
        ComPtr<ICommandFile> file = OpenFile();
        LONG n = 0;
        file->GetCommandNum(&n);
        for (LONG i = 0; i < n; ++i) {
            BSTR name;
            file->GetCommandName(i, &name);
            ComPtr<IDispatch> d;
            file->GetCommand(name, d.put());
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_OpenCommandFile)->Unit(benchmark::kMillisecond);

void BM_FormList(benchmark::State& state) {
    OpenDocument open;
    for (auto _ : state) {
        open.doc.LoadFormListByName(kLargeCommand);
        benchmark::DoNotOptimize(open.doc.GetCommand(kLargeCommand)->GetFormCount());
    }
}
BENCHMARK(BM_FormList)->Unit(benchmark::kMillisecond);

void BM_GetFormCopy(benchmark::State& state) {
    OpenDocument open;
    CWorkSheet target;
    for (auto _ : state) {
        // Read from the stored form every time, as the first output does.
        state.PauseTiming();
        open.doc.LoadFormListByName(kLargeCommand);
        state.ResumeTiming();
        open.doc.GetFormCopy(kLargeCommand, kLargeForm, target);
        benchmark::DoNotOptimize(target.GetCellCount());
    }
    state.counters["items"] = target.GetCellCount() + target.GetSumCount();
}
BENCHMARK(BM_GetFormCopy)->Unit(benchmark::kMillisecond);

void BM_SaveForm(benchmark::State& state) {
    OpenDocument open;
    CSheetCmd* cmd = open.doc.GetCommand(kLargeCommand);
    open.doc.LoadFormListByName(kLargeCommand);
    CWorkSheet* sheet = cmd->FindForm(kLargeForm);
    open.doc.LoadForm(cmd, sheet);
    for (auto _ : state) {
        sheet->SetModified(TRUE);
        benchmark::DoNotOptimize(open.doc.SaveForm(cmd, sheet));
    }
}
BENCHMARK(BM_SaveForm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
