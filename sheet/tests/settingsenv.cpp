// Every test of the binary reads its settings from a temporary folder, so
// that the colour switch read by the first cell area is never the user's.
#include <gtest/gtest.h>

#include <memory>

#include "testsupport/settingsfolders.h"

namespace {
class SettingsEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { folders_ = std::make_unique<testsupport::SettingsFolders>(); }
    void TearDown() override { folders_.reset(); }

  private:
    std::unique_ptr<testsupport::SettingsFolders> folders_;
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new SettingsEnvironment);
}  // namespace
