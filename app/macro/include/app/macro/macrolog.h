#pragma once
// The execution log of a menu-macro file: blocks of lines appended to a
// text file (UTF-8, CR LF), one append per line so that lines of runs that
// overlap never interleave within a line. A line that cannot be written is
// lost without a word; the run goes on.
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "base/types.h"

namespace app {

inline constexpr char kLogSeparator[] =
    "//////////////////////////////////////////////////////////////////////";
inline constexpr char kLogMacroFile[] = "マクロファイル名：%s";
inline constexpr char kLogExecMode[] = "実行モード：%s";
inline constexpr char kLogSilent[] = "サイレント";
inline constexpr char kLogSelect[] = "選択";
inline constexpr char kLogLabelled[] = "%s：%s";
inline constexpr char kLogUserFujitsu[] = "利用者ID";
inline constexpr char kLogUser[] = "ユーザー";
inline constexpr char kLogMacro[] = "マクロ：%s";
inline constexpr char kLogError[] = "エラー：%s";
inline constexpr char kLogSearchEnd[] = "検索終了：件数 %ld件";

class CMacroLogFile {
  public:
    // The local time of the start line; the clock unless a test gives one.
    using Clock = std::function<std::tm()>;
    static void SetClock(Clock clock);

    void SetPathName(std::string_view path) { path_ = path; }
    const std::string& GetPathName() const { return path_; }
    void WriteLine(std::string_view text) const;
    void WriteHeader(std::string_view macroFilePath, LONG execMode) const;
    void WriteLogon(std::string_view server, std::string_view user, SHORT dbKind) const;

  private:
    std::string path_;
};

// Replaces the first "%s" of a format.
std::string FormatLogLine(std::string_view format, std::string_view value);
// The search-end line with the number of records fetched.
std::string SearchEndLine(long count);

}  // namespace app
