// Cell styles: five element classes that hold VARIANT settings and the style
// that owns one of each and eight borders. Nothing here interprets a value.
#include "core/excelstyle.h"

#include "frame/object.h"
#include "frame/registry.h"
#include "sheetforms/excelparts.h"

namespace excel {

// Builds the borders with frame::CreateChild and skips any creation that fails, so the list can
// end up shorter than count. The stream LoadBorders and SaveBorders then refuse it with
// E_UNEXPECTED, because they need exactly kBorderCount.
void CreateBorders(CComPtrArray<IExcelBorders>& list, LONG count) {
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IExcelBorders> border;
        if (SUCCEEDED(frame::CreateChild(CLSID_ExcelBorders, &border)) && border) {
            list.Add(border.get());
        }
    }
}

// All borders read from one stream, each starting where the previous one stopped. The first
// failure therefore ends the load, and the borders after it keep their old settings. The size
// check comes first: a list of, say, 7 borders reads nothing.
HRESULT LoadBorders(CComPtrArray<IExcelBorders>& list, SHORT version, IStream* stm) {
    if (list.GetSize() != kBorderCount) return E_UNEXPECTED;
    for (LONG i = 0; i < kBorderCount; ++i) {
        HRESULT hr = LoadPart(list.Peek(i), version, stm);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// Writes in the same order LoadBorders reads, border 0 first. A short list writes nothing and
// returns E_UNEXPECTED. Otherwise the first failing border stops the save, leaving the stream
// holding only the borders before it.
HRESULT SaveBorders(CComPtrArray<IExcelBorders>& list, IStream* stm, BOOL clearDirty) {
    if (list.GetSize() != kBorderCount) return E_UNEXPECTED;
    for (LONG i = 0; i < kBorderCount; ++i) {
        HRESULT hr = SavePart(list.Peek(i), stm, clearDirty);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// Walks the list's actual size rather than kBorderCount, so a short list reads fewer sub-storages.
// Index i uses ChildName(kind, i + 1), which makes the names 1-based: border 0 is kind1. The
// results are dropped, so a missing sub-storage only leaves that border unchanged.
void LoadBorders(CComPtrArray<IExcelBorders>& list, IStorage* parent, const char* kind) {
    for (LONG i = 0; i < list.GetSize(); ++i) {
        LoadPart(list.Peek(i), parent, frame::ChildName(kind, i + 1));
    }
}

// Uses the same 1-based names as the storage LoadBorders. Unlike loading, a failure returns at
// once, and the later borders' sub-storages are not written.
HRESULT SaveBorders(CComPtrArray<IExcelBorders>& list, IStorage* parent, const char* kind,
                    BOOL sameAsLoad) {
    for (LONG i = 0; i < list.GetSize(); ++i) {
        HRESULT hr = SavePart(list.Peek(i), parent, frame::ChildName(kind, i + 1), sameAsLoad);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// Peek gives the border or, outside the list, null. HandOut then returns S_OK with a null *pp for
// an out-of-range index, not an error.
HRESULT BorderAt(const CComPtrArray<IExcelBorders>& list, LONG i, IDispatch** pp) {
    return HandOut(list.Peek(i), pp);
}

}  // namespace excel

namespace {

using excel::kStartVersion;

// The element classes: VARIANT settings, plain puts that neither check nor
// mark the object dirty, and a stream form that adds version-gated items to
// the storage form.
template <class D, class I>
using Element =
    frame::Object<D, I, frame::ErrorInfo<I>, frame::PersistStorageOf<D>, frame::PersistStreamOf<D>>;

// Theme settings came with version 0x1106.
constexpr SHORT kThemes = 0x1106;

// Font settings. The stream form stores 16 items, and the storage form stores the first 13 of
// them.
class CExcelFont final : public Element<CExcelFont, IExcelFont> {
  public:
    static constexpr const CLSID& kClsid = CLSID_ExcelFont;
    static constexpr const char* kProgId = "TOLQ.ExcelFont.1";

// Background is held and copied but never stored.
#define EXCELFONT_FIELDS(F)                    \
    F(Background, VARIANT, {}, Plain, Copy)    \
    F(Bold, VARIANT, {}, Plain, Copy)          \
    F(Color, VARIANT, {}, Plain, Copy)         \
    F(ColorIndex, VARIANT, {}, Plain, Copy)    \
    F(FontStyle, VARIANT, {}, Plain, Copy)     \
    F(Italic, VARIANT, {}, Plain, Copy)        \
    F(Name, VARIANT, {}, Plain, Copy)          \
    F(OutlineFont, VARIANT, {}, Plain, Copy)   \
    F(Shadow, VARIANT, {}, Plain, Copy)        \
    F(Size, VARIANT, {}, Plain, Copy)          \
    F(Strikethrough, VARIANT, {}, Plain, Copy) \
    F(Subscript, VARIANT, {}, Plain, Copy)     \
    F(Superscript, VARIANT, {}, Plain, Copy)   \
    F(Underline, VARIANT, {}, Plain, Copy)     \
    F(ThemeColor, VARIANT, {}, Plain, Copy)    \
    F(TintAndShade, VARIANT, {}, Plain, Copy)  \
    F(ThemeFont, LONG, 0, Plain, Copy)         \
    F(FileVersion, SHORT, kStartVersion, Plain, Copy)
    // Each F row becomes a member named m_ plus the row name. The records below refer to those
    // members, such as m_Bold.
    FRAME_FIELDS(IExcelFont, EXCELFONT_FIELDS)

    static std::span<const frame::Item<CExcelFont>> StreamRecord() {
        using C = CExcelFont;
        // The order of this array is the order on disk, in both forms. Items given kThemes are
        // gated on the object's file version, so a file older than that version has no bytes for
        // them. Background and FileVersion are not items.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_Bold>(),
            frame::Field<&C::m_Color>(),
            frame::Field<&C::m_ColorIndex>(),
            frame::Field<&C::m_FontStyle>(),
            frame::Field<&C::m_Italic>(),
            frame::Field<&C::m_Name>(),
            frame::Field<&C::m_OutlineFont>(),
            frame::Field<&C::m_Shadow>(),
            frame::Field<&C::m_Size>(),
            frame::Field<&C::m_Strikethrough>(),
            frame::Field<&C::m_Subscript>(),
            frame::Field<&C::m_Superscript>(),
            frame::Field<&C::m_Underline>(),
            frame::Field<&C::m_ThemeColor>(kThemes),
            frame::Field<&C::m_TintAndShade>(kThemes),
            frame::Field<&C::m_ThemeFont>(kThemes),
        };
        return record;
    }
    static std::span<const frame::Item<CExcelFont>> StorageRecord() {
        // The first 13 items run from Bold to Underline, which are exactly the ungated ones.
        // ThemeColor, TintAndShade and ThemeFont therefore exist only in the stream form.
        return StreamRecord().first(13);
    }
};

class CExcelPattern final : public Element<CExcelPattern, IExcelPattern> {
  public:
    static constexpr const CLSID& kClsid = CLSID_ExcelPattern;
    static constexpr const char* kProgId = "TOLQ.ExcelPattern.1";

#define EXCELPATTERN_FIELDS(F)                       \
    F(Color, VARIANT, {}, Plain, Copy)               \
    F(ColorIndex, VARIANT, {}, Plain, Copy)          \
    F(InvertIfNefative, VARIANT, {}, Plain, Copy)    \
    F(Pattern, VARIANT, {}, Plain, Copy)             \
    F(PatternColor, VARIANT, {}, Plain, Copy)        \
    F(PatternColorIndex, VARIANT, {}, Plain, Copy)   \
    F(ThemeColor, VARIANT, {}, Plain, Copy)          \
    F(TintAndShade, VARIANT, {}, Plain, Copy)        \
    F(PatternThemeColor, VARIANT, {}, Plain, Copy)   \
    F(PatternTintAndShade, VARIANT, {}, Plain, Copy) \
    F(FileVersion, SHORT, kStartVersion, Plain, Copy)
    FRAME_FIELDS(IExcelPattern, EXCELPATTERN_FIELDS)

    static std::span<const frame::Item<CExcelPattern>> StreamRecord() {
        using C = CExcelPattern;
        // The last four items are gated on kThemes, and the first six are always present.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_Color>(),
            frame::Field<&C::m_ColorIndex>(),
            frame::Field<&C::m_InvertIfNefative>(),
            frame::Field<&C::m_Pattern>(),
            frame::Field<&C::m_PatternColor>(),
            frame::Field<&C::m_PatternColorIndex>(),
            frame::Field<&C::m_ThemeColor>(kThemes),
            frame::Field<&C::m_TintAndShade>(kThemes),
            frame::Field<&C::m_PatternThemeColor>(kThemes),
            frame::Field<&C::m_PatternTintAndShade>(kThemes),
        };
        return record;
    }
    static std::span<const frame::Item<CExcelPattern>> StorageRecord() {
        // The first 6 items stop at PatternColorIndex, which leaves out all four theme items.
        return StreamRecord().first(6);
    }
};

class CExcelAlignment final : public Element<CExcelAlignment, IExcelAlignment> {
  public:
    static constexpr const CLSID& kClsid = CLSID_ExcelAlignment;
    static constexpr const char* kProgId = "TOLQ.ExcelAlignment.1";

#define EXCELALIGNMENT_FIELDS(F)                     \
    F(HorizontalAlignment, VARIANT, {}, Plain, Copy) \
    F(VerticalAlignment, VARIANT, {}, Plain, Copy)   \
    F(WrapText, VARIANT, {}, Plain, Copy)            \
    F(Orientation, VARIANT, {}, Plain, Copy)         \
    F(IndentLevel, VARIANT, {}, Plain, Copy)         \
    F(ShrinkToFit, VARIANT, {}, Plain, Copy)         \
    F(FileVersion, SHORT, kStartVersion, Plain, Copy)
    FRAME_FIELDS(IExcelAlignment, EXCELALIGNMENT_FIELDS)

    // IndentLevel and Orientation are stored before WrapText.
    static std::span<const frame::Item<CExcelAlignment>> StreamRecord() {
        using C = CExcelAlignment;
        // ShrinkToFit has its own gate, 0x0705, separate from kThemes, and it is the only gated
        // item here.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_HorizontalAlignment>(),
            frame::Field<&C::m_VerticalAlignment>(),
            frame::Field<&C::m_IndentLevel>(),
            frame::Field<&C::m_Orientation>(),
            frame::Field<&C::m_WrapText>(),
            frame::Field<&C::m_ShrinkToFit>(0x0705),
        };
        return record;
    }
    static std::span<const frame::Item<CExcelAlignment>> StorageRecord() {
        // Keeps the five ungated items, in the stored order given above. ShrinkToFit is
        // stream-only.
        return StreamRecord().first(5);
    }
};

// The number format carries no version: its one item is never gated.
class CExcelFormatNumber final : public Element<CExcelFormatNumber, IExcelFormatNumber> {
  public:
    static constexpr const CLSID& kClsid = CLSID_ExcelFormatNumber;
    static constexpr const char* kProgId = "TOLQ.ExcelFormatNumber.1";

#define EXCELFORMATNUMBER_FIELDS(F) F(FormatNumber, VARIANT, {}, Plain, Copy)
    FRAME_FIELDS(IExcelFormatNumber, EXCELFORMATNUMBER_FIELDS)

    static std::span<const frame::Item<CExcelFormatNumber>> StreamRecord() {
        using C = CExcelFormatNumber;
        // This class defines no StorageRecord of its own.
        static constexpr frame::Item<C> record[] = {frame::Field<&C::m_FormatNumber>()};
        return record;
    }
};

class CExcelBorders final : public Element<CExcelBorders, IExcelBorders> {
  public:
    static constexpr const CLSID& kClsid = CLSID_ExcelBorders;
    static constexpr const char* kProgId = "TOLQ.ExcelBorders.1";

#define EXCELBORDERS_FIELDS(F)                \
    F(Color, VARIANT, {}, Plain, Copy)        \
    F(ColorIndex, VARIANT, {}, Plain, Copy)   \
    F(LineStyle, VARIANT, {}, Plain, Copy)    \
    F(Weight, VARIANT, {}, Plain, Copy)       \
    F(ThemeColor, VARIANT, {}, Plain, Copy)   \
    F(TintAndShade, VARIANT, {}, Plain, Copy) \
    F(FileVersion, SHORT, kStartVersion, Plain, Copy)
    FRAME_FIELDS(IExcelBorders, EXCELBORDERS_FIELDS)

    static std::span<const frame::Item<CExcelBorders>> StreamRecord() {
        using C = CExcelBorders;
        // Four ungated items are followed by the two kThemes-gated theme items.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_Color>(),
            frame::Field<&C::m_ColorIndex>(),
            frame::Field<&C::m_LineStyle>(),
            frame::Field<&C::m_Weight>(),
            frame::Field<&C::m_ThemeColor>(kThemes),
            frame::Field<&C::m_TintAndShade>(kThemes),
        };
        return record;
    }
    static std::span<const frame::Item<CExcelBorders>> StorageRecord() {
        // Keeps Color, ColorIndex, LineStyle and Weight.
        return StreamRecord().first(4);
    }
};

// The style owns its four elements and its borders for its whole life; they
// are loaded and copied into, never replaced (except the borders, which a
// copy rebuilds).
class CExcelStyle final : public Element<CExcelStyle, IExcelStyle> {
  public:
    static constexpr const CLSID& kClsid = CLSID_ExcelStyle;
    static constexpr const char* kProgId = "TOLQ.ExcelStyle.1";

// NoCopy: DuplicateFrom copies the version itself, through the source's get_FileVersion.
#define EXCELSTYLE_FIELDS(F) F(FileVersion, SHORT, kStartVersion, Plain, NoCopy)
    FRAME_FIELDS(IExcelStyle, EXCELSTYLE_FIELDS)

    CExcelStyle() {
        // Creation results are not checked, so a failure leaves a null part. With a null part,
        // HandOut gives out null with S_OK, DuplicatePart does nothing, and LoadPart and SavePart
        // return E_UNEXPECTED. A failure therefore makes every stream load or save of the style
        // fail.
        frame::CreateChild(CLSID_ExcelFont, &font_);
        frame::CreateChild(CLSID_ExcelAlignment, &alignment_);
        frame::CreateChild(CLSID_ExcelFormatNumber, &formatNumber_);
        frame::CreateChild(CLSID_ExcelPattern, &pattern_);
        // Any border whose creation fails is simply missing, and get_BorderCount shows the shorter
        // size.
        excel::CreateBorders(borders_, excel::kBorderCount);
    }

    HRESULT GetBorderItem(LONG nIndex, IDispatch** ppDispatch) override {
        return excel::BorderAt(borders_, nIndex, ppDispatch);
    }
    HRESULT GetAlignment(IDispatch** pp) override {
        return excel::HandOut(alignment_.get(), pp);
    }
    HRESULT GetFont(IDispatch** pp) override {
        return excel::HandOut(font_.get(), pp);
    }
    HRESULT GetFormatNumber(IDispatch** pp) override {
        return excel::HandOut(formatNumber_.get(), pp);
    }
    HRESULT GetPattern(IDispatch** pp) override {
        return excel::HandOut(pattern_.get(), pp);
    }
    // Reports the list's real size, which is kBorderCount unless a creation failed.
    HRESULT get_BorderCount(LONG* pVal) override {
        return frame::CopyOut(borders_.GetSize(), pVal);
    }

    // Copies the version first, then the alignment, the borders, the font, the number format and
    // the pattern. It returns 1 whatever the individual copies report.
    LONG DuplicateFrom(IExcelStyle* source) {
        SHORT version = 0;
        // If get_FileVersion fails, the style keeps its own version.
        if (SUCCEEDED(source->get_FileVersion(&version))) m_FileVersion = version;
        excel::DuplicatePart(alignment_.get(), Fetch(source, &IExcelStyle::GetAlignment));
        // Unlike the other parts, the borders are rebuilt as new objects from the source's items 0
        // to 7. Earlier references handed out by GetBorderItem then point at borders the style no
        // longer holds. The source's GetBorderItem result is not checked.
        excel::DuplicateBorders(borders_, [&](LONG i) {
            ComPtr<IDispatch> border;
            source->GetBorderItem(i, border.put());
            return border;
        });
        excel::DuplicatePart(font_.get(), Fetch(source, &IExcelStyle::GetFont));
        excel::DuplicatePart(formatNumber_.get(), Fetch(source, &IExcelStyle::GetFormatNumber));
        excel::DuplicatePart(pattern_.get(), Fetch(source, &IExcelStyle::GetPattern));
        return 1;
    }

    // Stream form: the elements' stream forms one after the other.
    static std::span<const frame::Item<CExcelStyle>> StreamRecord() {
        using C = CExcelStyle;
        // The single custom item passes the whole stream form to LoadParts and SaveParts.
        static constexpr frame::Item<C> record[] = {frame::Custom<&C::LoadParts, &C::SaveParts>()};
        return record;
    }
    // The order of parts must match SaveParts, since every part reads from the same stream. Each
    // part is given the style's m_FileVersion, so the parts' theme gates follow the style's
    // version. The first failure stops the load, and the remaining parts keep their settings.
    HRESULT LoadParts(const frame::IoContext& ctx) {
        HRESULT hr = excel::LoadPart(alignment_.get(), m_FileVersion, ctx.stm);
        if (SUCCEEDED(hr)) hr = excel::LoadPart(font_.get(), m_FileVersion, ctx.stm);
        if (SUCCEEDED(hr)) hr = excel::LoadPart(formatNumber_.get(), m_FileVersion, ctx.stm);
        if (SUCCEEDED(hr)) hr = excel::LoadPart(pattern_.get(), m_FileVersion, ctx.stm);
        if (SUCCEEDED(hr)) hr = excel::LoadBorders(borders_, m_FileVersion, ctx.stm);
        return hr;
    }
    // Writes alignment, font, number format, pattern and then the eight borders, the order
    // LoadParts expects. The first failure stops the save.
    HRESULT SaveParts(const frame::IoContext& ctx) {
        HRESULT hr = excel::SavePart(alignment_.get(), ctx.stm, ctx.clearDirty);
        if (SUCCEEDED(hr)) hr = excel::SavePart(font_.get(), ctx.stm, ctx.clearDirty);
        if (SUCCEEDED(hr)) hr = excel::SavePart(formatNumber_.get(), ctx.stm, ctx.clearDirty);
        if (SUCCEEDED(hr)) hr = excel::SavePart(pattern_.get(), ctx.stm, ctx.clearDirty);
        if (SUCCEEDED(hr)) hr = excel::SaveBorders(borders_, ctx.stm, ctx.clearDirty);
        return hr;
    }

    // Storage form: an empty "Contents" and one sub-storage per element.
    static std::span<const frame::Item<CExcelStyle>> StorageRecord() {
        // No items go into the storage form's own contents. Everything is stored in the
        // sub-storages that LoadChildren and SaveChildren handle.
        return {};
    }
    // The version parameter is unused: the storage form hands no version to the elements. The
    // method returns S_OK even when every part fails to load.
    HRESULT LoadChildren(IStorage* stg, SHORT) {
        // Each element has a storage of its own: one that cannot be read
        // does not keep the others from loading.
        excel::LoadPart(alignment_.get(), stg, "ExcelAlignment");
        excel::LoadPart(font_.get(), stg, "ExcelFont");
        excel::LoadPart(formatNumber_.get(), stg, "ExcelFormatNumber");
        excel::LoadPart(pattern_.get(), stg, "ExcelPattern");
        excel::LoadBorders(borders_, stg, "ExcelBorders");
        return S_OK;
    }
    // Uses the same sub-storage names as LoadChildren. A failure stops the save, so the parts
    // after it get no sub-storage written this time.
    HRESULT SaveChildren(IStorage* stg, BOOL sameAsLoad) {
        HRESULT hr = excel::SavePart(alignment_.get(), stg, "ExcelAlignment", sameAsLoad);
        if (SUCCEEDED(hr)) hr = excel::SavePart(font_.get(), stg, "ExcelFont", sameAsLoad);
        if (SUCCEEDED(hr)) {
            hr = excel::SavePart(formatNumber_.get(), stg, "ExcelFormatNumber", sameAsLoad);
        }
        if (SUCCEEDED(hr)) hr = excel::SavePart(pattern_.get(), stg, "ExcelPattern", sameAsLoad);
        if (SUCCEEDED(hr)) hr = excel::SaveBorders(borders_, stg, "ExcelBorders", sameAsLoad);
        return hr;
    }

  private:
    // Calls one of the source's part getters through a member pointer. The getter's HRESULT is not
    // checked; the pointer returned is whatever the getter left in part.
    static ComPtr<IDispatch> Fetch(IExcelStyle* source, HRESULT (IExcelStyle::*get)(IDispatch**)) {
        ComPtr<IDispatch> part;
        (source->*get)(part.put());
        return part;
    }

    // These are created once in the constructor and kept for the style's whole life; only borders_
    // is ever refilled, by DuplicateFrom.
    ComPtr<IExcelFont> font_;
    ComPtr<IExcelAlignment> alignment_;
    ComPtr<IExcelFormatNumber> formatNumber_;
    ComPtr<IExcelPattern> pattern_;
    CComPtrArray<IExcelBorders> borders_;
};

}  // namespace

FRAME_REGISTER_CLASS(CExcelFont, "ExcelFont");
FRAME_REGISTER_CLASS(CExcelPattern, "ExcelPattern");
FRAME_REGISTER_CLASS(CExcelAlignment, "ExcelAlignment");
FRAME_REGISTER_CLASS(CExcelFormatNumber, "ExcelFormatNumber");
FRAME_REGISTER_CLASS(CExcelBorders, "ExcelBorders");
FRAME_REGISTER_CLASS(CExcelStyle, "ExcelStyle");
