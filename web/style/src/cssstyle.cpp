// The CSS style: one rule (selector and declarations) whose declarations
// the seven setting objects hold.
#include <array>

#include "frame/children.h"
#include "frame/registry.h"
#include "stylepersist.h"
#include "web/css.h"
#include "web/format.h"
#include "web/webstrings.h"

namespace web::style {

namespace {

// The settings in the order of their storages, of Load, Save, Copy,
// IsDirty and the declarations.
struct SettingSlot {
    // Name of the sub-storage this setting is saved to and loaded from.
    const char* storage;
    // Class created for this slot in Create.
    const CLSID* clsid;
};
// Index i here is also the index into settings_, and the enum below must list the same order.
constexpr std::array<SettingSlot, 7> kStyleSettings = {{
    {"CssArrange", &CLSID_CssArrangeSetting},
    {"CssCharspace", &CLSID_CssCharspaceSetting},
    {"CssFont", &CLSID_CssFontSetting},
    {"CssLine", &CLSID_CssLineSetting},
    {"CssListmark", &CLSID_CssListmarkSetting},
    {"CssParagraph", &CLSID_CssParagraphSetting},
    {"CssPattern", &CLSID_CssPatternSetting},
}};
// Indices into kStyleSettings and settings_.
enum : std::size_t { kArrange, kCharspace, kFont, kLine, kListmark, kParagraph, kPattern };

// The setting's own declarations (and, for list marks and patterns, for a
// caller in subFolder).
template <class I>
void AppendSettingText(IDispatch* setting, const BSTR& subFolder, std::string& out) {
    ComPtr<I> s;
    // A null setting, or one of another kind, adds no text.
    if (!setting || FAILED(setting->QueryInterface(I::kIid, s.put_void()))) return;
    BSTR text;
    // Chosen at compile time: interfaces whose GetStyleString takes a folder are given subFolder,
    // and the others are called without it.
    if constexpr (requires { s->GetStyleString(subFolder, &text); }) {
        s->GetStyleString(subFolder, &text);
    } else {
        s->GetStyleString(&text);
    }
    // The setting's return code is not checked; its text is appended as is.
    out += text.view();
}

// Copies a setting into the target style's setting of its kind.
template <class I>
HRESULT CopySettingTo(IDispatch* setting, ICssStyle* target,
                      HRESULT (ICssStyle::*get)(IDispatch**)) {
    ComPtr<I> from;
    // The source must answer I. The target's setting of that kind is fetched through the member
    // pointer and receives the copy.
    HRESULT hr = setting->QueryInterface(I::kIid, from.put_void());
    if (FAILED(hr)) return hr;
    ComPtr<IDispatch> to;
    hr = (target->*get)(to.put());
    if (FAILED(hr)) return hr;
    return from->Copy(to.get());
}

// One CSS rule. Tag and selector make the selector text, and settings_ holds seven setting
// objects, each saved to its own sub-storage beside the style's Contents record.
class CCssStyle final
    : public frame::Object<CCssStyle, ICssStyle, frame::PersistStorageOf<CCssStyle>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_CssStyle;
    static constexpr const char* kProgId = "QorWeb.CssStyle.1";

#define CSSSTYLE_FIELDS(F)                        \
    F(ID, LONG, 1, Plain, NoCopy)                 \
    F(Version, SHORT, kWebVersion, Plain, NoCopy) \
    F(Tag, BSTR, {}, Dirty, NoCopy)               \
    F(Selector, BSTR, {}, Dirty, NoCopy)
    FRAME_FIELDS(ICssStyle, CSSSTYLE_FIELDS)

    // A style exists only with all seven settings.
    static HRESULT Create(REFIID riid, void** ppv) {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        // With nothrow new, an allocation failure becomes an E_OUTOFMEMORY result instead of an
        // exception.
        ComPtr<CCssStyle> style(new (std::nothrow) CCssStyle());
        if (!style) return E_OUTOFMEMORY;
        // The first setting that cannot be created aborts; ppv stays null, and the half-built
        // style is released by its ComPtr.
        for (std::size_t i = 0; i < kStyleSettings.size(); ++i) {
            HRESULT hr = CoCreateInstance(*kStyleSettings[i].clsid, nullptr, CLSCTX_ALL,
                                          IDispatch::kIid, style->settings_[i].put_void());
            if (FAILED(hr)) return hr;
        }
        // The caller gets the requested interface only after all seven settings exist.
        return static_cast<ICssStyle*>(style.get())->QueryInterface(riid, ppv);
    }

    HRESULT get_CssArrangeSetting(IDispatch** pVal) override {
        return Give(kArrange, pVal);
    }
    HRESULT get_CssCharspaceSetting(IDispatch** pVal) override {
        return Give(kCharspace, pVal);
    }
    HRESULT get_CssFontSetting(IDispatch** pVal) override {
        return Give(kFont, pVal);
    }
    HRESULT get_CssLineSetting(IDispatch** pVal) override {
        return Give(kLine, pVal);
    }
    HRESULT get_CssListmarkSetting(IDispatch** pVal) override {
        return Give(kListmark, pVal);
    }
    HRESULT get_CssParagraphSetting(IDispatch** pVal) override {
        return Give(kParagraph, pVal);
    }
    HRESULT get_CssPatternSetting(IDispatch** pVal) override {
        return Give(kPattern, pVal);
    }

    // The selector: the element, with the class after a full stop.
    HRESULT get_Style(BSTR* pVal) override {
        if (!pVal) return E_POINTER;
        // An empty selector gives the tag alone; otherwise both go through the
        // kIdsCssClassSelector format.
        if (m_Selector.empty()) {
            *pVal = m_Tag;
        } else {
            *pVal =
                FormatPrintf(WebString(kIdsCssClassSelector), {m_Tag.view(), m_Selector.view()});
        }
        return S_OK;
    }
    // The seven settings' texts joined in slot order, with nothing added between them.
    HRESULT GetStyleString2(const BSTR& SubFolder, BSTR* pbstrText) override {
        if (!pbstrText) return E_POINTER;
        std::string out;
        AppendSettingText<ICssArrangeSetting>(settings_[kArrange].get(), SubFolder, out);
        AppendSettingText<ICssCharspaceSetting>(settings_[kCharspace].get(), SubFolder, out);
        AppendSettingText<ICssFontSetting>(settings_[kFont].get(), SubFolder, out);
        AppendSettingText<ICssLineSetting>(settings_[kLine].get(), SubFolder, out);
        AppendSettingText<ICssListmarkSetting>(settings_[kListmark].get(), SubFolder, out);
        AppendSettingText<ICssParagraphSetting>(settings_[kParagraph].get(), SubFolder, out);
        AppendSettingText<ICssPatternSetting>(settings_[kPattern].get(), SubFolder, out);
        *pbstrText = std::move(out);
        return S_OK;
    }
    HRESULT GetStyleString(const BSTR& SubFolder, BSTR* pbstrText) override {
        if (!pbstrText) return E_POINTER;
        BSTR selector, declarations;
        get_Style(&selector);
        GetStyleString2(SubFolder, &declarations);
        std::string out(selector.view());
        // The declarations are wrapped in braces after the selector: tag p, no selector and
        // declarations X give p{X}.
        out += '{';
        out += declarations.view();
        out += '}';
        *pbstrText = std::move(out);
        return S_OK;
    }

    // Selector and tag, each setting into the target's own, then the
    // version; the target keeps its ID.
    HRESULT Copy(IDispatch* pDispatch) override {
        ComPtr<ICssStyle> target;
        HRESULT hr = CopyTarget(pDispatch, &target);
        if (FAILED(hr)) return hr;
        if (IsSameObject(target.get(), static_cast<ICssStyle*>(this))) return S_OK;
        // Selector and tag are set before the settings, so they reach the target even when a
        // setting copy fails.
        target->put_Selector(m_Selector);
        target->put_Tag(m_Tag);
        ICssStyle* t = target.get();
        using S = ICssStyle;
        // All seven copies run whatever the earlier ones return; the results are inspected only
        // after the version is put.
        const HRESULT results[] = {
            CopySettingTo<ICssArrangeSetting>(Setting(kArrange), t, &S::get_CssArrangeSetting),
            CopySettingTo<ICssCharspaceSetting>(Setting(kCharspace), t,
                                                &S::get_CssCharspaceSetting),
            CopySettingTo<ICssFontSetting>(Setting(kFont), t, &S::get_CssFontSetting),
            CopySettingTo<ICssLineSetting>(Setting(kLine), t, &S::get_CssLineSetting),
            CopySettingTo<ICssListmarkSetting>(Setting(kListmark), t, &S::get_CssListmarkSetting),
            CopySettingTo<ICssParagraphSetting>(Setting(kParagraph), t,
                                                &S::get_CssParagraphSetting),
            CopySettingTo<ICssPatternSetting>(Setting(kPattern), t, &S::get_CssPatternSetting),
        };
        target->put_Version(m_Version);
        // The first failure in slot order is the one returned.
        for (HRESULT r : results) {
            if (FAILED(r)) return r;
        }
        return S_OK;
    }

    static std::span<const frame::Item<CCssStyle>> StorageRecord() {
        using C = CCssStyle;
        // Field order of the Contents record, used both to read and to write; StreamRecord uses
        // the same list.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_ID>(),
            frame::Field<&C::m_Version>(),
            frame::Field<&C::m_Tag>(),
            frame::Field<&C::m_Selector>(),
        };
        return record;
    }
    static std::span<const frame::Item<CCssStyle>> StreamRecord() {
        return StorageRecord();
    }

    HRESULT LoadFromStorage(IStorage* stg) {
        return LoadStorage(*this, stg);
    }
    // Loads each setting from the sub-storage named in its slot, so settings_ must already hold
    // the objects Create made. A missing sub-storage, or a setting without IPersistStorage, ends
    // the load.
    HRESULT LoadChildren(IStorage* stg, SHORT) {
        for (std::size_t i = 0; i < kStyleSettings.size(); ++i) {
            ComPtr<IStorage> sub;
            HRESULT hr = stg->OpenStorage(kStyleSettings[i].storage, nullptr, frame::kOpenRead,
                                          nullptr, 0, sub.put());
            if (FAILED(hr)) return hr;
            ComPtr<IPersistStorage> persist;
            hr = settings_[i]->QueryInterface(IPersistStorage::kIid, persist.put_void());
            if (SUCCEEDED(hr)) hr = persist->Load(sub.get());
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    }
    HRESULT SaveToStorage(IStorage* stg, BOOL sameAsLoad) {
        // The version is stamped before the base class writes the record.
        m_Version = kWebVersion;
        return Object::SaveToStorage(stg, sameAsLoad);
    }
    HRESULT SaveChildren(IStorage* stg, BOOL) {
        // Each setting goes to the sub-storage named by its slot, in slot order.
        for (std::size_t i = 0; i < kStyleSettings.size(); ++i) {
            HRESULT hr =
                frame::SaveChildToStorage(settings_[i].get(), stg, kStyleSettings[i].storage, TRUE);
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    }
    bool ChildrenDirty() {
        // Reports whether any setting's storage is dirty.
        return AnyStorageDirty(settings_);
    }
    // An existing "Contents" gives the style's own fields; the settings and
    // the dirty flag stay as they are, and a missing or short stream is no
    // failure.
    HRESULT InitNewStorage(IStorage* stg) {
        ComPtr<IStream> stm;
        if (stg &&
            SUCCEEDED(stg->OpenStream(frame::kContents, nullptr, frame::kOpenRead, 0, stm.put()))) {
            frame::IoContext ctx{stm.get(), frame::kNewest, FALSE};
            frame::LoadRecord<CCssStyle>(*this, StorageRecord(), ctx);
        }
        return S_OK;
    }

  private:
    HRESULT Give(std::size_t i, IDispatch** pVal) {
        // Hands out the setting in slot i through GiveOut.
        return frame::GiveOut(settings_[i].get(), pVal);
    }
    IDispatch* Setting(std::size_t i) {
        // Returns the raw pointer held in the slot; ComPtr::get adds no reference.
        return settings_[i].get();
    }

    // Filled by Create and indexed by the enum above; Load, Save, Copy and the declarations all
    // assume each slot is set.
    std::array<ComPtr<IDispatch>, 7> settings_;
};

}  // namespace

// Registers Create as the factory, so instances made through this registration come with their
// seven settings.
static const ::frame::ClassRegistrar s_registrar_CCssStyle({&CCssStyle::kClsid, CCssStyle::kProgId,
                                                            "CssStyle", &CCssStyle::Create});

}  // namespace web::style
