#pragma once
// Running a command, as one object: the fetch loop over the data object and
// what its notices do to the hosted controls, the progress dialog of work on
// the user-interface thread, the last error text, the run-time variable
// values, and the flags of result mode and SQL editing. The control reaches
// it through CommandRun, and it reaches the control through RunContext;
// output, import and the edits reach its state through their own contexts.
#include <memory>
#include <string>
#include <vector>

#include "core/commandfile.h"
#include "core/outputinfo.h"
#include "core/querydata.h"
#include "core/vantordata.h"
#include "designer/context.h"
#include "designer/run/canceldlg.h"
#include "designer/run/fetchloop.h"
#include "designer/run/sqldialog.h"

namespace designer::run {

// What a run asks of the control beyond the common context.
class RunContext : public virtual ControlContext, public SqlCommandStore {
  public:
    // The Mode property: a search (0) or an edit mode.
    virtual SHORT RunMode() = 0;
    // The DBKind property.
    virtual SHORT DBKind() = 0;
    // NoticeFetchCount: 0 fetches on the user-interface thread, else on
    // the worker with a notice after that many records.
    virtual LONG NoticeInterval() = 0;
    // The data object's command file, or none.
    virtual ComPtr<ICommandFile> CommandFile() = 0;
    virtual void FireFetch(LONG count) = 0;
    virtual void FireFetchEnd(LONG state, LONG count) = 0;
    virtual void FireBeginQuery() = 0;
    virtual void FireChangeRecordNum(LONG count) = 0;
    // RDBKind, MaxCommandName, ViewStyle, CheckNull, EnableVariableItem and
    // DispVariableItemDialog.
    virtual SHORT RDBKind() = 0;
    virtual SHORT MaxCommandName() = 0;
    virtual SHORT ViewStyle() = 0;
    virtual LONG CheckNull() = 0;
    virtual bool VariablesEnabled() = 0;
    virtual bool AsksVariables() = 0;
    // The command uses a table the table window holds as not available.
    virtual bool HasUnusableItems() = 0;
    // The command was changed since it was stored.
    virtual bool IsCommandModified() = 0;
    // The output settings of a run: the temporary ones, else the current
    // command's; none without either.
    virtual ComPtr<IOutputInfo> RunOutputSettings() = 0;
    // The display mode (kDisplayDesigner...), set without side effects.
    virtual int DisplayMode() = 0;
    virtual void SetDisplayMode(int mode) = 0;
    // The control's client area, which a shown result fills.
    virtual CSize ClientSize() = 0;
    // The grid or the form control shown as the display mode says.
    virtual void ShowResultControl() = 0;
    // The output of a run whose destination is not the display.
    virtual BOOL RunOutput(IOutputInfo* output) = 0;
    // The Locked property, kept without its side effects.
    virtual void SetLocked(bool locked) = 0;
    // The column settings of an insertion result carried back into the
    // command.
    virtual void KeepResultSettings() = 0;
    // Shows the message of a CheckSQL result.
    virtual void ReportCheckSql(SHORT result) = 0;
    // The design view's SQL editor opened or closed.
    virtual void ToggleSqlEditor() = 0;
    // UpdateSQL: the result's edits written back.
    virtual void ApplyEdits(LONG* ran) = 0;
};

class CommandRun {
  public:
    explicit CommandRun(RunContext* context);
    ~CommandRun();
    CommandRun(const CommandRun&) = delete;
    CommandRun& operator=(const CommandRun&) = delete;

    // The fetch loop over the context's data object, made once it has one.
    void MakeFetchLoop();
    // Stops a running fetch and lets the loop go (before the data object
    // goes).
    void DropFetchLoop();
    FetchLoop& Loop() { return *fetch_; }
    // Whether a fetch or an output run holds the loop; false before there
    // is one.
    bool IsFetchBusy() const { return fetch_ && fetch_->IsBusy(); }
    bool IsCancelRequested() const { return fetch_ && fetch_->IsCancelRequested(); }

    // Starts the fetch of the current result for the display: on the
    // user-interface thread under the progress dialog while the notice
    // interval is 0, else on the worker. FALSE while a fetch runs.
    BOOL StartFetch();
    // Ends a fetch or an output run: the commit of a search where the
    // connection needs it, then FetchEnd.
    void FinishFetch(BOOL completed, LONG count);
    // Commits a search's read transaction where the connection needs it.
    void CommitSearch();
    // The host's CancelQuery.
    void CancelQuery();
    // Delivers notices until a fetch on the worker has ended; the user can
    // still cancel meanwhile.
    void FinishPendingFetch();

    // The progress dialog of an output, export or import on the
    // user-interface thread: opened, closed at the end of the work, gone.
    CCancelDlg& OpenProgress(CCancelDlg::Kind kind, bool quiet = false);
    void CloseProgress();
    void DropProgress() { progress_.reset(); }
    // The open dialog, or none.
    CCancelDlg* Progress() { return progress_.get(); }

    // The text of the last refused or failed run.
    std::string& LastError() { return lastError_; }
    const std::string& LastError() const { return lastError_; }
    // Refuses a run with the message: kept as the last error text, shown
    // while messages are shown; false.
    bool Refuse(UINT id);

    // The run-time variable values, by slot.
    std::vector<std::string>& VariableValues() { return variableValues_; }
    // The identifiers of the current command's variable conditions, in
    // slot order.
    std::vector<ULONG> VariableIds() const;
    // The column type and item, the operator text and the default of the
    // current command's variable condition with that identifier; false when
    // there is none.
    bool VariableInfo(LONG id, SHORT* type, BSTR* item, BSTR* op, BSTR* def) const;
    // The value of the variable condition with that identifier; nothing
    // without a command or such a condition.
    void SetVariableValue(LONG id, const std::string& value);
    // Asks the variable values of the command and of the commands it uses
    // through the form control's variable form: 1 when the user cancelled,
    // else 0.
    SHORT InputVariables(ICommandInfo* command);
    // The values, each followed by a tab, given to the current command when
    // there are any.
    void PassVariableValues();

    // Whether no two displayed columns of the current command are the same
    // database column; false without a command.
    bool HasNoDuplicateColumns() const;

    // The command is edited as SQL text in the SQL editor pane.
    bool IsEditingSql() const { return editSql_; }
    void SetEditingSql(bool editing) { editSql_ = editing; }
    // The shown result came from the design view (ChangeDisplay), not from
    // a run.
    bool IsResultFromDesign() const { return resultFromDesign_; }
    void SetResultFromDesign(bool fromDesign) { resultFromDesign_ = fromDesign; }
    // The database was written since the result was fetched: leaving
    // result mode drops it.
    bool IsResultChanged() const { return resultChanged_; }
    void SetResultChanged(bool changed) { resultChanged_ = changed; }
    // Form or spreadsheet-form design runs.
    bool IsFormEditing() const { return formEditing_; }
    void SetFormEditing(bool editing) { formEditing_ = editing; }

    // -- the control's run members (same meaning as the _DVantor members) --
    HRESULT CanQuerySQL(LONG* pfRet);
    HRESULT CanQueryCount(LONG* pfRet);
    HRESULT IsEditSQL(LONG* pfRet);
    HRESULT ReQuerySQL(LONG fFetch, LONG* pfRet);
    HRESULT QuerySQL(LONG fFetch, LONG* pfRet);
    HRESULT QueryCount(LONG* plRet);
    HRESULT EditSQL(LONG* pfRet);
    HRESULT EditSQL2(LONG* pfRet);
    HRESULT CanEditSQL(LONG* pfRet);
    HRESULT ChangeDisplay(SHORT nKind, const BSTR& pszFormName, LONG* pfRet);
    HRESULT EndQueryResult();
    HRESULT EndEditForm(LONG* pfRet);
    HRESULT CanChangeMode(SHORT nMode, LONG* pfRet);
    HRESULT ResetQueryData(LONG* pfRet);
    HRESULT SortResultSet(SHORT nDirection, LONG lColumnPos, LONG* pfRet);
    HRESULT MoveRecord(LONG lIndex, LONG* pfRet);
    HRESULT MarkDeleteRecord(LONG* pfRet);
    HRESULT InsertRecord(LONG* pfRet);
    HRESULT HideRecord(LONG* pfRet);
    HRESULT GetCurrentText(BSTR* pbstrRet);
    HRESULT IsSheetMultiSelected(LONG* pfRet);
    HRESULT SheetInPlaceEdit();
    HRESULT GetRecordNum(LONG* plRet);
    HRESULT GetRecordPos(LONG* plRet);
    HRESULT GetQueryData(LONG lRecord, LONG lColumn, BSTR* pbstrRet);
    HRESULT SetQueryData(LONG lRecord, LONG lColumn, const BSTR& pszData, LONG* pfRet);
    HRESULT ColumnIDtoIndex(LONG lIndex, LONG* plRet);
    HRESULT GetUpdateRecordNum(LONG* plInsertNum, LONG* plUpdateNum, LONG* plDeleteNum);
    HRESULT GetDisplayMode(SHORT* pnRet);
    HRESULT GetErrorText(BSTR* pbstrRet);
    HRESULT CanAllDelete(LONG* pfRet);
    HRESULT PushQueryData(LONG* pfRet);
    HRESULT PopQueryData(LONG* pfRet);
    HRESULT IsUpdateVantor(LONG* pfRet);
    HRESULT IsInsertVantor(LONG* pfRet);
    HRESULT IsDeleteVantor(LONG* pfRet);
    // Releases the row locks of a result: the read transaction committed,
    // the lock flag and Locked cleared. FALSE without the API object.
    BOOL ReleaseRowLocks();
    // The grid's or the form control's pending in-place edit committed;
    // false when the control showing the result refuses it.
    bool CommitPendingEdit();

  private:
    class Events;

    ICommandInfo* command() const { return context_->Command(); }
    IVantorData* data() const { return context_->Data(); }
    Neighbours& hosts() const { return context_->Hosts(); }
    // The current result set, or none.
    ComPtr<IQueryData> CurrentResult() const;
    // The layouts of a result and of the designer; the form control set up
    // to show the current command's result.
    void LayOutResult();
    void LayOutDesigner();
    void PrepareFormForResult(const BSTR& commandName, const BSTR& formName);
    // The statement of the current mode and display ("" with *ok false when
    // CheckSQL refused), and the run of an edited statement in place of the
    // command's.
    std::string ModeStatement(bool* ok);
    BOOL ShowSqlDialog();
    BOOL RunEditedStatement(const std::string& sql);

    RunContext* context_;
    std::unique_ptr<Events> events_;
    std::unique_ptr<FetchLoop> fetch_;
    std::unique_ptr<CCancelDlg> progress_;
    std::string lastError_;
    std::vector<std::string> variableValues_;
    bool editSql_ = false;
    bool resultFromDesign_ = false;
    bool resultChanged_ = false;
    bool formEditing_ = false;
};

}  // namespace designer::run
