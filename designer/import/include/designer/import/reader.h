#pragma once
// The reading of the import's files. A file that is valid UTF-8 is read as
// UTF-8, any other as CP932 (files from Windows programs); a file that is
// neither is refused before anything is read. Its records are read with the
// shared CSV reader (text/csv.h).
#include <memory>
#include <string>
#include <vector>

class CsvReader;

namespace designer::importing {

// Why a file could not be read.
enum class FileProblem { kNone, kNotFound, kAccessDenied, kBadText, kReadFault };

// Reads a whole file as UTF-8 text; text is set only when the answer is
// kNone.
FileProblem ReadTextFile(const std::string& path, std::string* text);

// The records of a comma- (kind 0) or tab-separated (any other kind) file,
// read whole as ReadTextFile reads it.
class TextRecords {
  public:
    explicit TextRecords(int kind);
    ~TextRecords();
    // kNone when the file can be read.
    FileProblem Open(const std::string& path);
    // Appends the fields of the next record; false at the end of the file.
    // A record the file cut inside quotes is the last, with RecordCut() set.
    bool ReadFields(std::vector<std::string>& fields);
    bool RecordCut() const { return cut_; }
    // Back to the first record.
    void Rewind();

  private:
    int kind_;
    std::unique_ptr<CsvReader> reader_;
    bool cut_ = false;
};

}  // namespace designer::importing
