/*
 * Defines equality for a sheet's page setup: margins, header and footer texts, centring, paper,
 * order, orientation, print area and the print flags and titles are compared field by field.
 */
#include "spreadsheet/book.h"

bool operator==(const CSheetFmt& a, const CSheetFmt& b) {
    // Plain fields use their own ==, while the fit-to-pages counts and the zoom are variants
    // compared with VariantEqual, so their result follows that helper's rules for variant values.
    return a.BlackAndWhite == b.BlackAndWhite && a.LeftMargin == b.LeftMargin &&
           a.TopMargin == b.TopMargin && a.RightMargin == b.RightMargin &&
           a.BottomMargin == b.BottomMargin && a.LeftHeader == b.LeftHeader &&
           a.CenterHeader == b.CenterHeader && a.RightHeader == b.RightHeader &&
           a.LeftFooter == b.LeftFooter && a.CenterFooter == b.CenterFooter &&
           a.RightFooter == b.RightFooter && a.CenterHorizontally == b.CenterHorizontally &&
           a.CenterVertically == b.CenterVertically && a.ChartSize == b.ChartSize &&
           a.Draft == b.Draft && a.FirstPageNumber == b.FirstPageNumber &&
           VariantEqual(a.FitToPagesTall, b.FitToPagesTall) &&
           VariantEqual(a.FitToPagesWide, b.FitToPagesWide) && a.FooterMargin == b.FooterMargin &&
           a.HeaderMargin == b.HeaderMargin && a.Order == b.Order &&
           a.Orientation == b.Orientation && a.PaperSize == b.PaperSize &&
           a.PrintArea == b.PrintArea && a.PrintComments == b.PrintComments &&
           a.PrintGridlines == b.PrintGridlines && a.PrintHeadings == b.PrintHeadings &&
           a.PrintNotes == b.PrintNotes && a.PrintTitleColumns == b.PrintTitleColumns &&
           a.PrintTitleRows == b.PrintTitleRows && VariantEqual(a.Zoom, b.Zoom);
}
