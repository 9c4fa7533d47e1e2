/*
 * Sizes the column buffers of a query and writes the row form of FetchSjis. PrepareDriver or
 * PrepareSqlServer first clears the previous query, then sets each column's limit and the row
 * capacity. Ordinary driver columns get zeroed malloc-family slots sized for the UTF-8 form, while
 * long columns get no block until the driver supplies one. Value reads what the driver left in a
 * slot, and PutCell copies it into caller memory cut to the column's limit. Clear and the
 * destructor release every slot with free.
 */
#include "api/fetchstate.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "text/encoding.h"

namespace qorapi {

namespace {

// A size from outside: negative counts as nothing.
std::size_t SizeOf(LONG size) {
    return size > 0 ? static_cast<std::size_t>(size) : 0;
}

}  // namespace

std::size_t SjisRowCapacity(std::span<const LONG> sizes) {
    // Starts at 1 for the NUL after the last value. Each column adds its UTF-8 capacity and its
    // terminator, and a negative size adds only the terminator.
    std::size_t total = 1;
    for (LONG size : sizes) total += Utf8CapacityForCp932(SizeOf(size)) + 1;
    return total;
}

char* PutCell(char* out, std::string_view value, std::size_t limit) {
    // A text counts no more CP932 bytes than it has UTF-8 bytes.
    const std::size_t keep = value.size() <= limit ? value.size() : Cp932FitLength(value, limit);
    // An empty view may hold no address at all (a missing field).
    if (keep != 0) std::memcpy(out, value.data(), keep);
    // The terminator is written even for an empty value, so each column takes at least one byte of
    // the row.
    out[keep] = '\0';
    return out + keep + 1;
}

ColumnBuffers::~ColumnBuffers() {
    FreeSlots();
}

void ColumnBuffers::FreeSlots() {
    for (ZanValue& slot : slots_) std::free(slot.data);
    slots_.clear();
}

void ColumnBuffers::Clear() {
    FreeSlots();
    longColumns_.clear();
    longIndexes_.clear();
    limits_.clear();
    rowCapacity_ = 1;
}

bool ColumnBuffers::PrepareDriver(std::span<const std::int32_t> sizes,
                                  const std::vector<bool>& longColumns) {
    // Clearing first keeps a new query from inheriting the previous one's slots. A failure then
    // clears again, so no half-built buffers stay behind.
    Clear();
    const std::size_t count = sizes.size();
    try {
        std::vector<LONG> reported(count);
        slots_.resize(count);
        longColumns_.assign(count, 0);
        limits_.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            if (i < longColumns.size() && longColumns[i]) {
                // The driver allocates the block with the first value.
                longColumns_[i] = 1;
                longIndexes_.push_back(i);
                limits_[i] = kLongColumnSize;
                reported[i] = kLongColumnSize;
                continue;
            }
            const std::size_t size = SizeOf(sizes[i]);
            reported[i] = sizes[i];
            // The driver's size counts the terminator.
            limits_[i] = size ? size - 1 : 0;
            if (!size) continue;
            ZanValue& slot = slots_[i];
            slot.capacity = Utf8CapacityForCp932(size);
            slot.data = static_cast<char*>(std::calloc(slot.capacity, 1));
            if (!slot.data) throw std::bad_alloc();
        }
        rowCapacity_ = SjisRowCapacity(reported);
    } catch (const std::bad_alloc&) {
        Clear();
        return false;
    }
    return true;
}

void ColumnBuffers::PrepareSqlServer(std::span<const LONG> sizes) {
    Clear();
    longColumns_.assign(sizes.size(), 0);
    limits_.resize(sizes.size());
    // These sizes count no terminator, so the limit is the size itself. slots_ stays empty, so
    // Value must not be called for these columns.
    for (std::size_t i = 0; i < sizes.size(); ++i) limits_[i] = SizeOf(sizes[i]);
    rowCapacity_ = SjisRowCapacity(sizes);
}

std::string_view ColumnBuffers::Value(std::size_t i) const {
    const ZanValue& slot = slots_[i];
    if (!slot.data || !slot.capacity) return {};
    if (longColumns_[i]) {
        // A long value carries its length rather than a terminator, capped here at the block's
        // capacity.
        return {slot.data, slot.length < slot.capacity ? slot.length : slot.capacity};
    }
    return {slot.data, strnlen(slot.data, slot.capacity)};
}

void ColumnBuffers::EmptyLongValues() {
    for (const std::size_t i : longIndexes_) {
        slots_[i].length = 0;
        if (slots_[i].data && slots_[i].capacity) slots_[i].data[0] = '\0';
    }
}

}  // namespace qorapi
