/*
 * Tests the functions that find the user, machine, documents, pictures, data, module and private
 * temporary folders. Each test sets environment variables through ScopedEnv, where a null value
 * stands for an unset variable, and compares the folders returned. The expectations cover explicit
 * overrides, XDG variables, fallbacks under HOME, the desktop's user-dirs.dirs file, the location
 * of loaded code, and checks on the ownership and permissions of a temporary folder.
 */
#include "settings/paths.h"
#include "testsupport/tempfolder.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>

#include "testsupport/scopedenv.h"
#include "testsupport/tempfolder.h"

namespace {

namespace fs = std::filesystem;

using testsupport::ScopedEnv;

// The explicit variables win. Otherwise XDG_CONFIG_HOME plus a fixed subfolder is used, and
// otherwise HOME/.config plus that subfolder. Empty or relative values count as unset, as in the
// last two rows. When the machine folder is not set, it is the user folder plus "machine".
TEST(Paths, ConfigurationFoldersFollowTheEnvironment) {
    struct Case {
        const char* user;
        const char* machine;
        const char* xdg;
        const char* home;
        const char* expectedUser;
        const char* expectedMachine;
    };
    const Case cases[] = {
        {"/u", "/m", "/x", "/h", "/u", "/m"},
        {nullptr, nullptr, "/x", "/h", "/x/vantor", "/x/vantor/machine"},
        {nullptr, "/m", nullptr, "/h", "/h/.config/vantor", "/m"},
        {"", nullptr, "relative", "/h", "/h/.config/vantor", "/h/.config/vantor/machine"},
        {"relative", "relative", "", "/h", "/h/.config/vantor", "/h/.config/vantor/machine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedUser);
        ScopedEnv env;
        env.Set("VANTOR_USER_CONFIG_DIR", c.user);
        env.Set("VANTOR_MACHINE_CONFIG_DIR", c.machine);
        env.Set("XDG_CONFIG_HOME", c.xdg);
        env.Set("HOME", c.home);
        EXPECT_EQ(UserConfigFolder(), fs::path(c.expectedUser));
        EXPECT_EQ(MachineConfigFolder(), fs::path(c.expectedMachine));
    }
}

TEST(Paths, DocumentsAndPicturesFollowTheDesktopsUserFolders) {
    testsupport::TempFolder home;
    ScopedEnv env;
    env.Set("HOME", home.path().c_str());
    env.Set("XDG_CONFIG_HOME", nullptr);
    // No file: the usual names under the home folder.
    EXPECT_EQ(UserDocumentsFolder(), home / "Documents");
    EXPECT_EQ(UserPicturesFolder(), home / "Pictures");

    fs::create_directories(home / ".config");
    // The comment line and the music entry are ignored, "$HOME" is replaced by the home folder,
    // and the backslash-escaped quote becomes a plain quote in the path.
    testsupport::WriteFileBytes(home / ".config/user-dirs.dirs",
                                "# written by the desktop\n"
                                "XDG_DOCUMENTS_DIR=\"$HOME/\u6587\u66f8\"\n"
                                "XDG_PICTURES_DIR=\"/srv/pics/a\\\"b\"\n"
                                "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
    EXPECT_EQ(UserDocumentsFolder(), home / "\u6587\u66f8");
    EXPECT_EQ(UserPicturesFolder(), fs::path("/srv/pics/a\"b"));

    // Relative or unquoted entries are skipped; "$HOME/" alone is the home.
    testsupport::WriteFileBytes(home / ".config/user-dirs.dirs",
                                "XDG_DOCUMENTS_DIR=\"$HOME/\"\n"
                                "XDG_PICTURES_DIR=\"relative/pics\"\n"
                                "XDG_PICTURES_DIRX=\"/wrong\"\n");
    // "$HOME/" alone gives the home folder itself. The relative pictures entry falls back to the
    // default, and XDG_PICTURES_DIRX is a different name, not a match by prefix.
    EXPECT_EQ(UserDocumentsFolder(), home.path());
    EXPECT_EQ(UserPicturesFolder(), home / "Pictures");

    // XDG_CONFIG_HOME names where the file is.
    testsupport::TempFolder config;
    testsupport::WriteFileBytes(config / "user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/P\"\n");
    // Once XDG_CONFIG_HOME is set, the file there is read instead of the one under HOME/.config.
    env.Set("XDG_CONFIG_HOME", config.path().c_str());
    EXPECT_EQ(UserPicturesFolder(), home / "P");
}

TEST(Paths, ModuleFolderIsThatOfTheProgramOrLibraryUnlessOverridden) {
    ScopedEnv env;
    env.Set("VANTOR_MODULE_DIR", nullptr);
    // The canonical target of /proc/self/exe is the test binary, so with no address, or with an
    // address inside the program, the result is the program's folder.
    const fs::path program = fs::canonical("/proc/self/exe").parent_path();
    EXPECT_EQ(GetModuleFolder(), program);
    static int inProgram = 0;
    EXPECT_EQ(GetModuleFolder(&inProgram), program);

    // A function of the C library lies in the library's folder.
    const fs::path libc = GetModuleFolder(reinterpret_cast<const void*>(&dlerror));
    EXPECT_NE(libc, program);
    EXPECT_TRUE(fs::exists(libc / "libc.so.6")) << libc;

    // The testing override comes before VANTOR_MODULE_DIR, which comes before the real location.
    // Passing nullopt clears the override, and the variable takes effect again.
    env.Set("VANTOR_MODULE_DIR", "/opt/vantor/lib");
    EXPECT_EQ(GetModuleFolder(&inProgram), fs::path("/opt/vantor/lib"));
    SetModuleFolderForTesting(fs::path("/test/modules"));
    EXPECT_EQ(GetModuleFolder(), fs::path("/test/modules"));
    SetModuleFolderForTesting(std::nullopt);
    EXPECT_EQ(GetModuleFolder(), fs::path("/opt/vantor/lib"));
}

}  // namespace

// An absolute XDG_DATA_HOME is used as given. A relative one is ignored in favour of
// HOME/.local/share.
TEST(Paths, DataFolderFollowsTheEnvironment) {
    ScopedEnv env;
    env.Set("HOME", "/h");
    env.Set("XDG_DATA_HOME", "/d");
    EXPECT_EQ(UserDataFolder(), fs::path("/d"));
    env.Set("XDG_DATA_HOME", "relative");
    EXPECT_EQ(UserDataFolder(), fs::path("/h/.local/share"));
}

// The folder is made under TMPDIR with mode 0700, and a second call returns the same path. Once
// group bits are added, or a symbolic link stands in its place, the call returns no folder.
TEST(Paths, PrivateTempFolderIsRefusedWhenOthersMayEnterIt) {
    testsupport::TempFolder tmp;
    ScopedEnv env;
    env.Set("TMPDIR", tmp.path().c_str());
    const auto folder = PrivateTempFolder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->parent_path(), tmp.path());
    EXPECT_EQ(fs::status(*folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(PrivateTempFolder(), folder);  // the same folder again

    fs::permissions(*folder, fs::perms::group_read | fs::perms::group_exec, fs::perm_options::add);
    EXPECT_FALSE(PrivateTempFolder());
    fs::remove(*folder);
    fs::create_directory_symlink(tmp.path(), *folder);  // a link planted in its place
    EXPECT_FALSE(PrivateTempFolder());
}
