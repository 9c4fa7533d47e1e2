// The automation properties, one row each: DISPID, type, the value of a fresh
// control, whether writing marks the control modified, and where a written
// value goes with the neighbours present and without them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designertest/recording.h"

namespace {

using designertest::CallLog;
using designertest::DesignerRig;
using designertest::LogText;

// Chooses the expected outcome of each row: what reading back gives and whether writing marks the
// control modified when no neighbours exist.
enum class Kind {
    Kept,     // the control keeps it; the targets also receive it when present
    Through,  // it lives in the target: nothing without it
    Fixed,    // reads a constant; writing only marks the control modified
};

// One automation property. sample is written as text through Invoke, so the control must convert
// it to vt. When neighbours exist, sent is compared with the log as a whole, so both order and
// count matter.
struct Row {
    const char* name;
    DISPID id;
    VARTYPE vt;
    std::string fresh;  // read from a fresh control
    std::string sample;
    bool marks;  // writing marks the control modified
    Kind kind;
    std::vector<std::string> sent;  // what the neighbours receive, in order
};

// The one-letter aliases keep each row on one line. C stands for colours, which read back as
// VT_UI4.
std::vector<Row> Rows() {
    constexpr auto I2 = VT_I2;
    constexpr auto I4 = VT_I4;
    constexpr auto C = VT_UI4;
    constexpr auto S = VT_BSTR;
    constexpr auto K = Kind::Kept;
    constexpr auto T = Kind::Through;
    constexpr auto F = Kind::Fixed;
    // Rows come in groups: Kept values no neighbour sees, Kept values that are also handed on,
    // Through values held only by the grid or data object, and Fixed constants. A time-out write
    // sends all three time-outs with the other two at their defaults, so QueryTimeOut 30 logs
    // SetTimeoutOption(15,30,60).
    std::vector<Row> rows = {
        {"LastServer", 48, I2, "0", "3", true, K, {}},
        {"StartConnectDlg", 29, I4, "1", "0", true, K, {}},
        {"FixConnect", 30, I4, "0", "1", true, K, {}},
        {"Memory", 32, I4, "0", "77", true, K, {}},
        {"MemorySet", 53, I4, "0", "1", true, K, {}},
        {"ShowMemorySet", 120, I4, "1", "0", true, K, {}},
        {"ConnectNoRetry", 513, I4, "0", "1", false, K, {}},
        {"AutoLogon", 503, I4, "0", "1", false, K, {}},
        {"AutoLoginServer", 2, S, "", "srv", true, K, {}},
        {"AutoLoginUserID", 3, S, "", "scott", true, K, {}},
        {"AutoLoginPassword", 4, S, "", "tiger", true, K, {}},
        {"AutoLoginRDB", 127, I2, "0", "2", true, K, {}},
        {"AutoLoginAccountName", 128, S, "", "acct", true, K, {}},
        {"AutoLoginConnectionID", 129, S, "", "c1", true, K, {}},
        {"AutoLoginRDBDir", 130, S, "", "/rdb", true, K, {}},
        {"AutoLoginRDBWorkFile", 131, S, "", "work", true, K, {}},
        {"AutoLoginRDBSchema", 132, S, "", "sch", true, K, {}},
        {"MemoryServer", 54, S, "", "srv", true, K, {}},
        {"MemoryUser", 55, S, "", "scott", true, K, {}},
        {"MemoryRDB", 56, I2, "0", "2", true, K, {}},
        {"MemoryAcntName", 57, S, "", "acct", true, K, {}},
        {"MemoryConnectionID", 58, S, "", "c1", true, K, {}},
        {"RDBDir", 50, S, "", "/rdb", true, K, {}},
        {"RDBWorkFile", 51, S, "", "work", true, K, {}},
        {"RDBSchema", 52, S, "", "sch", true, K, {}},
        {"ConnectOption", 622, S, "", "opt", true, K, {}},
        {"DefaultCommandFile", 5, S, "", "a.kqf", true, K, {}},
        {"DefaultCommandName", 6, S, "", "売上", true, K, {}},
        {"DefaultFormName", 7, S, "", "f", true, K, {}},
        {"ConfirmReadOnly", 105, I4, "1", "0", true, K, {}},
        {"ExtractCondition", 340, I4, "0", "1", false, K, {}},
        {"SortTree", 306, I4, "1", "0", false, K, {}},
        {"DispMessage", 307, I4, "1", "0", false, K, {}},
        {"DispVariableItemDialog", 316, I4, "1", "0", false, K, {}},
        {"EnableVariableItem", 28, I4, "1", "0", true, K, {}},
        {"Appearance", -520, I2, "0", "1", true, K, {}},
        {"NoticeFetchCount", 15, I4, "50", "1000", true, K, {}},
        {"DataColor", 59, C, "16777215", "255", true, K, {}},
        {"FixedCell", 510, I4, "0", "1", false, K, {}},
        {"FixedCellCount", 511, I2, "0", "2", false, K, {}},
        {"HTMLPageTitle", 34, S, "", "t", true, K, {}},
        {"HTMLTableTitle", 35, S, "", "t", true, K, {}},
        {"HTMLPageImage", 36, S, "", "p.png", true, K, {}},
        {"HTMLAlign", 37, I2, "0", "2", true, K, {}},
        {"HTMLBorder", 38, I2, "1", "0", true, K, {}},
        {"HTMLSpace", 39, I2, "2", "0", true, K, {}},
        {"HTMLPadding", 40, I2, "1", "0", true, K, {}},
        {"HTMLTableImage", 41, S, "", "p.png", true, K, {}},
        {"HTMLBackColor", 42, C, "16777215", "255", true, K, {}},
        {"HTMLTextColor", 43, C, "0", "255", true, K, {}},
        {"HTMLLinkColor", 44, C, "16711680", "255", true, K, {}},
        {"HTMLVLinkColor", 45, C, "8388736", "255", true, K, {}},
        {"HTMLALinkColor", 46, C, "255", "0", true, K, {}},
        {"HTMLTableColor", 47, C, "16777215", "255", true, K, {}},
        {"DDETimeOut", 17, I2, "0", "5", true, K, {}},
        {"AddColumnName", 18, I4, "1", "0", true, K, {}},
        {"AutoIME", 24, I4, "1", "0", true, K, {}},
        // Kept and handed on.
        {"DispExplanation", 33, I4, "1", "0", true, K, {"data.Explanation=0"}},
        {"AutomaticJoin", 700, I4, "1", "0", true, K, {"data.AutomaticJoin=0"}},
        {"OuterJoinCondition", 359, I4, "0", "1", false, K, {"data.OuterJoinCondition=1"}},
        {"OuterJoinSQL92", 621, I4, "0", "1", true, K, {"data.OuterJoinSQL92=1"}},
        {"OptimizeNumber", 19, I4, "1", "0", true, K, {"data.OptimizeNumber=0"}},
        {"VariableConditionDetaultValue", 509, I4, "0", "1", false, K, {"data.UseDefaultValue=1"}},
        {"WebService", 502, S, "", "http://ws", false, K, {"data.WebService=http://ws"}},
        {"DispColumnNo", 23, I4, "1", "0", true, K, {"panes.UpdateVertScroll(0)"}},
        {"TableBackColor", 106, C, "16777215", "255", true, K, {"panes.SetTableBackColor(255)"}},
        {"CommandTreeName",
         356,
         S,
         "",
         "命令",
         false,
         K,
         {"data.CommandOwnerName=命令", "panes.SetCommandOwnerText(命令)"}},
        {"MaxCommandName",
         341,
         I2,
         "24",
         "30",
         false,
         K,
         {"form.MaxCommandName=30", "grid.MaxCommandName=30", "excel.MaxCommandName=30"}},
        {"MaxFormNum", 342, I2, "20", "5", false, K, {"form.MaxFormNum=5", "excel.MaxFormNum=5"}},
        {"ConnectTimeOut", 20, I2, "15", "5", true, K, {"api.SetTimeoutOption(5,60,60)"}},
        {"QueryTimeOut", 21, I2, "60", "30", true, K, {"api.SetTimeoutOption(15,30,60)"}},
        {"UpdateTimeOut", 22, I2, "60", "90", true, K, {"api.SetTimeoutOption(15,60,90)"}},
        {"DateFormat", 27, S, "", "%Y", true, K, {"form.DateFormat=%Y", "data.DateFormat=%Y"}},
        {"CopyPrevRecord",
         25,
         I4,
         "1",
         "0",
         true,
         K,
         {"grid.CopyOnNewRecord=0", "form.CopyOnNewRecord=0"}},
        {"SelectColor",
         60,
         C,
         "14206874",
         "255",
         true,
         K,
         {"grid.SelectModeColor=255", "form.ColorSelect=255"}},
        {"InsertColor",
         61,
         C,
         "13739168",
         "255",
         true,
         K,
         {"grid.InsertModeColor=255", "form.ColorInsert=255"}},
        {"DeleteColor",
         62,
         C,
         "12426704",
         "255",
         true,
         K,
         {"grid.DeleteModeColor=255", "form.ColorDelete=255"}},
        {"UpdateColor",
         63,
         C,
         "10734502",
         "255",
         true,
         K,
         {"grid.UpdateModeColor=255", "form.ColorUpdate=255"}},
        {"SelectRecordColor",
         126,
         C,
         "16777215",
         "255",
         true,
         K,
         {"grid.SelectRecordColor=255", "form.SelectRecordColor=255"}},
        {"InsertRecordColor",
         64,
         C,
         "14928070",
         "255",
         true,
         K,
         {"grid.InsertRecordColor=255", "form.InsertRecordColor=255"}},
        {"DeleteRecordColor",
         65,
         C,
         "14272227",
         "255",
         true,
         K,
         {"grid.DeleteRecordColor=255", "form.DeleteRecordColor=255"}},
        {"UpdateRecordColor",
         66,
         C,
         "13230283",
         "255",
         true,
         K,
         {"grid.UpdateRecordColor=255", "form.UpdateRecordColor=255"}},
        {"WarningRecordColor",
         660,
         C,
         "0",
         "255",
         true,
         K,
         {"grid.WarningRecordColor=255", "form.WarningRecordColor=255"}},
        // Living in the grid or the data object.
        {"SheetCursorRule", 69, I2, "0", "3", true, T, {"grid.Direction=3"}},
        {"SheetTextColor", 70, C, "0", "255", true, T, {"grid.SheetTextColor=255"}},
        {"SheetBackColor", 71, C, "0", "255", true, T, {"grid.SheetBackColor=255"}},
        {"Ketakugiri", 623, I4, "0", "1", true, T, {"grid.Ketakugiri=1"}},
        {"SheetColumnWidth", 68, I2, "0", "2", true, T, {"grid.AdjustColumnWidthType=2"}},
        {"SynonymType", 323, I2, "0", "3", false, T, {"data.SynonymType=3"}},
        // Constants.
        {"DatetimeAccuracy", 624, I4, "0", "1", true, F, {}},
        {"SheetDispLineNo", 67, I4, "0", "1", true, F, {}},
        {"TableInfoViewStyle", 512, I2, "0", "1", false, F, {}},
    };
    // The form control's settings: properties, or Get/Set pairs.
#define FORM_ROW(X, kind, Name, dispid, Type, member)                                         \
    {                                                                                         \
        const bool pair = std::string(#kind) == "PAIR";                                       \
        const VARTYPE vt = std::string(#Type) == "BSTR"        ? VT_BSTR                      \
                           : std::string(#Type) == "SHORT"     ? VT_I2                        \
                           : std::string(#Type) == "OLE_COLOR" ? VT_UI4                       \
                                                               : VT_I4;                       \
        const std::string sample = vt == VT_BSTR ? "ＭＳ 明朝" : vt == VT_UI4 ? "255" : "1";  \
        const std::string fresh = vt == VT_BSTR ? "" : "0";                                   \
        rows.push_back(                                                                       \
            {#Name,                                                                           \
             dispid,                                                                          \
             vt,                                                                              \
             fresh,                                                                           \
             sample,                                                                          \
             dispid != 123,                                                                   \
             T,                                                                               \
             {pair ? "form.Set" #member "(" + sample + ")" : "form." #member "=" + sample}}); \
    }
    // Adds one Through row per form setting from the list macro. The Type argument picks the vt.
    // The sample is "ＭＳ 明朝" for text, 255 for colours and 1 otherwise, and reads fresh as "" or
    // "0". DISPID 123 is the one that does not mark the control. A PAIR entry expects a call of
    // the form "form.SetM(1)"; otherwise the expected entry is "form.M=1".
    DVANTOR_FORM_DEFAULTS(FORM_ROW, unused)
#undef FORM_ROW
    return rows;
}

VARIANT Text(const std::string& s) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = BSTR(s);
    return v;
}

// A property get passes no arguments; the result arrives in out.
HRESULT Get(designer::CVantorCtrl& ctrl, DISPID id, VARIANT* out) {
    DISPPARAMS none;
    return ctrl.Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, out, nullptr, nullptr);
}

// Automation requires a property put to name its value argument DISPID_PROPERTYPUT, hence one
// named argument out of one. The value always travels as a BSTR and is converted by the control.
HRESULT Put(designer::CVantorCtrl& ctrl, DISPID id, const std::string& value) {
    VARIANT arg = Text(value);
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&arg, &named, 1, 1};
    return ctrl.Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
}

// Runs without Initialize, so no neighbours exist. Kept rows read back the sample. Through rows
// read the fresh value and leave the control unmodified, having nowhere to store the value. Fixed
// rows read the fresh value but still follow marks. Nothing may be logged.
TEST(Properties, WithoutNeighboursOnlyTheControlsOwnValuesChange) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        DesignerRig rig;
        auto& ctrl = rig.ctrl();
        DISPID id = 0;
        const char* names[] = {row.name};
        // Name lookup must give the DISPID in the table, so a renumbered property fails here
        // before any value check.
        ASSERT_EQ(ctrl.GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
        EXPECT_EQ(id, row.id);

        VARIANT value;
        ASSERT_EQ(Get(ctrl, row.id, &value), S_OK);
        EXPECT_EQ(value.vt, row.vt);
        EXPECT_EQ(LogText(value), row.fresh);

        // Clears the flag so IsModified reflects only this one write.
        ctrl.SetModifiedFlag(false);
        ASSERT_EQ(Put(ctrl, row.id, row.sample), S_OK);
        EXPECT_EQ(ctrl.IsModified(), row.kind == Kind::Through ? false : row.marks);
        ASSERT_EQ(Get(ctrl, row.id, &value), S_OK);
        EXPECT_EQ(LogText(value), row.kind == Kind::Kept ? row.sample : row.fresh);
        // Reads the log directly, not through Take, so anything a write logged would show here.
        EXPECT_EQ(*rig.log, CallLog{});
    }
}

// With neighbours present, each row's sent entries must appear in exactly that order and count.
// Every kind follows marks, and only Fixed rows go back to their constant.
TEST(Properties, WithNeighboursWrittenValuesReachThemInOrder) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        DesignerRig rig;
        auto& ctrl = rig.ctrl();
        ASSERT_EQ(rig.Initialize(), S_OK);
        // Discards the Initialize traffic so only the write's own calls are compared.
        rig.Take();

        ctrl.SetModifiedFlag(false);
        ASSERT_EQ(Put(ctrl, row.id, row.sample), S_OK);
        EXPECT_EQ(ctrl.IsModified(), row.marks);
        EXPECT_EQ(rig.Take(), row.sent);
        VARIANT value;
        ASSERT_EQ(Get(ctrl, row.id, &value), S_OK);
        EXPECT_EQ(LogText(value), row.kind == Kind::Fixed ? row.fresh : row.sample);
    }
}

TEST(Properties, ReadOnlyAndWriteOnlyPropertiesRefuseTheOtherDirection) {
    DesignerRig rig;
    auto& ctrl = rig.ctrl();
    // Locked is read-only: a put is refused with DISP_E_MEMBERNOTFOUND, while a get succeeds and
    // reads 0.
    EXPECT_EQ(Put(ctrl, 122, "1"), DISP_E_MEMBERNOTFOUND);  // Locked
    VARIANT value;
    EXPECT_EQ(Get(ctrl, 122, &value), S_OK);
    EXPECT_EQ(LogText(value), "0");
    // FormImageSelect is write-only, so a get is refused the same way.
    EXPECT_EQ(Get(ctrl, 302, &value), DISP_E_MEMBERNOTFOUND);  // FormImageSelect

    // The picture paths take their BOOL parameter before the value, and go
    // to the form control only when it exists.
    VARIANT args[2] = {Text("sel.png"), Text("1")};
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{args, &named, 2, 1};
    ctrl.SetModifiedFlag(false);
    ASSERT_EQ(
        ctrl.Invoke(302, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr),
        S_OK);
    // Before Initialize there is no form control, so the write is accepted but changes nothing and
    // does not mark the control.
    EXPECT_FALSE(ctrl.IsModified());
    ASSERT_EQ(rig.Initialize(), S_OK);
    rig.Take();
    ASSERT_EQ(
        ctrl.Invoke(305, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr),
        S_OK);
    EXPECT_TRUE(ctrl.IsModified());
    // With the form present, DISPID 305 passes both arguments on and marks the control: the BOOL
    // in the parentheses, the path after "=".
    EXPECT_EQ(rig.Take(), CallLog{"form.ImageUpdate(1)=sel.png"});
}

}  // namespace
