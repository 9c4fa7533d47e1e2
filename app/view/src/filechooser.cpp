/*
 * Supplies the program's file chooser and import chooser as function-local singletons that wrap
 * native dialogs. Each choose method runs a modal dialog and returns nullopt unless the dialog
 * ends with IDOK. On IDOK it copies the chosen path and option states into a plain choice struct.
 * ProgramChooser uses one dialog class for both open and save, and request.open switches the
 * meaning of its read-only and check boxes. ProgramImport offers a CSV dialog with delimiter and
 * header options, and an XML open dialog described by a FileDialogModel.
 */
#include <memory>

#include "app/view/viewhost.h"
#include "dialogs/filedlgs.h"
#include "shared/importdlg.h"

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
        // Save requests always report readOnly false, because the save dialog hides the read-only
        // box.
        choice.readOnly = request.open && dialog.GetReadOnlyPref();
        // The one check box is read through a different getter per mode: edit mode when opening,
        // write-command-file when saving.
        choice.checked =
            (request.open ? dialog.GetEditModeCheck() : dialog.GetWriteCommandFileCheck()) != FALSE;
        return choice;
    }
};

class ProgramImport final : public ImportChooser {
  public:
    std::optional<CsvImportChoice> ChooseCsv() override {
        CQorImportDlg dialog(0, nullptr, DefaultFolder());
        if (dialog.DoModal() != IDOK) return std::nullopt;
        CsvImportChoice choice;
        choice.path = dialog.GetPathName();
        choice.tabSeparated = dialog.IsTabDelimited() != FALSE;
        choice.firstRowHeader = dialog.IsFirstRowHeader() != FALSE;
        return choice;
    }
    std::optional<std::string> ChooseXml() override {
        // The open dialog has no read-only box here.
        FileDialogModel dialog;
        dialog.title = kXmlImportTitle;
        dialog.open = true;
        dialog.folder = DefaultFolder();
        dialog.filters = QtFileFilters(kXmlImportFilter);
        dialog.defaultSuffix = "XML";
        if (RunFileDialog(dialog, nullptr) != IDOK) return std::nullopt;
        return dialog.chosenPath;
    }
};

}  // namespace

ImportChooser& ProgramImportChooser() {
    // The chooser is built on the first call, and every later call returns the same instance.
    static ProgramImport chooser;
    return chooser;
}

FileChooser& ProgramFileChooser() {
    static ProgramChooser chooser;
    return chooser;
}

}  // namespace app
