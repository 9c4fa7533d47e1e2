// The list control without a display: cells by column, state flags and
// their notices, the search for selected items, and the selection made by
// clicks and arrow keys.
#include "ui/listctrl.h"

#include <gtest/gtest.h>

#include "ui/fakehost.h"

namespace {

class ListParent final : public CWnd {
  public:
    std::vector<std::string> log;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_NOTIFY) return CWnd::WindowProc(message, wParam, lParam);
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->code == LVN_ITEMCHANGED) {
            const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
            log.push_back("changed " + std::to_string(nm->iItem) + " " +
                          std::to_string(nm->uOldState) + ">" + std::to_string(nm->uNewState));
        } else if (hdr->code == NM_DBLCLK) {
            log.push_back("dblclk");
        }
        return 0;
    }
};

class List : public ::testing::Test {
  protected:
    List() {
        parent_.Create(WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0);
        list_.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &parent_, 5);
        list_.InsertColumn(0, "名前", LVCFMT_LEFT, 120);
        list_.InsertColumn(1, "型", LVCFMT_RIGHT, 60);
        for (const char* n : {"A", "B", "C", "D"}) list_.InsertItem(list_.GetItemCount(), n, 3);
        list_.SetItemText(1, 1, "NUMBER");
    }
    void Click(int row, UINT mods = 0) {
        list_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | mods, MAKELPARAM(5, 20 + 18 * row + 2));
    }
    std::string Selected() {
        std::string out;
        for (int i = list_.GetNextItem(-1, LVNI_SELECTED); i >= 0;
             i = list_.GetNextItem(i, LVNI_SELECTED)) {
            out += list_.GetItemText(i, 0);
        }
        return out;
    }

    ListParent parent_;
    CListCtrl list_;
};

TEST_F(List, CellsByColumn) {
    EXPECT_EQ(list_.GetItemText(1, 1), "NUMBER");
    EXPECT_EQ(list_.GetItemText(0, 1), "");
    EXPECT_EQ(list_.GetItemText(9, 0), "");
    EXPECT_EQ(list_.GetItemImage(2, 0), 3);
    // A column put in front moves the texts after it along.
    list_.InsertColumn(1, "長さ");
    EXPECT_EQ(list_.GetItemText(1, 2), "NUMBER");
    list_.DeleteColumn(1);
    EXPECT_EQ(list_.GetItemText(1, 1), "NUMBER");
    EXPECT_EQ(list_.GetColumn(1)->format, LVCFMT_RIGHT);
    EXPECT_EQ(list_.InsertItem(99, "E"), 4);  // past the end: appended
    EXPECT_FALSE(list_.DeleteItem(5));
}

TEST_F(List, ClicksKeysAndNotices) {
    EXPECT_EQ(list_.GetNextItem(-1, LVNI_SELECTED), -1);
    Click(1);
    Click(3, MK_CONTROL);
    EXPECT_EQ(Selected(), "BD");
    EXPECT_EQ(list_.GetSelectedCount(), 2);
    Click(3, MK_CONTROL);
    EXPECT_EQ(Selected(), "B");
    parent_.log.clear();
    list_.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(Selected(), "C");
    EXPECT_EQ(parent_.log, (std::vector<std::string>{"changed 1 3>0", "changed 2 0>3"}));
    Click(7);  // below the rows: nothing selected
    EXPECT_EQ(Selected(), "");
    list_.ModifyStyle(0, LVS_SINGLESEL);
    Click(0);
    Click(2, MK_CONTROL);
    EXPECT_EQ(Selected(), "C");
    parent_.log.clear();
    list_.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 30));
    EXPECT_EQ(parent_.log, std::vector<std::string>{"dblclk"});
}

}  // namespace

// Column widths in pixels, or fitted to the texts measured in the list's
// font: the widest item (and its image in the first column), the heading
// too when asked.
TEST(ListColumns, WidthsAreSetOrFittedToTheWidestText) {
    ui::SetHostFactory(std::make_shared<ui::FakeHostFactory>());
    CWnd parent;
    CListCtrl list;
    ASSERT_TRUE(parent.Create(WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &parent, 5));
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24, 4, 0));
    list.SetImageList(&images, LVSIL_SMALL);
    list.InsertColumn(0, "項目名");
    list.InsertColumn(1, "ずっと長い見出しの列");
    list.InsertItem(0, "名前", 0);
    list.InsertItem(1, "ｺｰﾄﾞ番号");
    list.SetItemText(0, 1, "1");
    CClientDC dc(&list);
    auto text = [&](const char* s) { return dc.GetTextExtent(s).cx; };
    ASSERT_GT(text("ｺｰﾄﾞ番号"), text("名前") + 18);

    EXPECT_EQ(list.GetColumnWidth(0), 100);  // as inserted
    ASSERT_TRUE(list.SetColumnWidth(0, 40));
    EXPECT_EQ(list.GetColumnWidth(0), 40);
    // The second row is wider than the first with its image.
    ASSERT_TRUE(list.SetColumnWidth(0, LVSCW_AUTOSIZE));
    const int first = list.GetColumnWidth(0);
    EXPECT_GT(first, text("ｺｰﾄﾞ番号"));
    EXPECT_LT(first, text("ｺｰﾄﾞ番号") + 18);
    list.SetItemText(0, 0, "ｺｰﾄﾞ番号");
    ASSERT_TRUE(list.SetColumnWidth(0, LVSCW_AUTOSIZE));
    EXPECT_EQ(list.GetColumnWidth(0), first + 16 + 2);
    // Short items cut a long heading unless the heading counts.
    ASSERT_TRUE(list.SetColumnWidth(1, LVSCW_AUTOSIZE));
    EXPECT_LT(list.GetColumnWidth(1), text("ずっと長い見出しの列"));
    ASSERT_TRUE(list.SetColumnWidth(1, LVSCW_AUTOSIZE_USEHEADER));
    EXPECT_GT(list.GetColumnWidth(1), text("ずっと長い見出しの列"));
    EXPECT_FALSE(list.SetColumnWidth(2, 50));
    EXPECT_FALSE(list.SetColumnWidth(1, -5));
    list.SetImageList(nullptr, LVSIL_SMALL);
    list.DestroyWindow();
    parent.DestroyWindow();
    ui::SetHostFactory(nullptr);
}
