// The program's run where users wait: the program's windows made as `vantor`
// makes them (offscreen), opened on a command file whose user-SQL command
// reads a million rows of ten columns from a SQLite file, and the run
// command as --run gives it. Measured from the command: the first rows
// painted in the grid, the view's FetchEnd, and the longest stall of the
// event loop meanwhile (the longest gap of a 1 ms timer). Beside it
// `sqlite3 -csv` writes the same query to /dev/null as a process of its own.
// Then, on the record screen of those rows, the last record, the jump to
// record 999,999, a find that misses every cell and replace all in one
// column, each through the view's command and its dialog, beside the result
// set's own find and replace over the same rows. The record limit of a run (999999) is raised so
// that both read every row. Run by hand in a Release build:
//
//   build/release/app/view/qt/app_view_run_bench [rows] [runs]
#include <QApplication>
#include <QEventLoop>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTimer>
#include <cstring>
#include <optional>

#include "app/settings/records.h"
#include "app/view/finddlgs.h"
#include "app/view/qt/programwindows.h"
#include "bigcommand.h"
#include "bigtable.h"
#include "com/classtable.h"
#include "core/columninfo.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/querydata.h"
#include "core/tableinfo.h"
#include "core/vantordata.h"
#include "designerqt/ctlwidget.h"
#include "dialogs/pictures.h"
#include "dialogs/qtviews.h"
#include "settings/registry.h"
#include "sheet/sheetctrl.h"
#include "sheetqt/progress.h"
#include "testsupport/settingsfolders.h"
#include "ui/msgbox.h"
#include "ui/qt/qt.h"

namespace {

using namespace bigtable;

struct Measured {
    double firstPaint = 0;
    double fetchEnd = 0;
    double longestStall = 0;
    long rows = 0;
};

// Paints of the grid once it holds rows.
class PaintWatch final : public QObject {
  public:
    PaintWatch(CVantorSheetCtrl& grid, Clock::time_point& start) : grid_(grid), start_(start) {}
    std::optional<double> first;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !first && grid_.GetRowCount() > 0)
            first = SecondsSince(start_);
        return false;
    }

  private:
    CVantorSheetCtrl& grid_;
    Clock::time_point& start_;
};

Measured RunOnce(app::CVantorView& view, CVantorSheetCtrl& grid, PaintWatch& paints,
                 Clock::time_point& start) {
    QEventLoop loop;
    QTimer ticks;
    ticks.setInterval(1);
    double longest = 0;
    auto last = Clock::now();
    std::optional<double> ended;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        longest = std::max(longest, std::chrono::duration<double>(now - last).count());
        last = now;
        if (!ended && !view.IsFetching()) ended = SecondsSince(start);
        if (ended && paints.first) loop.quit();
    });
    paints.first.reset();
    view.Execute(app::ID_HOME);
    start = Clock::now();
    last = start;
    ticks.start();
    if (!view.Execute(app::ID_RUN_QUERY)) Fail("the run was refused");
    loop.exec();
    return {*paints.first, *ended, longest, grid.GetRowCount()};
}

// The record screen over the fetched rows, each step through the view's
// command as the user gives it, the dialogs answered by script; beside them
// the result set's own find and replace over the same rows.
struct RecordTimes {
    double last = 0;
    double jump = 0;
    double findMiss = 0;
    double replaceAll = 0;
    // When the replace's progress dialog came up, and how its bar moved.
    double progressShown = -1;
    int progressMoves = 0;
    double progressLongestGap = 0;
    double resultFindMiss = 0;
    double resultReplaceAll = 0;
};

constexpr char kMissing[] = "該当なしの文字列";

RecordTimes RecordScreen(app::CVantorView& view, long rows) {
    RecordTimes t;
    auto boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    ui::SetMessageBoxBackend(boxes);
    auto script = std::make_shared<ScriptedDialogRunner>();
    SetDialogRunner(script);
    auto timed = [](auto step) {
        const auto start = Clock::now();
        step();
        return SecondsSince(start);
    };
    LONG position = -1;
    t.last = timed([&] { view.Execute(app::ID_RECORD_LAST); });
    view.control()->GetRecordPos(&position);
    if (position != rows - 1) Fail("the last record was not reached");
    // Record number 999,999 of a million.
    const std::string number = std::to_string(rows - 1);
    script->Script([&](CQorModal& m) {
        m.OnItemText(app::CRecordJumpDlg::IDC_NUMBER, number);
        t.jump = timed([&] { m.OnItemClicked(app::CRecordJumpDlg::IDC_JUMP); });
        m.OnItemClicked(IDCANCEL);
    });
    view.Execute(app::ID_RECORD_JUMP);
    view.control()->GetRecordPos(&position);
    if (position != rows - 2) Fail("the jump missed its record");
    script->Script([&](CQorModal& m) {
        m.OnItemText(app::CReplaceDlg::IDC_SEARCH, kMissing);
        t.findMiss = timed([&] { m.OnItemClicked(app::CReplaceDlg::IDC_FIND_NEXT); });
        m.OnItemClicked(IDCANCEL);
    });
    view.Execute(app::ID_EDIT_FIND);
    Clock::time_point replaceStart, lastMove;
    sheet::SetProgressDialogProbe([&](QProgressDialog& d) {
        t.progressShown = SecondsSince(replaceStart);
        lastMove = Clock::now();
        // The bar moves after a slice: how often, and the longest wait for
        // a move, which bounds how long Cancel waits.
        if (auto* bar = d.findChild<QProgressBar*>()) {
            QObject::connect(bar, &QProgressBar::valueChanged, [&] {
                ++t.progressMoves;
                t.progressLongestGap = std::max(t.progressLongestGap, SecondsSince(lastMove));
                lastMove = Clock::now();
            });
        }
    });
    script->Script([&](CQorModal& m) {
        m.OnItemText(app::CReplaceDlg::IDC_SEARCH, "メモ");
        m.OnItemText(app::CReplaceDlg::IDC_REPLACE, "メ干");
        replaceStart = Clock::now();
        t.replaceAll = timed([&] { m.OnItemClicked(app::CReplaceDlg::IDC_REPLACE_ALL); });
        m.OnItemClicked(IDCANCEL);
    });
    view.Execute(app::ID_EDIT_REPLACE);
    sheet::SetProgressDialogProbe(nullptr);
    if (boxes->Shown().size() != 2 || boxes->Shown().back().text != app::findtexts::kAllReplaced)
        Fail("find and replace did not end as they should");

    // The same over the result set alone, along columns from the first cell.
    ComPtr<IVantorData> data;
    view.control()->GetVantorDataPtr(&data);
    ComPtr<IDispatch> d;
    if (!data || FAILED(data->GetQueryData(d.put())) || !d) Fail("no result set");
    auto q = d.As<IQueryData>();
    LONG record = 0, column = 0, found = 0;
    t.resultFindMiss = timed([&] {
        q->FindString(BSTR(kMissing), 0, 0, 1, 0, rows - 1, 0, 9, &record, &column, &found);
    });
    if (found) Fail("the missing text was found");
    long replaced = 0;
    record = column = 0;
    t.resultReplaceAll = timed([&] {
        std::string text = "メ干";
        for (SHORT code = 1; code > 0;) {
            code = 0;
            q->ReplaceString(BSTR(text), BSTR("メモ"), 0, 0, 1, 0, rows - 1, 0, 9, &record, &column,
                             &code);
            if (code > 0) ++replaced;
            text.clear();
        }
    });
    if (replaced != rows) Fail("the result set did not replace every note");
    SetDialogRunner(nullptr);
    InstallQtDialogs();
    ui::SetMessageBoxBackend(std::make_shared<viewbench::FailingMessageBoxes>());
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("ODBCSYSINI", VANTOR_ODBC_SYSINI, 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    testsupport::SettingsFolders settings;
    RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                 std::filesystem::path(VANTOR_QORAPID).parent_path().string());
    const std::filesystem::path db = MakeDatabase("viewbench", rows);

    QApplication application(argc, argv);
    ui::qt::Install();
    InstallQtDialogs();
    AddProgramPictures();
    // Nobody answers here: a message box or a dialog ends the benchmark.
    ui::SetMessageBoxBackend(std::make_shared<viewbench::FailingMessageBoxes>());
    QTimer dialogs;
    QObject::connect(&dialogs, &QTimer::timeout, [] {
        // Only the progress dialog of a long replace may come up.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && !qobject_cast<QProgressDialog*>(modal)) Fail("a dialog came up");
    });
    dialogs.start(50);

    const std::string file = viewbench::MakeCommandFile(db, "big");
    app::CProfile profile;
    viewbench::StoreSettings(profile, db);

    std::vector<double> paints, ends, stalls;
    RecordTimes record;
    {
        app::CVantorApp theApp(profile);
        app::qt::ProgramWindows windows;
        if (!theApp.InitInstance({file}, app::SW_SHOWNORMAL,
                                 app::qt::ClassicWindowFactory(theApp, profile, windows)) ||
            !windows.view || !windows.view->IsControlConnected()) {
            Fail("the program did not start on the file");
        }
        app::CVantorView& view = *windows.view;
        view.control()->fetchLoop().SetRecordLimit(rows + 1);
        CVantorSheetCtrl& grid = *windows.pane->ControlWidget()->Window()->Grid();
        Clock::time_point start;
        PaintWatch watch(grid, start);
        ui::qt::ClientWidget(&grid)->installEventFilter(&watch);
        for (int i = 0; i < runs; ++i) {
            const Measured m = RunOnce(view, grid, watch, start);
            if (m.rows != rows) Fail("the run did not fetch every row");
            paints.push_back(m.firstPaint);
            ends.push_back(m.fetchEnd);
            stalls.push_back(m.longestStall);
        }
        ui::qt::ClientWidget(&grid)->removeEventFilter(&watch);
        record = RecordScreen(view, rows);
        app::qt::CloseProgramView(theApp, windows);
        theApp.ExitInstance();
    }
    std::vector<double> shells;
    for (int i = 0; i < runs; ++i) shells.push_back(Shell(db, "/dev/null").seconds);

    std::printf("%ld rows x 10 columns from SQLite, medians of %d runs (load %s)\n", rows, runs,
                LoadAverage().c_str());
    std::printf(
        "  the program's run: first rows painted %.3f s, FetchEnd %.3f s, "
        "longest event-loop stall %.1f ms\n",
        Median(paints), Median(ends), Median(stalls) * 1000);
    std::printf("  sqlite3 -csv to /dev/null (whole process): %.3f s\n", Median(shells));
    std::printf(
        "  the record screen: last record %.3f s, jump to %ld %.3f s, a find missing every "
        "cell %.3f s, replace all (%ld cells) %.3f s\n",
        record.last, rows - 1, record.jump, record.findMiss, rows, record.replaceAll);
    std::printf(
        "  replace all's progress dialog: shown after %.3f s, its bar moved %d times, "
        "longest wait between moves %.0f ms\n",
        record.progressShown, record.progressMoves, record.progressLongestGap * 1000);
    std::printf("  the result set alone: the missing find %.3f s, replace all %.3f s\n",
                record.resultFindMiss, record.resultReplaceAll);
    std::filesystem::remove_all(db.parent_path());
    return 0;
}
