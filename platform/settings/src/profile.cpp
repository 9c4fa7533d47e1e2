/*
 * Implements the profile functions by loading the whole file into an Ini, a vector of Line records
 * that keep each line's raw bytes and line end beside its decoded kind, name and value. Reads
 * search that vector and copy results into the caller's buffer through CopyValue or CopyList.
 * Writes go through RewriteProfile, which locks the file's folder, reloads the file and lets Apply
 * edit the vector. It then joins raw and eol of every line back through WriteFileAtomically, so
 * lines no write touched come out byte for byte. ProfileSnapshot keeps one loaded Ini plus a map
 * from folded section name to its first header.
 */
#include "settings/profile.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "file_util.h"
#include "registry_store.h"
#include "text/encoding.h"

namespace fs = std::filesystem;
using settings_detail::FoldName;

// Named, not anonymous: the snapshot's index, a member of an exported
// class, holds a parsed file.
namespace profile_file {

// Larger files are not profiles; they read as missing.
constexpr std::size_t kMaxIniSize = 64u << 20;

// LF never occurs inside a line, because NextLine splits on it.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The length test rejects most mismatches without folding either name.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && FoldName(a) == FoldName(b);
}

struct Line {
    enum Kind { kBlank, kComment, kSection, kEntry };
    std::string raw;  // the file's bytes, without the line end
    std::string eol;  // "\r\n", "\n", "\r", or empty for a last line without one
    Kind kind = kBlank;
    std::string name;   // section name or key, UTF-8, trimmed
    std::string value;  // entry value, UTF-8, trimmed
    // False for a line such as "key" with no '='. It still counts as an entry for listing and
    // deletion, but reads as a missing value.
    bool hasValue = false;
};

struct Ini {
    std::vector<Line> lines;
    bool exists = false;

    // Index of the first header of the section, or -1.
    int FindSection(std::string_view section) const {
        const auto want = Trim(section);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].kind == Line::kSection && SameName(lines[i].name, want)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // One past the last line of the section whose header is at index h.
    std::size_t SectionEnd(int h) const {
        std::size_t i = static_cast<std::size_t>(h) + 1;
        while (i < lines.size() && lines[i].kind != Line::kSection) ++i;
        return i;
    }
    const Line* FindEntry(std::string_view section, std::string_view key) const {
        const int h = FindSection(section);
        if (h < 0) return nullptr;
        const auto want = Trim(key);
        for (std::size_t i = h + 1; i < SectionEnd(h); ++i) {
            if (lines[i].kind == Line::kEntry && SameName(lines[i].name, want)) return &lines[i];
        }
        return nullptr;
    }
    // The first line end found sets the style of every line a write adds. An empty file, or one
    // whose only line has no end, gets CRLF.
    std::string LineEnd() const {
        for (const auto& l : lines) {
            if (!l.eol.empty()) return l.eol;
        }
        return "\r\n";
    }
};

void Classify(Line& line) {
    // Decoding is lossy only in name and value; raw keeps the undecodable bytes, so an untouched
    // line is written back unchanged.
    const std::string text = Cp932ToUtf8Lossy(line.raw);
    const std::string_view t = Trim(text);
    if (t.empty()) {
        line.kind = Line::kBlank;
    } else if (t.front() == ';') {
        line.kind = Line::kComment;
    } else if (t.front() == '[') {
        line.kind = Line::kSection;
        // The name runs to the last ']': "[ Main ] ;x" gives "Main", "[a]b]" gives "a]b", and
        // "[abc" with no ']' gives "abc".
        const std::size_t close = t.rfind(']');
        line.name =
            std::string(Trim(t.substr(1, close == 0 || close == t.npos ? t.npos : close - 1)));
    } else {
        line.kind = Line::kEntry;
        // With no '=', eq is npos and the whole text becomes the name; "=v" gives an empty name
        // with the value "v".
        const std::size_t eq = t.find('=');
        line.hasValue = eq != t.npos;
        line.name = std::string(Trim(t.substr(0, eq)));
        line.value = line.hasValue ? std::string(Trim(t.substr(eq + 1))) : std::string();
    }
}

// A file that cannot be read reads as missing; `error` tells why.
Ini Load(const fs::path& file, int* error = nullptr) {
    Ini ini;
    std::string bytes;
    // Missing, oversized and non-regular files all come back with exists false and no lines.
    const int err = settings_detail::ReadWholeFile(file, kMaxIniSize, bytes);
    if (error) *error = err;
    if (err != 0) return ini;
    ini.exists = true;
    std::size_t pos = 0;
    // A final line end does not add an empty last line, because the loop stops once pos reaches
    // the end.
    while (pos < bytes.size()) {
        Line line;
        std::string_view eol;
        line.raw = std::string(settings_detail::NextLine(bytes, pos, &eol));
        line.eol = std::string(eol);
        Classify(line);
        ini.lines.push_back(std::move(line));
    }
    return ini;
}

std::string StripQuotes(std::string v) {
    // Only a matching pair is removed: "'a'" gives a, while "\"a'" and a lone "\"" are kept as
    // they are.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

// The value as GetPrivateProfileString reads it; nullopt when missing.
std::optional<std::string> Lookup(const Ini& ini, std::string_view section, std::string_view key) {
    const Line* e = ini.FindEntry(section, key);
    if (!e || !e->hasValue) return std::nullopt;
    return StripQuotes(e->value);
}

// The value as GetPrivateProfileInt reads it.
UINT ProfileInt(const std::optional<std::string>& v, INT nDefault);

std::string DefaultValue(std::string_view def) {
    while (!def.empty() && def.back() == ' ') def.remove_suffix(1);
    return std::string(def);
}

DWORD CopyValue(std::string_view s, char* buf, DWORD size) {
    // At most size - 1 bytes are copied, leaving room for the NUL: "abcdef" with size 4 gives
    // "abc" and returns 3.
    if (!buf || size == 0) return 0;
    const std::size_t n = Utf8CutLength(s, size - 1);
    std::memcpy(buf, s.data(), n);
    buf[n] = '\0';
    return static_cast<DWORD>(n);
}

// Example with items "ab" and "c", so total is 5: size 6 fits and gives "ab\0c\0\0", returning 5.
// Size 5 does not fit; cap is 3, "ab\0" fills it, "c" gets 0 bytes, and two NULs at 3 and 4 end
// the buffer, returning 3.
DWORD CopyList(const std::vector<std::string>& items, char* buf, DWORD size) {
    if (!buf || size == 0) return 0;
    // One byte holds only the terminating NUL, with no room for a second.
    if (size == 1) {
        buf[0] = '\0';
        return 0;
    }
    std::size_t total = 0;
    for (const auto& s : items) total += s.size() + 1;
    if (total + 1 <= size) {
        char* p = buf;
        for (const auto& s : items) {
            std::memcpy(p, s.c_str(), s.size() + 1);
            p += s.size() + 1;
        }
        *p = '\0';
        // An empty list writes two NULs; size is at least 2 here because size 1 returned above.
        if (items.empty() && size >= 2) buf[1] = '\0';
        return static_cast<DWORD>(total);
    }
    const std::size_t cap = size - 2;
    std::size_t pos = 0;
    for (const auto& s : items) {
        if (pos + s.size() + 1 <= cap) {
            std::memcpy(buf + pos, s.c_str(), s.size() + 1);
            pos += s.size() + 1;
            continue;
        }
        const std::size_t take = Utf8CutLength(s, cap - pos);
        std::memcpy(buf + pos, s.data(), take);
        pos += take;
        break;
    }
    buf[pos] = '\0';
    buf[pos + 1] = '\0';
    return static_cast<DWORD>(pos);
}

std::vector<std::string> SectionNames(const Ini& ini) {
    std::vector<std::string> out;
    for (const auto& l : ini.lines) {
        // Every header is listed, so a section that appears twice in the file is named twice.
        if (l.kind == Line::kSection) out.push_back(l.name);
    }
    return out;
}

// Only the first section of that name is read. Values are listed trimmed but with their quotes,
// and a line without '=' is listed by its name alone.
std::vector<std::string> SectionEntries(const Ini& ini, std::string_view section, bool withValues) {
    std::vector<std::string> out;
    const int h = ini.FindSection(section);
    if (h < 0) return out;
    for (std::size_t i = h + 1; i < ini.SectionEnd(h); ++i) {
        const Line& l = ini.lines[i];
        if (l.kind != Line::kEntry) continue;
        out.push_back(withValues && l.hasValue ? l.name + "=" + l.value : l.name);
    }
    return out;
}

bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != s.npos;
}

// Applies one write to the lines; false when it cannot be written.
bool Apply(Ini& ini, const char* app, const char* key, const char* value, bool& changed) {
    const std::string eol = ini.LineEnd();
    if (!key) {
        // FindSection is repeated after each erase, so every header of a duplicated section is
        // removed, with its entries.
        for (int h; (h = ini.FindSection(app)) >= 0;) {
            ini.lines.erase(ini.lines.begin() + h, ini.lines.begin() + ini.SectionEnd(h));
            changed = true;
        }
        return true;
    }
    const int h = ini.FindSection(app);
    const auto wantKey = Trim(key);
    // Deleting a key removes every matching entry of the first section of that name, not of later
    // duplicates.
    if (!value) {
        if (h < 0) return true;
        std::size_t end = ini.SectionEnd(h);
        for (std::size_t i = h + 1; i < end;) {
            if (ini.lines[i].kind == Line::kEntry && SameName(ini.lines[i].name, wantKey)) {
                ini.lines.erase(ini.lines.begin() + i);
                --end;
                changed = true;
            } else {
                ++i;
            }
        }
        return true;
    }
    const auto encodedValue = Utf8ToCp932(value);
    if (!encodedValue) return false;

    // Classify is run on each new line so that its name and value are set, and later writes of the
    // same batch find it.
    auto makeEntry = [&](std::string_view keyText) -> std::optional<Line> {
        auto k = Utf8ToCp932(keyText);
        if (!k) return std::nullopt;
        Line l;
        l.raw = *k + "=" + *encodedValue;
        l.eol = eol;
        Classify(l);
        return l;
    };
    // A last line without a line end gets one before anything follows it.
    auto terminateLast = [&] {
        if (!ini.lines.empty() && ini.lines.back().eol.empty()) ini.lines.back().eol = eol;
    };

    if (h >= 0) {
        const std::size_t end = ini.SectionEnd(h);
        std::size_t insertAt = h + 1;
        // insertAt follows the last non-blank line, so a new key goes before the blank lines that
        // separate sections. With "[A]", "x=1", a blank line and "[B]", it goes at index 2.
        for (std::size_t i = h + 1; i < end; ++i) {
            Line& l = ini.lines[i];
            if (l.kind == Line::kEntry && SameName(l.name, wantKey)) {
                // Keep the key as the file spells it.
                auto entry = makeEntry(l.name);
                if (!entry) entry = makeEntry(key);
                if (!entry) return false;
                // The old line end is kept, so replacing a value never changes a line end of the
                // file.
                entry->eol = l.eol;
                if (entry->raw != l.raw) {
                    l = std::move(*entry);
                    changed = true;
                }
                return true;
            }
            if (l.kind != Line::kBlank) insertAt = i + 1;
        }
        auto entry = makeEntry(key);
        if (!entry) return false;
        // Appending after a last line that has no line end first gives that line one, so the two
        // lines are not merged.
        if (insertAt == ini.lines.size()) terminateLast();
        ini.lines.insert(ini.lines.begin() + insertAt, std::move(*entry));
        changed = true;
        return true;
    }
    // A missing section is appended at the end of the file, with the new entry after its header.
    auto header = Utf8ToCp932(app);
    auto entry = makeEntry(key);
    if (!header || !entry) return false;
    terminateLast();
    Line sec;
    sec.raw = "[" + *header + "]";
    sec.eol = eol;
    Classify(sec);
    ini.lines.push_back(std::move(sec));
    ini.lines.push_back(std::move(*entry));
    changed = true;
    return true;
}

}  // namespace profile_file

using namespace profile_file;

DWORD GetPrivateProfileString(const char* lpAppName, const char* lpKeyName, const char* lpDefault,
                              char* lpReturnedString, DWORD nSize, const char* lpFileName) {
    if (!lpReturnedString || nSize == 0) return 0;
    // A null file name reads as a missing file, so every lookup gets the default.
    const Ini ini = lpFileName ? Load(lpFileName) : Ini{};
    if (!lpAppName) return CopyList(SectionNames(ini), lpReturnedString, nSize);
    if (!lpKeyName) return CopyList(SectionEntries(ini, lpAppName, false), lpReturnedString, nSize);
    auto v = Lookup(ini, lpAppName, lpKeyName);
    // A key without '=' reads as missing and also gets the default.
    return CopyValue(v ? *v : DefaultValue(lpDefault ? lpDefault : ""), lpReturnedString, nSize);
}

UINT GetPrivateProfileInt(const char* lpAppName, const char* lpKeyName, INT nDefault,
                          const char* lpFileName) {
    if (!lpAppName || !lpKeyName || !lpFileName) return static_cast<UINT>(nDefault);
    return ProfileInt(Lookup(Load(lpFileName), lpAppName, lpKeyName), nDefault);
}

namespace profile_file {

UINT ProfileInt(const std::optional<std::string>& v, INT nDefault) {
    // An empty value returns the default, but a value of only blanks passes this test and gives 0.
    if (!v || v->empty()) return static_cast<UINT>(nDefault);
    std::string_view s = Trim(*v);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    UINT n = 0;  // wraps like the 32-bit original
    for (char c : s) {
        // Example: "-12abc" reads 12 and returns 0u - 12, which is 4294967284; "abc" returns 0.
        if (c < '0' || c > '9') break;
        n = n * 10u + static_cast<UINT>(c - '0');
    }
    return negative ? 0u - n : n;
}

}  // namespace profile_file

DWORD GetPrivateProfileSection(const char* lpAppName, char* lpReturnedString, DWORD nSize,
                               const char* lpFileName) {
    if (!lpReturnedString || nSize == 0) return 0;
    // A null section gives an empty list, so the buffer receives two NULs and 0 is returned.
    const Ini ini = (lpFileName && lpAppName) ? Load(lpFileName) : Ini{};
    return CopyList(lpAppName ? SectionEntries(ini, lpAppName, true) : std::vector<std::string>{},
                    lpReturnedString, nSize);
}

namespace {

// The names and value a write may carry: a line break or a key that would
// read back as something else would change other entries.
bool WritableNames(const char* app, const char* key, const char* value) {
    if (HasLineBreak(app) || (key && HasLineBreak(key)) || (value && HasLineBreak(value))) {
        return false;
    }
    if (key) {
        const auto k = Trim(key);
        // The key is checked trimmed, as it would be read back: " [x" is refused because it would
        // read as a header, and "a=b" because it would read as key "a".
        if (k.empty() || k.find('=') != k.npos || k.front() == '[' || k.front() == ';') {
            return false;
        }
    }
    return true;
}

// Loads the file under its folder's lock, lets `apply` change the lines and
// replaces the file once when they changed.
template <class F>
BOOL RewriteProfile(const fs::path& file, F apply) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    // The folder is locked, not the file, because the file is renamed over. The folder is opened,
    // not created, so a missing folder makes the write fail.
    settings_detail::ExclusiveLock lock(folder, 0);
    if (lock.error() != 0) return FALSE;
    int err = 0;
    Ini ini = Load(file, &err);
    if (err != 0 && err != ENOENT) return FALSE;  // never replace a file we could not read
    bool changed = false;
    if (!apply(ini, changed)) return FALSE;
    // Nothing changed, so the file is left untouched and may remain missing.
    if (!changed) return TRUE;
    std::string out;
    for (const auto& l : ini.lines) out += l.raw + l.eol;
    // 0644 applies only to a new file; WriteFileAtomically keeps the mode of an existing one.
    return settings_detail::WriteFileAtomically(file, out, 0644) == 0 ? TRUE : FALSE;
}

}  // namespace

BOOL WritePrivateProfileString(const char* lpAppName, const char* lpKeyName, const char* lpString,
                               const char* lpFileName) {
    if (!lpFileName) return FALSE;
    // With no section, only the all-null call succeeds; it writes nothing.
    if (!lpAppName) return (!lpKeyName && !lpString) ? TRUE : FALSE;  // a flush: nothing cached
    if (!WritableNames(lpAppName, lpKeyName, lpString)) return FALSE;
    return RewriteProfile(fs::path(lpFileName), [&](Ini& ini, bool& changed) {
        return Apply(ini, lpAppName, lpKeyName, lpString, changed);
    });
}

BOOL WritePrivateProfileStrings(const fs::path& file, const std::vector<ProfileWrite>& writes) {
    // The optionals are turned into null pointers so that a batch write follows exactly the same
    // rules as WritePrivateProfileString.
    auto text = [](const std::optional<std::string>& s) { return s ? s->c_str() : nullptr; };
    // Every write is checked before the lock is taken; an encoding failure inside Apply also
    // returns before the file is written, so a batch is all or nothing.
    for (const auto& w : writes) {
        if (!WritableNames(w.section.c_str(), text(w.key), text(w.value))) return FALSE;
    }
    return RewriteProfile(file, [&](Ini& ini, bool& changed) {
        for (const auto& w : writes) {
            if (!Apply(ini, w.section.c_str(), text(w.key), text(w.value), changed)) return false;
        }
        return true;
    });
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, const fs::path& file) {
    // Each of these forms loads and parses the whole file again on every call.
    auto v = Lookup(Load(file), section, key);
    return v ? *v : DefaultValue(defaultValue);
}

std::vector<std::string> GetPrivateProfileSectionNames(const fs::path& file) {
    return SectionNames(Load(file));
}

std::vector<std::string> GetPrivateProfileKeys(std::string_view section, const fs::path& file) {
    return SectionEntries(Load(file), section, false);
}

std::vector<std::string> GetPrivateProfileSection(std::string_view section, const fs::path& file) {
    return SectionEntries(Load(file), section, true);
}

// Each section's first header found by its folded name once, so that a
// lookup reads only its own section.
struct ProfileSnapshot::Index {
    Ini ini;
    std::unordered_map<std::string, int> sections;

    std::optional<std::string> Lookup(std::string_view section, std::string_view key) const {
        const auto found = sections.find(FoldName(Trim(section)));
        if (found == sections.end()) return std::nullopt;
        const auto want = Trim(key);
        // The same walk as Ini::FindEntry, but it starts from the header stored in the map instead
        // of scanning for it.
        for (std::size_t i = found->second + 1; i < ini.lines.size(); ++i) {
            const Line& l = ini.lines[i];
            if (l.kind == Line::kSection) break;
            if (l.kind == Line::kEntry && SameName(l.name, want)) {
                if (!l.hasValue) return std::nullopt;
                return StripQuotes(l.value);
            }
        }
        return std::nullopt;
    }
};

ProfileSnapshot::ProfileSnapshot(const fs::path& file) : index_(std::make_unique<Index>()) {
    index_->ini = Load(file);
    const auto& lines = index_->ini.lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // emplace does not replace an existing key, so for duplicate sections the first header is
        // kept, as in Ini::FindSection.
        if (lines[i].kind == Line::kSection)
            index_->sections.emplace(FoldName(lines[i].name), static_cast<int>(i));
    }
}

ProfileSnapshot::~ProfileSnapshot() = default;

std::string ProfileSnapshot::GetString(std::string_view section, std::string_view key,
                                       std::string_view defaultValue) const {
    auto v = index_->Lookup(section, key);
    return v ? *v : DefaultValue(defaultValue);
}

UINT ProfileSnapshot::GetInt(std::string_view section, std::string_view key,
                             INT defaultValue) const {
    // Missing keys and keys without '=' both reach ProfileInt as nullopt and return the default.
    return ProfileInt(index_->Lookup(section, key), defaultValue);
}
