#pragma once
// The password scrambler of the policy file. Every stored password (the
// administrator's, each user's, each logon account's database password) is
// kept as a 34-byte block and a 32-bit pass key, the form the file has always
// had. This is obfuscation, not protection: anyone who can read the file and
// this code can recover the passwords. It keeps them from being read at a
// glance, nothing more; the file itself must be protected by its permissions.
#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "com/types.h"

namespace secman {

inline constexpr std::size_t kPasswordBlockBytes = 34;
// The block records the length in one byte and holds the text after it.
inline constexpr std::size_t kMaxPasswordBytes = 33;

using PasswordBlock = std::array<BYTE, kPasswordBlockBytes>;

struct ScrambledPassword {
    PasswordBlock block{};
    LONG key = 0;  // never 0: a stored key of 0 means that no password was set
};

// Why a password cannot be stored.
enum class PasswordFault {
    kNone,
    kTooLong,       // more than 33 bytes in CP932
    kNotEncodable,  // a character CP932 cannot hold (or a NUL)
};

// The text a block holds: the password in CP932, at most 33 bytes. Longer
// passwords are refused, never cut.
PasswordFault EncodePassword(std::string_view utf8, std::string* cp932);
// The user-facing text for a fault other than kNone.
const char* PasswordFaultText(PasswordFault fault);

// Scrambles CP932 text of at most 33 bytes; nullopt for longer text.
std::optional<ScrambledPassword> Scramble(std::string_view cp932);
// The CP932 text of a block; nullopt for a key that Scramble cannot make
// (0 among them) or a block that does not decode.
std::optional<std::string> Unscramble(const PasswordBlock& block, LONG key);

// Where the scrambler takes the local time its keys come from and the random
// numbers for the filler. Tests set fixed sources so that stored records are
// exact; an empty function restores the default (the system clock, a random
// generator seeded from the system).
struct ScramblerSources {
    std::function<std::tm()> localTime;
    std::function<std::uint32_t()> random;
};
void SetScramblerSources(ScramblerSources sources);

}  // namespace secman
