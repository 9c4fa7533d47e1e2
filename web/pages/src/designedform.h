#pragma once
// The pieces that the condition pages' variable forms and the record pages'
// screen forms share: element kinds, the order elements are written in,
// tab numbers, pixel geometry and the unbound pieces.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "web/pagegen.h"

namespace webpages::form {

// ObjectType of a form element.
inline constexpr long kStatic = 1;
inline constexpr long kEdit = 2;
inline constexpr long kLine = 3;
inline constexpr long kRectangle = 4;
inline constexpr long kPicture = 5;
inline constexpr long kList = 6;
inline constexpr long kCombo = 7;
inline constexpr long kCheckBox = 8;
inline constexpr long kButton = 9;

// The tab number of an element that takes none.
inline constexpr long kNoTab = -1;

struct Geometry {
    int left = 0, top = 0, width = 0, height = 0;
};
Geometry GeometryOf(const FormElement& e, long topOffset, int logPixels);

// The indexes of the elements ordered by draw order, then by index: each
// element once, whatever draw orders the form holds.
std::vector<std::size_t> DrawOrder(const std::vector<FormElement>& elements);
// Tab numbers by index: 1, 2, ... for the editable inputs and buttons that
// are not read-only, kNoTab for the others.
std::vector<long> TabNumbers(const std::vector<FormElement>& elements);
// " tabindex="n"", or nothing for kNoTab.
std::string TabAttribute(long tab);
// " READONLY" for a read-only edit, " DISABLED" for any other read-only
// element, nothing otherwise.
std::string LockText(const FormElement& e);
bool IsSelect(const FormElement& e);
bool IsBound(const FormElement& e);
// An edit or check box: a text area when multi-line, else a text input.
void AppendTextField(const FormElement& e, const Geometry& g, std::string_view name,
                     std::string_view value, std::string_view style, long tab, std::string& out);
// A label, a rectangle or a picture (its address by code kind); nothing for
// other kinds.
void AppendDecoration(const FormElement& e, const Geometry& g, std::string_view style,
                      long codeKind, std::string_view jspFolder, std::string& out);

}  // namespace webpages::form
