#pragma once
// The setting window: the grid in which the current command is built column
// by column. Item i is always column i of the command (GetColumn (i, FALSE));
// the window keeps only one small display record per item and reads texts
// from the command whenever it paints or measures. It runs without a
// display: on the fake hosts as in the program.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/commandinfo.h"
#include "core/vantordata.h"
#include "designer/commands/records.h"
#include "shared/autoptr.h"
#include "ui/dc.h"
#include "ui/wnd.h"

namespace designer {

class CVantorCtrl;

// One item's display record.
struct CColumnDispInfo {
    // Never below the title width; widened to the column name when added.
    int baseWidth = 0;
    // Not read by the setting window.
    int width2 = 0;
    COLORREF tableColor = 0;
    BYTE selected = 0;
};

class CColumnDispInfoArray : public CAutoPtrArray<CColumnDispInfo> {};

// An item that the removal of the selected items is to delete.
struct CDelColumnInfo {
    int item = 0;
};
class CDelColumnInfoArray : public CAutoPtrArray<CDelColumnInfo> {};

// The item-name edit in progress, as the window's edit commands use it: a
// window taking the edit messages, with its selection and text length.
class CellEditControl {
  public:
    virtual ~CellEditControl() = default;
    virtual CWnd& Window() = 0;
    virtual void GetSel(int& start, int& end) = 0;
    virtual int GetTextLength() = 0;
    virtual std::string Text() = 0;
    virtual void SelectAll() = 0;
};

// Makes the item-name edits (an edit control on the screen); the program's
// view installs it, tests a fake.
using CellEditFactory = std::function<std::unique_ptr<CellEditControl>()>;
void SetCellEditFactory(CellEditFactory factory);

// What the item-name edit does with a key before its default processing:
// Enter and Esc tell the parent window, as WM_COMMAND from control 1000
// with the notification 1000 or 1001.
void NotifyCellEditKey(CWnd& edit, UINT vk);

class CQueryWnd : public CWnd {
  public:
    static constexpr UINT kChildId = 1002;
    static constexpr DWORD kStyle =
        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_HSCROLL | WS_VSCROLL;
    // The drag-scroll timers: one position left or right, one row up or
    // down; kNoTimer when none runs.
    static constexpr UINT kTimerLeft = 0xFF00;
    static constexpr UINT kTimerRight = 0xFF01;
    static constexpr UINT kTimerUp = 0x00FF;
    static constexpr UINT kTimerDown = 0x01FF;
    static constexpr UINT kNoTimer = 0xFFFF;
    // Rows: item name, column, setting, then one per condition.
    static constexpr int kFixedRows = 3;
    static constexpr int kMaxConditions = 8;
    // Empty positions after the last item.
    static constexpr int kEmptyPositions = 16;
    static constexpr int kMaxPaintedRows = 11;
    // The item-name edit and its notifications.
    static constexpr UINT kCellEditId = 1000;
    static constexpr UINT kCellEditEnter = 1000;
    static constexpr UINT kCellEditEscape = 1001;
    // Item names are stored in at most so many CP932 bytes.
    static constexpr std::size_t kItemNameBytes = 126;
    // The context menu and its commands.
    static constexpr UINT kContextMenu = 130;
    static constexpr UINT kCmdDeleteAllItems = 32790;
    static constexpr UINT kCmdDeleteAllSettings = 32791;
    static constexpr UINT kCmdDeleteSelectedItems = 32792;
    static constexpr UINT kCmdDeleteSelectedSettings = 32793;

    explicit CQueryWnd(CVantorCtrl* ctrl);
    ~CQueryWnd() override;

    // Creates the window as the control's child 1002.
    BOOL CreateSettingWindow(CWnd* parent);

    // -- limits --
    void SetMaxItemsForDB();
    int ItemLimit() const { return itemLimit_; }
    int ItemCount() const { return itemCount_; }
    int RowCount() const { return rowCount_; }
    const CColumnDispInfoArray& Items() const { return items_; }

    // -- adding, moving and removing items --
    BOOL AddColumns(int position, ColumnDragBlock* block, BOOL addToCommand, BOOL scrollIntoView);
    BOOL AddColumnsAt(const POINT* point, ColumnDragBlock* block, BOOL addToCommand);
    BOOL MoveColumns(const POINT* point, const ColumnDragBlock* block);
    void RemoveTableColumns(const std::string& owner, const std::string& table);
    BOOL IsTableUsed(const std::string& owner, const std::string& table);
    BOOL DeleteAllItems(BOOL confirm);
    BOOL CanDeleteAllItems() const { return itemCount_ > 0; }
    BOOL DeleteSelectedItems();
    BOOL CanDeleteItem() const { return selectedCount_ > 0; }
    BOOL DeleteSelectedItemSettings();
    BOOL CanDeleteItemSetting() const { return selectedCount_ > 0; }
    BOOL DeleteAllSettings();
    BOOL CanDeleteAllSettings() const { return itemCount_ > 0; }

    // -- selection --
    void SetItemSelected(int item, UINT keyFlags, BOOL select);
    BOOL IsItemSelected(int item) const;
    void ClearSelection();
    int GetSelectedCount() const;
    int SelectionAnchor() const { return anchor_; }

    // -- cell texts --
    void GetSettingText(int item, std::string* text);
    // Leaves text unchanged when the item has no condition k.
    void GetConditionText(int item, int k, std::string* text);
    void GetConditionTextParts(int item, int k, std::string* joiner, std::string* open,
                               std::string* body, std::string* close, COLORREF* bodyColour);

    // -- the active cell edit's commands; nothing and FALSE without one --
    void EditCut();
    void EditCopy();
    void EditPaste();
    void EditUndo();
    void EditClear();
    BOOL CanEditCopy();
    BOOL CanEditCut() { return CanEditCopy(); }
    BOOL CanEditPaste();
    BOOL CanEditDelete();
    BOOL CanEditUndo();
    // The item-name edit in progress (made by the mouse handling); null
    // when none.
    CellEditControl* CellEdit() const { return cellEdit_.get(); }
    void SetCellEdit(std::unique_ptr<CellEditControl> edit, int item);
    // Ends the item-name edit without saving.
    void CancelCellEdit();
    // Stores the edit's text as the edited item's name and ends the edit.
    void CommitCellEdit();
    int EditedItem() const { return editedItem_; }
    int PressedItem() const { return pressedItem_; }

    // -- dragging --
    BOOL CanDropAt(const POINT* point) const { return point && point->x > titleWidth_; }
    void StartScrollTimer(UINT id, UINT ms);
    void KillScrollTimer(UINT id);
    void StopScrollTimer();
    UINT ScrollTimerId() const { return scrollTimer_; }
    // Drags the selected items out in the "VANTOR.COLUMN" format through the
    // window layer's drag session; after a move they are removed here, once.
    void DragSelectedItems();

    // -- layout --
    int CharWidth() const { return charWidth_; }
    int TextHeight() const { return textHeight_; }
    int TitleWidth() const { return titleWidth_; }
    int RowHeight() const { return rowHeight_; }
    // The grid's positions: the items and up to 16 empty ones.
    int PositionCount() const;
    int GetItemWidth(int position);
    int GetVisibleRowCount();
    int GetVisibleColumnCount();
    // Rows painted and hit: the row count, never more than 11.
    int PaintedRowCount() const;
    void UpdateHorzScrollRange();
    void UpdateVertScroll(BOOL);
    BOOL HitTest(const POINT* point, int* row, int* item);
    void GetCellRect(int row, int item, RECT* rect);
    int GetScrollDirection(int item);
    // The font the texts are measured with (the last WM_SETFONT).
    CFont* WindowFont() const { return font_; }
    // Where painting takes its font from (the control's pane font); the
    // default GUI font while it gives none.
    void SetPaneFontSource(std::function<CFont*()> source) { paneFont_ = std::move(source); }

    // -- handlers --
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnContextMenu(CWnd* wnd, CPoint point) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    BOOL OnControlCommand(UINT id, UINT code, CWnd* control) override;
    BOOL OnCmdMsg(UINT id) override;
    BOOL OnUpdateCmdUI(CCmdUI* cmd) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    ComPtr<IVantorData> Data() const;
    ComPtr<ICommandInfo> Command() const;
    ComPtr<IColumnInfo> ColumnAt(int item) const;
    bool ShowsColumnNumbers() const;
    // The item position under a point; past the visible ones when none.
    int PositionAt(const POINT* point);
    int HorzPos() const;
    int VertPos() const;
    void ApplyFont(CFont* font);
    void SetScrollRanges();
    int TextWidth(std::string_view text);
    void UpdateRowCount();
    void SetRowCount(int rows);
    void StepBackBelowItemCount();
    void RemoveItemAt(int item);
    void ResetHorzScroll();
    void ScrollIntoView(int item);
    void PaintNumbers(CDC& dc, const CRect& update);
    void PaintTitles(CDC& dc, const CRect& update);
    void PaintCells(CDC& dc, const CRect& update, ICommandInfo* command);
    void PaintCell(CDC& dc, int row, int item, CRect cell, ICommandInfo* command);
    // Whether a stored item is numeric (data type class 3).
    bool IsNumeric(IColumnInfo* column) const;
    // The horizontal page and range after an item changed width.
    void SetHorzPage();
    void InvalidateNameCell(int item);
    // The selection of a press in the item-name or column-name row.
    void SelectOnPress(int item, UINT flags, bool columnRow);
    // The selection of a press that opens an editor.
    void SelectForEditor(int item, UINT flags);
    void SelectRange(int from, int to, UINT flags);
    void OpenCellEdit(int item, IColumnInfo* column);
    void RetireCellEdit(std::unique_ptr<CellEditControl> edit);
    // The item-name cell less the edit's margins.
    CRect CellEditRect(int item);
    // The setting sheet and the condition editor of an item; both write
    // into the command only after OK.
    void OpenSettingSheet(int item);
    void OpenConditionEditor(int item, int initialRow);

    CVantorCtrl* ctrl_;
    std::unique_ptr<CellEditControl> cellEdit_;
    std::unique_ptr<CellEditControl> retiredEdit_;
    CColumnDispInfoArray items_;
    int charWidth_ = 0;
    int textHeight_ = 0;
    int titleWidth_ = 0;
    int rowHeight_ = 0;
    int itemLimit_ = 0;
    int rowCount_ = kFixedRows + 1;
    int itemCount_ = 0;
    int editedItem_ = -1;
    int anchor_ = -1;
    int selectedCount_ = 0;
    int pressedItem_ = -1;
    BOOL deferredToggle_ = FALSE;
    CFont* font_ = nullptr;
    UINT scrollTimer_ = kNoTimer;
    std::function<CFont*()> paneFont_;
    // A context that measures texts in the window font.
    std::unique_ptr<CDC> measure_;
};

}  // namespace designer
