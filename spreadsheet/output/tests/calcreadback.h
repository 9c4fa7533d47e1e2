#pragma once
// A book file's sheet as headless Calc reads it, as CSV: the independent
// reading of the .xlsx files the output's tests write. The program names the
// Calc module it was built with (VANTOR_CALC_MODULE) for the link it drives.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "spreadsheet/link/calcmodule.h"
#include "workbooktest/calc.h"

namespace outtest {

// Without the module (no LibreOffice SDK at build time) a reading fails.
inline void UseBuiltCalcModule() {
#ifdef VANTOR_CALC_MODULE
    sslink::SetCalcModulePathForTesting(std::filesystem::path(VANTOR_CALC_MODULE));
#endif
}

inline std::string CalcSheetCsv(const std::string& path, int sheet = 0) {
    std::string csv;
    EXPECT_TRUE(workbooktest::CalcSheetCsv(path, sheet, csv));
    return csv;
}

}  // namespace outtest
