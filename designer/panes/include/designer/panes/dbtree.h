#pragma once
// The database tree: the connection's owners, their tables (loaded on an
// owner's first expansion) and the registered commands usable as tables.
// A double-click adds a table to the current command; a drag carries the
// selected tables, or every unmarked table of a selected owner, as a
// "VANTOR.TABLE" block.
#include <string>
#include <vector>

#include "designer/panes/basetree.h"
#include "ui/dragdrop.h"

struct IOwnerInfo;

namespace designer::panes {

class CDbTreeCtrl : public CBaseTreeCtrl {
  public:
    explicit CDbTreeCtrl(CVantorCtrl* ctrl) : CBaseTreeCtrl(ctrl) {}

    // The root of the text and the data object's owners below it, the
    // command owner among them (not on NEC); expanded.
    void FillOwnerTree(const std::string& rootText);
    // The owners below the existing root when it holds nothing else.
    void RefreshOwnerItems();
    // Loads an owner's tables, or the command owner's commands, as its first
    // expansion does.
    void FillOwner(HTREEITEM item);
    // The registered command's item below the command owner, made when
    // missing and mapped to its own name.
    HTREEITEM AddCommandTableItem(const std::string& name);
    // Whether the tree shows the table below the owner (the first owner with
    // a dummy owner); names compared ignoring case.
    BOOL HasTable(const std::string& owner, const std::string& table, BOOL dummyOwner) const;
    // Removes the command's item below the command owner, or every one for
    // an empty name; FALSE without a command owner.
    BOOL DeleteCommandTableItem(const std::string& name);

    // The block a drag of the selection carries: its bytes, its record count,
    // the table items it stands for, and the names a block cannot hold.
    struct DragTables {
        std::string bytes;
        int count = 0;
        std::vector<HTREEITEM> items;
        std::vector<std::string> refused;
    };
    DragTables CollectDragTables();
    // Drags the selection; the effect of the drop.
    DROPEFFECT DragSelection();
    // Adds the table under a client point to the current command.
    void AddTableAt(CPoint client);

  protected:
    BOOL OnReflectNotify(NMHDR* hdr, LRESULT* result) override;

  private:
    bool DummyOwner() const;
    std::string CurrentCommandName() const;
    std::string PhysicalName(HTREEITEM item) const;
    // The owner a table item's record names.
    std::string RecordOwner(HTREEITEM item) const;
    void FillTables(HTREEITEM item, IOwnerInfo* owner);
    void FillCommandTables(HTREEITEM item, IOwnerInfo* owner);
    void BuildOwnerLevel(HTREEITEM root, bool addCommandOwner);
};

}  // namespace designer::panes
