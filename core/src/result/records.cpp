#include "result/records.h"

#include <bit>
#include <limits>
#include <new>

#include "text/encoding.h"

namespace result {

// ---- BlockList ----

BlockList::Position BlockList::Locate(std::size_t i) {
    // Segments 0..k-1 hold kFirst * (2^k - 1) entries together.
    const int k = static_cast<int>(std::bit_width(i / kFirst + 1)) - 1;
    return {k, i - kFirst * ((std::size_t{1} << k) - 1)};
}

bool BlockList::Append(std::size_t bytes) {
    const Position at = Locate(size_);
    if (at.segment >= kSegments) return false;
    if (!segments_[at.segment]) {
        segments_[at.segment] = new (std::nothrow) std::byte*[SegmentSize(at.segment)]();
        if (!segments_[at.segment]) return false;
    }
    std::byte* block = new (std::nothrow) std::byte[bytes]();
    if (!block) return false;
    segments_[at.segment][at.offset] = block;
    ++size_;
    return true;
}

void BlockList::Clear() {
    for (std::size_t i = 0; i < size_; ++i) delete[] Get(i);
    for (std::byte**& segment : segments_) {
        delete[] segment;
        segment = nullptr;
    }
    size_ = 0;
}

// ---- TextHeap ----

char* TextHeap::Allocate(std::size_t n) {
    if (n <= left_) {
        char* p = next_;
        next_ += n;
        left_ -= n;
        return p;
    }
    const std::size_t size = n > kOwnChunk ? n : kChunk;
    try {
        chunks_.reserve(chunks_.size() + 1);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    std::unique_ptr<char[]> chunk(new (std::nothrow) char[size]);
    if (!chunk) return nullptr;
    char* p = chunk.get();
    chunks_.push_back(std::move(chunk));
    reserved_ += size;
    if (size == kChunk) {
        next_ = p + n;
        left_ = size - n;
    }
    return p;
}

void TextHeap::Clear() {
    chunks_.clear();
    chunks_.shrink_to_fit();
    next_ = nullptr;
    left_ = 0;
    reserved_ = 0;
}

// ---- RecordStore ----

bool RecordStore::Reset(const std::vector<std::size_t>& limits) {
    try {
        std::vector<std::size_t> copy(limits);
        std::vector<Piece> pieces(limits.size());
        limits_.swap(copy);
        pieces_.swap(pieces);
    } catch (const std::bad_alloc&) {
        return false;
    }
    blocks_.Clear();
    heap_.Clear();
    count_.store(0, std::memory_order_relaxed);
    slotSize_ = RecordRef::SlotSize(limits_.size());
    perBlock_ = slotSize_ > kBlockBytes ? 1 : kBlockBytes / slotSize_;
    blockBytes_ = perBlock_ * slotSize_;
    ready_ = true;
    return true;
}

LONG RecordStore::Append(const char* row, std::size_t size) {
    const std::size_t columns = limits_.size();
    if (!ready_ || (columns && !row)) return -1;

    // Where each text lies and how much of it is kept; a row that ends
    // before its last terminator is refused before anything is stored.
    std::size_t at = 0;
    std::size_t total = 0;
    for (std::size_t i = 0; i < columns; ++i) {
        const void* nul = at < size ? std::memchr(row + at, 0, size - at) : nullptr;
        if (!nul) return -1;
        const std::size_t length = static_cast<const char*>(nul) - (row + at);
        const std::size_t keep = Cp932FitLength({row + at, length}, limits_[i]);
        pieces_[i] = {at, keep};
        total += keep + 1;
        at += length + 1;
    }
    // Cell ends are 32-bit.
    if (total > std::numeric_limits<std::uint32_t>::max()) return -1;

    const LONG count = count_.load(std::memory_order_relaxed);
    if (count == std::numeric_limits<LONG>::max()) return -1;
    const std::size_t block = static_cast<std::size_t>(count) / perBlock_;
    while (blocks_.Size() <= block) {
        if (!blocks_.Append(blockBytes_)) return -1;
    }
    char* texts = nullptr;
    if (total) {
        texts = heap_.Allocate(total);
        if (!texts) return -1;
    }

    std::byte* slot =
        blocks_.Get(block) + (static_cast<std::size_t>(count) % perBlock_) * slotSize_;
    // A slot freed by a removed record may hold its old contents.
    std::memset(slot, 0, slotSize_);
    RecordRef record(slot, columns);
    record.Store(RecordRef::kTextsAt, static_cast<const char*>(texts));
    std::uint32_t end = 0;
    for (std::size_t i = 0; i < columns; ++i) {
        std::memcpy(texts + end, row + pieces_[i].at, pieces_[i].keep);
        end += static_cast<std::uint32_t>(pieces_[i].keep);
        texts[end++] = '\0';
        record.Store(RecordRef::kEndsAt + 4 * i, end);
    }
    count_.store(count + 1, std::memory_order_release);
    return count + 1;
}

RecordRef RecordStore::At(LONG i) const {
    if (i < 0 || i >= Count()) return {};
    const std::size_t index = static_cast<std::size_t>(i);
    std::byte* block = blocks_.Get(index / perBlock_);
    return {block + (index % perBlock_) * slotSize_, limits_.size()};
}

}  // namespace result
