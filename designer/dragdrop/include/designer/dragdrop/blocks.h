#pragma once
// The byte blocks that carry tables ("VANTOR.TABLE") and columns
// ("VANTOR.COLUMN") between the designer's windows: a 4-byte source window,
// a 4-byte signed count, then fixed records (770 and 1048 bytes) whose
// texts are NUL-terminated CP932 in 256-byte fields and whose numbers are
// little-endian.
//
// Writing never cuts a name: a name that a field cannot hold exactly (a
// character CP932 lacks, or more than 255 bytes) would name another table
// or column, so such a record is refused and stays out of the block. Only
// the display text of a table is cut, at a character boundary.
//
// Reading treats a block as untrusted: a count below 0 or past the block's
// end, or a field without its NUL, refuses the whole block.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "designer/commands/records.h"

namespace designer::dragdrop {

inline constexpr char kTableFormatName[] = "VANTOR.TABLE";
inline constexpr char kColumnFormatName[] = "VANTOR.COLUMN";
inline constexpr std::size_t kBlockHeadSize = 8;
inline constexpr std::size_t kTableRecordSize = TableDragRecord::kSize;
inline constexpr std::size_t kColumnRecordSize = ColumnDragBlock::kEntrySize;

// The registered numbers of the two formats.
UINT TableFormat();
UINT ColumnFormat();

// The CP932 bytes of a name when a 256-byte field holds it exactly.
std::optional<std::string> ExactField(std::string_view utf8);

// The 770 bytes of a table record; nothing when its owner or table name
// cannot be held exactly.
std::optional<std::string> TableRecordBytes(const TableDragRecord& record);
// The 1048 bytes of a column record; nothing when one of its names cannot
// be held exactly.
std::optional<std::string> ColumnRecordBytes(const ColumnDragEntry& column);

// A block being built: the head, then each record that could be written.
class BlockWriter {
  public:
    BlockWriter(LONG window, std::size_t recordSize);
    void Append(const std::string& record) { records_.push_back(record); }
    int Count() const { return static_cast<int>(records_.size()); }
    std::string Bytes() const;

  private:
    LONG window_;
    std::size_t recordSize_;
    std::vector<std::string> records_;
};

// Columns written as one "VANTOR.COLUMN" block: each that a record can hold,
// and the "table.column" names of the others.
struct ColumnBlockBytes {
    std::string bytes;
    int count = 0;
    std::vector<std::string> refused;
};
ColumnBlockBytes WriteColumnBlock(LONG window, const std::vector<ColumnDragEntry>& columns);

struct TableBlock {
    LONG window = 0;
    std::vector<TableDragRecord> records;
};

// A table record from its 770 bytes; nothing when a field has no NUL or is
// not CP932.
std::optional<TableDragRecord> ReadTableRecord(std::string_view bytes);
std::optional<TableBlock> ReadTableBlock(std::string_view bytes);
std::optional<ColumnDragBlock> ReadColumnBlock(std::string_view bytes);

}  // namespace designer::dragdrop
