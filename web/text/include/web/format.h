#pragma once
// Applies the printf-style formats of QorWeb's string table: %s, %d (also
// %ld), %u, %x with a width and zero fill (%06x), and %%. The result grows as
// needed. The format comes from a table and the arguments from code, so a
// mismatch is a fault of ours: a conversion without an argument of its kind,
// an argument left over or a conversion this formatter does not know gives
// the empty text, never a page with a part missing.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace web {

class FormatArg {
  public:
    enum class Kind { kText, kSigned, kUnsigned };

    FormatArg(std::string_view text) : kind_(Kind::kText), text_(text) {}
    FormatArg(const std::string& text) : kind_(Kind::kText), text_(text) {}
    FormatArg(const char* text) : kind_(Kind::kText), text_(text ? text : "") {}
    FormatArg(int value) : kind_(Kind::kSigned), signed_(value) {}
    FormatArg(long value) : kind_(Kind::kSigned), signed_(value) {}
    FormatArg(long long value) : kind_(Kind::kSigned), signed_(value) {}
    FormatArg(short value) : kind_(Kind::kSigned), signed_(value) {}
    FormatArg(unsigned value) : kind_(Kind::kUnsigned), unsigned_(value) {}
    FormatArg(unsigned long value) : kind_(Kind::kUnsigned), unsigned_(value) {}
    FormatArg(unsigned long long value) : kind_(Kind::kUnsigned), unsigned_(value) {}

    Kind kind() const { return kind_; }
    std::string_view text() const { return text_; }
    std::int64_t signedValue() const { return signed_; }
    std::uint64_t unsignedValue() const { return unsigned_; }

  private:
    Kind kind_;
    std::string_view text_;
    std::int64_t signed_ = 0;
    std::uint64_t unsigned_ = 0;
};

std::string FormatPrintf(std::string_view format, std::initializer_list<FormatArg> args);
// Appends the formatted text; appends nothing on a mismatch and answers false.
bool AppendPrintf(std::string& out, std::string_view format, std::initializer_list<FormatArg> args);

}  // namespace web
