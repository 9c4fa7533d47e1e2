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
    controls.push_back(
        {IDC_IMPORT_HEADER, "先頭行をヘッダーと見なす(&H)", false, true, true, false});
}

INT_PTR CQorImportDlg::DoModal() {
    return RunFileDialog(*this, parent_);
}

BOOL CQorImportDlg::IsFirstRowHeader() const {
    const FileDialogControl* box = Control(IDC_IMPORT_HEADER);
    return box && box->checked;
}
