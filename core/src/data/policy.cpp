// The security policy of the data object: the policy file that applies, the
// user's logon through it and the values it gives the connect, the named
// alias set, the rights clients ask about, the managing server, web-service
// mode and the record limit.
//
// Loading fails closed: a policy that is named but cannot be opened, loaded or
// found refuses the connect before the driver is asked for anything.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "api/arrays.h"
#include "api/messages.h"
#include "com/classtable.h"
#include "com/errorinfo.h"
#include "data/aliasterms.h"
#include "data/vantordata.h"
#include "frame/persist.h"
#include "secman/guids.h"
#include "storage/storage.h"
#include "text/connectiontext.h"

namespace vdata {

namespace {

// Read, transacted, deny-write: others may read the file meanwhile, nobody
// may change it under us.
constexpr DWORD kPolicyOpenMode = STGM_READ | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE;

std::string OpenCause(HRESULT hr) {
    if (hr == STG_E_FILENOTFOUND || hr == STG_E_PATHNOTFOUND) return "ファイルがありません。";
    if (hr == STG_E_SHAREVIOLATION || hr == STG_E_LOCKVIOLATION) {
        return "ほかのプロセスが書き込み中です。";
    }
    if (hr == STG_E_ACCESSDENIED) return "読み取りが許可されていません。";
    if (hr == STG_E_FILEALREADYEXISTS || hr == STG_E_INVALIDHEADER) {
        return "ポリシーファイルの形式ではありません。";
    }
    return "ファイルが壊れています。";
}

// The text the policy object left for a failed load, else a general one.
std::string LoadCause() {
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) == S_OK && info) {
        BSTR text;
        info->GetDescription(&text);
        if (!text.empty()) return text.str();
    }
    return "読み込めません。";
}

// The connection text without its password-like pairs; braced values are
// kept whole, so no part of one is read as a pair.
std::string WithoutPasswordKeys(std::string_view text) {
    return WithoutPassword(text, std::string::npos);
}

BSTR PolicyText(IUserPolicy* policy, HRESULT (IUserPolicy::*get)(BSTR*)) {
    BSTR value;
    (policy->*get)(&value);
    return value.is_null() ? BSTR("") : value;
}

// A column of an alias set as one key.
std::string TermColumn(const AliasTerm& t) {
    std::string key = t.owner.str();
    key += '\0';
    key += t.table.view();
    key += '\0';
    key += t.column.view();
    return key;
}

LONG PolicyFlag(IUserPolicy* policy, HRESULT (IUserPolicy::*test)(LONG*)) {
    LONG value = 0;
    if (policy) (policy->*test)(&value);
    return value;
}

}  // namespace

// -- opening the policy file --

bool CVantorData::OpenPolicyFile(std::string* cause) {
    cause->clear();
    if (policyFile_.empty() && aliasPolicyFile_.empty()) return false;
    policy_ = nullptr;
    if (webServiceMode_) return false;
    const bool own = !policyFile_.empty();
    const std::string path = own ? policyFile_.str() : aliasPolicyFile_.str();
    const bool managed = own ? policyFileManaged_ : aliasFileManaged_;
    auto fail = [&](const std::string& why) {
        *cause = "ポリシーファイル \"" + path + "\" を開けません。" + why;
        return false;
    };
    // A server's answer names the file whole: a relative path would depend on
    // where this process happens to run.
    if (managed && !std::filesystem::path(path).is_absolute()) {
        return fail("絶対パスではありません。");
    }
    ComPtr<IDBPolicy> policy;
    if (FAILED(CoCreateInstance(CLSID_DBPolicy, &policy)) || !policy) {
        return fail("セキュリティポリシーの部品を作成できません。");
    }
    ComPtr<IPersistStorage> persist = policy.As<IPersistStorage>();
    if (!persist) return fail("セキュリティポリシーの部品を作成できません。");
    persist->InitNew(nullptr);
    ComPtr<IStorage> root;
    const HRESULT opened = StgOpenStorage(path.c_str(), nullptr, kPolicyOpenMode, nullptr, 0,
                                          reinterpret_cast<IStorage**>(root.put_void()));
    if (FAILED(opened) || !root) return fail(OpenCause(opened));
    SetErrorInfo(0, nullptr);
    if (FAILED(persist->Load(root.get()))) return fail(LoadCause());
    policy_ = policy;
    return true;
}

LONG CVantorData::DenyLogon(const std::string& cause) {
    BSTR text;
    ErrorText(ZAN_LOGON_DENIED, &text);
    const std::string whole = cause.empty() ? text.str() : text.str() + "\r\n" + cause;
    {
        std::lock_guard lock(errorLock_);
        lastErrorText_ = BSTR(whole);
    }
    if (dispMessage_) qorapi::ShowMessage(whole, MessageIcon::Warning);
    return ZAN_LOGON_DENIED;
}

// -- the policy steps of connecting --

LONG CVantorData::PolicyBeforeConnect(ILogonInfo* logon, LogonValues* v) {
    pendingAliasPolicy_ = nullptr;
    if (!managingRefusal_.empty()) return DenyLogon(managingRefusal_);
    if (!policyFile_.empty() && !webServiceMode_) {
        std::string cause;
        if (!OpenPolicyFile(&cause)) {
            policy_ = nullptr;
            return DenyLogon(cause);
        }
        ComPtr<IDispatch> d;
        LONG ok = 0;
        SetErrorInfo(0, nullptr);
        policy_->LoginUser(v->server, v->user, v->password, d.put(), &ok);
        ComPtr<IUserPolicy> user = d.As<IUserPolicy>();
        // A logon that answers without a policy has nothing to connect with;
        // a cause the policy gives (a policy it cannot apply) is shown.
        if (!ok || !user) {
            policy_ = nullptr;
            ComPtr<IErrorInfo> info;
            BSTR cause;
            if (GetErrorInfo(0, info.put()) == S_OK && info) info->GetDescription(&cause);
            return DenyLogon(cause.str());
        }
        DBKindEnum kind = qorDB_NONE;
        policy_->GetDataSourceDBKind(v->server, &kind);
        if (static_cast<DB_KIND>(kind) != dbKind_ &&
            FAILED(put_DBKind(static_cast<DB_KIND>(kind)))) {
            policy_ = nullptr;
            return DenyLogon("データソース \"" + v->server.str() + "\" のデータベースの種類 (" +
                             std::to_string(kind) + ") に切り替えられません。");
        }
        const std::string server = PolicyText(user.get(), &IUserPolicy::get_Server).str();
        const std::size_t feed = server.find('\n');
        v->server = BSTR(server.substr(0, feed));
        api_->put_WebService(feed == std::string::npos ? BSTR("") : BSTR(server.substr(feed + 1)));
        v->user = PolicyText(user.get(), &IUserPolicy::get_UserID);
        v->password = PolicyText(user.get(), &IUserPolicy::get_Password);
        v->option = PolicyText(user.get(), &IUserPolicy::get_ConnectOption);
        if (dbKind_ == DB_NEC) {
            v->accountName = PolicyText(user.get(), &IUserPolicy::get_AccountName);
            v->connectionId = PolicyText(user.get(), &IUserPolicy::get_ConnectionID);
            v->rdbDir = PolicyText(user.get(), &IUserPolicy::get_RDBDir);
            v->rdbWorkFile = PolicyText(user.get(), &IUserPolicy::get_RDBWorkFile);
            v->rdbSchema = PolicyText(user.get(), &IUserPolicy::get_RDBSchema);
            RDBKindEnum rdb = qorRDB_NONE;
            user->get_RDBKind(&rdb);
            v->rdbKind = static_cast<RDB_KIND>(rdb);
        }
        userPolicy_ = user;
    } else if (dbKind_ == DB_NEC) {
        logon->get_AccountName(&v->accountName);
        logon->get_ConnectionID(&v->connectionId);
        logon->get_RDBDir(&v->rdbDir);
        logon->get_RDBWorkFile(&v->rdbWorkFile);
        logon->get_RDBSchema(&v->rdbSchema);
        logon->get_RDBKind(&v->rdbKind);
    }

    // The alias set is found before the driver connect, so that a set that
    // cannot be had refuses the connect without reaching the database.
    if (!moduleSettingsRead_) LoadModuleSettings();
    if (!aliasPolicyFile_.empty() && !aliasSetName_.empty() && !webServiceMode_) {
        std::string cause;
        pendingAliasPolicy_ = AliasSetPolicy(&cause);
        if (!pendingAliasPolicy_) {
            userPolicy_ = nullptr;
            policy_ = nullptr;
            return DenyLogon(cause);
        }
    }
    return ZAN_OK;
}

// The named alias set replaces only the alias set of a logged-on user: the
// user keeps the tables, rights and record limit of the logon, and the data
// source's fixed conditions are added to a copy of the named set. Without a
// logon the set's own policy applies.
ComPtr<IUserPolicy> CVantorData::AliasSetPolicy(std::string* cause) {
    ComPtr<IUserPolicy> logon = userPolicy_;
    if (!OpenPolicyFile(cause)) return nullptr;
    ComPtr<IDispatch> d;
    LONG ok = 0;
    policy_->OpenAlias(aliasSetName_, d.put(), &ok);
    ComPtr<IUserPolicy> opened = d.As<IUserPolicy>();
    const std::string file = policyFile_.empty() ? aliasPolicyFile_.str() : policyFile_.str();
    if (!ok || !opened) {
        *cause = "ポリシーファイル \"" + file + "\" にエイリアス \"" + aliasSetName_.str() +
                 "\" がありません。";
        return nullptr;
    }
    if (!logon) return opened;

    opened->GetAliasInfo(d.put());
    ComPtr<IAliasOwnerArrayInfo> named = d.As<IAliasOwnerArrayInfo>();
    ComPtr<IAliasOwnerArrayInfo> copy;
    ok = 0;
    if (!named || FAILED(CoCreateInstance(CLSID_AliasOwnerArrayInfo, &copy)) || !copy ||
        FAILED(copy->Copy(named.get(), &ok)) || !ok) {
        *cause = "エイリアス \"" + aliasSetName_.str() + "\" を読み込めません。";
        return nullptr;
    }
    // The logon's alias set is a copy of the data source's set with the fixed
    // conditions appended column by column: the terms past the set's own are
    // the data source's.
    logon->GetAliasInfo(d.put());
    if (ComPtr<IAliasOwnerArrayInfo> logonSet = d.As<IAliasOwnerArrayInfo>()) {
        BSTR sourceSetName;
        logonSet->get_AliasName(&sourceSetName);
        policy_->GetAliasInfo(sourceSetName, d.put());
        // The set's own terms per column, counted in one walk.
        std::unordered_map<std::string, LONG> own;
        if (ComPtr<IAliasOwnerArrayInfo> sourceSet = d.As<IAliasOwnerArrayInfo>()) {
            ForEachAliasTerm(sourceSet.get(), [&](const AliasTerm& t) { ++own[TermColumn(t)]; });
        }
        ForEachAliasTerm(logonSet.get(), [&](const AliasTerm& t) {
            const auto found = own.find(TermColumn(t));
            if (found != own.end() && t.index < found->second) return;
            LONG added = 0;
            copy->AddCondition(t.owner, t.table, t.column, t.andOr, t.open, t.close, t.op, t.param,
                               &added);
        });
    }
    // The logon's own policy object keeps its tables, rights and limit; a
    // failed connect leaves it unused.
    logon->SetAliasInfo(copy.get());
    return logon;
}

void CVantorData::WriteBackPolicy(ILogonInfo* logon) {
    if (policyFile_.empty() || webServiceMode_ || !userPolicy_) return;
    RDBKindEnum rdb = qorRDB_NONE;
    userPolicy_->get_RDBKind(&rdb);
    logon->put_RDBKind(static_cast<RDB_KIND>(rdb));
    logon->put_AccountName(PolicyText(userPolicy_.get(), &IUserPolicy::get_AccountName));
    logon->put_ConnectionID(PolicyText(userPolicy_.get(), &IUserPolicy::get_ConnectionID));
    logon->put_RDBDir(PolicyText(userPolicy_.get(), &IUserPolicy::get_RDBDir));
    logon->put_RDBWorkFile(PolicyText(userPolicy_.get(), &IUserPolicy::get_RDBWorkFile));
    logon->put_RDBSchema(PolicyText(userPolicy_.get(), &IUserPolicy::get_RDBSchema));
    // The completed connection text goes back without any password the data
    // source put in it: the caller keeps and shows what it is given.
    BSTR completed;
    if (SUCCEEDED(api_->get_ConnectionString(&completed)) && !completed.empty()) {
        logon->put_Server(BSTR(WithoutPasswordKeys(completed.view())));
    }
}

bool CVantorData::PolicyAfterConnect() {
    if (pendingAliasPolicy_) {
        userPolicy_ = pendingAliasPolicy_;
        pendingAliasPolicy_ = nullptr;
    }
    if (webServiceMode_ && LoadWebServicePolicy() == WebPolicy::Malformed) return false;
    if (userPolicy_) {
        LONG records = 0;
        userPolicy_->get_MaxRecords(&records);
        maxRecord_ = records;
        api_->put_MaxRecord(records);
    }
    return true;
}

// -- properties --

HRESULT CVantorData::get_PolicyFile(BSTR* pVal) {
    return frame::CopyOut(policyFile_, pVal);
}

HRESULT CVantorData::put_PolicyFile(const BSTR& newVal) {
    policyFile_ = newVal.is_null() ? BSTR("") : newVal;
    policyFileManaged_ = false;
    return S_OK;
}

HRESULT CVantorData::get_WebService(BSTR* pVal) {
    return frame::CopyOut(webService_, pVal);
}

HRESULT CVantorData::put_WebService(const BSTR& newVal) {
    webService_ = newVal.is_null() ? BSTR("") : newVal;
    webServiceMode_ = webService_.empty() ? 0 : 1;
    if (api_) api_->put_WebService(webService_);
    return S_OK;
}

HRESULT CVantorData::get_MaxRecord(LONG* pVal) {
    return frame::CopyOut(maxRecord_, pVal);
}

HRESULT CVantorData::put_MaxRecord(LONG newVal) {
    maxRecord_ = newVal;
    if (api_) api_->put_MaxRecord(newVal);
    return S_OK;
}

// -- questions of the clients --

HRESULT CVantorData::GetDataSourceList(VARIANT* pValData, LONG* plRet) {
    if (!plRet) return E_POINTER;
    std::string cause;
    if (!OpenPolicyFile(&cause)) {
        policy_ = nullptr;
        *plRet = -1;
        return S_OK;
    }
    LONG count = 0;
    policy_->GetDataSourceNum(&count);
    std::vector<BSTR> names(static_cast<std::size_t>(std::max<LONG>(count, 0)));
    for (std::size_t i = 0; i < names.size(); ++i) {
        policy_->GetDataSourceName(static_cast<LONG>(i), &names[i]);
    }
    policy_ = nullptr;
    if (pValData)
        qorapi::PutVector<BSTR>(pValData, VT_BSTR, names.size(),
                                [&](std::size_t i) { return names[i]; });
    *plRet = 0;
    return S_OK;
}

bool CVantorData::Useable(const BSTR& owner, const BSTR& table) {
    if (!userPolicy_ || webServiceMode_ || owner.view() == commandOwnerName_.view()) return true;
    LONG allowed = 0;
    userPolicy_->IsUseable(owner, table, &allowed);
    return allowed != 0;
}

HRESULT CVantorData::IsUseable(const BSTR& bstrOwner, const BSTR& bstrTable, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = Useable(bstrOwner, bstrTable) ? 1 : 0;
    return S_OK;
}

HRESULT CVantorData::IsUpdateVantor(LONG* pfRet) {
    return frame::CopyOut(PolicyFlag(userPolicy_.get(), &IUserPolicy::IsUpdateRecord), pfRet);
}

HRESULT CVantorData::IsInsertVantor(LONG* pfRet) {
    return frame::CopyOut(PolicyFlag(userPolicy_.get(), &IUserPolicy::IsInsertRecord), pfRet);
}

HRESULT CVantorData::IsDeleteVantor(LONG* pfRet) {
    return frame::CopyOut(PolicyFlag(userPolicy_.get(), &IUserPolicy::IsDeleteRecord), pfRet);
}

HRESULT CVantorData::IsAutoMacroMode(LONG* pfRet) {
    return frame::CopyOut(PolicyFlag(userPolicy_.get(), &IUserPolicy::get_AutoMacro), pfRet);
}

HRESULT CVantorData::IsHideDBTree(LONG* pfRet) {
    return frame::CopyOut(PolicyFlag(userPolicy_.get(), &IUserPolicy::get_HideDBTree), pfRet);
}

HRESULT CVantorData::CanEditSQL(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = !userPolicy_ || PolicyFlag(userPolicy_.get(), &IUserPolicy::get_NotEditSQL) == 0;
    return S_OK;
}

HRESULT CVantorData::IsUsedAlias(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = !aliasPolicyFile_.empty() || !policyFile_.empty() ? 1 : 0;
    return S_OK;
}

// The managing server's answer chooses the policy: a file and an alias set
// name the set to apply after connecting, a file alone becomes the policy
// file. The server is reached through the API object's exchange, whose peer
// is checked.
HRESULT CVantorData::SetManagingServer(const BSTR& bstrServer, BSTR* pbstrManagingFile) {
    if (!pbstrManagingFile) return E_POINTER;
    *pbstrManagingFile = BSTR("");
    if (!api_) return S_OK;
    BSTR file, alias;
    LONG error = 0;
    const HRESULT asked = api_->SetManagingServer(bstrServer, &file, &alias, &error);
    managingRefusal_.clear();
    if (asked == S_FALSE) {
        // A server that is there but could not be trusted or heard names no
        // policy, and connecting without one would admit everything.
        managingRefusal_ = "管理サーバー \"" + bstrServer.str() + "\" の応答を確認できません。" +
                           (error == EACCES ? std::string("ほかのユーザーのサーバーです。")
                                            : std::string(std::strerror(static_cast<int>(error))));
        return S_OK;
    }
    if (FAILED(asked) || file.empty()) return S_OK;
    if (!alias.empty()) {
        aliasPolicyFile_ = file;
        aliasFileManaged_ = true;
        aliasSetName_ = alias;
        return S_OK;
    }
    policyFile_ = file;
    policyFileManaged_ = true;
    *pbstrManagingFile = file;
    return S_OK;
}

}  // namespace vdata
