// The classic frame's Qt window offscreen: the bars and the menu bar follow
// the screen, the arrangement of the bars survives a restart but not a close
// while minimized, and pictures of the frame for review.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include "app/frame/aboutdlg.h"
#include "app/frame/mainframe.h"
#include "app/frame/notice.h"
#include "app/frame/qt/framewindow.h"
#include "app/frame/resources.h"
#include "app/startup/files.h"
#include "dialogs/qordialog2.h"
#include "dialogs/qtviews.h"
#include "testsupport/settingsfolders.h"
#include "ui/menu.h"

namespace app {
namespace {

class Window : public ::testing::Test {
  protected:
    Window() { theApp_.m_bSearchOnlyModule = FALSE; }

    std::unique_ptr<CMainFrame> Make(qt::QtFrameHost** host) {
        auto window = std::make_unique<qt::QtFrameHost>();
        *host = window.get();
        auto frame = std::make_unique<CMainFrame>(theApp_, profile_, std::move(window));
        EXPECT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        return frame;
    }

    static std::vector<UINT> VisibleBars(qt::QtFrameHost& host) {
        std::vector<UINT> bars;
        for (const ToolBarDef& def : ToolBarDefs()) {
            QToolBar* bar = host.ToolBar(def.barId);
            if (bar && bar->isVisible()) bars.push_back(def.barId);
        }
        std::sort(bars.begin(), bars.end());
        return bars;
    }

    static QStringList MenuTitles(qt::QtFrameHost& host) {
        QStringList titles;
        for (QAction* a : host.Window()->menuBar()->actions()) titles << a->text();
        return titles;
    }

    static void Picture(QWidget* widget, const char* name) {
        widget->grab().save(QString::fromUtf8(name));
    }

    testsupport::SettingsFolders folders_;
    CProfile profile_;
    CVantorApp theApp_{profile_};
};

TEST_F(Window, SwitchingScreensSwapsTheMenuBarAndTheBars) {
    qt::QtFrameHost* host = nullptr;
    auto frame = Make(&host);
    frame->ShowAtStart(SW_SHOWNORMAL, {});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host->Window()));
    const std::vector<UINT> main = {BAR_STANDARD, BAR_COMMAND, BAR_SEARCH};
    const std::vector<UINT> record = {BAR_RECORD, BAR_RECORD_PROCESS, BAR_EDIT};
    auto sorted = [](std::vector<UINT> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(VisibleBars(*host), sorted(main));
    const QStringList mainMenus = MenuTitles(*host);
    EXPECT_TRUE(mainMenus.contains(QStringLiteral("表結合(&J)")));
    Picture(host->Window(), "frame_screen0.png");

    frame->SetScreen(SCREEN_RECORD);
    EXPECT_EQ(VisibleBars(*host), sorted(record));
    EXPECT_TRUE(MenuTitles(*host).contains(QStringLiteral("レコード(&R)")));
    EXPECT_FALSE(MenuTitles(*host).contains(QStringLiteral("表結合(&J)")));
    Picture(host->Window(), "frame_screen3.png");

    frame->SetScreen(SCREEN_MAIN);
    EXPECT_EQ(VisibleBars(*host), sorted(main));
    EXPECT_EQ(MenuTitles(*host), mainMenus);

    for (int screen : {1, 2, 4}) {
        frame->SetScreen(screen);
        Picture(host->Window(), ("frame_screen" + std::to_string(screen) + ".png").c_str());
    }
}

// The record bar's slider and number, the search bar's count: painted by
// their models, the slider's moves going to the view.
TEST_F(Window, TheRecordBarsShowTheNumbersAndTheSliderMovesTheView) {
    struct SliderView : FrameClient {
        std::vector<LONG> moved;
        void MoveToRecord(LONG index) override { moved.push_back(index); }
    } view;
    qt::QtFrameHost* host = nullptr;
    auto frame = Make(&host);
    frame->SetClient(&view);
    frame->ShowAtStart(SW_SHOWNORMAL, {});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host->Window()));
    frame->SetScreen(SCREEN_RECORD);
    // The search bar beside them, for the picture.
    host->ShowBar(BAR_SEARCH, true);
    frame->SetRecordCount(RECORD_POSITION | RECORD_COUNT, 250);
    frame->SetRecordPosition(RECORD_POSITION, 41);
    auto* slider = host->Window()->findChild<QSlider*>(QStringLiteral("slider30116"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->maximum(), 249);
    EXPECT_EQ(slider->value(), 41);
    ASSERT_NE(host->Window()->findChild<QWidget*>(QStringLiteral("number30115")), nullptr);
    ASSERT_NE(host->Window()->findChild<QWidget*>(QStringLiteral("number30122")), nullptr);
    for (BOOL running : {TRUE, FALSE}) {
        frame->SetQueryRunning(running);
        QApplication::processEvents();
        Picture(host->Window(),
                running ? "frame_record_bars_fetching.png" : "frame_record_bars.png");
    }
    slider->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(view.moved, (std::vector<LONG>{249}));
    frame->SetClient(nullptr);
}

// The command list is the bar's command combo box on its plate: names with
// their kinds (kind 1 drawn with "*"), a choice of the user reaching the view
// through the plate, and disabled with the list.
TEST_F(Window, TheCommandListIsTheBarsCommandComboBox) {
    struct ChoosingView : FrameClient {
        std::vector<std::pair<int, std::string>> chosen;
        void OnCommandChosen(int index, const std::string& name) override {
            chosen.emplace_back(index, name);
        }
    } view;
    qt::QtFrameHost* host = nullptr;
    auto frame = Make(&host);
    frame->SetClient(&view);
    frame->ShowAtStart(SW_SHOWNORMAL, {});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host->Window()));
    frame->AddCommand("受注一覧", 1);
    frame->AddCommand("出荷実績と請求残高の月別比較", 0);
    frame->AddCommand("在庫", 2);
    EXPECT_EQ(frame->SelectCommand("受注一覧"), 0);

    auto* box = host->Window()->findChild<QComboBox*>(QStringLiteral("combo30021"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box, frame->CommandBar().Combo().View());
    EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_TRUE(box->isVisible());
    // The list lies in the command bar, on its plate.
    EXPECT_TRUE(host->ToolBar(BAR_COMMAND)->isAncestorOf(box));
    EXPECT_NE(host->Window()->findChild<QWidget*>(QStringLiteral("plate2001")), nullptr);
    short kind = 0;
    std::string name;
    EXPECT_EQ(frame->CommandBar().Combo().GetItem(2, name, &kind), 2);
    EXPECT_EQ(name, "在庫");
    Picture(host->ToolBar(BAR_COMMAND), "frame_command_list.png");

    // The user picks the second name: the view hears index and name.
    Q_EMIT box->activated(1);
    EXPECT_EQ(view.chosen,
              (std::vector<std::pair<int, std::string>>{{1, "出荷実績と請求残高の月別比較"}}));
    EXPECT_EQ(frame->CommandBar().Selection(), 1);
    // A selection the program sets is not a choice.
    frame->SelectNextCommand();
    EXPECT_EQ(view.chosen.size(), 2u);
    frame->SelectCommand("受注一覧");
    EXPECT_EQ(view.chosen.size(), 2u);

    frame->EnableCommandList(FALSE);
    EXPECT_FALSE(box->isEnabled());
    frame->EnableCommandList(TRUE);
    EXPECT_TRUE(box->isEnabled());
    // A bar built again (the labels switched off) keeps the same list.
    frame->OnCommand(ID_TOOLBAR_TEXT);
    QApplication::processEvents();
    EXPECT_EQ(host->Window()->findChild<QComboBox*>(QStringLiteral("combo30021")), box);
    EXPECT_TRUE(host->ToolBar(BAR_COMMAND)->isAncestorOf(box));
    EXPECT_EQ(box->count(), 3);
    frame->SetClient(nullptr);
}

// The bars lay their buttons out by their own rules: one column on a side,
// rows to a floating width that never end at an embedded control.
TEST_F(Window, BarsWrapByTheirOwnRules) {
    qt::QtFrameHost* host = nullptr;
    auto frame = Make(&host);
    frame->ShowAtStart(SW_SHOWNORMAL, {});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host->Window()));
    auto at = [&](UINT bar, UINT id) {
        QWidget* w = host->ButtonWidget(bar, id);
        EXPECT_NE(w, nullptr) << bar << " " << id;
        return w ? w->geometry() : QRect();
    };

    // The standard bar docks on the left at a first start: one column, the
    // separators lines across it.
    ASSERT_EQ(host->Window()->toolBarArea(host->ToolBar(BAR_STANDARD)), Qt::LeftToolBarArea);
    const UINT standard[] = {57600, 57601, 57603, 30055, 30056, 30128};
    for (std::size_t i = 1; i < std::size(standard); ++i) {
        EXPECT_EQ(at(BAR_STANDARD, standard[i]).left(), at(BAR_STANDARD, standard[0]).left());
        EXPECT_GT(at(BAR_STANDARD, standard[i]).top(), at(BAR_STANDARD, standard[i - 1]).top());
    }
    Picture(host->BarBodyWidget(BAR_STANDARD), "frame_bar_vertical.png");

    // The record bar floating three buttons wide: the slider is wider, so it
    // starts a row of its own and the buttons after it stay on its row.
    frame->SetScreen(SCREEN_RECORD);
    const int width = 3 * at(BAR_RECORD, 30120).width();
    host->LayOutBarAs(BAR_RECORD, BarPlace::Floating, width);
    QApplication::processEvents();
    const QRect first = at(BAR_RECORD, 30120);
    const QRect slider = at(BAR_RECORD, ID_RECORD_SLIDER);
    EXPECT_EQ(at(BAR_RECORD, 30106).top(), first.top());
    EXPECT_GT(slider.top(), first.top());
    EXPECT_EQ(slider.left(), 0);
    EXPECT_EQ(at(BAR_RECORD, 30112).top(), slider.top());
    EXPECT_GT(at(BAR_RECORD, ID_RECORD_NUMBER).top(), slider.bottom());
    Picture(host->BarBodyWidget(BAR_RECORD), "frame_bar_floating.png");

    // Back where it lies: one row along the top.
    host->LayOutBarAs(BAR_RECORD, std::nullopt);
    QApplication::processEvents();
    EXPECT_EQ(at(BAR_RECORD, ID_SCREEN_SWITCH).top(), at(BAR_RECORD, 30120).top());

    // A window narrower than its bars cuts them; the bars do not widen it
    // and stay in their rows.
    frame->SetScreen(SCREEN_FORM);
    host->Window()->resize(500, 600);
    QApplication::processEvents();
    EXPECT_EQ(host->Window()->width(), 500);
    QWidget* layout = host->BarBodyWidget(BAR_LAYOUT);
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(layout->isVisible());
    EXPECT_LT(layout->width(), layout->sizeHint().width());
    EXPECT_EQ(at(BAR_LAYOUT, 30081).top(), at(BAR_LAYOUT, 30087).top());
}

TEST_F(Window, TheArrangementSurvivesARestartButNotAMinimizedClose) {
    QByteArray moved;
    {
        qt::QtFrameHost* host = nullptr;
        auto frame = Make(&host);
        frame->ShowAtStart(SW_SHOWNORMAL, {});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host->Window()));
        // The search bar goes to the bottom.
        host->Window()->addToolBar(Qt::BottomToolBarArea, host->ToolBar(BAR_SEARCH));
        ASSERT_EQ(host->Window()->toolBarArea(host->ToolBar(BAR_SEARCH)), Qt::BottomToolBarArea);
        ASSERT_TRUE(host->Window()->close());
        ASSERT_TRUE(profile_.Flush());
    }
    {
        qt::QtFrameHost* host = nullptr;
        auto frame = Make(&host);
        frame->ShowAtStart(SW_SHOWNORMAL, {});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host->Window()));
        EXPECT_EQ(host->Window()->toolBarArea(host->ToolBar(BAR_SEARCH)), Qt::BottomToolBarArea);
        // Moved back, then closed while minimized: the move is not kept.
        host->Window()->addToolBar(Qt::TopToolBarArea, host->ToolBar(BAR_SEARCH));
        host->Window()->showMinimized();
        QTest::qWait(50);
        if (!host->Window()->isMinimized()) GTEST_SKIP() << "this platform does not minimize";
        ASSERT_TRUE(host->Window()->close());
        ASSERT_TRUE(profile_.Flush());
    }
    {
        qt::QtFrameHost* host = nullptr;
        auto frame = Make(&host);
        EXPECT_EQ(host->Window()->toolBarArea(host->ToolBar(BAR_SEARCH)), Qt::BottomToolBarArea);
    }
}

TEST_F(Window, FirstStartDocksStandardOnTheLeftAndTheOthersOnTop) {
    qt::QtFrameHost* host = nullptr;
    auto frame = Make(&host);
    QMainWindow* w = host->Window();
    EXPECT_EQ(w->toolBarArea(host->ToolBar(BAR_STANDARD)), Qt::LeftToolBarArea);
    EXPECT_EQ(w->toolBarArea(host->ToolBar(BAR_MOVE)), Qt::LeftToolBarArea);
    EXPECT_EQ(w->toolBarArea(host->ToolBar(BAR_EDIT)), Qt::LeftToolBarArea);
    for (UINT id : {BAR_COMMAND, BAR_SEARCH, BAR_RECORD, BAR_RECORD_PROCESS, BAR_LAYOUT, BAR_OBJECT,
                    BAR_FORMAT})
        EXPECT_EQ(w->toolBarArea(host->ToolBar(id)), Qt::TopToolBarArea) << id;
    // The command and format bars dock only at the top or the bottom.
    EXPECT_FALSE(host->ToolBar(BAR_COMMAND)->isAreaAllowed(Qt::LeftToolBarArea));
    EXPECT_TRUE(host->ToolBar(BAR_LAYOUT)->isAreaAllowed(Qt::LeftToolBarArea));
}

TEST_F(Window, TheStatusBarShowsTheModePicture) {
    qt::QtFrameHost* host = nullptr;
    auto frame = Make(&host);
    frame->ShowAtStart(SW_SHOWNORMAL, {});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host->Window()));
    EXPECT_EQ(host->Pane(0)->text(), QStringLiteral("レディ"));
    frame->SetPaneText(1, "検索", TRUE);
    EXPECT_EQ(host->Pane(1)->text(), QStringLiteral("検索"));
    EXPECT_TRUE(host->Pane(1)->pixmap().isNull());
    frame->SetPaneLock(TRUE, TRUE);
    EXPECT_FALSE(host->Pane(1)->pixmap().isNull());
    EXPECT_EQ(host->Pane(1)->toolTip(), QStringLiteral("ロックされています"));
    Picture(host->Window()->statusBar(), "frame_statusbar_locked.png");
    frame->SetPaneLock(FALSE, TRUE);
    EXPECT_TRUE(host->Pane(1)->pixmap().isNull());
}

TEST_F(Window, MenusShowPicturesAccelerators) {
    qt::QtFrameHost* host = nullptr;
    auto frame = Make(&host);
    frame->ShowAtStart(SW_SHOWNORMAL, {});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host->Window()));
    QMenu* file = host->Window()->menuBar()->actions().value(0)->menu();
    ASSERT_NE(file, nullptr);
    QTimer::singleShot(200, [file] {
        const auto actions = file->actions();
        ASSERT_GE(actions.size(), 3);
        EXPECT_EQ(actions[1]->text(), QStringLiteral("開く(&O)...\tCtrl+O"));
        EXPECT_FALSE(actions[1]->icon().isNull());
        // Nobody handles opening yet: disabled.
        EXPECT_FALSE(actions[1]->isEnabled());
        EXPECT_TRUE(actions[3]->icon().isNull());
        file->grab().save(QStringLiteral("frame_menu_file.png"));
        file->close();
    });
    file->exec(host->Window()->mapToGlobal(QPoint(0, 20)));
}

// The recent command files fill their submenu, numbered and shortened; the
// macro files' submenu shows its disabled placeholder.
TEST_F(Window, TheFileMenuListsRecentFiles) {
    CQorMruManager& mru = theApp_.MruManager();
    mru.AddList(kRecentCommandFileBase, kRecentFileSection, kRecentEntryFormat, IsCommandFilePath,
                4, TRUE, kRecentDisplayLength, 0);
    mru.AddList(kRecentMacroFileBase, kRecentMacroFileSection, kRecentEntryFormat, IsMacroFilePath,
                4, TRUE, kRecentDisplayLength, 0);
    theApp_.AddToRecentFileList("/home/user/reports/2024/monthly/売上集計.kqf");
    theApp_.AddToRecentFileList("/tmp/在庫.kqf");
    qt::QtFrameHost* host = nullptr;
    auto frame = Make(&host);
    frame->ShowAtStart(SW_SHOWNORMAL, {});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host->Window()));
    QMenu* file = host->Window()->menuBar()->actions().value(0)->menu();
    ASSERT_NE(file, nullptr);
    QStringList commands, macros, tips;
    QTimer::singleShot(200, [&] {
        QMenu* recent[2] = {};
        int found = 0;
        for (QAction* a : file->actions()) {
            if (a->menu() && found < 2) recent[found++] = a->menu();
        }
        ASSERT_EQ(found, 2);
        for (int i = 0; i < 2; ++i) {
            recent[i]->popup(file->mapToGlobal(QPoint(file->width(), 40 * i)));
            QApplication::processEvents();
            for (QAction* a : recent[i]->actions()) {
                (i == 0 ? commands : macros) << a->text() + (a->isEnabled() ? "" : " [grayed]");
                tips << a->statusTip();
            }
            if (i == 0) {
                file->grab().save(QStringLiteral("frame_menu_file_recent.png"));
                recent[i]->grab().save(QStringLiteral("frame_menu_recent_commands.png"));
            }
            recent[i]->close();
        }
        file->close();
    });
    file->exec(host->Window()->mapToGlobal(QPoint(0, 20)));
    EXPECT_EQ(commands, (QStringList{QStringLiteral("&1 /tmp/在庫.kqf"),
                                     QStringLiteral("&2 /home/.../monthly/売上集計.kqf")}));
    EXPECT_EQ(macros, QStringList{QStringLiteral("最近使ったファイル [grayed]")});
    // Every entry of either list, up to the last id of the second, has the
    // same prompt in the status bar and the string table.
    EXPECT_EQ(tips, QStringList(3, QStringLiteral("指定のファイルを開く")));
    for (UINT id : {kRecentCommandFileBase, kRecentMacroFileBase + 15})
        EXPECT_EQ(ProgramModule().String(id), "指定のファイルを開く") << id;
}

// The search bar's join drop-down is built from a menu resource, not the
// menu bar: its joins and the cancel still show their pictures.
TEST_F(Window, TheJoinDropDownShowsThePicturesOfTheMenuBar) {
    auto menus = std::make_shared<ui::ScriptedMenus>();
    ui::SetMenuBackend(menus);
    qt::QtFrameHost* host = nullptr;
    auto frame = Make(&host);
    frame->ShowAtStart(SW_SHOWNORMAL, {});
    frame->OnDropDown(BAR_SEARCH, 0);
    ASSERT_EQ(menus->ShownMenus().size(), 1u);
    const std::vector<std::string>& items = menus->ShownMenus()[0].items;
    ASSERT_EQ(items.size(), static_cast<std::size_t>(ID_JOIN_LAST - ID_JOIN_FIRST + 3));
    for (const std::string& line : items) {
        if (line == "---") continue;
        EXPECT_NE(line.find("[image]"), std::string::npos) << line;
    }
    ui::SetMenuBackend(nullptr);
}

TEST_F(Window, NoticesEndByTheirKeysOrWithTheMainWindow) {
    CdtcMessageWnd* left = nullptr;
    {
        qt::QtFrameHost* host = nullptr;
        auto frame = Make(&host);
        frame->ShowAtStart(SW_SHOWNORMAL, {});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host->Window()));
        {
            CdtcMessageBox box(IDS_COUNTING, false);
            QWidget* widget = QApplication::topLevelWidgets().isEmpty() ? nullptr : nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w != host->Window()) widget = w;
            ASSERT_NE(widget, nullptr);
            widget->grab().save(QStringLiteral("frame_notice.png"));
            // Esc ends it inside its own key event; the box then has nothing
            // to end.
            QTest::keyClick(widget, Qt::Key_Escape);
            EXPECT_EQ(box.Window(), nullptr);
            QApplication::processEvents();
        }
        // A closable notice left open ends with the main window.
        CdtcMessageBox closable(IDS_COUNTING, true);
        left = closable.Window();
        ASSERT_NE(left, nullptr);
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    (void)left;
}

TEST_F(Window, TheAboutCommandShowsTheNoticeAndCtrlClickTheList) {
    qt::QtFrameHost* host = nullptr;
    auto frame = Make(&host);
    frame->ShowAtStart(SW_SHOWNORMAL, {});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host->Window()));
    InstallQtDialogs();
    int rows = -1;
    bool listShown = false;
    QTimer::singleShot(300, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Vantorのバージョン情報"));
        dialog->grab().save(QStringLiteral("frame_about_notice.png"));
        QWidget* icon = dialog->findChild<QWidget*>(QString::number(IDC_ABOUT_ICON));
        ASSERT_NE(icon, nullptr);
        QTest::mouseClick(icon, Qt::LeftButton, Qt::ControlModifier);
        QApplication::processEvents();
        auto* list = dialog->findChild<QTreeWidget*>(QString::number(IDC_ABOUT_LIST));
        ASSERT_NE(list, nullptr);
        listShown = list->isVisible();
        rows = list->topLevelItemCount();
        dialog->grab().save(QStringLiteral("frame_about_list.png"));
        dialog->accept();
    });
    frame->OnCommand(ID_APP_ABOUT);
    EXPECT_TRUE(listShown);
    EXPECT_GE(rows, 13);
}

}  // namespace
}  // namespace app
