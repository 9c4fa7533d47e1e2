/*
 * Stores integers, strings and VARIANTs on an IStream in a fixed binary layout. A string is a
 * ULONG byte count followed by UTF-16LE text with a two-byte terminator, and count 0 means null. A
 * VARIANT is its VARTYPE tag followed by its raw little-endian bytes for scalars, or by a string
 * for the other types. ReadString and ReadVariant record where they began; on most failures they
 * return there and leave their output null or empty, so a caller can retry or skip.
 */
#include "frame/io.h"

#include <cstring>

#include "text/encoding.h"

namespace frame {

// A short read is a failure, so callers never work on a partly filled buffer. The null check comes
// before the cb == 0 shortcut.
HRESULT ReadBytes(IStream* stm, void* pv, ULONG cb) {
    if (!stm) return E_POINTER;
    if (cb == 0) return S_OK;
    ULONG got = 0;
    HRESULT hr = stm->Read(pv, cb, &got);
    if (FAILED(hr)) return hr;
    return got == cb ? S_OK : E_FAIL;
}

HRESULT WriteBytes(IStream* stm, const void* pv, ULONG cb) {
    if (!stm) return E_POINTER;
    if (cb == 0) return S_OK;
    ULONG put = 0;
    HRESULT hr = stm->Write(pv, cb, &put);
    if (FAILED(hr)) return hr;
    // A partial write is reported as STG_E_WRITEFAULT even when the stream itself returned
    // success.
    return put == cb ? S_OK : STG_E_WRITEFAULT;
}

HRESULT Tell(IStream* stm, ULONGLONG* pos) {
    if (!stm) return E_POINTER;
    // Seeking by 0 from the current position yields the position without moving.
    return stm->Seek(0, STREAM_SEEK_CUR, pos);
}

HRESULT SeekTo(IStream* stm, ULONGLONG pos) {
    if (!stm) return E_POINTER;
    return stm->Seek(static_cast<LONGLONG>(pos), STREAM_SEEK_SET, nullptr);
}

namespace {

HRESULT ReadStringBody(IStream* stm, std::optional<std::string>* text) {
    ULONG count = 0;
    HRESULT hr = ReadInt(stm, &count);
    if (FAILED(hr)) return hr;
    // Count 0 is the null string; an empty string is stored as count 2, the terminator alone.
    if (count == 0) {
        text->reset();
        return S_OK;
    }
    // The limit is checked before anything is allocated, so a huge count in the data cannot make
    // the reader allocate it.
    if (count > kMaxStringBytes) return E_ACCESSDENIED;
    // Past this check count is even and nonzero, so at least 2, and count - 2 below cannot wrap.
    // Count 6 with bytes "A\0b\0\0\0" yields "Ab".
    if (count % 2 != 0) return E_FAIL;
    std::string bytes(count, '\0');
    hr = ReadBytes(stm, bytes.data(), count);
    if (FAILED(hr)) return hr;
    // The terminator is not examined.
    bytes.resize(count - 2);
    *text = Utf16LeBytesToUtf8(bytes);
    return S_OK;
}

}  // namespace

HRESULT ReadString(IStream* stm, std::optional<std::string>* text) {
    if (!text) return E_POINTER;
    text->reset();
    ULONGLONG start = 0;
    // The start is the position of the count, which the failure path below returns to.
    HRESULT hr = Tell(stm, &start);
    if (FAILED(hr)) return hr;
    hr = ReadStringBody(stm, text);
    if (FAILED(hr)) {
        text->reset();
        // On failure the output is null and the stream is back at the count; the seek's own result
        // is not checked.
        SeekTo(stm, start);
    }
    return hr;
}

HRESULT WriteString(IStream* stm, const std::optional<std::string>& text) {
    // Null is written as count 0 and nothing more.
    if (!text) return WriteInt<ULONG>(stm, 0);
    std::string bytes = Utf8ToUtf16LeBytes(*text);
    // What no reader would accept is not written.
    if (bytes.size() + 2 > kMaxStringBytes) return E_INVALIDARG;
    bytes.append(2, '\0');
    HRESULT hr = WriteInt(stm, static_cast<ULONG>(bytes.size()));
    if (FAILED(hr)) return hr;
    return WriteBytes(stm, bytes.data(), static_cast<ULONG>(bytes.size()));
}

}  // namespace frame

namespace frame {

HRESULT ReadString(IStream* stm, BSTR* text) {
    if (!text) return E_POINTER;
    std::optional<std::string> s;
    HRESULT hr = ReadString(stm, &s);
    *text = BSTR(std::move(s));
    return hr;
}

HRESULT WriteString(IStream* stm, const BSTR& text) {
    return WriteString(stm, text.optional());
}

namespace {

bool IsObject(VARTYPE vt) {
    return vt == VT_DISPATCH || vt == VT_UNKNOWN;
}

// The value's bits are zero-extended to 64 bits; floats are copied bit for bit rather than
// converted. VT_I4 -2 gives 0xFFFFFFFE. Types without a case give 0, and WriteVariant only calls
// this for types with a scalar width.
std::uint64_t RawBits(const VARIANT& v) {
    switch (v.vt) {
        case VT_I1:
            return static_cast<std::uint8_t>(v.cVal);
        case VT_UI1:
            return v.bVal;
        case VT_I2:
            return static_cast<std::uint16_t>(v.iVal);
        case VT_UI2:
            return v.uiVal;
        case VT_BOOL:
            return static_cast<std::uint16_t>(v.boolVal);
        case VT_I4:
            return static_cast<std::uint32_t>(v.lVal);
        case VT_UI4:
            return v.ulVal;
        case VT_INT:
            return static_cast<std::uint32_t>(v.intVal);
        case VT_UINT:
            return v.uintVal;
        case VT_ERROR:
            return static_cast<std::uint32_t>(v.scode);
        case VT_R4: {
            std::uint32_t u;
            std::memcpy(&u, &v.fltVal, 4);
            return u;
        }
        case VT_R8:
        case VT_DATE: {
            std::uint64_t u;
            double d = v.vt == VT_R8 ? v.dblVal : v.date;
            std::memcpy(&u, &d, 8);
            return u;
        }
        case VT_CY:
            return static_cast<std::uint64_t>(v.cyVal.int64);
        case VT_I8:
            return static_cast<std::uint64_t>(v.llVal);
        case VT_UI8:
            return v.ullVal;
        default:
            return 0;
    }
}

// The inverse of RawBits: u is cut to the type's width, so FromRawBits(VT_BOOL, 0xFFFF) is
// VARIANT_TRUE. For a type without a case only vt is set.
VARIANT FromRawBits(VARTYPE vt, std::uint64_t u) {
    VARIANT v;
    v.vt = vt;
    switch (vt) {
        case VT_I1:
            v.cVal = static_cast<char>(static_cast<std::int8_t>(u));
            break;
        case VT_UI1:
            v.bVal = static_cast<BYTE>(u);
            break;
        case VT_I2:
            v.iVal = static_cast<SHORT>(u);
            break;
        case VT_UI2:
            v.uiVal = static_cast<USHORT>(u);
            break;
        case VT_BOOL:
            v.boolVal = static_cast<VARIANT_BOOL>(u);
            break;
        case VT_I4:
            v.lVal = static_cast<LONG>(u);
            break;
        case VT_UI4:
            v.ulVal = static_cast<ULONG>(u);
            break;
        case VT_INT:
            v.intVal = static_cast<INT>(u);
            break;
        case VT_UINT:
            v.uintVal = static_cast<UINT>(u);
            break;
        case VT_ERROR:
            v.scode = static_cast<SCODE>(u);
            break;
        case VT_R4: {
            std::uint32_t w = static_cast<std::uint32_t>(u);
            std::memcpy(&v.fltVal, &w, 4);
            break;
        }
        case VT_R8:
            std::memcpy(&v.dblVal, &u, 8);
            break;
        case VT_DATE:
            std::memcpy(&v.date, &u, 8);
            break;
        case VT_CY:
            v.cyVal.int64 = static_cast<LONGLONG>(u);
            break;
        case VT_I8:
            v.llVal = static_cast<LONGLONG>(u);
            break;
        case VT_UI8:
            v.ullVal = u;
            break;
        default:
            break;
    }
    return v;
}

}  // namespace

HRESULT ReadVariant(IStream* stm, VARIANT* value) {
    if (!value) return E_POINTER;
    VariantClear(value);
    ULONGLONG start = 0;
    HRESULT hr = Tell(stm, &start);
    if (FAILED(hr)) return hr;
    // Each failure path clears value and returns the stream to the tag, not just to the string
    // count.
    auto fail = [&](HRESULT code) {
        VariantClear(value);
        SeekTo(stm, start);
        return code;
    };
    VARTYPE vt = 0;
    hr = ReadInt(stm, &vt);
    if (FAILED(hr)) return fail(hr);
    // Objects are never created from file data.
    if (IsObject(vt)) return fail(E_FAIL);
    // Scalars are stored as their raw bytes, everything else as text.
    if (ULONG width = VarTypeScalarSize(vt)) {
        std::uint64_t u = 0;
        unsigned char b[8]{};
        hr = ReadBytes(stm, b, width);
        if (FAILED(hr)) return fail(hr);
        for (ULONG i = width; i-- > 0;) u = (u << 8) | b[i];
        *value = FromRawBits(vt, u);
        return S_OK;
    }
    BSTR text;
    hr = ReadString(stm, &text);
    if (FAILED(hr)) return fail(hr);
    VARIANT s;
    s.vt = VT_BSTR;
    s.bstrVal = std::move(text);
    if (vt == VT_BSTR) {
        *value = std::move(s);
        return S_OK;
    }
    // VT_EMPTY is stored with an empty string that is read and dropped; value is already empty
    // from the clear above.
    if (vt == VT_EMPTY) return S_OK;
    // Only tags without a scalar width that are not BSTR or EMPTY reach here; their text is turned
    // back into the tag's type.
    hr = VariantChangeType(value, &s, VARIANT_NOVALUEPROP, vt);
    if (FAILED(hr)) {
        // The text stays; the load stops here.
        *value = std::move(s);
        return hr;
    }
    return S_OK;
}

HRESULT WriteVariant(IStream* stm, const VARIANT& value) {
    VARTYPE vt = value.vt;
    // Objects are refused before anything is written.
    if (IsObject(vt)) return DISP_E_BADVARTYPE;
    if (ULONG width = VarTypeScalarSize(vt)) {
        HRESULT hr = WriteInt(stm, vt);
        if (FAILED(hr)) return hr;
        std::uint64_t u = RawBits(value);
        unsigned char b[8];
        // The lowest byte goes first: VT_I4 -2 is written as FE FF FF FF.
        for (ULONG i = 0; i < width; ++i, u >>= 8) b[i] = static_cast<unsigned char>(u);
        return WriteBytes(stm, b, width);
    }
    BSTR text;
    if (vt == VT_EMPTY) {
        // An empty string gives the reader a string to read and discard for VT_EMPTY.
        text = BSTR("");
    } else if (vt == VT_BSTR) {
        text = value.bstrVal;
    } else {
        VARIANT s;
        // A value without a text form (VT_NULL, arrays, references) cannot be written.
        HRESULT hr = VariantChangeType(&s, &value, VARIANT_NOVALUEPROP, VT_BSTR);
        if (FAILED(hr)) return hr;
        // A conversion that reports success but yields no BSTR is refused, so the tag below is
        // only written when its text is known.
        if (s.vt != VT_BSTR) return DISP_E_BADVARTYPE;
        text = s.bstrVal;
    }
    HRESULT hr = WriteInt(stm, vt);
    if (FAILED(hr)) return hr;
    return WriteString(stm, text);
}

}  // namespace frame
