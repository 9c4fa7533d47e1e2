#pragma once
// INI ("profile") files with the semantics of the Windows profile functions.
// Text is UTF-8 in the process and CP932 in the file; a file that holds bytes
// which are not valid CP932 is still read (those bytes read as U+FFFD) and the
// lines a write does not touch are kept byte for byte.
//
// Reading: a line ends at CR LF, LF or a lone CR. A path that names no regular
// file (a folder, a FIFO, a device) reads as a missing file and is never
// written. "[section]" lines open sections (the name runs to the last ']');
// other lines are "key=value" entries; lines starting with ';' are comments.
// Section and key names compare case-insensitively (ASCII letters); names and
// values are trimmed of blanks and a value enclosed in matching single or
// double quotes loses them. With duplicate sections or keys the first wins.
// A file name is used as given; callers pass full paths.
//
// Writing replaces the file atomically and keeps its line ends (CRLF for a new
// file). Names and values holding CR or LF, keys holding '=' or starting with
// '[' or ';', and text CP932 cannot encode are refused (FALSE), since writing
// them would change other entries or lose characters.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"

// Copies the value of lpKeyName in section lpAppName, or lpDefault (trailing
// blanks removed; null means empty) when the file, section or key is missing,
// into lpReturnedString and returns its length. A value too long for the buffer
// is cut, without splitting a character, and NUL-terminated.
// With lpAppName null: the names of all sections; with lpKeyName null: the keys
// of the section; each name NUL-terminated, plus a final NUL. When they do not
// fit, the last name is cut, two NULs end the buffer and the result is
// nSize - 2.
DWORD GetPrivateProfileString(const char* lpAppName, const char* lpKeyName, const char* lpDefault,
                              char* lpReturnedString, DWORD nSize, const char* lpFileName);

// The leading decimal digits of the value (after an optional sign) as an
// unsigned number, 0 when the value has none, nDefault when the key is missing
// or its value is empty.
UINT GetPrivateProfileInt(const char* lpAppName, const char* lpKeyName, INT nDefault,
                          const char* lpFileName);

// The entries of a section as "key=value" strings (values as written, quotes
// kept), each NUL-terminated, plus a final NUL; truncated like the lists above.
DWORD GetPrivateProfileSection(const char* lpAppName, char* lpReturnedString, DWORD nSize,
                               const char* lpFileName);

// Sets a value, creating the file and section when needed. A null lpString
// deletes the key; a null lpKeyName deletes the section with all its entries.
BOOL WritePrivateProfileString(const char* lpAppName, const char* lpKeyName, const char* lpString,
                               const char* lpFileName);

// One write of a batch, as WritePrivateProfileString takes it: no value
// deletes the key, no key deletes the section.
struct ProfileWrite {
    std::string section;
    std::optional<std::string> key;
    std::optional<std::string> value;
};

// Applies the writes in order in one atomic rewrite of the file (under the
// lock every writer takes). When one write is refused, or the file exists
// and cannot be read or replaced, nothing is written and FALSE is returned.
BOOL WritePrivateProfileStrings(const std::filesystem::path& file,
                                const std::vector<ProfileWrite>& writes);

// C++ forms of the reads.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue,
                                    const std::filesystem::path& file);
std::vector<std::string> GetPrivateProfileSectionNames(const std::filesystem::path& file);
std::vector<std::string> GetPrivateProfileKeys(std::string_view section,
                                               const std::filesystem::path& file);
std::vector<std::string> GetPrivateProfileSection(std::string_view section,
                                                  const std::filesystem::path& file);

// The file read once, answering reads as GetPrivateProfileString and
// GetPrivateProfileInt do: for a caller reading many values of one file,
// where each of those functions would read the whole file again.
class ProfileSnapshot {
  public:
    explicit ProfileSnapshot(const std::filesystem::path& file);
    ~ProfileSnapshot();
    ProfileSnapshot(const ProfileSnapshot&) = delete;
    ProfileSnapshot& operator=(const ProfileSnapshot&) = delete;

    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view defaultValue) const;
    UINT GetInt(std::string_view section, std::string_view key, INT defaultValue) const;

  private:
    struct Index;
    std::unique_ptr<Index> index_;
};
