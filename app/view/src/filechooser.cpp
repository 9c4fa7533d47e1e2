#include <memory>

#include "app/view/viewhost.h"
#include "dialogs/filedlgs.h"

namespace app {

namespace {

class ProgramChooser final : public FileChooser {
  public:
    std::optional<FileChoice> Choose(const FileRequest& request) override {
        // Only the open dialog offers opening read-only.
        CQorFileDialog dialog(request.open ? TRUE : FALSE, request.title, request.initialPath,
                              request.open ? 0 : CQorFileDialog::kHideReadOnly, nullptr,
                              request.checked ? TRUE : FALSE,
                              !request.open && request.checked ? TRUE : FALSE);
        dialog.ShowOption(request.showCheck ? TRUE : FALSE);
        if (dialog.DoModal() != IDOK) return std::nullopt;
        FileChoice choice;
        choice.path = dialog.GetPathName();
        choice.readOnly = request.open && dialog.GetReadOnlyPref();
        choice.checked =
            (request.open ? dialog.GetEditModeCheck() : dialog.GetWriteCommandFileCheck()) != FALSE;
        return choice;
    }
};

}  // namespace

FileChooser& ProgramFileChooser() {
    static ProgramChooser chooser;
    return chooser;
}

}  // namespace app
