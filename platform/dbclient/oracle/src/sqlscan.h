#pragma once
// The statement scanner of the SQLite client: the tokens of one SQL text, as
// far as the client needs them to see what the text names and what it asks
// that SQLite does not do.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dbclient::oracle {

struct Token {
    enum Kind { Word, QuotedName, Text, Number, Mark } kind = Mark;
    std::string text;  // a word upper-cased; a quoted name or text without its quotes
    std::size_t begin = 0, end = 0;
};

std::vector<Token> Tokenize(std::string_view sql);

// What a statement is, by its first word.
enum class StatementKind { Query, Change, Definition, Other };

struct Scan {
    StatementKind kind = StatementKind::Other;
    // Oracle syntax the client does not take, named for the diagnostic; empty
    // when there is none.
    std::string unsupported;
    // Names written before a point (candidate owners), in order of appearance.
    std::vector<std::string> qualifiers;
    // The text names a dictionary view (ALL_..., V$...) or the SYS owner.
    bool dictionary = false;
    // A trailing FOR UPDATE: the text without it, and whether NOWAIT was given.
    bool forUpdate = false;
    bool nowait = false;
    std::string sql;  // the text to run
    // ALTER SESSION SET NLS_DATE_FORMAT = '...': the format.
    std::optional<std::string> dateFormat;
    bool alterSession = false;
};

// Scans a statement; `user` is the owner of unqualified objects a CREATE
// makes, which is then written before their names.
Scan ScanStatement(std::string_view sql, std::string_view user);

// Whether a name may become a file name: a letter, then letters, digits and
// "_", "$", "#", at most 30 characters.
bool IsPlainIdentifier(std::string_view name);

std::string UpperAscii(std::string_view text);

// A name as SQL writes it between double quotes.
std::string QuoteName(std::string_view name);

}  // namespace dbclient::oracle
