#pragma once
// The transfer records the control hands the table window and the setting
// window: a table of the database tree ("VANTOR.TABLE") and a block of
// columns ("VANTOR.COLUMN"). Texts are kept in UTF-8 here and written in
// CP932 into their fixed fields, cut at a character boundary so that a field
// always ends with its NUL.
#include <cstddef>
#include <string>
#include <vector>

#include "base/types.h"
#include "ui/types.h"

struct IColumnInfo;

namespace designer {

inline constexpr std::size_t kDragNameField = 256;

struct TableDragRecord {
    static constexpr std::size_t kSize = 770;
    BYTE flag = 0;       // not read by the table window
    BYTE available = 1;  // 0: the table was not found in the database
    std::string owner;
    std::string table;
    std::string text;  // the tree item's text, or the table's explanation
    // The 770 bytes: flag, available flag, owner, table, text.
    std::string Bytes() const;
};

struct ColumnDragEntry {
    LONG id = 0;
    std::string owner;
    std::string table;
    std::string column;
    std::string item;
    LONG type = 0;
    LONG length = 0;
    LONG scale = 0;
    LONG null = 0;
    COLORREF color = static_cast<COLORREF>(-1);  // -1: no such table
};

struct ColumnDragBlock {
    static constexpr std::size_t kHeadSize = 8;
    static constexpr std::size_t kEntrySize = 1048;
    // The control's window as an identifier of this process.
    LONG window = 0;
    std::vector<ColumnDragEntry> columns;
    // The head (window, count) and one little-endian record per column.
    std::string Bytes() const;
};

// A column of the command model as a record: its id, names, type, length,
// scale and null flag; the colour is left to the caller.
ColumnDragEntry ColumnEntryOf(IColumnInfo* column);

}  // namespace designer
