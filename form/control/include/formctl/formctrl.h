#pragma once
// The form control: the window in which the data-entry forms of a command
// are designed and used. It holds the form canvas (child 1002), the items and
// condition variables of the open form, the data object, command file and
// command its host hands in, its modes and colours; it is the canvas's host
// and carries the host's form and record commands. Record mode lives in its
// own object (formctl/recordmode.h). Late-bound callers reach the control
// through formctl/formdisp.h; it needs no display.
#include <memory>
#include <string>

#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/querydata.h"
#include "core/vantordata.h"
#include "form/formwnd.h"
#include "form/variables.h"
#include "formctl/panes.h"
#include "shared/cmdtree.h"
#include "shared/iteminfo.h"
#include "ui/wnd.h"

namespace formctl {

class CFormRecordMode;
class CFormDesignCommands;

// Control modes and limits.
inline constexpr SHORT kModeDesign = 0;
inline constexpr SHORT kModeRecord = 1;
inline constexpr int kDefaultWidth = 600;
inline constexpr int kDefaultHeight = 300;
// Generated forms use a normal weight.
inline constexpr LONG kDefaultFontWeight = 400;

// The command tree pane's child id.
inline constexpr UINT kTreePaneId = 1000;

// Default colours.
inline constexpr COLORREF kColorDelete = 0xF0DBFF;
inline constexpr COLORREF kColorInsert = 0xDCB8B8;
inline constexpr COLORREF kColorSelect = 0xF3EBC9;
inline constexpr COLORREF kColorUpdate = 0xF4FFCC;
inline constexpr COLORREF kWarningRecordColor = 0x0000FF;

// Strings of the control.
inline constexpr UINT kStrUserType = 1;
inline constexpr UINT kStrPageType = 2;
inline constexpr UINT kStrPageCaption = 3;
inline constexpr UINT kStrMarkDeleteCancel = 10120;
inline constexpr UINT kStrMarkDelete = 10139;
inline constexpr UINT kStrMarkFailed = 20115;
inline constexpr UINT kStrUnmarkFailed = 20119;
inline constexpr UINT kStrIndexError = 20145;
inline constexpr UINT kStrDeletedRecord = 20144;
inline constexpr UINT kStrNumericText = 20143;
inline constexpr UINT kStrNotNull = 20142;
inline constexpr UINT kStrTooLong = 20141;
inline constexpr UINT kStrFormNotFound = 20157;
inline constexpr UINT kStrUnboundControl = 20158;
inline constexpr UINT kStrRegisterEdited = 21000;
inline constexpr UINT kStrUndoMenu = 10142;
inline constexpr UINT kStrRedoMenu = 10143;
// A failing call of the command model or the result: its code.
inline constexpr UINT kStrCallFailed = 21001;

// Menu commands the control carries.
inline constexpr UINT kCmdFormRegister = 32832;
inline constexpr UINT kCmdFormClose = 34030;
inline constexpr UINT kCmdMarkDelete = 32801;
inline constexpr UINT kCmdMarkInsert = 32802;
inline constexpr UINT kCmdHideRecord = 34020;
inline constexpr UINT kCmdCheckGrid = 34035;
inline constexpr UINT kCmdUndo = 57643;
inline constexpr UINT kCmdRedo = 57644;

// The private message by which the record is shown again after the host's
// call returned (wParam: the record).
inline constexpr UINT kMsgShowRecordAgain = 0x83FE;

// The texts of the control, in the form library's module.
ui::Module& ControlModule();
// "ＭＳ Ｐゴシック", 9 points, normal weight, character set 1.
LOGFONT BuiltInFormFont();

// What the control tells its container: the events of _DVantorFormEvents.
class FormEvents {
  public:
    virtual ~FormEvents() = default;
    virtual void RecordChange(LONG record) = 0;
    virtual void RecordNumChange(LONG count) = 0;
    virtual void SelectChange() = 0;
};

}  // namespace formctl

class CDataSourceList;
class CVariableValueList;
class CListWnd;

class CVantorFormCtrl : public CWnd, public form::CFormHost {
  public:
    CVantorFormCtrl();
    ~CVantorFormCtrl() override;
    CVantorFormCtrl(const CVantorFormCtrl&) = delete;
    CVantorFormCtrl& operator=(const CVantorFormCtrl&) = delete;

    void SetEvents(formctl::FormEvents* events) { m_pEvents = events; }
    CFormWnd& Canvas() { return m_FormWnd; }
    formctl::CFormRecordMode& Records() { return *m_pRecords; }
    formctl::CFormDesignCommands& Design() { return *m_pDesign; }

    // -- data sites (objects without the wanted interface leave the site
    // empty)
    void SetVantorDataSite(IDispatch* p);
    void SetCommandFileDataSite(IDispatch* p);
    void SetCommandInfoDataSite(IDispatch* p);
    ICommandFile* GetCommandFile() const { return m_CommandFileSite.get(); }

    // -- properties
    BOOL GetTitleItemNo() const { return m_bTitleItemNo; }
    void SetTitleItemNo(BOOL v);
    BOOL GetTitleColumnLength() const { return m_bTitleColumnLength; }
    void SetTitleColumnLength(BOOL v);
    BOOL GetUseMultiLine() const { return m_bUseMultiLine; }
    void SetUseMultiLine(BOOL v);
    const std::string& GetCommandName() const { return m_strCommandName; }
    void SetCommandName(std::string name);
    const std::string& GetFormName() const { return m_strFormName; }
    void SetFormName(std::string name);
    BOOL GetCopyOnNewRecord() const { return m_bCopyOnNewRecord; }
    void SetCopyOnNewRecord(BOOL v);
    const std::string& GetDateFormat() const { return m_strDateFormat; }
    void SetDateFormat(std::string v);
    // Mode colours of generated forms: 0 select, 1 insert, 2 delete,
    // 3 update.
    COLORREF GetModeColor(int which) const { return m_crMode[which]; }
    void SetModeColor(int which, COLORREF c);
    // Record colours: 0 delete, 1 insert, 2 update, 3 select, 4 warning.
    COLORREF GetRecordColorOf(int which) const { return m_crRecord[which]; }
    void SetRecordColorOf(int which, COLORREF c);
    SHORT GetMode() const { return m_nMode; }
    void SetMode(SHORT mode);
    void SetSQLMode(SHORT mode);
    SHORT GetMaxCommandName() const { return m_nMaxCommandName; }
    void SetMaxCommandName(SHORT n) { m_nMaxCommandName = n; }
    SHORT GetMaxFormNum() const { return m_nMaxFormNum; }
    void SetMaxFormNum(SHORT n) { m_nMaxFormNum = n; }
    // The picture of generated forms of a mode group (0 select, 1 insert,
    // 2 delete, 3 update).
    void SetModeImage(int which, BOOL use, std::string file);
    const LOGFONT& GetDefaultFormFont() const { return m_DefaultFormFont; }
    // From a font object's stock properties (Name, Size, Weight, Italic,
    // Underline, Strikethrough, Charset) over the built-in description.
    void SetDefaultFormFont(IDispatch* font);
    BOOL GetGridOn() const;
    void SetGridOn(BOOL on);
    BOOL IsModified() const { return m_bModified; }
    BOOL GetUpdateFlag() const { return m_bUpdateFlag; }
    void SetUpdateFlag(BOOL b) { m_bUpdateFlag = b; }
    BOOL IsShown() const { return m_bShown; }
    BOOL IsEditEnabled() const { return m_bEditEnabled; }
    void SetEditEnabled(BOOL b) { m_bEditEnabled = b ? TRUE : FALSE; }
    // The item lists mark again which items and variables the form holds.
    void RefreshItemLists();
    // The heading and wrapping properties into the canvas's layout, which
    // the generated forms read.
    void CopyLayoutFlags();
    BOOL IsRecordShown() const { return m_bRecordShown; }
    void SetRecordShown(BOOL b) { m_bRecordShown = b; }

    // -- the background of generated forms and the record colours
    COLORREF GetFormBackColor() const;
    void GetFormBackImage(std::string& file, BOOL& use) const;

    // -- switching on and off
    void Show(BOOL fShow);
    void ResetForm(BOOL bRelayout);

    // -- form life cycle
    const std::string& GetCurrentCommandName() const { return m_strCurrentCommandName; }
    const std::string& GetCurrentFormName() const { return m_strCurrentFormName; }
    std::string GetEditFormName() const { return m_FormWnd.GetFormName(); }
    BOOL IsFormEnabled() const { return m_FormWnd.HasForm(); }
    BOOL IsCurrentFormModified() const { return IsFormEnabled() && m_FormWnd.IsModified(); }
    void FormNew(const std::string& command);
    void VFormNew(const std::string& command);
    void FormOpen(const std::string& command, const std::string& form);
    void FormRegister();
    void FormRegisterAs(const std::string& name);
    void FormDelete();
    void FormClose();
    BOOL QueryClose();
    BOOL CheckNewFormName(const std::string& command, const std::string& form);
    BOOL RenameCommand(const std::string& oldName, const std::string& newName);
    // The condition entry of the command given (else the open form's) in
    // the condition dialog: 1 when cancelled, else 0.
    SHORT ShowVariableItemForm(ICommandInfo* command);
    BOOL CanFormNew(const std::string& command);
    BOOL CanVFormNew(const std::string& command);
    BOOL CanFormOpen();
    BOOL CanFormRegister() const {
        return IsFormEnabled() && m_bEditEnabled && m_FormWnd.IsModified();
    }
    BOOL CanFormRegisterAs() const { return IsFormEnabled() && m_bEditEnabled; }
    BOOL CanFormDelete() const { return IsFormEnabled() && m_bEditEnabled; }
    BOOL CanFormClose() const { return IsFormEnabled(); }

    BOOL FormExists(const std::string& command, const std::string& form);
    BOOL CommandExists(const std::string& command);
    int GetMaxFormNameLength() const { return m_nMaxCommandName + 4; }
    std::string MakeNewFormName(const std::string& command);
    BOOL NewForm(const std::string& command, BOOL bWizard, BOOL bNormal);
    BOOL OpenForm(const std::string& command, const std::string& form);
    // Stores the open form (under a new name when given); the stored form
    // changes only when the whole write succeeded.
    BOOL RegisterForm(const std::string* newName);
    BOOL DeleteForm(const std::string& command, const std::string& form);
    BOOL RenameForm(const std::string& command, const std::string& oldName,
                    const std::string& newName);
    // Asks to register an edited form: FALSE when the caller must stop.
    BOOL SaveModified();

    // -- what the canvas, the record object and the panes use
    CItemInfoArray& Items() { return m_Items; }
    CVariableInfoArray& Variables() { return m_Variables; }
    // The command of the open form; the host's command when the file has
    // none of that name. Throws ComError on a failing call.
    ComPtr<ICommandInfo> FindCommand(const std::string& name) const;
    // A failing call: its message, once.
    void ShowError(const ComError& e);
    void FireRecordChange(LONG record);
    void FireRecordNumChange(LONG count);
    void FireSelectChange();

    // -- form::CFormHost
    const CItemInfo* FindItemByID(int id) override { return m_Items.FindByID(id); }
    int IndexOfItem(int id) override { return m_Items.IndexOfID(id); }
    const CVariableInfo* FindVariableByID(int id) override { return m_Variables.FindByID(id); }
    IVantorData* GetVantorData() override { return m_DataSite.get(); }
    ICommandInfo* GetCommandInfo() override;
    IQueryData* GetQueryData() override;
    int GetSQLMode() override { return m_nSQLMode; }
    COLORREF GetRecordColor(LONG kind) override;
    void ShowInputError(int code) override;
    LONG GetCurrentRecord() override;
    LONG GetRecordCount() override;
    void InsertNewRecord() override;
    void MoveNextRecord() override;
    void MovePrevRecord() override;
    void SendCommand(UINT id) override;
    void Beep() override;
    void ReportError(const ComError& error) override;
    CWnd* GetCommandWindow() override { return m_hWnd ? this : nullptr; }
    void SelectChanged() override { FireSelectChange(); }

    // -- panes of design mode
    const formctl::PaneLayout& Panes() const { return m_Panes; }
    CCmdTree* CommandTree() const { return m_pCmdTree.get(); }
    // The list beside the canvas for the open form's kind; null without one.
    CListWnd* ItemList() const;
    CDataSourceList* DataSourceList() const { return m_pDataSourceList.get(); }
    CVariableValueList* VariableList() const { return m_pVariableList.get(); }
    // Takes the elements of the selected rows of the item list off the form.
    void RemoveSelectedItems();
    // The choices of the first item or variable selected in the item list,
    // in the select-value dialog; its OK replaces them and marks the form.
    void EditSelectedChoices();
    // Design mode starts: the panes' first places for the client size.
    void InitPaneLayout();
    // The panes follow the size and state; the canvas takes its place.
    void ApplyPaneLayout();
    bool IsDraggingBar() const { return m_bDragging; }

    // -- window
    int OnCreate(CREATESTRUCT* cs) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
    BOOL OnEraseBkgnd(CDC*) override { return FALSE; }
    // The commands of the canvas's and panes' menus, and their enabling.
    BOOL OnCmdMsg(UINT id) override;
    BOOL OnUpdateCmdUI(CCmdUI* cmd) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void ApplyLayoutFlags();
    CRect DraggedBar() const;
    // The command tree's menus: new forms, open and delete on its selection.
    BOOL OnTreeCommand(UINT id);
    BOOL OnUpdateTreeCommand(CCmdUI* cmd);
    void DrawSplitterBar(const CRect& r);
    void RelayoutGeneratedForm();
    void ApplyModeColor(int which);
    void LayoutCanvas() { ApplyPaneLayout(); }
    bool CanvasOnly() const { return m_nMode != formctl::kModeDesign || !m_bEditEnabled; }
    // The command tree's nodes follow the open form.
    void AddFormToTree(const std::string& command, const std::string& form, BOOL bNormal);
    void SelectFormInTree(const std::string& command, const std::string& form);
    void ReleaseFormInTree();
    // Design mode: the command tree (child 1000); record mode: none.
    void CreatePanes(BOOL bCreate);

    formctl::FormEvents* m_pEvents = nullptr;
    ComPtr<IVantorData> m_DataSite;
    ComPtr<ICommandFile> m_CommandFileSite;
    ComPtr<ICommandInfo> m_CommandInfoSite;
    CFormWnd m_FormWnd;
    std::unique_ptr<formctl::CFormRecordMode> m_pRecords;
    std::unique_ptr<formctl::CFormDesignCommands> m_pDesign;
    CItemInfoArray m_Items;
    CVariableInfoArray m_Variables;
    std::string m_strCurrentCommandName;
    std::string m_strCurrentFormName;
    BOOL m_bEditEnabled = TRUE;
    BOOL m_bRecordShown = FALSE;
    SHORT m_nMode = formctl::kModeDesign;
    SHORT m_nSQLMode = 0;
    LOGFONT m_DefaultFormFont;
    std::string m_strImage[4];
    BOOL m_bUseImage[4] = {FALSE, FALSE, FALSE, FALSE};
    BOOL m_bUpdateFlag = TRUE;
    BOOL m_bShown = FALSE;
    SHORT m_nMaxCommandName = 24;
    SHORT m_nMaxFormNum = 20;
    BOOL m_bTitleItemNo = FALSE;
    BOOL m_bTitleColumnLength = FALSE;
    BOOL m_bUseMultiLine = TRUE;
    std::string m_strCommandName;
    std::string m_strFormName;
    BOOL m_bCopyOnNewRecord = FALSE;
    std::string m_strDateFormat;
    COLORREF m_crMode[4] = {formctl::kColorSelect, formctl::kColorInsert, formctl::kColorDelete,
                            formctl::kColorUpdate};
    COLORREF m_crRecord[5];
    BOOL m_bModified = FALSE;
    formctl::PaneLayout m_Panes;
    // What the command tree asks of the control.
    class TreeHost final : public IFormHost {
      public:
        explicit TreeHost(CVantorFormCtrl& ctrl) : ctrl_(ctrl) {}
        BOOL FormExists(std::string_view command, std::string_view form) override;
        long FormNew(std::string_view command) override;
        long FormOpen(std::string_view command, std::string_view form) override;
        long RenameForm(std::string_view command, std::string_view oldForm,
                        std::string_view newForm) override;
        short GetMaxFormNameLength() override;

      private:
        CVantorFormCtrl& ctrl_;
    };
    TreeHost m_TreeHost{*this};
    std::unique_ptr<CCmdTree> m_pCmdTree;
    std::unique_ptr<CDataSourceList> m_pDataSourceList;
    std::unique_ptr<CVariableValueList> m_pVariableList;
    // The lists take the open form's items or variables.
    void FillItemLists();
    bool m_bDragging = false;
    formctl::Bar m_DragBar = formctl::Bar::Horizontal;
    // Where the inverted bar of a drag is drawn.
    CRect m_DragRect;
};
