#include "text/fold.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "text/encoding.h"

namespace {

constexpr char32_t kVoiced = 0xFF9E;      // ﾞ
constexpr char32_t kSemiVoiced = 0xFF9F;  // ﾟ

// Full-width forms of U+FF61-U+FF9F: the half-width symbols, katakana and
// marks of Japanese text.
constexpr char16_t kHalfKana[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C,
};

bool IsHalfKana(char32_t c) {
    return c >= 0xFF61 && c <= 0xFF9F;
}

// The katakana that a voiced mark turns k into, or 0.
char32_t WithVoicedMark(char32_t k) {
    if ((k >= 0x30AB && k <= 0x30C2 && k % 2 == 1) || k == 0x30C4 || k == 0x30C6 || k == 0x30C8)
        return k + 1;
    if (k >= 0x30CF && k <= 0x30DB && (k - 0x30CF) % 3 == 0) return k + 1;
    if (k == 0x30A6) return 0x30F4;  // ヴ
    if (k == 0x30EF) return 0x30F7;
    if (k == 0x30F2) return 0x30FA;
    return 0;
}

// The katakana that a semi-voiced mark turns k into, or 0.
char32_t WithSemiVoicedMark(char32_t k) {
    if (k >= 0x30CF && k <= 0x30DB && (k - 0x30CF) % 3 == 0) return k + 2;
    return 0;
}

char32_t Upper(char32_t c) {
    if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 0x20 : c;
    if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;  // full-width Latin
    if (c >= 0x03B1 && c <= 0x03CB) {                 // Greek
        if (c == 0x03C2) return 0x03A3;               // final sigma
        return c - 0x20;
    }
    if (c == 0x03AC) return 0x0386;
    if (c >= 0x03AD && c <= 0x03AF) return c - 0x25;
    if (c == 0x03CC) return 0x038C;
    if (c == 0x03CD || c == 0x03CE) return c - 0x3F;
    if (c >= 0x0430 && c <= 0x044F) return c - 0x20;  // Cyrillic
    if (c >= 0x0450 && c <= 0x045F) return c - 0x50;
    return c;
}

// One width for the forms that come in two: full-width Latin, digits and
// symbols and the ideographic space as ASCII, half-width katakana and
// symbols as full width.
char32_t OneWidth(char32_t c) {
    if (c == 0x3000) return 0x20;
    if (c >= 0xFF01 && c <= 0xFF5E) return c - 0xFEE0;
    if (IsHalfKana(c)) return kHalfKana[c - 0xFF61];
    return c;
}

// The length of a well-formed character at text[at] that no folding
// changes, or 0 when it may change (or is not well-formed): two-byte
// characters but Greek and Cyrillic, three-byte ones from U+1000 to U+CFFF
// and U+E000 to U+EFFF but U+3000.
std::size_t Unfolded(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    auto tail = [&](std::size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
    const unsigned char lead = byte(at);
    if (lead >= 0xC2 && lead <= 0xDF && (lead < 0xCE || lead > 0xD1) && tail(at + 1)) return 2;
    if (lead >= 0xE1 && lead <= 0xEE && lead != 0xED && tail(at + 1) && tail(at + 2)) {
        const bool space = lead == 0xE3 && byte(at + 1) == 0x80 && byte(at + 2) == 0x80;
        return space ? 0 : 3;
    }
    return 0;
}

// Reads folded characters one at a time; a half-width letter and the mark
// that follows it come out as one.
class Cursor {
  public:
    Cursor(std::string_view text, unsigned flags) : text_(text), flags_(flags) {}
    bool Done() const { return at_ >= text_.size(); }
    // Where the next character starts.
    std::size_t At() const { return at_; }
    void Skip(std::size_t n) { at_ += n; }

    char32_t Next() {
        const unsigned char byte = static_cast<unsigned char>(text_[at_]);
        if (byte < 0x80) {
            ++at_;
            return (flags_ & kFoldCase) && byte >= 'a' && byte <= 'z' ? byte - 0x20 : byte;
        }
        char32_t c = 0;
        if (!NextUtf8(text_, at_, c)) return 0xDC00 + byte;  // an invalid byte keeps its place
        if (flags_ & kFoldWidth) {
            if (IsHalfKana(c) && c < kVoiced && at_ < text_.size()) {
                const char32_t k = OneWidth(c);
                std::size_t after = at_;
                char32_t mark = 0;
                if (NextUtf8(text_, after, mark) && (mark == kVoiced || mark == kSemiVoiced)) {
                    const char32_t composed =
                        mark == kVoiced ? WithVoicedMark(k) : WithSemiVoicedMark(k);
                    if (composed) {
                        at_ = after;
                        return composed;
                    }
                }
            }
            c = OneWidth(c);
        }
        return flags_ & kFoldCase ? Upper(c) : c;
    }

  private:
    std::string_view text_;
    unsigned flags_;
    std::size_t at_ = 0;
};

// How many bytes two texts share at their start, eight at a time.
std::size_t SharedStart(std::string_view a, std::string_view b) {
    const std::size_t shorter = std::min(a.size(), b.size());
    std::size_t same = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; same + 8 <= shorter; same += 8) {
            std::uint64_t x = 0;
            std::uint64_t y = 0;
            std::memcpy(&x, a.data() + same, 8);
            std::memcpy(&y, b.data() + same, 8);
            if (x != y) return same + static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
        }
    }
    while (same < shorter && a[same] == b[same]) ++same;
    return same;
}

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Whether the character ending just before at is a half-width letter, which
// a mark at at would join.
bool HalfKanaBefore(std::string_view text, std::size_t at) {
    // U+FF61-U+FF9F are EF BD A1-BF and EF BE 80-9F.
    if (at < 3) return false;
    const auto b0 = static_cast<unsigned char>(text[at - 3]);
    const auto b1 = static_cast<unsigned char>(text[at - 2]);
    return b0 == 0xEF && (b1 == 0xBD || b1 == 0xBE);
}

}  // namespace

void FoldText(std::string_view text, unsigned flags, std::string& out,
              std::vector<std::uint32_t>* origin) {
    out.clear();
    if (origin) origin->clear();
    if (flags == kFoldNone) {
        out.assign(text);
        if (origin) {
            origin->resize(text.size() + 1);
            for (std::size_t i = 0; i <= text.size(); ++i)
                (*origin)[i] = static_cast<std::uint32_t>(i);
        }
        return;
    }
    out.reserve(text.size());
    Cursor cursor(text, flags);
    while (!cursor.Done()) {
        const std::size_t from = cursor.At();
        // Most kana and kanji need no decoding: they are copied as they are.
        if (const std::size_t n = Unfolded(text, from)) {
            out.append(text.data() + from, n);
            if (origin) origin->insert(origin->end(), n, static_cast<std::uint32_t>(from));
            cursor.Skip(n);
            continue;
        }
        const std::size_t before = out.size();
        const char32_t c = cursor.Next();
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            out.push_back(static_cast<char>(c - 0xDC00));  // the invalid byte as it was
        } else {
            AppendUtf8(out, c);
        }
        if (origin)
            origin->insert(origin->end(), out.size() - before, static_cast<std::uint32_t>(from));
    }
    if (origin) origin->push_back(static_cast<std::uint32_t>(text.size()));
}

std::string FoldText(std::string_view text, unsigned flags) {
    std::string out;
    FoldText(text, flags, out);
    return out;
}

int CollateCompare(std::string_view a, std::string_view b) {
    // Bytes both texts share fold alike: the comparison starts where they
    // differ, at the start of that character, or of the letter before it
    // when a mark there could join it.
    std::size_t same = SharedStart(a, b);
    if (same == a.size() && same == b.size()) return 0;
    // A byte that continues a character in neither text starts a character
    // in both, however either text was read up to it.
    auto continues = [](std::string_view t, std::size_t i) {
        return i < t.size() && IsContinuation(t[i]);
    };
    while (same > 0 && (continues(a, same) || continues(b, same))) --same;
    if (HalfKanaBefore(a, same)) same -= 3;
    a.remove_prefix(same);
    b.remove_prefix(same);

    Cursor x(a, kFoldCase | kFoldWidth);
    Cursor y(b, kFoldCase | kFoldWidth);
    while (!x.Done() && !y.Done()) {
        const char32_t cx = x.Next();
        const char32_t cy = y.Next();
        if (cx != cy) return cx < cy ? -1 : 1;
    }
    if (!x.Done()) return 1;
    if (!y.Done()) return -1;
    // UTF-8 compares bytewise in code point order.
    return a.compare(b) < 0 ? -1 : 1;
}

std::uint64_t CollateKey(std::string_view text) {
    // Code points take 21 bits, and no text holds U+0000: 0 marks the end,
    // before every character, as a shorter text comes first.
    Cursor cursor(text, kFoldCase | kFoldWidth);
    std::uint64_t key = 0;
    for (int i = 0; i < 3; ++i) key = key << 21 | (cursor.Done() ? 0 : cursor.Next());
    return key;
}
