/*
 * Shows a command file's details as a two-page property sheet. The command page has the database
 * name, the tree of the file's commands and an optional schema/owner rename button; the user page
 * has the file's author and comment. `ShowDetails` reads the file through the control, builds both
 * pages and the sheet, and shows it modally. The command page writes back through the control only
 * in its `OnOK`, and only for values that changed. The rename dialog keeps both names in capitals,
 * whether they were set by the page or typed.
 */
#include "app/commands/filedetails.h"

#include <cctype>

#include "com/classtable.h"
#include "ui/module.h"

namespace {

constexpr DWORD kFileCommandPageHelp = 65546;
constexpr DWORD kFileUserPageHelp = 65548;
// The tabs are captioned as their templates.
constexpr UINT kFileCommandCaption = IDD_FILE_COMMAND_PAGE;
constexpr UINT kFileUserCaption = IDD_FILE_USER_PAGE;
// Used as the term in the database-name label in place of `ServerTerm` when the page is made with
// `policySource` set.
constexpr char kPolicyTerm[] = "データソース";

// The edits turn what is typed into capitals (letters of ASCII only, as the
// owners of the catalogs are spelt).
std::string Capitals(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char keeps bytes above 127 from reaching `toupper` as negative values,
    // which it does not accept.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Adds the sheet caption and the two tab captions to the module, with the tabs keyed by their
// template ids as the constants above use them. This runs each time `ShowDetails` opens a sheet.
void AddDetailStrings() {
    ui::Module& module = ProgramModule();
    module.AddString(IDS_FILE_DETAILS, "コマンドファイルの詳細情報");
    module.AddString(kFileCommandCaption, "コマンド");
    module.AddString(kFileUserCaption, "ユーザー情報");
}

}  // namespace

// ---- the schema rename dialog

CRenameSchemaDlg::CRenameSchemaDlg(CWnd* parent) : CQorDialog2(IDD, 0, parent) {
    caption = kCaption;
}

void CRenameSchemaDlg::SetCurrentName(const std::string& name) {
    // Capitalised on entry, so the names that `OnOK` of the page later compares have the same case
    // as the ones the edits produce.
    current_ = Capitals(name);
}

void CRenameSchemaDlg::SetNewName(const std::string& name) {
    new_ = Capitals(name);
}

BOOL CRenameSchemaDlg::OnInitDialog() {
    Item(IDC_CURRENT).text = current_;
    Item(IDC_NEW).text = new_;
    return TRUE;
}

void CRenameSchemaDlg::OnItemText(int id, std::string_view text) {
    // Typed text is passed on to the base already in capitals.
    CQorDialog2::OnItemText(id, Capitals(text));
}

void CRenameSchemaDlg::OnOK() {
    // The edits' texts become the result only on OK. A cancelled dialog keeps the names it was
    // given.
    current_ = Item(IDC_CURRENT).text;
    new_ = Item(IDC_NEW).text;
    CQorDialog2::OnOK();
}

// ---- the command page

CFileCommandInfoPage::CFileCommandInfoPage(_DVantor* control, ICommandFile* file, std::string path,
                                           bool policySource)
    : CQorPropertyPage(IDD_FILE_COMMAND_PAGE, kFileCommandPageHelp, kFileCommandCaption),
      control_(control),
      path_(std::move(path)),
      policySource_(policySource) {
    BSTR server;
    // Without a file, `server` is left as it was declared, and the tree is built from a null file.
    if (file) file->get_Server(&server);
    // `storedName_` keeps the name as read so that `OnOK` can tell whether the user edited
    // `dbName_`.
    storedName_ = server.str();
    dbName_ = storedName_;
    // The tree is built here, before any window exists, so `ShowDetails` can check `TreeResult`
    // and show no sheet when it failed.
    treeResult_ = BuildCommandTree(file, path_, tree_);
}

BOOL CFileCommandInfoPage::OnInitDialog() {
    Item(IDC_DBNAME_LABEL).text =
        DbNameLabel(policySource_ ? std::string(kPolicyTerm) : ServerTerm(control_));
    Item(IDC_DBNAME).text = dbName_;
    // `showRename_` is set by `ShowRenameButton`, which `ShowDetails` calls after construction and
    // before the sheet is shown.
    Item(IDC_RENAME_SCHEMA).visible = showRename_;
    return TRUE;
}

BOOL CFileCommandInfoPage::OnKillActive() {
    // `TakeDbName`'s result decides whether the page may be left, and it is given `dbName_` to
    // fill.
    return TakeDbName(*this, control_, dbName_);
}

void CFileCommandInfoPage::OnItemClicked(int id) {
    // Only a shown button can be pressed.
    if (id != IDC_RENAME_SCHEMA || !showRename_) return;
    CRenameSchemaDlg dialog;
    // The dialog starts from the names chosen on an earlier press, so repeated presses edit one
    // pending rename. Nothing is applied until the page's `OnOK`.
    dialog.SetCurrentName(oldSchema_);
    dialog.SetNewName(newSchema_);
    // When cancelled, the pending names stay as they were.
    if (dialog.DoModal() != IDOK) return;
    oldSchema_ = dialog.CurrentName();
    newSchema_ = dialog.NewName();
}

void CFileCommandInfoPage::OnOK() {
    if (!control_) return;
    LONG done = FALSE;
    // The name is written only when it differs from the one read. The rename is sent only when the
    // old and new schema names differ, so two empty names ask for no rename.
    if (dbName_ != storedName_) control_->SetFileDBName2(BSTR(path_), BSTR(dbName_), &done);
    if (oldSchema_ != newSchema_)
        control_->RenameSchema(BSTR(path_), BSTR(oldSchema_), BSTR(newSchema_), &done);
}

// ---- the user page

CFileUserInfoPage::CFileUserInfoPage(ICommandFile* file)
    : CQorPropertyPage(IDD_FILE_USER_PAGE, kFileUserPageHelp, kFileUserCaption) {
    // Without a file, the author and comment stay empty.
    if (!file) return;
    BSTR author, comment;
    file->get_Author(&author);
    file->get_Comment(&comment);
    author_ = author.str();
    comment_ = comment.str();
}

BOOL CFileUserInfoPage::OnInitDialog() {
    Item(IDC_AUTHOR).text = author_;
    Item(IDC_COMMENT).text = comment_;
    return TRUE;
}

// ---- the details button

void CommandFileDetails::ShowDetails(const std::string& path, bool extended) {
    // Macro files have their own details dialog; the program shows it.
    if (MacroFileInspector* macros = GetMacroFileInspector(); macros && macros->IsVantorMacro(path))
        return;
    if (!control_) return;
    ComPtr<IDispatch> got;
    control_->GetFileProperty(BSTR(path), got.put());
    // A path the control cannot read, or whose object is not an `ICommandFile`, goes to the
    // password probe below.
    ComPtr<ICommandFile> file = got ? got.As<ICommandFile>() : ComPtr<ICommandFile>();
    if (!file) {
        // A cancelled password needs no word; any other failure does.
        ComPtr<ICommandFile> probe;
        LONG hasPassword = FALSE;
        BSTR server;
        // If the probe object cannot be created, `hasPassword` stays FALSE, so the message is
        // shown.
        if (SUCCEEDED(CoCreateInstance(CLSID_CommandFile, &probe)) && probe)
            probe->IsExistFilePassword(BSTR(path), &server, &hasPassword);
        if (!hasPassword)
            ProgramModule().MessageBox(kCommandFileUnreadable, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The strings are added before the pages and the sheet that name these ids are made.
    AddDetailStrings();
    CFileCommandInfoPage commands(control_, file.get(), path, policySource_);
    // The tree was read in the page's constructor, and a failure there gets the same message with
    // no sheet.
    if (FAILED(commands.TreeResult())) {
        ProgramModule().MessageBox(kCommandFileUnreadable, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // `extended` alone decides whether the rename button exists on the page.
    commands.ShowRenameButton(extended);
    CFileUserInfoPage user(file.get());
    // Both pages are locals added by address. The sheet runs modally inside this scope, so the
    // pages outlive it.
    CQorPropertySheet sheet(IDS_FILE_DETAILS, nullptr);
    sheet.AddPage(&commands);
    sheet.AddPage(&user);
    sheet.DoModal();
}
