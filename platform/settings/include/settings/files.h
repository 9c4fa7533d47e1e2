#pragma once
// Whether a name exists on the disk, for every library of the tree.
#include <string_view>

#include "base/types.h"

// TRUE when a file, a folder or a link of exactly that name exists (a link
// counts even when what it names is gone); FALSE for an empty path. The name
// is never read as a pattern: "*" and "?" are characters like any other.
BOOL FileExists(std::string_view path);
