// The page interpreter: compiling the largest page the generators write (an
// ASP.NET insert table of 3 x 200 fields), and a generated list page run in
// process against a component of 20 rows in memory, with the intrinsic
// objects of a request, beside reading the same result as a static file.
// Allocations are counted per iteration. Run with
// --benchmark_repetitions=5 --benchmark_report_aggregates_only=true.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

#include "com/classtable.h"
#include "com/safearray.h"
#include "testsupport/settingsfolders.h"
#include "text/ascii.h"
#include "web/guids.h"
#include "web/pagegen.h"
#include "webhost/asp.h"
#include "webhost/script.h"

namespace {

// Counts every call to the replaced operator new in the whole process; relaxed order is enough
// because only the total is read.
std::atomic<long long> g_allocations{0};

}  // namespace

// A zero-byte request asks malloc for 1 byte, so operator new still returns a distinct non-null
// pointer; on failure it throws bad_alloc.
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Both deletes free with std::free, matching the malloc in operator new.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace webpages;

// Used both as the page size and as RecordCount in RowsCommand, so one page shows rows 0 to 19.
constexpr int kRows = 20;

// The spec is taken by value, so the caller's fields are kept and only the shared ones are
// overwritten; column i gets size 10 + i % 100, so column 150 gets size 60.
std::string Generate(PageSpec page, int columns) {
    CommandColumns cols;
    for (int i = 0; i < columns; ++i) {
        CommandColumn c;
        c.caption = "列" + std::to_string(i);
        c.realName = "COL" + std::to_string(i);
        c.size = 10 + i % 100;
        c.id = 100 + i;
        cols.columns.push_back(std::move(c));
    }
    page.id = 1;
    page.pageType = kPageResult;
    page.title = "売上一覧";
    page.commandFile = "C:\\sites\\sales.kqf";
    page.commandName = "売上";
    page.fileName = "list.asp";
    page.server = "orcl";
    FormatSpec format;
    format.buttonCaptions = {"", "", "", "", "次へ", "前へ", "先頭", "最後"};
    GenContext ctx;
    ctx.codeKind = kCodeAsp;
    PageTree tree;
    CPageGen gen(page, tree, format, ctx, nullptr, nullptr,
                 [&](const PageSpec&, bool, CommandColumns* out) {
                     *out = cols;
                     return S_OK;
                 });
    return gen.GenerateResultPage().value_or("");
}

// The Command as the list page calls it, over 20 rows of two columns.
class RowsCommand final : public ComImpl<IDispatch> {
  public:
    // Only names[0] is matched, case-insensitively, and ids follow kNames order from 1:
    // RecordCount is 1, Move 2, MoveNext 3, ColumnName 4, Value 5.
    HRESULT GetIDsOfNames(REFIID, const char* const* names, UINT, LCID, DISPID* ids) override {
        static const char* const kNames[] = {"RecordCount", "Move", "MoveNext", "ColumnName",
                                             "Value",       "Open", "Execute",  "Close"};
        for (DISPID i = 0; i < 8; ++i) {
            if (EqualsAsciiNoCase(kNames[i], names[0])) {
                ids[0] = i + 1;
                return S_OK;
            }
        }
        ids[0] = 100;  // every other member is a put or a call that succeeds
        return S_OK;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT* result, EXCEPINFO*,
                   UINT*) override {
        switch (id) {
            case 1:
                if (result) *result = LongVariant(kRows);
                return S_OK;
            case 2:
                // rgvarg holds arguments in reverse order, so with two arguments rgvarg[1] is the
                // first one; any other shape moves back to row 0.
                row_ = p->cArgs == 2 && p->rgvarg[1].vt == VT_I4 ? p->rgvarg[1].lVal : 0;
                return S_OK;
            case 3:
                ++row_;
                return S_OK;
            case 4:
                if (result) *result = Texts({"コード", "名前"});
                return S_OK;
            case 5:
                // For row_ 0 this gives {"1", "品目<0>"}; the angle brackets let the check in
                // BM_ListPageInProcess see whether the page escapes values.
                if (result)
                    *result =
                        Texts({std::to_string(row_ + 1), "品目<" + std::to_string(row_) + ">"});
                return S_OK;
            default:
                if (result) *result = LongVariant(0);
                return S_OK;
        }
    }

  private:
    // Builds a zero-based vector of VARIANTs and stores each text at index 0, 1, and so on.
    static VARIANT Texts(std::initializer_list<std::string> texts) {
        VARIANT v;
        v.vt = VT_ARRAY | VT_VARIANT;
        v.parray = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(texts.size()));
        LONG i = 0;
        for (const std::string& t : texts) {
            VARIANT e = TextVariant(t);
            SafeArrayPutElement(v.parray, &i, &e);
            ++i;
        }
        return v;
    }
    LONG row_ = 0;
};

class RowsFactory final : public ComImpl<IClassFactory> {
  public:
    // Each CreateInstance makes a new RowsCommand, so every page run starts with row_ at 0.
    HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override {
        return MakeComObject<RowsCommand>()->QueryInterface(riid, ppv);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

void BM_CompileLargestGeneratedPage(benchmark::State& state) {
    PageSpec p;
    p.dbKind = 7;
    p.aspX = true;
    p.commandType = kCmdInsert;
    p.numOfPage = 3;
    const std::string text = Generate(p, 200);
    // Allocations are counted from here, so text generation is left out; kAvgIterations divides
    // the total by the number of iterations, giving allocations per compile.
    long long before = g_allocations.load();
    for (auto _ : state) {
        webhost::CompileError e;
        auto page = webhost::CompilePage(text, "insert.aspx", &e);
        if (!page) state.SkipWithError(e.Text().c_str());
        benchmark::DoNotOptimize(page.get());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}

struct ListFixture {
    // The ProgID maps to the class in a settings store of its own; the
    // class itself is the one registered in this process.
    testsupport::SettingsFolders folders;
    std::shared_ptr<const webhost::CompiledPage> page;
    std::shared_ptr<webhost::AspSession> session = std::make_shared<webhost::AspSession>();
    std::shared_ptr<webhost::ItemStore> application = std::make_shared<webhost::ItemStore>();
    // The page runs with the temporary directory as its site root.
    std::filesystem::path root = std::filesystem::temp_directory_path();
    std::string text;
    // Filled by CoRegisterClassObject and used by the destructor to revoke the class object.
    DWORD cookie = 0;

    ListFixture() {
        PageSpec p;
        p.dbKind = 1;
        p.numOfPage = kRows;
        text = Generate(p, 2);
        webhost::CompileError e;
        page = webhost::CompilePage(text, "list.asp", &e);
        RegisterServerClass(CLSID_Command, "QorWeb.Command", "libQorWebRuntime.so");
        CoRegisterClassObject(CLSID_Command, MakeComObject<RowsFactory>().get(),
                              CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    }
    ~ListFixture() { CoRevokeClassObject(cookie); }

    std::string RunOnce() {
        webhost::AspRequest request;
        request.path = "/list.asp";
        request.serverVariables = {{"REQUEST_METHOD", "GET"}, {"HTTP_HOST", "127.0.0.1"}};
        webhost::AspResponse response;
        webhost::AspPage site(root, std::move(request), response, session, application);
        webhost::ScriptError error;
        webhost::RunPage(*page, site, &error);
        site.EndPage();
        return std::move(response.body);
    }
};

void BM_ListPageInProcess(benchmark::State& state) {
    // Each benchmark builds its own fixture, so the class is registered and revoked once per run.
    ListFixture f;
    if (!f.page) {
        state.SkipWithError("the list page does not compile");
        return;
    }
    // A warm-up run outside the timed loop checks the output and supplies the bytes counter.
    std::string body = f.RunOnce();
    // Row 19 is the last of the 20 rows, and its name must come out as 品目&lt;19&gt;, which shows
    // every row was written and its value was escaped.
    if (body.find("品目&lt;19&gt;") == std::string::npos) {
        state.SkipWithError("the rows are not on the page");
        return;
    }
    long long before = g_allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(f.RunOnce().size());
    state.counters["bytes"] = static_cast<double>(body.size());
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}

void BM_SameResultAsStaticFile(benchmark::State& state) {
    ListFixture f;
    const std::filesystem::path file =
        f.root / ("webhost_bench_" + std::to_string(getpid()) + ".htm");
    // The file holds exactly the body the list page answers, so both benchmarks deliver the same
    // bytes.
    std::ofstream(file, std::ios::binary) << f.RunOnce();
    long long before = g_allocations.load();
    for (auto _ : state) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        benchmark::DoNotOptimize(s.str().size());
    }
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
    std::filesystem::remove(file);
}

}  // namespace

BENCHMARK(BM_CompileLargestGeneratedPage)->Unit(benchmark::kMicrosecond);
// Both benchmarks run the same fixed 10,000 iterations, so their averaged allocation counts cover
// the same amount of work.
BENCHMARK(BM_ListPageInProcess)->Unit(benchmark::kMicrosecond)->Iterations(10000);
BENCHMARK(BM_SameResultAsStaticFile)->Unit(benchmark::kMicrosecond)->Iterations(10000);

BENCHMARK_MAIN();
