#pragma once
// The six logon dialogs as models without a display: their members as the
// logon loop fills and reads them, the state of their controls, what a user
// does in them, and their OK checks. A runner (LogonDialogRunner) shows a
// model, or acts on it from a script in tests; the widgets are built on the
// models elsewhere.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "com/types.h"
#include "ui/constants.h"
#include "ui/types.h"

namespace designer {

class LogonDialog;

// Shows a dialog: runs until the dialog ended. A dialog left open ends with
// IDCANCEL.
class LogonDialogRunner {
  public:
    virtual ~LogonDialogRunner() = default;
    virtual void Run(LogonDialog& dialog) = 0;
};

// Control ids of the dialogs.
inline constexpr int kIdcServer = 1000;
inline constexpr int kIdcUser = 1001;
inline constexpr int kIdcPassword = 1002;
inline constexpr int kIdcRemember = 1003;
inline constexpr int kIdcRiqs1 = 1004;  // NEC: the six RDB kind buttons
inline constexpr int kIdcOther = 1009;
inline constexpr int kIdcAccount = 1010;
inline constexpr int kIdcConnectionId = 1011;
inline constexpr int kIdcRdbDirLabel = 1012;
inline constexpr int kIdcRdbDir = 1013;
inline constexpr int kIdcRdbWorkFile = 1014;
inline constexpr int kIdcSchema = 1015;
inline constexpr int kIdcDataSources = 1016;
inline constexpr int kIdcDatabase = 1004;  // SQL Server
inline constexpr int kIdcTrusted = 1202;
// The focus stays with the dialog's first control.
inline constexpr int kFocusFirst = 0;

// Texts of the dialogs' controls, for the widgets built on the models.
inline constexpr const char* kConnectCaption = "接続";
inline constexpr const char* kOkText = "OK";
inline constexpr const char* kCancelText = "キャンセル";
inline constexpr const char* kRememberText = "今回の設定を記憶する(&M)";
inline constexpr const char* kRememberTextNec = "今回の設定を記憶する(&E)";
inline constexpr const char* kPasswordLabel = "パスワード(&P)";
// NEC: the three groups, the six buttons (ids 1004 to 1009 in order) and the
// edits.
inline constexpr const char* kNecGroups[] = {"ACOS", "A-VX", "その他"};
inline constexpr const char* kNecButtons[] = {"RIQSII V1(&R)", "RIQSII V2(&Q)", "A-VX/RDB(&A)",
                                              "ORACLE(&O)",    "INFORMIX(&I)",  "その他(&X)"};
inline constexpr const char* kAccountLabel = "アカウント名(&T)";
inline constexpr const char* kConnectionIdLabel = "コネクションID(&C)";
inline constexpr const char* kRdbWorkFileLabel = "RDBワークファイル(&W)";
inline constexpr const char* kSchemaLabel = "スキーマ名(&M)";
// SQL Server.
inline constexpr const char* kSqlServerLabel = "サーバー名(&S)";
inline constexpr const char* kSqlDatabaseLabel = "データベース名(&D)";
inline constexpr const char* kSqlUserLabel = "ユーザー名(&U)";
inline constexpr const char* kTrustedText = "セキュリティ接続を使用する(&T)";
// Data sources.
inline constexpr const char* kDataSourceLabel = "データソース(&D)";
inline constexpr const char* kNameColumn = "名前";
inline constexpr const char* kDriverColumn = "ドライバ";

// A combo box: its entries, the selected one and the text in its field.
struct ComboBoxModel {
    bool sorted = false;
    bool editable = true;
    std::vector<std::string> entries;
    int selected = -1;
    std::string text;

    // Sorted boxes insert in order without regard to case; the index.
    int AddString(const std::string& entry);
    void Select(int index);  // -1 selects none
    // What a user types (a drop-down list takes only an entry's text).
    void SetText(std::string_view value);
    // The first entry equal to the text; -1 when none.
    int FindExact(std::string_view value, bool ignoreCase) const;
    // The first entry that begins with the text, without regard to case.
    int FindPrefix(std::string_view value) const;
};

class LogonDialog {
  public:
    LogonDialog(UINT templateId, UINT helpContext, std::string caption)
        : templateId_(templateId), helpContext_(helpContext), caption_(std::move(caption)) {}
    virtual ~LogonDialog() = default;

    UINT templateId() const { return templateId_; }
    UINT helpContext() const { return helpContext_; }
    const std::string& caption() const { return caption_; }

    // Opens the dialog and hands it to the runner; IDOK or IDCANCEL.
    INT_PTR DoModal(LogonDialogRunner* runner);
    virtual void OnInitDialog() = 0;
    // Checks what was entered; ends the dialog with IDOK, or tells the user
    // and stays open.
    virtual void OnOK() = 0;
    void OnCancel() { EndDialog(IDCANCEL); }
    bool IsEnded() const { return ended_; }
    INT_PTR result() const { return result_; }

    // -- members the loop fills and reads --
    LONG remember = FALSE;  // MemorySet
    LONG showRemember = TRUE;

    // -- controls --
    int focus() const { return focus_; }
    virtual const char* rememberText() const { return kRememberText; }
    bool rememberVisible = true;
    bool rememberChecked = false;

  protected:
    void EndDialog(INT_PTR result) {
        ended_ = true;
        result_ = result;
    }
    // A message box with an OK button, and the focus to a control.
    void Refuse(UINT messageId, int focusTo);
    void ShowRemember();
    int focus_ = kFocusFirst;

  private:
    UINT templateId_;
    UINT helpContext_;
    std::string caption_;
    bool ended_ = false;
    INT_PTR result_ = IDCANCEL;
};

// The four dialogs with a server combo box: general (Oracle, DB2; ODBC in
// web-service mode), Fujitsu, NEC and policy.
class CComboLogonDialog : public LogonDialog {
  public:
    // -- members --
    std::string server;
    std::string user;
    std::string password;
    std::vector<std::string> serverList;
    std::vector<std::string> userList;  // general and NEC
    SHORT lastIndex = 0;                // LastServer
    bool useRemembered = false;
    std::string fallbackServer;

    // -- controls --
    ComboBoxModel serverBox;
    std::string userText;
    std::string passwordText;
    const char* serverLabel() const { return serverLabel_; }
    const char* userLabel() const { return userLabel_; }

    // -- what the user does --
    void SelectServer(int index);
    void TypeServer(std::string_view text) { serverBox.SetText(text); }
    void TypeUser(std::string_view text) { userText = text; }
    void TypePassword(std::string_view text) { passwordText = text; }

    void OnInitDialog() override;
    void OnOK() override;

  protected:
    enum class Kind { kGeneral, kFujitsu, kNec, kPolicy };
    CComboLogonDialog(Kind kind, UINT templateId, UINT helpContext);
    // Server, user and password from the controls.
    void ReadControls();
    // Last index and remember from the controls, and the dialog ends.
    void Close();
    Kind kind_;

  private:
    const char* serverLabel_;
    const char* userLabel_;
};

class CConnectDlg : public CComboLogonDialog {
  public:
    CConnectDlg() : CComboLogonDialog(Kind::kGeneral, 161, 66048) {}
    SHORT dbKind = 0;  // DB_ORACLE turns on the Oracle checks of OK
    void OnOK() override;
};

class CConnectFujitsuDlg : public CComboLogonDialog {
  public:
    CConnectFujitsuDlg() : CComboLogonDialog(Kind::kFujitsu, 162, 66050) {}
};

class CConnectPolicyDlg : public CComboLogonDialog {
  public:
    CConnectPolicyDlg() : CComboLogonDialog(Kind::kPolicy, 321, 100) {}
};

class CConnectNECDlg : public CComboLogonDialog {
  public:
    CConnectNECDlg() : CComboLogonDialog(Kind::kNec, 163, 66049) {}

    // -- members --
    SHORT rdbKind = -1;
    std::string accountName;
    std::string connectionId;
    std::string rdbDir;
    std::string rdbWorkFile;
    std::string schema;

    // -- controls: the six buttons as one group (position 0 to 5, -1 none),
    // the edits and their enabling, and the label of 1012 --
    int radio = -1;
    std::string accountText, connectionIdText, rdbDirText, rdbWorkFileText, schemaText;
    bool accountEnabled = true, rdbDirEnabled = true, rdbWorkFileEnabled = true,
         schemaEnabled = true;
    std::string rdbDirLabel;

    // A click on one of the buttons 1004 to 1009.
    void ClickRadio(int id);
    const char* rememberText() const override { return kRememberTextNec; }

    void OnInitDialog() override;
    void OnOK() override;

  private:
    void ApplyEnabling();
};

// The data-source dialog of ODBC: a list of names with their drivers.
class CConnectODBCDlg : public LogonDialog {
  public:
    CConnectODBCDlg() : LogonDialog(164, 66051, "データソースの選択") {}

    // -- members --
    std::string chosenName;
    std::vector<std::string> names;
    std::vector<std::string> drivers;
    SHORT lastIndex = 0;

    // -- controls --
    struct Row {
        std::string name;
        std::string driver;
    };
    std::vector<Row> rows;
    int selectedRow = -1;
    int scrolledRows = 0;
    int clientWidth = 360;  // of the list, in pixels
    int nameWidth = 0;
    int driverWidth = 0;

    // The column widths for a list of that client width: a third for the
    // names, two for the drivers.
    void LayOutColumns(int width);
    void SelectRow(int index) { selectedRow = index; }
    // A double click acts as OK.
    void DoubleClick() { OnOK(); }

    void OnInitDialog() override;
    void OnOK() override;
};

// The SQL Server dialog.
class CConnectSQLServerDlg : public LogonDialog {
  public:
    CConnectSQLServerDlg() : LogonDialog(324, 66048, kConnectCaption) {}

    // -- members --
    std::string server;
    std::string user;
    std::string password;
    std::string connectOption;  // built by OK
    std::vector<std::string> serverList;
    // What the owner window does with the list request (0x8064): fills the
    // list with the server names its driver reports. None: nothing fetched.
    std::function<void(std::vector<std::string>&)> fetchServers;

    // -- controls --
    ComboBoxModel serverBox = SortedBox();
    std::string databaseText;
    std::string userText;
    std::string passwordText;
    bool trusted = false;

    // Fills the database box and the trusted-connection box from an option.
    void FillFromOption(std::string_view option);
    void TypeServer(std::string_view text) { serverBox.SetText(text); }
    void SelectServer(int index) { serverBox.Select(index); }
    // Opening the server box's drop-down list.
    void DropDown();

    void OnInitDialog() override;
    void OnOK() override;

  private:
    static ComboBoxModel SortedBox() {
        ComboBoxModel box;
        box.sorted = true;
        return box;
    }
    void FillServerBox(const std::string& wanted);
};

}  // namespace designer
