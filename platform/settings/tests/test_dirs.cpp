/*
 * Gives each test a fresh temporary root with user and machine folder paths under it, points the
 * two settings environment variables at them, and undoes both when the test ends. The two helpers
 * read or replace a file's bytes whole.
 */
#include "test_dirs.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "registry_store.h"

void TempFolderTest::SetUp() {
    std::string templ =
        (std::filesystem::temp_directory_path() / "vantor-settings-XXXXXX").string();
    // mkdtemp replaces the six X's in place and creates the folder; a null result means no folder
    // exists, so the test stops here.
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    root_ = templ;
    userDir_ = root_ / "user";
    machineDir_ = root_ / "machine";
    // Only the paths are published here; nothing in this method creates the user or machine
    // folders themselves.
    setenv("VANTOR_USER_CONFIG_DIR", userDir_.c_str(), 1);
    setenv("VANTOR_MACHINE_CONFIG_DIR", machineDir_.c_str(), 1);
}

void TempFolderTest::TearDown() {
    unsetenv("VANTOR_USER_CONFIG_DIR");
    unsetenv("VANTOR_MACHINE_CONFIG_DIR");
    // Cached stores are dropped so that the next test opens its stores anew from its own folders.
    settings_detail::ForgetStoresForTesting();
    std::error_code ec;
    // Owner permissions are added back first so that a tree a test made unreadable or unwritable
    // can still be removed; errors land in ec and are ignored.
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
}

std::string ReadFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}
