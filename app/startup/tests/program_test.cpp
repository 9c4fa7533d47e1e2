// The program itself: started offscreen and under a virtual X server, it
// shows its window, writes a picture of it and ends normally, settings
// written; SIGTERM ends it the same way.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "settings/registry.h"
#include "shell/spawn.h"
#include "testsupport/settingsfolders.h"

extern char** environ;

namespace {

constexpr auto kTimeout = std::chrono::seconds(180);

struct Outcome {
    bool exited = false;
    int code = -1;
};

// Whether the process has a handler for the signal (its SigCgt mask).
bool Catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0) {
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
        }
    }
    return false;
}

// Runs the program with QT_QPA_PLATFORM set; signal > 0 is sent once the
// program handles it.
Outcome RunProgram(const std::vector<std::string>& args, const char* platform, int signal = 0) {
    setenv("QT_QPA_PLATFORM", platform, 1);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return {};
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    if (signal) {
        while (!Catches(pid, signal) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        kill(pid, signal);
    }
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {WIFEXITED(status), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// A picture that decodes, of a window's size, in more than one colour. A
// copy stays in the build folder for review.
void ExpectWindowPicture(const std::filesystem::path& file, const char* review) {
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(file.string()), "PNG")) << file;
    EXPECT_GE(image.width(), 200);
    EXPECT_GE(image.height(), 100);
    std::set<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 2; y += 3) {
        for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    }
    EXPECT_GE(colours.size(), 2u) << "the picture is one colour";
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        EXPECT_EQ(entry.path(), file) << "left behind";  // written atomically
    }
    std::filesystem::copy_file(file, review, std::filesystem::copy_options::overwrite_existing);
}

// The program's view makes the data object at start, which loads the API
// driver from the module folder, as an installed program finds it.
void InstallDriver(const testsupport::SettingsFolders& folders) {
    std::filesystem::create_directories(folders.module());
    std::filesystem::create_symlink(VANTOR_DRIVER, folders.module() / "qorapid.so");
}

void ExpectSettingsWritten() {
    EXPECT_EQ(
        RegGetDword(HKEY_CURRENT_USER, "Software\\TOLQ\\Vantor\\Multi\\VantorExe", "UseRibbonBar"),
        1u);
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, "Software\\TOLQ\\Vantor\\Multi\\General", "MRUCount"),
              7u);
}

TEST(Program, OffscreenWritesAPictureOfItsWindowAndExits) {
    testsupport::SettingsFolders folders;
    InstallDriver(folders);
    testsupport::TempFolder pictures;
    const auto picture = pictures / "vantor.png";
    // No command file: a file that cannot be opened is a message, which fails
    // an unattended run.
    const Outcome run = RunProgram({VANTOR_PROGRAM, "--screenshot", picture.string()}, "offscreen");
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.code, 0);
    ExpectWindowPicture(picture, "vantor_offscreen_review.png");
    ExpectSettingsWritten();
}

TEST(Program, UnderXvfbWritesAPictureOfItsWindowFromTheScreen) {
    // Fails, not skips, where the virtual X server is missing.
    const std::string xvfbRun = shell::FindProgramOnPath("xvfb-run");
    ASSERT_FALSE(xvfbRun.empty()) << "xvfb-run is not installed (scripts/setup.sh installs it)";
    testsupport::SettingsFolders folders;
    InstallDriver(folders);
    testsupport::TempFolder pictures;
    const auto picture = pictures / "vantor.png";
    const Outcome run = RunProgram({xvfbRun, "-a", "-s", "-screen 0 1280x1024x24", VANTOR_PROGRAM,
                                    "--screenshot", picture.string()},
                                   "xcb");
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.code, 0);
    ExpectWindowPicture(picture, "vantor_xvfb_review.png");
    ExpectSettingsWritten();
}

TEST(Program, EndsNormallyOnSigterm) {
    testsupport::SettingsFolders folders;
    InstallDriver(folders);
    const Outcome run = RunProgram({VANTOR_PROGRAM}, "offscreen", SIGTERM);
    ASSERT_TRUE(run.exited) << "killed by the signal instead of ending";
    EXPECT_EQ(run.code, 0);
    ExpectSettingsWritten();
}

}  // namespace
