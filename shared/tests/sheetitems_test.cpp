// The grid's build of the items: the digit-grouping flag from the command,
// choices of built commands only, dynamic commands left alone.
#include <gtest/gtest.h>

#include "core/columninfo.h"
#include "core/commandinfo.h"
#include "core/selectvalue.h"
#include "fakeresult.h"
#include "selectfixture.h"
#include "shared/iteminfo.h"
#include "testsupport/testing.h"

namespace {

using coretest::CommandFixture;
using coretest::Create;

struct SheetCommand : CommandFixture {
    SheetCommand() : CommandFixture(DB_FUJITSU) {
        WithDataObject();
        Item("S", "T", "A", [](IColumnInfo* c, IColumnSetting*) { c->put_Ketakugiri(1); });
        Item("S", "T", "B");
        ItemAt(1)->put_DynamicCommand(BSTR("一覧"));
        ComPtr<ISelectValue> v = Create<ISelectValue>(CLSID_SelectValue);
        v->put_SelectText(BSTR("はい"));
        v->put_SelectValue(BSTR("1"));
        LONG index = -1;
        ItemAt(1)->AddSelectValue(v.get(), &index);
    }
    LONG Choices(LONG i) {
        LONG n = 0;
        ItemAt(i)->GetSelectValueNum(&n);
        return n;
    }
    std::string Dynamic(LONG i) {
        BSTR name;
        ItemAt(i)->get_DynamicCommand(&name);
        return name.str();
    }
};

TEST(SheetItems, DigitGroupingComesFromTheShownColumnOfTheSamePosition) {
    SheetCommand c;
    ComPtr<sharedtest::FakeResultSet> q = sharedtest::MakeResultSet(
        {{.id = 1, .item = "A"}, {.id = 2, .item = "B"}, {.id = 3, .item = "C"}});
    c.data->m_QueryData = ComPtr<IDispatch>(q->Dispatch());
    CItemInfoArray items;
    items.LoadFromQuery(c.data.get(), c.cmd.get());
    ASSERT_EQ(items.GetSize(), 3);
    EXPECT_TRUE(items[0]->GetKetakugiri());
    EXPECT_FALSE(items[1]->GetKetakugiri());
    EXPECT_FALSE(items[2]->GetKetakugiri());  // no such command column
    EXPECT_EQ(items[1]->GetSelectValues()->GetSize(), 1);

    CItemInfo copy(*items[0]);
    EXPECT_TRUE(copy.GetKetakugiri());
    copy.SetKetakugiri(FALSE);
    EXPECT_FALSE(copy.IsEqual(*items[0]));
}

TEST(SheetItems, ChoicesOfBuiltCommandsOnlyAndNoDynamicCommand) {
    SheetCommand c;
    CItemInfoArray items;
    items.Add(std::make_unique<CItemInfo>());
    items.Add(std::make_unique<CItemInfo>());
    items[1]->GetSelectValues()->AddNew("kept", "0");

    c.cmd->put_CommandKind(ZAN_COM_USER);
    items.LoadSelectValues(c.cmd.get());
    EXPECT_EQ(items[1]->GetSelectValues()->GetAt(0)->GetText(), "kept");

    c.cmd->put_CommandKind(ZAN_COM_AUTO);
    items.LoadSelectValues(c.cmd.get());
    EXPECT_EQ(items[1]->GetSelectValues()->GetAt(0)->GetText(), "はい");

    items[0]->GetSelectValues()->AddNew("a", "1");
    items.SaveSelectValues(c.cmd.get());
    EXPECT_EQ(c.Choices(0), 1);
    EXPECT_EQ(c.Choices(1), 1);
    EXPECT_EQ(c.Dynamic(1), "一覧");  // untouched by the save
}

}  // namespace
