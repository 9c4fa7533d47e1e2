// The Calc link: the link's seam carried out in LibreOffice Calc over UNO,
// for books that exist as files. Built as a module the program loads by
// path, so that the program runs where LibreOffice is not installed.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <com/sun/star/awt/FontSlant.hpp>
#include <com/sun/star/awt/FontStrikeout.hpp>
#include <com/sun/star/awt/FontUnderline.hpp>
#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/DataPilotFieldOrientation.hpp>
#include <com/sun/star/sheet/GeneralFunction.hpp>
#include <com/sun/star/sheet/XCellAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XDataPilotDescriptor.hpp>
#include <com/sun/star/sheet/XDataPilotTable.hpp>
#include <com/sun/star/sheet/XDataPilotTables.hpp>
#include <com/sun/star/sheet/XDataPilotTablesSupplier.hpp>
#include <com/sun/star/sheet/XDatabaseRanges.hpp>
#include <com/sun/star/sheet/XHeaderFooterContent.hpp>
#include <com/sun/star/sheet/XPrintAreas.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/sheet/XSheetPageBreak.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/table/BorderLineStyle.hpp>
#include <com/sun/star/table/CellHoriJustify.hpp>
#include <com/sun/star/table/CellVertJustify2.hpp>
#include <com/sun/star/table/TableBorder2.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XMergeable.hpp>
#include <com/sun/star/util/XNumberFormatTypes.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <com/sun/star/view/XPrintable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "calclink.h"
#include "office.h"
#include "settings/paths.h"
#include "spreadsheet/link/workbooklink.h"
#include "text/encoding.h"
#include "workbook/xlsx.h"

namespace calc {

using namespace css;
using namespace css::uno;
using sslink::TypedInput;

namespace {

namespace fs = std::filesystem;

// The actions of Present: show, page preview, print.
constexpr int kShow = 100;
constexpr int kPreview = 101;
constexpr int kPrint = 102;

// Builds a named UNO property value, the form in which the load, store and print calls below take
// their options.
template <class T>
beans::PropertyValue Prop(const char* name, const T& value) {
    beans::PropertyValue p;
    p.Name = rtl::OUString::createFromAscii(name);
    p.Value <<= value;
    return p;
}

// Copies an initializer list into a UNO Sequence, so option lists can be written inline.
template <class E>
Sequence<E> Seq(std::initializer_list<E> items) {
    return Sequence<E>(items.begin(), static_cast<sal_Int32>(items.size()));
}

// A document loaded for output never runs its macros nor updates its links.
Sequence<beans::PropertyValue> LoadArgs() {
    // Hidden keeps the loaded document out of view; the same arguments reach SheetCsv and
    // vantor_calc_open_foreign through ReadArgs.
    return Seq({Prop("Hidden", true), Prop("MacroExecutionMode", sal_Int16(0)),
                Prop("UpdateDocMode", sal_Int16(0))});
}

// The extension with its dot, in lower case: "Book.XLSX" gives ".xlsx", and a path without one
// gives an empty string.
std::string LowerExt(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// The filter that writes a book in the format its extension names.
const char* FilterOf(const std::string& ext) {
    // Null for any other extension, which SaveAs turns into an error and Present into an .xlsx
    // name.
    if (ext == ".xlsx") return "Calc MS Excel 2007 XML";
    if (ext == ".xlsm") return "Calc MS Excel 2007 VBA XML";
    if (ext == ".xls") return "MS Excel 97";
    if (ext == ".ods") return "calc8";
    return nullptr;
}

// A colour that wb::RgbOfColor cannot convert becomes 0.
sal_Int32 RgbOfBgr(std::int32_t bgr) {
    return static_cast<sal_Int32>(wb::RgbOfColor(bgr).value_or(0));
}

// Swaps the lowest and third bytes and drops anything above them, so 0x112233 becomes 0x332211;
// the same swap turns either byte order into the other.
std::int32_t BgrOfRgb(sal_Int32 rgb) {
    const auto u = static_cast<std::uint32_t>(rgb);
    return static_cast<std::int32_t>(((u & 0xFF) << 16) | (u & 0xFF00) | ((u >> 16) & 0xFF));
}

// Line widths in 1/100 mm of the application's weights.
sal_uInt32 WidthOfWeight(int weight) {
    // Any weight not listed, thin included, gets the width 9.
    switch (weight) {
        case xlHairline:
            return 2;
        case xlMedium:
            return 35;
        case xlThick:
            return 53;
        default:
            return 9;  // thin
    }
}

// Reverses WidthOfWeight by thresholds lying between its widths, so 2, 9, 35 and 53 read back as
// hairline, thin, medium and thick.
int WeightOfWidth(sal_uInt32 width) {
    if (width <= 4) return xlHairline;
    if (width <= 20) return xlThin;
    if (width <= 44) return xlMedium;
    return xlThick;
}

// Codes 5 and 13 share dash-dot-dot, and every unlisted code is drawn solid.
sal_Int16 LineStyleOf(int style) {
    switch (style) {
        case -4115:
            return table::BorderLineStyle::DASHED;
        case -4118:
            return table::BorderLineStyle::DOTTED;
        case -4119:
            return table::BorderLineStyle::DOUBLE;
        case 4:
            return table::BorderLineStyle::DASH_DOT;
        case 5:
        case 13:
            return table::BorderLineStyle::DASH_DOT_DOT;
        default:
            return table::BorderLineStyle::SOLID;
    }
}

// Dash-dot-dot always reads back as 5, so a 13 written through LineStyleOf comes back as 5;
// unlisted Calc styles read back as continuous.
int XlLineStyleOf(sal_Int16 style) {
    switch (style) {
        case table::BorderLineStyle::DASHED:
            return -4115;
        case table::BorderLineStyle::DOTTED:
            return -4118;
        case table::BorderLineStyle::DOUBLE:
            return -4119;
        case table::BorderLineStyle::DASH_DOT:
            return 4;
        case table::BorderLineStyle::DASH_DOT_DOT:
            return 5;
        default:
            return xlContinuous;
    }
}

// A border of the application as a Calc line; none when it draws nothing.
table::BorderLine2 LineOf(const wb::Border& b) {
    table::BorderLine2 line;
    // Without a line style, a weight alone means a continuous line, and neither means no line.
    const int style = b.lineStyle.value_or(b.weight ? xlContinuous : xlNone);
    // A default BorderLine2 has zero widths, which BorderOf reads back as no border.
    if (style == xlNone) return line;
    line.LineStyle = LineStyleOf(style);
    // The style LineStyleOf maps to DOUBLE always gets width 53, whatever the weight; others take
    // their weight's width, thin when the weight is unset.
    line.LineWidth = style == -4119 ? 53 : WidthOfWeight(b.weight.value_or(xlThin));
    // An explicit colour wins over a colour index, and an index of 0 or below leaves the line's
    // default colour.
    if (b.color) {
        line.Color = RgbOfBgr(*b.color);
    } else if (b.colorIndex && *b.colorIndex > 0) {
        line.Color = static_cast<sal_Int32>(wb::RgbOfColorIndex(*b.colorIndex).value_or(0));
    }
    return line;
}

wb::Border BorderOf(const table::BorderLine2& line) {
    wb::Border b;
    // Zero inner and outer widths mean no line, leaving every field of the returned border unset.
    if (line.LineWidth == 0 && line.OuterLineWidth == 0) return b;
    b.lineStyle = XlLineStyleOf(line.LineStyle);
    // The wider of inner and outer width picks the weight, so a line drawn only with an outer
    // width still counts.
    b.weight = WeightOfWidth(std::max<sal_uInt32>(line.LineWidth, line.OuterLineWidth));
    b.color = BgrOfRgb(line.Color);
    return b;
}

// -4108 and 7 both centre, and any unlisted code gets Calc's standard alignment.
sal_Int32 HoriOf(int xl) {
    switch (xl) {
        case -4131:
            return static_cast<sal_Int32>(table::CellHoriJustify_LEFT);
        case -4108:
        case 7:
            return static_cast<sal_Int32>(table::CellHoriJustify_CENTER);
        case -4152:
            return static_cast<sal_Int32>(table::CellHoriJustify_RIGHT);
        case -4130:
            return static_cast<sal_Int32>(table::CellHoriJustify_BLOCK);
        case 5:
            return static_cast<sal_Int32>(table::CellHoriJustify_REPEAT);
        default:
            return static_cast<sal_Int32>(table::CellHoriJustify_STANDARD);
    }
}

// Standard and any other justification read back as 1, so a code that HoriOf sent to standard does
// not come back as written.
int XlHoriOf(table::CellHoriJustify h) {
    switch (h) {
        case table::CellHoriJustify_LEFT:
            return -4131;
        case table::CellHoriJustify_CENTER:
            return -4108;
        case table::CellHoriJustify_RIGHT:
            return -4152;
        case table::CellHoriJustify_BLOCK:
            return -4130;
        case table::CellHoriJustify_REPEAT:
            return 5;
        default:
            return 1;
    }
}

// Every unlisted code means bottom; XlVertOf reads bottom back as -4107.
sal_Int32 VertOf(int xl) {
    switch (xl) {
        case -4160:
            return table::CellVertJustify2::TOP;
        case -4108:
            return table::CellVertJustify2::CENTER;
        case -4130:
            return table::CellVertJustify2::BLOCK;
        default:
            return table::CellVertJustify2::BOTTOM;
    }
}

int XlVertOf(sal_Int32 v) {
    switch (v) {
        case table::CellVertJustify2::TOP:
            return -4160;
        case table::CellVertJustify2::CENTER:
            return -4108;
        case table::CellVertJustify2::BLOCK:
            return -4130;
        default:
            return -4107;
    }
}

// Text direction: the application's orientation codes or degrees, as
// hundredths of a degree.
sal_Int32 AngleOf(int xl) {
    switch (xl) {
        case -4171:  // downward
            return 27000;
        case -4166:  // vertical
        case -4170:  // upward
            return 9000;
        case -4128:  // horizontal
            return 0;
        default:
            // Degrees from -90 to 90 are folded into 0 to 359 and scaled: 45 gives 4500 and -45
            // gives 31500; anything else outside the codes above gives 0.
            return xl >= -90 && xl <= 90 ? (xl + 360) % 360 * 100 : 0;
    }
}

// Page lengths: the application's points and Calc's 1/100 mm.
double PointsOf(sal_Int32 hundredths) {
    // 2540 hundredths of a millimetre make an inch of 72 points; the result is rounded to 0.01
    // point, so 1000 gives 28.35.
    return std::round(hundredths * 72.0 / 2540.0 * 100.0) / 100.0;
}

// Rounded to the nearest hundredth of a millimetre, so 28.35 points give 1000.
sal_Int32 HundredthsOf(double points) {
    return static_cast<sal_Int32>(std::lround(points * 2540.0 / 72.0));
}

// Paper codes of the application and their sizes (portrait, 1/100 mm).
struct Paper {
    int code;
    sal_Int32 width;
    sal_Int32 height;
};
// Each width is the shorter side; PaperCodeOf and WritePageSetup turn sizes to the page's
// orientation themselves.
constexpr Paper kPapers[] = {{1, 21590, 27940},  {5, 21590, 35560},  {8, 29700, 42000},
                             {9, 21000, 29700},  {11, 14800, 21000}, {12, 25700, 36400},
                             {13, 18200, 25700}, {43, 10000, 14800}};

// Empty for a code not in the table, which makes WritePageSetup keep the page's current size.
std::optional<awt::Size> PaperSizeOf(int code) {
    for (const Paper& p : kPapers) {
        if (p.code == code) return awt::Size(p.width, p.height);
    }
    return std::nullopt;
}

// The code of the paper within 1 mm of the size; `otherwise` for none.
int PaperCodeOf(sal_Int32 shortSide, sal_Int32 longSide, int otherwise) {
    // The tolerance is 100 hundredths on each side, so a page of 21050 by 29650 still matches the
    // entry of 21000 by 29700.
    for (const Paper& p : kPapers) {
        if (std::abs(p.width - shortSide) <= 100 && std::abs(p.height - longSide) <= 100) {
            return p.code;
        }
    }
    return otherwise;
}

// Reads the three parts of one header or footer as plain strings; throws when the property is not
// a header-footer content.
void ReadHeaderTexts(const Reference<beans::XPropertySet>& page, const char* content,
                     std::string& left, std::string& center, std::string& right) {
    Reference<sheet::XHeaderFooterContent> parts(page->getPropertyValue(U(content)),
                                                 UNO_QUERY_THROW);
    left = S(parts->getLeftText()->getString());
    center = S(parts->getCenterText()->getString());
    right = S(parts->getRightText()->getString());
}

void WriteHeaderTexts(const Reference<beans::XPropertySet>& page, const char* content,
                      const std::string& left, const std::string& center,
                      const std::string& right) {
    Reference<sheet::XHeaderFooterContent> parts(page->getPropertyValue(U(content)),
                                                 UNO_QUERY_THROW);
    parts->getLeftText()->setString(U(left));
    parts->getCenterText()->setString(U(center));
    parts->getRightText()->setString(U(right));
    // A content is a copy: it takes effect when set again.
    page->setPropertyValue(U(content), Any(parts));
}

// FALSE stands for a count that is not set.
VARIANT BoolVariant(bool value) {
    VARIANT v;
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

std::string ColumnLetters(int col) {
    // Keeps all but the last character of the name wb::CellName gives the column's cell in row 0,
    // that is, the column part.
    std::string name = wb::CellName(col, 0);
    return name.substr(0, name.size() - 1);
}

// "$B$2" of a cell.
std::string AbsoluteName(int col, int row) {
    return "$" + ColumnLetters(col) + "$" + std::to_string(row + 1);
}

// "$1:$3" (rows) or "$A:$B" (columns) as 0-based first and last.
bool TitleSpan(const std::string& text, bool columns, int& first, int& last) {
    std::string_view t = text;
    const std::size_t colon = t.find(':');
    // Text without a colon, the empty text included, is not a span.
    if (t.empty() || colon == std::string_view::npos) return false;
    std::string_view a = t.substr(0, colon);
    std::string_view b = t.substr(colon + 1);
    // Each side may start with one dollar sign and must be consumed entirely by the parser, so
    // "$1:$3x" fails.
    auto one = [columns](std::string_view& part, int& at) {
        if (!part.empty() && part.front() == '$') part.remove_prefix(1);
        return (columns ? wb::ParseColumnName(part, at) : wb::ParseRowNumber(part, at)) &&
               part.empty();
    };
    // A reversed span such as "$3:$1" is rejected as well.
    return one(a, first) && one(b, last) && first <= last;
}

// A fixed generic message stands in for an exception that carries none.
std::string ErrorText(const Exception& e) {
    return e.Message.isEmpty() ? std::string("エラーが発生しました") : S(e.Message);
}

}  // namespace

// Exposes the load arguments to the exported functions at the end of the file, which lie outside
// this namespace.
Sequence<beans::PropertyValue> ReadArgs() {
    return LoadArgs();
}

CalcLink::CalcLink() = default;

CalcLink::~CalcLink() = default;

// Null when no spreadsheet document is open or the index is out of range.
Reference<sheet::XSpreadsheet> CalcLink::Sheet(int sheet) const {
    Reference<sheet::XSpreadsheetDocument> doc(doc_, UNO_QUERY);
    if (!doc.is()) return {};
    Reference<container::XIndexAccess> sheets(doc->getSheets(), UNO_QUERY_THROW);
    if (sheet < 0 || sheet >= sheets->getCount()) return {};
    return Reference<sheet::XSpreadsheet>(sheets->getByIndex(sheet), UNO_QUERY);
}

// Null when the sheet is missing; the rectangle's left, top, right and bottom are passed to Calc
// as they are, as inclusive positions.
Reference<table::XCellRange> CalcLink::Range(int sheet, const wb::CellRect& rc) const {
    Reference<sheet::XSpreadsheet> s = Sheet(sheet);
    if (!s.is()) return {};
    return s->getCellRangeByPosition(rc.left, rc.top, rc.right, rc.bottom);
}

// Runs one UNO action and turns any UNO Exception into false, keeping its message in last_, which
// CreateTable, BuildPivot, SaveAs and the others copy into their errors. Exceptions of other kinds
// are not caught here.
template <class F>
bool CalcLink::Guard(F&& work) {
    // Once broken_ is set, every later call fails at once without touching UNO.
    if (broken_) return false;
    try {
        WatchedCall watched;
        work();
        return true;
    } catch (const Exception& e) {
        last_ = ErrorText(e);
        // A call that fails because the instance went leaves nothing to talk
        // to; the next open starts another.
        if (!Office::Instance().Alive()) broken_ = true;
        return false;
    }
}

// Searches every component the desktop holds, not only this link's books; components without a
// model or with an empty path are skipped.
Reference<lang::XComponent> CalcLink::FindOpen(const std::string& path, bool ignoreCase) const {
    Reference<container::XEnumeration> all =
        Office::Instance().Desktop()->getComponents()->createEnumeration();
    while (all->hasMoreElements()) {
        Reference<frame::XModel> model(all->nextElement(), UNO_QUERY);
        if (!model.is()) continue;
        const std::string full = PathOfUrl(model->getURL());
        if (!full.empty() && sslink::BookPathMatches(path, full, ignoreCase)) {
            return Reference<lang::XComponent>(model, UNO_QUERY);
        }
    }
    return {};
}

// Loads a book file with macros never run and links never updated; null
// with the reason when Calc cannot open it.
Reference<lang::XComponent> CalcLink::Load(const std::string& path, std::string& error) {
    const fs::path file(path);
    // Calc's lock file for the book, beside it as ".~lock." followed by the file name and "#".
    const fs::path lock = file.parent_path() / (".~lock." + file.filename().string() + "#");
    std::error_code ec;
    // A lock Office judges stale is removed first; any lock still present makes the book count as
    // in use.
    if (fs::exists(lock, ec) && Office::Instance().IsStaleLock(lock.string())) fs::remove(lock, ec);
    if (fs::exists(lock, ec)) {
        error = "ブック " + path + " は他で使用中のため開けません。";
        return {};
    }
    // Checked first so an unreadable file gets its own message rather than the generic load
    // failure below.
    if (!std::ifstream(path, std::ios::binary)) {
        error = "ブック " + path + " を読み取れません。";
        return {};
    }
    Reference<lang::XComponent> doc;
    try {
        // A load exception is swallowed: a null result and a non-spreadsheet result get the same
        // message below.
        doc = Office::Instance().Desktop()->loadComponentFromURL(FileUrl(path), "_blank", 0,
                                                                 LoadArgs());
    } catch (const Exception&) {
    }
    if (!Reference<sheet::XSpreadsheetDocument>(doc, UNO_QUERY).is()) {
        // A document Calc did load but that is not a spreadsheet is closed, so it does not stay
        // behind in the instance.
        if (doc.is()) Reference<util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
        error = "ブック " + path + " を開けません (壊れているか、パスワードで保護されています)。";
        return {};
    }
    // Recorded with Office as this program's, so CloseAll closes it later.
    Office::Instance().Adopt(doc);
    return doc;
}

// Opens the book the request names, or a new hidden one when it names none, then finds or adds the
// named sheet and makes it active, filling opened with the sheet's index and name and the book's
// name. A book already open in the instance is reused, matched ignoring case. Every failure
// returns false with its reason in error.
bool CalcLink::Open(const sslink::LinkOpen& request, sslink::LinkOpened& opened,
                    std::string& error) {
    std::string why;
    if (!Office::Instance().Ensure(why, request.cancelled)) {
        // The reason "soffice" becomes the link's standard no-application message; any other
        // reason is passed on as it is.
        error = why == "soffice" ? sslink::kNoApplication : why;
        return false;
    }
    try {
        WatchedCall watched;
        // A new book comes from Calc's factory, hidden, and is recorded as the program's like a
        // loaded one.
        if (request.bookPath.empty()) {
            doc_ = Office::Instance().Desktop()->loadComponentFromURL(
                "private:factory/scalc", "_blank", 0, Seq({Prop("Hidden", true)}));
            Office::Instance().Adopt(doc_);
            opened.newBook = true;
        } else {
            doc_ = FindOpen(request.bookPath, true);
            // Load fills error itself when it fails.
            if (!doc_.is()) doc_ = Load(request.bookPath, error);
            if (!doc_.is()) return false;
            opened.bookFromPath = true;
        }
        Reference<sheet::XSpreadsheetDocument> doc(doc_, UNO_QUERY_THROW);
        Reference<sheet::XSpreadsheets> sheets = doc->getSheets();
        Reference<container::XIndexAccess> index(sheets, UNO_QUERY_THROW);
        int found = -1;
        // An empty requested name skips the search entirely.
        for (int i = 0; i < index->getCount() && !request.sheetName.empty(); ++i) {
            if (SheetName(i) == request.sheetName) {
                found = i;
                break;
            }
        }
        // A new book with no sheet named uses its first sheet rather than adding one.
        if (found < 0 && opened.newBook && request.sheetName.empty()) found = 0;
        if (found < 0) {
            std::string name = request.sheetName;
            // Runs only while the name is empty or taken: an empty request on a book of 3 sheets
            // tries Sheet4, then Sheet5; a taken requested name gets "(n)" appended, n starting
            // from the sheet count plus 1.
            for (int n = index->getCount() + 1; name.empty() || sheets->hasByName(U(name)); ++n) {
                name =
                    (request.sheetName.empty() ? "Sheet" + std::to_string(n)
                                               : request.sheetName + "(" + std::to_string(n) + ")");
            }
            // The added sheet always goes last.
            found = static_cast<int>(index->getCount());
            sheets->insertNewByName(U(name), static_cast<sal_Int16>(found));
        }
        opened.sheetIndex = found;
        // The sheet name is read back from the document, so it is the name Calc actually holds.
        opened.sheetName = SheetName(found);
        opened.bookName = ActiveBookName();
        ActivateSheet(found);
        return true;
    } catch (const Exception& e) {
        error = ErrorText(e);
        return false;
    }
}

// The file name for a saved book; for a new, unsaved one the frame's title; empty when no book is
// open or any call fails.
std::string CalcLink::ActiveBookName() const {
    try {
        Reference<frame::XModel> model(doc_, UNO_QUERY);
        if (!model.is()) return {};
        const std::string path = PathOfUrl(model->getURL());
        if (!path.empty()) return fs::path(path).filename().string();
        Reference<beans::XPropertySet> props(model->getCurrentController()->getFrame(),
                                             UNO_QUERY_THROW);
        rtl::OUString title;
        props->getPropertyValue("Title") >>= title;
        return S(title);
    } catch (const Exception&) {
        return {};
    }
}

// 0 when no spreadsheet is open or a call throws.
int CalcLink::SheetCount() const {
    try {
        Reference<sheet::XSpreadsheetDocument> doc(doc_, UNO_QUERY);
        if (!doc.is()) return 0;
        return Reference<container::XIndexAccess>(doc->getSheets(), UNO_QUERY_THROW)->getCount();
    } catch (const Exception&) {
        return 0;
    }
}

// Empty for a missing sheet or a failed call.
std::string CalcLink::SheetName(int sheet) const {
    try {
        Reference<container::XNamed> named(Sheet(sheet), UNO_QUERY);
        return named.is() ? S(named->getName()) : std::string();
    } catch (const Exception&) {
        return {};
    }
}

// Searches every spreadsheet in the instance for a sheet of that name, makes the first book found
// the link's document and shows that sheet there. doc_ changes even when the book has no view to
// show it in.
bool CalcLink::ActivateSheetAnywhere(const std::string& name) {
    bool found = false;
    Guard([&] {
        Reference<container::XEnumeration> all =
            Office::Instance().Desktop()->getComponents()->createEnumeration();
        while (all->hasMoreElements() && !found) {
            Reference<sheet::XSpreadsheetDocument> doc(all->nextElement(), UNO_QUERY);
            if (!doc.is() || !doc->getSheets()->hasByName(U(name))) continue;
            doc_.set(doc, UNO_QUERY);
            Reference<sheet::XSpreadsheet> s(doc->getSheets()->getByName(U(name)), UNO_QUERY);
            Reference<sheet::XSpreadsheetView> view(
                Reference<frame::XModel>(doc, UNO_QUERY_THROW)->getCurrentController(), UNO_QUERY);
            if (view.is()) view->setActiveSheet(s);
            found = true;
        }
    });
    return found;
}

// Does nothing when the sheet or the view is missing; a failure is kept in last_ through Guard.
void CalcLink::ActivateSheet(int sheet) {
    Guard([&] {
        Reference<sheet::XSpreadsheet> s = Sheet(sheet);
        Reference<sheet::XSpreadsheetView> view(
            Reference<frame::XModel>(doc_, UNO_QUERY_THROW)->getCurrentController(), UNO_QUERY);
        if (s.is() && view.is()) view->setActiveSheet(s);
    });
}

// Codes are looked up in the Japanese locale and added when absent, so within one document the
// same code always gives the same key.
sal_Int32 CalcLink::FormatKey(const std::string& code) {
    Reference<util::XNumberFormatsSupplier> supplier(doc_, UNO_QUERY_THROW);
    Reference<util::XNumberFormats> formats = supplier->getNumberFormats();
    const lang::Locale japanese("ja", "JP", "");
    sal_Int32 key = formats->queryKey(U(code), japanese, false);
    if (key < 0) key = formats->addNew(U(code), japanese);
    return key;
}

// Dates get the date format where the cell has the general one.
void CalcLink::FormatDates(const Reference<sheet::XSpreadsheet>& s,
                           const std::vector<std::pair<int, int>>& cells) {
    // Nothing is read from the document when no cell needs a date format.
    if (cells.empty()) return;
    Reference<util::XNumberFormatTypes> types(
        Reference<util::XNumberFormatsSupplier>(doc_, UNO_QUERY_THROW)->getNumberFormats(),
        UNO_QUERY_THROW);
    const sal_Int32 general = types->getStandardIndex(lang::Locale("ja", "JP", ""));
    const sal_Int32 date = FormatKey(sslink::kDateFormat);
    for (const auto& [col, row] : cells) {
        Reference<beans::XPropertySet> cell(s->getCellByPosition(col, row), UNO_QUERY_THROW);
        sal_Int32 key = 0;
        cell->getPropertyValue("NumberFormat") >>= key;
        // A cell carrying any other format keeps it; only key 0 or the locale's standard key is
        // replaced.
        if (key == 0 || key == general) cell->setPropertyValue("NumberFormat", Any(date));
    }
}

// Writes one typed value: formulas as formulas, numbers and dates as values with dates then
// formatted, and text through a one-cell data array holding a string.
bool CalcLink::SetValue(int sheet, int col, int row, const TypedInput& value) {
    return Guard([&] {
        Reference<sheet::XSpreadsheet> s = Sheet(sheet);
        Reference<table::XCell> cell = s->getCellByPosition(col, row);
        switch (value.kind) {
            case TypedInput::kFormula:
                cell->setFormula(U(value.text));
                break;
            case TypedInput::kNumber:
            case TypedInput::kDate:
                cell->setValue(value.number);
                if (value.kind == TypedInput::kDate) FormatDates(s, {{col, row}});
                break;
            case TypedInput::kText:
                Reference<sheet::XCellRangeData>(s->getCellRangeByPosition(col, row, col, row),
                                                 UNO_QUERY_THROW)
                    ->setDataArray(Seq({Seq({Any(U(value.text))})}));
                break;
        }
    });
}

// Writes rows from column col, row row on, each value typed by sslink::ParseData unless
// textColumns marks its column; false when a UNO call failed, with earlier runs possibly already
// written.
bool CalcLink::PokeBlock(int sheet, int col, int row,
                         const std::vector<std::vector<std::string>>& rows,
                         const std::vector<bool>& textColumns) {
    return Guard([&] {
        Reference<sheet::XSpreadsheet> s = Sheet(sheet);
        // A missing sheet is thrown so that Guard reports false and keeps the message.
        if (!s.is()) throw RuntimeException("no sheet");
        std::vector<std::pair<int, int>> dates;
        // One array call for each run of rows of one width (the usual block
        // is one run): a call per cell costs a round trip each.
        std::size_t first = 0;
        while (first < rows.size()) {
            // A run extends over following rows of the same width: widths 10, 10, 3 give one call
            // for rows 0 and 1 and a second for row 2.
            std::size_t last = first;
            const std::size_t width = rows[first].size();
            while (last + 1 < rows.size() && rows[last + 1].size() == width) ++last;
            // A run of empty rows writes nothing but is still stepped over.
            if (width > 0) {
                Sequence<Sequence<Any>> data(static_cast<sal_Int32>(last - first + 1));
                auto* out = data.getArray();
                for (std::size_t r = first; r <= last; ++r) {
                    Sequence<Any> line(static_cast<sal_Int32>(width));
                    Any* v = line.getArray();
                    for (std::size_t c = 0; c < width; ++c) {
                        const std::string& text = rows[r][c];
                        if (text.empty()) continue;  // an empty value leaves the cell empty
                        // Values in marked columns skip ParseData and are written as the strings
                        // they are.
                        if (c < textColumns.size() && textColumns[c]) {
                            v[c] <<= U(text);
                            continue;
                        }
                        const TypedInput in = sslink::ParseData(text);
                        if (in.kind == TypedInput::kText) {
                            v[c] <<= U(in.text);
                        } else {
                            v[c] <<= in.number;
                            // Date cells are gathered here and formatted once, after every run is
                            // written.
                            if (in.kind == TypedInput::kDate) {
                                dates.emplace_back(col + static_cast<int>(c),
                                                   row + static_cast<int>(r));
                            }
                        }
                    }
                    out[r - first] = line;
                }
                // The target is width columns wide: from column 2, row 5, a run over rows 0 to 1
                // of width 10 covers columns 2 to 11, rows 5 to 6.
                Reference<sheet::XCellRangeData> range(
                    s->getCellRangeByPosition(col, row + static_cast<int>(first),
                                              col + static_cast<int>(width) - 1,
                                              row + static_cast<int>(last)),
                    UNO_QUERY_THROW);
                range->setDataArray(data);
            }
            first = last + 1;
        }
        FormatDates(s, dates);
    });
}

// Applies a batch of style writes to a range, folded first into one style plus ordered border
// entries; only what the fold carries is set, so every other property of the cells stays as it
// was.
void CalcLink::WriteStyle(int sheet, const wb::CellRect& range, const sslink::StyleWrites& writes) {
    // An empty batch makes no UNO call at all.
    if (writes.empty()) return;
    sslink::StyleFold fold;
    sslink::FoldStyleWrites(writes, fold);
    Guard([&] {
        Reference<beans::XPropertySet> props(Range(sheet, range), UNO_QUERY_THROW);
        const wb::Style& st = fold.style;
        // Font, alignment, number format and fill are touched only when the fold reports writes
        // other than borders.
        if (fold.others) {
            const wb::Font& f = st.font;
            if (f.bold) {
                props->setPropertyValue(
                    "CharWeight", Any(*f.bold ? awt::FontWeight::BOLD : awt::FontWeight::NORMAL));
            }
            if (f.italic) {
                props->setPropertyValue(
                    "CharPosture", Any(*f.italic ? awt::FontSlant_ITALIC : awt::FontSlant_NONE));
            }
            if (f.name) {
                props->setPropertyValue("CharFontName", Any(U(*f.name)));
                // Latin and Asian names and heights are set together, so Japanese text takes the
                // same font and size.
                props->setPropertyValue("CharFontNameAsian", Any(U(*f.name)));
            }
            if (f.size) {
                props->setPropertyValue("CharHeight", Any(static_cast<float>(*f.size)));
                props->setPropertyValue("CharHeightAsian", Any(static_cast<float>(*f.size)));
            }
            if (f.color) props->setPropertyValue("CharColor", Any(RgbOfBgr(*f.color)));
            if (f.underline) {
                const int u = *f.underline;
                // None removes the underline; the codes -4119 and 5 give a double one, and any
                // other code a single one.
                props->setPropertyValue(
                    "CharUnderline",
                    Any(u == xlNone ? awt::FontUnderline::NONE
                                    : (u == -4119 || u == 5 ? awt::FontUnderline::DOUBLE
                                                            : awt::FontUnderline::SINGLE)));
            }
            if (f.strikethrough) {
                props->setPropertyValue(
                    "CharStrikeout",
                    Any(*f.strikethrough ? awt::FontStrikeout::SINGLE : awt::FontStrikeout::NONE));
            }
            if (f.outline) props->setPropertyValue("CharContoured", Any(*f.outline));
            if (f.shadow) props->setPropertyValue("CharShadowed", Any(*f.shadow));
            const wb::Alignment& a = st.alignment;
            if (a.horizontal) props->setPropertyValue("HoriJustify", Any(HoriOf(*a.horizontal)));
            if (a.vertical) props->setPropertyValue("VertJustify", Any(VertOf(*a.vertical)));
            if (a.orientation) props->setPropertyValue("RotateAngle", Any(AngleOf(*a.orientation)));
            if (a.wrapText) props->setPropertyValue("IsTextWrapped", Any(*a.wrapText));
            if (a.shrinkToFit) props->setPropertyValue("ShrinkToFit", Any(*a.shrinkToFit));
            if (st.numberFormat) {
                props->setPropertyValue("NumberFormat", Any(FormatKey(*st.numberFormat)));
            }
            const wb::Interior& in = st.interior;
            // A pattern of none makes the background transparent and wins over any colour; a
            // colour wins over a colour index, and an index of 0 or below sets nothing.
            if (in.pattern && *in.pattern == xlNone) {
                props->setPropertyValue("IsCellBackgroundTransparent", Any(true));
            } else if (in.color) {
                props->setPropertyValue("CellBackColor", Any(RgbOfBgr(*in.color)));
            } else if (in.colorIndex && *in.colorIndex > 0) {
                props->setPropertyValue(
                    "CellBackColor",
                    Any(static_cast<sal_Int32>(wb::RgbOfColorIndex(*in.colorIndex).value_or(0))));
            }
        }
        if (!fold.order.empty()) {
            table::TableBorder2 tb;
            // Starts from the range's current borders and marks only the written edges valid, so
            // edges absent from the fold keep their lines.
            props->getPropertyValue("TableBorder2") >>= tb;
            // Entries apply in the fold's order, so a later write of an edge replaces an earlier
            // one.
            for (int entry : fold.order) {
                const table::BorderLine2 line = LineOf(fold.borders[entry]);
                switch (entry) {
                    case BORDER_LEFT:
                        tb.LeftLine = line;
                        tb.IsLeftLineValid = true;
                        break;
                    case BORDER_TOP:
                        tb.TopLine = line;
                        tb.IsTopLineValid = true;
                        break;
                    case BORDER_BOTTOM:
                        tb.BottomLine = line;
                        tb.IsBottomLineValid = true;
                        break;
                    case BORDER_RIGHT:
                        tb.RightLine = line;
                        tb.IsRightLineValid = true;
                        break;
                    case BORDER_INSIDE_HORIZONTAL:
                        tb.HorizontalLine = line;
                        tb.IsHorizontalLineValid = true;
                        break;
                    case BORDER_INSIDE_VERTICAL:
                        tb.VerticalLine = line;
                        tb.IsVerticalLineValid = true;
                        break;
                    case BORDER_DIAGONAL_DOWN:
                        // Diagonals are separate cell properties, not part of TableBorder2.
                        props->setPropertyValue("DiagonalTLBR2", Any(line));
                        break;
                    case BORDER_DIAGONAL_UP:
                        props->setPropertyValue("DiagonalBLTR2", Any(line));
                        break;
                    default:
                        break;
                }
            }
            props->setPropertyValue("TableBorder2", Any(tb));
        }
    });
}

// Reads font, alignment, number format and fill from the range's top-left cell and the borders
// from the whole range, then turns them into the record with sslink::StyleRecordOf; out is filled
// only when every call succeeds.
void CalcLink::ReadStyle(int sheet, const wb::CellRect& range, CCellStyle& out) {
    Guard([&] {
        Reference<beans::XPropertySet> cell(
            Range(sheet, {range.left, range.top, range.left, range.top}), UNO_QUERY_THROW);
        wb::Style st;
        float weight = 0;
        cell->getPropertyValue("CharWeight") >>= weight;
        // Any weight above normal counts as bold, and an oblique slant counts as italic.
        st.font.bold = weight > awt::FontWeight::NORMAL;
        awt::FontSlant slant = awt::FontSlant_NONE;
        cell->getPropertyValue("CharPosture") >>= slant;
        st.font.italic = slant == awt::FontSlant_ITALIC || slant == awt::FontSlant_OBLIQUE;
        rtl::OUString name;
        cell->getPropertyValue("CharFontName") >>= name;
        st.font.name = S(name);
        float height = 0;
        cell->getPropertyValue("CharHeight") >>= height;
        // Heights are rounded to one decimal, so 10.9999 reads as 11.
        st.font.size = std::round(height * 10) / 10;
        sal_Int32 color = 0;
        cell->getPropertyValue("CharColor") >>= color;
        // A negative colour value reads as 0.
        st.font.color = color < 0 ? 0 : BgrOfRgb(color);
        sal_Int16 underline = 0;
        cell->getPropertyValue("CharUnderline") >>= underline;
        // Double reads back as -4119 and every other underline as 2.
        st.font.underline = underline == awt::FontUnderline::NONE     ? xlNone
                            : underline == awt::FontUnderline::DOUBLE ? -4119
                                                                      : 2;
        sal_Int16 strike = 0;
        cell->getPropertyValue("CharStrikeout") >>= strike;
        st.font.strikethrough = strike != awt::FontStrikeout::NONE;
        table::CellHoriJustify hori = table::CellHoriJustify_STANDARD;
        cell->getPropertyValue("HoriJustify") >>= hori;
        st.alignment.horizontal = XlHoriOf(hori);
        sal_Int32 vert = 0;
        cell->getPropertyValue("VertJustify") >>= vert;
        st.alignment.vertical = XlVertOf(vert);
        bool wrap = false;
        cell->getPropertyValue("IsTextWrapped") >>= wrap;
        st.alignment.wrapText = wrap;
        sal_Int32 key = 0;
        cell->getPropertyValue("NumberFormat") >>= key;
        Reference<util::XNumberFormatsSupplier> supplier(doc_, UNO_QUERY_THROW);
        rtl::OUString code;
        // The format code as text, looked up by key in the document's format table.
        supplier->getNumberFormats()->getByKey(key)->getPropertyValue("FormatString") >>= code;
        st.numberFormat = S(code);
        bool transparent = true;
        cell->getPropertyValue("IsCellBackgroundTransparent") >>= transparent;
        // A fill is reported only for an opaque background, as pattern 1 with its colour.
        if (!transparent) {
            sal_Int32 back = 0;
            cell->getPropertyValue("CellBackColor") >>= back;
            st.interior.color = BgrOfRgb(back);
            st.interior.pattern = 1;
        }
        Reference<beans::XPropertySet> whole(Range(sheet, range), UNO_QUERY_THROW);
        table::TableBorder2 tb;
        whole->getPropertyValue("TableBorder2") >>= tb;
        wb::Border edges[wb::kBorderEntries];
        edges[BORDER_LEFT] = BorderOf(tb.LeftLine);
        edges[BORDER_TOP] = BorderOf(tb.TopLine);
        edges[BORDER_BOTTOM] = BorderOf(tb.BottomLine);
        edges[BORDER_RIGHT] = BorderOf(tb.RightLine);
        // Inside lines are read only when the range spans more than one row or column; otherwise
        // they stay unset.
        if (range.bottom > range.top) edges[BORDER_INSIDE_HORIZONTAL] = BorderOf(tb.HorizontalLine);
        if (range.right > range.left) edges[BORDER_INSIDE_VERTICAL] = BorderOf(tb.VerticalLine);
        table::BorderLine2 diagonal;
        // One BorderLine2 serves both diagonals, each read overwriting it.
        cell->getPropertyValue("DiagonalTLBR2") >>= diagonal;
        edges[BORDER_DIAGONAL_DOWN] = BorderOf(diagonal);
        cell->getPropertyValue("DiagonalBLTR2") >>= diagonal;
        edges[BORDER_DIAGONAL_UP] = BorderOf(diagonal);
        sslink::StyleRecordOf(st, edges, out);
    });
}

// Throws when the sheet is missing, which Guard turns into false.
Reference<beans::XPropertySet> CalcLink::Column(int sheet, int col) const {
    Reference<table::XColumnRowRange> s(Sheet(sheet), UNO_QUERY_THROW);
    return Reference<beans::XPropertySet>(s->getColumns()->getByIndex(col), UNO_QUERY_THROW);
}

void CalcLink::SetColumnWidth(int sheet, int col, double width) {
    // Character units as the application counts them (a digit of 7 pixels
    // and 5 pixels of margin at 96 dpi), in 1/100 mm.
    const double pixels = std::trunc(width * 7 + 5);
    Guard([&] {
        // A width of 10 gives trunc(75) = 75 pixels and lround(75 × 2540 / 96) = 1984 hundredths
        // of a millimetre.
        Column(sheet, col)
            ->setPropertyValue("Width",
                               Any(static_cast<sal_Int32>(std::lround(pixels * 2540 / 96))));
    });
}

void CalcLink::HideColumns(int sheet, int left, int right) {
    Guard([&] {
        // Hides every column from left to right inclusive, one call per column.
        for (int c = left; c <= right; ++c)
            Column(sheet, c)->setPropertyValue("IsVisible", Any(false));
    });
}

// Sets optimal width on the sheet's whole column collection in one call.
void CalcLink::AutoFitColumns(int sheet) {
    Guard([&] {
        Reference<table::XColumnRowRange> s(Sheet(sheet), UNO_QUERY_THROW);
        Reference<beans::XPropertySet>(s->getColumns(), UNO_QUERY_THROW)
            ->setPropertyValue("OptimalWidth", Any(true));
    });
}

bool CalcLink::Merge(int sheet, const wb::CellRect& range) {
    // Joins the range into one cell; false when the sheet or range is missing or the merge throws.
    return Guard(
        [&] { Reference<util::XMergeable>(Range(sheet, range), UNO_QUERY_THROW)->merge(true); });
}

// Makes row the first row of a new page.
void CalcLink::AddPageBreak(int sheet, int row) {
    Guard([&] {
        Reference<table::XColumnRowRange> s(Sheet(sheet), UNO_QUERY_THROW);
        Reference<beans::XPropertySet>(s->getRows()->getByIndex(row), UNO_QUERY_THROW)
            ->setPropertyValue("IsStartOfNewPage", Any(true));
    });
}

void CalcLink::Clear(int sheet, bool formats) {
    Guard([&] {
        using namespace sheet::CellFlags;
        Reference<sheet::XSpreadsheet> s = Sheet(sheet);
        // Contents always go; with formats, hard, style and edit attributes and formatted content
        // go too.
        sal_Int32 flags = VALUE | DATETIME | STRING | ANNOTATION | FORMULA;
        if (formats) flags |= HARDATTR | STYLES | EDITATTR | FORMATTED;
        Reference<sheet::XSheetOperation>(s, UNO_QUERY_THROW)->clearContents(flags);
        if (formats) {
            // Merges go with the formats, as they do in the application.
            Reference<util::XMergeable>(s, UNO_QUERY_THROW)->merge(false);
            // Marked deprecated in the SDK, yet the one call that takes every
            // manual break of a sheet at once.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
            Reference<sheet::XSheetPageBreak>(s, UNO_QUERY_THROW)->removeAllManualPageBreaks();
#pragma GCC diagnostic pop
        }
    });
}

// The page style the sheet names; Calc shares a style between sheets, so writes to it reach every
// sheet using the same style.
Reference<beans::XPropertySet> CalcLink::PageStyle(int sheet) const {
    Reference<beans::XPropertySet> props(Sheet(sheet), UNO_QUERY_THROW);
    rtl::OUString name;
    props->getPropertyValue("PageStyle") >>= name;
    Reference<style::XStyleFamiliesSupplier> families(doc_, UNO_QUERY_THROW);
    Reference<container::XNameAccess> styles(families->getStyleFamilies()->getByName("PageStyles"),
                                             UNO_QUERY_THROW);
    return Reference<beans::XPropertySet>(styles->getByName(name), UNO_QUERY_THROW);
}

void CalcLink::ReadPageSetup(int sheet, CSheetFmt& fmt, int version) {
    // These defaults stay wherever Guard fails or a property cannot be read.
    sslink::DefaultPageSetup(fmt, version);
    Guard([&] {
        Reference<beans::XPropertySet> page = PageStyle(sheet);
        auto get = [&](const char* name) { return page->getPropertyValue(U(name)); };
        awt::Size size;
        get("Size") >>= size;
        bool landscape = false;
        get("IsLandscape") >>= landscape;
        // 2 for landscape and 1 for portrait, as WritePageSetup reads them back.
        fmt.Orientation = landscape ? 2 : 1;
        // Sides are sorted so a paper matches in either orientation; an unknown size keeps the
        // default code.
        fmt.PaperSize = PaperCodeOf(std::min(size.Width, size.Height),
                                    std::max(size.Width, size.Height), fmt.PaperSize);
        sal_Int32 left = 0, right = 0, top = 0, bottom = 0;
        get("LeftMargin") >>= left;
        get("RightMargin") >>= right;
        get("TopMargin") >>= top;
        get("BottomMargin") >>= bottom;
        fmt.LeftMargin = PointsOf(left);
        fmt.RightMargin = PointsOf(right);
        fmt.TopMargin = PointsOf(top);
        fmt.BottomMargin = PointsOf(bottom);
        // A header takes its height from the top margin: the body starts
        // below it, as the application's top margin says.
        bool on = false;
        sal_Int32 height = 0;
        if ((get("HeaderIsOn") >>= on) && on && (get("HeaderHeight") >>= height)) {
            // Calc's top margin is the gap above the header: a TopMargin of 1000 and a
            // HeaderHeight of 1500 give a header margin of 28.35 points and a top margin of 28.35
            // + 42.52 = 70.87 points.
            fmt.HeaderMargin = fmt.TopMargin;
            fmt.TopMargin += PointsOf(height);
            ReadHeaderTexts(page, "RightPageHeaderContent", fmt.LeftHeader, fmt.CenterHeader,
                            fmt.RightHeader);
        }
        if ((get("FooterIsOn") >>= on) && on && (get("FooterHeight") >>= height)) {
            fmt.FooterMargin = fmt.BottomMargin;
            fmt.BottomMargin += PointsOf(height);
            ReadHeaderTexts(page, "RightPageFooterContent", fmt.LeftFooter, fmt.CenterFooter,
                            fmt.RightFooter);
        }
        bool flag = false;
        if (get("CenterHorizontally") >>= flag) fmt.CenterHorizontally = flag;
        if (get("CenterVertically") >>= flag) fmt.CenterVertically = flag;
        if (get("PrintGrid") >>= flag) fmt.PrintGridlines = flag;
        if (get("PrintHeaders") >>= flag) fmt.PrintHeadings = flag;
        if (get("PrintAnnotations") >>= flag) fmt.PrintNotes = flag;
        // Down-then-across reads as order 1, across-then-down as 2.
        if (get("PrintDownFirst") >>= flag) fmt.Order = flag ? 1 : 2;
        sal_Int16 number = 0;
        // A first page number of 0 or below leaves the default.
        if ((get("FirstPageNumber") >>= number) && number > 0) fmt.FirstPageNumber = number;
        sal_Int16 wide = 0, tall = 0, scale = 100;
        get("ScaleToPagesX") >>= wide;
        get("ScaleToPagesY") >>= tall;
        get("PageScale") >>= scale;
        // Any fit-to-pages count switches zoom off; an axis without a count reads as FALSE.
        if (wide > 0 || tall > 0) {
            fmt.Zoom = BoolVariant(false);
            fmt.FitToPagesWide = wide > 0 ? LongVariant(wide) : BoolVariant(false);
            fmt.FitToPagesTall = tall > 0 ? LongVariant(tall) : BoolVariant(false);
        } else {
            fmt.Zoom = LongVariant(scale);
        }
        Reference<sheet::XPrintAreas> areas(Sheet(sheet), UNO_QUERY_THROW);
        const Sequence<table::CellRangeAddress> printAreas = areas->getPrintAreas();
        // Only the first print area is reported.
        if (printAreas.getLength() > 0) {
            const table::CellRangeAddress& a = printAreas[0];
            fmt.PrintArea =
                AbsoluteName(a.StartColumn, a.StartRow) + ":" + AbsoluteName(a.EndColumn, a.EndRow);
        }
        // Title rows come back 1-based as "$1:$3" and title columns as letters such as "$A:$B",
        // the forms TitleSpan reads.
        if (areas->getPrintTitleRows()) {
            const table::CellRangeAddress t = areas->getTitleRows();
            fmt.PrintTitleRows =
                "$" + std::to_string(t.StartRow + 1) + ":$" + std::to_string(t.EndRow + 1);
        }
        if (areas->getPrintTitleColumns()) {
            const table::CellRangeAddress t = areas->getTitleColumns();
            fmt.PrintTitleColumns =
                "$" + ColumnLetters(t.StartColumn) + ":$" + ColumnLetters(t.EndColumn);
        }
    });
}

// Writes a CSheetFmt onto the sheet's page style and print areas, the reverse of ReadPageSetup.
void CalcLink::WritePageSetup(int sheet, const CSheetFmt& fmt) {
    Guard([&] {
        Reference<beans::XPropertySet> page = PageStyle(sheet);
        auto set = [&](const char* name, const Any& value) {
            page->setPropertyValue(U(name), value);
        };
        awt::Size size;
        page->getPropertyValue("Size") >>= size;
        // A known paper code sets the size; an unknown one keeps the page's current size, turned
        // to the requested orientation.
        if (const auto paper = PaperSizeOf(fmt.PaperSize)) size = *paper;
        const bool landscape = fmt.Orientation == 2;
        const sal_Int32 shortSide = std::min(size.Width, size.Height);
        const sal_Int32 longSide = std::max(size.Width, size.Height);
        set("IsLandscape", Any(landscape));
        set("Size",
            Any(landscape ? awt::Size(longSide, shortSide) : awt::Size(shortSide, longSide)));
        set("LeftMargin", Any(HundredthsOf(fmt.LeftMargin)));
        set("RightMargin", Any(HundredthsOf(fmt.RightMargin)));
        const bool header =
            !(fmt.LeftHeader.empty() && fmt.CenterHeader.empty() && fmt.RightHeader.empty());
        const bool footer =
            !(fmt.LeftFooter.empty() && fmt.CenterFooter.empty() && fmt.RightFooter.empty());
        set("HeaderIsOn", Any(header));
        set("FooterIsOn", Any(footer));
        // The header gets the space between header margin and top margin: 70.87 and 28.35 points
        // give a top margin of 1000 and a header height of 1500. With no header text, or no room,
        // the top margin is used as given and no header texts are written.
        if (header && fmt.TopMargin > fmt.HeaderMargin) {
            set("TopMargin", Any(HundredthsOf(fmt.HeaderMargin)));
            // A fixed height: one fitted to the text would move the body.
            set("HeaderIsDynamicHeight", Any(false));
            set("HeaderHeight", Any(HundredthsOf(fmt.TopMargin - fmt.HeaderMargin)));
            WriteHeaderTexts(page, "RightPageHeaderContent", fmt.LeftHeader, fmt.CenterHeader,
                             fmt.RightHeader);
        } else {
            set("TopMargin", Any(HundredthsOf(fmt.TopMargin)));
        }
        if (footer && fmt.BottomMargin > fmt.FooterMargin) {
            set("BottomMargin", Any(HundredthsOf(fmt.FooterMargin)));
            set("FooterIsDynamicHeight", Any(false));
            set("FooterHeight", Any(HundredthsOf(fmt.BottomMargin - fmt.FooterMargin)));
            WriteHeaderTexts(page, "RightPageFooterContent", fmt.LeftFooter, fmt.CenterFooter,
                             fmt.RightFooter);
        } else {
            set("BottomMargin", Any(HundredthsOf(fmt.BottomMargin)));
        }
        set("CenterHorizontally", Any(fmt.CenterHorizontally != FALSE));
        set("CenterVertically", Any(fmt.CenterVertically != FALSE));
        set("PrintGrid", Any(fmt.PrintGridlines != FALSE));
        set("PrintHeaders", Any(fmt.PrintHeadings != FALSE));
        set("PrintAnnotations", Any(fmt.PrintNotes != FALSE));
        set("PrintDownFirst", Any(fmt.Order != 2));
        set("FirstPageNumber",
            Any(static_cast<sal_Int16>(fmt.FirstPageNumber > 0 && fmt.FirstPageNumber <= 0x7FFF
                                           ? fmt.FirstPageNumber
                                           : 0)));
        // FALSE (a boolean) stands for "not set"; a number is a count.
        auto count = [](const VARIANT& v) -> sal_Int16 {
            // An empty variant, like a boolean, means no count.
            if (v.vt == VT_BOOL || v.vt == VT_EMPTY) return 0;
            // Short and long counts are clamped into 0 to 32767; any type other than a short is
            // read through lVal.
            return static_cast<sal_Int16>(std::clamp(v.vt == VT_I2 ? v.iVal : v.lVal, 0, 0x7FFF));
        };
        // A zoom from 10 to 400 sets the scale; any other, FALSE included, writes the two
        // fit-to-pages counts instead.
        if (const sal_Int16 zoom = count(fmt.Zoom); zoom >= 10 && zoom <= 400) {
            set("PageScale", Any(zoom));
        } else {
            set("ScaleToPagesX", Any(count(fmt.FitToPagesWide)));
            set("ScaleToPagesY", Any(count(fmt.FitToPagesTall)));
        }
        Reference<sheet::XPrintAreas> areas(Sheet(sheet), UNO_QUERY_THROW);
        wb::CellRect area;
        // A missing or unparsable print area clears every print area of the sheet.
        if (!fmt.PrintArea.empty() && wb::ParseRange(fmt.PrintArea, area)) {
            const table::CellRangeAddress one = Address(sheet, area);
            areas->setPrintAreas(Sequence<table::CellRangeAddress>(&one, 1));
        } else {
            areas->setPrintAreas({});
        }
        int first = 0, last = 0;
        // The title switches follow whether the span parsed, so an empty or malformed span turns
        // titles off.
        const bool rows = TitleSpan(fmt.PrintTitleRows, false, first, last);
        if (rows) areas->setTitleRows(Address(sheet, {0, first, 0, last}));
        areas->setPrintTitleRows(rows);
        const bool cols = TitleSpan(fmt.PrintTitleColumns, true, first, last);
        if (cols) areas->setTitleColumns(Address(sheet, {first, 0, last, 0}));
        areas->setPrintTitleColumns(cols);
    });
}

// Activates the sheet, then selects the range in the document's view; nothing is selected when
// there is no view.
void CalcLink::Select(int sheet, const wb::CellRect& range) {
    Guard([&] {
        ActivateSheet(sheet);
        Reference<view::XSelectionSupplier> view(
            Reference<frame::XModel>(doc_, UNO_QUERY_THROW)->getCurrentController(), UNO_QUERY);
        if (view.is()) view->select(Any(Range(sheet, range)));
    });
}

// The sheet index is narrowed to 16 bits; columns and rows pass as they are.
table::CellRangeAddress CalcLink::Address(int sheet, const wb::CellRect& rc) const {
    table::CellRangeAddress a;
    a.Sheet = static_cast<sal_Int16>(sheet);
    a.StartColumn = rc.left;
    a.StartRow = rc.top;
    a.EndColumn = rc.right;
    a.EndRow = rc.bottom;
    return a;
}

// Only records the range; nothing moves until PasteAll, PasteFormats or KeepScratch uses clip_.
void CalcLink::Copy(int sheet, const wb::CellRect& range) {
    Guard([&] {
        // Whole rows copy only the columns in use.
        wb::CellRect used = range;
        // The right edge is clipped to kLastColumn.
        used.right = std::min(used.right, kLastColumn);
        clip_ = Address(sheet, used);
        hasClip_ = true;
    });
}

// Copies the recorded range with copyRange so its top-left cell lands at col, row; false when
// nothing was recorded or the call failed.
bool CalcLink::PasteAll(int sheet, int col, int row) {
    if (!hasClip_) return false;
    return Guard([&] {
        table::CellAddress to;
        to.Sheet = static_cast<sal_Int16>(sheet);
        to.Column = col;
        to.Row = row;
        Reference<sheet::XCellRangeMovement>(Sheet(sheet), UNO_QUERY_THROW)->copyRange(to, clip_);
    });
}

// Index of the scratch sheet: with make it is added last and hidden when missing, otherwise -1
// comes back. The index is read from the sheet's address each time rather than stored.
int CalcLink::ScratchIndex(bool make) {
    Reference<sheet::XSpreadsheetDocument> doc(doc_, UNO_QUERY_THROW);
    Reference<sheet::XSpreadsheets> sheets = doc->getSheets();
    if (!sheets->hasByName(ScratchName())) {
        if (!make) return -1;
        const auto count = Reference<container::XIndexAccess>(sheets, UNO_QUERY_THROW)->getCount();
        sheets->insertNewByName(ScratchName(), static_cast<sal_Int16>(count));
        Reference<beans::XPropertySet>(sheets->getByName(ScratchName()), UNO_QUERY_THROW)
            ->setPropertyValue("IsVisible", Any(false));
    }
    Reference<sheet::XCellRangeAddressable> at(sheets->getByName(ScratchName()), UNO_QUERY_THROW);
    return at->getRangeAddress().Sheet;
}

void CalcLink::KeepScratch() {
    if (!hasClip_) return;
    Guard([&] {
        // The page's template on a hidden sheet of the book, kept apart from
        // the rows written later.
        const int scratch = ScratchIndex(true);
        table::CellAddress to;
        to.Sheet = static_cast<sal_Int16>(scratch);
        to.Column = clip_.StartColumn;
        to.Row = 0;
        table::CellRangeAddress from = clip_;
        Reference<sheet::XCellRangeMovement>(Sheet(scratch), UNO_QUERY_THROW)->copyRange(to, from);
        // scratch_ is rebased to row 0, so a copy of rows 4 to 6 is kept as rows 0 to 2 in the
        // same columns.
        scratch_ = clip_;
        scratch_.Sheet = static_cast<sal_Int16>(scratch);
        scratch_.EndRow = clip_.EndRow - clip_.StartRow;
        scratch_.StartRow = 0;
        hasScratch_ = true;
    });
}

// Makes the kept template the current copy again; if the scratch sheet is gone its index is -1 and
// nothing counts as copied.
void CalcLink::CopyScratch() {
    if (!hasScratch_) return;
    Guard([&] { scratch_.Sheet = static_cast<sal_Int16>(ScratchIndex(false)); });
    clip_ = scratch_;
    hasClip_ = scratch_.Sheet >= 0;
}

// Forgets the kept template even when removing the sheet fails.
void CalcLink::DropScratch() {
    hasScratch_ = false;
    Guard([&] {
        Reference<sheet::XSpreadsheetDocument> doc(doc_, UNO_QUERY_THROW);
        if (doc->getSheets()->hasByName(ScratchName()))
            doc->getSheets()->removeByName(ScratchName());
    });
}

// Pastes only the formats of the recorded range over target, tiled, keeping the values and
// formulas the target already holds; false when nothing was recorded or a call failed.
bool CalcLink::PasteFormats(int sheet, const wb::CellRect& target) {
    if (!hasClip_) return false;
    return Guard([&] {
        using namespace sheet::CellFlags;
        const int rows = clip_.EndRow - clip_.StartRow + 1;
        const int cols = clip_.EndColumn - clip_.StartColumn + 1;
        // Repeated where the target is a whole multiple of the copy, else once.
        const int across = target.Columns() % cols == 0 ? target.Columns() / cols : 1;
        const int down = target.Rows() % rows == 0 ? target.Rows() / rows : 1;
        const wb::CellRect whole{target.left, target.top, target.left + across * cols - 1,
                                 target.top + down * rows - 1};
        Reference<sheet::XSpreadsheet> s = Sheet(sheet);
        // What the target holds is put back after the copy's formats come.
        Reference<sheet::XCellRangesQuery> query(Range(sheet, whole), UNO_QUERY_THROW);
        // Only cells with content are saved, as formula arrays, which carry values, texts and
        // formulas alike.
        Reference<sheet::XSheetCellRanges> filled =
            query->queryContentCells(VALUE | DATETIME | STRING | FORMULA);
        std::vector<std::pair<table::CellRangeAddress, Sequence<Sequence<rtl::OUString>>>> kept;
        for (const table::CellRangeAddress& a : filled->getRangeAddresses()) {
            Reference<sheet::XCellRangeFormula> f(
                s->getCellRangeByPosition(a.StartColumn, a.StartRow, a.EndColumn, a.EndRow),
                UNO_QUERY_THROW);
            kept.emplace_back(a, f->getFormulaArray());
        }
        const int scratch = ScratchIndex(true);
        // A contents-free copy of the template below the kept one.
        table::CellAddress at;
        at.Sheet = static_cast<sal_Int16>(scratch);
        at.Column = clip_.StartColumn;
        // Placed from kFormatRow so it never meets the kept template at row 0.
        at.Row = kFormatRow;
        Reference<sheet::XCellRangeMovement> move(s, UNO_QUERY_THROW);
        move->copyRange(at, clip_);
        table::CellRangeAddress bare{static_cast<sal_Int16>(scratch), clip_.StartColumn, kFormatRow,
                                     clip_.EndColumn, kFormatRow + rows - 1};
        // Clearing contents leaves the formats, so the copy carries formats only.
        Reference<sheet::XSheetOperation>(
            Sheet(scratch)->getCellRangeByPosition(bare.StartColumn, bare.StartRow, bare.EndColumn,
                                                   bare.EndRow),
            UNO_QUERY_THROW)
            ->clearContents(VALUE | DATETIME | STRING | FORMULA | ANNOTATION);
        // Each tile also overwrites the target's contents with the bare copy's empty cells, which
        // is why they were saved above.
        for (int y = 0; y < down; ++y) {
            for (int x = 0; x < across; ++x) {
                table::CellAddress to;
                to.Sheet = static_cast<sal_Int16>(sheet);
                to.Column = target.left + x * cols;
                to.Row = target.top + y * rows;
                move->copyRange(to, bare);
            }
        }
        // Puts back what the target held, range by range.
        for (const auto& [a, formulas] : kept) {
            Reference<sheet::XCellRangeFormula>(
                s->getCellRangeByPosition(a.StartColumn, a.StartRow, a.EndColumn, a.EndRow),
                UNO_QUERY_THROW)
                ->setFormulaArray(formulas);
        }
        // A scratch sheet made only for this paste is removed; one holding a kept template stays.
        if (!hasScratch_) DropScratch();
    });
}

// Adds a database range over the rectangle; a taken name gets a number from 2 appended, so "T"
// becomes "T2", then "T3".
bool CalcLink::CreateTable(int sheet, const wb::CellRect& range, const std::string& name,
                           std::string& error) {
    const bool done = Guard([&] {
        Reference<beans::XPropertySet> props(doc_, UNO_QUERY_THROW);
        Reference<sheet::XDatabaseRanges> ranges(props->getPropertyValue("DatabaseRanges"),
                                                 UNO_QUERY_THROW);
        std::string unique = name;
        // Loops until a free name is found.
        for (int n = 2; ranges->hasByName(U(unique)); ++n) unique = name + std::to_string(n);
        ranges->addNewByName(U(unique), Address(sheet, range));
    });
    if (!done) error = last_;
    return done;
}

// Builds a pivot table from source onto a new last sheet, matching field names against the
// source's first row; a field not found there fails with a message naming it.
bool CalcLink::BuildPivot(int sheet, const wb::CellRect& source, const sslink::PivotLayout& layout,
                          int& pivotSheet, wb::CellRect& select, std::string& error) {
    std::string missing;
    const bool built = Guard([&] {
        // SUM for a field whose values are all numbers, COUNT otherwise.
        Reference<sheet::XCellRangeData> data(Range(sheet, source), UNO_QUERY_THROW);
        const Sequence<Sequence<Any>> values = data->getDataArray();
        std::map<std::string, int> columns;
        // Text cells of the first row name the columns; a repeated name keeps its first column.
        for (sal_Int32 c = 0; values.getLength() > 0 && c < values[0].getLength(); ++c) {
            rtl::OUString name;
            if ((values[0][c] >>= name) && !columns.count(S(name))) columns[S(name)] = c;
        }
        // A column counts as numbers only when no row below the first holds non-empty text.
        auto numbersOnly = [&](int c) {
            for (sal_Int32 r = 1; r < values.getLength(); ++r) {
                rtl::OUString text;
                if ((values[r][c] >>= text) && !text.isEmpty()) return false;
            }
            return true;
        };
        Reference<sheet::XSpreadsheetDocument> doc(doc_, UNO_QUERY_THROW);
        Reference<sheet::XSpreadsheets> sheets = doc->getSheets();
        const auto count = Reference<container::XIndexAccess>(sheets, UNO_QUERY_THROW)->getCount();
        // Named after the new count: with 3 sheets, Sheet4, then Sheet4(2), Sheet4(3) while the
        // name is taken.
        std::string name = "Sheet" + std::to_string(count + 1);
        for (int n = 2; sheets->hasByName(U(name)); ++n) {
            name = "Sheet" + std::to_string(count + 1) + "(" + std::to_string(n) + ")";
        }
        Reference<sheet::XDataPilotTablesSupplier> supplier(Sheet(sheet), UNO_QUERY_THROW);
        Reference<sheet::XDataPilotDescriptor> descriptor =
            supplier->getDataPilotTables()->createDataPilotDescriptor();
        descriptor->setSourceRange(Address(sheet, source));
        Reference<container::XNameAccess> fields(descriptor->getDataPilotFields(), UNO_QUERY_THROW);
        auto place = [&](const std::vector<std::string>& names,
                         sheet::DataPilotFieldOrientation orientation) {
            for (const std::string& field : names) {
                if (!columns.count(field) || !fields->hasByName(U(field))) {
                    missing = field;
                    return false;
                }
                Reference<beans::XPropertySet> props(fields->getByName(U(field)), UNO_QUERY_THROW);
                props->setPropertyValue("Orientation", Any(orientation));
                if (orientation == sheet::DataPilotFieldOrientation_DATA) {
                    props->setPropertyValue("Function", Any(numbersOnly(columns[field])
                                                                ? sheet::GeneralFunction_SUM
                                                                : sheet::GeneralFunction_COUNT));
                }
            }
            return true;
        };
        // Fields are placed in page, row, column, data order; the first missing field stops before
        // any sheet is added, yet Guard still reports success, so missing is checked first below.
        if (!place(layout.pageFields, sheet::DataPilotFieldOrientation_PAGE) ||
            !place(layout.rowFields, sheet::DataPilotFieldOrientation_ROW) ||
            !place(layout.columnFields, sheet::DataPilotFieldOrientation_COLUMN) ||
            !place(layout.dataFields, sheet::DataPilotFieldOrientation_DATA)) {
            return;
        }
        sheets->insertNewByName(U(name), static_cast<sal_Int16>(count));
        pivotSheet = static_cast<int>(count);
        table::CellAddress at;
        at.Sheet = static_cast<sal_Int16>(pivotSheet);
        Reference<sheet::XDataPilotTablesSupplier> target(Sheet(pivotSheet), UNO_QUERY_THROW);
        const std::string tableName = layout.name.empty() ? "DataPilot1" : layout.name;
        // An empty layout name becomes DataPilot1; the table is placed at the new sheet's first
        // cell.
        target->getDataPilotTables()->insertNewByName(U(tableName), at, descriptor);
        Reference<sheet::XDataPilotTable> table(
            Reference<container::XNameAccess>(target->getDataPilotTables(), UNO_QUERY_THROW)
                ->getByName(U(tableName)),
            UNO_QUERY_THROW);
        const table::CellRangeAddress out = table->getOutputRange();
        // The selection is the output's top-left cell only.
        select = {out.StartColumn, out.StartRow, out.StartColumn, out.StartRow};
    });
    if (!missing.empty()) {
        error = "ピボットテーブルのフィールド「" + missing + "」がデータにありません。";
        return false;
    }
    if (!built) error = last_;
    return built;
}

// Stores a copy in the format the extension names, adding ".xlsx" when there is no extension; the
// document keeps its own location.
bool CalcLink::SaveAs(const std::string& requested, std::string& error) {
    std::string path = requested;
    if (fs::path(path).extension().empty()) path += ".xlsx";
    const std::string ext = LowerExt(path);
    const char* filter = FilterOf(ext);
    if (!filter) {
        error = "ブックを保存できません: " + path + " (" + ext + " 形式には保存できません)";
        return false;
    }
    // The scratch sheet is removed first so it is never saved, and any kept template goes with it.
    if (hasScratch_) DropScratch();
    // Written beside the book first and renamed over it: a failed save
    // leaves the old file as it was.
    const fs::path target(path);
    // The temporary name carries the process id and sits in the target's folder, so the rename
    // stays within one file system.
    const fs::path work = target.parent_path() / (".~vantor-" + std::to_string(getpid()) + "-" +
                                                  target.filename().string());
    const bool stored = Guard([&] {
        Reference<frame::XStorable>(doc_, UNO_QUERY_THROW)
            ->storeToURL(FileUrl(work.string()),
                         Seq({Prop("FilterName", rtl::OUString::createFromAscii(filter)),
                              Prop("Overwrite", true)}));
    });
    std::error_code ec;
    // A store reported as done but leaving no file also fails, with an empty reason.
    if (!stored || !fs::exists(work, ec)) {
        fs::remove(work, ec);
        error = "ブックを保存できません: " + path + " (" + (stored ? "" : last_) + ")";
        return false;
    }
    fs::rename(work, target, ec);
    if (ec) {
        fs::remove(work, ec);
        error = "ブックを保存できません: " + path + " (" + ec.message() + ")";
        return false;
    }
    return true;
}

bool CalcLink::LoadBookFile(const std::string& path, std::string& error) {
    // True when no open book matched, whether or not the open succeeded.
    bool matched = false;
    Guard([&] {
        // Matched case-sensitively; a load failure fills error but does not change the result.
        matched = FindOpen(path, false).is();
        if (!matched) Load(path, error);
    });
    return !matched;
}

// Closes the book open at path, matched case-sensitively; false when none is open there or the
// search itself failed.
bool CalcLink::CloseBookFile(const std::string& path) {
    bool found = false;
    Guard([&] {
        Reference<lang::XComponent> doc = FindOpen(path, false);
        if (!doc.is()) return;
        found = true;
        // Forgotten before closing, so CloseAll does not try to close it again.
        Office::Instance().Forget(doc);
        Reference<util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
    });
    return found;
}

// Opens a CSV or text file as a new hidden book and makes it the link's document; a startRow below
// 1 is passed as 1.
bool CalcLink::OpenCsvText(const std::string& path, int startRow, int qualifierCode,
                           std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "ファイルを開けません: " + path;
        return false;
    }
    // The whole file is read to choose its character set.
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // UTF-8 where the bytes are, else the Windows character set (CP932).
    const char* charset = IsValidUtf8(bytes) ? "76" : "60";
    // Qualifier codes: 1 single quote, 2 none, anything else double quote.
    const char* quote = qualifierCode == 1 ? "39" : qualifierCode == 2 ? "0" : "34";
    const std::string options = std::string("44,") + quote + "," + charset + "," +
                                std::to_string(std::max(startRow, 1)) + ",,0,false,false";
    Reference<lang::XComponent> doc;
    const bool loaded = Guard([&] {
        doc = Office::Instance().Desktop()->loadComponentFromURL(
            FileUrl(path), "_blank", 0,
            Seq({Prop("Hidden", true), Prop("MacroExecutionMode", sal_Int16(0)),
                 Prop("FilterName", rtl::OUString("Text - txt - csv (StarCalc)")),
                 Prop("FilterOptions", U(options))}));
    });
    // A thrown load and a document that is not a spreadsheet both end here; only the first adds
    // the exception's message.
    if (!loaded || !Reference<sheet::XSpreadsheetDocument>(doc, UNO_QUERY).is()) {
        error = "ファイルを開けません: " + path + (loaded ? "" : " (" + last_ + ")");
        return false;
    }
    // The text's book is a new one: it never saves over the text file.
    Office::Instance().Adopt(doc);
    // A failure to detach is ignored and the book is still used.
    Guard([&] { Reference<frame::XModel>(doc, UNO_QUERY_THROW)->attachResource("", {}); });
    doc_ = doc;
    return true;
}

void CalcLink::CloseAll() {
    // Only the books this program opened or added; the instance ends only
    // when nothing else is open in it.
    for (const auto& doc : Office::Instance().Owned()) {
        try {
            // A book that fails to close is still forgotten.
            Reference<util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
        } catch (const Exception&) {
        }
        Office::Instance().Forget(doc);
    }
    // The link holds no document afterwards; the next Open loads or creates one.
    doc_.clear();
    Office::Instance().QuitIfUnused();
}

// Shows, previews or prints as a headless instance can; every outcome except a successful print
// returns false, with error holding the message for the user even when the save succeeded.
bool CalcLink::Present(int action, int sheet, std::string& error) {
    std::string book = ActiveBookName();
    if (action == kShow) {
        // The instance is headless: the book is kept in the documents folder
        // under a free name, and the message says where.
        if (!FilterOf(LowerExt(book))) book = fs::path(book).stem().string() + ".xlsx";
        const std::string target = sslink::FreeDocumentPath(book, ".xlsx");
        if (!SaveAs(target, error)) return false;
        error = sslink::SavedInsteadMessage(action, target);
        return false;
    }
    // Printing goes to the printer Calc has; a preview, or a print where
    // Calc has no printer, becomes the output sheet's pages as a PDF in the
    // documents folder, with its page setup and breaks.
    if (action == kPrint && PrinterName(nullptr)) {
        // Waits for the print job and prints only the given sheet.
        const bool printed = Guard([&] {
            Reference<view::XPrintable>(doc_, UNO_QUERY_THROW)
                ->print(Seq({Prop("Wait", true), Prop("Selection", Any(Sheet(sheet)))}));
        });
        if (!printed) error = "印刷できません: " + last_;
        return printed;
    }
    // The PDF is named after the book without its extension.
    const std::string target = sslink::FreeDocumentPath(fs::path(book).stem().string(), ".pdf");
    const bool stored = Guard([&] {
        Sequence<beans::PropertyValue> filterData = Seq({Prop("Selection", Any(Sheet(sheet)))});
        Reference<frame::XStorable>(doc_, UNO_QUERY_THROW)
            ->storeToURL(FileUrl(target), Seq({Prop("FilterName", rtl::OUString("calc_pdf_Export")),
                                               Prop("FilterData", filterData)}));
    });
    if (!stored) {
        error = "PDF を保存できません: " + target + " (" + last_ + ")";
        return false;
    }
    error = std::string(action == kPreview ? "印刷プレビュー" : "印刷") +
            "の代わりに、出力シートを PDF " + target + " に保存しました。";
    return false;
}

// The name comes from the printer descriptor's Name property; true only when it is non-empty, and
// name may be null to ask only whether there is one.
bool CalcLink::PrinterName(std::string* name) {
    std::string found;
    Guard([&] {
        for (const beans::PropertyValue& p :
             Reference<view::XPrintable>(doc_, UNO_QUERY_THROW)->getPrinter()) {
            rtl::OUString value;
            if (p.Name == "Name" && (p.Value >>= value)) found = S(value);
        }
    });
    if (name) *name = found;
    return !found.empty();
}

}  // namespace calc

// The module's entry point: a new link that the caller owns and must delete.
extern "C" __attribute__((visibility("default"))) sslink::SpreadsheetLink*
vantor_calc_link_create() {
    return new calc::CalcLink();
}

// The running soffice's process id as Office reports it; the start benchmark kills that process to
// force a fresh start.
extern "C" __attribute__((visibility("default"))) int vantor_calc_office_pid() {
    return calc::Office::Instance().Pid();
}

namespace calc {
// Declared again so the code below, outside namespace calc, can name the load arguments.
css::uno::Sequence<css::beans::PropertyValue> ReadArgs();
}

namespace {

// Numbers take up to 15 significant digits, so 0.1 stays "0.1"; an Any holding neither a number
// nor a text gives an empty field.
std::string CsvField(const css::uno::Any& v) {
    double number = 0;
    rtl::OUString text;
    std::string field;
    if (v >>= number) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.15g", number);
        field = buf;
    } else if (v >>= text) {
        field = calc::S(text);
    }
    // Quoted only when the field holds a comma, a quote, CR or LF, with inner quotes doubled, so
    // a"b becomes "a""b".
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// A sheet of a book file as Calc reads it, as CSV (numbers in full
// precision, texts as they are; or with `shown` each cell's text as Calc
// shows it): the independent reading of what other code wrote. The book is
// opened apart from the link's and closed again.
bool SheetCsv(const std::string& path, int sheet, bool shown, std::string& csv,
              std::string& error) {
    using namespace com::sun::star;
    using namespace com::sun::star::uno;
    // Starts the instance when none is running.
    if (!calc::Office::Instance().Ensure(error)) return false;
    try {
        Reference<lang::XComponent> doc = calc::Office::Instance().Desktop()->loadComponentFromURL(
            calc::FileUrl(path), "_blank", 0, calc::ReadArgs());
        Reference<sheet::XSpreadsheetDocument> book(doc, UNO_QUERY);
        if (!book.is()) {
            error = "Calc cannot open " + path;
            return false;
        }
        Reference<container::XIndexAccess> sheets(book->getSheets(), UNO_QUERY_THROW);
        // An index out of range throws and is reported by the exception's message.
        Reference<sheet::XSpreadsheet> s(sheets->getByIndex(sheet), UNO_QUERY_THROW);
        Reference<sheet::XSheetCellCursor> cursor = s->createCursor();
        Reference<sheet::XUsedAreaCursor> used(cursor, UNO_QUERY_THROW);
        used->gotoStartOfUsedArea(false);
        used->gotoEndOfUsedArea(true);
        Reference<sheet::XCellRangeAddressable> area(cursor, UNO_QUERY_THROW);
        const table::CellRangeAddress a = area->getRangeAddress();
        // The range starts at A1 rather than at the used area's start, so leading empty rows and
        // columns come out as empty fields.
        Reference<sheet::XCellRangeData> data(
            s->getCellRangeByPosition(0, 0, a.EndColumn, a.EndRow), UNO_QUERY_THROW);
        csv.clear();
        const Sequence<Sequence<Any>> rows = data->getDataArray();
        for (sal_Int32 r = 0; r < rows.getLength(); ++r) {
            for (sal_Int32 c = 0; c < rows[r].getLength(); ++c) {
                if (c) csv += ',';
                // With shown, each cell's displayed string replaces its value; the row and column
                // counts still come from the data array.
                const Any field = shown ? Any(Reference<text::XTextRange>(
                                                  s->getCellByPosition(c, r), UNO_QUERY_THROW)
                                                  ->getString())
                                        : rows[r][c];
                csv += CsvField(field);
            }
            csv += '\n';
        }
        // Closed without saving, leaving the file as it was.
        Reference<util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
        return true;
    } catch (const Exception& e) {
        error = calc::S(e.Message);
        return false;
    }
}

}  // namespace

// Exported wrapper over SheetCsv with raw values; every pointer is dereferenced, so none may be
// null.
extern "C" __attribute__((visibility("default"))) bool vantor_calc_sheet_csv(
    const std::string* path, int sheet, std::string* csv, std::string* error) {
    return SheetCsv(*path, sheet, false, *csv, *error);
}

// The same with each cell's text as Calc shows it.
extern "C" __attribute__((visibility("default"))) bool vantor_calc_sheet_shown_csv(
    const std::string* path, int sheet, std::string* csv, std::string* error) {
    return SheetCsv(*path, sheet, true, *csv, *error);
}

// Opens a book that is not the link's (a user's own document in the same
// instance): the link must leave it alone when it quits.
extern "C" __attribute__((visibility("default"))) bool vantor_calc_open_foreign(
    const std::string* path) {
    using namespace com::sun::star;
    using namespace com::sun::star::uno;
    std::string error;
    if (!calc::Office::Instance().Ensure(error)) return false;
    try {
        // The book is not handed to Office::Adopt, so CloseAll leaves it open.
        return calc::Office::Instance()
            .Desktop()
            ->loadComponentFromURL(calc::FileUrl(*path), "_blank", 0, calc::ReadArgs())
            .is();
    } catch (const Exception&) {
        return false;
    }
}

// Whether a book of this path is open in the instance.
extern "C" __attribute__((visibility("default"))) bool vantor_calc_is_open(
    const std::string* path) {
    using namespace com::sun::star;
    using namespace com::sun::star::uno;
    // Never starts an instance; false when none is running.
    if (!calc::Office::Instance().Alive()) return false;
    try {
        Reference<container::XEnumeration> all =
            calc::Office::Instance().Desktop()->getComponents()->createEnumeration();
        while (all->hasMoreElements()) {
            Reference<frame::XModel> model(all->nextElement(), UNO_QUERY);
            // The path must equal the book's file path exactly, unlike vantor_calc_holds_book.
            if (model.is() && calc::PathOfUrl(model->getURL()) == *path) return true;
        }
    } catch (const Exception&) {
    }
    return false;
}

// Whether the running instance holds a book a path names (ignoring case, a
// bare name by its file name), without starting one.
extern "C" __attribute__((visibility("default"))) bool vantor_calc_holds_book(
    const std::string* path) {
    using namespace com::sun::star;
    using namespace com::sun::star::uno;
    if (!calc::Office::Instance().Alive()) return false;
    try {
        Reference<container::XEnumeration> all =
            calc::Office::Instance().Desktop()->getComponents()->createEnumeration();
        while (all->hasMoreElements()) {
            Reference<frame::XModel> model(all->nextElement(), UNO_QUERY);
            if (!model.is()) continue;
            const std::string full = calc::PathOfUrl(model->getURL());
            // Uses sslink::BookPathMatches with case ignored, the same test Open applies to a
            // requested book.
            if (!full.empty() && sslink::BookPathMatches(*path, full, true)) return true;
        }
    } catch (const Exception&) {
    }
    return false;
}
