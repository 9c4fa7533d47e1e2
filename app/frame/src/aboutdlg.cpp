#include "app/frame/aboutdlg.h"

#include <link.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include <ctime>
#include <fstream>
#include <set>

#include "settings/paths.h"
#include "ui/clipboard.h"
#include "ui/constants.h"

namespace app {

namespace {

// Our modules in the groups of the list.
const std::vector<std::vector<std::string>> kOwnModules = {
    {"vantor", "libVantorCtl.so", "libVantorForm.so", "libQorExSht.so", "libVantorSheet.so"},
    {"libQorCOM.so", "libQorWeb.so", "libQorSecMan.so"},
    {"qorapio.so", "qorapin.so", "qorapid.so", "libQorApi2.so", "libQorApi4AdoNet.so"},
};
// Libraries of the system worth naming when loaded, by the start of their
// names.
const char* const kSystemLibraries[] = {"libQt6Core.so", "libQt6Gui.so", "libQt6Widgets.so",
                                        "libsqlite3.so", "libodbc.so",   "libstdc++.so",
                                        "libc.so"};

// Exact file-name match, in any group.
bool IsOwnModule(const std::string& name) {
    for (const auto& group : kOwnModules)
        for (const auto& own : group)
            if (own == name) return true;
    return false;
}

// The libraries loaded into the process, by file name.
std::map<std::string, std::filesystem::path> LoadedLibraries() {
    std::map<std::string, std::filesystem::path> loaded;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            // Objects without a name, such as the main program's entry, are skipped.
            if (!info->dlpi_name || !*info->dlpi_name) return 0;
            const std::filesystem::path path(info->dlpi_name);
            (*static_cast<std::map<std::string, std::filesystem::path>*>(
                data))[path.filename().string()] = path;
            return 0;
        },
        &loaded);
    return loaded;
}

std::string FileDate(const std::filesystem::path& path) {
    struct stat info {};
    // On a failed stat the date cell stays blank.
    if (::stat(path.c_str(), &info) != 0) return {};
    std::tm local{};
    localtime_r(&info.st_mtime, &local);
    char text[32];
    // Two-digit year, month, day, hours and minutes: 14 characters, well within the 32-byte
    // buffer.
    std::strftime(text, sizeof text, "%y/%m/%d %H:%M", &local);
    return text;
}

}  // namespace

// ---- CModuleVersion

bool CModuleVersion::GetFileVersionInfo(const std::filesystem::path& file) {
    values_.clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    const std::string name = file.filename().string();
    // Own modules get the fixed values without looking at the file name.
    if (IsOwnModule(name)) {
        values_["FileVersion"] = kModuleFileVersion;
        values_["CompanyName"] = kModuleCompany;
        return true;
    }
    // A versioned file name: "libX.so.1.2.3" through its links.
    const std::string real = std::filesystem::canonical(file, ec).filename().string();
    const auto so = real.find(".so.");
    // A failed canonical or an unversioned name leaves values_ empty and returns false.
    if (ec || so == std::string::npos) return false;
    values_["FileVersion"] = real.substr(so + 4);
    return true;
}

std::string CModuleVersion::GetValue(const std::string& name) const {
    const auto it = values_.find(name);
    return it == values_.end() ? std::string() : it->second;
}

// ---- the lists

std::vector<ModuleRow> ProgramModules(const std::filesystem::path& programFolder) {
    const auto loaded = LoadedLibraries();
    std::vector<ModuleRow> rows;
    std::error_code ec;
    for (const auto& group : kOwnModules) {
        for (const auto& name : group) {
            ModuleRow row{name, {}};
            const auto beside = programFolder / name;
            // A copy beside the program wins over a loaded one; with neither, the path stays empty
            // and the row shows only its name.
            if (std::filesystem::exists(beside, ec)) {
                row.path = beside;
            } else if (const auto it = loaded.find(name); it != loaded.end()) {
                row.path = it->second;
            }
            rows.push_back(std::move(row));
        }
    }
    for (const char* prefix : kSystemLibraries) {
        for (const auto& [name, path] : loaded) {
            // A starts-with test; the map is sorted by name, so each prefix adds at most one row,
            // the alphabetically first match.
            if (name.rfind(prefix, 0) == 0) {
                rows.push_back({name, path});
                break;
            }
        }
    }
    return rows;
}

std::string SystemLine() {
    std::string name = "Linux";
    std::ifstream release("/etc/os-release");
    for (std::string line; std::getline(release, line);) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        // Drops the 12 characters of "PRETTY_NAME=" and, below, one pair of surrounding quotes.
        name = line.substr(12);
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            name = name.substr(1, name.size() - 2);
        break;
    }
    utsname u{};
    // Without uname only the distribution name is shown; without os-release the name stays
    // "Linux".
    if (uname(&u) == 0) name += std::string(" ") + u.release;
    return name;
}

// ---- CAboutDlg

CAboutDlg::CAboutDlg(BOOL searchOnly, CWnd* parent)
    : CQorDialog2(IDD_ABOUTBOX, kAboutHelpContext, parent),
      useText_(searchOnly ? "検索用" : "検索・更新用") {
    caption = kAboutCaption;
}

BOOL CAboutDlg::OnInitDialog() {
    // Data already set by the caller is kept and not gathered again.
    if (modules.empty()) modules = ProgramModules(GetModuleFolder());
    if (systemLine.empty()) systemLine = SystemLine();
    columns_ = {"ファイル名", "バージョン", "日付", "製造元"};
    rows_.clear();
    for (const ModuleRow& m : modules) {
        // Four cells, matching columns_; version and maker stay empty unless version info is
        // found.
        std::vector<std::string> row = {m.name, "", "", ""};
        CModuleVersion version;
        if (!m.path.empty() && version.GetFileVersionInfo(m.path)) {
            row[1] = version.GetValue("FileVersion");
            row[3] = version.GetValue("CompanyName");
        }
        // The date is filled whenever a path is known, even without version info.
        if (!m.path.empty()) row[2] = FileDate(m.path);
        rows_.push_back(std::move(row));
    }
    Item(IDC_ABOUT_VERSION).text = kProductVersionText;
    Item(IDC_ABOUT_USE).text = "[" + useText_ + "]";
    Item(IDC_ABOUT_MAKER).text = "TOLQ";
    Item(IDC_ABOUT_NOTICE).text =
        "この製品は著作権法および国際条約により保護されています。\n"
        "この製品の全部または一部を無断で複製したり、無断で複製物を頒布すると、著作権の侵害と"
        "なりますのでご注意ください。";
    ShowView();
    return TRUE;
}

void CAboutDlg::ShowView() {
    // The notice and its separator take the list's place.
    Item(IDC_ABOUT_SEPARATOR).visible = noticeShown_;
    Item(IDC_ABOUT_NOTICE).visible = noticeShown_;
    Item(IDC_ABOUT_LIST).visible = !noticeShown_;
    NotifyView();
}

void CAboutDlg::OnIconClicked(bool ctrl) {
    // Plain clicks do nothing; only a Ctrl-click toggles.
    if (!ctrl) return;
    noticeShown_ = !noticeShown_;
    ShowView();
}

std::string CAboutDlg::CopyText() const {
    // Every cell, including the last, is followed by a tab, and each line ends in CRLF.
    std::string text = systemLine + "\r\n";
    for (const auto& row : rows_) {
        for (const auto& cell : row) text += cell + "\t";
        text += "\r\n";
    }
    return text;
}

void CAboutDlg::OnCopy() {
    // If the clipboard cannot be opened nothing is copied.
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    SetClipboardData(CF_TEXT, CopyText());
    CloseClipboard();
}

}  // namespace app
