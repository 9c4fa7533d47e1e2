#pragma once
// The about box: the product and its version, the use the program is set up
// for, and a hidden list of the program's modules and the libraries they
// load, with versions, dates and makers, which can be copied with the
// system's line.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dialogs/qordialog2.h"

namespace app {

inline constexpr UINT IDD_ABOUTBOX = 300;
inline constexpr UINT IDC_ABOUT_ICON = 1343;
inline constexpr UINT IDC_ABOUT_VERSION = 1346;
inline constexpr UINT IDC_ABOUT_MAKER = 1390;
inline constexpr UINT IDC_ABOUT_USE = 1043;
inline constexpr UINT IDC_ABOUT_SEPARATOR = 1230;
inline constexpr UINT IDC_ABOUT_NOTICE = 1344;
inline constexpr UINT IDC_ABOUT_LIST = 1345;
inline constexpr UINT IDR_FILEINFO_MENU = 353;
inline constexpr UINT ID_FILEINFO_COPY = 30198;
inline constexpr UINT kAboutHelpContext = 0x10000;

inline constexpr char kAboutCaption[] = "Vantorのバージョン情報";
inline constexpr char kProductVersionText[] = "Vantor Version 12.0";
// The version and maker our own modules carry.
inline constexpr char kModuleFileVersion[] = "12.0.0.0";
inline constexpr char kModuleCompany[] = "TOLQ";

// The version record of a module file: our own modules carry the program's
// build constants; a library of the system is known by the version in its
// file name ("libQt6Core.so.6.4.2" is 6.4.2).
class CModuleVersion {
  public:
    // False when the file has no version: then every value is empty.
    bool GetFileVersionInfo(const std::filesystem::path& file);
    // "FileVersion" or "CompanyName"; empty when unknown.
    std::string GetValue(const std::string& name) const;

  private:
    std::map<std::string, std::string> values_;
};

// One module of the list: the name shown and where it was found.
struct ModuleRow {
    std::string name;
    std::filesystem::path path;  // empty when not found
};

// Our modules by group (program and controls, the object libraries, the
// drivers), then the libraries of the system the process loaded; each found
// next to the program or among the loaded libraries.
std::vector<ModuleRow> ProgramModules(const std::filesystem::path& programFolder);
// The system's line: "<name from os-release> <kernel release>".
std::string SystemLine();

class CAboutDlg : public CQorDialog2 {
  public:
    CAboutDlg(BOOL searchOnly, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // A click on the icon switches between the notice and the list while
    // Ctrl is held.
    void OnIconClicked(bool ctrl);
    // "コピー(&C)" of the list's menu: the system's line, then each row's
    // cells each followed by a tab, lines ended by "\r\n".
    std::string CopyText() const;
    void OnCopy();

    // Cells of the list, four per row.
    const std::vector<std::vector<std::string>>& Rows() const { return rows_; }
    const std::vector<std::string>& Columns() const { return columns_; }
    bool NoticeShown() const { return noticeShown_; }
    const std::string& UseText() const { return useText_; }

    // Where the modules are looked for (tests put their own).
    std::vector<ModuleRow> modules;
    std::string systemLine;

  private:
    void ShowView();

    std::string useText_;
    bool noticeShown_ = true;
    std::vector<std::string> columns_;
    std::vector<std::vector<std::string>> rows_;
};

}  // namespace app
