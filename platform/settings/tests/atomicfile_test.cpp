// Files replaced whole: the old file or the new one, never a mix, and a
// failed replacement leaves the old file as it was.
#include "settings/atomicfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "testsupport/tempfolder.h"

namespace {

// Each case starts with a target holding "old" and, where set, a work file holding "new". It then
// checks the errno that RenameOver returns, the target's contents and whether the work file is
// still there.
TEST(RenameOver, ReplacesWholeOrLeavesTheOldFile) {
    struct Case {
        const char* name;
        bool workExists;
        bool intoMissingFolder;
        int error;
    };
    const Case cases[] = {
        {"replaces", true, false, 0},
        {"work file missing", false, false, ENOENT},
        {"destination folder missing", true, true, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder folder;
        const auto file = folder / "data.ini";
        const auto work = folder / "data.ini.work";
        testsupport::WriteFileBytes(file, "old");
        if (c.workExists) testsupport::WriteFileBytes(work, "new");
        // The missing-folder case renames into folder/gone, so the real data.ini must still read
        // "old".
        const auto target = c.intoMissingFolder ? folder / "gone" / "data.ini" : file;
        EXPECT_EQ(RenameOver(work, target), c.error);
        EXPECT_EQ(testsupport::ReadFileBytes(file), c.error == 0 ? "new" : "old");
        // The work file survives only when the rename fails while it exists; on success it has
        // become the target.
        EXPECT_EQ(std::filesystem::exists(work), c.error != 0 && c.workExists);
    }
}

// The first write creates the file with 0640. The second write asks for 0644, but the 0600 set by
// chmod stays, so the mode argument applies to new files only.
TEST(WriteFileAtomically, KeepsTheOldFilesPermissions) {
    testsupport::TempFolder folder;
    const auto file = folder / "kept.ini";
    ASSERT_EQ(WriteFileAtomically(file, "one", 0640), 0);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ::chmod(file.c_str(), 0600);
    ASSERT_EQ(WriteFileAtomically(file, "two", 0644), 0);
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(testsupport::ReadFileBytes(file), "two");
    // Nothing is left beside it.
    int entries = 0;
    // One entry means no temporary file is left beside the target after a successful write.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

}  // namespace
