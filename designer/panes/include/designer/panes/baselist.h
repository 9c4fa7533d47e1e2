#pragma once
// The base of the designer's lists: the view style, the first selected row
// and helpers to fill cells.
#include <string_view>

#include "ui/listctrl.h"

namespace designer::panes {

class CBaseListCtrl : public CListCtrl {
  public:
    // Run once while the window is made, after the default handling; FALSE
    // makes the creation fail.
    virtual BOOL OnInitControl() { return TRUE; }
    // The two low view bits of the style: 0 large icons, 1 report.
    void SetViewStyle(int style);
    int GetViewStyle() const;
    // -1 when no row is selected.
    int GetFirstSelectedItem() const;
    BOOL IsItemSelected(int item) const;
    void SetItemNumber(int item, int subItem, long value);
    void SetItemTextImage(int item, int subItem, std::string_view text, int image);
    // A report column whose heading is a string of the control's table.
    int InsertColumnFromResource(int column, UINT stringId, int format, int width, int subItem);

    int OnCreate(CREATESTRUCT* cs) override;
};

}  // namespace designer::panes
