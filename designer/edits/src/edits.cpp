// Writing the edits of a result back to the database: UpdateSQL and its
// routines for new, deleted and changed records and for the set-wise delete
// and update runs. Statements come from the command; they run through the
// data object's API object in one transaction that ends with a commit or a
// rollback.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/boundedits.h"
#include "core/dbprofile.h"
#include "core/sqlcodes.h"
#include "core/sqlquote.h"
#include "designer/edits/edits.h"
#include "designer/strings.h"
#include "text/ascii.h"

namespace designer::edits {

namespace {

constexpr SHORT kModeSearch = 0;
constexpr SHORT kModeInsert = 1;
constexpr SHORT kModeDelete = 2;
constexpr SHORT kModeDeleteAll = 3;
constexpr SHORT kModeUpdate = 4;
constexpr SHORT kModeUpdateAll = 5;

// Flags and modes of the command's statements.
constexpr SHORT kByRecords = sql::kDmlByRecords;
constexpr SHORT kSetWise = sql::kDmlSetWise;
constexpr SHORT kCurrentRecord = sql::kDmlCurrentRecord;
constexpr SHORT kWebService = 10;

constexpr const char kAreYouSure[] = "よろしいですか？";
constexpr const char kCommitQuestion[] = "処理を確定しますか？";

// A message with "%1" replaced by the count.
std::string WithCount(UINT id, LONG count) {
    std::string text = ControlString(id);
    const std::size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(count));
    return text;
}

RECORD_KIND KindOf(IQueryData* result, LONG record) {
    RECORD_KIND kind = RECORD_NORMAL;
    LONG ok = 0;
    result->GetRecordKind(record, &kind, &ok);
    return ok ? kind : RECORD_NORMAL;
}

BSTR Cell(IQueryData* result, LONG record, LONG column) {
    RECORD_KIND kind = RECORD_NORMAL;
    BSTR text;
    result->GetRecordColumnIndex(record, column, &kind, &text);
    return text;
}

LONG RecordCount(IQueryData* result) {
    LONG n = 0;
    result->GetRecordNum(&n);
    return n;
}

LONG ColumnCount(IQueryData* result) {
    LONG n = 0;
    result->GetColumnNum(&n);
    return n;
}

std::vector<LONG> KeyColumns(IQueryData* result) {
    std::vector<LONG> keys;
    const LONG columns = ColumnCount(result);
    for (LONG c = 0; c < columns; ++c) {
        LONG key = 0, ok = 0;
        result->GetColumnUpdateKey(c, &key, &ok);
        if (key && ok) keys.push_back(c);
    }
    return keys;
}

bool HasText(IQueryData* result, LONG record) {
    const LONG columns = ColumnCount(result);
    for (LONG c = 0; c < columns; ++c) {
        if (!Cell(result, record, c).empty()) return true;
    }
    return false;
}

std::string CommandStatement(ICommandInfo* command, SHORT flag, SHORT mode, IQueryData* result,
                             bool insert = false) {
    BSTR sql;
    if (insert) {
        command->GetInsertSQL(flag, result, &sql);
    } else {
        command->GetDeleteSQL(flag, mode, result, &sql);
    }
    return sql.str();
}

}  // namespace

// -- shared steps --

HRESULT ResultEdits::EditObjects(ComPtr<IQorApi>* api, ComPtr<IQueryData>* result) const {
    IVantorData* data = context_->Data();
    if (!data || !context_->Command()) return E_POINTER;
    *api = ComPtr<IVantorData>(data).As<IQorApi>();
    ComPtr<IDispatch> dispatch;
    data->GetQueryData(dispatch.put());
    *result = dispatch.As<IQueryData>();
    return *api && *result ? S_OK : E_NOINTERFACE;
}

void ShowApiError(IVantorData* data, LONG code) {
    if (!data) return;
    BSTR text;
    LONG ignored = 0;
    data->GetErrorMessage(code, &text, &ignored);
    ControlModule().MessageBox(text.view(), MB_OK | MB_ICONEXCLAMATION);
}

void ResultEdits::ReportEditFailure(LONG code) {
    edits_.failed = true;
    if (IVantorData* data = context_->Data()) {
        BSTR text;
        LONG ignored = 0;
        data->GetErrorMessage(code, &text, &ignored);
        context_->LastError() = text.str();
    }
    if (context_->ShowsMessages()) ShowApiError(context_->Data(), code);
}

int ResultEdits::AskEdit(const std::string& text, UINT type) const {
    if (!context_->ShowsMessages()) return IDYES;
    return ControlModule().MessageBox(text, type);
}

LONG ResultEdits::RunEditStatement(IQorApi* api, const std::string& sql, LONG* rows) {
    *rows = 0;
    VARIANT sizes, names, types, scales;
    LONG processed = 0, code = ZAN_UNKNOWN;
    const HRESULT hr =
        api->QuerySQL(edits_.trctl, BSTR(sql), &sizes, &names, &types, &scales, &processed, &code);
    if (FAILED(hr)) return ZAN_UNKNOWN;
    if (code == ZAN_OK) *rows = processed;
    return code;
}

// The statement the user typed, when the command is one, run as it is:
// its code and rows, and its text. False for the command's own statements.
bool ResultEdits::RunTypedStatement(IQorApi* api, LONG* code, LONG* rows, std::string* sql) {
    COMMAND_KIND kind = ZAN_COM_AUTO;
    context_->Command()->get_CommandKind(&kind);
    if (kind != ZAN_COM_USER_WORK) return false;
    BSTR text;
    context_->Command()->get_UserSQL(&text);
    *code = RunEditStatement(api, text.str(), rows);
    if (sql) *sql = text.str();
    return true;
}

// The statement prepared once, the columns bound as its parameters, run once
// for each record with the record's texts.
LONG ResultEdits::RunPrepared(IQorApi* api, const std::string& sql, IQueryData* result,
                              const std::vector<LONG>& columns, const std::vector<LONG>& records,
                              const std::function<void(LONG)>& executed) {
    const sql::Profile profile(static_cast<DB_KIND>(context_->EditDBKind()));
    return sql::RunBoundRecords(api, edits_.trctl, profile, sql, result, columns, records,
                                executed);
}

// The form the command model writes markers in: the kinds whose drivers bind
// parameters, outside the web service, and for ODBC only without a large
// object among the columns.
bool ResultEdits::UsesPreparedStatements(IQueryData* result) const {
    if (context_->ThroughWebService()) return false;
    return sql::BindsEditValues(sql::Profile(static_cast<DB_KIND>(context_->EditDBKind())), result);
}

// Whether the set-wise statements carry conditions: the set-wise DELETE
// beside the bare head the command writes for its table. A typed statement
// is the user's own and counts as conditioned, so that the warning chosen
// never says less than it does.
bool ResultEdits::CommandHasConditions() const {
    COMMAND_KIND kind = ZAN_COM_AUTO;
    context_->Command()->get_CommandKind(&kind);
    if (kind == ZAN_COM_USER_WORK) return true;
    const std::string head = CommandStatement(context_->Command(), kByRecords, 0, nullptr);
    const std::string all = CommandStatement(context_->Command(), kSetWise, 0, nullptr);
    return all.size() > head.size() && all.compare(0, head.size(), head) == 0;
}

void ResultEdits::AdjustParamLength(int nType, int nScale, LONG* plLength) const {
    if (!plLength) return;
    *plLength = sql::Profile(static_cast<DB_KIND>(context_->EditDBKind()))
                    .ParameterLength(nType, nScale, *plLength);
}

// -- UpdateSQL --

bool ResultEdits::Update() {
    // The routines read the result set that a running fetch still fills.
    if (context_->IsFetchBusy()) return false;
    if (!context_->CommitPendingEdit()) return false;
    edits_ = EditBatch();
    // A connection that commits each statement by itself runs them so; what
    // ran before a failure then stands, and the report says so.
    edits_.trctl = context_->NeedsExplicitCommit() ? ZAN_TRCTL_USER : ZAN_TRCTL_AUTO;
    edits_.autoOnly = edits_.trctl == ZAN_TRCTL_AUTO;

    LONG inserted = 0, deleted = 0, updated = 0;
    SHORT code = 0;
    bool ok = false;
    const SHORT mode = context_->EditMode();
    switch (mode) {
        case kModeInsert:
            ok = InsertRecords(&inserted, TRUE) != FALSE;
            break;
        case kModeDelete:
            code = DeleteRecords(&deleted, TRUE);
            ok = code >= 0;
            break;
        case kModeDeleteAll:
            ok = DeleteAllRecords(&deleted) != FALSE;
            if (deleted == 0) {
                if (ok) {
                    if (context_->ShowsMessages()) {
                        ControlModule().MessageBox(kIdsNothingDeleted, MB_OK | MB_ICONINFORMATION);
                    }
                } else if (edits_.failed) {
                    // A failed statement can leave the transaction unusable
                    // until it is rolled back.
                    if (auto api = ComPtr<IVantorData>(context_->Data()).As<IQorApi>()) {
                        LONG ignored = 0;
                        api->Transact(ZAN_TRANSACT_ROLLBACK, &ignored);
                    }
                }
                return false;
            }
            break;
        case kModeUpdate:
            code = UpdateRecords(&inserted, &deleted, &updated);
            ok = code >= 0;
            break;
        case kModeUpdateAll:
            ok = UpdateAllRecords(&updated) != FALSE;
            break;
        case kModeSearch:
        default:
            return false;
    }

    auto api = ComPtr<IVantorData>(context_->Data()).As<IQorApi>();
    auto transact = [&](TRANSACT_KIND kind) {
        LONG result = ZAN_OK;
        if (api) api->Transact(kind, &result);
        if (result != ZAN_OK) ReportEditFailure(result);
        return result == ZAN_OK;
    };
    auto lines = [&](LONG ins, LONG del, LONG upd, bool all) {
        std::string text;
        if (ins > 0 || (all && edits_.insertDone)) text += WithCount(kIdsInserted, ins);
        if (del > 0 || (all && edits_.deleteDone)) text += WithCount(kIdsDeleted, del);
        if (upd > 0 || (all && edits_.updateDone)) text += WithCount(kIdsUpdated, upd);
        return text;
    };

    if (!ok) {
        if (edits_.failed) {
            // The failure has been told; a rollback failing after it (the
            // data source undid the work itself on a full disk and has none
            // left, or the connection is gone) would hide its cause.
            LONG ignored = 0;
            if (api) api->Transact(ZAN_TRANSACT_ROLLBACK, &ignored);
        } else {
            transact(ZAN_TRANSACT_ROLLBACK);
        }
        // On a driver that commits each statement, what ran before the
        // failure stands: the report says what, and the result set, which
        // no longer matches the table, goes.
        const std::string applied =
            lines(edits_.appliedInserted, edits_.appliedDeleted, edits_.appliedUpdated, false);
        if (edits_.autoOnly && !applied.empty()) {
            const std::string text = ControlString(kIdsAppliedBeforeFailure) + applied;
            std::string& error = context_->LastError();
            error = error.empty() ? text : error + "\n" + text;
            if (context_->ShowsMessages())
                ControlModule().MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
            context_->ResultChanged();
        }
        context_->EndResult();
        return false;
    }

    std::string report = lines(inserted, deleted, updated, true);
    const bool counted = inserted > 0 || deleted > 0 || updated > 0;
    LONG autoCommit = FALSE;
    context_->Data()->get_AutoCommit(&autoCommit);
    // What a failed commit left is unknown: it is rolled back.
    auto commit = [&] {
        if (edits_.autoOnly || transact(ZAN_TRANSACT_COMMIT)) return true;
        LONG ignored = 0;
        if (api) api->Transact(ZAN_TRANSACT_ROLLBACK, &ignored);
        return false;
    };
    const bool warned = (mode == kModeDelete || mode == kModeUpdate) && code != 0 && counted;
    if (warned) report += ControlString(code == 1 ? kIdsFewerRows : kIdsMoreRows);
    bool stands = false;
    if (!autoCommit && !edits_.autoOnly && counted) {
        // A count that differs from the records makes No the default.
        const std::string question =
            warned ? report + "\n" + kCommitQuestion : report + kCommitQuestion;
        const UINT type = MB_YESNO | MB_ICONQUESTION | (warned ? MB_DEFBUTTON2 : 0);
        if (AskEdit(question, type) == IDYES) {
            stands = commit();
        } else {
            transact(ZAN_TRANSACT_ROLLBACK);
        }
    } else {
        // Nothing to decide: the report follows the commit.
        stands = commit();
        if (stands && context_->ShowsMessages())
            ControlModule().MessageBox(report, MB_OK | MB_ICONINFORMATION);
    }
    if (stands) context_->ResultChanged();
    context_->EndResult();
    return stands;
}

// -- new records --

BOOL ResultEdits::InsertRecords(LONG* plCount, BOOL fConfirm) {
    if (!plCount) return FALSE;
    *plCount = 0;
    const SHORT mode = context_->EditMode();
    if (mode != kModeInsert && mode != kModeUpdate) return FALSE;
    ComPtr<IQorApi> api;
    ComPtr<IQueryData> result;
    if (FAILED(EditObjects(&api, &result))) return FALSE;

    LONG typedCode = ZAN_OK, typedRows = 0;
    if (RunTypedStatement(api.get(), &typedCode, &typedRows, nullptr)) {
        if (typedCode != ZAN_OK) return ReportEditFailure(typedCode), FALSE;
        edits_.insertDone = true;
        edits_.appliedInserted += typedRows;
        *plCount = typedRows;
        return TRUE;
    }

    const LONG records = RecordCount(result.get());
    const LONG columns = ColumnCount(result.get());
    std::vector<LONG> toWrite;
    for (LONG r = 0; r < records; ++r) {
        if (!(KindOf(result.get(), r) & RECORD_INSERT)) continue;
        std::size_t length = 0;
        LONG emptyNotNull = -1;
        for (LONG c = 0; c < columns; ++c) {
            const BSTR text = Cell(result.get(), r, c);
            length += text.view().size();
            SHORT nullable = 1;
            result->GetColumnNull(c, &nullable);
            if (nullable == 0 && text.empty()) emptyNotNull = c;
        }
        // A record left empty is no record.
        if (length == 0) continue;
        if (emptyNotNull >= 0) {
            context_->Refuse(kIdsEmptyNotNull);
            context_->ShowCell(emptyNotNull, r);
            *plCount = 0;
            return FALSE;
        }
        toWrite.push_back(r);
    }
    *plCount = static_cast<LONG>(toWrite.size());
    if (toWrite.empty()) {
        if (fConfirm) context_->Refuse(kIdsNoInsertRecord);
        return FALSE;
    }
    if (fConfirm && AskEdit(WithCount(kIdsWillInsert, *plCount) + kAreYouSure,
                            MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return FALSE;
    }
    edits_.insertDone = true;
    const std::string sql =
        CommandStatement(context_->Command(), context_->ThroughWebService() ? kWebService : 0, 0,
                         result.get(), true);

    if (UsesPreparedStatements(result.get())) {
        std::vector<LONG> all(static_cast<std::size_t>(columns));
        for (LONG c = 0; c < columns; ++c) all[static_cast<std::size_t>(c)] = c;
        const LONG code = RunPrepared(api.get(), sql, result.get(), all, toWrite,
                                      [&](LONG) { ++edits_.appliedInserted; });
        if (code != ZAN_OK) return ReportEditFailure(code), FALSE;
        return TRUE;
    }

    // Each record's statement with its values written in, as the command
    // writes literals for the connected database (national literals only
    // where the database keeps them as they were entered).
    LONG current = 0;
    result->get_CurrentRecord(&current);
    for (LONG r : toWrite) {
        result->put_CurrentRecord(r);
        BSTR statement;
        context_->Command()->GetInsertSQL(kCurrentRecord, result.get(), &statement);
        LONG rows = 0;
        const LONG code = RunEditStatement(api.get(), statement.str(), &rows);
        if (code != ZAN_OK) {
            result->put_CurrentRecord(current);
            return ReportEditFailure(code), FALSE;
        }
        ++edits_.appliedInserted;
    }
    result->put_CurrentRecord(current);
    return TRUE;
}

// -- deleted records --

SHORT ResultEdits::DeleteRecords(LONG* plCount, BOOL fConfirm) {
    if (!plCount) return -1;
    *plCount = 0;
    const SHORT mode = context_->EditMode();
    if (mode != kModeDelete && mode != kModeUpdate) return -1;
    ComPtr<IQorApi> api;
    ComPtr<IQueryData> result;
    if (FAILED(EditObjects(&api, &result))) return -1;

    LONG typedCode = ZAN_OK, typedRows = 0;
    if (RunTypedStatement(api.get(), &typedCode, &typedRows, nullptr)) {
        edits_.deleteDone = true;
        if (typedCode != ZAN_OK) return ReportEditFailure(typedCode), -1;
        edits_.appliedDeleted += typedRows;
        *plCount = typedRows;
        return 0;
    }

    const LONG records = RecordCount(result.get());
    std::vector<LONG> marked;
    for (LONG r = 0; r < records; ++r) {
        if (KindOf(result.get(), r) & RECORD_DELETE) marked.push_back(r);
    }
    const auto n = static_cast<LONG>(marked.size());
    std::vector<LONG> keys;
    if (n > 0) {
        keys = KeyColumns(result.get());
        if (keys.empty()) return context_->Refuse(kIdsNoKeyColumn), -1;
    }
    if (n == 0) {
        if (fConfirm) context_->Refuse(kIdsNoDeleteRecord);
        return -1;
    }
    if (fConfirm &&
        AskEdit(WithCount(kIdsWillDelete, n) + kAreYouSure, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return -1;
    }
    edits_.deleteDone = true;
    const std::string sql =
        CommandStatement(context_->Command(), kByRecords,
                         context_->ThroughWebService() ? kWebService : 0, result.get());

    LONG total = 0;
    if (UsesPreparedStatements(result.get())) {
        // A key without a value cannot be bound, and a key cell the user
        // changed no longer names the row: such records are deleted one by
        // one afterwards, by the key they were read with (" IS NULL" for an
        // empty one).
        std::vector<LONG> bound, oneByOne;
        for (LONG r : marked) {
            const bool alone = std::any_of(keys.begin(), keys.end(), [&](LONG c) {
                LONG modified = 0;
                result->IsRecordColumnModified(r, c, &modified);
                return modified != 0 || Cell(result.get(), r, c).empty();
            });
            (alone ? oneByOne : bound).push_back(r);
        }
        LONG code = RunPrepared(api.get(), sql, result.get(), keys, bound, [&](LONG rows) {
            total += rows;
            edits_.appliedDeleted += rows;
        });
        if (code != ZAN_OK) return ReportEditFailure(code), -1;
        if (!oneByOne.empty()) {
            LONG rows = 0;
            LONG current = 0;
            result->get_CurrentRecord(&current);
            for (LONG r : oneByOne) {
                result->put_CurrentRecord(r);
                const std::string one =
                    CommandStatement(context_->Command(), kByRecords, kCurrentRecord, result.get());
                result->put_CurrentRecord(current);
                code = RunEditStatement(api.get(), one, &rows);
                if (code != ZAN_OK) return ReportEditFailure(code), -1;
                total += rows;
                edits_.appliedDeleted += rows;
            }
        }
    } else {
        const LONG code = RunEditStatement(api.get(), sql, &total);
        if (code != ZAN_OK) return ReportEditFailure(code), -1;
        edits_.appliedDeleted += total;
    }
    *plCount = total;
    return total == n ? 0 : total < n ? 1 : 2;
}

// -- set-wise runs --

BOOL ResultEdits::DeleteAllRecords(LONG* plCount) {
    if (!plCount) return FALSE;
    *plCount = 0;
    if (context_->EditMode() != kModeDeleteAll) return FALSE;
    ComPtr<IQorApi> api;
    ComPtr<IQueryData> result;
    if (FAILED(EditObjects(&api, &result))) return FALSE;
    const std::string sql = CommandStatement(context_->Command(), kSetWise, 0, result.get());
    if (AskEdit(ControlString(CommandHasConditions() ? kIdsDeleteMatchingRows : kIdsDeleteAllRows),
                MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return FALSE;
    }
    LONG rows = 0;
    const LONG code = RunEditStatement(api.get(), sql, &rows);
    if (code != ZAN_OK) return ReportEditFailure(code), FALSE;
    *plCount = rows;
    return TRUE;
}

BOOL ResultEdits::UpdateAllRecords(LONG* plCount) {
    if (!plCount) return FALSE;
    *plCount = 0;
    if (context_->EditMode() != kModeUpdateAll) return FALSE;
    ComPtr<IQorApi> api;
    ComPtr<IQueryData> result;
    if (FAILED(EditObjects(&api, &result))) return FALSE;
    BSTR sql;
    context_->Command()->GetUpdateSQL(kSetWise, 0, result.get(), &sql);
    if (sql.empty()) return context_->Refuse(kIdsNoUpdateValue), FALSE;
    if (AskEdit(ControlString(CommandHasConditions() ? kIdsUpdateMatchingRows : kIdsUpdateAllRows),
                MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return FALSE;
    }
    LONG rows = 0;
    const LONG code = RunEditStatement(api.get(), sql.str(), &rows);
    if (code != ZAN_OK) return ReportEditFailure(code), FALSE;
    *plCount = rows;
    return TRUE;
}

// -- the update mode: deletions, changes and new records --

SHORT ResultEdits::UpdateRecords(LONG* plInserted, LONG* plDeleted, LONG* plUpdated) {
    if (!plInserted || !plDeleted || !plUpdated) return -1;
    *plInserted = *plDeleted = *plUpdated = 0;
    if (context_->EditMode() != kModeUpdate) return -1;
    ComPtr<IQorApi> api;
    ComPtr<IQueryData> result;
    if (FAILED(EditObjects(&api, &result))) return -1;

    LONG typedCode = ZAN_OK, typedRows = 0;
    std::string sql;
    if (RunTypedStatement(api.get(), &typedCode, &typedRows, &sql)) {
        if (typedCode != ZAN_OK) return ReportEditFailure(typedCode), -1;
        const std::string_view head = std::string_view(sql).substr(0, 6);
        if (EqualsAsciiNoCase(head, "INSERT")) {
            edits_.insertDone = true;
            *plInserted = typedRows;
        } else if (EqualsAsciiNoCase(head, "DELETE")) {
            edits_.deleteDone = true;
            *plDeleted = typedRows;
        } else if (EqualsAsciiNoCase(head, "UPDATE")) {
            edits_.updateDone = true;
            *plUpdated = typedRows;
        }
        edits_.appliedInserted += *plInserted;
        edits_.appliedDeleted += *plDeleted;
        edits_.appliedUpdated += *plUpdated;
        return 0;
    }

    const LONG records = RecordCount(result.get());
    LONG inserted = 0, deleted = 0, updated = 0;
    for (LONG r = 0; r < records; ++r) {
        const RECORD_KIND k = KindOf(result.get(), r);
        if (k & RECORD_DELETE) {
            ++deleted;
        } else if ((k & RECORD_INSERT) && HasText(result.get(), r)) {
            ++inserted;
        } else if (k == RECORD_UPDATE) {
            ++updated;
        }
    }
    if (deleted > 0 || updated > 0) {
        const std::vector<LONG> keys = KeyColumns(result.get());
        if (keys.empty()) return context_->Refuse(kIdsNoKeyColumn), -1;
        if (updated > 0) {
            const bool keyChanged = std::any_of(keys.begin(), keys.end(), [&](LONG c) {
                LONG modified = 0;
                result->IsColumnModified(c, &modified);
                return modified != 0;
            });
            if (keyChanged) {
                // Unshown, this question refuses the run.
                if (!context_->ShowsMessages()) {
                    context_->LastError() = ControlString(kIdsKeyChanged);
                    return -1;
                }
                if (ControlModule().MessageBox(
                        kIdsKeyChanged, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
                    return -1;
                }
            }
        }
    }
    if (inserted < 1 && deleted < 1 && updated < 1) return context_->Refuse(kIdsNothingToApply), -1;
    std::string question;
    if (inserted > 0) question += WithCount(kIdsWillInsert, inserted);
    if (deleted > 0) question += WithCount(kIdsWillDelete, deleted);
    if (updated > 0) question += WithCount(kIdsWillUpdate, updated);
    if (AskEdit(question + kAreYouSure, MB_YESNO | MB_ICONQUESTION) != IDYES) return -1;

    SHORT deletions = 0;
    if (deleted > 0) {
        deletions = DeleteRecords(plDeleted, FALSE);
        if (deletions < 0) return -1;
    }
    LONG total = 0;
    if (updated > 0) {
        edits_.updateDone = true;
        LONG current = 0;
        result->get_CurrentRecord(&current);
        for (LONG r = 0; r < records; ++r) {
            if (KindOf(result.get(), r) != RECORD_UPDATE) continue;
            result->put_CurrentRecord(r);
            BSTR sql;
            context_->Command()->GetUpdateSQL(kByRecords, kCurrentRecord, result.get(), &sql);
            // A record whose cells were changed back has nothing to write.
            if (sql.empty()) continue;
            LONG rows = 0;
            const LONG code = RunEditStatement(api.get(), sql.str(), &rows);
            if (code != ZAN_OK) {
                result->put_CurrentRecord(current);
                return ReportEditFailure(code), -1;
            }
            // One record's change that reached further rows changed rows the
            // user never touched: the run fails and is rolled back.
            if (rows > 1) {
                result->put_CurrentRecord(current);
                return context_->Refuse(kIdsMoreRows), -1;
            }
            total += rows;
            edits_.appliedUpdated += rows;
        }
        result->put_CurrentRecord(current);
    }
    if (inserted > 0 && !InsertRecords(plInserted, FALSE)) return -1;
    *plUpdated = total;
    const SHORT code = total == updated ? 0 : total < updated ? 1 : 2;
    return code == 0 ? deletions : code;
}

}  // namespace designer::edits
