#pragma once
// The dialogs of the form-design screens: which command a new form belongs
// to, which stored form to open, and the name the form being edited is
// registered under. They read the commands from the query designer control
// and a command's forms from the control's command file; their callers
// hand the choice to the control.
#include <string>

#include <exception>
#include <vector>

#include "app/commands/cmdlistbox.h"
#include "com/unknown.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "designer/dvantor.h"
#include "dialogs/qordialog2.h"
#include "shared/cmdcombo.h"

inline constexpr UINT IDD_EXCEL_FORM_OPEN = 315;
inline constexpr UINT IDD_EXCEL_FORM_NEW = 316;
inline constexpr UINT IDD_FORM_NEW = 322;
inline constexpr UINT IDD_FORM_OPEN = 323;
inline constexpr UINT IDD_FORM_REGISTER = 324;
inline constexpr int IDC_FORM_COMMANDS = 1036;
inline constexpr int IDC_FORM_FORMS = 1069;
inline constexpr int IDC_FORM_NAME = 1233;

// A command holds at most this many forms of a kind.
inline constexpr int kMaxFormsPerCommand = 20;

namespace app::formtexts {
inline constexpr char kChooseCommand[] = "コマンドを選択してください。";    // 36007
inline constexpr char kChooseForm[] = "フォームを選択してください。";       // 36008
inline constexpr char kEnterFormName[] = "フォーム名を入力してください。";  // 36009
inline constexpr char kUserSqlHasNoForms[] =
    "ユーザー作成コマンドではフォームを作成できません。\n他のコマンドを選択してください。";  // 36026
inline constexpr char kTooManyForms[] =
    "選択したコマンドはすでに最大数のフォームが存在します。\n一つのコマンドに持てるフォームの数は "
    "%dです。";                                                                        // 36027
inline constexpr char kOverwriteForm[] = "%1 はすでに存在します。\n上書きしますか？";  // 36037
// A command file or command the dialog cannot read (with the failure's code).
inline constexpr char kFormSourceUnreadable[] = "コマンドファイルからフォームを読み込めません。";
}  // namespace app::formtexts

// 36027 with the most forms a command holds.
std::string TooManyFormsMessage();

// The command the dialogs read a command's forms from: the control's data
// object, its command file, the command. A missing one raises ComError.
ComPtr<ICommandFile> FormCommandFile(_DVantor* control);
ComPtr<ICommandInfo> FormCommand(ICommandFile* file, const std::string& name);

// What the form dialogs share: reading the control fails before the dialog
// shows (the failure's text in a message and IDCANCEL).
class CFormDialogBase : public CQorDialog2 {
  public:
    INT_PTR DoModal() override;

  protected:
    CFormDialogBase(UINT templateId, UINT helpId, _DVantor* control, CWnd* parent);
    // Reads what the dialog shows; raises ComError.
    virtual void Load() {}
    // A failed read in a handler: its text in a message; false.
    bool Report(const std::exception& failure) const;
    _DVantor* control_;
};

// The command a new data-entry form belongs to.
class CFormNewDlg : public CFormDialogBase {
  public:
    // command: the current command's name, selected at first.
    CFormNewDlg(_DVantor* control, std::string command, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnItemSelChange(int id, int index) override;
    const std::string& GetCommandName() const { return command_; }
    CCmdListBox& List() { return list_; }

  protected:
    CFormNewDlg(UINT templateId, _DVantor* control, std::string command, CWnd* parent);
    // The count stored with each command's entry; the forms a command has.
    virtual WORD EntryCount(const std::string& name);
    virtual LONG FormCount(const std::string& name, WORD entryCount);
    virtual BOOL CanCreate(const std::string& name);

  private:
    void Load() override;
    void EnableOk();
    CCmdListBox list_;
    std::string command_;
    std::vector<WORD> counts_;
};

// The command a new spreadsheet form belongs to: each entry carries the
// command's spreadsheet forms.
class CExcelFormNewDlg : public CFormNewDlg {
  public:
    CExcelFormNewDlg(_DVantor* control, std::string command, CWnd* parent = nullptr);

  protected:
    WORD EntryCount(const std::string& name) override;
    LONG FormCount(const std::string& name, WORD entryCount) override;
};

// A stored form of a command, the form being edited left out.
class CFormOpenDlg : public CFormDialogBase {
  public:
    CFormOpenDlg(_DVantor* control, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnItemSelChange(int id, int index) override;
    const std::string& GetCommandName() const { return command_; }
    const std::string& GetFormName() const { return form_; }
    CCmdComboBox& Commands() { return commands_; }

  protected:
    CFormOpenDlg(UINT templateId, _DVantor* control, CWnd* parent);
    // The names of the command's forms of the dialog's kinds.
    virtual std::vector<std::string> FormsOf(ICommandInfo* command);

  private:
    void Load() override;
    void OnCommandChange();
    CCmdComboBox commands_;
    std::string command_;
    std::string form_;
    std::string editing_;
    ComPtr<ICommandFile> file_;
};

// A stored spreadsheet form of a command.
class CExcelFormOpenDlg : public CFormOpenDlg {
  public:
    CExcelFormOpenDlg(_DVantor* control, CWnd* parent = nullptr);

  protected:
    std::vector<std::string> FormsOf(ICommandInfo* command) override;
};

// The name the form being edited is registered under.
class CFormRegisterDlg : public CFormDialogBase {
  public:
    CFormRegisterDlg(_DVantor* control, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    const std::string& GetFormName() const { return name_; }
    // The user agreed to replace the stored form of that name.
    bool Overwrite() const { return overwrite_; }

  private:
    std::string name_;
    bool overwrite_ = false;
};

// The Qt views of the dialogs, registered with the program's dialog runner.
void InstallFormDialogViews();
