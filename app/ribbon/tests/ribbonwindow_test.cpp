// The ribbon frame's window offscreen over the layout files the program
// ships; pictures of each tab, the application menu and the style menu are
// left in the build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QValidator>

#include "app/frame/resources.h"
#include "app/ribbon/qt/ribbonwindow.h"
#include "app/startup/files.h"
#include "testsupport/settingsfolders.h"

namespace app {
namespace {

// The fixture's members are built in declaration order, and each test calls Make once to get a
// frame and its window.
class RibbonWindowTest : public ::testing::Test {
  protected:
    // The host pointer is written out before std::move empties the unique_ptr. The frame then
    // holds the window, and the test reaches its widgets through that raw pointer.
    std::unique_ptr<CMainFrame4Ribbon> Make(qt::QtRibbonHost** host) {
        auto window = std::make_unique<qt::QtRibbonHost>();
        *host = window.get();
        auto frame = std::make_unique<CMainFrame4Ribbon>(theApp_, profile_, std::move(window),
                                                         VANTOR_RIBBON_FILES);
        // EXPECT rather than ASSERT, since fatal gtest assertions can only be used in functions
        // returning void, and this one returns the frame.
        EXPECT_TRUE(frame->LoadFrame(0));
        return frame;
    }

    // The popup of a button, rendered as it would open.
    static void GrabMenu(QToolButton* button, const char* file) {
        QMenu* menu = button->menu();
        // ASSERT in this void helper ends only GrabMenu, not the calling test.
        ASSERT_NE(menu, nullptr);
        // Polishing and sizing give the never-shown menu its style and full size, so grab()
        // renders it as it would appear when opened.
        menu->ensurePolished();
        menu->adjustSize();
        EXPECT_TRUE(menu->grab().save(file)) << file;
    }

    // Declared first, so it is constructed before profile_ and theApp_ and destroyed after them.
    testsupport::SettingsFolders folders_;
    CProfile profile_;
    // theApp_ takes profile_ in its initializer, so profile_ must stay declared above it.
    CVantorApp theApp_{profile_};
};

TEST_F(RibbonWindowTest, ShowsEachTabAndItsControls) {
    qt::QtRibbonHost* host = nullptr;
    auto frame = Make(&host);
    frame->ShowAtStart(SW_SHOWNORMAL, {});
    // The resize comes before the exposure wait, so every saved tab picture is 1100 by 420.
    host->Window()->resize(1100, 420);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host->Window()));
    QTabBar* tabs = host->Tabs();
    // The names array has five entries indexed by the loop, so this count check also keeps
    // names[i] in range.
    ASSERT_EQ(tabs->count(), 5);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "ホーム");
    const char* names[] = {"home", "search", "command", "layout", "record"};
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        // Lets the tab switch repaint before the window is grabbed.
        QApplication::processEvents();
        EXPECT_TRUE(host->Window()->grab().save(QString("ribbon_tab_%1_review.png").arg(names[i])));
    }

    // The record controls: a right-aligned, read-only number box and a
    // slider the frame's record display moves.
    frame->SetRecordCount(RECORD_POSITION | RECORD_COUNT, 64);
    // The position is zero-based: position 4 of 64 shows as "5/64", and the slider runs 0..63 with
    // value 4.
    frame->SetRecordPosition(RECORD_POSITION, 4);
    auto* number = host->ElementWidget(ID_RECORD_NUMBER)->findChild<QLineEdit*>();
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->text(), "5/64");
    EXPECT_TRUE(number->alignment() & Qt::AlignRight);
    EXPECT_TRUE(number->isReadOnly());
    auto* slider = qobject_cast<QSlider*>(host->ElementWidget(ID_RECORD_SLIDER));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->maximum(), 63);
    EXPECT_EQ(slider->value(), 4);

    // The command list shows the user-SQL mark before its entries.
    frame->AddCommand("一覧", 0);
    frame->AddCommand("集計", 1);
    auto* list = qobject_cast<QComboBox*>(host->ElementWidget(ID_COMMAND_LIST));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), "一覧");
    // Only the entry added with 1 as the second argument gets the "* " prefix; the one added with
    // 0 keeps its plain text.
    EXPECT_EQ(list->itemText(1), "* 集計");
    auto* sizes = qobject_cast<QComboBox*>(host->ElementWidget(ID_FONT_SIZE));
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(sizes->count(), 16);
    EXPECT_TRUE(sizes->isEditable());
}

TEST_F(RibbonWindowTest, ApplicationMenuWithRecentFilesAndTheStyleMenu) {
    // Both recent lists are registered before Make, so they are already in place when the frame
    // and its application menu are built.
    CQorMruManager& mru = theApp_.MruManager();
    mru.AddList(kRecentCommandFileBase, kRecentFileSection, kRecentEntryFormat, IsCommandFilePath,
                4, TRUE, kRecentDisplayLength, 0);
    mru.AddList(kRecentMacroFileBase, kRecentMacroFileSection, kRecentEntryFormat, IsMacroFilePath,
                4, TRUE, kRecentDisplayLength, 0);
    qt::QtRibbonHost* host = nullptr;
    auto frame = Make(&host);
    frame->ShowAtStart(SW_SHOWNORMAL, {});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host->Window()));
    frame->UpdateRecentFiles("/home/user/reports/売上集計.kqf");
    frame->UpdateRecentFiles("/tmp/在庫.kqf");

    QToolButton* app = host->ApplicationButton();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->text(), "全メニュー");
    QStringList texts;
    for (QAction* a : app->menu()->actions()) texts << a->text();
    EXPECT_TRUE(texts.contains("ファイル(&F)")) << texts.join("|").toStdString();
    // Of the two files recorded, only the later one is checked among the menu's action texts.
    EXPECT_TRUE(texts.contains("/tmp/在庫.kqf"));
    EXPECT_TRUE(texts.contains("最近使ったコマンドファイル"));
    EXPECT_EQ(texts.back(), "Vantorを終了する(&X)");
    GrabMenu(app, "ribbon_application_menu_review.png");

    QToolButton* style = host->StyleButton();
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->text(), "スタイル");
    ASSERT_EQ(style->menu()->actions().size(), 4);
    EXPECT_EQ(style->menu()->actions()[1]->text(), "Office 2007(ブラックスタイル)(&L)");
    // Choosing a look changes the frame's look.
    style->menu()->actions()[1]->trigger();
    EXPECT_EQ(frame->Look(), 6);
    GrabMenu(style, "ribbon_style_menu_review.png");
}

}  // namespace
}  // namespace app
