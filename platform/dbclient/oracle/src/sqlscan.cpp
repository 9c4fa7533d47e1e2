/*
 * Turns one SQL text into tokens and reads from them what the client must know before running it:
 * the statement's kind, syntax it refuses, owner qualifiers, dictionary use, a trailing FOR
 * UPDATE, an ALTER SESSION date format and, for CREATE, an owner written before an unqualified
 * name. Tokenize drops blanks and comments and records each token's byte offsets into the input.
 * ScanStatement uses those offsets to cut or splice the original text rather than rebuild it from
 * tokens. The lookahead helpers check bounds, so a pattern that runs past the last token simply
 * fails to match.
 */
#include "sqlscan.h"

#include <cctype>

namespace dbclient::oracle {

namespace {

// Bytes 0x80 and above count as letters, so a UTF-8 multibyte name stays one word instead of
// splitting into marks.
bool WordStart(unsigned char c) {
    return std::isalpha(c) || c == '_' || c >= 0x80;
}
// Inside a word, digits, '$' and '#' are also allowed, which keeps names such as V$VERSION or
// A_B$C#1 in one token.
bool WordPart(unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80;
}

// Returns false for an index past the end, so callers can look one or two tokens ahead without
// checking the size first.
bool IsWord(const std::vector<Token>& t, std::size_t i, std::string_view w) {
    return i < t.size() && t[i].kind == Token::Word && t[i].text == w;
}
bool IsMark(const std::vector<Token>& t, std::size_t i, char m) {
    return i < t.size() && t[i].kind == Token::Mark && t[i].text.size() == 1 && t[i].text[0] == m;
}
// A double-quoted name counts as a name like a bare word; its text is held without quotes and with
// its case kept.
bool IsName(const Token& t) {
    return t.kind == Token::Word || t.kind == Token::QuotedName;
}

}  // namespace

// Only ASCII a-z change; bytes of a UTF-8 sequence pass through unchanged.
std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

bool IsPlainIdentifier(std::string_view name) {
    // Thirty characters is the longest name accepted; an empty name fails here, which also keeps
    // name[0] below in range.
    if (name.empty() || name.size() > 30) return false;
    // The first character must be an ASCII letter, so names starting with '_', a digit or a dot
    // are refused.
    if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are refused before isalnum sees them, so no locale setting lets a
        // non-ASCII character through.
        if (u >= 0x80 || !(std::isalnum(u) || c == '_' || c == '$' || c == '#')) return false;
    }
    return true;
}

// Doubles each embedded double quote, so a"b becomes "a""b" and the quoted name reads back as the
// same text.
std::string QuoteName(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

std::vector<Token> Tokenize(std::string_view sql) {
    std::vector<Token> out;
    std::size_t i = 0;
    const std::size_t n = sql.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(sql[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        // A -- comment runs to the newline, which the whitespace test then skips; one with no
        // newline ends the scan.
        if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const std::size_t close = sql.find("*/", i + 2);
            i = close == std::string_view::npos ? n : close + 2;
            continue;
        }
        Token t;
        // begin and end are byte offsets into sql and include any quotes, so callers can cut the
        // original text at a token.
        t.begin = i;
        if (c == '\'' || c == '"') {
            const char q = static_cast<char>(c);
            t.kind = c == '\'' ? Token::Text : Token::QuotedName;
            ++i;
            while (i < n) {
                if (sql[i] == q) {
                    // A doubled quote inside the literal stands for one quote: 'YYYY''MM' gives
                    // the text YYYY'MM. A literal with no closing quote runs to the end of the
                    // input.
                    if (i + 1 < n && sql[i + 1] == q) {
                        t.text += q;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += sql[i++];
            }
        } else if (WordStart(c)) {
            t.kind = Token::Word;
            while (i < n && WordPart(static_cast<unsigned char>(sql[i]))) ++i;
            // Words are stored upper-cased so keyword and name tests compare against upper-case
            // spellings; begin still points at the original spelling.
            t.text = UpperAscii(sql.substr(t.begin, i - t.begin));
        } else if (std::isdigit(c)) {
            t.kind = Token::Number;
            // A number takes letters and dots too, so 1.5, 10e3 and 1.2.3 are each one token; a
            // sign is not part of it.
            while (i < n && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '.')) {
                ++i;
            }
            t.text = std::string(sql.substr(t.begin, i - t.begin));
        } else {
            // Everything else, including each character of a two-character operator such as <=,
            // becomes its own one-character mark.
            t.kind = Token::Mark;
            t.text = std::string(1, static_cast<char>(c));
            ++i;
        }
        t.end = i;
        out.push_back(std::move(t));
    }
    return out;
}

Scan ScanStatement(std::string_view sql, std::string_view user) {
    Scan s;
    // Starts as the whole input; only a FOR UPDATE or a CREATE without owner replaces it below.
    s.sql = std::string(sql);
    const std::vector<Token> t = Tokenize(sql);
    // A text of only blanks and comments keeps kind Other and has no findings.
    if (t.empty()) return s;
    // A first token that is no word, such as a parenthesis or a quoted name, leaves first empty so
    // none of the keyword tests below match.
    const std::string& first = t[0].kind == Token::Word ? t[0].text : std::string();
    if (first == "SELECT" || first == "WITH") {
        s.kind = StatementKind::Query;
    } else if (first == "INSERT" || first == "UPDATE" || first == "DELETE") {
        s.kind = StatementKind::Change;
    } else if (first == "CREATE" || first == "DROP" || first == "ALTER") {
        s.kind = StatementKind::Definition;
    }
    // These first-word findings are set before the loop, and the loop only fills unsupported while
    // it is still empty, so they take precedence over any mark found later.
    if (first == "BEGIN" || first == "DECLARE") s.unsupported = "PL/SQL block";
    if (first == "GRANT" || first == "REVOKE") s.unsupported = "GRANT and REVOKE";
    if (first == "MERGE") s.unsupported = "MERGE";

    // Parenthesis depth; FOR UPDATE counts only at depth 0, so one inside a sub-query is not the
    // statement's.
    int depth = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (IsMark(t, i, '(')) {
            // Blanks between the marks are already gone, so both (+) and ( + ) match.
            if (IsMark(t, i + 1, '+') && IsMark(t, i + 2, ')') && s.unsupported.empty()) {
                s.unsupported = "outer join operator (+)";
            }
            ++depth;
        } else if (IsMark(t, i, ')')) {
            --depth;
        } else if (IsMark(t, i, '@') && s.unsupported.empty()) {
            s.unsupported = "database link";
        } else if (IsWord(t, i, "CONNECT") && IsWord(t, i + 1, "BY") && s.unsupported.empty()) {
            s.unsupported = "CONNECT BY";
        }
        // A name, a point and a name records the first name in order of appearance, whether it is
        // an owner or an alias: for e.ename the qualifier is E. A number such as 1.5 is no name
        // and adds nothing.
        if (IsName(t[i]) && IsMark(t, i + 1, '.') && i + 2 < t.size() && IsName(t[i + 2])) {
            s.qualifiers.push_back(t[i].text);
            // A quoted "SYS" matches too, since quoted text is kept without its quotes.
            if (t[i].text == "SYS") s.dictionary = true;
        }
        // Checked on every word, so ALL_OBJECTS or V$SESSION anywhere in the scanned text marks
        // it.
        if (t[i].kind == Token::Word &&
            (t[i].text.rfind("ALL_", 0) == 0 || t[i].text.rfind("V$", 0) == 0)) {
            s.dictionary = true;
        }
        if (depth == 0 && s.kind == StatementKind::Query && IsWord(t, i, "FOR") &&
            IsWord(t, i + 1, "UPDATE")) {
            s.forUpdate = true;
            // NOWAIT anywhere after FOR UPDATE counts, for instance after an OF column list.
            for (std::size_t k = i + 2; k < t.size(); ++k) {
                if (IsWord(t, k, "NOWAIT")) s.nowait = true;
            }
            // Cuts at the offset of FOR, so the kept text ends with whatever blanks preceded it;
            // the break also stops collecting qualifiers and findings from the rest of the text.
            s.sql = std::string(sql.substr(0, t[i].begin));
            break;
        }
    }

    if (first == "ALTER" && IsWord(t, 1, "SESSION")) {
        s.alterSession = true;
        // Only this exact six-token form yields a format: a trailing semicolon or any other
        // setting makes the statement unsupported, unless an earlier finding is already recorded.
        if (IsWord(t, 2, "SET") && IsWord(t, 3, "NLS_DATE_FORMAT") && IsMark(t, 4, '=') &&
            t.size() == 6 && t[5].kind == Token::Text) {
            s.dateFormat = t[5].text;
        } else if (s.unsupported.empty()) {
            s.unsupported = "ALTER SESSION other than NLS_DATE_FORMAT";
        }
    }

    // An object a CREATE makes without an owner belongs to the logon user.
    if (first == "CREATE") {
        // Any number of UNIQUE, GLOBAL and TEMPORARY words may come before the object kind, in any
        // order.
        std::size_t i = 1;
        while (IsWord(t, i, "UNIQUE") || IsWord(t, i, "GLOBAL") || IsWord(t, i, "TEMPORARY")) ++i;
        if (IsWord(t, i, "TABLE") || IsWord(t, i, "VIEW") || IsWord(t, i, "INDEX")) {
            ++i;
            if (IsWord(t, i, "IF") && IsWord(t, i + 1, "NOT") && IsWord(t, i + 2, "EXISTS")) i += 3;
            // Only a name not followed by a point is unqualified; HR.T keeps its owner.
            if (i < t.size() && IsName(t[i]) && !IsMark(t, i + 1, '.')) {
                // Splices at the name's offset in the original text: for CREATE TABLE T (A NUMBER)
                // with user SCOTT the name starts at offset 13, giving CREATE TABLE "SCOTT".T (A
                // NUMBER). The user is always quoted, so its case is kept as given.
                s.sql = std::string(sql.substr(0, t[i].begin)) + QuoteName(user) + "." +
                        std::string(sql.substr(t[i].begin));
            }
        }
    }
    return s;
}

}  // namespace dbclient::oracle
