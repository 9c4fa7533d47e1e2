/*
 * Reads ODBC connection texts into pairs, rewrites them without passwords, lists the passwords
 * they hold, and finds pairs that would load a library. ConnectionPairs is the brace-aware split
 * that every public function starts from; ConnectionPairValue undoes the braces of one pair, and
 * ConnectionValue adds them back. A PostgreSQL pqopt pair is split a second time by LibpqEntries,
 * so that its password entry can be removed or reported on its own. CodeLoadingKey also reads the
 * text with PlainPairs, which splits at every semicolon, and every key test goes through KeyForm
 * so that blanks and case hide nothing.
 */
#include "text/connectiontext.h"

#include "text/ascii.h"

namespace {

// The six ASCII white-space bytes, used both as libpq's separators and as what KeyForm drops.
bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// A key with every blank removed and ASCII letters in upper case: drivers
// differ in how they trim, so none of them reads a key this form misses.
std::string KeyForm(std::string_view key) {
    // For example, " Load Ext " becomes "LOADEXT" and "se tup64" becomes "SETUP64".
    std::string out;
    for (char c : key) {
        if (Blank(c)) continue;
        out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return out;
}

// One entry of libpq's "key = value" list: the value single-quoted or bare,
// a backslash escaping the next byte in either.
struct LibpqEntry {
    // key and whole are views into the text given to LibpqEntries, which must outlive the entry;
    // value owns its bytes because escapes are undone in it; whole runs from the key through the
    // value or its closing quote.
    std::string_view key;
    std::string value;
    std::string_view whole;
};

// Skips blanks, reads a key up to "=" or a blank, then an optional value; a word without "="
// becomes an entry with an empty value, and an open quote runs the value to the end of the text.
// Example: "a = 'x\'y' b" gives key a with value x'y and whole "a = 'x\'y'", then b with no value.
std::vector<LibpqEntry> LibpqEntries(std::string_view text) {
    std::vector<LibpqEntry> entries;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && Blank(text[i])) ++i;
        if (i == text.size()) break;
        const std::size_t start = i;
        while (i < text.size() && text[i] != '=' && !Blank(text[i])) ++i;
        LibpqEntry e;
        e.key = text.substr(start, i - start);
        const std::size_t keyEnd = i;
        while (i < text.size() && Blank(text[i])) ++i;
        // A word without "=" ends at itself: its trailing blanks belong to no
        // entry, or writing the options again would add one each time.
        if (i == text.size() || text[i] != '=') i = keyEnd;
        if (i < text.size() && text[i] == '=') {
            ++i;
            while (i < text.size() && Blank(text[i])) ++i;
            const bool quoted = i < text.size() && text[i] == '\'';
            if (quoted) ++i;
            while (i < text.size()) {
                // A backslash that is the last byte has nothing to escape and falls through as an
                // ordinary byte.
                if (text[i] == '\\' && i + 1 < text.size()) {
                    e.value += text[i + 1];
                    i += 2;
                    continue;
                }
                // A bare value ends at its first blank, a quoted one only at an unescaped quote,
                // which is then stepped over.
                if (quoted ? text[i] == '\'' : Blank(text[i])) break;
                e.value += text[i++];
            }
            if (quoted && i < text.size()) ++i;
        }
        e.whole = text.substr(start, i - start);
        entries.push_back(std::move(e));
    }
    return entries;
}

bool IsLibpqPassword(std::string_view key) {
    return KeyForm(key) == "PASSWORD";
}

bool IsLibpqOptions(std::string_view key) {
    return KeyForm(key) == "PQOPT";
}

// The pqopt pair without its password entries.
std::string LibpqOptionsWithoutPassword(const ConnectionPair& pair) {
    std::string kept;
    // The pair's braces are undone first, so the libpq list is read as the driver receives it.
    const std::string options = ConnectionPairValue(pair);
    for (const LibpqEntry& e : LibpqEntries(options)) {
        if (IsLibpqPassword(e.key)) continue;
        if (!kept.empty()) kept += ' ';
        // Kept entries are joined by one space and copied as written, so their quoting and escapes
        // survive unchanged.
        kept += e.whole;
    }
    // ConnectionValue braces the kept list whenever it holds "=", so "pqopt={sslmode=require
    // password=x}" becomes "pqopt={sslmode=require}"; with nothing left, the pair becomes
    // "pqopt={}".
    return std::string(pair.key) + "=" + (kept.empty() ? std::string("{}") : ConnectionValue(kept));
}

// Pairs split at every ";", braces or not, the way some drivers read them.
std::vector<ConnectionPair> PlainPairs(std::string_view text) {
    std::vector<ConnectionPair> pairs;
    std::size_t i = 0;
    // The test is <=, so the empty text and a text ending in ";" both yield a final empty pair.
    while (i <= text.size()) {
        std::size_t end = text.find(';', i);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view whole = text.substr(i, end - i);
        // A piece without "=" has its whole text as key.
        pairs.push_back({whole.substr(0, whole.find('=')), whole});
        i = end + 1;
    }
    return pairs;
}

std::string PlainValue(const ConnectionPair& pair) {
    // Without "=" there is no value; braces stay in place, as a driver that ignores them would see
    // them.
    const std::size_t eq = pair.whole.find('=');
    return eq == std::string_view::npos ? std::string() : std::string(pair.whole.substr(eq + 1));
}

// Whether a pair may make a library load; `value` as the reading gives it.
bool LoadsCode(std::string_view key, std::string_view value) {
    // Keys go through KeyForm, so "Load Ext" matches LOADEXT; DRIVER counts when its value holds
    // "/", "\" or ".so" anywhere, so "DRIVER=/opt/x.so" loads while "DRIVER=PostgreSQL" does not.
    const std::string k = KeyForm(key);
    // A SQLite extension; a file data source names its driver's library and
    // SAVEFILE writes one; a setup library is loaded to prompt.
    if (k == "LOADEXT" || k == "FILEDSN" || k == "SAVEFILE" || k == "SETUP" || k == "SETUP64")
        return true;
    // A registered driver is named by a plain name; the driver manager loads
    // any other value as a library path.
    if (k == "DRIVER")
        return value.find_first_of("/\\") != std::string_view::npos ||
               value.find(".so") != std::string_view::npos;
    return false;
}

}  // namespace

// Skips ";" and spaces between pairs; a key keeps its trailing blanks and ends at "=" or ";", and
// a piece without "=" is kept with only a key. A "{" right after "=" hides ";" until its undoubled
// "}", and the text after that brace up to the next ";" still belongs to the pair. Example:
// "A={x;}}y};B=2" gives "A={x;}}y}" and "B=2".
std::vector<ConnectionPair> ConnectionPairs(std::string_view text) {
    std::vector<ConnectionPair> pairs;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ';' || text[i] == ' ')) ++i;
        if (i == text.size()) break;
        const std::size_t start = i;
        while (i < text.size() && text[i] != '=' && text[i] != ';') ++i;
        const std::string_view key = text.substr(start, i - start);
        if (i < text.size() && text[i] == '=') {
            ++i;
            if (i < text.size() && text[i] == '{') {
                ++i;
                while (i < text.size()) {
                    if (text[i] == '}') {
                        if (i + 1 < text.size() && text[i + 1] == '}') {
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    ++i;
                }
            }
            while (i < text.size() && text[i] != ';') ++i;
        }
        // Both views point into text, so the pairs are usable only while the caller's text lives.
        pairs.push_back({key, text.substr(start, i - start)});
    }
    return pairs;
}

bool IsConnectionKey(std::string_view key, std::string_view name) {
    while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
    return EqualsAsciiNoCase(key, name);
}

bool IsPasswordKey(std::string_view key) {
    return IsConnectionKey(key, "PWD") || IsConnectionKey(key, "PASSWORD");
}

bool IsPasswordLikeKey(std::string_view key) {
    // Matches anywhere and trims nothing, so "OldPwd" and "PASSWORD2" count too; broader than
    // IsPasswordKey.
    std::string upper(key);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper.find("PWD") != std::string::npos || upper.find("PASSWORD") != std::string::npos;
}

std::string ConnectionValue(std::string_view value) {
    // Besides ";" and braces, "=" and a leading or trailing space force braces, and an empty value
    // becomes "{}". Example: "a}b" becomes "{a}}b}", which ConnectionPairValue turns back into
    // "a}b".
    const bool plain = !value.empty() && value.find_first_of(";{}=") == std::string_view::npos &&
                       value.front() != ' ' && value.back() != ' ';
    if (plain) return std::string(value);
    std::string out = "{";
    for (char c : value) {
        out += c;
        if (c == '}') out += '}';
    }
    out += '}';
    return out;
}

// A value that does not start with "{" is taken as written, blanks included; a braced one ends at
// its first undoubled "}" and drops what follows, and a brace never closed runs to the end.
std::string ConnectionPairValue(const ConnectionPair& pair) {
    const std::size_t eq = pair.whole.find('=');
    if (eq == std::string_view::npos) return {};
    std::string_view v = pair.whole.substr(eq + 1);
    if (v.empty() || v.front() != '{') return std::string(v);
    std::string out;
    for (std::size_t i = 1; i < v.size(); ++i) {
        if (v[i] == '}') {
            if (i + 1 < v.size() && v[i + 1] == '}') {
                out += '}';
                ++i;
                continue;
            }
            break;
        }
        out += v[i];
    }
    return out;
}

// Pairs are taken in order, and the loop stops at the first that does not fit even when a later,
// shorter one would.
std::string WithoutPassword(std::string_view text, std::size_t capacity) {
    std::string out;
    for (const ConnectionPair& p : ConnectionPairs(text)) {
        if (IsPasswordLikeKey(p.key)) continue;
        const std::string whole =
            IsLibpqOptions(p.key) ? LibpqOptionsWithoutPassword(p) : std::string(p.whole);
        // The +1 reserves the terminator. Example: capacity 10, out "A=1", next "B=22": 3 + 1 + 4
        // = 8, and 9 <= 10, so it is kept.
        const std::size_t grown = out.size() + (out.empty() ? 0 : 1) + whole.size();
        if (grown + 1 > capacity) break;
        if (!out.empty()) out += ';';
        out += whole;
    }
    return out;
}

// Gives each password-like pair's value with braces undone and each pqopt password entry with
// escapes undone; empty values are dropped, so no empty string is returned.
std::vector<std::string> ConnectionPasswords(std::string_view text) {
    std::vector<std::string> found;
    for (const ConnectionPair& p : ConnectionPairs(text)) {
        if (IsPasswordLikeKey(p.key)) {
            found.push_back(ConnectionPairValue(p));
        } else if (IsLibpqOptions(p.key)) {
            const std::string options = ConnectionPairValue(p);
            for (const LibpqEntry& e : LibpqEntries(options))
                if (IsLibpqPassword(e.key)) found.push_back(e.value);
        }
    }
    std::erase_if(found, [](const std::string& s) { return s.empty(); });
    return found;
}

// Returns the key in KeyForm, e.g. "LOADEXT" for " Load Ext". The brace reading runs first; the
// plain one then catches a key a brace hides, as in "A={;LOADEXT=x}", where the brace reading sees
// only A.
std::string CodeLoadingKey(std::string_view text) {
    for (const ConnectionPair& p : ConnectionPairs(text))
        if (LoadsCode(p.key, ConnectionPairValue(p))) return KeyForm(p.key);
    for (const ConnectionPair& p : PlainPairs(text))
        if (LoadsCode(p.key, PlainValue(p))) return KeyForm(p.key);
    return {};
}

std::string Masked(std::string text, const std::vector<std::string>& secrets) {
    // Four bytes is the shortest secret replaced; a three-byte password stays in the text.
    constexpr std::size_t kShortestMaskedSecret = 4;
    for (const std::string& secret : secrets) {
        if (secret.size() < kShortestMaskedSecret) continue;
        for (std::size_t at = text.find(secret); at != std::string::npos;
             at = text.find(secret, at)) {
            text.replace(at, secret.size(), "***");
            // Searching resumes past the "***" just written, so a replacement is never matched
            // again; secrets are applied one after another in the given order.
            at += 3;
        }
    }
    return text;
}
