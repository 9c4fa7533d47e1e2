/*
 * Declares the detail pages a host shows for each outside application a result can go to, and the
 * dialog that edits one user-defined application. Every page derives from CAppBaseDlg. The host
 * fills a page from an IOutputInfo object, asks ValidateInput before accepting, and has the page
 * write its values back with SaveToOutputInfo. Pages report user changes only through the callback
 * set with SetNotify. MakeApplicationPages builds the pages so that a page's index equals its
 * application code, and the user page opens CUserAppInfoDlg to add or edit the entries it keeps in
 * the profile.
 */
#pragma once
// The detail pages of the outside applications a result can go to (one per
// application code, shown one at a time by a host), and the dialog of one
// user-defined application.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/output.h"
#include "core/outputinfo.h"
#include "dialogs/qordialog2.h"

struct _DVantor;

namespace app {

// Templates of the pages in the order of their application codes.
inline constexpr UINT IDD_APP_EXCEL = 301;
inline constexpr UINT IDD_APP_LOTUS = 302;
inline constexpr UINT IDD_APP_USER = 303;
inline constexpr UINT IDD_APP_WEB = 304;
inline constexpr UINT IDD_APP_PLOTVIA = 1551;
inline constexpr UINT IDD_APP_SOREL = 1552;
inline constexpr UINT IDD_APP_SOREL_LOOKUP = 1553;
// The number of pages MakeApplicationPages builds, so the codes run from 0 to 6.
inline constexpr int kApplicationPages = 7;
// These codes index the pages; by the order in MakeApplicationPages, 0 is the spreadsheet, 2 the
// browser and 3 the user page.
inline constexpr int kApplicationLotus = 1;
inline constexpr int kApplicationPlotvia = 4;
inline constexpr int kApplicationSorel = 5;
inline constexpr int kApplicationSorelLookup = 6;

// The page's text without an id of its own.
inline constexpr int IDC_APP_NOTE = 0xFFFF;
inline constexpr int IDC_EXCEL_STRING = 1017;
inline constexpr int IDC_EXCEL_USE_FORM = 1138;
inline constexpr int IDC_EXCEL_FORMS = 1069;
inline constexpr int IDC_WEB_BROWSER = 1011;
inline constexpr int IDC_WEB_FORMAT = 1073;
inline constexpr int IDC_USER_LIST = 1142;
inline constexpr int IDC_USER_ADD = 1001;
inline constexpr int IDC_USER_PROPERTIES = 1199;
inline constexpr int IDC_USER_DELETE = 1049;
inline constexpr int IDC_PLOTVIA_FOLDER = 1369;
inline constexpr int IDC_PLOTVIA_BROWSE = 1109;
inline constexpr int IDC_PLOTVIA_EXEC = 1375;
inline constexpr int IDC_PLOTVIA_DETAIL = 1376;
inline constexpr int IDC_SOREL_FORM = 1138;
inline constexpr int IDC_SOREL_BROWSE = 1109;
inline constexpr int IDC_SOREL_LOOKUP_BROWSE = 1372;
inline constexpr int IDC_SOREL_AFTER = 1371;

inline constexpr char kNoApplicationText[] =
    "アプリケーションが指定されていません。\nリストから選択してください。\n";
inline constexpr char kNoProgramText[] = "指定したプログラムは存在しません。";
inline constexpr char kNoFolderText[] = "出力先フォルダが指定されていません。";
inline constexpr char kNoFormText[] = "フォームが指定されていません。";
inline constexpr char kNoFileText[] = "指定したファイルは存在しません。";
inline constexpr char kDeleteAppText[] = "削除します。\n操作を戻せませんがよろしいですか？";
// The subfolder that the graph page's detail button creates inside the chosen folder.
inline constexpr char kPlotviaDataFolder[] = "元データ";

// What a page sends its host: the message and, for a command, its code.
using PanelNotify = std::function<void(UINT message, UINT code)>;

// Base of every application page: it holds the control and the host's callback. Load fills the
// controls, ValidateInput checks them before the host accepts, and Save writes the result.
class CAppBaseDlg : public CQorDialog2 {
  public:
    CAppBaseDlg(_DVantor* control, UINT templateId, CWnd* parent);
    // TRUE when the host may accept; on FALSE the user has been told.
    virtual BOOL ValidateInput() = 0;
    // Failed calls of the object, and a null object, throw ComError.
    virtual void LoadFromOutputInfo(IOutputInfo* info) = 0;
    // Most pages read the controls again here, so a Save without ValidateInput still carries the
    // user's edits.
    virtual void SaveToOutputInfo(IOutputInfo* info) = 0;

    // Replaces any earlier callback; with none set, Notify does nothing.
    void SetNotify(PanelNotify notify) { notify_ = std::move(notify); }

  protected:
    void Notify(UINT message, UINT code = 0) const {
        if (notify_) notify_(message, code);
    }
    // May be null; the spreadsheet page then lists no forms and the graph page outputs nothing.
    _DVantor* control_;

  private:
    PanelNotify notify_;
};

// The spreadsheet page chooses string data or a named form, and the two exclude each other while
// forms exist.
class CAppExcelDlg : public CAppBaseDlg {
  public:
    CAppExcelDlg(_DVantor* control, BOOL hideForms, CWnd* parent);
    BOOL OnInitDialog() override;
    void OnItemClicked(int id) override;
    void OnItemSelChange(int id, int index) override;
    BOOL ValidateInput() override;
    void LoadFromOutputInfo(IOutputInfo* info) override;
    void SaveToOutputInfo(IOutputInfo* info) override;

    // Public so the host can read the values taken by ValidateInput or SaveToOutputInfo; formName
    // holds the selected form's full text.
    BOOL stringData = FALSE;
    BOOL useForm = FALSE;
    std::string formName;

  private:
    void ShowValues();
    void TakeValues();
    void EnableByForm();
    // Set at construction; when TRUE, the form controls are hidden and never enabled.
    BOOL hideForms_;
    // The number of forms counted in OnInitDialog; 0 disables the form controls.
    int forms_ = 0;
};

// Has no settings of its own: it always accepts and reads or writes nothing.
class CAppLotusDlg : public CAppBaseDlg {
  public:
    CAppLotusDlg(_DVantor* control, CWnd* parent);
    BOOL ValidateInput() override { return TRUE; }
    void LoadFromOutputInfo(IOutputInfo*) override {}
    void SaveToOutputInfo(IOutputInfo*) override {}
};

// The browser page; its format button opens the HTML format sheet.
class CAppWebDlg : public CAppBaseDlg {
  public:
    CAppWebDlg(_DVantor* control, CWnd* parent);
    void OnItemClicked(int id) override;
    void OnItemSelChange(int id, int index) override;
    BOOL ValidateInput() override { return TRUE; }
    void LoadFromOutputInfo(IOutputInfo* info) override;
    void SaveToOutputInfo(IOutputInfo* info) override;
    // 0, 1 or 2.
    int GetBrowserKind() const;
};

// Lists the user-defined applications from the profile; the selected one is what gets saved.
class CAppUserDlg : public CAppBaseDlg {
  public:
    // The profile defaults to AppProfile(); apps_ reads and writes it.
    CAppUserDlg(_DVantor* control, CWnd* parent, CProfile& profile = AppProfile());
    BOOL OnInitDialog() override;
    void OnItemClicked(int id) override;
    void OnItemSelChange(int id, int index) override;
    BOOL ValidateInput() override;
    void LoadFromOutputInfo(IOutputInfo* info) override;
    void SaveToOutputInfo(IOutputInfo* info) override;
    // The selected application, or none.
    const CUserApp* Selected() const;
    const CUserAppArray& Apps() const { return apps_; }

  private:
    void UpdateButtons();
    void ShowList();
    CUserAppArray apps_;
    // The path and type last loaded or validated; they are written when nothing is selected.
    std::string chosenPath_;
    int chosenType_ = 0;
};

class CAppPlotviaDlg : public CAppBaseDlg {
  public:
    CAppPlotviaDlg(_DVantor* control, CWnd* parent);
    void OnItemClicked(int id) override;
    BOOL ValidateInput() override;
    void LoadFromOutputInfo(IOutputInfo* info) override;
    void SaveToOutputInfo(IOutputInfo* info) override;

  private:
    // The trimmed full folder, or nothing after telling the user.
    std::optional<std::string> CheckFolder(const std::string& text);
    // The folder edit's untrimmed text, as it is saved, and the state of the run-program box.
    std::string folder_;
    BOOL exec_ = FALSE;
};

// The report page, also the base of the lookup page. lookup_ picks the template, the browse
// button's id, and whether the after-action combo exists.
class CAppSorelDlg : public CAppBaseDlg {
  public:
    CAppSorelDlg(_DVantor* control, CWnd* parent, bool lookup = false);
    void OnItemClicked(int id) override;
    void OnItemSelChange(int id, int index) override;
    BOOL ValidateInput() override;
    void LoadFromOutputInfo(IOutputInfo* info) override;
    void SaveToOutputInfo(IOutputInfo* info) override;

  private:
    bool lookup_;
};

// The report page with lookup on; it holds only the form path.
class CAppSorelLookupDlg : public CAppSorelDlg {
  public:
    CAppSorelLookupDlg(_DVantor* control, CWnd* parent) : CAppSorelDlg(control, parent, true) {}
};

// The seven pages of a host, in the order of their codes.
std::vector<std::unique_ptr<CAppBaseDlg>> MakeApplicationPages(_DVantor* control,
                                                               BOOL hideExcelForms, CWnd* parent);

// The dialog of one user application and its controls.
inline constexpr UINT IDD_USER_APP_INFO = 344;
inline constexpr int IDC_USER_APP_NAME = 1198;
inline constexpr int IDC_USER_APP_PATH = 1098;
inline constexpr int IDC_USER_APP_BROWSE = 1109;
inline constexpr int IDC_USER_APP_TYPE = 1197;
inline constexpr char kNoAppNameText[] = "アプリケーション名を入力してください。";

// Edits a copy of one user application; OnOK checks it and StoreTo writes it to the caller's
// entry.
class CUserAppInfoDlg : public CQorDialog2 {
  public:
    explicit CUserAppInfoDlg(const CUserApp* source, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnItemClicked(int id) override;
    void OnItemSelChange(int id, int index) override;
    void OnOK() override;
    void StoreTo(CUserApp* app) const;

  private:
    // TRUE when opened on an existing entry; it chooses the caption.
    bool editing_;
    std::string name_;
    std::string path_;
    // The index of the file type, within 0 to kCsvVariants - 1 once shown.
    int type_ = 0;
};

}  // namespace app
