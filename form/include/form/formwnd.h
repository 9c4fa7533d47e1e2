#pragma once
// The form canvas: the scrolling window that shows one form. It reads a
// stored form into its element list, keeps the form settings and the scroll
// origin, paints the background, the grid and the elements, and, while the
// form is used for input, keeps the run-time controls that the control
// elements make. CFormWnd is the form control's canvas (design, run, tab
// order and test); the condition entry form derives from the same base.
//
// The canvas reaches the form control only through CFormHost, so that it is
// tested over real command-model objects without the control.
#include <memory>
#include <string>
#include <vector>

#include "core/commandinfo.h"
#include "core/forminfo.h"
#include "core/querydata.h"
#include "core/vantordata.h"
#include "form/dragselect.h"
#include "form/formrecords.h"
#include "form/objectlist.h"
#include "form/undo.h"
#include "shared/itemsbuild.h"
#include "shared/picture.h"
#include "ui/wnd.h"

class CFeControl;
class CFeEdit;
class CFeStatic;
class CFeButton;
class CFont;
class CGraphic;
class CTabOrder;
class CVariableInfo;
class CVariableInfoArray;
namespace ui {
class DialogProvider;
}  // namespace ui
inline namespace SHARED_ITEMS_NS {
class CItemInfo;
class CItemInfoArray;
class CSelectValueArray;
class ComError;
}  // namespace SHARED_ITEMS_NS

namespace form {
// Canvas modes.
inline constexpr int kModeDesign = 0;
inline constexpr int kModeRun = 1;
inline constexpr int kModeTabOrder = 2;
inline constexpr int kModeTest = 3;
// Form types.
inline constexpr int kFormData = 0;
inline constexpr int kFormVariable = 1;
// The canvas's window ID in the form control.
inline constexpr UINT kCanvasWndId = 1002;
// The window ID of the first run-time control.
inline constexpr UINT kFirstRunControlId = 1000;
// Commands the canvas sends its control on Esc.
inline constexpr UINT kCmdEndTabOrder = 32776;
inline constexpr UINT kCmdEndTest = 34003;
// A private message nobody sends; accepted and ignored.
inline constexpr UINT WM_RUNCTL_RESERVED = 0x7FC0;
// The wheel: one notch is 120, and scrolls this many grid lines.
inline constexpr int kWheelNotch = 120;
inline constexpr int kWheelLinesPerNotch = 24;
// Run cursors: 407 plus the data type class of the item (0 to 7).
inline constexpr UINT kRunCursorFirst = 407;
inline constexpr UINT kRunCursorLast = 414;
// Menus of run mode.
inline constexpr UINT kMenuRun = 380;
inline constexpr UINT kMenuRunVariable = 381;
inline constexpr UINT kMenuRunRecord = 382;
inline constexpr UINT kCmdRunKey = 34018;
inline constexpr UINT kCmdRunItemProperty = 32805;
// Menus of design, tab order and test.
inline constexpr UINT kMenuDesignElement = 376;
inline constexpr UINT kMenuDesignControl = 377;
inline constexpr UINT kMenuDesignVariableControl = 378;
inline constexpr UINT kMenuTabOrder = 383;
inline constexpr UINT kMenuTest = 384;
inline constexpr UINT kMenuDesign = 385;
inline constexpr UINT kMenuDesignVariable = 386;
inline constexpr UINT kStrKeySet = 10121;
inline constexpr UINT kStrKeyClear = 10122;
// SQL modes.
inline constexpr int kSqlSearch = 0;
inline constexpr int kSqlInsert = 1;
inline constexpr int kSqlKeyDelete = 2;
inline constexpr int kSqlBulkDelete = 3;
inline constexpr int kSqlKeyUpdate = 4;
inline constexpr int kSqlBulkUpdate = 5;
// The item list dialog's kind for the key and input-mode settings of design.
inline constexpr int kItemListSettings = 4;

// What the canvas asks of the form control that owns it.
class CFormHost {
  public:
    virtual ~CFormHost() = default;
    // The item of a data-entry form's element ID; null for none.
    virtual const CItemInfo* FindItemByID(int id) = 0;
    // The result column of an item ID; -1 for none.
    virtual int IndexOfItem(int id) = 0;
    // The condition variable of an ID; null for none.
    virtual const CVariableInfo* FindVariableByID(int id) = 0;
    // Null when there is none.
    virtual IVantorData* GetVantorData() = 0;
    virtual ICommandInfo* GetCommandInfo() = 0;
    virtual IQueryData* GetQueryData() = 0;
    virtual int GetSQLMode() = 0;
    // The colour of a record kind.
    virtual COLORREF GetRecordColor(LONG kind) = 0;
    // Shows the message of a refused value.
    virtual void ShowInputError(int code) = 0;
    virtual LONG GetCurrentRecord() = 0;
    virtual LONG GetRecordCount() = 0;
    // Appends a record at the end of the result set.
    virtual void InsertNewRecord() = 0;
    // Each commits the canvas first and shows the new record.
    virtual void MoveNextRecord() = 0;
    virtual void MovePrevRecord() = 0;
    // A command (WM_COMMAND) to the control's window.
    virtual void SendCommand(UINT id) = 0;
    virtual void Beep() = 0;
    // A form could not be read: the error for the user.
    virtual void ReportError(const ComError& error) = 0;
    // The window menus are tracked for; the canvas when null.
    virtual CWnd* GetCommandWindow() { return nullptr; }
    // The selection changed (the control's SelectChangeEvent).
    virtual void SelectChanged() {}
};
}  // namespace form

class CBaseFormWnd : public CWnd {
  public:
    explicit CBaseFormWnd(form::CFormHost* pHost);
    ~CBaseFormWnd() override;

    virtual void Clear(BOOL bRedraw);
    virtual void TabNext(int nCtrlID) = 0;
    virtual void TabPrev(int nCtrlID) = 0;
    virtual BOOL CommitCurrent() = 0;
    virtual BOOL CommitControl(int nCtrlID) = 0;
    virtual BOOL CommitAll() = 0;

    // Reads a stored form. A failing call of the form clears the canvas,
    // is reported through the host and leaves no form open: FALSE.
    BOOL LoadForm(IFormInfo* pForm);
    // Copies the elements and settings of another canvas.
    void CopyForm(const CBaseFormWnd* pSrc);
    void CopyObjects(const CBaseFormWnd* pSrc);

    CFeObjectList& GetObjectList() { return m_ObjectList; }
    const CFeObjectList& GetObjectList() const { return m_ObjectList; }
    int GetObjectCount() const { return m_ObjectList.GetCount(); }
    CLayoutData& GetLayoutData() { return m_LayoutData; }
    const CLayoutData& GetLayoutData() const { return m_LayoutData; }
    CSize GetFormSize() const { return m_szCanvas; }
    CSize GetClientSize() const { return m_szClient; }
    int GetFormType() const { return m_nFormType; }
    BOOL IsDataForm() const { return m_nFormType == form::kFormData; }
    void SetDataForm(BOOL bData) { m_nFormType = bData ? form::kFormData : form::kFormVariable; }
    BOOL HasPicture() const { return m_Picture.HasPicture(); }
    int GetSQLMode() const;
    const std::string& GetFormName() const { return m_strFormName; }
    int GetMode() const { return m_nMode; }
    // The default-name counter of an element type (1 to 9).
    CObjectIndex& GetObjectIndex(int type) { return m_ObjectIndex[type]; }
    // "Static%d" and the other default names of a type with a number.
    static std::string FormatDefaultName(int type, int n);
    // The type's counter raised by one, formatted: Static1 on an empty form.
    std::string NextDefaultName(int type);
    form::CFormHost* GetHost() const { return m_pHost; }

    // -- canvas size and scrolling
    BOOL RecalcScrollSize(BOOL bClamp);
    BOOL RecalcScrollX(BOOL bClamp);
    BOOL RecalcScrollY(BOOL bClamp);
    void SetScrollRanges(int cxCanvas, int cyCanvas, int cxPage, int cyPage);
    void ScrollIntoView(CFeControl* pControl);
    void DrawBackground(CGraphic* pGraphic);

    // -- the run-time controls (positions are the tab indexes 1..n)
    void CreateRunControls();
    void DestroyRunControls();
    const std::vector<CFeControl*>& GetRunControls() const { return m_RunControls; }
    CFeControl* FindControlByID(int nCtrlID) const;
    CFeControl* FindControlByTabIndex(int nTabIndex) const;
    CFeControl* FindControlByElementID(int nID) const;
    CFeControl* FindControlByItemIndex(int nItemIndex) const;
    void FocusControlByID(int nCtrlID);
    void FocusControlByElementID(int nID);
    void FocusControlByItemIndex(int nItemIndex);
    void FocusFirstControl();
    void FocusLastControl();
    void TabToControl(BOOL bPrevious);
    void SetCurrentControl(int nCtrlID, int nElementID);
    int GetCurrentControlID() const { return m_nCurrentCtrlID; }
    int GetCurrentElementID() const { return m_nCurrentElementID; }

    // The choices of a result of GetResultRows: a two-dimensional array of
    // VARIANTs (columns by rows), indexed from 0; with one column the text is
    // also the value. S_OK, or the error of reading the array.
    static HRESULT FillChoicesFromRows(const VARIANT& rows, CSelectValueArray* pOut);

    // -- handlers
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    BOOL OnEraseBkgnd(CDC* dc) override { return FALSE; }
    void OnSetFocus(CWnd* oldWnd) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnControlCommand(UINT id, UINT code, CWnd* control) override;

  protected:
    // The search and cancel buttons of a condition form, gap pixels apart,
    // centred on the canvas width at y (the canvas size recalculated first,
    // since the buttons widen it).
    void CentreButtonPair(CFeButton* const (&buttons)[2], int y, CSize button, int gap);
    // The run-time control messages.
    virtual LRESULT OnRunCtlSetFocus(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnRunCtlTab(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnRunCtlEscape(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnRunCtlMouseActivate(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnRunCtlAction(WPARAM wParam, LPARAM lParam) { return 0; }
    // The static and dynamic choices of one control element.
    void FillControlChoices(CFeControl* pControl);
    // Drops a condition-form combo's list and fills it again with the
    // variable's static and dynamic choices, for the typed text.
    void RefillDynamicCombo(CFeControl* pControl);
    void MoveRunControls();
    // The area of the elements in form pixels, at least (0, 0, 1, 1).
    CRect GetElementExtent() const;

    form::CFormHost* m_pHost;
    std::string m_strFormName;
    CFeObjectList m_ObjectList;
    CPictureEx m_Picture;
    CLayoutData m_LayoutData;
    std::vector<CFeControl*> m_RunControls;
    int m_nMode = form::kModeDesign;
    int m_nFormType = form::kFormData;
    CSize m_szClient{1, 1};
    CSize m_szCanvas{1, 1};
    int m_nCurrentCtrlID = 0;
    int m_nCurrentElementID = 0;
    CObjectIndex m_ObjectIndex[10];
    // Wheel deltas not yet making a notch.
    int m_nWheelRest = 0;

  private:
    void LoadElements(IFormInfo* pForm);
    // Reads one stored element of a type; the tab key for controls.
    void LoadElement(IFormObject* pObject, short type, int tabKey);
    void ScrollTo(int bar, int newPos);
};

class CFormWnd : public CBaseFormWnd {
  public:
    explicit CFormWnd(form::CFormHost* pHost);
    ~CFormWnd() override;

    void SetMode(int nMode);
    void SetTestMode(BOOL bOn);
    void SetTabOrderMode(BOOL bOn);
    CTabOrder* GetTabOrder() const { return m_pTabOrder.get(); }
    void Clear(BOOL bRedraw) override;
    BOOL HasForm() const { return !m_strFormName.empty(); }
    int GetMenuItemID() const { return m_nMenuItemID; }
    BOOL IsModified() const { return m_bModified; }
    void SetModified(BOOL b) { m_bModified = b ? TRUE : FALSE; }

    void SetFormName(std::string name) { m_strFormName = std::move(name); }
    // A form that run mode generated for the items (laid out again when the
    // layout settings change).
    void SetSimpleForm(BOOL b) { m_bSimpleForm = b ? TRUE : FALSE; }
    BOOL IsSimpleForm() const { return m_bSimpleForm; }
    // Writes the form into a stored form: type, name, settings, then every
    // element in tab order with its draw order. A failing call throws
    // ComError and stops the write where it was.
    void SaveForm(IFormInfo* pForm) const;
    // Every element's item index becomes the position of its ID among the
    // items (or variables); -1 when absent.
    void BindElementsToItems(const CItemInfoArray& items);
    void BindElementsToVariables(const CVariableInfoArray& variables);
    // A control element other than a button bound to no item; null for none.
    CFeControl* FindUnboundControl() const;

    // Shows one record: each value in the control of its item ID.
    void SetRunControlValues(const CColumnDataArray& values);
    void SetRunControlsBackColor(COLORREF color);

    void TabNext(int nCtrlID) override;
    void TabPrev(int nCtrlID) override;
    BOOL CommitCurrent() override;
    BOOL CommitControl(int nCtrlID) override;
    BOOL CommitAll() override;

    // The heading under a canvas point that a control links to; null
    // otherwise.
    CFeBaseObject* HitLinkedHeading(int x, int y) const;
    // The cursor of a linked heading's item type in run mode; TRUE when set.
    BOOL SetRunCursor(int x, int y);
    // The menu of run mode for a point on the canvas (client coordinates):
    // its resource ID, with the right-clicked item noted.
    UINT PrepareRunMenu(int x, int y, CMenu* pMenu);
    void ShowRunMenu(int xScreen, int yScreen);
    // The design menus: the resource ID for a client point (376 to 378 on
    // an element, 385 or 386 on none), tab order 383, test 384.
    UINT PrepareDesignMenu(int x, int y) const;
    void ShowDesignMenu(int xScreen, int yScreen);
    void ToggleRunKey(CItemInfoArray* pItems, IQueryData* pQuery);
    BOOL GetRunKeyText(std::string* pText) const;

    // Paints the whole canvas on a context (the paint order of the form).
    void Paint(CGraphic* pGraphic);
    void DrawGrid(CGraphic* pGraphic);

    void OnPaint() override;
    void OnDestroy() override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnContextMenu(CWnd* wnd, CPoint point) override;

    // -- undo and the modified flag: every editing command ends by setting
    // the flag and recording a step named after it.
    void SaveUndo(UINT nNameID);
    void SaveUndoText(const std::string& name);
    // Clears the history and records the first step "初期状態".
    void ResetUndo();
    const CUndoArray& GetUndoArray() const { return m_Undo; }
    void Undo();
    void Redo();
    BOOL GetUndoText(std::string* pText) const;
    BOOL GetRedoText(std::string* pText) const;
    void FireSelectChange();

    // -- placing shapes and headings (types 1, 3, 4, 5)
    void SetReadyObjectType(int nType) { m_nReadyObjectType = nType; }
    int GetReadyObjectType() const { return m_nReadyObjectType; }
    // Created by a modal drag from the point, as the canvas's mouse gesture.
    BOOL PlaceReadyObject(int x, int y, int nType);
    // At the class's default place and size.
    void AddObject(int nType);

    // -- editing commands (design mode; copy, cut, paste, delete and select
    // all go to the current run-time control in run and test mode)
    void Copy();
    void Cut();
    void Paste();
    void Delete();
    void SelectAll();
    void ToggleLock();
    void ToggleDesignKey(CItemInfoArray* pItems);
    void ArrangeSize(int n);
    void ArrangePosition(int n);
    void ArrangeDress(int n);
    void ArrangeVisibleOrder(int n);
    void FitToText();
    void SetSelectTextAlign(int n);
    void SetSelectWeight(BOOL bBold);
    void SetSelectItalic(BOOL bItalic);
    void SetSelectFontFace(const std::string& face);
    void SetSelectFontSize(int size);
    BOOL CanChangeControlType(int nType) const;
    void ChangeControlType(int nType);
    void ReplaceControl(int nType, CFeControl* pOld);
    void RemoveItemElements(int nID, BOOL bRedraw);
    void RemoveItems(const std::vector<int>& ids);
    void SetupAutoTab();
    void SetShowGrid(BOOL bShow);
    void CheckGrid() { SetShowGrid(!IsCheckedGrid()); }
    BOOL IsCheckedGrid() const { return m_LayoutData.GetShowGrid(); }
    // A new grid interval, as the grid dialog's OK gives it.
    void SetGridInterval(int grid);
    // The grid and form property dialogs through the provider; OK applies
    // what changed as one undo step.
    void SetupGrid(ui::DialogProvider* provider);
    void SetupFormProperty(ui::DialogProvider* provider);
    // New form settings: the picture reloaded, the changed parts repainted,
    // one undo step when they differ.
    void ApplyFormInfo(const CFormInfo& info);
    int GetGridInterval() const { return m_LayoutData.GetGrid(); }
    BOOL IsItemPlaced(int nID) const { return m_ObjectList.FindByID(nID) != nullptr; }

    // -- command states
    BOOL HasSelection() const { return m_ObjectList.HasSelection(); }
    BOOL CanCopy() const;
    BOOL CanCut() const;
    BOOL CanPaste() const;
    BOOL CanDelete() const;
    BOOL CanSelectAll() const;
    BOOL GetLockText(std::string* pText) const;
    BOOL GetKeyText(std::string* pText) const;
    BOOL CanSetupObjectProperty() const { return HasForm() && HasSelection(); }
    // The element property sheet over the selection, shown through the
    // provider: Cancel after a preview restores the elements, OK records
    // one undo step.
    void SetupObjectProperty(const CItemInfoArray* items, const CVariableInfoArray* variables,
                             ui::DialogProvider* provider, IVantorData* data = nullptr);
    BOOL CanArrangeSize() const;
    BOOL CanArrangePosition() const;
    BOOL CanArrangeDress() const;
    BOOL CanArrangeVisibleOrder() const { return HasForm() && HasSelection(); }
    BOOL CanFitToText() const;
    BOOL CanFitToImageSize() const;
    BOOL CanSetFontProperty() const;
    BOOL CanSetTextAlign() const;
    BOOL GetSelectTextAlign(int n) const;
    BOOL GetSelectWeight() const;
    BOOL GetSelectItalic() const;
    BOOL GetSelectFontFace(std::string* pOut) const;
    int GetSelectFontSize() const;

    // -- generated forms; the caller empties the canvas first. pFont: the
    // control's default form font (the GUI font when null).
    void GenerateSimpleForm(const CItemInfoArray& items, CFont* pFont, BOOL bResetAll);
    // Only a form the simple form made for run mode, pair by pair.
    void RelayoutSimpleForm(const CItemInfoArray& items, CFont* pFont);
    void GenerateVariableForm(const CVariableInfoArray& variables, CFont* pFont, BOOL bResetAll);
    void GenerateWizardForm(const CItemInfoArray& items, const CLayoutData& layout,
                            const CItemStyleArray& styles);
    void GenerateWizardFlowForm(const CItemInfoArray& items, const CLayoutData& layout,
                                const CItemStyleArray& styles);
    // One dropped item at a form point; the point where the next one goes.
    CPoint PlaceItem(CPoint at, const CItemInfo& item, int nHeadingWidth, int nItemIndex);
    CPoint PlaceVariableItem(CPoint at, const CVariableInfo& variable, int nHeadingWidth,
                             int nIndex);
    // The outline of a dragged item: the control's size, the heading's in
    // *pHeading (nNo: the item's number in its heading).
    CSize DragItemSize(const CItemInfo& item, CSize* pHeading, UINT nNo);
    CSize DragVariableSize(const CVariableInfo& variable, CSize* pHeading);
    // The key and input-mode settings of the items onto their elements.
    void ApplyItemSettings(const CItemInfoArray& items, BOOL bIME);
    // The other way: each placed item takes its element's key and input mode.
    void GetItemSettings(CItemInfoArray& items) const;
    // The item list dialog on the items' settings as the form holds them; OK
    // writes them back onto the items and the elements.
    void ShowItemSettings(CItemInfoArray& items, ui::DialogProvider* provider);
    // The item list dialog, kind the SQL mode, on the result's update
    // settings; OK writes them to the result and onto the elements.
    void ShowItemList(CItemInfoArray& items, IQueryData* result, ui::DialogProvider* provider);
    // The same with the item dialog on the item whose heading was
    // right-clicked; nothing when it has none.
    void ShowItemDialog(CItemInfoArray& items, IQueryData* result, ui::DialogProvider* provider);
    // The stored objects' key flags onto the controls with their IDs and
    // the headings that label them.
    void LoadKeyFlags(IFormInfo* pForm);

    // -- design-mode input
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnKeyUp(UINT vk, UINT repeat, UINT flags) override;
    void OnTimer(UINT_PTR id) override;
    void StartScrollTimer();
    void StopScrollTimer();

  protected:
    LRESULT OnRunCtlTab(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnRunCtlEscape(WPARAM wParam, LPARAM lParam) override;

  private:
    // The current run-time control in run and test mode; null otherwise.
    CFeControl* CurrentRunControl() const;
    BOOL InRunOrTest() const { return m_nMode == form::kModeRun || m_nMode == form::kModeTest; }
    // The selected headings, edits, lists and combos.
    std::vector<CFeBaseObject*> CollectFontElements() const;
    void EndEdit(UINT nNameID);
    // Both or neither: FALSE when the list has no room for two.
    BOOL AppendPair(std::unique_ptr<CFeBaseObject> heading, std::unique_ptr<CFeBaseObject> control);
    void ResetLayoutFrom(CFont* pFont, BOOL bResetAll);
    void GenerateWizard(const CItemInfoArray& items, const CLayoutData& layout,
                        const CItemStyleArray& styles, BOOL bFlow);
    CPoint PlaceDropped(CPoint at, std::unique_ptr<CFeStatic> heading, int headingWidth,
                        std::unique_ptr<CFeEdit> edit, int width, int height);
    // The element a ready-type drag is drawing ends: placed when created.
    void FinishPlacing(BOOL bCreated);

    // Commits one control's value to the current record; recolour: the
    // controls take the record's colour after the write (always after a
    // refusal).
    enum class Commit { Nothing, Written, Refused, Deleted };
    Commit CommitOne(CFeControl* pControl, bool recolour);
    void RecolourAfterCommit(IQueryData* q);

    std::unique_ptr<CTabOrder> m_pTabOrder;
    BOOL m_bModified = FALSE;
    int m_nReadyObjectType = 0;
    UINT_PTR m_nTimerID = 0;
    int m_nMenuItemID = 0;
    BOOL m_bSimpleForm = FALSE;
    CUndoArray m_Undo;
    std::unique_ptr<CFeBaseObject> m_pCreating;
    CFeDragSelect m_DragSelect;
    int m_nDropHeadingWidth = 0;
    CPoint m_ptButtonDown;
    BOOL m_bMoved = FALSE;
    CSize m_szSavedCanvas{1, 1};
};
