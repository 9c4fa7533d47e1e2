// Registry wrappers and per-user folders, in temporary settings folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "dbcommon/enums.h"
#include "designer/regkeys.h"
#include "testsupport/settingsfolders.h"

namespace {

namespace fs = std::filesystem;
using designer::CDBKindRegKey;
using designer::CFolderPath;
using designer::CRegCtrl;

// A read under a missing key must leave both the buffer text and the size argument as the caller
// set them, so a preset value works as a default when nothing is stored.
TEST(RegistryWrappers, ReadsLeaveTheCallersBufferAloneWhenNothingIsThere) {
    testsupport::SettingsFolders folders;
    CRegCtrl reg;
    char buffer[16] = "preset";
    DWORD bytes = sizeof buffer;
    reg.ReadString(HKEY_CURRENT_USER, "Software\\TOLQ\\Missing", "Name", buffer, &bytes);
    EXPECT_STREQ(buffer, "preset");
    EXPECT_EQ(bytes, sizeof buffer);

    // The size 4 counts the three UTF-8 bytes of "値" plus its terminator, and the read reports
    // that same byte count back through the size argument.
    reg.WriteString(HKEY_CURRENT_USER, "Software\\TOLQ\\Vantor\\Test", "Name", "値", 4);
    bytes = sizeof buffer;
    reg.ReadString(HKEY_CURRENT_USER, "Software\\TOLQ\\Vantor\\Test", "Name", buffer, &bytes);
    EXPECT_STREQ(buffer, "値");
    EXPECT_EQ(bytes, 4u);

    // A DWORD written under a missing key creates the key.
    EXPECT_FALSE(reg.KeyExists(HKEY_CURRENT_USER, "Software\\TOLQ\\New"));
    reg.WriteDWord(HKEY_CURRENT_USER, "Software\\TOLQ\\New", "Count", 42);
    EXPECT_TRUE(reg.KeyExists(HKEY_CURRENT_USER, "Software\\TOLQ\\New"));
    DWORD count = 0;
    reg.ReadDWord(HKEY_CURRENT_USER, "Software\\TOLQ\\New", "Count", &count);
    EXPECT_EQ(count, 42u);

    // The middle zero byte shows that binary values are kept by length rather than cut at a
    // terminator; the read reports 3 bytes although the buffer offered 8.
    const BYTE block[3] = {1, 0, 2};
    reg.WriteBinary(HKEY_CURRENT_USER, "Software\\TOLQ\\New", "Block", block, 3);
    BYTE read[8] = {};
    bytes = sizeof read;
    reg.ReadBinary(HKEY_CURRENT_USER, "Software\\TOLQ\\New", "Block", read, &bytes);
    EXPECT_EQ(bytes, 3u);
    EXPECT_EQ(std::memcmp(read, block, 3), 0);

    EXPECT_TRUE(reg.ValueExists(HKEY_CURRENT_USER, "Software\\TOLQ\\New", "Block"));
    reg.DeleteValue(HKEY_CURRENT_USER, "Software\\TOLQ\\New", "Block");
    EXPECT_FALSE(reg.ValueExists(HKEY_CURRENT_USER, "Software\\TOLQ\\New", "Block"));
}

// Both branches under A, the three-level A\B\C and the two-level A\D, go with it while the sibling
// Keep stays; a second delete of the now missing key does not return success.
TEST(RegistryWrappers, DeleteKeyTreeRemovesNestedKeys) {
    testsupport::SettingsFolders folders;
    CRegCtrl reg;
    reg.WriteDWord(HKEY_CURRENT_USER, "Software\\T\\A\\B\\C", "x", 1);
    reg.WriteDWord(HKEY_CURRENT_USER, "Software\\T\\A\\D", "x", 1);
    reg.WriteDWord(HKEY_CURRENT_USER, "Software\\T\\Keep", "x", 1);
    EXPECT_EQ(reg.DeleteKeyTree(HKEY_CURRENT_USER, "Software\\T\\A"), ERROR_SUCCESS);
    EXPECT_FALSE(reg.KeyExists(HKEY_CURRENT_USER, "Software\\T\\A"));
    EXPECT_TRUE(reg.KeyExists(HKEY_CURRENT_USER, "Software\\T\\Keep"));
    EXPECT_NE(reg.DeleteKeyTree(HKEY_CURRENT_USER, "Software\\T\\A"), ERROR_SUCCESS);
}

// Index 1 with the name "Logon" maps to Software\TOLQ\Vantor\NEC\Logon, and TRUE as the third
// argument creates the key when it is missing.
TEST(RegistryWrappers, KeysOfEachDatabaseKind) {
    testsupport::SettingsFolders folders;
    {
        CDBKindRegKey key(1, "Logon", TRUE);
        ASSERT_TRUE(key.handle());
        EXPECT_EQ(key.WriteString("Server", "nec1"), ERROR_SUCCESS);
        EXPECT_EQ(key.WriteDWord("Port", 7), ERROR_SUCCESS);
    }
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "Software\\TOLQ\\Vantor\\NEC\\Logon", "Server"),
              "nec1");
    CDBKindRegKey key(1, "Logon", FALSE);
    std::string text;
    EXPECT_EQ(key.ReadString("Server", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "nec1");
    DWORD port = 0;
    EXPECT_EQ(key.ReadDWord("Port", &port), ERROR_SUCCESS);
    EXPECT_EQ(port, 7u);
    // A failed read leaves the output string untouched, so it still holds the text of the earlier
    // read.
    EXPECT_NE(key.ReadString("Missing", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "nec1");

    // Indexes 5 and -1 map to no kind, so even with create set no key is opened, and reads and
    // writes return -1 rather than a registry error code.
    for (SHORT index : {SHORT{5}, SHORT{-1}}) {
        CDBKindRegKey outside(index, "Logon", TRUE);
        EXPECT_FALSE(outside.handle());
        EXPECT_EQ(outside.WriteString("Server", "x"), -1);
        EXPECT_EQ(outside.ReadString("Server", text), -1);
    }
    // Opening without create on a missing subkey also leaves no handle, and its reads give the
    // same -1.
    CDBKindRegKey unopened(0, "Missing", FALSE);
    EXPECT_EQ(unopened.ReadDWord("Port", &port), -1);
}

// Each test gets a temporary data folder as XDG_DATA_HOME and the temporary root as HOME; with
// XDG_CONFIG_HOME unset, the config folder also falls back under that root.
class Folders : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("XDG_DATA_HOME", (folders.root() / "data").c_str(), 1);
        // The documents folder: ~/Documents without the desktop's names.
        setenv("HOME", folders.root().c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        fs::create_directory(folders.root() / "data");
    }
    void TearDown() override {
        unsetenv("XDG_DATA_HOME");
        if (home) setenv("HOME", home->c_str(), 1);
    }
    testsupport::SettingsFolders folders;
    // Captured when the fixture is constructed, before SetUp overwrites HOME, so TearDown can put
    // the test runner's value back.
    std::optional<std::string> home =
        getenv("HOME") ? std::optional<std::string>(getenv("HOME")) : std::nullopt;
};

// A product folder of 1 with kind DB_NEC adds TOLQ and QorNec under the data folder, and each
// level it creates has to have mode 0700.
TEST_F(Folders, ProductFoldersAreMadePrivateInTheDataFolders) {
    const fs::path data = folders.root() / "data";
    EXPECT_EQ(CFolderPath(designer::CSIDL_APPDATA, 1, DB_NEC).GetPath("QorNEC.mem"),
              (data / "TOLQ" / "QorNec" / "QorNEC.mem").string());
    for (const fs::path& made : {data / "TOLQ", data / "TOLQ" / "QorNec"}) {
        struct stat st {};
        ASSERT_EQ(::stat(made.c_str(), &st), 0) << made;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }
    // A product folder of 0 adds nothing; with 1 and kind 99 the path ends in TOLQ/Vantor, and a
    // null name returns that folder itself.
    EXPECT_EQ(CFolderPath(designer::CSIDL_APPDATA, 0, 0).GetPath("x"), (data / "x").string());
    EXPECT_EQ(CFolderPath(designer::CSIDL_APPDATA, 1, 99).GetPath(nullptr),
              (data / "TOLQ" / "Vantor").string());
    // Product folder 9 adds only the TOLQ level, whatever the kind.
    EXPECT_EQ(CFolderPath(designer::CSIDL_APPDATA, 9, 0).GetPath("y"),
              (data / "TOLQ" / "y").string());
    // The common folder is the machine folder of the settings fixture, and it is created along
    // with TOLQ/QorUserMan.
    EXPECT_EQ(CFolderPath(designer::CSIDL_COMMON_APPDATA, 5, 0).GetPath(),
              (folders.machine() / "TOLQ" / "QorUserMan").string());
    EXPECT_TRUE(fs::is_directory(folders.machine() / "TOLQ" / "QorUserMan"));

    // The documents folder takes no product folders.
    EXPECT_EQ(CFolderPath().GetPath("a.kqf"), (folders.root() / "Documents" / "a.kqf").string());
    // The documents folder takes neither product nor kind, and working out its path does not
    // create it.
    EXPECT_EQ(CFolderPath(designer::CSIDL_PERSONAL, 1, DB_NEC).GetPath(),
              (folders.root() / "Documents").string());
    EXPECT_FALSE(fs::exists(folders.root() / "Documents"));
    // Folder id 7 is not one the class resolves, so the path comes back empty.
    EXPECT_EQ(CFolderPath(7, 1, 1).GetPath("x"), "");
}

}  // namespace
