// The form wizard's previews painted into pictures through the form's
// drawing helper: the seven sample rows with their heading options and
// background, the grid dots with margins and spacing, and one item's heading
// beside its control kind. Pictures form_preview_*.png in the build folder.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <filesystem>
#include <memory>
#include <string>

#include "form/previews.h"
#include "form/units.h"
#include "formtest.h"
#include "ui/qt/qt.h"
#include "ui/system.h"

namespace {

QImage Paint(CButton& preview, int w, int h) {
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    QPainter painter(&picture);
    CDC dc(std::make_unique<ui::qt::PainterSurface>(&painter, picture.rect()));
    DRAWITEMSTRUCT dis;
    dis.pDC = &dc;
    dis.rcItem = CRect(0, 0, w, h);
    preview.DrawItem(&dis);
    return picture;
}

COLORREF At(const QImage& picture, int x, int y) {
    const QRgb p = picture.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

class PreviewTest : public formtest::FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        host.Create(WS_POPUP, CRect(0, 0, 500, 400), nullptr, 0);
    }
    void TearDown() override {
        if (host.m_hWnd) host.DestroyWindow();
    }
    // A picture file whose left half is red and right half blue.
    std::string HalvesFile(int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QPainter(&image).fillRect(0, 0, w / 2, h, Qt::red);
        const std::string path =
            (std::filesystem::temp_directory_path() / "form_preview_halves.png").string();
        image.save(QString::fromStdString(path));
        return path;
    }
    CWnd host;
};

TEST_F(PreviewTest, AllThreeAnswerAsStaticControls) {
    CFormInfoPreviewWnd info;
    CFormStylePreviewWnd style;
    CItemStylePreviewWnd item;
    CButton* previews[] = {&info, &style, &item};
    for (CButton* p : previews) {
        ASSERT_TRUE(p->Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 100, 50), &host,
                              form::kIdPreview));
        EXPECT_EQ(p->SendMessage(WM_GETDLGCODE), static_cast<LRESULT>(DLGC_STATIC));
        p->DestroyWindow();
    }
}

// Seven rows named as the wizard shows them; with several lines rows 1 and
// 4 are three font heights taller and the rows below move down by as much.
TEST_F(PreviewTest, SettingsRowsGrowOnlyAtOneAndFourWithMultiLine) {
    CFormInfoPreviewWnd preview;
    preview.LoadSampleItems();
    ASSERT_EQ(preview.GetSamples().size(), 7u);
    const char* names[] = {"項目名", "テスト", "プレビュー", "項目名",
                           "項目名", "項目名", "項目名"};
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(preview.GetSamples()[i]->GetItemName(), names[i]);

    const int h = form::GuiFontHeight();
    const int row = h * 3 / 2;
    for (BOOL multi : {FALSE, TRUE}) {
        preview.SetMultiLine(multi, FALSE);
        const QImage picture = Paint(preview, 500, 400);
        picture.save(multi ? "form_preview_info_multiline.png" : "form_preview_info.png");
        const auto& boxes = preview.BoxRects();
        ASSERT_EQ(boxes.size(), 7u);
        int y = 10;
        for (std::size_t i = 0; i < 7; ++i) {
            const bool taller = multi && (i == 0 || i == 3);
            EXPECT_EQ(boxes[i].top, y) << multi << " row " << i + 1;
            EXPECT_EQ(boxes[i].Height(), taller ? 3 * h + row : row) << multi << " row " << i + 1;
            EXPECT_EQ(boxes[i].Width(), 300);
            EXPECT_EQ(boxes[i].left, preview.LabelRects()[i].right + 10);
            EXPECT_EQ(preview.LabelRects()[i].top, y + (row - h) / 2);
            y = boxes[i].bottom + 10;
        }
        // Inside a box the window colour; between rows the background.
        EXPECT_EQ(At(picture, boxes[0].left + 150, boxes[0].top + boxes[0].Height() / 2),
                  GetSysColor(COLOR_WINDOW));
        EXPECT_EQ(At(picture, boxes[0].left + 150, boxes[0].bottom + 5),
                  GetSysColor(COLOR_BTNFACE));
    }
}

// The numbers and display sizes widen the labels, so the boxes move right.
TEST_F(PreviewTest, HeadingOptionsWidenTheLabels) {
    CFormInfoPreviewWnd preview;
    preview.LoadSampleItems();
    Paint(preview, 500, 400);
    const int plain = preview.LabelRects()[0].Width();
    preview.SetItemNo(TRUE, FALSE);
    Paint(preview, 500, 400);
    const int numbered = preview.LabelRects()[0].Width();
    preview.SetColumnLength(TRUE, FALSE);
    Paint(preview, 500, 400).save("form_preview_info_numbered.png");
    const int sized = preview.LabelRects()[0].Width();
    EXPECT_GT(numbered, plain);
    EXPECT_GT(sized, numbered);
    for (const CRect& box : preview.BoxRects()) EXPECT_EQ(box.left, 10 + sized + 10);
}

// The colour fills; a picture tiles at its size or stretches over the item;
// a file that cannot be read, or a colour chosen afterwards, shows the colour.
TEST_F(PreviewTest, BackgroundColourTiledOrStretchedPictureAndFallback) {
    const COLORREF green = RGB(0, 160, 0);
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    CFormInfoPreviewWnd preview;
    preview.SetBackColor(green, FALSE);
    EXPECT_EQ(At(Paint(preview, 400, 300), 3, 3), green);

    preview.SetBitmapFileName(HalvesFile(10, 10), FALSE);
    EXPECT_TRUE(preview.HasPicture());
    EXPECT_EQ(At(Paint(preview, 400, 300), 3, 3), green) << "the picture is not on yet";
    preview.SetUseBitmap(TRUE, FALSE);
    preview.SetTileBitmap(TRUE, FALSE);
    QImage tiled = Paint(preview, 400, 300);
    tiled.save("form_preview_info_tiled.png");
    EXPECT_EQ(At(tiled, 105, 3), blue);  // 105 mod 10 falls in the right half
    EXPECT_EQ(At(tiled, 112, 3), red);
    preview.SetTileBitmap(FALSE, FALSE);
    QImage stretched = Paint(preview, 400, 300);
    EXPECT_EQ(At(stretched, 105, 3), red);  // the left half covers x 0-199
    EXPECT_EQ(At(stretched, 300, 3), blue);

    preview.SetBitmapFileName("/nonexistent/picture.png", FALSE);
    EXPECT_FALSE(preview.HasPicture());
    EXPECT_EQ(At(Paint(preview, 400, 300), 105, 3), green);

    preview.SetBitmapFileName(HalvesFile(10, 10), FALSE);
    preview.SetBackColor(green, FALSE);
    EXPECT_FALSE(preview.GetUseBitmap());
    EXPECT_EQ(At(Paint(preview, 400, 300), 105, 3), green);
}

// Dots on every grid point, edges included; rows from the margins, boxes
// after the heading and the gap, the next row one spacing plus 16 lower.
TEST_F(PreviewTest, StyleDotsMarginsAndSpacing) {
    struct Case {
        int gridTenths, marginX, marginY, spaceX, spaceY;
        int grid;  // pixels at 96 dpi
    } cases[] = {{26, 2, 2, 3, 1, 10}, {53, 1, 3, 0, 2, 20}, {0, 2, 2, 3, 1, 0}};
    const int w = 300, h = 200;
    for (const Case& c : cases) {
        CFormStylePreviewWnd preview;
        preview.SetGrid(c.gridTenths, FALSE);
        ASSERT_EQ(preview.GetGrid(), c.grid);
        preview.SetMarginX(c.marginX, FALSE);
        preview.SetMarginY(c.marginY, FALSE);
        preview.SetSpaceX(c.spaceX, FALSE);
        preview.SetSpaceY(c.spaceY, FALSE);
        const QImage picture = Paint(preview, w, h);
        picture.save(QString("form_preview_style_%1.png").arg(c.gridTenths));
        const auto& heads = preview.HeadingRects();
        const auto& boxes = preview.BoxRects();
        ASSERT_FALSE(heads.empty());
        const int step = c.grid * c.spaceY + 16;
        for (std::size_t i = 0; i < heads.size(); ++i) {
            const int top = c.grid * c.marginY + static_cast<int>(i) * step;
            EXPECT_EQ(heads[i], CRect(c.grid * c.marginX, top, c.grid * c.marginX + 50, top + 16))
                << c.gridTenths << " row " << i;
            const int left = c.grid * (c.marginX + c.spaceX) + 50;
            EXPECT_EQ(boxes[i], CRect(left, top, left + 150, top + 16));
        }
        EXPECT_LE(heads.back().top, h);
        EXPECT_GT(heads.back().top + step, h);
        if (c.grid == 0) {
            EXPECT_EQ(preview.DotCount(), 0);
            continue;
        }
        EXPECT_EQ(preview.DotCount(), (w / c.grid + 1) * (h / c.grid + 1));
        // A dot on a grid point clear of the rows, the background beside it.
        const int x = (w / c.grid) * c.grid - c.grid;
        const int y = c.grid;
        EXPECT_EQ(At(picture, x, y), RGB(128, 128, 128)) << c.gridTenths;
        EXPECT_EQ(At(picture, x + 1, y), GetSysColor(COLOR_BTNFACE)) << c.gridTenths;
    }
}

// Edit and combo box: a box one and a half font heights high across the
// sample area, the combo box with its button at the right end; a check box
// a square at the left; a list box only its heading.
TEST_F(PreviewTest, ItemStyleSamplePerKind) {
    const int w = 360, height = 40;
    const int h = form::GuiFontHeight();
    for (int kind : {0, 1, 2, 3}) {
        CItemStylePreviewWnd preview;
        preview.SetText("氏名", FALSE);
        preview.SetKind(kind, FALSE);
        const QImage picture = Paint(preview, w, height);
        picture.save(QString("form_preview_item_%1.png").arg(kind));
        const CRect text = preview.TextRect();
        EXPECT_EQ(text.left, 10);
        EXPECT_GT(text.Width(), 0);
        const CRect sample = preview.SampleRect();
        const int areaLeft = text.right + 10;
        switch (kind) {
            case 0:
            case 2:
                EXPECT_EQ(sample, CRect(areaLeft, height / 2 - h * 3 / 2 / 2, w - 10,
                                        height / 2 - h * 3 / 2 / 2 + h * 3 / 2))
                    << kind;
                EXPECT_EQ(At(picture, sample.left + 20, sample.top + sample.Height() / 2),
                          GetSysColor(COLOR_WINDOW));
                break;
            case 1:
                EXPECT_TRUE(sample.IsRectEmpty());
                EXPECT_EQ(At(picture, w - 40, height / 2), GetSysColor(COLOR_BTNFACE));
                break;
            case 3:
                EXPECT_EQ(sample, CRect(areaLeft, height / 2 - h / 2, areaLeft + h,
                                        height / 2 - h / 2 + h));
                break;
        }
        if (kind == 2) {
            const int side = h * 3 / 2;
            EXPECT_EQ(preview.ButtonRect(), CRect(sample.right - side + 2, sample.top + 2,
                                                  sample.right - 2, sample.bottom - 2));
        } else {
            EXPECT_TRUE(preview.ButtonRect().IsRectEmpty()) << kind;
        }
    }
}

}  // namespace
