/*
 * Converts window placements to and from ten comma-separated numbers: flags, show command,
 * minimized position, maximized position and the normal rectangle. StartShowCommand picks the show
 * command at start-up from a saved placement and the requested one.
 */
#include "app/frame/placement.h"

#include <cstdio>

namespace app {

std::optional<WindowPlacement> ParsePlacement(std::string_view text) {
    const std::string s(text);
    WindowPlacement p;
    long left = 0, top = 0, right = 0, bottom = 0;
    long minX = 0, minY = 0, maxX = 0, maxY = 0;
    int consumed = 0;
    // All ten fields must parse, or there is no result. Any trailing text is ignored. Example:
    // "0,1,-1,-1,-1,-1,10,20,810,620" gives normal rectangle 10,20,810,620.
    if (std::sscanf(s.c_str(), "%u,%u,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld%n", &p.flags, &p.showCmd,
                    &minX, &minY, &maxX, &maxY, &left, &top, &right, &bottom, &consumed) != 10)
        return std::nullopt;
    p.minPosition = CPoint{static_cast<int>(minX), static_cast<int>(minY)};
    p.maxPosition = CPoint{static_cast<int>(maxX), static_cast<int>(maxY)};
    p.normal = CRect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                     static_cast<int>(bottom)};
    return p;
}

std::string FormatPlacement(const WindowPlacement& p) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showCmd,
                  static_cast<int>(p.minPosition.x), static_cast<int>(p.minPosition.y),
                  static_cast<int>(p.maxPosition.x), static_cast<int>(p.maxPosition.y),
                  static_cast<int>(p.normal.left), static_cast<int>(p.normal.top),
                  static_cast<int>(p.normal.right), static_cast<int>(p.normal.bottom));
    return buffer;
}

int StartShowCommand(const WindowPlacement& saved, int requested) {
    constexpr int SW_SHOWNORMAL = 1;
    // Only a normal request gives way to the saved state, and a saved minimized state becomes
    // normal, so the window never starts minimized from a saved state.
    if (requested != SW_SHOWNORMAL) return requested;
    const int show = static_cast<int>(saved.showCmd);
    return show == SW_MINIMIZE || show == SW_SHOWMINIMIZED ? SW_SHOWNORMAL : show;
}

}  // namespace app
