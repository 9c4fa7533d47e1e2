// The spreadsheet control's command tree and sheet window as `vantor` shows
// them on the walk-through's demo file: on the spreadsheet-form screen the
// tree lists the file's commands with the chosen one selected; the command
// dragged onto the sheet makes a form without asking, and the column list
// shows its columns placed. Then the form designed under the mouse: two
// cells selected and dragged, one taken off its column in the item dialog,
// and that column dragged from the list back onto the sheet. Offscreen and
// under a virtual X server; a picture per step is left in the build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>

#include "app/frame/frameinterface.h"
#include "app/frame/resources.h"
#include "app/output/outputviews.h"
#include "app/view/vantorview.h"
#include "com/controlwindow.h"
#include "demoprogram.h"
#include "exsht/exshtdisp.h"
#include "exsht/exshtwnd.h"
#include "spreadsheet/designer/geometry.h"
#include "spreadsheet/designer/itemdialogs.h"
#include "spreadsheet/designer/sheetsite.h"
#include "spreadsheet/qt/canceldlgview.h"
#include "ui/qt/qt.h"

namespace {

constexpr const char kCommand[] = "商品一覧";

class SheetTreeThroughProgram : public programtest::DemoProgram {
  protected:
    SheetTreeThroughProgram() : DemoProgram("sheettree") {
        ssqt::InstallSpreadsheetViews();
        app::InstallOutputViews();
    }
    CQorExcelSheetWnd* SheetWindow() {
        IDispatch* hosted = Ctrl().neighbours().excel.Dispatch();
        auto window = hosted ? ComPtr<IDispatch>(hosted).As<IControlWindow>() : nullptr;
        return window ? dynamic_cast<CQorExcelSheetWnd*>(window->GetControlWindow()) : nullptr;
    }
    CQorExcelSheetCtrl& Sheet() {
        return dynamic_cast<CQorExcelSheetDispatch*>(Ctrl().neighbours().excel.Dispatch())
            ->Control();
    }
    // The program on the demo file, on the spreadsheet-form screen of the
    // chosen command: the control's window.
    CQorExcelSheetWnd* OpenScreenTwo() {
        MakeDemo();
        Start(false);
        if (HasFatalFailure()) return nullptr;
        EXPECT_TRUE(View().SelectCommand(kCommand, false));
        EXPECT_TRUE(View().Execute(app::ID_EDIT_EXCEL_FORM));
        CQorExcelSheetWnd* wnd = SheetWindow();
        if (!wnd) ADD_FAILURE() << "no spreadsheet control window";
        return wnd;
    }
    // A new form of the chosen command, made by dragging the command onto
    // the sheet window.
    void MakeFormByDrop(CQorExcelSheetWnd& wnd) {
        exsht::CCmdTree& tree = wnd.TreePane();
        HTREEITEM command = tree.FindCommand(kCommand);
        ASSERT_NE(command, nullptr);
        tree.Tree().BeginDrag(command);
        ASSERT_EQ(tree.DragMode(), exsht::kDragCommand);
        CRect layout;
        wnd.LayoutPane().GetWindowRect(&layout);
        CPoint at = layout.CenterPoint();
        tree.ScreenToClient(&at);
        tree.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        EXPECT_TRUE(tree.CanDrop());
        tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }
};

TEST_F(SheetTreeThroughProgram, TheTreeListsTheCommandsAndACommandDroppedMakesAForm) {
    CQorExcelSheetWnd* wnd = OpenScreenTwo();
    if (HasFatalFailure() || !wnd) return;
    exsht::CCmdTree& tree = wnd->TreePane();
    CTreeCtrl& items = tree.Tree();
    ASSERT_EQ(items.GetItemText(items.GetRootItem()), "コマンド");
    HTREEITEM command = tree.FindCommand(kCommand);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(items.GetSelectedItem(), command);
    EXPECT_FALSE(tree.List().IsWindowVisible());
    QApplication::processEvents();
    Picture("1_commands");

    // Dragged onto the layout pane: a new form under the default name.
    MakeFormByDrop(*wnd);
    std::string form;
    CQorExcelSheetCtrl* ctrl =
        &dynamic_cast<CQorExcelSheetDispatch*>(Ctrl().neighbours().excel.Dispatch())->Control();
    ctrl->GetCurrentFormName(form);
    EXPECT_EQ(form, kCommand);
    EXPECT_NE(tree.FindForm(kCommand, kCommand), nullptr);
    EXPECT_TRUE(tree.List().IsWindowVisible());
    ASSERT_EQ(tree.List().GetItemCount(), 5);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(tree.List().GetItemImage(row, 0) % 2, 1) << row;  // placed
    }
    QApplication::processEvents();
    Picture("2_new_form");
    for (const auto& box : boxes_->Shown()) ADD_FAILURE() << box.text;
}

// The mouse as the window system delivers it: to the grabber when there is
// one.
void MoveTo(QWidget* over, QPoint at) {
    const QPoint global = over->mapToGlobal(at);
    QWidget* target = QWidget::mouseGrabber() ? QWidget::mouseGrabber() : over;
    QTest::mouseMove(target, target->mapFromGlobal(global));
}

void ReleaseAt(QWidget* over, QPoint at) {
    const QPoint global = over->mapToGlobal(at);
    QWidget* target = QWidget::mouseGrabber() ? QWidget::mouseGrabber() : over;
    QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFromGlobal(global));
}

TEST_F(SheetTreeThroughProgram, AFormDesignedUnderTheMouse) {
    CQorExcelSheetWnd* wnd = OpenScreenTwo();
    if (HasFatalFailure() || !wnd) return;
    MakeFormByDrop(*wnd);
    CWorkSheet* form = Sheet().GetCurrentForm();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->GetCellCount(), 5);
    CSheetWnd* sheet = wnd->LayoutPane().SheetWnd();
    QWidget* widget = ui::qt::ClientWidget(sheet);
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible());
    QApplication::processEvents();

    // The template's cells side by side in the record row, left to right.
    std::vector<CSheetCell> cells(5);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(form->GetCellAt(i, cells[i]));
    std::sort(cells.begin(), cells.end(), [](const CSheetCell& a, const CSheetCell& b) {
        return a.m_rect.left < b.m_rect.left;
    });
    const CSize unit = exsht::UnpackSize(wnd->LayoutPane().CellSize());
    auto centre = [&](const CRect& r) {
        return QPoint((r.left + r.right) * unit.cx / 2, (r.top + 1) * unit.cy + unit.cy / 2);
    };
    auto rect = [&](DWORD item) {
        CSheetCell c;
        EXPECT_TRUE(form->GetCell(item, c)) << item;
        return c.m_rect;
    };
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held,
                      Qt::NoModifier);
        QApplication::sendEvent(widget, &e);
    };

    // The last two cells: one clicked, the other added with SHIFT, both
    // dragged two units right as one step.
    const CSheetCell fourth = cells[3], fifth = cells[4];
    const QPoint from = centre(fourth.m_rect);
    ASSERT_LT(centre(fifth.m_rect).x() + 3 * unit.cx, widget->width());
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::ShiftModifier, centre(fifth.m_rect));
    ASSERT_EQ(sheet->GetSelectedCount(), 2);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPoint(unit.cx, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPoint(2 * unit.cx, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(sheet->DragOverlay().outlines.size(), 2u);
    Picture("3_mid_drag");
    send(QEvent::MouseButtonRelease, from + QPoint(2 * unit.cx, 0), Qt::LeftButton, Qt::NoButton);
    CRect moved = fourth.m_rect;
    moved.OffsetRect(2, 0);
    EXPECT_EQ(rect(fourth.m_dwItem), moved);
    moved = fifth.m_rect;
    moved.OffsetRect(2, 0);
    EXPECT_EQ(rect(fifth.m_dwItem), moved);
    EXPECT_TRUE(Sheet().CanUndo());

    // The first cell alone, taken off its column in the item dialog: a new
    // custom item in its place, the column's use mark down in the list.
    const CSheetCell first = cells[0];
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, centre(first.m_rect));
    ASSERT_EQ(sheet->GetSelectedCount(), 1);
    exsht::CCmdTree& tree = wnd->TreePane();
    const int row = tree.FindColumnRow(static_cast<int>(first.m_dwItem));
    ASSERT_GE(row, 0);
    ASSERT_EQ(tree.List().GetItemImage(row, 0) % 2, 1);
    programtest::ModalSteps modal;
    modal.steps.push_back([&](QWidget& d) {
        auto* list = d.findChild<QComboBox*>(QString::number(CItemProperty::kItemList));
        ASSERT_NE(list, nullptr);
        const int at = list->findText("対象から削除");
        ASSERT_GE(at, 0);
        list->setCurrentIndex(at);
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().save(QString::fromStdString(Review("4_item_216"))));
        auto* ok = d.findChild<QPushButton*>(QString::number(IDOK));
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    sheet->SendMessage(WM_COMMAND, exsht::ID_ITEM_PROPERTY, 0);
    EXPECT_TRUE(modal.steps.empty());
    EXPECT_EQ(modal.seen.size(), 1u);
    EXPECT_FALSE(form->IsUsedItem(first.m_dwItem));
    EXPECT_TRUE(form->IsUsedItem(0x100000));
    EXPECT_EQ(rect(0x100000), first.m_rect);
    EXPECT_EQ(tree.List().GetItemImage(row, 0) % 2, 0);
    Picture("5_after_item_dialog");

    // That column dragged from the list onto the record row right of the
    // moved cells: a cell of it there, marked placed again.
    auto* view = ui::qt::ClientWidget(&tree.List())->findChild<QTreeWidget*>();
    ASSERT_NE(view, nullptr);
    QWidget* rows = view->viewport();
    QApplication::processEvents();
    const QPoint at = view->visualItemRect(view->topLevelItem(row)).center();
    QTest::mouseClick(rows, Qt::LeftButton, {}, at);
    ASSERT_NE(tree.List().GetItemState(row, LVIS_SELECTED), 0u);
    ASSERT_EQ(tree.List().GetSelectedCount(), 1);
    QTest::mousePress(rows, Qt::LeftButton, {}, at);
    MoveTo(rows, at + QPoint(0, QApplication::startDragDistance() + 4));
    ASSERT_EQ(tree.DragMode(), exsht::kDragColumns);
    const int freeColumn = rect(fifth.m_dwItem).right + 1;
    const QPoint drop(freeColumn * unit.cx + unit.cx / 2, unit.cy + unit.cy / 2);
    ASSERT_LT(drop.x(), widget->width());
    MoveTo(widget, drop);
    EXPECT_TRUE(tree.CanDrop());
    Picture("6_column_over_sheet");
    ReleaseAt(widget, drop);
    EXPECT_EQ(tree.DragMode(), exsht::kDragNone);
    EXPECT_TRUE(form->IsUsedItem(first.m_dwItem));
    EXPECT_EQ(rect(first.m_dwItem).left, freeColumn);
    EXPECT_EQ(rect(first.m_dwItem).top, 0);
    EXPECT_EQ(form->GetCellCount(), 6);
    EXPECT_EQ(tree.List().GetItemImage(row, 0) % 2, 1);
    Picture("7_column_dropped");
    for (const auto& box : boxes_->Shown()) ADD_FAILURE() << box.text;
}

// The same under a virtual X server.
TEST(SheetTreeThroughProgramX, TheSameUnderAVirtualXServer) {
    programtest::RunUnderVirtualXServer("SheetTreeThroughProgram.*");
}

}  // namespace
