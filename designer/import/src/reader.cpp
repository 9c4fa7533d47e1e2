// The reading of the import's files.
#include "designer/import/reader.h"

#include <cerrno>
#include <optional>

#include "settings/wholefile.h"
#include "text/csv.h"
#include "text/encoding.h"

namespace designer::importing {

namespace {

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

FileProblem ReadTextFile(const std::string& path, std::string* text) {
    // Only a regular file of bounded size: a FIFO is not waited on, a device
    // is not read without end.
    std::string read;
    if (const int error = ReadWholeFile(path, kMaxImportFile, read); error != 0) {
        return ProblemOf(error);
    }
    std::optional<std::string> decoded = DecodeTextFile(read);
    if (!decoded) return FileProblem::kBadText;
    *text = std::move(*decoded);
    return FileProblem::kNone;
}

TextRecords::TextRecords(int kind) : kind_(kind) {}

TextRecords::~TextRecords() = default;

FileProblem TextRecords::Open(const std::string& path) {
    std::string text;
    const FileProblem problem = ReadTextFile(path, &text);
    reader_.reset();
    cut_ = false;
    if (problem == FileProblem::kNone) {
        reader_ = std::make_unique<CsvReader>(std::move(text), CsvReadSeparator(kind_));
    }
    return problem;
}

bool TextRecords::ReadFields(std::vector<std::string>& fields) {
    if (!reader_ || cut_) return false;
    switch (reader_->ReadFields(fields)) {
        case CsvRead::kEnd:
            return false;
        case CsvRead::kCut:
            cut_ = true;
            return true;
        default:
            return true;
    }
}

void TextRecords::Rewind() {
    if (reader_) reader_->Rewind();
    cut_ = false;
}

}  // namespace designer::importing
