#pragma once
// The result-file writers: CSV in five kinds, an HTML table page and
// fixed-width text, written line by line as rows arrive. Every line ends with
// CR LF; text is UTF-8 (the system's code page), widths count CP932 bytes.
// A writer writes into a file or, for the clipboard, into memory.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "com/types.h"
#include "designer/import/reader.h"
#include "text/csv.h"

namespace designer {

// The data type that marks numeric columns (DATA_TYPE's TYPE_NUM).
inline constexpr WORD kNumericType = 3;

// Open flags of a writer's file.
inline constexpr UINT kFileCreate = 0x1000;      // create (truncate unless kFileNoTruncate)
inline constexpr UINT kFileNoTruncate = 0x2000;  // keep what the file holds
inline constexpr UINT kFileWrite = 0x0001;
inline constexpr UINT kFileRead = 0x0000;
inline constexpr UINT kFileReadWrite = 0x0002;

// One record's values, one per column in column order.
using FieldList = std::vector<std::string_view>;

class CVantorFile {
  public:
    CVantorFile() = default;
    virtual ~CVantorFile();
    CVantorFile(const CVantorFile&) = delete;
    CVantorFile& operator=(const CVantorFile&) = delete;

    // Opens the file with the flags; false with the errno kept on failure.
    bool Open(const std::string& path, UINT flags);
    // Writes into memory instead of a file (the clipboard's text).
    void OpenMemory();
    bool IsOpen() const { return file_ != nullptr || memory_; }
    bool SeekToEnd();
    // Writes the bytes; a failure is kept and every later write is skipped.
    void WriteString(std::string_view text);
    // Reads one line without its line end (LF or CR LF); false at the end of
    // the file.
    bool ReadString(std::string& line);
    // Flushes and closes; false when any write or the close failed.
    virtual bool Close();
    // The errno of the first failure, 0 when none.
    int Error() const { return error_; }
    // What was written into memory.
    const std::string& Text() const { return text_; }
    std::string TakeText() { return std::move(text_); }
    // The path is stored unchanged.
    void SetFilePath(std::string path) { path_ = std::move(path); }
    const std::string& GetFilePath() const { return path_; }

    // Page parts; only the HTML writer writes them.
    virtual void WriteHead() = 0;
    virtual void WriteBody() = 0;
    virtual void WriteAlign() = 0;
    virtual void WriteTable() = 0;
    virtual void WriteHeader(const FieldList& names) = 0;
    virtual void WriteRecord(const FieldList& values) = 0;

    // The column description the caller fills before the first record.
    std::vector<WORD> dataTypes;
    std::vector<DWORD> widths;
    std::vector<std::string> formats;
    std::vector<WORD> scales;
    int zeroFill = 0;
    int maxWidth = 0;

    bool IsNumeric(std::size_t column) const {
        return column < dataTypes.size() && dataTypes[column] == kNumericType;
    }

  protected:
    void Fail(int error) {
        if (!error_) error_ = error ? error : EIO;
    }
    std::string line_;  // the line being built, reused

  private:
    std::FILE* file_ = nullptr;
    bool memory_ = false;
    std::string text_;
    std::string path_;
    int error_ = 0;
};

// CSV kinds: 0 text unchanged, 1 double-quoted, 2 leading apostrophe, 3 a
// formula text (="..."), 4 tab-separated.
class CCsvFile : public CVantorFile {
  public:
    CCsvFile() = default;
    explicit CCsvFile(short kind) : kind(kind) {}
    void WriteHead() override {}
    void WriteBody() override {}
    void WriteAlign() override {}
    void WriteTable() override {}
    void WriteHeader(const FieldList& names) override;
    void WriteRecord(const FieldList& values) override;

    short kind = 0;
    // Whether a record value's line breaks are written as CR LF (the
    // streaming writer) or as they are (the writer of a held result).
    bool normalizeLineBreaks = true;

    // -- reading, for the import --
    // Reads the whole file as the import reads text (UTF-8 when valid, else
    // CP932; refused when neither); kNone when it can be read.
    importing::FileProblem OpenToRead(const std::string& path);
    // Appends the fields of the next record, separated by commas in kind 0
    // and by tabs in any other; FALSE at the end of the file. A record the
    // file cut inside quotes is the last, with RecordCut() set.
    BOOL ReadFields(std::vector<std::string>& fields);
    bool RecordCut() const;
    // Back to the first record.
    void Rewind();

  private:
    std::unique_ptr<importing::TextRecords> records_;
};

class CHtmlFile : public CVantorFile {
  public:
    void WriteHead() override;
    void WriteBody() override;
    void WriteAlign() override;
    void WriteTable() override;
    void WriteHeader(const FieldList& names) override;
    void WriteRecord(const FieldList& values) override;
    // Writes the closing lines, then closes.
    bool Close() override;

    std::string pageTitle;
    std::string tableTitle;
    std::string pageImage;
    short align = 0;
    short border = 0;
    short spacing = 0;
    short padding = 0;
    std::string tableImage;
    // COLORREFs; negative means not set.
    int backColor = -1;
    int textColor = -1;
    int linkColor = -1;
    int vlinkColor = -1;
    int alinkColor = -1;
    int tableColor = -1;

  private:
    bool closed_ = false;
};

// Fixed-width text. The sign of a negative number stands before the field
// (one character more than the width) unless signInField is set, where it
// stays inside the width as the held-result writer lays it out.
class CTextFile : public CVantorFile {
  public:
    void WriteHead() override {}
    void WriteBody() override {}
    void WriteAlign() override {}
    void WriteTable() override {}
    // The names laid out as texts in the columns' widths.
    void WriteHeader(const FieldList& names) override;
    void WriteRecord(const FieldList& values) override;

    bool signInField = false;
};

// A colour as "#RRGGBB" from a COLORREF (red in the low byte).
std::string HtmlColor(int colorref);

// One numeric field of the fixed-width layout: width and scale as the
// column's, zero fill, and where a minus sign goes (see CTextFile). A value
// wider than its field is written whole.
std::string LayOutNumber(std::string_view value, std::size_t width, std::size_t scale,
                         bool zeroFill, bool signInField);
// A text left-aligned and padded with blanks to the width (CP932 bytes); a
// longer text is written whole.
void AppendPadded(std::string& out, std::string_view text, std::size_t width);

}  // namespace designer
