/*
 * Loads the Calc module with dlopen, finds its CSV reader with dlsym (the shown or the values
 * reader, by the CalcCells choice) and turns the reader's answer of true or false with an error
 * text into a gtest assertion result. CalcCsvOf wraps this so a test can compare the text in one
 * expression.
 */
#include "workbooktest/calc.h"

#include <dlfcn.h>

namespace workbooktest {

::testing::AssertionResult CalcSheetCsv(const std::filesystem::path& book, int sheet,
                                        std::string& csv, CalcCells cells) {
    // The module the tree built; loading it again by the same path shares the
    // instance a test already holds through the Calc link.
    void* module = dlopen(VANTOR_CALC_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        return ::testing::AssertionFailure() << "the Calc module cannot be loaded: " << dlerror();
    }
    using Read = bool (*)(const std::string*, int, std::string*, std::string*);
    // This cast fixes the reader's signature: both symbols must take pointers to the book path,
    // the output CSV and the error text, plus the sheet index, and answer true on success.
    auto read = reinterpret_cast<Read>(dlsym(module, cells == CalcCells::kShown
                                                         ? "vantor_calc_sheet_shown_csv"
                                                         : "vantor_calc_sheet_csv"));
    if (!read) return ::testing::AssertionFailure() << "the Calc module lacks its CSV reader";
    const std::string path = book.string();
    std::string error;
    // Cleared before the read, so text from an earlier call does not stay in the caller's string.
    csv.clear();
    if (!read(&path, sheet, &csv, &error)) {
        return ::testing::AssertionFailure()
               << "Calc cannot read sheet " << sheet << " of " << path << ": " << error;
    }
    return ::testing::AssertionSuccess();
}

std::string CalcCsvOf(const std::filesystem::path& book, int sheet) {
    std::string csv;
    EXPECT_TRUE(CalcSheetCsv(book, sheet, csv));
    return csv;
}

}  // namespace workbooktest
