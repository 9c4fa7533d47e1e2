// The view's window offscreen: the control's widget hosted as its child over
// the view's own control with the dialogs of Qt, the built-in picture in the
// bottom-right corner while no document is shown, and posted tasks run from
// the event loop. A picture of the empty view is left in the build folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>

#include "app/settings/profile.h"
#include "app/startup/vantorapp.h"
#include "app/view/qt/viewwidget.h"
#include "app/view/vantorview.h"
#include "designer/qt/controldialogs.h"
#include "designerqt/ctlwidget.h"
#include "dialogs/pictures.h"
#include "testsupport/settingsfolders.h"
#include "ui/msgbox.h"

namespace {

class ViewWindow : public ::testing::Test {
  protected:
    ViewWindow() {
        AddProgramPictures();
        pane_.SetView(&view_);
    }
    ~ViewWindow() override { pane_.SetView(nullptr); }

    testsupport::SettingsFolders folders_;
    app::CProfile profile_;
    app::CVantorApp theApp_{profile_};
    app::qt::ViewWidget pane_;
    app::CVantorView view_{theApp_, profile_, pane_};
};

TEST_F(ViewWindow, TheBuiltInPictureSitsInTheBottomRightCornerOfTheEmptyView) {
    ASSERT_EQ(view_.OnCreate(designer::Neighbours{}), 0);
    ASSERT_TRUE(view_.picture().HasPicture());
    pane_.resize(640, 400);
    const QImage image = pane_.grab().toImage();
    image.save("view_empty.png");
    const CSize picture = view_.picture().GetImageSize(nullptr);
    ASSERT_GT(picture.cx, 0);
    ASSERT_LT(picture.cx, 640);
    ASSERT_LT(picture.cy, 400);
    const QRgb background = image.pixel(0, 0);
    int inCorner = 0, elsewhere = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == background) continue;
            const bool corner = x >= 640 - picture.cx && y >= 400 - picture.cy;
            ++(corner ? inCorner : elsewhere);
        }
    }
    EXPECT_GT(inCorner, 0);
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(ViewWindow, TheControlsWidgetIsChild1122OverTheViewsControlWithTheDialogsOfQt) {
    ASSERT_EQ(view_.OnCreate(designer::Neighbours{}), 0);
    auto* control = pane_.findChild<designerqt::VantorCtlWidget*>("1122");
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control, pane_.ControlWidget());
    EXPECT_EQ(&control->Control(), view_.control());
    ASSERT_NE(control->Window(), nullptr);
    const designer::Neighbours& n = view_.control()->neighbours();
    EXPECT_EQ(n.dialogs, &designer::qt::ControlDialogRegistry());
    for (const void* given :
         {static_cast<const void*>(n.logonDialogs), static_cast<const void*>(n.progressView),
          static_cast<const void*>(n.busy), static_cast<const void*>(n.pump),
          static_cast<const void*>(n.launcher), static_cast<const void*>(n.panes),
          static_cast<const void*>(n.window)})
        EXPECT_NE(given, nullptr);
    EXPECT_TRUE(static_cast<bool>(n.grid));
    // No document: the control has no room and the background shows.
    pane_.resize(640, 400);
    EXPECT_TRUE(control->isHidden());
    // Its window goes while the view keeps the control.
    pane_.DestroyControl();
    EXPECT_EQ(pane_.findChild<designerqt::VantorCtlWidget*>("1122"), nullptr);
    EXPECT_EQ(view_.control()->neighbours().window, nullptr);
}

// The control's about box has no view yet: the registry the view handed the
// control says so in one message and the request ends as cancelled.
TEST_F(ViewWindow, ATemplateWithoutAViewGivesOneMessageAndCancel) {
    ASSERT_EQ(view_.OnCreate(designer::Neighbours{}), 0);
    auto boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    ui::SetMessageBoxBackend(boxes);
    constexpr UINT kAbout = 100;
    designer::DialogProvider* dialogs = view_.control()->neighbours().dialogs;
    ASSERT_FALSE(designer::qt::ControlDialogRegistry().HasView(kAbout));
    EXPECT_EQ(dialogs->DoModal({kAbout, {}}).result, IDCANCEL);
    EXPECT_EQ(view_.control()->AboutBox(), S_OK);
    ui::SetMessageBoxBackend(nullptr);
    ASSERT_EQ(boxes->Shown().size(), 2u);
    for (const auto& box : boxes->Shown()) EXPECT_EQ(box.text, "ダイアログ 100 を表示できません。");
}

TEST_F(ViewWindow, APostedTaskRunsOnceTheEventLoopRuns) {
    bool ran = false;
    pane_.Post([&] { ran = true; });
    EXPECT_FALSE(ran);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

}  // namespace
