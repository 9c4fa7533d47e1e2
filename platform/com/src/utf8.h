#pragma once
// Lenient UTF-8 reading for counting and comparing: a byte that does not start
// a valid sequence reads as U+FFFD and counts as one character.
#include <cstdint>
#include <string_view>

namespace com_detail {

class Utf8Reader {
  public:
    explicit Utf8Reader(std::string_view s) : s_(s) {}
    bool done() const { return i_ >= s_.size(); }

    char32_t next() {
        auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s_[k]); };
        unsigned char b0 = byte(i_);
        int len;
        char32_t c;
        if (b0 < 0x80) {
            ++i_;
            return b0;
        } else if (b0 >= 0xC2 && b0 <= 0xDF) {
            len = 2;
            c = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            len = 3;
            c = b0 & 0x0F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            len = 4;
            c = b0 & 0x07;
        } else {
            ++i_;
            return 0xFFFD;
        }
        if (s_.size() - i_ < static_cast<std::size_t>(len)) {
            ++i_;
            return 0xFFFD;
        }
        for (int k = 1; k < len; ++k) {
            unsigned char b = byte(i_ + k);
            if ((b & 0xC0) != 0x80) {
                ++i_;
                return 0xFFFD;
            }
            c = (c << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are invalid.
        if ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
            (c >= 0xD800 && c <= 0xDFFF)) {
            ++i_;
            return 0xFFFD;
        }
        i_ += len;
        return c;
    }

  private:
    std::string_view s_;
    std::size_t i_ = 0;
};

}  // namespace com_detail
