#pragma once
// The base of the program's report lists: rows drawn by the list itself with
// one rule for selected rows, columns of its own, and column clicks. The
// list keeps its columns and the rows' states; a view shows it, drawing each
// row through DrawItem.
#include <string>
#include <vector>

#include "ui/dc.h"

inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
// The list style that keeps selected rows marked without the focus.
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;

struct ListColumn {
    std::string text;
    int width = 0;
};

class CQorListCtrl {
  public:
    virtual ~CQorListCtrl();

    // Makes the columns.
    virtual void InsertColumns() = 0;
    // Draws the row's contents over the background already filled, with the
    // text colour already set.
    virtual void DrawItemContents(CDC* dc, int item, const CRect& row, bool selected) = 0;
    virtual void OnColumnClick(int column) = 0;

    // Columns and rows.
    int InsertColumn(int index, std::string text, int width);
    const std::vector<ListColumn>& Columns() const { return columns_; }
    void SetColumnWidth(int column, int width);
    void SetItemCount(int count);
    int GetItemCount() const { return static_cast<int>(states_.size()); }
    // Rows inserted or deleted in the list: the states of the rows after
    // them move with them, as the list view's own rows do.
    void InsertItem(int item);
    void DeleteItem(int item);
    UINT GetItemState(int item, UINT mask = ~0u) const;
    void SetItemState(int item, UINT state, UINT mask);

    // Styles and focus of the list window.
    void SetStyle(DWORD style) { style_ = style; }
    DWORD GetStyle() const { return style_; }
    void SetHasFocus(bool focus) { focus_ = focus; }
    bool HasFocus() const { return focus_; }

    // The owner-draw call for one row.
    void DrawItem(CDC* dc, int item, const CRect& row);
    // The list's column-click notification: handled, result 0.
    LRESULT NotifyColumnClick(int column);

    // The cell of a column in a row: left after the columns before it.
    CRect GetCellRect(int column, const CRect& row) const;
    // The first selected row, or -1.
    int GetSelectedIndex() const;
    // Selects the row; the others keep their state.
    void SelectItem(int item);

  private:
    std::vector<ListColumn> columns_;
    std::vector<UINT> states_;
    DWORD style_ = 0;
    bool focus_ = false;
};
