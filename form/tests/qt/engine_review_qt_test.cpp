// The designer engine painted by Qt's painter offscreen: selection handles
// (the focus element's distinct), a rubber band in the middle of its
// gesture, and then the tab-order badges: the picture form_engine_review.png
// in the build folder.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <memory>

#include "form/controls.h"
#include "form/dragselect.h"
#include "form/objectlist.h"
#include "form/passive.h"
#include "form/taborder.h"
#include "formtest.h"
#include "shared/graphic.h"
#include "ui/qt/qt.h"

namespace {

constexpr COLORREF kCanvasBack = RGB(236, 244, 250);

// A designer canvas: the background, the elements, then the handles or, in
// tab-order mode, the badges.
class EngineCanvas : public CWnd {
  public:
    CFeObjectList list;
    const CTabOrder* tabOrder = nullptr;
    void OnDraw(CDC* dc, const CRect& bounds, const CRect&) override {
        dc->FillSolidRect(&bounds, kCanvasBack);
        CGraphic g(dc);
        list.DrawAll(&g);
        if (tabOrder)
            tabOrder->DrawBadges(&g);
        else
            list.DrawHandles(&g);
    }
};

template <class T>
T* Place(CFeObjectList& list, const char* name, CRect px) {
    auto e = std::make_unique<T>();
    e->SetName(name);
    e->SetRect(PixelToMilliRect(px));
    T* p = e.get();
    list.AddObject(std::move(e), nullptr, FALSE);
    return p;
}

class EngineReview : public formtest::FormTest {};

TEST_F(EngineReview, HandlesBandAndBadges) {
    CFeControl::InitMetrics();
    CTabOrder::InitBadgeFont();
    EngineCanvas canvas;
    CFeObjectList& list = canvas.list;
    CFeStatic* title = Place<CFeStatic>(list, "Static1", CRect(40, 30, 140, 56));
    title->SetText("氏名");
    CFeEdit* name = Place<CFeEdit>(list, "Edit1", CRect(160, 30, 360, 56));
    name->SetText("NAME");
    CFeStatic* kana = Place<CFeStatic>(list, "Static2", CRect(40, 80, 140, 106));
    kana->SetText("区分");
    CFeComboBox* kind = Place<CFeComboBox>(list, "Combo1", CRect(160, 80, 360, 106));
    kind->SetText("KIND");
    CFeCheckBox* check = Place<CFeCheckBox>(list, "Check1", CRect(160, 130, 300, 156));
    check->SetCaption("有効");
    CFeButton* button = Place<CFeButton>(list, "Button1", CRect(420, 180, 520, 212));
    button->SetCaption("検索");
    CFeRectangle* box = Place<CFeRectangle>(list, "Rect1", CRect(400, 30, 600, 140));
    box->SetBackColor(RGB(255, 250, 205));
    list.SelectObject(name, nullptr, TRUE, FALSE);
    list.SelectObject(kind, nullptr, TRUE, FALSE);
    list.SelectObject(box, nullptr, TRUE, FALSE);  // the focus

    ASSERT_TRUE(canvas.Create(WS_VISIBLE, CRect(0, 0, 640, 240), nullptr, 0));
    QWidget* client = ui::qt::ClientWidget(&canvas);
    ASSERT_NE(client, nullptr);

    // A band from empty canvas across the check box and the button.
    CFeDragSelect band;
    {
        CClientDC dc(&canvas);
        CGraphic xorG(&dc);
        ASSERT_TRUE(band.Begin(&canvas, 130, 120));
        band.MoveTo(&xorG, 300, 190);
        band.MoveTo(&xorG, 460, 200);
    }
    const QImage design = client->grab().toImage();
    {
        CClientDC dc(&canvas);
        CGraphic xorG(&dc);
        band.Cancel(&canvas, &xorG);
    }

    CTabOrder order(list);
    order.NumberByPosition();
    canvas.tabOrder = &order;
    canvas.Invalidate(TRUE);
    const QImage badges = client->grab().toImage();

    QImage both(design.width(), design.height() + badges.height(), QImage::Format_RGB32);
    {
        QPainter p(&both);
        p.drawImage(0, 0, design);
        p.drawImage(0, design.height(), badges);
    }
    EXPECT_TRUE(both.save("form_engine_review.png"));

    auto rgb = [](const QImage& img, CPoint p) {
        return img.pixelColor(p.x, p.y).rgb() & 0xFFFFFF;
    };
    // The band's outline is drawn inverted over the background.
    EXPECT_EQ(rgb(design, CPoint(20, 20)), 0xECF4FAu);
    bool bandSeen = false;
    for (int x = 131; x < 140; ++x) bandSeen = bandSeen || rgb(design, CPoint(x, 120)) != 0xECF4FAu;
    EXPECT_TRUE(bandSeen);
    // A handle square on the top-left corner of a selected element, just
    // outside it; none at an unselected one's.
    EXPECT_NE(rgb(design, CPoint(158, 28)), 0xECF4FAu);
    EXPECT_EQ(rgb(design, CPoint(38, 28)), 0xECF4FAu);
    // Every control's badge is navy around its number.
    for (const CFeControl* c : order.GetControls()) {
        const CRect r = order.GetBadgeRect(c);
        EXPECT_EQ(rgb(badges, CPoint(r.left + 1, r.top + 1)), 0x000080u) << c->GetName();
    }
}

}  // namespace
