#pragma once
// The reading of the import's files. A file that is valid UTF-8 is read as
// UTF-8, any other as CP932 (files from Windows programs); a file that is
// neither is refused before anything is read. Its records are read with the
// shared CSV reader (text/csv.h).
#include <string>

namespace designer::importing {

// Why a file could not be read.
enum class FileProblem { kNone, kNotFound, kAccessDenied, kBadText, kReadFault };

// Reads a whole file as UTF-8 text; text is set only when the answer is
// kNone.
FileProblem ReadTextFile(const std::string& path, std::string* text);

}  // namespace designer::importing
