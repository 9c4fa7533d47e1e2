#pragma once
// Recording doubles of the designer control's neighbours. Every double
// writes what it is asked into one shared call log, so that a test sees the
// order of calls across the grid, the form control, the panes and the data
// object:
//   "grid.SQLMode=1"            a property put
//   "form.Image(1)=a.png"       a put with a parameter
//   "grid.SetRecordCount(1)"    a method call
//   "grid.window.Show(1)"       the hosted control's window
//   "data.DBKind=4", "api.Transact(0)", "panes.HidePanes()"
// Property gets are answered from what was put (or scripted) and not logged.
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/commandinfo.h"
#include "core/vantordata.h"
#include "designer/services.h"
#include "designer/vantorctrl.h"
#include "frame/object.h"

namespace designertest {

using CallLog = std::vector<std::string>;

// A value as the log writes it: numbers and text as text, objects as
// "<object>", none as "null".
std::string LogText(const VARIANT& v);
// A one-dimensional array of strings, as lists come from the data object.
VARIANT TextArray(const std::vector<std::string>& lines);

// A hosted control (grid, form or spreadsheet control) reached late: any
// member name is known; puts are kept, gets answer what was put or
// scripted, calls answer what was scripted (or nothing).
class RecordingControl final : public ComImpl<IDispatch>, public designer::HostedWindow {
  public:
    RecordingControl(std::string prefix, std::shared_ptr<CallLog> log)
        : prefix_(std::move(prefix)), log_(std::move(log)) {}

    HRESULT GetIDsOfNames(REFIID riid, const char* const* rgszNames, UINT cNames, LCID lcid,
                          DISPID* rgDispId) override;
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                   DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                   UINT* puArgErr) override;
    void MoveWindow(const CRect& rect, BOOL repaint) override;
    void ShowWindow(BOOL show) override;
    void RedrawWindow() override;

    // What a get or a call of the member answers.
    void Script(const std::string& member, VARIANT value) { scripted_[Key(member)] = value; }
    // What a call of the member writes into its text arguments given by
    // reference.
    void ScriptOutText(const std::string& member, std::string text) {
        outTexts_[Key(member)] = std::move(text);
    }
    // The value last put, or VT_EMPTY.
    VARIANT Value(const std::string& member) const;
    // What a call of the member writes into its LONG arguments passed by
    // reference, in argument order (the grid's GetSelectCell).
    void ScriptOut(const std::string& member, std::vector<LONG> values) {
        scriptedOuts_[Key(member)] = std::move(values);
    }

  private:
    static std::string Key(const std::string& name);
    std::string prefix_;
    std::shared_ptr<CallLog> log_;
    std::vector<std::string> names_;  // by DISPID - 1
    std::map<std::string, VARIANT> values_;
    std::map<std::string, VARIANT> scripted_;
    std::map<std::string, std::string> outTexts_;
    std::map<std::string, std::vector<LONG>> scriptedOuts_;
};

// The panes: calls are logged; the database tree is a small tree the test
// builds, with its name maps; the table window's boxes and the setting
// window's columns are kept, and given to the current command as the real
// panes do when currentCommand is set.
class RecordingPanes final : public designer::DesignerPanes {
  public:
    explicit RecordingPanes(std::shared_ptr<CallLog> log) : log_(std::move(log)) {
        nodes[1].text = "root";
    }
    bool onlyRoot = true;
    // The command the table and setting windows add to (the control's).
    std::function<ICommandInfo*()> currentCommand;

    // -- building the database tree --
    designer::TreeItem AddOwner(const std::string& text, LONG data = 0);
    // A table item filled at once, or when the owner node is first filled.
    designer::TreeItem AddTable(designer::TreeItem owner, const std::string& physical,
                                const std::string& display);
    void AddPendingTable(designer::TreeItem owner, const std::string& physical,
                         const std::string& display);
    struct Node {
        std::string text;
        LONG data = 0;
        std::string physical;
        std::vector<designer::TreeItem> children;
        std::vector<std::pair<std::string, std::string>> pending;
        bool expandedOnce = false;
        bool marked = false;
    };
    std::map<designer::TreeItem, Node> nodes;
    std::map<std::string, std::string> displayMap;
    // What the table window and the setting window were given.
    std::vector<designer::TableDragRecord> tableBoxes;
    std::vector<designer::ColumnDragBlock> columnBlocks;
    // Tables the table window holds as not available ("owner.table").
    std::set<std::string> unavailable;
    std::string editorText;
    bool editorModified = false;
    // The table window's result for a new table; the box count when unset.
    std::optional<int> addTableResult;

    void SetDBKind(SHORT kind) override;
    void SetCommandOwnerText(const std::string& text) override;
    bool DatabaseTreeHasOnlyRoot() override { return onlyRoot; }
    void FillDatabaseTree() override;
    void LayoutPanes(SHORT viewStyle) override;
    void HidePanes() override;
    void UpdateVertScroll(BOOL showColumnNumbers) override;
    void SetTableBackColor(COLORREF color) override;
    void UpdateSettingItemLimit() override { Log("UpdateSettingItemLimit()"); }
    void FillTreesUnderRoot(const std::string& rootText) override {
        Log("FillTreesUnderRoot(" + rootText + ")");
    }
    void DeleteAllTreeItems() override { Log("DeleteAllTreeItems()"); }
    void RemoveAllTables() override {
        Log("RemoveAllTables()");
        tableBoxes.clear();
    }
    void DeleteAllSettingItems() override {
        Log("DeleteAllSettingItems()");
        columnBlocks.clear();
    }
    void RemoveAllJoinTables() override { Log("RemoveAllJoinTables()"); }
    void ShowDesignerPanes() override { Log("ShowDesignerPanes()"); }
    void ClearCommandMarks() override;
    void ResetColumnTree(const std::string& name) override;
    void ShowNewCommandCompact(ICommandInfo*) override { Log("ShowNewCommandCompact()"); }
    void ResetCommandTablesNode() override { Log("ResetCommandTablesNode()"); }
    void RepaintTableAndSetting() override { Log("RepaintTableAndSetting()"); }

    designer::TreeItem TreeRoot() override { return 1; }
    std::vector<designer::TreeItem> TreeChildren(designer::TreeItem item) override;
    std::string TreeItemText(designer::TreeItem item) override { return nodes[item].text; }
    LONG TreeItemData(designer::TreeItem item) override { return nodes[item].data; }
    bool IsExpandedOnce(designer::TreeItem item) override { return nodes[item].expandedOnce; }
    void FillOwnerNode(designer::TreeItem item) override;
    void ExpandTreeItem(designer::TreeItem item) override;
    bool IsTableMarked(designer::TreeItem item) override { return nodes[item].marked; }
    void SetTableMark(designer::TreeItem item, bool marked) override;
    std::string LookupTreeItemName(designer::TreeItem item) override {
        return nodes[item].physical;
    }
    bool LookupDisplayName(const std::string& physical, std::string* display) override;
    void RenameTreeItem(designer::TreeItem item, const std::string& oldName,
                        const std::string& newName) override;
    void AddCommandTableItem(const std::string& name) override;
    void DeleteCommandTableItem(const std::string& name) override;
    void SetTreeRedraw(bool redraw) override;
    void RepaintTree() override { Log("RepaintTree()"); }

    void EmptyColumnTree() override;
    void AddTableToColumnTree(const std::string& owner, const std::string& table,
                              const std::string& text) override;
    void RemoveColumnTreeItem(const std::string& text) override;
    void ExpandColumnTreeRoot() override { Log("ExpandColumnTreeRoot()"); }
    void RefreshColumnTree() override { Log("RefreshColumnTree()"); }
    void ShowCommandTree() override { Log("ShowCommandTree()"); }

    int AddTableBox(const designer::TableDragRecord& record, bool newTable) override;
    bool IsTableAvailable(const std::string& owner, const std::string& table) override {
        return unavailable.count(owner + "." + table) == 0;
    }
    BOOL DeleteSelectedTable() override {
        Log("DeleteSelectedTable()");
        return TRUE;
    }
    // Logged; the current command's table of that name goes.
    BOOL RemoveTable(const std::string& owner, const std::string& table) override;
    void SetTableRedraw(bool redraw) override;
    void RepaintTableWindow() override { Log("RepaintTableWindow()"); }

    void AddColumns(const designer::ColumnDragBlock& block, bool addToCommand) override;
    void RemoveTableColumns(const std::string& owner, const std::string& table) override;
    // Tables no setting item uses ("owner.table").
    std::set<std::string> unusedTables;
    bool IsTableUsed(const std::string& owner, const std::string& table) override {
        return unusedTables.count(owner + "." + table) == 0;
    }
    void SetSettingRedraw(bool redraw) override;
    // The command list's first-column texts by row.
    std::vector<std::string> listRows;
    std::string CommandListRowName(int row) override {
        return row >= 0 && row < static_cast<int>(listRows.size()) ? listRows[row] : std::string();
    }
    void ScrollSettingHome() override { Log("ScrollSettingHome()"); }
    void RepaintSetting() override { Log("RepaintSetting()"); }

    void ShowJoinCommand(ICommandInfo*) override { Log("ShowJoinCommand()"); }
    void SetJoinRedraw(bool redraw) override;

    bool IsSqlEditorModified() override { return editorModified; }
    std::string SqlEditorText() override { return editorText; }
    void SetSqlEditorText(const std::string& quote, const std::string& sql) override;
    void ShowSqlEditor(bool show) override;

    designer::TreeItem CommandOwnerNode();

    // -- the trees as the control's tree services read them --
    // The database tree's selection in tree order and its caret item.
    std::vector<designer::TreeItem> selectedItems;
    designer::TreeItem caret = 0;
    designer::TreeItem TreeParent(designer::TreeItem item) override;
    std::vector<designer::TreeItem> SelectedTreeItems() override { return selectedItems; }
    designer::TreeItem TreeCaret() override { return caret; }
    // The column tree: a root of the command's name, a table item per table
    // added (its columns' explanations as children, each with the image of
    // its data kind, unused), kept in order.
    struct ColumnNode {
        std::string text;
        int image = 0;
        bool selected = false;
        std::vector<designer::TreeItem> children;
    };
    std::map<designer::TreeItem, ColumnNode> columnNodes;
    designer::TreeItem columnRoot = 0;
    designer::TreeItem ColumnTreeRoot() override { return columnRoot; }
    std::vector<designer::TreeItem> ColumnTreeChildren(designer::TreeItem item) override;
    std::string ColumnTreeText(designer::TreeItem item) override { return columnNodes[item].text; }
    int ColumnTreeImage(designer::TreeItem item) override { return columnNodes[item].image; }
    void SetColumnTreeImage(designer::TreeItem item, int image) override;
    std::vector<designer::TreeItem> SelectedColumnTreeItems() override;
    // "InsertSqlColumns(n)".
    void InsertSqlColumns(const designer::ColumnDragBlock& block) override;

    // -- editing, tables and joins: each call is logged as below ("panes."
    // before it); the BOOL answers come from `answers` by that text, FALSE
    // when unset --
    std::map<std::string, BOOL> answers;
    bool sqlEditor = true;        // the SQL editor pane exists
    LRESULT sqlEditorAnswer = 0;  // what a message to it answers
    bool joinDiagram = true;
    bool databaseWindow = false;
    bool HasSqlEditor() override { return sqlEditor; }
    // "SendToSqlEditor(0x300,0x0,0x0)", in hexadecimal.
    LRESULT SendToSqlEditor(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL SqlEditorHasSelection() override { return Answer("SqlEditorHasSelection()"); }
    // "SettingCanEdit(Cut)", "SettingEdit(Undo)", "SettingCan(DeleteItem)"...
    BOOL SettingCanEdit(designer::SettingEdit command) override;
    void SettingEdit(designer::SettingEdit command) override;
    BOOL SettingCan(designer::SettingItems command) override;
    BOOL SettingDo(designer::SettingItems command) override;
    BOOL TableWindowHasTables() override { return Answer("TableWindowHasTables()"); }
    BOOL TableWindowHasSelectedColumns() override {
        return Answer("TableWindowHasSelectedColumns()");
    }
    BOOL TableWindowAddSelectedColumns() override {
        return Answer("TableWindowAddSelectedColumns()");
    }
    // "TableWindowCanJoin(Set)", "TableWindowJoin(Set,3)".
    BOOL TableWindowCanJoin(designer::TableJoin command) override;
    BOOL TableWindowJoin(designer::TableJoin command, SHORT joinNumber) override;
    bool HasJoinDiagram() override { return joinDiagram; }
    void ArrangeJoinTables() override { Log("ArrangeJoinTables()"); }
    void SaveJoinTablePositions() override { Log("SaveJoinTablePositions()"); }
    BOOL JoinDiagramHasSelectedColumns() override {
        return Answer("JoinDiagramHasSelectedColumns()");
    }
    BOOL JoinDiagramAddSelectedColumns() override {
        return Answer("JoinDiagramAddSelectedColumns()");
    }
    // "AddJoin(T1.C1,T2.C2,kind)".
    BOOL AddJoin(const designer::JoinSpec& join) override;
    void RepaintJoinDiagram() override { Log("RepaintJoinDiagram()"); }
    bool IsDatabaseWindowOpen() override { return databaseWindow; }
    void CloseDatabaseWindow() override {
        Log("CloseDatabaseWindow()");
        databaseWindow = false;
    }

  private:
    BOOL Answer(const std::string& call) {
        Log(call);
        auto it = answers.find(call);
        return it == answers.end() ? FALSE : it->second;
    }
    void Log(const std::string& entry) { log_->push_back("panes." + entry); }
    std::shared_ptr<CallLog> log_;
    designer::TreeItem next_ = 2;
};

// Modal dialogs answered from a script, in order; an unscripted dialog is
// cancelled.
class ScriptedDialogs final : public designer::DialogProvider {
  public:
    std::vector<designer::DialogRequest> shown;
    std::vector<designer::DialogAnswer> answers;
    // Acts on the model of a dialog that has one, in order; its answer is
    // the step's result. A model dialog without a step is cancelled.
    std::deque<std::function<INT_PTR(designer::DialogModel&)>> modelSteps;
    designer::DialogAnswer DoModal(const designer::DialogRequest& request) override;
};

// Logon dialogs acted on from a script, in order: each step acts on the
// dialog it is handed (and presses OK or Cancel); a dialog the step left open,
// or one without a step, is cancelled. Each dialog shown is logged as
// "dialog(<template id>)".
class ScriptedLogonDialogs final : public designer::LogonDialogRunner {
  public:
    explicit ScriptedLogonDialogs(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    std::deque<std::function<void(designer::LogonDialog&)>> steps;
    void Run(designer::LogonDialog& dialog) override;

  private:
    std::shared_ptr<CallLog> log_;
};

class RecordingLauncher final : public designer::ProgramLauncher {
  public:
    std::vector<std::vector<std::string>> opened;   // verb, file, parameters, folder
    std::vector<std::vector<std::string>> started;  // arguments, then the folder
    std::map<std::string, std::string> programs;    // file -> program
    bool succeed = true;
    bool Open(const std::string& verb, const std::string& file, const std::string& parameters,
              const std::string& folder) override;
    bool Start(const std::vector<std::string>& arguments, const std::string& folder) override;
    std::string FindProgram(const std::string& file) override;
};

// Counts the pumps and runs a hook on each (a test's way to act "meanwhile").
class CountingPump final : public designer::MessagePump {
  public:
    int pumped = 0;
    std::function<void()> onPump;
    void Pump() override {
        ++pumped;
        if (onPump) onPump();
    }
};

// The host's event sink.
class RecordingEvents final : public _DVantorEvents {
  public:
    explicit RecordingEvents(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    void Fetch(LONG lCount) override;
    void FetchEnd(LONG fState, LONG lCount) override;
    void CommandChange(const BSTR& pszCommandName) override;
    void BeginQuery() override;
    void ChangeCurrentRecord(LONG lRecord) override;
    void ChangeRecordNum(LONG lRecordNum) override;
    void SelChangeObject() override;
    void EditForm() override;
    void EditExcelForm() override;

  private:
    void Log(const std::string& entry) { log_->push_back("event." + entry); }
    std::shared_ptr<CallLog> log_;
};

// The API object of the data double: time-outs and transactions.
template <class D>
class ApiStubs : public frame::Object<D, IQorApi> {
  public:
    IQORAPI_MEMBERS(FRAME_NOTIMPL_MEMBER)
};

class RecordingApi final : public ApiStubs<RecordingApi> {
  public:
    std::shared_ptr<CallLog> log;
    LONG transactResult = 0;
    // The bound driver's kind: the data object's DBKind, unless unbound.
    const DB_KIND* bound = nullptr;
    bool unbound = false;
    // What DBInfo answers for the server list (ZAN_INFO_SERVER): its code
    // and lines.
    LONG serverInfoResult = ZAN_INVALID_PARAM;
    std::vector<std::string> serverInfo;
    HRESULT get_DBKind(DB_KIND* pVal) override;
    HRESULT DBInfo(INFO_KIND Info, const BSTR& bstrName, VARIANT* pvaInfo, LONG* plRet) override;
    HRESULT SetTimeoutOption(ULONG dwConnectTimeout, ULONG dwQueryTimeout, ULONG dwUpdateTimeout,
                             LONG* plRet) override;
    HRESULT Transact(TRANSACT_KIND Transact, LONG* plRet) override;

    // Statements: QuerySQL and each execution of a prepared statement, logged
    // with their transaction control ("api.QuerySQL(user,DELETE ...)",
    // "api.Prepare(auto,...)", "api.Execute(user,1|a|)", "api.EndExec(user)",
    // "api.SetParam(2,12;4,9;19,0;0)": count, then types, lengths and scales).
    // Each is answered from `answers` in turn, then ZAN_OK with one row.
    struct Answer {
        LONG code = ZAN_OK;
        LONG rows = 1;
    };
    std::deque<Answer> answers;
    // Refuses the user's transaction control with ZAN_ONLY_AUTO, as a driver
    // that commits each statement by itself does.
    bool onlyAuto = false;
    // The table as a list of what was written: statements that stand (run
    // under ZAN_TRCTL_AUTO, or committed) and those waiting for the end of
    // their transaction, which a commit adds and a rollback drops.
    std::vector<std::string> committed;
    std::vector<std::string> pending;
    HRESULT QuerySQL(TRCTL_KIND Trctl, const BSTR& bstrSQL, VARIANT* pvaBuffSize,
                     VARIANT* pvaColumnName, VARIANT* pvaType, VARIANT* pvaScale, LONG* plResult,
                     LONG* plRet) override;
    HRESULT PrepareExecute(PREPARE_KIND Prepare, TRCTL_KIND Trctl, const VARIANT& vaParam,
                           LONG* plResult, LONG* plRet) override;
    HRESULT SetParam(ULONG dwNum, const VARIANT& vaType, const VARIANT& vaLength,
                     const VARIANT& vaScale, LONG* plRet) override;

  private:
    // Runs one statement of the table: its answer, kept by its control.
    LONG Run(TRCTL_KIND trctl, const std::string& what, LONG* rows);
    std::string prepared_;
};

// The data object, recording what the control gives it.
class RecordingData final : public frame::Object<RecordingData, VantorDataStubs> {
  public:
    explicit RecordingData(std::shared_ptr<CallLog> log);

    LONG hideTree = FALSE;   // IsHideDBTree
    LONG autoCommit = TRUE;  // AutoCommit
    BSTR managingAnswer;     // what SetManagingServer answers
    LONG createInsertResult = TRUE;
    ComPtr<IDispatch> queryData;    // GetQueryData
    ComPtr<IDispatch> commandFile;  // asked for ICommandFile
    ComPtr<RecordingApi> api = MakeComObject<RecordingApi>();
    bool apiAvailable = true;
    // What the connects answer, in turn: the driver's code and the BOOL;
    // when none is left, ZAN_OK and TRUE.
    std::deque<std::pair<LONG, LONG>> connectAnswers;
    std::vector<std::string> dataSources;  // GetDataSourceList
    // A result of `rows` records for the fetch loop; its calls are not
    // logged, as a worker makes them.
    LONG rows = 0;
    std::atomic<LONG> fetched{0};
    // The Fetch call that fails (E_FAIL) after that many records; -1 none.
    LONG failAt = -1;
    std::atomic<int> cancels{0};
    DBMS_KIND dbms = DBMS_NONE;  // DBMSKind
    HRESULT IsFetchFinished(LONG* pfFinish) override;
    HRESULT Fetch(LONG* plRet) override;
    HRESULT CancelQuery(LONG* pfRet) override;
    HRESULT get_DBMSKind(DBMS_KIND* pVal) override;
    // What QuerySQL answers (logged with its flags), and the user SQL of
    // the command it was last given.
    LONG querySqlResult = TRUE;
    std::string lastUserSql;
    HRESULT QuerySQL(IDispatch* pDispatch, LONG fUpdate, LONG fFetch, LONG* pfRet) override;

    HRESULT Connect(ILogonInfo* pLogonInfo, LONG* plResult, LONG* pfRet) override;
    HRESULT ConnectOnly(ILogonInfo* pLogonInfo, LONG* plResult, LONG* pfRet) override;
    HRESULT Disconnect(LONG* pfRet) override;
    HRESULT ClearQueryData() override;
    // The stack of result sets, as the data object keeps it: a push moves
    // the current result set onto it, a pop brings the last one back.
    std::vector<ComPtr<IDispatch>> stack;
    HRESULT PushQueryData(LONG* pfRet) override;
    HRESULT PopQueryData(LONG* pfRet) override;
    // Sorts the current result set (logged).
    HRESULT SortRecord(LONG lColumnPos, SHORT nDirection, LONG* pfRet) override;
    // What CanUseSelect, CanEditSQL and QueryCount answer (QueryCount logged).
    LONG canUseSelect = TRUE;
    LONG canEditSql = TRUE;
    LONG queryCountResult = 0;
    HRESULT CanUseSelect(LONG* pfSelect) override;
    HRESULT CanEditSQL(LONG* pfRet) override;
    HRESULT QueryCount(IDispatch* pDispatch, LONG* plRet) override;
    HRESULT GetDataSourceList(VARIANT* pValData, LONG* plRet) override;
    // The logged-on user's rights: inserting, deleting, updating.
    LONG insertRight = FALSE;
    LONG deleteRight = FALSE;
    LONG updateRight = FALSE;
    HRESULT IsInsertVantor(LONG* pfRet) override;
    HRESULT IsDeleteVantor(LONG* pfRet) override;
    HRESULT IsUpdateVantor(LONG* pfRet) override;

#define DESIGNERTEST_DATA_PROPS(X) \
    X(DBKind, DB_KIND)             \
    X(OptimizeNumber, LONG)        \
    X(DateFormat, BSTR)            \
    X(SynonymType, SHORT)          \
    X(NoCheckTable, LONG)          \
    X(PolicyFile, BSTR)            \
    X(CommandOwnerName, BSTR)      \
    X(OuterJoinCondition, LONG)    \
    X(WebService, BSTR)            \
    X(UseDefaultValue, LONG)       \
    X(OuterJoinSQL92, LONG)        \
    X(Explanation, LONG)           \
    X(AutomaticJoin, LONG)
#define DESIGNERTEST_DATA_DECLARE(Name, T) \
    T m_##Name{};                          \
    HRESULT get_##Name(T* pVal) override;  \
    HRESULT put_##Name(::frame::In<T> newVal) override;
    DESIGNERTEST_DATA_PROPS(DESIGNERTEST_DATA_DECLARE)
#undef DESIGNERTEST_DATA_DECLARE

    HRESULT get_AutoCommit(LONG* pVal) override;
    HRESULT IsHideDBTree(LONG* pfRet) override;
    HRESULT SetManagingServer(const BSTR& bstrServer, BSTR* pbstrManagingFile) override;
    HRESULT SetLogServer(const BSTR& bstrServer, LONG* plRet) override;
    HRESULT CreateInsertQueryData(IDispatch* pDispatch, LONG* pfRet) override;
    // Makes the fresh insert result CreateInsertQueryData leaves as the
    // query data, when set.
    std::function<ComPtr<IDispatch>()> makeInsertResult;
    // The data object the XML members are handed to (unlogged), when set.
    ComPtr<IVantorData> xmlData;
    HRESULT OpenXML(const BSTR& bstrXMLFilename, IDispatch** ppDispatch) override;
    HRESULT SetXMLFieldList(LONG lRecordPos, const VARIANT& varColumn, LONG* plRet) override;
    HRESULT ReadXML(LONG lRecPos, VARIANT* pvalValues) override;
    HRESULT CloseXML() override;
    HRESULT GetLastError(BSTR* pbstrError, LONG* plErrorCode) override;
    HRESULT GetQueryData(IDispatch** ppDispatch) override;
    HRESULT GetErrorMessage(LONG lErrorCode, BSTR* pbstrErrorMessage, LONG* plRet) override;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT GetCommandFile(IDispatch** ppDispatch) override;
    // The owners GetOwner answers, by name.
    std::map<std::string, ComPtr<IDispatch>> owners;
    LONG dummyOwner = FALSE;
    HRESULT GetOwner(const BSTR& bstrOwnerName, IDispatch** ppDispatch) override;
    HRESULT get_DummyOwner(LONG* pVal) override;
    HRESULT get_QuoteChar(BSTR* pVal) override;

  private:
    HRESULT Answer(const char* member, ILogonInfo* info, LONG* plResult, LONG* pfRet);
    void Log(const std::string& entry) {
        log_->push_back("data." + entry);
    }
    std::shared_ptr<CallLog> log_;
};

// A command whose CanUpdate, name and output settings a test sets.
struct CommandInfoStubs : ICommandInfo {
    ICOMMANDINFO_MEMBERS(FRAME_NOTIMPL_MEMBER)
    HRESULT GetIDsOfNames(REFIID, const char* const*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
};

class FakeCommand final : public ComImpl<CommandInfoStubs> {
  public:
    SHORT canUpdate = 0;
    BSTR name = BSTR("売上");
    ComPtr<IOutputInfo> output;
    HRESULT CanUpdate(SHORT* pnRet) override;
    HRESULT get_CommandName(BSTR* pVal) override;
    HRESULT get_OutputInfo(IOutputInfo** pVal) override;
    HRESULT put_OutputInfo(IOutputInfo* newVal) override;
    HRESULT get_CommandKind(COMMAND_KIND* pVal) override;
    // Kind and user SQL as set, and each change with the SQL the data object
    // was asked to run ("kind=2", "sql=...", "dirty=0").
    COMMAND_KIND kind = ZAN_COM_AUTO;
    BSTR userSql;
    std::vector<std::string> changes;
    HRESULT put_CommandKind(COMMAND_KIND newVal) override;
    HRESULT get_UserSQL(BSTR* pVal) override;
    HRESULT put_UserSQL(const BSTR& newVal) override;
    HRESULT SetDirty(LONG fDirty) override;
    // What CheckSQL answers; the names of the columns the command shows
    // (none unless set).
    SHORT checkSql = 0;
    HRESULT CheckSQL(SHORT nFlag, SHORT* pnRet) override;
    // The conditions of the last run, as the history's comment takes them.
    BSTR conditionHistory;
    HRESULT GetConditionHistory(BSTR* bstrCondition) override;
    std::vector<std::string> columnNames;
    HRESULT GetColumnNum(LONG fOnlyShow, LONG* plColumnNum) override;
    HRESULT GetColumnName(LONG lIndex, LONG fOnlyShow, BSTR* pbstrColumnName) override;
};

// A control with every neighbour recorded: the control is reset as a fresh
// instance; Initialize() hands it the doubles.
struct DesignerRig {
    DesignerRig();
    ~DesignerRig();
    HRESULT Initialize();
    // A control whose hosted controls, panes and data object are missing.
    designer::CVantorCtrl& ctrl() { return *control; }
    // The log, emptied.
    CallLog Take();
    // The next combo-box logon dialog logs on as this user to this server.
    void ScriptLogon(const std::string& server, const std::string& user = "user",
                     const std::string& password = "pw");
    // Connects through that dialog; whether the control connected.
    bool ConnectTo(const std::string& server, const std::string& user = "user",
                   const std::string& password = "pw");

    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    ComPtr<designer::CVantorCtrl> control;
    ComPtr<RecordingControl> grid;
    ComPtr<RecordingControl> form;
    ComPtr<RecordingControl> excel;
    // The macro-file object (web document).
    ComPtr<RecordingControl> web;
    RecordingPanes panes{log};
    ComPtr<RecordingData> data;
    RecordingEvents events{log};
    ScriptedDialogs dialogs;
    ScriptedLogonDialogs logonDialogs{log};
    RecordingLauncher launcher;
    CountingPump pump;
    ui::RecordingBusy busy;
};

}  // namespace designertest
