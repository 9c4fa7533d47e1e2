// The question box's view offscreen, through the control's registry.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "designer/setting/messagedlg.h"
#include "designer/setting/qt/settingviews.h"
#include "designer/setting/settingsheet.h"
#include "designer/setting/strings.h"
#include "fixture.h"
#include "ui/ime.h"
#include "ui/msgbox.h"
#include "ui/qt/qt.h"
#include "ui/system.h"

namespace {

using designer::CMessageDlg;

// Opens the box through CMessageDlg::DoModal and the registry, inspects the live view from a
// timer, then presses Return, which must answer IDNO.
TEST(MessageDlgView, EnterAnswersNoAndTheBoxFitsTheMessage) {
    ui::DialogRegistry registry("setting-view-test");
    designer::qt::RegisterSettingViews(registry, nullptr);
    const std::string message =
        "列 'ABCDEFGHIJKLMNOPQRSTUVWXYZ' はフォーム "
        "または検索条件入力フォームで使用されています。\n"
        "削除してもよろしいですか？";
    bool checked = false;
    // A zero-delay timer fires inside the modal event loop, once the dialog is shown and active.
    QTimer::singleShot(0, [&] {
        QWidget* view = QApplication::activeModalWidget();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->windowTitle().toStdString(), "[TOLQ] Vantor");
        std::vector<std::string> texts;
        // Buttons are found by the object names the view derives from their ids.
        for (UINT id : CMessageDlg::kButtonIds) {
            auto* b = view->findChild<QPushButton*>(QString::number(id));
            ASSERT_NE(b, nullptr);
            texts.push_back(b->text().toStdString());
        }
        EXPECT_EQ(texts, (std::vector<std::string>{"はい(&Y)", "すべて削除(&A)", "いいえ(&N)",
                                                   "キャンセル"}));
        auto* no = view->findChild<QPushButton*>(QString::number(IDNO));
        EXPECT_TRUE(no->isDefault());
        auto* text = view->findChild<QLabel*>(QString::number(CMessageDlg::kIdcMessage));
        ASSERT_NE(text, nullptr);
        // The long first line must widen the text control beyond the template's width.
        EXPECT_GT(text->minimumWidth(), CMessageDlg::TemplateGeometry().text.Width());
        // The picture is saved for viewing only; nothing compares it.
        view->grab().save("designer_setting_messagebox_review.png");
        checked = true;
        QTest::keyClick(view, Qt::Key_Return);
    });
    CMessageDlg dlg(&registry);
    dlg.m_strMessage = message;
    // Return presses the default button, so the id that comes back is the No button's.
    EXPECT_EQ(dlg.DoModal(), IDNO);
    // Proves the timer body ran before DoModal returned.
    EXPECT_TRUE(checked);
}

// Each case opens the box anew. Escape rejects and must map to IDCANCEL; every other case clicks
// the button whose object name is that id and expects the same id back.
TEST(MessageDlgView, ButtonsAndEscape) {
    ui::DialogRegistry registry("setting-view-test-2");
    designer::qt::RegisterSettingViews(registry, nullptr);
    const std::pair<int, INT_PTR> cases[] = {
        {Qt::Key_Escape, IDCANCEL},
        {static_cast<int>(CMessageDlg::kIdDeleteAll), CMessageDlg::kIdDeleteAll},
        {IDYES, IDYES},
        {IDCANCEL, IDCANCEL}};
    for (const auto& [what, expected] : cases) {
        QTimer::singleShot(0, [what] {
            QWidget* view = QApplication::activeModalWidget();
            ASSERT_NE(view, nullptr);
            if (what == Qt::Key_Escape) {
                QTest::keyClick(view, Qt::Key_Escape);
            } else {
                QTest::mouseClick(view->findChild<QPushButton*>(QString::number(what)),
                                  Qt::LeftButton);
            }
        });
        CMessageDlg dlg(&registry);
        dlg.m_strMessage = "一行";
        EXPECT_EQ(dlg.DoModal(), expected) << what;
    }
}

}  // namespace

namespace {

// A parent that keeps the notifications of its children.
class NotifiedParent : public CWnd {
  public:
    // Records every notification from the children in arrival order and reports it as handled.
    BOOL OnControlCommand(UINT id, UINT code, CWnd*) override {
        got.emplace_back(id, code);
        return TRUE;
    }
    std::vector<std::pair<UINT, UINT>> got;
};

// Return and Escape each produce a notification to the parent, codes 1000 and 1001. Both are
// posted rather than sent, and the edit still does its own handling, so the 'A' typed after Return
// replaces the selected text.
TEST(CellEdit, EnterAndEscapeTellTheParentAfterTheirOwnHandling) {
    // Registration installs the cell-edit factory that the window's edits come from.
    designer::qt::RegisterSettingViews(ui::DialogRegistry::Of("setting-view-test"), nullptr);
    NotifiedParent parent;
    ASSERT_TRUE(parent.Create(WS_VISIBLE, CRect(0, 0, 200, 60), nullptr, 1));
    designer::qt::CCellEdit edit;
    ASSERT_TRUE(edit.CreateEx(WS_EX_CLIENTEDGE, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                              CRect(4, 4, 150, 28), &parent, 1000));
    edit.SetWindowText("売上");
    edit.SelectAll();
    int start = -1, end = -1;
    edit.GetSel(start, end);
    // The selection runs from 0 to 2 for the two-character text.
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 2));
    QTest::keyClick(edit.Widget(), Qt::Key_Return);
    QTest::keyClick(edit.Widget(), Qt::Key_A);
    QTest::keyClick(edit.Widget(), Qt::Key_Escape);
    // Posted: nothing arrives while the edit still handles its key.
    for (const auto& [id, code] : parent.got) EXPECT_TRUE(code != 1000 && code != 1001);
    // Running the posted messages delivers the two key notifications.
    ui::DispatchPostedMessages();
    std::vector<UINT> codes;
    for (const auto& [id, code] : parent.got) {
        if (code == 1000 || code == 1001) codes.push_back(code);
        // Every notification carries the edit's control id.
        EXPECT_EQ(id, 1000u);
    }
    EXPECT_EQ(codes, (std::vector<UINT>{1000, 1001}));
    // Neither Return nor Escape changed the text; only the typed letter did.
    EXPECT_EQ(edit.Text(), "a");
}

// A click in the cell at (0, 1) must open an edit on item 1, prefilled with that item's name.
TEST(CellEdit, OpensOnAnItemNameInTheSettingWindow) {
    designer::qt::RegisterSettingViews(ui::DialogRegistry::Of("setting-view-test"), nullptr);
    settingtest::SettingRig rig;
    rig.AddTable("T", {{"売上", settingtest::kChar, ""}, {"数量", settingtest::kChar, ""}});
    ASSERT_TRUE(rig.Add("T", {"売上", "数量"}));
    CRect cell;
    rig.wnd->GetCellRect(0, 1, &cell);
    rig.wnd->OnLButtonDown(0, cell.CenterPoint());
    ASSERT_NE(rig.wnd->CellEdit(), nullptr);
    EXPECT_EQ(rig.wnd->EditedItem(), 1);
    EXPECT_EQ(rig.wnd->CellEdit()->Text(), "数量");
    QWidget* window = ui::qt::ClientWidget(rig.wnd.get());
    ASSERT_NE(window, nullptr);
    const QImage picture = window->grab().toImage();
    picture.save("designer_setting_celledit_review.png");
    // Below the last row, in the titles' column and under the items, the
    // window colour: nothing is left unpainted.
    const COLORREF colour = GetSysColor(COLOR_WINDOW);
    const QColor expected(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    // Two points just above the bottom edge, one on each side of the window.
    for (const QPoint at : {QPoint(10, picture.height() - 4), QPoint(200, picture.height() - 4)})
        EXPECT_EQ(picture.pixelColor(at), expected) << at.x() << "," << at.y();
    rig.wnd->CancelCellEdit();
}

// Opens the context menu with nothing selected. The timer reads the popup's actions and then
// closes the menu, which lets OnContextMenu return.
TEST(ContextMenu, SelectedCommandsGrayWithoutASelection) {
    settingtest::SettingRig rig;
    rig.AddTable("T", {{"売上", settingtest::kChar, ""}});
    ASSERT_TRUE(rig.Add("T", {"売上"}));
    std::vector<std::pair<std::string, bool>> shown;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) shown.emplace_back(a->text().toStdString(), a->isEnabled());
        menu->grab().save("designer_setting_menu_review.png");
        menu->close();
    });
    rig.wnd->OnContextMenu(rig.wnd.get(), CPoint(100, 30));
    // The whole-window commands stay; the two on the selection are grayed.
    std::vector<bool> enabled;
    for (const auto& entry : shown) enabled.push_back(entry.second);
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, false, false}));
}

}  // namespace

namespace {

using designer::CConditionDlg;

// The modal view on top, once the event loop runs.
QWidget* OpenView() {
    return QApplication::activeModalWidget();
}

// Opens the condition editor on a date column with one row, picks a date shortcut entry and checks
// what it puts in the box. The setting window's input method must be closed while the view is open
// and reopened once it closes.
TEST(ConditionView, DateShortcutReplacesTheChosenEntryAndTheInputMethodIsRestored) {
    auto ime = std::make_shared<ui::FakeIme>();
    ui::SetImeBackend(ime);
    CWnd setting;
    ASSERT_TRUE(setting.Create(WS_VISIBLE, CRect(0, 0, 100, 60), nullptr, 1002));
    // The input method is opened on the owner first, so the test can see it both closed and
    // restored.
    ime->SetOpen(setting.m_hWnd, true);
    CConditionDlg dlg(nullptr, &setting);
    dlg.m_nDataType = TYPE_DATE;
    auto row = std::make_unique<designer::CConditionInfo>(TYPE_DATE);
    row->Condition()->put_Operator(6);
    row->Condition()->put_OperatorParam(BSTR("2024/01/01"));
    dlg.m_Rows.Add(std::move(row));
    dlg.m_nInitialRow = 1;
    std::string shown;
    bool closedWhileOpen = false;
    QTimer::singleShot(0, [&] {
        QWidget* view = OpenView();
        ASSERT_NE(view, nullptr);
        closedWhileOpen = !ime->IsOpen(setting.m_hWnd);
        view->resize(520, 300);
        view->grab().save("designer_setting_condition_review.png");
        auto* value = view->findChild<QComboBox*>(QString::number(CConditionDlg::kIdValue));
        ASSERT_NE(value, nullptr);
        const int entry = value->findText("YYYY-MM-DD");
        ASSERT_GE(entry, 0);
        value->setCurrentIndex(entry);
        // setCurrentIndex does not emit activated, which is the signal a user's pick sends;
        // emitting it runs the view's handler.
        Q_EMIT value->activated(entry);
        // A second zero-delay timer reads the results only after the events queued by the handler
        // have run.
        QTimer::singleShot(0, [&, view, value] {
            shown = value->currentText().toStdString();
            auto* list = view->findChild<QListWidget*>(QString::number(CConditionDlg::kIdList));
            // One condition row plus the trailing entry.
            EXPECT_EQ(list->count(), 2);
            EXPECT_EQ(list->item(1)->text().toStdString(), "追加");
            static_cast<QDialog*>(view)->reject();
        });
    });
    EXPECT_EQ(designer::qt::RunConditionEditor(dlg, nullptr), IDCANCEL);
    // The shortcut's label was replaced by its format text.
    EXPECT_EQ(shown, "[!%Y-%m-%d]");
    EXPECT_TRUE(closedWhileOpen);
    // After the view closed, the input method is open again.
    EXPECT_TRUE(ime->IsOpen(setting.m_hWnd));
    ui::SetImeBackend(nullptr);
}

// A sheet of three pages. Leaving the first page with "=" and an empty operand is vetoed with a
// message box, so the current tab stays at 0.
TEST(SheetView, ThreePagesAndTheVetoOfALeftPage) {
    designer::CSettingPage page;
    page.m_OperatorList = {"なし", "="};
    page.m_FunctionList = {"なし", "件数(*)", "件数(D)", "最大", "最小"};
    page.m_OperandList = {"SCOTT.T.A", "SCOTT.T.B"};
    page.m_nOperator = 1;
    page.m_nSort = 0;
    page.m_nItem = 1;
    designer::CGroupPage group;
    group.m_ItemList = page.m_OperandList;
    designer::CInputRulePage rules;
    rules.m_nKind = 3;
    rules.m_nRule = 0;
    CPropertySheet sheet("設定", nullptr);
    sheet.SetNoApply();
    sheet.AddPage(&page);
    sheet.AddPage(&group);
    sheet.AddPage(&rules);
    sheet.SetActivePage(0);
    // Registers the strings the veto's message is looked up from.
    designer::RegisterSettingStrings();
    // Scripted boxes record each message instead of showing it, so the modal loop is not blocked.
    auto boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    ui::SetMessageBoxBackend(boxes);
    std::vector<std::string> tabs;
    int afterVeto = -1;
    QTimer::singleShot(0, [&] {
        QWidget* view = OpenView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->windowTitle().toStdString(), "設定");
        auto* tab = view->findChild<QTabWidget*>();
        ASSERT_NE(tab, nullptr);
        view->resize(420, 460);
        const char* names[3] = {"setting", "group", "inputrule"};
        for (int i = 0; i < tab->count(); ++i) tabs.push_back(tab->tabText(i).toStdString());
        view->grab().save("designer_setting_page_setting_review.png");
        // "=" with an empty operand: the page stays.
        tab->setCurrentIndex(1);
        afterVeto = tab->currentIndex();
        auto* operand = view->findChild<QComboBox*>(QString::number(1023));
        // With an operand filled in, the loop below switches to the other two pages to picture
        // them.
        operand->setEditText("'X'");
        for (int i = 1; i < 3; ++i) {
            tab->setCurrentIndex(i);
            view->grab().save(QString("designer_setting_page_%1_review.png").arg(names[i]));
        }
        static_cast<QDialog*>(view)->reject();
    });
    // The reject in the timer makes RunSheet return IDCANCEL.
    EXPECT_EQ(designer::qt::RunSheet(sheet, nullptr), IDCANCEL);
    EXPECT_EQ(tabs, (std::vector<std::string>{"全体", "グループ", "入力規則"}));
    EXPECT_EQ(afterVeto, 0);
    ASSERT_FALSE(boxes->Shown().empty());
    // The first recorded box is the veto's request for a value.
    EXPECT_EQ(boxes->Shown()[0].text, "値を入力してください。");
    ui::SetMessageBoxBackend(nullptr);
}

}  // namespace
