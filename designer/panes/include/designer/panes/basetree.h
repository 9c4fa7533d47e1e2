#pragma once
// The base of the designer's browser trees: item kinds told by the item
// data, the images of the control's strip, the naming rule of the Oracle
// public-synonym pseudo-owner, and the panes a tree feeds. The base of the
// designer's lists: view style, selection and cell helpers.
#include <string>
#include <string_view>
#include <vector>

#include "designer/panes/treectrlex.h"

namespace designer {
class CVantorCtrl;
struct TableDragRecord;
}  // namespace designer

namespace designer::panes {

// Item data of a database or column tree item.
inline constexpr std::uintptr_t kItemRoot = 0;
inline constexpr std::uintptr_t kItemOwner = 1;
inline constexpr std::uintptr_t kItemTable = 2;
inline constexpr std::uintptr_t kItemPublicSynonym = 3;
inline constexpr std::uintptr_t kItemColumn = 4;
inline constexpr std::uintptr_t kItemCommandOwner = 5;
inline constexpr std::uintptr_t kItemCommandTable = 6;

// Positions in the control's 16-pixel image strip.
inline constexpr int kImageRoot = 0;
inline constexpr int kImageOwner = 2;
inline constexpr int kImageTable = 4;
inline constexpr int kImageTableMarked = 5;
inline constexpr int kImageCommandOwner = 24;

// Database kinds the trees tell apart.
inline constexpr SHORT kDbKindOracle = 1;
inline constexpr SHORT kDbKindNec = 2;

// What the trees ask of the table window and the join diagram.
class TablePaneTarget {
  public:
    virtual ~TablePaneTarget() = default;
    // Adds a table at a point ((-1, -1): placed by the pane); its index, or
    // negative when refused (-2 full, -3 name too long).
    virtual int AddTable(CPoint point, const TableDragRecord& record, BOOL fromDatabase) = 0;
    // -1 deselects every table and column.
    virtual void DeselectTable(int index) = 0;
    virtual void SelectTable(int index, UINT flags, BOOL repaint) = 0;
    virtual void SelectColumn(int table, int column, UINT flags, BOOL repaint) = 0;
};

// What the trees ask of the setting window.
class SettingPaneTarget {
  public:
    virtual ~SettingPaneTarget() = default;
    // A drag has ended: the setting window's drop target may have left its
    // scroll timer running.
    virtual void StopScrollTimer() = 0;
};

class CBaseTreeCtrl : public CTreeCtrlEx {
  public:
    explicit CBaseTreeCtrl(CVantorCtrl* ctrl) : ctrl_(ctrl) {}

    void SetDBKind(SHORT kind) { dbKind_ = kind; }
    SHORT GetDBKind() const { return dbKind_; }
    // The table window (view style not 0), the join diagram (view style 0)
    // and the setting window.
    void SetTargetWindows(TablePaneTarget* tableWnd, SettingPaneTarget* queryWnd,
                          TablePaneTarget* joinWnd = nullptr);

    // The item's text; empty for the Oracle public-synonym pseudo-owner.
    std::string GetItemName(HTREEITEM item) const;
    HTREEITEM InsertRootItem(std::string_view text);
    HTREEITEM InsertOwnerItem(HTREEITEM parent, std::string_view owner);
    HTREEITEM InsertTableItem(HTREEITEM parent, std::string_view name, BOOL inCommand);
    HTREEITEM InsertColumnItem(HTREEITEM parent, std::string_view text, int dataKind, BOOL second);
    // Null without inserting on NEC.
    HTREEITEM InsertCommandOwnerItem(HTREEITEM parent, std::string_view owner);
    // The command's item below the command owner, appended when missing;
    // null on NEC or without a command owner.
    HTREEITEM FindOrInsertCommandTableItem(HTREEITEM ignored, std::string_view name,
                                           BOOL inCommand);
    void SetTableMark(HTREEITEM item, BOOL inCommand);
    BOOL IsTableMarked(HTREEITEM item) const;
    BOOL IsTableItem(HTREEITEM item) const;
    BOOL IsColumnItem(HTREEITEM item) const;

    CVantorCtrl* Ctrl() const { return ctrl_; }
    // Says which names a drag block could not hold, one message each.
    static void ReportRefusedNames(const std::vector<std::string>& names);

  protected:
    // The pane the control shows tables in: the table window unless the
    // view style is 0.
    TablePaneTarget* TablePane() const;
    TablePaneTarget* TableWindow() const { return tableWnd_; }
    SettingPaneTarget* SettingWindow() const { return queryWnd_; }
    // The mouse cursor in client coordinates.
    CPoint CursorPoint() const;
    HTREEITEM Append(HTREEITEM parent, std::string_view text, int image, int selectedImage,
                     std::uintptr_t data, bool hasChildren);

  private:
    CVantorCtrl* ctrl_;
    SHORT dbKind_ = 0;
    TablePaneTarget* tableWnd_ = nullptr;
    SettingPaneTarget* queryWnd_ = nullptr;
    TablePaneTarget* joinWnd_ = nullptr;
};

}  // namespace designer::panes
