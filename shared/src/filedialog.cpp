// The view of file dialogs with controls of their own: a non-native Qt file
// dialog whose layout gets one row of the model's controls below the
// standard ones.
#include "shared/filedialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStringList>
#include <map>

#include "ui/qt/qt.h"

// Linear search; with duplicate ids the first control wins, and an unknown id gives nullptr.
FileDialogControl* FileDialogModel::Control(int id) {
    for (FileDialogControl& c : controls) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

const FileDialogControl* FileDialogModel::Control(int id) const {
    // The const overload reuses the non-const search, which changes nothing.
    return const_cast<FileDialogModel*>(this)->Control(id);
}

namespace {

// Keeps empty pieces: "A|*.a||" gives "A", "*.a", "", "", and an empty string gives one empty
// piece.
std::vector<std::string_view> SplitBars(std::string_view s) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == '|') {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// Only ASCII letters change; other bytes, including UTF-8 ones, are left alone.
std::string Upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

// The string's bytes are read as UTF-8.
QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Shows the model's controls as it left them.
void Sync(const FileDialogModel& model, const std::map<int, QAbstractButton*>& widgets) {
    for (const FileDialogControl& c : model.controls) {
        auto found = widgets.find(c.id);
        if (found == widgets.end()) continue;
        QAbstractButton* w = found->second;
        w->setText(Q(c.text));  // "(&H)" marks the mnemonic in Qt as well
        w->setVisible(c.visible);
        w->setEnabled(c.enabled);
        // Push buttons hold no check state; a box is written only when it differs, with its
        // signals blocked so the write raises no notifications.
        if (!c.button && w->isChecked() != c.checked) {
            QSignalBlocker quiet(w);
            w->setChecked(c.checked);
        }
    }
}

std::string SelectedPath(QFileDialog& dialog) {
    QStringList files = dialog.selectedFiles();
    // The first selected file, or empty when nothing is selected.
    return files.isEmpty() ? std::string() : files.front().toStdString();
}

}  // namespace

// Turns a bar-separated "description|patterns|...||" string into Qt name filters. For example
// "Text (*.txt)|*.txt;*.log|All|*.*||" gives "Text (*.txt) (*.txt *.TXT *.log *.LOG)" and "All
// (*)", after which the empty piece stops the loop.
std::vector<std::string> QtFileFilters(std::string_view systemFilter) {
    std::vector<std::string> out;
    std::vector<std::string_view> parts = SplitBars(systemFilter);
    // Pieces go in pairs, so a trailing description with no patterns is dropped.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty()) break;  // the closing "||"
        std::string patterns(parts[i + 1]);
        for (char& c : patterns) {
            if (c == ';') c = ' ';
        }
        std::string joined;
        std::size_t start = 0;
        // Semicolons have become spaces; the loop ends once start passes the last piece, and empty
        // pieces from repeated spaces are skipped.
        while (start <= patterns.size()) {
            std::size_t end = patterns.find(' ', start);
            if (end == std::string::npos) end = patterns.size();
            std::string one = patterns.substr(start, end - start);
            if (!one.empty()) {
                if (one == "*.*") {
                    // Every file, with a dot in its name or not.
                    joined += joined.empty() ? "*" : " *";
                } else {
                    // Appended piece by piece: GCC 12 misreads " " +
                    // std::string as an overlapping copy (-Wrestrict) in
                    // optimised builds.
                    if (!joined.empty()) joined += ' ';
                    joined += one;
                    // Only a pattern with lower-case letters differs from its upper-case form;
                    // that form is added after it so both spellings match.
                    if (Upper(one) != one) {
                        joined += ' ';
                        joined += Upper(one);
                    }
                }
            }
            start = end + 1;
        }
        out.push_back(std::string(parts[i]) + " (" + joined + ")");
    }
    return out;
}

INT_PTR RunFileDialog(FileDialogModel& model, CWnd* parent) {
    // A null parent gives an unparented dialog.
    return RunFileDialogOver(model, parent ? ui::qt::ClientWidget(parent) : nullptr);
}

INT_PTR RunFileDialogOver(FileDialogModel& model, QWidget* parent) {
    QFileDialog dialog(parent, Q(model.title));
    // Only the Qt-drawn dialog has a layout that the extra row can be added to.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(model.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Opening needs an existing file; saving takes any name.
    dialog.setFileMode(model.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !model.overwritePrompt);
    QStringList filters;
    for (const std::string& f : model.filters) filters << Q(f);
    dialog.setNameFilters(filters);
    // An out-of-range filterIndex leaves Qt's own choice of filter.
    if (model.filterIndex >= 0 && model.filterIndex < filters.size())
        dialog.selectNameFilter(filters.at(model.filterIndex));
    if (!model.defaultSuffix.empty()) dialog.setDefaultSuffix(Q(model.defaultSuffix));
    if (!model.folder.empty()) dialog.setDirectory(Q(model.folder));
    if (!model.fileName.empty()) dialog.selectFile(Q(model.fileName));

    // One row of the model's controls below the standard ones.
    std::map<int, QAbstractButton*> widgets;
    if (!model.controls.empty()) {
        auto* row = new QHBoxLayout;
        for (const FileDialogControl& c : model.controls) {
            // Both kinds are children of the dialog, so Qt deletes them with it.
            QAbstractButton* w = c.button ? static_cast<QAbstractButton*>(new QPushButton(&dialog))
                                          : new QCheckBox(&dialog);
            // The object name is the control id as text.
            w->setObjectName(QString::number(c.id));
            widgets[c.id] = w;
            row->addWidget(w);
            // The id is captured by copy; the model, dialog and map are captured by reference, and
            // all of them live on this frame throughout exec.
            const int id = c.id;
            if (c.button) {
                QObject::connect(w, &QAbstractButton::clicked, &dialog, [&, id] {
                    // The button sees the path selected at the moment of the click; Sync then
                    // shows whatever the model changed.
                    model.OnButtonClicked(id, SelectedPath(dialog));
                    Sync(model, widgets);
                });
            } else {
                QObject::connect(w, &QAbstractButton::clicked, &dialog, [&, id](bool on) {
                    model.OnCheckClicked(id, on);
                    Sync(model, widgets);
                });
            }
        }
        row->addStretch(1);
        // The standard dialog lays out in a grid, so the row goes into a new last row spanning
        // every column; any other layout gets it appended.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            grid->addLayout(row, grid->rowCount(), 0, 1, grid->columnCount());
        } else if (dialog.layout()) {
            dialog.layout()->addItem(row);
        }
        // The first Sync shows the model's starting state before the dialog opens.
        Sync(model, widgets);
    }
    QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, [&](const QString& path) {
        model.OnSelectionChanged(path.toStdString());
        Sync(model, widgets);
    });
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        // indexOf gives -1 for a filter not in the list.
        model.OnTypeChanged(static_cast<int>(filters.indexOf(filter)));
        Sync(model, widgets);
    });

    // exec blocks until the dialog closes; anything but acceptance is IDCANCEL.
    if (dialog.exec() != QDialog::Accepted) return IDCANCEL;
    model.chosenPath = SelectedPath(dialog);
    // An accepted dialog with no selected file also counts as cancelled.
    if (model.chosenPath.empty()) return IDCANCEL;
    // chosenFilter indexes model.filters, or is -1 if the selected filter is not found.
    model.chosenFilter = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    return IDOK;
}
