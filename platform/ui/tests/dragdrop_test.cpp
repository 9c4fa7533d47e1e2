// Drags on the fake hosts: targets found by window or ancestor, scrolling
// asked before dragging over, the bytes a drop receives, cancelling and
// refusing.
#include "ui/dragdrop.h"

#include <gtest/gtest.h>

#include "ui/clipboard.h"

namespace {

// A target that writes down what it is asked and answers as told.
class LogTarget final : public COleDropTarget {
  public:
    std::vector<std::string> log;
    DROPEFFECT answer = DROPEFFECT_COPY;
    DROPEFFECT scroll = DROPEFFECT_NONE;
    std::string received;
    UINT format = 0;
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD, CPoint p) override {
        log.push_back("enter " + std::to_string(p.x));
        return data->IsDataAvailable(format) ? answer : DROPEFFECT_NONE;
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint p) override {
        log.push_back("over " + std::to_string(p.x));
        return answer;
    }
    DROPEFFECT OnDragScroll(CWnd*, DWORD, CPoint p) override {
        log.push_back("scroll " + std::to_string(p.x));
        return scroll;
    }
    void OnDragLeave(CWnd*) override { log.push_back("leave"); }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint) override {
        log.push_back("drop");
        received = data->GetGlobalData(format).value_or("");
        return TRUE;
    }
};

class Drag : public ::testing::Test {
  protected:
    Drag() {
        parent_.Create(WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0);
        child_.Create(WS_VISIBLE | WS_CHILD, CRect(100, 0, 200, 100), &parent_, 1);
        other_.Create(WS_VISIBLE, CRect(500, 0, 600, 100), nullptr, 0);
        target_.format = ui::RegisterClipboardFormat("TEST.BLOCK");
        ui::SetDragSession(session_);
        // Bytes with a NUL inside travel whole.
        source_.CacheGlobalData(target_.format, std::string("ab\0cd", 5));
    }
    ~Drag() override { ui::SetDragSession(nullptr); }

    CWnd parent_, child_, other_;
    LogTarget target_;
    COleDataSource source_;
    std::shared_ptr<ui::FakeDragSession> session_ = std::make_shared<ui::FakeDragSession>();
};

TEST_F(Drag, ChildWithoutTargetHandsTheDragToItsParent) {
    ASSERT_TRUE(target_.Register(&parent_));
    EXPECT_FALSE(LogTarget().Register(&parent_));  // one target a window
    session_->path = {{&other_, {5, 5}}, {&child_, {10, 10}}, {&child_, {20, 10}}};
    EXPECT_EQ(source_.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_COPY);
    // Points reach the target in its own window's coordinates.
    EXPECT_EQ(target_.log,
              (std::vector<std::string>{"enter 110", "scroll 120", "over 120", "drop"}));
    EXPECT_EQ(target_.received, std::string("ab\0cd", 5));
    EXPECT_EQ(session_->effects, (std::vector<DROPEFFECT>{0, 1, 1}));
}

TEST_F(Drag, ScrollingTakesThePlaceOfDragOver) {
    target_.Register(&child_);
    target_.scroll = DROPEFFECT_SCROLL | DROPEFFECT_COPY;
    session_->path = {{&child_, {1, 1}}, {&child_, {2, 2}}};
    session_->cancel = true;
    EXPECT_EQ(source_.DoDragDrop(DROPEFFECT_COPY), DROPEFFECT_NONE);
    EXPECT_EQ(target_.log, (std::vector<std::string>{"enter 1", "scroll 2", "leave"}));
}

TEST_F(Drag, EndsAndRefusals) {
    target_.Register(&child_);
    struct Case {
        const char* what;
        std::vector<ui::FakeDragSession::Step> path;
        DROPEFFECT allowed;
        DROPEFFECT answer;
        DROPEFFECT result;
        const char* last;
    };
    const Case cases[] = {
        // The target offers a move the source does not allow: no drop.
        {"not allowed",
         {{&child_, {1, 1}}},
         DROPEFFECT_COPY,
         DROPEFFECT_MOVE,
         DROPEFFECT_NONE,
         "leave"},
        // Releasing the button on the way drops there.
        {"released",
         {{&child_, {1, 1}}, {&child_, {3, 1}, 0}},
         DROPEFFECT_COPY,
         DROPEFFECT_COPY,
         DROPEFFECT_COPY,
         "drop"},
        // The right button cancels a left-button drag.
        {"right button",
         {{&child_, {1, 1}}, {&child_, {2, 1}, MK_LBUTTON | MK_RBUTTON}},
         DROPEFFECT_COPY,
         DROPEFFECT_COPY,
         DROPEFFECT_NONE,
         "leave"},
        // Leaving our windows leaves the target.
        {"outside",
         {{&child_, {1, 1}}, {nullptr, {0, 0}}},
         DROPEFFECT_COPY,
         DROPEFFECT_COPY,
         DROPEFFECT_NONE,
         "leave"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        target_.log.clear();
        target_.answer = c.answer;
        session_->path = c.path;
        EXPECT_EQ(source_.DoDragDrop(c.allowed), c.result);
        ASSERT_FALSE(target_.log.empty());
        EXPECT_EQ(target_.log.back(), c.last);
    }
    // A revoked target hears nothing more.
    target_.Revoke();
    target_.log.clear();
    EXPECT_EQ(source_.DoDragDrop(DROPEFFECT_COPY), DROPEFFECT_NONE);
    EXPECT_TRUE(target_.log.empty());
}

TEST_F(Drag, SourceRefusingTheStartRunsNoDrag) {
    struct NoStart final : COleDropSource {
        BOOL OnBeginDrag(CWnd*) override { return FALSE; }
    } source;
    EXPECT_EQ(source_.DoDragDrop(DROPEFFECT_COPY, &source), DROPEFFECT_NONE);
    EXPECT_EQ(session_->runs, 0);
}

}  // namespace
