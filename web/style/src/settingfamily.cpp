/*
 * Carries out the storage, copying and CSS output of the table-driven setting classes. Each
 * function walks a SettingClass's fields in order against the values of the same index, so the
 * values must be at least as long as the field table. Loading gates later fields on the version in
 * values[0], while saving writes every field whatever its gate. Copying puts each property by name
 * through late binding. Declarations come either from a field's own format or from a rule of the
 * class.
 */
#include "settingfamily.h"

#include "com/latebound.h"
#include "web/format.h"
#include "web/markup.h"
#include "web/webstrings.h"

namespace web::style {

namespace {

// Gives the stored width in bytes of a numeric type; text has width 0.
ULONG WidthOf(SettingType type) {
    switch (type) {
        case SettingType::kShort:
        case SettingType::kFlag:
            return 2;
        case SettingType::kShortHeldLong:
        case SettingType::kColour:
            return 4;
        case SettingType::kText:
            break;
    }
    return 0;
}

// A number of the field's width. S_FALSE when the stream has no byte left:
// a layout of an older version ends before its trailing numbers, which then
// keep their values; a number cut in the middle is a failure.
HRESULT ReadSettingNumber(IStream* stm, SettingType type, LONG* out) {
    const ULONG width = WidthOf(type);
    unsigned char b[4] = {};
    ULONG have = 0;
    // A stream may hand back fewer bytes than asked, so reading repeats until the width is filled
    // or a read returns none.
    while (have < width) {
        ULONG got = 0;
        HRESULT hr = stm->Read(b + have, width - have, &got);
        if (FAILED(hr)) return hr;
        if (got == 0) break;
        have += got;
    }
    if (have == 0) return S_FALSE;
    if (have < width) return STG_E_READFAULT;
    // Bytes are little-endian. A 2-byte value is sign-extended, so FF FF reads as -1, while 4
    // bytes fill the LONG as they stand.
    if (width == 2) {
        *out = static_cast<SHORT>(b[0] | (b[1] << 8));
    } else {
        *out =
            static_cast<LONG>(static_cast<ULONG>(b[0]) | (static_cast<ULONG>(b[1]) << 8) |
                              (static_cast<ULONG>(b[2]) << 16) | (static_cast<ULONG>(b[3]) << 24));
    }
    return S_OK;
}

// A text field takes its default text, and any other field takes its default number.
void ResetField(const SettingField& f, SettingValue& v) {
    if (f.type == SettingType::kText) {
        v.text = BSTR(f.text);
    } else {
        v.number = f.number;
    }
}

// Colours go as VT_UI4. Shorts, flags and kShortHeldLong values all go as VT_I2, keeping only the
// low 16 bits.
VARIANT PutValueOf(const SettingField& f, const SettingValue& v) {
    VARIANT out;
    switch (f.type) {
        case SettingType::kText:
            out.vt = VT_BSTR;
            out.bstrVal = v.text;
            break;
        case SettingType::kColour:
            out.vt = VT_UI4;
            out.ulVal = static_cast<ULONG>(v.number);
            break;
        default:
            out.vt = VT_I2;
            out.iVal = static_cast<SHORT>(v.number);
            break;
    }
    return out;
}

// Keyword fields write only values from 1 to size-1. Colours with the top bit set (negative as a
// LONG) write nothing, and a set flag appends its fixed text. A number without keywords writes
// nothing here.
void AppendFieldDeclaration(const SettingField& f, const SettingValue& v, std::string& out) {
    if (f.formatId == 0) return;
    if (!f.keywords.empty()) {
        if (const char* keyword = KeywordOf(f.keywords, v.number)) {
            AppendDeclaration(out, f.formatId, keyword);
        }
        return;
    }
    switch (f.type) {
        case SettingType::kText:
            if (!v.text.empty()) AppendDeclaration(out, f.formatId, v.text.view());
            break;
        case SettingType::kColour:
            if (v.number >= 0) out += FormatCssColor(f.formatId, static_cast<OLE_COLOR>(v.number));
            break;
        case SettingType::kFlag:
            if (v.number != 0) out += WebString(f.formatId);
            break;
        default:
            break;
    }
}

}  // namespace

const char* KeywordOf(std::span<const char* const> keywords, LONG value) {
    // With kFloats of size 3, values 1 and 2 give left and right, while 0, 3 and -1 give nullptr.
    if (value < 1 || static_cast<std::size_t>(value) >= keywords.size()) return nullptr;
    return keywords[static_cast<std::size_t>(value)];
}

void AppendDeclaration(std::string& out, UINT formatId, std::string_view value) {
    AppendPrintf(out, WebString(formatId), {value});
}

void ResetSetting(const SettingClass& c, std::span<SettingValue> values, bool initNewOnly) {
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
        // With initNewOnly, fields without initNew keep their current values.
        if (!initNewOnly || c.fields[i].initNew) ResetField(c.fields[i], values[i]);
    }
}

HRESULT LoadSetting(const SettingClass& c, std::span<SettingValue> values, IStream* stm) {
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
        // values[0] is read first in this same loop. If the stream held no bytes for it, the
        // version held before the load does the gating.
        const SettingField& f = c.fields[i];
        // The version read first decides the gates of the fields after it.
        if (f.gate != 0 && !Reaches(static_cast<SHORT>(values[0].number), f.gate)) {
            // kKeep leaves the value as it was.
            if (f.belowGate == BelowGate::kDefault) ResetField(f, values[i]);
            continue;
        }
        if (f.type == SettingType::kText) {
            BSTR text;
            HRESULT hr = frame::ReadString(stm, &text);
            if (FAILED(hr)) return hr;
            values[i].text = std::move(text);
        } else {
            LONG number = 0;
            HRESULT hr = ReadSettingNumber(stm, f.type, &number);
            if (FAILED(hr)) return hr;
            // S_FALSE means the stream ended, so the field keeps its value.
            if (hr == S_OK) values[i].number = number;
        }
    }
    return S_OK;
}

HRESULT SaveSetting(const SettingClass& c, std::span<const SettingValue> values, IStream* stm) {
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
        const SettingField& f = c.fields[i];
        HRESULT hr = S_OK;
        // Every field is written whatever its gate, and Version goes out as a short like the other
        // 2-byte fields.
        if (f.type == SettingType::kText) {
            hr = frame::WriteString(stm, values[i].text);
        } else if (WidthOf(f.type) == 2) {
            hr = frame::WriteInt(stm, static_cast<SHORT>(values[i].number));
        } else {
            hr = frame::WriteInt(stm, values[i].number);
        }
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT CopySetting(const SettingClass& c, std::span<const SettingValue> values,
                    IDispatch* target) {
    LateBound to{ComPtr<IDispatch>(target)};
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
        // The first failing put ends the copy; puts already made stay on the target.
        HRESULT hr = to.Put(c.fields[i].name, PutValueOf(c.fields[i], values[i]));
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

std::string SettingDeclarations(const SettingClass& c, std::span<const SettingValue> values,
                                const BSTR& subFolder) {
    std::string out;
    const DeclarationInput in{values, subFolder};
    for (const Declaration& d : c.declarations) {
        // Rules carry field -1 and are called alone; otherwise field indexes both the field table
        // and the values.
        if (d.rule) {
            d.rule(in, out);
        } else {
            AppendFieldDeclaration(c.fields[static_cast<std::size_t>(d.field)],
                                   values[static_cast<std::size_t>(d.field)], out);
        }
    }
    return out;
}

}  // namespace web::style
