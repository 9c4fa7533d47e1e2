/*
 * Escapes text for XML or HTML, and writes UTF-8 text as CP932 bytes in which each character CP932
 * lacks becomes a numeric markup reference or a CSS hex escape. The CP932 path tries the whole
 * text at once and falls back to one character at a time only when that fails.
 */
#include "text/markup.h"

#include <cstdio>
#include <optional>

#include "text/encoding.h"

void AppendMarkupEscaped(std::string& out, std::string_view text, MarkupEscape how) {
    const bool attribute = how == MarkupEscape::kXmlAttribute;
    // Attribute mode also escapes tab, LF and CR as numeric references, so an XML parser's
    // attribute normalisation cannot turn them into spaces. HTML mode adds '"'; the other mode
    // escapes only &, < and >.
    const std::string_view special =
        attribute
            ? std::string_view("&<>\"\t\n\r")
            : (how == MarkupEscape::kHtml ? std::string_view("&<>\"") : std::string_view("&<>"));
    out.reserve(out.size() + text.size());
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find_first_of(special, start);
        if (at == std::string_view::npos) {
            out.append(text.substr(start));
            return;
        }
        out.append(text.substr(start, at - start));
        switch (text[at]) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\t':
                out += "&#9;";
                break;
            case '\n':
                out += "&#10;";
                break;
            // Of the characters that can reach this switch, only '\r' is left.
            default:
                out += "&#13;";
                break;
        }
        start = at + 1;
    }
}

std::string MarkupEscaped(std::string_view text, MarkupEscape how) {
    std::string out;
    AppendMarkupEscaped(out, text, how);
    return out;
}

namespace {

// The CP932 bytes of the text; each character CP932 lacks goes through
// `reference`, a byte that is not UTF-8 becomes '?'.
template <class Reference>
void AppendCp932With(std::string& out, std::string_view utf8, Reference reference) {
    // Fast path: when the whole text converts, nothing is done per character.
    if (std::optional<std::string> bytes = Utf8ToCp932(utf8)) {
        out += *bytes;
        return;
    }
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        char32_t cp = 0;
        // A byte that is not UTF-8 costs one '?', and the loop resumes at the next byte.
        if (!NextUtf8(utf8, i, cp)) {
            out += '?';
            continue;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (std::optional<std::string> one = Utf8ToCp932(utf8.substr(start, i - start))) {
            out += *one;
        } else {
            reference(out, static_cast<unsigned>(cp));
        }
    }
}

}  // namespace

void AppendCp932Markup(std::string& out, std::string_view utf8, std::string_view before,
                       std::string_view after) {
    AppendCp932With(out, utf8, [&](std::string& o, unsigned cp) {
        char ref[16];
        // Example: U+1F600 gives "&#x1F600;", with before and after around it.
        std::snprintf(ref, sizeof ref, "&#x%X;", cp);
        o += before;
        o += ref;
        o += after;
    });
}

std::string Cp932Css(std::string_view utf8) {
    std::string out;
    // The blank ends the escape, so a hexadecimal digit after it stays text.
    AppendCp932With(out, utf8, [](std::string& o, unsigned cp) {
        char ref[16];
        // Example: U+1F600 gives "\1F600 " with the trailing blank.
        std::snprintf(ref, sizeof ref, "\\%X ", cp);
        o += ref;
    });
    return out;
}

std::string Cp932Markup(std::string_view utf8) {
    std::string out;
    AppendCp932Markup(out, utf8);
    return out;
}
