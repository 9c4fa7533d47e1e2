#pragma once
// Writing into the caller's buffers. Every buffer comes with its capacity;
// text is cut to fit on a character boundary and never written past it.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "zan/zan.h"

namespace zan {

// A whole text answer under the catalog protocol: *length holds the buffer's
// capacity on entry and receives the bytes the text needs with its terminator.
// A text that fits is copied and terminated (ZAN_OK). One that does not is cut
// on a character boundary and terminated (ZAN_AREA_OVER); a capacity of 0 or a
// null buffer only measures (ZAN_AREA_OVER).
std::int32_t PutText(std::string_view text, char* buffer, std::size_t* length);

// Copies text NUL-terminated into a buffer of that capacity, cut to fit on a
// character boundary; nothing for a null buffer or a capacity of 0. Answers
// whether the whole text fitted.
bool PutCut(std::string_view text, char* buffer, std::size_t capacity);

// A fetched value into an ordinary slot: cut to the slot's capacity, NUL-
// terminated, its length stored. A slot without a buffer takes nothing.
void PutValue(ZanValue& slot, std::string_view value);

// Grows a long-value slot's block (malloc'd by either side) to hold at least
// `capacity` bytes. On failure the block is freed and the slot emptied, and
// the answer is false (ZAN_NO_MEMORY).
bool GrowLongValue(ZanValue& slot, std::size_t capacity);
// A long value whole into its slot, the block grown as needed. The value is
// followed by a NUL that its length does not count.
bool PutLongValue(ZanValue& slot, std::string_view value);

// The description arrays of a query, written entry by entry. Arrays the
// caller did not give, and entries beyond its count, are not written.
class ColumnArrays {
  public:
    explicit ColumnArrays(const ZanColumns* columns) : c_(columns) {}

    // Whether the caller has an entry with this index.
    bool Has(std::uint32_t entry) const { return c_ && entry < c_->entries; }
    // Whether the caller has entries for that many columns.
    bool Fits(std::uint32_t count) const { return count == 0 || Has(count - 1); }
    void Size(std::uint32_t entry, std::int32_t size) const;
    void Owner(std::uint32_t entry, std::string_view text) const;
    void Table(std::uint32_t entry, std::string_view text) const;
    void Name(std::uint32_t entry, std::string_view text) const;
    void Title(std::uint32_t entry, std::string_view text) const;
    void Type(std::uint32_t entry, std::int32_t type) const;
    void Scale(std::uint32_t entry, std::int32_t scale) const;

  private:
    void Text(char** array, std::uint32_t entry, std::string_view text) const;
    const ZanColumns* c_;
};

// A character of a catalog field as the answer carries it: a TAB or line
// break inside a value (a comment of several lines) would end its field or
// line early, so it becomes a blank.
constexpr char CatalogFieldChar(char c) {
    return c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
}

// The answer of a catalog request: lines of fields separated by TAB and ended
// by CR LF, NUL-terminated. A piece (a field with its separator) is written
// only while it and the terminator still fit; once one does not, nothing more
// is written, but every later piece is still counted, so that the caller
// learns the size of the whole answer.
class CatalogWriter {
  public:
    CatalogWriter(char* buffer, std::size_t capacity);

    void Line(std::initializer_list<std::string_view> fields) { Line(std::span(fields)); }
    void Line(std::span<const std::string_view> fields);
    // A one-value answer, without a line end.
    void Text(std::string_view text);

    // Stores the bytes the whole answer needs, terminator included, in
    // *length. ZAN_OK with the answer terminated, or ZAN_AREA_OVER with a
    // partial, unterminated answer.
    std::int32_t Finish(std::size_t* length);

  private:
    void Piece(std::string_view text, std::string_view separator);

    char* buffer_;
    std::size_t capacity_;
    std::size_t needed_ = 0;  // bytes of the answer so far, terminator not counted
    bool over_ = false;
};

}  // namespace zan
