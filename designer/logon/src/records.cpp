// The logon records and the connect option's key rule.
#include "designer/logon/records.h"

#include <algorithm>

#include "text/ascii.h"
#include "text/connectiontext.h"

namespace designer {

void CBasicLoginAttributes::SetServerUserPassword(const BSTR& newServer, const BSTR* newUser,
                                                  const BSTR* newPassword) {
    server = newServer;
    // A null user or password pointer keeps the current value, while the server is always
    // replaced.
    if (newUser) userId = *newUser;
    if (newPassword) password = *newPassword;
}

HRESULT CBasicLoginAttributes::WriteBasic(ILogonInfo* info) const {
    if (!info) return E_POINTER;
    // Stops at the first failing put: later fields are not written, and its error is returned.
    HRESULT hr = info->put_Server(server);
    if (SUCCEEDED(hr)) hr = info->put_UserID(userId);
    if (SUCCEEDED(hr)) hr = info->put_Password(password);
    if (SUCCEEDED(hr)) hr = info->put_ConnectOption(connectOption);
    return hr;
}

std::string CBasicLoginAttributes::OptionValue(std::string_view key) const {
    return ConnectOptionValue(connectOption.view(), key);
}

bool CBasicLoginAttributes::IsTrustedConnection() const {
    // An empty option is not trusted without being parsed; the "Yes" is matched without regard to
    // case.
    return !connectOption.empty() && EqualsAsciiNoCase(OptionValue(kTrustedKey), "Yes");
}

HRESULT CLoginAttributes::WriteFull(ILogonInfo* info) const {
    // WriteBasic returns E_POINTER for a null info, so no later put is reached through a null
    // pointer.
    HRESULT hr = WriteBasic(info);
    if (SUCCEEDED(hr)) hr = info->put_RDBKind(static_cast<RDB_KIND>(rdbKind));
    if (SUCCEEDED(hr)) hr = info->put_AccountName(accountName);
    if (SUCCEEDED(hr)) hr = info->put_ConnectionID(connectionId);
    if (SUCCEEDED(hr)) hr = info->put_RDBDir(rdbDir);
    if (SUCCEEDED(hr)) hr = info->put_RDBWorkFile(rdbWorkFile);
    if (SUCCEEDED(hr)) hr = info->put_RDBSchema(rdbSchema);
    return hr;
}

void CLoginAttributes::CopyWithoutPassword(const CLoginAttributes& from) {
    // The assignment overwrites every member, so the password is held aside and put back.
    const BSTR kept = password;
    *this = from;
    password = kept;
}

std::string ConnectOptionValue(std::string_view option, std::string_view key) {
    // An empty key never matches and gives an empty value.
    if (key.empty()) return {};
    for (const ConnectionPair& pair : ConnectionPairs(option)) {
        if (!IsConnectionKey(pair.key, key)) continue;
        std::string_view value =
            pair.whole.substr(std::min(pair.key.size() + 1, pair.whole.size()));
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        if (value.empty() || value.front() != '{') {
            while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
            return std::string(value);
        }
        // A value in braces, as ConnectionValue wrote it: "}}" stands for "}".
        std::string out;
        for (std::size_t i = 1; i < value.size(); ++i) {
            if (value[i] == '}') {
                if (i + 1 < value.size() && value[i + 1] == '}') {
                    out += '}';
                    ++i;
                    continue;
                }
                // A single '}' ends the value, and text after it is ignored; a value with no
                // closing brace runs to the pair's end. Example: "{a}}b}x" gives "a}b".
                break;
            }
            out += value[i];
        }
        return out;
    }
    return {};
}

std::string MakeConnectOption(bool trusted, std::string_view database) {
    // Appended piece by piece: GCC 12 misreads a chain of + on std::string
    // as an overlapping copy (-Wrestrict) in optimised builds. The name is a
    // value of its own: a separator or a brace in it adds no key.
    std::string option(CBasicLoginAttributes::kTrustedKey);
    option += '=';
    option += trusted ? "Yes" : "No";
    option += ';';
    option += CBasicLoginAttributes::kDatabaseKey;
    option += '=';
    // An empty database name still writes its key, with nothing between the '=' and the ';'.
    if (!database.empty()) option += ConnectionValue(database);
    option += ';';
    return option;
}

}  // namespace designer
