// The Command's outputs at size: OutputXml of 100,000 rows of ten columns
// from a SQLite file (DB2 module, SQLite ODBC driver) into a Response that
// counts the bytes, beside the sqlite3 shell writing the same query as CSV;
// and a spreadsheet form of 10,000 rows with page sums, subtotals and grand
// totals laid out on the sheet, written as HTML and as an .xlsx package.
// Run in a Release build with --benchmark_repetitions=5
// --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include <string>

#include "bigfile.h"
#include "com/classtable.h"
#include "owchelper.h"
#include "pagestub.h"
#include "web/runtime/asp.h"
#include "web/runtime/command.h"
#include "workbook/html.h"
#include "workbook/xlsx.h"

namespace {

using runtimebench::kRows;

runtimebench::Database& Db() {
    return runtimebench::Db("outputbench");
}

void BM_OutputXml(benchmark::State& state) {
    Db();
    ComPtr<ICommand> c;
    CoCreateInstance(CLSID_Command, nullptr, CLSCTX_ALL, ICommand::kIid, c.put_void());
    if (!c) bigtable::Fail("no Command");
    c->put_DBKind(DB_ODBC);
    c->put_Server(BSTR(bigtable::Server(Db().file, false)));
    if (FAILED(c->Open(BSTR(""), BSTR(""), BSTR("")))) bigtable::Fail("Open failed");
    ComPtr<runtimetest::RecordingResponse> response =
        MakeComObject<runtimetest::RecordingResponse>();
    ComPtr<runtimetest::Page> page = MakeComObject<runtimetest::Page>(response.get(), nullptr);
    c->OnStartPage(page.get());
    BSTR name;
    if (FAILED(c->NewCommand(BSTR(bigtable::kOrderedQuery), &name))) bigtable::Fail("no command");
    c->put_FetchOptions(qorFetchUpFront);
    std::size_t bytes = 0;
    for (auto _ : state) {
        VARIANT names;
        if (FAILED(c->Execute(&names))) bigtable::Fail("Execute failed");
        response->body.clear();
        LONG ret = 0;
        if (c->OutputXml(BSTR(""), static_cast<LONG>(state.range(0)), &ret) != S_OK) {
            bigtable::Fail("OutputXml failed");
        }
        bytes += response->body.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["bytes"] = static_cast<double>(response->body.size());
    c->OnEndPage();
    c->Close();
}

void BM_Sqlite3Csv(benchmark::State& state) {
    const std::string out = Db().file.parent_path() / "out.csv";
    std::size_t bytes = 0;
    for (auto _ : state) {
        rusage usage{};
        if (bigtable::Spawn({VANTOR_SQLITE3, "-csv", Db().file.string(), bigtable::kOrderedQuery},
                            out.c_str(), &usage) != 0) {
            bigtable::Fail("sqlite3 failed");
        }
        bytes += std::filesystem::file_size(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(out));
}

// Four columns on one row, a page sum every 50 rows, a subtotal at every
// change of the group (every 100 rows) and grand totals of both.
web::runtime::SheetForm SumForm() {
    using namespace web::runtime;
    SheetForm f;
    for (LONG i = 0; i < 4; ++i) {
        SheetItem cell;
        cell.left = 10 * i;
        cell.right = 10 * i + 10;
        cell.bottom = 1;
        cell.item = static_cast<ULONG>(i + 1);
        f.cells.push_back(cell);
        f.columns.emplace_back(i + 1, "列" + std::to_string(i + 1));
    }
    SheetItem page = f.cells[3];
    page.sumType = 10;
    page.grandTotal = true;
    SheetItem group = f.cells[2];
    group.sumType = 10;
    group.parent = 1;
    group.grandTotal = true;
    group.item = 3;
    f.sums = {page, group};
    f.dispColumn = true;
    f.rowsOfPage = 50;
    f.subTotalLabel = "小計";
    f.grandTotalLabel = "合計";
    return f;
}

void BM_FormSheet(benchmark::State& state) {
    const LONG rows = static_cast<LONG>(state.range(0));
    const web::runtime::SheetForm form = SumForm();
    std::size_t html = 0, xlsx = 0;
    for (auto _ : state) {
        wb::Workbook book("Book1");
        wb::Worksheet& sheet = book.AddSheet("Sheet1");
        const bool laid = web::runtime::LayOutSheetForm(
            form, rows,
            [](LONG i, std::vector<std::string>& values) {
                values = {"G" + std::to_string(i / 100), "品名" + std::to_string(i),
                          std::to_string(i % 7), std::to_string(i)};
            },
            sheet);
        if (!laid) bigtable::Fail("layout refused");
        if (state.range(1) == 1) html = wb::SheetHtml(sheet).size();
        if (state.range(1) == 2) {
            std::string bytes, error;
            if (!wb::SaveXlsxBytes(book, bytes, error)) bigtable::Fail("save failed");
            xlsx = bytes.size();
        }
    }
    if (state.range(1) == 1) state.counters["html_bytes"] = static_cast<double>(html);
    if (state.range(1) == 2) state.counters["xlsx_bytes"] = static_cast<double>(xlsx);
}

BENCHMARK(BM_OutputXml)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite3Csv)->Unit(benchmark::kMillisecond);
// Layout alone, layout and HTML, layout and .xlsx.
BENCHMARK(BM_FormSheet)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({10000, 2})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
