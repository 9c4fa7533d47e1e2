#pragma once
// Comma- and tab-separated text: the field grammar every reader and writer of
// such files shares. The kinds are those of the result files: 0 text as it
// is, 1 double-quoted, 2 a leading apostrophe, 3 a formula text (="..."),
// 4 tab-separated. Reading knows only the separator: a comma for kind 0, a
// tab for any other.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

constexpr char CsvReadSeparator(int kind) {
    return kind == 0 ? ',' : '\t';
}
constexpr char CsvWriteSeparator(int kind) {
    return kind == 4 ? '\t' : ',';
}

// Appends one field as a record of that kind writes it. With decorate false
// (numeric columns) the kind's quotes, apostrophe and equals sign are left
// out. A field that holds the separator, a quote or a line break is quoted
// with its quotes doubled, so that it reads back as it was.
void AppendCsvField(std::string& out, std::string_view text, int kind, bool decorate = true);

enum class CsvRead {
    kRecord,  // one record's fields were appended
    kEnd,     // the end of the text: nothing appended
    kCut,     // the text ended inside a quoted field: the record's fields so
              // far were appended, the open field as it stands, and nothing
              // follows
};

// Reads the record of UTF-8 text that starts at pos and moves pos past it.
// A line ends with LF or CR LF. Quotes toggle the quoted state; a separator
// outside quotes ends a field; a line that ends inside quotes goes on in the
// next, joined by a line feed. A field that starts and ends with a quote
// loses those two and has its doubled quotes made single. Text from a file
// is decoded first (DecodeTextFile), so no byte of a character is taken for
// a separator or a quote. `quote` is the qualifier: the double quote, another
// character, or '\0' for none (quotes are then ordinary characters).
CsvRead ReadCsvRecord(std::string_view text, std::size_t& pos, char separator,
                      std::vector<std::string>& fields, char quote = '"');

// The records of a whole text, one after another.
class CsvReader {
  public:
    CsvReader(std::string utf8, char separator) : text_(std::move(utf8)), separator_(separator) {}
    CsvRead ReadFields(std::vector<std::string>& fields) {
        return ReadCsvRecord(text_, pos_, separator_, fields);
    }
    // Back to the first record.
    void Rewind() { pos_ = 0; }

  private:
    std::string text_;
    std::size_t pos_ = 0;
    char separator_;
};
