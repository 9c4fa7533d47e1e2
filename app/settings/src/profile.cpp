/*
 * Reads and buffers settings under a per-user registry key made from a product key and a profile
 * name, with one subkey per section. Reads go straight to HKEY_CURRENT_USER through Raw, which
 * checks the stored type. Writes only queue entries in pending_ until Flush hands them all to
 * RegSetValues at once. AppProfile returns one instance that is shared after its first use.
 */
#include "app/settings/profile.h"

namespace app {

CProfile::CProfile(std::string_view registryKey, std::string_view profileName)
    : key_("Software\\" + std::string(registryKey) + "\\" + std::string(profileName)) {}

std::string CProfile::SectionKey(std::string_view section) const {
    return key_ + "\\" + std::string(section);
}

// Returns the bytes only when the stored type matches wantedType; a REG_SZ request also accepts
// REG_EXPAND_SZ, left unexpanded. A missing key or value, another type or a failed read gives
// nullopt.
std::optional<std::string> CProfile::Raw(std::string_view section, std::string_view name,
                                         DWORD wantedType) const {
    const std::string sub = SectionKey(section), value(name);
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, sub.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::optional<std::string> result;
    // The value may change between asking its size and reading it.
    for (int attempt = 0; attempt < 4 && !result; ++attempt) {
        DWORD type = 0, size = 0;
        if (RegQueryValueEx(key, value.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
            break;
        }
        const bool text = wantedType == REG_SZ && (type == REG_SZ || type == REG_EXPAND_SZ);
        if (type != wantedType && !text) break;
        std::string data(size, '\0');
        const LONG rc = RegQueryValueEx(key, value.c_str(), nullptr, &type,
                                        reinterpret_cast<BYTE*>(data.data()), &size);
        if (rc == ERROR_MORE_DATA) continue;
        if (rc != ERROR_SUCCESS) break;
        // The second query reports the bytes actually written, which can be fewer than the buffer.
        data.resize(size);
        // Only one trailing NUL is dropped, so text written by WriteString reads back without its
        // terminator.
        if (text && !data.empty() && data.back() == '\0') data.pop_back();
        result = std::move(data);
    }
    RegCloseKey(key);
    return result;
}

int CProfile::GetInt(std::string_view section, std::string_view name, int defaultValue) const {
    const auto data = Raw(section, name, REG_DWORD);
    // A value that is not exactly four bytes falls back to the default.
    if (!data || data->size() != 4) return defaultValue;
    std::uint32_t v = 0;
    // Bytes are read little-endian: 01 00 00 00 gives 1.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>((*data)[i]);
    return static_cast<int>(v);
}

std::string CProfile::GetString(std::string_view section, std::string_view name,
                                std::string_view defaultValue) const {
    auto data = Raw(section, name, REG_SZ);
    return data ? std::move(*data) : std::string(defaultValue);
}

std::optional<std::string> CProfile::GetBinary(std::string_view section,
                                               std::string_view name) const {
    return Raw(section, name, REG_BINARY);
}

void CProfile::WriteInt(std::string_view section, std::string_view name, int value) {
    // Four little-endian bytes, the form GetInt decodes; -1 becomes FF FF FF FF.
    std::string bytes(4, '\0');
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    // Nothing reaches the registry before Flush, and Raw does not see queued values.
    pending_.push_back({SectionKey(section), std::string(name), REG_DWORD, std::move(bytes)});
}

void CProfile::WriteString(std::string_view section, std::string_view name,
                           std::string_view value) {
    // Text ends at a NUL, as every string of the store does.
    std::string text(value.substr(0, value.find('\0')));
    text.push_back('\0');
    pending_.push_back({SectionKey(section), std::string(name), REG_SZ, std::move(text)});
}

void CProfile::WriteBinary(std::string_view section, std::string_view name,
                           std::string_view bytes) {
    pending_.push_back({SectionKey(section), std::string(name), REG_BINARY, std::string(bytes)});
}

// On failure pending_ is kept, so the next Flush sends the same writes again.
bool CProfile::Flush() {
    if (pending_.empty()) return true;
    if (!RegSetValues(HKEY_CURRENT_USER, pending_)) return false;
    pending_.clear();
    return true;
}

CProfile& AppProfile() {
    // Created on the first call and shared by every later caller.
    static CProfile profile;
    return profile;
}

}  // namespace app
