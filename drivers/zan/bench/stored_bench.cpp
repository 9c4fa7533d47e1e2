// Stored commands at the sizes the format allows: reading one command of a
// flat file of many and building its SELECT with every slot in use, and
// rewriting a command in a file of many after its lines changed. Each runs
// at several sizes so that growth faster than the size shows.
#include <benchmark/benchmark.h>

#include <string>

#include "flatfixtures.h"
#include "testsupport/tempfolder.h"
#include "zan/commandbuffer.h"
#include "zan/querymodel.h"
#include "zan/selectbuilder.h"

namespace {

using namespace flatfix;

const KindLayout& Oracle() {
    for (const KindLayout& k : kKinds) {
        if (k.kind == DB_ORACLE) return k;
    }
    return kKinds[0];
}

// A file of `commands` table commands over eight joined tables of 30
// columns, each with `slots` slots of two condition lines.
std::string File(int commands, std::size_t slots) {
    const KindLayout& k = Oracle();
    FileLayout f;
    f.owners = {"OWNER"};
    for (int t = 0; t < 8; ++t) {
        f.tables.push_back({0, "TABLE" + std::to_string(t)});
        f.columnCounts.push_back(30);
        for (int c = 1; c <= 30; ++c) f.columns.push_back({t, c, "COLUMN" + std::to_string(c)});
    }
    std::vector<Join> joins;
    for (int t = 0; t < 8; ++t) joins.push_back({1, t, 1});
    std::vector<std::pair<std::size_t, Block>> blocks;
    for (std::size_t s = 0; s < slots; ++s) {
        Block b;
        b.table = static_cast<int>(s % 8);
        b.column = static_cast<int>(s % 30) + 1;
        b.type = 1;
        b.sort = s % 3 == 0 ? 1 : 0;
        b.lines = {{0, 0, 6, 0, "value " + std::to_string(s)}, {1, 0, 12, 1, "A%"}};
        blocks.push_back({s, b});
    }
    for (int c = 0; c < commands; ++c) {
        f.commands.push_back(TableRecord(k, 3, "C" + std::to_string(c), joins, blocks));
    }
    return FileBytes(k, f);
}

void BM_LoadAndBuild(benchmark::State& state) {
    const std::size_t slots = static_cast<std::size_t>(state.range(0));
    const std::string bytes = File(20, slots);
    const zan::SelectOptions options{"", true, true};
    for (auto _ : state) {
        zan::CommandModel model;
        zan::LoadFlatCommand(zan::kOracle, bytes, "C19", &model);
        zan::ApplyConditionValues(zan::kOracle, "B%\tC%\tD%", &model);
        benchmark::DoNotOptimize(
            zan::BuildCommandSelect(zan::kOracle, options, model, ZAN_QUERY_DATA));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadAndBuild)->RangeMultiplier(4)->Range(4, 254)->Complexity();

void BM_Modify(benchmark::State& state) {
    const int commands = static_cast<int>(state.range(0));
    testsupport::TempFolder dir;
    const std::string path = (dir / "c.kqf").string();
    testsupport::WriteFileBytes(path, File(commands, 20));
    std::size_t length = 0;
    zan::CommandInfo(zan::kOracle, path.c_str(), "C0", nullptr, &length);
    std::string buffer(length, '\0');
    zan::CommandInfo(zan::kOracle, path.c_str(), "C0", buffer.data(), &length);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            zan::ModifyCommand(zan::kOracle, path.c_str(), "C0", buffer.data(), buffer.size()));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Modify)->RangeMultiplier(4)->Range(1, 255)->Complexity();

}  // namespace

BENCHMARK_MAIN();
