// The form control in record mode where users wait, over a real result set
// of 1,000,000 records shown in a stored form, reached through its DISPID
// table as its container reaches it: the move to the last record and back
// to the first (the time should not depend on the count), a search that
// finds nothing through the control beside the result's own search on the
// same records (the control should add nothing that grows with the count),
// and replace all.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "benchmain.h"
#include "com/latebound.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/forminfo.h"
#include "core/formobject.h"
#include "core/guids.h"
#include "core/vantordata.h"
#include "formctl/formdisp.h"
#include "testsupport/settingsfolders.h"
#include "testsupport/testing.h"
#include "ui/msgbox.h"
#include "values.h"

namespace {

// The command columns the result's columns show.
constexpr ULONG kIds[] = {11, 12, 13};

using formctltest::Long;
using formctltest::Object;
using formctltest::Text;

// NAME "名前 <n>", QTY <n>, NOTE "済" in every step-th record, else "未".
ComPtr<IQueryData> MakeRecords(int count, int step) {
    auto rs = coretest::Create<IQueryData>(CLSID_QueryData);
    rs->put_DBKind(DB_NONE);
    const std::pair<const char*, DATA_TYPE> columns[] = {
        {"NAME", TYPE_DBCS}, {"QTY", TYPE_NUM}, {"NOTE", TYPE_DBCS}};
    for (int c = 0; c < 3; ++c) {
        auto column = coretest::Create<IQueryColumn>(CLSID_QueryColumn);
        column->put_TableName(BSTR("T"));
        column->put_ColumnName(BSTR(columns[c].first));
        column->put_DataType(columns[c].second);
        column->put_Length(100);
        column->put_Null(1);
        column->put_ID(kIds[c]);
        LONG index = 0;
        rs->AddColumn(column.get(), &index);
    }
    rs->Init();
    std::string row;
    for (int i = 0; i < count; ++i) {
        row = "名前 " + std::to_string(i);
        row += '\0';
        row += std::to_string(i);
        row += '\0';
        row += i % step == 0 ? "済" : "未";
        row += '\0';
        LONG n = 0;
        rs->AddRecord(row.data(), static_cast<ULONG>(row.size()), &n);
    }
    return rs;
}

// One result set per (count, step), filled once; the benchmarks leave it as
// they found it.
IQueryData* Records(int count, int step = 10) {
    static std::map<std::pair<int, int>, ComPtr<IQueryData>> sets;
    auto& rs = sets[{count, step}];
    if (!rs) rs = MakeRecords(count, step);
    return rs.get();
}

// A stored form "F" of command "A": a heading and an edit per column.
ComPtr<IFormInfo> StoredForm() {
    auto form = coretest::Create<IFormInfo>(CLSID_FormInfo);
    form->put_Name(BSTR("F"));
    for (LONG i = 0; i < 3; ++i) {
        for (SHORT type : {SHORT{1}, SHORT{2}}) {
            auto o = coretest::Create<IFormObject>(CLSID_FormObject);
            o->put_Type(type);
            o->put_Name(BSTR((type == 1 ? "Static" : "Edit") + std::to_string(i + 1)));
            if (type == 1) o->put_Text(BSTR("項目" + std::to_string(i + 1)));
            o->put_ID(type == 1 ? static_cast<ULONG>(-1) : kIds[i]);
            o->put_x(type == 1 ? 50 : 250);
            o->put_y(100 + 80 * i);
            o->put_Width(type == 1 ? 150 : 400);
            o->put_Height(60);
            LONG index = 0;
            form->AddObject(o.get(), &index);
        }
    }
    return form;
}

// The control's window 400 x 300 over a command file holding "A" with "F",
// the result shown in record mode from the first record.
struct Control {
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    ComPtr<CVantorFormDispatch> disp = MakeComObject<CVantorFormDispatch>();
    LateBound late{ComPtr<IDispatch>(static_cast<IDispatch*>(disp.get()))};
    ComPtr<ICommandFile> file = coretest::Create<ICommandFile>(CLSID_CommandFile);
    ComPtr<IVantorData> data = coretest::Create<IVantorData>(CLSID_VantorData);
    IQueryData* result;

    Control(IQueryData* rs, SHORT sqlMode) : result(rs) {
        ui::SetMessageBoxBackend(boxes);
        disp->CreateControlWindow(nullptr, 1004, 0, 0, 400, 300);
        auto command = coretest::Create<ICommandInfo>(CLSID_CommandInfo);
        command->put_CommandName(BSTR("A"));
        LONG ok = 0;
        command->AddForm(StoredForm().get(), &ok);
        file->AddCommand(command.get(), &ok);
        data->SetQueryData(rs, &ok);
        late.Put("CommandFileDataSite", Object(file.get()));
        late.Put("VantorDataSite", Object(data.get()));
        late.Put("Mode", Long(1));
        late.Put("CommandName", Text("A"));
        late.Put("FormName", Text("F"));
        late.Put("SQLMode", Long(sqlMode));
        rs->put_CurrentRecord(0);
        rs->put_CurrentColumn(0);
        late.Call("Show", {Long(TRUE)});
    }
    ~Control() {
        disp->DestroyControlWindow();
        ui::SetMessageBoxBackend(nullptr);
    }
    LONG Call(const std::string& name, std::initializer_list<VARIANT> args) {
        VARIANT r;
        late.Call(name, args, &r);
        return r.vt == VT_BOOL ? (r.boolVal ? 1 : 0) : r.vt == VT_I2 ? r.iVal : r.lVal;
    }
    // A box would mean the control failed: the figure would not be its work.
    bool Quiet(benchmark::State& state) {
        if (boxes->Shown().empty()) return true;
        state.SkipWithError(("a box was shown: " + boxes->Shown().front().text).c_str());
        return false;
    }
};

void BM_LastRecordAndBackToTheFirst(benchmark::State& state) {
    Control c(Records(static_cast<int>(state.range(0))), 0);
    for (auto _ : state) {
        if (c.Call("MoveToRecord", {Long(-4)}) != 1 || c.Call("MoveToRecord", {Long(-1)}) != 1) {
            state.SkipWithError("the control did not move");
            break;
        }
    }
    c.Quiet(state);
}
BENCHMARK(BM_LastRecordAndBackToTheFirst)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Range 1: 1 compares the text as it is, 0 folds case and width.
void BM_FindMissThroughTheControl(benchmark::State& state) {
    Control c(Records(static_cast<int>(state.range(0))), 0);
    const LONG exact = static_cast<LONG>(state.range(1));
    for (auto _ : state) {
        if (c.Call("FindString", {Text("該当なし"), Long(exact), Long(exact), Long(TRUE)}) != 0) {
            state.SkipWithError("the search found something");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
    c.Quiet(state);
}
BENCHMARK(BM_FindMissThroughTheControl)
    ->ArgsProduct({{1000000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// The same search on the same records, the result alone.
void BM_FindMissInTheResultAlone(benchmark::State& state) {
    IQueryData* rs = Records(static_cast<int>(state.range(0)));
    const LONG exact = static_cast<LONG>(state.range(1));
    const BSTR find("該当なし");
    for (auto _ : state) {
        LONG record = 0, column = 1, found = 1;
        rs->FindString(find, exact, exact, TRUE, -1, -1, -1, -1, &record, &column, &found);
        if (found) {
            state.SkipWithError("the search found something");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
}
BENCHMARK(BM_FindMissInTheResultAlone)
    ->ArgsProduct({{1000000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// Replace all of "済" in every step-th record (range 1), in the update
// mode; each replacement is undone outside the timing. The time should grow
// with the count, not faster.
void BM_ReplaceAllThroughTheControl(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int step = static_cast<int>(state.range(1));
    Control c(Records(count, step), 4);
    for (auto _ : state) {
        if (c.Call("ReplaceString", {Text("済"), Text("完了"), Long(1), Long(1), Long(TRUE),
                                     Long(0), Long(TRUE)}) != 1) {
            state.SkipWithError("nothing was replaced");
            break;
        }
        state.PauseTiming();
        c.late.Call("Undo");
        c.result->put_CurrentRecord(0);
        c.result->put_CurrentColumn(0);
        state.ResumeTiming();
    }
    state.counters["replaced"] = count / step;
    c.Quiet(state);
}
BENCHMARK(BM_ReplaceAllThroughTheControl)
    ->ArgsProduct({{10000, 1000000}, {100, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The colour switch and the settings are never the user's.
    testsupport::SettingsFolders folders;
    return formbench::Run(argc, argv);
}
