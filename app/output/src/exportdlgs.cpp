/*
 * Export dialogs that send records either to an external application or to a file. Each reads its
 * starting state from an IOutputInfo object and writes the user's choices back to it on OK.
 * CExportBaseDlg holds the shared part: the column-name check box and the all-records/selection
 * radio pair, filled by InitCommon and read back by TakeCommon. CExportAppDlg hosts one page per
 * application, shows only the chosen one, and lets the Excel page's form setting switch the
 * column-name box off. CExportFileDlg picks a file format, keeps the file name's extension in step
 * with it and creates missing folders before writing.
 */
#include "app/output/exportdlgs.h"

#include <filesystem>

#include "app/output/htmlformat.h"
#include "app/output/outputcommon.h"
#include "app/startup/files.h"
#include "designer/dvantor.h"
#include "dialogs/filedlgs.h"
#include "shared/dlghelpers.h"

namespace app {

namespace {

// Texts for the application combo box. The position of each text is the index that OnInitDialog,
// OnItemSelChange and ShowPage use both as the combo selection and as the page index into pages_.
constexpr const char* kApplicationTexts[] = {"Microsoft Excel",
                                             "Lotus 1-2-3",
                                             "Webブラウザ",
                                             "ユーザ定義アプリケーション",
                                             "PLOTVIA",
                                             "ソレルレポート",
                                             "ソレルレポートルックアップ"};

// Returns the position of a radio id among the first four entries of kFormatRadios, which is used
// as the format number. Any other id gives -1, so OnItemClicked can pass it on to other handling.
int FormatOfRadio(int id) {
    for (int i = 0; i < 4; ++i) {
        if (kFormatRadios[i] == id) return i;
    }
    return -1;
}

}  // namespace

// range_ is 0 for all records and 1 for the selection. The loop calls Item for each shared control
// id only for its effect on that item; the returned item is discarded.
CExportBaseDlg::CExportBaseDlg(UINT templateId, UINT helpId, _DVantor* control, IOutputInfo* info,
                               BOOL hasSelection, BOOL allRecords, CWnd* parent)
    : CQorDialog2(templateId, helpId, parent),
      control_(control),
      info_(info),
      hasSelection_(hasSelection),
      range_(allRecords ? 0 : 1) {
    for (int id : {IDC_OUT_COLUMN_NAME, IDC_OUT_ALL_RECORDS, IDC_OUT_SELECTION}) Item(id);
}

// Returns the ReportComFailure result. A COM failure inside the lambda makes it FALSE, and both
// OnInitDialog handlers then end the dialog with IDCANCEL.
BOOL CExportBaseDlg::InitCommon() {
    return ReportComFailure(*this, [&] {
        LONG columnName = 0;
        OutputCall(Need(info_.get())->get_ColumnName(&columnName));
        columnName_ = columnName ? TRUE : FALSE;
        SetCheck(*this, IDC_OUT_COLUMN_NAME, columnName_);
        SetCheck(*this, IDC_OUT_ALL_RECORDS, range_ == 0);
        // A remembered selection stays chosen even where none exists.
        SetCheck(*this, IDC_OUT_SELECTION, range_ == 1);
        // Because the radio is disabled, OnItemClicked also ignores clicks on it.
        if (!hasSelection_) EnableItem(*this, IDC_OUT_SELECTION, false);
    });
}

// Both OnOK handlers call this first, before any validation, so the members follow the controls
// even when OK is then refused.
void CExportBaseDlg::TakeCommon() {
    range_ = IsChecked(*this, IDC_OUT_SELECTION) ? 1 : 0;
    columnName_ = IsChecked(*this, IDC_OUT_COLUMN_NAME) ? TRUE : FALSE;
}

// Keeps the two range radios exclusive by hand: a click checks the clicked one and unchecks the
// other. A click on a disabled radio returns early without notifying the view.
void CExportBaseDlg::OnItemClicked(int id) {
    if (id == IDC_OUT_ALL_RECORDS || id == IDC_OUT_SELECTION) {
        if (!Item(id).enabled) return;
        SetCheck(*this, IDC_OUT_ALL_RECORDS, id == IDC_OUT_ALL_RECORDS);
        SetCheck(*this, IDC_OUT_SELECTION, id == IDC_OUT_SELECTION);
    } else {
        CQorDialog2::OnItemClicked(id);
    }
    NotifyView();
}

// ---- to an application

CExportAppDlg::CExportAppDlg(_DVantor* control, IOutputInfo* info, BOOL hasSelection,
                             BOOL allRecords, CWnd* parent)
    : CExportBaseDlg(IDD_EXPORT_APP, 0x10008, control, info, hasSelection, allRecords, parent),
      pages_(MakeApplicationPages(control, FALSE, nullptr)) {
    caption = "アプリケーションへエクスポート";
    Item(IDC_OUT_APPLICATION)
        .list.assign(std::begin(kApplicationTexts), std::end(kApplicationTexts));
    Item(IDC_EXPORT_FRAME).visible = false;
    Item(IDOK).text = "実行";
    // Every page gets a callback, but it acts only on a form-changed WM_COMMAND while Excel is the
    // shown application. It then reapplies ColumnNameRule and refreshes the view; all other
    // notifications are dropped.
    for (auto& page : pages_) {
        page->SetNotify([this](UINT message, UINT code) {
            if (message == WM_COMMAND && code == EXCEL_FORM_CHANGED &&
                application_ == kApplicationExcel) {
                ColumnNameRule();
                NotifyView();
            }
        });
    }
}

// Bounds-checked lookup that returns nullptr for any index outside pages_, such as -1 or
// pages_.size().
CAppBaseDlg* CExportAppDlg::Page(int index) const {
    return index >= 0 && index < static_cast<int>(pages_.size())
               ? pages_[static_cast<std::size_t>(index)].get()
               : nullptr;
}

// Every page is initialised, but only the page matching the stored Detail is loaded. A Detail
// outside 0..kApplicationPages-1 leaves application_ as it was and loads no page. Returning TRUE
// after EndDialog stops further setup. The final FALSE tells the framework that focus was already
// set by GotoDlgCtrl.
BOOL CExportAppDlg::OnInitDialog() {
    for (auto& page : pages_) page->OnInitDialog();
    const bool loaded = ReportComFailure(*this, [&] {
        OUTPUT_KIND detail{};
        OutputCall(Need(info_.get())->get_Detail(&detail));
        if (detail >= 0 && detail < kApplicationPages) {
            application_ = static_cast<int>(detail);
            Page(application_)->LoadFromOutputInfo(info_.get());
        }
    });
    if (!loaded || !InitCommon()) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    Item(IDC_OUT_APPLICATION).sel = application_;
    ShowPage(application_);
    GotoDlgCtrl(IDC_OUT_APPLICATION);
    return FALSE;
}

// While the Excel page's use-form box is checked, column names are forced off and the box is
// disabled. Unchecking use-form re-enables the box but does not restore its earlier check.
void CExportAppDlg::ColumnNameRule() {
    if (IsChecked(*Page(kApplicationExcel), IDC_EXCEL_USE_FORM)) {
        SetCheck(*this, IDC_OUT_COLUMN_NAME, false);
        EnableItem(*this, IDC_OUT_COLUMN_NAME, false);
    } else {
        EnableItem(*this, IDC_OUT_COLUMN_NAME, true);
    }
}

// A page is shown or hidden through its item 0. The column-name box is visible only for
// applications up to kApplicationUser. For Excel it goes through ColumnNameRule, so returning to
// Excel re-disables it while use-form is checked. For hidden cases its enabled state is left
// unchanged.
void CExportAppDlg::ShowPage(int index) {
    application_ = index;
    for (int i = 0; i < static_cast<int>(pages_.size()); ++i) Page(i)->Item(0).visible = i == index;
    const bool shown = index <= kApplicationUser;
    ShowItem(*this, IDC_OUT_COLUMN_NAME, shown);
    if (index == kApplicationExcel) {
        ColumnNameRule();
    } else if (shown) {
        EnableItem(*this, IDC_OUT_COLUMN_NAME, true);
    }
}

// The selection is always stored, but only an index within 0..kApplicationPages-1 switches pages.
void CExportAppDlg::OnItemSelChange(int id, int index) {
    Item(id).sel = index;
    if (id == IDC_OUT_APPLICATION && index >= 0 && index < kApplicationPages) ShowPage(index);
    NotifyView();
}

// The current page validates first; on failure the dialog stays open and info_ is untouched. Kind,
// ColumnName and Detail are written for every application, then each case adds its own settings.
// Lotus adds nothing. The user-defined case writes a default-constructed CUserApp when none is
// selected. Applications past kApplicationUser let the page save itself. The casts rely on pages_
// holding the matching page type at each index. The dialog ends with IDOK only if every write
// succeeded.
void CExportAppDlg::OnOK() {
    TakeCommon();
    CAppBaseDlg* page = Page(application_);
    if (!page->ValidateInput()) {
        NotifyView();
        return;
    }
    const bool written = ReportComFailure(*this, [&] {
        IOutputInfo* info = Need(info_.get());
        OutputCall(info->put_Kind(Kind(kOutputApplication)));
        OutputCall(info->put_ColumnName(columnName_));
        OutputCall(info->put_Detail(Kind(application_)));
        switch (application_) {
            case kApplicationExcel: {
                auto* excel = static_cast<CAppExcelDlg*>(page);
                OutputCall(info->put_ExcelStringData(excel->stringData));
                OutputCall(info->put_ExcelForm(excel->useForm));
                OutputCall(info->put_ExcelFormName(BSTR(excel->formName)));
                break;
            }
            case kApplicationLotus:
                break;
            case kApplicationWebBrowser:
                OutputCall(
                    info->put_BrowserKind(Kind(static_cast<CAppWebDlg*>(page)->GetBrowserKind())));
                break;
            case kApplicationUser: {
                CUserApp app;
                if (const CUserApp* selected = static_cast<CAppUserDlg*>(page)->Selected())
                    app = *selected;
                OutputCall(info->put_UserApp(BSTR(app.GetPath())));
                OutputCall(info->put_UserAppFileType(Kind(app.GetFileType())));
                break;
            }
            default:
                page->SaveToOutputInfo(info);
                break;
        }
    });
    EndDialog(written ? IDOK : IDCANCEL);
}

// ---- to a file

CExportFileDlg::CExportFileDlg(_DVantor* control, IOutputInfo* info, BOOL hasSelection,
                               BOOL allRecords, CWnd* parent)
    : CExportBaseDlg(IDD_EXPORT_FILE, 0x10009, control, info, hasSelection, allRecords, parent) {
    // Only this dialog turns systemMenu off. The CSV variant list starts at its first entry until
    // OnInitDialog applies the stored variant.
    caption = "ファイルへエクスポート";
    systemMenu = FALSE;
    Item(IDC_OUT_CSV_KIND).list.assign(std::begin(kCsvVariantTexts), std::end(kCsvVariantTexts));
    Item(IDC_OUT_CSV_KIND).sel = 0;
    for (int id : {IDC_OUT_FILE_NAME, IDC_OUT_BROWSE, IDC_OUT_APPEND, IDC_OUT_FORMAT_BUTTON,
                   IDC_OUT_ZERO_SUPPRESS, IDC_OUT_ATTRIBUTES})
        Item(id);
    Item(IDOK).text = "実行";
}

// FormatOfDetail splits the stored Detail into format_ and csvVariant_, with kFormatCsv passed as
// the fallback format. The values are then mirrored into the radios, the combo and the name box,
// and EnableForFormat sets which controls apply to that format.
BOOL CExportFileDlg::OnInitDialog() {
    const bool loaded = ReportComFailure(*this, [&] {
        OUTPUT_KIND detail{};
        OutputCall(Need(info_.get())->get_Detail(&detail));
        FormatOfDetail(static_cast<int>(detail), kFormatCsv, &format_, &csvVariant_);
        fileName_ = GetString(info_.get(), &IOutputInfo::get_FileName);
    });
    if (!loaded || !InitCommon()) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    for (int i = 0; i < 4; ++i) SetCheck(*this, kFormatRadios[i], i == format_);
    Item(IDC_OUT_CSV_KIND).sel = csvVariant_;
    Item(IDC_OUT_FILE_NAME).text = fileName_;
    EnableForFormat(*this, format_);
    return TRUE;
}

// A format radio checks only itself, applies the format's enabled state and rewrites the file
// name's extension. Choosing CSV or HTML also clears the append box.
void CExportFileDlg::OnItemClicked(int id) {
    const int format = FormatOfRadio(id);
    if (format >= 0) {
        if (format == kFormatCsv || format == kFormatHtml) SetCheck(*this, IDC_OUT_APPEND, false);
        format_ = format;
        for (int i = 0; i < 4; ++i) SetCheck(*this, kFormatRadios[i], i == format);
        EnableForFormat(*this, format);
        Item(IDC_OUT_FILE_NAME).text = ReplaceFileExtension(format, Item(IDC_OUT_FILE_NAME).text);
    } else if (id == IDC_OUT_BROWSE) {
        const std::string& text = Item(IDC_OUT_FILE_NAME).text;
        int chosenFilter = 0;
        // The default folder is passed only when no name has been typed; otherwise an empty folder
        // string goes to the chooser along with the typed name.
        const std::string chosen =
            ChooseOutputFile(false, kSaveFileTitle, kOutputFileFilter, format_, text,
                             text.empty() ? DefaultFolder() : std::string(), &chosenFilter);
        if (!chosen.empty()) {
            // The all-files filter keeps the checked format's extension.
            const int extension =
                chosenFilter >= 0 && chosenFilter <= kFormatXml ? chosenFilter : format_;
            Item(IDC_OUT_FILE_NAME).text = ReplaceFileExtension(extension, chosen);
        }
    } else if (id == IDC_OUT_FORMAT_BUTTON) {
        // The HTML format sheet writes straight to the control from its own pages, regardless of
        // whether this dialog is later confirmed or cancelled.
        ShowHtmlFormatSheet(control_);
    } else {
        // Returns early because the base handler already notifies the view.
        CExportBaseDlg::OnItemClicked(id);
        return;
    }
    NotifyView();
}

// Only records the selection without refreshing the view; OnOK reads the CSV variant from it.
void CExportFileDlg::OnItemSelChange(int id, int index) {
    Item(id).sel = index;
}

// Reapplies the checked format's extension whenever the name box loses focus, bringing a typed
// name into line with the format.
void CExportFileDlg::OnFileNameKillFocus() {
    Item(IDC_OUT_FILE_NAME).text = ReplaceFileExtension(format_, Item(IDC_OUT_FILE_NAME).text);
    NotifyView();
}

// Checks the name first and returns FALSE without looking at folders if it fails; otherwise the
// result depends on the folder check of the full path.
BOOL CExportFileDlg::CheckFileName() {
    if (!ValidateFileName(fileName_)) return FALSE;
    return CheckOutputFolders(*this, MakeFullPath(fileName_), false);
}

// An empty trimmed name shows a message and keeps the dialog open. A name with no extension gets
// the format's extension and the box is updated, so the name that is checked and saved matches the
// name shown.
void CExportFileDlg::OnOK() {
    TakeCommon();
    // std::max turns an unselected combo (-1) into variant 0.
    csvVariant_ = std::max(0, Item(IDC_OUT_CSV_KIND).sel);
    append_ = IsChecked(*this, IDC_OUT_APPEND) ? TRUE : FALSE;
    zeroSuppress_ = IsChecked(*this, IDC_OUT_ZERO_SUPPRESS) ? TRUE : FALSE;
    attributes_ = IsChecked(*this, IDC_OUT_ATTRIBUTES) ? TRUE : FALSE;
    fileName_ = Trim(Item(IDC_OUT_FILE_NAME).text);
    if (fileName_.empty()) {
        MessageBox(kNoFileNameText, MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(IDC_OUT_FILE_NAME);
        NotifyView();
        return;
    }
    if (std::filesystem::path(fileName_).extension().empty()) {
        fileName_ = ReplaceFileExtension(format_, fileName_);
        Item(IDC_OUT_FILE_NAME).text = fileName_;
    }
    if (!CheckFileName()) {
        GotoDlgCtrl(IDC_OUT_FILE_NAME);
        NotifyView();
        return;
    }
    // The control's writer does not make folders.
    MakeOutputFolders(MakeFullPath(fileName_));
    const bool written = ReportComFailure(*this, [&] {
        IOutputInfo* info = Need(info_.get());
        OutputCall(info->put_Kind(Kind(kOutputFile)));
        OutputCall(info->put_ColumnName(columnName_));
        // FileDetail packs the format and CSV variant into one Detail value, which FormatOfDetail
        // splits again in OnInitDialog.
        OutputCall(info->put_Detail(Kind(FileDetail(format_, csvVariant_))));
        if (format_ == kFormatXml) OutputCall(info->put_ColumnName(attributes_));
        OutputCall(info->put_FileName(BSTR(fileName_)));
        OutputCall(info->put_Append(append_));
        OutputCall(info->put_ZeroSuppress(zeroSuppress_));
    });
    EndDialog(written ? IDOK : IDCANCEL);
}

}  // namespace app
