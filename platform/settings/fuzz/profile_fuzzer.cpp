// Coverage-guided fuzzing of INI files: each input is a profile on disk and
// every section, key and value of it is read. Then a new section, a new key
// beside an entry of the input and a new value of that entry are written:
// each write must read back and leave every other entry as it was, and a
// write that is refused must leave the file as it was.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>

#include "settings/profile.h"

namespace {

namespace fs = std::filesystem;

fs::path g_file;
constexpr const char* kMissing = "\x01missing";

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

std::string FileBytes() {
    std::ifstream in(g_file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names compare as the profile functions compare them.
std::string Folded(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

using Entry = std::pair<std::string, std::string>;  // section, key
using Entries = std::map<Entry, std::string>;

// Every listed entry with the value a read answers (the first of duplicates).
Entries ReadAll() {
    Entries all;
    char buf[64];
    for (const std::string& section : GetPrivateProfileSectionNames(g_file)) {
        for (const std::string& key : GetPrivateProfileKeys(section, g_file)) {
            all.emplace(Entry(section, key),
                        GetPrivateProfileString(section, key, kMissing, g_file));
        }
        GetPrivateProfileSection(section.c_str(), buf, sizeof buf, g_file.c_str());
        GetPrivateProfileString(section.c_str(), nullptr, "", buf, sizeof buf, g_file.c_str());
    }
    GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, g_file.c_str());
    return all;
}

// Answers the entries after the write.
Entries WriteAndCheck(const Entries& before, const std::string& section, const std::string& key) {
    const std::string bytes = FileBytes();
    const std::string value = "written " + std::to_string(before.size());
    if (!WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), g_file.c_str())) {
        Check(FileBytes() == bytes, "a refused write leaves the file as it was");
        return before;
    }
    Check(GetPrivateProfileString(section, key, kMissing, g_file) == value,
          "the written entry reads back");
    const Entries after = ReadAll();
    for (const auto& [entry, old] : before) {
        if (Folded(entry.first) == Folded(section) && Folded(entry.second) == Folded(key)) continue;
        const auto it = after.find(entry);
        Check(it != after.end(), "no other entry is lost");
        Check(it->second == old, "no other entry changes its value");
    }
    return after;
}

}  // namespace

// Writes flush to disk: in memory they are quick enough to fuzz.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* tmp = std::getenv("TMPDIR");
    fs::path folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (tmp && *tmp ? tmp : "/tmp");
    g_file = folder / ("profile_fuzz." + std::to_string(::getpid()));
    fs::create_directories(g_file);
    g_file /= "fuzz.ini";
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(g_file.parent_path(), ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(g_file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    GetPrivateProfileInt("a", "b", 7, g_file.c_str());
    Entries all = WriteAndCheck(ReadAll(), "FuzzSection", "key");
    // An entry of the input: a new key beside it, then a new value of it.
    // Names holding NUL cannot be passed to the writes.
    for (const auto& [entry, value] : Entries(all)) {
        if (Folded(entry.first) == Folded("FuzzSection") ||
            (entry.first + entry.second).find('\0') != std::string::npos) {
            continue;
        }
        all = WriteAndCheck(all, entry.first, "FuzzKey");
        WriteAndCheck(all, entry.first, entry.second);
        break;
    }
    return 0;
}
