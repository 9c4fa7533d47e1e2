#pragma once
// BSTR: the string type of object interfaces. A value type holding UTF-8 that
// keeps a null string apart from an empty one (files persist them
// differently) and frees itself; nothing is freed by hand.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "com/hresult.h"
#include "com/types.h"

class BSTR {
  public:
    BSTR() = default;  // null
    BSTR(std::nullptr_t) {}
    // A null pointer gives a null string.
    BSTR(const char* s) {
        if (s) s_.emplace(s);
    }
    BSTR(std::string_view s) : s_(std::in_place, s) {}
    BSTR(const std::string& s) : s_(s) {}
    BSTR(std::string&& s) : s_(std::move(s)) {}
    explicit BSTR(std::optional<std::string> s) : s_(std::move(s)) {}

    bool is_null() const { return !s_.has_value(); }
    // True for a null string and for an empty one.
    bool empty() const { return !s_ || s_->empty(); }
    // The text; a null string reads as "".
    const std::string& str() const { return s_ ? *s_ : Empty(); }
    std::string_view view() const { return str(); }
    const char* c_str() const { return str().c_str(); }
    // Size in UTF-8 bytes.
    std::size_t size() const { return s_ ? s_->size() : 0; }
    const std::optional<std::string>& optional() const { return s_; }
    void reset() { s_.reset(); }

    // Exact value equality: null equals only null. Use VarBstrCmp where a
    // null string must equal an empty one.
    friend bool operator==(const BSTR& a, const BSTR& b) { return a.s_ == b.s_; }
    friend bool operator==(const BSTR& a, const char* b) { return a == BSTR(b); }
    friend bool operator==(const BSTR& a, std::string_view b) { return a.s_ && *a.s_ == b; }
    friend bool operator==(const BSTR& a, const std::string& b) { return a.s_ && *a.s_ == b; }

  private:
    static const std::string& Empty();
    std::optional<std::string> s_;
};

inline BSTR SysAllocString(const char* s) {
    return BSTR(s);
}

// Length in UTF-16 code units, as interfaces count characters. A byte that is
// not part of a valid UTF-8 sequence counts as one unit.
std::size_t Utf16Length(std::string_view utf8);
inline UINT SysStringLen(const BSTR& s) {
    return static_cast<UINT>(Utf16Length(s.view()));
}
inline UINT SysStringByteLen(const BSTR& s) {
    return 2 * SysStringLen(s);
}

inline constexpr HRESULT VARCMP_LT = 0;
inline constexpr HRESULT VARCMP_EQ = 1;
inline constexpr HRESULT VARCMP_GT = 2;
inline constexpr HRESULT VARCMP_NULL = 3;

// Case-sensitive comparison; a null string equals an empty one. Equal only
// when the texts are identical; the order is that of UTF-16 code units (no
// linguistic collation). Only flags 0 is supported (E_INVALIDARG otherwise).
HRESULT VarBstrCmp(const BSTR& left, const BSTR& right, LCID lcid, ULONG flags);

// Code unit by code unit comparison of the UTF-16 forms, case-sensitive, null
// equal to empty: negative, zero or positive.
int BstrCmpOrdinal(std::string_view left, std::string_view right);
inline int BstrCmpOrdinal(const BSTR& left, const BSTR& right) {
    return BstrCmpOrdinal(left.view(), right.view());
}
