// ASP result pages for a command of 200 columns: each of the kinds of page
// the tests hold golden copies of, generated from the page's snapshot and
// the command's columns in memory (the columns read once per page, as a
// generation reads them). Time per page. Run with
// --benchmark_repetitions=5 --benchmark_report_aggregates_only=true for
// medians.
#include <benchmark/benchmark.h>

#include <string>

#include "web/pagegen.h"

namespace {

using namespace webpages;

constexpr int kColumns = 200;

// Captions carry < and >, each default carries a double quote, and sizes run from 10 to 109, e.g.
// column 150 gets 60. The variable ids are 3 and 8.
CommandColumns ManyColumns() {
    CommandColumns c;
    for (int i = 0; i < kColumns; ++i) {
        CommandColumn column;
        column.caption = "列<" + std::to_string(i) + ">";
        column.realName = "COL" + std::to_string(i);
        column.size = 10 + i % 100;
        column.id = 100 + i;
        column.defaultValue = "既定値\"" + std::to_string(i);
        c.columns.push_back(std::move(column));
    }
    c.variableIds = {3, 8};
    return c;
}

// The shared result page; each benchmark copies it and changes only the fields its kind needs.
PageSpec BasePage() {
    PageSpec p;
    p.id = 1;
    p.pageType = kPageResult;
    p.title = "売上一覧";
    p.commandFile = "C:\\sites\\sales.kqf";
    p.commandName = "売上";
    p.fileName = "list.asp";
    p.dbKind = 1;
    p.server = "orcl";
    p.userId = "scott";
    p.password = "tiger";
    p.numOfPage = 10;
    return p;
}

// The columns are built once, but the callback copies all 200 into the generator's output on every
// iteration, inside the timing, as each generation reads them.
void Run(benchmark::State& state, PageSpec page, PageTree tree = {}) {
    const CommandColumns columns = ManyColumns();
    FormatSpec format;
    format.buttonCaptions = {"", "", "", "", "次へ", "前へ", "先頭", "最後"};
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A fresh context and generator per iteration, so no state carries over between pages.
        GenContext ctx;
        ctx.codeKind = kCodeAsp;
        CPageGen gen(page, tree, format, ctx, nullptr, nullptr,
                     [&](const PageSpec&, bool, CommandColumns* out) {
                         *out = columns;
                         return S_OK;
                     });
        const std::optional<std::string> text = gen.GenerateResultPage();
        // A missing or empty page stops the benchmark with an error rather than timing nothing.
        if (!text || text->empty()) {
            state.SkipWithError("no page");
            return;
        }
        bytes = text->size();
        benchmark::DoNotOptimize(text->data());
    }
    // bytes is the size of the last page generated.
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_OracleListWithLogon(benchmark::State& state) {
    PageSpec p = BasePage();
    p.login = true;
    Run(state, p);
}

void BM_OracleListConnectingItself(benchmark::State& state) {
    PageSpec p = BasePage();
    p.login = true;
    p.doConnect = true;
    Run(state, p);
}

// Changes dbKind, adds a managing server and sets the output to a form, with scripting off.
void BM_NecFormWithManagingServer(benchmark::State& state) {
    PageSpec p = BasePage();
    p.dbKind = 2;
    p.managingServer = "mgr";
    p.outputType = kOutputForm;
    p.useScript = false;
    Run(state, p);
}

void BM_SqlServerAspNetInsertTable(benchmark::State& state) {
    PageSpec p = BasePage();
    p.dbKind = 7;
    p.aspX = true;
    p.commandType = kCmdInsert;
    p.numOfPage = 3;
    Run(state, p);
}

void BM_IModeListWithTelephoneLink(benchmark::State& state) {
    PageSpec p = BasePage();
    p.framePattern = 5;
    PageTree tree;
    tree.conditions = {{0, 112}};
    Run(state, p, tree);
}

void BM_JPhoneUpdateRecord(benchmark::State& state) {
    PageSpec p = BasePage();
    p.framePattern = 7;
    p.commandType = kCmdUpdate;
    p.outputType = kOutputForm;
    Run(state, p);
}

}  // namespace

// Microseconds, since each iteration is a single page.
BENCHMARK(BM_OracleListWithLogon)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OracleListConnectingItself)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NecFormWithManagingServer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqlServerAspNetInsertTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IModeListWithTelephoneLink)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JPhoneUpdateRecord)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
