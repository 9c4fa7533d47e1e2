#pragma once
// The warning shown before a run while a spreadsheet application is open,
// and the rule that decides whether it shows: unless "AliasInfo.ini"
// [Connect] IgnoreExcelApp is set, whenever a spreadsheet application of
// this user runs. On Linux that is a LibreOffice process.
#include <filesystem>

#include "designer/services.h"

namespace designer {

inline constexpr UINT kIddExcelConfirm = 326;
class CExcelConfirm final : public DialogModel {
  public:
    static constexpr const char* kCaption = "[TOLQ] Vantor";
    static constexpr UINT kIdcWarning = 202;
    static constexpr const char* kWarning = "警告\n\nExcelが起動したままです。";
    static constexpr const char* kExplanation =
        "「戻る」を押してExcelを終了してからEUCを実行してください。\n"
        "（このまま実行すると、起動中のExcelシートまたは、帳票が破損する可能性があります。）";
    static constexpr const char* kRunText = "実行";
    static constexpr const char* kBackText = "戻る";
};

// Whether the warning shows: the flag off and a spreadsheet application
// running.
inline bool MustConfirmSpreadsheet(bool ignoreFlag, bool running) {
    return !ignoreFlag && running;
}

// Asks, when the rule says so, through the dialog provider: true when the
// run goes on (no question, or "実行"), false on "戻る" or when the question
// cannot be shown.
bool ConfirmSpreadsheetClosed(bool ignoreFlag, SpreadsheetApps& apps, DialogProvider* dialogs);

// This user's LibreOffice processes, found in a process folder (/proc).
class LibreOfficeProcesses final : public SpreadsheetApps {
  public:
    explicit LibreOfficeProcesses(std::filesystem::path procFolder = "/proc")
        : proc_(std::move(procFolder)) {}
    bool IsRunning() override;

  private:
    std::filesystem::path proc_;
};

}  // namespace designer
