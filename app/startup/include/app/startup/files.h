#pragma once
// Small checks and conversions of file names and kinds that the program's
// windows share.
#include <string>
#include <string_view>

#include "base/types.h"

namespace app {

// Texts of the file-name check.
inline constexpr UINT IDS_NO_FILE_NAME = 36019;
inline constexpr UINT IDS_BAD_FILE_NAME = 36020;
inline constexpr UINT IDS_BAD_FILE_NAME_CHARS = 37006;
inline constexpr char kNoFileNameText[] = "ファイル名を指定してください。";
inline constexpr char kBadFileNameText[] =
    "ファイル名には次の文字は使えません。\n%1\n別の名前を指定してください。";
inline constexpr char kBadFileNameChars[] = "\\/:*?\"<>|";

// Extensions of command files and menu-macro files.
inline constexpr char kCommandFileExtension[] = ".kqf";
inline constexpr char kMacroFileExtension[] = ".vmq";

// The word the dialogs use for the server of a database kind; null for 0, 6
// and unknown kinds.
const char* GetServerWordForDBKind(short kind);

// Trims blanks at both ends; an empty name or one holding a character no
// file name may hold (in any of its names, "/" separating them) is refused
// with a message box that says why.
BOOL ValidateFileName(std::string_view name);

// The path with its extension replaced by the one of an output kind: "csv"
// (0), "htm" (1), "txt" (2), "xml" (any other); empty for an empty path.
std::string ReplaceFileExtension(int kind, std::string_view path);

// The suffix is not empty, strictly shorter than the text and equals the end
// of the text ignoring ASCII case.
BOOL EndsWithNoCase(std::string_view text, std::string_view suffix);
BOOL IsCommandFilePath(std::string_view path);
BOOL IsMacroFilePath(std::string_view path);

}  // namespace app
