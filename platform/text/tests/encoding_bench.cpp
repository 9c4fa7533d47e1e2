/*
 * Measures CP932 encoding, decoding and CP932 byte counting over one shared sample text, reporting
 * throughput as bytes processed per iteration.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "text/encoding.h"

namespace {

const std::string& SampleText() {
    // Built once on first use, so the text is never rebuilt inside the timed loops.
    static const std::string text = [] {
        std::string s;
        for (int i = 0; i < 100; ++i) s += "社員番号ｼｬｲﾝ EMPLOYEE_ID ①㈱ ";
        return s;
    }();
    return text;
}

void BM_Utf8ToCp932(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Utf8ToCp932(SampleText()));
    // Throughput counts UTF-8 input bytes.
    state.SetBytesProcessed(state.iterations() * SampleText().size());
}
BENCHMARK(BM_Utf8ToCp932);

void BM_Cp932ToUtf8(benchmark::State& state) {
    // Encoded once before timing; the dereference requires the whole sample to be encodable.
    const std::string cp = *Utf8ToCp932(SampleText());
    for (auto _ : state) benchmark::DoNotOptimize(Cp932ToUtf8(cp));
    // Counted in CP932 bytes, so this rate is measured against a different byte count than the
    // UTF-8 benchmarks.
    state.SetBytesProcessed(state.iterations() * cp.size());
}
BENCHMARK(BM_Cp932ToUtf8);

void BM_Cp932ByteCount(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Cp932ByteCount(SampleText()));
    state.SetBytesProcessed(state.iterations() * SampleText().size());
}
BENCHMARK(BM_Cp932ByteCount);

}  // namespace

BENCHMARK_MAIN();
