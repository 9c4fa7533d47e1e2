/*
 * Writes driver results into caller-supplied character buffers and value slots. PutCut and PutText
 * copy a string and its terminator, cutting the string to the length Utf8CutLength allows, and
 * report whether all of it fit; PutText also reports the full size needed through its length
 * argument. PutValue fills a fixed slot, while PutLongValue first grows the slot's heap block with
 * realloc. ColumnArrays writes each entry's column description into optional arrays and skips any
 * array that is null. CatalogWriter lays out tab-separated, CRLF-ended lines in one buffer and
 * keeps counting the bytes needed after the buffer is full.
 */
#include "zan/output.h"

#include <cstdlib>
#include <cstring>

#include "text/encoding.h"

namespace zan {

namespace {

// Copies what fits of text with its terminator; the bytes of text copied.
std::size_t Copy(std::string_view text, char* buffer, std::size_t capacity) {
    // One byte is kept back for the terminator, so capacity must be at least 1; PutCut and
    // PutValue check this before calling.
    const std::size_t n = Utf8CutLength(text, capacity - 1);
    if (n > 0) std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
}

}  // namespace

bool PutCut(std::string_view text, char* buffer, std::size_t capacity) {
    if (!buffer || capacity == 0) return false;
    // True only when nothing was cut: for "abc" with capacity 3, at most 2 bytes are copied, so
    // the result is false.
    return Copy(text, buffer, capacity) == text.size();
}

std::int32_t PutText(std::string_view text, char* buffer, std::size_t* length) {
    const std::size_t capacity = *length;
    *length = text.size() + 1;
    return PutCut(text, buffer, capacity) ? ZAN_OK : ZAN_AREA_OVER;
}

void PutValue(ZanValue& slot, std::string_view value) {
    if (!slot.data || slot.capacity == 0) return;
    slot.length = Copy(value, slot.data, slot.capacity);
}

bool GrowLongValue(ZanValue& slot, std::size_t capacity) {
    if (slot.data && slot.capacity >= capacity) return true;
    void* grown = std::realloc(slot.data, capacity);
    if (!grown) {
        // On failure the old block is released and the slot is emptied, so the caller gets an
        // empty slot rather than the old value.
        std::free(slot.data);
        slot = ZanValue{};
        return false;
    }
    slot.data = static_cast<char*>(grown);
    slot.capacity = capacity;
    return true;
}

bool PutLongValue(ZanValue& slot, std::string_view value) {
    if (!GrowLongValue(slot, value.size() + 1)) return false;
    if (!value.empty()) std::memcpy(slot.data, value.data(), value.size());
    slot.data[value.size()] = '\0';
    slot.length = value.size();
    return true;
}

void ColumnArrays::Size(std::uint32_t entry, std::int32_t size) const {
    if (Has(entry) && c_->sizes) c_->sizes[entry] = size;
}

void ColumnArrays::Type(std::uint32_t entry, std::int32_t type) const {
    if (Has(entry) && c_->types) c_->types[entry] = type;
}

void ColumnArrays::Scale(std::uint32_t entry, std::int32_t scale) const {
    if (Has(entry) && c_->scales) c_->scales[entry] = scale;
}

void ColumnArrays::Owner(std::uint32_t entry, std::string_view text) const {
    Text(c_ ? c_->owners : nullptr, entry, text);
}
void ColumnArrays::Table(std::uint32_t entry, std::string_view text) const {
    Text(c_ ? c_->tables : nullptr, entry, text);
}
void ColumnArrays::Name(std::uint32_t entry, std::string_view text) const {
    Text(c_ ? c_->names : nullptr, entry, text);
}
void ColumnArrays::Title(std::uint32_t entry, std::string_view text) const {
    Text(c_ ? c_->titles : nullptr, entry, text);
}

void ColumnArrays::Text(char** array, std::uint32_t entry, std::string_view text) const {
    if (!array || !Has(entry)) return;
    PutCut(text, array[entry], c_->nameCapacity);
}

CatalogWriter::CatalogWriter(char* buffer, std::size_t capacity)
    : buffer_(buffer), capacity_(buffer ? capacity : 0) {}

void CatalogWriter::Line(std::span<const std::string_view> fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        Piece(fields[i], i + 1 < fields.size() ? "\t" : "\r\n");
    }
}

void CatalogWriter::Text(std::string_view text) {
    Piece(text, {});
}

void CatalogWriter::Piece(std::string_view text, std::string_view separator) {
    const std::size_t size = text.size() + separator.size();
    // After one piece fails to fit, over_ stays set and later pieces are only counted; the + 1
    // keeps room for Finish's terminator. With capacity 10, the line "ab","cd" needs 3 then 4
    // bytes, and both fit (4 and 8 are within 10).
    if (!over_ && needed_ + size + 1 <= capacity_) {
        char* at = buffer_ + needed_;
        for (char c : text) *at++ = CatalogFieldChar(c);
        for (char c : separator) *at++ = c;
    } else {
        over_ = true;
    }
    needed_ += size;
}

std::int32_t CatalogWriter::Finish(std::size_t* length) {
    *length = needed_ + 1;
    if (over_ || needed_ + 1 > capacity_) return ZAN_AREA_OVER;
    buffer_[needed_] = '\0';
    return ZAN_OK;
}

}  // namespace zan
