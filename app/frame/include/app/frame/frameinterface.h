#pragma once
// The interface every main frame of the program implements. Everything
// outside the frame (the application object, the view) reaches the frame only
// through it; app::GetFrameInterface() is null until a frame exists, and
// callers then skip their call.
#include <string>
#include <vector>

#include "app/startup/commandline.h"
#include "base/types.h"
#include "ui/types.h"

namespace app {

class CVantorView;

// The screens the program shows one at a time.
inline constexpr int SCREEN_MAIN = 0;
inline constexpr int SCREEN_FORM = 1;
inline constexpr int SCREEN_SHEET_FORM = 2;
inline constexpr int SCREEN_RECORD = 3;
inline constexpr int SCREEN_MACRO_RECORD = 4;
inline constexpr int SCREEN_COUNT = 5;

// Targets of the record operations, combined as bit flags.
inline constexpr int RECORD_POSITION = 0x40;
inline constexpr int RECORD_COUNT = 0x80;

// Output destinations of SetOutputKind; any other value is the clipboard.
inline constexpr int OUTPUT_SCREEN = 0;
inline constexpr int OUTPUT_APPLICATION = 1;
inline constexpr int OUTPUT_FILE = 2;

class CFrameInterface {
  public:
    virtual ~CFrameInterface() = default;

    // Shows the new frame once; the result of opening the command line's
    // file, else 0.
    virtual int ShowAtStart(int showCommand, const CVantorCommandLineInfo& info) = 0;
    virtual CVantorView* GetView() = 0;
    virtual void SetScreen(int screen) = 0;
    virtual int GetScreen() const = 0;
    virtual void ApplyModule(BOOL searchOnly) = 0;
    virtual void OnConnected() = 0;
    virtual void OnDisconnected() = 0;
    virtual void UpdateRecentFiles(const std::string& path) = 0;
    // SetRecordPosition moves the record display whatever the targets.
    virtual void SetRecordPosition(int targets, int position) = 0;
    // A count of -1 empties the count display.
    virtual void SetRecordCount(int targets, int count) = 0;
    virtual void EnableRecordInfo(int targets, BOOL enable) = 0;
    virtual BOOL IsRecordInfoEnabled(int target) = 0;
    virtual void UpdateRecordInfo(int targets) = 0;
    virtual void EnableFontSelection(BOOL enable) = 0;
    virtual void SetFontFace(const std::string& face) = 0;
    // In tenths of a point.
    virtual void SetFontSize(int size) = 0;
    virtual void SetQueryRunning(BOOL running) = 0;
    // The drop-down of the screen-switch button: the forms of the current
    // command, the radio mark at a position of the popup (separator counted).
    virtual void ShowScreenMenu(const std::vector<std::string>& forms, int mark) = 0;
    virtual void ClearCommandList() = 0;
    // The index selected, or -1 when no item has that text.
    virtual int SelectCommand(const std::string& name) = 0;
    virtual void AddCommand(const std::string& name, int kind) = 0;
    virtual void RemoveCommand(const std::string& name) = 0;
    virtual BOOL HasPreviousCommand() = 0;
    virtual BOOL HasNextCommand() = 0;
    virtual void SelectPreviousCommand() = 0;
    virtual void SelectNextCommand() = 0;
    virtual void EnableCommandList(BOOL enable) = 0;
    virtual void SetOutputKind(int kind) = 0;
    virtual void SetButtonImage(int commandId, int image) = 0;
    virtual void SetJoinImage(int joinId, int image) = 0;
    virtual void SetPaneText(int pane, const std::string& text, BOOL update) = 0;
    virtual void SetPaneLock(BOOL locked, BOOL update) = 0;
    // The connect button follows the view's state (ribbon frame only).
    virtual void UpdateConnectButton() = 0;
    // The colour of the searching indicator, shown from then on.
    virtual void SetQueryColor(COLORREF color) = 0;
};

}  // namespace app
