#pragma once
// QorWeb's identifier counters, one per process: QorWeb exports them.
#include <atomic>

#include "base/types.h"

namespace web {

// The ID that the next CSS file a web document adds receives (initially 1).
// Loading a CSS file raises it above that file's ID, so that no later file
// shares it.
[[gnu::visibility("default")]] extern std::atomic<LONG> g_lNextCssFileID;

}  // namespace web

namespace web {

// The ID that the next page given a new one receives (initially 1). Loading
// a page raises it above that page's ID; a document adding its first
// top-level page sets it back to 1.
[[gnu::visibility("default")]] extern std::atomic<LONG> g_lNextPageID;

}  // namespace web
