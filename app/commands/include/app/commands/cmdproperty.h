#pragma once
// The property sheet of the command file the control has open: the command
// page (the database name and a tree of the commands with their tables and
// forms) and the user page (author, comment, password, the flag that forbids
// adding tables). Values come from and go to the control's properties.
#include <string>
#include <vector>

#include "core/commandfile.h"
#include "designer/dvantor.h"
#include "dialogs/qordialog2.h"

inline constexpr UINT IDS_CMD_PROPERTIES = 35051;
inline constexpr UINT IDD_CMD_COMMAND_PAGE = 309;
inline constexpr UINT IDD_CMD_USER_PAGE = 312;
inline constexpr int IDC_DBNAME_LABEL = 1275;
inline constexpr int IDC_DBNAME = 1045;
inline constexpr int IDC_COMMAND_TREE = 1038;
inline constexpr int IDC_AUTHOR = 1143;
inline constexpr int IDC_COMMENT = 1039;
inline constexpr int IDC_FILE_PASSWORD = 1096;
inline constexpr int IDC_HIDE_TREE = 1225;
inline constexpr int IDC_CHANGE_PASSWORD = 1085;
// The tree's pictures: a strip of six 16-pixel images.
inline constexpr UINT IDB_COMMAND_TREE = 200;

// One node of a command tree with its images (normal, selected).
struct CmdTreeNode {
    std::string text;
    int image = 0;
    int selectedImage = 0;
    std::vector<CmdTreeNode> children;
};

// The tree of a command file: the root, then each command in file order
// holding "使用している表" with its tables and "フォーム" with its forms and
// then its condition-input forms. E_POINTER when the file does not give a
// command it names.
HRESULT BuildCommandTree(ICommandFile* file, const std::string& rootText, CmdTreeNode& root);

// The word for the server of the control's database kind; kinds without one
// speak of the database.
std::string ServerTerm(_DVantor* control);
// "%1名(&N)" with the word.
std::string DbNameLabel(const std::string& term);

// Said, with no sheet, of a file that does not give what it lists.
inline constexpr char kCommandFileUnreadable[] = "コマンドファイルを読み込めません。";

// The placeholder the password field shows when the file has one.
inline constexpr char kPasswordPlaceholder[] = "11111111";

// Takes the page's database name (field 1045) into name; an empty one is
// refused with "%1名を入力してください。" in the word of the control's kind and
// the focus goes back to the field.
BOOL TakeDbName(CQorPropertyPage& page, _DVantor* control, std::string& name);

class CCmdPropertySheet : public CQorPropertySheet {
  public:
    explicit CCmdPropertySheet(CWnd* parent = nullptr);
};

class CCmdCommandPage : public CQorPropertyPage {
  public:
    explicit CCmdCommandPage(_DVantor* control);
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void OnOK() override;
    const CmdTreeNode& Tree() const { return tree_; }
    // What went wrong reading the file for the tree; S_OK when nothing did.
    HRESULT TreeResult() const { return treeResult_; }

  private:
    _DVantor* control_;
    std::string dbName_;
    CmdTreeNode tree_;
    HRESULT treeResult_ = S_OK;
};

class CCmdUserInfoPage : public CQorPropertyPage {
  public:
    static constexpr int kAuthorLimit = 128;
    static constexpr int kPasswordLimit = 16;
    static constexpr int kCommentLimit = 1024;

    explicit CCmdUserInfoPage(_DVantor* control);
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void OnOK() override;
    void OnItemText(int id, std::string_view text) override;
    void OnItemClicked(int id) override;
    bool IsModified() const { return modified_; }

  private:
    _DVantor* control_;
    std::string author_;
    std::string comment_;
    std::string password_;
    LONG hideTree_ = FALSE;
    bool modified_ = false;
};
