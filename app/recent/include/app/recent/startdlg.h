#pragma once
// The start dialog: a new command file, a connection with the remembered
// settings, or a recent command or macro file, on three tabs. No display:
// its view comes from the installed dialog runner.
#include <string>
#include <vector>

#include "designer/dvantor.h"
#include "dialogs/qordialog2.h"

namespace app {

// The choices, kept as "StartUpCurIndex".
inline constexpr int START_NEW = 0;
inline constexpr int START_REMEMBERED = 1;
inline constexpr int START_COMMAND_FILE = 2;
inline constexpr int START_MACRO_FILE = 3;

class CQorStartDlg : public CQorDialog2 {
  public:
    static constexpr UINT IDD = 345;
    static constexpr int IDC_TABS = 1338;
    static constexpr int IDC_FILES = 1339;
    static constexpr int IDC_NEW_ICON = 1340;
    static constexpr int IDC_REMEMBERED_ICON = 1341;
    static constexpr int IDC_NEW = 1081;
    static constexpr int IDC_REMEMBERED = 1082;
    static constexpr int IDC_SHOW_AT_START = 1052;
    static constexpr int IDC_DETAILS = 1342;
    static constexpr UINT IDI_NEW = 30152;
    static constexpr UINT IDI_REMEMBERED = 30153;
    static constexpr const char* kCaption = "[TOLQ]Vantorスタート";
    static constexpr const char* kTabs[] = {"新規", "コマンド", "マクロ"};
    static constexpr const char* kOtherFiles = "（その他のファイル）";
    static constexpr const char* kFileNotFound = "ファイルが見つかりません。";
    // What a list entry is.
    static constexpr int kCommandEntry = 0;
    static constexpr int kMacroEntry = 1;
    static constexpr int kOtherEntry = 2;

    CQorStartDlg(_DVantor* control, int startChoice, CWnd* parent = nullptr);
    // The recent files the tabs list (empty places are left out).
    void SetRecentFiles(std::vector<std::string> commandFiles, std::vector<std::string> macroFiles);
    // Whether Ctrl is held as the details button is pressed.
    void SetControlDown(bool down) { controlDown_ = down; }

    BOOL OnInitDialog() override;
    void OnItemClicked(int id) override;
    void OnItemSelChange(int id, int index) override;
    void OnOK() override;

    int GetChoice() const { return choice_; }
    BOOL GetShowAtStart() const { return showAtStart_; }
    const std::string& GetSelectedPath() const { return path_; }
    int GetSelectedIndex() const { return index_; }
    int GetTab() const { return tab_; }
    // The kind of each entry of the list.
    const std::vector<int>& EntryKinds() const { return kinds_; }

  private:
    void ShowTab(int tab);
    void CheckRadio(int id);
    void OnDetails();

    _DVantor* control_;
    int startChoice_;
    std::vector<std::string> commandFiles_;
    std::vector<std::string> macroFiles_;
    std::vector<std::string> paths_;
    std::vector<int> kinds_;
    int tab_ = 0;
    bool controlDown_ = false;
    int choice_ = START_NEW;
    BOOL showAtStart_ = TRUE;
    int index_ = -1;
    std::string path_;
};

}  // namespace app
