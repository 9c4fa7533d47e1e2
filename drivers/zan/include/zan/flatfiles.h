#pragma once
// Flat command files as the drivers read them: through the one parser, with
// the driver's own layout, its answers turned into Zan codes. Compound command
// files belong to another library, which the driver names here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dbcommon/flatfile.h"
#include "zan/compound.h"
#include "zan/driver.h"

namespace zan {

// The longest command-file path, in CP932 bytes.
inline constexpr std::size_t kMaxPath = 260;

// The layout of the driver's flat files, with the first version it reads.
legacy::FlatWidths FlatLayout(const DriverTraits& driver);

// Reads a whole flat file under a shared lock, so that no rewrite of the
// modify export replaces it meanwhile; a file another holds for a rewrite is
// not waited for. ZAN_OK, or ZAN_FILE_ERROR when the file cannot be opened,
// locked or read.
std::int32_t ReadLockedFile(const char* path, std::string* bytes);

// The Zan code of a parse: another kind, and a version the layout does not
// know or the driver does not read, give ZAN_NOT_COMFILE; truncation and damage
// ZAN_FILE_ERROR; a name no record carries ZAN_COM_NOTFOUND.
std::int32_t FlatFileCode(legacy::FlatResult result);

// The named command of a flat file's bytes, with the lists, into *out. The
// name is UTF-8, compared exactly with the stored one.
std::int32_t ParseFlatCommand(const DriverTraits& driver, std::string_view bytes,
                              std::string_view name, legacy::FlatFile* out);
// The same for the file at path, read under a shared lock; ZAN_FILE_ERROR
// when it cannot be read.
std::int32_t ReadFlatCommand(const DriverTraits& driver, const char* path, std::string_view name,
                             legacy::FlatFile* out);

// What the frame needs of the library that reads compound command files
// (zan/compound.h). A driver module fills it with QorApi2's functions.
struct CompoundFiles {
    // Whether the path names a compound file. Only a clear "no" makes it a
    // flat file: a path that cannot be examined counts as compound.
    bool (*isCompound)(const char* path) = nullptr;
    // Answers ZanFileInfo for a compound file, given the driver's code first.
    ZanFileInfo2Fn fileInfo = nullptr;
    // Reads one stored command of a compound file.
    ReadCommandFile2Fn readCommand = nullptr;
    // The same for an NEC RDB server that cannot describe a SELECT.
    ReadCommandFileNecFn readCommandNec = nullptr;
};

// The command list of a file as ZanFileInfo answers it.
struct CommandListing {
    std::string server;  // CP932, as the file holds it
    // Name (CP932, at most 24 bytes) and kind of each command, in file order.
    std::vector<std::pair<std::string, std::int16_t>> commands;
    // The owner, table and column areas of a flat file as it holds them, with
    // their entry counts; empty for a compound file.
    std::string_view owners, tables, columns;
    std::size_t ownerCount = 0, tableCount = 0, columnCount = 0;
};

// Writes the answer of ZanFileInfo (below) for a listing.
std::int32_t PutCommandList(const DriverTraits& driver, std::int32_t kind,
                            const CommandListing& listing, char* buffer, std::size_t* length);

// ZanFileInfo. Kind 0: one 28-byte record per command (the name in 26 bytes,
// CP932 as stored, then the command kind as a 16-bit integer). Kind 1: a
// header of 16-bit numbers (1, the command count, the offset of the first
// record, then the entry count and the offset in the answer of the owner,
// table and column areas), the server field from byte 18, the records, and
// the three areas as the file holds them; an answer of more than 65536 bytes
// cannot be given (ZAN_AREA_OVER). *length holds the capacity on entry and
// the bytes the answer needs on return; an answer that does not fit gives
// ZAN_AREA_OVER and writes nothing.
std::int32_t FileInfo(const DriverTraits& driver, const CompoundFiles& compound, std::int32_t kind,
                      const char* path, char* buffer, std::size_t* length, std::int32_t flag);

}  // namespace zan
