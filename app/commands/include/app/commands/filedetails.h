#pragma once
// The details of a command file that is not open, from the file dialogs'
// details button: a sheet with the command page (the file's database name,
// the tree of its commands, and with Ctrl held the schema rename) and the
// read-only user page. OK writes a changed name and a rename straight into
// the file through the control.
#include <string>

#include "app/commands/cmdproperty.h"
#include "core/commandfile.h"
#include "designer/dvantor.h"
#include "dialogs/filedlgs.h"
#include "dialogs/qordialog2.h"

inline constexpr UINT IDS_FILE_DETAILS = 35069;
inline constexpr UINT IDD_FILE_COMMAND_PAGE = 319;
inline constexpr UINT IDD_FILE_USER_PAGE = 321;
inline constexpr int IDC_RENAME_SCHEMA = 1355;

// The schema (owner) rename dialog: the current and the new name, both in
// capitals as they are typed.
class CRenameSchemaDlg : public CQorDialog2 {
  public:
    static constexpr UINT IDD = 358;
    static constexpr int IDC_CURRENT = 1356;
    static constexpr int IDC_NEW = 1357;
    static constexpr const char* kCaption = "スキーマ／オーナー名の変更";

    explicit CRenameSchemaDlg(CWnd* parent = nullptr);
    void SetCurrentName(const std::string& name);
    void SetNewName(const std::string& name);
    const std::string& CurrentName() const { return current_; }
    const std::string& NewName() const { return new_; }

    BOOL OnInitDialog() override;
    void OnItemText(int id, std::string_view text) override;
    void OnOK() override;

  private:
    std::string current_;
    std::string new_;
};

class CFileCommandInfoPage : public CQorPropertyPage {
  public:
    // policySource: the program has a policy source, whose data sources
    // name the databases.
    CFileCommandInfoPage(_DVantor* control, ICommandFile* file, std::string path,
                         bool policySource);
    // Shows button 1355 (Ctrl was held as the sheet opened).
    void ShowRenameButton(bool show) { showRename_ = show; }
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void OnItemClicked(int id) override;
    void OnOK() override;

    const CmdTreeNode& Tree() const { return tree_; }
    // What went wrong reading the file for the tree; S_OK when nothing did.
    HRESULT TreeResult() const { return treeResult_; }
    const std::string& OldSchema() const { return oldSchema_; }
    const std::string& NewSchema() const { return newSchema_; }

  private:
    _DVantor* control_;
    std::string path_;
    bool policySource_;
    bool showRename_ = false;
    std::string storedName_;
    std::string dbName_;
    std::string oldSchema_;
    std::string newSchema_;
    CmdTreeNode tree_;
    HRESULT treeResult_ = S_OK;
};

class CFileUserInfoPage : public CQorPropertyPage {
  public:
    explicit CFileUserInfoPage(ICommandFile* file);
    BOOL OnInitDialog() override;

  private:
    std::string author_;
    std::string comment_;
};

// The details button of the program's file dialogs for command files: the
// file is read through the control (its password asked there); a file it
// cannot read, or one that does not give what it lists, is said in a
// message and shows no sheet. Macro files show nothing here: the
// program shows their own details dialog.
class CommandFileDetails : public FileDetailsService {
  public:
    CommandFileDetails(_DVantor* control, bool policySource)
        : control_(control), policySource_(policySource) {}
    void ShowDetails(const std::string& path, bool extended) override;

  private:
    _DVantor* control_;
    bool policySource_;
};
