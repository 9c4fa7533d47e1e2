// Commands used by other commands: the sub-query checks of the query
// designer, renaming a command table, the command file the data object
// works with, and running a named command into arrays for the web
// components.
#include <vector>

#include "com/safearray.h"
#include "command/base.h"
#include "core/columncondition.h"
#include "core/commandinfo.h"
#include "core/tableinfo.h"
#include "core/usedcommands.h"
#include "data/vantordata.h"

namespace vdata {

namespace {

// Command names and sub-query parameters compare as the platform's locale
// comparison does: case-significant, null equal to empty.
bool SameName(const BSTR& a, const BSTR& b) {
    return VarBstrCmp(a, b, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
}

// Calls visit(column, condition kind, operator parameter) for every
// condition of every column of the command, shown or not, in order, and
// after a column's conditions columnDone(column), until either answers
// false; false then.
template <class Visit, class ColumnDone>
bool ForEachCondition(ICommandInfo* command, Visit visit, ColumnDone columnDone) {
    LONG columns = 0;
    command->GetColumnNum(0, &columns);
    for (LONG i = 0; i < columns; ++i) {
        ComPtr<IDispatch> d;
        command->GetColumn(i, 0, d.put());
        ComPtr<IColumnInfo> column = d.As<IColumnInfo>();
        if (!column) continue;
        const bool going = command::ForEachCondition(
            column.get(), [&](IColumnInfo*, IColumnCondition* condition, LONG) {
                CONDITION_KIND kind = CONDITION_NORMAL;
                condition->get_ConditionKind(&kind);
                BSTR param;
                condition->get_OperatorParam(&param);
                return static_cast<bool>(visit(column.get(), kind, param));
            });
        if (!going) return false;
        if (!columnDone(column.get())) return false;
    }
    return true;
}

}  // namespace

HRESULT CVantorData::IsNestedSubquery(IDispatch* pDispatch, const BSTR& bstrCommandName,
                                      const BSTR& bstrSubQuery, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    ComPtr<ICommandInfo> command = ComPtr<IDispatch>(pDispatch).As<ICommandInfo>();
    if (!command) return S_OK;
    // The walk through sub-query conditions ends at the first condition on
    // the sub-query outside the named command. A command met again on the
    // path is a cycle, which counts as nested: such commands cannot be
    // generated either.
    auto uses = [&](ICommandInfo* c, auto next) {
        BSTR commandName;
        c->get_CommandName(&commandName);
        const bool self = SameName(commandName, bstrCommandName);
        return ForEachCondition(
            c,
            [&](IColumnInfo*, CONDITION_KIND kind, const BSTR& param) {
                if (kind != CONDITION_SUBQUERY) return true;
                if (!self && SameName(param, bstrSubQuery)) return false;
                ComPtr<IDispatch> d;
                if (commandFile_) commandFile_->GetCommand(param, d.put());
                ComPtr<ICommandInfo> used = d.As<ICommandInfo>();
                return !used || next(used.get());
            },
            [](IColumnInfo*) { return true; });
    };
    auto identity = [](ICommandInfo* c) {
        return static_cast<const void*>(ComPtr<ICommandInfo>(c).As<IUnknown>().get());
    };
    const bool nested = WalkUsedCommands(
        command.get(), UsedCommandRules{UsedCommandCycle::kEnds, true}, identity, uses);
    *pfRet = nested ? 1 : 0;
    return S_OK;
}

// Another command uses the named one as a sub-query or joins it as a table.
HRESULT CVantorData::IsCommandUsedSubquery(const BSTR& bstrCommandName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    if (!commandFile_) return S_OK;
    LONG count = 0;
    commandFile_->GetCommandNum(&count);
    for (LONG i = 0; i < count && !*pfRet; ++i) {
        BSTR name;
        commandFile_->GetCommandName(i, &name);
        ComPtr<IDispatch> d;
        commandFile_->GetCommand(name, d.put());
        ComPtr<ICommandInfo> command = d.As<ICommandInfo>();
        if (!command) continue;
        BSTR commandName;
        command->get_CommandName(&commandName);
        if (SameName(commandName, bstrCommandName)) continue;
        auto usesAsSubQuery = [&](IColumnInfo*, CONDITION_KIND kind, const BSTR& param) {
            if (kind == CONDITION_SUBQUERY && SameName(param, bstrCommandName)) *pfRet = 1;
            return !*pfRet;
        };
        // A column of a command table names the command owner and the command.
        auto usesAsTable = [&](IColumnInfo* column) {
            BSTR owner, table;
            column->get_OwnerName(&owner);
            column->get_TableName(&table);
            if (owner.view() == commandOwnerName_.view() && table.view() == bstrCommandName.view())
                *pfRet = 1;
            return !*pfRet;
        };
        ForEachCondition(command.get(), usesAsSubQuery, usesAsTable);
    }
    return S_OK;
}

HRESULT CVantorData::RenameCommand(const BSTR& bstrOldName, const BSTR& bstrNewName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    ComPtr<IOwnerInfo> owner = CommandOwner();
    if (!owner) return S_OK;
    ComPtr<IDispatch> d;
    owner->GetTable(bstrOldName, d.put());
    ComPtr<ITableInfo> table = d.As<ITableInfo>();
    if (!table) return S_OK;
    table->put_Explanation(bstrNewName);
    table->put_TableName(bstrNewName);
    table->put_TableOrgName(bstrNewName);
    *pfRet = 1;
    return S_OK;
}

// The file links back without keeping this object alive. An object that is
// not a command file leaves the data object without one.
HRESULT CVantorData::put_CommandFilePtr(IDispatch* newVal) {
    commandFile_ = ComPtr<IDispatch>(newVal).As<ICommandFile>();
    if (commandFile_) commandFile_->put_VantorData(static_cast<IVantorData*>(this));
    return S_OK;
}

HRESULT CVantorData::SetLogServer(const BSTR& bstrServer, LONG* plRet) {
    if (!plRet) return E_POINTER;
    *plRet = -1;
    if (!api_) return S_OK;
    return api_->SetLogServer(bstrServer, plRet);
}

// -- a named command run into arrays --

namespace {

VARIANT TextVariant(BSTR text) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = text.is_null() ? BSTR("") : std::move(text);
    return v;
}

// The column items of the result set as a vector of texts.
HRESULT PutColumnNames(IQueryData* result, LONG columns, VARIANT* out) {
    VariantClear(out);
    SafeArrayPtr array(SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(columns)));
    if (!array) return E_OUTOFMEMORY;
    for (LONG c = 0; c < columns; ++c) {
        BSTR item;
        result->GetColumnItem(c, &item);
        VARIANT v = TextVariant(std::move(item));
        const HRESULT hr = SafeArrayPutElement(array.get(), &c, &v);
        if (FAILED(hr)) return hr;
    }
    out->vt = static_cast<VARTYPE>(VT_ARRAY | VT_VARIANT);
    out->parray = array.release();
    return S_OK;
}

// The fields of the records as an array of columns by records.
HRESULT PutRows(IQueryData* result, LONG columns, LONG records, VARIANT* out) {
    VariantClear(out);
    const SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(columns), 0},
                                      {static_cast<ULONG>(records), 0}};
    SafeArrayPtr array(SafeArrayCreate(VT_VARIANT, 2, bounds));
    if (!array) return E_OUTOFMEMORY;
    VARIANT* data = nullptr;
    HRESULT hr = SafeArrayAccessData(array.get(), reinterpret_cast<void**>(&data));
    if (FAILED(hr)) return hr;
    // The first dimension varies fastest.
    for (LONG r = 0; r < records; ++r) {
        for (LONG c = 0; c < columns; ++c) {
            RECORD_KIND kind = RECORD_NORMAL;
            BSTR field;
            result->GetRecordColumnIndex(r, c, &kind, &field);
            data[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) +
                 static_cast<std::size_t>(c)] = TextVariant(std::move(field));
        }
    }
    SafeArrayUnaccessData(array.get());
    out->vt = static_cast<VARTYPE>(VT_ARRAY | VT_VARIANT);
    out->parray = array.release();
    return S_OK;
}

}  // namespace

// The caller's result set comes back exactly, none included, and the stack
// is never touched. A positive limit stops the fetch there and cancels the
// rest of the query.
HRESULT CVantorData::GetResultRows(const BSTR& bstrCommandName, const BSTR& bstrVariable,
                                   LONG lMaxRows, VARIANT* pvaColumnNames, VARIANT* pvaResultRows,
                                   LONG* plResultNums) {
    if (!plResultNums) return E_POINTER;
    *plResultNums = 0;
    if (!commandFile_) return S_OK;
    ComPtr<IDispatch> d;
    commandFile_->GetCommand(bstrCommandName, d.put());
    ComPtr<ICommandInfo> command = d.As<ICommandInfo>();
    if (!command) return S_OK;
    ComPtr<IDispatch> file;
    GetCommandFile(file.put());
    LONG done = 0;
    command->ClearConditionHistory(file.get(), &done);

    ComPtr<IQueryData> saved = std::move(queryData_);
    queryData_ = nullptr;
    if (!bstrVariable.empty()) command->SetVariableItem(bstrVariable);
    const bool limited = lMaxRows > 0;
    LONG ok = 0;
    QuerySQL(command.get(), 0, limited ? 0 : 1, &ok);
    ComPtr<IQueryData> result = std::move(queryData_);
    queryData_ = std::move(saved);
    if (!result) return S_OK;
    if (limited && ok) {
        // The fetch fills the result set, which must be current meanwhile.
        std::swap(queryData_, result);
        LONG records = 0;
        LONG code = ZAN_CONTINUE;
        while (records < lMaxRows && code == ZAN_CONTINUE) {
            code = FetchRecord();
            if (code == ZAN_CONTINUE) ++records;
        }
        if (code == ZAN_CONTINUE) {
            LONG ignored = 0;
            api_->Cancel(&ignored);
        }
        std::swap(queryData_, result);
    }

    LONG records = 0;
    LONG columns = 0;
    result->GetRecordNum(&records);
    result->GetColumnNum(&columns);
    if (pvaColumnNames) {
        const HRESULT hr = PutColumnNames(result.get(), columns, pvaColumnNames);
        if (FAILED(hr)) return hr;
    }
    if (pvaResultRows) {
        const HRESULT hr = PutRows(result.get(), columns, records, pvaResultRows);
        if (FAILED(hr)) return hr;
    }
    *plResultNums = records;
    return S_OK;
}

}  // namespace vdata
