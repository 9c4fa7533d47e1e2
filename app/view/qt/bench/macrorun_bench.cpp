// Menu macros where users wait, in the program's windows made as `vantor`
// makes them (offscreen), on SQLite files of the rows of ten columns the
// large-result benchmarks share:
// - a file of 50 macros opened for running until its menu is on screen
//   (medians of the runs, in one process);
// - a silent file of 20 macros, each writing 50,000 rows to a CSV file of
//   its own, run as `vantor file.vmq` runs it (the program starts, logs on,
//   runs every macro and ends), beside the control writing the same
//   1,000,000 rows to one CSV file in one run (designer_output_bench's
//   child); each side a whole process, paired and alternated.
// Run by hand in a Release build:
//
//   build/release/app/view/qt/app_macro_run_bench [rows per macro] [runs]
#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "app/macro/macrofile.h"
#include "app/macro/macroselect.h"
#include "app/macro/macroviews.h"
#include "app/settings/records.h"
#include "app/startup/servers.h"
#include "app/view/qt/programwindows.h"
#include "bigcommand.h"
#include "bigtable.h"
#include "com/classtable.h"
#include "connectedcontrol.h"
#include "core/columninfo.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/outputinfo.h"
#include "core/tableinfo.h"
#include "dialogs/pictures.h"
#include "dialogs/qtviews.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"
#include "ui/msgbox.h"
#include "ui/qt/qt.h"

namespace {

using namespace bigtable;

constexpr int kMenuMacros = 50;
constexpr int kSilentMacros = 20;

// Adds a command over the table's ten columns, writing a CSV file when one
// is named.
ComPtr<ICommandInfo> AddCommand(ICommandFile& file, const std::string& name,
                                const std::string& csv) {
    ComPtr<IDispatch> made;
    file.NewCommand(made.put());
    auto command = made.As<ICommandInfo>();
    command->put_CommandName(BSTR(name));
    viewbench::AddBigTable(command.get());
    if (!csv.empty()) {
        ComPtr<IOutputInfo> output;
        command->get_OutputInfo(output.put());
        output->put_Kind(OUTPUT_FILE);
        output->put_Detail(static_cast<OUTPUT_KIND>(0));
        output->put_FileName(BSTR(csv));
        output->put_ColumnName(TRUE);
    }
    LONG ok = FALSE;
    file.AddCommand(command.get(), &ok);
    if (!ok) Fail("a command was refused");
    return command;
}

// The command file (one command per silent macro, each writing its own
// CSV), the silent macro file and the menu file of 50 macros.
struct Files {
    std::string commands, silent, menu;
    std::vector<std::string> csvs;
};

Files MakeFiles(const std::filesystem::path& db) {
    Files f;
    const std::filesystem::path folder = db.parent_path();
    auto c = MakeComObject<designer::CVantorCtrl>();
    c->put_DispMessage(FALSE);
    if (FAILED(c->Initialize(designer::Neighbours{}))) Fail("no control");
    c->put_DBKind(DB_ODBC);
    c->put_AutoLoginServer(BSTR(Plain(db)));
    LONG ok = FALSE;
    c->Connect(FALSE, &ok);
    if (!ok) Fail("connect failed");
    c->NewCommandFile(&ok);
    BSTR empty;
    c->GetCommandName(0, &empty);
    ComPtr<ICommandFile> file;
    c->GetCommandFilePtr(&file);
    std::vector<ComPtr<ICommandInfo>> commands;
    for (int i = 0; i < kSilentMacros; ++i) {
        f.csvs.push_back((folder / ("macro" + std::to_string(i) + ".csv")).string());
        commands.push_back(AddCommand(*file, "big" + std::to_string(i), f.csvs.back()));
    }
    c->DeleteCommand(empty, &ok);
    f.commands = (folder / "big.kqf").string();
    c->SaveCommandFile(BSTR(f.commands), &ok);
    if (!ok) Fail("the command file was not saved");
    c->put_MemoryServer(BSTR(Plain(db)));

    app::CMacroFile silent;
    if (!silent.NewMacroFile(*c)) Fail("no macro file");
    for (int i = 0; i < kSilentMacros; ++i)
        silent.AddMacro("出力" + std::to_string(i), commands[static_cast<std::size_t>(i)].get(), 0);
    silent.SetAutoLogon(1);
    silent.SetExecMode(1);
    silent.SetTerminate(1);
    f.silent = (folder / "silent.vmq").string();
    if (!silent.Save(f.silent)) Fail("the silent file was not saved");

    app::CMacroFile menu;
    if (!menu.NewMacroFile(*c)) Fail("no macro file");
    for (int i = 0; i < kMenuMacros; ++i)
        menu.AddMacro("メニュー" + std::to_string(i), commands[0].get(), 0);
    menu.SetAutoLogon(1);
    menu.SetHorzArrange(5);
    menu.SetVertArrange(10);
    f.menu = (folder / "menu.vmq").string();
    if (!menu.Save(f.menu)) Fail("the menu file was not saved");
    c->Disconnect(&ok);
    return f;
}

void Prepare() {
    RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                 std::filesystem::path(VANTOR_QORAPID).parent_path().string());
    ui::qt::Install();
    InstallQtDialogs();
    AddProgramPictures();
    app::InstallMacroViews();
    if (!app::RegisterWebDocumentClass()) Fail("the macro file's document is not registered");
    ui::SetMessageBoxBackend(std::make_shared<viewbench::FailingMessageBoxes>());
}

// The child: `vantor silent.vmq`, until the file ends the program.
int Silent(int argc, char** argv, const std::string& db, const std::string& macro) {
    testsupport::SettingsFolders settings;
    QApplication application(argc, argv);
    Prepare();
    app::CProfile profile;
    viewbench::StoreSettings(profile, db);
    app::CVantorApp theApp(profile);
    app::qt::ProgramWindows windows;
    if (!theApp.InitInstance({macro}, app::SW_SHOWNORMAL,
                             app::qt::ClassicWindowFactory(theApp, profile, windows)) ||
        !windows.view) {
        Fail("the program did not start on the macro file");
    }
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!windows.host->Window()->isVisible()) loop.quit();
    });
    watch.start(1);
    loop.exec();
    app::qt::CloseProgramView(theApp, windows);
    theApp.ExitInstance();
    return 0;
}

// The child: the control alone writing the rows to one CSV file.
int Export(const std::string& db, const std::string& csv) {
    ConnectedControl control(Plain(db));
    ComPtr<IOutputInfo> output = ConnectedControl::NewOutput();
    output->put_Kind(OUTPUT_KIND(2));
    output->put_Detail(OUTPUT_KIND(0));
    output->put_FileName(BSTR(csv));
    control.Run(output.get());
    return 0;
}

long Lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return static_cast<long>(
        std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

}  // namespace

int main(int argc, char** argv) {
    setenv("ODBCSYSINI", VANTOR_ODBC_SYSINI, 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc == 4 && std::strcmp(argv[1], "--silent") == 0)
        return Silent(argc, argv, argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "--export") == 0) return Export(argv[2], argv[3]);
    const long rows = argc > 1 ? std::atol(argv[1]) : 50000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::string self = Self();

    const std::filesystem::path db = MakeDatabase("macrobench", rows);
    const std::filesystem::path whole = MakeDatabase("macrobench-all", rows * kSilentMacros);
    std::vector<double> menus;
    Files files;
    {
        testsupport::SettingsFolders settings;
        QApplication application(argc, argv);
        Prepare();
        files = MakeFiles(db);
        app::CProfile profile;
        viewbench::StoreSettings(profile, db);
        app::CVantorApp theApp(profile);
        app::qt::ProgramWindows windows;
        if (!theApp.InitInstance({files.commands}, app::SW_SHOWNORMAL,
                                 app::qt::ClassicWindowFactory(theApp, profile, windows)) ||
            !windows.view || !windows.view->IsControlConnected()) {
            Fail("the program did not start on the command file");
        }
        app::CVantorView& view = *windows.view;
        for (int i = 0; i < runs; ++i) {
            std::optional<double> shown;
            Clock::time_point start;
            // The menu comes up as a modal window: timed when it is on
            // screen, then closed, which closes the macro file.
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (!shown && modal && modal->isVisible() &&
                    modal->objectName() == QString::number(app::IDD_MACRO_SELECT)) {
                    shown = SecondsSince(start);
                    QTimer::singleShot(0, modal, [modal] { modal->close(); });
                }
            });
            watch.start(0);
            start = Clock::now();
            if (!view.OpenFileByPath(files.menu, false, false)) Fail("the menu file did not open");
            QEventLoop loop;
            QTimer done;
            QObject::connect(&done, &QTimer::timeout, [&] {
                if (shown && !view.IsMacroRunning()) loop.quit();
            });
            done.start(1);
            loop.exec();
            menus.push_back(*shown);
        }
        app::qt::CloseProgramView(theApp, windows);
        theApp.ExitInstance();
    }

    std::printf("Menu macros, SQLite, medians of %d runs (load %s)\n", runs, LoadAverage().c_str());
    std::printf("  a file of %d macros opened for running until its menu is on screen: %.1f ms\n",
                kMenuMacros, Median(menus) * 1000);
    std::fflush(stdout);
    const std::string one = (whole.parent_path() / "all.csv").string();
    char title[160];
    std::snprintf(title, sizeof title,
                  "silent file of %d macros x %ld rows, each to its own CSV, whole program",
                  kSilentMacros, rows);
    Compare(
        title, "one run", runs,
        [&] {
            return Process({self, "--silent", db.string(), files.silent}, "/dev/null");
        },
        [&] {
            return Process({self, "--export", whole.string(), one}, "/dev/null");
        });
    long written = 0;
    for (const std::string& csv : files.csvs) written += Lines(csv) - 1;
    std::printf("  rows written: the macros %ld, the one run %ld\n", written, Lines(one) - 1);
    std::filesystem::remove_all(db.parent_path());
    std::filesystem::remove_all(whole.parent_path());
    return 0;
}
