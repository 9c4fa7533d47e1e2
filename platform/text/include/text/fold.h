#pragma once
// Text folded for searching and sorting, the same on every machine (no
// locale is consulted).
//
// Case folding makes letters upper case: ASCII, full-width Latin, Greek and
// Cyrillic. Width folding gives the characters that come in two widths one
// of them: full-width Latin letters, digits and symbols become ASCII
// (U+FF01-U+FF5E to U+0021-U+007E, U+3000 to the space), and half-width
// katakana and the half-width symbols of Japanese text become full width, a
// following voiced or semi-voiced mark composed with its letter (ｶﾞ to ガ,
// ﾊﾟ to パ). Every other character, and every byte that is not valid UTF-8,
// stays as it is.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum FoldFlags : unsigned {
    kFoldNone = 0,
    kFoldCase = 1,
    kFoldWidth = 2,
};

// The folded text replaces out. When origin is given it receives, for every
// byte of out and one past its end, the offset in text of the character that
// byte came from (text.size() for the end): a match out[a, b) stands for
// text[origin[a], origin[b]). Buffers are reused, so a caller folding many
// texts allocates only while they grow.
void FoldText(std::string_view text, unsigned flags, std::string& out,
              std::vector<std::uint32_t>* origin = nullptr);
std::string FoldText(std::string_view text, unsigned flags);

// The order of text sort keys, a total order: texts compare by the code
// points of their text folded for case and width (so digits and Latin letters
// come before kana and kanji, and a and Ａ sort together); texts equal so
// compare by code points. The empty text comes first. Negative, zero or
// positive, as memcmp. Allocates nothing.
int CollateCompare(std::string_view a, std::string_view b);

// The first three characters of a text in that order, packed so that texts
// whose keys differ compare as their keys do (a sort compares keys first and
// reads the texts only when they are equal).
std::uint64_t CollateKey(std::string_view text);
