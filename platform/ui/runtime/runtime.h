#pragma once
// State that exists once per process although the window layer is a static
// library linked into the program and into every deliverable library: the
// window table, the queue of posted messages, the names of registered
// clipboard formats, the modules by name, the installed backends, the capture
// and focus windows and the counts of drawing objects. It lives in the small
// shared library platform_ui_runtime, is made on first use and never
// destroyed (backends of unloaded libraries must not run at exit).
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/types.h"

class CWnd;
namespace ui {
class Module;
class HostFactory;
class ClipboardBackend;
class MessageBoxBackend;
class MenuBackend;
class ImeBackend;
class TextMeasurer;
class Desktop;
class FakeClock;
class ModalLoop;
class HelpBackend;
class DialogRegistry;
}  // namespace ui

namespace ui_runtime {

struct PostedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Drawing objects by kind: pens, brushes, fonts, bitmaps.
inline constexpr int kGdiKinds = 4;

struct State {
    // Windows: only the user-interface thread touches these.
    std::uintptr_t nextWindow = 1;
    std::unordered_map<std::uintptr_t, CWnd*> windows;
    HWND capture = nullptr;
    HWND focus = nullptr;
    // The window that lost the focus while none has it yet: the one the next
    // window to gain it names as the other.
    HWND lostFocus = nullptr;

    // Posted messages may come from any thread.
    std::mutex queueMutex;
    std::deque<PostedMessage> posted;
    std::shared_ptr<void> postWaker;     // the installed backend's wake-up, see ui::SetPostWaker
    std::shared_ptr<void> platformPump;  // see ui::SetPlatformPump

    std::mutex formatMutex;
    std::map<std::string, UINT> clipboardFormats;  // by name, lower-cased
    std::vector<std::string> formatNames;          // index = format - 0xC000

    std::mutex moduleMutex;
    std::map<std::string, std::shared_ptr<ui::Module>> modules;
    std::map<std::string, std::shared_ptr<ui::DialogRegistry>> dialogRegistries;

    std::shared_ptr<ui::HostFactory> hostFactory;
    std::shared_ptr<ui::ClipboardBackend> clipboard;
    std::shared_ptr<ui::MessageBoxBackend> messageBoxes;
    std::shared_ptr<ui::MenuBackend> menus;
    std::shared_ptr<ui::ImeBackend> ime;
    std::shared_ptr<ui::TextMeasurer> measurer;
    std::shared_ptr<ui::Desktop> desktop;
    std::shared_ptr<ui::FakeClock> clock;
    std::shared_ptr<ui::ModalLoop> modal;
    std::shared_ptr<ui::HelpBackend> help;
    std::string helpFolder;
    bool helpMissingSaid = false;

    std::mutex gdiMutex;
    long long gdiCreated[kGdiKinds] = {};
    long long gdiDeleted[kGdiKinds] = {};
};

State& Get();

}  // namespace ui_runtime
