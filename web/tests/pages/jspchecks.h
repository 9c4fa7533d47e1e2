#pragma once
// A checker of generated JSP pages, which no servlet container compiles
// here: the JSP elements open and close in turn, the Java in them lexes
// (string and character literals end on their line, a "%>" cannot end a
// literal early), braces balance over the page's scriptlets and parentheses
// within each element, a marker put into document texts never reaches the
// code outside a literal, and nothing divides by the view count without
// testing it first.
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "pagechecks.h"

namespace pagetest {

struct JspElement {
    char kind;  // ' ' scriptlet, '=' expression, '@' directive
    std::string code;
};

// The JSP elements of a page in order; false, with the fault, when one is
// left open or one opens inside another.
inline bool JspElements(const std::string& page, std::vector<JspElement>* out, std::string* fault) {
    std::size_t at = 0;
    for (std::size_t open; (open = page.find("<%", at)) != std::string::npos;) {
        const std::size_t end = page.find("%>", open + 2);
        if (end == std::string::npos) {
            *fault = "an element is left open at " + std::to_string(open);
            return false;
        }
        const std::size_t inner = page.find("<%", open + 2);
        if (inner != std::string::npos && inner < end) {
            *fault = "an element opens inside another at " + std::to_string(inner);
            return false;
        }
        JspElement e;
        e.kind = ' ';
        std::size_t start = open + 2;
        if (start < end && (page[start] == '=' || page[start] == '@')) e.kind = page[start++];
        e.code = page.substr(start, end - start);
        out->push_back(std::move(e));
        at = end + 2;
    }
    if (page.find("%>", at) != std::string::npos) {
        *fault = "an element closes without one open";
        return false;
    }
    return true;
}

// The Java code of an element with its literals blanked to "" and ''; false,
// with the fault, when a literal does not end on its line.
inline bool JavaOutsideLiterals(const std::string& code, std::string* outside, std::string* fault) {
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c != '"' && c != '\'') {
            *outside += c;
            continue;
        }
        std::size_t j = i + 1;
        for (; j < code.size() && code[j] != c; ++j) {
            if (code[j] == '\r' || code[j] == '\n') {
                *fault = "a literal runs past its line: " + code.substr(i, j - i);
                return false;
            }
            if (code[j] == '\\') ++j;
        }
        if (j >= code.size()) {
            *fault = "a literal is not ended: " + code.substr(i);
            return false;
        }
        *outside += std::string(2, c);
        i = j;
    }
    return true;
}

// A local declared again where an earlier one of that name is in scope,
// which Java refuses; the scriptlets' code outside literals, in order.
// Loop variables belong to their loop and are not followed.
inline std::string RedeclaredLocal(const std::string& code) {
    static const std::regex declaration(R"(^(?:[A-Z]\w*|int|boolean|long)(?:\[\])?\s+(\w+)\s*=)");
    std::vector<std::set<std::string>> scopes(1);
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '{') {
            scopes.emplace_back();
        } else if (c == '}') {
            if (scopes.size() > 1) scopes.pop_back();
        } else if ((i == 0 || !IsWordChar(code[i - 1])) && IsWordChar(c)) {
            std::smatch m;
            const std::string rest = code.substr(i, 200);
            if (!std::regex_search(rest, m, declaration)) continue;
            const std::size_t before = code.find_last_not_of(" \t", i == 0 ? 0 : i - 1);
            if (before != std::string::npos && code[before] == '(') continue;
            const std::string name = m[1];
            for (const std::set<std::string>& scope : scopes) {
                if (scope.count(name)) return name;
            }
            scopes.back().insert(name);
        }
    }
    return {};
}

// What is wrong with a JSP page; empty when nothing is. `marker` is a word
// the caller put into every document text.
inline std::string JspFaults(const std::string& page, const std::string& marker = "INJ") {
    std::vector<JspElement> elements;
    std::string fault;
    if (!JspElements(page, &elements, &fault)) return fault;
    int braces = 0;
    std::string scriptlets;
    for (const JspElement& e : elements) {
        std::string code;
        if (e.kind == '@') {
            // Attribute values are quoted.
            std::size_t quotes = 0;
            for (char c : e.code) quotes += c == '"';
            if (quotes % 2 != 0) return "a directive's quotes do not pair: " + e.code;
            continue;
        }
        if (!JavaOutsideLiterals(e.code, &code, &fault)) return fault;
        if (!marker.empty() && code.find(marker) != std::string::npos) {
            return "a document text reaches the code: " + e.code;
        }
        int parens = 0;
        for (char c : code) {
            parens += c == '(' ? 1 : c == ')' ? -1 : 0;
            if (parens < 0) return "a parenthesis closes without one open: " + e.code;
            if (e.kind == ' ') {
                braces += c == '{' ? 1 : c == '}' ? -1 : 0;
                if (braces < 0) return "a brace closes without one open: " + e.code;
            }
        }
        if (parens != 0) return "parentheses do not balance: " + e.code;
        if (e.kind == ' ') scriptlets += code + "\n";
        // A division by the view count only behind its test.
        for (std::size_t at = 0; (at = code.find('/', at)) != std::string::npos; ++at) {
            const std::size_t next = code.find_first_not_of(" \t(", at + 1);
            if (next == std::string::npos) break;
            const bool byViewCount =
                code.compare(next, 7, "v_count") == 0 ||
                code.substr(next, code.find_first_of(";)", next) - next).find("getViewCount") !=
                    std::string::npos;
            const std::size_t statement = code.rfind(';', at);
            const std::string before =
                code.substr(statement == std::string::npos ? 0 : statement + 1,
                            at - (statement == std::string::npos ? 0 : statement + 1));
            if (byViewCount && before.find("v_count > 0 ?") == std::string::npos) {
                return "a division by the view count without its test: " + e.code;
            }
        }
    }
    if (braces != 0) return std::to_string(braces) + " braces left open";
    const std::string again = RedeclaredLocal(scriptlets);
    if (!again.empty()) return "a local declared twice in scope: " + again;
    return {};
}

}  // namespace pagetest
