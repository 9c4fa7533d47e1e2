#pragma once
// The packed state record of an element, as the element clipboard carries it:
// little-endian integers, strings as a 32-bit byte count and that many CP932
// bytes. The writer fails on text CP932 cannot hold (never a substitute
// character); the reader never reads past its end and fails on a short
// record, a string count beyond the end or bytes that are not CP932. A reader
// that is only checking reads everything but writes nothing back.
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/types.h"

namespace form {

// Bytes of a LOGFONT in the record (five 32-bit fields, eight bytes and a
// 32-byte face name).
inline constexpr int kStateFontBytes = 60;
inline constexpr int kStateFaceBytes = 32;

class CStateWriter {
  public:
    void Byte(BYTE v) { out_.push_back(static_cast<char>(v)); }
    void Flag(BOOL v) { Byte(v ? 1 : 0); }
    void Int16(int v);
    void Int32(std::int32_t v);
    void Color(COLORREF v) { Int32(static_cast<std::int32_t>(v)); }
    void String(std::string_view utf8);
    // The face name cut to 31 CP932 bytes, NUL-padded.
    void Font(const LOGFONT& lf);

    bool Ok() const { return ok_; }
    const std::string& Bytes() const { return out_; }
    std::string Take() { return std::move(out_); }

  private:
    std::string out_;
    bool ok_ = true;
};

class CStateReader {
  public:
    CStateReader(std::string_view bytes, bool apply) : in_(bytes), apply_(apply) {}

    void Byte(BYTE& v);
    void Flag(BOOL& v);
    // 16-bit, sign-extended.
    void Int16(SHORT& v);
    void Int32(int& v);
    // A 32-bit value stored as TRUE when not zero.
    void Bool32(BOOL& v);
    void Color(COLORREF& v);
    void String(std::string& utf8);
    void Font(LOGFONT& lf);
    // Moves on by n bytes without reading them.
    void Skip(std::size_t n);

    bool Ok() const { return ok_; }
    std::size_t Used() const { return pos_; }

  private:
    // The next n bytes, or null (and failed) when fewer remain.
    const unsigned char* Take(std::size_t n);
    std::uint32_t U32(const unsigned char* p) const;

    std::string_view in_;
    std::size_t pos_ = 0;
    bool apply_;
    bool ok_ = true;
};

// Bytes a string takes in the record (its CP932 bytes and the count).
int StateStringSize(std::string_view utf8);

}  // namespace form
