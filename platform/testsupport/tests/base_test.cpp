// The helpers leave nothing behind: every test after them starts from the
// environment, clock and files it would have had without them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "testsupport/clock.h"
#include "testsupport/settingsfolders.h"
#include "testsupport/tempfolder.h"

namespace {

namespace fs = std::filesystem;

// Answers nullopt when the variable is unset, so tests can tell an empty value from none.
std::optional<std::string> Env(const char* name) {
    const char* v = ::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

TEST(TempFolder, IsFreshAndGoesWithEverythingInItEvenReadOnlyFolders) {
    fs::path kept;
    {
        // Two folders alive at once must get different names.
        testsupport::TempFolder a, b;
        EXPECT_NE(a.path(), b.path());
        ASSERT_TRUE(fs::is_directory(a.path()));
        EXPECT_TRUE(fs::is_empty(a.path()));
        fs::create_directories(a / "sub" / "deeper");
        testsupport::WriteFileBytes(a / "sub" / "deeper" / "f", std::string("x\0y", 3));
        EXPECT_EQ(testsupport::ReadFileBytes(a / "sub" / "deeper" / "f"), std::string("x\0y", 3));
        ::chmod((a / "sub" / "deeper").c_str(), 0500);
        ::chmod((a / "sub").c_str(), 0);
        // The folders above were made unwritable and unreadable, so the destructor has to restore
        // permissions before it can remove the tree.
        kept = a.path();
    }
    // Checked after the scope ends: the destructor removed the whole tree.
    EXPECT_FALSE(fs::exists(kept));
}

// Also for the superuser (where it may set the immutable attribute): a write
// into the folder is refused with the system's text the helper names, and
// the folder is writable again after.
TEST(ReadOnlyFolder, RefusesNewFilesWhileItLivesAndIsWritableAfter) {
    testsupport::TempFolder dir;
    const fs::path file = dir / "f";
    {
        testsupport::ReadOnlyFolder folder(dir.path());
        // Held is false only for root when the attribute could not be set; root could then still
        // write, so the test skips.
        if (!folder.Held()) GTEST_SKIP() << "the superuser here cannot make a folder immutable";
        // errno is cleared so the comparison sees the error from creat and not an earlier one.
        errno = 0;
        EXPECT_EQ(::creat(file.c_str(), 0600), -1);
        EXPECT_EQ(std::strerror(errno), folder.Refusal());
    }
    // Once the object is gone, the folder takes new files again.
    testsupport::WriteFileBytes(file, "x");
    EXPECT_EQ(testsupport::ReadFileBytes(file), "x");
}

TEST(SettingsFolders, PointsTheVariablesIntoOneFolderAndPutsThemBack) {
    ::setenv("VANTOR_USER_CONFIG_DIR", "/before/user", 1);
    ::unsetenv("VANTOR_MACHINE_CONFIG_DIR");
    // The three variables cover a set value, an unset one and whatever the environment already
    // had; each must come back exactly as it was.
    const auto moduleBefore = Env("VANTOR_MODULE_DIR");
    fs::path root;
    {
        testsupport::SettingsFolders folders;
        root = folders.root();
        EXPECT_EQ(Env("VANTOR_USER_CONFIG_DIR"), (root / "user").string());
        EXPECT_EQ(Env("VANTOR_MACHINE_CONFIG_DIR"), (root / "machine").string());
        EXPECT_EQ(Env("VANTOR_MODULE_DIR"), (root / "module").string());
        EXPECT_TRUE(fs::is_directory(folders.module()));
        // Only some of the folders are created; the user folder is left absent.
        EXPECT_FALSE(fs::exists(folders.user()));
    }
    EXPECT_EQ(Env("VANTOR_USER_CONFIG_DIR"), "/before/user");
    EXPECT_EQ(Env("VANTOR_MACHINE_CONFIG_DIR"), std::nullopt);
    EXPECT_EQ(Env("VANTOR_MODULE_DIR"), moduleBefore);
    EXPECT_FALSE(fs::exists(root));
    ::unsetenv("VANTOR_USER_CONFIG_DIR");
}

// A stand-in for code that reads the time through a replaceable function.
std::time_t SystemNow() {
    return 1;
}
testsupport::FixedClock::Clock g_clock = &SystemNow;
// SetClock is the setter FixedClock is given: it installs a clock in g_clock and answers the one
// it replaced.
testsupport::FixedClock::Clock SetClock(testsupport::FixedClock::Clock c) {
    auto before = g_clock;
    g_clock = c;
    return before;
}

TEST(FixedClock, StandsStillUntilSetAndPutsTheClockBack) {
    {
        testsupport::FixedClock clock(&SetClock, testsupport::LocalTime(2024, 1, 15));
        // LocalTime given only a date equals noon of that day.
        EXPECT_EQ(g_clock(), testsupport::LocalTime(2024, 1, 15, 12, 0, 0));
        clock.Set(42);
        EXPECT_EQ(g_clock(), 42);
        // A second fixed clock while one is installed throws, and the first stays in place.
        EXPECT_THROW(testsupport::FixedClock(&SetClock, 0), std::logic_error);
    }
    // The destructor gave back exactly the clock that was there before.
    EXPECT_EQ(g_clock, &SystemNow);
}

TEST(ScopedTimeZone, LocalTimesFollowTheZoneUntilItGoes) {
    const auto before = Env("TZ");
    {
        testsupport::ScopedTimeZone zone("UTC0");
        const std::time_t utc = testsupport::LocalTime(2024, 1, 15, 0);
        zone.Set("JST-9");
        // In POSIX TZ strings the sign is reversed, so JST-9 is nine hours ahead of UTC; midnight
        // there is 15:00 of the previous day in UTC, and that is 9 hours earlier as a time_t.
        EXPECT_EQ(utc - testsupport::LocalTime(2024, 1, 15, 0), 9 * 3600);
    }
    // TZ is back as it was, including when it had been unset.
    EXPECT_EQ(Env("TZ"), before);
}

}  // namespace
