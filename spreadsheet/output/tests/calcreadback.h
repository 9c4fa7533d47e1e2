#pragma once
// Output tests that drive the Calc link, and read the books they write back
// through Calc (workbooktest/calc.h). The program names the Calc module it
// was built with (VANTOR_CALC_MODULE) for the link it drives.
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

}  // namespace outtest
