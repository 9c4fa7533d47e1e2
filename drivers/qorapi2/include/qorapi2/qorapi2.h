#pragma once
// QorApi2: the library that reads compound command files for the database
// drivers. It opens a file through the command model (ICommandFile,
// ICommandInfo), applies the run-time condition values, and answers the
// statement the command model generates, with the descriptions of the result
// columns. In place of the data object it gives the command model a context
// of the driver's own: the database kind, the identifier quote, no security
// policy and no aliases.
//
// The drivers call these functions through the types of zan/compound.h,
// which says what each argument and answer is. A file is read under a shared
// lock: one that another holds for writing answers ZAN_FILE_ERROR at once.
#include <cstddef>
#include <cstdint>

#include "zan/compound.h"

#define QORAPI2_EXPORT extern "C" __attribute__((visibility("default")))

QORAPI2_EXPORT std::int32_t ReadCommandFile2(std::int32_t driverCode, std::int32_t queryKind,
                                             const char* path, const char* name, const char* values,
                                             const char* quote, ZanStoredCommand* command,
                                             const ZanColumns* columns);

QORAPI2_EXPORT std::int32_t ReadCommandFileNec(std::int32_t driverCode, std::int32_t queryKind,
                                               const char* path, const char* name,
                                               const char* values, const char* quote,
                                               ZanStoredCommand* command, const ZanColumns* columns,
                                               ZanNecColumn* nec, std::uint32_t necEntries);

// The command list of a compound file, laid out as ZanFileInfo answers for a
// flat file: kind 0 the 28-byte records, kind 1 the header, the server field
// and the records, with empty owner, table and column areas. A command whose
// name CP932 cannot hold in 24 bytes is left out: no driver can be asked for
// it. `flag` is not used.
QORAPI2_EXPORT std::int32_t ZanFileInfo2(std::int32_t driverCode, std::int32_t kind,
                                         const char* path, char* buffer, std::size_t* length,
                                         std::int32_t flag);
