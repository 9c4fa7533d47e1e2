/*
 * Builds the macro file dialogs: a two-page property sheet (general and design), a details dialog
 * with a tree of macros and their steps, a page property dialog, an add dialog and an arrange
 * dialog. Each dialog fills its Item states in OnInitDialog from a CMacroFile, a page or the
 * control, reacts to item events, and copies the controls back into members in OnOK. The property
 * sheet's pages write to the file only through ApplyToFile, after the sheet returns IDOK. File
 * choosing goes through Paths(), which a caller can replace with SetPathChooser. The tree control
 * moves macro items by drag and drop.
 */
#include "app/macro/macrodlgs.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "app/settings/records.h"
#include "app/startup/files.h"
#include "core/commandinfo.h"
#include "shared/comcall.h"
#include "shared/filedialog.h"
#include "ui/gdi.h"
#include "ui/module.h"

namespace app {

namespace {

constexpr UINT IDS_SERVER_LABEL_FORMAT = 1336;
constexpr UINT IDS_USER_LABEL_FORMAT = 1337;
constexpr char kServerLabelFormat[] = "%1(&N)";
constexpr char kUserLabelFormat[] = "%1(&U)";
constexpr char kLogBrowseTitle[] = "ログファイルの指定";
constexpr char kCommandBrowseTitle[] = "コマンドファイルを指定";
// Edit limit for the log and command file paths.
constexpr int kMaxPathChars = 260;
// The design page's limits.
constexpr int kTitleChars = 80;
// ReadControls clamps rows and columns into this range, and kCountDigits limits their edits to two
// characters.
constexpr int kMinCount = 1;
constexpr int kMaxCount = 10;
constexpr int kCountDigits = 2;
constexpr int kMenuTypeCount = 4;
// Background colour of the tree pictures, and also the mask colour that SetupImages gives the
// image list, so those pixels draw transparent.
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// Default chooser, used when none is installed; it runs the program's file dialog.
class ProgramPaths final : public PathChooser {
  public:
    std::optional<std::string> ChooseOpen(const std::string& title, const std::string& initial,
                                          const std::string& filter,
                                          const std::string& defaultExt) override {
        FileDialogModel dialog;
        dialog.title = title;
        dialog.open = true;
        dialog.filters = QtFileFilters(filter);
        dialog.defaultSuffix = defaultExt;
        // The initial path is split so the dialog opens in its folder with its file name filled
        // in; an empty path sets neither a folder nor a file name.
        const std::filesystem::path at(initial);
        if (at.has_parent_path()) dialog.folder = at.parent_path().string();
        dialog.fileName = at.filename().string();
        // Any answer other than IDOK, such as cancel, yields no path.
        if (RunFileDialog(dialog, nullptr) != IDOK) return std::nullopt;
        return dialog.chosenPath;
    }
};

PathChooser*& InstalledPaths() {
    // Holds the pointer exactly as SetPathChooser stored it; nothing here ever deletes it.
    static PathChooser* chooser = nullptr;
    return chooser;
}

std::string ServerLabel(_DVantor& control) {
    SHORT kind = 0;
    control.get_DBKind(&kind);
    // A null word from the lookup is formatted as an empty string, so the label still shows its
    // accelerator.
    const char* word = GetServerWordForDBKind(kind);
    return FormatMessage1(kServerLabelFormat, word ? word : "");
}

std::string UserLabel(_DVantor& control) {
    SHORT kind = 0;
    control.get_DBKind(&kind);
    // DB kind 3 picks a different user word from every other kind.
    return FormatMessage1(kUserLabelFormat, kind == 3 ? kLogUserFujitsu : kLogUser);
}

int ParseCount(const std::string& text, int fallback) {
    // Empty or over-long text keeps the caller's fallback. The nine-digit cap keeps the value
    // within int: the largest accepted input, 999999999, fits. For example, "12" yields 12, while
    // "1a" or "-3" yields the fallback.
    if (text.empty() || text.size() > 9) return fallback;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return fallback;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Our own pictures of bitmap 284: a closed and an open file, a macro, a
// spare, a step; 16 pixels each on magenta.
void AddTreePictures() {
    // The static lambda draws and registers the strip only on the first call; later calls do
    // nothing.
    static const bool added = [] {
        constexpr int kW = 16;
        constexpr int kCount = 5;
        // One row of five 16x16 images, 80 pixels wide, starts out all magenta. Image 3 is never
        // painted, so it stays fully transparent.
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kW * kCount * kW),
                                          ui::ToPixel(kMagenta));
        // Fills the rectangle [l,r) x [t,b) of one image. Pixel (x,y) of image i sits at y*80 +
        // i*16 + x; for example, x=4, y=6 in image 2 is index 6*80+32+4 = 516.
        auto box = [&](int image, int l, int t, int r, int b, COLORREF c) {
            for (int y = t; y < b; ++y)
                for (int x = l; x < r; ++x)
                    pixels[static_cast<std::size_t>(y * kW * kCount + image * kW + x)] =
                        ui::ToPixel(c);
        };
        box(0, 3, 2, 12, 14, RGB(80, 80, 80));
        box(0, 4, 3, 11, 13, RGB(255, 255, 255));
        box(1, 3, 2, 12, 14, RGB(80, 80, 80));
        box(1, 4, 3, 11, 13, RGB(255, 240, 160));
        box(2, 2, 4, 14, 12, RGB(0, 90, 170));
        box(2, 4, 6, 12, 10, RGB(170, 210, 255));
        box(4, 4, 5, 12, 11, RGB(0, 130, 60));
        box(4, 6, 7, 10, 9, RGB(200, 255, 200));
        ui::BitmapResource bitmap;
        bitmap.width = kW * kCount;
        bitmap.height = kW;
        bitmap.pixels = std::move(pixels);
        ProgramModule().AddBitmap(IDB_MACRO_TREE, std::move(bitmap));
        return true;
    }();
    (void)added;
}

}  // namespace

void AddMacroStrings() {
    // Registers the page and dialog captions once per process. The constructors call this before
    // their base class is built, so the caption ids already resolve.
    static const bool added = [] {
        ui::Module& module = ProgramModule();
        module.AddString(CMacroFileGeneralPage::IDD, "全般");
        module.AddString(CMacroFileDesignPage::IDD, "デザイン");
        module.AddString(IDS_MACRO_FILE_PROPERTIES, "マクロファイルのプロパティ");
        module.AddString(IDS_MACRO_OPTIONS_CAPTION, "マクロ");
        module.AddString(1541, "コマンドの追加");
        module.AddString(1540, "条件の設定");
        return true;
    }();
    (void)added;
}

void SetPathChooser(PathChooser* chooser) {
    // Passing nullptr brings back the default ProgramPaths.
    InstalledPaths() = chooser;
}

PathChooser& Paths() {
    static ProgramPaths program;
    // An installed chooser wins; otherwise the static default serves every call.
    return InstalledPaths() ? *InstalledPaths() : program;
}

// ---- the tree

void CMacroTreeCtrl::SetupImages() {
    // The picture strip must be registered before LoadBitmap can find IDB_MACRO_TREE.
    AddTreePictures();
    CBitmap strip;
    // The list is rebuilt on each call, so calling again does not add duplicate images.
    images_.DeleteImageList();
    images_.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 1);
    // If the bitmap cannot be loaded, the list stays empty but is still attached.
    if (strip.LoadBitmap(ProgramModule(), IDB_MACRO_TREE)) images_.Add(&strip, kMagenta);
    SetImageList(&images_);
}

void CMacroTreeCtrl::CreateWindowOnce(bool editLabels) {
    // An already-created window is reused, which keeps the style chosen at first creation.
    if (m_hWnd) return;
    Create(WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_LINESATROOT | TVS_HASBUTTONS |
               TVS_SHOWSELALWAYS | (editLabels ? TVS_EDITLABELS : 0),
           CRect(0, 0, 300, 300), nullptr, 1298);
}

BOOL CMacroTreeCtrl::OnReflectNotify(NMHDR* hdr, LRESULT* result) {
    // The control's own begin-drag is taken over. Setting the result to 0 and returning TRUE keeps
    // the default handling from running.
    if (hdr->code == TVN_BEGINDRAG) {
        BeginItemDrag(reinterpret_cast<NMTREEVIEW*>(hdr)->itemNew.hItem);
        *result = 0;
        return TRUE;
    }
    return CTreeCtrl::OnReflectNotify(hdr, result);
}

void CMacroTreeCtrl::BeginItemDrag(HTREEITEM item) {
    // Only macro items can be dragged; the root and step items are ignored.
    if (!item || GetItemData(item) != kMacroItemMacro) return;
    dragged_ = item;
    dropTarget_ = nullptr;
    dragging_ = true;
    // Capture routes mouse moves and the button release to this control even outside its client
    // area, and OnMouseMove and OnLButtonUp watch for them.
    if (m_hWnd) SetCapture();
}

void CMacroTreeCtrl::DragOver(HTREEITEM item) {
    // Over empty space the last target stays.
    if (!dragging_ || !item) return;
    // The old highlight is cleared only if that item still exists in the tree.
    if (dropTarget_ && Contains(dropTarget_)) SetItemState(dropTarget_, 0, TVIS_DROPHILITED);
    SetItemState(item, TVIS_DROPHILITED, TVIS_DROPHILITED);
    dropTarget_ = item;
}

void CMacroTreeCtrl::EndItemDrag() {
    if (!dragging_) return;
    // All drag state is cleared and the capture released before the checks, so a refused drop
    // still ends the drag.
    dragging_ = false;
    HTREEITEM target = dropTarget_;
    HTREEITEM dragged = dragged_;
    dropTarget_ = nullptr;
    dragged_ = nullptr;
    if (target && Contains(target)) SetItemState(target, 0, TVIS_DROPHILITED);
    if (m_hWnd) ReleaseCapture();
    // A drop on the dragged item or anything below it would copy the
    // branch into itself.
    bool inside = false;
    // Walks from the target up to the root. The drop counts as inside if the dragged item appears
    // anywhere on that path, including the target itself.
    for (HTREEITEM at = target; at; at = GetParentItem(at)) inside = inside || at == dragged;
    // The drop is accepted only onto another macro item. The dragged branch is copied under it and
    // the original is then deleted.
    if (!target || !dragged || inside || !Contains(target) || !Contains(dragged) ||
        GetItemData(target) != kMacroItemMacro)
        return;
    CopyBranch(dragged, target);
    DeleteItem(dragged);
}

// Inserts a copy of item, with its text, images and data, as a child of parent, then moves each
// child across recursively. Returns the new item.
HTREEITEM CMacroTreeCtrl::CopyBranch(HTREEITEM item, HTREEITEM parent) {
    int image = 0, selected = 0;
    GetItemImage(item, image, selected);
    HTREEITEM copy = InsertItem(GetItemText(item), image, selected, parent);
    SetItemData(copy, GetItemData(item));
    // Sorts the new parent's children after every insertion.
    SortChildren(parent);
    for (HTREEITEM child = GetChildItem(item); child;) {
        // The next sibling is taken before the child is deleted, because the child's handle is
        // invalid afterward.
        HTREEITEM next = GetNextSiblingItem(child);
        CopyBranch(child, copy);
        DeleteItem(child);
        child = next;
    }
    return copy;
}

void CMacroTreeCtrl::OnMouseMove(UINT flags, CPoint point) {
    if (dragging_) {
        // While dragging, the base handler is skipped, and HitTest's null over empty space leaves
        // the last target in place.
        DragOver(HitTest(point));
        return;
    }
    CTreeCtrl::OnMouseMove(flags, point);
}

void CMacroTreeCtrl::OnLButtonUp(UINT flags, CPoint point) {
    if (dragging_) {
        // The button release ends the drag instead of reaching the base handler.
        EndItemDrag();
        return;
    }
    CTreeCtrl::OnLButtonUp(flags, point);
}

void InsertCommandItems(CMacroFile& file, CTreeCtrl& tree, HTREEITEM item, IPage* page) {
    // Each step page is the child of the page before it. Each new item is inserted under the
    // previous item, so the steps form a nested chain with one item per level, all using image 4.
    for (ComPtr<IPage> child = file.GetChildPage(page); child;
         child = file.GetChildPage(child.get())) {
        item = tree.InsertItem(PageText(child.get(), &IPage::get_Title), 4, 4, item);
        tree.SetItemData(item, kMacroItemStep);
    }
}

// ---- the general page

CMacroFileGeneralPage::CMacroFileGeneralPage(CMacroFile& file, _DVantor& control)
    : CQorPropertyPage(IDD, 0x10025, (AddMacroStrings(), IDD)),
      file_(file),
      control_(control),
      execMode_(file.GetExecMode()),
      autoLogon_(file.GetAutoLogon()),
      terminate_(file.GetTerminate()),
      logPath_(file.GetLogPathName()),
      saveLog_(file.GetSaveLogFile()),
      commandFile_(file.GetCommandFileName()),
      server_(file.GetServerName()),
      user_(file.GetUserName()),
      password_(kPasswordPlaceholder) {}

BOOL CMacroFileGeneralPage::OnInitDialog() {
    Item(IDC_SERVER_LABEL).text = ServerLabel(control_);
    Item(IDC_USER_LABEL).text = UserLabel(control_);
    Item(IDC_COMMAND_FILE).text = commandFile_;
    Item(IDC_COMMAND_BROWSE).enabled = false;
    Item(IDC_EXEC_MODE).list = {"選択モード", "サイレントモード"};
    // An out-of-range mode is shown as the nearest of the two entries.
    Item(IDC_EXEC_MODE).sel = std::clamp(execMode_, 0, 1);
    Item(IDC_TERMINATE).check = terminate_ ? BST_CHECKED : BST_UNCHECKED;
    // In mode 1 the terminate box is fixed. OnItemSelChange keeps it checked and disabled there.
    Item(IDC_TERMINATE).enabled = execMode_ != 1;
    Item(IDC_SAVE_LOG).check = saveLog_ ? BST_CHECKED : BST_UNCHECKED;
    Item(IDC_LOG_FILE).text = logPath_;
    Item(IDC_LOG_FILE).limit = kMaxPathChars;
    Item(IDC_SERVER).text = server_;
    Item(IDC_USER).text = user_;
    Item(IDC_PASSWORD).text = password_;
    Item(IDC_AUTO_LOGON).check = autoLogon_ ? BST_CHECKED : BST_UNCHECKED;
    FollowSaveLog();
    // Reset after the fields are filled, so only edits made after this point mark the logon as
    // changed.
    logonChanged_ = false;
    return TRUE;
}

void CMacroFileGeneralPage::FollowSaveLog() {
    // The log path edit and its browse button are enabled only while saving is checked.
    const bool on = Item(IDC_SAVE_LOG).check == BST_CHECKED;
    Item(IDC_LOG_FILE).enabled = on;
    Item(IDC_LOG_BROWSE).enabled = on;
}

void CMacroFileGeneralPage::OnItemClicked(int id) {
    switch (id) {
        case IDC_SAVE_LOG:
            // The base handler runs first so the checkbox state is already updated before
            // FollowSaveLog reads it.
            CQorPropertyPage::OnItemClicked(id);
            FollowSaveLog();
            break;
        case IDC_LOG_BROWSE:
            if (auto path = Paths().ChooseOpen(kLogBrowseTitle, Item(IDC_LOG_FILE).text,
                                               kLogFileFilter, "log"))
                Item(IDC_LOG_FILE).text = *path;
            break;
        case IDC_COMMAND_BROWSE:
            if (auto path = Paths().ChooseOpen(kCommandBrowseTitle, Item(IDC_COMMAND_FILE).text,
                                               kCommandFileFilter, ""))
                Item(IDC_COMMAND_FILE).text = *path;
            break;
        default:
            CQorPropertyPage::OnItemClicked(id);
    }
}

void CMacroFileGeneralPage::OnItemText(int id, std::string_view text) {
    CQorPropertyPage::OnItemText(id, text);
    // Any edit to the server, user or password makes ApplyToFile send the logon to the file.
    if (id == IDC_SERVER || id == IDC_USER || id == IDC_PASSWORD) logonChanged_ = true;
}

void CMacroFileGeneralPage::OnItemSelChange(int id, int index) {
    if (id != IDC_EXEC_MODE) return;
    Item(id).sel = index;
    if (index != 1) {
        // Leaving mode 1 frees the terminate box but keeps its check state.
        Item(IDC_TERMINATE).enabled = true;
        return;
    }
    // A macro whose first command shows its result cannot run silently;
    // a missing command does not block.
    ComPtr<ICommandFile> commands = ControlCommandFile(control_);
    for (ComPtr<IPage> page = file_.GetRootPage(); page;
         page = file_.GetNextTopPage(PageLong(page.get(), &IPage::get_ID))) {
        ComPtr<ICommandInfo> command =
            FindCommand(commands.get(), PageText(page.get(), &IPage::get_CommandName));
        // Output kind 0 refuses silent mode. The selection reverts to mode 0 and focus moves back
        // to the combo.
        if (command && OutputKindOf(command.get()) == 0) {
            MessageBox(kSilentRefusesScreen, MB_OK | MB_ICONEXCLAMATION);
            Item(id).sel = 0;
            GotoDlgCtrl(id);
            return;
        }
    }
    // Silent mode always terminates, so the box is forced on and locked.
    Item(IDC_TERMINATE).check = BST_CHECKED;
    Item(IDC_TERMINATE).enabled = false;
}

void CMacroFileGeneralPage::OnOK() {
    // A missing selection (-1) is stored as mode 0.
    execMode_ = std::max(0, Item(IDC_EXEC_MODE).sel);
    autoLogon_ = Item(IDC_AUTO_LOGON).check == BST_CHECKED;
    terminate_ = Item(IDC_TERMINATE).check == BST_CHECKED;
    logPath_ = Item(IDC_LOG_FILE).text;
    saveLog_ = Item(IDC_SAVE_LOG).check == BST_CHECKED;
    commandFile_ = Item(IDC_COMMAND_FILE).text;
    server_ = Item(IDC_SERVER).text;
    user_ = Item(IDC_USER).text;
    password_ = Item(IDC_PASSWORD).text;
}

bool CMacroFileGeneralPage::ApplyToFile(CMacroFile& file) {
    file.SetExecMode(execMode_);
    file.SetAutoLogon(autoLogon_);
    file.SetTerminate(terminate_);
    file.SetSaveLogFile(saveLog_);
    file.SetLogPathName(logPath_);
    // Without logon edits, only the run, log and terminate settings are written, and the result is
    // always true.
    if (!logonChanged_) return true;
    // The placeholder left as it was keeps the encoded password.
    const bool newPassword = password_ != kPasswordPlaceholder;
    // The result of ChangeLogon becomes this method's result.
    return file.ChangeLogon(server_, user_, newPassword ? TRUE : FALSE, password_, control_);
}

// ---- the design page

CMacroFileDesignPage::CMacroFileDesignPage(CMacroFile& file, UINT captionId)
    : CQorPropertyPage(IDD, 0x10026, (AddMacroStrings(), captionId ? captionId : IDD)),
      title_(file.GetTitle()),
      columns_(file.GetHorzArrange()),
      rows_(file.GetVertArrange()),
      direction_(file.GetArrangeDir()),
      type_(file.GetDlgType()) {}

BOOL CMacroFileDesignPage::OnInitDialog() {
    Item(IDC_TITLE).text = title_;
    Item(IDC_TITLE).limit = kTitleChars;
    Item(IDC_TYPE).list = {"ボタン", "ラジオボタン", "リスト", "コンボ"};
    // A stored type outside the four entries shows no selection. ReadControls then keeps the
    // stored type unchanged.
    Item(IDC_TYPE).sel = type_ >= 0 && type_ < kMenuTypeCount ? type_ : -1;
    Item(IDC_ROWS).text = std::to_string(rows_);
    Item(IDC_COLUMNS).text = std::to_string(columns_);
    Item(IDC_ROWS).limit = kCountDigits;
    Item(IDC_COLUMNS).limit = kCountDigits;
    Item(IDC_DIRECTION).list = {"左から右へ", "上から下へ"};
    // Any direction other than 1 is shown as the first entry.
    Item(IDC_DIRECTION).sel = direction_ == 1 ? 1 : 0;
    // Rows, columns and direction apply only to the first two menu types.
    EnableArrangement(type_ == 0 || type_ == 1);
    if (IsDefaultsMode()) {
        // In defaults mode, rows and columns stay disabled; EnableArrangement leaves them alone
        // there.
        Item(IDC_ROWS).enabled = false;
        Item(IDC_COLUMNS).enabled = false;
    }
    modified_ = false;
    return TRUE;
}

void CMacroFileDesignPage::EnableArrangement(bool enable) {
    if (!IsDefaultsMode()) {
        for (int id : {IDC_ROWS_LABEL, IDC_ROWS, IDC_ROWS_SPIN, IDC_COLUMNS_LABEL, IDC_COLUMNS,
                       IDC_COLUMNS_SPIN})
            Item(id).enabled = enable;
    }
    Item(IDC_DIRECTION_LABEL).enabled = enable;
    Item(IDC_DIRECTION).enabled = enable;
}

void CMacroFileDesignPage::OnItemText(int id, std::string_view text) {
    CQorPropertyPage::OnItemText(id, text);
    // modified_ is tracked only in defaults mode, and only for the title, rows and columns.
    if (IsDefaultsMode() && (id == IDC_TITLE || id == IDC_ROWS || id == IDC_COLUMNS))
        modified_ = true;
}

void CMacroFileDesignPage::OnItemSelChange(int id, int index) {
    Item(id).sel = index;
    // An index of -1 leaves the arrangement controls as they were.
    if (id == IDC_TYPE && index >= 0) EnableArrangement(index == 0 || index == 1);
    if (IsDefaultsMode() && (id == IDC_TYPE || id == IDC_DIRECTION)) modified_ = true;
}

void CMacroFileDesignPage::ReadControls() {
    title_ = Item(IDC_TITLE).text;
    // Text that is not a plain number keeps the previous value; the result is then clamped to
    // 1..10. For example, "0" becomes 1, "25" becomes 10, and "x" keeps rows_.
    rows_ = std::clamp(ParseCount(Item(IDC_ROWS).text, rows_), kMinCount, kMaxCount);
    columns_ = std::clamp(ParseCount(Item(IDC_COLUMNS).text, columns_), kMinCount, kMaxCount);
    direction_ = std::max(0, Item(IDC_DIRECTION).sel);
    if (Item(IDC_TYPE).sel >= 0) type_ = Item(IDC_TYPE).sel;
}

void CMacroFileDesignPage::OnOK() {
    ReadControls();
    // The defaults record gets the title, type and direction; rows and columns are not copied to
    // it.
    if (defaults_) {
        defaults_->Title = title_;
        defaults_->WindowType = type_;
        defaults_->Direction = direction_;
    }
}

void CMacroFileDesignPage::ApplyToFile(CMacroFile& file) {
    file.SetTitle(title_);
    // The casts to SHORT cannot overflow, because rows and columns are at most 10 and type and
    // direction come from short lists.
    file.SetHorzArrange(static_cast<SHORT>(columns_));
    file.SetVertArrange(static_cast<SHORT>(rows_));
    file.SetArrangeDir(static_cast<SHORT>(direction_));
    file.SetDlgType(static_cast<SHORT>(type_));
}

INT_PTR ShowMacroFileProperties(CMacroFile& file, _DVantor& control, CWnd* parent) {
    AddMacroStrings();
    CMacroFileGeneralPage general(file, control);
    CMacroFileDesignPage design(file, 0);
    CQorPropertySheet sheet(IDS_MACRO_FILE_PROPERTIES, parent);
    // The sheet keeps pointers to these stack pages, so they must outlive DoModal.
    sheet.AddPage(&general);
    sheet.AddPage(&design);
    const INT_PTR answer = sheet.DoModal();
    // Only on OK are the pages' values written, general first, then design. ChangeLogon's result
    // is not checked here.
    if (answer == IDOK) {
        general.ApplyToFile(file);
        design.ApplyToFile(file);
    }
    return answer;
}

// ---- the details dialog

CMacroFileInfoDlg::CMacroFileInfoDlg(const std::string& path, CMacroFile& file, _DVantor& control,
                                     CWnd* parent)
    : CQorDialog2(IDD, 0x1002c, parent),
      commandFile_(file.GetCommandFileName()),
      server_(file.GetServerName()),
      file_(file),
      control_(control),
      path_(path) {
    caption = "マクロファイルの詳細情報";
}

BOOL CMacroFileInfoDlg::OnInitDialog() {
    Item(IDC_SERVER_LABEL).text = ServerLabel(control_);
    Item(IDC_COMMAND_FILE).text = commandFile_;
    Item(IDC_COMMAND_FILE).limit = kMaxPathChars;
    Item(IDC_SERVER).text = server_;
    // The details tree is created without label editing.
    tree_.CreateWindowOnce(false);
    tree_.SetupImages();
    tree_.DeleteAllItems();
    // The root shows the file path with picture 0, and picture 1 when selected. Each macro uses
    // picture 2, and its steps hang beneath it.
    HTREEITEM root = tree_.InsertItem(path_, 0, 1);
    tree_.SetItemData(root, kMacroItemRoot);
    for (ComPtr<IPage> page = file_.GetRootPage(); page;
         page = file_.GetNextTopPage(PageLong(page.get(), &IPage::get_ID))) {
        HTREEITEM macro = tree_.InsertItem(PageText(page.get(), &IPage::get_Title), 2, 2, root);
        tree_.SetItemData(macro, kMacroItemMacro);
        InsertCommandItems(file_, tree_, macro, page.get());
    }
    tree_.Expand(root, TVE_EXPAND);
    // A command file held inside the macro file cannot be edited or replaced from here.
    if (file_.HasInnerCommandFile()) {
        Item(IDC_COMMAND_FILE).enabled = false;
        Item(IDC_COMMAND_BROWSE).enabled = false;
    }
    return TRUE;
}

void CMacroFileInfoDlg::OnItemClicked(int id) {
    if (id != IDC_COMMAND_BROWSE) return CQorDialog2::OnItemClicked(id);
    if (auto path = Paths().ChooseOpen(kCommandBrowseTitle, Item(IDC_COMMAND_FILE).text,
                                       kCommandFileFilter, ""))
        Item(IDC_COMMAND_FILE).text = *path;
}

void CMacroFileInfoDlg::OnOK() {
    commandFile_ = Item(IDC_COMMAND_FILE).text;
    server_ = Item(IDC_SERVER).text;
    // The file object is changed before saving, so a failed save leaves these new values in the
    // object while the dialog stays open.
    file_.SetCommandFileName(commandFile_);
    file_.SetServerName(server_);
    if (!file_.Save(path_)) {
        MessageBox(kCannotOpenForWriting, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(IDOK);
}

void ShowMacroFileDetails(const std::string& path, _DVantor& control) {
    CMacroFile file;
    // The function returns without any message if the path is not a macro file or cannot be
    // opened.
    if (!CMacroFile::IsMacroFile(path) || !file.Open(path, FALSE)) return;
    CMacroFileInfoDlg dialog(path, file, control);
    dialog.DoModal();
}

// ---- a page's properties

CMacroPropertyDlg::CMacroPropertyDlg(IPage* page, _DVantor& control, CWnd* parent)
    : CQorDialog2(IDD, 0x1002b, parent),
      name_(PageText(page, &IPage::get_Title)),
      commandName_(PageText(page, &IPage::get_CommandName)),
      mode_(static_cast<int>(PageLong(page, &IPage::get_CommandType))),
      carryOver_(PageFlag(page, &IPage::get_Cookie)),
      control_(control),
      autoRun_(PageFlag(page, &IPage::get_NewWindow)) {
    caption = "マクロのプロパティ";
}

BOOL CMacroPropertyDlg::OnInitDialog() {
    ComPtr<ICommandInfo> command = FindCommand(ControlCommandFile(control_).get(), commandName_);
    // Without the page's command in the control's command file, the dialog closes at once with
    // IDCANCEL.
    if (!command) {
        MessageBox(kMacroCommandMissing, MB_OK | MB_ICONEXCLAMATION);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    ComPtr<IOutputInfo> output;
    CheckCall(command->get_OutputInfo(output.put()), ICommandInfo::kIid);
    output_ = CMacroFile::GetOutputTypeName(CMacroFile::ToOutputType(output.get()));
    Item(IDC_NAME).text = name_;
    Item(IDC_COMMAND).text = commandName_;
    Item(IDC_COMMAND).enabled = false;
    Item(IDC_OUTPUT).text = output_;
    Item(IDC_OUTPUT).enabled = false;
    Item(IDC_MODE).list.assign(std::begin(kProcessModeNames), std::end(kProcessModeNames));
    Item(IDC_MODE).sel = mode_;
    // modeLocked_ only greys the mode list; its selection is still read back in OnOK.
    Item(IDC_MODE).enabled = !modeLocked_;
    Item(IDC_CARRY_OVER).check = carryOver_ ? BST_CHECKED : BST_UNCHECKED;
    // The carry-over box appears only for pages whose new-window flag is set.
    Item(IDC_CARRY_OVER).visible = autoRun_ != 0;
    return TRUE;
}

void CMacroPropertyDlg::OnItemSelChange(int id, int index) {
    Item(id).sel = index;
}

void CMacroPropertyDlg::OnOK() {
    // Only an exactly empty name is refused; a name made of spaces is accepted here.
    if (Item(IDC_NAME).text.empty()) {
        MessageBox(kMacroNameMissing, MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(IDC_NAME);
        return;
    }
    name_ = Item(IDC_NAME).text;
    mode_ = std::max(0, Item(IDC_MODE).sel);
    carryOver_ = Item(IDC_CARRY_OVER).check == BST_CHECKED;
    EndDialog(IDOK);
}

// ---- adding a macro

std::string OutputLabelOf(LONG kind, LONG detail) {
    // Maps an output kind and detail to its display label. Kind 0 shows the first label only for
    // detail 0, and the second label otherwise. Within kind 1, detail 3 and any value not listed
    // fall to the default label. Kind 2 has one label, and every other kind gets the last label.
    switch (kind) {
        case 0:
            return detail == 0 ? "シート" : "フォーム";
        case 1:
            switch (detail) {
                case 0:
                    return "Excel";
                case 1:
                    return "Lotus 1-2-3";
                case 2:
                    return "WEBブラウザ";
                case 4:
                    return "PLOTVIA";
                case 5:
                    return "ソレルレポート";
                case 6:
                    return "ソレルレポートルックアップ";
                default:
                    return "ユーザー定義アプリケーション";
            }
        case 2:
            return "ファイル";
        default:
            return "クリップボード";
    }
}

CMacroAddDlg::CMacroAddDlg(_DVantor& control, CMacroFile& file, CWnd* parent)
    : CQorDialog2(IDD, 65577, parent), control_(control), file_(file) {
    caption = "マクロの追加";
}

// The command names with their kinds, in the control's order; the combo's
// model and the list the view shows.
void FillCommandCombo(_DVantor& control, CCmdComboBox& combo, DlgItemState& item) {
    // The combo and the item's list are filled in the same order, so an index in one names the
    // same command in the other. Each command's kind is stored as the combo item's data.
    SHORT count = 0;
    control.GetCommandNum(&count);
    item.list.clear();
    for (SHORT i = 0; i < count; ++i) {
        BSTR name;
        control.GetCommandName(i, &name);
        SHORT kind = 0;
        control.GetCommandKind(name, &kind);
        combo.AddItem(name.str(), static_cast<WORD>(kind));
        item.list.push_back(name.str());
    }
    // Starts with no command chosen, so OnOK asks for one until the user picks a command.
    item.sel = -1;
}

BOOL CMacroAddDlg::OnInitDialog() {
    Item(IDC_NAME).text = name_;
    FillCommandCombo(control_, commands_, Item(IDC_COMMAND));
    Item(IDC_OUTPUT).enabled = false;
    Item(IDC_MODE).list.assign(std::begin(kProcessModeNames), std::end(kProcessModeNames));
    Item(IDC_MODE).sel = mode_;
    return TRUE;
}

void CMacroAddDlg::OnItemSelChange(int id, int index) {
    Item(id).sel = index;
    if (id != IDC_COMMAND || index < 0) return;
    // Keeps the combo's own selection in step with the item state, because GetItem and OnOK read
    // names from the combo.
    commands_.SetCurSel(index);
    std::string name;
    if (commands_.GetItem(index, name, nullptr) == CB_ERR) return;
    std::string& typed = Item(IDC_NAME).text;
    // The command name fills the name field only while that field is blank or holds nothing but
    // spaces and tabs, so a typed name is never overwritten.
    if (typed.find_first_not_of(" \t") == std::string::npos) typed = name;
    ComPtr<ICommandInfo> command = FindCommand(ControlCommandFile(control_).get(), name);
    // If the command is not found, the output label keeps its previous text.
    if (!command) return;
    ComPtr<IOutputInfo> output;
    CheckCall(command->get_OutputInfo(output.put()), ICommandInfo::kIid);
    OUTPUT_KIND kind{}, detail{};
    output->get_Kind(&kind);
    output->get_Detail(&detail);
    Item(IDC_OUTPUT).text = OutputLabelOf(kind, detail);
}

void CMacroAddDlg::OnOK() {
    // Name and mode are stored even when a check below refuses and keeps the dialog open.
    name_ = Item(IDC_NAME).text;
    mode_ = std::max(0, Item(IDC_MODE).sel);
    const int chosen = Item(IDC_COMMAND).sel;
    if (name_.empty()) {
        MessageBox(kMacroNameMissing, MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(IDC_NAME);
        return;
    }
    if (chosen < 0) {
        MessageBox(kChooseCommand, MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(IDC_COMMAND);
        return;
    }
    // Refuses a name that an existing top page already uses.
    if (file_.HasTopPage(name_)) {
        MessageBox(FormatMessage1(kNameInUse, name_), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    commands_.GetItem(chosen, command_, nullptr);
    // In silent mode (1), a command with output kind 0 is refused, as in the general page.
    if (file_.GetExecMode() == 1) {
        ComPtr<ICommandInfo> command = FindCommand(ControlCommandFile(control_).get(), command_);
        if (command && OutputKindOf(command.get()) == 0) {
            MessageBox(kSilentRefusesScreenCommand, MB_OK | MB_ICONEXCLAMATION);
            GotoDlgCtrl(IDC_COMMAND);
            return;
        }
    }
    EndDialog(IDOK);
}

// ---- arranging

CMacroArrangeDlg::CMacroArrangeDlg(CMacroFile& file, CWnd* parent)
    : CQorDialog2(IDD, 65578, parent), file_(file) {
    caption = "マクロの並べ替え";
}

BOOL CMacroArrangeDlg::OnInitDialog() {
    titles_.clear();
    ids_.clear();
    // ids_.back() is the ID of the page just read, which GetNextTopPage needs to return the
    // following one. titles_ and ids_ stay parallel.
    for (ComPtr<IPage> page = file_.GetRootPage(); page; page = file_.GetNextTopPage(ids_.back())) {
        titles_.push_back(PageText(page.get(), &IPage::get_Title));
        ids_.push_back(PageLong(page.get(), &IPage::get_ID));
    }
    ShowList(-1);
    return TRUE;
}

void CMacroArrangeDlg::ShowList(int selection) {
    Item(IDC_LIST).list = titles_;
    Item(IDC_LIST).sel = selection;
    EnableButtons();
}

void CMacroArrangeDlg::EnableButtons() {
    const int s = Item(IDC_LIST).sel;
    const int n = static_cast<int>(titles_.size());
    const bool selected = s >= 0 && s < n;
    // Top and Up are enabled unless the first entry is selected; Down and Bottom unless the last
    // is. With a single entry, all four are disabled.
    Item(IDC_TOP).enabled = Item(IDC_UP).enabled = selected && n != 1 && s != 0;
    Item(IDC_DOWN).enabled = Item(IDC_BOTTOM).enabled = selected && n != 1 && s != n - 1;
    Item(IDC_REMOVE).enabled = selected;
}

void CMacroArrangeDlg::MoveEntry(int from, int to) {
    const int n = static_cast<int>(titles_.size());
    if (from < 0 || from >= n || to < 0 || to >= n) return;
    // Moves the same position in both vectors to keep them parallel. For example, from 3 to 0
    // turns a,b,c,d into d,a,b,c.
    auto move = [&](auto& v) {
        auto value = v[static_cast<std::size_t>(from)];
        v.erase(v.begin() + from);
        v.insert(v.begin() + to, value);
    };
    move(titles_);
    move(ids_);
    ShowList(to);
}

void CMacroArrangeDlg::OnItemSelChange(int id, int index) {
    if (id != IDC_LIST) return;
    Item(id).sel = index;
    EnableButtons();
}

void CMacroArrangeDlg::OnItemClicked(int id) {
    const int s = Item(IDC_LIST).sel;
    const int n = static_cast<int>(titles_.size());
    if (s < 0 || s >= n) return;
    switch (id) {
        case IDC_TOP:
            MoveEntry(s, 0);
            break;
        case IDC_UP:
            MoveEntry(s, s - 1);
            break;
        case IDC_DOWN:
            MoveEntry(s, s + 1);
            break;
        case IDC_BOTTOM:
            MoveEntry(s, n - 1);
            break;
        case IDC_REMOVE:
            titles_.erase(titles_.begin() + s);
            ids_.erase(ids_.begin() + s);
            // n is the size before the erase, so removing the last of four (s=3) selects index 2,
            // while removing index 1 keeps index 1, which is now the next entry.
            ShowList(titles_.empty() ? -1 : std::min(s, n - 2));
            break;
        default:
            break;
    }
}

void CMacroArrangeDlg::OnOK() {
    // Passes the new order of IDs; entries removed in the dialog are absent from the array.
    file_.ArrangeTopPages(ids_.data(), static_cast<int>(ids_.size()));
    EndDialog(IDOK);
}

}  // namespace app
