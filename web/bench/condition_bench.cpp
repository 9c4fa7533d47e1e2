// Condition pages for a command of 50 variables with 1,000 fixed choices
// each, from a definition in memory handed over as a generation reads it
// (its copy is not timed), beside the floor: the same 50,000 options written by the
// option builder alone. Time per page. Run with
// --benchmark_repetitions=5 --benchmark_report_aggregates_only=true for
// medians.
#include <benchmark/benchmark.h>

#include <string>

#include "com/safearray.h"
#include "web/markup.h"
#include "web/pagegen.h"

namespace {

using namespace webpages;

constexpr int kVariables = 50;
constexpr int kChoices = 1000;

VARIANT Choices() {
    SAFEARRAYBOUND bounds[2] = {{3, 0}, {kChoices, 0}};
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
    for (LONG r = 0; r < kChoices; ++r) {
        VARIANT selected, text, value;
        selected.vt = VT_BOOL;
        selected.boolVal = r == 0 ? VARIANT_TRUE : VARIANT_FALSE;
        text.vt = VT_BSTR;
        // Appended in place: GCC 12 reports false overflows on the
        // concatenation in a Release build.
        const std::string number = std::to_string(r);
        std::string shown = "選択肢<";
        shown += number;
        shown += '>';
        std::string sent = "V";
        sent += number;
        text.bstrVal = BSTR(shown);
        value.vt = VT_BSTR;
        value.bstrVal = BSTR(sent);
        const VARIANT* fields[3] = {&selected, &text, &value};
        for (LONG f = 0; f < 3; ++f) {
            const LONG at[2] = {f, r};
            SafeArrayPutElement(array, at, fields[f]);
        }
    }
    VARIANT v;
    v.vt = VT_ARRAY | VT_VARIANT;
    v.parray = array;
    return v;
}

CommandDefinition ManyVariables() {
    CommandDefinition d;
    d.variablesRead = true;
    // Arrays of their own, as the Command component hands them out.
    for (int i = 0; i < kVariables; ++i) {
        ConditionVariable v;
        v.id = i + 1;
        v.name = "条件";
        v.name += std::to_string(i);
        v.op.push_back('=');
        v.choices = Choices();
        v.choiceRows = kChoices;
        d.variables.push_back(std::move(v));
    }
    return d;
}

void Run(benchmark::State& state, long framePattern, long codeKind) {
    PageSpec page;
    page.id = 1;
    page.pageType = kPageCondition;
    page.title = "検索";
    page.commandFile = "C:\\sites\\sales.kqf";
    page.commandName = "売上";
    page.framePattern = framePattern;
    PageTree tree;
    const FormatSpec format;
    std::size_t bytes = 0;
    for (auto _ : state) {
        // The reading is not what is measured.
        state.PauseTiming();
        CommandDefinition read = ManyVariables();
        state.ResumeTiming();
        GenContext ctx;
        ctx.codeKind = codeKind;
        CPageGen gen(page, tree, format, ctx, nullptr, nullptr, nullptr,
                     [&](const PageSpec&, const DefinitionRequest&, CommandDefinition* out) {
                         *out = std::move(read);
                         return S_OK;
                     });
        const std::optional<std::string> text = gen.GenerateConditionPage();
        if (!text || text->empty()) {
            state.SkipWithError("no page");
            return;
        }
        bytes = text->size();
        benchmark::DoNotOptimize(text->data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_AspStandardPage(benchmark::State& state) {
    Run(state, 0, kCodeAsp);
}
void BM_IModePage(benchmark::State& state) {
    Run(state, 5, kCodeAsp);
}
void BM_SmartphonePage(benchmark::State& state) {
    Run(state, 9, kCodeAsp);
}

// The fields alone, from a definition read once: what the page adds to
// the options.
void BM_FieldsAlone(benchmark::State& state) {
    const CommandDefinition definition = ManyVariables();
    PageSpec page;
    page.pageType = kPageCondition;
    const PageTree tree;
    const FormatSpec format;
    std::size_t bytes = 0;
    for (auto _ : state) {
        GenContext ctx;
        ctx.codeKind = kCodeAsp;
        CPageGen gen(page, tree, format, ctx);
        std::string out;
        gen.MakeConditionParagraphs(definition, out);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The floor: only the options, from the same 50 arrays.
void BM_OptionsAlone(benchmark::State& state) {
    const CommandDefinition definition = ManyVariables();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out;
        for (const ConditionVariable& v : definition.variables) {
            out += web::MakeSelectOptions(v.choices, v.choiceRows, true);
        }
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_AspStandardPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IModePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmartphonePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FieldsAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptionsAlone)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
