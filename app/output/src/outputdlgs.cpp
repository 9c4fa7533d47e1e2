/*
 * Implements the four output-destination panels (screen display, application, file and clipboard)
 * and the detail dialog that hosts them. Each panel moves its state between its dialog items and
 * an IOutputInfo through LoadFrom and SaveTo. COutputFormatDlg adds the format radios and flags
 * shared by the file and clipboard panels. COutputDetailDlg loads every panel from its record,
 * overlays the control's current output info on the panel of that info's kind, and on OK validates
 * and saves only the checked destination's panel. It writes the result to the control and the
 * record, and ends with IDCANCEL after any COM failure.
 */
#include "app/output/outputdlgs.h"

#include "app/output/htmlformat.h"
#include "app/startup/files.h"
#include "com/classtable.h"
#include "core/guids.h"
#include "designer/dvantor.h"
#include "dialogs/filedlgs.h"
#include "shared/comcall.h"
#include "shared/dlghelpers.h"

namespace app {

namespace {

// Entry 0 of the display panel's form list. It stands for "no form name": LoadFrom maps an empty
// name to it, and SaveTo never writes it as a name.
constexpr char kDefaultForm[] = "デフォルトフォーム";
// Combo 1005's entries and their application codes.
constexpr std::pair<const char*, int> kApplications[] = {
    {"Microsoft Excel", kApplicationExcel},
    {"Webブラウザ", kApplicationWebBrowser},
    {"ソレルレポート", kApplicationSorel},
    {"ソレルレポートルックアップ", kApplicationSorelLookup},
    {"ユーザ定義アプリケーション", kApplicationUser},
};

// Checks the button at position index and unchecks the others; an out-of-range index such as -1
// leaves all of them unchecked.
void CheckRadio(CQorModal& d, const int* first, std::size_t count, int index) {
    for (std::size_t i = 0; i < count; ++i)
        SetCheck(d, first[i], static_cast<int>(i) == index ? TRUE : FALSE);
}

// Position of the first checked button, or -1 when none is checked.
int CheckedRadio(const CQorModal& d, const int* first, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (IsChecked(d, first[i])) return static_cast<int>(i);
    }
    return -1;
}

// The click handlers use this to tell their radio buttons from other items; -1 means id is not in
// the array.
int RadioIndex(const int* first, std::size_t count, int id) {
    for (std::size_t i = 0; i < count; ++i) {
        if (first[i] == id) return static_cast<int>(i);
    }
    return -1;
}

ComPtr<IOutputInfo> NewInfo() {
    ComPtr<IOutputInfo> info;
    OutputCall(CoCreateInstance(CLSID_OutputInfo, &info));
    return info;
}

}  // namespace

// control_ may be null; the display panel, CheckFileName and the detail dialog test it before
// calling the control.
COutputBaseDlg::COutputBaseDlg(_DVantor* control, UINT templateId, UINT helpId, CWnd* parent)
    : CQorDialog2(templateId, helpId, parent), control_(control) {}

// ---- display

COutputDispDlg::COutputDispDlg(_DVantor* control, BOOL optionsMode, CWnd* parent)
    : COutputBaseDlg(control, IDD_OUTPUT_DISPLAY, kPanelHelp[0], parent),
      optionsMode_(optionsMode) {
    // Registers these items so that they exist before OnInitDialog and the view read them.
    Item(IDC_DISP_SHEET);
    Item(IDC_DISP_FORM);
    Item(IDC_DISP_FORMS);
}

BOOL COutputDispDlg::OnInitDialog() {
    // In options mode the form list stays empty and hidden, and LoadFrom and SaveTo skip the form
    // name.
    if (optionsMode_) {
        for (int id : {IDC_DISP_FORM_LABEL, IDC_DISP_FORMS}) {
            EnableItem(*this, id, false);
            ShowItem(*this, id, false);
        }
    } else {
        DlgItemState& list = Item(IDC_DISP_FORMS);
        // The control's form i lands at list index i+1, behind the default entry.
        list.list = {kDefaultForm};
        SHORT count = 0;
        // Without a control the count stays 0, so only the default entry is listed.
        if (control_) control_->GetFormNum(&count);
        for (SHORT i = 0; i < count; ++i) {
            BSTR name;
            control_->GetFormName(i, &name);
            list.list.push_back(name.str());
        }
    }
    Show();
    return TRUE;
}

void COutputDispDlg::Show() {
    // display_ 0 is sheet display and 1 is form display; formIndex_ becomes the list selection.
    SetCheck(*this, IDC_DISP_SHEET, display_ == 0);
    SetCheck(*this, IDC_DISP_FORM, display_ == 1);
    Item(IDC_DISP_FORMS).sel = formIndex_;
}

void COutputDispDlg::OnItemClicked(int id) {
    if (id == IDC_DISP_SHEET || id == IDC_DISP_FORM) {
        // Any click reaches NotifyView below, so the view is refreshed even for clicks handled by
        // the base class.
        display_ = id == IDC_DISP_FORM ? 1 : 0;
        Show();
        Changed();
    } else {
        COutputBaseDlg::OnItemClicked(id);
    }
    NotifyView();
}

void COutputDispDlg::OnItemSelChange(int id, int index) {
    Item(id).sel = index;
    if (id == IDC_DISP_FORMS) {
        formIndex_ = index;
        Changed();
    }
}

// Needs OnInitDialog to have filled the form list first, because the name is looked up in it.
void COutputDispDlg::LoadFrom(IOutputInfo* info) {
    OUTPUT_KIND detail{};
    OutputCall(Need(info)->get_Detail(&detail));
    // Any nonzero detail counts as form display.
    display_ = detail != 0 ? 1 : 0;
    if (!optionsMode_) {
        const std::string form = GetString(info, &IOutputInfo::get_FormName);
        const std::vector<std::string>& list = Item(IDC_DISP_FORMS).list;
        if (form.empty()) {
            formIndex_ = 0;
        } else {
            // A form that is gone leaves the index as it was.
            for (std::size_t i = 1; i < list.size(); ++i) {
                if (list[i] == form) {
                    formIndex_ = static_cast<int>(i);
                    break;
                }
            }
        }
    }
    Show();
}

// Reads the radios and the list back first, so the saved values are the ones on screen even if the
// fields were stale.
void COutputDispDlg::SaveTo(IOutputInfo* info) {
    Need(info);
    display_ = IsChecked(*this, IDC_DISP_FORM) ? 1 : 0;
    formIndex_ = Item(IDC_DISP_FORMS).sel;
    OutputCall(info->put_Detail(Kind(display_)));
    if (optionsMode_) return;
    const std::vector<std::string>& list = Item(IDC_DISP_FORMS).list;
    std::string form;
    // Index 0, or an index beyond the list, saves an empty form name.
    if (formIndex_ > 0 && formIndex_ < static_cast<int>(list.size()))
        form = list[static_cast<std::size_t>(formIndex_)];
    OutputCall(info->put_FormName(BSTR(form)));
}

// ---- applications

COutputAppDlg::COutputAppDlg(_DVantor* control, BOOL excelOptions, CWnd* parent)
    : COutputBaseDlg(control, IDD_OUTPUT_APP, kPanelHelp[1], parent),
      pages_(MakeApplicationPages(control, excelOptions, parent)) {
    DlgItemState& combo = Item(IDC_OUT_APPLICATION);
    // The combo holds kApplications in table order; SelectApplication and CurrentCode convert
    // between a combo index and an application code.
    for (auto [text, code] : kApplications) combo.list.push_back(text);
    Item(IDC_OUT_COLUMN_NAME);
    Item(IDC_APP_FRAME).visible = false;
    // The pages are owned by pages_, so the captured this outlives every page that could call
    // back.
    for (auto& page : pages_)
        page->SetNotify([this](UINT message, UINT code) { OnPageMessage(message, code); });
}

// Indexes pages_ directly by application code, so MakeApplicationPages must order its pages by
// code. A code outside that range gives null.
CAppBaseDlg* COutputAppDlg::Page(int code) const {
    return code >= 0 && code < static_cast<int>(pages_.size())
               ? pages_[static_cast<std::size_t>(code)].get()
               : nullptr;
}

BOOL COutputAppDlg::OnInitDialog() {
    // The pages are initialised first, so that ColumnNameRule can read the check on the
    // kApplicationExcel page.
    for (auto& page : pages_) page->OnInitDialog();
    SelectApplication(code_);
    ShowApplicationPanel(code_);
    return TRUE;
}

// A code without a table entry leaves the combo's selection as it was.
void COutputAppDlg::SelectApplication(int code) {
    for (std::size_t i = 0; i < std::size(kApplications); ++i) {
        if (kApplications[i].second == code) {
            Item(IDC_OUT_APPLICATION).sel = static_cast<int>(i);
            return;
        }
    }
}

int COutputAppDlg::CurrentCode() const {
    // While keptCode_ is set, the loaded code wins over the combo, so SaveTo writes back a code
    // that has no combo entry.
    if (keptCode_) return code_;
    const DlgItemState* combo = FindItem(IDC_OUT_APPLICATION);
    const int sel = combo ? combo->sel : -1;
    // No selection, or one outside the table, counts as kApplicationUser.
    if (sel < 0 || sel >= static_cast<int>(std::size(kApplications))) return kApplicationUser;
    return kApplications[static_cast<std::size_t>(sel)].second;
}

// When the kApplicationExcel page uses a form, column names are unchecked and locked. Otherwise
// the box is only re-enabled and keeps the user's check.
void COutputAppDlg::ColumnNameRule() {
    auto* excel = static_cast<CAppExcelDlg*>(Page(kApplicationExcel));
    if (IsChecked(*excel, IDC_EXCEL_USE_FORM)) {
        SetCheck(*this, IDC_OUT_COLUMN_NAME, FALSE);
        EnableItem(*this, IDC_OUT_COLUMN_NAME, false);
    } else {
        EnableItem(*this, IDC_OUT_COLUMN_NAME, true);
    }
}

void COutputAppDlg::ShowApplicationPanel(int code) {
    shown_ = code;
    // Item 0 of each page carries its visibility; only the page whose index equals code is shown.
    for (int i = 0; i < static_cast<int>(pages_.size()); ++i) Page(i)->Item(0).visible = i == code;
    if (code == kApplicationExcel) {
        ShowItem(*this, IDC_OUT_COLUMN_NAME, true);
        ColumnNameRule();
        Changed();
    } else if (code >= kApplicationLotus && code <= kApplicationUser) {
        ShowItem(*this, IDC_OUT_COLUMN_NAME, true);
        EnableItem(*this, IDC_OUT_COLUMN_NAME, true);
    } else {
        ShowItem(*this, IDC_OUT_COLUMN_NAME, false);
    }
}

void COutputAppDlg::OnItemSelChange(int id, int index) {
    Item(id).sel = index;
    if (id != IDC_OUT_APPLICATION) return;
    // A real pick drops the kept code, so the combo's entry replaces a loaded code that had no
    // entry.
    keptCode_ = false;
    code_ = CurrentCode();
    ShowApplicationPanel(code_);
    Changed();
    NotifyView();
}

void COutputAppDlg::OnItemClicked(int id) {
    COutputBaseDlg::OnItemClicked(id);
    if (id == IDC_OUT_COLUMN_NAME) Changed();
    NotifyView();
}

void COutputAppDlg::OnPageMessage(UINT message, UINT code) {
    if (message == WM_COMMAND && code == EXCEL_FORM_CHANGED) {
        // The form rule is re-applied only while the kApplicationExcel page is visible; a hidden
        // page still marks the dialog changed.
        if (shown_ == kApplicationExcel) ColumnNameRule();
        Changed();
    } else if (message == WM_APP_DETAIL_CHANGED) {
        Changed();
    }
}

BOOL COutputAppDlg::CheckInput() {
    // Only the current application's page is validated; no page means the input passes.
    CAppBaseDlg* page = Page(CurrentCode());
    return page ? page->ValidateInput() : TRUE;
}

void COutputAppDlg::LoadFrom(IOutputInfo* info) {
    OUTPUT_KIND detail{};
    OutputCall(Need(info)->get_Detail(&detail));
    code_ = static_cast<int>(detail);
    // A detail outside the page range, such as -1, falls back to kApplicationUser. Only that page
    // is loaded, and the others keep their state.
    if (code_ < 0 || code_ >= kApplicationPages) code_ = kApplicationUser;
    Page(code_)->LoadFromOutputInfo(info);
    LONG columnName = 0;
    OutputCall(info->get_ColumnName(&columnName));
    SetCheck(*this, IDC_OUT_COLUMN_NAME, columnName ? TRUE : FALSE);
    // Lotus 1-2-3 and the graph tool have no entry: the loaded code stays
    // until the user picks another application.
    keptCode_ = code_ == kApplicationLotus || code_ == kApplicationPlotvia;
    SelectApplication(code_);
    ShowApplicationPanel(code_);
}

void COutputAppDlg::SaveTo(IOutputInfo* info) {
    Need(info);
    // Re-read here, so the saved detail is the combo's choice, or the kept code while keptCode_
    // holds.
    code_ = CurrentCode();
    OutputCall(info->put_Detail(Kind(code_)));
    // Before the page, so that a report page's "no column names" stands.
    OutputCall(info->put_ColumnName(IsChecked(*this, IDC_OUT_COLUMN_NAME) ? TRUE : FALSE));
    Page(code_)->SaveToOutputInfo(info);
}

// ---- file and clipboard formats

void COutputFormatDlg::EnableForFormat(int format) {
    app::EnableForFormat(*this, format);
}

void COutputFormatDlg::TakeFormat() {
    // kFormatRadios is in kFormat* order, because a radio's position is used as the format. With
    // no radio checked, format_ keeps its value.
    const int radio = CheckedRadio(*this, kFormatRadios, std::size(kFormatRadios));
    if (radio >= 0) format_ = radio;
    // A combo without a selection (-1) is saved as variant 0.
    csvVariant_ = std::max(0, Item(IDC_OUT_CSV_KIND).sel);
    columnName_ = IsChecked(*this, IDC_OUT_COLUMN_NAME);
    zeroSuppress_ = IsChecked(*this, IDC_OUT_ZERO_SUPPRESS);
    attributes_ = IsChecked(*this, IDC_OUT_ATTRIBUTES);
}

void COutputFormatDlg::ShowFormat() {
    CheckRadio(*this, kFormatRadios, std::size(kFormatRadios), format_);
    Item(IDC_OUT_CSV_KIND).sel = csvVariant_;
    SetCheck(*this, IDC_OUT_COLUMN_NAME, columnName_);
    SetCheck(*this, IDC_OUT_ZERO_SUPPRESS, zeroSuppress_);
    SetCheck(*this, IDC_OUT_ATTRIBUTES, attributes_);
}

// Details that are not file formats select otherFormat. attributes_ changes only for XML, and
// csvVariant_ only for CSV.
void COutputFormatDlg::LoadFormat(IOutputInfo* info, int otherFormat) {
    OUTPUT_KIND detail{};
    OutputCall(Need(info)->get_Detail(&detail));
    FormatOfDetail(static_cast<int>(detail), otherFormat, &format_, &csvVariant_);
    LONG value = 0;
    OutputCall(info->get_ColumnName(&value));
    columnName_ = value ? TRUE : FALSE;
    // XML's ColumnName carries the attributes flag.
    if (detail == kFileXml) {
        attributes_ = columnName_;
        columnName_ = FALSE;
    }
    OutputCall(info->get_ZeroSuppress(&value));
    zeroSuppress_ = value ? TRUE : FALSE;
}

void COutputFormatDlg::SaveFormat(IOutputInfo* info) {
    OutputCall(Need(info)->put_Detail(Kind(FileDetail(format_, csvVariant_))));
    // Mirrors LoadFormat: for XML the attributes flag is stored in ColumnName. ZeroSuppress and
    // Append are written by each panel's SaveTo.
    OutputCall(info->put_ColumnName(format_ == kFormatXml ? attributes_ : columnName_));
}

COutputFileDlg::COutputFileDlg(_DVantor* control, CWnd* parent)
    : COutputFormatDlg(control, IDD_OUTPUT_FILE, kPanelHelp[2], parent) {
    // The combo's index is the CSV variant, so kCsvVariantTexts must follow variant order.
    Item(IDC_OUT_CSV_KIND).list.assign(std::begin(kCsvVariantTexts), std::end(kCsvVariantTexts));
    for (int id : {IDC_OUT_FILE_NAME, IDC_OUT_APPEND, IDC_OUT_COLUMN_NAME, IDC_OUT_ZERO_SUPPRESS,
                   IDC_OUT_ATTRIBUTES, IDC_OUT_FORMAT_BUTTON, IDC_OUT_BROWSE})
        Item(id);
}

BOOL COutputFileDlg::OnInitDialog() {
    // The fields are shown before EnableForFormat, so the enabled controls match format_.
    ShowFormat();
    Item(IDC_OUT_FILE_NAME).text = fileName_;
    SetCheck(*this, IDC_OUT_APPEND, append_);
    EnableForFormat(format_);
    return TRUE;
}

void COutputFileDlg::OnItemClicked(int id) {
    const int radio = RadioIndex(kFormatRadios, std::size(kFormatRadios), id);
    if (radio >= 0) {
        // HTML cannot append, so Append is cleared as well as disabled.
        if (radio == kFormatHtml) SetCheck(*this, IDC_OUT_APPEND, FALSE);
        format_ = radio;
        CheckRadio(*this, kFormatRadios, std::size(kFormatRadios), radio);
        EnableForFormat(radio);
        // The file name's extension follows the new format at once, so "a.csv" becomes the HTML
        // extension when HTML is picked.
        Item(IDC_OUT_FILE_NAME).text = ReplaceFileExtension(radio, Item(IDC_OUT_FILE_NAME).text);
        Changed();
    } else if (id == IDC_OUT_BROWSE) {
        int chosenFilter = 0;
        const std::string chosen =
            ChooseOutputFile(false, kSaveFileTitle, kOutputFileFilter, format_,
                             Item(IDC_OUT_FILE_NAME).text, DefaultFolder(), &chosenFilter);
        if (!chosen.empty()) {
            // The all-files filter keeps the checked format's extension.
            const int extension = chosenFilter >= 0 && chosenFilter <= kFormatXml
                                      ? chosenFilter
                                      : CheckedRadio(*this, kFormatRadios, 4);
            Item(IDC_OUT_FILE_NAME).text = ReplaceFileExtension(extension, chosen);
            Changed();
        }
    } else if (id == IDC_OUT_FORMAT_BUTTON) {
        ShowHtmlFormatSheet(control_);
    } else {
        COutputFormatDlg::OnItemClicked(id);
        // Only the column-name and Append boxes count as changes here; other items are just
        // forwarded.
        if (id == IDC_OUT_COLUMN_NAME || id == IDC_OUT_APPEND) Changed();
    }
    NotifyView();
}

void COutputFileDlg::OnItemText(int id, std::string_view text) {
    COutputFormatDlg::OnItemText(id, text);
    if (id == IDC_OUT_FILE_NAME) Changed();
}

void COutputFileDlg::OnItemSelChange(int id, int index) {
    Item(id).sel = index;
}

// Uses the checked radio, or format_ when none is checked, so a typed name always ends with the
// format's extension.
void COutputFileDlg::OnFileNameKillFocus() {
    const int format = CheckedRadio(*this, kFormatRadios, std::size(kFormatRadios));
    Item(IDC_OUT_FILE_NAME).text =
        ReplaceFileExtension(format < 0 ? format_ : format, Item(IDC_OUT_FILE_NAME).text);
    NotifyView();
}

void COutputFileDlg::LoadFrom(IOutputInfo* info) {
    // A detail that is not a file format is read as XML.
    LoadFormat(info, kFormatXml);
    LONG append = 0;
    OutputCall(info->get_Append(&append));
    append_ = append ? TRUE : FALSE;
    fileName_ = GetString(info, &IOutputInfo::get_FileName);
    ShowFormat();
    Item(IDC_OUT_FILE_NAME).text = fileName_;
    SetCheck(*this, IDC_OUT_APPEND, append_);
    EnableForFormat(format_);
}

// The items are read into the fields first. SaveFormat calls Need before any other write, so a
// null info fails before anything is put.
void COutputFileDlg::SaveTo(IOutputInfo* info) {
    TakeFormat();
    fileName_ = Item(IDC_OUT_FILE_NAME).text;
    append_ = IsChecked(*this, IDC_OUT_APPEND);
    SaveFormat(info);
    OutputCall(info->put_Append(append_));
    OutputCall(info->put_FileName(BSTR(fileName_)));
    OutputCall(info->put_ZeroSuppress(zeroSuppress_));
}

BOOL COutputFileDlg::CheckInput() {
    // Refreshes the format fields from the items before the file name is checked.
    TakeFormat();
    return CheckFileName();
}

BOOL COutputFileDlg::CheckFileName() {
    // The trimmed name is written back to the edit, and fileName_ keeps it unexpanded; only the
    // checks use the expanded form.
    fileName_ = Trim(Item(IDC_OUT_FILE_NAME).text);
    Item(IDC_OUT_FILE_NAME).text = fileName_;
    const auto refuse = [this] {
        GotoDlgCtrl(IDC_OUT_FILE_NAME);
        NotifyView();
        return FALSE;
    };
    std::string expanded = fileName_;
    if (control_) {
        BSTR developed;
        // If the call fails, or there is no control, the trimmed name is checked as typed.
        if (SUCCEEDED(control_->GetDevelopedFileName(BSTR(fileName_), &developed)))
            expanded = developed.str();
    }
    if (!ValidateFileName(expanded)) return refuse();
    const std::string full = MakeFullPath(Trim(expanded));
    if (!CheckOutputFolders(*this, full, false)) return refuse();
    // The folders are created during validation, before OK writes anything.
    MakeOutputFolders(full);
    return TRUE;
}

COutputClipDlg::COutputClipDlg(_DVantor* control, CWnd* parent)
    : COutputFormatDlg(control, IDD_OUTPUT_CLIP, kPanelHelp[3], parent) {
    // Same variant list as the file panel; the combo's index is the CSV variant.
    Item(IDC_OUT_CSV_KIND).list.assign(std::begin(kCsvVariantTexts), std::end(kCsvVariantTexts));
    for (int id :
         {IDC_OUT_COLUMN_NAME, IDC_OUT_ZERO_SUPPRESS, IDC_OUT_ATTRIBUTES, IDC_OUT_FORMAT_BUTTON})
        Item(id);
}

BOOL COutputClipDlg::OnInitDialog() {
    ShowFormat();
    EnableForFormat(format_);
    return TRUE;
}

void COutputClipDlg::OnItemClicked(int id) {
    const int radio = RadioIndex(kFormatRadios, std::size(kFormatRadios), id);
    if (radio >= 0) {
        // No extension or Append handling here, since the clipboard panel has no file name.
        format_ = radio;
        CheckRadio(*this, kFormatRadios, std::size(kFormatRadios), radio);
        EnableForFormat(radio);
        Changed();
    } else if (id == IDC_OUT_FORMAT_BUTTON) {
        ShowHtmlFormatSheet(control_);
    } else {
        COutputFormatDlg::OnItemClicked(id);
        if (id == IDC_OUT_COLUMN_NAME) Changed();
    }
    NotifyView();
}

void COutputClipDlg::OnItemSelChange(int id, int index) {
    Item(id).sel = index;
}

void COutputClipDlg::LoadFrom(IOutputInfo* info) {
    // A non-file detail keeps the clipboard's current format.
    LoadFormat(info, format_);
    ShowFormat();
    EnableForFormat(format_);
}

void COutputClipDlg::SaveTo(IOutputInfo* info) {
    // No Append or file name is written here; those exist only for files.
    TakeFormat();
    SaveFormat(info);
    OutputCall(info->put_ZeroSuppress(zeroSuppress_));
}

// ---- the detail dialog

void LoadOutputPanels(const COutputFields& fields, COutputBaseDlg* const (&panels)[4]) {
    // One info object is refilled for each destination in turn, so each panel must finish reading
    // it before the next Put overwrites it.
    ComPtr<IOutputInfo> info = NewInfo();
    OutputCall(fields.PutDisplayTo(info.get()));
    panels[0]->LoadFrom(info.get());
    OutputCall(fields.PutApplicationTo(info.get()));
    panels[1]->LoadFrom(info.get());
    OutputCall(fields.PutFileTo(info.get()));
    panels[2]->LoadFrom(info.get());
    OutputCall(fields.PutClipboardTo(info.get()));
    panels[3]->LoadFrom(info.get());
}

ComPtr<IOutputInfo> SaveOutputPanel(int kind, COutputBaseDlg& panel) {
    ComPtr<IOutputInfo> info = NewInfo();
    // The kind is set before the panel writes its details, so the result names its destination.
    OutputCall(info->put_Kind(Kind(kind)));
    panel.SaveTo(info.get());
    return info;
}

COutputDetailDlg::COutputDetailDlg(_DVantor* control, COutputInfo* record, CWnd* parent)
    : CQorDialog2(IDD_OUTPUT_DETAIL, kPanelHelp[0], parent),
      control_(control),
      record_(record),
      display_(control, FALSE, nullptr),
      app_(control, FALSE, nullptr),
      file_(control, nullptr),
      clip_(control, nullptr) {
    // The four panels are built with optionsMode FALSE, so the display panel lists the control's
    // forms.
    caption = "出力先の詳細";
    Item(IDC_DETAIL_FRAME).visible = false;
    for (int id : kDestinationRadios) Item(id);
}

COutputBaseDlg* COutputDetailDlg::Panel(int index) const {
    // Any index other than the first three gives the clipboard panel, so -1 or 7 also gives the
    // clipboard.
    switch (index) {
        case kOutputDisplay:
            return const_cast<COutputDispDlg*>(&display_);
        case kOutputApplication:
            return const_cast<COutputAppDlg*>(&app_);
        case kOutputFile:
            return const_cast<COutputFileDlg*>(&file_);
        default:
            return const_cast<COutputClipDlg*>(&clip_);
    }
}

BOOL COutputDetailDlg::OnInitDialog() {
    // The panels initialise first, because the display panel's LoadFrom searches the form list
    // that its OnInitDialog builds.
    for (int i = 0; i < 4; ++i) Panel(i)->OnInitDialog();
    const bool loaded = ReportComFailure(*this, [&] {
        const COutputInfo empty;
        // A null record loads every panel from a default COutputInfo.
        const COutputInfo& record = record_ ? *record_ : empty;
        LoadOutputPanels(record, {&display_, &app_, &file_, &clip_});
        if (control_) {
            // The control's current output info then overrides the panel of its own kind.
            LoadCurrent();
        } else {
            // Without a control the record's own destination is shown.
            const int kind = record.kind;
            ShowPanel(kind >= kOutputDisplay && kind <= kOutputClipboard ? kind : kOutputClipboard);
            GotoDlgCtrl(kDestinationRadios[shown_]);
        }
    });
    if (!loaded) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    SHORT mode = 0;
    if (control_) control_->get_Mode(&mode);
    // Edited records are shown on the screen only.
    if (mode != 0) {
        for (int id : {IDC_DEST_APP, IDC_DEST_FILE, IDC_DEST_CLIP}) EnableItem(*this, id, false);
    }
    // Returns FALSE because the focus was already set with GotoDlgCtrl.
    return FALSE;
}

void COutputDetailDlg::LoadCurrent() {
    ComPtr<IDispatch> d;
    if (control_) control_->get_OutputInfo(d.put());
    // A missing dispatch, or one without IOutputInfo, leaves current null, and Need reports it.
    ComPtr<IOutputInfo> current = d ? d.As<IOutputInfo>() : ComPtr<IOutputInfo>();
    OUTPUT_KIND kind{};
    OutputCall(Need(current.get())->get_Kind(&kind));
    int index = static_cast<int>(kind);
    // A kind outside the four destinations opens the clipboard panel.
    if (index < kOutputDisplay || index > kOutputClipboard) index = kOutputClipboard;
    Panel(index)->LoadFrom(current.get());
    ShowPanel(index);
    GotoDlgCtrl(kDestinationRadios[index]);
}

void COutputDetailDlg::ShowPanel(int index) {
    shown_ = index;
    CheckRadio(*this, kDestinationRadios, std::size(kDestinationRadios), index);
    for (int i = 0; i < 4; ++i) Panel(i)->Item(0).visible = i == index;
    // index must be 0 to 3, because kPanelHelp and the radios are indexed by it.
    SetHelpId(kPanelHelp[index]);
}

void COutputDetailDlg::OnItemClicked(int id) {
    const int radio = RadioIndex(kDestinationRadios, std::size(kDestinationRadios), id);
    if (radio >= 0) {
        // Clicks on a disabled destination radio keep the current panel.
        if (Item(id).enabled) ShowPanel(radio);
    } else {
        CQorDialog2::OnItemClicked(id);
    }
    NotifyView();
}

int COutputDetailDlg::CheckedRadio() const {
    const int radio = app::CheckedRadio(*this, kDestinationRadios, std::size(kDestinationRadios));
    // With no radio checked, OK saves the clipboard panel.
    return radio < 0 ? kOutputClipboard : radio;
}

void COutputDetailDlg::OnOK() {
    const int index = CheckedRadio();
    COutputBaseDlg* panel = Panel(index);
    // Invalid input keeps the dialog open.
    if (!panel->CheckInput()) {
        NotifyView();
        return;
    }
    const bool written = ReportComFailure(*this, [&] {
        ComPtr<IOutputInfo> info = SaveOutputPanel(index, *panel);
        // The record is changed through a copy, which is assigned only after the conversion and
        // the control's update both succeed. A failure therefore leaves *record_ as it was.
        COutputInfo taken = record_ ? *record_ : COutputInfo();
        OutputCall(taken.FromOutputInfo(info.get()));
        if (control_) CheckCall(control_->put_OutputInfo(info.get()), _DVantor::kIid);
        if (record_) *record_ = taken;
    });
    EndDialog(written ? IDOK : IDCANCEL);
}

}  // namespace app
