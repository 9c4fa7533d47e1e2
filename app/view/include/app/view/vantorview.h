#pragma once
// The program's one view over the query designer control: the document
// operations on the control, the control's events, the command list, record
// indicators and screen of the frame kept in step, the main-screen commands,
// the output destination and the record screen. Everything it asks of the
// frame goes through CFrameInterface.
#include <functional>
#include <memory>
#include <string>

#include "app/frame/mainframe.h"
#include "app/frame/resources.h"
#include "app/settings/output.h"
#include "app/settings/replacedata.h"
#include "app/view/childview.h"
#include "app/view/viewchange.h"
#include "dialogs/filedlgs.h"
#include "ui/propsheet.h"

namespace app {

// Private messages and command ids the view handles.
inline constexpr UINT ID_CONNECT = 30055;
inline constexpr UINT ID_CONNECT_REMEMBERED = 30061;
inline constexpr UINT ID_DISCONNECT = 30056;
inline constexpr UINT ID_COMMAND_NEW = 30022;
inline constexpr UINT ID_COMMAND_REGISTER = 30018;
inline constexpr UINT ID_COMMAND_DELETE = 30017;
inline constexpr UINT ID_COMMAND_DELETE_ALL = 30015;
inline constexpr UINT ID_COMMAND_CUSTOMIZE = 30016;
inline constexpr UINT ID_FILE_PROPERTIES = 30062;
inline constexpr UINT ID_COMMAND_INFO = 30109;
inline constexpr UINT ID_COMMAND_NEXT = 30023;
inline constexpr UINT ID_COMMAND_PREVIOUS = 30029;
inline constexpr UINT ID_COMMAND_IMPORT = 30205;
inline constexpr UINT ID_UNION_QUERY = 30500;
inline constexpr UINT ID_EDIT_SQL = 30125;
inline constexpr UINT ID_RUN_QUERY = 30123;
inline constexpr UINT ID_RUN_COUNT = 30124;
inline constexpr UINT ID_BULK_DELETE = 30121;
inline constexpr UINT ID_INSERT_TABLE = 30054;
inline constexpr UINT ID_DELETE_TABLE = 30053;
inline constexpr UINT ID_INSERT_ITEM = 30052;
inline constexpr UINT ID_DELETE_ITEM = 30051;
inline constexpr UINT ID_DELETE_ALL_ITEMS = 30151;
inline constexpr UINT ID_DELETE_ITEM_SETTING = 30153;
inline constexpr UINT ID_DELETE_ALL_SETTINGS = 30152;
inline constexpr UINT ID_JOIN_CANCEL_ALL = 30156;
inline constexpr UINT ID_JOIN_INFO = 30214;
inline constexpr UINT ID_COMMENT = 30216;
inline constexpr UINT ID_ARRANGE_TABLES = 30221;
inline constexpr UINT ID_SAVE_TABLE_POS = 30222;
inline constexpr UINT ID_DB_TREE = 30128;
inline constexpr UINT ID_MODE_SEARCH = 30094;
inline constexpr UINT ID_MODE_INSERT = 30091;
inline constexpr UINT ID_MODE_KEY_DELETE = 30089;
inline constexpr UINT ID_MODE_BULK_DELETE = 30090;
inline constexpr UINT ID_MODE_KEY_UPDATE = 30095;
inline constexpr UINT ID_MODE_BULK_UPDATE = 30096;
inline constexpr UINT ID_OUTPUT_APPLICATION = 30025;
inline constexpr UINT ID_OUTPUT_FILE = 30027;
inline constexpr UINT ID_OUTPUT_CLIPBOARD = 30026;
inline constexpr UINT ID_RECORD_SCREEN = 30126;
inline constexpr UINT ID_HOME = 30063;
inline constexpr UINT ID_TOGGLE_DISPLAY = 30108;
inline constexpr UINT ID_PANE_MODE = 35039;
inline constexpr UINT ID_PANE_COMMAND = 35019;
inline constexpr UINT ID_PANE_DESTINATION = 35046;
// The record screen's commands.
inline constexpr UINT ID_RECORD_FIRST = 30120;
inline constexpr UINT ID_RECORD_PREVIOUS = 30106;
inline constexpr UINT ID_RECORD_NEXT = 30112;
inline constexpr UINT ID_RECORD_LAST = 30107;
inline constexpr UINT ID_RECORD_JUMP = 30114;
inline constexpr UINT ID_RECORD_ADD = 30105;
inline constexpr UINT ID_RECORD_MARK_DELETE = 30110;
inline constexpr UINT ID_RECORD_HIDE = 30142;
inline constexpr UINT ID_RECORD_EXECUTE = 30117;
inline constexpr UINT ID_RECORD_IN_PLACE = 30143;
inline constexpr UINT ID_RECORD_PROPERTIES = 30145;
inline constexpr UINT ID_PANE_INSERTED = 35033;
inline constexpr UINT ID_PANE_UPDATED = 35041;
inline constexpr UINT ID_PANE_DELETED = 35027;
inline constexpr UINT ID_RESEARCH = 30118;
inline constexpr UINT ID_NARROW_SEARCH = 30212;
inline constexpr UINT ID_RECORD_SQL = 30119;
inline constexpr UINT ID_SORT_ASCENDING = 30199;
inline constexpr UINT ID_SORT_DESCENDING = 30204;
inline constexpr UINT ID_ADD_HISTORY = 30203;
inline constexpr UINT ID_SEARCH_HISTORY = 30202;
inline constexpr UINT ID_FIND_CURRENT_TEXT = 30157;
inline constexpr UINT ID_FIND_AGAIN = 30158;
inline constexpr UINT ID_EDIT_FIND = 57636;
inline constexpr UINT ID_EDIT_REPLACE = 57641;
inline constexpr UINT ID_IMPORT_CSV = 30113;
inline constexpr UINT ID_IMPORT_XML = 30206;
inline constexpr UINT ID_EXPORT_FILE = 33112;
inline constexpr UINT ID_EXPORT_APPLICATION = 33111;
inline constexpr UINT ID_FORM_LAST = 30014;
// The form-design screens' commands.
inline constexpr UINT ID_EDIT_EXCEL_FORM = 30019;
inline constexpr UINT ID_EDIT_FORM = 30020;
inline constexpr UINT ID_NEW_FORM = 30042;
inline constexpr UINT ID_NEW_VARIABLE_FORM = 30193;
inline constexpr UINT ID_FORM_OPEN = 30043;
inline constexpr UINT ID_FORM_REGISTER = 30040;
inline constexpr UINT ID_FORM_REGISTER_AS = 30041;
inline constexpr UINT ID_FORM_DELETE = 30039;
inline constexpr UINT ID_EDIT_UNDO = 57643;
inline constexpr UINT ID_EDIT_REDO = 57644;
inline constexpr UINT ID_EDIT_CUT = 57635;
inline constexpr UINT ID_EDIT_COPY = 57634;
inline constexpr UINT ID_EDIT_PASTE = 57637;
inline constexpr UINT ID_EDIT_CLEAR = 57632;
inline constexpr UINT ID_EDIT_SELECT_ALL = 57642;
inline constexpr UINT ID_OBJECT_SELECT = 30101;
inline constexpr UINT ID_OBJECT_LABEL = 30045;
inline constexpr UINT ID_OBJECT_LINE = 30047;
inline constexpr UINT ID_OBJECT_RECTANGLE = 30048;
inline constexpr UINT ID_OBJECT_IMAGE = 30046;
inline constexpr UINT ID_FORM_PROPERTIES = 30049;
inline constexpr UINT ID_ALIGN_LEFT = 30072;
inline constexpr UINT ID_ALIGN_RIGHT = 30074;
inline constexpr UINT ID_ALIGN_CENTER = 30073;
inline constexpr UINT ID_ALIGN_TOP = 30076;
inline constexpr UINT ID_ALIGN_BOTTOM = 30071;
inline constexpr UINT ID_ALIGN_MIDDLE = 30075;
inline constexpr UINT ID_SPACE_ACROSS = 30035;
inline constexpr UINT ID_SPACE_DOWN = 30036;
inline constexpr UINT ID_ORDER_FRONT = 30084;
inline constexpr UINT ID_ORDER_BACK = 30083;
inline constexpr UINT ID_ORDER_FORWARD = 30082;
inline constexpr UINT ID_ORDER_BACKWARD = 30081;
inline constexpr UINT ID_SIZE_WIDTH = 30080;
inline constexpr UINT ID_SIZE_HEIGHT = 30079;
inline constexpr UINT ID_SIZE_BOTH = 30078;
inline constexpr UINT ID_TAB_ORDER = 30086;
inline constexpr UINT ID_TAB_ORDER_AUTO = 30085;
inline constexpr UINT ID_FORM_TEST = 30087;
inline constexpr UINT ID_FONT_BOLD = 30064;
inline constexpr UINT ID_FONT_ITALIC = 30066;
inline constexpr UINT ID_ALIGN_TEXT_CENTER = 30000;
inline constexpr UINT ID_ALIGN_TEXT_LEFT = 30001;
inline constexpr UINT ID_ALIGN_TEXT_RIGHT = 30002;
// A running menu macro: one step back, one step on.
inline constexpr UINT ID_MACRO_BACK = 30189;
inline constexpr UINT ID_MACRO_FORWARD = 30190;
inline constexpr UINT ID_MACRO_EDIT = 30159;
// Moves of the control's MoveRecord other than to an index.
inline constexpr LONG MOVE_FIRST = -1;
inline constexpr LONG MOVE_PREVIOUS = -2;
inline constexpr LONG MOVE_NEXT = -3;
inline constexpr LONG MOVE_LAST = -4;
// The control's dialogs the record commands need views for: the SQL dialog,
// the history entry, the column matching and the XML wizard of an import
// (the one property sheet in wizard mode).
inline constexpr UINT kSqlDialogTemplate = 183;
inline constexpr UINT kAddHistoryTemplate = 194;
inline constexpr UINT kImportMatchingTemplate = 210;
inline constexpr UINT kImportXmlTemplate = CPropertySheet::kTemplateId;
// The control's Import kinds.
inline constexpr SHORT IMPORT_COMMA = 0;
inline constexpr SHORT IMPORT_TAB = 1;
inline constexpr SHORT IMPORT_XML = 7;

// What the record screen's enabling rules read, taken once per update.
struct RecordState {
    bool connected = false;
    bool recordScreen = false;
    bool fetching = false;
    bool macro = false;
    // The sheet, not a form, shows the result.
    bool sheetShown = false;
    SHORT mode = 0;
    LONG position = -1;
    LONG count = -1;
};

// What the form-design commands' rules read, taken once per update.
struct FormState {
    bool connected = false;
    // Screens 1 (form design) and 2 (spreadsheet-form design).
    bool s1 = false;
    bool s2 = false;
    bool formOn = false;
    bool sheetFormOn = false;
    // The element placed next; -1 while no form is open.
    SHORT readyType = -1;
};

// The control's modes.
inline constexpr SHORT MODE_SEARCH = 0;
inline constexpr SHORT MODE_INSERT = 1;
inline constexpr SHORT MODE_KEY_DELETE = 2;
inline constexpr SHORT MODE_BULK_DELETE = 3;
inline constexpr SHORT MODE_KEY_UPDATE = 4;
inline constexpr SHORT MODE_BULK_UPDATE = 5;

// A command file holds at most this many commands.
inline constexpr SHORT kMaxCommands = 100;
// The command kind of a user-SQL command.
inline constexpr SHORT kUserSqlCommand = 1;

class CVantorView : public CChildView, public FrameClient {
  public:
    CVantorView(CVantorApp& app, CProfile& profile, ViewHost& host);
    ~CVantorView() override;

    int OnCreate(designer::Neighbours neighbours) override;
    void OnDestroy() override;

    // ---- document operations
    void SetDocumentPath(const std::string& path, bool readOnlyTitle, bool addToRecent) override;
    void ResetDocumentTitle() override;
    bool NewCommandDocument(bool useRememberedLogon) override;
    bool SaveCommandDocument(const std::string& path) override;
    int OpenCommandDocument(const std::string& path, bool* readOnly) override;
    bool CloseCurrentDocument() override;
    bool HasVisibleDocument() const override;
    bool QuerySaveCommand() override;
    // After a connection made elsewhere.
    void OnConnected();

    // ---- services
    bool SelectCommand(const std::string& name, bool forRunning);
    // Asks for the name in the register dialog (proposing the given one) and
    // registers the current command under it; false when cancelled or
    // refused.
    bool RegisterCurrentCommand(const std::string& proposed);
    int RefreshCommandList();
    bool RunQuery();
    void SetFetching(bool fetching);
    bool IsFetching() const;
    void CancelFetch();
    const std::string& GetCurrentCommandName() const { return currentCommand_; }
    void UpdateOutputButton();
    const COutputInfo& OutputSettings() const { return output_; }
    CViewChange& ViewChange() { return viewChange_; }
    // Makes a command current after the frame's command list chose it.
    void OnCommandListChoice(const std::string& name);
    // The home command: back to the main screen.
    void OnHome();
    // The idle share: the command list follows the connection.
    void OnIdle();

    // ---- enabling rules
    bool IsUserSqlCommand() const;
    bool CanRunQuery() const;
    bool CanRunCountQuery() const;
    bool CanRegisterCommand() const;
    bool HasCommandColumns() const;
    bool CanJoinTables() const;
    bool CanDeleteCommands() const;
    bool CanAddCommand() const;
    bool CanConnect() const;
    bool RecordScreenRule() const;
    std::string DestinationText() const;
    std::string ModeText() const;
    void UpdateJoinMenu(CMenu& popup);

    // ---- the record screen
    RecordState GetRecordState() const;
    // The record bar's slider stopped at a record.
    void OnRecordSlider(LONG index);
    void OnExecutePending();
    // Search again; narrowed for 30212, and for 30118 with the Alt key.
    void OnReSearch(bool narrow);
    void OnRecordEditSql();
    void OnFindCurrentText();
    void OnFindAgain();
    void OnFindReplace(bool replace);
    void OnRecordJump();
    void OnImport(bool xml);
    // Export of the result to a file or an application through its dialog.
    void OnExport(bool toFile);
    // The output detail dialog on the current output settings.
    void OnOutputDetail();
    // The settings the find commands and dialog use.
    CReplaceData& FindSettings() const;
    void SetImportChooser(ImportChooser* chooser) { importChooser_ = chooser; }

    // ---- commands
    // Runs a command; false when the view has no handler for it.
    bool Execute(UINT id);
    // The state of a command; false when the view has no update handler.
    bool Update(UINT id, CommandState& state);
    void SetOutputKind(int kind);
    void OnRecordScreen();
    void OnNewCommand();
    void OnDeleteCommand();
    // The customize dialog, then its renames, deletions and order applied.
    void OnCustomizeCommands();
    // The command file's property sheet; after OK the tree follows the
    // file's hide-tree flag.
    void OnFileProperties();
    void OnSetMode(SHORT mode);
    void OnInsertMode();
    // ---- the form-design screens
    FormState GetFormState() const;
    bool CanEditForms() const;
    void OnNewForm();
    void OnNewVariableForm();
    void OnOpenForm();
    void OnRegisterFormAs();
    // The alignment, spacing, order, size, element-type and form entries of
    // a popup, by position.
    void UpdateFormPopups(CMenu& popup);

    // ---- events of the control
    void Fetch(LONG count) override;
    void FetchEnd(LONG state, LONG count) override;
    void CommandChange(const BSTR& name) override;
    void BeginQuery() override;
    void ChangeCurrentRecord(LONG record) override;
    void ChangeRecordNum(LONG count) override;
    void EditForm() override;
    void EditExcelForm() override;
    // The selected elements changed: the frame's font boxes follow them.
    void SelChangeObject() override;
    // The fetch end, run after the control's own fetch code has returned.
    void OnFetchEnd(LONG state, LONG count);

    // ---- the run of a menu macro
    void RunMacro() override { RunMacroStep(); }
    void PostMacroMenu() override;
    // The macro menu: a macro picked and started, or the file closed.
    void OnMacroMenu();
    void RunMacroStep();
    // An insert step with a file as its output: the file imported into the
    // new records and written; then home and on to the next macro or the menu.
    void ImportMacroStepFile(bool silent);
    // A step that leads into a chained one has ended (or is still fetching).
    void OnMacroStepEnd(int step);
    int AdvanceMacro();
    int GoBackInMacro();
    void DoMacroStepResult(int result);
    bool IsLastMacroStepDone() const;
    // One macro per command of the open file, run from its menu.
    void CreateAutomaticMacro();

    // ---- the frame's view (FrameClient)
    CVantorView* View() override { return this; }
    _DVantor* Control() override { return CChildView::Control(); }
    int ViewStyle() override;
    int Mode() override;
    bool IsQueryRunning() override { return IsFetching(); }
    void CancelQuery() override { CancelFetch(); }
    BOOL EndEditForm() override;
    // The close after a DDE run asks nothing: its file was made for it.
    bool SaveModified() override { return closeUnasked_ || CChildView::SaveModified(); }
    bool IsDdeDriven() override { return ddeDriven_; }
    int OpenFile(const std::string& path) override;
    std::string FileName() override;
    bool IsFileModified() override;
    bool OnCommand(UINT id) override { return Execute(id); }
    bool OnUpdateCommand(CCmdUI& cmd) override;
    void AdjustPopup(CMenu& popup) override {
        UpdateJoinMenu(popup);
        UpdateFormPopups(popup);
    }
    // A face or size chosen in the format bar's boxes.
    void OnFontFace(const std::string& face) override;
    void OnFontSize(int size) override;
    void OnCommandChosen(int index, const std::string& name) override;
    void MoveToRecord(LONG index) override { OnRecordSlider(index); }
    void ShowHelp() override { host_.SendControlHelp(); }
    // The start dialog, then its choice: a connection, or a recent file.
    void ShowStartDialog() override;

  public:
    // ---- DDE
    // The old value.
    int SetDdeDriven(int driven) {
        const int old = ddeDriven_ ? 1 : 0;
        ddeDriven_ = driven != 0;
        return old;
    }
    int CurrentScreen() const { return Screen(); }
    // Closes the program once the running handler has returned, without the
    // save question.
    void CloseAfterDdeRun();

    // The frame; the application's unless a test gives another.
    void SetFrame(CFrameInterface* frame) { frame_ = frame; }

  private:
    void LetGoOfDetails();
    CFrameInterface* frame() const;
    int Screen() const;
    bool OnMainScreen() const { return Screen() == SCREEN_MAIN; }
    bool IsRecordScreen() const;
    bool OnFormScreen() const;
    SHORT CommandNum() const;
    SHORT ColumnNum() const;
    SHORT TableNum() const;
    bool Is(HRESULT (_DVantor::*method)(LONG*)) const;
    SHORT CurrentMode() const;
    ComPtr<IOutputInfo> NewOutputInfo() const;
    void RightsAndModule();
    void SelectFirstCommand();
    void MakeCurrent(const std::string& name);
    void ShowScreenOutput();
    bool ModeAllowed(SHORT mode, bool* marked) const;
    friend struct RecordCommands;
    friend struct FormCommands;
    bool ExecuteFormCommand(UINT id);
    bool UpdateFormCommand(UINT id, CommandState& state);
    bool ExecuteRecordCommand(UINT id);
    bool ExecuteMacroCommand(UINT id);
    bool UpdateMacroCommand(UINT id, CommandState& state);
    // 30159: the macro editor on the file opened for editing or running, or
    // on a new one.
    void OnMacroEdit();
    void MacroFetchEnd(LONG count);
    bool UpdateRecordCommand(UINT id, CommandState& state);
    bool SheetShown() const;
    bool ControlHasView(UINT templateId) const;
    LONG RecordCount() const;
    // After the records were written: search mode on the main screen, the
    // count shown.
    void BackToSearchWithCount();
    void FindText(const std::string& text);

    std::string currentCommand_;
    bool fetching_ = false;
    COutputInfo output_;
    COutputInfo appExport_;
    COutputInfo fileExport_;
    bool treeShown_ = true;
    bool ddeDriven_ = false;
    bool closeUnasked_ = false;
    CViewChange viewChange_;
    // What the file dialogs' details button shows through this view's control.
    std::shared_ptr<FileDetailsService> details_;
    CFrameInterface* frame_ = nullptr;
    ImportChooser* importChooser_ = nullptr;
    // Variable conditions handed from a step to the chained one.
    std::string macroVariables_;
    // The spreadsheet window a step wrote to, brought forward by the menu.
    HWND spreadsheetWindow_ = nullptr;
};

}  // namespace app
