/*
 * Carries out the form control's design commands on its canvas, its record mode and its dialogs.
 * Each action has a Can… test for menu updates and a doer that calls the canvas. Where the
 * selection or items may change, the doer then raises the selection-change event or rebuilds the
 * item lists. OnCommand and OnUpdate look up a menu id in a fixed table of ids, operations and
 * arguments, and dispatch to these methods. Both decline undo, redo and key in record mode and
 * return FALSE, so the caller's other handlers can take those ids. Dialogs go through the dialog
 * registry named after the form module.
 */
#include "formctl/designcmds.h"

#include <cstdlib>

#include "form/formdialogs.h"
#include "form/variableform.h"
#include "formctl/formctrl.h"
#include "formctl/recordmode.h"
#include "shared/itemdialogs.h"
#include "ui/dialogs.h"
#include "ui/menu.h"

namespace formctl {

namespace {
// Only 1 means bold, or italic.
constexpr int kOnArgument = 1;

// The SQL modes in which the selection cannot be cut, pasted or deleted. Copying is allowed in
// every mode, since CanCopy does not ask.
bool NoClipboardEdits(int sqlMode) {
    return sqlMode == form::kSqlKeyDelete || sqlMode == form::kSqlBulkDelete ||
           sqlMode == form::kSqlBulkUpdate;
}

ui::DialogRegistry& Views() {
    return ui::DialogRegistry::Of(form::FormModule().Name());
}

// Sends a modal request for the template to the form module's registry. in carries the strings the
// view reads, such as the about text.
ui::DialogAnswer AskDialog(UINT templateId, std::vector<std::string> in = {}) {
    ui::DialogRequest request;
    request.templateId = templateId;
    request.in = std::move(in);
    return Views().DoModal(request);
}
}  // namespace

bool CFormDesignCommands::Editing() const {
    // IsEditEnabled gives a BOOL; the comparison turns any non-zero value into true.
    return ctrl_.IsEditEnabled() != FALSE;
}

bool CFormDesignCommands::RecordMode() const {
    return ctrl_.GetMode() == kModeRecord;
}

void CFormDesignCommands::RefreshLists() {
    ctrl_.RefreshItemLists();
}

// ---- clipboard and deleting

void CFormDesignCommands::Copy() {
    ctrl_.Canvas().Copy();
}

BOOL CFormDesignCommands::CanCopy() {
    return ctrl_.Canvas().CanCopy();
}

void CFormDesignCommands::Cut() {
    ctrl_.Canvas().Cut();
    // Cutting changes the selection, so the host hears of it. Copy leaves the selection alone and
    // fires nothing.
    ctrl_.FireSelectChange();
}

BOOL CFormDesignCommands::CanCut() {
    if (NoClipboardEdits(ctrl_.GetSQLMode())) return FALSE;
    return ctrl_.Canvas().CanCut();
}

void CFormDesignCommands::Paste() {
    ctrl_.Canvas().Paste();
    ctrl_.FireSelectChange();
}

BOOL CFormDesignCommands::CanPaste() {
    if (NoClipboardEdits(ctrl_.GetSQLMode())) return FALSE;
    return ctrl_.Canvas().CanPaste();
}

void CFormDesignCommands::Delete() {
    ctrl_.Canvas().Delete();
    // Outside record mode the item lists are rebuilt after a delete, before the selection event
    // goes out.
    if (!RecordMode()) RefreshLists();
    ctrl_.FireSelectChange();
}

BOOL CFormDesignCommands::CanDelete() {
    if (NoClipboardEdits(ctrl_.GetSQLMode())) return FALSE;
    return ctrl_.Canvas().CanDelete();
}

// ---- undo

void CFormDesignCommands::Undo() {
    // In record mode, undo works on the record edits instead of the canvas, and the lists are left
    // as they are.
    if (RecordMode()) {
        ctrl_.Records().Undo();
        return;
    }
    ctrl_.Canvas().Undo();
    RefreshLists();
}

// menu receives the menu entry's text. When editing is off it gets the plain undo string and the
// entry is disabled, and menu is written through without a null check.
BOOL CFormDesignCommands::CanUndo(std::string* menu) {
    if (RecordMode()) return ctrl_.Records().CanUndo(menu);
    if (!Editing()) {
        *menu = form::FormString(form::kIdsUndo);
        return FALSE;
    }
    return ctrl_.Canvas().GetUndoText(menu);
}

void CFormDesignCommands::Redo() {
    if (RecordMode()) {
        ctrl_.Records().Redo();
        return;
    }
    ctrl_.Canvas().Redo();
    RefreshLists();
}

BOOL CFormDesignCommands::CanRedo(std::string* menu) {
    // Same order as CanUndo: record mode first, then the editing state, then the canvas's redo
    // text.
    if (RecordMode()) return ctrl_.Records().CanRedo(menu);
    if (!Editing()) {
        *menu = form::FormString(form::kIdsRedo);
        return FALSE;
    }
    return ctrl_.Canvas().GetRedoText(menu);
}

// ---- selection and properties

void CFormDesignCommands::SelectAllObject() {
    ctrl_.Canvas().SelectAll();
    ctrl_.FireSelectChange();
}

BOOL CFormDesignCommands::CanSelectAllObjects() {
    return Editing() && ctrl_.Canvas().CanSelectAll();
}

void CFormDesignCommands::SetupFormProperty() {
    // With a selection, the form-property command opens the selected objects' properties instead.
    if (ctrl_.Canvas().HasSelection()) {
        SetupObjectProperty();
        return;
    }
    ctrl_.Canvas().SetupFormProperty(&ui::DialogRegistry::Of(form::FormModule().Name()));
}

BOOL CFormDesignCommands::CanSetupFormProperty() {
    if (!Editing()) return FALSE;
    if (ctrl_.Canvas().HasSelection()) return CanSetupObjectProperty();
    return ctrl_.Canvas().HasForm();
}

void CFormDesignCommands::SetupObjectProperty() {
    // Without a selection nothing happens. After the dialog the item lists are rebuilt, whatever
    // the dialog's answer.
    if (!ctrl_.Canvas().HasSelection()) return;
    ctrl_.Canvas().SetupObjectProperty(&ctrl_.Items(), &ctrl_.Variables(),
                                       &ui::DialogRegistry::Of(form::FormModule().Name()),
                                       ctrl_.GetVantorData());
    RefreshLists();
}

BOOL CFormDesignCommands::CanSetupObjectProperty() {
    return Editing() && ctrl_.Canvas().CanSetupObjectProperty();
}

// ---- tab order and test

void CFormDesignCommands::SetupTabOrder() {
    // A toggle. If editing was on, it goes off and tab-order mode goes on; the next call turns
    // editing back on and ends tab order. The panes are laid out again for the new state.
    const BOOL enabled = !ctrl_.IsEditEnabled();
    ctrl_.SetEditEnabled(enabled);
    ctrl_.Canvas().SetTabOrderMode(!enabled);
    ctrl_.ApplyPaneLayout();
}

BOOL CFormDesignCommands::CanSetupTabOrder(std::string* menu) {
    // The menu names the next step: the end text while tab order is on, else the start text. In
    // test mode the entry is shown but disabled.
    const int mode = ctrl_.Canvas().GetMode();
    *menu = ControlModule().String(mode == form::kModeTabOrder ? kStrEndTabOrder : kStrTabOrder);
    if (mode == form::kModeTest) return FALSE;
    return ctrl_.Canvas().HasForm();
}

void CFormDesignCommands::SetupAutoTab() {
    ctrl_.Canvas().SetupAutoTab();
}

BOOL CFormDesignCommands::CanSetupAutoTab() {
    // Auto tab needs an open form, editing on and the control in design mode.
    return ctrl_.Canvas().HasForm() && Editing() && ctrl_.GetMode() == kModeDesign;
}

void CFormDesignCommands::Test() {
    CFormWnd& canvas = ctrl_.Canvas();
    // Only a data form is tested in place. Any other form is copied into a condition entry dialog,
    // which gets the control as parent only while the control has a window.
    if (!canvas.IsDataForm()) {
        // A condition form is tried in the condition entry dialog.
        CVariableDlg dlg(&ctrl_, nullptr, ctrl_.GetSafeHwnd() ? &ctrl_ : nullptr);
        dlg.CopyForm(&canvas);
        dlg.DoModal();
        return;
    }
    // Leaving tab order keeps editing off, so the form goes straight into test mode. Otherwise
    // editing flips, and test mode is set to the opposite of editing.
    if (canvas.GetMode() == form::kModeTabOrder) {
        canvas.SetTabOrderMode(FALSE);
    } else {
        ctrl_.SetEditEnabled(!ctrl_.IsEditEnabled());
    }
    canvas.SetTestMode(!ctrl_.IsEditEnabled());
    ctrl_.ApplyPaneLayout();
    ctrl_.FireSelectChange();
}

BOOL CFormDesignCommands::CanTest(std::string* menu) {
    *menu = ControlModule().String(ctrl_.Canvas().GetMode() == form::kModeTest ? kStrEndTest
                                                                               : kStrTest);
    // menu gets the end text in test mode and the start text otherwise. The entry is enabled
    // whenever a form is open.
    return ctrl_.Canvas().HasForm();
}

// ---- new elements and locks

void CFormDesignCommands::ReadyObject(SHORT type) {
    ctrl_.Canvas().SetReadyObjectType(type);
}

SHORT CFormDesignCommands::GetReadyObjectType() {
    // The canvas's ready type is narrowed to SHORT for the host.
    return static_cast<SHORT>(ctrl_.Canvas().GetReadyObjectType());
}

void CFormDesignCommands::AddObject(SHORT type) {
    ctrl_.Canvas().AddObject(type);
}

BOOL CFormDesignCommands::CanAddObject() {
    // No more from the most a form holds on, not only at exactly that many.
    return ctrl_.Canvas().HasForm() && Editing() && ctrl_.Canvas().GetObjectCount() < kMaxElements;
}

void CFormDesignCommands::LockObject() {
    ctrl_.Canvas().ToggleLock();
}

BOOL CFormDesignCommands::CanLockObject(std::string* menu) {
    return ctrl_.Canvas().GetLockText(menu);
}

// ---- arranging

void CFormDesignCommands::ArrangePosition(SHORT kind) {
    ctrl_.Canvas().ArrangePosition(kind);
}
BOOL CFormDesignCommands::CanArrangePosition() {
    return Editing() && ctrl_.Canvas().CanArrangePosition();
}
void CFormDesignCommands::ArrangeDress(SHORT kind) {
    ctrl_.Canvas().ArrangeDress(kind);
}
BOOL CFormDesignCommands::CanArrangeDress() {
    return Editing() && ctrl_.Canvas().CanArrangeDress();
}
void CFormDesignCommands::ArrangeSize(SHORT kind) {
    ctrl_.Canvas().ArrangeSize(kind);
}
BOOL CFormDesignCommands::CanArrangeSize() {
    return Editing() && ctrl_.Canvas().CanArrangeSize();
}
void CFormDesignCommands::ArrangeVisibleOrder(SHORT kind) {
    ctrl_.Canvas().ArrangeVisibleOrder(kind);
}
BOOL CFormDesignCommands::CanArrangeVisibleOrder() {
    return Editing() && ctrl_.Canvas().CanArrangeVisibleOrder();
}
void CFormDesignCommands::FitToText() {
    ctrl_.Canvas().FitToText();
}
BOOL CFormDesignCommands::CanFitToText() {
    return Editing() && ctrl_.Canvas().CanFitToText();
}
void CFormDesignCommands::FitToImageSize() {
    ctrl_.Canvas().FitToText();
}
BOOL CFormDesignCommands::CanFitToImageSize() {
    return Editing() && ctrl_.Canvas().CanFitToImageSize();
}

// ---- grid

void CFormDesignCommands::SetupGrid() {
    ctrl_.Canvas().SetupGrid(&ui::DialogRegistry::Of(form::FormModule().Name()));
}

void CFormDesignCommands::CheckGrid() {
    ctrl_.Canvas().CheckGrid();
}

BOOL CFormDesignCommands::IsCheckedGrid() {
    return ctrl_.Canvas().IsCheckedGrid();
}

// ---- fonts and alignment of the selection

BOOL CFormDesignCommands::CanSetFontProperty() {
    return Editing() && ctrl_.Canvas().CanSetFontProperty();
}

BOOL CFormDesignCommands::CanSetTextAlign() {
    return Editing() && ctrl_.Canvas().CanSetTextAlign();
}

BOOL CFormDesignCommands::IsSelectObject() {
    return Editing() && ctrl_.Canvas().HasSelection();
}

// The canvas writes the face through an out parameter; if it writes nothing, the result is empty.
std::string CFormDesignCommands::GetSelectObjectFontFace() {
    std::string face;
    ctrl_.Canvas().GetSelectFontFace(&face);
    return face;
}

SHORT CFormDesignCommands::GetSelectObjectFontSize() {
    return static_cast<SHORT>(ctrl_.Canvas().GetSelectFontSize());
}

SHORT CFormDesignCommands::GetSelectObjectWeight() {
    // Any non-zero weight from the canvas reads as 1, which is the value SetSelectObjectWeight
    // takes for bold.
    return ctrl_.Canvas().GetSelectWeight() ? 1 : 0;
}

SHORT CFormDesignCommands::GetSelectObjectItalic() {
    return ctrl_.Canvas().GetSelectItalic() ? 1 : 0;
}

SHORT CFormDesignCommands::GetSelectObjectAlign(int align) {
    return ctrl_.Canvas().GetSelectTextAlign(align) ? 1 : 0;
}

void CFormDesignCommands::SetSelectObjectFontFace(const std::string& face) {
    ctrl_.Canvas().SetSelectFontFace(face);
}

void CFormDesignCommands::SetSelectObjectFontSize(SHORT size) {
    ctrl_.Canvas().SetSelectFontSize(size);
}

void CFormDesignCommands::SetSelectObjectWeight(SHORT weight) {
    // Only kOnArgument turns bold on; any other value, 0, 2 or -1, turns it off.
    ctrl_.Canvas().SetSelectWeight(weight == kOnArgument);
}

void CFormDesignCommands::SetSelectObjectItalic(SHORT italic) {
    ctrl_.Canvas().SetSelectItalic(italic == kOnArgument);
}

void CFormDesignCommands::SetSelectObjectAlign(int align) {
    ctrl_.Canvas().SetSelectTextAlign(align);
}

// ---- lists and about

void CFormDesignCommands::ShowCommandItemList() {
    // Without a form nothing opens. The dialog starts from the control's current command name and
    // is run through the registry under the command info id.
    if (!ctrl_.Canvas().HasForm()) return;
    CCommandInfoDlg dlg(&ctrl_.Items(), ctrl_.GetCurrentCommandName(), &ctrl_.Canvas(),
                        form::FormModule());
    form::AskItemDialog(&Views(), kCommandInfoDialogId, dlg);
}

void CFormDesignCommands::ShowColumnItemList() {
    CFormWnd& canvas = ctrl_.Canvas();
    // Only a data form has column items. In record mode the list shows the query's columns;
    // otherwise it shows the item settings. The lists are rebuilt afterwards either way.
    if (!canvas.HasForm() || !canvas.IsDataForm()) return;
    if (RecordMode()) {
        canvas.ShowItemList(ctrl_.Items(), ctrl_.GetQueryData(), &Views());
    } else {
        canvas.ShowItemSettings(ctrl_.Items(), &Views());
    }
    RefreshLists();
}

void CFormDesignCommands::AboutBox() {
    // The about text is the request's single input, which the about view shows.
    AskDialog(kAboutDialogId, {ControlModule().String(kStrAboutText)});
}

// ---- menu commands

namespace {
enum class Op {
    Cut,
    Copy,
    Paste,
    Delete,
    Undo,
    Redo,
    ObjectProperty,
    FormProperty,
    Lock,
    Key,
    Position,
    Dress,
    Size,
    Order,
    FitText,
    FitImage,
    ChangeType,
    Add,
    Ready,
    SelectAll,
    TabOrder,
    AutoTab,
    Test,
    CommandItems,
    ColumnItems,
    Grid
};
// One table row: a menu id, the operation it runs, and an argument. The argument is passed to the
// position, dress, size, order, change-type, add and ready calls; rows of other operations carry
// 0.
struct MenuCommand {
    UINT id;
    Op op;
    SHORT arg;
};
// clang-format off
constexpr MenuCommand kMenuCommands[] = {
    {57635, Op::Cut, 0}, {57634, Op::Copy, 0}, {57637, Op::Paste, 0}, {32773, Op::Delete, 0},
    {57643, Op::Undo, 0}, {57644, Op::Redo, 0},
    {32782, Op::ObjectProperty, 0}, {34027, Op::FormProperty, 0}, {32783, Op::Lock, 0},
    {34018, Op::Key, 0},
    {32787, Op::Position, 0}, {32788, Op::Position, 1}, {32835, Op::Position, 2},
    {32837, Op::Position, 3}, {32838, Op::Position, 4}, {32834, Op::Position, 5},
    {34028, Op::Dress, 0}, {34029, Op::Dress, 1},
    {32792, Op::Size, 0}, {32793, Op::Size, 1}, {32809, Op::Size, 2},
    {32784, Op::Order, 0}, {32785, Op::Order, 1}, {32786, Op::Order, 2}, {34009, Op::Order, 3},
    {34031, Op::FitText, 0}, {34007, Op::FitImage, 0},
    {34039, Op::ChangeType, 2}, {34040, Op::ChangeType, 6}, {34041, Op::ChangeType, 7},
    {34042, Op::ChangeType, 8},
    {32778, Op::Add, 1}, {32777, Op::Add, 2}, {32779, Op::Add, 3}, {32780, Op::Add, 4},
    {32781, Op::Add, 5},
    {32814, Op::Ready, 1}, {34021, Op::Ready, 3}, {32817, Op::Ready, 4}, {34022, Op::Ready, 5},
    {34004, Op::SelectAll, 0}, {32776, Op::TabOrder, 0}, {32828, Op::AutoTab, 0},
    {34003, Op::Test, 0}, {32803, Op::CommandItems, 0}, {32826, Op::ColumnItems, 0},
    {34034, Op::Grid, 0},
};
// clang-format on

const MenuCommand* FindMenuCommand(UINT id) {
    // A linear search in which the first matching row wins, so an id listed twice only ever
    // reaches its first operation. An id that is not listed gives null.
    for (const MenuCommand& m : kMenuCommands)
        if (m.id == id) return &m;
    return nullptr;
}
}  // namespace

// Returns FALSE for an id not in the table, or for undo, redo or key in record mode, so the caller
// can try its own handlers. Every other listed id returns TRUE after dispatch, even when the
// action did nothing.
BOOL CFormDesignCommands::OnCommand(UINT id) {
    const MenuCommand* m = FindMenuCommand(id);
    // Record mode has its own undo, redo and key commands.
    if (!m || (RecordMode() && (m->op == Op::Undo || m->op == Op::Redo || m->op == Op::Key)))
        return FALSE;
    CFormWnd& canvas = ctrl_.Canvas();
    switch (m->op) {
        case Op::Cut:
            Cut();
            break;
        case Op::Copy:
            Copy();
            break;
        case Op::Paste:
            Paste();
            break;
        case Op::Delete:
            Delete();
            break;
        case Op::Undo:
            Undo();
            break;
        case Op::Redo:
            Redo();
            break;
        case Op::ObjectProperty:
            SetupObjectProperty();
            break;
        case Op::FormProperty:
            SetupFormProperty();
            break;
        case Op::Lock:
            LockObject();
            break;
        case Op::Key:
            // The design key toggle has no wrapper; it goes straight to the canvas with the
            // control's items.
            canvas.ToggleDesignKey(&ctrl_.Items());
            break;
        case Op::Position:
            ArrangePosition(m->arg);
            break;
        case Op::Dress:
            ArrangeDress(m->arg);
            break;
        case Op::Size:
            ArrangeSize(m->arg);
            break;
        case Op::Order:
            ArrangeVisibleOrder(m->arg);
            break;
        case Op::FitText:
            FitToText();
            break;
        case Op::FitImage:
            FitToImageSize();
            break;
        case Op::ChangeType:
            canvas.ChangeControlType(m->arg);
            break;
        case Op::Add:
            AddObject(m->arg);
            break;
        case Op::Ready:
            ReadyObject(m->arg);
            break;
        case Op::SelectAll:
            SelectAllObject();
            break;
        case Op::TabOrder:
            SetupTabOrder();
            break;
        case Op::AutoTab:
            SetupAutoTab();
            break;
        case Op::Test:
            Test();
            break;
        case Op::CommandItems:
            ShowCommandItemList();
            break;
        case Op::ColumnItems:
            ShowColumnItemList();
            break;
        case Op::Grid:
            SetupGrid();
            break;
    }
    return TRUE;
}

// Enables the entry for the menu id, and sets its text where the state changes it. Operations
// without a case here, such as ready, select all or grid, return FALSE and are left to the
// caller's other update handlers.
BOOL CFormDesignCommands::OnUpdate(CCmdUI* cmd) {
    const MenuCommand* m = FindMenuCommand(cmd->m_nID);
    if (!m || (RecordMode() && (m->op == Op::Undo || m->op == Op::Redo || m->op == Op::Key)))
        return FALSE;
    CFormWnd& canvas = ctrl_.Canvas();
    std::string text;
    // Puts text, just written by the Can… call, in place of the first %1 of the format; a format
    // without %1 is used as it stands. With the undo format "%1(&U)", a text of "Move" becomes
    // "Move(&U)".
    auto withMenu = [&](BOOL on, UINT format) {
        cmd->Enable(on);
        std::string menu = ControlModule().String(format);
        const std::size_t at = menu.find("%1");
        if (at != std::string::npos) menu.replace(at, 2, text);
        cmd->SetText(menu);
    };
    switch (m->op) {
        case Op::Cut:
            cmd->Enable(CanCut());
            break;
        case Op::Copy:
            cmd->Enable(CanCopy());
            break;
        case Op::Paste:
            cmd->Enable(CanPaste());
            break;
        case Op::Delete:
            cmd->Enable(CanDelete());
            break;
        case Op::Undo:
            withMenu(CanUndo(&text), kStrUndoMenu);
            break;
        case Op::Redo:
            withMenu(CanRedo(&text), kStrRedoMenu);
            break;
        // Object properties are enabled by a selection alone, without the editing test that
        // CanSetupObjectProperty adds.
        case Op::ObjectProperty:
            cmd->Enable(canvas.HasSelection());
            break;
        case Op::FormProperty:
            cmd->Enable(CanSetupFormProperty());
            break;
        case Op::Lock:
            cmd->Enable(CanLockObject(&text));
            // The canvas's lock text replaces the whole entry text, with no format around it.
            cmd->SetText(text);
            break;
        case Op::Key:
            cmd->Enable(canvas.GetKeyText(&text));
            cmd->SetText(text);
            break;
        case Op::Position:
            cmd->Enable(CanArrangePosition());
            break;
        case Op::Dress:
            cmd->Enable(CanArrangeDress());
            break;
        case Op::Size:
            cmd->Enable(CanArrangeSize());
            break;
        case Op::Order:
            cmd->Enable(CanArrangeVisibleOrder());
            break;
        case Op::FitText:
            cmd->Enable(CanFitToText());
            break;
        case Op::FitImage:
            cmd->Enable(CanFitToImageSize());
            break;
        case Op::ChangeType:
            cmd->Enable(canvas.CanChangeControlType(m->arg));
            break;
        case Op::Add:
            if (m->arg != 2) cmd->Enable(CanAddObject());
            break;
        case Op::TabOrder:
            // CanSetupTabOrder and CanTest write their own start or end text, but only the enabled
            // state is set here.
            cmd->Enable(CanSetupTabOrder(&text));
            break;
        case Op::Test:
            cmd->Enable(CanTest(&text));
            break;
        default:
            return FALSE;
    }
    return TRUE;
}

}  // namespace formctl
