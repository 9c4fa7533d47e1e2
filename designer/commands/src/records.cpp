// The transfer records in their fixed layouts.
#include "designer/commands/records.h"

#include <cstdint>
#include <cstring>

#include "core/columninfo.h"
#include "text/encoding.h"

namespace designer {

namespace {

void PutName(std::string& out, std::size_t at, const std::string& utf8) {
    // One byte is kept for the NUL.
    const std::string cp932 = Utf8ToCp932Lossy(Cp932Truncate(utf8, kDragNameField - 1));
    std::memcpy(out.data() + at, cp932.data(), cp932.size());
}

void PutLong(std::string& out, std::size_t at, LONG value) {
    const auto v = static_cast<std::uint32_t>(value);
    // Writes the value as 4 little-endian bytes on any host; for example, 0x01020304 becomes 04 03
    // 02 01. Negative values go through uint32 and are written in two's complement.
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::string TableDragRecord::Bytes() const {
    // The layout is byte 0 flag, byte 1 available, then the owner, table and text name fields,
    // each kDragNameField wide, starting at offset 2.
    std::string out(kSize, '\0');
    out[0] = static_cast<char>(flag);
    out[1] = static_cast<char>(available);
    PutName(out, 2, owner);
    PutName(out, 2 + kDragNameField, table);
    PutName(out, 2 + 2 * kDragNameField, text);
    return out;
}

std::string ColumnDragBlock::Bytes() const {
    // The head holds the window at offset 0 and the entry count at offset 4. Entry i starts at
    // kHeadSize + i * kEntrySize and holds the id, four name fields, then type, length, scale,
    // null and color as longs.
    std::string out(kHeadSize + kEntrySize * columns.size(), '\0');
    PutLong(out, 0, window);
    PutLong(out, 4, static_cast<LONG>(columns.size()));
    std::size_t at = kHeadSize;
    for (const ColumnDragEntry& c : columns) {
        PutLong(out, at, c.id);
        PutName(out, at + 4, c.owner);
        PutName(out, at + 4 + kDragNameField, c.table);
        PutName(out, at + 4 + 2 * kDragNameField, c.column);
        PutName(out, at + 4 + 3 * kDragNameField, c.item);
        const std::size_t tail = at + 4 + 4 * kDragNameField;
        PutLong(out, tail, c.type);
        PutLong(out, tail + 4, c.length);
        PutLong(out, tail + 8, c.scale);
        PutLong(out, tail + 12, c.null);
        PutLong(out, tail + 16, static_cast<LONG>(c.color));
        at += kEntrySize;
    }
    return out;
}

ColumnDragEntry ColumnEntryOf(IColumnInfo* column) {
    // Color is not read from the column, so it keeps ColumnDragEntry's default unless the caller
    // sets it.
    ColumnDragEntry e;
    ULONG id = 0;
    column->get_ID(&id);
    e.id = static_cast<LONG>(id);
    BSTR owner, table, name, item;
    column->get_OwnerName(&owner);
    column->get_TableName(&table);
    column->get_ColumnName(&name);
    column->get_ColumnItem(&item);
    e.owner = owner.str();
    e.table = table.str();
    e.column = name.str();
    e.item = item.str();
    SHORT type = 0, scale = 0, null = 0;
    column->get_Type(&type);
    column->get_Length(&e.length);
    column->get_Scale(&scale);
    column->get_Null(&null);
    e.type = type;
    e.scale = scale;
    e.null = null;
    return e;
}

}  // namespace designer
