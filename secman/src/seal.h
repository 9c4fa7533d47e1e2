#pragma once
// The policy file's seal: a keyed check (HMAC-SHA-256) over every element of
// the file, kept in a stream of its own beside the records. Every save writes
// it, every load checks it; a file without it or with a wrong one is refused.
//
// The key is the machine's: made at random by the first save and kept in the
// machine-wide settings, which the administrator's tool writes and clients
// read. The seal catches any change of the file by someone who cannot read
// that key (a damaged copy, a file edited on a share, bits flipped on purpose
// or not); it does not stop anyone who can read the machine settings from
// sealing a file of their own, and it does not hide the file's contents.
#include <string>

#include "storage/storage.h"

namespace secman {

// The seal stream's name; no data source may take it.
inline constexpr char kSealStream[] = "QorSeal";

enum class SealCheck { kSound, kMissing, kWrong, kNoKey };

// Writes the seal of everything else in the storage. Makes the machine's key
// when there is none yet.
HRESULT WriteSeal(IStorage* stg);
// Checks the storage's seal.
SealCheck CheckSeal(IStorage* stg);
// The user-facing text for a check other than kSound.
std::string SealFaultText(SealCheck check);

}  // namespace secman
