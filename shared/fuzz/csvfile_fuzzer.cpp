// Coverage-guided fuzzing of comma- and tab-separated text files: each input
// is a file on disk read record by record in both separators. A file that is
// neither CP932 nor UTF-8 must be refused as such; the records of any other
// must write back and read back as CP932 holds them.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shared/csvfile.h"
#include "text/encoding.h"

namespace {

namespace fs = std::filesystem;

using Records = std::vector<std::vector<std::string>>;

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

const fs::path& Folder() {
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("csvfuzz-" + std::to_string(::getpid()));
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

Records ReadAll(const std::string& path, WORD mode, std::size_t lines) {
    CCsvFile file(path.c_str(), CVantorFile::modeRead);
    file.SetMode(mode);
    Records records;
    std::vector<std::string> fields;
    while (file.ReadFields(fields)) {
        records.push_back(fields);
        fields.clear();
        // Every record takes at least one line.
        Check(records.size() <= lines, "more records than lines");
    }
    return records;
}

// The text as a CP932 file gives it back.
std::string AsCp932Holds(const std::string& text) {
    return *Cp932ToUtf8(*Utf8ToCp932(text));
}

// A line break written inside a field reads back as a line feed.
std::string AsLineFeeds(std::string text) {
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;) text.erase(at, 1);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string in = (Folder() / "in.csv").string();
    const std::string out = (Folder() / "out.csv").string();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(in, std::ios::binary) << bytes;
    std::size_t lines = 1;
    for (char c : bytes) lines += c == '\n';

    for (WORD mode : {CVantorFile::MODE_PLAIN, CVantorFile::MODE_TAB}) {
        Records records;
        try {
            records = ReadAll(in, mode, lines);
        } catch (const CFileException& e) {
            Check(e.GetCause() == CFileException::kBadText,
                  "an unreadable file not refused as such");
            Check(!IsValidUtf8(bytes) && !Cp932ToUtf8(bytes), "a readable file refused");
            return 0;
        }
        Records written;
        {
            CCsvFile file(out.c_str(), CVantorFile::modeWrite | CVantorFile::modeCreate);
            file.SetMode(mode);
            for (const auto& fields : records) {
                if (!file.WriteFields(fields)) continue;  // CP932 lacks a character
                written.push_back(fields);
                for (std::string& f : written.back()) f = AsLineFeeds(AsCp932Holds(f));
            }
            file.Close();
        }
        std::ifstream check(out, std::ios::binary);
        const std::string back((std::istreambuf_iterator<char>(check)),
                               std::istreambuf_iterator<char>());
        // CP932 text that happens to be valid UTF-8 as well is read as UTF-8.
        bool ambiguous = false;
        for (char c : back) ambiguous |= static_cast<unsigned char>(c) >= 0x80;
        if (ambiguous && IsValidUtf8(back)) continue;
        Check(ReadAll(out, mode, written.size() + 1 + back.size()) == written,
              "written records do not read back");
    }
    return 0;
}
