/*
 * Doubles each single quote in the BSTR's text for a SQL literal; "it's" becomes "it''s".
 */
#include "core/sqlquote.h"

#include <string>

void DoubleSqlQuotes(BSTR& text) {
    const std::string& s = text.str();
    if (s.find('\'') == std::string::npos) return;
    std::string doubled;
    doubled.reserve(s.size() + 8);
    for (char c : s) {
        doubled += c;
        if (c == '\'') doubled += '\'';
    }
    text = BSTR(std::move(doubled));
}
