// The grid's in-place editor on Qt widgets, offscreen: Tab, Enter and Esc
// reach the parent as the editor's messages and never the text, Ctrl+Enter
// breaks a line, the combo box's values, and a refused value reopening the
// editor on the grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include "controlfixture.h"
#include "sheetqt/editor.h"
#include "ui/msgbox.h"
#include "ui/qt/qt.h"

namespace {

// The parent: keeps the editor's messages.
class GridWnd : public CWnd {
  public:
    // Each entry is the message's name, then wParam and lParam in decimal, in the order the
    // messages arrived.
    std::vector<std::string> log;
    // Only the editor's Tab, Enter and Escape messages are logged and answered with 0; every other
    // message goes on to CWnd's own handling.
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        const char* name = m == WM_RUNCTL_TAB      ? "tab"
                           : m == WM_RUNCTL_ENTER  ? "enter"
                           : m == WM_RUNCTL_ESCAPE ? "escape"
                                                   : nullptr;
        if (!name) return CWnd::WindowProc(m, wp, lp);
        log.push_back(std::string(name) + " " + std::to_string(wp) + " " + std::to_string(lp));
        return 0;
    }
};

// Sends a press and a release for each UTF-16 unit of the text, with key code 0 and the unit as
// the event's text, to the focused widget, so it sees typed characters and no key codes.
void Type(const char* utf8) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    for (QChar c : QString::fromUtf8(utf8)) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Clicks one key with the given modifiers on the focused widget; the ASSERT ends only this helper
// when nothing has focus.
void Key(int key, Qt::KeyboardModifiers mods = {}) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, static_cast<Qt::Key>(key), mods);
}

class SheetEditorTest : public ::testing::Test {
  protected:
    // The window must be active before a test starts, since the helpers send their keys to
    // QApplication::focusWidget.
    void SetUp() override {
        ui::qt::Install();
        ASSERT_TRUE(grid_.Create(WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
        QWidget* root = ui::qt::ClientWidget(&grid_);
        root->window()->show();
        root->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(root->window()));
    }
    // A character height of 12 with every other field zero.
    LOGFONT Font() const {
        LOGFONT lf{};
        lf.lfHeight = -12;
        return lf;
    }
    GridWnd grid_;
};

TEST_F(SheetEditorTest, KeysReachTheGridAndNeverTheText) {
    struct Kind {
        const char* name;
        DWORD styles;
        sheet::InPlaceEditor::Choices choices;
    } kinds[] = {
        {"line edit", sheet::kEditAutoVScroll | sheet::kEditRight | sheet::kEditAutoHScroll, {}},
        {"multi-line edit",
         sheet::kEditAutoVScroll | sheet::kEditMultiLine | sheet::kEditWantReturn,
         {}},
        {"combo box",
         sheet::kEditAutoVScroll | sheet::kEditMultiLine | sheet::kEditWantReturn,
         {{"一", "二"}, {"1", "2"}}},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        sheet::CQorEditEx editor;
        ASSERT_TRUE(editor.Create(&grid_, sheet::kEditorId, CRect(10, 10, 110, 30), "値", 0, Font(),
                                  k.styles, 0, k.choices));
        // Everything is selected, so any of the keys below that reached the text as input would
        // replace "値".
        editor.SetSel(0, -1);
        editor.SetFocus();
        // Clearing the log leaves only the messages of the six keys below.
        grid_.log.clear();
        Key(Qt::Key_Tab);
        Key(Qt::Key_Backtab, Qt::ShiftModifier);
        Key(Qt::Key_Return);
        Key(Qt::Key_Return, Qt::ShiftModifier);
        Key(Qt::Key_Escape);
        Key(Qt::Key_Escape, Qt::ShiftModifier);
        // wParam is 1 when Shift was held and 0 otherwise; lParam is the editor's control ID,
        // 2000, in every message.
        EXPECT_EQ(grid_.log,
                  (std::vector<std::string>{"tab 0 2000", "tab 1 2000", "enter 0 2000",
                                            "enter 1 2000", "escape 0 2000", "escape 1 2000"}));
        EXPECT_EQ(editor.GetText(), "値");
        EXPECT_EQ(editor.GetCtrlID(), 2000);
        editor.DestroyWindow();
    }
}

TEST_F(SheetEditorTest, CtrlEnterBreaksTheLineOfAMultiLineEdit) {
    sheet::CQorEditEx editor;
    ASSERT_TRUE(editor.Create(&grid_, sheet::kEditorId, CRect(10, 10, 200, 60), "ab", 0, Font(),
                              sheet::kEditMultiLine | sheet::kEditWantReturn, 0, {}));
    editor.SetFocus();
    // The caret goes to the end of "ab"; Ctrl+Enter then adds a line break, kept as CR LF, and no
    // message reaches the grid.
    editor.SetSel(2, 2);
    Key(Qt::Key_Return, Qt::ControlModifier);
    Type("c");
    EXPECT_EQ(editor.GetText(), "ab\r\nc");
    EXPECT_TRUE(grid_.log.empty());
    // Nothing typed is limited or filtered, in a numeric column too.
    sheet::CQorEditEx number;
    ASSERT_TRUE(number.Create(&grid_, sheet::kEditorId, CRect(10, 80, 200, 100), "", 0, Font(),
                              sheet::kEditRight, 0, {}));
    number.SetFocus();
    Type("十二abc");
    EXPECT_EQ(number.GetText(), "十二abc");
}

TEST_F(SheetEditorTest, TheComboOffersTextsAndGivesValues) {
    // The texts are what the list shows, and the value at the same index is what the editor gives:
    // 大阪 stands for 27.
    const sheet::InPlaceEditor::Choices choices{{"東京", "大阪", "名古屋"}, {"13", "27", "23"}};
    struct Case {
        const char* name;
        std::string cell;
        std::function<void(sheet::CQorEditEx&)> act;
        std::string shown, value;
    } cases[] = {
        {"the cell's value preselected", "27", nullptr, "大阪", "27"},
        {"a value in no entry shown as typed", "99", nullptr, "99", "99"},
        {"an entry chosen", "27",
         [](sheet::CQorEditEx& e) {
             // The editor's window is taken as the combo box; picking index 2 shows 名古屋 and gives
             // 23.
             auto* combo = static_cast<CComboBox*>(e.Window());
             combo->SetCurSel(2);
         },
         "名古屋", "23"},
        {"text typed over the entry", "27",
         [](sheet::CQorEditEx& e) {
             e.SetSel(0, -1);
             Type("京都");
         },
         "京都", "京都"},
        {"an entry chosen after a value in no entry", "99",
         [](sheet::CQorEditEx& e) {
             auto* combo = static_cast<CComboBox*>(e.Window());
             combo->SetCurSel(0);
         },
         "東京", "13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet::CQorEditEx editor;
        ASSERT_TRUE(editor.Create(&grid_, sheet::kEditorId, CRect(10, 10, 150, 32), c.cell, 0,
                                  Font(), sheet::kEditAutoVScroll, 0, choices));
        ASSERT_TRUE(editor.HasList());
        // The 200 pixels below the cell are the list's: a dozen entries
        // rather than the one a combo box as high as the cell would list.
        auto* combo = qobject_cast<QComboBox*>(editor.Field()->Widget()->parentWidget());
        ASSERT_NE(combo, nullptr);
        EXPECT_GE(combo->maxVisibleItems(), 10);
        editor.SetFocus();
        if (c.act) c.act(editor);
        // The field shows an entry's text while GetText gives its value; typed text and a value
        // found in no entry are both shown and given as they are.
        EXPECT_EQ(editor.Field()->GetWindowText(), c.shown);
        EXPECT_EQ(editor.GetText(), c.value);
        // Nothing selected in the field: nothing to cut.
        editor.SetSel(0, 0);
        EXPECT_FALSE(editor.CanCut());
        editor.DestroyWindow();
    }
}

TEST_F(SheetEditorTest, ARefusedValueReopensTheEditorOnTheStoredValue) {
    sheettest::SheetFixture f;
    ui::qt::Install();
    // Message boxes are recorded instead of shown, so the refusal can be read back without a user.
    auto boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    ui::SetMessageBoxBackend(boxes);
    // With the editor installed, InPlaceEdit opens a CQorEditEx, which the casts below rely on.
    sheet::InstallEditor();
    f.ctrl = std::make_unique<CVantorSheetCtrl>();
    ASSERT_TRUE(f.ctrl->Create(WS_VISIBLE, CRect(0, 0, 400, 200), nullptr, 0));
    QWidget* root = ui::qt::ClientWidget(f.ctrl.get());
    root->window()->show();
    root->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root->window()));
    f.Staff(4);
    ComPtr<IDispatch> d;
    f.result->GetColumn(0, d.put());
    // Column 0 becomes numeric, so text typed into it is refused.
    d.As<IQueryColumn>()->put_DataType(TYPE_NUM);
    f.host = nullptr;
    LONG n = 0;
    BOOL ok = FALSE;
    f.result->GetRecordNum(&n);
    f.ctrl->Initialize();
    f.ctrl->SetCommandName("Main");
    f.ctrl->SetColumnInfo();
    f.ctrl->SetRecordCount(n, &ok);
    f.ctrl->Show(TRUE);
    f.ctrl->SetSQLMode(4);
    f.ctrl->SetCurrentPos(0, 2);
    f.ctrl->InPlaceEdit();
    auto* editor = static_cast<sheet::CQorEditEx*>(f.ctrl->GetEditor());
    ASSERT_NE(editor, nullptr);
    // Row 2 of column 0 holds 3, and the editor opens with its text selected: typing x replaces
    // it.
    EXPECT_EQ(editor->GetText(), "3");
    Type("x");
    EXPECT_EQ(editor->GetText(), "x");
    // Storing x fails and shows exactly one message box, the numeric-column error.
    EXPECT_FALSE(f.ctrl->SetUndecidedData());
    ASSERT_EQ(boxes->Shown().size(), 1u);
    EXPECT_EQ(boxes->Shown()[0].text, "数値項目に文字を入力することはできません。");
    // The editor is read from the grid again, since the reopened editor need not be the same
    // object.
    editor = static_cast<sheet::CQorEditEx*>(f.ctrl->GetEditor());
    ASSERT_NE(editor, nullptr);
    // The reopened editor shows the stored 3, not the refused x.
    EXPECT_EQ(editor->GetText(), "3");
    // A number is taken and the editor stays.
    editor->SetSel(0, -1);
    Type("42");
    EXPECT_TRUE(f.ctrl->SetUndecidedData());
    // After a value is taken the grid keeps the same editor open.
    EXPECT_EQ(f.ctrl->GetEditor(), editor);
    BSTR text;
    f.ctrl->GetCurrentText(&text);
    EXPECT_EQ(text.str(), "42");
    f.ctrl->EndEdit();
    // The message box backend and the editor factory are cleared so later tests start without
    // them.
    ui::SetMessageBoxBackend(nullptr);
    sheet::SetEditorFactory(nullptr);
}

// A text typed into a cell longer than the cell is wide: the editor shows
// it from its beginning (sheet_editor_review.png in the build folder).
TEST_F(SheetEditorTest, ALongTypedTextShowsFromItsBeginning) {
    sheettest::SheetFixture f;
    ui::qt::Install();
    sheet::InstallEditor();
    f.ctrl = std::make_unique<CVantorSheetCtrl>();
    ASSERT_TRUE(f.ctrl->Create(WS_VISIBLE, CRect(0, 0, 400, 200), nullptr, 0));
    QWidget* root = ui::qt::ClientWidget(f.ctrl.get());
    root->window()->show();
    root->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root->window()));
    f.Staff(4);
    f.host = nullptr;
    LONG n = 0;
    BOOL ok = FALSE;
    f.result->GetRecordNum(&n);
    f.ctrl->Initialize();
    f.ctrl->SetCommandName("Main");
    f.ctrl->SetColumnInfo();
    f.ctrl->SetRecordCount(n, &ok);
    f.ctrl->Show(TRUE);
    f.ctrl->SetSQLMode(4);
    f.ctrl->SetCurrentPos(1, 1);
    f.ctrl->InPlaceEdit();
    auto* editor = static_cast<sheet::CQorEditEx*>(f.ctrl->GetEditor());
    ASSERT_NE(editor, nullptr);
    editor->SetSel(0, -1);
    Type("東京都千代田区丸の内一丁目一番一号東京駅前ビルディング");
    EXPECT_EQ(editor->GetText(), "東京都千代田区丸の内一丁目一番一号東京駅前ビルディング");
    // Processing the pending events lets the editor's size follow the typed text before it is
    // measured.
    QApplication::processEvents();
    // The editor grew over the cells below: nothing is scrolled away.
    auto* text = qobject_cast<QPlainTextEdit*>(editor->Field()->Widget());
    ASSERT_NE(text, nullptr);
    // The text widget is taller than the editor's own size, and its scroll bar at 0 keeps the
    // first line in view.
    EXPECT_GT(text->height(), editor->GetSize().cy);
    EXPECT_EQ(text->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(root->window()->grab().save("sheet_editor_review.png"));
    f.ctrl->EndEdit();
    sheet::SetEditorFactory(nullptr);
}

}  // namespace
