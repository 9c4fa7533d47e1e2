// The fixed texts, the table aliases of a statement and the names written
// in a dialect's quoting.
#include "sql/texts.h"

#include <algorithm>

#include "sql/build.h"

namespace sql {

// Tokens match only with their surrounding blanks, so a bare "AND" is not a connector.
bool IsConnector(std::string_view token) {
    return token == kAnd || token == kOr;
}

// Places beyond the arguments are dropped, and any other % is copied as is; FormatText("%s*%s",
// {"PRICE", "2"}) gives "PRICE*2".
std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(format.size() + 32);
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() &&
            (format[i + 1] == 's' || format[i + 1] == 'S')) {
            if (next != args.end()) out += *next++;
            ++i;
            continue;
        }
        out += format[i];
    }
    return out;
}

// The parts are joined without a separator: union counter 0 and table 3 give "WOW03".
std::string TableAlias(LONG unionCounter, std::size_t n) {
    return "WOW" + std::to_string(unionCounter) + std::to_string(n);
}

std::string AliasMap::Lookup(std::string_view key) const {
    auto it = index_.find(key);
    return it == index_.end() ? std::string() : entries_[it->second].second;
}

bool AliasMap::Contains(std::string_view key) const {
    return index_.find(key) != index_.end();
}

// The alias is numbered by the size before the push, so a map with counter 0 gives its first key
// "WOW01". The returned reference can dangle after a later Add, since entries_ may reallocate.
const std::string& AliasMap::Add(std::string_view key) {
    // Most keys are there already: they are looked up without a copy.
    if (auto it = index_.find(key); it != index_.end()) return entries_[it->second].second;
    index_.emplace(std::string(key), entries_.size());
    entries_.emplace_back(std::string(key), TableAlias(unionCounter_, entries_.size() + 1));
    return entries_.back().second;
}

void AppendQualifiedTableName(const Dialect& dialect, std::string& out, std::string_view owner,
                              std::string_view table) {
    if (QualifiesOwner(dialect, owner)) {
        AppendQuoted(dialect, out, owner);
        out += '.';
    }
    AppendQuoted(dialect, out, table);
}

bool AliasMap::Remove(std::string_view key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    // Erasing shifts the later entries, so their places in index_ are stale until Reindex; the
    // remaining aliases keep their numbers.
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
    Reindex();
    return true;
}

void AliasMap::Reindex() {
    index_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
}

const AliasMap::Entry* AliasMap::FindByAlias(std::string_view alias) const {
    for (const Entry& e : entries_)
        if (e.second == alias) return &e;
    return nullptr;
}

std::vector<AliasMap::Entry> AliasMap::SortedByAlias() const {
    std::vector<Entry> sorted = entries_;
    // Aliases are ASCII, so byte order is code-unit order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Entry& a, const Entry& b) { return a.second < b.second; });
    return sorted;
}

const Table* Command::FindTable(std::string_view owner, std::string_view table,
                                bool ownerless) const {
    for (const Table& t : tables) {
        if (!t.present) continue;
        // Where names have no owners, a table's owner is ignored and the first present table of
        // that name wins.
        if (ownerless ? t.name == table : (t.owner == owner && t.name == table)) return &t;
    }
    return nullptr;
}

bool QualifiesOwner(const Dialect& dialect, std::string_view owner) {
    // An empty owner or an ownerless dialect leaves the table name unqualified.
    return !owner.empty() && !dialect.ownerless;
}

std::string QualifiedTableName(const Dialect& dialect, std::string_view owner,
                               std::string_view table) {
    std::string text;
    AppendQualifiedTableName(dialect, text, owner, table);
    return text;
}

std::string ColumnReference(const Dialect& dialect, std::string_view alias,
                            std::string_view column) {
    // The alias is written as is; only the column goes through the dialect's quoting.
    std::string text(alias);
    text += '.';
    AppendQuoted(dialect, text, column);
    return text;
}

bool SplitQualifiedName(const Dialect& dialect, std::string_view name, std::string& owner,
                        std::string& table) {
    owner.clear();
    table.clear();
    // Only the first character of the dialect's quote text opens and closes a quoted run; with no
    // quote text nothing counts as quoted.
    const char q = dialect.quote.empty() ? '\0' : dialect.quote.front();
    bool dotted = false;
    bool quoted = false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (q && c == q) {
            // A doubled quote inside a quoted run is the quote itself.
            if (quoted && i + 1 < name.size() && name[i + 1] == q) {
                table += c;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == '.' && !quoted) {
            // Each unquoted dot moves the text so far into owner, so a.b.c ends with owner b and
            // table c; quotes are dropped, so a quoted "x.y" before the dot gives owner x.y. table
            // is cleared because a moved-from string has no set value.
            owner = std::move(table);
            table.clear();
            dotted = true;
        } else {
            table += c;
        }
    }
    return dotted;
}

const Setting& SettingInRange(const Item& item, Setting& scratch) {
    static const Setting kNone;
    // An item without a setting reads as the static all-zero setting.
    if (!item.setting) return kNone;
    const Setting& own = *item.setting;
    auto in = [](SHORT code, std::size_t size) {
        return code >= 0 && code < static_cast<SHORT>(size);
    };
    const bool op = in(own.op, OperatorFormats.size());
    const bool function = in(own.function, FunctionFormats.size());
    const bool groupFunction = in(own.groupFunction, GroupFunctionFormats.size());
    const bool sort = in(own.sort, SortSuffixTexts.size());
    if (op && function && groupFunction && sort) return own;
    // Codes outside their tables become 0, the empty text of each table. The result points into
    // the item, into scratch or at the static setting, so both must outlive its use.
    scratch = own;
    if (!op) scratch.op = 0;
    if (!function) scratch.function = 0;
    if (!groupFunction) scratch.groupFunction = 0;
    if (!sort) scratch.sort = 0;
    return scratch;
}

bool UsesNationalLiteral(const Dialect& dialect, DATA_TYPE type) {
    // Only unknown and DBCS types can take a national literal, and only where the dialect allows
    // them.
    if (type != TYPE_UNKNOWN && type != TYPE_DBCS) return false;
    return dialect.nationalLiterals;
}

}  // namespace sql
