#pragma once
// The column buffers of the open query of an API object: one value slot per
// result column, handed to ZanFetch, and the size limits of each column that
// the row form of FetchSjis is cut to.
//
// Sizes count CP932 bytes, as drivers report them; the buffers hold the
// UTF-8 form of that many bytes. They are allocated once per query, each from
// malloc: a driver may grow any slot it reads piece by piece (its long types
// are not all known here), and the blocks are freed with free.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "com/types.h"
#include "zan/zan.h"

namespace qorapi {

// The size reported for a long text column, and the CP932 bytes of its value
// that the row form keeps.
inline constexpr LONG kLongColumnSize = 10240;

// The bytes the row form of FetchSjis takes for columns of those sizes (as
// the query reported them): every value with its terminator, then one more
// NUL. A CP932 byte takes up to three UTF-8 bytes (half-width katakana).
std::size_t SjisRowCapacity(std::span<const LONG> sizes);

// Writes a value of the row form cut to `limit` CP932 bytes, and its
// terminator; answers where the next value goes.
char* PutCell(char* out, std::string_view value, std::size_t limit);

// The row limit of a query: with `maxRecord` not 0, exactly that many rows
// are delivered and the next request answers ZAN_END without a row. True
// when `delivered` rows have reached it.
constexpr bool AtRowLimit(LONG maxRecord, LONG delivered) {
    return maxRecord > 0 && delivered >= maxRecord;
}

class ColumnBuffers {
  public:
    ColumnBuffers() = default;
    ~ColumnBuffers();
    ColumnBuffers(const ColumnBuffers&) = delete;
    ColumnBuffers& operator=(const ColumnBuffers&) = delete;

    // Buffers for a driver's columns: `sizes` as the driver gave them (the
    // terminator included), `longColumns` the columns whose values come in
    // long-value slots. False when memory runs out (the buffers are then
    // empty).
    bool PrepareDriver(std::span<const std::int32_t> sizes, const std::vector<bool>& longColumns);
    // No buffers: the SQL Server object delivers its rows itself. Its sizes
    // count no terminator.
    void PrepareSqlServer(std::span<const LONG> sizes);
    void Clear();

    std::uint32_t Count() const { return static_cast<std::uint32_t>(limits_.size()); }
    ZanValue* Slots() { return slots_.data(); }
    bool IsLong(std::size_t i) const { return longColumns_[i] != 0; }
    // The value the driver left in slot i.
    std::string_view Value(std::size_t i) const;
    // Long values start each row empty.
    void EmptyLongValues();
    // The most CP932 bytes of column i's value the row form keeps.
    std::size_t Limit(std::size_t i) const { return limits_[i]; }
    // The caller's memory FetchSjis needs for one row.
    std::size_t RowCapacity() const { return rowCapacity_; }

  private:
    void FreeSlots();

    std::vector<ZanValue> slots_;
    // A byte a column, read for every value of every row.
    std::vector<unsigned char> longColumns_;
    std::vector<std::size_t> longIndexes_;
    std::vector<std::size_t> limits_;
    std::size_t rowCapacity_ = 1;
};

}  // namespace qorapi
