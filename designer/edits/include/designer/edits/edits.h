#pragma once
// Writing the edits of a shown result back to the database (UpdateSQL):
// the statements of the command for new, deleted and changed records and
// for the set-wise runs, through the data object's API object in one
// transaction, with the questions and the report. The control reaches it
// through ResultEdits, and it reaches the control through EditsContext.
#include <functional>
#include <string>
#include <vector>

#include "core/querydata.h"
#include "core/vantordata.h"
#include "designer/context.h"

namespace designer::edits {

// What the edits ask of the control beyond the common context.
class EditsContext : public virtual ControlContext {
  public:
    // The Mode property: which edits a call applies.
    virtual SHORT EditMode() = 0;
    // The DBKind property: the form of the statements' parameters.
    virtual SHORT EditDBKind() = 0;
    // The WebService property is set: the command writes its statements
    // for the web service.
    virtual bool ThroughWebService() = 0;
    // A fetch still fills the result set.
    virtual bool IsFetchBusy() = 0;
    // The grid's or the form control's pending in-place edit committed;
    // false when the control showing the result refuses it.
    virtual bool CommitPendingEdit() = 0;
    // The connection needs an explicit commit.
    virtual bool NeedsExplicitCommit() = 0;
    // The text of the last refused or failed run, which the edits set and
    // add to.
    virtual std::string& LastError() = 0;
    // Refuses with the message: kept as the last error text, shown while
    // messages are shown.
    virtual void Refuse(UINT id) = 0;
    // The cursor of the control showing the result to that cell.
    virtual void ShowCell(LONG column, LONG record) = 0;
    // The database was written: the shown result no longer matches it.
    virtual void ResultChanged() = 0;
    // Leaves result mode (EndQueryResult).
    virtual void EndResult() = 0;
};

// Shows the data object's text for a driver's result code.
void ShowApiError(IVantorData* data, LONG code);

class ResultEdits {
  public:
    explicit ResultEdits(EditsContext* context) : context_(context) {}

    // UpdateSQL with a data object: whether the edits stand. Nothing runs
    // while a fetch runs or when the pending in-place edit is refused.
    bool Update();

    // The routines of Update, one per kind of change. The insert and delete
    // routines skip their own questions when fConfirm is FALSE. Insert
    // counts the records written; the others the rows the database
    // reported. The delete and update routines answer -1 (refused, declined
    // or failed), 0 (as many rows as records), 1 (fewer) or 2 (more).
    BOOL InsertRecords(LONG* plCount, BOOL fConfirm);
    SHORT DeleteRecords(LONG* plCount, BOOL fConfirm);
    BOOL DeleteAllRecords(LONG* plCount);
    SHORT UpdateRecords(LONG* plInserted, LONG* plDeleted, LONG* plUpdated);
    BOOL UpdateAllRecords(LONG* plCount);
    // A column's stored length as the length of a statement parameter, by
    // the database kind.
    void AdjustParamLength(int nType, int nScale, LONG* plLength) const;

  private:
    HRESULT EditObjects(ComPtr<IQorApi>* api, ComPtr<IQueryData>* result) const;
    LONG RunEditStatement(IQorApi* api, const std::string& sql, LONG* rows);
    bool RunTypedStatement(IQorApi* api, LONG* code, LONG* rows, std::string* sql);
    LONG RunPrepared(IQorApi* api, const std::string& sql, IQueryData* result,
                     const std::vector<LONG>& columns, const std::vector<LONG>& records,
                     const std::function<void(LONG)>& executed);
    void ReportEditFailure(LONG code);
    int AskEdit(const std::string& text, UINT type) const;
    bool UsesPreparedStatements(IQueryData* result) const;
    bool CommandHasConditions() const;

    EditsContext* context_;
    // The statements of one Update call: which kinds of change began (the
    // report's lines), the transaction control they run under, and what a
    // driver that commits each statement by itself has applied.
    struct EditBatch {
        bool insertDone = false;
        bool deleteDone = false;
        bool updateDone = false;
        TRCTL_KIND trctl = ZAN_TRCTL_USER;
        bool autoOnly = false;
        bool failed = false;
        LONG appliedInserted = 0;
        LONG appliedDeleted = 0;
        LONG appliedUpdated = 0;
    };
    EditBatch edits_;
};

}  // namespace designer::edits
