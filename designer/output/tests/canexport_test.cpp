// Whether an export is offered: the view shown, a run in progress, and in
// insertion mode a new record that holds something.
#include <gtest/gtest.h>

#include "com/classtable.h"
#include "designertest/recording.h"

namespace {

TEST(CanExport, InsertionNeedsANewRecordWithAValue) {
    designertest::DesignerRig rig;
    ASSERT_EQ(rig.Initialize(), S_OK);
    auto command = MakeComObject<designertest::FakeCommand>();
    rig.ctrl().SetCommandInfoPtr(command.get());
    ComPtr<IQueryData> result;
    ASSERT_EQ(CoCreateInstance(CLSID_QueryData, &result), S_OK);
    ComPtr<IQueryColumn> column;
    ASSERT_EQ(CoCreateInstance(CLSID_QueryColumn, &column), S_OK);
    column->put_Length(11);
    LONG index = -1;
    result->AddColumn(column.get(), &index);
    result->Init();
    rig.data->queryData = ComPtr<IDispatch>(result.get());
    LONG can = -1;
    rig.ctrl().CanExport(&can);
    EXPECT_EQ(can, FALSE);  // the designer is shown

    ASSERT_EQ(rig.ctrl().put_Mode(1), S_OK);
    rig.ctrl().SetDisplayMode(designer::kDisplayGrid);
    LONG record = -1;
    result->InsertRecord(0, &record);
    ASSERT_GE(record, 0);
    rig.ctrl().CanExport(&can);
    EXPECT_EQ(can, FALSE);  // only an empty new-record line
    SHORT set = 0;
    result->SetRecordColumnIndex(record, 0, BSTR("1"), &set);
    rig.ctrl().CanExport(&can);
    EXPECT_EQ(can, TRUE);
    rig.ctrl().SetDisplayMode(designer::kDisplayForm);
    rig.ctrl().CanExport(&can);
    EXPECT_EQ(can, TRUE);
}

}  // namespace
