// The two walk-through programs as people start them: the usage on --help,
// their own folder used again, and files of the same names that they did not
// make left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testsupport/programrun.h"
#include "testsupport/tempfolder.h"

namespace {

namespace fs = std::filesystem;

// Holds what a run left: the exit status, which is -1 until a run sets it, and everything the
// program printed.
struct Ended {
    int status = -1;
    std::string output;
};

// Reads the whole file in binary mode. A file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the program with the arguments in the folder `where`.
Ended Start(const char* program, const std::vector<std::string>& arguments, const fs::path& where) {
    // The output is captured in a separate temporary folder, so the program's working folder holds
    // only what the program itself made. The Names checks depend on this.
    testsupport::TempFolder outputs;
    const fs::path output = outputs / "output.txt";
    Ended ended;
    ended.status = testsupport::RunProgram(program, arguments, where, output);
    ended.output = ReadFile(output);
    return ended;
}

// The names are sorted so that comparisons do not depend on the order the directory listing
// returns.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

const char* const kPrograms[] = {VANTOR_WALKTHROUGH, VANTOR_DESIGNER_WALKTHROUGH};

// --help and -h exit with 0, and an unknown option exits with 2. rfind with position 0 checks that
// the output begins with "usage: ". None of these runs may create anything in the working folder.
TEST(Walkthrough, HelpAnswersWithTheUsageAndMakesNothing) {
    for (const char* program : kPrograms) {
        SCOPED_TRACE(program);
        testsupport::TempFolder here;
        for (const char* help : {"--help", "-h"}) {
            const Ended ended = Start(program, {help}, here.path());
            EXPECT_EQ(ended.status, 0) << ended.output;
            EXPECT_EQ(ended.output.rfind("usage: ", 0), 0u) << ended.output;
        }
        const Ended unknown = Start(program, {"--folder"}, here.path());
        EXPECT_EQ(unknown.status, 2);
        EXPECT_EQ(unknown.output.rfind("usage: ", 0), 0u) << unknown.output;
        EXPECT_TRUE(Names(here.path()).empty());
    }
}

// A goods.db the program did not make stops the first program with status 1. The file stays
// untouched and no other file appears. The second program likewise stops with status 1 in a folder
// the first did not make, and leaves goods.csv alone.
TEST(Walkthrough, FilesOfTheSameNamesItDidNotMakeAreLeftAlone) {
    testsupport::TempFolder folder;
    std::ofstream(folder / "goods.db") << "someone's database";
    Ended ended = Start(VANTOR_WALKTHROUGH, {folder.path().string()}, folder.path());
    EXPECT_EQ(ended.status, 1);
    EXPECT_NE(ended.output.find("was not made by this program"), std::string::npos) << ended.output;
    EXPECT_EQ(ReadFile(folder / "goods.db"), "someone's database");
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"goods.db"});

    // The second half writes only into a folder the first half made.
    std::ofstream(folder / "goods.kqf") << "someone's commands";
    std::ofstream(folder / "goods.csv") << "someone's list";
    ended = Start(VANTOR_DESIGNER_WALKTHROUGH, {folder.path().string()}, folder.path());
    EXPECT_EQ(ended.status, 1);
    EXPECT_NE(ended.output.find("was not made by vantor_walkthrough"), std::string::npos)
        << ended.output;
    EXPECT_EQ(ReadFile(folder / "goods.csv"), "someone's list");
}

// Both programs run twice on the same folder, which the first run creates, to show that a second
// run reuses it. Each round must end with status 0 and a goods.csv that contains りんご.
TEST(Walkthrough, BothHalvesRunAgainOnTheirOwnFolder) {
    testsupport::TempFolder folder;
    const fs::path walk = folder / "walk";
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Ended ended = Start(VANTOR_WALKTHROUGH, {walk.string()}, folder.path());
        ASSERT_EQ(ended.status, 0) << ended.output;
        ended = Start(VANTOR_DESIGNER_WALKTHROUGH, {walk.string()}, folder.path());
        ASSERT_EQ(ended.status, 0) << ended.output;
        EXPECT_NE(ReadFile(walk / "goods.csv").find("りんご"), std::string::npos);
    }
}

}  // namespace
