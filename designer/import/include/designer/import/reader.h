#pragma once
// The records of a comma- or tab-separated file for the import. A file that
// is valid UTF-8 is read as UTF-8, any other as CP932 (files from Windows
// programs); a file that is neither is refused before anything is read.
// Fields come out as UTF-8.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace designer::import {

enum class TextEncoding { kUtf8, kCp932 };

// What reading one record gave.
enum class ReadResult {
    kRecord,     // the fields of one record were appended
    kEnd,        // the end of the file: nothing appended
    kOpenQuote,  // the file ended inside a quoted field: the record's fields
                 // so far were appended, the open field as it stands
};

class CsvReader {
  public:
    // Reads the bytes of a whole file; tab-separated unless the kind is 0,
    // as the CSV writer's kinds read back.
    CsvReader(std::string bytes, TextEncoding encoding, int kind);

    // Appends one record's fields. Quotes toggle the quoted state and stay
    // in the field; a separator outside quotes ends a field; a line that
    // ends inside quotes goes on in the next line, joined by a line feed. A
    // field that starts and ends with a quote loses those two and has its
    // doubled quotes made single. In CP932 a lead byte takes the next byte
    // of its line with it unseen, and one at a line's end takes nothing.
    ReadResult ReadFields(std::vector<std::string>& fields);
    // Back to the first record.
    void Rewind() { pos_ = 0; }

  private:
    // The next line without its line end (LF or CR LF); false at the end.
    bool NextLine(std::string_view& line);
    std::string Finish(std::string_view raw) const;

    std::string bytes_;
    std::size_t pos_ = 0;
    TextEncoding encoding_;
    char separator_;
};

// Why a file could not be read.
enum class FileProblem { kNone, kNotFound, kAccessDenied, kBadText, kReadFault };

// Reads a whole file and tells its encoding; a UTF-8 byte-order mark is
// left out. bytes and encoding are set only when the answer is kNone.
FileProblem ReadTextFile(const std::string& path, std::string* bytes, TextEncoding* encoding);

}  // namespace designer::import
