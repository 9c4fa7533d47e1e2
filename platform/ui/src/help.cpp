/*
 * Keeps the help backend and the folder of help pages in the shared runtime state, and answers
 * context-help requests by opening the page named after the context number through that backend.
 * Help() installs a recording backend when none is set. A missing page or a failed open shows one
 * notice, until ResetHelpNotice clears the flag.
 */
#include "ui/help.h"

#include <sys/stat.h>

#include "runtime.h"
#include "ui/msgbox.h"

namespace ui {

void SetHelpBackend(std::shared_ptr<HelpBackend> backend) {
    ui_runtime::Get().help = std::move(backend);
}

HelpBackend& Help() {
    auto& st = ui_runtime::Get();
    if (!st.help) st.help = std::make_shared<RecordingHelp>();
    return *st.help;
}

void SetHelpFolder(std::string folder) {
    ui_runtime::Get().helpFolder = std::move(folder);
}

const std::string& HelpFolder() {
    return ui_runtime::Get().helpFolder;
}

void ResetHelpNotice() {
    ui_runtime::Get().helpMissingSaid = false;
}

BOOL WinHelp(HWND owner, UINT command, UINT_PTR context) {
    if (command != HELP_CONTEXT) return FALSE;
    auto& st = ui_runtime::Get();
    std::string page;
    if (!st.helpFolder.empty()) {
        page = st.helpFolder;
        if (page.back() != '/') page += '/';
        // The folder gets a slash only when it lacks one, so the folder "docs" with context 42
        // gives "docs/42.html".
        page += std::to_string(context) + ".html";
    }
    struct stat info {};
    if (!page.empty() && ::stat(page.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        Help().OpenPage(page)) {
        return TRUE;
    }
    if (!st.helpMissingSaid) {
        st.helpMissingSaid = true;
        MessageBox(owner, kHelpMissing, "Vantor", MB_OK | MB_ICONINFORMATION);
    }
    return FALSE;
}

}  // namespace ui
