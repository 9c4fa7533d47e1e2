// The control made by its ProgID, as the designer makes it, driven by name
// through an export without a form: the rows of its data site end in a
// saved workbook.
#include <gtest/gtest.h>

#include <filesystem>

#include "com/classtable.h"
#include "com/latebound.h"
#include "datafixture.h"
#include "exsht/exshtdisp.h"
#include "testsupport/settingsfolders.h"
#include "testsupport/tempfolder.h"
#include "workbook/workbook.h"

namespace {

VARIANT Long(LONG v) {
    VARIANT x;
    x.vt = VT_I4;
    x.lVal = v;
    return x;
}
VARIANT Text(const char* v) {
    VARIANT x;
    x.vt = VT_BSTR;
    x.bstrVal = BSTR(v);
    return x;
}

TEST(ExcelSheetControl, MadeByItsProgIdItExportsTheRowsOfItsDataSite) {
    testsupport::SettingsFolders folders;
    ASSERT_TRUE(exsht::RegisterExcelSheetControlClass());
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(exsht::kControlProgId, &clsid), S_OK);
    ComPtr<IDispatch> made;
    ASSERT_EQ(CoCreateInstance(clsid, &made), S_OK);
    LateBound control(made);

    auto data = outtest::DataWithRows(
        {{"名前", TYPE_DBCS, outtest::kVarchar}, {"N", TYPE_NUM, outtest::kInteger}},
        {{"山田", "1"}});

    VARIANT site;
    site.vt = VT_DISPATCH;
    site.pdispVal = static_cast<IDispatch*>(data.get());
    data->AddRef();
    ASSERT_EQ(control.Call("PassDataSite", {site}), S_OK);
    VARIANT value;
    ASSERT_EQ(control.Get("MaxFormNum", &value), S_OK);
    EXPECT_EQ(value.iVal, 20);
    ASSERT_EQ(control.Put("Mode", Long(1)), S_OK);

    // An unattended request saves the book it added under the book's name.
    testsupport::TempFolder dir;
    const std::string path = (dir / "出力.xlsx").string();
    VARIANT result;
    ASSERT_EQ(control.Call("ExportExcelOutput",
                           {Long(-1), Long(-1), Long(-1), Long(-1), Long(1), Long(0),
                            Text(path.c_str()), Text("結果"), Long(2), Long(1), Long(1)},
                           &result),
              S_OK);
    EXPECT_EQ(result.lVal, 0);
    EXPECT_TRUE(std::filesystem::exists(path));
    auto* self = dynamic_cast<CQorExcelSheetDispatch*>(made.get());
    ASSERT_NE(self, nullptr);
    const wb::Worksheet& sheet = self->Control().Books()->ActiveBook()->Sheet(0);
    EXPECT_EQ(sheet.Name(), "結果");
    ASSERT_NE(sheet.Find(0, 1), nullptr);
    EXPECT_EQ(sheet.Find(0, 1)->text, "名前");
    EXPECT_EQ(sheet.Find(1, 2)->number, 1);
}

}  // namespace
