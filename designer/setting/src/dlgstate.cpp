/*
 * Records which controls are enabled and shown; a control that was never set counts as both
 * enabled and shown.
 */
#include "designer/setting/dlgstate.h"

namespace designer {

bool PageControls::IsEnabled(UINT id) const {
    auto it = enabled_.find(id);
    return it == enabled_.end() || it->second;
}

bool PageControls::IsShown(UINT id) const {
    auto it = shown_.find(id);
    return it == shown_.end() || it->second;
}

}  // namespace designer
