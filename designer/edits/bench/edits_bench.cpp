// UpdateSQL over a result set of n records, a third each deleted, changed
// and new: the statements of the command model, prepared (DB2) or literal
// (Oracle), handed to an API object that only counts them, so that what is
// measured is the control's own work and the statements it has made.
#include <benchmark/benchmark.h>

#include "core/columninfo.h"
#include "designer/vantorctrl.h"
#include "resultsets.h"

namespace {

using designer::CVantorCtrl;

// Each IQorApi member listed by IQORAPI_MEMBERS is declared through FRAME_NOTIMPL_MEMBER, so a
// derived class overrides only the calls it answers.
template <class D>
class ApiStubs : public frame::Object<D, IQorApi> {
  public:
    IQORAPI_MEMBERS(FRAME_NOTIMPL_MEMBER)
};

// Every statement succeeds on one row; nothing is kept but the count.
class CountingApi final : public ApiStubs<CountingApi> {
  public:
    long statements = 0;
    HRESULT QuerySQL(TRCTL_KIND, const BSTR&, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
                     LONG* plResult, LONG* plRet) override {
        ++statements;
        *plResult = 1;
        *plRet = ZAN_OK;
        return S_OK;
    }
    HRESULT PrepareExecute(PREPARE_KIND Prepare, TRCTL_KIND, const VARIANT&, LONG* plResult,
                           LONG* plRet) override {
        // Only the execute step counts. A prepared statement therefore adds one per record it runs
        // for, not per prepare or bind, which keeps the count comparable with the literal path,
        // where each QuerySQL is one statement.
        if (Prepare == ZAN_SQL_EXECUTE) ++statements;
        *plResult = 1;
        *plRet = ZAN_OK;
        return S_OK;
    }
    HRESULT SetParam(ULONG, const VARIANT&, const VARIANT&, const VARIANT&, LONG* plRet) override {
        *plRet = ZAN_OK;
        return S_OK;
    }
    HRESULT Transact(TRANSACT_KIND, LONG* plRet) override {
        *plRet = ZAN_OK;
        return S_OK;
    }
    HRESULT SetLockFlag(LONG) override { return S_OK; }
};

// The data object handed to the control. QueryInterface routes IQorApi to the counting API object,
// which is how the edits' As<IQorApi> on the data object reaches it.
class BenchData final : public frame::Object<BenchData, VantorDataStubs> {
  public:
    ComPtr<CountingApi> api = MakeComObject<CountingApi>();
    ComPtr<IDispatch> result;
    HRESULT put_CommandOwnerName(const BSTR&) override { return S_OK; }
    HRESULT put_AutomaticJoin(LONG) override { return S_OK; }
    HRESULT put_DBKind(DB_KIND) override { return S_OK; }
    // FALSE keeps UpdateSQL ending its run with a commit through Transact, which the API object
    // answers with ZAN_OK.
    HRESULT get_AutoCommit(LONG* pVal) override {
        *pVal = FALSE;
        return S_OK;
    }
    // CopyTo hands out the result set built for the current iteration, with its own reference.
    HRESULT GetQueryData(IDispatch** ppDispatch) override { return result.CopyTo(ppDispatch); }
    HRESULT ClearQueryData() override { return S_OK; }
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IQorApi::kIid) return api->QueryInterface(riid, ppv);
        return Object::QueryInterface(riid, ppv);
    }
};

// The written index is not used. The three calls fix the command's column order as ID, NAME, NOTE,
// which the described columns in BM_UpdateSql must match.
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
    // Range with multiplier 10 gives n = 1000, 10000, 100000 and 1000000.
    const LONG n = static_cast<LONG>(state.range(0));
    auto data = MakeComObject<BenchData>();
    auto control = MakeComObject<CVantorCtrl>();
    CVantorCtrl& ctrl = *control;
    designer::Neighbours neighbours;
    // The lambda captures data by reference; both live to the end of this function.
    neighbours.createData = [&](ComPtr<IVantorData>* out) {
        *out = ComPtr<IVantorData>(static_cast<IVantorData*>(data.get()));
        return S_OK;
    };
    ctrl.Initialize(std::move(neighbours));
    ctrl.put_DBKind(kind);
    auto command = coretest::Create<ICommandInfo>(CLSID_CommandInfo);
    command->put_DBKind(kind);
    command->put_QuoteChar(BSTR(""));
    AddItem(command.get(), "ID", TYPE_NUM);
    AddItem(command.get(), "NAME", TYPE_DBCS);
    AddItem(command.get(), "NOTE", TYPE_SBCS);
    ctrl.SetCommandInfoPtr(command.get());
    // Mode 4 is the update mode of the edits, so UpdateSQL runs deletions, changes and new records
    // together.
    ctrl.put_Mode(4);
    ctrl.put_DispMessage(FALSE);
    std::vector<coretest::ResultColumn> columns(3);
    const std::pair<const char*, DATA_TYPE> described[] = {
        {"ID", TYPE_NUM}, {"NAME", TYPE_DBCS}, {"NOTE", TYPE_SBCS}};
    for (std::size_t i = 0; i < 3; ++i) {
        columns[i].owner = "S";
        columns[i].table = "T";
        columns[i].name = described[i].first;
        columns[i].dataType = described[i].second;
    }
    for (auto _ : state) {
        // Building the result set stays out of the timing; only UpdateSQL is measured.
        state.PauseTiming();
        // Dropping the previous set first keeps two large result sets from living at once.
        data->result = nullptr;
        auto result = coretest::MakeResultSet(kind, columns);
        LONG ok = 0;
        // ID becomes the update key; without a key, deletions and changes are refused.
        result->SetColumnUpdateKey(0, TRUE, &ok);
        for (LONG i = 0; i < n; ++i) {
            const BSTR id(std::to_string(i));
            // With n = 1000, i % 3 gives 334 deletions (0, 3, …, 999), 333 changes and 333 new
            // records.
            switch (i % 3) {
                case 0:
                    coretest::AddEditedRecord(result.get(), RECORD_DELETE,
                                              {id, BSTR("削除"), BSTR("")});
                    break;
                case 1:
                    // Only NAME is marked changed, so no key column is modified and no key-changed
                    // question arises. The apostrophe puts a quote into literal statement text.
                    coretest::AddEditedRecord(result.get(), RECORD_UPDATE,
                                              {id, BSTR("変更's"), BSTR("")}, {false, true, false});
                    break;
                default:
                    coretest::AddEditedRecord(result.get(), RECORD_INSERT,
                                              {id, BSTR("新規"), BSTR("メモ")});
                    break;
            }
        }
        data->result = ComPtr<IDispatch>(result.As<IDispatch>());
        // Reset here so that the counter reports the statements of one run.
        data->api->statements = 0;
        state.ResumeTiming();
        LONG done = FALSE;
        ctrl.UpdateSQL(&done);
        // A refused or declined run would time nothing useful, so it is reported rather than
        // counted.
        if (done != TRUE) state.SkipWithError("UpdateSQL failed");
    }
    // Holds the count of the last iteration's run.
    state.counters["statements"] = static_cast<double>(data->api->statements);
    state.SetItemsProcessed(state.iterations() * n);
}

// Per the header, DB2 exercises prepared statements and Oracle literal ones.
BENCHMARK_CAPTURE(BM_UpdateSql, prepared_db2, DB_DB2)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UpdateSql, literal_oracle, DB_ORACLE)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
