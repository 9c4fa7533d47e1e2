// An output of 1,000,000 rows of 10 values where the user waits for the
// saved book: the rows poked through the helper (text blocks typed as data)
// and saved as .xlsx, with and without the rows' formats pasted, streamed
// (constant memory) and held whole, beside libxlsxwriter writing the same
// values directly (the floor). Each run works in a child process so that
// its peak memory (peak_rss_mb) is its own. The goal: streamed within 1.3
// times the floor's time and twice its memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "spreadsheet/link/excelhelper.h"
#include "spreadsheet/link/workbooklink.h"
#include "workbook/xlsx.h"

namespace {

// WRITER_BENCH_ROWS gives a smaller output for a quick look.
const int kRows =
    std::getenv("WRITER_BENCH_ROWS") ? std::atoi(std::getenv("WRITER_BENCH_ROWS")) : 1000000;
constexpr int kColumns = 10;
constexpr int kBlockRows = 500;  // rows per poke, as the output's text blocks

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

std::filesystem::path Target(const char* name) {
    return std::filesystem::temp_directory_path() / (std::string("writer_bench_") + name + ".xlsx");
}

// Runs work in a child; the child's peak memory in MB, or -1 when it failed.
template <class Work>
double InChild(Work work) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(work() ? 0 : 1);
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1;
    }
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Floor(benchmark::State& state) {
    const bool stream = state.range(0) != 0;
    const auto file = Target("floor");
    double rss = 0;
    for (auto _ : state) {
        rss = InChild([&] {
            lxw_workbook_options opt{};
            opt.constant_memory = stream ? LXW_TRUE : LXW_FALSE;
            opt.use_zip64 = LXW_TRUE;
            lxw_workbook* book = workbook_new_opt(file.c_str(), &opt);
            lxw_worksheet* sheet = workbook_add_worksheet(book, "売上");
            for (int r = 0; r < kRows; ++r) {
                for (int c = 0; c < kColumns; ++c) {
                    const std::string v = Value(r, c);
                    if (c % 3 == 1) {
                        worksheet_write_string(sheet, r, c, v.c_str(), nullptr);
                    } else {
                        worksheet_write_number(sheet, r, c, std::stod(v), nullptr);
                    }
                }
            }
            return workbook_close(book) == LXW_NO_ERROR;
        });
        if (rss < 0) state.SkipWithError("the floor's book was not written");
    }
    state.counters["peak_rss_mb"] = rss;
    std::filesystem::remove(file);
}

void Poked(benchmark::State& state) {
    const bool stream = state.range(0) != 0;
    const bool formats = state.range(1) != 0;
    const auto file = Target("poked");
    double rss = 0;
    for (auto _ : state) {
        rss = InChild([&] {
            auto books = std::make_shared<wb::WorkbookSet>();
            CExcelHelper x(books);
            if (!x.OpenSheet("売上")) return false;
            if (formats) {
                // The record's formats, pasted over every block as the
                // output does for a page.
                CSheetCell cell;
                cell.m_style.m_font.Bold = LongVariant(1);
                cell.m_style.m_formatNumber.FormatNumber = TextVariant("#,##0.00");
                for (int c = 0; c < kColumns; ++c) x.ApplyCellStyle(cell, c, 0);
                x.CopyRange(0, 0, kColumns - 1, 0);
            }
            std::vector<std::vector<std::string>> block(kBlockRows,
                                                        std::vector<std::string>(kColumns));
            for (int top = 0; top < kRows; top += kBlockRows) {
                for (int r = 0; r < kBlockRows; ++r) {
                    for (int c = 0; c < kColumns; ++c) block[r][c] = Value(top + r, c);
                }
                if (!x.PokeBlock(0, top, block)) return false;
                if (formats && !x.PasteFormats(0, top, kColumns - 1, top + kBlockRows - 1)) {
                    return false;
                }
            }
            std::string error;
            return wb::SaveXlsx(*books->ActiveBook(), file.string(), error, nullptr, {stream});
        });
        if (rss < 0) state.SkipWithError("the poked book was not written");
    }
    state.counters["peak_rss_mb"] = rss;
    std::filesystem::remove(file);
}

BENCHMARK(Floor)
    ->ArgName("streamed")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Poked)
    ->ArgNames({"streamed", "formats"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
