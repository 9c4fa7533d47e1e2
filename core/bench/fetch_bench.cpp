// Fetching through the API object: a million rows of ten columns from the
// test driver module, each taken with FetchSjis and appended to a result set,
// as rows per second and as allocations per row.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "api/qorapi.h"
#include "com/classtable.h"
#include "com/safearray.h"
#include "core/querydata.h"
#include "settings/registry.h"
#include "testmodule.h"
#include "testsupport/settingsfolders.h"

namespace {

// Counts every call of the replacement operator new below, with relaxed ordering because only
// totals are read. The benchmark reads it before and after the fetch loop and divides the
// difference by the number of rows.
std::atomic<std::uint64_t> allocations{0};

}  // namespace

// Every allocation of the process counts, the libraries' too.
void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // A size of zero is turned into one byte, so a null from malloc can only mean failure, and
    // failure throws std::bad_alloc.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the replacement new comes from malloc, so both deletes return it with std::free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// The script holds only kDistinctRows distinct rows and is asked through repeatRows for kRows rows
// in all. The fetch loop checks that exactly kRows arrive.
constexpr std::uint64_t kRows = 1000000;
constexpr int kDistinctRows = 64;

struct Column {
    const char* name;
    // Sizes include the terminator, so the result-set column gets one byte less. For example,
    // NAME's 41 becomes a length of 40.
    std::int32_t size;  // CP932 bytes with the terminator
};
const Column kColumns[] = {
    {"ID", 11},       {"CODE", 9},   {"NAME", 41}, {"KANA", 41},   {"ZIP", 9},
    {"ADDRESS", 121}, {"PHONE", 17}, {"BORN", 11}, {"AMOUNT", 13}, {"NOTE", 201},
};

// Returns ten values in the order of kColumns, one for each column added to the script.
std::vector<std::string> RowValues(int i) {
    const std::string n = std::to_string(i);
    return {n,
            "C" + std::to_string(100000 + i),
            i % 2 ? "山田 太郎" : "佐々木 花子",
            i % 2 ? "ﾔﾏﾀﾞ ﾀﾛｳ" : "ｻｻｷ ﾊﾅｺ",
            "100-" + std::to_string(1000 + i),
            "東京都千代田区丸の内一丁目" + n + "番地",
            "03-" + std::to_string(1000 + i) + "-0000",
            "1980-01-" + std::to_string(10 + i % 20),
            std::to_string(i * 37) + ".50",
            "次回の訪問は午前中を希望。Deliver before noon."};
}

template <class I>
ComPtr<I> Make(REFCLSID clsid) {
    ComPtr<I> p;
    CoCreateInstance(clsid, nullptr, CLSCTX_ALL, I::kIid, p.put_void());
    return p;
}

void BM_FetchSjisIntoResultSet(benchmark::State& state) {
    testsupport::SettingsFolders settings;
    RegSetString(HKEY_LOCAL_MACHINE, qorapi::kVantorKey, qorapi::kDriverFolderValue,
                 ZAN_TEST_MODULES);
    zantest::TestModule module(zantest::ModulePath("qorapio.so"));
    zantest::Script script(module);
    script.reset(DB_ORACLE);
    script.recordCalls(0);
    for (const Column& c : kColumns) script.addColumn(c.name, c.size, 1, -1);
    for (int i = 0; i < kDistinctRows; ++i) {
        const std::vector<std::string> values = RowValues(i);
        std::vector<const char*> texts;
        for (const std::string& v : values) texts.push_back(v.c_str());
        script.addRow(texts.data(), static_cast<std::uint32_t>(texts.size()));
    }
    script.repeatRows(kRows);

    ComPtr<qorapi::CQorApi> api = MakeComObject<qorapi::CQorApi>();
    LONG ret = ZAN_ERROR;
    api->put_DBKind(DB_ORACLE);
    api->Connect(BSTR("db"), BSTR("scott"), BSTR("tiger"), BSTR(), &ret);
    if (ret != ZAN_OK) {
        state.SkipWithError("no connection");
        return;
    }

    double allocationsPerRow = 0;
    for (auto _ : state) {
        // A new result set is built for each iteration while timing is paused, so only the
        // FetchSjis and AddRecord loop is timed.
        state.PauseTiming();
        auto rs = Make<IQueryData>(CLSID_QueryData);
        rs->put_DBKind(DB_ORACLE);
        for (const Column& c : kColumns) {
            auto column = Make<IQueryColumn>(CLSID_QueryColumn);
            column->put_ColumnName(BSTR(c.name));
            column->put_Length(c.size - 1);
            LONG index = -1;
            rs->AddColumn(column.get(), &index);
        }
        rs->Init();
        VARIANT sizes;
        api->QuerySQL(ZAN_TRCTL_AUTO, BSTR("SELECT * FROM T"), &sizes, nullptr, nullptr, nullptr,
                      nullptr, &ret);
        std::vector<LONG> sizeList;
        for (LONG i = 0; i < static_cast<LONG>(std::size(kColumns)); ++i) {
            LONG size = 0;
            // sizes carries a safe array of one size per column, read here by index into the list
            // that SjisRowCapacity takes.
            SafeArrayGetElement(sizes.parray, &i, &size);
            sizeList.push_back(size);
        }
        // One buffer sized for the widest possible row is reused by every fetch, so the loop
        // itself needs no buffer of its own.
        std::string row(qorapi::SjisRowCapacity(sizeList), '\0');
        // The count is taken before timing resumes, so allocations made in setup are left out of
        // the per-row figure.
        const std::uint64_t before = allocations.load();
        state.ResumeTiming();

        std::uint64_t fetched = 0;
        for (;;) {
            api->FetchSjis(row.data(), static_cast<ULONG>(row.size()), &ret);
            // ZAN_CONTINUE means a row was filled. Any other code ends the loop, and only ZAN_END
            // after kRows rows counts as success.
            if (ret != ZAN_CONTINUE) break;
            LONG index = -1;
            rs->AddRecord(row.data(), static_cast<ULONG>(row.size()), &index);
            ++fetched;
        }

        state.PauseTiming();
        // The count is divided by kRows rather than by the rows fetched. If fewer rows come, the
        // next line skips the run with an error.
        allocationsPerRow = static_cast<double>(allocations.load() - before) / kRows;
        if (ret != ZAN_END || fetched != kRows) state.SkipWithError("the rows did not all come");
        // The result set is released while timing is paused, so freeing a million records is not
        // timed.
        rs = nullptr;
        state.ResumeTiming();
    }
    // The rate counter multiplies kRows by the iterations and divides by the time. For example,
    // three iterations of 2 s give 3,000,000 / 6 = 500,000 rows/s.
    state.counters["rows/s"] =
        benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["allocations/row"] = allocationsPerRow;
    api->Disconnect(&ret);
}
BENCHMARK(BM_FetchSjisIntoResultSet)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
