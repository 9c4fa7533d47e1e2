#pragma once
// The family of CSS setting objects. Each class is a table of its fields in
// stored order (type, default, version gate, what InitNew resets, keyword
// table, declaration format) and the order of its declarations; the table
// drives the properties, Load, Save, InitNew, Copy and GetStyleString, which
// are written once here for all seven.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "frame/object.h"
#include "stylepersist.h"

namespace web::style {

enum class SettingType : std::uint8_t {
    kShort,          // 2 bytes
    kFlag,           // VARIANT_BOOL, 2 bytes; any non-zero value is set
    kShortHeldLong,  // a short on the interface, held and stored in 4 bytes
    kColour,         // OLE_COLOR, 4 bytes; the top bit set means none
    kText,           // a stored string; null and empty stay apart
};

// Below its gate a field is not read: it keeps its value, or takes its
// default when the older layout implies it.
enum class BelowGate : std::uint8_t { kKeep, kDefault };

struct SettingField {
    const char* name;  // the property's name on the interface
    SettingType type;
    LONG number = 0;             // default of a number
    const char* text = nullptr;  // default of a text; null when nullptr
    USHORT gate = 0;             // read only from this stored version on
    BelowGate belowGate = BelowGate::kKeep;
    bool initNew = false;  // InitNew puts the default back
    // An enumerated field: its keywords by value; 0 (and any value outside
    // the table) writes no declaration.
    std::span<const char* const> keywords = {};
    // The declaration's format (or fixed text, for a flag); 0: the field
    // writes none of its own.
    UINT formatId = 0;
};

struct SettingValue {
    LONG number = 0;
    BSTR text;
};

// What a rule of a class reads when it writes its declarations.
struct DeclarationInput {
    std::span<const SettingValue> values;
    const BSTR& subFolder;  // of the page or file that asks; null for none
};

// One step of GetStyleString: the declaration of a field, or a rule of the
// class over several fields.
struct Declaration {
    int field = -1;
    void (*rule)(const DeclarationInput& in, std::string& out) = nullptr;
};

struct SettingClass {
    std::span<const SettingField> fields;  // [0] is Version
    std::span<const Declaration> declarations;
    bool initNewCreatesContents = false;
};

// Every field, or those InitNew resets, to its default.
void ResetSetting(const SettingClass& c, std::span<SettingValue> values, bool initNewOnly);
// The "Contents" stream of the class's layout; Save writes kWebVersion.
HRESULT LoadSetting(const SettingClass& c, std::span<SettingValue> values, IStream* stm);
HRESULT SaveSetting(const SettingClass& c, std::span<const SettingValue> values, IStream* stm);
// Puts every property on target (an object of the same interface) by name.
HRESULT CopySetting(const SettingClass& c, std::span<const SettingValue> values, IDispatch* target);
std::string SettingDeclarations(const SettingClass& c, std::span<const SettingValue> values,
                                const BSTR& subFolder);

// The keyword of value in a table; nullptr for 0 and values outside it.
const char* KeywordOf(std::span<const char* const> keywords, LONG value);
// A format of the string table filled with one text.
void AppendDeclaration(std::string& out, UINT formatId, std::string_view value);

// A class of the family: D defines kClsid, kProgId, an enum of its N fields
// in stored order, and static const SettingClass& Class().
template <class D, class I, std::size_t N>
class CssSetting : public frame::Object<D, I, frame::PersistStorageOf<D>> {
  public:
    CssSetting() { ResetSetting(D::Class(), values_, false); }

    HRESULT Copy(IDispatch* pDispatch) override {
        ComPtr<I> target;
        HRESULT hr = CopyTarget(pDispatch, &target);
        if (FAILED(hr)) return hr;
        return CopySetting(D::Class(), values_, target.get());
    }

    HRESULT LoadFromStorage(IStorage* stg) {
        ComPtr<IStream> stm;
        HRESULT hr = stg->OpenStream(frame::kContents, nullptr, frame::kOpenRead, 0, stm.put());
        if (FAILED(hr)) return hr;
        hr = LoadSetting(D::Class(), values_, stm.get());
        if (SUCCEEDED(hr)) this->m_fDirty = FALSE;
        return hr;
    }
    HRESULT SaveToStorage(IStorage* stg, BOOL) {
        values_[0].number = kWebVersion;
        ComPtr<IStream> stm;
        HRESULT hr = stg->CreateStream(frame::kContents, frame::kCreateWrite, 0, 0, stm.put());
        if (FAILED(hr)) return hr;
        return SaveSetting(D::Class(), values_, stm.get());
    }
    HRESULT InitNewStorage(IStorage* stg) {
        if (D::Class().initNewCreatesContents && stg) {
            ComPtr<IStream> stm;
            stg->CreateStream(frame::kContents, frame::kCreateWrite, 0, 0, stm.put());
        }
        ResetSetting(D::Class(), values_, true);
        return S_OK;
    }

  protected:
    HRESULT Get(int i, SHORT* out) const {
        if (!out) return E_POINTER;
        *out = static_cast<SHORT>(values_[i].number);
        return S_OK;
    }
    HRESULT Get(int i, OLE_COLOR* out) const {
        if (!out) return E_POINTER;
        *out = static_cast<OLE_COLOR>(values_[i].number);
        return S_OK;
    }
    HRESULT Get(int i, BSTR* out) const {
        if (!out) return E_POINTER;
        *out = values_[i].text;
        return S_OK;
    }
    HRESULT Put(int i, SHORT v) {
        return Changed(i, [&](SettingValue& s) { s.number = v; });
    }
    HRESULT Put(int i, OLE_COLOR v) {
        return Changed(i, [&](SettingValue& s) { s.number = static_cast<LONG>(v); });
    }
    HRESULT Put(int i, const BSTR& v) {
        return Changed(i, [&](SettingValue& s) { s.text = v; });
    }

    // The declarations, for a page or file in subFolder.
    HRESULT StyleText(const BSTR& subFolder, BSTR* out) const {
        if (!out) return E_POINTER;
        *out = SettingDeclarations(D::Class(), values_, subFolder);
        return S_OK;
    }
    // The path of the image field from a page in bstrFolder.
    HRESULT ImagePath(int image, int folder, const BSTR& bstrFolder, BSTR* out) const {
        if (!out) return E_POINTER;
        *out = SitePath(values_[folder].text.view(), values_[image].text.view(), bstrFolder.view());
        return S_OK;
    }

  private:
    // Every put but that of Version marks the object dirty.
    template <class F>
    HRESULT Changed(int i, F set) {
        set(values_[i]);
        if (i != 0) this->m_fDirty = TRUE;
        return S_OK;
    }

    std::array<SettingValue, N> values_;
};

}  // namespace web::style

// The get and put of a field of a setting class (its enum value k<name>).
#define CSS_SETTING_PROPERTY(name, T)                    \
    HRESULT get_##name(T* pVal) override {               \
        return Get(k##name, pVal);                       \
    }                                                    \
    HRESULT put_##name(::frame::In<T> newVal) override { \
        return Put(k##name, newVal);                     \
    }
