// XML exports and imports of result sets through the data object: records
// of ten columns (codes, numbers, Japanese names and addresses) written in
// the persisted-rowset layout and saved in CP932, then opened again, mapped
// and read back record by record, at three sizes. Beside them, the time of
// the CP932 conversion alone over the same bytes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "com/classtable.h"
#include "com/safearray.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/querydata.h"
#include "core/vantordata.h"
#include "customers.h"
#include "text/encoding.h"

namespace {

// Creates an instance of `clsid` with CoCreateInstance and returns it as interface I, asked for by
// I::kIid.
template <class I>
ComPtr<I> Make(REFCLSID clsid) {
    ComPtr<I> p;
    CoCreateInstance(clsid, nullptr, CLSCTX_ALL, I::kIid, p.put_void());
    return p;
}

// The ten column items of the result set; BM_Import maps ten attributes to match them.
const char* const kItems[] = {"ID",      "CODE",  "NAME", "KANA",   "ZIP",
                              "ADDRESS", "PHONE", "BORN", "AMOUNT", "NOTE"};

// One record as AddRecord takes it: each value followed by a NUL, e.g. values "1" and "A" give
// "1\0A\0".
std::string Row(int i) {
    std::string row;
    for (const std::string& v : CustomerRow(i)) row += v + '\0';
    return row;
}

// Built once per benchmark, outside the timed loop: a data object holding a filled result set, a
// user command named 顧客 from the data object's command file, and the XML path, which the
// destructor removes.
struct Fixture {
    ComPtr<IVantorData> data;
    ComPtr<ICommandInfo> command;
    std::filesystem::path file;

    explicit Fixture(int records) {
        data = Make<IVantorData>(CLSID_VantorData);
        auto rs = Make<IQueryData>(CLSID_QueryData);
        for (const char* item : kItems) {
            auto column = Make<IQueryColumn>(CLSID_QueryColumn);
            column->put_ColumnItem(BSTR(item));
            // Every column, the numeric ones too, is declared TYPE_DBCS, nullable, 200 long and
            // shown 40 wide.
            column->put_DataType(TYPE_DBCS);
            column->put_DispLength(40);
            column->put_Length(200);
            column->put_Null(1);
            LONG index = 0;
            rs->AddColumn(column.get(), &index);
        }
        rs->Init();
        for (int i = 0; i < records; ++i) {
            const std::string row = Row(i);
            LONG count = 0;
            rs->AddRecord(row.data(), static_cast<ULONG>(row.size()), &count);
        }
        LONG ok = 0;
        // The data object takes the filled result set here; Export then writes its records with
        // the command made below.
        data->SetQueryData(rs.get(), &ok);
        ComPtr<IDispatch> d;
        data->GetCommandFile(d.put());
        ComPtr<IDispatch> c;
        d.As<ICommandFile>()->NewCommand(c.put());
        command = c.As<ICommandInfo>();
        command->put_CommandName(BSTR("顧客"));
        command->put_CommandKind(ZAN_COM_USER);
        // The record count is part of the name, so fixtures of different sizes each use their own
        // file.
        file = std::filesystem::temp_directory_path() /
               ("vantor_xml_bench_" + std::to_string(records) + ".xml");
    }
    ~Fixture() { std::filesystem::remove(file); }

    // Create, write every record set row, save, close; `ok` is tested only once all steps are
    // done, so the throw reflects the value the last of them left, SaveXML's.
    void Export() {
        LONG ok = 0;
        data->CreateXML(BSTR(""), 0, &ok);
        data->WriteXMLRecordSet(-1, -1, command.get(), 1, &ok);
        data->SaveXML(BSTR(file.string()), &ok);
        data->CloseXML();
        if (!ok) throw std::runtime_error("export failed");
    }
};

void BM_Export(benchmark::State& state) {
    // Only Export runs in the timed loop; each iteration writes the same file again.
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) f.Export();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The byte rate uses the size of the file as the last iteration saved it.
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(f.file)));
}

// Open, map the first record's ten attributes, read every record.
void BM_Import(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    f.Export();
    for (auto _ : state) {
        ComPtr<IDispatch> list;
        f.data->OpenXML(BSTR(f.file.string()), list.put());
        VARIANT fields;
        fields.vt = VT_ARRAY | VT_I4;
        // A zero-based vector of ten 4-byte integers, one per column item.
        fields.parray = SafeArrayCreateVector(VT_I4, 0, 10);
        LONG* at = nullptr;
        SafeArrayAccessData(fields.parray, reinterpret_cast<void**>(&at));
        // i = 0 gives attribute 3 and i = 9 gives 12, the numbers after the three fixed ones.
        for (LONG i = 0; i < 10; ++i) at[i] = 3 + i;  // root 0, rs:data 1, z:row 2
        SafeArrayUnaccessData(fields.parray);
        LONG records = 0;
        // Level 2 is the row element; `records` gets the number of rows found, which must equal
        // the exported count.
        f.data->SetXMLFieldList(2, fields, &records);
        if (records != state.range(0)) state.SkipWithError("records lost");
        for (LONG r = 0; r < records; ++r) {
            VARIANT values;
            f.data->ReadXML(r, &values);
            benchmark::DoNotOptimize(values.parray);
        }
        // Closing within each iteration makes every iteration open and map the file afresh.
        f.data->CloseXML();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The conversion of the saved text alone, as a floor for the export.
void BM_Cp932Only(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    f.Export();
    // The saved CP932 file is turned into UTF-8 once, before timing, so the loop times only the
    // conversion back to CP932 of the text the export produced.
    std::string utf8 = Cp932ToUtf8Lossy([&] {
        std::ifstream in(f.file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }());
    for (auto _ : state) benchmark::DoNotOptimize(Utf8ToCp932(utf8));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_Export)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_Import)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(
    benchmark::kMillisecond);
// Run at one size only, 100000, which BM_Export also measures, so the two compare directly.
BENCHMARK(BM_Cp932Only)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
