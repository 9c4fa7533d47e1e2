/*
 * Keeps the status bar's panes as data: a leading pane with no id, then one pane per indicator id.
 * revision_ counts each change for the drawing code.
 */
#include "app/frame/statusbar.h"

#include "ui/module.h"

namespace app {

bool CQorStatusBar::SetIndicators(const ui::Module& module, const UINT* ids, int count) {
    // If a string fails to load, the call stops with the earlier panes kept and revision_
    // unchanged.
    panes_.clear();
    panes_.push_back(Pane{});
    for (int i = 0; i < count; ++i) {
        const auto text = module.LoadString(ids[i]);
        if (!text) return false;
        Pane pane;
        pane.id = ids[i];
        pane.sizing = *text;
        panes_.push_back(std::move(pane));
    }
    ++revision_;
    return true;
}

bool CQorStatusBar::SetPaneText(int index, const std::string& text) {
    if (index < 0 || index >= PaneCount()) return false;
    panes_[index].text = text;
    ++revision_;
    return true;
}

void CQorStatusBar::SetPaneTip(int index, const std::string& tip) {
    if (index < 0 || index >= PaneCount()) return;
    panes_[index].tip = tip;
}

int CQorStatusBar::CommandToIndex(UINT id) const {
    // Starts at 1, so the first pane, which has no id, is never matched.
    for (int i = 1; i < PaneCount(); ++i)
        if (panes_[i].id == id) return i;
    return -1;
}

bool CQorStatusBar::SetModeIndicator(bool on, bool redraw) {
    modePicture_ = on;
    if (!redraw) return true;
    // The flag is stored even when the mode pane is missing; false only means a redraw was
    // requested but there was no pane for it.
    if (CommandToIndex(ID_MODE_PANE) < 0) return false;
    ++revision_;
    return true;
}

}  // namespace app
