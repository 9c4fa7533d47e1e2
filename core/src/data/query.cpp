// Running commands into result sets: the query and its counting form,
// fetching records, the current result set with the ones saved under it,
// and select lists from the rows of dynamic commands.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include "api/arrays.h"
#include "api/binding.h"
#include "api/fetchstate.h"
#include "command/commandinfo.h"
#include "core/guids.h"
#include "data/columnrecords.h"
#include "data/resultcolumn.h"
#include "data/vantordata.h"
#include "frame/children.h"
#include "settings/registry.h"
#include "text/encoding.h"

namespace vdata {

namespace {

// Name of the registry value under HKEY_LOCAL_MACHINE and kVantorKey that ForcedNoLock reads; a
// missing or zero value turns the lock clause off.
constexpr const char kForcedNoLockValue[] = "ForcedNOLOCK";

// The statement of a run, read without locks by lockClause when one is
// given. The values entered for it go with this statement alone: the
// command gives them up before it is built. A command of another library is
// built from the values set on it, and takes the clause after it.
BSTR RunStatement(ICommandInfo* command, SHORT form, LONG fUpdate, IDispatch* file,
                  std::string_view lockClause = {}) {
    // QuerySQL asks for form 0 and QueryCount for form 1.
    if (CCommandInfo* impl = CCommandInfo::FromInterface(command))
        return impl->StatementWith(form, fUpdate, file, impl->TakeVariableItems(), lockClause);
    BSTR sql;
    command->GetSQL2(form, fUpdate, file, &sql);
    // The clause goes only on reads that have a statement: an update, or a null statement from
    // GetSQL2, is returned as it came.
    if (!fUpdate && !sql.is_null() && !lockClause.empty())
        sql = BSTR(sql.str() + std::string(lockClause));
    return sql;
}

// A null object or a failed QueryInterface gives an empty pointer, so callers test the result
// rather than the call.
template <class I>
ComPtr<I> AsInterface(IUnknown* object) {
    ComPtr<I> out;
    if (object) object->QueryInterface(I::kIid, out.put_void());
    return out;
}

// The count in the first value of a counting query's row; no value counts
// nothing.
LONG CountIn(const VARIANT& row) {
    // Traced: "12.7" gives 12, "-3" gives 0, "1e20" clamps to the LONG maximum, and "abc", "inf"
    // or "nan" give 0, the last two because strtod reads them but isfinite rejects them.
    const std::optional<std::vector<std::string>> texts = qorapi::TextsOf(row);
    if (!texts || texts->empty()) return 0;
    const std::string& text = texts->front();
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(value)) return 0;
    constexpr double kMax = std::numeric_limits<LONG>::max();
    return value >= kMax ? std::numeric_limits<LONG>::max()
                         : static_cast<LONG>(std::max(0.0, std::trunc(value)));
}

}  // namespace

// Copies every property of a command column onto a result column, then its select values. Index,
// key and foreign key are set only when their getter succeeds with an object.
void FillFromCommandColumn(IQueryColumn* target, IColumnInfo* column) {
    ULONG id = 0;
    column->get_ID(&id);
    target->put_ID(id);
    BSTR text;
    column->get_OwnerName(&text);
    target->put_OwnerName(text);
    column->get_TableName(&text);
    target->put_TableName(text);
    column->get_ColumnName(&text);
    target->put_ColumnName(text);
    column->get_ColumnItem(&text);
    target->put_ColumnItem(text);
    LONG number = 0;
    column->get_DispLength(&number);
    target->put_DispLength(number);
    SHORT small = 0;
    column->get_Null(&small);
    target->put_Null(small);
    ComPtr<IDispatch> object;
    if (SUCCEEDED(column->get_Index(object.put())) && object) target->put_Index(object.get());
    object = nullptr;
    if (SUCCEEDED(column->get_Key(object.put())) && object) target->put_Key(object.get());
    object = nullptr;
    if (SUCCEEDED(column->get_ForeignKey(object.put())) && object) {
        target->put_ForeignKey(object.get());
    }
    column->get_UpdateKey(&number);
    target->put_UpdateKey(number);
    column->get_UpdateOperator(&small);
    target->put_UpdateOperator(small);
    column->get_UpdateValue(&text);
    target->put_UpdateValue(text);
    column->get_IME(&small);
    target->put_IME(small);
    INPUT_DATA_KIND kind = INPUT_KIND_ALL;
    column->get_InputKind(&kind);
    target->put_InputKind(kind);
    INPUT_DATA_RULE rule = INPUT_RULE_BETWEEN;
    column->get_InputRule(&rule);
    target->put_InputRule(rule);
    column->get_InputMin(&number);
    target->put_InputMin(number);
    column->get_InputMax(&number);
    target->put_InputMax(number);
    column->get_Default(&text);
    target->put_Default(text);
    column->get_ColumnWidth(&small);
    target->put_ColumnWidth(small);

    LONG count = 0;
    column->GetSelectValueNum(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IDispatch> d;
        column->GetSelectValue(i, d.put());
        ComPtr<ISelectValue> value = AsInterface<ISelectValue>(d.get());
        if (!value) continue;
        BSTR shown, stored;
        LONG state = 0;
        value->get_SelectText(&shown);
        value->get_SelectValue(&stored);
        value->get_SelectState(&state);
        LONG ok = 0;
        target->AddSelectValue(shown, stored, state, &ok);
    }
}

// -- sending a query --

bool CVantorData::ForcedNoLock() {
    const std::optional<DWORD> value =
        RegGetDword(HKEY_LOCAL_MACHINE, qorapi::kVantorKey, kForcedNoLockValue);
    return value && *value != 0;
}

// With canUseSelect_ at 0 the command's column records go to QuerySQL2; otherwise QuerySQL sends
// the text alone. The call runs inside SendReported, a failed HRESULT counts as ZAN_UNKNOWN, and
// on success the four driver arrays become parallel vectors in out.
LONG CVantorData::SendQuery(ICommandInfo* command, const BSTR& sql, TRCTL_KIND trctl,
                            Described* out) {
    std::vector<BYTE> records;
    if (canUseSelect_ == 0) records = ColumnRecords(command);
    VARIANT sizes, names, types, scales;
    const LONG code = SendReported([&]() -> LONG {
        LONG result = ZAN_UNKNOWN;
        LONG processed = 0;
        const HRESULT hr =
            canUseSelect_ == 0
                ? api_->QuerySQL2(trctl, sql, static_cast<ULONG>(records.size() / kZanColumnRecord),
                                  records.empty() ? nullptr : records.data(), &sizes, &names,
                                  &types, &scales, &processed, &result)
                : api_->QuerySQL(trctl, sql, &sizes, &names, &types, &scales, &processed, &result);
        return FAILED(hr) ? ZAN_UNKNOWN : result;
    });
    if (code != ZAN_OK) return code;
    // The sizes array fixes the column count; a name missing from names becomes empty rather than
    // shortening the vectors.
    const std::size_t n = qorapi::ElementCount(sizes);
    const std::vector<std::string> texts =
        qorapi::TextsOf(names).value_or(std::vector<std::string>());
    out->sizes.resize(n);
    out->names.resize(n);
    out->types.resize(n);
    out->scales.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto at = static_cast<LONG>(i);
        out->sizes[i] = qorapi::LongAt(sizes, at);
        out->types[i] = qorapi::LongAt(types, at);
        out->scales[i] = qorapi::LongAt(scales, at);
        out->names[i] = BSTR(i < texts.size() ? texts[i] : std::string());
    }
    return ZAN_OK;
}

// One entry per shown column (form 1), so indices match the result's columns; an entry is null
// when its column could not be fetched or copied. A copy with a dynamic command gets that
// command's rows as select values, which runs a nested QuerySQL through LoadSelectValues.
std::vector<ComPtr<IColumnInfo>> CVantorData::ShownColumnCopies(ICommandInfo* command) {
    std::vector<ComPtr<IColumnInfo>> copies;
    LONG count = 0;
    command->GetColumnNum(1, &count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IDispatch> d;
        command->GetColumn(i, 1, d.put());
        ComPtr<IColumnInfo> copy;
        if (d && SUCCEEDED(frame::CreateChild(CLSID_ColumnInfo, &copy))) {
            LONG ok = 0;
            copy->Duplicate(d.get(), &ok);
            BSTR dynamic;
            copy->get_DynamicCommand(&dynamic);
            if (!dynamic.empty()) {
                CComPtrArray<ISelectValue> values;
                LoadSelectValues(dynamic, &values);
                for (ISelectValue* value : values) {
                    LONG index = 0;
                    copy->AddSelectValue(value, &index);
                }
            }
        } else {
            copy = nullptr;
        }
        copies.push_back(std::move(copy));
    }
    return copies;
}

ComPtr<IQueryData> CVantorData::NewResultSet() {
    ComPtr<IQueryData> data;
    if (FAILED(frame::CreateChild(CLSID_QueryData, &data))) return nullptr;
    data->put_DBKind(dbKind_);
    return data;
}

// -- the query --

HRESULT CVantorData::QuerySQL(IDispatch* pDispatch, LONG fUpdate, LONG fFetch, LONG* pfRet) {
    // The shown columns are copied first because their dynamic commands run nested queries that
    // reset the shared record_ and bufferSizes_; those must finish before this query is sent and
    // its buffer sized. *pfRet stays 0 unless a result set is built.
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    ComPtr<ICommandInfo> command = AsInterface<ICommandInfo>(pDispatch);
    if (!command) return S_OK;

    const std::vector<ComPtr<IColumnInfo>> copies = ShownColumnCopies(command.get());
    ComPtr<IDispatch> file;
    GetCommandFile(file.put());
    // Only reads take the lock clause, and only when the profile gives one and the registry value
    // is set.
    const std::string_view lockClause =
        !fUpdate && !profile_.forcedNoLock.empty() && ForcedNoLock() ? profile_.forcedNoLock : "";
    BSTR sql = RunStatement(command.get(), 0, fUpdate, file.get(), lockClause);
    // The variable values are cleared once the statement holds them, and the item is reset again
    // at the end.
    command->ClearVariableItem();

    Described d;
    LONG code = SendQuery(command.get(), sql, ZAN_TRCTL_USER, &d);
    ComPtr<IQueryData> data;
    if (code == ZAN_OK) {
        data = NewResultSet();
        // Sized from the driver's column sizes through SjisRowCapacity; a failed allocation drops
        // the new result set.
        try {
            bufferSizes_ = d.sizes;
            record_.assign(qorapi::SjisRowCapacity(bufferSizes_), '\0');
        } catch (const std::bad_alloc&) {
            data = nullptr;
        }
        if (!data) {
            // The query cannot be read without them.
            LONG ignored = 0;
            // Reached when either the result set or the buffer could not be made: the driver's
            // open query is cancelled before the error is reported, and queryData_ keeps its
            // previous value.
            api_->Cancel(&ignored);
            ReportError(ZAN_NO_MEMORY);
        }
    }
    if (data) {
        queryData_ = data;
        const ComPtr<IAliasOwnerArrayInfo> aliasSet = AliasSetInForce();
        bool aliasValues = false;
        COMMAND_KIND kind = ZAN_COM_AUTO;
        command->get_CommandKind(&kind);
        for (std::size_t i = 0; i < d.sizes.size(); ++i) {
            ComPtr<IQueryColumn> column;
            if (FAILED(frame::CreateChild(CLSID_QueryColumn, &column))) continue;
            // Driver columns beyond the shown ones are named as for user SQL.
            IColumnInfo* source =
                kind == ZAN_COM_AUTO && i < copies.size() ? copies[i].get() : nullptr;
            if (source) {
                FillFromCommandColumn(column.get(), source);
                if (aliasSet && AddAliasSelectValues(aliasSet.get(), command.get(), column.get())) {
                    aliasValues = true;
                }
            } else {
                column->put_ColumnName(d.names[i]);
                column->put_ColumnItem(d.names[i]);
                column->put_ID(static_cast<ULONG>(i));
            }
            const auto type = static_cast<SHORT>(d.types[i]);
            LONG length = d.sizes[i];
            // Date-format types take the length of the date format in CP932 bytes plus one: a
            // format "YYYY/MM/DD" gives 11 whatever size the driver reported.
            if (traits_ && traits_->IsDateFormatType(type) && !dateFormat_.empty()) {
                length = static_cast<LONG>(Cp932ByteCount(dateFormat_.view()) + 1);
            }
            column->put_Length(length);
            column->put_Scale(static_cast<SHORT>(d.scales[i]));
            column->put_Type(type);
            column->put_DataType(GetDBTypeDataType(dbKind_, type));
            LONG index = 0;
            data->AddColumn(column.get(), &index);
        }
        // The API object shows the select texts in place of the values.
        if (aliasValues) api_->SetQueryData(data.get());
        data->Init();
        *pfRet = 1;
        // With fFetch every record is read now; the result set stays current even when the loop
        // ends on anything but ZAN_END, but *pfRet drops to 0.
        if (fFetch) {
            do {
                code = FetchRecord();
            } while (code == ZAN_CONTINUE);
            if (code != ZAN_END) *pfRet = 0;
        }
    }
    command->SetVariableItem(BSTR(""));
    return S_OK;
}

// -- fetching --

LONG CVantorData::FetchRecord() {
    // Needs a current result set: Fetch checks for one and QuerySQL sets one before fetching. A
    // failed call counts as ZAN_UNKNOWN and is reported like any code other than ZAN_CONTINUE and
    // ZAN_END.
    LONG code = ZAN_UNKNOWN;
    if (FAILED(api_->FetchSjis(record_.data(), static_cast<ULONG>(record_.size()), &code))) {
        code = ZAN_UNKNOWN;
    }
    if (code == ZAN_CONTINUE) {
        LONG index = -1;
        queryData_->AddRecord(record_.data(), static_cast<ULONG>(record_.size()), &index);
        // A negative index means the result set refused the row, which ends the query as out of
        // memory.
        return index < 0 ? RefusedRecord() : code;
    }
    if (code == ZAN_END) {
        queryData_->put_FetchEnd(1);
        return code;
    }
    ReportError(code);
    return code;
}

// Cancels the query and marks the fetch ended, so IsFetchFinished answers finished.
LONG CVantorData::RefusedRecord() {
    LONG cancelled = 0;
    CancelQuery(&cancelled);
    queryData_->put_FetchEnd(1);
    ReportError(ZAN_NO_MEMORY);
    return ZAN_NO_MEMORY;
}

// Without a result set no record could be kept: nothing is asked of the
// driver.
HRESULT CVantorData::Fetch(LONG* plRet) {
    if (!plRet) return E_POINTER;
    if (!queryData_) {
        *plRet = ZAN_NO_DATA;
        ReportError(ZAN_NO_DATA);
        return S_OK;
    }
    *plRet = FetchRecord();
    return S_OK;
}

// *pfRet is 1 only when the driver confirms the cancel; either way the result set is detached from
// the API object.
HRESULT CVantorData::CancelQuery(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    LONG code = ZAN_UNKNOWN;
    if (FAILED(api_->Cancel(&code))) code = ZAN_UNKNOWN;
    *pfRet = 1;
    if (code != ZAN_OK) {
        // Never a reconnect here: a cancel may come from another thread
        // while the connection's own thread works on it.
        Report(code, false, nullptr);
        *pfRet = 0;
    }
    api_->SetQueryData(nullptr);
    return S_OK;
}

// -- counting --

HRESULT CVantorData::QueryCount(IDispatch* pDispatch, LONG* plRet) {
    // *plRet stays -1 unless the count query runs and ends on ZAN_END. The counting form is built
    // with fUpdate 0 and sent under ZAN_TRCTL_AUTO, without a lock clause.
    if (!plRet) return E_POINTER;
    *plRet = -1;
    ComPtr<ICommandInfo> command = AsInterface<ICommandInfo>(pDispatch);
    if (!command) return S_OK;
    ComPtr<IDispatch> file;
    GetCommandFile(file.put());
    BSTR sql = RunStatement(command.get(), 1, 0, file.get());
    LONG grouped = 0;
    command->get_GroupFlag(&grouped);

    Described d;
    if (SendQuery(command.get(), sql, ZAN_TRCTL_AUTO, &d) == ZAN_OK) {
        // Rows are read through Fetch with these sizes as a variant, so record_ is not resized for
        // counting.
        bufferSizes_ = d.sizes;
        VARIANT sizes;
        qorapi::PutVector<LONG>(&sizes, VT_I4, bufferSizes_.size(),
                                [&](std::size_t i) { return bufferSizes_[i]; });
        VARIANT row;
        auto next = [&]() -> LONG {
            LONG code = ZAN_UNKNOWN;
            return FAILED(api_->Fetch(sizes, &row, &code)) ? ZAN_UNKNOWN : code;
        };
        // A grouped command counts its rows, one per group; any other
        // reads the count in its first row. A failed fetch counts nothing.
        const bool countRows = grouped != 0 && canUseSelect_ == 1;
        // Rows are counted only when canUseSelect_ is also 1. Traced for such a grouped command:
        // CONTINUE, CONTINUE, CONTINUE, END counts 1, 2, 3 and gives 3; END at once gives 0.
        // Otherwise the first row's value is the count and the rest are drained uncounted.
        LONG code = next();
        LONG count = -1;
        if (code == ZAN_CONTINUE || code == ZAN_END) {
            count = countRows ? (code == ZAN_END ? 0 : 1) : CountIn(row);
            while (code == ZAN_CONTINUE) {
                code = next();
                if (code == ZAN_CONTINUE && countRows) ++count;
            }
        }
        // Any final code but ZAN_END, the first one included, is reported and discards the count.
        if (code != ZAN_END) {
            ReportError(code);
            count = -1;
        }
        *plRet = count;
    }
    command->SetVariableItem(BSTR(""));
    return S_OK;
}

// -- the current result set and the stack --

HRESULT CVantorData::GetQueryData(IDispatch** ppDispatch) {
    // No current result set leaves the output null with S_OK.
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    if (!queryData_) return S_OK;
    return queryData_->QueryInterface(IDispatch::kIid, reinterpret_cast<void**>(ppDispatch));
}

HRESULT CVantorData::IsFetchFinished(LONG* pfFinish) {
    if (!pfFinish) return E_POINTER;
    *pfFinish = 1;
    if (queryData_) queryData_->get_FetchEnd(pfFinish);
    return S_OK;
}

// The API object's result set is cleared too, whether or not it was this one.
HRESULT CVantorData::ClearQueryData() {
    if (api_) api_->SetQueryData(nullptr);
    queryData_ = nullptr;
    return S_OK;
}

// The current set moves onto the stack and none is current until a query or PopQueryData sets one;
// with none current, nothing is pushed.
HRESULT CVantorData::PushQueryData(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    if (!queryData_) return S_OK;
    queryStack_.push_back(std::move(queryData_));
    queryData_ = nullptr;
    *pfRet = 1;
    return S_OK;
}

HRESULT CVantorData::PopQueryData(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    if (queryStack_.empty()) return S_OK;
    // The popped set replaces the current one, which is released rather than saved.
    queryData_ = std::move(queryStack_.back());
    queryStack_.pop_back();
    *pfRet = 1;
    return S_OK;
}

// A dispatch without IQueryData leaves no current result set; the API object, when there is one,
// is detached in either case.
HRESULT CVantorData::SetQueryData(IDispatch* pDispatch, LONG*) {
    ClearQueryData();
    queryData_ = AsInterface<IQueryData>(pDispatch);
    return S_OK;
}

HRESULT CVantorData::SortRecord(LONG lColumnPos, SHORT nDirection, LONG* pfRet) {
    if (!queryData_) return S_OK;
    return queryData_->SortRecord(lColumnPos, nDirection, pfRet);
}

// -- select values from dynamic commands --

// The result set of the caller is put back exactly, none included, and its
// stack is never touched.
bool CVantorData::LoadSelectValues(const BSTR& commandName, CComPtrArray<ISelectValue>* values) {
    // loadingCommands_ holds the names being loaded, so a command whose column lists itself,
    // directly or through others, returns false instead of recursing. Traced: A loads B, B's
    // column names A, A is found in the list, and B's column gets no values.
    values->RemoveAll();
    const std::string name = commandName.str();
    if (std::find(loadingCommands_.begin(), loadingCommands_.end(), name) !=
        loadingCommands_.end()) {
        return false;
    }
    ComPtr<IDispatch> command;
    if (commandFile_) commandFile_->GetCommand(commandName, command.put());
    if (!command) return false;

    loadingCommands_.push_back(name);
    // The nested query replaces queryData_; its set is kept only if it succeeded, and the caller's
    // set goes back whatever happened.
    ComPtr<IQueryData> saved = queryData_;
    LONG ok = 0;
    QuerySQL(command.get(), 0, 1, &ok);
    ComPtr<IQueryData> loaded = ok ? queryData_ : nullptr;
    queryData_ = std::move(saved);
    loadingCommands_.pop_back();
    if (!loaded) return false;

    LONG columns = 0;
    LONG records = 0;
    loaded->GetColumnNum(&columns);
    loaded->GetRecordNum(&records);
    // Zero columns give an empty list and true; one column serves as both text and value; with
    // more, column 0 is the text, column 1 the value, and the rest are ignored.
    if (columns < 1) return true;
    for (LONG i = 0; i < records; ++i) {
        RECORD_KIND kind = RECORD_NORMAL;
        BSTR shown, stored;
        loaded->GetRecordColumnIndex(i, 0, &kind, &shown);
        if (columns > 1) {
            loaded->GetRecordColumnIndex(i, 1, &kind, &stored);
        } else {
            stored = shown;
        }
        ComPtr<ISelectValue> value;
        if (FAILED(frame::CreateChild(CLSID_SelectValue, &value))) continue;
        value->put_SelectText(shown);
        value->put_SelectValue(stored);
        values->Add(value.get());
    }
    return true;
}

}  // namespace vdata
