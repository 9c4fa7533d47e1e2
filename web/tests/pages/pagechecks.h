#pragma once
// Checks over generated ASP pages that several page tests share: the script
// and markup parts of a page, balanced blocks, declarations, "set" on
// ASP.NET pages and where the password goes; and select values built by
// hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "com/safearray.h"
#include "com/variant.h"
#include "webhost/script.h"

namespace pagetest {

// Select values of one row: field 0 selected, 1 text, 2 value.
inline VARIANT SelectValues(const std::vector<std::pair<std::string, std::string>>& rows) {
    SAFEARRAYBOUND bounds[2] = {{3, 0}, {static_cast<ULONG>(rows.size()), 0}};
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
    for (LONG r = 0; r < static_cast<LONG>(rows.size()); ++r) {
        VARIANT selected, text, value;
        selected.vt = VT_BOOL;
        selected.boolVal = r == 0 ? VARIANT_TRUE : VARIANT_FALSE;
        text.vt = VT_BSTR;
        text.bstrVal = BSTR(rows[r].first);
        value.vt = VT_BSTR;
        value.bstrVal = BSTR(rows[r].second);
        const VARIANT* fields[3] = {&selected, &text, &value};
        for (LONG f = 0; f < 3; ++f) {
            const LONG at[2] = {f, r};
            SafeArrayPutElement(array, at, fields[f]);
        }
    }
    VARIANT v;
    v.vt = VT_ARRAY | VT_VARIANT;
    v.parray = array;
    return v;
}

// ---- properties of a page's script

inline int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) {
        ++n;
    }
    return n;
}

// The code of every ASP block (not the expression blocks), one after the
// other, each on lines of its own.
inline std::string ScriptOf(const std::string& page) {
    std::string code;
    std::size_t at = 0;
    while ((at = page.find("<%", at)) != std::string::npos) {
        const std::size_t end = page.find("%>", at);
        if (end == std::string::npos) break;
        if (page.compare(at, 3, "<%=") != 0 && page.compare(at, 3, "<%@") != 0) {
            code += page.substr(at + 2, end - at - 2);
            code += "\n";
        }
        at = end + 2;
    }
    return code;
}

// The text outside the blocks: what the browser receives as it is.
inline std::string MarkupOf(const std::string& page) {
    std::string markup;
    std::size_t at = 0;
    for (std::size_t open; (open = page.find("<%", at)) != std::string::npos;) {
        markup += page.substr(at, open - at);
        const std::size_t end = page.find("%>", open);
        if (end == std::string::npos) return markup;
        at = end + 2;
    }
    return markup + page.substr(at);
}

inline std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

inline std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// Blocks open and close in turn; every multi-line If has its End If and
// every For its Next; returns what is wrong.
inline std::string StructureFaults(const std::string& page) {
    int depth = 0;
    for (std::size_t i = 0; i + 1 < page.size(); ++i) {
        if (page.compare(i, 2, "<%") == 0) {
            if (++depth > 1) return "block opened inside a block at " + std::to_string(i);
            ++i;
        } else if (page.compare(i, 2, "%>") == 0) {
            if (--depth < 0) return "block closed without one open at " + std::to_string(i);
            ++i;
        }
    }
    if (depth != 0) return "a block is left open";
    std::vector<std::string> open;
    std::istringstream lines(Lower(ScriptOf(page)));
    for (std::string line; std::getline(lines, line);) {
        line = Trim(line);
        if (line.rfind("if ", 0) == 0 && line.size() >= 4 &&
            line.compare(line.size() - 4, 4, "then") == 0) {
            open.push_back("if");
        } else if (line.rfind("end if", 0) == 0) {
            if (open.empty() || open.back() != "if") return "End If without If";
            open.pop_back();
        } else if (line.rfind("for ", 0) == 0) {
            open.push_back("for");
        } else if (line == "next") {
            if (open.empty() || open.back() != "for") return "Next without For";
            open.pop_back();
        }
    }
    if (!open.empty()) return std::to_string(open.size()) + " blocks not closed";
    return {};
}

inline bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The names that follow a keyword (as a word of its own, then blanks) in
// lower-case script.
inline std::vector<std::string> NamesAfter(const std::string& script, const std::string& keyword) {
    std::vector<std::string> names;
    for (std::size_t at = 0; (at = script.find(keyword, at)) != std::string::npos;
         at += keyword.size()) {
        if (at > 0 && IsWordChar(script[at - 1])) continue;
        std::size_t p = at + keyword.size();
        if (p >= script.size() || !std::isspace(static_cast<unsigned char>(script[p]))) continue;
        while (p < script.size() && std::isspace(static_cast<unsigned char>(script[p]))) ++p;
        std::size_t end = p;
        while (end < script.size() && IsWordChar(script[end])) ++end;
        names.push_back(script.substr(p, end - p) + script.substr(end, 3));
    }
    return names;
}

// Names declared more than once.
inline std::vector<std::string> DeclaredTwice(const std::string& page) {
    std::map<std::string, int> seen;
    for (std::string name : NamesAfter(Lower(ScriptOf(page)), "dim")) {
        name.erase(std::find_if(name.begin(), name.end(), [](char c) { return !IsWordChar(c); }),
                   name.end());
        ++seen[name];
    }
    std::vector<std::string> twice;
    for (const auto& [name, n] : seen) {
        if (n > 1) twice.push_back(name);
    }
    return twice;
}

// An object assigned with "set": ASP.NET pages have none.
inline bool AssignsWithSet(const std::string& page) {
    for (const std::string& next : NamesAfter(Lower(ScriptOf(page)), "set")) {
        const std::size_t word =
            std::find_if(next.begin(), next.end(), [](char c) { return !IsWordChar(c); }) -
            next.begin();
        if (word > 0 && next.find('=', word) != std::string::npos) return true;
    }
    return false;
}

// "qorPASSWORD" only where the server reads the logon page's request or
// keeps the value in its session.
inline bool PasswordLeaves(const std::string& page) {
    return Count(page, "qorPASSWORD") != Count(page, "Request.Form(\"qorPASSWORD\")") +
                                             Count(page, "Request.QueryString(\"qorPASSWORD\")") +
                                             Count(page, ":qorPASSWORD\")");
}

// The first link address (href="...") whose markup holds a line end, with
// the blocks inside it left out; empty when none does.
inline std::string AddressWithLineEnd(const std::string& page) {
    const std::string open = "href=\"";
    for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
        std::size_t i = at + open.size();
        while (i < page.size() && page[i] != '"') {
            if (page.compare(i, 2, "<%") == 0) {
                const std::size_t end = page.find("%>", i);
                if (end == std::string::npos) break;
                i = end + 2;
                continue;
            }
            if (page[i] == '\r' || page[i] == '\n') return page.substr(at, i + 1 - at);
            ++i;
        }
    }
    return {};
}

// A golden page of this folder's golden/ as its bytes.
inline std::string Golden(const std::string& name) {
    std::ifstream in(std::string(VANTOR_PAGES_GOLDEN_DIR) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The page's script is inside the subset the web host runs: "" or the
// compiler's "file(line): message".
inline std::string CompileFault(const std::string& page) {
    webhost::CompileError e;
    return webhost::CompilePage(page, "page.asp", &e) ? "" : e.Text();
}

}  // namespace pagetest
