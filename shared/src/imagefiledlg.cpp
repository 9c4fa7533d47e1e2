/*
 * Shows a Qt open dialog for picking one existing image file. The constructor turns a
 * pipe-separated filter list into Qt name filters and uses the starting path's extension to choose
 * which filter is preselected. DoModal then builds the dialog from that state and, when a file is
 * accepted, keeps its path in chosen_.
 */
#include "shared/imagefiledlg.h"

#include "shared/filedialog.h"

#include <QFileDialog>
#include <QStringList>
#include <filesystem>

#include "text/ascii.h"
#include "ui/qt/qt.h"

namespace {

constexpr std::string_view kWebFilter =
    "GIF および JPEG (*.gif,*.jpg)|*.gif;*.jpg|すべてのファイル (*.*)|*.*||";
constexpr std::string_view kAllFilter =
    "イメージファイル|*.bmp;*.dib;*.jpeg;*.jpg;*.jpe;*.gif|JPEGファイル (*.jpg,*.jpeg)|*.jpg;*."
    "jpeg|GIFファイル (*.gif)|*.gif|すべてのファイル (*.*)|*.*||";

}  // namespace

std::vector<std::string> CImageFileDlg::QtFilters(std::string_view systemFilter) {
    return QtFileFilters(systemFilter);
}

CImageFileDlg::CImageFileDlg(std::string_view title, BOOL bWebImages, std::string_view path, DWORD,
                             CWnd* parent)
    : title_(title), path_(path), parent_(parent) {
    filters_ = QtFilters(bWebImages ? kWebFilter : kAllFilter);
    // The extension keeps its dot and is compared without regard to case, so a path ending in
    // "PHOTO.JPG" gives ".JPG", matches ".jpg" and preselects the second filter.
    std::string ext = std::filesystem::path(std::string(path)).extension().string();
    auto is = [&](std::string_view e) { return EqualsAsciiNoCase(ext, e); };
    // Any other extension keeps the dialog's default, the first filter.
    if (!bWebImages && (is(".jpg") || is(".jpeg"))) initial_ = 1;
}

INT_PTR CImageFileDlg::DoModal() {
    QFileDialog dialog(parent_ ? ui::qt::ClientWidget(parent_) : nullptr,
                       QString::fromStdString(title_));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList filters;
    for (const std::string& f : filters_) filters << QString::fromStdString(f);
    dialog.setNameFilters(filters);
    // QStringList::value gives an empty string for an index past the end, so an index with no
    // filter selects nothing instead of failing.
    dialog.selectNameFilter(filters.value(initial_));
    if (!path_.empty()) dialog.selectFile(QString::fromStdString(path_));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return IDCANCEL;
    chosen_ = dialog.selectedFiles().front().toStdString();
    return IDOK;
}
