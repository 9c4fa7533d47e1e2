#pragma once
// The classic frame's status bar without a display: the message pane and
// the six indicator panes, each sized by the text of its string, and the
// mode picture of pane 1.
#include <string>
#include <vector>

#include "base/types.h"

namespace ui {
class Module;
}

namespace app {

// The picture of the mode pane: two 16-pixel cells, the picture and its mask.
inline constexpr UINT IDB_MODE_PICTURE = 254;
// The pane whose id is this string shows the mode picture.
inline constexpr UINT ID_MODE_PANE = 35039;

class CQorStatusBar {
  public:
    struct Pane {
        UINT id = 0;
        std::string text;
        // The text that sizes the pane (empty for the stretching message
        // pane).
        std::string sizing;
        std::string tip;
    };

    // Pane 0 and one pane per id, sized by the module's strings; false when
    // an indicator has no string.
    bool SetIndicators(const ui::Module& module, const UINT* ids, int count);
    int PaneCount() const { return static_cast<int>(panes_.size()); }
    const Pane& GetPane(int index) const { return panes_.at(index); }
    // False for a pane that does not exist.
    bool SetPaneText(int index, const std::string& text);
    void SetPaneTip(int index, const std::string& tip);
    int CommandToIndex(UINT id) const;

    // The mode-picture flag; the pane is repainted when asked.
    bool SetModeIndicator(bool on, bool redraw);
    bool ModeIndicator() const { return modePicture_; }
    // Counts repaints asked for, so that views and tests see them.
    unsigned Revision() const { return revision_; }
    bool visible = true;

  private:
    std::vector<Pane> panes_;
    bool modePicture_ = false;
    unsigned revision_ = 0;
};

}  // namespace app
