#include "api/webrows.h"

#include <algorithm>

namespace qorapi {

namespace {

constexpr std::string_view kLineBreak = "\r\n";
// The first encoding is chosen when its row separator appears anywhere.
constexpr std::string_view kRowsFirst = "\r\r\t\n\n";
constexpr std::string_view kFieldsFirst = "\r\t\r\n";
constexpr std::string_view kRowsSecond = "\t\n\n\t";
constexpr std::string_view kFieldsSecond = "\t\t\n\n";

}  // namespace

// Every occurrence is found: a separator that begins inside a partial match
// (a CR at the end of a value before CR CR TAB LF LF) still separates.
std::optional<std::string_view> TokenScanner::Next() {
    if (position_ >= text_.size()) return std::nullopt;
    const std::size_t end =
        separator_.empty() ? std::string_view::npos : text_.find(separator_, position_);
    if (end == std::string_view::npos) {
        const std::string_view token = text_.substr(position_);
        position_ = text_.size();
        return token;
    }
    const std::string_view token = text_.substr(position_, end - position_);
    position_ = end + separator_.size();
    return token;
}

std::vector<std::string> ListItems(std::string_view text, std::size_t limit) {
    std::vector<std::string> items;
    TokenScanner lines(text, kLineBreak);
    while (items.size() < limit) {
        const std::optional<std::string_view> item = lines.Next();
        if (!item) break;
        if (!item->empty()) items.emplace_back(*item);
    }
    return items;
}

RowTable::RowTable(std::string text, std::size_t rows, std::size_t columns)
    : text_(std::move(text)) {
    const std::string_view all(text_);
    const bool first = all.find(kRowsFirst) != std::string_view::npos;
    TokenScanner rowScan(all, first ? kRowsFirst : kRowsSecond);
    // Every separator takes four bytes at least: that bounds what a text can
    // hold, whatever the answer announces.
    const std::size_t most = all.size() / 4 + 1;
    starts_.reserve(std::min(rows, most));
    fields_.reserve(columns && rows > most / columns ? most : std::min(rows * columns, most));
    while (starts_.size() < rows) {
        const std::optional<std::string_view> row = rowScan.Next();
        if (!row) break;
        starts_.push_back(fields_.size());
        TokenScanner fieldScan(*row, first ? kFieldsFirst : kFieldsSecond);
        for (std::size_t n = 0; n < columns; ++n) {
            const std::optional<std::string_view> field = fieldScan.Next();
            if (!field) break;
            fields_.push_back(
                {static_cast<std::size_t>(field->data() - all.data()), field->size()});
        }
    }
}

std::string_view RowTable::field(std::size_t row, std::size_t column) const {
    if (row >= starts_.size()) return {};
    const std::size_t end = row + 1 < starts_.size() ? starts_[row + 1] : fields_.size();
    const std::size_t at = starts_[row] + column;
    if (at >= end) return {};
    return std::string_view(text_).substr(fields_[at].offset, fields_[at].length);
}

}  // namespace qorapi
