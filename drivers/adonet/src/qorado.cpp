/*
 * Implements the QorAdo COM methods over an Agent. Each request method checks its out pointer
 * (E_POINTER when null), takes the connected agent or answers ZAN_NOT_CONNECT, clears the last
 * error, delegates to the agent, and writes the driver result through the out parameter while the
 * HRESULT stays S_OK. Connections use the provider from CurrentProvider, which returns one
 * installed with UseProvider or else builds an ODBC provider from registry settings. Lists reach
 * the caller through PutList as one-dimensional arrays in VARIANTs.
 */
#include "qorado.h"

#include <mutex>

#include "adonet/provider.h"
#include "com/safearray.h"
#include "dbcommon/enums.h"
#include "frame/registry.h"
#include "settings/registry.h"
#include "sqlserver/odbcprovider.h"

namespace adonet {

namespace {

constexpr const char kSettingsKey[] = "Software\\TOLQ\\Vantor";
constexpr const char kDriverValue[] = "SqlServerOdbcDriver";
constexpr const char kBrowserValue[] = "SqlServerBrowser";
constexpr const char kQuoteChar[] = "\"";
// What Disconnect answers: the call always succeeds.
constexpr LONG kDisconnected = 1;

std::mutex& ProviderLock() {
    static std::mutex lock;
    return lock;
}
std::shared_ptr<sqlserver::Provider>& ChosenProvider() {
    static std::shared_ptr<sqlserver::Provider> provider;
    return provider;
}

// A list as the caller receives it: a new array, lower bound 0, in a VARIANT
// that says what it holds.
template <class T>
void PutList(VARIANT* out, VARTYPE vt, const std::vector<T>& values) {
    // The old content is cleared before the new array is made, so if the allocation fails the
    // VARIANT is left empty rather than holding its previous value.
    if (!out) return;
    VariantClear(out);
    // SafeArrayPtr owns the array until release hands it to the VARIANT, so a return before that
    // point frees it.
    SafeArrayPtr array(SafeArrayCreateVector(vt, 0, static_cast<ULONG>(values.size())));
    if (!array) return;
    for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
        if constexpr (std::is_same_v<T, std::string>) {
            BSTR value(values[static_cast<std::size_t>(i)]);
            SafeArrayPutElement(array.get(), &i, &value);
        } else {
            LONG value = values[static_cast<std::size_t>(i)];
            SafeArrayPutElement(array.get(), &i, &value);
        }
    }
    out->vt = static_cast<VARTYPE>(VT_ARRAY | vt);
    out->parray = array.release();
}

HRESULT Answer(LONG* out, LONG value) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}

}  // namespace

// Only the check for an installed provider runs under the lock; without one, the registry values
// are read and a new OdbcProvider is built on every call, and an empty or absent value keeps the
// OdbcSettings default.
std::shared_ptr<sqlserver::Provider> CurrentProvider() {
    {
        std::lock_guard guard(ProviderLock());
        if (ChosenProvider()) return ChosenProvider();
    }
    sqlserver::OdbcSettings settings;
    if (auto driver = RegGetString(HKEY_LOCAL_MACHINE, kSettingsKey, kDriverValue);
        driver && !driver->empty()) {
        settings.driver = *driver;
    }
    if (auto address = RegGetString(HKEY_LOCAL_MACHINE, kSettingsKey, kBrowserValue);
        address && !address->empty()) {
        settings.browserAddress = *address;
    }
    return std::make_shared<sqlserver::OdbcProvider>(std::move(settings));
}

void UseProvider(std::shared_ptr<sqlserver::Provider> provider) {
    std::lock_guard guard(ProviderLock());
    ChosenProvider() = std::move(provider);
}

HRESULT CQorAdo::Connect(const BSTR& bstrServer, const BSTR& bstrUserID, const BSTR& bstrPassword,
                         const BSTR& bstrOption, BSTR*, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    // A second Connect is refused while any agent exists, including one whose connect failed,
    // until Disconnect resets it; a database kind other than DB_SQLSERVER is refused as well.
    if (agent_ || kind_ != DB_SQLSERVER) return Answer(pfRet, ZAN_ERROR);
    // The agent exists before the connect attempt so that a failure's text stays readable through
    // GetError; it starts at kDefaultMaxStringLength and copies the current time-outs.
    agent_ = std::make_unique<Agent>(kDefaultMaxStringLength, timeouts_);
    sqlserver::Logon logon;
    logon.server = bstrServer.str();
    const std::string& user = bstrUserID.str();
    // Only the text before the first backslash is the user: "sa" stays "sa", and "sa\x" becomes
    // "sa".
    logon.user = user.substr(0, user.find('\\'));
    logon.password = bstrPassword.str();
    logon.connectTimeoutSeconds = agent_->timeouts.connect;
    logon.option = bstrOption.str();
    return Answer(pfRet, agent_->Connect(*CurrentProvider(), std::move(logon)));
}

HRESULT CQorAdo::Disconnect(LONG* pfRet) {
    // Destroying the agent also discards its last result and error text, so GetError then answers
    // ZAN_NOT_CONNECT.
    agent_.reset();
    return Answer(pfRet, kDisconnected);
}

HRESULT CQorAdo::DBInfo(LONG linfo, const BSTR& bstrName, VARIANT* pbstrInfo, LONG* plRet) {
    if (!plRet) return E_POINTER;
    if (agent_) agent_->ClearError();
    std::optional<std::vector<std::string>> lines;
    // Server enumeration needs no connection; a provider exception is kept as error text only when
    // an agent exists.
    if (linfo == ZAN_INFO_SERVER) {
        if (kind_ != DB_SQLSERVER) return Answer(plRet, ZAN_INVALID_PARAM);
        try {
            lines = ServerLines(*CurrentProvider());
        } catch (const std::exception& e) {
            return Answer(plRet, agent_ ? agent_->Keep(ZAN_ERROR, e.what()) : ZAN_ERROR);
        }
        PutList(pbstrInfo, VT_BSTR, *lines);
        return Answer(plRet, ZAN_OK);
    }
    const bool known = linfo == ZAN_INFO_OWNER || linfo == ZAN_INFO_TABLE ||
                       linfo == ZAN_INFO_COL || linfo == ZAN_INFO_INDEX || linfo == ZAN_INFO_KEY ||
                       linfo == ZAN_INFO_FKEY;
    if (!known) return Answer(plRet, ZAN_INVALID_PARAM);
    Agent* agent = Connected();
    if (!agent) return Answer(plRet, ZAN_NOT_CONNECT);
    try {
        const ZAN_RETURN_VALUE result = CatalogLines(*agent->connection(), linfo, bstrName.str(),
                                                     agent->timeouts.query, &lines);
        // When the request stores no array, the caller's VARIANT is left as it was.
        if (lines) PutList(pbstrInfo, VT_BSTR, *lines);
        return Answer(plRet, agent->Keep(result));
    } catch (const std::exception& e) {
        return Answer(plRet, agent->Keep(ZAN_ERROR, e.what()));
    }
}

HRESULT CQorAdo::get_DBKind(SHORT* pVal) {
    return frame::CopyOut(kind_, pVal);
}

HRESULT CQorAdo::put_DBKind(SHORT newVal) {
    kind_ = newVal;
    return S_OK;
}

HRESULT CQorAdo::put_ConnectTimeout(LONG newVal) {
    return SetTimeout(&Timeouts::connect, newVal);
}

HRESULT CQorAdo::put_QueryTimeout(LONG newVal) {
    return SetTimeout(&Timeouts::query, newVal);
}

HRESULT CQorAdo::put_UpdateTimeout(LONG newVal) {
    return SetTimeout(&Timeouts::update, newVal);
}

// Kept for the next connect, and given to the open connection at once.
HRESULT CQorAdo::SetTimeout(LONG Timeouts::*field, LONG seconds) {
    timeouts_.*field = seconds;
    if (agent_) {
        agent_->timeouts.*field = seconds;
        agent_->ClearError();
    }
    return S_OK;
}

HRESULT CQorAdo::get_MaxStringLength(LONG* pVal) {
    // Without an agent the answer is -1; a value put before Connect is not kept, since Connect
    // makes its agent with the default.
    return Answer(pVal, agent_ ? agent_->maxStringLength : -1);
}

HRESULT CQorAdo::put_MaxStringLength(LONG newVal) {
    if (agent_) agent_->maxStringLength = newVal;
    return S_OK;
}

HRESULT CQorAdo::QuerySQL(LONG lTransaction, const BSTR& bstrSQL, VARIANT* pvaBuffer,
                          VARIANT* pvColumn, VARIANT* pvType, VARIANT* pvScale, LONG* plRecNum,
                          LONG* plRet) {
    if (!plRet) return E_POINTER;
    Agent* agent = Connected();
    if (!agent) return Answer(plRet, ZAN_NOT_CONNECT);
    agent->ClearError();
    Description d;
    const ZAN_RETURN_VALUE result = agent->Query(lTransaction, bstrSQL.str(), &d);
    // The four lists and the count are written only on ZAN_OK; on failure the caller's VARIANTs
    // and count are untouched.
    if (result == ZAN_OK) {
        PutList(pvaBuffer, VT_I4, d.sizes);
        PutList(pvColumn, VT_BSTR, d.names);
        PutList(pvType, VT_I4, d.types);
        PutList(pvScale, VT_I4, d.scales);
        if (plRecNum) *plRecNum = d.count;
    }
    return Answer(plRet, result);
}

HRESULT CQorAdo::DirectSQL(const BSTR& bstrSQL, LONG* plRet) {
    if (!plRet) return E_POINTER;
    Agent* agent = Connected();
    if (!agent) return Answer(plRet, ZAN_NOT_CONNECT);
    agent->ClearError();
    // A direct statement runs with ZAN_TRCTL_AUTO and asks for no description.
    return Answer(plRet, agent->Query(ZAN_TRCTL_AUTO, bstrSQL.str(), nullptr));
}

HRESULT CQorAdo::Fetch(VARIANT* pvFetchData, LONG* plRet) {
    if (!plRet) return E_POINTER;
    Agent* agent = Connected();
    if (!agent) return Answer(plRet, ZAN_NOT_CONNECT);
    agent->ClearError();
    std::vector<std::string> row;
    const ZAN_RETURN_VALUE result = agent->Fetch(&row);
    // The row is written only while rows remain; ZAN_END and ZAN_NO_DATA leave the VARIANT
    // untouched.
    if (result == ZAN_CONTINUE) PutList(pvFetchData, VT_BSTR, row);
    return Answer(plRet, result);
}

HRESULT CQorAdo::Cancel(LONG* plRet) {
    if (!plRet) return E_POINTER;
    Agent* agent = Connected();
    if (!agent) return Answer(plRet, ZAN_NOT_CONNECT);
    agent->ClearError();
    return Answer(plRet, agent->Cancel());
}

HRESULT CQorAdo::Transact(LONG lKind, LONG* plRet) {
    if (!plRet) return E_POINTER;
    Agent* agent = Connected();
    if (!agent) return Answer(plRet, ZAN_NOT_CONNECT);
    agent->ClearError();
    return Answer(plRet, agent->Transact(lKind));
}

HRESULT CQorAdo::GetQuoteChar(BSTR* pbstrQuote, LONG* plRet) {
    if (!plRet) return E_POINTER;
    Agent* agent = Connected();
    if (!agent) return Answer(plRet, ZAN_NOT_CONNECT);
    agent->ClearError();
    if (pbstrQuote) *pbstrQuote = BSTR(kQuoteChar);
    return Answer(plRet, ZAN_OK);
}

// The flag is accepted and ignored.
HRESULT CQorAdo::SetLockFlag(LONG) {
    return S_OK;
}

// The text of the last failure, also after a failed Connect.
HRESULT CQorAdo::GetError(LONG dwInfo, BSTR* bstrError, LONG* plRet) {
    if (!plRet) return E_POINTER;
    if (!agent_) return Answer(plRet, ZAN_NOT_CONNECT);
    // Any request other than ZAN_ERR_GET gets an empty text; the answer is the agent's last kept
    // result.
    if (bstrError) *bstrError = dwInfo == ZAN_ERR_GET ? BSTR(agent_->errorText()) : BSTR();
    return Answer(plRet, agent_->lastResult());
}

FRAME_REGISTER_CLASS_BOTH(CQorAdo, "QorAdo");
FRAME_TYPE_LIBRARY(LIBID_QorApi4AdoNetLib, "QorApi4AdoNetLib", 1, 0);

}  // namespace adonet
