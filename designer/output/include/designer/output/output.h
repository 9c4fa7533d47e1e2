#pragma once
// What the output routines share: the destinations, the record and column
// ranges, and the file that replaces a destination only when all of it was
// written.
#include <string>

#include "core/outputinfo.h"
#include "core/querydata.h"
#include "designer/run/fetchparam.h"

namespace designer {

// Destination groups and members of the output settings, as the type
// library's codes give them.
inline constexpr short kOutputDisplay = OUTPUT_DISPLAY;
inline constexpr short kOutputApplication = OUTPUT_APPLICATION;
inline constexpr short kOutputFile = OUTPUT_FILE;
inline constexpr short kOutputClipboard = OUTPUT_CLIPBOARD;
inline constexpr short kApplicationExcel = APPLICATION_EXCEL;
inline constexpr short kApplication123 = APPLICATION_123;
inline constexpr short kApplicationBrowser = APPLICATION_WEB_BROWSER;
inline constexpr short kApplicationUser = APPLICATION_USER;
inline constexpr short kApplicationPlotvia = APPLICATION_PLOTVIA;
inline constexpr short kApplicationSorel = APPLICATION_SOREL;
inline constexpr short kApplicationSorelLookup = APPLICATION_SOREL_LOOKUP;
inline constexpr short kFileHtml = FILE_HTML;
inline constexpr short kFileText = FILE_TEXT;
inline constexpr short kFileXml = FILE_XML;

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
