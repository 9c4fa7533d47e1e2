// Variable conditions of a command: the list of them, their values, the
// select lists of columns and variables, and the default condition form a
// page of the generators builds through this Command.
#include <string>
#include <string_view>
#include <vector>

#include "arrays.h"
#include "com/classtable.h"
#include "com/latebound.h"
#include "com/safearray.h"
#include "command.h"
#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/selectvalue.h"
#include "web/guids.h"
#include "web/tables.h"

namespace web::runtime {

namespace {

constexpr int kOperatorGroups = 6;  // codes above 5 repeat the first six texts
constexpr std::string_view kFullWidthSpace = "\xE3\x80\x80";  // U+3000

// One row of the variable list.
struct VariableRow {
    LONG id;
    SHORT type;
    BSTR item;
    std::string op;
    BSTR value;
};

// Answers the empty text for a negative code, which is the -1 an auto command's condition keeps
// when get_Operator leaves it unset; a code of 6 or more drops one group of six, so code 8 reads
// the text of code 2.
std::string OperatorTextOf(SHORT code) {
    if (code < 0) return {};
    return std::string(OperatorText(code >= kOperatorGroups ? code - kOperatorGroups : code));
}

// The value without its trailing half-width and full-width blanks.
std::string TrimTrailingBlanks(std::string_view text) {
    // Strips half-width and full-width blanks in any mix until neither ends the text, so "abc
    // \xE3\x80\x80 " becomes "abc"; an all-blank or empty value gives the empty text.
    for (;;) {
        if (!text.empty() && text.back() == ' ') {
            text.remove_suffix(1);
        } else if (text.ends_with(kFullWidthSpace)) {
            text.remove_suffix(kFullWidthSpace.size());
        } else {
            return std::string(text);
        }
    }
}

// A cell of a select-list command's rows as text; a cell that is not text
// gives the empty text.
std::string CellText(SAFEARRAY* rows, LONG column, LONG row) {
    VARIANT cell;
    // The first index is the column and the second the row, matching how PutCell fills the tables
    // built below.
    LONG at[2] = {column, row};
    if (FAILED(SafeArrayGetElement(rows, at, &cell)) || cell.vt != VT_BSTR) return {};
    return cell.bstrVal.str();
}

}  // namespace

// -- the variables list --

HRESULT CCommand::get_Variable(VARIANT* pVal) {
    if (!pVal) return E_POINTER;
    // The old value is cleared first, so an empty variables_ list answers S_OK with nothing in
    // pVal.
    VariantClear(pVal);
    if (variables_.empty()) return S_OK;
    // A zero-based vector with one text element per stored variable, in stored order.
    SafeArrayPtr array(SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(variables_.size())));
    if (!array) return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(variables_.size()); ++i) {
        VARIANT text = TextVariant(variables_[static_cast<std::size_t>(i)].view());
        SafeArrayPutElement(array.get(), &i, &text);
    }
    GiveArray(std::move(array), VT_VARIANT, pVal);
    return S_OK;
}

HRESULT CCommand::put_Variable(const VARIANT& newVal) {
    SAFEARRAY* array = nullptr;
    // Only an array of BSTR is accepted, either directly or by reference; any other variant type
    // is reported as an invalid property.
    if (newVal.vt == (VT_ARRAY | VT_BSTR)) {
        array = newVal.parray;
    } else if (newVal.vt == (VT_ARRAY | VT_BSTR | VT_BYREF) && newVal.pparray) {
        array = *newVal.pparray;
    } else {
        return Report(kMsgInvalidProperty);
    }
    // The bounds of the first dimension are used as given, so a lower bound other than zero is
    // honoured.
    LONG lower = 0, upper = -1;
    HRESULT hr = SafeArrayGetLBound(array, 1, &lower);
    if (SUCCEEDED(hr)) hr = SafeArrayGetUBound(array, 1, &upper);
    if (FAILED(hr)) return hr;
    // Elements are collected apart from variables_, so a failing element read returns with the old
    // list unchanged.
    std::vector<BSTR> taken;
    for (LONG i = lower; i <= upper; ++i) {
        BSTR text;
        hr = SafeArrayGetElement(array, &i, &text);
        if (FAILED(hr)) return hr;
        taken.push_back(std::move(text));
    }
    variables_ = std::move(taken);
    return S_OK;
}

// -- the variable list --

HRESULT CCommand::OpenVariable(OptionalName fileName, OptionalName commandName,
                               VARIANT* pvVariables) {
    const BSTR& bstrFile = fileName;
    const BSTR& bstrCommand = commandName;
    if (!pvVariables) return E_POINTER;
    // A file may come from storage_, the file-name argument or a user SQL command; a command may
    // come from the loaded command_ or the name argument.
    const bool haveFile = storage_ || !bstrFile.empty() || userSqlCommand_;
    const bool haveCommand = command_ || !bstrCommand.empty();
    if (!haveFile || !haveCommand) return Report(kMsgBadArgument);
    if (!bstrFile.empty()) {
        HRESULT hr = LoadCommandFile(bstrFile);
        if (FAILED(hr)) return ReportFailure(hr);
    }
    // Without a name the loaded command answers: the checks above let a call
    // name none when one is loaded.
    ComPtr<ICommandInfo> command;
    // A name is only looked up when a file is loaded; with no file_ the loaded command_ answers
    // even if a name was passed.
    if (file_ && !bstrCommand.empty()) {
        ComPtr<IDispatch> found;
        HRESULT hr = file_->GetCommand(bstrCommand, found.put());
        if (FAILED(hr)) return ReportFailure(hr);
        command = QueryAs<ICommandInfo>(found.get());
    } else {
        command = command_;
    }
    if (!command) return Report(kMsgCommandNotFound);

    std::vector<VariableRow> rows;
    COMMAND_KIND kind = ZAN_COM_AUTO;
    command->get_CommandKind(&kind);
    // Non-auto commands number their variables 0 to count-1; the operator GetVariableInfo reports
    // is not kept, so these rows carry an empty operator text.
    if (kind != ZAN_COM_AUTO) {
        SHORT count = 0;
        HRESULT hr = command->GetVariableItemNum(&count);
        if (FAILED(hr)) return ReportFailure(hr);
        for (SHORT k = 0; k < count; ++k) {
            VariableRow row{k, 0, {}, {}, {}};
            SHORT op = 0;
            LONG ok = 0;
            hr = command->GetVariableInfo(k, &row.type, &row.item, &op, &row.value, &ok);
            if (FAILED(hr)) return ReportFailure(hr);
            rows.push_back(std::move(row));
        }
    } else {
        // Every column counts, displayed or not.
        const bool visibleOnly = visibleOnly_;
        // visibleOnly_ is cleared so GetColumnNum(0) and GetColumn see every column; it is
        // restored before the failure return below so an error cannot leave it changed.
        visibleOnly_ = false;
        LONG columns = 0;
        HRESULT hr = command->GetColumnNum(0, &columns);
        // A failing GetColumn ends the walk through the loop condition and is reported after the
        // restore; a column that is not an IColumnInfo is only skipped.
        for (LONG i = 0; SUCCEEDED(hr) && i < columns; ++i) {
            ComPtr<IDispatch> found;
            hr = command->GetColumn(i, 0, found.put());
            ComPtr<IColumnInfo> column = QueryAs<IColumnInfo>(found.get());
            if (FAILED(hr) || !column) continue;
            LONG lines = 0;
            column->GetConditionNum(&lines);
            for (LONG j = 0; j < lines; ++j) {
                ComPtr<IDispatch> line;
                column->GetCondition(j, line.put());
                ComPtr<IColumnCondition> condition = QueryAs<IColumnCondition>(line.get());
                LONG variable = 0;
                // Only conditions flagged as variables make rows; one column may give several
                // rows, one per such condition.
                if (!condition || FAILED(condition->get_Variable(&variable)) || !variable) continue;
                ULONG id = 0;
                SHORT op = -1;
                DATA_TYPE type = TYPE_UNKNOWN;
                condition->get_VariableID(&id);
                condition->get_Operator(&op);
                column->get_DataType(&type);
                VariableRow row{
                    static_cast<LONG>(id), static_cast<SHORT>(type), {}, OperatorTextOf(op), {}};
                column->get_ColumnItem(&row.item);
                SHORT ignoredType = 0, ignoredOp = 0;
                BSTR ignoredItem;
                LONG ok = 0;
                // The value is fetched by the condition's VariableID; the type, item and operator
                // GetVariableInfo also returns are dropped in favour of the column's own.
                command->GetVariableInfo(static_cast<LONG>(id), &ignoredType, &ignoredItem,
                                         &ignoredOp, &row.value, &ok);
                rows.push_back(std::move(row));
            }
        }
        visibleOnly_ = visibleOnly;
        if (FAILED(hr)) return ReportFailure(hr);
    }
    // With no rows pvVariables is left as it was and the call still succeeds.
    if (rows.empty()) return S_OK;
    // Five columns per row: id, data type, column item, operator text and value.
    SafeArrayPtr array = VariantTable(5, static_cast<ULONG>(rows.size()));
    if (!array) return E_OUTOFMEMORY;
    for (LONG k = 0; k < static_cast<LONG>(rows.size()); ++k) {
        const VariableRow& row = rows[static_cast<std::size_t>(k)];
        PutCell(array.get(), 0, k, LongVariant(row.id));
        PutCell(array.get(), 1, k, ShortVariant(row.type));
        PutCell(array.get(), 2, k, TextVariant(row.item.view()));
        PutCell(array.get(), 3, k, TextVariant(row.op));
        PutCell(array.get(), 4, k, TextVariant(row.value.view()));
    }
    GiveArray(std::move(array), VT_VARIANT, pvVariables);
    return S_OK;
}

HRESULT CCommand::SetVariableItem(LONG lID, const BSTR& bstrValue, VARIANT_BOOL* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = 0;
    if (!command_) return Report(kMsgNoCommand);
    LONG ok = 0;
    // The value reaches the command without trailing blanks, so "東京\xE3\x80\x80" is stored as
    // "東京".
    HRESULT hr = command_->SetVariableItem2(lID, BSTR(TrimTrailingBlanks(bstrValue.view())), &ok);
    if (FAILED(hr)) return ReportFailure(hr);
    *pfRet = static_cast<VARIANT_BOOL>(ok);
    return S_OK;
}

// -- select lists --

HRESULT CCommand::GetSelectValueNum(LONG lID, LONG* plNum) {
    if (!plNum) return E_POINTER;
    *plNum = 0;
    if (!command_) return Report(kMsgNoCommand);
    // This counts only the fixed select values; rows a dynamic command would add are not included.
    HRESULT hr = command_->GetVariableSelectValueNum(lID, plNum);
    return FAILED(hr) ? ReportFailure(hr) : S_OK;
}

HRESULT CCommand::SelectList(LONG fixedCount, const std::function<ComPtr<IDispatch>(LONG)>& entry,
                             const BSTR& dynamicCommand, VARIANT* pvValues) {
    // Rows of the select-list command, when there is a connection to run it.
    VARIANT rows;
    LONG rowCount = 0;
    LONG columns = 0;
    // Dynamic rows are only used when connected, the command text is non-empty, it yields at least
    // one row and the result is a two-dimensional array; the column count is the first dimension's
    // upper bound plus one.
    if (Connected() && !dynamicCommand.empty() &&
        SUCCEEDED(ConnectionResultRows(dynamicCommand, &rows, &rowCount)) && rowCount > 0 &&
        (rows.vt & VT_ARRAY) && rows.parray && SafeArrayGetDim(rows.parray) == 2) {
        LONG upper = -1;
        if (SUCCEEDED(SafeArrayGetUBound(rows.parray, 1, &upper))) columns = upper + 1;
    }
    // A result without columns contributes no rows, so only the fixed entries remain.
    if (columns <= 0) rowCount = 0;
    // Fixed entries come first and dynamic rows follow: two fixed values and three rows give five
    // rows, the dynamic ones at 2 to 4.
    const LONG total = fixedCount + rowCount;
    // With nothing to list, pvValues is left untouched.
    if (total <= 0) return S_OK;
    SafeArrayPtr array = VariantTable(3, static_cast<ULONG>(total));
    if (!array) return E_OUTOFMEMORY;
    for (LONG i = 0; i < fixedCount; ++i) {
        ComPtr<ISelectValue> value = QueryAs<ISelectValue>(entry(i).get());
        // An entry that is not an ISelectValue leaves its row's cells unset rather than shifting
        // later rows.
        if (!value) continue;
        LONG state = 0;
        BSTR text, data;
        value->get_SelectState(&state);
        value->get_SelectText(&text);
        value->get_SelectValue(&data);
        PutCell(array.get(), 0, i, BoolVariant(state != 0));
        PutCell(array.get(), 1, i, TextVariant(text.view()));
        PutCell(array.get(), 2, i, TextVariant(data.view()));
    }
    for (LONG r = 0; r < rowCount; ++r) {
        const std::string text = CellText(rows.parray, 0, r);
        // A command of one column gives its text as the value too.
        const std::string data = columns > 1 ? CellText(rows.parray, 1, r) : text;
        // Rows from the dynamic command always start unselected.
        PutCell(array.get(), 0, fixedCount + r, BoolVariant(false));
        PutCell(array.get(), 1, fixedCount + r, TextVariant(text));
        PutCell(array.get(), 2, fixedCount + r, TextVariant(data));
    }
    GiveArray(std::move(array), VT_VARIANT, pvValues);
    return S_OK;
}

HRESULT CCommand::GetSelectValue(LONG lID, VARIANT* pvValues) {
    if (!pvValues) return E_POINTER;
    if (!command_) return Report(kMsgNoCommand);
    // Displayed columns, whatever CommandVisibleOnly says.
    LONG count = 0;
    // Passing 1 counts only displayed columns, and ColumnAt below uses the same mode, so a column
    // hidden from display is never matched.
    HRESULT hr = command_->GetColumnNum(1, &count);
    if (FAILED(hr)) return ReportFailure(hr);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IColumnInfo> column = ColumnAt(i, 1);
        ULONG id = 0;
        // The first displayed column whose ID equals lID answers; with no match the call succeeds
        // without setting pvValues.
        if (!column || FAILED(column->get_ID(&id)) || static_cast<LONG>(id) != lID) continue;
        LONG fixed = 0;
        column->GetSelectValueNum(&fixed);
        BSTR dynamic;
        column->get_DynamicCommand(&dynamic);
        return SelectList(
            fixed,
            [&](LONG k) {
                ComPtr<IDispatch> value;
                column->GetSelectValue(k, value.put());
                return value;
            },
            dynamic, pvValues);
    }
    return S_OK;
}

HRESULT CCommand::GetVariableSelectValue(LONG lID, VARIANT* pvValues) {
    if (!pvValues) return E_POINTER;
    if (!command_) return Report(kMsgNoCommand);
    LONG fixed = 0;
    HRESULT hr = command_->GetVariableSelectValueNum(lID, &fixed);
    if (FAILED(hr)) return ReportFailure(hr);
    BSTR dynamic;
    LONG ok = 0;
    // The found flag is not checked; if no dynamic command is given, SelectList gets an empty text
    // and lists only the fixed values.
    command_->GetVariableDynamicCommand(lID, &dynamic, &ok);
    return SelectList(
        fixed,
        [&](LONG k) {
            ComPtr<IDispatch> value;
            command_->GetVariableSelectValue(lID, k, value.put());
            return value;
        },
        dynamic, pvValues);
}

HRESULT CCommand::ConnectionResultRows(const BSTR& command, VARIANT* rows, LONG* count) {
    VARIANT names;
    // No variable text and a row limit of 0 are passed; the column names come back in a local and
    // are dropped.
    return GetResultRows(command, BSTR(""), 0, &names, rows, count);
}

// Runs a command of the loaded file on the held connection; the file goes to
// the connection first, since the data object looks the name up there.
HRESULT CCommand::GetResultRows(const BSTR& bstrCommandname, const BSTR& bstrVariable,
                                LONG lMaxRows, VARIANT* pvaColumnNames, VARIANT* pvaResultRows,
                                LONG* plResultNums) {
    ComPtr<IConnection> held = HeldConnection();
    // With no held connection the outputs are not written and the call still answers S_OK.
    if (!held) return S_OK;
    LONG ok = 0;
    // The file goes to the connection before each run, since the connection looks the command name
    // up in it.
    if (file_) held->SetCommandFilePtr(file_.get(), &ok);
    // The connection's own result code is not passed on; the call answers S_OK either way.
    held->GetResultRows(bstrCommandname, bstrVariable, lMaxRows, pvaColumnNames, pvaResultRows,
                        plResultNums);
    return S_OK;
}

// -- the default condition form --

HRESULT CCommand::MakeDefaultCondition(BSTR* pbstrHtml) {
    if (!pbstrHtml) return E_POINTER;
    *pbstrHtml = BSTR("");
    ComPtr<IDispatch> created;
    if (FAILED(CoCreateInstance(CLSID_Page, nullptr, CLSCTX_ALL, IDispatch::kIid,
                                created.put_void())) ||
        !created) {
        // If the page object cannot be created, no form is made but no error is reported.
        return S_OK;
    }
    LateBound page(created);
    page.Put("CommandFile", TextVariant(commandFile_.view()));
    page.Put("CommandName", TextVariant(commandName_.view()));
    page.Put("DecodeKey", LongVariant(0));
    const bool visibleOnly = visibleOnly_;
    // The page reads this command's columns, so visibleOnly_ is cleared for the whole generation
    // and restored after either branch.
    visibleOnly_ = false;
    VARIANT self;
    self.vt = VT_DISPATCH;
    // The command passes itself to the page as IDispatch through ICommand; the AddRef accounts for
    // the reference the variant carries.
    self.pdispVal = static_cast<ICommand*>(this);
    AddRef();
    VARIANT html;
    // User SQL commands get their form from MakeConditionUserSQL; the others first hand the loaded
    // file to the connection when connected, then use MakeConditionForm2.
    if (userSqlCommand_) {
        page.Call("MakeConditionUserSQL", {self}, &html);
    } else {
        if (Connected() && file_) {
            VARIANT fileArg;
            fileArg.vt = VT_DISPATCH;
            fileArg.pdispVal = file_.get();
            file_->AddRef();
            ConnectionCall("SetCommandFilePtr", {fileArg});
        }
        page.Call("MakeConditionForm2", {self}, &html);
    }
    visibleOnly_ = visibleOnly;
    // Only a text result is taken; any other result leaves the empty form.
    if (html.vt == VT_BSTR) *pbstrHtml = html.bstrVal;
    return S_OK;
}

}  // namespace web::runtime
