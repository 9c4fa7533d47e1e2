// The command-file dialog opening on a folder of 10,000 files until its list
// is filled, beside a plain non-native Qt file dialog on the same folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "dialogs/filedlgs.h"
#include "testsupport/tempfolder.h"
#include "ui/qt/qt.h"

namespace {

constexpr int kFiles = 10000;

// Built on the first call only and kept for the whole process, so both benchmarks read the same
// 10,000 files.
const testsupport::TempFolder& Folder() {
    static const testsupport::TempFolder* folder = [] {
        auto* f = new testsupport::TempFolder;
        for (int i = 0; i < kFiles; ++i)
            std::ofstream(*f / ("command" + std::to_string(i) + ".kqf"));
        return f;
    }();
    return *folder;
}

// Waits, inside the shown dialog, until its list holds every file, then
// closes it.
void CloseWhenFilled() {
    // Held by a shared pointer so that the lambda can hand a copy of itself to each new timer.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [poll] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog) {
            auto* model = dialog->findChild<QFileSystemModel*>();
            if (model) {
                // Rows are counted under the folder the dialog is showing.
                const QModelIndex root = model->index(dialog->directory().absolutePath());
                if (model->rowCount(root) >= kFiles) {
                    dialog->reject();
                    return;
                }
            }
        }
        // The list is not full yet, or no dialog is up, so it checks again 1 ms later from inside
        // the modal loop.
        QTimer::singleShot(1, *poll);
    };
    // A zero timeout fires only once the event loop runs, that is, after DoModal or exec has
    // started.
    QTimer::singleShot(0, *poll);
}

void BM_QorFileDialogFilled(benchmark::State& state) {
    const std::string folder = Folder().path().string();
    SetDefaultFolderSource([folder] { return folder; });
    for (auto _ : state) {
        // Clears the remembered folder and file type, so every iteration opens the same way.
        CQorFileDialog::ResetMemory();
        CQorFileDialog dialog(TRUE, "開く", "");
        CloseWhenFilled();
        dialog.DoModal();
    }
}
BENCHMARK(BM_QorFileDialogFilled)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_PlainQFileDialogFilled(benchmark::State& state) {
    const QString folder = QString::fromStdString(Folder().path().string());
    for (auto _ : state) {
        QFileDialog dialog(nullptr, "開く", folder);
        // The non-native dialog holds the QFileSystemModel that CloseWhenFilled looks for.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setNameFilters({"Vantorコマンド及びマクロ(*.kqf,*.vmq) (*.kqf *.KQF *.vmq *.VMQ)",
                               "すべてのファイル (*.*) (*)"});
        CloseWhenFilled();
        dialog.exec();
    }
}
BENCHMARK(BM_PlainQFileDialogFilled)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    // Uses offscreen unless a platform is already set, so the benchmarks run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::qt::Install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
