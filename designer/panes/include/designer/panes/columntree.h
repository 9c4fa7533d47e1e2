#pragma once
// The column tree: the current command's tables in the command's order,
// each with its columns. Positions among siblings are the command's table
// and column indexes. A selection is mirrored into the table window; a
// double-click hands one column to the setting window; a drag carries the
// selected tables' columns and the selected columns as a "VANTOR.COLUMN"
// block.
#include <optional>
#include <string>
#include <vector>

#include "designer/commands/records.h"
#include "designer/dragdrop/blocks.h"
#include "designer/panes/basetree.h"
#include "ui/dragdrop.h"

struct ITableInfo;

namespace designer::panes {

class CColumnTreeCtrl : public CBaseTreeCtrl {
  public:
    explicit CColumnTreeCtrl(CVantorCtrl* ctrl) : CBaseTreeCtrl(ctrl) {}

    // Appends a table of the command with its columns, named displayName.
    void AddTable(ITableInfo* table, const std::string& displayName);
    // Deletes the first table item named exactly name.
    void DeleteTable(const std::string& name);

    // The table index of a table item, or of a column item's table; the
    // column index of a column item; -1 when there is none.
    int TableIndex(HTREEITEM item) const;
    int ColumnIndex(HTREEITEM item) const;
    // The record of column c of the command's table t.
    std::optional<ColumnDragEntry> CommandColumn(int t, int c) const;

    // The columns a drag of the selection carries (as records), and the
    // block with the names it cannot hold left out.
    std::vector<ColumnDragEntry> SelectedColumns() const;
    using DragColumns = dragdrop::ColumnBlockBytes;
    DragColumns CollectDragColumns() const;
    DROPEFFECT DragSelection();
    // The selection shown in the table window.
    void MirrorSelection();
    // Hands the column under a client point to the setting window.
    void AddColumnAt(CPoint client);

  protected:
    BOOL OnReflectNotify(NMHDR* hdr, LRESULT* result) override;

  private:
    int Position(HTREEITEM item) const;
    int ColumnCount(int t) const;
};

}  // namespace designer::panes
