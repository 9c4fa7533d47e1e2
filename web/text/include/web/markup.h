#pragma once
// Builders of the markup pieces that generated pages are made of. Each
// returns a new text (or appends to an accumulator) and keeps no state; the
// fixed texts come from QorWeb's string table.
//
// The escaping contract: builders take markup-ready text and put it where
// their format says. Callers escape what they put in: EscapeHtmlText for
// text shown in an element, EscapeHtmlAttribute for attribute values,
// addresses and styles. The select-list builders take raw values from the
// command and escape them themselves.
//
// A CR LF flag appends CR LF (text 9040) after the result.
#include <cstdint>
#include <string>
#include <string_view>

#include "com/bstr.h"
#include "com/types.h"
#include "com/variant.h"
#include "web/format.h"

struct IFormObject;

namespace web {

// Texts of the string table and small texts.
void AppendResourceString(UINT id, std::string& out, bool crlf);
void AppendResourceStringToBstr(UINT id, BSTR& out, bool crlf);
std::string FormatResource(UINT id, FormatArg value);
std::string MakeNumberedName(std::string_view prefix, long number);
std::string MakeNameNumberPair(std::string_view name, long number);
std::string MakeNameValuePair(std::string_view name, std::string_view value);
std::string FormatLongText(long number);
std::string MakeBoolText(long flag);

// HTML elements.
std::string MakeHtmlElement(std::string_view tag, std::string_view content, bool crlf);
std::string MakeHtmlElementFromResource(std::string_view tag, UINT contentId, bool crlf);
std::string MakeHtmlElementWithAttributes(std::string_view tag, std::string_view attributes,
                                          std::string_view content, bool crlf);
std::string MakeHtmlElementWithClass(std::string_view tag, std::string_view cssClass,
                                     std::string_view content, bool crlf);
std::string MakeInput(std::string_view type, std::string_view name, std::string_view value,
                      int size, bool crlf);
std::string MakeInputWithClass(std::string_view cssClass, std::string_view type,
                               std::string_view name, std::string_view value, int size, bool crlf);
std::string MakeResetButton(bool mobile);
std::string MakeSubmitButton(std::string_view name, std::string_view caption, bool mobile);
std::string MakeSubmitButtonWithId(std::string_view name, std::string_view caption,
                                   std::string_view id);
std::string MakeHiddenInput(std::string_view name, std::string_view value, bool crlf);
std::string MakeBaseTarget(std::string_view frame);
std::string MakeLink(std::string_view address, std::string_view text, bool crlf);
std::string MakeLinkWithTarget(std::string_view address, std::string_view text,
                               std::string_view frame, bool crlf);
// Keys 1 to 9 carry the key's pictogram (character 63878 + key) before the
// text; any other key gives a plain link.
std::string MakeAccessKeyLink(int key, std::string_view address, std::string_view text);
std::string MakeDirectKeyLink(int key, std::string_view address, std::string_view text);
std::string MakeTransitionLink(std::string_view address, std::string_view text,
                               std::string_view extraAttributes, std::string_view transition,
                               bool crlf);
std::string MakeBackLinkParagraph();

// Select lists. The values are a VARIANT holding a two-dimensional array of
// variants addressed field first, row second: field 0 the selected flag,
// field 1 the display text, field 2 the value. A field that holds no string
// keeps the previous row's text; rows beyond the array are not read.
std::string MakeSelectList(std::string_view name, int size, const VARIANT& values, long rows,
                           bool crlf);
std::string MakeSelectListWithId(std::string_view name, int ignored, const VARIANT& values,
                                 long rows, bool crlf);
std::string MakeSelectOptions(const VARIANT& values, long rows, bool crlf);

// One row of select values as the option builders read it.
struct SelectRow {
    bool selected = false;
    std::string text;
    std::string value;
};
// Reads `rows` rows (fewer when the array holds fewer), each field that is
// not a string keeping the previous row's.
template <class Each>
void ForEachSelectRow(const VARIANT& values, long rows, Each each);

// Absolutely placed pieces.
std::string MakeAbsoluteSpanStart(int left, int top, int width, int height, bool crlf);
// Writes the width plus 10.
std::string MakeAbsoluteSpan(int left, int top, int width, int height, std::string_view text,
                             std::string_view extraStyle);
std::string MakeAbsoluteDiv(int left, int top, int width, int height, std::string_view extraStyle);
std::string MakeAbsoluteImage(int left, int top, int width, int height,
                              std::string_view imageAddress);
std::string MakeTextArea(int columns, int rows, std::string_view name, std::string_view text,
                         short tabIndex, std::string_view style, std::string_view extraAttributes);
std::string MakeTextInput(int size, std::string_view name, std::string_view value, short tabIndex,
                          std::string_view style, std::string_view extraAttributes);

// Escaping, paths and addresses.
// Text shown in an element: blanks as &nbsp;, & " < > as references, a line
// end as <BR>, CR dropped.
std::string EscapeHtmlText(std::string_view text);
// A quoted attribute value, an address or a style: & < > " as references.
std::string EscapeHtmlAttribute(std::string_view text);
// Backslashes as slashes, blanks as %20.
std::string MakeUrlPath(std::string_view path);
std::string MakeUrlInFolder(std::string_view folder, std::string_view fileName);
std::string MakeFileUrl(std::string_view path);
std::string MakePageIdUrl(std::string_view address, long pageId);
std::string MakeImagesRelativePath(std::string_view path);
std::string MakeImagePathInFolder(std::string_view folder, std::string_view path);
// The folder and the name with a backslash between them, unless the folder
// is empty or already ends in a backslash or slash.
std::string JoinSiteFolder(std::string_view folder, std::string_view name);
// The file name and extension of a path of either separator.
std::string_view FileNameOf(std::string_view path);
// The folder by which a page in `base` reaches `target`; both are folders of
// the site, names separated by backslashes, the empty text the top folder.
std::string MakeRelativeFolder(std::string_view target, std::string_view base);

// Styles.
// A stored colour (red in the low byte) as the 0xRRGGBB number pages write.
std::uint32_t RgbOf(OLE_COLOR colour);
std::string FormatCssColor(UINT formatId, OLE_COLOR colour);
std::string MakeCssFontStyle(std::string_view value);
std::string MakeCssFontWeight(std::string_view value);
// Tenths of a millimetre in pixels at a logical resolution (ui::kLogPixels
// without a display), to the nearest pixel.
int TenthMmToPixelsX(long tenthMm, int logPixelsX);
int TenthMmToPixelsY(long tenthMm, int logPixelsY);
// The inline style of a data-entry form element on a generated form page.
std::string MakeFormObjectStyle(IFormObject* element, int logPixelsX);

// Smartphone pages (jQuery Mobile), from the smartphone settings.
std::string MakeSmartphoneHeadAndBody(std::string_view title);
std::string MakeSmartphoneDocumentStart(std::string_view title, std::string_view ignored);
std::string MakeMobilePageHeader(std::string_view title, std::string_view suffix);
std::string MakeMobilePageFooter();

// ---- implementation of the template

namespace detail {
// The rows to read: the count asked for, at most the array's rows; false
// when there are none or the values hold no two-dimensional array of
// variants.
bool SelectArray(const VARIANT& values, long rows, long* available);
void ReadSelectRow(const VARIANT& values, long row, SelectRow& r);
}  // namespace detail

template <class Each>
void ForEachSelectRow(const VARIANT& values, long rows, Each each) {
    long available = 0;
    if (!detail::SelectArray(values, rows, &available)) return;
    SelectRow r;
    for (long row = 0; row < available; ++row) {
        detail::ReadSelectRow(values, row, r);
        each(r);
    }
}

}  // namespace web
