// The notice with a recording window: its size, focus, and who ends it.
#include <gtest/gtest.h>

#include "app/frame/notice.h"
#include "app/frame/resources.h"
#include "dialogs/qordialog2.h"

namespace app {
namespace {

// Shared record of what the notice view was asked to do; the fixture owns it and each
// RecordingNotice writes into it by reference, so it still holds the counts after the view is
// destroyed. foreground starts true so the first notice may take the focus.
struct ViewLog {
    int created = 0;
    int destroyed = 0;
    CSize shown;
    bool visible = false;
    bool foreground = true;
    int focused = 0;
};

// A view that measures with fixed numbers instead of a display: a character is 12 by 16 and text
// is 4 pixels per byte by 16, so expected sizes can be worked out by hand.
class RecordingNotice final : public NoticeView {
  public:
    explicit RecordingNotice(ViewLog& log) : log_(log) {}
    ~RecordingNotice() override { ++log_.destroyed; }
    // Counts the creation and reports success with the comma operator, so a notice built through
    // the factory always gets a view.
    bool Create(CdtcMessageWnd&) override { return ++log_.created, true; }
    CSize CharExtent() override { return CSize(12, 16); }
    CSize TextExtent(const std::string& text) override {
        return CSize(static_cast<int>(text.size()) * 4, 16);
    }
    void Show(CSize size) override {
        log_.shown = size;
        log_.visible = true;
    }
    void Hide() override { log_.visible = false; }
    bool IsVisible() override { return log_.visible; }
    void RaiseMain() override {}
    bool MainIsForeground() override { return log_.foreground; }
    void Focus() override { ++log_.focused; }

  private:
    ViewLog& log_;
};

// The constructor loads the frame resources the notice's text id needs and installs a factory that
// builds a RecordingNotice around log_.
class Notice : public ::testing::Test {
  protected:
    Notice() {
        AddFrameResources(ProgramModule());
        SetNoticeViewFactory([this] { return std::make_unique<RecordingNotice>(log_); });
    }
    // The factory's lambda captures this, so it is cleared here; otherwise it would outlive the
    // fixture it points into.
    ~Notice() override { SetNoticeViewFactory(nullptr); }
    ViewLog log_;
};

TEST_F(Notice, IsSizedByItsTextAndTakesTheFocusOnlyFromItsOwnWindows) {
    {
        // Built not closable, inside its own scope, so the box and its window are gone before the
        // second box below is made.
        CdtcMessageBox box(IDS_COUNTING, false);
        ASSERT_NE(box.Window(), nullptr);
        EXPECT_EQ(box.Window()->Text(), "件数検索中…");
        // TextExtent counts bytes of the std::string, so the width follows the encoded length of
        // the text, not its count of characters.
        const int width = static_cast<int>(std::string("件数検索中…").size()) * 4;
        // The shown size is the text extent plus five character widths and five character heights:
        // with CharExtent 12 by 16 the height is 16 + 5 * 16 = 96.
        EXPECT_EQ(log_.shown, CSize(width + 5 * 12, 16 + 5 * 16));
        EXPECT_EQ(log_.focused, 1);
    }
    // With the main window no longer in the foreground, the second notice must not take the focus,
    // so the count stays at 1.
    log_.foreground = false;
    CdtcMessageBox other(IDS_COUNTING, false);
    EXPECT_EQ(log_.focused, 1);
}

TEST_F(Notice, WhoEndsIt) {
    // Each case gives whether the box is closable, an action on its window and whether that action
    // destroys the window at once; Esc and Enter end even a notice that is not closable, while a
    // click or a lost focus ends only a closable one.
    const struct {
        const char* name;
        bool closable;
        void (*act)(CdtcMessageWnd&);
        bool endsAtOnce;
    } cases[] = {
        {"click, not closable", false, [](CdtcMessageWnd& w) { w.OnLButtonDown(); }, false},
        {"focus lost, not closable", false, [](CdtcMessageWnd& w) { w.OnKillFocus(); }, false},
        {"Esc, not closable", false, [](CdtcMessageWnd& w) { w.OnKeyDown(VK_ESCAPE_KEY); }, true},
        {"Enter, not closable", false, [](CdtcMessageWnd& w) { w.OnKeyDown(VK_RETURN_KEY); }, true},
        {"other key", true, [](CdtcMessageWnd& w) { w.OnKeyDown('A'); }, false},
        {"click, closable", true, [](CdtcMessageWnd& w) { w.OnLButtonDown(); }, true},
        {"focus lost, closable", true, [](CdtcMessageWnd& w) { w.OnKillFocus(); }, true},
    };
    for (const auto& c : cases) {
        // The log is reset per case so the created and destroyed counts belong to this case alone.
        log_ = {};
        CdtcMessageWnd* kept = nullptr;
        {
            CdtcMessageBox box(IDS_COUNTING, c.closable);
            c.act(*box.Window());
            EXPECT_EQ(box.Window() == nullptr, c.endsAtOnce) << c.name;
            EXPECT_EQ(log_.destroyed, c.endsAtOnce ? 1 : 0) << c.name;
            // kept is read after the box's scope ends and is dereferenced only when the notice
            // stays, which is when it still exists.
            kept = box.Window();
        }
        // A notice that is not closable ends with its box, once; a closable
        // one stays for the user.
        const bool stays = c.closable && !c.endsAtOnce;
        EXPECT_EQ(log_.destroyed, stays ? 0 : 1) << c.name;
        // A notice that outlived its box ends on a click, which brings the destroyed count to 1 in
        // every case.
        if (stays) kept->OnLButtonDown();
        EXPECT_EQ(log_.destroyed, 1) << c.name;
    }
}

TEST_F(Notice, WithoutAWindowNothingShows) {
    // With no factory the box still makes a window, but it has no text and no view is ever
    // created.
    SetNoticeViewFactory(nullptr);
    CdtcMessageBox box(IDS_COUNTING, false);
    ASSERT_NE(box.Window(), nullptr);
    EXPECT_EQ(box.Window()->Text(), "");
    EXPECT_EQ(log_.created, 0);
}

}  // namespace
}  // namespace app
