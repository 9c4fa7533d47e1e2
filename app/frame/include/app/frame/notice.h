#pragma once
// The modeless notice: one line or paragraph shown over the main window
// while the program is busy, or until the user closes it. The window
// destroys itself on Esc, Enter or (when closable) a click or lost focus, and
// deletes itself then; the owning CdtcMessageBox learns of it and never
// destroys it a second time.
#include <functional>
#include <memory>
#include <string>

#include "base/types.h"
#include "ui/types.h"

namespace app {

class CdtcMessageWnd;

// The window of a notice; the window layer provides it.
class NoticeView {
  public:
    virtual ~NoticeView() = default;
    // Makes the hidden window, owned by the main window; false when it
    // cannot.
    virtual bool Create(CdtcMessageWnd& notice) = 0;
    // The extent of one wide character and the text's rectangle broken into
    // words from an extent of the whole text.
    virtual CSize CharExtent() = 0;
    virtual CSize TextExtent(const std::string& text) = 0;
    // Sizes the window, centres it over the main window and shows it at once.
    virtual void Show(CSize size) = 0;
    virtual void Hide() = 0;
    virtual bool IsVisible() = 0;
    // Brings the main window to the top.
    virtual void RaiseMain() = 0;
    // Whether the foreground window is the main window or one of its own.
    virtual bool MainIsForeground() = 0;
    virtual void Focus() = 0;
};
using NoticeViewFactory = std::function<std::unique_ptr<NoticeView>()>;
// The factory of the program's notice windows; the frame's window installs
// it. Without one a notice has no window and shows nothing.
void SetNoticeViewFactory(NoticeViewFactory factory);

inline constexpr UINT VK_RETURN_KEY = 13;
inline constexpr UINT VK_ESCAPE_KEY = 27;
// "件数検索中…", shown while the records are counted.
inline constexpr UINT IDS_COUNTING = 35077;

class CdtcMessageWnd {
  public:
    // Made with new: the window deletes itself when destroyed.
    static CdtcMessageWnd* New();

    bool CreateNotice();
    void ShowText(UINT stringId, bool closable);
    void ShowMessage(const std::string& text, bool closable);
    void HideNotice();
    // Destroys the window; the object is gone afterwards.
    void DestroyWindow();

    // Input of the window.
    void OnKeyDown(UINT key);
    void OnLButtonDown();
    void OnKillFocus();

    const std::string& Text() const { return text_; }
    bool Closable() const { return closable_; }
    int TextWidth() const { return textWidth_; }
    int TextHeight() const { return textHeight_; }
    // Alive until the window is destroyed.
    std::weak_ptr<void> Token() const { return alive_; }

  private:
    CdtcMessageWnd();
    ~CdtcMessageWnd();

    std::unique_ptr<NoticeView> view_;
    std::shared_ptr<int> alive_;
    std::string text_;
    int textWidth_ = 0;
    int textHeight_ = 0;
    bool closable_ = false;
};

class CdtcMessageBox {
  public:
    // Shows the string's text at once.
    CdtcMessageBox(UINT stringId, bool closable);
    // A notice that is not closable ends with this object; a closable one
    // stays until the user closes it.
    ~CdtcMessageBox();
    CdtcMessageBox(const CdtcMessageBox&) = delete;
    CdtcMessageBox& operator=(const CdtcMessageBox&) = delete;

    // The window while it exists, else null.
    CdtcMessageWnd* Window() const { return token_.expired() ? nullptr : window_; }

  private:
    bool closable_;
    CdtcMessageWnd* window_ = nullptr;
    std::weak_ptr<void> token_;
};

}  // namespace app
