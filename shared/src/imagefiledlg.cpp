#include "shared/imagefiledlg.h"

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

std::vector<std::string_view> SplitBars(std::string_view s) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == '|') {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

std::string Upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

}  // namespace

std::vector<std::string> CImageFileDlg::QtFilters(std::string_view systemFilter) {
    std::vector<std::string> out;
    std::vector<std::string_view> parts = SplitBars(systemFilter);
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty()) break;  // the closing "||"
        std::string patterns(parts[i + 1]);
        for (char& c : patterns) {
            if (c == ';') c = ' ';
        }
        std::string joined;
        std::size_t start = 0;
        while (start <= patterns.size()) {
            std::size_t end = patterns.find(' ', start);
            if (end == std::string::npos) end = patterns.size();
            std::string one = patterns.substr(start, end - start);
            if (!one.empty()) {
                if (one == "*.*") {
                    // Every file, with a dot in its name or not.
                    joined += joined.empty() ? "*" : " *";
                } else {
                    joined += (joined.empty() ? "" : " ") + one;
                    if (Upper(one) != one) joined += " " + Upper(one);
                }
            }
            start = end + 1;
        }
        out.push_back(std::string(parts[i]) + " (" + joined + ")");
    }
    return out;
}

CImageFileDlg::CImageFileDlg(std::string_view title, BOOL bWebImages, std::string_view path, DWORD,
                             CWnd* parent)
    : title_(title), path_(path), parent_(parent) {
    filters_ = QtFilters(bWebImages ? kWebFilter : kAllFilter);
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
    dialog.selectNameFilter(filters.value(initial_));
    if (!path_.empty()) dialog.selectFile(QString::fromStdString(path_));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return IDCANCEL;
    chosen_ = dialog.selectedFiles().front().toStdString();
    return IDOK;
}
