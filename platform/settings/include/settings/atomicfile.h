#pragma once
// Files replaced whole: the settings store, INI files, and any other file a
// writer must never leave half written.
#include <sys/types.h>

#include <filesystem>
#include <string_view>

// Replaces `file` with `content` so that a crash or a failed write leaves
// either the old file or the new one, never a mix: writes a temporary file in
// the same folder, flushes it to disk, renames it over the old one and flushes
// the folder. A failed write removes the temporary file. Keeps the permission
// bits of an existing file, else uses `newMode`. Returns 0 or an errno value.
// The caller holds the lock that every writer of `file` takes, so temporaries
// of `file` found beside it were left by a writer that died; they are removed
// first.
int WriteFileAtomically(const std::filesystem::path& file, std::string_view content,
                        mode_t newMode);

// The last step of every replacement: gives a finished work file (written
// and flushed in the folder of `file`) the name of `file`, replacing what was
// there in one step, and flushes the folder so that the rename survives a
// crash. Returns 0 or the errno of the rename; on failure the work file stays
// for the caller to remove.
int RenameOver(const std::filesystem::path& work, const std::filesystem::path& file);
