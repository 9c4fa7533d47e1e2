#pragma once
// What the output and export dialogs share: their control ids and texts, the
// enabling of the file-format controls, the checks of an output path, and
// the seams of the file and folder choices (the Qt dialogs in the program, a
// script in tests).
#include <functional>
#include <string>
#include <string_view>

#include "core/outputinfo.h"
#include "dialogs/qordialog2.h"
#include "shared/filedialog.h"

class CBrowseFolder;
struct _DVantor;

namespace app {

// Messages a panel sends its host: a setting changed (the output panels and
// the application pages), and the spreadsheet page's form box changed.
inline constexpr UINT WM_APP_OUTPUT_CHANGED = 0x7400;
inline constexpr UINT WM_APP_DETAIL_CHANGED = 0x7401;
inline constexpr UINT EXCEL_FORM_CHANGED = 0x83FF;

// Controls of the file and clipboard settings.
inline constexpr int IDC_OUT_COLUMN_NAME = 1093;
inline constexpr int IDC_OUT_APPEND = 1200;
inline constexpr int IDC_OUT_CSV_KIND = 1041;
inline constexpr int IDC_OUT_FORMAT_BUTTON = 1073;
inline constexpr int IDC_OUT_ZERO_SUPPRESS = 1347;
inline constexpr int IDC_OUT_ATTRIBUTES = 1348;
inline constexpr int IDC_OUT_FILE_NAME = 1098;
inline constexpr int IDC_OUT_BROWSE = 1109;
inline constexpr int IDC_OUT_CSV = 1042;
inline constexpr int IDC_OUT_HTML = 1074;
inline constexpr int IDC_OUT_TEXT = 1133;
inline constexpr int IDC_OUT_XML = 1134;
inline constexpr int kFormatRadios[] = {IDC_OUT_CSV, IDC_OUT_HTML, IDC_OUT_TEXT, IDC_OUT_XML};
inline constexpr int IDC_OUT_APPLICATION = 1005;
inline constexpr int IDC_OUT_ALL_RECORDS = 1004;
inline constexpr int IDC_OUT_SELECTION = 1238;

// File formats of the dialogs and the Detail codes of files.
inline constexpr int kFormatCsv = 0;
inline constexpr int kFormatHtml = 1;
inline constexpr int kFormatText = 2;
inline constexpr int kFormatXml = 3;
inline constexpr int kFileHtml = 5;
inline constexpr int kFileText = 6;
inline constexpr int kFileXml = 7;
inline constexpr int kCsvVariants = 5;
// The Detail of a format and CSV variant, and the format and variant of a
// Detail (an unknown Detail gives `otherFormat`).
int FileDetail(int format, int csvVariant);
void FormatOfDetail(int detail, int otherFormat, int* format, int* csvVariant);

// The CSV variants in the order of their codes.
inline constexpr const char* kCsvVariantTexts[] = {"カンマ区切り", "\"文字データ\"", "'文字データ",
                                                   "=\"文字データ\"", "タブ区切り"};

// Texts of the dialogs.
inline constexpr char kCannotMakeFolderText[] =
    "このフォルダ名で作成できません。別の名前を指定してください。";
inline constexpr UINT IDS_CANNOT_MAKE_FOLDER = 36023;
inline constexpr char kSaveFileTitle[] = "出力先ファイルの指定";
inline constexpr char kOutputFileFilter[] =
    "CSVファイル(*.csv)|*.csv|HTMLファイル(*.html,*.htm)|*.html;*.htm|テキストファイル(*.txt)|*."
    "txt|XMLファイル(*.xml)|*.xml|すべてのファイル (*.*)|*.*||";

// Enables or disables a control; a disabled one passes the focus on.
void EnableItem(CQorModal& dialog, int id, bool enable);
// Shows or hides a control.
inline void ShowItem(CQorModal& dialog, int id, bool show) {
    dialog.Item(id).visible = show;
}

// Enables the controls of a file format that the dialog has: append (not
// for HTML), the CSV variants, the HTML format button, zero suppression,
// XML attributes and the column names (not for XML).
void EnableForFormat(CQorModal& dialog, int format);

// The message of a name holding a forbidden character.
std::string BadFileNameMessage();

// Whether the folders of a full output path exist or can be made, told to
// the user when not: a folder that cannot be made, or a path part that is a
// file (36023), or a name the system refuses (36020). `folder`: the path
// names a folder, which must not be a file; else it names a file that may
// exist already. Nothing is left on the disk.
BOOL CheckOutputFolders(const CQorModal& dialog, const std::string& fullPath, bool folder);

// Makes the missing folders of a full file path (after its check).
void MakeOutputFolders(const std::string& fullPath);

// The path with the extension of a format, the way the file controls show
// it: an empty text stays empty.
std::string WithFormatExtension(int format, std::string_view path);

// The file and folder choices of the dialogs.
struct OutputChoosers {
    std::function<INT_PTR(FileDialogModel&)> file;
    std::function<INT_PTR(CBrowseFolder&)> folder;
};
// Installs other choosers (nullptr-like empty members: the Qt dialogs).
void SetOutputChoosers(OutputChoosers choosers);
INT_PTR ChooseFile(FileDialogModel& model);
INT_PTR ChooseFolder(CBrowseFolder& browse);

// A file choice with a filter of the system's form; the chosen path, or
// empty when cancelled. chosenFilter: the filter the file was chosen with.
std::string ChooseOutputFile(bool open, std::string_view title, std::string_view systemFilter,
                             int filterIndex, const std::string& fileName,
                             const std::string& folder, int* chosenFilter = nullptr);

// Runs an action of IOutputInfo calls; a failure is told in a message box
// and answers false.
bool ReportComFailure(const CQorModal& dialog, const std::function<void()>& action);
// Throws the failure of a call of the output object.
void OutputCall(HRESULT hr);
// Reads a string of the output object (null gives empty).
std::string GetString(IOutputInfo* info, HRESULT (IOutputInfo::*get)(BSTR*));
// The object, or E_POINTER thrown for none.
IOutputInfo* Need(IOutputInfo* info);

// A code as the object's enumeration.
inline OUTPUT_KIND Kind(int v) {
    return static_cast<OUTPUT_KIND>(v);
}
// Check boxes and radio buttons of a dialog.
inline bool IsChecked(const CQorModal& d, int id) {
    const DlgItemState* item = d.FindItem(id);
    return item && item->check == BST_CHECKED;
}
inline void SetCheck(CQorModal& d, int id, bool on) {
    d.Item(id).check = on ? BST_CHECKED : BST_UNCHECKED;
}

// Trims blanks at both ends.
std::string Trim(std::string_view text);

}  // namespace app
