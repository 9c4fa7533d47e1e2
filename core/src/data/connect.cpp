// Connecting: the driver connect of the kind, the traits of the connected
// server, the owner list, disconnecting and the automatic reconnect of a
// Fujitsu connection that the server dropped.
#include <unordered_set>

#include "catalog/rows.h"
#include "core/commandinfo.h"
#include "data/servertraits.h"
#include "data/vantordata.h"
#include "text/connectiontext.h"

namespace vdata {

namespace {

// An ODBC connect without a user asks the data source for the rest.
constexpr std::string_view kPromptSuffix = ";;;";

BSTR Read(ILogonInfo* logon, HRESULT (ILogonInfo::*get)(BSTR*)) {
    BSTR value;
    (logon->*get)(&value);
    return value;
}

}  // namespace

// -- connecting --

HRESULT CVantorData::Connect(ILogonInfo* pLogonInfo, LONG* plResult, LONG* pfRet) {
    if (!plResult || !pfRet) return E_POINTER;
    const HRESULT hr = ConnectOnly(pLogonInfo, plResult, pfRet);
    if (FAILED(hr)) return hr;
    if (*pfRet == 1 && *plResult == ZAN_OK) *pfRet = LoadOwners() ? 1 : 0;
    return S_OK;
}

HRESULT CVantorData::ConnectOnly(ILogonInfo* pLogonInfo, LONG* plResult, LONG* pfRet) {
    if (!plResult || !pfRet) return E_POINTER;
    *pfRet = 0;
    *plResult = ZAN_OK;
    if (!pLogonInfo) return E_POINTER;

    userPolicy_ = nullptr;
    LogonValues v;
    v.server = Read(pLogonInfo, &ILogonInfo::get_Server);
    v.user = Read(pLogonInfo, &ILogonInfo::get_UserID);
    v.password = Read(pLogonInfo, &ILogonInfo::get_Password);
    v.option = Read(pLogonInfo, &ILogonInfo::get_ConnectOption);
    // The data source name the caller typed names the connection, whatever
    // server the policy connects to.
    const BSTR server = v.server;
    api_->SetConnectInfo(v.server, v.user);

    // A refusal of the policy has been reported with its cause.
    *plResult = PolicyBeforeConnect(pLogonInfo, &v);
    const bool refused = *plResult != ZAN_OK;
    if (!refused) *plResult = ConnectDriver(v);
    if (*plResult != ZAN_OK) {
        if (*plResult != ZAN_CANCEL && !refused) ReportError(*plResult);
        userPolicy_ = nullptr;
        pendingAliasPolicy_ = nullptr;
        return S_OK;
    }

    WriteBackPolicy(pLogonInfo);
    // What is answered and saved with the command file never holds a
    // password the server text carried.
    serverName_ = BSTR(WithoutPassword(server.view(), std::string::npos));
    connectOption_ = v.option.is_null() ? BSTR("") : v.option;
    if (commandFile_) commandFile_->put_Server(serverName_);
    *plResult = ApplyTraits(pLogonInfo, v.user, v.password);
    if (!PolicyAfterConnect()) {
        // The web service's policy cannot be read: the connection is not
        // used without it.
        LONG ignored = ZAN_OK;
        api_->Disconnect(&ignored);
        userPolicy_ = nullptr;
        *plResult = DenyLogon("Webサービスのエイリアス情報が正しくありません。");
        return S_OK;
    }
    *pfRet = 1;
    return S_OK;
}

LONG CVantorData::ConnectDriver(const LogonValues& v) {
    LONG result = ZAN_UNKNOWN;
    HRESULT hr = S_OK;
    if (dbKind_ == DB_NEC) {
        hr = api_->ConnectNEC(v.server, v.user, v.password, v.accountName, v.connectionId, v.rdbDir,
                              v.rdbWorkFile, v.rdbSchema, v.rdbKind, &result);
    } else if (dbKind_ == DB_ODBC && v.user.empty()) {
        // The data source completes the connection itself; the API object
        // takes no owner window, and no password travels.
        hr = api_->Connect(BSTR(v.server.str() + std::string(kPromptSuffix)), BSTR(), BSTR(),
                           v.option, &result);
    } else {
        hr = api_->Connect(v.server, v.user, v.password, v.option, &result);
    }
    // A refusal of the request itself (no kind, no entry) carries its
    // HRESULT; the connect has not been made.
    if (FAILED(hr)) return ZAN_UNKNOWN;
    return result;
}

// The options and traits of the kind; the code of the last request that
// answered, not reported.
LONG CVantorData::ApplyTraits(ILogonInfo* logon, const BSTR& user, const BSTR& password) {
    LONG result = ZAN_OK;
    switch (dbKind_) {
        case DB_ORACLE:
            if (!dateFormat_.empty()) {
                result = SetApiOption(ZAN_OPTION_DATEFORMAT, dateFormat_.c_str(), 0);
            }
            break;
        case DB_NEC: {
            RDB_KIND logonRdb = RDB_NONE;
            logon->get_RDBKind(&logonRdb);
            result = ReadNecServer(logonRdb);
            rdbKind_ = logonRdb;
            if (commandFile_) commandFile_->put_RDBKind(rdbKind_);
            result = SetApiOption(ZAN_OPTION_NUMEXP, nullptr,
                                  optimizeNumber_ ? ZAN_OPTION_NUMEXP_ON : ZAN_OPTION_NUMEXP_OFF);
            LONG select = 1;
            if (SUCCEEDED(api_->CanUseSelect(&select, &result))) canUseSelect_ = select;
            break;
        }
        case DB_FUJITSU:
            logonUser_ = user.is_null() ? BSTR("") : user;
            logonPassword_ = password.is_null() ? BSTR("") : password;
            result = SetApiOption(ZAN_OPTION_DATATYPE, nullptr, ZAN_OPTION_DATATYPE_LEVEL2);
            break;
        case DB_DB2:
            result = SetApiOption(ZAN_OPTION_DATATYPE, nullptr, ZAN_OPTION_DATATYPE_LEVEL3);
            break;
        case DB_ODBC:
            result = SetApiOption(ZAN_OPTION_DATATYPE, nullptr, ZAN_OPTION_DATATYPE_LEVEL3);
            result = ReadDbmsKind();
            if (commandFile_) commandFile_->put_DBMSKind(dbmsKind_);
            break;
        default:
            break;
    }
    // An AVX server always commits itself.
    if (dbKind_ == DB_NEC && serverOs_ == SV_AVX) {
        autoCommit_ = 1;
    } else {
        LONG flag = 0;
        if (SUCCEEDED(api_->GetAutoCommit(&flag, &result))) autoCommit_ = flag;
    }
    profile_ = sql::Profile(dbKind_, rdbKind_, dbmsKind_, serverRdb_);
    BSTR quote;
    if (SUCCEEDED(api_->GetQuoteChar(&quote, &result)) && result == ZAN_OK) {
        quoteChar_ = quote.is_null() ? BSTR("") : quote;
    }
    return result;
}

LONG CVantorData::DbmsElement(std::string* element) {
    VARIANT answer;
    LONG result = ZAN_UNKNOWN;
    if (FAILED(api_->DBInfo(ZAN_INFO_DBMS, BSTR(""), &answer, &result))) return ZAN_UNKNOWN;
    if (result == ZAN_OK) {
        std::vector<std::string> rows = catalog::Rows(answer);
        element->clear();
        if (!rows.empty()) *element = std::move(rows.front());
    }
    return result;
}

// The server keeps its traits when it does not answer.
LONG CVantorData::ReadNecServer(RDB_KIND logonRdb) {
    std::string element;
    const LONG result = DbmsElement(&element);
    if (result == ZAN_OK && !element.empty()) {
        const DbmsAnswer codes = SplitDbmsAnswer(element);
        if (std::optional<SERVEROS_KIND> os = ServerOsOf(codes.first)) serverOs_ = *os;
        serverRdb_ = ServerRdbOf(codes.second, logonRdb);
    }
    if (commandFile_) {
        commandFile_->put_ServerOS(serverOs_);
        commandFile_->put_ServerRDB(serverRdb_);
    }
    return result;
}

LONG CVantorData::ReadDbmsKind() {
    std::string element;
    const LONG result = DbmsElement(&element);
    if (result != ZAN_OK) element.clear();
    const DbmsAnswer answer = SplitDbmsAnswer(element);
    dbmsKind_ = DbmsKindOf(answer.first, answer.second);
    return result;
}

// -- disconnecting and reconnecting --

HRESULT CVantorData::Disconnect(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    LONG result = ZAN_OK;
    if (FAILED(api_->Disconnect(&result))) result = ZAN_OK;
    // Closing a connection the server dropped is expected to fail with the
    // drop itself; other failures are told.
    if (reconnecting_) {
        if (result != ZAN_OK && result != ZAN_DISCONNECT) Report(result, false, nullptr);
    } else {
        owners_.RemoveAll();
        policy_ = nullptr;
        userPolicy_ = nullptr;
    }
    *pfRet = 1;
    return S_OK;
}

bool CVantorData::Reconnect() {
    LONG code = ZAN_OK;
    return ReconnectWith(&code);
}

bool CVantorData::ReconnectWith(LONG* code) {
    *code = ZAN_OK;
    if (dbKind_ != DB_FUJITSU) return false;
    LONG result = ZAN_UNKNOWN;
    if (FAILED(api_->Connect(serverName_, logonUser_, logonPassword_, connectOption_, &result))) {
        result = ZAN_UNKNOWN;
    }
    *code = result;
    if (result != ZAN_OK) {
        if (result != ZAN_CANCEL) Report(result, false, nullptr);
        return false;
    }
    LONG ignored = ZAN_OK;
    SetApiOption(ZAN_OPTION_DATATYPE, nullptr, ZAN_OPTION_DATATYPE_LEVEL2);
    LONG flag = 0;
    if (SUCCEEDED(api_->GetAutoCommit(&flag, &ignored))) autoCommit_ = flag;
    BSTR quote;
    if (SUCCEEDED(api_->GetQuoteChar(&quote, &ignored)) && ignored == ZAN_OK) {
        quoteChar_ = quote.is_null() ? BSTR("") : quote;
    }
    return true;
}

// -- the owner list --

ComPtr<IOwnerInfo> CVantorData::NewOwner(const BSTR& name) {
    ComPtr<IOwnerInfo> owner;
    if (FAILED(frame::CreateChild(CLSID_OwnerInfo, &owner))) return nullptr;
    owner->put_DBKind(dbKind_);
    owner->put_RDBKind(rdbKind_);
    owner->put_OwnerName(name);
    owner->SetVantorData(static_cast<IVantorData*>(this));
    return owner;
}

bool CVantorData::LoadOwners() {
    VARIANT answer;
    const bool nec = dbKind_ == DB_NEC;
    const INFO_KIND kind = nec ? ZAN_INFO_TABLE : ZAN_INFO_OWNER;
    const BSTR name = nec ? BSTR() : BSTR("");
    const LONG result = SendReported([&] {
        LONG code = ZAN_UNKNOWN;
        if (FAILED(api_->DBInfo(kind, name, &answer, &code))) return static_cast<LONG>(ZAN_UNKNOWN);
        return code;
    });
    if (result != ZAN_OK) return false;
    const std::vector<std::string> rows = catalog::Rows(answer);
    // Each owner once, however long the list.
    std::unordered_set<std::string> listed;
    for (IOwnerInfo* owner : owners_) {
        BSTR existing;
        if (owner && SUCCEEDED(owner->get_OwnerName(&existing))) listed.insert(existing.str());
    }
    auto add = [&](const BSTR& owner) {
        if (HiddenSchema(owner) || listed.count(owner.str()) || !Useable(owner, BSTR(""))) return;
        listed.insert(owner.str());
        if (ComPtr<IOwnerInfo> added = NewOwner(owner)) owners_.Add(added.get());
    };

    auto addDummy = [&] {
        if (ComPtr<IOwnerInfo> owner = NewOwner(BSTR(""))) owners_.Add(owner.get());
        dummyOwner_ = 1;
    };
    if (nec) {
        // An AVX database has one nameless owner; the table list is not
        // looked at.
        if (rdbKind_ == RDB_AVX) {
            addDummy();
            return true;
        }
        for (const std::string& row : rows)
            add(BSTR(std::string_view(row).substr(0, row.find('\t'))));
        dummyOwner_ = 0;
        return true;
    }

    if (rows.empty()) {
        addDummy();
    } else {
        for (const std::string& row : rows) add(BSTR(row));
        dummyOwner_ = 0;
    }
    // The public synonyms, under a nameless owner, when there are any.
    if (profile_.synonyms && (synonymType_ == 1 || synonymType_ == 3)) {
        if (ComPtr<IOwnerInfo> synonyms = NewOwner(BSTR(""))) {
            synonyms->put_Synonym(1);
            LONG tables = 0;
            synonyms->GetTableNum(&tables);
            if (tables > 0) owners_.Add(synonyms.get());
        }
    }
    AddCommandTables();
    return true;
}

// Every command of the command file is offered as a table of the command
// owner.
void CVantorData::AddCommandTables() {
    LONG count = 0;
    if (commandFile_) commandFile_->GetCommandNum(&count);
    for (LONG i = 0; i < count; ++i) {
        BSTR name;
        commandFile_->GetCommandName(i, &name);
        ComPtr<IDispatch> found;
        commandFile_->GetCommand(name, found.put());
        ComPtr<ICommandInfo> command;
        if (!found || FAILED(found->QueryInterface(ICommandInfo::kIid, command.put_void()))) {
            continue;
        }
        ComPtr<IDispatch> table;
        command->CreateCommandTable(table.put());
        BSTR commandName;
        command->get_CommandName(&commandName);
        LONG done = 0;
        RemoveTableCommand(commandName, &done);
        AddTableCommand(table.get(), &done);
    }
}

void CVantorData::EnsureOwners() {
    if (owners_.GetSize() == 0 && noCheckTable_ == 0) LoadOwners();
}

HRESULT CVantorData::GetOwnerNum(LONG* plOwnerNum) {
    if (!plOwnerNum) return E_POINTER;
    EnsureOwners();
    *plOwnerNum = owners_.GetSize();
    return S_OK;
}

HRESULT CVantorData::GetOwnerName(LONG lIndex, BSTR* pbstrOwnerName) {
    if (!pbstrOwnerName) return E_POINTER;
    EnsureOwners();
    *pbstrOwnerName = BSTR();
    if (lIndex < 0 || lIndex >= owners_.GetSize()) return S_OK;
    if (IOwnerInfo* owner = owners_.Peek(lIndex)) owner->get_OwnerName(pbstrOwnerName);
    return S_OK;
}

// The empty name finds the public-synonym owner or the nameless one.
HRESULT CVantorData::GetOwner(const BSTR& bstrOwnerName, IDispatch** ppDispatch) {
    if (!ppDispatch) return E_POINTER;
    *ppDispatch = nullptr;
    EnsureOwners();
    for (IOwnerInfo* owner : owners_) {
        if (!owner) continue;
        BSTR name;
        owner->get_OwnerName(&name);
        bool match = false;
        if (bstrOwnerName.empty()) {
            LONG synonym = 0;
            owner->get_Synonym(&synonym);
            match = synonym != 0 || name.empty();
        } else {
            match = name.view() == bstrOwnerName.view();
        }
        if (match) {
            return owner->QueryInterface(IDispatch::kIid, reinterpret_cast<void**>(ppDispatch));
        }
    }
    return S_OK;
}

}  // namespace vdata
