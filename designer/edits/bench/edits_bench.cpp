// UpdateSQL over a result set of n records, a third each deleted, changed
// and new, through the scripted API object: the statements of the command
// model, prepared (DB2) or literal (Oracle), and the calls that carry them.
#include <benchmark/benchmark.h>

#include "core/columninfo.h"
#include "designertest/recording.h"
#include "resultsets.h"

namespace {

using designer::CVantorCtrl;

void AddItem(ICommandInfo* command, const char* name, DATA_TYPE type) {
    ComPtr<IDispatch> disp;
    command->CreateColumn(disp.put());
    ComPtr<IColumnInfo> column = disp.As<IColumnInfo>();
    column->put_OwnerName(BSTR("S"));
    column->put_TableName(BSTR("T"));
    column->put_ColumnName(BSTR(name));
    column->put_DataType(type);
    column->put_Display(1);
    LONG index = -1;
    command->AddColumn(1000, column.get(), 1, &index);
}

void BM_UpdateSql(benchmark::State& state, DB_KIND kind) {
    const LONG n = static_cast<LONG>(state.range(0));
    designertest::DesignerRig rig;
    rig.Initialize();
    CVantorCtrl& ctrl = rig.ctrl();
    ctrl.put_DBKind(kind);
    auto command = coretest::Create<ICommandInfo>(CLSID_CommandInfo);
    command->put_DBKind(kind);
    command->put_QuoteChar(BSTR(""));
    AddItem(command.get(), "ID", TYPE_NUM);
    AddItem(command.get(), "NAME", TYPE_DBCS);
    AddItem(command.get(), "NOTE", TYPE_SBCS);
    ctrl.SetCommandInfoPtr(command.get());
    ctrl.put_Mode(4);
    ctrl.put_DispMessage(FALSE);
    rig.data->autoCommit = FALSE;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<coretest::ResultColumn> columns(3);
        const std::pair<const char*, DATA_TYPE> described[] = {
            {"ID", TYPE_NUM}, {"NAME", TYPE_DBCS}, {"NOTE", TYPE_SBCS}};
        for (std::size_t i = 0; i < 3; ++i) {
            columns[i].owner = "S";
            columns[i].table = "T";
            columns[i].name = described[i].first;
            columns[i].dataType = described[i].second;
        }
        auto result = coretest::MakeResultSet(kind, columns);
        LONG ok = 0;
        result->SetColumnUpdateKey(0, TRUE, &ok);
        for (LONG i = 0; i < n; ++i) {
            const BSTR id(std::to_string(i));
            switch (i % 3) {
                case 0:
                    coretest::AddEditedRecord(result.get(), RECORD_DELETE,
                                              {id, BSTR("削除"), BSTR("")});
                    break;
                case 1:
                    coretest::AddEditedRecord(result.get(), RECORD_UPDATE,
                                              {id, BSTR("変更's"), BSTR("")}, {false, true, false});
                    break;
                default:
                    coretest::AddEditedRecord(result.get(), RECORD_INSERT,
                                              {id, BSTR("新規"), BSTR("メモ")});
                    break;
            }
        }
        rig.data->queryData = ComPtr<IDispatch>(result.As<IDispatch>());
        rig.log->clear();
        rig.data->api->committed.clear();
        state.ResumeTiming();
        LONG done = FALSE;
        ctrl.UpdateSQL(&done);
        if (done != TRUE) state.SkipWithError("UpdateSQL failed");
    }
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK_CAPTURE(BM_UpdateSql, prepared_db2, DB_DB2)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UpdateSql, literal_oracle, DB_ORACLE)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
