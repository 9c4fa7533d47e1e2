#pragma once
// Passwords as the policy's accounts keep them: the text a caller gives is
// checked, scrambled into a block with its pass key, and compared byte for
// byte with what a block holds.
#include <optional>
#include <string>

#include "com/bstr.h"
#include "com/guid.h"
#include "secman/scrambler.h"

namespace secman {

// The CP932 text a block will hold for password. A password that cannot be
// stored (over 33 bytes in CP932, or a character CP932 cannot hold) leaves
// error information naming the class (its interface and ProgID) and answers
// false.
bool StorablePassword(const BSTR& password, REFIID iid, const char* source, std::string* cp932);

// The scrambled form of a password, or nullopt as StorablePassword refuses it.
std::optional<ScrambledPassword> ScramblePassword(const BSTR& password, REFIID iid,
                                                  const char* source);

// True when the block holds exactly the CP932 bytes of password. A key of 0
// (no password ever set) or one the scrambler cannot have made matches
// nothing, the empty password included.
bool PasswordMatches(const PasswordBlock& block, LONG key, const BSTR& password);

// The text a block holds; an empty text for a block that does not decode.
BSTR PasswordText(const PasswordBlock& block, LONG key);

}  // namespace secman
