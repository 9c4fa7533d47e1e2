#pragma once
// The host's editing, form, table and join commands as one object: each
// goes to the pane or hosted control that has the user's work, chosen by the
// display mode, the SQL-edit state and the view style. The control reaches
// it through Router, and it reaches the control through RoutingContext.
#include "core/commandfile.h"
#include "designer/context.h"

namespace designer::routing {

// What routing asks of the control beyond the common context.
class RoutingContext : public virtual ControlContext {
  public:
    // The display mode (kDisplayDesigner...), set without side effects.
    virtual int DisplayMode() = 0;
    virtual void SetDisplayMode(int mode) = 0;
    // The command is edited as SQL text in the SQL editor pane.
    virtual bool IsEditingSql() = 0;
    // The grid's or the form control's pending in-place edit committed
    // (false when refused).
    virtual bool CommitPendingEdit() = 0;
    // The Mode property.
    virtual SHORT EditMode() = 0;
    virtual bool IsConnected() = 0;
    // FileHideTree and ViewStyle.
    virtual LONG FileHideTree() = 0;
    virtual SHORT ViewStyle() = 0;
    // The table palette (kTablePaletteSize entries; an index beyond it takes
    // its colours again).
    virtual COLORREF TableColor(int index) = 0;
    virtual void SetTableColorEntry(int index, COLORREF color) = 0;
    // SetWindowSize's maximized flag, kept as the areas' size selector.
    virtual void SetSizeSelector(LONG selector) = 0;
    virtual CSize ClientSize() = 0;
    // The data object's command file, or none.
    virtual ComPtr<ICommandFile> CommandFile() = 0;
    // Form or spreadsheet-form design starts, and its events.
    virtual void SetFormEditing(bool editing) = 0;
    virtual void FireEditForm() = 0;
    virtual void FireEditExcelForm() = 0;
    // The table and join dialogs over the current command, shown through
    // the dialog provider: removing tables, the list of joins, and a new
    // join, which the join diagram adds when the dialog closes with OK.
    virtual void ShowRemoveTables() = 0;
    virtual void ShowJoinList() = 0;
    virtual void ShowNewJoin() = 0;
};

class Router {
  public:
    explicit Router(RoutingContext* context) : context_(context) {}
    Router(const Router&) = delete;
    Router& operator=(const Router&) = delete;

    // A current command that may take one more table (it holds fewer than 32).
    BOOL CanAddTable() const;
    // The form and spreadsheet-form editors, opened from the command panes:
    // EditForm fired and form editing started; a command-list row other
    // than -1 with a name opens that form of the current command.
    void OpenFormEditor(int listItem);
    void OpenExcelFormEditor(int listItem);

    // -- the control's routed members (same meaning as the _DVantor members) --
    HRESULT CanUndo(BSTR* pbstrText, LONG* pfRet);
    HRESULT Undo();
    HRESULT CanRedo(BSTR* pbstrText, LONG* pfRet);
    HRESULT Redo();
    HRESULT CanCut(LONG* pfRet);
    HRESULT Cut();
    HRESULT CanCopy(LONG* pfRet);
    HRESULT Copy();
    HRESULT CanPaste(LONG* pfRet);
    HRESULT Paste();
    HRESULT CanDelete(LONG* pfRet);
    HRESULT Delete();
    HRESULT CanSelectAll(LONG* pfRet);
    HRESULT SelectAll();
    HRESULT FindString(const BSTR& pszText, LONG fCase, LONG fWidth, LONG fDirection,
                       LONG fSelection, LONG* pfRet);
    HRESULT ReplaceString(const BSTR& pszFind, const BSTR& pszReplace, LONG fCase, LONG fWidth,
                          LONG fDirection, LONG fSelection, LONG fAll, SHORT* pnRet);
    HRESULT ShowColumnItemList();
    HRESULT CanNewForm(const BSTR& pszFormName, LONG* pfRet);
    HRESULT NewForm(const BSTR& pszFormName);
    HRESULT CanNewVariableForm(const BSTR& pszFormName, LONG* pfRet);
    HRESULT NewVariableForm(const BSTR& pszFormName);
    HRESULT CanOpenForm(LONG* pfRet);
    HRESULT OpenForm(const BSTR& pszCommandName, const BSTR& pszFormName);
    HRESULT CanRegisterForm(LONG* pfRet);
    HRESULT RegisterForm();
    HRESULT CanRegisterAsForm(LONG* pfRet);
    HRESULT RegisterAsForm(const BSTR& pszFormName);
    HRESULT CanDeleteForm(LONG* pfRet);
    HRESULT DeleteForm();
    HRESULT CheckFormName(const BSTR& pszCommandName, const BSTR& pszFormName, LONG* pfRet);
    HRESULT CanSetupFormProperty(LONG* pfRet);
    HRESULT SetFormProperty();
    HRESULT CanAlignObject(LONG* pfRet);
    HRESULT AlignObject(SHORT nKind);
    HRESULT CanArrangeObject(LONG* pfRet);
    HRESULT ArrangeObject(SHORT nKind);
    HRESULT CanSetObjectSize(LONG* pfRet);
    HRESULT SetObjectSize(SHORT nKind);
    HRESULT CanSetObjectOrder(LONG* pfRet);
    HRESULT FormTest();
    HRESULT CanFormTest(BSTR* pbstrText, LONG* pfRet);
    HRESULT CanFormTabOrder(BSTR* pbstrText, LONG* pfRet);
    HRESULT GetEditFormName(BSTR* pbstrRet);
    HRESULT GetFormCurrentCommandName(BSTR* pbstrRet);
    HRESULT IsFormEnabled(LONG* pfRet);
    HRESULT FormQueryClose(LONG* pfRet);
    HRESULT CanOpenFormProperty(LONG* pfRet);
    HRESULT InsertFormObject(SHORT nType);
    HRESULT CanInsertFormObject(LONG* pfRet);
    HRESULT SetObjectOrder(SHORT nOrder);
    HRESULT AutoLayout();
    HRESULT SetTabOrder();
    HRESULT AutoTabOrder();
    HRESULT FormSetupGrid();
    HRESULT FormCheckGrid();
    HRESULT FormIsCheckedGrid(LONG* pfRet);
    HRESULT CanSetFontProperty(LONG* pfRet);
    HRESULT IsSelectObject(LONG* pfRet);
    HRESULT CanFormSetupLayout(LONG* pfRet);
    HRESULT GetFormNum(SHORT* pnRet);
    HRESULT GetFormName(SHORT nIndex, BSTR* pbstrRet);
    HRESULT GetExcelFormNum(SHORT* pnRet);
    HRESULT GetExcelFormName(SHORT nIndex, BSTR* pbstrRet);
    HRESULT IsExcelFormEnabled(LONG* pfRet);
    HRESULT EditForm();
    HRESULT EditExcelForm();
    HRESULT CanInsertTable(LONG* pfRet);
    HRESULT InsertTable(LONG* pfRet);
    HRESULT CanDeleteTable(LONG* pfRet);
    HRESULT DeleteTable(LONG* pfRet);
    HRESULT GetTableNum(SHORT* pnRet);
    HRESULT GetTableName(SHORT nIndex, BSTR* pbstrRet);
    HRESULT SetTablePos(SHORT, const BSTR&);
    HRESULT SetTableColor(SHORT nIndex, OLE_COLOR colorTable);
    HRESULT GetTableColor(SHORT nIndex, OLE_COLOR* pRet);
    HRESULT CanArrangeTablePos(LONG* pfRet);
    HRESULT ArrangeTablePos();
    HRESULT CanSaveTablePos(LONG* pfRet);
    HRESULT SaveTablePos();
    HRESULT SaveJoinWndTablePos();
    HRESULT SaveSheetColumnWidth();
    HRESULT SetWindowSize(LONG lWidth, LONG lHeight, LONG bMaximized);
    HRESULT CanInsertItem(LONG* pfRet);
    HRESULT InsertItem(LONG* pfRet);
    HRESULT GetColumnNum(LONG fShowOnly, SHORT* pnRet);
    HRESULT GetColumnName(SHORT nIndex, LONG fShowOnly, BSTR* pbstrRet);
    HRESULT GetItemName(SHORT nIndex, LONG fShowOnly, BSTR* pbstrRet);
    HRESULT GetItemNameList(LONG fShowOnly, BSTR* pbstrRet);
    HRESULT GetColumnPos(LONG* plRet);
    HRESULT MoveToFirstItem(LONG* pfRet);
    HRESULT MoveToLastItem(LONG* pfRet);
    HRESULT CanSetTableJoin(LONG* pfRet);
    HRESULT SetTableJoin(SHORT nJoinKind, LONG* pfRet);
    HRESULT CanCancelTableJoin(LONG* pfRet);
    HRESULT CancelTableJoin(LONG* pfRet);
    HRESULT CanCancelTableJoinAll(LONG* pfRet);
    HRESULT CancelTableJoinAll(LONG* pfRet);
    HRESULT CanShowTableJoinInfo(LONG* pfRet);
    HRESULT CanShowTableJoin(LONG* pfRet);
    HRESULT ShowTableJoinInfo();
    HRESULT ShowTableJoin();
    HRESULT ShowComment();
    HRESULT CanDeleteAllItems(LONG* pfRet);
    HRESULT DeleteAllItems(LONG* pfRet);
    HRESULT CanDeleteAllSettings(LONG* pfRet);
    HRESULT DeleteAllSettings(LONG* pfRet);
    HRESULT CanDeleteItem(LONG* pfRet);
    HRESULT DeleteItem(LONG* pfRet);
    HRESULT CanDeleteItemSetting(LONG* pfRet);
    HRESULT DeleteItemSetting(LONG* pfRet);

  private:
    IVantorData* data() const { return context_->Data(); }
    ICommandInfo* command() const { return context_->Command(); }
    Neighbours& hosts() const { return context_->Hosts(); }

    RoutingContext* context_;
};

}  // namespace designer::routing
