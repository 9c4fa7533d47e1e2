// The list base: view style bits, the first selected row, cells filled by
// number and by text with image, headings from the string table, and a
// creation that the list refuses.
#include "designer/panes/baselist.h"

#include <gtest/gtest.h>

#include "designer/strings.h"

namespace designer::panes {
namespace {

TEST(BaseList, ViewStyleSelectionAndCells) {
    CWnd parent;
    parent.Create(WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0);
    CBaseListCtrl list;
    ASSERT_TRUE(
        list.Create(WS_VISIBLE | WS_BORDER | LVS_SHOWSELALWAYS, CRect(0, 0, 200, 100), &parent, 1));
    EXPECT_EQ(list.GetViewStyle(), 0);
    list.SetViewStyle(1);
    EXPECT_EQ(list.GetViewStyle(), 1);
    // The other style bits stay.
    EXPECT_TRUE(list.GetStyle() & LVS_SHOWSELALWAYS);
    EXPECT_TRUE(list.GetStyle() & WS_BORDER);
    EXPECT_EQ(list.InsertColumnFromResource(0, kIdsCommandList, LVCFMT_LEFT, 80, 0), 0);
    EXPECT_EQ(list.GetColumn(0)->heading, "コマンドリスト");
    list.InsertItem(0, "A");
    list.InsertItem(1, "B");
    EXPECT_EQ(list.GetFirstSelectedItem(), -1);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list.GetFirstSelectedItem(), 1);
    EXPECT_TRUE(list.IsItemSelected(1));
    EXPECT_FALSE(list.IsItemSelected(0));
    list.SetItemNumber(0, 1, -42);
    EXPECT_EQ(list.GetItemText(0, 1), "-42");
    list.SetItemTextImage(1, 2, "表", 7);
    EXPECT_EQ(list.GetItemText(1, 2), "表");
    EXPECT_EQ(list.GetItemImage(1, 2), 7);
    list.DestroyWindow();

    struct Refusing final : CBaseListCtrl {
        BOOL OnInitControl() override { return FALSE; }
    } refusing;
    EXPECT_FALSE(refusing.Create(WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 2));
    parent.DestroyWindow();
}

}  // namespace
}  // namespace designer::panes
