/*
 * Encodes the table and column records of a drag into fixed-size byte blocks and decodes them
 * back. A block opens with a head whose first four bytes hold the source window's number and the
 * next four the record count; the records follow back to back, each of one fixed size. Names are
 * stored as CP932 in fields of kDragNameField bytes that end in a NUL, and numbers as four
 * little-endian bytes. Writing refuses a record when any name will not fit whole; only the display
 * text is cut to fit. Reading refuses the whole block when a field has no NUL or the count claims
 * more records than the bytes hold.
 */
#include "designer/dragdrop/blocks.h"

#include <cstdint>
#include <cstring>

#include "text/encoding.h"
#include "ui/clipboard.h"

namespace designer::dragdrop {

namespace {

// Writes no terminator: the NUL after the name comes from the zero-filled record, which holds
// because ExactField keeps each name at least one byte shorter than its field.
void PutField(std::string& out, std::size_t at, const std::string& cp932) {
    std::memcpy(out.data() + at, cp932.data(), cp932.size());
}

// The low byte goes first whatever the host's byte order, so 0x01020304 is stored as 04 03 02 01.
// A negative value goes through uint32_t, so -1 becomes four 0xFF bytes.
void PutNumber(std::string& out, std::size_t at, LONG value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The unsigned char cast keeps a byte of 0x80 or more from sign-extending into the upper bits. The
// caller must make sure that at + 4 is within in.
LONG GetNumber(std::string_view in, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return static_cast<LONG>(v);
}

// A field read within its own 256 bytes.
std::optional<std::string> GetField(std::string_view in, std::size_t at) {
    // substr stops at the end of in, so a field cut short by the end of the bytes is searched only
    // as far as it reaches. A field with no NUL in it yields nothing, and its record is refused.
    const std::string_view field = in.substr(at, kDragNameField);
    const std::size_t end = field.find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    return Cp932ToUtf8(field.substr(0, end));
}

// The count of a block whose records all lie inside it.
std::optional<std::size_t> CountOf(std::string_view bytes, std::size_t recordSize) {
    // Dividing, rather than multiplying the count by the record size, keeps a huge count from
    // overflowing. For example, 1000 bytes after the head with 300-byte records hold at most 3
    // records, so a count of 4 is refused.
    if (bytes.size() < kBlockHeadSize) return std::nullopt;
    const LONG count = GetNumber(bytes, 4);
    if (count < 0) return std::nullopt;
    const std::size_t n = static_cast<std::size_t>(count);
    if (n > (bytes.size() - kBlockHeadSize) / recordSize) return std::nullopt;
    return n;
}

}  // namespace

UINT TableFormat() {
    return ui::RegisterClipboardFormat(kTableFormatName);
}

UINT ColumnFormat() {
    return ui::RegisterClipboardFormat(kColumnFormatName);
}

// Refuses a name rather than cutting it, both when it will not convert and when it leaves no byte
// for the NUL. A name of kDragNameField - 1 bytes is the longest that is kept.
std::optional<std::string> ExactField(std::string_view utf8) {
    std::optional<std::string> cp932 = Utf8ToCp932(utf8);
    // One byte stays for the NUL.
    if (!cp932 || cp932->size() > kDragNameField - 1) return std::nullopt;
    return cp932;
}

std::optional<std::string> TableRecordBytes(const TableDragRecord& record) {
    std::optional<std::string> owner = ExactField(record.owner);
    std::optional<std::string> table = ExactField(record.table);
    if (!owner || !table) return std::nullopt;
    std::string out(kTableRecordSize, '\0');
    // The layout is flag at byte 0, available at byte 1, then owner, table and text, one name
    // field each, from byte 2.
    out[0] = static_cast<char>(record.flag);
    out[1] = static_cast<char>(record.available);
    PutField(out, 2, *owner);
    PutField(out, 2 + kDragNameField, *table);
    // Unlike owner and table, the display text never makes the record fail: it is shortened and
    // converted lossily instead.
    PutField(out, 2 + 2 * kDragNameField,
             Utf8ToCp932Lossy(Cp932Truncate(record.text, kDragNameField - 1)));
    return out;
}

std::optional<std::string> ColumnRecordBytes(const ColumnDragEntry& c) {
    std::optional<std::string> owner = ExactField(c.owner);
    std::optional<std::string> table = ExactField(c.table);
    std::optional<std::string> column = ExactField(c.column);
    std::optional<std::string> item = ExactField(c.item);
    if (!owner || !table || !column || !item) return std::nullopt;
    std::string out(kColumnRecordSize, '\0');
    // The layout is id at byte 0, four name fields from byte 4, then five numbers at tail, tail +
    // 4 up to tail + 16.
    PutNumber(out, 0, c.id);
    PutField(out, 4, *owner);
    PutField(out, 4 + kDragNameField, *table);
    PutField(out, 4 + 2 * kDragNameField, *column);
    PutField(out, 4 + 3 * kDragNameField, *item);
    const std::size_t tail = 4 + 4 * kDragNameField;
    PutNumber(out, tail, c.type);
    PutNumber(out, tail + 4, c.length);
    PutNumber(out, tail + 8, c.scale);
    PutNumber(out, tail + 12, c.null);
    PutNumber(out, tail + 16, static_cast<LONG>(c.color));
    return out;
}

// Columns that cannot be encoded are left out of the block, and their "table.column" names are
// collected in refused. As a result count is the number of records written, which can be fewer
// than columns.size().
ColumnBlockBytes WriteColumnBlock(LONG window, const std::vector<ColumnDragEntry>& columns) {
    ColumnBlockBytes out;
    BlockWriter writer(window, kColumnRecordSize);
    for (const ColumnDragEntry& e : columns) {
        if (std::optional<std::string> bytes = ColumnRecordBytes(e)) {
            writer.Append(*bytes);
        } else {
            out.refused.push_back(e.table + "." + e.column);
        }
    }
    out.count = writer.Count();
    out.bytes = writer.Bytes();
    return out;
}

BlockWriter::BlockWriter(LONG window, std::size_t recordSize)
    : window_(window), recordSize_(recordSize) {}

// The head's count is taken from records_ at the time of the call, so it always matches the
// records appended after it.
std::string BlockWriter::Bytes() const {
    std::string out(kBlockHeadSize, '\0');
    PutNumber(out, 0, window_);
    PutNumber(out, 4, static_cast<LONG>(records_.size()));
    out.reserve(kBlockHeadSize + recordSize_ * records_.size());
    for (const std::string& r : records_) out += r;
    return out;
}

// flag and available are copied as they are, with no check of their values.
std::optional<TableDragRecord> ReadTableRecord(std::string_view bytes) {
    if (bytes.size() < kTableRecordSize) return std::nullopt;
    TableDragRecord r;
    r.flag = static_cast<BYTE>(bytes[0]);
    r.available = static_cast<BYTE>(bytes[1]);
    std::optional<std::string> owner = GetField(bytes, 2);
    std::optional<std::string> table = GetField(bytes, 2 + kDragNameField);
    std::optional<std::string> text = GetField(bytes, 2 + 2 * kDragNameField);
    if (!owner || !table || !text) return std::nullopt;
    r.owner = std::move(*owner);
    r.table = std::move(*table);
    r.text = std::move(*text);
    return r;
}

// One bad record refuses the whole block, so a target never acts on part of a drop.
std::optional<TableBlock> ReadTableBlock(std::string_view bytes) {
    const std::optional<std::size_t> n = CountOf(bytes, kTableRecordSize);
    if (!n) return std::nullopt;
    TableBlock block;
    block.window = GetNumber(bytes, 0);
    block.records.reserve(*n);
    for (std::size_t i = 0; i < *n; ++i) {
        // CountOf has already shown that every record lies inside bytes, so each substr returns a
        // full record.
        std::optional<TableDragRecord> r =
            ReadTableRecord(bytes.substr(kBlockHeadSize + kTableRecordSize * i, kTableRecordSize));
        if (!r) return std::nullopt;
        block.records.push_back(std::move(*r));
    }
    return block;
}

std::optional<ColumnDragBlock> ReadColumnBlock(std::string_view bytes) {
    const std::optional<std::size_t> n = CountOf(bytes, kColumnRecordSize);
    if (!n) return std::nullopt;
    ColumnDragBlock block;
    block.window = GetNumber(bytes, 0);
    block.columns.reserve(*n);
    for (std::size_t i = 0; i < *n; ++i) {
        // Reads the layout that ColumnRecordBytes writes.
        const std::string_view r =
            bytes.substr(kBlockHeadSize + kColumnRecordSize * i, kColumnRecordSize);
        ColumnDragEntry c;
        c.id = GetNumber(r, 0);
        std::optional<std::string> owner = GetField(r, 4);
        std::optional<std::string> table = GetField(r, 4 + kDragNameField);
        std::optional<std::string> column = GetField(r, 4 + 2 * kDragNameField);
        std::optional<std::string> item = GetField(r, 4 + 3 * kDragNameField);
        if (!owner || !table || !column || !item) return std::nullopt;
        c.owner = std::move(*owner);
        c.table = std::move(*table);
        c.column = std::move(*column);
        c.item = std::move(*item);
        const std::size_t tail = 4 + 4 * kDragNameField;
        c.type = GetNumber(r, tail);
        c.length = GetNumber(r, tail + 4);
        c.scale = GetNumber(r, tail + 8);
        c.null = GetNumber(r, tail + 12);
        c.color = static_cast<COLORREF>(GetNumber(r, tail + 16));
        block.columns.push_back(std::move(c));
    }
    return block;
}

}  // namespace designer::dragdrop
