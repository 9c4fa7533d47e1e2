// The security policy at the sizes of a large site: a connect through a
// policy file whose data source and named alias set cover many tables with
// fixed conditions, and the alias rows 600 to 604 that a web server hands a
// client for the whole set. Both should grow with the number of tables, not
// with its square.
#include <benchmark/benchmark.h>

#include <string>

#include "api/arrays.h"
#include "api/binding.h"
#include "com/classtable.h"
#include "core/guids.h"
#include "core/logoninfo.h"
#include "core/vantordata.h"
#include "policyfiles.h"
#include "settings/profile.h"
#include "settings/registry.h"
#include "testmodule.h"
#include "testsupport/settingsfolders.h"

namespace {

constexpr int kColumns = 10;

// Owners of 50 tables each; every table with its columns, a condition of the
// set and a fixed condition of the data source.
policytest::Policy LargePolicy(int tables) {
    // Starts from the sales source and replaces its first user's table list with a single entry of
    // two empty names.
    policytest::Source s = policytest::SalesSource();
    s.users[0].tables = {{"", ""}};
    s.aliasSet = "基本";
    policytest::AliasSet basic{"基本", {}, {}};
    for (int t = 0; t < tables; ++t) {
        // Each owner covers 50 consecutive tables: t = 0 to 49 fall under OWNER0, and t = 120
        // falls under OWNER2.
        const std::string owner = "OWNER" + std::to_string(t / 50);
        const std::string table = "T" + std::to_string(t);
        policytest::AliasTable entry{owner, table, "表" + std::to_string(t), {}};
        for (int c = 0; c < kColumns; ++c) {
            entry.columns.push_back({"C" + std::to_string(c), "列" + std::to_string(c), 1, {}});
        }
        basic.tables.push_back(entry);
        // Every table gets one set condition on C1 and one fixed condition of the data source on
        // C2, so conditions grow linearly with the table count.
        basic.conditions.push_back({owner, table, "C1", "1", 0, 0});
        s.fixed.push_back({owner, table, "C2", "2", 0, 0});
    }
    // The named set is a full copy of the basic set under another name. The constructor's
    // ApplyName entry selects it, so the connect applies a set as large as the basic one.
    policytest::AliasSet named = basic;
    named.name = "営業部";
    return {{s}, {basic, named}};
}

// Members are built in declaration order, so settings exists before file uses settings.root(). The
// constructor body runs after the module and script are built.
struct Site {
    explicit Site(int tables) {
        RegSetString(HKEY_LOCAL_MACHINE, qorapi::kVantorKey, qorapi::kDriverFolderValue,
                     ZAN_TEST_MODULES);
        script.reset(DB_ORACLE);
        script.recordCalls(0);
        policytest::WritePolicy(file, LargePolicy(tables));
        // AliasInfo.ini in the module folder names the policy file and the alias set to apply.
        const std::string ini = (settings.module() / "AliasInfo.ini").string();
        WritePrivateProfileString("Alias", "AliasFileName", file.c_str(), ini.c_str());
        WritePrivateProfileString("Alias", "ApplyName", "営業部", ini.c_str());
    }
    // Connected through the policy, or without one to compare.
    ComPtr<IVantorData> Connected(bool policy = true) {
        ComPtr<IVantorData> data;
        CoCreateInstance(CLSID_VantorData, nullptr, CLSCTX_ALL, IVantorData::kIid, data.put_void());
        if (policy) {
            data->put_PolicyFile(BSTR(file.string()));
        } else {
            // Without a policy, this removes the AliasInfo.ini the constructor wrote and sets the
            // DB kind directly. After such a call, this Site no longer has that file.
            std::filesystem::remove(settings.module() / "AliasInfo.ini");
            data->put_DBKind(DB_ORACLE);
        }
        ComPtr<ILogonInfo> logon;
        CoCreateInstance(CLSID_LogonInfo, nullptr, CLSCTX_ALL, ILogonInfo::kIid, logon.put_void());
        logon->put_Server(BSTR("営業"));
        logon->put_UserID(BSTR("tanaka"));
        logon->put_Password(BSTR("pw"));
        LONG result = 0, ok = 0;
        data->ConnectOnly(logon.get(), &result, &ok);
        // Returns null when ConnectOnly reports failure, and every caller checks for that before
        // going on.
        return ok ? data : nullptr;
    }

    testsupport::SettingsFolders settings;
    zantest::TestModule module{zantest::ModulePath("qorapio.so")};
    zantest::Script script{module};
    std::filesystem::path file = settings.root() / "large.pol";
};

void BM_ConnectWithNamedAliasSet(benchmark::State& state) {
    Site site(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ComPtr<IVantorData> data = site.Connected();
        if (!data) {
            state.SkipWithError("the connect failed");
            return;
        }
        LONG conditions = 0;
        // Reads the condition count of the first table after each connect. DoNotOptimize keeps the
        // result from being discarded.
        data->GetAliasConditionNum(BSTR("OWNER0"), BSTR("T0"), &conditions);
        benchmark::DoNotOptimize(conditions);
        data->Disconnect(&conditions);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ConnectWithNamedAliasSet)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond);

// The same connect without any policy, for comparison.
void BM_ConnectWithoutAPolicy(benchmark::State& state) {
    // A one-table site is enough here, because this connect never reads the policy.
    Site site(1);
    for (auto _ : state) {
        ComPtr<IVantorData> data = site.Connected(false);
        if (!data) {
            state.SkipWithError("the connect failed");
            return;
        }
        LONG done = 0;
        data->Disconnect(&done);
    }
}
BENCHMARK(BM_ConnectWithoutAPolicy)->Unit(benchmark::kMillisecond);

void BM_AliasRowsOfTheWholeSet(benchmark::State& state) {
    const int tables = static_cast<int>(state.range(0));
    Site site(tables);
    // The connect happens once, outside the loop, so only the GetAliasInfo calls are timed.
    ComPtr<IVantorData> data = site.Connected();
    if (!data) {
        state.SkipWithError("the connect failed");
        return;
    }
    std::size_t rows = 0;
    for (auto _ : state) {
        VARIANT answer;
        LONG ret = 0;
        auto count = [&](LONG kind, const std::string& name) {
            data->GetAliasInfo(kind, BSTR(name), &answer, &ret);
            rows += qorapi::ElementCount(answer);
            // Frees what GetAliasInfo put into answer before the next call fills it again.
            VariantClear(&answer);
        };
        count(600, "");
        // The number of owners is the table count divided by 50, rounded up. For example, 2000
        // tables give 40 owners and 8000 give 160.
        for (int o = 0; o < (tables + 49) / 50; ++o) count(601, "OWNER" + std::to_string(o));
        for (int t = 0; t < tables; ++t) {
            // The 602 key is the owner and the table name joined by a tab.
            count(602, "OWNER" + std::to_string(t / 50) + "\tT" + std::to_string(t));
        }
        count(603, "");
        count(604, "");
    }
    // Rows are summed over all iterations, so dividing by the iteration count gives the rows of
    // one pass over the whole set.
    state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AliasRowsOfTheWholeSet)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
