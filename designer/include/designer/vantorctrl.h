#pragma once
// The query designer control object: its automation properties and methods
// (_DVantor), its events (_DVantorEvents), its persisted property set, and
// the state the rest of the control shares. It needs no window: the
// initialisation creates the data object and hands the control its hosted
// controls and panes; before it, every use of the data object fails with
// E_POINTER.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "com/propertybag.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/outputinfo.h"
#include "core/querydata.h"
#include "core/vantordata.h"
#include "designer/commands/manager.h"
#include "designer/commands/records.h"
#include "designer/dvantor.h"
#include "designer/edits/edits.h"
#include "designer/files/files.h"
#include "designer/font.h"
#include "designer/history/history.h"
#include "designer/import/import.h"
#include "designer/logon/logon.h"
#include "designer/logon/memfile.h"
#include "designer/logon/records.h"
#include "designer/macro/macro.h"
#include "designer/output/resultoutput.h"
#include "designer/routing/router.h"
#include "designer/run/canceldlg.h"
#include "designer/run/fetchloop.h"
#include "designer/run/run.h"
#include "designer/services.h"
#include "frame/object.h"
#include "storage/storage.h"

namespace designer {

// A logon record: the automatic logon or the remembered one.
using LoginAttributes = CLoginAttributes;

// The three areas of the designer and the splitter state they come from.
struct PaneAreas {
    CRect tree;     // R0
    CRect table;    // R1
    CRect setting;  // R2
    int treeWidth = 200;
    int tableHeights[2] = {400, 400};
    int sizeSelector = 0;
};

// OpenCommandFile, invoked late with its read-only flag by reference.
inline constexpr DISPID kDispidOpenCommandFile = 149;

// The standard verbs a container sends the control.
inline constexpr LONG OLEIVERB_PRIMARY = 0;
inline constexpr LONG OLEIVERB_PROPERTIES = -7;
inline constexpr HRESULT OLEOBJ_E_INVALIDVERB = MakeHResult(0x80040181);

// The window messages of the fetch loop.
inline constexpr UINT WM_FETCHEND = 0x500;
inline constexpr UINT WM_FETCHPROGRESS = 0x501;

class CBaseCommandFileReader;

class CVantorCtrl final : public frame::Object<CVantorCtrl, _DVantor> {
  public:
    static constexpr const CLSID& kClsid = CLSID_Vantor;
    static constexpr const char* kProgId = "TOLQ.VantorCtrl.1";

    CVantorCtrl();
    ~CVantorCtrl() override;

    // -- late binding: the generated table and the parameterised puts --
    HRESULT GetIDsOfNames(REFIID riid, const char* const* rgszNames, UINT cNames, LCID,
                          DISPID* rgDispId) override;
    HRESULT Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, UINT* argErr) override;

    // -- initialisation (what the window creation does first) --
    // Creates the data object, names the command owner, binds a valid
    // database kind, fills the table palette, hands the hosted controls the
    // data object and the stored settings, creates the temporary output
    // settings and reads "AliasInfo.ini". Fails, leaving the control as it
    // was, when the data object cannot be made.
    HRESULT Initialize(Neighbours neighbours);
    bool IsInitialized() const { return static_cast<bool>(data_); }

    // -- accessors (new references) --
    HRESULT GetVantorDataPtr(ComPtr<IVantorData>* out) const;
    ComPtr<ICommandInfo> GetCommandInfoPtr() const { return command_; }
    HRESULT GetCommandFilePtr(ComPtr<ICommandFile>* out) const;
    // Makes a command current (or none); the command Parts call it.
    void SetCommandInfoPtr(ICommandInfo* command) { command_ = command; }
    ComPtr<IOutputInfo> GetTempOutputInfoPtr() const { return tempOutput_; }
    Neighbours& neighbours() { return neighbours_; }

    // -- control-wide queries --
    BOOL IsValidDBKind() const;
    BOOL NeedsExplicitCommit() const;
    COLORREF GetTableColor(int index) const { return palette_[index % kPaletteSize]; }
    void SetTableColorEntry(int index, COLORREF color) { palette_[index] = color; }
    bool IgnoreMemoryConnect() const { return ignoreMemoryConnect_; }
    // Before the program runs a command or a macro: while a spreadsheet
    // application runs, asks with the warning 326 whether to go on, unless
    // "AliasInfo.ini" [Connect] IgnoreExcelApp is set. True when the run
    // goes on.
    bool ConfirmSpreadsheetClosed();
    // A container's verb. Properties shows the property frame with the
    // control's pages over it: E_FAIL when no page class resolves or
    // nothing can show the frame. The primary verb has nothing to do (the
    // control is active while its window exists); others are
    // OLEOBJ_E_INVALIDVERB.
    HRESULT DoVerb(LONG verb);
    const PaneAreas& areas() const { return areas_; }
    int displayMode() const { return displayMode_; }
    void SetDisplayMode(int mode) { displayMode_ = mode; }
    const std::string& helpFilePath() const { return helpFile_; }
    const std::string& tempFolder() const { return tempFolder_; }
    const LoginAttributes& autoLogin() const { return logon_.properties().autoLogin; }
    LoginAttributes& memoryLogin() { return logon_.properties().memoryLogin; }
    // -- connecting (designer/logon) --
    // The logon object, whose state the tests reach through it.
    logon::Logon& connection() { return logon_; }
    // Connected through Connect or Connect2, until Disconnect.
    bool IsConnected() const { return logon_.IsConnected(); }
    // Set by Connect2 from its start until the next Connect or Disconnect:
    // command files then open without checking their tables.
    bool IsConnectOnly() const { return logon_.IsConnectOnly(); }
    void SetConnectedState(bool connected, bool throughConnect2) {
        logon_.SetConnectedState(connected, throughConnect2);
    }
    // The server of a command file being opened, set before it connects.
    void SetCommandFileServer(std::string server) {
        logon_.SetCommandFileServer(std::move(server));
    }
    // The remembered tables, which command management keeps as the current
    // new command's tables.
    std::vector<TableName>& rememberedTables() { return logon_.rememberedTables(); }
    // The registered server list: servers and, at the same index, users.
    const std::vector<std::string>& registeredServers() const { return logon_.registeredServers(); }
    const std::vector<std::string>& registeredUsers() const { return logon_.registeredUsers(); }
    // The owner window the ODBC kind's logon carries (the control's window).
    void SetOwnerWindow(LONG window) { logon_.SetOwnerWindow(window); }
    void SetLocked(bool locked) { locked_ = locked; }

    // -- command files (designer/files) --
    // The current compound file's path ("" after NewCommandFile), whether it
    // was opened read-only, and the temporary copy of a downloaded file.
    const std::string& commandFilePath() const { return files_.path(); }
    bool IsReadOnlyFile() const { return files_.IsReadOnly(); }
    bool IsDownloaded() const { return files_.IsDownloaded(); }
    const std::string& downloadedPath() const { return files_.downloadedPath(); }
    IStorage* openStorage() const { return files_.storage(); }
    // The file's server and whether it has a password (a flat file has none).
    BOOL GetFileServerAndPassword(const std::string& path, std::string* server) {
        return files_.ServerAndPassword(path, server);
    }
    // The password dialog until a right entry or a cancel: IDOK or IDCANCEL.
    INT_PTR AskFilePassword(const std::string& path) { return files_.AskPassword(path); }
    // A reader that has loaded the file, or none.
    std::unique_ptr<CBaseCommandFileReader> CreateCommandFileReader(const std::string& path) {
        return files_.CreateReader(path);
    }
    // Deletes the downloaded copy when there is one; always TRUE.
    BOOL DeleteDownloadedFile() {
        files_.DeleteDownloaded();
        return TRUE;
    }
    // Releases the open storage, then deletes the downloaded copy.
    void ReleaseOpenStorage() { files_.ReleaseStorage(); }

    // -- command management (designer/commands) --
    // The command management object, whose services the panes reach
    // through it.
    commands::CommandManager& commandManager() { return commands_; }
    // Adds a table of the database tree to the current command through the
    // table window: its result, or -2 when the owner or table is not in the
    // tree or the table is already in the command.
    int AddTableToCommand(const std::string& owner, const std::string& table) {
        return commands_.AddTableToCommand(owner, table);
    }
    // A table leaves the current command: its mark, its setting items and
    // its column-tree item go.
    void RefreshTableMark(const std::string& owner, const std::string& table) {
        commands_.RefreshTableMark(owner, table);
    }
    BOOL IsTableMarkedInTree(const std::string& owner, const std::string& table) {
        return commands_.IsTableMarkedInTree(owner, table);
    }
    void ExpandOwnerNode(const std::string& owner) { commands_.ExpandOwnerNode(owner); }
    // Makes the current command a user-SQL command of the name and registers
    // it; the current command after it.
    ComPtr<ICommandInfo> StoreSQLCommand(const std::string& name, const std::string& sql) {
        return commands_.StoreSQLCommand(name, sql);
    }
    BOOL DeleteSelectedTableBox() { return commands_.DeleteSelectedTableBox(); }
    // Whether the current command uses a table the table window holds as
    // not available; the run methods refuse while it is set.
    bool HasUnusableItems() const { return commands_.HasUnusableItems(); }
    // The command is edited as SQL text in the SQL editor pane.
    bool IsEditingSql() const { return run_.IsEditingSql(); }
    // The run-time variable values.
    std::vector<std::string>& variableValues() { return run_.VariableValues(); }
    // The design-view branch of EditSQL2: toggles the SQL editor pane; FALSE.
    BOOL ToggleSqlEditor() { return commands_.ToggleSqlEditor(); }
    // Where the SQL dialog registers its statement as a command.
    SqlCommandStore& sqlCommandStore();
    // Shows the message of a CheckSQL result (while DispMessage is set).
    void ReportCheckSql(SHORT result) const { commands_.ReportCheckSql(result); }

    // The control's message box: shown only while DispMessage is set; a box
    // not shown answers its default (IDOK, or IDYES for a question).
    int MessageBox(UINT stringId, UINT type) const;

    // -- running a command (designer/run) --
    // Starts the fetch of the current result for the display: on the
    // user-interface thread while NoticeFetchCount is 0 (the progress
    // dialog's model pumped meanwhile), else on the worker. FALSE while a
    // fetch runs.
    BOOL StartFetch() { return run_.StartFetch(); }
    // Ends a fetch or an output run: the commit of a search where the
    // connection needs it, then FetchEnd.
    void FinishFetch(BOOL completed, LONG count) { run_.FinishFetch(completed, count); }
    // The fetch's notices, delivered on the user-interface thread.
    run::FetchLoop& fetchLoop() { return run_.Loop(); }
    // The progress dialog while a fetch runs on the user-interface thread,
    // else none.
    CCancelDlg* progressDialog() { return run_.Progress(); }
    // TRUE when no two displayed columns of the current command are the
    // same database column; FALSE without a command.
    BOOL HasNoDuplicateColumns() const { return run_.HasNoDuplicateColumns() ? TRUE : FALSE; }
    // The text of the last refused or failed run.
    const std::string& lastErrorText() const { return run_.LastError(); }
    // Whether a fetch runs (what import and export refuse on).
    bool IsFetchBusy() const { return run_.IsFetchBusy(); }
    // Mode, as the panes read it.
    SHORT GetCurrentMode() const { return m_Mode; }
    // Asks the variable values of the command and of the commands it uses
    // through the form control's variable form: 1 when the user cancelled,
    // else 0.
    SHORT InputVariables(ICommandInfo* command) { return run_.InputVariables(command); }
    // Releases the row locks of a result: the read transaction committed,
    // the lock flag and Locked cleared. FALSE without the API object.
    BOOL ReleaseRowLocks() { return run_.ReleaseRowLocks(); }
    // Form or spreadsheet-form design is running (set when it starts).
    void SetFormEditing(bool editing) { run_.SetFormEditing(editing); }
    bool IsFormEditing() const { return run_.IsFormEditing(); }
    // Whether the shown result was brought up from the design view rather
    // than produced by a run.
    bool IsResultFromDesign() const { return run_.IsResultFromDesign(); }

    // -- the host's editing, form, table and join commands (designer/routing) --
    // A current command that may take one more table (it holds fewer than 32).
    BOOL CanAddTable() const;
    // The form and spreadsheet-form editors, opened from the command panes:
    // EditForm fired and form editing started; a command-list row other
    // than -1 with a name opens that form of the current command.
    void OpenFormEditor(int listItem);
    void OpenExcelFormEditor(int listItem);

    // -- the search history (designer/history) --
    // The window creation makes the history window: its own window and grid
    // (child 2000), and its data object (the class when no maker is given).
    HRESULT CreateHistory(HistoryWindow* window, SheetControl grid,
                          const std::function<HRESULT(ComPtr<IVantorData>*)>& createData = {});
    CHistoryDlg* history() const { return history_.dialog(); }
    // The window destruction: the history's model and its entries go.
    void DestroyHistory() { history_.Destroy(); }
    // -- output (designer/output) --
    // The output object, whose routines the tests reach through it.
    output::ResultOutput& resultOutput() { return output_; }
    // -- applying result edits (designer/edits) --
    // The edits object, whose routines the tests reach through it.
    edits::ResultEdits& resultEdits() { return edits_; }
    // Shows the data object's text for a driver's result code.
    void ShowApiError(LONG code) const { edits::ShowApiError(data_.get(), code); }

    // -- the window (designer/window) --
    PaneAreas& areas() { return areas_; }
    CSize clientSize() const { return clientSize_; }
    void SetClientSize(CSize size) { clientSize_ = size; }
    // The packed sizes of the three areas, kept as the size properties hold
    // them; the window's sizing and dragging write them without the
    // properties' side effects.
    void KeepAreaSizes(LONG tree, LONG table, LONG setting) {
        m_DBTreeSize = tree;
        m_TableWindowSize = table;
        m_SettingWindowSize = setting;
    }
    // -- services to the panes (designer/src/services.cpp) --
    // TRUE when the command has a table of exactly that owner and name;
    // FALSE without a data object or command.
    BOOL CommandHasTable(const std::string* owner, const std::string* table) const;
    COLORREF TableColorFromIndex(int index) const { return GetTableColor(index); }
    // The colour of the command's first table of that owner and name; -1
    // when there is none.
    COLORREF GetTableColorByName(const std::string& owner, const std::string& table) const;
    // The mark colour of a join number 0 to 13; CLR_INVALID for any other.
    static COLORREF GetMarkColor(int joinNumber);
    // The table and column positions of the column in the command; both -1
    // to start with, the table position kept when only the column is
    // missing.
    BOOL FindCommandColumn(LONG* tablePos, LONG* columnPos, const std::string& owner,
                           const std::string& table, const std::string& column) const;
    BOOL FindFormUsingColumn(ULONG id) const;
    BOOL FindVariableFormUsingColumn(ULONG id) const;
    BOOL FindExcelFormUsingColumn(ULONG id) const;
    // TRUE while the tree is hidden; otherwise whether the database tree
    // shows the owner (the first owner with a dummy owner) and the table,
    // compared without regard to case.
    BOOL HasTableInTree(const std::string& owner, const std::string& table);
    BOOL UseTableNameMap() const { return TRUE; }
    // The tree-item name maps: item to physical table name, physical name to
    // display text.
    void SetTreeItemName(TreeItem item, const std::string& name, const std::string& text);
    BOOL LookupTreeItemName(TreeItem item, std::string* name) const;
    BOOL LookupTreeItemText(TreeItem item, std::string* text) const;
    BOOL LookupNameText(const std::string& name, std::string* text) const;
    BOOL RemoveTreeItemName(TreeItem item);
    // Tree upkeep.
    void ClearTableMarks();
    int AddTableToColumnTree(const std::string& owner, const std::string& table,
                             const std::string& display);
    int RefreshColumnTree();
    int UpdateColumnTreeMarks(const std::string& owner, const std::string& table,
                              const std::string& column, BOOL removing);
    // The database tree's item to the table window (view style 1) or the
    // join diagram: the pane's result, -1 for a command used as its own
    // table, -2 when the pane refuses (the walk of 32769 stops there).
    int AddTableFromTree(TreeItem item, const std::string& owner, LONG kind);
    void AddSelectedTables();
    void AddSelectedTableColumns();
    // Every column of the owner's table as the setting window takes them,
    // under the table's display text; nothing when the table is not found.
    std::optional<ColumnDragBlock> TableColumnsBlock(const std::string& owner,
                                                     const std::string& physical,
                                                     const std::string& text) const;
    void AddSelectedColumnItems();
    // The setting window (or the SQL editor pane) takes the columns after
    // the last shown one.
    void AddColumns(const ColumnDragBlock& block);
    // A command of the trees' context menus (32769, 32770, 32815); FALSE
    // for any other.
    BOOL OnWindowCommand(UINT id);
    // The data-source names and descriptions the SQL Server logon dialog
    // asks for; either list may be missing. Always 0.
    LRESULT OnGetDataSourceList(std::vector<std::string>* names,
                                std::vector<std::string>* descriptions);

    // -- events --
    void Advise(_DVantorEvents* sink);
    void Unadvise(_DVantorEvents* sink);
    void FireFetch(LONG count);
    void FireFetchEnd(LONG state, LONG count);
    void FireCommandChange(const BSTR& name);
    void FireBeginQuery();
    void FireChangeCurrentRecord(LONG record);
    void FireChangeRecordNum(LONG number);
    void FireSelChangeObject();
    void FireEditForm();
    void FireEditExcelForm();
    // An event of a hosted control, by its child id; arguments in call order.
    void OnHostedEvent(UINT childId, DISPID dispid, std::span<const VARIANT> args);
    // The fetch loop's notices: the grid's record count, then Fetch; at the
    // end FetchEnd.
    void OnFetchProgress(WPARAM alreadyCounted, LPARAM count);
    void OnFetchEnd(WPARAM reachedEnd, LPARAM count);

    // -- persistence --
    // A fresh control: every persisted property takes its default.
    HRESULT ResetState();
    HRESULT Load(IPropertyBag* bag);
    HRESULT Save(IPropertyBag* bag, BOOL clearDirty);
    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }

    FRAME_OVERRIDES(DVANTOR_MEMBERS)

  private:
    static constexpr int kPaletteSize = kTablePaletteSize;
    struct Exchange;
    friend struct Exchange;

    HRESULT NeedData() const { return data_ ? S_OK : E_POINTER; }
    // The number of tables of a command; 0 without one.
    static LONG TableCount(ICommandInfo* command);
    // Refuses a run with a message: kept as the last error text, shown
    // while DispMessage is set; false.
    bool RefuseRun(UINT id) { return run_.Refuse(id); }
    // The grid's or the form control's pending in-place edit committed
    // (false when refused).
    bool CommitPendingEdit() { return run_.CommitPendingEdit(); }
    // The variable value list, each value followed by a tab, given to the
    // current command when it holds any.
    void PassVariableValues() { run_.PassVariableValues(); }
    HRESULT PropExchange(IPropertyBag* bag, bool loading);
    HRESULT CheckCanUpdate(SHORT mode);
    HRESULT EnterInsertMode();
    void ShowResultControl();
    void ApplyTimeouts();
    void ApplyTreeSize();
    ComPtr<IOutputInfo> CommandOutput() const;
    HRESULT PutFormImage(const char* member, LONG flag, const BSTR& path);
    void KeepResultSettings();
    // The control's message box with "%1" and "%2" filled in.
    int FormatBox(UINT id, const std::string& one, const std::string& two, UINT type) const;

    // Shared objects and neighbours.
    // What the concern objects see of the control; made first, as they hold
    // it from their construction.
    class Context;
    friend class Context;
    std::unique_ptr<Context> context_;
    ComPtr<IVantorData> data_;
    ComPtr<ICommandInfo> command_;
    ComPtr<IOutputInfo> tempOutput_;
    Neighbours neighbours_;
    std::vector<_DVantorEvents*> sinks_;

    // State of the control.
    bool modified_ = false;
    bool locked_ = false;
    bool ignoreMemoryConnect_ = false;
    int displayMode_ = kDisplayDesigner;
    COLORREF palette_[kPaletteSize] = {};
    PaneAreas areas_;
    CSize clientSize_;
    std::string helpFile_;
    std::string tempFolder_;
    // The command file: its storage, path and downloaded copy.
    files::CommandFiles files_;
    // The search history; its window model from the window's creation.
    history::SearchHistory history_;
    // The menu-macro file and its web-document object.
    macro::MenuMacro macro_;
    // Writing result edits back (UpdateSQL).
    edits::ResultEdits edits_;
    // Importing records from files into the shown result.
    importing::RecordImport import_;
    // Running a command: the fetch loop, the progress dialog, the last
    // error, the variable values, the result-mode and SQL-edit flags.
    run::CommandRun run_;
    // Output of results to files, programs and the clipboard.
    output::ResultOutput output_;
    // Logging on: the connection state, the logon records and the
    // remembered logon, the registered servers.
    logon::Logon logon_;
    // Command management: the commands of the open file, union queries and
    // command import.
    commands::CommandManager commands_;
    // The host's editing, form, table and join commands, routed to the
    // pane or hosted control that has the work.
    routing::Router routing_;
    std::map<TreeItem, std::string> treeItemNames_;
    std::map<std::string, std::string> treeNameTexts_;
    ComPtr<IFontDisp> sheetFont_ = MakeFont();
    ComPtr<IFontDisp> defaultFormFont_ = MakeFont();

    // Property values kept by the control itself.
    SHORT m_DBKind = 0;
    SHORT m_RDBKind = 0;
    LONG m_StartConnectDlg = 0;
    LONG m_AutoLogon = 0;
    BSTR m_PolicyFile;
    BSTR m_WebService;
    BSTR m_DefaultCommandFile;
    BSTR m_DefaultCommandName;
    BSTR m_DefaultFormName;
    LONG m_ConfirmReadOnly = 0;
    BSTR m_CommandTreeName;
    SHORT m_MaxCommandName = 24;
    SHORT m_MaxFormNum = 20;
    LONG m_ExtractCondition = 0;
    SHORT m_Mode = 0;
    LONG m_HideTree = 0;
    SHORT m_ViewStyle = 0;
    LONG m_SortTree = 0;
    LONG m_DispColumnNo = 0;
    LONG m_DispExplanation = 0;
    OLE_COLOR m_TableBackColor = 0;
    LONG m_DBTreeSize = 0;
    LONG m_TableWindowSize = 0;
    LONG m_SettingWindowSize = 0;
    LONG m_AutomaticJoin = 1;
    LONG m_OuterJoinCondition = 0;
    LONG m_OuterJoinSQL92 = 0;
    LONG m_OptimizeNumber = 0;
    LONG m_DispMessage = 0;
    LONG m_DispVariableItemDialog = 0;
    LONG m_EnableVariableItem = 0;
    LONG m_VariableConditionDetaultValue = 0;
    SHORT m_Appearance = 0;
    LONG m_NoticeFetchCount = 0;
    SHORT m_ConnectTimeOut = 0;
    SHORT m_QueryTimeOut = 0;
    SHORT m_UpdateTimeOut = 0;
    LONG m_CheckNull = 0;
    BSTR m_DateFormat;
    LONG m_CopyPrevRecord = 0;
    OLE_COLOR m_DataColor = 0;
    OLE_COLOR m_SelectColor = 0;
    OLE_COLOR m_InsertColor = 0;
    OLE_COLOR m_DeleteColor = 0;
    OLE_COLOR m_UpdateColor = 0;
    OLE_COLOR m_SelectRecordColor = 0;
    OLE_COLOR m_InsertRecordColor = 0;
    OLE_COLOR m_DeleteRecordColor = 0;
    OLE_COLOR m_UpdateRecordColor = 0;
    OLE_COLOR m_WarningRecordColor = 0;
    LONG m_FixedCell = 0;
    SHORT m_FixedCellCount = 0;
    BSTR m_HTMLPageTitle;
    BSTR m_HTMLTableTitle;
    BSTR m_HTMLPageImage;
    SHORT m_HTMLAlign = 0;
    SHORT m_HTMLBorder = 0;
    SHORT m_HTMLSpace = 0;
    SHORT m_HTMLPadding = 0;
    BSTR m_HTMLTableImage;
    OLE_COLOR m_HTMLBackColor = 0;
    OLE_COLOR m_HTMLTextColor = 0;
    OLE_COLOR m_HTMLLinkColor = 0;
    OLE_COLOR m_HTMLVLinkColor = 0;
    OLE_COLOR m_HTMLALinkColor = 0;
    OLE_COLOR m_HTMLTableColor = 0;
    SHORT m_DDETimeOut = 0;
    LONG m_AddColumnName = 0;
    LONG m_AutoIME = 0;
    // The output defaults that new commands take (not the output properties'
    // accessors: those read and write the output settings objects).
    SHORT m_OutputKind = 0;
    SHORT m_OutputDetail = 0;
    BSTR m_OutputFormName;
    LONG m_OutputExcelStringData = 0;
    LONG m_OutputExcelForm = 0;
    BSTR m_OutputExcelFormName;
    SHORT m_OutputBrowserKind = 0;
    BSTR m_OutputUserAppName;
    SHORT m_OutputUserAppFileType = 0;
    BSTR m_OutputFileName;
    LONG m_OutputFileColumnName = 0;
    LONG m_OutputFileAppend = 0;
};

}  // namespace designer
