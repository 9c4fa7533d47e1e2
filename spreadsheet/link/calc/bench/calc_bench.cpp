// An output of 100,000 rows of 10 values into an existing template through
// Calc (blocks of 500 rows, one array call each), beside the same rows into a
// new book through the in-memory workbook, each saved; the start of the
// private soffice on its own; and, once, the same rows cell by cell through
// Calc, which shows what the blocks save. CALC_BENCH_ROWS gives a smaller
// output for a quick look.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "spreadsheet/link/calcmodule.h"
#include "spreadsheet/link/excelhelper.h"

namespace {

namespace fs = std::filesystem;

const int kRows =
    std::getenv("CALC_BENCH_ROWS") ? std::atoi(std::getenv("CALC_BENCH_ROWS")) : 100000;
// Cell by cell takes a round trip per cell: a few rows show its rate.
const int kCellRows =
    std::getenv("CALC_BENCH_CELL_ROWS") ? std::atoi(std::getenv("CALC_BENCH_CELL_ROWS")) : 2000;
constexpr int kColumns = 10;
constexpr int kBlockRows = 500;

std::string Value(int row, int col) {
    switch (col % 3) {
        case 0:
            return std::to_string(row * kColumns + col);
        case 1:
            return "品名" + std::to_string(row % 977);
        default:
            return std::to_string(row) + ".25";
    }
}

fs::path Target(const char* name) {
    return fs::temp_directory_path() / (std::string("calc_bench_") + name + ".xlsx");
}

// A template with a heading, made once as a new book.
std::string Template() {
    const fs::path path = Target("template");
    if (!fs::exists(path)) {
        CExcelHelper maker(nullptr);
        maker.OpenSheet("Data");
        maker.SetCellValue(0, 0, "見出し");
        maker.SaveAs(path.string());
    }
    return path.string();
}

bool Output(CExcelHelper& helper, bool blocks) {
    std::vector<std::vector<std::string>> block;
    const int total = blocks ? kRows : std::min(kRows, kCellRows);
    for (int top = 0; top < total; top += kBlockRows) {
        const int rows = std::min(kBlockRows, total - top);
        if (!blocks) {
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < kColumns; ++c) {
                    if (!helper.SetCellValue(c, top + r + 1, Value(top + r, c).c_str()))
                        return false;
                }
            }
            continue;
        }
        block.assign(rows, std::vector<std::string>(kColumns));
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < kColumns; ++c) block[r][c] = Value(top + r, c);
        }
        if (!helper.PokeBlock(0, top + 1, block)) return false;
    }
    return true;
}

void IntoTemplateThroughCalc(benchmark::State& state, bool blocks) {
    sslink::SetCalcModulePathForTesting(fs::path(VANTOR_CALC_MODULE));
    const std::string source = Template();
    const fs::path target = Target(blocks ? "calc" : "calc_cells");
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(source, target, fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        CExcelHelper helper(nullptr);
        if (!helper.OpenBook(target.string(), "Data") || !Output(helper, blocks) ||
            !helper.SaveAs(target.string()) || !helper.CloseBookFile(target.string())) {
            state.SkipWithError(helper.m_strError.c_str());
            return;
        }
    }
    state.counters["cells"] =
        static_cast<double>(blocks ? kRows : std::min(kRows, kCellRows)) * kColumns;
}

void ThroughCalc(benchmark::State& state) {
    IntoTemplateThroughCalc(state, true);
}

void ThroughCalcCellByCell(benchmark::State& state) {
    IntoTemplateThroughCalc(state, false);
}

void ThroughWorkbook(benchmark::State& state) {
    const fs::path target = Target("workbook");
    for (auto _ : state) {
        CExcelHelper helper(nullptr);
        if (!helper.OpenSheet("Data") || !helper.SetCellValue(0, 0, "見出し") ||
            !Output(helper, true) || !helper.SaveAs(target.string())) {
            state.SkipWithError(helper.m_strError.c_str());
            return;
        }
    }
    state.counters["cells"] = static_cast<double>(kRows) * kColumns;
}

// The private instance's start: a killed one is replaced at the next open.
void SofficeStart(benchmark::State& state) {
    sslink::SetCalcModulePathForTesting(fs::path(VANTOR_CALC_MODULE));
    const std::string source = Template();
    auto pid = reinterpret_cast<int (*)()>(sslink::CalcModuleSymbol("vantor_calc_office_pid"));
    for (auto _ : state) {
        state.PauseTiming();
        if (pid && pid() > 0) kill(pid(), SIGKILL);
        state.ResumeTiming();
        CExcelHelper helper(nullptr);
        if (!helper.OpenBook(source, "Data")) {
            state.SkipWithError(helper.m_strError.c_str());
            return;
        }
        state.PauseTiming();
        helper.CloseBookFile(source);
        state.ResumeTiming();
    }
}

BENCHMARK(SofficeStart)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(ThroughWorkbook)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(ThroughCalc)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(ThroughCalcCellByCell)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
