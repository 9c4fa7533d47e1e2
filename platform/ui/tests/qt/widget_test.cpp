// Qt events reach the window handlers with the flags, codes and characters
// the handlers expect; painting, the overlay and the clipboard on Qt.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/clipboard.h"
#include "ui/controls.h"
#include "ui/ime.h"
#include "ui/qt/qt.h"
#include "ui/system.h"
#include "ui/treectrl.h"
#include "ui/wnd.h"

namespace {

class LogWnd : public CWnd {
  public:
    std::vector<std::string> log;
    int paints = 0;
    COLORREF fill = RGB(255, 255, 255);

    static std::string P(CPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
    void OnLButtonDown(UINT f, CPoint p) override { Add("ldown", f, p); }
    void OnLButtonUp(UINT f, CPoint p) override { Add("lup", f, p); }
    void OnLButtonDblClk(UINT f, CPoint p) override { Add("ldbl", f, p); }
    void OnRButtonDown(UINT f, CPoint p) override { Add("rdown", f, p); }
    void OnMouseMove(UINT f, CPoint p) override {
        if (f & MK_LBUTTON) Add("move", f, p);
    }
    BOOL OnMouseWheel(UINT f, short d, CPoint p) override {
        CPoint c = p;
        ScreenToClient(&c);
        log.push_back("wheel " + std::to_string(f) + " " + std::to_string(d) + " at " + P(c));
        return TRUE;
    }
    void OnContextMenu(CWnd*, CPoint p) override { log.push_back("context " + P(p)); }
    void OnKeyDown(UINT vk, UINT, UINT) override { log.push_back("key " + std::to_string(vk)); }
    void OnChar(UINT ch, UINT, UINT) override { log.push_back("char " + std::to_string(ch)); }
    void OnVScroll(UINT code, UINT pos, CScrollBar*) override {
        log.push_back("vscroll " + std::to_string(code) + " " + std::to_string(pos));
        if (code == SB_LINEDOWN) SetScrollPos(SB_VERT, GetScrollPos(SB_VERT) + 2);
    }
    void OnTimer(UINT_PTR id) override { ++timers; }
    int timers = 0;
    int erases = 0;
    // Input-method and erase messages have no handler override here, so they are caught at the
    // window procedure and then passed to the base procedure, which lets the handlers above still
    // run for the same messages.
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        if (m == WM_IME_STARTCOMPOSITION) log.push_back("ime start");
        if (m == WM_IME_ENDCOMPOSITION) log.push_back("ime end");
        if (m == WM_IME_COMPOSITION) {
            // lp carries the composition flags and the string is read back with those same flags,
            // so each entry shows both which part changed and its text.
            log.push_back("ime composition " + std::to_string(lp) + " \"" +
                          ui::GetCompositionString(this, static_cast<UINT>(lp)) + "\"");
        }
        if (m == WM_IME_CHAR) log.push_back("ime char " + std::to_string(wp));
        if (m == WM_ERASEBKGND) ++erases;
        return CWnd::WindowProc(m, wp, lp);
    }
    // Counts paints and fills the whole client area with the current fill colour, so a pixel read
    // after a paint tells which fill was drawn last.
    void OnDraw(CDC* dc, const CRect& bounds, const CRect&) override {
        ++paints;
        dc->FillSolidRect(&bounds, fill);
    }

  private:
    void Add(const char* what, UINT f, CPoint p) {
        log.push_back(std::string(what) + " " + std::to_string(f) + " " + P(p));
    }
};

// Each test gets a fresh visible 200 by 100 top-level window whose Qt client widget has the
// keyboard focus.
class WidgetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(wnd.Create(WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
        widget = ui::qt::ClientWidget(&wnd);
        ASSERT_NE(widget, nullptr);
        widget->window()->show();
        // The tests send events at once, so setup waits until the window is exposed and has its
        // geometry.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget->window()));
        widget->setFocus();
        // Pending show, focus and paint events run here, and the log is cleared afterwards so each
        // test sees only the entries its own events cause.
        QApplication::processEvents();
        wnd.log.clear();
    }
    void TearDown() override { wnd.DestroyWindow(); }

    LogWnd wnd;
    QWidget* widget = nullptr;
};

// Flags are Win32 MK_ values: 1 is MK_LBUTTON and 4 is MK_SHIFT, so 5 is the left button with
// Shift held and 4 is Shift alone once the button is up.
TEST_F(WidgetTest, ClicksAndShiftDragCarryButtonAndKeyFlags) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
    QTest::mousePress(widget, Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 20));
    // The move is built by hand so that it carries LeftButton in its buttons mask, which is what
    // makes OnMouseMove log it.
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 30), widget->mapToGlobal(QPointF(40, 30)),
                     Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(widget, &move);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::ShiftModifier, QPoint(40, 30));
    // The second press of a double click.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(3, 4), widget->mapToGlobal(QPointF(3, 4)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &dbl);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(3, 4), widget->mapToGlobal(QPointF(3, 4)),
                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &up);
    std::vector<std::string> want = {"ldown 1 10,5",  "lup 0 10,5",  // MK_LBUTTON only while held
                                     "ldown 5 20,20", "move 5 40,30",
                                     "lup 4 40,30",  // MK_SHIFT throughout
                                     "ldbl 1 3,4",    "lup 0 3,4"};
    EXPECT_EQ(wnd.log, want);
}

// A delta of -120 is one notch towards the user, and the flag 8 is MK_CONTROL from the Ctrl
// modifier; the point must come back as 50,60 after the screen round trip in OnMouseWheel.
TEST_F(WidgetTest, WheelInOneHundredTwentiethsAtTheScreenPoint) {
    QPointF at(50, 60);
    QWheelEvent down(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &down);
    EXPECT_EQ(wnd.log, std::vector<std::string>{"wheel 8 -120 at 50,60"});
}

// Down (virtual key 40) gives a key but no character, while Tab, Return and Escape give both, with
// codes 9, 13 and 27; Shift+A gives key 65 and the character 65 from its text.
TEST_F(WidgetTest, TabEnterAndEscapeAreKeysAndCharacters) {
    QTest::keyClick(widget, Qt::Key_Tab);
    QTest::keyClick(widget, Qt::Key_Return);
    QTest::keyClick(widget, Qt::Key_Escape);
    QTest::keyClick(widget, Qt::Key_Down);
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
    QApplication::sendEvent(widget, &a);
    std::vector<std::string> want = {"key 9",   "char 9", "key 13", "char 13", "key 27",
                                     "char 27", "key 40", "key 65", "char 65"};
    EXPECT_EQ(wnd.log, want);
    EXPECT_TRUE(widget->hasFocus());  // Tab did not move the focus away
}

// A preedit without attributes starts a composition reported with flag 8 (GCS_COMPSTR); the commit
// is reported with 2048 (GCS_RESULTSTR), then the character arrives as WM_IME_CHAR and as WM_CHAR
// with its UTF-16 code 26085, and the composition ends.
TEST_F(WidgetTest, AJapaneseCharacterFromTheInputMethod) {
    QInputMethodEvent compose(QStringLiteral("にほん"), {});
    QApplication::sendEvent(widget, &compose);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("日"));
    QApplication::sendEvent(widget, &commit);
    std::vector<std::string> want = {"ime start",
                                     "ime composition 8 \"にほん\"",
                                     "ime composition 2048 \"日\"",
                                     "ime char 26085",
                                     "char 26085",
                                     "ime end"};
    EXPECT_EQ(wnd.log, want);
}

// A keyboard context menu reaches OnContextMenu at -1,-1, the Win32 convention for no mouse point;
// a right click gives rdown with flag 2 (MK_RBUTTON) on press and the context menu on release, at
// the screen point of the click.
TEST_F(WidgetTest, KeyboardContextMenuAsksAtMinusOne) {
    QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(0, 0),
                        widget->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(widget, &e);
    QPointF at(7, 8);
    QMouseEvent down(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::RightButton,
                     Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::RightButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &up);
    QPoint g = widget->mapToGlobal(QPoint(7, 8));
    std::vector<std::string> want = {"context -1,-1", "rdown 2 7,8",
                                     "context " + LogWnd::P(CPoint(g.x(), g.y()))};
    EXPECT_EQ(wnd.log, want);
}

// Invalidate(FALSE) followed by UpdateWindow must paint synchronously, so the count rises by
// exactly one before any event loop runs.
TEST_F(WidgetTest, UpdatePaintsNowAndOverlayInvertsUntilDrawnAgain) {
    int before = wnd.paints;
    wnd.Invalidate(FALSE);
    wnd.UpdateWindow();
    EXPECT_EQ(wnd.paints, before + 1);
    QImage shot = widget->grab().toImage();
    // The mask drops the alpha byte of the grabbed pixel, leaving only RGB.
    EXPECT_EQ(shot.pixel(30, 30) & 0xFFFFFF, 0xFFFFFFu);

    CDC* dc = wnd.GetDC();
    // Drawing through a window DC outside OnDraw goes to an overlay over the painted content;
    // DSTINVERT on the one-pixel column at x 30 turns white to black there and leaves x 31
    // untouched.
    dc->PatBlt(30, 0, 1, 100, DSTINVERT);
    wnd.ReleaseDC(dc);
    QApplication::processEvents();
    shot = widget->grab().toImage();
    EXPECT_EQ(shot.pixel(30, 30) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(shot.pixel(31, 30) & 0xFFFFFF, 0xFFFFFFu);

    // The overlay stays over later paints until drawn a second time.
    wnd.fill = RGB(255, 0, 0);
    wnd.Invalidate(FALSE);
    wnd.UpdateWindow();
    shot = widget->grab().toImage();
    // After the red repaint the overlay is applied again, so the inverted column reads cyan:
    // 0xFF0000 inverted is 0x00FFFF.
    EXPECT_EQ(shot.pixel(30, 30) & 0xFFFFFF, 0x00FFFFu);  // red inverted
    // A second inversion at the same place cancels the first, so the column shows the red fill
    // again; using a CClientDC here checks that it feeds the same overlay as GetDC.
    CClientDC again(&wnd);
    again.PatBlt(30, 0, 1, 100, DSTINVERT);
    QApplication::processEvents();
    shot = widget->grab().toImage();
    EXPECT_EQ(shot.pixel(30, 30) & 0xFFFFFF, 0xFF0000u);
}

// What Qt repaints on its own, after a resize or an expose, holds nothing
// the window drew: the window is asked to erase it first. Its own
// invalidation without erasing is painted without.
TEST_F(WidgetTest, WhatQtRepaintsOnItsOwnIsErasedFirst) {
    // Setup's pending events are flushed first, so the erase count starts from this test's own
    // actions.
    QApplication::processEvents();
    wnd.erases = 0;
    wnd.Invalidate(FALSE);
    wnd.UpdateWindow();
    EXPECT_EQ(wnd.erases, 0);
    const int before = wnd.paints;
    // A resize followed by repaint is a repaint Qt decides on, so erases must precede the paint; a
    // repaint of one rectangle afterwards erases exactly once.
    widget->resize(240, 120);
    widget->repaint();
    EXPECT_GT(wnd.paints, before);
    EXPECT_GT(wnd.erases, 0);
    wnd.erases = 0;
    widget->repaint(QRect(10, 10, 20, 20));
    EXPECT_EQ(wnd.erases, 1);
}

// A range of 0 to 99 with a page of 10 is wider than a page, so a vertical bar appears and takes
// SM_CXVSCROLL pixels from the client width.
TEST_F(WidgetTest, ScrollBarRequestsAndTheWindowPlacesTheThumb) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = 99;
    si.nPage = 10;
    wnd.SetScrollInfo(SB_VERT, &si);
    CRect c;
    wnd.GetClientRect(&c);
    EXPECT_EQ(c.Width(), 200 - GetSystemMetrics(SM_CXVSCROLL));
    QScrollBar* vbar = nullptr;
    // The bar is a Qt widget under the same parent as the client widget; the last vertical one
    // found is used.
    for (auto* b : widget->parentWidget()->findChildren<QScrollBar*>()) {
        if (b->orientation() == Qt::Vertical) vbar = b;
    }
    ASSERT_NE(vbar, nullptr);
    ASSERT_TRUE(vbar->isVisible());
    vbar->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // the window moves it by 2
    vbar->triggerAction(QAbstractSlider::SliderPageStepAdd);    // the window ignores it
    // SB_LINEDOWN is 1 and SB_PAGEDOWN is 3; the single step proposes 1 from 0, the window sets 2,
    // then the page step proposes 2 plus 10, 12, which is ignored, so the bar shows the window's
    // 2.
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"vscroll 1 1", "vscroll 3 12"}));
    EXPECT_EQ(vbar->value(), 2);
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 2);
}

// Neither the timer nor the posted message runs synchronously, so the log is still empty right
// after posting; timers reaching 2 shows the timer repeats rather than firing once.
TEST_F(WidgetTest, TimersAndPostedMessagesRunFromTheEventLoop) {
    wnd.SetTimer(1, 10);
    wnd.PostMessage(WM_CHAR, 'x', 0);
    EXPECT_TRUE(wnd.log.empty());
    // Waits for the events rather than for a time: a loaded machine may
    // run the loop late, never early.
    EXPECT_TRUE(QTest::qWaitFor([&] { return wnd.timers >= 2 && !wnd.log.empty(); }, 10000));
    wnd.KillTimer(1);
    // The posted WM_CHAR arrives at OnChar as the code of 'x', 120.
    EXPECT_EQ(wnd.log, std::vector<std::string>{"char 120"});
}

// A dialog on template id 5100 whose OnInitDialog adds one visible button with the IDOK id;
// clicking that button is what ends the modal loop in the tests below.
class Palette : public CDialog {
  public:
    explicit Palette(CWnd* owner) : CDialog(5100, owner) {}
    CButton swatch;
    BOOL OnInitDialog() override {
        swatch.Create("OK", WS_VISIBLE, CRect(2, 2, 40, 22), this, IDOK);
        return TRUE;
    }
};

TEST_F(WidgetTest, AModalDialogRunsInTheEventLoopUntilAButtonEndsIt) {
    Palette palette(&wnd);
    palette.SetInitialRect(CRect(300, 200, 380, 240));
    // The single-shot timer fires inside DoModal's own event loop, after the dialog and its button
    // exist.
    QTimer::singleShot(0, [&] {
        QWidget* button = ui::qt::ClientWidget(&palette.swatch);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    });
    EXPECT_EQ(palette.DoModal(), IDOK);
    // Once the button ends the loop with IDOK, the dialog has no handle and its owner is enabled
    // again.
    EXPECT_EQ(palette.m_hWnd, nullptr);
    EXPECT_TRUE(wnd.IsWindowEnabled());
}

// A window of the layer placed inside a Qt window beside Qt's own widgets,
// as the program places its control in the main window: the dialog of a
// child of it leaves nothing of that window live (a push of the Qt button
// beside it does nothing), its own button still ends it, and afterwards the
// window is live again with the focus where it was.
TEST(QtWindows, AChildsDialogBlocksTheQtWindowAroundItsOwner) {
    QWidget main;
    auto* layout = new QVBoxLayout(&main);
    auto* beside = new QPushButton("menu", &main);
    int pushed = 0;
    QObject::connect(beside, &QPushButton::clicked, [&] { ++pushed; });
    layout->addWidget(beside);
    CWnd control;
    ASSERT_TRUE(control.Create(WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    LogWnd child;
    ASSERT_TRUE(child.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 50), &control, 1));
    // The control's client widget sits in a frame widget, and that frame is what gets moved into
    // the Qt window.
    QWidget* frame = ui::qt::ClientWidget(&control)->parentWidget();
    frame->setParent(&main);
    layout->addWidget(frame);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    beside->setFocus();
    QApplication::processEvents();

    // The dialog is owned by the child rather than the top control, so the blocking has to reach
    // from the child up to the Qt window around it.
    Palette palette(&child);
    palette.SetInitialRect(CRect(300, 200, 380, 240));
    QTimer::singleShot(0, [&] {
        // Run from inside the modal loop: the control and the surrounding Qt window are disabled,
        // the click on the Qt button does nothing, yet the dialog's own button is enabled.
        EXPECT_FALSE(control.IsWindowEnabled());
        EXPECT_FALSE(main.isEnabled());
        QTest::mouseClick(beside, Qt::LeftButton);
        EXPECT_EQ(pushed, 0);
        QWidget* button = ui::qt::ClientWidget(&palette.swatch);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    });
    EXPECT_EQ(palette.DoModal(), IDOK);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(control.IsWindowEnabled());
    EXPECT_EQ(main.focusWidget(), beside);
    QTest::mouseClick(beside, Qt::LeftButton);
    EXPECT_EQ(pushed, 1);
    control.DestroyWindow();
}

// A child created without WS_VISIBLE stays hidden when its parent is shown; only its own
// ShowWindow makes it visible.
TEST(QtWindows, AChildMadeHiddenStaysHiddenWhenItsParentIsShown) {
    CWnd parent, shown, hidden;
    ASSERT_TRUE(parent.Create(0, CRect(10, 10, 110, 60), nullptr, 0));
    ASSERT_TRUE(shown.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), &parent, 1));
    ASSERT_TRUE(hidden.Create(WS_CHILD, CRect(30, 0, 50, 20), &parent, 2));
    parent.ShowWindow(SW_SHOW);
    EXPECT_TRUE(shown.IsWindowVisible());
    EXPECT_FALSE(hidden.IsWindowVisible());
    hidden.ShowWindow(SW_SHOW);
    EXPECT_TRUE(hidden.IsWindowVisible());
    parent.DestroyWindow();
}

// A tree's icons are drawn from its image list once and shown on every node
// with that image; a node given another image, an image added to the list
// and another list each show what the list now holds.
TEST(QtTreeIcons, NodesShowTheirListsCurrentImages) {
    CWnd host;
    ASSERT_TRUE(host.Create(WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0));
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_VISIBLE | WS_CHILD, CRect(0, 0, 200, 200), &host, 5));
    // Builds a list of n 4 by 4 images from one strip: each of the 4 rows repeats every colour 4
    // times, so image i is a solid square of colour i in a bitmap 4n wide; magenta is the mask
    // colour and none of the test colours.
    auto strip = [](std::vector<std::uint32_t> colours) {
        const int n = static_cast<int>(colours.size());
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < 4; ++y) {
            for (std::uint32_t c : colours) pixels.insert(pixels.end(), 4, c);
        }
        auto list = std::make_unique<CImageList>();
        CBitmap bitmap;
        bitmap.CreateFromPixels(4 * n, 4, pixels);
        list->Create(4, 4, ILC_COLOR24, n, 0);
        list->Add(&bitmap, RGB(255, 0, 255));
        return list;
    };
    auto red = 0xFF0000u, green = 0x00FF00u, blue = 0x0000FFu;
    std::unique_ptr<CImageList> images = strip({red, green});
    tree.SetImageList(images.get());
    HTREEITEM a = tree.InsertItem("a", 0, 0);
    HTREEITEM b = tree.InsertItem("b", 0, 0);
    QTreeWidget* view = ui::qt::TreeWidgetOf(tree);
    ASSERT_NE(view, nullptr);
    // Reads pixel (1,1) of a top-level node's icon, or 0 when the node has no icon.
    auto colour = [&](int row) {
        const QImage picture = view->topLevelItem(row)->icon(0).pixmap(4, 4).toImage();
        return picture.isNull() ? 0u : picture.pixel(1, 1) & 0xFFFFFFu;
    };
    EXPECT_EQ(colour(0), red);
    EXPECT_EQ(colour(1), red);
    tree.SetItemImage(b, 1, 1);
    EXPECT_EQ(colour(1), green);
    tree.SetItemImage(a, 2, 2);  // not in the list yet: no icon
    EXPECT_EQ(colour(0), 0u);
    CBitmap more;
    more.CreateFromPixels(4, 4, std::vector<std::uint32_t>(16, blue));
    images->Add(&more, RGB(255, 0, 255));
    // Setting the text again makes the tree refresh node a, whose image 2 now exists after the
    // list grew, so it shows blue.
    tree.SetItemText(a, "a");
    EXPECT_EQ(colour(0), blue);
    std::unique_ptr<CImageList> other = strip({blue, red});
    // Switching lists re-reads every node's image from the new list, which has only two images.
    tree.SetImageList(other.get());
    EXPECT_EQ(colour(0), 0u);  // no third image in the new list
    EXPECT_EQ(colour(1), red);
    // The list is detached before the window goes; both lists are freed at the end of the scope
    // while the tree object still exists.
    tree.SetImageList(nullptr);
    tree.DestroyWindow();
    host.DestroyWindow();
}

TEST(QtClipboard, ACustomBlockRoundTripsByteForByte) {
    UINT fmt = ui::RegisterClipboardFormat("VantorOriginal");
    std::string block;
    for (int i = 0; i < 256; ++i) block += static_cast<char>(i);
    // 256 bytes of every value plus two NULs make 258, so truncation at a NUL, padding or a text
    // conversion would change the size.
    block += std::string("\0\0", 2);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(fmt, block);
    SetClipboardData(CF_TEXT, "日本語\tｶﾅ");
    CloseClipboard();

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    QString mime = QString::fromStdString(*ui::ClipboardMimeType(fmt));
    ASSERT_TRUE(data->hasFormat(mime));
    // The registered format is carried as its own MIME type with the raw bytes, and CF_TEXT is
    // seen by Qt as plain text.
    EXPECT_EQ(data->data(mime).size(), 258);
    EXPECT_EQ(data->text(), QStringLiteral("日本語\tｶﾅ"));
    EXPECT_EQ(GetClipboardData(fmt), block);
    EXPECT_EQ(GetClipboardData(CF_TEXT), "日本語\tｶﾅ");
    // A format that is registered but never set is not reported as available.
    EXPECT_FALSE(IsClipboardFormatAvailable(ui::RegisterClipboardFormat("VANTOR.TABLE")));
}

}  // namespace
