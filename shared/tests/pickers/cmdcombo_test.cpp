// The command combo box: drop-down widths, finding and removing names, and
// its items drawn into a picture with the marker and the ellipsis.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QPainter>

#include "shared/cmdcombo.h"
#include "ui/qt/qt.h"
#include "ui/system.h"

namespace {

class CmdCombo : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(host.Create(WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
        ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 170, 30), &host, 7));
    }
    CWnd host;
    CCmdComboBox combo;
};

TEST_F(CmdCombo, TheDropDownWidensForLongNamesAndNarrowsOnlyOnRemoval) {
    const std::string longName = "月次売上集計_全支店_担当者別_前年比較";
    EXPECT_EQ(combo.AddItem("短い", 0), 0);
    const int shortWidth = combo.GetDroppedWidth();
    EXPECT_EQ(combo.AddItem(longName, 1), 1);
    const int longWidth = combo.GetDroppedWidth();
    EXPECT_GT(longWidth, shortWidth);
    EXPECT_EQ(combo.AddItem("x", 0), 2);
    EXPECT_EQ(combo.GetDroppedWidth(), longWidth);  // a short name cuts no long one
    EXPECT_EQ(combo.InsertItem(0, std::string(80, 'W'), 2), 0);
    EXPECT_EQ(combo.GetDroppedWidth(), longWidth);  // insertion keeps the width

    // Removal: the width of the widest name left.
    EXPECT_EQ(combo.RemoveItem(0), 3);
    EXPECT_EQ(combo.GetDroppedWidth(), longWidth);
    EXPECT_EQ(combo.RemoveItem(combo.FindItem(longName)), 2);
    EXPECT_EQ(combo.GetDroppedWidth(), shortWidth);
    EXPECT_EQ(combo.RemoveItem(5), CB_ERR);
    EXPECT_EQ(combo.RemoveItem(-1), CB_ERR);
    EXPECT_EQ(combo.GetCount(), 2);
    EXPECT_EQ(combo.View()->count(), 2);
    EXPECT_GE(combo.View()->view()->minimumWidth(), shortWidth);
}

TEST_F(CmdCombo, NamesAreFoundExactlyAndCarryTheirKinds) {
    combo.AddItem("Sales", 1);
    combo.AddItem("sales", 0);
    combo.AddItem("Sales Detail", 2);
    EXPECT_EQ(combo.FindItem("sales"), 1);
    EXPECT_EQ(combo.FindItem("Sales"), 0);
    EXPECT_EQ(combo.FindItem("Sale"), -1);
    EXPECT_EQ(combo.SelectItem("Sales Detail"), 2);
    EXPECT_EQ(combo.SelectItem("none"), -1);
    EXPECT_EQ(combo.GetCurSel(), 2);  // unchanged
    std::string text;
    short kind = -1;
    EXPECT_EQ(combo.GetItem(0, text, &kind), 1);
    EXPECT_EQ(text, "Sales");
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(combo.GetItem(3, text, &kind), CB_ERR);
}

// Items drawn as the list draws them, saved for review: a marked one with
// "*", an unmarked one without, a long one cut with an ellipsis.
TEST_F(CmdCombo, ItemsShowTheMarkerAndEndLongNamesWithAnEllipsis) {
    combo.AddItem("受注一覧", 1);
    combo.AddItem("受注一覧", 0);
    combo.AddItem("受注一覧と出荷実績と請求残高の月別比較表", 0);
    ASSERT_GT(combo.MarkerWidth(), 0);
    const int rowHeight = combo.GetItemHeight(0);
    ASSERT_GT(rowHeight, 2);
    const int width = 160;
    QImage picture(width, rowHeight * 3, QImage::Format_RGB32);
    picture.fill(Qt::black);
    {
        QPainter painter(&picture);
        for (int i = 0; i < 3; ++i) {
            QRect row(0, i * rowHeight, width, rowHeight);
            painter.save();
            CDC dc(std::make_unique<ui::qt::PainterSurface>(&painter, row));
            DRAWITEMSTRUCT dis;
            dis.CtlType = ODT_COMBOBOX;
            dis.itemID = static_cast<UINT>(i);
            dis.itemState = i == 2 ? ODS_SELECTED : 0;
            dis.pDC = &dc;
            dis.rcItem = CRect(0, i * rowHeight, width, (i + 1) * rowHeight);
            combo.DrawComboItem(&dis);
            painter.restore();
        }
    }
    picture.save("shared_cmdcombo_items.png");

    auto inked = [&](int left, int right, int row, QRgb background) {
        for (int y = row * rowHeight + 1; y < (row + 1) * rowHeight - 1; ++y) {
            for (int x = left; x < right; ++x) {
                if ((picture.pixel(x, y) & 0xFFFFFF) != background) return true;
            }
        }
        return false;
    };
    const QRgb window = 0xFFFFFF, highlight = 0x0078D7;
    const int markerRight = 2 + combo.MarkerWidth();
    EXPECT_TRUE(inked(2, markerRight, 0, window));
    EXPECT_FALSE(inked(2, markerRight, 1, window));
    // Rows are filled whole; the long name stops short of the right margin,
    // and its end is the ellipsis: ink in the last few pixels before it.
    EXPECT_EQ(picture.pixel(width - 1, 2 * rowHeight + 1) & 0xFFFFFF, highlight);
    EXPECT_FALSE(inked(width - 2, width, 2, highlight));
    EXPECT_TRUE(inked(width - 14, width - 2, 2, highlight));
    // Nothing is drawn for no item.
    DRAWITEMSTRUCT none;
    none.itemID = static_cast<UINT>(-1);
    none.pDC = nullptr;
    combo.DrawComboItem(&none);
}

}  // namespace
