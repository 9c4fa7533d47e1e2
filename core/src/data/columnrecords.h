#pragma once
// The column description records a server that cannot describe a SELECT
// is given with the query: one per column of the command, hidden ones too.
#include <string_view>
#include <vector>

#include "core/commandinfo.h"

namespace vdata {

struct ColumnRecordValues {
    SHORT type = 0;
    LONG length = 0;  // its low 16 bits are kept
    SHORT scale = 0;
    LONG display = 0;
    SHORT op = 0;
    SHORT function = 0;
    std::string_view item;  // cut to 31 CP932 bytes at a character boundary
};

// Writes one record into `out` (kZanColumnRecord bytes, zero-filled first).
void PutColumnRecord(BYTE* out, const ColumnRecordValues& values);

// The records of every column of the command, in column order.
std::vector<BYTE> ColumnRecords(ICommandInfo* command);

}  // namespace vdata
