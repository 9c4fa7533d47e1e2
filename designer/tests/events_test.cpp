// The control's events: the hosted controls' events passed on, the fetch
// notices, and file names with date placeholders.
#include <gtest/gtest.h>

#include "com/classtable.h"
#include "core/commandinfo.h"
#include "designertest/recording.h"
#include "sql/datemarkers.h"
#include "testsupport/clock.h"

namespace {

using designertest::CallLog;
using designertest::DesignerRig;

// Only vt and lVal are set, which is all a VT_I4 value reads, so the argument lists below can be
// built inline without VariantInit.
VARIANT Long(LONG v) {
    VARIANT out;
    out.vt = VT_I4;
    out.lVal = v;
    return out;
}

// Each case gives the hosted child that raised the event, its DISPID, its arguments and the
// control events expected in the log. The same DISPID means different things per child: grid
// DISPID 1 passes on its second argument (3, 42 gives ChangeCurrentRecord(42)), while the form's
// DISPID 1 passes on its only one (7). The Excel child passes nothing on, a grid event lacking the
// row argument fires nothing, and an unknown DISPID such as 9 is dropped.
TEST(Events, HostedControlsEventsArePassedOnByChild) {
    struct Case {
        UINT child;
        DISPID dispid;
        std::vector<VARIANT> args;
        CallLog fired;
    } cases[] = {
        {designer::kGridChildId, 1, {Long(3), Long(42)}, {"event.ChangeCurrentRecord(42)"}},
        {designer::kGridChildId, 2, {Long(2500)}, {"event.ChangeRecordNum(2500)"}},
        {designer::kFormChildId, 1, {Long(7)}, {"event.ChangeCurrentRecord(7)"}},
        {designer::kFormChildId, 2, {Long(9)}, {"event.ChangeRecordNum(9)"}},
        {designer::kFormChildId, 3, {}, {"event.SelChangeObject()"}},
        {designer::kExcelChildId, 1, {Long(1)}, {}},
        {designer::kGridChildId, 1, {Long(3)}, {}},  // the row is missing
        {designer::kGridChildId, 9, {Long(3)}, {}},
    };
    for (const Case& c : cases) {
        // Failures are tagged "child/dispid", so a broken row can be told apart from the others
        // sharing a child.
        SCOPED_TRACE(std::to_string(c.child) + "/" + std::to_string(c.dispid));
        // A fresh rig per case keeps one case's fired events out of the next case's log.
        DesignerRig rig;
        rig.ctrl().OnHostedEvent(c.child, c.dispid, c.args);
        EXPECT_EQ(rig.Take(), c.fired);
    }
}

// Every FetchEnd pushes its final count to the grid before firing. A progress notice does so only
// when its first argument is 0, so the later 2000 reaches the sink alone.
TEST(Events, FetchNoticesSetTheGridsCountBeforeEachEvent) {
    DesignerRig rig;
    auto& ctrl = rig.ctrl();
    ASSERT_EQ(rig.Initialize(), S_OK);
    // Drops whatever Initialize logged, so the expected list holds only the fetch traffic.
    rig.Take();
    ctrl.OnFetchProgress(0, 1000);
    ctrl.OnFetchProgress(1, 2000);  // the fetch loop already counted these
    ctrl.OnFetchEnd(TRUE, 2500);
    ctrl.OnFetchEnd(FALSE, 10);
    EXPECT_EQ(rig.Take(),
              (CallLog{"grid.SetRecordCount(1000)", "event.Fetch(1000)", "event.Fetch(2000)",
                       "grid.SetRecordCount(2500)", "event.FetchEnd(1,2500)",
                       "grid.SetRecordCount(10)", "event.FetchEnd(0,10)"}));
}

// The rig's own sink and the second one share rig.log, so while both are advised each event
// appears twice. The repeated Advise must not add a third copy. After Unadvise, each event appears
// once.
TEST(Events, EverySinkHearsEveryEventUntilItLeaves) {
    DesignerRig rig;
    auto& ctrl = rig.ctrl();
    designertest::RecordingEvents second(rig.log);
    ctrl.Advise(&second);
    ctrl.Advise(&second);  // once only
    ctrl.FireCommandChange(BSTR("新規"));
    ctrl.Unadvise(&second);
    ctrl.FireBeginQuery();
    ctrl.FireEditForm();
    ctrl.FireEditExcelForm();
    EXPECT_EQ(rig.Take(),
              (CallLog{"event.CommandChange(新規)", "event.CommandChange(新規)",
                       "event.BeginQuery()", "event.EditForm()", "event.EditExcelForm()"}));
}

TEST(Events, DevelopedFileNamesExpandTheCurrentCommandsDatePlaceholders) {
    // FixedClock pins the date seen through the datemarkers clock hook to 2024-03-05, so the
    // expansions below are fixed.
    testsupport::FixedClock clock(&sql::datemarkers::SetClock, testsupport::LocalTime(2024, 3, 5));
    DesignerRig rig;
    auto& ctrl = rig.ctrl();
    BSTR name;
    ASSERT_EQ(ctrl.GetDevelopedFileName(BSTR("out_[!%Y%m%d].csv"), &name), S_OK);
    // With no command info set, the placeholder comes back untouched.
    EXPECT_EQ(name, "out_[!%Y%m%d].csv");

    ComPtr<ICommandInfo> command;
    ASSERT_EQ(CoCreateInstance(CLSID_CommandInfo, &command), S_OK);
    ctrl.SetCommandInfoPtr(command.get());
    ASSERT_EQ(ctrl.GetDevelopedFileName(BSTR("out_[!%Y%m%d].csv"), &name), S_OK);
    // Once a command is attached, "[!%Y%m%d]" expands with the pinned date to 20240305, and the
    // text around it is kept.
    EXPECT_EQ(name, "out_20240305.csv");
    ASSERT_EQ(ctrl.GetDevelopedFileName(BSTR("plain.csv"), &name), S_OK);
    EXPECT_EQ(name, "plain.csv");

    // The same through late binding.
    VARIANT arg;
    arg.vt = VT_BSTR;
    arg.bstrVal = BSTR("[!%m月]");
    // One positional argument and no named ones: rgvarg, rgdispidNamedArgs, cArgs, cNamedArgs.
    DISPPARAMS params{&arg, nullptr, 1, 0};
    VARIANT result;
    ASSERT_EQ(ctrl.Invoke(661, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
              S_OK);
    // "[!%m月]" becomes "03月", so text inside the brackets that is not a format code is copied as
    // it stands.
    EXPECT_EQ(result.bstrVal, "03月");
}

}  // namespace
