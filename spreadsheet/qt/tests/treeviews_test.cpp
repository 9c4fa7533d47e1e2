// The command tree pane and the macro dialogs on Qt's offscreen widgets: a
// real mouse drag of a column from the list onto the sheet window, a field
// dragged in the pivot dialog, and pictures of the pane and the dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include "controlfixture.h"
#include "exsht/exshtwnd.h"
#include "exsht/pivotdlg.h"
#include "spreadsheet/designer/cmdtree.h"
#include "spreadsheet/designer/geometry.h"
#include "spreadsheet/qt/macroviews.h"
#include "ui/qt/cursor.h"
#include "ui/qt/qt.h"

namespace {

using ctltest::Text;

// Renders the window's client widget into an image. A window with no widget gives a null QImage,
// whose save then returns false, so the picture checks fail instead of dereferencing null.
QImage Grab(CWnd& wnd) {
    QWidget* widget = ui::qt::ClientWidget(&wnd);
    return widget ? widget->grab().toImage() : QImage();
}

// The mouse as the window system delivers it: to the grabber when there is one.
void MoveTo(QWidget* over, QPoint at) {
    const QPoint global = over->mapToGlobal(at);
    // While a button is held, Qt sends moves to the widget that took the press. The point is
    // therefore carried through global coordinates, so a point given relative to the sheet reaches
    // the grabbing list viewport at the same screen spot.
    QWidget* target = QWidget::mouseGrabber() ? QWidget::mouseGrabber() : over;
    QTest::mouseMove(target, target->mapFromGlobal(global));
}

// The release takes the same route, so the widget that saw the press also sees the button come up.
void ReleaseAt(QWidget* over, QPoint at) {
    const QPoint global = over->mapToGlobal(at);
    QWidget* target = QWidget::mouseGrabber() ? QWidget::mouseGrabber() : over;
    QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFromGlobal(global));
}

class TreePane : public ctltest::ControlTest {};

TEST_F(TreePane, AColumnDraggedFromTheListOntoTheSheetMakesACell) {
    auto* dispatch = static_cast<CQorExcelSheetDispatch*>(made_.get());
    // The pane and its list are reached only through this window, so a failing create ends the
    // test here.
    ASSERT_EQ(dispatch->CreateControlWindow(nullptr, 1005, 0, 0, 900, 500), S_OK);
    auto* wnd = dynamic_cast<CQorExcelSheetWnd*>(dispatch->GetControlWindow());
    ASSERT_NE(wnd, nullptr);
    wnd->ShowWindow(SW_SHOW);
    exsht::CCmdTree& tree = wnd->TreePane();
    EXPECT_TRUE(Grab(*wnd).save("spreadsheet_tree_pane_commands.png"));

    ASSERT_EQ(control_.Call("FormOpen", {Text("Sales"), Text("Sales")}), S_OK);
    // Frees item 2. The drop below is expected to place it again, leaving two cells with
    // IsUsedItem(2) true.
    Ctl().GetCurrentForm()->DeleteCell(2);
    CSheetCell placed;  // in the first place, the drop right of it
    ASSERT_TRUE(Ctl().GetCurrentForm()->GetCell(1, placed));
    placed.m_rect = CRect(0, 0, 1, 1);
    Ctl().GetCurrentForm()->SetCell(1, placed);
    // The edits are cleared from the undo history, and the form is opened again so the list shows
    // its two rows.
    Ctl().GetCurrentForm()->ClearUndo();
    ASSERT_EQ(control_.Call("FormOpen", {Text("Sales"), Text("Sales")}), S_OK);
    ASSERT_TRUE(tree.List().IsWindowVisible());
    ASSERT_EQ(tree.List().GetItemCount(), 2);

    auto* view = ui::qt::ClientWidget(&tree.List())->findChild<QTreeWidget*>();
    ASSERT_NE(view, nullptr);
    QWidget* rows = view->viewport();
    QApplication::processEvents();  // the view lays its rows out late
    // Row 1 is the second top-level item; its centre is where both the click and the drag start.
    const QPoint row = view->visualItemRect(view->topLevelItem(1)).center();
    QTest::mouseClick(rows, Qt::LeftButton, {}, row);
    ASSERT_NE(tree.List().GetItemState(1, LVIS_SELECTED), 0u);
    EXPECT_TRUE(Grab(*wnd).save("spreadsheet_tree_pane_list.png"));

    // Held, not clicked: the move goes startDragDistance plus 4 pixels down, e.g. 14 pixels with a
    // distance of 10, which passes the threshold and puts the tree into column dragging.
    QTest::mousePress(rows, Qt::LeftButton, {}, row);
    MoveTo(rows, row + QPoint(0, QApplication::startDragDistance() + 4));
    ASSERT_EQ(tree.DragMode(), exsht::kDragColumns);
    QWidget* sheet = ui::qt::ClientWidget(wnd->LayoutPane().SheetWnd());
    ASSERT_NE(sheet, nullptr);
    // Into the record row under the bar, clear of the placed item: the
    // sheet window takes drops only there.
    const CSize cell = exsht::UnpackSize(wnd->LayoutPane().CellSize());
    // With cells of 40 by 20 this is (60, 30), the middle of the second cell in the second row.
    const QPoint drop(cell.cx + cell.cx / 2, cell.cy + cell.cy / 2);
    MoveTo(sheet, drop);
    EXPECT_TRUE(tree.CanDrop());
    ReleaseAt(sheet, drop);
    EXPECT_EQ(tree.DragMode(), exsht::kDragNone);
    CWorkSheet& form = *Ctl().GetCurrentForm();
    EXPECT_EQ(form.GetCellCount(), 2);
    EXPECT_TRUE(form.IsUsedItem(2));
    EXPECT_EQ(tree.List().GetItemImage(1, 0), FORMAT_NUM + 1);
    EXPECT_TRUE(Grab(*wnd).save("spreadsheet_tree_pane_dropped.png"));
    EXPECT_EQ(dispatch->DestroyControlWindow(), S_OK);
}

// OnInitDialog runs on the dialog before a view is made over it. The view is then shown and
// exposed so that item rectangles and grabs have real geometry.
TEST(MacroViews, APivotFieldDraggedByMouseAndPicturesOfTheDialogs) {
    CExcelPivotDlg pivot;
    pivot.m_arrFields = {"得意先", "商品", "金額"};
    pivot.m_arrDataFields = {"金額"};
    pivot.OnInitDialog();
    ssqt::PivotView view(pivot, nullptr);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Starts disabled; it is expected to be enabled only after the drop and after box "272" is
    // checked below.
    EXPECT_FALSE(view.findChild<QPushButton*>("276")->isEnabled());

    QTreeWidget* fields = view.TreeOf(CExcelPivotDlg::kFieldTree);
    QTreeWidget* rows = view.TreeOf(CExcelPivotDlg::kRowTree);
    // The first child of the first top-level item, which is the field that ends up as the row
    // tree's only text.
    const QPoint from = fields->visualItemRect(fields->topLevelItem(0)->child(0)).center();
    QTest::mousePress(fields->viewport(), Qt::LeftButton, {}, from);
    MoveTo(fields->viewport(), from + QPoint(0, QApplication::startDragDistance() + 4));
    // The drag state is read from the dialog object, not from the Qt view.
    ASSERT_TRUE(pivot.IsDragging());
    // The control's own cursors: barred over the field list the drag came
    // from, the box over an area that takes it.
    auto shows = [&view](UINT id) {
        // Equal images alone would not do, since a null pixmap on both sides would match; a bitmap
        // shape and a non-null pixmap are required too.
        const QCursor own = ui::qt::CursorOf(exsht::LoadPaneCursor(id));
        return view.cursor().shape() == Qt::BitmapCursor && !own.pixmap().isNull() &&
               view.cursor().pixmap().toImage() == own.pixmap().toImage();
    };
    // A further move still over the source list, so the cursor is set while the drag is already
    // running.
    MoveTo(fields->viewport(), from + QPoint(2, QApplication::startDragDistance() + 6));
    EXPECT_TRUE(shows(exsht::kPivotNoDropCursor));
    const QPoint into = rows->viewport()->rect().center();
    MoveTo(rows->viewport(), into);
    EXPECT_TRUE(shows(exsht::kPivotDropCursor));
    EXPECT_FALSE(shows(exsht::kPivotNoDropCursor));
    ReleaseAt(rows->viewport(), into);
    EXPECT_FALSE(pivot.IsDragging());
    // The dialog's row texts and the view's row tree both hold the one field.
    EXPECT_EQ(pivot.Texts(CExcelPivotDlg::kRowTree), std::vector<std::string>{"得意先"});
    EXPECT_EQ(rows->topLevelItem(0)->childCount(), 1);
    view.findChild<QCheckBox*>("272")->setChecked(true);
    EXPECT_TRUE(view.findChild<QPushButton*>("276")->isEnabled());
    EXPECT_TRUE(view.grab().save("spreadsheet_pivot_102.png"));
    view.reject();
    EXPECT_TRUE(pivot.m_arrRowFields.empty());  // cancelled: the arrays stand

    CRunMacroDlg macros;
    macros.m_arrLoadFiles = {"/books/template.xlsx"};
    macros.m_arrMacros = {"Book1.xlsm!Format",
                          "Vantorピボットテーブル\t売上\t\n得意先\t\n\t\n金額\t\n\t\n0\t0\t\t\n"};
    // The dialog is initialised and its first macro selected before the view is built, and the
    // button states and the two-entry list are checked against that state.
    macros.OnInitDialog();
    macros.OnSelChangeMacros(0);
    ssqt::RunMacroView macroView(macros, nullptr);
    EXPECT_FALSE(macroView.findChild<QPushButton*>("261")->isEnabled());
    EXPECT_TRUE(macroView.findChild<QPushButton*>("262")->isEnabled());
    EXPECT_FALSE(macroView.findChild<QPushButton*>("255")->isEnabled());
    EXPECT_EQ(macroView.findChild<QListWidget*>("216")->count(), 2);
    EXPECT_TRUE(macroView.grab().save("spreadsheet_macro_239.png"));

    CMacroRenameDlg rename;
    rename.m_bMacro = TRUE;
    rename.m_strName = "Book1.xlsm!Format";
    ssqt::MacroRenameView renameView(rename, nullptr);
    EXPECT_EQ(renameView.windowTitle().toStdString(), "マクロの変更");
    EXPECT_TRUE(renameView.grab().save("spreadsheet_macro_rename_240.png"));
}

}  // namespace
