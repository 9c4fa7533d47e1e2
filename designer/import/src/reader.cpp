// The record reader of the import and the reading of its files.
#include "designer/import/reader.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "settings/wholefile.h"
#include "text/encoding.h"

namespace designer::import {

namespace {

constexpr char kQuote = '"';
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The largest file an import reads: it is held whole, and twice over while
// it is converted.
constexpr std::size_t kMaxImportFile = std::size_t{1} << 30;

FileProblem ProblemOf(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return FileProblem::kNotFound;
        case EACCES:
        case EPERM:
            return FileProblem::kAccessDenied;
        default:
            return FileProblem::kReadFault;
    }
}

}  // namespace

CsvReader::CsvReader(std::string bytes, TextEncoding encoding, int kind)
    : bytes_(std::move(bytes)), encoding_(encoding), separator_(kind == 0 ? ',' : '\t') {}

bool CsvReader::NextLine(std::string_view& line) {
    if (pos_ >= bytes_.size()) return false;
    const std::string_view all(bytes_);
    std::size_t end = all.find('\n', pos_);
    std::size_t next = end;
    if (end == std::string_view::npos) {
        end = next = all.size();
    } else {
        ++next;
        if (end > pos_ && all[end - 1] == '\r') --end;
    }
    line = all.substr(pos_, end - pos_);
    pos_ = next;
    return true;
}

// Outer quotes go and doubled quotes inside them become one, so that what
// the CSV writer quotes reads back as it was.
std::string CsvReader::Finish(std::string_view raw) const {
    std::string field;
    if (raw.size() >= 2 && raw.front() == kQuote && raw.back() == kQuote) {
        const std::string_view inner = raw.substr(1, raw.size() - 2);
        field.reserve(inner.size());
        for (std::size_t i = 0; i < inner.size(); ++i) {
            field += inner[i];
            if (inner[i] == kQuote && i + 1 < inner.size() && inner[i + 1] == kQuote) ++i;
        }
    } else {
        field.assign(raw);
    }
    if (encoding_ == TextEncoding::kUtf8) return field;
    // A whole file that converts keeps its characters whole in every field;
    // only bytes handed in directly can fail here.
    std::optional<std::string> utf8 = Cp932ToUtf8(field);
    return utf8 ? std::move(*utf8) : Cp932ToUtf8Lossy(field);
}

ReadResult CsvReader::ReadFields(std::vector<std::string>& fields) {
    std::string_view line;
    if (!NextLine(line)) return ReadResult::kEnd;
    const bool cp932 = encoding_ == TextEncoding::kCp932;
    std::string field;
    bool quoted = false;
    for (;;) {
        std::size_t start = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (cp932 && IsLeadByte(static_cast<unsigned char>(c))) {
                if (i + 1 < line.size()) ++i;
            } else if (c == kQuote) {
                quoted = !quoted;
            } else if (c == separator_ && !quoted) {
                field.append(line.substr(start, i - start));
                fields.push_back(Finish(field));
                field.clear();
                start = i + 1;
            }
        }
        field.append(line.substr(start));
        if (!quoted) break;
        if (!NextLine(line)) {
            fields.push_back(Finish(field));
            return ReadResult::kOpenQuote;
        }
        field += '\n';
    }
    fields.push_back(Finish(field));
    return ReadResult::kRecord;
}

FileProblem ReadTextFile(const std::string& path, std::string* bytes, TextEncoding* encoding) {
    // Only a regular file of bounded size: a FIFO is not waited on, a device
    // is not read without end.
    std::string read;
    if (const int error = ReadWholeFile(path, kMaxImportFile, read); error != 0) {
        return ProblemOf(error);
    }
    if (std::string_view(read).starts_with(kUtf8Bom)) read.erase(0, kUtf8Bom.size());
    if (IsValidUtf8(read)) {
        *encoding = TextEncoding::kUtf8;
    } else if (Cp932ToUtf8(read)) {
        *encoding = TextEncoding::kCp932;
    } else {
        return FileProblem::kBadText;
    }
    *bytes = std::move(read);
    return FileProblem::kNone;
}

}  // namespace designer::import
