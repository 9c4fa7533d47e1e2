#pragma once
// What the designer engine's tests share: a canvas window on the fake host
// (800 x 600 client pixels), an inverting drawing context on it, and
// elements placed by pixel rectangles with names.
#include <memory>
#include <string>
#include <vector>

#include "form/objectlist.h"
#include "form/passive.h"
#include "formtest.h"
#include "shared/graphic.h"
#include "ui/fakehost.h"
#include "ui/wnd.h"

namespace formtest {

class CanvasTest : public FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        ui::SetHostFactory(std::make_shared<ui::FakeHostFactory>());
        ASSERT_TRUE(wnd.Create(WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
        host = ui::FakeWindowHost::Of(wnd);
        dc = std::make_unique<CClientDC>(&wnd);
        xorG = std::make_unique<CGraphic>(dc.get());
    }
    void TearDown() override {
        form::SetVariableFormOpen(FALSE);
        xorG.reset();
        dc.reset();
        if (CWnd::GetCapture()) ReleaseCapture();
        CFeBaseObject::SetScrollOrigin(CPoint());
    }
    bool NoOverlay() const { return host->Overlay().empty(); }

    // Appends an element of that kind at a pixel rectangle of the form.
    template <class T = CFeRectangle>
    T* Add(CFeObjectList& list, const std::string& name, CRect px) {
        auto e = std::make_unique<T>();
        e->SetName(name);
        e->SetRect(PixelToMilliRect(px));
        EXPECT_EQ(MilliToPixelRect(e->GetRect()), px);
        T* p = e.get();
        EXPECT_TRUE(list.AddObject(std::move(e), &wnd, FALSE));
        return p;
    }
    // The form pixels of an element.
    static CRect Px(const CFeBaseObject* e) { return MilliToPixelRect(e->GetRect()); }
    // The selection as names, the focus last.
    static std::string Names(const CFeObjectList& list) {
        std::string out;
        for (const CFeBaseObject* p : list.GetSelection().Items()) {
            if (!out.empty()) out += ",";
            out += p->GetName();
        }
        return out;
    }
    static std::string Order(const CFeObjectList& list) {
        std::string out;
        for (const CFeBaseObject* p : list.Elements()) {
            if (!out.empty()) out += ",";
            out += p->GetName();
        }
        return out;
    }

    CWnd wnd;
    ui::FakeWindowHost* host = nullptr;
    std::unique_ptr<CClientDC> dc;
    std::unique_ptr<CGraphic> xorG;
};

}  // namespace formtest
