/*
 * Emulates OLE drag and drop. Data sources cache blocks keyed by MIME type, and drop targets
 * register per window in a process-wide table. A DragSession drives a DragLoop through pointer
 * moves: Move asks the source whether to go on, finds the nearest registered target up the parent
 * chain, and sends it enter, leave, scroll or over calls. Drop or Cancel then ends the drag. The
 * same table maps windows to numeric drag ids and holds the current session and a pending-input
 * callback.
 */
#include "ui/dragdrop.h"

#include <algorithm>
#include <utility>

#include "ui/clipboard.h"
#include "ui/system.h"

namespace {

// State shared by all drag code. ids and windows are two maps that DragWindowId writes together.
struct DropTargets {
    std::map<HWND, COleDropTarget*> byWindow;
    std::shared_ptr<ui::DragSession> session;
    std::map<HWND, LONG> ids;
    std::map<LONG, HWND> windows;
    LONG nextId = 0x10000;
    std::function<std::optional<ui::PendingInput>()> pending;
};

DropTargets& Targets() {
    static DropTargets targets;
    return targets;
}

}  // namespace

BOOL COleDataObject::IsDataAvailable(UINT format) const {
    return GetGlobalData(format).has_value();
}

std::optional<std::string> COleDataObject::GetGlobalData(UINT format) const {
    const std::optional<std::string> mime = ui::ClipboardMimeType(format);
    // An object with no data, or a format with no MIME type, has no data.
    if (!blocks_ || !mime) return std::nullopt;
    auto it = blocks_->find(*mime);
    if (it == blocks_->end()) return std::nullopt;
    return it->second;
}

BOOL COleDropSource::OnBeginDrag(CWnd*) {
    return TRUE;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT) {
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

SCODE COleDropSource::QueryContinueDrag(BOOL escape, DWORD keyState) {
    // Escape or the cancel button cancels, and releasing the drop button drops. Otherwise the drag
    // goes on.
    if (escape || (keyState & m_dwButtonCancel)) return DRAGDROP_S_CANCEL;
    if (!(keyState & m_dwButtonDrop)) return DRAGDROP_S_DROP;
    return S_OK;
}

void COleDataSource::CacheGlobalData(UINT format, std::string bytes) {
    // Formats with no MIME type are dropped. Caching the same format again replaces the bytes.
    if (const std::optional<std::string> mime = ui::ClipboardMimeType(format)) {
        blocks_[*mime] = std::move(bytes);
    }
}

DROPEFFECT COleDataSource::DoDragDrop(DROPEFFECT allowed, COleDropSource* source, CWnd* from) {
    COleDropSource fallback;
    // A null source uses a default one that lives only for this call.
    if (!source) source = &fallback;
    if (!source->OnBeginDrag(from)) return DROPEFFECT_NONE;
    ui::DragSession* session = ui::CurrentDragSession();
    if (!session) return DROPEFFECT_NONE;
    // The loop reads blocks_ by pointer, and the whole drag runs within this call.
    ui::DragLoop loop(blocks_, allowed, *source);
    return session->Run(loop);
}

COleDropTarget::~COleDropTarget() {
    Revoke();
}

BOOL COleDropTarget::Register(CWnd* wnd) {
    if (!wnd || !wnd->m_hWnd) return FALSE;
    auto& map = Targets().byWindow;
    // A window already in the table is refused, even when this target holds it. Otherwise this
    // target leaves its previous window before taking the new one.
    if (map.count(wnd->m_hWnd)) return FALSE;
    Revoke();
    map[wnd->m_hWnd] = this;
    wnd_ = wnd->m_hWnd;
    return TRUE;
}

void COleDropTarget::Revoke() {
    if (!wnd_) return;
    auto& map = Targets().byWindow;
    auto it = map.find(wnd_);
    // The entry is removed only while it still names this target, so a window taken by another
    // target keeps its entry.
    if (it != map.end() && it->second == this) map.erase(it);
    wnd_ = nullptr;
}

CWnd* COleDropTarget::Window() const {
    return wnd_ ? CWnd::FromHandle(wnd_) : nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) {
    return DROPEFFECT_NONE;
}
DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) {
    return DROPEFFECT_NONE;
}
void COleDropTarget::OnDragLeave(CWnd*) {}
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) {
    return FALSE;
}
DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint) {
    return DROPEFFECT_NONE;
}

namespace ui {

COleDropTarget* DropTargetFor(CWnd* wnd) {
    const auto& map = Targets().byWindow;
    // Walks up the parents, so a child with no target of its own drops into its nearest registered
    // ancestor.
    for (CWnd* w = wnd; w; w = w->GetParent()) {
        auto it = map.find(w->m_hWnd);
        if (it != map.end()) return it->second;
    }
    return nullptr;
}

DragLoop::DragLoop(const std::map<std::string, std::string>& blocks, DROPEFFECT allowed,
                   COleDropSource& source)
    : data_(&blocks), allowed_(allowed), source_(source) {}

SCODE DragLoop::Move(CWnd* wnd, CPoint client, DWORD keyState) {
    const SCODE go = source_.QueryContinueDrag(FALSE, keyState);
    // On cancel or drop the target is left untouched; the session then calls Cancel or Drop.
    if (go != S_OK) return go;
    COleDropTarget* target = DropTargetFor(wnd);
    // The target's own window receives the points, in its coordinates.
    CWnd* targetWnd = target ? target->Window() : nullptr;
    CPoint at = client;
    if (targetWnd && wnd && targetWnd != wnd) {
        wnd->ClientToScreen(&at);
        targetWnd->ScreenToClient(&at);
    }
    // On a change of target, the old one gets a leave and the new one an enter with the translated
    // point.
    if (target != target_) {
        if (target_) target_->OnDragLeave(wnd_);
        target_ = target;
        wnd_ = targetWnd;
        effect_ = target_ ? target_->OnDragEnter(wnd_, &data_, keyState, at) : DROPEFFECT_NONE;
    } else if (target_) {
        effect_ = target_->OnDragScroll(wnd_, keyState, at);
        // A target that reports scrolling gets no drag-over for this step.
        if (!(effect_ & DROPEFFECT_SCROLL)) {
            effect_ = target_->OnDragOver(wnd_, &data_, keyState, at);
        }
    }
    point_ = at;
    // Only what the source allows; the scroll bit stays.
    effect_ &= allowed_ | DROPEFFECT_SCROLL;
    Feedback();
    return S_OK;
}

void DragLoop::Feedback() {
    // With default cursors, the no-drop cursor shows whenever Effect() reports no effect.
    if (source_.GiveFeedback(effect_) == DRAGDROP_S_USEDEFAULTCURSORS) {
        ::SetCursor(LoadStandardCursor(Effect() == DROPEFFECT_NONE ? IDC_NO : IDC_ARROW));
    }
}

DROPEFFECT DragLoop::Drop() {
    // target_ is cleared first, so a later Cancel sends no second leave.
    COleDropTarget* target = std::exchange(target_, nullptr);
    if (!target) return DROPEFFECT_NONE;
    const DROPEFFECT effect = Effect();
    // A drop with no allowed effect reaches the target as a leave.
    if (effect == DROPEFFECT_NONE) {
        target->OnDragLeave(wnd_);
        return DROPEFFECT_NONE;
    }
    // A target that refuses the drop yields no effect.
    return target->OnDrop(wnd_, &data_, effect, point_) ? effect : DROPEFFECT_NONE;
}

void DragLoop::Cancel() {
    if (COleDropTarget* target = std::exchange(target_, nullptr)) target->OnDragLeave(wnd_);
}

DROPEFFECT FakeDragSession::Run(DragLoop& loop) {
    // Each step's effect is recorded after its move, including the step that ends the drag. A path
    // that ends with no drop or cancel drops, unless cancel is set.
    ++runs;
    for (const Step& step : path) {
        const SCODE go = loop.Move(step.wnd, step.point, step.keyState);
        effects.push_back(loop.Effect());
        if (go == DRAGDROP_S_CANCEL) {
            loop.Cancel();
            return DROPEFFECT_NONE;
        }
        if (go == DRAGDROP_S_DROP) return loop.Drop();
    }
    if (cancel) {
        loop.Cancel();
        return DROPEFFECT_NONE;
    }
    return loop.Drop();
}

void SetDragSession(std::shared_ptr<DragSession> session) {
    Targets().session = std::move(session);
}

DragSession* CurrentDragSession() {
    return Targets().session.get();
}

LONG DragWindowId(CWnd* wnd) {
    if (!wnd || !wnd->m_hWnd) return 0;
    DropTargets& t = Targets();
    auto it = t.ids.find(wnd->m_hWnd);
    // An id is reused only while the handle still belongs to the same CWnd. A handle now held by
    // another window gets a new id, and ids only grow.
    if (it != t.ids.end() && CWnd::FromHandle(wnd->m_hWnd) == wnd) return it->second;
    const LONG id = t.nextId++;
    t.ids[wnd->m_hWnd] = id;
    t.windows[id] = wnd->m_hWnd;
    return id;
}

CWnd* WindowOfDragId(LONG id) {
    const DropTargets& t = Targets();
    auto it = t.windows.find(id);
    if (it == t.windows.end()) return nullptr;
    // A handle of a window since destroyed finds nothing.
    CWnd* wnd = CWnd::FromHandle(it->second);
    auto back = t.ids.find(it->second);
    // The reverse check rejects an id whose handle has since been given a newer id.
    return wnd && back != t.ids.end() && back->second == id ? wnd : nullptr;
}

void SetPendingInputSource(std::function<std::optional<PendingInput>()> source) {
    Targets().pending = std::move(source);
}

std::optional<PendingInput> TakePendingInput() {
    // Without an installed source there is never pending input.
    return Targets().pending ? Targets().pending() : std::nullopt;
}

}  // namespace ui
