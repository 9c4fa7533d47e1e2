// Coverage-guided fuzzing of the CSV reader: the first byte of each input
// chooses the separator (bit 2: a tab), the rest is a file, decoded as files
// are. Reading ends, every field is UTF-8, a cut record is the last, and
// records written back quoted read back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "text/csv.h"
#include "text/encoding.h"

namespace {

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
        const CsvRead read = reader.ReadFields(fields);
        if (read == CsvRead::kEnd) break;
        Check(!*cut, "a record after a cut one");
        *cut = read == CsvRead::kCut;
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
    std::optional<std::string> text = DecodeTextFile(bytes);
    if (!text) return 0;
    std::size_t lines = 1;
    for (char c : *text) lines += c == '\n';
    CsvReader reader(*text, CsvReadSeparator(kind));
    bool cut = false;
    const Records records = ReadAll(reader, lines, &cut);

    // Written back quoted, as kind 1 writes (with the kind's separator). A
    // field can hold CR LF only where a CR stood before a joined line's end;
    // written, that CR LF is a line end and reads back as a line feed, so
    // records holding one are left out.
    const int writeKind = kind == 0 ? 1 : 4;
    std::string again;
    Records kept;
    for (const auto& record : records) {
        bool plain = true;
        for (const std::string& f : record) plain = plain && f.find("\r\n") == std::string::npos;
        if (!plain) continue;
        kept.push_back(record);
        for (std::size_t i = 0; i < record.size(); ++i) {
            if (i) again += CsvWriteSeparator(writeKind);
            AppendCsvField(again, record[i], writeKind);
        }
        again += "\r\n";
    }
    CsvReader back(again, CsvReadSeparator(kind));
    std::size_t againLines = 1;
    for (char c : again) againLines += c == '\n';
    bool cutAgain = false;
    Check(ReadAll(back, againLines, &cutAgain) == kept, "records that do not read back");
    Check(!cutAgain, "written records read back cut");
    return 0;
}
