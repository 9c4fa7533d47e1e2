/*
 * Adapts the control to the interfaces its concern objects call. One Context implements the
 * history, macro, files, edits, import, run, output, logon, commands and routing contexts, and the
 * methods defined here forward straight to a field, setter or sub-object of the control it holds
 * by reference. Several interfaces ask the same thing under different names: EditMode, ImportMode
 * and RunMode all read one mode field, DBKind and EditDBKind read one kind, and BeginImport and
 * BeginOutput start the same run loop. Beyond that reference, its only state is the two saved
 * logon values. It owns nothing and must not outlive the control.
 */
#pragma once
// The control as its concern objects see it: one object that answers each
// concern's context from the control's state.
#include "designer/commands/manager.h"
#include "designer/edits/edits.h"
#include "designer/files/files.h"
#include "designer/history/history.h"
#include "designer/import/import.h"
#include "designer/logon/logon.h"
#include "designer/macro/macro.h"
#include "designer/output/resultoutput.h"
#include "designer/routing/router.h"
#include "designer/run/run.h"
#include "designer/vantorctrl.h"

namespace designer {

class CVantorCtrl::Context final : public history::HistoryContext,
                                   public macro::MacroContext,
                                   public files::FilesContext,
                                   public edits::EditsContext,
                                   public importing::ImportContext,
                                   public run::RunContext,
                                   public output::OutputContext,
                                   public logon::LogonContext,
                                   public commands::CommandsContext,
                                   public routing::RoutingContext {
  public:
    // Stores a reference, not a copy, so every answer reads the control's state at the moment of
    // the call.
    explicit Context(CVantorCtrl& control) : c_(control) {}

    // Hands out the raw pointer without adding a reference. It is null whenever the control holds
    // no data object, a case the property setters test data_ for.
    IVantorData* Data() override { return c_.data_.get(); }
    ICommandInfo* Command() override { return c_.command_.get(); }
    Neighbours& Hosts() override { return c_.neighbours_; }
    // DispMessage is a LONG flag, so any nonzero value, whether TRUE or -1, counts as showing
    // messages.
    bool ShowsMessages() override { return c_.m_DispMessage != 0; }

    GridColours Colours() override;
    ComPtr<IDispatch> SheetFont() override;
    std::optional<SHORT> BoundDBKind() override;

    bool IsConnected() override { return c_.logon_.IsConnected(); }
    void Disconnect() override;
    // Goes through the automation setter, so the kind reaches the data object, the panes and the
    // history, and the control is marked modified. Without a data object the setter returns at
    // once and the kind stays as it was.
    void SetDBKind(SHORT kind) override { c_.put_DBKind(kind); }
    bool AutoLogon() override { return c_.m_AutoLogon != 0; }
    bool IgnoresMemoryConnect() override { return c_.ignoreMemoryConnect_; }
    void TakeLogon(MacroPage& root) override;
    void BeginFileLogon(bool fixConnect) override;
    void EndFileLogon() override;
    bool Connect() override;
    SHORT OpenCommandFile(const std::string& path) override;
    ComPtr<ICommandFile> CommandFile() override;
    void SetCommand(const std::string& name) override;
    // SetVariableItems hands over one saved text covering all variable items, while
    // SetVariableItem sets the single item with the given id.
    void SetVariableItems(const std::string& saved) override { c_.SetVariableItem(BSTR(saved)); }
    void SetVariableItem(LONG id, const std::string& value) override {
        c_.SetVariableItem2(id, BSTR(value));
    }
    // The setter it calls stores the flag as TRUE or FALSE without marking the control modified.
    void SetDispVariableItemDialog(bool show) override {
        c_.put_DispVariableItemDialog(show ? TRUE : FALSE);
    }
    std::string CurrentValue(LONG columnId) override;
    void PushResult() override;
    void PopResult() override;
    bool MayChange(SHORT mode) override;
    // An empty PolicyFile text counts as having no policy file.
    bool HasPolicyFile() override { return !c_.m_PolicyFile.empty(); }
    HRESULT SetMode(SHORT mode) override { return c_.put_Mode(mode); }
    // Runs the query through QuerySQL with its first argument FALSE; the count of what ran comes
    // back through ran.
    HRESULT Query(LONG* ran) override { return c_.QuerySQL(FALSE, ran); }
    void FinishPendingFetch() override;

    // -- command files --
    SHORT DBKind() override { return c_.m_DBKind; }
    bool IsConnectOnly() override { return c_.logon_.IsConnectOnly(); }
    // Reads the server from the remembered (memory) logon record, not from the automatic logon
    // record.
    std::string RememberedServer() override {
        return c_.logon_.properties().memoryLogin.server.str();
    }
    void SetRememberedConnectOption(const BSTR& option) override {
        c_.logon_.properties().memoryLogin.connectOption = option;
    }
    void SetCommandFileServer(const std::string& server) override {
        c_.SetCommandFileServer(server);
    }
    bool ConnectForFile(bool connectOnly) override;
    std::string StoredServer(const std::string& server) override;
    // Replaces the current command pointer directly: no change event fires and the modified flag
    // is left alone.
    void SetCurrentCommand(ICommandInfo* command) override { c_.command_ = command; }
    void DropMacro() override { c_.macro_.Drop(); }
    // Null when no temporary output settings exist; RunOutputSettings below falls back to the
    // command's settings in that case.
    ComPtr<IOutputInfo> TempOutput() override { return c_.tempOutput_; }
    std::vector<std::pair<std::string, std::string>> RememberedTables() override {
        return c_.logon_.rememberedTables();
    }
    void AddTableToCommand(const std::string& owner, const std::string& table) override {
        c_.AddTableToCommand(owner, table);
    }
    HRESULT SetFileServer(const BSTR& server) override { return c_.put_FileDBName(server); }
    bool ConfirmsReadOnly() override { return c_.m_ConfirmReadOnly != 0; }
    bool ExtractsConditions() override { return c_.m_ExtractCondition != 0; }
    SHORT QueryTimeOut() override { return c_.m_QueryTimeOut; }
    SHORT UpdateTimeOut() override { return c_.m_UpdateTimeOut; }
    SHORT ViewStyle() override { return c_.m_ViewStyle; }
    void SetHideTree(LONG hide) override { c_.put_HideTree(hide); }
    // Writes the field only. It skips everything SetHideTree does through put_HideTree: the
    // connect-only and policy refusals, the data object's NoCheckTable, the pane layout and the
    // modified flag.
    void KeepHideTree(LONG hide) override { c_.m_HideTree = hide; }

    // -- result edits --
    SHORT EditMode() override { return c_.m_Mode; }
    // Same field as DBKind above, offered under the edits context's name.
    SHORT EditDBKind() override { return c_.m_DBKind; }
    // A non-empty WebService text is the only test made here.
    bool ThroughWebService() override { return !c_.m_WebService.empty(); }
    bool IsFetchBusy() override { return c_.IsFetchBusy(); }
    bool CommitPendingEdit() override { return c_.run_.CommitPendingEdit(); }
    bool NeedsExplicitCommit() override { return c_.NeedsExplicitCommit() != FALSE; }
    std::string& LastError() override { return c_.run_.LastError(); }
    void Refuse(UINT id) override { c_.RefuseRun(id); }
    void ShowCell(LONG column, LONG record) override;
    void ResultChanged() override { c_.run_.SetResultChanged(true); }
    void EndResult() override { c_.run_.EndQueryResult(); }

    // -- importing records --
    SHORT ImportMode() override { return c_.m_Mode; }
    // True only for the form display; the grid and designer displays answer false.
    bool ShowsForm() override { return c_.displayMode_ == kDisplayForm; }
    // Same run-loop call as BeginOutput in the output section, so an import runs as an output of
    // the run loop.
    bool BeginImport() override { return c_.run_.Loop().BeginOutput(); }
    void OpenProgress() override;
    void EndImport() override;
    bool StopRequested() override { return c_.run_.IsCancelRequested(); }
    void FinishProgress() override;
    LONG NoticeInterval() override { return c_.m_NoticeFetchCount; }
    void FireFetch(LONG count) override { c_.FireFetch(count); }

    // -- running a command --
    SHORT RunMode() override { return c_.m_Mode; }
    void FireFetchEnd(LONG state, LONG count) override { c_.FireFetchEnd(state, count); }
    void FireBeginQuery() override { c_.FireBeginQuery(); }
    void FireChangeRecordNum(LONG count) override { c_.FireChangeRecordNum(count); }
    SHORT RDBKind() override { return c_.m_RDBKind; }
    SHORT MaxCommandName() override { return c_.m_MaxCommandName; }
    LONG CheckNull() override { return c_.m_CheckNull; }
    bool VariablesEnabled() override { return c_.m_EnableVariableItem != 0; }
    bool AsksVariables() override { return c_.m_DispVariableItemDialog != 0; }
    bool HasUnusableItems() override { return c_.commands_.HasUnusableItems(); }
    bool IsCommandModified() override;
    // Temporary output settings win over the current command's; the result is null when neither
    // exists.
    ComPtr<IOutputInfo> RunOutputSettings() override {
        return c_.tempOutput_ ? c_.tempOutput_ : c_.CommandOutput();
    }
    int DisplayMode() override { return c_.displayMode_; }
    // Changes the field only; nothing is shown or hidden until ShowResultControl runs.
    void SetDisplayMode(int mode) override { c_.displayMode_ = mode; }
    CSize ClientSize() override { return c_.clientSize_; }
    void ShowResultControl() override { c_.ShowResultControl(); }
    BOOL RunOutput(IOutputInfo* output) override { return c_.output_.RunOutput(output); }
    void SetLocked(bool locked) override { c_.SetLocked(locked); }
    void KeepResultSettings() override { c_.KeepResultSettings(); }
    void ReportCheckSql(SHORT result) override { c_.ReportCheckSql(result); }
    void ToggleSqlEditor() override { c_.ToggleSqlEditor(); }
    void ApplyEdits(LONG* ran) override { c_.UpdateSQL(ran); }
    bool CommandExists(const std::string& name) override;
    void ClearCommandItems() override;
    ComPtr<ICommandInfo> StoreSQLCommand(const std::string& name, const std::string& sql) override {
        return c_.StoreSQLCommand(name, sql);
    }
    void CommandChanged(const std::string& name) override { c_.FireCommandChange(BSTR(name)); }

    // -- output --
    void HtmlPage(CHtmlFile& html) override;
    bool BeginOutput() override { return c_.run_.Loop().BeginOutput(); }
    void EndOutput() override { c_.run_.Loop().EndOutput(); }
    void ClearStop() override { c_.run_.Loop().ClearCancel(); }
    void OpenOutputProgress(CCancelDlg::Kind kind, bool quiet) override {
        c_.run_.OpenProgress(kind, quiet);
    }
    // Closes the progress dialog and then drops it. This one call does both, while
    // OpenOutputProgress only opens.
    void CloseOutputProgress() override {
        c_.run_.CloseProgress();
        c_.run_.DropProgress();
    }
    CCancelDlg* Progress() override { return c_.run_.Progress(); }
    void FinishFetch(BOOL completed, LONG count) override { c_.FinishFetch(completed, count); }
    SHORT OpenRunFile(const std::string& path) override;
    bool ChooseCommand(const std::string& name) override;

    // -- logging on --
    void SetRDBKind(SHORT kind) override { c_.m_RDBKind = kind; }
    BSTR WebService() override { return c_.m_WebService; }
    void ApplyTimeouts() override { c_.ApplyTimeouts(); }
    void DataSourceList(std::vector<std::string>& names) override {
        c_.OnGetDataSourceList(&names, nullptr);
    }
    void ForgetCommandFile() override { c_.files_.Forget(); }

    // -- command management --
    std::string CommandFilePath() override { return c_.files_.path(); }
    SHORT FileDBKind(const std::string& path) override { return c_.files_.FileDBKind(path); }
    BOOL FileServerAndPassword(const std::string& path, std::string* server) override {
        return c_.files_.ServerAndPassword(path, server);
    }
    INT_PTR AskFilePassword(const std::string& path) override {
        return c_.files_.AskPassword(path);
    }
    std::vector<TableName>& KeptTables() override { return c_.logon_.rememberedTables(); }
    LONG OwnerWindow() override { return c_.logon_.ownerWindow(); }
    LONG ExtractCondition() override { return c_.m_ExtractCondition; }
    LONG HideTree() override { return c_.m_HideTree; }
    COLORREF TableColor(int index) override { return c_.GetTableColor(index); }
    bool IsEditingSql() override { return c_.run_.IsEditingSql(); }
    void SetEditingSql(bool editing) override { c_.run_.SetEditingSql(editing); }
    void ClearVariableValues() override { c_.run_.VariableValues().clear(); }
    ComPtr<IOutputInfo> DefaultOutput() override;
    void SetTempOutput(IOutputInfo* output) override { c_.put_TempOutputInfo(output); }
    // Null when the macro part cannot provide a document. Otherwise it points at the macro part's
    // own document, not at a copy.
    WebFile* MacroDocument() override {
        return c_.macro_.EnsureDocument() ? &c_.macro_.document() : nullptr;
    }
    void CloseMacro() override { c_.macro_.Close(); }

    // -- routing --
    LONG FileHideTree() override;
    void SetTableColorEntry(int index, COLORREF color) override {
        c_.SetTableColorEntry(index, color);
    }
    // Stores the selector into the areas record only; no layout is redone here.
    void SetSizeSelector(LONG selector) override { c_.areas_.sizeSelector = selector; }
    void SetFormEditing(bool editing) override { c_.run_.SetFormEditing(editing); }
    void FireEditForm() override { c_.FireEditForm(); }
    void FireEditExcelForm() override { c_.FireEditExcelForm(); }
    void ShowRemoveTables() override;
    void ShowJoinList() override;
    void ShowNewJoin() override;

  private:
    CVantorCtrl& c_;
    // FixConnect and ShowMemorySet while a macro file logs on.
    LONG savedFixConnect_ = 0;
    LONG savedShowMemorySet_ = 0;
};

}  // namespace designer
