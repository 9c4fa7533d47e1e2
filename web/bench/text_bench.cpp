// Filling a template: CSrcCode::Replace on templates of 1, 10 and 100 MiB
// holding 10,000 placeholders, beside a plain copy of the same bytes (the
// floor any fill must pay), and MakeSelectOptions of 100,000 rows. Run with
// --benchmark_repetitions=5 --benchmark_report_aggregates_only=true for
// medians; bytes_per_second gives MB/s.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstring>
#include <string>

#include "com/safearray.h"
#include "ui/module.h"
#include "web/markup.h"
#include "web/srccode.h"

namespace {

constexpr int kPlaceholders = 10000;
constexpr const char* kPlaceholder = "{{Value}}";

// Lines of Japanese markup, with the placeholder spread evenly.
std::string MakeTemplate(std::size_t bytes) {
    const std::string line = "<tr><td>売上一覧 ソ表</td><td class=\"n\">12345</td></tr>\r\n";
    std::string text;
    text.reserve(bytes + line.size());
    const std::size_t every = bytes / kPlaceholders;
    std::size_t next = every;
    while (text.size() < bytes) {
        text += line;
        if (text.size() >= next) {
            text += kPlaceholder;
            next += every;
        }
    }
    return text;
}

void BM_Replace(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
    ui::Module module("bench");
    module.AddHtml(1, MakeTemplate(bytes));
    for (auto _ : state) {
        state.PauseTiming();
        web::CSrcCode code;
        code.Load(1, module);
        state.ResumeTiming();
        code.Replace(kPlaceholder, "値");
        benchmark::DoNotOptimize(code.GetCode().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_Replace)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_PlainCopy(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
    const std::string text = MakeTemplate(bytes);
    for (auto _ : state) {
        std::string copy(text.size(), '\0');
        std::memcpy(copy.data(), text.data(), text.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_PlainCopy)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_SelectOptions(benchmark::State& state) {
    const LONG rows = static_cast<LONG>(state.range(0));
    SAFEARRAYBOUND bounds[2] = {{3, 0}, {static_cast<ULONG>(rows), 0}};
    VARIANT values;
    values.vt = VT_ARRAY | VT_VARIANT;
    values.parray = SafeArrayCreate(VT_VARIANT, 2, bounds);
    for (LONG r = 0; r < rows; ++r) {
        VARIANT flag, text, value;
        flag.vt = VT_I2;
        flag.iVal = r % 7 == 0;
        text.vt = VT_BSTR;
        text.bstrVal = BSTR("東京都 <" + std::to_string(r) + ">");
        value.vt = VT_BSTR;
        value.bstrVal = BSTR(std::to_string(r));
        const VARIANT* fields[3] = {&flag, &text, &value};
        for (LONG f = 0; f < 3; ++f) {
            const LONG at[2] = {f, r};
            SafeArrayPutElement(values.parray, at, fields[f]);
        }
    }
    for (auto _ : state) {
        std::string options = web::MakeSelectOptions(values, rows, true);
        benchmark::DoNotOptimize(options.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * rows);
}
BENCHMARK(BM_SelectOptions)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

// The allocator keeps the memory it is given back, so that every run measures
// the copying and filling, not the kernel's first touch of fresh pages.
int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
