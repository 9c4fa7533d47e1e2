// vantor: the desktop program. Qt runs the windows; the application object
// (app/startup) runs start-up and shutdown without knowing about Qt.
//
//   vantor [/o|/n|/f|/d|/c|/s] [/w:address] [file] [--screenshot PATH]
//
// With --screenshot the program writes a PNG picture of its main window once
// the window is on the screen, then ends as if closed: 0 when the picture
// was written.
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QSaveFile>
#include <QScreen>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/startup/vantorapp.h"
#include "core/messages.h"
#include "ui/msgbox.h"
#include "ui/qt/qt.h"

namespace {

constexpr char kTitle[] = "Vantor";
// The idle text of the status bar.
constexpr char kReady[] = "レディ";

// The main window until the program's frames exist: a plain window with a
// status bar, which is no frame of the program (callers of the frame
// interface skip it).
class PlainMainWindow final : public app::CMainWindow {
  public:
    bool LoadFrame(UINT) override {
        window_ = std::make_unique<QMainWindow>();
        window_->setWindowTitle(kTitle);
        window_->resize(1024, 720);
        window_->statusBar()->showMessage(QString::fromUtf8(kReady));
        return true;
    }

    void ShowAtStartup(int showCommand, const app::CVantorCommandLineInfo& info) override {
        if (!info.m_strFileName.empty()) {
            const auto name = std::filesystem::path(info.m_strFileName).filename().string();
            window_->setWindowTitle(QString::fromStdString(name + " - " + kTitle));
        }
        if (showCommand == app::SW_SHOWMAXIMIZED) {
            window_->showMaximized();
        } else {
            window_->show();
        }
    }

    void UpdateWindow() override { window_->update(); }
    void DragAcceptFiles() override { window_->setAcceptDrops(true); }
    app::CFrameInterface* GetFrameInterface() override { return nullptr; }
    bool HasView() const override { return false; }

    QMainWindow* window() const { return window_.get(); }

  private:
    std::unique_ptr<QMainWindow> window_;
};

// The picture of the window: from the screen on a real display (once the
// window is exposed), else as the window renders itself. Written to a
// temporary file renamed over the path, so that a reader never sees half a
// picture.
bool WriteScreenshot(QMainWindow* window, const QString& path) {
    QPixmap picture;
    QWindow* handle = window->windowHandle();
    if (QGuiApplication::platformName() == "xcb" && handle && handle->screen()) {
        picture = handle->screen()->grabWindow(window->winId());
    }
    if (picture.isNull()) picture = window->grab();
    if (picture.isNull()) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!picture.save(&file, "PNG")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// SIGINT and SIGTERM end the program the normal way (settings written): the
// handler only writes to a pipe, which the event loop reads once it runs.
int signalPipe[2] = {-1, -1};

void OnSignal(int) {
    const char c = 1;
    [[maybe_unused]] const auto n = write(signalPipe[1], &c, 1);
}

void CatchSignals() {
    if (pipe(signalPipe) != 0) return;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void QuitOnSignals(QObject* owner) {
    if (signalPipe[0] < 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char c;
        [[maybe_unused]] const auto n = read(signalPipe[0], &c, 1);
        QCoreApplication::quit();
    });
}

// The data objects' messages become message boxes over the main window,
// shown on the user-interface thread whichever thread reports them.
void ShowMessagesInBoxes() {
    SetMessageSink([](const QorMessage& m) {
        auto show = [m] {
            const UINT icon = m.icon == MessageIcon::Error ? MB_ICONERROR : MB_ICONEXCLAMATION;
            ui::MessageBox(nullptr, m.text, m.caption, MB_OK | icon);
        };
        if (QThread::currentThread() == qApp->thread()) {
            show();
        } else {
            QMetaObject::invokeMethod(qApp, show, Qt::BlockingQueuedConnection);
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    CatchSignals();
    QApplication application(argc, argv);
    QApplication::setApplicationName(kTitle);
    ui::qt::Install();
    ShowMessagesInBoxes();
    QuitOnSignals(&application);

    std::vector<std::string> args;
    for (const QString& arg : QCoreApplication::arguments().mid(1))
        args.push_back(arg.toStdString());

    app::CVantorApp theApp;
    PlainMainWindow* plain = nullptr;
    std::string error;
    const BOOL started = theApp.InitInstance(
        args, app::SW_SHOWNORMAL,
        [&plain](bool) {
            auto window = std::make_unique<PlainMainWindow>();
            plain = window.get();
            return window;
        },
        &error);
    if (!started) {
        std::fprintf(stderr, "vantor: %s\n", error.empty() ? "start-up failed" : error.c_str());
        return 1;
    }

    int result = 0;
    const std::string& screenshot = theApp.CommandLine().m_strScreenshot;
    if (!screenshot.empty()) {
        // Polls until the window is on the screen and painted, then writes
        // the picture and ends.
        auto* timer = new QTimer(&application);
        QObject::connect(timer, &QTimer::timeout, [&, timer, tries = 0, shown = 0]() mutable {
            QWindow* handle = plain->window()->windowHandle();
            if (handle && handle->isExposed()) ++shown;
            // One more tick after the exposure lets the first paint finish.
            if (shown < 2 && ++tries < 100) return;
            timer->stop();
            if (!WriteScreenshot(plain->window(), QString::fromStdString(screenshot))) {
                std::fprintf(stderr, "vantor: the picture could not be written to %s\n",
                             screenshot.c_str());
                result = 1;
            }
            QCoreApplication::quit();
        });
        timer->start(100);
    }
    const int loop = application.exec();
    const int exit = theApp.ExitInstance();
    return result ? result : loop ? loop : exit;
}
