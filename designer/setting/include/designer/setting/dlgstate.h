#pragma once
// What a dialog's controls show, by control id: enabled and shown unless
// set otherwise. The dialogs' models keep it; their views follow it.
#include <map>

#include "ui/types.h"

namespace designer {

class PageControls {
  public:
    bool IsEnabled(UINT id) const;
    bool IsShown(UINT id) const;
    void Enable(UINT id, bool on) { enabled_[id] = on; }
    void Show(UINT id, bool on) { shown_[id] = on; }

  private:
    std::map<UINT, bool> enabled_;
    std::map<UINT, bool> shown_;
};

}  // namespace designer
