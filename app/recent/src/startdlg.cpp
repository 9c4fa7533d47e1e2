/*
 * Runs the start dialog through per-item state: a first tab picks a new or the remembered start,
 * and two tabs list recent command or macro files, each list followed by an entry for other files.
 * ShowTab rebuilds the file list together with paths_ and kinds_, which share its row indexes.
 * OnOK reads the tab, radio and selected row into choice_, index_ and path_ for the caller.
 * SetRecentFiles must come before DoModal, since OnInitDialog fills the starting tab from the
 * stored lists.
 */
#include "app/recent/startdlg.h"

#include <filesystem>

#include "dialogs/filedlgs.h"

namespace app {

CQorStartDlg::CQorStartDlg(_DVantor* control, int startChoice, CWnd* parent)
    : CQorDialog2(IDD, IDD, parent), control_(control), startChoice_(startChoice) {
    caption = kCaption;
    // The show-at-start box starts checked; OnOK turns its state into showAtStart_.
    Item(IDC_SHOW_AT_START).check = BST_CHECKED;
}

void CQorStartDlg::SetRecentFiles(std::vector<std::string> commandFiles,
                                  std::vector<std::string> macroFiles) {
    // Empty slots from the recent-file lists are dropped, so {"/d/a.kqf", "", "/d/b.kqf"} shows
    // two files.
    std::erase(commandFiles, std::string());
    std::erase(macroFiles, std::string());
    commandFiles_ = std::move(commandFiles);
    macroFiles_ = std::move(macroFiles);
}

BOOL CQorStartDlg::OnInitDialog() {
    DlgItemState& tabs = Item(IDC_TABS);
    tabs.list.assign(std::begin(kTabs), std::end(kTabs));
    // Only START_REMEMBERED checks the remembered radio. New and remembered open tab 0, a command
    // file opens tab 1, and every other value, unknown ones included, opens the macro tab.
    CheckRadio(startChoice_ == START_REMEMBERED ? IDC_REMEMBERED : IDC_NEW);
    ShowTab(startChoice_ == START_NEW || startChoice_ == START_REMEMBERED ? 0
            : startChoice_ == START_COMMAND_FILE                          ? 1
                                                                          : 2);
    return TRUE;
}

void CQorStartDlg::CheckRadio(int id) {
    Item(IDC_NEW).check = id == IDC_NEW ? BST_CHECKED : BST_UNCHECKED;
    Item(IDC_REMEMBERED).check = id == IDC_REMEMBERED ? BST_CHECKED : BST_UNCHECKED;
}

void CQorStartDlg::ShowTab(int tab) {
    tab_ = tab;
    Item(IDC_TABS).sel = tab;
    const bool first = tab == 0;
    LONG ignoreMemory = FALSE;
    // The control is asked again on every tab change; with no control, the remembered choice stays
    // shown.
    if (control_) control_->IsIgnoreMemoryConnect(&ignoreMemory);
    Item(IDC_NEW_ICON).visible = first;
    Item(IDC_NEW).visible = first;
    Item(IDC_REMEMBERED_ICON).visible = first && !ignoreMemory;
    Item(IDC_REMEMBERED).visible = first && !ignoreMemory;
    // A hidden choice cannot stay the checked one.
    if (ignoreMemory && Item(IDC_REMEMBERED).check == BST_CHECKED) CheckRadio(IDC_NEW);
    DlgItemState& files = Item(IDC_FILES);
    files.visible = !first;
    // The list, paths_ and kinds_ are cleared and refilled together, so one row index picks the
    // same entry in all three.
    files.list.clear();
    paths_.clear();
    kinds_.clear();
    Item(IDC_DETAILS).enabled = false;
    if (first) {
        files.sel = -1;
        return;
    }
    const bool commands = tab == 1;
    for (const std::string& path : commands ? commandFiles_ : macroFiles_) {
        files.list.push_back(path);
        paths_.push_back(path);
        kinds_.push_back(commands ? kCommandEntry : kMacroEntry);
    }
    // The last row stands for other files: its path is empty and its kind is kOtherEntry.
    files.list.emplace_back(kOtherFiles);
    paths_.emplace_back();
    kinds_.push_back(kOtherEntry);
    // Selecting row 0 also decides whether Details is enabled.
    OnItemSelChange(IDC_FILES, 0);
}

void CQorStartDlg::OnItemSelChange(int id, int index) {
    if (id == IDC_TABS) {
        // Tab indexes outside kTabs are ignored.
        if (index >= 0 && index < static_cast<int>(std::size(kTabs))) ShowTab(index);
        return;
    }
    if (id != IDC_FILES) return;
    DlgItemState& files = Item(IDC_FILES);
    // An index outside the rows clears the selection to -1, which leaves Details disabled.
    files.sel = index >= 0 && index < static_cast<int>(kinds_.size()) ? index : -1;
    // A macro file's details wait for the macro information dialog.
    Item(IDC_DETAILS).enabled =
        files.sel >= 0 && kinds_[static_cast<std::size_t>(files.sel)] == kCommandEntry;
}

void CQorStartDlg::OnItemClicked(int id) {
    switch (id) {
        case IDC_NEW:
        case IDC_REMEMBERED:
            // The radios are kept exclusive by CheckRadio; only other ids reach the base class.
            CheckRadio(id);
            return;
        case IDC_DETAILS:
            OnDetails();
            return;
        default:
            CQorDialog2::OnItemClicked(id);
    }
}

void CQorStartDlg::OnDetails() {
    const int sel = Item(IDC_FILES).sel;
    // Repeats the enabling rule, so a click with no command row selected does nothing.
    if (sel < 0 || kinds_[static_cast<std::size_t>(sel)] != kCommandEntry) return;
    const std::string& path = paths_[static_cast<std::size_t>(sel)];
    std::error_code ec;
    // A missing file, or one whose check fails, gets a message box instead of details.
    if (!std::filesystem::exists(path, ec)) {
        MessageBox(kFileNotFound, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (FileDetailsService* details = GetFileDetailsService())
        details->ShowDetails(path, controlDown_);
}

void CQorStartDlg::OnOK() {
    showAtStart_ = Item(IDC_SHOW_AT_START).check == BST_CHECKED ? TRUE : FALSE;
    if (tab_ == 0) {
        choice_ = Item(IDC_REMEMBERED).check == BST_CHECKED ? START_REMEMBERED : START_NEW;
        index_ = -1;
        path_.clear();
    } else {
        choice_ = tab_ == 1 ? START_COMMAND_FILE : START_MACRO_FILE;
        // index_ counts the other-files row too, so choosing it on a tab with two files gives 2
        // and an empty path_.
        index_ = Item(IDC_FILES).sel;
        path_.clear();
        if (index_ >= 0 && kinds_[static_cast<std::size_t>(index_)] != kOtherEntry)
            path_ = paths_[static_cast<std::size_t>(index_)];
    }
    CQorDialog2::OnOK();
}

}  // namespace app
