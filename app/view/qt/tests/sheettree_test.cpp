// The spreadsheet control's command tree as `vantor` shows it on the
// walk-through's demo file: on the spreadsheet-form screen the tree lists
// the file's commands with the chosen one selected; the command dragged
// onto the sheet makes a form without asking, and the column list shows
// its columns placed. A picture per step is left in the build folder.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/frame/frameinterface.h"
#include "app/frame/resources.h"
#include "app/output/outputviews.h"
#include "app/view/vantorview.h"
#include "com/controlwindow.h"
#include "demoprogram.h"
#include "exsht/exshtdisp.h"
#include "exsht/exshtwnd.h"
#include "spreadsheet/qt/canceldlgview.h"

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
};

TEST_F(SheetTreeThroughProgram, TheTreeListsTheCommandsAndACommandDroppedMakesAForm) {
    MakeDemo();
    Start(false);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(View().SelectCommand(kCommand, false));
    ASSERT_TRUE(View().Execute(app::ID_EDIT_EXCEL_FORM));
    CQorExcelSheetWnd* wnd = SheetWindow();
    ASSERT_NE(wnd, nullptr);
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
    items.BeginDrag(command);
    ASSERT_EQ(tree.DragMode(), exsht::kDragCommand);
    CRect layout;
    wnd->LayoutPane().GetWindowRect(&layout);
    CPoint at = layout.CenterPoint();
    tree.ScreenToClient(&at);
    tree.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    EXPECT_TRUE(tree.CanDrop());
    tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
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

}  // namespace
