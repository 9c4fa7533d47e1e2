/*
 * Implements the command file's property sheet, its two pages and the command tree they show. The
 * command page reads the database name from the control and builds the tree of the control's open
 * command file in its constructor; OnKillActive refuses an empty name, and OnOK writes the name
 * back. The user page copies author, comment, password and the hide flag from the control when
 * constructed. It checks their CP932 lengths when the page is left and writes all four back on OK.
 * The sheet registers its title and tab caption strings with the program module when constructed.
 */
#include "app/commands/cmdproperty.h"

#include "app/commands/cmddialogs.h"
#include "app/startup/files.h"
#include "core/commandinfo.h"
#include "core/vantordata.h"
#include "dialogs/passworddlg.h"
#include "text/encoding.h"
#include "ui/module.h"

namespace {

constexpr DWORD kCommandPageHelp = 0x10003;
constexpr DWORD kUserPageHelp = 0x10005;
// The tabs are captioned as their templates.
constexpr UINT kCommandCaption = IDD_CMD_COMMAND_PAGE;
constexpr UINT kUserCaption = IDD_CMD_USER_PAGE;
constexpr char kNewCommandFile[] = "新規コマンドファイル";

// Replaces only the first "%1"; a text without one comes back unchanged.
std::string Fill(std::string text, const std::string& value) {
    const auto at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

// Appends count leaf nodes under parent, each using one image for both states, with name giving
// the i-th text.
void AddNames(CmdTreeNode& parent, LONG count, const std::function<void(LONG, BSTR*)>& name,
              int image) {
    for (LONG i = 0; i < count; ++i) {
        BSTR text;
        name(i, &text);
        parent.children.push_back({text.str(), image, image, {}});
    }
}

}  // namespace

std::string ServerTerm(_DVantor* control) {
    // Without a control, kind 0 is asked for; a kind with no server word falls back to the
    // database word.
    SHORT kind = 0;
    if (control) control->get_DBKind(&kind);
    const char* word = app::GetServerWordForDBKind(kind);
    return word ? word : "データベース";
}

std::string DbNameLabel(const std::string& term) {
    return Fill("%1名(&N)", term);
}

BOOL TakeDbName(CQorPropertyPage& page, _DVantor* control, std::string& name) {
    // The field is taken untrimmed, and only an entirely empty one is refused; the refusal's FALSE
    // keeps the page active.
    const std::string typed = page.Item(IDC_DBNAME).text;
    if (typed.empty()) {
        page.MessageBox(Fill("%1名を入力してください。", ServerTerm(control)),
                        MB_OK | MB_ICONEXCLAMATION);
        page.GotoDlgCtrl(IDC_DBNAME);
        return FALSE;
    }
    name = typed;
    return TRUE;
}

HRESULT BuildCommandTree(ICommandFile* file, const std::string& rootText, CmdTreeNode& root) {
    // Root images are 0 and 1, commands 2 and 3, group nodes 0, tables 4 and forms 5. Because the
    // root is reset first, on E_POINTER it holds the commands read before the failing one.
    root = CmdTreeNode{rootText, 0, 1, {}};
    if (!file) return E_POINTER;
    LONG commands = 0;
    file->GetCommandNum(&commands);
    for (LONG i = 0; i < commands; ++i) {
        BSTR name;
        file->GetCommandName(i, &name);
        ComPtr<IDispatch> made;
        file->GetCommand(name, made.put());
        ComPtr<ICommandInfo> command = made ? made.As<ICommandInfo>() : ComPtr<ICommandInfo>();
        // A missing command, or one without the command interface, stops the whole tree.
        if (!command) return E_POINTER;
        CmdTreeNode node{name.str(), 2, 3, {}};
        CmdTreeNode tables{"使用している表", 0, 0, {}};
        // n is reused for the three counts, and each getter overwrites it before it is used.
        LONG n = 0;
        command->GetTableNum(&n);
        AddNames(
            tables, n, [&](LONG j, BSTR* t) { command->GetTableName(j, t); }, 4);
        CmdTreeNode forms{"フォーム", 0, 0, {}};
        command->GetFormNum(&n);
        AddNames(
            forms, n, [&](LONG j, BSTR* t) { command->GetFormName(j, t); }, 5);
        // Condition-input forms join the same group after the data-entry forms.
        command->GetVariableFormNum(&n);
        AddNames(
            forms, n, [&](LONG j, BSTR* t) { command->GetVariableFormName(j, t); }, 5);
        node.children.push_back(std::move(tables));
        node.children.push_back(std::move(forms));
        root.children.push_back(std::move(node));
    }
    return S_OK;
}

void AddPropertyStrings() {
    // Registers the title and the two tab captions under the ids the sheet and pages pass; this
    // runs on each sheet construction.
    ui::Module& module = ProgramModule();
    module.AddString(IDS_CMD_PROPERTIES, "コマンドファイルのプロパティ");
    module.AddString(kCommandCaption, "コマンド");
    module.AddString(kUserCaption, "ユーザー情報");
}

CCmdPropertySheet::CCmdPropertySheet(CWnd* parent) : CQorPropertySheet(IDS_CMD_PROPERTIES, parent) {
    AddPropertyStrings();
}

// ---- the command page

CCmdCommandPage::CCmdCommandPage(_DVantor* control)
    : CQorPropertyPage(IDD_CMD_COMMAND_PAGE, kCommandPageHelp, kCommandCaption), control_(control) {
    BSTR name;
    if (control_) control_->get_FileDBName(&name);
    dbName_ = name.str();
    // The tree is read at once, so that a file the page cannot show is
    // known before the sheet opens.
    BSTR fileName;
    if (control_) control_->GetCommandFileName(&fileName);
    // A file with no name yet shows as a new command file at the root.
    const std::string root = fileName.str().empty() ? kNewCommandFile : fileName.str();
    ComPtr<IDispatch> data;
    if (control_) control_->GetVantorData(data.put());
    // Any step from control to data to command file may come back empty; an empty file makes
    // BuildCommandTree return E_POINTER with a bare root, and treeResult_ keeps that result.
    ComPtr<IVantorData> vantorData = data ? data.As<IVantorData>() : ComPtr<IVantorData>();
    ComPtr<IDispatch> fileDispatch;
    if (vantorData) vantorData->GetCommandFile(fileDispatch.put());
    ComPtr<ICommandFile> file =
        fileDispatch ? fileDispatch.As<ICommandFile>() : ComPtr<ICommandFile>();
    treeResult_ = BuildCommandTree(file.get(), root, tree_);
}

BOOL CCmdCommandPage::OnInitDialog() {
    // The label follows the control's database kind, with the kind's word placed before "名(&N)".
    Item(IDC_DBNAME_LABEL).text = DbNameLabel(ServerTerm(control_));
    Item(IDC_DBNAME).text = dbName_;
    return TRUE;
}

BOOL CCmdCommandPage::OnKillActive() {
    return TakeDbName(*this, control_, dbName_);
}

void CCmdCommandPage::OnOK() {
    // dbName_ holds the control's own name until OnKillActive takes the field.
    if (control_) control_->put_FileDBName(BSTR(dbName_));
}

// ---- the user page

CCmdUserInfoPage::CCmdUserInfoPage(_DVantor* control)
    : CQorPropertyPage(IDD_CMD_USER_PAGE, kUserPageHelp, kUserCaption), control_(control) {
    // Without a control every field starts empty and the flag stays FALSE; OnOK then writes
    // nothing.
    if (!control_) return;
    BSTR password, comment, author;
    control_->get_FilePassword(&password);
    control_->get_FileComment(&comment);
    control_->get_FileAuthor(&author);
    control_->get_FileHideTree(&hideTree_);
    password_ = password.str();
    comment_ = comment.str();
    author_ = author.str();
}

BOOL CCmdUserInfoPage::OnInitDialog() {
    // Author and comment get their byte limits as field limits too; OnKillActive measures them
    // again in CP932 bytes.
    Item(IDC_AUTHOR) = {true, true, 0, author_, kAuthorLimit, {}, -1};
    Item(IDC_COMMENT) = {true, true, 0, comment_, kCommentLimit, {}, -1};
    // The password itself is never shown.
    Item(IDC_FILE_PASSWORD) = {
        false, true, 0, password_.empty() ? "" : kPasswordPlaceholder, kPasswordLimit, {}, -1};
    Item(IDC_HIDE_TREE).check = hideTree_ ? BST_CHECKED : BST_UNCHECKED;
    return TRUE;
}

void CCmdUserInfoPage::OnItemText(int id, std::string_view text) {
    CQorPropertyPage::OnItemText(id, text);
    // Only author and comment edits mark the page as modified.
    if (id == IDC_AUTHOR || id == IDC_COMMENT) modified_ = true;
}

void CCmdUserInfoPage::OnItemClicked(int id) {
    if (id == IDC_HIDE_TREE) {
        CQorPropertyPage::OnItemClicked(id);
        modified_ = true;
        return;
    }
    // Other clicks are dropped without reaching the base class.
    if (id != IDC_CHANGE_PASSWORD) return;
    CModifyPasswordDlg dialog(password_);
    // Cancelling keeps the old password; accepting an empty one blanks the field instead of
    // showing the placeholder.
    if (dialog.DoModal() != IDOK) return;
    password_ = dialog.GetNewPassword();
    Item(IDC_FILE_PASSWORD).text = password_.empty() ? "" : kPasswordPlaceholder;
    modified_ = true;
    NotifyView();
}

BOOL CCmdUserInfoPage::OnKillActive() {
    // Author is checked before comment, stopping at the first one that is too long; a 1025-byte
    // comment is refused against 1024. The password has no typed text to focus, and values are
    // taken only when every check passes.
    const std::pair<int, int> limits[] = {{IDC_AUTHOR, kAuthorLimit}, {IDC_COMMENT, kCommentLimit}};
    for (auto [id, limit] : limits) {
        if (Cp932ByteCount(Item(id).text) > static_cast<std::size_t>(limit)) {
            MessageBox(TooLongMessage(limit), MB_OK | MB_ICONEXCLAMATION);
            GotoDlgCtrl(id);
            return FALSE;
        }
    }
    if (Cp932ByteCount(password_) > static_cast<std::size_t>(kPasswordLimit)) {
        MessageBox(TooLongMessage(kPasswordLimit), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    author_ = Item(IDC_AUTHOR).text;
    comment_ = Item(IDC_COMMENT).text;
    hideTree_ = Item(IDC_HIDE_TREE).check == BST_CHECKED ? TRUE : FALSE;
    return TRUE;
}

void CCmdUserInfoPage::OnOK() {
    // All four properties are written on OK, whether or not modified_ is set.
    if (!control_) return;
    control_->put_FileAuthor(BSTR(author_));
    control_->put_FilePassword(BSTR(password_));
    control_->put_FileComment(BSTR(comment_));
    control_->put_FileHideTree(hideTree_);
}
