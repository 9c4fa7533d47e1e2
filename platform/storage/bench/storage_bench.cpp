// Saving and reopening a compound file of 10,000 streams of mixed sizes, laid
// out like a large command file: 100 storages of 100 streams each.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "storage/storage.h"
#include "testsupport/tempfolder.h"

namespace {

// Every sub-element is opened for reading only, with exclusive sharing.
constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr int kStorages = 100;
constexpr int kStreamsEach = 100;

// Mostly small streams below the 4096-byte cut-off, every fourth above it.
std::size_t SizeOf(int i) {
    // Every fourth index lies from 4096 to 34095 bytes, the rest below 4000: i = 4 gives 4096 +
    // 31676 % 30000 = 5772, i = 1 gives 131; all stay within the 64 KiB payload.
    return i % 4 == 0 ? 4096 + (i * 7919) % 30000 : (i * 131) % 4000;
}

// Returns the bytes the streams report as written, or 0 when the file cannot be created.
std::uint64_t Save(const std::string& path) {
    std::vector<char> payload(64 * 1024, 'x');
    std::uint64_t bytes = 0;
    ComPtr<IStorage> root;
    if (FAILED(StgCreateDocfile(path.c_str(), kCreate | STGM_TRANSACTED, 0, root.put()))) return 0;
    for (int s = 0; s < kStorages; ++s) {
        ComPtr<IStorage> sub;
        std::string name = "Command" + std::to_string(s + 1);
        root->CreateStorage(name.c_str(), kCreate, 0, 0, sub.put());
        for (int k = 0; k < kStreamsEach; ++k) {
            ComPtr<IStream> stm;
            std::string sname = "Column" + std::to_string(k + 1);
            sub->CreateStream(sname.c_str(), kCreate, 0, 0, stm.put());
            ULONG n = static_cast<ULONG>(SizeOf(s * kStreamsEach + k));
            stm->Write(payload.data(), n, &n);
            bytes += n;
        }
    }
    // Nothing reaches the file before this commit, since the root is transacted.
    root->Commit(STGC_DEFAULT);
    return bytes;
}

// Opens the file and reads `every`-th stream (0: none).
std::uint64_t Open(const std::string& path, int every) {
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorage(path.c_str(), nullptr,
                              STGM_READ | STGM_SHARE_DENY_NONE | STGM_TRANSACTED, nullptr, 0,
                              root.put()))) {
        return 0;
    }
    std::vector<char> buf(64 * 1024);
    std::uint64_t bytes = 0;
    // With every 0 the loop never runs, so only opening the root is timed and the result is 1.
    for (int s = 0; every && s < kStorages; ++s) {
        ComPtr<IStorage> sub;
        std::string name = "Command" + std::to_string(s + 1);
        root->OpenStorage(name.c_str(), nullptr, kRead, nullptr, 0, sub.put());
        // every 1 reads all 100 streams of a storage; every 100 reads only "Column1".
        for (int k = 0; k < kStreamsEach; k += every) {
            ComPtr<IStream> stm;
            std::string sname = "Column" + std::to_string(k + 1);
            sub->OpenStream(sname.c_str(), nullptr, kRead, 0, stm.put());
            ULONG n = 0;
            stm->Read(buf.data(), static_cast<ULONG>(buf.size()), &n);
            bytes += n;
        }
    }
    // The +1 separates a successful open that read nothing from the 0 of a failed open.
    return bytes + 1;
}

void BM_Save10000Streams(benchmark::State& state) {
    testsupport::TempFolder dir;
    const std::string path = dir / "bench.kqf";
    std::uint64_t bytes = 0;
    // Each iteration writes the same path again; STGM_CREATE replaces the previous file.
    for (auto _ : state) bytes = Save(path);
    state.counters["streams"] = kStorages * kStreamsEach;
    state.counters["MB"] = double(bytes) / 1e6;
    // The file size beside the payload MB shows what the format adds on top of the stream bytes.
    state.counters["file_MB"] = double(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_Save10000Streams)->Unit(benchmark::kMillisecond);

void BM_Reopen(benchmark::State& state) {
    testsupport::TempFolder dir;
    const std::string path = dir / "bench.kqf";
    // The file is written once, before the timed loop, so only opening and reading are measured.
    Save(path);
    const int every = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(Open(path, every));
}
// 0: open only; 1: open and read every stream; 100: one stream per storage.
BENCHMARK(BM_Reopen)->Arg(0)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
