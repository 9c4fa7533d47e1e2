/*
 * Finds the correlation names that a FROM clause gives its tables and uses them to qualify column
 * names. ParseCorrelations upper-cases the statement, scans after the first FROM for each name
 * starting with WOW, and keys it by the table text before it, without quotes, commas or blanks. It
 * stops at a WHERE. ColumnsText looks up each column's owner.table in that map, puts the name
 * found in front, and joins the quoted columns with commas.
 */
#include "designer/sql/sqltext.h"

#include "dbcommon/literals.h"

namespace designer::sql {

namespace {

constexpr std::size_t kCorrelationLength = 5;  // "WOW" and two characters

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// The key of the table text before a correlation name: commas as blanks,
// then without quotes and blanks.
std::string TableKey(std::string_view text) {
    std::string key;
    for (char c : text) {
        if (c == '"' || c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        key += c;
    }
    return key;
}

}  // namespace

CorrelationMap ParseCorrelations(std::string_view sql) {
    CorrelationMap map;
    const std::string upper = Upper(sql);
    std::size_t from = upper.find("FROM");
    if (from == std::string::npos) return map;
    std::string_view rest(upper);
    rest.remove_prefix(from + 4);
    for (;;) {
        const std::size_t wow = rest.find("WOW");
        if (wow == std::string_view::npos) break;
        // The WHERE check covers text up to the end of the name, so a WOW name written after WHERE
        // is never taken. Because the text is upper-cased, a lower-case where stops the scan too.
        const std::string_view upto = rest.substr(0, wow + kCorrelationLength);
        if (upto.find("WHERE ") != std::string_view::npos) break;
        const std::string name(rest.substr(wow, kCorrelationLength));
        // Example: after WOW01 the rest begins ', "SALES"."ITEMS" WOW02', and its key is
        // SALES.ITEMS. An equal key later in the clause overwrites the earlier name.
        map[TableKey(rest.substr(0, wow))] = name;
        // min keeps the prefix removal in range when fewer than five characters follow WOW.
        rest.remove_prefix(std::min(rest.size(), wow + kCorrelationLength));
    }
    return map;
}

std::string ColumnsText(const ColumnDragBlock& block, std::string_view quote,
                        const CorrelationMap& correlations) {
    std::string text;
    for (std::size_t i = 0; i < block.columns.size(); ++i) {
        const ColumnDragEntry& c = block.columns[i];
        // The lookup is exact and the map keys are upper case, so an owner such as sales gets no
        // correlation prefix.
        const std::string key = c.owner.empty() ? c.table : c.owner + "." + c.table;
        if (auto it = correlations.find(key); it != correlations.end()) {
            text += it->second;
            text += '.';
        }
        ::sql::AppendQuotedName(text, c.column, quote);
        if (i + 1 < block.columns.size()) text += ", ";
    }
    return text;
}

}  // namespace designer::sql
