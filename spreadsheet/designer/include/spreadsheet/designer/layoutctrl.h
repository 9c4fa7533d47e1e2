#pragma once
// The layout pane: the sheet window with the column ruler above it and the
// row ruler left of it. It fixes the grid cell from the dialog base units
// and passes calls between the control and the sheet window.
#include <memory>

#include "spreadsheet/designer/sheetwnd.h"
#include "ui/wnd.h"

class CSheetCmd;
class CWorkSheet;

namespace exsht {

// What the panes ask of the control.
class LayoutSite {
  public:
    virtual ~LayoutSite() = default;
    virtual CWorkSheet* GetCurrentForm() const = 0;
    // The designer font of the bars' captions; null: the pane's own.
    virtual CFont* GetDesignFont() = 0;
};

// The sheet window's identifier in the pane.
inline constexpr UINT kSheetWndId = 1000;

}  // namespace exsht

class CLayoutCtrl : public CWnd {
  public:
    explicit CLayoutCtrl(exsht::LayoutSite* site = nullptr);
    ~CLayoutCtrl() override;

    // Binds the sheet window to the form; with a command the pane is
    // enabled and the sheet window shown, without one both go away.
    BOOL SetSheet(CSheetCmd* cmd, CWorkSheet* sheet);
    // Enables the pane and shows its sheet window, or the reverse.
    void EnableLayout(BOOL enable);
    void UpdateCellSize();
    void ScrollRuler(BOOL vertical, int delta);
    void GetSheetRect(int& x, int& y, int& cx, int& cy);
    CFont* GetDesignFont();

    CSheetWnd* SheetWnd() const { return m_pSheetWnd.get(); }
    DWORD CellSize() const { return m_dwCellSize; }
    DWORD BaseUnits() const { return m_dwBaseUnits; }

  protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;

  private:
    void DrawColumnRuler(CDC* dc, const CRect& client, int hx);
    void DrawRowRuler(CDC* dc, const CRect& client, int vy);

    exsht::LayoutSite* m_pSite = nullptr;
    CWorkSheet* m_pCurSheet = nullptr;
    DWORD m_dwBaseUnits = 0;
    std::unique_ptr<CSheetWnd> m_pSheetWnd;
    DWORD m_dwCellSize = 0;
    CFont m_fontDesign;
};
