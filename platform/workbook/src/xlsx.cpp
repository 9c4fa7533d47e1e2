/*
 * Writes a Workbook as an .xlsx package through libxlsxwriter. SaveXlsx makes a private temporary
 * folder and a uniquely named work file beside the target, adds each worksheet and then each chart
 * sheet to a library workbook, and closes it. FormatCache turns the book's style ids into library
 * formats on first use and shares them across sheets; the code tables here map the application's
 * numeric codes to library constants. After closing, the package is read back by PackageIsWhole,
 * synced and renamed over the target, and any failure from then on removes the work file and fills
 * the error message. SaveXlsxBytes runs the same save into a private folder and returns the file's
 * bytes.
 */
#include "workbook/xlsx.h"

#include <fcntl.h>
#include <minizip/unzip.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "settings/atomicfile.h"

namespace wb {

namespace {

// One row of a code table: an application code and the library value it maps to.
template <class K, class V>
struct Pair {
    K from;
    V to;
};

// Scans the table in order and returns the value of the first row whose key matches, so an earlier
// row wins over a later row with the same key. Returns nullopt when no row matches. For example,
// Lookup(kOrientation, -4171) yields 90.
template <class K, class V, std::size_t N>
std::optional<V> Lookup(const Pair<K, V> (&table)[N], K key) {
    for (const auto& p : table) {
        if (p.from == key) return p.to;
    }
    return std::nullopt;
}

// The application's default palette, indexes 1 to 56, as RGB.
constexpr std::uint32_t kPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

// Theme colours 1 to 12 (dark 1, light 1, dark 2, light 2, accents 1 to 6,
// hyperlink, followed hyperlink) of the default theme the package carries.
constexpr std::uint32_t kTheme[12] = {
    0x000000, 0xFFFFFF, 0x1F497D, 0xEEECE1, 0x4F81BD, 0xC0504D,
    0x9BBB59, 0x8064A2, 0x4BACC6, 0xF79646, 0x0000FF, 0x800080,
};

// Line styles with the format's border for a thin (or hairline) line and for
// a medium or thick one.
struct LineKind {
    // The application code that is compared with Border::lineStyle.
    int lineStyle;
    // Used for every weight other than the two heavy ones.
    std::uint8_t thin;
    // Used when the weight is -4138 or 4, the weights that kWeights maps to medium and thick.
    std::uint8_t thick;
};
// StyleCodes lists these keys after a leading 1, the continuous line that BorderType handles
// through kWeights instead. Dotted, double and slant-dash-dot have only one library style, so both
// columns hold the same value.
constexpr LineKind kLineStyles[] = {
    {-4115, LXW_BORDER_DASHED, LXW_BORDER_MEDIUM_DASHED},
    {4, LXW_BORDER_DASH_DOT, LXW_BORDER_MEDIUM_DASH_DOT},
    {5, LXW_BORDER_DASH_DOT_DOT, LXW_BORDER_MEDIUM_DASH_DOT_DOT},
    {-4118, LXW_BORDER_DOTTED, LXW_BORDER_DOTTED},
    {-4119, LXW_BORDER_DOUBLE, LXW_BORDER_DOUBLE},
    {13, LXW_BORDER_SLANT_DASH_DOT, LXW_BORDER_SLANT_DASH_DOT},
};
// Continuous lines by weight.
constexpr Pair<int, std::uint8_t> kWeights[] = {
    {1, LXW_BORDER_HAIR},
    {2, LXW_BORDER_THIN},
    {-4138, LXW_BORDER_MEDIUM},
    {4, LXW_BORDER_THICK},
};
// Code 1 maps to LXW_ALIGN_NONE, which Make skips, so the cell keeps its default alignment.
constexpr Pair<int, std::uint8_t> kHorizontal[] = {
    {1, LXW_ALIGN_NONE},          {-4131, LXW_ALIGN_LEFT},
    {-4108, LXW_ALIGN_CENTER},    {-4152, LXW_ALIGN_RIGHT},
    {5, LXW_ALIGN_FILL},          {-4130, LXW_ALIGN_JUSTIFY},
    {7, LXW_ALIGN_CENTER_ACROSS}, {-4117, LXW_ALIGN_DISTRIBUTED},
};
// Some codes also appear in kHorizontal. The two tables are read for different fields, and
// format_set_align tells horizontal from vertical by the constant it receives.
constexpr Pair<int, std::uint8_t> kVertical[] = {
    {-4160, LXW_ALIGN_VERTICAL_TOP},         {-4108, LXW_ALIGN_VERTICAL_CENTER},
    {-4107, LXW_ALIGN_VERTICAL_BOTTOM},      {-4130, LXW_ALIGN_VERTICAL_JUSTIFY},
    {-4117, LXW_ALIGN_VERTICAL_DISTRIBUTED},
};
// Orientation codes; other values are degrees.
constexpr Pair<int, std::int16_t> kOrientation[] = {
    {-4128, 0},    // horizontal
    {-4166, 270},  // vertical (stacked letters)
    {-4171, 90},   // upward
    {-4170, -90},  // downward
};
// The none code maps to LXW_UNDERLINE_NONE, which Make treats like an absent underline.
constexpr Pair<int, std::uint8_t> kUnderline[] = {
    {-4142, LXW_UNDERLINE_NONE},          {2, LXW_UNDERLINE_SINGLE},
    {-4119, LXW_UNDERLINE_DOUBLE},        {4, LXW_UNDERLINE_SINGLE_ACCOUNTING},
    {5, LXW_UNDERLINE_DOUBLE_ACCOUNTING},
};
// Two codes map to solid. The none code makes Make write no fill, even when an interior colour is
// set.
constexpr Pair<int, std::uint8_t> kPatterns[] = {
    {-4142, LXW_PATTERN_NONE},
    {1, LXW_PATTERN_SOLID},
    {-4105, LXW_PATTERN_SOLID},
    {-4125, LXW_PATTERN_MEDIUM_GRAY},
    {-4126, LXW_PATTERN_DARK_GRAY},
    {-4124, LXW_PATTERN_LIGHT_GRAY},
    {-4128, LXW_PATTERN_DARK_HORIZONTAL},
    {-4166, LXW_PATTERN_DARK_VERTICAL},
    {-4121, LXW_PATTERN_DARK_DOWN},
    {-4162, LXW_PATTERN_DARK_UP},
    {9, LXW_PATTERN_DARK_GRID},
    {10, LXW_PATTERN_DARK_TRELLIS},
    {11, LXW_PATTERN_LIGHT_HORIZONTAL},
    {12, LXW_PATTERN_LIGHT_VERTICAL},
    {13, LXW_PATTERN_LIGHT_DOWN},
    {14, LXW_PATTERN_LIGHT_UP},
    {15, LXW_PATTERN_LIGHT_GRID},
    {16, LXW_PATTERN_LIGHT_TRELLIS},
    {17, LXW_PATTERN_GRAY_125},
    {18, LXW_PATTERN_GRAY_0625},
};
// Chart types by the application's code.
constexpr Pair<int, std::uint8_t> kChartTypes[] = {
    {51, LXW_CHART_COLUMN},
    {52, LXW_CHART_COLUMN_STACKED},
    {53, LXW_CHART_COLUMN_STACKED_PERCENT},
    {57, LXW_CHART_BAR},
    {58, LXW_CHART_BAR_STACKED},
    {59, LXW_CHART_BAR_STACKED_PERCENT},
    {4, LXW_CHART_LINE},
    {65, LXW_CHART_LINE},
    {1, LXW_CHART_AREA},
    {76, LXW_CHART_AREA_STACKED},
    {77, LXW_CHART_AREA_STACKED_PERCENT},
    {5, LXW_CHART_PIE},
    {-4120, LXW_CHART_DOUGHNUT},
    {-4169, LXW_CHART_SCATTER},
    {74, LXW_CHART_SCATTER_SMOOTH_WITH_MARKERS},
    {-4151, LXW_CHART_RADAR},
};
// The general number format under both of its names: the format's own
// format 0.
constexpr const char* kGeneralFormats[] = {"General", "G/標準"};

// Page setup measures margins in points and the library takes inches, so a 72-point margin becomes
// 1.0.
constexpr double kPointsPerInch = 72.0;

// Any other RGB value passes through unchanged; for example, 0xFF0000 stays 0xFF0000.
lxw_color_t LxwColor(std::uint32_t rgb) {
    // The library reads 0 as "no colour"; black has its own code.
    return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : rgb;
}

// A colour from an index, else a BGR value, else a theme colour.
std::optional<std::uint32_t> PickColor(const std::optional<int>& index,
                                       const std::optional<std::int32_t>& bgr,
                                       const std::optional<int>& theme) {
    // An index that names a palette entry wins outright. The none and automatic indexes end the
    // search with no colour, even when a BGR or theme value is present. Any other out-of-range
    // index falls through to the BGR value.
    if (index) {
        if (auto rgb = RgbOfColorIndex(*index)) return rgb;
        if (*index == kXlNone || *index == kXlAutomatic) return std::nullopt;
    }
    // A BGR value that is negative or wider than 24 bits falls through to the theme colour.
    if (bgr) {
        if (auto rgb = RgbOfColor(*bgr)) return rgb;
    }
    // A theme number outside 1 to 12 also gives nullopt.
    if (theme) return RgbOfThemeColor(*theme);
    return std::nullopt;
}

// Chooses the library border style for one edge. An explicit none style, or neither a style nor a
// weight, means no border. A missing weight counts as 2, which is thin in kWeights. A missing
// style or style 1 is a continuous line chosen by weight, with unknown weights falling back to
// thin. Other styles go through kLineStyles; for example, style 4 with weight -4138 gives
// LXW_BORDER_MEDIUM_DASH_DOT. An unknown style gives no border.
std::uint8_t BorderType(const Border& b) {
    if (b.lineStyle && *b.lineStyle == kXlNone) return LXW_BORDER_NONE;
    if (!b.lineStyle && !b.weight) return LXW_BORDER_NONE;
    const int weight = b.weight.value_or(2);
    if (!b.lineStyle || *b.lineStyle == 1) {
        return Lookup(kWeights, weight).value_or(LXW_BORDER_THIN);
    }
    for (const LineKind& k : kLineStyles) {
        if (k.lineStyle == *b.lineStyle) return weight == -4138 || weight == 4 ? k.thick : k.thin;
    }
    return LXW_BORDER_NONE;
}

// Builds at most one library format per style id for one workbook. The formats are created through
// book_, so the cache is only meaningful while that workbook is open. pool_ is held by reference
// and must outlive the cache.
class FormatCache {
  public:
    FormatCache(lxw_workbook* book, const StylePool& pool) : book_(book), pool_(pool) {}

    // Id 0 means no style and yields nullptr, so unstyled cells pass no format. Any other id is
    // resolved through pool_ on first use, and later calls return the same pointer.
    lxw_format* Get(std::uint32_t id) {
        if (id == 0) return nullptr;
        auto it = formats_.find(id);
        if (it != formats_.end()) return it->second;
        lxw_format* f = Make(pool_.Get(id));
        formats_.emplace(id, f);
        return f;
    }

  private:
    // Applies each attribute the Style sets to a new format. Attributes that are absent, false,
    // out of range or mapped to a library "none" value leave the format's default.
    lxw_format* Make(const Style& s) {
        lxw_format* f = workbook_add_format(book_);
        // Edges.
        using Setter = void (*)(lxw_format*, uint8_t);
        using ColorSetter = void (*)(lxw_format*, lxw_color_t);
        // Pairs each edge's index in Style::borders with the library setters for its line and its
        // colour, so that one loop handles all four edges.
        const struct {
            int entry;
            Setter style;
            ColorSetter color;
        } edges[] = {
            {kEdgeLeft, format_set_left, format_set_left_color},
            {kEdgeTop, format_set_top, format_set_top_color},
            {kEdgeBottom, format_set_bottom, format_set_bottom_color},
            {kEdgeRight, format_set_right, format_set_right_color},
        };
        for (const auto& e : edges) {
            const Border& b = s.borders[e.entry];
            const std::uint8_t type = BorderType(b);
            // An edge without a line gets no colour either.
            if (type == LXW_BORDER_NONE) continue;
            e.style(f, type);
            if (auto rgb = PickColor(b.colorIndex, b.color, b.themeColor))
                e.color(f, LxwColor(*rgb));
        }
        const Border& down = s.borders[kDiagonalDown];
        const Border& up = s.borders[kDiagonalUp];
        const std::uint8_t downType = BorderType(down);
        const std::uint8_t upType = BorderType(up);
        if (downType != LXW_BORDER_NONE || upType != LXW_BORDER_NONE) {
            // One line style serves both diagonals in the format.
            const Border& line = downType != LXW_BORDER_NONE ? down : up;
            // When both diagonals are present the type is UP_DOWN, and the down diagonal's style
            // and colour serve both. For example, a dashed down line with no up line gives DOWN
            // with the dashed style.
            format_set_diag_type(f, downType != LXW_BORDER_NONE && upType != LXW_BORDER_NONE
                                        ? LXW_DIAGONAL_BORDER_UP_DOWN
                                    : downType != LXW_BORDER_NONE ? LXW_DIAGONAL_BORDER_DOWN
                                                                  : LXW_DIAGONAL_BORDER_UP);
            format_set_diag_border(f, BorderType(line));
            if (auto rgb = PickColor(line.colorIndex, line.color, line.themeColor)) {
                format_set_diag_color(f, LxwColor(*rgb));
            }
        }
        // Font.
        const Font& font = s.font;
        // An empty font name keeps the default font, and a size of zero or less is ignored.
        if (font.name && !font.name->empty()) format_set_font_name(f, font.name->c_str());
        if (font.size && *font.size > 0) format_set_font_size(f, *font.size);
        if (font.bold.value_or(false)) format_set_bold(f);
        if (font.italic.value_or(false)) format_set_italic(f);
        if (font.underline) {
            // Unknown underline codes and the none code set nothing.
            if (auto u = Lookup(kUnderline, *font.underline); u && *u != LXW_UNDERLINE_NONE) {
                format_set_underline(f, *u);
            }
        }
        if (font.strikethrough.value_or(false)) format_set_font_strikeout(f);
        // Superscript wins when both flags are set, because the format holds a single script
        // setting.
        if (font.superscript.value_or(false)) {
            format_set_font_script(f, LXW_FONT_SUPERSCRIPT);
        } else if (font.subscript.value_or(false)) {
            format_set_font_script(f, LXW_FONT_SUBSCRIPT);
        }
        if (font.outline.value_or(false)) format_set_font_outline(f);
        if (font.shadow.value_or(false)) format_set_font_shadow(f);
        if (auto rgb = PickColor(font.colorIndex, font.color, font.themeColor)) {
            format_set_font_color(f, LxwColor(*rgb));
        }
        // Alignment.
        const Alignment& a = s.alignment;
        if (a.horizontal) {
            if (auto h = Lookup(kHorizontal, *a.horizontal); h && *h != LXW_ALIGN_NONE) {
                format_set_align(f, *h);
            }
        }
        // Vertical alignment goes through the same call as horizontal alignment, so both can be
        // set on one format.
        if (a.vertical) {
            if (auto v = Lookup(kVertical, *a.vertical)) format_set_align(f, *v);
        }
        if (a.orientation) {
            // Named orientation codes map through kOrientation. Any other value from -90 to 90 is
            // taken as degrees, so 45 stays 45, while 120 is dropped. An angle of 0 is horizontal
            // and sets nothing.
            std::optional<std::int16_t> angle = Lookup(kOrientation, *a.orientation);
            if (!angle && *a.orientation >= -90 && *a.orientation <= 90) {
                angle = static_cast<std::int16_t>(*a.orientation);
            }
            if (angle && *angle != 0) format_set_rotation(f, *angle);
        }
        if (a.wrapText.value_or(false)) format_set_text_wrap(f);
        // Indent levels above 15 are dropped rather than clamped.
        if (a.indentLevel && *a.indentLevel > 0 && *a.indentLevel <= 15) {
            format_set_indent(f, static_cast<std::uint8_t>(*a.indentLevel));
        }
        if (a.shrinkToFit.value_or(false)) format_set_shrink(f);
        // Number format.
        if (s.numberFormat && !s.numberFormat->empty() &&
            std::none_of(std::begin(kGeneralFormats), std::end(kGeneralFormats),
                         [&](const char* g) { return *s.numberFormat == g; })) {
            // Both names of the general format are skipped, because a format's default number
            // format is already general.
            format_set_num_format(f, s.numberFormat->c_str());
        }
        // Interior: the colour is the background of the pattern, the pattern
        // colour its foreground; a colour without a pattern fills solid.
        const Interior& in = s.interior;
        // A pattern code missing from kPatterns leaves pattern empty, so a set colour then falls
        // back to a solid fill.
        std::optional<std::uint8_t> pattern;
        if (in.pattern) pattern = Lookup(kPatterns, *in.pattern);
        const auto back = PickColor(in.colorIndex, in.color, in.themeColor);
        if (!pattern && back) pattern = LXW_PATTERN_SOLID;
        // With no pattern and no colour, or with the none pattern, the cell gets no fill and its
        // pattern colour is ignored.
        if (pattern && *pattern != LXW_PATTERN_NONE) {
            format_set_pattern(f, *pattern);
            if (back) format_set_bg_color(f, LxwColor(*back));
            // The pattern colour has no theme form here, so only its index or BGR value counts.
            if (auto fore = PickColor(in.patternColorIndex, in.patternColor, std::nullopt)) {
                format_set_fg_color(f, LxwColor(*fore));
            }
        }
        return f;
    }

    lxw_workbook* book_;
    const StylePool& pool_;
    // Style id to format. Because a hit returns the same pointer, every cell that shares a style
    // shares one library format.
    std::unordered_map<std::uint32_t, lxw_format*> formats_;
};

// "_xHHHH_" in text is the format's escape of a character: a literal one
// keeps its underscore escaped so that it reads back as written.
std::string EscapeLiteralEscapes(std::string_view text) {
    std::string out;
    std::size_t start = 0;
    bool escaped = false;
    // Each match is "_x", four hex digits and "_". The text before the match is copied and
    // "_x005F" is inserted, so the original underscore reads back literally. start then points at
    // that underscore, and the next copy includes it. For example, "a_x0041_b" becomes
    // "a_x005F_x0041_b".
    for (std::size_t i = text.find("_x"); i != std::string_view::npos; i = text.find("_x", i + 1)) {
        // A match too close to the end, or one without the closing underscore, is left as it is.
        if (i + 7 > text.size() || text[i + 6] != '_') continue;
        const bool hex = std::all_of(text.begin() + i + 2, text.begin() + i + 6, [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c));
        });
        if (!hex) continue;
        out.append(text.substr(start, i - start));
        out += "_x005F";
        start = i;
        escaped = true;
    }
    // Text with no escape-shaped run is returned as given.
    if (!escaped) return std::string(text);
    out.append(text.substr(start));
    return out;
}

// Accepts "first:last" or a single row, which sets first and last to the same value. The a.empty()
// and b.empty() checks require that nothing is left of each part after parsing it. A reversed
// range such as "5:3" fails.
bool ParseRows(std::string_view t, int& first, int& last) {
    const std::size_t colon = t.find(':');
    std::string_view a = t.substr(0, colon);
    std::string_view b = colon == std::string_view::npos ? a : t.substr(colon + 1);
    return ParseRowNumber(a, first) && a.empty() && ParseRowNumber(b, last) && b.empty() &&
           first <= last;
}

// Works like ParseRows, with column names in place of row numbers.
bool ParseColumns(std::string_view t, int& first, int& last) {
    const std::size_t colon = t.find(':');
    std::string_view a = t.substr(0, colon);
    std::string_view b = colon == std::string_view::npos ? a : t.substr(colon + 1);
    return ParseColumnName(a, first) && a.empty() && ParseColumnName(b, last) && b.empty() &&
           first <= last;
}

// Joins the three sections with the &L, &C and &R codes and omits empty ones, so three empty
// sections give an empty string. For example, left "A" and right "B" give "&LA&RB".
std::string HeaderText(const std::string& l, const std::string& c, const std::string& r) {
    std::string out;
    if (!l.empty()) out += "&L" + l;
    if (!c.empty()) out += "&C" + c;
    if (!r.empty()) out += "&R" + r;
    return out;
}

void WriteSetup(lxw_worksheet* ws, const PageSetup& p) {
    // Only paper codes that fit the library's byte-sized field are passed; any other code keeps
    // the default paper.
    if (p.paperSize > 0 && p.paperSize < 256) {
        worksheet_set_paper(ws, static_cast<std::uint8_t>(p.paperSize));
    }
    // Orientation 2 selects landscape, and every other value leaves the page in portrait.
    if (p.orientation == 2) worksheet_set_landscape(ws);
    worksheet_set_margins(ws, p.leftMargin / kPointsPerInch, p.rightMargin / kPointsPerInch,
                          p.topMargin / kPointsPerInch, p.bottomMargin / kPointsPerInch);
    // Header and footer margins go through the option structs, in inches like the page margins.
    lxw_header_footer_options header{};
    header.margin = p.headerMargin / kPointsPerInch;
    lxw_header_footer_options footer{};
    footer.margin = p.footerMargin / kPointsPerInch;
    // The library refuses a header or footer over the format's 255
    // characters; the page is then printed without it.
    worksheet_set_header_opt(ws, HeaderText(p.leftHeader, p.centerHeader, p.rightHeader).c_str(),
                             &header);
    worksheet_set_footer_opt(ws, HeaderText(p.leftFooter, p.centerFooter, p.rightFooter).c_str(),
                             &footer);
    if (p.centerHorizontally) worksheet_center_horizontally(ws);
    if (p.centerVertically) worksheet_center_vertically(ws);
    if (p.printGridlines) worksheet_gridlines(ws, LXW_SHOW_ALL_GRIDLINES);
    if (p.printHeadings) worksheet_print_row_col_headers(ws);
    // A first page number that is automatic or out of range keeps the default numbering.
    if (p.firstPageNumber != kXlAutomatic && p.firstPageNumber > 0 && p.firstPageNumber <= 0xFFFF) {
        worksheet_set_start_page(ws, static_cast<std::uint16_t>(p.firstPageNumber));
    }
    if (p.order == 2) worksheet_print_across(ws);
    // Without a zoom, the page is fitted to the given number of pages wide and tall, each clamped
    // to 0..65535, with 0 when unset. A zoom of 100, or one outside 10 to 400, leaves the print
    // scale unchanged.
    if (!p.zoom) {
        worksheet_fit_to_pages(
            ws, static_cast<std::uint16_t>(std::clamp(p.fitToPagesWide.value_or(0), 0, 0xFFFF)),
            static_cast<std::uint16_t>(std::clamp(p.fitToPagesTall.value_or(0), 0, 0xFFFF)));
    } else if (*p.zoom != 100 && *p.zoom >= 10 && *p.zoom <= 400) {
        worksheet_set_print_scale(ws, static_cast<std::uint16_t>(*p.zoom));
    }
    CellRect area;
    // An unparsable print area is ignored, and so are unparsable title rows or columns below.
    if (!p.printArea.empty() && ParseRange(p.printArea, area)) {
        worksheet_print_area(ws, area.top, area.left, area.bottom, area.right);
    }
    // first and last are reused for the title columns, and each parse writes them before they are
    // used.
    int first = 0;
    int last = 0;
    if (!p.printTitleRows.empty() && ParseRows(p.printTitleRows, first, last)) {
        worksheet_repeat_rows(ws, first, last);
    }
    if (!p.printTitleColumns.empty() && ParseColumns(p.printTitleColumns, first, last)) {
        worksheet_repeat_columns(ws, static_cast<lxw_col_t>(first), static_cast<lxw_col_t>(last));
    }
}

// Thrown by the writers to abort a save. SaveXlsx catches it and puts reason into its error
// message.
struct SaveError {
    std::string reason;
};

// Turns a library error into a SaveError that reads "what: library message".
void Check(lxw_error e, const char* what) {
    if (e != LXW_NO_ERROR) throw SaveError{std::string(what) + ": " + lxw_strerror(e)};
}

// Empty text becomes a formatted blank, or nothing at all when there is no format, so no empty
// string cell is ever written. Non-empty text is escaped first so that literal "_xHHHH_" runs
// survive.
void WriteText(lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, const std::string& text,
               lxw_format* f) {
    if (text.empty()) {
        if (f) Check(worksheet_write_blank(ws, r, c, f), "blank");
    } else {
        Check(worksheet_write_string(ws, r, c, EscapeLiteralEscapes(text).c_str(), f), "text");
    }
}

// Rows and columns are cast to the library's unsigned types; the callers here pass indexes that
// start at 0.
void WriteCell(lxw_worksheet* ws, int row, int col, const Cell& cell, lxw_format* f) {
    const auto r = static_cast<lxw_row_t>(row);
    const auto c = static_cast<lxw_col_t>(col);
    switch (cell.type) {
        case CellType::kEmpty:
            if (f) Check(worksheet_write_blank(ws, r, c, f), "blank");
            break;
        case CellType::kNumber:
            Check(worksheet_write_number(ws, r, c, cell.number, f), "number");
            break;
        case CellType::kText:
            WriteText(ws, r, c, cell.text, f);
            break;
        case CellType::kFormula:
            // The library stores only numbers as a formula's result, and
            // readers that do not recalculate would show a text formula as 0:
            // one quoted text goes as the text it shows.
            if (auto text = QuotedTextOfFormula(cell.text)) {
                WriteText(ws, r, c, *text, f);
            } else {
                // Every other formula is stored with cell.number as its cached result.
                Check(worksheet_write_formula_num(ws, r, c, cell.text.c_str(), f, cell.number),
                      "formula");
            }
            break;
        case CellType::kBoolean:
            // Any nonzero number is written as true.
            Check(worksheet_write_boolean(ws, r, c, cell.number != 0, f), "boolean");
            break;
    }
}

// A chart sheet; a type the library cannot draw keeps the default columns.
void WriteChartSheet(lxw_workbook* book, const ChartSheet& c) {
    // An unknown chart type becomes a plain column chart. Each series takes its values from its
    // own rectangle in the source sheet, and all series share one category rectangle. A series
    // name comes from the top-left cell of its name rectangle, and series beyond the end of
    // seriesNames get no name.
    lxw_chartsheet* cs = workbook_add_chartsheet(book, c.name.c_str());
    lxw_chart* chart =
        workbook_add_chart(book, Lookup(kChartTypes, c.type).value_or(LXW_CHART_COLUMN));
    // A null sheet or chart aborts the save through SaveError.
    if (!cs || !chart) throw SaveError{"chart sheet " + c.name};
    for (std::size_t i = 0; i < c.series.size(); ++i) {
        lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
        if (!series) throw SaveError{"chart sheet " + c.name};
        const CellRect& v = c.series[i];
        const CellRect& k = c.categories;
        chart_series_set_categories(series, c.source.c_str(), k.top, static_cast<lxw_col_t>(k.left),
                                    k.bottom, static_cast<lxw_col_t>(k.right));
        chart_series_set_values(series, c.source.c_str(), v.top, static_cast<lxw_col_t>(v.left),
                                v.bottom, static_cast<lxw_col_t>(v.right));
        if (i < c.seriesNames.size()) {
            const CellRect& n = c.seriesNames[i];
            chart_series_set_name_range(series, c.source.c_str(), n.top,
                                        static_cast<lxw_col_t>(n.left));
        }
    }
    if (!c.title.empty()) {
        chart_title_set_name(chart, c.title.c_str());
        // A title size of zero or less keeps the library's default title font.
        if (c.titleSize > 0) {
            lxw_chart_font font{};
            font.size = c.titleSize;
            chart_title_set_name_font(chart, &font);
        }
    }
    // The chart is attached last, after every series and the title are set.
    Check(chartsheet_set_chart(cs, chart), "chart");
}

// Writes one worksheet in a fixed order: column settings, page setup and page breaks first, then
// cells row by row, with each merge and table added when its last row is reached. The selection
// and activation come at the end.
void WriteSheet(lxw_workbook* book, FormatCache& formats, const Worksheet& sheet,
                const Workbook& wbk) {
    lxw_worksheet* ws = workbook_add_worksheet(book, sheet.Name().c_str());
    if (!ws) throw SaveError{"sheet " + sheet.Name()};
    // Columns first: the package lists them before the rows.
    std::vector<int> cols;
    // Lists columns that have a width, plus hidden columns without one. The width check keeps a
    // hidden column that has a width from being listed a second time.
    for (const auto& [col, width] : sheet.Widths()) cols.push_back(col);
    for (std::size_t c = 0; c < sheet.Hidden().size(); ++c) {
        if (sheet.Hidden()[c] && !sheet.ColumnWidth(static_cast<int>(c))) {
            cols.push_back(static_cast<int>(c));
        }
    }
    std::sort(cols.begin(), cols.end());
    for (int col : cols) {
        lxw_row_col_options opt{};
        opt.hidden = sheet.ColumnHidden(col) ? 1 : 0;
        // A hidden column without a width gets the library's default width, and a negative width
        // is raised to 0.
        const double width = sheet.ColumnWidth(col).value_or(LXW_DEF_COL_WIDTH);
        Check(worksheet_set_column_opt(ws, static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col),
                                       std::max(0.0, width), nullptr, &opt),
              "column");
    }
    WriteSetup(ws, sheet.Setup());
    if (!sheet.PageBreaks().empty()) {
        // The library reads the break list up to a terminating 0, so a zero is appended.
        std::vector<lxw_row_t> breaks(sheet.PageBreaks().begin(), sheet.PageBreaks().end());
        breaks.push_back(0);
        Check(worksheet_set_h_pagebreaks(ws, breaks.data()), "page breaks");
    }
    // Merges and tables are recorded once their last row is reached; their
    // cells are written by the row loop, which comes after.
    std::vector<CellRect> merges = sheet.Merges();
    // Sorting merges and tables by bottom row lets flushUpTo walk each list with a single index.
    std::sort(merges.begin(), merges.end(),
              [](const CellRect& a, const CellRect& b) { return a.bottom < b.bottom; });
    std::vector<Table> tables = sheet.Tables();
    std::sort(tables.begin(), tables.end(),
              [](const Table& a, const Table& b) { return a.range.bottom < b.range.bottom; });
    std::size_t nextMerge = 0;
    std::size_t nextTable = 0;
    // Format of the cell at (col, row), or no format when that cell does not exist.
    auto cellFormat = [&](int col, int row) {
        const Cell* cell = sheet.Find(col, row);
        return formats.Get(cell ? cell->style : 0);
    };
    // Adds every pending merge and table whose bottom row is at or above row. It runs before each
    // row's cells are written, so a merge over rows 2 to 4 is added just before row 4's cells.
    auto flushUpTo = [&](int row) {
        for (; nextMerge < merges.size() && merges[nextMerge].bottom <= row; ++nextMerge) {
            const CellRect& m = merges[nextMerge];
            // The merge carries the top-left cell's format and empty text; the row loop writes the
            // cells' values afterwards.
            Check(worksheet_merge_range(ws, m.top, m.left, m.bottom, m.right, "",
                                        cellFormat(m.left, m.top)),
                  "merge");
        }
        for (; nextTable < tables.size() && tables[nextTable].range.bottom <= row; ++nextTable) {
            const Table& t = tables[nextTable];
            std::vector<std::string> headers;
            for (int c = t.range.left; c <= t.range.right; ++c) {
                const Cell* cell = sheet.Find(c, t.range.top);
                std::string h = cell && cell->type == CellType::kText ? cell->text
                                : cell && cell->type == CellType::kNumber
                                    ? std::to_string(cell->number)
                                    : "";
                // Numbers become text through std::to_string, so 3 becomes "3.000000". A header
                // cell that is empty, missing, or neither text nor number is named from its
                // 1-based position in the table.
                if (h.empty()) h = "列" + std::to_string(c - t.range.left + 1);
                // Column names of a table are unique.
                const std::string base = h;
                // A duplicate gets a counter appended: a second "Name" becomes "Name2", and a
                // third becomes "Name3".
                for (int n = 2; std::find(headers.begin(), headers.end(), h) != headers.end();
                     ++n) {
                    h = base + std::to_string(n);
                }
                headers.push_back(std::move(h));
            }
            // The options hold raw pointers into headers, columns, list and name, so all four must
            // stay alive until worksheet_add_table returns. list ends with nullptr as its
            // terminator.
            std::vector<lxw_table_column> columns(headers.size());
            std::vector<lxw_table_column*> list;
            for (std::size_t i = 0; i < headers.size(); ++i) {
                columns[i].header = headers[i].data();
                // The library writes the header cells again: with their own
                // format.
                columns[i].header_format =
                    cellFormat(t.range.left + static_cast<int>(i), t.range.top);
                list.push_back(&columns[i]);
            }
            list.push_back(nullptr);
            lxw_table_options opt{};
            std::string name = t.name;
            opt.name = name.data();
            opt.columns = list.data();
            Check(worksheet_add_table(ws, t.range.top, static_cast<lxw_col_t>(t.range.left),
                                      t.range.bottom, static_cast<lxw_col_t>(t.range.right), &opt),
                  "table");
        }
    };
    // Only cells inside each row's vector are visited. Empty cells without a style are skipped, so
    // they produce no cell entry.
    for (int row = 0; row < sheet.RowCount(); ++row) {
        flushUpTo(row);
        const auto& cells = sheet.Row(row);
        for (int col = 0; col < static_cast<int>(cells.size()); ++col) {
            const Cell& cell = cells[col];
            if (cell.type == CellType::kEmpty && cell.style == 0) continue;
            WriteCell(ws, row, col, cell, formats.Get(cell.style));
        }
    }
    // Flushing with kMaxRows adds any merges or tables whose last row lies past the last written
    // row.
    flushUpTo(kMaxRows);
    const CellRect& sel = sheet.Selection();
    worksheet_set_selection(ws, sel.top, static_cast<lxw_col_t>(sel.left), sel.bottom,
                            static_cast<lxw_col_t>(sel.right));
    // The sheet is activated when it is the book's active sheet, matched by address.
    if (wbk.ActiveSheet() >= 0 && &wbk.Sheet(wbk.ActiveSheet()) == &sheet) worksheet_activate(ws);
}

// A private folder for the library's temporaries, removed with its contents.
class PrivateFolder {
  public:
    // Uses TMPDIR when it is set and non-empty, and /tmp otherwise. On failure path_ stays empty
    // and errno keeps mkdtemp's reason, which the callers report.
    PrivateFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vantor-xlsx-XXXXXX";
        if (::mkdtemp(pattern.data())) path_ = pattern;  // mkdtemp makes it 0700
    }
    // Errors during removal are ignored.
    ~PrivateFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// Where the root element of an XML text's head starts; npos when none.
std::size_t RootStart(std::string_view head) {
    // Skips declarations, processing instructions and comments, which start with "<?" or "<!". A
    // "<" as the last character of head gives npos.
    for (std::size_t i = head.find('<'); i != std::string_view::npos; i = head.find('<', i + 1)) {
        if (i + 1 < head.size() && head[i + 1] != '?' && head[i + 1] != '!') return i;
    }
    return std::string_view::npos;
}

// Every part of the package at path reads back with its checksum and, where
// it is XML, ends with its root element. The library does not notice when
// its temporaries cannot be written (a full disk): it packs the part as far
// as it got and reports success.
bool PackageIsWhole(const std::string& path) {
    unzFile zip = unzOpen64(path.c_str());
    if (!zip) return false;
    // Only the first 4 KB and the last 512 bytes of each part are kept, which is enough to find
    // the root element's name and its closing tag.
    constexpr std::size_t kHead = 4096;
    constexpr std::size_t kTail = 512;
    std::vector<char> buf(1 << 16);
    int more = unzGoToFirstFile(zip);
    bool whole = more == UNZ_OK;
    // The walk stops at the first failing part. whole starts false when the archive has no first
    // entry.
    for (; whole && more == UNZ_OK; more = unzGoToNextFile(zip)) {
        char name[512];
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
                UNZ_OK ||
            unzOpenCurrentFile(zip) != UNZ_OK) {
            whole = false;
            break;
        }
        std::string head;
        std::string tail;
        int n = 0;
        while ((n = unzReadCurrentFile(zip, buf.data(), static_cast<unsigned>(buf.size()))) > 0) {
            const std::string_view got(buf.data(), static_cast<std::size_t>(n));
            if (head.size() < kHead) head.append(got.substr(0, kHead - head.size()));
            // tail keeps the last kTail bytes across chunks: a full chunk replaces it, and a
            // shorter chunk is appended and then trimmed from the front.
            if (got.size() >= kTail) {
                tail.assign(got.substr(got.size() - kTail));
            } else {
                tail.append(got);
                if (tail.size() > kTail) tail.erase(0, tail.size() - kTail);
            }
        }
        // Closing checks the part's checksum once all of it was read.
        if (unzCloseCurrentFile(zip) != UNZ_OK || n < 0) whole = false;
        const std::string_view entry(name);
        // Only .xml and .rels parts get the end check; every other part passes on its checksum
        // alone.
        const bool xml = entry.ends_with(".xml") || entry.ends_with(".rels");
        if (whole && xml) {
            std::string_view rest(tail);
            while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) {
                rest.remove_suffix(1);
            }
            const std::size_t start = RootStart(head);
            const std::size_t nameEnd = head.find_first_of(" \t\r\n/>", start);
            if (start == std::string::npos || nameEnd == std::string::npos) {
                whole = false;
            } else {
                // For example, a head of "<?xml ...?><worksheet xmlns=...>" gives the close tag
                // "</worksheet>".
                const std::string close = "</" + head.substr(start + 1, nameEnd - start - 1) + ">";
                // A root without content closes itself and ends the text.
                const bool alone = head.find('<', start + 1) == std::string::npos;
                whole = rest.ends_with(close) || (alone && rest.ends_with("/>"));
            }
        }
    }
    unzClose(zip);
    // The result is also false unless the walk reached the end of the file list normally.
    return whole && more == UNZ_END_OF_LIST_OF_FILE;
}

// Names the work file beside the target, such as "book.xlsx.tmp.1234.56789", so the final rename
// stays within the target's folder. The process id and a per-thread random number keep concurrent
// saves apart, and O_EXCL in SaveXlsx catches any clash that remains.
std::string WorkFileName(const std::filesystem::path& target) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    std::filesystem::path work = target;
    work += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(rng() % 1000000007ULL);
    return work.string();
}

}  // namespace

// Swaps the first and third bytes, so BGR 0x0000FF becomes RGB 0xFF0000. Negative values and
// values wider than 24 bits give nullopt.
std::optional<std::uint32_t> RgbOfColor(std::int32_t bgr) {
    if (bgr < 0 || bgr > 0xFFFFFF) return std::nullopt;
    const auto v = static_cast<std::uint32_t>(bgr);
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

// The index is 1-based: 1 gives the first palette entry, and 0 or anything past 56 gives nullopt.
std::optional<std::uint32_t> RgbOfColorIndex(int index) {
    if (index < 1 || index > 56) return std::nullopt;
    return kPalette[index - 1];
}

// Theme colours are 1-based in the same way; values outside 1 to 12 give nullopt.
std::optional<std::uint32_t> RgbOfThemeColor(int theme) {
    if (theme < 1 || theme > 12) return std::nullopt;
    return kTheme[theme - 1];
}

namespace {
// Lists a table's codes in table order without removing duplicates.
template <class K, class V, std::size_t N>
std::vector<int> Keys(const Pair<K, V> (&table)[N]) {
    std::vector<int> keys;
    for (const auto& p : table) keys.push_back(p.from);
    return keys;
}
}  // namespace

// Reports the codes each style kind accepts, read from the same tables the writer uses. Line
// styles start with 1, the continuous line that BorderType handles through weights.
std::vector<int> StyleCodes(StyleKind kind) {
    switch (kind) {
        case StyleKind::kLineStyle: {
            std::vector<int> codes{1};
            for (const LineKind& k : kLineStyles) codes.push_back(k.lineStyle);
            return codes;
        }
        case StyleKind::kWeight:
            return Keys(kWeights);
        case StyleKind::kHorizontal:
            return Keys(kHorizontal);
        case StyleKind::kVertical:
            return Keys(kVertical);
        case StyleKind::kOrientation:
            return Keys(kOrientation);
        case StyleKind::kUnderline:
            return Keys(kUnderline);
        case StyleKind::kPattern:
            return Keys(kPatterns);
        case StyleKind::kChartType:
            return Keys(kChartTypes);
    }
    // Reached only for a kind value outside the listed cases.
    return {};
}

// Returns false with error set when the save fails. On success the book replaces path, and notice,
// when given, is cleared and then filled with warnings about truncated text and dropped breaks.
bool SaveXlsx(const Workbook& book, const std::string& path, std::string& error,
              std::string* notice, const SaveOptions& options) {
    auto fail = [&](const std::string& reason) {
        error = "ブックを保存できません: " + path + " (" + reason + ")";
        return false;
    };
    if (path.empty()) return fail("ファイル名がありません");
    const std::filesystem::path target(path);
    std::error_code ec;
    // A folder at the target fails early; a target that does not exist yet is fine.
    if (std::filesystem::is_directory(target, ec)) return fail("フォルダーです");
    PrivateFolder temp;
    // errno here is the value that mkdtemp left.
    if (temp.Path().empty()) return fail(std::string("一時フォルダー: ") + std::strerror(errno));
    const std::string work = WorkFileName(target);
    // The work file is made here first, so that a folder that refuses it is
    // reported with the system's own reason.
    const int made = ::open(work.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (made < 0) return fail(std::strerror(errno));
    ::close(made);

    // The library writes tables only from a sheet it holds whole.
    bool tables = false;
    // A single sheet with tables turns off row streaming for the whole book.
    for (int i = 0; i < book.SheetCount(); ++i) tables = tables || !book.Sheet(i).Tables().empty();
    lxw_workbook_options opt{};
    opt.constant_memory = options.streamRows && !tables ? LXW_TRUE : LXW_FALSE;
    std::string tmpdir = temp.Path();
    opt.tmpdir = tmpdir.data();
    // ZIP64 records let the package pass 4 GB.
    opt.use_zip64 = LXW_TRUE;
    lxw_workbook* out = workbook_new_opt(work.c_str(), &opt);
    // A null workbook is reported with ENOMEM's message, and the empty work file is removed.
    if (!out) {
        ::unlink(work.c_str());
        return fail(std::strerror(ENOMEM));
    }
    std::string reason;
    // The writers throw SaveError; the workbook is closed either way, so its temporaries are
    // released.
    try {
        FormatCache formats(out, book.Styles());
        for (int i = 0; i < book.SheetCount(); ++i) WriteSheet(out, formats, book.Sheet(i), book);
        for (int i = 0; i < book.ChartSheetCount(); ++i) WriteChartSheet(out, book.ChartSheetAt(i));
    } catch (const SaveError& e) {
        reason = e.reason;
    }
    const lxw_error closed = workbook_close(out);  // frees the workbook either way
    // A writer's reason takes precedence over a close error, and a close error takes precedence
    // over the package check.
    if (reason.empty() && closed != LXW_NO_ERROR) reason = lxw_strerror(closed);
    if (reason.empty() && !PackageIsWhole(work)) reason = "一時ファイルを書き終えられません";
    if (reason.empty()) {
        // The package reaches the disk before it takes the book's name.
        const int fd = ::open(work.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) reason = std::strerror(errno);
        if (fd >= 0) ::close(fd);
    }
    if (reason.empty()) {
        // RenameOver's nonzero result is read as an errno value.
        if (const int err = RenameOver(work, target); err != 0) reason = std::strerror(err);
    }
    if (!reason.empty()) {
        ::unlink(work.c_str());
        return fail(reason);
    }
    // The notice is built only after a successful rename, so a failed save leaves it untouched.
    if (notice) {
        notice->clear();
        bool cut = false;
        bool dropped = false;
        for (int i = 0; i < book.SheetCount(); ++i) {
            cut = cut || book.Sheet(i).TextWasCut();
            dropped = dropped || book.Sheet(i).BreaksWereDropped();
        }
        if (cut) *notice += "32,767文字を超えるセルの値は切り詰められました。";
        if (dropped) *notice += "1,023を超える改ページは省かれました。";
    }
    return true;
}

// Saves into a fresh private folder and reads the file back whole. The folder and the file are
// removed when folder goes out of scope, including on every failure path.
bool SaveXlsxBytes(const Workbook& book, std::string& bytes, std::string& error) {
    PrivateFolder folder;
    if (folder.Path().empty()) {
        error =
            std::string("ブックを保存できません (一時フォルダー: ") + std::strerror(errno) + ")";
        return false;
    }
    const std::string path = folder.Path() + "/book.xlsx";
    // Called without a notice, so warnings about truncated text or dropped breaks are not reported
    // here.
    if (!SaveXlsx(book, path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching end of file is expected after reading everything; any other stream failure is
    // reported as an error.
    if (!in.good() && !in.eof()) {
        error = "ブックを読み戻せません: " + path;
        return false;
    }
    return true;
}

}  // namespace wb
