/*
 * Converts text between UTF-8, UTF-16 and CP932, and measures or cuts UTF-8 text by its UTF-8 or
 * CP932 byte length. NextUtf8 and AppendUtf8 are the codec that every path goes through. CP932
 * goes through Cp932Tables, which is filled once on first use by asking the system iconv about
 * every byte, lead/trail pair and BMP code point, so each later conversion only reads arrays. The
 * public functions wrap internal helpers that run in two modes: strict returns nullopt at the
 * first bad input, and lossy writes U+FFFD or '?' instead.
 */
#include "text/encoding.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <memory>

// Precondition: i < s.size(). On success i moves past the whole sequence. On any failure i moves
// by exactly one byte, so callers resynchronise and emit one replacement per bad byte. Example: E3
// 81 82 gives len 3 and cp 3, then (3<<6)|1 = 0xC1, then (0xC1<<6)|2 = 0x3042.
bool NextUtf8(std::string_view s, std::size_t& i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        ++i;
        return true;
    }
    std::size_t len;
    char32_t min;
    // Leads C0, C1 and F5-FF fall to the else branch: they can only start overlong or out-of-range
    // forms.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, min = 0x80, cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, min = 0x800, cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, min = 0x10000, cp = b0 & 0x07;
    } else {
        ++i;
        return false;
    }
    // The whole sequence must fit before any continuation byte is read.
    if (s.size() - i < len) {
        ++i;
        return false;
    }
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // min rejects overlong forms; for example, E0 80 80 builds 0, which is below 0x800. The other
    // tests reject F4 90.. (above U+10FFFF) and encoded surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += len;
    return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Surrogates and out-of-range values become U+FFFD, so the output is always valid UTF-8.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Code page 932 as the C library's iconv defines it, captured once in lookup
// tables so that every later conversion is a lock-free table walk. CP932 is
// stateless and maps every character to at most two bytes and one BMP code
// point, so per-character conversion gives the same result as a stream.
class Cp932Tables {
  public:
    // Both sentinels are noncharacters. BuildDecode stores only code points below 0xFFFE, so a
    // real mapping never looks like a sentinel.
    static constexpr std::uint16_t kInvalid = 0xFFFF;
    static constexpr std::uint16_t kLead = 0xFFFE;

    static const Cp932Tables& Get() {
        // A function-local static is built once and thread-safely. The first caller pays for the
        // whole build, which is tens of thousands of iconv calls.
        static const auto tables = std::make_unique<Cp932Tables>();
        return *tables;
    }

    // Order matters: sentinels first, then ASCII, then whatever iconv adds on top. In encode_, 0
    // means CP932 cannot encode the code point.
    Cp932Tables() {
        single_.fill(kInvalid);
        for (auto& d : double_) d = kInvalid;
        for (auto& e : encode_) e = 0;
        // ASCII holds even if the converter is missing from the system.
        for (unsigned b = 0; b < 0x80; ++b) {
            single_[b] = static_cast<std::uint16_t>(b);
            encode_[b] = static_cast<std::uint16_t>(0x100 | b);
        }
        BuildDecode();
        BuildEncode();
    }

    // Single-byte meaning of b: a code point, kLead or kInvalid.
    std::uint16_t Single(unsigned char b) const { return single_[b]; }
    std::uint16_t Double(unsigned char lead, unsigned char trail) const {
        // Only leads 0x80-0xFF are valid here; the table holds 128 leads times 256 trails.
        return double_[(lead - 0x80u) * 256u + trail];
    }
    // 0 when CP932 cannot encode cp; 0x100|b for one byte; lead<<8|trail for two.
    std::uint16_t Encode(char32_t cp) const { return cp < 0x10000 ? encode_[cp] : 0; }

  private:
    struct Iconv {
        explicit Iconv(const char* to, const char* from) : cd(iconv_open(to, from)) {}
        ~Iconv() {
            if (ok()) iconv_close(cd);
        }
        // iconv_open reports failure as (iconv_t)-1, so such a descriptor is never closed.
        bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
        // Converts in completely; returns the output length or -1.
        int Run(const char* in, std::size_t inLen, char* out, std::size_t outCap) {
            // Resets shift state so that one probe's failure cannot affect the next.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            char* ip = const_cast<char*>(in);
            char* op = out;
            std::size_t il = inLen, ol = outCap;
            if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) {
                // EINVAL means the input ended inside a character. The -2 it returns is how
                // BuildDecode recognises a lead byte.
                return errno == EINVAL ? -2 : -1;
            }
            // The flush call writes out any pending output before the length is taken.
            if (iconv(cd, nullptr, nullptr, &op, &ol) == static_cast<std::size_t>(-1)) return -1;
            return static_cast<int>(op - out);
        }
        iconv_t cd;
    };

    static bool ParseOneUtf8(const char* p, int n, char32_t& cp) {
        std::string_view s(p, static_cast<std::size_t>(n));
        std::size_t i = 0;
        // True only when the bytes are exactly one valid character; output of two code points or
        // of a partial one is not stored.
        return n > 0 && NextUtf8(s, i, cp) && i == s.size();
    }

    // The first pass probes each high byte alone: -2 marks a lead, and one code point becomes its
    // mapping. The second pass tries all 256 trails, but only after leads. Whatever fails stays
    // kInvalid, and without the converter only ASCII decodes.
    void BuildDecode() {
        Iconv cv("UTF-8", "CP932");
        if (!cv.ok()) return;
        char out[16] = {};
        for (unsigned b = 0x80; b < 0x100; ++b) {
            const char in[1] = {static_cast<char>(b)};
            const int n = cv.Run(in, 1, out, sizeof out);
            char32_t cp;
            if (n == -2) {
                single_[b] = kLead;
            } else if (n > 0 && ParseOneUtf8(out, n, cp) && cp < 0xFFFE) {
                single_[b] = static_cast<std::uint16_t>(cp);
            }
        }
        for (unsigned lead = 0x80; lead < 0x100; ++lead) {
            if (single_[lead] != kLead) continue;
            for (unsigned trail = 0; trail < 0x100; ++trail) {
                const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const int n = cv.Run(in, 2, out, sizeof out);
                char32_t cp;
                if (n > 0 && ParseOneUtf8(out, n, cp) && cp < 0xFFFE) {
                    double_[(lead - 0x80u) * 256u + trail] = static_cast<std::uint16_t>(cp);
                }
            }
        }
    }

    // One-byte results are stored as 0x100|b, so 0 still means unencodable and every single-byte
    // entry stays below 0x200. Two-byte results are stored as lead<<8|trail with lead >= 0x80, so
    // they are at least 0x8000; bytes 0x82 0xA0, for example, would be stored as 0x82A0.
    void BuildEncode() {
        Iconv cv("CP932", "UTF-8");
        if (!cv.ok()) return;
        char out[16] = {};
        for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF) continue;
            std::string in;
            AppendUtf8(in, cp);
            const int n = cv.Run(in.data(), in.size(), out, sizeof out);
            // Both bytes are read even after a failed run, but they are used only when n is 1 or
            // 2.
            const auto b0 = static_cast<unsigned char>(out[0]);
            const auto b1 = static_cast<unsigned char>(out[1]);
            if (n == 1) {
                encode_[cp] = static_cast<std::uint16_t>(0x100 | b0);
            } else if (n == 2 && b0 >= 0x80) {
                encode_[cp] = static_cast<std::uint16_t>((b0 << 8) | b1);
            }
        }
    }

    std::array<std::uint16_t, 256> single_;
    std::array<std::uint16_t, 128 * 256> double_;
    std::array<std::uint16_t, 0x10000> encode_;
};

// Decodes CP932; with lossy false stops at the first invalid byte.
std::optional<std::string> DecodeCp932(std::string_view in, bool lossy) {
    // A lead byte at the end of input, or with an invalid trail, falls through to the failure
    // path, which consumes only the lead. The trail is then read again as a character of its own.
    const auto& t = Cp932Tables::Get();
    std::string out;
    out.reserve(in.size() + in.size() / 2);
    for (std::size_t i = 0; i < in.size();) {
        const auto b = static_cast<unsigned char>(in[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        const std::uint16_t s = t.Single(b);
        // The i + 1 bound guarantees that a trail byte exists.
        if (s == Cp932Tables::kLead && i + 1 < in.size()) {
            const std::uint16_t d = t.Double(b, static_cast<unsigned char>(in[i + 1]));
            if (d != Cp932Tables::kInvalid) {
                AppendUtf8(out, d);
                i += 2;
                continue;
            }
        } else if (s != Cp932Tables::kLead && s != Cp932Tables::kInvalid) {
            AppendUtf8(out, s);
            ++i;
            continue;
        }
        if (!lossy) return std::nullopt;
        AppendUtf8(out, kReplacement);
        ++i;
    }
    return out;
}

// In lossy mode each byte NextUtf8 rejects becomes its own '?', since it advances by one. A broken
// three-byte sequence can therefore yield up to three '?', and an unencodable code point yields
// one.
std::optional<std::string> EncodeCp932(std::string_view in, bool lossy) {
    const auto& t = Cp932Tables::Get();
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size();) {
        char32_t cp;
        const std::uint16_t e = NextUtf8(in, i, cp) ? t.Encode(cp) : 0;
        if (e == 0) {
            if (!lossy) return std::nullopt;
            out.push_back('?');
        } else if (e < 0x200) {
            out.push_back(static_cast<char>(e & 0xFF));
        } else {
            out.push_back(static_cast<char>(e >> 8));
            out.push_back(static_cast<char>(e & 0xFF));
        }
    }
    return out;
}

// CP932 length of the unit at utf8[i], advancing i past it.
std::size_t NextCp932Length(std::string_view utf8, std::size_t& i) {
    char32_t cp;
    // An undecodable byte counts as one byte, like the single '?' that replaces it.
    if (!NextUtf8(utf8, i, cp)) return 1;
    if (cp < 0x80) return 1;
    const std::uint16_t e = Cp932Tables::Get().Encode(cp);
    // Only code points with a one-byte form count 1; every other value of e counts 2.
    return (e != 0 && e < 0x200) ? 1 : 2;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        // Example: U+1F600 minus 0x10000 is 0xF600, which gives 0xD800+0x3D = 0xD83D and
        // 0xDC00+0x200 = 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// Reads one code point from UTF-16 code units given by unit(k); false on an
// unpaired surrogate (i then advances by one unit).
template <typename Unit>
bool NextUtf16(std::size_t count, Unit unit, std::size_t& i, char32_t& cp) {
    // unit(k) hides whether units come from a char16_t view or from byte pairs.
    const char16_t u = unit(i);
    if (u < 0xD800 || u > 0xDFFF) {
        cp = u;
        ++i;
        return true;
    }
    // A high surrogate needs a low one right after it. A lone low surrogate, or a high one in the
    // last unit, fails.
    if (u <= 0xDBFF && i + 1 < count) {
        const char16_t v = unit(i + 1);
        if (v >= 0xDC00 && v <= 0xDFFF) {
            // Example: D83D DE00 gives 0x10000 + (0x3D<<10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (v - 0xDC00);
            i += 2;
            return true;
        }
    }
    ++i;
    return false;
}

std::optional<std::string> LeBytesToUtf8(std::string_view bytes, bool lossy) {
    // Only whole units are decoded; an odd trailing byte is handled after the loop.
    const std::size_t count = bytes.size() / 2;
    auto unit = [&](std::size_t k) {
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * k]) |
                                     (static_cast<unsigned char>(bytes[2 * k + 1]) << 8));
    };
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < count;) {
        char32_t cp;
        if (!NextUtf16(count, unit, i, cp)) {
            if (!lossy) return std::nullopt;
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
    if (bytes.size() % 2 != 0) {
        if (!lossy) return std::nullopt;
        AppendUtf8(out, kReplacement);
    }
    return out;
}

std::optional<std::string> Utf8ToLeBytes(std::string_view utf8, bool lossy) {
    std::string out;
    out.reserve(utf8.size() * 2);
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp;
        if (!NextUtf8(utf8, i, cp)) {
            if (!lossy) return std::nullopt;
            cp = kReplacement;
        }
        std::u16string units;
        AppendUtf16(units, cp);
        for (char16_t u : units) {
            // The low byte is written first (little-endian).
            out.push_back(static_cast<char>(u & 0xFF));
            out.push_back(static_cast<char>(u >> 8));
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> Cp932ToUtf8(std::string_view cp932) {
    return DecodeCp932(cp932, false);
}

std::string Cp932ToUtf8Lossy(std::string_view cp932) {
    // Dereferencing is sound here because the lossy helpers never return nullopt.
    return *DecodeCp932(cp932, true);
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
    return EncodeCp932(utf8, false);
}

std::string Utf8ToCp932Lossy(std::string_view utf8) {
    return *EncodeCp932(utf8, true);
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp;
        // Strict: the first invalid byte discards everything.
        if (!NextUtf8(utf8, i, cp)) return std::nullopt;
        AppendUtf16(out, cp);
    }
    return out;
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size() * 3 / 2);
    auto unit = [&](std::size_t k) { return utf16[k]; };
    for (std::size_t i = 0; i < utf16.size();) {
        char32_t cp;
        if (!NextUtf16(utf16.size(), unit, i, cp)) return std::nullopt;
        AppendUtf8(out, cp);
    }
    return out;
}

std::string Utf16LeBytesToUtf8(std::string_view bytes) {
    return *LeBytesToUtf8(bytes, true);
}

std::string Utf8ToUtf16LeBytes(std::string_view utf8) {
    return *Utf8ToLeBytes(utf8, true);
}

std::optional<std::string> TryUtf16LeBytesToUtf8(std::string_view bytes) {
    return LeBytesToUtf8(bytes, false);
}

std::optional<std::string> TryUtf8ToUtf16LeBytes(std::string_view utf8) {
    return Utf8ToLeBytes(utf8, false);
}

std::size_t Cp932ByteCount(std::string_view utf8) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size();) n += NextCp932Length(utf8, i);
    return n;
}

std::size_t Cp932FitLength(std::string_view utf8, std::size_t maxBytes) {
    // No character is longer in CP932 than in UTF-8, so text that fits as UTF-8 always fits.
    if (utf8.size() <= maxBytes) return utf8.size();
    std::size_t n = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::size_t next = i;
        const std::size_t len = NextCp932Length(utf8, next);
        // Returns a UTF-8 byte offset. It stops before a character that would overflow and never
        // splits one.
        if (n + len > maxBytes) break;
        n += len;
        i = next;
    }
    return i;
}

std::string Cp932Truncate(std::string_view utf8, std::size_t maxBytes) {
    return std::string(utf8.substr(0, Cp932FitLength(utf8, maxBytes)));
}

// Backs the cut off continuation bytes, at most three, so it lands on a character start. Example:
// "aあ" (61 E3 81 82) with maxBytes 2: utf8[2] is 0x81, so n becomes 1, and utf8[1] = E3 ends the
// loop.
std::size_t Utf8CutLength(std::string_view utf8, std::size_t maxBytes) {
    if (utf8.size() <= maxBytes) return utf8.size();
    std::size_t n = maxBytes;
    // A continuation byte at the cut belongs to a character that starts before
    // it, at most three bytes before.
    while (n > 0 && maxBytes - n < 3 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
    return n;
}

// Drops a trailing incomplete sequence. Example: 61 E3 81 gives back = 1, lead E3 needs 3, and 2 <
// 3, so the result is 1. Text that is only continuation bytes comes back unchanged.
std::size_t Utf8WholeLength(std::string_view utf8) {
    const std::size_t n = utf8.size();
    std::size_t back = 0;
    while (back < n && back < 3 && (static_cast<unsigned char>(utf8[n - 1 - back]) & 0xC0) == 0x80)
        ++back;
    if (back == n) return n;
    const auto lead = static_cast<unsigned char>(utf8[n - 1 - back]);
    std::size_t need = 1;
    if (lead >= 0xF0) {
        need = 4;
    } else if (lead >= 0xE0) {
        need = 3;
    } else if (lead >= 0xC0) {
        need = 2;
    }
    return back + 1 < need ? n - back - 1 : n;
}

std::string_view FirstUtf8Character(std::string_view utf8) {
    if (utf8.empty()) return utf8;
    std::size_t i = 0;
    char32_t cp = 0;
    // An invalid first byte gives a one-byte view, because NextUtf8 still advances by one.
    NextUtf8(utf8, i, cp);
    return utf8.substr(0, i);
}

std::optional<std::string> DecodeTextFile(std::string_view bytes) {
    constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
    if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
    // After the BOM is removed, valid UTF-8 wins; otherwise strict CP932 is tried, so nullopt
    // means the bytes are neither.
    if (IsValidUtf8(bytes)) return std::string(bytes);
    return Cp932ToUtf8(bytes);
}

bool IsValidUtf8(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp;
        if (!NextUtf8(utf8, i, cp)) return false;
    }
    return true;
}
