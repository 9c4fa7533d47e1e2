// The colour switch set in the user's settings before the first cell area of
// the process: every record in the window colour, and colours set afterwards
// stored as the window colours.
#include <gtest/gtest.h>

#include "settings/registry.h"
#include "sheet/cellarea.h"
#include "testsupport/settingsfolders.h"
#include "ui/system.h"

namespace {

TEST(IgnoreColor, ReadOnceBeforeTheFirstCellArea) {
    testsupport::SettingsFolders folders;
    ASSERT_EQ(sheet::GetIgnoreColor(), -1);
    ASSERT_TRUE(
        RegSetDword(HKEY_CURRENT_USER, sheet::kIgnoreColorKey, sheet::kIgnoreColorValue, 1));

    CSsScroll cols(nullptr), rows(nullptr);
    CSsCellSize colSizes(&cols), rowSizes(&rows);
    CSsCellArea area(&cols, &rows, &colSizes, &rowSizes, nullptr);
    EXPECT_EQ(sheet::GetIgnoreColor(), 1);
    area.SetDeleteRecordColor(RGB(200, 0, 0));
    area.SetTextColor(RGB(0, 0, 200));
    EXPECT_EQ(area.GetDeleteRecordColor(), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(area.GetTextColor(), GetSysColor(COLOR_WINDOWTEXT));
    for (LONG kind : {RECORD_NORMAL, RECORD_DELETE, RECORD_WARNING, RECORD_INSERT}) {
        EXPECT_EQ(area.GetRecordColor(kind), GetSysColor(COLOR_WINDOW)) << kind;
    }

    // Not read again: a later change of the setting is not seen.
    ASSERT_TRUE(
        RegSetDword(HKEY_CURRENT_USER, sheet::kIgnoreColorKey, sheet::kIgnoreColorValue, 0));
    CSsCellArea second(&cols, &rows, &colSizes, &rowSizes, nullptr);
    EXPECT_EQ(second.GetRecordColor(RECORD_DELETE), GetSysColor(COLOR_WINDOW));
}

}  // namespace
