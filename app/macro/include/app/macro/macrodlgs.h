#pragma once
// The macro editor's dialogs without a display: the file's general and
// design pages, the file details with their tree, a macro's properties, the
// add dialog and the arrange dialog. Each keeps its controls' state in the
// dialog base; the editor and the file dialogs show them modally.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/macro/macrofile.h"
#include "dialogs/qordialog2.h"
#include "shared/cmdcombo.h"
#include "ui/treectrl.h"

namespace app {

class CMacroDesignData;

// Texts shared by the editor and its dialogs.
inline constexpr char kMacroNameMissing[] = "マクロ名が入力されていません。";
inline constexpr char kChooseCommand[] = "コマンドを選択してください。";
inline constexpr char kNameInUse[] = "'%1'この名前は既に使用されています。";
inline constexpr char kSilentRefusesScreen[] =
    "画面出力を含むマクロが存在する場合、サイレントモードには設定できません。";
inline constexpr char kSilentRefusesScreenCommand[] =
    "サイレントモードの場合、画面出力のコマンドを設定できません。";
inline constexpr char kCommandFileFilter[] =
    "Vantorコマンドファイル(*.kqf)|*.kqf|すべてのファイル (*.*)|*.*||";
inline constexpr char kLogFileFilter[] =
    "ログファイル(*.log)|*.log|テキストファイル(*.txt)|*.txt|すべてのファイル (*.*)|*.*||";

// The processing modes as the lists show them (index = CommandTypeEnum).
inline constexpr const char* kProcessModeNames[] = {"検索", "挿入", "キー削除", "キー更新"};

// Asks for a path with an open-file dialog; the real one runs the program's
// Qt file dialog. Tests answer it.
class PathChooser {
  public:
    virtual ~PathChooser() = default;
    // filter: the system's form; nothing when cancelled.
    virtual std::optional<std::string> ChooseOpen(const std::string& title,
                                                  const std::string& initial,
                                                  const std::string& filter,
                                                  const std::string& defaultExt) = 0;
};
void SetPathChooser(PathChooser* chooser);
// The captions of the pages and sheets in the program's strings.
void AddMacroStrings();  // null: the program's
PathChooser& Paths();

// ---- the tree of a macro file (item data: root, macro, step)

inline constexpr std::uintptr_t kMacroItemRoot = 0;
inline constexpr std::uintptr_t kMacroItemMacro = 1;
inline constexpr std::uintptr_t kMacroItemStep = 2;
inline constexpr UINT IDB_MACRO_TREE = 284;

class CMacroTreeCtrl : public CTreeCtrl {
  public:
    // The images of bitmap 284: file, open file, macro, (unused), step.
    void SetupImages();

    // The drag of a macro item: begin over an item, move over others, drop.
    void BeginItemDrag(HTREEITEM item);
    void DragOver(HTREEITEM item);
    void EndItemDrag();
    bool IsDragging() const { return dragging_; }
    HTREEITEM DropTarget() const { return dropTarget_; }

    // The window with its styles (editable labels or not); a view makes it
    // before the dialog opens so that it can hold the tree's widget.
    void CreateWindowOnce(bool editLabels);

    // Copies item and everything below it under parent, sorted; returns the
    // copy.
    HTREEITEM CopyBranch(HTREEITEM item, HTREEITEM parent);

    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;

  protected:
    BOOL OnReflectNotify(NMHDR* hdr, LRESULT* result) override;

  private:
    CImageList images_;
    bool dragging_ = false;
    HTREEITEM dragged_ = nullptr;
    HTREEITEM dropTarget_ = nullptr;
};

// Fills the chain of steps below a page under item (the editor's and the
// details dialog's trees).
void InsertCommandItems(CMacroFile& file, CTreeCtrl& tree, HTREEITEM item, IPage* page);

// ---- the file's property pages

inline constexpr UINT IDS_MACRO_FILE_PROPERTIES = 35090;
inline constexpr UINT IDS_MACRO_OPTIONS_CAPTION = 35112;
// Shown in the password edit in place of the password.
inline constexpr char kPasswordPlaceholder[] = "********";

class CMacroFileGeneralPage : public CQorPropertyPage {
  public:
    static constexpr UINT IDD = 296;
    static constexpr int IDC_COMMAND_FILE = 1332;
    static constexpr int IDC_COMMAND_BROWSE = 1110;
    static constexpr int IDC_EXEC_MODE = 1299;
    static constexpr int IDC_TERMINATE = 1300;
    static constexpr int IDC_SAVE_LOG = 1318;
    static constexpr int IDC_LOG_FILE = 1319;
    static constexpr int IDC_LOG_BROWSE = 1109;
    static constexpr int IDC_SERVER_LABEL = 1336;
    static constexpr int IDC_SERVER = 1043;
    static constexpr int IDC_USER_LABEL = 1337;
    static constexpr int IDC_USER = 1143;
    static constexpr int IDC_PASSWORD = 1096;
    static constexpr int IDC_AUTO_LOGON = 1295;

    CMacroFileGeneralPage(CMacroFile& file, _DVantor& control);
    BOOL OnInitDialog() override;
    void OnItemClicked(int id) override;
    void OnItemText(int id, std::string_view text) override;
    void OnItemSelChange(int id, int index) override;
    void OnOK() override;
    // Writes the page's values into the file; false when the new logon was
    // refused.
    bool ApplyToFile(CMacroFile& file);
    bool LogonChanged() const { return logonChanged_; }

  private:
    void FollowSaveLog();
    CMacroFile& file_;
    _DVantor& control_;
    int execMode_ = 0;
    int autoLogon_ = 0;
    int terminate_ = 0;
    std::string logPath_;
    int saveLog_ = 0;
    std::string commandFile_;
    std::string server_;
    std::string user_;
    std::string password_;
    bool logonChanged_ = false;
};

class CMacroFileDesignPage : public CQorPropertyPage {
  public:
    static constexpr UINT IDD = 1545;
    static constexpr int IDC_TITLE = 1321;
    static constexpr int IDC_TYPE = 1322;
    static constexpr int IDC_ROWS = 1312;
    static constexpr int IDC_COLUMNS = 1313;
    static constexpr int IDC_ROWS_SPIN = 1310;
    static constexpr int IDC_COLUMNS_SPIN = 1311;
    static constexpr int IDC_ROWS_LABEL = 1316;
    static constexpr int IDC_COLUMNS_LABEL = 1315;
    static constexpr int IDC_DIRECTION_LABEL = 1317;
    static constexpr int IDC_DIRECTION = 1314;

    // captionId 0 keeps the template's "デザイン".
    CMacroFileDesignPage(CMacroFile& file, UINT captionId);
    // Defaults mode edits the program's defaults for new files.
    void SetDefaultsMode(CMacroDesignData* defaults) { defaults_ = defaults; }
    bool IsDefaultsMode() const { return defaults_ != nullptr; }
    bool IsModified() const { return modified_; }
    BOOL OnInitDialog() override;
    void OnItemText(int id, std::string_view text) override;
    void OnItemSelChange(int id, int index) override;
    void OnOK() override;
    void ApplyToFile(CMacroFile& file);

  private:
    void EnableArrangement(bool enable);
    void ReadControls();
    std::string title_;
    int columns_ = 1;
    int rows_ = 1;
    int direction_ = 0;
    int type_ = 0;
    CMacroDesignData* defaults_ = nullptr;
    bool modified_ = false;
};

// The file's property sheet: the general page, then the design page,
// written into the file after OK.
INT_PTR ShowMacroFileProperties(CMacroFile& file, _DVantor& control, CWnd* parent);

// ---- the file details dialog

class CMacroFileInfoDlg : public CQorDialog2 {
  public:
    static constexpr UINT IDD = 349;
    static constexpr int IDC_TREE = 1298;
    static constexpr int IDC_COMMAND_FILE = 1332;
    static constexpr int IDC_COMMAND_BROWSE = 1110;
    static constexpr int IDC_SERVER_LABEL = 1336;
    static constexpr int IDC_SERVER = 1043;

    CMacroFileInfoDlg(const std::string& path, CMacroFile& file, _DVantor& control,
                      CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnItemClicked(int id) override;
    void OnOK() override;
    CMacroTreeCtrl& Tree() { return tree_; }

  private:
    CMacroTreeCtrl tree_;
    std::string commandFile_;
    std::string server_;
    CMacroFile& file_;
    _DVantor& control_;
    std::string path_;
};

// Shows the details of a macro file from the file dialogs' details button.
void ShowMacroFileDetails(const std::string& path, _DVantor& control);

// ---- a macro's or step's properties

class CMacroPropertyDlg : public CQorDialog2 {
  public:
    static constexpr UINT IDD = 291;
    static constexpr int IDC_NAME = 1306;
    static constexpr int IDC_COMMAND = 1037;
    static constexpr int IDC_OUTPUT = 1307;
    static constexpr int IDC_MODE = 1038;
    static constexpr int IDC_CARRY_OVER = 1352;

    CMacroPropertyDlg(IPage* page, _DVantor& control, CWnd* parent = nullptr);
    // Set before showing when the page has a following step.
    void SetModeLocked(bool locked) { modeLocked_ = locked; }
    BOOL OnInitDialog() override;
    void OnItemSelChange(int id, int index) override;
    void OnOK() override;
    const std::string& GetName() const { return name_; }
    int GetProcessMode() const { return mode_; }
    int GetCarryOver() const { return carryOver_; }

  private:
    std::string name_;
    std::string commandName_;
    std::string output_;
    int mode_ = 0;
    int carryOver_ = 0;
    _DVantor& control_;
    int autoRun_ = 0;
    bool modeLocked_ = false;
};

// ---- adding a macro

// Fills a command combo and the list its view shows with the control's
// commands and their kinds, in the control's order.
void FillCommandCombo(_DVantor& control, CCmdComboBox& combo, DlgItemState& item);

// The label of where a command's output goes, as the add dialog shows it.
std::string OutputLabelOf(LONG kind, LONG detail);

class CMacroAddDlg : public CQorDialog2 {
  public:
    static constexpr UINT IDD = 1539;
    static constexpr int IDC_NAME = 1306;
    static constexpr int IDC_COMMAND = 1036;
    static constexpr int IDC_OUTPUT = 1293;
    static constexpr int IDC_MODE = 1037;

    CMacroAddDlg(_DVantor& control, CMacroFile& file, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnItemSelChange(int id, int index) override;
    void OnOK() override;
    const std::string& GetMacroName() const { return name_; }
    const std::string& GetCommandName() const { return command_; }
    int GetProcessMode() const { return mode_; }
    CCmdComboBox& Commands() { return commands_; }

  private:
    _DVantor& control_;
    CMacroFile& file_;
    CCmdComboBox commands_;
    std::string name_;
    std::string command_;
    int mode_ = 0;
};

// ---- arranging the macros

class CMacroArrangeDlg : public CQorDialog2 {
  public:
    static constexpr UINT IDD = 281;
    static constexpr int IDC_LIST = 1302;
    static constexpr int IDC_TOP = 1072;
    static constexpr int IDC_UP = 1135;
    static constexpr int IDC_DOWN = 1055;
    static constexpr int IDC_BOTTOM = 1132;
    static constexpr int IDC_REMOVE = 1049;

    explicit CMacroArrangeDlg(CMacroFile& file, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnItemClicked(int id) override;
    void OnItemSelChange(int id, int index) override;
    // A drag in the list: the entry at from goes to index to.
    void MoveEntry(int from, int to);
    void OnOK() override;
    const std::vector<LONG>& Ids() const { return ids_; }

  private:
    void ShowList(int selection);
    void EnableButtons();
    CMacroFile& file_;
    std::vector<std::string> titles_;
    std::vector<LONG> ids_;
};

}  // namespace app
