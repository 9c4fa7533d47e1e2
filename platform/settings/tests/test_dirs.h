#pragma once
// A fresh folder per test, with the settings folders pointed into it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class TempFolderTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path root_;
    std::filesystem::path userDir_;
    std::filesystem::path machineDir_;
};

std::string ReadFileBytes(const std::filesystem::path& file);
void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes);
