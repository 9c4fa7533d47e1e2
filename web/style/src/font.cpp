// The font object: a plain set of font values that the page format keeps
// for each kind of text of a generated page.
#include "web/font.h"
#include "frame/object.h"
#include "frame/registry.h"
#include "stylepersist.h"

namespace {

// Default text colour, also restored by InitNewStorage.
constexpr OLE_COLOR kFontBlack = 0x000000;
// Default background colour, also restored by InitNewStorage.
constexpr OLE_COLOR kFontWhite = 0xFFFFFF;

// A font with ten values and no child objects; its whole persisted state is the one record below.
class CQorFont final : public frame::Object<CQorFont, IQorFont, frame::PersistStorageOf<CQorFont>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_QorFont;
    static constexpr const char* kProgId = "QorWeb.QorFont.1";

    // Every put marks the font dirty, so that its owner saves a change.
#define QORFONT_FIELDS(F)                                        \
    F(Name, BSTR, {}, Dirty, NoCopy)                             \
    F(Size, CY, {}, Dirty, NoCopy)                               \
    F(Bold, VARIANT_BOOL, VARIANT_FALSE, Dirty, NoCopy)          \
    F(Italic, VARIANT_BOOL, VARIANT_FALSE, Dirty, NoCopy)        \
    F(Underline, VARIANT_BOOL, VARIANT_FALSE, Dirty, NoCopy)     \
    F(Strikethrough, VARIANT_BOOL, VARIANT_FALSE, Dirty, NoCopy) \
    F(Weight, SHORT, 0, Dirty, NoCopy)                           \
    F(Charset, SHORT, 0, Dirty, NoCopy)                          \
    F(Color, OLE_COLOR, kFontBlack, Dirty, NoCopy)               \
    F(BackColor, OLE_COLOR, kFontWhite, Dirty, NoCopy)
    FRAME_FIELDS(IQorFont, QORFONT_FIELDS)

    HRESULT Copy(IDispatch* pDispatch) override {
        ComPtr<IQorFont> target;
        // Every field is put onto the target through its own put method, in the order listed.
        HRESULT hr = web::style::CopyTarget(pDispatch, &target);
        if (FAILED(hr)) return hr;
        target->put_Bold(m_Bold);
        target->put_Charset(m_Charset);
        target->put_Color(m_Color);
        target->put_Italic(m_Italic);
        target->put_Name(m_Name);
        target->put_Size(m_Size);
        target->put_Strikethrough(m_Strikethrough);
        target->put_Underline(m_Underline);
        target->put_Weight(m_Weight);
        target->put_BackColor(m_BackColor);
        return S_OK;
    }

    // The background colour stands twice; the second one read counts.
    static std::span<const frame::Item<CQorFont>> StorageRecord() {
        using C = CQorFont;
        // This list defines the stream layout for load and save alike, so adding or moving an
        // entry changes the stored format.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_BackColor>(),
            frame::Field<&C::m_Name>(),
            frame::Field<&C::m_BackColor>(),
            frame::Field<&C::m_Color>(),
            frame::Custom<&C::LoadSize, &C::SaveSize>(),
            frame::Field<&C::m_Bold>(),
            frame::Field<&C::m_Italic>(),
            frame::Field<&C::m_Strikethrough>(),
            frame::Field<&C::m_Underline>(),
            frame::Field<&C::m_Charset>(),
            frame::Field<&C::m_Weight>(),
        };
        return record;
    }
    static std::span<const frame::Item<CQorFont>> StreamRecord() {
        return StorageRecord();
    }
    HRESULT LoadSize(const frame::IoContext& ctx) {
        // Size is stored as the 64-bit integer inside CY.
        return frame::ReadInt(ctx.stm, &m_Size.int64);
    }
    HRESULT SaveSize(const frame::IoContext& ctx) {
        return frame::WriteInt(ctx.stm, m_Size.int64);
    }

    HRESULT LoadFromStorage(IStorage* stg) {
        return web::style::LoadStorage(*this, stg);
    }
    // Every value but the name goes back to its default; the storage is not
    // touched.
    HRESULT InitNewStorage(IStorage*) {
        m_Size = {};
        m_Bold = m_Italic = m_Underline = m_Strikethrough = VARIANT_FALSE;
        m_Weight = m_Charset = 0;
        m_Color = kFontBlack;
        m_BackColor = kFontWhite;
        // The reset values count as unchanged.
        m_fDirty = FALSE;
        return S_OK;
    }
};

}  // namespace

FRAME_REGISTER_CLASS(CQorFont, "QorFont");
