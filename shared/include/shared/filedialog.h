#pragma once
// File dialogs with controls of their own below the standard ones (check
// boxes and buttons named by their control ids). The model holds what the
// dialog shows and decides what the controls do; RunFileDialog shows it as a
// non-native Qt file dialog, hands the user's actions to the model and shows
// the controls again as the model left them.
#include <string>
#include <string_view>
#include <vector>

#include "ui/wnd.h"

class QWidget;

struct FileDialogControl {
    int id = 0;
    std::string text;
    bool button = false;  // a push button; else a check box
    bool visible = true;
    bool enabled = true;
    bool checked = false;
};

class FileDialogModel {
  public:
    virtual ~FileDialogModel() = default;

    std::string title;
    bool open = true;
    // Replacing an existing file is asked about first (save dialogs).
    bool overwritePrompt = true;
    std::string folder;    // the folder shown first
    std::string fileName;  // the name shown first
    // Filters in Qt's form ("label (*.a *.b)") and the one shown first.
    std::vector<std::string> filters;
    int filterIndex = 0;
    // Added to a typed name without extension ("kqf", no dot).
    std::string defaultSuffix;
    std::vector<FileDialogControl> controls;

    // After the dialog: the chosen path and the filter it was chosen with.
    std::string chosenPath;
    int chosenFilter = 0;

    FileDialogControl* Control(int id);
    const FileDialogControl* Control(int id) const;

    // The user's actions; the view shows the controls again after each.
    virtual void OnSelectionChanged(const std::string& path) {}
    virtual void OnTypeChanged(int index) {}
    virtual void OnCheckClicked(int id, bool checked) {
        if (FileDialogControl* c = Control(id)) c->checked = checked;
    }
    virtual void OnButtonClicked(int id, const std::string& selectedPath) {}
};

// Shows the dialog; IDOK with chosenPath and chosenFilter set, or IDCANCEL.
INT_PTR RunFileDialog(FileDialogModel& model, CWnd* parent);
// The same over a Qt widget (the views of the controls).
INT_PTR RunFileDialogOver(FileDialogModel& model, QWidget* parent);

// A filter of the system's form ("label|patterns|...||") in Qt's form, each
// pattern also in upper case since names here are case-sensitive, "*.*" as
// "*".
std::vector<std::string> QtFileFilters(std::string_view systemFilter);
