// The compound command files of this library as the drivers' frame reaches
// them: every driver module that reads stored commands hands this table to
// the frame, and so do their tests.
#pragma once

#include "qorapi2/qorapi2.h"
#include "storage/storage.h"
#include "zan/flatfiles.h"

namespace qorapi2 {

// Only a clear "no" makes a flat file: a path that cannot be examined
// counts as compound, so its reader reports why.
inline bool IsCompound(const char* path) {
    return StgIsStorageFile(path) != S_FALSE;
}

inline const zan::CompoundFiles& CommandFiles() {
    static const zan::CompoundFiles files{IsCompound, ZanFileInfo2, ReadCommandFile2,
                                          ReadCommandFileNec};
    return files;
}

}  // namespace qorapi2
