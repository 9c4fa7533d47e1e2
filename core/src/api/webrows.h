#pragma once
// Reading the texts the web-service client answers: lists of one item per
// line, and the rows of a query in either of its two encodings.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qorapi {

// Splits a text at a separator of several characters, one token per call. An
// empty token between two separators is an empty text; the text's end gives
// no token (a separator at the very end is followed by none); an incomplete
// separator at the end belongs to the last token. Scans of rows and of the
// fields of a row are separate objects, so that they nest.
class TokenScanner {
  public:
    TokenScanner(std::string_view text, std::string_view separator)
        : text_(text), separator_(separator) {}

    std::optional<std::string_view> Next();

  private:
    std::string_view text_;
    std::string_view separator_;
    std::size_t position_ = 0;
};

// The non-empty lines (CR LF) of a text, at most `limit` of them.
std::vector<std::string> ListItems(std::string_view text, std::size_t limit);

// The rows of a query's data text, at most `rows`, each with at most `columns`
// fields. A row keeps only the fields it holds; the rest are empty. The text
// is kept whole and the fields are places in it, so that a page of many rows
// costs a few allocations, not one per value.
class RowTable {
  public:
    RowTable() = default;
    RowTable(std::string text, std::size_t rows, std::size_t columns);

    std::size_t rows() const { return starts_.size(); }
    // Empty for a field the row does not hold, and for a row past the last.
    std::string_view field(std::size_t row, std::size_t column) const;

  private:
    struct Place {
        std::size_t offset;
        std::size_t length;
    };
    std::string text_;
    std::vector<Place> fields_;
    // The first field of each row in fields_.
    std::vector<std::size_t> starts_;
};

}  // namespace qorapi
