// The find, replace and jump dialogs' views offscreen over a bare control:
// the controls each mode shows, the close button's text, and pictures in the
// build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include "app/view/finddlgs.h"
#include "app/view/qt/finddlgviews.h"
#include "designer/vantorctrl.h"
#include "dialogs/qtviews.h"
#include "testsupport/settingsfolders.h"

namespace {

// Each test gets a fresh fixture: the Qt dialog views are installed and the find views registered
// before the control is initialized, and the dialog runner is reset to none when the test ends.
class FindDialogViews : public ::testing::Test {
  protected:
    FindDialogViews() {
        InstallQtDialogs();
        app::qt::RegisterFindDialogViews();
        ctrl_->Initialize(designer::Neighbours{});
    }
    ~FindDialogViews() override { SetDialogRunner(nullptr); }

    // Runs the dialog; once it is up, checks it, saves its picture and closes
    // it through its close button.
    void Show(CQorModal& dialog, const char* picture, std::function<void(QWidget&)> check) {
        // The lambdas capture by reference; those references stay valid because DoModal below does
        // not return until the close click ends its loop.
        QTimer::singleShot(0, [&] {
            // After the view's own renaming of the close button.
            QTimer::singleShot(0, [&] {
                QWidget* shown = QApplication::activeModalWidget();
                ASSERT_NE(shown, nullptr);
                // Sizing the dialog to its layout before the check means the saved picture holds
                // every shown control.
                shown->adjustSize();
                check(*shown);
                shown->grab().save(picture);
                auto* close = shown->findChild<QPushButton*>(QString::number(IDCANCEL));
                ASSERT_NE(close, nullptr);
                // The text checked is the view's renamed label, so this fails if the inner
                // single-shot runs before that renaming.
                EXPECT_EQ(close->text(), QStringLiteral("閉じる(&C)"));
                close->click();
            });
        });
        dialog.DoModal();
    }
    // A control missing under that name counts as not visible, the same as a hidden one.
    static bool Visible(QWidget& root, const QString& name) {
        auto* w = root.findChild<QWidget*>(name);
        return w && w->isVisible();
    }

    testsupport::SettingsFolders folders_;
    // settings_ takes profile_ in its initializer, so profile_ must stay declared above it,
    // because members are built in declaration order.
    app::CProfile profile_;
    app::CReplaceData settings_{profile_};
    ComPtr<designer::CVantorCtrl> ctrl_ = MakeComObject<designer::CVantorCtrl>();
};

TEST_F(FindDialogViews, ReplaceShowsBothHistoriesAndFindHidesTheReplacement) {
    settings_.AddSearchText("apple");
    settings_.AddSearchText("りんご");
    settings_.AddReplaceText("kiwi");
    settings_.SetFullHalf(TRUE);
    struct Case {
        BOOL replace;
        const char* picture;
        const char* caption;
    } cases[] = {{TRUE, "record_replace.png", "文字列置換"},
                 {FALSE, "record_find.png", "文字列検索"}};
    // The search history holds two texts, so the find combo counts 2 while it shows the passed
    // initial text みかん, which is not among them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        app::CReplaceDlg dialog(*ctrl_, settings_, c.replace, FALSE, FALSE, "みかん");
        Show(dialog, c.picture, [&](QWidget& shown) {
            EXPECT_EQ(shown.windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_EQ(Visible(shown, "combo1113"), c.replace != FALSE);
            EXPECT_EQ(Visible(shown, "1110"), c.replace != FALSE);
            EXPECT_EQ(Visible(shown, "1111"), c.replace != FALSE);
            EXPECT_FALSE(Visible(shown, "1"));
            auto* find = shown.findChild<QComboBox*>("combo1063");
            ASSERT_NE(find, nullptr);
            EXPECT_EQ(find->currentText(), QStringLiteral("みかん"));
            EXPECT_EQ(find->count(), 2);
            // A form shows the result: no selection to search.
            EXPECT_FALSE(shown.findChild<QWidget*>("1238")->isEnabled());
        });
        // Closed through its close button, the dialog reports IDCANCEL in both modes.
        EXPECT_EQ(dialog.GetResult(), IDCANCEL);
    }
}

TEST_F(FindDialogViews, JumpShowsTheNumberAndTheRange) {
    app::CRecordJumpDlg dialog(*ctrl_, nullptr);
    Show(dialog, "record_jump.png", [&](QWidget& shown) {
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("指定したレコードへジャンプ"));
        EXPECT_TRUE(Visible(shown, "1104"));
        EXPECT_TRUE(Visible(shown, "1079"));
    });
}

}  // namespace
