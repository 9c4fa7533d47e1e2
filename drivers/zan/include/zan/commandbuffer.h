#pragma once
// ZanCommandInfo and ZanModifyCommand: one command of a flat command file
// handed out as a command buffer, and written back after an outside program
// changed its condition lines. They need no connection.
//
// The command buffer keeps the file's CP932 in its fields:
// - a table command: its 16 join entries (80 bytes: BYTE group, WORD table,
//   WORD column; a first-version command's pairs as entries of group 1), its
//   slot map (one byte per slot: Oracle 254, NEC RDB and DB2 255, zero beyond
//   the stored map), and per slot in use, in slot order, the stored setting
//   block with room for 8 condition lines (the lines beyond the stored ones
//   zero). The slot step is the fixed part and 8 lines: Oracle 1032 + 8 x
//   400 = 4232, NEC RDB 336 + 8 x 100 = 1136, DB2 332 + 8 x 100 = 1132.
// - a user-SQL command: the stored text followed by a NUL.
//
// Readers hold the file under a shared lock, the rewrite under an exclusive
// one; a file another holds gives ZAN_FILE_ERROR at once.
#include <cstddef>
#include <cstdint>

#include "zan/driver.h"

namespace zan {

// The buffer holds an invalid condition line or SQL text, or more than a
// first- or second-version record can store (a body of 64 KB or more).
inline constexpr std::int32_t kModifyInvalid = -34;
// The buffer differs from the stored command outside the condition lines.
inline constexpr std::int32_t kModifyChanged = -35;

// The bytes of a table command's buffer with `blocks` slots in use.
std::size_t CommandBufferSize(const DriverTraits& driver, std::size_t blocks);

// ZanCommandInfo: the command's buffer. *length holds the capacity on entry
// and the bytes the buffer needs on return; a buffer that does not fit gives
// ZAN_AREA_OVER and writes nothing. ZAN_OK, ZAN_INVALID_PARAM, ZAN_FILE_ERROR,
// ZAN_NOT_COMFILE, ZAN_COM_NOTFOUND.
std::int32_t CommandInfo(const DriverTraits& driver, const char* path, const char* name,
                         char* buffer, std::size_t* length);

// ZanModifyCommand: checks the buffer against the stored command and writes
// the command back with the buffer's condition lines (and a user-SQL
// command with the buffer's text). Everything else is written as stored,
// whatever the buffer holds there. The file is replaced whole: a failure
// leaves the old file as it was. ZAN_OK, ZAN_INVALID_PARAM, ZAN_FILE_ERROR,
// ZAN_NOT_COMFILE, ZAN_COM_NOTFOUND, kModifyInvalid, kModifyChanged.
//
// Outside the lines, binary fields must equal the stored ones exactly, and
// texts (and the texts of lines that refer to a column) without regard to
// the case of single-byte letters.
std::int32_t ModifyCommand(const DriverTraits& driver, const char* path, const char* name,
                           const char* buffer, std::size_t length);

}  // namespace zan
