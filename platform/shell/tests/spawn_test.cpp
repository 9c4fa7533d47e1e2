// Starting programs with an argument vector: what the program receives is
// exactly what was given, whatever the text holds.
#include "shell/spawn.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "testsupport/tempfolder.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::TempFolder;
using testsupport::WriteFileBytes;

// A script that writes its folder and each argument, one per line, into
// "args.txt" of the folder it runs in, then renames it into place.
std::filesystem::path WriteEchoScript(const TempFolder& folder, const std::string& name) {
    // The name may hold spaces and quotes; the first test uses one that does.
    const auto script = folder / name;
    // Writing args.tmp and renaming it means args.txt only ever appears complete, so WaitForFile
    // cannot read half a list.
    WriteFileBytes(script,
                   "#!/bin/sh\n"
                   "pwd > args.tmp\n"
                   "for a in \"$@\"; do printf '%s\\n' \"$a\" >> args.tmp; done\n"
                   "mv args.tmp args.txt\n");
    ::chmod(script.c_str(), 0700);
    return script;
}

// Polls up to 500 times at 10 ms, about five seconds, then reads whatever is there, which is empty
// when the file never appeared.
std::string WaitForFile(const std::filesystem::path& file) {
    for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ReadFileBytes(file);
}

TEST(Spawn, ArgumentsArriveWholeWithSpacesQuotesAndShellCharacters) {
    TempFolder folder;
    const auto work = folder / "work dir";
    std::filesystem::create_directory(work);
    const auto script = WriteEchoScript(folder, "echo 'it' \"now\".sh");
    // If any shell interpreted this text, $(touch y) would create a file y in the working folder;
    // the last check proves it did not.
    const std::string tricky = "/tmp/a file \"quoted\" 'x' $(touch y);`z`.csv";
    ASSERT_EQ(
        shell::StartDetached({script.string(), tricky, "-s1:/folder with space"}, work.string()),
        0);
    // The first line is the script's pwd, which shows the change of folder took effect even with a
    // space in its name.
    EXPECT_EQ(WaitForFile(work / "args.txt"),
              work.string() + "\n" + tricky + "\n-s1:/folder with space\n");
    EXPECT_FALSE(std::filesystem::exists(work / "y"));
}

TEST(Spawn, OnlyAbsoluteExistingExecutableFilesStart) {
    TempFolder folder;
    const auto script = WriteEchoScript(folder, "ok.sh");
    const auto plain = folder / "plain.sh";
    WriteFileBytes(plain, "#!/bin/sh\n");
    ::chmod(plain.c_str(), 0600);
    struct Case {
        std::string path;
        bool startable;
    };
    const Case cases[] = {
        {script.string(), true},
        {"ok.sh", false},                        // relative
        {plain.string(), false},                 // not executable
        {folder.path().string(), false},         // a folder
        {(folder / "missing").string(), false},  // missing
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shell::IsStartableProgram(c.path), c.startable) << c.path;
    }
    // Nothing exists at the path, so the failure is ENOENT.
    EXPECT_EQ(shell::StartDetached({(folder / "missing").string()}, ""), ENOENT);
    // The file exists but lacks execute permission, so the failure is EACCES.
    EXPECT_EQ(shell::StartDetached({plain.string()}, ""), EACCES);
    // The relative name fails the check, and access looks for it relative to the test's current
    // folder, where no such file is written.
    EXPECT_EQ(shell::StartDetached({"ok.sh"}, ""), ENOENT);
}

TEST(Spawn, ProgramsAreFoundOnlyByPlainNameInAbsoluteFolders) {
    TempFolder folder;
    WriteEchoScript(folder, "vantor-probe");
    const std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (".:relative:" + folder.path().string()).c_str(), 1);
    EXPECT_EQ(shell::FindProgramOnPath("vantor-probe"), (folder / "vantor-probe").string());
    // A name holding a slash is refused before PATH is read.
    EXPECT_EQ(shell::FindProgramOnPath("../vantor-probe"), "");
    EXPECT_EQ(shell::FindProgramOnPath("absent-program"), "");
    ::setenv("PATH", saved.c_str(), 1);
}

}  // namespace
