#pragma once
// Reading and writing the fields of model objects in their stored form:
// little-endian integers, counted UTF-16 strings and tagged VARIANT values.
// Every reader checks what the stream hands it before using it.
#include <bit>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "com/bstr.h"
#include "com/variant.h"
#include "storage/storage.h"

namespace frame {

// Largest byte count of a stored string that a reader accepts (1 MiB).
inline constexpr ULONG kMaxStringBytes = 1048576;

// Reads exactly cb bytes; a short read is E_FAIL.
HRESULT ReadBytes(IStream* stm, void* pv, ULONG cb);
// Writes exactly cb bytes; a short write is STG_E_WRITEFAULT.
HRESULT WriteBytes(IStream* stm, const void* pv, ULONG cb);
HRESULT Tell(IStream* stm, ULONGLONG* pos);
HRESULT SeekTo(IStream* stm, ULONGLONG pos);

// Integers of 1, 2, 4 or 8 bytes (enumerations by their underlying type).
template <class T>
concept StoredInteger = (std::integral<T> || std::is_enum_v<T>)&&(sizeof(T) == 1 ||
                                                                  sizeof(T) == 2 ||
                                                                  sizeof(T) == 4 || sizeof(T) == 8);

namespace detail {
template <class T>
struct UnsignedOf {
    using type = std::make_unsigned_t<T>;
};
template <class T>
requires std::is_enum_v<T>
struct UnsignedOf<T> {
    using type = std::make_unsigned_t<std::underlying_type_t<T>>;
};
}  // namespace detail

template <StoredInteger T>
HRESULT ReadInt(IStream* stm, T* value) {
    unsigned char b[sizeof(T)];
    HRESULT hr = ReadBytes(stm, b, sizeof(T));
    if (FAILED(hr)) return hr;
    std::uint64_t v = 0;
    for (std::size_t i = sizeof(T); i-- > 0;) v = (v << 8) | b[i];
    using U = typename detail::UnsignedOf<T>::type;
    *value = static_cast<T>(static_cast<U>(v));
    return S_OK;
}

template <StoredInteger T>
HRESULT WriteInt(IStream* stm, T value) {
    using U = typename detail::UnsignedOf<T>::type;
    std::uint64_t v = static_cast<U>(value);
    unsigned char b[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i, v >>= 8) b[i] = static_cast<unsigned char>(v);
    return WriteBytes(stm, b, sizeof(T));
}

// IEEE 754 numbers (float, double): the little-endian bytes of their bits.
template <class T>
requires std::is_floating_point_v<T> &&(sizeof(T) == 4 || sizeof(T) == 8) HRESULT
    ReadReal(IStream* stm, T* value) {
    using U = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    U bits = 0;
    HRESULT hr = ReadInt(stm, &bits);
    if (SUCCEEDED(hr)) *value = std::bit_cast<T>(bits);
    return hr;
}

template <class T>
requires std::is_floating_point_v<T> &&(sizeof(T) == 4 || sizeof(T) == 8) HRESULT
    WriteReal(IStream* stm, T value) {
    using U = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    return WriteInt(stm, std::bit_cast<U>(value));
}

// Stored strings: a 4-byte byte count including a 2-byte terminator, then
// UTF-16LE text. Count 0 is a null string, 2 an empty one. A count of 1, an
// odd count (half a character), a count above kMaxStringBytes or a short
// read fails; the stream then returns to the count and the string is null.
HRESULT ReadString(IStream* stm, std::optional<std::string>* text);
HRESULT WriteString(IStream* stm, const std::optional<std::string>& text);
HRESULT ReadString(IStream* stm, BSTR* text);
HRESULT WriteString(IStream* stm, const BSTR& text);

// Stored VARIANTs: a 2-byte type tag, then the value (1, 2, 4 or 8 bytes for
// the numeric types, a stored string of the value's text for the others).
// Objects are neither written nor created from file data: an object tag is
// refused on write and fails on read like an unreadable value. A failed
// read returns the stream to the tag and leaves the value empty, except that
// text which does not convert back to the tag's type is kept as a string.
HRESULT ReadVariant(IStream* stm, VARIANT* value);
HRESULT WriteVariant(IStream* stm, const VARIANT& value);

}  // namespace frame
