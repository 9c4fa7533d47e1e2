#pragma once
// What command management shares with its callers: the message of a
// command's check, and the models of the union query dialog and the command
// chooser of an import, shown through the control's dialog provider.
#include <map>
#include <string>
#include <vector>

#include "base/types.h"
#include "core/columninfo.h"
#include "designer/commands/records.h"
#include "designer/services.h"

namespace designer {

// A column's entry in a column block (colour left to the caller).
ColumnDragEntry ColumnEntryOf(IColumnInfo* column);

// The union query dialog: commands offered, the members chosen with their
// union kinds, and the ORDER BY text.
inline constexpr UINT kIddUnionQuery = 325;
class CUnionQueryDlg final : public DialogModel {
  public:
    static constexpr const char* kCaption = "ユニオンクエリー";
    static constexpr const char* kDefaultKind = "UNION";

    // In: the offered commands, the members and kinds when editing, and each
    // command's number of result columns (-1: no count).
    std::vector<std::string> available;
    std::vector<std::string> used;
    std::vector<std::string> kinds;
    std::map<std::string, LONG> columnCounts;
    // Out (with used and kinds): the ORDER BY text.
    std::string orderBy;

    struct Row {
        std::string name;
        std::string kind;
    };
    // What the dialog shows.
    std::vector<std::string> availableRows;
    std::vector<Row> usedRows;
    int availableSelection = -1;
    int usedSelection = -1;
    std::string kindEdit;     // edit 1217
    std::string orderByEdit;  // edit 1218
    bool addEnabled = false;
    bool removeEnabled = false;
    bool applyEnabled = false;
    bool removeAllEnabled = false;
    // The message of the column-count check, when it was shown.
    std::vector<std::string> messages;

    void OnInitDialog();
    void SelectAvailable(int row);
    void DoubleClickAvailable(int row);
    void Add();
    void SelectUsed(int row);
    void Apply();
    void Remove();
    void RemoveAll();
    // True when the dialog closes with OK.
    bool OnOK();

  private:
    LONG CountOf(const std::string& name) const;
};

// The command chooser of an import: the names offered in file order, the
// names chosen on OK in list order.
inline constexpr UINT kIddImportCommand = 207;
class CImportCommandDlg final : public DialogModel {
  public:
    static constexpr const char* kCaption = "コマンドのインポート";
    static constexpr const char* kColumn = "コマンド";
    std::vector<std::string> offered;
    std::vector<std::string> chosen;
    // The rows selected in the list, by index.
    std::vector<bool> selected;
    void OnInitDialog() { selected.assign(offered.size(), false); }
    void Select(int row) {
        if (row >= 0 && static_cast<std::size_t>(row) < selected.size()) selected[row] = true;
    }
    void OnOK();
};

// The command information dialog, shown without a parent: it describes
// the current command with the data object's type names.
inline constexpr UINT kIddCommandInfo = 216;
struct CommandInfoRequest final : DialogModel {
    ComPtr<ICommandInfo> command;
    ComPtr<IVantorData> data;
};

}  // namespace designer
