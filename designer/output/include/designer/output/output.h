#pragma once
// What the output routines share: the destinations, the record and column
// ranges, and the file that replaces a destination only when all of it was
// written.
#include <string>

#include "core/outputinfo.h"
#include "core/querydata.h"
#include "designer/run/fetchparam.h"

namespace designer {

// Destination groups and members of the output settings.
inline constexpr short kOutputDisplay = 0;
inline constexpr short kOutputApplication = 1;
inline constexpr short kOutputFile = 2;
inline constexpr short kOutputClipboard = 3;
inline constexpr short kApplicationExcel = 0;
inline constexpr short kApplication123 = 1;
inline constexpr short kApplicationBrowser = 2;
inline constexpr short kApplicationUser = 3;
inline constexpr short kApplicationPlotvia = 4;
inline constexpr short kApplicationSorel = 5;
inline constexpr short kApplicationSorelLookup = 6;
inline constexpr short kFileHtml = 5;
inline constexpr short kFileText = 6;
inline constexpr short kFileXml = 7;

// A range of records and columns; a first value of -1 means all.
struct OutputRange {
    int firstRecord = -1;
    int lastRecord = -1;
    int firstColumn = -1;
    int lastColumn = -1;
};

// A destination replaced whole or not at all: the writer writes a file made
// new beside it, which is renamed over the destination when everything was
// written, and removed otherwise.
class ReplacingFile {
  public:
    ReplacingFile() = default;
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Makes the work file beside the destination; with append it starts as
    // a copy of the destination (a missing destination counts as empty).
    // False with the errno kept when the work file cannot be made or the
    // destination cannot be read.
    bool Begin(const std::string& destination, bool append);
    const std::string& workPath() const { return work_; }
    // Flushes the work file to disk and renames it over the destination.
    bool Commit();
    // Removes the work file.
    void Abandon();
    int Error() const { return error_; }
    // Whether the failure was the destination's (reading it for append)
    // rather than the work file's.
    bool DestinationFailed() const { return destinationFailed_; }

  private:
    std::string destination_;
    std::string work_;
    int error_ = 0;
    bool destinationFailed_ = false;
};

}  // namespace designer
