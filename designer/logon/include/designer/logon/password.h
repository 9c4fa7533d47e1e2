#pragma once
// The remembered password: the scrambled 34-byte block and its code that the
// control keeps in MemoryPassword and Memory, hosts store, and EncodePassword
// hands out. The scheme is the policy file's (secman/scrambler.h): its code
// carries the clock, so the same password never gives the same block twice in
// a row. Obfuscation only: whoever holds block and code can read the password.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "com/variant.h"

namespace designer {

inline constexpr std::size_t kPasswordBlockBytes = 34;

// Scrambles a password into the block and code. A password of more than 33
// CP932 bytes, or with a character CP932 cannot hold, is never cut:
// E_INVALIDARG, and block and code are left alone.
HRESULT ScramblePassword(std::string_view password, BYTE* block, LONG* code);
// The same, the block as a one-dimensional array of 34 VT_UI1 bytes.
HRESULT ScramblePassword(std::string_view password, VARIANT* block, LONG* code);
// A block as that array.
HRESULT PasswordBlockToVariant(const BYTE* block, VARIANT* out);
// The password of a block; false for a code the scrambler cannot make or a
// block that does not decode (`password` is then emptied).
bool UnscramblePassword(const BYTE* block, LONG code, std::string* password);

// Where the scrambler takes its clock and its random numbers; tests fix
// them, empty functions restore the system's.
void SetPasswordScramblerSources(std::function<std::tm()> localTime,
                                 std::function<std::uint32_t()> random);

}  // namespace designer
