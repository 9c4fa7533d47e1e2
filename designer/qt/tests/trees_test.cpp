// The designer's trees on Qt, offscreen: both trees with marks and a
// multiple selection drawn for review, and one drag of the database tree's
// selection with the mouse onto a window of ours that takes the block.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "designer/dragdrop/blocks.h"
#include "designer/panes/columntree.h"
#include "designer/panes/dbtree.h"
#include "designer/strings.h"
#include "designer/window/ids.h"
#include "designer/window/resources.h"
#include "designertest/recording.h"
#include "ui/qt/qt.h"

namespace designer::panes {
namespace {

// A drop target that records, in `log`, each drag callback it receives and keeps the table-format
// bytes that the drop delivers, so the drag test can compare them with what the source tree
// collected beforehand.
class TableTarget final : public COleDropTarget {
  public:
    // The dropped table block as raw bytes: empty until OnDrop runs, and empty after it too when
    // the data object holds no table format, through value_or("").
    std::string bytes;
    // Callback names in arrival order: "enter", any number of "over", then "drop". The drag test
    // checks only the first and the last.
    std::vector<std::string> log;
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD, CPoint) override {
        log.push_back("enter");
        // The drag is accepted at entry only when the data object carries the table format;
        // anything else is refused with DROPEFFECT_NONE.
        return data->IsDataAvailable(dragdrop::TableFormat()) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) override {
        log.push_back("over");
        // Answers copy on every move without looking at the data again; acceptance was decided in
        // OnDragEnter.
        return DROPEFFECT_COPY;
    }
    // Returning TRUE reports the drop as taken whatever bytes arrived; the test checks the bytes
    // itself.
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint) override {
        log.push_back("drop");
        bytes = data->GetGlobalData(dragdrop::TableFormat()).value_or("");
        return TRUE;
    }
};

// The fixture builds one offscreen 420x260 host with two child trees: the database tree on the
// left 210 pixels and the column tree on the right. Both trees share one image list loaded from
// the window resources. Each test starts with both trees filled, each holding two selected items,
// and the host shown.
class QtTrees : public ::testing::Test {
  protected:
    QtTrees() {
        // The rig is initialized before FillTrees runs, because table items are named through the
        // rig's control.
        EXPECT_EQ(rig_.Initialize(), S_OK);
        ui::Module& module = ControlModule();
        // The resources go into the module before LoadBitmap reads the image strip from it.
        window::AddWindowResources(module);
        CBitmap strip;
        // 16x16 images, 24-bit colour with a mask, room for kImageListCount images and no growth
        // step.
        EXPECT_TRUE(images_.Create(16, 16, ILC_COLOR24 | ILC_MASK, window::kImageListCount, 0));
        EXPECT_TRUE(strip.LoadBitmap(module, window::kImageListBitmap));
        // Add gives the index of the first image added or a negative value on failure; kImageMask
        // is the colour taken as transparent.
        EXPECT_GE(images_.Add(&strip, window::kImageMask), 0);
        host_.Create(WS_VISIBLE, CRect(0, 0, 420, 260), nullptr, 0);
        db_.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, 0, CRect(0, 0, 210, 260), &host_,
                   window::kDbTreeId);
        columns_.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, 0, CRect(210, 0, 420, 260),
                        &host_, window::kColumnTreeId);
        db_.SetImageList(&images_);
        columns_.SetImageList(&images_);
        // The top-level window is placed at the origin and shown so that grabs and window-relative
        // mouse points land where the tests expect. processEvents lets Qt lay out and paint before
        // any item rectangle is read.
        ui::qt::ClientWidget(&host_)->window()->move(0, 0);
        ui::qt::ClientWidget(&host_)->window()->show();
        FillTrees();
        QApplication::processEvents();
    }
    ~QtTrees() override {
        // The children are destroyed before their host.
        db_.DestroyWindow();
        columns_.DestroyWindow();
        host_.DestroyWindow();
    }
    // Inserts a table under an owner and gives the rig's control both its name and its shown text,
    // keyed by the tree handle. The drag test later expects the pair DEPT / 部署 back in the block.
    HTREEITEM Table(HTREEITEM owner, const char* name, const char* text, bool marked) {
        HTREEITEM item = db_.InsertTableItem(owner, text, marked);
        rig_.ctrl().SetTreeItemName(reinterpret_cast<TreeItem>(item), name, text);
        return item;
    }
    void FillTrees() {
        // Database tree: a root, owners SCOTT and HR, a command-list owner, and four tables under
        // SCOTT, of which only EMP is marked.
        HTREEITEM root = db_.InsertRootItem("SQLite");
        scott_ = db_.InsertOwnerItem(root, "SCOTT");
        db_.InsertOwnerItem(root, "HR");
        db_.InsertCommandOwnerItem(root, "コマンドリスト");
        // Both levels are expanded so the tables have visible rows to grab and to press on.
        db_.Expand(root, TVE_EXPAND);
        Table(scott_, "BONUS", "BONUS", false);
        dept_ = Table(scott_, "DEPT", "部署", false);
        emp_ = Table(scott_, "EMP", "社員", true);
        salgrade_ = Table(scott_, "SALGRADE", "給与等級", false);
        db_.Expand(scott_, TVE_EXPAND);
        // Two tables selected, the caret on the second.
        db_.SelectItem(dept_);
        // Both tests rely on this pair: the review expects a selected count of 2, and the drag
        // expects DEPT then SALGRADE in the block.
        db_.MoveFocusKeepingSelection(salgrade_, FALSE);

        // Column tree: one table with three columns, selected the same way as the database tree:
        // 氏名 first, then the caret moved to 入社日.
        HTREEITEM croot = columns_.InsertRootItem("売上");
        HTREEITEM t = columns_.InsertTableItem(croot, "SCOTT.社員", FALSE);
        columns_.InsertColumnItem(t, "社員番号", 5, TRUE);  // in use: the odd image
        HTREEITEM name = columns_.InsertColumnItem(t, "氏名", 1, FALSE);
        HTREEITEM hired = columns_.InsertColumnItem(t, "入社日", 6, TRUE);
        columns_.Expand(croot, TVE_EXPAND);
        columns_.Expand(t, TVE_EXPAND);
        columns_.SelectItem(name);
        columns_.MoveFocusKeepingSelection(hired, FALSE);
    }
    // The window point of a tree item's label.
    QPoint LabelInWindow(CTreeCtrl& tree, HTREEITEM item) {
        // TRUE asks for the label's rectangle, not the whole row. The point lies 4 pixels inside
        // its left edge at mid-height and is mapped from the tree's client widget to its top-level
        // window, where QTest delivers the events. Example: a label at left 40 with centre y 57
        // gives (44, 57) before mapping.
        CRect label = tree.GetItemRect(item, TRUE);
        QWidget* client = ui::qt::ClientWidget(&tree);
        return client->mapTo(client->window(), QPoint(label.left + 4, label.CenterPoint().y));
    }

    static QTreeWidgetItem* ItemWidget(HTREEITEM item) {
        // Reads the Qt item kept in the handle's viewItem, so this only works for handles made by
        // these Qt trees.
        return static_cast<QTreeWidgetItem*>(item->viewItem);
    }

    designertest::DesignerRig rig_;
    CImageList images_;
    CWnd host_;
    // Members initialize in declaration order, so rig_ exists before either tree takes its
    // control.
    CDbTreeCtrl db_{&rig_.ctrl()};
    CColumnTreeCtrl columns_{&rig_.ctrl()};
    // Set by FillTrees so the tests can address these rows.
    HTREEITEM scott_ = nullptr, dept_ = nullptr, emp_ = nullptr, salgrade_ = nullptr;
};

TEST_F(QtTrees, BothTreesWithMarksAndASelectionForReview) {
    QTreeWidget* view = ui::qt::TreeWidgetOf(db_);
    ASSERT_NE(view, nullptr);
    // The selection is the model's: Qt's own selection stays empty.
    EXPECT_TRUE(view->selectedItems().isEmpty());
    EXPECT_EQ(db_.GetSelectedCount(), 2);
    EXPECT_EQ(columns_.GetSelectedCount(), 2);
    // The whole host is grabbed, both trees included, for the review picture.
    QImage picture = ui::qt::ClientWidget(&host_)->window()->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // The marked table shows another picture than an unmarked one.
    const QRect emp = view->visualItemRect(ItemWidget(emp_));
    const QRect dept = view->visualItemRect(ItemWidget(dept_));
    // Only a 16-pixel strip at each row's left is compared, the width given to the image list.
    // This keeps the different label texts out of the comparison.
    EXPECT_NE(view->viewport()->grab(QRect(emp.left(), emp.top(), 16, emp.height())).toImage(),
              view->viewport()->grab(QRect(dept.left(), dept.top(), 16, dept.height())).toImage());
    // Written to the working directory for a person to look at; nothing in the test reads it back.
    picture.save(QString::fromStdString(
        (std::filesystem::current_path() / "designer_trees_review.png").string()));
}

TEST_F(QtTrees, DraggingTheSelectionWithTheMouseDropsItsBlockOnOurWindow) {
    // A second top-level window, moved to x 600 so it lies clear of the 420-wide host; the drag
    // has to leave the source and reach it.
    CWnd targetWnd;
    targetWnd.Create(WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0);
    QWidget* targetTop = ui::qt::ClientWidget(&targetWnd)->window();
    targetTop->move(600, 0);
    targetTop->show();
    TableTarget target;
    ASSERT_TRUE(target.Register(&targetWnd));
    QApplication::processEvents();
    // The bytes the tree would drag right now, taken before the drag so that the drop can be
    // compared byte for byte.
    const std::string expected = db_.CollectDragTables().bytes;

    QWindow* source = ui::qt::ClientWidget(&db_)->window()->windowHandle();
    QWindow* drop = targetTop->windowHandle();
    const QPoint from = LabelInWindow(db_, dept_);
    // While the drag's own loop runs: over the target, then the release.
    QTimer::singleShot(50, [&] { QTest::mouseMove(drop, QPoint(40, 40)); });
    QTimer::singleShot(100, [&] { QTest::mouseMove(drop, QPoint(60, 50)); });
    QTimer::singleShot(150, [&] { QTest::mouseRelease(drop, Qt::LeftButton, {}, QPoint(60, 50)); });
    QTest::mousePress(source, Qt::LeftButton, {}, from);
    QTest::mouseMove(source, from + QPoint(0, 30));  // far enough: the drag begins
    // Drains whatever events remain once the drag loop has returned.
    QApplication::processEvents();

    // The drop delivered exactly the block the source collected.
    EXPECT_EQ(target.bytes, expected);
    std::optional<dragdrop::TableBlock> block = dragdrop::ReadTableBlock(target.bytes);
    ASSERT_TRUE(block);
    // Two records, in tree order, for the two selected tables; EMP is marked but not selected, so
    // it is absent.
    ASSERT_EQ(block->records.size(), 2u);
    EXPECT_EQ(block->records[0].table, "DEPT");
    EXPECT_EQ(block->records[0].text, "部署");
    EXPECT_EQ(block->records[1].table, "SALGRADE");
    // The block names its source window by the database tree's drag id.
    EXPECT_EQ(block->window, ui::DragWindowId(&db_));
    ASSERT_FALSE(target.log.empty());
    // Only the first and last callbacks are fixed; the number of "over" calls in between depends
    // on the timing.
    EXPECT_EQ(target.log.front(), "enter");
    EXPECT_EQ(target.log.back(), "drop");
    // Pressing a selected table and dragging it kept the selection.
    EXPECT_EQ(db_.GetSelectedCount(), 2);
    // The target is revoked before the window it was registered on is destroyed.
    target.Revoke();
    targetWnd.DestroyWindow();
}

}  // namespace
}  // namespace designer::panes
