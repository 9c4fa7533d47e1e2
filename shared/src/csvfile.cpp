// Comma- and tab-separated text files and the import of choices from them.
#include "shared/csvfile.h"

#include <cerrno>
#include <memory>

#include "text/encoding.h"

namespace {

constexpr char kQuote = '"';
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr const char kLineEnd[] = "\r\n";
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

const char* CheckedPath(const char* path) {
    if (!path) throw std::invalid_argument("null path");
    return path;
}

// The text of a file: UTF-8 as it is (without a byte-order mark), else CP932.
std::string DecodeText(const std::string& bytes, const std::string& path) {
    std::string_view text = bytes;
    if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
    if (IsValidUtf8(text)) return std::string(text);
    std::optional<std::string> converted = Cp932ToUtf8(bytes);
    if (!converted) throw CFileException(CFileException::kBadText, path);
    return std::move(*converted);
}

// A field read between separators: outer quotes removed and doubled quotes
// inside them made single.
std::string FinishField(std::string field) {
    if (field.size() < 2 || field.front() != kQuote || field.back() != kQuote) return field;
    std::string inner;
    inner.reserve(field.size() - 2);
    for (std::size_t i = 1; i + 1 < field.size(); ++i) {
        inner += field[i];
        if (field[i] == kQuote && i + 2 < field.size() && field[i + 1] == kQuote) ++i;
    }
    return inner;
}

std::string Quoted(std::string_view prefix, const std::string& value) {
    std::string out(prefix);
    out += kQuote;
    for (char c : value) {
        out += c;
        if (c == kQuote) out += kQuote;
    }
    out += kQuote;
    return out;
}

// The field as written: bare, unless it holds what would split or end it.
std::string BareOrQuoted(const std::string& text, char separator) {
    if (text.find_first_of(std::string{separator, kQuote, '\r', '\n'}) == std::string::npos) {
        return text;
    }
    return Quoted("", text);
}

}  // namespace

CFileException::CFileException(Cause cause, const std::string& path)
    : std::runtime_error("file error " + std::to_string(cause) + ": " + path),
      cause_(cause),
      path_(path) {}

CVantorFile::CVantorFile(const char* path, UINT openFlags) {
    SetFilePath(path);
    const bool write = (openFlags & modeWrite) != 0;
    const char* how = write ? ((openFlags & modeCreate) ? "wb" : "r+b") : "rb";
    m_file = std::fopen(m_strPath.c_str(), how);
    if (!m_file) throw CFileException(CauseOf(errno), m_strPath);
    if (write) return;
    std::string bytes;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0) bytes.append(buffer, n);
    const bool failed = std::ferror(m_file) != 0;
    std::fclose(m_file);
    m_file = nullptr;
    if (failed) throw CFileException(CFileException::kGeneric, m_strPath);
    m_text = DecodeText(bytes, m_strPath);
}

CVantorFile::~CVantorFile() {
    if (m_file) std::fclose(m_file);
}

void CVantorFile::SetFilePath(const char* path) {
    m_strPath = CheckedPath(path);
}

void CVantorFile::Close() {
    if (!m_file) return;
    const bool failed = std::fclose(m_file) != 0;
    m_file = nullptr;
    if (failed) throw CFileException(CFileException::kWriteFault, m_strPath);
}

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

BOOL CVantorFile::WriteString(const std::string& text) {
    std::optional<std::string> bytes = Utf8ToCp932(text);
    if (!bytes) return FALSE;
    WriteBytes(*bytes);
    return TRUE;
}

void CVantorFile::WriteBytes(const std::string& bytes) {
    if (!m_file || std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
        throw CFileException(CFileException::kWriteFault, m_strPath);
    }
}

BOOL CCsvFile::ReadFields(std::vector<std::string>& fields) {
    const char separator = m_nMode == MODE_PLAIN ? ',' : '\t';
    std::string line, terminator, field;
    if (!ReadString(line, &terminator)) return FALSE;
    bool quoted = false;
    for (;;) {
        for (char c : line) {
            if (c == kQuote) {
                quoted = !quoted;
                field += c;
            } else if (c == separator && !quoted) {
                fields.push_back(FinishField(std::move(field)));
                field.clear();
            } else {
                field += c;
            }
        }
        if (!quoted) break;
        // The record goes on in the next line; the line break is part of the
        // field. A field still open at the end of the file is dropped.
        if (terminator.empty()) return FALSE;
        field += terminator;
        if (!ReadString(line, &terminator)) return FALSE;
    }
    fields.push_back(FinishField(std::move(field)));
    return TRUE;
}

BOOL CCsvFile::WriteFields(const std::vector<std::string>& fields) {
    return WriteRecord(fields, false);
}

BOOL CCsvFile::WriteTypedFields(const std::vector<std::string>& fields) {
    return WriteRecord(fields, true);
}

BOOL CCsvFile::WriteRecord(const std::vector<std::string>& fields, bool typed) {
    const char separator = m_nMode == MODE_TAB ? '\t' : ',';
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += separator;
        const std::string& value = fields[i];
        if (typed) {
            if (i >= m_kinds.size()) throw std::invalid_argument("field without a kind");
            if (m_kinds[i] == kNumericField) {
                line += BareOrQuoted(value, separator);
                continue;
            }
        }
        switch (m_nMode) {
            case MODE_QUOTED:
                line += Quoted("", value);
                break;
            case MODE_FORMULA:
                line += Quoted("=", value);
                break;
            case MODE_APOSTROPHE:
                line += BareOrQuoted("'" + value, separator);
                break;
            default:
                line += BareOrQuoted(value, separator);
                break;
        }
    }
    // Refused before anything is written, so a record is never half written.
    std::optional<std::string> bytes = Utf8ToCp932(line + kLineEnd);
    if (!bytes) return FALSE;
    WriteBytes(*bytes);
    return TRUE;
}
