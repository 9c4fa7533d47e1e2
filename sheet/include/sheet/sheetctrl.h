#pragma once
// The result grid control: it shows the data object's current result set as
// a grid of cells with a column header band, a row header band and a
// select-all box, and keeps no records of its own. Every painted value is
// read from the result set when it is painted.
//
// The control is a window (its host is a Qt widget in the program and a
// fake in tests); late-bound callers reach it through the automation object
// of sheet/sheetdisp.h. The in-place editor and the item dialogs are reached
// through the seams below.
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "com/unknown.h"
#include "com/variant.h"
#include "core/commandinfo.h"
#include "core/querydata.h"
#include "core/vantordata.h"
#include "shared/iteminfo.h"
#include "sheet/cellarea.h"
#include "sheet/cellsize.h"
#include "sheet/dragborder.h"
#include "sheet/guide.h"
#include "sheet/popupcell.h"
#include "sheet/scroll.h"
#include "sheet/selection.h"
#include "sheet/sheetfont.h"
#include "ui/region.h"
#include "ui/wnd.h"

class CGraphic;

namespace sheet {

// The private message by which the record count grows (wParam: the count).
inline constexpr UINT kGrowMessage = 0x7400;
// Posted when painting is turned back on, so that the window's own thread
// repaints what was left.
inline constexpr UINT kResumePaintMessage = 0x7401;
// Posted when the in-place editor ends: its window is destroyed once the
// message that ended it has been handled.
inline constexpr UINT kReapEditorsMessage = 0x7402;

// Child id and the creation flags of the in-place editor.
inline constexpr UINT kEditorId = 2000;
inline constexpr DWORD kEditAutoVScroll = 0x0040;
inline constexpr DWORD kEditAutoHScroll = 0x0080;
inline constexpr DWORD kEditMultiLine = 0x0004;
inline constexpr DWORD kEditRight = 0x0002;
inline constexpr DWORD kEditWantReturn = 0x1000;

// Menu commands on column widths.
inline constexpr UINT kCmdFitColumns = 32793;
inline constexpr UINT kCmdSaveWidths = 32796;
inline constexpr UINT kCmdReleaseWidths = 32798;
// Menu commands on records and columns.
inline constexpr UINT kCmdMarkDelete = 32774;
inline constexpr UINT kCmdMarkKey = 32775;
inline constexpr UINT kCmdInsertRecords = 32778;
inline constexpr UINT kCmdHideRecords = 32788;
inline constexpr UINT kCmdItemProperties = 32789;
inline constexpr UINT kCmdFixColumns = 32792;
inline constexpr UINT kCmdDigitGrouping = 32800;

// Strings of the record and column commands and of the editing methods.
inline constexpr UINT kStrSetKey = 32780;
inline constexpr UINT kStrReleaseKey = 32781;
inline constexpr UINT kStrMarkDelete = 32782;
inline constexpr UINT kStrUnmarkDelete = 32783;
inline constexpr UINT kStrEditorUndo = 32786;
inline constexpr UINT kStrReleaseFixed = 11100;
inline constexpr UINT kStrCannotHideAll = 20142;

// The input errors the result set reports when a value is stored, with their
// strings.
inline constexpr UINT kStrDeletedRecord = 20138;
inline constexpr UINT kStrNumericText = 20139;
inline constexpr UINT kStrNotNull = 20140;
inline constexpr UINT kStrTooLong = 20141;

// The in-place editor's messages to the grid: Tab, Enter and Esc (wParam 1
// with Shift, lParam the editor's id).
inline constexpr UINT kEditorTabMessage = 0x7FF2;
inline constexpr UINT kEditorEnterMessage = 0x7FF3;
inline constexpr UINT kEditorEscMessage = 0x7FF4;

// The context menu, its popups and the cursors of the bands and cells.
inline constexpr UINT kContextMenu = 203;
inline constexpr UINT kCursorColBorder = 204;
inline constexpr UINT kCursorColHidden = 205;
inline constexpr UINT kCursorCross = 206;
inline constexpr UINT kCursorRowBorder = 209;
inline constexpr UINT kCursorRowHidden = 210;
// Editing commands of the menu.
inline constexpr UINT kCmdCopy = 57634;
inline constexpr UINT kCmdCut = 57635;
inline constexpr UINT kCmdPaste = 57637;
inline constexpr UINT kCmdClear = 57632;
inline constexpr UINT kCmdSelectAll = 57642;
inline constexpr UINT kCmdUndo = 57643;
inline constexpr UINT kCmdRedo = 57644;
inline constexpr UINT kCmdInPlaceEdit = 32773;
// The input-mode commands, in the order of the modes 0 to 7.
inline constexpr UINT kCmdInputModes[8] = {32787, 32785, 32784, 32780, 32781, 32782, 32786, 32783};
inline constexpr UINT kStrUndoItem = 32784;
inline constexpr UINT kStrRedoItem = 32785;
// The automatic-scroll timer.
inline constexpr UINT_PTR kScrollTimer = 1;
// Wheel units per line: a notch of 120 scrolls six lines.
inline constexpr int kWheelUnitsPerLine = 20;

// Header colours by SQL mode.
inline constexpr SHORT kMaxSQLMode = 5;

// What the in-place editor is asked by the grid; the run-time edit control
// answers it.
class InPlaceEditor {
  public:
    virtual ~InPlaceEditor() = default;
    // The value to store: for a select list the chosen entry's value while
    // its text is shown, else the text.
    virtual std::string GetText() const { return {}; }
    // Whether the editor's own clipboard commands apply now.
    virtual BOOL CanCopy() const { return FALSE; }
    virtual BOOL CanCut() const { return FALSE; }
    virtual BOOL CanPaste() const { return FALSE; }
    // Sends a message to the editor's window (WM_COPY, WM_CUT, WM_PASTE,
    // WM_UNDO, WM_KEYDOWN).
    virtual LRESULT SendMessage(UINT, WPARAM = 0, LPARAM = 0) { return 0; }
    struct Choices {
        std::vector<std::string> texts;
        std::vector<std::string> values;
    };
    // A visible child of parent with the given id, text, colours, font,
    // styles, input mode and select lists.
    virtual BOOL Create(CWnd* parent, UINT id, const CRect& rect, const std::string& text,
                        COLORREF textColor, const LOGFONT& font, DWORD styles, SHORT imeMode,
                        const Choices& choices) = 0;
    virtual void SetBkColor(COLORREF color) = 0;
    virtual void SetSel(int start, int end) = 0;
    // Replaces the whole text (typing over a cell empties it first).
    virtual void SetText(const std::string&) {}
    virtual void SetFocus() = 0;
    virtual void MoveWindow(const CRect& rect, BOOL repaint) = 0;
    virtual void ShowWindow(int cmd) = 0;
    virtual BOOL HasWindow() const = 0;
    virtual void DestroyWindow() = 0;
};

// The item dialogs; each runs modally and answers IDOK or IDCANCEL.
class ItemDialogs {
  public:
    virtual ~ItemDialogs() = default;
    // The command item list dialog over the items.
    virtual int RunCommandItemList(CItemInfoArray& items, const std::string& commandName,
                                   CWnd* parent) = 0;
    // The item list dialog: it is given the items and, on OK, gives them back.
    virtual int RunItemList(SHORT sqlMode, CItemInfoArray& items) = 0;
    // The item dialog of one item.
    virtual int RunItem(SHORT sqlMode, CItemInfo& item, CWnd* parent) = 0;
};

// Long work of the grid on the user-interface thread (replace all), shown
// under a progress dialog with Cancel once it has run a while.
class ProgressDialog {
  public:
    virtual ~ProgressDialog() = default;
    // Shows the dialog and calls step, the thread answering input between
    // two calls, until step answers true (the work is done): then true.
    // Cancel ends it between two calls: false. step sets the fraction of
    // the work done, 0 to 1.
    virtual bool Run(const std::string& caption, const std::string& text,
                     const std::function<bool(double& fraction)>& step) = 0;
    // How long the work runs before the dialog is worth showing.
    virtual std::chrono::milliseconds Delay() const { return std::chrono::seconds(1); }
};
// What ReplaceString answers for a replace all that the user cancelled:
// what it replaced stays, as one undo step, and nothing is reported.
inline constexpr SHORT kReplaceCancelled = -10;
inline constexpr const char* kReplaceProgressCaption = "置換";
inline constexpr const char* kReplaceProgressText = "データを置換中です...";

// The seams' factories (null: no editor opens, every dialog answers
// IDCANCEL, long work runs to its end with the wait cursor only).
void SetEditorFactory(std::function<std::unique_ptr<InPlaceEditor>()> factory);
void SetItemDialogs(ItemDialogs* dialogs);
void SetProgressDialog(ProgressDialog* dialog);

// The events of the control, fired in this order to this sink (the host's)
// and to the late-bound sinks of the automation object.
class SheetEvents {
  public:
    virtual ~SheetEvents() = default;
    virtual void CaretChangeEvent(LONG lColPos, LONG lRowPos) = 0;
    virtual void RecordNumChangeEvent(LONG lRecordNum) = 0;
};

// Persisted properties by name.
class CPropertyBag {
  public:
    void Write(const std::string& name, const VARIANT& value) { values_[name] = value; }
    // FALSE when the bag holds no value of that name.
    BOOL Read(const std::string& name, VARIANT* value) const;
    bool Has(const std::string& name) const { return values_.count(name) != 0; }

  private:
    std::map<std::string, VARIANT> values_;
};

}  // namespace sheet

class CVantorSheetDispatch;

class CVantorSheetCtrl : public CWnd {
  public:
    CVantorSheetCtrl();
    ~CVantorSheetCtrl() override;

    // -- framework --
    // The automation object (IDispatch and the event connection point).
    IDispatch* GetIDispatch() const;
    void SetEventSink(sheet::SheetEvents* sink) { sink_ = sink; }
    // Persisted properties: loading reads the bag (defaults for what it
    // lacks), saving writes it.
    void DoPropExchange(sheet::CPropertyBag& bag, bool loading);
    void OnResetState();
    BOOL IsModified() const { return modified_; }
    void SetModifiedFlag(BOOL modified = TRUE) { modified_ = modified; }

    // -- properties (every put answers an HRESULT; E_INVALIDARG refuses a
    // value and changes nothing) --
    LONG GetColumnCount() const { return colScroll_.GetCount(); }
    HRESULT SetColumnCount(LONG n);
    LONG GetRowCount() const { return rowScroll_.GetCount(); }
    HRESULT SetRowCount(LONG n);
    LONG GetColGuideHeight() const { return colGuide_.GetExtent(); }
    HRESULT SetColGuideHeight(LONG n);
    LONG GetRowGuideHeight() const { return kRowGuideHeight; }
    HRESULT SetRowGuideHeight(LONG) { return Modified(); }
    LONG GetRowGuideWidth() const { return rowGuide_.GetExtent(); }
    HRESULT SetRowGuideWidth(LONG n);
    SHORT GetMouseSensitivity() const;
    HRESULT SetMouseSensitivity(SHORT n);
    SHORT GetDirection() const { return static_cast<SHORT>(direction_.GetType()); }
    HRESULT SetDirection(SHORT n);
    BOOL GetAllSelectFlag() const { return allSelect_; }
    HRESULT SetAllSelectFlag(BOOL b);
    BOOL GetColBorderDragFlag() const { return borderDrag_; }
    HRESULT SetColBorderDragFlag(BOOL b);
    BOOL GetColSelectFlag() const { return colSelect_; }
    HRESULT SetColSelectFlag(BOOL b);
    BOOL GetRowSelectFlag() const { return rowSelect_; }
    HRESULT SetRowSelectFlag(BOOL b);
    IDispatch* GetCellFont() const { return cellFont_.GetFontDispatch(); }
    HRESULT SetCellFont(IDispatch* font);
    IDispatch* GetGuideFont() const { return guideFont_.GetFontDispatch(); }
    HRESULT SetGuideFont(IDispatch* font);
    IDispatch* GetGuideFocusFont() const { return guideFocusFont_.GetFontDispatch(); }
    HRESULT SetGuideFocusFont(IDispatch* font);
    IDispatch* GetFont() const { return GetCellFont(); }
    HRESULT SetFont(IDispatch* font);
    // With a reference for the caller; null when none is bound.
    IDispatch* GetVantorDataSite() const;
    HRESULT SetVantorDataSite(IDispatch* site);
    SHORT GetSQLMode() const { return sqlMode_; }
    HRESULT SetSQLMode(SHORT mode);
    SHORT GetAdjustColumnWidthType() const { return adjustType_; }
    HRESULT SetAdjustColumnWidthType(SHORT type);
    COLORREF GetSheetBackColor() const { return cellArea_.GetSheetBackColor(); }
    HRESULT SetSheetBackColor(COLORREF c);
    COLORREF GetSheetTextColor() const { return cellArea_.GetTextColor(); }
    HRESULT SetSheetTextColor(COLORREF c);
    COLORREF GetInsertRecordColor() const { return cellArea_.GetInsertRecordColor(); }
    HRESULT SetInsertRecordColor(COLORREF c);
    COLORREF GetDeleteRecordColor() const { return cellArea_.GetDeleteRecordColor(); }
    HRESULT SetDeleteRecordColor(COLORREF c);
    COLORREF GetUpdateRecordColor() const { return cellArea_.GetUpdateRecordColor(); }
    HRESULT SetUpdateRecordColor(COLORREF c);
    COLORREF GetSelectRecordColor() const { return cellArea_.GetNormalRecordColor(); }
    HRESULT SetSelectRecordColor(COLORREF c);
    COLORREF GetWarningRecordColor() const { return cellArea_.GetWarningRecordColor(); }
    HRESULT SetWarningRecordColor(COLORREF c);
    // The header colours of modes 0, 1, 2 and 4.
    COLORREF GetModeColor(SHORT mode) const;
    HRESULT SetModeColor(SHORT mode, COLORREF c);
    BOOL GetCopyOnNewRecord() const { return copyOnNewRecord_; }
    HRESULT SetCopyOnNewRecord(BOOL b);
    BSTR GetColumnName(LONG) const { return BSTR(""); }
    HRESULT SetColumnName(LONG, const BSTR&) { return Modified(); }
    LONG GetColumnWidth(LONG index) const;
    HRESULT SetColumnWidth(LONG index, LONG width);
    HRESULT GetKey(LONG index, BOOL* key) const;
    HRESULT SetKey(LONG index, BOOL key);
    SHORT GetMaxCommandName() const { return maxCommandName_; }
    HRESULT SetMaxCommandName(SHORT n);
    SHORT GetFixedCellCount() const { return static_cast<SHORT>(colScroll_.GetFrozenCount()); }
    HRESULT SetFixedCellCount(SHORT n);
    BOOL GetKetakugiri() const { return FALSE; }
    HRESULT SetKetakugiri(BOOL) { return Modified(); }

    // -- host methods: navigation, display and columns --
    HRESULT InPlaceEdit();
    BOOL SelectCell(LONG lStartCol, LONG lStartRow, LONG lEndCol, LONG lEndRow);
    HRESULT MoveToNextRecord(BOOL* ok);
    HRESULT MoveToPreRecord(BOOL* ok);
    HRESULT MoveToTopRecord(BOOL* ok);
    HRESULT MoveToLastRecord(BOOL* ok);
    HRESULT SelectAll(BOOL* ok);
    HRESULT MoveToRecord(LONG lRecordIndex, BOOL* ok);
    void GetCurrentPos(LONG* lpColPos, LONG* lpRowPos) const;
    HRESULT SetCurrentPos(LONG lColPos, LONG lRowPos);
    void RedrawRecord(LONG lFrom, LONG lTo);
    void RedrawColumn(LONG lFrom, LONG lTo);
    HRESULT SetColumnInfo();
    HRESULT Initialize();
    HRESULT Show(BOOL fShow);
    void GetSelectCell(LONG* pStartCol, LONG* pStartRow, LONG* pEndCol, LONG* pEndRow) const;
    HRESULT ShowCommandItemList();
    HRESULT ShowColumnItemList();
    HRESULT ShowColumnItem();
    BOOL CanShowColumnItem(BSTR* ppszMenu) const;
    HRESULT MoveToFirstItem(BOOL* ok);
    HRESULT MoveToLastItem(BOOL* ok);
    HRESULT GetCurrentText(BSTR* text) const;
    BOOL IsMultiSelected() const;
    // From any thread: FALSE suspends painting until TRUE.
    void SetUpdateFlag(BOOL bUpdate);
    BOOL GetUpdateFlag() const { return updateFlag_.load(); }
    void SetCommandName(const std::string& name) { commandName_ = name; }
    const std::string& GetCommandName() const { return commandName_; }
    HRESULT SaveColumnWidth(IDispatch* pDispatch);
    HRESULT SetRecordCount(LONG lRecordCount, BOOL* ok);
    void AboutBox() {}

    // -- editing: clipboard, clearing, undo, records, keys, find, replace --
    void Copy();
    void Cut();
    void Paste();
    void Delete();
    void Undo();
    void Redo();
    BOOL CanUndo(BSTR* pszString);
    BOOL CanRedo(BSTR* pszString);
    BOOL CanCut();
    BOOL CanCopy();
    BOOL CanPaste();
    BOOL CanDelete();
    BOOL MarkInsertRecord();
    BOOL CanMarkInsertRecord();
    BOOL MarkDeleteRecord();
    BOOL CanMarkDeleteRecord(BSTR* ppszMenu);
    BOOL HideRecord();
    BOOL CanHideRecord();
    void MarkKey();
    BOOL FindString(const std::string& find, BOOL fCase, BOOL fWidth, BOOL fDirection,
                    BOOL fSelect);
    SHORT ReplaceString(const std::string& find, const std::string& replace, BOOL fCase,
                        BOOL fWidth, BOOL fDirection, BOOL fSelect, BOOL fAll);
    BOOL SetUndecidedData();

    // -- record and column commands --
    BOOL CanMarkKey();
    BOOL AreSelectedColumnsKeys();
    BOOL AreSelectedRecordsDeleted();
    void InsertRecordsAtSelection();
    // Appends a record as MarkInsertRecord does, without ending the editor
    // or moving the caret; TRUE without a data object.
    BOOL AppendRecord();
    void ToggleFixedColumns();
    void ToggleDigitGrouping();
    // 1 when every selected column groups digits, 0 when none does, -1
    // without a result set, for a non-numeric column or when they differ.
    SHORT GetSelectedDigitGrouping();
    void SetSelectedColumnsIME(SHORT mode);
    // The input mode every selected column shares; -1 when they differ.
    SHORT GetSelectedColumnsIME();
    BOOL IsEmpty();

    // -- operations the other grid parts share --
    // The current result set; null without a data object or result set.
    ComPtr<IQueryData> GetQueryData() const;
    HRESULT ChangeRecordCount(LONG n, BOOL bRedraw);
    void ShowInputError(SHORT code);
    void StartTimer(UINT ms);
    void StopTimer();
    BOOL HasCapture() const;
    BOOL IsKeyDown(int vk) const;

    // -- caret, scrolling and editing --
    HRESULT MoveCaret(const CSsPos& p, BOOL bScroll, BOOL bKeepSelection);
    HRESULT MoveCaretTo(LONG col, LONG row, BOOL bScroll, BOOL bKeepSelection);
    HRESULT OnCaretChanged(const CSsPos& n, const CSsPos& o);
    HRESULT RefreshPopupCell(const CSsPos& cell);
    HRESULT UpdateCaretCell(const CSsPos& cell) { return RefreshPopupCell(cell); }
    void InvalidateClipped(const CRect& r);
    void InvalidateAll();
    void InvalidateSelectionChange(const CSsSelection& cur, const CSsSelection& old);
    void InvalidateHeaderSelectionChange(const CSsGuideSelList& cur, const CSsGuideSelList& old);
    void InvalidateCornerChange(BOOL oldState, BOOL newState);
    void InvalidatePopupChange(const CSsPopupCell& cur, const CSsPopupCell& old);
    void InvalidateOutsideCells();
    void RecalcScrollBars(BOOL bCorrect);
    void SetScrollRanges(int hr, int vr, int hp, int vp);
    void ScrollToCell(const CSsPos& cell);
    void ScrollColumnIntoView(int col);
    void ScrollRowIntoView(int row);
    void ScrollRowsTo(int first);
    HRESULT BeginEdit(const CSsPos& cell);
    void EndEdit();
    // Destroys the windows of the editors that have ended.
    void ReapEditors();
    void PlaceEditor();
    sheet::InPlaceEditor* GetEditor() const { return editor_.get(); }
    // The key handling of the caret keys, Tab and Enter.
    BOOL MoveByKey(UINT vk, BOOL shift, BOOL ctrl);
    // Stores the editor's value in the caret cell, then steps as Enter does
    // and goes on editing there; a refused value reopens the editor.
    void CommitEditAndStep(BOOL shift);

    // -- mouse tracking, read by tests --
    BOOL IsCellDragging() const { return cellDragging_; }
    BOOL IsColumnSelecting() const { return colSelecting_; }
    BOOL IsRowSelecting() const { return rowSelecting_; }
    BOOL IsBorderDragging() const { return colDrag_ != nullptr || rowDrag_ != nullptr; }

    // -- widths --
    HRESULT FitColumnsToHeader(int first, int n, BOOL bRedraw);
    HRESULT FitColumnsToDefinition(int first, int n, BOOL bKeepWider, BOOL bRedraw);
    HRESULT FitColumnToData(int column, int firstRow, int n, BOOL bKeepWider, BOOL bRedraw);
    HRESULT FitColumnsToData(int firstRow, int n, BOOL bKeepWider, BOOL bRedraw);
    // The fits without showing them; *changed tells whether a width changed.
    HRESULT MeasureDefinitionWidths(int first, int n, BOOL bKeepWider, bool* changed);
    HRESULT MeasureDataWidths(int firstRow, int n, BOOL bKeepWider, bool* changed);
    // Columns a..b shown at their new widths; painted at once, or with the
    // next pass of the event loop when paintNow is false.
    void ShowFit(int a, int b, bool paintNow);
    HRESULT LoadSavedWidths();
    BOOL HasSavedWidths() const;
    HRESULT FitSelectedColumns();
    HRESULT ReleaseSavedWidths();

    // -- painting --
    void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;

    // -- model parts, read by tests and the input handling --
    const CSsSelection& Selection() const { return selection_; }
    const CSsGuideSelList& ColumnHeaderSelection() const { return colSel_; }
    const CSsGuideSelList& RowHeaderSelection() const { return rowSel_; }
    const CSsPopupCell& PopupCell() const { return popup_; }
    const CSsCellArea& CellArea() const { return cellArea_; }
    const CSsCornerBox& CornerBox() const { return corner_; }
    const CSsScroll& ColumnScroll() const { return colScroll_; }
    const CSsScroll& RowScroll() const { return rowScroll_; }
    const CSsColGuide& ColumnGuide() const { return colGuide_; }
    const CSsRowGuide& RowGuide() const { return rowGuide_; }
    const CSsCellSize& ColumnSizes() const { return colSizes_; }
    const CSsCellSize& RowSizes() const { return rowSizes_; }
    const CItemInfoArray& Items() const { return items_; }
    BOOL IsShown() const { return shown_; }
    CSize ClientSize() const { return client_; }
    const LOGFONT& CellLogFont() const { return cellFont_.GetLogFont(); }

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnCancelMode() override;
    BOOL OnCmdMsg(UINT id) override;
    BOOL OnUpdateCmdUI(CCmdUI* cmd) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnContextMenu(CWnd* wnd, CPoint point) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnTimer(UINT_PTR id) override;

  private:
    friend class CVantorSheetDispatch;
    static constexpr LONG kRowGuideHeight = 10;
    using Lock = std::lock_guard<std::recursive_mutex>;

    // The state a key or a method compares against when it repaints.
    struct Snapshot {
        CSsSelection selection;
        CSsGuideSelList colSel;
        CSsGuideSelList rowSel;
        BOOL corner;
        CSsPopupCell popup;
    };
    Snapshot TakeSnapshot() const;
    // Repaints what differs from the snapshot.
    void InvalidateChanges(const Snapshot& s);
    // The common ending of a caret action: tell the data object and the
    // host, set the header selections from the active rectangle and repaint
    // what differs.
    HRESULT Finish(const Snapshot& s, BOOL colWhole, BOOL rowWhole);
    HRESULT Modified();
    void Grow(LONG n);
    void ApplyModeColor();
    void FontChanged();
    void SetHeaderSelections(const CSsPos& cell);
    void LayoutPopup();
    void FireCaretChange(LONG col, LONG row);
    void FireRecordNumChange(LONG n);
    HRESULT Navigate(UINT vk, BOOL ctrl, bool needRecords, BOOL* ok);
    // Scroll bar codes on one axis; answers whether the first shown changed.
    bool ScrollAxis(bool horizontal, UINT code, UINT pos);
    void ScrolledColumns(int oldFirst);
    void ScrolledRows(int oldFirst);
    // The current command of the command name; null without one.
    ComPtr<ICommandInfo> FindCommand() const;
    // Undoes or redoes one group, then places the caret on what its last
    // step changed and repaints.
    void UndoGroup(IQueryData* q, bool undo);
    // Appends a record in one edit bracket; its index, or -1. With
    // CopyOnNewRecord the record before it is copied; with none before it,
    // emptyWithoutPrevious sets every column to the empty text.
    LONG AppendInBracket(IQueryData* q, bool emptyWithoutPrevious);
    // The limits of a search: the active range with fSelect, else -1.
    void SearchLimits(BOOL fSelect, LONG limits[4]) const;
    BOOL RecordCommand(UINT id);
    BOOL EditCommand(UINT id);
    BOOL UpdateEditCommand(CCmdUI* cmd);
    // Input handling.
    void StartHeaderSelection(bool columns, int index, BOOL shift, BOOL ctrl);
    // A press in a header band; whether it was taken.
    bool PressBand(bool columns, CPoint point, BOOL shift, BOOL ctrl);
    void DrawDragLine(bool column, int pos);
    void EraseDragLine();
    void InvertDragLine(const CRect& r);
    void MoveCellDrag(CPoint point);
    void EndDrags(CPoint point);
    void StepAfterEdit(BOOL shift);
    LRESULT OnTyping(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL UpdateRecordCommand(CCmdUI* cmd);
    // A context of the window (or a measuring one without it) with a font.
    struct FontDC {
        FontDC(CVantorSheetCtrl* c, const LOGFONT& lf);
        ~FontDC();
        FontDC(const FontDC&) = delete;
        FontDC& operator=(const FontDC&) = delete;
        CVantorSheetCtrl* ctrl;
        CDC* dc = nullptr;
        std::unique_ptr<CDC> own;
        CFont font;
        CFont* old = nullptr;
    };
    void DrawBands(CGraphic& g);
    void PaintCells(CGraphic& g);
    void DrawPopup(CGraphic& g);

    // Members in the order the control's state is described.
    ComPtr<IVantorData> dataSite_;
    SHORT sqlMode_ = 0;
    BOOL copyOnNewRecord_ = FALSE;
    std::string commandName_;
    BOOL shown_ = FALSE;
    SHORT maxCommandName_ = 24;
    CSize client_{0, 0};
    CSsScroll colScroll_{&colSizes_};
    CSsScroll rowScroll_{&rowSizes_};
    CSsCellSize colSizes_{&colScroll_};
    CSsCellSize rowSizes_{&rowScroll_};
    CItemInfoArray items_;
    CSsCellArea cellArea_{&colScroll_, &rowScroll_, &colSizes_, &rowSizes_, &items_};
    CSsSelection selection_{&cellArea_};
    CSsGuideSelList colSel_{&colGuide_};
    CSsGuideSelList rowSel_{&rowGuide_};
    CSsColGuide colGuide_{&colScroll_, &colSel_, &colSizes_, &items_};
    CSsRowGuide rowGuide_{&rowScroll_, &rowSel_, &rowSizes_};
    CSsCornerBox corner_;
    CSsDirection direction_;
    BOOL borderDrag_ = TRUE;
    BOOL colSelect_ = TRUE;
    BOOL rowSelect_ = TRUE;
    BOOL allSelect_ = TRUE;
    sheet::CFontHolder cellFont_;
    sheet::CFontHolder guideFont_;
    sheet::CFontHolder guideFocusFont_;
    std::unique_ptr<sheet::InPlaceEditor> editor_;
    std::vector<std::unique_ptr<sheet::InPlaceEditor>> retired_;  // ended, not yet destroyed
    SHORT adjustType_ = 1;
    UINT_PTR timer_ = 0;
    // Mouse tracking: at most one is active between a press and its release.
    BOOL cellDragging_ = FALSE;
    BOOL colSelecting_ = FALSE;
    BOOL rowSelecting_ = FALSE;
    std::unique_ptr<CSsDragBorder> colDrag_;
    std::unique_ptr<CSsDragBorder> rowDrag_;
    CRect dragLine_;  // where the drag line is drawn; empty when none
    // Wheel units not yet scrolled (fine deltas of touchpads).
    int wheelRest_ = 0;
    CSsPopupCell popup_{&cellArea_};
    COLORREF modeColors_[4];  // select, insert, delete, update
    std::atomic<BOOL> updateFlag_{TRUE};
    std::recursive_mutex lock_;

    // What was left unpainted while painting was suspended.
    ui::Region deferred_;
    std::atomic<bool> resumePosted_{false};
    BOOL modified_ = FALSE;
    sheet::SheetEvents* sink_ = nullptr;
    CVantorSheetDispatch* dispatch_ = nullptr;  // owned through its reference count
};
