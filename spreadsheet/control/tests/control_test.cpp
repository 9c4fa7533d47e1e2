// The control made by its ProgID, as the designer makes it, driven by name
// through an export without a form: the rows of its data site end in a
// saved workbook.
#include <gtest/gtest.h>

#include <filesystem>

#include "com/classtable.h"
#include "com/latebound.h"
#include "datafixture.h"
#include "docfixture.h"
#include "exsht/exshtdisp.h"
#include "outputfixture.h"
#include "testsupport/settingsfolders.h"
#include "testsupport/tempfolder.h"
#include "workbook/workbook.h"

namespace {

// Builds a VT_I4 variant holding v.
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

// Creates the control by ProgID after registering its class, then drives it only by member name
// through LateBound.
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
    // The VARIANT gets its own reference to the data site, taken here, next to the one data
    // already holds.
    data->AddRef();
    ASSERT_EQ(control.Call("PassDataSite", {site}), S_OK);
    VARIANT value;
    // The form limit the control reports is 20.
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
    // The dispatch object is cast to the control's class to reach its workbooks, which the
    // late-bound interface does not expose.
    auto* self = dynamic_cast<CQorExcelSheetDispatch*>(made.get());
    ASSERT_NE(self, nullptr);
    const wb::Worksheet& sheet = self->Control().Books()->ActiveBook()->Sheet(0);
    EXPECT_EQ(sheet.Name(), "結果");
    // The caption 名前 and the first row's number must both be in the saved book's first sheet.
    ASSERT_NE(sheet.Find(0, 1), nullptr);
    EXPECT_EQ(sheet.Find(0, 1)->text, "名前");
    EXPECT_EQ(sheet.Find(1, 2)->number, 1);
}

// The designer's spreadsheet destination with a form: the form stored in
// the command file of the data site, the output asked for by name.
TEST(ExcelSheetControl, ExecuteExcelOutputWritesTheRecordsThroughTheStoredForm) {
    testsupport::SettingsFolders folders;
    ASSERT_TRUE(exsht::RegisterExcelSheetControlClass());
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(exsht::kControlProgId, &clsid), S_OK);
    ComPtr<IDispatch> made;
    ASSERT_EQ(CoCreateInstance(clsid, &made), S_OK);
    LateBound control(made);

    auto data = outtest::DataWithRows(
        {{"名前", TYPE_DBCS, outtest::kVarchar}, {"N", TYPE_NUM, outtest::kInteger}},
        {{"山田", "1"}, {"佐藤", "2"}, {"鈴木", "3"}});
    auto file = doctest::NewCommandFile();
    doctest::AddCommand(file.get(), "売上",
                        {{"名前", "名前", TYPE_DBCS, 20, 1}, {"N", "N", TYPE_NUM, 10, 2}});
    data->m_CommandFile = file.get();
    testsupport::TempFolder dir;
    const std::string path = (dir / "月報.xlsx").string();
    {
        // Stored as the designer stores a form: N left of 名前, a sum of N
        // in the first column, where the captions would go.
        CSheetDoc doc;
        doc.SetVantorData(data.get());
        ASSERT_TRUE(doc.LoadCommands());
        CSheetCmd* cmd = doc.GetCommand("売上");
        ASSERT_NE(cmd, nullptr);
        ASSERT_TRUE(doc.LoadCommandColumns(cmd));
        CWorkSheet form("月報");
        CSheetCell n;
        n.m_dwItem = 2;
        n.m_rect = CRect(0, 0, 10, 1);
        CSheetCell name = n;
        name.m_dwItem = 1;
        name.m_rect = CRect(10, 0, 30, 1);
        form.AddCell(n, FALSE);
        form.AddCell(name, FALSE);
        // The record area is 30 wide, which covers N at columns 0 to 10 and 名前 at columns 10 to
        // 30.
        form.SetRecordArea(CSize(30, 1));
        CSheetSum sum;
        sum.m_dwItem = 2;
        sum.m_rect = CRect(0, 0, 10, 1);
        sum.m_nSumType = SUM_SUM;
        // The sum of N sits in the sum area under N's column.
        form.AddSum(sum, FALSE);
        form.SetSumArea(CSize(30, 1));
        CBookInfo info;
        info.StartRow = 1;
        info.m_option.Action = ACTION_SAVE;
        info.m_option.SaveBookFilename = path;
        info.m_option.SubTotal = "計";
        form.SetBookInfo(info);
        ASSERT_TRUE(doc.AddForm(cmd, &form));
    }

    VARIANT site;
    site.vt = VT_DISPATCH;
    site.pdispVal = static_cast<IDispatch*>(data.get());
    data->AddRef();
    ASSERT_EQ(control.Call("PassDataSite", {site}), S_OK);
    ASSERT_EQ(control.Put("Mode", Long(1)), S_OK);
    VARIANT result;
    ASSERT_EQ(
        control.Call("ExecuteExcelOutput",
                     {Text("売上"), Text("月報"), Long(-1), Long(-1), Long(-1), Long(-1)}, &result),
        S_OK);
    EXPECT_EQ(result.lVal, 0);
    EXPECT_TRUE(std::filesystem::exists(path));
    auto* self = dynamic_cast<CQorExcelSheetDispatch*>(made.get());
    ASSERT_NE(self, nullptr);
    const wb::Worksheet& sheet = self->Control().Books()->ActiveBook()->Sheet(0);
    // The three records take rows 3 to 5, so the first sum row reads =SUM(A3:A5). Row 7 sums that
    // row again.
    EXPECT_EQ(outtest::CellMap(sheet), (std::map<std::string, std::string>{{"A2", "ORDERS.N"},
                                                                           {"B2", "ORDERS.名前"},
                                                                           {"A3", "#1"},
                                                                           {"B3", "山田"},
                                                                           {"A4", "#2"},
                                                                           {"B4", "佐藤"},
                                                                           {"A5", "#3"},
                                                                           {"B5", "鈴木"},
                                                                           {"A6", "=SUM(A3:A5)"},
                                                                           {"A7", "=SUM(A6)"}}));
}

}  // namespace
