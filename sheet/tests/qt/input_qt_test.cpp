// The user at the grid on Qt widgets, offscreen: characters and a
// composition typed over a cell, Tab in the grid and in the editor, the
// keyboard's menu request and a drag across the frozen columns.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>

#include "controlfixture.h"
#include "sheetqt/editor.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "ui/qt/qt.h"

namespace {

// A sheet control on Qt with six records and scripted menus and message boxes, shown, activated
// and focused in the SQL mode given; the destructor ends any editing and fails the test if a
// message box was shown.
struct QtGrid : sheettest::SheetFixture {
    std::shared_ptr<ui::ScriptedMenus> menus = std::make_shared<ui::ScriptedMenus>();
    std::shared_ptr<ui::ScriptedMessageBoxes> boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    QWidget* client = nullptr;

    explicit QtGrid(SHORT mode = 1) {
        ui::qt::Install();
        ui::SetMenuBackend(menus);
        ui::SetMessageBoxBackend(boxes);
        sheet::InstallEditor();
        ctrl = std::make_unique<CVantorSheetCtrl>();
        EXPECT_TRUE(ctrl->Create(WS_VISIBLE, CRect(0, 0, 400, 250), nullptr, 0));
        ctrl->SetEventSink(&events);
        client = ui::qt::ClientWidget(ctrl.get());
        client->window()->show();
        client->window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(client->window()));
        host = nullptr;
        Staff(6);
        LONG n = 0;
        BOOL ok = FALSE;
        result->GetRecordNum(&n);
        ctrl->Initialize();
        ctrl->SetCommandName("Main");
        ctrl->SetColumnInfo();
        ctrl->SetRecordCount(n, &ok);
        ctrl->Show(TRUE);
        ctrl->SetSQLMode(mode);
        // The client widget takes focus so the keys below reach the grid first.
        client->setFocus();
        QApplication::processEvents();
    }
    ~QtGrid() {
        ctrl->EndEdit();
        // The text after << is built only when the expectation fails, that is when the list is not
        // empty, so Shown()[0] exists then.
        EXPECT_TRUE(boxes->Shown().empty()) << boxes->Shown()[0].text;
        ui::SetMenuBackend(nullptr);
        ui::SetMessageBoxBackend(nullptr);
        sheet::SetEditorFactory(nullptr);
    }
    // Takes column then row, and passes them to the result set as row then column.
    std::string Cell(LONG col, LONG row) {
        RECORD_KIND kind = RECORD_NORMAL;
        BSTR text;
        result->GetRecordColumnIndex(row, col, &kind, &text);
        return text.str();
    }
    // The caret as "column,row".
    std::string Caret() {
        LONG c = 0, r = 0;
        ctrl->GetCurrentPos(&c, &r);
        return std::to_string(c) + "," + std::to_string(r);
    }
    std::string EditorText() {
        auto* e = static_cast<sheet::CQorEditEx*>(ctrl->GetEditor());
        return e ? e->GetText() : "<none>";
    }
    static void Key(int key, Qt::KeyboardModifiers mods = {}) {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, static_cast<Qt::Key>(key), mods);
    }
    // The centre of a cell in the client's coordinates, for the mouse events.
    QPoint At(int col, int row) {
        const CPoint p = ctrl->CellArea().GetCellRect(CSsPos(col, row)).CenterPoint();
        return QPoint(p.x, p.y);
    }
};

TEST(SheetInputQt, ACharacterTypedOverACellReplacesItsText) {
    QtGrid g;
    g.ctrl->SetCurrentPos(1, 2);
    QTest::keyClick(g.client, Qt::Key_A, Qt::NoModifier);
    // One key event carries the key and its character: typed once.
    EXPECT_EQ(g.EditorText(), "a");
    QtGrid::Key(Qt::Key_Return);
    // Enter stores the typed a in the cell.
    EXPECT_EQ(g.Cell(1, 2), "a");
    // Enter in the editor steps down and editing goes on there.
    EXPECT_EQ(g.Caret(), "1,3");
    EXPECT_EQ(g.EditorText(), g.Cell(1, 3));
}

TEST(SheetInputQt, ACompositionBegunOnTheGridEndsInTheEditor) {
    QtGrid g;
    g.ctrl->SetCurrentPos(1, 1);
    // A preedit sent to the grid opens the editor and moves focus into it, so the commit goes to
    // the new focus widget.
    QInputMethodEvent preedit(QStringLiteral("かんじ"), {});
    QApplication::sendEvent(g.client, &preedit);
    ASSERT_NE(g.ctrl->GetEditor(), nullptr);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, g.client);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("漢字"));
    QApplication::sendEvent(focus, &commit);
    EXPECT_EQ(g.EditorText(), "漢字");
    QtGrid::Key(Qt::Key_Return);
    EXPECT_EQ(g.Cell(1, 1), "漢字");
}

TEST(SheetInputQt, TabStepsRightInTheGridAndByDirectionInTheEditor) {
    QtGrid g;
    // Direction 2 makes the editor step down: Tab in the grid still steps right and leaves focus
    // on the grid, while Tab in the editor goes from row 1 to 2 and Shift+Tab back.
    g.ctrl->SetDirection(2);
    g.ctrl->SetCurrentPos(0, 1);
    QtGrid::Key(Qt::Key_Tab);
    EXPECT_EQ(g.Caret(), "1,1");
    EXPECT_EQ(QApplication::focusWidget(), g.client);
    g.ctrl->InPlaceEdit();
    QtGrid::Key(Qt::Key_Tab);
    EXPECT_EQ(g.Caret(), "1,2");
    QtGrid::Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(g.Caret(), "1,1");
}

TEST(SheetInputQt, ShiftF10OpensTheRowsMenuAtTheCaret) {
    QtGrid g(4);
    g.ctrl->SetCurrentPos(2, 3);
    // A menu request from the keyboard, as Shift+F10 sends; the menu opens at the caret cell's
    // bottom-left corner in screen coordinates.
    QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(0, 0));
    QApplication::sendEvent(g.client, &e);
    ASSERT_EQ(g.menus->ShownMenus().size(), 1u);
    const CRect cell = g.ctrl->CellArea().GetCellRect(CSsPos(2, 3));
    CPoint at(cell.left, cell.bottom);
    g.ctrl->ClientToScreen(&at);
    EXPECT_EQ(g.menus->ShownMenus()[0].at, at);
    EXPECT_EQ(g.menus->ShownMenus()[0].items[8], "32778 レコード挿入(&I)");
}

TEST(SheetInputQt, ADragAcrossTheFrozenBoundaryUncoversTheScrolledColumns) {
    QtGrid g(0);
    // Four 150-pixel columns overflow the 400-pixel control, so with one column frozen SB_RIGHT
    // scrolls the first shown unfrozen column past 1.
    for (int c = 0; c < 4; ++c) g.ctrl->SetColumnWidth(c, 150);
    g.ctrl->SetFixedCellCount(1);
    g.ctrl->SendMessage(WM_HSCROLL, SB_RIGHT, 0);
    const int first = g.ctrl->ColumnScroll().GetFirst();
    ASSERT_GT(first, 1);
    const QPoint start = g.At(first, 1);
    QTest::mousePress(g.client, Qt::LeftButton, {}, start);
    // Dragging onto frozen column 0 scrolls the columns back by one.
    QTest::mouseMove(g.client, g.At(0, 1));
    EXPECT_EQ(g.ctrl->ColumnScroll().GetFirst(), first - 1);
    QTest::mouseMove(g.client, g.At(0, 1) + QPoint(1, 0));
    QTest::mouseRelease(g.client, Qt::LeftButton, {}, g.At(0, 1));
    const CSsSel& active = g.ctrl->Selection().GetActive();
    // The selection runs from a column left of the starting one to the starting column, and the
    // release ends the mouse capture.
    EXPECT_LT(active.GetTopLeft().GetCol(), first);
    EXPECT_EQ(active.GetBottomRight().GetCol(), first);
    EXPECT_FALSE(g.ctrl->HasCapture());
}

}  // namespace
