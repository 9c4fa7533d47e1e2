#pragma once
// The window placement kept as "WindowPos" in the section "Settings": ten
// numbers, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d" (flags, show command, minimized
// position, maximized position, normal rectangle).
#include <optional>
#include <string>
#include <string_view>

#include "base/types.h"
#include "ui/types.h"

namespace app {

// The placement flag of a window closed maximized.
inline constexpr UINT WPF_RESTORETOMAXIMIZED = 2;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_HIDE = 0;

struct WindowPlacement {
    UINT flags = 0;
    UINT showCmd = 1;
    CPoint minPosition{-1, -1};
    CPoint maxPosition{-1, -1};
    CRect normal;
    bool operator==(const WindowPlacement&) const = default;
};

// Nullopt unless all ten numbers are there.
std::optional<WindowPlacement> ParsePlacement(std::string_view text);
std::string FormatPlacement(const WindowPlacement& placement);
// The show command to use at start: a saved minimized window opens normal
// when the program starts normally; any other request wins over the saved
// command.
int StartShowCommand(const WindowPlacement& saved, int requested);

}  // namespace app
