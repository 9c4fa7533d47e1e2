// The persisted property set: its version and order, defaults, a round trip,
// the logon records, and what loading leaves alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designertest/recording.h"

namespace {

using designertest::CallLog;
using designertest::DesignerRig;
using designertest::LogText;

// The property set as a fresh control writes it: name, type, value.
struct Entry {
    // vt is compared as its number, because Flatten and FreshBag both render it with
    // std::to_string.
    const char* name;
    VARTYPE vt;
    const char* value;
};
// The same default font text is expected for both SheetFont and DefaultFormFont.
const std::string kFont = "9;400;1;0;0;0;ＭＳ Ｐゴシック";
// The order matters: Flatten keeps the bag's write order and the tests compare whole vectors, so a
// property saved earlier or later fails as surely as a wrong value. _Version comes first, ahead of
// every property.
const std::vector<Entry> kFreshBag = {
    {"_Version", VT_I4, "131072"},
    {"Appearance", VT_I2, "0"},
    {"DBKind", VT_I2, "0"},
    {"AutoLoginServer", VT_BSTR, ""},
    {"AutoLoginUserID", VT_BSTR, ""},
    {"AutoLoginRDB", VT_I2, "0"},
    {"AutoLoginAccountName", VT_BSTR, ""},
    {"AutoLoginConnectionID", VT_BSTR, ""},
    {"AutoLoginRDBDir", VT_BSTR, ""},
    {"AutoLoginRDBWorkFile", VT_BSTR, ""},
    {"AutoLoginRDBSchema", VT_BSTR, ""},
    {"DefaultCommandFile", VT_BSTR, ""},
    {"DefaultCommandName", VT_BSTR, ""},
    {"DefaultFormName", VT_BSTR, ""},
    {"Mode", VT_I2, "0"},
    {"NoticeFetchCount", VT_I4, "50"},
    {"HideTree", VT_BOOL, "False"},
    {"DDETimeOut", VT_I2, "0"},
    {"AddColumnName", VT_BOOL, "True"},
    {"OptimizeNumber", VT_BOOL, "True"},
    {"ConnectTimeOut", VT_I2, "15"},
    {"QueryTimeOut", VT_I2, "60"},
    {"UpdateTimeOut", VT_I2, "60"},
    {"DispColumnNo", VT_BOOL, "True"},
    {"AutoIME", VT_BOOL, "True"},
    {"CopyPrevRecord", VT_BOOL, "True"},
    {"CheckNull", VT_BOOL, "True"},
    {"DateFormat", VT_BSTR, ""},
    {"EnableVariableItem", VT_BOOL, "True"},
    {"StartConnectDlg", VT_BOOL, "True"},
    {"FixConnect", VT_BOOL, "False"},
    {"Memory", VT_I4, "0"},
    {"DispExplanation", VT_BOOL, "True"},
    {"HTMLPageTitle", VT_BSTR, ""},
    {"HTMLTableTitle", VT_BSTR, ""},
    {"HTMLPageImage", VT_BSTR, ""},
    {"HTMLAlign", VT_I2, "0"},
    {"HTMLBorder", VT_I2, "1"},
    {"HTMLSpace", VT_I2, "2"},
    {"HTMLPadding", VT_I2, "1"},
    {"HTMLTableImage", VT_BSTR, ""},
    {"HTMLBackColor", VT_I4, "16777215"},
    {"HTMLTextColor", VT_I4, "0"},
    {"HTMLLinkColor", VT_I4, "16711680"},
    {"HTMLVLinkColor", VT_I4, "8388736"},
    {"HTMLALinkColor", VT_I4, "255"},
    {"HTMLTableColor", VT_I4, "16777215"},
    {"LastServer", VT_I2, "0"},
    {"RDBKind", VT_I2, "0"},
    {"MemorySet", VT_BOOL, "False"},
    {"RDBDir", VT_BSTR, ""},
    {"RDBWorkFile", VT_BSTR, ""},
    {"RDBSchema", VT_BSTR, ""},
    {"MemoryServer", VT_BSTR, ""},
    {"MemoryUser", VT_BSTR, ""},
    {"MemoryRDB", VT_I2, "0"},
    {"MemoryAcntName", VT_BSTR, ""},
    {"MemoryConnectionID", VT_BSTR, ""},
    {"DataColor", VT_I4, "16777215"},
    {"SelectColor", VT_I4, "14206874"},
    {"InsertColor", VT_I4, "13739168"},
    {"DeleteColor", VT_I4, "12426704"},
    {"UpdateColor", VT_I4, "10734502"},
    {"SelectRecordColor", VT_I4, "16777215"},
    {"InsertRecordColor", VT_I4, "14928070"},
    {"DeleteRecordColor", VT_I4, "14272227"},
    {"UpdateRecordColor", VT_I4, "13230283"},
    {"ConfirmReadOnly", VT_BOOL, "True"},
    {"TableBackColor", VT_I4, "16777215"},
    {"DBTreeSize", VT_I4, "-1"},
    {"TableWindowSize", VT_I4, "-1"},
    {"SettingWindowSize", VT_I4, "-1"},
    {"ShowMemorySet", VT_BOOL, "True"},
    {"SheetFont", VT_BSTR, kFont.c_str()},
    {"DefaultFormFont", VT_BSTR, kFont.c_str()},
    {"OutputKind", VT_I2, "0"},
    {"OutputDetail", VT_I2, "0"},
    {"OutputFormName", VT_BSTR, ""},
    {"OutputExcelStringData", VT_BOOL, "False"},
    {"OutputExcelForm", VT_BOOL, "False"},
    {"OutputExcelFormName", VT_BSTR, ""},
    {"OutputBrowserKind", VT_I2, "0"},
    {"OutputUserAppName", VT_BSTR, ""},
    {"OutputUserAppFileType", VT_I2, "0"},
    {"OutputFileName", VT_BSTR, ""},
    {"OutputFileColumnName", VT_BOOL, "False"},
    {"OutputFileAppend", VT_BOOL, "False"},
    {"SortTree", VT_BOOL, "True"},
    {"DispMessage", VT_BOOL, "True"},
    {"DispVariableItemDialog", VT_BOOL, "True"},
    {"PolicyFile", VT_BSTR, ""},
    {"ExtractCondition", VT_BOOL, "False"},
    {"MaxCommandName", VT_I2, "24"},
    {"MaxFormNum", VT_I2, "20"},
    {"CommandTreeName", VT_BSTR, ""},
    {"AutoLogon", VT_BOOL, "False"},
    {"ViewStyle", VT_I2, "0"},
    {"OuterJoinCondition", VT_BOOL, "False"},
    {"WebService", VT_BSTR, ""},
    {"OuterJoinSQL92", VT_BOOL, "False"},
    {"AutomaticJoin", VT_BOOL, "True"},
};

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros return from the enclosing function
// and cannot be used in one that returns a value. A failed Save therefore still hands back the bag
// it partly wrote.
ComPtr<MemoryPropertyBag> SaveOf(designer::CVantorCtrl& ctrl) {
    auto bag = MakeComObject<MemoryPropertyBag>();
    EXPECT_EQ(ctrl.Save(bag.get(), TRUE), S_OK);
    return bag;
}

// Renders each saved value as "name:vt:text" in bag order. For example, HTMLBorder saved as VT_I2
// (2) holding 1 becomes "HTMLBorder:2:1".
std::vector<std::string> Flatten(const MemoryPropertyBag& bag) {
    std::vector<std::string> out;
    for (const auto& [name, value] : bag.Values()) {
        out.push_back(name + ":" + std::to_string(value.vt) + ":" + LogText(value));
    }
    return out;
}

// Builds the same "name:vt:value" strings from kFreshBag, so it can be compared directly with
// Flatten's output.
std::vector<std::string> FreshBag() {
    std::vector<std::string> expected;
    for (const Entry& e : kFreshBag) {
        expected.push_back(std::string(e.name) + ":" + std::to_string(e.vt) + ":" + e.value);
    }
    return expected;
}

TEST(Persistence, AFreshControlWritesVersionTwoAndEveryPropertyInOrder) {
    DesignerRig rig;
    auto bag = SaveOf(rig.ctrl());
    // Saving must also leave the control unmodified; otherwise a host would ask to save again
    // right after a save.
    EXPECT_EQ(Flatten(*bag), FreshBag());
    EXPECT_FALSE(rig.ctrl().IsModified());
}

// A control no host has reset yet already holds its defaults (time-outs,
// messages, the colours of its HTML pages...), not zeroes.
TEST(Persistence, ANewControlIsInItsResetState) {
    // Built without a rig, so no host has called reset. The saved bag must still match the fresh
    // defaults.
    auto ctrl = MakeComObject<designer::CVantorCtrl>();
    EXPECT_EQ(Flatten(*SaveOf(*ctrl)), FreshBag());
    EXPECT_FALSE(ctrl->IsModified());
    // Starts at FALSE, so a getter that wrote nothing would fail the check rather than pass by
    // accident.
    LONG shown = FALSE;
    ctrl->get_DispMessage(&shown);
    EXPECT_EQ(shown, TRUE);
}

// Sets a mix of strings, numbers, colours, a font and the remembered logon. It then checks that
// saving drops every password and that a second control loaded from the bag saves identically.
TEST(Persistence, ChangedValuesSurviveARoundTripAndTheAutomaticPasswordNeverIsWritten) {
    DesignerRig first;
    auto& a = first.ctrl();
    // Passwords inside a connection text are no more written than the
    // automatic logon's own.
    a.put_AutoLoginServer(
        BSTR("DRIVER={X};PWD=odbc-secret;pqopt={sslmode=require password=pq-secret}"));
    a.put_AutoLoginPassword(BSTR("tiger-secret"));
    a.put_NoticeFetchCount(1000);
    a.put_HTMLBorder(0);
    a.put_SelectColor(0x123456);
    a.put_DateFormat(BSTR("%Y/%m/%d"));
    a.put_CommandTreeName(BSTR("コマンド"));
    a.put_RDBKind(1);  // saving takes the remembered record's kind instead
    a.put_MemoryServer(BSTR("nec1"));
    a.put_MemoryRDB(2);
    a.put_AutoLogon(TRUE);
    // The same seven values are compared field by field after loading, so size, weight, charset
    // and the three flags must all survive.
    auto font = designer::MakeFont({"IPAGothic", 10.5, 700, 128, true, false, true});
    a.put_SheetFont(font.get());

    auto saved = SaveOf(a);
    for (const auto& [name, value] : saved->Values()) {
        EXPECT_NE(name, "AutoLoginPassword");
        // Scans every saved value for the word "secret"; a password copied into any property would
        // fail here, and the failure names the property.
        EXPECT_EQ(LogText(value).find("secret"), std::string::npos) << name;
    }
    ASSERT_TRUE(saved->Find("RDBKind"));
    // RDBKind was set to 1 but is saved as 2, the MemoryRDB value, as the put_RDBKind line says.
    EXPECT_EQ(saved->Find("RDBKind")->iVal, 2);

    DesignerRig second;
    auto& b = second.ctrl();
    ASSERT_EQ(b.Load(saved.get()), S_OK);
    // Comparing whole flattened bags means loading followed by saving must keep every value, type
    // and position.
    EXPECT_EQ(Flatten(*SaveOf(b)), Flatten(*saved));
    BSTR text;
    b.get_AutoLoginServer(&text);
    EXPECT_EQ(text, "DRIVER={X};pqopt={sslmode=require}");
    b.get_AutoLoginPassword(&text);
    // The password was never saved, so the loaded control reads it as empty.
    EXPECT_EQ(text, "");
    b.get_MemoryServer(&text);
    EXPECT_EQ(text, "nec1");
    SHORT kind = 0;
    b.get_RDBKind(&kind);
    EXPECT_EQ(kind, 2);
    ComPtr<IDispatch> loadedFont;
    b.get_SheetFont(loadedFont.put());
    auto desc = designer::DescribeFont(loadedFont.As<IFontDisp>().get());
    ASSERT_TRUE(desc);
    EXPECT_EQ(*desc, (designer::FontDesc{"IPAGothic", 10.5, 700, 128, true, false, true}));
}

// The bag holds only three BSTR entries. "many" cannot become a number, so NoticeFetchCount falls
// back to 50. "not a font" leaves the default font. "90" converts, giving QueryTimeOut 90.
TEST(Persistence, LoadingTakesDefaultsForWhatIsMissingOrUnreadable) {
    auto bag = MakeComObject<MemoryPropertyBag>();
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = BSTR("many");
    bag->Write("NoticeFetchCount", &v);
    v.bstrVal = BSTR("not a font");
    bag->Write("SheetFont", &v);
    v.bstrVal = BSTR("90");  // converts
    bag->Write("QueryTimeOut", &v);

    DesignerRig rig;
    auto& ctrl = rig.ctrl();
    // HTMLSpace is set before loading and is absent from the bag. Reading 2 afterwards shows that
    // Load resets missing properties to their defaults instead of keeping the current value.
    ctrl.put_HTMLSpace(9);
    ASSERT_EQ(ctrl.Load(bag.get()), S_OK);
    LONG count = 0;
    ctrl.get_NoticeFetchCount(&count);
    EXPECT_EQ(count, 50);
    SHORT value = 0;
    ctrl.get_QueryTimeOut(&value);
    EXPECT_EQ(value, 90);
    ctrl.get_HTMLSpace(&value);
    EXPECT_EQ(value, 2);
    ComPtr<IDispatch> font;
    ctrl.get_SheetFont(font.put());
    EXPECT_EQ(designer::DescribeFont(font.As<IFontDisp>().get()), designer::FontDesc{});
    // Loading must not count as a change.
    EXPECT_FALSE(ctrl.IsModified());
}

// After Initialize the neighbours exist, and writing QueryTimeOut through its property would call
// api.SetTimeoutOption. Load and ResetState must only store values: the log stays empty while the
// values still change.
TEST(Persistence, LoadingAndResettingWriteMembersWithoutSideEffects) {
    DesignerRig rig;
    auto& ctrl = rig.ctrl();
    ASSERT_EQ(rig.Initialize(), S_OK);
    rig.Take();

    auto bag = MakeComObject<MemoryPropertyBag>();
    VARIANT v;
    v.vt = VT_I2;
    v.iVal = DB_DB2;
    bag->Write("DBKind", &v);
    v.iVal = 1;
    bag->Write("Mode", &v);
    v.iVal = 30;
    bag->Write("QueryTimeOut", &v);
    ASSERT_EQ(ctrl.Load(bag.get()), S_OK);
    // Nothing is logged even though DBKind, Mode and QueryTimeOut all change.
    EXPECT_EQ(rig.Take(), CallLog{});
    SHORT value = 0;
    ctrl.get_DBKind(&value);
    EXPECT_EQ(value, DB_DB2);
    ctrl.get_Mode(&value);
    EXPECT_EQ(value, 1);

    ASSERT_EQ(ctrl.ResetState(), S_OK);
    EXPECT_EQ(rig.Take(), CallLog{});
    ctrl.get_QueryTimeOut(&value);
    // Reset brings the loaded 30 back to the default 60, again without calling any neighbour.
    EXPECT_EQ(value, 60);
}

}  // namespace
