#pragma once
// The program's profile: the per-user registry key of the maker with the
// profile name, one key per section. Reads go to the store at once; writes
// are queued and reach the store in one atomic rewrite when flushed, so that
// saving every setting at exit costs one rewrite and a crash during it
// leaves the previous settings whole.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"
#include "settings/registry.h"

namespace app {

// Where the program keeps its settings.
inline constexpr char kRegistryKey[] = "TOLQ";
inline constexpr char kProfileName[] = "Vantor\\Multi";
// Machine-wide values and the per-user "EnableFixConnect".
inline constexpr char kProductKey[] = "Software\\TOLQ\\Vantor";

class CProfile {
  public:
    // Settings under HKEY_CURRENT_USER "Software\<registryKey>\<profileName>".
    CProfile(std::string_view registryKey = kRegistryKey,
             std::string_view profileName = kProfileName);

    const std::string& Key() const { return key_; }

    // A 32-bit value of the section; the default when it is missing or not a
    // DWORD.
    int GetInt(std::string_view section, std::string_view name, int defaultValue) const;
    // A string value; the default when it is missing or not a string.
    std::string GetString(std::string_view section, std::string_view name,
                          std::string_view defaultValue) const;
    // The bytes of a binary value; nullopt when it is missing or not binary.
    std::optional<std::string> GetBinary(std::string_view section, std::string_view name) const;

    void WriteInt(std::string_view section, std::string_view name, int value);
    void WriteString(std::string_view section, std::string_view name, std::string_view value);
    void WriteBinary(std::string_view section, std::string_view name, std::string_view bytes);

    // Writes every queued value in one rewrite of the store. False when the
    // store could not be written; the queue is kept then.
    bool Flush();
    std::size_t Pending() const { return pending_.size(); }
    const std::vector<RegValueWrite>& PendingWrites() const { return pending_; }
    void DiscardPending() { pending_.clear(); }

  private:
    std::optional<std::string> Raw(std::string_view section, std::string_view name,
                                   DWORD wantedType) const;
    std::string SectionKey(std::string_view section) const;

    std::string key_;
    std::vector<RegValueWrite> pending_;
};

// The one profile of the program.
CProfile& AppProfile();

}  // namespace app
