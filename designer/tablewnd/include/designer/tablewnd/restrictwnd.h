#pragma once
// The constraints pane (child 1013): the primary, unique and foreign keys of
// the table the command tree selects, sorted by name, and the columns of the
// key selected (with the referenced columns of a foreign key). It only
// displays.
#include <cstdint>

#include "core/tableinfo.h"
#include "ui/listctrl.h"
#include "ui/wnd.h"

namespace designer {

class CRestrictWnd : public CWnd {
  public:
    static constexpr UINT kChildId = 1013;
    static constexpr UINT kKeysListId = 1000;
    static constexpr UINT kColumnsListId = 1001;
    static constexpr int kColumnWidth = 150;
    // The key kinds a row's item value carries in its high 16 bits.
    static constexpr int kKindPrimary = 0;
    static constexpr int kKindUnique = 1;
    static constexpr int kKindForeign = 2;

    CRestrictWnd();
    ~CRestrictWnd() override;

    // Makes the visible child window of that id.
    using CWnd::Create;
    BOOL Create(CWnd* parent, UINT id);
    // Keeps the table and lists its keys; the columns list is emptied.
    void ShowTable(ITableInfo* table);

    CListCtrl& Keys() { return keys_; }
    CListCtrl& Columns() { return columns_; }

    int OnCreate(CREATESTRUCT* cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    // Appends a row where the list's ascending order by name puts it.
    int InsertSorted(const std::string& name, std::uintptr_t value);
    void OnKeySelectionChanged();

    CListCtrl keys_;
    CListCtrl columns_;
    ComPtr<ITableInfo> table_;
};

}  // namespace designer
