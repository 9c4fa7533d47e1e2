// The page setup: one record of 31 items, the same in both stored forms and
// without version gates.
#include "core/excelfmt.h"

#include "frame/object.h"
#include "frame/registry.h"

namespace {

// Page-setup settings for printing: a flat set of fields with no owned parts, no lists and no
// rectangle, persisted through the same stream and storage bases as the cells.
class CExcelFmt final
    : public frame::Object<CExcelFmt, IExcelFmt, frame::ErrorInfo<IExcelFmt>,
                           frame::PersistStorageOf<CExcelFmt>, frame::PersistStreamOf<CExcelFmt>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_ExcelFmt;
    static constexpr const char* kProgId = "TOLQ.ExcelFmt.1";

// Flags, counts and choices are LONG, margins are double, and texts and ranges are BSTR.
// FitToPagesTall, FitToPagesWide and Zoom are VARIANT, so each holds whatever type the caller
// stores in it. The BSTR and VARIANT fields start value-initialized.
#define EXCELFMT_FIELDS(F)                      \
    F(BlackAndWhite, LONG, 0, Plain, Copy)      \
    F(LeftMargin, double, 0.0, Plain, Copy)     \
    F(TopMargin, double, 0.0, Plain, Copy)      \
    F(RightMargin, double, 0.0, Plain, Copy)    \
    F(BottomMargin, double, 0.0, Plain, Copy)   \
    F(LeftHeader, BSTR, {}, Plain, Copy)        \
    F(CenterHeader, BSTR, {}, Plain, Copy)      \
    F(RightHeader, BSTR, {}, Plain, Copy)       \
    F(LeftFooter, BSTR, {}, Plain, Copy)        \
    F(CenterFooter, BSTR, {}, Plain, Copy)      \
    F(RightFooter, BSTR, {}, Plain, Copy)       \
    F(CenterHorizontally, LONG, 0, Plain, Copy) \
    F(CenterVertically, LONG, 0, Plain, Copy)   \
    F(ChartSize, LONG, 0, Plain, Copy)          \
    F(Draft, LONG, 0, Plain, Copy)              \
    F(FirstPageNumber, LONG, 0, Plain, Copy)    \
    F(FitToPagesTall, VARIANT, {}, Plain, Copy) \
    F(FitToPagesWide, VARIANT, {}, Plain, Copy) \
    F(FooterMargin, double, 0.0, Plain, Copy)   \
    F(HeaderMargin, double, 0.0, Plain, Copy)   \
    F(Order, LONG, 0, Plain, Copy)              \
    F(Orientation, LONG, 0, Plain, Copy)        \
    F(PaperSize, LONG, 0, Plain, Copy)          \
    F(PrintArea, BSTR, {}, Plain, Copy)         \
    F(PrintComments, LONG, 0, Plain, Copy)      \
    F(PrintGridlines, LONG, 0, Plain, Copy)     \
    F(PrintHeadings, LONG, 0, Plain, Copy)      \
    F(PrintNotes, LONG, 0, Plain, Copy)         \
    F(PrintTitleColumns, BSTR, {}, Plain, Copy) \
    F(PrintTitleRows, BSTR, {}, Plain, Copy)    \
    F(Zoom, VARIANT, {}, Plain, Copy)
    // Every field is marked Plain and Copy, so each one takes part in field copying.
    FRAME_FIELDS(IExcelFmt, EXCELFMT_FIELDS)

    // The declared order, except that PrintArea is stored after PrintNotes.
    static std::span<const frame::Item<CExcelFmt>> StreamRecord() {
        using C = CExcelFmt;
        // The 31 entries are read and written in exactly this order with no version argument, so
        // every stored page setup carries all of them. Inserting or moving an entry changes the
        // layout of data already written, and older data would then be read into the wrong fields.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_BlackAndWhite>(),
            frame::Field<&C::m_LeftMargin>(),
            frame::Field<&C::m_TopMargin>(),
            frame::Field<&C::m_RightMargin>(),
            frame::Field<&C::m_BottomMargin>(),
            frame::Field<&C::m_LeftHeader>(),
            frame::Field<&C::m_CenterHeader>(),
            frame::Field<&C::m_RightHeader>(),
            frame::Field<&C::m_LeftFooter>(),
            frame::Field<&C::m_CenterFooter>(),
            frame::Field<&C::m_RightFooter>(),
            frame::Field<&C::m_CenterHorizontally>(),
            frame::Field<&C::m_CenterVertically>(),
            frame::Field<&C::m_ChartSize>(),
            frame::Field<&C::m_Draft>(),
            frame::Field<&C::m_FirstPageNumber>(),
            frame::Field<&C::m_FitToPagesTall>(),
            frame::Field<&C::m_FitToPagesWide>(),
            frame::Field<&C::m_FooterMargin>(),
            frame::Field<&C::m_HeaderMargin>(),
            frame::Field<&C::m_Order>(),
            frame::Field<&C::m_Orientation>(),
            frame::Field<&C::m_PaperSize>(),
            frame::Field<&C::m_PrintComments>(),
            frame::Field<&C::m_PrintGridlines>(),
            frame::Field<&C::m_PrintHeadings>(),
            frame::Field<&C::m_PrintNotes>(),
            frame::Field<&C::m_PrintArea>(),
            frame::Field<&C::m_PrintTitleColumns>(),
            frame::Field<&C::m_PrintTitleRows>(),
            frame::Field<&C::m_Zoom>(),
        };
        // The array has static storage, so the returned span outlives the call.
        return record;
    }
};

}  // namespace

// Registers the class under "ExcelFmt"; the form creates its page setup through CLSID_ExcelFmt.
FRAME_REGISTER_CLASS(CExcelFmt, "ExcelFmt");
