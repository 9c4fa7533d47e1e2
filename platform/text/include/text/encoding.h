#pragma once
// Text at the process boundary. Inside the process all text is UTF-8; code
// page 932 (Shift-JIS as Windows extends it) and UTF-16 appear only where a
// file or a peer defines them, and are converted here.
//
// The strict conversions return nullopt when the input holds bytes (or code
// units) that are not valid in its encoding, or a character the target cannot
// encode. Every function is safe to call from any thread.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// CP932 <-> UTF-8. CP932 here is the Windows code page: half-width katakana
// (one byte each), NEC special characters (row 13), NEC-selected and IBM
// extensions, and the user-defined area (lead bytes 0xF0-0xF9 <-> U+E000-U+E757).
// Characters that other Japanese encodings map differently take their
// customary CP932 code (U+301C WAVE DASH as 0x8160, U+2212 MINUS SIGN as 0x817C,
// U+00A5 YEN SIGN as 0x5C...), so text typed on this system can be written;
// such text reads back as the CP932 form of the character.
std::optional<std::string> Cp932ToUtf8(std::string_view cp932);
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

// For text read from untrusted files that must be shown anyway: every byte that
// does not start a valid CP932 character becomes U+FFFD.
std::string Cp932ToUtf8Lossy(std::string_view cp932);
// Characters CP932 cannot encode, and bytes that are not valid UTF-8, become '?'.
std::string Utf8ToCp932Lossy(std::string_view utf8);

// UTF-8 <-> UTF-16 code units. Unpaired surrogates, overlong forms, code points
// above U+10FFFF and encoded surrogates are invalid.
std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8);
std::optional<std::string> Utf16ToUtf8(std::u16string_view utf16);

// UTF-8 <-> UTF-16LE byte buffers (no byte-order mark is written or expected).
// These never fail: an unpaired surrogate, an odd final byte or an invalid UTF-8
// byte becomes U+FFFD. Use the Try forms to refuse such input instead.
std::string Utf16LeBytesToUtf8(std::string_view bytes);
std::string Utf8ToUtf16LeBytes(std::string_view utf8);
std::optional<std::string> TryUtf16LeBytesToUtf8(std::string_view bytes);
std::optional<std::string> TryUtf8ToUtf16LeBytes(std::string_view utf8);

// The one place that counts text in CP932 bytes: one byte for ASCII and
// half-width katakana, two for other CP932 characters, and two for a character
// CP932 cannot encode. A byte that is not valid UTF-8 counts one.
std::size_t Cp932ByteCount(std::string_view utf8);
// The UTF-8 bytes a buffer needs for text of that many CP932 bytes: up to
// three for each (a half-width katakana takes one CP932 byte and three UTF-8
// bytes).
constexpr std::size_t Utf8CapacityForCp932(std::size_t cp932Bytes) {
    return cp932Bytes * 3;
}
// The CP932 count of a text never exceeds its UTF-8 byte count, so a text of
// at most maxBytes UTF-8 bytes always fits.
//
// The length in UTF-8 bytes of the longest prefix of utf8 whose Cp932ByteCount
// is at most maxBytes. Never splits a character: a two-byte character that
// does not fit is left out whole.
std::size_t Cp932FitLength(std::string_view utf8, std::size_t maxBytes);
// That prefix as a string.
std::string Cp932Truncate(std::string_view utf8, std::size_t maxBytes);

// The length of the longest prefix of utf8 that takes at most maxBytes bytes and
// ends on a character boundary: the cut for a caller's buffer of UTF-8 bytes.
std::size_t Utf8CutLength(std::string_view utf8, std::size_t maxBytes);
// The length of utf8 without a character left incomplete at its end: the cut
// for text that another party already cut at a byte count.
std::size_t Utf8WholeLength(std::string_view utf8);
// The bytes of the first character of utf8 (one byte when it does not start
// a well-formed sequence; empty for empty text).
std::string_view FirstUtf8Character(std::string_view utf8);

// The text of a file read from outside: UTF-8 as it is (a byte-order mark
// left out) when it is valid, else CP932 converted; nullopt when it is
// neither.
std::optional<std::string> DecodeTextFile(std::string_view bytes);

// True when utf8 is well-formed UTF-8 (no overlong forms, surrogates or values
// above U+10FFFF).
bool IsValidUtf8(std::string_view utf8);

// Reads the character at utf8[i] (i < utf8.size()) into cp and moves i past
// it. A byte that does not start a well-formed sequence gives false and moves
// i by one byte, so that a loop over any text ends.
bool NextUtf8(std::string_view utf8, std::size_t& i, char32_t& cp);

// Appends the UTF-8 of a code point; a surrogate or a value above U+10FFFF
// appends U+FFFD instead.
void AppendUtf8(std::string& out, char32_t cp);
