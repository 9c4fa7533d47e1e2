// The Command's query and navigation: running the current command through
// its connection, moving with the move events around each move, and reading
// rows and values, which the connection turns into script values.
#include "command.h"

namespace web::runtime {

// The value is kept on the Command even without a connection; a connection that is already held
// gets it at once.
HRESULT CCommand::put_FetchOptions(LONG newVal) {
    fetchOptions_ = newVal;
    if (ComPtr<IConnection> held = HeldConnection()) held->put_FetchOptions(newVal);
    return S_OK;
}

HRESULT CCommand::get_MaxRecords(LONG* pVal) {
    return frame::CopyOut(maxRecords_, pVal);
}

// Kept and forwarded like FetchOptions; Execute sends maxRecords_ to the connection again before
// each run, so a value set while disconnected still applies to Execute, though not to Query or
// Query2.
HRESULT CCommand::put_MaxRecords(LONG newVal) {
    maxRecords_ = newVal;
    if (ComPtr<IConnection> held = HeldConnection()) held->put_MaxRecords(newVal);
    return S_OK;
}

// This getter and the ones down to get_Value only forward to the held connection, reporting
// kMsgNotConnected when there is none.
HRESULT CCommand::get_RecordCount(LONG* pVal) {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    return held->get_RecordCount(pVal);
}

HRESULT CCommand::get_BOF(VARIANT_BOOL* pVal) {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    return held->get_BOF(pVal);
}

HRESULT CCommand::get_Eof(VARIANT_BOOL* pVal) {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    return held->get_Eof(pVal);
}

HRESULT CCommand::get_EditMode(LONG* pVal) {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    return held->get_EditMode(pVal);
}

HRESULT CCommand::get_Value(AllColumnsIndex lIndex, VARIANT* pVal) {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    return held->get_Value(lIndex, pVal);
}

HRESULT CCommand::put_Value(AllColumnsIndex lIndex, const VARIANT& newVal) {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    // Only insert and update commands may write cells; a query or delete command gets
    // kMsgNotInThisMode before any event fires.
    if (commandType_ != qorCmdInsert && commandType_ != qorCmdUpdate) {
        return Report(kMsgNotInThisMode);
    }
    LONG record = 0;
    held->get_CurrentRecord(&record);
    // A sink answering qorStatusCancel skips the write and returns S_OK, and ColumnChangeComplete
    // is then not fired.
    if (events_.WillChangeColumn(record, lIndex, this) == qorStatusCancel) return S_OK;
    const HRESULT hr = held->put_Value(lIndex, newVal);
    // The completion event's own answer is ignored; the write's HRESULT is returned either way.
    events_.ColumnChangeComplete(record, lIndex, FAILED(hr) ? qorStatusErrorsOccurred : qorStatusOK,
                                 this);
    return hr;
}

HRESULT CCommand::Execute(VARIANT* ColumnNames) {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    if (!command_) return Report(kMsgNoCommand);
    const VARIANT_BOOL update = commandType_ == qorCmdQuery ? VARIANT_FALSE : VARIANT_TRUE;
    // Cancelling WillExecute returns S_OK with nothing run and no ExecuteComplete; sinks see a
    // copy of commandName_, so they cannot rename the command.
    if (events_.WillExecute(commandName_, this) == qorStatusCancel) return S_OK;
    VARIANT query;
    // Text set on the Command wins over the command object; otherwise the object itself is passed,
    // with a reference added for the VARIANT to hold.
    if (!commandText_.empty()) {
        query = TextVariant(commandText_.view());
    } else {
        query.vt = VT_DISPATCH;
        query.pdispVal = command_.get();
        command_->AddRef();
    }
    held->put_MaxRecords(maxRecords_);
    const HRESULT hr = held->QuerySQL(query, update, ColumnNames);
    // Only a successful run becomes what Requery repeats, so a failed Execute leaves the previous
    // query in place.
    if (SUCCEEDED(hr)) {
        lastQuery_ = query;
        lastUpdate_ = update;
    }
    events_.ExecuteComplete(FAILED(hr) ? qorStatusErrorsOccurred : qorStatusOK, this);
    return hr;
}

// Unlike Execute, neither Query nor Query2 fires events or needs a loaded command, and neither
// sends MaxRecords again.
HRESULT CCommand::Query(const BSTR& SQL, VARIANT* ColumnNames) {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    const VARIANT_BOOL update = commandType_ == qorCmdQuery ? VARIANT_FALSE : VARIANT_TRUE;
    VARIANT query = TextVariant(SQL.view());
    const HRESULT hr = held->QuerySQL(query, update, ColumnNames);
    if (SUCCEEDED(hr)) {
        lastQuery_ = query;
        lastUpdate_ = update;
    }
    return hr;
}

HRESULT CCommand::Query2(const BSTR& SQL, LONG* plColumnNum, VARIANT* pvaBuffSize,
                         VARIANT* pvaTypes, VARIANT* pvaScale, VARIANT* ColumnNames) {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    const VARIANT_BOOL update = commandType_ == qorCmdQuery ? VARIANT_FALSE : VARIANT_TRUE;
    VARIANT query = TextVariant(SQL.view());
    const HRESULT hr =
        held->QuerySQL2(query, update, plColumnNum, pvaBuffSize, pvaTypes, pvaScale, ColumnNames);
    if (SUCCEEDED(hr)) {
        lastQuery_ = query;
        lastUpdate_ = update;
    }
    return hr;
}

HRESULT CCommand::Requery() {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    // Reruns the last successful Execute, Query or Query2 with its update flag, discarding column
    // names and firing no events.
    return held->QuerySQL(lastQuery_, lastUpdate_, nullptr);
}

HRESULT CCommand::CancelQuery() {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    return held->CancelQuery();
}

HRESULT CCommand::ClearRecordset() {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    return held->ClearRecordset();
}

HRESULT CCommand::SortRecord(LONG Column, LONG Direction, LONG* pfRet) {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    // The connection's HRESULT is dropped: once connected this answers S_OK, and the outcome is
    // only in pfRet.
    held->SortRecord(Column, Direction, pfRet);
    return S_OK;
}

HRESULT CCommand::GetCurrentRecordIndex(LONG* plIndex) {
    // Set before the connection check, so a caller without a connection still reads -1.
    if (plIndex) *plIndex = -1;
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    return held->get_CurrentRecord(plIndex);
}

HRESULT CCommand::GetQueryCount(LONG* plCount) {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    return held->QueryCount(command_.get(), plCount);
}

// The reason only labels the move events, while count and start drive the move; cancelling
// WillMove skips both the move and MoveComplete and returns S_OK.
HRESULT CCommand::MoveBy(LONG reason, LONG count, LONG start) {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    if (events_.WillMove(reason, this) == qorStatusCancel) return S_OK;
    const HRESULT hr = held->Move(count, start);
    events_.MoveComplete(reason, FAILED(hr) ? qorStatusErrorsOccurred : qorStatusOK, this);
    return hr;
}

// Each move is an offset from a start: MoveFirst is 0 from qorRecordFirst, and MoveNext and
// MovePrevious are 1 and -1 from qorRecordCurrent.
HRESULT CCommand::Move(LONG NumRecords, LONG Start) {
    return MoveBy(qorRsnMove, NumRecords, Start);
}
HRESULT CCommand::MoveFirst() {
    return MoveBy(qorRsnMoveFirst, 0, qorRecordFirst);
}
HRESULT CCommand::MoveLast() {
    return MoveBy(qorRsnMoveLast, 0, qorRecordLast);
}
HRESULT CCommand::MoveNext() {
    return MoveBy(qorRsnMoveNext, 1, qorRecordCurrent);
}
HRESULT CCommand::MovePrevious() {
    return MoveBy(qorRsnMovePrevious, -1, qorRecordCurrent);
}

HRESULT CCommand::GetRows(AllRowsCount Rows, const VARIANT& Fields, VARIANT* Array) {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    return held->GetRows(Rows, Fields, Array);
}

HRESULT CCommand::Find(const BSTR& Criteria, LONG SkipRows, LONG SearchDirection, LONG Start) {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    return held->Find(Criteria, SkipRows, SearchDirection, Start);
}

HRESULT CCommand::CommitTrans() {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    const HRESULT hr = held->CommitTrans();
    // A successful commit ends the unit of work, so the failure mark that SubmitChanges sets is
    // cleared; a failed commit keeps it.
    if (SUCCEEDED(hr)) unitFailed_ = false;
    events_.CommitTransComplete(FAILED(hr) ? qorStatusErrorsOccurred : qorStatusOK, this);
    return hr;
}

HRESULT CCommand::RollbackTrans() {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    const HRESULT hr = held->RollbackTrans();
    // Clears the same mark after a successful rollback; both completion events carry the status,
    // but their answers are ignored.
    if (SUCCEEDED(hr)) unitFailed_ = false;
    events_.RollbackTransComplete(FAILED(hr) ? qorStatusErrorsOccurred : qorStatusOK, this);
    return hr;
}

}  // namespace web::runtime
