// Page files, paths and names, and the reading of a connect option.
#include "web/markup.h"
#include "web/pagegen.h"

namespace webpages {

using namespace web;

namespace {

// Strips spaces, tabs, CR and LF from both ends. An all-blank string gives an empty view.
std::string_view TrimBlanks(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The name of a file before its extension, and the extension with its dot.
std::pair<std::string_view, std::string_view> SplitExtension(std::string_view name) {
    // Splits at the last dot: "a.b.asp" gives "a.b" and ".asp". With no dot, the extension is
    // empty.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {name, {}};
    return {name.substr(0, dot), name.substr(dot)};
}

// Any other command type adds nothing, so the name gains at most "Confirm".
const char* EditKind(long commandType) {
    switch (commandType) {
        case kCmdInsert:
            return "Insert";
        case kCmdUpdate:
            return "Update";
        case kCmdDelete:
            return "Delete";
        default:
            return "";
    }
}

}  // namespace

std::string PageFileName(std::string_view subFolder, std::string_view fileName) {
    return JoinSiteFolder(subFolder, fileName);
}

std::string PagePathFrom(std::string_view subFolder, std::string_view fileName,
                         std::string_view folder) {
    return JoinSiteFolder(MakeRelativeFolder(subFolder, folder), fileName);
}

std::string EditPageFileName(std::string_view path, long commandType, bool confirm) {
    // Example: a file name "list.asp", kCmdUpdate and confirm give "listUpdateConfirm.asp".
    const auto [stem, extension] = SplitExtension(FileNameOf(path));
    std::string out(stem);
    out += EditKind(commandType);
    if (confirm) out += "Confirm";
    out += extension;
    return out;
}

// Text is split on ';' and each segment on its first '='. Key and value are trimmed and the key is
// compared exactly. Example: "Driver = x; Database = sales" with key "Database" gives "sales". The
// first match wins; no match gives an empty string.
std::string GetConnectOptionValue(std::string_view key, std::string_view text) {
    // Segment by segment, so that a key inside a longer key ("xdatabase")
    // does not answer for it.
    while (!text.empty()) {
        const std::size_t end = text.find(';');
        const std::string_view segment = text.substr(0, end);
        const std::size_t eq = segment.find('=');
        if (eq != std::string_view::npos && TrimBlanks(segment.substr(0, eq)) == key) {
            return std::string(TrimBlanks(segment.substr(eq + 1)));
        }
        // The last segment has no ';' after it, so the loop ends here.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return {};
}

std::string CPageGen::GetPathName(std::string_view folder) const {
    return PagePathFrom(page_.subFolder, page_.fileName, folder);
}

std::string CPageGen::GetFullPathName() const {
    return PageFileName(page_.subFolder, page_.fileName);
}

std::string CPageGen::GetImagePathName(long index, std::string_view folder) const {
    // An index outside imageFiles gives an empty path. An image with no folder entry is treated as
    // being in an empty folder.
    if (index < 0 || static_cast<std::size_t>(index) >= page_.imageFiles.size()) return {};
    const std::size_t i = static_cast<std::size_t>(index);
    const std::string_view imageFolder =
        i < page_.imageFolders.size() ? std::string_view(page_.imageFolders[i]) : "";
    return JoinSiteFolder(MakeRelativeFolder(imageFolder, folder), FileNameOf(page_.imageFiles[i]));
}

std::string CPageGen::GetCommandFileName() const {
    return std::string(FileNameOf(page_.commandFile));
}

std::string CPageGen::MakeEditPageFileName(std::string_view path, bool confirm) const {
    return EditPageFileName(path, page_.commandType, confirm);
}

// Example: "list.asp" gives "listCsvOut.asp".
std::string CsvOutPageFileName(std::string_view path) {
    const auto [stem, extension] = SplitExtension(FileNameOf(path));
    return std::string(stem) + "CsvOut" + std::string(extension);
}

std::string CPageGen::MakeCsvOutFileName(std::string_view path) const {
    return CsvOutPageFileName(path);
}

}  // namespace webpages
