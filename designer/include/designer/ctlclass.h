#pragma once
// Registering the control's classes, for hosts that make the control or its
// property pages by their ProgIDs and need none of their types.

namespace designer {
// Writes the library's classes (the control and its two property pages)
// into the settings store with this library's path unless the store names
// them already; true when it does afterwards.
bool RegisterControlClasses();
}  // namespace designer
