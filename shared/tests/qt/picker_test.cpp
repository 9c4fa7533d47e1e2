// The colour button and its palette on Qt, offscreen: where the palette
// opens, what a swatch, the colour dialog and a click outside choose.
#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>
#include <QWidget>

#include "shared/colorpicker.h"
#include "ui/qt/qt.h"
#include "ui/system.h"

namespace {

using colorpicker::GetPaletteEntry;

// Records every control notification as an (id, code) pair, in arrival order, and reports it
// handled, so a test can check exactly what the button told its parent.
class Host : public CWnd {
  public:
    std::vector<std::pair<UINT, UINT>> notices;
    BOOL OnControlCommand(UINT id, UINT code, CWnd*) override {
        notices.push_back({id, code});
        return TRUE;
    }
};

// Sends a left click at a point in the window's client coordinates through its Qt widget. A point
// outside the widget, such as (-20, -20), is still delivered to that widget.
void Click(CWnd* wnd, CPoint at) {
    QWidget* w = ui::qt::ClientWidget(wnd);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(at.x, at.y));
}

// GetClientRect starts at 0,0, so its centre is already in the client coordinates that Click
// expects.
void ClickControl(CDialog& panel, UINT id) {
    CWnd* control = panel.GetDlgItem(static_cast<int>(id));
    ASSERT_NE(control, nullptr) << id;
    CRect r;
    control->GetClientRect(&r);
    Click(control, r.CenterPoint());
}

// Each test gets a fresh scripted modal loop and colour dialog before any window exists. The
// panel's modal run and the Other button then play scripts instead of waiting for a user.
class Picker : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::SetModalLoop(loop);
        colorpicker::SetColorDialog(dialog);
        screen = CSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    }
    void TearDown() override {
        if (host.m_hWnd) host.DestroyWindow();
        // A call that found no script is counted as unexpected, so both counts must end at zero.
        EXPECT_EQ(loop->Unexpected(), 0);
        EXPECT_EQ(dialog->Unexpected(), 0);
    }
    // The host window at a place on the screen, with the button in it.
    void Open(CPoint at) {
        // The host is 60x26 and the button spans 5,2 to 55,24. A host placed at screen.cx - 60
        // therefore puts the button 5 pixels short of the screen's right edge.
        ASSERT_TRUE(host.Create(WS_VISIBLE, CRect(at, CSize(60, 26)), nullptr, 0));
        ASSERT_TRUE(button.Create("", WS_VISIBLE | BS_OWNERDRAW, CRect(5, 2, 55, 24), &host, 77));
        ui::qt::ClientWidget(&host)->window()->show();
    }
    // Screen coordinates, the same frame as the panel's window rect.
    CRect ButtonOnScreen() const {
        CRect r;
        button.GetWindowRect(&r);
        return r;
    }

    std::shared_ptr<ui::ScriptedModalLoop> loop = std::make_shared<ui::ScriptedModalLoop>();
    std::shared_ptr<colorpicker::ScriptedColorDialog> dialog =
        std::make_shared<colorpicker::ScriptedColorDialog>();
    CSize screen;
    Host host;
    CQorColorButton button;
};

// Expected: the panel lies below the button, or ends at the button's top when it would pass the
// bottom. It is left-aligned with the button unless that would pass the right edge, where its
// right is clamped to screen.cx.
TEST_F(Picker, OpensBelowTheButtonOrAboveItNearTheScreensEdges) {
    struct Case {
        const char* where;
        CPoint host;
        bool above;
        bool shifted;
    } cases[] = {
        {"middle", {100, 100}, false, false},
        {"bottom", {100, -1}, true, false},
        {"bottom right", {-1, -1}, true, true},
    };
    for (const auto& c : cases) {
        // A negative coordinate means flush with that edge; on a 1024x768 screen, bottom right
        // puts the host at (964, 742).
        CPoint at(c.host.x < 0 ? screen.cx - 60 : c.host.x,
                  c.host.y < 0 ? screen.cy - 26 : c.host.y);
        Open(at);
        const CRect b = ButtonOnScreen();
        CRect panel;
        // Runs while the panel is open: it reads the panel's screen rect, then cancels, which must
        // send no notice.
        loop->Script([&](CDialog& d) {
            d.GetWindowRect(&panel);
            d.EndDialog(IDCANCEL);
        });
        button.Click();
        EXPECT_EQ(panel.Size(), CQorColorPanel::PanelSize()) << c.where;
        EXPECT_EQ(panel.top, c.above ? b.top - panel.Height() : b.bottom) << c.where;
        EXPECT_EQ(panel.right, c.shifted ? screen.cx : b.left + panel.Width()) << c.where;
        EXPECT_TRUE(host.notices.empty());
        // Destroyed each round so that Open can create the host and button again.
        host.DestroyWindow();
    }
}

// The real mouse press opens the panel. The chosen swatch is expected to be pure red, sent as one
// COLORBUTTON_CHANGED notice, with capture released afterwards. With a palette colour chosen, the
// extra swatch is hidden.
TEST_F(Picker, ASwatchClickChoosesItsColourAndTellsTheParent) {
    Open({100, 100});
    button.SetColor(RGB(0, 0, 0), FALSE);
    bool extraShown = true;
    loop->Script([&](CDialog& d) {
        extraShown = d.GetDlgItem(colorpicker::kExtraSwatch)->IsWindowVisible();
        ClickControl(d, colorpicker::kFirstSwatch + 13);
    });
    QTest::mouseClick(ui::qt::ClientWidget(&button), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(extraShown);
    EXPECT_EQ(button.GetColor(), RGB(255, 0, 0));
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0], std::make_pair(77u, COLORBUTTON_CHANGED));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

// The Other button asks the colour dialog, starting at the button's colour and fully opened. An
// answer that matches a palette entry selects that entry.
TEST_F(Picker, OtherColoursComeFromTheColourDialog) {
    Open({100, 100});
    button.SetColor(RGB(0, 128, 0), FALSE);
    auto other = [&](CDialog& d) { ClickControl(d, colorpicker::kOtherButton); };

    // A colour of the palette chooses its entry.
    dialog->Answer(RGB(255, 0, 0));
    loop->Script(other);
    button.Click();
    ASSERT_EQ(dialog->Asked().size(), 1u);
    EXPECT_EQ(dialog->Asked()[0].start, RGB(0, 128, 0));
    EXPECT_EQ(dialog->Asked()[0].flags & CC_FULLOPEN, CC_FULLOPEN);
    EXPECT_EQ(button.GetColor(), RGB(255, 0, 0));
    EXPECT_EQ(host.notices.size(), 1u);

    // Another colour is kept as the extra entry, for every later panel.
    const COLORREF odd = RGB(1, 2, 3);
    // RGB(1, 2, 3) matches no swatch, so it goes into the shared extra entry, which outlives the
    // panel.
    dialog->Answer(odd);
    loop->Script(other);
    button.Click();
    EXPECT_EQ(button.GetColor(), odd);
    EXPECT_EQ(GetPaletteEntry(colorpicker::kExtraEntry), odd);
    int index = -1;
    bool extraShown = false;
    // The next panel opens on the extra entry because the button's colour matches it, and it shows
    // that swatch.
    loop->Script([&](CDialog& d) {
        index = static_cast<CQorColorPanel&>(d).GetIndex();
        extraShown = d.GetDlgItem(colorpicker::kExtraSwatch)->IsWindowVisible();
        ClickControl(d, colorpicker::kExtraSwatch);
    });
    button.Click();
    EXPECT_EQ(index, colorpicker::kExtraEntry);
    EXPECT_TRUE(extraShown);
    EXPECT_EQ(button.GetColor(), odd);

    // Cancelling the colour dialog cancels the panel.
    dialog->Answer(std::nullopt);
    loop->Script(other);
    size_t before = host.notices.size();
    button.Click();
    EXPECT_EQ(button.GetColor(), odd);
    EXPECT_EQ(host.notices.size(), before);
}

TEST_F(Picker, AClickOutsideCancels) {
    Open({100, 100});
    button.SetColor(RGB(0, 0, 128), FALSE);
    bool captured = false;
    // While open, the panel holds the mouse capture. A click at (-20, -20), outside it, cancels
    // without a notice and frees the capture.
    loop->Script([&](CDialog& d) {
        captured = CWnd::GetCapture() == &d;
        Click(&d, CPoint(-20, -20));
    });
    button.Click();
    EXPECT_TRUE(captured);
    EXPECT_EQ(button.GetColor(), RGB(0, 0, 128));
    EXPECT_TRUE(host.notices.empty());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(Picker, TheAutomaticStateShowsAHatchedExtraSwatch) {
    Open({100, 100});
    // The automatic state clears the extra entry to CLR_INVALID but still shows its swatch.
    button.SetAutomatic();
    bool extraShown = false;
    loop->Script([&](CDialog& d) {
        extraShown = d.GetDlgItem(colorpicker::kExtraSwatch)->IsWindowVisible();
        d.EndDialog(IDCANCEL);
    });
    button.Click();
    EXPECT_TRUE(extraShown);
    EXPECT_EQ(GetPaletteEntry(colorpicker::kExtraEntry), CLR_INVALID);
    EXPECT_TRUE(button.IsAutomatic());

    // Drawn as the button draws no colour: outlined, hatched in grey.
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        CDC dc(std::make_unique<ui::qt::PainterSurface>(&p, img.rect()));
        CQorColorPanel::DrawSwatch(&dc, CRect(0, 0, 16, 16), colorpicker::kExtraSwatch);
    }
    // The corner pixel is the outline. The 14x14 interior holds 196 pixels, and more than 20 grey
    // ones counts as hatched.
    EXPECT_EQ(ui::FromPixel(img.pixel(0, 0) & 0xFFFFFF), GetSysColor(COLOR_3DDKSHADOW));
    int grey = 0;
    for (int y = 1; y < 15; ++y) {
        for (int x = 1; x < 15; ++x) {
            grey += ui::FromPixel(img.pixel(x, y) & 0xFFFFFF) == GetSysColor(COLOR_GRAYTEXT);
        }
    }
    EXPECT_GT(grey, 20);
}

TEST(CustomColors, TheDialogSeesAndChangesThem) {
    // Records the custom colours it is given, changes entry 15 and cancels. The change is expected
    // to be kept even though the dialog cancels.
    class Recolouring : public colorpicker::ColorDialog {
      public:
        std::array<COLORREF, colorpicker::kCustomColors> seen{};
        std::optional<COLORREF> Choose(
            const colorpicker::ColorDialogRequest&,
            std::array<COLORREF, colorpicker::kCustomColors>& custom) override {
            seen = custom;
            custom[15] = RGB(9, 8, 7);
            return std::nullopt;
        }
    };
    auto dialog = std::make_shared<Recolouring>();
    colorpicker::SetColorDialog(dialog);
    auto loop = std::make_shared<ui::ScriptedModalLoop>();
    ui::SetModalLoop(loop);
    // After a reset, entry 0 reads as white. Entries run 0 to 15, so 16 is ignored and reads as
    // CLR_INVALID.
    ResetCustomColors();
    SetCustomColor(2, RGB(1, 1, 1));
    SetCustomColor(16, RGB(5, 5, 5));  // no such entry
    EXPECT_EQ(GetCustomColor(16), CLR_INVALID);

    CWnd owner;
    ASSERT_TRUE(owner.Create(0, CRect(0, 0, 10, 10), nullptr, 0));
    CQorColorPanel panel(&owner);
    loop->Script([](CDialog& d) { ClickControl(d, colorpicker::kOtherButton); });
    EXPECT_EQ(panel.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog->seen[0], RGB(255, 255, 255));
    EXPECT_EQ(dialog->seen[2], RGB(1, 1, 1));
    EXPECT_EQ(GetCustomColor(15), RGB(9, 8, 7));
    owner.DestroyWindow();
    // Cleared so that later tests don't call this dialog.
    colorpicker::SetColorDialog(nullptr);
}

}  // namespace
