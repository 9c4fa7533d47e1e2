// The fetch on the user-interface thread (NoticeFetchCount 0) through the
// control, offscreen: rows per second of the whole run with the progress
// dialog, the busy state and the Qt pump, beside the same run with the Qt
// pump alone (no dialog, nothing disabled); and the time from a Cancel
// pressed in the progress dialog to the FetchEnd event. Medians of the
// repeats, the two runs alternating. Run by hand in a Release build:
//
//   build/release/designer/qt/dialogs/designer_progress_bench [rows] [repeats]
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

#include "bigtable.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "designer/qt/controldialogs.h"
#include "designer/vantorctrl.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"
#include "ui/qt/qt.h"

namespace {

using namespace bigtable;

// Records when FetchEnd arrived and its row count; rows stays -1 until a FetchEnd comes, which the
// cancel check in main reads as no end at all.
class EndTime final : public DVantorEventsIgnored {
  public:
    void FetchEnd(LONG, LONG count) override {
        at = Clock::now();
        rows = count;
    }
    Clock::time_point at;
    long rows = -1;
};

struct Control {
    QWidget top;
    QWidget* widget = new QWidget(&top);
    designer::qt::ControlDialogs dialogs{widget};
    ComPtr<designer::CVantorCtrl> ctrl = MakeComObject<designer::CVantorCtrl>();
    EndTime events;

    // Builds a shown top-level window and a control initialised with either the full set of Qt
    // neighbours or the message pump alone. It then opens an ODBC connection to server, sets one
    // user command running kQuery and subscribes events; Fail stops the bench on a refused step.
    Control(const std::string& server, long rows, bool withDialog) {
        auto* layout = new QVBoxLayout(&top);
        layout->addWidget(widget);
        top.resize(800, 600);
        top.show();
        ctrl->ResetState();
        designer::Neighbours n;
        if (withDialog) {
            dialogs.Fill(n);
        } else {
            // Without the dialog only the pump is set, so the run has no progress window and no
            // busy state.
            n.pump = &dialogs.pump;
        }
        if (FAILED(ctrl->Initialize(std::move(n)))) Fail("no control");
        ctrl->put_DBKind(DB_ODBC);
        ctrl->put_AutoLoginServer(BSTR(server));
        LONG ok = FALSE;
        ctrl->Connect(FALSE, &ok);
        if (!ok) Fail("connect failed");
        ComPtr<ICommandFile> file;
        ctrl->GetCommandFilePtr(&file);
        ComPtr<IDispatch> made;
        file->NewCommand(made.put());
        ComPtr<ICommandInfo> command = made.As<ICommandInfo>();
        command->put_CommandName(BSTR("big"));
        command->put_CommandKind(ZAN_COM_USER);
        command->put_UserSQL(BSTR(kQuery));
        ctrl->SetCommandInfoPtr(command.get());
        ctrl->put_NoticeFetchCount(0);
        // The limit sits one above the table's row count (200001 for 200000 rows); main then
        // requires FetchEnd to report exactly rows.
        ctrl->fetchLoop().SetRecordLimit(rows + 1);
        ctrl->Advise(&events);
    }
    ~Control() {
        ctrl->Unadvise(&events);
        LONG ok = FALSE;
        ctrl->Disconnect(&ok);
    }
    // The whole run, to its FetchEnd; seconds.
    double Run() {
        // Timed from just before the query to the moment FetchEnd was recorded in events, so the
        // result covers the delivery of every row, not just the return of ReQuerySQL.
        const auto start = Clock::now();
        LONG ok = FALSE;
        ctrl->ReQuerySQL(FALSE, &ok);
        ctrl->fetchLoop().DeliverAll();
        if (!ok) Fail("the run was refused");
        return std::chrono::duration<double>(events.at - start).count();
    }
};

// The visible top-level window whose object name is "177", cast to a dialog; null until such a
// window shows.
QDialog* ProgressWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "177" && w->isVisible()) return qobject_cast<QDialog*>(w);
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("ODBCSYSINI", VANTOR_ODBC_SYSINI, 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::qt::Install();
    testsupport::SettingsFolders settings;
    RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                 std::filesystem::path(VANTOR_QORAPID).parent_path().string());
    // Defaults: 200000 rows and 5 repeats.
    const long rows = argc > 1 ? std::atol(argv[1]) : 200000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::filesystem::path db = MakeDatabase("progressbench", rows);
    const std::string server = Plain(db);

    std::vector<double> with, without, cancel;
    for (int i = 0; i < repeats; ++i) {
        // Each repeat runs both variants, alternating which goes first: repeat 0 runs with the
        // dialog and then without, repeat 1 without and then with.
        for (const bool dialog : {i % 2 == 0, i % 2 != 0}) {
            Control c(server, rows, dialog);
            const double s = c.Run();
            if (c.events.rows != rows) Fail("the run did not fetch every row");
            (dialog ? with : without).push_back(static_cast<double>(rows) / s);
        }
        // A Cancel pressed halfway through the rows.
        Control c(server, rows, true);
        // passes counts timer ticks that find the progress window visible; the click falls on tick
        // rows / 2, e.g. the 100000th tick for 200000 rows.
        int passes = 0;
        Clock::time_point pressed;
        QTimer presser;
        // A zero interval fires on each pass of the event loop that the run pumps.
        presser.setInterval(0);
        QObject::connect(&presser, &QTimer::timeout, [&] {
            QDialog* progress = ProgressWindow();
            if (!progress || ++passes != rows / 2) return;
            pressed = Clock::now();
            progress->findChild<QPushButton*>("2")->click();
        });
        presser.start();
        c.Run();
        presser.stop();
        // A count of -1 means no FetchEnd came; a count of rows or more means the cancel let the
        // run finish.
        if (c.events.rows < 0 || c.events.rows >= rows) Fail("the cancel did not stop the run");
        cancel.push_back(std::chrono::duration<double, std::milli>(c.events.at - pressed).count());
    }
    std::printf("UI-thread fetch of %ld rows through the control, offscreen (load %s)\n", rows,
                LoadAverage().c_str());
    std::printf("  with the progress dialog, busy state and Qt pump: %.0f rows/s (median of %d)\n",
                Median(with), repeats);
    std::printf("  with the Qt pump alone:                           %.0f rows/s (median of %d)\n",
                Median(without), repeats);
    std::printf("  Cancel pressed to FetchEnd: %.3f ms (median of %d)\n", Median(cancel), repeats);
    // Removes the folder holding the generated database.
    std::filesystem::remove_all(db.parent_path());
    return 0;
}
