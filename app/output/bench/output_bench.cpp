// The output dialogs' cost: the time from DoModal to the dialog shown on Qt
// (offscreen) for the detail dialog and the two export dialogs with 200
// registered user applications, medians; then a million rows of ten columns
// exported to a CSV file through the export dialog and the control on the
// SQLite ODBC driver, beside `sqlite3 -csv -header` writing the same query
// (as designer_output_bench does without the dialog). Run by hand in a
// Release build:
//
//   QT_QPA_PLATFORM=offscreen build/release/app/output/app_output_bench [rows] [pairs]
#include <QApplication>
#include <QTimer>
#include <cstring>
#include <filesystem>

#include "app/output/exportdlgs.h"
#include "app/output/outputdlgs.h"
#include "app/output/outputviews.h"
#include "bigtable.h"
#include "connectedcontrol.h"
#include "dialogs/qtviews.h"
#include "testsupport/settingsfolders.h"

namespace {

using namespace bigtable;

// Answers the export dialog as a user would: CSV, the file, OK.
class AnsweringRunner : public DialogRunner {
  public:
    explicit AnsweringRunner(std::string file) : file_(std::move(file)) {}
    void Run(CQorModal& dialog) override {
        dialog.OnInitDialog();
        dialog.OnItemClicked(app::IDC_OUT_CSV);
        dialog.OnItemText(app::IDC_OUT_FILE_NAME, file_);
        dialog.OnOK();
    }

  private:
    std::string file_;
};

// The child: the export dialog fills the object, the control writes it.
int Export(const std::string& server, const std::string& csv) {
    ConnectedControl control(server);
    ComPtr<IOutputInfo> output = ConnectedControl::NewOutput();
    SetDialogRunner(std::make_shared<AnsweringRunner>(csv));
    app::CExportFileDlg dialog(control.get(), output.get(), FALSE, TRUE);
    if (dialog.DoModal() != IDOK) Fail("the dialog refused the file");
    control.Run(output.get());
    return 0;
}

// Milliseconds from DoModal to the dialog on the screen, median of runs.
template <class Make>
double OpenToShown(int runs, Make make) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        auto dialog = make();
        Clock::time_point start;
        QTimer::singleShot(0, [&] {
            times.push_back(SecondsSince(start) * 1000.0);
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        start = Clock::now();
        dialog->DoModal();
    }
    return Median(times);
}

void Dialogs(int runs) {
    testsupport::SettingsFolders folders;
    app::CUserAppArray apps;
    for (int i = 0; i < 200; ++i)
        apps.apps.push_back(std::make_unique<app::CUserApp>("アプリケーション" + std::to_string(i),
                                                            "/usr/bin/true", i % 5));
    apps.SaveToProfile();
    InstallQtDialogs();
    app::InstallOutputViews();
    auto control = MakeComObject<designer::CVantorCtrl>();
    control->Initialize(designer::Neighbours{});
    app::COutputInfo record;
    ComPtr<IOutputInfo> info;
    CoCreateInstance(CLSID_OutputInfo, &info);
    info->put_Detail(OUTPUT_KIND(app::kApplicationUser));
    std::printf("Open to shown, offscreen, 200 user applications, median of %d (load %s):\n", runs,
                LoadAverage().c_str());
    std::printf("  出力先の詳細          %.1f ms\n", OpenToShown(runs, [&] {
                    return std::make_unique<app::COutputDetailDlg>(nullptr, &record);
                }));
    std::printf("  アプリケーションへエクスポート %.1f ms\n", OpenToShown(runs, [&] {
                    return std::make_unique<app::CExportAppDlg>(control.get(), info.get(), TRUE,
                                                                TRUE);
                }));
    std::printf("  ファイルへエクスポート   %.1f ms\n", OpenToShown(runs, [&] {
                    return std::make_unique<app::CExportFileDlg>(control.get(), info.get(), TRUE,
                                                                 TRUE);
                }));
    SetDialogRunner(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("ODBCSYSINI", VANTOR_ODBC_SYSINI, 1);
    if (argc == 4 && std::strcmp(argv[1], "--export") == 0) return Export(argv[2], argv[3]);
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int pairs = argc > 2 ? std::atoi(argv[2]) : 5;
    {
        QApplication application(argc, argv);
        Dialogs(9);
    }
    const std::string self = Self();
    const std::filesystem::path db = MakeDatabase("vantor-app-output-bench", rows);
    const std::string ours = (db.parent_path() / "ours.csv").string();
    const std::string theirs = (db.parent_path() / "theirs.csv").string();
    Shell(db, "/dev/null");  // the page cache warmed
    Compare(
        "SQLite -> CSV file through the export dialog and the control", "sqlite3", pairs,
        [&] {
            return Process({self, "--export", Plain(db), ours}, "/dev/null");
        },
        [&] {
            return Process({VANTOR_SQLITE3, "-csv", "-header", db.string(), kQuery},
                           theirs.c_str());
        });
    std::filesystem::remove_all(db.parent_path());
    return 0;
}
