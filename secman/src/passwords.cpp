/*
 * Joins the CP932 encoder and the scrambler to COM error reporting. A refused password leaves
 * error information with its fault text and E_INVALIDARG. Matching compares raw CP932 bytes, so
 * any decode or encode failure is a mismatch.
 */
#include "passwords.h"

#include "com/errorinfo.h"
#include "text/encoding.h"

namespace secman {

bool StorablePassword(const BSTR& password, REFIID iid, const char* source, std::string* cp932) {
    PasswordFault fault = EncodePassword(password.view(), cp932);
    if (fault == PasswordFault::kNone) return true;
    ReportError(iid, source, PasswordFaultText(fault), E_INVALIDARG);
    return false;
}

std::optional<ScrambledPassword> ScramblePassword(const BSTR& password, REFIID iid,
                                                  const char* source) {
    std::string bytes;
    if (!StorablePassword(password, iid, source, &bytes)) return std::nullopt;
    return Scramble(bytes);
}

bool PasswordMatches(const PasswordBlock& block, LONG key, const BSTR& password) {
    std::optional<std::string> stored = Unscramble(block, key);
    if (!stored) return false;
    std::string given;
    if (EncodePassword(password.view(), &given) != PasswordFault::kNone) return false;
    return given == *stored;
}

BSTR PasswordText(const PasswordBlock& block, LONG key) {
    if (std::optional<std::string> stored = Unscramble(block, key)) {
        if (std::optional<std::string> text = Cp932ToUtf8(*stored)) return BSTR(std::move(*text));
    }
    // Every failure ends here, so a caller cannot tell it from an empty password.
    return BSTR("");
}

}  // namespace secman
