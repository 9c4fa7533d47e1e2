// Cells and sums: plain records with an owned style. The storage form has
// no label and no version gate; the stream form adds the label (from
// version 0x1103) and the style inline.
#include "core/excelcell.h"

#include "frame/object.h"
#include "frame/registry.h"
#include "sheetforms/excelparts.h"

namespace {

using excel::kStartVersion;

// Members the two classes share: the rectangle, the owned style and the
// items of their records that are not plain fields.
#define EXCEL_PLACED_MEMBERS(I)                                                          \
    HRESULT GetStyle(IDispatch** pp) override {                                          \
        return excel::HandOut(style_.get(), pp);                                         \
    }                                                                                    \
    HRESULT GetRect(LONG* l, LONG* t, LONG* r, LONG* b) override {                       \
        if (!l || !t || !r || !b) return E_POINTER;                                      \
        *l = m_Left;                                                                     \
        *t = m_Top;                                                                      \
        *r = m_Right;                                                                    \
        *b = m_Bottom;                                                                   \
        return S_OK;                                                                     \
    }                                                                                    \
    HRESULT SetRect(LONG l, LONG t, LONG r, LONG b) override {                           \
        m_Left = l;                                                                      \
        m_Top = t;                                                                       \
        m_Right = r;                                                                     \
        m_Bottom = b;                                                                    \
        return S_OK;                                                                     \
    }                                                                                    \
    void DuplicatePlacement(I* source) {                                                 \
        LONG l = 0, t = 0, r = 0, b = 0;                                                 \
        if (SUCCEEDED(source->GetRect(&l, &t, &r, &b))) SetRect(l, t, r, b);             \
        ComPtr<IDispatch> style;                                                         \
        source->GetStyle(style.put());                                                   \
        excel::DuplicatePart(style_.get(), style);                                       \
    }                                                                                    \
    /* An older stream has no label: it reads back null. */                              \
    HRESULT ResetLabel(const frame::IoContext&) {                                        \
        m_Label.reset();                                                                 \
        return S_OK;                                                                     \
    }                                                                                    \
    HRESULT LoadStyle(const frame::IoContext& ctx) {                                     \
        return excel::LoadPart(style_.get(), m_FileVersion, ctx.stm);                    \
    }                                                                                    \
    HRESULT SaveStyle(const frame::IoContext& ctx) {                                     \
        return excel::SavePart(style_.get(), ctx.stm, ctx.clearDirty);                   \
    }                                                                                    \
    /* The style's own storage: a style that cannot be read leaves the record loaded. */ \
    HRESULT LoadChildren(IStorage* stg, SHORT) {                                         \
        excel::LoadPart(style_.get(), stg, "ExcelStyle");                                \
        return S_OK;                                                                     \
    }                                                                                    \
    HRESULT SaveChildren(IStorage* stg, BOOL sameAsLoad) {                               \
        return excel::SavePart(style_.get(), stg, "ExcelStyle", sameAsLoad);             \
    }                                                                                    \
                                                                                         \
  private:                                                                               \
    static ComPtr<IExcelStyle> NewStyle() {                                              \
        ComPtr<IExcelStyle> style;                                                       \
        frame::CreateChild(CLSID_ExcelStyle, &style);                                    \
        return style;                                                                    \
    }                                                                                    \
    ComPtr<IExcelStyle> style_ = NewStyle();                                             \
                                                                                         \
  public:

// A cell of the form: its fields, its rectangle and its owned style are saved either as a 32-byte
// "Contents" record with an "ExcelStyle" sub-storage for the style (storage form), or as a single
// record that also carries the label and the style (stream form).
class CExcelCell final : public frame::Object<CExcelCell, IExcelCell, frame::ErrorInfo<IExcelCell>,
                                              frame::PersistStorageOf<CExcelCell>,
                                              frame::PersistStreamOf<CExcelCell>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_ExcelCell;
    static constexpr const char* kProgId = "TOLQ.ExcelCell.1";

// Left to Bottom are marked NoCopy, so DuplicateFields does not copy the rectangle;
// DuplicatePlacement copies it through the source's GetRect. FileVersion appears in neither
// record. Its value comes from the owning form, which stamps its own version on the cells it
// creates and loads, and LoadStyle passes it on to the style.
#define EXCELCELL_FIELDS(F)                           \
    F(PageBreak, LONG, 0, Plain, Copy)                \
    F(Suppress, LONG, 0, Plain, Copy)                 \
    F(Left, LONG, 0, None, NoCopy)                    \
    F(Top, LONG, 0, None, NoCopy)                     \
    F(Right, LONG, 0, None, NoCopy)                   \
    F(Bottom, LONG, 0, None, NoCopy)                  \
    F(Item, ULONG, kExcelNoItem, Plain, Copy)         \
    F(Sum, LONG, 0, Plain, Copy)                      \
    F(FileVersion, SHORT, kStartVersion, Plain, Copy) \
    F(Label, BSTR, BSTR(""), Plain, Copy)
    FRAME_FIELDS(IExcelCell, EXCELCELL_FIELDS)
    EXCEL_PLACED_MEMBERS(IExcelCell)

    LONG DuplicateFrom(IExcelCell* source) {
        // Plain fields are copied first. DuplicatePlacement then copies the rectangle and copies
        // the source's style into this cell's own style object.
        DuplicateFields(source);
        DuplicatePlacement(source);
        // Returns 1 whatever the copies return. A failed GetRect on the source leaves this cell's
        // rectangle as it was.
        return 1;
    }

    // The storage form's "Contents" is the first 8 items (32 bytes).
    static std::span<const frame::Item<CExcelCell>> StreamRecord() {
        using C = CExcelCell;
        // The order of the entries is the byte layout on disk, and it differs from the declaration
        // order: Item comes first and PageBreak follows Suppress. Moving an entry changes how
        // existing files are read. ResetLabel has to stay directly before the gated label field so
        // that it runs whenever that field may be skipped.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_Item>(),
            frame::Field<&C::m_Left>(),
            frame::Field<&C::m_Top>(),
            frame::Field<&C::m_Right>(),
            frame::Field<&C::m_Bottom>(),
            frame::Field<&C::m_Suppress>(),
            frame::Field<&C::m_PageBreak>(),
            frame::Field<&C::m_Sum>(),
            frame::LoadStep<&C::ResetLabel>(),
            frame::Field<&C::m_Label>(0x1103),
            frame::Custom<&C::LoadStyle, &C::SaveStyle>(),
        };
        // The array has static storage, so the returned span stays valid after the call returns.
        return record;
    }
    static std::span<const frame::Item<CExcelCell>> StorageRecord() {
        // The first eight entries are one ULONG and seven LONGs, giving 8 × 4 = 32 bytes.
        // ResetLabel, the label and the inline style are cut off, and the style goes to its own
        // sub-storage through LoadChildren and SaveChildren instead.
        return StreamRecord().first(8);
    }
};

// A sum: the cell's fields plus SumType, Parent and GrandTotal. It shares the rectangle, style and
// persistence members with CExcelCell and is saved in the same two forms.
class CExcelSum final
    : public frame::Object<CExcelSum, IExcelSum, frame::ErrorInfo<IExcelSum>,
                           frame::PersistStorageOf<CExcelSum>, frame::PersistStreamOf<CExcelSum>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_ExcelSum;
    static constexpr const char* kProgId = "TOLQ.ExcelSum.1";

// The same fields as a cell plus SumType, Parent and GrandTotal. As with the cell, the rectangle
// is copied by DuplicatePlacement, and FileVersion is set by the owning form and is not stored.
#define EXCELSUM_FIELDS(F)                            \
    F(PageBreak, LONG, 0, Plain, Copy)                \
    F(Suppress, LONG, 0, Plain, Copy)                 \
    F(Left, LONG, 0, None, NoCopy)                    \
    F(Top, LONG, 0, None, NoCopy)                     \
    F(Right, LONG, 0, None, NoCopy)                   \
    F(Bottom, LONG, 0, None, NoCopy)                  \
    F(Item, ULONG, kExcelNoItem, Plain, Copy)         \
    F(Sum, LONG, 0, Plain, Copy)                      \
    F(SumType, LONG, 0, Plain, Copy)                  \
    F(Parent, ULONG, 0, Plain, Copy)                  \
    F(GrandTotal, LONG, 0, Plain, Copy)               \
    F(FileVersion, SHORT, kStartVersion, Plain, Copy) \
    F(Label, BSTR, BSTR(""), Plain, Copy)
    FRAME_FIELDS(IExcelSum, EXCELSUM_FIELDS)
    EXCEL_PLACED_MEMBERS(IExcelSum)

    LONG DuplicateFrom(IExcelSum* source) {
        // Plain fields, then the rectangle and the style, in the same order as
        // CExcelCell::DuplicateFrom. The result is always 1.
        DuplicateFields(source);
        DuplicatePlacement(source);
        return 1;
    }

    // The storage form's "Contents" is the first 11 items (44 bytes).
    static std::span<const frame::Item<CExcelSum>> StreamRecord() {
        using C = CExcelSum;
        // The first eight entries match the cell record exactly. The three sum fields follow Sum
        // in the order GrandTotal, Parent, SumType, not in their declared order, so the fixed part
        // of a sum is a cell's fixed part plus three fields.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_Item>(),        frame::Field<&C::m_Left>(),
            frame::Field<&C::m_Top>(),         frame::Field<&C::m_Right>(),
            frame::Field<&C::m_Bottom>(),      frame::Field<&C::m_Suppress>(),
            frame::Field<&C::m_PageBreak>(),   frame::Field<&C::m_Sum>(),
            frame::Field<&C::m_GrandTotal>(),  frame::Field<&C::m_Parent>(),
            frame::Field<&C::m_SumType>(),     frame::LoadStep<&C::ResetLabel>(),
            frame::Field<&C::m_Label>(0x1103), frame::Custom<&C::LoadStyle, &C::SaveStyle>(),
        };
        return record;
    }
    static std::span<const frame::Item<CExcelSum>> StorageRecord() {
        // Eleven four-byte fields give 11 × 4 = 44 bytes, the kMinSumBytes the form uses when
        // loading sums. Everything from ResetLabel onward belongs to the stream form only.
        return StreamRecord().first(11);
    }
};

}  // namespace

// Registers both classes under the names "ExcelCell" and "ExcelSum"; the form creates its elements
// through their CLSIDs.
FRAME_REGISTER_CLASS(CExcelCell, "ExcelCell");
FRAME_REGISTER_CLASS(CExcelSum, "ExcelSum");
