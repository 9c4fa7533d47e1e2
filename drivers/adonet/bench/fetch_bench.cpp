// Fetching every row of a large result through the bridge object, as the
// data object does one Fetch per row: over the SQLite provider, so that what
// is measured is the bridge's own work per row and value.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "adonet/provider.h"
#include "adonet/qorado.h"
#include "com/classtable.h"
#include "sqlserver/sqliteprovider.h"
#include "testsupport/sqlite.h"
#include "testsupport/tempfolder.h"
#include "zan/zan.h"

namespace {

void BM_FetchRows(benchmark::State& state) {
    const auto rows = state.range(0);
    testsupport::TempFolder server;
    {
        testsupport::SqliteDb db(server / "dbo.db");
        db.Exec(
            "CREATE TABLE orders (id int NOT NULL PRIMARY KEY, customer nvarchar(40), "
            "amount decimal(10,2), made datetime, note varchar(200));"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(rows) +
            ") INSERT INTO orders SELECT i, 'customer ' || i, i * 1.25, "
            "'2024-01-31 12:34:56.789', NULL FROM n;");
    }
    adonet::UseProvider(std::make_shared<sqlserver::SqliteProvider>());
    ComPtr<IQorAdo> ado;
    CoCreateInstance(CLSID_QorAdo, &ado);
    ado->put_DBKind(7);
    LONG ret = 0;
    BSTR description;
    ado->Connect(BSTR(server.path().string()), BSTR("sa"), BSTR(""), BSTR(""), &description, &ret);
    if (ret != ZAN_OK) state.SkipWithError("no connection");
    for (auto _ : state) {
        VARIANT sizes, names, types, scales;
        LONG count = 0;
        ado->QuerySQL(ZAN_TRCTL_AUTO, BSTR("SELECT * FROM orders"), &sizes, &names, &types, &scales,
                      &count, &ret);
        std::int64_t fetched = 0;
        for (;;) {
            VARIANT row;
            ado->Fetch(&row, &ret);
            if (ret != ZAN_CONTINUE) break;
            ++fetched;
        }
        if (fetched != rows) state.SkipWithError("rows lost");
    }
    state.SetItemsProcessed(state.iterations() * rows);
    ado->Disconnect(&ret);
    adonet::UseProvider(nullptr);
}
BENCHMARK(BM_FetchRows)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
