// vantor: the desktop program. Qt runs the windows; the application object
// (app/startup) runs start-up and shutdown without knowing about Qt.
//
//   vantor [/o|/n|/f|/d|/c|/s] [/w:address] [file] [--run] [--screenshot PATH]
//   vantor --dde STRING
//
// One program runs per user: a start that finds it running hands it the file
// over the DDE socket and ends with its answer. --dde sends one DDE string
// to the running program: 0 when it carried it out, 1 when it refused, 2
// when no program runs.
// With --run the current command runs once the program has started, as the
// run command does. With --screenshot the program writes a PNG picture of
// its main window once the window is on the screen (and a run has ended),
// then ends as if closed: 0 when the picture was written. Under
// --screenshot a message box is printed and answered as Esc would, and the
// program then ends with 1: nobody is there to answer it.
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPixmap>
#include <QSaveFile>
#include <QScreen>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/commands/views.h"
#include "app/databases/views.h"
#include "app/dde/forward.h"
#include "app/dde/qt/programdde.h"
#include "app/forms/formdialogs.h"
#include "app/frame/mainframe.h"
#include "app/frame/qt/framewindow.h"
#include "app/macro/macrofile.h"
#include "app/macro/macroviews.h"
#include "app/options/options.h"
#include "app/output/outputviews.h"
#include "app/recent/qt/startdlgview.h"
#include "app/startup/vantorapp.h"
#include "app/view/qt/finddlgviews.h"
#include "app/view/qt/programwindows.h"
#include "core/messages.h"
#include "dialogs/filedlgs.h"
#include "dialogs/pictures.h"
#include "dialogs/qtviews.h"
#include "formctlqt/proppageview.h"
#include "formqt/propviews.h"
#include "settings/paths.h"
#include "spreadsheet/qt/canceldlgview.h"
#include "ui/help.h"
#include "ui/msgbox.h"
#include "ui/qt/qt.h"

namespace {

constexpr char kTitle[] = "Vantor";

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
// Set once a signal was read: one read by a modal loop before the main loop
// runs (the start dialog) would otherwise be lost when the main loop starts.
bool quitRequested = false;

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
        quitRequested = true;
        QCoreApplication::quit();
        // Before the main loop runs quit() does nothing, so the dialogs of
        // the start (the start dialog) are closed as they come.
        auto* closer = new QTimer(qApp);
        QObject::connect(closer, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        closer->start(50);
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

// The offscreen platform cannot pass a window's size hints on and says so
// whenever a tool bar changes the main window's minimum size: nothing the
// program could act on, so that notice alone is dropped.
QtMessageHandler previousMessageHandler = nullptr;

void DropSizeHintNotices(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith("This plugin does not support propagateSizeHints"))
        return;
    previousMessageHandler(type, context, text);
}

// Message boxes of an unattended run: printed, answered as Esc would.
class PrintedMessageBoxes final : public ui::MessageBoxBackend {
  public:
    int Show(const ui::MessageBoxRequest& request) override {
        std::fprintf(stderr, "vantor: a message box was shown: %s\n", request.text.c_str());
        shown = true;
        return ui::MessageBoxEscapeAnswer(request.type);
    }
    bool shown = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--dde") {
        if (argc != 3) {
            std::fprintf(stderr, "usage: vantor --dde STRING\n");
            return app::kDdeExitNoProgram;
        }
        return app::SendDdeFromCommandLine(argv[2]);
    }
    CatchSignals();
    QApplication application(argc, argv);
    QApplication::setApplicationName(kTitle);
    if (QGuiApplication::platformName() == "offscreen")
        previousMessageHandler = qInstallMessageHandler(DropSizeHintNotices);
    ui::qt::Install();
    if (!ui::qt::InstallJapaneseQtTexts())
        std::fprintf(stderr, "vantor: Qt's Japanese texts are not installed\n");
    ShowMessagesInBoxes();
    QuitOnSignals(&application);

    std::vector<std::string> args;
    for (const QString& arg : QCoreApplication::arguments().mid(1))
        args.push_back(arg.toStdString());

    // A picture is always of this start's own window.
    {
        app::CVantorCommandLineInfo line;
        if (line.Parse(args) && line.m_strScreenshot.empty()) {
            if (const auto answer = app::ForwardToRunningProgram(line)) return *answer;
        }
    }

    app::CVantorApp theApp;
    // The dialogs' views and pictures, the help pages next to the program and
    // the file dialogs' default folder from the general settings.
    InstallQtDialogs();
    app::qt::RegisterFindDialogViews();
    ssqt::InstallSpreadsheetViews();
    formqt::InstallPropertySheetView();
    app::InstallOutputViews();
    InstallCommandDialogViews();
    InstallFormDialogViews();
    InstallDatabaseDialogViews();
    app::InstallOptionsViews();
    formctl::qt::InstallFormControlViews();
    app::InstallStartDialogView();
    app::InstallMacroViews();
    app::InstallMacroFileInspector();
    AddProgramPictures();
    ui::SetHelpFolder((GetModuleFolder() / "help").string());
    SetDefaultFolderSource([&theApp] { return theApp.general.GetDefaultFolder(); });

    // Unattended from the start: a box the view's creation or the opening
    // of a file would show is printed.
    auto printed = std::make_shared<PrintedMessageBoxes>();
    if (std::find(args.begin(), args.end(), "--screenshot") != args.end())
        ui::SetMessageBoxBackend(printed);

    app::qt::ProgramWindows windows;
    std::string error;
    const BOOL started = theApp.InitInstance(
        args, app::SW_SHOWNORMAL, app::qt::ProgramWindowFactory(theApp, app::AppProfile(), windows),
        &error);
    if (!started) {
        std::fprintf(stderr, "vantor: %s\n", error.empty() ? "start-up failed" : error.c_str());
        return 1;
    }
    QMainWindow* mainWindow = windows.MainWindow();
    std::unique_ptr<app::CVantorView>& view = windows.view;

    int result = 0;
    const std::string& screenshot = theApp.CommandLine().m_strScreenshot;
    std::unique_ptr<app::qt::ProgramDde> dde;
    if (screenshot.empty() && view) {
        dde = std::make_unique<app::qt::ProgramDde>(theApp, windows);
        dde->Listen();
    }
    // --run: the current command runs once the event loop runs; a picture
    // waits for its end.
    bool runPending = theApp.CommandLine().m_bRun && view;
    if (runPending) {
        QTimer::singleShot(0, &application, [&] {
            if (view->CanRunQuery()) view->Execute(app::ID_RUN_QUERY);
            runPending = false;
        });
    }
    if (!screenshot.empty()) {
        // Polls until the window is on the screen and painted, then writes
        // the picture and ends.
        auto* timer = new QTimer(&application);
        QObject::connect(timer, &QTimer::timeout, [&, timer, tries = 0, shown = 0]() mutable {
            QWindow* handle = mainWindow->windowHandle();
            const bool running = runPending || (view && view->IsFetching());
            if (handle && handle->isExposed() && !running) ++shown;
            // One more tick after the exposure lets the first paint finish;
            // a run may take its time.
            ++tries;
            if (running && tries < 36000) return;
            if (shown < 2 && tries < 100) return;
            timer->stop();
            if (printed->shown) result = 1;
            if (!WriteScreenshot(mainWindow, QString::fromStdString(screenshot))) {
                std::fprintf(stderr, "vantor: the picture could not be written to %s\n",
                             screenshot.c_str());
                result = 1;
            }
            QCoreApplication::quit();
        });
        timer->start(100);
    }
    const int loop = quitRequested ? 0 : application.exec();
    dde.reset();
    app::qt::CloseProgramView(theApp, windows);
    const int exit = theApp.ExitInstance();
    return result ? result : loop ? loop : exit;
}
