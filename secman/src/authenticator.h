#pragma once
// Domain logon: whether a domain accepts a user's password. The policy asks
// it for users whose account names a domain, and for users it does not list,
// through its domain entries. The library's own authenticator asks PAM; tests
// put a double in its place.
#include <memory>
#include <string>
#include <string_view>

namespace secman {

class DomainAuthenticator {
  public:
    virtual ~DomainAuthenticator() = default;
    // True when the domain accepts the password of the user. Texts are UTF-8.
    virtual bool Accept(std::string_view user, std::string_view domain,
                        std::string_view password) = 0;
};

// The authenticator the policy asks; null restores the PAM authenticator.
void SetDomainAuthenticator(std::shared_ptr<DomainAuthenticator> authenticator);
std::shared_ptr<DomainAuthenticator> CurrentDomainAuthenticator();

// Settings of the PAM authenticator, machine-wide values of
// HKEY_LOCAL_MACHINE "Software\TOLQ\Vantor":
//   "PamService" the PAM service whose configuration checks domain users
//                (default "vantor"; /etc/pam.d/vantor, or PAM's "other"
//                configuration when there is no such file);
//   "PamUser"    how a user and a domain form the PAM user name: "%u" is the
//                user, "%d" the domain, "%%" a percent sign (default "%u@%d",
//                as SSSD and Kerberos name domain users; "%d\%u" suits
//                winbind, "%u" local accounts).
inline constexpr const char* kPamSettingsKey = "Software\\TOLQ\\Vantor";
inline constexpr const char* kPamServiceValue = "PamService";
inline constexpr const char* kPamUserValue = "PamUser";
inline constexpr const char* kDefaultPamService = "vantor";
inline constexpr const char* kDefaultPamUser = "%u@%d";

// The PAM user name of user in domain under format; empty when the user or
// domain is empty or holds a character that could name another principal
// ('@', '\', '/', control characters), or the format is unusable.
std::string PamUserName(std::string_view format, std::string_view user, std::string_view domain);

}  // namespace secman
