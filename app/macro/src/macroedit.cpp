/*
 * Runs the macro-file editor dialog. A tree view mirrors the CMacroFile: one root item, a child
 * item for each top-level page (a macro), and items below it for that macro's step pages. Menu,
 * toolbar and context-menu commands are all gated by one rule table before OnCommand dispatches
 * them. File commands pass through AskSave, which may call Save, and Save may fall through to
 * SaveAs. Tree items are matched back to pages through their label path from the root, so item
 * labels must stay equal to page titles. Label edits that fail validation are queued in posted_
 * and replayed by DispatchPosted after postNotify_ fires.
 */
#include "app/macro/macroedit.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "app/macro/macrowizard.h"
#include "app/settings/records.h"
#include "core/commandinfo.h"
#include "shared/comcall.h"
#include "shared/fontpicker.h"

namespace app {

namespace {

constexpr UINT kAskSaveHelp = 61699;
// A never-saved file's title is cut at the first of these.
constexpr char kNameStops[] = " #%;/\\";
// Appended to a cut-down title to form the file name ProposedName offers for a file that has never
// been saved.
constexpr char kMacroExtension[] = ".vmq";

// Condition that IsCommandEnabled evaluates for a command; each entry in Commands() pairs one of
// these with the command's menu text.
enum class Rule {
    Always,
    NotReadOnly,
    Modified,
    HasMacros,
    CanAddMacro,
    MoreThanOneMacro,
    MacroOrStep,
};

// Built once on first use. Ids with no entry here are reported disabled by IsCommandEnabled, and
// MacroEditCommandText gives them an empty string.
const std::map<UINT, std::pair<Rule, const char*>>& Commands() {
    static const std::map<UINT, std::pair<Rule, const char*>> table = {
        {ID_MACRO_NEW, {Rule::NotReadOnly, "新規作成(&N)"}},
        {ID_MACRO_OPEN, {Rule::NotReadOnly, "開く(&O)"}},
        {ID_MACRO_FILE_PROPERTIES, {Rule::Always, "プロパティ(&R)..."}},
        {ID_MACRO_SAVE, {Rule::Modified, "保存(&S)"}},
        {ID_MACRO_SAVE_AS, {Rule::HasMacros, "名前を付けて保存(&A)..."}},
        {ID_MACRO_ITEM_PROPERTIES, {Rule::Always, "プロパティ(&R)..."}},
        {ID_MACRO_ADD_MACRO, {Rule::CanAddMacro, "マクロの追加(&C)..."}},
        {ID_MACRO_ADD_STEP, {Rule::Always, "コマンドの追加(&A)..."}},
        {ID_MACRO_ARRANGE, {Rule::MoreThanOneMacro, "並べ替え(&R)..."}},
        {ID_MACRO_PROPERTIES, {Rule::Always, "プロパティ"}},
        {ID_MACRO_DELETE, {Rule::MacroOrStep, "削除(&D)"}},
        {ID_MACRO_ADD, {Rule::CanAddMacro, "追加"}},
        {IDCANCEL, {Rule::Always, "閉じる(&C)"}},
    };
    return table;
}

// Uses the error_code overload, so a missing or unreachable path yields false instead of throwing.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// True only when the owner-write bit is clear. A failed status call counts as writable, so Save
// goes on to attempt the write and reports that failure instead.
bool ReadOnlyOnDisk(const std::string& path) {
    std::error_code ec;
    const auto perms = std::filesystem::status(path, ec).permissions();
    if (ec) return false;
    return (perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

// Command files compare as canonical paths; empty stays empty.
std::string Canonical(const std::string& path) {
    if (path.empty()) return path;
    std::error_code ec;
    // Resolves the existing part of the path and normalises the rest. On error the text is
    // returned unchanged, so the comparison falls back to the literal strings.
    auto canonical = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : canonical.string();
}

}  // namespace

// Zero entries have no entry in Commands(), so they get no text and are never reported enabled.
const std::vector<UINT>& MacroEditToolbar() {
    static const std::vector<UINT> items = {
        ID_MACRO_NEW, ID_MACRO_OPEN,  ID_MACRO_SAVE, 0, ID_MACRO_PROPERTIES, 0,
        ID_MACRO_ADD, ID_MACRO_DELETE};
    return items;
}

const std::vector<UINT>& MacroRootMenu() {
    static const std::vector<UINT> items = {
        ID_MACRO_NEW,       ID_MACRO_OPEN,    0, ID_MACRO_SAVE,           ID_MACRO_SAVE_AS, 0,
        ID_MACRO_ADD_MACRO, ID_MACRO_ARRANGE, 0, ID_MACRO_FILE_PROPERTIES};
    return items;
}

const std::vector<UINT>& MacroItemMenu() {
    static const std::vector<UINT> items = {ID_MACRO_ADD_STEP, 0, ID_MACRO_DELETE, 0,
                                            ID_MACRO_ITEM_PROPERTIES};
    return items;
}

const char* MacroEditCommandText(UINT id) {
    auto found = Commands().find(id);
    return found == Commands().end() ? "" : found->second.second;
}

// Keeps references only, so the control, file, settings, design data and host must all outlive the
// dialog.
CMacroEditDlg::CMacroEditDlg(_DVantor& control, CMacroFile& file, CGeneralData& general,
                             const CMacroDesignData& design, MacroEditHost& host, CWnd* parent)
    : CQorDialog2(IDD, 65572, parent),
      control_(control),
      file_(file),
      general_(general),
      design_(design),
      host_(host) {
    caption = kMacroEditCaption;
}

// Detaches the listener so the tree keeps no pointer to this dialog once it is destroyed.
CMacroEditDlg::~CMacroEditDlg() {
    tree_.SetListener(nullptr);
}

// Reopens the last edited file when the settings ask for it and the dialog is writable, and starts
// a new file if that open fails. Otherwise it shows pages already loaded in file_, or starts a new
// file when there are none. OpenFile is called with false here, so a command-file mismatch at
// startup gives no message.
BOOL CMacroEditDlg::OnInitDialog() {
    tree_.CreateWindowOnce(true);
    tree_.SetListener(this);
    tree_.SetupImages();
    BOOL last = FALSE;
    std::string lastPath;
    general_.GetLastEditMacro(last, lastPath);
    if (last && !lastPath.empty() && !readOnly_) {
        if (!OpenFile(lastPath, false)) NewFile();
    } else if (file_.GetTopPageCount() > 0) {
        // For a path_ of "C:\m\sales.vmq" the stem gives the title "sales"; an empty path_ gives
        // the new-file title.
        title_ = path_.empty() ? kNewMacroFileTitle : std::filesystem::path(path_).stem().string();
        RebuildTree();
        tree_.SelectItem(root_);
    } else {
        NewFile();
    }
    return TRUE;
}

// A null item maps to the all-ones value, which matches none of the item kinds, so kind tests on a
// missing selection fail.
std::uintptr_t CMacroEditDlg::KindOf(HTREEITEM item) const {
    return item ? tree_.GetItemData(item) : static_cast<std::uintptr_t>(-1);
}

bool CMacroEditDlg::IsCommandEnabled(UINT id) const {
    auto found = Commands().find(id);
    if (found == Commands().end()) return false;
    // The CMacroFile queries are non-const, so they are called through a cast on this const path.
    auto& file = const_cast<CMacroFile&>(file_);
    HTREEITEM selected = Selected();
    switch (found->second.first) {
        case Rule::Always:
            return true;
        case Rule::NotReadOnly:
            return !readOnly_;
        case Rule::Modified:
            return !readOnly_ && file.IsModified();
        case Rule::HasMacros:
            return !readOnly_ && file.GetTopPageCount() > 0;
        // True for the root item, and also for any item without children. A macro with no steps
        // therefore qualifies, and so does the last step of a chain.
        case Rule::CanAddMacro:
            return selected &&
                   (KindOf(selected) == kMacroItemRoot || !tree_.GetChildItem(selected));
        // Reordering needs at least two macros.
        case Rule::MoreThanOneMacro:
            return file.GetTopPageCount() > 1;
        case Rule::MacroOrStep:
            return selected && KindOf(selected) != kMacroItemRoot;
    }
    return false;
}

// In the item menu, Add Step ignores its Always rule and is grayed when the selected item already
// has children, because steps are only appended to the end of a chain.
bool CMacroEditDlg::IsMenuItemGrayed(UINT menu, UINT id) const {
    if (menu == IDR_MACRO_ITEM_MENU && id == ID_MACRO_ADD_STEP)
        return Selected() && tree_.GetChildItem(Selected());
    return !IsCommandEnabled(id);
}

void CMacroEditDlg::OnCommand(UINT id) {
    // Checked again here, so toolbar and context-menu paths cannot run a command the rules
    // disable.
    if (!IsCommandEnabled(id)) return;
    switch (id) {
        case ID_MACRO_NEW:
            if (AskSave()) NewFile();
            break;
        case ID_MACRO_OPEN:
            if (AskSave()) {
                bool include = false;
                // true asks for a file to open. The include flag is filled in but not used on this
                // path.
                if (auto path = host_.ChooseMacroFile(true, "", &include)) {
                    // A failed open is followed by a fresh empty file, so the dialog is never left
                    // holding a partly loaded document.
                    if (!OpenFile(*path, true)) NewFile();
                }
            }
            break;
        case ID_MACRO_FILE_PROPERTIES:
            FileProperties();
            break;
        case ID_MACRO_SAVE:
            Save();
            break;
        case ID_MACRO_SAVE_AS:
            SaveAs();
            break;
        case ID_MACRO_ITEM_PROPERTIES:
            ItemProperties();
            break;
        case ID_MACRO_ADD_MACRO:
            AddMacro();
            break;
        case ID_MACRO_ADD_STEP:
            AddStep();
            break;
        case ID_MACRO_ARRANGE:
            Arrange();
            break;
        // One command serves both levels: the root opens file properties and any other item opens
        // page properties.
        case ID_MACRO_PROPERTIES:
            if (!Selected()) break;
            if (KindOf(Selected()) == kMacroItemRoot)
                FileProperties();
            else
                ItemProperties();
            break;
        case ID_MACRO_DELETE:
            DeleteItem();
            break;
        // Adds a macro when the root is selected and a step otherwise; AddStep then checks whether
        // the item is a leaf.
        case ID_MACRO_ADD:
            if (!Selected()) break;
            if (KindOf(Selected()) == kMacroItemRoot)
                AddMacro();
            else
                AddStep();
            break;
        case IDCANCEL:
            Close();
            break;
        default:
            break;
    }
}

// ---- the tree

void CMacroEditDlg::InsertRoot() {
    // The root shows the full path once the file has one, and the title before that.
    root_ = tree_.InsertItem(path_.empty() ? title_ : path_, 0, 1);
    tree_.SetItemData(root_, kMacroItemRoot);
}

// Rebuilds every item from the document. Macro items are tagged kMacroItemMacro so that KindOf can
// tell them apart from the root and from steps.
void CMacroEditDlg::RebuildTree() {
    CDrawStop stop(&tree_);
    tree_.DeleteAllItems();
    InsertRoot();
    for (ComPtr<IPage> page = file_.GetRootPage(); page;
         page = file_.GetNextTopPage(PageLong(page.get(), &IPage::get_ID))) {
        HTREEITEM macro = tree_.InsertItem(PageText(page.get(), &IPage::get_Title), 2, 2, root_);
        tree_.SetItemData(macro, kMacroItemMacro);
        InsertCommandItems(file_, tree_, macro, page.get());
    }
    tree_.Expand(root_, TVE_EXPAND);
}

// Collects labels from the item up to, but not including, the root, then walks them back down. For
// step "B" under step "A" under macro "M", labels is [B, A, M]: the lookup finds top page "M",
// then its child "A", then "B". The root or a null item gives an empty result.
ComPtr<IPage> CMacroEditDlg::FindPage(HTREEITEM item) {
    std::vector<std::string> labels;
    for (HTREEITEM at = item; at && at != root_; at = tree_.GetParentItem(at))
        labels.push_back(tree_.GetItemText(at));
    if (labels.empty()) return {};
    ComPtr<IPage> page = file_.FindTopPageByTitle(labels.back());
    for (auto label = labels.rbegin() + 1; page && label != labels.rend(); ++label)
        page = file_.FindChildPage(*label, page.get());
    return page;
}

// ---- files

bool CMacroEditDlg::NewFile() {
    // Resets the dialog state and the document before the design defaults are applied to the new
    // document. Always returns true.
    title_ = kNewMacroFileTitle;
    path_.clear();
    file_.NewMacroFile(control_);
    {
        CDrawStop stop(&tree_);
        tree_.DeleteAllItems();
        InsertRoot();
    }
    file_.SetTitle(design_.Title);
    file_.SetDlgType(static_cast<SHORT>(design_.WindowType));
    file_.SetArrangeDir(static_cast<SHORT>(design_.Direction));
    tree_.SelectItem(root_);
    return true;
}

// The file must exist, be a macro file, open, and name the same command file as the control,
// checked in that order. withMessage controls only the message for the command-file mismatch.
bool CMacroEditDlg::OpenFile(const std::string& path, bool withMessage) {
    if (!FileExists(path)) {
        MessageBox(kFileMissing, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!CMacroFile::IsMacroFile(path)) {
        MessageBox(kNotMacroFile, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    path_ = path;
    title_ = std::filesystem::path(path).stem().string();
    if (!file_.Open(path, FALSE)) return false;
    BSTR controlFile;
    control_.GetCommandFileName(&controlFile);
    // Compared canonically, so "a\.\cmd" and "a\cmd" count as the same command file.
    if (Canonical(controlFile.str()) != Canonical(file_.GetCommandFileName())) {
        // The refused file is let go so that it can be opened again.
        file_.Close();
        if (withMessage) MessageBox(kOtherCommandFile, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    RebuildTree();
    tree_.SelectItem(root_);
    return true;
}

// Gives no prompt when the dialog is read-only, the file has no macros, or nothing has changed.
// Yes returns the result of Save, which is false if the user cancels SaveAs. No lets the caller go
// ahead, and Cancel stops it.
bool CMacroEditDlg::AskSave() {
    if (readOnly_ || file_.GetTopPageCount() == 0 || !file_.IsModified()) return true;
    const int answer = MessageBox(FormatMessage1(kAskSaveChanges, path_.empty() ? title_ : path_),
                                  MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    (void)kAskSaveHelp;
    if (answer == IDYES) return Save();
    return answer == IDNO;
}

bool CMacroEditDlg::Save() {
    // A file that was never saved, or whose owner-write bit is clear on disk, goes through the
    // file chooser instead.
    if (path_.empty() || ReadOnlyOnDisk(path_)) return SaveAs();
    if (!file_.Save(path_)) {
        MessageBox(kCannotOpenForWriting, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    host_.AddToRecentFileList(path_);
    return true;
}

std::string CMacroEditDlg::ProposedName() const {
    if (!path_.empty()) return path_;
    // For the title "Sales #2" the first stop character is the space at index 5, which gives
    // "Sales.vmq". A title with no stop character is used whole.
    return title_.substr(0, title_.find_first_of(kNameStops)) + kMacroExtension;
}

bool CMacroEditDlg::SaveAs() {
    bool include = false;
    // false asks the chooser for a save target. include reports whether the command file should be
    // written into the saved file.
    std::optional<std::string> chosen = host_.ChooseMacroFile(false, ProposedName(), &include);
    if (!chosen) return false;
    bool saved = false;
    if (include) {
        // The pages lose their command-file path only once the file that
        // carries the command file is written.
        const std::string old = file_.GetCommandFileName();
        file_.SetCommandFileName("");
        saved = file_.SaveInnerCommandFile(*chosen, ControlCommandFile(control_).get()) != FALSE;
        if (!saved) file_.SetCommandFileName(old);
    } else {
        saved = file_.Save(*chosen) != FALSE;
    }
    if (!saved) {
        MessageBox(kCannotOpenForWriting, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The path, title and root label are updated only after a successful write, so a failed or
    // cancelled save leaves them unchanged.
    path_ = *chosen;
    title_ = std::filesystem::path(path_).stem().string();
    tree_.SetItemText(root_, path_);
    tree_.SelectItem(root_);
    host_.AddToRecentFileList(path_);
    return true;
}

void CMacroEditDlg::Close() {
    if (!AskSave()) return;
    // Stores path_ even when it is empty, so a never-saved file is recorded with an empty path.
    general_.SetLastEditMacro(TRUE, path_);
    EndDialog(IDCANCEL);
}

// ---- macros and steps

void CMacroEditDlg::AddMacro() {
    int count = 0;
    // Counts macro items in the tree, not pages in the document, when checking the limit.
    for (HTREEITEM at = tree_.GetChildItem(root_); at; at = tree_.GetNextSiblingItem(at)) ++count;
    if (count >= kMaxEditorMacros) {
        MessageBox(FormatMessage1(kMacroLimit, std::to_string(kMaxEditorMacros)),
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CMacroAddDlg add(control_, file_);
    if (add.DoModal() != IDOK) return;
    ComPtr<ICommandInfo> command =
        FindCommand(ControlCommandFile(control_).get(), add.GetCommandName());
    if (!command) return;
    // The tree item is inserted only after the document accepts the macro, so a rejected name
    // leaves the tree unchanged.
    if (!file_.AddMacro(add.GetMacroName(), command.get(), add.GetProcessMode())) return;
    HTREEITEM item;
    {
        CDrawStop stop(&tree_);
        item = tree_.InsertItem(add.GetMacroName(), 2, 2, root_);
        tree_.SetItemData(item, kMacroItemMacro);
        tree_.Expand(root_, TVE_EXPAND);
    }
    tree_.SelectItem(item);
    tree_.SelectItem(root_);
}

std::optional<MacroStepAnswer> CMacroEditDlg::RunStepWizard(const std::string& previous,
                                                            bool toScreen) {
    // An installed stepWizard_ callback takes the place of the interactive wizard.
    if (stepWizard_) return stepWizard_(previous, toScreen);
    return RunMacroStepWizard(control_, previous, toScreen, GetParent());
}

void CMacroEditDlg::AddStep() {
    HTREEITEM selected = Selected();
    // Steps are added only to a non-root leaf, so each new step extends the end of its chain.
    if (!selected || tree_.GetChildItem(selected) || KindOf(selected) == kMacroItemRoot) return;
    ComPtr<IPage> page = FindPage(selected);
    if (!page) return;
    ComPtr<ICommandFile> commands = ControlCommandFile(control_);
    const std::string previous = PageText(page.get(), &IPage::get_CommandName);
    ComPtr<ICommandInfo> previousCommand = FindCommand(commands.get(), previous);
    // The wizard needs the selected page's command, and that page must be in query mode before
    // another step can follow it.
    if (!previousCommand) {
        MessageBox(kMacroCommandMissing, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (PageLong(page.get(), &IPage::get_CommandType) != qorCmdQuery) {
        MessageBox(kNotSearchMode, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    std::optional<MacroStepAnswer> answer =
        RunStepWizard(previous, OutputKindOf(previousCommand.get()) == 0);
    if (!answer) return;
    ComPtr<ICommandInfo> command = FindCommand(commands.get(), answer->commandName);
    if (!command) return;
    if (!file_.AddMacroCommand(answer->displayName, command.get(), answer->relations, page.get(),
                               answer->processMode, answer->autoRun, answer->carryOver))
        return;
    HTREEITEM item;
    {
        CDrawStop stop(&tree_);
        // The new item is labelled with the display name, which is the same title the page was
        // given, so FindPage can locate it later.
        item = tree_.InsertItem(answer->displayName, 4, 4, selected);
        tree_.SetItemData(item, kMacroItemStep);
        tree_.Expand(selected, TVE_EXPAND);
    }
    tree_.SelectItem(item);
}

// No is the default button. The item is removed from the tree even if no page matches its label
// path.
void CMacroEditDlg::DeleteItem() {
    HTREEITEM selected = Selected();
    if (!selected || KindOf(selected) == kMacroItemRoot) return;
    if (MessageBox(kAskDelete, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return;
    if (ComPtr<IPage> page = FindPage(selected))
        file_.DeleteTopPage(PageLong(page.get(), &IPage::get_ID));
    tree_.DeleteItem(selected);
}

// Passes SetModeLocked whether the item already has steps below it. After OK, the title, process
// mode and carry-over flag are written to the page.
void CMacroEditDlg::ItemProperties() {
    HTREEITEM selected = Selected();
    if (!selected || KindOf(selected) == kMacroItemRoot) return;
    ComPtr<IPage> page = FindPage(selected);
    if (!page) return;
    CMacroPropertyDlg dialog(page.get(), control_);
    dialog.SetModeLocked(tree_.GetChildItem(selected) != nullptr);
    if (dialog.DoModal() != IDOK) return;
    CheckCall(page->put_Title(BSTR(dialog.GetName())), IPage::kIid);
    CheckCall(page->put_CommandType(dialog.GetProcessMode()), IPage::kIid);
    CheckCall(page->put_Cookie(static_cast<VARIANT_BOOL>(dialog.GetCarryOver())), IPage::kIid);
    // The tree label is updated to match the new page title, so later FindPage lookups still work.
    tree_.SetItemText(selected, dialog.GetName());
}

void CMacroEditDlg::FileProperties() {
    ShowMacroFileProperties(file_, control_, GetParent());
}

// The arrange dialog reorders the document, so the whole tree is rebuilt to match the new order.
void CMacroEditDlg::Arrange() {
    if (file_.GetTopPageCount() < 2) return;
    CMacroArrangeDlg dialog(file_);
    if (dialog.DoModal() == IDOK) RebuildTree();
}

// ---- label editing and the mouse

BOOL CMacroEditDlg::OnTreeBeginLabelEdit(HTREEITEM item) {
    // Only macro and step labels can be edited; the root label is fixed.
    return item && KindOf(item) != kMacroItemRoot;
}

// A null text means the edit was cancelled. A rejected name keeps the typed text in pending_,
// queues the item and returns FALSE; DispatchPosted later reopens the edit with that text. The
// page is found through the old label, which the tree still shows while this runs, so the lookup
// must happen before TRUE is returned.
BOOL CMacroEditDlg::OnTreeEndLabelEdit(HTREEITEM item, const std::string* text) {
    if (!text) {
        pending_.clear();
        return FALSE;
    }
    auto restart = [&] {
        pending_ = *text;
        posted_.push_back(item);
        if (postNotify_) postNotify_();
        return FALSE;
    };
    if (text->empty()) {
        MessageBox(kDisplayNameMissing, MB_OK | MB_ICONEXCLAMATION);
        return restart();
    }
    // Its own title is no clash; another macro's is.
    const bool own = tree_.GetItemText(item) == *text;
    if (!own && file_.HasTopPage(*text)) {
        MessageBox(FormatMessage1(kNameInUse, *text), MB_OK | MB_ICONWARNING);
        return restart();
    }
    ComPtr<IPage> page = FindPage(item);
    if (page) CheckCall(page->put_Title(BSTR(*text)), IPage::kIid);
    pending_.clear();
    return TRUE;
}

// Returns how many queued items were handled, including those already removed from the tree. Each
// one reopens with the same pending_ text.
int CMacroEditDlg::DispatchPosted() {
    int delivered = 0;
    while (!posted_.empty()) {
        HTREEITEM item = posted_.front();
        posted_.pop_front();
        ++delivered;
        if (!tree_.Contains(item)) continue;
        tree_.EditLabel(item);
        tree_.SetEditText(pending_);
    }
    return delivered;
}

void CMacroEditDlg::OnTreeBeginDrag(HTREEITEM item) {
    tree_.BeginItemDrag(item);
}

// The clicked item is selected first, so the chosen command acts on it and not on the earlier
// selection.
UINT CMacroEditDlg::ContextMenuFor(HTREEITEM item) {
    if (!item) return 0;
    tree_.SelectItem(item);
    return KindOf(item) == kMacroItemRoot ? IDR_MACRO_ROOT_MENU : IDR_MACRO_ITEM_MENU;
}

// The hit test uses client coordinates, while the menu is shown at the screen point. The chosen
// command is checked against the menu's gray rules before it runs.
void CMacroEditDlg::OnTreeContextMenu(CPoint screen) {
    CPoint client = screen;
    tree_.ScreenToClient(&client);
    const UINT menu = ContextMenuFor(tree_.HitTest(client));
    if (!menu || !menuChooser_) return;
    const UINT id = menuChooser_(menu, screen);
    if (id && !IsMenuItemGrayed(menu, id)) OnCommand(id);
}

}  // namespace app
