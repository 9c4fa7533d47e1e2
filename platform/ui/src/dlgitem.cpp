/*
 * Lists a dialog's child controls in creation order, and enables, disables, shows or hides single
 * controls by id. Before the focused control is disabled, focus moves to the next enabled, visible
 * control in that order.
 */
#include "ui/dlgitem.h"

#include <algorithm>
#include <utility>

#include "runtime.h"

namespace ui {

std::vector<CWnd*> DialogControls(const CWnd* dialog) {
    std::vector<std::pair<std::uintptr_t, CWnd*>> found;
    // A null dialog, or one without a window, gets an empty list.
    if (!dialog || !dialog->m_hWnd) return {};
    // Handles are numbered as windows are made, so their order is the order
    // the dialog made its controls in.
    for (const auto& [handle, wnd] : ui_runtime::Get().windows) {
        if (wnd && wnd->GetParent() == dialog) found.emplace_back(handle, wnd);
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CWnd*> out;
    out.reserve(found.size());
    for (const auto& entry : found) out.push_back(entry.second);
    return out;
}

}  // namespace ui

BOOL EnableDlgItem(CWnd* dialog, int id, BOOL enable) {
    CWnd* control = dialog ? dialog->GetDlgItem(id) : nullptr;
    if (!control) return FALSE;
    // This runs only when disabling the control that holds focus. The search wraps: with 4
    // controls and focus at index 2, it tries 3, then 0, then 1. A control missing from the list,
    // or a list of one, moves no focus.
    if (!enable && CWnd::GetFocus() == control) {
        std::vector<CWnd*> controls = ui::DialogControls(dialog);
        auto at = std::find(controls.begin(), controls.end(), control);
        const std::size_t n = controls.size();
        const std::size_t start = static_cast<std::size_t>(at - controls.begin());
        for (std::size_t step = 1; at != controls.end() && step < n; ++step) {
            CWnd* next = controls[(start + step) % n];
            if (next->IsWindowEnabled() && next->IsWindowVisible()) {
                next->SetFocus();
                break;
            }
        }
    }
    control->EnableWindow(enable);
    return TRUE;
}

BOOL ShowDlgItem(CWnd* dialog, int id, BOOL show) {
    CWnd* control = dialog ? dialog->GetDlgItem(id) : nullptr;
    if (!control) return FALSE;
    control->ShowWindow(show ? SW_SHOW : SW_HIDE);
    return TRUE;
}
