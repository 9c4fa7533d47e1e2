// Reference conditions: a condition value that names other columns of the
// command (owner.table.column, or table.column) inside an expression. The
// names are rewritten to the aliases and physical names of the statement.
#include "sql/reference.h"

#include <cstring>

#include "dbcommon/literals.h"
#include "sql/build.h"
#include "text/encoding.h"

namespace sql {

namespace {

using Pos = std::optional<std::size_t>;

// Gives the position of c at or after from, or nothing when c does not occur there, so the scanner
// below can test and compare positions without checking npos.
Pos Find(const std::string& s, char c, std::size_t from) {
    std::size_t p = s.find(c, from);
    if (p == std::string::npos) return std::nullopt;
    return p;
}

// True when s begins with the letters W, O, W in any mix of case; shorter strings never match.
bool StartsWithWow(const std::string& s) {
    return s.size() >= 3 && (s[0] == 'W' || s[0] == 'w') && (s[1] == 'O' || s[1] == 'o') &&
           (s[2] == 'W' || s[2] == 'w');
}

// Drops every double-quote character and every occurrence of quoteChar, so a map key such as
// "OWN"."T" reads OWN.T and can be compared with the text as typed.
std::string WithoutQuotes(const std::string& key, const std::string& quoteChar) {
    std::string out;
    for (std::size_t i = 0; i < key.size();) {
        if (key[i] == '"') {
            ++i;
        } else if (!quoteChar.empty() && key.compare(i, quoteChar.size(), quoteChar) == 0) {
            i += quoteChar.size();
        } else {
            out += key[i++];
        }
    }
    return out;
}

// The first entry, in insertion order, whose key is exactly key; the pointer points into ctx and
// lives as long as it does.
const std::string* FindAlias(const ReferenceContext& ctx, const std::string& key) {
    for (const auto& [k, alias] : ctx.aliases) {
        if (k == key) return &alias;
    }
    return nullptr;
}

// Where a name ends when it is passed on as written.
std::size_t NameEnd(const std::string& s, std::size_t from) {
    // Blank, operators, closing parenthesis, comma, bar and quote end a name; with none of them
    // the name runs to the end.
    std::size_t p = s.find_first_of(" */+-),|'", from);
    return p == std::string::npos ? s.size() : p;
}

}  // namespace

// Empty names are skipped, and a later name must be strictly longer to win, so equal lengths keep
// the first. For names {"A","AB"} and rest "ABC+1" the answer is 1.
int LongestPrefix(const std::vector<std::string>& names, std::string_view rest) {
    int best = -1;
    std::size_t bestLen = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& n = names[i];
        if (n.empty() || n.size() > rest.size() || rest.compare(0, n.size(), n) != 0) continue;
        if (best < 0 || n.size() > bestLen) {
            best = static_cast<int>(i);
            bestLen = n.size();
        }
    }
    return best;
}

// An explanation wins only when its match is strictly longer and its index also has a physical
// name. For names {"NAME"}, explanations {"Customer name"} and rest "Customer name||'x'" the
// answer is NAME with remainder "||'x'".
ColumnMatch MatchColumn(const std::vector<std::string>& names,
                        const std::vector<std::string>& explanations, std::string_view rest) {
    int byName = LongestPrefix(names, rest);
    int byExplanation = LongestPrefix(explanations, rest);
    std::size_t nameLen = byName < 0 ? 0 : names[byName].size();
    std::size_t explanationLen = byExplanation < 0 ? 0 : explanations[byExplanation].size();
    int column = byName;
    std::size_t matched = nameLen;
    if (byExplanation >= 0 && explanationLen > nameLen &&
        static_cast<std::size_t>(byExplanation) < names.size()) {
        column = byExplanation;
        matched = explanationLen;
    }
    if (column < 0) return {};
    return {names[column], std::string(rest.substr(matched))};
}

std::string ResolveReference(std::string_view text, const ReferenceContext& ctx) {
    const std::string& q = ctx.quote;
    // Alias keys are unquoted with only the first character of the quote, while keys built for
    // lookup use the whole quote q.
    const std::string qc(FirstUtf8Character(q));
    std::string work(text);
    std::string out;
    std::size_t s = 0;

    while (s < work.size()) {
        // The length still to scan, compared after each pass to make sure the pass consumed
        // something.
        const std::size_t before = work.size() - s;
        const char c = work[s];
        if (c == ' ') {
            out += c;
            ++s;
            continue;
        }
        if (c == '\'') {
            // A literal runs to its closing quote; an unclosed one to the end.
            std::size_t e = work.find('\'', s + 1);
            if (e == std::string::npos) {
                out.append(work, s);
                break;
            }
            out.append(work, s, e + 1 - s);
            s = e + 1;
            continue;
        }
        if (std::strchr("*/+-),|", c)) {
            out += c;
            ++s;
            continue;
        }
        // Numbers are taken whole before dotted names, so "1.5" never reads as table 1, column 5.
        if (std::size_t n = NumberLength(std::string_view(work).substr(s))) {
            out.append(work, s, n);
            s += n;
            continue;
        }

        // Function names, lists and dotted names.
        Pos P = Find(work, '(', s), K = Find(work, '.', s), M = Find(work, ',', s),
            B = Find(work, ' ', s);
        // Of a parenthesis and a comma (or, without a comma, a blank), only the nearer one is
        // kept, so a parenthesis after the next separator is left to a later pass.
        if (P && M) {
            (*P < *M ? M : P).reset();
        } else if (P && B) {
            (*P < *B ? B : P).reset();
        }
        // The text up to the dot is tried as a quoted table key (with the owner piece in owner
        // mode); a known alias means the parenthesis belongs to the name and not to a function
        // call.
        if (P && K && *P < *K) {
            // A table whose name holds "(" is still a table.
            std::string key = q + work.substr(s, *K - s) + q;
            if (ctx.ownerQualified) {
                Pos K2 = Find(work, '.', *K + 1);
                std::size_t end = K2 ? *K2 : work.size();
                key += "." + q + work.substr(*K + 1, end - *K - 1) + q;
            }
            if (FindAlias(ctx, key)) P.reset();
        }
        if (P) {
            // No dot remains anywhere ahead, so no dotted name is left and the rest is copied
            // unchanged.
            if (!K) {
                out.append(work, s);
                break;
            }
            if (*P < *K) {
                out.append(work, s, *P + 1 - s);
                s = *P + 1;
                continue;
            }
        }
        // A comma or blank before the next dot ends a plain word, which is copied with its
        // separator.
        if (Pos sep = M ? M : B) {
            if (!K) {
                out.append(work, s);
                break;
            }
            if (*sep < *K) {
                out.append(work, s, *sep + 1 - s);
                s = *sep + 1;
                continue;
            }
        }

        // A dotted name: owner E, table D, the rest W.
        std::string E, D;
        std::optional<std::string> W;
        std::size_t pos = s;
        const std::size_t n = work.size();
        // In owner mode, runs of dots are skipped between pieces, and a leading dot leaves the
        // owner empty.
        if (ctx.ownerQualified || ctx.ownerNames) {
            auto nextPiece = [&](std::string& piece) {
                while (pos < n && work[pos] == '.') ++pos;  // empty pieces are skipped
                std::size_t e = work.find('.', pos);
                if (e == std::string::npos) e = n;
                piece = work.substr(pos, e - pos);
                pos = e;
            };
            if (work[s] != '.') nextPiece(E);
            nextPiece(D);
        } else {
            // The longest alias key, unquoted, that names a whole table here.
            std::string h;
            // Table names may hold dots: for "A.B.COL" with alias key "A.B", D first reads "A" and
            // is then widened to "A.B", leaving COL as the rest.
            for (const auto& entry : ctx.aliases) {
                std::string k = WithoutQuotes(entry.first, qc);
                if (k.size() > h.size() && s + k.size() < n && work.compare(s, k.size(), k) == 0 &&
                    work[s + k.size()] == '.')
                    h = std::move(k);
            }
            std::size_t e = work.find('.', s);
            if (e == std::string::npos) e = n;
            D = work.substr(s, e - s);
            pos = e;
            if (!h.empty() && h.size() != D.size()) {
                D = h;
                pos = s + h.size();
            }
        }
        // W is everything after the table's dot, operators included; the column lookup decides
        // where the column ends.
        if (pos < n) {
            ++pos;  // the dot after the table
            if (pos < n) W = work.substr(pos);
        }

        // An alias of the FROM builder in place of owner and table.
        if (!E.empty() && StartsWithWow(E)) {
            // The text after the alias becomes the column part. Owner and table come from the key
            // whose alias equals E; when no entry matches, E and D stay as written.
            W = D;
            for (const auto& [key, alias] : ctx.aliases) {
                if (alias != E) continue;
                std::string k = WithoutQuotes(key, qc);
                std::size_t dot = k.find('.');
                if (dot == std::string::npos) {
                    E.clear();
                    D = k;
                } else {
                    E = k.substr(0, dot);
                    D = k.substr(dot + 1);
                }
                break;
            }
        }

        // Without a lookup function, every dotted name passes as written.
        ColumnMatch match = ctx.split ? ctx.split(E, D, W) : ColumnMatch{};
        if (match.column) {
            // The key is built in the form of the alias map's keys: the quoted owner and table, or
            // the quoted table only.
            std::string key = ctx.ownerQualified ? q + E + q + "." + q + D + q : q + D + q;
            if (const std::string* alias = FindAlias(ctx, key)) {
                out += *alias + ".";
            } else {
                if (ctx.ownerQualified && !E.empty()) out += E + ".";
                out += q + D + q + ".";
            }
            out += q + *match.column + q;
            // Output already holds everything before the column, so scanning restarts at the start
            // of the text that followed it.
            work = match.remainder.value_or(std::string());
            s = 0;
        } else if (match.remainder && !W) {
            // No column part: the words pass joined, up to the first blank.
            std::string rem = std::move(*match.remainder);
            std::size_t b = rem.find(' ');
            out.append(rem, 0, b == std::string::npos ? rem.size() : b);
            work = b == std::string::npos ? std::string() : rem.substr(b);
            s = 0;
        } else {
            // An unknown table or column: the name passes as written.
            std::size_t e = NameEnd(work, s);
            if (e == s) e = s + 1;
            out.append(work, s, e - s);
            s = e;
        }
        // A pass that consumed nothing, such as a remainder starting with a blank, copies one
        // character so that the loop always ends.
        if (work.size() - s >= before && s < work.size()) {
            // Never loop without progress.
            out += work[s++];
        }
    }
    return out;
}

std::string ResolveReferenceText(Build& b, std::string_view text, bool ownerQualified,
                                 const AliasMap& aliases) {
    ReferenceContext ctx;
    ctx.quote = b.dialect.quote;
    ctx.ownerQualified = ownerQualified;
    ctx.ownerNames = b.dialect.ownerless;
    ctx.aliases = aliases.Entries();
    // The lambda holds b by reference and is only called inside ResolveReference below.
    ctx.split = [&b](const std::string& owner, const std::string& table,
                     const std::optional<std::string>& rest) {
        return SplitColumnReference(b, owner, table, rest);
    };
    return ResolveReference(text, ctx);
}

ColumnMatch SplitColumnReference(Build& b, const std::string& owner, const std::string& table,
                                 const std::optional<std::string>& rest) {
    // With no column part, the owner and table are passed back joined without a dot, and no column
    // is given.
    if (!rest) return {std::nullopt, owner + table};
    const std::vector<Table>& tables = b.command.tables;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const Table& t = tables[i];
        // The first present table whose name and owner both match is used; its index in the
        // command is the tableNo asked of the resolver. An unmatched table gives an empty match,
        // so the name passes as written.
        if (!t.present || t.name != table || t.owner != owner) continue;
        const TableColumns& columns = b.resolver.ColumnsOf(static_cast<LONG>(i));
        return MatchColumn(columns.names, columns.explanations, *rest);
    }
    return {};
}

}  // namespace sql
