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
#include "ui/qt/qt.h"

namespace {

constexpr COLORREF kFormBack = RGB(236, 244, 250);

// A form window: the background, then the elements.
class ReviewForm : public CWnd {
  public:
    std::vector<std::unique_ptr<CFeBaseObject>> elements;
    void OnDraw(CDC* dc, const CRect& bounds, const CRect&) override {
        dc->FillSolidRect(&bounds, kFormBack);
        CGraphic g(dc);
        for (auto& e : elements) e->Draw(&g);
    }
};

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
    const QImage design = client->grab().toImage();

    CFeBaseObject::SetRunMode(TRUE);
    UINT id = 1000;
    for (auto& e : f.elements) {
        if (auto* c = dynamic_cast<CFeControl*>(e.get()))
            ASSERT_TRUE(c->CreateRunControl(&f, id++));
    }
    static_cast<CFeEdit*>(f.elements[1].get())->SetValue("山田 太郎");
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
    for (auto& e : f.elements) {
        if (auto* c = dynamic_cast<CFeControl*>(e.get())) c->DestroyRunControl();
    }
}

}  // namespace
