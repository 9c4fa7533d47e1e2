/*
 * Turns the form's style records (borders, font, alignment, number format, pattern) into ordered
 * StyleWrite lists, each entry naming an object, a border index, a property and a VARIANT value,
 * and picks what to write by an application version number, with 8 and 12 as the thresholds. The
 * planners only build lists; WorkbookLink::WriteStyle folds them into cells, applying them in list
 * order. The same file maps border entries to indexes and back, renders a write as text, types
 * cell input as number, date, formula or text, splits pivot layout text, matches book paths and
 * fills a default page setup.
 */
#include "spreadsheet/link/rules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "dbcommon/literals.h"
#include "text/ascii.h"
#include "workbook/workbook.h"

namespace sslink {

namespace {

// Border indexes of entries 0 to 7, from version 8 on and before.
constexpr int kBorderIndex[BORDER_COUNT] = {12, 11, 5, 6, 7, 8, 9, 10};
// A zero marks an entry that has no index before version 8. BorderIndex hands that zero back, and
// BorderEntryOf never matches it, so such entries cannot be found again from an index.
constexpr int kOldBorderIndex[BORDER_COUNT] = {0, 0, 0, 0, -4131, -4160, -4107, -4152};

// The line styles a writer passes on, and the weights.
constexpr LONG kLineStyles[] = {1, -4115, 4, 5, -4118, -4119, 13, xlNone};
// Before version 8 the continuous style (1) is not in the list.
constexpr SHORT kOldLineStyles[] = {-4115, 4, 5, -4118, -4119, xlNone, 13};
// Only these weights pass IsWeight. For version 8 and later, a weight outside the list is not
// written.
constexpr LONG kWeights[] = {xlHairline, xlThin, xlMedium, xlThick};

// Any type other than VT_EMPTY counts as given, so VT_NULL or a zero still counts as given.
bool Given(const VARIANT& v) {
    return v.vt != VT_EMPTY;
}

// Returns false for an empty value or a failed conversion to VT_I4, and then leaves out unchanged.
bool AsLong(const VARIANT& v, LONG& out) {
    VARIANT l;
    if (!Given(v) || FAILED(VariantChangeType(&l, &v, VARIANT_NOVALUEPROP, VT_I4))) return false;
    out = l.lVal;
    return true;
}

bool AsShort(const VARIANT& v, SHORT& out) {
    VARIANT s;
    if (!Given(v) || FAILED(VariantChangeType(&s, &v, VARIANT_NOVALUEPROP, VT_I2))) return false;
    out = s.iVal;
    return true;
}

// An empty or unconvertible value equals nothing. Is(v, xlNone) is therefore false for a style
// that was never set, and such a style is not skipped as none.
bool Is(const VARIANT& v, LONG value) {
    LONG l = 0;
    return AsLong(v, l) && l == value;
}

// Linear search over a fixed array. T is deduced from both arguments, so the value must have
// exactly the array's element type.
template <class T, std::size_t N>
bool OneOf(const T (&list)[N], T value) {
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

bool IsLineStyle(const VARIANT& v) {
    LONG l = 0;
    return AsLong(v, l) && OneOf(kLineStyles, l);
}

bool IsWeight(const VARIANT& v) {
    LONG l = 0;
    return AsLong(v, l) && OneOf(kWeights, l);
}

// Appends in call order. The order of the list is the order in which the writes are later applied,
// so a later write to the same property wins.
void Put(StyleWrites& out, StyleObject object, int border, StyleProperty property,
         const VARIANT& value) {
    out.push_back({object, border, property, value});
}

void PutBorder(StyleWrites& out, int index, StyleProperty property, const VARIANT& value) {
    Put(out, StyleObject::kBorder, index, property, value);
}

// Lines and weights before version 8, the same for both writers.
void PlanOldLine(StyleWrites& out, int index, const CBorders& b) {
    SHORT style = 0;
    if (Given(b.LineStyle) && AsShort(b.LineStyle, style) && OneOf(kOldLineStyles, style)) {
        if (style != xlNone && Given(b.Weight)) {
            PutBorder(out, index, StyleProperty::kWeight, b.Weight);
        }
        PutBorder(out, index, StyleProperty::kLineStyle, b.LineStyle);
    } else if (Given(b.Weight)) {
        PutBorder(out, index, StyleProperty::kWeight, b.Weight);
    }
}

// A theme colour is added only when WritesTheme allows it for this version and value.
void PlanTheme(StyleWrites& out, StyleObject object, int border, StyleProperty property,
               const VARIANT& theme, int version) {
    if (WritesTheme(version, theme)) Put(out, object, border, property, theme);
}

// Indexed by the enum's integer value, so the order of these names must follow the declaration
// order of StyleProperty exactly.
const char* PropertyName(StyleProperty p) {
    static constexpr const char* kNames[] = {
        "LineStyle",
        "Weight",
        "ColorIndex",
        "Color",
        "ThemeColor",
        "Background",
        "Bold",
        "FontStyle",
        "Italic",
        "Name",
        "OutlineFont",
        "Shadow",
        "Size",
        "Strikethrough",
        "Subscript",
        "Superscript",
        "Underline",
        "HorizontalAlignment",
        "VerticalAlignment",
        "Orientation",
        "WrapText",
        "IndentLevel",
        "ShrinkToFit",
        "NumberFormat",
        "Pattern",
        "PatternColor",
        "TintAndShade",
        "PatternThemeColor",
        "PatternTintAndShade",
    };
    return kNames[static_cast<int>(p)];
}

// Days from 1899-12-30 (the spreadsheet's day 0) to a date of the Gregorian
// calendar.
long SerialDay(int y, int m, int d) {
    // Days from civil (Howard Hinnant's algorithm), shifted to the epoch.
    y -= m <= 2;
    // Floors the year to a 400-year era so that negative years also divide correctly. The 400-year
    // Gregorian cycle repeats exactly, which keeps the rest of the arithmetic inside one era.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    // Day of year counted from 1 March. For m=3, d=1 the result is (0+2)/5+0 = 0. For m=1, d=1 it
    // is (153*10+2)/5 = 306, so January and February fall at the end of the shifted year.
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 shifts the count to 1970-01-01, and 25569 is the day count from 1899-12-30 to
    // 1970-01-01. As a check, 1900-03-01 comes out as 61 (Jan 1 is 2, plus 31 days of January and
    // 28 of February).
    const long days1970 = era * 146097 + doe - 719468;
    return days1970 + 25569;
}

// Accepts only year/month/day with slashes. "2024/1/5" and "2024/01/05" parse. "2024-01-05",
// "24/1/5", "2024/1/5 " and "2023/2/29" all return false, and serial is left unchanged.
bool ParseDate(std::string_view t, double& serial) {
    // yyyy/m/d with one or two digits for month and day.
    int part[3] = {0, 0, 0};
    std::size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t start = pos;
        while (pos < t.size() && std::isdigit(static_cast<unsigned char>(t[pos]))) ++pos;
        const std::size_t len = pos - start;
        // The year needs exactly four digits, and month and day need one or two each. These bounds
        // keep every part well inside int, so the from_chars result is not checked.
        if (i == 0 ? len != 4 : (len < 1 || len > 2)) return false;
        std::from_chars(t.data() + start, t.data() + pos, part[i]);
        if (i < 2) {
            if (pos >= t.size() || t[pos] != '/') return false;
            ++pos;
        }
    }
    // Anything after the day, such as a time or a space, rejects the whole text.
    if (pos != t.size()) return false;
    const int y = part[0], m = part[1], d = part[2];
    // Years before 1900 are refused, so the smallest serial is 1900/1/1. SerialDay gives 2, and
    // the adjustment below makes it 1.
    if (y < 1900 || m < 1 || m > 12 || d < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return false;
    long day = SerialDay(y, m, d);
    // The application counts a 29 February 1900 that never was: its serials
    // before March 1900 are one less.
    if (day < 61) --day;
    serial = static_cast<double>(day);
    return true;
}

// Text counts as a number only when sql::IsNumber accepts it and from_chars then consumes every
// character with a finite result. The leading '+' is removed because from_chars does not accept
// one.
bool ParseNumber(std::string_view t, double& number) {
    if (!sql::IsNumber(t)) return false;
    std::string_view digits = t;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return r.ec == std::errc() && r.ptr == digits.data() + digits.size() && std::isfinite(number);
}

}  // namespace

// Leaves name unchanged and returns FALSE when wb::CellName gives nothing for the column and row.
BOOL GetCellName(int col, int row, std::string& name) {
    std::string made = wb::CellName(col, row);
    if (made.empty()) return FALSE;
    name = std::move(made);
    return TRUE;
}

// An entry outside 0 to BORDER_COUNT-1 gives 0, the same value the old table holds for its
// unmapped entries.
int BorderIndex(int entry, int version) {
    if (entry < 0 || entry >= BORDER_COUNT) return 0;
    return version >= 8 ? kBorderIndex[entry] : kOldBorderIndex[entry];
}

// Finds the lowest entry whose index matches either table, so one index resolves whatever version
// produced it. Index 0 and unknown indexes give -1, and FoldStyleWrites then drops the write.
int BorderEntryOf(int index) {
    for (int e = 0; e < BORDER_COUNT; ++e) {
        if (kBorderIndex[e] == index || (kOldBorderIndex[e] != 0 && kOldBorderIndex[e] == index)) {
            return e;
        }
    }
    return -1;
}

// Produces text such as "Borders(7).Weight=" followed by the value converted to a string. When
// that conversion fails, nothing follows the "=". kObjects is indexed by the StyleObject value, so
// its order must follow that enum.
std::string Describe(const StyleWrite& w) {
    static constexpr const char* kObjects[] = {"Borders", "Font", "Range", "Range", "Interior"};
    std::string out = kObjects[static_cast<int>(w.object)];
    if (w.object == StyleObject::kBorder) out += "(" + std::to_string(w.border) + ")";
    out += ".";
    out += PropertyName(w.property);
    out += "=";
    VARIANT text;
    if (!Given(w.value)) {
        out += "(empty)";
    } else if (SUCCEEDED(VariantChangeType(&text, &w.value, VARIANT_ALPHABOOL, VT_BSTR))) {
        out += text.bstrVal.str();
    }
    return out;
}

// Requires version 12 or later, a given value and a value other than 0, so a zero theme colour is
// never written.
bool WritesTheme(int version, const VARIANT& theme) {
    return version >= 12 && Given(theme) && !Is(theme, 0);
}

// For each entry the order is weight, line style, colour index or colour, then theme. With
// bSkipNone, an entry whose style is xlNone is dropped whole, colours included. Before version 8
// the loop starts at BORDER_LEFT and skips the entries that have no old index.
StyleWrites PlanRangeBorders(const CRect& rc, const CBorderSet& borders, BOOL bSkipNone,
                             int version) {
    StyleWrites out;
    for (int e = version >= 8 ? 0 : BORDER_LEFT; e < BORDER_COUNT; ++e) {
        // A single-row range has no inside horizontal border, and a single-column range has no
        // inside vertical one. Those entries are never planned for such ranges.
        if (e == BORDER_INSIDE_HORIZONTAL && rc.top == rc.bottom) continue;
        if (e == BORDER_INSIDE_VERTICAL && rc.left == rc.right) continue;
        const CBorders& b = borders[e];
        if (bSkipNone && Is(b.LineStyle, xlNone)) continue;
        const int index = BorderIndex(e, version);
        if (version >= 8) {
            // The weight is written ahead of the line style here; PlanCellBorders uses the reverse
            // order.
            if (!Is(b.LineStyle, xlNone) && IsWeight(b.Weight)) {
                PutBorder(out, index, StyleProperty::kWeight, b.Weight);
            }
            if (IsLineStyle(b.LineStyle))
                PutBorder(out, index, StyleProperty::kLineStyle, b.LineStyle);
        } else {
            PlanOldLine(out, index, b);
        }
        // A given ColorIndex takes precedence over Color. A ColorIndex of xlNone writes no colour
        // at all, not even Color.
        if (Given(b.ColorIndex)) {
            if (!Is(b.ColorIndex, xlNone)) {
                PutBorder(out, index, StyleProperty::kColorIndex, b.ColorIndex);
            }
        } else if (Given(b.Color)) {
            PutBorder(out, index, StyleProperty::kColor, b.Color);
        }
        PlanTheme(out, StyleObject::kBorder, index, StyleProperty::kThemeColor, b.ThemeColor,
                  version);
    }
    return out;
}

// An entry is planned when it has line data or both colour fields. From version 8 on, either
// LineStyle or Weight counts as line data; before version 8 both must be given.
StyleWrites PlanCellBorders(const CBorderSet& borders, int version) {
    StyleWrites out;
    for (int e = version >= 8 ? BORDER_DIAGONAL_DOWN : BORDER_LEFT; e < BORDER_COUNT; ++e) {
        const CBorders& b = borders[e];
        const bool line = version >= 8 ? Given(b.LineStyle) || Given(b.Weight)
                                       : Given(b.LineStyle) && Given(b.Weight);
        // Both ColorIndex and Color must be given to count as colour, yet only ColorIndex is
        // written below because it takes precedence.
        const bool colour = Given(b.ColorIndex) && Given(b.Color);
        if (!line && !colour) continue;
        const int index = BorderIndex(e, version);
        if (version >= 8) {
            if (IsLineStyle(b.LineStyle))
                PutBorder(out, index, StyleProperty::kLineStyle, b.LineStyle);
            if (!Is(b.LineStyle, xlNone) && IsWeight(b.Weight)) {
                PutBorder(out, index, StyleProperty::kWeight, b.Weight);
            }
        } else {
            PlanOldLine(out, index, b);
        }
        if (Given(b.ColorIndex)) {
            // Unlike PlanRangeBorders, a ColorIndex of xlNone is written here as it stands.
            PutBorder(out, index, StyleProperty::kColorIndex, b.ColorIndex);
        } else if (Given(b.Color)) {
            PutBorder(out, index, StyleProperty::kColor, b.Color);
        }
        PlanTheme(out, StyleObject::kBorder, index, StyleProperty::kThemeColor, b.ThemeColor,
                  version);
    }
    return out;
}

// Writes all twelve properties every time, empty ones included. ApplyWrite treats an empty value
// as a reset to the default, so an unset field clears that part of the cell. Background and
// ThemeColor are left to PlanApplyCellStyle.
StyleWrites PlanCellFont(const CCellFont& f) {
    StyleWrites out;
    const std::pair<StyleProperty, const VARIANT*> values[] = {
        {StyleProperty::kBold, &f.Bold},
        {StyleProperty::kColor, &f.Color},
        {StyleProperty::kFontStyle, &f.FontStyle},
        {StyleProperty::kItalic, &f.Italic},
        {StyleProperty::kName, &f.Name},
        {StyleProperty::kOutlineFont, &f.OutlineFont},
        {StyleProperty::kShadow, &f.Shadow},
        {StyleProperty::kSize, &f.Size},
        {StyleProperty::kStrikethrough, &f.Strikethrough},
        {StyleProperty::kSubscript, &f.Subscript},
        {StyleProperty::kSuperscript, &f.Superscript},
        {StyleProperty::kUnderline, &f.Underline},
    };
    for (const auto& [property, value] : values) Put(out, StyleObject::kFont, 0, property, *value);
    return out;
}

// The four basic properties are always written. From version 8 on, IndentLevel is added only when
// it is given and not 0, and ShrinkToFit is added as it stands.
StyleWrites PlanCellAlignment(const CAlignment& a, int version) {
    StyleWrites out;
    Put(out, StyleObject::kAlignment, 0, StyleProperty::kHorizontalAlignment,
        a.HorizontalAlignment);
    Put(out, StyleObject::kAlignment, 0, StyleProperty::kVerticalAlignment, a.VerticalAlignment);
    Put(out, StyleObject::kAlignment, 0, StyleProperty::kOrientation, a.Orientation);
    Put(out, StyleObject::kAlignment, 0, StyleProperty::kWrapText, a.WrapText);
    if (version >= 8) {
        if (Given(a.IndentLevel) && !Is(a.IndentLevel, 0)) {
            Put(out, StyleObject::kAlignment, 0, StyleProperty::kIndentLevel, a.IndentLevel);
        }
        Put(out, StyleObject::kAlignment, 0, StyleProperty::kShrinkToFit, a.ShrinkToFit);
    }
    return out;
}

// Changes the caller's record: an exact BSTR "General" is replaced by the general-format text that
// StyleRecordOf reports for a cell without a number format, so both directions use the same text.
StyleWrites PlanCellNumberFormat(CFormatNumber& format) {
    if (format.FormatNumber.vt == VT_BSTR && format.FormatNumber.bstrVal.str() == "General") {
        format.FormatNumber = TextVariant("G/標準");
    }
    StyleWrites out;
    Put(out, StyleObject::kNumberFormat, 0, StyleProperty::kNumberFormat, format.FormatNumber);
    return out;
}

namespace {

// Nothing is written before version 12. Theme colours go through WritesTheme, so a zero is
// skipped, but either tint is written whenever it is given, zero included.
void PlanPatternThemes(StyleWrites& out, const CPattern& p, int version) {
    if (version < 12) return;
    PlanTheme(out, StyleObject::kInterior, 0, StyleProperty::kThemeColor, p.ThemeColor, version);
    PlanTheme(out, StyleObject::kInterior, 0, StyleProperty::kPatternThemeColor,
              p.PatternThemeColor, version);
    if (Given(p.TintAndShade)) {
        Put(out, StyleObject::kInterior, 0, StyleProperty::kTintAndShade, p.TintAndShade);
    }
    if (Given(p.PatternTintAndShade)) {
        Put(out, StyleObject::kInterior, 0, StyleProperty::kPatternTintAndShade,
            p.PatternTintAndShade);
    }
}

}  // namespace

// Writes only the given values, so an empty field leaves that part of the interior as it was.
// ColorIndex and PatternColorIndex are never planned.
StyleWrites PlanCellPattern(const CPattern& p, int version) {
    StyleWrites out;
    if (Given(p.Color)) Put(out, StyleObject::kInterior, 0, StyleProperty::kColor, p.Color);
    if (Given(p.Pattern)) Put(out, StyleObject::kInterior, 0, StyleProperty::kPattern, p.Pattern);
    if (Given(p.PatternColor)) {
        Put(out, StyleObject::kInterior, 0, StyleProperty::kPatternColor, p.PatternColor);
    }
    PlanPatternThemes(out, p, version);
    return out;
}

// Sets *equal, when asked, before the early return, so an unchanged style yields an empty list
// with *equal true. Otherwise only the groups that differ from base are planned, each in full.
// Borders are never planned here, and alignment writes IndentLevel and ShrinkToFit whatever the
// version.
StyleWrites PlanApplyCellStyle(const CCellStyle& style, const CCellStyle& base, int version,
                               bool* equal) {
    StyleWrites out;
    if (equal) *equal = style == base;
    if (style == base) return out;
    if (!(style.m_alignment == base.m_alignment)) {
        const CAlignment& a = style.m_alignment;
        const std::pair<StyleProperty, const VARIANT*> values[] = {
            {StyleProperty::kHorizontalAlignment, &a.HorizontalAlignment},
            {StyleProperty::kVerticalAlignment, &a.VerticalAlignment},
            {StyleProperty::kOrientation, &a.Orientation},
            {StyleProperty::kWrapText, &a.WrapText},
            {StyleProperty::kIndentLevel, &a.IndentLevel},
            {StyleProperty::kShrinkToFit, &a.ShrinkToFit},
        };
        for (const auto& [p, v] : values) Put(out, StyleObject::kAlignment, 0, p, *v);
    }
    if (!(style.m_formatNumber == base.m_formatNumber)) {
        Put(out, StyleObject::kNumberFormat, 0, StyleProperty::kNumberFormat,
            style.m_formatNumber.FormatNumber);
    }
    if (!(style.m_font == base.m_font)) {
        const CCellFont& f = style.m_font;
        // The font writes run in this order: Background when given, then the twelve PlanCellFont
        // properties, then the theme colour.
        if (Given(f.Background))
            Put(out, StyleObject::kFont, 0, StyleProperty::kBackground, f.Background);
        StyleWrites font = PlanCellFont(f);
        out.insert(out.end(), font.begin(), font.end());
        PlanTheme(out, StyleObject::kFont, 0, StyleProperty::kThemeColor, f.ThemeColor, version);
    }
    if (!(style.m_pattern == base.m_pattern)) {
        const CPattern& p = style.m_pattern;
        // Unlike PlanCellPattern, the three pattern values are written even when empty, which
        // resets those interior parts.
        Put(out, StyleObject::kInterior, 0, StyleProperty::kColor, p.Color);
        Put(out, StyleObject::kInterior, 0, StyleProperty::kPattern, p.Pattern);
        Put(out, StyleObject::kInterior, 0, StyleProperty::kPatternColor, p.PatternColor);
        PlanPatternThemes(out, p, version);
    }
    return out;
}

// Overwrites every listed field with fixed defaults and clears all nine header, footer, print-area
// and title texts. PrintComments is left alone before version 8.
void DefaultPageSetup(CSheetFmt& fmt, int version) {
    fmt.PaperSize = 9;
    fmt.BlackAndWhite = FALSE;
    fmt.CenterHorizontally = FALSE;
    fmt.CenterVertically = FALSE;
    fmt.Draft = FALSE;
    fmt.PrintGridlines = FALSE;
    fmt.PrintHeadings = FALSE;
    fmt.PrintNotes = FALSE;
    for (std::string* text :
         {&fmt.CenterFooter, &fmt.CenterHeader, &fmt.LeftFooter, &fmt.LeftHeader, &fmt.PrintArea,
          &fmt.PrintTitleColumns, &fmt.PrintTitleRows, &fmt.RightFooter, &fmt.RightHeader}) {
        text->clear();
    }
    fmt.BottomMargin = 71;
    fmt.FooterMargin = 37;
    fmt.HeaderMargin = 37;
    fmt.LeftMargin = 57;
    fmt.RightMargin = 57;
    fmt.TopMargin = 71;
    fmt.FirstPageNumber = xlAutomatic;
    fmt.Order = 1;
    fmt.Orientation = 1;
    if (version >= 8) fmt.PrintComments = xlNone;
    fmt.FitToPagesTall = LongVariant(1);
    fmt.FitToPagesWide = LongVariant(1);
    fmt.Zoom = LongVariant(100);
}

// A path with a '/' must match the full name exactly. A bare name is compared without its
// extension. "Sales.xlsx" and "Sales" both match "/data/Sales.xlsx". A name whose only dot is its
// first character, such as ".data", keeps that dot.
bool BookPathMatches(std::string_view path, std::string_view fullName, bool ignoreCase) {
    auto equal = [ignoreCase](std::string_view a, std::string_view b) {
        return ignoreCase ? EqualsAsciiNoCase(a, b) : a == b;
    };
    if (path.find('/') != std::string_view::npos) return equal(path, fullName);
    // A bare name: the file name of the full name without folder and
    // extension.
    std::string_view file = fullName.substr(fullName.rfind('/') + 1);
    const std::size_t dot = file.rfind('.');
    if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
    std::string_view given = path;
    const std::size_t givenDot = given.rfind('.');
    if (givenDot != std::string_view::npos && givenDot > 0) given = given.substr(0, givenDot);
    return equal(given, file);
}

// bounds holds successive column edges. Each pair gives one width, for column firstCol+i-1. With
// bounds {0,64,130} and firstCol 2 the result is (2,64),(3,66). The subtraction is done in double,
// so a smaller later edge yields a negative width rather than wrapping.
std::vector<std::pair<int, double>> PlanColumnWidths(const std::vector<DWORD>& bounds,
                                                     int firstCol) {
    std::vector<std::pair<int, double>> out;
    for (std::size_t i = 1; i < bounds.size(); ++i) {
        const int col = firstCol + static_cast<int>(i) - 1;
        // Stops at the first column outside the sheet, so a negative firstCol yields an empty
        // list.
        if (col < 0 || col >= wb::kMaxColumns) break;
        out.emplace_back(col, static_cast<double>(bounds[i]) - static_cast<double>(bounds[i - 1]));
    }
    return out;
}

// Tries a number first, then a date, and falls back to text. "2024/1/5" becomes kDate with its
// serial stored in number. "1e3" is a number only if ParseNumber accepts it.
TypedInput ParseData(std::string_view text) {
    TypedInput in;
    if (ParseNumber(text, in.number)) {
        in.kind = TypedInput::kNumber;
    } else if (ParseDate(text, in.number)) {
        in.kind = TypedInput::kDate;
    } else {
        in.kind = TypedInput::kText;
        in.text.assign(text);
    }
    return in;
}

// A lone "=" is not a formula and passes on to ParseData. A leading apostrophe forces text and is
// dropped, so "'123" stores the text "123" and "'" stores empty text.
TypedInput ParseEntry(std::string_view text) {
    TypedInput in;
    if (text.size() > 1 && text.front() == '=') {
        in.kind = TypedInput::kFormula;
        in.text.assign(text);
        return in;
    }
    if (!text.empty() && text.front() == '\'') {
        in.kind = TypedInput::kText;
        in.text.assign(text.substr(1));
        return in;
    }
    return ParseData(text);
}

bool IsPivotLayout(std::string_view entry) {
    return entry.starts_with(kPivotLayoutHead);
}

namespace {
// Tokens of `text` between any of `delims`; runs of delimiters count as one.
std::vector<std::string> Tokens(std::string_view text, std::string_view delims) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Skipping every delimiter first means an empty token is never produced.
        const std::size_t start = text.find_first_not_of(delims, pos);
        if (start == std::string_view::npos) break;
        const std::size_t end = text.find_first_of(delims, start);
        out.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        pos = end == std::string_view::npos ? text.size() : end;
    }
    return out;
}
}  // namespace

PivotLayout ParsePivotLayout(std::string_view text) {
    PivotLayout layout;
    const std::vector<std::string> lines = Tokens(text, "\n");
    auto fields = [&](std::size_t line) {
        return line < lines.size() ? Tokens(lines[line], "\t") : std::vector<std::string>{};
    };
    if (const auto head = fields(0); head.size() > 1) layout.name = head[1];
    layout.rowFields = fields(1);
    layout.columnFields = fields(2);
    layout.dataFields = fields(3);
    layout.pageFields = fields(4);
    // Page fields are kept in the reverse of their listed order, and BuildPivot writes them in
    // that order from the top row.
    std::reverse(layout.pageFields.begin(), layout.pageFields.end());
    const auto chart = fields(5);
    // A first field that atoi cannot read counts as 0, which leaves the chart off.
    layout.chart = !chart.empty() && std::atoi(chart[0].c_str()) != 0;
    if (chart.size() > 1) layout.chartType = std::atoi(chart[1].c_str());
    if (chart.size() > 2) layout.chartTitle = chart[2];
    return layout;
}

}  // namespace sslink
