// Record edits written back to the database: the Connection's statements
// for inserted, deleted and updated records, and the Command's edit members
// with their events. Statements come from the command model's keyed builders
// in the dialect of the command's database kind, as the designer's edits run
// them: where the connected kind binds parameters, inserts and deletes are
// one prepared statement whose markers take each record's values; otherwise
// each record gets its own statement with literals the model checks (quotes
// doubled, numbers bare only when they are numbers). UPDATE and DELETE name
// a record by its update-key columns at the values it was read with.
#include <string>
#include <string_view>
#include <vector>

#include "command.h"
#include "connection.h"
#include "core/boundedits.h"
#include "core/commandinfo.h"
#include "core/connectedprofile.h"
#include "core/sqlcodes.h"

namespace web::runtime {

namespace {

// What the command model answers when it will not write a record's
// statement (a value it cannot write safely, no update key).
constexpr std::string_view kRefusedInsert = "INSERT INTO";
constexpr std::string_view kRefusedDelete = "DELETE FROM";
constexpr std::string_view kRefusedUpdate = "UPDATE";

RECORD_KIND KindOf(IQueryData* results, LONG record) {
    RECORD_KIND kind = RECORD_NORMAL;
    LONG found = 0;
    results->GetRecordKind(record, &kind, &found);
    return found ? kind : RECORD_NORMAL;
}

LONG RecordsOf(IQueryData* results) {
    LONG n = 0;
    results->GetRecordNum(&n);
    return n;
}

std::vector<LONG> KeyColumns(IQueryData* results) {
    std::vector<LONG> keys;
    LONG columns = 0;
    results->GetColumnNum(&columns);
    for (LONG c = 0; c < columns; ++c) {
        LONG key = 0, ok = 0;
        results->GetColumnUpdateKey(c, &key, &ok);
        if (key && ok) keys.push_back(c);
    }
    return keys;
}

std::vector<LONG> AllColumns(IQueryData* results) {
    LONG columns = 0;
    results->GetColumnNum(&columns);
    std::vector<LONG> all(static_cast<std::size_t>(columns));
    for (LONG c = 0; c < columns; ++c) all[static_cast<std::size_t>(c)] = c;
    return all;
}

bool AllEmpty(IQueryData* results, LONG record) {
    LONG columns = 0;
    results->GetColumnNum(&columns);
    for (LONG c = 0; c < columns; ++c) {
        RECORD_KIND kind = RECORD_NORMAL;
        BSTR text;
        results->GetRecordColumnIndex(record, c, &kind, &text);
        if (!text.empty()) return false;
    }
    return true;
}

// Puts the result set's current record back when a statement loop ends.
class KeepCurrent {
  public:
    explicit KeepCurrent(IQueryData* results) : results_(results) {
        results_->get_CurrentRecord(&current_);
    }
    ~KeepCurrent() { results_->put_CurrentRecord(current_); }
    KeepCurrent(const KeepCurrent&) = delete;
    KeepCurrent& operator=(const KeepCurrent&) = delete;

  private:
    IQueryData* results_;
    LONG current_ = 0;
};

}  // namespace

// -- the Connection's statements --

HRESULT CConnection::EditObjects(IDispatch* commandInfo, ComPtr<ICommandInfo>* command,
                                 ComPtr<IQueryData>* results, ComPtr<IQorApi>* api) {
    if (!commandInfo ||
        FAILED(commandInfo->QueryInterface(ICommandInfo::kIid, command->put_void())) || !*command) {
        return ReportMessage(kMsgBadArgument, kProgId);
    }
    *results = Results();
    if (!*results) return Report(kMsgEmptyResult);
    *api = Api();
    if (!*api) return E_NOINTERFACE;
    return S_OK;
}

TRCTL_KIND CConnection::StatementControl() const {
    if (!data_ || (dbKind_ == DB_NEC && rdbKind_ == RDB_AVX)) return ZAN_TRCTL_USER;
    LONG autoCommit = 0;
    data_->get_AutoCommit(&autoCommit);
    return autoCommit ? ZAN_TRCTL_AUTO : ZAN_TRCTL_USER;
}

HRESULT CConnection::ReportEditCode(IQorApi* api, LONG code) {
    LONG message = -1;
    const HRESULT mapped = MapZanErrorToHresult(code, &message);
    if (message >= 0) return ReportMessage(static_cast<UINT>(message), mapped, kProgId);
    BSTR text;
    LONG ignored = 0;
    api->GetError(ZAN_ERR_GET, &text, &ignored);
    ReportError(IID_NULL, kProgId, text.c_str(), kDriverErrorWithoutCode);
    return E_UNEXPECTED;
}

HRESULT CConnection::RunEdit(IQorApi* api, const BSTR& sql, std::string_view refused, LONG* rows) {
    *rows = 0;
    // The model refused to write the statement: nothing runs.
    if (sql.view() == refused) return ReportMessage(kMsgSqlNotAllowed, kProgId);
    VARIANT sizes, names, types, scales;
    LONG processed = 0, ret = ZAN_OK;
    HRESULT hr =
        api->QuerySQL(StatementControl(), sql, &sizes, &names, &types, &scales, &processed, &ret);
    Touch();
    if (FAILED(hr)) return hr;
    if (ret != ZAN_OK) return ReportEditCode(api, ret);
    *rows = processed;
    return S_OK;
}

HRESULT CConnection::WriteRecords(IDispatch* commandInfo, const RecordStatements& how,
                                  LONG* count) {
    if (count) *count = 0;
    ComPtr<ICommandInfo> command;
    ComPtr<IQueryData> results;
    ComPtr<IQorApi> api;
    if (HRESULT hr = EditObjects(commandInfo, &command, &results, &api); FAILED(hr)) return hr;
    KeepCurrent keep(results.get());
    const LONG records = RecordsOf(results.get());
    std::vector<LONG> taken;
    for (LONG r = 0; r < records; ++r) {
        if (how.takes(results.get(), r)) taken.push_back(r);
    }
    if (taken.empty()) return S_OK;
    // Without a key no statement can name the record.
    if (how.needsKey && KeyColumns(results.get()).empty()) return Report(kMsgNotCapable);
    // Inserts count the statements that ran, the others the rows.
    auto counted = [&](LONG rows) {
        if (count) *count += how.needsKey ? rows : 1;
    };

    std::vector<LONG> literal;
    const sql::Profile profile = ConnectedProfile(data_.get());
    BSTR marked;
    if (how.markers && sql::BindsEditValues(profile, results.get())) {
        how.markers(command.get(), results.get(), &marked);
    }
    // The model writes markers only where its own dialect binds them.
    if (!marked.empty() && marked.view().ends_with(how.markersEnd)) {
        std::vector<LONG> bound;
        for (LONG r : taken) (how.bindable(results.get(), r) ? bound : literal).push_back(r);
        if (!bound.empty()) {
            const std::vector<LONG> columns =
                how.needsKey ? KeyColumns(results.get()) : AllColumns(results.get());
            const LONG code =
                sql::RunBoundRecords(api.get(), StatementControl(), profile, marked.str(),
                                     results.get(), columns, bound, counted);
            Touch();
            if (code != ZAN_OK) return ReportEditCode(api.get(), code);
        }
    } else {
        literal = std::move(taken);
    }

    for (LONG r : literal) {
        results->put_CurrentRecord(r);
        BSTR sql;
        if (HRESULT hr = how.make(command.get(), results.get(), &sql); FAILED(hr)) return hr;
        // A record whose cells were changed back has nothing to write.
        if (sql.empty()) continue;
        LONG rows = 0;
        if (HRESULT hr = RunEdit(api.get(), sql, how.refused, &rows); FAILED(hr)) return hr;
        counted(rows);
    }
    return S_OK;
}

HRESULT CConnection::Insert(IDispatch* CommandInfo, LONG* InsertNum) {
    RecordStatements how{[](IQueryData* results, LONG r) {
                             const RECORD_KIND kind = KindOf(results, r);
                             // A record left empty is no record.
                             return (kind & RECORD_INSERT) && !(kind & RECORD_DELETE) &&
                                    !AllEmpty(results, r);
                         },
                         [](ICommandInfo* command, IQueryData* results, BSTR* sql) {
                             return command->GetInsertSQL(sql::kInsertCurrentRecord, results, sql);
                         },
                         kRefusedInsert, false};
    how.markers = [](ICommandInfo* command, IQueryData* results, BSTR* sql) {
        return command->GetInsertSQL(sql::kDmlByRecords, results, sql);
    };
    how.markersEnd = "?)";
    how.bindable = [](IQueryData*, LONG) { return true; };
    return WriteRecords(CommandInfo, how, InsertNum);
}

HRESULT CConnection::Delete(IDispatch* CommandInfo, LONG* DeleteNum) {
    RecordStatements how{[](IQueryData* results, LONG r) {
                             const RECORD_KIND kind = KindOf(results, r);
                             // A record inserted and deleted again never reached the table.
                             return (kind & RECORD_DELETE) && !(kind & RECORD_INSERT);
                         },
                         [](ICommandInfo* command, IQueryData* results, BSTR* sql) {
                             return command->GetDeleteSQL(sql::kDmlByRecords,
                                                          sql::kDmlCurrentRecord, results, sql);
                         },
                         kRefusedDelete, true};
    how.markers = [](ICommandInfo* command, IQueryData* results, BSTR* sql) {
        return command->GetDeleteSQL(sql::kDmlByRecords, 0, results, sql);
    };
    how.markersEnd = "=?";
    // A key without a value cannot be bound ("IS NULL" names it), and a key
    // cell changed since the read no longer names the row: such records get
    // a statement of their own, by the key they were read with.
    how.bindable = [](IQueryData* results, LONG r) {
        for (LONG c : KeyColumns(results)) {
            LONG modified = 0;
            results->IsRecordColumnModified(r, c, &modified);
            RECORD_KIND kind = RECORD_NORMAL;
            BSTR text;
            results->GetRecordColumnIndex(r, c, &kind, &text);
            if (modified || text.empty()) return false;
        }
        return true;
    };
    return WriteRecords(CommandInfo, how, DeleteNum);
}

HRESULT CConnection::Update(IDispatch* CommandInfo, LONG* UpdateNum) {
    // Each record's own statement: the columns it sets differ by record.
    const RecordStatements how{
        [](IQueryData* results, LONG r) { return KindOf(results, r) == RECORD_UPDATE; },
        [](ICommandInfo* command, IQueryData* results, BSTR* sql) {
            return command->GetUpdateSQL(sql::kDmlByRecords, sql::kDmlCurrentRecord, results, sql);
        },
        kRefusedUpdate, true};
    return WriteRecords(CommandInfo, how, UpdateNum);
}

// -- the Command's edit members --

HRESULT CCommand::AddRecord(const VARIANT& FieldList, const VARIANT& Values) {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    return held->AddRecord(FieldList, Values);
}

HRESULT CCommand::DeleteRecord() {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    return held->DeleteRecord();
}

HRESULT CCommand::UpdateRecord(const VARIANT& Fields, const VARIANT& Values) {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    return held->UpdateRecord(Fields, Values);
}

HRESULT CCommand::CancelUpdate() {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    return held->CancelUpdate();
}

HRESULT CCommand::IsModifiedRecord(const VARIANT& Fields, const VARIANT& Values, LONG* pfRet) {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    return held->IsModifiedRecord(Fields, Values, pfRet);
}

HRESULT CCommand::SubmitChanges(LONG* RecordCount) {
    ComPtr<IConnection> held = HeldConnection();
    if (!held) return Report(kMsgNotConnected);
    if (!command_) return Report(kMsgNoCommand);
    LONG inserts = 0, deletes = 0, updates = 0;
    if (HRESULT hr = held->GetUpdateRecordCount(&inserts, &deletes, &updates); FAILED(hr)) {
        return hr;
    }
    if (events_.WillUpdate(inserts, deletes, updates, this) == qorStatusCancel) return S_OK;
    inserts = deletes = updates = 0;
    HRESULT hr = S_OK;
    LONG done = 0;
    switch (commandType_) {
        case qorCmdInsert:
            hr = held->Insert(command_.get(), &done);
            inserts = done;
            break;
        case qorCmdDelete:
            hr = held->Delete(command_.get(), &done);
            deletes = done;
            break;
        case qorCmdUpdate:
            hr = held->Update(command_.get(), &done);
            updates = done;
            break;
        default:
            hr = Report(kMsgNotInThisMode);
            break;
    }
    // The unit of work now holds a failed statement: Close rolls it back.
    if (FAILED(hr) && commandType_ != qorCmdQuery) unitFailed_ = true;
    if (RecordCount) *RecordCount = done;
    const LONG status = FAILED(hr) ? qorStatusErrorsOccurred : qorStatusOK;
    if (events_.UpdateComplete(inserts, deletes, updates, status, this) == qorStatusCancel) {
        return S_OK;
    }
    return hr;
}

}  // namespace web::runtime
