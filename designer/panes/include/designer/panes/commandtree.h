#pragma once
// The command tree: the current command as a small fixed tree (the command,
// its tables, its forms, its spreadsheet forms, its properties). A node's
// item data is its kind in the low word and, for a table, the table's
// position in the command in the high word. Selecting a node makes the
// control show its content; tables dropped here join the command; a table
// node drags as the columns of its table.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "designer/commands/records.h"
#include "designer/panes/basetree.h"
#include "ui/dragdrop.h"
#include "ui/treectrl.h"

struct ITableInfo;

namespace designer::panes {

// Node kinds of the command tree.
inline constexpr int kCommandNode = 0;
inline constexpr int kTablesFolder = 1;
inline constexpr int kTableNode = 2;
inline constexpr int kFormsFolder = 3;
inline constexpr int kExcelFormsFolder = 4;
inline constexpr int kPropertiesNode = 5;

// Images of the command tree in the control's strip.
inline constexpr int kImageCommand = 24;
inline constexpr int kImageFolder = 26;

// The menu of the command tree and its commands.
inline constexpr UINT kCommandTreeMenu = 225;
inline constexpr UINT kCmdNewForm = 32888;
inline constexpr UINT kCmdNewExcelForm = 32890;
inline constexpr UINT kCmdAddTableColumns = 32854;
inline constexpr UINT kCmdRemoveTable = 32875;

// Item data of a node: kind | index << 16.
constexpr std::uintptr_t CommandItemData(int kind, int index) {
    return static_cast<std::uintptr_t>(static_cast<std::uint16_t>(kind)) |
           static_cast<std::uintptr_t>(static_cast<std::uint16_t>(index)) << 16;
}

// The columns of the current command's table at index as records, in
// column order, with their ids and the table's palette colour; none without
// a command or such a table.
std::optional<std::vector<ColumnDragEntry>> CommandTableColumns(CVantorCtrl* ctrl, int index);

class CCommandTreeCtrl : public CTreeCtrl {
  public:
    explicit CCommandTreeCtrl(CVantorCtrl* ctrl) : ctrl_(ctrl) {}

    // The tree window with the styles of the pane, in an empty rectangle.
    BOOL Create(CWnd* parent, UINT id);
    using CTreeCtrl::Create;
    // The setting window, told when a drag ends.
    void SetQueryWnd(SettingPaneTarget* queryWnd) { queryWnd_ = queryWnd; }

    // Builds every node for the current command again and expands the root.
    void ShowCommand();
    // Adds the record's table to the current command and a node for it:
    // the new index, -1 (no data object or command, or refused), -2 (no
    // room, after message 20054), -3 (name too long, after message 20076).
    int AddTable(const TableDragRecord& record);
    // A node below the tables folder for a table the join window added.
    int AddTableNode(const std::string& text, int index);
    // Selects the table node at that position below the tables folder.
    void SelectTableNode(int index);
    static void GetItemKind(std::uintptr_t data, int* kind, int* index);
    void GetItemKind(HTREEITEM item, int* kind, int* index) const;

    // The menu commands of the pane (32888, 32890, 32854, 32875).
    BOOL OnCmdMsg(UINT id) override;
    // Drags the selected table node's columns; the effect of the drop.
    DROPEFFECT DragTable();

    HTREEITEM RootNode() const { return root_; }
    HTREEITEM TablesFolder() const { return tables_; }
    HTREEITEM FormsFolder() const { return forms_; }
    HTREEITEM ExcelFormsFolder() const { return excelForms_; }
    HTREEITEM PropertiesNode() const { return properties_; }
    std::vector<HTREEITEM> TableNodes() const;

    void OnRButtonDown(UINT flags, CPoint point) override;

  protected:
    BOOL OnReflectNotify(NMHDR* hdr, LRESULT* result) override;

  private:
    void ShowMenu();
    void AddTableColumnsToSetting();
    void RemoveSelectedTable();
    HTREEITEM Append(HTREEITEM parent, std::string_view text, int image, int selectedImage,
                     std::uintptr_t data);

    CVantorCtrl* ctrl_;
    SettingPaneTarget* queryWnd_ = nullptr;
    HTREEITEM root_ = nullptr;
    HTREEITEM tables_ = nullptr;
    HTREEITEM forms_ = nullptr;
    HTREEITEM excelForms_ = nullptr;
    HTREEITEM properties_ = nullptr;
};

}  // namespace designer::panes
