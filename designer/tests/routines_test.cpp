// The routines the control shares.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "com/safearray.h"
#include "designer/routines.h"
#include "testsupport/tempfolder.h"

namespace {

namespace fs = std::filesystem;

// Kind and used flag pick the image: kind 1 unused gives 8, kind 3 unused 12, kind 6 used 19, kind
// 0 unused 6, and kinds 7 and -1 both give 7 when used.
TEST(Routines, ColumnImages) {
    struct {
        int kind;
        BOOL used;
        int image;
    } cases[] = {{1, FALSE, 8}, {3, FALSE, 12}, {6, TRUE, 19},
                 {7, TRUE, 7},  {0, FALSE, 6},  {-1, TRUE, 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(designer::GetColumnImageIndex(c.kind, c.used), c.image) << c.kind;
    }
}

// Each element splits at its first tab. The front goes to the first list, and the part after the
// tab, up to any next tab, goes to the second. "dsn2" has no tab and adds nothing to the second
// list, so the two lists stop lining up by index. The result counts all three elements.
TEST(Routines, SplitTabbedListFillsTheSecondListOnlyFromSecondParts) {
    VARIANT list;
    list.vt = VT_ARRAY | VT_BSTR;
    list.parray = SafeArrayCreateVector(VT_BSTR, 0, 3);
    const char* texts[] = {"dsn1\tSQLite3", "dsn2", "dsn3\tPostgreSQL\textra"};
    for (LONG i = 0; i < 3; ++i) {
        BSTR text(texts[i]);
        SafeArrayPutElement(list.parray, &i, &text);
    }
    std::vector<std::string> first, second;
    EXPECT_EQ(designer::SplitTabbedList(list, first, second), 3);
    EXPECT_EQ(first, (std::vector<std::string>{"dsn1", "dsn2", "dsn3"}));
    EXPECT_EQ(second, (std::vector<std::string>{"SQLite3", "PostgreSQL"}));

    // A variant that is not a string array yields 0.
    VARIANT notAList;
    notAList.vt = VT_BSTR;
    notAList.bstrVal = BSTR("dsn");
    EXPECT_EQ(designer::SplitTabbedList(notAList, first, second), 0);
}

// Existing files resolve through ".." and symlinks to their canonical path; a missing or empty
// path gives an empty string.
TEST(Routines, PathsOfExistingFilesAreCanonicalAndOthersEmpty) {
    testsupport::TempFolder tmp;
    std::ofstream(tmp / "data.csv") << "x";
    fs::create_directory(tmp / "sub");
    fs::create_symlink(tmp / "data.csv", tmp / "link.csv");
    const std::string real = fs::canonical(tmp / "data.csv").string();

    EXPECT_EQ(designer::ExpandLongPath((tmp / "sub" / ".." / "data.csv").string()), real);
    EXPECT_EQ(designer::ExpandLongPath((tmp / "link.csv").string()), real);
    EXPECT_EQ(designer::ExpandLongPath((tmp / "missing.csv").string()), "");
    EXPECT_EQ(designer::ExpandLongPath(""), "");
    EXPECT_TRUE(designer::FileExists(real));
    EXPECT_FALSE(designer::FileExists(""));
    EXPECT_FALSE(designer::FileExists((tmp / "missing.csv").string()));
}

// TMPDIR is set only around the one GetTempFolder call, and the folder it returns ends in a slash
// and has mode 0700.
TEST(Routines, TemporaryFilesAreNewAndPrivate) {
    testsupport::TempFolder tmp;
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    const std::string folder = designer::GetTempFolder();
    ::unsetenv("TMPDIR");
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    std::set<std::string> names;
    // Each call creates a new empty file whose name starts with "Qor", so five calls give five
    // distinct files; in a folder that does not exist the call returns an empty name.
    for (int i = 0; i < 5; ++i) {
        const std::string file = designer::MakeTempFileName(folder);
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(fs::path(file).filename().string().rfind("Qor", 0), 0u);
        EXPECT_EQ(fs::file_size(file), 0u);
        names.insert(file);
    }
    EXPECT_EQ(names.size(), 5u);
    EXPECT_EQ(designer::MakeTempFileName((tmp / "missing").string()), "");
}

}  // namespace
