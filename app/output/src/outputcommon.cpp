/*
 * Converts between file formats, CSV variants and the detail codes of an output record, and holds
 * the helpers that the output dialogs share. FileDetail and FormatOfDetail are the two directions
 * of that conversion: CSV details occupy 0 to kCsvVariants-1, and HTML, text and XML have their
 * own kFile* codes. The other helpers serve the panels in turn: enabling the controls that depend
 * on the format, checking and creating output folders before a file is accepted, and running file
 * or folder choosers. The choosers can be replaced process-wide through SetOutputChoosers.
 * IOutputInfo failures go through OutputCall, and ReportComFailure turns a ComError into a message
 * box.
 */
#include "app/output/outputcommon.h"

#include <filesystem>

#include "app/startup/files.h"
#include "dialogs/browsefolder.h"
#include "shared/comcall.h"
#include "shared/dlghelpers.h"

namespace app {

// For CSV the CSV variant itself is the detail, so CSV with variant 2 gives detail 2. Any format
// other than HTML, text and XML is handled the same way.
int FileDetail(int format, int csvVariant) {
    switch (format) {
        case kFormatHtml:
            return kFileHtml;
        case kFormatText:
            return kFileText;
        case kFormatXml:
            return kFileXml;
        default:
            return csvVariant;
    }
}

// Reverses FileDetail. csvVariant is written only for CSV details, so for HTML, text or XML it
// keeps the caller's value. A detail matching no file code, such as an application code, yields
// otherFormat.
void FormatOfDetail(int detail, int otherFormat, int* format, int* csvVariant) {
    if (detail >= 0 && detail < kCsvVariants) {
        *format = kFormatCsv;
        *csvVariant = detail;
    } else if (detail == kFileHtml) {
        *format = kFormatHtml;
    } else if (detail == kFileText) {
        *format = kFormatText;
    } else if (detail == kFileXml) {
        *format = kFormatXml;
    } else {
        *format = otherFormat;
    }
}

// Only items present in this dialog are touched, since the file and clipboard panels register
// different items (the clipboard panel has no IDC_OUT_APPEND). Appending is off for HTML. The
// column-name box is off for XML, whose ColumnName flag carries the attributes setting instead.
void EnableForFormat(CQorModal& dialog, int format) {
    const auto enable = [&](int id, bool on) {
        if (dialog.FindItem(id)) EnableItem(dialog, id, on);
    };
    enable(IDC_OUT_APPEND, format != kFormatHtml);
    enable(IDC_OUT_CSV_KIND, format == kFormatCsv);
    enable(IDC_OUT_FORMAT_BUTTON, format == kFormatHtml);
    enable(IDC_OUT_ZERO_SUPPRESS, format == kFormatText);
    enable(IDC_OUT_ATTRIBUTES, format == kFormatXml);
    enable(IDC_OUT_COLUMN_NAME, format != kFormatXml);
}

void EnableItem(CQorModal& dialog, int id, bool enable) {
    dialog.Item(id).enabled = enable;
    // A disabled control passes the focus on.
    if (!enable && dialog.GetFocusId() == id) dialog.GotoDlgCtrl(0);
}

std::string BadFileNameMessage() {
    std::string text = kBadFileNameText;
    // kBadFileNameText must contain "%1", because std::string::replace with npos throws
    // std::out_of_range. Only the first "%1" is replaced.
    text.replace(text.find("%1"), 2, kBadFileNameChars);
    return text;
}

// Creates nothing; it only asks TestCreateFolder. A bare file name has no parent folder and passes
// untested, so "out.csv" gives "" and then TRUE. Every refusal has already shown its message on
// the dialog.
BOOL CheckOutputFolders(const CQorModal& dialog, const std::string& fullPath, bool folder) {
    std::string tested = fullPath;
    if (!folder) {
        // The file itself may exist; only its folders are tested.
        tested = std::filesystem::path(fullPath).parent_path().string();
        if (tested.empty()) return TRUE;
    }
    switch (TestCreateFolder(tested)) {
        case kFolderCanBeMade:
            return TRUE;
        case kFolderInvalidName:
            dialog.MessageBox(BadFileNameMessage(), MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        default:
            // A folder that cannot be made, or a file standing where a
            // folder must be: nothing could be written there.
            dialog.MessageBox(kCannotMakeFolderText, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
    }
}

// CheckFileName calls this with the same full path, and only after CheckOutputFolders has accepted
// it.
void MakeOutputFolders(const std::string& fullPath) {
    CreateFolderPath(fullPath);
}

std::string WithFormatExtension(int format, std::string_view path) {
    return ReplaceFileExtension(format, path);
}

namespace {

// A function-local static, so the choosers exist on first use whatever the order of static
// initialisation.
OutputChoosers& Choosers() {
    static OutputChoosers choosers;
    return choosers;
}

}  // namespace

void SetOutputChoosers(OutputChoosers choosers) {
    Choosers() = std::move(choosers);
}

INT_PTR ChooseFile(FileDialogModel& model) {
    // A chooser that tests false leaves the real dialog in charge; the same holds for the folder
    // chooser below.
    if (Choosers().file) return Choosers().file(model);
    return RunFileDialog(model, nullptr);
}

INT_PTR ChooseFolder(CBrowseFolder& browse) {
    if (Choosers().folder) return Choosers().folder(browse);
    return browse.Browse(nullptr);
}

// Asks for overwrite confirmation only when saving. Anything but IDOK returns an empty string and
// leaves *chosenFilter untouched; chosenFilter may be null.
std::string ChooseOutputFile(bool open, std::string_view title, std::string_view systemFilter,
                             int filterIndex, const std::string& fileName,
                             const std::string& folder, int* chosenFilter) {
    FileDialogModel model;
    model.open = open;
    model.overwritePrompt = !open;
    model.title = std::string(title);
    model.filters = QtFileFilters(systemFilter);
    model.filterIndex = filterIndex;
    model.fileName = fileName;
    model.folder = folder;
    if (ChooseFile(model) != IDOK) return {};
    if (chosenFilter) *chosenFilter = model.chosenFilter;
    return model.chosenPath;
}

// Only ComError is caught; other exceptions pass on to the caller. On a ComError its text is shown
// with a stop icon and the result is false.
bool ReportComFailure(const CQorModal& dialog, const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const ComError& e) {
        dialog.MessageBox(e.what(), MB_OK | MB_ICONSTOP);
        return false;
    }
}

void OutputCall(HRESULT hr) {
    CheckCall(hr, IOutputInfo::kIid);
}

std::string GetString(IOutputInfo* info, HRESULT (IOutputInfo::*get)(BSTR*)) {
    BSTR value;
    // Need reports a null info as E_POINTER before the member pointer is applied.
    OutputCall((Need(info)->*get)(&value));
    return value.str();
}

IOutputInfo* Need(IOutputInfo* info) {
    if (!info) OutputCall(E_POINTER);
    return info;
}

// Trims only spaces and tabs, so "\t a.csv " gives "a.csv" and an all-blank text gives "".
std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace app
