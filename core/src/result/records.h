#pragma once
// The records of a result set, laid out for millions of rows and for a fetch
// thread that appends while the user-interface thread reads.
//
// A record is a slot of fixed size in a block, and its texts are one run in
// a text heap:
//
//   slot   kind (int32) | edit count (int32) | texts (address of the run)
//          | identity (uint32) | end of each cell in the run (uint32 x columns)
//          | edit count of each cell (int32 x columns)
//   run    the cells one after the other, each UTF-8 text followed by its
//          NUL; cell i runs from the end of cell i - 1 (0 for the first) to
//          its own end, NUL included
//
// A cell is reached without a search: the slot's block and place come from
// the record index, the cell from two offsets in the slot. Memory follows
// the text present: a cell takes its text and a NUL, however wide its
// column may be. A slot takes 20 + 8 x columns bytes.
//
// A record's identity is given when it is appended or inserted and never
// changes: it lets a history of edits find its record again after other
// records moved, and a record put back from a copy of its slot is the same
// record again.
//
// Blocks hold as many slots as fit in 100000 bytes (at least one) and are
// allocated, not cleared, when the first record that falls into them arrives
// (every slot is written whole before the count shows it); the
// heap hands out runs from chunks of 256 KiB (a larger run gets a chunk of
// its own). Appending a row therefore allocates only when a block or a chunk
// is full. Stored text never changes or moves: a changed cell gets its record
// a new run. So an address handed out stays valid while the store lives, and
// a copy of a slot is a complete image of its record.
//
// Threads: one thread appends; any thread may read the records below the
// count it reads from Count(). The count is published (release) only once
// the record is complete, and the blocks are listed in segments whose
// entries never move, so readers need no lock. Everything else (Reset, and
// whatever changes stored records) runs on one thread while nobody appends.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "com/types.h"

namespace result {

// A list of blocks whose entries never move: segment k
// holds kFirst << k entries, so growing copies nothing.
class BlockList {
  public:
    BlockList() = default;
    BlockList(const BlockList&) = delete;
    BlockList& operator=(const BlockList&) = delete;
    ~BlockList() { Clear(); }

    // Block i, for i below the size the caller has seen published.
    std::byte* Get(std::size_t i) const {
        Position at = Locate(i);
        return segments_[at.segment][at.offset];
    }
    std::size_t Size() const { return size_; }
    // Appends a block of the given size, its bytes as they come; false when
    // memory runs out.
    bool Append(std::size_t bytes);
    void Clear();

  private:
    static constexpr std::size_t kFirst = 64;
    // Enough segments for more blocks than a LONG record index can reach.
    static constexpr int kSegments = 32;

    struct Position {
        int segment;
        std::size_t offset;
    };
    static Position Locate(std::size_t i);
    static std::size_t SegmentSize(int k) { return kFirst << k; }

    std::byte** segments_[kSegments] = {};
    std::size_t size_ = 0;
};

// Append-only storage for runs of text; nothing is freed before Clear.
class TextHeap {
  public:
    // Space for n bytes, or null when memory runs out.
    char* Allocate(std::size_t n);
    void Clear();
    // Bytes held in chunks.
    std::size_t Reserved() const { return reserved_; }

  private:
    static constexpr std::size_t kChunk = 256 * 1024;
    // Runs above this get a chunk of their own, so that a large run never
    // leaves most of a chunk unused.
    static constexpr std::size_t kOwnChunk = kChunk / 4;

    std::vector<std::unique_ptr<char[]>> chunks_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t reserved_ = 0;
};

// One record's slot.
class RecordRef {
  public:
    RecordRef() = default;
    RecordRef(std::byte* slot, std::size_t columns) : slot_(slot), columns_(columns) {}
    explicit operator bool() const { return slot_ != nullptr; }

    LONG Kind() const { return Load<LONG>(kKindAt); }
    void SetKind(LONG kind) { Store(kKindAt, kind); }
    LONG Edits() const { return Load<LONG>(kEditsAt); }
    void SetEdits(LONG edits) { Store(kEditsAt, edits); }
    LONG CellEdits(std::size_t i) const { return Load<LONG>(kEndsAt + 4 * columns_ + 4 * i); }
    void SetCellEdits(std::size_t i, LONG edits) { Store(kEndsAt + 4 * columns_ + 4 * i, edits); }
    std::uint32_t Id() const { return Load<std::uint32_t>(kIdAt); }
    const std::byte* Slot() const { return slot_; }

    // Cell i without its NUL; CellText(i) is the same text NUL-terminated.
    std::string_view Cell(std::size_t i) const {
        std::uint32_t begin = Begin(i);
        return {Texts() + begin, End(i) - begin - 1};
    }
    const char* CellText(std::size_t i) const { return Texts() + Begin(i); }
    // Every cell with its NUL, one after the other: the form rows come in.
    std::string_view Run() const {
        return columns_ ? std::string_view(Texts(), End(columns_ - 1)) : std::string_view();
    }

    // Slot size for a number of columns.
    static std::size_t SlotSize(std::size_t columns) { return kEndsAt + 8 * columns; }

  private:
    friend class RecordStore;
    static constexpr std::size_t kKindAt = 0;
    static constexpr std::size_t kEditsAt = 4;
    static constexpr std::size_t kTextsAt = 8;
    static constexpr std::size_t kIdAt = 16;
    static constexpr std::size_t kEndsAt = 20;

    template <class T>
    T Load(std::size_t at) const {
        T v;
        std::memcpy(&v, slot_ + at, sizeof v);
        return v;
    }
    template <class T>
    void Store(std::size_t at, T v) {
        std::memcpy(slot_ + at, &v, sizeof v);
    }
    const char* Texts() const { return Load<const char*>(kTextsAt); }
    std::uint32_t End(std::size_t i) const { return Load<std::uint32_t>(kEndsAt + 4 * i); }
    std::uint32_t Begin(std::size_t i) const { return i ? End(i - 1) : 0; }

    std::byte* slot_ = nullptr;
    std::size_t columns_ = 0;
};

class RecordStore {
  public:
    // Blocks are at most this large unless one slot is larger.
    static constexpr std::size_t kBlockBytes = 100000;

    // Takes the limit of each column in CP932 bytes and forgets every record;
    // false (nothing set) when memory runs out.
    bool Reset(const std::vector<std::size_t>& limits);
    bool Ready() const { return ready_; }
    std::size_t Columns() const { return limits_.size(); }
    std::size_t SlotSize() const { return slotSize_; }
    std::size_t RecordsPerBlock() const { return perBlock_; }

    // Appends a row: one NUL-terminated text per column, in column order,
    // within the first size bytes of row; bytes after the last terminator
    // are not read. A text over its column's limit is cut at a character
    // boundary. Answers the new record count, or -1 with nothing stored when
    // the row ends before its last terminator, before Reset, or when memory
    // runs out.
    LONG Append(const char* row, std::size_t size);

    LONG Count() const { return count_.load(std::memory_order_acquire); }
    // Record i (0 to Count() - 1), else an empty reference.
    RecordRef At(LONG i) const;
    std::size_t Limit(std::size_t column) const { return limits_[column]; }

    // The members below change stored records; they run while nobody appends.

    // A new record at index i (0 to Count()), every cell empty, kind and edit
    // counts 0, with an identity of its own; the records from i on move up
    // one. Answers the new count, or -1 with nothing changed when memory runs
    // out.
    LONG Insert(LONG i);
    // Removes record i; the records after it move down one.
    void Remove(LONG i);
    // Removes the records at the given indexes (ascending, distinct, each
    // below Count()) in one pass; the others close up in their order.
    void RemoveSet(const std::vector<LONG>& sorted);
    // Puts copies of slots back in one pass: image j becomes record
    // places[j] of the result (places ascending, distinct, below Count() +
    // images), and the records there now keep their order around them.
    // False, with nothing changed, when memory runs out.
    bool InsertSet(const std::vector<LONG>& places, const std::vector<const std::byte*>& images);
    // Puts a copy of a slot (SlotSize() bytes, taken from this store) into
    // record i: the same record again, with its kind, counts and texts.
    void Restore(LONG i, const std::byte* image);
    // Replaces the text of one cell (cut at the column's limit); false, with
    // nothing changed, when memory runs out.
    bool SetCell(LONG i, std::size_t column, std::string_view text);

    // Bytes held by blocks and text chunks.
    std::size_t Reserved() const { return blocks_.Size() * blockBytes_ + heap_.Reserved(); }

  private:
    struct Piece {
        std::size_t at;    // in the row
        std::size_t keep;  // bytes stored
    };

    std::byte* Slot(std::size_t i) const {
        return blocks_.Get(i / perBlock_) + (i % perBlock_) * slotSize_;
    }
    // Blocks up to the one of record i.
    bool Reach(std::size_t i);
    // Moves n slots from one place to another, a block's run at a time;
    // downwards from the first slot, upwards from the last.
    void MoveDown(std::size_t to, std::size_t from, std::size_t n);
    void MoveUp(std::size_t to, std::size_t from, std::size_t n);

    std::vector<std::size_t> limits_;
    std::vector<Piece> pieces_;  // the appending thread's scratch, one per column
    bool ready_ = false;
    std::size_t slotSize_ = 0;
    std::size_t perBlock_ = 0;
    std::size_t blockBytes_ = 0;
    BlockList blocks_;
    TextHeap heap_;
    std::atomic<LONG> count_{0};
    // The identity of the next record appended or inserted.
    std::uint32_t nextId_ = 0;
    // Cells of a new record: one NUL per column.
    const char* emptyRun_ = nullptr;
};

}  // namespace result
