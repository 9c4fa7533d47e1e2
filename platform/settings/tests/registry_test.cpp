/*
 * Tests for a file-backed imitation of the Windows registry API. Values written through the Reg*
 * calls land in per-user and per-machine store files under the fixture's folders. Most tests call
 * settings_detail::ForgetStoresForTesting to drop the in-process copies, so the following reads
 * must parse the files again. Together the tests pin down Windows-like behaviour: case folding,
 * enumeration order, buffer sizing and error codes, the merged classes view, and recovery from
 * damaged, unreadable or partly written stores, including across forked processes. The last two
 * tests check that the text format round-trips any byte, and that the fuzzer's seed files match
 * the stores defined here.
 */
#include "settings/registry.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "registry_store.h"
#include "test_dirs.h"
#include "testsupport/seeds.h"

namespace {

// Fixture giving each test its own user and machine folders; the two helpers name the store file
// inside each, so tests can read, replace or break the files directly.
class Registry : public TempFolderTest {
  protected:
    // The store behind HKEY_CURRENT_USER: writes to that root change this file's bytes, as the
    // failed-write test compares.
    std::filesystem::path UserFile() const { return userDir_ / "registry" / "user.reg"; }
    // The store behind HKEY_LOCAL_MACHINE, which the machine writes in the failed-write test
    // change.
    std::filesystem::path MachineFile() const { return machineDir_ / "registry" / "machine.reg"; }
};

// Lists the sub key names of root\path by index until the enumeration reports anything but
// success. A key that cannot be opened gives an empty list, so a missing key and a key without
// children look the same here.
std::vector<std::string> SubKeys(HKEY root, const char* path) {
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    for (DWORD i = 0;; ++i) {
        char name[256];
        // Reset on every pass because the call overwrites cch with the name's length; left alone,
        // a short name would shrink the buffer offered for the next one.
        DWORD cch = sizeof name;
        if (RegEnumKeyEx(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        // cch comes back without the terminator, so the name is built from its length, not by
        // searching for a NUL.
        names.emplace_back(name, cch);
    }
    RegCloseKey(key);
    return names;
}

// Same loop as SubKeys, but over value names; the default value shows up as an empty name.
std::vector<std::string> ValueNames(HKEY root, const char* path) {
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    for (DWORD i = 0;; ++i) {
        char name[256];
        DWORD cch = sizeof name;
        if (RegEnumValue(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        names.emplace_back(name, cch);
    }
    RegCloseKey(key);
    return names;
}

// Returns the raw bytes of one value, at most 1024 of them, or "<missing>" on any failure,
// including a value too large for the buffer. cb is updated to the stored size, so a REG_SZ
// "hello" comes back as 6 bytes with its terminator.
std::string Query(HKEY key, const char* name, DWORD* type = nullptr) {
    BYTE buf[1024];
    DWORD cb = sizeof buf;
    if (RegQueryValueEx(key, name, nullptr, type, buf, &cb) != ERROR_SUCCESS) return "<missing>";
    return std::string(reinterpret_cast<char*>(buf), cb);
}

// Writes one value of each kind, plus awkward names, then checks that every one is read back from
// the files unchanged, both in this process and in a forked child.
TEST_F(Registry, ValuesOfEveryKindSurviveAFreshStart) {
    std::string allBytes;
    // Every byte value 0..255, so the blob exercises whatever escaping the text form needs.
    for (int i = 0; i < 256; ++i) allBytes.push_back(static_cast<char>(i));
    // Non-ASCII text, a literal percent before hex digits (the store escapes bytes as %XX, so this
    // must not be decoded), tab, newline, CR, backslash and a trailing space.
    const std::string text = "社員 %41\ttab\nline\r\\end ";

    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\TOLQ\\Vantor\\Multi", 0, nullptr,
                             REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    // The fixture starts with empty stores, so the key must be new rather than opened.
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    // The terminator is part of the data written, and the read below must return exactly these
    // bytes.
    const std::string sz = text + '\0';
    const DWORD dword = 0xCAFEF00D;
    ASSERT_EQ(RegSetValueEx(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(sz.data()),
                            static_cast<DWORD>(sz.size())),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dword), 4),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "Blob", 0, REG_BINARY,
                            reinterpret_cast<const BYTE*>(allBytes.data()), 256),
              ERROR_SUCCESS);
    // Null data with size zero stores an empty string; it reads back as a lone NUL, because string
    // values come back terminated.
    ASSERT_EQ(RegSetValueEx(key, "Empty", 0, REG_SZ, nullptr, 0), ERROR_SUCCESS);
    // A null name sets the key's default value, which is read back below under the empty name.
    ASSERT_EQ(RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("dflt"), 5),
              ERROR_SUCCESS);
    ASSERT_EQ(
        RegSetValueEx(key, "名前 with\ttab", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2),
        ERROR_SUCCESS);
    RegCloseKey(key);
    // Written to the machine store only; the HKEY_CURRENT_USER read at the end must not see it.
    ASSERT_TRUE(RegSetDword(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "NoAutomaticJoin", 1));

    settings_detail::ForgetStoresForTesting();  // everything below is read from the files

    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\TOLQ\\Vantor\\Multi", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD type = 0;
    // type is filled in on each query, so each check confirms the stored kind as well as the
    // bytes.
    EXPECT_EQ(Query(key, "Text", &type), sz);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(Query(key, "Number", &type), std::string(reinterpret_cast<const char*>(&dword), 4));
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(Query(key, "Blob", &type), allBytes);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(Query(key, "Empty"), std::string(1, '\0'));
    EXPECT_EQ(Query(key, ""), std::string("dflt", 5));
    EXPECT_EQ(Query(key, "名前 with\ttab"), std::string("x", 2));
    RegCloseKey(key);
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "Software\\TOLQ\\Vantor\\Multi", "Text"), text);
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, "Software\\TOLQ\\Vantor\\Multi", "Number"), dword);
    EXPECT_EQ(RegGetDword(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "NoAutomaticJoin"), 1u);
    // The same path and name under the user root is absent: the two roots are separate stores.
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, "Software\\TOLQ\\Vantor", "NoAutomaticJoin"),
              std::nullopt);

    // A child process starts from the files as well.
    const pid_t pid = fork();
    // A failed fork ends the test here; the child runs only the block below.
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child inherits the parent's in-memory stores, so it drops them and must parse the
        // files. The lower-case path and "TEXT" also check case folding after a reload.
        settings_detail::ForgetStoresForTesting();
        const bool ok =
            RegGetString(HKEY_CURRENT_USER, "software\\tolq\\vantor\\multi", "TEXT") == text &&
            RegGetDword(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "NoAutomaticJoin") == 1u;
        // _exit skips atexit handlers and static destructors that belong to the parent's test run;
        // the exit code carries the result.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // WIFEXITED rules out a child killed by a signal, which would otherwise read as a status.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A second write that differs only in case replaces the same value, yet enumeration still shows
// the key and value spellings from the first write.
TEST_F(Registry, NamesAreCaseInsensitiveAndKeepTheirFirstSpelling) {
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, "Software\\TOLQ\\Vantor", "LastUser", "a"));
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, "SOFTWARE\\tolq\\VANTOR", "LASTUSER", "b"));
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "software\\Tolq\\vantor", "lastuser"), "b");
    EXPECT_EQ(SubKeys(HKEY_CURRENT_USER, "SOFTWARE"), std::vector<std::string>{"TOLQ"});
    EXPECT_EQ(ValueNames(HKEY_CURRENT_USER, "Software\\TOLQ\\Vantor"),
              std::vector<std::string>{"LastUser"});
    // Only ASCII letters fold; other characters compare exactly.
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, "Ｋｅｙ", "v", "1"));
    // Full-width letters are not folded, so this lower-case spelling names a different, missing
    // key.
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "ｋｅｙ", "v"), std::nullopt);
}

TEST_F(Registry, EnumeratesKeysAlphabeticallyAndValuesInCreationOrder) {
    // Inserted out of order. Upper-cased, they compare as A, B, B2, C, _X: "B" sorts before "B2"
    // as its prefix, and '_' (0x5F) sorts after 'Z' (0x5A).
    for (const char* k : {"b", "_x", "A", "c", "B2"}) {
        // Setting a value under Root\k creates Root and the sub key as needed.
        ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, std::string("Root\\") + k, "v", 1));
    }
    // Compared in upper case, as Windows does: '_' sorts after the letters.
    EXPECT_EQ(SubKeys(HKEY_CURRENT_USER, "Root"),
              (std::vector<std::string>{"A", "b", "B2", "c", "_x"}));

    // Values enumerate in the order they were created, here z, a, m, not sorted.
    for (const char* v : {"z", "a", "m"})
        ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, "Root", v, v));
    // "Z" matches the existing "z": the data is replaced while the name keeps its spelling and
    // position.
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, "Root", "Z", "again"));  // keeps its place
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Root", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // Deleting "a" and adding it again moves it to the end, giving z, m, a.
    ASSERT_EQ(RegDeleteValue(key, "a"), ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, "Root", "a", "new"));  // goes last
    // Reloaded first, so the creation order must also survive the file.
    settings_detail::ForgetStoresForTesting();
    EXPECT_EQ(ValueNames(HKEY_CURRENT_USER, "Root"), (std::vector<std::string>{"z", "m", "a"}));
    // Root\A holds a value but has no sub keys, so the list is empty.
    EXPECT_EQ(SubKeys(HKEY_CURRENT_USER, "Root\\A"), std::vector<std::string>{});
}

// Checks the size rules of the query and enumeration calls against a 5-character string.
TEST_F(Registry, BuffersAreSizedAsWindowsDoes) {
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, "K", "s", "hello"));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "K", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);

    DWORD type = 0, cb = 0;
    // A null data pointer with a size pointer asks for the size only: 5 characters plus the
    // terminator make 6.
    EXPECT_EQ(RegQueryValueEx(key, "s", nullptr, &type, nullptr, &cb), ERROR_SUCCESS);
    EXPECT_EQ(cb, 6u);  // the terminator is counted
    BYTE small[3] = {'#', '#', '#'};
    cb = sizeof small;
    // A 3-byte buffer is too small: the call fails with ERROR_MORE_DATA and still reports the 6
    // bytes it needs.
    EXPECT_EQ(RegQueryValueEx(key, "s", nullptr, nullptr, small, &cb), ERROR_MORE_DATA);
    EXPECT_EQ(cb, 6u);
    // A data buffer without a size pointer is refused outright.
    EXPECT_EQ(RegQueryValueEx(key, "s", nullptr, nullptr, small, nullptr), ERROR_INVALID_PARAMETER);

    // Text stored without a terminator, or with text after a NUL, reads back
    // terminated right after the text.
    ASSERT_EQ(RegSetValueEx(key, "raw", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3),
              ERROR_SUCCESS);
    // "abc" was stored as 3 bytes without a terminator, yet reads back as 4 with a NUL appended.
    EXPECT_EQ(Query(key, "raw"), std::string("abc", 4));
    ASSERT_EQ(RegSetValueEx(key, "cut", 0, REG_SZ, reinterpret_cast<const BYTE*>("ab\0cd"), 5),
              ERROR_SUCCESS);
    // "ab\0cd" reads back cut at the first NUL as "ab" plus the terminator, 3 bytes.
    EXPECT_EQ(Query(key, "cut"), std::string("ab", 3));
    // The string helper refuses text holding a NUL and returns false instead of writing it.
    EXPECT_FALSE(RegSetString(HKEY_CURRENT_USER, "K", "nul", std::string("a\0b", 3)));

    char name[3];
    DWORD cch = sizeof name;  // "raw" needs 4 with its terminator
    // Values are in creation order s, raw, cut, so index 1 is "raw", which needs 4 characters; the
    // 3-character buffer gives ERROR_MORE_DATA.
    EXPECT_EQ(RegEnumValue(key, 1, name, &cch, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    cch = sizeof name;
    // For "s", cch comes back as 1, without the terminator, and cb as its 6 data bytes.
    EXPECT_EQ(RegEnumValue(key, 0, name, &cch, nullptr, &type, nullptr, &cb), ERROR_SUCCESS);
    EXPECT_EQ(std::string(name), "s");
    EXPECT_EQ(cch, 1u);
    EXPECT_EQ(cb, 6u);
    cch = sizeof name;
    // Index 3 is past the three values, which ends enumeration.
    EXPECT_EQ(RegEnumValue(key, 3, name, &cch, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    RegCloseKey(key);
}

// Checks the error codes returned for bad paths, bad handles, wrong access and keys deleted while
// still open.
TEST_F(Registry, ReportsErrorsLikeWindows) {
    HKEY key = nullptr;
    // A failed open leaves the output handle null.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Missing", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    // A leading backslash is a bad path name.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "\\Lead", 0, KEY_READ, &key), ERROR_BAD_PATHNAME);
    // The C string holds two backslashes in a row, which makes an empty path component.
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "a\\\\b", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &key, nullptr),
              ERROR_BAD_PATHNAME);
    // A single 256-character name is refused as an invalid parameter rather than as a bad path.
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, std::string(256, 'k').c_str(), 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_INVALID_PARAMETER);
    // The address of a local variable was never returned by an open, so it is not a handle.
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(&key)), ERROR_INVALID_HANDLE);

    ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, "P\\C", "v", 1));
    // Opened with KEY_READ only, so the value write below is refused.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "P", 0, KEY_READ, &key), ERROR_SUCCESS);
    const DWORD one = 1;
    EXPECT_EQ(RegSetValueEx(key, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
              ERROR_ACCESS_DENIED);
    // A missing value is reported as not found even when every output pointer is null.
    EXPECT_EQ(RegQueryValueEx(key, "nope", nullptr, nullptr, nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);

    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "P\\C", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // A REG_DWORD must be given 4 bytes; 2 is refused.
    EXPECT_EQ(RegSetValueEx(key, "d", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 2),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "P"), ERROR_ACCESS_DENIED);  // has a sub key
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);   // a root
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "P\\Nope"), ERROR_FILE_NOT_FOUND);
    // The key is deleted while `key` still refers to it. Later writes and queries through that
    // handle report ERROR_KEY_DELETED, but closing it still succeeds, once.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "P\\C"), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueEx(key, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
              ERROR_KEY_DELETED);
    EXPECT_EQ(RegQueryValueEx(key, "v", nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    // With C gone, P has no sub keys left and can be deleted.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "P"), ERROR_SUCCESS);
}

// Deletes a branch by a path spelled in other case, and checks that a sibling whose name merely
// starts with the same letters, and the parent's values, stay.
TEST_F(Registry, DeleteTreeRemovesEverythingBelowAndNothingBeside) {
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, "App\\Tree\\A\\B\\C", "deep", "1"));
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, "App\\Tree\\A", "mid", "2"));
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, "App\\Tree\\D", "side", "3"));
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, "App\\Treehouse", "keep", "4"));
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, "App", "top", "5"));

    // App\Treehouse begins with "Tree", so the match must be on whole path components; the call
    // removes Tree with A, B, C and D.
    EXPECT_TRUE(RegDeleteTree(HKEY_CURRENT_USER, "app\\tree"));
    // Deleting the branch again returns false, since it no longer exists.
    EXPECT_FALSE(RegDeleteTree(HKEY_CURRENT_USER, "App\\Tree"));
    settings_detail::ForgetStoresForTesting();
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "App\\Tree", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    // Read after a reload: only Treehouse remains under App, together with the values checked
    // next.
    EXPECT_EQ(SubKeys(HKEY_CURRENT_USER, "App"), std::vector<std::string>{"Treehouse"});
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "App\\Treehouse", "keep"), "4");
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "App", "top"), "5");
}

// HKEY_CLASSES_ROOT shows the user's Software\Classes over the machine's. Reads merge the two, and
// writes go to the user.
TEST_F(Registry, ClassesRootMergesUserOverMachineAndWritesToTheUser) {
    ASSERT_TRUE(RegSetString(HKEY_LOCAL_MACHINE, "Software\\Classes\\CLSID\\{M}", "", "machine"));
    ASSERT_TRUE(RegSetString(HKEY_LOCAL_MACHINE, "Software\\Classes\\Shared", "", "machine"));
    ASSERT_TRUE(RegSetString(HKEY_LOCAL_MACHINE, "Software\\Classes\\Shared", "OnlyMachine", "m"));
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, "Software\\Classes\\shared", "", "user"));
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, "Software\\Classes\\CLSID\\{U}", "", "user"));

    // Both stores have this key, spelled differently; the user's default value wins, while a value
    // only the machine has still shows through.
    EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, "Shared", ""), "user");
    EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, "Shared", "OnlyMachine"), "m");
    EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, "CLSID\\{M}", ""), "machine");
    // Sub keys from both sides are merged into one sorted list.
    EXPECT_EQ(SubKeys(HKEY_CLASSES_ROOT, "CLSID"), (std::vector<std::string>{"{M}", "{U}"}));
    // A null path enumerates the view's top level; the key both sides have appears once, in the
    // user's spelling "shared".
    EXPECT_EQ(SubKeys(HKEY_CLASSES_ROOT, nullptr), (std::vector<std::string>{"CLSID", "shared"}));
    // The default value is listed once, under its empty name, followed by the value only the
    // machine has.
    EXPECT_EQ(ValueNames(HKEY_CLASSES_ROOT, "Shared"),
              (std::vector<std::string>{"", "OnlyMachine"}));

    // Writes through the view land in the user's classes, even under a key
    // that only the machine has.
    ASSERT_TRUE(RegSetString(HKEY_CLASSES_ROOT, "CLSID\\{M}\\InprocServer32", "", "lib.so"));
    // The new sub key is found under the user's classes, although its parent {M} existed only in
    // the machine store.
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "Software\\Classes\\CLSID\\{M}\\InprocServer32", ""),
              "lib.so");
    // The machine's {M} gained nothing from that write.
    EXPECT_EQ(SubKeys(HKEY_LOCAL_MACHINE, "Software\\Classes\\CLSID\\{M}"),
              std::vector<std::string>{});

    // Deleting through the view removes the key from both, so it is gone.
    EXPECT_TRUE(RegDeleteTree(HKEY_CLASSES_ROOT, "CLSID\\{M}"));
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "CLSID\\{M}", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    // Only the user's {U} remains once {M} is deleted through the view.
    EXPECT_EQ(SubKeys(HKEY_CLASSES_ROOT, "CLSID"), std::vector<std::string>{"{U}"});
}

// A folder or a FIFO where the machine store should be: errors, at once
// (opening a FIFO to read waits for a writer, so a regression ends this test
// by the alarm), and nothing replaces it.
TEST_F(Registry, AnUnreadableMachineStoreHidesNeitherTheUsersClassesNorItsErrors) {
    // A user classes entry written while the machine store is still readable.
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, "Software\\Classes\\Prog.Id", "", "user"));
    std::filesystem::create_directories(MachineFile().parent_path());
    // The same checks run with a folder and then with a FIFO in place of the machine file.
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "FIFO" : "folder");
        // Dropping the in-memory stores makes the next read open the broken file.
        settings_detail::ForgetStoresForTesting();
        // Removes the previous pass's folder or FIFO before making the other one.
        std::filesystem::remove_all(MachineFile());
        if (fifo) {
            ASSERT_EQ(::mkfifo(MachineFile().c_str(), 0644), 0);
        } else {
            std::filesystem::create_directories(MachineFile());
        }
        ::alarm(30);
        // The classes view still answers from the user's side.
        EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, "Prog.Id", ""), "user");
        EXPECT_EQ(SubKeys(HKEY_CLASSES_ROOT, nullptr), std::vector<std::string>{"Prog.Id"});
        HKEY key = nullptr;
        // Direct machine access reports an I/O failure instead of treating the store as empty.
        EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &key),
                  ERROR_REGISTRY_IO_FAILED);
        // The write must fail too; if it succeeded, the new store would take the FIFO's or
        // folder's place, which the type check below would catch.
        EXPECT_FALSE(RegSetDword(HKEY_LOCAL_MACHINE, "Software", "v", 1));
        ::alarm(0);
        // symlink_status inspects the path itself without following it, so the check sees exactly
        // what now sits at the store's path.
        const auto status = std::filesystem::symlink_status(MachineFile()).type();
        EXPECT_EQ(status,
                  fifo ? std::filesystem::file_type::fifo : std::filesystem::file_type::directory);
    }
}

// A store edited by hand keeps its entries whatever line ends it was given.
const std::string kStoreWithOtherLineEnds =
    "VANTOR-REGISTRY\t1\r\nK\tA\r\nV\t1\tx\tone\rK\tB\rV\t4\tn\t7\r";

// Reads a store whose lines end in CRLF or a lone CR, writes to it, and reloads, checking that no
// entry is lost and that no backup is made.
TEST_F(Registry, AStoreWithOtherLineEndsKeepsItsEntries) {
    std::filesystem::create_directories(UserFile().parent_path());
    // The file is replaced before any read in this test, so the store is first parsed from these
    // bytes.
    WriteFileBytes(UserFile(), kStoreWithOtherLineEnds);
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "A", "x"), "one");
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, "B", "n"), 7u);
    // The first write rewrites the whole file from what was parsed.
    ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, "C", "m", 1));
    auto backup = UserFile();
    backup += ".bad";
    // A ".bad" copy is made only when the parse finds damage, and this one found none.
    EXPECT_FALSE(std::filesystem::exists(backup));  // nothing was damaged
    // Reload so the rewritten file must hold both the old and the new entries.
    settings_detail::ForgetStoresForTesting();
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "A", "x"), "one");
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, "B", "n"), 7u);
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, "C", "m"), 1u);
}

// Two forked processes each add 100 values to the same key; all 200 must be in the file
// afterwards.
TEST_F(Registry, TwoProcessesWritingTheSameKeyLoseNothing) {
    constexpr int kWrites = 100;
    // Key and store exist before forking, so both children start from the same file.
    ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, "Shared\\Key", "start", 0));
    pid_t pids[2];
    for (int p = 0; p < 2; ++p) {
        // Each child writes its own names; since every write rewrites the store, a write must not
        // drop entries the other process added after this one last read the file.
        pids[p] = fork();
        ASSERT_GE(pids[p], 0);
        if (pids[p] == 0) {
            bool ok = true;
            for (int i = 0; i < kWrites; ++i) {
                const std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
                // The call comes before `&& ok`, so every write is attempted even after a failure.
                ok = RegSetDword(HKEY_CURRENT_USER, "Shared\\Key", name, i) && ok;
            }
            _exit(ok ? 0 : 1);
        }
    }
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    settings_detail::ForgetStoresForTesting();
    int found = 0;
    for (int p = 0; p < 2; ++p) {
        for (int i = 0; i < kWrites; ++i) {
            const std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
            found += RegGetDword(HKEY_CURRENT_USER, "Shared\\Key", name) == DWORD(i);
        }
    }
    EXPECT_EQ(found, 2 * kWrites);
    // The 200 children's values plus "start" written before forking.
    EXPECT_EQ(ValueNames(HKEY_CURRENT_USER, "Shared\\Key").size(), 2u * kWrites + 1);
}

// A write that cannot be completed must leave the previous store file byte for byte and leave no
// temporary file behind.
TEST_F(Registry, AFailedWriteLeavesTheOldStoreIntact) {
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, "Keep", "v", "old"));
    // The bytes to compare against once the child's write has failed.
    const std::string before = ReadFileBytes(UserFile());
    ASSERT_FALSE(before.empty());

    // The new file cannot be written in full: the file size limit stops it.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Ignoring SIGXFSZ turns a write past the file size limit into an error return instead of
        // killing the child.
        signal(SIGXFSZ, SIG_IGN);
        // The limit is only 16 bytes above the current store, so a store holding a 4096-byte value
        // cannot be written in full.
        struct rlimit lim = {before.size() + 16, before.size() + 16};
        setrlimit(RLIMIT_FSIZE, &lim);
        // Success is a refused write, so the child exits 0 only if RegSetString returned false.
        const bool failed = !RegSetString(HKEY_CURRENT_USER, "Keep", "v", std::string(4096, 'x'));
        _exit(failed ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The parent sees the old file unchanged, and the old value reads back.
    EXPECT_EQ(ReadFileBytes(UserFile()), before);
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "Keep", "v"), "old");
    // No file with ".tmp." in its name may be left in the folder after the failure.
    for (const auto& entry : std::filesystem::directory_iterator(UserFile().parent_path())) {
        EXPECT_EQ(entry.path().string().find(".tmp."), std::string::npos) << entry.path();
    }

    if (geteuid() != 0) {  // permissions do not stop the superuser
        ASSERT_TRUE(RegSetDword(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "Flag", 1));
        const std::string machineBefore = ReadFileBytes(MachineFile());
        // The file itself stays writable, but no new file can be created in its read-only folder.
        chmod(MachineFile().parent_path().c_str(), 0555);
        EXPECT_FALSE(RegSetDword(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "Flag", 2));
        HKEY key = nullptr;
        ASSERT_EQ(
            RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", 0, KEY_ALL_ACCESS, &key),
            ERROR_SUCCESS);
        const DWORD two = 2;
        // Even a handle opened with full access gets ERROR_ACCESS_DENIED once the store cannot be
        // rewritten.
        EXPECT_EQ(RegSetValueEx(key, "Flag", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4),
                  ERROR_ACCESS_DENIED);
        RegCloseKey(key);
        // Write permission is restored before the file comparison and the rest of the run.
        chmod(MachineFile().parent_path().c_str(), 0755);
        EXPECT_EQ(ReadFileBytes(MachineFile()), machineBefore);
    }
}

// Many values across several keys go into one file rewrite. A batch with any invalid entry, or
// aimed at the classes view, writes nothing at all.
TEST_F(Registry, ABatchIsWrittenWholeInOneRewriteOrNotAtAll) {
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, "App\\A", "keep", "old"));
    struct stat before {};
    // The inode before the batch, compared after it to confirm that the file was replaced.
    ASSERT_EQ(stat(UserFile().c_str(), &before), 0);
    // Four bytes that read back as the DWORD 7, as checked below.
    const std::string four("\x07\0\0\0", 4);
    std::vector<RegValueWrite> batch;
    for (int i = 0; i < 50; ++i) {
        // Odd i go to App\A and even i to App\B\C, so v48 lands in App\B\C and v49 in App\A;
        // App\B\C is created by the batch.
        batch.push_back({i % 2 ? "App\\A" : "App\\B\\C", "v" + std::to_string(i), REG_DWORD, four});
    }
    // Two UTF-8 characters of 3 bytes each plus the terminator make 7 bytes.
    batch.push_back({"App\\A", "text", REG_SZ, std::string("名前\0", 7)});
    ASSERT_TRUE(RegSetValues(HKEY_CURRENT_USER, batch));
    struct stat after {};
    ASSERT_EQ(stat(UserFile().c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);  // replaced by rename, once
    settings_detail::ForgetStoresForTesting();
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, "App\\B\\C", "v48"), 7u);
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, "App\\A", "v49"), 7u);
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "App\\A", "text"), "名前");
    // A value written before the batch is untouched by it.
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "App\\A", "keep"), "old");

    // One bad entry refuses the whole batch; the classes view is no target.
    const std::string file = ReadFileBytes(UserFile());
    // The valid "ok" entry is not written either, because the REG_DWORD beside it has 2 bytes.
    EXPECT_FALSE(RegSetValues(HKEY_CURRENT_USER,
                              {{"App\\A", "ok", REG_SZ, "x"}, {"App\\A", "bad", REG_DWORD, "12"}}));
    // An empty path component also rejects the batch.
    EXPECT_FALSE(RegSetValues(HKEY_CURRENT_USER, {{"App\\\\A", "ok", REG_SZ, "x"}}));
    // Batches cannot target the merged classes view.
    EXPECT_FALSE(RegSetValues(HKEY_CLASSES_ROOT, {{"App", "ok", REG_SZ, "x"}}));
    // None of the three refused batches changed a byte of the file.
    EXPECT_EQ(ReadFileBytes(UserFile()), file);
}

// A store with unreadable lines among readable ones; it is also the "damaged" fuzzer seed.
const std::string kDamagedStore =
    "VANTOR-REGISTRY\t1\n"
    "K\tGood\n"
    "V\t1\tname\tvalue%0Aline\n"
    "V\t4\tnum\tnot-a-number\n"
    "garbage line\n"
    "V\t3\tblob\t0g\n"
    "K\tBad\\\\Path\n"
    "V\t1\tlost\tx\n"
    "K\tGood\\Child\n"
    "V\t4\tn\t7\n";

// Loads a damaged store, checking which lines are kept, and that the original bytes are saved
// beside the file as ".bad" before the first rewrite.
TEST_F(Registry, ADamagedStoreKeepsItsReadableLinesAndIsBackedUpBeforeRewriting) {
    std::filesystem::create_directories(UserFile().parent_path());
    const std::string& damaged = kDamagedStore;
    WriteFileBytes(UserFile(), damaged);
    // The %0A escape in the file reads as a newline.
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "Good", "name"), "value\nline");
    // Good\Child is still read, although unreadable lines come before it.
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, "Good\\Child", "n"), 7u);
    // A number line that does not parse is dropped rather than read as zero.
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, "Good", "num"), std::nullopt);
    // Of the three value lines under Good, only "name" is kept.
    EXPECT_EQ(ValueNames(HKEY_CURRENT_USER, "Good"), std::vector<std::string>{"name"});

    // The first write after loading damaged data copies the original to user.reg.bad, then
    // rewrites the store.
    ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, "Good", "added", 1));
    auto backup = UserFile();
    backup += ".bad";
    EXPECT_EQ(ReadFileBytes(backup), damaged);

    // A file that is not a store at all reads as empty and is backed up too.
    WriteFileBytes(UserFile(), "not a registry\n");
    // A file without the store's header reads as empty, so the earlier values are gone.
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "Good", "name"), std::nullopt);
    ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, "Fresh", "v", 1));
    // The backup now holds this file's bytes instead of those of the earlier damaged store.
    EXPECT_EQ(ReadFileBytes(backup), "not a registry\n");
}

// A key whose names and data hold every byte, in values of each kind.
settings_detail::RegNode AllBytesTree() {
    using namespace settings_detail;
    // Every byte value 0..255, used for names and data alike.
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    RegNode root;
    bool created = false;
    // The key name holds every byte except 0 and 92, the backslash, which separates path
    // components. Child gives the new sub key, found at root.subkeys[0] below.
    RegNode& node = root.Child("Key %41\t\n" + all.substr(1, 91) + all.substr(93), created);
    // Both the value's name and its data hold all 256 bytes, NUL included.
    node.values.push_back(RegValue{all, REG_SZ, all});
    // An empty name with empty data.
    node.values.push_back(RegValue{"", REG_EXPAND_SZ, ""});
    // A multi-string with its inner NULs and the double NUL that ends the list.
    node.values.push_back(RegValue{"m", REG_MULTI_SZ, std::string("a\0b\0\0", 5)});
    // Four 0xff bytes, the largest DWORD.
    node.values.push_back(RegValue{"d", REG_DWORD, std::string("\xff\xff\xff\xff", 4)});
    return root;
}

// Serializing the tree and parsing the text back must restore every name, type and data byte
// exactly.
TEST(RegistryFormat, AnyByteInNamesAndDataSurvivesTheTextForm) {
    using namespace settings_detail;
    const RegNode root = AllBytesTree();
    const RegNode& node = root.subkeys[0];
    RegNode parsed;
    // ParseTree reports success and fills parsed; a failure stops the test before any fields are
    // compared.
    ASSERT_TRUE(ParseTree(SerializeTree(root), parsed));
    ASSERT_EQ(parsed.subkeys.size(), 1u);
    const RegNode& p = parsed.subkeys[0];
    EXPECT_EQ(p.name, node.name);
    ASSERT_EQ(p.values.size(), 4u);
    // Values are compared in order, so the round trip must also keep their order.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(p.values[i].name, node.values[i].name);
        EXPECT_EQ(p.values[i].type, node.values[i].type);
        EXPECT_EQ(p.values[i].data, node.values[i].data);
    }
}

// The store fuzzer starts from the stores above.
TEST(FuzzSeeds, AreTheStoresAbove) {
    // Each seed file name is paired with the bytes of one store defined above; the all-bytes seed
    // is serialized at run time from the tree the round-trip test uses.
    testseeds::CheckSeeds(SEEDS_DIR "/registry",
                          {{"all-bytes.reg", settings_detail::SerializeTree(AllBytesTree())},
                           {"damaged.reg", kDamagedStore},
                           {"line-ends.reg", kStoreWithOtherLineEnds}});
}

}  // namespace
