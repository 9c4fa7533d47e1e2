#pragma once
// The macro editor without a display: one macro file shown as a tree (the
// file, its macros, each macro's staircase of steps), the commands of its
// toolbar and context menus enabled from one rule table, label editing that
// restarts with the refused text, and the file commands with their
// questions. Every change goes straight into the macro file.
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "app/macro/macrodlgs.h"
#include "app/macro/macrofile.h"
#include "dialogs/qordialog2.h"

namespace app {

class CGeneralData;
class CMacroDesignData;

// Commands of the editor.
inline constexpr UINT ID_MACRO_NEW = 30160;
inline constexpr UINT ID_MACRO_OPEN = 30161;
inline constexpr UINT ID_MACRO_FILE_PROPERTIES = 30162;
inline constexpr UINT ID_MACRO_SAVE = 30163;
inline constexpr UINT ID_MACRO_SAVE_AS = 30164;
inline constexpr UINT ID_MACRO_ITEM_PROPERTIES = 30168;
inline constexpr UINT ID_MACRO_ADD_MACRO = 30169;
inline constexpr UINT ID_MACRO_ADD_STEP = 30170;
inline constexpr UINT ID_MACRO_ARRANGE = 30171;
inline constexpr UINT ID_MACRO_PROPERTIES = 30185;
inline constexpr UINT ID_MACRO_DELETE = 30196;
inline constexpr UINT ID_MACRO_ADD = 30197;
inline constexpr UINT IDR_MACRO_EDIT_TOOLBAR = 30158;
inline constexpr UINT IDR_MACRO_ROOT_MENU = 277;
inline constexpr UINT IDR_MACRO_ITEM_MENU = 278;
// The queued restart of a refused label edit.
inline constexpr UINT WM_MACRO_RESTART_EDIT = 0x7FFF;
// The most macros the editor adds to a file.
inline constexpr int kMaxEditorMacros = 50;

inline constexpr char kNewMacroFileTitle[] = "新しいマクロファイル";
inline constexpr char kMacroEditCaption[] = "Vantor マクロ編集";
inline constexpr char kMacroLimit[] = "マクロを追加できません。最大数は %1です。";
inline constexpr char kNotSearchMode[] = "検索モード以外のコマンドには追加できません。";
inline constexpr char kDisplayNameMissing[] = "表示名が入力されていません。";
inline constexpr char kAskDelete[] = "削除します。よろしいですか？";
inline constexpr char kFileMissing[] = "指定したファイルは存在しません。";
inline constexpr char kNotMacroFile[] =
    "指定されたファイルはVantorのマクロファイルではありません。";
inline constexpr char kOtherCommandFile[] =
    "開こうとしているマクロが参照しているコマンドファイルは現在開かれているコマンドファイルではあ"
    "りません。";
inline constexpr char kAskSaveChanges[] = "%1は変更されています。ファイルに保存しますか？";

// The items of a toolbar or menu: command ids, 0 for a separator.
const std::vector<UINT>& MacroEditToolbar();
const std::vector<UINT>& MacroRootMenu();
const std::vector<UINT>& MacroItemMenu();
// A command's menu text ("" for an id not the editor's).
const char* MacroEditCommandText(UINT id);

// What the editor asks of the program: its settings, the recent list, the
// file dialog of macro files and the step wizard.
class MacroEditHost {
  public:
    virtual ~MacroEditHost() = default;
    // Save mode: the proposed name; include is the box "コマンドファイルを
    // 含める(&I)". Nothing when cancelled.
    virtual std::optional<std::string> ChooseMacroFile(bool open, const std::string& name,
                                                       bool* include) = 0;
    virtual void AddToRecentFileList(const std::string& path) = 0;
};

// A step the wizard asked for.
struct MacroStepAnswer {
    std::string displayName;
    std::string commandName;
    int processMode = 0;
    int autoRun = 0;
    int carryOver = 0;
    CRelationDataArray relations;
};

class CMacroEditDlg : public CQorDialog2, public TreeListener {
  public:
    static constexpr UINT IDD = 276;
    static constexpr int IDC_TREE = 1298;

    CMacroEditDlg(_DVantor& control, CMacroFile& file, CGeneralData& general,
                  const CMacroDesignData& design, MacroEditHost& host, CWnd* parent = nullptr);
    ~CMacroEditDlg() override;

    void SetReadOnly(BOOL readOnly) { readOnly_ = readOnly != FALSE; }
    // The opener's path of a file it shows read-only.
    void SetPathName(const std::string& path) { path_ = path; }
    BOOL IsModified() { return file_.IsModified(); }

    BOOL OnInitDialog() override;
    void OnOK() override { Close(); }
    void OnCancel() override { Close(); }

    // The commands: the rule table, then the action.
    bool IsCommandEnabled(UINT id) const;
    // 30170 in the context menu of an item that has a child is grayed.
    bool IsMenuItemGrayed(UINT menu, UINT id) const;
    void OnCommand(UINT id);
    // A right click on the tree at an item (null: beside all items): the
    // item is selected and its menu id answered (0: none).
    UINT ContextMenuFor(HTREEITEM item);

    // Label editing (the tree's listener).
    BOOL OnTreeBeginLabelEdit(HTREEITEM item) override;
    BOOL OnTreeEndLabelEdit(HTREEITEM item, const std::string* text) override;
    void OnTreeBeginDrag(HTREEITEM item) override;
    void OnTreeContextMenu(CPoint screen) override;
    // Delivers the queued restarts; the view drains them after the edit
    // closed, tests call it.
    int DispatchPosted();
    void SetPostNotify(std::function<void()> notify) { postNotify_ = std::move(notify); }
    // Shows a context menu at a screen point and answers its command (0:
    // none). The view shows a real menu; unset, nothing is chosen.
    void SetMenuChooser(std::function<UINT(UINT menu, CPoint screen)> chooser) {
        menuChooser_ = std::move(chooser);
    }

    // The wizard of a new step: asked with the previous command's name and
    // whether its output goes to the screen. Unset, the real wizard runs.
    void SetStepWizard(
        std::function<std::optional<MacroStepAnswer>(const std::string&, bool)> wizard) {
        stepWizard_ = std::move(wizard);
    }

    // The page an item stands for, found by its labels; null for the root.
    ComPtr<IPage> FindPage(HTREEITEM item);

    CMacroTreeCtrl& Tree() { return tree_; }
    HTREEITEM RootItem() const { return root_; }
    const std::string& FileTitle() const { return title_; }
    const std::string& PathName() const { return path_; }
    const std::string& PendingText() const { return pending_; }
    bool IsReadOnly() const { return readOnly_; }

    // The steps of the commands, also for callers that drive them directly.
    bool NewFile();
    bool OpenFile(const std::string& path, bool withMessage);
    bool Save();
    bool SaveAs();
    // TRUE when the caller may go on (saved, not saved, nothing to ask).
    bool AskSave();
    void Close();
    void AddMacro();
    void AddStep();
    void DeleteItem();
    void ItemProperties();
    void FileProperties();
    void Arrange();
    void RebuildTree();
    // The name a never-saved file is proposed under.
    std::string ProposedName() const;

  private:
    HTREEITEM Selected() const { return tree_.GetSelectedItem(); }
    std::uintptr_t KindOf(HTREEITEM item) const;
    void InsertRoot();
    std::optional<MacroStepAnswer> RunStepWizard(const std::string& previous, bool toScreen);

    CMacroTreeCtrl tree_;
    _DVantor& control_;
    CMacroFile& file_;
    CGeneralData& general_;
    const CMacroDesignData& design_;
    MacroEditHost& host_;
    std::string title_;
    std::string path_;
    HTREEITEM root_ = nullptr;
    std::string pending_;
    bool readOnly_ = false;
    std::deque<HTREEITEM> posted_;
    std::function<void()> postNotify_;
    std::function<UINT(UINT, CPoint)> menuChooser_;
    std::function<std::optional<MacroStepAnswer>(const std::string&, bool)> stepWizard_;
};

}  // namespace app
