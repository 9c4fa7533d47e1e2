// The form-design screen where users wait, in the program's windows as
// `vantor` makes them (offscreen): entering the screen on a registered form
// of 500 elements until the form's first paint, and one pass of the frame's
// update handlers over its bars with every element selected, beside the same
// pass on the main screen. Medians; run by hand in a Release build:
//
//   build/release/app/view/qt/app_formscreen_bench [elements] [runs]
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "app/frame/frameinterface.h"
#include "app/settings/records.h"
#include "app/view/qt/programwindows.h"
#include "bigcommand.h"
#include "bigtable.h"
#include "com/controlwindow.h"
#include "dialogs/pictures.h"
#include "dialogs/qtviews.h"
#include "form/control.h"
#include "formctl/formctrl.h"
#include "formprogram.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"
#include "ui/msgbox.h"
#include "ui/qt/qt.h"

namespace {

using namespace bigtable;

constexpr char kCommand[] = "big";

// The first paint of the form control's window or of anything inside it.
class FirstPaint final : public QObject {
  public:
    QWidget* form = nullptr;
    bool painted = false;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !painted && form) {
            auto* w = qobject_cast<QWidget*>(o);
            painted = w && (w == form || form->isAncestorOf(w));
        }
        return false;
    }
};

double Micro(Clock::time_point start) {
    return SecondsSince(start) * 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("ODBCSYSINI", VANTOR_ODBC_SYSINI, 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int elements = argc > 1 ? std::atoi(argv[1]) : 500;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 9;
    testsupport::SettingsFolders settings;
    RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                 std::filesystem::path(VANTOR_QORAPID).parent_path().string());
    const std::filesystem::path db = MakeDatabase("formscreenbench", 10);

    QApplication application(argc, argv);
    ui::qt::Install();
    InstallQtDialogs();
    AddProgramPictures();
    ui::SetMessageBoxBackend(std::make_shared<viewbench::FailingMessageBoxes>());

    const std::string file = viewbench::MakeCommandFile(db, kCommand);
    app::CProfile profile;
    viewbench::StoreSettings(profile, db);

    std::vector<double> enter, formPass, mainPass;
    {
        app::CVantorApp theApp(profile);
        app::qt::ProgramWindows windows;
        if (!theApp.InitInstance({file}, app::SW_SHOWNORMAL,
                                 app::qt::ClassicWindowFactory(theApp, profile, windows)) ||
            !windows.view || !windows.view->IsControlConnected()) {
            Fail("the program did not start on the file");
        }
        windows.host->Window()->resize(1200, 800);
        app::CVantorView& view = *windows.view;
        designer::CVantorCtrl& ctrl = *view.control();
        if (!view.SelectCommand(kCommand, false)) Fail("no command");

        // The form: generated for the command, filled with labels up to the
        // element count, registered.
        if (!view.Execute(app::ID_EDIT_FORM)) Fail("no form screen");
        CVantorFormCtrl* form = programtest::HostedForm(ctrl);
        if (!form || ctrl.NewForm(BSTR(kCommand)) != S_OK) Fail("no new form");
        while (form->Canvas().GetObjectCount() < elements) {
            if (ctrl.InsertFormObject(1) != S_OK) Fail("an element was refused");
        }
        if (ctrl.RegisterForm() != S_OK) Fail("the form was not registered");
        const std::string name = form->GetEditFormName();
        view.Execute(app::ID_HOME);
        QApplication::processEvents();

        FirstPaint paint;
        application.installEventFilter(&paint);
        for (int i = 0; i < runs; ++i) {
            paint.painted = false;
            const auto start = Clock::now();
            view.Execute(app::ID_EDIT_FORM);
            paint.form = ui::qt::ClientWidget(form);
            ctrl.neighbours().form.FormOpen(BSTR(kCommand), BSTR(name));
            while (!paint.painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            enter.push_back(SecondsSince(start) * 1000);
            if (form->Canvas().GetObjectCount() != elements) Fail("the form lost elements");
            if (i + 1 < runs) view.Execute(app::ID_HOME);
            QApplication::processEvents();
        }
        application.removeEventFilter(&paint);

        // One pass of the bars' update handlers: every element selected on
        // the form screen, then on the main screen.
        view.Execute(app::ID_EDIT_SELECT_ALL);
        auto passes = [&](std::vector<double>& out) {
            for (int i = 0; i < 50 * runs; ++i) {
                const auto start = Clock::now();
                windows.host->UpdateButtons();
                out.push_back(Micro(start));
            }
        };
        passes(formPass);
        view.Execute(app::ID_HOME);
        if (theApp.GetFrameInterface()->GetScreen() != app::SCREEN_MAIN) Fail("not home");
        QApplication::processEvents();
        passes(mainPass);

        app::qt::CloseProgramView(theApp, windows);
        theApp.ExitInstance();
    }
    std::printf("form of %d elements, medians of %d runs (load %s)\n", elements, runs,
                LoadAverage().c_str());
    std::printf("  entering the form screen on the form until its first paint: %.1f ms\n",
                Median(enter));
    std::printf(
        "  one pass of the bars' update handlers: form screen %.1f us, main screen %.1f us\n",
        Median(formPass), Median(mainPass));
    std::filesystem::remove_all(db.parent_path());
    return 0;
}
