#pragma once
// A book the program wrote, read back by headless Calc as CSV: the reading
// of what our own workbook writer wrote by an independent implementation.
// The Calc module is named only for the reading, so that the program under
// test keeps writing new books itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "spreadsheet/link/calcmodule.h"

namespace programtest {

// The first sheet of the book as Calc reads it (numbers in full precision,
// one line a row); empty, with a failure, when Calc cannot read it.
inline std::string CalcSheetCsv(const std::filesystem::path& book) {
#ifdef VANTOR_CALC_MODULE
    sslink::SetCalcModulePathForTesting(std::filesystem::path(VANTOR_CALC_MODULE));
    using Read = bool (*)(const std::string*, int, std::string*, std::string*);
    auto read = reinterpret_cast<Read>(sslink::CalcModuleSymbol("vantor_calc_sheet_csv"));
    std::string csv, error;
    const std::string path = book.string();
    const bool ok = read && read(&path, 0, &csv, &error);
    sslink::SetCalcModulePathForTesting(std::nullopt);
    EXPECT_TRUE(ok) << (read ? error : "the Calc module has no reader");
    return csv;
#else
    ADD_FAILURE() << "built without the Calc module: " << book;
    return {};
#endif
}

}  // namespace programtest
