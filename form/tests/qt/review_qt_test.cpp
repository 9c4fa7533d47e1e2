// Every element kind painted with Qt's painter in design mode, and in run
// mode with the run-time controls made, on a painted background: the picture
// form_elements_review.png in the build folder.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <memory>
#include <vector>

#include "form/controls.h"
#include "form/passive.h"
#include "formtest.h"
#include "shared/graphic.h"
#include "testsupport/tempfolder.h"
#include "ui/qt/qt.h"
#include "ui/recording.h"

namespace {

// The pixel checks below compare against 0xECF4FA. That value is this colour's red, green and blue
// as QColor::rgb() gives them with alpha masked off.
constexpr COLORREF kFormBack = RGB(236, 244, 250);

// A form window: the background, then the elements.
class ReviewForm : public CWnd {
  public:
    // Elements are owned here and drawn in vector order, so later ones paint over earlier ones.
    std::vector<std::unique_ptr<CFeBaseObject>> elements;
    // The whole bounds are filled first, so any pixel no element covers shows kFormBack in both
    // grabs.
    void OnDraw(CDC* dc, const CRect& bounds, const CRect&) override {
        dc->FillSolidRect(&bounds, kFormBack);
        CGraphic g(dc);
        for (auto& e : elements) e->Draw(&g);
    }
};

// at turns a pixel origin and size into a millimetre rectangle. For example, at(30, 20, 120, 26)
// is the pixel rectangle (30, 20, 150, 46). The push order fixes the indexes, and the edit lands
// at index 1.
void AddAll(ReviewForm& f) {
    auto at = [](int x, int y, int w, int h) {
        return PixelToMilliRect(CRect(x, y, x + w, y + h));
    };
    auto heading = std::make_unique<CFeStatic>();
    heading->SetRect(at(30, 20, 120, 26));
    heading->SetText("氏名");
    heading->SetBorderThick(3);
    heading->SetBorderStyle(graphic::kLineSolid);
    heading->SetPattern(graphic::kFillSolid);
    heading->SetBackColor(RGB(255, 250, 205));
    heading->SetKey(1);
    heading->SetLinkObjectName("Edit1");
    auto edit = std::make_unique<CFeEdit>();
    edit->SetRect(at(160, 20, 200, 26));
    edit->SetText("山田 太郎");
    edit->SetItemIndex(0);
    auto line = std::make_unique<CFeBaseLine>();
    line->SetPoints(PixelToMilliPoint(CPoint(30, 60)), PixelToMilliPoint(CPoint(380, 60)));
    auto rect = std::make_unique<CFeRectangle>();
    rect->SetRect(at(400, 20, 120, 60));
    rect->SetPattern(3);
    rect->SetBackColor(RGB(70, 130, 180));
    auto image = std::make_unique<CFeImage>();
    image->SetRect(at(540, 20, 100, 60));
    auto list = std::make_unique<CFeListBox>();
    list->SetRect(at(30, 80, 160, 90));
    list->SetText("一覧");
    list->SetKey(2);
    auto combo = std::make_unique<CFeComboBox>();
    combo->SetRect(at(210, 80, 160, 26));
    combo->SetText("選択");
    auto check = std::make_unique<CFeCheckBox>();
    check->SetRect(at(400, 100, 160, 26));
    check->SetCaption("有効");
    auto button = std::make_unique<CFeButton>();
    button->SetRect(at(560, 100, 90, 30));
    button->SetCaption("検索");
    f.elements.push_back(std::move(heading));
    f.elements.push_back(std::move(edit));
    f.elements.push_back(std::move(line));
    f.elements.push_back(std::move(rect));
    f.elements.push_back(std::move(image));
    f.elements.push_back(std::move(list));
    f.elements.push_back(std::move(combo));
    f.elements.push_back(std::move(check));
    f.elements.push_back(std::move(button));
}

class FormReview : public formtest::FormTest {};

TEST_F(FormReview, EveryKindInDesignAndRunPictures) {
    CFeControl::InitMetrics();
    ReviewForm f;
    AddAll(f);
    ASSERT_TRUE(f.Create(WS_VISIBLE, CRect(0, 0, 680, 200), nullptr, 0));
    QWidget* client = ui::qt::ClientWidget(&f);
    ASSERT_NE(client, nullptr);
    // The design picture is grabbed before run mode is switched on.
    const QImage design = client->grab().toImage();

    // Run mode is process-wide and is turned off again before the end. Only elements that are
    // CFeControl get run-time controls, with ids counting up from 1000; the others are only
    // painted.
    CFeBaseObject::SetRunMode(TRUE);
    UINT id = 1000;
    for (auto& e : f.elements) {
        auto* c = dynamic_cast<CFeControl*>(e.get());
        if (c) {
            ASSERT_TRUE(c->CreateRunControl(&f, id++));
        }
    }
    static_cast<CFeEdit*>(f.elements[1].get())->SetValue("山田 太郎");
    // The whole window is invalidated so the next grab repaints with the run controls and the new
    // value.
    f.Invalidate(TRUE);
    const QImage run = client->grab().toImage();
    CFeBaseObject::SetRunMode(FALSE);

    QImage both(design.width(), design.height() + run.height(), QImage::Format_RGB32);
    {
        QPainter p(&both);
        p.drawImage(0, 0, design);
        p.drawImage(0, design.height(), run);
    }
    EXPECT_TRUE(both.save("form_elements_review.png"));
    // The background is painted, in both halves.
    EXPECT_EQ(both.pixelColor(5, 5).rgb() & 0xFFFFFF, 0xECF4FAu);
    EXPECT_EQ(both.pixelColor(5, design.height() + 5).rgb() & 0xFFFFFF, 0xECF4FAu);
    // The run controls are destroyed while f, their parent, still exists.
    for (auto& e : f.elements) {
        if (auto* c = dynamic_cast<CFeControl*>(e.get())) c->DestroyRunControl();
    }
}

// How a picture fills its element, on the recording context: the drawn
// pieces of the picture for each ImageRatio.
TEST_F(FormReview, ImageRatioFillsTheElement) {
    testsupport::TempFolder folder;
    const std::string path = (folder.path() / "pic.png").string();
    QImage pic(80, 40, QImage::Format_RGB32);
    pic.fill(Qt::red);
    ASSERT_TRUE(pic.save(QString::fromStdString(path)));

    CFeImage image;
    ASSERT_TRUE(image.SetBitmapFileName(path));
    ASSERT_TRUE(image.GetPicture().HasPicture());
    // Each call draws the image on a fresh recording surface. The ops are read after the CGraphic
    // has gone out of scope, and only the DrawBitmap rectangles are kept.
    auto drawn = [&](int ratio, CRect px) {
        image.SetImageRatio(ratio);
        image.SetRect(PixelToMilliRect(px));
        CDC dc(std::make_unique<ui::RecordingSurface>());
        {
            CGraphic g(&dc);
            image.Draw(&g);
        }
        std::vector<CRect> out;
        for (const auto& op : static_cast<ui::RecordingSurface*>(dc.GetSurface())->Ops())
            if (op.name == "DrawBitmap") out.push_back(op.rect);
        return out;
    };
    CDC probe(std::make_unique<ui::RecordingSurface>());
    // The picture reports its 80 by 40 pixel size, which every case below is measured from.
    ASSERT_EQ(image.GetPicture().GetImageSize(&probe), CSize(80, 40));

    // Fit into 200 by 60 gives ratios 2.5 and 1.5 and takes 1.5, which is 120 by 60. Fit into 40
    // by 40 gives ratios 0.5 and 1 and takes 0.5, which is 40 by 20. Tiling 120 by 60 goes column
    // by column from 0 and 80, each column split into rows at 0 and 40.
    struct Case {
        const char* what;
        int ratio;
        CRect element;
        std::vector<CRect> pieces;
    } const cases[] = {
        {"own size, cut at the element", 0, CRect(10, 10, 60, 40), {CRect(10, 10, 60, 40)}},
        {"tiled, the last column and row cut",
         1,
         CRect(0, 0, 120, 60),
         {CRect(0, 0, 80, 40), CRect(0, 40, 80, 60), CRect(80, 0, 120, 40),
          CRect(80, 40, 120, 60)}},
        {"fit, grown by the smaller ratio", 2, CRect(0, 0, 200, 60), {CRect(0, 0, 120, 60)}},
        {"fit, shrunk by the larger ratio", 2, CRect(0, 0, 40, 40), {CRect(0, 0, 40, 20)}},
        {"stretched", 3, CRect(0, 0, 200, 60), {CRect(0, 0, 200, 60)}},
        {"another value stretches", 9, CRect(0, 0, 30, 90), {CRect(0, 0, 30, 90)}},
    };
    for (const Case& c : cases) EXPECT_EQ(drawn(c.ratio, c.element), c.pieces) << c.what;

    // Fitting takes the picture's size.
    image.SetRect(CRect(100, 100, 101, 101));
    // The one-unit rectangle set first is replaced by the picture's own 80 by 40 pixels.
    image.FitToContent(nullptr);
    EXPECT_EQ(image.GetDeviceRect().Size(), CSize(80, 40));
}

}  // namespace
