/*
 * Loads an HTML template by id from a ui::Module and fills its placeholders in place, either with
 * text or by deleting them.
 */
#include "web/srccode.h"

namespace web {

// Scans left to right without overlap and never rescans inserted text: replacing "aa" with "b" in
// "aaa" gives "ba". An empty search string would match everywhere, so the text is returned as is.
std::string ReplaceAllOccurrences(std::string_view text, std::string_view what,
                                  std::string_view with) {
    std::string out;
    if (what.empty()) return std::string(text);
    std::size_t at = text.find(what);
    if (at == std::string_view::npos) return std::string(text);
    out.reserve(text.size());
    std::size_t from = 0;
    for (; at != std::string_view::npos; at = text.find(what, from)) {
        out.append(text.substr(from, at - from));
        out.append(with);
        from = at + what.size();
    }
    out.append(text.substr(from));
    return out;
}

bool CSrcCode::Load(UINT id, const ui::Module& module) {
    const std::string* text = module.FindHtml(id);
    // On a missing id, the previous code is kept.
    if (!text) return false;
    code_ = *text;
    return true;
}

void CSrcCode::Replace(std::string_view placeholder, std::string_view text) {
    if (placeholder.empty()) return;
    if (!text.empty()) {
        code_ = ReplaceAllOccurrences(code_, placeholder, text);
        return;
    }
    std::string line(placeholder);
    line += "\r\n";
    if (code_.find(line) != std::string::npos) code_ = ReplaceAllOccurrences(code_, line, {});
    if (code_.find(placeholder) != std::string::npos) {
        code_ = ReplaceAllOccurrences(code_, placeholder, {});
    }
}

void CSrcCode::ReplaceNumber(std::string_view placeholder, long number) {
    Replace(placeholder, std::to_string(number));
}

}  // namespace web
