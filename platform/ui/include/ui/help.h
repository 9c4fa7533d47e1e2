#pragma once
// The one help service of the process. Help is a folder of local pages, one
// per help context ("<context>.html"); a request opens the page of its
// context through the backend (the desktop's browser in the program, a record
// in tests). When the page is missing the user is told once per process, not
// at every F1.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/types.h"

namespace ui {

// The help command of a context topic (the system's HELP_CONTEXT).
inline constexpr UINT HELP_CONTEXT = 0x0001;

class HelpBackend {
  public:
    virtual ~HelpBackend() = default;
    // Opens an existing local page; false when it could not be shown.
    virtual bool OpenPage(const std::string& path) = 0;
};

// Keeps the pages asked for; the backend until one is installed.
class RecordingHelp : public HelpBackend {
  public:
    bool OpenPage(const std::string& path) override {
        opened_.push_back(path);
        return true;
    }
    const std::vector<std::string>& Opened() const { return opened_; }

  private:
    std::vector<std::string> opened_;
};

void SetHelpBackend(std::shared_ptr<HelpBackend> backend);
HelpBackend& Help();

// The folder of the help pages (none until the program names one).
void SetHelpFolder(std::string folder);
const std::string& HelpFolder();

// The text said once when a page is missing.
inline constexpr std::string_view kHelpMissing = "ヘルプが見つかりません。";

// Shows help for a context (command HELP_CONTEXT): TRUE when its page was
// opened. owner owns the message box of a missing page.
BOOL WinHelp(HWND owner, UINT command, UINT_PTR context);
// Forgets that the missing page was reported (tests).
void ResetHelpNotice();

}  // namespace ui
