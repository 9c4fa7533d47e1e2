// The view's window offscreen: the built-in picture in the bottom-right
// corner while no document is shown, and posted tasks run from the event
// loop. A picture of the empty view is left in the build folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>

#include "app/settings/profile.h"
#include "app/startup/vantorapp.h"
#include "app/view/qt/viewwidget.h"
#include "app/view/vantorview.h"
#include "dialogs/pictures.h"
#include "testsupport/settingsfolders.h"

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

TEST_F(ViewWindow, APostedTaskRunsOnceTheEventLoopRuns) {
    bool ran = false;
    pane_.Post([&] { ran = true; });
    EXPECT_FALSE(ran);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

}  // namespace
