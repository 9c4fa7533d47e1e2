/*
 * Builds ASP and JSP source fragments: code blocks, expressions, Response.Write and out.println
 * calls, string literals escaped for VBScript or Java, option lists that mark the selected entry
 * at run time, and class-qualified JSP constant names. Every fragment starts as a printf-style
 * format fetched by id through WebString, is filled by FormatPrintf, and can have a CRLF appended.
 * Both escapers share one UTF-8 walk that passes each code point along with its source bytes. Text
 * that CP932 can hold is copied byte for byte, and anything else becomes UTF-16 escapes. The
 * constant makers map a numeric enum value onto a name table and return an empty string when the
 * value falls outside it.
 */
#include "web/script.h"

#include <array>
#include <cstdio>

#include "text/encoding.h"
#include "web/format.h"
#include "web/markup.h"
#include "web/webstrings.h"

namespace web {

namespace {

// The CrLf string is appended after formatting, so a true crlf always ends the result with that
// line break, whatever the format holds.
std::string ScriptFormatted(UINT id, std::initializer_list<FormatArg> args, bool crlf = false) {
    std::string out = FormatPrintf(WebString(id), args);
    if (crlf) out += WebString(kIdsCrLf);
    return out;
}

// Matches the C0 controls and DEL; both escapers write these as numeric escapes rather than raw
// bytes.
bool IsControl(char32_t cp) {
    return cp < 0x20 || cp == 0x7F;
}

// True when the single character's UTF-8 bytes convert to CP932; such characters are copied
// unchanged and the rest are escaped.
bool Cp932Has(std::string_view character) {
    return Utf8ToCp932(character).has_value();
}

// The UTF-16 code units of a code point, as the scripts' escapes count.
std::array<unsigned, 2> Utf16Units(char32_t cp, int* count) {
    // A BMP code point is one unit. Above that, the value minus 0x10000 splits into a high
    // surrogate from its top ten bits and a low one from its bottom ten: U+1F600 gives v = 0xF600,
    // so 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    if (cp < 0x10000) {
        *count = 1;
        return {static_cast<unsigned>(cp), 0};
    }
    const char32_t v = cp - 0x10000;
    *count = 2;
    return {static_cast<unsigned>(0xD800 + (v >> 10)), static_cast<unsigned>(0xDC00 + (v & 0x3FF))};
}

void AppendJavaUnit(std::string& out, unsigned unit) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", unit);
    out += buffer;
}

// Walks UTF-8 text; a byte that is not UTF-8 comes as '?'.
template <class Each>
void ForEachCharacter(std::string_view text, Each each) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        char32_t cp = 0;
        // A failed decode reports a question mark with the view "?", so the callbacks write a
        // plain question mark in place of the bad byte.
        if (!NextUtf8(text, i, cp)) {
            each(U'?', std::string_view("?"));
            continue;
        }
        // The view covers exactly the bytes NextUtf8 consumed, so callers can copy the character
        // without encoding it again.
        each(cp, text.substr(start, i - start));
    }
}

// The JSP names of a fixed table; index 0 is the table's first value.
template <std::size_t N>
std::string JspConstant(const std::array<const char*, N>& names, long index,
                        std::string_view className) {
    // A negative or too large value gives an empty string instead of reading outside the table.
    if (index < 0 || static_cast<std::size_t>(index) >= N) return {};
    return ScriptFormatted(kIdsJspConstant, {className, names[static_cast<std::size_t>(index)]});
}

constexpr std::array<const char*, 8> kJobNames = {
    "JB_VIEWCHANGE",      "JB_LOGIN",  "JB_COND",   "JB_QUERY",
    "JB_QUERY_FORUPDATE", "JB_INSERT", "JB_UPDATE", "JB_DELETE",
};

// Returns null for any job outside the eight names; the callers test for it and return an empty
// string.
const char* JobName(long job) {
    return job >= 0 && static_cast<std::size_t>(job) < kJobNames.size()
               ? kJobNames[static_cast<std::size_t>(job)]
               : nullptr;
}

}  // namespace

std::string MakeAspCodeBlock(std::string_view code, bool crlf) {
    return ScriptFormatted(kIdsAspCodeBlock, {code}, crlf);
}

std::string MakeAspCodeBlockFromResource(UINT codeId, bool crlf) {
    return MakeAspCodeBlock(WebString(codeId), crlf);
}

std::string MakeAspExpression(std::string_view expression, bool crlf) {
    return ScriptFormatted(kIdsAspExpression, {expression}, crlf);
}

// With literal set, the text becomes a quoted VBScript string escaped for an ASP block; otherwise
// it is inserted unchanged as an expression.
std::string MakeResponseWrite(bool literal, std::string_view text, bool crlf) {
    if (literal) {
        return ScriptFormatted(kIdsResponseWriteLiteral,
                               {EscapeVbString(text, VbLiteralPlace::kAspBlock)}, crlf);
    }
    return ScriptFormatted(kIdsResponseWrite, {text}, crlf);
}

std::string MakeResponseWriteFromResource(bool literal, UINT textId, bool crlf) {
    return MakeResponseWrite(literal, WebString(textId), crlf);
}

// The text goes between the quotes unescaped, so it must already be a valid Java string body.
std::string MakeJspPrintln(std::string_view text) {
    return ScriptFormatted(kIdsJspPrintln, {text});
}

std::string MakeJspPrintlnFromResource(UINT textId) {
    return MakeJspPrintln(WebString(textId));
}

// Produces the body of a VBScript string literal. A character that cannot stand in the literal is
// spliced in: the quote is closed, Chr or ChrW of its code is concatenated, and the quote reopens.
// A tab gives " & Chr(9) & ", and U+1F600 gives two ChrW joins, 55357 then 56832.
std::string EscapeVbString(std::string_view text, VbLiteralPlace place) {
    std::string out;
    out.reserve(text.size());
    auto joinIn = [&](const char* function, unsigned code) {
        out += "\" & ";
        out += function;
        out += '(';
        out += std::to_string(code);
        out += ") & \"";
    };
    const bool inHtml = place == VbLiteralPlace::kHtmlScript;
    // Holds the previous code point, so the '>' of a "%>" pair can be escaped and the text cannot
    // close the surrounding ASP block.
    char32_t before = 0;
    ForEachCharacter(text, [&](char32_t cp, std::string_view character) {
        // VBScript writes a quote inside a literal as two quotes.
        if (cp == '"') {
            out += "\"\"";
        } else if (IsControl(cp) || (cp == '>' && before == '%') ||
                   (inHtml && (cp == '<' || cp == '>' || cp == '&'))) {
            joinIn("Chr", static_cast<unsigned>(cp));
        } else if (cp < 0x80 || Cp932Has(character)) {
            out += character;
        } else {
            int count = 0;
            const auto units = Utf16Units(cp, &count);
            for (int k = 0; k < count; ++k) joinIn("ChrW", units[static_cast<std::size_t>(k)]);
        }
        before = cp;
    });
    return out;
}

std::string EscapeJavaString(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char32_t before = 0;
    ForEachCharacter(text, [&](char32_t cp, std::string_view character) {
        // A CRLF yields one space: the CR already wrote it, so the LF is dropped. Two LFs in a row
        // still give two spaces, because only an LF that follows a CR is skipped.
        if (cp == '\n' && before == '\r') {
            // The blank of the CR stands for the whole line end.
        } else if (cp == '\r' || cp == '\n') {
            out += ' ';
        } else if (cp == '"' || cp == '\\') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (IsControl(cp) || (cp == '>' && before == '%')) {
            AppendJavaUnit(out, static_cast<unsigned>(cp));
        } else if (cp < 0x80 || Cp932Has(character)) {
            out += character;
        } else {
            int count = 0;
            const auto units = Utf16Units(cp, &count);
            for (int k = 0; k < count; ++k) AppendJavaUnit(out, units[static_cast<std::size_t>(k)]);
        }
        before = cp;
    });
    return out;
}

// Writes one option per row. Inside each start tag goes a script test that writes " selected" when
// the variable equals that row's value. The ASP branch compares with = against a VBScript literal;
// any other code kind uses Java equals. Both are wrapped in <% %> blocks.
std::string MakeSelectOptionsWithScript(long codeKind, const VARIANT& values, long rows,
                                        std::string_view variable, bool crlf) {
    // The same expression serves every row: <%= " selected" %>, whose leading space separates it
    // from the value attribute.
    const std::string selected = MakeAspExpression("\" selected\"", false);
    std::string out;
    ForEachSelectRow(values, rows, [&](const SelectRow& r) {
        std::string part;
        if (codeKind == kCodeKindAsp) {
            part = MakeAspCodeBlock(
                FormatPrintf("if %s = \"%s\" then",
                             {variable, EscapeVbString(r.value, VbLiteralPlace::kAspBlock)}),
                true);
            part += selected;
            part += MakeAspCodeBlockFromResource(kIdsAspEndIf, true);
        } else {
            part = MakeAspCodeBlock(
                FormatPrintf("if( %s.equals( \"%s\" ) ){", {variable, EscapeJavaString(r.value)}),
                false);
            part += selected;
            part += MakeAspCodeBlock("}", true);
        }
        // The value and text are escaped as HTML attributes, while the script test was built from
        // the raw value, so each escape fits its own context.
        out += ScriptFormatted(kIdsOptionWithScript,
                               {EscapeHtmlAttribute(r.value), part, EscapeHtmlAttribute(r.text)},
                               crlf);
    });
    return out;
}

std::string MakeJspDataTypeConstant(long dataType, std::string_view className) {
    static constexpr std::array<const char*, 7> kNames = {"TYPE_UNKNOWN",  "TYPE_SBCS", "TYPE_DBCS",
                                                          "TYPE_NUM",      "TYPE_DATE", "TYPE_TIME",
                                                          "TYPE_TIMESTAMP"};
    return JspConstant(kNames, dataType, className);
}

std::string MakeJspOperatorConstant(long conditionOperator, std::string_view className) {
    // From -1, no operator.
    static constexpr std::array<const char*, 19> kNames = {
        "OPERATOR_NONE",
        "OPERATOR_EQUAL",
        "OPERATOR_NOT",
        "OPERATOR_INEQUALITY1",
        "OPERATOR_INEQUALITY2",
        "OPERATOR_INEQUALITY3",
        "OPERATOR_INEQUALITY4",
        "OPERATOR_EQUAL_STR",
        "OPERATOR_NOT_STR",
        "OPERATOR_INEQUALITY1_STR",
        "OPERATOR_INEQUALITY2_STR",
        "OPERATOR_INEQUALITY3_STR",
        "OPERATOR_INEQUALITY4_STR",
        "OPERATOR_LIKE",
        "OPERATOR_NOTLIKE",
        "OPERATOR_NULL",
        "OPERATOR_NOTNULL",
        "OPERATOR_IN",
        "OPERATOR_NOTIN",
    };
    // The index is shifted by one, so -1 lands on OPERATOR_NONE at index 0 and 0 on
    // OPERATOR_EQUAL; valid inputs run from -1 to 17.
    return JspConstant(kNames, conditionOperator + 1, className);
}

std::string MakeJspFunctionConstant(long function, std::string_view className) {
    static constexpr std::array<const char*, 7> kNames = {
        "FUNC_NONE", "FUNC_AVE", "FUNC_COUNT", "FUNC_COUNTD", "FUNC_MAX", "FUNC_MIN", "FUNC_TOTAL"};
    return JspConstant(kNames, function, className);
}

std::string MakeJspSortConstant(long sortOrder, std::string_view className) {
    static constexpr std::array<const char*, 3> kNames = {"SORT_NONE", "SORT_ASC", "SORT_DESC"};
    return JspConstant(kNames, sortOrder, className);
}

std::string MakeJspCsvKindConstant(long csvKind) {
    static constexpr std::array<const char*, 5> kNames = {
        "OUTPUT_CSV_1", "OUTPUT_CSV_2", "OUTPUT_CSV_3", "OUTPUT_CSV_4", "OUTPUT_CSV_5"};
    return JspConstant(kNames, csvKind, "ResultSetBean");
}

// Zero picks OUTPUT_TAB_1, and any other value picks OUTPUT_TAB_2.
std::string MakeJspTabKindConstant(long flag) {
    return ScriptFormatted(kIdsJspConstant,
                           {"ResultSetBean", flag == 0 ? "OUTPUT_TAB_1" : "OUTPUT_TAB_2"});
}

std::string MakeJobBeanIdConstant(long job) {
    const char* name = JobName(job);
    return name ? FormatPrintf("QorWebBeanId.%s", {name}) : std::string();
}

// When encode is set, the job is ignored and the stored encodeURL expression is returned;
// otherwise an unknown job gives an empty string.
std::string MakeJobBeanServletUrl(long job, bool encode) {
    if (encode) return WebString(kIdsServletEncodedUrl);
    const char* name = JobName(job);
    return name ? ScriptFormatted(kIdsServletJobUrl, {name}) : std::string();
}

std::string MakeJobBeanServletUrlForNumber(unsigned long number, bool encode) {
    if (encode) return WebString(kIdsServletEncodedUrl);
    return ScriptFormatted(kIdsServletJobUrl, {std::to_string(number)});
}

// Writes a hidden input whose name and value are both ASP expressions, so both are resolved at run
// time; no input is written for an unknown job.
std::string MakeJobBeanHiddenInput(long job, bool crlf) {
    const std::string id = MakeJobBeanIdConstant(job);
    if (id.empty()) return {};
    return MakeHiddenInput(MakeAspExpression("QorWebName.JOBBEANID", false),
                           MakeAspExpression(id, false), crlf);
}

}  // namespace web
