// Coverage-guided fuzzing of the conversions at the process boundary: the
// input is taken as CP932, as UTF-8 and as UTF-16, and what the conversions
// promise of each other is checked: strict results are valid and convert
// back, lossy results are always valid, and byte counts bound truncation.
// Folding and the collation are checked on the same input: the map back to
// the text, and an order that is consistent both ways.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "text/encoding.h"
#include "text/fold.h"

namespace {

// Aborts with a message on stderr, so that the fuzzer keeps the input as a crash.
void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

// Lossy decoding must be valid for any bytes; where strict decoding succeeds, both must agree, the
// text must encode back, and Cp932ByteCount must predict that encoding's length.
void AsCp932(std::string_view in) {
    const std::string lossy = Cp932ToUtf8Lossy(in);
    Check(IsValidUtf8(lossy), "lossy CP932 decoding gives valid UTF-8");
    const auto utf8 = Cp932ToUtf8(in);
    if (!utf8) return;
    Check(IsValidUtf8(*utf8), "CP932 decoding gives valid UTF-8");
    Check(lossy == *utf8, "lossy decoding of valid CP932 is the strict one");
    const auto back = Utf8ToCp932(*utf8);
    Check(back.has_value(), "decoded CP932 encodes again");
    // The round trip is checked on decoded text, not on the bytes, so input bytes that encode back
    // differently still pass.
    Check(Cp932ToUtf8(*back) == utf8, "CP932 round trip keeps the text");
    Check(Cp932ByteCount(*utf8) == back->size(), "byte count is the CP932 length");
}

// limit comes from the input's first byte, so it ranges from 0 to 255.
void AsUtf8(std::string_view in, std::size_t limit) {
    const bool valid = IsValidUtf8(in);
    const std::string lossy = Utf8ToCp932Lossy(in);
    Check(Cp932ToUtf8(lossy).has_value(), "lossy CP932 encoding gives valid CP932");
    // Lossy encoding is checked for any input, even invalid UTF-8; the strict checks run only when
    // strict encoding succeeds.
    if (const auto cp932 = Utf8ToCp932(in)) {
        Check(valid, "only valid UTF-8 encodes");
        Check(lossy == *cp932, "lossy encoding of encodable text is the strict one");
        const auto again = Cp932ToUtf8(*cp932);
        // Decoding and encoding again must give the same bytes: the CP932 form is fixed after one
        // round.
        Check(again.has_value() && Utf8ToCp932(*again) == cp932, "CP932 form is stable");
    }
    const auto units = Utf8ToUtf16(in);
    Check(units.has_value() == valid, "UTF-16 conversion accepts exactly valid UTF-8");
    if (units) Check(Utf16ToUtf8(*units) == in, "UTF-16 round trip keeps the text");
    const auto le = TryUtf8ToUtf16LeBytes(in);
    Check(le.has_value() == valid, "UTF-16LE conversion accepts exactly valid UTF-8");
    if (le) Check(TryUtf16LeBytesToUtf8(*le) == in, "UTF-16LE round trip keeps the text");
    // Any input, valid or not, must come back through UTF-16LE as valid UTF-8.
    Check(IsValidUtf8(Utf16LeBytesToUtf8(Utf8ToUtf16LeBytes(in))), "replacing forms are valid");

    const std::string cut = Cp932Truncate(in, limit);
    Check(in.substr(0, cut.size()) == cut, "truncation keeps a prefix");
    Check(Cp932ByteCount(cut) <= limit, "truncation fits the limit");
    // Only valid input must give a valid prefix; invalid input is held to the prefix and limit
    // checks alone.
    Check(!valid || IsValidUtf8(cut), "truncation never splits a character");
    // Example: limit 3 and "アイ" (two CP932 bytes each) count 4, over the limit, so the cut must be
    // shorter than the input.
    Check(Cp932ByteCount(in) <= limit ? cut == in : cut.size() < in.size(),
          "truncation cuts only what does not fit");
}

// The same bytes read as UTF-16LE: strict and replacing decoding agree where strict succeeds, and
// valid input encodes back to identical bytes.
void AsUtf16(std::string_view in) {
    const std::string replaced = Utf16LeBytesToUtf8(in);
    Check(IsValidUtf8(replaced), "UTF-16LE decoding gives valid UTF-8");
    if (const auto strict = TryUtf16LeBytesToUtf8(in)) {
        Check(*strict == replaced, "replacing decoding of valid UTF-16LE is the strict one");
        Check(TryUtf8ToUtf16LeBytes(*strict) == in, "UTF-16LE round trip keeps the bytes");
    }
    // Pairs bytes little-endian into code units and drops an odd final byte; bytes 0x41 0x00 give
    // u'A'.
    std::u16string units(in.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(in[2 * i]) |
                                         static_cast<unsigned char>(in[2 * i + 1]) << 8);
    }
    // Units are checked only when they convert, and must then come back unchanged.
    if (const auto utf8 = Utf16ToUtf8(units)) {
        Check(Utf8ToUtf16(*utf8) == units, "code unit round trip keeps the units");
    }
}

void Folded(std::string_view in) {
    std::string out;
    std::vector<std::uint32_t> origin;
    // flags 0 to 3 are none, case, width and both, as FoldFlags defines them.
    for (unsigned flags = 0; flags < 4; ++flags) {
        FoldText(in, flags, out, &origin);
        // One origin per folded byte plus one for the end, which must be the input's length;
        // offsets never decrease.
        Check(origin.size() == out.size() + 1 && origin.back() == in.size(),
              "every folded byte has its origin");
        for (std::size_t i = 1; i < origin.size(); ++i)
            Check(origin[i - 1] <= origin[i], "origins run forward");
        if (IsValidUtf8(in)) {
            Check(IsValidUtf8(out), "folding valid text gives valid text");
            // Folding must be idempotent for each flag set; checked only for valid input.
            Check(FoldText(out, flags) == out, "folding twice changes nothing more");
        }
    }
    // Halves give two texts to order; for a one-byte input, a is empty.
    const std::string_view a = in.substr(0, in.size() / 2);
    const std::string_view b = in.substr(in.size() / 2);
    const int ab = CollateCompare(a, b);
    Check(CollateCompare(a, a) == 0, "a text equals itself");
    // Compares signs only, since CollateCompare promises a sign, not a magnitude.
    Check((ab > 0) - (ab < 0) == -((CollateCompare(b, a) > 0) - (CollateCompare(b, a) < 0)),
          "the order is the same both ways");
    // A total order: only equal texts compare equal.
    Check(a == b || ab != 0, "different texts differ");
    const std::uint64_t ka = CollateKey(a);
    const std::uint64_t kb = CollateKey(b);
    // Equal keys say nothing; different keys must order as the texts do.
    Check(ka == kb || (ka < kb) == (ab < 0), "keys order as the texts");
}

}  // namespace

// Each input is tried under every reading in turn; any broken promise aborts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    AsCp932(in);
    // The first byte doubles as the truncation limit; an empty input gets limit 0.
    AsUtf8(in, size > 0 ? data[0] : 0);
    AsUtf16(in);
    Folded(in);
    return 0;
}
