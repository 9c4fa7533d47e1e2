/*
 * Holds the records of a result set: BlockList keeps block addresses in segments that double in
 * size, TextHeap bumps a pointer through chunks to hand out text runs, and RecordStore puts one
 * fixed-size slot per record into the blocks, with its cells as one run in the heap. Reset must
 * come first. Append, Insert and InsertSet call Reach before writing anything and publish the
 * count last with a release store. SetCell gives a record a new run instead of editing the old
 * one.
 */
#include "result/records.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <new>

#include "text/encoding.h"

namespace result {

// ---- BlockList ----

BlockList::Position BlockList::Locate(std::size_t i) {
    // Segments 0..k-1 hold kFirst * (2^k - 1) entries together.
    const int k = static_cast<int>(std::bit_width(i / kFirst + 1)) - 1;
    // For i = 200: 200 / 64 + 1 = 4 has bit width 3, so k = 2; segments 0 and 1 hold 192 entries,
    // which leaves offset 8. For i = 63, k = 0 and the offset is 63.
    return {k, i - kFirst * ((std::size_t{1} << k) - 1)};
}

bool BlockList::Append(std::size_t bytes) {
    const Position at = Locate(size_);
    if (at.segment >= kSegments) return false;
    // The segment table is made when its first entry is needed; the trailing () makes all its
    // entries null.
    if (!segments_[at.segment]) {
        segments_[at.segment] = new (std::nothrow) std::byte*[SegmentSize(at.segment)]();
        if (!segments_[at.segment]) return false;
    }
    // Not cleared: a slot is written whole before the count shows it.
    std::byte* block = new (std::nothrow) std::byte[bytes];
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
    // A run above kOwnChunk gets a chunk of exactly its size, and anything smaller gets a new 256
    // KiB chunk: n = 100000 gets 100000 bytes, n = 1000 gets 262144.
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
    // After an own chunk, next_ and left_ still point into the previous chunk, so its remaining
    // space stays in use.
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
    // Both vectors are built before either is swapped in, so a bad_alloc returns false with no
    // member changed.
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
    nextId_ = 0;
    emptyRun_ = nullptr;
    if (!limits_.empty()) {
        // One NUL per column, shared by every inserted record: three columns give three NULs and
        // cell ends 1, 2 and 3.
        char* run = heap_.Allocate(limits_.size());
        if (!run) return false;
        std::memset(run, 0, limits_.size());
        emptyRun_ = run;
    }
    // 10 columns give 100-byte slots, 1000 slots per block and 100000-byte blocks; 20000 columns
    // give 160020-byte slots, one per block.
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
    // at passes each whole text and its NUL, while total counts only the kept bytes plus one NUL:
    // texts of 5 and 3 bytes kept whole give at = 10 and total = 10.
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
    if (!Reach(static_cast<std::size_t>(count))) return -1;
    char* texts = nullptr;
    if (total) {
        texts = heap_.Allocate(total);
        if (!texts) return -1;
    }

    std::byte* slot = Slot(static_cast<std::size_t>(count));
    // A slot freed by a removed record may hold its old contents.
    std::memset(slot, 0, slotSize_);
    RecordRef record(slot, columns);
    record.Store(RecordRef::kTextsAt, static_cast<const char*>(texts));
    record.Store(RecordRef::kIdAt, nextId_++);
    std::uint32_t end = 0;
    // Ends are cumulative and include each NUL: kept texts "ab" and "" give ends 3 and 4.
    for (std::size_t i = 0; i < columns; ++i) {
        std::memcpy(texts + end, row + pieces_[i].at, pieces_[i].keep);
        end += static_cast<std::uint32_t>(pieces_[i].keep);
        texts[end++] = '\0';
        record.Store(RecordRef::kEndsAt + 4 * i, end);
    }
    // The count is released only after the slot and its run are complete, so a reader that
    // acquires it sees the whole record.
    count_.store(count + 1, std::memory_order_release);
    return count + 1;
}

RecordRef RecordStore::At(LONG i) const {
    if (i < 0 || i >= Count()) return {};
    return {Slot(static_cast<std::size_t>(i)), limits_.size()};
}

bool RecordStore::Reach(std::size_t i) {
    const std::size_t block = i / perBlock_;
    while (blocks_.Size() <= block) {
        if (!blocks_.Append(blockBytes_)) return false;
    }
    return true;
}

LONG RecordStore::Insert(LONG i) {
    const LONG count = Count();
    if (!ready_ || i < 0 || i > count || count == std::numeric_limits<LONG>::max()) return -1;
    if (!Reach(static_cast<std::size_t>(count))) return -1;
    // Moves the records from i on up one, a block at a time: within a block
    // in one move, across a block boundary one slot.
    const std::size_t from = static_cast<std::size_t>(i);
    // With 4 slots per block, count 6 and i = 1: slots 4 and 5 move to 5 and 6, slot 3 is copied
    // to 4 across the boundary, then slots 1 and 2 move to 2 and 3.
    for (std::size_t to = static_cast<std::size_t>(count); to > from;) {
        const std::size_t first = to / perBlock_ * perBlock_;
        if (to > first) {
            const std::size_t lo = std::max(from, first);
            std::memmove(Slot(lo + 1), Slot(lo), (to - lo) * slotSize_);
            to = lo;
        } else {
            std::memcpy(Slot(to), Slot(to - 1), slotSize_);
            --to;
        }
    }
    std::byte* slot = Slot(from);
    std::memset(slot, 0, slotSize_);
    RecordRef record(slot, limits_.size());
    record.Store(RecordRef::kTextsAt, emptyRun_);
    record.Store(RecordRef::kIdAt, nextId_++);
    for (std::size_t c = 0; c < limits_.size(); ++c)
        record.Store(RecordRef::kEndsAt + 4 * c, static_cast<std::uint32_t>(c + 1));
    count_.store(count + 1, std::memory_order_release);
    return count + 1;
}

void RecordStore::Remove(LONG i) {
    const LONG count = Count();
    if (i < 0 || i >= count) return;
    const std::size_t last = static_cast<std::size_t>(count) - 1;
    // With 4 slots per block, count 7 and i = 2: slot 3 moves to 2, slot 4 crosses to 3, then
    // slots 5 and 6 move to 4 and 5.
    for (std::size_t to = static_cast<std::size_t>(i); to < last;) {
        const std::size_t blockLast = to / perBlock_ * perBlock_ + perBlock_ - 1;
        if (to < blockLast) {
            const std::size_t hi = std::min(last, blockLast);
            std::memmove(Slot(to), Slot(to + 1), (hi - to) * slotSize_);
            to = hi;
        } else {
            std::memcpy(Slot(to), Slot(to + 1), slotSize_);
            ++to;
        }
    }
    count_.store(count - 1, std::memory_order_release);
}

void RecordStore::MoveDown(std::size_t to, std::size_t from, std::size_t n) {
    while (n) {
        // A run ends where the destination block or the source block ends, so each memmove stays
        // within one block on each side: with 4 per block, to = 1, from = 3 and n = 4, the runs
        // are 1, 2 and 1.
        const std::size_t run =
            std::min({n, perBlock_ - to % perBlock_, perBlock_ - from % perBlock_});
        std::memmove(Slot(to), Slot(from), run * slotSize_);
        to += run;
        from += run;
        n -= run;
    }
}

void RecordStore::MoveUp(std::size_t to, std::size_t from, std::size_t n) {
    // From the ends: the last slot of each run is the one a block holds last.
    while (n) {
        const std::size_t toEnd = to + n, fromEnd = from + n;
        // (toEnd - 1) % perBlock_ + 1 counts the slots from a block's start to the run's last
        // slot; moving from the top keeps an overlapping upward move from overwriting slots not
        // yet copied.
        const std::size_t run =
            std::min({n, (toEnd - 1) % perBlock_ + 1, (fromEnd - 1) % perBlock_ + 1});
        std::memmove(Slot(toEnd - run), Slot(fromEnd - run), run * slotSize_);
        n -= run;
    }
}

void RecordStore::RemoveSet(const std::vector<LONG>& sorted) {
    const LONG count = Count();
    if (sorted.empty()) return;
    // Each run of kept records between two removed ones moves down by the
    // number removed before it.
    std::size_t to = static_cast<std::size_t>(sorted.front());
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        const auto from = static_cast<std::size_t>(sorted[k]) + 1;
        // For count 6 and sorted 1 and 3: slot 2 moves to 1, then slots 4 and 5 move to 2 and 3,
        // leaving count 4.
        const auto end = static_cast<std::size_t>(k + 1 < sorted.size() ? sorted[k + 1] : count);
        MoveDown(to, from, end - from);
        to += end - from;
    }
    count_.store(count - static_cast<LONG>(sorted.size()), std::memory_order_release);
}

bool RecordStore::InsertSet(const std::vector<LONG>& places,
                            const std::vector<const std::byte*>& images) {
    const LONG count = Count();
    const auto added = static_cast<LONG>(places.size());
    if (!ready_ || places.size() != images.size() ||
        count > std::numeric_limits<LONG>::max() - added)
        return false;
    if (places.empty()) return true;
    const auto total = static_cast<std::size_t>(count + added);
    if (!Reach(total - 1)) return false;
    // From the top down: the records above place j move up by the number
    // of places from j on, then image j goes in.
    std::size_t end = static_cast<std::size_t>(count);  // records below this not yet moved
    // For A, B, C with places 0 and 2 and images X, Y: j = 1 moves B and C to slots 3 and 4 and
    // puts Y at 2; j = 0 moves A to 1 and puts X at 0, giving X, A, Y, B, C.
    for (std::size_t j = places.size(); j-- > 0;) {
        const auto place = static_cast<std::size_t>(places[j]);
        const std::size_t begin = place - j;  // the record that follows the image now
        MoveUp(begin + j + 1, begin, end - begin);
        std::memcpy(Slot(place), images[j], slotSize_);
        end = begin;
    }
    count_.store(count + added, std::memory_order_release);
    return true;
}

void RecordStore::Restore(LONG i, const std::byte* image) {
    if (i < 0 || i >= Count()) return;
    std::memcpy(Slot(static_cast<std::size_t>(i)), image, slotSize_);
}

bool RecordStore::SetCell(LONG i, std::size_t column, std::string_view text) {
    RecordRef record = At(i);
    if (!record || column >= limits_.size()) return false;
    text = text.substr(0, Cp932FitLength(text, limits_[column]));
    const std::string_view run = record.Run();
    const std::size_t begin = record.Begin(column);
    const std::size_t end = record.End(column);  // past the NUL
    // For the 7-byte run ab NUL xyz NUL, where column 1 runs from 3 to 7, the text q gives total 7
    // - 4 + 2 = 5 and grow -2, so column 1 now ends at 5.
    const std::size_t total = run.size() - (end - begin) + text.size() + 1;
    if (total > std::numeric_limits<std::uint32_t>::max()) return false;
    char* texts = heap_.Allocate(total);
    if (!texts) return false;
    std::memcpy(texts, run.data(), begin);
    std::memcpy(texts + begin, text.data(), text.size());
    texts[begin + text.size()] = '\0';
    std::memcpy(texts + begin + text.size() + 1, run.data() + end, run.size() - end);
    const auto grow =
        static_cast<std::int64_t>(text.size() + 1) - static_cast<std::int64_t>(end - begin);
    for (std::size_t c = column; c < limits_.size(); ++c) {
        record.Store(RecordRef::kEndsAt + 4 * c,
                     static_cast<std::uint32_t>(static_cast<std::int64_t>(record.End(c)) + grow));
    }
    // The old run stays in the heap, where copied slot images may still point.
    record.Store(RecordRef::kTextsAt, static_cast<const char*>(texts));
    return true;
}

}  // namespace result
