#pragma once
// The logon records: what one logon carries (server, user, password, connect
// option, and for NEC servers the RDB fields), the automatic logon and the
// remembered logon of the control; and the connect option's key rule.
#include <string>
#include <string_view>

#include "core/logoninfo.h"

namespace designer {

class CBasicLoginAttributes {
  public:
    virtual ~CBasicLoginAttributes() = default;

    // Assigns the three; a null user or password leaves that one unchanged.
    void SetServerUserPassword(const BSTR& newServer, const BSTR* newUser, const BSTR* newPassword);
    // Server, UserID, Password, ConnectOption, in this order.
    HRESULT WriteBasic(ILogonInfo* info) const;

    // The value of a key in the connect option (ConnectOptionValue).
    std::string OptionValue(std::string_view key) const;
    // "Trusted_Connection" is "Yes" without regard to case.
    bool IsTrustedConnection() const;
    std::string Database() const { return OptionValue(kDatabaseKey); }

    static constexpr std::string_view kTrustedKey = "Trusted_Connection";
    static constexpr std::string_view kDatabaseKey = "database";

    BSTR server;
    BSTR userId;
    BSTR password;
    BSTR connectOption;
};

class CLoginAttributes : public CBasicLoginAttributes {
  public:
    CBasicLoginAttributes Base() const { return *this; }
    // The base fields, then RDBKind, AccountName, ConnectionID, RDBDir,
    // RDBWorkFile and RDBSchema.
    HRESULT WriteFull(ILogonInfo* info) const;
    // Every field of another record but its password.
    void CopyWithoutPassword(const CLoginAttributes& from);

    SHORT rdbKind = -1;  // RDB_NONE
    BSTR accountName;
    BSTR connectionId;
    BSTR rdbDir;
    BSTR rdbWorkFile;
    BSTR rdbSchema;
};

// The value of a key in a connect option ("key=value;" pairs, a value in
// braces when it holds a separator): the first pair of that key (ASCII case
// ignored), blanks trimmed, braces taken off. Empty when the key is absent.
std::string ConnectOptionValue(std::string_view option, std::string_view key);

// The connect option the SQL Server dialog builds; the database name is a
// connection-text value (see ConnectionValue).
std::string MakeConnectOption(bool trusted, std::string_view database);

}  // namespace designer
