/*
 * Computes and checks an HMAC-SHA-256 seal over a storage tree. Canonical walks the tree into one
 * byte text, and SealOf keys that text with the machine key and prefixes a version tag. WriteSeal
 * stores the result in the seal stream, and CheckSeal recomputes the seal and compares it.
 * MachineKey reads the key from the machine-wide settings as 64 hex digits, and makes and stores a
 * random one only when asked to.
 */
#include "seal.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/random.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "frame/object.h"
#include "settings/registry.h"

namespace secman {

namespace {

constexpr char kKeyPath[] = "Software\\TOLQ\\Vantor\\QorSecMan";
constexpr char kKeyValue[] = "PolicySealKey";
constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kSealBytes = 32;
// A version ahead of the seal, so that another form can follow.
constexpr char kSealMagic[] = "QSEAL1";
// Counts the tag without its terminating NUL; a seal stream is these bytes followed by kSealBytes.
constexpr std::size_t kSealMagicBytes = sizeof kSealMagic - 1;

std::string Hex(const unsigned char* bytes, std::size_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0xF];
    }
    return out;
}

std::optional<std::vector<unsigned char>> Unhex(std::string_view text) {
    // Only exactly 64 digits, of either case, are accepted; any other length or character gives
    // nullopt.
    if (text.size() != 2 * kKeyBytes) return std::nullopt;
    std::vector<unsigned char> out;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = digit(text[i]), low = digit(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<unsigned char>(high << 4 | low));
    }
    return out;
}

std::optional<std::vector<unsigned char>> MachineKey(bool make) {
    // A stored value always wins. A malformed one gives nullopt and is never replaced by a fresh
    // key.
    if (auto stored = RegGetString(HKEY_LOCAL_MACHINE, kKeyPath, kKeyValue)) {
        if (auto key = Unhex(*stored)) return key;
        return std::nullopt;
    }
    if (!make) return std::nullopt;
    std::array<unsigned char, kKeyBytes> fresh{};
    // A short or failed getrandom gives no key at all rather than a partly filled one.
    if (getrandom(fresh.data(), fresh.size(), 0) != static_cast<ssize_t>(fresh.size())) {
        return std::nullopt;
    }
    // The key is returned only once it is stored, so later checks read the same key.
    if (!RegSetString(HKEY_LOCAL_MACHINE, kKeyPath, kKeyValue, Hex(fresh.data(), fresh.size()))) {
        return std::nullopt;
    }
    return std::vector<unsigned char>(fresh.begin(), fresh.end());
}

// Writes eight bytes, lowest first: 258 becomes 02 01 00 00 00 00 00 00.
void PutCount(std::string* out, std::uint64_t n) {
    for (int i = 0; i < 8; ++i) out->push_back(static_cast<char>(n >> (8 * i) & 0xFF));
}

// Every element under the storage in one text: by name in a fixed order,
// each with its kind, name and length, so that no two trees give one text.
HRESULT Canonical(IStorage* stg, bool root, std::string* out) {
    ComPtr<IEnumSTATSTG> elements;
    HRESULT hr = stg->EnumElements(0, nullptr, 0, elements.put());
    if (FAILED(hr)) return hr;
    std::vector<STATSTG> all;
    STATSTG st;
    ULONG fetched = 0;
    while (elements->Next(1, &st, &fetched) == S_OK && fetched == 1) {
        // Only the top level's seal stream is left out; a child element with that name is sealed
        // like any other.
        if (root && st.pwcsName == kSealStream) continue;
        all.push_back(st);
    }
    // Sorting makes the text independent of the order in which enumeration returns elements.
    std::sort(all.begin(), all.end(),
              [](const STATSTG& a, const STATSTG& b) { return a.pwcsName < b.pwcsName; });
    PutCount(out, all.size());
    for (const STATSTG& e : all) {
        out->push_back(static_cast<char>(e.type));
        PutCount(out, e.pwcsName.size());
        out->append(e.pwcsName);
        // Elements of any other kind add only their kind and name.
        if (e.type == STGTY_STORAGE) {
            ComPtr<IStorage> child;
            hr = stg->OpenStorage(e.pwcsName.c_str(), nullptr, frame::kOpenRead, nullptr, 0,
                                  child.put());
            if (FAILED(hr)) return hr;
            if (FAILED(hr = Canonical(child.get(), false, out))) return hr;
        } else if (e.type == STGTY_STREAM) {
            ComPtr<IStream> stm;
            hr = stg->OpenStream(e.pwcsName.c_str(), nullptr, frame::kOpenRead, 0, stm.put());
            if (FAILED(hr)) return hr;
            std::string bytes;
            char buffer[65536];
            for (;;) {
                ULONG read = 0;
                hr = stm->Read(buffer, sizeof buffer, &read);
                if (FAILED(hr)) return hr;
                if (read == 0) break;
                bytes.append(buffer, read);
            }
            // The length goes before the content, so one stream's bytes cannot run into the next
            // element's header.
            PutCount(out, bytes.size());
            out->append(bytes);
        }
    }
    return S_OK;
}

std::optional<std::string> SealOf(IStorage* stg, const std::vector<unsigned char>& key) {
    std::string text;
    if (FAILED(Canonical(stg, true, &text))) return std::nullopt;
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The length check keeps every seal at one fixed size, so CheckSeal can expect exactly that
    // many bytes.
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(text.data()), text.size(), mac, &length) ||
        length != kSealBytes) {
        return std::nullopt;
    }
    return std::string(kSealMagic) + std::string(reinterpret_cast<const char*>(mac), length);
}

}  // namespace

HRESULT WriteSeal(IStorage* stg) {
    // The key is fetched, and made if needed, before anything is written, so a machine that cannot
    // keep a key gets no seal stream.
    const std::optional<std::vector<unsigned char>> key = MachineKey(true);
    if (!key) return E_ACCESSDENIED;
    const std::optional<std::string> seal = SealOf(stg, *key);
    if (!seal) return STG_E_READFAULT;
    ComPtr<IStream> stm;
    HRESULT hr = stg->CreateStream(kSealStream, frame::kCreateWrite, 0, 0, stm.put());
    if (FAILED(hr)) return hr;
    ULONG written = 0;
    hr = stm->Write(seal->data(), static_cast<ULONG>(seal->size()), &written);
    if (FAILED(hr)) return hr;
    return written == seal->size() ? S_OK : STG_E_WRITEFAULT;
}

SealCheck CheckSeal(IStorage* stg) {
    ComPtr<IStream> stm;
    if (FAILED(stg->OpenStream(kSealStream, nullptr, frame::kOpenRead, 0, stm.put()))) {
        return SealCheck::kMissing;
    }
    // Holds one byte more than a seal. A longer stream fills that extra byte, and the read count
    // then no longer matches.
    char stored[kSealMagicBytes + kSealBytes + 1];
    ULONG read = 0;
    if (FAILED(stm->Read(stored, sizeof stored, &read)) || read != sizeof stored - 1) {
        return SealCheck::kWrong;
    }
    // A check never makes a key, so a machine without one reports kNoKey rather than kWrong.
    const std::optional<std::vector<unsigned char>> key = MachineKey(false);
    if (!key) return SealCheck::kNoKey;
    const std::optional<std::string> seal = SealOf(stg, *key);
    // CRYPTO_memcmp takes the same time wherever the bytes differ.
    if (!seal || seal->size() != read || CRYPTO_memcmp(seal->data(), stored, read) != 0) {
        return SealCheck::kWrong;
    }
    return SealCheck::kSound;
}

std::string SealFaultText(SealCheck check) {
    switch (check) {
        case SealCheck::kMissing:
            return "ポリシーファイルに検査値がありません。";
        case SealCheck::kNoKey:
            return "ポリシーファイルを検査する鍵がこのコンピューターにありません。";
        // Reached for kWrong and for any other value, kSound included.
        default:
            return "ポリシーファイルが書き換えられています。";
    }
}

}  // namespace secman
