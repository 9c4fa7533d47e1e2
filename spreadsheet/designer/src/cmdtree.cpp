/*
 * A side pane with a tree of the document's commands and their forms and, while a form is being
 * edited, a column list above it, split by a draggable bar. Its pictures, cursors and menus are
 * painted once from character pictures into a shared module. Tree items carry their kind in their
 * item data, and a command's forms are read only when it is selected, expanded for a drop or
 * targeted. Opening, creating, renaming, importing, copying and deleting forms, and column drops,
 * all go through the CmdTreeSite. Bar, form, command and column drags hold mouse capture and
 * finish in EndDrag; Escape, a context menu or lost capture cancel them.
 */
#include "spreadsheet/designer/cmdtree.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "core/commandinfo.h"
#include "spreadsheet/sheetdoc.h"
#include "text/encoding.h"
#include "ui/constants.h"
#include "ui/dc.h"
#include "ui/gdi.h"
#include "ui/module.h"
#include "ui/system.h"

namespace exsht {
namespace {

// A 16 × 16 picture per string list: '#' dark, 'o' the image's colour,
// '+' light, 'v' a check mark's green; anything else is magenta (none).
void Paint(ui::BitmapResource& strip, int image, const std::vector<const char*>& rows,
           std::uint32_t colour) {
    // Image n occupies strip columns n*16 to n*16 + 15. A row shorter than 16 characters stops at
    // its terminator, so an empty string leaves that row as it was (magenta from EmptyStrip), and
    // rows past the list's end are untouched.
    for (int y = 0; y < 16 && y < static_cast<int>(rows.size()); ++y) {
        for (int x = 0; x < 16 && rows[y][x]; ++x) {
            std::uint32_t c = 0xFF00FF;
            switch (rows[y][x]) {
                case '#':
                    c = 0x303030;
                    break;
                case 'o':
                    c = colour;
                    break;
                case '+':
                    c = 0xFFFFFF;
                    break;
                case 'v':
                    c = 0x109030;
                    break;
                default:
                    break;
            }
            // The strip is one row of images side by side: pixel (x, y) of image n is at y*width +
            // n*16 + x, e.g. image 3, x 2, y 1 in the 256-wide strip is 256 + 50 = 306.
            strip.pixels[static_cast<std::size_t>(y) * strip.width + image * 16 + x] = c;
        }
    }
}

// Room for 16 images of 16 × 16, all magenta, the colour OnCreate gives the image lists as their
// mask.
ui::BitmapResource EmptyStrip() {
    ui::BitmapResource b{256, 16, {}, false};
    b.pixels.assign(256u * 16u, 0xFF00FF);
    return b;
}

// Each list is read row by row from the top, so its leading empty strings leave the top rows
// transparent.
const std::vector<const char*> kFolder = {"",
                                          "",
                                          "",
                                          " ooooo",
                                          " o+++o#########",
                                          " o+++++++++++++#",
                                          " o+ooooooooooo+#",
                                          " o+o+++++++++o+#",
                                          " o+o+++++++++o+#",
                                          " o+o+++++++++o+#",
                                          " o+o+++++++++o+#",
                                          " o+ooooooooooo+#",
                                          " o+++++++++++++#",
                                          " ###############"};
const std::vector<const char*> kCommand = {"",
                                           "  ###########",
                                           "  #+++++++++#",
                                           "  #+ooooooo+#",
                                           "  #+++++++++#",
                                           "  #+ooooo+++#",
                                           "  #+++++++++#",
                                           "  #+ooooooo+#",
                                           "  #+++++++++#",
                                           "  #+oooo++++#",
                                           "  #+++++++++#",
                                           "  #+ooooooo+#",
                                           "  #+++++++++#",
                                           "  ###########"};
const std::vector<const char*> kSheet = {"",
                                         " ##############",
                                         " #oooooooooooo#",
                                         " #+#+++#+++#++#",
                                         " ##############",
                                         " #+#+++#+++#++#",
                                         " ##############",
                                         " #+#+++#+++#++#",
                                         " ##############",
                                         " #+#+++#+++#++#",
                                         " ##############",
                                         " #+#+++#+++#++#",
                                         " ##############"};
const std::vector<const char*> kEdited = {"",
                                          " ##############",
                                          " #oooooooooooo#",
                                          " #+#+++#+++#++#",
                                          " ##############",
                                          " #+#+++#+++#++#",
                                          " ##############",
                                          " #+#+++#+++vv+#",
                                          " ##########vv###",
                                          " #+#+++#+vvv+#+#",
                                          " ####vv#vvv####",
                                          " #+#+vvvvv+#++#",
                                          " ######vvv#####"};
const std::vector<const char*> kColumn = {"",
                                          "",
                                          "  ############",
                                          "  #oooooooooo#",
                                          "  #oooooooooo#",
                                          "  #++++++++++#",
                                          "  #++++++++++#",
                                          "  #++++++++++#",
                                          "  #++++++++++#",
                                          "  #++++++++++#",
                                          "  #++++++++++#",
                                          "  ############"};
const std::vector<const char*> kPlaced = {"",
                                          "",
                                          "  ############",
                                          "  #oooooooooo#",
                                          "  #oooooooooo#",
                                          "  #+++++++++vv",
                                          "  #++++++++vv#",
                                          "  #+++++++vvv#",
                                          "  #vv++++vvv+#",
                                          "  #+vv++vvv++#",
                                          "  #++vvvvv+++#",
                                          "  #####vv#####"};

// The control's module with the pane's pictures, cursors and menus, made
// once.
const ui::Module& Resources() {
    // The module is shared. The tree bitmap, added first, marks that everything below was already
    // added, so later calls return at once.
    ui::Module& m = ui::Module::Get("QorExSht");
    if (m.FindBitmap(kTreeBitmap)) return m;
    // Tree: 0 unused, root 1/2, command 3/4, form 5, the edited form 6.
    ui::BitmapResource tree = EmptyStrip();
    Paint(tree, 1, kFolder, 0xE0B040);
    Paint(tree, 2, kFolder, 0xF8D870);
    Paint(tree, 3, kCommand, 0x2050C0);
    Paint(tree, 4, kCommand, 0x60A0F0);
    Paint(tree, 5, kSheet, 0x208040);
    Paint(tree, 6, kEdited, 0xD06020);
    m.AddBitmap(kTreeBitmap, std::move(tree));
    // Columns: the value kind's colour, one more with the placed mark.
    ui::BitmapResource list = EmptyStrip();
    // One colour per value kind. The list strip holds kind k at image 2k and the same column with
    // the placed mark at 2k + 1, so the eight kinds fill all 16 slots.
    const std::uint32_t kinds[8] = {0x3070D0, 0xC04080, 0xD0A020, 0x30A050,
                                    0x20A0A0, 0x8050C0, 0x707070, 0x707070};
    for (int k = 0; k < 8; ++k) {
        Paint(list, 2 * k, kColumn, kinds[k]);
        Paint(list, 2 * k + 1, kPlaced, kinds[k]);
    }
    m.AddBitmap(kListBitmap, std::move(list));

    // Each cursor picture is padded to 24 columns and given a white rim before it is turned into a
    // cursor; hot is the pointer's active pixel.
    auto cursor = [&m](UINT id, std::vector<std::string> rows, CPoint hot) {
        for (std::string& r : rows) r.resize(24, ' ');
        ui::AddWhiteRim(rows);
        m.AddCursor(id, ui::CursorFromPicture(rows, hot));
    };
    const std::vector<std::string> arrow = {"#",      "##",      "#.#",     "#..#", "#...#",
                                            "#....#", "#.....#", "#..####", "#.#",  "##"};
    // Every drag cursor except the splitter's is the arrow with a small picture stacked below it.
    auto with = [&arrow](std::vector<std::string> extra) {
        std::vector<std::string> rows = arrow;
        rows.insert(rows.end(), extra.begin(), extra.end());
        return rows;
    };
    const std::vector<std::string> box = {"     ########", "     #......#", "     #.####.#",
                                          "     #......#", "     ########"};
    const std::vector<std::string> boxes = {"     ########",   "     #......###", "     #.####.#.#",
                                            "     #......#.#", "     ########.#", "       #######"};
    const std::vector<std::string> bar = {"     ##   ##", "     ##   ##", "     #######",
                                          "     ##   ##", "     ##   ##"};
    // The hot spot (4, 6) is on the stem column, in the empty row between the two horizontal
    // strokes.
    cursor(kPaneBarCursor,
           {"    #", "   ###", "  #####", "    #", "    #", "#########", "", "#########", "    #",
            "    #", "  #####", "   ###", "    #"},
           CPoint(4, 6));
    cursor(kDropCursor, with(box), CPoint(0, 0));
    cursor(kNoDropCursor, with(bar), CPoint(0, 0));
    cursor(
        kOpenCursor,
        with({"     ########", "     #.#..#.#", "     ########", "     #.#..#.#", "     ########"}),
        CPoint(0, 0));
    cursor(kColumnDropCursor, with(box), CPoint(0, 0));
    cursor(kColumnsDropCursor, with(boxes), CPoint(0, 0));
    cursor(kColumnNoDropCursor, with(bar), CPoint(0, 0));
    cursor(kColumnsNoDropCursor,
           with({"     ##   ##", "     ## # ##", "     #######", "     ## # ##", "     ##   ##"}),
           CPoint(0, 0));

    using Item = ui::MenuItemTemplate;
    // Each menu is a single untitled popup, and callers show GetSubMenu(0). OnContextMenu removes
    // the form menu's first two entries by position, so they must stay first.
    m.AddMenu(kCommandMenu,
              {Item::Popup("", {Item::Command(kCmdNewForm, "新規作成(&N)..."),
                                Item::Command(kCmdImportForm, "フォームのインポート(&I)...")})});
    m.AddMenu(kFormMenu,
              {Item::Popup("", {Item::Command(kCmdEditForm, "編集(&E)"), Item::Separator(),
                                Item::Command(kCmdDeleteForm, "削除(&D)")})});
    m.AddMenu(kUsedColumnMenu,
              {Item::Popup(
                  "", {Item::Command(kCmdRemoveFromForm, "フォームから削除(&D)"), Item::Separator(),
                       Item::Command(kCmdAddLiteral, "リテラル項目の追加...(&A)")})});
    m.AddMenu(kColumnMenu,
              {Item::Popup("", {Item::Command(kCmdAddLiteral, "リテラル項目の追加...(&A)")})});
    return m;
}

// The column list's headings and alignments.
struct Heading {
    const char* text;
    int format;
};
// The order matches the sub-item indexes LoadColumns and AddLiteralItem write: 0 name, 1 type, 2
// length, 3 scale, 4 null, 5 owner.table.caption.
constexpr Heading kHeadings[] = {{"項目名", LVCFMT_LEFT}, {"データ形式", LVCFMT_LEFT},
                                 {"長さ", LVCFMT_RIGHT},  {"位取り", LVCFMT_RIGHT},
                                 {"NULL", LVCFMT_LEFT},   {"列名", LVCFMT_LEFT}};

}  // namespace

// Builds the shared resources first when this is the first use.
HCURSOR LoadPaneCursor(UINT id) {
    return Resources().LoadCursor(id);
}

CCmdTree::CCmdTree(CmdTreeSite* site) : m_pSite(site) {}

CCmdTree::~CCmdTree() {
    if (m_hWnd) DestroyWindow();
}

// Any failure to load a strip, create or fill an image list, or create a child returns -1 and so
// fails the pane's creation. Both image lists take 16 × 16 colour images masked by magenta,
// matching the strips Resources paints.
int CCmdTree::OnCreate(CREATESTRUCT* cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    const ui::Module& res = Resources();
    for (auto [images, id] :
         {std::pair{&m_treeImages, kTreeBitmap}, {&m_listImages, kListBitmap}}) {
        CBitmap bitmap;
        if (!bitmap.LoadBitmap(res, id)) return -1;
        if (!images->Create(16, 16, ILC_COLOR24 | ILC_MASK, 16, 0)) return -1;
        if (images->Add(&bitmap, RGB(255, 0, 255)) < 0) return -1;
    }
    if (!m_tree.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                           TVS_EDITLABELS | TVS_TRACKSELECT,
                       CRect(), this, kCmdTreeCtrlId)) {
        return -1;
    }
    m_tree.SetListener(this);
    m_tree.SetImageList(&m_treeImages);
    if (!m_list.Create(WS_VISIBLE | LVS_REPORT, CRect(), this, kColumnListId)) return -1;
    m_list.SetImageList(&m_listImages, LVSIL_SMALL);
    for (int i = 0; i < static_cast<int>(std::size(kHeadings)); ++i)
        m_list.InsertColumn(i, kHeadings[i].text, kHeadings[i].format);
    // The list starts hidden; the layout shows it only while a form is being edited.
    m_list.ShowWindow(SW_HIDE);
    return 0;
}

// The image lists are members of this pane, so the children are detached from them before the
// base's destruction goes on.
void CCmdTree::OnDestroy() {
    if (m_tree.m_hWnd) m_tree.SetImageList(nullptr);
    if (m_list.m_hWnd) m_list.SetImageList(nullptr, LVSIL_SMALL);
    CWnd::OnDestroy();
}

// A form is being edited exactly when the site reports a current form; with no site, never.
bool CCmdTree::Editing() const {
    return m_pSite && m_pSite->GetCurrentForm();
}

// Null while nothing is being edited, even if the site has a current command.
CSheetCmd* CCmdTree::CurrentCommand() const {
    return m_pSite && m_pSite->GetCurrentForm() ? m_pSite->GetCurrentCommand() : nullptr;
}

// Item data holds the item's kind; a null item reads as all bits set, which matches no kind.
std::uintptr_t CCmdTree::KindOf(HTREEITEM item) const {
    return item ? m_tree.GetItemData(item) : static_cast<std::uintptr_t>(-1);
}

// ---------------------------------------------------------------- layout

void CCmdTree::OnSize(UINT type, int cx, int cy) {
    // Not editing: the list rectangle is emptied and the tree fills the pane, after saving the
    // tree's top as the bar position OpenList reopens at. Editing with the list closed opens it;
    // with it open, only the tree's bottom follows the new height.
    CWnd::OnSize(type, cx, cy);
    if (!m_tree.m_hWnd) return;
    const CRect client(0, 0, cx, cy);
    if (!Editing()) {
        m_nSplitPos = std::max(0, static_cast<int>(m_rcTree.top));
        m_rcList.SetRectEmpty();
        m_rcTree = client;
    } else if (m_rcList.IsRectEmpty()) {
        OpenList(client);
    } else {
        m_rcTree.bottom = cy;
    }
    PlaceChildren();
}

// Works like OnSize but from the current client area, and repositions the children only when the
// editing state flipped or the tree had never been placed, so repeated calls cost little.
void CCmdTree::RecalcLayout() {
    if (!m_tree.m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    bool changed = false;
    if (!Editing()) {
        if (!m_rcList.IsRectEmpty()) {
            m_nSplitPos = std::max(0, static_cast<int>(m_rcTree.top));
            m_rcList.SetRectEmpty();
            m_rcTree = client;
            changed = true;
        }
    } else if (m_rcList.IsRectEmpty()) {
        OpenList(client);
        changed = true;
    }
    // The tree had no rectangle yet: the first layout after creation.
    if (m_rcTree.IsRectEmpty() && !client.IsRectEmpty()) {
        m_rcTree = client;
        changed = true;
    }
    if (changed) PlaceChildren();
}

// With no saved position and a 400-pixel client, the list ends at 200 - kBarHeight and the tree
// starts at 200, leaving a kBarHeight gap for the bar. A position saved from m_rcTree.top puts the
// tree back at that same top.
void CCmdTree::OpenList(const CRect& client) {
    // Where the bar was, or half way down.
    m_rcList = client;
    m_rcTree = client;
    m_rcList.bottom = (m_nSplitPos ? m_nSplitPos : client.Height() / 2) - kBarHeight;
    m_rcTree.top = m_rcList.bottom + kBarHeight;
}

void CCmdTree::UpdateLayout() {
    RecalcLayout();
    Invalidate(TRUE);
}

// Both children span the full width. An open list is kept at least 10 pixels short of the pane's
// bottom by moving the bar and the tree up; an empty list rectangle hides the list.
void CCmdTree::PlaceChildren() {
    CRect client;
    GetClientRect(&client);
    m_rcList.left = m_rcTree.left = client.left;
    m_rcList.right = m_rcTree.right = client.right;
    if (!m_rcList.IsRectEmpty() && m_rcList.bottom > client.bottom - 10) {
        m_rcList.bottom = client.bottom - 10;
        m_rcTree.top = m_rcList.bottom + kBarHeight;
    }
    if (m_rcList.IsRectEmpty()) {
        m_list.ShowWindow(SW_HIDE);
    } else {
        m_list.MoveWindow(&m_rcList, TRUE);
        m_list.ShowWindow(SW_SHOW);
    }
    m_tree.MoveWindow(&m_rcTree, TRUE);
    m_tree.ShowWindow(SW_SHOW);
    Invalidate(TRUE);
}

// The gap between the list's bottom and the tree's top; empty while the list is closed.
CRect CCmdTree::BarRect() const {
    if (m_rcList.IsRectEmpty()) return CRect();
    return CRect(m_rcList.left, m_rcList.bottom, m_rcList.right, m_rcTree.top);
}

void CCmdTree::OnDraw(CDC* dc, const CRect& bounds, const CRect&) {
    dc->FillSolidRect(&bounds, GetSysColor(COLOR_BTNFACE));
    CRect bar = BarRect();
    if (!bar.IsRectEmpty()) dc->DrawFrameControl(&bar, DFC_BUTTON, DFCS_BUTTONPUSH);
    // During a bar drag the splitter rectangle is painted inverted as feedback.
    if (m_nDragMode == kDragBar && !m_rcSplitter.IsRectEmpty()) dc->InvertRect(&m_rcSplitter);
}

// A y within kBarMargin of either edge keeps the previous splitter top. The list ends 2 pixels
// above y and the tree starts 3 below it, a 5-pixel gap that BarRect then reports.
void CCmdTree::MoveSplitter(int y) {
    CRect client;
    GetClientRect(&client);
    // Too near an edge: the bar stays where it was.
    if (y < kBarMargin || y > client.Height() - kBarMargin) y = m_rcSplitter.top;
    m_rcSplitter.top = y;
    m_rcSplitter.bottom = y + kBarHeight;
    m_rcList.bottom = y - 2;
    m_rcTree.top = y + 3;
    PlaceChildren();
}

// ---------------------------------------------------------------- the tree

BOOL CCmdTree::LoadCommands(CSheetDoc* pDoc) {
    // Any drag is ended first, as its item handle dies with DeleteAllItems. Only command names go
    // under the single root, and forms are read later; a command whose name cannot be read is
    // skipped. Always TRUE, even without a document, which leaves only the root.
    CancelDrag();
    m_pDoc = pDoc;
    m_tree.DeleteAllItems();
    HTREEITEM root = m_tree.InsertItem(kRootText, kImageRoot, kImageRootSelected);
    m_tree.SetItemData(root, kRootItem);
    const int count = m_pDoc ? m_pDoc->GetCommandCount() : 0;
    for (int i = 0; i < count; ++i) {
        std::string name;
        if (!m_pDoc->GetCommandName(i, name)) continue;
        HTREEITEM item = m_tree.InsertItem(name, kImageCommand, kImageCommandSelected, root);
        m_tree.SetItemData(item, kCommandItem);
    }
    return TRUE;
}

// Compares displayed text among the root's direct children only; the first match wins.
HTREEITEM CCmdTree::FindCommand(const std::string& command) const {
    for (HTREEITEM c = m_tree.GetChildItem(m_tree.GetRootItem()); c;
         c = m_tree.GetNextSiblingItem(c)) {
        if (m_tree.GetItemText(c) == command) return c;
    }
    return nullptr;
}

HTREEITEM CCmdTree::FindForm(const std::string& command, const std::string& form) const {
    HTREEITEM c = FindCommand(command);
    for (HTREEITEM f = c ? m_tree.GetChildItem(c) : nullptr; f; f = m_tree.GetNextSiblingItem(f)) {
        if (m_tree.GetItemText(f) == form) return f;
    }
    return nullptr;
}

HTREEITEM CCmdTree::AppendForm(HTREEITEM command, const std::string& form) {
    HTREEITEM f = m_tree.InsertItem(form, kImageForm, kImageForm, command);
    m_tree.SetItemData(f, kFormItem);
    return f;
}

// Fills a command at most once: one that already has children is left alone, so forms are never
// listed twice. leaveOut skips one name, as AddNewForm does for the form it appends itself. A name
// that cannot be read ends the loop.
void CCmdTree::LoadForms(HTREEITEM command, const std::string* leaveOut) {
    if (!command || !m_pDoc || m_tree.GetChildItem(command)) return;
    const std::string name = m_tree.GetItemText(command);
    const int count = m_pDoc->GetFormCount(name);
    for (int i = 0; i < count; ++i) {
        std::string form;
        if (!m_pDoc->GetFormName(name, i, form)) break;
        if (leaveOut && form == *leaveOut) continue;
        AppendForm(command, form);
    }
}

// True only when the command's info exists, its kind query succeeds and the kind is ZAN_COM_AUTO.
bool CCmdTree::IsModelCommand(const std::string& command) const {
    if (!m_pDoc) return false;
    ComPtr<ICommandInfo> info = m_pDoc->GetCommandInfo(command);
    COMMAND_KIND kind = ZAN_COM_USER;
    return info && SUCCEEDED(info->get_CommandKind(&kind)) && kind == ZAN_COM_AUTO;
}

// The command decides whether another form fits under m_nMaxFormNum; an unknown command or no
// document is false.
bool CCmdTree::CanAddForm(const std::string& command) const {
    const CSheetCmd* cmd = m_pDoc ? m_pDoc->GetCommand(command) : nullptr;
    return cmd && cmd->CanAddForm(m_nMaxFormNum);
}

BOOL CCmdTree::SelectCommandItem(const std::string& command) {
    HTREEITEM item = FindCommand(command);
    if (!item) return FALSE;
    m_tree.Expand(m_tree.GetRootItem(), TVE_EXPAND);
    // Reselecting the selected item sends no change notification, so the form loading it would
    // trigger is done here directly.
    if (m_tree.GetSelectedItem() == item) {
        OnTreeSelChanged(item);
    } else {
        m_tree.SelectItem(item);  // its forms are read on the notification
    }
    m_tree.Expand(item, TVE_EXPAND);
    return TRUE;
}

// Existing forms are loaded without the new name so it is not listed twice, then the new form is
// appended, selected and shown with the edited picture.
BOOL CCmdTree::AddNewForm(const std::string& command, const std::string& form) {
    HTREEITEM item = FindCommand(command);
    if (!item) return FALSE;
    LoadForms(item, &form);
    HTREEITEM f = AppendForm(item, form);
    m_tree.SelectItem(f);
    m_tree.SetItemImage(f, kImageEditedForm, kImageEditedForm);
    return TRUE;
}

// The form is appended and then opened as an existing form, which also reloads the column list.
BOOL CCmdTree::AddFormItem(const std::string& command, const std::string& form) {
    HTREEITEM item = FindCommand(command);
    if (!item) return FALSE;
    OpenForm(AppendForm(item, form), FALSE, TRUE);
    return TRUE;
}

// An unknown command makes LoadForms do nothing and FindForm fail, so nothing is selected.
void CCmdTree::SelectFormItem(const std::string& command, const std::string& form) {
    LoadForms(FindCommand(command));
    if (HTREEITEM f = FindForm(command, form)) {
        m_tree.SelectItem(f);
        m_tree.SetItemImage(f, kImageEditedForm, kImageEditedForm);
    }
}

// Gives the current form's tree item the plain form picture again; nothing happens while no form
// is being edited.
void CCmdTree::ResetEditImage() {
    CSheetCmd* cmd = CurrentCommand();
    if (!cmd) return;
    std::string form;
    m_pSite->GetCurrentForm()->GetName(form);
    if (HTREEITEM f = FindForm(cmd->Name(), form)) m_tree.SetItemImage(f, kImageForm, kImageForm);
}

// A drag of the removed item is cancelled first, since its handle becomes invalid. The layout is
// rechecked whether or not the item existed.
void CCmdTree::RemoveFormItem(const std::string& command, const std::string& form) {
    if (HTREEITEM f = FindForm(command, form)) {
        if (m_hDragItem == f) CancelDrag();
        m_tree.DeleteItem(f);
    }
    RecalcLayout();
}

BOOL CCmdTree::RenameCommandItem(const std::string& oldName, const std::string& newName) {
    HTREEITEM item = FindCommand(oldName);
    return item ? m_tree.SetItemText(item, newName) : FALSE;
}

void CCmdTree::OnTreeSelChanged(HTREEITEM item) {
    if (KindOf(item) == kCommandItem) LoadForms(item);
}

void CCmdTree::OnTreeDblClk() {
    HTREEITEM item = m_tree.GetSelectedItem();
    if (KindOf(item) == kFormItem) OpenForm(item, FALSE, TRUE);
}

BOOL CCmdTree::OnTreeBeginLabelEdit(HTREEITEM item) {
    return KindOf(item) == kFormItem;
}

// Returns TRUE only when the site renames the form. A name over the byte limit, or one another
// form of the command already has, shows a message and is refused; the length check wins when both
// apply. The same name returns FALSE without a message. Example: a limit of 10 refuses a
// six-character name of two-byte CP932 characters (12 bytes).
BOOL CCmdTree::OnTreeEndLabelEdit(HTREEITEM item, const std::string* text) {
    if (!text || KindOf(item) != kFormItem || !m_pDoc) return FALSE;
    const std::string command = m_tree.GetItemText(m_tree.GetParentItem(item));
    const std::string old = m_tree.GetItemText(item);
    const CSheetCmd* cmd = m_pDoc->GetCommand(command);
    // Limits count CP932 bytes, as the command file keeps the name.
    const bool tooLong =
        Cp932ByteCount(*text) > static_cast<std::size_t>(std::max<short>(m_nMaxFormName, 0));
    // Keeping the current name is not a clash with itself.
    const bool taken = *text != old && cmd && cmd->HasForm(*text);
    if (tooLong || taken) {
        if (m_pSite) m_pSite->Message(tooLong ? kFormNameTooLong : kNameInUse, MB_ICONINFORMATION);
        return FALSE;
    }
    if (*text == old) return FALSE;
    return m_pSite && m_pSite->RenameForm(command, old, *text) ? TRUE : FALSE;
}

// With bNew, item is a command and a new form is made for it, only for model commands; otherwise
// item is a form and the site opens it under its parent command. On success the column list
// reloads for that command. After the site call the layout is always rechecked, as editing may
// have started.
BOOL CCmdTree::OpenForm(HTREEITEM item, BOOL bNew, BOOL bAsk) {
    if (!m_pSite || !item) return FALSE;
    BOOL result = FALSE;
    if (bNew) {
        const std::string command = m_tree.GetItemText(item);
        if (!IsModelCommand(command)) return FALSE;
        result = m_pSite->NewForm(command, bAsk);
        if (result) LoadColumns(&command);
    } else {
        const std::string command = m_tree.GetItemText(m_tree.GetParentItem(item));
        const std::string form = m_tree.GetItemText(item);
        result = m_pSite->OpenForm(command, form);
        if (result) {
            LoadColumns(&command);
            // The tree may have changed under the call: find the item again.
            if (HTREEITEM f = FindForm(command, form))
                m_tree.SetItemImage(f, kImageEditedForm, kImageEditedForm);
        }
    }
    RecalcLayout();
    return result;
}

// ---------------------------------------------------------------- columns

void CCmdTree::LoadColumns(const std::string* command) {
    // The list is always emptied first, and stays empty without a command name, a current form,
    // the document or a known command.
    m_list.DeleteAllItems();
    if (!command || !Editing() || !m_pDoc) return;
    CSheetCmd* cmd = m_pDoc->GetCommand(*command);
    if (!cmd) return;
    // The row of each column id (the first wins, as the command's lookup
    // does), so that counting the form's cells stays linear.
    std::unordered_map<DWORD, int> rows;
    // Each command column becomes one row whose image is its format kind and whose data is its id;
    // literal columns get only name, type and length.
    for (int i = 0; i < cmd->GetColumnCount(); ++i) {
        CCmdColumn c;
        cmd->GetColumnAt(i, c);
        const int row = m_list.InsertItem(i, c.m_strColumnItem, c.m_nFormatKind);
        rows.emplace(c.m_dwID, row);
        m_list.SetItemData(row, c.m_dwID);
        m_list.SetItemText(row, 1, c.m_strTypeName);
        m_list.SetItemText(row, 2, std::to_string(c.m_nLength));
        if (!IsLiteralItem(c.m_dwID)) {
            m_list.SetItemText(row, 3, std::to_string(c.m_nScale));
            m_list.SetItemText(row, 4, c.m_nNull ? kYes : kNo);
            m_list.SetItemText(row, 5,
                               c.m_strOwnerName + "." + c.m_strTableName + "." + c.m_strCaption);
        }
    }
    // Non-null, as Editing() held above; before is the row count of the command's own columns.
    CWorkSheet* sheet = m_pSite->GetCurrentForm();
    const int before = m_list.GetItemCount();
    // A cell of a listed column adds one use to its row. A literal cell with no row yet gets a
    // placed literal row, remembered so later cells with that id count on it. Any other unlisted
    // cell is ignored.
    auto count = [&](const CSheetCell& cell) {
        if (auto it = rows.find(cell.m_dwItem); it != rows.end()) {
            CountColumnUse(it->second, TRUE);
        } else if (IsLiteralItem(cell.m_dwItem)) {
            AddLiteralItem(cell.m_strLabel, cell.m_dwItem, TRUE);
            rows.emplace(cell.m_dwItem, m_list.GetItemCount() - 1);
        }
    };
    // Record cells, then header cells, whatever mode the form is in.
    const BOOL header = sheet->GetHeaderMode();
    if (header) sheet->SetHeaderMode(FALSE);
    for (int i = 0; i < sheet->GetCellCount(); ++i) {
        CSheetCell cell;
        if (sheet->GetCellAt(i, cell)) count(cell);
    }
    if (header) sheet->SetHeaderMode(TRUE);
    for (int i = 0; i < sheet->GetHeaderCellCount(); ++i) {
        CSheetCell cell;
        if (sheet->GetHeaderCellAt(i, cell)) count(cell);
    }
    for (int i = 0; i < m_list.GetColumnCount(); ++i) m_list.SetColumnWidth(i, LVSCW_AUTOSIZE);
    // Only rows added for literals found on the form, beyond the command's own columns, ask the
    // site to recompute the cell size.
    if (m_list.GetItemCount() > before && m_pSite) m_pSite->UpdateCellSize();
    m_list.Invalidate(TRUE);
}

// A linear scan of the rows' item data; -1 when no row has the id. nID is cast to DWORD first, so
// it compares as the same bits the rows store.
int CCmdTree::FindColumnRow(int nID) const {
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        if (m_list.GetItemData(i) == static_cast<std::uintptr_t>(static_cast<DWORD>(nID))) return i;
    }
    return -1;
}

// One use moves the row's image one step along the list strip: a row on image 2k (kind k) shows 2k
// + 1, the same kind with the placed mark, and a removed use steps back. Rows out of range are
// ignored.
void CCmdTree::CountColumnUse(int nRow, BOOL bAdd) {
    if (nRow < 0 || nRow >= m_list.GetItemCount()) return;
    m_list.SetItemImage(nRow, 0, m_list.GetItemImage(nRow, 0) + (bAdd ? 1 : -1));
}

// The command gains the literal column only when no column has that id, so literals read back from
// a form are not added twice. The listed length is the label's CP932 byte count, the same measure
// the name limits use.
void CCmdTree::AddLiteralItem(const std::string& text, DWORD nID, BOOL bPlaced) {
    CSheetCmd* cmd = CurrentCommand();
    if (cmd && cmd->FindColumnByID(nID) == -1) cmd->AddColumn(LiteralColumn(nID, text));
    const int row = m_list.InsertItem(m_list.GetItemCount(), text, FORMAT_DBCS);
    m_list.SetItemData(row, nID);
    m_list.SetItemText(row, 1, kLiteralTypeName);
    m_list.SetItemText(row, 2, std::to_string(Cp932ByteCount(text)));
    if (bPlaced) CountColumnUse(row, TRUE);
}

// One past the largest literal id the command uses, kFirstLiteralItem when there is none, and 0
// when the range is full. Gaps are not reused: with kFirstLiteralItem and kFirstLiteralItem + 2 in
// use the next is kFirstLiteralItem + 3.
DWORD CCmdTree::NextLiteralId() const {
    CSheetCmd* cmd = CurrentCommand();
    if (!cmd) return 0;
    DWORD largest = 0;
    for (int i = 0; i < cmd->GetColumnCount(); ++i) {
        CCmdColumn c;
        if (cmd->GetColumnAt(i, c) && c.m_dwID >= kFirstLiteralItem && c.m_dwID <= kLastLiteralItem)
            largest = std::max(largest, c.m_dwID);
    }
    if (largest == 0) return kFirstLiteralItem;
    // Past the last literal id a cell would read as a custom item.
    return largest < kLastLiteralItem ? largest + 1 : 0;
}

// A full id range is reported instead of asking for a label, and a cancelled label edit adds
// nothing. The new literal is listed but not placed.
void CCmdTree::OnAddLiteral() {
    if (!CurrentCommand() || !m_pSite) return;
    const DWORD id = NextLiteralId();
    if (!id) {
        m_pSite->Message(kNoMoreLiterals, MB_ICONINFORMATION);
        return;
    }
    std::string text = kNewLabelText;
    if (!m_pSite->EditLabelText(text)) return;
    AddLiteralItem(text, id, FALSE);
}

// The form's cell with this id, the command's column and the list row all take the new label, with
// the column's and row's length set to its CP932 byte count. FALSE when the form has no such cell,
// the edit is cancelled, or the list has no row; in the last case the form and command were
// already updated.
BOOL CCmdTree::EditLiteral(int nID) {
    CSheetCmd* cmd = CurrentCommand();
    if (!cmd) return FALSE;
    CWorkSheet* sheet = m_pSite->GetCurrentForm();
    const DWORD id = static_cast<DWORD>(nID);
    CSheetCell cell;
    if (!sheet->GetCell(id, cell)) return FALSE;
    std::string text = cell.m_strLabel;
    if (!m_pSite->EditLabelText(text)) return FALSE;
    cell.m_strLabel = text;
    sheet->SetCell(id, cell);
    CCmdColumn column;
    if (cmd->GetColumnByID(id, column)) {
        column.m_strColumnItem = text;
        column.m_nLength = static_cast<int>(Cp932ByteCount(text));
        cmd->SetColumnByID(id, column);
    }
    const int row = FindColumnRow(nID);
    if (row < 0) return FALSE;
    m_list.SetItemText(row, 0, text);
    m_list.SetItemText(row, 2, std::to_string(Cp932ByteCount(text)));
    return TRUE;
}

// Only selected rows whose ids are used on the form are passed on; when none is used the site is
// not called.
void CCmdTree::OnRemoveFromForm() {
    CSheetCmd* cmd = CurrentCommand();
    if (!cmd) return;
    CWorkSheet* sheet = m_pSite->GetCurrentForm();
    std::vector<DWORD> ids;
    for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = m_list.GetNextItem(row, LVNI_SELECTED)) {
        const auto id = static_cast<DWORD>(m_list.GetItemData(row));
        if (sheet->IsUsedItem(id)) ids.push_back(id);
    }
    if (!ids.empty()) m_pSite->RemoveColumns(ids);
}

// ---------------------------------------------------------------- form commands

void CCmdTree::OnNewForm() {
    // The selected item is taken as a command; OpenForm refuses it unless that name is a model
    // command.
    OpenForm(m_tree.GetSelectedItem(), TRUE, TRUE);
}

void CCmdTree::OnEditForm() {
    HTREEITEM item = m_tree.GetSelectedItem();
    if (KindOf(item) == kFormItem) OpenForm(item, FALSE, TRUE);
}

void CCmdTree::OnDeleteForm() {
    HTREEITEM item = m_tree.GetSelectedItem();
    if (KindOf(item) != kFormItem || !m_pSite) return;
    const std::string command = m_tree.GetItemText(m_tree.GetParentItem(item));
    const std::string form = m_tree.GetItemText(item);
    // The layout is rechecked only after a successful delete.
    if (m_pSite->DeleteFormByName(command, form)) RecalcLayout();
}

void CCmdTree::OnImportForm() {
    HTREEITEM item = m_tree.GetSelectedItem();
    if (KindOf(item) != kCommandItem || !m_pSite) return;
    std::string path;
    if (!m_pSite->ChooseImportFile(path)) return;
    const std::string command = m_tree.GetItemText(item);
    // Its forms first, so that the new one joins them rather than stand alone.
    LoadForms(item);
    std::string name;
    if (!m_pSite->ImportForm(command, path, name)) return;
    // Appended only when the tree does not yet list the imported name.
    if (!FindForm(command, name)) AppendForm(item, name);
    m_tree.Expand(item, TVE_EXPAND);
}

// Every command of the pane's own menus is handled here and reported handled; any other id goes to
// the base.
BOOL CCmdTree::OnCmdMsg(UINT id) {
    switch (id) {
        case kCmdNewForm:
            OnNewForm();
            return TRUE;
        case kCmdImportForm:
            OnImportForm();
            return TRUE;
        case kCmdEditForm:
            OnEditForm();
            return TRUE;
        case kCmdDeleteForm:
            OnDeleteForm();
            return TRUE;
        case kCmdRemoveFromForm:
            OnRemoveFromForm();
            return TRUE;
        case kCmdAddLiteral:
            OnAddLiteral();
            return TRUE;
        default:
            return CWnd::OnCmdMsg(id);
    }
}

// Only kCmdNewForm is decided here: enabled for a selected command item that is a model command
// with room for another form.
BOOL CCmdTree::OnUpdateCmdUI(CCmdUI* cmd) {
    if (cmd->m_nID != kCmdNewForm) return CWnd::OnUpdateCmdUI(cmd);
    HTREEITEM item = m_tree.GetSelectedItem();
    const std::string command = KindOf(item) == kCommandItem ? m_tree.GetItemText(item) : "";
    cmd->Enable(!command.empty() && IsModelCommand(command) && CanAddForm(command));
    return TRUE;
}

// ---------------------------------------------------------------- menus

void CCmdTree::OnTreeContextMenu(CPoint point) {
    OnContextMenu(&m_tree, point);
}

// During a drag a context menu only cancels the drag. A keyboard request at (-1, -1) puts the menu
// 5 pixels inside the pane's top-left corner. Over the list, the used-column menu shows when any
// selected row is on the form; elsewhere the selected tree item's kind picks the menu, and the
// root shows none.
void CCmdTree::OnContextMenu(CWnd*, CPoint point) {
    if (m_nDragMode != kDragNone) {
        CancelDrag();
        return;
    }
    if (point.x == -1 && point.y == -1) {
        point = CPoint(0, 0);
        ClientToScreen(&point);
        point.Offset(5, 5);
    }
    CPoint client = point;
    ScreenToClient(&client);
    const ui::Module& res = Resources();
    CMenu menu;
    if (m_rcList.PtInRect(client)) {
        if (!CurrentCommand()) return;
        CWorkSheet* sheet = m_pSite->GetCurrentForm();
        bool used = false;
        for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0 && !used;
             row = m_list.GetNextItem(row, LVNI_SELECTED)) {
            used = sheet->IsUsedItem(static_cast<DWORD>(m_list.GetItemData(row))) != FALSE;
        }
        menu.LoadMenu(res, used ? kUsedColumnMenu : kColumnMenu);
    } else {
        HTREEITEM item = m_tree.GetSelectedItem();
        const std::uintptr_t kind = KindOf(item);
        if (kind == kCommandItem) {
            menu.LoadMenu(res, kCommandMenu);
        } else if (kind == kFormItem) {
            menu.LoadMenu(res, kFormMenu);
            std::string cmdName, formName;
            if (CSheetCmd* cmd = CurrentCommand()) {
                cmdName = cmd->Name();
                m_pSite->GetCurrentForm()->GetName(formName);
            }
            // For the form being edited, the edit entry and the separator after it are dropped;
            // each removal takes position 0 in turn.
            if (CMenu* popup = menu.GetSubMenu(0);
                popup && !cmdName.empty() &&
                m_tree.GetItemText(m_tree.GetParentItem(item)) == cmdName &&
                m_tree.GetItemText(item) == formName) {
                popup->RemoveMenu(0, MF_BYPOSITION);  // 編集(&E)
                popup->RemoveMenu(0, MF_BYPOSITION);  // its separator
            }
        } else {
            return;
        }
    }
    if (CMenu* popup = menu.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

// ---------------------------------------------------------------- drags

void CCmdTree::SetDragCursor(UINT id) {
    // m_nCursor records which drag cursor is showing.
    m_nCursor = id;
    ::SetCursor(Resources().LoadCursor(id));
}

// Only one drag at a time. A form can be dragged when its command has room for another form; a
// command, after its forms are loaded, when it is a model command with room. m_bCanDrop stays
// false until a move finds a target, and capture routes later moves to OnMouseMove.
void CCmdTree::OnTreeBeginDrag(HTREEITEM item) {
    if (m_nDragMode != kDragNone || !m_pDoc || !m_pSite) return;
    const std::uintptr_t kind = KindOf(item);
    if (kind == kFormItem) {
        if (!CanAddForm(m_tree.GetItemText(m_tree.GetParentItem(item)))) return;
        m_nDragMode = kDragForm;
    } else if (kind == kCommandItem) {
        LoadForms(item);
        const std::string command = m_tree.GetItemText(item);
        if (!IsModelCommand(command) || !CanAddForm(command)) return;
        m_nDragMode = kDragCommand;
    } else {
        return;
    }
    m_hDragItem = item;
    m_bCanDrop = FALSE;
    SetCapture();
}

// The selected row numbers go to the site as column indexes, and the site takes out those already
// on the form; taken-out rows are deselected, and the rest are kept for EndDrag. The drag begins
// even if no row remains.
void CCmdTree::OnListBeginDrag() {
    if (m_nDragMode != kDragNone || !Editing() || !m_pSite) return;
    std::vector<int> rows;
    for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = m_list.GetNextItem(row, LVNI_SELECTED)) {
        rows.push_back(row);
    }
    std::vector<int> kept = rows;
    m_pSite->BeginDropColumns(kept);
    for (int row : rows) {
        if (std::find(kept.begin(), kept.end(), row) == kept.end())
            m_list.SetItemState(row, 0, LVIS_SELECTED);
    }
    m_arrDragRows = kept;
    m_bCanDrop = FALSE;
    m_nDragMode = kDragColumns;
    SetCapture();
}

// A press on the bar starts a bar drag; the splitter rectangle starts at the bar and is painted
// inverted until the drag ends.
void CCmdTree::OnLButtonDown(UINT flags, CPoint point) {
    if (BarRect().PtInRect(point)) {
        m_nDragMode = kDragBar;
        m_rcSplitter = BarRect();
        SetCapture();
        Invalidate(FALSE);
        return;
    }
    CWnd::OnLButtonDown(flags, point);
}

// Moves act only while a drag holds this pane's capture.
void CCmdTree::OnMouseMove(UINT flags, CPoint point) {
    if (m_nDragMode == kDragNone || GetCapture() != this) {
        CWnd::OnMouseMove(flags, point);
        return;
    }
    CPoint screen = point;
    ClientToScreen(&screen);
    switch (m_nDragMode) {
        case kDragBar:
            MoveSplitter(point.y);
            break;
        case kDragColumns: {
            // The site decides whether the columns could drop at this screen point; the cursor
            // shows that and whether more than one row is selected.
            m_bCanDrop = m_pSite->DragOverColumns(screen.x, screen.y);
            const bool several = m_list.GetSelectedCount() > 1;
            SetDragCursor(m_bCanDrop ? (several ? kColumnsDropCursor : kColumnDropCursor)
                                     : (several ? kColumnsNoDropCursor : kColumnNoDropCursor));
            break;
        }
        // Only the form's own command is drop-highlighted, and only while the pointer is over it.
        // Over that command the drop cursor shows; over the site's layout, the open cursor.
        case kDragForm: {
            m_bCanDrop = FALSE;
            CPoint inTree = screen;
            m_tree.ScreenToClient(&inTree);
            HTREEITEM over = m_tree.HitTest(inTree);
            HTREEITEM own = m_tree.GetParentItem(m_hDragItem);
            for (HTREEITEM c = m_tree.GetChildItem(m_tree.GetRootItem()); c;
                 c = m_tree.GetNextSiblingItem(c)) {
                m_tree.SetItemState(c, c == over && c == own ? TVIS_DROPHILITED : 0,
                                    TVIS_DROPHILITED);
            }
            if (over && over == own) {
                m_bCanDrop = TRUE;
                SetDragCursor(kDropCursor);
            } else if (m_pSite->IsPointInLayout(screen)) {
                m_bCanDrop = TRUE;
                SetDragCursor(kOpenCursor);
            } else {
                // m_bCanDrop is false on this path, so this shows the no-drop cursor.
                SetDragCursor(m_bCanDrop ? kDropCursor : kNoDropCursor);
            }
            break;
        }
        case kDragCommand:
            m_bCanDrop = m_pSite->IsPointInLayout(screen);
            SetDragCursor(m_bCanDrop ? kDropCursor : kNoDropCursor);
            break;
        default:
            break;
    }
}

void CCmdTree::OnLButtonUp(UINT flags, CPoint point) {
    if (m_nDragMode == kDragNone) {
        CWnd::OnLButtonUp(flags, point);
        return;
    }
    EndDrag(point, false);
}

// The drag state is cleared and capture released before anything is acted on, so OnCaptureChanged,
// the site and OpenForm all find the pane idle and cannot end the same drag twice.
void CCmdTree::EndDrag(CPoint point, bool cancel) {
    const int mode = m_nDragMode;
    HTREEITEM item = m_hDragItem;
    const std::vector<int> rows = std::move(m_arrDragRows);
    m_arrDragRows.clear();
    m_nDragMode = kDragNone;
    m_hDragItem = nullptr;
    m_nCursor = 0;
    if (GetCapture() == this) ReleaseCapture();
    CPoint screen = point;
    ClientToScreen(&screen);
    switch (mode) {
        case kDragBar:
            if (!cancel) MoveSplitter(point.y);
            m_rcSplitter.SetRectEmpty();
            Invalidate(TRUE);
            break;
        case kDragColumns:
            // The site is always told to finish the drop; only a drop it reports done, over a
            // valid target, marks the kept rows as used.
            if (m_pSite->DropColumns(m_bCanDrop) && m_bCanDrop) {
                for (int row : rows) CountColumnUse(row, TRUE);
            }
            break;
        case kDragForm: {
            for (HTREEITEM c = m_tree.GetChildItem(m_tree.GetRootItem()); c;
                 c = m_tree.GetNextSiblingItem(c)) {
                m_tree.SetItemState(c, 0, TVIS_DROPHILITED);
            }
            if (cancel || !item) break;
            CPoint inTree = screen;
            m_tree.ScreenToClient(&inTree);
            // A release outside the tree's rectangle hits no item; over the layout that opens the
            // dragged form. A release on a command item copies the form there, under a name the
            // site may change, and appends it unless it is already listed.
            HTREEITEM over = m_rcTree.PtInRect(point) ? m_tree.HitTest(inTree) : nullptr;
            if (!over) {
                if (m_pSite->IsPointInLayout(screen)) OpenForm(item, FALSE, TRUE);
            } else if (KindOf(over) == kCommandItem) {
                const std::string source = m_tree.GetItemText(m_tree.GetParentItem(item));
                const std::string target = m_tree.GetItemText(over);
                const std::string form = m_tree.GetItemText(item);
                LoadForms(over);
                std::string name = form;
                if (m_pSite->CopyFormAs(source, form, target, name) && !FindForm(target, name))
                    AppendForm(over, name);
            }
            break;
        }
        case kDragCommand:
            // A command dropped on the layout makes a new form with bAsk FALSE.
            if (!cancel && item && m_pSite->IsPointInLayout(screen)) OpenForm(item, TRUE, FALSE);
            break;
        default:
            break;
    }
    m_bCanDrop = FALSE;
}

// m_bCanDrop is cleared first so a cancelled column drag reports no drop to the site; no cancelled
// branch uses the point.
void CCmdTree::CancelDrag() {
    if (m_nDragMode == kDragNone) return;
    m_bCanDrop = FALSE;
    EndDrag(CPoint(0, 0), true);
}

void CCmdTree::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
    if (vk == VK_ESCAPE && m_nDragMode != kDragNone) {
        CancelDrag();
        return;
    }
    CWnd::OnKeyDown(vk, repeat, flags);
}

void CCmdTree::OnCaptureChanged(CWnd* wnd) {
    // Whoever takes the mouse away cancels the drag.
    if (wnd != this && m_nDragMode != kDragNone) CancelDrag();
    CWnd::OnCaptureChanged(wnd);
}

// Outside a drag, the pointer over the bar shows the splitter cursor.
BOOL CCmdTree::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    if (hitTest == HTCLIENT && m_nDragMode == kDragNone) {
        CPoint p;
        GetCursorPos(&p);
        ScreenToClient(&p);
        if (BarRect().PtInRect(p)) {
            ::SetCursor(Resources().LoadCursor(kPaneBarCursor));
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(wnd, hitTest, message);
}

// Notifications from the two children are consumed here with 0. A tree selection change reads that
// command's forms, and a right click on the list opens its menu at the pointer.
LRESULT CCmdTree::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr->idFrom == kCmdTreeCtrlId) {
            if (hdr->code == TVN_SELCHANGED) {
                OnTreeSelChanged(reinterpret_cast<NMTREEVIEW*>(hdr)->itemNew.hItem);
            } else if (hdr->code == NM_RCLICK) {
                // The item under the pointer is the one the menu is for.
                CPoint p;
                GetCursorPos(&p);
                m_tree.ScreenToClient(&p);
                if (HTREEITEM item = m_tree.HitTest(p)) m_tree.SelectItem(item);
            }
            return 0;
        }
        if (hdr->idFrom == kColumnListId) {
            if (hdr->code == LVN_BEGINDRAG) {
                OnListBeginDrag();
            } else if (hdr->code == NM_RCLICK) {
                CPoint p;
                GetCursorPos(&p);
                OnContextMenu(&m_list, p);
            }
            return 0;
        }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

}  // namespace exsht
