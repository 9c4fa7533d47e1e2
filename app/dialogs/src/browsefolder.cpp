/*
 * Shows a folder picker built on Qt's own file dialog rather than the platform one. The caption is
 * shared by every CBrowseFolder, while the prompt and the folder belong to each object. Browse
 * starts in folder_ when that folder still exists and otherwise in the home folder. It adds a
 * prompt label above the dialog's grid and a status line below it that follows the current path.
 * On acceptance it stores the first chosen path back into folder_.
 */
#include "dialogs/browsefolder.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

#include "dialogs/qordialog2.h"
#include "shared/dlghelpers.h"
#include "ui/module.h"
#include "ui/qt/qt.h"

namespace {

// A function-local static, built on first use, so the caption set through one object is seen by
// all of them.
std::string& SharedCaption() {
    static std::string caption;
    return caption;
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

void CBrowseFolder::SetCaption(std::string_view caption) {
    SharedCaption() = std::string(caption);
}

void CBrowseFolder::LoadCaption(UINT id) {
    SharedCaption() = ProgramModule().String(id);
}

const std::string& CBrowseFolder::GetCaption() {
    return SharedCaption();
}

void CBrowseFolder::LoadPrompt(UINT id) {
    prompt_ = ProgramModule().String(id);
}

std::string CBrowseFolder::InitialSelection() const {
    // An empty result makes Browse start in the home folder.
    return FolderExists(folder_) ? folder_ : std::string();
}

INT_PTR CBrowseFolder::Browse(CWnd* owner) {
    QFileDialog dialog(owner ? ui::qt::ClientWidget(owner) : nullptr, Q(GetCaption()));
    // The prompt and the status line are placed in the dialog's Qt grid layout, which only the
    // non-native dialog has.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const std::string initial = InitialSelection();
    dialog.setDirectory(initial.empty() ? QDir::homePath() : Q(initial));
    // The prompt above the folders and the status line below them.
    auto* prompt = new QLabel(Q(prompt_), &dialog);
    prompt->setObjectName("prompt");
    prompt->setWordWrap(true);
    auto* status = new QLabel(&dialog);
    status->setObjectName("status");
    status->setText(dialog.directory().absolutePath());
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        // Everything moves down one row to make room for the prompt.
        QList<std::tuple<QLayoutItem*, int, int, int, int>> items;
        // Each item's position is read before it is taken out at index 0, so the loop empties the
        // grid while remembering every cell.
        while (grid->count() > 0) {
            int row, column, rows, columns;
            grid->getItemPosition(0, &row, &column, &rows, &columns);
            items.append({grid->takeAt(0), row, column, rows, columns});
        }
        grid->addWidget(prompt, 0, 0, 1, -1);
        for (auto& [item, row, column, rows, columns] : items)
            grid->addItem(item, row + 1, column, rows, columns);
        // rowCount already includes the shifted rows, so the status line goes below all of them.
        grid->addWidget(status, grid->rowCount(), 0, 1, -1);
    }
    QObject::connect(&dialog, &QFileDialog::currentChanged, status,
                     [status](const QString& path) { status->setText(path); });
    QObject::connect(&dialog, &QFileDialog::directoryEntered, status,
                     [status](const QString& path) { status->setText(path); });
    // An accepted dialog with no selection also counts as a cancel, and folder_ then keeps its old
    // value.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return IDCANCEL;
    folder_ = dialog.selectedFiles().front().toStdString();
    return IDOK;
}
