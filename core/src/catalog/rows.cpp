/*
 * Turns a catalog answer array into row strings and splits rows into tab-separated fields, either
 * treating a run of tabs as one separator or keeping empty fields. It also parses decimal fields
 * into 32- or 16-bit numbers and reports values that do not fit.
 */
#include "catalog/rows.h"

#include <limits>

#include "com/safearray.h"
#include "frame/safearraycount.h"

namespace catalog {

std::vector<std::string> Rows(const VARIANT& answer) {
    std::vector<std::string> rows;
    if (answer.vt != (VT_ARRAY | VT_BSTR)) return rows;
    LONG count = GetSafeArrayCount(answer.parray);
    rows.reserve(static_cast<std::size_t>(count));
    for (LONG i = 0; i < count; ++i) {
        BSTR row;
        // An element that cannot be read ends the rows there; the rows read before it are kept.
        if (FAILED(SafeArrayGetElement(answer.parray, &i, &row))) break;
        rows.push_back(row.str());
    }
    return rows;
}

std::vector<std::string_view> SplitTabRuns(std::string_view row) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < row.size()) {
        while (i < row.size() && row[i] == '\t') ++i;
        if (i == row.size()) break;
        std::size_t end = row.find('\t', i);
        if (end == std::string_view::npos) end = row.size();
        fields.push_back(row.substr(i, end - i));
        i = end;
    }
    return fields;
}

std::vector<std::string_view> SplitTabs(std::string_view row) {
    std::vector<std::string_view> fields;
    // Example: "A\t\tB\t" gives A, an empty field and B; an empty row gives no fields.
    while (!row.empty()) {
        std::size_t tab = row.find('\t');
        if (tab == std::string_view::npos) {
            fields.push_back(row);
            break;
        }
        fields.push_back(row.substr(0, tab));
        row.remove_prefix(tab + 1);
    }
    return fields;
}

std::optional<LONG> Number(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    long long value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        value = value * 10 + (field[i] - '0');
        // The bound is one above the maximum so that -2147483648 still parses: its magnitude
        // passes here and fits after negation, while 2147483648 is refused below. Digits stop at
        // the first non-digit, so "12abc" reads 12.
        if (value > static_cast<long long>(std::numeric_limits<LONG>::max()) + 1) {
            return std::nullopt;
        }
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<LONG>::max() || value < std::numeric_limits<LONG>::min()) {
        return std::nullopt;
    }
    return static_cast<LONG>(value);
}

std::optional<SHORT> Number16(std::string_view field) {
    std::optional<LONG> v = Number(field);
    // Example: "40000" parses as a LONG but exceeds 32767, so it gives none.
    if (!v || *v > std::numeric_limits<SHORT>::max() || *v < std::numeric_limits<SHORT>::min()) {
        return std::nullopt;
    }
    return static_cast<SHORT>(*v);
}

}  // namespace catalog
