#pragma once
// Text written into markup (XML documents and HTML pages): escaping, and the
// CP932 form of a document that declares Shift_JIS.
#include <string>
#include <string_view>

enum class MarkupEscape {
    kXmlText,       // & < >
    kXmlAttribute,  // & < > " and tab, CR and LF as references, which a reader
                    // would otherwise turn into blanks
    kHtml,          // & < > " (element text and quoted attribute values alike)
};

void AppendMarkupEscaped(std::string& out, std::string_view text, MarkupEscape how);
std::string MarkupEscaped(std::string_view text, MarkupEscape how);

// Appends the CP932 bytes of escaped markup text. A character CP932 lacks is
// written as a hexadecimal character reference between `before` and `after`
// (a CDATA section closes around it); a byte that is not UTF-8 becomes '?'.
void AppendCp932Markup(std::string& out, std::string_view utf8, std::string_view before = {},
                       std::string_view after = {});
std::string Cp932Markup(std::string_view utf8);

// The CP932 bytes of a style sheet that a Shift_JIS page loads: a character
// CP932 lacks is written as a CSS escape ("\" and its hexadecimal code,
// ended by a blank).
std::string Cp932Css(std::string_view utf8);
