/*
 * Reads and writes a binary state record: CStateWriter appends little-endian integers,
 * length-prefixed CP932 strings and fixed-size font blocks to a byte string, and CStateReader
 * takes them back in the same order. The reader walks a cursor through its input, and the first
 * short read or failed conversion clears ok_ for good, so later reads do nothing. With apply_
 * false the reader still moves past each field but leaves the targets alone. Both sides clear ok_
 * on a text that won't convert, and the writer still writes a valid empty field in its place.
 */
#include "form/staterecord.h"

#include <cstring>

#include "text/encoding.h"

namespace form {

void CStateWriter::Int16(int v) {
    // Low byte first, so Int16(-2) writes 0xFE then 0xFF.
    const auto u = static_cast<std::uint16_t>(v);
    Byte(static_cast<BYTE>(u & 0xFF));
    Byte(static_cast<BYTE>(u >> 8));
}

void CStateWriter::Int32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) Byte(static_cast<BYTE>((u >> shift) & 0xFF));
}

void CStateWriter::String(std::string_view utf8) {
    // The record holds a 32-bit byte count and then the CP932 bytes, which is the size
    // StateStringSize reports.
    std::optional<std::string> bytes = Utf8ToCp932(utf8);
    if (!bytes) {
        ok_ = false;
        // An empty string is written so the length prefix still matches the bytes that follow.
        bytes.emplace();
    }
    Int32(static_cast<std::int32_t>(bytes->size()));
    out_ += *bytes;
}

void CStateWriter::Font(const LOGFONT& lf) {
    Int32(lf.lfHeight);
    Int32(lf.lfWidth);
    Int32(lf.lfEscapement);
    Int32(lf.lfOrientation);
    Int32(lf.lfWeight);
    // The five integers take 20 bytes and these eight single bytes take offsets 20 to 27, so the
    // face name starts at offset 28, where CStateReader::Font looks for it.
    for (BYTE b : {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision,
                   lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily})
        Byte(b);
    // The face is cut to one byte short of the field, so the padding always leaves at least one
    // terminating NUL.
    const std::string face = Cp932Truncate(ui::FaceName(lf), kStateFaceBytes - 1);
    std::optional<std::string> bytes = Utf8ToCp932(face);
    if (!bytes) {
        ok_ = false;
        bytes.emplace();
    }
    bytes->resize(kStateFaceBytes, '\0');
    out_ += *bytes;
}

const unsigned char* CStateReader::Take(std::size_t n) {
    // Checking the bytes left, rather than pos_ + n, means a huge n cannot wrap the sum, and a
    // failed read stays failed.
    if (!ok_ || in_.size() - pos_ < n) {
        ok_ = false;
        return nullptr;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(in_.data() + pos_);
    pos_ += n;
    return p;
}

std::uint32_t CStateReader::U32(const unsigned char* p) const {
    // The top byte is widened before the shift so that a byte of 0x80 or more cannot overflow a
    // signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void CStateReader::Byte(BYTE& v) {
    if (const unsigned char* p = Take(1); p && apply_) v = *p;
}

void CStateReader::Flag(BOOL& v) {
    if (const unsigned char* p = Take(1); p && apply_) v = *p != 0 ? TRUE : FALSE;
}

void CStateReader::Int16(SHORT& v) {
    if (const unsigned char* p = Take(2); p && apply_)
        v = static_cast<SHORT>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

void CStateReader::Int32(int& v) {
    if (const unsigned char* p = Take(4); p && apply_) v = static_cast<std::int32_t>(U32(p));
}

void CStateReader::Bool32(BOOL& v) {
    if (const unsigned char* p = Take(4); p && apply_) v = U32(p) != 0 ? TRUE : FALSE;
}

void CStateReader::Color(COLORREF& v) {
    if (const unsigned char* p = Take(4); p && apply_) v = U32(p);
}

void CStateReader::String(std::string& utf8) {
    const unsigned char* p = Take(4);
    if (!p) return;
    const std::uint32_t n = U32(p);
    // A length larger than the rest of the input fails in Take, so no bytes past the end are read.
    const unsigned char* bytes = Take(n);
    if (!bytes) return;
    std::optional<std::string> text =
        Cp932ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes), n));
    if (!text) {
        ok_ = false;
        return;
    }
    if (apply_) utf8 = std::move(*text);
}

void CStateReader::Font(LOGFONT& lf) {
    // The whole font block is taken at once, so a short input leaves lf untouched even when apply_
    // is set.
    const unsigned char* p = Take(kStateFontBytes);
    if (!p) return;
    const char* faceBytes = reinterpret_cast<const char*>(p + 28);
    std::optional<std::string> face =
        Cp932ToUtf8(std::string_view(faceBytes, strnlen(faceBytes, kStateFaceBytes - 1)));
    if (!face) {
        ok_ = false;
        return;
    }
    // No field is assigned until the face has decoded, so a bad record never changes part of the
    // font.
    if (!apply_) return;
    lf.lfHeight = static_cast<std::int32_t>(U32(p));
    lf.lfWidth = static_cast<std::int32_t>(U32(p + 4));
    lf.lfEscapement = static_cast<std::int32_t>(U32(p + 8));
    lf.lfOrientation = static_cast<std::int32_t>(U32(p + 12));
    lf.lfWeight = static_cast<std::int32_t>(U32(p + 16));
    lf.lfItalic = p[20];
    lf.lfUnderline = p[21];
    lf.lfStrikeOut = p[22];
    lf.lfCharSet = p[23];
    lf.lfOutPrecision = p[24];
    lf.lfClipPrecision = p[25];
    lf.lfQuality = p[26];
    lf.lfPitchAndFamily = p[27];
    ui::SetFaceName(lf, *face);
}

void CStateReader::Skip(std::size_t n) {
    Take(n);
}

int StateStringSize(std::string_view utf8) {
    return 4 + static_cast<int>(Cp932ByteCount(utf8));
}

}  // namespace form
