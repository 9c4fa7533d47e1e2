// The designer canvas on Qt's offscreen widgets: the control's layout pane
// showing the open form and going blank when it closes, and pictures of a
// form in both modes, cell by cell, scrolled, with a selection.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "canvasfixture.h"
#include "controlfixture.h"
#include "spreadsheet/designer/geometry.h"
#include "spreadsheet/designer/layoutctrl.h"
#include "ui/qt/qt.h"

namespace {

using ctltest::Text;

QImage Grab(CWnd& wnd) {
    QWidget* widget = ui::qt::ClientWidget(&wnd);
    return widget ? widget->grab().toImage() : QImage();
}

class ControlCanvas : public ctltest::ControlTest {};

TEST_F(ControlCanvas, TheControlsLayoutPaneShowsTheOpenFormUntilItCloses) {
    auto* dispatch = static_cast<CQorExcelSheetDispatch*>(made_.get());
    ASSERT_EQ(dispatch->CreateControlWindow(nullptr, 1005, 0, 0, 900, 500), S_OK);
    CWnd* wnd = dispatch->GetControlWindow();
    wnd->ShowWindow(SW_SHOW);
    auto* pane = dynamic_cast<CLayoutCtrl*>(wnd->GetDlgItem(exsht::kLayoutPaneId));
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(pane->IsWindowEnabled());
    EXPECT_FALSE(pane->SheetWnd()->IsWindowVisible());

    ASSERT_EQ(control_.Call("FormOpen", {Text("Sales"), Text("Sales")}), S_OK);
    EXPECT_TRUE(pane->IsWindowEnabled());
    EXPECT_TRUE(pane->SheetWnd()->IsWindowVisible());
    EXPECT_EQ(pane->SheetWnd()->m_pWorkSheet, Ctl().GetCurrentForm());
    EXPECT_EQ(exsht::UnpackSize(pane->CellSize()), CSize(8, 16));
    EXPECT_TRUE(Grab(*wnd).save("spreadsheet_designer_control.png"));

    // Cell by cell through the control's panes: ten times as wide.
    Ctl().SetNotMergeCell(TRUE);
    ASSERT_NE(Ctl().Panes(), nullptr);
    Ctl().Panes()->UpdateCellSize();
    EXPECT_EQ(exsht::UnpackSize(pane->CellSize()), CSize(80, 16));
    EXPECT_TRUE(Grab(*wnd).save("spreadsheet_designer_control_cells.png"));

    ASSERT_EQ(control_.Call("EndEditForm", {}), S_OK);
    EXPECT_FALSE(pane->IsWindowEnabled());
    EXPECT_FALSE(pane->SheetWnd()->IsWindowVisible());
    EXPECT_EQ(pane->SheetWnd()->m_pWorkSheet, nullptr);
    EXPECT_EQ(dispatch->DestroyControlWindow(), S_OK);
    EXPECT_EQ(Ctl().Panes(), nullptr);
}

TEST(CanvasView, PicturesInBothModesCellByCellScrolledAndSelected) {
    auto cmd = canvastest::SalesCommand();
    CWorkSheet* sheet = cmd->AddForm("一覧");
    canvastest::FillSalesForm(*sheet);
    CLayoutCtrl pane;
    ASSERT_TRUE(pane.Create(WS_VISIBLE, CRect(0, 0, 900, 400), nullptr, 1001));
    pane.ShowWindow(SW_SHOW);
    pane.SetSheet(cmd.get(), sheet);
    CSheetWnd& wnd = *pane.SheetWnd();
    wnd.SelectItem(2, FALSE);
    wnd.SelectItem(1, FALSE);
    wnd.SelectItem(3, TRUE);
    wnd.Invalidate(TRUE);

    // The primary's top-left handle is a black square at its corner.
    QImage sheetImage = Grab(wnd);
    ASSERT_FALSE(sheetImage.isNull());
    const CRect primary(96, 16, 240, 32);
    EXPECT_EQ(sheetImage.pixelColor(primary.left + 4, primary.top + 4), QColor(0, 0, 0));
    // The gray line along the first bar's top.
    EXPECT_EQ(sheetImage.pixelColor(400, 0), QColor(128, 128, 128));
    EXPECT_TRUE(Grab(pane).save("spreadsheet_designer_normal.png"));

    wnd.OnEditHeader();
    EXPECT_TRUE(Grab(pane).save("spreadsheet_designer_header.png"));
    wnd.OnEditHeader();

    CBookInfo info;
    sheet->GetBookInfo(info);
    info.NotMergeCell = TRUE;
    sheet->SetBookInfo(info);
    pane.UpdateCellSize();
    wnd.SendMessage(WM_HSCROLL, (static_cast<WPARAM>(26) << 16) | SB_THUMBPOSITION);
    wnd.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(wnd.GetScrollPos(SB_HORZ), 26);
    EXPECT_TRUE(Grab(pane).save("spreadsheet_designer_cells_scrolled.png"));
    pane.DestroyWindow();
}

}  // namespace
