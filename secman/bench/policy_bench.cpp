// What a connect costs: loading a policy file of many users and data sources,
// and logging a user on to one data source. Loading reads the header and the
// user list; a logon reads only its data source and finds names through an
// index, so it should not grow with the number of users or data sources.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "com/classtable.h"
#include "secman/datasource.h"
#include "secman/policy.h"
#include "storage/storage.h"

namespace {

constexpr LONG kUsersPerSource = 10;

template <class I>
ComPtr<I> Make(REFCLSID clsid) {
    ComPtr<I> p;
    CoCreateInstance(clsid, nullptr, CLSCTX_ALL, I::kIid, p.put_void());
    return p;
}

std::string Name(const char* prefix, long i) {
    return prefix + std::to_string(i);
}

// The files made for the run, by their sizes; removed when it ends.
std::map<std::pair<long, long>, std::string>& Files() {
    static std::map<std::pair<long, long>, std::string> files;
    return files;
}

// A policy file of users and sources, each source admitting ten users and
// one table; written once per size and kept for the run.
const std::string& PolicyFile(long users, long sources) {
    auto& path = Files()[{users, sources}];
    if (!path.empty()) return path;
    path = (std::filesystem::temp_directory_path() /
            ("policy_bench_" + std::to_string(::getpid()) + "_" + std::to_string(users) + "_" +
             std::to_string(sources) + ".qsm"))
               .string();
    auto policy = Make<IDBPolicy>(CLSID_DBPolicy);
    LONG ret = 0;
    policy->SetAccount(BSTR("admin"), BSTR("secret"), &ret);
    for (long u = 0; u < users; ++u) {
        policy->AddUser(BSTR(Name("user", u).c_str()), BSTR("pw"), &ret);
    }
    for (long s = 0; s < sources; ++s) {
        const std::string name = Name("ds", s);
        policy->AddDataSource(BSTR(name.c_str()), &ret);
        ComPtr<IDispatch> d;
        policy->GetDataSourceInfo(BSTR(name.c_str()), d.put());
        auto source = d.As<IDataSourceInfo>();
        for (LONG k = 0; k < kUsersPerSource; ++k) {
            source->AddUser(BSTR(Name("user", (s * kUsersPerSource + k) % users).c_str()), &ret);
        }
        source->AddTable(BSTR("SCOTT"), BSTR("EMP"), BSTR("社員"), &ret);
        source->put_Server(BSTR("srv"));
    }
    auto persist = policy.As<IPersistStorage>();
    StgSaveToPath(path.c_str(), [&](IStorage* stg) { return persist->Save(stg, TRUE); });
    return path;
}

ComPtr<IDBPolicy> Load(const std::string& path, ComPtr<IStorage>* file) {
    StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE,
                   nullptr, 0, file->put());
    auto policy = Make<IDBPolicy>(CLSID_DBPolicy);
    auto persist = policy.As<IPersistStorage>();
    persist->InitNew(nullptr);
    persist->Load(file->get());
    return policy;
}

// The last data source, and a user it admits.
void LastSource(long users, long sources, std::string* source, std::string* user) {
    *source = Name("ds", sources - 1);
    *user = Name("user", ((sources - 1) * kUsersPerSource) % users);
}

void BM_Load(benchmark::State& state) {
    const std::string& path = PolicyFile(state.range(0), state.range(1));
    for (auto _ : state) {
        ComPtr<IStorage> file;
        auto policy = Load(path, &file);
        benchmark::DoNotOptimize(policy.get());
    }
}

// What the data object does at every connect: load, then log on.
void BM_LoadAndLogin(benchmark::State& state) {
    const std::string& path = PolicyFile(state.range(0), state.range(1));
    std::string source, user;
    LastSource(state.range(0), state.range(1), &source, &user);
    for (auto _ : state) {
        ComPtr<IStorage> file;
        auto policy = Load(path, &file);
        ComPtr<IDispatch> d;
        LONG ret = 0;
        policy->LoginUser(BSTR(source.c_str()), BSTR(user.c_str()), BSTR("pw"), d.put(), &ret);
        if (!ret) state.SkipWithError("the logon was refused");
    }
}

// The logon alone, on a policy loaded once and with its data source read.
void BM_LoginUser(benchmark::State& state) {
    const std::string& path = PolicyFile(state.range(0), state.range(1));
    std::string source, user;
    LastSource(state.range(0), state.range(1), &source, &user);
    ComPtr<IStorage> file;
    auto policy = Load(path, &file);
    for (auto _ : state) {
        ComPtr<IDispatch> d;
        LONG ret = 0;
        policy->LoginUser(BSTR(source.c_str()), BSTR(user.c_str()), BSTR("pw"), d.put(), &ret);
        if (!ret) state.SkipWithError("the logon was refused");
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (long users : {100, 1000, 10000}) {
        for (long sources : {10, 100, 1000}) b->Args({users, sources});
    }
    b->ArgNames({"users", "sources"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Load)->Apply(Sizes);
BENCHMARK(BM_LoadAndLogin)->Apply(Sizes);
BENCHMARK(BM_LoginUser)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [size, path] : Files()) std::filesystem::remove(path);
    return 0;
}
