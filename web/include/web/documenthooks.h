#pragma once
// What the web document writes its compound files through: by default the
// storages themselves. Tests put a filter there that fails a chosen call, to
// show that a failed save leaves the file as it was.
#include <functional>

#include "com/unknown.h"
#include "storage/storage.h"

namespace web {

using StorageFilter = std::function<ComPtr<IStorage>(IStorage*)>;
// An empty filter restores the storages themselves.
[[gnu::visibility("default")]] void SetDocumentStorageFilter(StorageFilter filter);

// The resolution at which generated pages place designed forms: the
// program sets its screen's; 96 when never set (or set to 0 or less).
[[gnu::visibility("default")]] void SetPageLogPixels(int logPixels);

}  // namespace web
