#pragma once
// The Calc link lives in a module of its own, loaded by absolute path from
// the program's folder, so that the program runs where LibreOffice is not
// installed: without the module or without soffice an open that needs Calc
// answers kNoApplication.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "spreadsheet/link/link.h"

namespace sslink {

inline constexpr const char* kNoApplication =
    "Excelドキュメントを作成できません。'Excel.exe'が見つからないか、レジストリに正しく登録"
    "されていない可能性があります。";

// The module's file name, found in the program's folder.
inline constexpr const char* kCalcModuleName = "libspreadsheet_calc.so";
std::filesystem::path CalcModulePath();
// Tests name the module they built; nullopt goes back to the program's folder.
void SetCalcModulePathForTesting(std::optional<std::filesystem::path> path);

// A new link to Calc; null with kNoApplication in `error` without the module.
std::unique_ptr<SpreadsheetLink> CreateCalcLink(std::string& error);
// Whether the running Calc holds a book the path names (a bare name by its
// file name); false without the module or an instance.
bool CalcHoldsBook(const std::string& path);
// A function the module exports, null without the module.
void* CalcModuleSymbol(const char* name);

}  // namespace sslink
