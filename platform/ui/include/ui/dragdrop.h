#pragma once
// Drag and drop inside the process, as the system's OLE gives it: a data
// source holds byte blocks under registered formats (each under the format's
// clipboard MIME type), a drop source decides whether a drag starts and
// which cursor shows, and drop targets are registered per window; a window
// without one hands the drag to its nearest ancestor with one. Over a target
// the drag first asks whether it scrolls (OnDragScroll), and only when it
// does not whether it could drop (OnDragOver). The pointer's path comes from
// the installed drag session: the mouse on the screen, or a script in tests.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/hresult.h"
#include "ui/wnd.h"

using DROPEFFECT = DWORD;
inline constexpr DROPEFFECT DROPEFFECT_NONE = 0;
inline constexpr DROPEFFECT DROPEFFECT_COPY = 1;
inline constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
inline constexpr DROPEFFECT DROPEFFECT_LINK = 4;
inline constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000;

using SCODE = HRESULT;
inline constexpr SCODE DRAGDROP_S_DROP = 0x00040100;
inline constexpr SCODE DRAGDROP_S_CANCEL = 0x00040101;
inline constexpr SCODE DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;

// The data under the pointer, as a target reads it.
class COleDataObject {
  public:
    explicit COleDataObject(const std::map<std::string, std::string>* blocks = nullptr)
        : blocks_(blocks) {}
    BOOL IsDataAvailable(UINT format) const;
    // The exact bytes given under the format; nothing when absent.
    std::optional<std::string> GetGlobalData(UINT format) const;

  private:
    const std::map<std::string, std::string>* blocks_;
};

class COleDropSource {
  public:
    virtual ~COleDropSource() = default;
    // Whether a drag begun in wnd goes on; the default lets it.
    virtual BOOL OnBeginDrag(CWnd* wnd);
    // Sets the cursor for the effect the target offers; S_OK when it did,
    // DRAGDROP_S_USEDEFAULTCURSORS to leave it to the system.
    virtual SCODE GiveFeedback(DROPEFFECT effect);
    // Esc or the cancel button cancels; releasing the drop button drops.
    virtual SCODE QueryContinueDrag(BOOL escape, DWORD keyState);

    // The mouse buttons (MK_...) that drop and cancel the drag.
    DWORD m_dwButtonDrop = MK_LBUTTON;
    DWORD m_dwButtonCancel = MK_RBUTTON;
};

class COleDataSource {
  public:
    // Keeps bytes under a registered format (or CF_TEXT).
    void CacheGlobalData(UINT format, std::string bytes);
    const std::map<std::string, std::string>& Blocks() const { return blocks_; }
    // Runs a drag of the blocks from window from with the installed session
    // and answers the effect of the drop (DROPEFFECT_NONE when it did not
    // start, was cancelled or was refused). source null: a default one.
    DROPEFFECT DoDragDrop(DROPEFFECT allowed, COleDropSource* source = nullptr,
                          CWnd* from = nullptr);

  private:
    std::map<std::string, std::string> blocks_;
};

class COleDropTarget {
  public:
    COleDropTarget() = default;
    COleDropTarget(const COleDropTarget&) = delete;
    COleDropTarget& operator=(const COleDropTarget&) = delete;
    virtual ~COleDropTarget();
    // Makes this the target of wnd (one per window); FALSE when wnd has one.
    BOOL Register(CWnd* wnd);
    void Revoke();
    CWnd* Window() const;

    virtual DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point);
    virtual void OnDragLeave(CWnd* wnd);
    virtual BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point);
    // DROPEFFECT_SCROLL (with the effect) while the window scrolls under
    // the pointer; the default never scrolls.
    virtual DROPEFFECT OnDragScroll(CWnd* wnd, DWORD keyState, CPoint point);

  private:
    HWND wnd_ = nullptr;
};

namespace ui {

// The target of the window or of its nearest ancestor with one; null when
// none has one.
COleDropTarget* DropTargetFor(CWnd* wnd);

// One drag as it runs: the session tells it where the pointer is and how
// the drag ends; it asks the targets and the source.
class DragLoop {
  public:
    DragLoop(const std::map<std::string, std::string>& blocks, DROPEFFECT allowed,
             COleDropSource& source);
    // The pointer over a window (null: outside every window of ours) at a
    // point of its client area with the mouse key state. S_OK goes on;
    // DRAGDROP_S_DROP or DRAGDROP_S_CANCEL when the source ends the drag
    // (the session then calls Drop or Cancel).
    SCODE Move(CWnd* wnd, CPoint client, DWORD keyState);
    // The button released where the pointer is; the effect of the drop.
    DROPEFFECT Drop();
    void Cancel();
    // The effect the current target offers, without the scroll bit.
    DROPEFFECT Effect() const { return effect_ & ~DROPEFFECT_SCROLL; }

  private:
    void Feedback();

    COleDataObject data_;
    DROPEFFECT allowed_;
    COleDropSource& source_;
    COleDropTarget* target_ = nullptr;
    CWnd* wnd_ = nullptr;
    CPoint point_;
    DROPEFFECT effect_ = DROPEFFECT_NONE;
};

class DragSession {
  public:
    virtual ~DragSession() = default;
    // Drives the loop from the start to its end; the effect of the drop.
    virtual DROPEFFECT Run(DragLoop& loop) = 0;
};

// A scripted drag: moves over windows, then a drop or Esc. Records what
// the source showed.
class FakeDragSession : public DragSession {
  public:
    struct Step {
        CWnd* wnd = nullptr;
        CPoint point;
        DWORD keyState = MK_LBUTTON;
    };
    std::vector<Step> path;
    bool cancel = false;  // Esc after the path instead of a release
    // The effect offered after each step, and how many drags ran.
    std::vector<DROPEFFECT> effects;
    int runs = 0;
    DROPEFFECT Run(DragLoop& loop) override;
};

// The session drags run in; without one a drag ends at once with no effect.
void SetDragSession(std::shared_ptr<DragSession> session);
DragSession* CurrentDragSession();

// A window as the 32-bit identifier that byte blocks carry: the same window
// gets the same number; the number names a live window of this process or
// nothing (a number from elsewhere finds no window).
LONG DragWindowId(CWnd* wnd);
CWnd* WindowOfDragId(LONG id);

// The first input waiting for the user-interface thread (mouse input before
// keys), taken from the queue: what a drag source looks at before a drag
// starts. A backend or a test installs where it comes from.
struct PendingInput {
    UINT message = 0;
    WPARAM wParam = 0;
};
void SetPendingInputSource(std::function<std::optional<PendingInput>()> source);
std::optional<PendingInput> TakePendingInput();

}  // namespace ui
