#pragma once
// A fresh folder per test with the settings folders pointed into it. The
// stores a test read are forgotten after it, as a new process would start.
#include <gtest/gtest.h>

#include <filesystem>

#include "registry_store.h"
#include "testsupport/settingsfolders.h"
#include "testsupport/tempfolder.h"

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

class TempFolderTest : public ::testing::Test {
  protected:
    void TearDown() override { settings_detail::ForgetStoresForTesting(); }

    testsupport::SettingsFolders folders_;
    const std::filesystem::path root_ = folders_.root();
    const std::filesystem::path userDir_ = folders_.user();
    const std::filesystem::path machineDir_ = folders_.machine();
};
