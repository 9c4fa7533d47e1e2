#pragma once
// The SQL dialog (template 183, "SQL") as the control fills it for EditSQL
// and EditSQL2: the statement of the current mode, the command's tables and
// the chosen table's columns to insert from, a run once ("実行(&E)") of the
// edited statement, and registering it as a user-SQL command ("登録(&R)").
// The dialog hands the edited statement back in `sql`.
#include <map>
#include <string>
#include <vector>

#include "core/commandinfo.h"
#include "core/tableinfo.h"
#include "core/vantordata.h"
#include "designer/services.h"

namespace designer {

// Where the dialog registers its statement as a command of the control.
class SqlCommandStore {
  public:
    virtual ~SqlCommandStore() = default;
    // Whether the command file has a command of that name.
    virtual bool CommandExists(const std::string& name) = 0;
    // The setting window's items go (DeleteAllItems).
    virtual void ClearCommandItems() = 0;
    // Makes the current command a user-SQL command of the name and
    // registers it; the current command after it.
    virtual ComPtr<ICommandInfo> StoreSQLCommand(const std::string& name,
                                                 const std::string& sql) = 0;
    // CommandChange fired.
    virtual void CommandChanged(const std::string& name) = 0;
};

inline constexpr UINT kSqlDialogTemplate = 183;

class CSqlDlg final : public DialogModel {
  public:
    static constexpr const char* kCaption = "SQL";
    static constexpr UINT kHelpContext = 66057;
    static constexpr UINT kIdName = 1037, kIdUserMark = 1093, kIdTables = 1035, kIdColumns = 1036;
    static constexpr UINT kIdSql = 1038, kIdRun = 1, kIdRegister = 1043, kIdCancel = 2;

    explicit CSqlDlg(bool showExplanations = true) : showExplanations(showExplanations) {}

    // -- set by the caller --
    bool showExplanations;
    std::string sql;
    std::string commandName;
    // The command's tables in its order: "owner.table", or the table alone
    // when the owner is empty.
    std::vector<std::string> tables;
    SHORT mode = 0;
    SHORT dbKind = 0;
    SHORT rdbKind = 0;
    bool designView = false;   // the design panes are shown
    bool canRun = false;       // the unusable-items flag is clear
    bool canRegister = false;  // no result is shown
    bool canEdit = false;      // the user may run SELECT statements
    int maxCommandName = 24;
    SqlCommandStore* store = nullptr;
    ComPtr<IVantorData> data;
    ComPtr<ICommandInfo> command;

    // -- what the dialog shows --
    struct ColumnRow {
        std::string text;
        std::string type;
        std::string length;
    };
    std::vector<std::string> tableEntries;
    int tableSelection = -1;
    std::vector<std::string> columnHeadings;
    std::vector<ColumnRow> columnRows;
    std::string userMark;  // "*" for a user-SQL command
    bool runEnabled = true;
    bool registerEnabled = true;
    bool sqlReadOnly = false;
    std::string cancelText = "キャンセル";
    // The text of the name edit (1037), read by the register button.
    std::string nameEdit;

    void OnInitDialog();
    // Another table chosen: its columns.
    void OnTableSelChanged(int index);
    // What a double click on the chosen table or on a column row inserts
    // into the statement; empty without can-edit.
    std::string TableInsertText() const;
    std::string ColumnInsertText(int row) const;
    // "実行(&E)": TRUE when the statement may run and the dialog closes.
    bool OnOK();
    // "登録(&R)" with the name edit's text: TRUE when the statement was
    // registered. focusName: the focus goes back to the name edit.
    bool OnRegister(bool* focusName = nullptr);

  private:
    // Owner and table of an entry's "owner.table" text.
    void Split(const std::string& name, std::string* owner, std::string* table) const;
    ComPtr<ITableInfo> FindTable(const std::string& owner, const std::string& table,
                                 bool forColumns) const;
    bool QuotesNames() const;
    bool aliases_ = false;
    std::map<std::string, std::string> tableMap_;   // list text -> "owner.table"
    std::map<std::string, std::string> columnMap_;  // row text -> column name
};

// The name the control's EditSQL and EditSQL2 fill.
using SqlDialogModel = CSqlDlg;

}  // namespace designer
