// Coverage-guided fuzzing of the import's record reader: the first byte of
// each input chooses CP932 (else UTF-8 where the bytes are) and the
// separator, the rest is the file.
// Reading ends, every field is UTF-8, a cut record is the last, and records
// written back quoted read back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "designer/import/reader.h"
#include "text/encoding.h"

namespace {

using designer::import::CsvReader;
using designer::import::ReadResult;
using designer::import::TextEncoding;
using Records = std::vector<std::vector<std::string>>;

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

Records ReadAll(CsvReader& reader, std::size_t lines, bool* cut) {
    Records records;
    *cut = false;
    for (;;) {
        std::vector<std::string> fields;
        const ReadResult read = reader.ReadFields(fields);
        if (read == ReadResult::kEnd) break;
        Check(!*cut, "a record after a cut one");
        *cut = read == ReadResult::kOpenQuote;
        for (const std::string& f : fields) Check(IsValidUtf8(f), "a field that is not UTF-8");
        records.push_back(std::move(fields));
        Check(records.size() <= lines, "more records than lines");
    }
    return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int kind = (data[0] & 2) ? 4 : 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Bytes that are not UTF-8 are never read as UTF-8; any bytes may be
    // read as CP932.
    const TextEncoding encoding =
        (data[0] & 1) || !IsValidUtf8(bytes) ? TextEncoding::kCp932 : TextEncoding::kUtf8;
    std::size_t lines = 1;
    for (char c : bytes) lines += c == '\n';
    CsvReader reader(bytes, encoding, kind);
    bool cut = false;
    const Records records = ReadAll(reader, lines, &cut);
    if (cut) return 0;

    // Written back as the CSV writer quotes: separators, quotes and line
    // breaks inside quotes, quotes doubled. A CR that ended a joined line is
    // gone from the field already, so fields holding one are left out.
    const char separator = kind == 0 ? ',' : '\t';
    std::string again;
    Records kept;
    for (const auto& record : records) {
        bool plain = true;
        for (const std::string& f : record) plain = plain && f.find('\r') == std::string::npos;
        if (!plain) continue;
        kept.push_back(record);
        for (std::size_t i = 0; i < record.size(); ++i) {
            if (i) again += separator;
            again += '"';
            for (char c : record[i]) {
                again += c;
                if (c == '"') again += '"';
            }
            again += '"';
        }
        again += "\r\n";
    }
    CsvReader back(again, TextEncoding::kUtf8, kind);
    std::size_t againLines = 1;
    for (char c : again) againLines += c == '\n';
    Check(ReadAll(back, againLines, &cut) == kept, "records that do not read back");
    return 0;
}
