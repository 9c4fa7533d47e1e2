#pragma once
// The folder both halves of the walk-through share: the files they make in
// it, and the mark that says the walk-through made the folder's files, so
// that neither half replaces a file of the same name that someone else put
// there.
#include <cstring>
#include <filesystem>
#include <fstream>

namespace walkthrough {

inline constexpr const char kDatabase[] = "goods.db";
inline constexpr const char kCommandFile[] = "goods.kqf";
inline constexpr const char kMark[] = ".vantor-walkthrough";

inline bool IsOurs(const std::filesystem::path& folder) {
    return std::filesystem::is_regular_file(folder / kMark);
}

inline bool MarkOurs(const std::filesystem::path& folder) {
    std::ofstream mark(folder / kMark);
    mark << "made by vantor_walkthrough\n";
    return static_cast<bool>(mark);
}

// Whether the argument asks for the usage text.
inline bool AsksForHelp(const char* argument) {
    return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0;
}

}  // namespace walkthrough
