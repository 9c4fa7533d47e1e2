// Command files and commands: loading them, their columns and tables, the
// lists of commands, forms and files, the command-model objects handed out,
// and a user-SQL command made without a file.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "arrays.h"
#include "com/classtable.h"
#include "com/latebound.h"
#include "com/safearray.h"
#include "command.h"
#include "core/columninfo.h"
#include "core/outputinfo.h"
#include "frame/persist.h"
#include "text/ascii.h"

namespace web::runtime {

namespace {

// Read-only and transacted; writers are denied unless someone already writes.
constexpr DWORD kCommandFileMode = STGM_READ | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE;
// Used only when the deny-write open meets a share or lock violation.
constexpr DWORD kCommandFileSharedMode = STGM_READ | STGM_TRANSACTED | STGM_SHARE_DENY_NONE;
// The DB kind for which LoadCommandFile also reads the RDB kind.
constexpr LONG kNecKind = 2;
constexpr const char* kNewCommandName = "NewCommand";

// The names of the files in folder whose extension is ext (without regard to
// ASCII case), without the extension, sorted.
std::vector<BSTR> FileNames(const BSTR& folder, std::string_view ext) {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(std::filesystem::path(folder.str()), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const std::string name = it->path().filename().string();
        const auto dot = name.rfind('.');
        if (dot == std::string::npos || !EqualsAsciiNoCase(name.substr(dot), ext)) continue;
        names.push_back(name.substr(0, dot));
    }
    std::sort(names.begin(), names.end());
    return {names.begin(), names.end()};
}

}  // namespace

// -- loading --

HRESULT CCommand::LoadCommandFile(const BSTR& path) {
    // Checks the storage format, creates a command-file object, sets its DB kind from the file,
    // opens the storage and loads it. Any failure returns before storage_, file_ and the traits
    // change. S_FALSE means the path is not a structured storage file.
    const HRESULT test = StgIsStorageFile(path.c_str());
    if (test == S_FALSE) return Report(kMsgOlderCommandFile);
    if (FAILED(test)) return test;
    ComPtr<ICommandFile> file;
    HRESULT hr = CoCreateInstance(CLSID_CommandFile, nullptr, CLSCTX_ALL, ICommandFile::kIid,
                                  file.put_void());
    // A success code with a null object is reported as E_NOINTERFACE.
    if (FAILED(hr) || !file) return ReportFailure(FAILED(hr) ? hr : E_NOINTERFACE);
    DB_KIND kind = DB_NONE;
    hr = file->GetFileDBKind(path, &kind);
    if (SUCCEEDED(hr)) hr = file->put_DBKind(kind);
    if (FAILED(hr)) return ReportFailure(hr);
    ComPtr<IStorage> root;
    hr = StgOpenStorage(path.c_str(), nullptr, kCommandFileMode, nullptr, 0, root.put());
    // Someone writes the file (the desktop program keeps it open): read it
    // without denying them.
    if (hr == STG_E_SHAREVIOLATION || hr == STG_E_LOCKVIOLATION) {
        hr = StgOpenStorage(path.c_str(), nullptr, kCommandFileSharedMode, nullptr, 0, root.put());
    }
    if (FAILED(hr)) return Report(kMsgOpenFailed);
    ComPtr<IPersistStorage> persist = QueryAs<IPersistStorage>(file.get());
    if (!persist || FAILED(persist->Load(root.get()))) return Report(kMsgOpenFailed);
    // Only a file that loaded replaces the one loaded before.
    storage_ = std::move(root);
    file_ = std::move(file);
    // The results of these getters are not checked. rdbKind_ changes only for kNecKind files; for
    // other kinds it keeps its earlier value.
    file_->get_DBKind(&kind);
    dbKind_ = kind;
    file_->get_Server(&server_);
    if (dbKind_ == kNecKind) {
        RDB_KIND rdb = RDB_NONE;
        file_->get_RDBKind(&rdb);
        rdbKind_ = rdb;
    }
    return S_OK;
}

// Needs a loaded command file. command_ is replaced only when the command exists in it. When
// connected, the connection is also handed file_; the AddRef gives the VARIANT argument a
// reference of its own.
HRESULT CCommand::LoadCommandByName(const BSTR& name) {
    if (!file_) return Report(kMsgCommandFileNotFound);
    ComPtr<IDispatch> found;
    HRESULT hr = file_->GetCommand(name, found.put());
    if (FAILED(hr)) return ReportFailure(hr);
    ComPtr<ICommandInfo> command = QueryAs<ICommandInfo>(found.get());
    if (!command) return Report(kMsgCommandNotFound);
    command_ = std::move(command);
    if (Connected()) {
        VARIANT fileArg;
        fileArg.vt = VT_DISPATCH;
        fileArg.pdispVal = file_.get();
        file_->AddRef();
        ConnectionCall("SetCommandFilePtr", {fileArg});
    }
    return S_OK;
}

// Unlike LoadCommandFile, this reads the RDB kind for any DB kind, and it overwrites each trait
// only when its getter succeeds.
void CCommand::ReloadCommandFileTraits() {
    if (!file_) return;
    DB_KIND kind = DB_NONE;
    RDB_KIND rdb = RDB_NONE;
    file_->get_Server(&server_);
    if (SUCCEEDED(file_->get_DBKind(&kind))) dbKind_ = kind;
    if (SUCCEEDED(file_->get_RDBKind(&rdb))) rdbKind_ = rdb;
}

HRESULT CCommand::get_CommandFile(BSTR* pVal) {
    return frame::CopyOut(commandFile_, pVal);
}

// The order is: check the DB kind, store the name, clear the connection's recordset, then load. If
// the probe object can't be created or can't read the kind, the change goes ahead.
HRESULT CCommand::put_CommandFile(const BSTR& newVal) {
    // A connection serves one kind of database: a file of another kind would
    // run on the wrong one.
    if (Connected() && !newVal.empty()) {
        ComPtr<ICommandFile> probe;
        DB_KIND kind = DB_NONE;
        if (SUCCEEDED(CoCreateInstance(CLSID_CommandFile, nullptr, CLSCTX_ALL, ICommandFile::kIid,
                                       probe.put_void())) &&
            probe && SUCCEEDED(probe->GetFileDBKind(newVal, &kind)) && kind != dbKind_) {
            return Report(kMsgNotWhileConnected);
        }
    }
    commandFile_ = newVal;
    if (Connected()) {
        HRESULT hr = ConnectionCall("ClearRecordset", {});
        if (FAILED(hr)) return hr;
    }
    // An empty name only clears the stored name. The file and command loaded before stay in place.
    if (newVal.empty()) return S_OK;
    HRESULT hr = LoadCommandFile(newVal);
    if (FAILED(hr)) return hr;
    ReloadCommandFileTraits();
    return S_OK;
}

HRESULT CCommand::get_CommandName(BSTR* pVal) {
    return frame::CopyOut(commandName_, pVal);
}

HRESULT CCommand::put_CommandName(const BSTR& newVal) {
    commandName_ = newVal;
    if (Connected()) {
        HRESULT hr = ConnectionCall("ClearRecordset", {});
        if (FAILED(hr)) return hr;
    }
    if (newVal.empty()) return S_OK;
    return LoadCommandByName(newVal);
}

HRESULT CCommand::get_CommandType(LONG* pVal) {
    return frame::CopyOut(commandType_, pVal);
}

// Values outside qorCmdQuery..qorCmdUpdate are refused. Otherwise the value is stored, and it is
// passed to the connection with the command only when both exist.
HRESULT CCommand::put_CommandType(LONG newVal) {
    if (newVal < qorCmdQuery || newVal > qorCmdUpdate) return Report(kMsgInvalidProperty);
    commandType_ = newVal;
    if (Connected() && command_) {
        VARIANT commandArg;
        commandArg.vt = VT_DISPATCH;
        commandArg.pdispVal = command_.get();
        command_->AddRef();
        return ConnectionCall("CommandType", {commandArg, LongVariant(newVal)});
    }
    return S_OK;
}

// Text set through put_CommandText takes precedence. Otherwise the SQL is built from the loaded
// command, and with no command the result is an empty string.
HRESULT CCommand::get_CommandText(BSTR* pVal) {
    if (!pVal) return E_POINTER;
    if (!commandText_.empty()) {
        *pVal = commandText_;
        return S_OK;
    }
    *pVal = BSTR("");
    if (!command_) return S_OK;
    HRESULT hr = command_->GetSQL2(0, FALSE, file_.get(), pVal);
    return FAILED(hr) ? ReportFailure(hr) : S_OK;
}

HRESULT CCommand::put_CommandText(const BSTR& newVal) {
    commandText_ = newVal;
    return S_OK;
}

HRESULT CCommand::get_CommandVisibleOnly(VARIANT_BOOL* pVal) {
    return frame::CopyOut(visibleOnly_ ? VARIANT_TRUE : VARIANT_FALSE, pVal);
}

HRESULT CCommand::put_CommandVisibleOnly(VARIANT_BOOL newVal) {
    visibleOnly_ = newVal == VARIANT_TRUE;
    return S_OK;
}

// -- columns --

HRESULT CCommand::ColumnCountOf(LONG* count) {
    *count = 0;
    // The caller must make sure command_ is set; every caller shown checks it first.
    HRESULT hr = command_->GetColumnNum(OnlyShow(), count);
    return FAILED(hr) ? ReportFailure(hr) : S_OK;
}

HRESULT CCommand::CheckIndex(LONG index, LONG* count) {
    HRESULT hr = ColumnCountOf(count);
    if (FAILED(hr)) return hr;
    // Valid indexes run from -1 to count - 1, where -1 means every column. For example, with count
    // 3, index 3 gives kIndexOutOfRange and -1 asks for an array of 3. ColumnValues stops on any
    // result other than S_OK, so this code is returned as it is.
    return index < -1 || index >= *count ? kIndexOutOfRange : S_OK;
}

ComPtr<IColumnInfo> CCommand::ColumnAt(LONG index, LONG onlyShow) {
    ComPtr<IDispatch> found;
    if (FAILED(command_->GetColumn(index, onlyShow, found.put()))) return {};
    return QueryAs<IColumnInfo>(found.get());
}

// One column's value through one(i, out), or for -1 an array of every
// column's, of element type arrayType.
template <class F>
HRESULT CCommand::ColumnValues(LONG index, VARTYPE arrayType, F&& one, VARIANT* pVal) {
    // The lambda one must fill out with a value whose VARIANT member fits arrayType. For VT_I4
    // only lVal is stored, for VT_I2 only iVal, and for any other type the whole VARIANT. The
    // array's indexes run from 0 to count - 1.
    if (!pVal) return E_POINTER;
    LONG count = 0;
    HRESULT hr = CheckIndex(index, &count);
    if (hr != S_OK) return hr;
    if (index != -1) {
        VARIANT value;
        hr = one(index, &value);
        if (FAILED(hr)) return hr;
        *pVal = std::move(value);
        return S_OK;
    }
    SafeArrayPtr array(SafeArrayCreateVector(arrayType, 0, static_cast<ULONG>(count)));
    if (!array) return E_OUTOFMEMORY;
    for (LONG i = 0; i < count; ++i) {
        VARIANT value;
        hr = one(i, &value);
        if (FAILED(hr)) return hr;
        const void* element = arrayType == VT_I4   ? static_cast<const void*>(&value.lVal)
                              : arrayType == VT_I2 ? static_cast<const void*>(&value.iVal)
                                                   : static_cast<const void*>(&value);
        hr = SafeArrayPutElement(array.get(), &i, element);
        if (FAILED(hr)) return hr;
    }
    GiveArray(std::move(array), arrayType, pVal);
    return S_OK;
}

HRESULT CCommand::get_ColumnCount(LONG* pVal) {
    if (!pVal) return E_POINTER;
    if (!command_) return Report(kMsgNoCommand);
    COMMAND_KIND kind = ZAN_COM_AUTO;
    command_->get_CommandKind(&kind);
    if (kind != ZAN_COM_AUTO) {
        if (!Connected()) return Report(kMsgNotConnected);
        VARIANT count;
        HRESULT hr = LateBound(connection_).Get("ColumnNum", &count);
        if (FAILED(hr)) return hr;
        *pVal = count.lVal;
        return S_OK;
    }
    return ColumnCountOf(pVal);
}

HRESULT CCommand::get_ColumnName(AllColumnsIndex lIndex, VARIANT* pVal) {
    if (!pVal) return E_POINTER;
    COMMAND_KIND kind = ZAN_COM_AUTO;
    if (command_) command_->get_CommandKind(&kind);
    // With no command, or a user-SQL command, the names come from the connection instead of the
    // command file.
    if (!command_ || kind == ZAN_COM_USER) {
        if (!Connected()) return Report(kMsgNoCommand);
        return ConnectionCall("ColumnName", {LongVariant(lIndex)}, pVal);
    }
    return ColumnValues(
        lIndex, VT_VARIANT,
        [&](LONG i, VARIANT* out) {
            BSTR item;
            HRESULT hr = command_->GetColumnItem(i, OnlyShow(), &item);
            if (FAILED(hr)) return ReportFailure(hr);
            *out = TextVariant(item.view());
            return S_OK;
        },
        pVal);
}

HRESULT CCommand::get_ColumnType(AllColumnsIndex lIndex, VARIANT* pVal) {
    if (!pVal) return E_POINTER;
    COMMAND_KIND kind = ZAN_COM_AUTO;
    if (command_) command_->get_CommandKind(&kind);
    if (!command_ || kind == ZAN_COM_USER) {
        if (!Connected()) return Report(kMsgNoCommand);
        return ConnectionCall("ColumnType", {LongVariant(lIndex)}, pVal);
    }
    // The DBMS kind is read once, before the loop over columns.
    DBMS_KIND dbms = DBMS_KIND{};
    command_->get_DBMSKind(&dbms);
    auto one = [&](LONG i, VARIANT* out) {
        ComPtr<IColumnInfo> column = ColumnAt(i, OnlyShow());
        DATA_TYPE type = TYPE_UNKNOWN;
        if (column) column->get_DataType(&type);
        // PostgreSQL keeps no separate double-byte text type.
        if (dbms == DBMS_POSTGRESQL && type == TYPE_DBCS) type = TYPE_SBCS;
        out->vt = VT_I2;
        out->iVal = static_cast<SHORT>(type);
        return S_OK;
    };
    return ColumnValues(lIndex, VT_VARIANT, one, pVal);
}

HRESULT CCommand::get_ColumnSize(AllColumnsIndex lIndex, VARIANT* pVal) {
    if (!command_) return Report(kMsgNoCommand);
    return ColumnValues(
        lIndex, VT_I4,
        [&](LONG i, VARIANT* out) {
            LONG length = 0;
            HRESULT hr = command_->GetColumnLength(i, OnlyShow(), &length);
            if (FAILED(hr)) return ReportFailure(hr);
            *out = LongVariant(length);
            return S_OK;
        },
        pVal);
}

HRESULT CCommand::get_ColumnScale(AllColumnsIndex lIndex, VARIANT* pVal) {
    if (!command_) return Report(kMsgNoCommand);
    return ColumnValues(
        lIndex, VT_I2,
        [&](LONG i, VARIANT* out) {
            SHORT scale = 0;
            HRESULT hr = command_->GetColumnScale(i, OnlyShow(), &scale);
            if (FAILED(hr)) return ReportFailure(hr);
            out->vt = VT_I2;
            out->iVal = scale;
            return S_OK;
        },
        pVal);
}

HRESULT CCommand::get_ColumnNameReal(AllColumnsIndex lIndex, VARIANT* pVal) {
    if (!command_) return Report(kMsgNoCommand);
    return ColumnValues(
        lIndex, VT_VARIANT,
        [&](LONG i, VARIANT* out) {
            BSTR name;
            HRESULT hr = command_->GetColumnName(i, OnlyShow(), &name);
            if (FAILED(hr)) return ReportFailure(hr);
            *out = TextVariant(name.view());
            return S_OK;
        },
        pVal);
}

// User-SQL commands have no column defaults here, so they are reported as having no command.
HRESULT CCommand::get_Default(AllColumnsIndex lIndex, VARIANT* pVal) {
    if (!command_) return Report(kMsgNoCommand);
    COMMAND_KIND kind = ZAN_COM_AUTO;
    command_->get_CommandKind(&kind);
    if (kind == ZAN_COM_USER) return Report(kMsgNoCommand);
    return ColumnValues(
        lIndex, VT_VARIANT,
        [&](LONG i, VARIANT* out) {
            ComPtr<IColumnInfo> column = ColumnAt(i, OnlyShow());
            if (!column) return Report(kMsgNoCommand);
            BSTR value;
            HRESULT hr = column->get_Default(&value);
            if (FAILED(hr)) return ReportFailure(hr);
            *out = TextVariant(value.view());
            return S_OK;
        },
        pVal);
}

// A linear search that returns the first column whose ID equals lID. If none matches, it returns
// -1 with S_OK.
HRESULT CCommand::IDtoIndex(LONG lID, LONG* plIndex) {
    if (!plIndex) return E_POINTER;
    *plIndex = -1;
    if (!command_) return Report(kMsgNoCommand);
    LONG count = 0;
    HRESULT hr = ColumnCountOf(&count);
    if (FAILED(hr)) return hr;
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IColumnInfo> column = ColumnAt(i, OnlyShow());
        ULONG id = 0;
        if (column && SUCCEEDED(column->get_ID(&id)) && static_cast<LONG>(id) == lID) {
            *plIndex = i;
            break;
        }
    }
    return S_OK;
}

HRESULT CCommand::IndexToID(LONG lIndex, LONG* plID) {
    if (!plID) return E_POINTER;
    if (!command_) return Report(kMsgNoCommand);
    LONG count = 0;
    HRESULT hr = ColumnCountOf(&count);
    if (FAILED(hr)) return hr;
    // Only the upper bound is checked. If the column or its ID can't be read, the result is -1.
    if (lIndex >= count) return Report(kMsgBadArgument);
    *plID = -1;
    if (ComPtr<IColumnInfo> column = ColumnAt(lIndex, OnlyShow())) {
        ULONG id = 0;
        if (SUCCEEDED(column->get_ID(&id))) *plID = static_cast<LONG>(id);
    }
    return S_OK;
}

// Counts distinct (owner, table) pairs across all columns, hidden ones included since onlyShow is
// 0. For example, columns from (A, T1), (A, T1) and (B, T1) give 2. A command with an empty name
// gives 0.
HRESULT CCommand::GetTableUseNum(LONG* plNum) {
    if (!plNum) return E_POINTER;
    *plNum = 0;
    if (!command_) return Report(kMsgNoCommand);
    BSTR name;
    command_->get_CommandName(&name);
    if (name.empty()) return S_OK;
    LONG count = 0;
    HRESULT hr = command_->GetColumnNum(0, &count);
    if (FAILED(hr)) return ReportFailure(hr);
    std::set<std::pair<std::string, std::string>> tables;
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IColumnInfo> column = ColumnAt(i, 0);
        if (!column) continue;
        BSTR owner, table;
        column->get_OwnerName(&owner);
        column->get_TableName(&table);
        tables.emplace(owner.str(), table.str());
    }
    *plNum = static_cast<LONG>(tables.size());
    return S_OK;
}

HRESULT CCommand::get_TableNum(LONG* pVal) {
    if (!pVal) return E_POINTER;
    if (!command_) return Report(kMsgNoCommand);
    HRESULT hr = command_->GetTableNum(pVal);
    return FAILED(hr) ? ReportFailure(hr) : S_OK;
}

HRESULT CCommand::get_UseConditionHistory(LONG* pVal) {
    if (!pVal) return E_POINTER;
    if (!command_) return Report(kMsgNoCommand);
    HRESULT hr = command_->get_UseConditionHistory(pVal);
    return FAILED(hr) ? ReportFailure(hr) : S_OK;
}

HRESULT CCommand::put_UseConditionHistory(LONG newVal) {
    if (!command_) return Report(kMsgNoCommand);
    HRESULT hr = command_->put_UseConditionHistory(newVal);
    return FAILED(hr) ? ReportFailure(hr) : S_OK;
}

HRESULT CCommand::IsExistUpdateKey(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    if (!command_) return Report(kMsgNoCommand);
    HRESULT hr = command_->IsExistUpdateKey(pfRet);
    return FAILED(hr) ? ReportFailure(hr) : S_OK;
}

HRESULT CCommand::IsUserGenerate(VARIANT_BOOL* pfRet) {
    if (!pfRet) return E_POINTER;
    if (!command_) return Report(kMsgNoCommand);
    COMMAND_KIND kind = ZAN_COM_AUTO;
    command_->get_CommandKind(&kind);
    *pfRet = kind != ZAN_COM_AUTO ? 1 : 0;
    return S_OK;
}

// -- lists --

HRESULT CCommand::GetCommandFileNames(const BSTR& bstrFolder, VARIANT* pvNames) {
    if (!pvNames) return E_POINTER;
    // When the folder has no matching files, pvNames is left untouched and S_OK is returned.
    const std::vector<BSTR> names = FileNames(bstrFolder, ".kqf");
    if (!names.empty()) return NameList(names, pvNames);
    return S_OK;
}

HRESULT CCommand::GetMacroFileNames(const BSTR& bstrFolder, VARIANT* pvNames) {
    if (!pvNames) return E_POINTER;
    const std::vector<BSTR> names = FileNames(bstrFolder, ".vmq");
    if (!names.empty()) return NameList(names, pvNames);
    return S_OK;
}

HRESULT CCommand::OpenCommand(OptionalName file, VARIANT* pvCommands) {
    const BSTR& bstrFile = file;
    if (!pvCommands) return E_POINTER;
    // Without a file name, the command file already loaded is listed, so storage_ must be set.
    if (!storage_ && bstrFile.empty()) return Report(kMsgBadArgument);
    if (!bstrFile.empty()) {
        HRESULT hr = LoadCommandFile(bstrFile);
        if (FAILED(hr)) return hr;
    }
    LONG count = 0;
    HRESULT hr = file_->GetCommandNum(&count);
    if (FAILED(hr)) return ReportFailure(hr);
    if (count <= 0) return S_OK;
    // For each command, PutCell places the name at first index 0 and, at first index 1, whether
    // its kind is nonzero.
    SafeArrayPtr array = VariantTable(2, static_cast<ULONG>(count));
    if (!array) return E_OUTOFMEMORY;
    for (LONG i = 0; i < count; ++i) {
        BSTR name;
        hr = file_->GetCommandName(i, &name);
        SHORT kind = 0;
        if (SUCCEEDED(hr)) hr = file_->GetCommandKind(name, &kind);
        if (FAILED(hr)) return ReportFailure(hr);
        PutCell(array.get(), 0, i, TextVariant(name.view()));
        PutCell(array.get(), 1, i, BoolVariant(kind != 0));
    }
    GiveArray(std::move(array), VT_VARIANT, pvCommands);
    return S_OK;
}

// The file is reloaded only when it differs from the current one. After a file switch the command
// is reloaded even if its name is unchanged, because command_ still belongs to the old file. The
// results of the put calls are ignored: this succeeds whenever some command is loaded afterwards.
HRESULT CCommand::SwitchFileAndCommand(const BSTR& file, const BSTR& command) {
    bool switched = false;
    if (!file.empty() && !(file == commandFile_)) {
        put_CommandFile(file);
        switched = true;
    }
    if (!command.empty() && (switched || !(command == commandName_))) put_CommandName(command);
    return command_ ? S_OK : Report(kMsgBadArgument);
}

HRESULT CCommand::OpenForm(OptionalName bstrFile, OptionalName bstrCommand, VARIANT* pvForms) {
    if (!pvForms) return E_POINTER;
    HRESULT hr = SwitchFileAndCommand(bstrFile, bstrCommand);
    if (FAILED(hr)) return hr;
    LONG count = 0;
    hr = command_->GetFormNum(&count);
    if (FAILED(hr)) return ReportFailure(hr);
    if (count <= 0) return S_OK;
    std::vector<BSTR> names(static_cast<std::size_t>(count));
    for (LONG i = 0; i < count; ++i) {
        hr = command_->GetFormName(i, &names[static_cast<std::size_t>(i)]);
        if (FAILED(hr)) return ReportFailure(hr);
    }
    return NameList(names, pvForms);
}

HRESULT CCommand::OpenVariableForm(OptionalName bstrFile, OptionalName bstrCommand,
                                   VARIANT* pvForms) {
    if (!pvForms) return E_POINTER;
    // Unlike OpenForm, this clears the output before anything can fail.
    VariantClear(pvForms);
    HRESULT hr = SwitchFileAndCommand(bstrFile, bstrCommand);
    if (FAILED(hr)) return hr;
    LONG count = 0;
    hr = command_->GetVariableFormNum(&count);
    if (FAILED(hr)) return ReportFailure(hr);
    if (count <= 0) return S_OK;
    std::vector<BSTR> names(static_cast<std::size_t>(count));
    for (LONG i = 0; i < count; ++i) {
        hr = command_->GetVariableFormName(i, &names[static_cast<std::size_t>(i)]);
        if (FAILED(hr)) return ReportFailure(hr);
    }
    return NameList(names, pvForms);
}

// -- the command model's objects --

HRESULT CCommand::GetForminfoPtr(const BSTR& bstrCommand, const BSTR& bstrForm,
                                 IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    if (SUCCEEDED(LoadCommandByName(bstrCommand))) command_->GetForm(bstrForm, ppDispatch);
    return S_OK;
}

HRESULT CCommand::GetVariableForminfoPtr(const BSTR& bstrCommand, const BSTR& bstrForm,
                                         IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    if (SUCCEEDED(LoadCommandByName(bstrCommand))) {
        command_->GetVariableForm(bstrForm, ppDispatch);
    }
    return S_OK;
}

HRESULT CCommand::GetOutputInfoPtr(const BSTR& bstrFile, const BSTR& bstrCommand,
                                   IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    // Unlike the other pointer getters, this returns the failures of the switch and of the
    // output-info read.
    HRESULT hr = SwitchForOutput(bstrFile, bstrCommand);
    if (FAILED(hr)) return hr;
    if (!command_) return Report(kMsgNoCommand);
    ComPtr<IOutputInfo> output;
    hr = command_->get_OutputInfo(output.put());
    if (FAILED(hr)) return ReportFailure(hr);
    if (output) output->QueryInterface(IDispatch::kIid, reinterpret_cast<void**>(ppDispatch));
    return S_OK;
}

HRESULT CCommand::GetColumnInfoPtr(const BSTR& bstrCommand, LONG lIndex, IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    if (SUCCEEDED(LoadCommandByName(bstrCommand))) command_->GetColumn(lIndex, 0, ppDispatch);
    return S_OK;
}

HRESULT CCommand::GetTableInfoPtr(const BSTR& bstrCommand, LONG lIndex, IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    if (SUCCEEDED(LoadCommandByName(bstrCommand))) {
        command_->GetTableFromIndex(static_cast<SHORT>(lIndex), ppDispatch);
    }
    return S_OK;
}

HRESULT CCommand::GetCommandInfo(IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    if (command_) command_->QueryInterface(IDispatch::kIid, reinterpret_cast<void**>(ppDispatch));
    return S_OK;
}

// -- a command without a file --

HRESULT CCommand::NewCommand(const BSTR& bstrSQL, BSTR* pbstrName) {
    // The file and command are dropped before the new command is created. If creation fails, the
    // component has no command and returns S_OK with an empty name.
    if (!pbstrName) return E_POINTER;
    *pbstrName = BSTR("");
    if (!Connected()) return Report(kMsgNotConnected);
    file_ = nullptr;
    command_ = nullptr;
    ComPtr<ICommandInfo> command;
    if (FAILED(CoCreateInstance(CLSID_CommandInfo, nullptr, CLSCTX_ALL, ICommandInfo::kIid,
                                command.put_void())) ||
        !command) {
        return S_OK;
    }
    // The new command takes the component's command kind and its DB and RDB kinds, under the fixed
    // name kNewCommandName.
    command->put_CommandKind(static_cast<COMMAND_KIND>(commandKind_));
    command->put_UserSQL(bstrSQL);
    command->put_DBKind(static_cast<DB_KIND>(dbKind_));
    command->put_RDBKind(static_cast<RDB_KIND>(rdbKind_));
    command->put_CommandName(BSTR(kNewCommandName));
    userSqlCommand_ = true;
    // The traits and the command file of the connection's data object.
    VARIANT data;
    // The DBMS kind is copied only when the connection hands back a data object whose DBMSKind
    // converts to VT_I4; otherwise the new command keeps its own default.
    if (SUCCEEDED(ConnectionCall("GetQueryData", {}, &data)) && data.vt == VT_DISPATCH &&
        data.pdispVal) {
        VARIANT dbms;
        if (SUCCEEDED(LateBound(ComPtr<IDispatch>(data.pdispVal)).Get("DBMSKind", &dbms)) &&
            SUCCEEDED(VariantChangeType(&dbms, &dbms, 0, VT_I4))) {
            command->put_DBMSKind(static_cast<DBMS_KIND>(dbms.lVal));
        }
    }
    VARIANT commandFile;
    if (SUCCEEDED(ConnectionCall("GetCommandFilePtr", {}, &commandFile)) &&
        commandFile.vt == VT_DISPATCH) {
        command->put_CommandFilePtr(commandFile.pdispVal);
    }
    command_ = std::move(command);
    *pbstrName = BSTR(kNewCommandName);
    return S_OK;
}

}  // namespace web::runtime
