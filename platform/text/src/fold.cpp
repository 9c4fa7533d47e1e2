#include "text/fold.h"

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

char32_t Wide(char32_t c) {
    if (c == 0x20) return 0x3000;
    if (c >= 0x21 && c <= 0x7E) return c + 0xFEE0;
    if (IsHalfKana(c)) return kHalfKana[c - 0xFF61];
    return c;
}

// Reads folded characters one at a time; a half-width letter and the mark
// that follows it come out as one.
class Cursor {
  public:
    Cursor(std::string_view text, unsigned flags) : text_(text), flags_(flags) {}
    bool Done() const { return at_ >= text_.size(); }
    // Where the next character starts.
    std::size_t At() const { return at_; }

    char32_t Next() {
        const unsigned char byte = static_cast<unsigned char>(text_[at_]);
        if (byte < 0x80) {
            ++at_;
            char32_t c = byte;
            if (flags_ & kFoldWidth) c = Wide(c);
            return flags_ & kFoldCase ? Upper(c) : c;
        }
        char32_t c = 0;
        if (!NextUtf8(text_, at_, c)) return 0xDC00 + byte;  // an invalid byte keeps its place
        if (flags_ & kFoldWidth) {
            if (IsHalfKana(c) && c < kVoiced && at_ < text_.size()) {
                const char32_t k = Wide(c);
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
            c = Wide(c);
        }
        return flags_ & kFoldCase ? Upper(c) : c;
    }

  private:
    std::string_view text_;
    unsigned flags_;
    std::size_t at_ = 0;
};

// Full-width Latin back to ASCII, for the sort order.
char32_t Narrow(char32_t c) {
    if (c == 0x3000) return 0x20;
    if (c >= 0xFF01 && c <= 0xFF5E) return c - 0xFEE0;
    return c;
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
    Cursor cursor(text, flags);
    while (!cursor.Done()) {
        const std::size_t from = cursor.At();
        const std::size_t before = out.size();
        const char32_t c = cursor.Next();
        if (c >= 0xDC80 && c <= 0xDCFF) {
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
    Cursor x(a, kFoldCase | kFoldWidth);
    Cursor y(b, kFoldCase | kFoldWidth);
    while (!x.Done() && !y.Done()) {
        const char32_t cx = Narrow(x.Next());
        const char32_t cy = Narrow(y.Next());
        if (cx != cy) return cx < cy ? -1 : 1;
    }
    if (!x.Done()) return 1;
    if (!y.Done()) return -1;
    // UTF-8 compares bytewise in code point order.
    const int raw = a.compare(b);
    return raw < 0 ? -1 : raw > 0 ? 1 : 0;
}
