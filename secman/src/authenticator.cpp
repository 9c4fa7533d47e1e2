// Domain logon through PAM: the user is authenticated and the account
// checked (expired, locked, not allowed here), and nothing else: no session
// is opened and no credentials are kept.
#include "authenticator.h"

#include <security/pam_appl.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "settings/registry.h"

namespace secman {

namespace {

// A character that could make the PAM user name another principal than the
// one the format builds, or that no account name holds.
bool Unsafe(std::string_view text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F || c == '@' || c == '\\' || c == '/') return true;
    }
    return false;
}

// Answers the password to prompts that do not echo; any other prompt fails
// the conversation, so that the password is never shown and nothing else is
// guessed. Messages are ignored.
int Converse(int count, const struct pam_message** messages, struct pam_response** responses,
             void* data) {
    *responses = nullptr;
    if (count <= 0 || count > PAM_MAX_NUM_MSG) return PAM_CONV_ERR;
    auto* answers = static_cast<struct pam_response*>(
        std::calloc(static_cast<std::size_t>(count), sizeof(struct pam_response)));
    if (!answers) return PAM_BUF_ERR;
    auto discard = [&](int status) {
        for (int k = 0; k < count; ++k) {
            if (answers[k].resp) {
                std::memset(answers[k].resp, 0, std::strlen(answers[k].resp));
                std::free(answers[k].resp);
            }
        }
        std::free(answers);
        return status;
    };
    const std::string& password = *static_cast<const std::string*>(data);
    for (int i = 0; i < count; ++i) {
        int style = messages[i]->msg_style;
        if (style == PAM_ERROR_MSG || style == PAM_TEXT_INFO) continue;
        if (style != PAM_PROMPT_ECHO_OFF) return discard(PAM_CONV_ERR);
        answers[i].resp = ::strdup(password.c_str());
        if (!answers[i].resp) return discard(PAM_BUF_ERR);
    }
    *responses = answers;
    return PAM_SUCCESS;
}

class PamAuthenticator final : public DomainAuthenticator {
  public:
    bool Accept(std::string_view user, std::string_view domain,
                std::string_view password) override {
        std::string service =
            RegGetString(HKEY_LOCAL_MACHINE, kPamSettingsKey, kPamServiceValue).value_or("");
        if (service.empty()) service = kDefaultPamService;
        std::string format =
            RegGetString(HKEY_LOCAL_MACHINE, kPamSettingsKey, kPamUserValue).value_or("");
        if (format.empty()) format = kDefaultPamUser;
        std::string pamUser = PamUserName(format, user, domain);
        if (pamUser.empty() || service.find('/') != std::string::npos) return false;

        std::string secret(password);
        struct pam_conv conv = {&Converse, &secret};
        pam_handle_t* handle = nullptr;
        int status = ::pam_start(service.c_str(), pamUser.c_str(), &conv, &handle);
        if (status == PAM_SUCCESS) {
            status = ::pam_authenticate(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
        }
        if (status == PAM_SUCCESS) status = ::pam_acct_mgmt(handle, PAM_SILENT);
        if (handle) ::pam_end(handle, status);
        std::fill(secret.begin(), secret.end(), '\0');
        return status == PAM_SUCCESS;
    }
};

std::mutex& Guard() {
    static std::mutex m;
    return m;
}
std::shared_ptr<DomainAuthenticator>& Installed() {
    static std::shared_ptr<DomainAuthenticator> a;
    return a;
}

}  // namespace

std::string PamUserName(std::string_view format, std::string_view user, std::string_view domain) {
    if (user.empty() || domain.empty() || Unsafe(user) || Unsafe(domain)) return {};
    std::string out;
    bool named = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (++i == format.size()) return {};
        switch (format[i]) {
            case 'u':
                out += user;
                named = true;
                break;
            case 'd':
                out += domain;
                break;
            case '%':
                out += '%';
                break;
            default:
                return {};
        }
    }
    // A format without the user would check every user as one principal.
    return named ? out : std::string();
}

void SetDomainAuthenticator(std::shared_ptr<DomainAuthenticator> authenticator) {
    std::lock_guard lock(Guard());
    Installed() = std::move(authenticator);
}

std::shared_ptr<DomainAuthenticator> CurrentDomainAuthenticator() {
    std::lock_guard lock(Guard());
    if (!Installed()) Installed() = std::make_shared<PamAuthenticator>();
    return Installed();
}

}  // namespace secman
