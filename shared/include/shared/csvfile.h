#pragma once
// Comma- and tab-separated text files of the form control: a record reader,
// two record writers, and the import of choices from such a file.
//
// Files hold CP932 text; a file that is valid UTF-8 is read as UTF-8, and a
// file that is neither is refused when it is opened. A line ends with CR LF
// or LF; the writers end their lines with CR LF. Fields follow the one CSV
// grammar (text/csv.h): a quoted field may hold the separator, doubled quotes
// (read as one) and line breaks (read as a line feed). The writers quote what
// needs it so that what they write reads back, and refuse a value that CP932
// cannot hold rather than write a substitute.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/types.h"
#include "shared/itemsbuild.h"

inline namespace SHARED_ITEMS_NS {

class CSelectValueArray;

// A file that cannot be opened, read or written, or whose text is neither
// CP932 nor UTF-8.
class CFileException : public std::runtime_error {
  public:
    enum Cause { kNotFound, kAccessDenied, kBadText, kWriteFault, kGeneric };
    CFileException(Cause cause, const std::string& path);
    Cause GetCause() const { return cause_; }
    const std::string& GetFilePath() const { return path_; }

  private:
    Cause cause_;
    std::string path_;
};

class CVantorFile {
  public:
    // Open flags.
    static constexpr UINT modeRead = 0x0000;
    static constexpr UINT modeWrite = 0x0001;
    static constexpr UINT modeCreate = 0x1000;

    // Field syntaxes.
    enum : WORD {
        MODE_PLAIN = 0,       // a,b
        MODE_QUOTED = 1,      // "a","b"
        MODE_APOSTROPHE = 2,  // 'a,'b
        MODE_FORMULA = 3,     // ="a",="b"
        MODE_TAB = 4,         // a<TAB>b
    };
    // The field kind of a numeric field (the numeric DATA_TYPE).
    static constexpr WORD kNumericField = 3;

    // Opens the file: for reading (its text is read and checked at once), or
    // for writing with modeWrite | modeCreate. Throws CFileException when the
    // file cannot be opened or read, and std::invalid_argument for a null path.
    CVantorFile(const char* path, UINT openFlags);
    CVantorFile(const CVantorFile&) = delete;
    CVantorFile& operator=(const CVantorFile&) = delete;
    virtual ~CVantorFile();

    // Throws std::invalid_argument for a null path.
    void SetFilePath(const char* path);
    const std::string& GetFilePath() const { return m_strPath; }

    void SetMode(WORD mode) { m_nMode = mode; }
    WORD GetMode() const { return m_nMode; }
    // A kind per field, read by the typed writer.
    std::vector<WORD>& GetFieldKinds() { return m_kinds; }

    // The next line of the text, without its line break; FALSE at the end.
    // terminator receives the line break ("\r\n", "\n", or "" at the end).
    BOOL ReadString(std::string& line, std::string* terminator = nullptr);
    // Writes UTF-8 text as CP932; FALSE, writing nothing, when CP932 cannot
    // hold it. Throws CFileException when the file cannot be written.
    BOOL WriteString(const std::string& text);
    // Closes the file; throws CFileException when what was written cannot be
    // stored. The destructor closes a file still open without reporting.
    void Close();

  protected:
    // Writes CP932 bytes; throws CFileException when they cannot be written.
    void WriteBytes(const std::string& bytes);
    std::vector<WORD> m_kinds;
    WORD m_nMode = MODE_PLAIN;
    std::string m_text;  // the whole text of a file opened for reading, as UTF-8
    std::size_t m_pos = 0;

  private:
    std::string m_strPath;
    std::FILE* m_file = nullptr;
};

class CCsvFile : public CVantorFile {
  public:
    using CVantorFile::CVantorFile;

    // Appends the fields of the next record; FALSE at the end of the file.
    // A record the file cut inside quotes is the last, with RecordCut() set.
    BOOL ReadFields(std::vector<std::string>& fields);
    bool RecordCut() const { return m_cut; }
    // Write one record in the file's mode. FALSE, writing nothing, when a
    // field holds a character CP932 lacks. The typed writer leaves numeric
    // fields bare and throws std::invalid_argument for a field without kind.
    virtual BOOL WriteFields(const std::vector<std::string>& fields);
    virtual BOOL WriteTypedFields(const std::vector<std::string>& fields);

  private:
    BOOL WriteRecord(const std::vector<std::string>& fields, bool typed);
    bool m_cut = false;
};

// The number of choices after which the import stops; 0 for none. It starts
// at 100 and is kept per library.
void SetSelectValueImportLimit(int limit);
int GetSelectValueImportLimit();

// Appends to values one choice per record of the file: the first field the
// text, the second the value (the first again when there is one field). The
// file is comma-separated, or tab-separated when tabSeparated; the first
// record is skipped when skipFirstLine. Answers the number appended. Throws
// CFileException, appending nothing, when the file cannot be read.
int ImportSelectValuesFromFile(CSelectValueArray* values, const char* path, BOOL tabSeparated,
                               BOOL skipFirstLine);

}  // namespace SHARED_ITEMS_NS
