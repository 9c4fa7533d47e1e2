// The record screen's colour sample: its rows by module, what a click
// reports, the picture's tiles, and pictures of the sample in the build
// folder (with and without the background picture, and the search-only
// module's two rows).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <filesystem>

#include "dialogs/formcolor.h"
#include "testsupport/tempfolder.h"
#include "ui/dc.h"
#include "ui/qt/qt.h"

namespace {

// A picture file of the size, in two colours so that tiles show.
std::string PictureFile(const testsupport::TempFolder& folder, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(90, 140, 200));
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, QColor(240, 200, 80));
    p.end();
    const std::string path = (folder.path() / ("p" + std::to_string(w) + ".png")).string();
    EXPECT_TRUE(image.save(QString::fromStdString(path)));
    return path;
}

void Save(const CFormColor& sample, const char* name) {
    QImage image(300, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CDC dc(std::make_unique<ui::qt::PainterSurface>(&painter, image.rect()));
    sample.DrawItem(dc, CRect(0, 0, 300, 160));
    painter.end();
    EXPECT_TRUE(image.save(name));
}

TEST(FormColor, RowsAndTheirClicksByModule) {
    CFormColor sample;
    sample.rowHeight = 16;
    std::vector<UINT> notices;
    sample.SetNotify([&](UINT code) { notices.push_back(code); });
    const int w = 30;
    // All four rows one below the other with an empty row between them.
    auto rows = sample.Layout(w);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3].label, CRect(16, 112, 46, 128));
    EXPECT_EQ(rows[3].swatch, CRect(54, 112, 154, 128));
    // The search-only module: search and update at m and 3m.
    sample.SetSearchOnlyModule(TRUE);
    rows = sample.Layout(w);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].label.top, 16);
    EXPECT_EQ(rows[1].label.top, 48);
    EXPECT_EQ(rows[1].index, 3);
    struct Case {
        CPoint at;
        int part;
    } cases[] = {
        {CPoint(20, 20), 100},   // the search label
        {CPoint(60, 20), 100},   // its swatch
        {CPoint(20, 52), 103},   // the update label
        {CPoint(150, 52), 103},  // the update swatch reports its own row
        {CPoint(5, 5), 104},     // the background
        {CPoint(60, 36), 104},   // between the rows
    };
    for (const Case& c : cases) {
        sample.OnLButtonDown(c.at, w);
        EXPECT_EQ(sample.GetClickedPart(), c.part) << c.at.x << "," << c.at.y;
    }
    EXPECT_EQ(notices.size(), std::size(cases));
    EXPECT_EQ(notices.front(), CFormColor::kClickNotification);
}

TEST(FormColor, ThePictureIsTiledAtAFifthAndPicturesAreLeft) {
    testsupport::TempFolder folder;
    CFormColor sample;
    sample.background = RGB(230, 230, 250);
    // The colour at first, whatever is loaded.
    EXPECT_EQ(sample.GetUsePicture(), FALSE);
    Save(sample, "app_dialogs_form_color.png");
    ASSERT_TRUE(sample.SetPictureFile(PictureFile(folder, 100, 50)));
    // A small picture: 20 x 10 tiles, 15 across 300 and 16 down 160.
    EXPECT_EQ(sample.PictureTiles(CRect(0, 0, 300, 160)).size(), 15u * 16u);
    sample.SetUsePicture(TRUE);
    Save(sample, "app_dialogs_form_color_picture.png");
    // Larger than five times the rectangle: one tile.
    ASSERT_TRUE(sample.SetPictureFile(PictureFile(folder, 2000, 1000)));
    EXPECT_EQ(sample.PictureTiles(CRect(0, 0, 300, 160)).size(), 1u);
    sample.SetUsePicture(FALSE);
    sample.SetSearchOnlyModule(TRUE);
    Save(sample, "app_dialogs_form_color_search_only.png");
}

}  // namespace
