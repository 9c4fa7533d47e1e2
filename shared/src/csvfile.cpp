// Comma- and tab-separated text files and the import of choices from them.
#include "shared/csvfile.h"

#include <cerrno>
#include <memory>

#include "text/csv.h"
#include "text/encoding.h"

inline namespace SHARED_ITEMS_NS {

namespace {

// CRLF ends every written record and is what ReadString reports for lines that end with it.
constexpr const char kLineEnd[] = "\r\n";
// Maps the errno left by fopen to a cause: missing paths to kNotFound, permission and read-only
// errors to kAccessDenied, anything else to kGeneric.
CFileException::Cause CauseOf(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return CFileException::kNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return CFileException::kAccessDenied;
        default:
            return CFileException::kGeneric;
    }
}

// Refuses a null path with invalid_argument before a std::string is built from it.
const char* CheckedPath(const char* path) {
    if (!path) throw std::invalid_argument("null path");
    return path;
}

}  // namespace

CFileException::CFileException(Cause cause, const std::string& path)
    : std::runtime_error("file error " + std::to_string(cause) + ": " + path),
      cause_(cause),
      path_(path) {}

CVantorFile::CVantorFile(const char* path, UINT openFlags) {
    SetFilePath(path);
    const bool write = (openFlags & modeWrite) != 0;
    // With modeCreate the file is created or emptied; without it, "r+b" needs an existing file and
    // writing starts at its beginning.
    const char* how = write ? ((openFlags & modeCreate) ? "wb" : "r+b") : "rb";
    m_file = std::fopen(m_strPath.c_str(), how);
    if (!m_file) throw CFileException(CauseOf(errno), m_strPath);
    // A file opened for writing stays open; one opened for reading is read whole, closed and
    // decoded here, and later reads come from m_text.
    if (write) return;
    std::string bytes;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0) bytes.append(buffer, n);
    // fread returns 0 both at end of file and on error, so ferror tells the two apart.
    const bool failed = std::ferror(m_file) != 0;
    std::fclose(m_file);
    m_file = nullptr;
    if (failed) throw CFileException(CFileException::kGeneric, m_strPath);
    std::optional<std::string> text = DecodeTextFile(bytes);
    // Bytes DecodeTextFile cannot turn into text raise kBadText instead of yielding lines.
    if (!text) throw CFileException(CFileException::kBadText, m_strPath);
    m_text = std::move(*text);
}

// Closes without reporting errors; call Close to learn whether buffered writes reached the file.
CVantorFile::~CVantorFile() {
    if (m_file) std::fclose(m_file);
}

void CVantorFile::SetFilePath(const char* path) {
    m_strPath = CheckedPath(path);
}

// A failing fclose, where buffered bytes get flushed, is reported as kWriteFault; after the first
// call, later calls do nothing.
void CVantorFile::Close() {
    if (!m_file) return;
    const bool failed = std::fclose(m_file) != 0;
    m_file = nullptr;
    if (failed) throw CFileException(CFileException::kWriteFault, m_strPath);
}

// Splits on LF and drops a CR right before it, reporting the ending through terminator: text a CR
// LF b gives a with CRLF, then b with an empty ending; a trailing LF adds no empty line.
BOOL CVantorFile::ReadString(std::string& line, std::string* terminator) {
    if (m_pos >= m_text.size()) return FALSE;
    std::size_t end = m_text.find('\n', m_pos);
    std::string_view rest(m_text);
    std::string_view term;
    if (end == std::string::npos) {
        line.assign(rest.substr(m_pos));
        m_pos = m_text.size();
    } else {
        std::size_t stop = end;
        term = "\n";
        // stop > m_pos keeps an empty line from looking at the previous line's last character.
        if (stop > m_pos && m_text[stop - 1] == '\r') {
            --stop;
            term = kLineEnd;
        }
        line.assign(rest.substr(m_pos, stop - m_pos));
        m_pos = end + 1;
    }
    if (terminator) terminator->assign(term);
    return TRUE;
}

// Writes the text with no line ending added; returns FALSE and writes nothing when Utf8ToCp932
// gives no result.
BOOL CVantorFile::WriteString(const std::string& text) {
    std::optional<std::string> bytes = Utf8ToCp932(text);
    if (!bytes) return FALSE;
    WriteBytes(*bytes);
    return TRUE;
}

// Also throws for a file opened for reading, whose m_file was already closed by the constructor.
void CVantorFile::WriteBytes(const std::string& bytes) {
    if (!m_file || std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
        throw CFileException(CFileException::kWriteFault, m_strPath);
    }
}

// After a kCut result the partial record is returned once, and every later call returns FALSE.
BOOL CCsvFile::ReadFields(std::vector<std::string>& fields) {
    if (m_cut) return FALSE;
    switch (ReadCsvRecord(m_text, m_pos, CsvReadSeparator(m_nMode), fields)) {
        case CsvRead::kEnd:
            return FALSE;
        case CsvRead::kCut:
            m_cut = true;
            return TRUE;
        default:
            return TRUE;
    }
}

BOOL CCsvFile::WriteFields(const std::vector<std::string>& fields) {
    return WriteRecord(fields, false);
}

BOOL CCsvFile::WriteTypedFields(const std::vector<std::string>& fields) {
    return WriteRecord(fields, true);
}

// For typed writes each field needs an entry in m_kinds, and kNumericField entries are appended
// with decorate false. An empty field list writes only the line end.
BOOL CCsvFile::WriteRecord(const std::vector<std::string>& fields, bool typed) {
    const char separator = CsvWriteSeparator(m_nMode);
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += separator;
        bool decorate = true;
        if (typed) {
            if (i >= m_kinds.size()) throw std::invalid_argument("field without a kind");
            decorate = m_kinds[i] != kNumericField;
        }
        AppendCsvField(line, fields[i], m_nMode, decorate);
    }
    // Refused before anything is written, so a record is never half written.
    std::optional<std::string> bytes = Utf8ToCp932(line + kLineEnd);
    if (!bytes) return FALSE;
    WriteBytes(*bytes);
    return TRUE;
}

}  // namespace SHARED_ITEMS_NS
