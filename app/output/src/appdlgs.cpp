/*
 * Implements the application pages and the user-application dialog on top of the dialog item
 * states. The pages move their controls' DlgItemState values to and from members, and read or
 * write the matching IOutputInfo properties through OutputCall, so a failed call throws. Checks
 * before acceptance trim paths and run ValidateFileName. On failure they show a message and move
 * the focus to the field that failed. The user page keeps its list in a CUserAppArray that is
 * saved to the profile after every add, edit or delete. The graph page can call the control at
 * once to build its output in the chosen folder.
 */
#include "app/output/appdlgs.h"

#include <unistd.h>

#include <filesystem>

#include "app/output/htmlformat.h"
#include "app/output/outputcommon.h"
#include "app/startup/files.h"
#include "designer/dvantor.h"
#include "dialogs/browsefolder.h"
#include "settings/files.h"
#include "shared/comcall.h"
#include "shared/dlghelpers.h"
#include "text/ascii.h"

namespace app {

namespace {

// Every page passes this through CAppBaseDlg's constructor.
constexpr UINT kPageHelp = 0x1001F;
// The entries of the browser combo; an entry's index is the BrowserKind value written to the
// object (see GetBrowserKind).
constexpr const char* kBrowsers[] = {"標準のブラウザ", "Microsoft Internet Explorer",
                                     "Google Chrome"};
// The entries of the report page's after-action combo; an entry's index is the AfterAction value,
// 0 to 2.
constexpr const char* kAfterActions[] = {"プレビュー表示", "印刷ダイアログを表示する",
                                         "通常使うプリンタで印刷する"};
constexpr char kSorelFilter[] = "ソレルレポート フォームファイル (*.srf)|*.srf||";
constexpr char kFolderCaption[] = "出力先フォルダ";
constexpr char kFolderPrompt[] = "出力先フォルダを指定してください。";
constexpr char kProgramTitle[] = "アプリケーションの選択";
// Programs on Linux carry no extension: every file is offered.
constexpr char kProgramFilter[] = "すべてのファイル (*.*)|*.*||";
// The starting folder of the program choice in the user-application dialog.
constexpr char kProgramFolder[] = "/usr/bin";
constexpr char kAddCaption[] = "ユーザー定義アプリケーションの追加";
constexpr char kPropertiesCaption[] = "ユーザー定義アプリケーションのプロパティ";
// The entries of the file-type combo; an entry's index is the file type stored on a CUserApp, and
// the five entries match kCsvVariants, which OnInitDialog uses to clamp the type.
constexpr const char* kUserAppTypes[] = {"CSV(カンマ区切り)", "CSV(\"文字データ\")",
                                         "CSV('文字データ)", "CSV(=\"文字データ\")",
                                         "CSV(タブ区切り)"};

// Gives TRUE only for BST_CHECKED, so an indeterminate box counts as unchecked.
int CheckOf(const DlgItemState& item) {
    return item.check == BST_CHECKED ? TRUE : FALSE;
}

void Tick(DlgItemState& item, BOOL on) {
    item.check = on ? BST_CHECKED : BST_UNCHECKED;
}

// Gives the selected entry's text, or empty when nothing is selected or the index lies outside the
// list.
std::string SelectedText(const DlgItemState& item) {
    if (item.sel < 0 || item.sel >= static_cast<int>(item.list.size())) return {};
    return item.list[static_cast<std::size_t>(item.sel)];
}

// An existing regular file the user may run.
bool IsProgram(const std::string& path) {
    // The error_code overload keeps a missing or unreadable path from throwing, and
    // is_regular_file then answers false. access with X_OK asks whether the current user may
    // execute the file, so a plain data file is refused.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

// Stores the control for the subclasses' calls; it may be null.
CAppBaseDlg::CAppBaseDlg(_DVantor* control, UINT templateId, CWnd* parent)
    : CQorDialog2(templateId, kPageHelp, parent), control_(control) {}

// ---- spreadsheet

CAppExcelDlg::CAppExcelDlg(_DVantor* control, BOOL hideForms, CWnd* parent)
    : CAppBaseDlg(control, IDD_APP_EXCEL, parent), hideForms_(hideForms) {
    Item(IDC_EXCEL_STRING);
    Item(IDC_EXCEL_USE_FORM);
    Item(IDC_EXCEL_FORMS);
}

BOOL CAppExcelDlg::OnInitDialog() {
    // With forms hidden, the form box and list are disabled and hidden and forms_ stays 0.
    // EnableByForm then returns at once, so the string box stays enabled.
    if (hideForms_) {
        for (int id : {IDC_EXCEL_USE_FORM, IDC_EXCEL_FORMS}) {
            EnableItem(*this, id, false);
            ShowItem(*this, id, false);
        }
        return TRUE;
    }
    // count stays 0 when there is no control, so the loop below never calls through a null
    // control_.
    SHORT count = 0;
    if (control_) control_->GetExcelFormNum(&count);
    forms_ = count;
    DlgItemState& list = Item(IDC_EXCEL_FORMS);
    // The list is rebuilt on every init in the control's order, so a form's index here is its
    // index on the control.
    list.list.clear();
    for (SHORT i = 0; i < count; ++i) {
        BSTR name;
        control_->GetExcelFormName(i, &name);
        list.list.push_back(name.str());
    }
    EnableByForm();
    return TRUE;
}

void CAppExcelDlg::EnableByForm() {
    // With forms hidden, nothing changes. With no forms, both form controls are disabled and the
    // string box is left as it is; otherwise useForm makes the string box and the list exclude
    // each other.
    if (hideForms_) return;
    if (forms_ == 0) {
        EnableItem(*this, IDC_EXCEL_USE_FORM, false);
        EnableItem(*this, IDC_EXCEL_FORMS, false);
        return;
    }
    EnableItem(*this, IDC_EXCEL_STRING, !useForm);
    EnableItem(*this, IDC_EXCEL_FORMS, useForm != FALSE);
}

void CAppExcelDlg::ShowValues() {
    Tick(Item(IDC_EXCEL_STRING), stringData);
    Tick(Item(IDC_EXCEL_USE_FORM), useForm);
    // The first entry that begins with the name, case ignored.
    DlgItemState& list = Item(IDC_EXCEL_FORMS);
    // For example, formName "sales" with the entries "Report" and "SALESQ" selects index 1. No
    // match leaves sel at -1, and an empty name matches the first entry.
    list.sel = -1;
    for (std::size_t i = 0; i < list.list.size(); ++i) {
        const std::string& entry = list.list[i];
        if (entry.size() >= formName.size() &&
            EqualsAsciiNoCase(std::string_view(entry).substr(0, formName.size()), formName)) {
            list.sel = static_cast<int>(i);
            break;
        }
    }
}

void CAppExcelDlg::TakeValues() {
    // Reads the controls back into the public members that SaveToOutputInfo writes; the form name
    // becomes the selected entry's full text, not the loaded prefix.
    stringData = CheckOf(Item(IDC_EXCEL_STRING));
    useForm = CheckOf(Item(IDC_EXCEL_USE_FORM));
    formName = SelectedText(Item(IDC_EXCEL_FORMS));
}

void CAppExcelDlg::OnItemClicked(int id) {
    // The base handler runs first, and the box's check is read after it.
    CAppBaseDlg::OnItemClicked(id);
    if (id == IDC_EXCEL_USE_FORM) {
        const bool on = Item(id).check == BST_CHECKED;
        EnableItem(*this, IDC_EXCEL_STRING, !on);
        EnableItem(*this, IDC_EXCEL_FORMS, on);
        // Turning forms on clears string data and preselects the first form, or none if the list
        // is empty; turning them off clears the selection.
        if (on) {
            Tick(Item(IDC_EXCEL_STRING), FALSE);
            Item(IDC_EXCEL_FORMS).sel = Item(IDC_EXCEL_FORMS).list.empty() ? -1 : 0;
        } else {
            Item(IDC_EXCEL_FORMS).sel = -1;
        }
        // The host hears two messages in this order: WM_COMMAND with EXCEL_FORM_CHANGED, then
        // WM_APP_DETAIL_CHANGED.
        Notify(WM_COMMAND, EXCEL_FORM_CHANGED);
        Notify(WM_APP_DETAIL_CHANGED);
    } else if (id == IDC_EXCEL_STRING) {
        Notify(WM_APP_DETAIL_CHANGED);
    }
    NotifyView();
}

void CAppExcelDlg::OnItemSelChange(int id, int index) {
    Item(id).sel = index;
}

BOOL CAppExcelDlg::ValidateInput() {
    // Never refuses; it only copies the controls into the members.
    TakeValues();
    return TRUE;
}

void CAppExcelDlg::LoadFromOutputInfo(IOutputInfo* info) {
    // A failing call throws out of OutputCall before ShowValues, so the controls change only after
    // all three reads succeed.
    formName = GetString(info, &IOutputInfo::get_ExcelFormName);
    LONG value = 0;
    OutputCall(info->get_ExcelStringData(&value));
    stringData = value ? TRUE : FALSE;
    OutputCall(info->get_ExcelForm(&value));
    useForm = value ? TRUE : FALSE;
    ShowValues();
    EnableByForm();
}

void CAppExcelDlg::SaveToOutputInfo(IOutputInfo* info) {
    // Need runs first, so a null object throws before TakeValues changes the members.
    Need(info);
    TakeValues();
    OutputCall(info->put_ExcelFormName(BSTR(formName)));
    OutputCall(info->put_ExcelStringData(stringData));
    OutputCall(info->put_ExcelForm(useForm));
}

// ---- Lotus 1-2-3

CAppLotusDlg::CAppLotusDlg(_DVantor* control, CWnd* parent)
    : CAppBaseDlg(control, IDD_APP_LOTUS, parent) {
    // This page has no settings, so its validate, load and save do nothing.
    Item(IDC_APP_NOTE).text = "Lotus 1-2-3に関する詳細はありません。";
}

// ---- web browser

CAppWebDlg::CAppWebDlg(_DVantor* control, CWnd* parent)
    : CAppBaseDlg(control, IDD_APP_WEB, parent) {
    // Starts on the first browser, so GetBrowserKind answers 0 before any load.
    Item(IDC_WEB_BROWSER).list.assign(std::begin(kBrowsers), std::end(kBrowsers));
    Item(IDC_WEB_BROWSER).sel = 0;
}

void CAppWebDlg::OnItemClicked(int id) {
    // The format button opens the HTML format sheet on the control and is not passed to the base
    // handler.
    if (id == IDC_WEB_FORMAT) {
        ShowHtmlFormatSheet(control_);
        return;
    }
    CAppBaseDlg::OnItemClicked(id);
}

void CAppWebDlg::OnItemSelChange(int id, int index) {
    Item(id).sel = index;
    if (id == IDC_WEB_BROWSER) Notify(WM_APP_DETAIL_CHANGED);
}

int CAppWebDlg::GetBrowserKind() const {
    const DlgItemState* item = FindItem(IDC_WEB_BROWSER);
    const int sel = item ? item->sel : -1;
    // Selections 0 and 1 map to themselves; 2, -1 or a missing item give 2.
    return sel == 0 || sel == 1 ? sel : 2;
}

void CAppWebDlg::LoadFromOutputInfo(IOutputInfo* info) {
    OUTPUT_KIND kind{};
    OutputCall(Need(info)->get_BrowserKind(&kind));
    // Kinds other than 0 and 1 select the third entry, the reverse of GetBrowserKind.
    Item(IDC_WEB_BROWSER).sel = kind == 0 || kind == 1 ? static_cast<int>(kind) : 2;
}

void CAppWebDlg::SaveToOutputInfo(IOutputInfo* info) {
    OutputCall(Need(info)->put_BrowserKind(Kind(GetBrowserKind())));
}

// ---- user applications

CAppUserDlg::CAppUserDlg(_DVantor* control, CWnd* parent, CProfile& profile)
    : CAppBaseDlg(control, IDD_APP_USER, parent), apps_(profile) {
    Item(IDC_APP_NOTE).text =
        "定義したアプリケーションにCSV形式で出力します。\n出力先の登録を行ってください。";
    Item(IDC_USER_LIST);
}

BOOL CAppUserDlg::OnInitDialog() {
    // The list comes from the profile each time the page opens, with nothing selected, so
    // Properties and Delete start disabled.
    apps_.LoadFromProfile();
    ShowList();
    Item(IDC_USER_LIST).sel = -1;
    UpdateButtons();
    return TRUE;
}

void CAppUserDlg::ShowList() {
    DlgItemState& list = Item(IDC_USER_LIST);
    list.list.clear();
    for (const auto& a : apps_.apps) list.list.push_back(a->GetName());
    // A selection past the rebuilt list is dropped; for example, sel 3 with three names becomes
    // -1.
    if (list.sel >= static_cast<int>(list.list.size())) list.sel = -1;
}

void CAppUserDlg::UpdateButtons() {
    const bool selected = Selected() != nullptr;
    EnableItem(*this, IDC_USER_PROPERTIES, selected);
    EnableItem(*this, IDC_USER_DELETE, selected);
}

const CUserApp* CAppUserDlg::Selected() const {
    const DlgItemState* list = FindItem(IDC_USER_LIST);
    // Bounds are checked against apps_, not the list texts; the two agree after ShowList.
    if (!list || list->sel < 0 || list->sel >= static_cast<int>(apps_.apps.size())) return nullptr;
    return apps_.apps[static_cast<std::size_t>(list->sel)].get();
}

void CAppUserDlg::OnItemSelChange(int id, int index) {
    Item(id).sel = index;
    if (id != IDC_USER_LIST) return;
    UpdateButtons();
    Notify(WM_APP_DETAIL_CHANGED);
    NotifyView();
}

void CAppUserDlg::OnItemClicked(int id) {
    DlgItemState& list = Item(IDC_USER_LIST);
    switch (id) {
        case IDC_USER_ADD: {
            CUserAppInfoDlg dialog(nullptr);
            // A cancelled dialog leaves the list and the profile unchanged.
            if (dialog.DoModal() != IDOK) return;
            auto added = std::make_unique<CUserApp>();
            dialog.StoreTo(added.get());
            apps_.apps.push_back(std::move(added));
            // Every change is kept at once, whatever the host does later.
            apps_.SaveToProfile();
            ShowList();
            // The new entry is last, so it becomes the selection; with two applications before the
            // add, sel becomes 2.
            list.sel = static_cast<int>(apps_.apps.size()) - 1;
            break;
        }
        case IDC_USER_PROPERTIES: {
            if (!Selected()) return;
            // Selected() has confirmed that list.sel lies inside apps_.
            CUserApp& app = *apps_.apps[static_cast<std::size_t>(list.sel)];
            CUserAppInfoDlg dialog(&app);
            if (dialog.DoModal() != IDOK) return;
            dialog.StoreTo(&app);
            ShowList();
            apps_.SaveToProfile();
            break;
        }
        case IDC_USER_DELETE: {
            if (!Selected()) return;
            // MB_DEFBUTTON2 makes No the default answer; any answer but Yes keeps the entry.
            if (MessageBox(kDeleteAppText, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
                return;
            apps_.apps.erase(apps_.apps.begin() + list.sel);
            // The selection is cleared before ShowList, because the removed index could now point
            // at another entry or past the end.
            list.sel = -1;
            ShowList();
            apps_.SaveToProfile();
            break;
        }
        default:
            // Other ids go to the base handler and skip the button update and view refresh below.
            CAppBaseDlg::OnItemClicked(id);
            return;
    }
    UpdateButtons();
    NotifyView();
}

BOOL CAppUserDlg::ValidateInput() {
    const CUserApp* app = Selected();
    if (!app) {
        MessageBox(kNoApplicationText, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The path is trimmed only for the checks; chosenPath_ keeps the stored text.
    chosenPath_ = app->GetPath();
    chosenType_ = app->GetFileType();
    const std::string path = Trim(chosenPath_);
    // A failing ValidateFileName returns FALSE with no message from here. The program only has to
    // exist here, while the user-application dialog also requires it to be executable.
    if (!ValidateFileName(path)) return FALSE;
    if (!FileExists(path)) {
        MessageBox(kNoProgramText, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

void CAppUserDlg::LoadFromOutputInfo(IOutputInfo* info) {
    chosenPath_ = GetString(info, &IOutputInfo::get_UserApp);
    OUTPUT_KIND type{};
    OutputCall(info->get_UserAppFileType(&type));
    chosenType_ = static_cast<int>(type);
    DlgItemState& list = Item(IDC_USER_LIST);
    // Selects the entry with the same path and type. With no match it selects the first entry, or
    // none in an empty list, so a stored application missing from the list shows as entry 0.
    list.sel = apps_.apps.empty() ? -1 : 0;
    for (std::size_t i = 0; i < apps_.apps.size(); ++i) {
        if (apps_.apps[i]->IsSame(chosenPath_, chosenType_)) {
            list.sel = static_cast<int>(i);
            break;
        }
    }
    UpdateButtons();
    Notify(WM_APP_DETAIL_CHANGED);
}

void CAppUserDlg::SaveToOutputInfo(IOutputInfo* info) {
    Need(info);
    // What is selected now is what goes out.
    if (const CUserApp* app = Selected()) {
        chosenPath_ = app->GetPath();
        chosenType_ = app->GetFileType();
    }
    // With nothing selected, the values last loaded or validated are written unchanged.
    OutputCall(info->put_UserApp(BSTR(chosenPath_)));
    OutputCall(info->put_UserAppFileType(Kind(chosenType_)));
}

// ---- graph tool

CAppPlotviaDlg::CAppPlotviaDlg(_DVantor* control, CWnd* parent)
    : CAppBaseDlg(control, IDD_APP_PLOTVIA, parent) {
    Item(IDC_PLOTVIA_FOLDER);
    Item(IDC_PLOTVIA_EXEC);
}

std::optional<std::string> CAppPlotviaDlg::CheckFolder(const std::string& text) {
    // The name is trimmed, checked, then made full. The detail button uses the returned path,
    // while ValidateInput only tests that there is one.
    const std::string folder = Trim(text);
    // ValidateFileName shows no message from here; on any failure the focus goes back to the
    // folder edit.
    if (!ValidateFileName(folder)) {
        GotoDlgCtrl(IDC_PLOTVIA_FOLDER);
        return std::nullopt;
    }
    const std::string full = MakeFullPath(folder);
    // true means the path must name a folder; the check leaves nothing on the disk.
    if (!CheckOutputFolders(*this, full, true)) {
        GotoDlgCtrl(IDC_PLOTVIA_FOLDER);
        return std::nullopt;
    }
    return full;
}

void CAppPlotviaDlg::OnItemClicked(int id) {
    if (id == IDC_PLOTVIA_BROWSE) {
        // The caption is set on the class, and the prompt and starting folder on this object; a
        // cancelled choice keeps the edit's text.
        CBrowseFolder browse;
        CBrowseFolder::SetCaption(kFolderCaption);
        browse.SetPrompt(kFolderPrompt);
        browse.SetFolder(Item(IDC_PLOTVIA_FOLDER).text);
        if (ChooseFolder(browse) == IDOK) Item(IDC_PLOTVIA_FOLDER).text = browse.GetFolder();
    } else if (id == IDC_PLOTVIA_DETAIL) {
        const std::string text = Item(IDC_PLOTVIA_FOLDER).text;
        if (Trim(text).empty()) {
            MessageBox(kNoFolderText, MB_OK | MB_ICONEXCLAMATION);
            GotoDlgCtrl(IDC_PLOTVIA_FOLDER);
        } else if (std::optional<std::string> folder = CheckFolder(text)) {
            // The empty last component gives the path a trailing separator, so CreateFolderPath
            // gets kPlotviaDataFolder inside the full folder as a folder path.
            CreateFolderPath((std::filesystem::path(*folder) / kPlotviaDataFolder / "").string());
            LONG ok = FALSE;
            // Without a control the folders are still made, but nothing is output.
            if (control_) {
                control_->OutputRowHeaderForPLOTVIA(BSTR(*folder), &ok);
                control_->ExecutePlotviaQuarn(3, BSTR(*folder), &ok);
            }
        }
    } else {
        CAppBaseDlg::OnItemClicked(id);
    }
    NotifyView();
}

BOOL CAppPlotviaDlg::ValidateInput() {
    // The untrimmed text becomes folder_ and is saved as it is; the full path from CheckFolder
    // serves only the check.
    folder_ = Item(IDC_PLOTVIA_FOLDER).text;
    exec_ = CheckOf(Item(IDC_PLOTVIA_EXEC));
    if (Trim(folder_).empty()) {
        MessageBox(kNoFolderText, MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(IDC_PLOTVIA_FOLDER);
        return FALSE;
    }
    return CheckFolder(folder_) ? TRUE : FALSE;
}

void CAppPlotviaDlg::LoadFromOutputInfo(IOutputInfo* info) {
    folder_ = GetString(info, &IOutputInfo::get_FolderName);
    LONG exec = 0;
    OutputCall(info->get_ExecProgram(&exec));
    exec_ = exec ? TRUE : FALSE;
    Item(IDC_PLOTVIA_FOLDER).text = folder_;
    Tick(Item(IDC_PLOTVIA_EXEC), exec_);
}

void CAppPlotviaDlg::SaveToOutputInfo(IOutputInfo* info) {
    Need(info);
    // Save reads the controls again, so it does not depend on ValidateInput having run.
    folder_ = Item(IDC_PLOTVIA_FOLDER).text;
    exec_ = CheckOf(Item(IDC_PLOTVIA_EXEC));
    OutputCall(info->put_FolderName(BSTR(folder_)));
    OutputCall(info->put_ExecProgram(exec_));
}

// ---- report product and its lookup

CAppSorelDlg::CAppSorelDlg(_DVantor* control, CWnd* parent, bool lookup)
    : CAppBaseDlg(control, lookup ? IDD_APP_SOREL_LOOKUP : IDD_APP_SOREL, parent), lookup_(lookup) {
    Item(IDC_SOREL_FORM);
    // Only the report page has the after-action combo, and it starts on the first action.
    if (!lookup_) {
        Item(IDC_SOREL_AFTER).list.assign(std::begin(kAfterActions), std::end(kAfterActions));
        Item(IDC_SOREL_AFTER).sel = 0;
    }
}

void CAppSorelDlg::OnItemClicked(int id) {
    // The browse button's id depends on the page, because the lookup template uses its own id.
    if (id == (lookup_ ? IDC_SOREL_LOOKUP_BROWSE : IDC_SOREL_BROWSE)) {
        const std::string chosen =
            ChooseOutputFile(true, "", kSorelFilter, 0, Item(IDC_SOREL_FORM).text, {});
        // An empty answer means the choice was cancelled, so the current form path is kept.
        if (!chosen.empty()) Item(IDC_SOREL_FORM).text = chosen;
        NotifyView();
        return;
    }
    CAppBaseDlg::OnItemClicked(id);
}

void CAppSorelDlg::OnItemSelChange(int id, int index) {
    Item(id).sel = index;
}

BOOL CAppSorelDlg::ValidateInput() {
    const std::string form = Item(IDC_SOREL_FORM).text;
    // Shows the text when one is given, moves the focus to the form edit and refuses; a null text
    // shows no message.
    const auto refuse = [&](const char* text) {
        if (text) MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(IDC_SOREL_FORM);
        return FALSE;
    };
    if (Trim(form).empty()) return refuse(kNoFormText);
    const std::string path = Trim(form);
    if (!ValidateFileName(path)) return refuse(nullptr);
    // For example, " a.srf " is checked as "a.srf", but the edit keeps its blanks and Save writes
    // them.
    if (!FileExists(path)) return refuse(kNoFileText);
    return TRUE;
}

void CAppSorelDlg::LoadFromOutputInfo(IOutputInfo* info) {
    Item(IDC_SOREL_FORM).text = GetString(info, &IOutputInfo::get_FormPathName);
    if (lookup_) return;
    SHORT after = 0;
    OutputCall(info->get_AfterAction(&after));
    // Values outside 0 to 2 leave no action selected, and Save then writes 0.
    Item(IDC_SOREL_AFTER).sel = after >= 0 && after <= 2 ? after : -1;
}

void CAppSorelDlg::SaveToOutputInfo(IOutputInfo* info) {
    Need(info);
    OutputCall(info->put_FormPathName(BSTR(Item(IDC_SOREL_FORM).text)));
    if (!lookup_) {
        const int after = Item(IDC_SOREL_AFTER).sel;
        OutputCall(info->put_AfterAction(static_cast<SHORT>(after < 0 ? 0 : after)));
    }
    // A report never takes column names or appends.
    OutputCall(info->put_ColumnName(FALSE));
    OutputCall(info->put_Append(FALSE));
}

std::vector<std::unique_ptr<CAppBaseDlg>> MakeApplicationPages(_DVantor* control,
                                                               BOOL hideExcelForms, CWnd* parent) {
    // The push order fixes each page's index as its application code: kApplicationLotus is 1 and
    // kApplicationSorelLookup is 6, matching kApplicationPages.
    std::vector<std::unique_ptr<CAppBaseDlg>> pages;
    pages.push_back(std::make_unique<CAppExcelDlg>(control, hideExcelForms, parent));
    pages.push_back(std::make_unique<CAppLotusDlg>(control, parent));
    pages.push_back(std::make_unique<CAppWebDlg>(control, parent));
    pages.push_back(std::make_unique<CAppUserDlg>(control, parent));
    pages.push_back(std::make_unique<CAppPlotviaDlg>(control, parent));
    pages.push_back(std::make_unique<CAppSorelDlg>(control, parent));
    pages.push_back(std::make_unique<CAppSorelLookupDlg>(control, parent));
    return pages;
}

// ---- one user application

CUserAppInfoDlg::CUserAppInfoDlg(const CUserApp* source, CWnd* parent)
    : CQorDialog2(IDD_USER_APP_INFO, 0x1001D, parent), editing_(source != nullptr) {
    // The view shows the caption as the dialog opens.
    caption = editing_ ? kPropertiesCaption : kAddCaption;
    if (source) {
        name_ = source->GetName();
        path_ = source->GetPath();
        type_ = source->GetFileType();
    }
}

BOOL CUserAppInfoDlg::OnInitDialog() {
    Item(IDC_USER_APP_NAME).text = name_;
    Item(IDC_USER_APP_PATH).text = path_;
    Item(IDC_USER_APP_TYPE).list.assign(std::begin(kUserAppTypes), std::end(kUserAppTypes));
    // A stored type outside 0 to kCsvVariants - 1 shows as the first type; for example, 7 becomes
    // 0.
    Item(IDC_USER_APP_TYPE).sel = type_ >= 0 && type_ < kCsvVariants ? type_ : 0;
    return TRUE;
}

void CUserAppInfoDlg::OnItemClicked(int id) {
    if (id == IDC_USER_APP_BROWSE) {
        // Opens the program choice at kProgramFolder with every file offered; an empty answer
        // means cancelled and keeps the edit.
        const std::string chosen = ChooseOutputFile(true, kProgramTitle, kProgramFilter, 0,
                                                    Item(IDC_USER_APP_PATH).text, kProgramFolder);
        if (!chosen.empty()) Item(IDC_USER_APP_PATH).text = chosen;
        NotifyView();
        return;
    }
    CQorDialog2::OnItemClicked(id);
}

void CUserAppInfoDlg::OnItemSelChange(int id, int index) {
    Item(id).sel = index;
}

void CUserAppInfoDlg::OnOK() {
    // The values are taken before the checks, so a refused OK still leaves them in the members.
    // The dialog stays open with the focus on the field that failed.
    name_ = Trim(Item(IDC_USER_APP_NAME).text);
    path_ = Item(IDC_USER_APP_PATH).text;
    // No type selected counts as type 0.
    type_ = std::max(0, Item(IDC_USER_APP_TYPE).sel);
    if (name_.empty()) {
        MessageBox(kNoAppNameText, MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(IDC_USER_APP_NAME);
        return;
    }
    // The name check comes first, and the path is trimmed only after it passes.
    path_ = Trim(path_);
    if (!ValidateFileName(path_)) {
        GotoDlgCtrl(IDC_USER_APP_PATH);
        return;
    }
    // Unlike the user page's check, this requires a regular file with execute permission.
    if (!IsProgram(path_)) {
        MessageBox(kNoProgramText, MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(IDC_USER_APP_PATH);
        return;
    }
    // Only a fully checked entry ends the dialog with IDOK, which the user page waits for before
    // calling StoreTo.
    EndDialog(IDOK);
}

void CUserAppInfoDlg::StoreTo(CUserApp* app) const {
    // Copies what OnOK kept; a null target is ignored.
    if (!app) return;
    app->SetName(name_);
    app->SetPath(path_);
    app->SetFileType(type_);
}

}  // namespace app
