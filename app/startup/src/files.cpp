/*
 * Checks and rewrites file names and maps a database kind to a display word. A name is trimmed of
 * spaces and tabs before any test, and a rejected name shows one message box. Command and macro
 * paths are recognised by a case-insensitive suffix compare that needs at least one character
 * before the suffix.
 */
#include "app/startup/files.h"

#include <filesystem>

#include "shared/dlghelpers.h"
#include "ui/msgbox.h"

namespace app {

namespace {

constexpr char kCaption[] = "Vantor";

// Only spaces and tabs are stripped, so newlines stay. Empty or all-blank input gives an empty
// view. For " a\t", first is 1 and last is 1, so the length is 1.
std::string_view TrimBlanks(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Folds only ASCII A to Z, so UTF-8 bytes of other characters compare unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// Kinds 1 and 4 share a word, as do 3 and 7. Kinds 0, 6 and all others give null, which callers
// must check.
const char* GetServerWordForDBKind(short kind) {
    switch (kind) {
        case 1:
        case 4:
            return "データベース";
        case 2:
            return "ステーション";
        case 3:
        case 7:
            return "サーバー";
        case 5:
            return "データソース";
        default:
            return nullptr;
    }
}

// The forbidden-character test runs on the trimmed name, so leading or trailing blanks alone never
// reject a name.
BOOL ValidateFileName(std::string_view name) {
    const std::string_view trimmed = TrimBlanks(name);
    if (trimmed.empty()) {
        ui::MessageBox(nullptr, kNoFileNameText, kCaption, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (HasInvalidPathChars(trimmed)) {
        std::string text = kBadFileNameText;
        text.replace(text.find("%1"), 2, kBadFileNameChars);
        ui::MessageBox(nullptr, text, kCaption, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

// Kind 0 gives .csv, 1 gives .htm, 2 gives .txt and any other kind gives .xml. A blank path gives
// an empty string, not a bare extension.
std::string ReplaceFileExtension(int kind, std::string_view path) {
    const std::string_view trimmed = TrimBlanks(path);
    if (trimmed.empty()) return {};
    const char* extension = kind == 0 ? ".csv" : kind == 1 ? ".htm" : kind == 2 ? ".txt" : ".xml";
    // Only the last component's extension changes: "/d.x/b.csv" with kind 2 becomes "/d.x/b.txt",
    // and a name without an extension gains one.
    return std::filesystem::path(trimmed).replace_extension(extension).string();
}

BOOL EndsWithNoCase(std::string_view text, std::string_view suffix) {
    // The suffix must be strictly shorter than the text, so a name that is only the extension,
    // such as ".kqf", does not match.
    if (suffix.empty() || suffix.size() >= text.size()) return FALSE;
    const std::string_view end = text.substr(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        if (Lower(end[i]) != Lower(suffix[i])) return FALSE;
    }
    return TRUE;
}

BOOL IsCommandFilePath(std::string_view path) {
    return EndsWithNoCase(path, kCommandFileExtension);
}

BOOL IsMacroFilePath(std::string_view path) {
    return EndsWithNoCase(path, kMacroFileExtension);
}

}  // namespace app
