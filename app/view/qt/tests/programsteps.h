#pragma once
// What the tests of the program's windows share: the modal dialogs acted on
// as they come up, and a test of this program run again under a virtual X
// server.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/settings/records.h"
#include "designer/logon/dialogs.h"
#include "shell/spawn.h"

extern char** environ;

namespace programtest {

// Acts on each modal dialog once, in the order they come up, also on one a
// step opens; a dialog nobody scripted is cancelled, so that no test waits
// for ever.
class ModalSteps {
  public:
    using Step = std::function<void(QWidget&)>;
    ModalSteps() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start();
    }
    std::deque<Step> steps;
    std::vector<std::string> seen;

  private:
    void Tick() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->property("handled").toBool() || !w->isVisible()) return;
        w->setProperty("handled", true);
        seen.push_back(w->objectName().toStdString());
        if (steps.empty()) {
            QTest::keyClick(w, Qt::Key_Escape);
            return;
        }
        // Run after this tick returns: a dialog the step opens runs its own
        // loop, in which the timer, still inside its tick, would not fire
        // again, and the nested dialog would wait unanswered.
        QTimer::singleShot(0, w, [w, step = std::move(steps.front())] { step(*w); });
        steps.pop_front();
    }
    QTimer timer_;
};

// The ODBC logon the program remembers and logs on with when it starts; no
// password is kept.
inline void RememberLogon(app::CProfile& profile, const std::string& server,
                          const std::string& user) {
    app::CConnectData connect(profile);
    connect.Load();
    connect.connectDbIndex = DB_ODBC;
    connect.memorySet = 1;
    connect.memoryServer = server;
    connect.memoryUser = user;
    connect.Save();
}

// Types text into a dialog's edit (or editable combo box, or picker) named by
// its id, replacing what it held.
inline void TypeInto(QWidget& dialog, int id, const std::string& text) {
    QWidget* w = dialog.findChild<QWidget*>(QString::number(id));
    ASSERT_NE(w, nullptr) << id;
    QLineEdit* edit = qobject_cast<QLineEdit*>(w);
    // A picker of the window layer shows its field in a combo box inside it.
    auto* combo = qobject_cast<QComboBox*>(w);
    if (!edit && !combo) combo = w->findChild<QComboBox*>();
    if (combo) edit = combo->lineEdit();
    ASSERT_NE(edit, nullptr) << id;
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromStdString(text));
}

// Presses a dialog's button named by its id.
inline ModalSteps::Step Press(int id) {
    return [id](QWidget& d) {
        auto* button = d.findChild<QPushButton*>(QString::number(id));
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    };
}

// The logon a refused first attempt asks for: OK in the data-source dialog,
// which keeps the remembered source, then the general dialog typed in;
// `beforeOk` runs just before its OK.
inline std::deque<ModalSteps::Step> LogonSteps(const std::string& server, const std::string& user,
                                               const std::string& password,
                                               ModalSteps::Step beforeOk = {}) {
    return {Press(IDOK), [=](QWidget& d) {
                TypeInto(d, designer::kIdcServer, server);
                TypeInto(d, designer::kIdcUser, user);
                TypeInto(d, designer::kIdcPassword, password);
                if (beforeOk) beforeOk(d);
                Press(IDOK)(d);
            }};
}

// Runs the tests of this program that the filter names on the xcb platform
// under xvfb-run; fails, not skips, where the virtual X server is missing.
inline void RunUnderVirtualXServer(const std::string& filter) {
    const std::string xvfbRun = shell::FindProgramOnPath("xvfb-run");
    ASSERT_FALSE(xvfbRun.empty()) << "xvfb-run is not installed (scripts/setup.sh installs it)";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args = {
        xvfbRun, "-a", "-s", "-screen 0 1280x1024x24", self, "--gtest_filter=" + filter};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The same tests run offscreen with leak detection; under the X server
    // LeakSanitizer's exit-time tracer has crashed after runs that passed,
    // so this run checks the display path only.
    std::vector<std::string> env;
    bool asanOptions = false;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        if (entry.rfind("QT_QPA_PLATFORM=", 0) == 0) continue;
        if (entry.rfind("ASAN_OPTIONS=", 0) == 0) {
            env.emplace_back(std::string(entry) + ":detect_leaks=0");
            asanOptions = true;
        } else {
            env.emplace_back(entry);
        }
    }
    if (!asanOptions) env.emplace_back("ASAN_OPTIONS=detect_leaks=0");
    env.emplace_back("QT_QPA_PLATFORM=xcb");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "the run under the X server did not end";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace programtest
