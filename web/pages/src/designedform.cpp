// Designed-form pieces shared by condition and record pages.
#include "designedform.h"

#include <algorithm>
#include <numeric>

#include "web/format.h"
#include "web/markup.h"

namespace webpages::form {

using namespace web;

namespace {

// Characters of a text input or area, and lines of an area, in pixels.
constexpr int kCharWidth = 9;
constexpr int kLineHeight = 18;

}  // namespace

// Converts position and size with TenthMmToPixelsX/Y at logPixels; topOffset is added in pixels
// after the conversion, so it shifts the element without being scaled.
Geometry GeometryOf(const FormElement& e, long topOffset, int logPixels) {
    return {TenthMmToPixelsX(e.x, logPixels),
            TenthMmToPixelsY(e.y, logPixels) + static_cast<int>(topOffset),
            TenthMmToPixelsX(e.width, logPixels), TenthMmToPixelsY(e.height, logPixels)};
}

std::vector<std::size_t> DrawOrder(const std::vector<FormElement>& elements) {
    std::vector<std::size_t> order(elements.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The stable sort keeps index order among equal draw orders, e.g. draw orders 2, 1, 2 give
    // indexes 1, 0, 2.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return elements[a].drawOrder < elements[b].drawOrder;
    });
    return order;
}

std::vector<long> TabNumbers(const std::vector<FormElement>& elements) {
    std::vector<long> tabs;
    tabs.reserve(elements.size());
    long next = 1;
    for (const FormElement& e : elements) {
        // Numbers count in element order, not draw order, e.g. edit, static, button, read-only
        // edit give 1, kNoTab, 2, kNoTab.
        const bool takes = !e.readOnly && (e.type == kEdit || e.type == kList || e.type == kCombo ||
                                           e.type == kCheckBox || e.type == kButton);
        tabs.push_back(takes ? next++ : kNoTab);
    }
    return tabs;
}

std::string TabAttribute(long tab) {
    return tab == kNoTab ? std::string() : FormatPrintf(" tabindex=\"%d\"", {tab});
}

std::string LockText(const FormElement& e) {
    if (!e.readOnly) return {};
    return e.type == kEdit ? " READONLY" : " DISABLED";
}

bool IsSelect(const FormElement& e) {
    return e.type == kList || e.type == kCombo;
}

bool IsBound(const FormElement& e) {
    return IsSelect(e) || e.type == kEdit || e.type == kCheckBox;
}

void AppendTextField(const FormElement& e, const Geometry& g, std::string_view name,
                     std::string_view value, std::string_view style, long tab, std::string& out) {
    // The tab number is narrowed to short for the markup helpers; kNoTab stays -1.
    const short tabIndex = static_cast<short>(tab);
    if (e.multiLine) {
        // Columns and rows come from the pixel size by integer division, e.g. 200 by 60 pixels
        // gives 22 columns and 3 rows.
        out += MakeTextArea(g.width / kCharWidth, g.height / kLineHeight, name, value, tabIndex,
                            style, LockText(e));
    } else {
        out += MakeTextInput(g.width / kCharWidth, name, value, tabIndex, style, LockText(e));
    }
}

void AppendDecoration(const FormElement& e, const Geometry& g, std::string_view style,
                      long codeKind, std::string_view jspFolder, std::string& out) {
    switch (e.type) {
        case kStatic:
            out +=
                MakeAbsoluteSpan(g.left, g.top, g.width, g.height, EscapeHtmlText(e.text), style);
            break;
        case kRectangle:
            out += MakeAbsoluteDiv(g.left, g.top, g.width, g.height, style);
            break;
        case kPicture: {
            std::string address;
            // ASP pages address the picture under the images path, JSP pages under the JSP folder,
            // and others by a file URL of the bitmap path.
            if (codeKind == kCodeAsp) {
                address = MakeUrlPath(MakeImagesRelativePath(e.bitmap));
            } else if (codeKind == kCodeJsp) {
                address = MakeUrlPath(MakeImagePathInFolder(jspFolder, e.bitmap));
            } else {
                address = MakeFileUrl(e.bitmap);
            }
            out +=
                MakeAbsoluteImage(g.left, g.top, g.width, g.height, EscapeHtmlAttribute(address));
            break;
        }
        default:
            break;
    }
}

}  // namespace webpages::form
