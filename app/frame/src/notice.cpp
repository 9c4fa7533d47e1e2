/*
 * Shows a notice window whose view comes from a replaceable factory, sized to the text plus a
 * margin. The window deletes itself when closed, and its shared alive_ pointer is the token whose
 * weak copies tell holders it is gone. CdtcMessageBox shows a notice for its own lifetime: Escape
 * or Return closes any notice, a closable one also closes on a click or lost focus, and the box's
 * destructor closes a non-closable one that is still open.
 */
#include "app/frame/notice.h"

#include "dialogs/qordialog2.h"
#include "ui/module.h"

namespace app {

namespace {

NoticeViewFactory& Factory() {
    // A function-local static, created on first use and shared by every notice.
    static NoticeViewFactory factory;
    return factory;
}

// The window is as large as the text and five characters more each way.
constexpr int kMarginCharacters = 5;

}  // namespace

void SetNoticeViewFactory(NoticeViewFactory factory) {
    Factory() = std::move(factory);
}

CdtcMessageWnd* CdtcMessageWnd::New() {
    return new CdtcMessageWnd();
}

CdtcMessageWnd::CdtcMessageWnd() : alive_(std::make_shared<int>(0)) {}

CdtcMessageWnd::~CdtcMessageWnd() = default;

bool CdtcMessageWnd::CreateNotice() {
    // The view is created once, and later calls reuse it.
    if (view_) return true;
    // Without a factory nothing is shown and ShowMessage returns quietly.
    if (!Factory()) return false;
    auto view = Factory()();
    if (!view || !view->Create(*this)) return false;
    view_ = std::move(view);
    return true;
}

void CdtcMessageWnd::ShowText(UINT stringId, bool closable) {
    ShowMessage(ProgramModule().String(stringId), closable);
}

void CdtcMessageWnd::ShowMessage(const std::string& text, bool closable) {
    if (!CreateNotice()) return;
    view_->RaiseMain();
    if (view_->IsVisible()) view_->Hide();
    closable_ = closable;
    text_ = text;
    const CSize character = view_->CharExtent();
    const CSize extent = view_->TextExtent(text_);
    textWidth_ = extent.cx;
    textHeight_ = extent.cy;
    // Example: text 200x16 with characters 8x16 gives a 240x96 window.
    view_->Show(CSize(textWidth_ + kMarginCharacters * character.cx,
                      textHeight_ + kMarginCharacters * character.cy));
    // Focus is taken only when the main window is in the foreground.
    if (view_->MainIsForeground()) view_->Focus();
}

void CdtcMessageWnd::HideNotice() {
    if (view_) view_->Hide();
}

void CdtcMessageWnd::DestroyWindow() {
    // The window deletes itself; whoever kept its token sees it gone.
    alive_.reset();
    // The object must come from New, and nothing may use it after this returns.
    delete this;
}

void CdtcMessageWnd::OnKeyDown(UINT key) {
    // These two keys close the notice even when it is not closable.
    if (key == VK_ESCAPE_KEY || key == VK_RETURN_KEY) DestroyWindow();
}

void CdtcMessageWnd::OnLButtonDown() {
    if (closable_) DestroyWindow();
}

void CdtcMessageWnd::OnKillFocus() {
    if (closable_) DestroyWindow();
}

CdtcMessageBox::CdtcMessageBox(UINT stringId, bool closable) : closable_(closable) {
    window_ = CdtcMessageWnd::New();
    token_ = window_->Token();
    window_->ShowText(stringId, closable);
}

CdtcMessageBox::~CdtcMessageBox() {
    // An expired token means the window already closed itself.
    if (!closable_ && !token_.expired()) window_->DestroyWindow();
}

}  // namespace app
