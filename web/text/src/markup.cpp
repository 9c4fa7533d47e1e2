/*
 * Builds HTML fragments for generated pages, mostly by fetching a printf-style template from the
 * string table with WebString, filling it through FormatPrintf and, when asked, appending the
 * table's line break. Other helpers escape text, turn backslash paths into URL paths and relative
 * folders, derive CSS declarations from a form object's properties, and assemble smartphone heads,
 * headers and footers. Select lists read a two-dimensional VARIANT array whose first dimension
 * indexes a row's fields and whose second indexes rows. SelectArray checks the array's shape and
 * row count, and ReadSelectRow pulls one row into a SelectRow.
 */
#include "web/markup.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "com/safearray.h"
#include "core/formobject.h"
#include "text/markup.h"
#include "web/smartphone.h"
#include "web/webstrings.h"

namespace web {

namespace {

// If the template's directives and args disagree, FormatPrintf yields an empty string, and the
// line break is still appended.
std::string Formatted(UINT id, std::initializer_list<FormatArg> args, bool crlf = false) {
    std::string out = FormatPrintf(WebString(id), args);
    if (crlf) out += WebString(kIdsCrLf);
    return out;
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Converts tenths of a millimetre at logPixels dots per inch; 254 tenths make an inch. 100 at 96
// gives 9600, and (9600 + 127) / 254 = 38; -100 gives -38.
int ToPixels(long tenthMm, int logPixels) {
    // Rounded half away from zero, as MulDiv does.
    const std::int64_t product = static_cast<std::int64_t>(tenthMm) * logPixels;
    const std::int64_t rounded = product >= 0 ? (product + 127) / 254 : (product - 127) / 254;
    // Results outside the int range are clamped instead of wrapping.
    return static_cast<int>(std::clamp<std::int64_t>(rounded, INT_MIN, INT_MAX));
}

// Writes the opening template for id, then one option per usable row, then the closing template.
// Each piece is followed by the line break when crlf is set.
std::string SelectStart(UINT id, std::initializer_list<FormatArg> args, const VARIANT& values,
                        long rows, bool crlf) {
    std::string out = Formatted(id, args, crlf);
    out += MakeSelectOptions(values, rows, crlf);
    out += Formatted(kIdsSelectEnd, {}, crlf);
    return out;
}

}  // namespace

// Swaps the low and third bytes, turning an OLE colour laid out as 0x00BBGGRR into 0xRRGGBB for
// CSS: 0x000000FF (red) becomes 0xFF0000. Bits above the third byte are dropped.
std::uint32_t RgbOf(OLE_COLOR colour) {
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// ---- texts of the string table

void AppendResourceString(UINT id, std::string& out, bool crlf) {
    out += WebString(id);
    if (crlf) out += WebString(kIdsCrLf);
}

// Round-trips through std::string so both append helpers share one path. out is replaced by a new
// BSTR holding its old text plus the resource.
void AppendResourceStringToBstr(UINT id, BSTR& out, bool crlf) {
    std::string text = out.str();
    AppendResourceString(id, text, crlf);
    out = BSTR(std::move(text));
}

std::string FormatResource(UINT id, FormatArg value) {
    return FormatPrintf(WebString(id), {value});
}

std::string MakeNumberedName(std::string_view prefix, long number) {
    return Formatted(kIdsNumberedName, {prefix, number});
}

std::string MakeNameNumberPair(std::string_view name, long number) {
    return Formatted(kIdsNameNumberPair, {name, number});
}

std::string MakeNameValuePair(std::string_view name, std::string_view value) {
    return Formatted(kIdsNameValuePair, {name, value});
}

std::string FormatLongText(long number) {
    return std::to_string(number);
}

// Any non-zero flag gives "true".
std::string MakeBoolText(long flag) {
    return flag ? "true" : "false";
}

// ---- elements

std::string MakeHtmlElement(std::string_view tag, std::string_view content, bool crlf) {
    // The tag fills both the opening and the closing placeholder.
    return Formatted(kIdsHtmlElement, {tag, content, tag}, crlf);
}

std::string MakeHtmlElementFromResource(std::string_view tag, UINT contentId, bool crlf) {
    return MakeHtmlElement(tag, WebString(contentId), crlf);
}

std::string MakeHtmlElementWithAttributes(std::string_view tag, std::string_view attributes,
                                          std::string_view content, bool crlf) {
    return Formatted(kIdsHtmlElementWithAttributes, {tag, attributes, content, tag}, crlf);
}

std::string MakeHtmlElementWithClass(std::string_view tag, std::string_view cssClass,
                                     std::string_view content, bool crlf) {
    return Formatted(kIdsHtmlElementWithClass, {tag, cssClass, content, tag}, crlf);
}

std::string MakeInput(std::string_view type, std::string_view name, std::string_view value,
                      int size, bool crlf) {
    return Formatted(kIdsInput, {type, name, value, size}, crlf);
}

std::string MakeInputWithClass(std::string_view cssClass, std::string_view type,
                               std::string_view name, std::string_view value, int size, bool crlf) {
    return Formatted(kIdsInputWithClass, {cssClass, type, name, value, size}, crlf);
}

std::string MakeResetButton(bool mobile) {
    return mobile ? Formatted(kIdsResetButtonMobile, {WebString(kIdsResetCaptionMobile)})
                  : Formatted(kIdsResetButton, {WebString(kIdsResetCaption)});
}

std::string MakeSubmitButton(std::string_view name, std::string_view caption, bool mobile) {
    return Formatted(mobile ? kIdsSubmitButtonMobile : kIdsSubmitButton, {name, caption});
}

std::string MakeSubmitButtonWithId(std::string_view name, std::string_view caption,
                                   std::string_view id) {
    return Formatted(kIdsSubmitButtonWithId, {name, caption, id});
}

std::string MakeHiddenInput(std::string_view name, std::string_view value, bool crlf) {
    return Formatted(kIdsHiddenInput, {name, value}, crlf);
}

std::string MakeBaseTarget(std::string_view frame) {
    return Formatted(kIdsBaseTarget, {frame});
}

std::string MakeLink(std::string_view address, std::string_view text, bool crlf) {
    return Formatted(kIdsLink, {address, text}, crlf);
}

std::string MakeLinkWithTarget(std::string_view address, std::string_view text,
                               std::string_view frame, bool crlf) {
    // Arguments follow the template's placeholder order, with frame before text, not the parameter
    // order.
    return Formatted(kIdsLinkWithTarget, {address, frame, text}, crlf);
}

std::string MakeAccessKeyLink(int key, std::string_view address, std::string_view text) {
    // The pictograms of the keys 1 to 9 follow 63878 in the telephones'
    // private characters.
    constexpr int kPictogramBase = 63878;
    // Keys outside 1 to 9 have no pictogram and fall back to a plain link. Key 3, for example,
    // gives the character 63881.
    if (key < 1 || key > 9) return MakeLink(address, text, false);
    return Formatted(kIdsAccessKeyLink, {address, key, kPictogramBase + key, text});
}

std::string MakeDirectKeyLink(int key, std::string_view address, std::string_view text) {
    // Uses the same key range rule as MakeAccessKeyLink, but without the pictogram.
    if (key < 1 || key > 9) return MakeLink(address, text, false);
    return Formatted(kIdsDirectKeyLink, {address, key, text});
}

std::string MakeTransitionLink(std::string_view address, std::string_view text,
                               std::string_view extraAttributes, std::string_view transition,
                               bool crlf) {
    // In the template's order, the extra attributes and the transition come before the text.
    return Formatted(kIdsTransitionLink, {address, extraAttributes, transition, text}, crlf);
}

std::string MakeBackLinkParagraph() {
    return MakeHtmlElement("p", MakeLink("javascript:history.back()", "戻る", false), false);
}

// ---- select lists

namespace detail {

bool SelectArray(const VARIANT& values, long rows, long* available) {
    *available = 0;
    // Rejects anything but a VARIANT array, a null array, or a non-positive row request;
    // *available stays 0 on every false return.
    if (values.vt != (VT_ARRAY | VT_VARIANT) || !values.parray || rows <= 0) return false;
    if (SafeArrayGetDim(values.parray) != 2) return false;
    LONG lower = 0, upper = -1;
    if (FAILED(SafeArrayGetLBound(values.parray, 2, &lower)) ||
        FAILED(SafeArrayGetUBound(values.parray, 2, &upper))) {
        return false;
    }
    // Rows are counted along dimension 2 from its own bounds. An empty dimension reports upper
    // below lower and yields 0. Bounds 0..4 with rows 3 give 3, and with rows 8 give 5.
    const long held = upper >= lower ? static_cast<long>(upper - lower + 1) : 0;
    *available = rows < held ? rows : held;
    return *available > 0;
}

void ReadSelectRow(const VARIANT& values, long row, SelectRow& r) {
    LONG fieldLower = 0, rowLower = 0;
    SafeArrayGetLBound(values.parray, 1, &fieldLower);
    SafeArrayGetLBound(values.parray, 2, &rowLower);
    auto field = [&](LONG index, VARIANT& out) {
        // index and row are zero-based and offset by each dimension's lower bound, so arrays based
        // at 1 are read the same way.
        const LONG at[2] = {fieldLower + index, rowLower + static_cast<LONG>(row)};
        return SUCCEEDED(SafeArrayGetElement(values.parray, at, &out));
    };
    VARIANT flag;
    r.selected = false;
    if (field(0, flag)) {
        VARIANT number;
        // The flag may be any type that VariantChangeType can turn into a long. A failed
        // conversion or a zero leaves the row unselected.
        if (SUCCEEDED(VariantChangeType(&number, &flag, 0, VT_I4))) r.selected = number.lVal != 0;
    }
    VARIANT text;
    // Field 1 is the text and field 2 the value; each is copied only when it holds a BSTR.
    if (field(1, text) && text.vt == VT_BSTR) r.text = text.bstrVal.str();
    VARIANT value;
    if (field(2, value) && value.vt == VT_BSTR) r.value = value.bstrVal.str();
}

}  // namespace detail

std::string MakeSelectOptions(const VARIANT& values, long rows, bool crlf) {
    std::string out;
    ForEachSelectRow(values, rows, [&](const SelectRow& r) {
        // Value and text are both escaped as attribute text before the option template is filled.
        // The selected flag only chooses between the two templates.
        out += Formatted(r.selected ? kIdsOptionSelected : kIdsOption,
                         {EscapeHtmlAttribute(r.value), EscapeHtmlAttribute(r.text)}, crlf);
    });
    return out;
}

std::string MakeSelectList(std::string_view name, int size, const VARIANT& values, long rows,
                           bool crlf) {
    // The start template takes size before name.
    return SelectStart(kIdsSelectStart, {size, name}, values, rows, crlf);
}

std::string MakeSelectListWithId(std::string_view name, int, const VARIANT& values, long rows,
                                 bool crlf) {
    // The start template receives the name twice.
    return SelectStart(kIdsSelectWithIdStart, {name, name}, values, rows, crlf);
}

// ---- absolutely placed pieces

std::string MakeAbsoluteSpanStart(int left, int top, int width, int height, bool crlf) {
    return Formatted(kIdsAbsoluteSpanStart, {left, top, width, height}, crlf);
}

std::string MakeAbsoluteSpan(int left, int top, int width, int height, std::string_view text,
                             std::string_view extraStyle) {
    // Room for the text's own margin: spans measured to the text cut its
    // last character.
    constexpr int kSpanWidthMargin = 10;
    // A width of 120 is written as 130.
    return Formatted(kIdsAbsoluteSpan,
                     {left, top, width + kSpanWidthMargin, height, extraStyle, text});
}

std::string MakeAbsoluteDiv(int left, int top, int width, int height, std::string_view extraStyle) {
    return Formatted(kIdsAbsoluteDiv, {left, top, width, height, extraStyle});
}

std::string MakeAbsoluteImage(int left, int top, int width, int height,
                              std::string_view imageAddress) {
    return Formatted(kIdsAbsoluteImage, {imageAddress, left, top, width, height});
}

std::string MakeTextArea(int columns, int rows, std::string_view name, std::string_view text,
                         short tabIndex, std::string_view style, std::string_view extraAttributes) {
    return Formatted(kIdsTextArea, {rows, columns, name, style, tabIndex, extraAttributes, text});
}

std::string MakeTextInput(int size, std::string_view name, std::string_view value, short tabIndex,
                          std::string_view style, std::string_view extraAttributes) {
    return Formatted(kIdsTextInput, {size, name, value, style, tabIndex, extraAttributes});
}

// ---- escaping, paths and addresses

std::string EscapeHtmlText(std::string_view text) {
    // Every space becomes &nbsp; so that runs of spaces survive HTML's collapsing. Each \n becomes
    // <BR> and \r is dropped, so "a\r\nb" gives "a<BR>b" with a single break.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case ' ':
                out += "&nbsp;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\n':
                out += "<BR>";
                break;
            case '\r':
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

std::string EscapeHtmlAttribute(std::string_view text) {
    return MarkupEscaped(text, MarkupEscape::kHtml);
}

// Only backslashes and spaces change: "Images\a b.gif" becomes "Images/a%20b.gif". No other
// character is percent-encoded.
std::string MakeUrlPath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '\\') {
            out += '/';
        } else if (c == ' ') {
            out += "%20";
        } else {
            out += c;
        }
    }
    return out;
}

std::string JoinSiteFolder(std::string_view folder, std::string_view name) {
    std::string out(folder);
    // A backslash is added only when the folder is non-empty and lacks a trailing slash or
    // backslash. "site" and "a.htm" give "site\a.htm", "site/" gives "site/a.htm", and an empty
    // folder gives "a.htm".
    if (!folder.empty() && !IsSeparator(folder.back())) out += '\\';
    out += name;
    return out;
}

std::string MakeUrlInFolder(std::string_view folder, std::string_view fileName) {
    return MakeUrlPath(JoinSiteFolder(folder, fileName));
}

std::string MakeFileUrl(std::string_view path) {
    return Formatted(kIdsFileUrl, {path});
}

std::string MakePageIdUrl(std::string_view address, long pageId) {
    // Always opens a new query with '?', so address must not already carry one.
    std::string out(address);
    out += '?';
    out += MakeNameNumberPair("id", pageId);
    return out;
}

std::string MakeImagesRelativePath(std::string_view path) {
    // Keeps only the file name of path, whatever folder it came from, and places it under Images\.
    std::string out = "Images\\";
    out += FileNameOf(path);
    return out;
}

std::string MakeImagePathInFolder(std::string_view folder, std::string_view path) {
    return JoinSiteFolder(folder, MakeImagesRelativePath(path));
}

std::string_view FileNameOf(std::string_view path) {
    // Splits at the last slash or backslash. A path ending in one gives an empty name, and a path
    // with neither is returned whole.
    const std::size_t at = path.find_last_of("\\/");
    return at == std::string_view::npos ? path : path.substr(at + 1);
}

std::string MakeRelativeFolder(std::string_view target, std::string_view base) {
    // Splits at backslashes only. A trailing backslash adds no empty name, but a doubled backslash
    // does.
    auto split = [](std::string_view folder) {
        std::vector<std::string_view> names;
        while (!folder.empty()) {
            const std::size_t at = folder.find('\\');
            names.push_back(folder.substr(0, at));
            if (at == std::string_view::npos) break;
            folder.remove_prefix(at + 1);
        }
        return names;
    };
    const std::vector<std::string_view> to = split(target);
    const std::vector<std::string_view> from = split(base);
    std::size_t common = 0;
    while (common < to.size() && common < from.size() && to[common] == from[common]) ++common;
    // Identical folders give an empty string.
    if (common == to.size() && common == from.size()) return {};
    std::string out;
    // When base is a prefix of target the result starts with ".\": target "site\img\x" from base
    // "site" gives ".\img\x".
    if (common == from.size()) {
        out = ".\\";
    } else {
        // Otherwise one "..\" is written for each base name past the common part. Target
        // "site\img" from "site\pages\sub" gives "..\..\img", and target "site" from "site\pages"
        // gives "..\" with nothing after it.
        for (std::size_t i = common; i < from.size(); ++i) out += "..\\";
    }
    for (std::size_t i = common; i < to.size(); ++i) {
        if (i > common) out += '\\';
        out += to[i];
    }
    return out;
}

// ---- styles

std::string FormatCssColor(UINT formatId, OLE_COLOR colour) {
    // Reorders the colour through RgbOf before the template formats it.
    return FormatResource(formatId, static_cast<unsigned long>(RgbOf(colour)));
}

std::string MakeCssFontStyle(std::string_view value) {
    return Formatted(kIdsCssFontStyle, {value});
}

std::string MakeCssFontWeight(std::string_view value) {
    return Formatted(kIdsCssFontWeight, {value});
}

int TenthMmToPixelsX(long tenthMm, int logPixelsX) {
    return ToPixels(tenthMm, logPixelsX);
}

int TenthMmToPixelsY(long tenthMm, int logPixelsY) {
    return ToPixels(tenthMm, logPixelsY);
}

std::string MakeFormObjectStyle(IFormObject* element, int logPixelsX) {
    std::string out;
    // A null object yields an empty style.
    if (!element) return out;
    constexpr LONG kNormalWeight = 400;
    constexpr LONG kPatternFilled = 1;
    constexpr LONG kAlignRight = 2;
    constexpr LONG kAlignCenter = 3;
    LONG weight = 0, italic = 0, pattern = 0, borderStyle = 0, borderThick = 0, fontSize = 0,
         hAlign = 0;
    OLE_COLOR back = 0, border = 0, textColour = 0;
    BSTR face;
    // Getter results are not checked, and each numeric value starts at zero.
    element->get_Weight(&weight);
    element->get_Italic(&italic);
    element->get_Pattern(&pattern);
    element->get_BackColor(&back);
    element->get_BorderStyle(&borderStyle);
    element->get_BorderThick(&borderThick);
    element->get_BorderColor(&border);
    element->get_FontSize(&fontSize);
    element->get_FontFace(&face);
    element->get_TextColor(&textColour);
    element->get_HAlign(&hAlign);
    // Weights above 400 count as bold; 400 and below add no weight.
    if (weight > kNormalWeight) out += MakeCssFontWeight("bold");
    if (italic) out += MakeCssFontStyle("italic");
    if (pattern == kPatternFilled) out += FormatCssColor(kIdsCssBackgroundColor, back);
    // A border needs both a non-zero style and a non-zero thickness. The thickness is in tenths of
    // a millimetre and is converted with the horizontal resolution.
    if (borderStyle && borderThick) {
        out += Formatted(kIdsCssBorderWidth, {TenthMmToPixelsX(borderThick, logPixelsX)});
        const char* style = "solid";
        // Styles 2, 4 and 5 map to dashed and 3 to dotted; any other non-zero style gives solid.
        if (borderStyle == 2 || borderStyle == 4 || borderStyle == 5) {
            style = "dashed";
        } else if (borderStyle == 3) {
            style = "dotted";
        }
        out += Formatted(kIdsCssBorderStyle, {style});
        out += FormatCssColor(kIdsCssBorderColor, border);
    }
    // The size is divided by 10 with truncation, so 105 gives 10.
    if (fontSize) out += Formatted(kIdsCssFontSize, {fontSize / 10});
    if (!face.empty()) out += Formatted(kIdsCssFontFamily, {face.view()});
    // The text colour is written unconditionally, so even 0 produces a colour declaration.
    out += FormatCssColor(kIdsCssColor, textColour);
    // Only 2 and 3 produce text-align; any other value leaves the default.
    if (hAlign == kAlignRight) {
        out += Formatted(kIdsCssTextAlign, {"right"});
    } else if (hAlign == kAlignCenter) {
        out += Formatted(kIdsCssTextAlign, {"center"});
    }
    return out;
}

// ---- smartphone pages

std::string MakeSmartphoneHeadAndBody(std::string_view title) {
    // The head is assembled in order: the document template, the head links, the no-ajax resource,
    // the title element, the head end, and then an opened body. The title goes in unescaped.
    std::string out = WebString(kIdsSmartphoneDocument);
    out += GetSmartphoneHeadLinks();
    AppendResourceString(kIdsSmartphoneNoAjax, out, true);
    out += MakeHtmlElement("title", title, true);
    AppendResourceString(kIdsHeadEnd, out, true);
    out += "<body>\r\n";
    return out;
}

std::string MakeSmartphoneDocumentStart(std::string_view title, std::string_view) {
    return MakeSmartphoneHeadAndBody(title);
}

std::string MakeMobilePageHeader(std::string_view title, std::string_view suffix) {
    // Only the theme is escaped. Title and suffix are inserted as given, so they must already be
    // valid HTML text.
    const std::string theme = EscapeHtmlAttribute(GetSmartphoneDataTheme());
    std::string out = "<div data-role=\"page\" data-theme=\"" + theme + "\">";
    out += "<div data-role=\"header\" data-theme=\"" + theme + "\">";
    out += "<h1>";
    out += title;
    out += suffix;
    // The header div is closed here, but the page div is still open when this returns.
    out += "</h1>\n</div>\n";
    return out;
}

std::string MakeMobilePageFooter() {
    // Opens and closes the footer div around the footer markup, using the same escaped theme as
    // the header.
    std::string out = "<div data-role=\"footer\" data-theme=\"" +
                      EscapeHtmlAttribute(GetSmartphoneDataTheme()) + "\">";
    out += GetSmartphoneFooter();
    out += "</div>\n";
    return out;
}

}  // namespace web
