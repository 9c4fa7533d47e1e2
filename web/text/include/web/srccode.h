#pragma once
// The template engine: one page template (an HTML resource of a module) whose
// "{{Name}}" placeholders the caller fills with text or numbers. The text is
// UTF-8 like every text in the process; the writer of the page turns it into
// CP932 (Cp932Markup of text/markup.h).
#include <string>
#include <string_view>

#include "ui/module.h"

namespace web {

class CSrcCode {
  public:
    CSrcCode() = default;
    virtual ~CSrcCode() = default;

    // Makes the module's HTML resource `id` the held text; false, keeping the
    // text held before, when the module has none of that id.
    bool Load(UINT id, const ui::Module& module);
    // Replaces every occurrence of the placeholder by the text. With an empty
    // text the lines that hold the placeholder before their CR LF lose it
    // with the line end, then any occurrence left goes too: no placeholder
    // reaches a page.
    void Replace(std::string_view placeholder, std::string_view text);
    // Replaces every occurrence by the number in signed decimal.
    void ReplaceNumber(std::string_view placeholder, long number);
    const std::string& GetCode() const { return code_; }

  private:
    std::string code_;
};

// Every non-overlapping occurrence of `what` in `text` replaced by `with`,
// scanning from the start; the inserted text is not searched again. One pass,
// so the time grows with the text and the occurrences, not their product.
std::string ReplaceAllOccurrences(std::string_view text, std::string_view what,
                                  std::string_view with);

}  // namespace web
