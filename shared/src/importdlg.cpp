#include "shared/importdlg.h"

#include "shared/dlghelpers.h"

namespace {

constexpr std::string_view kTitle = "インポート";
constexpr std::string_view kFilter =
    "CSV(カンマ区切り) (*.csv)|*.csv|CSV(タブ区切り) (*.csv)|*.csv||";

}  // namespace

CQorImportDlg::CQorImportDlg(DWORD, CWnd* parent, std::string_view defaultFolder)
    : parent_(parent) {
    title = std::string(kTitle);
    open = true;
    folder = defaultFolder.empty() ? GetMyDocumentsFolder() : std::string(defaultFolder);
    filters = QtFileFilters(kFilter);
    defaultSuffix = "csv";
    // A check box, filled in place: GCC 12 misreads moving a braced
    // temporary's string into the vector as a copy out of bounds
    // (-Warray-bounds) in optimised builds.
    FileDialogControl& header = controls.emplace_back();
    header.id = IDC_IMPORT_HEADER;
    header.text = "先頭行をヘッダーと見なす(&H)";
}

INT_PTR CQorImportDlg::DoModal() {
    return RunFileDialog(*this, parent_);
}

BOOL CQorImportDlg::IsFirstRowHeader() const {
    const FileDialogControl* box = Control(IDC_IMPORT_HEADER);
    return box && box->checked;
}
