#pragma once
// A book file read back by headless LibreOffice Calc, the independent reader
// of what our writers produce: one sheet as CSV. Calc runs in the test
// process's own instance (the Calc link's module, started at the first
// read); a test that cannot start it fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace workbooktest {

enum class CalcCells {
    kValues,  // numbers in full precision ("%.15g"), texts as they are
    kShown,   // each cell's text as Calc shows it, its number format applied
};

// Sheet `sheet` (0-based) of `book`, from A1 to the end of its used area:
// rows ending "\n", fields separated by "," and quoted by the CSV rule.
::testing::AssertionResult CalcSheetCsv(const std::filesystem::path& book, int sheet,
                                        std::string& csv, CalcCells cells = CalcCells::kValues);

// The same by values as text, for comparing in one expression: a failure is
// recorded and the text is empty.
std::string CalcCsvOf(const std::filesystem::path& book, int sheet = 0);

}  // namespace workbooktest
