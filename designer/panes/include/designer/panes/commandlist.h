#pragma once
// The command list: the content of the command tree's node, in one of four
// modes (the command's tables, one table's columns, its forms, its
// spreadsheet forms), as large icons or as details. Columns go to the
// setting window by menu, double-click or drag; forms open or are deleted;
// headings are rebuilt by every show, only in the details view.
#include <string>
#include <vector>

#include "designer/commands/records.h"
#include "designer/panes/baselist.h"
#include "designer/panes/basetree.h"
#include "ui/dragdrop.h"
#include "ui/imagelist.h"

struct ICommandInfo;
struct ITableInfo;
struct IVantorData;

namespace designer::panes {

class CCommandTreeCtrl;

// Modes of the list.
inline constexpr int kListNothing = 0;
inline constexpr int kListTables = 1;
inline constexpr int kListColumns = 2;
inline constexpr int kListForms = 3;
inline constexpr int kListExcelForms = 4;

// The list's images: the large strip and the rows' images.
inline constexpr UINT kLargeImageBitmap = 218;
inline constexpr int kLargeImageSize = 32;
inline constexpr int kImageForm = 28;
inline constexpr int kImageExcelForm = 29;

// The list's menu and its commands.
inline constexpr UINT kCommandListMenu = 224;
inline constexpr UINT kCmdAddSelectedColumns = 32789;
inline constexpr UINT kCmdEditForm = 32858;
inline constexpr UINT kCmdEditExcelForm = 32859;
inline constexpr UINT kCmdDeleteForm = 32885;
inline constexpr UINT kCmdDeleteExcelForm = 32886;
inline constexpr UINT kCmdIconView = 32881;
inline constexpr UINT kCmdDetailsView = 32882;

// The widths of the columns 0 to 6, set after every heading change.
inline constexpr int kCommandListWidths[] = {120, 70, 70, 70, 50, 100, 50};

class CCommandListCtrl : public CBaseListCtrl {
  public:
    explicit CCommandListCtrl(CVantorCtrl* ctrl) : ctrl_(ctrl) {}

    void SetQueryWnd(SettingPaneTarget* queryWnd) { queryWnd_ = queryWnd; }
    void SetCommandTree(CCommandTreeCtrl* tree) { tree_ = tree; }

    void ShowTables(ICommandInfo* command);
    void ShowTable(int index, ITableInfo* table, IVantorData* data);
    void ShowForms(ICommandInfo* command);
    void ShowExcelForms(ICommandInfo* command);
    // A dropped table goes to the command tree; its result.
    int AddTable(CPoint* point, const TableDragRecord& record, BOOL fromDatabase);
    // The selected rows as columns of the command's table in the setting
    // window; FALSE when no row is selected.
    BOOL AddSelectedColumns();
    // The columns a drag of the selected rows carries, in row order.
    std::vector<ColumnDragEntry> SelectedColumns() const;
    // Drags the selected rows as columns (mode 2 only); the drop's effect.
    DROPEFFECT DragColumns();

    int Mode() const { return mode_; }
    int TableIndex() const { return tableIndex_; }
    const CImageList& SmallImages() const { return small_; }
    const CImageList& LargeImages() const { return large_; }

    BOOL OnInitControl() override;
    int OnCreate(CREATESTRUCT* cs) override;
    BOOL OnCmdMsg(UINT id) override;
    BOOL OnUpdateCmdUI(CCmdUI* cmd) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnContextMenu(CWnd* wnd, CPoint point) override;

    // What a double-click on a row (-1: no row) does in the current mode.
    void DoubleClick(int row);

  private:
    void Begin(int mode);
    void BuildHeadings();
    bool Explain() const;
    bool Alias() const;
    void DeleteForm(bool excel);

    CVantorCtrl* ctrl_;
    SettingPaneTarget* queryWnd_ = nullptr;
    CCommandTreeCtrl* tree_ = nullptr;
    int mode_ = kListNothing;
    int tableIndex_ = -1;
    CImageList small_;
    CImageList large_;
    bool pressed_ = false;
    CPoint pressAt_;
};

}  // namespace designer::panes
