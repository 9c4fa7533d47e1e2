/*
 * Turns a password's CP932 bytes into a fixed-size block and back again. Scramble makes a pass key
 * from the clock and a random source, and lays out a length byte, the bytes and random padding. It
 * then XORs each byte with a key-derived xorshift sequence and rotates the result. Unscramble
 * rebuilds the same sequence and rotation from the key alone and undoes both. The clock and random
 * source come from replaceable sources read under one lock.
 */
#include "secman/scrambler.h"

#include <mutex>
#include <random>

#include "text/encoding.h"

namespace secman {

namespace {

// Layout of a pass key: a fixed tag in the top four bits (so that no key is
// 0), eleven random bits, and the second of the local day in the low 17 bits.
constexpr std::uint32_t kKeyTag = 0xA0000000u;
constexpr std::uint32_t kKeyTagMask = 0xF0000000u;
// Example: at 01:02:03 the second is 3723, and random value r gives the key 0xA0000000 | (r &
// 0x7FF) << 17 | 3723.
constexpr unsigned kKeyRandomShift = 17;
constexpr std::uint32_t kKeyRandomMask = 0x7FFu;
constexpr std::uint32_t kKeySecondMask = 0x1FFFFu;
constexpr std::uint32_t kSecondsPerDay = 86400;

std::tm SystemLocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::uint32_t SystemRandom() {
    thread_local std::mt19937 engine{std::random_device{}()};
    return static_cast<std::uint32_t>(engine());
}

std::mutex& SourcesLock() {
    static std::mutex lock;
    return lock;
}
ScramblerSources& Sources() {
    static ScramblerSources sources;
    return sources;
}

// Copies the sources under the lock, so a caller works from a snapshot that a later
// SetScramblerSources cannot change. An unset member falls back to the system function.
ScramblerSources CurrentSources() {
    std::lock_guard<std::mutex> guard(SourcesLock());
    ScramblerSources s = Sources();
    if (!s.localTime) s.localTime = SystemLocalTime;
    if (!s.random) s.random = SystemRandom;
    return s;
}

// Refuses any key Scramble cannot make, such as 0 or one whose low 17 bits read 86400 or more.
bool ValidKey(std::uint32_t key) {
    return (key & kKeyTagMask) == kKeyTag && (key & kKeySecondMask) < kSecondsPerDay;
}

// The byte sequence the key stirs into the block, and where the block starts
// after rotation.
struct Stir {
    std::array<BYTE, kPasswordBlockBytes> bytes{};
    std::size_t rotation = 0;
};

Stir StirOf(std::uint32_t key) {
    Stir s;
    std::uint32_t state = key;  // never 0, so xorshift never sticks
    for (BYTE& b : s.bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = static_cast<BYTE>(state >> 24);
    }
    s.rotation = key % kPasswordBlockBytes;
    return s;
}

}  // namespace

PasswordFault EncodePassword(std::string_view utf8, std::string* cp932) {
    // The length is checked on the CP932 byte count before converting. A null cp932 turns the call
    // into a check only.
    if (Cp932ByteCount(utf8) > kMaxPasswordBytes) return PasswordFault::kTooLong;
    std::optional<std::string> bytes = Utf8ToCp932(utf8);
    // A NUL would end the text early where the block is read as a C string.
    if (!bytes || bytes->find('\0') != std::string::npos) return PasswordFault::kNotEncodable;
    if (cp932) *cp932 = std::move(*bytes);
    return PasswordFault::kNone;
}

const char* PasswordFaultText(PasswordFault fault) {
    switch (fault) {
        case PasswordFault::kTooLong:
            return "パスワードが長すぎます。半角で 33 文字、全角で 16 文字までにしてください。";
        case PasswordFault::kNotEncodable:
            return "パスワードに使えない文字が含まれています。";
        case PasswordFault::kNone:
            break;
    }
    return "";
}

std::optional<ScrambledPassword> Scramble(std::string_view cp932) {
    if (cp932.size() > kMaxPasswordBytes) return std::nullopt;
    ScramblerSources sources = CurrentSources();
    std::tm local = sources.localTime();
    std::uint32_t second =
        static_cast<std::uint32_t>(local.tm_hour) * 3600u + local.tm_min * 60u + local.tm_sec;
    if (local.tm_hour < 0 || local.tm_min < 0 || local.tm_sec < 0 || second >= kSecondsPerDay) {
        second = kSecondsPerDay - 1;  // a leap second or a clock out of range
    }
    std::uint32_t key = kKeyTag | ((sources.random() & kKeyRandomMask) << kKeyRandomShift) | second;

    PasswordBlock plain{};
    // The length fits in one byte because it is at most kMaxPasswordBytes. The copy relies on the
    // block having room for that byte plus kMaxPasswordBytes.
    plain[0] = static_cast<BYTE>(cp932.size());
    std::size_t i = 1;
    for (char c : cp932) plain[i++] = static_cast<BYTE>(c);
    // Padding takes the low byte of each random draw, so equal passwords differ in their unused
    // bytes.
    for (; i < kPasswordBlockBytes; ++i) plain[i] = static_cast<BYTE>(sources.random());

    Stir stir = StirOf(key);
    ScrambledPassword out;
    out.key = static_cast<LONG>(key);
    for (std::size_t k = 0; k < kPasswordBlockBytes; ++k) {
        // Byte k, XORed with stir byte k, lands at k plus the rotation; with a rotation of 3, byte
        // 0 goes to position 3.
        out.block[(k + stir.rotation) % kPasswordBlockBytes] = plain[k] ^ stir.bytes[k];
    }
    return out;
}

std::optional<std::string> Unscramble(const PasswordBlock& block, LONG key) {
    std::uint32_t k32 = static_cast<std::uint32_t>(key);
    if (!ValidKey(k32)) return std::nullopt;
    Stir stir = StirOf(k32);
    PasswordBlock plain{};
    for (std::size_t k = 0; k < kPasswordBlockBytes; ++k) {
        plain[k] = block[(k + stir.rotation) % kPasswordBlockBytes] ^ stir.bytes[k];
    }
    std::size_t length = plain[0];
    // A length past the maximum means the key did not make this block. Padding beyond the length
    // is dropped.
    if (length > kMaxPasswordBytes) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(plain.data() + 1), length);
}

void SetScramblerSources(ScramblerSources sources) {
    std::lock_guard<std::mutex> guard(SourcesLock());
    Sources() = std::move(sources);
}

}  // namespace secman
