/*
 * Renders one worksheet as an HTML table with inline CSS. SheetHtml widens the grid to take in
 * merges and sized columns, then writes a colgroup of pixel widths. It then writes one td per
 * visible cell, giving a merge's top-left cell its colspan and rowspan and skipping the cells the
 * merge covers. CellStyle turns the pooled style into CSS through AppendColour and AppendBorder,
 * whose colours go through RgbOfColor. CellDisplayText supplies the text, which is escaped before
 * newlines become <br>.
 */
#include "workbook/html.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "text/markup.h"
#include "workbook/xlsx.h"

namespace wb {

namespace {

// The application's widths are characters of a 7-pixel digit with 5 pixels
// of margin; a column without one is 64 pixels wide.
int ColumnPixels(const Worksheet& sheet, int col) {
    const std::optional<double> w = sheet.ColumnWidth(col);
    // A width of 8.43 gives lround(8.43 * 7 + 5) = lround(64.01) = 64 pixels, the same as a column
    // with no width.
    return w ? static_cast<int>(std::lround(*w * 7 + 5)) : 64;
}

std::string NumberText(double n) {
    char buf[64];
    // Without a format, to_chars writes the shortest text that reads back as the same double, such
    // as 0.1; 64 bytes hold any double in that form.
    const auto r = std::to_chars(buf, buf + sizeof buf, n);
    return std::string(buf, r.ptr);
}

void AppendColour(std::string& out, const char* property, std::int32_t bgr) {
    const std::optional<std::uint32_t> rgb = RgbOfColor(bgr);
    if (!rgb) return;
    char buf[16];
    // Only the low 24 bits are printed, so the text is always # and six hex digits.
    std::snprintf(buf, sizeof buf, "#%06X", *rgb & 0xFFFFFFu);
    out += property;
    out += ':';
    out += buf;
    out += ';';
}

void AppendBorder(std::string& out, const char* side, const Border& b) {
    // A border with no line style adds no CSS.
    if (!b.lineStyle) return;
    const char* line = "solid";
    // Codes not listed here, the continuous line among them, draw solid.
    switch (*b.lineStyle) {
        case -4115:  // dash
        case 4:      // dash-dot
        case 5:      // dash-dot-dot
        case 13:
            line = "dashed";
            break;
        case -4118:  // dot
            line = "dotted";
            break;
        case -4119:  // double
            line = "double";
            break;
        case kXlNone:
            return;
        default:
            break;
    }
    // Weight -4138 gives 2px, 4 gives 3px and any other weight 1px. A double line is always 3px,
    // the least width at which CSS shows both strokes.
    int width = 1;
    if (b.weight == -4138) width = 2;
    if (b.weight == 4) width = 3;
    if (*b.lineStyle == -4119) width = 3;
    out += "border-";
    out += side;
    out += ':';
    out += std::to_string(width) + "px " + line;
    // A border with no colour is black; a colour RgbOfColor cannot map is left out of the
    // shorthand.
    if (b.color) {
        if (const std::optional<std::uint32_t> rgb = RgbOfColor(*b.color)) {
            char buf[16];
            std::snprintf(buf, sizeof buf, " #%06X", *rgb & 0xFFFFFFu);
            out += buf;
        }
    } else {
        out += " #000000";
    }
    out += ';';
}

// The inline style of a cell; the edges of a merged block from the cells
// along each edge.
std::string CellStyle(const Worksheet& sheet, const CellRect& rc) {
    // Font, fill and alignment all come from the top-left cell of the block.
    const Style& s = sheet.StyleAt(rc.left, rc.top);
    std::string out;
    if (s.font.name)
        out += "font-family:'" + MarkupEscaped(*s.font.name, MarkupEscape::kHtml) + "';";
    if (s.font.size) out += "font-size:" + NumberText(*s.font.size) + "pt;";
    if (s.font.bold.value_or(false)) out += "font-weight:bold;";
    if (s.font.italic.value_or(false)) out += "font-style:italic;";
    if (s.font.underline && *s.font.underline != kXlNone) {
        out += "text-decoration:underline;";
        // Underline codes -4119 and 5 are drawn double; any other code except kXlNone draws
        // single.
        if (*s.font.underline == -4119 || *s.font.underline == 5) {
            out += "text-decoration-style:double;";
        }
    }
    if (s.font.color) AppendColour(out, "color", *s.font.color);
    if (s.interior.color) AppendColour(out, "background-color", *s.interior.color);
    if (s.alignment.horizontal) {
        if (*s.alignment.horizontal == -4131) out += "text-align:left;";
        if (*s.alignment.horizontal == -4108) out += "text-align:center;";
        if (*s.alignment.horizontal == -4152) out += "text-align:right;";
    }
    if (s.alignment.vertical == -4160) out += "vertical-align:top;";
    if (s.alignment.vertical == -4108) out += "vertical-align:middle;";
    // For a merge B2:D4 the left and top edges come from B2, the right edge from D2 and the bottom
    // edge from B4.
    AppendBorder(out, "left", sheet.StyleAt(rc.left, rc.top).borders[kEdgeLeft]);
    AppendBorder(out, "top", sheet.StyleAt(rc.left, rc.top).borders[kEdgeTop]);
    AppendBorder(out, "right", sheet.StyleAt(rc.right, rc.top).borders[kEdgeRight]);
    AppendBorder(out, "bottom", sheet.StyleAt(rc.left, rc.bottom).borders[kEdgeBottom]);
    return out;
}

}  // namespace

std::string CellDisplayText(const Cell& cell) {
    switch (cell.type) {
        case CellType::kEmpty:
            return {};
        case CellType::kNumber:
            return NumberText(cell.number);
        case CellType::kText:
            return cell.text;
        case CellType::kBoolean:
            return cell.number != 0 ? "TRUE" : "FALSE";
        case CellType::kFormula: {
            // A formula that is one quoted string, such as ="a", shows that string; any other
            // formula shows its stored result.
            if (auto text = QuotedTextOfFormula(cell.text)) return *text;
            return NumberText(cell.number);
        }
    }
    return {};
}

std::string SheetHtml(const Worksheet& sheet) {
    // The grid is the used range widened so that every merge and every column with a set width
    // gets its cells and its col element.
    int columns = sheet.ColumnCount();
    int rows = sheet.RowCount();
    for (const CellRect& m : sheet.Merges()) {
        columns = std::max(columns, m.right + 1);
        rows = std::max(rows, m.bottom + 1);
    }
    for (const auto& [col, width] : sheet.Widths()) columns = std::max(columns, col + 1);
    // Merges by their top-left cell, and the cells they cover by row.
    std::unordered_map<long long, CellRect> starts;
    std::vector<std::vector<std::pair<int, int>>> covered(static_cast<std::size_t>(rows));
    for (const CellRect& m : sheet.Merges()) {
        // The key row * kMaxColumns + left is distinct for each cell because left stays below
        // kMaxColumns.
        starts.emplace(static_cast<long long>(m.top) * kMaxColumns + m.left, m);
        // covered has a slot for every merge row, because rows was widened to each merge's bottom.
        for (int r = m.top; r <= m.bottom; ++r) covered[r].emplace_back(m.left, m.right);
    }
    std::string out = "<table style=\"border-collapse:collapse;table-layout:fixed\">\r\n<colgroup>";
    for (int c = 0; c < columns; ++c) {
        out += "<col style=\"width:" + std::to_string(ColumnPixels(sheet, c)) + "px\">";
    }
    out += "</colgroup>\r\n";
    for (int r = 0; r < rows; ++r) {
        out += "<tr>";
        for (int c = 0; c < columns; ++c) {
            CellRect rc{c, r, c, r};
            auto start = starts.find(static_cast<long long>(r) * kMaxColumns + c);
            if (start != starts.end()) {
                rc = start->second;
            } else {
                bool inside = false;
                // A cell inside a merge that is not its top-left cell is skipped, because the
                // starting cell's span already fills its place.
                for (const auto& [left, right] : covered[r])
                    inside = inside || (c >= left && c <= right);
                if (inside) continue;
            }
            out += "<td";
            if (rc.Columns() > 1) out += " colspan=\"" + std::to_string(rc.Columns()) + "\"";
            if (rc.Rows() > 1) out += " rowspan=\"" + std::to_string(rc.Rows()) + "\"";
            std::string style = CellStyle(sheet, rc);
            // Numbers stand to the right where the cell names no alignment,
            // as in the spreadsheet itself.
            const Cell* shown = sheet.Find(c, r);
            // This reads the cell's own style, which for a merge is the top-left style CellStyle
            // used. A formula starting with =" is quoted text and gets no right alignment.
            if (shown && !sheet.StyleAt(c, r).alignment.horizontal &&
                (shown->type == CellType::kNumber ||
                 (shown->type == CellType::kFormula && shown->text.rfind("=\"", 0) != 0))) {
                style += "text-align:right;";
            }
            if (!style.empty()) out += " style=\"" + style + "\"";
            out += '>';
            if (shown) {
                // Escaping comes first so the <br> tags inserted below are not escaped; the search
                // resumes at the tag, which holds no newline.
                std::string text = MarkupEscaped(CellDisplayText(*shown), MarkupEscape::kHtml);
                for (std::size_t at = text.find('\n'); at != std::string::npos;
                     at = text.find('\n', at)) {
                    text.replace(at, 1, "<br>");
                }
                out += text;
            }
            out += "</td>";
        }
        out += "</tr>\r\n";
    }
    out += "</table>\r\n";
    return out;
}

}  // namespace wb
