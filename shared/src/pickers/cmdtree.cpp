/*
 * A window holding a tree control of the commands of an ICommandFile, with each command's entry
 * and condition forms as child nodes. SetCommandFile rebuilds the root and one node per command,
 * and LoadForms reads a command's forms only the first time it is needed. The kind kept in each
 * node's item data decides what can be dragged, which context menu opens, which labels can be
 * edited and what GetNodeNames reports. Dragging a command or form onto dropTarget_ asks the host
 * to create or open a form. A rejected rename shows a message and reopens the edit through a
 * posted message that carries the node.
 */
#include "shared/cmdtree.h"

#include <algorithm>

#include "core/commandinfo.h"
#include "core/forminfo.h"
#include "shared/pickerresources.h"
#include "text/encoding.h"
#include "ui/msgbox.h"
#include "ui/system.h"

namespace {

// Each picture comes as a pair, image and image + 1, the second being the open form's in MarkForm.
constexpr int kImageRoot = 0;
constexpr int kImageCommand = 2;
constexpr int kImageEntryForm = 4;
constexpr int kImageConditionForm = 6;

// The wait cursor for the life of the object.
class WaitCursor {
  public:
    // Keeps the cursor that was there before, and the destructor puts it back on any return.
    WaitCursor() : old_(SetCursor(LoadStandardCursor(IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(old_); }

  private:
    HCURSOR old_;
};

}  // namespace

CCmdTree::CCmdTree(IFormHost* pCtrl) : ctrl_(pCtrl) {}

// Destroys the window if it still exists when the object goes.
CCmdTree::~CCmdTree() {
    if (m_hWnd) DestroyWindow();
}

int CCmdTree::OnCreate(CREATESTRUCT* cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    CBitmap bitmap;
    // Each failed step returns -1, so the window's creation fails.
    if (!bitmap.LoadBitmap(pickers::Resources(), pickers::kTreeBitmap)) return -1;
    if (!images_.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 0)) return -1;
    // Pixels of the magenta colour become the mask, so they draw as transparent.
    if (images_.Add(&bitmap, pickers::kMagenta) < 0) return -1;
    CRect client;
    GetClientRect(&client);
    if (!tree_.Create(WS_VISIBLE | TVS_TRACKSELECT | TVS_EDITLABELS | TVS_LINESATROOT |
                          TVS_HASLINES | TVS_HASBUTTONS,
                      client, this, kTreeId)) {
        return -1;
    }
    tree_.SetListener(this);
    tree_.SetImageList(&images_);
    return 0;
}

void CCmdTree::OnSize(UINT, int cx, int cy) {
    if (cx > 0 && cy > 0 && tree_.m_hWnd) tree_.MoveWindow(0, 0, cx, cy);
}

void CCmdTree::OnDestroy() {
    // Detaches the image list from the tree before deleting it.
    if (tree_.m_hWnd) tree_.SetImageList(nullptr);
    images_.DeleteImageList();
    CWnd::OnDestroy();
}

// Returns -1 for a null node, so lookups that found nothing fall through every kind test.
int CCmdTree::KindOf(HTREEITEM node) const {
    return node ? static_cast<int>(tree_.GetItemData(node)) : -1;
}

// ---------------------------------------------------------------- building

void CCmdTree::SetCommandFile(ComPtr<ICommandFile> file) {
    WaitCursor wait;
    file_ = std::move(file);
    // The old nodes are deleted just below, so any drag on them ends here.
    dragging_ = false;
    dragNode_ = nullptr;
    tree_.DeleteAllItems();
    const ui::Module& res = pickers::Resources();
    HTREEITEM root = tree_.InsertItem(res.String(pickers::kRootText), kImageRoot, kImageRoot + 1);
    tree_.SetItemData(root, kRoot);
    if (file_) {
        LONG count = 0;
        file_->GetCommandNum(&count);
        for (LONG i = 0; i < count; ++i) {
            BSTR name;
            // A command whose name can't be read is left out; the others keep the file's order.
            if (FAILED(file_->GetCommandName(i, &name))) continue;
            SHORT kind = 0;
            file_->GetCommandKind(name, &kind);
            HTREEITEM node = tree_.InsertItem(name.str(), kImageCommand, kImageCommand + 1, root);
            // Command kind 1 becomes kSqlCommand, which cannot be dragged; every other kind is
            // kCommand.
            tree_.SetItemData(node, kind == 1 ? kSqlCommand : kCommand);
        }
    }
    tree_.Expand(root, TVE_EXPAND);
}

HTREEITEM CCmdTree::LoadForms(std::string_view command) {
    HTREEITEM node = FindCommand(command);
    if (!node) return nullptr;
    // A command that already has children counts as loaded and isn't read again.
    if (HTREEITEM first = tree_.GetChildItem(node)) return first;
    if (!file_) return nullptr;
    WaitCursor wait;
    ComPtr<IDispatch> d;
    if (FAILED(file_->GetCommand(BSTR(command), d.put())) || !d) return nullptr;
    auto cmd = d.As<ICommandInfo>();
    if (!cmd) return nullptr;
    // Adds the form only if its type equals wanted, 0 for entry forms and 1 for condition forms;
    // other forms and failed lookups are skipped.
    auto add = [&](const BSTR& name, IDispatch* formDisp, SHORT wanted, int kind, int image) {
        auto form = ComPtr<IDispatch>(formDisp).As<IFormInfo>();
        SHORT type = -1;
        if (!form || FAILED(form->get_Type(&type)) || type != wanted) return;
        HTREEITEM f = tree_.InsertItem(name.str(), image, image, node);
        tree_.SetItemData(f, static_cast<std::uintptr_t>(kind));
    };
    LONG n = 0;
    cmd->GetFormNum(&n);
    // Entry forms are added first, then condition forms, so that is their order under the command.
    for (LONG i = 0; i < n; ++i) {
        BSTR name;
        ComPtr<IDispatch> form;
        if (FAILED(cmd->GetFormName(i, &name)) || name.is_null()) continue;
        if (SUCCEEDED(cmd->GetForm(name, form.put()))) {
            add(name, form.get(), 0, kEntryForm, kImageEntryForm);
        }
    }
    n = 0;
    cmd->GetVariableFormNum(&n);
    for (LONG i = 0; i < n; ++i) {
        BSTR name;
        ComPtr<IDispatch> form;
        if (FAILED(cmd->GetVariableFormName(i, &name)) || name.is_null()) continue;
        if (SUCCEEDED(cmd->GetVariableForm(name, form.put()))) {
            add(name, form.get(), 1, kConditionForm, kImageConditionForm);
        }
    }
    // The first form node, or null when none matched.
    return tree_.GetChildItem(node);
}

// ---------------------------------------------------------------- lookups

HTREEITEM CCmdTree::FindCommand(std::string_view command) const {
    HTREEITEM root = tree_.GetRootItem();
    // Looks only at the root's direct children and returns the first exact match.
    for (HTREEITEM n = tree_.GetChildItem(root); n; n = tree_.GetNextSiblingItem(n)) {
        if (tree_.GetItemText(n) == command) return n;
    }
    return nullptr;
}

HTREEITEM CCmdTree::FindForm(std::string_view command, std::string_view form) const {
    HTREEITEM cmd = FindCommand(command);
    for (HTREEITEM n = cmd ? tree_.GetChildItem(cmd) : nullptr; n;
         n = tree_.GetNextSiblingItem(n)) {
        if (tree_.GetItemText(n) == form) return n;
    }
    return nullptr;
}

// For a command node form is not written, so callers pass it empty; the root, a null node or any
// other kind gives FALSE.
BOOL CCmdTree::GetNodeNames(HTREEITEM node, std::string& command, std::string& form) const {
    int kind = KindOf(node);
    if (kind == kCommand || kind == kSqlCommand) {
        command = tree_.GetItemText(node);
        return TRUE;
    }
    if (kind == kEntryForm || kind == kConditionForm) {
        command = tree_.GetItemText(tree_.GetParentItem(node));
        form = tree_.GetItemText(node);
        return TRUE;
    }
    return FALSE;
}

BOOL CCmdTree::GetSelection(std::string& command, std::string& form) const {
    return GetNodeNames(tree_.GetSelectedItem(), command, form);
}

// ---------------------------------------------------------------- changes

BOOL CCmdTree::SelectCommand(std::string_view command, BOOL bLoadForms) {
    HTREEITEM node = FindCommand(command);
    if (!node) return FALSE;
    // SelectSetFirstVisible scrolls the command to the top; forms loaded after this appear under
    // the already expanded node.
    tree_.Expand(node, TVE_EXPAND);
    tree_.SelectSetFirstVisible(node);
    tree_.SelectItem(node);
    if (bLoadForms) LoadForms(command);
    return TRUE;
}

BOOL CCmdTree::SelectForm(std::string_view command, std::string_view form) {
    HTREEITEM cmd = FindCommand(command);
    HTREEITEM node = FindForm(command, form);
    if (!cmd || !node) return FALSE;
    tree_.Expand(cmd, TVE_EXPAND);
    tree_.SelectItem(node);
    return TRUE;
}

BOOL CCmdTree::AddForm(std::string_view command, std::string_view form, BOOL bNormalForm) {
    // Loading first matters: a node added to an unloaded command would make LoadForms treat it as
    // loaded and skip the file's forms.
    LoadForms(command);
    HTREEITEM cmd = FindCommand(command);
    if (!cmd) return FALSE;
    // No image of its own until the form control marks it.
    HTREEITEM node = tree_.InsertItem(form, -1, -1, cmd);
    tree_.SetItemData(node, bNormalForm ? kEntryForm : kConditionForm);
    return TRUE;
}

BOOL CCmdTree::DeleteForm(std::string_view command, std::string_view form) {
    HTREEITEM node = FindForm(command, form);
    return node ? tree_.DeleteItem(node) : FALSE;
}

BOOL CCmdTree::RenameForm(std::string_view command, std::string_view oldForm,
                          std::string_view newForm) {
    HTREEITEM node = FindForm(command, oldForm);
    return node ? tree_.SetItemText(node, newForm) : FALSE;
}

void CCmdTree::MarkForm(std::string_view command, std::string_view form, BOOL bOpen) {
    if (command.empty() || form.empty()) return;
    HTREEITEM node = FindForm(command, form);
    int kind = KindOf(node);
    if (kind != kEntryForm && kind != kConditionForm) return;
    // An open form takes the odd image of its pair, e.g. an open condition form gets
    // kImageConditionForm + 1.
    int image = (kind == kEntryForm ? kImageEntryForm : kImageConditionForm) + (bOpen ? 1 : 0);
    tree_.SetItemImage(node, image, image);
}

// ---------------------------------------------------------------- dragging

void CCmdTree::OnTreeBeginDrag(HTREEITEM node) {
    int kind = KindOf(node);
    // The root and SQL commands can't be dragged.
    if (kind == kRoot || kind == kSqlCommand) return;
    dragNode_ = node;
    dragKind_ = kind;
    dragging_ = true;
    // Capturing the mouse sends moves and the release here even outside the tree.
    SetCapture();
}

// Compares a screen point with dropTarget_'s window rectangle; no target window means no drop.
bool CCmdTree::OverDropTarget(CPoint screen) const {
    if (!dropTarget_ || !dropTarget_->m_hWnd) return false;
    CRect target;
    dropTarget_->GetWindowRect(&target);
    return target.PtInRect(screen) != FALSE;
}

void CCmdTree::OnMouseMove(UINT flags, CPoint point) {
    if (!dragging_ || GetCapture() != this) {
        CWnd::OnMouseMove(flags, point);
        return;
    }
    ClientToScreen(&point);
    const ui::Module& res = pickers::Resources();
    SetCursor(
        res.LoadCursor(OverDropTarget(point) ? pickers::kDropCursor : pickers::kNoDropCursor));
}

void CCmdTree::OnLButtonUp(UINT flags, CPoint point) {
    if (!dragging_ || GetCapture() != this) {
        CWnd::OnLButtonUp(flags, point);
        return;
    }
    // The drag state is copied and cleared before ReleaseCapture, which also runs
    // OnCaptureChanged.
    HTREEITEM node = dragNode_;
    int kind = dragKind_;
    dragging_ = false;
    ReleaseCapture();
    ClientToScreen(&point);
    if (!OverDropTarget(point) || !ctrl_) return;
    std::string command, form;
    if (!GetNodeNames(node, command, form)) return;
    // Dropping a command creates a new form for it; dropping a form opens it.
    if (kind == kCommand) {
        ctrl_->FormNew(command);
    } else {
        ctrl_->FormOpen(command, form);
    }
}

void CCmdTree::OnCaptureChanged(CWnd* wnd) {
    // Whoever takes the mouse away ends the drag.
    if (wnd != this) dragging_ = false;
    CWnd::OnCaptureChanged(wnd);
}

// ---------------------------------------------------------------- menus

void CCmdTree::OnContextMenu(CWnd*, CPoint point) {
    if (GetCapture() == this) {
        // A right click during a drag ends the drag and shows nothing.
        dragging_ = false;
        ReleaseCapture();
        return;
    }
    OnTreeContextMenu(point);
}

void CCmdTree::OnTreeContextMenu(CPoint point) {
    if (GetCapture() == this) {
        dragging_ = false;
        ReleaseCapture();
        return;
    }
    CPoint client = point;
    // A point of (-1, -1) marks a menu asked for from the keyboard.
    if (point.x == -1 && point.y == -1) {
        // From the keyboard: the selected node, at its place.
        HTREEITEM sel = tree_.GetSelectedItem();
        CRect r = tree_.GetItemRect(sel);
        // With no selected node the rectangle is empty and the menu opens at the tree's top-left
        // corner.
        client = r.IsRectEmpty() ? CPoint(0, 0) : r.CenterPoint();
        point = client;
        tree_.ClientToScreen(&point);
    } else {
        tree_.ScreenToClient(&client);
    }
    // A point over no node gets the no-node menu.
    HTREEITEM node = tree_.HitTest(client);
    UINT menuId = pickers::kNoNodeMenu;
    if (node) {
        tree_.SelectItem(node);
        switch (KindOf(node)) {
            case kCommand:
            case kSqlCommand:
                menuId = pickers::kCommandMenu;
                break;
            case kEntryForm:
            case kConditionForm:
                menuId = pickers::kFormMenu;
                break;
            default:
                return;  // the root has none
        }
    }
    CMenu menu;
    if (!menu.LoadMenu(pickers::Resources(), menuId)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    // The menu's commands go to the parent window.
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, GetParent());
}

// ---------------------------------------------------------------- double-click

void CCmdTree::OnTreeDblClk() {
    std::string command, form;
    if (!GetSelection(command, form)) return;
    // Double-clicking a command loads its forms; double-clicking a form asks the host to open it.
    if (form.empty()) {
        LoadForms(command);
    } else if (ctrl_) {
        ctrl_->FormOpen(command, form);
    }
}

// ---------------------------------------------------------------- label editing

BOOL CCmdTree::OnTreeBeginLabelEdit(HTREEITEM node) {
    int kind = KindOf(node);
    // Only form labels can be edited.
    return kind == kEntryForm || kind == kConditionForm;
}

// Shows the warning, keeps the refused text and posts a request to reopen the edit after the
// current end-of-edit handling is over.
void CCmdTree::Reject(HTREEITEM node, const std::string& text, const std::string& message) {
    pickers::Resources().MessageBox(message, MB_OK | MB_ICONWARNING);
    rejected_ = text;
    PostMessage(WM_CMDTREE_EDITAGAIN, reinterpret_cast<WPARAM>(node));
}

BOOL CCmdTree::OnTreeEndLabelEdit(HTREEITEM node, const std::string* text) {
    // A null text means the edit was cancelled, so no refused text is kept.
    if (!text) {
        rejected_.clear();  // cancelled
        return FALSE;
    }
    const ui::Module& res = pickers::Resources();
    if (text->empty()) {
        Reject(node, *text, res.String(pickers::kEnterFormName));
        return FALSE;
    }
    // Without a host the limit is 0, so any name is too long; a negative limit counts as 0 too.
    const short limit = ctrl_ ? ctrl_->GetMaxFormNameLength() : 0;
    // Length is counted in CP932 bytes, not characters.
    if (Cp932ByteCount(*text) > static_cast<std::size_t>(std::max<short>(limit, 0))) {
        Reject(node, *text, res.String(pickers::kFormNameTooLong));
        return FALSE;
    }
    // The default form name is refused as a name.
    if (*text == res.String(pickers::kDefaultFormName)) {
        Reject(node, *text, res.String(pickers::kInvalidName));
        return FALSE;
    }
    // A form node's parent is its command.
    const std::string command = tree_.GetItemText(tree_.GetParentItem(node));
    if (ctrl_ && ctrl_->FormExists(command, *text)) {
        // The name goes in as text: a "%" in it is no format.
        std::string message = res.String(pickers::kNameInUse);
        if (auto at = message.find("%s"); at != std::string::npos) {
            message.replace(at, 2, *text);
        }
        Reject(node, *text, message);
        return FALSE;
    }
    // Returning TRUE accepts the new label; the host renames the form under the label it had
    // before.
    if (ctrl_) ctrl_->RenameForm(command, tree_.GetItemText(node), *text);
    rejected_.clear();
    return TRUE;
}

LRESULT CCmdTree::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Reopens the edit only if the node is still a form under some command, then puts the refused
    // text back into the edit box.
    if (message == WM_CMDTREE_EDITAGAIN) {
        auto node = reinterpret_cast<HTREEITEM>(wParam);
        // The node may have gone while the message waited.
        for (HTREEITEM c = tree_.GetChildItem(tree_.GetRootItem()); c;
             c = tree_.GetNextSiblingItem(c)) {
            for (HTREEITEM f = tree_.GetChildItem(c); f; f = tree_.GetNextSiblingItem(f)) {
                if (f == node && tree_.EditLabel(node)) {
                    tree_.SetEditText(rejected_);
                    return 0;
                }
            }
        }
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
