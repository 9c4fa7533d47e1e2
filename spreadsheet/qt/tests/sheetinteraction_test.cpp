// The sheet window under a real mouse on Qt's offscreen widgets: two cells
// dragged and one resized in the control's own window, with pictures taken
// mid-drag, of the context menus and of the item dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "canvasfixture.h"
#include "controlfixture.h"
#include "spreadsheet/designer/baloonwnd.h"
#include "spreadsheet/designer/layoutctrl.h"
#include "spreadsheet/qt/itemdialogviews.h"
#include "ui/qt/qt.h"

namespace {

using ctltest::Text;

// Each test opens the Sales form in a 900x500 control window and works on the Qt widget of its
// sheet window. Waiting for exposure makes the grabs and mapToGlobal use a shown window.
class SheetDrag : public ctltest::ControlTest {
  protected:
    void SetUp() override {
        ControlTest::SetUp();
        dispatch_ = static_cast<CQorExcelSheetDispatch*>(made_.get());
        ASSERT_EQ(dispatch_->CreateControlWindow(nullptr, 1005, 0, 0, 900, 500), S_OK);
        wnd_ = dispatch_->GetControlWindow();
        wnd_->ShowWindow(SW_SHOW);
        ASSERT_EQ(control_.Call("FormOpen", {Text("Sales"), Text("Sales")}), S_OK);
        auto* pane = dynamic_cast<CLayoutCtrl*>(wnd_->GetDlgItem(exsht::kLayoutPaneId));
        ASSERT_NE(pane, nullptr);
        sheet_ = pane->SheetWnd();
        widget_ = ui::qt::ClientWidget(sheet_);
        ASSERT_NE(widget_, nullptr);
        widget_->window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget_->window()));
    }
    // The control window is destroyed before the base fixture tears the control down.
    void TearDown() override {
        dispatch_->DestroyControlWindow();
        ControlTest::TearDown();
    }
    // Sends a mouse event straight to the sheet widget, with both its local and global positions.
    // Button is the one that changed, and held is the buttons down after the event.
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers keys = Qt::NoModifier) {
        QMouseEvent e(type, QPointF(at), widget_->mapToGlobal(QPointF(at)), button, held, keys);
        QApplication::sendEvent(widget_, &e);
    }
    void Press(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, keys);
    }
    // A move carries no changed button but keeps the left one held, as a drag in progress does.
    void Move(QPoint at) { Send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void Release(QPoint at) { Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    // The cell's rectangle in sheet columns and rows, not in pixels.
    CRect Rect(DWORD item) {
        CSheetCell c;
        Ctl().GetCurrentForm()->GetCell(item, c);
        return c.m_rect;
    }
    QImage Picture() { return ui::qt::ClientWidget(wnd_)->grab().toImage(); }
    // The context menu the window opens, taken as a picture and closed.
    QStringList MenuPicture(const char* file) {
        QStringList texts;
        QTimer::singleShot(0, [&texts, file] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(popup, nullptr);
            for (QAction* a : popup->actions()) texts << (a->isEnabled() ? "" : "-") + a->text();
            popup->grab().save(file);
            popup->close();
        });
        sheet_->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1));
        return texts;
    }

    CQorExcelSheetDispatch* dispatch_ = nullptr;
    CWnd* wnd_ = nullptr;
    CSheetWnd* sheet_ = nullptr;
    QWidget* widget_ = nullptr;
};

// The numbers imply 8 pixels per column: x 85 falls in column 10 (80..88), inside cell 1, and x
// 165 falls in column 20, inside cell 2. A 40-pixel drag is 5 columns, so both cells move right by
// 5.
TEST_F(SheetDrag, TwoCellsDraggedAndOneResizedWithTheBalloon) {
    // Cells 1 (10,0)-(20,1) and 2 (20,0)-(30,1): from client row 16.
    const QPoint one(85, 20), two(165, 20);
    QTest::mouseClick(widget_, Qt::LeftButton, Qt::NoModifier, one);
    QTest::mouseClick(widget_, Qt::LeftButton, Qt::ShiftModifier, two);
    ASSERT_EQ(sheet_->GetSelectedCount(), 2);

    Press(one);
    Move(one + QPoint(20, 0));
    Move(one + QPoint(40, 0));
    ASSERT_EQ(sheet_->DragOverlay().outlines.size(), 2u);
    QApplication::processEvents();
    EXPECT_TRUE(Picture().save("spreadsheet_designer_drag_two.png"));
    Release(one + QPoint(40, 0));
    EXPECT_EQ(Rect(1), CRect(15, 0, 25, 1));
    EXPECT_EQ(Rect(2), CRect(25, 0, 35, 1));
    // The drag leaves an undoable step in the control.
    EXPECT_EQ(control_.Call("CanUndo"), S_OK);

    // Cell 2 alone, its bottom-right handle two columns out.
    QTest::mouseClick(widget_, Qt::LeftButton, Qt::NoModifier, QPoint(205, 20));
    ASSERT_EQ(sheet_->GetSelectedCount(), 1);
    // Cell 2's right edge is at column 35 (pixel 280) and its bottom at row 1 (pixel 32, after the
    // 16-pixel top row). The point (276,28) lies just inside that corner.
    const QPoint handle(276, 28);
    Press(handle);
    // 16 pixels is 2 columns, so the width becomes 12. The balloon shows width and height as "
    // (12, 1) ".
    Move(handle + QPoint(16, 0));
    ASSERT_NE(sheet_->m_pBalloon, nullptr);
    EXPECT_EQ(sheet_->m_pBalloon->GetWindowText(), " (12, 1) ");
    EXPECT_TRUE(sheet_->m_pBalloon->IsWindowVisible());
    QApplication::processEvents();
    EXPECT_TRUE(Picture().save("spreadsheet_designer_resize_balloon.png"));
    Release(handle + QPoint(16, 0));
    EXPECT_EQ(Rect(2), CRect(25, 0, 37, 1));
    // Releasing ends the resize and removes the balloon.
    EXPECT_EQ(sheet_->m_pBalloon, nullptr);
    EXPECT_TRUE(Picture().save("spreadsheet_designer_after_drag.png"));
}

// With a cell selected the window opens its item menu; after InvalidateSelection(TRUE) it opens
// the sheet menu. Disabled entries carry the '-' prefix: alignment in the item menu, and undo in
// the sheet menu.
TEST_F(SheetDrag, TheItemAndSheetMenus) {
    QTest::mouseClick(widget_, Qt::LeftButton, Qt::NoModifier, QPoint(85, 20));
    const QStringList items = MenuPicture("spreadsheet_menu_104.png");
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.front(), "項目のプロパティ(&I)...");
    EXPECT_TRUE(items.contains("-位置揃え(&A)"));
    sheet_->InvalidateSelection(TRUE);
    const QStringList sheet = MenuPicture("spreadsheet_menu_215.png");
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_EQ(sheet.front(), "プロパティ(&I)...");
    EXPECT_TRUE(sheet.contains("-元に戻せません(&U)"));
}

TEST(ItemDialogViews, TheThreeDialogsOnTheirModels) {
    auto cmd = canvastest::SalesCommand();
    CWorkSheet* sheet = cmd->AddForm("一覧");
    canvastest::FillSalesForm(*sheet);

    CItemProperty property;
    property.m_arrNames = {"得意先", "数量", "対象から削除"};
    property.m_arrKeys = {1, 4, 0x100000};
    // Key 9 is not in m_arrKeys, so the combo box starts with no current entry.
    property.m_nKey = 9;
    ssqt::ItemPropertyView propertyView(property, nullptr);
    auto* list = propertyView.findChild<QComboBox*>("236");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_TRUE(propertyView.grab().save("spreadsheet_itemproperty_216.png"));

    CSubTotalDlg subtotal;
    subtotal.m_pSheetCmd = cmd.get();
    subtotal.m_pWorkSheet = sheet;
    subtotal.m_nItemKey = 3;
    subtotal.m_bByColumn = FALSE;
    ssqt::SubTotalView subtotalView(subtotal, nullptr);
    auto* units = subtotalView.findChild<QComboBox*>("236");
    auto* ok = subtotalView.findChild<QPushButton*>("1");
    ASSERT_TRUE(units && ok);
    EXPECT_FALSE(units->isEnabled());
    EXPECT_EQ(units->count(), 2);
    EXPECT_TRUE(subtotalView.grab().save("spreadsheet_subtotal_217.png"));
    // Focusing and clicking control 234 enables the unit list and disables OK until a unit is
    // chosen. Choosing entry 1 enables OK again.
    subtotalView.findChild<QWidget*>("234")->setFocus();
    QTest::mouseClick(subtotalView.findChild<QWidget*>("234"), Qt::LeftButton);
    EXPECT_TRUE(units->isEnabled());
    EXPECT_FALSE(ok->isEnabled());
    units->setCurrentIndex(1);
    EXPECT_TRUE(ok->isEnabled());

    CLabelEdit label;
    label.m_strText = "合計金額";
    ssqt::LabelEditView labelView(label, nullptr);
    EXPECT_TRUE(labelView.grab().save("spreadsheet_label_243.png"));
}

}  // namespace
