// The Format: the document-wide look of generated pages and the style block
// of its fonts.
#include <array>

#include "com/classtable.h"
#include "docstore.h"
#include "frame/registry.h"
#include "web/font.h"
#include "web/format.h"
#include "web/html.h"
#include "web/markup.h"
#include "web/tables.h"
#include "web/webformat.h"
#include "web/webstrings.h"

namespace web::document {

namespace {

// Sub-storage names: the Html object goes under the first, and each font under the second plus a
// 1-based number from frame::ChildName.
constexpr const char* kFormatHtmlStorage = "Html";
constexpr const char* kFontStorage = "QorWebFont";
// Documents from this version store the Format's own version.
constexpr USHORT kFormatVersionFrom = 0x0200;
// OLE colours: red, green, blue from the lowest byte up.
constexpr OLE_COLOR kLinkColour = 0x8B0000;
constexpr OLE_COLOR kVisitedColour = 0x696969;
// A colour with this bit set names a system colour, not an RGB value; FontRule writes no colour or
// background declaration for it.
constexpr OLE_COLOR kSystemColourBit = 0x80000000;

// The fonts of the style block, by index, with their selectors; the link
// fonts take no part.
constexpr std::array<const char*, 6> kFontSelectors = {"th",           "td",     ".inputtext",
                                                       ".inputbutton", "select", "body"};
// Indexes into fonts_ and kFontSelectors that FontRule handles separately: th and td can take
// table colours, and body never gets a background.
constexpr int kFontTH = 0;
constexpr int kFontTD = 1;
constexpr int kFontBody = 5;

// A persisted Format that keeps its link colours, target and captions in its Contents stream and
// its Html object and fonts in sub-storages. Those objects are made in the constructor and again
// on demand when absent. Setters copy into them rather than replacing them, so objects already
// handed out stay attached.
class CFormat final : public frame::Object<CFormat, IFormat, frame::PersistStorageOf<CFormat>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_Format;
    static constexpr const char* kProgId = "QorWeb.Format.1";

    CFormat() {
        CoCreateInstance(CLSID_Html, &html_);
        for (ComPtr<IQorFont>& font : fonts_) CoCreateInstance(CLSID_QorFont, &font);
        ResetCaptions();
    }

// Each entry names a property with its type and default; FRAME_FIELDS turns them into members,
// read here as m_HyperLink, m_Target and so on.
#define FORMAT_FIELDS(F)                                     \
    F(HyperLink, OLE_COLOR, kLinkColour, Dirty, NoCopy)      \
    F(HyperLinked, OLE_COLOR, kVisitedColour, Dirty, NoCopy) \
    F(Target, BSTR, "", Dirty, NoCopy)                       \
    F(Version, SHORT, kDocVersion, Plain, NoCopy)
    FRAME_FIELDS(IFormat, FORMAT_FIELDS)

    HRESULT get_HtmlFmt(IDispatch** pVal) override {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        if (!html_) CoCreateInstance(CLSID_Html, &html_);
        // Hands out the Format's own object, so edits made through it change this Format;
        // ChildrenDirty is what notices them.
        return frame::GiveOut(html_.get(), pVal);
    }
    HRESULT put_HtmlFmt(IDispatch* newVal) override {
        if (!html_ && FAILED(CoCreateInstance(CLSID_Html, &html_))) return E_POINTER;
        ComPtr<IHtml> from;
        if (newVal) newVal->QueryInterface(IHtml::kIid, from.put_void());
        if (!from) return E_POINTER;
        // Copies from newVal into the held object instead of keeping newVal; a null or non-Html
        // argument gives E_POINTER and changes nothing.
        from->Copy(html_.get());
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT get_QorWebFont(LONG Type, IDispatch** pp) override {
        if (!pp) return E_POINTER;
        *pp = nullptr;
        // Type runs from 0 to fonts_.size() - 1; FontRule reads only as many fonts as
        // kFontSelectors has entries, so fonts past those reach no style block.
        if (!InRange(Type, fonts_.size())) return E_INVALIDARG;
        ComPtr<IQorFont>& font = fonts_[static_cast<std::size_t>(Type)];
        if (!font) CoCreateInstance(CLSID_QorFont, &font);
        return frame::GiveOut(font.get(), pp);
    }
    HRESULT put_QorWebFont(LONG Type, IDispatch* pDispatch) override {
        if (!InRange(Type, fonts_.size())) return E_INVALIDARG;
        ComPtr<IQorFont>& font = fonts_[static_cast<std::size_t>(Type)];
        if (!font && FAILED(CoCreateInstance(CLSID_QorFont, &font))) return E_POINTER;
        ComPtr<IQorFont> from;
        if (pDispatch) pDispatch->QueryInterface(IQorFont::kIid, from.put_void());
        if (!from) return E_POINTER;
        // Same copy-in rule as put_HtmlFmt: the caller's font stays separate from this one.
        from->Copy(font.get());
        m_fDirty = TRUE;
        return S_OK;
    }
    HRESULT get_ButtonText(LONG Type, BSTR* pbstrText) override {
        if (!pbstrText) return E_POINTER;
        if (!InRange(Type, captions_.size())) return E_INVALIDARG;
        *pbstrText = captions_[static_cast<std::size_t>(Type)];
        return S_OK;
    }
    HRESULT put_ButtonText(LONG Type, const BSTR& newVal) override {
        if (!InRange(Type, captions_.size())) return E_INVALIDARG;
        // Type is checked against captions_ before anything is stored, so a bad index leaves every
        // caption as it was.
        captions_[static_cast<std::size_t>(Type)] = newVal;
        m_fDirty = TRUE;
        return S_OK;
    }

    HRESULT Copy(IDispatch* pDispatch) override {
        ComPtr<IFormat> target;
        if (pDispatch) pDispatch->QueryInterface(IFormat::kIid, target.put_void());
        if (!target) return E_POINTER;
        // Copying into itself would read and write the same Html and font objects, so it ends at
        // once. Values go through the target's put_ methods, so any IFormat works as a target;
        // m_Version is not carried over.
        if (IsSameObject(target.get(), static_cast<IFormat*>(this))) return S_OK;
        for (std::size_t i = 0; i < captions_.size(); ++i) {
            target->put_ButtonText(static_cast<LONG>(i), captions_[i]);
        }
        ComPtr<IDispatch> targetHtml;
        target->get_HtmlFmt(targetHtml.put());
        if (html_ && targetHtml) html_->Copy(targetHtml.get());
        target->put_HyperLink(m_HyperLink);
        target->put_HyperLinked(m_HyperLinked);
        for (std::size_t i = 0; i < fonts_.size(); ++i) {
            ComPtr<IDispatch> font = fonts_[i].As<IDispatch>();
            // put_QorWebFont on the target copies this font into the target's own, so the two
            // Formats never share a font object.
            if (font) target->put_QorWebFont(static_cast<LONG>(i), font.get());
        }
        target->put_Target(m_Target);
        return S_OK;
    }

    HRESULT GetStyleHTML(IDispatch* pDispatch, BSTR* pbstrStyle) override {
        if (!pbstrStyle) return E_POINTER;
        ComPtr<IHtml> tableColours;
        if (pDispatch) pDispatch->QueryInterface(IHtml::kIid, tableColours.put_void());
        // One rule per selector that has a declaration, wrapped in an HTML comment inside the
        // style element; with no declarations at all, the block is only its frame.
        std::string out = "<style>\r\n<!--\r\n";
        for (int i = 0; i < static_cast<int>(kFontSelectors.size()); ++i) {
            out += FontRule(i, tableColours.get());
        }
        out += "\r\n-->\r\n</style>\r\n";
        *pbstrStyle = std::move(out);
        return S_OK;
    }
    HRESULT GetStyleString(BSTR* pbstrStyle) override {
        // The Format's own Html object supplies the th and td backgrounds here; the page's
        // FormatOf passes the page's Html object instead.
        return GetStyleHTML(ComPtr<IDispatch>(html_.As<IDispatch>()).get(), pbstrStyle);
    }

    // Edits through the Html object and the fonts handed out count too.
    bool ChildrenDirty() {
        if (StorageDirty(html_.get())) return true;
        for (const ComPtr<IQorFont>& font : fonts_) {
            if (StorageDirty(font.get())) return true;
        }
        return false;
    }
    // The Html object and the fonts are replaced, not reset, so any handed out earlier no longer
    // belong to this Format; m_Target and m_Version keep their values.
    HRESULT InitNewStorage(IStorage*) {
        m_HyperLink = kLinkColour;
        m_HyperLinked = kVisitedColour;
        html_.reset();
        CoCreateInstance(CLSID_Html, &html_);
        for (ComPtr<IQorFont>& font : fonts_) {
            font.reset();
            CoCreateInstance(CLSID_QorFont, &font);
        }
        ResetCaptions();
        m_fDirty = FALSE;
        return S_OK;
    }
    HRESULT LoadFromStorage(IStorage* stg);
    HRESULT SaveToStorage(IStorage* stg, BOOL);

  private:
    // kDefaultButtonCaptions must hold at least captions_.size() entries.
    void ResetCaptions() {
        for (std::size_t i = 0; i < captions_.size(); ++i) {
            captions_[i] = BSTR(kDefaultButtonCaptions[i]);
        }
    }
    // Builds declarations in a fixed order: family, size, colour, background, italic, bold. A
    // missing font, or one with nothing to declare, gives an empty string, so its selector is left
    // out.
    std::string FontRule(int index, IHtml* tableColours) {
        IQorFont* font = fonts_[static_cast<std::size_t>(index)].get();
        if (!font) return {};
        std::string declarations;
        BSTR name;
        font->get_Name(&name);
        if (!name.empty()) declarations += FormatPrintf("font-family: \"%s\";", {name.view()});
        CY size{};
        font->get_Size(&size);
        // The point count is the high 32 bits of size.int64: 0x0000000A00000000 gives 10, and any
        // size below 2^32 gives 0 and no size declaration.
        const auto points = static_cast<LONG>(static_cast<std::uint64_t>(size.int64) >> 32);
        if (points != 0) declarations += FormatPrintf(WebString(kIdsCssFontSize), {points});
        OLE_COLOR colour = 0;
        font->get_Color(&colour);
        if (!(colour & kSystemColourBit)) declarations += FormatCssColor(kIdsCssColor, colour);
        OLE_COLOR back = 0;
        // Given table colours, th takes the header colour and td the table colour in place of the
        // font's own background.
        if (tableColours && index == kFontTH) {
            tableColours->get_HeaderColor(&back);
        } else if (tableColours && index == kFontTD) {
            tableColours->get_TableColor(&back);
        } else {
            font->get_BackColor(&back);
        }
        // body is left out whatever its colour; the other selectors get a background unless it is
        // a system colour.
        if (!(back & kSystemColourBit) && index != kFontBody) {
            declarations += FormatCssColor(kIdsCssBackgroundColor, back);
        }
        VARIANT_BOOL flag = 0;
        font->get_Italic(&flag);
        if (flag) declarations += MakeCssFontStyle("italic");
        // Reset so that a failed get_Bold cannot inherit the italic answer.
        flag = 0;
        font->get_Bold(&flag);
        if (flag) declarations += MakeCssFontWeight("bold");
        if (declarations.empty()) return {};
        return std::string(kFontSelectors[static_cast<std::size_t>(index)]) + "{" + declarations +
               "}\r\n";
    }

    ComPtr<IHtml> html_;
    // One font per index, saved in numbered sub-storages that start at 1.
    std::array<ComPtr<IQorFont>, kFormatFontCount> fonts_;
    // Button captions, the last item of the Contents stream.
    std::array<BSTR, kFormatCaptionCount> captions_;
};

// Exactly nine captions: stored extras are read and left, missing ones keep
// their defaults.
HRESULT CFormat::LoadFromStorage(IStorage* stg) {
    ComPtr<IStream> stm;
    HRESULT hr = stg->OpenStream(frame::kContents, nullptr, frame::kOpenRead, 0, stm.put());
    if (FAILED(hr)) return hr;
    IStream* s = stm.get();
    // The gate tests the version set before Load, because the stored one has not been read yet. At
    // the default 0x0400 the stream starts with the version; at 0x0100 it starts with the target,
    // and m_Version stays 0x0100.
    if (From(m_Version, kFormatVersionFrom) && FAILED(hr = frame::ReadInt(s, &m_Version))) {
        return hr;
    }
    if (FAILED(hr = frame::ReadString(s, &m_Target))) return hr;
    if (FAILED(hr = frame::ReadInt(s, &m_HyperLink))) return hr;
    if (FAILED(hr = frame::ReadInt(s, &m_HyperLinked))) return hr;

    ComPtr<IStorage> htmlStg;
    if (FAILED(hr = stg->OpenStorage(kFormatHtmlStorage, nullptr, frame::kOpenRead, nullptr, 0,
                                     htmlStg.put()))) {
        return hr;
    }
    if (!html_ && FAILED(hr = CoCreateInstance(CLSID_Html, &html_))) return hr;
    // The Html object gets the version just read before it loads, so it reads with the same
    // version as the Format.
    html_->put_Version(m_Version);
    if (FAILED(hr = html_.As<IPersistStorage>()->Load(htmlStg.get()))) return hr;
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        ComPtr<IStorage> fontStg;
        hr = stg->OpenStorage(frame::ChildName(kFontStorage, static_cast<LONG>(i + 1)).c_str(),
                              nullptr, frame::kOpenRead, nullptr, 0, fontStg.put());
        // Every font sub-storage must exist; a missing one ends the load with its error.
        if (FAILED(hr)) return hr;
        if (!fonts_[i] && FAILED(hr = CoCreateInstance(CLSID_QorFont, &fonts_[i]))) return hr;
        if (FAILED(hr = fonts_[i].As<IPersistStorage>()->Load(fontStg.get()))) return hr;
    }
    std::vector<BSTR> captions;
    // The captions follow the link colours in Contents; the sub-storages opened in between take no
    // bytes of that stream.
    if (FAILED(hr = ReadStrings(s, &captions))) return hr;
    // Defaults go in first, then the stored captions over them, for only as many as both lists
    // hold.
    ResetCaptions();
    for (std::size_t i = 0; i < captions.size() && i < captions_.size(); ++i) {
        captions_[i] = std::move(captions[i]);
    }
    m_fDirty = FALSE;
    return S_OK;
}

// Always writes kDocVersion and the newest layout, whatever was loaded, and records that version
// in m_Version; the order matches LoadFromStorage, with the caption list written last.
HRESULT CFormat::SaveToStorage(IStorage* stg, BOOL) {
    ComPtr<IStream> stm;
    HRESULT hr = stg->CreateStream(frame::kContents, frame::kCreateWrite, 0, 0, stm.put());
    if (FAILED(hr)) return hr;
    IStream* s = stm.get();
    m_Version = kDocVersion;
    if (FAILED(hr = frame::WriteInt(s, m_Version))) return hr;
    if (FAILED(hr = frame::WriteString(s, m_Target))) return hr;
    if (FAILED(hr = frame::WriteInt(s, m_HyperLink))) return hr;
    if (FAILED(hr = frame::WriteInt(s, m_HyperLinked))) return hr;
    // The loader opens each sub-storage with no fallback, so any missing object is made here and
    // saved with its defaults.
    if (!html_ && FAILED(hr = CoCreateInstance(CLSID_Html, &html_))) return hr;
    if (FAILED(hr = frame::SaveChildToStorage(html_.get(), stg, kFormatHtmlStorage, TRUE))) {
        return hr;
    }
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        if (!fonts_[i] && FAILED(hr = CoCreateInstance(CLSID_QorFont, &fonts_[i]))) return hr;
        hr = frame::SaveChildToStorage(
            fonts_[i].get(), stg, frame::ChildName(kFontStorage, static_cast<LONG>(i + 1)), TRUE);
        if (FAILED(hr)) return hr;
    }
    return WriteStrings(s, std::vector<BSTR>(captions_.begin(), captions_.end()));
}

}  // namespace

FRAME_REGISTER_CLASS(CFormat, "Format");

}  // namespace web::document
