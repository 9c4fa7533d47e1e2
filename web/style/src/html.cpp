// The Html object: page colours, the background image and the settings of
// result tables, kept by every page and by the format as the site default.
#include "web/html.h"
#include "frame/object.h"
#include "frame/registry.h"
#include "stylepersist.h"
#include "web/markup.h"

namespace {

// Documents before this version store neither the version nor the folder
// of the background image.
constexpr USHORT kHtmlVersionedFrom = 0x0107;
// Assigned by InitNewStorage, and by LoadFolder when the stored layout has no folder, so an older
// document reads as if its image sat in this folder.
constexpr const char* kDefaultImageFolder = "Images";
constexpr OLE_COLOR kHtmlWhite = 0xFFFFFF;
constexpr OLE_COLOR kHtmlBlack = 0x000000;

// Its fields come from HTML_FIELDS and its persistence follows the one record in StorageRecord.
// The two copy methods differ only in whether the header and footer reach the target.
class CHtml final : public frame::Object<CHtml, IHtml, frame::PersistStorageOf<CHtml>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_Html;
    static constexpr const char* kProgId = "QorWeb.Html.1";

// Each entry gives a property's name, type and default. InitNewStorage sets every field again with
// its own assignments, so a changed default must be changed there too.
#define HTML_FIELDS(F)                                           \
    F(BackGndColor, OLE_COLOR, kHtmlWhite, Dirty, NoCopy)        \
    F(TextColor, OLE_COLOR, kHtmlBlack, Dirty, NoCopy)           \
    F(BackImage, BSTR, {}, Dirty, NoCopy)                        \
    F(BackImageFolder, BSTR, kDefaultImageFolder, Dirty, NoCopy) \
    F(Align, LONG, 0, Dirty, NoCopy)                             \
    F(CellSpacing, LONG, 0, Dirty, NoCopy)                       \
    F(CellPadding, LONG, 0, Dirty, NoCopy)                       \
    F(Border, LONG, 1, Dirty, NoCopy)                            \
    F(BorderWidth, LONG, 0, Dirty, NoCopy)                       \
    F(BorderHeight, LONG, 0, Dirty, NoCopy)                      \
    F(Pixel, VARIANT_BOOL, VARIANT_FALSE, Dirty, NoCopy)         \
    F(NoWrap, VARIANT_BOOL, 1, Dirty, NoCopy)                    \
    F(BorderColor, OLE_COLOR, kHtmlBlack, Dirty, NoCopy)         \
    F(HeaderColor, OLE_COLOR, kHtmlWhite, Dirty, NoCopy)         \
    F(TableColor, OLE_COLOR, kHtmlWhite, Dirty, NoCopy)          \
    F(Header, BSTR, {}, Dirty, NoCopy)                           \
    F(Footer, BSTR, {}, Dirty, NoCopy)                           \
    F(Version, SHORT, web::style::kWebVersion, Plain, NoCopy)
    FRAME_FIELDS(IHtml, HTML_FIELDS)

    HRESULT Copy(IDispatch* pDispatch) override {
        // Copy carries every property, the header and footer included.
        return CopyTo(pDispatch, true);
    }
    // Copy2 leaves the target's own header and footer untouched.
    HRESULT Copy2(IDispatch* pDispatch) override {
        return CopyTo(pDispatch, false);
    }

    // Returns the path from a page in bstrFolder to the background image. Only the file-name part
    // of BackImage is kept, joined to BackImageFolder made relative to bstrFolder.
    HRESULT GetImagePathName(const BSTR& bstrFolder, BSTR* pbstrPath) override {
        if (!pbstrPath) return E_POINTER;
        *pbstrPath = web::style::SitePath(m_BackImageFolder.view(),
                                          web::FileNameOf(m_BackImage.view()), bstrFolder.view());
        return S_OK;
    }

    // The version short is there when the version given before the load
    // reaches 0x0107; the folder when the stored one does.
    static std::span<const frame::Item<CHtml>> StorageRecord() {
        using C = CHtml;
        // The stored layout, read and written in this order, which differs from the declaration
        // order above. Moving an item makes existing documents read into the wrong fields.
        static constexpr frame::Item<C> record[] = {
            frame::Custom<&C::LoadVersionShort, &C::SaveVersionShort>(),
            frame::Field<&C::m_BackImage>(),
            frame::Custom<&C::LoadFolder, &C::SaveFolder>(),
            frame::Field<&C::m_Footer>(),
            frame::Field<&C::m_Header>(),
            frame::Field<&C::m_BackGndColor>(),
            frame::Field<&C::m_BorderColor>(),
            frame::Field<&C::m_HeaderColor>(),
            frame::Field<&C::m_TableColor>(),
            frame::Field<&C::m_TextColor>(),
            frame::Field<&C::m_NoWrap>(),
            frame::Field<&C::m_Pixel>(),
            frame::Field<&C::m_Align>(),
            frame::Field<&C::m_Border>(),
            frame::Field<&C::m_BorderHeight>(),
            frame::Field<&C::m_BorderWidth>(),
            frame::Field<&C::m_CellPadding>(),
            frame::Field<&C::m_CellSpacing>(),
        };
        return record;
    }
    static std::span<const frame::Item<CHtml>> StreamRecord() {
        // Streams use the same layout as storage.
        return StorageRecord();
    }
    HRESULT LoadVersionShort(const frame::IoContext& ctx) {
        // m_Version here is the value held before the load. Below 0x0107 nothing is read, and the
        // next bytes belong to BackImage.
        if (!web::style::Reaches(m_Version, kHtmlVersionedFrom)) return S_OK;
        return frame::ReadInt(ctx.stm, &m_Version);
    }
    HRESULT SaveVersionShort(const frame::IoContext& ctx) {
        // Written unconditionally, unlike the gated read.
        return frame::WriteInt(ctx.stm, m_Version);
    }
    HRESULT LoadFolder(const frame::IoContext& ctx) {
        // Runs after LoadVersionShort, so m_Version now holds the stored version whenever one was
        // read.
        if (web::style::Reaches(m_Version, kHtmlVersionedFrom)) {
            return frame::ReadString(ctx.stm, &m_BackImageFolder);
        }
        // The older layout has no folder, so the default replaces whatever value the object held.
        m_BackImageFolder = kDefaultImageFolder;
        return S_OK;
    }
    HRESULT SaveFolder(const frame::IoContext& ctx) {
        return frame::WriteString(ctx.stm, m_BackImageFolder);
    }

    HRESULT LoadFromStorage(IStorage* stg) {
        return web::style::LoadStorage(*this, stg);
    }
    HRESULT SaveToStorage(IStorage* stg, BOOL sameAsLoad) {
        // The version is stamped before the record is written, so the stored short matches the
        // layout that follows it.
        m_Version = web::style::kWebVersion;
        return Object::SaveToStorage(stg, sameAsLoad);
    }
    HRESULT InitNewStorage(IStorage*) {
        m_BackGndColor = m_HeaderColor = m_TableColor = kHtmlWhite;
        m_TextColor = m_BorderColor = kHtmlBlack;
        m_BackImage = "";
        m_BackImageFolder = kDefaultImageFolder;
        m_Align = m_CellSpacing = m_CellPadding = m_BorderWidth = m_BorderHeight = 0;
        m_Border = 1;
        m_Pixel = VARIANT_FALSE;
        m_NoWrap = 1;
        m_Header = "";
        m_Footer = "";
        m_Version = web::style::kWebVersion;
        // Cleared last, so the object starts clean whatever the assignments above did.
        m_fDirty = FALSE;
        return S_OK;
    }

  private:
    // Through the target's setters, in the order its users have always
    // seen them arrive.
    HRESULT CopyTo(IDispatch* pDispatch, bool withHeaderAndFooter) {
        ComPtr<IHtml> target;
        // If the target cannot be obtained, its failure is returned and nothing is put.
        HRESULT hr = web::style::CopyTarget(pDispatch, &target);
        if (FAILED(hr)) return hr;
        // The results of the puts are not checked, so S_OK follows once the target is obtained.
        target->put_Align(m_Align);
        target->put_BackGndColor(m_BackGndColor);
        target->put_TextColor(m_TextColor);
        target->put_BackImage(m_BackImage);
        target->put_BackImageFolder(m_BackImageFolder);
        target->put_Border(m_Border);
        target->put_BorderColor(m_BorderColor);
        target->put_BorderHeight(m_BorderHeight);
        target->put_BorderWidth(m_BorderWidth);
        target->put_CellPadding(m_CellPadding);
        target->put_CellSpacing(m_CellSpacing);
        if (withHeaderAndFooter) {
            target->put_Footer(m_Footer);
            target->put_Header(m_Header);
        }
        target->put_HeaderColor(m_HeaderColor);
        target->put_Pixel(m_Pixel);
        target->put_TableColor(m_TableColor);
        target->put_NoWrap(m_NoWrap);
        // Version is copied as it stands, not reset to kWebVersion.
        target->put_Version(m_Version);
        return S_OK;
    }
};

}  // namespace

FRAME_REGISTER_CLASS(CHtml, "Html");
