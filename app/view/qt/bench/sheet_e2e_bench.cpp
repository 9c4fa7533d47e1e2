// The run to the spreadsheet where users wait, end to end: `vantor big.kqf
// --run` (offscreen, ended by --screenshot once the run is over) reads a
// million rows of ten columns from a SQLite file into a new book, which the
// program saves in the documents folder for want of a display; beside it the
// same run into a CSV file. Whole processes, alternated, each timed from its
// start to its exit (start-up, logon and the picture included), with their
// peak resident memory from wait4. Run by hand in a Release build:
//
//   build/release/app/view/qt/spreadsheet_e2e_bench [rows] [runs]
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/settings/output.h"
#include "app/settings/records.h"
#include "bigcommand.h"
#include "bigtable.h"
#include "settings/registry.h"
#include "testsupport/scopedenv.h"
#include "testsupport/settingsfolders.h"

namespace {

namespace fs = std::filesystem;
using namespace bigtable;

enum class Destination { Sheet, Csv };

// The destination the program's stored settings name.
void StoreDestination(Destination to, const fs::path& csv) {
    app::CProfile profile;
    app::COutputData output(profile);
    output.Load();
    output.appShowColumnName = TRUE;
    output.fileShowColumnName = TRUE;
    output.fileAppend = FALSE;
    if (to == Destination::Sheet) {
        output.kind = app::kOutputApplication;
        output.app = app::kApplicationExcel;
    } else {
        output.kind = app::kOutputFile;
        output.file = 0;  // CSV
        output.fileName = csv.string();
    }
    output.Save();
    if (!profile.Flush()) Fail("the settings were not written");
}

// The command file whose one command sends its rows there: `--run` runs
// the command to its own destination.
std::string MakeCommands(Destination to, const fs::path& db, const fs::path& csv) {
    return viewbench::MakeCommandFile(db, to == Destination::Sheet ? "big_sheet" : "big_csv",
                                      [&](IOutputInfo* info) {
                                          info->put_ColumnName(TRUE);
                                          if (to == Destination::Sheet) {
                                              info->put_Kind(OUTPUT_APPLICATION);
                                              info->put_Detail(APPLICATION_EXCEL);
                                          } else {
                                              info->put_Kind(OUTPUT_FILE);
                                              info->put_Detail(FILE_CSV_1);
                                              info->put_FileName(BSTR(csv.string()));
                                              info->put_Append(FALSE);
                                          }
                                      });
}

// One run of the program; the file it wrote and its size.
Run RunProgram(Destination to, const std::string& commands, const fs::path& folder,
               const fs::path& documents, const fs::path& csv, long* bytes) {
    StoreDestination(to, csv);
    std::error_code ec;
    fs::remove_all(documents, ec);
    fs::remove(csv, ec);
    rusage usage{};
    const std::string picture = (folder / "vantor.png").string();
    const auto start = Clock::now();
    const int exit = Spawn({VANTOR_PROGRAM, commands, "--run", "--screenshot", picture},
                           (folder / "vantor.out").c_str(), &usage);
    Run run{SecondsSince(start), usage.ru_maxrss, 0};
    fs::path written = csv;
    if (to == Destination::Sheet) {
        // The book is told of in a message box, which --screenshot answers
        // and reports with 1.
        written.clear();
        for (const auto& e : fs::directory_iterator(documents, ec)) written = e.path();
        if (exit != 1 || written.extension() != ".xlsx") Fail("no book was saved");
    } else if (exit != 0) {
        Fail("the CSV run failed");
    }
    *bytes = static_cast<long>(fs::file_size(written, ec));
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("ODBCSYSINI", VANTOR_ODBC_SYSINI, 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;

    const fs::path db = MakeDatabase("sheete2e", rows);
    const fs::path folder = db.parent_path();
    testsupport::SettingsFolders settings;
    testsupport::ScopedEnv env;
    env.Set("HOME", folder.c_str());
    env.Set("XDG_CONFIG_HOME", (folder / "config").c_str());
    env.Set("DISPLAY", nullptr);
    env.Set("WAYLAND_DISPLAY", nullptr);
    RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                 fs::path(VANTOR_QORAPID).parent_path().string());
    const fs::path documents = folder / "Documents";
    const fs::path csv = folder / "big.csv";
    std::string sheetCommands, csvCommands;
    {
        QApplication application(argc, argv);
        sheetCommands = MakeCommands(Destination::Sheet, db, csv);
        csvCommands = MakeCommands(Destination::Csv, db, csv);
        app::CProfile profile;
        viewbench::StoreSettings(profile, db);
    }

    std::vector<double> sheetSeconds, csvSeconds, sheetKb, csvKb;
    long sheetBytes = 0, csvBytes = 0;
    for (int i = 0; i < runs; ++i) {
        const Run sheet =
            RunProgram(Destination::Sheet, sheetCommands, folder, documents, csv, &sheetBytes);
        const Run text =
            RunProgram(Destination::Csv, csvCommands, folder, documents, csv, &csvBytes);
        sheetSeconds.push_back(sheet.seconds);
        sheetKb.push_back(static_cast<double>(sheet.peakKb));
        csvSeconds.push_back(text.seconds);
        csvKb.push_back(static_cast<double>(text.peakKb));
        std::printf("run %d: spreadsheet %.2f s %ld KiB, CSV %.2f s %ld KiB\n", i + 1,
                    sheet.seconds, sheet.peakKb, text.seconds, text.peakKb);
    }
    std::printf("%ld rows, medians of %d runs\n", rows, runs);
    std::printf("vantor --run to the spreadsheet: %.2f s, peak %.0f MiB, book %.1f MB\n",
                Median(sheetSeconds), Median(sheetKb) / 1024, sheetBytes / 1e6);
    std::printf("vantor --run to CSV:             %.2f s, peak %.0f MiB, file %.1f MB\n",
                Median(csvSeconds), Median(csvKb) / 1024, csvBytes / 1e6);
    fs::remove_all(folder);
    return 0;
}
