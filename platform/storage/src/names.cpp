// Element names: UTF-8 outside, UTF-16 inside the file, compared the way the
// file format orders its directory.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "internal.h"
#include "text/encoding.h"

namespace storage_detail {

std::optional<std::u16string> Utf8ToUtf16(std::string_view s) {
    return ::Utf8ToUtf16(s);
}

std::string Utf16ToUtf8(std::u16string_view s) {
    if (auto r = ::Utf16ToUtf8(s)) return *r;
    // Names read from files may hold unpaired surrogates; those show as U+FFFD
    // rather than losing the element.
    std::u16string fixed(s);
    for (std::size_t i = 0; i < fixed.size(); ++i) {
        char16_t c = fixed[i];
        bool high = c >= 0xD800 && c <= 0xDBFF;
        if (high && i + 1 < fixed.size() && fixed[i + 1] >= 0xDC00 && fixed[i + 1] <= 0xDFFF) {
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            fixed[i] = 0xFFFD;
        }
    }
    return ::Utf16ToUtf8(fixed).value_or(std::string());
}

bool IsValidName(std::u16string_view name) {
    if (name.empty() || name.size() > kMaxNameUnits) return false;
    for (char16_t c : name) {
        if (c == 0 || c == u'/' || c == u'\\' || c == u':' || c == u'!') return false;
    }
    return true;
}

HRESULT CheckName(const char* name, std::u16string* out) {
    if (!name) return STG_E_INVALIDPOINTER;
    auto u = Utf8ToUtf16(name);
    if (!u || !IsValidName(*u)) return STG_E_INVALIDNAME;
    *out = std::move(*u);
    return S_OK;
}

namespace {
// Simple upper-case mapping of the scripts whose letters have case; other
// characters (Japanese among them) compare as they are.
char16_t Upper(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? char16_t(c - 0x20) : c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 0x20);
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        // Latin Extended-A pairs upper/lower as even/odd, shifted in two runs.
        bool oddRun = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        if (oddRun) return (c % 2 == 0) ? char16_t(c - 1) : c;
        return (c % 2 == 1) ? char16_t(c - 1) : c;
    }
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return char16_t(c - 0x20);
    if (c >= 0x430 && c <= 0x44F) return char16_t(c - 0x20);
    if (c >= 0x450 && c <= 0x45F) return char16_t(c - 0x50);
    if (c >= 0xFF41 && c <= 0xFF5A) return char16_t(c - 0x20);
    return c;
}
}  // namespace

std::u16string FoldName(std::u16string_view name) {
    std::u16string out(name);
    for (char16_t& c : out) c = Upper(c);
    return out;
}

int CompareNames(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Equal units fold equal: only where they differ is case looked at.
        if (a[i] == b[i]) continue;
        char16_t x = Upper(a[i]), y = Upper(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

int CompareKeys(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

Children::iterator Children::find(std::u16string_view name) {
    const std::u16string key = FoldName(name);
    auto it = std::lower_bound(
        v_.begin(), v_.end(), key,
        [](const NodePtr& n, const std::u16string& k) { return CompareKeys(n->key, k) < 0; });
    return it != v_.end() && (*it)->key == key ? it : v_.end();
}

bool Children::insert(NodePtr n) {
    auto it = std::lower_bound(
        v_.begin(), v_.end(), n->key,
        [](const NodePtr& c, const std::u16string& k) { return CompareKeys(c->key, k) < 0; });
    if (it != v_.end() && (*it)->key == n->key) return false;
    v_.insert(it, std::move(n));
    return true;
}

bool Children::SortAppended() {
    std::sort(v_.begin(), v_.end(),
              [](const NodePtr& a, const NodePtr& b) { return CompareKeys(a->key, b->key) < 0; });
    return std::adjacent_find(v_.begin(), v_.end(), [](const NodePtr& a, const NodePtr& b) {
               return a->key == b->key;
           }) == v_.end();
}

FILETIME NowFileTime() {
    using namespace std::chrono;
    // 100 ns ticks between 1601-01-01 and 1970-01-01.
    constexpr std::uint64_t kEpochDelta = 116444736000000000ULL;
    auto ticks = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
    std::uint64_t v = kEpochDelta + static_cast<std::uint64_t>(ticks);
    return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}

}  // namespace storage_detail

bool StgElementNamesEqual(std::string_view a, std::string_view b) {
    auto ua = storage_detail::Utf8ToUtf16(a);
    auto ub = storage_detail::Utf8ToUtf16(b);
    if (!ua || !ub) return a == b;
    return storage_detail::CompareNames(*ua, *ub) == 0;
}

std::string StgElementNameKey(std::string_view name) {
    auto u = storage_detail::Utf8ToUtf16(name);
    // Text that is not UTF-8 compares byte for byte; its bytes can never be
    // the key of a valid name, which is valid UTF-8.
    if (!u) return std::string(name);
    return storage_detail::Utf16ToUtf8(storage_detail::FoldName(*u));
}

bool StgIsValidElementName(std::string_view name) {
    auto u = storage_detail::Utf8ToUtf16(name);
    return u && storage_detail::IsValidName(*u);
}
