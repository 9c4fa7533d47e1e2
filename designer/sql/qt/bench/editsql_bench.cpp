// The SQL edit offscreen: SetSQL of the 50 KB statement an 800-item,
// 80-table command gives (its text and its correlation names), and 1,000
// dropped columns inserted into it; beside them the correlation scan and the
// inserted text alone.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "designer/sql/qt/editsql.h"

namespace {

// Sizes of the generated command and the drop: 80 tables, 800 select items, 1,000 dropped columns.
constexpr int kTables = 80;
constexpr int kItems = 800;
constexpr int kDropped = 1000;

// Pads one-digit numbers to two: table 0 gives "WOW01", table 79 gives "WOW80".
std::string Correlation(int table) {
    const std::string digits = std::to_string(table + 1);
    return "WOW" + std::string(digits.size() < 2 ? 1 : 0, '0') + digits;
}

// SELECT of 800 qualified items, FROM of 80 quoted tables with their
// correlation names, and a WHERE joining each table to the next.
std::string Statement() {
    std::string sql = "SELECT ";
    for (int i = 0; i < kItems; ++i) {
        if (i) sql += ", ";
        // Item i is qualified by table i % 80; item 85 gives WOW06."COLUMN_NAME_85".
        sql += Correlation(i % kTables) + ".\"COLUMN_NAME_" + std::to_string(i) + "\"";
    }
    sql += "\r\nFROM ";
    for (int t = 0; t < kTables; ++t) {
        if (t) sql += ", ";
        // Quoted owner and table, a blank, then the correlation name, so ParseCorrelations finds
        // all 80 entries before the WHERE.
        sql += "\"SALES_OWNER\".\"ORDER_TABLE_" + std::to_string(t) + "\" " + Correlation(t);
    }
    // Joins 79 neighbouring pairs, then repeated AND clauses pad the statement to at least 50 *
    // 1024 bytes.
    sql += "\r\nWHERE ";
    for (int t = 1; t < kTables; ++t) {
        if (t > 1) sql += " AND ";
        sql += Correlation(t - 1) + ".\"ID\" = " + Correlation(t) + ".\"ID\"";
    }
    while (sql.size() < 50 * 1024) sql += "\r\n AND " + Correlation(0) + ".\"FLAG\" = '1'";
    return sql;
}

// Column i comes from ORDER_TABLE_(i % 80) of SALES_OWNER, so every dropped column's table has a
// correlation name in Statement().
designer::ColumnDragBlock Dropped() {
    designer::ColumnDragBlock block;
    for (int i = 0; i < kDropped; ++i) {
        block.columns.push_back({.owner = "SALES_OWNER",
                                 .table = "ORDER_TABLE_" + std::to_string(i % kTables),
                                 .column = "COLUMN_" + std::to_string(i)});
    }
    return block;
}

// The edit is a child of the frame, so the destructor destroys it before its parent.
struct Edit {
    Edit() {
        frame.Create(WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
        edit.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, CRect(0, 0, 780, 580),
                    &frame, 1009);
    }
    ~Edit() {
        edit.DestroyWindow();
        frame.DestroyWindow();
    }
    CWnd frame;
    designer::sql::CEditSQL edit{nullptr};
};

void SetSql(benchmark::State& state) {
    // Two statements in turn: the edit skips a text it already shows.
    const std::string sqls[2] = {Statement(), Statement() + " "};
    // Used only for the bytes counter.
    const std::string& sql = sqls[0];
    Edit e;
    int turn = 0;
    for (auto _ : state) {
        // turn ^= 1 alternates 1, 0, 1, …, so each call gets text other than what the edit shows
        // and the skip never applies.
        e.edit.SetSQL(sqls[turn ^= 1], "\"");
        benchmark::DoNotOptimize(e.edit.Correlations().size());
    }
    state.counters["bytes"] = static_cast<double>(sql.size());
    // Correlations found by the last SetSQL; Statement() has 80.
    state.counters["tables"] = static_cast<double>(e.edit.Correlations().size());
}
BENCHMARK(SetSql)->Unit(benchmark::kMillisecond);

void ParseCorrelationsAlone(benchmark::State& state) {
    const std::string sql = Statement();
    for (auto _ : state) benchmark::DoNotOptimize(designer::sql::ParseCorrelations(sql));
}
BENCHMARK(ParseCorrelationsAlone)->Unit(benchmark::kMillisecond);

void InsertColumns(benchmark::State& state) {
    const std::string sql = Statement();
    const designer::ColumnDragBlock block = Dropped();
    Edit e;
    for (auto _ : state) {
        // Untimed reset: the same statement again and the caret at 7, just after "SELECT ", so
        // each timed insert starts from the same text.
        state.PauseTiming();
        e.edit.SetSQL(sql, "\"");
        e.edit.SetSel(7, 7);
        state.ResumeTiming();
        e.edit.InsertColumns(CPoint(-1, -1), block);
    }
}
BENCHMARK(InsertColumns)->Unit(benchmark::kMillisecond);

void ColumnsTextAlone(benchmark::State& state) {
    // The map is built once, outside the loop, so only ColumnsText is timed.
    const designer::sql::CorrelationMap map = designer::sql::ParseCorrelations(Statement());
    const designer::ColumnDragBlock block = Dropped();
    for (auto _ : state) benchmark::DoNotOptimize(designer::sql::ColumnsText(block, "\"", map));
}
BENCHMARK(ColumnsTextAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is constructed, so the widgets run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
